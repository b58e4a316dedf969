/*
 * Lays out an outbound invoice on a pre-printed form: tables of cells hold what sits at a fixed
 * line and column, and functions write the parts whose length varies. Both go into one Layout,
 * which the shared ImprimeNotas runs for the notes of the screen. The body writes titles, items,
 * observations and the freight line in that order, and the parts meet only in NotaAtual: linha is
 * the print position, linhasCorpo the count of body lines. The header sets suframa and the items
 * read it, so the header has to run before the body.
 */
#include "printing/outbound_invoice/ImpressaoNotaSaidaPelvoran.h"

#include <functional>
#include <vector>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/Celulas.h"

namespace {

using nota_saida::Campo;
using nota_saida::Celula;
using nota_saida::Direita;
using nota_saida::Fixo;
using nota_saida::ImprimeCelulas;
using nota_saida::kValor;
using nota_saida::NotaAtual;
using nota_saida::Valor;

const std::vector<Celula> kCabecalho = {
    {4, 96, Fixo("XX")},
    {4, 128, [](const NotaAtual& n) { return FormatFloat("000000", n.numero); }, print::Estilo::Expandido},
    {9, 1, [](const NotaAtual& n) { return Copy(n.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40); },
     print::Estilo::Cpi17},
    {9, 52, nota_saida::NaturezaOperacao},
    {12, 1, Campo("NOME_CLIENTE")},
    {12, 96, nota_saida::DocumentoCliente},
    {12, 138, Campo("DATA_EMISSAO")},
    {14, 1, Campo("ENDERECO_CLIENTE")},
    {14, 83, Campo("BAIRRO_CLIENTE")},
    {14, 111, Campo("CEP_CLIENTE")},
    {14, 138, Campo("DATA_SAIDA")},
    {16, 1, Campo("CIDADE_CLIENTE")},
    {16, 68, Campo("FONE_CLIENTE")},
    {16, 90, Campo("UF_CLIENTE")},
    {16, 96, nota_saida::InscricaoCliente},
};

// Works out suframa before any cell is printed, because Corpo later uses it to leave the ICMS rate
// off the product lines.
void Cabecalho(NotaAtual& n) {
  n.suframa = nota_saida::SuframaValida(n);
  ImprimeCelulas(n, kCabecalho);
}

// Closing the query before the parameter changes makes Open run it again for this note instead of
// keeping the rows of the one before.
void Titulos(NotaAtual& n) {
  TQuery& fatura = *n.tela.Q_Fatura;
  fatura.Close();
  fatura.ParamByName("Sequencial_Nota_Saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  fatura.Open();
  nota_saida::Campos f(fatura);
  n.linha = 18;
  n.colunaTitulo = 1;
  for (fatura.First(); !fatura.Eof(); fatura.Next()) {
    const std::string texto = nota_saida::NumeroTituloNota(f["numero_titulo"].AsString(), n.numero) + "  " +
                              f["data_vencimento"].AsString() + "  " + FormatFloat(kValor, f["valor"].AsFloat());
    // Wraps before a title would pass the form's right side. A text of 25 characters starts at
    // columns 1, 36, 71 and 106; the next would start at 141, and 25 + 141 is over 146, so it goes
    // to column 1 of the line below.
    if (Length(texto) + n.colunaTitulo > 146) {
      ++n.linha;
      n.colunaTitulo = 1;
    }
    n.rd.Imp(n.linha, n.colunaTitulo, texto);
    n.colunaTitulo += Length(texto) + 10;
  }
  fatura.Close();
}

using nota_saida::Campos;

// A column of the item table with the function that builds its text; the function runs again for
// each product row, on the query's current record.
struct Coluna {
  int coluna;
  std::function<std::string(Campos&)> texto;
};

// Cuts keep a long value out of the next column: classification 02013000 prints as 02013. The ICMS
// rate is not here because it depends on the note as well as on the item.
const std::vector<Coluna> kProduto = {
    {1, [](Campos& i) { return Direita(FormatFloat("#####", i["CODIGO_PRODUTO"].AsFloat()), 5); }},
    {9, [](Campos& i) { return Copy(i["DESCRICAO"].AsString(), 1, 40); }},
    {76, [](Campos& i) { return Copy(i["CODIGO_CLASSIFICACAO"].AsString(), 1, 5); }},
    {84, [](Campos& i) { return i["CODIGO_SITUACAO_TRIBUTARIA"].AsString(); }},
    {93, [](Campos& i) { return Copy(i["CODIGO_UNIDADE_MEDIDA"].AsString(), 1, 3); }},
    {97, [](Campos& i) { return Direita(FormatFloat("#####.00", i["PESO_LIQUIDO"].AsFloat()), 7); }},
    {108, [](Campos& i) { return Direita(FormatFloat(kValor, i["VALOR_UNITARIO"].AsFloat()), 10); }},
    {127, [](Campos& i) { return Direita(FormatFloat(kValor, i["TOTAL_ITEM"].AsFloat()), 10); }},
};
const int kColunaAliquota = 145;
const int kColunaValorTexto = 135;

void Corpo(NotaAtual& n) {
  TQuery& itens = nota_saida::AbreItens(n);
  Campos item(itens);
  n.linha = 21;
  n.linhasCorpo = 0;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    ++n.linha;
    ++n.linhasCorpo;
    n.tipoFrete = item["tipo_frete"].AsString();
    if (!item["codigo_produto"].IsNull()) {
      for (const Coluna& c : kProduto) n.rd.Imp(n.linha, c.coluna, c.texto(item));
      if (!n.suframa) n.rd.Imp(n.linha, kColunaAliquota, FormatFloat("#0.0", item["ALIQUOTA_ICMS"].AsFloat()));
    } else if (item["observacao_corpo"].IsNull()) {
      n.rd.Imp(n.linha, 9, Copy(item["DESCRICAO"].AsString(), 1, 40));
      const double total = item["TOTAL_ITEM"].AsFloat();
      if (total > 0) n.rd.Imp(n.linha, kColunaValorTexto, Direita(FormatFloat(kValor, total), 10));
    } else {
      const std::vector<std::string> linhas = nota_saida::LinhasObservacao(item["observacao_corpo"].AsString());
      // The row has already taken its first line, so the loop advances only between lines: three
      // lines starting at 22 end at 24 and count as three. The discount below therefore lands
      // beside the last line of the observation.
      for (size_t i = 0; i < linhas.size(); ++i) {
        n.rd.Imp(n.linha, 11, linhas[i]);
        if (i + 1 < linhas.size()) {
          ++n.linha;
          ++n.linhasCorpo;
        }
      }
      const double desconto = item["DESCONTO_SUFRAMA"].AsFloat();
      if (desconto != 0) n.rd.Imp(n.linha, kColunaValorTexto, Direita(FormatFloat(kValor, desconto), 10));
    }
  }
}

void Observacoes(NotaAtual& n) {
  ++n.linha;
  TQuery& obs = nota_saida::AbreObservacoes(n);
  Campos o(obs);
  for (obs.First(); !obs.Eof(); obs.Next()) {
    const std::string texto = JuntaLinhas(o["OBSERVACAO"].AsString());
    // Splits the joined text into pieces of 143 characters, up to 429 in all. A text of 200 gives
    // 143 and 57; the third piece is empty and skipped, so it takes no line.
    for (int inicio : {1, 144, 287}) {
      const std::string parte = Copy(texto, inicio, 143);
      if (parte.empty()) continue;
      n.rd.Imp(n.linha, 11, parte);
      ++n.linha;
      ++n.linhasCorpo;
    }
  }
}

// Observacoes leaves linha on the next free line, so a short body gets a blank line before the
// freight text. With twelve lines counted there is no gap, and the freight text becomes the
// thirteenth, which is the layout's limit.
void LinhaFrete(NotaAtual& n) {
  if (n.linhasCorpo < 12) ++n.linha;
  const double frete = n.Valor("FRETE");
  if (frete > 0) {
    ++n.linhasCorpo;
    n.rd.Imp(n.linha, 11,
             "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                 FormatFloat("#,###,##0.00", frete));
  }
}

const std::vector<Celula> kRodape = {
    {41, 19, Valor("BASE_ICMS")},
    {41, 50, Valor("IMPOSTO_ICMS")},
    {41, 85, Fixo("0,00")},
    {41, 115, Fixo("0,00")},
    {41, 140, Valor("total_produtos")},
    {43, 19, nota_saida::FreteTotais},
    {43, 50, Fixo("0,00")},
    {43, 85, Valor("despesas_acessorias")},
    {43, 115, Valor("VALOR_TOTAL_IPI")},
    {43, 140, Valor("valor_total")},
    {46, 2, Campo("razao_social_transportadora")},
    {46, 73, Campo("tipo_frete")},
    {46, 79, Campo("PLACA_VEICULO"), print::Estilo::Cpi12},
    {46, 105, Campo("cgc_transportadora")},
    {48, 2, Campo("endereco_transportadora")},
    {48, 70, Campo("cidade_transportadora")},
    {48, 97, Campo("uf_transportadora")},
    {48, 105, Campo("inscricao_estadual_transp")},
    {50, 11, [](const NotaAtual& n) { return n.Valor("quantidade_volumes") != 0 ? n.Texto("quantidade_volumes") : ""; }},
    {50, 20, Campo("especie_volumes")},
    {50, 51, Campo("marca")},
    {50, 105, [](const NotaAtual& n) { return FormatFloat("###.00", n.Valor("peso_bruto")); }},
    {50, 138, [](const NotaAtual& n) { return FormatFloat("###.00", n.Valor("peso_liquido")); }},
    {51, 23, [](const NotaAtual& n) { return "Pedido No. - " + n.Texto("Numero_Pedido"); }},
};

// Built on the first call and kept for the life of the program, so the reference returned stays
// valid.
const nota_saida::Layout& Pelvoran() {
  static const nota_saida::Layout layout = [] {
    nota_saida::Layout l;
    l.geometria = {66, 160, Seis, S20cpp, true};
    l.limiteLinhas = 13;
    l.cabecalho = Cabecalho;
    l.corpo = [](NotaAtual& n) {
      Titulos(n);
      Corpo(n);
      Observacoes(n);
      LinhaFrete(n);
    };
    l.rodape = [](NotaAtual& n) { ImprimeCelulas(n, kRodape); };
    return l;
  }();
  return layout;
}

}  // namespace

void ImpressaoNotaSaidaPelvoran(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada) throw Exception("ImpressaoNotaSaidaPelvoran: a tela de notas faturadas não foi informada.");
  nota_saida::ImprimeNotas(*F_Nota_Faturada, Pelvoran());
}
