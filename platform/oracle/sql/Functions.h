#pragma once
// The ora_* SQL functions the translated statements call, registered on one
// SQLite connection. The context belongs to the session that owns the
// connection and must outlive it (or the connection's functions).
//
// Registered (all names lower case): ora_concat(...), ora_add, ora_sub,
// ora_mul, ora_div, ora_neg (date arithmetic when an operand is a DATE text),
// ora_decode(...), ora_deq (DECODE's comparison), ora_num / ora_date / ora_text (Oracle's implicit
// conversions), ora_substr, ora_instr, ora_length, ora_lengthb, ora_lpad,
// ora_rpad, ora_trim, ora_ltrim, ora_rtrim, ora_replace, ora_translate, ora_chr,
// ora_ascii, ora_upper, ora_lower, ora_initcap, ora_greatest, ora_least,
// ora_mod, ora_abs, ora_sign, ora_floor, ora_ceil, ora_power, ora_sqrt,
// ora_round[_num|_date], ora_trunc[_num|_date], ora_to_char[_num|_date],
// ora_to_date, ora_to_number, ora_add_months, ora_last_day, ora_months_between,
// ora_sysdate, ora_user, ora_uid, ora_sys_context, ora_nextval, ora_currval,
// ora_lob_length, ora_default, ora_chain (long chains of + - * /),
// ora_store_num / ora_store_text (values written to NUMBER(p,s), VARCHAR2(n)
// and CHAR(n) columns), ora_charpad (CHAR comparison), the aggregates ora_sum
// and ora_avg (decimal; also as window functions) and ora_scalar (a scalar
// subquery's one row); and like(a,b[,esc]) overridden to be case sensitive. Errors are raised as SQLite function errors whose text is the
// Oracle message ("ORA-01722: invalid number").
//
// Routines of the registry are called by the translation as "SCHEMA.PKG.NAME"(args)
// (the runtime registers them under that name with variable arity). An
// argument left out before a given one (named notation) is passed as
// ora_default(): NULL with subtype kDefaultArgSubtype; take the parameter's
// default for it. Trailing left-out arguments are simply not passed.
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/oracle/Engine.h"

struct sqlite3;

namespace oracle::sql {

constexpr unsigned kDefaultArgSubtype = 'D';

struct FunctionContext {
  std::string user;                 // session user, upper case (USER)
  int64_t uid = 0;                  // UID
  NlsSettings nls;                  // date format, decimal and group separators
  // Clock as TDateTime (local time). Empty: the system clock.
  std::function<double()> clock;
  // NEXTVAL / CURRVAL of a sequence by its full name ("ZELOR_FIN.SQ_X"; a
  // trailing "@LINK" is passed on). Must throw (e.g. EDBEngineError) when the
  // sequence does not exist; the message becomes the statement's error.
  std::function<int64_t(const std::string& sequence)> nextVal;
  std::function<int64_t(const std::string& sequence)> currVal;
  // SYS_CONTEXT(namespace, key), both upper case; nullopt gives NULL.
  std::function<std::optional<std::string>(const std::string& ns, const std::string& key)> sysContext;

  // SYSDATE is fixed for one statement: the runtime calls BeginStatement()
  // before running each top-level statement (and each statement of a block).
  void BeginStatement() { statementTime_.reset(); }
  double Sysdate();                 // the statement's SYSDATE as TDateTime
  double Now() const;               // the clock, unfixed

 private:
  std::optional<double> statementTime_;
};

// Registers every function on db. Raises EDBEngineError on failure.
void RegisterFunctions(sqlite3* db, FunctionContext* context);

}  // namespace oracle::sql
