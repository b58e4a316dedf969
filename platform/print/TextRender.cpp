#include "platform/print/Render.h"

#include "platform/rtl/Strings.h"

namespace print {

std::string RenderText(const Document& document) {
  std::string out;
  for (size_t p = 0; p < document.pages.size(); ++p) {
    if (p > 0) out.push_back('\f');
    CellGrid grid = BuildGrid(document.pages[p], document.geometry);
    for (int line = 1; line <= grid.lines; ++line) {
      const Cell* row = &grid.At(line, 1);
      int last = grid.columns;
      while (last > 0 && row[last - 1].ch == U' ') --last;
      for (int c = 0; c < last; ++c) {
        char32_t ch = row[c].ch;
        if (ch < 0x80) out.push_back(static_cast<char>(ch));
        else out += rtl::EncodeUtf8(ch);
      }
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace print
