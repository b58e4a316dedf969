// U_Impressao_Nota_Saida_Dornivex_Merrowin: the form of the group's plant of
// company 4, with a foot listing the note's products again.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/GrupoDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace nota_saida {

// Outside any unnamed namespace because FormaQorvanel also calls it and then moves cells by their
// line and column. Changing a place here, say {3, 87}, means changing the matching key there too.
FormaGrupo FormaMerrowin() {
  FormaGrupo f;
  f.geometria = {96, 150, Oito, S20cpp, true};
  f.tag = "/*PRG#7889*/";
  // Shared by the header and the stub, so both show the same number, padded to six digits: 42
  // prints as 000042.
  const TextoNota numero = [](const NotaAtual& n) { return FormatFloat("000000", n.numero); };
  f.cabecalho = {
      {3, 87, Fixo("XX")},
      {3, 120, numero, print::Estilo::Expandido},
      {8, 5, [](const NotaAtual& n) { return Copy(n.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40); }},
      {8, 48, NaturezaOperacao},
      {11, 5, Campo("NOME_CLIENTE")},
      {11, 92, DocumentoCliente},
      {11, 123, Campo("DATA_EMISSAO")},
      {13, 5, Campo("ENDERECO_CLIENTE")},
      {13, 81, Campo("BAIRRO_CLIENTE")},
      {13, 104, Campo("CEP_CLIENTE")},
      {13, 123, Campo("DATA_SAIDA")},
      {15, 5, Campo("CIDADE_CLIENTE")},
      {15, 61, Campo("FONE_CLIENTE")},
      {15, 83, Campo("UF_CLIENTE")},
      {15, 92, InscricaoCliente},
      {15, 123, Campo("HORA_SAIDA")},
  };
  // Two a line; the fifth alone on the right half.
  const std::array<int, 3> esquerda{12, 38, 57}, direita{79, 104, 123};
  f.titulos = {{17, esquerda}, {17, direita}, {18, esquerda}, {18, direita}, {19, direita}};
  f.linhaCorpo = 21;
  f.produto = {6, 16, 68, 0, 78, 82, 91, 104, 122, 134};
  f.colunaTexto = 16;
  f.colunaValorTexto = 122;
  f.pedacoObservacao = 122;
  // A volume count of zero prints as empty text. The weights keep two decimals but force no digit
  // before the separator. The Fixo("0,00") cells print that text whatever the note holds.
  f.totais = {
      {43, 21, Valor("BASE_ICMS")},
      {43, 46, Valor("IMPOSTO_ICMS")},
      {43, 75, Fixo("0,00")},
      {43, 101, Fixo("0,00")},
      {43, 126, Valor("total_produtos")},
      {45, 21, FreteTotais},
      {45, 46, Fixo("0,00")},
      {45, 75, Valor("despesas_acessorias")},
      {45, 101, Valor("VALOR_TOTAL_IPI")},
      {45, 126, Valor("valor_total")},
      {48, 5, Campo("razao_social_transportadora")},
      {48, 89, Campo("tipo_frete")},
      {48, 92, Campo("PLACA_VEICULO")},
      {48, 120, Campo("cgc_transportadora")},
      {50, 5, Campo("endereco_transportadora")},
      {50, 74, Campo("cidade_transportadora")},
      {50, 102, Campo("uf_transportadora")},
      {50, 120, Campo("inscricao_estadual_transp")},
      {52, 11, [](const NotaAtual& n) { return n.Valor("quantidade_volumes") != 0 ? n.Texto("quantidade_volumes") : ""; }},
      {52, 32, Campo("especie_volumes")},
      {52, 52, Campo("marca")},
      {52, 100, [](const NotaAtual& n) { return FormatFloat("###.00", n.Valor("peso_bruto")); }},
      {52, 120, [](const NotaAtual& n) { return FormatFloat("###.00", n.Valor("peso_liquido")); }},
      {54, 30, [](const NotaAtual& n) { return "Pedido No. - " + n.Texto("Numero_Pedido"); }},
  };
  f.linhaProdutor = 55;
  f.colunaProdutor = 5;
  f.pedacoProdutor = 48;
  f.linhaSuframa = 55;
  f.colunaSuframa = 5;
  f.linhaResumo = 54;
  f.colunasResumo = {54, 63, 76, 95, 111};
  f.larguraObsResumo = 18;
  f.linhaTituloPauta = 56;
  f.linhaCabecalhoPauta = 57;
  f.ultimaLinhaPauta = 61;
  f.colunaCodigoPauta = 5;
  f.colunaPrecoPauta = 14;
  f.passoPauta = 27;
  f.linhaCodigos = 61;
  f.colunasCodigos = {54, 70, 86, 102};
  f.linhaMotorista = 63;
  f.colunaMotorista = 5;
  f.tamanhoMotorista = 100;
  // The client text is cut after the label is joined: 52 characters less the 9 of "Cliente: "
  // leave 43 for the name. From column 36 it ends at 87, clear of the total at 90.
  f.canhoto = {
      {66, 20, Campo("DATA_EMISSAO")},
      {66, 36, [](const NotaAtual& n) { return Copy("Cliente: " + n.Texto("NOME_CLIENTE"), 1, 52); }},
      {66, 90, [](const NotaAtual& n) { return "Valor Total: " + FormatFloat(kValor, n.Valor("valor_total")); }},
      {66, 118, numero, print::Estilo::Expandido},
  };
  // Qorvanel, which starts from this form, switches it off again on its own copy.
  f.pe = true;
  return f;
}

}  // namespace nota_saida

void impressao_nota_saida_dornivex_merrowin(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada)
    throw Exception("impressao_nota_saida_dornivex_merrowin: a tela de notas faturadas não foi informada.");
  // One constant form serves every call. The cells' functions receive the note only while
  // printing, so nothing of an earlier note stays in it.
  static const nota_saida::FormaGrupo forma = nota_saida::FormaMerrowin();
  nota_saida::ImprimeGrupo(*F_Nota_Faturada, forma);
}
