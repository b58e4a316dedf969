// A bank settlement of 100 marked titles, from "&Baixar" to the bank
// dialog's OK, against a minimal program doing the same work straight on
// SQLite: read the open titles, stage one row each, post the movement, mark
// the staged rows, write one settlement row per title and bring each title's
// settlement columns up to date, in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "erpdb/Erpdb.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Interaction.h"

namespace {

constexpr int kTitulos = 100;

// Nobody at the screen: the bank dialog is confirmed as it opens.
class ConfirmaBanco : public ui::DefaultInteraction {
 public:
  int ShowModal(TCustomForm& form) override {
    form.Show();
    if (auto* banco = dynamic_cast<TF_Recebimento_Titulo_Banco*>(&form)) banco->B_OKClick(banco->B_OK);
    return form.ModalResult();
  }
};

struct Base {
  erpdb::TestDatabase db;
  std::unique_ptr<TDatabase> database;
  Base() {
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    db.database->RunScript(*db.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_HISTORICO_RECEBIMENTO) VALUES (1, 'Matriz', 5);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 900, 'Usuário', USER);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (10, 10, 'Cliente', '10');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (10, 10, 'Cliente');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (101, 1, '3101', 'Multas');
INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO1, REC_ACRESCIMO1_MULTA) VALUES (1, 101, 1);
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Um');
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 100, 1, 'Centro');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA)
VALUES (1, '1234', 'Movimento', 'S', 1, 1);
INSERT INTO ZELOR_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DESCRICAO) VALUES (5, 3, 'Recebimento');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_HISTORICO_BANCARIO)
VALUES (1, 'Banco', 1, 'B', 1, 5);
)", "bench");
    for (int i = 1; i <= kTitulos; ++i)
      db.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                       "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MULTA, VALOR_RECEBIDO) "
                       "VALUES (:K, 'T' || :K, 1, 1, 10, TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) + MOD(:K, 7) - 3, 100 + :K, 2, 0)",
                       {{"K", oracle::Value::Int(i)}});
    db.session->Exec("COMMIT");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(db.session.get());
  }
  void Desfaz() {
    db.session->Exec("DELETE FROM ZELOR_FIN.RECEBIMENTO_TITULO");
    db.session->Exec("DELETE FROM ZELOR_FIN.MOVIMENTO_BANCARIO");
    db.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0, DATA_BAIXA = NULL, CODIGO_TIPO_BAIXA = NULL, "
                     "USUARIO_BAIXA = NULL");
    db.session->Exec("COMMIT");
  }
};

const char* const kOpenTitles = R"(SELECT V.*, ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO
  FROM ZELOR_FIN.V_TITULO_RECEBER_ABERTO V
 WHERE V.CODIGO_EMPRESA = decode(:EMPRESA, 0, V.CODIGO_EMPRESA, :EMPRESA)
   AND V.CODIGO_EMPRESA_LOCAL = decode(:LOCAL, 0, V.CODIGO_EMPRESA_LOCAL, :LOCAL)
   AND ZELOR.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1
)";

void BM_BaixaBancoTela(benchmark::State& state) {
  Base b;
  ConfirmaBanco nobody;
  SetInteraction(&nobody);
  std::unique_ptr<TF_Recebimento_Titulo> tela(ui::Create<TF_Recebimento_Titulo>(nullptr, &F_Recebimento_Titulo));
  tela->sql_titulo_aberto_devolucao = kOpenTitles;
  tela->DataBase->SetDate(DateOf(Now()));
  tela->Edit2->SetValue(10);
  tela->Show();
  for (auto _ : state) {
    state.PauseTiming();
    b.Desfaz();
    tela->b_executaClick(tela.get());
    tela->Edit_Tipo_Baixa->SetValue(1);
    tela->Edit_Tipo_BaixaExit(tela->Edit_Tipo_Baixa);
    TQuery* q = tela->Q_Titulo_Aberto;
    for (q->First(); !q->Eof(); q->Next()) tela->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    q->First();
    state.ResumeTiming();
    tela->b_baixarClick(tela->b_baixar);
  }
  if (b.db.session->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO").integer != kTitulos)
    state.SkipWithError("the settlement did not post every title");
  tela.reset();
  SetInteraction(nullptr);
}
BENCHMARK(BM_BaixaBancoTela)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same work straight on SQLite: the values the engine's routines give
// are plain columns here, the statements the screen and its dialog run.
void BM_SQLiteDireto(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  auto exec = [&](const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  exec("CREATE TABLE TITULO (K INTEGER PRIMARY KEY, NUMERO TEXT, CLIENTE INTEGER, EMPRESA INTEGER, LOCAL INTEGER, "
       "VENCIMENTO REAL, VALOR REAL, MULTA REAL, ABERTO REAL, ATUALIZADO REAL, RECEBIDO REAL, BAIXA REAL, TIPO INTEGER)");
  exec("CREATE TABLE WORK (MOV INTEGER, CHQ INTEGER, TIT INTEGER, CA1 INTEGER, TIPO INTEGER, BRUTO REAL, LIQUIDO REAL, "
       "A1 REAL, A2 REAL, D1 REAL, D2 REAL, DATA REAL, CA2 INTEGER, CD1 INTEGER, CD2 INTEGER, OBS TEXT)");
  exec("CREATE TABLE CONTA (CODIGO INTEGER PRIMARY KEY, CONTA TEXT, EMPRESA INTEGER)");
  exec("INSERT INTO CONTA VALUES (101, '3101', 1)");
  exec("CREATE TABLE MOVIMENTO (K INTEGER PRIMARY KEY, CONTA INTEGER, DATA REAL, HIST INTEGER, ESPECIE TEXT, DOC TEXT, "
       "ORIGEM TEXT, VALOR REAL, EMPRESA INTEGER)");
  exec("CREATE TABLE RECEBIMENTO (MOV INTEGER, TIT INTEGER, CA1 INTEGER, TIPO INTEGER, BRUTO REAL, LIQUIDO REAL, A1 REAL, "
       "A2 REAL, D1 REAL, D2 REAL, DATA REAL, CA2 INTEGER, CD1 INTEGER, CD2 INTEGER)");
  exec("CREATE INDEX RT_MOV ON RECEBIMENTO (MOV)");
  exec("CREATE INDEX RT_TIT ON RECEBIMENTO (TIT)");
  for (int i = 1; i <= kTitulos; ++i)
    exec(("INSERT INTO TITULO VALUES (" + std::to_string(i) + ", 'T" + std::to_string(i) + "', 10, 1, 1, " +
          std::to_string(46000 + i % 7) + ", " + std::to_string(100 + i) + ", 2, " + std::to_string(100 + i) + ", " +
          std::to_string(102 + i) + ", 0, NULL, NULL)")
             .c_str());
  sqlite3_stmt *titulos, *conta, *insere, *trabalho, *movimento, *marca, *leitura, *recebe, *baixa;
  sqlite3_prepare_v2(db, "SELECT K, ABERTO, ATUALIZADO, MULTA, NUMERO FROM TITULO WHERE CLIENTE = 10 AND EMPRESA = 1 AND ABERTO > 0",
                     -1, &titulos, nullptr);
  sqlite3_prepare_v2(db, "SELECT CODIGO FROM CONTA WHERE CONTA = ?1 AND EMPRESA = 1", -1, &conta, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO WORK VALUES (1, 1, ?1, ?2, 1, ?3, ?4, ?5, 0, 0, 0, 46000, NULL, NULL, NULL, NULL)", -1,
                     &insere, nullptr);
  sqlite3_prepare_v2(db, "SELECT W.*, T.NUMERO FROM WORK W, TITULO T WHERE T.K = W.TIT AND W.MOV = 1", -1, &trabalho, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO MOVIMENTO VALUES (?1, 1, 46000, 5, '3', 'DIVERSOS', 'R', ?2, 1)", -1, &movimento, nullptr);
  sqlite3_prepare_v2(db, "UPDATE WORK SET MOV = ?1, DATA = 46000", -1, &marca, nullptr);
  sqlite3_prepare_v2(db, "SELECT MOV, TIT, CA1, TIPO, BRUTO, LIQUIDO, A1, A2, D1, D2, DATA, CA2, CD1, CD2 FROM WORK", -1,
                     &leitura, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO RECEBIMENTO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)", -1,
                     &recebe, nullptr);
  // The title's own settlement columns follow its receipts.
  sqlite3_prepare_v2(db, "UPDATE TITULO SET RECEBIDO = (SELECT SUM(LIQUIDO) FROM RECEBIMENTO WHERE TIT = ?1), "
                         "BAIXA = CASE WHEN VALOR - (SELECT SUM(BRUTO) FROM RECEBIMENTO WHERE TIT = ?1) < 0.005 "
                         "THEN (SELECT MAX(DATA) FROM RECEBIMENTO WHERE TIT = ?1) END, "
                         "TIPO = (SELECT MAX(TIPO) FROM RECEBIMENTO WHERE TIT = ?1) WHERE K = ?1",
                     -1, &baixa, nullptr);
  int64_t chave = 0;
  for (auto _ : state) {
    state.PauseTiming();
    exec("DELETE FROM RECEBIMENTO; DELETE FROM MOVIMENTO; UPDATE TITULO SET RECEBIDO = 0, BAIXA = NULL, TIPO = NULL");
    state.ResumeTiming();
    exec("DELETE FROM WORK");
    while (sqlite3_step(titulos) == SQLITE_ROW) {
      sqlite3_bind_text(conta, 1, "3101", -1, SQLITE_STATIC);
      sqlite3_step(conta);
      const int64_t codigo = sqlite3_column_int64(conta, 0);
      sqlite3_reset(conta);
      sqlite3_bind_int64(insere, 1, sqlite3_column_int64(titulos, 0));
      sqlite3_bind_int64(insere, 2, codigo);
      sqlite3_bind_double(insere, 3, sqlite3_column_double(titulos, 1));
      sqlite3_bind_double(insere, 4, sqlite3_column_double(titulos, 2));
      sqlite3_bind_double(insere, 5, sqlite3_column_double(titulos, 3));
      sqlite3_step(insere);
      sqlite3_reset(insere);
    }
    sqlite3_reset(titulos);
    double total = 0;
    while (sqlite3_step(trabalho) == SQLITE_ROW) total += sqlite3_column_double(trabalho, 6);
    sqlite3_reset(trabalho);
    exec("BEGIN");
    sqlite3_bind_int64(movimento, 1, ++chave);
    sqlite3_bind_double(movimento, 2, total);
    sqlite3_step(movimento);
    sqlite3_reset(movimento);
    sqlite3_bind_int64(marca, 1, chave);
    sqlite3_step(marca);
    sqlite3_reset(marca);
    while (sqlite3_step(leitura) == SQLITE_ROW) {
      for (int c = 0; c < 14; ++c) sqlite3_bind_value(recebe, c + 1, sqlite3_column_value(leitura, c));
      sqlite3_step(recebe);
      sqlite3_reset(recebe);
    }
    sqlite3_reset(leitura);
    while (sqlite3_step(leitura) == SQLITE_ROW) {
      sqlite3_bind_value(baixa, 1, sqlite3_column_value(leitura, 1));
      sqlite3_step(baixa);
      sqlite3_reset(baixa);
    }
    sqlite3_reset(leitura);
    exec("COMMIT");
  }
  for (sqlite3_stmt* s : {titulos, conta, insere, trabalho, movimento, marca, leitura, recebe, baixa}) sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK(BM_SQLiteDireto)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
