/*
 * Lays out and fills a credit analysis report for one customer. Monta builds the bands over the
 * dialog's queries and hangs callbacks on them, and those callbacks do the work while pages print.
 * Title and cheque rows are folded into running totals that the footers show, while secao_ tells
 * the column header which captions a new page needs. The callbacks share these fields, so the
 * order of the bands matters, as does the clearing in BeforePrint at the start of a run.
 */
#include "customer/U_Rel_Analise_Credito_Vesquil.h"

#include <algorithm>
#include <cmath>

#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Editors.h"

// Null until a report object is assigned to it; the constructor does not do so.
TF_Rel_Analise_Credito_Vesquil* F_Rel_Analise_Credito_Vesquil = nullptr;

namespace {
// Drops the sign, because the wording around the number already says whether the days are early or
// late.
std::string Dias(double n) { return FormatFloat("0", std::fabs(n)); }
}  // namespace

// The sign of the delay and the situation together choose the wording: -3 with \"A\" gives \"a
// vencer em - 3 dias\", and 3 with \"L\" gives \"c/atraso de 3 dias\". A delay of zero, a missing
// one or another situation gives an empty text.
std::string TextoDiasTitulo(double atraso, bool semAtraso, const std::string& situacao) {
  if (semAtraso) return "";
  if (atraso < 0 && situacao == "A") return "a vencer em - " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "A") return "atrasado - " + Dias(atraso) + " dias";
  if (atraso < 0 && situacao == "L") return "c/antec.de " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "L") return "c/atraso de " + Dias(atraso) + " dias";
  return "";
}

// Differs from the titles in the wording for paid cheques and in the extra situation \"D\", which
// gives a text only for a positive delay. So 5 with \"D\" reads \"devolvido a - 5 dias\", and -5
// with \"D\" stays empty.
std::string TextoDiasCheque(double atraso, bool semAtraso, const std::string& situacao) {
  if (semAtraso) return "";
  if (atraso < 0 && situacao == "A") return "a vencer em - " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "A") return "atrasado - " + Dias(atraso) + " dias";
  if (atraso < 0 && situacao == "L") return "pago c/antec.de " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "L") return "pago c/atraso de " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "D") return "devolvido a - " + Dias(atraso) + " dias";
  return "";
}

// Prints a dash when the summed delay is below one day, so a period paid early on balance shows no
// average, and also when no row was counted, which keeps the division from a zero divisor. The
// cast keeps the fraction: 7 days over 2 rows average 3.5, not 3.
std::string AtrasoMedio(int prazo, int contador) {
  if (prazo < 1 || contador == 0) return " - ";
  return FormatFloat(",0.00", std::fabs(static_cast<double>(prazo) / contador));
}

namespace {

TQRBand* Banda(TComponent* dono, TQRBandType tipo, double altura) {
  auto* b = new TQRBand(dono, tipo);
  b->Height = altura;
  return b;
}

TQRLabel* Rotulo(TComponent* dono, TQRBand* banda, const std::string& texto, double left, double top, double width = 0) {
  auto* l = new TQRLabel(dono, banda);
  l->Caption = texto;
  // Without a width the label gets 8 units per byte of text, so the 9 bytes of \"Cliente: \" give
  // 72. A label created empty and filled while printing must pass its own width, or it would be 0
  // wide.
  l->Left = left, l->Top = top, l->Width = width ? width : 8.0 * static_cast<double>(texto.size()), l->Height = 14;
  l->Font.size = 8;
  return l;
}

TQRDBText* Dado(TComponent* dono, TQRBand* banda, TDataSet* ds, const std::string& campo, double left, double top,
                double width, TAlignment alinhamento = taLeftJustify) {
  auto* d = new TQRDBText(dono, banda);
  d->DataSet = ds;
  d->DataField = campo;
  d->Left = left, d->Top = top, d->Width = width, d->Height = 14;
  d->Font.size = 8;
  d->Alignment = alinhamento;
  return d;
}

// The columns of a section: captions and values share them, values in a
// smaller font so that a row fits the page's width.
struct Coluna {
  double left, width;
  TAlignment alinhamento = taLeftJustify;
};
constexpr double kFonteColunas = 7;
// Títulos: número, agente, emissão, espécie, valor original, liquidado,
// vencimento, liquidação, aberto, situação, dias, juros, desconto.
const Coluna kColunasTitulos[] = {{1, 42},   {44, 74},  {120, 48}, {170, 62}, {234, 50, taRightJustify},
                                  {286, 46, taRightJustify}, {336, 48}, {386, 48}, {436, 46, taRightJustify},
                                  {486, 16}, {504, 100}, {606, 52, taRightJustify}, {660, 56, taRightJustify}};
// Cheques: banco, número, agente, emissão, valor original, vencimento
// original, pagamento, saldo, desconto, dias, juros, situação.
const Coluna kColunasCheques[] = {{1, 34},   {37, 50},  {89, 40},  {131, 50}, {183, 52, taRightJustify},
                                  {244, 48}, {296, 48}, {346, 52, taRightJustify}, {400, 50, taRightJustify},
                                  {454, 150}, {606, 52, taRightJustify}, {662, 40}};

// The captions of a section, one per column in order; a caption "A\nB"
// stands in two lines.
template <size_t N>
std::vector<TQRLabel*> Legendas(TComponent* dono, TQRBand* banda, const Coluna (&colunas)[N],
                                std::initializer_list<const char*> textos, double top) {
  std::vector<TQRLabel*> out;
  size_t i = 0;
  for (const char* t : textos) {
    // A caption past the last column reuses that column instead of reading beyond the array.
    const Coluna& c = colunas[std::min(i++, N - 1)];
    const std::string texto = t;
    const size_t quebra = texto.find('\n');
    // A caption with a line break becomes two labels, the second 9 units lower, so the returned
    // list can be longer than the list of captions. Code that switches captions on and off must go
    // through the whole list.
    for (int linha = 0; linha < (quebra == std::string::npos ? 1 : 2); ++linha) {
      TQRLabel* l = Rotulo(dono, banda, quebra == std::string::npos ? texto
                                        : linha == 0                 ? texto.substr(0, quebra)
                                                                     : texto.substr(quebra + 1),
                           c.left, top + 9 * linha, c.width);
      l->Font.size = kFonteColunas;
      l->Alignment = c.alinhamento;
      out.push_back(l);
    }
  }
  return out;
}

template <size_t N>
TQRDBText* Celula(TComponent* dono, TQRBand* banda, TDataSet* ds, const std::string& campo, const Coluna (&colunas)[N],
                  size_t coluna) {
  // The index is not checked against N, so the caller's running counter must stay within the
  // column table.
  const Coluna& c = colunas[coluna];
  TQRDBText* d = Dado(dono, banda, ds, campo, c.left, 1, c.width, c.alinhamento);
  d->Font.size = kFonteColunas;
  return d;
}

std::string Valor(double v) { return FormatFloat(",0.00", v); }

}  // namespace

TF_Rel_Analise_Credito_Vesquil::TF_Rel_Analise_Credito_Vesquil(TComponent* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Rel_Analise_Credito_Vesquil");
  ReportTitle = "Informações para Análise de Crédito";
  QRLabel1->Caption = ReportTitle;
  // The report still comes out when its data set has no rows.
  PrintIfEmpty = true;
}

void TF_Rel_Analise_Credito_Vesquil::MostraLegendas(Secao secao) {
  // Both sets of captions lie on the same strip of the column header, so at most one may be
  // enabled; Secao::Nenhuma hides both.
  for (TQRLabel* l : legendasTitulos_) l->Enabled = secao == Secao::Titulos;
  for (TQRLabel* l : legendasCheques_) l->Enabled = secao == Secao::Cheques;
}

// Meant to run once per report object: it creates new bands and appends to identificacaoTitulo_
// without emptying it. Some callbacks hold the dialog by reference and others keep pointers to its
// queries, so the dialog must outlive the printing.
void TF_Rel_Analise_Credito_Vesquil::Monta(TF_Relatorio_Analise_Credito_Vesquil& dialogo) {
  TQuery* cliente = dialogo.Q_Cliente;
  TQuery* titulo = dialogo.Q_Titulo;
  TQuery* cheque = dialogo.Q_Cheque;
  // One customer: its row drives the page, which prints once.
  DataSet = cliente;
  const std::string periodo = " Período da Consulta: - " + dialogo.DateEdit1->Text() + " a " + dialogo.DateEdit2->Text();
  const int escolha = dialogo.RG_Titulos->ItemIndex();
  // Any index other than 0 or 1, including -1 for no choice, reads as all titles.
  const std::string titulos = escolha == 0 ? "Títulos: - Abertos" : escolha == 1 ? "Títulos: - Pagos" : "Títulos: - Todos";

  // Column header: the period, and the captions of the section a page continues.
  QRBand1 = Banda(this, rbColumnHeader, 34);
  QRL_Periodo = Rotulo(this, QRBand1, "", 1, 1, 500);
  legendasTitulos_ = Legendas(this, QRBand1, kColunasTitulos,
                              {"Título", "Agente", "Emissão", "Espécie", "Valor", "Liquidado", "Vencto", "Pagto", "Abt.",
                               "Sit.", "Atraso/Adiant.", "Juros", "Desc."},
                              18);
  legendasCheques_ = Legendas(this, QRBand1, kColunasCheques,
                              {"Banco", "N.Cheque", "Agente", "Emissão", "Valor", "Vencimento", "Pagamento", "Saldo",
                               "Situação", "Atraso/Adiant.", "Juros", "Desc.", ""},
                              18);
  MostraLegendas(Secao::Nenhuma);
  // Runs each time the column header prints and looks at secao_ as it stands then. The first page
  // therefore has no captions, while a page begun in the middle of the titles or cheques repeats
  // those of its section. The period was copied when the report was built, so later changes to the
  // date fields do not alter it.
  QRBand1->BeforePrint = [this, periodo](TQRBand&, bool&) {
    QRL_Periodo->Caption = periodo;
    MostraLegendas(secao_);
  };
  AdicionaBanda(QRBand1);

  // Customer header.
  QRGroup1 = new TQRGroup(this);
  QRGroup1->Expression = "CODIGO_CLIENTE";
  QRGroup1->Height = 110;
  Rotulo(this, QRGroup1, "Cliente: ", 1, 1);
  Dado(this, QRGroup1, cliente, "NOME_CLIENTE", 70, 1, 300);
  Rotulo(this, QRGroup1, "CNPJ: ", 400, 1);
  QRDBText2 = Dado(this, QRGroup1, cliente, "CGC", 450, 1, 150);
  // Changes only the text about to print. Swallowing the exception keeps one odd number from
  // stopping the report.
  QRDBText2->OnPrint = [](TQRPrintable&, std::string& valor) {
    try {
      AjustaCNPJ(valor);
    } catch (const std::exception&) {
      // A number without digits prints as stored.
    }
  };
  Rotulo(this, QRGroup1, "Praça: ", 1, 16);
  Dado(this, QRGroup1, cliente, "CIDADE", 70, 16, 200);
  Rotulo(this, QRGroup1, "Fantasia: ", 400, 16);
  Dado(this, QRGroup1, cliente, "NOME_FANTAZIA", 470, 16, 240);
  Rotulo(this, QRGroup1, "Endereço: ", 1, 31);
  Dado(this, QRGroup1, cliente, "ENDERECO", 70, 31, 250);
  Rotulo(this, QRGroup1, "Nº:", 330, 31);
  Dado(this, QRGroup1, cliente, "NUMERO", 355, 31, 40);
  Rotulo(this, QRGroup1, "Bairro: ", 400, 31);
  Dado(this, QRGroup1, cliente, "BAIRRO", 460, 31, 250);
  Rotulo(this, QRGroup1, "Região: ", 1, 46);
  QRL_Regiao = Rotulo(this, QRGroup1, "", 70, 46, 300);
  Rotulo(this, QRGroup1, "Situação:", 400, 46);
  QRL_Situacao = Rotulo(this, QRGroup1, "", 470, 46, 240);
  Rotulo(this, QRGroup1, "Fone: ", 1, 61);
  Dado(this, QRGroup1, cliente, "FONE", 70, 61, 120);
  Rotulo(this, QRGroup1, "Fax: ", 200, 61);
  Dado(this, QRGroup1, cliente, "FAX", 240, 61, 120);
  Rotulo(this, QRGroup1, "Limite Crédito:", 1, 76);
  Dado(this, QRGroup1, cliente, "LIMITE_CREDITO", 100, 76, 100, taRightJustify);
  Rotulo(this, QRGroup1, "Limite Pedido:", 220, 76);
  Dado(this, QRGroup1, cliente, "LIMITE_PEDIDO", 320, 76, 100, taRightJustify);
  Rotulo(this, QRGroup1, "Prazo:", 440, 76);
  Dado(this, QRGroup1, cliente, "DESCRICAO_SITUACAO", 490, 76, 220);
  QRL_Titulos = Rotulo(this, QRGroup1, "", 1, 93, 300);
  // The region is read at print time, and an empty representative query leaves it blank instead of
  // reading fields from a missing row.
  QRGroup1->BeforePrint = [this, titulos, &dialogo](TQRBand&, bool&) {
    QRL_Titulos->Caption = titulos;
    TQuery* r = dialogo.Q_Representante;
    QRL_Regiao->Caption = r->IsEmpty() ? "" : r->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsString() + " - " +
                                                  r->FieldByName("NOME_REGIAO").AsString();
  };
  // Loads the occurrences once the customer header is out, ahead of the summary band that shows
  // them. The query is closed first so that reopening runs it with the dates now in the dialog,
  // and the old lines are cleared so that a second run does not repeat them.
  QRGroup1->AfterPrint = [this, &dialogo](TQRBand&, bool) {
    TQuery* o = dialogo.Q_Ocorrencia;
    o->Close();
    o->ParamByName("DATA_INICIAL").SetAsDateTime(dialogo.DateEdit1->Date());
    o->ParamByName("DATA_FINAL").SetAsDateTime(dialogo.DateEdit2->Date());
    o->Open();
    QRRichText1->Lines.Clear();
    for (o->First(); !o->Eof(); o->Next()) {
      QRRichText1->Lines.Add(o->FieldByName("DATA").AsString() + " - " + o->FieldByName("HISTORICO").AsString());
      QRRichText1->Lines.Add("");
    }
  };
  QRB_GroupFooter = Banda(this, rbGroupFooter, 20);
  QRGroup1->FooterBand = QRB_GroupFooter;
  Rotulo(this, QRB_GroupFooter, "Atraso médio de pagamento no período: ", 1, 3, 260);
  QRL_AtrasoMedio = Rotulo(this, QRB_GroupFooter, "", 265, 3, 100);
  QRB_GroupFooter->BeforePrint = [this](TQRBand&, bool&) { QRL_AtrasoMedio->Caption = AtrasoMedio(prazo, contador); };
  // The counters are reset only after the footer has printed; doing it earlier would leave its
  // average without data.
  QRB_GroupFooter->AfterPrint = [this](TQRBand&, bool) {
    contador = 0;
    prazo = 0;
  };
  AdicionaBanda(QRGroup1);

  // Titles.
  QRBand5 = Banda(this, rbGroupHeader, 50);
  Rotulo(this, QRBand5, "HISTÓRICO DA MOVIMENTAÇÃO", 1, 1, 300);
  Rotulo(this, QRBand5, titulos, 400, 1, 300);
  Rotulo(this, QRBand5, "Títulos a Receber", 1, 16, 300);
  Legendas(this, QRBand5, kColunasTitulos,
           {"Título", "Agente", "Emissão", "Espécie", "Valor Original", "Liquidado", "Vencto", "Liquidação", "Aberto",
            "Sit.", "Atraso/Adiant.", "Juros", "Desc."},
           33);
  // Set after the header band, which carries its own full captions. From here on, a page break
  // among the title rows finds Titulos in secao_ and repeats the short captions.
  QRBand5->AfterPrint = [this](TQRBand&, bool) { secao_ = Secao::Titulos; };
  QRSubDetail1 = new TQRSubDetail(this);
  QRSubDetail1->DataSet = titulo;
  QRSubDetail1->Height = 16;
  QRSubDetail1->HeaderBand = QRBand5;
  // The identifying columns print on a title's first row only.
  size_t coluna = 0;
  // The order of this list is the order of the columns. The two fields marked false, VALOR and
  // DATA_BAIXA, can differ between rows of one title and so print on each row; the others are
  // gathered to be switched off on repeats.
  for (auto [campo, identifica] :
       {std::pair{"NUMERO_TITULO", true}, {"REPRESENTANTE", true}, {"DATA_EMISSAO", true}, {"ESPECIE", true},
        {"VALOR_TITULO", true}, {"VALOR", false}, {"DATA_VENCIMENTO", true}, {"DATA_BAIXA", false}, {"SALDO", true},
        {"SITUACAO", true}}) {
    TQRDBText* d = Celula(this, QRSubDetail1, titulo, campo, kColunasTitulos, coluna++);
    if (identifica) identificacaoTitulo_.push_back(d);
  }
  // The counter now stands at 10, the column for the days text, which is a label because its
  // wording is composed for each row.
  diasTitulo_ = Rotulo(this, QRSubDetail1, "", kColunasTitulos[coluna].left, 1, kColunasTitulos[coluna].width);
  diasTitulo_->Font.size = kFonteColunas;
  ++coluna;
  Celula(this, QRSubDetail1, titulo, "ACRESCIMO", kColunasTitulos, coluna++);
  Celula(this, QRSubDetail1, titulo, "DESCONTO", kColunasTitulos, coluna++);
  QRSubDetail1->BeforePrint = [this, titulo](TQRBand&, bool&) {
    TField& atraso = titulo->FieldByName("ATRASO");
    const std::string situacao = titulo->FieldByName("SITUACAO").AsString();
    diasTitulo_->Caption = TextoDiasTitulo(atraso.AsFloat(), atraso.IsNull(), situacao);
    // Counts rows, not titles, so a title with two payments weighs twice in the average. Early
    // payments reduce the sum and a null delay adds nothing but still counts: rows of 10, -4 and
    // null give 6 over 3, an average of 2.
    ++contador;
    prazo += atraso.IsNull() ? 0 : atraso.AsInteger();
    const std::string chave = titulo->FieldByName("CHAVE").AsString();
    // Compares with the row just before, so the rows of one title must come together in the query;
    // if they were scattered, its balance would be added again.
    const bool primeira = chave != Chave_Anterior;
    for (TQRPrintable* p : identificacaoTitulo_) p->Enabled = primeira;
    // The balance repeats on each row of a title and is added on the first one only: a balance of
    // 100 spread over two payment rows adds 100, not 200.
    if (primeira) {
      const double saldo = titulo->FieldByName("SALDO").AsFloat();
      const bool vencido = titulo->FieldByName("DATA_VENCIMENTO").AsDateTime().Val < Date().Val;
      // A title due today is not yet overdue, as the comparison is strict. Each balance goes to
      // exactly one of the two sums and also to the open total, so the two always add up to it.
      if (vencido) Total_Titulos_Vencidos += saldo;
      else Titulos_A_Vencer += saldo;
      Total_Aberto_Titulos += saldo;
    }
    Chave_Anterior = chave;
    // Refreshed on every row, so the footer finds the final figures when the last row has printed.
    QRL_TitulosVencidos->Caption = Valor(Total_Titulos_Vencidos);
    QRL_TitulosAVencer->Caption = Valor(Titulos_A_Vencer);
    QRL_TotalAbertoTitulos->Caption = Valor(Total_Aberto_Titulos);
  };
  QRBand_TitulosRodape = Banda(this, rbGroupFooter, 34);
  Rotulo(this, QRBand_TitulosRodape, "Totais", 1, 1);
  Rotulo(this, QRBand_TitulosRodape, "Títulos Vencidos:", 100, 1, 110);
  // Starts at a formatted zero because only the title rows update it; with no titles the footer
  // still shows a figure.
  QRL_TitulosVencidos = Rotulo(this, QRBand_TitulosRodape, Valor(0), 210, 1, 80);
  Rotulo(this, QRBand_TitulosRodape, "Títulos a Vencer:", 300, 1, 110);
  QRL_TitulosAVencer = Rotulo(this, QRBand_TitulosRodape, Valor(0), 410, 1, 80);
  Rotulo(this, QRBand_TitulosRodape, "Total Aberto Títulos:", 500, 1, 130);
  QRL_TotalAbertoTitulos = Rotulo(this, QRBand_TitulosRodape, Valor(0), 630, 1, 80);
  Rotulo(this, QRBand_TitulosRodape, "Situação: A - Aberto     L - Liquidado", 1, 17, 300);
  QRSubDetail1->FooterBand = QRBand_TitulosRodape;
  AdicionaBanda(QRSubDetail1);

  // Cheques. Before their header: no captions, so a page it begins shows none.
  QRBand6 = Banda(this, rbGroupHeader, 40);
  Rotulo(this, QRBand6, "Cheques Pré-Datados", 1, 1, 300);
  Legendas(this, QRBand6, kColunasCheques,
           {"Banco", "N.Cheque", "Agente", "Emissão", "Valor\nOriginal", "Vencimento\nOriginal", "Pagamento", "Saldo",
            "Desc.", "Atraso/Adiant.", "Juros", "Sit."},
           17);
  QRBand6->BeforePrint = [this](TQRBand&, bool&) {
    secao_ = Secao::Nenhuma;
    MostraLegendas(secao_);
  };
  QRBand6->AfterPrint = [this](TQRBand&, bool) { secao_ = Secao::Cheques; };
  QRSubDetail2 = new TQRSubDetail(this);
  QRSubDetail2->DataSet = cheque;
  QRSubDetail2->Height = 16;
  QRSubDetail2->HeaderBand = QRBand6;
  coluna = 0;
  // These nine fields take columns 0 to 8, the days text takes 9, and the two cells after it fill
  // 10 and 11, the last of the table.
  for (const char* campo : {"CODIGO_BANCO", "NUMERO_CHEQUE", "CODIGO_REPRESENTANTE", "VENCIMENTO_ORIGINAL", "VALOR",
                            "VENCIMENTO", "DATA_LIQUIDACAO", "VALOR_LIQUIDO", "DESCONTO"})
    Celula(this, QRSubDetail2, cheque, campo, kColunasCheques, coluna++);
  diasCheque_ = Rotulo(this, QRSubDetail2, "", kColunasCheques[coluna].left, 1, kColunasCheques[coluna].width);
  diasCheque_->Font.size = kFonteColunas;
  ++coluna;
  Celula(this, QRSubDetail2, cheque, "ACRESCIMO", kColunasCheques, coluna++);
  Celula(this, QRSubDetail2, cheque, "SITUACAO", kColunasCheques, coluna++);
  // Open values split by due date against the server's day, each cheque once.
  const TDateTime hoje = DateOf(DataServidor());
  // The day is fixed when the report is built, so all cheques of a run are measured against the
  // same date, even past midnight.
  QRSubDetail2->BeforePrint = [this, cheque, hoje](TQRBand&, bool&) {
    TField& atraso = cheque->FieldByName("ATRASO");
    diasCheque_->Caption = TextoDiasCheque(atraso.AsFloat(), atraso.IsNull(), cheque->FieldByName("SITUACAO").AsString());
    // Company, bank, number and due date identify a cheque. The separator keeps neighbouring
    // values apart: without it, bank 1 with number 23 would look the same as bank 12 with number
    // 3.
    const std::string chave = cheque->FieldByName("CODIGO_EMPRESA").AsString() + "|" +
                              cheque->FieldByName("CODIGO_BANCO").AsString() + "|" +
                              cheque->FieldByName("NUMERO_CHEQUE").AsString() + "|" +
                              cheque->FieldByName("VENCIMENTO").AsString();
    // The days text above is set for every row, but a repeated cheque stops here so that its open
    // value is summed once. Only the previous key is remembered, so repeats must be adjacent.
    if (chave == chequeAnterior_) return;
    chequeAnterior_ = chave;
    const double aberto = cheque->FieldByName("VALOR_ABERTO").AsFloat();
    // As with the titles, a cheque due today counts as still to come due.
    if (cheque->FieldByName("VENCIMENTO").AsDateTime().Val < hoje.Val) chequesVencidos_ += aberto;
    else chequesAVencer_ += aberto;
  };
  QRBand7 = Banda(this, rbGroupFooter, 52);
  Rotulo(this, QRBand7, "Totais", 1, 1);
  Rotulo(this, QRBand7, "Cheques Vencidos:", 100, 1, 110);
  QRL_ChequesVencidos = Rotulo(this, QRBand7, "", 210, 1, 80);
  Rotulo(this, QRBand7, "Cheques a Vencer:", 300, 1, 110);
  QRL_ChequesAVencer = Rotulo(this, QRBand7, "", 410, 1, 80);
  Rotulo(this, QRBand7, "Total Aberto Cheques:", 500, 1, 130);
  QRL_TotalAbertoCheques = Rotulo(this, QRBand7, "", 630, 1, 80);
  Rotulo(this, QRBand7, "Situação: A - Aberto     L - Liquidado     D - Devolução", 1, 17, 350);
  Rotulo(this, QRBand7, "Total Vencidos:", 100, 34, 110);
  QRL_TotalVencidos = Rotulo(this, QRBand7, "", 210, 34, 80);
  Rotulo(this, QRBand7, "Total a Vencer:", 300, 34, 110);
  QRL_TotalAVencer = Rotulo(this, QRBand7, "", 410, 34, 80);
  Rotulo(this, QRBand7, "Total Aberto:", 500, 34, 130);
  QRL_TotalAberto = Rotulo(this, QRBand7, "", 630, 34, 80);
  // Runs after the cheque rows, when chequesVencidos_ and chequesAVencer_ are complete. The
  // figures are worked out here and not row by row, since they also need totals carried by the
  // queries.
  QRBand7->BeforePrint = [this, titulo, cheque](TQRBand&, bool&) {
    // Reads a total from the first row of a query, then returns to the bookmarked row so that the
    // report's own position in the data is not disturbed. A closed or empty query counts as 0,
    // which lets a customer with only titles or only cheques still get combined totals.
    auto primeiro = [](TQuery* q, const char* campo) {
      if (!q->Active() || q->IsEmpty()) return 0.0;
      const TBookmark marca = q->GetBookmark();
      q->First();
      const double v = q->FieldByName(campo).AsFloat();
      q->GotoBookmark(marca);
      return v;
    };
    const double abertoCheques = primeiro(cheque, "TOTAL_ABERTO");
    QRL_ChequesVencidos->Caption = Valor(chequesVencidos_);
    QRL_ChequesAVencer->Caption = Valor(chequesAVencer_);
    QRL_TotalAbertoCheques->Caption = Valor(abertoCheques);
    // Combines both sections: overdue titles of 100 and overdue cheques of 50 give 150. The title
    // part comes from the query's own total columns, not from the sums kept by the title rows.
    total_vencido = primeiro(titulo, "TOTAL_VALOR_ATRASO") + chequesVencidos_;
    total_vencer = primeiro(titulo, "TOTAL_VALOR_VENCER") + chequesAVencer_;
    saldo_total = primeiro(titulo, "TOTAL_SALDO_ABERTO") + abertoCheques;
    QRL_TotalVencidos->Caption = Valor(total_vencido);
    QRL_TotalAVencer->Caption = Valor(total_vencer);
    QRL_TotalAberto->Caption = Valor(saldo_total);
  };
  QRSubDetail2->FooterBand = QRBand7;
  AdicionaBanda(QRSubDetail2);

  // Occurrences, when asked for.
  QRBand_Ocorrencias = Banda(this, rbSummary, 40);
  Rotulo(this, QRBand_Ocorrencias, "OCORRÊNCIAS NO PERÍODO", 1, 1, 300);
  QRRichText1 = new TQRRichText(this, QRBand_Ocorrencias);
  QRRichText1->Left = 1, QRRichText1->Top = 18, QRRichText1->Width = 716, QRRichText1->Height = 17;
  QRRichText1->Font.size = 8;
  // The box is read while building, so ticking it later does not bring the band back.
  QRBand_Ocorrencias->Enabled = dialogo.CheckBox_Ocorrencia->Checked();
  QRBand_Ocorrencias->BeforePrint = [](TQRBand&, bool&) {};
  AdicionaBanda(QRBand_Ocorrencias);

  // Report start: the customer's situation, the running values cleared.
  BeforePrint = [this, cliente](TObject* s) {
    F_Relatorio_DefaultBeforePrint(s);
    const std::string situacao = cliente->Active() ? cliente->FieldByName("SITUACAO_CLIENTE").AsString() : "";
    // A closed query or an empty situation prints as \"NADA CONSTA\".
    QRL_Situacao->Caption = situacao.empty() ? "NADA CONSTA" : situacao;
    Chave_Anterior.clear();
    chequeAnterior_.clear();
    Total_Titulos_Vencidos = Total_Aberto_Titulos = Titulos_A_Vencer = 0;
    total_vencer = total_vencido = saldo_total = 0;
    chequesVencidos_ = chequesAVencer_ = 0;
    contador = prazo = 0;
    secao_ = Secao::Nenhuma;
    MostraLegendas(secao_);
  };
}
