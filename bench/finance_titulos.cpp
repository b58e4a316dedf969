// The receivable titles list searching one customer's titles ("Código
// Cliente" "=", every situation box ticked) among 1,000,000 titles of 1,000
// customers: from the search button to the grid drawn, against the statement
// the engine makes of the list's query stepped directly on the same SQLite
// connection (its routines included). ZELOR_BENCH_TITULOS changes the count.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Drain.h"
#include "erpdb/Erpdb.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Runtime.h"
#include "platform/oracle/sql/Values.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBGrids.h"

namespace {

// Times one customer search on a real list form, then the SQL behind it on bare SQLite. Both
// benchmarks share one Data, built on first use, which loads the database, shows the form and
// fills in its search panel, so none of that falls inside a timed loop. BM_PesquisaPorCliente
// presses the search button and draws cells. BM_SqliteDireto takes the statement text from the
// form's query, has the engine translate it and binds values by parameter name, so it depends on
// the text the query holds when it starts.
constexpr const char* kCliente = "123";

// Members are destroyed in reverse order: the form first, then the TDatabase, and last the session
// whose raw pointer the TDatabase was given. Keep that order when adding members.
struct Data {
  erpdb::TestDatabase db;
  std::unique_ptr<TDatabase> database;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista;
  int titulos = 1000000;

  Data() {
    if (const char* n = std::getenv("ZELOR_BENCH_TITULOS")) titulos = std::atoi(n);
    const auto inicio = std::chrono::steady_clock::now();
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    auto& s = *db.session;
    s.Exec("CREATE TABLE D (N NUMBER(3))");
    // D holds 0 to 99, so each join to itself adds two decimal digits: three copies number a
    // million rows inside the engine.
    for (int i = 0; i < 100; ++i) s.Exec("INSERT INTO D (N) VALUES (:N)", {{"N", oracle::Value::Int(i)}});
    // Customers get ids 1 to 1000 (A.N below 10 gives 10 * 100 rows). The user's own entity is
    // 5000, outside that range, so the later CLIENTE insert with ID_ENTIDADE <= 1000 leaves it
    // out. The employee row carries USER as its USERNAME, which ties it to the connected session.
    db.database->RunScript(s, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ)
SELECT A.N * 100 + B.N + 1, A.N * 100 + B.N + 1, 'Cliente ' || (A.N * 100 + B.N + 1), TO_CHAR(A.N * 100 + B.N + 1)
  FROM D A, D B WHERE A.N < 10;
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (5000, 5000, 'Usuário', 'U');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 5000, 'Usuário', USER);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL)
SELECT ID_ENTIDADE, ID_ENTIDADE, NOME FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE <= 1000;
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (1, 'Vendas');
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ZELOR.CONFIG_ZELOR);
UPDATE ZELOR.CONFIG_ZELOR SET MOEDA_NACIONAL = 1;
)", "base");
    // X runs from 1 to 1,000,000, so a larger :N adds nothing. Every thousandth title falls to the
    // same customer: X = 122 gives MOD 122 + 1 = 123, issued 122 days ago, due 92 days ago, worth
    // 222, with no DATA_BAIXA because 122 is not a multiple of 3. X = 1122 is also customer 123's,
    // and being a multiple of 3 it gets a DATA_BAIXA 122 days back.
    s.Exec(
        "INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
        "CODIGO_EMPRESA_LOCAL, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_CLIENTE, CODIGO_INDICE, DATA_EMISSAO, "
        "DATA_VENCIMENTO, VALOR, ORIGEM, MANUAL, DATA_BAIXA) "
        "SELECT X, 'T' || X, 1, 1, 1, 1, MOD(X, 1000) + 1, 1, TRUNC(SYSDATE) - MOD(X, 400), "
        "TRUNC(SYSDATE) - MOD(X, 400) + 30, 100 + MOD(X, 977), 'F', 0, "
        "CASE WHEN MOD(X, 3) = 0 THEN TRUNC(SYSDATE) - MOD(X, 200) END "
        "FROM (SELECT A.N * 10000 + B.N * 100 + C.N + 1 X FROM D A, D B, D C) WHERE X <= :N",
        {{"N", oracle::Value::Int(titulos)}});
    s.Exec("COMMIT");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(db.session.get());
    lista.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
    lista->Show();  // the showing selects the first field: the panel is set after it
    lista->ComboBox1->SetItemIndex(lista->ComboBox1->Items()->IndexOf("Código Cliente"));
    // The change handler is called directly, and before the operator is looked up in ComboBox2.
    lista->ComboBox1Change(lista->ComboBox1);
    lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items()->IndexOf("="));
    lista->Word_Search->SetText(kCliente);
    for (TCheckBox* c : {lista->cbAbertos, lista->cbLiquidados, lista->cbVencidos}) c->SetChecked(true);
    const oracle::Value n = s.Scalar("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER");
    // The literal 123 has to follow kCliente, or the printed count describes another customer.
    const oracle::Value c = s.Scalar("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE CODIGO_CLIENTE = 123");
    std::fprintf(stderr, "%lld titles (%lld of the customer) loaded in %.1f s\n", static_cast<long long>(n.integer),
                 static_cast<long long>(c.integer),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
  }
};

Data& Shared() {
  static Data data;
  return data;
}

void BM_PesquisaPorCliente(benchmark::State& state) {
  Data& d = Shared();
  TF_Titulo_Receber_Novo& l = *d.lista;
  int64_t linhas = 0;
  for (auto _ : state) {
    // Each pass repeats the whole search; the count and 30 rows of cells are read inside the
    // timing too, so work put off until drawing is also measured.
    l.B_PesquisaClick(l.B_Pesquisa);
    linhas = l.Q_Titulo_Receber->RecordCount();
    for (int linha = 1; linha <= 30; ++linha)
      for (int coluna = 0; coluna < l.DBGrid1->FieldCount(); ++coluna)
        benchmark::DoNotOptimize(l.DBGrid1->DrawCell(linha, coluna));
  }
  state.counters["rows"] = static_cast<double>(linhas);
}

// The same statement, as the engine translated it, stepped on its connection
// with the values the search binds.
void BM_SqliteDireto(benchmark::State& state) {
  Data& d = Shared();
  auto& impl = static_cast<oracle::SessionImpl&>(*d.db.session);
  // The text is whatever the form's query holds now, and it is translated once, outside the timed
  // loop.
  const oracle::PreparedPtr p = impl.Translate(d.lista->Q_Titulo_Receber->SQL().Text());
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(impl.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(impl.Handle()));
    return;
  }
  // Today's date goes through the engine's own date-to-text routine, so the bound text has the
  // form the engine uses.
  const std::string hoje = oracle::sql::DateTimeToDateText(DateOf(DataServidor()).Val);
  const std::string usuario = Trim(UsuarioBanco());
  // The name is taken by value because it is edited here: a leading colon is dropped and letters
  // are raised, so ":Hoje" and "HOJE" find the same value.
  auto valor = [&](std::string nome) -> std::string {
    if (!nome.empty() && nome[0] == ':') nome = nome.substr(1);
    for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (nome == "HOJE") return hoje;
    if (nome == "USUARIO") return usuario;
    if (nome == "CODIGO_CLIENTE") return kCliente;
    if (nome == "ABERTO" || nome == "LIQUIDADO" || nome == "VENCIDO") return "S";
    if (nome == "EMPRESA" || nome == "CHAVE") return "0";
    return "";
  };
  int64_t linhas = 0;
  for (auto _ : state) {
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
      const char* n = sqlite3_bind_parameter_name(st, i);
      // SQLite numbers parameters from 1 and paramNames from 0, hence i - 1. Past the end of
      // paramNames SQLite's own name is used, which is null for a nameless parameter.
      const std::string v = valor(static_cast<size_t>(i) <= p->paramNames.size() ? p->paramNames[i - 1] : (n ? n : ""));
      // An empty value is bound as NULL, "0" as an integer and the rest as text. SQLITE_TRANSIENT
      // makes SQLite copy the text, since v is gone before the statement is stepped.
      if (v.empty()) sqlite3_bind_null(st, i);
      else if (v == "0") sqlite3_bind_int64(st, i, 0);
      else sqlite3_bind_text(st, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // SQLite refuses new bindings on a statement that is still being stepped, so the next pass
    // relies on the drain leaving it reset.
    benchmark::DoNotOptimize(DrainDirect(st));
    linhas = 0;
  }
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(d.lista->Q_Titulo_Receber->RecordCount());
  benchmark::DoNotOptimize(linhas);
}

}  // namespace

// Benchmarks run in the order they are registered, so the search comes first and leaves its SQL in
// the query that BM_SqliteDireto translates.
BENCHMARK(BM_PesquisaPorCliente)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDireto)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
