// Data sets without a database: parameters, fields, states and events,
// navigation, bookmarks, data sources and links, client data sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/db/DB.h"
#include "platform/db/Convert.h"
#include "platform/db/RowCodec.h"

namespace {

// A small in-memory table: CODIGO (integer), NOME (text), VALOR (float), DATA (date), FOTO (blob).
struct Table : ::testing::Test {
  void SetUp() override {
    // The name matters: error messages start with it, as in "cds: Field 'NADA' not found".
    cds.SetName("cds");
    cds.FieldDefs().Add("CODIGO", ftInteger);
    cds.FieldDefs().Add("NOME", ftString, 30);
    cds.FieldDefs().Add("VALOR", ftFloat);
    cds.FieldDefs().Add("DATA", ftDateTime);
    cds.FieldDefs().Add("FOTO", ftBlob);
    // The rows are chosen for later tests: row 2 has nulls and a lower-case name, 45000.0 is
    // 15/03/2023 at midnight, and 45001.5 is noon of the next day.
    cds.SetRows({{1, "Ana", 10.5, TDateTime(45000.0), Variant(Null)},
                 {2, "bruno", Variant(Null), Variant(Null), Variant(Null)},
                 {3, "Carla", 7.25, TDateTime(45001.5), Variant(Null)}});
    // Leaves the data set open on its first row, so tests can read fields without calling Open.
    cds.CreateDataSet();
  }
  TClientDataSet cds;
};

// Names are expected in order of first appearance and as first written: ":ID" followed by ":id"
// gives the single name "ID".
TEST(ParamNames, FollowTheComponentRules) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  } cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}},
      {"WHERE A = :ID OR B = :id", {"ID"}},                             // one name, any case
      {"WHERE A = ':X' AND B = :Y", {"Y"}},                             // inside a string
      {"WHERE A = 'it''s :X' AND B = :Y", {"Y"}},                       // doubled quote
      {"/* A = :X */ WHERE B = :Y -- :Z\n AND C = :W", {"Y", "W"}},     // comments
      {"SELECT TO_CHAR(D, 'HH24::MI') FROM T WHERE A = ::X", {}},       // escaped colons
      {"BEGIN :RES := 1; X := :V; END;", {"RES", "V"}},                 // assignment
      {"VALUES (:\"Propriedade Rural\", :\"Área Total\")", {"Propriedade Rural", "Área Total"}},
      {"WHERE ID = :1", {"1"}},
      {"SELECT \"A:B\" FROM T", {}},                                    // quoted identifier
  };
  // The SQL text is streamed into the message, since a failure inside the loop would not tell
  // which case it was.
  for (const auto& c : cases) EXPECT_EQ(db::ParseParamNames(c.sql), c.names) << c.sql;
}

// A mask has three parts: the pattern, whether the value holds the literals (1) or not (0), and
// the blank character. With "0102" the day and month are filled and the four missing year digits
// show as "_". In "!>LL<ll" the case switches after two letters, with an accented letter taking
// one position.
TEST(EditMask, FormatsTheTextOfAValue) {
  struct Case {
    const char* mask;
    const char* value;
    const char* shown;
  } cases[] = {
      {"00000\\-000;1;_", "12345678", "12345-678"},
      {"00000\\-000;1;_", "12345-678", "12345-678"},
      {">ll", "sp", "SP"},
      {"99/99/9999;0;_", "01022024", "01/02/2024"},
      {"99/99/9999;0;_", "0102", "01/02/____"},
      {"!>LL<ll", "ação", "AÇão"},
  };
  for (const auto& c : cases) EXPECT_EQ(db::FormatMaskText(c.mask, c.value), c.shown) << c.mask;
}

// Follows one parameter list through several rebuilds, so each block depends on the values the
// earlier ones left.
TEST(Params, KeepValuesByNameAndTypedSetters) {
  TParams p;
  p.Rebuild({"A", "B"});
  p.ParamByName("a").SetAsFloat(1.5);
  p.ParamByName("B").SetAsString("x");
  p.Rebuild({});  // the text cleared, then set again: values come back by name
  p.Rebuild({"b", "C"});
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p[0].AsString(), "x");
  EXPECT_EQ(p[0].DataType, ftString);
  // C has never been given a value, which differs from being set to Null: it is null and also not
  // bound.
  EXPECT_FALSE(p[1].Bound());
  EXPECT_TRUE(p[1].IsNull());
  p[1].SetAsInteger(7);
  EXPECT_EQ(p[1].DataType, ftInteger);
  // A date parameter drops the time of day: 45000.75 is stored as 45000.0.
  p[1].SetAsDate(TDateTime(45000.75));
  EXPECT_EQ(p[1].AsDateTime().Val, 45000.0);
  p[1].SetAsString("");  // empty text is Null
  EXPECT_TRUE(p[1].IsNull());
  p[1].SetAsBlob({1, 2, 3});
  EXPECT_EQ(p[1].AsBlob().size(), 3u);
  p[1].Clear();
  EXPECT_TRUE(p[1].IsNull());
  // Clear binds an explicit Null, unlike the untouched parameter above.
  EXPECT_TRUE(p[1].Bound());
  try {
    p.ParamByName("NOPE");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("NOPE"), std::string::npos);
  }
  // A was missing from the previous list, yet its 1.5 returns, so values are remembered beyond the
  // list in use.
  p.Rebuild({"A"});
  EXPECT_EQ(p[0].AsFloat(), 1.5);
  TParams q;
  q.CreateParam(ftFloat, "c", ptInputOutput);
  // p now holds just A and q just c, so no name matches: c stays null and keeps its direction.
  q.AssignValues(p);
  EXPECT_TRUE(q[0].IsNull());
  EXPECT_EQ(q[0].ParamType, ptInputOutput);
}

// Puts one value of each kind through a row and back, including a negative integer, accented text
// and bytes with a zero among them.
TEST(RowCodec, RoundTripsEveryKindCompactly) {
  std::vector<oracle::Value> v = {oracle::Value::Null(), oracle::Value::Int(-5), oracle::Value::Num(2.5),
                                  oracle::Value::Str("ação"), oracle::Value::DateTime(45000.25),
                                  oracle::Value::Bytes({0, 255, 7})};
  std::string row = db::EncodeRow(v);
  std::vector<oracle::Value> back;
  db::DecodeRow(row, back);
  ASSERT_EQ(back.size(), v.size());
  EXPECT_TRUE(back[0].IsNull());
  EXPECT_EQ(back[1].integer, -5);
  EXPECT_EQ(back[2].number, 2.5);
  EXPECT_EQ(back[3].text, "ação");
  // The kind is checked because a date and a number both keep their value in the same double; the
  // tag has to tell them apart.
  EXPECT_EQ(back[4].kind, oracle::Value::Kind::Date);
  // The zero comes first on purpose: bytes must be restored by their stored length, not up to a
  // terminator.
  EXPECT_EQ(back[5].bytes, (std::vector<uint8_t>{0, 255, 7}));
  // Picks one column by its index from 0, without decoding into a vector first.
  EXPECT_EQ(db::DecodeColumn(row, 3).text, "ação");
  // Ten numbers: 90 bytes, well under twice their 80.
  EXPECT_EQ(db::EncodeRow(std::vector<oracle::Value>(10, oracle::Value::Num(1))).size(), 90u);
}

TEST_F(Table, FieldsByNameIndexTypeAndClass) {
  EXPECT_EQ(cds.FieldCount(), 5);
  // Compares addresses: lookup by name must return the very field object held in the list, not a
  // copy.
  EXPECT_EQ(&cds.FieldByName("nome"), &cds.Fields()[1]);
  EXPECT_STREQ(cds.FieldByName("CODIGO").ClassName(), "TIntegerField");
  EXPECT_STREQ(cds.FieldByName("NOME").ClassName(), "TStringField");
  EXPECT_STREQ(cds.FieldByName("VALOR").ClassName(), "TFloatField");
  EXPECT_STREQ(cds.FieldByName("DATA").ClassName(), "TDateTimeField");
  EXPECT_STREQ(cds.FieldByName("FOTO").ClassName(), "TBlobField");
  // Pins the numeric value of ftDateTime, which code that stores or compares field types as
  // numbers would depend on.
  EXPECT_EQ(static_cast<int>(cds.FieldByName("DATA").DataType()), 11);
  EXPECT_EQ(cds.FieldByName("NOME").Size(), 30);
  // FindField answers a missing name with a null pointer, while FieldByName below raises.
  EXPECT_EQ(cds.FindField("NADA"), nullptr);
  try {
    cds.FieldByName("NADA");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "cds: Field 'NADA' not found");
  }
}

// Every refresh of a data-aware control looks its field up by name: found
// without case, accented names too, the first of a repeated name, and
// nothing of the fields a rebuilt data set no longer has.
TEST(FieldNames, FoundWithoutCaseAfterEveryRebuild) {
  TClientDataSet c;
  c.FieldDefs().Add("Código", ftInteger);
  c.FieldDefs().Add("nome", ftString, 10);
  c.FieldDefs().Add("NOME", ftString, 10);
  c.SetRows({{1, "a", "b"}});
  c.CreateDataSet();
  // Folding must cover accented letters too: "É" has to match the "é" of the definition.
  EXPECT_EQ(c.FindField("CÓDIGO"), &c.Fields()[0]);
  EXPECT_EQ(c.FindField("Nome"), &c.Fields()[1]);
  // "NOME" clashes with "nome" when case is ignored, so the second field gets a suffix and the
  // plain name keeps finding the first.
  EXPECT_EQ(c.Fields()[2].FieldName(), "NOME_1");
  EXPECT_EQ(c.FindField("nome_1"), &c.Fields()[2]);
  c.Close();
  // The definitions are replaced while the data set is closed; the lookups after CreateDataSet
  // must see the new field and none of the old ones.
  c.FieldDefs().Clear();
  c.FieldDefs().Add("OUTRO", ftInteger);
  c.SetRows({{2}});
  c.CreateDataSet();
  EXPECT_EQ(c.FindField("NOME"), nullptr);
  EXPECT_EQ(c.FindField("código"), nullptr);
  EXPECT_EQ(c.FindField("outro"), &c.Fields()[0]);
}

TEST_F(Table, NullRulesAndConversions) {
  cds.Next();  // bruno: VALOR and DATA null
  TField& valor = cds.FieldByName("VALOR");
  EXPECT_TRUE(valor.IsNull());
  // Typed reads turn null into 0 or empty text, so IsNull or Value() is needed to tell null from a
  // real zero.
  EXPECT_EQ(valor.AsFloat(), 0);
  EXPECT_EQ(valor.AsInteger(), 0);
  EXPECT_EQ(valor.AsString(), "");
  EXPECT_TRUE(VarIsNull(valor.Value()));
  cds.First();
  EXPECT_EQ(cds.FieldByName("VALOR").AsString(), "10,5");
  // The time is shown only when there is one: 45000.0 gives the bare date, 45001.5 adds 12:00:00.
  EXPECT_EQ(cds.FieldByName("DATA").AsString(), "15/03/2023");
  cds.Last();
  EXPECT_EQ(cds.FieldByName("DATA").AsString(), "16/03/2023 12:00:00");
  EXPECT_EQ(cds.FieldByName("VALOR").Value().VarType(), varDouble);
  cds.Edit();
  cds.FieldByName("NOME").SetAsString("");
  // Empty text is stored as Null, whereas the text "0" below is a real value.
  EXPECT_TRUE(cds.FieldByName("NOME").IsNull());
  cds.FieldByName("VALOR").SetAsString("0");
  EXPECT_FALSE(cds.FieldByName("VALOR").IsNull());
  EXPECT_EQ(cds.FieldByName("VALOR").AsFloat(), 0);
  // Text is read with the regional decimal comma, the same one AsString writes.
  cds.FieldByName("VALOR").SetAsString("1,25");
  EXPECT_EQ(cds.FieldByName("VALOR").AsFloat(), 1.25);
  EXPECT_THROW(cds.FieldByName("VALOR").SetAsString("abc"), EConvertError);
  cds.FieldByName("CODIGO").SetValue(Variant(9.6));
  // A fraction written to an integer field is rounded, so 9.6 becomes 10 and not 9.
  EXPECT_EQ(cds.FieldByName("CODIGO").AsInteger(), 10);
  cds.FieldByName("NOME").SetAsFloat(2.5);
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "2,5");
  cds.Cancel();
  // The cursor is still on the third row, and Cancel brings back the name it had before Edit.
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Carla");
  // Writes outside edit raise.
  EXPECT_THROW(cds.FieldByName("NOME").SetAsString("x"), EDatabaseError);
}

TEST_F(Table, DisplayTextOldValueAndBlobs) {
  // In the format "," asks for grouping and "." marks the decimals, but the output uses the
  // regional signs: 1234.5 shows as "1.234,50".
  cds.FieldByName("VALOR").DisplayFormat = ",0.00";
  cds.FieldByName("DATA").DisplayFormat = "dd/mm/yyyy hh:nn";
  cds.Last();
  EXPECT_EQ(cds.FieldByName("VALOR").DisplayText(), "7,25");
  EXPECT_EQ(cds.FieldByName("VALOR").AsString(), "7,25");
  EXPECT_EQ(cds.FieldByName("DATA").DisplayText(), "16/03/2023 12:00");
  cds.FieldByName("NOME").EditMask = ">llllll";
  // The mask changes what is displayed, not what is stored, so AsString keeps the original case.
  EXPECT_EQ(cds.FieldByName("NOME").DisplayText(), "CARLA");
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Carla");
  cds.Edit();
  cds.FieldByName("VALOR").SetAsFloat(1234.5);
  EXPECT_EQ(cds.FieldByName("VALOR").DisplayText(), "1.234,50");
  // During an edit OldValue stays at the stored 7.25 while NewValue follows what was just set.
  EXPECT_EQ(cds.FieldByName("VALOR").OldValue().AsFloat(), 7.25);
  EXPECT_EQ(cds.FieldByName("VALOR").NewValue().AsFloat(), 1234.5);
  EXPECT_FALSE(cds.FieldByName("FOTO").Modified());
  std::string path = ::testing::TempDir() + "db_core_blob.bin";
  {
    // The length 4 is given because the third byte is zero and would end a C string. The stream is
    // a temporary, so the file is closed before it is loaded.
    std::ofstream(path, std::ios::binary) << std::string("\x01\x02\x00\x03", 4);
  }
  cds.FieldByName("FOTO").LoadFromFile(path);
  EXPECT_TRUE(cds.FieldByName("FOTO").Modified());
  EXPECT_TRUE(cds.Modified());
  cds.Post();
  EXPECT_TRUE(cds.FieldByName("FOTO").Modified());  // until the record changes
  EXPECT_EQ(cds.FieldByName("FOTO").AsBytes(), (std::vector<uint8_t>{1, 2, 0, 3}));
  cds.FieldByName("FOTO").SaveToFile(path);
  std::ifstream in(path, std::ios::binary);
  // Reads the saved file back in binary and checks that the zero byte did not shorten it.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).size(), 4u);
  cds.First();
  EXPECT_FALSE(cds.FieldByName("FOTO").Modified());
  std::remove(path.c_str());
}

TEST_F(Table, NavigationEofBofRecNoAndEmpty) {
  EXPECT_TRUE(cds.Bof());
  EXPECT_FALSE(cds.Eof());
  EXPECT_EQ(cds.RecNo(), 1);
  int n = 0;
  for (cds.First(); !cds.Eof(); cds.Next()) ++n;
  EXPECT_EQ(n, 3);
  // The third Next finds no further row: it sets Eof and leaves the cursor on row 3.
  EXPECT_EQ(cds.RecNo(), 3);
  cds.Prior();
  EXPECT_EQ(cds.FieldByName("CODIGO").AsInteger(), 2);
  // From row 2 the first Prior reaches row 1; the second cannot move and sets Bof.
  cds.Prior();
  cds.Prior();
  EXPECT_TRUE(cds.Bof());
  cds.Last();
  // Last sets Eof at once, without a further Next.
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.RecordCount(), 3);
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_TRUE(cds.Eof() && cds.Bof());
  // With no current record a field still reads as empty text, while Delete raises.
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "");
  EXPECT_THROW(cds.Delete(), EDatabaseError);
  cds.Edit();  // an edit on an empty data set inserts
  EXPECT_EQ(cds.State(), dsInsert);
}

// A failed search must leave the cursor where it was, which is why RecNo is checked after both
// outcomes.
TEST_F(Table, LocateSeveralFieldsCaseAndPartial) {
  EXPECT_TRUE(cds.Locate("CODIGO", 3));
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Carla");
  EXPECT_FALSE(cds.Locate("NOME", "BRUNO"));
  EXPECT_EQ(cds.RecNo(), 3);  // not found: stays
  EXPECT_TRUE(cds.Locate("NOME", "BRUNO", loCaseInsensitive));
  EXPECT_EQ(cds.RecNo(), 2);
  // With both options "c" matches the start of "Carla"; the field name is also found whatever its
  // case.
  EXPECT_TRUE(cds.Locate("nome", "c", loCaseInsensitive | loPartialKey));
  EXPECT_EQ(cds.RecNo(), 3);
  EXPECT_TRUE(cds.Locate("CODIGO;NOME", {Variant(1), Variant("Ana")}));
  // Both values exist, but in different rows; the fields must match within one row.
  EXPECT_FALSE(cds.Locate("CODIGO;NOME", {Variant(1), Variant("Carla")}));
  // Takes a space after the semicolon and the values as one variant array.
  EXPECT_TRUE(cds.Locate("CODIGO; NOME", VarArrayOf({3, "Carla"})));
  EXPECT_EQ(cds.RecNo(), 3);
  cds.First();
  // Null can be searched for, and finds row 2, the first without a VALOR.
  EXPECT_TRUE(cds.Locate("VALOR", Variant(Null)));
  EXPECT_EQ(cds.RecNo(), 2);
  EXPECT_TRUE(cds.Locate("CODIGO", "3"));  // a number given as text
}

TEST_F(Table, BookmarksValidUntilClose) {
  cds.Next();
  // Marks "bruno" while it is row 2; the insert at the top then pushes it down to row 3.
  TBookmark bm = cds.GetBookmark();
  cds.First();
  cds.Insert();  // rows move; the bookmark keeps its row
  cds.FieldByName("CODIGO").SetAsInteger(0);
  cds.Post();
  EXPECT_TRUE(cds.BookmarkValid(bm));
  cds.GotoBookmark(bm);
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "bruno");
  cds.Delete();
  // Deleting the marked row makes the bookmark invalid, though the data set stays open.
  EXPECT_FALSE(cds.BookmarkValid(bm));
  TBookmark other = cds.GetBookmark();
  // Reopening invalidates bookmarks taken before, so going to an old one raises instead of landing
  // on some row.
  cds.Close();
  cds.Open();
  EXPECT_FALSE(cds.BookmarkValid(other));
  EXPECT_THROW(cds.GotoBookmark(other), EDatabaseError);
}

// Events in the platform's order, and the state they see.
TEST_F(Table, EventsInOrder) {
  std::vector<std::string> log;
  // Builds a handler that logs its name with the state it sees: 0 inactive, 1 browse, 2 edit, 3
  // insert. The log is captured by reference, so it must outlive the handlers.
  auto on = [&](const char* name) { return [&log, name](TDataSet& ds) { log.push_back(std::string(name) + ":" + std::to_string(ds.State())); }; };
  cds.BeforeInsert = on("BeforeInsert");
  cds.OnNewRecord = [&](TDataSet& ds) {
    log.push_back("OnNewRecord:" + std::to_string(ds.State()));
    // Defaults can be set here because the state is already insert, as the logged 3 shows.
    ds.FieldByName("NOME").SetAsString("novo");
  };
  cds.AfterInsert = on("AfterInsert");
  cds.BeforePost = on("BeforePost");
  cds.AfterPost = on("AfterPost");
  cds.BeforeEdit = on("BeforeEdit");
  cds.AfterEdit = on("AfterEdit");
  cds.BeforeCancel = on("BeforeCancel");
  cds.AfterCancel = on("AfterCancel");
  cds.BeforeDelete = on("BeforeDelete");
  cds.AfterDelete = on("AfterDelete");
  cds.BeforeScroll = on("BeforeScroll");
  cds.AfterScroll = on("AfterScroll");
  cds.BeforeClose = on("BeforeClose");
  cds.AfterClose = on("AfterClose");
  cds.BeforeOpen = on("BeforeOpen");
  cds.AfterOpen = on("AfterOpen");
  // One pass over append, post, edit, cancel, delete, close and open; the expected list below
  // follows this order.
  cds.Append();
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "novo");
  cds.Post();
  cds.Edit();
  cds.Cancel();
  cds.Delete();
  cds.Close();
  cds.Open();
  std::vector<std::string> want = {
      "BeforeInsert:1", "BeforeScroll:1", "OnNewRecord:3", "AfterInsert:3", "AfterScroll:3",
      "BeforePost:3", "AfterPost:1", "BeforeEdit:1", "AfterEdit:2", "BeforeCancel:2", "AfterCancel:1",
      "BeforeDelete:1", "BeforeScroll:1", "AfterDelete:1", "AfterScroll:1", "BeforeClose:1", "AfterClose:0",
      "BeforeOpen:0", "AfterOpen:1", "AfterScroll:1"};
  // The states show when each change takes effect: BeforePost still sees 3 and AfterPost 1, while
  // AfterClose already sees 0. Closing logs no scroll event, but opening ends with one.
  EXPECT_EQ(log, want);
}

TEST_F(Table, AbortInBeforePostKeepsTheEdit) {
  cds.BeforePost = [](TDataSet& ds) {
    // Abort raises EAbort, which leaves Post before the record is stored.
    if (ds.FieldByName("NOME").IsNull()) Abort();
  };
  cds.Edit();
  cds.FieldByName("NOME").Clear();
  cds.FieldByName("VALOR").SetAsFloat(99);
  EXPECT_THROW(cds.Post(), EAbort);
  // The state must remain edit, so that the user can correct the field and post again, as happens
  // next.
  EXPECT_EQ(cds.State(), dsEdit);
  EXPECT_EQ(cds.FieldByName("VALOR").AsFloat(), 99);  // the values typed so far
  cds.FieldByName("NOME").SetAsString("ok");
  cds.Post();
  EXPECT_EQ(cds.State(), dsBrowse);
  EXPECT_EQ(cds.FieldByName("VALOR").AsFloat(), 99);
  // Abort in BeforeInsert refuses the insert.
  cds.BeforeInsert = [](TDataSet&) { Abort(); };
  // The refusal comes before a row is added, so the count stays 3 and the state browse.
  EXPECT_THROW(cds.Append(), EAbort);
  EXPECT_EQ(cds.State(), dsBrowse);
  EXPECT_EQ(cds.RecordCount(), 3);
}

// The two rules act at different moments: ReadOnly refuses the assignment itself, while Required
// lets the field be cleared and refuses at Post.
TEST_F(Table, RequiredAndReadOnlyFields) {
  cds.FieldByName("CODIGO").ReadOnly = true;
  cds.FieldByName("NOME").Required = true;
  cds.Edit();
  EXPECT_THROW(cds.FieldByName("CODIGO").SetAsInteger(5), EDatabaseError);
  cds.FieldByName("NOME").Clear();
  try {
    cds.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("'NOME'"), std::string::npos);
  }
  EXPECT_EQ(cds.State(), dsEdit);
  // The refused write left the old value in place.
  EXPECT_EQ(cds.FieldByName("CODIGO").AsInteger(), 1);
  EXPECT_TRUE(cds.FieldByName("NOME").Visible);
}

TEST_F(Table, InsertCancelAndMovingPostsPendingEdit) {
  cds.Next();
  cds.Insert();
  // Insert puts the new row at the current position, so it becomes row 2 and pushes "bruno" down.
  EXPECT_EQ(cds.RecNo(), 2);
  cds.Cancel();
  EXPECT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.FieldByName("CODIGO").AsInteger(), 2);
  // Navigation posts a modified edit and cancels an unmodified insert.
  cds.Edit();
  // Next has to post this change by itself; moving back with Prior then shows that it was kept.
  cds.FieldByName("NOME").SetAsString("Bruno");
  cds.Next();
  EXPECT_EQ(cds.State(), dsBrowse);
  cds.Prior();
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Bruno");
  // Nothing is typed into the appended row, so First discards it and the count stays 3.
  cds.Append();
  cds.First();
  EXPECT_EQ(cds.RecordCount(), 3);
  cds.Insert();
  cds.Delete();  // delete while inserting cancels
  EXPECT_EQ(cds.RecordCount(), 3);
}

// Logs the notifications a data-aware control would receive, in order. A null field means the
// record as a whole and is written as "-".
struct Recorder : TDataLink {
  std::vector<std::string> log;
  void ActiveChanged() override { log.push_back("active"); }
  void DataSetChanged() override { log.push_back("dataset"); }
  void RecordChanged(TField* f) override { log.push_back("record:" + (f ? f->FieldName() : std::string("-"))); }
  void EditingChanged() override { log.push_back("editing"); }
  void UpdateData() override { log.push_back("update"); }
};

TEST_F(Table, DataSourceLinksAndDisabledControls) {
  TDataSource ds;
  ds.SetDataSet(&cds);
  Recorder link;
  link.SetDataSource(&ds);
  std::vector<std::string> src;
  ds.OnDataChange = [&](TDataSource&, TField* f) { src.push_back("data:" + (f ? f->FieldName() : std::string("-"))); };
  ds.OnStateChange = [&](TDataSource& s) { src.push_back("state:" + std::to_string(s.State())); };
  // Attaching the link may already have logged something, so the log starts empty for the sequence
  // under test.
  link.log.clear();
  EXPECT_TRUE(link.Edit());  // AutoEdit
  cds.FieldByName("NOME").SetAsString("x");
  cds.Post();
  // Edit gives "editing" and "record:-", the assignment "record:NOME", and Post the last three.
  // "update" must come first of those, so that controls can hand over their text before the record
  // is stored.
  EXPECT_EQ(link.log, (std::vector<std::string>{"editing", "record:-", "record:NOME", "update", "editing", "dataset"}));
  EXPECT_EQ(src, (std::vector<std::string>{"state:2", "data:-", "data:NOME", "state:1", "data:-"}));
  link.log.clear();
  src.clear();
  // Disabling is counted: after two calls the first EnableControls must still send nothing.
  cds.DisableControls();
  cds.DisableControls();
  EXPECT_TRUE(cds.ControlsDisabled());
  for (cds.First(); !cds.Eof(); cds.Next()) {
  }
  cds.EnableControls();
  EXPECT_TRUE(link.log.empty());
  cds.EnableControls();
  EXPECT_FALSE(cds.ControlsDisabled());
  // The walk over three rows reaches the link as a single "dataset" once the count is back to
  // zero.
  EXPECT_EQ(link.log, (std::vector<std::string>{"dataset"}));
  // Without AutoEdit the link may not start an edit, so Edit answers false and the state stays
  // browse.
  ds.AutoEdit = false;
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(cds.State(), dsBrowse);
  cds.Close();
  EXPECT_EQ(link.log.back(), "active");
  EXPECT_EQ(ds.State(), dsInactive);
}

// The first part fills one data set from another through a provider; the second builds one from
// definitions alone.
TEST(ClientDataSet, ProviderCopiesRowsAndDefsAreRequired) {
  TClientDataSet src;
  src.FieldDefs().Add("CODIGO", ftString, 2);
  src.FieldDefs().Add("DESCRICAO", ftString, 55);
  src.SetRows({{"01", "Venda"}, {"02", "Transferência"}});
  TDataSetProvider provider;
  provider.DataSet = &src;
  TClientDataSet cds;
  cds.Provider = &provider;
  int opened = 0;
  cds.AfterOpen = [&](TDataSet&) { ++opened; };
  cds.Open();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(cds.RecordCount(), 2);
  cds.Last();
  EXPECT_EQ(cds.Fields()[1].AsString(), "Transferência");
  cds.Append();
  cds.Fields()[0].SetAsString("03");
  cds.Post();
  EXPECT_EQ(cds.RecordCount(), 3);
  // The row was appended to the copy, so the source still has its two.
  EXPECT_EQ(src.RecordCount(), 2);
  TClientDataSet bare;
  // With no field definitions there is nothing to create: the call raises and the data set stays
  // inactive.
  EXPECT_THROW(bare.CreateDataSet(), EDatabaseError);
  EXPECT_FALSE(bare.Active());
  bare.FieldDefs().Add("OBS", ftMemo);
  bare.FieldDefs().Add("QTD", ftSmallint);
  bare.CreateDataSet();
  EXPECT_STREQ(bare.Fields()[0].ClassName(), "TMemoField");
  EXPECT_TRUE(bare.Fields()[0].IsBlob());
  EXPECT_STREQ(bare.Fields()[1].ClassName(), "TSmallintField");
  bare.Append();
  bare.Fields()[0].SetAsString("linha 1\r\nlinha 2");
  bare.Fields()[1].SetAsString("12");
  bare.Post();
  // A memo counts as a blob, yet its display text is the full content, line break included.
  EXPECT_EQ(bare.Fields()[0].DisplayText(), "linha 1\r\nlinha 2");
  // The text "12" is converted on assignment, and a small integer field hands out its value as a
  // plain integer variant.
  EXPECT_EQ(bare.Fields()[1].Value().VarType(), varInteger);
}

TEST_F(Table, CachedChangesInMemoryCancelAndCommit) {
  cds.CachedUpdates = true;
  cds.Edit();
  cds.FieldByName("NOME").SetAsString("Ana Maria");
  cds.Post();
  cds.Edit();  // OldValue stays the value as read through later cached posts
  cds.FieldByName("NOME").SetAsString("Ana M.");
  cds.Post();
  EXPECT_EQ(cds.FieldByName("NOME").OldValue().AsString(), "Ana");
  cds.Next();
  cds.Delete();
  cds.Append();
  cds.FieldByName("CODIGO").SetAsInteger(4);
  cds.Post();
  EXPECT_TRUE(cds.UpdatesPending());
  // The count is 3 again because one row was deleted and one appended.
  EXPECT_EQ(cds.RecordCount(), 3);
  cds.CancelUpdates();
  EXPECT_FALSE(cds.UpdatesPending());
  // Also 3, but now the original rows: the appended one is gone and the deleted one is back.
  EXPECT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "bruno");  // the deleted record comes back, current
  cds.First();
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Ana");
  cds.Edit();
  cds.FieldByName("NOME").SetAsString("Ana 2");
  cds.Post();
  // Committing makes the present values the new originals, so OldValue moves from "Ana" to "Ana
  // 2".
  cds.CommitUpdates();
  EXPECT_FALSE(cds.UpdatesPending());
  EXPECT_EQ(cds.FieldByName("NOME").OldValue().AsString(), "Ana 2");
}

}  // namespace
