#pragma once
// What the package routines share: the session's SQL run with a routine's own
// arguments as binds named after its parameters (":P_CLIENTE"), so that most
// routines are one query over the tables.
#include <string>
#include <string_view>
#include <vector>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"

namespace erpdb::packages {

using oracle::Args;
using oracle::OraType;
using oracle::Param;
using oracle::ParamMode;
using oracle::Registry;
using oracle::Session;
using oracle::Value;

// The arguments of a call as binds, one per parameter, by its name.
Session::Binds BindsOf(const std::vector<Param>& params, const Args& args);

// A routine body whose missing table or column ("invalid identifier", "table
// or view does not exist") is reported as data this database does not keep,
// naming the routine.
oracle::RoutineBody Guarded(std::string name, oracle::RoutineBody body);

// A function that is one query (first column of the first row; Null when no
// row) over its parameters.
void SqlFunction(Registry& r, std::string name, std::vector<Param> params, OraType result, std::string sql);

// A procedure that runs its statements in order, each with the parameters as
// binds, inside the caller's transaction; a Null first argument (the key)
// names no row, so nothing is done.
void SqlProcedure(Registry& r, std::string name, std::vector<Param> params, std::vector<std::string> statements);

// Null -> 0, like NVL(x, 0).
double NumberOr0(const Value& v);

// The routine's answer is not kept anywhere in this database: raised rather
// than answered with a made-up value.
[[noreturn]] void NotStored(std::string_view routine, std::string_view what);

// Shorthands for parameter lists.
inline Param In(std::string name, OraType type = OraType::Number) { return Param(std::move(name), type); }
inline Param Opt(std::string name, OraType type = OraType::Number) { return Param::Optional(std::move(name), type); }


// The job queue (DBA_JOBS) through the engine's DBMS_JOB: puts job `job` with
// its first run, interval and body (a number already queued is refused; a
// job is re-timed by dropping it and putting it again); removes it (an
// absent job is already removed).
void PutJob(Session& s, const Value& job, const Value& nextDate, const Value& interval, const Value& what,
            std::string_view routine);
void DropJob(Session& s, const Value& job, std::string_view routine);


// The first row of a query, empty when there is none.
std::vector<Value> Row(Session& s, std::string_view sql, const Session::Binds& binds = {});
// A date argument as TDateTime without its time; `otherwise` when Null.
double DayOf(const Value& v, double otherwise);
// The session's SYSDATE without its time.
double Today(Session& s);
// The first weekday on or after a date (no holiday calendar is kept).
double NextBusinessDay(double day);
// Money rounded to cents.
double Cents(double v);


// A function whose answer this database does not keep: Null for a Null key,
// else the NotStored error naming it and what is missing.
void UnkeptFunction(Registry& r, const std::string& name, std::vector<Param> params, OraType result, std::string what);
void UnkeptProcedure(Registry& r, const std::string& name, std::vector<Param> params, std::string what);


// Replaces the cost lines (ZELOR_FIN.CUSTO_TITULO_PAGAR) of the payable title
// bound as :P_TITULO by a distribution: `lines` is a query of
// (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) over `binds`; each account and
// cost object takes its share of the title's value. False, and nothing
// changed, when the distribution is empty.
bool ReplaceCostLines(Session& s, const std::string& lines, const Session::Binds& binds, const char* origem);


// A new active last-level ledger account of the company under a synthetic
// one, named `nome`: its classification and number continue the synthetic
// account's with the next child number. Returns its code.
Value NewAnalyticAccount(Session& s, const Value& empresa, const Value& sintetica, const Value& nome);

// The digits of a text, in order.
std::string DigitsOf(std::string_view text);
// The first column of every row of a query, as texts joined by ", "; Null
// when there is no row.
Value JoinedColumn(Session& s, std::string_view sql, const Session::Binds& binds);

}  // namespace erpdb::packages
