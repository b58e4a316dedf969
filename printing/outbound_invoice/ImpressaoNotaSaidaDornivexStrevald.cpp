// U_Impressao_Nota_Saida_Dornivex_Strevald: the Strevald plant's continuous
// form, Continuo's blocks at other places: no amount in words, nine titles in
// two columns, 24 body lines a page and no freight line.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/GrupoDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace {

using nota_saida::Celula;
using nota_saida::NotaAtual;

// Takes Continuo's form and overrides it block by block. Fields not assigned here, such as
// linhaCorpo, keep Continuo's values, so a change to FormaContinuo reaches this form too.
nota_saida::FormaGrupo FormaStrevald() {
  nota_saida::FormaGrupo f = nota_saida::FormaContinuo();
  nota_saida::MoveCelulas(f.cabecalho, {{{3, 102}, {3, 104}}, {{4, 147}, {1, 147}}, {{85, 147}, {81, 147}},
                                        {{10, 3}, {9, 2}}, {{10, 55}, {9, 48}}, {{15, 3}, {16, 3}},
                                        {{15, 90}, {16, 90}}, {{15, 119}, {16, 119}}, {{15, 150}, {16, 150}},
                                        {{17, 3}, {19, 3}}, {{17, 64}, {19, 66}}, {{17, 93}, {19, 95}},
                                        {{17, 103}, {19, 103}}, {{17, 150}, {19, 150}}});
  // Looks for the cell at its new place, so it has to follow MoveCelulas, which brings it there
  // from {10, 3}. The narrower type helps it fit the 46 columns before its neighbour at 48.
  for (Celula& c : f.cabecalho)
    if (c.linha == 9 && c.coluna == 2) c.estilo = print::Estilo::Cpi20;
  f.extenso = false;
  f.titulos.clear();
  for (int linha = 22; linha <= 25; ++linha) f.titulos.push_back({linha, {22, 34, 50}});
  // The list holds the four left places first and then the five right ones, unlike Merrowin's,
  // which alternates the sides.
  for (int linha = 22; linha <= 26; ++linha) f.titulos.push_back({linha, {60, 75, 85}});
  f.capacidade = 24;
  f.produto = {1, 10, 53, 64, 70, 75, 79, 88, 110, 132};
  // The widths are set after the columns because this assignment replaces the whole structure and
  // would wipe them.
  f.produto.larguraQuantidade = 8;
  f.produto.larguraPeso = 10;
  f.colunaTexto = 10;
  f.colunaObservacao = 10;
  f.frete = nota_saida::LinhaFreteContinua::Nenhuma;
  nota_saida::MoveCelulas(
      f.totais, {{{57, 19}, {53, 18}}, {{57, 50}, {53, 45}}, {{57, 85}, {53, 80}}, {{57, 115}, {53, 110}},
                 {{57, 145}, {53, 145}}, {{59, 19}, {56, 19}}, {{59, 50}, {56, 45}}, {{59, 85}, {56, 80}},
                 {{59, 115}, {56, 110}}, {{59, 145}, {56, 145}}, {{63, 3}, {60, 3}}, {{63, 99}, {60, 92}},
                 {{63, 107}, {60, 98}}, {{63, 133}, {60, 133}}, {{65, 3}, {62, 3}}, {{65, 96}, {62, 80}},
                 {{65, 126}, {62, 119}}, {{65, 133}, {62, 133}}, {{67, 11}, {65, 11}}, {{67, 23}, {65, 23}},
                 {{67, 55}, {65, 55}}, {{67, 125}, {65, 117}}, {{67, 149}, {65, 145}}, {{70, 23}, {67, 23}}});
  const char* const a = "********";
  f.asteriscos.clear();
  // The rows follow the new lines of the totals (53, 56, 60, 62, 65), mostly at the same columns,
  // so a total moved above needs its asterisks moved here.
  for (const auto& linha : {nota_saida::Repete(53, {{18, a}, {45, a}, {80, a}, {110, a}, {145, a}}),
                            nota_saida::Repete(56, {{19, a}, {45, a}, {80, a}, {110, a}, {145, a}}),
                            nota_saida::Repete(60, {{2, a}, {92, "*"}, {98, a}, {133, a}}),
                            nota_saida::Repete(62, {{3, a}, {80, a}, {119, "**"}, {133, a}}),
                            nota_saida::Repete(65, {{5, a}, {23, a}, {117, a}, {145, a}})})
    f.asteriscos.insert(f.asteriscos.end(), linha.begin(), linha.end());
  f.linhaProdutor = 68;
  f.linhaSuframa = 69;
  f.linhaResumo = 70;
  f.colunasResumo = {3, 10, 26, 44, 60};
  // The guideline's lookups find no line to print on: the block prints nothing.
  f.pauta = false;
  f.linhaCodigos = 72;
  f.colunasCodigos = {3};
  f.linhaMotorista = 76;
  // Replaces Continuo's stub instead of shifting it. The client text is cut to 60 characters with
  // its label, so from column 2 it ends at 61, before the total at 68.
  f.canhoto = {
      {84, 2, [](const NotaAtual& n) { return Copy("Cliente: " + n.Texto("NOME_CLIENTE"), 1, 60); }},
      {84, 68, [](const NotaAtual& n) { return "Valor Total: " + FormatFloat(nota_saida::kValor, n.Valor("valor_total")); }},
  };
  return f;
}

}  // namespace

void impressao_nota_saida_strevald(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada) throw Exception("impressao_nota_saida_strevald: a tela de notas faturadas não foi informada.");
  nota_saida::EntregaAPlanta(F_Nota_Faturada, nota_saida::EmpresaNotaAtual(*F_Nota_Faturada, "/*PRG#6197*/"));
  // Built once, on the first call that gets this far. A null screen has thrown before this point.
  static const nota_saida::FormaGrupo forma = FormaStrevald();
  nota_saida::ImprimeGrupo(*F_Nota_Faturada, forma);
}
