// The database routines of erpdb/packages on small databases of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "platform/oracle/Registry.h"

namespace {

using oracle::OraType;
using oracle::Value;

bool IsErpRoutine(const std::string& name) { return name.rfind("ZELOR", 0) == 0; }

// Every routine runs against the schema with a key that names no row: it
// answers, or it says which data this database does not keep; none reads a
// table or column that is not there.
TEST(Routines, EveryRoutineRunsAgainstTheSchema) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  int checked = 0;
  std::string failures;
  for (const std::string& name : db.database->Routines().Names()) {
    if (!IsErpRoutine(name)) continue;
    const oracle::Routine* routine = db.database->Routines().Find(name);
    std::vector<Value> values;
    for (const oracle::Param& p : routine->params) {
      if (p.mode == oracle::ParamMode::Out) values.emplace_back();
      else if (p.type == OraType::Date) values.push_back(Value::DateTime(46000));
      else if (p.type == OraType::Varchar2) values.push_back(Value::Str("1"));
      else values.push_back(Value::Int(987654));
    }
    oracle::Args args(*routine, values);
    s.StartTransaction();
    try {
      if (routine->isTable) routine->rows(s, args);
      else routine->body(s, args);
    } catch (const Exception& e) {
      const std::string m = e.Message();
      if (m.find("ORA-00904") != std::string::npos || m.find("ORA-00942") != std::string::npos ||
          m.find("ORA-2") == std::string::npos)
        failures += "\n" + name + ": " + m;
    }
    s.Rollback();
    ++checked;
  }
  EXPECT_GE(checked, 140);
  EXPECT_TRUE(failures.empty()) << failures;
}

double Number(const Value& v) {
  return v.kind == Value::Kind::Integer ? static_cast<double>(v.integer) : v.kind == Value::Kind::Number ? v.number : -1e300;
}

// The error text of running a statement; empty when it ran.
std::string ErrorOf(oracle::Session& s, const std::string& sql, const oracle::Session::Binds& binds = {}) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Value v = db.session->Scalar(std::string("SELECT ") + c.expression + " FROM DUAL");
    if (c.text) EXPECT_EQ(v.text, c.text);
    else EXPECT_TRUE(v.IsNull());
  }
  struct NumberCase {
    const char* expression;
    double value;
  };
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

// The job procedures put, re-time and remove real rows of the queue, inside
// the caller's transaction.
TEST(Routines, JobProceduresKeepTheQueue) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  const char* criar =
      "begin ZELOR.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(job => :job, p_nextDate => :p_nextDate, "
      "p_interval => :p_interval, p_what => :p_what); end;";
  const std::string body = " begin      ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             ";
  auto job = [&](int64_t n) {
    auto st = s.Prepare("SELECT WHAT, INTERVAL, TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS') FROM DBA_JOBS WHERE JOB = :J");
    st->Bind("J", Value::Int(n));
    st->Execute();
    std::vector<std::string> row;
    if (st->Fetch())
      for (int i = 0; i < 3; ++i) row.push_back(st->Get(i).text);
    return row;
  };
  const Value first = s.Scalar("SELECT TO_DATE('20/12/2026 06:00:00', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL");
  const Value later = s.Scalar("SELECT TO_DATE('20/12/2026 09:00:00', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL");
  s.Exec(criar, {{"job", Value::Int(200001)}, {"p_nextDate", first}, {"p_interval", Value::Str("trunc(SYSDATE) + 1 +  0.25")},
                 {"p_what", Value::Str(body)}});
  EXPECT_EQ(job(200001), (std::vector<std::string>{body, "trunc(SYSDATE) + 1 +  0.25", "20/12/2026 06:00:00"}));

  // Created again with another hour: the same job, re-timed.
  s.Exec(criar, {{"job", Value::Int(200001)}, {"p_nextDate", later}, {"p_interval", Value::Str("trunc(SYSDATE) + 1 +  0.375")},
                 {"p_what", Value::Str(body)}});
  EXPECT_EQ(job(200001), (std::vector<std::string>{body, "trunc(SYSDATE) + 1 +  0.375", "20/12/2026 09:00:00"}));
  EXPECT_EQ(Number(s.Scalar("SELECT COUNT(*) FROM DBA_JOBS")), 1);

  // A new number is max(JOB) + 1; the exposure job has its own pair of procedures.
  const Value novo = s.Scalar("SELECT NVL(MAX(JOB), 0) + 1 FROM DBA_JOBS");
  s.Exec("begin ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CRIAR_JOB_MAIOR_EXPOSICAO(:job, :p_nextDate, :p_interval, :p_what); end;",
         {{"job", novo}, {"p_nextDate", first}, {"p_interval", Value::Str("trunc(SYSDATE) + 1 +  0.5")},
          {"p_what", Value::Str("begin null; end;")}});
  EXPECT_EQ(job(200002).size(), 3u);
  s.Exec("begin ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DROP_JOB_MAIOR_EXPOSICAO(:job); end;", {{"job", novo}});
  EXPECT_TRUE(job(200002).empty());

  // A refused save rolls its job statements back with it.
  s.StartTransaction();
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
  EXPECT_EQ(ErrorOf(s, "BEGIN ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); END;"), "");
  EXPECT_NE(ErrorOf(s, criar, {{"p_what", Value::Str(body)}}).find("CRIAR_JOB_NOTIFICACAO"), std::string::npos);
}

// A routine whose answer is not kept says so and names itself; a Null key
// answers Null, as the statements of the screens run with empty parameters.
TEST(Routines, UnkeptAnswersAreErrorsNamingTheRoutine) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  for (const char* sql : {"SELECT ZELOR_FIN.VALOR_INDICE(2, TRUNC(SYSDATE)) FROM DUAL",
                          "SELECT ZELOR_PCP.NUMERO_CONTRATO(1) FROM DUAL",
                          "BEGIN ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA; END;"}) {
    SCOPED_TRACE(sql);
    const std::string error = ErrorOf(s, sql);
    EXPECT_NE(error.find("ORA-20999"), std::string::npos) << error;
    const std::string routine = std::string(sql).substr(std::string(sql).find("ZELOR"), 18);
    EXPECT_NE(error.find(routine), std::string::npos) << error;
  }
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIN.VALOR_INDICE(:I, :D) FROM DUAL").IsNull());
  EXPECT_TRUE(s.Scalar("SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(NULL) FROM DUAL").IsNull());
  EXPECT_EQ(ErrorOf(s, "BEGIN ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO(:CLIENTE, :DATA_BASE); COMMIT; END;"),
            "");
}

}  // namespace
