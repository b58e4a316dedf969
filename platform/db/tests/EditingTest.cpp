// What the record editors of both libraries share in the data layer: the
// unposted-change check and the column sort's rewrite of marked clauses.
#include "platform/db/RecordState.h"
#include "platform/db/SqlMarkers.h"
#include "platform/db/tests/Fixture.h"

namespace {

using Editing = EngineFixture;

TEST_F(Editing, RecordChangedByStateAndField) {
  EXPECT_FALSE(db::RecordChanged(nullptr));
  auto q = Query("SELECT ID, NOME, PRECO FROM ITEM WHERE ID = :ID");
  q->CachedUpdates = true;  // editable, nothing written
  q->ParamByName("ID").SetAsInteger(1);
  EXPECT_FALSE(db::RecordChanged(q.get()));  // closed
  q->Open();
  EXPECT_FALSE(db::RecordChanged(q.get()));  // browsing
  q->Edit();
  EXPECT_FALSE(db::RecordChanged(q.get()));
  q->FieldByName("NOME").SetAsString("Ana");  // the same value again
  EXPECT_FALSE(db::RecordChanged(q.get()));
  q->FieldByName("PRECO").SetAsFloat(11);
  EXPECT_TRUE(db::RecordChanged(q.get()));
  q->Cancel();
  q->Insert();
  EXPECT_FALSE(db::RecordChanged(q.get()));  // every field Null
  q->FieldByName("NOME").SetAsString("Davi");
  EXPECT_TRUE(db::RecordChanged(q.get()));
  q->Cancel();
  q->ParamByName("ID").SetAsInteger(99);
  q->Close();
  q->Open();
  EXPECT_FALSE(db::RecordChanged(q.get()));  // no current record
}

TEST_F(Editing, SortReplacesOnlyTheMarkedOrderAndKeepsParameters) {
  auto q = Query("SELECT ID, NOME FROM ITEM WHERE ID >= :MINIMO");
  q->ParamByName("MINIMO").SetAsInteger(2);
  struct Case {
    db::WhereMarkerRule rule;
    const char* first;   // the text after the first sort
    const char* second;  // after a second one
  } cases[] = {
      {db::WhereMarkerRule::WhenAbsentFromText,
       "SELECT ID, NOME FROM ITEM WHERE ID >= :MINIMO\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
       "ORDER BY \"NOME\" DESC\r\n",
       "SELECT ID, NOME FROM ITEM WHERE ID >= :MINIMO\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
       "ORDER BY \"ID\"\r\n"},
      {db::WhereMarkerRule::WhenNoOrderByMarker,
       "SELECT ID, NOME FROM ITEM WHERE ID >= :MINIMO\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
       "ORDER BY \"NOME\" DESC\r\n",
       "SELECT ID, NOME FROM ITEM WHERE ID >= :MINIMO\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
       "ORDER BY \"ID\"\r\n"},
  };
  for (const Case& c : cases) {
    q->SQL().SetText("SELECT ID, NOME FROM ITEM WHERE ID >= :MINIMO");
    db::SortByColumn(*q, "NOME", "DESC", c.rule);
    EXPECT_EQ(q->SQL().Text(), c.first);
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "Carla");
    db::SortByColumn(*q, "ID", "", c.rule);
    EXPECT_EQ(q->SQL().Text(), c.second);
    EXPECT_EQ(q->FieldByName("ID").AsInteger(), 2);
  }
  // A WHERE marker left by a filter, without an ORDER BY marker: only the
  // record editor's rule adds a second one.
  TStringList lines;
  lines.SetText("SELECT * FROM T\r\n/* Clausula WHERE */\r\nWHERE A = 1");
  db::ReplaceOrderBy(lines, "A", "", db::WhereMarkerRule::WhenAbsentFromText);
  EXPECT_EQ(lines.Count(), 5);
  lines.SetText("SELECT * FROM T\r\n/* Clausula WHERE */\r\nWHERE A = 1");
  db::ReplaceOrderBy(lines, "A", "", db::WhereMarkerRule::WhenNoOrderByMarker);
  EXPECT_EQ(lines.Count(), 6);
}

}  // namespace
