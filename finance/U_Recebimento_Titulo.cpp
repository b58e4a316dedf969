/*
 * Settles receivable titles and undoes or corrects settlements already made. An open title is
 * picked in the first tab, copied by Estagia into a session table with its surcharges and
 * discounts, and then either posted at once or handed to the bank, cheque or conversion dialog,
 * depending on the letter of the settlement type. The second tab lists past settlements, which can
 * be cancelled whole, cancelled for one title, or given other accounts. Postings made here run
 * through PostaEmUmaTransacao, and AtualizaBaixaTitulos then works out each title's state from the
 * receipt tables. Q_Recebimento_Titulo is shared by staging and account changes, so its text and
 * update object are swapped and TextoTrabalho must restore them before the next staging.
 */
#include "finance/U_Recebimento_Titulo.h"

#include <memory>
#include <set>

#include "finance/U_RRelatorioNotaPromissoria.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Cheque.h"
#include "finance/U_Recebimento_Titulo_Conversao.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

// Set back to null by the destructor when it still points at the form being destroyed.
TF_Recebimento_Titulo* F_Recebimento_Titulo = nullptr;

namespace finance {

// Runs one statement on the Data_Base connection with a query that lives just for the call. It
// takes part in whatever transaction is open there and lets database errors through, which
// PostaEmUmaTransacao relies on to roll back.
void ExecutaSQL(const std::string& sql, const std::function<void(TQuery&)>& binds) {
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(sql);
  // The parameters come from the parsed text, so binding has to follow SetText. An empty function
  // means the statement has none.
  if (binds) binds(q);
  q.ExecSQL();
}

// Like ExecutaSQL, for a SELECT: the query comes back open and the caller owns it, so the cursor
// closes when the pointer goes out of scope.
std::unique_ptr<TQuery> AbreSQL(const std::string& sql, const std::function<void(TQuery&)>& binds) {
  auto q = std::make_unique<TQuery>();
  q->DatabaseName = "Data_Base";
  q->SQL().SetText(sql);
  if (binds) binds(*q);
  q->Open();
  return q;
}

// A setting that is null reads as 0, so callers can't tell an unset one from a stored zero.
int Configuracao(const std::string& coluna) {
  const Variant v = LeConfiguracao(coluna);
  return v.IsNull() ? 0 : v.AsInteger();
}

// Adds up one field by walking the dataset from first row to last, then returns to the row the
// user was on. A closed or empty dataset gives 0.
double SomaCampo(TDataSet& ds, const char* campo) {
  double total = 0;
  if (!ds.Active()) return 0;
  // An empty dataset has no row to mark, so the mark stays null and the return step below is
  // skipped.
  const TBookmark marca = ds.IsEmpty() ? nullptr : ds.GetBookmark();
  // Keeps the bound grids from redrawing for each row of the walk.
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) total += ds.FieldByName(campo).AsFloat();
  if (marca) ds.GotoBookmark(marca);
  ds.EnableControls();
  return total;
}

namespace {
// Gives the shared connection, or raises when it isn't registered, so transaction code never works
// on a null pointer.
TDatabase& Base() {
  TDatabase* db = TDatabase::Find("Data_Base");
  if (!db) throw EDatabaseError("Data_Base: banco de dados não conectado");
  return *db;
}
// In Oracle, setting a savepoint under a name already in use moves it. The posting and the dialog
// therefore need different names, or a posting made inside a dialog would lose the dialog's point.
constexpr const char* kPontoPostagem = "ZELOR_POSTAGEM";
constexpr const char* kPontoDialogo = "ZELOR_DIALOGO";
}  // namespace

// Runs `body` and commits it, or undoes it and rethrows. With no transaction open it starts its
// own; otherwise it joins the open one and marks a savepoint. On success the commit covers the
// joined transaction too, including what the caller did before. On failure in a joined
// transaction, just the work since the savepoint is undone and the caller's stays pending.
void PostaEmUmaTransacao(const std::function<void()>& body) {
  TDatabase& db = Base();
  // Remembered before anything starts, because the error paths may roll back in full a transaction
  // begun here but not one that belongs to the caller.
  const bool externa = db.InTransaction();
  if (!externa) db.StartTransaction();
  try {
    ExecutaSQL(std::string("SAVEPOINT ") + kPontoPostagem);
  } catch (...) {
    // Without a savepoint the body hasn't run, so there is nothing of the caller's to undo. A
    // transaction started above must still be closed.
    if (!externa && db.InTransaction()) db.Rollback();
    throw;
  }
  try {
    body();
    // Inside the try, so that a commit that fails is undone by the same path as a body that fails.
    // Committing also discards the savepoints set so far, the dialog's included.
    db.Commit();
  } catch (...) {
    try {
      // Undoes the body alone. In a joined transaction this is the whole clean-up, and the caller
      // decides what becomes of its earlier work.
      ExecutaSQL(std::string("ROLLBACK TO SAVEPOINT ") + kPontoPostagem);
    } catch (...) {
      // Nothing to keep once the savepoint itself is gone.
      if (db.InTransaction()) db.Rollback();
    }
    // Returning to a savepoint leaves the transaction open, so one started here has to be ended as
    // well.
    if (!externa && db.InTransaction()) db.Rollback();
    throw;
  }
}

// Marks the state to which Desfaz returns. The savepoint is set just when a transaction is already
// open, since otherwise there is no earlier work to protect and a full rollback will do.
void PontoDoDialogo::Abre() {
  TDatabase& db = Base();
  externa_ = db.InTransaction();
  aberto_ = true;
  if (externa_) ExecutaSQL(std::string("SAVEPOINT ") + kPontoDialogo);
}

// Undoes what was done since Abre. If a transaction was open at that time it goes back to the
// savepoint and leaves the transaction running; otherwise it rolls back everything. With no
// transaction open it does nothing.
void PontoDoDialogo::Desfaz() {
  TDatabase& db = Base();
  if (!db.InTransaction()) return;
  if (aberto_ && externa_) {
    try {
      ExecutaSQL(std::string("ROLLBACK TO SAVEPOINT ") + kPontoDialogo);
      return;
    } catch (const EDatabaseError&) {
      // A commit since the dialog opened ended the caller's transaction too.
    }
  }
  // Reached when the dialog opened outside a transaction or its savepoint is gone. In both cases
  // the transaction open now began after Abre, so rolling it back whole loses nothing older.
  db.Rollback();
}

// Rewrites the settlement columns of the given titles from what the three receipt tables hold now,
// so it must run after the receipts are inserted or deleted and in the same transaction. It splits
// the titles into settled and open ones and updates each group with one statement. A null date or
// type leaves the one already on a settled title.
void AtualizaBaixaTitulos(const std::vector<Variant>& titulos, const Variant& data, const Variant& tipo) {
  std::string chaves;
  // The keys go into the SQL text as whole numbers; null ones are skipped. If none is left the
  // function returns, because an empty IN list isn't valid SQL.
  for (const Variant& t : titulos)
    if (!t.IsNull()) chaves += (chaves.empty() ? "" : ", ") + FormatFloat("0", t.AsFloat());
  if (chaves.empty()) return;
  // Which titles are settled: some receipt, and the face value less rebate
  // covered to the cent. Worked out once per title, each receipt table read
  // by its title index.
  std::string recebimentos;
  // UNION ALL matters here: two receipts of the same amount for the same title are equal rows, and
  // a plain UNION would count them once.
  for (const char* tabela : {"RECEBIMENTO_TITULO", "RECEBIMENTO_TITULO_CHEQUE", "RECEBIMENTO_FATURA"})
    recebimentos += std::string(recebimentos.empty() ? "" : "\n         UNION ALL\n        ") +
                    "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO FROM ZELOR_FIN." + tabela +
                    " WHERE SEQUENCIAL_TITULO_RECEBER IN (" + chaves + ")";
  // The outer join keeps titles without receipts, whose count is then 0 and which stay open.
  // Example: value 100.00, rebate 10.00, receipts of 60.00 and 30.00 gross leave 0, below 0.005,
  // so the title is settled. With 60.00 and 29.99 the remainder is 0.01 and it stays open.
  std::unique_ptr<TQuery> estado = AbreSQL(
      "SELECT T.SEQUENCIAL_TITULO_RECEBER,\n"
      "       CASE WHEN COUNT(R.SEQUENCIAL_TITULO_RECEBER) > 0\n"
      "             AND T.VALOR - NVL(T.ABATIMENTO, 0) - NVL(SUM(R.VALOR_BRUTO), 0) < 0.005 THEN 1 ELSE 0 END LIQUIDADO\n"
      "  FROM ZELOR_FIN.TITULO_RECEBER T,\n"
      "       (" + recebimentos + ") R\n"
      " WHERE R.SEQUENCIAL_TITULO_RECEBER(+) = T.SEQUENCIAL_TITULO_RECEBER\n"
      "   AND T.SEQUENCIAL_TITULO_RECEBER IN (" + chaves + ")\n"
      " GROUP BY T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.ABATIMENTO");
  std::string liquidados, abertos;
  for (estado->First(); !estado->Eof(); estado->Next()) {
    // Column 1 is the LIQUIDADO flag and column 0 the title's key, so each title lands in exactly
    // one of the two lists.
    std::string& lista = estado->Fields()[1].AsInteger() == 1 ? liquidados : abertos;
    lista += (lista.empty() ? "" : ", ") + FormatFloat("0", estado->Fields()[0].AsFloat());
  }
  // The amount received adds net values, while the test above uses gross ones: a receipt of 100.00
  // gross and 95.00 net settles a title of 100.00 and stores 95.00.
  std::string recebido;
  // One subquery per table, each turned into 0 when it finds nothing. Joining the three tables
  // instead would multiply rows, and a single null would make the whole sum null.
  for (const char* tabela : {"RECEBIMENTO_TITULO", "RECEBIMENTO_TITULO_CHEQUE", "RECEBIMENTO_FATURA"})
    recebido += std::string(recebido.empty() ? "" : " + ") + "NVL((SELECT SUM(R.VALOR_LIQUIDO) FROM ZELOR_FIN." + tabela +
                " R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0)";
  // The user is filled in just when empty, so recalculating a settled title doesn't replace
  // whoever settled it first.
  if (!liquidados.empty())
    ExecutaSQL("UPDATE ZELOR_FIN.TITULO_RECEBER T\n   SET VALOR_RECEBIDO = " + recebido + ",\n"
               "       DATA_BAIXA = NVL(:DATA, T.DATA_BAIXA),\n"
               "       CODIGO_TIPO_BAIXA = NVL(:TIPO, T.CODIGO_TIPO_BAIXA),\n"
               "       USUARIO_BAIXA = NVL(T.USUARIO_BAIXA, USER)\n"
               " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (" + liquidados + ")",
               [&](TQuery& q) {
                 q.ParamByName("DATA").SetValue(data);
                 q.ParamByName("TIPO").SetValue(tipo);
               });
  // An open title loses its settlement date, type and user but keeps the sum of any partial
  // receipts, or 0 when there are none.
  if (!abertos.empty())
    ExecutaSQL("UPDATE ZELOR_FIN.TITULO_RECEBER T\n   SET VALOR_RECEBIDO = " + recebido + ",\n"
               "       DATA_BAIXA = NULL, CODIGO_TIPO_BAIXA = NULL, USUARIO_BAIXA = NULL\n"
               " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (" + abertos + ")");
}

// Collects the first column of each row, in query order. No rows gives an empty list, which
// AtualizaBaixaTitulos accepts and ignores.
std::vector<Variant> TitulosDe(const std::string& sql, const std::function<void(TQuery&)>& binds) {
  std::vector<Variant> titulos;
  std::unique_ptr<TQuery> q = AbreSQL(sql, binds);
  for (q->First(); !q->Eof(); q->Next()) titulos.push_back(q->Fields()[0].Value());
  return titulos;
}

// Copies the current row of `w` into RECEBIMENTO_FATURA under a new sequence number. It runs as
// part of the caller's transaction, and the title itself isn't touched until AtualizaBaixaTitulos
// is called.
void InsereRecebimentoFatura(TDataSet& w) {
  ExecutaSQL(R"(INSERT INTO ZELOR_FIN.RECEBIMENTO_FATURA(SEQUENCIAL_TITULO_RECEBER,
       CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2,
       DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO, SEQUENCIAL_RECEBIMENTO_FATURA)
VALUES (:SEQUENCIAL_TITULO_RECEBER, :CONTA_ACRESCIMO1, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1,
       :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA, :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2, :OBSERVACAO,
       ZELOR_FIN.SQ_RECEBIMENTO_FATURA.NEXTVAL))",
             [&](TQuery& q) {
               // Parameters and fields share these names, so one list binds them all. A new column
               // must be added to the INSERT and here; the receipt's own key is absent because the
               // sequence supplies it.
               for (const char* c : {"SEQUENCIAL_TITULO_RECEBER", "CONTA_ACRESCIMO1", "CODIGO_TIPO_BAIXA", "VALOR_BRUTO",
                                     "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2", "DATA",
                                     "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2", "OBSERVACAO"})
                 q.ParamByName(c).SetValue(w.FieldByName(c).Value());
             });
}

}  // namespace finance

using finance::AbreSQL;
using finance::ExecutaSQL;

namespace {

// Columns of the session table that holds titles being settled. CriaTabelaTrabalho replaces the
// opening words of the first line, so that line must keep its exact spelling. Surcharges and
// discounts hold up to 999,999.99 each; Oracle refuses a larger one.
const char* const kCriaTrabalho[] = {
    "CREATE table work_recebimento",
    "( SEQUENCIAL_MOVIMENTO_BANCARIO NUMBER, SEQUENCIAL_CHEQUE_PRE NUMBER, SEQUENCIAL_TITULO_RECEBER NUMBER, "
    "CONTA_ACRESCIMO1 NUMBER, ",
    "  CODIGO_TIPO_BAIXA NUMBER(3), VALOR_BRUTO NUMBER(12,2) , VALOR_LIQUIDO NUMBER(12,2), ",
    "  ACRESCIMO1 NUMBER(8,2), ACRESCIMO2 NUMBER(8,2), DESCONTO1 NUMBER(8,2), ",
    "  DESCONTO2 NUMBER(8,2), DATA DATE, CONTA_ACRESCIMO2 NUMBER, ",
    "  CONTA_DESCONTO1 NUMBER, CONTA_DESCONTO2 NUMBER, OBSERVACAO VARCHAR2(512) )"};

// The select list is written against the alias WORK_RECEBIMENTO and not a fixed table. That lets
// b_modificaClick put a receipt table under the same alias and edit it with the same fields.
const char* const kTrabalhoCampos = R"(SELECT WORK_RECEBIMENTO.*, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA, T.CODIGO_INDICE,
       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE,
       T.ID_ESPECIE_COBRANCA, E.CODIGO_ESPECIE, CA1.CONTA CONTA_CA1, CA2.CONTA CONTA_CA2, CD1.CONTA CONTA_CD1,
       CD2.CONTA CONTA_CD2,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,
       NVL(WORK_RECEBIMENTO.ACRESCIMO1 + WORK_RECEBIMENTO.ACRESCIMO2, 0) ACRESCIMOS,
       NVL(WORK_RECEBIMENTO.DESCONTO1 + WORK_RECEBIMENTO.DESCONTO2, 0) DESCONTOS
)";
// Kept apart from the select list and the joins so that b_modificaClick can swap just this piece.
const char* const kTrabalhoTabela = "  FROM work_recebimento WORK_RECEBIMENTO, \n";
// The title must exist, but species and accounts are outer joined: a row with no discount account
// still shows, with that account number null.
const char* const kTrabalhoJuncoes = R"(       ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E, ZELOR_FIS.CONTA_CONTABIL CA1,
       ZELOR_FIS.CONTA_CONTABIL CA2, ZELOR_FIS.CONTA_CONTABIL CD1, ZELOR_FIS.CONTA_CONTABIL CD2
 WHERE T.SEQUENCIAL_TITULO_RECEBER = WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER
   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND CA1.CODIGO_CONTA_CONTABIL(+) = WORK_RECEBIMENTO.CONTA_ACRESCIMO1
   AND CA2.CODIGO_CONTA_CONTABIL(+) = WORK_RECEBIMENTO.CONTA_ACRESCIMO2
   AND CD1.CODIGO_CONTA_CONTABIL(+) = WORK_RECEBIMENTO.CONTA_DESCONTO1
   AND CD2.CODIGO_CONTA_CONTABIL(+) = WORK_RECEBIMENTO.CONTA_DESCONTO2
)";
// Estagia writes 1 as movement and cheque key, so its rows pass these tests before any real
// movement exists.
const char* const kTrabalhoChaves =
    "   AND WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO > 0 AND WORK_RECEBIMENTO.SEQUENCIAL_CHEQUE_PRE > 0\n"
    "   AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER > 0\n";

// Tail of the VALUES list, in the order of the INSERT columns from CODIGO_TIPO_BAIXA on. An
// account is stored just when its amount isn't zero: DESCONTO1 = 0 with account 15 stores null,
// DESCONTO1 = 3.50 stores 15. The time of day is cut from the date.
const char* const kValoresTrabalho =
    ":CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, TRUNC(:DATA), "
    "DECODE(:ACRESCIMO2,0,NULL,:CONTA_ACRESCIMO2), DECODE(:DESCONTO1,0,NULL,:CONTA_DESCONTO1), "
    "DECODE(:DESCONTO2,0,NULL,:CONTA_DESCONTO2), :OBSERVACAO";

// Companies the user may see, plus a made-up code 0 for all of them. Zero is also the value that
// switches off the company filter in the settled movements query.
const char* const kEmpresa = R"(SELECT CODIGO_EMPRESA, '('||to_char(codigo_empresa,'09')||') '||razao_social RAZAO_SOCIAL
  FROM ZELOR_FIS.EMPRESA
 WHERE ZELOR.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
UNION
SELECT 0, '(0) ' || '<Todas> ' FROM DUAL
 ORDER BY 1)";

// Lists cheques of one date whose key is above a given number. b_baixarClick takes that number
// from the sequence just before opening the dialog, so older cheques of the same date stay out.
const char* const kChequePre = R"(SELECT * FROM ZELOR_FIN.V_CHEQUE_PRE
WHERE TRUNC(DATA) = :DATA
  AND SEQUENCIAL_CHEQUE_PRE > :ultima_sequence)";

// The company-or-head rule on a company column, for :EMPRESA.
std::string EmpresaOuMatriz(const std::string& coluna) {
  // The outer parentheses are needed because callers append this after an AND; without them the OR
  // would let rows past the other conditions.
  return "(" + coluna + " = :EMPRESA OR " + coluna +
         " IN (SELECT e.codigo_empresa FROM zelor_fis.filial e WHERE e.codigo_empresa_filial = :EMPRESA))";
}

// The four sources of the settled movements.
const std::string kPeriodo = R"(
   AND T.CODIGO_EMPRESA = decode(:EMPRESA, 0, T.CODIGO_EMPRESA, :EMPRESA)
   AND T.CODIGO_EMPRESA_LOCAL = :LOCAL
   AND zelor_fin.pkg_tipo_baixa.permissao_usuario(TB.CODIGO_TIPO_BAIXA) = 1)";
// Each branch fills its own key column and puts 0 in the others, and TipoMovimento depends on that
// to tell the sources apart. Conversion receipts are kept out of the first branch by TIPO <> 'V'
// and appear in the fourth as one line per conversion. DISTINCT gives a movement that settled
// several titles a single line per settlement type. The window functions repeat the grand total
// and the count on each row.
const std::string kBaixa = R"(SELECT V.*, SUM( V.VALOR ) OVER() VALOR_TOTAL, COUNT( 1 )     OVER() QUANTIDADE_TOTAL
  FROM (SELECT DISTINCT RF.DATA, 'T I T' ESPECIE, T.NUMERO_TITULO DOCUMENTO, RF.VALOR_LIQUIDO VALOR,
               RF.SEQUENCIAL_RECEBIMENTO_FATURA, T.SEQUENCIAL_TITULO_RECEBER TITULO, 0 MOVIMENTO_BANCARIO,
               0 CHEQUE_PRE, TB.DESCRICAO DESCRICAO_HISTORICO, TB.CODIGO_TIPO_BAIXA
          FROM ZELOR_FIN.RECEBIMENTO_FATURA RF, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.TIPO_BAIXA TB
         WHERE T.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER
           AND TB.CODIGO_TIPO_BAIXA = RF.CODIGO_TIPO_BAIXA
           AND TB.RECEBER = 1 AND TB.TIPO <> 'V'
           AND RF.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL)" + kPeriodo + R"(
        UNION
        SELECT DISTINCT TRUNC(M.DATA), TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO), M.DOCUMENTO, M.VALOR, 0, 0,
               M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0, H.DESCRICAO, TB.CODIGO_TIPO_BAIXA
          FROM ZELOR_FIN.MOVIMENTO_BANCARIO M, ZELOR_FIN.RECEBIMENTO_TITULO RT, ZELOR_FIN.TITULO_RECEBER T,
               ZELOR_FIN.TIPO_BAIXA TB, ZELOR_FIN.HISTORICO_BANCARIO H
         WHERE RT.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO
           AND T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER
           AND TB.CODIGO_TIPO_BAIXA = RT.CODIGO_TIPO_BAIXA
           AND H.CODIGO_HISTORICO_BANCARIO(+) = M.CODIGO_HISTORICO
           AND TB.RECEBER = 1 AND T.VALOR_RECEBIDO IS NOT NULL
           AND RT.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL)" + kPeriodo + R"(
        UNION
        SELECT DISTINCT TRUNC(C.DATA), 'P R E', TO_CHAR(C.NUMERO_CHEQUE), C.VALOR, 0, 0, 0, C.SEQUENCIAL_CHEQUE_PRE,
               TB.DESCRICAO, TB.CODIGO_TIPO_BAIXA
          FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L, ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R,
               ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.TIPO_BAIXA TB
         WHERE L.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE
           AND R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE
           AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
           AND TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
           AND TB.RECEBER = 1 AND T.VALOR_RECEBIDO IS NOT NULL
           AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL)" + kPeriodo + R"(
        UNION
        SELECT DISTINCT CV.DATA, 'CONV.', TO_CHAR(CV.SEQUENCIAL_CONVERSAO),
               (SELECT SUM(D.VALOR) FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER ID, ZELOR_FIN.TITULO_RECEBER D
                 WHERE ID.SEQUENCIAL_CONVERSAO = CV.SEQUENCIAL_CONVERSAO
                   AND D.SEQUENCIAL_TITULO_RECEBER = ID.SEQUENCIAL_TITULO_DESTINO),
               CV.SEQUENCIAL_CONVERSAO, 0, 0, 0, 'CONVERSÃO DE TÍTULOS', TB.CODIGO_TIPO_BAIXA
          FROM ZELOR_FIN.CONVERSAO_TITULO_RECEBER CV, ZELOR_FIN.ITEM_CONVERSAO_RECEBER I,
               ZELOR_FIN.RECEBIMENTO_FATURA RF, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.TIPO_BAIXA TB
         WHERE I.SEQUENCIAL_CONVERSAO = CV.SEQUENCIAL_CONVERSAO
           AND RF.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
           AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
           AND TB.CODIGO_TIPO_BAIXA = RF.CODIGO_TIPO_BAIXA
           AND TB.TIPO = 'V' AND TB.RECEBER = 1
           AND CV.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL)" + kPeriodo + R"() V
 WHERE V.CODIGO_TIPO_BAIXA = DECODE(:TIPO_BAIXA, 0, V.CODIGO_TIPO_BAIXA, :TIPO_BAIXA)
 ORDER BY V.DATA)";

// Ends in a comma on purpose: Detalhe adds the key column of its receipt table right after it.
const std::string kDetalheColunas = R"(SELECT E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_CLIENTE,
       SUBSTR(ZELOR_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) DESCRICAO, R.VALOR_BRUTO,
       NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS, NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS,
       R.VALOR_LIQUIDO, )";
// Starts with AND, so it can only follow a text that already has its WHERE.
const std::string kDetalheJuncao = R"(
   AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
 ORDER BY E.CODIGO_ESPECIE, T.NUMERO_TITULO)";

// Builds the query for the titles behind one movement, by the letter from TipoMovimento. All
// variants bind their key as :CHAVE and return the same leading columns, so one grid fits them
// all; just the last column, the receipt's key, differs.
std::string Detalhe(char tipo) {
  switch (tipo) {
    case 'T':
      return kDetalheColunas + R"(R.SEQUENCIAL_RECEBIMENTO_FATURA
  FROM ZELOR_FIN.RECEBIMENTO_FATURA R, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E
 WHERE R.SEQUENCIAL_RECEBIMENTO_FATURA = :CHAVE)" + kDetalheJuncao;
    case 'B':
      return kDetalheColunas + R"(R.SEQUENCIAL_MOVIMENTO_BANCARIO
  FROM ZELOR_FIN.RECEBIMENTO_TITULO R, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E
 WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE)" + kDetalheJuncao;
    // One cheque may be linked to several receipts, so they are found through the link table.
    case 'C':
      return kDetalheColunas + R"(R.ID_RECEBIMENTO_TITULO_CHEQUE
  FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E
 WHERE R.ID_RECEBIMENTO_TITULO_CHEQUE IN (SELECT L.ID_RECEBIMENTO_TITULO_CHEQUE FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L
                                           WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHAVE))" +
             kDetalheJuncao;
    // Covers 'V'. The key is a conversion number here, and the receipts are those of the titles
    // the conversion started from.
    default:
      return kDetalheColunas + R"(R.SEQUENCIAL_RECEBIMENTO_FATURA
  FROM ZELOR_FIN.RECEBIMENTO_FATURA R, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E
 WHERE R.SEQUENCIAL_TITULO_RECEBER IN (SELECT I.SEQUENCIAL_TITULO_ORIGEM FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I
                                        WHERE I.SEQUENCIAL_CONVERSAO = :CHAVE))" +
             kDetalheJuncao;
  }
}

// Adds grid columns in the order given, each pair being a field name and its heading.
void Colunas(TDBGrid* grid, std::initializer_list<std::pair<const char*, const char*>> colunas) {
  for (auto [campo, titulo] : colunas) {
    TColumn* c = grid->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
}

// Sets the display format of the named fields. Names the dataset doesn't have are skipped, so one
// list can serve queries with different columns.
void Mascara(TDataSet& ds, std::initializer_list<const char*> campos, const char* mascara) {
  for (const char* c : campos)
    if (TField* f = ds.FindField(c)) f->DisplayFormat = mascara;
}

// Joins the lines, ending each with a line break.
std::string Texto(const char* const* linhas, size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) r += std::string(linhas[i]) + "\n";
  return r;
}

}  // namespace

// Builds datasets first, then the controls that point at them, and creates the session table last.
// Construction fails with an exception if that table is missing and can't be created.
TF_Recebimento_Titulo::TF_Recebimento_Titulo(TComponent* owner) : TF_Single_Form(owner) {
  SetCaption("Liquidação de Títulos");
  Q_Recebimento_Titulo = make<TQuery>("Q_Recebimento_Titulo").Database("Data_Base");
  // The query is a join, so edits are held in memory until ApplyUpdates, which writes them with
  // the statements of the update object.
  Q_Recebimento_Titulo->CachedUpdates = true;
  Upd_Recebimento_Titulo = make<TUpdateSQL>("Upd_Recebimento_Titulo");
  // The first account's DECODE is written out here because its column comes before the shared
  // kValoresTrabalho part. All four accounts follow the same rule: no amount, no account.
  Upd_Recebimento_Titulo->InsertSQL.SetText(
      std::string("INSERT INTO work_recebimento (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, "
                  "SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, "
                  "ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, "
                  "CONTA_DESCONTO2, OBSERVACAO)\nVALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_CHEQUE_PRE, "
                  ":SEQUENCIAL_TITULO_RECEBER, DECODE(:ACRESCIMO1,0,NULL,:CONTA_ACRESCIMO1), ") +
      kValoresTrabalho + ")");
  // OLD_ parameters carry the values from before the edit. They are needed because the UPDATE
  // below also rewrites these three keys, and the new values would not find the row.
  const char* const kChavesAntigas =
      " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
      " AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE"
      " AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER";
  Upd_Recebimento_Titulo->ModifySQL.SetText(
      std::string("UPDATE work_recebimento SET SEQUENCIAL_MOVIMENTO_BANCARIO = :SEQUENCIAL_MOVIMENTO_BANCARIO, "
                  "SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, "
                  "CONTA_ACRESCIMO1 = DECODE(:ACRESCIMO1,0,NULL,:CONTA_ACRESCIMO1), CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA, "
                  "VALOR_BRUTO = :VALOR_BRUTO, VALOR_LIQUIDO = :VALOR_LIQUIDO, ACRESCIMO1 = :ACRESCIMO1, "
                  "ACRESCIMO2 = :ACRESCIMO2, DESCONTO1 = :DESCONTO1, DESCONTO2 = :DESCONTO2, DATA = TRUNC(:DATA), "
                  "CONTA_ACRESCIMO2 = DECODE(:ACRESCIMO2,0,NULL,:CONTA_ACRESCIMO2), "
                  "CONTA_DESCONTO1 = DECODE(:DESCONTO1,0,NULL,:CONTA_DESCONTO1), "
                  "CONTA_DESCONTO2 = DECODE(:DESCONTO2,0,NULL,:CONTA_DESCONTO2), OBSERVACAO = :OBSERVACAO") +
      kChavesAntigas);
  Upd_Recebimento_Titulo->DeleteSQL.SetText(std::string("DELETE FROM work_recebimento") + kChavesAntigas);
  // Has no statement yet; b_modificaClick writes one for the receipt table it is about to edit.
  Upd_Modifica = make<TUpdateSQL>("Upd_Modifica");
  Q_Recebimento_Titulo->SetUpdateObject(Upd_Recebimento_Titulo);
  // Turns the account numbers typed by the user into account codes before a row is stored.
  Q_Recebimento_Titulo->BeforePost = [this](TDataSet& d) { Q_Recebimento_TituloBeforePost(d); };
  // The money columns keep their format at every opening (the list is reread after each posting).
  Q_Recebimento_Titulo->AfterOpen = [](TDataSet& d) {
    Mascara(d, {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2", "VALOR",
                "VALOR_ABERTO", "ACRESCIMOS", "DESCONTOS"},
            "##,###,##0.00");
  };
  DS_Recebimento_Titulo = make<TDataSource>("DS_Recebimento_Titulo").DataSet(Q_Recebimento_Titulo);

  Q_Titulo_Aberto = make<TQuery>("Q_Titulo_Aberto").Database("Data_Base");
  Q_Titulo_Aberto->AfterOpen = [](TDataSet& d) {
    Mascara(d, {"VALOR", "VALOR_RECEBIDO", "VALOR_ABERTO", "VALOR_ATUALIZADO", "ACRESCIMO1", "DESCONTO1"}, "##,###,##0.00");
  };
  DS_Titulo_Aberto = make<TDataSource>("DS_Titulo_Aberto").DataSet(Q_Titulo_Aberto);
  Q_Local = make<TQuery>("Q_Local").Database("Data_Base").Sql(
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA WHERE ZELOR.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1");
  DS_Local = make<TDataSource>("DS_Local").DataSet(Q_Local);
  Q_Empresa = make<TQuery>("Q_Empresa").Database("Data_Base").Sql(kEmpresa);
  DS_Empresa = make<TDataSource>("DS_Empresa").DataSet(Q_Empresa);
  // Serves to add new movements: it gets an insert statement and nothing for changes or deletions,
  // and the key -1 is there to bring the columns without old movements.
  Q_Movimento = make<TQuery>("Q_Movimento").Database("Data_Base").Sql(
      "SELECT * FROM ZELOR_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = -1");
  Q_Movimento->CachedUpdates = true;
  Upd_Movimento = make<TUpdateSQL>("Upd_Movimento");
  Upd_Movimento->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.MOVIMENTO_BANCARIO
  (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_HISTORICO, CODIGO_ESPECIE_MOVIMENTO,
   DOCUMENTO, ORIGEM, VALOR, CODIGO_EMPRESA)
VALUES
  (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, TRUNC(:DATA), :CODIGO_HISTORICO,
   :CODIGO_ESPECIE_MOVIMENTO, :DOCUMENTO, :ORIGEM, :VALOR, :CODIGO_EMPRESA))");
  Q_Movimento->SetUpdateObject(Upd_Movimento);
  Q_Cheque_Pre = make<TQuery>("Q_Cheque_Pre").Database("Data_Base").Sql(kChequePre);
  // Cheques entered in the dialog stay in memory until they are applied through the three
  // statements below.
  Q_Cheque_Pre->CachedUpdates = true;
  Upd_Cheque_Pre = make<TUpdateSQL>("Upd_Cheque_Pre");
  // The original due date is stored as text through TO_CHAR, and a missing collection number
  // becomes 0. The issue and due dates lose their time of day.
  Upd_Cheque_Pre->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.CHEQUE_PRE
  (SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_COBRANCA, CODIGO_CLIENTE, CODIGO_EMPENHO, CODIGO_TIPO_BAIXA, CODIGO_BANCO,
   CODIGO_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, TIPO_PESSOA, CPF, VALOR, DATA, VENCIMENTO_ORIGINAL, VENCIMENTO,
   DATA_DEVOLUCAO, NUMERO_COBRANCA, ACRESCIMO, DESCONTO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, SEQUENCIAL_AGENCIA,
   PORTADOR, CODIGO_REPRESENTANTE, SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_BARRA)
VALUES
  (:SEQUENCIAL_CHEQUE_PRE, :SEQUENCIAL_COBRANCA, :CODIGO_CLIENTE, :CODIGO_EMPENHO, :CODIGO_TIPO_BAIXA, :CODIGO_BANCO,
   :CODIGO_AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE, :TIPO_PESSOA, :CPF, :VALOR, TRUNC(:DATA),
   TO_CHAR(:VENCIMENTO_ORIGINAL), TRUNC(:VENCIMENTO), :DATA_DEVOLUCAO, NVL(:NUMERO_COBRANCA, 0), :ACRESCIMO,
   :DESCONTO, :CODIGO_EMPRESA, :CODIGO_EMPRESA_LOCAL, :SEQUENCIAL_AGENCIA, :PORTADOR, :CODIGO_REPRESENTANTE,
   :SEQUENCIAL_CONTA_CORRENTE, :SEQUENCIAL_ESPECIE_TITULO, :CODIGO_BARRA))");
  // Changes the cheque's own data and leaves customer, company, settlement type, date, surcharge
  // and discount as first stored.
  Upd_Cheque_Pre->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.CHEQUE_PRE
   SET CODIGO_BANCO = :CODIGO_BANCO, CODIGO_AGENCIA = :CODIGO_AGENCIA, NUMERO_CONTA = :NUMERO_CONTA,
       NUMERO_CHEQUE = :NUMERO_CHEQUE, VALOR = :VALOR, VENCIMENTO_ORIGINAL = TO_CHAR(:VENCIMENTO_ORIGINAL),
       VENCIMENTO = TRUNC(:VENCIMENTO), NUMERO_COBRANCA = NVL(:NUMERO_COBRANCA, 0), SEQUENCIAL_AGENCIA = :SEQUENCIAL_AGENCIA,
       PORTADOR = :PORTADOR, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, CODIGO_BARRA = :CODIGO_BARRA
 WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE)");
  Upd_Cheque_Pre->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE");
  Q_Cheque_Pre->SetUpdateObject(Upd_Cheque_Pre);
  DS_Cheque_Pre = make<TDataSource>("DS_Cheque_Pre").DataSet(Q_Cheque_Pre);
  // Offers the receivable types the user has permission for, plus 0 for all, which turns off the
  // type filter in the settled movements query.
  Q_Tipo_Baixa = make<TQuery>("Q_Tipo_Baixa").Database("Data_Base").Sql(R"(SELECT CODIGO_TIPO_BAIXA, DESCRICAO
  FROM ZELOR_FIN.TIPO_BAIXA
 WHERE TIPO IN ('C', 'B', 'N', 'D', 'F', 'V')
   AND RECEBER = 1
   AND zelor_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1
UNION
SELECT 0, '<Todos>' FROM DUAL
 ORDER BY 1)");
  DS_Tipo_Baixa = make<TDataSource>("DS_Tipo_Baixa").DataSet(Q_Tipo_Baixa);
  Q_Baixa = make<TQuery>("Q_Baixa").Database("Data_Base").Sql(kBaixa);
  // Moving to another movement reloads its titles and decides which buttons apply to it.
  Q_Baixa->AfterScroll = [this](TDataSet& d) { Q_BaixaAfterScroll(d); };
  DS_Baixa = make<TDataSource>("DS_Baixa").DataSet(Q_Baixa);
  Q_Detalhe = make<TQuery>("Q_Detalhe").Database("Data_Base");
  DS_Detalhe = make<TDataSource>("DS_Detalhe").DataSet(Q_Detalhe);

  b_detalhes = BotaoBarra("b_detalhes", "&Detalhes").OnClick(this, &TF_Recebimento_Titulo::b_detalhesClick);
  Panel_Cabecalho = make<TPanel>("Panel_Cabecalho").Align(alTop);
  DBLookupComboBox1 = make<TDBLookupComboBox>("DBLookupComboBox1").Parent(Panel_Cabecalho);
  DBLookupComboBox1->SetListSource(DS_Local);
  DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
  DBLookupComboBox1->SetListField("RAZAO_SOCIAL");
  DBLookupComboBox3 = make<TDBLookupComboBox>("DBLookupComboBox3").Parent(Panel_Cabecalho);
  DBLookupComboBox3->SetListSource(DS_Empresa);
  DBLookupComboBox3->SetKeyField("CODIGO_EMPRESA");
  DBLookupComboBox3->SetListField("RAZAO_SOCIAL");
  DataBase = make<TDateEdit>("DataBase").Parent(Panel_Cabecalho);
  // ComboBox1Change recognises "Cliente" by its position, 2 counting from zero, so a new entry
  // before it would break the test.
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel_Cabecalho)
                  .Items({"Chave", "Número Título", "Cliente", "Período", "Código Barras", "Representante"});
  ComboBox1->OnChange = ui::Bind(this, &TF_Recebimento_Titulo::ComboBox1Change);
  Edit2 = make<TCurrencyEdit>("Edit2").Parent(Panel_Cabecalho);
  Edit2->SetDecimalPlaces(0);
  Edit2->SetDisplayFormat("0");
  b_cliente = make<TSpeedButton>("b_cliente").Parent(Panel_Cabecalho);
  Label2 = make<TLabel>("Label2").Parent(Panel_Cabecalho);
  Edit_Mes = make<TCurrencyEdit>("Edit_Mes").Parent(Panel_Cabecalho);
  Edit_Mes->SetDecimalPlaces(0);
  Edit_Mes->SetDisplayFormat("00");
  b_executa = make<TSpeedButton>("b_executa").Parent(Panel_Cabecalho).Caption("Executa Consulta")
                  .OnClick(this, &TF_Recebimento_Titulo::b_executaClick);

  PageControl1 = make<TPageControl>("PageControl1").Align(alClient);
  PageControl1->OnChange = ui::Bind(this, &TF_Recebimento_Titulo::PageControl1Change);
  TabSheet1 = make<TTabSheet>("TabSheet1").Caption("Títulos Pendentes");
  TabSheet1->SetPageControl(PageControl1);
  Edit_Tipo_Baixa = make<TCurrencyEdit>("Edit_Tipo_Baixa").Parent(TabSheet1);
  Edit_Tipo_Baixa->SetDecimalPlaces(0);
  Edit_Tipo_Baixa->SetDisplayFormat("0");
  // Leaving the field loads the type's letter into v_tipo_baixa, on which the whole settlement
  // path depends.
  Edit_Tipo_Baixa->OnExit = ui::Bind(this, &TF_Recebimento_Titulo::Edit_Tipo_BaixaExit);
  b_tipo_baixa = make<TSpeedButton>("b_tipo_baixa").Parent(TabSheet1).OnClick(this, &TF_Recebimento_Titulo::b_tipo_baixaClick);
  Label_Tipo_Baixa = make<TLabel>("Label_Tipo_Baixa").Parent(TabSheet1);
  PesquisaComF3(Edit_Tipo_Baixa, b_tipo_baixa);
  b_baixar = make<TSpeedButton>("b_baixar").Parent(TabSheet1).Caption("&Baixar")
                 .OnClick(this, &TF_Recebimento_Titulo::b_baixarClick);
  // Enabled by Edit_Tipo_BaixaExit once a usable type has been entered.
  b_baixar->SetEnabled(false);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(TabSheet1).DataSource(DS_Titulo_Aberto).ReadOnly(true);
  // Double click does the button's work, so it respects the button's enabled state.
  DBGrid1->OnDblClick = [this](TObject* s) {
    if (b_detalhes->Enabled()) b_detalhesClick(s);
  };
  Colunas(DBGrid1, {{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_RECEBER", "Chave"}, {"CODIGO_ESPECIE", "Espécie"},
                    {"NUMERO_TITULO", "Título"}, {"DESCRICAO", "Favorecido"}, {"DATA_VENCIMENTO", "Vencimento"},
                    {"VALOR", "Valor"}, {"VALOR_ABERTO", "Valor Aberto"}, {"VALOR_ATUALIZADO", "Valor Atualizado"}});

  TabSheet2 = make<TTabSheet>("TabSheet2").Caption("Títulos Liquidados");
  TabSheet2->SetPageControl(PageControl1);
  DateEdit_Inicial = make<TDateEdit>("DateEdit_Inicial").Parent(TabSheet2);
  DateEdit_Final = make<TDateEdit>("DateEdit_Final").Parent(TabSheet2);
  DBLookupComboBox_Tipo = make<TDBLookupComboBox>("DBLookupComboBox_Tipo").Parent(TabSheet2);
  DBLookupComboBox_Tipo->SetListSource(DS_Tipo_Baixa);
  DBLookupComboBox_Tipo->SetKeyField("CODIGO_TIPO_BAIXA");
  DBLookupComboBox_Tipo->SetListField("DESCRICAO");
  b_executa_baixa = make<TSpeedButton>("b_executa_baixa").Parent(TabSheet2).Caption("Executa Consulta")
                        .OnClick(this, &TF_Recebimento_Titulo::b_executa_baixaClick);
  DBGrid_Movimento = make<TDBGrid>("DBGrid_Movimento").Parent(TabSheet2).DataSource(DS_Baixa).ReadOnly(true);
  Colunas(DBGrid_Movimento, {{"DATA", "Data"}, {"CODIGO_TIPO_BAIXA", "Tipo"}, {"ESPECIE", "Esp."},
                             {"DOCUMENTO", "Documento"}, {"DESCRICAO_HISTORICO", "Histórico"}, {"VALOR", "Valor"}});
  b_cancelar_movimento = make<TSpeedButton>("b_cancelar_movimento").Parent(TabSheet2).Caption("C&ancelar")
                             .OnClick(this, &TF_Recebimento_Titulo::b_cancelar_movimentoClick);
  b_imprime = make<TSpeedButton>("b_imprime").Parent(TabSheet2).Caption("Im&prime").Hint("Imprime os titulos")
                  .OnClick(this, &TF_Recebimento_Titulo::b_imprimeClick);
  Label_Valor_Total = make<TLabel>("Label_Valor_Total").Parent(TabSheet2);
  Label_Quantidade = make<TLabel>("Label_Quantidade").Parent(TabSheet2);
  DBGrid_Detalhe = make<TDBGrid>("DBGrid_Detalhe").Parent(TabSheet2).DataSource(DS_Detalhe).ReadOnly(true);
  Colunas(DBGrid_Detalhe, {{"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Título"}, {"CODIGO_CLIENTE", "Cliente"},
                           {"DESCRICAO", "Sacado"}, {"VALOR_BRUTO", "Bruto"}, {"ACRESCIMOS", "Acrésc."},
                           {"DESCONTOS", "Desc."}, {"VALOR_LIQUIDO", "Líquido"}});
  // The same rule as the other grid: no account change by double click while the button is off or
  // hidden.
  DBGrid_Detalhe->OnDblClick = [this](TObject* s) {
    if (b_modifica->Enabled() && b_modifica->Visible()) b_modificaClick(s);
  };
  b_cancelar_titulo = make<TSpeedButton>("b_cancelar_titulo").Parent(TabSheet2).Caption("Ca&ncelar")
                          .OnClick(this, &TF_Recebimento_Titulo::b_cancelar_tituloClick);
  b_modifica = make<TSpeedButton>("b_modifica").Parent(TabSheet2).Caption("&Modifica")
                   .OnClick(this, &TF_Recebimento_Titulo::b_modificaClick);
  // They act on the current movement, so they stay off until a query brings one.
  for (TSpeedButton* b : {b_cancelar_movimento, b_cancelar_titulo, b_modifica}) b->SetEnabled(false);

  // F9 runs the query of the tab (the title query on the first), from the tab's popup.
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  make<TMenuItem>("Executa1").Parent(PopupMenu1).Caption("Executa Consulta").ShortCut(VK_F9)
      .OnClick(this, &TF_Recebimento_Titulo::b_executaClick);
  Panel_Cabecalho->SetPopupMenu(PopupMenu1);
  TabSheet1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  make<TMenuItem>("Executa2").Parent(PopupMenu2).Caption("Executa Consulta").ShortCut(VK_F9)
      .OnClick(this, &TF_Recebimento_Titulo::b_executa_baixaClick);
  make<TMenuItem>("Sair2").Parent(PopupMenu2).Caption("&Sair").ShortCut(VK_ESCAPE)
      .OnClick(this, &TF_Recebimento_Titulo::Sair1Click);
  TabSheet2->SetPopupMenu(PopupMenu2);

  // Captures the address of the form's member rather than the loop variable's own storage, so the
  // handler stays valid for as long as the form exists.
  for (TDBGrid** g : {&DBGrid1, &DBGrid_Movimento, &DBGrid_Detalhe})
    (*g)->OnTitleClick = [g](TColumn* c) { OrdenaGridPorColuna(*g, c); };
  // Gives the staging query its normal text and update object before anyone opens it.
  TextoTrabalho("");
  CriaTabelaTrabalho();
}

TF_Recebimento_Titulo::~TF_Recebimento_Titulo() {
  // Another instance may have taken over the global pointer, and that one must not be cleared.
  if (F_Recebimento_Titulo == this) F_Recebimento_Titulo = nullptr;
}

void TF_Recebimento_Titulo::CriaTabelaTrabalho() {
  // A session-private table, created once and kept: its rows are this
  // session's alone, and no DDL runs while a transaction is open (DDL
  // would commit it).
  try {
    // Reads no rows; it is there to raise if the table doesn't exist. Any database error is taken
    // as absence and leads on to creation.
    AbreSQL("SELECT 1 FROM work_recebimento WHERE 1 = 0");
    return;
  } catch (const EDatabaseError&) {
  }
  // In Oracle a CREATE commits the open transaction, which would make the caller's unfinished work
  // permanent, so this refuses instead.
  if (TDatabase* db = TDatabase::Find("Data_Base"); db && db->InTransaction())
    throw EDatabaseError("A tabela de trabalho WORK_RECEBIMENTO não existe e não pode ser criada com uma transação aberta.");
  std::string ddl = Texto(kCriaTrabalho, std::size(kCriaTrabalho));
  // Swaps the opening words for the temporary table form; the column list stays as written.
  ddl.replace(0, std::string("CREATE table").size(), "CREATE GLOBAL TEMPORARY table");
  // By default a global temporary table is emptied at each commit. Keeping the rows lets staged
  // titles survive the commits of a posting, which is why b_baixarClick has to delete them itself.
  ExecutaSQL(ddl + " ON COMMIT PRESERVE ROWS");
}

// Puts the shared query back on the session table with its own update object, and leaves it
// closed. `filtro` is appended after existing conditions, so it must be empty or start with AND.
// This also undoes the swap made by b_modificaClick.
void TF_Recebimento_Titulo::TextoTrabalho(const std::string& filtro) {
  Q_Recebimento_Titulo->Close();
  Q_Recebimento_Titulo->SetUpdateObject(Upd_Recebimento_Titulo);
  Q_Recebimento_Titulo->SQL().SetText(std::string(kTrabalhoCampos) + kTrabalhoTabela + kTrabalhoJuncoes +
                                      kTrabalhoChaves + filtro);
}

// Local company of the title under the cursor in the open list. With the list closed or empty it
// returns 0.
double TF_Recebimento_Titulo::EmpresaLocal() const {
  if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty()) return 0;
  return Q_Titulo_Aberto->FieldByName("CODIGO_EMPRESA_LOCAL").AsFloat();
}

// Translates an account number into its code for the local company or its head. Blank and "0" mean
// no account and give null without a query. Answers are kept by number alone, though they depend
// on the company, so callers empty contas_ before a new round.
Variant TF_Recebimento_Titulo::CodigoConta(const std::string& conta) const {
  if (conta.empty() || conta == "0") return Variant();
  if (auto it = contas_.find(conta); it != contas_.end()) return it->second;
  const double local = EmpresaLocal();
  std::unique_ptr<TQuery> q = AbreSQL(
      "SELECT Codigo_Conta_Contabil FROM ZELOR_FIS.Conta_Contabil C WHERE C.Conta = :CONTA AND " +
          EmpresaOuMatriz("C.Codigo_Empresa"),
      [&](TQuery& x) {
        x.ParamByName("CONTA").SetAsString(conta);
        x.ParamByName("EMPRESA").SetAsFloat(local);
      });
  // Unknown accounts are remembered as null too, so the same wrong number isn't looked up for each
  // row.
  return contas_[conta] = q->IsEmpty() ? Variant() : q->Fields()[0].Value();
}

namespace {
// The fields of those names (a missing one raises, or is null when optional).
template <size_t N>
void AchaCampos(TDataSet& ds, const char* const (&nomes)[N], uint64_t& geracao, std::vector<TField*>& campos,
                bool opcionais = false) {
  // The pointers found last time are good while the field list hasn't been rebuilt. After a
  // rebuild they would point at fields that no longer exist, and the generation number shows that.
  // The size test covers the first call.
  if (geracao == ds.Fields().Generation() && campos.size() == N) return;
  campos.clear();
  for (const char* nome : nomes) campos.push_back(opcionais ? ds.FindField(nome) : &ds.FieldByName(nome));
  // Recorded last, so a lookup that raises halfway isn't taken for a finished one.
  geracao = ds.Fields().Generation();
}
}  // namespace

// Runs before each post of the shared query, both when staging and when accounts are edited. It
// fills the code columns from the account number columns, so whoever sets an account writes the
// number and never the code.
void TF_Recebimento_Titulo::Q_Recebimento_TituloBeforePost(TDataSet& d) {
  // Each account's number and the code it stands for.
  static const char* const numeros[] = {"CONTA_CA1", "CONTA_CA2", "CONTA_CD1", "CONTA_CD2"};
  // Paired by position with the numbers above. Looked up as optional, and a dataset without one of
  // them simply skips it.
  static const char* const codigos[] = {"CONTA_ACRESCIMO1", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2"};
  AchaCampos(d, codigos, campos_.codigos, campos_.c, true);
  for (size_t i = 0; i < 4; ++i) {
    TField* f = campos_.c[i];
    if (!f) continue;
    const Variant c = CodigoConta(d.FieldByName(numeros[i]).AsString());
    // Blank, "0" and unknown numbers all end as a null account.
    if (c.IsNull()) f->Clear();
    else f->SetValue(c);
  }
}

// Shows the first tab and loads the list, then reads whether this user may cancel settlements.
void TF_Recebimento_Titulo::FormShow(TObject* Sender) {
  TF_Single_Form::FormShow(Sender);
  PageControl1->SetActivePage(TabSheet1);
  if (!Q_Empresa->Active()) Q_Empresa->Open();
  b_executaClick(b_executa);
  // USER is the name of the connected database user. With no employee row, or a value that isn't a
  // number, the right becomes 0; the cancel buttons need exactly 1.
  std::unique_ptr<TQuery> q = AbreSQL("select cancelar_liquidacao from zelor_rh.funcionario where username = user");
  permite_cancelar = q->IsEmpty() ? 0 : StrToIntDef(q->Fields()[0].AsString(), 0);
  // Printing makes sense for conversions alone, so the button waits until Q_BaixaAfterScroll meets
  // one.
  b_imprime->SetVisible(false);
}

// Shows the customer fields just for the "Cliente" search and closes the list, since its rows
// belong to the former choice.
void TF_Recebimento_Titulo::ComboBox1Change(TObject*) {
  const bool cliente = ComboBox1->ItemIndex() == 2;
  for (TControl* c : std::initializer_list<TControl*>{Edit2, b_cliente, Label2, Edit_Mes}) c->SetVisible(cliente);
  Q_Titulo_Aberto->Close();
}

// Reads the open titles again with the text and parameters left by the last b_executaClick, so it
// must not be the first to open the list. Without a customer code the list stays closed.
void TF_Recebimento_Titulo::Reativa_Sql(TObject*) {
  Q_Titulo_Aberto->Close();
  if (!Q_Titulo_Aberto->SQL().Text().empty() && Edit2->Value() != 0) Q_Titulo_Aberto->Open();
  b_detalhes->SetEnabled(Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty());
}

// Rebuilds the open title query from its base text and runs it for one customer. The base text
// must end where an AND can follow. Without a customer or a base text the list stays closed and
// the details button goes off.
void TF_Recebimento_Titulo::b_executaClick(TObject*) {
  Q_Titulo_Aberto->Close();
  Q_Titulo_Aberto->SQL().SetText(sql_titulo_aberto_devolucao);
  if (Edit2->Value() != 0 && !sql_titulo_aberto_devolucao.empty()) {
    Q_Titulo_Aberto->SQL().Add("AND CODIGO_CLIENTE = :codigo ");
    // The month is compared as two-digit text. An entry of 3 is bound as "03" and matches March;
    // an empty entry is bound as "00", which equals 0 in DECODE and lets each month through.
    Q_Titulo_Aberto->SQL().Add(
        "AND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, 0, TO_CHAR(Data_Vencimento, 'MM'), :MES ) ");
    Q_Titulo_Aberto->ParamByName("codigo").SetAsFloat(Edit2->Value());
    // No choice counts as 0.
    Q_Titulo_Aberto->ParamByName("empresa").SetValue(DBLookupComboBox3->KeyValue().IsNull() ? Variant(0)
                                                                                            : DBLookupComboBox3->KeyValue());
    Q_Titulo_Aberto->ParamByName("local").SetValue(DBLookupComboBox1->KeyValue().IsNull() ? Variant(0)
                                                                                          : DBLookupComboBox1->KeyValue());
    Q_Titulo_Aberto->ParamByName("mes").SetAsString(FormatFloat("00", Edit_Mes->Value()));
    Q_Titulo_Aberto->ParamByName("data_base").SetAsDateTime(DataBase->Date());
    Q_Titulo_Aberto->Open();
  }
  PageControl1->SetActivePage(TabSheet1);
  b_detalhes->SetEnabled(Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty());
}

// Picks a settlement type with the shared search form. Closing it without a choice leaves the
// present type alone.
void TF_Recebimento_Titulo::b_tipo_baixaClick(TObject*) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(R"(SELECT Descricao "Descrição", Codigo_Tipo_Baixa "Código", 
       DECODE(Tipo,'C', 'Cheque Pré-Datado', 'B', 'Banco', 'N', 'Cancelamento', 'F', 'Desconto Folha', 'D', 'A Vista', 'V', 'Conversão', '') "Tipo"
  FROM ZELOR_FIN.Tipo_Baixa
 WHERE Descricao like :wordsearch
   AND Tipo IN ('C', 'B', 'N', 'F', 'D', 'V')
   AND RECEBER = 1
   AND zelor_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1)");
  // The result wanted is the code, the second column of the select above, so the column order
  // matters.
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) return;
  Edit_Tipo_Baixa->SetValue(r.AsFloat());
  // Setting the value in code doesn't leave the field, so the exit handler is called by hand to
  // load the type.
  Edit_Tipo_BaixaExit(Edit_Tipo_Baixa);
}

// Checks the type typed and sets the form up for it: v_tipo_baixa gets its letter, the grid allows
// several titles or one, and b_baixar is switched on. Zero just turns the button off. A type that
// isn't found or isn't usable also raises a silent abort, which stops b_baixarClick when it calls
// here.
void TF_Recebimento_Titulo::Edit_Tipo_BaixaExit(TObject*) {
  // Cleared first, so a type that isn't found can't leave the letter of the previous one behind.
  v_tipo_baixa.clear();
  if (Edit_Tipo_Baixa->Value() == 0) {
    b_baixar->SetEnabled(false);
    return;
  }
  std::unique_ptr<TParams> tipo =
      BuscaValoresCampos("ZELOR_FIN.Tipo_Baixa", "Descricao, Tipo", "Codigo_Tipo_Baixa",
                         "RECEBER = 1 AND zelor_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1",
                         Variant(Edit_Tipo_Baixa->Value()));
  Label_Tipo_Baixa->SetCaption(tipo ? tipo->ParamByName("DESCRICAO").AsString() : "");
  if (tipo) v_tipo_baixa = tipo->ParamByName("TIPO").AsString();
  if (v_tipo_baixa.empty()) {
    b_baixar->SetEnabled(false);
    Abort();
  }
  // Accepts exactly one letter of the set; the length test keeps out longer values that merely
  // begin with one.
  if (v_tipo_baixa.size() == 1 && std::string("BCDFNV").find(v_tipo_baixa[0]) != std::string::npos) {
    // Bank, cheque and conversion settle several titles together, the others one at a time.
    const bool varios = v_tipo_baixa == "B" || v_tipo_baixa == "C" || v_tipo_baixa == "V";
    DBGrid1->SetOptions(varios ? (DBGrid1->Options() | dgMultiSelect) : (DBGrid1->Options() & ~dgMultiSelect));
    // Marks made under a multiple type would otherwise remain after the grid goes back to single
    // selection.
    if (!varios) DBGrid1->SelectedRows().Clear();
    b_baixar->SetEnabled(true);
    return;
  }
  MessageDlg("Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', "
             "'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'.",
             mtInformation, Buttons({mbOK}));
  b_baixar->SetEnabled(false);
  if (Edit_Tipo_Baixa->CanFocus()) Edit_Tipo_Baixa->SetFocus();
  Abort();
}

// Loads the financial parameters of the local company into parametros_: four default accounts and
// the flags that say where fines, interest, discounts and rebates go. Estagia reads them, so this
// must succeed first. Returns false when the company has no parameter row.
bool TF_Recebimento_Titulo::LeParametros() {
  std::unique_ptr<TQuery> q = AbreSQL(R"(SELECT A1.CONTA REC_ACRESCIMO1, A2.CONTA REC_ACRESCIMO2,
       D1.CONTA REC_DESCONTO1, D2.CONTA REC_DESCONTO2,
       P.REC_ACRESCIMO1_MULTA, P.REC_ACRESCIMO1_MORA, P.REC_ACRESCIMO2_MULTA, P.REC_ACRESCIMO2_MORA,
       P.REC_DESCONTO1_DESCONTO_ATE, P.REC_DESCONTO1_ABATIMENTO, P.REC_DESCONTO2_DESCONTO_ATE,
       P.REC_DESCONTO2_ABATIMENTO
  FROM ZELOR_FIN.PARAMETROS P, ZELOR_FIS.CONTA_CONTABIL A1, ZELOR_FIS.CONTA_CONTABIL A2,
       ZELOR_FIS.CONTA_CONTABIL D1, ZELOR_FIS.CONTA_CONTABIL D2
 WHERE P.CODIGO_EMPRESA = :EMPRESA
   AND A1.CODIGO_CONTA_CONTABIL(+) = P.REC_ACRESCIMO1
   AND A2.CODIGO_CONTA_CONTABIL(+) = P.REC_ACRESCIMO2
   AND D1.CODIGO_CONTA_CONTABIL(+) = P.REC_DESCONTO1
   AND D2.CODIGO_CONTA_CONTABIL(+) = P.REC_DESCONTO2)",
                                      [&](TQuery& x) { x.ParamByName("EMPRESA").SetAsFloat(EmpresaLocal()); });
  if (q->IsEmpty()) return false;
  Parametros& p = parametros_;
  const char* contas[] = {"REC_ACRESCIMO1", "REC_ACRESCIMO2", "REC_DESCONTO1", "REC_DESCONTO2"};
  // Holds account numbers, not codes; BeforePost does the translation. An account that isn't
  // configured comes through the outer join as null and is kept as blank text.
  for (int i = 0; i < 4; ++i) p.conta[i] = q->FieldByName(contas[i]).AsString();
  auto flag = [&](const char* n) { return q->FieldByName(n).AsInteger(); };
  p.multa1 = flag("REC_ACRESCIMO1_MULTA");
  p.mora1 = flag("REC_ACRESCIMO1_MORA");
  p.multa2 = flag("REC_ACRESCIMO2_MULTA");
  p.mora2 = flag("REC_ACRESCIMO2_MORA");
  p.descontoAte1 = flag("REC_DESCONTO1_DESCONTO_ATE");
  p.abatimento1 = flag("REC_DESCONTO1_ABATIMENTO");
  p.descontoAte2 = flag("REC_DESCONTO2_DESCONTO_ATE");
  p.abatimento2 = flag("REC_DESCONTO2_ABATIMENTO");
  return true;
}

namespace {
// Position in this list is the index into the names below and into the field pointers found by
// AchaCampos, so both lists must keep the same order.
enum CampoTitulo { tSequencial, tAberto, tDiasAtraso, tMulta, tMora, tDataDesconto, tDesconto, tAbatimento, tAtualizado };
const char* const kCamposTitulo[] = {"SEQUENCIAL_TITULO_RECEBER", "VALOR_ABERTO", "DIAS_ATRASO", "VALOR_MULTA",
                                     "VALOR_MORA", "DATA_DESCONTO", "DESCONTO", "ABATIMENTO", "VALOR_ATUALIZADO"};
// The same pairing by position, for the fields of the staging query.
enum CampoTrabalho {
  wMovimento, wCheque, wTitulo, wContaCa1, wContaCa2, wContaCd1, wContaCd2, wBruto, wLiquido, wAcrescimo1,
  wAcrescimo2, wDesconto1, wDesconto2, wTipoBaixa, wData
};
const char* const kCamposTrabalho[] = {"SEQUENCIAL_MOVIMENTO_BANCARIO", "SEQUENCIAL_CHEQUE_PRE", "SEQUENCIAL_TITULO_RECEBER",
                                       "CONTA_CA1", "CONTA_CA2", "CONTA_CD1", "CONTA_CD2", "VALOR_BRUTO",
                                       "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2",
                                       "CODIGO_TIPO_BAIXA", "DATA"};

}  // namespace

// Copies the title under the cursor into the session table as one row, with surcharges and
// discounts spread over accounts 1 and 2 by the flags, and adds its net value to `total`. Both
// queries must be open and parametros_ loaded.
void TF_Recebimento_Titulo::Estagia(double& total, TDateTime dia, double tipo) {
  TQuery& t = *Q_Titulo_Aberto;
  TQuery& w = *Q_Recebimento_Titulo;
  const Parametros& p = parametros_;
  // Looks the fields up by name once and reuses them, which matters when many titles are staged in
  // a row.
  AchaCampos(t, kCamposTitulo, campos_.titulos, campos_.t);
  AchaCampos(w, kCamposTrabalho, campos_.trabalho, campos_.w);
  const std::vector<TField*>& ct = campos_.t;
  const std::vector<TField*>& cw = campos_.w;
  auto valor = [&](CampoTitulo c) { return ct[c]->AsFloat(); };
  w.Append();
  cw[wMovimento]->SetAsFloat(1);
  cw[wCheque]->SetAsFloat(1);
  cw[wTitulo]->SetAsFloat(valor(tSequencial));
  const double bruto = valor(tAberto);
  double acrescimo1 = 0, acrescimo2 = 0, desconto1 = 0, desconto2 = 0;
  // Fine and interest apply just to overdue titles. Each flag sends its amount to one surcharge: a
  // fine of 4.00 and interest of 1.50, with multa1 and mora2 set, give 4.00 and 1.50; with multa1
  // and mora1 set, 5.50 and 0.
  if (valor(tDiasAtraso) > 0) {
    if (p.multa1 == 1) acrescimo1 += valor(tMulta);
    if (p.mora1 == 1) acrescimo1 += valor(tMora);
    if (p.multa2 == 1) acrescimo2 += valor(tMulta);
    if (p.mora2 == 1) acrescimo2 += valor(tMora);
  }
  // The early payment discount counts up to and including its date. DESCONTO is a percentage of
  // the open value: 5 on 200.00 gives 10.00. Without a date there is no discount.
  if (!ct[tDataDesconto]->IsNull() && dia <= DateOf(ct[tDataDesconto]->AsDateTime())) {
    const double desconto = valor(tDesconto) / 100 * bruto;
    if (p.descontoAte1 == 1) desconto1 += desconto;
    if (p.descontoAte2 == 1) desconto2 += desconto;
  }
  // Unlike the discount above, the rebate doesn't depend on any date.
  if (p.abatimento1 == 1) desconto1 += valor(tAbatimento);
  if (p.abatimento2 == 1) desconto2 += valor(tAbatimento);
  // For a full return settled by one of the single-title types, the row starts with zero amounts
  // and blank accounts.
  const bool zerado = devolucao_integral && (v_tipo_baixa == "D" || v_tipo_baixa == "F" || v_tipo_baixa == "N");
  const CampoTrabalho contas[] = {wContaCa1, wContaCa2, wContaCd1, wContaCd2};
  for (int i = 0; i < 4; ++i) cw[contas[i]]->SetAsString(zerado ? "" : p.conta[i]);
  cw[wBruto]->SetAsFloat(zerado ? 0 : bruto);
  // The net value is taken from the list query and isn't recalculated from the surcharges and
  // discounts above.
  cw[wLiquido]->SetAsFloat(zerado ? 0 : valor(tAtualizado));
  cw[wAcrescimo1]->SetAsFloat(zerado ? 0 : acrescimo1);
  cw[wAcrescimo2]->SetAsFloat(zerado ? 0 : acrescimo2);
  cw[wDesconto1]->SetAsFloat(zerado ? 0 : desconto1);
  cw[wDesconto2]->SetAsFloat(zerado ? 0 : desconto2);
  cw[wTipoBaixa]->SetAsFloat(tipo);
  cw[wData]->SetAsDateTime(dia);
  total += cw[wLiquido]->AsFloat();
  // Post triggers the account translation and puts the row in memory, ApplyUpdates inserts it in
  // the table, and CommitUpdates empties the memory so the next title doesn't send this one again.
  w.Post();
  w.ApplyUpdates();
  w.CommitUpdates();
}

// Settles the current title for types D, F and N: stages it, lets the user adjust it in the editor
// and, if confirmed, posts it as a RECEBIMENTO_FATURA row. b_baixarClick has already emptied the
// session table and loaded the parameters.
void TF_Recebimento_Titulo::PostaTituloUnico() {
  double total = 0;
  Q_Recebimento_Titulo->Open();
  Estagia(total, DateOf(DataBase->Date()), Edit_Tipo_Baixa->Value());
  // Read back from the database because the appended row lacks the joined columns, such as
  // customer, title number and open value.
  TextoTrabalho("AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER IN (" +
                FormatFloat("0", Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()) + ")");
  Q_Recebimento_Titulo->Open();
  std::unique_ptr<TF_Recebimento_Titulo_Banco_Detalhe> editor(
      ui::Create<TF_Recebimento_Titulo_Banco_Detalhe>(this, &F_Recebimento_Titulo_Banco_Detalhe));
  editor->HabilitaData = true;
  editor->AlteraRegistro(Q_Recebimento_Titulo);
  // The posting depends on the editor leaving 1 in Tag; any other value leaves the title as it
  // was.
  if (editor->Tag == 1) {
    TQuery& w = *Q_Recebimento_Titulo;
    finance::PostaEmUmaTransacao([&] {
      // The receipt goes in first, because the next call adds up the receipts to decide whether
      // the title is settled.
      finance::InsereRecebimentoFatura(w);
      finance::AtualizaBaixaTitulos({w.FieldByName("SEQUENCIAL_TITULO_RECEBER").Value()}, w.FieldByName("DATA").Value(),
                                    w.FieldByName("CODIGO_TIPO_BAIXA").Value());
    });
  }
  // Closes the query and drops the filter on this title.
  TextoTrabalho("");
}

// Settles the chosen titles. It checks type, titles and parameters, stages the rows, and then
// follows the letter: D, F and N post one title here, while B, C and V open their own dialog over
// the staged rows. Any refusal aborts before a receipt is written.
void TF_Recebimento_Titulo::b_baixarClick(TObject*) {
  // Reads the open titles again on the way out, whether the settlement finished, was refused or
  // failed. Errors are swallowed because an exception leaving a destructor while another is in
  // flight would end the program.
  struct AoFim {
    TF_Recebimento_Titulo* f;
    ~AoFim() {
      try {
        f->Reativa_Sql(f);
      } catch (...) {
      }
    }
  };
  if (Edit_Tipo_Baixa->Value() == 0) {
    MessageDlg("Tipo de baixa inválida !", mtInformation, Buttons({mbOK}));
    b_baixar->SetEnabled(false);
    if (Edit_Tipo_Baixa->CanFocus()) Edit_Tipo_Baixa->SetFocus();
    Abort();
  }
  // The exit handler may not have run since the type was changed, so it is called again. It aborts
  // on a type that can't be used.
  Edit_Tipo_BaixaExit(Edit_Tipo_Baixa);
  if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty()) return;
  TextoTrabalho("");
  // The list may now stand on a title of another company, for which the same account number can
  // have another code.
  contas_.clear();
  // Rows survive commits in this table, so those of the previous settlement must go before new
  // ones are staged.
  ExecutaSQL("delete from work_recebimento");
  // Created after the early returns: from here on, each way out reloads the list.
  AoFim fim{this};

  // List 1 is the one the check below reads with chave = 1, so it has to start empty.
  LimpaClausulaIn(1);
  std::vector<TBookmark> marcados;
  const TBookmark atual = Q_Titulo_Aberto->GetBookmark();
  if (DBGrid1->Options() & dgMultiSelect) {
    Q_Titulo_Aberto->DisableControls();
    // Walks the whole list to find the marked rows, keeping a bookmark for staging and the key for
    // the check. The cursor goes back to where it was afterwards.
    for (Q_Titulo_Aberto->First(); !Q_Titulo_Aberto->Eof(); Q_Titulo_Aberto->Next())
      if (DBGrid1->SelectedRows().CurrentRowSelected()) {
        marcados.push_back(Q_Titulo_Aberto->GetBookmark());
        GravaClausulaIn(1, Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
      }
    Q_Titulo_Aberto->GotoBookmark(atual);
    Q_Titulo_Aberto->EnableControls();
  }
  if (!marcados.empty()) {
    // The joined table pairs settlement types with the collection species they may not be used
    // for, so any row found is a refusal. A single such title stops the whole batch, and the
    // message names them all.
    std::unique_ptr<TQuery> proibidos = AbreSQL(R"(SELECT DISTINCT tr.sequencial_titulo_receber,
       tb.codigo_tipo_baixa, tr.id_especie_cobranca, tr.numero_titulo
  FROM zelor_fin.titulo_receber tr, zelor_fin.tipo_baixa_especie_cobranca tb
 WHERE tr.id_especie_cobranca = tb.id_especie_cobranca
   AND tb.codigo_tipo_baixa = :codigo_tipo_baixa
   AND tr.sequencial_titulo_receber IN (SELECT numero FROM zelor.clausula_in WHERE chave = 1))",
                                                [&](TQuery& q) {
                                                  q.ParamByName("codigo_tipo_baixa").SetAsFloat(Edit_Tipo_Baixa->Value());
                                                });
    if (!proibidos->IsEmpty()) {
      std::string numeros;
      for (proibidos->First(); !proibidos->Eof(); proibidos->Next())
        numeros += (numeros.empty() ? "" : ", ") + proibidos->FieldByName("NUMERO_TITULO").AsString();
      MessageDlg("O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): " + numeros +
                     "!",
                 mtInformation, Buttons({mbOK}));
      Abort();
    }
  }
  if (!LeParametros()) {
    MessageDlg("Atenção! É preciso configurar a tabela de parâmetros financeiros!", mtWarning, Buttons({mbOK}));
    Abort();
  }
  // These types allow no multiple selection, so they work on the current title.
  if (v_tipo_baixa == "D" || v_tipo_baixa == "F" || v_tipo_baixa == "N") {
    PostaTituloUnico();
    return;
  }

  Q_Cheque_Pre->Close();
  Q_Cheque_Pre->SQL().SetText(kChequePre);
  Q_Recebimento_Titulo->Open();
  double total = 0;
  std::string chaves;
  // With nothing marked, the title under the cursor is the one to settle.
  if (marcados.empty()) marcados.push_back(atual);
  const TDateTime dia = DateOf(DataBase->Date());
  const double tipo = Edit_Tipo_Baixa->Value();
  // The cursor has to be on each title in turn, since Estagia reads the current row. `total` grows
  // with each net value and `chaves` collects the keys for reading the batch back.
  for (const TBookmark& m : marcados) {
    Q_Titulo_Aberto->GotoBookmark(m);
    Estagia(total, dia, tipo);
    chaves += (chaves.empty() ? "" : ",") +
              FormatFloat("0", Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
  }
  Q_Titulo_Aberto->GotoBookmark(atual);
  // Needs the cursor on the title for a moment, then returns it. Stays blank for several titles.
  const std::string numeroUnico = marcados.size() == 1 ? [&] {
    Q_Titulo_Aberto->GotoBookmark(marcados.front());
    std::string n = Q_Titulo_Aberto->FieldByName("NUMERO_TITULO").AsString();
    Q_Titulo_Aberto->GotoBookmark(atual);
    return n;
  }()
                                                        : std::string();
  DBGrid1->SelectedRows().Clear();
  // The dialogs work on this reading of the batch, which brings in the joined title columns the
  // appended rows lack.
  TextoTrabalho("AND (WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO = 1) AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER IN (" +
                chaves + ")");
  Q_Recebimento_Titulo->Open();
  // Declared after AoFim and so destroyed before it: the staging query is reset first, then the
  // open titles are read again.
  struct Restaura {
    TF_Recebimento_Titulo* f;
    ~Restaura() { f->TextoTrabalho(""); }
  } restaura{this};

  if (v_tipo_baixa == "B") {
    std::unique_ptr<TF_Recebimento_Titulo_Banco> banco(ui::Create<TF_Recebimento_Titulo_Banco>(this));
    banco->DateEdit_Data->SetDate(DataBase->Date());
    banco->Label_Total->SetCaption(FormatFloat("#,###,###,##0.00", total));
    // One title lends its number to the movement; several share the word "DIVERSOS".
    banco->Edit_Documento->SetText(marcados.size() == 1 ? numeroUnico : "DIVERSOS");
    // Suggests the company's usual bank history and shows its index. The index is outer joined, so
    // a company without one still gives its history.
    std::unique_ptr<TQuery> empresa = AbreSQL(R"(SELECT E.CODIGO_HISTORICO_RECEBIMENTO, I.DESCRICAO
  FROM ZELOR_FIS.EMPRESA E, ZELOR_FIN.INDICE I
 WHERE E.CODIGO_EMPRESA = :EMPRESA
   AND I.CODIGO_INDICE(+) = E.CODIGO_INDICE)",
                                              [&](TQuery& q) { q.ParamByName("EMPRESA").SetAsFloat(EmpresaLocal()); });
    if (!empresa->IsEmpty()) {
      banco->Edit_Historico->SetText(empresa->FieldByName("CODIGO_HISTORICO_RECEBIMENTO").AsString());
      banco->Label_Indice->SetCaption(empresa->FieldByName("DESCRICAO").AsString());
    }
    banco->VerificaHistorico(true);
    Q_Movimento->Close();
    // Reopened so the dialog starts from a fresh reading, with no movement left in memory from
    // before.
    Q_Movimento->Open();
    banco->operacao = "N";
    banco->ShowModal();
  } else if (v_tipo_baixa == "C") {
    // Takes a number from the cheque sequence as a lower bound. If it is 500, the list shows
    // cheques with keys from 501 on, which leaves out those stored earlier for the same date.
    std::unique_ptr<TQuery> seq = AbreSQL("select zelor_fin.sq_cheque_pre.nextval sequence from dual");
    Q_Cheque_Pre->Close();
    Q_Cheque_Pre->ParamByName("ultima_sequence").SetAsFloat(seq->Fields()[0].AsFloat());
    Q_Cheque_Pre->ParamByName("data").SetAsDateTime(DateOf(DataBase->Date()));
    Q_Cheque_Pre->Open();
    Mascara(*Q_Cheque_Pre, {"VALOR", "VALOR_BAIXADO", "ACRESCIMO", "DESCONTO"}, "##,###,##0.00");
    std::unique_ptr<TF_Recebimento_Titulo_Cheque> cheque(ui::Create<TF_Recebimento_Titulo_Cheque>(this));
    cheque->operacao_cheque = "N";
    cheque->ShowModal();
  } else if (v_tipo_baixa == "V") {
    // A conversion is for a single customer, so the staged titles are counted by distinct
    // customer. Aborting here still runs both clean-up objects.
    std::unique_ptr<TQuery> clientes = AbreSQL(R"(select distinct t.codigo_cliente from work_recebimento w, zelor_fin.titulo_receber t
 where t.sequencial_titulo_receber = w.sequencial_titulo_receber)");
    if (clientes->RecordCount() > 1) {
      MessageDlg("ATENÇÃO: Os titulos devem ser do mesmo cliente !", mtError, Buttons({mbOK}));
      Abort();
    }
    std::unique_ptr<TF_Recebimento_Titulo_Conversao> conversao(ui::Create<TF_Recebimento_Titulo_Conversao>(this));
    conversao->Q_Titulo_Destino->Close();
    conversao->Q_Titulo_Destino->Open();
    conversao->ShowModal();
  }
}

// Opens the title's detail form for viewing. The title is loaded through the list form's query,
// and the detail form's controls are disabled for the time it is shown.
void TF_Recebimento_Titulo::b_detalhesClick(TObject*) {
  if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty()) return;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista(ui::Create<TF_Titulo_Receber_Novo>(this, &F_Titulo_Receber_Novo));
  TQuery* q = lista->Q_Titulo_Receber;
  q->Close();
  q->ParamByName("EMPRESA").SetAsFloat(Q_Titulo_Aberto->FieldByName("CODIGO_EMPRESA").AsFloat());
  q->ParamByName("CHAVE").SetAsFloat(Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
  // Asks for open, settled and overdue titles alike, so the state of the title doesn't keep it
  // from being found.
  for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q->ParamByName(p).SetAsString("S");
  q->Open();
  TF_Titulo_Receber_Novo_Detalhe* detalhe = F_Titulo_Receber_Novo_Detalhe;
  // Everything but "Sair" and what holds it.
  std::set<TControl*> caminho;
  // A control can't be used while one of its parents is disabled, so the exit button's whole chain
  // of containers must stay enabled.
  for (TControl* c = detalhe->B_Sair; c; c = c->Parent()) caminho.insert(c);
  std::vector<std::pair<TControl*, bool>> estados;
  for (int i = 0; i < detalhe->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(detalhe->Components(i)); c && !caminho.count(c)) {
      // The earlier state is kept for each control, because some may have been disabled already
      // and must stay so afterwards.
      estados.emplace_back(c, c->Enabled());
      c->SetEnabled(false);
    }
  detalhe->ShowModal();
  for (auto [c, e] : estados) c->SetEnabled(e);
}

// The details button belongs to the open titles, so it goes off on the second tab. The list of
// settlement types is opened at the first visit and kept, which also preserves the user's choice
// on later visits.
void TF_Recebimento_Titulo::PageControl1Change(TObject*) {
  if (PageControl1->ActivePage() == TabSheet1) {
    b_detalhes->SetEnabled(Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty());
    return;
  }
  b_detalhes->SetEnabled(false);
  if (!tipoBaixaAberta_) {
    Q_Tipo_Baixa->Open();
    DBLookupComboBox_Tipo->SetKeyValue(Variant(0));
    tipoBaixaAberta_ = true;
  }
}

// Tells the source of the current movement by which key column isn't zero. TITULO must be tested
// before SEQUENCIAL_RECEBIMENTO_FATURA: a title receipt has both, while conversion 87 has TITULO 0
// and 87 in the other column, giving 'V'. A blank means no movement.
char TF_Recebimento_Titulo::TipoMovimento() const {
  if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) return ' ';
  auto v = [&](const char* c) { return Q_Baixa->FieldByName(c).AsFloat(); };
  if (v("MOVIMENTO_BANCARIO") != 0) return 'B';
  if (v("CHEQUE_PRE") != 0) return 'C';
  if (v("TITULO") != 0) return 'T';
  if (v("SEQUENCIAL_RECEBIMENTO_FATURA") != 0) return 'V';
  return ' ';
}

// Runs the settled movements query for the dates, companies and type chosen, then sets totals and
// buttons.
void TF_Recebimento_Titulo::b_executa_baixaClick(TObject*) {
  Q_Baixa->Close();
  // Times are cut off because the query compares with BETWEEN, which includes both days.
  Q_Baixa->ParamByName("DATA_INICIAL").SetAsDateTime(DateOf(DateEdit_Inicial->Date()));
  Q_Baixa->ParamByName("DATA_FINAL").SetAsDateTime(DateOf(DateEdit_Final->Date()));
  Q_Baixa->ParamByName("EMPRESA").SetValue(DBLookupComboBox3->KeyValue().IsNull() ? Variant(0)
                                                                                  : DBLookupComboBox3->KeyValue());
  // Comes from the title under the cursor in the first tab.
  Q_Baixa->ParamByName("LOCAL").SetAsFloat(EmpresaLocal());
  Q_Baixa->ParamByName("TIPO_BAIXA").SetValue(DBLookupComboBox_Tipo->KeyValue().IsNull() ? Variant(0)
                                                                                         : DBLookupComboBox_Tipo->KeyValue());
  Q_Baixa->Open();
  Mascara(*Q_Baixa, {"VALOR", "VALOR_TOTAL"}, "##,###,##0.00");
  const bool linhas = !Q_Baixa->IsEmpty();
  b_cancelar_movimento->SetEnabled(linhas && permite_cancelar == 1);
  b_modifica->SetEnabled(linhas);
  if (!linhas) {
    Q_Detalhe->Close();
    b_cancelar_titulo->SetEnabled(false);
  }
  // The totals are repeated on each row of the query, so the current one is enough.
  Label_Valor_Total->SetCaption(linhas ? Q_Baixa->FieldByName("VALOR_TOTAL").DisplayText() : "");
  Label_Quantidade->SetCaption(linhas ? Q_Baixa->FieldByName("QUANTIDADE_TOTAL").AsString() : "");
  // Comes after the general button settings above, because it narrows them to the type of the
  // current movement.
  if (linhas) Q_BaixaAfterScroll(*Q_Baixa);
}

// Loads the titles of the current movement. The query text changes with the source, so it is
// closed, rewritten and bound again each time.
void TF_Recebimento_Titulo::Q_BaixaAfterScroll(TDataSet&) {
  const char tipo = TipoMovimento();
  Q_Detalhe->Close();
  if (tipo == ' ') return;
  Q_Detalhe->SQL().SetText(Detalhe(tipo));
  // 'T' and 'V' read the same column, which holds a receipt's key in one case and a conversion's
  // number in the other.
  const char* chave = tipo == 'T' ? "SEQUENCIAL_RECEBIMENTO_FATURA"
                      : tipo == 'B' ? "MOVIMENTO_BANCARIO"
                      : tipo == 'C' ? "CHEQUE_PRE"
                                    : "SEQUENCIAL_RECEBIMENTO_FATURA";
  Q_Detalhe->ParamByName("CHAVE").SetAsFloat(Q_Baixa->FieldByName(chave).AsFloat());
  Q_Detalhe->Open();
  Mascara(*Q_Detalhe, {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"}, ",0.00");
  // Accounts can't be changed on a conversion, a single title can be taken out of a bank movement
  // alone, and printing is for conversions.
  b_modifica->SetEnabled(tipo != 'V');
  b_cancelar_titulo->SetEnabled(tipo == 'B' && permite_cancelar == 1);
  b_imprime->SetVisible(tipo == 'V');
}

// Cancels the whole current movement after confirmation: finds its titles, deletes its receipts
// and the movement in one transaction, and recalculates the titles. Both lists are then read
// again.
void TF_Recebimento_Titulo::b_cancelar_movimentoClick(TObject*) {
  if (MessageDlg("Deseja Realmente Cancelar a Baixa ?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  const char tipo = TipoMovimento();
  // Makes a binder that copies one key of the current movement into a named parameter. Field and
  // parameter names are captured by value, since the binder outlives this call.
  auto chave = [&](const char* campo, const char* parametro) {
    return [this, campo, parametro](TQuery& q) {
      q.ParamByName(parametro).SetAsFloat(Q_Baixa->FieldByName(campo).AsFloat());
    };
  };
  // The titles the movement settled, reopened with it.
  std::vector<Variant> titulos;
  // Has to happen before the deletions, which remove the very rows that link the movement to its
  // titles.
  switch (tipo) {
    case 'T':
      titulos.push_back(Q_Baixa->FieldByName("TITULO").Value());
      break;
    case 'B':
      titulos = finance::TitulosDe("SELECT SEQUENCIAL_TITULO_RECEBER FROM ZELOR_FIN.RECEBIMENTO_TITULO "
                                   "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE",
                                   chave("MOVIMENTO_BANCARIO", "CHAVE"));
      break;
    case 'C':
      titulos = finance::TitulosDe("SELECT R.SEQUENCIAL_TITULO_RECEBER FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, "
                                   "ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHAVE "
                                   "AND R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE",
                                   chave("CHEQUE_PRE", "CHAVE"));
      break;
    // The titles to reopen are those the conversion started from, not the ones it produced.
    case 'V':
      titulos = finance::TitulosDe("SELECT SEQUENCIAL_TITULO_ORIGEM FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER "
                                   "WHERE SEQUENCIAL_CONVERSAO = :CHAVE AND SEQUENCIAL_TITULO_ORIGEM IS NOT NULL",
                                   chave("SEQUENCIAL_RECEBIMENTO_FATURA", "CHAVE"));
      break;
    default:
      break;
  }
  finance::PostaEmUmaTransacao([&] {
    switch (tipo) {
      case 'T':
        ExecutaSQL("delete from zelor_fin.recebimento_fatura\n where sequencial_recebimento_fatura = "
                   ":sequencial_recebimento_fatura",
                   chave("SEQUENCIAL_RECEBIMENTO_FATURA", "sequencial_recebimento_fatura"));
        break;
      case 'B':
        // Receipts go before the movement they refer to.
        ExecutaSQL("delete from zelor_fin.recebimento_titulo\n where sequencial_movimento_bancario = "
                   ":sequencial_movimento_bancario",
                   chave("MOVIMENTO_BANCARIO", "sequencial_movimento_bancario"));
        ExecutaSQL("delete from zelor_fin.movimento_bancario\n where sequencial_movimento_bancario = "
                   ":sequencial_movimento_bancario",
                   chave("MOVIMENTO_BANCARIO", "sequencial_movimento_bancario"));
        break;
      case 'C':
        ExecutaSQL("BEGIN\nzelor_fin.pkg_cheque_pre.excluir(:sequencial_cheque_pre);\nEND;", chave("CHEQUE_PRE", "sequencial_cheque_pre"));
        break;
      case 'V':
        // The origin titles' conversion settlements go with the conversion.
        ExecutaSQL("DELETE FROM ZELOR_FIN.RECEBIMENTO_FATURA F\n WHERE F.SEQUENCIAL_TITULO_RECEBER IN "
                   "(SELECT I.SEQUENCIAL_TITULO_ORIGEM FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I "
                   "WHERE I.SEQUENCIAL_CONVERSAO = :sequencial_conversao)\n   AND F.CODIGO_TIPO_BAIXA IN "
                   "(SELECT B.CODIGO_TIPO_BAIXA FROM ZELOR_FIN.TIPO_BAIXA B WHERE B.TIPO = 'V' AND B.RECEBER = 1)",
                   chave("SEQUENCIAL_RECEBIMENTO_FATURA", "sequencial_conversao"));
        // One block deletes the items and then their header, with the same number bound for both.
        ExecutaSQL("BEGIN\n delete from zelor_fin.item_conversao_receber i \n  where i.sequencial_conversao = "
                   ":sequencial_conversao; \n delete from zelor_fin.conversao_titulo_receber c \n  where "
                   "c.sequencial_conversao = :sequencial_conversao; \nEND;",
                   chave("SEQUENCIAL_RECEBIMENTO_FATURA", "sequencial_conversao"));
        break;
      default:
        break;
    }
    // Runs after the deletions, inside the same transaction, so it sees just the receipts that
    // remain. No date or type is passed, so a title still covered by other receipts keeps its own.
    finance::AtualizaBaixaTitulos(titulos);
  });
  Reativa_Sql(this);
  b_executa_baixaClick(this);
}

// Takes one title out of a bank movement that may cover several. The movement shrinks to the
// receipts that remain, or disappears with the last one. Other kinds of movement are ignored.
void TF_Recebimento_Titulo::b_cancelar_tituloClick(TObject*) {
  if (!Q_Detalhe->Active() || Q_Detalhe->IsEmpty() || TipoMovimento() != 'B') return;
  const double movimento = Q_Baixa->FieldByName("MOVIMENTO_BANCARIO").AsFloat();
  const double titulo = Q_Detalhe->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
  // Shared by statements that use one or both parameters, hence the lookup that tolerates a
  // missing one.
  auto binds = [&](TQuery& q) {
    if (TParam* p = q.Params().FindParam("movimento_bancario")) p->SetAsFloat(movimento);
    if (TParam* p = q.Params().FindParam("titulo")) p->SetAsFloat(titulo);
  };
  bool sumiu = false;
  finance::PostaEmUmaTransacao([&] {
    ExecutaSQL("DELETE FROM ZELOR_FIN.RECEBIMENTO_TITULO RT\nWHERE RT.SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario\n"
               "AND RT.SEQUENCIAL_TITULO_RECEBER = :titulo",
               binds);
    ExecutaSQL("UPDATE ZELOR_FIN.TITULO_RECEBER\nSET VALOR_RECEBIDO=0, CODIGO_TIPO_BAIXA=NULL, DATA_BAIXA=NULL, "
               "USUARIO_BAIXA=NULL\nWHERE SEQUENCIAL_TITULO_RECEBER = :titulo",
               binds);
    finance::AtualizaBaixaTitulos({Variant(titulo)});  // other receipts of the title, if any, still count
    // An aggregate without GROUP BY returns one row even when no receipt is left, so the counter
    // can be read without testing for an empty result.
    std::unique_ptr<TQuery> resto = AbreSQL(R"(SELECT COUNT(*) CONTADOR,
       SUM(VALOR_LIQUIDO) VALOR
  FROM ZELOR_FIN.RECEBIMENTO_TITULO
 WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario)",
                                            binds);
    if (resto->FieldByName("CONTADOR").AsInteger() == 0) {
      sumiu = true;
      ExecutaSQL("DELETE FROM ZELOR_FIN.MOVIMENTO_BANCARIO\nWHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario",
                 binds);
    } else {
      // The movement's value becomes the sum of the net receipts left: with receipts of 100.00 and
      // 200.00, cancelling the first leaves 200.00.
      const double valor = resto->FieldByName("VALOR").AsFloat();
      // Only this movement's value changes.
      ExecutaSQL("UPDATE ZELOR_FIN.MOVIMENTO_BANCARIO\nSET VALOR=:valor\n"
                 "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario",
                 [&](TQuery& q) {
                   binds(q);
                   q.ParamByName("valor").SetAsFloat(valor);
                 });
    }
  });
  // A movement that was deleted must leave the list, so that is read again; otherwise reloading
  // its titles is enough.
  if (sumiu) b_executa_baixaClick(this);
  else Q_BaixaAfterScroll(*Q_Baixa);
  Reativa_Sql(this);
}

// Lets the user change the accounts of a receipt already posted. The shared query is pointed at
// the right receipt table under the alias WORK_RECEBIMENTO, so the same editor works on it.
// Conversions are excluded.
void TF_Recebimento_Titulo::b_modificaClick(TObject*) {
  const char tipo = TipoMovimento();
  if (tipo == ' ' || tipo == 'V' || !Q_Detalhe->Active() || Q_Detalhe->IsEmpty()) return;
  std::string tabela, filtro, modifica;
  // The four accounts are the only columns written, so amounts and dates stay as posted whatever
  // the editor holds.
  const char* const kContas =
      " SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1, CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2, "
      "CONTA_DESCONTO1 = :CONTA_DESCONTO1, CONTA_DESCONTO2 = :CONTA_DESCONTO2";
  if (tipo == 'T') {
    tabela = "  FROM ZELOR_FIN.RECEBIMENTO_FATURA WORK_RECEBIMENTO, \n";
    filtro = "   AND WORK_RECEBIMENTO.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA \n";
    modifica = std::string("UPDATE ZELOR_FIN.RECEBIMENTO_FATURA") + kContas +
               " WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :OLD_SEQUENCIAL_RECEBIMENTO_FATURA";
  } else if (tipo == 'B') {
    tabela = "  FROM ZELOR_FIN.RECEBIMENTO_TITULO WORK_RECEBIMENTO, \n";
    // A bank receipt is identified by movement and title together, since one movement can cover
    // several titles.
    filtro = "   AND WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO = :SEQUENCIAL_MOVIMENTO_BANCARIO \n"
             "   AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER     = :SEQUENCIAL_TITULO_RECEBER \n";
    modifica = std::string("UPDATE ZELOR_FIN.RECEBIMENTO_TITULO") + kContas +
               " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
               " AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER";
  } else {
    tabela = "  FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE WORK_RECEBIMENTO, \n";
    filtro = "   AND WORK_RECEBIMENTO.ID_RECEBIMENTO_TITULO_CHEQUE = :ID_RECEBIMENTO_TITULO_CHEQUE \n";
    modifica = std::string("UPDATE ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE") + kContas +
               " WHERE ID_RECEBIMENTO_TITULO_CHEQUE = :OLD_ID_RECEBIMENTO_TITULO_CHEQUE";
  }
  contas_.clear();
  TQuery& w = *Q_Recebimento_Titulo;
  w.Close();
  // kTrabalhoChaves is left out because its tests concern the keys of staged rows; `filtro` picks
  // the one receipt instead.
  w.SQL().SetText(std::string(kTrabalhoCampos) + tabela + kTrabalhoJuncoes + filtro);
  Upd_Modifica->ModifySQL.SetText(modifica);
  // Stays in place after this method. TextoTrabalho puts the normal text and update object back
  // when the next settlement begins.
  w.SetUpdateObject(Upd_Modifica);
  // The parameters exist once the new text is set, and each receipt table has its own.
  if (tipo == 'T') {
    w.ParamByName("SEQUENCIAL_RECEBIMENTO_FATURA").SetAsFloat(Q_Detalhe->FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsFloat());
  } else if (tipo == 'B') {
    w.ParamByName("SEQUENCIAL_MOVIMENTO_BANCARIO").SetAsFloat(Q_Baixa->FieldByName("MOVIMENTO_BANCARIO").AsFloat());
    w.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(Q_Detalhe->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
  } else {
    w.ParamByName("ID_RECEBIMENTO_TITULO_CHEQUE").SetAsFloat(Q_Detalhe->FieldByName("ID_RECEBIMENTO_TITULO_CHEQUE").AsFloat());
  }
  w.Open();
  std::unique_ptr<TF_Recebimento_Titulo_Banco_Detalhe> editor(
      ui::Create<TF_Recebimento_Titulo_Banco_Detalhe>(nullptr, &F_Recebimento_Titulo_Banco_Detalhe));
  // Must be set before AlteraRegistro opens the record.
  editor->SomenteContas = true;
  // The change of accounts is a posting of its own: written and committed.
  finance::PostaEmUmaTransacao([&] { editor->AlteraRegistro(&w); });
  Q_BaixaAfterScroll(*Q_Baixa);
}

// Previews the promissory notes for the titles that a conversion produced. The report takes its
// titles from list 0, so that list is emptied and refilled first.
void TF_Recebimento_Titulo::b_imprimeClick(TObject*) {
  if (TipoMovimento() != 'V') return;
  LimpaClausulaIn(0);
  std::unique_ptr<TQuery> destinos = AbreSQL(
      "select i.sequencial_titulo_destino sequencial from zelor_fin.item_conversao_receber i \n"
      " where i.sequencial_conversao = :sequencial_conversao ",
      [&](TQuery& q) {
        q.ParamByName("sequencial_conversao").SetAsFloat(Q_Baixa->FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsFloat());
      });
  for (destinos->First(); !destinos->Eof(); destinos->Next())
    GravaClausulaIn(0, destinos->FieldByName("SEQUENCIAL").Value());
  std::unique_ptr<TF_RRelatorioNotaPromissoria> relatorio(new TF_RRelatorioNotaPromissoria(nullptr));
  // Closed and opened again after the list is filled, so the report can't show titles read before
  // that.
  relatorio->Q_Relatorio->Close();
  relatorio->Q_Relatorio->Open();
  relatorio->Preview();
}
