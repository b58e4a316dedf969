#pragma once
// The system's own statements, one per block, each block ending with a line
// holding only "--;;" (the file's first line describes it).
#include <fstream>
#include <string>
#include <vector>

namespace oracle::testing {

inline std::vector<std::string> LoadCorpus(const std::string& path = ZELOR_SQL_CORPUS) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line, cur;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.rfind("-- Statements of the system", 0) == 0) {
      first = false;
      continue;
    }
    first = false;
    if (line == "--;;") {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += line + "\n";
    }
  }
  if (cur.find_first_not_of(" \n\t") != std::string::npos) out.push_back(cur);
  return out;
}

}  // namespace oracle::testing
