#pragma once
// The sales-parameter record of ZELOR_VEN.PARAMETROS as the list screen
// reads it: one row per company the user may see, with a description for
// every code the row holds.
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

namespace ParametrosVenda {

// The list screen's main query.
extern const char* const SQL_Principal;
// The description columns of the main query, in its order: never written.
const std::vector<std::string>& CamposExibicao();

struct ValorInicial {
  const char* Campo;
  Variant Valor;
};
// What a new record starts with, in the order it is assigned.
const std::vector<ValorInicial>& ValoresNovoRegistro();

}  // namespace ParametrosVenda
