/*
 * Shows the library's screens in a browser until a signal arrives. The exports are read from the
 * library's ELF symbol table, and the recognised ones become menu entries whose closures call into
 * the library when chosen. While the server runs, the process-wide printer is a sink that turns
 * reports into PDF files and offers them to the session that is current at that moment. Set-up
 * runs in the order options, menu, printer, server, signal handlers, and is undone after the wait
 * loop sees the stop flag.
 */
#include "host/ServeCommand.h"

#include <elf.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "host/PrintCommand.h"
#include "platform/print/Printer.h"
#include "platform/print/Render.h"
#include "platform/print/Report.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/web/Server.h"

namespace host {

const char* const kServeHelp =
    "  serve [--port N] [--address A] [--downloads DIR]\n"
    "      Shows the library's screens in a web browser: prints the page's\n"
    "      address with its one-run token, offers the library's exports as a\n"
    "      menu and runs the one chosen as the host would, until Ctrl+C.\n"
    "      Listens on 127.0.0.1 only, unless ZELOR_SERVE_ALLOW_REMOTE=1 lets\n"
    "      --address name another (the page then crosses the network\n"
    "      unencrypted). Files the screens write are offered as downloads.\n";
namespace {

// The only thing shared with the signal handler, which may do little more than store to it; the
// loop in ServeCommand polls it.
std::atomic<bool> stopRequested{false};
extern "C" void OnStopSignal(int) { stopRequested = true; }

struct ServeOptions {
  int port = 0;
  std::string address = "127.0.0.1";
  // When empty, ServeCommand creates a private temporary folder instead.
  std::string downloads;
};

// Skips args[0] and raises on the first bad argument. A repeated option keeps its last value.
ServeOptions ParseServe(const std::vector<std::string>& args) {
  ServeOptions o;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop index on as well: with --port at 1 and 8080 at 2, it returns args[2] and the
    // loop goes on at 3.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw Exception("serve: missing value for " + a);
      return args[++i];
    };
    if (a == "--port") {
      const std::string v = value();
      int port = 0;
      if (!TryStrToInt(v, port) || port < 0 || port > 65535) throw Exception("serve: --port needs a port number, not " + v);
      o.port = port;
    } else if (a == "--address") {
      o.address = value();
    } else if (a == "--downloads") {
      o.downloads = value();
    } else {
      throw Exception("serve: unknown argument " + a);
    }
  }
  return o;
}

// A folder only this user may read, for the files the screens write.
std::string PrivateFolder() {
  // mkdtemp overwrites the X characters in place, so this string is both the template and the
  // resulting path. It creates the folder with access for the owner alone.
  std::string pattern = (std::filesystem::temp_directory_path() / "zelor-serve-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw Exception("serve: cannot create a folder for the files offered");
  return pattern;
}

// The counter is shared by all sessions and stems, so names do not repeat within a run:
// 001-report.pdf may be followed by 002-preview.pdf. Keep stems short, since the name is cut at 63
// characters, extension included.
std::string WriteIn(const std::string& folder, const std::string& stem, const std::string& bytes) {
  static std::atomic<int> count{0};
  char name[64];
  std::snprintf(name, sizeof name, "%03d-%s.pdf", ++count, stem.c_str());
  const std::string path = folder + "/" + name;
  print::WriteFileAtomically(path, bytes);
  return path;
}

// Finished reports go to the page of the user who printed them, as PDF files.
class PageSink : public print::IPrintSink {
 public:
  // Only a document that was finished is rendered; one abandoned or still open leaves no file.
  void Deliver(const print::Document& d) override {
    if (d.outcome == print::Outcome::Abandoned || d.outcome == print::Outcome::Open) return;
    Offer("report", print::RenderPdf(d));
  }
  void DeliverPdf(const std::string&, const std::string& pdf) override { Offer("report", pdf); }

 private:
  static void Offer(const std::string& stem, const std::string& pdf) {
    // The target is the session current on the screen lock, so this has to run while that
    // session's screen code is active. Without a session the folder stays empty, and the early
    // return also keeps the null pointer from being used below.
    ui::web::Session* s = ui::web::ScreenLock::Current();
    const std::string folder = s ? s->FileFolder() : std::string();
    if (folder.empty()) return;
    s->OfferFile(WriteIn(folder, stem, pdf));
  }
};

// The pointer form of any_cast gives null on a mismatch instead of throwing, so each type can be
// tried in turn. The type must match exactly: the request has to hold a pointer to const. Any
// other subject yields an empty path.
std::string PreviewFile(const DialogRequest& request, const std::string& folder) {
  if (auto* d = std::any_cast<const print::Document*>(&request.subject))
    return WriteIn(folder, "preview", print::RenderPdf(**d));
  if (auto* l = std::any_cast<const print::report::LaidOut*>(&request.subject))
    return WriteIn(folder, "preview", print::report::RenderPdf(**l));
  return "";
}

// Case is ignored: EX_NotaSaida passes, while ex_notasaida_boleto and a name without the ex_
// prefix do not.
bool IsNotePrint(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* s) { return lower.find(s) != std::string::npos; };
  return lower.rfind("ex_", 0) == 0 && (has("notasaida") || has("nota_saida")) && !has("boleto") && !has("servico");
}

// Splits on any white space: "12 34" gives 12 and 34, and blank text gives an empty list. One bad
// word raises for the whole input, so the caller prints none of the notes.
std::vector<double> ParseKeys(const std::string& text) {
  std::vector<double> keys;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    double key = 0;
    if (!TryStrToFloat(word, key)) throw Exception("A note key is a number, not " + word + ".");
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

// Reads the symbol table from the file's bytes without loading the library. A file that cannot be
// read, or is not 64-bit ELF, gives an empty list rather than an error.
std::vector<std::string> ExportedFunctions(const std::string& libraryPath) {
  std::ifstream in(libraryPath, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_CLASS] != ELFCLASS64)
    return names;
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  auto section = [&](size_t i, Elf64_Shdr& sh) {
    const size_t at = eh.e_shoff + i * sizeof(Elf64_Shdr);
    if (i >= eh.e_shnum || at + sizeof sh > file.size()) return false;
    // Copied out because an offset in the byte buffer need not be aligned for the struct.
    std::memcpy(&sh, file.data() + at, sizeof sh);
    return sh.sh_offset + sh.sh_size <= file.size();
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh, strings;
    // For a dynamic symbol table, sh_link is the index of the section that holds its names.
    if (!section(i, sh) || sh.sh_type != SHT_DYNSYM || !section(sh.sh_link, strings)) continue;
    for (size_t at = sh.sh_offset; at + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + at, sizeof sym);
      // Keeps functions with global binding that this library defines. An undefined section index
      // marks an import, and weak symbols are left out too.
      if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || ELF64_ST_BIND(sym.st_info) != STB_GLOBAL ||
          sym.st_shndx == SHN_UNDEF || sym.st_name >= strings.sh_size)
        continue;
      const char* name = file.data() + strings.sh_offset + sym.st_name;
      // The length is bounded by what remains of the string table, in case the last name has no
      // terminator.
      names.emplace_back(name, strnlen(name, strings.sh_size - sym.st_name));
    }
  }
  return names;
}

int ServeCommand(const std::vector<std::string>& args, oracle::Session& session, const std::string& libraryPath,
                 const std::function<void*(const char*)>& exportNamed) {
  const ServeOptions o = ParseServe(args);
  ui::web::ServerOptions so;
  so.address = o.address;
  so.port = o.port;
  const char* allow = std::getenv("ZELOR_SERVE_ALLOW_REMOTE");
  // Only the exact value 1 counts; an unset variable or a word such as "yes" leaves remote
  // addresses refused.
  so.allowOtherAddresses = allow && std::strcmp(allow, "1") == 0;
  if (!ui::web::IsLoopback(o.address) && !so.allowOtherAddresses)
    throw Exception("serve: refusing to listen on " + o.address +
                    ": only 127.0.0.1 is served; set ZELOR_SERVE_ALLOW_REMOTE=1 to allow other addresses");
  so.hub.title = "Zelor host";
  // Comes after the address check, so a refused start leaves no temporary folder behind.
  so.hub.downloadFolder = o.downloads.empty() ? PrivateFolder() : o.downloads;
  so.hub.log = [](const std::string& line) { std::fprintf(stderr, "zelor-host serve: %s\n", line.c_str()); };
  so.hub.preview = PreviewFile;

  for (const std::string& name : ExportedFunctions(libraryPath)) {
    if (name == "executa_historico_cliente") {
      using ScreenExport = void(void*, unsigned char);
      // The cast is unchecked, so the export must really have this signature. The address is
      // looked up once here and copied into the closure.
      auto* run = reinterpret_cast<ScreenExport*>(exportNamed(name.c_str()));
      so.hub.menu.push_back({name, "Histórico do cliente (" + name + ")", [run] { run(nullptr, 1); }});
    } else if (IsNotePrint(name)) {
      void* print = exportNamed(name.c_str());
      // The session is captured by reference and must outlive the server; the export's address is
      // captured by value.
      so.hub.menu.push_back({name, name, [print, &session] {
                               std::string text;
                               if (!Interaction().InputQuery(
                                       "Print", "Keys (SEQUENCIAL_NOTA_SAIDA) of the notes, separated by spaces:", text))
                                 return;
                               const std::vector<double> keys = ParseKeys(text);
                               // Blank input ends the action quietly, just as cancelling the
                               // question does.
                               if (keys.empty()) return;
                               double last = 0;
                               RunNotePrint(print, session, keys, 0, last);
                             }});
    }
  }

  // Installed before the server starts, so the first report printed from a page already reaches
  // the sink.
  print::SetPrinter(std::make_shared<PageSink>());
  ui::web::Server server(std::move(so), Application);
  server.Start();
  std::printf("serving the screens at %s\n(press Ctrl+C to stop)\n", server.Url().c_str());
  // Output to a pipe is buffered, and without the flush the address could stay unseen until the
  // server stops.
  std::fflush(stdout);

  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  struct sigaction oldInt {}, oldTerm {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The earlier handlers return before the server is stopped, so another Ctrl+C during a slow stop
  // has its former effect.
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  server.Stop();
  // Cleared only after the server has stopped, the reverse of the set-up order.
  print::SetPrinter(nullptr);
  std::printf("stopped\n");
  return 0;
}

}  // namespace host
