// The engine against the system's own SQL: every statement of the corpus
// translates and runs on the stand-in database (schema and demo rows), with
// bind values chosen so that its keys and required columns hold.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"
#include "platform/oracle/Registry.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/tests/Corpus.h"

namespace {

namespace ast = oracle::sql::ast;

std::vector<std::string> CorpusStatements() { return oracle::testing::LoadCorpus(); }

// The database objects a statement names: tables, routines, sequences.
struct Names {
  // Sets, so an object named in several subqueries is looked up once.
  std::set<std::string> tables, routines, sequences;
  std::multimap<std::string, std::string> aliases;  // alias or bare table name -> table
};

// Walks the syntax tree of one statement and writes the names it finds into the caller's Names,
// which must outlive it. Stmt is the way in; the private methods call one another to reach
// subqueries and PL/SQL bodies at any depth. Read MaybeRoutines only after Stmt has run.
class Walker {
 public:
  explicit Walker(Names& n) : n_(n) {}

  void Stmt(const ast::Statement& s) {
    using K = ast::StmtKind;
    // The kind tells which derived type the node has, which is what makes the static_cast in each
    // case valid. Kinds not listed add no names.
    switch (s.kind) {
      case K::Select: Query(*static_cast<const ast::SelectStmt&>(s).query); break;
      case K::Insert: {
        const auto& i = static_cast<const ast::InsertStmt&>(s);
        Table(i.table);
        for (auto& v : i.values) Expr(v.get());
        if (i.query) Query(*i.query);
        break;
      }
      case K::Update: {
        const auto& u = static_cast<const ast::UpdateStmt&>(s);
        Table(u.table, &u.alias);
        for (auto& a : u.set) Expr(a.value.get());
        Expr(u.where.get());
        break;
      }
      case K::Delete: {
        const auto& d = static_cast<const ast::DeleteStmt&>(s);
        Table(d.table, &d.alias);
        Expr(d.where.get());
        break;
      }
      case K::LockTable:
        for (auto& t : static_cast<const ast::LockTableStmt&>(s).tables) Table(t);
        break;
      case K::Block: Block(*static_cast<const ast::BlockStmt&>(s).block); break;
      default: break;
    }
  }

 private:
  static std::string Strip(const ast::Name& n) { return n.Joined(); }

  void Table(const ast::Name& n, const ast::Ident* alias = nullptr) {
    // A name of more than two parts does not fit SCHEMA.TABLE and is left out.
    if (n.parts.size() > 2) return;
    n_.tables.insert(Strip(n));
    n_.aliases.emplace(n.parts.back().text, Strip(n));
    if (alias && !alias->text.empty()) n_.aliases.emplace(alias->text, Strip(n));
  }

  void Query(const ast::Query& q) {
    for (auto& b : q.blocks) {
      for (auto& i : b.items) Expr(i.expr.get());
      for (auto& f : b.from) {
        // A FROM item can be a table, a subquery or a function call, and the last two may hold
        // further names.
        if (f.kind == ast::FromKind::Table) Table(f.table, &f.alias);
        if (f.query) Query(*f.query);
        if (f.function) Expr(f.function.get());
      }
      Expr(b.where.get());
      for (auto& g : b.groupBy) Expr(g.get());
      Expr(b.having.get());
      if (b.nested) Query(*b.nested);
    }
    // ORDER BY belongs to the query as a whole, not to one of its blocks, hence outside the loop.
    for (auto& o : q.orderBy) Expr(o.expr.get());
  }

  void Expr(const ast::Expr* e) {
    // Null is accepted so that callers can pass optional clauses, such as an absent WHERE or ELSE,
    // without testing them.
    if (!e) return;
    // Only qualified calls are recorded; a bare one such as NVL or TO_CHAR is not looked up as a
    // routine.
    if (e->kind == ast::ExprKind::Call && e->name.parts.size() >= 2) n_.routines.insert(Strip(e->name));
    if (e->kind == ast::ExprKind::Name && e->name.parts.size() >= 2) {
      const auto& last = e->name.parts.back().text;
      if (last == "NEXTVAL" || last == "CURRVAL") {
        // The tree is const, so the last part is dropped from a copy: ZELOR_VEN.SQ_PEDIDO.NEXTVAL
        // leaves ZELOR_VEN.SQ_PEDIDO.
        ast::Name seq = e->name;
        seq.parts.pop_back();
        n_.sequences.insert(Strip(seq));
      } else if (e->name.parts.size() == 3) {
        // Three parts may be schema, table and column, or a packaged function called without
        // parentheses. The syntax can't tell them apart, so the test decides later with the
        // database at hand.
        maybe_.insert(Strip(e->name));
      }
    }
    // The children are visited whatever the kind of expression; the ones it doesn't use are empty
    // or null.
    for (auto& k : e->kids) Expr(k.get());
    for (auto& a : e->args) Expr(a.value.get());
    if (e->query) Query(*e->query);
    for (auto& w : e->whens) {
      Expr(w.when.get());
      Expr(w.then.get());
    }
    Expr(e->elseExpr.get());
  }

  void Pl(const std::vector<ast::PlStmtPtr>& list) {
    for (auto& p : list) {
      Expr(p->target.get());
      Expr(p->value.get());
      if (p->call) {
        // A call that stands as a statement keeps its name in the call node, which Expr never
        // sees, so it is recorded here.
        if (p->call->name.parts.size() >= 2) n_.routines.insert(Strip(p->call->name));
        for (auto& a : p->call->args) Expr(a.value.get());
      }
      for (auto& b : p->branches) {
        Expr(b.condition.get());
        Pl(b.body);
      }
      Pl(p->elseBody);
      if (p->query) Query(*p->query);
      Pl(p->body);
      // SQL inside a block goes back through Stmt, so its tables count like those of a plain
      // statement.
      if (p->sql) Stmt(*p->sql);
      Expr(p->code.get());
      Expr(p->message.get());
      if (p->block) Block(*p->block);
    }
  }

  void Block(const ast::Block& b) {
    for (auto& d : b.declarations) Expr(d.init.get());
    Pl(b.body);
    // Handlers are walked too, so a routine called only on an error path still counts as used.
    for (auto& h : b.handlers) Pl(h.body);
  }

 private:
  Names& n_;
  std::set<std::string> maybe_;

 public:
  const std::set<std::string>& MaybeRoutines() const { return maybe_; }
};

// The settlement screen's work table, created at run time in the user's own
// schema with this exact text.
const char* const kWorkRecebimento =
    "CREATE table work_recebimento\n"
    "( SEQUENCIAL_MOVIMENTO_BANCARIO NUMBER, SEQUENCIAL_CHEQUE_PRE NUMBER, SEQUENCIAL_TITULO_RECEBER NUMBER, "
    "CONTA_ACRESCIMO1 NUMBER, \n"
    "  CODIGO_TIPO_BAIXA NUMBER(3), VALOR_BRUTO NUMBER(12,2) , VALOR_LIQUIDO NUMBER(12,2), \n"
    "  ACRESCIMO1 NUMBER(8,2), ACRESCIMO2 NUMBER(8,2), DESCONTO1 NUMBER(8,2), \n"
    "  DESCONTO2 NUMBER(8,2), DATA DATE, CONTA_ACRESCIMO2 NUMBER, \n"
    "  CONTA_DESCONTO1 NUMBER, CONTA_DESCONTO2 NUMBER, OBSERVACAO VARCHAR2(512) )";

std::string Upper(std::string s) {
  // The cast matters for accented letters: toupper is undefined for a negative char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Picks a value for each bind of a statement: the bind names the column it
// is written to or compared with, so a value of that column (or of the table
// whose key it is) fits its type and its foreign keys; a key written by an
// INSERT gets a number no row has.
class BindChooser {
 public:
  // Reads the dictionary once into two lookups, from column name to its tables and types and from
  // bare table name to full names. A table created after this point is unknown to Choose.
  BindChooser(oracle::Session& s, std::string user) : s_(s), user_(std::move(user)) {
    auto st = s_.Prepare("SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM ALL_TAB_COLUMNS");
    st->Execute();
    while (st->Fetch()) {
      std::string table = st->Get(0).text + "." + st->Get(1).text;
      columns_[st->Get(2).text].push_back({table, st->Get(3).text});
      byName_[st->Get(1).text].insert(table);
    }
  }

  // Tries, in this order: the key of a table named like the bind, a fresh key for an INSERT, a
  // stored value of the column, a default for the column's type, and last a guess from words in
  // the name. insertTable is empty for anything but an INSERT.
  oracle::Value Choose(const std::string& bind, const Names& names, const std::string& insertTable) {
    std::string col = Upper(bind);
    // P_CODIGO_CLIENTE becomes CODIGO_CLIENTE, while a name that is itself a column keeps its
    // prefix.
    for (const char* prefix : {"P_", "OLD_", "NEW_", "V_"})
      if (col.rfind(prefix, 0) == 0 && !columns_.count(col)) col.erase(0, std::string(prefix).size());
    // a bind named after a table (":CLIENTE", ":INDICE") carries its key
    for (const std::string& t : tablesNamed(col)) {
      auto pk = s_.PrimaryKey(t);
      // One bind can't carry a key of several columns. An empty table gives a Null minimum and the
      // search goes on.
      if (pk.size() != 1) continue;
      oracle::Value v = s_.Scalar("SELECT MIN(" + pk[0] + ") FROM " + t);
      if (!v.IsNull()) return v;
    }
    auto it = columns_.find(col);
    if (it != columns_.end()) {
      // a key written by an INSERT: a fresh number
      if (!insertTable.empty()) {
        auto pk = s_.PrimaryKey(insertTable);
        if (std::find(pk.begin(), pk.end(), col) != pk.end()) {
          // A highest key of 9 gives 1009, and an empty table gives 1000.
          oracle::Value v = s_.Scalar("SELECT NVL(MAX(" + col + "), 0) + 1000 FROM " + insertTable);
          if (!v.IsNull()) return v;
        }
      }
      // The statement's own tables come first, because their values are the likeliest to satisfy
      // its conditions. A table may appear twice, which only repeats a query.
      std::vector<std::string> order;
      for (auto& t : names.tables) order.push_back(Qualified(t));
      for (auto& [table, type] : it->second)  // the table whose key it is, then any
        if (s_.PrimaryKey(table) == std::vector<std::string>{col}) order.push_back(table);
      for (auto& [table, type] : it->second) order.push_back(table);
      std::string type;
      for (auto& t : order) {
        const std::string* ty = TypeIn(it->second, t);
        if (!ty) continue;
        // The first listed table that has the column settles the type for the rest of the search.
        if (type.empty()) type = *ty;
        if (*ty != type) continue;  // a column of that name but another kind
        // A table whose query throws counts as one without a value, and the next is tried.
        try {
          oracle::Value v = s_.Scalar("SELECT MIN(" + col + ") FROM " + t);
          if (!v.IsNull()) return v;
        } catch (const Exception&) {
        }
      }
      // Reached when no table offered a value. Text gets "1" because a digit string also converts
      // to a number.
      if (type == "DATE") return oracle::Value::DateTime(s_.Now());
      if (type == "NUMBER") return oracle::Value::Int(1);
      if (!type.empty()) return oracle::Value::Str("1");
    }
    // No table has such a column, so the name alone decides; dates are tested before the text
    // words, so a name matching both gets a date.
    if (col.rfind("DATA", 0) == 0 || col.rfind("DT_", 0) == 0 || col.find("_DATA") != std::string::npos)
      return oracle::Value::DateTime(s_.Now());
    for (const char* word : {"NOME", "DESCRICAO", "USUARIO", "TEXTO", "OBS", "MENSAGEM", "MAIL", "SENHA", "CNPJ", "CPF",
                             "FORM", "NAME", "CHAVE_", "ASSUNTO", "SERIE"})
      if (col.find(word) != std::string::npos) return oracle::Value::Str("S");
    return oracle::Value::Int(1);
  }

 private:
  std::string Qualified(const std::string& t) const {
    // An unqualified name belongs to the connected user. Upper case matches the dictionary's
    // spelling of ordinary names.
    return t.find('.') == std::string::npos ? user_ + "." + Upper(t) : Upper(t);
  }
  // The pointer refers into the list passed in, and is null when that table lacks the column.
  static const std::string* TypeIn(const std::vector<std::pair<std::string, std::string>>& list, const std::string& t) {
    for (auto& [table, type] : list)
      if (table == t) return &type;
    return nullptr;
  }

  std::vector<std::string> tablesNamed(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? std::vector<std::string>{} : std::vector<std::string>(it->second.begin(), it->second.end());
  }

  oracle::Session& s_;
  std::string user_;
  std::map<std::string, std::set<std::string>> byName_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> columns_;
};

// Each statement is parsed, searched for names, prepared, given binds, run and rolled back. Its
// first error puts it in one of four lists; only failures makes the test fail, and the other three
// are just printed.
TEST(OracleCorpus, EveryStatementTranslatesAndRunsOnTheStandIn) {
  auto statements = CorpusStatements();
  // Without a lower bound, a corpus that was not found would pass with nothing tested.
  ASSERT_GE(statements.size(), 299u) << "corpus not found at " << ZELOR_SQL_CORPUS;
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // The demo rows must be in before any bind is chosen, since Choose takes its values from stored
  // rows.
  for (const erpdb::SchemaFile& f : erpdb::DemoDataFiles())
    db.database->RunScript(s, f.text, std::string("erpdb/demo/data/") + f.path);
  // Has to come before the BindChooser below, which reads the list of columns only in its
  // constructor.
  s.Exec(kWorkRecebimento);
  auto& routines = db.database->Routines();
  auto exists = [&](const std::string& table) {
    try {
      // Preparing is enough to learn whether the table resolves; nothing is executed.
      s.Prepare("SELECT * FROM " + table);
      return true;
    } catch (const Exception&) {
      return false;
    }
  };
  BindChooser chooser(s, db.user);
  // Columns of ZELOR_VEN.PARAMETROS.sql, a file of the sales parameters' own
  // work, that it has yet to gain: statements naming them wait for it.
  std::set<std::string> pending;
  {
    // A line such as "pending ZELOR_VEN.PARAMETROS.ABC" adds ABC. If the file can't be opened the
    // set stays empty and no statement is excused.
    std::ifstream in(ZELOR_ERPDB_CATALOGUE);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("pending ", 0) == 0) pending.insert(line.substr(line.rfind('.') + 1));
  }
  auto waitsForParameters = [&](const std::string& m) {
    auto q = m.find("ORA-00904: \"");
    if (q == std::string::npos) return false;
    // In ORA-00904: "P.COL" the 12 skips the code and the opening quote, the text up to the next
    // quote is P.COL, and the part after the last dot is COL.
    std::string col = m.substr(q + 12, m.find('"', q + 12) - q - 12);
    return pending.count(col.substr(col.rfind('.') + 1)) > 0;
  };
  int translated = 0, ran = 0;
  std::vector<std::string> failures, missingRoutines, parameterGaps, refusals;
  for (const std::string& text : statements) {
    ast::StatementPtr parsed;
    try {
      // Parsed separately from Prepare because the walker needs the tree, and insertTable below is
      // taken from it too.
      parsed = oracle::sql::Parse(text);
    } catch (const Exception& e) {
      failures.push_back(e.Message());
      continue;
    }
    Names names;
    Walker w(names);
    w.Stmt(*parsed);
    // routines come with erpdb/packages; a missing one is that folder's gap
    std::string missing;
    for (auto& r : names.routines) {
      // DBMS_LOB calls are not looked up in the registry here, so they don't count as missing.
      if (oracle::RoutineKey(r).rfind("DBMS_LOB.", 0) == 0) continue;
      // A package named without its owner is tried under ZELOR as well: PKG_X.F is found if
      // ZELOR.PKG_X.F is registered.
      if (!routines.Exists(r) && !routines.Exists("ZELOR." + r)) missing += " " + r;
    }
    // Counts as missing only if the first two parts are no table and the whole name is no routine;
    // a plain column passes the first test.
    for (auto& r : w.MaybeRoutines())
      if (!exists(r.substr(0, r.rfind('.'))) && !routines.Exists(r)) missing += " " + r;
    std::string insertTable;
    if (parsed->kind == ast::StmtKind::Insert) {
      const auto& i = static_cast<const ast::InsertStmt&>(*parsed);
      insertTable = i.table.parts.size() == 1 ? db.user + "." + i.table.parts[0].text : i.table.Joined();
    }
    std::unique_ptr<oracle::Statement> st;
    try {
      st = s.Prepare(text);
      // Counts what could be prepared, even if running it fails later.
      ++translated;
    } catch (const Exception& e) {
      // ZELOR_VEN.PARAMETROS.sql comes with the sales parameters' own work
      if (missing.empty() && waitsForParameters(e.Message())) {
        parameterGaps.push_back(e.Message());
        continue;
      }
      (missing.empty() ? failures : missingRoutines).push_back(e.Message() + (missing.empty() ? "" : " [" + missing + " ]"));
      continue;
    }
    // A transaction for each statement keeps its inserts and deletes from changing the rows that
    // later statements take their binds from.
    s.StartTransaction();
    try {
      for (const std::string& b : st->BindNames()) st->Bind(b, chooser.Choose(b, names, insertTable));
      st->Execute();
      // Rows are read to the end so that an error raised while computing a later row is caught
      // too.
      if (st->IsQuery())
        while (st->Fetch()) {
        }
      ++ran;
    } catch (const Exception& e) {
      // The first matching reason wins: a missing routine, then a pending column, then a refusal,
      // and only what is left becomes a failure.
      std::string m = e.Message();
      if (m.find(" in: ") == std::string::npos) m += " in: " + text;
      // a routine whose result nothing stored can give refuses by design
      const bool refused = m.find("ORA-20999") != std::string::npos && m.find("base de dados") != std::string::npos;
      (!missing.empty()        ? missingRoutines
       : waitsForParameters(m) ? parameterGaps
       : refused               ? refusals
                               : failures)
          .push_back(m);
    }
    // Reached after success and error alike, since the catch above doesn't leave the loop.
    s.Rollback();
  }
  std::cout << "corpus: " << translated << "/" << statements.size() << " translated, " << ran << " ran\n";
  if (!missingRoutines.empty())
    std::cout << "  " << missingRoutines.size() << " statements call routines erpdb/packages lacks, e.g.: "
              << missingRoutines[0].substr(0, 300) << "\n";
  if (!parameterGaps.empty())
    std::cout << "  " << parameterGaps.size() << " statements name columns ZELOR_VEN.PARAMETROS lacks, e.g.: "
              << parameterGaps[0].substr(0, 200) << "\n";
  for (auto& m : refusals) std::cout << "  refused by its routine: " << m.substr(0, 160) << "\n";
  // One failure is reported for each message, so a single run shows every broken statement.
  for (auto& m : failures) ADD_FAILURE() << m;
}

}  // namespace
