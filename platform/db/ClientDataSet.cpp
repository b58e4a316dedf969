/*
 * Fills an in-memory data set when it opens. If a provider names a data set, its fields and rows
 * are copied; otherwise the field definitions make the columns and the rows handed to SetRows
 * supply the data, which therefore shows only from the next open.
 */
#include "platform/db/DB.h"
#include "platform/db/RowCodec.h"

void TClientDataSet::CreateDataSet() {
  if (defs_.Count() == 0) throw EDatabaseError(Name() + ": Missing data provider or data packet");
  Close();
  Open();
}

void TClientDataSet::EmptyDataSet() {
  // A pending edit is cancelled before its row disappears. The fields stay and the data set
  // remains open.
  CheckActive();
  Cancel();
  ClearRows();
  DataEvent(db::DataEvent::DataSetChange);
}

void TClientDataSet::SetRows(std::vector<std::vector<Variant>> rows) { given_ = std::move(rows); }

void TClientDataSet::InternalOpen() {
  if (Provider && Provider->DataSet) {
    TDataSet& src = *Provider->DataSet;
    src.Open();
    src.First();
    for (int i = 0; i < src.FieldCount(); ++i) {
      const TField& f = src.Fields()[i];
      TField& mine = AddField(CreateField(this, f.FieldName(), f.DataType(), f.Size()));
      mine.SetOrigin(f.Origin());
    }
    for (; !src.Eof(); src.Next()) {
      std::string row;
      for (int i = 0; i < src.FieldCount(); ++i) db::AppendValue(row, src.Fields()[i].Cell());
      AddRow(std::move(row));
    }
    return;
  }
  if (defs_.Count() == 0) throw EDatabaseError(Name() + ": Missing data provider or data packet");
  for (int i = 0; i < defs_.Count(); ++i) AddField(CreateField(this, defs_[i].Name, defs_[i].DataType, defs_[i].Size));
  for (const auto& given : given_) {
    std::vector<oracle::Value> values(static_cast<size_t>(FieldCount()));
    // A short row leaves its remaining columns at the default value, and surplus values are
    // ignored.
    for (size_t i = 0; i < given.size() && i < values.size(); ++i) values[i] = db::FromVariant(given[i]);
    AddRow(db::EncodeRow(values));
  }
}
