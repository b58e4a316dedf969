// U_Impressao_Nota_Saida_Dornivex: the group's form, and the hand-over to the
// plants' forms.
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/GrupoDornivex.h"

namespace {

using nota_saida::Campo;
using nota_saida::Fixo;
using nota_saida::NotaAtual;
using nota_saida::Valor;

// Describes the group's form as data and passes it to ImprimeGrupo, which does the printing. A
// cell is a row, a column, a source of text and, where needed, a style; the sources are functions
// of the current note, so nothing is read from a note while the tables are built. The entry point
// first calls EntregaAPlanta with the company of the host's current note, and an abort raised
// there keeps the group's form from printing.
std::string NumeroNota(const NotaAtual& n) { return FormatFloat("000000", n.numero); }

// The local static is built on the first call and kept until the program ends, so the returned
// reference stays valid. Its initialisation is thread-safe, and one that throws is tried again on
// the next call.
const nota_saida::FormaGrupo& Grupo() {
  static const nota_saida::FormaGrupo forma = [] {
    nota_saida::FormaGrupo f;
    f.geometria = {86, 160, Oito, S20cpp, true};
    f.tag = "/*PRG#7780*/";
    f.cabecalho = {
        {4, 98, NumeroNota, print::Estilo::Expandido},
        {6, 98, Fixo("XX")},
        {12, 1, [](const NotaAtual& n) { return Copy(n.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40); },
         print::Estilo::Cpi17},
        {12, 51, nota_saida::NaturezaOperacao},
        {16, 1, Campo("NOME_CLIENTE")},
        {16, 96, nota_saida::DocumentoCliente},
        {16, 140, Campo("DATA_EMISSAO")},
        {19, 1, Campo("ENDERECO_CLIENTE")},
        {19, 83, Campo("BAIRRO_CLIENTE")},
        {19, 112, Campo("CEP_CLIENTE")},
        {19, 140, Campo("DATA_SAIDA")},
        {21, 1, Campo("CIDADE_CLIENTE")},
        {21, 61, Campo("FONE_CLIENTE")},
        {21, 89, Campo("UF_CLIENTE")},
        {21, 96, nota_saida::InscricaoCliente},
        {21, 140, Campo("HORA_SAIDA")},
    };
    f.extenso = true;
    // Five titles, one a line from the amount in words' last line.
    for (int i = 0; i < 5; ++i) f.titulos.push_back({i, {101, 123, 145}});
    f.titulosRelativos = true;
    f.linhaCorpo = 32;
    f.produto = {1, 11, 60, 69, 76, 84, 97, 113, 135, 149};
    // Equal to the second product column, as colunaValorTexto is to the ninth; when a product
    // column moves, these have to move with it.
    f.colunaTexto = 11;
    f.colunaValorTexto = 135;
    f.pedacoObservacao = 143;
    // A volume count of zero gives an empty text, so that cell stays blank instead of showing 0.
    f.totais = {
        {56, 19, Valor("BASE_ICMS")},
        {56, 50, Valor("IMPOSTO_ICMS")},
        {56, 85, Valor("BASE_ICMS_SUBSTITUICAO")},
        {56, 115, Valor("IMPOSTO_ICMS_SUBSTITUICAO")},
        {56, 145, Valor("total_produtos")},
        {59, 19, nota_saida::FreteTotais},
        {59, 50, Fixo("0,00")},
        {59, 85, Valor("despesas_acessorias")},
        {59, 115, Valor("VALOR_TOTAL_IPI")},
        {59, 145, Valor("valor_total")},
        {63, 2, Campo("razao_social_transportadora")},
        {63, 95, Campo("tipo_frete")},
        {63, 100, Campo("PLACA_VEICULO"), print::Estilo::Cpi12},
        {63, 126, Campo("cgc_transportadora")},
        {65, 2, Campo("endereco_transportadora")},
        {65, 90, Campo("cidade_transportadora")},
        {65, 120, Campo("uf_transportadora")},
        {65, 126, Campo("inscricao_estadual_transp")},
        {68, 11, [](const NotaAtual& n) { return n.Valor("quantidade_volumes") != 0 ? n.Texto("quantidade_volumes") : ""; }},
        {68, 20, Campo("especie_volumes")},
        {68, 51, Campo("marca")},
        {68, 120, [](const NotaAtual& n) { return FormatFloat("###.00", n.Valor("peso_bruto")); }},
        {68, 146, [](const NotaAtual& n) { return FormatFloat("###.00", n.Valor("peso_liquido")); }},
        {70, 23, [](const NotaAtual& n) { return "Pedido No. - " + n.Texto("Numero_Pedido"); }},
    };
    f.linhaProdutor = 71;
    f.colunaProdutor = 2;
    f.linhaSuframa = 73;
    f.colunaSuframa = 2;
    // Shares row 71 with the producer text: that one starts at column 2, the summary at 81.
    f.linhaResumo = 71;
    f.colunasResumo = {81, 90, 103, 128, 145};
    f.larguraObsResumo = 22;
    // Title on 72 and headings on 73 leave rows 74 to 77 free above the driver's row 78.
    f.linhaTituloPauta = 72;
    f.linhaCabecalhoPauta = 73;
    f.ultimaLinhaPauta = 77;
    f.colunaCodigoPauta = 2;
    f.colunaPrecoPauta = 11;
    f.passoPauta = 24;
    f.linhaCodigos = 76;
    f.colunasCodigos = {84, 100, 116, 132};
    f.linhaMotorista = 78;
    f.colunaMotorista = 2;
    f.tamanhoMotorista = 80;
    // Row 86 is the last of the page. The cut to 60 characters counts the nine of the label, so 51
    // remain for the name; from column 36 the text ends at 95 at the latest, clear of the total at
    // 104.
    f.canhoto = {
        {86, 36, [](const NotaAtual& n) { return Copy("Cliente: " + n.Texto("NOME_CLIENTE"), 1, 60); }},
        {86, 104, [](const NotaAtual& n) { return "Valor Total: " + FormatFloat(nota_saida::kValor, n.Valor("valor_total")); }},
    };
    return f;
  }();
  return forma;
}

}  // namespace

void impressao_nota_saida_dornivex(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada) throw Exception("impressao_nota_saida_dornivex: a tela de notas faturadas não foi informada.");
  // The current note alone decides the hand-over; the companies of the other listed notes are not
  // looked at here.
  nota_saida::EntregaAPlanta(F_Nota_Faturada, nota_saida::EmpresaNotaAtual(*F_Nota_Faturada, "/*PRG#6197*/"));
  nota_saida::ImprimeGrupo(*F_Nota_Faturada, Grupo());
}
