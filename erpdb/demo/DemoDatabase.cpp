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

// The demo rows on a copy of the schema template at path; then the master
// database (a copy of it before the generated load); then that load.
void Build(const std::string& path, const std::string& master, const DemoOptions& options) {
  CopyDatabaseFiles(SchemaTemplateFile(), path);
  {
    auto database = OpenDatabase(path);
    database->CreateUser(options.user, options.password);
    database->GrantRole("ZELOR_USER", options.user);
    database->GrantRole("ZELOR_ADMIN", options.user);
    auto session = database->Connect(options.user, options.password);

    if (!options.confirmationPassword.empty()) {
      database->CreateUser(options.confirmationUser, options.confirmationPassword);
      database->GrantRole("ZELOR_USER", options.confirmationUser);
    }
    // The data scripts run in name order; each file's rows refer only to
    // rows of the files before it.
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
  }  // closed: the files are whole
  CopyDatabaseFiles(path, master);
  if (options.scale > 0) {
    auto database = OpenDatabase(path);
    AddScaledLoad(*database->Connect(options.user, options.password), options.scale);
  }
}

}  // namespace

void BuildDemoDatabase(const std::string& path, const DemoOptions& options) {
  if (options.user.empty() || options.password.empty())
    throw Exception("Demo database: the demo user's name and password must be given");
  if (options.scale < 0) throw Exception("Demo database: the scale must not be negative");
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    throw Exception("Demo database: " + path + " already exists; remove it or choose another path");

  // Both files are built under temporary names and renamed into place when
  // complete, the database file last, so that an interrupted build never
  // leaves a half-made database (or one without its master) at path.
  const std::string building = path + ".building", master = MasterFile(path);
  const std::string masterBuilding = master + ".building";
  for (const std::string& f : {building, masterBuilding, master}) RemoveDatabaseFiles(f);
  try {
    Build(building, masterBuilding, options);
    for (const auto& [from, to] : {std::pair{masterBuilding, master}, std::pair{building, path}}) {
      for (const char* suffix : {".seq", "-wal", ".seq-wal"})  // a log not yet merged goes along
        if (std::filesystem::exists(from + suffix, ec)) std::filesystem::rename(from + suffix, to + suffix);
      std::filesystem::rename(from, to);
    }
  } catch (...) {
    for (const std::string& f : {building, masterBuilding, master}) RemoveDatabaseFiles(f);
    throw;
  }
}

}  // namespace erpdb
