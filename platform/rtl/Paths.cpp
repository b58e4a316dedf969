/*
 * Splits and rebuilds path strings, wraps file-system operations, and finds the folders and names
 * that belong to the running process. The Extract functions share LastDelim and work on the text
 * alone, without touching the disk. The yes/no operations pass an error_code and turn a failure
 * into false, while UserTempFolder, ReadFileBytes and WriteFileBytes throw. The one piece of state
 * kept between calls is the counter that numbers temporary files.
 */
#include "platform/rtl/Paths.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace {
bool IsDelim(char c) { return c == '/' || c == '\\'; }
size_t LastDelim(std::string_view p) {
  // Counts from size() down to 1 and tests p[i - 1], so the unsigned index cannot wrap below zero
  // and an empty path falls through to npos.
  for (size_t i = p.size(); i > 0; --i)
    if (IsDelim(p[i - 1])) return i - 1;
  return std::string_view::npos;
}
}  // namespace

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string s(path);
  if (s.empty() || !IsDelim(s.back())) s += PathDelim;
  return s;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string s(path);
  // The size test keeps a lone "/" intact. One delimiter is removed per call, so "a//" becomes
  // "a/".
  if (s.size() > 1 && IsDelim(s.back())) s.pop_back();
  return s;
}

std::string ExtractFileName(std::string_view path) {
  size_t d = LastDelim(path);
  return std::string(d == std::string_view::npos ? path : path.substr(d + 1));
}

std::string ExtractFilePath(std::string_view path) {
  size_t d = LastDelim(path);
  return d == std::string_view::npos ? std::string() : std::string(path.substr(0, d + 1));
}

std::string ExtractFileDir(std::string_view path) {
  size_t d = LastDelim(path);
  if (d == std::string_view::npos) return {};
  // For "/file" the delimiter is itself the root folder; cutting it off would turn the root into
  // an empty path.
  if (d == 0) return std::string(path.substr(0, 1));
  return std::string(path.substr(0, d));
}

std::string ExtractFileExt(std::string_view path) {
  // Searching the bare name keeps dots in folder names out: "/a.b/c" has no extension. A name such
  // as ".profile" counts entirely as extension.
  std::string name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::string name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  // Only the extension's length is cut from the full path, so the folder part stays as written.
  // "dir/a.txt" has 9 characters and ".txt" 4, which leaves "dir/a" before ext is added.
  std::string base(path.substr(0, path.size() - (dot == std::string::npos ? 0 : name.size() - dot)));
  return base + std::string(ext);
}

std::string ExpandFileName(std::string_view path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(std::string(path)), ec);
  if (ec) return std::string(path);
  // Normalizing is textual: "." and ".." are folded without following symbolic links, and the path
  // need not exist.
  return p.lexically_normal().string();
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(std::string(path)), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::path(std::string(path)), ec);
}

bool DeleteFile(std::string_view path) {
  std::error_code ec;
  fs::path p{std::string(path)};
  // is_regular_file follows links, so the is_symlink test is what lets a dangling link be deleted.
  // Folders are refused here, because fs::remove would delete an empty one.
  if (!fs::is_regular_file(p, ec) && !fs::is_symlink(p, ec)) return false;
  return fs::remove(p, ec) && !ec;
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
  std::error_code ec;
  fs::path to{std::string(newName)};
  // fs::rename replaces an existing file on POSIX, so a taken target name is refused beforehand.
  if (fs::exists(to, ec)) return false;
  fs::rename(fs::path(std::string(oldName)), to, ec);
  return !ec;
}

bool ForceDirectories(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(ExcludeTrailingPathDelimiter(path)), ec);
  // The result comes from looking at the folder, since create_directories also returns false when
  // nothing had to be created.
  return DirectoryExists(path);
}

bool CreateDir(std::string_view path) {
  std::error_code ec;
  return fs::create_directory(fs::path(std::string(path)), ec) && !ec;
}

bool RemoveDir(std::string_view path) {
  std::error_code ec;
  fs::path p{std::string(path)};
  return fs::is_directory(p, ec) && fs::remove(p, ec) && !ec;
}

std::string GetCurrentDir() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

namespace rtl {
std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  return IncludeTrailingPathDelimiter(dir);
}

std::string UserTempFolder() {
  const std::string dir = TempFolder() + "zelor-" + std::to_string(::geteuid());
  // An existing entry is accepted at this point; the lstat checks below decide whether it can be
  // used.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw Exception("Não foi possível criar a pasta temporária " + dir + ": " + std::strerror(errno));
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in this place fails S_ISDIR. The mask 077
  // covers group and others: mode 0750 leaves 050 and is refused, 0700 leaves 0.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0)
    throw Exception("A pasta temporária " + dir + " não é uma pasta privada do usuário.");
  return dir + "/";
}

std::string ProgramPath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ProgramFolder() {
  std::string p = ProgramPath();
  return p.empty() ? std::string() : ExtractFilePath(p);
}

std::string ClientMachineName() {
  const char* env = std::getenv("ClientName");
  const std::string valor = env ? env : "";
  std::string nome = Trim(valor);
  if (nome.empty() || nome == "Console" || nome == "MS Sans Serif" || Length(nome) <= 3 ||
      valor.find('?') != std::string::npos || valor.find("\xC3\xBF") != std::string::npos) {
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a name that
    // fills it.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    nome.assign(host, ::strnlen(host, 15));
  }
  return UpperCase(nome);
}

std::string ModulePath(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  std::string name = info.dli_fname;
  // The main program reports its bare invocation name.
  if (name.find('/') == std::string::npos) return ProgramPath();
  return ExpandFileName(name);
}

std::string ReadFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  // Opening a folder for reading can succeed on Linux, so folders are ruled out separately.
  if (!in || DirectoryExists(fileName))
    throw EFOpenError("Cannot open file \"" + fileName + "\". No such file or directory");
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EFOpenError("Cannot read file \"" + fileName + "\"");
  return data;
}

void WriteFileBytes(const std::string& fileName, std::string_view bytes) {
  // Write beside the target and rename, so a failed write leaves the old file whole.
  static std::atomic<unsigned> counter{0};
  // Process id and counter keep concurrent writers, in this process or another, on different
  // temporary names. The same folder also means the same file system in the usual case, which
  // rename needs.
  std::string tmp = fileName + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError("Cannot create file \"" + fileName + "\"");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered output may fail only when it reaches the file, so the flush must come before the
    // stream is tested.
    out.flush();
    if (!out) {
      out.close();
      std::remove(tmp.c_str());
      throw EFCreateError("Cannot write file \"" + fileName + "\"");
    }
  }
  std::error_code ec;
  // Runs after the block above has closed the stream, so the target name receives a finished file.
  fs::rename(tmp, fileName, ec);
  if (ec) {
    std::remove(tmp.c_str());
    throw EFCreateError("Cannot create file \"" + fileName + "\"");
  }
}
}  // namespace rtl
