// U_Impressao_Nota_Saida_Dornivex_Haldrune: the Haldrune plant's continuous
// form, Continuo's blocks one line or more higher: six titles, the CIF
// freight text in every state and a producer of its own for company 9.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/GrupoDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace {

using nota_saida::NotaAtual;

// Starts from a copy of FormaContinuo and changes the fields that differ, so whatever is not
// assigned here follows Continuo. The result holds places and text functions but no note data,
// which lets the entry point build it once and reuse it.
nota_saida::FormaGrupo FormaHaldrune() {
  nota_saida::FormaGrupo f = nota_saida::FormaContinuo();
  nota_saida::MoveCelulas(f.cabecalho, {{{3, 102}, {2, 102}}, {{4, 147}, {3, 145}}, {{85, 147}, {83, 145}},
                                        {{10, 3}, {9, 3}}, {{10, 55}, {9, 55}}, {{13, 3}, {12, 3}},
                                        {{13, 104}, {12, 104}}, {{13, 150}, {12, 150}}, {{15, 3}, {14, 3}},
                                        {{15, 90}, {14, 90}}, {{15, 119}, {14, 119}}, {{15, 150}, {14, 150}},
                                        {{17, 3}, {16, 3}}, {{17, 64}, {16, 64}}, {{17, 93}, {16, 93}},
                                        {{17, 103}, {16, 103}}, {{17, 150}, {16, 150}}});
  f.linhaExtenso = 19;
  f.titulos.clear();
  for (int linha = 19; linha <= 24; ++linha) f.titulos.push_back({linha, {107, 130, 149}});
  f.linhaCorpo = 26;
  f.linhaAntesObservacoes = true;
  f.frete = nota_saida::LinhaFreteContinua::Cif;
  nota_saida::Lugares totais;
  // Collects old and new places first and applies them after the loop, so f.totais is not changed
  // while it is being read. The tests look at the old line: 57 goes to 52 and is not tested again.
  for (const nota_saida::Celula& c : f.totais) {
    int linha = c.linha, coluna = c.coluna;
    if (c.linha == 57) linha = 52;
    else if (c.linha == 59) linha = 54;
    else if (c.linha == 63) linha = 58;
    else if (c.linha == 65) linha = 60;
    else if (c.linha == 67) linha = 62;
    else if (c.linha == 70) linha = 65, coluna = 3;
    // Cells on lines outside the chain are entered too, mapped to their own place.
    totais[{c.linha, c.coluna}] = {linha, coluna};
  }
  nota_saida::MoveCelulas(f.totais, totais);
  const char* const a = "********";
  f.asteriscos.clear();
  // These rows sit on the lines the totals were just moved to (52, 54, 58, 60, 62). Move both
  // together.
  for (const auto& linha : {nota_saida::Repete(52, {{19, a}, {50, a}, {85, a}, {115, a}, {145, a}}),
                            nota_saida::Repete(54, {{19, a}, {50, a}, {85, a}, {115, a}, {145, a}}),
                            nota_saida::Repete(58, {{2, a}, {99, "*"}, {107, a}, {133, a}}),
                            nota_saida::Repete(60, {{3, a}, {96, a}, {126, "**"}, {133, a}}),
                            nota_saida::Repete(62, {{5, a}, {23, a}, {125, a}, {149, a}})})
    f.asteriscos.insert(f.asteriscos.end(), linha.begin(), linha.end());
  f.linhaProdutor = 66;
  f.produtorNorte = true;
  f.linhaSuframa = 67;
  f.linhaResumo = 68;
  f.colunasResumo = {3, 12, 26, 46, 65};
  // The guideline's lookups find no line to print on: the block prints nothing.
  f.pauta = false;
  f.linhaCodigos = 69;
  f.colunasCodigos = {3};
  f.linhaMotorista = 75;
  for (nota_saida::Celula& c : f.canhoto) c.linha = 84;
  f.canhoto.push_back({69, 108, [](const NotaAtual& n) { return FormatFloat("000000", n.numero); }});
  return f;
}

}  // namespace

void impressao_nota_saida_dornivex_haldrune(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada)
    throw Exception("impressao_nota_saida_dornivex_haldrune: a tela de notas faturadas não foi informada.");
  nota_saida::EntregaAPlanta(F_Nota_Faturada, nota_saida::EmpresaNotaAtual(*F_Nota_Faturada, "/*PRG#6197*/"));
  // Built on the first call and kept for later ones, so FormaHaldrune must not depend on the note
  // being printed.
  static const nota_saida::FormaGrupo forma = FormaHaldrune();
  nota_saida::ImprimeGrupo(*F_Nota_Faturada, forma);
}
