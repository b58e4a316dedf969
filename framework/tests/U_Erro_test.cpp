// The error form as the screens reach it: an exception of a screen's event,
// through the hook that DBSync installs, shown in the database's words.
#include <gtest/gtest.h>

#include "erpdb/Erpdb.h"
#include "framework/C_Form5.h"
#include "framework/Tarvolib_2.h"
#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/print/Printer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/testing/Testing.h"

namespace t = ui::testing;

namespace {

// A screen whose button fails with whatever the test puts in `falha`.
struct Tela : TF_Single_Form5 {
  explicit Tela(TComponent* o) : TF_Single_Form5(o) {
    B_Grava = BotaoBarra("B_Grava", "&Grava").OnClick(this, &Tela::B_GravaClick);
  }
  TSpeedButton* B_Grava;
  std::function<void()> falha;
  void B_GravaClick(TObject*) { falha(); }
};

class Erro : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    Tarvolib_2::Load();
    Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
    tela_ = ui::Create<Tela>(Tarvolib_2::LibApplication());
    tela_->Show();
  }
  void TearDown() override {
    delete tela_;
    Tarvolib_2::LibExit();
  }
  // What the user sees when the screen's action fails with this message.
  void Falha(const std::string& mensagem) {
    tela_->falha = [mensagem] { throw EDatabaseError(mensagem); };
    t::Click(tela_->B_Grava);
  }
  int Inconsistencias(oracle::Session& s) {
    return static_cast<int>(s.Scalar("select count(*) from zelor_fis.inconsistencia_contabilizacao").integer);
  }
  void Inconsistencia(oracle::Session& s, const char* especie, const char* descricao) {
    s.Exec("insert into zelor_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, "
           "descricao_erro) values (1, sysdate, '10', :e, '123', :d)",
           {{"e", oracle::Value::Str(especie)}, {"d", oracle::Value::Str(descricao)}});
  }
  erpdb::TestDatabase db_;
  ui::UseApplication app_{Tarvolib_2::LibApplication()};
  Tela* tela_ = nullptr;
};

const char* const kDuplicado = "ORA-00001: unique constraint (ZELOR_FIS.FIS0001_0001) violated";

TEST_F(Erro, AScreensExceptionShowsTheDatabasesTextAndKeepsTheTechnicalOne) {
  t::Session s;
  std::string mostrado;
  s.ExpectModal<TF_Erro>([&](TF_Erro& f) {
    mostrado = f.Memo1->Text();
    t::ChooseMenu(f.Copiarinformaestcnicas1);
    t::Key(VK_RETURN);  // "Fechar"
  });
  Falha(kDuplicado);
  s.Verify();
  EXPECT_EQ(mostrado, "Registro duplicado: já existe um registro com estes dados.");
  EXPECT_EQ(Clipboard()->AsText(),
            "****** Mensagem Exibida ******\r\n"
            "Registro duplicado: já existe um registro com estes dados.\r\n"
            "\r\n"
            "****** Mensagem Técnica ******\r\n" +
                std::string(kDuplicado) + "\r\n");
  EXPECT_TRUE(tela_->Active());
}

TEST_F(Erro, TheClipboardCarriesTheLastMessageAndANullTextLeavesTheMemoEmpty) {
  t::Session s;
  s.ExpectModal<TF_Erro>([](TF_Erro& f) { t::Click(f.SpeedButton1); });
  // The database gives no text for an empty message (empty is null there).
  s.ExpectModal<TF_Erro>([](TF_Erro& f) {
    EXPECT_EQ(f.Memo1->Text(), "");
    t::ChooseMenu(f.Copiarinformaestcnicas1);
    t::Click(f.SpeedButton1);
  });
  Falha(kDuplicado);
  Falha("");
  s.Verify();
  EXPECT_EQ(Clipboard()->AsText(),
            "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n\r\n");
}

TEST_F(Erro, ASilentAbortNeverReachesTheForm) {
  t::Session s;  // strict: any box or form would fail
  tela_->falha = [] { Abort(); };
  t::Click(tela_->B_Grava);
  s.Verify();
}

TEST_F(Erro, AccountingMessageListsTheRecordedInconsistenciesAndEmptiesThem) {
  Inconsistencia(*db_.session, "NF", "Conta contábil não informada");
  Inconsistencia(*db_.session, "DUP", "Centro de custo inativo");
  // Another user's session records its own; it is neither listed nor wiped.
  auto outra = db_.Connect();
  Inconsistencia(*outra, "NF", "de outro usuário");
  t::Session s;
  s.ExpectModal<TF_ProcessarContabilizacaoInconsistencia>([](TF_ProcessarContabilizacaoInconsistencia& f) {
    EXPECT_EQ(f.cxGrid1DBTableView1->DataController().RecordCount(), 2);
    EXPECT_EQ(f.cxGrid1DBTableView1->DataController().FooterText(0), "Total:2");
    EXPECT_EQ(f.Q_Inconsistencia->FieldByName("ESPECIE").AsString(), "DUP");  // by date, then kind
    EXPECT_NE(f.sPeriodoContabil.find(" a "), std::string::npos);
    // The report carries the header texts and every row's full description.
    const std::string folha = print::report::RenderOutline(f.Relatorio.Prepare());
    EXPECT_NE(folha.find("'" + f.sPeriodoContabil + "'"), std::string::npos) << folha;
    EXPECT_NE(folha.find("'" + f.sEmpresaContabil + "'"), std::string::npos) << folha;
    EXPECT_NE(folha.find("Conta contábil não informada"), std::string::npos) << folha;
    auto impressora = std::make_shared<print::CaptureSink>();
    print::SetPrinter(impressora);
    t::Click(f.B_Imprime);
    print::SetPrinter(nullptr);
    EXPECT_EQ(impressora->Pdfs().size(), 1u);
    t::Key(VK_ESCAPE);
  });
  Falha("ORA-20100: CTB_ONLINE: lançamento sem conta\nORA-06512: at line 4");
  s.Verify();
  EXPECT_EQ(Inconsistencias(*db_.session), 0);
  EXPECT_EQ(Inconsistencias(*outra), 1);
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(Erro, AccountingMessageWithNothingRecordedShowsNothing) {
  t::Session s;
  s.ExpectModal<TF_Erro>([](TF_Erro& f) {
    t::ChooseMenu(f.Copiarinformaestcnicas1);
    t::Click(f.SpeedButton1);
  });
  Falha(kDuplicado);
  Falha("CTB_ONLINE");
  s.Verify();
  EXPECT_EQ(Inconsistencias(*db_.session), 0);
  // The technical text stays that of the last message shown.
  EXPECT_NE(Clipboard()->AsText().find(kDuplicado), std::string::npos);
}

TEST_F(Erro, LibExitFreesTheErrorForm) {
  ASSERT_NE(F_Erro, nullptr);
  Tarvolib_2::LibExit();
  EXPECT_EQ(F_Erro, nullptr);
  Tarvolib_2::Load();
}

}  // namespace
