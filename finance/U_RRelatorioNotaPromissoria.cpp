/*
 * Lays out promissory notes, one detail band per selected title, each followed by a list of the
 * titles it refers to. The constructor prepares two queries: the notes with their company and
 * customer, and the settled titles linked to one note. CompletaRelatorio builds the bands, and
 * just before a note prints, its callback reruns the second query for that note and writes the due
 * date and value in words. The ids of the notes must be in ZELOR.CLAUSULA_IN under key 0 before
 * the main query is opened.
 */
#include "finance/U_RRelatorioNotaPromissoria.h"

#include "platform/components/Extenso.h"
#include "platform/print/DataSetRows.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace {

std::string Repete(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

print::report::Element Texto(double left, double top, double width, std::string text, double size = 9,
                             bool bold = false) {
  print::report::Element e;
  e.kind = print::report::Element::Label;
  e.left = left, e.top = top, e.width = width, e.height = 5;
  e.text = std::move(text);
  e.font.size = size;
  e.font.bold = bold;
  return e;
}

// Starts from a label with no text and turns it into a field element, so both kinds share the same
// height and default font. The mask is left empty for fields printed as they come.
print::report::Element Campo(double left, double top, double width, const char* field, const char* mask = "") {
  print::report::Element e = Texto(left, top, width, "");
  e.kind = print::report::Element::DataText;
  e.field = field;
  e.mask = mask;
  return e;
}

// Used both as the width of the four elements that hold words and as the wrapping width in
// beforePrint. The two must agree, or the first line would break somewhere other than at the
// element's edge.
constexpr double kLarguraLinha = 150;  // mm of each words line

}  // namespace

TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria(TComponent* owner) : TF_Relatorio_Default(owner) {
  ReportTitle = "Nota Promissória";
  QRLabel1->Caption = ReportTitle;
  Q_Relatorio = new TQuery(this);
  Q_Relatorio->SetName("Q_Relatorio");
  Q_Relatorio->DatabaseName = "Data_Base";
  // The outer joins keep a note in the report when its company or customer is not found. In the
  // DECODE, months 01 to 11 are matched by number and December is the value left for the rest.
  Q_Relatorio->SQL().SetText(R"(SELECT TO_CHAR(T.DATA_VENCIMENTO, 'DD') DIA_VENCIMENTO,
       DECODE(TO_CHAR(T.DATA_VENCIMENTO, 'MM'), '01', 'janeiro', '02', 'fevereiro', '03', 'março', '04', 'abril', '05', 'maio',
              '06', 'junho', '07', 'julho', '08', 'agosto', '09', 'setembro', '10', 'outubro', '11', 'novembro',
              'dezembro') MES_VENCIMENTO, TO_CHAR(T.DATA_VENCIMENTO, 'YYYY') ANO_VENCIMENTO,
       T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.VALOR, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CGC CGC_EMPRESA,
       E.CIDADE || '/' || E.UF CIDADE_UF, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE,
       'RG: ' || C.INSCRICAO_ESTADUAL RG_CLIENTE,
       C.ENDERECO || ', ' || C.NUMERO || ' - ' || C.BAIRRO || ' - ' || C.CIDADE || '/' || C.UF ENDERECO_CLIENTE,
       E.CIDADE || '/' || E.UF || ', ' || TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,
       T.SEQUENCIAL_TITULO_RECEBER
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIS.EMPRESA E, ZELOR_FIN.CLIENTE C
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0)
   AND E.CODIGO_EMPRESA(+) = T.CODIGO_EMPRESA
   AND C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER)");
  Q_Titulos = new TQuery(this);
  Q_Titulos->SetName("Q_Titulos");
  Q_Titulos->DatabaseName = "Data_Base";
  // Starts from the note's own id, follows the link to the titles it settled, and takes the face
  // value from the title and the net value from its receipt. A title with two receipts appears
  // twice.
  Q_Titulos->SQL().SetText(R"(select t.numero_titulo, t.valor, r.valor_liquido
  from zelor_fin.titulo_receber t, zelor_fin.recebimento_titulo r, zelor_fin.link_recebimento_nota l
 where l.sequencial_titulo_receber = :sequencial_titulo_receber
   and r.sequencial_titulo_receber = l.sequencial_titulo_liquidado
   and t.sequencial_titulo_receber = r.sequencial_titulo_receber)");
  DataSet = Q_Relatorio;
}

TF_RRelatorioNotaPromissoria::~TF_RRelatorioNotaPromissoria() = default;

std::string TF_RRelatorioNotaPromissoria::DataPorExtenso(TDateTime data) {
  int ano, mes, dia;
  DecodeDate(data, ano, mes, dia);
  // DecodeDate counts months from 1 while the array of names starts at 0, so March, month 3, reads
  // entry 2.
  return components::NumberInWords(dia) + " dia(s) do mês de " + FormatSettings.LongMonthNames[static_cast<size_t>(mes - 1)] +
         " do ano de " + components::NumberInWords(ano);
}

std::string TF_RRelatorioNotaPromissoria::ValorPorExtenso(double valor) {
  TExtenso extenso;
  extenso.SetValor(valor);
  return extenso.Extenso();
}

std::pair<std::string, std::string> TF_RRelatorioNotaPromissoria::DuasLinhas(const print::report::Font& fonte,
                                                                             double largura, const std::string& texto) {
  // The 300 appended pairs add 600 characters, so even a short text wraps into a second line and
  // the unused space is filled with asterisks. Text that needs more than two lines loses the rest,
  // as only the first two are returned.
  const std::vector<std::string> linhas = print::report::WrapText(fonte, texto + Repete(" *", 300), largura);
  const std::string padding = Repete(" *", 80);
  // Wrapping breaks at a word and can leave a gap at the right, which the 80 extra pairs fill on
  // both lines. The size tests keep an empty or single-line result from being indexed out of
  // range.
  return {(linhas.size() > 0 ? linhas[0] : "") + padding, (linhas.size() > 1 ? linhas[1] : "") + padding};
}

void TF_RRelatorioNotaPromissoria::CompletaRelatorio(print::report::TBandedReport& r) {
  using print::report::Band;
  using print::report::BandKind;
  // The print job carries the notes' numbers, as a printed note is filed by them.
  std::string numeros;
  // Reading the numbers moves the cursor through the whole query, so it returns to the first note
  // before printing. Notes 101 and 102 give the title "Nota Promissória 101 102"; a closed or
  // empty query leaves the job title unchanged.
  if (Q_Relatorio->Active()) {
    for (Q_Relatorio->First(); !Q_Relatorio->Eof(); Q_Relatorio->Next())
      numeros += (numeros.empty() ? "" : " ") + Q_Relatorio->FieldByName("NUMERO_TITULO").AsString();
    Q_Relatorio->First();
  }
  if (!numeros.empty()) r.Title = ReportTitle + " " + numeros;
  Band& nota = r.AddBand(BandKind::Detail, 120);
  // The callback below addresses elements by position, counting from 0. Inserting or removing one
  // before the last blank words line shifts those positions, and the words would overwrite other
  // texts.
  nota.elements = {Texto(0, 0, 30, "Vencimento"), Campo(30, 0, 10, "DIA_VENCIMENTO"), Texto(40, 0, 6, "de"),
                   Campo(46, 0, 30, "MES_VENCIMENTO"), Texto(76, 0, 6, "de"), Campo(82, 0, 15, "ANO_VENCIMENTO"),
                   Texto(100, 0, 8, "Nº"), Campo(108, 0, 30, "NUMERO_TITULO"), Campo(140, 0, 40, "VALOR", "#,##0.00"),
                   Texto(0, 10, 15, "Ao (s)"), Texto(15, 10, kLarguraLinha, ""), Texto(15, 15, kLarguraLinha, ""),
                   Texto(0, 22, 180, "pagarei por esta única via de NOTA PROMISSÓRIA"),
                   Campo(0, 28, 110, "RAZAO_SOCIAL_EMPRESA"), Texto(110, 28, 20, "CPF/CNPJ"),
                   Campo(130, 28, 50, "CGC_EMPRESA"), Texto(0, 34, 60, "ou à sua ordem, a quantia de"),
                   Texto(15, 40, kLarguraLinha, ""), Texto(15, 45, kLarguraLinha, ""),
                   Texto(0, 52, 80, "em moeda corrente deste país, pagável em "), Campo(80, 52, 80, "CIDADE_UF"),
                   Texto(0, 60, 20, "Emitente:"), Campo(20, 60, 120, "RAZAO_SOCIAL_CLIENTE"),
                   Texto(0, 66, 20, "CPF/CNPJ:"), Campo(20, 66, 60, "CGC_CLIENTE"), Campo(90, 66, 60, "RG_CLIENTE"),
                   Texto(0, 72, 20, "Endereço:"), Campo(20, 72, 160, "ENDERECO_CLIENTE"),
                   Campo(0, 80, 120, "DATA_EMISSAO")};
  // Elements 10/11 take the date in words, 17/18 the value in words.
  nota.beforePrint = [this](Band& b) {
    // The parameter comes from the note the main query stands on, so the query must be closed and
    // opened again for each note. Without that, the list under a note would still show the titles
    // of an earlier one.
    Q_Titulos->Close();
    Q_Titulos->ParamByName("sequencial_titulo_receber")
        .SetAsFloat(Q_Relatorio->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    Q_Titulos->Open();
    const auto data = DuasLinhas(b.elements[10].font, kLarguraLinha,
                                 DataPorExtenso(Q_Relatorio->FieldByName("DATA_VENCIMENTO").AsDateTime()));
    b.elements[10].text = data.first;
    b.elements[11].text = data.second;
    // Wrapped with the font of the element that will show it, since the break depends on character
    // widths. Both blank lines are rewritten for each note, so no words remain from the one
    // before.
    const auto valor = DuasLinhas(b.elements[17].font, kLarguraLinha,
                                  ValorPorExtenso(Q_Relatorio->FieldByName("VALOR").AsFloat()));
    b.elements[17].text = valor.first;
    b.elements[18].text = valor.second;
    return true;
  };
  // Held in a member because the report receives only a plain pointer to it, and the rows are read
  // later, while printing. A local object would be gone by then.
  titulos_ = std::make_unique<print::DataSetRows>(*Q_Titulos);
  print::report::SubDetailBands& lista = r.AddSubDetail(titulos_.get());
  // Keeps the heading and column titles under a note that has no linked titles.
  lista.printIfEmpty = true;
  lista.header.kind = BandKind::SubHeader;
  lista.header.height = 10;
  lista.header.elements = {Texto(0, 0, 100, "Nota Promissória referente ao(s) Título(s) :", 9, true),
                           Texto(0, 5, 50, "Número Título"), Texto(60, 5, 40, "Valor Título"),
                           Texto(110, 5, 40, "Valor Liquidado")};
  lista.detail.kind = BandKind::SubDetail;
  lista.detail.elements = {Campo(0, 0, 50, "NUMERO_TITULO"), Campo(60, 0, 40, "VALOR", "#,##0.00"),
                           Campo(110, 0, 40, "VALOR_LIQUIDO", "#,##0.00")};
  lista.footer.kind = BandKind::SubFooter;
  lista.footer.height = 2;
}
