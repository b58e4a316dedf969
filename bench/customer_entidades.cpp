// The party list over 100,000 parties (half of them customers): the refresh
// by the role boxes and a search on the name, each against the statement the
// list ran, translated once and stepped directly on the same connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "Drain.h"
#include "QueryDireta.h"
#include "customer/U_Entidade2.h"
#include "erpdb/Erpdb.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Runtime.h"
#include "platform/ui/Interaction.h"

namespace {

// Members are destroyed in reverse order, so the list goes before the TDatabase it reads through,
// and that before the session it points to. Keep the declaration order.
struct Data {
  erpdb::TestDatabase db;
  std::unique_ptr<TDatabase> database;
  std::unique_ptr<TF_Entidade2> lista;
  Data() {
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    auto& s = *db.session;
    const int codigos[] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
    for (int c : codigos)
      s.Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (:C, :C, 'P')",
             {{"C", oracle::Value::Int(c)}});
    // A helper table of the digits 0 to 99, joined with itself below to generate rows inside the
    // engine instead of inserting them one by one.
    s.Exec("CREATE TABLE D (N NUMBER(3))");
    for (int i = 0; i < 100; ++i) s.Exec("INSERT INTO D (N) VALUES (:N)", {{"N", oracle::Value::Int(i)}});
    // 100 x 100 x 10 combinations give every X from 0 to 99,999 exactly once: 12,345 comes from A
    // = 12, B = 34, C = 5. The filter C.N < 10 is what prevents duplicates. Ids are X + 1, so they
    // start at 1.
    s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ, CIDADE, "
           "UF, ATIVA) SELECT X + 1, X + 1, 'PARTE ' || X, 'Fantasia ' || X, 'J', LPAD(X, 14, '0'), 'CAMPO GRANDE', "
           "'MS', 1 FROM (SELECT A.N * 1000 + B.N * 10 + C.N X FROM D A, D B, D C WHERE C.N < 10)");
    // Each party gets one role by the parity of its id: an even id gives 1 + 0 = 1, an odd id
    // gives 1 + 2 = 3. Both types were inserted above.
    s.Exec("INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
           "SELECT ID_ENTIDADE, ID_ENTIDADE, 1 + MOD(ID_ENTIDADE, 2) * 2 FROM ZELOR_VEN.ENTIDADE");
    s.Exec("COMMIT");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(db.session.get());
    lista.reset(ui::Create<TF_Entidade2>(nullptr, &F_Entidade2));
    lista->Show();
  }
};

Data& Shared() {
  static Data data;
  return data;
}

// The list's current statement with its bound values, stepped on SQLite.
void Direto(benchmark::State& state, TQuery& q) {
  Data& d = Shared();
  auto& impl = static_cast<oracle::SessionImpl&>(*d.db.session);
  sqlite3_stmt* st = PreparaDireto(impl, q);
  if (!st) {
    state.SkipWithError(sqlite3_errmsg(impl.Handle()));
    return;
  }
  int64_t n = 0;
  // DrainDirect resets the statement after each pass, which lets the next one start from the first
  // row with the same bindings.
  for (auto _ : state) n += DrainDirect(st);
  benchmark::DoNotOptimize(n);
  sqlite3_finalize(st);
}

void BM_ListaAtualiza(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) {
    d.lista->Atualiza_Grid();
    benchmark::DoNotOptimize(d.lista->qryEntidades->RecordCount());
  }
  state.counters["rows"] = d.lista->qryEntidades->RecordCount();
}

void BM_DiretoAtualiza(benchmark::State& state) {
  Data& d = Shared();
  // Runs the refresh once, untimed, so that the query holds the refresh statement and not one left
  // by another benchmark.
  d.lista->Atualiza_Grid();
  Direto(state, *d.lista->qryEntidades);
}

// Sets the search controls without running anything. Both search benchmarks call it, so the list
// and the direct run look for the same text with the same options.
void Pesquisa(Data& d) {
  d.lista->ComboBox1->SetItemIndex(1);
  d.lista->ComboBox2->SetItemIndex(1);
  d.lista->Word_Search->SetText("parte 9");
}

void BM_ListaPesquisa(benchmark::State& state) {
  Data& d = Shared();
  Pesquisa(d);
  for (auto _ : state) {
    d.lista->B_PesquisaClick(d.lista->B_Pesquisa);
    benchmark::DoNotOptimize(d.lista->qryEntidades->RecordCount());
  }
  state.counters["rows"] = d.lista->qryEntidades->RecordCount();
}

void BM_DiretoPesquisa(benchmark::State& state) {
  Data& d = Shared();
  Pesquisa(d);
  // The search has to run before Direto, which copies the statement this click handler leaves in
  // the query.
  d.lista->B_PesquisaClick(d.lista->B_Pesquisa);
  Direto(state, *d.lista->qryEntidades);
}

BENCHMARK(BM_ListaAtualiza)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiretoAtualiza)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaPesquisa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiretoPesquisa)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
