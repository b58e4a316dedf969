// zelor-host: a small program standing in for the host ERP. It opens the
// database, opens a session, leaves its connection parameters in the session
// table, loads the plug-in, hands it the live session and runs a command.
//
//   zelor-host [--db FILE] [--user NAME] [--lib FILE] [--language N]
//              [--company N] [--create-demo] <command>
//
// The password is read from the environment variable ZELOR_DB_PASSWORD, never
// from the command line. Commands: sync (prints the parameters the library
// adopted and its language), exit (loads, adopts and unloads), print, serve
// (the library's screens in a web browser).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "host/PrintCommand.h"
#include "host/ServeCommand.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"

namespace {

struct Options {
  std::string db = "zelor-demo.db";
  std::string user = "DEMO";
  std::string lib;
  std::string language = "1";
  std::string company = "1";
  bool createDemo = false;
  std::vector<std::string> command;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "zelor-host: %s\nusage: zelor-host [--db FILE] [--user NAME] [--lib FILE] [--language N] "
               "[--company N] [--create-demo] sync|exit\n"
               "       ... print <export> <note keys...> [--out DIR] [--preview] [--cancel-setup] [--first N]\n"
               "       ... serve [--port N] [--address A] [--downloads DIR]  (the screens in a web browser)\n"
               "(password in ZELOR_DB_PASSWORD)\n",
               why);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(("missing value for " + a).c_str());
      return argv[++i];
    };
    if (a == "--db") o.db = value();
    else if (a == "--user") o.user = value();
    else if (a == "--lib") o.lib = value();
    else if (a == "--language") o.language = value();
    else if (a == "--company") o.company = value();
    else if (a == "--create-demo") o.createDemo = true;
    else if (a.rfind("--", 0) == 0 && o.command.empty()) Usage(("unknown option " + a).c_str());
    else o.command.push_back(a);
  }
  if (o.command.empty()) Usage("no command");
  if (o.lib.empty()) o.lib = rtl::ProgramFolder() + "../lib/libTarvolib_2.so";
  return o;
}

// The plug-in, loaded by path; its exports are looked up by name.
class Plugin {
 public:
  explicit Plugin(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw Exception(std::string("cannot load ") + path + ": " + dlerror());
  }
  ~Plugin() {
    if (handle_) dlclose(handle_);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  template <class Fn>
  Fn* Export(const char* name) {
    void* p = dlsym(handle_, name);
    if (!p) throw Exception(std::string("the library has no export ") + name);
    return reinterpret_cast<Fn*>(p);
  }

 private:
  void* handle_ = nullptr;
};

// The session rows the host leaves for the library: never a password.
void WriteSessionRows(oracle::Session& session, const Options& o) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"SERVER NAME", o.db}, {"USER NAME", o.user}, {"LANGUAGE", o.language}, {"DEFAULT COMPANY", o.company}};
  int n = 0;
  for (const auto& [name, value] : rows)
    session.Exec("insert into zelor.zelor_session (name, c_value, n_value) values (:n, :c, :v)",
                 {{"n", oracle::Value::Str("*BDE*" + name)}, {"c", oracle::Value::Str(value)},
                  {"v", oracle::Value::Int(++n)}});
}

int Run(const Options& o) {
  const char* password = std::getenv("ZELOR_DB_PASSWORD");
  if (!password || !*password) throw Exception("set ZELOR_DB_PASSWORD to the password of user " + o.user);
  if (!FileExists(o.db)) {
    if (!o.createDemo) throw Exception("no database at " + o.db + " (use --create-demo to build the demo one)");
    erpdb::DemoOptions demo;
    demo.user = o.user;
    demo.password = password;
    erpdb::BuildDemoDatabase(o.db, demo);
    std::printf("demo database written to %s\n", o.db.c_str());
  }
  auto database = erpdb::OpenDatabase(o.db);
  auto session = database->Connect(o.user, password);

  TApplication hostApp(nullptr);
  ui::UseApplication useHost(&hostApp);

  Plugin lib(o.lib);
  using DBSyncFn = void(void*, void*, void*);
  using LibExitFn = void();
  auto* dbsync = lib.Export<DBSyncFn>("DBSync");
  auto* libexit = lib.Export<LibExitFn>("LibExit");

  WriteSessionRows(*session, o);
  dbsync(nullptr, session.get(), nullptr);

  const std::string& cmd = o.command[0];
  if (cmd == "sync") {
    TDatabase* adopted = TDatabase::Find("Data_Base");
    std::printf("parameters adopted by the library:\n%s", adopted ? adopted->Params.Text().c_str() : "");
  } else if (cmd == "print") {
    int status = host::PrintCommand(o.command, *session, [&](const char* name) { return lib.Export<void>(name); });
    libexit();
    return status;
  } else if (cmd == "serve") {
    int status = host::ServeCommand(o.command, *session, o.lib, [&](const char* name) { return lib.Export<void>(name); });
    libexit();
    return status;
  } else if (cmd != "exit") {
    libexit();
    throw Exception("unknown command " + cmd);
  }
  libexit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  try {
    return Run(o);
  } catch (const EAbort&) {
    std::fprintf(stderr, "zelor-host: the library ended the action silently (aborted)\n");
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelor-host: %s\n", e.what());
    return 1;
  }
}
