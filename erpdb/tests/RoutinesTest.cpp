// The database routines of erpdb/packages on small databases of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "platform/oracle/Registry.h"

namespace {

using oracle::OraType;
using oracle::Value;

// A value that is neither Integer nor Number, such as Null or text, becomes -1e300, so comparing
// it with an expected amount fails. Without this a Null answer could pass for 0 in the many
// expectations that want 0.
double Number(const Value& v) {
  return v.kind == Value::Kind::Integer ? static_cast<double>(v.integer) : v.kind == Value::Kind::Number ? v.number : -1e300;
}

// rfind with position 0 can match only at the start, so this is a prefix test. It accepts the
// schema ZELOR as well as ZELOR_FIN, ZELOR_MAT and the other names that begin the same way.
bool IsErpRoutine(const std::string& name) { return name.rfind("ZELOR", 0) == 0; }

// Columns the given tests need, as "SCHEMA.TABLE.COLUMN", that the schema lacks.
std::string MissingColumns(oracle::Session& s, const std::vector<std::string>& columns) {
  // Absent names are collected with a blank before each, so the result is empty exactly when the
  // schema has all the columns asked for, and otherwise can be appended directly to a skip
  // message.
  std::string missing;
  for (const std::string& c : columns) {
    // The first and last dots split the name. For ZELOR_FIN.CLIENTE.LIMITE_CREDITO they are at 9
    // and 17, so the owner is the first 9 characters, the table the 7 from position 10, and the
    // column the rest. An entry without two dots would be cut wrongly.
    const size_t a = c.find('.'), b = c.rfind('.');
    // The comparison with the dictionary view is exact, so the entries of the lists have to be
    // written in upper case, as the dictionary stores ordinary names.
    const double found = Number(s.Scalar(
        "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :O AND TABLE_NAME = :T AND COLUMN_NAME = :C",
        {{"O", Value::Str(c.substr(0, a))}, {"T", Value::Str(c.substr(a + 1, b - a - 1))}, {"C", Value::Str(c.substr(b + 1))}}));
    if (found == 0) missing += " " + c;
  }
  return missing;
}

// Columns the screens write that the routines read, awaited in the schema.
// Receipt columns of the settlement screens:
const std::vector<std::string> kReceiptColumns = {
    "ZELOR_FIN.RECEBIMENTO_TITULO.VALOR_BRUTO",       "ZELOR_FIN.RECEBIMENTO_TITULO.VALOR_LIQUIDO",
    "ZELOR_FIN.RECEBIMENTO_TITULO.ACRESCIMO1",        "ZELOR_FIN.RECEBIMENTO_TITULO.DESCONTO1",
    "ZELOR_FIN.RECEBIMENTO_TITULO.CODIGO_TIPO_BAIXA", "ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE.VALOR_BRUTO",
    "ZELOR_FIN.RECEBIMENTO_FATURA.VALOR_BRUTO",       "ZELOR_FIN.RECEBIMENTO_FATURA.CODIGO_TIPO_BAIXA"};

// Payments of payable titles, the punctuality history, the ledger account's
// classification, returns and the sales parameters of the daily jobs.
const std::vector<std::string> kAwaitedColumns = {
    "ZELOR_FIN.PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR",
    "ZELOR_FIN.PAGAMENTO_TITULO.DATA",
    "ZELOR_FIN.PAGAMENTO_TITULO.VALOR_BRUTO",
    "ZELOR_FIN.PAGAMENTO_FATURA.SEQUENCIAL_TITULO_PAGAR",
    "ZELOR_FIN.PAGAMENTO_FATURA.DATA",
    "ZELOR_FIN.PAGAMENTO_FATURA.VALOR_BRUTO",
    "ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE.CODIGO_CLIENTE",
    "ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE.SITUACAO",
    "ZELOR_FIN.SERASA_PEFIN_ITEM.SEQUENCIAL_TITULO_GERADO",
    "ZELOR_FIS.CONTA_CONTABIL.CLASSIFICACAO",
    "ZELOR_FIN.CLIENTE.LIMITE_CREDITO",
    "ZELOR_VEN.ITEM_PEDIDO.VALOR_UNITARIO",
    "ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL.ID_HISTORICO_LIMITE_CREDITO",
    "ZELOR_VEN.DEVOLUCAO_PEDIDO.CODIGO_MOTIVO_DEVOLUCAO",
    "ZELOR_VEN.DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO",
    "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.SITUACAO",
    "ZELOR_FIN.ESPECIE_COBRANCA.CODIGO_CARTEIRA",
    "ZELOR_FIS.PARAMETRO_FORNECEDOR.CODIGO_EMPRESA",
    "ZELOR_FIS.PARAMETRO_FORNECEDOR.CODIGO_FORNECEDOR",
    "ZELOR_FIS.PARAMETRO_FORNECEDOR.CODIGO_CONTA_CONTABIL",
    "ZELOR_VEN.PARAMETROS.NOTIFICAR_TITULO_VENCENDO",
    "ZELOR_VEN.PARAMETROS.CANCELAR_AUT_PEDIDOS",
    "ZELOR_VEN.PARAMETROS.ALCADA_APROVAR_AVFINANCEIRA",
};

// Every routine of the catalogue, and those the credit panel names only by
// their package, is registered.
TEST(Routines, EveryRoutineTheSystemCallsExists) {
  auto db = erpdb::CreateTestDatabase();
  // These eight are added by hand because the catalogue file does not spell them out as routines;
  // the file's names are appended after them and go through the same check.
  std::vector<std::string> names = {
      "ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO",           "ZELOR_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO",
      "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_ULTIMA_COMPRA", "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_ULTIMA_COMPRA",
      "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_EXPOSICAO", "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_EXPOSICAO",
      "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_ACUMULO", "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_ACUMULO"};
  // The path is a macro given by the build. If the file cannot be opened the test stops here,
  // because the loop below would otherwise read nothing.
  std::ifstream in(ZELOR_ERPDB_CATALOGUE);
  ASSERT_TRUE(in) << ZELOR_ERPDB_CATALOGUE;
  // A catalogue line counts when it starts with "routine " (8 characters); the name runs from
  // there to the next blank or tab. When nothing follows the name, the length computed from npos
  // is huge and substr simply takes the rest of the line.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("routine ", 0) == 0) names.push_back(line.substr(8, line.find_first_of(" \t", 8) - 8));
  // Guards against a catalogue that opens but yields few names, for which the loop below would
  // succeed with little checked. The eight names added by hand are part of the 140.
  EXPECT_GE(names.size(), 140u);
  std::string missing;
  // Absent names are gathered before the expectation, so one run reports the whole list rather
  // than the first.
  for (const std::string& n : names)
    if (!db.database->Routines().Exists(n)) missing += " " + n;
  EXPECT_TRUE(missing.empty()) << "missing:" << missing;
}

// Every routine runs against the schema with a key that names no row: it
// answers, or it says which data this database does not keep; none reads a
// table or column that is not there.
TEST(Routines, EveryRoutineRunsAgainstTheSchema) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // Counts the routines really run, so that a change in the registry or in the name filter cannot
  // turn this test into an empty loop.
  int checked = 0;
  std::string failures, notes;
  std::vector<std::string> awaitedMissing;
  // The columns are asked for one at a time, since the result of a joint call would be a single
  // text; the names found absent are kept for classifying errors below.
  for (const auto* list : {&kReceiptColumns, &kAwaitedColumns})
    for (const std::string& c : *list)
      if (!MissingColumns(s, {c}).empty()) awaitedMissing.push_back(c);
  // The list comes from the registry, not from the catalogue, so a routine registered without a
  // catalogue entry is run too. Names outside the ZELOR schemas are passed over.
  for (const std::string& name : db.database->Routines().Names()) {
    if (!IsErpRoutine(name)) continue;
    const oracle::Routine* routine = db.database->Routines().Find(name);
    std::vector<Value> values;
    // Arguments are made up from the declared type: an Out parameter gets an empty Value, a date
    // gets 46000 (09/12/2025, 375 days before the 46375 used as 19/12/2026 further down), text
    // gets "1", and the rest get 987654, a key that no row has. The order must follow
    // routine->params, because Args pairs the two lists.
    for (const oracle::Param& p : routine->params) {
      if (p.mode == oracle::ParamMode::Out) values.emplace_back();
      else if (p.type == OraType::Date) values.push_back(Value::DateTime(46000));
      else if (p.type == OraType::Varchar2) values.push_back(Value::Str("1"));
      else values.push_back(Value::Int(987654));
    }
    oracle::Args args(*routine, values);
    // Each routine works in a transaction of its own, ended by the Rollback below whether it
    // returned or threw. A procedure that writes therefore leaves nothing for the next one to
    // find.
    s.StartTransaction();
    try {
      // The registered function is called directly, without SQL text or a block around it: a table
      // function through rows, the others through body. What they return is not looked at; only
      // the errors matter here.
      if (routine->isTable) routine->rows(s, args);
      else routine->body(s, args);
    } catch (const Exception& e) {
      const std::string m = e.Message();
      // Three kinds of message are unwelcome: ORA-00904 (unknown column), ORA-00942 (unknown table
      // or view) and anything without "ORA-2". The application errors from ORA-20000 on, such as
      // ORA-20999 for an answer that is not kept, pass as a proper reply to a key without a row.
      if (m.find("ORA-00904") != std::string::npos || m.find("ORA-00942") != std::string::npos ||
          m.find("ORA-2") == std::string::npos) {
        // An error counts as awaited when it complains of a column found absent above, as in
        // LIMITE_CREDITO": invalid identifier. The column name alone is compared, not its table,
        // because the text looked for starts after the last dot of the list entry.
        bool awaited = false;
        // The loop does not stop at a match; the flag just stays true once set. Afterwards it
        // selects which of the two reports receives the routine's name and the first 200
        // characters of the message.
        for (const std::string& c : awaitedMissing)
          awaited = awaited || m.find(c.substr(c.rfind('.') + 1) + "\": invalid identifier") != std::string::npos;
        (awaited ? notes : failures) += "\n" + name + ": " + m.substr(0, 200);
      }
    }
    // Needed after a caught error as well as after success, because the catch block leaves the
    // transaction open.
    s.Rollback();
    ++checked;
  }
  EXPECT_GE(checked, 140);
  EXPECT_TRUE(failures.empty()) << failures;
  // Routines that wait for a column are printed and do not fail the test. When the column appears
  // in the schema it leaves awaitedMissing, and the same error would then be a failure.
  if (!notes.empty()) std::cout << "routines waiting for columns of the schema:" << notes << "\n";
}

// The error text of running a statement; empty when it ran.
std::string ErrorOf(oracle::Session& s, const std::string& sql, const oracle::Session::Binds& binds = {}) {
  // Turns an Exception into its message, so that a test can look for a fragment of it: an
  // expectation on the fragment checks both that the statement was refused and why. Exceptions of
  // other types pass through to the test. Comparing the result with "" checks that the statement
  // ran.
  try {
    s.Exec(sql, binds);
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

// Text and number functions that need no rows, called from SQL as the screens do.
TEST(Routines, DocumentHourAndDigitFunctions) {
  auto db = erpdb::CreateTestDatabase();
  struct Case {
    const char* expression;
    const char* text;  // expected text, or nullptr for Null
  };
  // The hour cases need rounding to the minute: 0.7708333333 of a day is 1109.99999995 minutes,
  // which would be cut to 18:29 but must give 18:30. Text that does not fit a mask, such as '123'
  // or 'ISENTO', comes back as it went in. The due dates 03/01/2026 and 04/01/2026 are a Saturday
  // and a Sunday and move to Monday the 5th, while Tuesday the 6th stays.
  const Case cases[] = {
      {"ZELOR.FORMATA_CNPJ('11222333000181')", "11.222.333/0001-81"},
      {"ZELOR.FORMATA_CNPJ('11.222.333/0001-81')", "11.222.333/0001-81"},
      {"ZELOR.FORMATA_CNPJ('123')", "123"},
      {"ZELOR.FORMATA_CPF('52998224725')", "529.982.247-25"},
      {"ZELOR.FORMATA_CPF(NULL)", nullptr},
      {"zelor.formata_rg_inscricao('110042490114', 'J', 'SP')", "110.042.490.114"},
      {"zelor.formata_rg_inscricao('0623079040081', 'J', 'MG')", "062.307.904/0081"},
      {"zelor.formata_rg_inscricao('ISENTO', 'J', 'SP')", "ISENTO"},
      {"zelor.formata_rg_inscricao('123456789', 'F', 'SP')", "123456789"},
      {"zelor.formata_rg_inscricao('12345', 'J', 'SP')", "12345"},
      {"ZELOR.CONVERTE_NUMERO_EM_HORAS(0.375)", "09:00"},
      {"ZELOR.CONVERTE_NUMERO_EM_HORAS(0.25)", "06:00"},
      {"ZELOR.CONVERTE_NUMERO_EM_HORAS(0.7708333333)", "18:30"},
      {"ZELOR.CONVERTE_NUMERO_EM_HORAS(NULL)", nullptr},
      {"ZELOR_MAT.CNPJ('11.222.333/0001-81')", "S"},
      {"ZELOR_MAT.CNPJ('11.222.333/0001-82')", "N"},
      {"ZELOR_MAT.CNPJ('529.982.247-25')", "S"},
      {"ZELOR_MAT.CNPJ('111.111.111-11')", "N"},
      {"ZELOR_MAT.CNPJ(NULL)", "N"},
      {"ZELOR_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, '123456' || '7')", "123456-7"},
      {"TO_CHAR(ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, TO_DATE('03/01/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY')",
       "05/01/2026"},
      {"TO_CHAR(ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, TO_DATE('04/01/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY')",
       "05/01/2026"},
      {"TO_CHAR(ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, TO_DATE('06/01/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY')",
       "06/01/2026"},
  };
  // Check digits decide the CNPJ cases: 11222333000181 has a first weighted sum of 102, which
  // leaves 3 by 11 and gives 8, and a second of 120, which leaves 10 and gives 1, so 81 is right
  // and 82 is not. For 111.111.111-11 the arithmetic does work out (54 leaves 10, giving 1), so
  // its "N" depends on a separate rule against repeated digits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Value v = db.session->Scalar(std::string("SELECT ") + c.expression + " FROM DUAL");
    // Null has its own branch, because comparing v.text alone would not tell a Null from a value
    // whose text is empty.
    if (c.text) EXPECT_EQ(v.text, c.text);
    else EXPECT_TRUE(v.IsNull());
  }
  struct NumberCase {
    const char* expression;
    double value;
  };
  // POS counts from 1 and gives 0 when the character is absent. In the PIS case the weighted sum
  // is 119, which leaves 9 by 11, so the last digit must be 2: ending in 3 is refused, and so are
  // ten digits. The two check-digit cases agree with weights 2, 3, 4 and so on from the right:
  // 1234567 sums to 112, leaves 2 and gives 9; 80012345 sums to 122, leaves 1, and the resulting
  // 10 becomes 0. NIVEL equals the number of dots.
  const NumberCase numbers[] = {
      {"ZELOR.POS('123-2/3', '-')", 4},
      {"ZELOR.POS('1232', '-')", 0},
      {"ZELOR.VALIDA_PIS('120.12345.67-2')", 1},
      {"ZELOR.VALIDA_PIS('12012345673')", 0},
      {"ZELOR.VALIDA_PIS('1201234567')", 0},
      {"zelor_ven.pkg_entidade.Pa_Calcular_Dv_11_A(zelor.so_numero('80.012.345'))", 0},
      {"zelor_ven.pkg_entidade.Pa_Calcular_Dv_11_A('1234567')", 9},
      {"ZELOR_GER.PKG_OBJETO_CUSTO_FUNCIONARIO.NIVEL('1')", 0},
      {"ZELOR_GER.PKG_OBJETO_CUSTO_FUNCIONARIO.NIVEL('1.02.003')", 2},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Number(db.session->Scalar(std::string("SELECT ") + c.expression + " FROM DUAL")), c.value);
  }
  // The old title number from its first '-' on, as the invoice numbering writes it.
  EXPECT_EQ(db.session->Scalar("SELECT TO_CHAR(123)||SUBSTR('9-2/3', ZELOR.POS('9-2/3','-'), LENGTH('9-2/3')) FROM DUAL").text,
            "123-2/3");
}

// The job procedures put and remove real rows of the queue (re-timing is both),
// inside the caller's transaction.
TEST(Routines, JobProceduresKeepTheQueue) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // The arguments are passed by name, so the call does not depend on the order of the procedure's
  // parameters. The same text is run several times below with different binds.
  const char* criar =
      "begin ZELOR.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(job => :job, p_nextDate => :p_nextDate, "
      "p_interval => :p_interval, p_what => :p_what); end;";
  // The odd spacing is part of the test: the queue must give the job's text back exactly, blanks
  // at both ends included.
  const std::string body = " begin      ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             ";
  // Reads one job as text: what it runs, its interval expression and its next date. No row gives
  // an empty vector, so the checks below use empty() for a job that is gone and size() 3 for one
  // that is there.
  auto job = [&](int64_t n) {
    auto st = s.Prepare("SELECT WHAT, INTERVAL, TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS') FROM DBA_JOBS WHERE JOB = :J");
    st->Bind("J", Value::Int(n));
    st->Execute();
    std::vector<std::string> row;
    if (st->Fetch())
      for (int i = 0; i < 3; ++i) row.push_back(st->Get(i).text);
    return row;
  };
  // The dates are produced by the engine with an explicit mask, so they reach the binds as real
  // dates and do not depend on the session's date format.
  const Value first = s.Scalar("SELECT TO_DATE('20/12/2026 06:00:00', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL");
  const Value later = s.Scalar("SELECT TO_DATE('20/12/2026 09:00:00', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL");
  s.Exec(criar, {{"job", Value::Int(200001)}, {"p_nextDate", first}, {"p_interval", Value::Str("trunc(SYSDATE) + 1 +  0.25")},
                 {"p_what", Value::Str(body)}});
  EXPECT_EQ(job(200001), (std::vector<std::string>{body, "trunc(SYSDATE) + 1 +  0.25", "20/12/2026 06:00:00"}));

  // A number already queued is refused and the job stays; re-timing is a
  // drop and a new creation.
  const oracle::Session::Binds again = {{"job", Value::Int(200001)},
                                        {"p_nextDate", later},
                                        {"p_interval", Value::Str("trunc(SYSDATE) + 1 +  0.375")},
                                        {"p_what", Value::Str(body)}};
  // The message has to mention the number that is taken. The next expectation then shows that the
  // refused call did not change the interval or the date of the queued job.
  EXPECT_NE(ErrorOf(s, criar, again).find("200001"), std::string::npos);
  EXPECT_EQ(job(200001), (std::vector<std::string>{body, "trunc(SYSDATE) + 1 +  0.25", "20/12/2026 06:00:00"}));
  // Without this drop the creation that follows would be refused as it was above. The binds are
  // the same ones, so what makes the second attempt succeed is the free number.
  s.Exec("BEGIN ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); END;");
  s.Exec(criar, again);
  EXPECT_EQ(job(200001), (std::vector<std::string>{body, "trunc(SYSDATE) + 1 +  0.375", "20/12/2026 09:00:00"}));
  // Re-timing must leave one row, not the old one beside the new one.
  EXPECT_EQ(Number(s.Scalar("SELECT COUNT(*) FROM DBA_JOBS")), 1);

  // A new number is max(JOB) + 1; the exposure job has its own pair of procedures.
  const Value novo = s.Scalar("SELECT NVL(MAX(JOB), 0) + 1 FROM DBA_JOBS");
  // The arguments are positional here. With 200001 as the largest number in the queue, the number
  // bound is 200002, the one asked for in the checks that follow.
  s.Exec("begin ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CRIAR_JOB_MAIOR_EXPOSICAO(:job, :p_nextDate, :p_interval, :p_what); end;",
         {{"job", novo}, {"p_nextDate", first}, {"p_interval", Value::Str("trunc(SYSDATE) + 1 +  0.5")},
          {"p_what", Value::Str("begin null; end;")}});
  EXPECT_EQ(job(200002).size(), 3u);
  s.Exec("begin ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DROP_JOB_MAIOR_EXPOSICAO(:job); end;", {{"job", novo}});
  EXPECT_TRUE(job(200002).empty());

  // A refused save rolls its job statements back with it.
  s.StartTransaction();
  // Both statements run in the open transaction: job 200001 is removed and job 7 added, and the
  // session sees the removal at once. After the Rollback the queue is as before, with 200001 back
  // and 7 gone, so the procedures must not commit on their own.
  s.Exec("BEGIN ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); END;");
  s.Exec(criar, {{"job", Value::Int(7)}, {"p_nextDate", first}, {"p_interval", Value::Str("trunc(SYSDATE) + 1")},
                 {"p_what", Value::Str(body)}});
  EXPECT_TRUE(job(200001).empty());
  s.Rollback();
  EXPECT_EQ(job(200001).size(), 3u);
  EXPECT_TRUE(job(7).empty());

  // Dropping leaves no row; dropping an absent job is no error; a job needs a number.
  s.Exec("BEGIN ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); END;");
  EXPECT_EQ(Number(s.Scalar("SELECT COUNT(*) FROM DBA_JOBS")), 0);
  // The job was dropped two statements earlier, so this second drop finds nothing to remove and
  // must still end without an error.
  EXPECT_EQ(ErrorOf(s, "BEGIN ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); END;"), "");
  // Only p_what is bound, so the job number arrives as Null; the refusal must carry the
  // procedure's name.
  EXPECT_NE(ErrorOf(s, criar, {{"p_what", Value::Str(body)}}).find("CRIAR_JOB_NOTIFICACAO"), std::string::npos);
}

// A routine whose answer is not kept says so and names itself; a Null key
// answers Null, as the statements of the screens run with empty parameters.
TEST(Routines, UnkeptAnswersAreErrorsNamingTheRoutine) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // One function called from SQL and one procedure called from a block, so that both ways of
  // calling carry the same error.
  for (const char* sql : {"SELECT ZELOR_FIN.VALOR_INDICE(2, TRUNC(SYSDATE)) FROM DUAL",
                          "BEGIN ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA; END;"}) {
    SCOPED_TRACE(sql);
    const std::string error = ErrorOf(s, sql);
    EXPECT_NE(error.find("ORA-20999"), std::string::npos) << error;
    // Takes 18 characters from the first "ZELOR" in the statement: "ZELOR_FIN.VALOR_IN" for the
    // first and "ZELOR_FIN.PKG_CLIE" for the second. That is enough of the name to recognise the
    // routine without picking up its arguments. The comparison is exact, so the error has to give
    // the name in upper case.
    const std::string routine = std::string(sql).substr(std::string(sql).find("ZELOR"), 18);
    EXPECT_NE(error.find(routine), std::string::npos) << error;
  }
  // The same function that failed above with real arguments must answer Null when its binds are
  // left unset, so the test for Null keys has to come before the error is raised.
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIN.VALOR_INDICE(:I, :D) FROM DUAL").IsNull());
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE(NULL, 10, SYSDATE) FROM DUAL").IsNull());
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(NULL) FROM DUAL").IsNull());
  // A procedure has no Null to return, so with empty parameters it must simply end without an
  // error.
  EXPECT_EQ(ErrorOf(s, "BEGIN ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO(:CLIENTE, :DATA_BASE); COMMIT; END;"),
            "");
}

// Rows shared by the tests below: company 1, a party and customer 10.
void AddCustomer(oracle::Session& s, int64_t cliente = 10, const char* nome = "Frigorifico Teste") {
  // The company is inserted only when it is not there yet, so a test may call this again for a
  // second customer. Its key 1 is the one AddTitle writes.
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) SELECT 1, 'Empresa Um' FROM DUAL "
         "WHERE NOT EXISTS (SELECT 1 FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1)");
  // The single bind :C fills both keys of the party, and the customer row below uses it again for
  // its own key and for ID_ENTIDADE. Customer 10 therefore belongs to party 10, which is what the
  // tests rely on when they insert employees or look up names.
  s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (:C, :C, :N, '11222333000181')",
         {{"C", Value::Int(cliente)}, {"N", Value::Str(nome)}});
  s.Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_TROCA) VALUES (:C, :C, :N, 'CH')",
         {{"C", Value::Int(cliente)}, {"N", Value::Str(nome)}});
}

// Scalar and Number in one step. A query whose answer is Null gives -1e300 here, so the tests that
// expect Null call Scalar themselves.
double Num(oracle::Session& s, const std::string& sql, const oracle::Session::Binds& binds = {}) {
  return Number(s.Scalar(sql, binds));
}

// Adds a title of company 1 and customer 10, issued on 01/12/2025. The dates are given as
// DD/MM/YYYY text. A title for another customer has to be changed afterwards, and other columns go
// through extra.
void AddTitle(oracle::Session& s, int64_t key, const char* numero, const char* vencimento, double valor,
              const char* extra = "") {
  s.Exec(std::string("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                     "CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (:K, :N, 1, 10, "
                     "TO_DATE('01/12/2025', 'DD/MM/YYYY'), TO_DATE(:V, 'DD/MM/YYYY'), :VALOR)"),
         {{"K", Value::Int(key)}, {"N", Value::Str(numero)}, {"V", Value::Str(vencimento)}, {"VALOR", Value::Num(valor)}});
  // extra is the part of an UPDATE after SET, for instance "MULTA = 20", pasted into the statement
  // as it is, so it must be valid SQL and any dates in it need their own TO_DATE. An empty string
  // skips the update.
  if (*extra)
    s.Exec(std::string("UPDATE ZELOR_FIN.TITULO_RECEBER SET ") + extra + " WHERE SEQUENCIAL_TITULO_RECEBER = :K",
           {{"K", Value::Int(key)}});
}

// A receipt of the single-title kinds (RECEBIMENTO_FATURA).
void AddReceipt(oracle::Session& s, int64_t key, int64_t titulo, const char* data, double bruto, double liquido,
                int64_t tipoBaixa) {
  // bruto is the part of the title that the receipt settles and liquido the money that came in.
  // They are separate because the routines add them up separately: 300 and 310 on one receipt give
  // VALOR_LIQUIDADO 300 and VALOR_RECEBIDO 310.
  s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, "
         "VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA) VALUES (:K, :T, TO_DATE(:D, 'DD/MM/YYYY'), :B, :L, :TB)",
         {{"K", Value::Int(key)}, {"T", Value::Int(titulo)}, {"D", Value::Str(data)}, {"B", Value::Num(bruto)},
          {"L", Value::Num(liquido)}, {"TB", Value::Int(tipoBaixa)}});
}

// A post-dated cheque: open until settled, what was received is VALOR_BAIXADO.
TEST(Routines, PostDatedChequeAmountsAndUndo) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  // The cheque is worth 500 with 200 already taken off, so 300 is open, and the updated value is
  // 300 + 10 - 4 = 306. It has no DATA_BAIXA yet, and so VALOR_RECEBIDO is 0 in spite of the 200.
  s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_CLIENTE, CODIGO_EMPRESA, VALOR, VALOR_BAIXADO, "
         "ACRESCIMO, DESCONTO, DATA) VALUES (5, 10, 1, 500, 200, 10, 4, TO_DATE('02/01/2026', 'DD/MM/YYYY'))");
  const char* pkg = "ZELOR_FIN.PKG_CHEQUE_PRE.";
  // Calls one function of the package for cheque 5 at a given day; changing only the day shows how
  // the answer depends on the settlement date.
  auto at = [&](const char* fn, const char* day) {
    return Num(s, std::string("SELECT ") + pkg + fn + "(5, TO_DATE('" + day + "', 'DD/MM/YYYY')) FROM DUAL");
  };
  EXPECT_EQ(at("VALOR_ABERTO", "10/01/2026"), 300);
  EXPECT_EQ(at("VALOR_ATUALIZADO", "10/01/2026"), 306);
  EXPECT_EQ(at("VALOR_RECEBIDO", "10/01/2026"), 0);
  // With DATA_BAIXA on the 15th and 500 settled, the two functions differ for the day before: the
  // open value is already 0, since it takes off VALOR_BAIXADO whatever the date, while the
  // received value is 0 until the 15th and 500 from then on.
  s.Exec("UPDATE ZELOR_FIN.CHEQUE_PRE SET DATA_BAIXA = TO_DATE('15/01/2026', 'DD/MM/YYYY'), VALOR_BAIXADO = 500");
  EXPECT_EQ(at("VALOR_ABERTO", "14/01/2026"), 0);  // all of it counted as received
  EXPECT_EQ(at("VALOR_ABERTO", "15/01/2026"), 0);
  EXPECT_EQ(at("VALOR_RECEBIDO", "15/01/2026"), 500);
  EXPECT_EQ(at("VALOR_RECEBIDO", "14/01/2026"), 0);
  // There is no cheque 6; an unknown key answers Null and not 0, which would look like a cheque
  // fully paid.
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(6, SYSDATE) FROM DUAL").IsNull());

  // Undoing a cheque settlement: a settled cheque is refused; an open one
  // goes with its title receipts and their links.
  EXPECT_NE(ErrorOf(s, "BEGIN zelor_fin.pkg_cheque_pre.excluir(:sequencial_cheque_pre); END;",
                    {{"sequencial_cheque_pre", Value::Int(5)}}).find("ORA-20001"),
            std::string::npos);
  // Cheque 7 has no settlement date, so it may be deleted. The next two inserts hang a title
  // receipt (70) on it through link 700; all three rows must go together.
  s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_CLIENTE, VALOR) VALUES (7, 10, 80)");
  s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, DATA) "
         "VALUES (70, 100, SYSDATE)");
  s.Exec("INSERT INTO ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE, "
         "SEQUENCIAL_CHEQUE_PRE) VALUES (700, 70, 7)");
  // The titles the cheque paid, and their invoice.
  s.Exec("INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata')");
  // Title 100 is the one receipt 70 refers to. Its kind and its invoice key are what the two text
  // functions below follow, starting from the cheque: link, receipt, title, then kind or invoice.
  AddTitle(s, 100, "4401-1", "01/02/2026", 80, "SEQUENCIAL_ESPECIE_TITULO = 1, SEQUENCIAL_NOTA_SAIDA = 3");
  s.Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, "
         "CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO) VALUES (3, 1, 4401, 1, 10, '5101', SYSDATE)");
  // The text joins the kind's code and the title number with a '-', "DM" and "4401-1". It is read
  // before the deletion, which removes the link it depends on.
  EXPECT_EQ(s.Scalar("SELECT SUBSTR(TRIM(ZELOR_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE(7)), 1, 2048) FROM DUAL").text, "DM-4401-1");
  // The answer is the invoice's number, 4401, and not its key, 3.
  EXPECT_EQ(s.Scalar("SELECT ZELOR_VEN.NOTA_SAIDA_CHEQUE(7) FROM DUAL").text, "4401");
  s.Exec("BEGIN zelor_fin.pkg_cheque_pre.excluir(:sequencial_cheque_pre); END;", {{"sequencial_cheque_pre", Value::Int(7)}});
  // The one cheque left is number 5, whose deletion was refused above.
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE"), 1);
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE"), 0);
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
}

// Company visibility and the rights of instructions, occurrences and kinds.
TEST(Routines, PermissionFunctions) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Empresa Dois')");
  // USER stores the name of the connected login in USERNAME, and that is how the permission
  // function can find the employee behind the session. The next row ties the employee to company 2
  // alone.
  s.Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 10, 'Operador', USER)");
  s.Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) "
         "VALUES (1, 1, 2)");
  EXPECT_EQ(Num(s, "SELECT ZELOR.PERMISSAO_EMPRESA(2) FROM DUAL"), 1);
  // Company 1 exists, made by AddCustomer, but the employee has no row for it, so the answer is 0.
  EXPECT_EQ(Num(s, "SELECT ZELOR.PERMISSAO_EMPRESA(1) FROM DUAL"), 0);
  // The function is used as a row filter, as a list would use it: of companies 1 and 2 only the
  // second remains.
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIS.EMPRESA WHERE ZELOR.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1"), 1);
  // Another user, without an employee row, sees none of them.
  db.database->CreateUser("OUTRO_USUARIO", "senha-do-teste");
  // A user made during the test gets the role before connecting, and then asks about a company
  // that exists. The expected 0 is an ordinary answer and not an error, although no FUNCIONARIO
  // row carries this login.
  db.database->GrantRole("ZELOR_USER", "OUTRO_USUARIO");
  auto other = db.database->Connect("OUTRO_USUARIO", "senha-do-teste");
  EXPECT_EQ(Num(*other, "SELECT ZELOR.PERMISSAO_EMPRESA(2) FROM DUAL"), 0);

  s.Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES (3, 'Protestar')");
  s.Exec("INSERT INTO ZELOR_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO) VALUES (4, 'Alterar vencimento')");
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (5, 'Banco', 1, 'B')");
  // Accounts 8 and 9 differ in ATIVA, which alone decides the two permissao_conta_corrente cases
  // for kind 5.
  s.Exec("INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, ATIVA) VALUES (8, '123', 'S')");
  s.Exec("INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, ATIVA) VALUES (9, '456', 'N')");
  struct Case {
    const char* expression;
    double value;
  };
  // A key that exists is allowed and an unknown one such as 33, 44 or 55 is not; the test inserts
  // no rights per user, so existence is enough here. For the account check both sides must hold:
  // kind 5 with the inactive account 9 gives 0, and so does the unknown kind 55 with the active
  // account 8.
  const Case cases[] = {
      {"ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(3)", 1},
      {"ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(33)", 0},
      {"zelor_fin.pkg_ocorrencia_pagar.permissao_usuario(4)", 1},
      {"zelor_fin.pkg_ocorrencia_pagar.permissao_usuario(44)", 0},
      {"zelor_fin.pkg_tipo_baixa.permissao_usuario(5)", 1},
      {"zelor_fin.pkg_tipo_baixa.permissao_usuario(55)", 0},
      {"zelor_fin.pkg_tipo_baixa.permissao_conta_corrente(5, 8)", 1},
      {"zelor_fin.pkg_tipo_baixa.permissao_conta_corrente(5, 9)", 0},
      {"zelor_fin.pkg_tipo_baixa.permissao_conta_corrente(55, 8)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Num(s, std::string("SELECT ") + c.expression + " FROM DUAL"), c.value);
  }
}

// A supplier is linked to one group, to every group of a family (group 0) or
// to every group (both 0); links it has stay single.
TEST(Routines, SupplierGroupsAreLinkedOnce) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'Carnes')");
  s.Exec("INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (2, 'Embalagens')");
  // The family is the tens digit of the group: 11 / 10 and 12 / 10 give 1, 21 / 10 gives 2. Family
  // 1 thus has two groups and family 2 has one.
  for (int g : {11, 12, 21}) s.Exec("INSERT INTO ZELOR_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (:G, :F, 'g')",
                                    {{"G", Value::Int(g)}, {"F", Value::Int(g / 10)}});
  s.Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (7, 'Fornecedor')");
  // The procedure's parameters are named in the call, so the binds :f, :fornecedor and :g can
  // stand in an order of their own.
  const char* incluir =
      "BEGIN ZELOR_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR(p_codigo_familia => :f, p_codigo_fornecedor => :fornecedor, "
      "p_codigo_grupo => :g); END;";
  struct Case {
    int familia, grupo;
    double links;  // after the call
  };
  // The rows build on each other and must run in this order. 1/12 links group 12; 1/0 adds group
  // 11 and keeps 12 single, making 2; the same call again adds nothing; 0/0 reaches the remaining
  // group 21, making 3.
  const Case cases[] = {{1, 12, 1}, {1, 0, 2}, {1, 0, 2}, {0, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.familia) + "/" + std::to_string(c.grupo));
    s.Exec(incluir, {{"f", Value::Int(c.familia)}, {"fornecedor", Value::Int(7)}, {"g", Value::Int(c.grupo)}});
    EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = 7"), c.links);
  }
}

// An order item's shipped quantity and weight follow its boxes.
TEST(Routines, OrderItemFollowsItsBoxes) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1, 1)");
  s.Exec("INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (11, 1)");
  s.Exec("INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (12, 1)");
  // Three boxes of quantity 1 weighing 10.5, 21 and 31.5: together 3 and 63, the figures expected
  // on item 11 once the procedure has added them up.
  for (int box : {1, 2, 3})
    s.Exec("INSERT INTO ZELOR_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO) "
           "VALUES (:B, 11, 1, :P)",
           {{"B", Value::Int(box)}, {"P", Value::Num(10.5 * box)}});
  // Inserting the boxes does not have to update the item; the call does, from the item's key.
  s.Exec("BEGIN zelor_ven.pkg_item_pedido_lote.atualiza_item_pedido(11); END;");
  EXPECT_EQ(Num(s, "SELECT QUANTIDADE_EXPEDIDO FROM ZELOR_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 11"), 3);
  EXPECT_EQ(Num(s, "SELECT QUANTIDADE_PESO FROM ZELOR_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 11"), 63);
  // A box moves to the other item: the block of the transfer screen.
  s.Exec("BEGIN UPDATE zelor_ven.item_pedido_lote SET sequencial_item_pedido = :seq_item_pedido_destino "
         "WHERE id_item_pedido_lote = :id_item_pedido_lote; "
         "zelor_ven.pkg_item_pedido_lote.atualiza_consist_item_recepcao(:id_item_pedido_lote); END;",
         {{"seq_item_pedido_destino", Value::Int(12)}, {"id_item_pedido_lote", Value::Int(3)}});
  // Box 3 weighs 31.5 and is now the only one on item 12. The block first moves the box and then
  // calls the procedure with the box's key, so the procedure finds the new item through the box;
  // in the other order it would add up the item the box was leaving.
  EXPECT_EQ(Num(s, "SELECT QUANTIDADE_PESO FROM ZELOR_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 12"), 31.5);
}

// What the invoice layouts print through functions of the invoice's key.
TEST(Routines, InvoicePrintFunctions) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  // CODIGO_NATUREZA_REVERSA links the sale 5101 to its return 1201. The last part of the test
  // reaches 1201 through this column.
  s.Exec("INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, CODIGO_NATUREZA_REVERSA) "
         "VALUES (5101, 'Venda de producao', 1201)");
  s.Exec("INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES (1201, 'Devolucao de venda')");
  s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1, 1)");
  // Invoices 4401 and 4402 belong to the same order, which gives notas_pedido a list to join.
  // Their key is 1 or 2 and their number 4400 plus the key, so a routine that confused the two
  // would show it.
  for (int n : {1, 2})
    s.Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_CATEGORIA_NOTA, "
           "CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, BASE_ICMS, IMPOSTO_ICMS, VALOR_TOTAL_IPI, "
           "SEQUENCIAL_PEDIDO) VALUES (:N, 1, :NUMERO, 1, 10, '5101', SYSDATE, 1000, 120, 15, 1)",
           {{"N", Value::Int(n)}, {"NUMERO", Value::Int(4400 + n)}});
  // The items have different rates, 12 for ORDEM 1 and 7 for ORDEM 2. The function returns one
  // rate for the whole invoice, and 12 is the expected one.
  s.Exec("INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, ALIQUOTA_ICMS) "
         "VALUES (1, 1, 1, 12)");
  s.Exec("INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, ALIQUOTA_ICMS) "
         "VALUES (2, 1, 2, 7)");
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.BASE_ICMS(1) FROM DUAL"), 1000);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.VALOR_ICMS(1) FROM DUAL"), 120);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.VALOR_IPI(1) FROM DUAL"), 15);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.ALIQUOTA_ICMS(1) FROM DUAL"), 12);
  // The column was not filled for this invoice, and the function answers 0. For invoice 99, which
  // does not exist, BASE_ICMS answers Null below: no amount and no invoice are kept apart.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.BASE_ICMS_SUBSTITUICAO(1) FROM DUAL"), 0);
  // Here the key comes from a column of the row being read, as in a report's query, and not from a
  // literal.
  EXPECT_EQ(s.Scalar("SELECT ZELOR_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) FROM ZELOR_MAT.NOTA_SAIDA "
                     "WHERE SEQUENCIAL_NOTA_SAIDA = 1").text,
            "5101");
  EXPECT_EQ(s.Scalar("SELECT ZELOR_VEN.DESCRICAO_NATUREZA(1) FROM DUAL").text, "Venda de producao");
  EXPECT_EQ(s.Scalar("SELECT SUBSTR(zelor_ven.notas_pedido(1), 1, 100) FROM DUAL").text, "4401, 4402");
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_PCP.NUMERO_CONTRATO(1) FROM DUAL").IsNull());
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIS.BASE_ICMS(99) FROM DUAL").IsNull());

  // A customer return of invoice 1 through entry invoice 50.
  s.Exec("INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 50)");
  // The return is found from the entry invoice down: entry 50, its return 1, the outgoing invoice
  // 1 it refers to, and the items below that. The routines called with 50 have to follow this
  // chain, since no entry invoice row is inserted.
  s.Exec("INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA) "
         "VALUES (1, 1, 1)");
  s.Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ALIQUOTA_IPI) VALUES (100, 100, 'Couro', 4)");
  // Ten units at 25 make the base of 250 from which the returned taxes are worked out.
  s.Exec("INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE_ITEM (ID_DEVOLUCAO_CLIENTE_ITEM, ID_DEVOLUCAO_CLIENTE_NOTA, QUANTIDADE, "
         "VALOR_UNITARIO, SEQUENCIAL_PRODUTO) VALUES (1, 1, 10, 25, 100)");
  // Invoice 1 was a 5101 sale, so its return takes the reverse operation, 1201. The next function
  // gives the same code as text.
  EXPECT_EQ(Num(s, "SELECT ZELOR_MAT.NATUREZA_DEVOLUCAO(50) FROM DUAL"), 1201);
  EXPECT_EQ(s.Scalar("SELECT ZELOR_MAT.F_NATUREZA_OPERACAO(50) FROM DUAL").text, "1201");
  EXPECT_EQ(Num(s, "SELECT ZELOR_MAT.F_BASE_ICMS(50) FROM DUAL"), 250);
  EXPECT_EQ(Num(s, "SELECT ZELOR_MAT.F_ALIQUOTA_ICMS(50) FROM DUAL"), 12);
  // The rate is the one of the original invoice: 250 at 12 percent is 30, and not the 120 stored
  // on invoice 1.
  EXPECT_EQ(Num(s, "SELECT ZELOR_MAT.F_VALOR_ICMS(50) FROM DUAL"), 30);
  // The IPI rate is the product's 4 percent: 250 gives 10.
  EXPECT_EQ(Num(s, "SELECT ZELOR_MAT.F_VALOR_IPI(50) FROM DUAL"), 10);
}

// The largest debt the customer had open, computed from its titles.
TEST(Routines, LargestAccumulationFromTheTitles) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  struct Title {
    int key;
    const char* issued;
    const char* settled;  // nullptr: open
    double value;
  };
  // The open total runs 100 on 01/03, 400 on 05/03, 350 on 10/03 and 370 on 20/03, so the peak is
  // 400 on 05/03. On 10/03 title 1 is settled and title 3 issued: if the settled title still
  // counted that day the total would be 450, so the test also fixes that a title stops counting on
  // its settlement date.
  const Title titles[] = {{1, "01/03/2026", "10/03/2026", 100},
                          {2, "05/03/2026", nullptr, 300},
                          {3, "10/03/2026", nullptr, 50},
                          {4, "20/03/2026", nullptr, 20}};
  // The bind :E gives both the issue date and, 30 days later, the due date; an open title passes
  // Null for :B, and TO_DATE of Null is Null.
  for (const Title& t : titles)
    s.Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE, DATA_EMISSAO, "
           "DATA_VENCIMENTO, VALOR, DATA_BAIXA) VALUES (:K, TO_CHAR(:K), 10, TO_DATE(:E, 'DD/MM/YYYY'), "
           "TO_DATE(:E, 'DD/MM/YYYY') + 30, :V, TO_DATE(:B, 'DD/MM/YYYY'))",
           {{"K", Value::Int(t.key)}, {"E", Value::Str(t.issued)}, {"V", Value::Num(t.value)},
            {"B", t.settled ? Value::Str(t.settled) : Value::Null()}});
  const char* pkg = "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.";
  EXPECT_EQ(Num(s, std::string("SELECT ") + pkg + "VALOR_MAIOR_ACUMULO(10) FROM DUAL"), 400);
  EXPECT_EQ(s.Scalar(std::string("SELECT TO_CHAR(") + pkg + "DATA_MAIOR_ACUMULO(10), 'DD/MM/YYYY') FROM DUAL").text,
            "05/03/2026");
  s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_CLIENTE, VALOR, DATA) "
         "VALUES (1, 10, 60, TO_DATE('20/03/2026', 'DD/MM/YYYY'))");
  // Exposure adds the cheques to the titles. The 60 of 20/03 joins the 370 of that day and makes
  // 430, more than the 400 of 05/03, so the date moves along with the value.
  EXPECT_EQ(Num(s, std::string("SELECT ") + pkg + "VALOR_MAIOR_EXPOSICAO(10) FROM DUAL"), 430);
  EXPECT_EQ(s.Scalar(std::string("SELECT TO_CHAR(") + pkg + "DATA_MAIOR_EXPOSICAO(10), 'DD/MM/YYYY') FROM DUAL").text,
            "20/03/2026");
  // Customer 11 does not exist, and the answer is Null. The recalculation procedure below treats
  // the same unknown key as an error.
  EXPECT_TRUE(s.Scalar(std::string("SELECT ") + pkg + "VALOR_MAIOR_ACUMULO(11) FROM DUAL").IsNull());
  // The recalculation procedures accept every customer (0) or a known one.
  s.Exec("BEGIN ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(0, SYSDATE-1, SYSDATE-1); COMMIT; END;");
  s.Exec("begin zelor_fin.pkg_cliente_acumulo_debito.calcula_maior_exposicao(p_cliente => :p_cliente, "
         "p_data_base => :p_data_base); COMMIT; end;",
         {{"p_cliente", Value::Int(10)}, {"p_data_base", Value::DateTime(46000)}});
  EXPECT_NE(ErrorOf(s, "BEGIN ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO(11, SYSDATE); END;"), "");
}

// Payable cost lines replaced by an entry invoice's distribution, directly or
// through an apportionment table made from that invoice.
TEST(Routines, CostLinesFollowTheInvoiceDistribution) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // Titles 1 and 2 come from the same entry invoice, 50. Title 1 carries its distribution, 200 on
  // 41 and 100 on 42, which is two thirds and one third; title 2 starts with a single line on 99
  // that has to be replaced.
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR) VALUES (1, 50, 300)");
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR) VALUES (2, 50, 1000)");
  s.Exec("INSERT INTO ZELOR_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
         "CODIGO_OBJETO_CUSTO, VALOR) VALUES (1001, 1, 41, 1, 200)");
  s.Exec("INSERT INTO ZELOR_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
         "CODIGO_OBJETO_CUSTO, VALOR) VALUES (1002, 1, 42, 1, 100)");
  s.Exec("INSERT INTO ZELOR_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
         "CODIGO_OBJETO_CUSTO, VALOR) VALUES (1003, 2, 99, 1, 1000)");
  // Writes the cost lines of a title as "code=cents " in order of code, so one string comparison
  // covers the number of lines, their codes and their amounts. Every entry is followed by a blank,
  // including the last.
  auto lines = [&](int titulo) {
    auto st = s.Prepare("SELECT CODIGO_EMPENHO, VALOR FROM ZELOR_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T "
                        "ORDER BY CODIGO_EMPENHO");
    st->Bind("T", Value::Int(titulo));
    st->Execute();
    std::string text;
    while (st->Fetch()) text += std::to_string(static_cast<int>(Number(st->Get(0)))) + "=" +
                                std::to_string(static_cast<int>(Number(st->Get(1)) * 100)) + " ";
    return text;
  };
  // DATA_VENCIMENTO is in the block but gets no bind, so the procedure receives Null for it and
  // must still work.
  s.Exec("BEGIN ZELOR_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR,"
         ":DATA_VENCIMENTO); COMMIT; END;",
         {{"SEQUENCIAL_NOTA_ENTRADA", Value::Int(50)}, {"SEQUENCIAL_TITULO_PAGAR", Value::Int(2)}});
  // The 1000 of title 2 is split as 200 : 100, giving 666.67 and 333.33, which still add up to
  // 1000. The line on 99 is gone.
  EXPECT_EQ(lines(2), "41=66667 42=33333 ");
  // Title 1, the source of the proportions, must keep its own lines.
  EXPECT_EQ(lines(1), "41=20000 42=10000 ");

  // The apportionment table has no items of its own here; it points to invoice 50, and the
  // procedure must take the proportions from there. For the 90 of title 3 they give 60 and 30.
  s.Exec("INSERT INTO ZELOR_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO, SEQUENCIAL_NOTA_ENTRADA) VALUES (8, 'Rateio', 50)");
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (3, 90)");
  s.Exec("begin zelor_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, :p_sequencial_titulo_pagar); "
         "commit; end;",
         {{"p_id_tabela_rateio", Value::Int(8)}, {"p_sequencial_titulo_pagar", Value::Int(3)}});
  EXPECT_EQ(lines(3), "41=6000 42=3000 ");

  // Nothing to distribute is an error, and the lines stay.
  s.Exec("INSERT INTO ZELOR_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (9, 'Vazia')");
  // Table 9 has neither items nor an invoice. The error has to come before the old lines are
  // removed, or the removal has to be undone with it, since title 3 must show the same lines
  // afterwards.
  EXPECT_NE(ErrorOf(s, "BEGIN zelor_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(9, 3); END;").find("não possui itens"),
            std::string::npos);
  EXPECT_EQ(lines(3), "41=6000 42=3000 ");
}

// The amounts of a receivable title at a date: open value is the value less
// rebate and what was settled by then; fine and interest start after the
// business-day due date; the discount holds until its date.
TEST(Routines, ReceivableTitleAmountsAtADate) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // The missing columns are a matter of the schema and not of the routine, so the test is skipped
  // and names them; GTEST_SKIP also returns, and nothing below runs.
  if (const std::string missing = MissingColumns(s, kReceiptColumns); !missing.empty())
    GTEST_SKIP() << "the schema lacks the receipt columns" << missing;
  AddCustomer(s);
  // The two kinds differ in TIPO. Receipts of kind 8, with 'N', are the ones VALOR_CANCELADO adds
  // up further down; those of kind 7 are ordinary money.
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (7, 'A Vista', 1, 'D')");
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (8, 'Cancelamento', 1, 'N')");
  // Due Saturday 03/01/2026: the business-day due date is Monday 05/01.
  AddTitle(s, 100, "4401-2/3", "03/01/2026", 1000,
           "ABATIMENTO = 50, MULTA = 20, MORA_DIARIA = 1.5, DESCONTO = 30, DATA_DESCONTO = TO_DATE('02/01/2026', 'DD/MM/YYYY')");
  // Gross 300 and net 310 differ so that the cases can tell which of the two a function adds up.
  AddReceipt(s, 1, 100, "10/01/2026", 300, 310, 7);
  struct Case {
    const char* function;
    const char* day;
    double value;
  };
  // Open is 1000 - 50 = 950, and 650 once the 300 of the 10th counts, that day included. The fine
  // and the daily interest begin after Monday the 5th: on the 8th, three days at 1.5 make 4.5. The
  // updated value is 950 - 30 = 920 while the discount holds, 950 on the 5th, and 950 + 20 + 4.5 =
  // 974.5 on the 8th.
  const Case cases[] = {
      {"VALOR_ABERTO", "01/01/2026", 950},     {"VALOR_ABERTO", "10/01/2026", 650},
      {"VALOR_LIQUIDADO", "09/01/2026", 0},    {"VALOR_LIQUIDADO", "10/01/2026", 300},
      {"VALOR_RECEBIDO", "10/01/2026", 310},   {"VALOR_MULTA", "05/01/2026", 0},
      {"VALOR_MULTA", "06/01/2026", 20},       {"VALOR_MORA", "05/01/2026", 0},
      {"VALOR_MORA", "08/01/2026", 4.5},       {"VALOR_ATUALIZADO", "01/01/2026", 920},
      {"VALOR_ATUALIZADO", "05/01/2026", 950}, {"VALOR_ATUALIZADO", "08/01/2026", 974.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.day);
    // VALOR_LIQUIDADO is called with a third argument here, the others with key and date only.
    const std::string third = std::string(c.function) == "VALOR_LIQUIDADO" ? ", 1" : "";
    // The key is passed as a column of the title's own row; the table holds a single title, so the
    // query gives a single value. The small tolerance is for amounts such as 4.5 and 974.5 that
    // come out of several additions.
    EXPECT_NEAR(Num(s, std::string("SELECT ZELOR_FIN.PKG_TITULO_RECEBER.") + c.function + "(T.SEQUENCIAL_TITULO_RECEBER, "
                           "TO_DATE('" + c.day + "', 'DD/MM/YYYY')" + third + ") FROM ZELOR_FIN.TITULO_RECEBER T"),
                c.value, 1e-9);
  }
  // One argument: today.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(100) FROM DUAL"), 650);
  // The receipt brought 10 more than it settled, but no increase column was filled, and the
  // function goes by those columns: 0.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.SOMA_ACRESCIMO_RECEBIDO(100) FROM DUAL"), 0);
  // The title number is 4401-2/3; the instalment is the 2 between '-' and '/', padded to three
  // digits.
  EXPECT_EQ(s.Scalar("SELECT ZELOR_FIN.PARCELA(100) FROM DUAL").text, "002");
  EXPECT_EQ(s.Scalar("SELECT SUBSTR(ZELOR_FIN.DESCRICAO_TITULO_RECEBER(100), 1, 40) FROM DUAL").text, "Frigorifico Teste");

  // The rest written off by cancellation; settled, nothing stays open.
  AddReceipt(s, 2, 100, "11/01/2026", 650, 0, 8);
  // No WHERE is needed, as title 100 is the only one. From this date on the title is closed,
  // whatever its receipts add up to.
  s.Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('11/01/2026', 'DD/MM/YYYY')");
  // Only the second receipt is of the cancelling kind, so 650 comes back and not the 950 settled
  // in all.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(100) FROM DUAL"), 650);
  // A date before the settlement still shows what was open then, 1000 - 50 - 300 = 650. The two
  // checks that follow ask for the settlement day and a later one and get 0.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(100, TO_DATE('10/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 650);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(100, TO_DATE('11/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 0);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(100, TO_DATE('20/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 0);
  // Title 101 does not exist: Null, not 0.
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(101) FROM DUAL").IsNull());
}

// A title's amounts are read once for a statement that lists them side by
// side; every change the session could see since gives fresh ones: its own
// receipt (committed or not), a rollback (to a savepoint as well), a failed
// block's undone work, another session's commit.
TEST(Routines, ReceivableTitleAmountsFollowEveryChange) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  if (const std::string missing = MissingColumns(s, kReceiptColumns); !missing.empty())
    GTEST_SKIP() << "the schema lacks the receipt columns" << missing;
  AddCustomer(s);
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (7, 'A Vista', 1, 'D')");
  AddTitle(s, 100, "1", "05/01/2026", 1000);
  // The amount is asked for 20/01 and the receipts below are dated 10/01, so each one counts and
  // lowers the result by exactly 100. The expected values can then be read as the number of
  // receipts visible.
  const std::string aberto = "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(100, TO_DATE('20/01/2026', 'DD/MM/YYYY')) FROM DUAL";
  // The key is worked out as the largest one plus 1, so the same text can be run again and again,
  // and from another session, without a duplicate key.
  const std::string recebe =
      "INSERT INTO ZELOR_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, "
      "VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA) SELECT NVL(MAX(SEQUENCIAL_RECEBIMENTO_FATURA), 0) + 1, 100, "
      "TO_DATE('10/01/2026', 'DD/MM/YYYY'), 100, 100, 7 FROM ZELOR_FIN.RECEBIMENTO_FATURA";
  // This first read matters: it gives the session an amount to keep, which the changes below must
  // make stale.
  EXPECT_EQ(Num(s, aberto), 1000);

  // The block reads the open value after its own insert and then raises an error. A value kept
  // from that read would include a receipt that is undone with the block, which is the case tested
  // with this text, both inside a transaction and outside one.
  const std::string falha = "DECLARE V NUMBER; BEGIN " + recebe + "; V := ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"
                            "(100, TO_DATE('20/01/2026', 'DD/MM/YYYY')); RAISE_APPLICATION_ERROR(-20001, 'falhou'); END;";
  s.StartTransaction();
  s.Exec(recebe);
  EXPECT_EQ(Num(s, aberto), 900) << "the session's own uncommitted receipt";
  // From here the expected values go 900, 800 and back to 900: the savepoint is set after the
  // first receipt, so the rollback to it takes back the second one only.
  s.Exec("SAVEPOINT antes");
  s.Exec(recebe);
  EXPECT_EQ(Num(s, aberto), 800);
  s.Exec("ROLLBACK TO SAVEPOINT antes");
  EXPECT_EQ(Num(s, aberto), 900) << "after a rollback to a savepoint";
  // A block that fails after reading its own receipt: its work is undone,
  // the transaction's earlier work kept.
  EXPECT_THROW(s.Exec(falha), EDBEngineError);
  // The receipt written before the savepoint must survive the failed block: 900, neither 800 nor
  // 1000.
  EXPECT_EQ(Num(s, aberto), 900) << "after a failed block in a transaction";
  s.Rollback();
  // The full rollback removes the last receipt, which brings back the value of the first read.
  EXPECT_EQ(Num(s, aberto), 1000) << "after a rollback";
  // The same failure without a surrounding transaction, so that undoing the statement is what must
  // discard the amount read inside the block.
  EXPECT_THROW(s.Exec(falha), EDBEngineError);
  EXPECT_EQ(Num(s, aberto), 1000) << "after a failed block";

  // Another session's committed receipt.
  auto outra = db.Connect();
  // No transaction was started on this session, so its insert takes effect as soon as it has run.
  // The first session has changed nothing itself and has to notice the other's commit.
  outra->Exec(recebe);
  EXPECT_EQ(Num(s, aberto), 900) << "after another session's commit";
  s.Exec(recebe);
  EXPECT_EQ(Num(s, aberto), 800);
  // Read right after the open value of the same title and date: the two receipts of 100 must show
  // here as well, so the settled amount has to be as fresh as the open one.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(100, TO_DATE('20/01/2026', 'DD/MM/YYYY')) FROM DUAL"),
            200);
}

// The amounts given side by side in one statement, for titles with receipts
// of every kind before and after the dates asked, are those worked out from
// the receipts themselves: the date each read is its own.
TEST(Routines, ReceivableTitleAmountsSideBySideMatchTheReceipts) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  if (const std::string missing = MissingColumns(s, kReceiptColumns); !missing.empty())
    GTEST_SKIP() << "the schema lacks the receipt columns" << missing;
  AddCustomer(s);
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (7, 'A Vista', 1, 'D')");
  // Title 1 has receipts before and after the middle date, 2 has a rebate and receipts of two
  // other kinds, 3 is settled on 12/01, which is one of the dates asked, and 4 has no receipt at
  // all.
  AddTitle(s, 1, "1", "05/01/2026", 1000);
  AddTitle(s, 2, "2", "05/01/2026", 500, "ABATIMENTO = 20");
  AddTitle(s, 3, "3", "05/01/2026", 300, "DATA_BAIXA = TO_DATE('12/01/2026', 'DD/MM/YYYY')");
  AddTitle(s, 4, "4", "05/01/2026", 200);
  AddReceipt(s, 1, 1, "10/01/2026", 100, 100, 7);
  AddReceipt(s, 2, 1, "15/01/2026", 200, 200, 7);
  AddReceipt(s, 3, 3, "12/01/2026", 300, 300, 7);
  // Title 9 has a receipt but no row of its own, so the settled amount can be worked out and the
  // open value cannot.
  AddReceipt(s, 4, 9, "10/01/2026", 40, 40, 7);  // of a title no longer kept
  s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, DATA, "
         "VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA) VALUES (1, 2, TO_DATE('11/01/2026', 'DD/MM/YYYY'), 50, 50, 7)");
  s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, "
         "DATA, VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA) VALUES (1, 2, TO_DATE('14/01/2026', 'DD/MM/YYYY'), 30, 30, 7)");
  // The check's own sum over the three receipt tables, up to and including the day. It refers to
  // X.K and X.D, so it can stand only in a query that has the key and the day under those names.
  const std::string recebido =
      "(SELECT NVL(SUM(R.VALOR_BRUTO), 0) FROM (SELECT SEQUENCIAL_TITULO_RECEBER K, DATA, VALOR_BRUTO FROM "
      "ZELOR_FIN.RECEBIMENTO_TITULO UNION ALL SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO FROM "
      "ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE UNION ALL SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO FROM "
      "ZELOR_FIN.RECEBIMENTO_FATURA) R WHERE R.K = X.K AND R.DATA <= X.D)";
  const std::string pkg = "ZELOR_FIN.PKG_TITULO_RECEBER.";
  // The columns go in pairs: 2 is the function and 3 the sum from the receipts, 4 the function and
  // 5 the open value worked out, and 6 the updated value. X holds four titles at three dates plus
  // title 9 at one. The outer join keeps the row of title 9, for which T has only Nulls. An open
  // title has a Null DATA_BAIXA, so its comparison is not true and the ELSE branch does the
  // subtraction, held at 0 or above.
  auto st = s.Prepare(
      "SELECT X.K, TO_CHAR(X.D, 'DD/MM'), " + pkg + "VALOR_LIQUIDADO(X.K, X.D, 1), " + recebido + ", " + pkg +
      "VALOR_ABERTO(X.K, X.D), CASE WHEN T.DATA_BAIXA <= X.D THEN 0 ELSE GREATEST(0, T.VALOR - NVL(T.ABATIMENTO, 0) - " +
      recebido + ") END, " + pkg + "VALOR_ATUALIZADO(X.K, X.D) FROM (SELECT T.SEQUENCIAL_TITULO_RECEBER K, D.D FROM "
      "ZELOR_FIN.TITULO_RECEBER T, (SELECT TO_DATE('09/01/2026', 'DD/MM/YYYY') D FROM DUAL UNION ALL SELECT "
      "TO_DATE('12/01/2026', 'DD/MM/YYYY') FROM DUAL UNION ALL SELECT TO_DATE('20/01/2026', 'DD/MM/YYYY') FROM DUAL) D "
      "UNION ALL SELECT 9, TO_DATE('20/01/2026', 'DD/MM/YYYY') FROM DUAL) X, ZELOR_FIN.TITULO_RECEBER T "
      "WHERE T.SEQUENCIAL_TITULO_RECEBER(+) = X.K ORDER BY X.K, X.D");
  st->Execute();
  int rows = 0;
  while (st->Fetch()) {
    ++rows;
    SCOPED_TRACE("title " + std::to_string(static_cast<int64_t>(Number(st->Get(0)))) + " at " + st->Get(1).text);
    // This holds for title 9 too: both sides give 40, since receipts are added up without needing
    // the title.
    EXPECT_EQ(Number(st->Get(2)), Number(st->Get(3)));
    // Without a title row the open and updated values must be Null, so the comparisons below,
    // which need amounts, are left out for it.
    if (Number(st->Get(0)) == 9) {
      EXPECT_TRUE(st->Get(4).IsNull() && st->Get(6).IsNull()) << "no such title";
      continue;
    }
    EXPECT_EQ(Number(st->Get(4)), Number(st->Get(5)));
    // Past due without fine or interest: updated is open.
    EXPECT_EQ(Number(st->Get(6)), Number(st->Get(5)));
  }
  // Four titles at three dates are 12 rows, plus the one of title 9. The count would reveal an
  // outer join that dropped it or a query that gave no rows.
  EXPECT_EQ(rows, 13);
  // Spot values of the table above.
  EXPECT_EQ(Num(s, "SELECT " + pkg + "VALOR_ABERTO(1, TO_DATE('12/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 900);
  // 500 less the rebate of 20, the 50 of 11/01 and the 30 of 14/01 leaves 400; the date lies after
  // both receipts. For title 1 above, the receipt of 15/01 is still to come on the 12th, which
  // leaves 900.
  EXPECT_EQ(Num(s, "SELECT " + pkg + "VALOR_ABERTO(2, TO_DATE('20/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 400);
  // Settled on the very day asked, so 0.
  EXPECT_EQ(Num(s, "SELECT " + pkg + "VALOR_ABERTO(3, TO_DATE('12/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 0);
  EXPECT_EQ(Num(s, "SELECT " + pkg + "VALOR_LIQUIDADO(9, TO_DATE('20/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 40);
}

// A statement listing many titles reads the rest of a customer's titles in one
// go: the values stay those of the title-by-title read, for two customers
// whose titles interleave, with receipts of the three kinds and a settled title.
TEST(Routines, ReceivableTitleAmountsOfManyTitlesMatchOneByOne) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  if (const std::string missing = MissingColumns(s, kReceiptColumns); !missing.empty())
    GTEST_SKIP() << "the schema lacks the receipt columns" << missing;
  AddCustomer(s);
  AddCustomer(s, 11, "Outro Cliente");
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (7, 'A Vista', 1, 'D')");
  // Large enough for a list in which both customers have many titles: 200 stay with customer 10
  // and 100 go to customer 11.
  constexpr int kTitulos = 300;
  for (int k = 1; k <= kTitulos; ++k) {
    // The amount differs per title, 100 + k, so a value taken from a neighbouring title would be
    // noticed. Every tenth title is settled on its due date.
    AddTitle(s, k, std::to_string(k).c_str(), "05/01/2026", 100 + k, k % 10 == 0 ? "DATA_BAIXA = DATA_VENCIMENTO" : "");
    // AddTitle writes customer 10, so every third title is moved afterwards. The keys of the two
    // customers then alternate in the list's order.
    if (k % 3 == 0) s.Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 11 WHERE SEQUENCIAL_TITULO_RECEBER = :K",
                           {{"K", Value::Int(k)}});
    // Even keys get a receipt of 10.1, dated 20/01 for multiples of 4 and 10/01 for the rest. The
    // list asks for 15/01, so the later ones must not be counted.
    if (k % 2 == 0) AddReceipt(s, k, k, k % 4 == 0 ? "20/01/2026" : "10/01/2026", 10.1, 10.1, 7);
    // Multiples of 5 and of 7 add receipts in the two other tables, so some titles have receipts
    // of one kind, some of several and some of none: title 70 has all three.
    if (k % 5 == 0)
      s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, DATA, "
             "VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA) VALUES (:K, :K, TO_DATE('11/01/2026', 'DD/MM/YYYY'), 0.3, 0.3, 7)",
             {{"K", Value::Int(k)}});
    if (k % 7 == 0)
      s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, DATA, "
             "VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA) VALUES (:K, :K, TO_DATE('12/01/2026', 'DD/MM/YYYY'), 1.25, 1.25, 7)",
             {{"K", Value::Int(k)}});
  }
  const std::string pkg = "ZELOR_FIN.PKG_TITULO_RECEBER.";
  const std::string dia = "TO_DATE('15/01/2026', 'DD/MM/YYYY')";
  // One statement asks two functions for each of the 300 titles, in order of key. It stays open
  // while the loop below runs other statements in the same session.
  auto todos = s.Prepare("SELECT SEQUENCIAL_TITULO_RECEBER, " + pkg + "VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER, " + dia + "), " +
                         pkg + "VALOR_ATUALIZADO(SEQUENCIAL_TITULO_RECEBER, " + dia + ") FROM ZELOR_FIN.TITULO_RECEBER "
                         "ORDER BY SEQUENCIAL_TITULO_RECEBER");
  todos->Execute();
  int rows = 0;
  while (todos->Fetch()) {
    ++rows;
    // The key is kept as a Value, so it can be bound as it came in the single-title queries.
    const Value k = todos->Get(0);
    SCOPED_TRACE("title " + std::to_string(static_cast<int64_t>(Number(k))));
    // One title per statement, after a write: nothing kept from the list.
    s.Exec("UPDATE ZELOR_FIN.TIPO_BAIXA SET DESCRICAO = 'A Vista' WHERE CODIGO_TIPO_BAIXA = 7");
    // The update just before rewrites a description with the same text. It changes no amount, but
    // it is a write of the session, after which the title is read on its own and compared with
    // what the list gave.
    EXPECT_EQ(Number(todos->Get(1)), Num(s, "SELECT " + pkg + "VALOR_ABERTO(:K, " + dia + ") FROM DUAL", {{"K", k}}));
    EXPECT_EQ(Number(todos->Get(2)), Num(s, "SELECT " + pkg + "VALOR_ATUALIZADO(:K, " + dia + ") FROM DUAL", {{"K", k}}));
  }
  EXPECT_EQ(rows, kTitulos);
  // Title 14 is worth 114 and has two receipts that count by the 15th, 10.1 for the even key and
  // 1.25 for the multiple of 7: 114 - 11.35 = 102.65. The comparison allows for the last bits of a
  // binary fraction.
  EXPECT_DOUBLE_EQ(Num(s, "SELECT " + pkg + "VALOR_ABERTO(14, " + dia + ") FROM DUAL"), 102.65);
  // Title 30 is a multiple of 10, settled on 05/01, so it is 0 in spite of its value of 130.
  EXPECT_EQ(Num(s, "SELECT " + pkg + "VALOR_ABERTO(30, " + dia + ") FROM DUAL"), 0);
}

// The credit panel: debit is the open titles and cheques; overdue counts go
// by the business-day due date.
TEST(Routines, CustomerCreditFigures) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // A copy, because kReceiptColumns is shared and constant; the two columns added are the ones
  // this test fills itself.
  std::vector<std::string> needed = kReceiptColumns;
  needed.insert(needed.end(), {"ZELOR_FIN.CLIENTE.LIMITE_CREDITO", "ZELOR_VEN.ITEM_PEDIDO.VALOR_UNITARIO"});
  if (const std::string missing = MissingColumns(s, needed); !missing.empty())
    GTEST_SKIP() << "the schema lacks" << missing;
  AddCustomer(s);
  s.Exec("UPDATE ZELOR_FIN.CLIENTE SET LIMITE_CREDITO = 5000");
  // Two orders alike except for SITUACAO, 'A' and 'F'. With the same item on both, 10 at 12.5, the
  // pending total of 125 shows that the 'F' order does not count.
  s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (1, 1, 1, 10, 'A')");
  s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (2, 2, 1, 10, 'F')");
  for (int p : {1, 2})
    s.Exec("INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE_FATURAR, VALOR_UNITARIO) "
           "VALUES (:P, :P, 10, 12.5)", {{"P", Value::Int(p)}});
  s.Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (7, 'A Vista', 1, 'D')");
  AddTitle(s, 1, "1-1", "01/02/2026", 100);              // overdue (the clock is 19/12/2026)
  AddTitle(s, 2, "2-1", "19/12/2026", 200);              // due today
  AddTitle(s, 3, "3-1", "10/01/2027", 300);              // to fall due
  AddTitle(s, 4, "4-1", "01/03/2026", 400, "DATA_BAIXA = TO_DATE('11/03/2026', 'DD/MM/YYYY')");  // paid 9 days after Monday 02/03
  // Leaves 60 of the 100 of title 1 open; the overdue figures must use this remainder and not the
  // face value.
  AddReceipt(s, 1, 1, "05/02/2026", 40, 40, 7);
  // Counts in the debit with what is still to come, 70 - 20 = 50.
  s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_CLIENTE, VALOR, VALOR_BAIXADO) VALUES (1, 10, 70, 20)");
  struct Case {
    const char* expression;
    double value;
  };
  // The debit is 60 + 200 + 300 + 50 = 610. Overdue means still open and past due, which is title
  // 1 alone; late means paid after the due date, which is title 4 with 400 and 9 days. Title 2,
  // due on the day of the clock, is neither overdue nor in the future: it has its own figure of
  // 200, and title 3 makes up the 300 to fall due.
  const Case cases[] = {
      {"ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(10)", 5000},
      {"ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(10)", 60 + 200 + 300 + 50},
      {"ZELOR_FIN.PKG_CLIENTE.QTDE_TITULOS_VENCIDOS_CLIENTE(10)", 1},
      {"ZELOR_FIN.PKG_CLIENTE.VALOR_TITULOS_VENCIDOS_CLIENTE(10)", 60},
      {"ZELOR_FIN.PKG_CLIENTE.QTDE_TITULOS_ATRASOS_CLIENTE(10)", 1},
      {"ZELOR_FIN.PKG_CLIENTE.VALOR_TITULOS_ATRASOS_CLIENTE(10)", 400},
      {"ZELOR_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(10, 'T')", 9},
      {"zelor_fin.pkg_cliente_acumulo_debito.valor_debito_vencido(10)", 60},
      {"zelor_fin.pkg_cliente_acumulo_debito.valor_debito_vincendo(10)", 200},
      {"zelor_fin.pkg_cliente_acumulo_debito.valor_debito_a_vencer(10)", 300},
      {"ZELOR_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(10, 0, 0)", 125},
      {"ZELOR_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(10, 1, 1)", 0},
      {"ZELOR_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(10, 2, 0)", 0},
  };
  // The clock has to be set before the cases run, because their functions take no date. The
  // integer part is the day and .5 is noon, so the comparisons with due dates must cope with a
  // time of day.
  db.database->SetClock([] { return 46375.5; });  // 19/12/2026 12:00
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_NEAR(Num(s, std::string("SELECT ") + c.expression + " FROM DUAL"), c.value, 1e-9);
  }
}

// Texts the lists show for titles, agents and purchases, and the bank number.
TEST(Routines, TitleTextsAndBankNumber) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  s.Exec("INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (41, 'Fretes')");
  s.Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO) VALUES (7, 'Transportes Ltda', 'A')");
  // The three payable titles show which name is preferred: title 1 has a supplier and a commitment
  // code and shows the supplier, title 2 has the code alone and shows its description, title 3 has
  // a supplier and a payee name and shows the payee.
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, CODIGO_EMPENHO, VALOR) VALUES (1, 7, 41, 10)");
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (2, 41, 10)");
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, RAZAO_SOCIAL_FAVORECIDO, VALOR) "
         "VALUES (3, 7, 'Favorecido SA', 10)");
  s.Exec("INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (3, 'Agente Tres')");
  // Accounts 311 and 312 share the commitment code and the company. The link inserted for account
  // 2 ties 312 to cost object 9, so object 9 finds 312, object 8 falls back to 311, and company 2,
  // which has neither, gives Null.
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CODIGO_EMPENHO, CONTA) VALUES (1, 1, 41, '311')");
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CODIGO_EMPENHO, CONTA) VALUES (2, 1, 41, '312')");
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (2, 9)");
  struct Case {
    const char* expression;
    const char* text;
  };
  // ULTIMA_COMPRA_DATA_VALOR is Null here because the customer has no invoice yet; the same call
  // is repeated below once there is one. The 0 in the first SUBSTR is taken by Oracle as position
  // 1, so the name comes back whole.
  const Case cases[] = {
      {"SUBSTR(ZELOR_FIN.DESCRICAO_TITULO(1),0,40)", "Transportes Ltda"},
      {"ZELOR_FIN.DESCRICAO_TITULO(2)", "Fretes"},
      {"ZELOR_FIN.DESCRICAO_TITULO(3)", "Favorecido SA"},
      {"ZELOR_FIN.DESCRICAO_REPRESENTANTE(3)", "Agente Tres"},
      {"ZELOR_FIN.DESCRICAO_REPRESENTANTE(0)", nullptr},
      {"ZELOR_FIN.PROCURA_CONTA_EMPENHO(41, 1, 9)", "312"},
      {"ZELOR_FIN.PROCURA_CONTA_EMPENHO(41, 1, 8)", "311"},
      {"ZELOR_FIN.PROCURA_CONTA_EMPENHO(41, 2, 9)", nullptr},
      {"ZELOR_MAT.SITUACAO_FORNECEDOR(7)", "A"},
      {"ZELOR_FIN.ULTIMA_COMPRA_DATA_VALOR(10)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Value v = s.Scalar(std::string("SELECT ") + c.expression + " FROM DUAL");
    if (c.text) EXPECT_EQ(v.text, c.text);
    else EXPECT_TRUE(v.IsNull());
  }
  s.Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, "
         "CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, VALOR_TOTAL) VALUES (1, 1, 4401, 1, 10, '5101', "
         "TO_DATE('03/03/2026', 'DD/MM/YYYY'), 1234.5)");
  // Date and amount are joined into one text, with '.' for thousands, ',' for decimals and two
  // decimal places, although the value stored is 1234.5.
  EXPECT_EQ(s.Scalar("SELECT ZELOR_FIN.ULTIMA_COMPRA_DATA_VALOR(10) FROM DUAL").text, "03/03/2026 - 1.234,50");

  // The bank number: the next of the title's account; a title that has one keeps it.
  for (int t : {1, 2, 3})
    AddTitle(s, t, "1", "01/02/2026", 10, t == 1 ? "SEQUENCIAL_CONTA_CORRENTE = 5, NUMERO_TITULO_BANCO = '0041'"
                                                : "SEQUENCIAL_CONTA_CORRENTE = 5");
  // Title 1 holds '0041' on the same account, so title 2 gets 42. The repeated call must leave it
  // alone; had it drawn another number, title 2 would read 43 and title 3 would follow with 44.
  s.Exec("BEGIN zelor_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :t); END;", {{"t", Value::Int(2)}});
  s.Exec("BEGIN zelor_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :t); END;", {{"t", Value::Int(2)}});
  s.Exec("BEGIN zelor_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :t); END;", {{"t", Value::Int(3)}});
  EXPECT_EQ(s.Scalar("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1").text, "0041");
  // The new number is written without the leading zeros of '0041', so it is compared as the text
  // "42".
  EXPECT_EQ(s.Scalar("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 2").text, "42");
  EXPECT_EQ(s.Scalar("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3").text, "43");

  // The bank-withdrawal instruction is the account's cancellation instruction.
  s.Exec("INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, INSTRUCAO_COB_CANCELAMENTO) VALUES (5, '1', '9')");
  // The account now names instruction 9 as its cancellation, but title 2 has no instruction yet:
  // 0. Once a row with code 9 is inserted for it, the same question gives 1.
  EXPECT_EQ(Num(s, "SELECT zelor_fin.pkg_titulo_receber.possui_retirada_banco(2) FROM DUAL"), 0);
  s.Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
         "CODIGO_INSTRUCAO_COBRANCA) VALUES (1, 2, '9')");
  EXPECT_EQ(Num(s, "SELECT zelor_fin.pkg_titulo_receber.possui_retirada_banco(2) FROM DUAL"), 1);
}

// Blocking by hand writes the history and the situation; the customer's own
// ledger account; an employee's payroll data copied onto another.
TEST(Routines, CustomerBlockingAccountAndEmployeeCopy) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  const char* bloqueio =
      "begin zelor_fin.pkg_cliente.bloqueio_desbloqueio_manual(:codigo_cliente, :motivo, :tipo_motivo, :tipo, "
      ":sequencial_situacao_anterior, :codigo_empresa, :sequencial_situacao_atual, :desbloquear_com_tit_vencidos, "
      ":observacao, :bloqueio_desbloqueio_rede, :vistar_desbloqueio); commit; end;";
  // Five of the block's eleven binds are given and the rest reach the procedure as Null. The order
  // in this list matters to the test, which changes the entry at index 3, tipo, further down.
  oracle::Session::Binds b = {{"codigo_cliente", Value::Int(10)}, {"motivo", Value::Str("Cliente Bloqueado")},
                              {"tipo_motivo", Value::Int(2)},     {"tipo", Value::Str("B")},
                              {"sequencial_situacao_atual", Value::Int(4)}};
  s.Exec(bloqueio, b);
  EXPECT_EQ(s.Scalar("SELECT TIPO || '/' || MOTIVO || '/' || TIPO_MOTIVO FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                     "WHERE CODIGO_CLIENTE = 10").text,
            "B/Cliente Bloqueado/2");
  // The customer's situation takes the value passed as sequencial_situacao_atual, in the same call
  // that wrote the history row.
  EXPECT_EQ(Num(s, "SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10"), 4);
  // 'X' is not a kind the procedure accepts. It must refuse it before writing, or have the write
  // undone, since the history still has its one row.
  b[3].second = Value::Str("X");
  EXPECT_NE(ErrorOf(s, bloqueio, b).find("ORA-20001"), std::string::npos);
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE"), 1);

  // The company is a bind because the same question is asked for companies 1 and 2, with different
  // answers once the account is there.
  const char* existe = "SELECT zelor_fis.pkg_parametro_cliente.existe_conta_contabil_cliente(:e, 10) FROM DUAL";
  EXPECT_EQ(s.Scalar(existe, {{"e", Value::Int(1)}}).text, "N");
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (77, 1, '1120077')");
  // Account 77 belongs to company 1. The customer therefore has an account there, "S", and none in
  // company 2, "N", whereas existe_conta_vinculada answers "S" even when asked with company 2.
  s.Exec("UPDATE ZELOR_FIN.CLIENTE SET CODIGO_CONTA_CONTABIL = 77");
  EXPECT_EQ(s.Scalar(existe, {{"e", Value::Int(1)}}).text, "S");
  EXPECT_EQ(s.Scalar(existe, {{"e", Value::Int(2)}}).text, "N");
  EXPECT_EQ(s.Scalar("SELECT zelor_fis.pkg_parametro_cliente.existe_conta_vinculada(2, 10) FROM DUAL").text, "S");

  AddCustomer(s, 11, "Outra Pessoa");
  // The origin has bank data and the destination, inserted next, has none. Names, logins and
  // parties differ, so the check can tell what was copied from what had to stay.
  s.Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, CODIGO_BANCO, CONTA_BANCARIA) "
         "VALUES (1, 10, 'Origem', 'ORIGEM', 237, '1234-5')");
  s.Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (2, 11, 'Destino', 'DESTINO')");
  s.Exec("BEGIN zelor_rh.pkg_funcionario.copiar_dados_funcionario(:p_funcionario_origem, :p_funcionario_destino); commit; END;",
         {{"p_funcionario_origem", Value::Int(1)}, {"p_funcionario_destino", Value::Int(2)}});
  // The first three fields are still the destination's own; the bank and the account number are
  // the origin's.
  EXPECT_EQ(s.Scalar("SELECT NOME || '/' || USERNAME || '/' || ID_ENTIDADE || '/' || CODIGO_BANCO || '/' || CONTA_BANCARIA "
                     "FROM ZELOR_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 2").text,
            "Destino/DESTINO/11/237/1234-5");
  // Origin 0 (an empty edit) copies nothing.
  s.Exec("BEGIN zelor_rh.pkg_funcionario.copiar_dados_funcionario(0, 2); END;");
  // The earlier copy is still there, so origin 0 has not overwritten the data with Nulls either.
  EXPECT_EQ(Num(s, "SELECT CODIGO_BANCO FROM ZELOR_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 2"), 237);
}

// A return of ordered goods: created through the stored-procedure call with
// its key coming back, its items counted on the order, linked to an
// instruction, and undone.
TEST(Routines, OrderReturnIsRecordedAndUndone) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  if (const std::string missing = MissingColumns(s, {"ZELOR_VEN.DEVOLUCAO_PEDIDO.CODIGO_MOTIVO_DEVOLUCAO"}); !missing.empty())
    GTEST_SKIP() << "the schema lacks" << missing;
  s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1, 1)");
  s.Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (100, 100, 'Picanha')");
  // One unit is already marked as returned. Starting from 1 and not from 0 shows that the return
  // is added to it, and that undoing it takes off its own share only.
  s.Exec("INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE_DEVOLVIDA) "
         "VALUES (11, 1, 100, 1)");
  // The last argument is marked Out and enters empty; the call writes the new key into this same
  // vector, which is why it is not const. The one before it is an ordinary argument left empty.
  std::vector<oracle::ProcArgument> args = {{"P_SEQUENCIAL_PEDIDO", Value::Int(1)},
                                            {"P_SEQUENCIAL_NOTA_SAIDA", Value::Int(5)},
                                            {"P_CODIGO_MOTIVO_DEVOLUCAO", Value::Int(3)},
                                            {"P_TIPO_DEVOLUCAO", Value::Str("P")},
                                            {"P_SEQUENCIAL_PEDIDO_ABATIMENTO", Value()},
                                            {"P_ID_DEVOLUCAO_PEDIDO", Value(), oracle::ParamMode::Out}};
  s.CallProcedure("ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO", args);
  // Index 5 is the position of P_ID_DEVOLUCAO_PEDIDO in the list above, so adding an argument
  // before it means changing this too. The rest of the test uses the key, hence the assertion that
  // stops without it.
  const Value id = args[5].value;
  ASSERT_FALSE(id.IsNull());
  EXPECT_EQ(s.Scalar("SELECT TIPO_DEVOLUCAO || '/' || CODIGO_MOTIVO_DEVOLUCAO || '/' || SEQUENCIAL_PEDIDO_DEVOLVIDO "
                     "FROM ZELOR_VEN.DEVOLUCAO_PEDIDO WHERE ID_DEVOLUCAO_PEDIDO = :I", {{"I", id}}).text,
            "P/3/1");
  // The block carries a comment in its text, which the engine has to skip. The abatement order is
  // left without a bind.
  s.Exec("begin /* PRG #5123 */ zelor_ven.pkg_devolucao_pedido.atualiza_pedido(:id_devolucao_pedido, :sequencial_pedido, "
         ":codigo_motivo_devolucao, :sequencial_produto, :tipo_devolucao, :desconto, :quantidade_devolvida, "
         ":sequencial_pedido_abatimento); end;",
         {{"id_devolucao_pedido", id}, {"sequencial_pedido", Value::Int(1)}, {"codigo_motivo_devolucao", Value::Int(3)},
          {"sequencial_produto", Value::Int(100)}, {"tipo_devolucao", Value::Str("P")}, {"desconto", Value::Num(2.5)},
          {"quantidade_devolvida", Value::Num(4)}});
  // The item had 1 returned and gets 4 more. The return's own item row, checked next, records just
  // the 4, and that is what the undoing can subtract later.
  EXPECT_EQ(Num(s, "SELECT QUANTIDADE_DEVOLVIDA FROM ZELOR_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 11"), 5);
  EXPECT_EQ(Num(s, "SELECT QUANTIDADE_DEVOLVIDA FROM ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO WHERE ID_DEVOLUCAO_PEDIDO = :I",
                {{"I", id}}),
            4);
  s.Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER) VALUES (70)");
  // Links the existing instruction to the return by filling its ID_DEVOLUCAO_PEDIDO; the undoing
  // at the end must empty that column again.
  s.Exec("begin zelor_ven.pkg_devolucao_pedido.relaciona_instrucao(:id_devolucao_pedido, :sequencial_instrucao_receber); end;",
         {{"id_devolucao_pedido", id}, {"sequencial_instrucao_receber", Value::Int(70)}});
  EXPECT_EQ(Number(s.Scalar("SELECT ID_DEVOLUCAO_PEDIDO FROM ZELOR_FIN.INSTRUCAO_TITULO")), Number(id));

  s.Exec(" begin  zelor_ven.pkg_devolucao_pedido.desfazer_devolucao(:id_devolucao_pedido);  end; ",
         {{"id_devolucao_pedido", id}});
  // 5 - 4 = 1: back to the quantity from before this return, not to 0.
  EXPECT_EQ(Num(s, "SELECT QUANTIDADE_DEVOLVIDA FROM ZELOR_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 11"), 1);
  // Counts cannot be negative, so a sum of 0 means that both tables are empty.
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_VEN.DEVOLUCAO_PEDIDO") + Num(s, "SELECT COUNT(*) FROM ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO"),
            0);
  EXPECT_TRUE(s.Scalar("SELECT ID_DEVOLUCAO_PEDIDO FROM ZELOR_FIN.INSTRUCAO_TITULO").IsNull());
}

// The bodies of the daily jobs: the reminder notifies the customers of the
// titles due today once; the cancellation cancels the orders left out of a
// shipping list for longer than the company allows.
TEST(Routines, DailyJobBodiesWorkOnTheirCompanies) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  if (const std::string missing = MissingColumns(
          s, {"ZELOR_VEN.PARAMETROS.NOTIFICAR_TITULO_VENCENDO", "ZELOR_VEN.PARAMETROS.ID_AUTO_TEXTO",
              "ZELOR_VEN.PARAMETROS.CANCELAR_AUT_PEDIDOS", "ZELOR_VEN.PARAMETROS.DIAS_CANCELAMENTO_PEDIDO",
              "ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN.CODIGO_EMPRESA", "ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN.DIAS_CANCELAMENTO"});
      !missing.empty())
    GTEST_SKIP() << "the schema lacks" << missing;
  // The titles and orders below are dated around this day, 19/12/2026 at noon, and the two job
  // procedures take no date argument, so the clock fixes what "today" is.
  db.database->SetClock([] { return 46375.5; });  // 19/12/2026 12:00
  AddCustomer(s);
  // There is one customer, so no WHERE is needed; the address is the recipient expected in the
  // notification.
  s.Exec("UPDATE ZELOR_FIN.CLIENTE SET E_MAIL = 'financeiro@cliente.example'");
  s.Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
         "VALUES (1, 'Financeiro', 'cobranca@empresa.example')");
  s.Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO, MENSAGEM) "
         "VALUES (1, 1, 'Lembrete', 'Vencimento hoje', 'Seu titulo vence hoje.')");
  // The company's parameters switch both jobs on and set the limit of 10 days. ID_AUTO_TEXTO leads
  // to the text with its subject, and from there to the process whose default sender is used; the
  // notification below must show what is found along this path.
  s.Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, NOTIFICAR_TITULO_VENCENDO, ID_AUTO_TEXTO, CANCELAR_AUT_PEDIDOS, "
         "DIAS_CANCELAMENTO_PEDIDO) VALUES (1, 1, 1, 1, 10)");
  // Of the three titles one qualifies: the second is due a day later and the third is due today
  // but already settled. The day is a Saturday, so the reminder goes by the title's own due date
  // and not by the next business day.
  AddTitle(s, 1, "1-1", "19/12/2026", 100);
  AddTitle(s, 2, "2-1", "20/12/2026", 100);
  AddTitle(s, 3, "3-1", "19/12/2026", 100, "DATA_BAIXA = TO_DATE('18/12/2026', 'DD/MM/YYYY')");
  const char* lembrete = "begin      ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;";
  s.Exec(lembrete);
  // The same job is run a second time on the same day, and the table must still hold a single
  // notification.
  s.Exec(lembrete);
  EXPECT_EQ(s.Scalar("SELECT CHAVE || '/' || TIPO || '/' || DESTINATARIO || '/' || REMETENTE || '/' || ASSUNTO || '/' || "
                     "ENVIADO FROM ZELOR.NOTIFICACAO").text,
            "1/E/financeiro@cliente.example/cobranca@empresa.example/Vencimento hoje/0");
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR.NOTIFICACAO"), 1);

  struct Order {
    int key;
    const char* issued;
    const char* situacao;
    bool inList;
    int agent;
    const char* after;  // expected SITUACAO
  };
  // Gives agent 9 a limit of 30 days in place of the company's 10.
  s.Exec("INSERT INTO ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN (ID_PARAMETROS_EXCECAO_AGT_CAN, CODIGO_EMPRESA, "
         "CODIGO_REPRESENTANTE, DIAS_CANCELAMENTO) VALUES (1, 1, 9, 30)");
  // On 19/12 an order of 01/12 is 18 days old: over the limit of 10 and cancelled, unless it is on
  // a shipping list (3), no longer 'A' (4) or of agent 9 with 30 days (5). Order 2 is 4 days old
  // and stays. Order 6, also of agent 9, is 48 days old and goes, so the exception lengthens the
  // limit without removing it.
  const Order orders[] = {{1, "01/12/2026", "A", false, 0, "C"},  {2, "15/12/2026", "A", false, 0, "A"},
                          {3, "01/12/2026", "A", true, 0, "A"},   {4, "01/12/2026", "F", false, 0, "F"},
                          {5, "01/12/2026", "A", false, 9, "A"},  {6, "01/11/2026", "A", false, 9, "C"}};
  // inList becomes a shipping-list key or Null, and an agent of 0 becomes Null, because the
  // columns mark absence by Null and a stored 0 would count as a value.
  for (const Order& o : orders)
    s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
           "SEQUENCIAL_ROMANEIO, CODIGO_REPRESENTANTE) VALUES (:K, :K, 1, TO_DATE(:D, 'DD/MM/YYYY'), :S, :R, :A)",
           {{"K", Value::Int(o.key)}, {"D", Value::Str(o.issued)}, {"S", Value::Str(o.situacao)},
            {"R", o.inList ? Value::Int(1) : Value::Null()}, {"A", o.agent ? Value::Int(o.agent) : Value::Null()}});
  s.Exec("begin      ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;");
  for (const Order& o : orders) {
    SCOPED_TRACE(o.key);
    EXPECT_EQ(s.Scalar("SELECT SITUACAO FROM ZELOR_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :K", {{"K", Value::Int(o.key)}}).text,
              o.after);
  }
}

// A complementary title for the open or updated value, linked as a
// conversion, and its undoing.
TEST(Routines, ComplementaryTitleIsMadeAndUndone) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  if (const std::string missing = MissingColumns(s, kReceiptColumns); !missing.empty())
    GTEST_SKIP() << "the schema lacks the receipt columns" << missing;
  db.database->SetClock([] { return 46375.5; });  // 19/12/2026
  AddCustomer(s);
  // Due on 01/12, before the clock's day, with a fine of 20: the open value is 1000 and the
  // updated one 1020, so the complement's amount shows which of the two was taken.
  AddTitle(s, 5000, "4401-1/2", "01/12/2026", 1000, "MULTA = 20");
  const char* gera =
      " begin    zelor_fin.pkg_titulo_receber.gera_titulo_complementar(:p_sequencial_titulo_receber, :p_numero_titulo, "
      ":p_conta_contabil, :p_especie_cobranca, :p_banco, :p_conta_corrente, :p_data_vencimento, :p_origem_processo, "
      ":p_tipo_valor);    commit;  end; ";
  // The binds for account, charge kind, bank and bank account are left out and arrive as Null.
  // 46390 is 15 days after the clock's 46375, that is 03/01/2027.
  s.Exec(gera, {{"p_sequencial_titulo_receber", Value::Int(5000)}, {"p_numero_titulo", Value::Str("4401-2/2")},
                {"p_data_vencimento", Value::DateTime(46390)}, {"p_origem_processo", Value::Str("C")},
                {"p_tipo_valor", Value::Str("VT")}});
  // The new title's key is not returned by the procedure; it is found through the conversion item
  // whose origin is title 5000.
  const Value destino = s.Scalar("SELECT SEQUENCIAL_TITULO_DESTINO FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER "
                                 "WHERE SEQUENCIAL_TITULO_ORIGEM = 5000");
  ASSERT_FALSE(destino.IsNull());
  // Type "VT" took the updated value, 1020. The number and the origin mark come from the call, the
  // customer from the original title.
  EXPECT_EQ(s.Scalar("SELECT NUMERO_TITULO || '/' || VALOR || '/' || CODIGO_CLIENTE || '/' || ORIGEM FROM ZELOR_FIN.TITULO_RECEBER "
                     "WHERE SEQUENCIAL_TITULO_RECEBER = :D", {{"D", destino}}).text,
            "4401-2/2/1020/10/C");
  // The undoing is asked for with the key of the original title, not of the complement, so the
  // procedure has to follow the conversion link. The complement and both conversion tables are
  // then empty of it, and the one title left is the original.
  s.Exec(" begin    zelor_fin.pkg_titulo_receber.exclui_titulo_complementar(:p_sequencial_titulo_receber);    commit;  end; ",
         {{"p_sequencial_titulo_receber", Value::Int(5000)}});
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER"), 1);
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER") + Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.CONVERSAO_TITULO_RECEBER"),
            0);
  // A title with nothing open gets no complement.
  s.Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE)");
  EXPECT_NE(ErrorOf(s, gera, {{"p_sequencial_titulo_receber", Value::Int(5000)}, {"p_tipo_valor", Value::Str("VA")}}).find("ORA-20001"),
            std::string::npos);
}

// Approving a pending pre-registration makes a party with the customer role
// and its customer row; only pending ones can be approved.
TEST(Routines, PreRegistrationBecomesACustomer) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  const std::vector<std::string> needed = {
      "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.SITUACAO", "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.RAZAO_SOCIAL",
      "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.CPF_CNPJ", "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.ENDERECO_NUMERO",
      "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.DATA_EFETIVACAO", "ZELOR_VEN.ENTIDADE_PRE_CADASTRO.USUARIO_CRIACAO_EFETIVA"};
  if (const std::string missing = MissingColumns(s, needed); !missing.empty()) GTEST_SKIP() << "the schema lacks" << missing;
  // The role that the approval must give to the new party; its key 1 is looked for in
  // RELACIONAMENTO_ENTIDADE below.
  s.Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (1, 1, 'Cliente')");
  // SITUACAO 'P' marks the row as pending, which is what allows its approval.
  s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ, "
         "ENDERECO, ENDERECO_NUMERO, CIDADE, UF, SITUACAO) VALUES (1, 'Mercado Novo Ltda', 'Mercado Novo', 'J', '11222333000181', "
         "'Rua A', '10', 'Campo Grande', 'MS', 'P')");
  const char* efetivar = "BEGIN ZELOR_VEN.PKG_ENTIDADE.efetivar_pre_cadastro_cliente(:ID_ENTIDADE_PRE_CADASTRO); COMMIT; END;";
  s.Exec(efetivar, {{"ID_ENTIDADE_PRE_CADASTRO", Value::Int(1)}});
  // The approval writes the new party's key back into the pre-registration. It is read from there,
  // since the procedure returns nothing, and used to find the other rows.
  const Value entidade = s.Scalar("SELECT ID_ENTIDADE FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO WHERE ID_ENTIDADE_PRE_CADASTRO = 1");
  ASSERT_FALSE(entidade.IsNull());
  // The columns have different names on the two sides: RAZAO_SOCIAL becomes NOME and
  // ENDERECO_NUMERO becomes NUMERO. In the customer row checked next, CPF_CNPJ goes to CGC.
  EXPECT_EQ(s.Scalar("SELECT NOME || '/' || NUMERO || '/' || CPF_CNPJ FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = :E",
                     {{"E", entidade}}).text,
            "Mercado Novo Ltda/10/11222333000181");
  EXPECT_EQ(s.Scalar("SELECT RAZAO_SOCIAL || '/' || CGC || '/' || UF FROM ZELOR_FIN.CLIENTE WHERE ID_ENTIDADE = :E",
                     {{"E", entidade}}).text,
            "Mercado Novo Ltda/11222333000181/MS");
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :E AND ID_TIPO_ENTIDADE = 1",
                {{"E", entidade}}),
            1);
  // The state moves from 'P' to 'E' and the login of the session that approved is recorded, which
  // is the user the test database was created with.
  EXPECT_EQ(s.Scalar("SELECT SITUACAO || '/' || USUARIO_CRIACAO_EFETIVA FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO").text,
            "E/" + db.user);
  // Approved already: refused, nothing doubled.
  EXPECT_NE(ErrorOf(s, efetivar, {{"ID_ENTIDADE_PRE_CADASTRO", Value::Int(1)}}).find("não está pendente"), std::string::npos);
  // A second approval must fail on the state, before another customer row is made.
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE"), 1);
}

// The analytic ledger account made for a customer or a supplier under a
// synthetic account, and the checks that say whether one exists.
TEST(Routines, AnalyticAccountsOfCustomersAndSuppliers) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  // Account 50 is the synthetic one and 51 its first child: the child's number is 1120 with a 1
  // added, and its classification 1.1.2 with .1 added. New accounts under 50 have to continue both
  // series.
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA) "
         "VALUES (50, 1, '1120', '1.1.2', 'Clientes', 1)");
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA) "
         "VALUES (51, 1, '11201', '1.1.2.1', 'Cliente antigo', 1)");
  // 50 has a child and 51 has none, although the two rows differ only in their codes and names.
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(50) FROM DUAL"), 1);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(51) FROM DUAL"), 0);
  s.Exec("begin zelor_fis.pkg_parametro_cliente.insere_conta_analitica_cliente(:codigo_empresa, :codigo_cliente, "
         ":codigo_conta_sintetica); commit; end;",
         {{"codigo_empresa", Value::Int(1)}, {"codigo_cliente", Value::Int(10)}, {"codigo_conta_sintetica", Value::Int(50)}});
  EXPECT_EQ(s.Scalar("SELECT A.CONTA || '/' || A.CLASSIFICACAO || '/' || A.DESCRICAO || '/' || A.ATIVA FROM ZELOR_FIS.CONTA_CONTABIL A, "
                     "ZELOR_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = 10 AND A.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL").text,
            "11202/1.1.2.2/Frigorifico Teste/1");
  EXPECT_EQ(s.Scalar("SELECT zelor_fis.pkg_parametro_cliente.existe_conta_contabil_cliente(1, 10) FROM DUAL").text, "S");
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(50) FROM DUAL"), 1);
  // 999 is no account of the company, so there is nothing to create the new one under, and the
  // message must say that it is not registered.
  EXPECT_NE(ErrorOf(s, "BEGIN zelor_fis.pkg_parametro_cliente.insere_conta_analitica_cliente(1, 10, 999); END;")
                .find("não cadastrada"),
            std::string::npos);

  const std::vector<std::string> needed = {"ZELOR_FIS.PARAMETRO_FORNECEDOR.CODIGO_EMPRESA",
                                           "ZELOR_FIS.PARAMETRO_FORNECEDOR.CODIGO_FORNECEDOR",
                                           "ZELOR_FIS.PARAMETRO_FORNECEDOR.CODIGO_CONTA_CONTABIL"};
  // The supplier half needs columns that the schema may lack. The skip stands here, after the
  // customer half, so those checks have already been made.
  if (const std::string missing = MissingColumns(s, needed); !missing.empty()) GTEST_SKIP() << "the schema lacks" << missing;
  s.Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (7, 'Embalagens SA')");
  const char* existe = "SELECT ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_VINCULADA(1, 7) FROM ZELOR.DUAL";
  EXPECT_EQ(s.Scalar(existe).text, "N");
  // Run twice with the same arguments: the first call makes 11203 and the second 11204, continuing
  // after the customer's 11202. The checks below then look at what became of the link.
  for (int i = 0; i < 2; ++i)
    s.Exec("BEGIN ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR.INSERE_CONTA_ANALITICA_FORNEC(1, 7, 50); COMMIT; END;");
  EXPECT_EQ(s.Scalar(existe).text, "S");
  // The link belongs to company 1, so company 2 still answers "N" for the same supplier.
  EXPECT_EQ(s.Scalar("SELECT ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_CONTABIL_FORNEC(2, 7) FROM ZELOR.DUAL").text, "N");
  // Replaced, not doubled: one link, to the newer account.
  EXPECT_EQ(s.Scalar("SELECT COUNT(*) || '/' || MAX(A.CONTA) FROM ZELOR_FIS.PARAMETRO_FORNECEDOR P, ZELOR_FIS.CONTA_CONTABIL A "
                     "WHERE P.CODIGO_FORNECEDOR = 7 AND A.CODIGO_CONTA_CONTABIL = P.CODIGO_CONTA_CONTABIL").text,
            "1/11204");
}

// A payable title: open value less what its payments settled by the date;
// the amount to pay adds interest, fine and expenses and takes off the
// discounts.
TEST(Routines, PayableTitleAmountsAtADate) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  const std::vector<std::string> needed = {"ZELOR_FIN.PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR",
                                           "ZELOR_FIN.PAGAMENTO_TITULO.VALOR_BRUTO",
                                           "ZELOR_FIN.PAGAMENTO_FATURA.VALOR_BRUTO"};
  if (const std::string missing = MissingColumns(s, needed); !missing.empty()) GTEST_SKIP() << "the schema lacks" << missing;
  // The charges are interest 5, fine 7 and expenses 3, together 15. There are two discounts: 20
  // until 05/01, and 0.5 for each day paid before the due date of 20/01.
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, ABATIMENTO, VALOR_JUROS, JUROS_MULTA, DESPESAS, "
         "DESCONTO, DATA_DESCONTO, DESCONTO_DIARIO, DATA_VENCIMENTO) VALUES (1, 1000, 100, 5, 7, 3, 20, "
         "TO_DATE('05/01/2026', 'DD/MM/YYYY'), 0.5, TO_DATE('20/01/2026', 'DD/MM/YYYY'))");
  // One payment in each of the two tables, on different days, so the open value at a date shows
  // whether both tables are read: 900 before either, 600 after this one, 500 after the other.
  s.Exec("INSERT INTO ZELOR_FIN.PAGAMENTO_TITULO (SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
         "VALUES (1, TO_DATE('10/01/2026', 'DD/MM/YYYY'), 300, 300)");
  s.Exec("INSERT INTO ZELOR_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
         "VALUES (1, 1, TO_DATE('12/01/2026', 'DD/MM/YYYY'), 100, 100)");
  struct Case {
    const char* expression;
    double value;
  };
  // The open value starts from 1000 - 100 rebate = 900, and the payments of 10/01 and 12/01 lower
  // it from their own day on. Asked for 11/01, the settled amount is therefore 300 and not 400. In
  // the updated value the daily discount is 16 days from 04/01 to 20/01 at 0.5, which is 8: 900 +
  // 15 - 20 - 8 = 887.
  const Case cases[] = {
      {"VALOR_ABERTO(1, TO_DATE('09/01/2026', 'DD/MM/YYYY'))", 900},
      {"VALOR_ABERTO(1, TO_DATE('12/01/2026', 'DD/MM/YYYY'))", 500},
      {"VALOR_LIQUIDADO(1, TO_DATE('11/01/2026', 'DD/MM/YYYY'), 1)", 300},
      // 900 open + 15 charges - 20 discount - 0.5 a day for 16 days early
      {"VALOR_ATUALIZADO(1, TO_DATE('04/01/2026', 'DD/MM/YYYY'))", 887},
      // 500 open + 15 charges, past the due date: no discount
      {"VALOR_ATUALIZADO(1, TO_DATE('25/01/2026', 'DD/MM/YYYY'))", 515},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_NEAR(Num(s, std::string("SELECT ZELOR_FIN.PKG_TITULO_PAGAR.") + c.expression + " FROM DUAL"), c.value, 1e-9);
  }
  // 500 was still open by the payments alone; the settlement date closes the title all the same,
  // and the charges of 15 are not asked for any more either.
  s.Exec("UPDATE ZELOR_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('13/01/2026', 'DD/MM/YYYY')");
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1, TO_DATE('13/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 0);
  EXPECT_EQ(Num(s, "SELECT ZELOR_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, TO_DATE('13/01/2026', 'DD/MM/YYYY')) FROM DUAL"), 0);
}

// The temporary title of a credit-bureau notice item, made once, as the
// notice screen's block asks for it.
TEST(Routines, NoticeItemGetsItsTemporaryTitleOnce) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  AddCustomer(s);
  AddTitle(s, 5000, "4401-1", "01/02/2026", 300);
  // The item has an amount and a due date of its own, 312.4 and 30/12/2026, different from the 300
  // and 01/02/2026 of title 5000, so the check below shows which of them the new title takes.
  s.Exec("INSERT INTO ZELOR_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, SEQUENCIAL_TITULO_RECEBER, VALOR_BOLETO, DATA_VENCIMENTO) "
         "VALUES (1, 5000, 312.4, TO_DATE('30/12/2026', 'DD/MM/YYYY'))");
  // The function's result goes through a variable declared in the block before it reaches :R, so
  // the test covers the declaration and the assignment as well as the call.
  const char* block =
      "DECLARE sequencial_titulo_gerado NUMBER; BEGIN "
      "sequencial_titulo_gerado := zelor_fin.pkg_serasa_pefin_item.gera_boleto_pefin(:p_id_serasa_pefin_item); "
      ":R := sequencial_titulo_gerado; COMMIT; END;";
  // Prepares the statement afresh for each run, so the second run shares nothing with the first
  // except the data left in the database.
  auto run = [&] {
    auto st = s.Prepare(block);
    st->Bind("p_id_serasa_pefin_item", Value::Int(1));
    st->Execute();
    return st->OutValue("R");
  };
  const Value titulo = run();
  ASSERT_FALSE(titulo.IsNull());
  // Number and customer come from the original title, value and due date from the item. The value
  // reads "312,4" because joining a number to text uses the session's decimal comma.
  EXPECT_EQ(s.Scalar("SELECT NUMERO_TITULO || '/' || VALOR || '/' || CODIGO_CLIENTE || '/' || "
                     "TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                     {{"T", titulo}}).text,
            "4401-1/312,4/10/30/12/2026");
  // The second run must return the key made by the first. The count that follows confirms it: the
  // original title and one temporary one.
  EXPECT_EQ(Number(run()), Number(titulo));
  EXPECT_EQ(Num(s, "SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER"), 2);
}

}  // namespace
