#pragma once
// Reads printer bytes back as a printer would: control sequences applied,
// every other byte a character (Windows-1252) at the head's cell. Tests hold
// the result against the text page map of the same report.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/print/Document.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace print_test {

struct DecodedCell {
  char32_t ch = U' ';
  int pitch = 10;  // nominal cpi the character was printed at
  bool expanded = false, bold = false;
};

struct DecodedPage {
  std::map<std::pair<int, int>, DecodedCell> cells;  // (line, column)
  // The page as lines of text, trailing blanks and trailing empty lines cut.
  std::vector<std::string> Lines() const {
    std::vector<std::u32string> lines;
    for (const auto& [at, cell] : cells) {
      const auto [line, column] = at;
      if (static_cast<int>(lines.size()) < line) lines.resize(static_cast<size_t>(line));
      std::u32string& l = lines[static_cast<size_t>(line - 1)];
      if (static_cast<int>(l.size()) < column) l.resize(static_cast<size_t>(column), U' ');
      l[static_cast<size_t>(column - 1)] = cell.ch;
    }
    std::vector<std::string> out;
    for (std::u32string& l : lines) {
      while (!l.empty() && l.back() == U' ') l.pop_back();
      out.push_back(rtl::FromCodePoints(l));
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

inline std::vector<DecodedPage> DecodeRaw(const std::string& bytes, const print::Geometry& g) {
  std::vector<DecodedPage> pages(1);
  int line = 1, column = 1, pitch = 10;
  bool condensed = false, expanded = false, bold = false;
  const double physicalDefault = print::PhysicalCpi(print::NominalCpi(g.pitch));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    auto next = [&]() { return i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[++i]) : 0; };
    switch (b) {
      case 27: {
        const unsigned char c = next();
        if (c == '@') { pitch = 10; condensed = expanded = bold = false; }
        else if (c == 'C') next();
        else if (c == '$') {
          const int low = next(), high = next();
          column = static_cast<int>(std::lround((low + 256 * high) * physicalDefault / 60.0)) + 1;
        }
        else if (c == 'P') pitch = 10;
        else if (c == 'M') pitch = 12;
        else if (c == 'g') pitch = 15;
        else if (c == 'E') bold = true;
        else if (c == 'F') bold = false;
        else if (c == '-') next();
        else if (c == 14) expanded = true;
        else if (c == 15) condensed = true;
        // '0', '2', '4', '5': spacing and italic, nothing to record
        break;
      }
      case 14: expanded = true; break;
      case 15: condensed = true; break;
      case 18: condensed = false; break;
      case 20: expanded = false; break;
      case '\r': column = 1; break;
      case '\n': ++line; expanded = false; break;
      case '\f': pages.emplace_back(); line = 1; column = 1; expanded = false; break;
      default: {
        DecodedCell cell;
        cell.ch = rtl::ToCodePoints(rtl::Cp1252ToUtf8(std::string(1, static_cast<char>(b))))[0];
        cell.pitch = condensed ? (pitch == 10 ? 17 : pitch == 12 ? 20 : pitch) : pitch;
        cell.expanded = expanded;
        cell.bold = bold;
        pages.back().cells[{line, column}] = cell;
        ++column;
      }
    }
  }
  // The form feed after the last page opens no page of its own.
  if (pages.size() > 1 && pages.back().cells.empty()) pages.pop_back();
  return pages;
}

// The text page map of RenderText, split into pages of lines, trailing empty lines cut.
inline std::vector<std::vector<std::string>> TextPages(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      pages.back().push_back(line);
      line.clear();
    } else if (c == '\f') {
      pages.emplace_back();
    } else {
      line += c;
    }
  }
  for (auto& p : pages)
    while (!p.empty() && p.back().empty()) p.pop_back();
  return pages;
}

}  // namespace print_test
