// The listing built from a grid, its PDF, and the preview window.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>

#include "framework/U_Listagem.h"
#include "framework/U_Preview.h"
#include "platform/db/DB.h"
#include "platform/print/Printer.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/Testing.h"

namespace {

// A form with a grid over 120 in-memory rows, enough to fill several pages. Its columns cover the
// cases a listing must tell apart: right-aligned, plain, hidden, too wide, and a narrow one after
// the wide one.
class TF_Grade : public TForm {
 public:
  explicit TF_Grade(TComponent* o) : TForm(o) {
    Dados = new TClientDataSet(this);
    for (const char* nome : {"CODIGO", "NOME", "OCULTA", "LARGA", "UF"}) Dados->FieldDefs().Add(nome, ftString, 30);
    std::vector<std::vector<Variant>> linhas;
    // The values of a row follow the order of the FieldDefs above, one per field.
    for (int i = 1; i <= 120; ++i)
      linhas.push_back({Variant(std::to_string(i)), Variant("Nome " + std::to_string(i)), Variant("x"), Variant("y"),
                        Variant("SP")});
    Dados->SetRows(linhas);
    Dados->Open();
    DS = make<TDataSource>("DS").DataSet(Dados);
    Grade = make<TDBGrid>("Grade").DataSource(DS);
    // Returns the new column so that a caller can set more on it, as the code column does with its
    // alignment.
    auto coluna = [this](const char* campo, const char* titulo, int largura, bool visivel = true) {
      TColumn* c = Grade->Columns().Add();
      c->SetFieldName(campo);
      c->Title().Caption = titulo;
      c->SetWidth(largura);
      c->SetVisible(visivel);
      return c;
    };
    coluna("CODIGO", "Código", 300)->SetAlignment(taRightJustify);
    coluna("NOME", "Nome", 400);
    coluna("OCULTA", "Oculta", 50, false);
    coluna("LARGA", "Larga", 900);  // fits no page
    coluna("UF", "UF", 100);
  }
  TClientDataSet* Dados;
  TDataSource* DS;
  TDBGrid* Grade;
};

TEST(Relatorio, ListingTurnsToLandscapeOnceAndLeavesOutWhatDoesNotFit) {
  std::unique_ptr<TF_Grade> f(ui::Create<TF_Grade>(nullptr));
  TF_Listagem listagem(nullptr);
  // Read before CriaRelatorio, which turns the page to landscape and moves this element 328 to the
  // right. A second turn would move it again and fail the check.
  const double rodape = listagem.QRSysData2->Left;
  listagem.CriaRelatorio(f->Grade);
  listagem.QRLabel1->Caption = "Listagem Empresas";
  EXPECT_EQ(listagem.Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(listagem.QRSysData2->Left, rodape + 328);
  // OCULTA is hidden and LARGA too wide, so three of the five grid columns are printed.
  ASSERT_EQ(listagem.DetailBand1->Elements().size(), 3u);  // Código, Nome, UF
  const auto* uf = dynamic_cast<const TQRDBText*>(listagem.DetailBand1->Elements()[2]);
  ASSERT_NE(uf, nullptr);
  EXPECT_EQ(uf->DataField, "UF");
  // Columns start at 1 and are 10 apart: the code ends at 301, the name runs from 311 to 711, and
  // UF starts at 721. The skipped wide column uses no space.
  EXPECT_DOUBLE_EQ(uf->Left, 1 + 300 + 10 + 400 + 10);  // in the place the wide column could not take
  const auto* titulo = dynamic_cast<const TQRLabel*>(listagem.ColumnHeaderBand1->Elements()[0]);
  EXPECT_EQ(titulo->Caption, "Código");
  EXPECT_TRUE(titulo->Font.bold);

  // Laid out after the caption is set, because the outline below must contain it.
  const print::report::LaidOut paginas = listagem.Prepare();
  EXPECT_GT(paginas.page.width, paginas.page.height);
  ASSERT_GT(paginas.pages.size(), 1u);
  const std::string contorno = print::report::RenderOutline(paginas);
  for (const char* texto : {"'Listagem Empresas'", "'ZELOR - Sistemas Corporativos'", "'Nome 120'", "'Código'"})
    EXPECT_NE(contorno.find(texto), std::string::npos) << texto;
  EXPECT_EQ(contorno.find("'Oculta'"), std::string::npos);

  const std::string pdf = (std::filesystem::temp_directory_path() / "listagem_teste.pdf").string();
  listagem.SavePdf(pdf);
  std::ifstream in(pdf, std::ios::binary);
  std::string inicio(5, '\0');
  // The first five bytes are enough to tell that a PDF was written; its content is checked through
  // the outline above.
  in.read(inicio.data(), 5);
  EXPECT_EQ(inicio, "%PDF-");
  std::filesystem::remove(pdf);
}

TEST(Relatorio, ListPreviewGoesThroughTheInteractionService) {
  std::unique_ptr<TF_Grade> f(ui::Create<TF_Grade>(nullptr));
  TF_Listagem listagem(nullptr);
  listagem.CriaRelatorio(f->Grade);
  ui::testing::Session s;
  // The preview asks the session instead of opening a window. The subject is a std::any holding a
  // const pointer to the layout, and any_cast throws unless the type matches exactly.
  s.ExpectDialog("TBandedReport.Preview").Inspect([](const DialogRequest& r) {
    const auto* layout = std::any_cast<const print::report::LaidOut*>(r.subject);
    EXPECT_EQ(layout->pages.size(), 3u);
  }).Cancel();
  listagem.Preview();
  s.Verify();
}

TEST(Relatorio, PreviewWindowRendersOnceAndPages) {
  std::unique_ptr<TF_Grade> f(ui::Create<TF_Grade>(nullptr));
  // The report keeps a plain pointer to this adapter, which in turn reads the form's data set;
  // both are declared earlier so that they outlive the report.
  print::DataSetRows linhas(*f->Dados);
  print::report::TBandedReport relatorio;
  relatorio.Rows = &linhas;
  print::report::Element nome;
  nome.kind = print::report::Element::DataText;
  nome.width = 50, nome.height = 5;
  nome.field = "NOME";
  // A single detail band of height 20, repeated for each of the 120 rows, gives the more than two
  // pages the paging steps rely on.
  relatorio.AddBand(print::report::BandKind::Detail, 20).elements.push_back(nome);
  std::unique_ptr<TF_Preview> p(ui::Create<TF_Preview>(nullptr));
  auto impressora = std::make_shared<print::CaptureSink>();
  // The printer is global. The test keeps its own shared reference to count what was printed, and
  // puts the printer back to null at the end so that later tests do not print into this sink.
  print::SetPrinter(impressora);
  ui::testing::Session s;
  s.ExpectModal<TF_Preview>([&](TF_Preview& w) {
    EXPECT_TRUE(w.Executed());  // the page field took the focus as the window opened
    EXPECT_EQ(w.AdrockComboBox1->ItemIndex(), 0);
    const int paginas = w.ppViewer1->PageCount();
    ASSERT_GT(paginas, 2);
    ui::testing::Key(VK_END, ssCtrl);
    EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), paginas);
    // The page field follows the viewer, whichever way the page was changed.
    EXPECT_EQ(static_cast<int>(w.NumEdit1->Value()), paginas);
    w.ppViewer1->VertScrollBar.Range = 1000;
    // Range minus the visible height is the lowest scroll position. Page Down there would normally
    // go to the next page, but the last page has none.
    w.ppViewer1->VertScrollBar.Position = 1000 - w.ppViewer1->ClientHeight;
    ui::testing::Key(VK_NEXT);  // at the bottom of the last page: its top
    EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), paginas);
    EXPECT_EQ(w.ppViewer1->VertScrollBar.Position, 0);
    // The typed number moves the viewer once Enter is pressed.
    ui::testing::EnterText(w.NumEdit1, "2");
    ui::testing::Key(VK_RETURN);
    EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 2);
    EXPECT_NE(w.L_Status->Caption().find("Página 2"), std::string::npos);
    ui::testing::ChooseItem(w.AdrockComboBox1, "50%");
    EXPECT_EQ(w.ppViewer1->ZoomSetting, zsPercentage);
    EXPECT_EQ(w.ppViewer1->ZoomPercentage, 50);
    // Printing goes through the print dialog: cancelled, nothing; confirmed, the report.
    s.ExpectDialog("print").Cancel();
    ui::testing::Click(w.B_Imprime);
    EXPECT_TRUE(impressora->Pdfs().empty());
    // The dialog offers the report's page count as its upper limit; an empty answer confirms
    // without changing any value.
    s.ExpectDialog("print").Inspect([&](const DialogRequest& r) { EXPECT_EQ(r.values.at("MaxPage"), std::to_string(paginas)); }).Answer(std::map<std::string, std::string>{});
    w.Imprime1->Click();
    // One in total, so the cancelled attempt added nothing.
    EXPECT_EQ(impressora->Pdfs().size(), 1u);
    // Ends the modal run, which lets Execute below return.
    ui::testing::Click(w.B_Sair);
  });
  p->Execute(&relatorio);
  print::SetPrinter(nullptr);
  s.Verify();
}

}  // namespace

#include "framework/U_Listagem5.h"

namespace {

// Unlike TF_Listagem, this listing prints hidden columns too, and takes the alignment from the
// field type: VALOR is a float and goes right although its column sets no alignment, NOME is text
// and goes left.
TEST(Relatorio, SecondGenerationListingPrintsHiddenColumnsAlignedByType) {
  std::unique_ptr<TF_Grade> f(ui::Create<TF_Grade>(nullptr));
  auto* numeros = new TClientDataSet(f.get());
  numeros->FieldDefs().Add("VALOR", ftFloat);
  numeros->FieldDefs().Add("NOME", ftString, 20);
  numeros->SetRows({{Variant(1.5), Variant("a")}});
  numeros->Open();
  f->DS->SetDataSet(numeros);
  // The old columns name fields that the new data set does not have.
  f->Grade->Columns().Clear();
  for (const char* campo : {"VALOR", "NOME"}) {
    TColumn* c = f->Grade->Columns().Add();
    c->SetFieldName(campo);
    // Hides NOME, yet two elements are expected below.
    c->SetVisible(std::string(campo) == "VALOR");
  }
  TF_Listagem5 listagem(nullptr);
  listagem.CriaRelatorio(f->Grade);
  ASSERT_EQ(listagem.DetailBand1->Elements().size(), 2u);
  EXPECT_EQ(listagem.DetailBand1->Elements()[0]->Alignment, taRightJustify);
  EXPECT_EQ(listagem.DetailBand1->Elements()[1]->Alignment, taLeftJustify);
  // Two narrow columns fit, so the page is not turned.
  EXPECT_EQ(listagem.Orientation(), poPortrait);
  EXPECT_TRUE(listagem.PrintIfEmpty);
  EXPECT_EQ(listagem.QRLabel4->Caption, " ZELOR - Sistemas Corporativos");
}

}  // namespace
