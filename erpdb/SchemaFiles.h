#pragma once
// Files embedded at build time (EmbedFiles.cmake) by their path under their
// folder: the schema (erpdb/schema, "ZELOR_FIN/CLIENTE.sql") and the demo
// data scripts (erpdb/demo/data, "10_empresas.sql").
#include <string>
#include <vector>

namespace erpdb {

struct SchemaFile {
  const char* path;
  const char* text;
};

const std::vector<SchemaFile>& SchemaFiles();
const std::vector<SchemaFile>& DemoDataFiles();

// The schema files in the order CreateSchema runs them: sequences, then
// tables after the tables their foreign keys reference, then the views.
std::vector<std::string> SchemaLoadOrder();

// A database file holding the whole schema and the ERP's roles (ZELOR_USER,
// ZELOR_ADMIN) and the schemas' owner ZELOR, whose password no one knows, made once per
// schema and program (loading the schema costs far more than copying a
// file); test and demo databases start as a copy of it.
std::string SchemaTemplateFile();

// A database file with its companion files: removed, or copied (raises
// EDatabaseError, leaving no half copy).
void RemoveDatabaseFiles(const std::string& path);
void CopyDatabaseFiles(const std::string& from, const std::string& to);

}  // namespace erpdb
