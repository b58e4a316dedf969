// The customer history list's search over every customer of the scaled demo
// database, against the same translated statement stepped on SQLite with the
// same binds and functions; and the credit detail of one customer with 10,000
// titles: shown, period filtered, "Títulos" loaded.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ScaledDatabase.h"
#include "platform/db/DBValue.h"
#include "customer/U_Historico_Cliente.h"
#include "customer/U_Historico_Cliente_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Runtime.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/testing/Testing.h"

namespace {

// Serves as both the customer code and the party id of the seeded customer, and is the key by
// which the benchmark finds it in the list.
constexpr int kCliente = 990001;

// The detail, when it opens, shows its titles and closes.
class Usuario : public ui::DefaultInteraction {
 public:
  // Answers at once instead of waiting for a user, so the click that opens a modal form returns as
  // soon as the work in here is done. Forms of other types are just cancelled.
  int ShowModal(TCustomForm& form) override {
    if (auto* d = dynamic_cast<TF_Historico_Cliente_Detalhe*>(&form); d && abreTitulos) {
      ui::testing::ChooseTab(d->PageControl1, d->TabTitulos);
      titulos = d->Q_Titulo->RecordCount();
    }
    form.SetModalResult(mrCancel);
    return mrCancel;
  }
  int titulos = 0;
  bool abreTitulos = true;
};

// Owns everything the benchmarks share, from the database files up to the global search form. Each
// layer holds a plain pointer to, or depends on, the one built before it, so building goes upwards
// and teardown goes strictly downwards.
struct Fixture {
  ScaledDatabase scaled{"customer-bench-"};
  std::shared_ptr<oracle::Database> db;
  std::shared_ptr<oracle::Session> session;
  std::unique_ptr<TDatabase> base;
  Usuario usuario;

  Fixture() {
    db = erpdb::OpenDatabase(scaled.path);
    session = db->Connect("BENCH", scaled.password);
    auto& s = *session;
    s.Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 1 WHERE USERNAME = USER");
    // One customer with 10,000 titles, half of them settled.
    // COUNT(*) comes back as an integer.
    const oracle::Value ja =
        s.Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", {{"C", oracle::Value::Int(kCliente)}});
    // A kept database may already hold this customer from an earlier run; the seeding is then
    // skipped, which avoids inserting the same keys twice. Both numeric fields must be zero for
    // the count to be taken as none.
    if (ja.integer == 0 && ja.number == 0) {
      s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
             "VALUES (:C, :C, 'Cliente dos Dez Mil Títulos', '99000111000199')",
             {{"C", oracle::Value::Int(kCliente)}});
      s.Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, LIMITE_CREDITO, "
             "ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (:C, :C, 'Cliente dos Dez Mil Títulos', '99000111000199', 50000, 1, 1)",
             {{"C", oracle::Value::Int(kCliente)}});
      // MOD on the key spreads the titles. For i = 7 the key is 90000007, so the title falls due
      // 83 days ago (-90 + 7), is worth 107 and, being odd, stays open; even keys were settled ten
      // days ago. Due dates run from 90 days ago to 89 days ahead.
      for (int i = 0; i < 10000; ++i)
        s.Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
               "CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DATA_BAIXA) VALUES (:K, :N, 1, :C, "
               "TRUNC(SYSDATE) - 100, TRUNC(SYSDATE) - 90 + MOD(:K, 180), 100 + MOD(:K, 50), "
               "CASE WHEN MOD(:K, 2) = 0 THEN TRUNC(SYSDATE) - 10 END)",
               {{"K", oracle::Value::Int(90000000 + i)}, {"N", oracle::Value::Str("DM" + std::to_string(i))},
                {"C", oracle::Value::Int(kCliente)}});
      s.Exec("COMMIT");
    }
    base = std::make_unique<TDatabase>(nullptr);
    base->DatabaseName = "Data_Base";
    // Only the raw pointer is handed over; the session stays owned by this fixture and has to
    // outlive the TDatabase.
    base->SetHandle(session.get());
    SetInteraction(&usuario);
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
  }
  ~Fixture() {
    // The form goes first, while its database still exists, and the files go last, because
    // Remove() requires every connection to be closed.
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    SetInteraction(nullptr);
    base.reset();
    session.reset();
    db.reset();
    scaled.Remove();
  }
};

Fixture& Shared() {
  // Built on the first call and kept until the program exits, so the costly database is made once
  // for all the benchmarks and outside their timed loops.
  static Fixture f;
  return f;
}

// Every customer: the search with nothing typed, through the screen.
void BM_PesquisaLista(benchmark::State& state) {
  // Called for its effect: the form below needs the connected Data_Base that the fixture sets up.
  Fixture& f = Shared();
  std::unique_ptr<TF_Historico_Cliente> t(ui::Create<TF_Historico_Cliente>(nullptr, &F_Historico_Cliente));
  t->Show();
  for (auto _ : state) {
    ui::testing::Click(t->btnLocalizar);
    benchmark::DoNotOptimize(t->Q_Cliente->RecordCount());
  }
  state.counters["rows"] = t->Q_Cliente->RecordCount();
  (void)f;
}

// The statement the screen ran, translated once, stepped straight on SQLite.
void BM_PesquisaListaDireta(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<TF_Historico_Cliente> t(ui::Create<TF_Historico_Cliente>(nullptr, &F_Historico_Cliente));
  t->Show();
  // One search through the screen leaves its statement and parameter values in Q_Cliente, from
  // which the direct run is prepared.
  ui::testing::Click(t->btnLocalizar);
  auto& impl = static_cast<oracle::SessionImpl&>(*f.session);
  const oracle::PreparedPtr p = impl.Translate(t->Q_Cliente->SQL().Text());
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(impl.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(impl.Handle()));
    return;
  }
  // SQLite numbers parameters from 1 while paramNames counts from 0, hence i - 1. Past the end of
  // that list SQLite's own name is used, without its leading marker character.
  for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
    const char* nome = sqlite3_bind_parameter_name(st, i);
    std::string bind = i - 1 < static_cast<int>(p->paramNames.size()) ? p->paramNames[i - 1] : (nome ? nome + 1 : "");
    TParam* param = t->Q_Cliente->Params().FindParam(bind);
    // A parameter the query does not know is bound as a default Value, so none is left to whatever
    // the statement held before.
    oracle::BindValue(st, i, param ? db::FromVariant(param->Value()) : oracle::Value());
  }
  // Every value of every row read, as the data set reads them.
  for (auto _ : state) {
    // The sum has no meaning of its own; it makes each value be read and, through DoNotOptimize,
    // keeps the compiler from dropping the reads.
    int64_t n = 0;
    const int colunas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < colunas; ++c)
        if (sqlite3_column_type(st, c) == SQLITE_TEXT)
          n += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
        else
          n += sqlite3_column_double(st, c) != 0;
    // Rewinds the statement but keeps its bindings, so each iteration steps the same query again.
    sqlite3_reset(st);
    benchmark::DoNotOptimize(n);
  }
  sqlite3_finalize(st);
}

// The credit detail of the customer of 10,000 titles.
void BM_DetalheDezMilTitulos(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<TF_Historico_Cliente> t(ui::Create<TF_Historico_Cliente>(nullptr, &F_Historico_Cliente));
  t->Show();
  ui::testing::ChooseItem(t->ComboBox2, "Contendo");
  ui::testing::EnterText(t->edPesquisa, "dez mil");
  ui::testing::Click(t->btnLocalizar);
  // The click on B_Novo is only worth timing with this customer as the current row, so the
  // benchmark gives up if the search did not list it.
  if (!t->Q_Cliente->Locate("CODIGO_CLIENTE", Variant(kCliente))) {
    state.SkipWithError("the customer of 10,000 titles is not listed");
    return;
  }
  // Takes the registered argument: with 1 the interaction opens the titles tab inside ShowModal,
  // with 0 it closes the detail straight away.
  f.usuario.abreTitulos = state.range(0) != 0;
  for (auto _ : state) ui::testing::Click(t->B_Novo);
  state.counters["titles"] = f.usuario.titulos;
}

// Three fixed iterations replace the library's own search for a count, which would repeat a pass
// over the whole customer list more often.
BENCHMARK(BM_PesquisaLista)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PesquisaListaDireta)->Unit(benchmark::kMillisecond)->Iterations(3);
// 1: shown, filtered and "Títulos" loaded (the target); 0: without the titles tab.
BENCHMARK(BM_DetalheDezMilTitulos)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
