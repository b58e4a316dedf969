// U_ImpressaoNotaSaidaLurdaviaNovo: Lurdavia's form with the rural
// property's CNPJ deciding the tax number's form and the IPI columns.
#include "platform/rtl/Exceptions.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaLurdavia.h"

void ImpressaoNotaSaidaLurdaviaNovo(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada)
    throw Exception("ImpressaoNotaSaidaLurdaviaNovo: a tela de notas faturadas não foi informada.");
  //                                           situação unidade peso unitário total ICMS (largura) IPI valor IPI
  static const nota_saida::FormaLurdavia forma{true, 80, 88, 89, 96, 111, 123, 3, 127, 129};
  nota_saida::ImprimeLurdavia(*F_Nota_Faturada, forma);
}
