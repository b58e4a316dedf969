/*
 * Runs SQL text and procedure calls over engine sessions and turns query results into data set
 * rows. A query finds its database by name, opens it on demand, takes a prepared statement, binds
 * parameters, executes, fetches every row and then hands the statement back for reuse. Each
 * connection carries an epoch number that decides whether a kept statement still fits. News of a
 * transaction's end travels the other way, from the session's listener through the connection to
 * its registered data sets. Cached updates run through inner queries, one per update kind, fed
 * from the fields of the data set being edited.
 */
#include "platform/db/DBTables.h"

#include <algorithm>
#include <filesystem>

#include "platform/db/Convert.h"
#include "platform/db/RowCodec.h"

using K = oracle::Value::Kind;

namespace db {
namespace {
std::vector<Connection*>& AllConnections() {
  static std::vector<Connection*> all;
  return all;
}

// BindParams passes this type along with the value, so the engine learns the declared type as
// well. Booleans and the numeric types listed all go as Number; a type not listed goes as Unknown.
oracle::OraType OraTypeOf(TFieldType t) {
  switch (t) {
    case ftString: return oracle::OraType::Varchar2;
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftShortint: case ftBoolean:
      return oracle::OraType::Number;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return oracle::OraType::Date;
    case ftMemo: return oracle::OraType::Clob;
    case ftBlob: case ftGraphic: case ftTypedBinary: return oracle::OraType::Blob;
    default: return oracle::OraType::Unknown;
  }
}

// Strips one pair of quotes: "Id" in quotes becomes Id. The size test keeps a name that is a
// single quote character, where front and back are the same character. The result points into the
// argument, which must outlive it.
std::string_view Unquote(std::string_view name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}
}  // namespace

// ------------------------------------------------------------------ connection

Connection::Connection() : token_(std::make_shared<Connection*>(this)) {
  NewEpoch();
  AllConnections().push_back(this);
}

void Connection::NewEpoch() {
  // Unique across connections, so a connection at a freed one's address never matches.
  static uint64_t next = 0;
  // Incremented before use, so the first epoch is 1 and the 0 a data set starts with in stmtEpoch_
  // matches no connection.
  epoch_ = ++next;
}

Connection::~Connection() {
  // Data sets may outlive the connection; without this their destructors would unregister from a
  // freed object.
  for (SqlDataSet* ds : dataSets_) ds->registered_ = nullptr;
  // Must run before the token is cleared, since Detach reads its own address out of the token and
  // puts it into a fresh one. The line after clears that fresh one.
  Detach();
  *token_ = nullptr;
  auto& all = AllConnections();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Takes no ownership: ConnectOwn stores the owning pointers itself, and an adopted session stays
// with its owner. Null only detaches.
void Connection::Attach(oracle::Session* session) {
  Detach();
  session_ = session;
  if (!session_) return;
  // Sets the baseline, so that the first transaction end without DDL leaves the epochs alone.
  catalogSeen_ = session_->CatalogGeneration();
  // The host's session may already tell someone else: keep that listener.
  std::weak_ptr<Connection*> weak = token_;
  auto previous = session_->OnTransactionEnd;
  // The closure stays in the session, which can outlive this connection, so it holds a weak token
  // instead of this. The earlier listener is called first.
  session_->OnTransactionEnd = [weak, previous](bool committed) {
    if (previous) previous(committed);
    if (auto t = weak.lock())
      if (*t) (*t)->TransactionEnded(committed);
  };
}

void Connection::Detach() {
  // Kept statements would hold the session open.
  for (SqlDataSet* ds : holders_) {
    // Done by hand because DropStatement would erase from holders_ while this loop walks it.
    ds->stmt_.reset();
    ds->stmtConn_ = nullptr;
  }
  holders_.clear();
  // Moves even when no session is attached. A statement that TakeStatement has handed out is not
  // in stmt_ at this moment; the changed epoch makes KeepStatement free it instead of storing it.
  NewEpoch();
  if (!session_) return;
  // Later calls of the listener find the token gone and do nothing.
  Connection* self = *token_;
  *token_ = nullptr;
  token_ = std::make_shared<Connection*>(self);
  session_ = nullptr;
  // The session goes before the database it was opened on.
  own_.reset();
  ownDb_.reset();
}

// Example: one connection works on a.db and a later one on b.db. The path b.db picks the second
// one's database; the name PROD, matching no path and no file, falls back to a.db, the first
// connected one found.
void Connection::ConnectOwn(const std::string& path, const std::string& user, const std::string& password) {
  // The database of another live connection when the path names it; a
  // database file; else the server name is an alias of the one database the
  // host works on (the host and the libraries share one engine).
  oracle::Database* database = nullptr;
  oracle::Database* known = nullptr;
  std::shared_ptr<oracle::Database> opened;
  for (Connection* c : AllConnections()) {
    if (c == this || !c->session_) continue;
    oracle::Database& d = c->session_->GetDatabase();
    if (!known) known = &d;
    if (!path.empty() && d.Path() == path) {
      database = &d;
      break;
    }
  }
  if (!database) {
    // With an error code the file test answers false on failure instead of throwing, so an odd
    // name still reaches the alias branch.
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
      opened = oracle::Database::Open(path);
      database = opened.get();
    } else if (known) {
      database = known;
    } else {
      // A client connects to a database; it never creates one from a name.
      throw EDatabaseError("Database '" + path + "' not found");
    }
  }
  // Connecting comes before Attach, so a refused login leaves the present session in place.
  std::shared_ptr<oracle::Session> session = database->Connect(user, password);
  Attach(session.get());
  // Stored only after Attach, because Attach begins with Detach, which resets both owners; set
  // earlier, the new session would be freed at once. Until here the locals keep it alive.
  own_ = std::move(session);
  ownDb_ = std::move(opened);
}

bool Connection::InTransaction() const { return session_ && session_->InTransaction(); }

void Connection::StartTransaction() {
  EnsureOpen();
  if (session_->InTransaction()) throw EDatabaseError("A transaction is already active");
  session_->StartTransaction();
}

// Unlike StartTransaction, this and Rollback do not open a closed connection; they raise, as no
// session means no transaction.
void Connection::Commit() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  session_->Commit();
}

void Connection::Rollback() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  session_->Rollback();
}

// Registering twice has no effect, so a data set hears of each transaction end once.
void Connection::RegisterDataSet(SqlDataSet* ds) {
  if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void Connection::UnregisterDataSet(SqlDataSet* ds) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

void Connection::TransactionEnded(bool committed) {
  // DDL commits, and a statement kept across it would run its old
  // translation; a plain commit or rollback keeps the prepared statements.
  const uint64_t generation = session_ ? session_->CatalogGeneration() : 0;
  if (generation != catalogSeen_) {
    catalogSeen_ = generation;
    // Other connections may hold statements translated against the old catalog too. A new epoch
    // frees nothing by itself; each data set drops its stale statement at its next TakeStatement.
    for (Connection* c : AllConnections()) c->NewEpoch();
  }
  // Walks a copy, since a data set reacting to the call may register or unregister and change the
  // list.
  for (SqlDataSet* ds : std::vector<SqlDataSet*>(dataSets_)) ds->TransactionEnded(committed);
}

// -------------------------------------------------------------- SQL data set

SqlDataSet::SqlDataSet(TComponent* owner) : TDataSet(owner) {
  // Only marks the parameters as outdated; parsing waits for the next Params call, so filling the
  // text line by line costs one parse.
  sql_.OnChange = [this](TObject*) {
    Close();
    paramsDirty_ = true;
    prepared_ = false;
    DropStatement();
  };
}

SqlDataSet::~SqlDataSet() {
  sql_.OnChange = nullptr;
  DropStatement();
  if (registered_) registered_->UnregisterDataSet(this);
}

TParams& SqlDataSet::Params() {
  if (paramsDirty_) {
    params_.Rebuild(ParseParamNames(SqlText()));
    paramsDirty_ = false;
  }
  return params_;
}

// Parses the parameter names and sets the flag, without touching the connection. The engine's
// statement is made in TakeStatement, so errors in the SQL appear at open or ExecSQL.
void SqlDataSet::Prepare() {
  Params();
  prepared_ = true;
}

// Binds every name on each run. A quoted name is compared without its quotes but bound under the
// name the statement reported.
void SqlDataSet::BindParams(oracle::Statement& stmt) {
  TParams& params = Params();
  const std::vector<std::string>& names = stmt.BindNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const std::string_view bare = Unquote(name);
    // Params follow the text's order, as the statement's names do: try the
    // same place first. A reused statement keeps its last values: a name
    // without a param is Null.
    const int at = static_cast<int>(i);
    TParam* p = at < params.Count() && db::SameText(params[at].Name, bare) ? &params[at] : params.FindParam(bare);
    if (p)
      stmt.Bind(name, p->Raw(), OraTypeOf(p->DataType));
    else
      stmt.Bind(name, oracle::Value());
  }
}

// Reuse needs the same connection, epoch and text. The epoch handed back is the one at the start
// of the run, and KeepStatement compares it afterwards. Moving stmt_ out leaves it null, so after
// a failed run the next call prepares afresh.
std::unique_ptr<oracle::Statement> SqlDataSet::TakeStatement(Connection& c, const std::string& text,
                                                             uint64_t& epoch) {
  epoch = c.Epoch();
  // Taken out while it runs: a close of the connection meanwhile finds nothing to free.
  if (stmt_ && stmtConn_ == &c && stmtEpoch_ == epoch && stmtText_ == text) return std::move(stmt_);
  DropStatement();
  return c.Session()->Prepare(text);
}

// The line break is compared as well, since the joined text depends on it. The initial count of
// UINT64_MAX forces the first join.
const std::string& SqlDataSet::SqlText() {
  if (sqlTextChanges_ != sql_.ChangeCount() || sqlTextBreak_ != sql_.LineBreak) {
    sqlText_ = sql_.Text();
    sqlTextChanges_ = sql_.ChangeCount();
    sqlTextBreak_ = sql_.LineBreak;
  }
  return sqlText_;
}

void SqlDataSet::KeepStatement(Connection& c, const std::string& text, uint64_t epoch,
                               std::unique_ptr<oracle::Statement> stmt) {
  // Returning here destroys the statement. If it was taken at epoch 7 and DDL or a close moved the
  // connection to 9 during the run, it must not be kept.
  if (c.Epoch() != epoch || !c.Connected()) return;
  if (stmtConn_ != &c) {
    DropStatement();
    c.holders_.push_back(this);
    stmtConn_ = &c;
  }
  stmt_ = std::move(stmt);
  if (stmtText_ != text) stmtText_ = text;
  stmtEpoch_ = epoch;
}

// Keeps one invariant: a data set is in a connection's holders_ exactly while its stmtConn_ points
// there, even while the statement is out running. Calling it again does no harm.
void SqlDataSet::DropStatement() {
  if (stmtConn_) {
    auto& h = stmtConn_->holders_;
    h.erase(std::remove(h.begin(), h.end(), this), h.end());
    stmtConn_ = nullptr;
  }
  stmt_.reset();
  stmtText_.clear();
}

// The column's type decides. Only an Unknown column looks at the first row: an integer there gives
// ftFloat, while a null or an empty result gives ftString. The choice then holds for all rows.
TFieldType SqlDataSet::MapType(const oracle::ColumnInfo& column, const oracle::Value* first) const {
  switch (column.type) {
    case oracle::OraType::Number: return ftFloat;
    case oracle::OraType::Varchar2: case oracle::OraType::Char: return ftString;
    case oracle::OraType::Date: return ftDateTime;
    case oracle::OraType::Clob: return ftMemo;
    case oracle::OraType::Blob: return ftBlob;
    case oracle::OraType::Unknown: break;
  }
  if (first) {
    switch (first->kind) {
      case K::Integer: case K::Number: return ftFloat;
      case K::Date: return ftDateTime;
      case K::Blob: return ftBlob;
      default: break;
    }
  }
  return ftString;
}

void SqlDataSet::InternalOpen() {
  Connection& c = Conn();
  // Registration follows the connection the rows come from, so its transaction ends reach this
  // data set. It survives Close and ends when the data set moves or either side is destroyed.
  if (registered_ != &c) {
    if (registered_) registered_->UnregisterDataSet(this);
    c.RegisterDataSet(this);
    registered_ = &c;
  }
  // A copy, because SqlText overwrites its cached string when the lines change, and KeepStatement
  // must record the text this statement was prepared from.
  const std::string text = SqlText();
  uint64_t epoch = 0;
  // A failed open drops the statement with this pointer.
  std::unique_ptr<oracle::Statement> stmt = TakeStatement(c, text, epoch);
  BindParams(*stmt);
  stmt->Execute();
  if (!stmt->IsQuery()) throw EDatabaseError("Error creating cursor handle: the statement returns no rows");
  columns_ = stmt->Columns();
  // The first row is fetched before the fields exist, as MapType may need its values.
  bool has = stmt->Fetch();
  int n = static_cast<int>(columns_.size());
  for (int i = 0; i < n; ++i) {
    const oracle::ColumnInfo& col = columns_[static_cast<size_t>(i)];
    TFieldType type = MapType(col, has ? &stmt->Get(i) : nullptr);
    int size = type == ftString ? col.size : 0;
    TField& f = AddField(CreateField(this, col.name, type, size));
    if (!col.column.empty())
      f.SetOrigin(col.schema.empty() ? col.table + "." + col.column : col.schema + "." + col.table + "." + col.column);
  }
  size_t reserve = 16;
  while (has) {
    std::string row;
    row.reserve(reserve);
    for (int i = 0; i < n; ++i) AppendValue(row, stmt->Get(i));
    // Guesses the next row's size from this one: after a row of 100 bytes the next reserves 108,
    // which saves regrowing when rows are alike.
    reserve = row.size() + 8;
    AddRow(std::move(row));
    has = stmt->Fetch();
  }
  KeepStatement(c, text, epoch, std::move(stmt));
  prepared_ = true;
}

// Leaves the kept statement alone, so that a reopen can use it again.
void SqlDataSet::InternalClose() { columns_.clear(); }

void SqlDataSet::ExecSQL() {
  Connection& c = Conn();
  const std::string text = SqlText();
  uint64_t epoch = 0;
  std::unique_ptr<oracle::Statement> stmt = TakeStatement(c, text, epoch);
  BindParams(*stmt);
  stmt->Execute();
  rowsAffected_ = stmt->RowsAffected();
  // A query run here may leave its cursor open, holding the session's read snapshot.
  if (!stmt->IsQuery()) KeepStatement(c, text, epoch, std::move(stmt));
  prepared_ = true;
}

bool SqlDataSet::ConnInTransaction() const {
  // A data set never opened, or whose connection is gone, answers true here, while the start,
  // commit and rollback below do nothing.
  return registered_ ? registered_->InTransaction() : true;
}
bool SqlDataSet::ConnHoldsLock() const {
  return registered_ && registered_->Session() && registered_->Session()->HoldsTableLock();
}
void SqlDataSet::ConnStartTransaction() {
  if (registered_) registered_->StartTransaction();
}
void SqlDataSet::ConnCommit() {
  if (registered_) registered_->Commit();
}
void SqlDataSet::ConnRollback() {
  if (registered_) registered_->Rollback();
}

}  // namespace db

// ------------------------------------------------------------------ database

namespace {
std::vector<TDatabase*>& AllDatabases() {
  static std::vector<TDatabase*> all;
  return all;
}
}  // namespace

TDatabase::TDatabase(TComponent* owner) : TComponent(owner) { AllDatabases().push_back(this); }

TDatabase::~TDatabase() {
  auto& all = AllDatabases();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Reads the names at each call, so a renamed component is found at once. Among equal names the one
// created first wins.
TDatabase* TDatabase::Find(std::string_view name) {
  for (TDatabase* d : AllDatabases())
    if (db::SameText(d->DatabaseName, name)) return d;
  return nullptr;
}

void TDatabase::SetHandle(oracle::Session* session) {
  // Attaching the same session again would drop the kept statements and add another listener for
  // nothing.
  if (session == Session()) return;
  Attach(session);
}

void TDatabase::Open() {
  // An adopted session counts as connected too. This early return lets Conn call Open before every
  // run.
  if (Connected()) return;
  OpenOwn(Params.Values("SERVER NAME"), Params.Values("USER NAME"), Params.Values("PASSWORD"), [this] {
    if (AfterConnect) AfterConnect(*this);
  });
}

void TDatabase::Close() { CloseConnection(); }

void TDatabase::CloseDataSets() {
  for (db::SqlDataSet* ds : std::vector<db::SqlDataSet*>(ConnectedDataSets())) ds->Close();
}

namespace db {

// The step runs with the session already attached, so queries it starts on this component find it
// open and do not connect again.
void Connection::OpenOwn(const std::string& path, const std::string& user, const std::string& password,
                         const std::function<void()>& afterConnect) {
  ConnectOwn(path, user, password);
  try {
    afterConnect();
  } catch (...) {
    CloseConnection();
    throw;
  }
}

void Connection::CloseConnection() {
  if (!Connected()) return;
  // Data sets close while the session is still there. They stay registered, so the count of
  // connected data sets includes closed ones.
  for (SqlDataSet* ds : std::vector<SqlDataSet*>(ConnectedDataSets())) ds->Close();
  Detach();
}

}  // namespace db

TDataSet* TDatabase::DataSets(int index) const {
  // A bad index throws std::out_of_range; a negative one turns into a huge unsigned value and
  // fails the same way.
  return ConnectedDataSets().at(static_cast<size_t>(index));
}

// --------------------------------------------------------------------- query

class TQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TQuery* q) : q_(q) {}
  // Null means the whole row may differ; RecordChanged names the single field, which lets
  // RefreshFromMaster skip fields that feed no parameter.
  void ActiveChanged() override { q_->RefreshFromMaster(nullptr); }
  void DataSetChanged() override { q_->RefreshFromMaster(nullptr); }
  void RecordChanged(TField* f) override { q_->RefreshFromMaster(f); }

 private:
  TQuery* q_;
};

TQuery::TQuery(TComponent* owner) : SqlDataSet(owner) {}

TQuery::~TQuery() {
  // Cleared only while the update object still points here, as it may have been given to another
  // query since.
  if (updateObject_ && updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
  masterLink_.reset();
}

void TQuery::SetUpdateObject(TUpdateSQL* u) {
  if (updateObject_ && updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
  updateObject_ = u;
  if (u) u->SetDataSet(this);
}

// Through the link: a data source freed first leaves the link, not a dangling pointer.
TDataSource* TQuery::DataSource() const { return masterLink_ ? masterLink_->DataSource() : nullptr; }

void TQuery::SetDataSource(TDataSource* ds) {
  if (!ds) {
    masterLink_.reset();
    return;
  }
  if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(this);
  masterLink_->SetDataSource(ds);
}

// Looks the database up anew each time, so a changed DatabaseName takes effect at the next open.
db::Connection& TQuery::Conn() {
  TDatabase* d = Database();
  if (!d) throw EDatabaseError("Database '" + DatabaseName + "' not found");
  d->Open();
  return *d;
}

// True when a parameter took a value other than it had.
bool TQuery::FillMasterParams() {
  TDataSet* master = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!master || !master->Active()) return false;
  bool changed = false;
  TParams& params = Params();
  for (int i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    TField* f = master->FindField(p.Name);
    if (!f) continue;
    // A parameter not yet bound counts as changed even if its value equals the field's, so a Null
    // master value still triggers the first refresh. The comparison must precede AssignField.
    if (!db::SameValue(p.Raw(), f->Cell()) || !p.Bound()) changed = true;
    p.AssignField(*f);
  }
  return changed;
}

// With a parameter DEPT, moving the master from one row of department 10 to another keeps the
// rows; moving to 20 closes and reopens. A closed master reports no change, so the rows stay.
void TQuery::RefreshFromMaster(TField* changed) {
  if (!Active() || masterLink_ == nullptr) return;
  if (changed && !Params().FindParam(changed->FieldName())) return;
  if (!FillMasterParams()) return;
  Close();
  Open();
}

void TQuery::InternalOpen() {
  FillMasterParams();
  SqlDataSet::InternalOpen();
}

void TQuery::ApplyRecord(TUpdateKind kind) {
  if (!updateObject_) throw EDatabaseError(Name() + ": No update object");
  updateObject_->Apply(kind);
}

// ----------------------------------------------------------------- update SQL

TUpdateSQL::TUpdateSQL(TComponent* owner) : TComponent(owner) {}

TUpdateSQL::~TUpdateSQL() {
  // SetUpdateObject calls back into SetDataSet on this object, which still works because members
  // live until the destructor body ends.
  if (auto* q = dynamic_cast<TQuery*>(dataSet_))
    if (q->UpdateObject() == this) q->SetUpdateObject(nullptr);
}

TStringList& TUpdateSQL::SQL(TUpdateKind kind) {
  switch (kind) {
    case ukModify: return ModifySQL;
    case ukInsert: return InsertSQL;
    default: return DeleteSQL;
  }
}

TQuery& TUpdateSQL::Query(TUpdateKind kind) {
  auto& q = queries_[kind];
  if (!q) q = std::make_unique<TQuery>();
  if (auto* src = dynamic_cast<TQuery*>(dataSet_)) q->DatabaseName = src->DatabaseName;
  TStringList& lines = SQL(kind);
  if (taken_[kind] != lines.ChangeCount()) {
    std::string text = lines.Text();
    // Setting equal text would still count as a change and throw away the inner query's prepared
    // statement, so the text is compared first.
    if (q->SQL().Text() != text) q->SQL().SetText(text);
    blank_[kind] = text.find_first_not_of(" \t\r\n") == std::string::npos;
    taken_[kind] = lines.ChangeCount();
  }
  return *q;
}

// Looks fields up once and reuses the pointers until the field set, the statement's lines or the
// number of parameters changes. Without a data set, the parameters keep what code set.
void TUpdateSQL::SetParams(TUpdateKind kind) {
  TQuery& q = Query(kind);
  if (!dataSet_) return;
  TParams& params = q.Params();
  Binding& b = bindings_[kind];
  const uint64_t fields = dataSet_->Fields().Generation();
  if (b.fields != fields || b.lines != taken_[kind] || b.fieldOf.size() != static_cast<size_t>(params.Count())) {
    b.fieldOf.clear();
    for (int i = 0; i < params.Count(); ++i) {
      const std::string& name = params[i].Name;
      TField* f = nullptr;
      bool old = false;
      // OLD_ID looks for field ID and takes its old value; if there is none, a field really called
      // OLD_ID is tried with its current value. The bare name OLD_ has nothing after the prefix
      // and counts as a plain name.
      if (name.size() > 4 && db::SameText(std::string_view(name).substr(0, 4), "OLD_"))
        old = (f = dataSet_->FindField(std::string_view(name).substr(4))) != nullptr;
      if (!f) f = dataSet_->FindField(name);
      b.fieldOf.emplace_back(f, old);
    }
    b.fields = fields;
    b.lines = taken_[kind];
  }
  // :OLD_x takes field x's old value, another name the field of that name;
  // a name without a field keeps what code set.
  for (int i = 0; i < params.Count(); ++i)
    if (const auto& [f, old] = b.fieldOf[static_cast<size_t>(i)]; f) params[i].AssignField(*f, old);
}

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
  // Must come before the blank test, since Query refreshes blank_ from the current lines.
  TQuery& q = Query(kind);
  if (blank_[kind]) throw EDatabaseError("No SQL statement available");
  q.ExecSQL();
  // Zero rows on a modify or delete means the where clause found no row, for instance because its
  // old values no longer match. An insert is not checked.
  if (kind != ukInsert && q.RowsAffected() == 0) throw EDatabaseError("Update failed");
}

void TUpdateSQL::Apply(TUpdateKind kind) {
  SetParams(kind);
  ExecSQL(kind);
}

// -------------------------------------------------------------- stored proc

void TStoredProc::ExecProc() {
  TDatabase* d = TDatabase::Find(DatabaseName);
  if (!d) throw EDatabaseError("Database '" + DatabaseName + "' not found");
  d->Open();
  std::vector<oracle::ProcArgument> args;
  for (int i = 0; i < params_.Count(); ++i) {
    const TParam& p = params_[i];
    oracle::ProcArgument a;
    a.name = p.Name;
    a.value = p.Raw();
    // Parameter types other than output and input-output are passed as In.
    a.mode = p.ParamType == ptOutput ? oracle::ParamMode::Out
             : p.ParamType == ptInputOutput ? oracle::ParamMode::InOut
                                            : oracle::ParamMode::In;
    args.push_back(std::move(a));
  }
  d->Session()->CallProcedure(StoredProcName, args);
  // Arguments were built in parameter order, so the same index leads back to the parameter. The
  // declared DataType is kept and only the value replaced.
  for (size_t i = 0; i < args.size(); ++i) {
    TParam& p = params_[static_cast<int>(i)];
    if (p.ParamType == ptOutput || p.ParamType == ptInputOutput) p.SetRaw(args[i].value, p.DataType);
  }
}
