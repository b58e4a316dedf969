/*
 * Lists the rows of one query in a grid and prints the same rows as an A4 banded report. The
 * constructor links query, data source and grid, wraps the query as the report's row source,
 * builds the bands and opens the query last. FormCreate later fills the company and period texts.
 * These reach the paper only when the page header is about to print, through RelatorioBeforePrint.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace rep = print::report;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetCaption("Inconsistências Contábeis");
  Q_Inconsistencia = make<TQuery>("Q_Inconsistencia");
  Q_Inconsistencia->DatabaseName = "Data_Base";
  // The shortened descricao, at most 250 characters, feeds the grid, while the report reads the
  // full descricao_erro that i.* brings along. Grid and report share this order, by date and then
  // especie.
  Q_Inconsistencia->SQL().SetText(R"(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from zelor_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie)");
  DS_Inconsistencia = make<TDataSource>("DS_Inconsistencia").DataSet(Q_Inconsistencia);
  ToolButton1 = DivisorBarra("ToolButton1");
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprimir o relatório")
                  .OnClick(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

  cxGrid1DBTableView1 = make<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
  cxGrid1DBTableView1->OptionsView.Footer = true;
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  struct Coluna {
    const char* nome;
    const char* caption;
    const char* campo;
  };
  static const Coluna kColunas[] = {
      {"cxGrid1DBTableView1CODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA"},
      {"cxGrid1DBTableView1DATA", "Data", "DATA"},
      {"cxGrid1DBTableView1CHAVE", "Chave", "CHAVE"},
      {"cxGrid1DBTableView1ESPECIE", "Espécie", "ESPECIE"},
      {"cxGrid1DBTableView1DOCUMENTO", "Documento", "DOCUMENTO"},
      {"cxGrid1DBTableView1DESCRICAO", "Descrição", "DESCRICAO"},
  };
  for (const Coluna& c : kColunas) {
    make<TcxGridDBColumn>(c.nome).Caption(c.caption).With([&](TcxGridDBColumn& col) {
      col.SetGridView(cxGrid1DBTableView1);
      col.DataBinding.FieldName = c.campo;
      col.HeaderAlignmentHorz = taCenter;
    });
  }
  // Has to follow the loop above, since the count is attached to the first column, which must
  // exist by then.
  cxGrid1DBTableView1->DataController().Summary.FooterSummaryItems = {
      {skCount, cxGrid1DBTableView1->Columns(0), "Total:,0"}};
  cxGrid1 = make<TcxGrid>("cxGrid1").Align(alClient);
  cxGrid1->SetActiveView(cxGrid1DBTableView1);

  // Must come before MontaRelatorio, which copies the raw pointer from Q_Relatorio into the
  // report.
  Q_Relatorio = std::make_unique<print::DataSetRows>(*Q_Inconsistencia);
  MontaRelatorio();
  Q_Inconsistencia->Open();
}

namespace {
// Builds one report element with a fixed height of 4 mm, the same as the detail band, so a single
// line of text fills a row. Positions and widths are in millimetres.
rep::Element Elemento(rep::Element::Kind kind, double left, double top, double width, const std::string& text,
                      const rep::Font& font, const std::string& field = {}, rep::Align align = rep::Align::Left) {
  rep::Element e;
  e.kind = kind;
  e.left = left;
  e.top = top;
  e.width = width;
  e.height = 4;
  e.text = text;
  e.field = field;
  e.font = font;
  e.align = align;
  return e;
}
}  // namespace

// Called once, from the constructor; a second call would add the three bands to Relatorio again.
void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
  Relatorio.Title = "Relação Inconsistências Contabilização";
  Relatorio.Page = rep::PageSetup::A4();
  Relatorio.Rows = Q_Relatorio.get();
  const rep::Font titulo{"Arial", 12, true, false};
  const rep::Font negrito{"Arial", 8, true, false};
  const rep::Font normal{"Arial", 8, false, false};
  struct Coluna {
    const char* titulo;
    const char* campo;
    double left, width;
  };
  // One table places both the headings and the data, which keeps each heading above its column.
  // Columns are 1 mm apart and fill 190 mm: Empresa ends at 0 + 15 = 15 and Data starts at 16,
  // while Descrição ends at 113 + 77 = 190. Widening one column means moving those to its right.
  static const Coluna kColunas[] = {
      {"Empresa", "CODIGO_EMPRESA", 0, 15}, {"Data", "DATA", 16, 18},          {"Chave", "CHAVE", 35, 30},
      {"Espécie", "ESPECIE", 66, 20},       {"Documento", "DOCUMENTO", 87, 25}, {"Descrição", "DESCRICAO_ERRO", 113, 77},
  };
  using E = rep::Element;

  rep::Band& cabecalho = Relatorio.AddBand(rep::BandKind::PageHeader, 26);
  cabecalho.elements = {
      Elemento(E::Label, 0, 0, 190, "Relação Inconsistências Contabilização", titulo, {}, rep::Align::Center),
      Elemento(E::Label, 0, 8, 18, "Empresa:", negrito),
      Elemento(E::Label, 19, 8, 120, "", normal),
      Elemento(E::Label, 0, 13, 18, "Período:", negrito),
      Elemento(E::Label, 19, 13, 120, "", normal),
  };
  for (const Coluna& c : kColunas) cabecalho.elements.push_back(Elemento(E::Label, c.left, 20, c.width, c.titulo, negrito));
  // Indexes 2 and 4 are the two blank labels beside "Empresa:" and "Período:", so inserting an
  // element ahead of them means changing these numbers. The pointers are taken anew at each header
  // print, from the band actually handed in. Returning true lets the header print.
  cabecalho.beforePrint = [this](rep::Band& b) {
    LabelEmpresa = &b.elements[2];
    LabelPeriodo = &b.elements[4];
    RelatorioBeforePrint();
    return true;
  };

  // One line per row; the description's line grows with its text.
  rep::Band& detalhe = Relatorio.AddBand(rep::BandKind::Detail, 4);
  for (const Coluna& c : kColunas) {
    // Held as a std::string so that the comparisons below look at the characters; == between two
    // char pointers would compare addresses.
    const std::string campo = c.campo;
    detalhe.elements.push_back(
        Elemento(campo == "DESCRICAO_ERRO" ? E::Memo : E::DataText, c.left, 0, c.width, "", normal, campo));
    // Reaches the element just added through back(), so it has to stay after the push_back.
    if (campo == "DATA") detalhe.elements.back().mask = "dd/mm/yyyy";
  }

  rep::Band& rodape = Relatorio.AddBand(rep::BandKind::PageFooter, 6);
  rodape.elements = {
      Elemento(E::Label, 0, 1, 80, "Zelor - Sistemas Corporativos - RB", normal),
      Elemento(E::SysDate, 100, 1, 40, "Emissão: ", normal),
      Elemento(E::PageNumber, 160, 1, 30, "Pag.: ", normal, {}, rep::Align::Right),
  };
}

// The header labels were created blank in the constructor, before these texts existed, which is
// why the header picks them up at print time.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = NomeEmpresa(EmpresaAtual().AsFloat());
  sPeriodoContabil = DateToStr(DataServidor()) + " a " + DateToStr(DataServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject*) { Relatorio.Print(); }

// Both pointers are null until the header's own event has set them, so a call from elsewhere
// before the first print changes nothing.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
  if (LabelEmpresa) LabelEmpresa->text = sEmpresaContabil;
  if (LabelPeriodo) LabelPeriodo->text = sPeriodoContabil;
}
