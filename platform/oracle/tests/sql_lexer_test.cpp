// Tokenizer, bind names, parser errors and the unsupported-construct errors.
#include <gtest/gtest.h>

#include "platform/oracle/Engine.h"
#include "platform/oracle/sql/Lexer.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/tests/SqlTestCatalog.h"
#include "platform/rtl/Exceptions.h"

namespace {

using namespace oracle::sql;

// Feeds literal SQL to the bind-name scan, the tokenizer, the fragment scan and the parser, and
// compares what comes back with expected tokens, flags, tree shapes or error text. Where the error
// text matters, the call stands in a try block with ADD_FAILURE right after it: reaching that line
// means nothing was thrown. No state passes from one test to another, so a case can be added or
// removed alone.
struct BindCase {
  const char* sql;
  std::vector<std::string> binds;
};

TEST(SqlLexer, BindNames) {
  // Names that differ only in case count as one bind and the first spelling is kept: :A followed
  // by :a gives just A. A colon inside a string, a quoted name or a comment starts no bind, nor do
  // :: and :=.
  const BindCase cases[] = {
      {"select :a, :B, :a from dual", {"a", "B"}},
      {"select :A from dual where x = :a", {"A"}},
      {"select ':X' , 'HH24:MI:SS', \"a:b\" from dual", {}},
      {"select 1 /* :COMMENT */ -- :LINE\n from dual where a = :real", {"real"}},
      {"select zelor.pkg_erro.mensagem_erro(:1) mensagem from dual", {"1"}},
      {"update t set a = 1 where k = :OLD_SEQ and j = :OLD_SEQ", {"OLD_SEQ"}},
      {"select a::b from t", {}},
      {"begin :x := 1; end;", {"x"}},
      {"select 'it''s :not' from dual where a = :yes", {"yes"}},
      {"/*CRITERIO-00(R) and x = ::A CRITERIO-00(R)*/ select 1 from dual", {}},
      {"select 'SR:'||x from dual where a=:p#1 and b=:p$2", {"p#1", "p$2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(oracle::ParseBindNames(c.sql), c.binds) << c.sql;
}

TEST(SqlLexer, AlternativeQuoting) {
  // A q-literal ends at its closing delimiter only when a quote follows directly. In Q'{a}b}' the
  // first closing brace is followed by b and so belongs to the value, which becomes a}b. Opening
  // brackets pair with their closing form, while a delimiter such as ! closes itself.
  struct Case {
    const char* sql;
    const char* value;  // the one string literal; nullptr: the text does not tokenize
  } cases[] = {
      {"q'[it's]'", "it's"},
      {"Q'{a}b}'", "a}b"},
      {"q'<x>'", "x"},
      {"q'(a) UNION SELECT --)'", "a) UNION SELECT --"},
      {"q'!'!'", "'"},
      {"nq'#don't#'", "don't"},
      {"NQ'[x]'", "x"},
      {"q'[open", nullptr},
      {"q' x '", nullptr},
  };
  for (const Case& c : cases) {
    // Rows without a value must leave the loop here, as comparing a std::string with a null
    // pointer is undefined.
    if (!c.value) {
      EXPECT_THROW(Tokenize(c.sql), EDBEngineError) << c.sql;
      continue;
    }
    const auto t = Tokenize(c.sql);
    // The two tokens are the literal and the end token that closes the list; the ASSERT also
    // guards the indexing below.
    ASSERT_EQ(t.size(), 2u) << c.sql;
    EXPECT_EQ(t[0].kind, TokenKind::String) << c.sql;
    EXPECT_EQ(t[0].text, c.value) << c.sql;
  }
  // A name that merely starts with q stays a name.
  EXPECT_EQ(Tokenize("qtd = 'x'")[0].kind, TokenKind::Identifier);
}

TEST(SqlLexer, ScanFragmentSeesCommentsSeparatorsAndParentheses) {
  struct Case {
    const char* sql;
    // An unclosed literal is reported through tokenizes instead of an exception. Balance depends
    // on order and not just on counts: A = 1) OR (1 = 1 has one parenthesis of each kind, but
    // closes before it opens. Marks inside literals count for nothing, while a hint counts as a
    // comment.
    bool tokenizes, comment, semicolon, balanced;
  } cases[] = {
      {"(A = 1) OR B IN (SELECT B FROM T)", true, false, false, true},
      {"A = 'x;--(' AND q'[)]' = B", true, false, false, true},
      {"A = 1 -- rest", true, true, false, true},
      {"/*+ hint */ A = 1", true, true, false, true},
      {"A = 1; DELETE T", true, false, true, true},
      {"A = 1) OR (1 = 1", true, false, false, false},
      {"(A = 1", true, false, false, false},
      {"A = 'open", false, false, false, true},
  };
  for (const Case& c : cases) {
    const FragmentScan r = ScanFragment(c.sql);
    EXPECT_EQ(r.tokenizes, c.tokenizes) << c.sql;
    EXPECT_EQ(r.comment, c.comment) << c.sql;
    EXPECT_EQ(r.semicolon, c.semicolon) << c.sql;
    EXPECT_EQ(r.balanced, c.balanced) << c.sql;
  }
}

TEST(SqlLexer, TokensAndPositions) {
  auto t = Tokenize("select \"Descrição\" , a.b (+), x||'it''s', n => 1.5e3\n  , user$.user# := :v %");
  std::vector<std::string> texts;
  for (const auto& k : t) texts.push_back(k.text);
  // Plain names come out in upper case, quoted names and bind names as written. The (+) mark is a
  // single token, a doubled quote inside a string becomes one, and the last entry is the end token
  // with empty text.
  std::vector<std::string> want = {"SELECT", "Descrição", ",", "A", ".", "B", "(+)", ",", "X", "||", "it's", ",", "N",
                                   "=>", "1.5e3", ",", "USER$", ".", "USER#", ":=", "v", "%", ""};
  EXPECT_EQ(texts, want);
  EXPECT_TRUE(t[1].quoted);
  // Token 16 is USER$: two blanks, a comma and a blank precede it on the second line, so counting
  // from 1 gives column 5.
  EXPECT_EQ(t[16].pos.line, 2);
  EXPECT_EQ(t[16].pos.column, 5);
  EXPECT_EQ(t[2].pos.column, 20);  // characters, not bytes, after "Descrição"
}

TEST(SqlLexer, LexicalErrorsCarryPositions) {
  const char* bad[] = {"select 'abc from dual", "select /* open", "select \"x from dual", "select ` from dual"};
  for (const char* sql : bad) {
    try {
      Tokenize(sql);
      ADD_FAILURE() << sql;
    } catch (const EDBEngineError& e) {
      EXPECT_NE(e.Message().find("line 1, column"), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(" in: "), std::string::npos) << e.Message();
    }
  }
}

TEST(SqlParser, CommentOnlyStatementIsEmpty) {
  EXPECT_EQ(Parse("/* inserido para permitir alterar */")->kind, ast::StmtKind::Empty);
  EXPECT_EQ(Parse("  -- nada\n")->kind, ast::StmtKind::Empty);
}

TEST(SqlParser, SyntaxErrorsNameThePlace) {
  const char* bad[] = {"select from dual", "select a from", "select a b c from dual", "update t set",
                       "begin null; end", "begin if 1 = 1 then null; end; end;", "select (1 from dual",
                       "insert into t values (1", "delete", "select a from dual where"};
  for (const char* sql : bad) {
    try {
      Parse(sql);
      ADD_FAILURE() << "no error for: " << sql;
    } catch (const EDBEngineError& e) {
      // rfind with position 0 can match only at the start, which makes this a prefix check.
      EXPECT_EQ(e.Message().rfind("ORA-00900: syntax error", 0), 0u) << e.Message();
    }
  }
}

TEST(SqlParser, UnsupportedConstructsAreNamed) {
  struct Case {
    const char* sql;
    const char* construct;
  };
  const Case cases[] = {
      {"MERGE INTO zelor.t USING dual ON (1=1) WHEN MATCHED THEN UPDATE SET a = 1", "MERGE"},
      {"select * from zelor.t for update", "SELECT ... FOR UPDATE"},
      {"select level from dual connect by level < 3", "CONNECT BY"},
      {"with function f return number is begin return 1; end; select f from dual", "WITH FUNCTION"},
      {"select * from zelor.a natural join zelor.b", "NATURAL JOIN"},
      {"begin execute immediate 'drop table x'; end;", "EXECUTE IMMEDIATE"},
      {"declare cursor c is select 1 from dual; begin null; end;", "explicit cursor"},
      {"begin loop null; end loop; end;", "LOOP"},
      {"begin savepoint a; end;", "SAVEPOINT"},
      {"declare v zelor.t.a%type; begin null; end;", "%TYPE"},
      {"update zelor.t set a = 1 returning a into :x", "RETURNING"},
      {"grant select on zelor.t to x", "GRANT"},
      {"truncate table zelor.t", "TRUNCATE"},
  };
  for (const auto& c : cases) {
    try {
      Parse(c.sql);
      ADD_FAILURE() << "no error for: " << c.sql;
    } catch (const EDBEngineError& e) {
      std::string want = std::string("unsupported Oracle construct ") + c.construct;
      EXPECT_EQ(e.Message().rfind(want, 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(" in: "), std::string::npos);
    }
  }
}

TEST(SqlParser, BlockShapes) {
  auto st = Parse(
      "DECLARE v NUMBER := 0; s VARCHAR2(10) DEFAULT 'x'; d DATE; b BOOLEAN;\n"
      "BEGIN\n"
      "  SELECT count(*) INTO v FROM dual;\n"
      "  IF v > 0 THEN :r := v; ELSIF v IS NULL THEN NULL; ELSE RAISE_APPLICATION_ERROR(-20001, 'x'); END IF;\n"
      "  FOR reg IN (SELECT 1 a FROM dual) LOOP zelor.pkg.p(p_a => reg.a, p_b => 2); END LOOP;\n"
      "  BEGIN lock table zelor.t in exclusive mode nowait; COMMIT; EXCEPTION WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN RAISE; END;\n"
      "EXCEPTION WHEN OTHERS THEN ROLLBACK; RAISE;\n"
      "END;");
  // The cast below is an unchecked static_cast, so the kind has to be right before the tree is
  // read as a block.
  ASSERT_EQ(st->kind, ast::StmtKind::Block);
  const auto& b = *static_cast<const ast::BlockStmt&>(*st).block;
  ASSERT_EQ(b.declarations.size(), 4u);
  EXPECT_EQ(b.declarations[1].type.size, 10);
  ASSERT_EQ(b.body.size(), 4u);
  EXPECT_EQ(b.body[0]->kind, ast::PlKind::Sql);
  EXPECT_EQ(b.body[1]->kind, ast::PlKind::If);
  // IF and ELSIF make the two branches; the ELSE part is not counted among them.
  EXPECT_EQ(b.body[1]->branches.size(), 2u);
  EXPECT_EQ(b.body[2]->kind, ast::PlKind::ForQuery);
  EXPECT_EQ(b.body[2]->record, "REG");
  EXPECT_EQ(b.body[2]->body[0]->call->args[0].name, "P_A");
  EXPECT_EQ(b.body[3]->kind, ast::PlKind::Block);
  const auto& lock = static_cast<const ast::LockTableStmt&>(*b.body[3]->block->body[0]->sql);
  EXPECT_TRUE(lock.nowait);
  EXPECT_EQ(lock.mode, "EXCLUSIVE");
  // The handler for NO_DATA_FOUND belongs to the nested block, so the outer block keeps only its
  // own.
  EXPECT_EQ(b.handlers.size(), 1u);
  EXPECT_EQ(b.handlers[0].exceptions[0], "OTHERS");
}

TEST(SqlParser, SetRoleKeepsThePasswordAsWrittenAndOutOfMessages) {
  auto st = Parse("SET ROLE ZELOR_USER IDENTIFIED BY MixedCase123");
  const auto& r = static_cast<const ast::SetRoleStmt&>(*st);
  EXPECT_EQ(r.role, "ZELOR_USER");
  EXPECT_EQ(r.password, "MixedCase123");
  try {
    // The stray word after the password forces an error, whose quoted statement text must show ***
    // in place of the password.
    Parse("SET ROLE ZELOR_USER IDENTIFIED BY s3cr3t extra");
    ADD_FAILURE();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message().find("s3cr3t"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("IDENTIFIED BY ***"), std::string::npos) << e.Message();
  }
}

TEST(SqlParser, DeepNestingFailsCleanly) {
  // Nesting this deep has to end in an EDBEngineError; running out of stack would kill the whole
  // test program, not just this test.
  std::string sql = "select " + std::string(5000, '(') + "1" + std::string(5000, ')') + " from dual";
  EXPECT_THROW(Parse(sql), EDBEngineError);
  std::string blocks;
  for (int i = 0; i < 3000; ++i) blocks += "begin ";
  EXPECT_THROW(Parse(blocks), EDBEngineError);
}

}  // namespace
