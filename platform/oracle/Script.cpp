// Scripts of Oracle statements, as SQL*Plus reads them: a SQL statement ends
// with ";", a PL/SQL block (BEGIN / DECLARE) with a line holding only "/".
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/oracle/Runtime.h"

namespace oracle {

namespace {

// Splits a script into statements and runs them one at a time through a session. LoadFolder
// gathers the .sql files of a folder tree and hands each text to RunScript, which runs the pieces
// that Split cuts. Split scans once from left to right, copying quoted text and comments whole so
// that separators inside them do not count, and asks StartsBlock whether a semicolon may end the
// piece. Each piece carries its starting line, which RunScript adds to the error when a statement
// fails; the failure ends the run.
struct Piece {
  std::string text;
  int line = 1;
};

bool StartsBlock(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      auto e = text.find("*/", i + 2);
      i = e == std::string::npos ? text.size() : e + 2;
    } else {
      break;
    }
  }
  std::string w;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) w += text[i++];
  w = Upper(w);
  return w == "BEGIN" || w == "DECLARE";
}

bool OnlyBlanks(std::string_view s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

std::vector<Piece> Split(std::string_view script) {
  std::vector<Piece> out;
  std::string cur;
  int line = 1, startLine = 1;
  bool block = false, decided = false;
  auto flush = [&] {
    if (!OnlyBlanks(cur)) out.push_back({cur, startLine});
    cur.clear();
    decided = false;
    block = false;
  };
  size_t i = 0;
  const size_t n = script.size();
  while (i < n) {
    // a line holding only "/" ends a block (and is ignored elsewhere)
    bool lineStart = i == 0 || script[i - 1] == '\n';
    if (lineStart) {
      size_t e = script.find('\n', i);
      std::string_view l = script.substr(i, e == std::string_view::npos ? n - i : e - i);
      size_t a = l.find_first_not_of(" \t\r");
      // The test allows blanks and a carriage return around the slash. The flush also ends a plain
      // SQL statement that has no semicolon; after one that had, the piece is blank and nothing is
      // added.
      if (a != std::string_view::npos && l[a] == '/' && OnlyBlanks(l.substr(a + 1))) {
        flush();
        i = e == std::string_view::npos ? n : e + 1;
        ++line;
        continue;
      }
      if (OnlyBlanks(cur)) startLine = line;
    }
    char c = script[i];
    if (!decided && !std::isspace(static_cast<unsigned char>(c))) {
      // A dash or slash may open a comment, so the decision waits for the first other character;
      // sixteen characters are enough to hold BEGIN or DECLARE.
      if (c != '-' && c != '/') {
        block = StartsBlock(std::string(script.substr(i, 16)));
        decided = true;
      }
    }
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < n) {
        if (script[j] == c) {
          // A doubled quote stands for one quote inside the text: in 'it''s; ok' the scan passes
          // both and the semicolon stays in the piece.
          if (j + 1 < n && script[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        if (script[j] == '\n') ++line;
        ++j;
      }
      cur.append(script.substr(i, j + 1 - i));
      i = j + 1;
      continue;
    }
    if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      size_t e = script.find('\n', i);
      if (e == std::string_view::npos) e = n;
      cur.append(script.substr(i, e - i));
      i = e;
      continue;
    }
    if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      size_t e = script.find("*/", i + 2);
      e = e == std::string_view::npos ? n : e + 2;
      for (size_t k = i; k < e; ++k)
        if (script[k] == '\n') ++line;
      cur.append(script.substr(i, e - i));
      i = e;
      continue;
    }
    if (c == '\n') ++line;
    if (c == ';' && !block) {
      flush();
      ++i;
      continue;
    }
    cur += c;
    ++i;
  }
  flush();
  return out;
}

}  // namespace

void DatabaseImpl::RunScript(Session& session, std::string_view script, std::string_view origin) {
  for (const Piece& p : Split(script)) {
    try {
      auto st = session.Prepare(p.text);
      st->Execute();
    } catch (const EDBEngineError& e) {
      throw EDBEngineError(e.ErrorCode(), e.Message() + " (" + std::string(origin) + ", line " +
                                              std::to_string(p.line) + ")");
    }
  }
}

void DatabaseImpl::LoadFolder(Session& session, const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".sql") files.push_back(it->path());
  if (ec) ThrowOra(-1, "cannot read the script folder " + folder + ": " + ec.message());
  // Files run in the order of their paths compared as text, so 10.sql comes before 9.sql.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    RunScript(session, ss.str(), f.string());
  }
}

}  // namespace oracle
