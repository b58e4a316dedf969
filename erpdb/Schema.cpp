// Loads the embedded schema files into a database through the engine.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"
#include "platform/rtl/Exceptions.h"

namespace erpdb {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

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
  return Upper(path.substr(0, slash) + "." + path.substr(slash + 1, dot - slash - 1));
}

// The tables a file's foreign keys point to (comments skipped).
std::set<std::string> ReferencedTables(const std::string& text) {
  static const std::regex comment(R"(--[^\n]*|/\*[\s\S]*?\*/)");
  static const std::regex reference(R"(\bREFERENCES\s+("?[A-Za-z0-9_$#]+"?\s*\.\s*"?[A-Za-z0-9_$#]+"?))",
                                    std::regex::icase);
  const std::string code = std::regex_replace(text, comment, " ");
  std::set<std::string> result;
  for (std::sregex_iterator it(code.begin(), code.end(), reference), end; it != end; ++it) {
    std::string name;
    for (char c : (*it)[1].str())
      if (c != '"' && !std::isspace(static_cast<unsigned char>(c))) name += c;
    result.insert(Upper(name));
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
    if (IsSequenceFile(f.path)) continue;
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

void CreateSchema(oracle::Session& session) {
  RegisterPackages(session.GetDatabase().Routines());
  for (const SchemaFile& f : SchemaFiles())
    if (IsSequenceFile(f.path)) Run(session, f);
  for (const SchemaFile* f : TablesInKeyOrder()) Run(session, *f);
  if (session.InTransaction()) session.Commit();
}

std::shared_ptr<oracle::Database> OpenDatabase(const std::string& path, oracle::DatabaseOptions options) {
  auto database = oracle::Database::Open(path, std::move(options));
  RegisterPackages(database->Routines());
  return database;
}

std::shared_ptr<oracle::Session> TestDatabase::Connect() const { return database->Connect(user, password_); }

namespace {

// Loading the whole schema costs far more than copying a database file, so a
// process builds it once per user name into a template and every test gets a
// fresh copy. The copies live in a folder of this process, removed at exit.
class TemplateCache {
 public:
  ~TemplateCache() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored_);
  }

  // Path of a new copy of the template for user, and the user's password.
  std::pair<std::string, std::string> NewCopy(const std::string& user) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (folder_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/erpdb-tests-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) throw EDatabaseError("erpdb: cannot create a folder for test databases");
      folder_ = pattern;
    }
    auto it = templates_.find(user);
    if (it == templates_.end()) {
      const std::string path = folder_ + "/template-" + std::to_string(templates_.size()) + ".db";
      const std::string password = RandomPassword();
      {
        auto database = OpenDatabase(path);
        database->CreateUser(user, password);
        auto session = database->Connect(user, password);
        CreateSchema(*session);
      }  // closed: the file holds everything, its journal is gone
      it = templates_.emplace(user, std::make_pair(path, password)).first;
    }
    const std::string copy = folder_ + "/db-" + std::to_string(++copies_) + ".db";
    for (const char* suffix : {"", ".seq"})
      std::filesystem::copy_file(it->second.first + suffix, copy + suffix);
    return {copy, it->second.second};
  }

  static void Remove(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".seq", ".seq-wal", ".seq-shm", ".seq-journal"})
      std::filesystem::remove(path + suffix, ec);
  }

 private:
  std::mutex mutex_;
  std::string folder_;
  std::map<std::string, std::pair<std::string, std::string>> templates_;
  int copies_ = 0;
  std::error_code ignored_;
};

TemplateCache& Templates() {
  static TemplateCache cache;
  return cache;
}

}  // namespace

TestDatabase CreateTestDatabase(const std::string& user, oracle::DatabaseOptions options) {
  TestDatabase t;
  t.user = Upper(user);
  auto [path, password] = Templates().NewCopy(t.user);
  t.password_ = password;
  auto database = OpenDatabase(path, std::move(options));
  // The copy goes with the last reference to its database.
  t.database = std::shared_ptr<oracle::Database>(database.get(), [database, path](oracle::Database*) mutable {
    database.reset();
    TemplateCache::Remove(path);
  });
  t.session = t.Connect();
  return t;
}

}  // namespace erpdb
