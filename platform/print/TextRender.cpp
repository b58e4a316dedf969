#include <algorithm>

#include "platform/print/Render.h"
#include "platform/rtl/Strings.h"

namespace print {

namespace {

// Characters of UTF-8 text (continuation bytes are not counted).
int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// A valid sequence of n (2..4) bytes, as rtl::CharBytes measured it.
char32_t Decode(const char* p, size_t n) {
  const auto b = [p](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(p[i])); };
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

char* Encode(char32_t c, char* w) {
  if (c < 0x800) {
    *w++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *w++ = static_cast<char>(0xE0 | (c >> 12));
    *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *w++ = static_cast<char>(0xF0 | (c >> 18));
    *w++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *w++ = static_cast<char>(0x80 | (c & 0x3F));
  return w;
}

}  // namespace

// The same grid as BuildGrid, kept as bare characters in one buffer reused
// for every page: long reports render in one pass.
std::string RenderText(const Document& document) {
  std::string out;
  std::vector<char32_t> grid;
  const Geometry& g = document.geometry;
  out.reserve(document.pages.size() * static_cast<size_t>(std::max(g.lines, 1)) *
              static_cast<size_t>(std::max(g.columns, 1) / 2 + 1));
  for (size_t p = 0; p < document.pages.size(); ++p) {
    if (p > 0) out.push_back('\f');
    const Page& page = document.pages[p];
    int lines = std::max(g.lines, 1), columns = std::max(g.columns, 1);
    for (const TextRun& r : page.runs) {
      lines = std::max(lines, r.line);
      columns = std::max(columns, r.column + CharCount(r.text) - 1);
    }
    const size_t width = static_cast<size_t>(columns);
    grid.assign(static_cast<size_t>(lines) * width, U' ');
    for (const TextRun& r : page.runs) {
      char32_t* cell = &grid[static_cast<size_t>(r.line - 1) * width + static_cast<size_t>(r.column - 1)];
      const std::string& t = r.text;
      for (size_t i = 0; i < t.size();) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
          // A control character would break the grid's lines.
          *cell++ = c < 0x20 ? U' ' : c;
          ++i;
        } else {
          size_t n = rtl::CharBytes(t, i);
          *cell++ = n == 1 ? 0xFFFD : Decode(t.data() + i, n);
          i += n;
        }
      }
    }
    for (int line = 0; line < lines; ++line) {
      const char32_t* row = &grid[static_cast<size_t>(line) * width];
      size_t last = width;
      while (last > 0 && row[last - 1] == U' ') --last;
      // Room for the widest encoding, then trimmed back: one pass, no reallocation per character.
      size_t at = out.size();
      out.resize(at + last * 4 + 1);
      char* w = out.data() + at;
      for (size_t c = 0; c < last; ++c) {
        if (row[c] < 0x80) *w++ = static_cast<char>(row[c]);
        else w = Encode(row[c], w);
      }
      *w++ = '\n';
      out.resize(static_cast<size_t>(w - out.data()));
    }
  }
  if (!document.warnings.empty()) {
    out.push_back('\f');
    for (const std::string& aviso : document.warnings) out += "AVISO: " + aviso + "\n";
  }
  return out;
}

}  // namespace print
