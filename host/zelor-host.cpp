// zelor-host: a small program standing in for the host ERP. It opens the
// database, opens a session, leaves its connection parameters in the session
// table, loads the plug-in, hands it the live session and runs a command.
// Whatever happens, it reads the error and calls LibExit before the plug-in
// is unloaded, and says what went wrong and what to do.
//
// A command is one line of kCommands and its lines of help.
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "host/CancelOnInterrupt.h"
#include "host/DatabaseFile.h"
#include "host/JobsCommand.h"
#include "host/PrintCommand.h"
#include "host/ScreenCommand.h"
#include "host/ServiceCommand.h"
#include "host/SalesParametersCommand.h"
#include "host/ServeCommand.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"

namespace {

const char* const kUsage =
    "zelor-host, the host stand-in: opens the ERP database, leaves the session\n"
    "parameters for the library, loads the plug-in, hands it the session and\n"
    "runs a command; LibExit runs before the plug-in is unloaded. Ctrl+C\n"
    "cancels what the database runs (ORA-01013, its work undone); a second\n"
    "Ctrl+C before that is taken quits.\n"
    "\n"
    "usage: zelor-host [OPTIONS] COMMAND [ARGS...]\n"
    "       zelor-host help | -h | --help    this text (no database needed)\n"
    "       zelor-host COMMAND --help        the command's own text\n"
    "\n"
    "Options (anywhere on the line):\n"
    "  --db FILE      the database (default zelor-demo.db). Its sequences live\n"
    "                 in FILE.seq beside it: the two belong together; a file that\n"
    "                 is not a database of this system, or one without its\n"
    "                 sequence file, is refused untouched\n"
    "  --user NAME    database user (default DEMO)\n"
    "  --lib FILE     the plug-in (default ../lib/libTarvolib_2.so from the program)\n"
    "  --language N   LANGUAGE for the library: 1 Portuguese, 2 Spanish, 3 English\n"
    "  --company N    DEFAULT COMPANY for the library (default 1)\n"
    "  --create-demo  build the demo database at FILE first when there is none\n"
    "                 (or the file is empty), with the password of ZELOR_DB_PASSWORD\n"
    "  --scale N      with --create-demo: add a generated load of N customers,\n"
    "                 10 N receivable titles, 2 N invoices, N/10 suppliers\n"
    "\n"
    "Commands:\n";

const char* const kSettings =
    "\n"
    "Settings:\n"
    "  ZELOR_DB_PASSWORD     password of the database user, never on the command\n"
    "                        line. The demo database keeps the one it was built\n"
    "                        with; scripts/demo builds it with \"demo\" unless the\n"
    "                        variable is set\n"
    "  ZELOR_ROLE_PASSWORDS  file of ROLE=password lines (mode 0600) for the\n"
    "                        library's own connections\n"
    "  The printing, outside-service, bank-slip and layout settings (ZELOR_RAW_*,\n"
    "  ZELOR_HTTP_*, ZELOR_SERVICE_SECRETS, ZELOR_SLIP_*, ZELOR_CRANDEL_*, ...) are\n"
    "  listed in the README's Settings.\n"
    "\n"
    "Exit status: 0 done; 1 failed (the message says why); 2 bad command line;\n"
    "3 the library ended the run with a silent abort (after its own message).\n";

const char* const kSyncHelp =
    "  sync\n"
    "      Adopts the session and prints the parameters the library took.\n";
const char* const kExitHelp =
    "  exit\n"
    "      Loads the library, hands it the session and unloads it.\n";
const char* const kBackupHelp =
    "  backup --to DIR\n"
    "      Copies the database (--db) and its sequence file into DIR as one\n"
    "      consistent pair, holding both against writers meanwhile; existing\n"
    "      copies are never replaced. Needs no password and no library.\n";

struct Options {
  std::string db = "zelor-demo.db";
  std::string user = "DEMO";
  std::string lib;
  std::string language = "1";
  std::string company = "1";
  bool createDemo = false;
  bool help = false;
  int scale = 0;
  std::vector<std::string> command;
};

// A bad command line: told, with where to look, and exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Customers of the generated load of a new demo database (benchmarks).
int ScaleOption(const std::string& text) {
  size_t used = 0;
  int n = -1;
  try {
    n = std::stoi(text, &used);
  } catch (const std::exception&) {
  }
  if (n < 0 || used != text.size() || !std::isdigit(static_cast<unsigned char>(text[0])))
    throw UsageError("--scale takes a number of customers (0 or more)");
  return n;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--db") o.db = value();
    else if (a == "--user") o.user = value();
    else if (a == "--lib") o.lib = value();
    else if (a == "--language") o.language = value();
    else if (a == "--company") o.company = value();
    else if (a == "--create-demo") o.createDemo = true;
    else if (a == "--scale") o.scale = ScaleOption(value());
    else if (o.command.empty() && (a == "--help" || a == "-h" || a == "help")) o.help = true;
    else if (o.command.empty() && a.rfind("-", 0) == 0) throw UsageError("unknown option " + a);
    else o.command.push_back(a);
  }
  if (o.lib.empty()) o.lib = rtl::ProgramFolder() + "../lib/libTarvolib_2.so";
  return o;
}

// The plug-in, loaded by path; its exports are looked up by name.
class Plugin {
 public:
  explicit Plugin(const std::string& path) : path_(path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw Exception(std::string("cannot load the library ") + path + ": " + dlerror() + " (see --lib)");
  }
  ~Plugin() {
    if (handle_) dlclose(handle_);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  template <class Fn>
  Fn* Export(const char* name) {
    void* p = dlsym(handle_, name);
    if (!p)
      throw Exception(std::string("the library ") + path_ + " has no export " + name +
                      " (a layout this build does not hold yet, or --lib names another library)");
    return reinterpret_cast<Fn*>(p);
  }

 private:
  std::string path_;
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

// The database of the run: the demo one built when asked for, else an
// existing database of this system with its sequence file.
std::shared_ptr<oracle::Database> OpenHostDatabase(const Options& o, const std::string& password) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(o.db, ec));
  const bool empty = exists && fs::is_regular_file(o.db, ec) && fs::file_size(o.db, ec) == 0;
  if (o.createDemo && (!exists || empty)) {
    if (fs::exists(o.db + ".seq", ec))
      throw Exception("a sequence file " + o.db + ".seq lies there without its database: move it away first");
    if (empty) fs::remove(o.db, ec);
    erpdb::DemoOptions demo;
    demo.user = o.user;
    demo.password = password;
    if (const char* second = std::getenv("ZELOR_DEMO_CONFIRMATION_PASSWORD")) demo.confirmationPassword = second;
    demo.scale = o.scale;
    erpdb::BuildDemoDatabase(o.db, demo);
    std::printf("demo database written to %s (with %s.seq)\n", o.db.c_str(), o.db.c_str());
  } else {
    host::CheckZelorDatabase(o.db);
  }
  return erpdb::OpenDatabase(o.db);
}

// What a command that uses the library gets: the host's session and the
// plug-in's exports by name.
struct LibraryRun {
  const Options& options;
  oracle::Session& session;
  std::function<void*(const char*)> exportNamed;
};

// Opens the database and the library, adopts the session, runs the body, and
// always reads the failure into a host string and calls LibExit before the
// library is unloaded: nothing of the library is touched after dlclose.
// The host's own session on the run's database, with the password of the setting.
struct HostSession {
  std::shared_ptr<oracle::Database> database;
  std::shared_ptr<oracle::Session> session;
};
HostSession OpenHostSession(const Options& o) {
  if (!o.createDemo) host::CheckZelorDatabase(o.db);
  const char* password = std::getenv("ZELOR_DB_PASSWORD");
  if (!password || !*password)
    throw Exception("set ZELOR_DB_PASSWORD to the password of user " + o.user + " (see zelor-host --help)");
  HostSession h;
  h.database = OpenHostDatabase(o, password);
  h.session = h.database->Connect(o.user, password);
  return h;
}

int WithLibrary(const Options& o, const std::function<int(LibraryRun&)>& body) {
  HostSession host = OpenHostSession(o);
  auto& session = host.session;

  TApplication hostApp(nullptr);
  ui::UseApplication useHost(&hostApp);
  std::string failure;
  bool aborted = false;
  int status = 0;
  {
    Plugin lib(o.lib);
    using DBSyncFn = void(void*, void*, void*);
    using LibExitFn = void();
    auto* libexit = lib.Export<LibExitFn>("LibExit");
    try {
      auto* dbsync = lib.Export<DBSyncFn>("DBSync");
      WriteSessionRows(*session, o);
      dbsync(nullptr, session.get(), nullptr);
      LibraryRun run{o, *session, [&](const char* name) { return lib.Export<void>(name); }};
      status = body(run);
    } catch (const EAbort& e) {
      aborted = true;
      failure = e.Message();
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "the library failed without saying why";
    }
    try {
      libexit();
    } catch (const std::exception& e) {
      if (failure.empty()) failure = std::string("LibExit failed: ") + e.what();
    }
  }  // the library is unloaded here; only host strings are left
  if (aborted) {
    std::fprintf(stderr, "zelor-host: the library ended the action silently (aborted)\n");
    return 3;
  }
  if (!failure.empty()) throw Exception(failure);
  return status;
}

int RunSync(const Options& o) {
  return WithLibrary(o, [](LibraryRun&) {
    TDatabase* adopted = TDatabase::Find("Data_Base");
    std::printf("parameters adopted by the library:\n%s", adopted ? adopted->Params.Text().c_str() : "");
    return 0;
  });
}

int RunExit(const Options& o) {
  return WithLibrary(o, [](LibraryRun&) { return 0; });
}

int RunPrint(const Options& o) {
  // The command line and the settings are checked before anything is opened.
  host::CheckPrintArguments(o.command);
  return WithLibrary(o, [](LibraryRun& run) { return host::PrintCommand(run.options.command, run.session, run.exportNamed); });
}

int RunBackup(const Options& o) {
  std::string to;
  for (size_t i = 1; i < o.command.size(); ++i) {
    if (o.command[i] == "--to" && i + 1 < o.command.size()) to = o.command[++i];
    else throw UsageError("backup: unexpected " + o.command[i] + " (usage: zelor-host backup --db FILE --to DIR)");
  }
  if (to.empty()) throw UsageError("backup: name the folder with --to DIR");
  const auto [database, sequences] = host::BackupDatabase(o.db, to);
  std::printf("database copied to %s\nsequences copied to %s\n", database.c_str(), sequences.c_str());
  return 0;
}

// The second library on its own connection text, beside the host's idle session.
int RunSalesParameters(const Options& o) {
  HostSession host = OpenHostSession(o);
  return host::SalesParametersCommand(o.command, *host.session,
                                      {o.db, o.user, std::getenv("ZELOR_DB_PASSWORD"), o.company});
}

// The library's screens in a web browser, until interrupted.
int RunServe(const Options& o) {
  return WithLibrary(o, [](LibraryRun& run) {
    return host::ServeCommand(run.options.command, run.session, run.options.lib, run.exportNamed);
  });
}

// The customer history screens, driven by a script of user actions.
int RunScreen(const Options& o) {
  host::ScreenArguments args;
  try {
    args = host::ParseScreenArguments(o.command);
  } catch (const Exception& e) {
    throw UsageError(e.Message());
  }
  if (!args.form.empty()) {
    HostSession host = OpenHostSession(o);
    TApplication hostApp(nullptr);
    ui::UseApplication useHost(&hostApp);
    WriteSessionRows(*host.session, o);
    return host::ScreenFormCommand(args, *host.session);
  }
  return WithLibrary(o, [&](LibraryRun& run) {
    // As the host does for its own session: the current company of the run.
    double empresa = 0;
    if (TryStrToFloat(o.company, empresa))
      run.session.Exec("begin zelor.pkg_zelor.set_empresa(:empresa); end;", {{"empresa", oracle::Value::Num(empresa)}});
    return host::ScreenCommand(args, run.exportNamed);
  });
}

// The library's services run in this process, on the session adopted as DBSync does.
int RunJobs(const Options& o) {
  HostSession host = OpenHostSession(o);
  return host::JobsCommand(o.command, *host.session);
}

int RunService(const Options& o) {
  HostSession host = OpenHostSession(o);
  TApplication hostApp(nullptr);
  ui::UseApplication useHost(&hostApp);
  WriteSessionRows(*host.session, o);
  return host::ServiceCommand(o.command, *host.session);
}

struct Command {
  const char* name;
  int (*run)(const Options&);
  const char* help;
};

const Command kCommands[] = {
    {"sync", RunSync, kSyncHelp},
    {"exit", RunExit, kExitHelp},
    {"print", RunPrint, host::kPrintHelp},
    {"backup", RunBackup, kBackupHelp},
    {"service", RunService, host::kServiceHelp},
    {"sales-parameters", RunSalesParameters, host::kSalesParametersHelp},
    {"jobs", RunJobs, host::kJobsHelp},
    {"serve", RunServe, host::kServeHelp},
    {"screen", RunScreen, host::kScreenHelp},
};

void PrintHelp() {
  std::fputs(kUsage, stdout);
  for (const Command& c : kCommands) std::fputs(c.help, stdout);
  std::fputs(kSettings, stdout);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = Parse(argc, argv);
    if (o.help) {
      PrintHelp();
      return 0;
    }
    if (o.command.empty()) throw UsageError("no command");
    const Command* command = nullptr;
    for (const Command& c : kCommands)
      if (o.command[0] == c.name) command = &c;
    if (!command) throw UsageError("unknown command " + o.command[0]);
    host::CancelOnInterrupt();
    for (size_t i = 1; i < o.command.size(); ++i)
      if (o.command[i] == "--help" || o.command[i] == "-h") {
        std::fputs(command->help, stdout);
        return 0;
      }
    return command->run(o);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "zelor-host: %s (see zelor-host --help)\n", e.what());
    return 2;
  } catch (const EAbort&) {
    std::fprintf(stderr, "zelor-host: the library ended the action silently (aborted)\n");
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelor-host: %s\n", e.what());
    return 1;
  }
}
