#pragma once
// Lurdavia's outbound invoices on its 68-line form: the notes of the host's
// list in one report, each numbered and marked in its own transaction once
// its pages are written, a long note carried over pages with its total.
#include "host/TF_Nota_Faturada.h"

void impressao_nota_saida_lurdavia(TF_Nota_Faturada*& F_Nota_Faturada);
// The twin: the rural property's CNPJ, an IPI column and other item columns.
void ImpressaoNotaSaidaLurdaviaNovo(TF_Nota_Faturada*& F_Nota_Faturada);

namespace nota_saida {

// Where the twins differ: the item table's columns and the tax number's form.
struct FormaLurdavia {
  bool cnpjPropriedade = false;  // CNPJ_PR in the SELECT; a company form when it is set
  int situacao, unidade, peso, unitario, total, aliquota, larguraAliquota;
  int aliquotaIpi = 0, valorIpi = 0;  // 0: not printed
};

void ImprimeLurdavia(TF_Nota_Faturada& tela, const FormaLurdavia& forma);

// The fiscal-post code of line 53, a setting of the plant
// (ZELOR_LURDAVIA_POSTO_FISCAL; empty when unset).
std::string PostoFiscalLurdavia();

}  // namespace nota_saida
