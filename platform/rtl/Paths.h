#pragma once
// File names and folders. Both "/" and "\" separate folders when a name is
// taken apart (names from the original system may use either); new names use "/".
#include <string>
#include <string_view>

inline constexpr char PathDelim = '/';

std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
std::string ExtractFileName(std::string_view path);
// Folder with its trailing delimiter ("" for a bare name).
std::string ExtractFilePath(std::string_view path);
// Folder without the trailing delimiter.
std::string ExtractFileDir(std::string_view path);
// ".ext" with the dot, "" when none.
std::string ExtractFileExt(std::string_view path);
// ext given with its dot; "" removes the extension.
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string ExpandFileName(std::string_view path);
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
bool DeleteFile(std::string_view path);
bool RenameFile(std::string_view oldName, std::string_view newName);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(std::string_view path);
bool CreateDir(std::string_view path);
bool RemoveDir(std::string_view path);
std::string GetCurrentDir();

namespace rtl {
// TMPDIR or /tmp, with a trailing "/".
std::string TempFolder();
// The user's own temporary folder (TempFolder() + "zelor-<uid>/"), made
// private to the user when missing; raises when it exists but others can
// reach it, so files written under names from the database are not shared.
std::string UserTempFolder();
// Full path of the running program (/proc/self/exe).
std::string ProgramPath();
// Folder of the running program, with a trailing "/".
std::string ProgramFolder();
// Full path of the shared library (or program) that holds the address; "" if unknown.
std::string ModulePath(const void* address);
// The client machine's name in upper case: a usable remote-desktop client
// name (ClientName: at least 4 characters, not "Console" or "MS Sans Serif",
// no "?" or "\xC3\xBF"), else this computer's name cut to 15 characters.
std::string ClientMachineName();
// Whole file as bytes / written at once (through a temporary file and a
// rename, so a failed write leaves the old file). Failures raise EFOpenError / EFCreateError.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, std::string_view bytes);
}  // namespace rtl
