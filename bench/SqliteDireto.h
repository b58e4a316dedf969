#pragma once
// Shared by the outbound invoice benchmarks: the minimal programs' statements
// straight on SQLite, and the model databases the runs start from.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/oracle/Engine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Interaction.h"

namespace {

class Sql {
 public:
  Sql(sqlite3* db, const char* text) {
    if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK)
      throw Exception(std::string("prepare: ") + sqlite3_errmsg(db));
  }
  ~Sql() { sqlite3_finalize(s_); }
  Sql& Bind(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Sql& Bind(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool Step() {
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw Exception("step failed");
    return false;
  }
  void Run() {
    while (Step()) {
    }
    sqlite3_reset(s_);
  }
  void Reset() { sqlite3_reset(s_); }
  double D(int c) const { return sqlite3_column_double(s_, c); }
  std::string T(int c) const {
    const unsigned char* t = sqlite3_column_text(s_, c);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  bool Null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  int Columns() const { return sqlite3_column_count(s_); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Exception(sqlite3_errmsg(db));
}

std::string Data(const std::string& iso) { return iso.size() >= 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) : ""; }

oracle::DatabaseOptions Opcoes() {
  oracle::DatabaseOptions o;
  o.passwordHashIterations = 1000;
  return o;
}

// A fresh copy of a model database (and its sequence file) for one iteration.
void CopiaBase(const std::string& modelo, const std::string& trabalho) {
  for (const char* suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) std::filesystem::remove(trabalho + suffix);
  for (const char* suffix : {"", ".seq"})
    if (std::filesystem::exists(modelo + suffix)) std::filesystem::copy_file(modelo + suffix, trabalho + suffix);
}

// The user at the set-up dialog: prints.
class Confirma : public ui::DefaultInteraction {
 public:
  Confirma() { quiet = true; }
  bool ExecuteDialog(DialogRequest& r) override { return r.kind == "TRDprint.Setup"; }
};

}  // namespace
