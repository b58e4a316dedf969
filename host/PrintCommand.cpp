#include "host/PrintCommand.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/TF_Nota_Faturada.h"
#include "platform/oracle/Engine.h"
#include "platform/print/Printer.h"
#include "platform/print/Render.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

namespace host {
namespace {

struct PrintOptions {
  std::string exportName;
  std::vector<double> keys;
  std::string out = "zelor-print";
  bool preview = false;
  bool cancelSetup = false;
  double first = 0;
};

PrintOptions ParsePrint(const std::vector<std::string>& args) {
  PrintOptions o;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw Exception("print: missing value for " + a);
      return args[++i];
    };
    double key = 0;
    if (a == "--out") o.out = value();
    else if (a == "--preview") o.preview = true;
    else if (a == "--cancel-setup") o.cancelSetup = true;
    else if (a == "--first") {
      const std::string v = value();
      if (!TryStrToFloat(v, o.first) || o.first < 0) throw Exception("print: --first needs a number, not " + v);
    } else if (a.rfind("--", 0) == 0) throw Exception("print: unknown option " + a);
    else if (o.exportName.empty()) o.exportName = a;
    else if (TryStrToFloat(a, key)) o.keys.push_back(key);
    else throw Exception("print: a note key is a number, not " + a);
  }
  if (o.exportName.empty()) throw Exception("print: name the export, e.g. ex_ImpressaoNotaSaidaPelvoran");
  if (o.keys.empty()) throw Exception("print: give the keys (SEQUENCIAL_NOTA_SAIDA) of the notes to print");
  return o;
}

// The user at the screen: answers the printing component's set-up dialog as
// the options say and closes the preview window without printing.
class PrintInteraction : public ui::DefaultInteraction {
 public:
  explicit PrintInteraction(const PrintOptions& o) : o_(o) {}
  bool ExecuteDialog(DialogRequest& request) override {
    if (request.kind == "TRDprint.Setup") {
      if (o_.cancelSetup) return false;
      request.values["Preview"] = o_.preview ? "1" : "0";
      return true;
    }
    if (request.kind == "TRDprint.Preview") return false;
    return ui::DefaultInteraction::ExecuteDialog(request);
  }

 private:
  const PrintOptions& o_;
};

// Every report that was printed or previewed, as NNN.txt and NNN.pdf
// (NNN-preview.* for a preview).
class OutputFolder : public print::IPrintSink {
 public:
  explicit OutputFolder(std::string folder) : folder_(std::move(folder)) {}
  void Deliver(const print::Document& d) override {
    if (d.outcome == print::Outcome::Abandoned || d.outcome == print::Outcome::Open) return;
    char name[32];
    std::snprintf(name, sizeof name, "%03d%s", ++count_, d.Printed() ? "" : "-preview");
    const std::string base = folder_ + "/" + name;
    print::WriteFileAtomically(base + ".txt", print::RenderText(d));
    print::WriteFileAtomically(base + ".pdf", print::RenderPdf(d));
    written.push_back(base);
  }
  std::vector<std::string> written;

 private:
  std::string folder_;
  int count_ = 0;
};

void FillKeyList(oracle::Session& session, const std::vector<double>& keys) {
  session.Exec("DELETE FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0");
  for (double key : keys)
    session.Exec("INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :NUMERO)", {{"NUMERO", oracle::Value::Num(key)}});
}

}  // namespace

int PrintCommand(const std::vector<std::string>& args, oracle::Session& session,
                 const std::function<void*(const char*)>& exportNamed) {
  const PrintOptions o = ParsePrint(args);
  void* print = exportNamed(o.exportName.c_str());

  std::filesystem::create_directories(o.out);
  auto folder = std::make_shared<OutputFolder>(o.out);
  PrintInteraction interaction(o);
  IInteraction* before = &Interaction();
  SetInteraction(&interaction);
  print::SetPrinter(folder);
  struct Restore {
    IInteraction* before;
    ~Restore() {
      print::SetPrinter(nullptr);
      SetInteraction(before);
    }
  } restore{before};

  int status = 0;
  double last = o.first;
  try {
    RunNotePrint(print, session, o.keys, o.first, last);
  } catch (const EAbort&) {
    std::fprintf(stderr, "zelor-host: the library ended the print run silently (aborted)\n");
    status = 3;
  }
  for (const std::string& base : folder->written) std::printf("%s.txt %s.pdf\n", base.c_str(), base.c_str());
  std::printf("%zu report(s) written to %s; last invoice number %.0f\n", folder->written.size(), o.out.c_str(), last);
  return status;
}

void RunNotePrint(void* printExport, oracle::Session& session, const std::vector<double>& keys, double first,
                  double& last) {
  using PrintExport = void(TF_Nota_Faturada*&);
  auto* print = reinterpret_cast<PrintExport*>(printExport);
  FillKeyList(session, keys);
  std::unique_ptr<TF_Nota_Faturada> screen = std::make_unique<TF_Nota_Faturada>(nullptr);
  screen->UsaSessao(&session);
  screen->PreparaImpressao();
  screen->NumeroInicial = first;
  screen->NumeroNota = first;
  TF_Nota_Faturada* F_Nota_Faturada = screen.get();
  // The number reached is kept however the export ends (a refused note aborts).
  struct Last {
    TF_Nota_Faturada*& screen;
    double& out;
    ~Last() {
      if (screen) out = screen->NumeroNota;
    }
  } keep{F_Nota_Faturada, last};
  print(F_Nota_Faturada);
}

}  // namespace host
