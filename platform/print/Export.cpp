/*
 * Writes rows to an XLSX workbook and lines to a text file, and joins PDFs into one. WriteXlsx
 * pulls from an IRowSource, first the field names and then the rows once through, and picks each
 * cell's type by field kind or by trying to convert the text. The workbook and the merged PDF are
 * built under a .part name beside the target and renamed at the end, so a failed run leaves an
 * existing target as it was.
 */
#include "platform/print/Export.h"

#include <xlsxwriter.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/print/Printer.h"
#include "platform/print/RawPrinter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace print {

int IRowSource::FieldIndex(const std::string& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (SameText(FieldName(i), name)) return i;
  return -1;
}

std::string TableRows::Text(int index) const {
  // Past the last row, or at an index beyond the end of a short row, the answer is an empty text.
  if (Eof()) return {};
  const std::vector<std::string>& row = rows_[row_];
  return static_cast<size_t>(index) < row.size() ? row[static_cast<size_t>(index)] : std::string();
}

double TableRows::AsFloat(int index) const {
  const std::string text = Text(index);
  double value = 0;
  TDateTime when;
  // Text that does not convert gives 0; a date gives its day number.
  if (Kind(index) == FieldKind::DateTime) {
    if (TryStrToDateTime(text, when)) return when.Val;
  } else if (TryStrToFloat(text, value)) {
    return value;
  }
  return 0;
}

namespace {

struct Workbook {
  lxw_workbook* book = nullptr;
  std::string partial;
  ~Workbook() {
    // Still open only after a failure: free it, and drop what it wrote.
    if (book) {
      // Closing also writes the file, so the removal has to follow it.
      workbook_close(book);
      std::remove(partial.c_str());
    }
  }
};

void CheckXlsx(lxw_error e, const std::string& path) {
  if (e != LXW_NO_ERROR) throw Exception("Erro ao gravar a planilha " + path + ": " + lxw_strerror(e));
}

}  // namespace

void WriteXlsx(IRowSource& rows, const std::string& path, const XlsxOptions& options) {
  const std::string partial = path + ".part";
  std::remove(partial.c_str());
  Workbook wb;
  wb.partial = partial;
  wb.book = workbook_new(partial.c_str());
  if (!wb.book) throw Exception("Não foi possível criar a planilha " + path);
  lxw_worksheet* sheet = workbook_add_worksheet(wb.book, options.sheet.c_str());
  if (!sheet) throw Exception("Nome de planilha inválido: " + options.sheet);
  lxw_format* dateFormat = workbook_add_format(wb.book);
  format_set_num_format(dateFormat, "dd/mm/yyyy");
  lxw_format* dateTimeFormat = workbook_add_format(wb.book);
  format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

  int columns = rows.FieldCount();
  if (options.maxColumns > 0) columns = std::min(columns, options.maxColumns);
  const bool byText = options.typing == CellTyping::ByTextConversion;
  // Typing by conversion fits the columns whatever fitColumns says.
  const bool fit = byText || options.fitColumns;
  std::vector<double> widths(static_cast<size_t>(columns), 8.43);  // the spreadsheet's default width

  auto writeDate = [&](lxw_row_t r, lxw_col_t c, double when) {
    // The whole part counts days and the fraction is the time of day: 45000.5 is noon and gets the
    // longer format.
    const bool hasTime = when != std::floor(when);
    CheckXlsx(worksheet_write_number(sheet, r, c, when, hasTime ? dateTimeFormat : dateFormat), path);
  };

  for (int c = 0; c < columns; ++c) {
    const std::string name = rows.FieldName(c);
    CheckXlsx(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), name.c_str(), nullptr), path);
    // A 4-letter heading gives 7, so the default 8.43 stands; a 20-letter one gives 23.
    if (fit) widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], Length(name) + 3.0);
  }
  lxw_row_t r = 1;
  for (rows.First(); !rows.Eof(); rows.Next(), ++r) {
    for (int c = 0; c < columns; ++c) {
      const lxw_col_t col = static_cast<lxw_col_t>(c);
      // A null leaves its cell unwritten, neither 0 nor an empty text.
      if (rows.IsNull(c)) continue;
      if (!byText) {
        if (fit)
          widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], Length(rows.Text(c)) + 10.0);
        switch (rows.Kind(c)) {
          case FieldKind::Float:
          case FieldKind::Integer:
            CheckXlsx(worksheet_write_number(sheet, r, col, rows.AsFloat(c), nullptr), path);
            break;
          case FieldKind::DateTime:
            writeDate(r, col, rows.AsFloat(c));
            break;
          // FieldKind::Number also ends here and is written as its display text.
          default:
            CheckXlsx(worksheet_write_string(sheet, r, col, rows.DisplayText(c).c_str(), nullptr), path);
        }
        continue;
      }
      const std::string text = rows.Text(c);
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], Length(text) + 10.0);
      double number = 0;
      TDateTime when;
      // Numbers are tried before dates, so a text that passes both conversions becomes a number.
      if (TryStrToFloat(text, number)) CheckXlsx(worksheet_write_number(sheet, r, col, number, nullptr), path);
      else if (TryStrToDateTime(text, when)) writeDate(r, col, when.Val);
      else CheckXlsx(worksheet_write_string(sheet, r, col, text.c_str(), nullptr), path);
    }
  }
  // Set last, because the widest text is known only after the final row.
  if (fit)
    for (int c = 0; c < columns; ++c)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[static_cast<size_t>(c)],
                           nullptr);

  lxw_error closed = workbook_close(wb.book);
  // workbook_close frees the book even when it fails, so the pointer is dropped at once; otherwise
  // the Workbook destructor would close it again.
  wb.book = nullptr;
  if (closed != LXW_NO_ERROR) {
    std::remove(partial.c_str());
    CheckXlsx(closed, path);
  }
  std::error_code ec;
  // Both names are in one folder, so rename can replace an old target in a single step without
  // copying.
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    std::remove(partial.c_str());
    throw Exception("Não foi possível gravar a planilha " + path);
  }
}

void WriteCsv(const std::string& path, const std::vector<std::string>& lines) {
  RawTextFile file;
  // Lines are passed on as given: separators and quoting are the caller's work.
  for (const std::string& line : lines) file.WriteLine(line);
  file.SaveToFile(path);
}

void MergePdfs(const std::vector<std::string>& inputs, const std::string& output) {
  if (inputs.empty()) throw Exception("Nenhum arquivo PDF informado para juntar.");
  // The sources must outlive the writer: the merged pages still point into them.
  std::vector<std::unique_ptr<QPDF>> sources;
  QPDF merged;
  std::string current;
  const std::string partial = output + ".part";
  try {
    merged.emptyPDF();
    QPDFPageDocumentHelper target(merged);
    for (const std::string& name : inputs) {
      // Tracks the file being handled, so the message below names the input that failed, or the
      // output.
      current = name;
      auto source = std::make_unique<QPDF>();
      source->setSuppressWarnings(true);
      source->processFile(name.c_str());
      // false appends each page at the end, so pages keep the order of the inputs.
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages()) target.addPage(page, false);
      sources.push_back(std::move(source));
    }
    current = output;
    QPDFWriter writer(merged, partial.c_str());
    writer.write();
  } catch (const std::exception& e) {
    std::remove(partial.c_str());
    throw Exception("Não foi possível juntar os arquivos PDF (" + current + "): " + e.what());
  }
  std::error_code ec;
  std::filesystem::rename(partial, output, ec);
  if (ec) {
    std::remove(partial.c_str());
    throw Exception("Não foi possível gravar o arquivo PDF " + output);
  }
}

}  // namespace print
