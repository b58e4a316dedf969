/*
 * Sorts data set field types into the export kinds and reads date fields as their numeric value.
 */
#include "platform/print/DataSetRows.h"

namespace print {

FieldKind DataSetRows::Kind(int index) const {
  switch (Field(index).DataType()) {
    case ftString: return FieldKind::Text;
    case ftFloat: return FieldKind::Float;
    case ftInteger: return FieldKind::Integer;
    // Kept apart from Float and Integer: when WriteXlsx types by field kind, it writes Number as
    // display text.
    case ftSmallint:
    case ftShortint:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftCurrency:
    case ftBCD: return FieldKind::Number;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: return FieldKind::DateTime;
    default: return FieldKind::Other;
  }
}

double DataSetRows::AsFloat(int index) const {
  const TField& f = Field(index);
  return Kind(index) == FieldKind::DateTime ? f.AsDateTime().Val : f.AsFloat();
}

}  // namespace print
