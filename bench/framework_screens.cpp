// A second-generation list screen opening and showing 100,000 rows, against
// the same statement stepped directly on SQLite; and a filter of that list
// (criteria rewrite, test statement, reopen) through the real dialog.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "erpdb/Erpdb.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_FiltroGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Interaction.h"

namespace {

// Measures a list form over a 100,000-row table in three ways: opening and drawing it, filtering
// it through its dialog, and running the filter's two kinds of statement on a plain TQuery.
// BM_SqliteStepDireto reads the same columns through its own SQLite connection as the baseline.
// All share one Data, which creates and fills the table on first use and publishes the session
// under the name "Data_Base". The column list here is repeated in BM_SqliteStepDireto, so the two
// must change together.
constexpr const char* kSelect = "SELECT ID, N1, N2, S1, S2, UF, D1 FROM BENCH_LISTA";

class TF_Lista_Bench : public TF_EntryGrid5 {
 public:
  explicit TF_Lista_Bench(TComponent* owner) : TF_EntryGrid5(owner) {
    MainTable->SQL().SetText(kSelect);
    // The grid is tied to the inherited data source and then handed to the base class through
    // Grid.
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_MainTable);
    Grid = DBGrid1;
  }
  TDBGrid* DBGrid1;
};

// Nobody at the screen: every modal form is confirmed as it stands.
class Confirma : public ui::DefaultInteraction {
 public:
  // No modal loop runs: the form gets mrOk and the caller gets the same answer at once, so the
  // filter dialog is accepted with the criteria already in its dataset.
  int ShowModal(TCustomForm& form) override {
    form.SetModalResult(mrOk);
    return mrOk;
  }
};

// The TDatabase holds a raw pointer to the session owned by db, so db is declared first and
// destroyed last.
struct Data {
  erpdb::TestDatabase db;
  std::unique_ptr<TDatabase> database;
  Data() {
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    auto& s = *db.session;
    s.Exec("CREATE TABLE D (N NUMBER(3))");
    for (int i = 0; i < 100; ++i) s.Exec("INSERT INTO D (N) VALUES (:N)", {{"N", oracle::Value::Int(i)}});
    s.Exec(
        "CREATE TABLE BENCH_LISTA (ID NUMBER(10), N1 NUMBER(12,2), N2 NUMBER(12,2), S1 VARCHAR2(30), "
        "S2 VARCHAR2(30), UF VARCHAR2(2), D1 DATE)");
    // X takes each value from 0 to 99,999 once: A.N gives the thousands, B.N the tens and C.N,
    // held below 10, the units. For example 42, 31 and 7 give 42,317.
    s.Exec(
        "INSERT INTO BENCH_LISTA SELECT X, X * 1.5, X / 4, 'nome ' || X, 'cidade ' || X, 'SP', SYSDATE "
        "FROM (SELECT A.N * 1000 + B.N * 10 + C.N X FROM D A, D B, D C WHERE C.N < 10)");
    s.Exec("COMMIT");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(db.session.get());
  }
};

Data& Shared() {
  static Data data;
  return data;
}

// Show: rights, open (every row fetched), buttons; then the grid draws a screenful.
void BM_ListaAbreEMostra(benchmark::State& state) {
  // The call is made for its effect: the database must exist before the form is created.
  Shared();
  std::unique_ptr<TF_Lista_Bench> f(ui::Create<TF_Lista_Bench>(nullptr));
  for (auto _ : state) {
    f->Show();
    for (int linha = 1; linha <= 30; ++linha)
      for (int coluna = 0; coluna < f->DBGrid1->FieldCount(); ++coluna)
        benchmark::DoNotOptimize(f->DBGrid1->DrawCell(linha, coluna));
    benchmark::DoNotOptimize(f->MainTable->RecordCount());
    // Hiding and closing stay out of the timing. The close makes the next Show open the table and
    // fetch its rows again.
    state.PauseTiming();
    f->Hide();
    f->MainTable->Close();
    state.ResumeTiming();
  }
  // The constant is the row count of BENCH_LISTA and must change with the fill above.
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_SqliteStepDireto(benchmark::State& state) {
  Data& d = Shared();
  sqlite3* db = nullptr;
  // A separate read-only connection to the same file bypasses the engine; SQLITE_OPEN_URI lets the
  // path also be a file: URI.
  if (sqlite3_open_v2(d.db.database->Path().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError("cannot open the database file");
    return;
  }
  // Owner and table form one quoted SQLite name with a dot inside, not a schema and a table.
  const char* sql = "SELECT ID, N1, N2, S1, S2, UF, D1 FROM \"ZELOR_BENCH.BENCH_LISTA\"";
  for (auto _ : state) {
    // Preparing and finalizing are inside the loop, so each pass pays for compiling the statement,
    // as a reopened list would.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < 7; ++i) {
        // Texts are copied into a string, because SQLite's buffer lasts only until the next step;
        // other values are read as doubles.
        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
          benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               static_cast<size_t>(sqlite3_column_bytes(st, i))));
        else
          benchmark::DoNotOptimize(sqlite3_column_double(st, i));
      }
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * 100000);
}

// One criterion through the filter dialog: rewrite, test statement, reopen.
void BM_FiltroReescreveEReabre(benchmark::State& state) {
  Shared();
  Confirma confirma;
  SetInteraction(&confirma);
  std::unique_ptr<TF_Lista_Bench> f(ui::Create<TF_Lista_Bench>(nullptr));
  f->Show();
  // Argument 0 is the narrow filter, ID from 99000 up, which matches 1,000 rows. Argument 1 is the
  // wide one, S1 starting with "nome 9": 1 + 10 + 100 + 1,000 + 10,000 = 11,111 rows.
  const bool amplo = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    TClientDataSet& c = *f->Q_Criterio_Filtro2;
    // The criteria dataset is rebuilt on each pass so that it holds exactly one criterion;
    // otherwise they would pile up.
    c.Close();
    c.CreateDataSet();
    c.Append();
    c.FieldByName("CONECTOR").SetAsString("E");
    c.FieldByName("CAMPO").SetAsString(amplo ? "S1" : "ID");
    c.FieldByName("OPERADOR").SetAsString(amplo ? "INICIADO" : "MAIOR IGUAL");
    c.FieldByName("VALOR1").SetAsString(amplo ? "nome 9" : "99000");
    c.Post();
    state.ResumeTiming();
    f->B_FiltroClick(f->B_Filtro);
    benchmark::DoNotOptimize(f->MainTable->RecordCount());
  }
  state.counters["rows"] = f->MainTable->RecordCount();
  f->Hide();
  // confirma is local to this function, so the global pointer to it must be cleared before
  // returning.
  SetInteraction(nullptr);
}

BENCHMARK(BM_ListaAbreEMostra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteStepDireto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiltroReescreveEReabre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace


namespace {
// The pieces of a wide filter: the test statement alone, and the reopen alone.
void BM_FiltroPartes(benchmark::State& state) {
  Shared();
  TQuery q;
  q.DatabaseName = "Data_Base";
  // With argument 1 the added "AND 1 = 0" keeps every row out, which leaves the cost of a test
  // statement. With argument 0 the 11,111 matching rows are opened.
  q.SQL().SetText(std::string(kSelect) + "\r\n/* Clausula WHERE */\r\nWHERE \r\n  \"S1\" LIKE :pFiltro1" +
                  (state.range(0) ? "\r\nAND 1 = 0" : ""));
  // The parameter is set once, and each reopening uses it again.
  q.ParamByName("pFiltro1").SetAsString("nome 9%");
  for (auto _ : state) {
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
    q.Close();
  }
}
BENCHMARK(BM_FiltroPartes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
