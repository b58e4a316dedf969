#pragma once
// Oracle SQL / PL/SQL text -> SQLite SQL.
//
// Building: platform/oracle/sql/sources.cmake sets ORACLE_SQL_SOURCES (paths
// relative to platform/oracle/). In platform/oracle/CMakeLists.txt:
//     include(${CMAKE_CURRENT_SOURCE_DIR}/sql/sources.cmake)
//     add_library(platform_oracle SHARED ... ${ORACLE_SQL_SOURCES})
//
// Stable (add, don't break): Ast.h, Catalog.h, Values.h, Functions.h
// (FunctionContext, RegisterFunctions), this header (Translation, Translator,
// VariableResolver, ArrangeArguments), Parser.h (Parse, QuoteStatement),
// Lexer.h (Tokenize).
//
// What the translation expects of the runtime:
//   - tables "SCHEMA.TABLE" in the main database; DUAL (with a WHERE, a "*" or
//     as a DML target) is the dictionary view the catalog names (SYS.DUAL);
//   - the ora_* functions of Functions.h on every connection, and each
//     registry routine as a SQLite function "SCHEMA.PKG.NAME" of variable
//     arity (ora_default() marks a left-out argument before a given one);
//     table functions as eponymous virtual tables of the same name with
//     hidden argument columns: FROM "SCHEMA.PKG.FN"(args) AS "ALIAS";
//   - binds: Translation::params in SQLite order; DATE values bound as ISO
//     text (Values.h), '' as NULL;
//   - FunctionContext::BeginStatement() before each statement (SYSDATE).
//
// Threads: the cache is guarded by a mutex and keyed by text and session
// schema, so a Translator may be shared; the runtime keeps one per session
// (its Catalog answers for that session). Translate() calls the Catalog from
// the calling thread. After DDL (or a change of routines) call Invalidate(),
// or let Catalog::Generation() move.
//
// Errors: syntax errors and unsupported constructs throw EDBEngineError with
// code 900 and a message that names the construct and quotes the statement
// ("unsupported Oracle construct MERGE in: MERGE INTO ..."); unknown tables
// code 942 ("ORA-00942: table or view does not exist: ZELOR.X in: ...").
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/oracle/Engine.h"
#include "platform/oracle/sql/Ast.h"
#include "platform/oracle/sql/Catalog.h"

namespace oracle::sql {

enum class TranslationKind {
  Empty,          // comment-only statement: nothing to run
  Query,          // sqlite is a SELECT; columns describe its result
  Dml,            // INSERT / UPDATE / DELETE
  Ddl,            // CREATE / DROP / ALTER: run sqlite (if not empty), then apply ddl
  Block,          // anonymous PL/SQL: run statement->block with the interpreter
  Commit,
  Rollback,
  Savepoint,      // savepoint
  RollbackToSavepoint,  // savepoint
  LockTable,      // lockTables, lockMode, lockNowait
  SetRole,        // role, rolePassword (never log it)
};

// One SQLite parameter (?1, ?2 ... in order): a client bind (":NAME") or, for
// statements translated inside a block, a PL/SQL variable as the resolver
// named it.
struct Parameter {
  std::string name;         // bind name as first written ("EMPRESA", "1"), or variable key
  bool isVariable = false;
};

struct KeyConstraint {      // a PRIMARY KEY or UNIQUE constraint
  std::string name;         // "SCHEMA.NAME" (Oracle's generated SYS_Cn style when unnamed)
  bool primary = false;
  std::vector<std::string> columns;
};

struct CheckConstraint {
  std::string name;         // "SCHEMA.NAME", the name SQLite reports
  std::string oracleText;   // the condition, when known (named NOT NULL)
};

struct ForeignKey {
  std::string name;         // "SCHEMA.NAME"
  std::vector<std::string> columns;
  std::string refTable;     // "SCHEMA.TABLE"
  std::vector<std::string> refColumns;
  bool onDeleteCascade = false;
};

// What DDL creates or removes, for the runtime's catalog.
struct DdlInfo {
  ast::StmtKind statement = ast::StmtKind::Empty;
  std::string schema;       // of the object
  std::string name;         // table / sequence / index name (without schema)
  std::string sqliteName;   // "SCHEMA.NAME" as created in SQLite
  // CREATE TABLE
  std::vector<CatalogColumn> columns;
  std::vector<KeyConstraint> keys;
  std::vector<CheckConstraint> checks;
  std::vector<ForeignKey> foreignKeys;
  bool temporary = false;
  // CREATE SEQUENCE
  long long startWith = 1, incrementBy = 1;
  // CREATE INDEX / ALTER TABLE ADD CONSTRAINT: the table it belongs to
  std::string tableSchema, tableName;
};

struct Translation {
  TranslationKind kind = TranslationKind::Empty;
  std::string sqlite;                   // SQLite text ("" when nothing to run)
  std::vector<Parameter> params;        // SQLite parameter i+1 <-> params[i]
  std::vector<std::string> bindOrder;   // params[i].name, for convenience
  std::vector<std::string> bindNames;   // distinct client binds, first appearance
  std::vector<ColumnInfo> columns;      // Query: one per result column
  bool columnsFromSqlite = false;       // Query: a "*" could not be expanded;
                                        // take names from SQLite
  // DML: the table written ("SCHEMA.TABLE")
  std::string targetTable;
  // Ddl
  DdlInfo ddl;
  // Block: the parsed statement (statement->kind == Block); Ddl/Dml/Query
  // keep it too
  std::shared_ptr<const ast::Statement> statement;
  // LockTable
  std::vector<std::string> lockTables;  // "SCHEMA.TABLE"
  std::string lockMode;
  bool lockNowait = false;
  // SetRole
  std::string role;
  std::string savepoint;
  std::string rolePassword;
  bool roleHasPassword = false;
};
using TranslationPtr = std::shared_ptr<const Translation>;

// Inside a block: tells whether a name of an embedded statement is a PL/SQL
// variable, loop record field or cursor attribute. parts are upper case
// ({"V_TOTAL"}, {"REG", "NUMERO_TITULO"}, {"SQL", "%ROWCOUNT"}). Return the key
// the interpreter will bind (it appears as a Parameter with isVariable), or
// nullopt when the name is not one of its variables.
using VariableResolver = std::function<std::optional<std::string>(const std::vector<std::string>& parts)>;

class Translator {
 public:
  explicit Translator(const Catalog& catalog) : catalog_(catalog) {}

  // Top-level statement text, cached by text and session schema.
  TranslationPtr Translate(std::string_view sql);
  // Without the cache (tests, benchmarks).
  Translation TranslateUncached(std::string_view sql) const;

  // A statement of a block (DML, SELECT ... INTO, the query of a FOR loop, a
  // LOCK TABLE / COMMIT / ROLLBACK) with the block's variables. SELECT ... INTO
  // gives a Query whose columns are the INTO targets' values, in order.
  Translation TranslateEmbedded(const ast::Statement& statement, const VariableResolver& resolver) const;
  Translation TranslateEmbeddedQuery(const ast::Query& query, const VariableResolver& resolver) const;
  // A PL/SQL expression as "SELECT <expr>" (one column), for IF conditions
  // (a condition gives 1, 0 or NULL), assignments and call arguments.
  Translation TranslateExpression(const ast::Expr& expr, const VariableResolver& resolver) const;

  void Invalidate();
  const Catalog& GetCatalog() const { return catalog_; }

 private:
  const Catalog& catalog_;
  std::mutex mutex_;
  std::unordered_map<std::string, TranslationPtr> cache_;
  uint64_t generation_ = 0;
};

// Arguments of a call matched to the routine's parameters: result[i] is the
// argument for params[i] (nullptr when left out: use its default). Raises on
// an unknown name, a repeated parameter or too many arguments
// ("PLS-00306: wrong number or types of arguments in call to 'NAME'").
std::vector<const ast::Expr*> ArrangeArguments(const CatalogRoutine& routine, const std::vector<ast::Argument>& args);

}  // namespace oracle::sql
