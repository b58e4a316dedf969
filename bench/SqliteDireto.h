/*
 * Steps statements directly on a raw SQLite connection and prepares the database files and dialog
 * answers that a print run starts from. Sql owns one prepared statement: values are bound, rows
 * are stepped and read by column, and a reset makes it ready for the next round. Linhas and
 * MarcaNota are built on it, the first collecting whole result sets, the second running a fixed
 * chain of updates closed by a commit. Failures to prepare, step or execute surface as Exception,
 * so a caller need not test return codes. CopiaBase must run while nothing has the working copy
 * open.
 */
#pragma once
// Shared by the outbound invoice benchmarks: the minimal programs' statements
// straight on SQLite, and the model databases the runs start from.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/oracle/Engine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Interaction.h"

namespace {

class Sql {
 public:
  Sql(sqlite3* db, const char* text) {
    // On failure SQLite leaves s_ null, so throwing here leaks nothing even though the destructor
    // will not run.
    if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK)
      throw Exception(std::string("prepare: ") + sqlite3_errmsg(db));
  }
  ~Sql() { sqlite3_finalize(s_); }
  Sql& Bind(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Sql& Bind(int i, const std::string& v) {
    // The length is passed in bytes and SQLITE_TRANSIENT makes SQLite take its own copy, so a
    // temporary string may be bound.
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
    // A statement must be reset before it can be bound again. The reset keeps the old bindings, so
    // a parameter not bound anew holds its last value.
    sqlite3_reset(s_);
  }
  void Reset() { sqlite3_reset(s_); }
  double D(int c) const { return sqlite3_column_double(s_, c); }
  std::string T(int c) const {
    const unsigned char* t = sqlite3_column_text(s_, c);
    // A NULL column and an empty text both come back as ""; Null() tells them apart.
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  bool Null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  int Columns() const { return sqlite3_column_count(s_); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// A query's rows as texts, the statement reset afterwards.
std::vector<std::vector<std::string>> Linhas(Sql& q) {
  std::vector<std::vector<std::string>> linhas;
  while (q.Step()) {
    std::vector<std::string> r;
    for (int c = 0; c < q.Columns(); ++c) r.push_back(q.T(c));
    linhas.push_back(std::move(r));
  }
  q.Reset();
  return linhas;
}

// The marking of a printed note, as the frame's blocks do it, and its commit.
class MarcaNota {
 public:
  explicit MarcaNota(sqlite3* db)
      : nota_(db, "UPDATE \"ZELOR_MAT.NOTA_SAIDA\" SET SITUACAO = 'I', SERIE = ?2, ESPECIE = ?3, NOTA_SAIDA = ?1 "
                  "WHERE SEQUENCIAL_NOTA_SAIDA = ?4"),
        pedido_(db, "UPDATE \"ZELOR_VEN.PEDIDO\" SET DATA_IMPRESSAO_NOTA = date('now') WHERE SEQUENCIAL_PEDIDO = ?1"),
        titulos_(db, "UPDATE \"ZELOR_FIN.TITULO_RECEBER\" SET NUMERO_TITULO = CAST(CAST(?1 AS INTEGER) AS TEXT) || "
                     "CASE INSTR(NUMERO_TITULO, '-') WHEN 0 THEN '' ELSE SUBSTR(NUMERO_TITULO, INSTR(NUMERO_TITULO, '-')) END "
                     "WHERE SEQUENCIAL_PEDIDO = ?2 AND (SEQUENCIAL_NOTA_SAIDA = ?3 OR SEQUENCIAL_NOTA_SAIDA IS NULL)"),
        sequencia_(db, "UPDATE \"ZELOR_MAT.NOTA_SAIDA_SEQUENCIA\" SET SEQUENCIA_NOTA = ?1 WHERE CODIGO_EMPRESA = ?2"),
        conta_(db, "UPDATE \"ZELOR_VEN.CONTA_CORRENTE_ENTIDADE\" SET DOCUMENTO = CAST(CAST(?1 AS INTEGER) AS TEXT) "
                   "WHERE SEQUENCIAL_NOTA_SAIDA = ?2 AND (DOCUMENTO IS NULL OR DOCUMENTO <> CAST(CAST(?1 AS INTEGER) AS TEXT))"),
        commit_(db, "COMMIT") {}
  void Marca(double numero, const std::string& serie, const std::string& especie, double seq, double pedido,
             double empresa) {
    nota_.Bind(1, numero).Bind(2, serie).Bind(3, especie).Bind(4, seq).Run();
    pedido_.Bind(1, pedido).Run();
    // Only the part before the first dash is replaced: with number 1234, '77-2' becomes '1234-2'
    // and '77' becomes '1234'. Titles of the order that carry no note yet are renumbered too.
    titulos_.Bind(1, numero).Bind(2, pedido).Bind(3, seq).Run();
    sequencia_.Bind(1, numero).Bind(2, empresa).Run();
    conta_.Bind(1, numero).Bind(2, seq).Run();
    // The commit comes last so that the five updates land together. It needs an open transaction:
    // SQLite refuses COMMIT without one, and Step would throw.
    commit_.Run();
  }

 private:
  Sql nota_, pedido_, titulos_, sequencia_, conta_, commit_;
};

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Exception(sqlite3_errmsg(db));
}

// Reorders by position: "2024-03-15" gives "15/03/2024", and a time after the tenth character is
// dropped. Anything shorter than ten characters gives "".
std::string Data(const std::string& iso) { return iso.size() >= 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) : ""; }

oracle::DatabaseOptions Opcoes() {
  oracle::DatabaseOptions o;
  o.passwordHashIterations = 1000;
  return o;
}

// A fresh copy of a model database (and its sequence file) for one iteration.
void CopiaBase(const std::string& modelo, const std::string& trabalho) {
  // The -wal and -shm files of the last iteration must go as well, or SQLite could apply an old
  // log to the new copy. Removing a file that does not exist is not an error here.
  for (const char* suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) std::filesystem::remove(trabalho + suffix);
  for (const char* suffix : {"", ".seq"})
    if (std::filesystem::exists(modelo + suffix)) std::filesystem::copy_file(modelo + suffix, trabalho + suffix);
}

// The user at the set-up dialog and the printer dialog: prints.
class Confirma : public ui::DefaultInteraction {
 public:
  Confirma() { quiet = true; }
  bool ExecuteDialog(DialogRequest& r) override { return r.kind == "TRDprint.Setup" || r.kind == "print"; }
};

}  // namespace
