#include "erpdb/demo/DemoDatabase.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"
#include "erpdb/demo/ScaledLoad.h"
#include "platform/rtl/Exceptions.h"

namespace erpdb {
namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 32 x 16 24-bit bitmap in the company's colour with a white band, as the
// logo column holds it (a BMP file's bytes).
std::vector<uint8_t> Logo(uint8_t r, uint8_t g, uint8_t b) {
  const int width = 32, height = 16, rowBytes = width * 3;
  std::vector<uint8_t> bmp = {'B', 'M'};
  PutLE(bmp, 54 + rowBytes * height, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 54, 4);
  PutLE(bmp, 40, 4);
  PutLE(bmp, width, 4);
  PutLE(bmp, height, 4);
  PutLE(bmp, 1, 2);
  PutLE(bmp, 24, 2);
  PutLE(bmp, 0, 4);
  PutLE(bmp, rowBytes * height, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 0, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool band = y >= 6 && y < 10;
      bmp.push_back(band ? 255 : b);
      bmp.push_back(band ? 255 : g);
      bmp.push_back(band ? 255 : r);
    }
  return bmp;
}

void Build(const std::string& path, const DemoOptions& options) {
  auto database = OpenDatabase(path);
  database->CreateRole("ZELOR_USER");
  database->CreateRole("ZELOR_ADMIN");
  database->CreateUser(options.user, options.password);
  database->GrantRole("ZELOR_USER", options.user);
  database->GrantRole("ZELOR_ADMIN", options.user);
  auto session = database->Connect(options.user, options.password);
  CreateSchema(*session);

  // The data scripts run in name order. Rows of tables that come with later
  // work (invoices and their notes, titles ...) go in further scripts of
  // erpdb/demo/data, numbered after the rows they refer to (e.g. 40_notas.sql).
  for (const SchemaFile& f : DemoDataFiles())
    database->RunScript(*session, f.text, std::string("erpdb/demo/data/") + f.path);

  struct CompanyLogo {
    int codigo;
    std::vector<uint8_t> logo;
  };
  for (const CompanyLogo& c : {CompanyLogo{1, Logo(160, 20, 30)}, CompanyLogo{2, Logo(30, 110, 40)}})
    session->Exec("UPDATE ZELOR_FIS.EMPRESA SET LOGOTIPO = :LOGOTIPO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                  {{"LOGOTIPO", oracle::Value::Bytes(c.logo)}, {"CODIGO_EMPRESA", oracle::Value::Int(c.codigo)}});
  if (session->InTransaction()) session->Commit();
  AddScaledLoad(*session, options.scale);
}

const char* const kFileSuffixes[] = {"", "-wal", "-shm", "-journal", ".seq", ".seq-wal", ".seq-shm", ".seq-journal"};

void RemoveDatabaseFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : kFileSuffixes) std::filesystem::remove(path + suffix, ec);
}

// Builds one database file under a temporary name and renames it into place
// when complete, so that an interrupted build never leaves a half-made
// database at path.
void BuildFile(const std::string& path, const DemoOptions& options) {
  std::error_code ec;
  const std::string building = path + ".building";
  RemoveDatabaseFiles(building);  // what an interrupted build left
  try {
    Build(building, options);  // every connection is closed on return
    for (const char* suffix : kFileSuffixes) {
      if (*suffix == '\0' || !std::filesystem::exists(building + suffix, ec)) continue;
      std::filesystem::rename(building + suffix, path + suffix);
    }
    std::filesystem::rename(building, path);  // the database file last: it marks the build complete
  } catch (...) {
    RemoveDatabaseFiles(building);
    for (const char* suffix : kFileSuffixes)
      if (*suffix != '\0') std::filesystem::remove(path + suffix, ec);
    throw;
  }
}

}  // namespace

void BuildDemoDatabase(const std::string& path, const DemoOptions& options) {
  if (options.user.empty() || options.password.empty())
    throw Exception("Demo database: the demo user's name and password must be given");
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    throw Exception("Demo database: " + path + " already exists; remove it or choose another path");

  // The master database that @MASTER reaches: the same schema and demo rows,
  // without the generated load. Built first, so that a complete database
  // always has its master.
  const std::string master = MasterFile(path);
  RemoveDatabaseFiles(master);
  DemoOptions masterOptions = options;
  masterOptions.scale = 0;
  BuildFile(master, masterOptions);
  try {
    BuildFile(path, options);
  } catch (...) {
    RemoveDatabaseFiles(master);
    throw;
  }
}

}  // namespace erpdb
