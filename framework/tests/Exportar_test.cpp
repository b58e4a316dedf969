// Exports of the print form and the export dialog, read back from the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/C_Print_Form5.h"
#include "framework/U_RelatorioExportar.h"
#include "framework/tests/DataBase.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/ui/testing/Testing.h"

namespace {

using print_test::ReadSheet;
using ui::testing::Click;

// Fixture for the export tests: a private database with two companies, an open query over them, a
// scratch folder and the print form. base_ only borrows the session that db_ owns. Members are
// destroyed in reverse order, so the form and the query go before the database they read from;
// keep the declarations in this order.
class Exportar : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // CGC and RAMO_ATIVIDADE are text columns holding digits with leading zeros. An export that
    // judged by the value would turn '0042' into 42; the 'AGRI' in the second row shows the column
    // is not numeric.
    db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, RAMO_ATIVIDADE) "
                      "values (1, 'Matriz', '00123456000190', 'MS', '0042')");
    db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, RAMO_ATIVIDADE) "
                      "values (2, 'Filial', '09876543000110', 'MT', 'AGRI')");
    q_ = std::make_unique<TQuery>(nullptr);
    q_->DatabaseName = "Data_Base";
    q_->SQL().SetText("select codigo_empresa, cgc, razao_social, uf, ramo_atividade from ZELOR_FIS.EMPRESA order by 1");
    q_->Open();
    // The process id keeps test runs going on at the same time out of each other's folder.
    pasta_ = std::filesystem::temp_directory_path() / ("zelor-exportar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta_);
    f_.reset(ui::Create<TF_Print_Form5>(nullptr));
    ::setenv("ZELOR_OPEN_COMMAND", "/nonexistent/viewer", 1);
  }
  // The variable belongs to the whole process, so it is removed here, or it would carry over into
  // later tests.
  void TearDown() override {
    ::unsetenv("ZELOR_OPEN_COMMAND");
    std::filesystem::remove_all(pasta_);
  }
  std::string Caminho(const std::string& nome) { return (pasta_ / nome).string(); }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TQuery> q_;
  std::unique_ptr<TF_Print_Form5> f_;
  std::filesystem::path pasta_;
};

TEST_F(Exportar, SpreadsheetKeepsTextAsTextAndNumbersAsNumbers) {
  const std::string arquivo = Caminho("empresas.xlsx");
  ui::testing::Session s;
  // Boxes are announced before the export is called, because the export raises them itself and
  // returns only once they are answered.
  s.ExpectBox(".:: Processo Concluído ::.", "Exportação concluída! \r\nDeseja visualizar a planilha?",
              MB_YESNO | MB_ICONQUESTION)
      .Answer(IDYES);
  // Nothing can open it here: the warning, and the file stays.
  s.ExpectBox(".:: Advertência ::.",
              "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão "
              "instalado!",
              MB_ICONWARNING);
  f_->exportar_excel2(q_.get(), arquivo);
  s.Verify();
  auto cells = ReadSheet(arquivo);
  EXPECT_EQ(cells["A1"].value, "CODIGO_EMPRESA");
  // "s" is the spreadsheet's cell type for shared text. The value alone wouldn't prove it, since a
  // program opening the file may still drop leading zeros from a numeric cell.
  EXPECT_EQ(cells["B2"].type, "s");
  EXPECT_EQ(cells["B2"].value, "00123456000190");
  EXPECT_EQ(cells["E2"].value, "0042");
  EXPECT_EQ(cells["E2"].type, "s");
  EXPECT_EQ(cells["C3"].value, "Filial");

  // The automation export, mended: by field type too, and only the first three columns.
  const std::string outro = Caminho("tres.xlsx");
  s.ExpectMessage(mtInformation, "Relatório exportado com sucesso", Buttons({mbOK}));
  // The limit of 3 keeps codigo_empresa, cgc and razao_social, which are columns A to C. The
  // header cell D1 must therefore be absent altogether, not merely empty.
  f_->exportar_excel(q_.get(), outro, 3);
  cells = ReadSheet(outro);
  EXPECT_EQ(cells["B2"].type, "s");
  EXPECT_EQ(cells["B2"].value, "00123456000190");
  EXPECT_EQ(cells.count("D1"), 0u);
  EXPECT_EQ(cells.count("C1"), 1u);
  // Widths grow with the values: 14 digits + 10.
  const std::string folha = print_test::RunTool("unzip -p '" + outro + "' xl/worksheets/sheet1.xml").output;
  EXPECT_NE(folha.find("<col min=\"2\" max=\"2\" width=\"24.7109375\""), std::string::npos) << folha;
  // No to the overwrite question leaves the file as it was and shows nothing more.
  print_test::WriteFile(outro, "antigo");
  s.ExpectMessage(mtWarning, "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?",
                  Buttons({mbYes, mbNo}))
      .Answer(mrNo);
  f_->exportar_excel(q_.get(), outro, 0);
  // The old content is intact, which shows that the question comes before the file is opened for
  // writing.
  EXPECT_EQ(print_test::ReadFile(outro), "antigo");
  s.Verify();
}

TEST_F(Exportar, DialogChecksThePathAndNamesThePdf) {
  print::TableRows linhas({{"Nome", print::FieldKind::Text}}, {{"Matriz"}});
  print::report::TBandedReport relatorio;
  relatorio.Title = "Empresas";
  // The report keeps a pointer to the rows, so linhas has to live until exportar_relatorio has
  // returned.
  relatorio.Rows = &linhas;
  print::report::Band& b = relatorio.AddBand(print::report::BandKind::Detail, 5);
  print::report::Element e;
  e.kind = print::report::Element::DataText;
  e.field = "Nome";
  e.width = 40;
  e.height = 4;
  b.elements.push_back(e);

  ui::testing::Session s;
  // This body runs while the dialog is open. Each message is announced just before the click that
  // raises it, which also fixes the order in which they must come.
  s.ExpectModal<TF_RelatorioExportar>([&](TF_RelatorioExportar& d) {
    EXPECT_EQ(d.cxComboFormaExportar->Text(), "Excel");
    EXPECT_FALSE(d.b_detalhe->Visible());
    s.ExpectMessage(mtInformation, "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                    Buttons({mbOK}));
    // B_Localiza is the button that runs the export; b_arquivo, further down, opens the save
    // dialog. With no path the export stops at the message and puts the focus in the path field.
    Click(d.B_Localiza);
    EXPECT_EQ(d.ActiveControl(), d.caminho);
    // A folder that does not exist: the message, and no file at all.
    ui::testing::EnterText(d.caminho, Caminho("nao/existe.xlsx"));
    s.ExpectMessage(mtInformation,
                    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
                    Buttons({mbOK}));
    Click(d.B_Localiza);
    // The save dialog completes the extension; PDF then appends its own.
    s.ExpectDialog("save").Answer(Caminho("lista.xlsx"));
    // The chosen path lands in the field while the form is still Excel. Switching to PDF
    // afterwards doesn't swap the extension, so the file ends up as "lista.xlsx.pdf".
    Click(d.b_arquivo);
    ui::testing::ChooseItem(d.cxComboFormaExportar, "PDF");
    s.ExpectMessage(mtInformation, "Relatório exportado com sucesso", Buttons({mbOK}));
    Click(d.B_Localiza);
    Click(d.B_Sair);
  });
  f_->exportar_relatorio(q_.get(), &relatorio, 0);
  s.Verify();
  // A PDF file starts with these five characters, so real output was written and not just an empty
  // file.
  EXPECT_EQ(print_test::ReadFile(Caminho("lista.xlsx.pdf")).substr(0, 5), "%PDF-");
  // The failed attempt must not create the missing folder on its way to the error.
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "nao"));
  EXPECT_EQ(F_Print_Form5, nullptr);  // released with the dialog
}

}  // namespace
