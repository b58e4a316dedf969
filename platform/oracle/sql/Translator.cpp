/*
 * Translates a parsed Oracle statement into SQLite SQL, together with what is needed to run it:
 * numbered parameters, result columns, lock requests and DDL details. An Emitter serves one
 * statement: it walks the syntax tree recursively and gives back SQL text with a type, so that
 * conversions Oracle makes implicitly can be written out as calls of ora_ functions. Names are
 * looked up through a chain of Scope objects, in the catalog and, inside PL/SQL, through a
 * resolver for variables. The Emitter's members carry parameter numbers, visible WITH names,
 * nesting depth and lastStarUnknown_, which has to be read right after the query that set it.
 * Translate keeps results per session schema and text until the catalog's generation changes;
 * translations that depend on a resolver bypass that cache.
 */
#include "platform/oracle/sql/Translator.h"

#include <algorithm>
#include <unordered_set>

#include "platform/oracle/sql/Lexer.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/rtl/Exceptions.h"

namespace oracle::sql {

using namespace ast;

namespace {

// Quotes an identifier and doubles a quote inside it: A"B becomes "A""B". Table names such as
// SCHEMA.TABLE pass through here as one identifier, so the dot stays part of the name.
std::string Q(std::string_view id) {
  std::string r = "\"";
  for (char c : id) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
  return r;
}

// Quotes a string literal the SQLite way, with inner apostrophes doubled: O'Neil becomes
// 'O''Neil'.
std::string Lit(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  r += '\'';
  return r;
}

// The type of a computed value: NUMBER without declared precision or scale.
ColumnInfo TypeOnly(OraType t, int size = 0, int scale = -1) {
  ColumnInfo c;
  c.type = t;
  c.size = size;
  c.scale = scale;
  return c;
}

// BOOLEAN maps to Number because TRUE and FALSE are emitted as 1 and 0, and TIMESTAMP shares the
// Date type. A TypeName without a case here ends as Unknown, a target for which Conform and Coerce
// add no conversion.
OraType ToOraType(TypeName t) {
  switch (t) {
    case TypeName::Number:
    case TypeName::Integer:
    case TypeName::Float:
    case TypeName::Boolean:
      return OraType::Number;
    case TypeName::Varchar2:
      return OraType::Varchar2;
    case TypeName::Char:
      return OraType::Char;
    case TypeName::Date:
    case TypeName::Timestamp:
      return OraType::Date;
    case TypeName::Clob:
      return OraType::Clob;
    case TypeName::Blob:
      return OraType::Blob;
  }
  return OraType::Unknown;
}

// CLOB counts as text, so a CLOB compared with a VARCHAR2 gets no conversion call.
bool IsText(OraType t) { return t == OraType::Varchar2 || t == OraType::Char || t == OraType::Clob; }

// One translated expression: its SQL and the type the conversion helpers go by. Much of the code
// builds it by position as {sql, info, isNull, isColumn}, so a new field belongs at the end.
struct Typed {
  std::string sql;
  ColumnInfo info;
  bool isNull = false;       // the NULL literal (or '')
  bool isColumn = false;     // a plain column reference
};

// One entry of a FROM clause or the target of a DML statement. Its index in Scope::sources is what
// ColRef stores, and in BlockSql the same index selects the matching FROM text.
struct Source {
  std::string alias;          // as the statement names it
  std::string emitAlias;      // quoted, "" in DDL checks (bare column names)
  std::string schema, table;  // Table sources
  // False when the column list could not be determined; a qualified name is then accepted
  // unchecked and carries column index -1.
  bool known = true;
  std::vector<ColumnInfo> columns;
  // Set once a (+) condition names this source. It is then left out of the comma list and joined
  // with LEFT JOIN on onConditions.
  bool optional = false;
  // Points into the syntax tree, which has to stay alive while the block is translated.
  std::vector<const Expr*> onConditions;
};

// The names one query block can see. The parent link leads to the enclosing block, which is how a
// correlated subquery reaches outer columns.
struct Scope {
  Scope* parent = nullptr;
  std::vector<Source> sources;
  const std::vector<ColumnInfo>* outputs = nullptr;  // select list, for ORDER BY
  // While this is set, EmitColumn refers to the numbered subquery "__RN" instead of to the table,
  // and notes in wrapCols what that subquery must deliver.
  bool wrapped = false;                              // ROWNUM wrap active
  std::vector<std::pair<std::string, std::string>> wrapCols;  // key -> inner sql
  // Without this flag EmitName refuses ROWNUM; BlockSql sets it when the row number is really
  // available in the generated SQL.
  bool rownumAllowed = false;
  // The text that stands for ROWNUM in this block.
  std::string rownumSql;
};

// Result of a column lookup. A source of -1 means that several sources with unknown columns could
// own the name, which is then emitted unqualified. The scope pointer is usable only as long as
// that block is being translated.
struct ColRef {
  Scope* scope = nullptr;
  int source = -1;
  int column = -1;       // -1: column list unknown
  std::string name;      // column name
};

// Holds the state of one translation and is used for one statement. Catalog, resolver and text are
// kept by reference or view, so they must outlive it. PL/SQL validation makes a separate Emitter
// per embedded piece, which keeps that piece's parameters out of the block's own result.
class Emitter {
 public:
  Emitter(const Catalog& catalog, const VariableResolver* resolver, std::string_view text)
      : cat_(catalog), resolver_(resolver), text_(text), session_(catalog.SessionSchema()) {}

  Translation out;

  // Goes through QuoteStatement, so the quoted statement is shortened and a password in it masked
  // before it lands in an error message.
  [[noreturn]] void Fail(int code, const std::string& msg) const {
    throw EDBEngineError(code, msg + " in: " + QuoteStatement(text_));
  }
  // Uses the same code 900 and wording as the parser, so a construct is reported alike whether the
  // parser or the translator turns it down.
  [[noreturn]] void Unsupported(const std::string& what) const { Fail(900, "unsupported Oracle construct " + what); }
  [[noreturn]] void Invalid(const std::string& name) const {
    Fail(904, "ORA-00904: \"" + name + "\": invalid identifier");
  }

  // Gives a bind or variable its SQLite placeholder. The same name gets the same number again:
  // binds A, B, A become ?1, ?2, ?1. The prefixes V: and B: keep a PL/SQL variable X apart from a
  // bind :X.
  std::string Param(const std::string& name, bool isVariable) {
    std::string key = (isVariable ? "V:" : "B:") + (isVariable ? name : UpperIdentifier(name));
    auto it = paramIndex_.find(key);
    if (it != paramIndex_.end()) return "?" + std::to_string(it->second);
    out.params.push_back(Parameter{name, isVariable});
    out.bindOrder.push_back(name);
    // Taken after the push, so numbers start at 1 as in SQLite and the parameter numbered N sits
    // at out.params[N - 1].
    int idx = static_cast<int>(out.params.size());
    paramIndex_[key] = idx;
    return "?" + std::to_string(idx);
  }

  // ---------- names ----------
  bool IsDual(const Name& n) const {
    // An unqualified "DUAL" in quotes is an ordinary table name; just the unquoted form means the
    // one-row table.
    if (n.parts.size() == 1) return !n.parts[0].quoted && n.parts[0].text == "DUAL";
    if (n.parts.size() == 2)
      return n.parts[1].text == "DUAL" && (n.parts[0].text == "ZELOR" || n.parts[0].text == "SYS" || n.parts[0].text == "PUBLIC");
    return false;
  }

  // An unqualified name is tried in the session's schema before the dictionary views, so a user's
  // own table hides a view of the same name. A qualified name is looked up in its schema alone,
  // apart from DUAL. The result is non-null, since a failed lookup throws ORA-00942.
  CatalogTablePtr FindTable(const Name& n) const {
    CatalogTablePtr t;
    if (n.parts.size() == 1) {
      t = cat_.FindTable(session_, n.parts[0].text);
      if (!t) t = cat_.FindDictionaryView(n.parts[0].text);
    } else {
      t = cat_.FindTable(n.parts[0].text, n.parts[1].text);
      if (!t && IsDual(n)) t = cat_.FindDictionaryView("DUAL");
    }
    if (!t) Fail(942, "ORA-00942: table or view does not exist: " + n.Joined());
    return t;
  }

  // Oracle's schema and table become one SQLite identifier: table T of schema S is "S.T", not
  // "S"."T", because SQLite reads a qualifier as the name of an attached database. A sqliteName
  // set in the catalog takes precedence over that rule.
  std::string TableSql(const Name& n, const CatalogTable& t) const {
    std::string sqliteName = !t.sqliteName.empty() ? t.sqliteName : t.schema.empty() ? t.name : t.schema + "." + t.name;
    if (!n.dbLink.empty()) {
      std::string db = cat_.DbLinkDatabase(n.dbLink);
      // A database link turns into such a database qualifier, "DB"."S.T"; when the catalog names
      // no database for the link, the local table is used.
      if (!db.empty()) return Q(db) + "." + Q(sqliteName);
    }
    return Q(sqliteName);
  }

  // The unquoted SCHEMA.TABLE form, used as a key in the result (target table, locks, DDL details)
  // and not as SQL text.
  static std::string QualifiedName(const CatalogTable& t) { return t.schema.empty() ? t.name : t.schema + "." + t.name; }

  // Without an alias the table name itself serves as one, so FROM S.T still allows T.COL. The
  // origin copied into each column reaches the result for plain column references and is cleared
  // for computed values.
  Source TableSource(const Name& n, const CatalogTable& t, const Ident& alias) const {
    Source s;
    s.alias = alias.text.empty() ? t.name : alias.text;
    s.emitAlias = Q(s.alias);
    s.schema = t.schema;
    s.table = t.name;
    s.known = t.columnsKnown;
    for (const auto& c : t.columns) {
      ColumnInfo ci;
      ci.name = c.name;
      ci.type = c.type;
      ci.size = c.size;
      ci.scale = c.scale;
      ci.schema = t.schema;
      ci.table = t.name;
      ci.column = c.name;
      s.columns.push_back(std::move(ci));
    }
    (void)n;
    return s;
  }

  // An exact, case-sensitive match; -1 when the source has no such column.
  int ColumnIndex(const Source& s, const std::string& name) const {
    for (size_t i = 0; i < s.columns.size(); ++i)
      if (s.columns[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // Column reference by name, innermost scope first.
  std::optional<ColRef> FindColumn(Scope& scope, const Name& n) const {
    // One part is a column, two are alias and column, three are schema, table and column. The
    // first scope with a match ends the search, so an inner column hides an outer one and
    // ambiguity is judged within one scope.
    const auto& p = n.parts;
    for (Scope* s = &scope; s; s = s->parent) {
      if (p.size() == 1) {
        std::optional<ColRef> found;
        for (size_t i = 0; i < s->sources.size(); ++i) {
          const Source& src = s->sources[i];
          // A source with unknown columns might own the name, but that is a guess. It is left to
          // FindInUnknown, which EmitName tries after known columns and variables.
          if (!src.known) continue;
          int c = ColumnIndex(src, p[0].text);
          if (c < 0) continue;
          if (found) Fail(918, "ORA-00918: column ambiguously defined: " + p[0].text);
          found = ColRef{s, static_cast<int>(i), c, p[0].text};
        }
        if (found) return found;
      } else if (p.size() == 2) {
        for (size_t i = 0; i < s->sources.size(); ++i) {
          const Source& src = s->sources[i];
          if (src.alias != p[0].text) continue;
          int c = src.known ? ColumnIndex(src, p[1].text) : -1;
          // Once the alias matches, a missing column is an error here; the search does not go on
          // to an outer block that uses the same alias.
          if (src.known && c < 0) Invalid(p[0].text + "." + p[1].text);
          return ColRef{s, static_cast<int>(i), c, p[1].text};
        }
      } else if (p.size() == 3) {
        for (size_t i = 0; i < s->sources.size(); ++i) {
          const Source& src = s->sources[i];
          // Compares the real schema and table, not the alias, so S.T.COL finds the table even
          // when the statement gave it an alias.
          if (src.schema != p[0].text || src.table != p[1].text) continue;
          int c = src.known ? ColumnIndex(src, p[2].text) : -1;
          if (src.known && c < 0) Invalid(n.Joined());
          return ColRef{s, static_cast<int>(i), c, p[2].text};
        }
      }
    }
    return std::nullopt;
  }

  // A bare name no known column explains: taken from the one source whose
  // columns are unknown (in the innermost scope that has one).
  std::optional<ColRef> FindInUnknown(Scope& scope, const Name& n) const {
    // Meant as the last resort after FindColumn and the resolver, because it accepts a name
    // without being able to check it.
    if (n.parts.size() != 1) return std::nullopt;
    for (Scope* s = &scope; s; s = s->parent) {
      int unknown = -1, count = 0;
      for (size_t i = 0; i < s->sources.size(); ++i)
        if (!s->sources[i].known) {
          unknown = static_cast<int>(i);
          ++count;
        }
      if (count == 1) return ColRef{s, unknown, -1, n.parts[0].text};
      // Several candidates: source -1 makes EmitColumn write the bare name and leaves it to SQLite
      // to find the owner.
      if (count > 1) return ColRef{s, -1, -1, n.parts[0].text};
    }
    return std::nullopt;
  }

  // Turns a lookup result into SQL and copies the column's type and origin when they are known.
  // The wrapped flag is read from the scope that owns the column, so a subquery that refers to a
  // wrapped outer block also goes through "__RN".
  Typed EmitColumn(const ColRef& r) {
    Typed t;
    t.isColumn = true;
    if (r.source < 0) {
      t.sql = Q(r.name);
      t.info.name = r.name;
      return t;
    }
    const Source& src = r.scope->sources[r.source];
    if (r.column >= 0) t.info = src.columns[r.column];
    t.info.name = r.name;
    std::string inner = src.emitAlias.empty() ? Q(r.name) : src.emitAlias + "." + Q(r.name);
    if (r.scope->wrapped) {
      // The key doubles as the column name inside the numbered subquery: T.ID is read as
      // "__RN"."T.ID", and the subquery delivers "T"."ID" AS "T.ID". A key is stored once, since a
      // second column of that name would make the outer reference ambiguous.
      std::string key = src.alias + "." + r.name;
      auto& cols = r.scope->wrapCols;
      if (std::find_if(cols.begin(), cols.end(), [&](const auto& kv) { return kv.first == key; }) == cols.end())
        cols.emplace_back(key, inner);
      t.sql = Q("__RN") + "." + Q(key);
    } else {
      t.sql = inner;
    }
    return t;
  }

  // Both a missing resolver and an empty function object mean that there are no PL/SQL variables,
  // as for a plain statement.
  std::optional<std::string> Resolve(const std::vector<std::string>& parts) const {
    if (!resolver_ || !*resolver_) return std::nullopt;
    return (*resolver_)(parts);
  }

  static std::vector<std::string> Parts(const Name& n) {
    std::vector<std::string> v;
    for (const auto& p : n.parts) v.push_back(p.text);
    return v;
  }

  // A two-part name can be schema and function or package and function. With session schema S, P.F
  // is tried as P.F and then as S.P.F. The result is null when nothing matches, and callers may
  // then retry with -1 as the count.
  CatalogRoutinePtr FindRoutine(const Name& n, int argc) const {
    const auto& p = n.parts;
    if (p.size() == 1) return cat_.FindRoutine(session_ + "." + p[0].text, argc);
    if (p.size() == 2) {
      if (auto r = cat_.FindRoutine(p[0].text + "." + p[1].text, argc)) return r;
      return cat_.FindRoutine(session_ + "." + p[0].text + "." + p[1].text, argc);
    }
    if (p.size() == 3) return cat_.FindRoutine(n.Joined(), argc);
    return nullptr;
  }

  // The order of the lookups decides what a name means: pseudo columns, sequences, columns
  // qualified by an alias, functions without parentheses, other columns, PL/SQL variables, and
  // last a source with unknown columns. Moving one step changes which object wins when names
  // coincide.
  Typed EmitName(const Expr& e, Scope& scope) {
    const Name& n = e.name;
    const auto& p = n.parts;
    // Quoted names skip this part, so "USER" in quotes is an ordinary column while USER without
    // quotes is the function.
    if (p.size() == 1 && !p[0].quoted) {
      const std::string& w = p[0].text;
      if (w == "SYSDATE" || w == "CURRENT_DATE") return Typed{"ora_sysdate()", TypeOnly(OraType::Date), false, false};
      if (w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP") Unsupported(w);
      if (w == "USER") return Typed{"ora_user()", TypeOnly(OraType::Varchar2, 30), false, false};
      if (w == "UID") return Typed{"ora_uid()", TypeOnly(OraType::Number), false, false};
      if (w == "ROWNUM") {
        // ROWNUM has a meaning only where BlockSql supplies a row number, hence not in a DELETE or
        // UPDATE condition, for example.
        if (!scope.rownumAllowed) Unsupported("ROWNUM here");
        return Typed{scope.rownumSql, TypeOnly(OraType::Number), false, false};
      }
      if (w == "LEVEL") Unsupported("LEVEL");
      if (w == "ROWID") Unsupported("ROWID");
      // TRUE and FALSE yield to a column of that name and otherwise become the numbers 1 and 0.
      if (w == "TRUE" || w == "FALSE") {
        if (!FindColumn(scope, n)) return Typed{w == "TRUE" ? "1" : "0", TypeOnly(OraType::Number), false, false};
      }
    }
    // sequence pseudo columns
    if (p.size() >= 2 && !p.back().quoted && (p.back().text == "NEXTVAL" || p.back().text == "CURRVAL")) {
      // An alias with a column that happens to be called NEXTVAL or CURRVAL wins over a sequence.
      if (p.size() == 2 && FindColumn(scope, n)) return EmitColumn(*FindColumn(scope, n));
      // SEQ.NEXTVAL belongs to the session's schema; S.SEQ.NEXTVAL names its schema itself.
      std::string seq = p.size() == 2 ? session_ + "." + p[0].text : p[0].text + "." + p[1].text;
      if (p.size() > 3) Invalid(n.Joined());
      if (!cat_.SequenceExists(seq)) Fail(2289, "ORA-02289: sequence does not exist: " + seq);
      // Added after the existence check, which therefore looks for the name without the link; the
      // link travels inside the string passed to ora_nextval or ora_currval.
      if (!n.dbLink.empty()) seq += "@" + n.dbLink;
      std::string fn = p.back().text == "NEXTVAL" ? "ora_nextval(" : "ora_currval(";
      return Typed{fn + Lit(seq) + ")", TypeOnly(OraType::Number), false, false};
    }
    // qualified by an alias in scope: a column
    if (p.size() == 2) {
      if (auto r = FindColumn(scope, n)) return EmitColumn(*r);
    }
    // package functions / functions without parentheses
    if (p.size() >= 2 || (p.size() == 1 && !FindColumn(scope, n))) {
      // A variable or record field of the enclosing block hides a function of the same name.
      // Three-part names are not offered to the resolver, which deals in variables and record
      // fields.
      bool viaResolver = p.size() <= 2 && Resolve(Parts(n)).has_value();
      if (!viaResolver) {
        // Zero arguments, since the name stands without parentheses. A routine that is not a
        // function is passed over and the later lookups get their turn.
        if (auto r = FindRoutine(n, 0)) {
          if (r->kind == RoutineKind::Function) return EmitRoutineCall(*r, {}, e);
        }
      }
    }
    if (auto r = FindColumn(scope, n)) return EmitColumn(*r);
    if (auto v = Resolve(Parts(n))) {
      Typed t;
      // No column type is set for a variable, so a comparison with a number column wraps it: N = X
      // becomes N = ora_num(?1).
      t.sql = Param(*v, true);
      return t;
    }
    if (auto r = FindInUnknown(scope, n)) return EmitColumn(*r);
    // "ALIAS.COL" where the alias is a source with unknown columns was handled
    // by FindColumn; anything else is unknown.
    Invalid(n.Joined());
  }

  // ---------- expressions ----------
  Typed Ex(const Expr& e, Scope& scope) {
    // The counter is shared with QuerySql, so 400 limits expressions and queries nested in each
    // other together. An error leaves it raised, which does no harm because the Emitter is dropped
    // then.
    if (++depth_ > 400) Unsupported("expression nested too deeply");
    Typed t = ExInner(e, scope);
    --depth_;
    return t;
  }

  // Adds the call only where the type is not already a number: '12' becomes ora_num('12'), while a
  // NUMBER column and NULL stay as they are.
  std::string ToNum(const Typed& t) {
    if (t.isNull || t.info.type == OraType::Number) return t.sql;
    return "ora_num(" + t.sql + ")";
  }
  std::string ToDate(const Typed& t) {
    if (t.isNull || t.info.type == OraType::Date) return t.sql;
    return "ora_date(" + t.sql + ")";
  }
  // Dates need their own function because the session's date format applies to them; BLOBs are
  // passed through unconverted.
  std::string ToText(const Typed& t) {
    if (t.isNull || IsText(t.info.type)) return t.sql;
    if (t.info.type == OraType::Date) return "ora_to_char_date(" + t.sql + ")";
    if (t.info.type == OraType::Blob) return t.sql;
    return "ora_text(" + t.sql + ")";
  }
  // Used where a value is stored into a column of known type. Unlike Conform it also converts a
  // column whose own type is unknown. Targets other than number, date, VARCHAR2 and CHAR leave the
  // value alone.
  std::string Coerce(const Typed& t, OraType target) {
    switch (target) {
      case OraType::Number:
        return ToNum(t);
      case OraType::Date:
        return ToDate(t);
      case OraType::Varchar2:
      case OraType::Char:
        return ToText(t);
      default:
        return t.sql;
    }
  }

  // A value brought to a type where Oracle would convert it implicitly. A
  // column of unknown type is left to SQLite's column affinity.
  std::string Conform(const Typed& t, OraType target) {
    // NULL fits any type, so it stays bare here just as in Coerce.
    if (target == OraType::Unknown || t.isNull || t.info.type == target) return t.sql;
    if (IsText(target) && IsText(t.info.type)) return t.sql;
    // Binds are not columns and do get converted: D = :p with a DATE column D becomes D =
    // ora_date(?1).
    if (t.info.type == OraType::Unknown && t.isColumn) return t.sql;
    if (target == OraType::Clob || target == OraType::Blob) return t.sql;
    return Coerce(t, target);
  }

  // Both sides of a comparison brought to one type, as Oracle converts.
  void Harmonise(Typed& a, Typed& b) {
    // Changes at most one side, in place. For N = '5' the number outranks the text, so the right
    // side becomes ora_num('5'); two sides of equal rank are compared as they are.
    OraType ta = a.info.type, tb = b.info.type;
    if (ta == tb || a.isNull || b.isNull) return;
    // the side of the stronger type (DATE over NUMBER over text) wins
    if (Rank(ta) > Rank(tb)) b.sql = Conform(b, ta);
    else if (Rank(tb) > Rank(ta)) a.sql = Conform(a, tb);
  }

  // Text, LOBs and unknown types share rank 0, so none of them forces a conversion on the other
  // side.
  static int Rank(OraType t) { return t == OraType::Date ? 2 : t == OraType::Number ? 1 : 0; }

  // Several values compared with each other (IN lists, BETWEEN): all brought
  // to the strongest type among them.
  void Unify(std::vector<Typed>& v) {
    // For N IN ('1', 2) the target is Number and '1' becomes ora_num('1'), while N and 2 stay
    // unchanged. NULL has no say in the choice.
    OraType target = OraType::Unknown;
    for (const auto& t : v)
      if (!t.isNull && Rank(t.info.type) > Rank(target)) target = t.info.type;
    if (Rank(target) == 0) return;
    for (auto& t : v) t.sql = Conform(t, target);
  }

  // Lets callers recognise a construct regardless of parentheses, as in (ROWNUM) <= 5.
  static const Expr* Unparen(const Expr* e) {
    while (e->kind == ExprKind::Paren) e = e->kids[0].get();
    return e;
  }

  // Gathers A || B || C into one list from left to right, so a long chain becomes one ora_concat
  // call instead of nested ones. A part in parentheses ends the chain and is translated on its
  // own.
  void FlattenConcat(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == ExprKind::Binary && e.op == "||") {
      FlattenConcat(*e.kids[0], out);
      FlattenConcat(*e.kids[1], out);
    } else {
      out.push_back(&e);
    }
  }

  // Conditions are returned inside their own parentheses, so the grouping chosen by the parser
  // holds no matter how SQLite ranks its operators.
  Typed ExInner(const Expr& e, Scope& scope) {
    switch (e.kind) {
      case ExprKind::Null: {
        Typed t{"NULL", {}, true, false};
        return t;
      }
      case ExprKind::Number:
        return Typed{e.text, TypeOnly(OraType::Number), false, false};
      case ExprKind::String:
        // Oracle treats '' as NULL, so it is emitted as NULL. Marked isNull, it is also exempt
        // from conversions.
        if (e.text.empty()) return Typed{"NULL", TypeOnly(OraType::Varchar2), true, false};
        return Typed{Lit(e.text), TypeOnly(OraType::Varchar2, static_cast<int>(e.text.size())), false, false};
      case ExprKind::Bind: {
        Typed t;
        // Nothing is known about a bind's type here, so the place where it is used decides about a
        // conversion.
        t.sql = Param(e.text, false);
        return t;
      }
      case ExprKind::Name:
        return EmitName(e, scope);
      case ExprKind::Star:
        // A legitimate star is handled by SelectList or, for COUNT(*), by EmitBuiltin before it
        // gets here.
        Fail(900, "ORA-00936: missing expression (* here)");
      case ExprKind::Call:
        return EmitCall(e, scope);
      case ExprKind::Unary: {
        Typed a = Ex(*e.kids[0], scope);
        if (e.op == "+") return a;
        // The parentheses matter for a double minus: -(-5) written as --5 would start a SQL
        // comment.
        if (a.info.type == OraType::Number) return Typed{"(-" + a.sql + ")", TypeOnly(OraType::Number), false, false};
        return Typed{"ora_neg(" + a.sql + ")", TypeOnly(OraType::Number), false, false};
      }
      case ExprKind::Binary: {
        if (e.op == "||") {
          std::vector<const Expr*> parts;
          FlattenConcat(e, parts);
          std::string sql = "ora_concat(";
          for (size_t i = 0; i < parts.size(); ++i) {
            Typed a = Ex(*parts[i], scope);
            if (i) sql += ", ";
            // Dates are turned into text here, where the type is still known; other values go to
            // ora_concat unchanged.
            sql += a.info.type == OraType::Date ? "ora_to_char_date(" + a.sql + ")" : a.sql;
          }
          return Typed{sql + ")", TypeOnly(OraType::Varchar2, 4000), false, false};
        }
        Typed a = Ex(*e.kids[0], scope);
        Typed b = Ex(*e.kids[1], scope);
        OraType ta = a.info.type, tb = b.info.type;
        bool nums = ta == OraType::Number && tb == OraType::Number;
        // Arithmetic through functions: decimal results as Oracle's NUMBER
        // gives them (0.1 + 0.2 = 0.3), overflow as an error.
        if (e.op == "*") return Typed{"ora_mul(" + a.sql + ", " + b.sql + ")", TypeOnly(OraType::Number), false, false};
        if (e.op == "/") return Typed{"ora_div(" + a.sql + ", " + b.sql + ")", TypeOnly(OraType::Number), false, false};
        if (nums) {
          std::string fn = e.op == "+" ? "ora_add(" : "ora_sub(";
          return Typed{fn + a.sql + ", " + b.sql + ")", TypeOnly(OraType::Number), false, false};
        }
        // The result type for operands that are not both numbers. Date plus something is a date,
        // date minus date is a number of days, date minus number is a date. A date minus a bind
        // could be either, so it stays Unknown.
        OraType rt = OraType::Unknown;
        if (e.op == "+") {
          if (ta == OraType::Date || tb == OraType::Date) rt = OraType::Date;
        } else {
          if (ta == OraType::Date && tb == OraType::Date) rt = OraType::Number;
          else if (ta == OraType::Date && tb == OraType::Number) rt = OraType::Date;
          else if (ta == OraType::Number) rt = OraType::Number;
        }
        if (ta == OraType::Date && tb == OraType::Date && e.op == "+")
          Fail(975, "ORA-00975: date + date not allowed");
        std::string fn = e.op == "+" ? "ora_add(" : "ora_sub(";
        return Typed{fn + a.sql + ", " + b.sql + ")", TypeOnly(rt), false, false};
      }
      case ExprKind::Compare: {
        Typed a = Ex(*e.kids[0], scope);
        Typed b = Ex(*e.kids[1], scope);
        // Must come before the text is put together, since it rewrites the sql of one side.
        Harmonise(a, b);
        return Bool("(" + a.sql + " " + e.op + " " + b.sql + ")");
      }
      case ExprKind::And:
      case ExprKind::Or: {
        // An AND or OR node can hold more than two operands, which are joined in one pair of
        // parentheses: (a AND b AND c).
        std::string sql = "(";
        for (size_t i = 0; i < e.kids.size(); ++i) {
          if (i) sql += e.kind == ExprKind::And ? " AND " : " OR ";
          sql += Ex(*e.kids[i], scope).sql;
        }
        return Bool(sql + ")");
      }
      case ExprKind::Not:
        return Bool("(NOT " + Ex(*e.kids[0], scope).sql + ")");
      case ExprKind::IsNull:
        return Bool("(" + Ex(*e.kids[0], scope).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"));
      case ExprKind::Like: {
        Typed a = Ex(*e.kids[0], scope);
        Typed b = Ex(*e.kids[1], scope);
        // Both operands are compared as text, so a NUMBER column in LIKE '1%' is wrapped in
        // ora_text first.
        std::string sql = "(" + Conform(a, OraType::Varchar2) + (e.negated ? " NOT LIKE " : " LIKE ") + Conform(b, OraType::Varchar2);
        if (e.kids.size() > 2) sql += " ESCAPE " + Ex(*e.kids[2], scope).sql;
        return Bool(sql + ")");
      }
      case ExprKind::InList: {
        std::vector<Typed> items;
        // The first kid is the value being tested and the rest are the list; they go through Unify
        // together so that the comparison uses one type.
        for (const auto& k : e.kids) items.push_back(Ex(*k, scope));
        Unify(items);
        std::string sql = "(" + items[0].sql + (e.negated ? " NOT IN (" : " IN (");
        for (size_t i = 1; i < items.size(); ++i) sql += (i > 1 ? ", " : "") + items[i].sql;
        return Bool(sql + "))");
      }
      case ExprKind::InQuery: {
        Typed a = Ex(*e.kids[0], scope);
        std::vector<ColumnInfo> cols;
        // This block becomes the parent scope, which lets the subquery refer to its columns. No
        // conversion is made between the tested value and the subquery's column.
        std::string q = QuerySql(*e.query, &scope, nullptr, &cols);
        return Bool("(" + a.sql + (e.negated ? " NOT IN (" : " IN (") + q + "))");
      }
      case ExprKind::Between: {
        std::vector<Typed> v;
        for (const auto& k : e.kids) v.push_back(Ex(*k, scope));
        // The tested value and both bounds get one type, so D BETWEEN '...' AND '...' converts
        // both strings to dates.
        Unify(v);
        return Bool("(" + v[0].sql + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + v[1].sql + " AND " + v[2].sql + ")");
      }
      case ExprKind::Exists: {
        std::vector<ColumnInfo> cols;
        std::string q = QuerySql(*e.query, &scope, nullptr, &cols);
        return Bool(std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + q + "))");
      }
      case ExprKind::Case: {
        std::string sql = "CASE";
        // A simple CASE keeps its operand as the one kid; a searched CASE has no kids and its
        // WHENs are conditions.
        if (!e.kids.empty()) sql += " " + Ex(*e.kids[0], scope).sql;
        ColumnInfo type;
        bool typed = false;
        for (const auto& w : e.whens) {
          // The result is translated before its condition. That can give a variable in THEN a
          // lower number than one in WHEN, which is harmless because placeholders are written with
          // explicit numbers.
          Typed th = Ex(*w.then, scope);
          sql += " WHEN " + Ex(*w.when, scope).sql + " THEN " + th.sql;
          // The first result that is not NULL sets the type of the whole CASE.
          if (!typed && !th.isNull) {
            type = th.info;
            typed = true;
          }
        }
        if (e.elseExpr) {
          Typed el = Ex(*e.elseExpr, scope);
          sql += " ELSE " + el.sql;
          if (!typed && !el.isNull) type = el.info;
        }
        // A computed value is not a table column, so the origin taken over with the type is
        // removed.
        type.schema.clear();
        type.table.clear();
        type.column.clear();
        return Typed{sql + " END", type, false, false};
      }
      case ExprKind::Subquery: {
        std::vector<ColumnInfo> cols;
        std::string q = QuerySql(*e.query, &scope, nullptr, &cols);
        // The first output column gives the type. The list may be empty when the subquery selects
        // * from a source with unknown columns.
        ColumnInfo info = cols.empty() ? ColumnInfo{} : cols[0];
        info.schema.clear();
        info.table.clear();
        info.column.clear();
        return Typed{"(" + q + ")", info, false, false};
      }
      case ExprKind::Tuple: {
        std::string sql = "(";
        for (size_t i = 0; i < e.kids.size(); ++i) {
          if (i) sql += ", ";
          sql += Ex(*e.kids[i], scope).sql;
        }
        // A tuple has no type of its own, and its elements are emitted without conversion.
        return Typed{sql + ")", {}, false, false};
      }
      case ExprKind::CursorAttribute: {
        // The attribute is offered to the resolver as an extra name part; SQL%ROWCOUNT arrives as
        // SQL and %ROWCOUNT, which is the shape MakeResolver tests for.
        std::vector<std::string> parts = Parts(e.name);
        parts.push_back(e.op);
        if (auto v = Resolve(parts)) return Typed{Param(*v, true), TypeOnly(OraType::Number), false, false};
        Unsupported(e.name.Joined() + e.op + " outside a PL/SQL block");
      }
      case ExprKind::Paren: {
        Typed t = Ex(*e.kids[0], scope);
        t.sql = "(" + t.sql + ")";
        // A parenthesised column counts as an expression: the select list names it by its default
        // name, and Conform no longer leaves an unknown type to column affinity.
        t.isColumn = false;
        return t;
      }
    }
    Unsupported("expression");
  }

  // SQLite conditions yield 1, 0 or NULL, hence the Number type.
  static Typed Bool(std::string sql) { return Typed{std::move(sql), TypeOnly(OraType::Number), false, false}; }

  // ---------- calls ----------
  std::vector<Typed> Args(const Expr& e, Scope& scope, size_t minArgs, size_t maxArgs) {
    // The checks shared by the simple built-in functions, followed by translation of the arguments
    // from left to right. Both bounds are inclusive; for SUBSTR they are 2 and 3, so SUBSTR(S)
    // fails with ORA-00909.
    const std::string name = e.name.Joined();
    for (const auto& a : e.args)
      if (!a.name.empty()) Unsupported("named argument in " + name);
    if (e.args.size() < minArgs || e.args.size() > maxArgs)
      Fail(909, "ORA-00909: invalid number of arguments in " + name);
    if (e.distinct) Unsupported("DISTINCT in " + name);
    if (e.over) Unsupported(name + " OVER");
    std::vector<Typed> v;
    for (const auto& a : e.args) v.push_back(Ex(*a.value, scope));
    return v;
  }

  static std::string Join(const std::vector<Typed>& v, size_t from = 0) {
    std::string r;
    for (size_t i = from; i < v.size(); ++i) {
      if (i > from) r += ", ";
      r += v[i].sql;
    }
    return r;
  }

  Typed Fn(const std::string& fn, const std::vector<Typed>& a, ColumnInfo type) {
    return Typed{fn + "(" + Join(a) + ")", std::move(type), false, false};
  }

  // Built-in functions are tried before the catalog, so a schema function with the name of a
  // supported built-in is reached only when qualified or quoted.
  Typed EmitCall(const Expr& e, Scope& scope) {
    const Name& n = e.name;
    // Stays empty for qualified or quoted names, which then skip the built-in functions.
    std::string w = n.parts.size() == 1 && !n.parts[0].quoted ? n.parts[0].text : std::string();
    if (n.parts.size() == 2 && n.parts[0].text == "DBMS_LOB" && n.parts[1].text == "GETLENGTH") {
      auto a = Args(e, scope, 1, 1);
      return Fn("ora_lob_length", a, TypeOnly(OraType::Number));
    }
    if (n.parts.size() == 2 && (n.parts[0].text == "DBMS_LOB" || n.parts[0].text.rfind("DBMS_", 0) == 0 ||
                                n.parts[0].text.rfind("UTL_", 0) == 0)) {
      // Refused by name here, so that the message points at the package call instead of at an
      // unknown identifier.
      Unsupported(n.Joined());
    }
    if (!w.empty()) {
      if (auto t = EmitBuiltin(w, e, scope)) return *t;
    }
    int argc = static_cast<int>(e.args.size());
    CatalogRoutinePtr r = FindRoutine(n, argc);
    // Second try without the exact argument count. If it finds a routine, ArrangeArguments and
    // EmitRoutineCall judge the arguments and report what does not fit.
    if (!r) r = FindRoutine(n, -1);
    if (!r) {
      if (!w.empty()) Unsupported("function " + w);
      Invalid(n.Joined());
    }
    if (r->kind != RoutineKind::Function) Fail(904, "ORA-00904: \"" + n.Joined() + "\": not a function");
    if (e.over || e.distinct || e.starArg) Unsupported(n.Joined() + " with DISTINCT, * or OVER");
    return EmitRoutineCall(*r, e.args, e, &scope);
  }

  // Writes a call by position in the order of the routine's parameters. For F(A, B, C) with
  // defaults on B and C, F(1, C => 3) gives F(1, ora_default(), 3), and F(1) gives just F(1).
  Typed EmitRoutineCall(const CatalogRoutine& r, const std::vector<Argument>& args, const Expr& e,
                        Scope* scope = nullptr) {
    (void)e;
    // Null entries are parameters the call leaves out, which is accepted only where the routine
    // declares a default.
    std::vector<const Expr*> arranged = ArrangeArguments(r, args);
    for (size_t i = 0; i < arranged.size(); ++i)
      if (!arranged[i] && !r.params[i].hasDefault)
        Fail(6553, "ORA-06553: PLS-306: wrong number or types of arguments in call to '" + r.name + "'");
    // Omitted parameters at the end are dropped from the call; those before a given one need a
    // marker to keep later arguments in position.
    size_t last = arranged.size();
    while (last > 0 && !arranged[last - 1]) --last;
    std::string sql = Q(r.name) + "(";
    for (size_t i = 0; i < last; ++i) {
      if (i) sql += ", ";
      if (!arranged[i]) {
        sql += "ora_default()";
        continue;
      }
      // The scope may be null when the call has no arguments, as from EmitName; the entries are
      // then null too and this line is not reached.
      Typed a = Ex(*arranged[i], *scope);
      sql += a.sql;
    }
    return Typed{sql + ")", TypeOnly(r.resultType), false, false};
  }

  // An empty result means that the name is not handled here and EmitCall should ask the catalog;
  // constructs that are recognised but cannot be translated throw.
  std::optional<Typed> EmitBuiltin(const std::string& w, const Expr& e, Scope& scope) {
    auto num = TypeOnly(OraType::Number);
    auto txt = TypeOnly(OraType::Varchar2, 4000);
    auto date = TypeOnly(OraType::Date);
    // aggregates and analytic functions
    static const std::unordered_set<std::string> aggregates = {"COUNT", "SUM", "MAX", "MIN", "AVG"};
    static const std::unordered_set<std::string> analytic = {"ROW_NUMBER", "RANK", "DENSE_RANK", "LAG", "LEAD",
                                                             "FIRST_VALUE", "LAST_VALUE"};
    if (aggregates.count(w) || analytic.count(w)) {
      for (const auto& a : e.args)
        if (!a.name.empty()) Unsupported("named argument in " + w);
      if (analytic.count(w) && !e.over) Unsupported(w + " without OVER");
      if (e.over && e.distinct && w == "COUNT" && e.over->orderBy.empty() && e.args.size() == 1) {
        // SQLite has no DISTINCT in window aggregates: distinct values =
        // dense rank ascending + descending - 1, less one when NULL is among them.
        Typed x = Ex(*e.args[0].value, scope);
        // Worked through for the values NULL, 5, 5, 7: a row with 5 has rank 2 ascending and 2
        // descending, so 2 + 2 - 1 = 3, less 1 for the NULL, gives the 2 distinct values.
        std::string part;
        if (!e.over->partitionBy.empty()) part = PartitionSql(*e.over, scope);
        std::string p = part.empty() ? "" : part + " ";
        std::string sql = "(dense_rank() OVER (" + p + "ORDER BY " + x.sql + ") + dense_rank() OVER (" + p +
                          "ORDER BY " + x.sql + " DESC) - 1 - max(CASE WHEN " + x.sql +
                          " IS NULL THEN 1 ELSE 0 END) OVER (" + part + "))";
        return Typed{sql, num, false, false};
      }
      if (e.over && e.distinct) Unsupported(w + "(DISTINCT ...) OVER");
      // SQLite has functions of these names, so the lower-case name is enough.
      std::string sql = w == "COUNT" ? "count(" : ToLower(w) + "(";
      ColumnInfo type = num;
      if (e.starArg) {
        if (w != "COUNT") Fail(936, "ORA-00936: missing expression in " + w + "(*)");
        sql += "*";
      } else {
        if (aggregates.count(w) && e.args.size() != 1) Fail(909, "ORA-00909: invalid number of arguments in " + w);
        if (e.distinct) sql += "DISTINCT ";
        std::vector<Typed> a;
        for (const auto& arg : e.args) a.push_back(Ex(*arg.value, scope));
        if ((w == "MAX" || w == "MIN" || w == "LAG" || w == "LEAD" || w == "FIRST_VALUE" || w == "LAST_VALUE") &&
            !a.empty()) {
          // These functions return one of their input values, so the result has the argument's
          // type instead of Number: MAX over a DATE column is a date and is compared as one.
          type = a[0].info;
          type.schema.clear();
          type.table.clear();
          type.column.clear();
        }
        // Oracle adds up numeric text as numbers, so a text argument is converted before it is
        // summed.
        if ((w == "SUM" || w == "AVG") && !a.empty()) a[0].sql = Conform(a[0], OraType::Number);
        sql += Join(a);
      }
      sql += ")";
      if (e.over) sql += " OVER (" + OverSql(*e.over, scope) + ")";
      // Wrapped last, because OVER has to follow the aggregate directly: ora_num(sum(X) OVER
      // (...)).
      if (w == "SUM" || w == "AVG") sql = "ora_num(" + sql + ")";  // without the binary float residue
      return Typed{sql, type, false, false};
    }
    if (e.over) Unsupported(w + " OVER");
    if (w == "NVL") {
      auto a = Args(e, scope, 2, 2);
      // The first argument sets the type and the second is converted to it, so NVL(N, '0') becomes
      // coalesce(N, ora_num('0')). A literal NULL in front has no type to offer, and the second
      // argument is taken as it is.
      ColumnInfo type = a[0].isNull ? a[1].info : a[0].info;
      type.schema.clear();
      type.table.clear();
      type.column.clear();
      std::string second = a[0].isNull ? a[1].sql : Conform(a[1], a[0].info.type);
      return Typed{"coalesce(" + a[0].sql + ", " + second + ")", type, false, false};
    }
    if (w == "NVL2") {
      auto a = Args(e, scope, 3, 3);
      // Here the second argument, the one returned for a non-NULL value, sets the type, and the
      // third is converted to it.
      ColumnInfo type = a[1].info;
      type.schema.clear();
      type.table.clear();
      type.column.clear();
      return Typed{"CASE WHEN " + a[0].sql + " IS NOT NULL THEN " + a[1].sql + " ELSE " + Conform(a[2], a[1].info.type) +
                       " END",
                   type, false, false};
    }
    if (w == "COALESCE") {
      auto a = Args(e, scope, 1, 255);
      // SQLite's coalesce needs at least two arguments, so a single one is returned as it stands.
      if (a.size() == 1) return a[0];
      ColumnInfo type = a[0].info;
      type.schema.clear();
      type.table.clear();
      type.column.clear();
      return Fn("coalesce", a, type);
    }
    if (w == "NULLIF") {
      auto a = Args(e, scope, 2, 2);
      // The two values are compared with each other, so they need one type first, just like the
      // sides of an = condition.
      Harmonise(a[0], a[1]);
      return Fn("nullif", a, a[0].info);
    }
    if (w == "DECODE") {
      auto a = Args(e, scope, 3, 255);
      // result type: the first result's (a NULL first result: VARCHAR2)
      ColumnInfo type = a[2].isNull ? TypeOnly(OraType::Varchar2, 4000) : a[2].info;
      type.schema.clear();
      type.table.clear();
      type.column.clear();
      // CASE keeps Oracle's evaluation: only the chosen result is computed
      // (DECODE(x, 0, 0, y / x) must not divide by zero).
      OraType searchType = a[1].isNull ? OraType::Unknown : a[1].info.type;
      // Tells ora_deq how to compare, judged by the first search value: 1 for a number, 2 for text
      // or a date, 0 when that value is NULL or its type gives no clue. The same mode serves for
      // the later search values.
      std::string mode = searchType == OraType::Number ? "1" : IsText(searchType) || searchType == OraType::Date ? "2" : "0";
      std::string sql = "CASE";
      // Takes search and result in pairs after the tested value. DECODE(X, 1, 'a', NULL, 'b', 'c')
      // has six arguments: pairs start at 1 and 3, and index 5 is left over as the ELSE. Without a
      // leftover, CASE yields NULL, as DECODE does.
      size_t i = 1;
      for (; i + 1 < a.size(); i += 2) {
        // DECODE regards two NULLs as equal, which an = comparison would not, so a NULL search
        // value becomes an IS NULL test.
        std::string cond = a[i].isNull ? "(" + a[0].sql + " IS NULL)"
                                       : "ora_deq(" + a[0].sql + ", " + a[i].sql + ", " + mode + ")";
        // The first result defines the type and needs no conversion; later ones and the default
        // are brought to it.
        sql += " WHEN " + cond + " THEN " + (i == 1 ? a[i + 1].sql : Conform(a[i + 1], type.type));
      }
      if (i < a.size()) sql += " ELSE " + Conform(a[i], type.type);
      return Typed{sql + " END", type, false, false};

    }
    if (w == "TO_CHAR") {
      auto a = Args(e, scope, 1, 3);
      if (a.size() == 3) a.pop_back();  // NLS parameters: the session's apply
      // The type known here selects the function; for text or an unknown type the generic
      // ora_to_char has to decide from the value itself.
      std::string fn = a[0].info.type == OraType::Date     ? "ora_to_char_date"
                       : a[0].info.type == OraType::Number ? "ora_to_char_num"
                                                           : "ora_to_char";
      return Fn(fn, a, TypeOnly(OraType::Varchar2, 4000));
    }
    if (w == "TO_DATE") return Fn("ora_to_date", Args(e, scope, 1, 2), date);
    if (w == "TO_NUMBER") return Fn("ora_to_number", Args(e, scope, 1, 2), num);
    if (w == "TRUNC" || w == "ROUND") {
      auto a = Args(e, scope, 1, 2);
      std::string base = w == "TRUNC" ? "ora_trunc" : "ora_round";
      // TRUNC and ROUND work on dates as well as numbers. When the type is not known to be either,
      // the generic function is called and the result type stays Unknown, so that later uses still
      // convert it.
      OraType t0 = a[0].info.type;
      std::string fn = t0 == OraType::Date ? base + "_date" : t0 == OraType::Number ? base + "_num" : base;
      return Fn(fn, a, TypeOnly(t0 == OraType::Date ? OraType::Date : t0 == OraType::Number ? OraType::Number : OraType::Unknown));
    }
    // The functions below map one to one: Args enforces the allowed number of arguments, and the
    // last argument of Fn is the type that surrounding expressions will see.
    if (w == "ADD_MONTHS") return Fn("ora_add_months", Args(e, scope, 2, 2), date);
    if (w == "LAST_DAY") return Fn("ora_last_day", Args(e, scope, 1, 1), date);
    if (w == "MONTHS_BETWEEN") return Fn("ora_months_between", Args(e, scope, 2, 2), num);
    if (w == "SUBSTR") return Fn("ora_substr", Args(e, scope, 2, 3), txt);
    if (w == "INSTR") return Fn("ora_instr", Args(e, scope, 2, 4), num);
    if (w == "LENGTH") return Fn("ora_length", Args(e, scope, 1, 1), num);
    if (w == "LENGTHB") return Fn("ora_lengthb", Args(e, scope, 1, 1), num);
    if (w == "LPAD") return Fn("ora_lpad", Args(e, scope, 2, 3), txt);
    if (w == "RPAD") return Fn("ora_rpad", Args(e, scope, 2, 3), txt);
    if (w == "TRIM") return Fn("ora_trim", Args(e, scope, 1, 1), txt);
    if (w == "LTRIM") return Fn("ora_ltrim", Args(e, scope, 1, 2), txt);
    if (w == "RTRIM") return Fn("ora_rtrim", Args(e, scope, 1, 2), txt);
    if (w == "REPLACE") return Fn("ora_replace", Args(e, scope, 2, 3), txt);
    if (w == "TRANSLATE") return Fn("ora_translate", Args(e, scope, 3, 3), txt);
    if (w == "CHR") return Fn("ora_chr", Args(e, scope, 1, 1), TypeOnly(OraType::Varchar2, 1));
    if (w == "ASCII") return Fn("ora_ascii", Args(e, scope, 1, 1), num);
    if (w == "UPPER") return Fn("ora_upper", Args(e, scope, 1, 1), txt);
    if (w == "LOWER") return Fn("ora_lower", Args(e, scope, 1, 1), txt);
    if (w == "INITCAP") return Fn("ora_initcap", Args(e, scope, 1, 1), txt);
    if (w == "GREATEST" || w == "LEAST") {
      auto a = Args(e, scope, 1, 255);
      ColumnInfo type = a[0].info;
      type.schema.clear();
      type.table.clear();
      type.column.clear();
      // Oracle compares in the type of the first argument, so GREATEST(N, '5') turns '5' into
      // ora_num('5').
      for (size_t i = 1; i < a.size(); ++i) a[i].sql = Conform(a[i], type.type);
      return Fn(w == "GREATEST" ? "ora_greatest" : "ora_least", a, type);
    }
    if (w == "MOD") return Fn("ora_mod", Args(e, scope, 2, 2), num);
    if (w == "ABS") return Fn("ora_abs", Args(e, scope, 1, 1), num);
    if (w == "SIGN") return Fn("ora_sign", Args(e, scope, 1, 1), num);
    if (w == "FLOOR") return Fn("ora_floor", Args(e, scope, 1, 1), num);
    if (w == "CEIL") return Fn("ora_ceil", Args(e, scope, 1, 1), num);
    if (w == "POWER") return Fn("ora_power", Args(e, scope, 2, 2), num);
    if (w == "SQRT") return Fn("ora_sqrt", Args(e, scope, 1, 1), num);
    if (w == "SYS_CONTEXT") return Fn("ora_sys_context", Args(e, scope, 2, 2), TypeOnly(OraType::Varchar2, 256));
    if (w == "EMPTY_CLOB") {
      // Called for its checks alone: an argument, DISTINCT or OVER is refused.
      Args(e, scope, 0, 0);
      // An empty LOB is not NULL, so unlike the literal '' it is emitted as a real empty value.
      return Typed{"''", TypeOnly(OraType::Clob), false, false};
    }
    if (w == "EMPTY_BLOB") {
      Args(e, scope, 0, 0);
      return Typed{"X''", TypeOnly(OraType::Blob), false, false};
    }
    // Oracle functions that have no translation here. A routine of that name in the catalog still
    // takes effect; otherwise the error names the function.
    static const std::unordered_set<std::string> unsupported = {
        "LISTAGG", "REGEXP_LIKE", "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_INSTR", "REGEXP_COUNT", "XMLAGG",
        "XMLELEMENT", "SYS_GUID", "USERENV", "NEXT_DAY", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "TO_TIMESTAMP",
        "LNNVL", "TO_CLOB", "TO_BLOB", "HEXTORAW", "RAWTOHEX", "NLS_UPPER", "NLS_LOWER", "SOUNDEX", "VSIZE", "DUMP",
        "CONCAT", "BITAND", "EXP", "LN", "LOG", "SIN", "COS", "TAN", "WIDTH_BUCKET", "STDDEV", "VARIANCE", "MEDIAN"};
    if (unsupported.count(w)) {
      if (!FindRoutine(e.name, -1)) Unsupported(w);
    }
    return std::nullopt;
  }

  // Changes ASCII letters alone and does not depend on the locale, which suffices for the function
  // names passed in.
  static std::string ToLower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }

  // The partition without any ordering, for the COUNT(DISTINCT ...) rewrite, which adds its own
  // ORDER BY. Empty when the clause has no PARTITION BY.
  std::string PartitionSql(const OverClause& o, Scope& scope) {
    std::string sql;
    for (size_t i = 0; i < o.partitionBy.size(); ++i) sql += (i ? ", " : "PARTITION BY ") + Ex(*o.partitionBy[i], scope).sql;
    return sql;
  }

  // The text between the parentheses of OVER; both parts are optional, so OVER () stays possible.
  std::string OverSql(const OverClause& o, Scope& scope) {
    std::string sql;
    if (!o.partitionBy.empty()) {
      sql += "PARTITION BY ";
      for (size_t i = 0; i < o.partitionBy.size(); ++i) {
        if (i) sql += ", ";
        sql += Ex(*o.partitionBy[i], scope).sql;
      }
    }
    if (!o.orderBy.empty()) {
      if (!sql.empty()) sql += " ";
      sql += "ORDER BY ";
      for (size_t i = 0; i < o.orderBy.size(); ++i) {
        if (i) sql += ", ";
        sql += Ex(*o.orderBy[i].expr, scope).sql + OrderSuffix(o.orderBy[i]);
      }
    }
    return sql;
  }

  static std::string OrderSuffix(const OrderItem& o) {
    std::string s = o.descending ? " DESC" : "";
    // 1 means NULLS FIRST and 2 NULLS LAST; 0 means that the statement does not say. Oracle then
    // puts NULLs last when ascending and first when descending, the reverse of SQLite, so the
    // placement is written out: A DESC becomes A DESC NULLS FIRST.
    int nulls = o.nulls ? o.nulls : (o.descending ? 1 : 2);
    s += nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
    return s;
  }

  // ---------- queries ----------
  static void Conjuncts(const Expr* e, std::vector<const Expr*>& out) {
    // Splits a WHERE clause into conditions that can be placed separately: A AND (B AND C) gives
    // A, B and C. An OR stays in one piece. A missing WHERE gives an empty list.
    if (!e) return;
    if (e->kind == ExprKind::And) {
      for (const auto& k : e->kids) Conjuncts(k.get(), out);
    } else if (e->kind == ExprKind::Paren && Unparen(e)->kind == ExprKind::And) {
      Conjuncts(Unparen(e), out);
    } else {
      out.push_back(e);
    }
  }

  // Names of an expression, not descending into subqueries.
  static void CollectNames(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == ExprKind::Name) out.push_back(&e);
    for (const auto& k : e.kids) CollectNames(*k, out);
    for (const auto& a : e.args) CollectNames(*a.value, out);
    for (const auto& w : e.whens) {
      CollectNames(*w.when, out);
      CollectNames(*w.then, out);
    }
    if (e.elseExpr) CollectNames(*e.elseExpr, out);
    if (e.over) {
      for (const auto& p : e.over->partitionBy) CollectNames(*p, out);
      for (const auto& o : e.over->orderBy) CollectNames(*o.expr, out);
    }
  }

  static bool HasOr(const Expr& e) {
    if (e.kind == ExprKind::Or) return true;
    for (const auto& k : e.kids)
      if (HasOr(*k)) return true;
    return false;
  }

  // ROWNUM in quotes is an ordinary column name and does not count.
  static bool IsRownum(const Expr* e) {
    e = Unparen(e);
    return e->kind == ExprKind::Name && e->name.parts.size() == 1 && !e->name.parts[0].quoted &&
           e->name.parts[0].text == "ROWNUM";
  }

  // Does not look into subqueries, because a ROWNUM there numbers the rows of the subquery's own
  // block.
  static bool UsesRownum(const Expr& e) {
    if (IsRownum(&e)) return true;
    for (const auto& k : e.kids)
      if (UsesRownum(*k)) return true;
    for (const auto& a : e.args)
      if (UsesRownum(*a.value)) return true;
    for (const auto& w : e.whens)
      if (UsesRownum(*w.when) || UsesRownum(*w.then)) return true;
    if (e.elseExpr && UsesRownum(*e.elseExpr)) return true;
    return false;
  }

  // "ROWNUM <= n", "ROWNUM < n", "ROWNUM = 1" (and mirrored): the LIMIT, or "".
  std::string RownumLimit(const Expr* c, Scope& scope) {
    // An empty result is no error: it tells BlockSql to test the condition against real row
    // numbers instead.
    c = Unparen(c);
    if (c->kind != ExprKind::Compare) return "";
    const Expr* l = c->kids[0].get();
    const Expr* r = c->kids[1].get();
    std::string op = c->op;
    if (!IsRownum(l) && IsRownum(r)) {
      // Puts ROWNUM on the left and turns the operator round: 5 >= ROWNUM becomes ROWNUM <= 5.
      std::swap(l, r);
      if (op == "<") op = ">";
      else if (op == ">") op = "<";
      else if (op == "<=") op = ">=";
      else if (op == ">=") op = "<=";
    }
    if (!IsRownum(l) || UsesRownum(*r)) return "";
    const Expr* v = Unparen(r);
    // LIMIT cannot refer to columns, so nothing but a literal or a bind qualifies.
    if (v->kind != ExprKind::Number && v->kind != ExprKind::Bind) return "";
    std::string n = Ex(*v, scope).sql;
    // ROWNUM <= 4.5 keeps 4 rows. The max(0, ...) is needed because SQLite takes a negative LIMIT
    // as no limit, whereas ROWNUM <= -1 must give no rows.
    if (op == "<=") return "max(0, CAST(ora_floor(" + n + ") AS INTEGER))";
    // ROWNUM < 5 gives 5 - 1 = 4 rows, and ROWNUM < 4.5 also gives 4, since the ceiling is 5.
    if (op == "<") return "max(0, CAST(ora_ceil(" + n + ") AS INTEGER) - 1)";
    // The first row has number 1, and a row that fails the test uses up no number. ROWNUM = 2
    // therefore matches nothing, which is a limit of 0.
    if (op == "=") return "CASE WHEN " + n + " = 1 THEN 1 ELSE 0 END";
    return "";
  }

  // hasLimit reports a LIMIT at the end of the text; SQLite accepts that in a member of a compound
  // query only inside a subquery.
  struct BlockResult {
    std::string sql;
    bool hasLimit = false;
  };

  // One query block. orderBy is given when the block is the whole query.
  BlockResult BlockSql(const QueryBlock& b, Scope* parent, const std::vector<OrderItem>* orderBy,
                       const std::vector<OraType>* coerce, std::vector<ColumnInfo>* columns) {
    // A block in parentheses is translated as a query of its own and read through SELECT *. A
    // limit inside it is enclosed already, hence the false.
    if (b.nested) {
      std::string q = QuerySql(*b.nested, parent, coerce, columns);
      return {"SELECT * FROM (" + q + ")", false};
    }
    Scope scope;
    scope.parent = parent;
    // FROM
    bool dualOnly = false;
    // Runs parallel to b.from and scope.sources: each branch of the loop adds exactly one entry to
    // both lists, and the join code relies on equal indexes.
    std::vector<std::string> fromSql;
    for (const auto& f : b.from) {
      if (f.kind == FromKind::Table && IsDual(f.table)) {
        CatalogTablePtr t = cat_.FindDictionaryView("DUAL");
        bool anyStar = std::any_of(b.items.begin(), b.items.end(),
                                   [](const SelectItem& it) { return it.expr->kind == ExprKind::Star; });
        // SQLite needs no FROM for a single computed row, so SELECT 1 FROM DUAL becomes SELECT 1.
        // FROM is kept when a star has to be expanded, or when the catalog has a DUAL view and the
        // block has a WHERE.
        if (b.from.size() == 1 && !anyStar && !t) {
          dualOnly = true;
        } else if (b.from.size() == 1 && !anyStar && b.where == nullptr) {
          dualOnly = true;
        }
        Source s;
        s.alias = f.alias.text.empty() ? "DUAL" : f.alias.text;
        s.emitAlias = Q(s.alias);
        ColumnInfo dummy;
        dummy.name = "DUMMY";
        dummy.type = OraType::Varchar2;
        dummy.size = 1;
        s.columns.push_back(dummy);
        if (t) {
          fromSql.push_back(TableSql(f.table, *t) + " AS " + s.emitAlias);
        } else {
          // With no DUAL in the catalog, a subquery of one row supplies its single column.
          fromSql.push_back("(SELECT 'X' AS \"DUMMY\") AS " + s.emitAlias);
        }
        scope.sources.push_back(std::move(s));
        continue;
      }
      // Looked up before the catalog, so a name from a WITH clause hides a table of the same name.
      if (const Cte* cte = f.kind == FromKind::Table ? FindCte(f.table) : nullptr) {
        Source s;
        s.alias = f.alias.text.empty() ? cte->name : f.alias.text;
        s.emitAlias = Q(s.alias);
        s.columns = cte->columns;
        s.known = cte->known;
        fromSql.push_back(Q(cte->name) + " AS " + s.emitAlias);
        scope.sources.push_back(std::move(s));
        continue;
      }
      if (f.kind == FromKind::Table) {
        CatalogTablePtr t = FindTable(f.table);
        Source s = TableSource(f.table, *t, f.alias);
        fromSql.push_back(TableSql(f.table, *t) + " AS " + s.emitAlias);
        scope.sources.push_back(std::move(s));
      } else if (f.kind == FromKind::Subquery) {
        Source s;
        // A derived table without an alias gets a generated one, __D1 and so on, because its
        // columns are emitted with a qualifier.
        s.alias = f.alias.text.empty() ? "__D" + std::to_string(++derived_) : f.alias.text;
        s.emitAlias = Q(s.alias);
        // Receives the parent scope and not this block's, as a derived table cannot see the other
        // entries of the same FROM.
        std::string q = QuerySql(*f.query, parent, nullptr, &s.columns);
        // Has to be read before anything else is translated, since the next query overwrites the
        // flag.
        s.known = !lastStarUnknown_;
        fromSql.push_back("(" + q + ") AS " + s.emitAlias);
        scope.sources.push_back(std::move(s));
      } else {
        const Expr& call = *f.function;
        CatalogRoutinePtr r = FindRoutine(call.name, static_cast<int>(call.args.size()));
        if (!r) r = FindRoutine(call.name, -1);
        if (!r || r->kind != RoutineKind::TableFunction) Invalid(call.name.Joined());
        Source s;
        s.alias = f.alias.text.empty() ? "__T" + std::to_string(++derived_) : f.alias.text;
        s.emitAlias = Q(s.alias);
        // A table function's columns come from the catalog and have no table as their origin.
        for (const auto& c : r->resultColumns) {
          ColumnInfo ci;
          ci.name = c.name;
          ci.type = c.type;
          ci.size = c.size;
          ci.scale = c.scale;
          s.columns.push_back(ci);
        }
        // arguments may refer to tables before it
        Scope argScope;
        // A copy of the sources collected so far: arguments can use the tables to the left, but
        // not the function's own alias.
        argScope.parent = parent;
        argScope.sources = scope.sources;
        Typed t = EmitRoutineCall(*r, call.args, call, &argScope);
        fromSql.push_back(t.sql + " AS " + s.emitAlias);
        scope.sources.push_back(std::move(s));
      }
    }
    // WHERE: (+) conditions go to the ON of their optional table; ROWNUM
    // limits become LIMIT.
    std::vector<const Expr*> conj, where, rownumWhere;
    // The conditions are sorted into those for the ON of an optional table, a limit, tests on row
    // numbers and the ordinary rest. Joins, WHERE and the ROWNUM subquery are then built from
    // these groups.
    Conjuncts(b.where.get(), conj);
    std::string limit;
    bool needWrap = false;
    for (const Expr* c : conj) {
      std::vector<const Expr*> names;
      CollectNames(*c, names);
      // Index of the source marked with (+) in this condition, or -1 for a condition without the
      // mark.
      int optional = -1;
      for (const Expr* n : names) {
        if (!n->outerJoin) continue;
        auto r = FindColumn(scope, n->name);
        if (!r && n->name.parts.size() == 1) r = FindInUnknown(scope, n->name);
        // The marked column has to belong to this block; a column of an enclosing query cannot be
        // made optional here.
        if (!r || r->scope != &scope || r->source < 0)
          Fail(900, "ORA-01705: an outer join cannot be specified on " + n->name.Joined());
        if (optional >= 0 && optional != r->source)
          Fail(1468, "ORA-01468: a predicate may reference only one outer-joined table");
        optional = r->source;
      }
      if (optional >= 0) {
        if (HasOr(*c)) Fail(1719, "ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
        if (UsesRownum(*c)) Unsupported("ROWNUM in an outer-join condition");
        scope.sources[optional].optional = true;
        // Moved out of WHERE: tested there, the condition would throw away the rows that LEFT JOIN
        // fills with NULLs, and the outer join would become an inner one.
        scope.sources[optional].onConditions.push_back(c);
        continue;
      }
      if (UsesRownum(*c)) {
        // Only one condition can become the LIMIT. In ROWNUM <= 10 AND ROWNUM <= 5 the first does,
        // and the second is tested against the row numbers.
        if (limit.empty()) {
          scope.rownumAllowed = true;
          scope.rownumSql = "NULL";
          std::string l = RownumLimit(c, scope);
          if (!l.empty()) {
            limit = l;
            continue;
          }
        }
        rownumWhere.push_back(c);
        // A row number can be tested only after a subquery has assigned it.
        needWrap = true;
        continue;
      }
      where.push_back(c);
    }
    for (const auto& it : b.items)
      if (UsesRownum(*it.expr)) needWrap = true;
    for (const auto& g : b.groupBy)
      if (UsesRownum(*g)) needWrap = true;
    if (b.having && UsesRownum(*b.having)) needWrap = true;
    if (orderBy) {
      for (const auto& o : *orderBy)
        if (UsesRownum(*o.expr)) needWrap = true;
    }
    // Oracle numbers rows before sorting: a limit with an ORDER BY applies first.
    if (!limit.empty() && orderBy && !orderBy->empty()) needWrap = true;
    // SQLite applies LIMIT after GROUP BY and DISTINCT, while ROWNUM restricts the rows that go
    // into them, so the limit has to move into the subquery.
    if (!limit.empty() && (!b.groupBy.empty() || b.distinct)) needWrap = true;
    // SELECT COUNT(*) FROM T WHERE ROWNUM <= 5 must not count beyond 5. A LIMIT on the outer query
    // would cut the single result row and leave the count at the full table.
    if (!limit.empty() && !needWrap) {
      // aggregates without GROUP BY: the limit applies to the rows read
      for (const auto& it : b.items) {
        std::vector<const Expr*> dummy;
        if (HasAggregate(*it.expr)) needWrap = true;
      }
    }
    // From here on ROWNUM reads the subquery's column. The wrapped flag itself is set only after
    // the joins and the ordinary WHERE have been translated, because those parts go inside the
    // subquery and need the real table aliases.
    scope.rownumAllowed = needWrap;
    scope.rownumSql = Q("__RN") + "." + Q("ROWNUM");

    // FROM clause text with joins
    std::string from;
    // One explicit join is enough to keep the FROM entries in their written order; otherwise the
    // order is free and follows the (+) marks.
    bool ansi = std::any_of(b.from.begin(), b.from.end(), [](const FromItem& f) { return f.join != JoinKind::Comma; });
    if (ansi) {
      if (std::any_of(scope.sources.begin(), scope.sources.end(), [](const Source& src) { return src.optional; }))
        Fail(25156, "ORA-25156: old style outer join (+) cannot be used with ANSI joins");
      for (size_t i = 0; i < b.from.size(); ++i) {
        const FromItem& f = b.from[i];
        switch (f.join) {
          case JoinKind::Comma:
            from += (i ? ", " : "") + fromSql[i];
            break;
          case JoinKind::Cross:
            from += " CROSS JOIN " + fromSql[i];
            break;
          default: {
            const char* kw = f.join == JoinKind::Inner  ? " JOIN "
                             : f.join == JoinKind::Left ? " LEFT JOIN "
                             : f.join == JoinKind::Right ? " RIGHT JOIN "
                                                         : " FULL JOIN ";
            // The ON condition is translated against the whole block, whose sources were collected
            // beforehand.
            from += kw + fromSql[i] + " ON " + Ex(*f.on, scope).sql;
          }
        }
      }
    } else if (!dualOnly) {
      // Tables without (+) come first in a comma list, then the optional ones as LEFT JOINs once
      // the tables they refer to are placed. With A.ID = B.ID(+) AND B.X = C.X(+) the result is A
      // LEFT JOIN B LEFT JOIN C, whatever the order in FROM.
      std::vector<bool> done(scope.sources.size(), false);
      bool first = true;
      for (size_t i = 0; i < scope.sources.size(); ++i) {
        if (scope.sources[i].optional) continue;
        from += (first ? "" : ", ") + fromSql[i];
        first = false;
        done[i] = true;
      }
      // Still true when each source is marked optional, which leaves no table to start the joins
      // from.
      if (first) Fail(1416, "ORA-01416: two tables cannot be outer-joined to each other");
      size_t remaining = 0;
      for (bool d : done)
        if (!d) ++remaining;
      // Passes over the sources until none is left. A pass that places nothing means that the
      // remaining ones wait for each other, and the error then ends the loop.
      while (remaining > 0) {
        bool progressed = false;
        for (size_t i = 0; i < scope.sources.size(); ++i) {
          if (done[i]) continue;
          bool ready = true;
          for (const Expr* c : scope.sources[i].onConditions) {
            std::vector<const Expr*> names;
            CollectNames(*c, names);
            for (const Expr* n : names) {
              auto r = FindColumn(scope, n->name);
              // Only a table of this block that is still unplaced holds the join back; the
              // optional table itself and columns of outer queries do not.
              if (r && r->scope == &scope && r->source >= 0 && r->source != static_cast<int>(i) && !done[r->source])
                ready = false;
            }
          }
          if (!ready) continue;
          std::string on;
          for (const Expr* c : scope.sources[i].onConditions) {
            if (!on.empty()) on += " AND ";
            on += Ex(*c, scope).sql;
          }
          // The ON text is not empty here, because a source becomes optional together with its
          // first condition.
          from += " LEFT JOIN " + fromSql[i] + " ON " + on;
          done[i] = true;
          --remaining;
          progressed = true;
        }
        if (!progressed) Fail(1416, "ORA-01416: two tables cannot be outer-joined to each other");
      }
    }
    std::string whereSql;
    for (const Expr* c : where) {
      if (!whereSql.empty()) whereSql += " AND ";
      whereSql += Ex(*c, scope).sql;
    }

    // select list, GROUP BY, HAVING, ORDER BY (through the wrap when ROWNUM
    // is read)
    if (needWrap) scope.wrapped = true;
    // Filled by SelectList and needed by OrderBySql, which matches names against the output
    // columns, so the select list has to be translated first.
    std::vector<ColumnInfo> cols;
    std::string items = SelectList(b, scope, coerce, cols);
    std::string rest;
    std::string outerWhere;
    // Translated after wrapping has begun, since these conditions are tested outside the subquery.
    for (const Expr* c : rownumWhere) {
      if (!outerWhere.empty()) outerWhere += " AND ";
      outerWhere += Ex(*c, scope).sql;
    }
    if (!b.groupBy.empty()) {
      rest += " GROUP BY ";
      for (size_t i = 0; i < b.groupBy.size(); ++i) {
        if (i) rest += ", ";
        rest += Ex(*b.groupBy[i], scope).sql;
      }
    }
    if (b.having) rest += " HAVING " + Ex(*b.having, scope).sql;
    // Members of a compound query get no orderBy here; QuerySql appends the ordering after the
    // last member.
    if (orderBy && !orderBy->empty()) rest += OrderBySql(*orderBy, &scope, cols, false);

    std::string sql = std::string("SELECT ") + (b.distinct ? "DISTINCT " : "") + items;
    if (needWrap) {
      // Built last, once the outer parts have recorded the columns they need in wrapCols. SELECT
      // T.A FROM T ORDER BY ROWNUM becomes SELECT "__RN"."T.A" AS "A" FROM (SELECT "T"."A" AS
      // "T.A", row_number() OVER () AS "ROWNUM" FROM ...) AS "__RN" ORDER BY "__RN"."ROWNUM" NULLS
      // LAST.
      std::string inner = "SELECT ";
      for (const auto& kv : scope.wrapCols) inner += kv.second + " AS " + Q(kv.first) + ", ";
      inner += "row_number() OVER () AS " + Q("ROWNUM");
      if (!from.empty()) inner += " FROM " + from;
      if (!whereSql.empty()) inner += " WHERE " + whereSql;
      if (!limit.empty()) inner += " LIMIT " + limit;
      sql += " FROM (" + inner + ") AS " + Q("__RN");
      if (!outerWhere.empty()) sql += " WHERE " + outerWhere;
      sql += rest;
      // The limit now sits inside the subquery, so the caller must not be told of a trailing
      // LIMIT.
      limit.clear();
    } else {
      if (!from.empty()) sql += " FROM " + from;
      if (!whereSql.empty()) sql += " WHERE " + whereSql;
      sql += rest;
      if (!limit.empty()) sql += " LIMIT " + limit;
    }
    if (columns) *columns = std::move(cols);
    return {sql, !limit.empty()};
  }

  // A call with OVER does not count, as it keeps the rows instead of collapsing them into one.
  static bool HasAggregate(const Expr& e) {
    if (e.kind == ExprKind::Call && !e.over && e.name.parts.size() == 1) {
      const std::string& w = e.name.parts[0].text;
      if (w == "COUNT" || w == "SUM" || w == "MAX" || w == "MIN" || w == "AVG") return true;
    }
    for (const auto& k : e.kids)
      if (HasAggregate(*k)) return true;
    for (const auto& a : e.args)
      if (HasAggregate(*a.value)) return true;
    return false;
  }

  // Produces the output list and, in step with it, the column descriptions. When coerce is given,
  // as for INSERT ... SELECT, the expression at position i is converted to the type at position i.
  std::string SelectList(const QueryBlock& b, Scope& scope, const std::vector<OraType>* coerce,
                         std::vector<ColumnInfo>& cols) {
    std::string sql;
    lastStarUnknown_ = false;
    // Kept locally and stored at the end, because a subquery within the list overwrites the member
    // while the list is being built.
    bool starUnknown = false;
    auto add = [&](const std::string& expr, ColumnInfo info) {
      if (!sql.empty()) sql += ", ";
      // Read before the column is appended, so it is the index of the new column in both cols and
      // coerce.
      size_t pos = cols.size();
      std::string e = expr;
      if (coerce && pos < coerce->size()) {
        Typed t;
        t.sql = expr;
        t.info = info;
        e = Coerce(t, (*coerce)[pos]);
      }
      // The name is spelled out so that an enclosing query can refer to the column by its Oracle
      // name and not by one SQLite picks.
      sql += e + " AS " + Q(info.name);
      cols.push_back(std::move(info));
    };
    auto expandSource = [&](int idx) {
      const Source& src = scope.sources[idx];
      if (!src.known) {
        if (!sql.empty()) sql += ", ";
        // The columns cannot be listed, so the star goes to SQLite. Nothing is added to cols,
        // which is then incomplete; starUnknown tells the callers.
        sql += src.emitAlias + ".*";
        starUnknown = true;
        return;
      }
      for (size_t c = 0; c < src.columns.size(); ++c) {
        // Going through EmitColumn makes an expanded star work with the ROWNUM subquery too.
        Typed t = EmitColumn(ColRef{&scope, idx, static_cast<int>(c), src.columns[c].name});
        add(t.sql, t.info);
      }
    };
    for (const auto& it : b.items) {
      const Expr& e = *it.expr;
      if (e.kind == ExprKind::Star) {
        if (e.name.parts.empty()) {
          for (size_t i = 0; i < scope.sources.size(); ++i) expandSource(static_cast<int>(i));
        } else {
          int found = -1;
          const auto& p = e.name.parts;
          for (size_t i = 0; i < scope.sources.size(); ++i) {
            const Source& s = scope.sources[i];
            // Accepts ALIAS.* and SCHEMA.TABLE.*; the second form works even if the table has an
            // alias.
            if ((p.size() == 1 && s.alias == p[0].text) ||
                (p.size() == 2 && s.schema == p[0].text && s.table == p[1].text)) {
              found = static_cast<int>(i);
              break;
            }
          }
          if (found < 0) Invalid(e.name.Joined() + ".*");
          expandSource(found);
        }
        continue;
      }
      Typed t = Ex(e, scope);
      ColumnInfo info = t.info;
      // An alias in the statement comes first, then the column's own name, then the default name
      // the parser prepared for the expression.
      if (!it.alias.text.empty()) info.name = it.alias.text;
      else if (t.isColumn && !info.name.empty()) info.name = info.name;
      else info.name = it.defaultName;
      if (!t.isColumn) {
        info.schema.clear();
        info.table.clear();
        info.column.clear();
      }
      add(t.sql, info);
    }
    lastStarUnknown_ = starUnknown;
    return sql;
  }

  // Writes a term as an output position where possible. The scope is null for a compound query,
  // which can be ordered by its output columns alone.
  std::string OrderBySql(const std::vector<OrderItem>& items, Scope* scope, const std::vector<ColumnInfo>& cols,
                         bool compound) {
    std::string sql = " ORDER BY ";
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) sql += ", ";
      const Expr* e = Unparen(items[i].expr.get());
      std::string term;
      if (e->kind == ExprKind::Number) {
        // A position must be a whole number from 1 to the number of output columns; with three
        // columns, 0, 4 and 1.5 are refused.
        long pos = std::strtol(e->text.c_str(), nullptr, 10);
        if (pos < 1 || static_cast<size_t>(pos) > cols.size() || e->text.find('.') != std::string::npos)
          Fail(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
        term = std::to_string(pos);
      } else {
        // An output name wins over a table column, as in Oracle: SELECT B AS A FROM T ORDER BY A
        // sorts by position 1, which is B. If two outputs share the name, the first one is used.
        int match = -1;
        if (e->kind == ExprKind::Name && e->name.parts.size() == 1) {
          for (size_t c = 0; c < cols.size(); ++c)
            if (cols[c].name == e->name.parts[0].text) {
              match = static_cast<int>(c);
              break;
            }
        }
        if (match >= 0) {
          term = std::to_string(match + 1);
        } else if (compound || !scope) {
          Fail(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
        } else {
          term = Ex(*items[i].expr, *scope).sql;
        }
      }
      sql += term + OrderSuffix(items[i]);
    }
    return sql;
  }

  // A whole query: one block or a compound.
  std::string QuerySql(const Query& q, Scope* parent, const std::vector<OraType>* coerce,
                       std::vector<ColumnInfo>* columns) {
    // Translates the WITH list, then the blocks with their set operators, then the ordering. On
    // return lastStarUnknown_ describes this query, and columns, when given, holds its output.
    if (++depth_ > 400) Unsupported("query nested too deeply");
    std::string sql;
    // Remembered so that the WITH names of this query disappear again when it ends.
    size_t cteMark = ctes_.size();
    if (!q.with.empty()) {
      sql = "WITH ";
      for (size_t i = 0; i < q.with.size(); ++i) {
        const CommonTable& ct = q.with[i];
        Cte cte;
        cte.name = ct.name.text;
        // The entry is added to ctes_ only after its body has been translated, so a body sees the
        // names defined before it but not its own.
        std::string body = QuerySql(*ct.query, parent, nullptr, &cte.columns);
        cte.known = !lastStarUnknown_;
        // An explicit column list renames the body's columns by position. It also settles names
        // and number when the body ends in an unknown star, so the entry counts as known from then
        // on.
        if (!ct.columns.empty()) {
          if (cte.known && ct.columns.size() != cte.columns.size())
            Fail(1789, "ORA-01789: query block has incorrect number of result columns");
          cte.columns.resize(ct.columns.size());
          for (size_t k = 0; k < ct.columns.size(); ++k) cte.columns[k].name = ct.columns[k].text;
          cte.known = true;
        }
        sql += (i ? ", " : "") + Q(cte.name);
        if (!ct.columns.empty()) {
          sql += " (";
          for (size_t k = 0; k < ct.columns.size(); ++k) sql += (k ? ", " : "") + Q(ct.columns[k].text);
          sql += ")";
        }
        sql += " AS (" + body + ")";
        ctes_.push_back(std::move(cte));
      }
      sql += " ";
    }
    if (q.blocks.size() == 1) {
      // A single block takes care of the ordering itself, because ROWNUM has to be numbered before
      // the sort.
      sql += BlockSql(q.blocks[0], parent, &q.orderBy, coerce, columns).sql;
    } else {
      // The first member's names and types describe the whole compound.
      std::vector<ColumnInfo> first;
      bool starUnknown = false;
      for (size_t i = 0; i < q.blocks.size(); ++i) {
        std::vector<ColumnInfo> cols;
        BlockResult r = BlockSql(q.blocks[i], parent, nullptr, coerce, &cols);
        // Collected after each member, since the next one overwrites the flag. Once a star is
        // unknown, the column counts can no longer be compared.
        starUnknown = starUnknown || lastStarUnknown_;
        if (i == 0) first = cols;
        else if (cols.size() != first.size() && !starUnknown)
          Fail(1789, "ORA-01789: query block has incorrect number of result columns");
        std::string part = r.hasLimit ? "SELECT * FROM (" + r.sql + ")" : r.sql;
        if (i) {
          // ops[i - 1] is the operator between member i - 1 and member i. SQLite evaluates the
          // chain from left to right, and Oracle's MINUS is its EXCEPT.
          switch (q.ops[i - 1]) {
            case SetOp::UnionAll:
              sql += " UNION ALL ";
              break;
            case SetOp::Union:
              sql += " UNION ";
              break;
            case SetOp::Minus:
              sql += " EXCEPT ";
              break;
            case SetOp::Intersect:
              sql += " INTERSECT ";
              break;
          }
        }
        sql += part;
      }
      // Set again for the compound as a whole; otherwise the last member's value would stand for
      // it.
      lastStarUnknown_ = starUnknown;
      if (!q.orderBy.empty()) sql += OrderBySql(q.orderBy, nullptr, first, true);
      if (columns) *columns = std::move(first);
    }
    // Ends the visibility of this query's WITH names.
    ctes_.resize(cteMark);
    --depth_;
    return sql;
  }

  // ---------- statements ----------
  struct Target {
    CatalogTablePtr table;
    std::string sql;
    Source source;
  };

  // Besides returning the table, records it in out.targetTable, so a statement that calls this is
  // marked as changing that table. DUAL is handled apart and sets no target.
  Target DmlTarget(const Name& n, const Ident& alias) {
    if (IsDual(n)) {
      CatalogTablePtr t = cat_.FindDictionaryView("DUAL");
      if (!t) Fail(942, "ORA-00942: table or view does not exist: DUAL");
      Target tg{t, TableSql(n, *t), TableSource(n, *t, alias)};
      // The dictionary entry may have another name, so the alias is set to DUAL explicitly.
      tg.source.alias = alias.text.empty() ? "DUAL" : alias.text;
      tg.source.emitAlias = Q(tg.source.alias);
      return tg;
    }
    CatalogTablePtr t = FindTable(n);
    Target tg{t, TableSql(n, *t), TableSource(n, *t, alias)};
    out.targetTable = QualifiedName(*t);
    return tg;
  }

  // Doubles as the check that the column exists. With an unknown column list nothing can be
  // verified, and Unknown makes Coerce leave the value alone.
  OraType ColumnType(const Target& t, const std::string& col) {
    for (const auto& c : t.table->columns)
      if (c.name == col) return c.type;
    if (t.table->columnsKnown) Invalid(t.source.alias + "." + col);
    return OraType::Unknown;
  }

  // Fills out according to the kind of statement. The casts rely on the parser pairing each kind
  // with its node type, so a new kind needs both.
  void TranslateStatement(const Statement& s) {
    switch (s.kind) {
      case StmtKind::Empty:
        out.kind = TranslationKind::Empty;
        return;
      case StmtKind::Select: {
        const auto& q = *static_cast<const SelectStmt&>(s).query;
        // INTO targets are PL/SQL variables, so they are accepted only when embedded_ is set.
        if (!q.blocks.empty() && !q.blocks[0].into.empty() && !embedded_)
          Fail(905, "ORA-00905: SELECT ... INTO outside a PL/SQL block");
        out.kind = TranslationKind::Query;
        out.sqlite = QuerySql(q, nullptr, nullptr, &out.columns);
        // True when out.columns is incomplete and the column names have to be taken from SQLite's
        // prepared statement.
        out.columnsFromSqlite = lastStarUnknown_;
        return;
      }
      case StmtKind::Insert:
        return Insert(static_cast<const InsertStmt&>(s));
      case StmtKind::Update:
        return Update(static_cast<const UpdateStmt&>(s));
      case StmtKind::Delete: {
        const auto& d = static_cast<const DeleteStmt&>(s);
        Target t = DmlTarget(d.table, d.alias);
        Scope scope;
        // The target table is the only source, so conditions and their subqueries can refer to it
        // by alias or by name.
        scope.sources.push_back(t.source);
        out.kind = TranslationKind::Dml;
        out.sqlite = "DELETE FROM " + t.sql + " AS " + t.source.emitAlias;
        if (d.where) out.sqlite += " WHERE " + Ex(*d.where, scope).sql;
        return;
      }
      case StmtKind::LockTable: {
        const auto& l = static_cast<const LockTableStmt&>(s);
        out.kind = TranslationKind::LockTable;
        for (const auto& n : l.tables) {
          // Looking the table up makes LOCK TABLE on an unknown table fail here, although no SQL
          // text is generated for it.
          CatalogTablePtr t = FindTable(n);
          out.lockTables.push_back(QualifiedName(*t));
        }
        out.lockMode = l.mode;
        out.lockNowait = l.nowait;
        return;
      }
      case StmtKind::Commit:
        out.kind = TranslationKind::Commit;
        return;
      case StmtKind::Rollback:
        out.kind = TranslationKind::Rollback;
        return;
      case StmtKind::Savepoint:
      case StmtKind::RollbackToSavepoint:
        out.kind = s.kind == StmtKind::Savepoint ? TranslationKind::Savepoint : TranslationKind::RollbackToSavepoint;
        out.savepoint = static_cast<const TransactionStmt&>(s).savepoint;
        return;
      case StmtKind::SetRole: {
        const auto& r = static_cast<const SetRoleStmt&>(s);
        out.kind = TranslationKind::SetRole;
        out.role = r.role;
        out.rolePassword = r.password;
        out.roleHasPassword = r.hasPassword;
        return;
      }
      case StmtKind::CreateTable:
        return CreateTable(static_cast<const CreateTableStmt&>(s));
      case StmtKind::DropTable: {
        const auto& d = static_cast<const DropStmt&>(s);
        // The table has to exist; its names are taken from the catalog entry, not from the way the
        // statement spells them.
        CatalogTablePtr t = FindTable(d.object);
        out.kind = TranslationKind::Ddl;
        out.sqlite = "DROP TABLE " + TableSql(d.object, *t);
        out.ddl.statement = s.kind;
        out.ddl.schema = t->schema;
        out.ddl.name = t->name;
        out.ddl.sqliteName = QualifiedName(*t);
        return;
      }
      case StmtKind::CreateSequence: {
        const auto& c = static_cast<const CreateSequenceStmt&>(s);
        out.kind = TranslationKind::Ddl;
        // Sequences have no SQL text: name, start and step are handed over in out.ddl.
        SplitName(c.sequence, out.ddl.schema, out.ddl.name);
        out.ddl.statement = s.kind;
        out.ddl.sqliteName = out.ddl.schema + "." + out.ddl.name;
        out.ddl.startWith = c.startWith;
        out.ddl.incrementBy = c.incrementBy;
        // A step of zero would repeat one value for ever, so it is refused as in Oracle.
        if (c.incrementBy == 0) Fail(4002, "ORA-04002: INCREMENT must be a non-zero integer");
        return;
      }
      case StmtKind::DropSequence: {
        const auto& d = static_cast<const DropStmt&>(s);
        out.kind = TranslationKind::Ddl;
        SplitName(d.object, out.ddl.schema, out.ddl.name);
        out.ddl.statement = s.kind;
        out.ddl.sqliteName = out.ddl.schema + "." + out.ddl.name;
        if (!cat_.SequenceExists(out.ddl.sqliteName))
          Fail(2289, "ORA-02289: sequence does not exist: " + out.ddl.sqliteName);
        return;
      }
      case StmtKind::CreateIndex:
        return CreateIndex(static_cast<const CreateIndexStmt&>(s));
      case StmtKind::AlterTableAddConstraint:
        return AlterTable(static_cast<const AlterTableStmt&>(s));
      case StmtKind::CreateView:
        return CreateView(static_cast<const CreateViewStmt&>(s));
      case StmtKind::Block:
        out.kind = TranslationKind::Block;
        // A block is checked here but yields no SQL of its own; its statements are translated
        // singly through TranslateEmbedded and its sister functions.
        ValidateBlock(*static_cast<const BlockStmt&>(s).block);
        return;
    }
  }

  // An unqualified name belongs to the session's schema.
  void SplitName(const Name& n, std::string& schema, std::string& name) const {
    if (n.parts.size() == 1) {
      schema = session_;
      name = n.parts[0].text;
    } else {
      schema = n.parts[0].text;
      name = n.parts[1].text;
    }
  }

  void Insert(const InsertStmt& s) {
    Target t = DmlTarget(s.table, s.alias);
    out.kind = TranslationKind::Dml;
    std::vector<std::string> cols;
    if (s.columns.empty()) {
      // Without a column list the values go to the table's columns in catalog order, which
      // requires that the catalog knows them.
      if (!t.table->columnsKnown) Unsupported("INSERT without a column list into " + s.table.Joined());
      for (const auto& c : t.table->columns) cols.push_back(c.name);
    } else {
      for (const auto& c : s.columns) cols.push_back(c.text);
    }
    // Parallel to cols: the type at position i converts value i or column i of the query. Building
    // it also rejects unknown column names.
    std::vector<OraType> types;
    for (const auto& c : cols) types.push_back(ColumnType(t, c));
    std::string sql = "INSERT INTO " + t.sql + " (";
    for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + Q(cols[i]);
    sql += ") ";
    if (!s.values.empty()) {
      if (s.values.size() != cols.size())
        Fail(s.values.size() < cols.size() ? 947 : 913,
             s.values.size() < cols.size() ? "ORA-00947: not enough values" : "ORA-00913: too many values");
      // Stays empty, because a VALUES list has no row whose columns it could read.
      Scope scope;
      sql += "VALUES (";
      for (size_t i = 0; i < s.values.size(); ++i) {
        Typed v = Ex(*s.values[i], scope);
        sql += (i ? ", " : "") + Coerce(v, types[i]);
      }
      sql += ")";
    } else {
      std::vector<ColumnInfo> qcols;
      sql += QuerySql(*s.query, nullptr, &types, &qcols);
      // With an unknown star the number of columns cannot be known here, so the comparison is
      // skipped.
      if (!lastStarUnknown_ && qcols.size() != cols.size())
        Fail(qcols.size() < cols.size() ? 947 : 913,
             qcols.size() < cols.size() ? "ORA-00947: not enough values" : "ORA-00913: too many values");
    }
    out.sqlite = sql;
  }

  void Update(const UpdateStmt& s) {
    Target t = DmlTarget(s.table, s.alias);
    Scope scope;
    scope.sources.push_back(t.source);
    out.kind = TranslationKind::Dml;
    std::string sql = "UPDATE " + t.sql + " AS " + t.source.emitAlias + " SET ";
    for (size_t i = 0; i < s.set.size(); ++i) {
      const Assignment& a = s.set[i];
      std::vector<std::string> names;
      for (const Name& n : a.columns) {
        const auto& p = n.parts;
        std::string col = p.back().text;
        // Accepts COL, ALIAS.COL and SCHEMA.TABLE.COL. The qualifier is checked and then dropped,
        // since SQLite allows just the bare column in SET.
        bool ok = p.size() == 1 || (p.size() == 2 && p[0].text == t.source.alias) ||
                  (p.size() == 3 && p[0].text == t.source.schema && p[1].text == t.source.table);
        if (!ok) Invalid(n.Joined());
        // Called for its check alone, so that an unknown column is reported before the value is
        // translated.
        ColumnType(t, col);
        names.push_back(col);
      }
      if (i) sql += ", ";
      // One column takes an expression; several take a subquery with one output per column: (A, B)
      // = (SELECT ...). Either way the value is converted to the type of its column.
      if (names.size() == 1) {
        Typed v = Ex(*a.value, scope);
        sql += Q(names[0]) + " = " + Coerce(v, ColumnType(t, names[0]));
      } else {
        sql += "(";
        for (size_t k = 0; k < names.size(); ++k) sql += (k ? ", " : "") + Q(names[k]);
        std::vector<OraType> types;
        for (const auto& c : names) types.push_back(ColumnType(t, c));
        std::vector<ColumnInfo> qcols;
        // The updated row is passed as the outer scope, so the subquery can be correlated with it.
        sql += ") = (" + QuerySql(*a.value->query, &scope, &types, &qcols) + ")";
      }
    }
    if (s.where) sql += " WHERE " + Ex(*s.where, scope).sql;
    out.sqlite = sql;
  }

  // Dates and CLOBs are stored as TEXT, along with the character types. NUMERIC affinity lets
  // SQLite keep whole numbers as integers.
  static std::string SqliteType(const TypeSpec& t) {
    switch (t.name) {
      case TypeName::Number:
      case TypeName::Integer:
      case TypeName::Float:
      case TypeName::Boolean:
        return "NUMERIC";
      case TypeName::Blob:
        return "BLOB";
      default:
        return "TEXT";
    }
  }

  // A view keeps the column types of its query, so that statements over it
  // translate as over a table.
  void CreateView(const CreateViewStmt& s) {
    out.kind = TranslationKind::Ddl;
    DdlInfo& d = out.ddl;
    d.statement = s.kind;
    SplitName(s.view, d.schema, d.name);
    d.sqliteName = d.schema + "." + d.name;
    std::vector<oracle::ColumnInfo> cols;
    std::string query = QuerySql(*s.query, nullptr, nullptr, &cols);
    // The column names and types are recorded with the view, so a star whose columns are unknown
    // cannot be accepted.
    if (lastStarUnknown_) Fail(904, "ORA-00904: the columns of a view's \"*\" must be known");
    // Binds show up in out.params during translation or before it, so the check comes after the
    // query.
    if (!out.params.empty()) Fail(1027, "ORA-01027: bind variables not allowed for data definition operations");
    if (!s.columns.empty() && s.columns.size() != cols.size())
      Fail(1730, "ORA-01730: invalid number of column names specified");
    std::unordered_set<std::string> seen;
    std::string names;
    for (size_t i = 0; i < cols.size(); ++i) {
      CatalogColumn cc;
      // The view's own column list, when there is one, renames the query's columns by position.
      cc.name = s.columns.empty() ? cols[i].name : s.columns[i];
      if (!seen.insert(cc.name).second) Fail(957, "ORA-00957: duplicate column name " + cc.name);
      cc.type = cols[i].type;
      cc.size = cols[i].size;
      cc.scale = cols[i].scale;
      d.columns.push_back(cc);
      names += (i ? ", " : "") + Q(cc.name);
    }
    // The names are written out even without a column list in the statement, so the view's columns
    // match what out.ddl reports.
    out.sqlite = "CREATE VIEW " + Q(d.sqliteName) + " (" + names + ") AS " + query;
  }

  // Builds the SQL and the description in out.ddl side by side; a change to one usually needs the
  // same change in the other.
  void CreateTable(const CreateTableStmt& s) {
    out.kind = TranslationKind::Ddl;
    DdlInfo& d = out.ddl;
    d.statement = s.kind;
    SplitName(s.table, d.schema, d.name);
    d.sqliteName = d.schema + "." + d.name;
    d.temporary = s.globalTemporary;
    if (s.columns.empty()) Fail(904, "ORA-00904: a table needs at least one column");
    Scope scope;
    // emitAlias is left empty on purpose: CHECK expressions then refer to bare column names, as
    // there is no alias inside CREATE TABLE.
    Source self;
    self.schema = d.schema;
    self.table = d.name;
    self.alias = d.name;
    std::unordered_set<std::string> seen;
    for (const auto& c : s.columns) {
      if (!seen.insert(c.name).second) Fail(957, "ORA-00957: duplicate column name " + c.name);
      CatalogColumn cc;
      cc.name = c.name;
      cc.type = ToOraType(c.type.name);
      cc.size = c.type.size;
      // INTEGER is NUMBER with scale 0 and is recorded that way, so INTEGER and NUMBER with a
      // scale of 0 both count as integers.
      cc.scale = c.type.name == TypeName::Integer ? 0 : c.type.scale;
      cc.isInteger = c.type.name == TypeName::Integer || (c.type.name == TypeName::Number && c.type.scale == 0);
      cc.nullable = !c.notNull;
      d.columns.push_back(cc);
      ColumnInfo ci;
      ci.name = c.name;
      ci.type = cc.type;
      self.columns.push_back(ci);
    }
    scope.sources.push_back(self);
    std::string sql = std::string("CREATE ") + (s.globalTemporary ? "TEMP " : "") + "TABLE " + Q(d.sqliteName) + " (";
    for (size_t i = 0; i < s.columns.size(); ++i) {
      const auto& c = s.columns[i];
      if (i) sql += ", ";
      sql += Q(c.name) + " " + SqliteType(c.type);
      if (c.notNull) sql += " NOT NULL";
      if (c.defaultValue) {
        // A default may not read other columns, so it is translated without any source.
        Scope empty;
        Typed v = Ex(*c.defaultValue, empty);
        // DEFAULT NULL is what SQLite does anyway and is left out. The parentheses are required by
        // SQLite for a default that is an expression, such as ora_sysdate().
        if (!v.isNull) sql += " DEFAULT (" + Coerce(v, ToOraType(c.type.name)) + ")";
      }
    }
    int unnamed = 0;
    for (const auto& c : s.constraints) {
      // Unnamed constraints are numbered within the table, so table T gets SYS_C_T_1, SYS_C_T_2
      // and so on; named ones do not use up a number.
      std::string name = c.name.empty() ? "SYS_C_" + d.name + "_" + std::to_string(++unnamed) : c.name;
      std::string full = d.schema + "." + name;
      // Key and foreign key columns must be among those declared above.
      for (const auto& col : c.columns)
        if (!seen.count(col)) Invalid(col);
      auto colList = [&](const std::vector<std::string>& cols) {
        std::string r = "(";
        for (size_t k = 0; k < cols.size(); ++k) r += (k ? ", " : "") + Q(cols[k]);
        return r + ")";
      };
      switch (c.kind) {
        case ConstraintKind::PrimaryKey:
        case ConstraintKind::Unique:
          sql += ", CONSTRAINT " + Q(full) + (c.kind == ConstraintKind::PrimaryKey ? " PRIMARY KEY " : " UNIQUE ") +
                 colList(c.columns);
          d.keys.push_back(KeyConstraint{full, c.kind == ConstraintKind::PrimaryKey, c.columns});
          break;
        case ConstraintKind::Check: {
          Typed v = Ex(*c.check, scope);
          sql += ", CONSTRAINT " + Q(full) + " CHECK (" + v.sql + ")";
          d.checks.push_back(CheckConstraint{full, std::string()});
          break;
        }
        case ConstraintKind::ForeignKey: {
          std::string rs, rn;
          SplitName(c.refTable, rs, rn);
          // The referenced table is not looked up in the catalog; a table that refers to itself
          // would not be found there yet.
          std::string ref = rs + "." + rn;
          const std::vector<std::string>& refCols = c.refColumns;  // none: the referenced primary key
          sql += ", CONSTRAINT " + Q(full) + " FOREIGN KEY " + colList(c.columns) + " REFERENCES " + Q(ref);
          if (!refCols.empty()) sql += " " + colList(refCols);
          if (c.onDeleteCascade) sql += " ON DELETE CASCADE";
          if (c.onDeleteSetNull) sql += " ON DELETE SET NULL";
          d.foreignKeys.push_back(ForeignKey{full, c.columns, ref, refCols, c.onDeleteCascade});
          break;
        }
        case ConstraintKind::NotNull:
          // a named NOT NULL: a CHECK carrying the name, so errors name it
          sql += ", CONSTRAINT " + Q(full) + " CHECK (" + Q(c.columns[0]) + " IS NOT NULL)";
          d.checks.push_back(CheckConstraint{full, c.columns[0] + " IS NOT NULL"});
          break;
      }
    }
    out.sqlite = sql + ")";
  }

  void CreateIndex(const CreateIndexStmt& s) {
    out.kind = TranslationKind::Ddl;
    DdlInfo& d = out.ddl;
    d.statement = s.kind;
    CatalogTablePtr t = FindTable(s.table);
    std::string ischema, iname;
    SplitName(s.index, ischema, iname);
    // An unqualified index goes into the schema of its table, which can differ from the session's.
    if (s.index.parts.size() == 1) ischema = t->schema;
    d.schema = ischema;
    d.name = iname;
    d.sqliteName = ischema + "." + iname;
    d.tableSchema = t->schema;
    d.tableName = t->name;
    std::string sql = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + Q(d.sqliteName) + " ON " +
                      TableSql(s.table, *t) + " (";
    std::vector<std::string> cols;
    for (size_t i = 0; i < s.columns.size(); ++i) {
      // Takes the indexed expression to be a plain column name with one part; the catalog check
      // below relies on it.
      const std::string& c = s.columns[i].expr->name.parts[0].text;
      if (t->columnsKnown && std::none_of(t->columns.begin(), t->columns.end(),
                                          [&](const CatalogColumn& cc) { return cc.name == c; }))
        Invalid(c);
      cols.push_back(c);
      sql += (i ? ", " : "") + Q(c) + (s.columns[i].descending ? " DESC" : "");
    }
    // A unique index is also reported as a key that is not primary, in the same form as a UNIQUE
    // constraint.
    if (s.unique) d.keys.push_back(KeyConstraint{d.sqliteName, false, cols});
    out.sqlite = sql + ")";
  }

  // SQLite cannot add a constraint to an existing table, so a primary key or unique constraint
  // becomes a unique index under the constraint's name.
  void AlterTable(const AlterTableStmt& s) {
    out.kind = TranslationKind::Ddl;
    DdlInfo& d = out.ddl;
    d.statement = s.kind;
    CatalogTablePtr t = FindTable(s.table);
    d.tableSchema = t->schema;
    d.tableName = t->name;
    const ConstraintSpec& c = s.constraint;
    if (c.kind != ConstraintKind::PrimaryKey && c.kind != ConstraintKind::Unique)
      Unsupported("ALTER TABLE ADD CHECK / FOREIGN KEY (declare it in CREATE TABLE)");
    std::string name = c.name.empty() ? "SYS_C_" + t->name + "_PK" : c.name;
    d.schema = t->schema;
    d.name = name;
    d.sqliteName = t->schema + "." + name;
    std::string sql = "CREATE UNIQUE INDEX " + Q(d.sqliteName) + " ON " + TableSql(s.table, *t) + " (";
    for (size_t i = 0; i < c.columns.size(); ++i) {
      if (t->columnsKnown && std::none_of(t->columns.begin(), t->columns.end(),
                                          [&](const CatalogColumn& cc) { return cc.name == c.columns[i]; }))
        Invalid(c.columns[i]);
      sql += (i ? ", " : "") + Q(c.columns[i]);
    }
    // The primary flag survives only here, since the index itself does not show it.
    d.keys.push_back(KeyConstraint{d.sqliteName, c.kind == ConstraintKind::PrimaryKey, c.columns});
    out.sqlite = sql + ")";
  }

  // ---------- PL/SQL validation ----------
  // Every embedded statement and expression of a block is translated once
  // here, so a block with an unknown table or construct fails at prepare.
  struct PlNames {
    // The names visible at the current point of the block: vars grows with declarations and
    // records with open FOR loops, and both shrink again when the block or loop ends.
    std::vector<std::string> vars, records;
  };

  void ValidateBlock(const Block& b) {
    PlNames names;
    ValidateBlock(b, names);
  }

  // Returns the name under which a value is requested: X for a variable, C%ATTR for a cursor
  // attribute, R.F for a field of a loop record. It holds names by reference, so names has to
  // outlive the resolver. Record fields are not checked against the query.
  VariableResolver MakeResolver(const PlNames& names) const {
    return [&names](const std::vector<std::string>& p) -> std::optional<std::string> {
      if (p.size() == 1 && std::find(names.vars.begin(), names.vars.end(), p[0]) != names.vars.end()) return p[0];
      if (p.size() == 2 && p[1].size() > 1 && p[1][0] == '%') return p[0] + p[1];
      if (p.size() == 2 && std::find(names.records.begin(), names.records.end(), p[0]) != names.records.end())
        return p[0] + "." + p[1];
      return std::nullopt;
    };
  }

  void ValidateBlock(const Block& b, PlNames& names) {
    // Declarations of an inner block are dropped at its end, while those of the enclosing blocks
    // stay visible inside it.
    size_t mark = names.vars.size();
    for (const auto& d : b.declarations) {
      // Checked before its own name is added, so an initial value can use earlier variables but
      // not itself.
      if (d.init) CheckExpr(*d.init, names);
      names.vars.push_back(d.name);
    }
    ValidateStatements(b.body, names);
    for (const auto& h : b.handlers) {
      static const std::unordered_set<std::string> known = {"NO_DATA_FOUND", "TOO_MANY_ROWS", "DUP_VAL_ON_INDEX",
                                                            "OTHERS", "ZERO_DIVIDE", "VALUE_ERROR", "INVALID_NUMBER"};
      for (const auto& ex : h.exceptions)
        if (!known.count(ex)) Unsupported("exception " + ex);
      // Handlers run within the block, so they are checked while its variables are still visible.
      ValidateStatements(h.body, names);
    }
    names.vars.resize(mark);
  }

  // Translates the expression for its errors and discards the SQL. The separate Emitter and empty
  // scope mean that names can be variables or functions but not columns.
  void CheckExpr(const Expr& e, const PlNames& names) {
    VariableResolver r = MakeResolver(names);
    Emitter sub(cat_, &r, text_);
    sub.embedded_ = true;
    Scope scope;
    sub.Ex(e, scope);
  }

  void ValidateStatements(const std::vector<PlStmtPtr>& body, PlNames& names) {
    for (const auto& s : body) {
      switch (s->kind) {
        case PlKind::Null:
        case PlKind::Return:
          break;
        case PlKind::Raise:
          // RAISE without a name passes the current exception on and needs no check.
          if (!s->exception.empty()) {
            static const std::unordered_set<std::string> known = {"NO_DATA_FOUND", "TOO_MANY_ROWS",
                                                                  "DUP_VAL_ON_INDEX", "ZERO_DIVIDE", "VALUE_ERROR",
                                                                  "INVALID_NUMBER", "PROGRAM_ERROR"};
            if (!known.count(s->exception)) Unsupported("RAISE " + s->exception);
          }
          break;
        case PlKind::Assign:
          if (s->target->kind == ExprKind::Name) {
            const auto& p = s->target->name.parts;
            // The target must be a declared variable with one part, so a loop record's field
            // cannot be assigned. A target that is not a name, such as a bind, skips this test.
            if (p.size() != 1 || std::find(names.vars.begin(), names.vars.end(), p[0].text) == names.vars.end())
              Fail(6550, "PLS-00201: identifier '" + s->target->name.Joined() + "' must be declared");
          }
          CheckExpr(*s->value, names);
          break;
        case PlKind::Call: {
          const Expr& c = *s->call;
          // Serves a call written without parentheses, which the parser delivers as a plain name.
          // It is a named object because args refers to it.
          const std::vector<Argument> noArgs;
          const std::vector<Argument>& args = c.kind == ExprKind::Call ? c.args : noArgs;
          CatalogRoutinePtr r = FindRoutine(c.name, static_cast<int>(args.size()));
          if (!r) r = FindRoutine(c.name, -1);
          if (!r) Fail(6550, "PLS-00201: identifier '" + c.name.Joined() + "' must be declared");
          // A function's result would be lost here, so PL/SQL accepts only procedures as
          // statements.
          if (r->kind == RoutineKind::Function)
            Fail(6550, "PLS-00221: '" + c.name.Joined() + "' is not a procedure");
          auto arranged = ArrangeArguments(*r, args);
          for (size_t i = 0; i < arranged.size(); ++i) {
            if (!arranged[i]) {
              if (!r->params[i].hasDefault)
                Fail(6550, "PLS-00306: wrong number or types of arguments in call to '" + c.name.Joined() + "'");
              continue;
            }
            // A parameter that returns a value needs a place to put it: a bind or a name, possibly
            // in parentheses, but not a computed expression.
            if (r->params[i].mode != ParamMode::In) {
              const Expr* a = Unparen(arranged[i]);
              if (a->kind != ExprKind::Bind && a->kind != ExprKind::Name)
                Fail(6550, "PLS-00363: expression cannot be used as an assignment target in call to '" +
                               c.name.Joined() + "'");
            }
            CheckExpr(*arranged[i], names);
          }
          break;
        }
        case PlKind::If:
          for (const auto& br : s->branches) {
            CheckExpr(*br.condition, names);
            ValidateStatements(br.body, names);
          }
          ValidateStatements(s->elseBody, names);
          break;
        case PlKind::ForQuery: {
          VariableResolver r = MakeResolver(names);
          Emitter sub(cat_, &r, text_);
          sub.embedded_ = true;
          std::vector<ColumnInfo> cols;
          // Translated before the record is added, so the query cannot refer to its own loop
          // record; the body can.
          sub.QuerySql(*s->query, nullptr, nullptr, &cols);
          names.records.push_back(s->record);
          ValidateStatements(s->body, names);
          names.records.pop_back();
          break;
        }
        case PlKind::Sql: {
          VariableResolver r = MakeResolver(names);
          Emitter sub(cat_, &r, text_);
          // Lets SELECT ... INTO pass in TranslateStatement.
          sub.embedded_ = true;
          sub.TranslateStatement(*s->sql);
          if (s->sql->kind == StmtKind::Select) {
            const auto& q = *static_cast<const SelectStmt&>(*s->sql).query;
            // An INTO target is either a bind, recognised by its leading colon, or a declared
            // variable.
            for (const auto& n : q.blocks[0].into) {
              bool ok = (n.parts.size() == 1 && n.parts[0].text.size() > 1 && n.parts[0].text[0] == ':') ||
                        (n.parts.size() == 1 &&
                         std::find(names.vars.begin(), names.vars.end(), n.parts[0].text) != names.vars.end());
              if (!ok) Fail(6550, "PLS-00201: identifier '" + n.Joined() + "' must be declared");
            }
            // Each output column needs one target; with an unknown star the number of columns is
            // open and the comparison is left out.
            if (q.blocks[0].into.size() != sub.out.columns.size() && !sub.lastStarUnknown_)
              Fail(6550, "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
          }
          break;
        }
        case PlKind::RaiseApplicationError:
          CheckExpr(*s->code, names);
          CheckExpr(*s->message, names);
          break;
        case PlKind::Block:
          ValidateBlock(*s->block, names);
          break;
      }
    }
  }

  // Gives the single output column the fixed name VALUE, in the SQL and in the description alike.
  std::string ExprSql(const Expr& e, std::vector<ColumnInfo>& cols) {
    Scope scope;
    Typed t = Ex(e, scope);
    t.info.name = "VALUE";
    cols.push_back(t.info);
    return t.sql + " AS \"VALUE\"";
  }

  // A WITH entry already translated. Like a Source, it has known set to false when its columns
  // ended in an unknown star.
  struct Cte {
    std::string name;
    std::vector<ColumnInfo> columns;
    bool known = true;
  };
  const Cte* FindCte(const Name& n) const {
    // Only an unqualified name without a link can mean a WITH entry. The search runs backwards, so
    // the innermost definition wins. The pointer is valid until ctes_ changes.
    if (n.parts.size() != 1 || !n.dbLink.empty()) return nullptr;
    for (auto it = ctes_.rbegin(); it != ctes_.rend(); ++it)
      if (it->name == n.parts[0].text) return &*it;
    return nullptr;
  }

  // Set for statements and expressions inside PL/SQL.
  bool embedded_ = false;
  // Whether the query translated last has output columns unknown here because of a star. Each
  // further query overwrites it, so callers read or save it at once.
  bool lastStarUnknown_ = false;
  // Used as a stack: QuerySql adds the entries of its WITH list and cuts back to the former size
  // at its end.
  std::vector<Cte> ctes_;

 private:
  const Catalog& cat_;
  const VariableResolver* resolver_;
  std::string_view text_;
  std::string session_;
  // Maps a prefixed name to its number in the SQL text, counted from 1.
  std::unordered_map<std::string, int> paramIndex_;
  int depth_ = 0;
  // Shared by derived tables and table functions, so a generated alias is unique within the
  // statement.
  int derived_ = 0;
};

}  // namespace

// Puts arguments into the order of the parameters. P(A, B, C) called with (1, C => 3) gives the
// entries 1, null, 3. Null marks an omitted parameter, and whether that is allowed is for the
// caller to check. The pointers refer to args, which has to outlive the result.
std::vector<const Expr*> ArrangeArguments(const CatalogRoutine& routine, const std::vector<Argument>& args) {
  std::vector<const Expr*> r(routine.params.size(), nullptr);
  auto fail = [&](const std::string& why) {
    throw EDBEngineError(6550, "PLS-00306: wrong number or types of arguments in call to '" + routine.name + "'" +
                                   (why.empty() ? "" : ": " + why));
  };
  bool named = false;
  size_t pos = 0;
  for (const auto& a : args) {
    if (a.name.empty()) {
      // Positional arguments fill the slots from the left, so they have to come before the first
      // named one.
      if (named) fail("a positional argument after a named one");
      if (pos >= r.size()) fail("too many arguments");
      r[pos++] = a.value.get();
    } else {
      named = true;
      size_t i = 0;
      while (i < routine.params.size() && routine.params[i].name != a.name) ++i;
      if (i == routine.params.size()) fail("no parameter " + a.name);
      // Also catches a parameter given once by position and once by name.
      if (r[i]) fail("parameter " + a.name + " given twice");
      r[i] = a.value.get();
    }
  }
  return r;
}

Translation Translator::TranslateUncached(std::string_view sql) const {
  StatementPtr st = Parse(sql);
  Emitter em(catalog_, nullptr, sql);
  // The binds are numbered from the text before the walk, as the walk does not follow the text:
  // FROM is translated before the select list, for instance. A block is left out because its
  // statements number their binds separately.
  em.out.bindNames = ParseBindNames(sql);
  // SQLite parameters numbered in order of first appearance
  if (st->kind != StmtKind::Block)
    for (const auto& b : em.out.bindNames) em.Param(b, false);
  em.TranslateStatement(*st);
  // The result owns the syntax tree from here on, so whoever runs a block can keep using it.
  em.out.statement = std::shared_ptr<const Statement>(std::move(st));
  return std::move(em.out);
}

TranslationPtr Translator::Translate(std::string_view sql) {
  // The schema is part of the key because the same text can mean different tables for different
  // sessions; the separator keeps schema and text from running together.
  std::string key = catalog_.SessionSchema();
  key += '\x01';
  key.append(sql);
  uint64_t generation = catalog_.Generation();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A new generation means that the catalog has changed, so cached translations may refer to
    // tables or columns that are no longer as described.
    if (generation != generation_) {
      cache_.clear();
      generation_ = generation;
    }
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
  }
  // Done without holding the lock, so a long translation does not block other threads. Two threads
  // may translate the same text at once; emplace then keeps the first entry, and the second thread
  // returns its own equal result.
  auto t = std::make_shared<const Translation>(TranslateUncached(sql));
  if (t->kind == TranslationKind::SetRole) return t;  // no password kept in the cache
  std::lock_guard<std::mutex> lock(mutex_);
  // A simple bound on memory: past 4096 entries the cache starts anew. Translations still in use
  // survive, since callers share ownership of them.
  if (cache_.size() > 4096) cache_.clear();
  cache_.emplace(std::move(key), t);
  return t;
}

// Drops the cached entries; translations already handed out stay valid through their shared
// pointers.
void Translator::Invalidate() {
  std::lock_guard<std::mutex> lock(mutex_);
  cache_.clear();
}

// Not cached, because the meaning of the names depends on the resolver and so on the block being
// run. The resolver is needed during the call alone.
Translation Translator::TranslateEmbedded(const Statement& statement, const VariableResolver& resolver) const {
  Emitter em(catalog_, &resolver, statement.text);
  em.embedded_ = true;
  em.TranslateStatement(statement);
  // No binds were registered beforehand, so numbers follow the order of translation. bindNames
  // lists the binds without the variables, and their numbers have to be taken from their positions
  // in out.params.
  for (const auto& p : em.out.params)
    if (!p.isVariable) em.out.bindNames.push_back(p.name);
  return std::move(em.out);
}

// Takes a bare query with no statement text around it, so errors quote a fixed description
// instead.
Translation Translator::TranslateEmbeddedQuery(const Query& query, const VariableResolver& resolver) const {
  Emitter em(catalog_, &resolver, "query of a FOR loop");
  em.embedded_ = true;
  em.out.kind = TranslationKind::Query;
  em.out.sqlite = em.QuerySql(query, nullptr, nullptr, &em.out.columns);
  for (const auto& p : em.out.params)
    if (!p.isVariable) em.out.bindNames.push_back(p.name);
  return std::move(em.out);
}

// An expression is evaluated by running it as a query with one row and one column: X + 1 becomes
// SELECT ora_add(?1, 1) AS "VALUE".
Translation Translator::TranslateExpression(const Expr& expr, const VariableResolver& resolver) const {
  Emitter em(catalog_, &resolver, "PL/SQL expression");
  em.embedded_ = true;
  em.out.kind = TranslationKind::Query;
  em.out.sqlite = "SELECT " + em.ExprSql(expr, em.out.columns);
  for (const auto& p : em.out.params)
    if (!p.isVariable) em.out.bindNames.push_back(p.name);
  return std::move(em.out);
}

}  // namespace oracle::sql
