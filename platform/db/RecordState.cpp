/*
 * Judges a data set by its current contents: RecordChanged reads the fields and leaves the cursor
 * alone, while HasOneRow has to move it.
 */
#include "platform/db/RecordState.h"

#include "platform/db/DB.h"
#include "platform/rtl/Variant.h"

namespace db {

bool RecordChanged(TDataSet* ds) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return false;
  const TDataSetState state = ds->State();
  for (int i = 0; i < ds->FieldCount(); ++i) {
    TField& f = ds->Fields()[i];
    if (f.IsBlob()) {
      if (f.Modified()) return true;
    } else if (state == dsInsert) {
      if (!f.IsNull()) return true;
    } else if (state == dsEdit) {
      if (VarToStr(f.NewValue()) != VarToStr(f.OldValue())) return true;
    }
  }
  return false;
}

bool HasOneRow(TDataSet& ds) {
  if (ds.IsEmpty()) return false;
  ds.First();
  ds.Next();
  // After First and a single Next, the end is reached only if no second row exists.
  const bool one = ds.Eof();
  ds.First();
  return one;
}

}  // namespace db
