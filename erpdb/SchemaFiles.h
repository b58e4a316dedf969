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

}  // namespace erpdb
