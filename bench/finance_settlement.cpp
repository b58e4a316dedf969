// A bank settlement of 100 marked titles, from "&Baixar" to the bank
// dialog's OK, against a minimal program doing the same work straight on
// SQLite: hand the marked keys on, stage one row per title, post the movement,
// mark the staged rows, write one settlement row per title and bring each
// title's settlement columns up to date in one transaction, then refresh the
// open-title list twice.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "erpdb/Erpdb.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Interaction.h"

namespace {

// Two benchmarks time the same settlement, each on a Base of its own holding kTitulos open titles.
// BM_BaixaBancoTela drives the form, with ConfirmaBanco answering the modal dialog so that a
// single click handler runs the settlement to its end. BM_SQLiteDireto opens a second connection
// to the database file and steps prepared statements in a fixed order: keys, staged rows,
// movement, receipts, title columns, list. Both undo the previous settlement with the clock
// paused, and both count the result after the loop, so a run that settled too little is reported
// as an error and not as a fast time.
constexpr int kTitulos = 100;

// Nobody at the screen: the bank dialog is confirmed as it opens.
class ConfirmaBanco : public ui::DefaultInteraction {
 public:
  // Returns at once instead of waiting for a user. Only the bank dialog gets its OK handler
  // called; another form is just shown, and the caller receives whatever ModalResult it has by
  // then.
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
    // The codes in this script are tied to literals further down: client 10, company 1, account 1,
    // history 5, settlement kind 1 and ledger account 101 with number 3101 all reappear in the two
    // benchmarks, so change them together.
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
    // Title 1 is worth 101 and title 100 is worth 200, 15,050 in all, each with a fine of 2.
    // MOD(:K, 7) - 3 spreads the due dates from three days ago (K = 7) to three days ahead (K =
    // 6), so the list mixes overdue titles with ones not yet due.
    for (int i = 1; i <= kTitulos; ++i)
      db.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                       "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MULTA, VALOR_RECEBIDO) "
                       "VALUES (:K, 'T' || :K, 1, 1, 10, TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) + MOD(:K, 7) - 3, 100 + :K, 2, 0)",
                       {{"K", oracle::Value::Int(i)}});
    // The direct benchmark reads this file through another connection, which sees committed rows
    // only.
    db.session->Exec("COMMIT");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(db.session.get());
  }
  // Puts the titles back to unsettled. The receipts go before the movements because each receipt
  // names its movement. No sequence is wound back here.
  void Desfaz() {
    db.session->Exec("DELETE FROM ZELOR_FIN.RECEBIMENTO_TITULO");
    db.session->Exec("DELETE FROM ZELOR_FIN.MOVIMENTO_BANCARIO");
    db.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0, DATA_BAIXA = NULL, CODIGO_TIPO_BAIXA = NULL, "
                     "USUARIO_BAIXA = NULL");
    db.session->Exec("COMMIT");
  }
};

// A bind of 0 switches its filter off: decode then compares the column with itself. With :EMPRESA
// = 1 only company 1 remains, and :LOCAL works the same way.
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
  // nobody is a local that is passed by address, so it has to be taken out again before this
  // function returns.
  SetInteraction(&nobody);
  std::unique_ptr<TF_Recebimento_Titulo> tela(ui::Create<TF_Recebimento_Titulo>(nullptr, &F_Recebimento_Titulo));
  tela->sql_titulo_aberto_devolucao = kOpenTitles;
  tela->DataBase->SetDate(DateOf(Now()));
  tela->Edit2->SetValue(10);
  tela->Show();
  for (auto _ : state) {
    state.PauseTiming();
    // The undo comes before b_executaClick so that the form's query runs on unsettled titles
    // again.
    b.Desfaz();
    tela->b_executaClick(tela.get());
    tela->Edit_Tipo_Baixa->SetValue(1);
    // The exit handler is called by hand, since no focus ever leaves the field here.
    tela->Edit_Tipo_BaixaExit(tela->Edit_Tipo_Baixa);
    TQuery* q = tela->Q_Titulo_Aberto;
    // SetCurrentRowSelected acts on the current row, so the query is walked from first to last to
    // mark each title, then put back on the first.
    for (q->First(); !q->Eof(); q->Next()) tela->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    q->First();
    state.ResumeTiming();
    // The only timed call. It includes the bank dialog, because ConfirmaBanco presses OK inside
    // ShowModal.
    tela->b_baixarClick(tela->b_baixar);
  }
  // Every iteration starts by deleting the receipts, so the count after the loop is that of the
  // last settlement alone: 100, not 500.
  if (b.db.session->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO").integer != kTitulos)
    state.SkipWithError("the settlement did not post every title");
  // The form goes while the interaction is still installed, and only then is the pointer to nobody
  // dropped.
  tela.reset();
  SetInteraction(nullptr);
}
BENCHMARK(BM_BaixaBancoTela)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same work straight on SQLite, on the very tables the screen works on
// (the same database file, its tables, indexes and rows as the engine made
// them), each statement on its own unless the screen runs it in its
// transaction: the marked keys handed on in a key list, the kinds' check,
// the parameters and the account, one staged row per title, the dialog's
// reads, the movement (its key from a sequence kept in a file of its own,
// synced at each commit as the engine keeps its sequences) and one receipt
// per title, each title's settlement columns brought up to date, then the
// two refreshes of the open-title list. The list's open value is the title
// routine's own read (the title and its receipts of the three kinds up to
// the day) and its arithmetic; the titles the screen already shows before
// "&Baixar" are read plainly.
void BM_SQLiteDireto(benchmark::State& state) {
  Base b;
  const std::string path = b.db.database->Path();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // Result codes are dropped here and in run; the count after the loop is what tells whether the
  // titles were settled.
  auto exec = [&](const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  // foreign_keys is a setting of the connection, so it has to be turned on for this one too.
  // temp_store=MEMORY keeps WORK and CLAUSULA out of temporary files.
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY");
  sqlite3* seq = nullptr;
  // This connection keeps SQLite's default synchronous setting, unlike the NORMAL chosen for the
  // main file above.
  sqlite3_open((path + ".direct-seq").c_str(), &seq);
  sqlite3_exec(seq, "PRAGMA journal_mode=WAL; CREATE TABLE SEQUENCIA (K INTEGER PRIMARY KEY, VALOR INTEGER); "
               "INSERT INTO SEQUENCIA VALUES (1, 0)", nullptr, nullptr, nullptr);
  // The column order matters: insere fills the table by position, and the total is read as column
  // 6 of W.*, which is LIQUIDO.
  exec("CREATE TEMP TABLE WORK (MOV INTEGER, CHQ INTEGER, TIT INTEGER, CA1 INTEGER, TIPO INTEGER, BRUTO REAL, "
       "LIQUIDO REAL, A1 REAL, A2 REAL, D1 REAL, D2 REAL, DATA TEXT, CA2 INTEGER, CD1 INTEGER, CD2 INTEGER, OBS TEXT)");
  exec("CREATE TEMP TABLE CLAUSULA (CHAVE INTEGER NOT NULL, NUMERO REAL)");
  std::vector<sqlite3_stmt*> all;
  // Each statement is also kept in all, even a null one from SQL that failed to compile, so that
  // one loop can check them and another can finalize them.
  auto prepare = [&](const char* sql, sqlite3* on = nullptr) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(on ? on : db, sql, -1, &st, nullptr);
    all.push_back(st);
    return st;
  };
  // Steps a statement to its end and resets it for the next use. A reset keeps the bound values,
  // so a caller has to bind again whatever changes.
  auto run = [](sqlite3_stmt* st) {
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
  };
  // Today at midnight as text, year first, so comparing two such strings compares the dates. It is
  // bound with SQLITE_STATIC, which makes no copy, so it must stay unchanged while the statements
  // are in use.
  std::string hoje;
  {
    sqlite3_stmt* st = prepare("SELECT date('now', 'localtime') || ' 00:00:00'");
    if (st && sqlite3_step(st) == SQLITE_ROW) hoje = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (st) sqlite3_reset(st);
  }
  // The inner quotes make schema and table one identifier with a dot in it, which is how these
  // tables are named in the file.
  const char* const receipts[] = {"\"ZELOR_FIN.RECEBIMENTO_TITULO\"", "\"ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE\"",
                                  "\"ZELOR_FIN.RECEBIMENTO_FATURA\""};
  // Adds up one column over the three receipt tables for a title. Each part has its own COALESCE
  // because SUM over no rows is NULL, and one NULL would turn the whole sum into NULL.
  auto soma = [&](const char* coluna, const char* titulo) {
    std::string r;
    for (const char* t : receipts)
      r += std::string(r.empty() ? "" : " + ") + "COALESCE((SELECT SUM(" + coluna + ") FROM " + t +
           " WHERE SEQUENCIAL_TITULO_RECEBER = " + titulo + "), 0)";
    return r;
  };
  // Gives key, open value, open value with fine, fine and number: for title 1 that is 1, 101, 103,
  // 2 and T1. The last condition leaves out titles with nothing open.
  sqlite3_stmt* titulos = prepare(
      "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR - COALESCE(ABATIMENTO, 0) - COALESCE(VALOR_RECEBIDO, 0), "
      "VALOR - COALESCE(ABATIMENTO, 0) - COALESCE(VALOR_RECEBIDO, 0) + COALESCE(MULTA, 0), MULTA, NUMERO_TITULO "
      "FROM \"ZELOR_FIN.TITULO_RECEBER\" WHERE CODIGO_CLIENTE = 10 AND CODIGO_EMPRESA = 1 "
      "AND VALOR - COALESCE(ABATIMENTO, 0) - COALESCE(VALOR_RECEBIDO, 0) > 0");
  sqlite3_stmt* limpaChaves = prepare("DELETE FROM CLAUSULA WHERE CHAVE = 1");
  sqlite3_stmt* chave = prepare("INSERT INTO CLAUSULA (CHAVE, NUMERO) VALUES (1, ?1)");
  sqlite3_stmt* proibidos = prepare(
      "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, E.CODIGO_TIPO_BAIXA, T.ID_ESPECIE_COBRANCA, T.NUMERO_TITULO "
      "FROM \"ZELOR_FIN.TITULO_RECEBER\" T, \"ZELOR_FIN.TIPO_BAIXA_ESPECIE_COBRANCA\" E "
      "WHERE T.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND E.CODIGO_TIPO_BAIXA = 1 "
      "AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM CLAUSULA WHERE CHAVE = 1)");
  sqlite3_stmt* parametros = prepare(
      "SELECT C.CONTA, P.REC_ACRESCIMO1_MULTA FROM \"ZELOR_FIN.PARAMETROS\" P "
      "LEFT JOIN \"ZELOR_FIS.CONTA_CONTABIL\" C ON C.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1 WHERE P.CODIGO_EMPRESA = 1");
  sqlite3_stmt* conta = prepare(
      "SELECT CODIGO_CONTA_CONTABIL FROM \"ZELOR_FIS.CONTA_CONTABIL\" WHERE CONTA = ?1 AND CODIGO_EMPRESA = 1");
  // MOV is staged as 1 until the movement has its key. trabalho selects on W.MOV = 1, so it has to
  // run before marca overwrites the column.
  sqlite3_stmt* insere = prepare("INSERT INTO WORK VALUES (1, 1, ?1, ?2, 1, ?3, ?4, ?5, 0, 0, 0, ?6, NULL, NULL, NULL, NULL)");
  // The staged rows as the screen lists them: the title, its species and
  // the four accounts' numbers beside each row.
  sqlite3_stmt* trabalho = prepare(
      "SELECT W.*, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO, "
      "T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE, T.ID_ESPECIE_COBRANCA, "
      "E.CODIGO_ESPECIE, CA1.CONTA, CA2.CONTA, CD1.CONTA, CD2.CONTA, "
      "T.VALOR - COALESCE(T.ABATIMENTO, 0) - COALESCE(T.VALOR_RECEBIDO, 0), "
      "COALESCE(W.A1 + W.A2, 0), COALESCE(W.D1 + W.D2, 0) "
      "FROM WORK W JOIN \"ZELOR_FIN.TITULO_RECEBER\" T ON T.SEQUENCIAL_TITULO_RECEBER = W.TIT "
      "LEFT JOIN \"ZELOR_FIN.ESPECIE_TITULO\" E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
      "LEFT JOIN \"ZELOR_FIS.CONTA_CONTABIL\" CA1 ON CA1.CODIGO_CONTA_CONTABIL = W.CA1 "
      "LEFT JOIN \"ZELOR_FIS.CONTA_CONTABIL\" CA2 ON CA2.CODIGO_CONTA_CONTABIL = W.CA2 "
      "LEFT JOIN \"ZELOR_FIS.CONTA_CONTABIL\" CD1 ON CD1.CODIGO_CONTA_CONTABIL = W.CD1 "
      "LEFT JOIN \"ZELOR_FIS.CONTA_CONTABIL\" CD2 ON CD2.CODIGO_CONTA_CONTABIL = W.CD2 "
      "WHERE W.MOV = 1 AND W.TIT IN (SELECT NUMERO FROM CLAUSULA WHERE CHAVE = 1)");
  sqlite3_stmt* corrente = prepare(
      "SELECT NUMERO_CONTA, NOME FROM \"ZELOR_FIN.CONTA_CORRENTE\" WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
  sqlite3_stmt* historico = prepare(
      "SELECT CODIGO_ESPECIE_MOVIMENTO, DESCRICAO FROM \"ZELOR_FIN.HISTORICO_BANCARIO\" WHERE CODIGO_HISTORICO_BANCARIO = 5");
  // RETURNING hands back the raised value in the same step, so no second read is needed.
  sqlite3_stmt* proximo = prepare("UPDATE SEQUENCIA SET VALOR = VALOR + 1 WHERE K = 1 RETURNING VALOR", seq);
  sqlite3_stmt* movimento = prepare(
      "INSERT INTO \"ZELOR_FIN.MOVIMENTO_BANCARIO\" (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA, "
      "CODIGO_HISTORICO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, ORIGEM, VALOR, CODIGO_EMPRESA) "
      "VALUES (?1, 1, ?3, 5, '3', 'DIVERSOS', 'R', ?2, 1)");
  // Needs no WHERE, since WORK is emptied at the start of an iteration and holds only its rows.
  sqlite3_stmt* marca = prepare("UPDATE WORK SET MOV = ?1, DATA = ?2");
  // These 14 columns stand in the order of the 14 parameters of recebe, because the copy loop
  // binds them by position. Change both lists together.
  sqlite3_stmt* leitura = prepare("SELECT MOV, TIT, CA1, TIPO, BRUTO, LIQUIDO, A1, A2, D1, D2, DATA, CA2, CD1, CD2 FROM WORK");
  sqlite3_stmt* recebe = prepare(
      "INSERT INTO \"ZELOR_FIN.RECEBIMENTO_TITULO\" (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, "
      "CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, "
      "DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
  // Which titles are settled, then their settlement columns.
  std::string uniao;
  // UNION ALL keeps two equal receipts of one title apart; a plain UNION would merge them and lose
  // a payment.
  for (const char* t : receipts)
    uniao += std::string(uniao.empty() ? "" : " UNION ALL ") + "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO FROM " +
             t + " WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM CLAUSULA WHERE CHAVE = 1)";
  // Yields 1 for a title with at least one receipt and less than half a cent left, a margin for
  // floating-point sums. Title 1 gives 101 - 0 - 101 = 0, hence 1. COUNT skips the NULLs of the
  // LEFT JOIN, so a title without receipts yields 0 whatever its value.
  const std::string estadoSql =
      "SELECT T.SEQUENCIAL_TITULO_RECEBER, CASE WHEN COUNT(R.SEQUENCIAL_TITULO_RECEBER) > 0 AND "
      "T.VALOR - COALESCE(T.ABATIMENTO, 0) - COALESCE(SUM(R.VALOR_BRUTO), 0) < 0.005 THEN 1 ELSE 0 END "
      "FROM \"ZELOR_FIN.TITULO_RECEBER\" T LEFT JOIN (" + uniao + ") R "
      "ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
      "WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM CLAUSULA WHERE CHAVE = 1) "
      "GROUP BY T.SEQUENCIAL_TITULO_RECEBER";
  sqlite3_stmt* estado = prepare(estadoSql.c_str());
  // A CASE without ELSE gives NULL, so a title that is not fully paid has its settlement date,
  // kind and user cleared. VALOR_RECEBIDO sums net amounts, fine included: 103 for title 1. A user
  // already recorded is kept.
  const std::string baixaSql = "UPDATE \"ZELOR_FIN.TITULO_RECEBER\" SET VALOR_RECEBIDO = " +
                               soma("VALOR_LIQUIDO", "\"ZELOR_FIN.TITULO_RECEBER\".SEQUENCIAL_TITULO_RECEBER") +
                               ", DATA_BAIXA = CASE WHEN ?2 THEN ?3 END, CODIGO_TIPO_BAIXA = CASE WHEN ?2 THEN 1 END, "
                               "USUARIO_BAIXA = CASE WHEN ?2 THEN COALESCE(USUARIO_BAIXA, 'ZELOR_BENCH') END "
                               "WHERE SEQUENCIAL_TITULO_RECEBER = ?1";
  sqlite3_stmt* baixa = prepare(baixaSql.c_str());
  sqlite3_stmt* lista = prepare("SELECT SEQUENCIAL_TITULO_RECEBER FROM \"ZELOR_FIN.TITULO_RECEBER\" "
                                "WHERE CODIGO_CLIENTE = 10 AND CODIGO_EMPRESA = 1 AND SITUACAO NOT IN ('LQ', 'CA')");
  // The open-value routine's read of one title.
  std::string recebidoAte;
  for (const char* t : receipts)
    recebidoAte += std::string(recebidoAte.empty() ? "" : " UNION ALL ") + "SELECT DATA, VALOR_BRUTO FROM " + t +
                   " WHERE SEQUENCIAL_TITULO_RECEBER = ?1";
  // Only the first ten characters, the date, are compared, so a receipt of the day itself counts
  // whatever its time. The reader below relies on column 7 being DATA_BAIXA and column 8 the sum
  // received.
  const std::string tituloSql =
      "SELECT VALOR, ABATIMENTO, DESCONTO, DATA_DESCONTO, MULTA, MORA_DIARIA, DATA_VENCIMENTO, DATA_BAIXA, "
      "(SELECT SUM(R.VALOR_BRUTO) FROM (" + recebidoAte + ") R WHERE substr(R.DATA, 1, 10) <= substr(?2, 1, 10)) "
      "FROM \"ZELOR_FIN.TITULO_RECEBER\" WHERE SEQUENCIAL_TITULO_RECEBER = ?1";
  sqlite3_stmt* titulo = prepare(tituloSql.c_str());
  // Stops before the timed loop if a statement did not compile; otherwise its step would be
  // skipped and the time would come out too short.
  for (sqlite3_stmt* st : all)
    if (!st) {
      state.SkipWithError(sqlite3_errmsg(db));
      return;
    }
  // Indexed by the title key itself, which runs from 1 to kTitulos, so slot 0 stays unused.
  std::vector<double> lido(kTitulos + 1);  // open value of each title, as read
  for (auto _ : state) {
    state.PauseTiming();
    // SEQUENCIA is not reset, so the movement key goes on rising from one iteration to the next:
    // 1, 2, 3.
    exec("DELETE FROM \"ZELOR_FIN.RECEBIMENTO_TITULO\"; DELETE FROM \"ZELOR_FIN.MOVIMENTO_BANCARIO\"; "
         "UPDATE \"ZELOR_FIN.TITULO_RECEBER\" SET VALOR_RECEBIDO = 0, DATA_BAIXA = NULL, CODIGO_TIPO_BAIXA = NULL, "
         "USUARIO_BAIXA = NULL");
    state.ResumeTiming();
    exec("DELETE FROM WORK");
    run(limpaChaves);
    // Walks the open titles once for the key list; the staging loop walks them again, which is why
    // the statement is reset in between.
    while (sqlite3_step(titulos) == SQLITE_ROW) {
      sqlite3_bind_int64(chave, 1, sqlite3_column_int64(titulos, 0));
      run(chave);
    }
    sqlite3_reset(titulos);
    run(proibidos);
    run(parametros);
    while (sqlite3_step(titulos) == SQLITE_ROW) {
      sqlite3_bind_text(conta, 1, "3101", -1, SQLITE_STATIC);
      sqlite3_step(conta);
      // Copied out before the reset, after which the column can no longer be read. The account is
      // looked up anew for each title, 100 times in an iteration.
      const int64_t codigo = sqlite3_column_int64(conta, 0);
      sqlite3_reset(conta);
      sqlite3_bind_int64(insere, 1, sqlite3_column_int64(titulos, 0));
      sqlite3_bind_int64(insere, 2, codigo);
      sqlite3_bind_double(insere, 3, sqlite3_column_double(titulos, 1));
      sqlite3_bind_double(insere, 4, sqlite3_column_double(titulos, 2));
      sqlite3_bind_double(insere, 5, sqlite3_column_double(titulos, 3));
      sqlite3_bind_text(insere, 6, hoje.c_str(), -1, SQLITE_STATIC);
      run(insere);
    }
    sqlite3_reset(titulos);
    // Sums LIQUIDO of the staged rows, 15,050 plus 100 fines of 2, so the movement is posted with
    // 15,250.
    double total = 0;
    while (sqlite3_step(trabalho) == SQLITE_ROW) total += sqlite3_column_double(trabalho, 6);
    sqlite3_reset(trabalho);
    run(corrente);
    run(historico);
    sqlite3_step(proximo);
    const int64_t chaveMovimento = sqlite3_column_int64(proximo, 0);
    sqlite3_reset(proximo);
    // Movement, receipts and title columns are committed together. The movement goes in first
    // because the receipts carry its key.
    exec("BEGIN");
    sqlite3_bind_int64(movimento, 1, chaveMovimento);
    sqlite3_bind_double(movimento, 2, total);
    sqlite3_bind_text(movimento, 3, hoje.c_str(), -1, SQLITE_STATIC);
    run(movimento);
    sqlite3_bind_int64(marca, 1, chaveMovimento);
    sqlite3_bind_text(marca, 2, hoje.c_str(), -1, SQLITE_STATIC);
    run(marca);
    while (sqlite3_step(leitura) == SQLITE_ROW) {
      // sqlite3_bind_value copies the value with its type, so NULL accounts stay NULL and the
      // receipt no longer depends on the row being read.
      for (int c = 0; c < 14; ++c) sqlite3_bind_value(recebe, c + 1, sqlite3_column_value(leitura, c));
      run(recebe);
    }
    sqlite3_reset(leitura);
    // estado decides from VALOR, ABATIMENTO and the receipts, none of which baixa sets, so
    // updating the titles while it is still being stepped does not change its answers.
    while (sqlite3_step(estado) == SQLITE_ROW) {
      sqlite3_bind_value(baixa, 1, sqlite3_column_value(estado, 0));
      sqlite3_bind_int(baixa, 2, sqlite3_column_int(estado, 1));
      sqlite3_bind_text(baixa, 3, hoje.c_str(), -1, SQLITE_STATIC);
      run(baixa);
    }
    sqlite3_reset(estado);
    exec("COMMIT");
    // The two refreshes: the first works out every listed title's open
    // value; the second, with nothing written since, finds them as the
    // routine does, already read.
    int abertos = 0;
    for (int refresh = 0; refresh < 2; ++refresh) {
      while (sqlite3_step(lista) == SQLITE_ROW) {
        const int64_t k = sqlite3_column_int64(lista, 0);
        if (refresh == 0) {
          sqlite3_bind_int64(titulo, 1, k);
          sqlite3_bind_text(titulo, 2, hoje.c_str(), -1, SQLITE_STATIC);
          double aberto = 0;
          if (sqlite3_step(titulo) == SQLITE_ROW) {
            // A title whose settlement date is today or earlier has nothing open. Otherwise the
            // rebate and the receipts come off its value; a NULL in either reads as 0.0 through
            // sqlite3_column_double.
            const bool baixado = sqlite3_column_type(titulo, 7) != SQLITE_NULL &&
                                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(titulo, 7))) <= hoje;
            aberto = baixado ? 0
                             : sqlite3_column_double(titulo, 0) - sqlite3_column_double(titulo, 1) -
                                   sqlite3_column_double(titulo, 8);
          }
          sqlite3_reset(titulo);
          lido[static_cast<size_t>(k)] = aberto;
        }
        // Adds 1 for a title with more than half a cent open. After a complete settlement the
        // count stays 0.
        abertos += lido[static_cast<size_t>(k)] > 0.005;
      }
      sqlite3_reset(lista);
    }
    benchmark::DoNotOptimize(abertos);
  }
  // Looks at the state the last iteration left behind: the settlement date must be set on exactly
  // kTitulos titles.
  const bool postou = [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"ZELOR_FIN.TITULO_RECEBER\" WHERE DATA_BAIXA IS NOT NULL", -1, &st,
                       nullptr);
    const bool ok = st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kTitulos;
    sqlite3_finalize(st);
    return ok;
  }();
  if (!postou) state.SkipWithError("the direct program did not settle every title");
  // The statements go before their connections, as sqlite3_close refuses to close one that still
  // has statements.
  for (sqlite3_stmt* st : all) sqlite3_finalize(st);
  sqlite3_close(db);
  sqlite3_close(seq);
  std::error_code ec;
  // The sequence file may have left WAL companions beside it. The overload with an error code does
  // not throw if a removal fails.
  for (const char* suffix : {".direct-seq", ".direct-seq-wal", ".direct-seq-shm"})
    std::filesystem::remove(path + suffix, ec);
}
BENCHMARK(BM_SQLiteDireto)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
