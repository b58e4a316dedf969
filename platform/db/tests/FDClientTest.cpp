// The second library's connection and queries: type mapping, generated
// updates from the update table, key fields and provider flags, cached and
// live writing.
#include "platform/db/FDClient.h"
#include "platform/db/tests/Fixture.h"

namespace {

// Every test starts with two joined rows and a query that is set up but not opened. Unlike the
// TDatabase of the base fixture, conn logs on from its own Params, so the checks made through host
// see the table from outside the connection under test.
struct FD : EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    host->Exec("CREATE TABLE GRUPO (ID_GRUPO NUMBER(4) PRIMARY KEY, NOME VARCHAR2(20))");
    host->Exec("INSERT INTO GRUPO VALUES (1, 'Bovinos')");
    host->Exec(
        "CREATE TABLE PARAM (CODIGO_EMPRESA NUMBER(8) PRIMARY KEY, ID_GRUPO NUMBER(4), FATOR NUMBER(10,4), "
        "ATIVO NUMBER(1), DATA DATE)");
    host->Exec("INSERT INTO PARAM VALUES (1, 1, 1.5, 1, NULL)");
    host->Exec("INSERT INTO PARAM VALUES (2, 1, 2.5, 0, NULL)");
    conn.ConnectionName = "OracleConnection";
    conn.Params.SetText("Database=" + engine->Path() + "\nUser_Name=ZELOR\nPassword=segredo\nDEFAULT COMPANY=3");
    conn.AfterConnect = [&](TFDConnection& c) {
      ++connects;
      EXPECT_EQ(c.Params.Values("DEFAULT COMPANY"), "3");
    };
    q.SetName("MainTable");
    q.Connection = &conn;
    q.SQL().SetText(
        "SELECT P.CODIGO_EMPRESA, P.ID_GRUPO, P.FATOR, P.ATIVO, P.DATA, G.NOME NOME_GRUPO "
        "FROM PARAM P, GRUPO G WHERE G.ID_GRUPO = P.ID_GRUPO ORDER BY P.CODIGO_EMPRESA");
  }
  // Reads the stored value through host, past any cache in q. A whole number can arrive as an
  // Integer value and a fraction such as 9.75 in number, so both kinds are folded into a double.
  double Fator(int empresa) {
    oracle::Value v = host->Scalar("SELECT FATOR FROM PARAM WHERE CODIGO_EMPRESA = :E", {{"E", oracle::Value::Int(empresa)}});
    return v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  }
  // Declared before q, which holds a raw pointer to it: members are destroyed in reverse order, so
  // the query goes first.
  TFDConnection conn;
  TFDQuery q;
  int connects = 0;
};

TEST_F(FD, TypeMappingAndDefaultFlags) {
  q.Open();
  // Nothing called conn.Open, so q.Open made the connection itself and ran the handler once.
  EXPECT_EQ(connects, 1);
  // The declared precision picks the class: NUMBER(8) gives an integer, NUMBER(4) a smallint and
  // NUMBER(1) a shortint, while the scale in NUMBER(10,4) makes FATOR a float.
  EXPECT_STREQ(q.FieldByName("CODIGO_EMPRESA").ClassName(), "TIntegerField");
  EXPECT_STREQ(q.FieldByName("ID_GRUPO").ClassName(), "TSmallintField");
  EXPECT_STREQ(q.FieldByName("ATIVO").ClassName(), "TShortintField");
  EXPECT_STREQ(q.FieldByName("FATOR").ClassName(), "TFloatField");
  EXPECT_STREQ(q.FieldByName("DATA").ClassName(), "TSQLTimeStampField");
  EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").ProviderFlags, pfInUpdate | pfInWhere | pfInKey);  // primary key
  EXPECT_EQ(q.FieldByName("FATOR").ProviderFlags, pfInUpdate | pfInWhere);
  EXPECT_EQ(q.FieldByName("NOME_GRUPO").ProviderFlags, 0u);  // joined column stays out
}

TEST_F(FD, CachedQueryWritesAtApplyByKey) {
  q.CachedUpdates = true;
  q.UpdateOptions.UpdateTableName = "PARAM";
  q.UpdateOptions.KeyFields = "CODIGO_EMPRESA";
  q.Open();
  q.Edit();
  q.FieldByName("FATOR").SetAsFloat(9.75);
  q.FieldByName("NOME_GRUPO").SetAsString("display only");  // never written
  q.Post();
  // Post only reached the cache, so the table still holds the old value until ApplyUpdates.
  EXPECT_EQ(Fator(1), 1.5);
  conn.StartTransaction();
  q.ApplyUpdates();
  conn.Commit();
  // Called after the database commit because it drops the change log; the second ApplyUpdates
  // below then starts from new changes alone.
  q.CommitUpdates();
  EXPECT_EQ(Fator(1), 9.75);
  EXPECT_EQ(host->Scalar("SELECT NOME FROM GRUPO").text, "Bovinos");
  q.Append();
  q.FieldByName("CODIGO_EMPRESA").SetAsInteger(3);
  q.FieldByName("ID_GRUPO").SetAsInteger(1);
  q.FieldByName("FATOR").SetAsFloat(0.5);
  q.Post();
  // Next leaves the appended row 3 and First returns to company 1, so the Delete hits that row
  // while the insert is still waiting in the cache.
  q.Next();
  q.First();
  q.Delete();
  // One apply carries both the insert of 3 and the delete of 1. No transaction was started here,
  // yet host must see both results.
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Fator(3), 0.5);
  EXPECT_EQ(host->Scalar("SELECT COUNT(*) FROM PARAM WHERE CODIGO_EMPRESA = 1").integer, 0);
}

TEST_F(FD, LiveQueryWritesAtPostAndDeleteAndFailsCleanly) {
  q.Open();  // not cached: live
  q.Edit();
  q.FieldByName("FATOR").SetAsFloat(3.25);
  q.Post();
  EXPECT_EQ(Fator(1), 3.25);  // committed by the database at once
  EXPECT_FALSE(q.UpdatesPending());
  host->Exec("DELETE FROM PARAM WHERE CODIGO_EMPRESA = 2");  // gone under the query
  q.Next();
  q.Edit();
  q.FieldByName("FATOR").SetAsFloat(8);
  // The query still holds its fetched copy of company 2, but the generated update finds no row to
  // change, and that must raise instead of passing as success.
  EXPECT_THROW(q.Post(), EDatabaseError);  // "Update failed": nothing touched
  // The failed Post leaves the record in edit, so the typed value is kept until Cancel.
  EXPECT_EQ(q.State(), dsEdit);
  q.Cancel();
  q.First();
  q.Delete();
  // Zero, because company 2 went through host and company 1 through the live Delete.
  EXPECT_EQ(host->Scalar("SELECT COUNT(*) FROM PARAM").integer, 0);
}

TEST_F(FD, ProviderFlagsDecideWhatIsSentAndTheWhereClause) {
  q.CachedUpdates = true;
  q.Open();
  // SetFlagKey("ATIVO") style: the named field is the key, every other loses the where flag.
  for (int i = 0; i < q.FieldCount(); ++i) q.Fields()[i].ProviderFlags &= ~(pfInWhere | pfInKey);
  q.FieldByName("CODIGO_EMPRESA").ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
  q.FieldByName("ID_GRUPO").ProviderFlags = 0;  // SetFlagField with the empty set
  q.Edit();
  // With no flags the new value stays out of the update, so the row keeps group 1. ATIVO lost only
  // its where and key flags, so its 0 is still sent.
  q.FieldByName("ID_GRUPO").SetAsInteger(99);
  q.FieldByName("ATIVO").SetAsInteger(0);
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(host->Scalar("SELECT ID_GRUPO FROM PARAM WHERE CODIGO_EMPRESA = 1").integer, 1);
  EXPECT_EQ(host->Scalar("SELECT ATIVO FROM PARAM WHERE CODIGO_EMPRESA = 1").integer, 0);
}

TEST_F(FD, NonBaseColumnsNamedAsTableColumnsAreSentWhenAllowed) {
  q.SQL().SetText("SELECT P.CODIGO_EMPRESA, NVL(P.FATOR, 0) FATOR, 'x' OUTRA FROM PARAM P ORDER BY 1");
  q.CachedUpdates = true;
  q.UpdateOptions.UpdateTableName = "PARAM";
  q.UpdateOptions.UpdateNonBaseFields = true;
  q.Open();
  // An expression has no origin column. FATOR gets its flags by matching a PARAM column by name,
  // which UpdateNonBaseFields allows; OUTRA matches none and gets no flags.
  EXPECT_EQ(q.FieldByName("FATOR").Origin(), "");
  EXPECT_EQ(q.FieldByName("FATOR").ProviderFlags, pfInUpdate | pfInWhere);
  EXPECT_EQ(q.FieldByName("OUTRA").ProviderFlags, 0u);
  q.Edit();
  q.FieldByName("FATOR").SetAsFloat(4);
  q.FieldByName("OUTRA").SetAsString("y");
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Fator(1), 4);
}

TEST_F(FD, ExecSqlOnTheConnectionAndTransactions) {
  TParams p;
  p.CreateParam(ftFloat, "E").SetAsFloat(2);
  conn.StartTransaction();
  // The result is the number of rows deleted, and the statement leaves the open transaction alone,
  // so Rollback brings the row back.
  EXPECT_EQ(conn.ExecSQL("DELETE FROM PARAM WHERE CODIGO_EMPRESA = :E", &p), 1);
  EXPECT_TRUE(conn.InTransaction());
  conn.Rollback();
  EXPECT_EQ(host->Scalar("SELECT COUNT(*) FROM PARAM").integer, 2);
  conn.Close();
  EXPECT_FALSE(conn.Connected());
}

}  // namespace
