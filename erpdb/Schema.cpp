// Loads the embedded schema files into a database through the engine.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace erpdb {
namespace {

bool IsViewFile(const std::string& path) { return path.rfind("views/", 0) == 0; }

bool IsSequenceFile(const std::string& path) {
  const auto slash = path.rfind('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1) == "sequences.sql";
}

// "ZELOR_FIN/CLIENTE.sql" and "private/ZELOR/CLAUSULA_IN.sql" name the
// tables ZELOR_FIN.CLIENTE and ZELOR.CLAUSULA_IN.
std::string TableOfPath(std::string path) {
  if (path.rfind("private/", 0) == 0) path.erase(0, 8);
  const auto slash = path.find('/');
  const auto dot = path.rfind('.');
  if (slash == std::string::npos || dot == std::string::npos || dot < slash || path.find('/', slash + 1) != std::string::npos)
    throw EDatabaseError("erpdb/schema/" + path + ": a table file lies at <SCHEMA>/<TABLE>.sql");
  return UpperCase(path.substr(0, slash) + "." + path.substr(slash + 1, dot - slash - 1));
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '"';
}

// The text without its comments (DDL files hold no literals with "--").
std::string WithoutComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "--") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
      out += '\n';
      continue;
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
      out += ' ';
      continue;
    }
    out += text[i];
  }
  return out;
}

// The tables a file's foreign keys point to ("REFERENCES SCHEMA.TABLE").
std::set<std::string> ReferencedTables(const std::string& text) {
  const std::string code = UpperCase(WithoutComments(text));
  auto skipBlanks = [&](size_t i) {
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    return i;
  };
  std::set<std::string> result;
  const std::string keyword = "REFERENCES";
  for (size_t at = code.find(keyword); at != std::string::npos; at = code.find(keyword, at + 1)) {
    if ((at > 0 && IsNameChar(code[at - 1])) || IsNameChar(code[at + keyword.size()])) continue;
    std::string name;
    size_t i = skipBlanks(at + keyword.size());
    while (true) {
      while (i < code.size() && IsNameChar(code[i])) {
        if (code[i] != '"') name += code[i];
        ++i;
      }
      const size_t next = skipBlanks(i);
      if (next >= code.size() || code[next] != '.') break;
      name += '.';
      i = skipBlanks(next + 1);
    }
    result.insert(name);
  }
  return result;
}

struct TableFile {
  const SchemaFile* file;
  std::set<std::string> references;
};

// Table files in an order where every referenced table comes first; ties in
// path order, so that a load always runs the same way.
std::vector<const SchemaFile*> TablesInKeyOrder() {
  std::map<std::string, TableFile> tables;
  for (const SchemaFile& f : SchemaFiles()) {
    if (IsSequenceFile(f.path) || IsViewFile(f.path)) continue;
    const std::string name = TableOfPath(f.path);
    if (!tables.emplace(name, TableFile{&f, ReferencedTables(f.text)}).second)
      throw EDatabaseError(std::string("erpdb/schema/") + f.path + ": a second file for table " + name);
  }
  std::vector<const SchemaFile*> order;
  std::set<std::string> done, visiting;
  std::vector<std::string> paths;
  for (const auto& [name, t] : tables) paths.push_back(t.file->path);
  std::sort(paths.begin(), paths.end());
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    if (done.count(name)) return;
    const TableFile& t = tables.at(name);
    if (!visiting.insert(name).second)
      throw EDatabaseError(std::string("erpdb/schema/") + t.file->path + ": foreign keys form a cycle through " + name);
    for (const std::string& ref : t.references) {
      if (ref == name) continue;
      if (!tables.count(ref))
        throw EDatabaseError(std::string("erpdb/schema/") + t.file->path + ": references " + ref +
                             ", which no schema file creates");
      visit(ref);
    }
    visiting.erase(name);
    done.insert(name);
    order.push_back(t.file);
  };
  for (const std::string& path : paths) visit(TableOfPath(path));
  return order;
}

void Run(oracle::Session& session, const SchemaFile& file) {
  const std::string origin = std::string("erpdb/schema/") + file.path;
  try {
    session.GetDatabase().RunScript(session, file.text, origin);
  } catch (const Exception& e) {
    if (e.Message().find(file.path) != std::string::npos) throw;
    throw EDatabaseError(origin + ": " + e.Message());
  }
}

std::string RandomPassword() {
  static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof(letters) - 2);
  std::string password;
  for (int i = 0; i < 24; ++i) password += letters[pick(device)];
  return password;
}

}  // namespace

std::vector<std::string> SchemaLoadOrder() {
  std::vector<std::string> order;
  for (const SchemaFile& f : SchemaFiles())
    if (IsSequenceFile(f.path)) order.push_back(f.path);
  for (const SchemaFile* f : TablesInKeyOrder()) order.push_back(f->path);
  for (const SchemaFile& f : SchemaFiles())
    if (IsViewFile(f.path)) order.push_back(f.path);
  return order;
}

void CreateSchema(oracle::Session& session) {
  RegisterPackages(session.GetDatabase().Routines());
  for (const SchemaFile& f : SchemaFiles())
    if (IsSequenceFile(f.path)) Run(session, f);
  for (const SchemaFile* f : TablesInKeyOrder()) Run(session, *f);
  // Views read only tables, so they come last, in path order.
  for (const SchemaFile& f : SchemaFiles())
    if (IsViewFile(f.path)) Run(session, f);
  if (session.InTransaction()) session.Commit();
  // The application role holds what the library needs: every object of the
  // ERP's schemas and the dictionary views it reads.
  oracle::Database& database = session.GetDatabase();
  database.CreateRole("ZELOR_USER");
  for (const char* schema : {"ZELOR", "ZELOR_FIN", "ZELOR_VEN", "ZELOR_MAT", "ZELOR_FIS", "ZELOR_RH", "ZELOR_GER",
                             "ZELOR_PEC", "ZELOR_AGR", "ZELOR_PCP", "ZELOR_FRO", "ZELOR_COOP", "ZELOR_ACAD", "ZELOR_NFE",
                             "ZELOR_PDV"})
    database.Grant("ALL", std::string(schema) + ".*", "ZELOR_USER");
  for (const char* view : {"SYS.USER$", "SYS.SYSAUTH$", "SYS.DBA_JOBS", "SYS.DBA_USERS"})
    database.Grant("SELECT", view, "ZELOR_USER");
}

std::string MasterFile(const std::string& path) { return path + ".master"; }

std::shared_ptr<oracle::Database> OpenDatabase(const std::string& path, oracle::DatabaseOptions options) {
  std::error_code ec;
  if (!options.links.count("MASTER") && !path.empty() && path != ":memory:" &&
      std::filesystem::exists(MasterFile(path), ec))
    options.links["MASTER"] = MasterFile(path);
  auto database = oracle::Database::Open(path, std::move(options));
  RegisterPackages(database->Routines());
  return database;
}

std::shared_ptr<oracle::Session> TestDatabase::Connect() const { return database->Connect(user, password_); }

void RemoveDatabaseFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".seq", ".seq-wal", ".seq-shm", ".seq-journal"})
    std::filesystem::remove(path + suffix, ec);
}

void CopyDatabaseFiles(const std::string& from, const std::string& to) {
  try {
    RemoveDatabaseFiles(to);
    for (const std::string suffix : {"", ".seq", "-wal", ".seq-wal"}) {  // a log not yet merged goes along
      if (suffix.find("wal") != std::string::npos && !std::filesystem::exists(from + suffix)) continue;
      std::filesystem::copy_file(from + suffix, to + suffix, std::filesystem::copy_options::overwrite_existing);
    }
  } catch (const std::exception& e) {
    RemoveDatabaseFiles(to);
    throw EDatabaseError("cannot copy the database " + from + " to " + to + ": " + e.what());
  }
}

// A database file with the whole schema and the ERP's roles, made once per
// schema and test program and shared by its test processes: loading the
// schema costs far more than copying the file. Kept in the build's cache
// folder under a name that changes with the schema and with the program.
std::string SchemaTemplateFile() {
  static const std::string path = [] {
    size_t key = 0, programKey = 0;
    for (const SchemaFile& f : SchemaFiles())
      key = key * 1000003u ^ std::hash<std::string>()(std::string(f.path) + '\n' + f.text);
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      programKey = std::hash<std::string>()(program.string());
      key = key * 1000003u ^ static_cast<size_t>(std::filesystem::last_write_time(program, ec).time_since_epoch().count());
    }
    const std::string prefix = "schema-" + std::to_string(programKey) + "-";
    std::filesystem::path folder = ZELOR_ERPDB_CACHE_DIR;
    if (!std::filesystem::create_directories(folder, ec) && !std::filesystem::is_directory(folder, ec))
      folder = std::filesystem::temp_directory_path() / "erpdb-cache";  // a program away from its build
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / (prefix + std::to_string(key) + ".db")).string();
    if (std::filesystem::exists(file, ec)) return file;
    // built under a name of its own and renamed when complete: another test
    // process may be building the same template meanwhile
    const std::string building = file + "." + std::to_string(getpid()) + ".building";
    RemoveDatabaseFiles(building);
    try {
      {
        auto database = OpenDatabase(building);
        const std::string password = RandomPassword();
        database->CreateUser("ZELOR", password);  // the schemas' owner; no one knows its password
        for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
        CreateSchema(*database->Connect("ZELOR", password));
      }
      std::filesystem::rename(building + ".seq", file + ".seq");
      std::filesystem::rename(building, file);
    } catch (...) {
      RemoveDatabaseFiles(building);
      throw;
    }
    // the templates of this program's earlier builds are of no more use
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && name.find(".building") == std::string::npos &&
          entry.path().string().rfind(file, 0) != 0)
        std::filesystem::remove(entry.path(), ec);
    }
    return file;
  }();
  return path;
}

TestDatabase CreateTestDatabase(const std::string& user, oracle::DatabaseOptions options) {
  // a private copy of the schema template, removed with the last reference
  const std::string tmpl = SchemaTemplateFile();
  std::string pattern = (std::filesystem::temp_directory_path() / "erpdb-test-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw EDatabaseError("cannot create a test database file in " + std::filesystem::temp_directory_path().string());
  close(fd);
  const std::string file = pattern;
  CopyDatabaseFiles(tmpl, file);
  std::shared_ptr<oracle::Database> opened;
  try {
    opened = OpenDatabase(file, std::move(options));
  } catch (...) {
    RemoveDatabaseFiles(file);
    throw;
  }
  TestDatabase t;
  t.database = std::shared_ptr<oracle::Database>(opened.get(), [opened, file](oracle::Database*) mutable {
    opened.reset();
    RemoveDatabaseFiles(file);
  });
  t.user = UpperCase(user);
  t.password_ = RandomPassword();
  t.database->CreateUser(t.user, t.password_);
  t.database->GrantRole("ZELOR_USER", t.user);
  t.session = t.Connect();
  return t;
}

}  // namespace erpdb
