#pragma once
// Small reads and writes the registry's accounting, credit and sales tabs share.
#include <string>

#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"

namespace entidade::abas {

inline bool Editando(const TDataSet* q) { return q->State() == dsEdit || q->State() == dsInsert; }
inline bool Vazio(TDataSet* q, const char* campo) {
  TField* f = q->FindField(campo);
  return !f || f->IsNull() || Trim(f->AsString()).empty();
}
inline double Numero(TDataSet* q, const char* campo) {
  TField* f = q->FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
inline bool Nulo(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
// Writes the data set's cached change at once, inside the open transaction.
inline void GravaJa(TDataSet& d) {
  static_cast<TQuery&>(d).ApplyUpdates();
  static_cast<TQuery&>(d).CommitUpdates();
}

}  // namespace entidade::abas
