// U_Impressao_Nota_Saida_Dornivex_Qorvanel: the form of the group's plant of
// company 5, Merrowin's blocks a few lines higher, without the foot.
#include "platform/rtl/Exceptions.h"
#include "printing/outbound_invoice/GrupoDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace {

using nota_saida::Celula;

nota_saida::FormaGrupo FormaQorvanel() {
  nota_saida::FormaGrupo f = nota_saida::FormaMerrowin();
  f.tag = "/*PRG#7926*/";
  f.tagNumeracao = "/*PRG#7926*/";
  nota_saida::MoveCelulas(f.cabecalho, {{{3, 87}, {2, 85}}, {{3, 120}, {2, 120}}, {{8, 5}, {7, 5}}, {{8, 48}, {7, 47}},
                     {{11, 5}, {10, 5}}, {{11, 92}, {11, 88}}, {{13, 5}, {12, 5}}, {{13, 104}, {13, 103}},
                     {{15, 5}, {14, 5}}, {{15, 83}, {15, 81}}});
  f.titulos.resize(4);
  f.linhaCorpo = 20;
  f.produto = {6, 16, 72, 0, 83, 87, 91, 100, 118, 133};
  // Totals 43/45 to 39/41; carrier 48 to 45; its address to 46, city to 47;
  // volumes to 48, weights to 49; the order to 50.
  nota_saida::Lugares totais;
  for (const Celula& c : f.totais) {
    int linha = c.linha;
    if (c.linha == 43) linha = 39;
    else if (c.linha == 45) linha = 41;
    else if (c.linha == 48) linha = 45;
    else if (c.linha == 50) linha = c.coluna == 5 ? 46 : 47;
    else if (c.linha == 52) linha = c.coluna >= 100 ? 49 : 48;
    else if (c.linha == 54) linha = 50;
    totais[{c.linha, c.coluna}] = {linha, c.coluna};
  }
  nota_saida::MoveCelulas(f.totais, totais);
  f.linhaProdutor = 51;
  f.linhaResumo = 50;
  // The price list on lines 53-58, clear of the codes (59-60) and the driver (61).
  f.linhaTituloPauta = 53;
  f.linhaCabecalhoPauta = 54;
  f.ultimaLinhaPauta = 58;
  f.linhaCodigos = 58;
  f.linhaMotorista = 61;
  for (Celula& c : f.canhoto) c.linha = 64;
  f.pe = false;
  return f;
}

}  // namespace

void impressao_nota_saida_dornivex_qorvanel(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada)
    throw Exception("impressao_nota_saida_dornivex_qorvanel: a tela de notas faturadas não foi informada.");
  static const nota_saida::FormaGrupo forma = FormaQorvanel();
  nota_saida::ImprimeGrupo(*F_Nota_Faturada, forma);
}
