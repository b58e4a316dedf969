// The customer registry over a customer with 1,000 rows in each child list:
// opening it (creation and show) and saving the master, against the same
// statements translated once and stepped directly on the same connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "Drain.h"
#include "QueryDireta.h"
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Runtime.h"

namespace {

// The number of rows in D, and through the INSERT ... SELECT statements below also the number in
// each child table.
constexpr int kLinhas = 1000;

// Builds one customer with all its child rows, then the editor form. Reverse destruction takes the
// editor down before the TDatabase and the session below it, so the member order matters.
struct Data {
  erpdb::TestDatabase db;
  std::unique_ptr<TDatabase> database;
  std::unique_ptr<TF_Entidade2_Detalhe> editor;
  Data() {
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    auto& s = *db.session;
    for (int c : {1, 2, 3, 4, 5, 6, 7, 9, 10})
      s.Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (:C, :C, 'P')",
             {{"C", oracle::Value::Int(c)}});
    s.Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP) VALUES (1, 55, 0)");
    s.Exec("INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (1, 1, 'Campo Grande', 'MS')");
    s.Exec("INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79000-000', 'Rua', 1)");
    s.Exec("INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (1, 1, 'A')");
    s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, CEP, "
           "UF, ATIVA) VALUES (1, 1, 'Cliente', 'F', '11144477735', '1', '79000-000', 'MS', 1)");
    s.Exec("INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
           "VALUES (1, 1, 1)");
    s.Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CEP, CEP_COBRANCA, "
           "ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (1, 1, 'Cliente', 'F', '79000-000', '79000-000', 'C', 1)");
    s.Exec("CREATE TABLE D (N NUMBER(4))");
    // Counts from 1, not 0, because N becomes the key of the child rows; NUMBER(4) has room for
    // the last value, 1000.
    for (int i = 1; i <= kLinhas; ++i) s.Exec("INSERT INTO D (N) VALUES (:N)", {{"N", oracle::Value::Int(i)}});
    // This and the next inserts hang every row on customer 1, the only one, and take their keys
    // from D.
    s.Exec("INSERT INTO ZELOR_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL, ENDERECO, CEP) "
           "SELECT N, 1, N, 'Rua ' || N, '79000-000' FROM D");
    s.Exec("INSERT INTO ZELOR_FIN.GRUPO_CLIENTE (CODIGO_CLIENTE, CODIGO_FAMILIA, CODIGO_GRUPO) SELECT 1, N, N FROM D");
    s.Exec("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, MOTIVO) "
           "SELECT N, 1, SYSDATE - N, 'B', 'Motivo ' || N FROM D");
    s.Exec("INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE, "
           "ID_ESPECIE_COBRANCA, PADRAO) SELECT N, 1, N, 0 FROM D");
    // 1,000 owners at 0.1 each add up to 100 percent. Changing kLinhas changes that total unless
    // the share is adjusted too.
    s.Exec("INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL) "
           "SELECT N, 1, 'Socio ' || N, LPAD(N, 11, '0'), 0.1 FROM D");
    s.Exec("INSERT INTO ZELOR_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
           "PERIODICIDADE_VISITA, DIA_VISITA) SELECT N, 1, N, 'S', 2 FROM D");
    s.Exec("COMMIT");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(db.session.get());
    editor.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
    // The editor is created and prepared for party 1 once, before any registry form exists; its
    // cost is therefore not in the timings.
    editor->PreparaDetalhe(1, false);
  }
};

Data& Shared() {
  static Data data;
  return data;
}

// One whole turn of the registry: create the form, run its show handler directly, open the agents
// list, change one field and save. The caller owns the returned form and can still read its open
// queries.
std::unique_ptr<TF_Entidade2_Cliente> AbreEGrava(int vez) {
  std::unique_ptr<TF_Entidade2_Cliente> f(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
  f->FormShow(f.get());
  // The agents list opens with its tab.
  f->AbrePorCliente(f->Q_ClienteRepresentante);
  // The turn number changes the contact between successive turns, so that the save has a modified
  // field to write.
  f->qryCliente->FieldByName("CONTATO").SetAsString("Contato " + std::to_string(vez));
  f->GravaDadosCliente();
  return f;
}

void BM_RegistroAbreEGrava(benchmark::State& state) {
  // The fixture has to exist before AbreEGrava, which creates a form that works on the shared
  // database.
  Shared();
  int vez = 0;
  int64_t linhas = 0;
  for (auto _ : state) {
    auto f = AbreEGrava(++vez);
    // Read while the form is alive, since it is destroyed at the end of each turn, inside the
    // timing. Six lists of 1,000 rows add up to 6,000 when each is loaded whole.
    linhas = f->qryLocalEntrega->RecordCount() + f->qryGrupoCliente->RecordCount() + f->Q_Bloqueio->RecordCount() +
             f->Q_Especie_Cobranca->RecordCount() + f->Q_Entidade2_Proprietario->RecordCount() +
             f->Q_ClienteRepresentante->RecordCount();
  }
  state.counters["child_rows"] = static_cast<double>(linhas);
}

// Every query the registry left open, and its update of the master, run directly.
void BM_DiretoAbreEGrava(benchmark::State& state) {
  Data& d = Shared();
  auto& impl = static_cast<oracle::SessionImpl&>(*d.db.session);
  // This turn through the form is not timed. The form is kept for the whole benchmark because its
  // queries supply the statements and its record supplies the values of the update.
  auto f = AbreEGrava(0);
  std::vector<sqlite3_stmt*> consultas;
  for (int i = 0; i < f->ComponentCount(); ++i) {
    auto* q = dynamic_cast<TQuery*>(f->Components(i));
    // Components that are not queries give a null cast, and queries that are not open have no
    // result to compare, so both are passed over.
    if (!q || !q->Active()) continue;
    // Parameter values are bound here once and survive the resets in DrainDirect. A statement
    // SQLite refuses is left out, which the "statements" counter reflects.
    if (sqlite3_stmt* st = PreparaDireto(impl, *q)) consultas.push_back(st);
  }
  // The master's update, bound from the record's own values.
  oracle::PreparedPtr p = impl.Translate(f->upd_Cliente->ModifySQL.Text());
  sqlite3_stmt* upd = nullptr;
  if (sqlite3_prepare_v3(impl.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &upd, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(impl.Handle()));
    return;
  }
  // Binds every parameter of the update anew for one turn. The statement must be in its reset
  // state, as SQLite rejects binding on one that has been stepped and not reset.
  auto liga = [&](int vez) {
    for (int i = 1; i <= sqlite3_bind_parameter_count(upd); ++i) {
      std::string nome = i <= static_cast<int>(p->paramNames.size()) ? p->paramNames[i - 1] : "";
      // Drops the four-character prefix so that a key such as OLD_CODIGO_CLIENTE finds the field
      // CODIGO_CLIENTE. Old and new names then take their value from the same field of the record.
      if (nome.rfind("OLD_", 0) == 0) nome = nome.substr(4);
      TField* c = f->qryCliente->FindField(nome);
      if (nome == "CONTATO")
        sqlite3_bind_text(upd, i, ("Contato " + std::to_string(vez)).c_str(), -1, SQLITE_TRANSIENT);
      else if (!c || c->IsNull())
        sqlite3_bind_null(upd, i);
      else if (c->DataType() == ftString)
        sqlite3_bind_text(upd, i, c->AsString().c_str(), -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_double(upd, i, c->AsFloat());
    }
  };
  int vez = 0;
  int64_t n = 0;
  for (auto _ : state) {
    for (sqlite3_stmt* st : consultas) n += DrainDirect(st);
    liga(++vez);
    sqlite3_step(upd);
    // Needed before the next call of liga, which binds new values to the same statement.
    sqlite3_reset(upd);
  }
  benchmark::DoNotOptimize(n);
  // Each prepared statement is finalized by hand, since the vector holds plain pointers and the
  // connection outlives this benchmark.
  for (sqlite3_stmt* st : consultas) sqlite3_finalize(st);
  sqlite3_finalize(upd);
  // The one added is the update of the master, which is not in the list of queries.
  state.counters["statements"] = static_cast<double>(consultas.size() + 1);
}

BENCHMARK(BM_RegistroAbreEGrava)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiretoAbreEGrava)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
