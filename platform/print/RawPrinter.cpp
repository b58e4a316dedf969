/*
 * Collects text as Windows-1252 bytes and delivers finished jobs by one of two roads: a
 * process-wide table from device name to file or folder, or an external spooler command.
 * SendRawDocument picks the road from the document; its port road and SendRawFile both end in
 * SendRawBytes. The table and the command are plain static objects without a lock, so they must
 * not be changed while another thread sends. The device functions answer false on failure, while
 * SendRawDocument raises once a configured road fails.
 */
#include "platform/print/RawPrinter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/print/SafeFile.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

extern char** environ;

namespace print {

namespace {

std::vector<std::string>& Spooler() {
  static std::vector<std::string> argv;
  return argv;
}

std::map<std::string, std::string>& Devices() {
  static std::map<std::string, std::string> devices;
  return devices;
}

// Storing, erasing and looking up all go through this key, so "lpt1:" finds what was set as
// "LPT1".
std::string Key(const std::string& device) {
  std::string k = device;
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "LPT1:" and "LPT1" name the same device.
  if (!k.empty() && k.back() == ':') k.pop_back();
  return k;
}

}  // namespace

void RawTextFile::Write(std::string_view text) { bytes_ += rtl::Utf8ToCp1252(text); }

void RawTextFile::WriteLine(std::string_view text) {
  Write(text);
  bytes_ += "\r\n";
}

void RawTextFile::SaveToFile(const std::string& path) const { WriteFileAtomically(path, bytes_); }

void SetRawDevice(const std::string& device, const std::string& target) {
  if (target.empty()) Devices().erase(Key(device));
  else Devices()[Key(device)] = target;
}

void ClearRawDevices() { Devices().clear(); }

// Looks up with find, so asking for an unknown device adds no entry. An empty answer can only mean
// "not mapped", as SetRawDevice never stores an empty target.
std::string RawDeviceTarget(const std::string& device) {
  auto it = Devices().find(Key(device));
  return it == Devices().end() ? std::string() : it->second;
}

// Appends all bytes to a device or file, never through a symlink planted there.
static bool AppendToDevice(const std::string& target, const std::string& bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, OutputFileMode());
  if (fd < 0) return false;
  size_t done = 0;
  // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round starts at
  // offset 4096. An interrupted call is repeated.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close comes first in the condition, so the descriptor is released after a short write too.
  return close(fd) == 0 && done == bytes.size();
}

bool SendRawBytes(const std::string& device, const std::string& bytes) {
  namespace fs = std::filesystem;
  const std::string target = RawDeviceTarget(device);
  if (target.empty()) return false;
  std::error_code ec;
  // With ec this test does not throw. A target that does not exist counts as no directory and is
  // created as a file by the append.
  if (!fs::is_directory(target, ec)) return AppendToDevice(target, bytes);
  // A spool folder: one complete file per job under the next free name.
  for (int n = 1; n < 100000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d.prn", n);
    try {
      // A false result moves on to the next number, 00001.prn then 00002.prn; an exception ends
      // the search.
      if (WriteNewFile((fs::path(target) / name).string(), bytes)) return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

bool SendRawFile(const std::string& device, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return SendRawBytes(device, bytes.str());
}

void SetSpoolerCommand(std::vector<std::string> argv) { Spooler() = std::move(argv); }
const std::vector<std::string>& SpoolerCommand() { return Spooler(); }

namespace {

// Runs the spooler command with the bytes as its standard input and waits for
// it to take the job (not for the printer). The bytes wait in an unlinked
// temporary file, so the command can never block this process on a pipe.
void RunSpooler(const std::vector<std::string>& argv, const std::string& bytes) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelor-job-XXXXXX";
  // mkostemp writes the final name over the X's, so it needs a writable buffer ending in a null
  // byte.
  std::vector<char> templ(name.begin(), name.end());
  templ.push_back('\0');
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) throw Exception("Não foi possível preparar o trabalho de impressão: " + SystemError());
  unlink(templ.data());
  // Closes the descriptor on every way out, the exceptions below included.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Exception("Não foi possível preparar o trabalho de impressão: " + SystemError());
    done += static_cast<size_t>(n);
  }
  // The command's standard input shares this file offset; without the rewind it would start at the
  // end and read nothing.
  lseek(fd, 0, SEEK_SET);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not carry O_CLOEXEC, so it stays open in the command while fd itself is
  // closed there.
  posix_spawn_file_actions_adddup2(&actions, fd, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // The error comes back as the return value, hence strerror(rc) below and not errno.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw Exception("O comando de impressão " + argv[0] + " não pôde ser executado: " + std::strerror(rc));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 is reported as code 3, an end by signal 9 as 128 + 9 = 137.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Exception("O comando de impressão " + argv[0] + " recusou o trabalho (código " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ").");
}

}  // namespace

bool SendRawDocument(const Document& document, const std::string& bytes) {
  if (document.spooler) {
    if (Spooler().empty()) return false;
    RunSpooler(Spooler(), bytes);
    return true;
  }
  // Checked apart from the sending, so that a false from SendRawBytes below means a failed
  // hand-over and not a missing mapping.
  if (RawDeviceTarget(document.port).empty()) return false;
  if (!SendRawBytes(document.port, bytes))
    throw Exception("Não foi possível enviar o relatório à porta " + document.port + " (" +
                    RawDeviceTarget(document.port) + ").");
  return true;
}

}  // namespace print
