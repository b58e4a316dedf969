// U_Impressao_Nota_Saida_Dornivex_Continuo: the group's continuous form of 88
// lines by 165 columns, a long note carried over pages with its total.
#include "framework/Rotinas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/GrupoDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace {

using nota_saida::Campo;
using nota_saida::Celula;
using nota_saida::Fixo;
using nota_saida::NotaAtual;
using nota_saida::TextoNota;
using nota_saida::Valor;

}  // namespace

// Builds the continuous form as a table of cells and settings and prints it through ImprimeGrupo.
// FormaContinuo returns the form by value, so a caller gets a copy it can change without touching
// another's. The entry point takes the company and the state from the host's current note, lets
// EntregaAPlanta hand the call over, and prints only if that call returns. Many positions occur
// twice, in the totals and in the asterisks or in the product columns and the text columns, and
// have to be changed together.
nota_saida::FormaGrupo nota_saida::FormaContinuo() {
  nota_saida::FormaGrupo f;
  f.geometria = {88, 165, Oito, S20cpp, true};
  f.tag = "/*PRG#7780*/";
  // One source for both number cells, so rows 4 and 85 cannot show different numbers. The one on
  // row 85 sits beside the stub's texts but belongs to the header table.
  const TextoNota numero = [](const NotaAtual& n) { return FormatFloat("000000", n.numero); };
  f.cabecalho = {
      {3, 102, Fixo("XX")},
      {4, 147, numero, print::Estilo::Expandido},
      {85, 147, numero, print::Estilo::Expandido},
      {10, 3, [](const NotaAtual& n) { return Copy(n.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40); }, print::Estilo::Cpi17},
      {10, 55, nota_saida::NaturezaOperacao},
      {13, 3, Campo("NOME_CLIENTE")},
      {13, 104, nota_saida::DocumentoCliente},
      {13, 150, Campo("DATA_EMISSAO")},
      {15, 3, Campo("ENDERECO_CLIENTE")},
      {15, 90, Campo("BAIRRO_CLIENTE")},
      {15, 119, Campo("CEP_CLIENTE")},
      {15, 150, Campo("DATA_SAIDA")},
      {17, 3, Campo("CIDADE_CLIENTE")},
      {17, 64, Campo("FONE_CLIENTE")},
      {17, 93, Campo("UF_CLIENTE")},
      {17, 103, nota_saida::InscricaoCliente},
      {17, 150, Campo("HORA_SAIDA")},
  };
  f.extenso = true;
  f.linhaExtenso = 20;
  f.colunaExtenso = 17;
  // Four page rows, 21 to 24, between the amount in words on 20 and the body from 27. They are
  // absolute because titulosRelativos is not set here, unlike on the group's form.
  for (int linha = 21; linha <= 24; ++linha) f.titulos.push_back({linha, {107, 130, 149}});
  f.linhaCorpo = 27;
  f.produto = {2, 14, 61, 71, 79, 89, 100, 120, 140, 153};
  // The widths are set after the braces because that assignment replaces the whole of produto; set
  // earlier, they would be lost.
  f.produto.larguraQuantidade = 8;
  f.produto.larguraPeso = 10;
  // The same as the second product column, with colunaValorTexto matching the ninth, so texts and
  // their values stay under the product rows.
  f.colunaTexto = 14;
  f.colunaValorTexto = 140;
  f.pedacoObservacao = 143;
  // Counted from row 27, 25 rows end at 51 and leave 52 to 56 clear above the totals. A larger
  // number, or a lower start of the body, eats into that gap.
  f.capacidade = 25;
  f.colunaObsCorpo = 11;
  f.colunaObservacao = 14;
  f.linhaAntesObservacoes = false;
  f.frete = nota_saida::LinhaFreteContinua::CifForaDeMS;
  // Padded to ten characters, the two weights start at columns 125 and 149 and take up 125 to 134
  // and 149 to 158, inside the 165 columns.
  const TextoNota peso = [](const NotaAtual& n) { return AlinhaDireita(FormatFloat("###.00", n.Valor("peso_bruto")), 10); };
  const TextoNota liquido = [](const NotaAtual& n) {
    return AlinhaDireita(FormatFloat("###.00", n.Valor("peso_liquido")), 10);
  };
  f.totais = {
      {57, 19, Valor("BASE_ICMS")},
      {57, 50, Valor("IMPOSTO_ICMS")},
      {57, 85, Valor("BASE_ICMS_SUBSTITUICAO")},
      {57, 115, Valor("IMPOSTO_ICMS_SUBSTITUICAO")},
      {57, 145, Valor("total_produtos")},
      {59, 19, nota_saida::FreteTotais},
      {59, 50, Fixo("0,00")},
      {59, 85, Valor("despesas_acessorias")},
      {59, 115, Valor("VALOR_TOTAL_IPI")},
      {59, 145, Valor("valor_total")},
      {63, 3, Campo("razao_social_transportadora")},
      {63, 99, Campo("tipo_frete")},
      {63, 107, Campo("PLACA_VEICULO"), print::Estilo::Cpi12},
      {63, 133, Campo("cgc_transportadora")},
      {65, 3, Campo("endereco_transportadora")},
      {65, 96, Campo("cidade_transportadora")},
      {65, 126, Campo("uf_transportadora")},
      {65, 133, Campo("inscricao_estadual_transp")},
      {67, 11, [](const NotaAtual& n) { return n.Valor("quantidade_volumes") != 0 ? n.Texto("quantidade_volumes") : ""; }},
      {67, 23, Campo("especie_volumes")},
      {67, 55, Campo("marca")},
      {67, 125, peso},
      {67, 149, liquido},
      {70, 23, [](const NotaAtual& n) { return "Pedido No. - " + n.Texto("Numero_Pedido"); }},
  };
  // The columns 19, 50, 85, 115 and 145 are those of the amounts on the same rows of totais, which
  // gives ten marks in all.
  for (int linha : {57, 59}) {
    auto a = nota_saida::Repete(linha, {{19, "********"}, {50, "********"}, {85, "********"}, {115, "********"}, {145, "********"}});
    f.asteriscos.insert(f.asteriscos.end(), a.begin(), a.end());
  }
  // The marks follow the size of the field: one asterisk for the freight type, two for the state,
  // eight for the others. Their columns are near those of totais but not always equal, for example
  // 2 against 3 and 128 against 125. The temporary vectors in the braces live until the loop ends.
  for (const auto& a : {nota_saida::Repete(63, {{2, "********"}, {99, "*"}, {107, "********"}, {133, "********"}}),
                        nota_saida::Repete(65, {{2, "********"}, {96, "********"}, {126, "**"}, {133, "********"}}),
                        nota_saida::Repete(67, {{5, "********"}, {23, "********"}, {128, "********"}, {151, "********"}})})
    f.asteriscos.insert(f.asteriscos.end(), a.begin(), a.end());
  f.linhaProdutor = 71;
  f.colunaProdutor = 3;
  f.linhaSuframa = 73;
  f.colunaSuframa = 3;
  f.linhaResumo = 71;
  f.colunasResumo = {87, 93, 110, 125, 143};
  f.larguraObsResumo = 22;
  f.linhaTituloPauta = 72;
  f.linhaCabecalhoPauta = 73;
  f.ultimaLinhaPauta = 77;
  f.colunaCodigoPauta = 3;
  f.colunaPrecoPauta = 11;
  f.passoPauta = 24;
  f.linhaCodigos = 75;  // from line 76, four a line, all of them
  f.colunasCodigos = {88, 104, 120, 136};
  f.maxCodigos = 0;
  f.linhaMotorista = 78;
  f.colunaMotorista = 2;
  f.tamanhoMotorista = 80;
  // The name's text is cut to 60 characters with its label, so from column 40 it ends at 99 at the
  // latest, before the total at 108. That total in turn has 39 columns before the number at 147.
  f.canhoto = {
      {85, 40, [](const NotaAtual& n) { return Copy("Cliente: " + n.Texto("NOME_CLIENTE"), 1, 60); }},
      {85, 108, [](const NotaAtual& n) { return "Valor Total: " + FormatFloat(nota_saida::kValor, n.Valor("valor_total")); }},
  };
  return f;
}

void impressao_nota_saida_dornivex_continuo(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada)
    throw Exception("impressao_nota_saida_dornivex_continuo: a tela de notas faturadas não foi informada.");
  std::string uf;
  // The arguments are evaluated before the call, so the state is asked for along with the company,
  // while the host's current note is still the one the user stands on. The same uf is then passed
  // to ImprimeGrupo for the whole run.
  nota_saida::EntregaAPlanta(F_Nota_Faturada, nota_saida::EmpresaNotaAtual(*F_Nota_Faturada, "/*PRG#6197*/", &uf));
  // Built on the first call that is not handed over, then reused by later ones.
  static const nota_saida::FormaGrupo forma = nota_saida::FormaContinuo();
  nota_saida::ImprimeGrupo(*F_Nota_Faturada, forma, uf);
}
