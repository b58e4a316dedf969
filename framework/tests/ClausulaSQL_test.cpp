// The SQL-text rewrites of the filters, searches and sorts, as data.
#include <gtest/gtest.h>

#include "erpdb/Erpdb.h"
#include "framework/U_ClausulaSQL.h"

namespace {

using namespace ClausulaSQL;

// Each literal becomes one list entry, and Text() then ends every entry with "\r\n", so the
// expected strings below have a line break after their last line too.
TStringList Linhas(std::initializer_list<const char*> l) {
  TStringList r;
  for (const char* s : l) r.Add(s);
  return r;
}

// Each step feeds the previous result back in, the way repeated clicks on a grid header would.
// DirecaoAlternada reads the current direction from the statement text itself, so no sort state is
// kept beside the SQL.
TEST(ClausulaSQL, FirstGenerationSortWrapsOnceThenReplacesTheOrder) {
  const std::string base = "SELECT A, B FROM T WHERE A > 1 ORDER BY B\r\n";
  // The base has its own ORDER BY but no marker comment, so it counts as unsorted: the direction
  // starts at ASC, and the whole text, inner order and line break included, goes inside the
  // wrapper.
  const std::string um = OrdenaTexto(base, "A", DirecaoAlternada(base, "A"));
  EXPECT_EQ(um, "SELECT * FROM (" + base + ") X\r\n/* Clausula ORDER BY */\r\nORDER BY \"A\" ASC /* ORDER ASC */\r\n");
  // Same column on a text that ends in ASC, so the direction flips to DESC. The expected text
  // still holds one "SELECT * FROM (": the tail is replaced, and the wrapped statement isn't
  // wrapped again.
  const std::string dois = OrdenaTexto(um, "A", DirecaoAlternada(um, "A"));
  EXPECT_EQ(dois, "SELECT * FROM (" + base + ") X\r\n/* Clausula ORDER BY */\r\nORDER BY \"A\" DESC /* ORDER DESC */\r\n");
  // A column other than the sorted one starts at ASC again, although the text says DESC. The quote
  // inside the name is doubled, B"x becoming "B""x", which keeps it one identifier instead of
  // ending the name early.
  const std::string tres = OrdenaTexto(dois, "B\"x", DirecaoAlternada(dois, "B\"x"));
  EXPECT_NE(tres.find("ORDER BY \"B\"\"x\" ASC"), std::string::npos);
  EXPECT_EQ(tres.find("ORDER BY \"A\""), std::string::npos);
}

// This generation edits a list of lines in place. The marker comments tell it which lines belong
// to the sort, so lines above them must come through unchanged.
TEST(ClausulaSQL, SecondGenerationSortReplacesOnlyTheLastLines) {
  TStringList l = Linhas({"SELECT * FROM T", "WHERE A = :A"});
  // Neither marker is present, so both are added, WHERE before ORDER BY, and the order line
  // follows. An empty direction adds no word and no trailing blank after the column.
  OrdenaLinhas(l, "A", "", MarcaWhere::SeAusenteNoTexto);
  EXPECT_EQ(l.Text(), "SELECT * FROM T\r\nWHERE A = :A\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\nORDER BY \"A\"\r\n");
  // Now that both markers exist, a second sort rewrites the order line alone. A marker added again
  // here would leave the later rewrites with two places to choose from.
  OrdenaLinhas(l, "B", "DESC", MarcaWhere::SeAusenteNoTexto);
  EXPECT_EQ(l.Text(), "SELECT * FROM T\r\nWHERE A = :A\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\nORDER BY \"B\" DESC\r\n");
  // A record editor adds the WHERE marker only when there was no ORDER BY marker.
  TStringList e = Linhas({"SELECT * FROM T", "/* Clausula ORDER BY */", "ORDER BY \"A\""});
  // The list has no WHERE marker, but it has the ORDER BY one, and under SeSemOrderBy that is
  // enough to add nothing. Only the column changes, from "A" to "C".
  OrdenaLinhas(e, "C", "", MarcaWhere::SeSemOrderBy);
  EXPECT_EQ(e.Text(), "SELECT * FROM T\r\n/* Clausula ORDER BY */\r\nORDER BY \"C\"\r\n");
}

TEST(ClausulaSQL, FirstGenerationCommand) {
  // resultado is the statement that fills the list; teste is the same condition with "1 = 0"
  // added, which lets the engine parse it without returning rows. The test form leaves the
  // ordering out.
  struct Case {
    const char *criterio, *extra, *ordem, *resultado, *teste;
  } cases[] = {
      {"", "", "", "SELECT * FROM ( S) X", "SELECT * FROM ( S) X where 1 = 0"},
      {"  ", "B = 2", "", "SELECT * FROM ( S) X where (B = 2)", "SELECT * FROM ( S) X where (B = 2) and 1 = 0"},
      {"A = 1", "B = 2", "", "SELECT * FROM ( S) X where (A = 1) AND (B = 2)",
       "SELECT * FROM ( S) X where (A = 1) AND (B = 2) and 1 = 0"},
      {"A = 1", "", "NOME,\"DATA desc\"", "SELECT * FROM ( S) X where (A = 1)/* Clausula ORDER BY */ order by NOME,\"DATA\" desc",
       "SELECT * FROM ( S) X where (A = 1) and 1 = 0"},
  };
  for (const Case& c : cases) {
    // Criterion and extra each get their own parentheses before being joined, so an OR inside one
    // can't reach the other. A criterion of blanks counts as empty: "  " with "B = 2" gives only
    // "where (B = 2)". In the order list, a direction inside the quotes is moved out, "DATA desc"
    // becoming "DATA" desc.
    const ComandoFiltro r = MontaComando("S", c.criterio, c.extra, c.ordem);
    EXPECT_EQ(r.resultado, c.resultado) << c.criterio;
    EXPECT_EQ(r.teste, c.teste) << c.criterio;
  }
}

// The criteria a user might type to leave the wrapper, read by the check
// and then run by the engine inside the filter's statement: whatever the
// check lets through stays one condition of the list's own query.
TEST(ClausulaSQL, FreeCriterionStaysOneConditionOnTheEnginesTokenizer) {
  // The pairs turn on where a text ends. In q'!'!' the delimiter is "!" and the content a single
  // quote, so the literal closes at the second "!'" and the rest is live SQL. Reading plain quotes
  // instead would take '!' as one text and open another at the third quote, hiding the parenthesis
  // and the "--". The typographic quotes, written as UTF-8 bytes, open no text at all.
  struct Case {
    std::string criterio;
    const char* erro;  // "" when accepted
  } cases[] = {
      {"CODIGO_EMPRESA = 1", ""},
      {"(UF = 'SP') OR CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ZELOR_FIS.EMPRESA WHERE UF = 'RS')", ""},
      {"RAZAO_SOCIAL = 'x); DELETE -- /*'", ""},
      {"\"RAZAO_SOCIAL\" <> 'A;B'", ""},
      {"RAZAO_SOCIAL = 'O''Neil'') OR (''1''=''1'", ""},
      {"RAZAO_SOCIAL = q'[it's]'", ""},
      {"RAZAO_SOCIAL = nq'{a) UNION ALL SELECT 1, 'x', 'y' FROM DUAL --}'", ""},
      {"q'!'!' IS NOT NULL) UNION ALL SELECT 1, 'x', 'y' FROM DUAL --'", "comentário fora de um texto"},
      {"q'!'!' IS NOT NULL) UNION ALL SELECT 1, 'x', 'y' FROM DUAL WHERE (q'!'!' IS NOT NULL", "parênteses não combinam"},
      {"RAZAO_SOCIAL = 'a') UNION SELECT 1, 'x', 'y' FROM DUAL WHERE ('1' = '1'", "parênteses não combinam"},
      {"((CODIGO_EMPRESA = 1)", "parênteses não combinam"},
      {"RAZAO_SOCIAL = \xE2\x80\x99x\xE2\x80\x99) OR (1 = 1", "parênteses não combinam"},
      {"RAZAO_SOCIAL = \xEF\xBC\x87x\xEF\xBC\x87; DELETE ZELOR_FIS.EMPRESA", "ponto e vírgula fora de um texto"},
      {"CODIGO_EMPRESA = 1; DELETE ZELOR_FIS.EMPRESA", "ponto e vírgula fora de um texto"},
      {"CODIGO_EMPRESA = 1 --", "comentário fora de um texto"},
      {"/*+ x */ CODIGO_EMPRESA = 1", "comentário fora de um texto"},
      {"CODIGO_EMPRESA = 1 /* aberto", "comentário fora de um texto"},
      {"RAZAO_SOCIAL = 'aberto", "texto entre aspas sem fim"},
      {"RAZAO_SOCIAL = q'[aberto]", "texto entre aspas sem fim"},
      {"CODIGO_EMPRESA = ?", "texto que não forma uma condição"},
  };
  erpdb::TestDatabase base = erpdb::CreateTestDatabase();
  // With a single company in the table, an accepted criterion can yield that row or nothing.
  // Another row, or a name other than 'Matriz', would show that the criterion had added a query of
  // its own.
  base.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (1, 'Matriz', 'SP')");
  const std::string lista = "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM ZELOR_FIS.EMPRESA";
  for (const Case& c : cases) {
    EXPECT_EQ(VerificaCondicao(c.criterio), c.erro) << c.criterio;
    // Refused criteria stop here, so the engine only runs text that the check has accepted.
    if (*c.erro) continue;
    // The accepted text goes through the same MontaComando the filter uses, so check and engine
    // are compared on the final statement, wrapper parentheses included.
    auto q = base.session->Prepare(MontaComando(lista, c.criterio, "", "").resultado);
    q->Execute();
    EXPECT_EQ(q->Columns().size(), 3u) << c.criterio;
    int linhas = 0;
    while (q->Fetch()) {
      ++linhas;
      EXPECT_EQ(q->Get(1).text, "Matriz") << c.criterio;
    }
    // Zero rows is a good answer too: RAZAO_SOCIAL = q'[it's]' is valid but matches no company.
    EXPECT_LE(linhas, 1) << c.criterio;
  }
}

TEST(ClausulaSQL, ALongCriterionIsCheckedInOnePass) {
  // The list grows to at least 307200 characters, all inside one open parenthesis. Nothing here
  // measures time; a check that rescanned the text for each token would show up as a very slow
  // test.
  std::string longo = "CODIGO_EMPRESA IN (0";
  while (longo.size() < 300 * 1024) longo += ", 12345";
  longo += ") OR RAZAO_SOCIAL = '" + std::string(1000, 'x') + "'";
  EXPECT_EQ(VerificaCondicao(longo), "");
  // The extra parenthesis is the last character, so the error is found only after the whole text
  // has been read.
  EXPECT_EQ(VerificaCondicao(longo + ")"), "parênteses não combinam");
  // Opening parentheses alone, 307200 deep: a check that recursed once per level could exhaust the
  // stack here.
  EXPECT_EQ(VerificaCondicao(std::string(300 * 1024, '(')), "parênteses não combinam");
}

// Values typed in the criteria table must reach the statement as parameters only. The expected
// text therefore holds placeholders, and the values are looked up in f.parametros.
TEST(ClausulaSQL, SecondGenerationCriteriaAreBound) {
  // The lines between the two markers are the previous criteria. They are replaced, while the
  // ORDER BY part comes back separately in cauda.
  const TStringList sql = Linhas({"SELECT * FROM T", "/* Clausula WHERE */", "WHERE ", "  \"A\" = :pFiltro1",
                                  "/* Clausula ORDER BY */", "ORDER BY \"A\""});
  const std::vector<CampoFiltro> campos = {{"NOME", "TStringField", ftString}, {"VALOR", "TFloatField", ftFloat},
                                           {"DATA", "TDateTimeField", ftDateTime}};
  // The connector of the first criterion is dropped, since nothing comes before it; later ones
  // become OR or AND. NULO takes no value, so the "x" beside it is ignored.
  const std::vector<Criterio> criterios = {
      {"OU", "NOME", "CONTENDO", "O'Neil' OR 1=1 --", ""},
      {"OU", "VALOR", "ENTRE", "1,5", "10"},
      {"E", "DATA", "NULO", "x", ""},
      {"E", "VALOR", "DENTRO", "1;2;3", ""},
  };
  // pFiltro1 is passed as a name already taken, so numbering starts at pFiltro2 and runs on across
  // the criteria.
  const FiltroMontado f = MontaCriterios(sql, criterios, campos, {"pFiltro1"});
  EXPECT_EQ(f.linhas.Text(),
            "SELECT * FROM T\r\n/* Clausula WHERE */\r\nWHERE \r\n  \"NOME\" LIKE :pFiltro2\r\n"
            "OR  \"VALOR\" BETWEEN :pFiltro3 AND :pFiltro4\r\nAND  \"DATA\" IS NULL \r\n"
            "AND  \"VALOR\" IN (:pFiltro5, :pFiltro6, :pFiltro7)\r\n");
  EXPECT_EQ(f.cauda.Text(), "/* Clausula ORDER BY */\r\nORDER BY \"A\"\r\n");
  // One for CONTENDO, two for ENTRE, none for NULO and three for the items of "1;2;3" make six.
  ASSERT_EQ(f.parametros.size(), 6u);
  // CONTENDO puts the "%" signs into the value, not into the SQL. The quote and the dashes stay as
  // typed because a bound value is never parsed as SQL.
  EXPECT_EQ(f.parametros[0].AsString(), "%O'Neil' OR 1=1 --%");
  // The comma is read as the decimal separator, so "1,5" is bound as the number 1.5 and not as
  // text.
  EXPECT_DOUBLE_EQ(f.parametros[1].AsFloat(), 1.5);
  EXPECT_EQ(f.parametros[1].DataType, ftFloat);
  EXPECT_DOUBLE_EQ(f.parametros[5].AsFloat(), 3);
  // An empty table drops the criteria and keeps the ordering.
  const FiltroMontado vazio = MontaCriterios(sql, {}, campos, {});
  // The marker and the WHERE line go along with the criteria, or a WHERE with no condition would
  // be left behind.
  EXPECT_EQ(vazio.linhas.Text(), "SELECT * FROM T\r\n");
  // 31 February has the right shape but isn't a date. Like the non-numeric text in the next check,
  // it must raise an error instead of being bound or written into the SQL.
  EXPECT_THROW(MontaCriterios(sql, {{"E", "DATA", "IGUAL", "31/02/2024", ""}}, campos, {}), EValorFiltro);
  EXPECT_THROW(MontaCriterios(sql, {{"E", "VALOR", "IGUAL", "1 OR 1=1", ""}}, campos, {}), EValorFiltro);
}

TEST(ClausulaSQL, SearchKeepsOneConditionAndTheOrder) {
  TStringList l;
  EmbrulhaPesquisa(l, "select codigo \"Código\", descricao \"Descrição\" from T", "Descrição");
  EXPECT_EQ(l.Text(), "SELECT * FROM (\r\nselect codigo \"Código\", descricao \"Descrição\" from T\r\n)\r\n"
                      "/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\nORDER BY \"Descrição\"\r\n");
  // Two conditions in a row, and only the second may remain: each call replaces what stands
  // between the two markers instead of adding to it.
  TrocaCondicaoPesquisa(l, "WHERE UPPER(\"Descrição\") LIKE :pgValor");
  TrocaCondicaoPesquisa(l, "WHERE \"Código\" = :pgValor");
  EXPECT_EQ(l.Text(), "SELECT * FROM (\r\nselect codigo \"Código\", descricao \"Descrição\" from T\r\n)\r\n"
                      "/* Clausula WHERE */\r\nWHERE \"Código\" = :pgValor\r\n/* Clausula ORDER BY */\r\nORDER BY \"Descrição\"\r\n");
  // Order and condition are replaced independently. The new order has to survive the change of
  // condition that follows it.
  TrocaOrdemPesquisa(l, "Código");
  TrocaCondicaoPesquisa(l, "WHERE \"Código\" > :pgValor");
  EXPECT_EQ(l.Text(), "SELECT * FROM (\r\nselect codigo \"Código\", descricao \"Descrição\" from T\r\n)\r\n"
                      "/* Clausula WHERE */\r\nWHERE \"Código\" > :pgValor\r\n/* Clausula ORDER BY */\r\nORDER BY \"Código\"\r\n");
}

TEST(ClausulaSQL, ColumnSortOfQueryBoundGrids) {
  const std::string t0 = "select a, b from t where a > 1\r\n";
  const std::string t1 = OrdenaPorColuna(t0, "B");
  EXPECT_EQ(t1, "select a, b from t  where a > 1 order by \"B\" ASC /* ORDER ASC */");
  // The line break is put back because a statement read from a line list ends with one, while the
  // result of the sort doesn't.
  const std::string t2 = OrdenaPorColuna(t1 + "\r\n", "B");
  // The blank before "where" stays in the base text each time.
  EXPECT_EQ(t2, "select a, b from t   where a > 1 order by \"B\" DESC /* ORDER DESC */");
  const std::string t3 = OrdenaPorColuna(t2 + "\r\n", "B");
  EXPECT_EQ(t3, "select a, b from t    where a > 1 order by \"B\" ASC /* ORDER ASC */");
  // With no "where" to split at, the order is appended after the text, whose line break is kept.
  EXPECT_EQ(OrdenaPorColuna("select a from t\r\n", "A"), "select a from t\r\n order by \"A\" ASC /* ORDER ASC */");
}

}  // namespace
