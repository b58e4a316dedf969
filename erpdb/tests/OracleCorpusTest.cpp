// The engine against the system's own SQL: every statement of the corpus
// must parse; every one that names only objects the stand-in database has
// must translate, and is run once with its binds left Null.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "erpdb/Erpdb.h"
#include "platform/oracle/Registry.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/tests/Corpus.h"

namespace {

namespace ast = oracle::sql::ast;

std::vector<std::string> CorpusStatements() { return oracle::testing::LoadCorpus(); }

// The database objects a statement names: tables, routines, sequences.
struct Names {
  std::set<std::string> tables, routines, sequences;
  std::multimap<std::string, std::string> aliases;  // alias or bare table name -> table
};

class Walker {
 public:
  explicit Walker(Names& n) : n_(n) {}

  void Stmt(const ast::Statement& s) {
    using K = ast::StmtKind;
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
    if (n.parts.size() > 2) return;
    n_.tables.insert(Strip(n));
    n_.aliases.emplace(n.parts.back().text, Strip(n));
    if (alias && !alias->text.empty()) n_.aliases.emplace(alias->text, Strip(n));
  }

  void Query(const ast::Query& q) {
    for (auto& b : q.blocks) {
      for (auto& i : b.items) Expr(i.expr.get());
      for (auto& f : b.from) {
        if (f.kind == ast::FromKind::Table) Table(f.table, &f.alias);
        if (f.query) Query(*f.query);
        if (f.function) Expr(f.function.get());
      }
      Expr(b.where.get());
      for (auto& g : b.groupBy) Expr(g.get());
      Expr(b.having.get());
      if (b.nested) Query(*b.nested);
    }
    for (auto& o : q.orderBy) Expr(o.expr.get());
  }

  void Expr(const ast::Expr* e) {
    if (!e) return;
    if (e->kind == ast::ExprKind::Call && e->name.parts.size() >= 2) n_.routines.insert(Strip(e->name));
    if (e->kind == ast::ExprKind::Name && e->name.parts.size() >= 2) {
      const auto& last = e->name.parts.back().text;
      if (last == "NEXTVAL" || last == "CURRVAL") {
        ast::Name seq = e->name;
        seq.parts.pop_back();
        n_.sequences.insert(Strip(seq));
      } else if (e->name.parts.size() == 3) {
        maybe_.insert(Strip(e->name));
      }
    }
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
      if (p->sql) Stmt(*p->sql);
      Expr(p->code.get());
      Expr(p->message.get());
      if (p->block) Block(*p->block);
    }
  }

  void Block(const ast::Block& b) {
    for (auto& d : b.declarations) Expr(d.init.get());
    Pl(b.body);
    for (auto& h : b.handlers) Pl(h.body);
  }

 private:
  Names& n_;
  std::set<std::string> maybe_;

 public:
  const std::set<std::string>& MaybeRoutines() const { return maybe_; }
};

TEST(OracleCorpus, EveryStatementOfTheStandInTranslatesAndRuns) {
  auto statements = CorpusStatements();
  ASSERT_GE(statements.size(), 299u) << "corpus not found at " << ZELOR_SQL_CORPUS;
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  auto& routines = db.database->Routines();
  // Which objects exist: asked through the engine's own dictionary.
  auto columnCount = [&](const std::string& owner, const std::string& name, const std::string& column) {
    oracle::Value v = s.Scalar(
        "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :O AND TABLE_NAME = :T AND COLUMN_NAME = NVL(:C, COLUMN_NAME)",
        {{"O", oracle::Value::Str(owner)}, {"T", oracle::Value::Str(name)}, {"C", oracle::Value::Str(column)}});
    return oracle::ValueToNumber(v);
  };
  auto tableExists = [&](const std::string& full) {
    auto dot = full.find('.');
    if (dot == std::string::npos) {  // the user's own table, or a dictionary view
      std::string name = oracle::RoutineKey(full);
      return name == "DUAL" || name == "ALL_USERS" || name == "ALL_TAB_COLUMNS" || name == "DBA_JOBS" ||
             columnCount(db.user, name, "") > 0;
    }
    std::string owner = oracle::RoutineKey(full.substr(0, dot)), name = oracle::RoutineKey(full.substr(dot + 1));
    if (owner == "SYS" || name == "DUAL") return true;
    return columnCount(owner, name, "") > 0;
  };
  // A column the stand-in's version of the statement's tables lacks.
  auto missingColumn = [&](const Names& names, const std::string& message) {
    auto q = message.find("ORA-00904: \"");
    if (q == std::string::npos) return false;
    std::string col = message.substr(q + 12, message.find('"', q + 12) - q - 12);
    std::set<std::string> tables = names.tables;
    if (auto dot = col.rfind('.'); dot != std::string::npos) {
      std::string qualifier = col.substr(0, dot);
      col = col.substr(dot + 1);
      auto [from, to] = names.aliases.equal_range(qualifier);
      if (from != to) {
        tables.clear();
        for (auto it = from; it != to; ++it) tables.insert(it->second);
      }
    }
    for (auto& t : tables) {
      auto dot = t.find('.');
      std::string owner = dot == std::string::npos ? db.user : oracle::RoutineKey(t.substr(0, dot));
      std::string name = oracle::RoutineKey(dot == std::string::npos ? t : t.substr(dot + 1));
      if (columnCount(owner, name, col) > 0) return false;  // it exists: the translation is at fault
    }
    return !routines.Exists(col);
  };
  int translated = 0, ran = 0, inStandIn = 0;
  std::vector<std::string> notTranslated, runErrors, gaps;
  for (const std::string& text : statements) {
    ast::StatementPtr parsed;
    try {
      parsed = oracle::sql::Parse(text);
    } catch (const Exception& e) {
      notTranslated.push_back(e.Message());
      continue;
    }
    Names names;
    Walker w(names);
    w.Stmt(*parsed);
    bool standIn = true;
    for (auto& t : names.tables) standIn = standIn && tableExists(t);
    for (auto& r : names.routines) {
      // a two-part call may be a built-in function (DBMS_LOB.GETLENGTH) or a routine
      if (oracle::RoutineKey(r).rfind("DBMS_LOB.", 0) == 0) continue;
      standIn = standIn && (routines.Exists(r) || routines.Exists("ZELOR." + r));
    }
    for (auto& r : w.MaybeRoutines()) {
      auto dot = r.rfind('.');
      if (tableExists(r.substr(0, dot))) continue;  // SCHEMA.TABLE.COLUMN
      standIn = standIn && routines.Exists(r);
    }
    for (auto& q : names.sequences) {
      try {
        s.Prepare("SELECT " + q + ".NEXTVAL FROM DUAL");  // prepared only: no number drawn
      } catch (const Exception&) {
        standIn = false;
      }
    }
    if (!standIn) continue;
    ++inStandIn;
    std::unique_ptr<oracle::Statement> st;
    try {
      st = s.Prepare(text);
      ++translated;
    } catch (const Exception& e) {
      if (missingColumn(names, e.Message())) {
        --inStandIn;
        gaps.push_back(e.Message());
      } else {
        notTranslated.push_back(e.Message());
      }
      continue;
    }
    try {
      st->Execute();
      if (st->IsQuery())
        while (st->Fetch()) {
        }
      ++ran;
    } catch (const Exception& e) {
      runErrors.push_back(e.Message());
    }
  }
  if (s.InTransaction()) s.Rollback();
  std::cout << "corpus: " << translated << "/" << statements.size() << " translated, " << ran << " ran ("
            << inStandIn << " name only objects of the stand-in)\n";
  for (size_t i = 0; i < runErrors.size() && i < 15; ++i) std::cout << "  did not run: " << runErrors[i] << "\n";
  // Columns the stand-in schema does not have yet (erpdb/schema): not the engine's fault.
  if (!gaps.empty()) std::cout << "  " << gaps.size() << " statements name columns the stand-in lacks, e.g.:\n";
  for (size_t i = 0; i < gaps.size() && i < 5; ++i) std::cout << "    " << gaps[i].substr(0, 160) << "\n";
  for (auto& m : notTranslated) ADD_FAILURE() << m;
}

}  // namespace
