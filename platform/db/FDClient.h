#pragma once
// The second library's connection and query. A query's updates are generated
// from its update table, its key fields and the fields' provider flags; a
// cached query writes them at apply, a live one at each post and delete.
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/DBTables.h"

class TFDConnection : public TComponent, public db::Connection {
 public:
  explicit TFDConnection(TComponent* owner = nullptr) : TComponent(owner) {}
  const char* ClassName() const override { return "TFDConnection"; }

  std::string ConnectionName;
  // "Database" (the database path), "User_Name", "Password", "DriverID" and custom lines.
  TStringList Params;
  bool LoginPrompt = false;

  void Open();
  void Close();
  void SetConnected(bool v) { v ? Open() : Close(); }
  void EnsureOpen() override { Open(); }
  // Runs a statement directly on the connection; returns the rows it touched.
  int ExecSQL(std::string_view sql, const TParams* params = nullptr);

  std::function<void(TFDConnection&)> AfterConnect;
};

struct TFDUpdateOptions {
  std::string UpdateTableName;  // empty: the origin table of the first base column
  std::string KeyFields;        // "A;B"; empty: fields flagged pfInKey, else the table's primary key
  bool CheckRequired = true;
  bool UpdateNonBaseFields = false;
};

class TFDQuery : public db::SqlDataSet {
 public:
  explicit TFDQuery(TComponent* owner = nullptr) : SqlDataSet(owner) {}
  const char* ClassName() const override { return "TFDQuery"; }

  TFDConnection* Connection = nullptr;
  TFDUpdateOptions UpdateOptions;
  db::Connection& Conn() override;

 protected:
  void InternalOpen() override;
  void ApplyRecord(TUpdateKind kind) override;
  TFieldType MapType(const oracle::ColumnInfo& column, const oracle::Value* first) const override;
  bool WritesOnPost() const override { return !CachedUpdates; }

 private:
  std::string UpdateTable() const;
  bool IsBaseField(const TField& f, const std::string& table) const;
};
