#pragma once
// Exports of rows and documents: spreadsheets (XLSX), CSV text files and the
// merge of PDF files. Rows come through a small row-source interface, so a
// data set, a grid or a test table can feed them alike.
#include <string>
#include <vector>

namespace print {

// A field's type as the exports and reports see it: Float (the float type),
// Integer (the 32-bit integer type) and DateTime (date, date-time) are the
// types a spreadsheet writes typed; Number (currency, BCD, small and large
// integers) is written as display text but formats through a report's mask.
enum class FieldKind { Text, Float, Integer, Number, DateTime, Other };

class IRowSource {
 public:
  virtual ~IRowSource() = default;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int index) const = 0;  // the display name
  virtual FieldKind Kind(int index) const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The current row's value of a field.
  virtual bool IsNull(int index) const = 0;
  virtual double AsFloat(int index) const = 0;           // numbers; dates as TDateTime
  virtual std::string Text(int index) const = 0;         // the value as text ("" for null)
  virtual std::string DisplayText(int index) const = 0;  // as the field shows it
  // Case-insensitive; -1 when absent.
  int FieldIndex(const std::string& name) const;
};

// Rows held in memory (texts, with a kind per column); numbers and dates are
// read from the text with the library's regional settings.
class TableRows : public IRowSource {
 public:
  struct Column {
    std::string name;
    FieldKind kind = FieldKind::Text;
  };
  TableRows(std::vector<Column> columns, std::vector<std::vector<std::string>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  int FieldCount() const override { return static_cast<int>(columns_.size()); }
  std::string FieldName(int index) const override { return columns_.at(static_cast<size_t>(index)).name; }
  FieldKind Kind(int index) const override { return columns_.at(static_cast<size_t>(index)).kind; }
  void First() override { row_ = 0; }
  void Next() override {
    if (row_ < rows_.size()) ++row_;
  }
  bool Eof() const override { return row_ >= rows_.size(); }
  bool IsNull(int index) const override { return Text(index).empty(); }
  double AsFloat(int index) const override;
  std::string Text(int index) const override;
  std::string DisplayText(int index) const override { return Text(index); }

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
  size_t row_ = 0;
};

// How the cells of a spreadsheet get their types.
enum class CellTyping {
  // Float fields as numbers, integer fields as integers, date fields as
  // date-times, every other type as its display text.
  ByFieldType,
  // A value whose text reads as a number (regional settings) is a number, else
  // one that reads as a date is a date-time, else text; column widths grow to
  // the header's length + 3 and the values' length + 10.
  ByTextConversion,
};

struct XlsxOptions {
  std::string sheet = "Relatório";
  CellTyping typing = CellTyping::ByFieldType;
  int maxColumns = 0;  // 0: every field
  // Widths grown to the header's length + 3 and the values' length + 10 with
  // either typing (ByTextConversion always grows them).
  bool fitColumns = false;
};

// Header row (display names) then one row per source row, from the first.
// An existing file is overwritten; the file appears only once complete.
// Failures raise an Exception.
void WriteXlsx(IRowSource& rows, const std::string& path, const XlsxOptions& options = {});

// Lines already composed, written in Windows-1252 with CR LF after each,
// whole or not at all.
void WriteCsv(const std::string& path, const std::vector<std::string>& lines);

// The pages of the inputs, in list order, into output (created only once
// complete). Failures raise an Exception naming the file.
void MergePdfs(const std::vector<std::string>& inputs, const std::string& output);

}  // namespace print
