#pragma once
// Output files written whole or not at all. The bytes go to a fresh temporary
// file in the target folder (created exclusively, so a symlink planted under
// a predictable name is never followed), are synced, and only then take their
// name. Printed documents carry customer data: files are created owner-only
// unless the host sets another mode.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace print {

// Permission bits of the files written from now on (default 0600).
void SetOutputFileMode(mode_t mode);
mode_t OutputFileMode();

// Writes bytes to path, replacing a file of that name. Failures raise an
// Exception naming the file and the cause; nothing half-written stays.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// Writes bytes to path only when no file has that name, atomically even
// against other processes taking the same name. False when the name is taken;
// other failures raise as WriteFileAtomically does.
bool WriteNewFile(const std::string& path, const std::string& bytes);

// Writes a set of files that belong together (one document as .prn, .txt,
// .pdf) as base + extension each, all new: when any of those names is taken,
// the set goes under base-2, base-3 ... instead. Returns the base used.
// Failures raise as WriteFileAtomically does, leaving none of the set.
std::string WriteNewFiles(const std::string& base, const std::vector<std::pair<std::string, std::string>>& files);

// The cause of the last failed system call, for messages.
std::string SystemError();

}  // namespace print
