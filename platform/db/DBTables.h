#pragma once
// The first library's database components over the engine's session:
// TDatabase (by name, adopting the host's session or connecting on its own),
// TQuery with cached updates, TUpdateSQL and TStoredProc.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/StringList.h"

namespace db {

class SqlDataSet;

// A session under a database component: adopted (shared with its owner) or
// connected on its own. Tells its data sets when a transaction ends, so that
// applied cached changes become durable or pending again.
class Connection {
 public:
  Connection();
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  oracle::Session* Session() const { return session_; }
  bool Connected() const { return session_ != nullptr; }
  // Opens the connection when it is closed (a query opening on it does this).
  virtual void EnsureOpen() = 0;

  bool InTransaction() const;
  void StartTransaction();
  void Commit();
  void Rollback();

  void RegisterDataSet(SqlDataSet* ds);
  void UnregisterDataSet(SqlDataSet* ds);
  const std::vector<SqlDataSet*>& ConnectedDataSets() const { return dataSets_; }
  // Changes whenever statements prepared on this connection may be stale:
  // another session, a change of the catalog (DDL), a close.
  uint64_t Epoch() const { return epoch_; }

 protected:
  void Attach(oracle::Session* session);
  void Detach();
  // A new session with these credentials on the database at path, or on the
  // database the other connections work on when path is no database file.
  void ConnectOwn(const std::string& path, const std::string& user, const std::string& password);
  // ConnectOwn, then the component's after-connect step; a failing step
  // closes the connection again (a session without its role and company is
  // no connection to work on).
  void OpenOwn(const std::string& path, const std::string& user, const std::string& password,
               const std::function<void()>& afterConnect);
  // Closes the data sets on this connection and lets the session go.
  void CloseConnection();
  bool OwnsSession() const { return own_ != nullptr; }

 private:
  void TransactionEnded(bool committed);
  void NewEpoch();
  friend class SqlDataSet;
  oracle::Session* session_ = nullptr;
  std::shared_ptr<oracle::Session> own_;
  std::shared_ptr<oracle::Database> ownDb_;
  std::shared_ptr<Connection*> token_;
  std::vector<SqlDataSet*> dataSets_;
  std::vector<SqlDataSet*> holders_;  // data sets keeping a statement of this session
  uint64_t epoch_ = 0;
  uint64_t catalogSeen_ = 0;  // the session's catalog generation the kept statements were made for
};

// A data set whose rows come from a SQL statement: the SQL lines, the
// parameters parsed from them, and the fetch of all rows at open.
class SqlDataSet : public TDataSet {
 public:
  explicit SqlDataSet(TComponent* owner = nullptr);
  ~SqlDataSet() override;

  // Changing the text closes the data set; parameter values stay by name.
  TStringList& SQL() { return sql_; }
  TParams& Params();
  TParam& ParamByName(std::string_view name) { return Params().ParamByName(name); }
  int ParamCount() { return Params().Count(); }
  void Prepare();
  void Unprepare() {
    prepared_ = false;
    DropStatement();
  }
  bool Prepared() const { return prepared_; }
  void ExecSQL();
  int RowsAffected() const { return static_cast<int>(rowsAffected_); }

  // The connection, opened when closed; raises when there is none.
  virtual Connection& Conn() = 0;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  virtual TFieldType MapType(const oracle::ColumnInfo& column, const oracle::Value* first) const;
  bool ConnInTransaction() const override;
  bool ConnHoldsLock() const override;
  void ConnStartTransaction() override;
  void ConnCommit() override;
  void ConnRollback() override;
  void BindParams(oracle::Statement& stmt);
  std::vector<oracle::ColumnInfo> columns_;

 private:
  friend class Connection;
  // The kept statement when it still fits the text and the connection, else a new one.
  std::unique_ptr<oracle::Statement> TakeStatement(Connection& c, const std::string& text, uint64_t& epoch);
  void KeepStatement(Connection& c, const std::string& text, uint64_t epoch, std::unique_ptr<oracle::Statement> stmt);
  void DropStatement();
  // The SQL lines joined, joined again only once they change.
  const std::string& SqlText();
  TStringList sql_;
  std::string sqlText_;
  uint64_t sqlTextChanges_ = UINT64_MAX;
  std::string sqlTextBreak_;
  TParams params_;
  bool paramsDirty_ = false;
  bool prepared_ = false;
  int64_t rowsAffected_ = 0;
  Connection* registered_ = nullptr;
  // Reopening the same text reuses its prepared statement.
  std::unique_ptr<oracle::Statement> stmt_;
  std::string stmtText_;
  Connection* stmtConn_ = nullptr;
  uint64_t stmtEpoch_ = 0;
};

}  // namespace db

class TQuery;

class TDatabase : public TComponent, public db::Connection {
 public:
  explicit TDatabase(TComponent* owner = nullptr);
  ~TDatabase() override;
  const char* ClassName() const override { return "TDatabase"; }

  std::string DatabaseName;
  std::string AliasName;
  std::string DriverName;
  std::string SessionName = "Default";
  // "USER NAME", "PASSWORD", "SERVER NAME" (a database file, or the alias of
  // the database the host works on) and the host's own lines.
  TStringList Params;
  bool LoginPrompt = false;
  bool HandleShared = false;

  // Adopts the host's live session (no AfterConnect); nullptr detaches it
  // without closing it.
  oracle::Session* Handle() const { return Session(); }
  void SetHandle(oracle::Session* session);

  // A connection of its own from Params, then AfterConnect.
  void Open();
  void Close();
  void SetConnected(bool v) { v ? Open() : Close(); }
  void EnsureOpen() override { Open(); }
  void CloseDataSets();
  int DataSetCount() const { return static_cast<int>(ConnectedDataSets().size()); }
  TDataSet* DataSets(int index) const;

  std::function<void(TDatabase&)> AfterConnect;

  // The live database component of that name, compared without case.
  static TDatabase* Find(std::string_view databaseName);
};

class TUpdateSQL;

class TQuery : public db::SqlDataSet {
 public:
  explicit TQuery(TComponent* owner = nullptr);
  ~TQuery() override;
  const char* ClassName() const override { return "TQuery"; }

  std::string DatabaseName;
  TDatabase* Database() const { return TDatabase::Find(DatabaseName); }
  TUpdateSQL* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TUpdateSQL* u);
  // Master data source: parameters named as master fields follow its current row.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);

  bool CanModify() const override { return CachedUpdates; }
  db::Connection& Conn() override;

 protected:
  void InternalOpen() override;
  void ApplyRecord(TUpdateKind kind) override;

 private:
  class MasterLink;
  friend class MasterLink;
  void RefreshFromMaster(TField* changed);
  bool FillMasterParams();
  TUpdateSQL* updateObject_ = nullptr;
  std::unique_ptr<MasterLink> masterLink_;
};

class TUpdateSQL : public TComponent {
 public:
  explicit TUpdateSQL(TComponent* owner = nullptr);
  ~TUpdateSQL() override;
  const char* ClassName() const override { return "TUpdateSQL"; }

  TStringList ModifySQL, InsertSQL, DeleteSQL;
  TStringList& SQL(TUpdateKind kind);
  // The statement of a kind, as run at apply time (its text read then).
  TQuery& Query(TUpdateKind kind);
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds) { dataSet_ = ds; }
  // :OLD_x takes field x's old value, another name the field of that name;
  // a name without a field keeps what code set.
  void SetParams(TUpdateKind kind);
  // Raises "Update failed" when a modify or delete touches no row.
  void ExecSQL(TUpdateKind kind);
  void Apply(TUpdateKind kind);

 private:
  std::unique_ptr<TQuery> queries_[3];
  uint64_t taken_[3] = {UINT64_MAX, UINT64_MAX, UINT64_MAX};  // change count of the lines each query took
  bool blank_[3] = {true, true, true};                          // the lines it took hold no statement
  // Each parameter's field (and whether its old value), found once for the
  // data set's fields and the statement's text.
  struct Binding {
    uint64_t fields = 0, lines = UINT64_MAX;
    std::vector<std::pair<TField*, bool>> fieldOf;
  };
  Binding bindings_[3];
  TDataSet* dataSet_ = nullptr;
};

// A database routine called with named arguments; output values are read
// from Params after ExecProc.
class TStoredProc : public TComponent {
 public:
  explicit TStoredProc(TComponent* owner = nullptr) : TComponent(owner) {}
  const char* ClassName() const override { return "TStoredProc"; }
  std::string DatabaseName;
  std::string StoredProcName;
  TParams& Params() { return params_; }
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }
  void Prepare() { prepared_ = true; }
  void Unprepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  void ExecProc();

 private:
  TParams params_;
  bool prepared_ = false;
};
