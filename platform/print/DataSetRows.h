#pragma once
// A data set as the row source of exports and banded reports: its fields in
// field order, its rows from the first.
#include "platform/db/DB.h"
#include "platform/print/Export.h"

namespace print {

class DataSetRows : public IRowSource {
 public:
  explicit DataSetRows(TDataSet& dataSet) : ds_(dataSet) {}
  int FieldCount() const override { return ds_.FieldCount(); }
  std::string FieldName(int index) const override { return Field(index).DisplayName(); }
  FieldKind Kind(int index) const override;
  void First() override { ds_.First(); }
  void Next() override { ds_.Next(); }
  bool Eof() const override { return ds_.Eof(); }
  bool IsNull(int index) const override { return Field(index).IsNull(); }
  double AsFloat(int index) const override;
  std::string Text(int index) const override { return Field(index).AsString(); }
  std::string DisplayText(int index) const override { return Field(index).DisplayText(); }

 private:
  TField& Field(int index) const { return ds_.Fields()[index]; }
  TDataSet& ds_;
};

}  // namespace print
