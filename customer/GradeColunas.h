#pragma once
// The columns of a read-only grid: field and title, in order.
#include <initializer_list>
#include <utility>

#include "platform/ui/DBGrids.h"

namespace customer {

inline void Colunas(TDBGrid* grid, std::initializer_list<std::pair<const char*, const char*>> colunas) {
  for (auto [campo, titulo] : colunas) {
    TColumn* c = grid->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
}

}  // namespace customer
