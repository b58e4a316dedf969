// The receivable titles list on its own screen: the typed search over the
// criteria blocks (conversions, case, hostile texts, own titles), bad values
// and the CSV export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "erpdb/Erpdb.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/ui/testing/Testing.h"

#include <sqlite3.h>

namespace {

using ui::testing::Click;

// Each test gets its own fixture: a test database with three titles for three customers, and the
// list form created over it. The members are destroyed in reverse order, so the form goes first,
// then the adopted database, then the session both were built on.
class TituloReceberLista : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Titles 1 and 3 are created by the session's user and title 2 by 'OUTRO', which the
    // own-titles test depends on. Due dates are counted from SYSDATE so the titles stay open and
    // not overdue on whatever day the tests run, while issue dates are fixed because the searches
    // compare them with literal dates.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (901, 901, 'Casa', '2');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (902, 902, 'Frigo', '3');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 900, 'Usuário', USER);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (10, 900, 'Mercado O''Neil', 'Oneil');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (20, 901, 'Casa de Carnes 50%', 'Casa');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (30, 902, 'Frigo -- Sul', 'frigo sul');
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (1, 'Vendas');
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, USUARIO_CRIACAO)
SELECT 1, 'T-1', 1, 1, 1, 1, 10, DATE '2026-01-10', TRUNC(SYSDATE) + 10, 1234.5, USER FROM DUAL UNION ALL
SELECT 2, 't-2', 1, 1, 1, 1, 20, DATE '2026-01-11', TRUNC(SYSDATE) + 20, 200, 'OUTRO' FROM DUAL UNION ALL
SELECT 3, 'X-3', 1, 1, 1, 1, 30, DATE '2026-01-12', TRUNC(SYSDATE) + 30, 300, USER FROM DUAL;
)", "titulos");
    // The form has no owner, so lista_ alone deletes it.
    lista_.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
  }
  // Runs one search the way a user would, through the combo boxes, the text and the case button,
  // and returns the keys found. As the result is a set, neither row order nor a repeated row would
  // be noticed.
  std::set<int> Pesquisa(const char* campo, const char* operador, const std::string& texto, TRadioButton* caixa = nullptr) {
    TF_Titulo_Receber_Novo& l = *lista_;
    l.ComboBox1->SetItemIndex(l.ComboBox1->Items()->IndexOf(campo));
    // Setting the index from code is followed by the change handler by hand, before the operator
    // is looked up, so that whatever it does to ComboBox2 is done by then.
    l.ComboBox1Change(l.ComboBox1);
    l.ComboBox2->SetItemIndex(l.ComboBox2->Items()->IndexOf(operador));
    // The case button is set on each search, falling back to upper case, so an earlier choice in
    // the same test does not carry over.
    l.Word_Search->SetText(texto);
    (caixa ? caixa : l.rbMaiusculas)->SetChecked(true);
    // The handler is called directly, so an exception it throws reaches the test; the bad-value
    // cases rely on this.
    l.B_PesquisaClick(l.B_Pesquisa);
    std::set<int> r;
    TQuery& q = *l.Q_Titulo_Receber;
    for (q.First(); !q.Eof(); q.Next()) r.insert(q.FieldByName("CHAVE").AsInteger());
    return r;
  }
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista_;
};

TEST_F(TituloReceberLista, TypedSearchByFieldOperatorAndCase) {
  TF_Titulo_Receber_Novo& l = *lista_;
  // A null caixa means the upper-case button. The others are pointers into the live form, so the
  // table has to be built inside the test.
  struct Caso {
    const char* campo;
    const char* operador;
    std::string texto;
    TRadioButton* caixa;
    std::set<int> titulos;
  };
  // Case conversion applies to the typed text and not to the stored number: "t-" becomes "T-" and
  // finds T-1 but not t-2. "1234,5" has a decimal comma and "<" is strict, so title 1 at 1234.5
  // stays out and 200 and 300 remain. "11/01/2026" is read day first, as 11 January, the issue
  // date of title 2. Spaces around a key are ignored, so " 2 " finds title 2.
  for (const Caso& c : std::vector<Caso>{
           {"Numero Titulo", "Contendo", "t-", nullptr, {1}},          // upper-cased: "t-2" is not "T-"
           {"Numero Titulo", "Contendo", "T-", l.rbMinusculas, {2}},   // lower-cased
           {"Numero Titulo", "Iniciado", "t", l.rbIdentico, {2}},      // as typed
           {"Numero Titulo", "Finalizado", "-3", nullptr, {3}},
           {"Numero Titulo", "<>", "T-1", l.rbIdentico, {2, 3}},
           {"Favorecido", "=", "Mercado O'Neil", l.rbIdentico, {1}},  // a quote is a value, not SQL
           {"Favorecido", "Contendo", "50%", nullptr, {2}},
           {"Favorecido", "Contendo", "--", nullptr, {3}},
           {"Favorecido", "Contendo", "' OR '1'='1", nullptr, {}},
           {"Nome Fantasia Cliente", "Contendo", "frigo", l.rbMinusculas, {3}},
           {"Chave", ">", "1", nullptr, {2, 3}},
           {"Chave", "=", " 2 ", nullptr, {2}},
           {"Valor", ">=", "300", nullptr, {1, 3}},
           {"Valor", "<", "1234,5", nullptr, {2, 3}},
           {"Data Emissao", "=", "11/01/2026", nullptr, {2}},
           {"Data Emissao", "<=", "11/01/2026", nullptr, {1, 2}},
           {"Código Cliente", "=", "30", nullptr, {3}},
           {"Codigo Especie", "=", "dm", nullptr, {1, 2, 3}},
           {"Numero Titulo", "Contendo", "", nullptr, {1, 2, 3}},  // no text: no criterion
       }) {
    // The brackets make an empty text or surrounding spaces visible in a failure message.
    SCOPED_TRACE(std::string(c.campo) + " " + c.operador + " [" + c.texto + "]");
    EXPECT_EQ(Pesquisa(c.campo, c.operador, c.texto, c.caixa), c.titulos);
  }
  // The operator of one search does not stay in the text for the next.
  EXPECT_EQ(Pesquisa("Chave", "<", "3", nullptr), (std::set<int>{1, 2}));
  // Were the "<" criterion still in the query, key < 3 and key = 3 together would find nothing
  // instead of title 3.
  EXPECT_EQ(Pesquisa("Chave", "=", "3", nullptr), (std::set<int>{3}));
}

// Covers a key that is no number, a date of the right shape whose day does not exist, and a
// malformed amount. Each must raise an error naming the field and the text as typed.
TEST_F(TituloReceberLista, BadValuesAreRefusedAndTheScreenStaysUsable) {
  for (const auto& [campo, texto] : std::vector<std::pair<const char*, const char*>>{
           {"Chave", "abc"}, {"Data Vencimento", "31/02/2024"}, {"Valor", "1.2.3x"}}) {
    SCOPED_TRACE(texto);
    // EXPECT_THROW checks just the exception's type, so the inner catch compares the message and
    // then throws again; without the rethrow the outer check would fail.
    EXPECT_THROW(
        {
          try {
            Pesquisa(campo, "=", texto);
          } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Valor inválido para ") + campo + ": " + texto);
            throw;
          }
        },
        Exception);
  }
  // The same form, after three refused searches, must still find X-3.
  EXPECT_EQ(Pesquisa("Numero Titulo", "Contendo", "X"), (std::set<int>{3}));
}

TEST_F(TituloReceberLista, UsersLimitedToTheirOwnTitles) {
  // With the flag at 0 the search keeps titles whose creator is the session's user, so title 2
  // drops out. The flag changes while the form exists, so the form must pick up the new value
  // without being created again.
  db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_TITULO_RECEBER = 0");
  EXPECT_EQ(Pesquisa("Numero Titulo", "Contendo", ""), (std::set<int>{1, 3}));
  db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_TITULO_RECEBER = 1");
  EXPECT_EQ(Pesquisa("Numero Titulo", "Contendo", ""), (std::set<int>{1, 2, 3}));
}

TEST_F(TituloReceberLista, ExportWritesOneUnquotedLinePerTitle) {
  const std::string pasta = ::testing::TempDir() + "/zelor_titulos_csv";
  std::filesystem::create_directories(pasta);
  // The name is given without an extension; the export adds ".csv" itself.
  const std::string arquivo = pasta + "/titulos";
  // A file left by an earlier run would otherwise let the checks pass without a new export.
  std::filesystem::remove(arquivo + ".csv");
  lista_->Show();
  // Narrows the list to title 1, so the line after the header is known.
  Pesquisa("Chave", "=", "1");
  ui::testing::Session s;
  // The expectations are registered before the click, because the dialog and the message appear
  // while the click is being handled.
  s.ExpectDialog("open").Answer(std::map<std::string, std::string>{{"FileName", arquivo}});
  s.ExpectMessage(mtInformation, "Arquivo gerado !", Buttons({mbOK}));
  Click(lista_->b_exportar);
  // Binary mode keeps the line ends as written, so the "\r\n" can be compared on every platform.
  std::ifstream f(arquivo + ".csv", std::ios::binary);
  const std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The header is expected in a single-byte encoding, where \xe9 is é, \xe7 is ç and \xe3 is ã.
  // The literals are split after an escape when the next letter is a hex digit: "\xe9c" would be
  // read as one longer escape.
  const std::string cabecalho =
      "Empresa ,Chave ,Esp\xe9" "cie ,Titulo ,Descri\xe7\xe3o ,Cliente ,Empenho ,Emiss\xe3o ,Vencimento ,"
      "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Esp\xe9" "cie Cobran\xe7" "a \r\n";
  // An assertion that stops the test, since the next substr would throw if the file were shorter
  // than the header.
  ASSERT_EQ(texto.substr(0, cabecalho.size()), cabecalho);
  // The 38 characters end after the first digit of the year. The apostrophe in the customer's name
  // is written as it is, without quotes around the field.
  EXPECT_EQ(texto.substr(cabecalho.size(), 38), "1,1,DM,T-1,Mercado O'Neil,10,1,10/01/2");
  // The amount 1234.5 comes out with a point and two decimals. The empty field before it is the
  // original due date; the settlement columns after it are empty, the last one holding a single
  // space.
  EXPECT_NE(texto.find(",,1234.50,,,, \r\n"), std::string::npos) << texto;
  // A folder that does not exist: a clear message and no file.
  const std::string ruim = pasta + "/nao/existe/titulos";
  s.ExpectDialog("open").Answer(std::map<std::string, std::string>{{"FileName", ruim}});
  // Any wording will do, as long as the message contains the path that could not be written.
  s.ExpectErrorBox("").TextMatches([&](const std::string& m) { return m.find(ruim) != std::string::npos; });
  Click(lista_->b_exportar);
  EXPECT_FALSE(std::filesystem::exists(ruim + ".csv"));
  s.Verify();
}

// The titles are found through an index for the searches that narrow them:
// the customer, the company, the open titles by due date, the creator.
TEST_F(TituloReceberLista, SearchesReachTheTitlesByIndex) {
  TF_Titulo_Receber_Novo& l = *lista_;
  // Translates the query's present SQL text to SQLite and returns the plan, one step per line. It
  // must be called after a search, because the search shapes that text.
  auto plano = [&]() {
    // The cast holds because the test session is an oracle::SessionImpl; it is not checked at run
    // time.
    auto& impl = static_cast<oracle::SessionImpl&>(*db_.session);
    const oracle::PreparedPtr p = impl.Translate(l.Q_Titulo_Receber->SQL().Text());
    sqlite3_stmt* st = nullptr;
    // EXPECT is used because ASSERT needs a function returning void. If preparing fails, st stays
    // null, the loop is skipped and finalizing null does nothing.
    EXPECT_EQ(sqlite3_prepare_v2(impl.Handle(), ("EXPLAIN QUERY PLAN " + p->sqliteText).c_str(), -1, &st, nullptr),
              SQLITE_OK);
    std::string t;
    while (st && sqlite3_step(st) == SQLITE_ROW) t += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
    sqlite3_finalize(st);
    return t;
  };
  // T is the titles' alias in the query. The scan is looked for with a line end or a space after
  // it, so a longer alias beginning with T is not mistaken for it. A plan step worded "USING
  // COVERING INDEX" would not count as a match.
  auto porIndice = [](const std::string& plan) {
    return plan.find("SEARCH T USING INDEX") != std::string::npos && plan.find("SCAN T\n") == std::string::npos &&
           plan.find("SCAN T ") == std::string::npos;
  };
  // With all three situations ticked the flags exclude no title, so the index has to come from the
  // typed criterion.
  for (TCheckBox* c : {l.cbAbertos, l.cbLiquidados, l.cbVencidos}) c->SetChecked(true);
  Pesquisa("Código Cliente", "=", "10");
  EXPECT_TRUE(porIndice(plano())) << plano();
  Pesquisa("Chave", "=", "2");
  EXPECT_TRUE(porIndice(plano())) << plano();
  l.cbLiquidados->SetChecked(false);
  l.cbVencidos->SetChecked(false);
  Pesquisa("Numero Titulo", "Contendo", "");  // open titles not yet due
  EXPECT_TRUE(porIndice(plano())) << plano();
  l.DBLookupComboBox1->SetKeyValue(Variant(1));
  for (TCheckBox* c : {l.cbAbertos, l.cbLiquidados, l.cbVencidos}) c->SetChecked(true);
  Pesquisa("Numero Titulo", "Contendo", "");  // one company
  EXPECT_TRUE(porIndice(plano())) << plano();
  // Company 0 stands for all companies, which leaves the creator as the narrowing criterion of the
  // last search.
  l.DBLookupComboBox1->SetKeyValue(Variant(0));
  db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_TITULO_RECEBER = 0");
  Pesquisa("Numero Titulo", "Contendo", "");  // own titles
  EXPECT_TRUE(porIndice(plano())) << plano();
}

}  // namespace
