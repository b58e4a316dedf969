/*
 * Looks up one NAME=value setting in a file after checking the file's owner and mode; the
 * environment variant only finds the path and hands it to ReadSecret.
 */
#include "platform/rtl/Secrets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace rtl {

std::optional<std::string> ReadSecret(const std::string& file, std::string_view name) {
  if (file.empty()) return std::nullopt;
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return std::nullopt;
  // A secrets file others can read is refused, as ssh refuses its keys.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != geteuid())
    throw Exception("The secrets file " + file + " must be readable only by its owner");
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so a value may contain more of them: "key = a=b" gives "a=b".
    // The first matching line wins, and an empty value returns "" rather than nothing.
    if (SameText(Trim(line.substr(0, eq)), name)) return Trim(line.substr(eq + 1));
  }
  return std::nullopt;
}

std::optional<std::string> ReadSecretFromEnv(const char* envVar, std::string_view name) {
  const char* file = std::getenv(envVar);
  return ReadSecret(file ? file : "", name);
}

}  // namespace rtl
