#pragma once
// The host's database file and its sequence file ("<file>.seq"), which belong
// together: a database opened without its sequences would hand out numbers
// again from the start.
#include <string>
#include <utility>

namespace host {

// Refuses, with a message naming the cause and what to do, a file that is not
// a database of this system (empty, another program's, not a database at all)
// or whose sequence file is missing. Reads only: nothing is written to
// either file, their journal mode and file mode stay as they are.
void CheckZelorDatabase(const std::string& path);

// Copies the database and its sequence file into folder as one consistent
// pair: both are held against writers while they are copied. Refuses to
// replace copies already there. Returns the paths written, database first.
std::pair<std::string, std::string> BackupDatabase(const std::string& path, const std::string& folder);

}  // namespace host
