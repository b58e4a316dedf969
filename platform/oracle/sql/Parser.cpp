/*
 * A recursive descent parser that turns one SQL statement or PL/SQL block into a syntax tree.
 * Parse builds a Parser, whose constructor tokenizes the whole text, and ParseTop then walks the
 * token vector with the single cursor p_. ParseStatement picks a routine by the first word;
 * queries, expressions and blocks call each other recursively and share one depth counter. There
 * is no recovery: the first problem is thrown as EDBEngineError, either as a syntax error with a
 * position or as a construct that is not supported. Messages quote the statement through
 * QuoteStatement, which masks passwords.
 */
#include "platform/oracle/sql/Parser.h"

#include <unordered_set>

#include "platform/oracle/sql/Lexer.h"
#include "platform/oracle/sql/Stack.h"
#include "platform/rtl/Exceptions.h"

namespace oracle::sql {

using namespace ast;

// Gives the offset of the first byte after IDENTIFIED BY and its blanks, or npos if the phrase
// does not occur. It searches the raw text, not tokens, so the lexer's error path can use it too.
// In "SET ROLE r IDENTIFIED BY x" the word starts at 11, BY at 22, and the result is 25.
// UpperIdentifier keeps the length, so the offset fits the original text.
size_t PasswordAt(std::string_view sql) {
  std::string upper = UpperIdentifier(sql);
  for (size_t at = upper.find("IDENTIFIED"); at != std::string::npos; at = upper.find("IDENTIFIED", at + 1)) {
    size_t b = at + 10;
    // No blank after the word means a longer name such as IDENTIFIED_X or the end of the text; the
    // search then resumes one byte further on.
    if (b >= upper.size() || (upper[b] != ' ' && upper[b] != '\n' && upper[b] != '\t' && upper[b] != '\r')) continue;
    while (b < upper.size() && (upper[b] == ' ' || upper[b] == '\n' || upper[b] == '\t' || upper[b] == '\r')) ++b;
    if (upper.compare(b, 2, "BY") != 0) continue;
    b += 2;
    while (b < upper.size() && (upper[b] == ' ' || upper[b] == '\n' || upper[b] == '\t' || upper[b] == '\r')) ++b;
    return b;
  }
  return std::string::npos;
}

// Makes a statement fit for a one-line message: runs of blanks shrink to one, both ends are
// trimmed, the password is masked and the length is limited. Masking comes before cutting, so the
// cut works on text that no longer holds the password.
std::string QuoteStatement(std::string_view sql) {
  std::string r;
  bool blank = true;
  for (char c : sql) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      if (!blank) r += ' ';
      blank = true;
    } else {
      r += c;
      blank = false;
    }
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  // A password (SET ROLE ... IDENTIFIED BY x) never reaches a message: all
  // from IDENTIFIED BY to the end is masked, whatever the password holds.
  size_t at = PasswordAt(r);
  // The offset is looked up in r and not in sql, because collapsing the blanks has shifted the
  // positions.
  if (at != std::string::npos) r.replace(at, std::string::npos, "***");
  // The limit is in bytes. If r[400] is a UTF-8 continuation byte, the cut moves back to the start
  // of that character: a two-byte letter at 399 and 400 gives a cut at 399.
  if (r.size() > 400) {
    size_t cut = 400;
    while (cut > 0 && (static_cast<unsigned char>(r[cut]) & 0xC0) == 0x80) --cut;
    r = r.substr(0, cut) + " ...";
  }
  return r;
}

namespace {

// Words that end an expression or a select item, so they are never taken as
// an alias.
const std::unordered_set<std::string>& Reserved() {
  // Entries are upper case to match the lexer's text for unquoted identifiers. ParsePrimary uses
  // the same set to refuse a keyword where an expression must start, so adding a word here also
  // stops it from being used as an unquoted column name in expressions.
  static const std::unordered_set<std::string> words = {
      "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "MINUS", "INTERSECT", "INTO", "CONNECT",
      "START", "AND", "OR", "NOT", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
      "SET", "VALUES", "WHEN", "THEN", "ELSE", "END", "IS", "IN", "LIKE", "BETWEEN", "ASC", "DESC",
      "NULLS", "FOR", "LOOP", "USING", "WITH", "SELECT", "RETURNING", "RETURN", "BY", "AS", "ESCAPE",
      "LOG", "MODEL", "PIVOT", "UNPIVOT", "SAMPLE", "PARTITION", "FETCH", "OFFSET", "WINDOW", "EXCEPTION",
      "ELSIF", "IF", "BEGIN", "DECLARE", "CASE", "DISTINCT", "UNIQUE", "ALL", "OVER", "PRIOR", "LIMIT"};
  return words;
}

// Keeps a view of the statement, not a copy, so the caller's text must outlive the parser. Both
// the error messages and the text slices stored in the tree are cut from it.
class Parser {
 public:
  // Tokenizing happens here, so a lexical error anywhere in the text is thrown before any parsing
  // begins.
  explicit Parser(std::string_view sql) : sql_(sql), t_(Tokenize(sql)) {}

  StatementPtr ParseTop() {
    // Text with nothing but blanks and comments has End as its first token and yields an Empty
    // statement instead of an error.
    if (Cur().kind == TokenKind::End) {
      auto s = std::make_unique<Statement>(StmtKind::Empty);
      s->text = std::string(sql_);
      return s;
    }
    StatementPtr s = ParseStatement(true);
    while (Cur().Is(";") || Cur().Is("/")) ++p_;
    // After the trailing ; and / tokens nothing may remain, so a text holding two statements is
    // refused rather than cut to the first.
    if (Cur().kind != TokenKind::End) Unexpected();
    return s;
  }

 private:
  // ---- token helpers ----
  const Token& Cur() const { return t_[p_]; }
  // Lookahead is clamped to the last token, which is End, so looking several tokens ahead near the
  // end of the text yields End and stays inside the vector.
  const Token& At(size_t k) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
  bool IsOp(std::string_view op) const { return Cur().Is(op); }
  bool IsWord(std::string_view w) const { return Cur().IsWord(w); }
  // The Accept helpers consume a token only on a match and otherwise leave the cursor alone, so
  // alternatives can be tried one after another. The Expect helpers throw instead of returning
  // false.
  bool AcceptOp(std::string_view op) {
    if (!IsOp(op)) return false;
    ++p_;
    return true;
  }
  bool AcceptWord(std::string_view w) {
    if (!IsWord(w)) return false;
    ++p_;
    return true;
  }
  void ExpectOp(std::string_view op) {
    if (!AcceptOp(op)) Unexpected(std::string("expected '") + std::string(op) + "'");
  }
  void ExpectWord(std::string_view w) {
    if (!AcceptWord(w)) Unexpected("expected " + std::string(w));
  }

  // Reports the token under the cursor, so it must be called before p_ moves past the offending
  // token.
  [[noreturn]] void Unexpected(const std::string& what = "") const {
    const Token& t = Cur();
    std::string near = t.kind == TokenKind::End ? "end of statement" : "'" + TokenText(t) + "'";
    // Offsets at or after the password are masked. Without a password PasswordAt returns npos, the
    // largest size_t, so no token offset reaches it.
    if (t.kind != TokenKind::End && t.pos.offset >= PasswordAt(sql_)) near = "'***'";  // part of a password
    throw EDBEngineError(900, "ORA-00900: syntax error" + (what.empty() ? "" : " (" + what + ")") + " at line " +
                                  std::to_string(t.pos.line) + ", column " + std::to_string(t.pos.column) +
                                  " near " + near + " in: " + QuoteStatement(sql_));
  }
  // For recognised syntax that this parser does not handle. It has the same code, 900, as a syntax
  // error but names the construct in place of a position.
  [[noreturn]] void Unsupported(const std::string& construct) const {
    throw EDBEngineError(900, "unsupported Oracle construct " + construct + " in: " + QuoteStatement(sql_));
  }

  // Cuts the token from the source by its offsets, which keeps the quotes and letter case that
  // Token::text may have lost.
  std::string TokenText(const Token& t) const {
    return std::string(sql_.substr(t.pos.offset, t.endOffset - t.pos.offset));
  }

  Ident ParseIdent(const char* what = "identifier") {
    if (Cur().kind != TokenKind::Identifier) Unexpected(std::string("expected ") + what);
    Ident id{Cur().text, Cur().quoted};
    ++p_;
    return id;
  }

  // Decides whether an identifier after a table or select item is its alias. A quoted one
  // qualifies whatever it says; an unquoted one must not be in Reserved, so in "FROM a WHERE" the
  // WHERE is left for the caller.
  bool IsAliasToken() const {
    const Token& t = Cur();
    if (t.kind != TokenKind::Identifier) return false;
    if (t.quoted) return true;
    return !Reserved().count(t.text);
  }

  // ---- statements ----
  StatementPtr ParseStatement(bool top) {
    size_t start = p_;
    StatementPtr s;
    const Token& t = Cur();
    // A quoted identifier is no keyword, so "SELECT" in double quotes cannot start a statement. An
    // opening parenthesis can, since a query may be wrapped in parentheses.
    if (t.kind != TokenKind::Identifier || t.quoted) {
      if (t.Is("(")) {
        s = ParseSelectStatement();
      } else {
        Unexpected("expected a statement");
      }
    } else if (t.text == "SELECT" || t.text == "WITH") {
      s = ParseSelectStatement();
    } else if (t.text == "INSERT") {
      s = ParseInsert();
    } else if (t.text == "UPDATE") {
      s = ParseUpdate();
    } else if (t.text == "DELETE") {
      s = ParseDelete();
    } else if (t.text == "LOCK") {
      s = ParseLock();
    } else if (t.text == "COMMIT" || t.text == "ROLLBACK") {
      bool commit = t.text == "COMMIT";
      ++p_;
      AcceptWord("WORK");
      if (IsWord("COMMENT") || IsWord("FORCE")) Unsupported("COMMIT " + Cur().text);
      if (!commit && AcceptWord("TO")) {
        AcceptWord("SAVEPOINT");
        auto r = std::make_unique<TransactionStmt>(StmtKind::RollbackToSavepoint);
        r->savepoint = ParseSavepointName();
        s = std::move(r);
      } else {
        s = std::make_unique<TransactionStmt>(commit ? StmtKind::Commit : StmtKind::Rollback);
      }
    } else if (t.text == "SAVEPOINT") {
      ++p_;
      auto r = std::make_unique<TransactionStmt>(StmtKind::Savepoint);
      r->savepoint = ParseSavepointName();
      s = std::move(r);
    } else if (t.text == "SET") {
      s = ParseSetRole();
    } else if (t.text == "CREATE") {
      s = ParseCreate();
    } else if (t.text == "DROP") {
      s = ParseDrop();
    } else if (t.text == "ALTER") {
      s = ParseAlter();
    } else if (top && (t.text == "BEGIN" || t.text == "DECLARE")) {
      auto b = std::make_unique<BlockStmt>();
      b->block = ParseBlock();
      // The semicolon after END belongs to the block and is required here. Other statements leave
      // theirs to the caller, and ParseTop treats it as optional.
      ExpectOp(";");
      s = std::move(b);
    } else {
      Unsupported(t.text);
    }
    s->pos = t_[start].pos;
    // t_[p_ - 1] is the last token consumed. A nested statement's text therefore runs from its
    // first to its last token without the semicolon, while a top statement keeps the full source
    // text.
    size_t endOff = p_ > start ? t_[p_ - 1].endOffset : t_[start].endOffset;
    s->text = top ? std::string(sql_) : std::string(sql_.substr(t_[start].pos.offset, endOff - t_[start].pos.offset));
    return s;
  }

  StatementPtr ParseSelectStatement() {
    auto s = std::make_unique<SelectStmt>();
    s->query = ParseQuery(true);
    // Tested right after the query so that FOR UPDATE is named as unsupported instead of failing
    // later as a stray word.
    if (IsWord("FOR")) Unsupported("SELECT ... FOR UPDATE");
    return s;
  }

  // Reads name, or owner and name, with an optional @link. Extra parts are collected first and
  // refused afterwards, so a.b.c fails with a message about the number of parts.
  Name ParseObjectName() {
    Name n;
    n.parts.push_back(ParseIdent("a name"));
    while (IsOp(".") && At(1).kind == TokenKind::Identifier) {
      ++p_;
      n.parts.push_back(ParseIdent());
    }
    if (AcceptOp("@")) n.dbLink = ParseIdent("a database link").text;
    if (n.parts.size() > 2) Unexpected("a table name has at most two parts");
    return n;
  }

  StatementPtr ParseInsert() {
    ExpectWord("INSERT");
    if (IsWord("ALL") || IsWord("FIRST")) Unsupported("INSERT ALL");
    ExpectWord("INTO");
    auto s = std::make_unique<InsertStmt>();
    s->table = ParseObjectName();
    if (IsAliasToken() && !IsWord("VALUES") && !IsWord("SELECT")) s->alias = ParseIdent();
    // A parenthesis after the table opens either a column list or a query. The token after it
    // decides: in "t (a, b)" it is a column, in "t (SELECT ..." the parenthesis is left for
    // ParseQuery.
    if (IsOp("(") && !(At(1).IsWord("SELECT") || At(1).IsWord("WITH"))) {
      ++p_;
      do {
        Ident c = ParseIdent("a column");
        // a qualified column in the insert list: keep the last part
        while (AcceptOp(".")) c = ParseIdent("a column");
        s->columns.push_back(c);
      } while (AcceptOp(","));
      ExpectOp(")");
    }
    if (AcceptWord("VALUES")) {
      ExpectOp("(");
      do s->values.push_back(ParseExpr());
      while (AcceptOp(","));
      ExpectOp(")");
    } else if (IsWord("SELECT") || IsWord("WITH") || IsOp("(")) {
      s->query = ParseQuery(true);
    } else {
      Unexpected("expected VALUES or SELECT");
    }
    if (IsWord("RETURNING") || IsWord("RETURN")) Unsupported("RETURNING ... INTO");
    if (IsWord("LOG")) Unsupported("LOG ERRORS");
    return s;
  }

  StatementPtr ParseUpdate() {
    ExpectWord("UPDATE");
    auto s = std::make_unique<UpdateStmt>();
    s->table = ParseObjectName();
    if (IsAliasToken()) s->alias = ParseIdent();
    ExpectWord("SET");
    do {
      // One Assignment covers either a single column or a whole parenthesised group: SET (a, b) =
      // (SELECT ...), c = 1 yields two entries, the first with two columns.
      Assignment a;
      if (AcceptOp("(")) {
        do a.columns.push_back(ParseColumnName());
        while (AcceptOp(","));
        ExpectOp(")");
        ExpectOp("=");
        if (!IsOp("(")) Unexpected("expected a subquery");
        // ParsePrimary stops right after the closing parenthesis, so nothing such as a following
        // operator can become part of the value. The kind test then refuses plain parentheses and
        // tuples.
        a.value = ParsePrimary();
        if (a.value->kind != ExprKind::Subquery) Unexpected("expected a subquery");
      } else {
        a.columns.push_back(ParseColumnName());
        ExpectOp("=");
        a.value = ParseExpr();
      }
      s->set.push_back(std::move(a));
    } while (AcceptOp(","));
    if (AcceptWord("WHERE")) {
      if (IsWord("CURRENT")) Unsupported("WHERE CURRENT OF");
      s->where = ParseExpr();
    }
    if (IsWord("RETURNING") || IsWord("RETURN")) Unsupported("RETURNING ... INTO");
    return s;
  }

  // Unlike ParseObjectName this sets no limit on the parts and takes no database link. SELECT ...
  // INTO uses it for variable targets too.
  Name ParseColumnName() {
    Name n;
    n.parts.push_back(ParseIdent("a column"));
    while (AcceptOp(".")) n.parts.push_back(ParseIdent("a column"));
    return n;
  }

  StatementPtr ParseDelete() {
    ExpectWord("DELETE");
    AcceptWord("FROM");
    auto s = std::make_unique<DeleteStmt>();
    s->table = ParseObjectName();
    if (IsAliasToken()) s->alias = ParseIdent();
    if (AcceptWord("WHERE")) {
      if (IsWord("CURRENT")) Unsupported("WHERE CURRENT OF");
      s->where = ParseExpr();
    }
    if (IsWord("RETURNING") || IsWord("RETURN")) Unsupported("RETURNING ... INTO");
    return s;
  }

  StatementPtr ParseLock() {
    ExpectWord("LOCK");
    ExpectWord("TABLE");
    auto s = std::make_unique<LockTableStmt>();
    do s->tables.push_back(ParseObjectName());
    while (AcceptOp(","));
    ExpectWord("IN");
    std::string mode;
    // The mode words are joined with one blank each, so "ROW   EXCLUSIVE" becomes "ROW EXCLUSIVE"
    // and can be looked up as one string.
    while (Cur().kind == TokenKind::Identifier && !IsWord("MODE")) {
      if (!mode.empty()) mode += ' ';
      mode += Cur().text;
      ++p_;
    }
    ExpectWord("MODE");
    static const std::unordered_set<std::string> modes = {"ROW SHARE", "ROW EXCLUSIVE", "SHARE UPDATE", "SHARE",
                                                         "SHARE ROW EXCLUSIVE", "EXCLUSIVE"};
    // Checked after MODE has been consumed, so the position in the message is that of the token
    // following MODE.
    if (!modes.count(mode)) Unexpected("unknown lock mode");
    s->mode = mode;
    if (AcceptWord("NOWAIT")) s->nowait = true;
    if (IsWord("WAIT")) Unsupported("LOCK TABLE ... WAIT");
    return s;
  }

  StatementPtr ParseSetRole() {
    ExpectWord("SET");
    if (!IsWord("ROLE")) Unsupported("SET " + (Cur().kind == TokenKind::Identifier ? Cur().text : std::string()));
    ++p_;
    auto s = std::make_unique<SetRoleStmt>();
    Ident role = ParseIdent("a role");
    // The comma test looks at the token after the first role: a list of roles is refused here,
    // before the IDENTIFIED clause is read.
    if (role.text == "ALL" || role.text == "NONE" || IsOp(",")) Unsupported("SET ROLE " + role.text);
    s->role = role.text;
    if (AcceptWord("IDENTIFIED")) {
      ExpectWord("BY");
      const Token& pw = Cur();
      if (pw.kind != TokenKind::Identifier && pw.kind != TokenKind::Number)  // the token is not quoted back
        throw EDBEngineError(900, "ORA-00900: syntax error (expected a password) in: " + QuoteStatement(sql_));
      // Case as written: passwords are case sensitive.
      s->password = pw.quoted ? pw.text : TokenText(pw);
      s->hasPassword = true;
      ++p_;
    }
    return s;
  }

  // ---- DDL ----
  TypeSpec ParseType() {
    TypeSpec ty;
    Ident n = ParseIdent("a data type");
    const std::string& w = n.text;
    // Reads an optional size in parentheses and does nothing if there is none. NUMBER(10,2) sets
    // size 10 and scale 2; VARCHAR2(20 CHAR) sets size 20 and charSemantics. A * is consumed and
    // leaves the size at its default.
    auto size = [&](bool allowScale) {
      if (!AcceptOp("(")) return;
      if (Cur().kind == TokenKind::Operator && Cur().Is("*")) {
        ++p_;
      } else {
        if (Cur().kind != TokenKind::Number) Unexpected("expected a size");
        ty.size = std::stoi(Cur().text);
        ++p_;
      }
      if (allowScale && AcceptOp(",")) {
        bool neg = AcceptOp("-");
        if (Cur().kind != TokenKind::Number) Unexpected("expected a scale");
        // The lexer delivers the sign as a separate token, so NUMBER(5,-2) reaches this line with
        // neg set and text 2, giving a scale of -2.
        ty.scale = std::stoi(Cur().text) * (neg ? -1 : 1);
        ++p_;
      } else if (!allowScale) {
        if (AcceptWord("CHAR")) ty.charSemantics = true;
        else AcceptWord("BYTE");
      }
      ExpectOp(")");
    };
    if (w == "NUMBER" || w == "NUMERIC" || w == "DECIMAL" || w == "DEC") {
      ty.name = TypeName::Number;
      size(true);
    } else if (w == "INTEGER" || w == "INT" || w == "SMALLINT" || w == "PLS_INTEGER" || w == "BINARY_INTEGER" ||
               w == "NATURAL" || w == "POSITIVE") {
      ty.name = TypeName::Integer;
      ty.scale = 0;
    } else if (w == "FLOAT" || w == "REAL" || w == "BINARY_DOUBLE" || w == "BINARY_FLOAT") {
      ty.name = TypeName::Float;
      size(false);
    } else if (w == "DOUBLE") {
      ExpectWord("PRECISION");
      ty.name = TypeName::Float;
    } else if (w == "VARCHAR2" || w == "VARCHAR" || w == "NVARCHAR2" || w == "STRING") {
      ty.name = TypeName::Varchar2;
      size(false);
    } else if (w == "CHAR" || w == "NCHAR" || w == "CHARACTER") {
      ty.name = TypeName::Char;
      // Set before size runs, so CHAR alone means length 1 and CHAR(10) overwrites it.
      ty.size = 1;
      size(false);
    } else if (w == "DATE") {
      ty.name = TypeName::Date;
    } else if (w == "TIMESTAMP") {
      ty.name = TypeName::Timestamp;
      size(false);
      // Tested after the precision, because WITH follows it in TIMESTAMP(6) WITH TIME ZONE.
      if (IsWord("WITH")) Unsupported("TIMESTAMP WITH TIME ZONE");
    } else if (w == "CLOB" || w == "NCLOB" || w == "LONG") {
      ty.name = TypeName::Clob;
    } else if (w == "BLOB" || w == "RAW" || w == "BFILE") {
      ty.name = TypeName::Blob;
      if (w == "RAW") size(false);
    } else if (w == "BOOLEAN") {
      ty.name = TypeName::Boolean;
    } else {
      Unsupported("data type " + w);
    }
    if (IsOp("%")) Unsupported("%TYPE");
    return ty;
  }

  std::vector<std::string> ParseColumnList() {
    std::vector<std::string> cols;
    ExpectOp("(");
    do cols.push_back(ParseIdent("a column").text);
    while (AcceptOp(","));
    ExpectOp(")");
    return cols;
  }

  // Constraint after CONSTRAINT name (or without), table-level when column empty.
  bool ParseConstraintBody(ConstraintSpec& c, const std::string& column) {
    if (AcceptWord("PRIMARY")) {
      ExpectWord("KEY");
      c.kind = ConstraintKind::PrimaryKey;
      if (column.empty()) c.columns = ParseColumnList();
      else c.columns = {column};
    } else if (AcceptWord("UNIQUE")) {
      c.kind = ConstraintKind::Unique;
      if (column.empty()) c.columns = ParseColumnList();
      else c.columns = {column};
    } else if (AcceptWord("CHECK")) {
      c.kind = ConstraintKind::Check;
      ExpectOp("(");
      c.check = ParseExpr();
      ExpectOp(")");
    } else if (IsWord("FOREIGN") || IsWord("REFERENCES")) {
      c.kind = ConstraintKind::ForeignKey;
      // The table form starts with FOREIGN KEY and its own column list. The inline form starts at
      // REFERENCES and applies to the column passed in.
      if (AcceptWord("FOREIGN")) {
        ExpectWord("KEY");
        c.columns = ParseColumnList();
      } else {
        c.columns = {column};
      }
      ExpectWord("REFERENCES");
      c.refTable = ParseObjectName();
      // Without a list refColumns stays empty, which is how the tree shows that only the
      // referenced table was named.
      if (IsOp("(")) c.refColumns = ParseColumnList();
      if (AcceptWord("ON")) {
        ExpectWord("DELETE");
        if (AcceptWord("CASCADE")) c.onDeleteCascade = true;
        else {
          ExpectWord("SET");
          ExpectWord("NULL");
          c.onDeleteSetNull = true;
        }
      }
    } else if (IsWord("NOT") && At(1).IsWord("NULL")) {
      // Both words are consumed together after the lookahead, so a NOT without NULL after it is
      // left in place for the caller.
      p_ += 2;
      c.kind = ConstraintKind::NotNull;
      c.columns = {column};
    } else {
      return false;
    }
    // constraint state words we accept and ignore
    while (IsWord("ENABLE") || IsWord("VALIDATE") || IsWord("NOVALIDATE") || IsWord("DEFERRABLE") ||
           IsWord("INITIALLY") || IsWord("IMMEDIATE") || IsWord("DEFERRED")) {
      ++p_;
    }
    if (IsWord("DISABLE")) Unsupported("DISABLE constraint");
    if (AcceptWord("USING")) {
      ExpectWord("INDEX");
      SkipStorage();
    }
    return true;
  }

  void SkipStorage() {
    // TABLESPACE x, PCTFREE n ... (storage clauses mean nothing here)
    while (IsWord("TABLESPACE") || IsWord("PCTFREE") || IsWord("INITRANS") || IsWord("MAXTRANS") ||
           IsWord("LOGGING") || IsWord("NOLOGGING") || IsWord("COMPUTE") || IsWord("STATISTICS")) {
      // Tells whether the keyword carries a value that must be skipped as well: "TABLESPACE x"
      // takes two tokens, LOGGING one. It is computed before p_ moves, as it looks at the current
      // word.
      bool arg = IsWord("TABLESPACE") || IsWord("PCTFREE") || IsWord("INITRANS") || IsWord("MAXTRANS");
      ++p_;
      if (arg) ++p_;
    }
    if (IsWord("STORAGE")) Unsupported("STORAGE clause");
  }

  // Optional words in front of the object type are read first and checked afterwards: GLOBAL
  // TEMPORARY is valid only before TABLE and UNIQUE only before INDEX, so a leftover flag ends in
  // an error.
  StatementPtr ParseCreate() {
    ExpectWord("CREATE");
    if (IsWord("OR")) Unsupported("CREATE OR REPLACE");
    bool global = false;
    if (AcceptWord("GLOBAL")) {
      ExpectWord("TEMPORARY");
      global = true;
    }
    if (AcceptWord("TABLE")) {
      auto s = std::make_unique<CreateTableStmt>();
      s->globalTemporary = global;
      s->table = ParseObjectName();
      if (IsWord("AS")) Unsupported("CREATE TABLE ... AS SELECT");
      ExpectOp("(");
      do {
        // These words are tested before a column is tried, since ParseIdent would take any of them
        // as a column name.
        if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE") || IsWord("CHECK") || IsWord("FOREIGN")) {
          ConstraintSpec c;
          if (AcceptWord("CONSTRAINT")) c.name = ParseIdent("a constraint name").text;
          if (!ParseConstraintBody(c, "")) Unexpected("expected a constraint");
          s->constraints.push_back(std::move(c));
          // In a do-while loop continue jumps to the condition, so the comma after the constraint
          // is still consumed.
          continue;
        }
        ColumnSpec col;
        col.name = ParseIdent("a column").text;
        col.type = ParseType();
        // DEFAULT, NULL and constraints may come in any order and number. The loop ends at the
        // first token that starts none of them, normally the comma or the closing parenthesis.
        for (;;) {
          if (AcceptWord("DEFAULT")) {
            col.defaultValue = ParseExpr();
            continue;
          }
          if (AcceptWord("NULL")) continue;
          ConstraintSpec c;
          bool named = false;
          if (AcceptWord("CONSTRAINT")) {
            c.name = ParseIdent("a constraint name").text;
            named = true;
          }
          if (!ParseConstraintBody(c, col.name)) {
            if (named) Unexpected("expected a constraint");
            break;
          }
          // An unnamed NOT NULL becomes just a flag on the column. A named one sets the flag and
          // is also stored as a constraint, so its name is kept.
          if (c.kind == ConstraintKind::NotNull) {
            col.notNull = true;
            if (!named) continue;
          }
          // An inline primary key implies NOT NULL for its column, so the flag is set here in
          // addition to storing the constraint.
          if (c.kind == ConstraintKind::PrimaryKey) col.notNull = true;
          s->constraints.push_back(std::move(c));
        }
        s->columns.push_back(std::move(col));
      } while (AcceptOp(","));
      ExpectOp(")");
      if (AcceptWord("ON")) {
        ExpectWord("COMMIT");
        // Only PRESERVE is recorded. DELETE ROWS is checked for syntax and leaves the field at its
        // default.
        if (AcceptWord("PRESERVE")) s->onCommitPreserve = true;
        else ExpectWord("DELETE");
        ExpectWord("ROWS");
      }
      SkipStorage();
      return s;
    }
    if (global) Unexpected("expected TABLE");
    if (AcceptWord("VIEW")) {
      auto s = std::make_unique<CreateViewStmt>();
      s->view = ParseObjectName();
      if (AcceptOp("(")) {
        do s->columns.push_back(ParseIdent("a column").text);
        while (AcceptOp(","));
        ExpectOp(")");
      }
      ExpectWord("AS");
      s->query = ParseQuery(true);
      return s;
    }
    // UNIQUE is consumed before the object type is known; if INDEX does not follow, the test after
    // the INDEX branch reports it.
    bool unique = AcceptWord("UNIQUE");
    if (AcceptWord("INDEX")) {
      auto s = std::make_unique<CreateIndexStmt>();
      s->unique = unique;
      s->index = ParseObjectName();
      ExpectWord("ON");
      s->table = ParseObjectName();
      ExpectOp("(");
      do {
        OrderItem o;
        // Index columns are plain column names wrapped by hand into Name expressions to fit
        // OrderItem. ParseExpr is not used, so an index on an expression is a syntax error.
        Name n;
        n.parts.push_back(ParseIdent("a column"));
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Name;
        e->name = std::move(n);
        o.expr = std::move(e);
        if (AcceptWord("DESC")) o.descending = true;
        else AcceptWord("ASC");
        s->columns.push_back(std::move(o));
      } while (AcceptOp(","));
      ExpectOp(")");
      SkipStorage();
      return s;
    }
    if (unique) Unexpected("expected INDEX");
    if (AcceptWord("SEQUENCE")) {
      auto s = std::make_unique<CreateSequenceStmt>();
      s->sequence = ParseObjectName();
      // The sign is its own token, so INCREMENT BY -1 is read as a minus and the number 1 and
      // returned as -1.
      auto number = [&]() {
        bool neg = AcceptOp("-");
        if (Cur().kind != TokenKind::Number) Unexpected("expected a number");
        long long v = std::stoll(Cur().text);
        ++p_;
        return neg ? -v : v;
      };
      // Options may come in any order. NOCACHE, NOCYCLE, ORDER and similar words are consumed by
      // the condition of an empty branch and leave the fields untouched. An unknown word ends the
      // loop and is then refused by ParseTop.
      for (;;) {
        if (AcceptWord("START")) {
          ExpectWord("WITH");
          s->startWith = number();
        } else if (AcceptWord("INCREMENT")) {
          ExpectWord("BY");
          s->incrementBy = number();
        } else if (AcceptWord("MINVALUE")) {
          s->hasMinValue = true;
          s->minValue = number();
        } else if (AcceptWord("MAXVALUE")) {
          s->hasMaxValue = true;
          s->maxValue = number();
        } else if (AcceptWord("CACHE")) {
          s->cache = number();
        } else if (AcceptWord("CYCLE")) {
          s->cycle = true;
        } else if (AcceptWord("NOCYCLE") || AcceptWord("NOCACHE") || AcceptWord("ORDER") || AcceptWord("NOORDER") ||
                   AcceptWord("NOMINVALUE") || AcceptWord("NOMAXVALUE")) {
        } else {
          break;
        }
      }
      return s;
    }
    Unsupported("CREATE " + (Cur().kind == TokenKind::Identifier ? Cur().text : std::string()));
  }

  std::string ParseSavepointName() { return ParseIdent("a savepoint name").text; }

  StatementPtr ParseDrop() {
    ExpectWord("DROP");
    if (AcceptWord("TABLE")) {
      auto s = std::make_unique<DropStmt>(StmtKind::DropTable);
      s->object = ParseObjectName();
      if (AcceptWord("CASCADE")) {
        ExpectWord("CONSTRAINTS");
        s->cascadeConstraints = true;
      }
      // PURGE is accepted after the optional CASCADE CONSTRAINTS, but nothing of it is stored.
      AcceptWord("PURGE");
      return s;
    }
    if (AcceptWord("SEQUENCE")) {
      auto s = std::make_unique<DropStmt>(StmtKind::DropSequence);
      s->object = ParseObjectName();
      return s;
    }
    Unsupported("DROP " + (Cur().kind == TokenKind::Identifier ? Cur().text : std::string()));
  }

  StatementPtr ParseAlter() {
    ExpectWord("ALTER");
    if (!AcceptWord("TABLE")) Unsupported("ALTER " + (Cur().kind == TokenKind::Identifier ? Cur().text : std::string()));
    auto s = std::make_unique<AlterTableStmt>();
    s->table = ParseObjectName();
    if (!AcceptWord("ADD")) Unsupported("ALTER TABLE " + (Cur().kind == TokenKind::Identifier ? Cur().text : std::string()));
    // ADD may wrap the constraint in parentheses; remembering the opening one makes the closing
    // one required.
    bool paren = AcceptOp("(");
    if (AcceptWord("CONSTRAINT")) s->constraint.name = ParseIdent("a constraint name").text;
    // A false result means no constraint follows ADD, so the text is taken as an attempt to add a
    // column.
    if (!ParseConstraintBody(s->constraint, "")) Unsupported("ALTER TABLE ADD column");
    if (paren) ExpectOp(")");
    return s;
  }

  // ---- queries ----
  struct DepthGuard {
    Parser& p;
    explicit DepthGuard(Parser& parser) : p(parser) {
      // Two limits apply: the fixed count, and the stack still left. The second can stop a parse
      // before level 256 if the caller has already used much of the stack.
      if (++p.depth_ > kMaxDepth || StackLeft() < kStackReserve)
        p.Unsupported("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    ~DepthGuard() { --p.depth_; }
  };

  // Builds a flat list, not a tree: A UNION B MINUS C gives blocks A, B, C and ops Union, Minus.
  // There is always one operator fewer than blocks, and ops[i] stands between blocks i and i + 1.
  // No set operator binds tighter than another here.
  std::unique_ptr<Query> ParseQuery(bool allowOrder) {
    DepthGuard guard(*this);
    auto q = std::make_unique<Query>();
    q->pos = Cur().pos;
    if (AcceptWord("WITH")) {
      if (IsWord("RECURSIVE") || IsWord("FUNCTION") || IsWord("PROCEDURE")) Unsupported("WITH " + Cur().text);
      do {
        CommonTable ct;
        ct.name = ParseIdent("a query name");
        if (AcceptOp("(")) {
          do ct.columns.push_back(ParseIdent("a column"));
          while (AcceptOp(","));
          ExpectOp(")");
        }
        ExpectWord("AS");
        ExpectOp("(");
        // Each common table is a full query of its own, so it may hold a nested WITH and an ORDER
        // BY, and it adds a nesting level.
        ct.query = ParseQuery(true);
        ExpectOp(")");
        if (IsWord("SEARCH") || IsWord("CYCLE")) Unsupported("recursive WITH");
        q->with.push_back(std::move(ct));
      } while (AcceptOp(","));
    }
    q->blocks.push_back(ParseBlockOrParen());
    for (;;) {
      SetOp op;
      if (IsWord("UNION")) {
        ++p_;
        op = AcceptWord("ALL") ? SetOp::UnionAll : SetOp::Union;
      } else if (IsWord("MINUS")) {
        ++p_;
        op = SetOp::Minus;
      } else if (IsWord("INTERSECT")) {
        ++p_;
        op = SetOp::Intersect;
      } else {
        break;
      }
      q->ops.push_back(op);
      q->blocks.push_back(ParseBlockOrParen());
    }
    // Read after all the blocks, so the order belongs to the combined result. To sort one block
    // alone it has to be in parentheses, where ParseBlockOrParen starts a separate query.
    if (allowOrder && IsWord("ORDER")) {
      ++p_;
      if (IsWord("SIBLINGS")) Unsupported("ORDER SIBLINGS BY");
      ExpectWord("BY");
      q->orderBy = ParseOrderItems();
    }
    if (IsWord("OFFSET") || IsWord("FETCH")) Unsupported(Cur().text);
    return q;
  }

  std::vector<OrderItem> ParseOrderItems() {
    std::vector<OrderItem> items;
    do {
      OrderItem o;
      o.expr = ParseExpr();
      if (AcceptWord("DESC")) o.descending = true;
      else AcceptWord("ASC");
      if (AcceptWord("NULLS")) {
        // The values are 1 for NULLS FIRST and 2 for NULLS LAST; without the clause the field
        // keeps its default.
        if (AcceptWord("FIRST")) o.nulls = 1;
        else {
          ExpectWord("LAST");
          o.nulls = 2;
        }
      }
      items.push_back(std::move(o));
    } while (AcceptOp(","));
    return items;
  }

  QueryBlock ParseBlockOrParen() {
    QueryBlock b;
    b.pos = Cur().pos;
    if (AcceptOp("(")) {
      // For a parenthesised query only pos and nested are filled in. Code that reads a block must
      // look at nested before relying on items or from.
      b.nested = ParseQuery(true);
      ExpectOp(")");
      return b;
    }
    ExpectWord("SELECT");
    if (AcceptWord("DISTINCT") || AcceptWord("UNIQUE")) b.distinct = true;
    else AcceptWord("ALL");
    do {
      SelectItem it;
      // The tokens from start up to end are the expression without its alias; DefaultName builds
      // the column name from that range.
      size_t start = p_;
      // A bare * is handled here because ParseExpr does not accept it as an operand. The form t.*
      // goes through ParseNameExpr.
      if (IsOp("*")) {
        ++p_;
        it.expr = std::make_unique<Expr>();
        it.expr->kind = ExprKind::Star;
        it.expr->pos = t_[start].pos;
      } else {
        it.expr = ParseExpr();
      }
      size_t end = p_;
      if (AcceptWord("AS")) {
        it.alias = ParseIdent("an alias");
      } else if (IsAliasToken()) {
        it.alias = ParseIdent();
      }
      if (it.alias.text.empty()) it.defaultName = DefaultName(start, end);
      b.items.push_back(std::move(it));
    } while (AcceptOp(","));
    if (AcceptWord("INTO")) {
      do {
        Name n;
        if (Cur().kind == TokenKind::Bind) {
          // The colon is put back in front of a bind target, which sets it apart from a PL/SQL
          // variable of the same name in the into list.
          n.parts.push_back(Ident{":" + Cur().text, false});
          ++p_;
        } else {
          n = ParseColumnName();
        }
        b.into.push_back(std::move(n));
      } while (AcceptOp(","));
    }
    ExpectWord("FROM");
    b.from.push_back(ParseFromItem());
    // Comma items and joins end up in one flat list from left to right. The join kind and the ON
    // condition are stored on the right-hand item, so the order of the list carries meaning.
    for (;;) {
      if (AcceptOp(",")) {
        b.from.push_back(ParseFromItem());
        continue;
      }
      JoinKind kind;
      if (IsWord("NATURAL")) Unsupported("NATURAL JOIN");
      if (AcceptWord("JOIN")) {
        kind = JoinKind::Inner;
      } else if (AcceptWord("INNER")) {
        ExpectWord("JOIN");
        kind = JoinKind::Inner;
      } else if (IsWord("LEFT") || IsWord("RIGHT") || IsWord("FULL")) {
        kind = IsWord("LEFT") ? JoinKind::Left : IsWord("RIGHT") ? JoinKind::Right : JoinKind::Full;
        ++p_;
        AcceptWord("OUTER");
        ExpectWord("JOIN");
      } else if (AcceptWord("CROSS")) {
        if (IsWord("APPLY")) Unsupported("CROSS APPLY");
        ExpectWord("JOIN");
        kind = JoinKind::Cross;
      } else {
        break;
      }
      FromItem f = ParseFromItem();
      f.join = kind;
      // CROSS JOIN has no condition; for the other kinds ON is required.
      if (kind != JoinKind::Cross) {
        if (IsWord("USING")) Unsupported("JOIN ... USING");
        ExpectWord("ON");
        f.on = ParseExpr();
      }
      b.from.push_back(std::move(f));
    }
    if (AcceptWord("WHERE")) b.where = ParseExpr();
    if (IsWord("CONNECT") || IsWord("START")) Unsupported("CONNECT BY");
    if (IsWord("GROUP")) {
      ++p_;
      ExpectWord("BY");
      if (IsWord("ROLLUP") || IsWord("CUBE") || IsWord("GROUPING")) Unsupported("GROUP BY " + Cur().text);
      do b.groupBy.push_back(ParseExpr());
      while (AcceptOp(","));
    }
    if (AcceptWord("HAVING")) b.having = ParseExpr();
    if (IsWord("MODEL")) Unsupported("MODEL");
    return b;
  }

  // Oracle's column name for an expression: its text in upper case, blanks
  // removed, literals as written.
  std::string DefaultName(size_t start, size_t end) const {
    std::string r;
    for (size_t i = start; i < end; ++i) {
      const Token& t = t_[i];
      switch (t.kind) {
        case TokenKind::Identifier:
          r += t.quoted ? t.text : t.text;
          break;
        case TokenKind::String:
          r += TokenText(t);
          break;
        case TokenKind::Bind:
          r += ":" + UpperIdentifier(t.text);
          break;
        default:
          r += t.text;
      }
    }
    // The limit of 128 counts bytes, not characters.
    if (r.size() > 128) r.resize(128);
    return r;
  }

  FromItem ParseFromItem() {
    FromItem f;
    f.pos = Cur().pos;
    if (IsOp("(")) {
      ++p_;
      f.kind = FromKind::Subquery;
      f.query = ParseQuery(true);
      ExpectOp(")");
    } else if (IsWord("TABLE") && At(1).Is("(")) {
      p_ += 2;
      f.kind = FromKind::TableFunction;
      f.function = ParseExpr();
      // A function without arguments parses as a plain Name, so both kinds are accepted here.
      if (f.function->kind != ExprKind::Call && f.function->kind != ExprKind::Name) Unexpected("expected a function");
      ExpectOp(")");
    } else if (IsWord("LATERAL") || IsWord("ONLY")) {
      Unsupported(Cur().text);
    } else {
      f.table = ParseObjectName();
      if (IsWord("SAMPLE") || IsWord("PARTITION") || (IsWord("AS") && At(1).IsWord("OF"))) Unsupported(Cur().text);
    }
    if (AcceptWord("AS")) f.alias = ParseIdent("an alias");
    else if (IsAliasToken()) f.alias = ParseIdent();
    return f;
  }

  // ---- expressions ----
  ExprPtr Make(ExprKind k, Pos pos) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->pos = pos;
    return e;
  }

  // Entry to the expression levels, from loosest to tightest: OR, AND, NOT, comparison, additive,
  // multiplicative, unary, primary. Each call counts as one nesting level. The counter is lowered
  // only on normal return, which is enough since an exception ends the parse.
  ExprPtr ParseExpr() {
    if (++depth_ > kMaxDepth || StackLeft() < kStackReserve)
      Unsupported("expression nested deeper than " + std::to_string(kMaxDepth) + " levels");
    ExprPtr e = ParseOr();
    --depth_;
    return e;
  }

  // A single operand is returned unwrapped. a OR b OR c becomes one node with three kids, so a
  // long chain adds no depth to the tree; ParseAnd works the same way.
  ExprPtr ParseOr() {
    ExprPtr l = ParseAnd();
    if (!IsWord("OR")) return l;
    auto e = Make(ExprKind::Or, l->pos);
    e->kids.push_back(std::move(l));
    while (AcceptWord("OR")) e->kids.push_back(ParseAnd());
    return e;
  }
  ExprPtr ParseAnd() {
    ExprPtr l = ParseNot();
    if (!IsWord("AND")) return l;
    auto e = Make(ExprKind::And, l->pos);
    e->kids.push_back(std::move(l));
    while (AcceptWord("AND")) e->kids.push_back(ParseNot());
    return e;
  }
  ExprPtr ParseNot() {
    if (IsWord("NOT")) {
      Pos pos = Cur().pos;
      ++p_;
      // NOT NOT NOT x recurses here without passing through ParseExpr, so this level has to count
      // itself.
      if (++depth_ > kMaxDepth) Unsupported("expression nested deeper than " + std::to_string(kMaxDepth) + " levels");
      auto e = Make(ExprKind::Not, pos);
      e->kids.push_back(ParseNot());
      --depth_;
      return e;
    }
    return ParseComparison();
  }

  // Operands are read at the additive level, below AND and OR. One comparison at most is parsed:
  // in a = b = c the second = is left over and becomes an error in the caller.
  ExprPtr ParseComparison() {
    ExprPtr l = ParseAdditive();
    static const char* const ops[] = {"=", "<>", "<=", ">=", "<", ">"};
    for (const char* op : ops) {
      if (IsOp(op)) {
        ++p_;
        if (IsWord("ANY") || IsWord("ALL") || IsWord("SOME")) Unsupported(std::string(op) + " " + Cur().text);
        auto e = Make(ExprKind::Compare, l->pos);
        e->op = op;
        e->kids.push_back(std::move(l));
        e->kids.push_back(ParseAdditive());
        return e;
      }
    }
    if (IsWord("IS")) {
      ++p_;
      auto e = Make(ExprKind::IsNull, l->pos);
      e->negated = AcceptWord("NOT");
      ExpectWord("NULL");
      e->kids.push_back(std::move(l));
      return e;
    }
    bool neg = false;
    // NOT is consumed only if LIKE, IN or BETWEEN follows, so the cursor does not move for any
    // other use of the word.
    if (IsWord("NOT") && (At(1).IsWord("LIKE") || At(1).IsWord("IN") || At(1).IsWord("BETWEEN"))) {
      neg = true;
      ++p_;
    }
    if (AcceptWord("LIKE")) {
      auto e = Make(ExprKind::Like, l->pos);
      e->negated = neg;
      e->kids.push_back(std::move(l));
      e->kids.push_back(ParseAdditive());
      // The escape character is an optional third kid, so a size of 3 tells that ESCAPE was given.
      if (AcceptWord("ESCAPE")) e->kids.push_back(ParseAdditive());
      return e;
    }
    if (IsWord("LIKEC") || IsWord("LIKE2") || IsWord("LIKE4")) Unsupported(Cur().text);
    if (AcceptWord("IN")) {
      ExpectOp("(");
      // One word after the parenthesis separates a subquery from a list. In both forms kids[0] is
      // the tested operand; a list puts its values after it, a subquery goes to query.
      if (IsWord("SELECT") || IsWord("WITH")) {
        auto e = Make(ExprKind::InQuery, l->pos);
        e->negated = neg;
        e->kids.push_back(std::move(l));
        e->query = ParseQuery(true);
        ExpectOp(")");
        return e;
      }
      auto e = Make(ExprKind::InList, l->pos);
      e->negated = neg;
      e->kids.push_back(std::move(l));
      do e->kids.push_back(ParseExpr());
      while (AcceptOp(","));
      ExpectOp(")");
      return e;
    }
    if (AcceptWord("BETWEEN")) {
      auto e = Make(ExprKind::Between, l->pos);
      e->negated = neg;
      e->kids.push_back(std::move(l));
      e->kids.push_back(ParseAdditive());
      // The bounds are additive expressions, so they stop before this AND. In "a BETWEEN 1 AND 2
      // AND b" the first AND belongs here and the second is left for ParseAnd.
      ExpectWord("AND");
      e->kids.push_back(ParseAdditive());
      return e;
    }
    if (neg) Unexpected();
    return l;
  }

  ExprPtr ParseAdditive() {
    ExprPtr l = ParseMultiplicative();
    // True once l is the node built by this loop, which tells it apart from an operand that
    // happens to be a Binary node itself.
    bool chain = false;
    for (;;) {
      std::string op;
      if (IsOp("+")) op = "+";
      else if (IsOp("-")) op = "-";
      else if (IsOp("||")) op = "||";
      else return l;
      ++p_;
      JoinChain(l, chain, op);
      l->kids.push_back(ParseMultiplicative());
    }
  }

  // One node for a whole chain of operators of one precedence, so its length
  // is no depth: the operand that follows `op` is added by the caller.
  void JoinChain(ExprPtr& l, bool& chain, const std::string& op) {
    if (l->kind != ExprKind::Binary || !chain) {
      auto e = Make(ExprKind::Binary, l->pos);
      e->op = op;
      e->kids.push_back(std::move(l));
      l = std::move(e);
      chain = true;
    }
    l->ops.push_back(op);
  }

  ExprPtr ParseMultiplicative() {
    ExprPtr l = ParseUnary();
    bool chain = false;
    for (;;) {
      std::string op;
      if (IsOp("*")) op = "*";
      else if (IsOp("/")) op = "/";
      else if (IsOp("**")) Unsupported("**");
      else return l;
      ++p_;
      JoinChain(l, chain, op);
      l->kids.push_back(ParseUnary());
    }
  }

  // Signs are right-recursive, so - - x nests two Unary nodes. Each one is counted, as this
  // recursion does not pass through ParseExpr.
  ExprPtr ParseUnary() {
    if (IsOp("-") || IsOp("+")) {
      Pos pos = Cur().pos;
      std::string op = Cur().text;
      ++p_;
      if (++depth_ > kMaxDepth) Unsupported("expression nested deeper than " + std::to_string(kMaxDepth) + " levels");
      auto e = Make(ExprKind::Unary, pos);
      e->op = op;
      e->kids.push_back(ParseUnary());
      --depth_;
      return e;
    }
    if (IsWord("PRIOR")) Unsupported("PRIOR");
    return ParsePrimary();
  }

  ExprPtr ParsePrimary() {
    // The reference stays valid while p_ moves, because the token vector does not change after
    // construction. It keeps meaning the first token, not the current one.
    const Token& t = Cur();
    Pos pos = t.pos;
    switch (t.kind) {
      case TokenKind::Number: {
        auto e = Make(ExprKind::Number, pos);
        e->text = t.text;
        ++p_;
        return e;
      }
      case TokenKind::String: {
        auto e = Make(ExprKind::String, pos);
        e->text = t.text;
        ++p_;
        return e;
      }
      case TokenKind::Bind: {
        auto e = Make(ExprKind::Bind, pos);
        e->text = t.text;
        ++p_;
        if (IsOp("(+)")) Unsupported("(+) on a bind");
        return e;
      }
      case TokenKind::Operator:
        // A parenthesis opens a subquery, a tuple or a grouped expression. SELECT or WITH decides
        // the first; for the others one expression is read and a comma after it makes a tuple.
        if (t.Is("(")) {
          ++p_;
          if (IsWord("SELECT") || IsWord("WITH")) {
            auto e = Make(ExprKind::Subquery, pos);
            e->query = ParseQuery(true);
            ExpectOp(")");
            return e;
          }
          ExprPtr first = ParseExpr();
          if (IsOp(",")) {
            auto e = Make(ExprKind::Tuple, pos);
            e->kids.push_back(std::move(first));
            while (AcceptOp(",")) e->kids.push_back(ParseExpr());
            ExpectOp(")");
            return e;
          }
          ExpectOp(")");
          // The parentheses stay in the tree as a node of their own, so (a + b) * c has a Paren as
          // its first kid rather than the bare sum.
          auto e = Make(ExprKind::Paren, pos);
          e->kids.push_back(std::move(first));
          return e;
        }
        Unexpected("expected an expression");
      case TokenKind::End:
        Unexpected("expected an expression");
      case TokenKind::Identifier:
        break;
    }
    if (!t.quoted) {
      if (t.text == "NULL") {
        ++p_;
        return Make(ExprKind::Null, pos);
      }
      if (t.text == "CASE") return ParseCase();
      if (t.text == "EXISTS" && At(1).Is("(")) {
        p_ += 2;
        auto e = Make(ExprKind::Exists, pos);
        e->query = ParseQuery(true);
        ExpectOp(")");
        return e;
      }
      if (t.text == "DATE" && At(1).kind == TokenKind::String) {
        // DATE 'YYYY-MM-DD' literal -> TO_DATE(text, 'YYYY-MM-DD')
        auto e = Make(ExprKind::Call, pos);
        e->name.parts.push_back(Ident{"TO_DATE", false});
        ++p_;
        // After the step above Cur is the string token, so the literal gets its own position,
        // while the added format string takes the position of the word DATE.
        auto s = Make(ExprKind::String, Cur().pos);
        s->text = Cur().text;
        ++p_;
        auto f = Make(ExprKind::String, pos);
        f->text = "YYYY-MM-DD";
        e->args.push_back(Argument{"", std::move(s)});
        e->args.push_back(Argument{"", std::move(f)});
        return e;
      }
      if (t.text == "INTERVAL" || t.text == "TIMESTAMP") {
        // Only a following string makes these words a literal; otherwise they are parsed as
        // ordinary names.
        if (At(1).kind == TokenKind::String) Unsupported(t.text + " literal");
      }
      if (t.text == "CAST" || t.text == "EXTRACT" || t.text == "MULTISET" || t.text == "CURSOR") {
        if (At(1).Is("(")) Unsupported(t.text);
      }
      // A keyword here means an operand is missing, as in "WHERE a = AND b". Quoted names skip
      // this test because the enclosing branch is for unquoted ones only.
      if (Reserved().count(t.text) && t.text != "ALL") Unexpected("expected an expression");
    }
    return ParseNameExpr();
  }

  ExprPtr ParseCase() {
    Pos pos = Cur().pos;
    ExpectWord("CASE");
    auto e = Make(ExprKind::Case, pos);
    // The selector of CASE x WHEN ... is the only kid. In the form CASE WHEN ... kids stays empty,
    // which is how the two are told apart.
    if (!IsWord("WHEN")) e->kids.push_back(ParseExpr());
    if (!IsWord("WHEN")) Unexpected("expected WHEN");
    while (AcceptWord("WHEN")) {
      CaseWhen w;
      w.when = ParseExpr();
      ExpectWord("THEN");
      w.then = ParseExpr();
      e->whens.push_back(std::move(w));
    }
    if (AcceptWord("ELSE")) e->elseExpr = ParseExpr();
    ExpectWord("END");
    return e;
  }

  // Reads what starts with an identifier: a dotted name, t.*, a cursor attribute, a call, or a
  // plain name with an optional (+). The tokens after the name decide which node is built.
  ExprPtr ParseNameExpr() {
    Pos pos = Cur().pos;
    Name n;
    n.parts.push_back(ParseIdent());
    for (;;) {
      // The dot is consumed only with an identifier behind it, so any other token after the dot
      // leaves it in place for the tests that follow.
      if (IsOp(".") && At(1).kind == TokenKind::Identifier) {
        ++p_;
        n.parts.push_back(ParseIdent());
        continue;
      }
      if (IsOp(".") && At(1).Is("*")) {
        p_ += 2;
        auto e = Make(ExprKind::Star, pos);
        e->name = std::move(n);
        return e;
      }
      break;
    }
    if (AcceptOp("@")) n.dbLink = ParseIdent("a database link").text;
    if (IsOp("%") && At(1).kind == TokenKind::Identifier && !At(1).quoted) {
      std::string attr = At(1).text;
      if (attr == "NOTFOUND" || attr == "FOUND" || attr == "ROWCOUNT" || attr == "ISOPEN") {
        p_ += 2;
        auto e = Make(ExprKind::CursorAttribute, pos);
        e->name = std::move(n);
        e->op = "%" + attr;
        return e;
      }
      Unsupported("%" + attr);
    }
    if (IsOp("(")) {
      ++p_;
      if (n.parts.size() == 1 && n.parts[0].text == "TRIM" && (IsWord("LEADING") || IsWord("TRAILING") || IsWord("BOTH")))
        Unsupported("TRIM(" + Cur().text + " ... FROM ...)");
      auto e = Make(ExprKind::Call, pos);
      e->name = std::move(n);
      if (!IsOp(")")) {
        if (IsOp("*")) {
          ++p_;
          e->starArg = true;
        } else {
          if (AcceptWord("DISTINCT") || AcceptWord("UNIQUE")) e->distinct = true;
          else if (IsWord("ALL") && !At(1).Is(")") && !At(1).Is(",")) ++p_;
          do {
            Argument a;
            // An identifier followed by => is the name of the argument, stored as text; positional
            // arguments keep an empty name.
            if (Cur().kind == TokenKind::Identifier && At(1).Is("=>")) {
              a.name = Cur().text;
              p_ += 2;
            }
            a.value = ParseExpr();
            // A keyword after an argument means special call syntax that a comma list cannot
            // express, so the function is reported by name.
            if (IsWord("FROM") || IsWord("USING") || IsWord("AS")) Unsupported(e->name.Joined() + "(... " + Cur().text + " ...)");
            e->args.push_back(std::move(a));
          } while (AcceptOp(","));
        }
      }
      ExpectOp(")");
      // A link may also follow the argument list, as in f(x)@link; it is stored in the same field
      // as one written before the parenthesis.
      if (AcceptOp("@")) e->name.dbLink = ParseIdent("a database link").text;
      if (IsWord("WITHIN") || IsWord("KEEP")) Unsupported(Cur().text + " GROUP");
      if (IsWord("OVER")) {
        ++p_;
        ExpectOp("(");
        // Created even for an empty OVER (), so a non-null pointer alone marks an analytic call.
        e->over = std::make_unique<OverClause>();
        if (AcceptWord("PARTITION")) {
          ExpectWord("BY");
          do e->over->partitionBy.push_back(ParseExpr());
          while (AcceptOp(","));
        }
        if (AcceptWord("ORDER")) {
          ExpectWord("BY");
          e->over->orderBy = ParseOrderItems();
        }
        if (IsWord("ROWS") || IsWord("RANGE")) Unsupported("window frame " + Cur().text);
        ExpectOp(")");
      }
      if (IsOp("(+)")) {
        Unsupported("(+) after a function call");
      }
      return e;
    }
    auto e = Make(ExprKind::Name, pos);
    e->name = std::move(n);
    // The lexer delivers (+) as one token, so the marker does not look like the opening
    // parenthesis of a call in the test above.
    if (AcceptOp("(+)")) e->outerJoin = true;
    return e;
  }

  // ---- PL/SQL ----
  std::unique_ptr<Block> ParseBlock() {
    DepthGuard guard(*this);
    auto b = std::make_unique<Block>();
    b->pos = Cur().pos;
    if (AcceptWord("DECLARE")) {
      while (!IsWord("BEGIN")) {
        if (Cur().kind == TokenKind::End) Unexpected("expected BEGIN");
        if (IsWord("CURSOR")) Unsupported("explicit cursor (CURSOR ... IS)");
        if (IsWord("PRAGMA")) Unsupported("PRAGMA");
        if (IsWord("TYPE") || IsWord("SUBTYPE")) Unsupported("TYPE declaration");
        if (IsWord("PROCEDURE") || IsWord("FUNCTION")) Unsupported("local " + Cur().text);
        Declaration d;
        d.pos = Cur().pos;
        d.name = ParseIdent("a variable").text;
        if (IsWord("EXCEPTION")) Unsupported("user-defined exception");
        if (AcceptWord("CONSTANT")) d.constant = true;
        // Looks ahead over a dotted type name without moving the cursor. For emp.name%TYPE this
        // reports %TYPE as unsupported; ParseType would stop at EMP as an unknown data type.
        for (size_t k = 0; At(k).kind == TokenKind::Identifier || At(k).Is("."); ++k) {
          if (At(k + 1).Is("%")) Unsupported("%" + At(k + 2).text);
        }
        d.type = ParseType();
        if (AcceptWord("NOT")) {
          ExpectWord("NULL");
          d.notNull = true;
        }
        if (AcceptOp(":=") || AcceptWord("DEFAULT")) d.init = ParseExpr();
        ExpectOp(";");
        b->declarations.push_back(std::move(d));
      }
    }
    ExpectWord("BEGIN");
    // The words passed in end the list but are not consumed, so this method sees for itself
    // whether EXCEPTION or END comes next.
    b->body = ParsePlStatements({"EXCEPTION", "END"});
    if (b->body.empty()) Unexpected("a block needs at least one statement");
    if (AcceptWord("EXCEPTION")) {
      while (AcceptWord("WHEN")) {
        Handler h;
        // WHEN a OR b THEN makes one handler with two names, not two handlers.
        do h.exceptions.push_back(ParseIdent("an exception").text);
        while (AcceptWord("OR"));
        ExpectWord("THEN");
        h.body = ParsePlStatements({"WHEN", "END"});
        if (h.body.empty()) Unexpected("a handler needs at least one statement");
        b->handlers.push_back(std::move(h));
      }
      if (b->handlers.empty()) Unexpected("expected WHEN");
    }
    ExpectWord("END");
    // The label after END is skipped and not compared with anything. Reserved words are left
    // alone.
    if (Cur().kind == TokenKind::Identifier && !Cur().quoted && !Reserved().count(Cur().text)) ++p_;  // END label
    return b;
  }

  bool AtAny(const std::vector<std::string>& words) const {
    for (const auto& w : words)
      if (IsWord(w)) return true;
    return false;
  }

  // Collects statements until one of the ending words is current. The test for the End token stops
  // the loop when the text runs out first. The result may be empty; callers that need a statement
  // check that.
  std::vector<PlStmtPtr> ParsePlStatements(const std::vector<std::string>& enders) {
    std::vector<PlStmtPtr> out;
    while (!AtAny(enders)) {
      if (Cur().kind == TokenKind::End) Unexpected("expected END");
      out.push_back(ParsePlStatement());
    }
    return out;
  }

  // Parses one statement including its semicolon. Assignments to a bind consume theirs and return
  // early; the other kinds share the check at the end.
  PlStmtPtr ParsePlStatement() {
    DepthGuard guard(*this);
    auto s = std::make_unique<PlStmt>();
    s->pos = Cur().pos;
    if (IsOp("<<")) Unsupported("label");
    const Token& t = Cur();
    if (t.kind == TokenKind::Bind) {
      s->kind = PlKind::Assign;
      s->target = Make(ExprKind::Bind, t.pos);
      s->target->text = t.text;
      ++p_;
      ExpectOp(":=");
      s->value = ParseExpr();
      ExpectOp(";");
      return s;
    }
    if (t.kind != TokenKind::Identifier) Unexpected("expected a statement");
    // For a quoted identifier w is empty and matches no keyword, so the statement falls to the
    // last branch as a variable or a procedure.
    const std::string w = t.quoted ? std::string() : t.text;
    if (w == "NULL") {
      ++p_;
      s->kind = PlKind::Null;
    } else if (w == "BEGIN" || w == "DECLARE") {
      s->kind = PlKind::Block;
      s->block = ParseBlock();
    } else if (w == "IF") {
      ++p_;
      s->kind = PlKind::If;
      do {
        IfBranch br;
        br.condition = ParseExpr();
        ExpectWord("THEN");
        // ELSIF and ELSE end a branch as well as END. A nested IF consumes its own END IF, so
        // these words belong to this level.
        br.body = ParsePlStatements({"ELSIF", "ELSE", "END"});
        if (br.body.empty()) Unexpected("IF needs at least one statement");
        s->branches.push_back(std::move(br));
      } while (AcceptWord("ELSIF"));
      if (AcceptWord("ELSE")) {
        s->elseBody = ParsePlStatements({"END"});
        if (s->elseBody.empty()) Unexpected("ELSE needs at least one statement");
      }
      ExpectWord("END");
      ExpectWord("IF");
    } else if (w == "FOR") {
      ++p_;
      s->kind = PlKind::ForQuery;
      s->record = ParseIdent("a loop record").text;
      ExpectWord("IN");
      if (IsWord("REVERSE")) Unsupported("numeric FOR loop");
      if (!IsOp("(")) {
        if (Cur().kind == TokenKind::Identifier && !At(1).Is("..")) Unsupported("FOR loop over an explicit cursor");
        Unsupported("numeric FOR loop");
      }
      // The parenthesis is consumed before the test for SELECT or WITH, because ParseQuery must
      // start at the first word of the query.
      ++p_;
      if (!IsWord("SELECT") && !IsWord("WITH")) Unsupported("numeric FOR loop");
      s->query = ParseQuery(true);
      ExpectOp(")");
      ExpectWord("LOOP");
      s->body = ParsePlStatements({"END"});
      if (s->body.empty()) Unexpected("LOOP needs at least one statement");
      ExpectWord("END");
      ExpectWord("LOOP");
    } else if (w == "RAISE") {
      ++p_;
      s->kind = PlKind::Raise;
      // A bare RAISE leaves the exception name empty.
      if (!IsOp(";")) s->exception = ParseIdent("an exception").text;
    } else if (w == "RAISE_APPLICATION_ERROR") {
      ++p_;
      s->kind = PlKind::RaiseApplicationError;
      ExpectOp("(");
      s->code = ParseExpr();
      ExpectOp(",");
      s->message = ParseExpr();
      // The third argument has to be a valid expression, but its tree is dropped.
      if (AcceptOp(",")) ParseExpr();  // keep-errors flag
      ExpectOp(")");
    } else if (w == "RETURN") {
      ++p_;
      s->kind = PlKind::Return;
      if (!IsOp(";")) Unsupported("RETURN with a value");
    } else if (w == "SELECT" || w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "LOCK" || w == "COMMIT" ||
               w == "ROLLBACK" || w == "WITH") {
      s->kind = PlKind::Sql;
      // With false, the statement's text is just its own slice of the source, and its semicolon is
      // left for the check at the end of this method.
      s->sql = ParseStatement(false);
      if (s->sql->kind == StmtKind::Select) {
        auto& q = *static_cast<SelectStmt&>(*s->sql).query;
        // INTO is looked for in the first block only. A first block in parentheses has its own
        // nested query and an empty into list, so it is refused as well.
        if (q.blocks.empty() || q.blocks[0].into.empty()) Unsupported("SELECT without INTO in a block");
      }
    } else if (w == "LOOP" || w == "WHILE" || w == "EXIT" || w == "OPEN" || w == "FETCH" || w == "CLOSE" ||
               w == "EXECUTE" || w == "GOTO" || w == "CASE" || w == "SAVEPOINT" || w == "FORALL" || w == "PIPE" ||
               w == "CONTINUE" || w == "MERGE" || w == "SET" || w == "CREATE" || w == "DROP" || w == "ALTER" ||
               w == "TRUNCATE" || w == "GRANT") {
      Unsupported(w + (w == "EXECUTE" ? " IMMEDIATE" : ""));
    } else {
      // An assignment and a call both start with a name, so the name is parsed first and the token
      // after it decides. "x := 1" is an assignment, "p(1)" and plain "p" are calls.
      ExprPtr target = ParseNameExpr();
      if (AcceptOp(":=")) {
        if (target->kind != ExprKind::Name) Unexpected("expected a variable");
        s->kind = PlKind::Assign;
        s->target = std::move(target);
        s->value = ParseExpr();
      } else {
        if (target->kind != ExprKind::Name && target->kind != ExprKind::Call) Unexpected("expected a procedure call");
        // Analytic functions parse as Call too, so the OVER clause is what rules them out as
        // procedures.
        if (target->over) Unexpected("expected a procedure call");
        s->kind = PlKind::Call;
        s->call = std::move(target);
      }
    }
    ExpectOp(";");
    return s;
  }

  std::string_view sql_;
  std::vector<Token> t_;
  size_t p_ = 0;
  // Nesting of expressions, queries and blocks: deep enough for any statement
  // written by hand, shallow enough that every walk of the tree stays safe.
  static constexpr int kMaxDepth = 256;
  // Shared by DepthGuard, ParseExpr, ParseNot and ParseUnary, so the limit applies to the sum of
  // all kinds of nesting. A new recursive path that passes through none of them would need its own
  // count.
  int depth_ = 0;
};

}  // namespace

// The parser lives only for this call, and its exceptions pass straight to the caller.
StatementPtr Parse(std::string_view sql) { return Parser(sql).ParseTop(); }

}  // namespace oracle::sql
