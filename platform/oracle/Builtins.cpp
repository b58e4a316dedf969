// Routines of the database itself: the job queue (DBMS_JOB), kept in
// SYS.DBA_JOBS. Jobs are stored, never run.
#include <cctype>
#include <cmath>

#include "platform/oracle/Runtime.h"
#include "platform/oracle/sql/Values.h"

namespace oracle {

namespace {

// static_cast checks nothing at run time, so this holds only while the sessions given to these
// routines are SessionImpl objects.
SessionImpl& Impl(Session& s) { return static_cast<SessionImpl&>(s); }

// Runs one statement that yields no rows. The binds fill ?1, ?2 and so on in vector order, and a
// statement that returned a row would raise an error, since only SQLITE_DONE passes.
void Run(SessionImpl& s, const char* sql, const std::vector<Value>& binds) {
  s.EnsureWrite();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s.Handle(), sql, -1, &st, nullptr) != SQLITE_OK) ThrowSqlite(s, SQLITE_ERROR, sql);
  for (size_t i = 0; i < binds.size(); ++i) BindValue(st, static_cast<int>(i + 1), binds[i]);
  int rc = sqlite3_step(st);
  // Finalized before the result is tested, so that the throw below does not leak the statement.
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) ThrowSqlite(s, rc, sql);
}

// Text that reads as a date becomes a DateTime; other text, NULL and values of other kinds pass
// unchanged.
Value DateArg(const Value& v) {
  if (v.kind == Value::Kind::Text) {
    if (auto d = sql::DateTextToDateTime(v.text)) return Value::DateTime(*d);
  }
  return v;
}

// Called before a change to an existing job, because an UPDATE or DELETE that matches no row
// succeeds silently in SQLite. The caller gets ORA-23421 instead.
void CheckJob(SessionImpl& s, int64_t job) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.Handle(), "SELECT 1 FROM \"SYS.DBA_JOBS\" WHERE JOB = ?", -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, job);
  bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  if (!found) ThrowOra(-23421, "job number " + std::to_string(job) + " is not a job in the job queue");
}

// The user is bound once as ?2 and fills three columns. NEXT_SEC is the time part of the date:
// from '2024-05-01 13:45:00', substr(?3, 12, 8) takes '13:45:00'. A new job starts with BROKEN 'N'
// and no failures.
void Insert(SessionImpl& s, int64_t job, const Value& what, const Value& next, const Value& interval) {
  Value u = Value::Str(s.User());
  Run(s,
      "INSERT INTO \"SYS.DBA_JOBS\"(JOB, LOG_USER, PRIV_USER, SCHEMA_USER, NEXT_DATE, NEXT_SEC, TOTAL_TIME, BROKEN, "
      "INTERVAL, FAILURES, WHAT) VALUES (?1, ?2, ?2, ?2, ?3, substr(?3, 12, 8), 0, 'N', ?4, 0, ?5)",
      {Value::Int(job), u, DateArg(next), interval, what});
}

}  // namespace

// The DBMS_JOB and DBMS_UTILITY routines are registered under two names, with and without the SYS
// prefix. The handlers read their arguments by position in the parameter list, so a parameter
// added in the middle shifts the indexes below it; an Out parameter is written back into its own
// slot.
void RegisterBuiltins(Registry& r) {
  for (std::string prefix : {"DBMS_JOB.", "SYS.DBMS_JOB."}) {
    r.Procedure(prefix + "SUBMIT",
                {{"JOB", OraType::Number, ParamMode::Out}, {"WHAT", OraType::Varchar2},
                 Param::Optional("NEXT_DATE", OraType::Date), Param::Optional("INTERVAL", OraType::Varchar2, Value::Str("null")),
                 Param::Optional("NO_PARSE", OraType::Number), Param::Optional("INSTANCE", OraType::Number),
                 Param::Optional("FORCE", OraType::Number)},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  // Comes before the read of the highest number, which is only good as long as no
                  // other session inserts between that read and the insert.
                  s.EnsureWrite();
                  sqlite3_stmt* st = nullptr;
                  // An empty table gives NULL, which COALESCE turns into 0, so the first job is 1;
                  // with jobs 3 and 7 the next is 8. The number of a removed last job is given out
                  // again.
                  sqlite3_prepare_v2(s.Handle(), "SELECT COALESCE(MAX(JOB), 0) + 1 FROM \"SYS.DBA_JOBS\"", -1, &st,
                                     nullptr);
                  sqlite3_step(st);
                  int64_t job = sqlite3_column_int64(st, 0);
                  sqlite3_finalize(st);
                  // Without a NEXT_DATE the job is due at the session's current time.
                  Value next = a[2].IsNull() ? Value::DateTime(s.Now()) : a[2];
                  Insert(s, job, a[1], next, a[3]);
                  // Set after the insert, so a failed insert hands out no number.
                  a[0] = Value::Int(job);
                  return Value();
                });
    r.Procedure(prefix + "ISUBMIT",
                {{"JOB", OraType::Number}, {"WHAT", OraType::Varchar2}, {"NEXT_DATE", OraType::Date},
                 Param::Optional("INTERVAL", OraType::Varchar2, Value::Str("null")),
                 Param::Optional("NO_PARSE", OraType::Number)},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  int64_t job = a.Integer(0);
                  sqlite3_stmt* st = nullptr;
                  sqlite3_prepare_v2(s.Handle(), "SELECT 1 FROM \"SYS.DBA_JOBS\" WHERE JOB = ?", -1, &st, nullptr);
                  sqlite3_bind_int64(st, 1, job);
                  // The caller chooses the number here, so a duplicate is looked for first and
                  // answered with ORA-00001 and the name of Oracle's index.
                  bool exists = sqlite3_step(st) == SQLITE_ROW;
                  sqlite3_finalize(st);
                  if (exists) ThrowOra(-1, "unique constraint (SYS.I_JOB_JOB) violated");
                  Insert(s, job, a[1], a[2], a[3]);
                  return Value();
                });
    r.Procedure(prefix + "REMOVE", {{"JOB", OraType::Number}}, [](Session& session, Args& a) {
      SessionImpl& s = Impl(session);
      // REMOVE of an unknown number fails here rather than deleting nothing.
      CheckJob(s, a.Integer(0));
      Run(s, "DELETE FROM \"SYS.DBA_JOBS\" WHERE JOB = ?1", {Value::Int(a.Integer(0))});
      return Value();
    });
    r.Procedure(prefix + "CHANGE",
                {{"JOB", OraType::Number}, {"WHAT", OraType::Varchar2}, {"NEXT_DATE", OraType::Date},
                 {"INTERVAL", OraType::Varchar2}, Param::Optional("INSTANCE", OraType::Number),
                 Param::Optional("FORCE", OraType::Number)},
                [](Session& session, Args& a) {
                  // In an UPDATE, column names on the right stand for the old row. With a NULL
                  // date, NEXT_SEC is therefore cut again from the stored NEXT_DATE, and the two
                  // columns stay in step.
                  SessionImpl& s = Impl(session);
                  CheckJob(s, a.Integer(0));
                  // A NULL argument leaves that part as it is.
                  Run(s,
                      "UPDATE \"SYS.DBA_JOBS\" SET WHAT = COALESCE(?2, WHAT), NEXT_DATE = COALESCE(?3, NEXT_DATE), "
                      "NEXT_SEC = substr(COALESCE(?3, NEXT_DATE), 12, 8), INTERVAL = COALESCE(?4, INTERVAL) "
                      "WHERE JOB = ?1",
                      {Value::Int(a.Integer(0)), a[1], DateArg(a[2]), a[3]});
                  return Value();
                });
    r.Procedure(prefix + "WHAT", {{"JOB", OraType::Number}, {"WHAT", OraType::Varchar2}},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  CheckJob(s, a.Integer(0));
                  // Unlike CHANGE, there is no COALESCE here: a NULL argument overwrites the
                  // stored text.
                  Run(s, "UPDATE \"SYS.DBA_JOBS\" SET WHAT = ?2 WHERE JOB = ?1", {Value::Int(a.Integer(0)), a[1]});
                  return Value();
                });
    r.Procedure(prefix + "NEXT_DATE", {{"JOB", OraType::Number}, {"NEXT_DATE", OraType::Date}},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  CheckJob(s, a.Integer(0));
                  // Date and time part are written together; a NULL date clears both, since substr
                  // of NULL is NULL.
                  Run(s, "UPDATE \"SYS.DBA_JOBS\" SET NEXT_DATE = ?2, NEXT_SEC = substr(?2, 12, 8) WHERE JOB = ?1",
                      {Value::Int(a.Integer(0)), DateArg(a[1])});
                  return Value();
                });
    r.Procedure(prefix + "INTERVAL", {{"JOB", OraType::Number}, {"INTERVAL", OraType::Varchar2}},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  CheckJob(s, a.Integer(0));
                  Run(s, "UPDATE \"SYS.DBA_JOBS\" SET INTERVAL = ?2 WHERE JOB = ?1", {Value::Int(a.Integer(0)), a[1]});
                  return Value();
                });
    r.Procedure(prefix + "BROKEN",
                {{"JOB", OraType::Number}, {"BROKEN", OraType::Number}, Param::Optional("NEXT_DATE", OraType::Date)},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  CheckJob(s, a.Integer(0));
                  // The flag arrives as text or as a number: 'true' in either case gives Y, other
                  // text gives N, and a number gives Y unless it is 0.
                  bool broken = a[1].kind == Value::Kind::Text ? EqualNoCase(a[1].text, "TRUE") : a.Number(1) != 0;
                  Run(s, "UPDATE \"SYS.DBA_JOBS\" SET BROKEN = ?2, NEXT_DATE = COALESCE(?3, NEXT_DATE) WHERE JOB = ?1",
                      {Value::Int(a.Integer(0)), Value::Str(broken ? "Y" : "N"), DateArg(a[2])});
                  return Value();
                });
  }

  // Resolves a routine name (SCHEMA.PACKAGE.ROUTINE or SCHEMA.ROUTINE) the
  // session may execute; ORA-06564 when there is none.
  for (std::string prefix : {"DBMS_UTILITY.", "SYS.DBMS_UTILITY."})
    r.Procedure(prefix + "NAME_RESOLVE",
                {{"NAME", OraType::Varchar2}, {"CONTEXT", OraType::Number},
                 {"SCHEMA", OraType::Varchar2, ParamMode::Out}, {"PART1", OraType::Varchar2, ParamMode::Out},
                 {"PART2", OraType::Varchar2, ParamMode::Out}, {"DBLINK", OraType::Varchar2, ParamMode::Out},
                 {"PART1_TYPE", OraType::Number, ParamMode::Out}, {"OBJECT_NUMBER", OraType::Number, ParamMode::Out}},
                [](Session& session, Args& a) {
                  SessionImpl& s = Impl(session);
                  // A NULL name is looked up as the empty string, so the text is not read from a
                  // NULL argument.
                  std::string name = a.IsNull(0) ? std::string() : a.Text(0);
                  // The cast to unsigned char is needed because toupper is undefined for negative
                  // values, which bytes above 127 may be.
                  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                  const Routine* routine = s.Db().Routines().Find(name);
                  // An unknown name, a table and a routine the session may not execute give the
                  // same error, so the caller cannot tell a forbidden routine from an absent one.
                  if (!routine || routine->isTable || !s.MayExecute(routine->name))
                    ThrowOra(-6564, "object " + name + " does not exist");
                  std::vector<std::string> parts;
                  // Splits at the dots: "A.PKG.RUN" gives three parts, "A.RUN" two, and a name
                  // without a dot a single one.
                  for (size_t start = 0;;) {
                    const size_t dot = name.find('.', start);
                    parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
                    if (dot == std::string::npos) break;
                    start = dot + 1;
                  }
                  const bool packaged = parts.size() == 3;
                  // "A.PKG.RUN" yields schema A, PART1 PKG, PART2 RUN and type 9. "A.RUN" yields
                  // schema A, PART1 RUN, a NULL PART2 and type 8 for a function or 7 for a
                  // procedure.
                  a[2] = Value::Str(parts.size() > 1 ? parts[0] : std::string());
                  a[3] = Value::Str(packaged ? parts[1] : parts.back());
                  a[4] = packaged ? Value::Str(parts[2]) : Value::Null();
                  a[5] = Value::Null();
                  a[6] = Value::Int(packaged ? 9 : (routine->isFunction ? 8 : 7));
                  a[7] = Value::Int(0);
                  return Value();
                });
}

}  // namespace oracle
