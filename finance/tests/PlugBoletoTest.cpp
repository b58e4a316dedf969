// The bank-slip web service client against a loopback peer that speaks it:
// inclusion, download and batch print, the field map and its text helpers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "erpdb/Erpdb.h"
#include "finance/UDeDadosParaJSON.h"
#include "finance/U_PlugBoleto.h"
#include "framework/U_Library.h"
#include "framework/testing/BoletoPeer.h"
#include "framework/tests/DataBase.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/testing/Testing.h"

namespace {

using framework::testing::BoletoPeer;

// Each case gets a fresh database, a running peer and its own secrets file. The client under test
// takes its addresses and identifiers from the environment, so SetUp must finish before any call
// to it.
class PlugBoleto : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    // The queries below find this session by the name Data_Base, so the adopted database has to
    // exist before the first Open.
    base_ = AdotaDataBase(db_.session.get());
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NOME, TIPO_REMESSA) VALUES (5, 'Conta', 'PM');
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, NUMERO_TITULO_BANCO, CODIGO_EMPRESA,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_CLIENTE) VALUES (1, '100/1', '000101', 1, DATE '2026-12-01', DATE '2026-12-31', 1234.56, 77);
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, NUMERO_TITULO_BANCO, CODIGO_EMPRESA,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_CLIENTE) VALUES (2, '100/2', '000102', 1, DATE '2026-12-01', DATE '2027-01-31', 10, 77);
)", "titulos");
    peer_.Start();
    // one file per process: ctest runs the cases side by side
    secrets_ = PastaTemporaria() + "plugboleto-test-secrets-" + std::to_string(getpid());
    // Mode 0600 lets only the owner read the file; the token test shows that a file with 0644 is
    // refused.
    EscreveSegredo("SLIP_SERVICE_TOKEN=0123456789abcdef0123456789abcdef\n", 0600);
    setenv("ZELOR_SERVICE_SECRETS", secrets_.c_str(), 1);
    setenv("ZELOR_SLIP_SERVICE_URL", peer_.ServiceUrl().c_str(), 1);
    setenv("ZELOR_SLIP_DOWNLOAD_URL", peer_.DownloadUrl().c_str(), 1);
    setenv("ZELOR_SLIP_CNPJ_SH", "11222333000181", 1);
    setenv("ZELOR_SLIP_CNPJ_CEDENTE", "44555666000199", 1);
    setenv("ZELOR_SLIP_PDF_WAIT_MS", "0", 1);
    setenv("ZELOR_SLIP_BATCH_WAIT_MS", "0", 1);
    // "true" is the system command that does nothing and succeeds, so opening a finished file
    // starts no viewer.
    setenv("ZELOR_OPEN_COMMAND", "true", 1);
    titulos_.DatabaseName = "Data_Base";
    // The constants in this list feed the expected request: 2.5 must arrive as "2,50", 5 as "5
    // dias", and the accented names show how letters are changed for the service. Account 5 is the
    // one the script gave TIPO_REMESSA 'PM'.
    titulos_.SQL().SetText(R"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, T.NUMERO_TITULO, T.VALOR,
  T.DATA_EMISSAO, T.DATA_VENCIMENTO, 5 SEQ_CONTA_CORRENTE_DEFAULT, 0 DESCONTO_ABATIMENTO, 2.5 VALOR_MULTA,
  5 DIAS_PROTESTO, 'Mercado Ágil São José' NOME_CLIENTE, 'PAGÁVEL EM QUALQUER BANCO' LOCAL_PAGAMENTO, 341 CODIGO_BANCO,
  T.ID_INTEGRACAO_PLUGBOLETO
FROM ZELOR_FIN.TITULO_RECEBER T ORDER BY T.SEQUENCIAL_TITULO_RECEBER)");
    observacao_.DatabaseName = "Data_Base";
    // Three phrases end with a point and the fourth does not. The two marks in angle brackets are
    // filled from the title's row, the second one with a whole sentence.
    observacao_.SQL().SetText(
        "SELECT 'Pague até o vencimento. Multa de <valor_multa>. <dias protesto>. Frase sem ponto' OBSERVACAO_BOLETO FROM DUAL");
    titulos_.Open();
  }
  // The environment variables stay set; the next SetUp overwrites them with the addresses of its
  // own peer.
  void TearDown() override {
    peer_.Stop();
    std::remove(secrets_.c_str());
  }
  // The old file is removed first, so nothing of its text or mode carries over. The temporary
  // stream closes at the end of its statement, which writes the text out before chmod sets the
  // exact mode regardless of the umask.
  void EscreveSegredo(const std::string& texto, mode_t modo) {
    std::remove(secrets_.c_str());
    std::ofstream(secrets_) << texto;
    chmod(secrets_.c_str(), modo);
  }
  // Reads the table rather than titulos_, whose rows date from its last Open. A title that was not
  // included gives an empty text.
  std::string Id(int titulo) {
    return db_.session->Scalar("SELECT ID_INTEGRACAO_PLUGBOLETO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                               std::to_string(titulo)).text;
  }
  // Counts the slips of all titles together, so a test sees at once whether a call stored one too
  // many.
  int64_t Boletos() { return db_.session->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO").integer; }
  // the titles with their ids, as the screens' request query gives them
  std::unique_ptr<TQuery> Requisicao() {
    auto q = std::make_unique<TQuery>(nullptr);
    q->DatabaseName = "Data_Base";
    q->SQL().SetText(
        "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_PLUGBOLETO FROM ZELOR_FIN.TITULO_RECEBER ORDER BY 1");
    // The ids are read here, so call this after the inclusion. The ORDER BY puts title 1 first,
    // and the expected "pb1,pb2" of the batch depends on that.
    q->Open();
    return q;
  }

  // Members are destroyed from the last to the first: the queries go before the adopted database,
  // and that before the session it uses.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  BoletoPeer peer_;
  std::string secrets_;
  TQuery titulos_, observacao_;
};

TEST_F(PlugBoleto, IncludedTitlesKeepTheirIdsAndTravelAsTheServiceReadsThem) {
  ui::testing::Session ui;
  TMemo log(nullptr);
  IncluirBoletosPlugBoleto(nullptr, titulos_, observacao_, &log);
  EXPECT_EQ(Id(1), "pb1");
  EXPECT_EQ(Id(2), "pb2");
  // The title was inserted without this column; 'PM' comes from account 5, which the query names
  // as SEQ_CONTA_CORRENTE_DEFAULT.
  EXPECT_EQ(db_.session->Scalar("SELECT TIPO_REMESSA FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1").text, "PM");
  ASSERT_EQ(log.Lines()->Count(), 2);
  EXPECT_EQ((*log.Lines())[0], "Boleto com título nosso número 000101 foi incluído.");

  const auto requests = peer_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& r = requests[0];
  EXPECT_EQ(r.Header("cnpj-sh"), "11222333000181");
  // The peer hands the token back only as this mark, so the check proves that the header arrived
  // and a failing test cannot print the secret.
  EXPECT_EQ(r.Header("token-sh"), "[redacted]");
  // one title per request, in the service's code page: one byte per letter
  EXPECT_NE(r.body.find("\"SacadoNome\":\"Mercado Agil S\xE3o Jos\xE9\""), std::string::npos) << r.body;
  std::string utf8;
  // The parser needs UTF-8, while the body has one byte per letter. A byte from 0x80 up is taken
  // as the code point of the same number: 0xE3 becomes U+00E3, which is C3 A3 in UTF-8. Lower
  // bytes are the same in both.
  for (unsigned char c : r.body) utf8 += c < 0x80 ? std::string(1, static_cast<char>(c)) : rtl::FromCodePoints(std::u32string(1, c));
  // ordered_json keeps the keys as they were sent; the plain json type would sort them, and the
  // check of the first key would say nothing.
  const auto body = nlohmann::ordered_json::parse(utf8);
  ASSERT_TRUE(body.is_array());
  const auto& t = body[0];
  EXPECT_EQ(t.begin().key(), "TituloLocalPagamento");
  EXPECT_EQ(t["TituloLocalPagamento"], "PAGAVEL EM QUALQUER BANCO");  // capital Á travels as A
  EXPECT_EQ(t["TituloValor"], "1.234,56");
  EXPECT_EQ(t["TituloDataVencimento"], "31/12/2026");
  // The title query has no telephone column; the field is still sent, with an empty text.
  EXPECT_EQ(t["SacadoTelefone"], "");
  // Each phrase that ends with a point becomes one numbered message. Unlike the customer's name,
  // the messages lose their lower-case accents too: "até" arrives as "ate".
  EXPECT_EQ(t["TituloMensagem01"], "Pague ate o vencimento.");
  EXPECT_EQ(t["TituloMensagem02"], "Multa de 2,50.");
  EXPECT_EQ(t["TituloMensagem03"], "Sujeito a Protesto apos 5 dias do Vencimento.");
  EXPECT_FALSE(t.contains("TituloMensagem04"));  // the phrase after the last point is not sent
  // The 58 fields of the slip's list, which BoletoJson counts as well, and the three messages.
  EXPECT_EQ(t.size(), 58u + 3u);
}

TEST_F(PlugBoleto, FailedInclusionsAreReportedAndLeaveTheTitleWithoutAnId) {
  // modo selects how the peer answers, and linhas holds the lines the log must begin with.
  struct Caso {
    const char* modo;
    bool comLog;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"vazio", true, {"Ocorreu um erro:"}},
      {"falha", true, {"Ocorreu um erro:\"SacadoCPFCNPJ\":\"CPF/CNPJ inválido\""}},
      {"403", true, {"Boleto com título nosso número 000101 não foi incluído. ", "Número do Banco, Conta e/ou Dígito Verificador Inválidos. "}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    peer_.Inclusao(c.modo);
    ui::testing::Session ui;
    TMemo log(nullptr);
    // Opening the query again reads the stored values anew and puts the cursor back on title 1,
    // which the previous run had moved past.
    titulos_.Close();
    titulos_.Open();
    IncluirBoletosPlugBoleto(nullptr, titulos_, observacao_, &log);
    // The log may hold more lines, as title 2 is tried as well. A shorter one ends the test here,
    // before the loop reads past its end.
    ASSERT_GE(log.Lines()->Count(), static_cast<int>(c.linhas.size()));
    for (size_t i = 0; i < c.linhas.size(); ++i) EXPECT_EQ((*log.Lines())[static_cast<int>(i)], c.linhas[i]);
    EXPECT_EQ(Id(1), "");
  }
  // 400 without a log: the server's body, then the warning naming the slip
  peer_.Inclusao("400");
  {
    ui::testing::Session ui;
    // Two dialogs for each slip, in this order. Expecting them for both titles shows that a 400 on
    // the first does not stop the run.
    for (const char* nosso : {"000101", "000102"}) {
      ui.ExpectShowMessage("{\"_mensagem\":\"Campos obrigatórios ausentes\",\"_status\":\"erro\"}");
      ui.ExpectMessage(mtWarning,
                       std::string(" Boleto ") + nosso +
                           " não Gerado, Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente "
                           "Convenio Número. Campos Obrigatórios.",
                       Buttons({mbOK}));
    }
    IncluirBoletosPlugBoleto(nullptr, titulos_, observacao_);
    ui.Verify();
  }
  // an answer that is not JSON ends the inclusion with a clear message
  peer_.Inclusao("html");
  ui::testing::Session ui;
  try {
    IncluirBoletosPlugBoleto(nullptr, titulos_, observacao_);
    // ADD_FAILURE records the failure without throwing, so the handler below cannot swallow it.
    ADD_FAILURE() << "went on";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "A resposta do serviço de boletos não é JSON.");
  }
}

TEST_F(PlugBoleto, DownloadsStoreEachPrintableSlipAndAFailureStopsTheRun) {
  ui::testing::Session ui;
  IncluirBoletosPlugBoleto(nullptr, titulos_, observacao_, nullptr);
  peer_.Situacao("pb2", "falha");  // refused in any case
  auto q = Requisicao();
  // Title 1 comes first and is stored before title 2's failure ends the run. That end raises no
  // exception, so the second call can follow and store title 1 again.
  BaixarPdfBoletoPlugBoleto(nullptr, *q, "FINANCEIRO", "TITULOS_RECEBER", "segunda via");
  BaixarPdfBoletoPlugBoleto(nullptr, *q, "FINANCEIRO", "TITULOS_RECEBER", "segunda via");
  EXPECT_EQ(Boletos(), 2);  // title 1 twice, under one name; title 2 never
  EXPECT_EQ(db_.session->Scalar("SELECT COUNT(DISTINCT NOME_ARQUIVO) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO").integer, 1);
  // Both rows hold the same values, so MAX picks the common one: origin "M" followed by the reason
  // passed in the call.
  EXPECT_EQ(db_.session->Scalar("SELECT MAX(ORIGEM) || MAX(JUSTIFICATIVA) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO").text, "Msegunda via");
  // A negative start makes SUBSTR count from the end; "_pb1.pdf" has exactly eight characters.
  EXPECT_EQ(db_.session->Scalar("SELECT SUBSTR(MAX(NOME_ARQUIVO), -8) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO").text, "_pb1.pdf");
  // from the e-document screens a title keeps its one stored slip
  BaixarPdfBoletoPlugBoleto(nullptr, *q, "GESTAO_VENDAS", "E-DOC", "");
  // Title 1 already has a slip, so this call adds none, while the same title asked for from
  // FINANCEIRO got a second one.
  EXPECT_EQ(Boletos(), 2);

  // what the service gives instead of a PDF is never stored
  peer_.Download("html");
  EXPECT_THROW(BaixarPdfBoletoPlugBoleto(nullptr, *q, "FINANCEIRO", "TITULOS_RECEBER", ""), Exception);
  EXPECT_EQ(Boletos(), 2);

  peer_.Download("pdf");
  // The slip now has a reason text from the service, and the print request fails. The user sees a
  // fixed warning first and then that reason; EAbort ends the run without a message of its own.
  peer_.Situacao("pb1", "EMITIDO", "CEP do pagador inválido");
  peer_.Impressao("falha");
  ui.ExpectMessage(mtWarning, "Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.", Buttons({mbOK}));
  ui.ExpectMessage(mtError, "CEP do pagador inválido", Buttons({mbOK}));
  EXPECT_THROW(BaixarPdfBoletoPlugBoleto(nullptr, *q, "FINANCEIRO", "TITULOS_RECEBER", ""), EAbort);
}

TEST_F(PlugBoleto, ABatchIsOneFileOfTheUsersOwnAndAProtocolErrorStopsSilently) {
  ui::testing::Session ui;
  IncluirBoletosPlugBoleto(nullptr, titulos_, observacao_, nullptr);
  auto q = Requisicao();
  ImprimirBoletosPlugBoleto(nullptr, *q, "Open");
  const auto requests = peer_.Requests();
  // Requests 0 and 1 were the two inclusions. Number 2 asks about both ids in one call, and number
  // 3 orders the print of both.
  EXPECT_NE(requests[2].path.find("IdIntegracao=pb1,pb2"), std::string::npos) << requests[2].path;
  EXPECT_NE(requests[3].body.find("\"Boletos\":[\"pb1\",\"pb2\"]"), std::string::npos) << requests[3].body;
  EXPECT_NE(requests[3].body.find("\"TipoImpressao\":0"), std::string::npos);
  peer_.Impressao("404");
  ui.ExpectMessage(mtWarning, "Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. ", Buttons({mbOK}));
  // The warning has already told the user what happened, so the run ends with EAbort, the
  // exception that is not shown.
  EXPECT_THROW(ImprimirBoletosPlugBoleto(nullptr, *q, "Print"), EAbort);
  ui.Verify();
}

TEST_F(PlugBoleto, TheTokenIsASecretSettingCheckedBeforeAnyRequest) {
  // The first token has the right length but capital letters; the second file lacks the setting
  // altogether.
  const std::pair<std::string, const char*> casos[] = {
      {"SLIP_SERVICE_TOKEN=0123456789ABCDEF0123456789ABCDEF\n", "32 caracteres hexadecimais minúsculos"},
      {"OUTRA=1\n", "não está configurado"},
  };
  for (const auto& [texto, erro] : casos) {
    EscreveSegredo(texto, 0600);
    try {
      // The file is read anew at each call, so the text written just above is the one being
      // checked.
      CriarHttpPlugBoleto(nullptr);
      ADD_FAILURE() << texto;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(erro), std::string::npos) << e.Message();
      // The message states the rule that was broken and must not quote the token itself.
      EXPECT_EQ(e.Message().find("0123456789"), std::string::npos);
    }
  }
  EscreveSegredo("SLIP_SERVICE_TOKEN=0123456789abcdef0123456789abcdef\n", 0644);
  EXPECT_THROW(CriarHttpPlugBoleto(nullptr), Exception);  // a file others can read
  // All three refusals came before anything was sent.
  EXPECT_TRUE(peer_.Requests().empty());
}

TEST(BoletoJson, TextHelpersAndTheRowRules) {
  // The result holds the second and third byte only: 42 and 43, the letters B and C.
  EXPECT_EQ(TFMXUtils::HexToString("414243"), "BC");
  // Works on one byte per letter: ç is E7, not the two bytes C3 A7 of UTF-8.
  EXPECT_EQ(TFMXUtils::StringToHex("Aç"), "41E7");
  // Only the low byte of the code is kept: 20AC gives AC, which is ¬, while 00e7 gives ç. Both
  // cases of hex digits are read.
  EXPECT_EQ(TFMXUtils::ReplaceHexToString("preço \\u20AC e \\u00e7\\u00e7"), "preço ¬ e çç");
  EXPECT_THROW(TFMXUtils::ReplaceHexToString("C:\\users"), EConvertError);
  EXPECT_EQ(TFMXUtils::ReplaceCommaText("\"a\",\"b\""), "a,b");
  // A sign without a plain counterpart becomes a question mark.
  EXPECT_EQ(TFMXUtils::RemoveAcento("ação €"), "acao ?");
  // Fills the shared lists, so it has to run before any of them is read.
  CriaListasCamposJSON();
  ASSERT_EQ(ListaCamposBoleto->Count(), 58);
  // Compares the pointers: both names stand for one list, and a change through either is seen
  // through the other.
  EXPECT_EQ(ListaCamposTitulo, ListaCamposBoleto);
  EXPECT_EQ(ListaCamposCedente->Count(), 11);
  EXPECT_EQ(ListaCamposConta->Count(), 10);
  EXPECT_EQ(ListaCamposConvenio->Count(), 15);
}

}  // namespace
