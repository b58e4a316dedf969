// The sales-parameters list loading 1,000 companies whose every code points
// at a row (189 descriptions each), against the same statement, as the
// engine translated it, stepped directly on SQLite (target: at most 2x);
// and the editor opened on one record as "&Altera" does and saved unchanged
// (target: at most 50 ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Runtime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "sales_parameters/Tarvolib.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaRegistro.h"

namespace {

constexpr int kEmpresas = 1000;

// Nobody at the screen: the editor is saved as it opened, the list closed.
// A box means the save was refused.
class Grava : public ui::DefaultInteraction {
 public:
  // Counts refusals over the life of the object. The editor benchmark stops as soon as it is not
  // zero and reports the text kept in ultima.
  int caixas = 0;
  std::string ultima;
  // Answers No whatever buttons are offered, so a question raised during the save counts as a
  // refusal instead of waiting for a user.
  int MessageDlg(const std::string& texto, TMsgDlgType, TMsgDlgButtons) override {
    ++caixas;
    ultima = texto;
    return mrNo;
  }
  void ShowMessage(const std::string& texto) override {
    ++caixas;
    ultima = texto;
  }
  int ShowModal(TCustomForm& form) override {
    // The cast tells the editor from other forms: the editor gets its save button pressed, while
    // another modal form goes straight to being closed.
    if (auto* e = dynamic_cast<TF_ParametrosVendaDetalhe*>(&form)) {
      try {
        e->B_Grava->Click();
      } catch (const EAbort&) {
        ++caixas;  // ended silently after its box
      }
    }
    // A save that went through may already have ended the modal run. After a refusal the editor is
    // still open, and closing it here lets ShowModal return.
    if (!form.ModalRunEnded()) form.Close();
    if (Application) Application->ModalStep();
    return form.ModalResult();
  }
};

// Members are destroyed in reverse order: app first, then host, then db. The session whose raw
// pointer is given to host therefore outlives it, so db must stay declared ahead of the other two.
struct Data {
  erpdb::TestDatabase db;
  TDatabase host;
  std::unique_ptr<ui::UseApplication> app;
  Data() {
    // The process id in the name keeps two runs at the same time from sharing a file.
    const std::string roles = rtl::TempFolder() + "zelor_bench_roles_" + std::to_string(getpid());
    // The unnamed stream is closed at the end of this statement, so the file is fully written
    // before its path is published in the environment and the database is created.
    std::ofstream(roles) << "ZELOR_USER=ABCDEFGHIJKLMNOPQRSTUVWXYZ123\n";
    chmod(roles.c_str(), 0600);
    setenv("ZELOR_ROLE_PASSWORDS", roles.c_str(), 1);
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    db.database->CreateUser("VENDAS", "segredo");
    db.database->GrantRole("ZELOR_USER", "VENDAS");
    auto vendas = db.database->Connect("VENDAS", "segredo");
    auto& s = *vendas;
    s.Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) VALUES (1)");
    for (int e = 1; e <= kEmpresas; ++e)
      s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:E, 'Empresa ' || :E)",
             {{"E", oracle::Value::Int(e)}});
    // The demo's sales parameters: every code of companies 1 and 2 filled.
    for (const erpdb::SchemaFile& f : erpdb::DemoDataFiles())
      if (std::string(f.path).find("parametros_venda") != std::string::npos)
        db.database->RunScript(s, f.text, f.path);
    // The condition is false for every row, so the query serves just to obtain the column names;
    // the copy below then follows the table without a hand-kept list.
    auto cols = s.Prepare("SELECT * FROM ZELOR_VEN.PARAMETROS WHERE 1 = 0");
    cols->Execute();
    std::string lista;
    for (const auto& c : cols->Columns())
      if (c.name != "CODIGO_EMPRESA") lista += ", " + c.name;
    // Joins company 1's row with companies 3 to 1000, giving 998 copies. Companies 1 and 2 are
    // excluded because the demo script has already filled them.
    s.Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA" + lista + ") SELECT E.CODIGO_EMPRESA" + lista +
           " FROM ZELOR_VEN.PARAMETROS, ZELOR_FIS.EMPRESA E WHERE ZELOR_VEN.PARAMETROS.CODIGO_EMPRESA = 1 "
           "AND E.CODIGO_EMPRESA > 2");
    s.Exec("INSERT INTO ZELOR_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, ATIVA) "
           "SELECT 1, CODIGO_EMPRESA, 1 FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA > 2");
    // The user's employee record lets it see every company.
    s.Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) "
           "SELECT 900, MAX(EMITENTE_ID_ENTIDADE), 'Vendas', 'VENDAS' FROM ZELOR_VEN.PARAMETROS");
    // The company code doubles as the sequence number, which gives the rows distinct numbers
    // without a counter.
    s.Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) "
           "SELECT CODIGO_EMPRESA, 900, CODIGO_EMPRESA FROM ZELOR_FIS.EMPRESA");
    // Company 1's save runs the job statements: the reminder, a shared job and its exposure job.
    s.Exec("UPDATE ZELOR_VEN.PARAMETROS SET NOTIFICAR_TITULO_VENCENDO = 1, CANCELAR_AUT_PEDIDOS = 1, "
           "HR_EXECUCAO_JOB_CANCEL_PEDIDO = 0.25, PROCESSA_MAIOR_EXPOSICAO = 1, HR_EXECUCAO_MAIOR_EXPOSICAO = 0.125 "
           "WHERE CODIGO_EMPRESA = 1");
    host.SetHandle(db.session.get());
    Tarvolib::Load();
    // The application object has to exist before the list form, which is created with Application
    // as its owner. The sign-in text comes between the two.
    app = std::make_unique<ui::UseApplication>(Tarvolib::LibApplication());
    const std::string texto = "SERVER NAME=" + db.database->Path() +
                              "\r\nUSER NAME=VENDAS\r\nPASSWORD=segredo\r\nDEFAULT COMPANY=1\r\n";
    Tarvolib::DBSyncXE(texto.c_str());
    ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
  }
};

// The first benchmark to call this pays for the whole setup, outside its timed loop; later calls
// reuse the same database and list form. Changes made by one benchmark are therefore seen by those
// after it.
Data& Shared() {
  static Data data;
  return data;
}

void BM_ListaParametros(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    F_ParametrosVenda->btnLocalizaClick(nullptr);
    benchmark::DoNotOptimize(F_ParametrosVenda->MainTable->RecordCount());
  }
  state.counters["rows"] = F_ParametrosVenda->MainTable->RecordCount();
  state.counters["columns"] = F_ParametrosVenda->MainTable->FieldCount();
}

void BM_ListaSqliteDireto(benchmark::State& state) {
  Shared();
  auto* sessao = static_cast<oracle::SessionImpl*>(Global_Library->DBXConnection->Session());
  // Translated once, outside the loop, so the direct figure leaves out the engine's translation.
  // Preparing the statement is still timed on each pass.
  const std::string texto = sessao->Translate(ParametrosVenda::SQL_Principal)->sqliteText;
  sqlite3* h = sessao->Handle();
  int64_t linhas = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, texto.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(h));
      break;
    }
    const int n = sqlite3_column_count(st);
    // Reset on each pass, so the counter gives the rows of one run rather than a total.
    linhas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        // Text is copied into a string so that the direct path also pays for taking the value out.
        // Other types are read as a number, and a NULL reads as 0.
        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
          benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               static_cast<size_t>(sqlite3_column_bytes(st, i))));
        else
          benchmark::DoNotOptimize(sqlite3_column_double(st, i));
      }
      ++linhas;
    }
    sqlite3_finalize(st);
  }
  state.counters["rows"] = static_cast<double>(linhas);
}

// As "&Altera": a fresh editor, its show steps, the save of the unchanged
// record (checks, post, apply, block, commit), its release.
void BM_EditorAlteraEGrava(benchmark::State& state) {
  Shared();
  Grava grava;
  // The service is a local object, so it must be uninstalled before the function returns. A
  // refused save leaves the loop with break, not return, and so still reaches that step.
  SetInteraction(&grava);
  // Loads the list first, since the editor is opened on the record of its MainTable.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  for (auto _ : state) {
    ui::Create<TF_ParametrosVendaDetalhe>(Application, &F_ParametrosVendaDetalhe);
    F_ParametrosVendaDetalhe->AlteraRegistro(F_ParametrosVenda->MainTable);
    // Released inside the loop, so that its cost is part of the figure, and ahead of the refusal
    // check, so that a refused save frees the editor too.
    delete F_ParametrosVendaDetalhe;
    F_ParametrosVendaDetalhe = nullptr;
    if (grava.caixas) {
      state.SkipWithError(("the save was refused: " + grava.ultima).c_str());
      break;
    }
  }
  SetInteraction(nullptr);
  auto jobs = Shared().db.session->Scalar("SELECT COUNT(*) FROM DBA_JOBS");
  state.counters["jobs"] = oracle::ValueToNumber(jobs);
}

BENCHMARK(BM_ListaParametros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaSqliteDireto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorAlteraEGrava)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
