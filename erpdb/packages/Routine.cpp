/*
 * Shared building blocks for the package routines: wrappers that register a routine from SQL text
 * or as unavailable, and helpers for values, dates, jobs, cost lines and accounts. A registered
 * routine turns its arguments into named binds, runs its statements on the caller's session and
 * lets errors leave as exceptions. The wrappers treat the first parameter as the key: when it is
 * null, nothing runs and the result is null or empty. Nothing here commits, so the changes belong
 * to the caller's transaction.
 */
#include "erpdb/packages/Routine.h"

#include <cmath>
#include <memory>

#include "platform/oracle/sql/Values.h"

namespace erpdb::packages {

// Pairs names and values by position and stops at the shorter list, so the order of params must
// match the order in which the routine receives its arguments.
Session::Binds BindsOf(const std::vector<Param>& params, const Args& args) {
  Session::Binds binds;
  binds.reserve(params.size());
  for (size_t i = 0; i < params.size() && i < args.Count(); ++i) binds.emplace_back(params[i].name, args[i]);
  return binds;
}

// Runs the body and turns only Oracle's unknown-column (904) and unknown-table (942) errors, in
// either sign, into the not-stored error. Application errors raised by the body pass through
// unchanged.
oracle::RoutineBody Guarded(std::string name, oracle::RoutineBody body) {
  return [name = std::move(name), body = std::move(body)](Session& s, Args& a) {
    try {
      return body(s, a);
    } catch (const EDBEngineError& e) {
      // A table or column the routine reads is not in this database.
      if (e.ErrorCode() == 904 || e.ErrorCode() == 942 || e.ErrorCode() == -904 || e.ErrorCode() == -942)
        NotStored(name, "um dado de que depende (" + e.Message() + ")");
      throw;
    }
  };
}

void SqlFunction(Registry& r, std::string name, std::vector<Param> params, OraType result, std::string sql) {
  // The parameters are copied before the move below, because the body needs their names at each
  // call; keyed must be read before that move too.
  auto p = std::make_shared<std::vector<Param>>(params);
  const bool keyed = !params.empty();
  r.Function(name, std::move(params), result, Guarded(name, [p, keyed, sql = std::move(sql)](Session& s, Args& a) {
               if (keyed && a.IsNull(0)) return Value::Null();
               return s.Scalar(sql, BindsOf(*p, a));
             }));
}

// Runs the statements in list order with one shared set of binds. An exception stops the rest and
// undoes nothing by itself.
void SqlProcedure(Registry& r, std::string name, std::vector<Param> params, std::vector<std::string> statements) {
  auto p = std::make_shared<std::vector<Param>>(params);
  const bool keyed = !params.empty();
  r.Procedure(name, std::move(params),
              Guarded(name, [p, keyed, statements = std::move(statements)](Session& s, Args& a) {
                if (keyed && a.IsNull(0)) return Value();
                const Session::Binds binds = BindsOf(*p, a);
                for (const std::string& sql : statements) s.Exec(sql, binds);
                return Value();
              }));
}

double NumberOr0(const Value& v) { return v.IsNull() ? 0 : oracle::ValueToNumber(v); }

// Does not return: callers with a result type end on this call without a return statement.
void NotStored(std::string_view routine, std::string_view what) {
  oracle::RaiseApplicationError(-20999, std::string(routine) + ": " + std::string(what) +
                                            " - dado não mantido nesta base de dados.");
}

namespace {

// Looks the routine up by name and argument count, then calls its body directly instead of through
// SQL. The count is taken before values is moved.
Value CallBuiltin(Session& s, const char* name, std::vector<Value> values) {
  const oracle::Routine* routine = s.GetDatabase().Routines().Find(name, static_cast<int>(values.size()));
  if (!routine) oracle::RaiseApplicationError(-20998, std::string(name) + " não está disponível.");
  Args args(*routine, std::move(values));
  return routine->body(s, args);
}

bool JobQueued(Session& s, const Value& job) {
  return NumberOr0(s.Scalar("SELECT COUNT(*) FROM DBA_JOBS WHERE JOB = :JOB", {{"JOB", job}})) > 0;
}

void RequireJobNumber(const Value& job, std::string_view routine) {
  if (job.IsNull())
    oracle::RaiseApplicationError(-20001, std::string(routine) + ": o número do job deve ser informado.");
}

}  // namespace

void PutJob(Session& s, const Value& job, const Value& nextDate, const Value& interval, const Value& what,
            std::string_view routine) {
  RequireJobNumber(job, routine);
  // Two saves may draw the same new number: the later one fails (and its
  // save rolls back) rather than replace the other's job.
  if (JobQueued(s, job))
    oracle::RaiseApplicationError(-20001, std::string(routine) + ": o job " + oracle::ValueToText(job) +
                                              " já existe na fila de jobs.");
  // ISUBMIT takes the job text second, ahead of the date and interval, unlike this function's own
  // parameters.
  CallBuiltin(s, "DBMS_JOB.ISUBMIT", {job, what, nextDate, interval});
}

// A number that is not queued is ignored, so dropping a job twice does no harm, but a null number
// raises.
void DropJob(Session& s, const Value& job, std::string_view routine) {
  RequireJobNumber(job, routine);
  if (JobQueued(s, job)) CallBuiltin(s, "DBMS_JOB.REMOVE", {job});
}


// Returns the first row only. An empty vector means no row was found, while a row of nulls still
// has one entry per column, so callers test empty() first.
std::vector<Value> Row(Session& s, std::string_view sql, const Session::Binds& binds) {
  auto st = s.Prepare(sql);
  for (const auto& [name, value] : binds) st->Bind(name, value);
  st->Execute();
  std::vector<Value> row;
  if (!st->IsQuery() || !st->Fetch()) return row;
  for (size_t i = 0; i < st->Columns().size(); ++i) row.push_back(st->Get(static_cast<int>(i)));
  return row;
}

// Drops the time of day: 45000.75 becomes 45000. Text is tried as a date first and otherwise read
// as a number.
double DayOf(const Value& v, double otherwise) {
  if (v.IsNull()) return otherwise;
  if (v.kind == Value::Kind::Text) {
    if (auto d = oracle::sql::DateTextToDateTime(v.text)) return std::floor(*d);
  }
  return std::floor(oracle::ValueToNumber(v));
}

double Today(Session& s) { return std::floor(s.Now()); }

// Moves weekends to Monday and knows no holidays: day 7, a Saturday, and day 8 both give 9.
double NextBusinessDay(double day) {
  // TDateTime day 0 (1899-12-30) was a Saturday.
  const long long d = static_cast<long long>(std::floor(day));
  // The second modulo keeps days before 1899-12-30 in 0 to 6: -1 gives 6, a Friday.
  const long long weekday = ((d % 7) + 7) % 7;  // 0 Saturday, 1 Sunday
  return static_cast<double>(weekday == 0 ? d + 2 : weekday == 1 ? d + 1 : d);
}

// Halves round away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
double Cents(double v) { return std::round(v * 100) / 100; }


void UnkeptFunction(Registry& r, const std::string& name, std::vector<Param> params, OraType result, std::string what) {
  const bool keyed = !params.empty();
  r.Function(name, std::move(params), result, [name, keyed, what = std::move(what)](Session&, Args& a) -> Value {
    if (keyed && a.IsNull(0)) return Value::Null();
    NotStored(name, what);
  });
}

void UnkeptProcedure(Registry& r, const std::string& name, std::vector<Param> params, std::string what) {
  const bool keyed = !params.empty();
  r.Procedure(name, std::move(params), [name, keyed, what = std::move(what)](Session&, Args& a) -> Value {
    if (keyed && a.IsNull(0)) return Value();
    NotStored(name, what);
  });
}


// The lines text must be a parenthesised subquery, as an alias is appended to it, and binds must
// hold P_TITULO.
bool ReplaceCostLines(Session& s, const std::string& lines, const Session::Binds& binds, const char* origem) {
  // A zero total leaves the old lines in place and also keeps the division by TOTAL below from
  // failing.
  if (NumberOr0(s.Scalar("SELECT NVL(SUM(VALOR), 0) FROM " + lines + " X", binds)) == 0) return false;
  Session::Binds b = binds;
  b.emplace_back("P_ORIGEM_CUSTO", Value::Str(origem));
  s.Exec("DELETE FROM ZELOR_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :P_TITULO", b);
  // The subquery is read again after the delete, so it must not draw on this title's own lines.
  // Shares of 30 and 70 on a title of 250 become 75 and 175.
  s.Exec("INSERT INTO ZELOR_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
         "CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) SELECT ZELOR_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :P_TITULO, X.CODIGO_EMPENHO, "
         "X.CODIGO_OBJETO_CUSTO, ROUND(X.VALOR / X.TOTAL * T.VALOR, 2), :P_ORIGEM_CUSTO FROM ZELOR_FIN.TITULO_PAGAR T, "
         "(SELECT C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, SUM(C.VALOR) VALOR, (SELECT SUM(D.VALOR) FROM " + lines +
             " D) TOTAL FROM " + lines + " C GROUP BY C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO) X "
             "WHERE T.SEQUENCIAL_TITULO_PAGAR = :P_TITULO",
         b);
  return true;
}


// With three accounts below classification 1.2, whose CONTA is 12, the new one gets 1.2.4 and 124.
Value NewAnalyticAccount(Session& s, const Value& empresa, const Value& sintetica, const Value& nome) {
  const std::vector<Value> pai = Row(
      s, "SELECT CLASSIFICACAO, CONTA FROM ZELOR_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = :P", {{"P", sintetica}});
  if (pai.empty())
    oracle::RaiseApplicationError(-20001, "Conta sintética " + oracle::ValueToText(sintetica) + " não cadastrada.");
  const std::string classificacao = oracle::ValueToText(pai[0]);
  const Value filhos = s.Scalar(
      "SELECT COUNT(*) + 1 FROM ZELOR_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = :P_EMPRESA AND CLASSIFICACAO LIKE :P_PREFIXO",
      {{"P_EMPRESA", empresa}, {"P_PREFIXO", Value::Str(classificacao + ".%")}});
  const std::string ordem = std::to_string(static_cast<long long>(NumberOr0(filhos)));
  const Value codigo = s.Scalar("SELECT NVL(MAX(CODIGO_CONTA_CONTABIL), 0) + 1 FROM ZELOR_FIS.CONTA_CONTABIL");
  s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA) "
         "VALUES (:P_CODIGO, :P_EMPRESA, :P_CONTA, :P_CLASSIFICACAO, :P_NOME, 1)",
         {{"P_CODIGO", codigo},
          {"P_EMPRESA", empresa},
          {"P_CONTA", Value::Str(oracle::ValueToText(pai[1]) + ordem)},
          {"P_CLASSIFICACAO", Value::Str(classificacao + "." + ordem)},
          {"P_NOME", nome}});
  return codigo;
}

std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// Rows are joined in the order the query returns them, so a fixed order needs an ORDER BY.
Value JoinedColumn(Session& s, std::string_view sql, const Session::Binds& binds) {
  auto st = s.Prepare(sql);
  for (const auto& [name, value] : binds) st->Bind(name, value);
  st->Execute();
  std::string text;
  while (st->Fetch()) text += (text.empty() ? "" : ", ") + oracle::ValueToText(st->Get(0));
  return Value::Str(std::move(text));
}

}  // namespace erpdb::packages
