#pragma once
// The engine's data-driven cases: blocks parted by a blank line, each a
// header ("statement ok", "query [binds]", "error TEXT"), the SQL, and after
// a "----" line the rows expected. Lines starting with "#" between blocks
// are comments.
#include <fstream>
#include <string>
#include <vector>

namespace oracle_test {

struct SqlCase {
  int line = 0;  // of the header
  std::string header, sql;
  std::vector<std::string> expected;
  bool IsError() const { return header.rfind("error", 0) == 0; }
  bool IsQuery() const { return header.rfind("query", 0) == 0; }
  // The text an error case expects in the message.
  std::string Error() const { return header.size() > 6 ? header.substr(6) : ""; }
};

// Empty when the file cannot be read.
inline std::vector<SqlCase> ReadCases(const std::string& path) {
  std::vector<SqlCase> cases;
  std::ifstream in(path);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    SqlCase c;
    c.line = lineNo;
    c.header = line;
    bool inRows = false;
    for (std::string l; std::getline(in, l);) {
      ++lineNo;
      if (l.empty()) break;
      if (l == "----") {
        inRows = true;
        continue;
      }
      if (inRows) c.expected.push_back(l);
      else c.sql += l + "\n";
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace oracle_test
