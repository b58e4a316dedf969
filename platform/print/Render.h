#pragma once
// Renderers of a character-cell report: plain text pages and a PDF that shows
// the form as a dot-matrix printer would put it on paper.
#include <string>

#include "platform/print/Document.h"

namespace print {

// Every page as a character grid, one line per printer line (trailing blanks
// cut), pages separated by a form feed. UTF-8; control characters in a text
// show as blanks. Lines written beyond the page length are kept (the page
// grows), as are texts that run past the last column. The document's
// warnings follow the last page, after a form feed, one "AVISO: " line each.
std::string RenderText(const Document& document);

struct PdfOptions {
  // Blank paper around the form, in points; pre-printed forms start at the sheet's edge.
  double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  bool compress = true;
};

// The report as PDF bytes: page size from the geometry (columns / default
// pitch by lines / lines per inch), Courier at each run's pitch, bold and
// expanded drawn, underline ruled, text in Windows-1252 (WinAnsiEncoding). A
// page with text beyond the form's last line or column gets a larger sheet, so
// nothing written is lost. Raises an Exception when the PDF library fails.
std::string RenderPdf(const Document& document, const PdfOptions& options = {});

// The report as the bytes a form printer receives, in the control sequences
// of the document's printer model: initialise, line spacing, page length in
// lines, then per line each text at its absolute horizontal position (ESC $,
// 1/60 inch, where the PDF draws it) with its pitch and styles, CR LF after
// every line and a form feed after every page. Text is one byte per cell:
// accents removed through the accent table (SemAcento) or converted to the
// printer's code page; a character the code page lacks prints as "?".
std::string RenderRaw(const Document& document);

}  // namespace print
