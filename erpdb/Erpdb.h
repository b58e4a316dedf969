#pragma once
// The stand-in of the ERP's database: its schema (erpdb/schema), its package
// routines (erpdb/packages) and the demo data (erpdb/demo). Only tests, the
// host stand-in and the demo use this header; the system's own code reaches
// the database through oracle::Session alone.
#include <memory>
#include <string>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"

namespace erpdb {

// Registers every package routine of the ERP (ZELOR.PKG_ZELOR, ZELOR.PKG_ERRO,
// ...) in a database's registry. Routines are not stored in the database file:
// every Database::Open needs this again (OpenDatabase does it).
void RegisterPackages(oracle::Registry& registry);

// Creates every table and sequence of the schema through the session (the
// DDL goes through the engine's translator like any statement) and registers
// the packages. Tables are created in the order their foreign keys need.
// Raises EDatabaseError naming the schema file whose DDL failed.
void CreateSchema(oracle::Session& session);

// The file of the master database that the link @MASTER of the database at
// path reaches: "<path>.master", a database of the same schema.
std::string MasterFile(const std::string& path);

// Opens an existing database file with the packages registered. When
// MasterFile(path) exists and options name no MASTER link, @MASTER reaches
// it; otherwise the link reaches this same database.
std::shared_ptr<oracle::Database> OpenDatabase(const std::string& path, oracle::DatabaseOptions options = {});

// A fresh private database with the whole schema and a session of a user
// created for it (random password, never shown), holding the ERP's role
// ZELOR_USER (ZELOR_ADMIN exists, not granted): what a test needs before it
// adds its own rows.
struct TestDatabase {
  std::shared_ptr<oracle::Database> database;
  std::shared_ptr<oracle::Session> session;
  std::string user;
  // Another session of the same user, on its own connection.
  std::shared_ptr<oracle::Session> Connect() const;

 private:
  friend TestDatabase CreateTestDatabase(const std::string&, oracle::DatabaseOptions);
  std::string password_;
};
TestDatabase CreateTestDatabase(const std::string& user = "ZELOR_TESTE", oracle::DatabaseOptions options = {});

}  // namespace erpdb
