/*
 * Puts bytes on disk so that the target name shows a whole file or none of the new one.
 * WriteTemporary fills and syncs a temporary file, then rename (replacing) or link (only if the
 * name is free) gives it the real name, and SyncFolder follows. WriteNewFiles builds sets on
 * WriteNewFile. Fail throws, so whoever calls it must already have removed the temporary.
 */
#include "platform/print/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace print {

namespace {

std::atomic<mode_t>& Mode() {
  static std::atomic<mode_t> mode{0600};
  return mode;
}

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
  throw Exception("Não foi possível gravar o arquivo " + path + ": " + cause);
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The bytes in a new temporary file beside path, synced; returns its name.
std::string WriteTemporary(const std::string& path, const std::string& bytes) {
  // The temporary has to share the target's folder, because rename and link don't work across file
  // systems. For "out/a.pdf" it is "out/.a.pdf." plus six characters that mkostemp fills in.
  std::string name = FolderOf(path) + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
  std::vector<char> templ(name.begin(), name.end());
  templ.push_back('\0');
  // mkostemp creates with O_EXCL: an existing name, a symlink included, is never opened.
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) Fail(path, SystemError());
  name = templ.data();
  // Callers pass SystemError() as an argument, so the cause is read before close and unlink can
  // change errno.
  auto failWith = [&](const std::string& cause) {
    close(fd);
    unlink(name.c_str());
    Fail(path, cause);
  };
  // mkostemp creates the file as 0600; fchmod then sets exactly the chosen bits, which the
  // process's umask doesn't reduce.
  if (fchmod(fd, Mode().load()) != 0) failWith(SystemError());
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
  // simply repeated. A result of 0 sets no errno, hence its own message.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failWith(n < 0 ? SystemError() : "nada foi gravado");
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) failWith(SystemError());
  // close can still report a write error. failWith would close the descriptor a second time, so
  // the clean-up is written out here.
  if (close(fd) != 0) {
    const std::string cause = SystemError();
    unlink(name.c_str());
    Fail(path, cause);
  }
  return name;
}

// The new name survives a crash only once its folder is synced.
void SyncFolder(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the file has its name, so a folder that can't be opened is no failure.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string SystemError() { return std::strerror(errno); }

void SetOutputFileMode(mode_t mode) { Mode() = mode & 07777; }
mode_t OutputFileMode() { return Mode().load(); }

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = WriteTemporary(path, bytes);
  // rename replaces the name itself: a symlink there is replaced, not followed.
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string cause = SystemError();
    unlink(temporary.c_str());
    Fail(path, cause);
  }
  SyncFolder(path);
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = WriteTemporary(path, bytes);
  // link fails when the name exists, whoever took it and whatever it is.
  const int rc = link(temporary.c_str(), path.c_str());
  // unlink may overwrite errno, so link's result is kept first and put back before SystemError
  // reads it.
  const int error = errno;
  unlink(temporary.c_str());
  if (rc != 0) {
    if (error == EEXIST) return false;
    errno = error;
    Fail(path, SystemError());
  }
  SyncFolder(path);
  return true;
}

std::string WriteNewFiles(const std::string& base, const std::vector<std::pair<std::string, std::string>>& files) {
  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    std::vector<std::string> written;
    bool taken = false;
    try {
      for (const auto& [extension, bytes] : files) {
        if (!WriteNewFile(candidate + extension, bytes)) {
          taken = true;
          break;
        }
        written.push_back(candidate + extension);
      }
    } catch (...) {
      for (const std::string& w : written) unlink(w.c_str());
      throw;
    }
    if (!taken) return candidate;
    for (const std::string& w : written) unlink(w.c_str());
  }
  Fail(base, "não há nome livre");
}

}  // namespace print
