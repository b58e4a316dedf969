#pragma once
// What the translator asks of the database's catalog. The runtime implements
// it over its own tables (and the routine registry); tests use small fakes.
// Names passed in are upper case unless the statement quoted them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oracle/Engine.h"

namespace oracle::sql {

struct CatalogColumn {
  std::string name;
  OraType type = OraType::Unknown;
  int size = 0;          // VARCHAR2/CHAR length, NUMBER precision (0: none)
  int scale = -1;        // NUMBER scale (-1: not declared)
  bool nullable = true;
  bool isInteger = false;  // declared INTEGER (NUMBER(38) / scale 0)
};

struct CatalogTable {
  std::string schema;    // "ZELOR_FIN"; empty for an object outside the schemas
  std::string name;      // "CLIENTE"
  // The SQLite name the translator emits, quoted by it. Empty: schema + "." +
  // name ("ZELOR_FIN.CLIENTE"), or name alone when schema is empty.
  std::string sqliteName;
  std::vector<CatalogColumn> columns;  // in table order
  // False when the column list is unknown (a view the runtime cannot describe):
  // names are then passed to SQLite unresolved and "*" is not expanded.
  bool columnsKnown = true;
  bool isView = false;
};
using CatalogTablePtr = std::shared_ptr<const CatalogTable>;

enum class RoutineKind { Function, Procedure, TableFunction };

struct CatalogParam {
  std::string name;      // upper case
  OraType type = OraType::Unknown;
  ParamMode mode = ParamMode::In;
  bool hasDefault = false;
};

struct CatalogRoutine {
  std::string name;      // "SCHEMA.PACKAGE.NAME" or "SCHEMA.NAME", upper case
  RoutineKind kind = RoutineKind::Function;
  std::vector<CatalogParam> params;
  OraType resultType = OraType::Unknown;
  std::vector<CatalogColumn> resultColumns;  // TableFunction
};
using CatalogRoutinePtr = std::shared_ptr<const CatalogRoutine>;

class Catalog {
 public:
  virtual ~Catalog() = default;
  // Schema of the session user (unqualified names are looked up there first).
  virtual std::string SessionSchema() const = 0;
  // A table or view of a schema; nullptr when it does not exist.
  virtual CatalogTablePtr FindTable(std::string_view schema, std::string_view name) const = 0;
  // Dictionary views reached by unqualified names after the user's schema
  // (ALL_USERS, ALL_TAB_COLUMNS, DBA_JOBS, DUAL ...); nullptr when none.
  virtual CatalogTablePtr FindDictionaryView(std::string_view name) const = 0;
  // A routine by its full name ("ZELOR.PKG_ZELOR.GET_EMPRESA", "ZELOR.POS");
  // argCount -1: any overload. nullptr when none.
  virtual CatalogRoutinePtr FindRoutine(std::string_view name, int argCount) const = 0;
  // A sequence by its full name ("ZELOR_FIN.SQ_CHEQUE_PRE").
  virtual bool SequenceExists(std::string_view name) const = 0;
  // Whether a schema exists (tells "SCHEMA.TABLE" from "ALIAS.COLUMN" in
  // names the statement does not otherwise explain).
  virtual bool SchemaExists(std::string_view schema) const = 0;
  // SQLite database a link reaches ("MASTER" -> "" for the main database,
  // or the name of an attached one). Throws when the link is unknown.
  virtual std::string DbLinkDatabase(std::string_view link) const = 0;
  // Grows whenever tables, sequences or routines change (DDL of any session);
  // a translator drops its cached translations when it moves.
  virtual uint64_t Generation() const { return 0; }
};

}  // namespace oracle::sql
