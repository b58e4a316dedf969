#pragma once
// Syntax tree of the Oracle SQL and anonymous PL/SQL the system writes.
// Produced by oracle::sql::Parse (Parser.h); read by the translator and by the
// PL/SQL interpreter. Names are normalised by the parser: unquoted identifiers
// upper case, quoted ones as written (quoted == true).
#include <memory>
#include <string>
#include <vector>

namespace oracle::sql::ast {

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// Position in the statement text: 1-based line and character column, and the
// byte offset (for quoting the statement in messages).
struct Pos {
  int line = 1;
  int column = 1;
  size_t offset = 0;
};

struct Ident {
  std::string text;     // upper case unless quoted
  bool quoted = false;
};

// A dotted name: A, A.B, A.B.C ... with an optional database link ("@MASTER").
struct Name {
  std::vector<Ident> parts;
  std::string dbLink;   // upper case, empty when none
  std::string Joined() const {  // "A.B.C"
    std::string r;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) r += '.';
      r += parts[i].text;
    }
    return r;
  }
};

enum class ExprKind {
  Null,             // NULL
  Number,           // text: the literal as written ("2.675", "1e3")
  String,           // text: the value, '' already undoubled ("" for '')
  Bind,             // text: the bind name as written (":NAME" -> "NAME", ":1" -> "1")
  Name,             // name: a column, variable, ROWNUM/SYSDATE/USER/UID, a sequence
                    // pseudo column (X.NEXTVAL), or a routine without parentheses
  Star,             // name: qualifier parts (empty for a bare *)
  Call,             // name + args: function or routine call with parentheses
  Unary,            // op "-" / "+"; kids[0]
  Binary,           // op "+", "-", "*", "/", "||"; kids[0], kids[1]
  Compare,          // op "=", "<>", "<", "<=", ">", ">="; kids[0], kids[1]
                    // ("!=" and "^=" are stored as "<>")
  And,              // kids (two or more)
  Or,               // kids (two or more)
  Not,              // kids[0]
  IsNull,           // kids[0]; negated for IS NOT NULL
  Like,             // kids[0] LIKE kids[1] [ESCAPE kids[2]]; negated
  InList,           // kids[0] IN (kids[1..]); negated
  InQuery,          // kids[0] IN (query); negated. kids[0] may be a Tuple
  Between,          // kids[0] BETWEEN kids[1] AND kids[2]; negated
  Exists,           // EXISTS (query); negated
  Case,             // CASE [kids[0] when simple] WHEN ... END: see whens / elseExpr
  Subquery,         // scalar subquery (query)
  Tuple,            // (a, b) on the left of IN or in SET (a, b) = (...)
  CursorAttribute,  // name: "SQL" or a cursor; op: "%NOTFOUND", "%FOUND", "%ROWCOUNT", "%ISOPEN"
  Paren,            // (kids[0]); kept so default result-column names read as written
};

struct Argument {
  std::string name;     // for "name => value", upper case; empty when positional
  ExprPtr value;
};

struct OrderItem;

struct OverClause {
  std::vector<ExprPtr> partitionBy;
  std::vector<OrderItem> orderBy;
};

struct CaseWhen {
  ExprPtr when;
  ExprPtr then;
};

struct Expr {
  ExprKind kind = ExprKind::Null;
  Pos pos;
  std::string text;               // literal text, bind name
  std::string op;                 // operator of Unary/Binary/Compare/CursorAttribute
  bool negated = false;           // NOT LIKE, NOT IN, NOT BETWEEN, IS NOT NULL, NOT EXISTS
  bool outerJoin = false;         // Name followed by (+)
  Name name;                      // Name, Star, Call, CursorAttribute
  std::vector<ExprPtr> kids;
  std::vector<Argument> args;     // Call
  bool distinct = false;          // COUNT(DISTINCT x)
  bool starArg = false;           // COUNT(*)
  std::unique_ptr<OverClause> over;   // analytic call
  std::unique_ptr<Query> query;   // InQuery, Exists, Subquery
  std::vector<CaseWhen> whens;    // Case
  ExprPtr elseExpr;               // Case
};

struct OrderItem {
  ExprPtr expr;                   // Number literal for a position ("ORDER BY 1")
  bool descending = false;
  int nulls = 0;                  // 0 Oracle default, 1 NULLS FIRST, 2 NULLS LAST
};

struct SelectItem {
  ExprPtr expr;                   // ExprKind::Star for * and T.*
  Ident alias;                    // empty text when none
  std::string defaultName;        // Oracle's name for an unaliased expression
                                  // ("MAX(SEQUENCIA_NOTA)+1")
};

enum class FromKind { Table, Subquery, TableFunction };

// How a FROM item joins the ones before it: by a comma (conditions in WHERE,
// outer joins by "(+)") or by ANSI JOIN syntax with an ON condition.
enum class JoinKind { Comma, Inner, Left, Right, Full, Cross };

struct FromItem {
  FromKind kind = FromKind::Table;
  JoinKind join = JoinKind::Comma;  // the first item: Comma
  ExprPtr on;                       // ANSI joins other than CROSS
  Pos pos;
  Name table;                     // Table: [schema.]table[@link]
  std::unique_ptr<Query> query;   // Subquery
  ExprPtr function;               // TableFunction: the Call inside TABLE(...)
  Ident alias;                    // empty when none
};

struct QueryBlock {
  Pos pos;
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<Name> into;         // PL/SQL SELECT ... INTO a, b (first block only)
  std::vector<FromItem> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  std::unique_ptr<Query> nested;  // a parenthesised branch of a compound query
};

enum class SetOp { UnionAll, Union, Minus, Intersect };

// WITH name [(columns)] AS (query)
struct CommonTable {
  Ident name;
  std::vector<Ident> columns;
  std::unique_ptr<Query> query;
};

// A query: one block, or blocks joined left to right by set operators, with
// the ORDER BY of the whole, and the WITH tables it may read.
struct Query {
  Pos pos;
  std::vector<CommonTable> with;
  std::vector<QueryBlock> blocks;
  std::vector<SetOp> ops;         // ops[i] joins blocks[i] and blocks[i+1]
  std::vector<OrderItem> orderBy;
};

// ---- statements ----

enum class StmtKind {
  Empty,            // only comments or blanks: a no-op
  Select,
  Insert,
  Update,
  Delete,
  LockTable,
  Commit,
  Rollback,
  Savepoint,            // SAVEPOINT name
  RollbackToSavepoint,  // ROLLBACK [WORK] TO [SAVEPOINT] name
  SetRole,
  CreateTable,
  DropTable,
  CreateSequence,
  DropSequence,
  CreateIndex,
  AlterTableAddConstraint,
  CreateView,
  Block,            // anonymous PL/SQL block
};

struct Statement {
  explicit Statement(StmtKind k) : kind(k) {}
  virtual ~Statement() = default;
  StmtKind kind;
  Pos pos;
  std::string text;               // the statement's own source text
};
using StatementPtr = std::unique_ptr<Statement>;

struct SelectStmt : Statement {
  SelectStmt() : Statement(StmtKind::Select) {}
  std::unique_ptr<Query> query;
};

struct InsertStmt : Statement {
  InsertStmt() : Statement(StmtKind::Insert) {}
  Name table;
  Ident alias;
  std::vector<Ident> columns;     // empty: all columns in table order
  std::vector<ExprPtr> values;    // VALUES (...)
  std::unique_ptr<Query> query;   // INSERT ... SELECT
};

struct Assignment {
  std::vector<Name> columns;      // one, or several for SET (a, b) = (SELECT ...)
  ExprPtr value;                  // for several: a Subquery
};

struct UpdateStmt : Statement {
  UpdateStmt() : Statement(StmtKind::Update) {}
  Name table;
  Ident alias;
  std::vector<Assignment> set;
  ExprPtr where;
};

struct DeleteStmt : Statement {
  DeleteStmt() : Statement(StmtKind::Delete) {}
  Name table;
  Ident alias;
  ExprPtr where;
};

struct LockTableStmt : Statement {
  LockTableStmt() : Statement(StmtKind::LockTable) {}
  std::vector<Name> tables;
  std::string mode;               // "EXCLUSIVE", "SHARE", "ROW EXCLUSIVE" ...
  bool nowait = false;
};

struct TransactionStmt : Statement {  // COMMIT [WORK] / ROLLBACK [WORK] / savepoints
  explicit TransactionStmt(StmtKind k) : Statement(k) {}
  std::string savepoint;  // upper case
};

struct SetRoleStmt : Statement {
  SetRoleStmt() : Statement(StmtKind::SetRole) {}
  std::string role;               // upper case
  std::string password;           // as written; never log it
  bool hasPassword = false;
};

// ---- DDL ----

enum class TypeName { Number, Integer, Float, Varchar2, Char, Date, Timestamp, Clob, Blob, Boolean };

struct TypeSpec {
  TypeName name = TypeName::Number;
  int size = 0;                   // VARCHAR2/CHAR length, NUMBER precision (0: none)
  int scale = -1;                 // NUMBER scale (-1: not declared)
  bool charSemantics = false;     // VARCHAR2(n CHAR)
};

enum class ConstraintKind { PrimaryKey, Unique, Check, ForeignKey, NotNull };

struct ConstraintSpec {
  std::string name;               // upper case; empty when unnamed
  ConstraintKind kind = ConstraintKind::Check;
  std::vector<std::string> columns;   // PK/UNIQUE/FK columns (inline: the column)
  ExprPtr check;                  // CHECK
  Name refTable;                  // FK
  std::vector<std::string> refColumns;
  bool onDeleteCascade = false;
  bool onDeleteSetNull = false;
};

struct ColumnSpec {
  std::string name;               // upper case unless quoted
  TypeSpec type;
  ExprPtr defaultValue;
  bool notNull = false;
};

struct CreateTableStmt : Statement {
  CreateTableStmt() : Statement(StmtKind::CreateTable) {}
  Name table;
  bool globalTemporary = false;
  bool onCommitPreserve = false;
  std::vector<ColumnSpec> columns;
  std::vector<ConstraintSpec> constraints;   // inline ones included, in order
};

struct DropStmt : Statement {     // DROP TABLE / DROP SEQUENCE
  explicit DropStmt(StmtKind k) : Statement(k) {}
  Name object;
  bool cascadeConstraints = false;
};

struct CreateSequenceStmt : Statement {
  CreateSequenceStmt() : Statement(StmtKind::CreateSequence) {}
  Name sequence;
  long long startWith = 1;
  long long incrementBy = 1;
  bool hasMinValue = false, hasMaxValue = false;
  long long minValue = 1, maxValue = 0;
  bool cycle = false;
  long long cache = 0;
};

struct CreateIndexStmt : Statement {
  CreateIndexStmt() : Statement(StmtKind::CreateIndex) {}
  Name index;
  Name table;
  bool unique = false;
  std::vector<OrderItem> columns;
};

struct CreateViewStmt : Statement {
  CreateViewStmt() : Statement(StmtKind::CreateView) {}
  Name view;
  std::vector<std::string> columns;   // the optional column list
  std::unique_ptr<Query> query;
};

struct AlterTableStmt : Statement {
  AlterTableStmt() : Statement(StmtKind::AlterTableAddConstraint) {}
  Name table;
  ConstraintSpec constraint;
};

// ---- PL/SQL ----

enum class PlKind {
  Null,                 // NULL;
  Assign,               // target := value
  Call,                 // procedure call: call (a Call or a Name without parentheses)
  If,
  ForQuery,             // FOR rec IN (query) LOOP ... END LOOP
  Sql,                  // embedded SQL statement: sql (DML, SELECT INTO, COMMIT,
                        // ROLLBACK, LOCK TABLE)
  Raise,                // RAISE [exception]; empty name: re-raise
  RaiseApplicationError,// RAISE_APPLICATION_ERROR(code, message)
  Block,                // nested block
  Return,
};

struct PlStmt;
using PlStmtPtr = std::unique_ptr<PlStmt>;
struct Block;

struct IfBranch {
  ExprPtr condition;
  std::vector<PlStmtPtr> body;
};

struct PlStmt {
  PlKind kind = PlKind::Null;
  Pos pos;
  ExprPtr target;                 // Assign: a Name (variable) or a Bind
  ExprPtr value;                  // Assign
  ExprPtr call;                   // Call
  std::vector<IfBranch> branches; // If: IF and ELSIF branches
  std::vector<PlStmtPtr> elseBody;// If
  std::string record;             // ForQuery: loop record name (upper case)
  std::unique_ptr<Query> query;   // ForQuery
  std::vector<PlStmtPtr> body;    // ForQuery
  StatementPtr sql;               // Sql
  std::string exception;          // Raise: name, upper case
  ExprPtr code, message;          // RaiseApplicationError
  std::unique_ptr<Block> block;   // Block
};

struct Declaration {
  std::string name;               // upper case
  Pos pos;
  TypeSpec type;
  bool constant = false;
  bool notNull = false;
  ExprPtr init;                   // := or DEFAULT; null when none
};

struct Handler {
  std::vector<std::string> exceptions;  // NO_DATA_FOUND, TOO_MANY_ROWS,
                                        // DUP_VAL_ON_INDEX, OTHERS ...
  std::vector<PlStmtPtr> body;
};

struct Block {
  Pos pos;
  std::vector<Declaration> declarations;
  std::vector<PlStmtPtr> body;
  std::vector<Handler> handlers;
};

struct BlockStmt : Statement {
  BlockStmt() : Statement(StmtKind::Block) {}
  std::unique_ptr<Block> block;
};

}  // namespace oracle::sql::ast
