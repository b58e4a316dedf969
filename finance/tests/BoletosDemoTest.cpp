// The demo database's slip accounts make slips as they are set up: an account
// under approval is sealed with its warning, a nearly used-up range goes on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "framework/Rotinas.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/Testing.h"

namespace {

// Builds the demo database in a folder of this process's own, connects as the demo user and lends
// that session to a TDatabase, then sends three demo titles through GerarBoleto and checks what
// was stored. The titles are looked up by number and passed by key in clause list 10. The inner
// block matters: when it ends, the form, the TDatabase and then the session it borrows go in that
// order, before the folder is deleted.
TEST(BoletosDemo, TheDemoAccountsMakeSlips) {
  setenv("ZELOR_SCRAMBLE_KEY", "chave-de-teste-com-quarenta-e-sete-caracteres!!", 1);
  setenv("ZELOR_OPEN_COMMAND", "true", 1);
  const auto pasta = std::filesystem::temp_directory_path() / ("boletos_demo_" + std::to_string(getpid()));
  std::filesystem::remove_all(pasta);
  std::filesystem::create_directories(pasta);
  const std::string caminho = (pasta / "demo.db").string();
  erpdb::BuildDemoDatabase(caminho, {"DEMO", "senha-de-teste"});
  {
    auto db = erpdb::OpenDatabase(caminho);
    auto s = db->Connect("DEMO", "senha-de-teste");
    TDatabase base(nullptr);
    base.DatabaseName = "Data_Base";
    base.SetHandle(s.get());
    LimpaClausulaIn(10);
    for (const char* numero : {"9401-941", "9401-942", "9401-943"})
      GravaClausulaIn(10, Variant(static_cast<double>(
                              s->Scalar(std::string("SELECT SEQUENCIAL_TITULO_RECEBER FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '") +
                                        numero + "'").integer)));
    ui::testing::Session ui;
    // Queued before the run because the boxes open inside GerarBoleto. Three titles give two
    // warnings, so one of them belongs to an account that is not under approval.
    for (int i = 0; i < 2; ++i)
      ui.ExpectBox(".:: Advertência ::.", "ATENÇÃO! Conta Corrente em Homologação!", MB_OK | MB_ICONWARNING);
    TF_eDocImpressaoBoleto f(nullptr);
    f.Imprimir = 0;
    ASSERT_TRUE(f.GerarBoleto("M", "I", 0, Date(), "demonstração", true, false, false));
    ui.Verify();
    EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO").integer, 3);
    EXPECT_EQ(s->Scalar("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '9401-942'").text, "98");
    EXPECT_TRUE(ValidaLinhaDigitavel(
        s->Scalar("SELECT LINHA_DIGITAVEL_BOLETO FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '9401-943'").text));
    // Searching backwards from position 0 can match at position 0 alone, so a result of 0 means
    // the line starts with this text, whatever date follows.
    EXPECT_EQ(s->Scalar("SELECT LINHA_INSTRUCAO_1 FROM ZELOR_FIN.TITULO_RECEBER_BOLETO B, ZELOR_FIN.TITULO_RECEBER T "
                        "WHERE T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER AND T.NUMERO_TITULO = '9401-941'").text
                  .rfind("Pagável até ", 0),
              0u);
  }
  std::filesystem::remove_all(pasta);
}

}  // namespace
