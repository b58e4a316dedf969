// TDatabase and TQuery on the engine: names, adoption, own connections,
// transactions, SQL lines, parameters, fetch, navigation, master-detail,
// stored procedures.
#include "platform/db/tests/Fixture.h"
#include "platform/oracle/Registry.h"

namespace {

using Db = EngineFixture;

TEST_F(Db, EveryQueryReachesDataBaseWhateverTheCase) {
  EXPECT_EQ(TDatabase::Find("DATA_BASE"), database.get());
  EXPECT_EQ(TDatabase::Find("Data_base"), database.get());
  EXPECT_EQ(TDatabase::Find("Other"), nullptr);
  auto q = Query("SELECT ID FROM ITEM ORDER BY ID");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 3);
  // Only open datasets count here: q is the single one, and CloseDataSets below closes it without
  // touching the query itself.
  EXPECT_EQ(database->DataSetCount(), 1);
  database->CloseDataSets();
  EXPECT_FALSE(q->Active());
  auto lost = Query("SELECT 1 FROM DUAL");
  lost->DatabaseName = "Nowhere";
  // An unknown database name is accepted when assigned and raises only when the query opens and
  // looks it up.
  EXPECT_THROW(lost->Open(), EDatabaseError);
}

TEST_F(Db, AdoptingRunsNoAfterConnectAndDetachingKeepsTheHostSession) {
  int connects = 0;
  database->AfterConnect = [&](TDatabase&) { ++connects; };
  // SetUp has already adopted the session, so it is released first; otherwise the handler would
  // have missed the adoption being tested.
  database->Close();
  database->SetHandle(host.get());
  EXPECT_TRUE(database->Connected());
  EXPECT_EQ(connects, 0);
  database->SetHandle(nullptr);
  EXPECT_FALSE(database->Connected());
  EXPECT_EQ(Count(), 3);  // the host's session still works
  database->SetHandle(host.get());
  auto q = Query("SELECT USER U FROM DUAL");
  q->Open();
  EXPECT_EQ(q->FieldByName("U").AsString(), "ZELOR");
  EXPECT_EQ(connects, 0);
}

TEST_F(Db, OwnConnectionRunsAfterConnectWhichMayQuery) {
  TDatabase own;
  own.DatabaseName = "Proprio";
  // The first three entries are the logon. DEFAULT COMPANY plays no part in it here and is simply
  // there for the handler to read through sender.Params.
  own.Params.SetText("SERVER NAME=" + engine->Path() + "\nUSER NAME=OUTRO\nPASSWORD=outra\nDEFAULT COMPANY=7");
  std::string seenUser;
  own.AfterConnect = [&](TDatabase& sender) {
    TQuery q;
    q.DatabaseName = "PROPRIO";
    q.SQL().Add("SELECT USER U FROM DUAL");
    q.Open();  // re-entrant: the connection is already there
    seenUser = q.FieldByName("U").AsString() + "/" + sender.Params.Values("DEFAULT COMPANY");
  };
  TQuery q;
  q.DatabaseName = "proprio";
  q.SQL().Add("SELECT COUNT(*) N FROM ZELOR.ITEM");
  q.Open();  // opens the database implicitly
  EXPECT_TRUE(own.Connected());
  EXPECT_EQ(seenUser, "OUTRO/7");
  EXPECT_NE(own.Handle(), host.get());
  // A separate session: its transaction is its own.
  host->StartTransaction();
  host->Exec("DELETE FROM ITEM WHERE ID = 3");
  // The rows were fetched before the delete, so only a reopen asks the engine again. It still
  // answers 3, because the delete on host is not committed.
  q.Close();
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 3);
  host->Rollback();
  own.Close();
  EXPECT_FALSE(own.Connected());
  // Closing the database also closes the queries opened through it.
  EXPECT_FALSE(q.Active());
}

TEST_F(Db, WrongCredentialsRaiseAndLeaveItClosed) {
  TDatabase login;
  login.DatabaseName = "Database_Senha";
  login.Params.Assign(database->Params);
  login.Params.SetValue("SERVER NAME", engine->Path());
  login.Params.SetValue("USER NAME", "OUTRO");
  login.Params.SetValue("PASSWORD", "errada");
  try {
    login.Open();
    FAIL();
  } catch (const EDBEngineError& e) {
    // 1017 is Oracle's code for a rejected user name or password (ORA-01017), so callers can tell
    // a bad logon from other failures.
    EXPECT_EQ(e.ErrorCode(), 1017);
  }
  EXPECT_FALSE(login.Connected());
  // The failed attempt leaves the component usable: correcting Params and calling Open again is
  // enough.
  login.Params.SetValue("PASSWORD", "outra");
  login.Params.SetValue("SERVER NAME", "ORCL");  // an alias: the host's database
  login.Open();
  EXPECT_TRUE(login.Connected());
  EXPECT_EQ(login.Handle()->User(), "OUTRO");
  // Compares the database objects by address: the alias led to the very database the host uses,
  // although the session belongs to another user.
  EXPECT_EQ(&login.Handle()->GetDatabase(), &host->GetDatabase());
}

TEST_F(Db, AfterConnectFailureClosesTheConnection) {
  TDatabase own;
  own.DatabaseName = "Proprio";
  own.Params.SetText("SERVER NAME=" + engine->Path() + "\nUSER NAME=OUTRO\nPASSWORD=outra");
  // The handler runs once the logon has succeeded, so its exception has to undo a working
  // connection as well as reach the caller of Open.
  own.AfterConnect = [](TDatabase&) { throw EDatabaseError("ORA-01924: role not granted"); };
  EXPECT_THROW(own.Open(), EDatabaseError);
  EXPECT_FALSE(own.Connected());
}

TEST_F(Db, TransactionsOnTheSharedSession) {
  EXPECT_FALSE(database->InTransaction());
  // A Commit with no transaction raises instead of being ignored, and a second StartTransaction
  // below raises too, so calls must come in pairs.
  EXPECT_THROW(database->Commit(), EDatabaseError);
  database->StartTransaction();
  EXPECT_TRUE(database->InTransaction());
  EXPECT_TRUE(host->InTransaction());  // one live session with the host
  EXPECT_THROW(database->StartTransaction(), EDatabaseError);
  auto q = Query("DELETE FROM ITEM WHERE ID = :ID");
  q->ParamByName("ID").SetAsFloat(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  database->Rollback();
  EXPECT_EQ(Count(), 3);
  database->StartTransaction();
  auto block = Query("BEGIN DELETE FROM ITEM WHERE ID = 2; COMMIT; END;");
  block->ExecSQL();
  EXPECT_TRUE(database->InTransaction());  // a block's COMMIT keeps the mode
  // The parameter still holds 1 from the first run, so this deletes item 1 again. Of three items,
  // the block removed item 2 for good and the rollback restores item 1, leaving two.
  q->ExecSQL();
  database->Rollback();
  EXPECT_EQ(Count(), 2);  // the block's work stays, the later delete is undone
}

TEST_F(Db, SqlLinesChangeClosesAndParamsSurviveByName) {
  auto q = Query("SELECT ID, NOME FROM ITEM");
  q->SQL().Add("WHERE ID >= :ID");
  q->ParamByName("id").SetAsFloat(2);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  q->SQL().Add("AND NOME <> :NOME");
  EXPECT_FALSE(q->Active());  // changing the text closes
  EXPECT_EQ(q->ParamCount(), 2);
  // Each text change rebuilds the parameter list, but a name found in both texts keeps its value,
  // so ID is still 2.
  EXPECT_EQ(q->ParamByName("ID").AsFloat(), 2);
  q->ParamByName("NOME").SetAsString("Bruno");
  q->Open();
  // ID >= 2 leaves Bruno and Carla, and the second condition drops Bruno.
  EXPECT_EQ(q->RecordCount(), 1);
  q->SQL().SetStrings(1, "WHERE ID <= :ID");  // a line written in place
  q->SQL().Insert(2, "/* comment :NOTAPARAM */");
  // After the insert the lines are SELECT, WHERE, the comment and the AND line, so index 3 removes
  // the NOME condition.
  q->SQL().Delete(3);
  // A colon name inside an SQL comment is not a parameter, so only ID is left. It still holds 2,
  // and ID <= 2 returns two rows.
  EXPECT_EQ(q->ParamCount(), 1);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  TQuery copy;
  copy.DatabaseName = "Data_Base";
  copy.SQL().SetText(q->SQL().Text());
  EXPECT_EQ(copy.SQL().Count(), q->SQL().Count());
  copy.ParamByName("ID").SetAsInteger(1);
  copy.Open();
  EXPECT_EQ(copy.RecordCount(), 1);
  // Text may change inside BeforeOpen; the params are read after it.
  q->Close();
  q->BeforeOpen = [](TDataSet& ds) {
    auto& me = static_cast<TQuery&>(ds);
    me.SQL().SetText("SELECT ID FROM ITEM WHERE ID = :OTHER");
    // This works only because SetText rebuilds the parameters at once: OTHER must already exist
    // here, or ParamByName would raise.
    me.ParamByName("OTHER").SetAsFloat(3);
  };
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->Fields()[0].AsInteger(), 3);
}

TEST_F(Db, RepeatedNamesTypedBindsAndNulls) {
  // ID appears twice but is one parameter, so a single assignment fills both places: 10 gives a
  // PRECO of 20.
  auto ins = Query("INSERT INTO ITEM (ID, NOME, PRECO, DATA, FOTO) VALUES (:ID, :NOME, :ID * 2, :DATA, :FOTO)");
  ins->ParamByName("ID").SetAsInteger(10);
  ins->ParamByName("NOME").SetAsString("Dora");
  // The half is noon, so the check below also proves that the time of day survives the DATE
  // column.
  ins->ParamByName("DATA").SetAsDateTime(TDateTime(45000.5));
  // The zero byte in the middle shows that the length is kept and the data is not cut as text
  // would be.
  ins->ParamByName("FOTO").SetAsBlob({1, 0, 2});
  ins->ExecSQL();
  ins->ParamByName("ID").SetAsFloat(11);
  ins->ParamByName("NOME").SetAsString("");  // empty text is Null
  ins->ParamByName("DATA").Clear();
  ins->ParamByName("FOTO").Clear();
  ins->ExecSQL();
  auto q = Query("SELECT ID, NOME, PRECO, DATA, FOTO FROM ITEM WHERE ID >= :ID ORDER BY ID");
  q->ParamByName("ID").SetAsFloat(10);
  q->Open();
  ASSERT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldByName("PRECO").AsFloat(), 20);
  EXPECT_EQ(q->FieldByName("DATA").AsDateTime().Val, 45000.5);
  EXPECT_EQ(q->FieldByName("FOTO").AsBytes(), (std::vector<uint8_t>{1, 0, 2}));
  q->Next();
  EXPECT_TRUE(q->FieldByName("NOME").IsNull());
  EXPECT_TRUE(q->FieldByName("DATA").IsNull());
  EXPECT_TRUE(q->FieldByName("FOTO").IsNull());
  // An unbound parameter is Null.
  auto nul = Query("SELECT COUNT(*) N FROM ITEM WHERE NVL(:X, 'S') = 'S'");
  nul->Open();
  // The three fixture items plus the two inserted above. NVL turns the Null into 'S', so the
  // condition holds for every row.
  EXPECT_EQ(nul->FieldByName("N").AsInteger(), 5);
}

TEST_F(Db, FieldsCarryTypeAndOrigin) {
  auto q = Query("SELECT I.ID, I.NOME, I.PRECO, I.DATA, I.FOTO, I.PRECO * 2 DOBRO, I.NOME NOME FROM ITEM I");
  q->Open();
  ASSERT_EQ(q->FieldCount(), 7);
  // In this library even a NUMBER(10) key becomes a float field, which is why its Value is a
  // varDouble further down.
  EXPECT_STREQ(q->FieldByName("ID").ClassName(), "TFloatField");
  EXPECT_STREQ(q->FieldByName("NOME").ClassName(), "TStringField");
  EXPECT_EQ(q->FieldByName("NOME").Size(), 30);
  EXPECT_STREQ(q->FieldByName("DATA").ClassName(), "TDateTimeField");
  EXPECT_STREQ(q->FieldByName("FOTO").ClassName(), "TBlobField");
  EXPECT_EQ(q->FieldByName("DOBRO").DataType(), ftFloat);
  EXPECT_EQ(q->Fields()[6].FieldName(), "NOME_1");  // a repeated name gets a suffix
  // Only the table and column part is checked, so any qualifier around it is left open. It names
  // the real table ITEM, not the alias I.
  EXPECT_NE(q->FieldByName("ID").Origin().find("ITEM.ID"), std::string::npos);
  EXPECT_EQ(q->FieldByName("DOBRO").Origin(), "");
  EXPECT_EQ(q->FieldByName("ID").Value().VarType(), varDouble);
  EXPECT_THROW(q->Edit(), EDatabaseError);  // not cached: read-only
}

TEST_F(Db, OpenOfANonSelectAndEngineErrorsReachTheCaller) {
  auto bad = Query("SELECT NOPE FROM ITEM");
  try {
    bad->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    // The engine's own message must survive the translation into EDatabaseError, so the ORA- code
    // is still there for the caller.
    EXPECT_NE(e.Message().find("ORA-"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(bad->Active());
  auto dml = Query("UPDATE ITEM SET NOME = NOME");
  // The statement is valid but yields no rows, so Open refuses it; ExecSQL is the call for such
  // statements.
  EXPECT_THROW(dml->Open(), EDatabaseError);
}

TEST_F(Db, NavigationLocateAndBookmarksOverFetchedRows) {
  auto q = Query("SELECT ID, NOME FROM ITEM ORDER BY ID");
  q->Open();
  std::vector<int> ids;
  for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->FieldByName("ID").AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // Both options are needed: "bru" differs from "Bruno" in case and is only its beginning.
  EXPECT_TRUE(q->Locate("NOME", "bru", loCaseInsensitive | loPartialKey));
  TBookmark bm = q->GetBookmark();
  q->Last();
  q->GotoBookmark(bm);
  EXPECT_EQ(q->FieldByName("ID").AsInteger(), 2);
  q->Close();
  // A bookmark belongs to the fetched rows, so closing voids it; check BookmarkValid before going
  // back to one kept across a close.
  EXPECT_FALSE(q->BookmarkValid(bm));
}

TEST_F(Db, DetailFollowsTheMastersRow) {
  host->Exec("CREATE TABLE PECA (ID NUMBER(10), ITEM_ID NUMBER(10), DESCR VARCHAR2(20))");
  // Item 1 gets two parts, item 2 none and item 3 one, so each step of the master gives a
  // different detail.
  host->Exec("INSERT INTO PECA VALUES (1, 1, 'a1')");
  host->Exec("INSERT INTO PECA VALUES (2, 1, 'a2')");
  host->Exec("INSERT INTO PECA VALUES (3, 3, 'c1')");
  auto master = Query("SELECT ID, NOME FROM ITEM ORDER BY ID");
  // Makes the master editable, which the Edit and Append below need, without writing to the table.
  master->CachedUpdates = true;
  TDataSource ds;
  ds.SetDataSet(master.get());
  auto detail = Query("SELECT DESCR FROM PECA WHERE ITEM_ID = :ID ORDER BY ID");
  detail->SetDataSource(&ds);
  master->Open();
  // The detail's :ID is filled from the master field of the same name, so the master is opened
  // first; its first row has ID 1 and brings two parts.
  detail->Open();
  EXPECT_EQ(detail->RecordCount(), 2);
  int reopened = 0;
  // Set after the first open, so it counts only the reopenings caused by the master. The two Next
  // calls make 2, and editing NOME adds none.
  detail->AfterOpen = [&](TDataSet&) { ++reopened; };
  master->Next();
  EXPECT_TRUE(detail->IsEmpty());
  master->Next();
  EXPECT_EQ(detail->FieldByName("DESCR").AsString(), "c1");
  master->Edit();  // same key: no reopen
  master->FieldByName("NOME").SetAsString("x");
  EXPECT_EQ(reopened, 2);
  master->Cancel();
  master->Append();  // a new master row has no key: the detail is empty
  EXPECT_TRUE(detail->IsEmpty());
  // The detail follows the key as soon as it is assigned, before the new master row is posted.
  master->FieldByName("ID").SetAsFloat(1);
  EXPECT_EQ(detail->RecordCount(), 2);
  master->Cancel();
  master->DisableControls();
  master->First();
  EXPECT_EQ(detail->FieldByName("DESCR").AsString(), "c1");  // suspended
  // Cancel had returned the master to item 3, so the detail kept showing c1 while controls were
  // disabled. Enabling them catches up with the move to item 1 in one step.
  master->EnableControls();
  EXPECT_EQ(detail->FieldByName("DESCR").AsString(), "a1");
}

TEST_F(Db, ComponentsFreedInAnyOrderLeaveNothingDangling) {
  auto master = Query("SELECT ID FROM ITEM ORDER BY ID");
  auto detail = Query("SELECT NOME FROM ITEM WHERE ID = :ID");
  {
    // Lives only in this block, so it is destroyed while both queries are still open and has to
    // detach itself from each of them.
    TDataSource ds;
    ds.SetDataSet(master.get());
    detail->SetDataSource(&ds);
    master->Open();
    detail->Open();
    EXPECT_EQ(detail->FieldByName("NOME").AsString(), "Ana");
  }
  EXPECT_EQ(detail->DataSource(), nullptr);
  master->Next();  // no master any more: the detail stays as it is
  EXPECT_EQ(detail->FieldByName("NOME").AsString(), "Ana");
  // Frees the database under two queries. Closing the detail must still work, while opening it
  // fails at the name lookup.
  database.reset();
  detail->Close();
  EXPECT_THROW(detail->Open(), EDatabaseError);  // "Database 'data_base' not found"
  // Rows already fetched stay readable without the database. The sum reads the ID whether it was
  // stored as integer or number, since the unused member is zero.
  EXPECT_EQ(master->CellOfRecord(3, 0).integer + master->CellOfRecord(3, 0).number, 3);
}

TEST_F(Db, StoredProcedureWithOutput) {
  engine->Routines().Procedure(
      "ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO",
      {{"P_SEQUENCIAL_PEDIDO", oracle::OraType::Number},
       {"P_TIPO_DEVOLUCAO", oracle::OraType::Varchar2},
       {"P_ID_DEVOLUCAO_PEDIDO", oracle::OraType::Number, oracle::ParamMode::Out}},
      [](oracle::Session&, oracle::Args& a) {
        // Inputs are read by position and the output is set by name. With 4 and "T" it gives 4 *
        // 10 + 1 = 41.
        a.Set("P_ID_DEVOLUCAO_PEDIDO", oracle::Value::Num(a.Number(0) * 10 + (a.Text(1) == "T" ? 1 : 0)));
        return oracle::Value();
      });
  TStoredProc sp;
  sp.DatabaseName = "Data_Base";
  sp.StoredProcName = "ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO";
  sp.Params().CreateParam(ftFloat, "P_SEQUENCIAL_PEDIDO", ptInput).SetAsFloat(4);
  sp.Params().CreateParam(ftString, "P_TIPO_DEVOLUCAO", ptInput).SetAsString("T");
  // Created without a value; ExecProc fills it, and the result is read back from the same list.
  sp.Params().CreateParam(ftFloat, "P_ID_DEVOLUCAO_PEDIDO", ptOutput);
  sp.Prepare();
  sp.ExecProc();
  EXPECT_EQ(sp.ParamByName("P_ID_DEVOLUCAO_PEDIDO").AsFloat(), 41);
}


// Reopening reuses the prepared statement: each open must still see its own
// parameters, text and connection.
TEST_F(Db, ReopenedWithNewParameterValuesReturnsTheNewRows) {
  auto q = Query("SELECT NOME FROM ITEM WHERE ID = :ID");
  q->ParamByName("ID").SetAsInteger(1);
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Ana");
  q->Close();
  q->ParamByName("ID").SetAsInteger(3);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Carla");
  q->Close();
  q->Params().Clear();  // a name without a param binds Null, not the last value
  q->Open();
  // Comparing ID with Null is never true in SQL, so no row comes back. Had the old value 3 stayed
  // bound, Carla would appear.
  EXPECT_TRUE(q->IsEmpty());
}

TEST_F(Db, ChangingTheSqlAfterAnOpenRunsTheNewText) {
  auto q = Query("SELECT NOME FROM ITEM WHERE ID = :ID");
  q->ParamByName("ID").SetAsInteger(2);
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Bruno");
  q->SQL().SetText("SELECT ID, NOME N FROM ITEM WHERE ID <> :ID ORDER BY ID");
  EXPECT_FALSE(q->Active());
  q->Open();
  // ID keeps its 2 across the new text, so <> leaves items 1 and 3, with Ana first.
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldByName("N").AsString(), "Ana");
  // The fields are rebuilt from the new statement, where the column is now called N.
  EXPECT_EQ(q->FindField("NOME"), nullptr);
}

TEST_F(Db, ReopenAfterAFailedOpenOrExec) {
  auto q = Query("SELECT TO_NUMBER(:V) N FROM DUAL");
  q->ParamByName("V").SetAsString("abc");
  // The text cannot be converted to a number. The failure must leave neither an open query nor a
  // spoiled statement, as the same object is opened again with "5".
  EXPECT_ANY_THROW(q->Open());
  EXPECT_FALSE(q->Active());
  q->ParamByName("V").SetAsString("5");
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 5);

  auto ins = Query("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
  ins->ParamByName("ID").SetAsInteger(1);
  ins->ParamByName("NOME").SetAsString("Dup");
  // Item 1 already exists, so the primary key rejects the row.
  EXPECT_ANY_THROW(ins->ExecSQL());
  ins->ParamByName("ID").SetAsInteger(4);
  ins->ExecSQL();
  ins->ParamByName("ID").SetAsInteger(5);
  ins->ExecSQL();
  // Counts the last execution alone: the inserts of 4 and 5 affect one row each, not two in total.
  EXPECT_EQ(ins->RowsAffected(), 1);
  EXPECT_EQ(Count("NOME = 'Dup'"), 2);
}

TEST_F(Db, ReopenAfterTheTableOrTheConnectionChanged) {
  host->Exec("CREATE TABLE TEMPO (A NUMBER(5))");
  host->Exec("INSERT INTO TEMPO (A) VALUES (1)");
  auto q = Query("SELECT * FROM TEMPO");
  q->Open();
  EXPECT_EQ(q->FieldCount(), 1);
  q->Close();
  host->Exec("DROP TABLE TEMPO");
  host->Exec("CREATE TABLE TEMPO (A NUMBER(5), B VARCHAR2(5))");
  host->Exec("INSERT INTO TEMPO (A, B) VALUES (2, 'x')");
  // The text is unchanged but the star now covers two columns, so a statement kept from the first
  // open must not bring back the old field list.
  q->Open();
  EXPECT_EQ(q->FieldCount(), 2);
  EXPECT_EQ(q->FieldByName("B").AsString(), "x");
  database->Close();
  EXPECT_FALSE(q->Active());
  database->SetHandle(host.get());
  // Close ended the earlier use of the session, so the query has to work again through the newly
  // adopted handle.
  q->Open();
  EXPECT_EQ(q->FieldByName("A").AsInteger(), 2);
  // Called while the query is open; the following Close and Open must then prepare the statement
  // afresh.
  q->Unprepare();
  q->Close();
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(Db, EngineStatementRunsAgainAfterAFullOrPartialFetch) {
  auto st = host->Prepare("SELECT ID FROM ITEM WHERE ID >= :ID ORDER BY ID");
  auto id = [&] {
    const oracle::Value& v = st->Get(0);
    return v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  };
  st->Bind("ID", oracle::Value::Int(1));
  st->Execute();
  ASSERT_TRUE(st->Fetch());
  EXPECT_EQ(id(), 1);  // two rows left unread
  st->Bind("ID", oracle::Value::Int(2));
  // Executes with two rows still unread. The cursor must start over with the new value and return
  // items 2 and 3, not the rest of the first run.
  st->Execute();
  int n = 0;
  while (st->Fetch()) ++n;
  EXPECT_EQ(n, 2);
  // No new Bind, so the value 2 is still in force and the first row is item 2 again.
  st->Execute();
  ASSERT_TRUE(st->Fetch());
  EXPECT_EQ(id(), 2);
}

TEST_F(Db, FieldsAndParamsAreFoundWithoutCaseAlsoWithAccents) {
  auto q = Query("SELECT NOME \"Descrição\", PRECO FROM ITEM WHERE ID = 1");
  q->Open();
  // Case folding has to cover accented letters too, not only A to Z.
  EXPECT_EQ(q->FieldByName("DESCRIÇÃO").AsString(), "Ana");
  EXPECT_EQ(q->FindField("descrição"), &q->FieldByName("Descrição"));
  // Accents do count, so a plain C does not match Ç. Names must also match in full: the shorter
  // PREC and longer PRECOS below find nothing.
  EXPECT_EQ(q->FindField("DESCRICAO"), nullptr);
  EXPECT_EQ(q->FindField("preco"), &q->FieldByName("PRECO"));
  EXPECT_EQ(q->FindField("PREC"), nullptr);
  EXPECT_EQ(q->FindField("PRECOS"), nullptr);
  // FieldByName raises for an unknown name where FindField returns null.
  EXPECT_THROW(q->FieldByName("PREÇO"), EDatabaseError);
  TParams params;
  params.CreateParam(ftString, "Preço");
  params.CreateParam(ftString, "id_item");
  EXPECT_EQ(&params.ParamByName("PREÇO"), &params[0]);
  EXPECT_EQ(params.FindParam("ID_Item"), &params[1]);
  EXPECT_EQ(params.FindParam("ID_ITEM_"), nullptr);
  EXPECT_THROW(params.ParamByName("PRECO"), EDatabaseError);
}

}  // namespace

namespace {

using Db = EngineFixture;

// A wide record finds its fields by name in any case; the first of a
// repeated name keeps it; a reopened query knows only its new fields.
TEST_F(Db, WideRecordsFindTheirFieldsByNameAfterEveryOpen) {
  std::string colunas = "ID, NOME, ID";
  for (int i = 1; i <= 20; ++i) colunas += ", " + std::to_string(i) + " C" + std::to_string(i);
  auto q = Query(("SELECT " + colunas + " FROM ITEM WHERE ID = 2").c_str());
  q->Open();
  // Three leading columns plus C1 to C20 make 23, so C20 sits at index 22.
  ASSERT_EQ(q->FieldCount(), 23);
  EXPECT_EQ(q->FindField("c20"), &q->Fields()[22]);
  EXPECT_EQ(q->FieldByName("Nome").AsString(), "Bruno");
  EXPECT_EQ(q->FindField("ID"), &q->Fields()[0]);
  // The second ID column is reachable only under its suffixed name; plain ID stays with index 0.
  EXPECT_EQ(q->FindField("ID_1"), &q->Fields()[2]);
  EXPECT_EQ(q->FindField("C21"), nullptr);
  q->Close();
  std::string outras = "NOME";
  for (int i = 1; i <= 20; ++i) outras += ", " + std::to_string(i) + " D" + std::to_string(i);
  q->SQL().SetText("SELECT " + outras + " FROM ITEM WHERE ID = 3");
  q->Open();
  // C1 and ID belonged to the earlier statement. Finding either would mean that the name lookup
  // outlived the fields it pointed to.
  EXPECT_EQ(q->FindField("C1"), nullptr);
  EXPECT_EQ(q->FindField("ID"), nullptr);
  EXPECT_EQ(q->FindField("d20")->AsInteger(), 20);
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Carla");
}

}  // namespace
