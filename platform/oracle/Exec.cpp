// Translation of statements through the front end (with the session's view
// of the catalog), and the statements that are not plain SQL: DDL, blocks,
// LOCK TABLE, COMMIT/ROLLBACK, SET ROLE.
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/oracle/Runtime.h"
#include "platform/oracle/sql/Functions.h"
#include "platform/oracle/sql/Parser.h"

namespace oracle {

// Turns statement text into cached Prepared objects and carries out the ones that are neither
// queries nor plain DML. Translate asks the session's translator, which sees the catalog through
// CatalogView, and PreparedFromTranslation sets the class that ExecuteNonQuery later switches on.
// DDL goes through ApplyDdl in a transaction that is rolled back on failure; blocks go to the
// interpreter. A catalog generation number ties translator and cache together: once it moves, both
// drop what they hold before the next translation. RegisterRuntimeFunctions connects the SQL
// functions to the session's clock, user and sequences.
void RunBlock(SessionImpl& s, StatementImpl& st, const sql::ast::BlockStmt& block);  // Plsql.cpp

namespace {

// The catalog as one session sees it (its own schema first).
class CatalogView : public sql::Catalog {
 public:
  // Keeps a reference to the database but its own copy of the schema name, so the DatabaseImpl
  // must outlive the view.
  CatalogView(DatabaseImpl& db, std::string schema) : db_(db), schema_(std::move(schema)) {}
  std::string SessionSchema() const override { return schema_; }
  sql::CatalogTablePtr FindTable(std::string_view schema, std::string_view name) const override {
    return db_.Catalog().Find(schema, name);
  }
  sql::CatalogTablePtr FindDictionaryView(std::string_view name) const override {
    return db_.Catalog().Find("SYS", name);
  }
  sql::CatalogRoutinePtr FindRoutine(std::string_view name, int argCount) const override {
    const Routine* r = db_.Routines().Find(name, argCount);
    // Null tells the translator that no routine fits this name and argument count. Otherwise the
    // description is copied into the front end's type, without the routine's body.
    if (!r) return nullptr;
    auto c = std::make_shared<sql::CatalogRoutine>();
    c->name = r->name;
    // isTable is tested first, so a routine flagged as both table and function counts as a table
    // function.
    c->kind = r->isTable ? sql::RoutineKind::TableFunction
                         : r->isFunction ? sql::RoutineKind::Function : sql::RoutineKind::Procedure;
    for (auto& p : r->params) c->params.push_back({p.name, p.type, p.mode, p.hasDefault});
    c->resultType = r->resultType;
    for (auto& col : r->columns) {
      sql::CatalogColumn cc;
      cc.name = col.name;
      cc.type = col.type;
      cc.size = col.size;
      cc.scale = col.scale;
      c->resultColumns.push_back(cc);
    }
    return c;
  }
  bool SequenceExists(std::string_view name) const override { return db_.Catalog().SequenceExists(name); }
  bool SchemaExists(std::string_view schema) const override { return db_.Catalog().SchemaExists(schema); }
  std::string DbLinkDatabase(std::string_view link) const override {
    if (db_.HasLink(link)) return RoutineKey(link);  // the attached database of that name
    // Unlisted, the one link the system names reaches this same database.
    if (EqualNoCase(link, "MASTER")) return "";
    ThrowOra(-2019, "connection description for remote database not found");
  }

 private:
  DatabaseImpl& db_;
  std::string schema_;
};

std::string HostName() {
  // The buffer is zeroed and gethostname is told it is one byte shorter, so the text stays
  // terminated even when a long name is cut.
  char buf[256] = {0};
  if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

}  // namespace

// Returns the session's one translator, created at first use. When the catalog generation has
// moved it is invalidated in place rather than replaced, because a running block's Interpreter
// holds a reference to it across statements.
sql::Translator* SessionImpl::translator() {
  uint64_t gen = db_->catalogGeneration.load();
  if (!translator_ || gen != catalogGeneration_) {
    if (!catalogView_) catalogView_ = std::make_unique<CatalogView>(*db_, user_);
    if (!translator_) translator_ = std::make_unique<sql::Translator>(*catalogView_);
    else translator_->Invalidate();
    catalogGeneration_ = gen;
  }
  return translator_.get();
}

PreparedPtr PreparedFromTranslation(std::string text, sql::TranslationPtr t) {
  auto p = std::make_shared<Prepared>();
  p->oracleText = std::move(text);
  p->sqliteText = t->sqlite;
  p->bindNames = t->bindNames;
  // Parameter names are kept in upper case and in the order of the translation's parameters, which
  // is also the order in which values are bound.
  for (auto& prm : t->params) p->paramNames.push_back(Upper(prm.name));
  // With columnsFromSqlite set, the column list stays empty here, since the front end has no
  // description to give.
  if (!t->columnsFromSqlite) p->columns = t->columns;
  p->table = t->targetTable;
  using K = sql::TranslationKind;
  switch (t->kind) {
    case K::Empty: p->cls = StmtClass::Empty; break;
    case K::Query: p->cls = StmtClass::Query; break;
    case K::Dml: p->cls = StmtClass::Write; break;
    case K::Ddl: p->cls = StmtClass::Ddl; break;
    case K::Block: p->cls = StmtClass::Block; break;
    case K::Commit: p->cls = StmtClass::Commit; break;
    case K::Rollback: p->cls = StmtClass::Rollback; break;
    case K::Savepoint: p->cls = StmtClass::Savepoint; break;
    case K::RollbackToSavepoint: p->cls = StmtClass::RollbackToSavepoint; break;
    case K::LockTable: p->cls = StmtClass::Lock; break;
    case K::SetRole: p->cls = StmtClass::SetRole; break;
  }
  // The letter separates the three kinds of Write statement; for other statements dml keeps its
  // initial value.
  if (t->statement) {
    switch (t->statement->kind) {
      case sql::ast::StmtKind::Insert: p->dml = 'I'; break;
      case sql::ast::StmtKind::Update: p->dml = 'U'; break;
      case sql::ast::StmtKind::Delete: p->dml = 'D'; break;
      default: break;
    }
  }
  // Moved last, because the steps above still read through t. The Prepared keeps the translation
  // alive for ExecuteNonQuery, which needs its DDL details, lock list, role and syntax tree.
  p->tr = std::move(t);
  return p;
}

PreparedPtr SessionImpl::Translate(const std::string& text) {
  sql::Translator* tr = translator();  // drops stale translations after DDL
  // Text cached under an older generation may refer to tables that have since changed, so the
  // whole cache goes, not just the entries concerned.
  if (preparedGeneration_ != catalogGeneration_) {
    prepared_.clear();
    preparedGeneration_ = catalogGeneration_;
  }
  // The key is the exact text: two statements that differ in one blank are translated and kept
  // separately.
  auto it = prepared_.find(text);
  if (it != prepared_.end()) return it->second;
  sql::TranslationPtr t;
  try {
    t = tr->Translate(text);
  } catch (const EDBEngineError& e) {
    // Another process may have created the table or sequence meanwhile.
    if ((e.ErrorCode() != 942 && e.ErrorCode() != 2289) || !db_->RefreshCatalog(conn_)) throw;
    // Fetched again so that a generation raised by the refresh reaches the translator before the
    // second try. There is one retry; if it fails too, its error goes to the caller.
    tr = translator();
    t = tr->Translate(text);
  }
  PreparedPtr p = PreparedFromTranslation(text, t);
  // Bounds the memory of programs that build literals into their SQL: once 5001 entries are held,
  // the next new text empties the cache first. Callers keep their own shared pointer, so a
  // Prepared in use survives this.
  if (prepared_.size() > 5000) prepared_.clear();
  prepared_.emplace(text, p);
  return p;
}

// ---- DDL ----

namespace {

// Applies one DDL statement. It neither commits nor rolls back: ExecuteNonQuery opened the
// transaction and undoes it when something here throws. Existence checks come before the SQLite
// text runs, so the usual mistakes get Oracle's error numbers.
void ApplyDdl(SessionImpl& s, const Prepared& p) {
  DatabaseImpl& db = s.Db();
  auto& cat = db.Catalog();
  const sql::DdlInfo& d = p.tr->ddl;
  using SK = sql::ast::StmtKind;
  // Catalog key of the object, such as A.T for table T in schema A.
  std::string full = d.schema.empty() ? d.name : d.schema + "." + d.name;
  auto runSqlite = [&] {
    // An empty text means that the statement has no counterpart to run in SQLite.
    if (p.sqliteText.empty()) return;
    char* err = nullptr;
    int rc = sqlite3_exec(s.Handle(), p.sqliteText.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      // The message is copied before sqlite3_free releases it. Its wording then picks the Oracle
      // error: "already exists" counts anywhere in the text, "no such table" just at its start.
      std::string m = err ? err : "";
      sqlite3_free(err);
      if (m.find("already exists") != std::string::npos) ThrowOra(-955, "name is already used by an existing object");
      if (m.rfind("no such table", 0) == 0) ThrowOra(-942, "table or view does not exist");
      ThrowOra(-900, "DDL failed (" + m + ") in: " + sql::QuoteStatement(p.oracleText));
    }
  };
  switch (d.statement) {
    case SK::CreateTable: {
      if (auto old = cat.Find(full); old && old->sessionPrivate &&
                                     (full == "ZELOR.CLAUSULA_IN" || full == "ZELOR.ZELOR_SESSION")) {
        return;  // the engine's own session tables (TEMP per connection)
      }
      if (cat.Find(full)) ThrowOra(-955, "name is already used by an existing object");
      auto t = std::make_shared<TableDef>();
      t->stored = true;
      t->schema = d.schema;
      t->name = d.name;
      // An empty sqliteName stands for the ordinary case, where the SQLite name equals the catalog
      // key; only a differing name is stored.
      t->sqliteName = d.sqliteName == full ? "" : d.sqliteName;
      t->columns = d.columns;
      t->sessionPrivate = d.temporary;
      // A SQLite TEMP table is visible just to the connection that made it, so the creating text
      // is kept with the definition. A table that is not temporary has no need of it.
      t->sqliteDdl = d.temporary ? p.sqliteText : "";
      // Splits a constraint name into schema and name: A.PK_T gives A and PK_T, while a bare PK_T
      // takes the schema of the table.
      auto cname = [&](const std::string& n) {
        auto dot = n.find('.');
        return dot == std::string::npos ? std::make_pair(d.schema, n) : std::make_pair(n.substr(0, dot), n.substr(dot + 1));
      };
      for (auto& k : d.keys) {
        ConstraintDef c;
        std::tie(c.schema, c.name) = cname(k.name);
        c.kind = k.primary ? 'P' : 'U';
        c.table = full;
        c.columns = k.columns;
        t->constraints.push_back(c);
      }
      // A check is recorded by name, kind and table; no columns are listed for it.
      for (auto& k : d.checks) {
        ConstraintDef c;
        std::tie(c.schema, c.name) = cname(k.name);
        c.kind = 'C';
        c.table = full;
        t->constraints.push_back(c);
      }
      for (auto& k : d.foreignKeys) {
        ConstraintDef c;
        std::tie(c.schema, c.name) = cname(k.name);
        c.kind = 'R';
        c.table = full;
        c.columns = k.columns;
        c.refTable = k.refTable;
        c.refColumns = k.refColumns;
        t->constraints.push_back(c);
      }
      // The order matters: SQLite first, then the stored definition, then the catalog in memory.
      // If either of the first two throws, the catalog has not yet heard of a table that the
      // rollback is about to remove.
      runSqlite();
      db.StoreTable(s.Handle(), *t);
      cat.Put(t);
      break;
    }
    case SK::CreateView: {
      if (cat.Find(full)) ThrowOra(-955, "name is already used by an existing object");
      auto t = std::make_shared<TableDef>();
      t->stored = true;
      t->schema = d.schema;
      t->name = d.name;
      // The flag lets DROP TABLE refuse views, and makes cursor loops in blocks treat the view's
      // underlying tables as unknown.
      t->isView = true;
      t->columns = d.columns;
      runSqlite();
      db.StoreTable(s.Handle(), *t);
      cat.Put(t);
      break;
    }
    case SK::DropTable: {
      auto old = cat.Find(full);
      // A view under this name gives the same answer as a missing table.
      if (!old || old->isView) ThrowOra(-942, "table or view does not exist");
      if (old->sessionPrivate && old->sqliteDdl.find("ZELOR.") != std::string::npos &&
          (full == "ZELOR.CLAUSULA_IN" || full == "ZELOR.ZELOR_SESSION"))
        ThrowOra(-942, "table or view does not exist");
      runSqlite();
      db.EraseTable(s.Handle(), full);
      cat.Remove(full);
      break;
    }
    case SK::CreateSequence:
      runSqlite();
      db.CreateSequence(full, d.startWith, d.incrementBy);
      break;
    case SK::DropSequence:
      runSqlite();
      db.DropSequence(full);
      break;
    case SK::CreateIndex:
    case SK::AlterTableAddConstraint: {
      std::string table = d.tableSchema.empty() ? d.tableName : d.tableSchema + "." + d.tableName;
      auto old = cat.Find(table);
      if (!old) ThrowOra(-942, "table or view does not exist");
      runSqlite();
      // Works on a copy and puts that into the catalog afterwards, so code still holding the old
      // shared definition does not see it change underneath.
      auto t = std::make_shared<TableDef>(*old);
      auto add = [&](char kind, const std::string& name, std::vector<std::string> cols, std::string ref = {},
                     std::vector<std::string> refCols = {}) {
        ConstraintDef c;
        auto dot = name.find('.');
        // An unqualified constraint name belongs to the schema of the altered table.
        c.schema = dot == std::string::npos ? d.tableSchema : name.substr(0, dot);
        c.name = dot == std::string::npos ? name : name.substr(dot + 1);
        c.kind = kind;
        c.table = table;
        c.columns = std::move(cols);
        c.refTable = std::move(ref);
        c.refColumns = std::move(refCols);
        t->constraints.push_back(c);
      };
      for (auto& k : d.keys) add(k.primary ? 'P' : 'U', k.name, k.columns);
      for (auto& k : d.checks) add('C', k.name, {});
      for (auto& k : d.foreignKeys) add('R', k.name, k.columns, k.refTable, k.refColumns);
      db.StoreTable(s.Handle(), *t);
      cat.Put(t);
      break;
    }
    default:
      runSqlite();
      break;
  }
}

}  // namespace

// Runs a statement by its class. Query and Write are not handled here and end in the default
// branch with an error.
void ExecuteNonQuery(SessionImpl& s, StatementImpl& st, const Prepared& p) {
  switch (p.cls) {
    case StmtClass::Empty: return;
    case StmtClass::Commit: s.CommitWork(true); return;
    case StmtClass::Rollback: s.RollbackWork(true); return;
    case StmtClass::Savepoint: s.Savepoint(p.tr->savepoint); return;
    case StmtClass::RollbackToSavepoint: s.RollbackToSavepoint(p.tr->savepoint); return;
    case StmtClass::Lock:
      // The whole list is checked before the lock is taken, so one unknown name fails the
      // statement without locking.
      for (auto& t : p.tr->lockTables)
        if (!s.Db().Catalog().Find(t)) ThrowOra(-942, "table or view does not exist");
      s.LockTable();
      return;
    case StmtClass::SetRole:
      s.SetRole(p.tr->role, p.tr->rolePassword, p.tr->roleHasPassword);
      return;
    case StmtClass::Ddl: {
      // Oracle commits before and after DDL.
      s.EnsureWrite();
      try {
        ApplyDdl(s, p);
      } catch (...) {
        // Undoes whatever ApplyDdl had already done on the connection, then passes on the original
        // error.
        s.RollbackWork(false);
        throw;
      }
      // Called after the DDL has succeeded and while its transaction is still open; the commit
      // follows.
      s.Db().CatalogChanged(s.Handle());
      s.CommitWork(true);
      return;
    }
    case StmtClass::Block: {
      // The cast below relies on this check of the statement's kind.
      if (!p.tr->statement || p.tr->statement->kind != sql::ast::StmtKind::Block)
        ThrowOra(-900, "unsupported Oracle construct block without a body in: " + sql::QuoteStatement(p.oracleText));
      const auto& block = static_cast<const sql::ast::BlockStmt&>(*p.tr->statement);
      s.RunAtomic([&] { RunBlock(s, st, block); });
      return;
    }
    default: ThrowOra(-900, "unsupported Oracle construct statement in: " + sql::QuoteStatement(p.oracleText));
  }
}

// ---- the front end's SQL functions on a session's connection ----

void RegisterRuntimeFunctions(SessionImpl& s, sqlite3* db) {
  // The lambdas below hold plain pointers to the session and the database, so the context must not
  // be used after either is gone.
  auto ctx = std::make_shared<sql::FunctionContext>();
  ctx->user = s.User();
  ctx->uid = s.Uid();
  DatabaseImpl* dbi = &s.Db();
  SessionImpl* self = &s;
  ctx->clock = [self] { return self->Now(); };
  // Shared by nextVal and currVal, and fresh for each registration. If NEXTVAL returned 7, CURRVAL
  // answers 7 even when another session has drawn 8 meanwhile; before the first NEXTVAL it raises
  // error 8002.
  auto current = std::make_shared<std::map<std::string, int64_t>>();
  ctx->nextVal = [dbi, current](const std::string& seq) {
    int64_t v = dbi->NextVal(seq);
    (*current)[RoutineKey(seq)] = v;
    return v;
  };
  ctx->currVal = [current](const std::string& seq) -> int64_t {
    auto it = current->find(RoutineKey(seq));
    if (it == current->end())
      ThrowOra(-8002, "sequence " + RoutineKey(seq) + ".CURRVAL is not yet defined in this session");
    return it->second;
  };
  SessionImpl* sp = &s;
  ctx->sysContext = [sp, dbi](const std::string& ns, const std::string& key) -> std::optional<std::string> {
    // Namespace and key are compared exactly, in upper case. An empty optional means that the
    // attribute is not known here.
    if (ns != "USERENV") return std::nullopt;
    if (key == "SESSION_USER" || key == "CURRENT_USER" || key == "CURRENT_SCHEMA") return sp->User();
    if (key == "SESSION_USERID" || key == "CURRENT_USERID") return std::to_string(sp->Uid());
    if (key == "OS_USER") {
      const char* u = std::getenv("USER");
      return std::string(u ? u : "unknown");
    }
    if (key == "HOST" || key == "SERVER_HOST" || key == "TERMINAL") return HostName();
    if (key == "DB_NAME" || key == "INSTANCE_NAME") {
      // Takes the file name up to its first dot, in upper case: /data/prod.v2.db gives PROD.
      std::string p = dbi->Path();
      auto slash = p.rfind('/');
      if (slash != std::string::npos) p = p.substr(slash + 1);
      auto dot = p.find('.');
      if (dot != std::string::npos) p = p.substr(0, dot);
      return Upper(p);
    }
    if (key == "IP_ADDRESS") return std::string("127.0.0.1");
    if (key == "LANGUAGE") return std::string("BRAZILIAN PORTUGUESE_BRAZIL.WE8ISO8859P1");
    // Derived from the session object's address: constant while the session lives and between 0
    // and 999999, but not guaranteed to differ between sessions.
    if (key == "SESSIONID") return std::to_string(reinterpret_cast<uintptr_t>(sp) % 1000000);
    return std::nullopt;
  };
  // SQLite receives the bare pointer; the session's functionContext keeps the object alive for as
  // long as the functions may be called.
  sql::RegisterFunctions(db, ctx.get());
  s.functionContext = ctx;
}

// Once the functions are registered, their context holds the settings in force; before that, nls_
// does. Ask again instead of keeping the reference across a registration, which changes the object
// behind it.
NlsSettings& SessionImpl::Nls() {
  if (functionContext) return static_cast<sql::FunctionContext*>(functionContext.get())->nls;
  return nls_;
}

void SessionImpl::BeginStatementClock() {
  // read the clock only when the statement asks for SYSDATE
  if (depth == 0) {
    // Drops the previous statement's time and marks the clock as unread. At a greater depth the
    // time is left alone, so SQL run inside a routine shares the moment of the statement around
    // it.
    statementTime_.reset();
    clockPending_ = true;
  }
  if (functionContext) static_cast<sql::FunctionContext*>(functionContext.get())->BeginStatement();
}

}  // namespace oracle
