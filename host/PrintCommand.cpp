/*
 * Turns a command line into a print run of one library export. Arguments and environment settings
 * are validated first, then the notes' keys are looked up, the output folder is made and a screen
 * object is brought to the state the export expects. While the export runs, a globally installed
 * sink collects its documents and a globally installed interaction answers its dialogs; a scope
 * guard undoes both. The outcome is told by the listed files with an exit code, or by an
 * exception. RunNotePrint shares the screen preparation but leaves printer and dialogs to its
 * caller.
 */
#include "host/PrintCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "host/PrintExports.h"
#include "host/TF_Nota_Avulsa.h"
#include "host/TF_Nota_Faturada.h"
#include "platform/oracle/Engine.h"
#include "platform/print/Printer.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/Render.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

namespace host {

const char* const kPrintHelp =
    "  print EXPORT KEY... [--out DIR] [--preview] [--cancel-setup] [--first N]\n"
    "        [--current KEY] [--cancel-print-dialog]\n"
    "      Runs a print export of the library on the notes whose keys\n"
    "      (NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) are given, as the host's \"Notas\n"
    "      Faturadas\" screen does. Only outbound invoice exports run here, e.g.\n"
    "      ex_ImpressaoNotaSaidaPelvoran; the demo notes are 1 and 2, and 801 to\n"
    "      806 of the Dornivex group (803 of company 4, 804 of 60 body lines),\n"
    "      821 (Lurdavia), 822 and 823 (Brostine), 824 and 825 (Crandel).\n"
    "      ex_impressao_nota_saida_avulsa_servico_Moskedas prints manual service\n"
    "      notes (demo 826 and 827) as the \"Nota Fiscal de Saida Manual\" screen\n"
    "      does: their keys under CHAVE 3, the screen and its component.\n"
    "      The Lurdavia and Crandel layouts print a run as one report, named\n"
    "      by its first and last invoice numbers (004521-004523.prn); while it\n"
    "      runs, the pages of the invoices already marked are kept in\n"
    "      DIR/pendente-NNN.prn, which goes once the report is written.\n"
    "      Each invoice printed becomes DIR/NNNNNN.prn (the printer's bytes),\n"
    "      .txt (the page as text) and .pdf, named by its number (004521.prn);\n"
    "      a preview NNNNNN-preview.txt/.pdf. A name already taken gets a\n"
    "      suffix (004521-2.prn): no file is replaced. Files are owner-only.\n"
    "      An invoice is marked printed only once its files are written and,\n"
    "      where configured, its bytes sent to the printer.\n"
    "      --out DIR       output folder (default zelor-print)\n"
    "      --preview       answer the set-up dialog with the preview switch on:\n"
    "                      the pages are shown, nothing is numbered or marked\n"
    "      --cancel-setup  cancel the set-up dialog (nothing is printed)\n"
    "      --cancel-print-dialog  cancel the screen's printer dialog (PrintDialog1)\n"
    "      --current KEY   the note the user stands on in the host's list (default\n"
    "                      the first listed; it need not be printed). For\n"
    "                      ex_impressao_nota_saida_dornivex, a note of company 4\n"
    "                      or 5 hands the run to that plant's form\n"
    "      --first N       the host's first invoice number, a whole number from\n"
    "                      1 to 9999999999; refused when a printed note of the\n"
    "                      company already holds a number of the run\n"
    "      Settings read:\n"
    "      ZELOR_RAW_PRINT_COMMAND  print command of spooled jobs, an argument\n"
    "                      list run without a shell, the bytes on its standard\n"
    "                      input (e.g. \"lp -o raw -d QUEUE\"); unset: not sent\n"
    "      ZELOR_RAW_DEVICES  ports of jobs sent straight to a port, as\n"
    "                      NAME=PATH;NAME=PATH (a spool folder or a device)\n"
    "      ZELOR_PDF_MARGIN_MM  blank margin around the PDF pages (default 0)\n"
    "      ZELOR_PRINT_FILE_MODE  octal mode of the files written (default 0600)\n";

namespace {

constexpr double kMaiorNumero = 9999999999.0;  // NUMBER(10): keys and invoice numbers

struct PrintOptions {
  std::string exportName;
  std::vector<double> keys;
  std::string out = "zelor-print";
  bool preview = false;
  bool cancelSetup = false;
  bool cancelPrintDialog = false;
  // In first and current, 0 means the option was not given; the parser cannot store a 0 from the
  // user because WholeNumber starts at 1.
  double first = 0;
  double current = 0;
  bool service = false;  // the manual-invoice screen's service invoices
};

// A whole number from 1 to the largest the numbering column holds: digits only.
bool WholeNumber(const std::string& text, double& value) {
  // Ten characters is the limit including leading zeros: "0000000007" is 7, but the same with one
  // more zero is refused. Numbers of this length are exact in a double.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::strtod(text.c_str(), nullptr);
  return value >= 1 && value <= kMaiorNumero;
}

// Options and positional arguments may be mixed in any order: the first argument that is not an
// option names the export, and the later ones must be keys. Keys are kept in the order given,
// duplicates included. The export's name and kind are checked only after the loop, so a malformed
// argument is reported before an unknown export.
PrintOptions ParsePrint(const std::vector<std::string>& args) {
  PrintOptions o;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The lambda captures i by reference, so reading a value also moves the loop past it.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw Exception("print: " + a + " needs a value (see zelor-host print --help)");
      return args[++i];
    };
    double number = 0;
    if (a == "--out") o.out = value();
    else if (a == "--preview") o.preview = true;
    else if (a == "--cancel-setup") o.cancelSetup = true;
    else if (a == "--cancel-print-dialog") o.cancelPrintDialog = true;
    else if (a == "--first") {
      const std::string v = value();
      if (!WholeNumber(v, o.first))
        throw Exception("print: --first takes a whole number from 1 to 9999999999, not \"" + v + "\"");
    } else if (a == "--current") {
      const std::string v = value();
      if (!WholeNumber(v, o.current))
        throw Exception("print: --current takes a note key, a whole number from 1 to 9999999999, not \"" + v + "\"");
    } else if (a.rfind("--", 0) == 0) throw Exception("print: unknown option " + a + " (see zelor-host print --help)");
    else if (o.exportName.empty()) o.exportName = a;
    else if (WholeNumber(a, number)) o.keys.push_back(number);
    else throw Exception("print: a note key is a whole number from 1 to 9999999999, not \"" + a + "\"");
  }
  if (o.exportName.empty()) throw Exception("print: name the export, e.g. ex_ImpressaoNotaSaidaPelvoran");
  const PrintExport* e = FindPrintExport(o.exportName);
  if (!e)
    throw Exception("print: " + o.exportName +
                    " is not a print export of the library; print runs print exports such as "
                    "ex_ImpressaoNotaSaidaPelvoran (see zelor-host print --help)");
  if (e->kind != PrintKind::OutboundInvoice && e->kind != PrintKind::OutboundServiceInvoice)
    throw Exception(std::string("print: ") + e->name + " prints a " + KindName(e->kind) +
                    "; zelor-host print runs the outbound invoice exports only");
  // The kind decides more than a label: it selects the second key list, the extra screen and the
  // function signature used for the call in PrintCommand.
  o.service = e->kind == PrintKind::OutboundServiceInvoice;
  if (o.keys.empty()) throw Exception("print: give the keys (SEQUENCIAL_NOTA_SAIDA) of the notes to print, e.g. 1 2");
  return o;
}

// The user at the screen: answers the printing component's set-up dialog as
// the options say and closes the preview window without printing.
class PrintInteraction : public ui::DefaultInteraction {
 public:
  // Only a reference to the options is kept, so they must outlive this object; in PrintCommand
  // both are locals and the options are declared first.
  explicit PrintInteraction(const PrintOptions& o) : o_(o) {}
  // Returning false stands for the user cancelling the dialog. The set-up dialog gets its preview
  // switch written on each accepted request, as "0" too, so a value already in the request does
  // not decide. Kinds not named here fall through to the default interaction.
  bool ExecuteDialog(DialogRequest& request) override {
    if (request.kind == "TRDprint.Setup") {
      if (o_.cancelSetup) return false;
      request.values["Preview"] = o_.preview ? "1" : "0";
      return true;
    }
    if (request.kind == "TRDprint.Preview") return false;
    if (request.kind == "print") return !o_.cancelPrintDialog;
    return ui::DefaultInteraction::ExecuteDialog(request);
  }

 private:
  const PrintOptions& o_;
};

// The output folder, with the invoice named in any failure.
class InvoiceFolder : public print::IPrintSink {
 public:
  // Members are initialised in the order they are declared, so folder_ copies the string before
  // name_ moves it away. Declaring name_ first would hand folder_ a moved-from string.
  InvoiceFolder(std::string folder, print::PdfOptions pdf) : folder_(folder, pdf), name_(std::move(folder)) {}
  void Deliver(const print::Document& d) override {
    try {
      folder_.Deliver(d);
    } catch (const std::exception& e) {
      // The sink's error is replaced by one that names the invoice, since its own text is not sure
      // to say which document of the run failed.
      throw Exception("the invoice " + FormatFloat("0", d.documentNumber) + " could not be written to " + name_ + ": " +
                      e.what());
    }
    // The page map carries them too; the person running the print sees them now.
    if (d.outcome != print::Outcome::Abandoned)
      for (const std::string& w : d.warnings) std::fprintf(stderr, "zelor-host: warning: %s\n", w.c_str());
  }
  void Pending(const print::Document& d, size_t firstPage) override { folder_.Pending(d, firstPage); }
  const std::vector<print::FolderSink::Output>& Outputs() const { return folder_.Outputs(); }

 private:
  print::FolderSink folder_;
  std::string name_;
};

// An unset variable and one set to nothing give the same empty string, so both mean the default to
// the callers.
std::string Setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The printing settings of the environment, checked before anything runs.
print::PdfOptions ApplySettings() {
  std::vector<std::string> argv;
  std::istringstream words(Setting("ZELOR_RAW_PRINT_COMMAND"));
  // The command is split on white space alone and quotes have no meaning: lp -o raw becomes the
  // three arguments "lp", "-o" and "raw". An unset variable passes an empty list on.
  for (std::string w; words >> w;) argv.push_back(w);
  print::SetSpoolerCommand(argv);

  // The port table outlives this call, and the function runs both from CheckPrintArguments and
  // from PrintCommand, so it is emptied before being filled again.
  print::ClearRawDevices();
  std::stringstream devices(Setting("ZELOR_RAW_DEVICES"));
  for (std::string entry; std::getline(devices, entry, ';');) {
    if (entry.empty()) continue;
    // The entry is cut at its first equals sign, so a path may contain others. Empty entries are
    // skipped, which allows a trailing semicolon.
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size())
      throw Exception("ZELOR_RAW_DEVICES: \"" + entry + "\" is not NAME=PATH (e.g. LPT1=/var/spool/zelor)");
    print::SetRawDevice(entry.substr(0, eq), entry.substr(eq + 1));
  }

  print::PdfOptions pdf;
  if (const std::string m = Setting("ZELOR_PDF_MARGIN_MM"); !m.empty()) {
    double mm = 0;
    if (!TryStrToFloat(m, mm) || mm < 0 || mm > 100)
      throw Exception("ZELOR_PDF_MARGIN_MM: a margin in millimetres from 0 to 100, not \"" + m + "\"");
    // Millimetres become points, 72 to the inch of 25.4 mm: a margin of 10 gives about 28.35
    // points on each side.
    pdf.marginLeft = pdf.marginTop = pdf.marginRight = pdf.marginBottom = mm * 72.0 / 25.4;
  }
  if (const std::string m = Setting("ZELOR_PRINT_FILE_MODE"); !m.empty()) {
    char* end = nullptr;
    const long mode = std::strtol(m.c_str(), &end, 8);
    // Text left after the octal digits is refused, and so is a mode lacking the owner's read or
    // write bit: 0640 passes, while 0440 keeps only 0400 of the 0600 asked for.
    if (*end || mode < 0 || mode > 0777 || (mode & 0600) != 0600)
      throw Exception("ZELOR_PRINT_FILE_MODE: an octal mode that the owner can read and write (e.g. 0640), not \"" +
                      m + "\"");
    print::SetOutputFileMode(static_cast<mode_t>(mode));
  }
  return pdf;
}

// Looks up every key before complaining, so one message names all the missing notes. It throws
// before anything is printed, and a key given twice and missing is named twice.
void CheckKeys(oracle::Session& session, const std::vector<double>& keys) {
  std::string missing;
  int count = 0;
  for (double key : keys) {
    const oracle::Value n = session.Scalar(
        "SELECT COUNT(*) FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :K", {{"K", oracle::Value::Num(key)}});
    // The count may arrive in either field of the value, so a positive number in one of them is
    // enough.
    if (n.integer > 0 || n.number > 0) continue;
    missing += (missing.empty() ? "" : ", ") + FormatFloat("0", key);
    ++count;
  }
  if (count > 0)
    throw Exception(std::string(count > 1 ? "notes " : "note ") + missing + " not found: nothing was printed (give " +
                    "keys of NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA; the demo notes are 1 and 2)");
}

// Replaces the rows of one CHAVE and leaves those of others alone. That lets PrintCommand fill
// list 0 for the invoiced-notes screen and list 3 for the service screen one after the other.
void FillKeyList(oracle::Session& session, const std::vector<double>& keys, int chave = 0) {
  session.Exec("DELETE FROM ZELOR.CLAUSULA_IN WHERE CHAVE = :CHAVE", {{"CHAVE", oracle::Value::Int(chave)}});
  for (double key : keys)
    session.Exec("INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)",
                 {{"CHAVE", oracle::Value::Int(chave)}, {"NUMERO", oracle::Value::Num(key)}});
}

// A preview has no .prn among its files, so its line names the text and PDF only.
void ListOutputs(const InvoiceFolder& folder) {
  for (const print::FolderSink::Output& o : folder.Outputs()) {
    if (o.preview) std::printf("%s.txt %s.pdf (preview)\n", o.base.c_str(), o.base.c_str());
    else std::printf("%s.prn %s.txt %s.pdf%s\n", o.base.c_str(), o.base.c_str(), o.base.c_str(),
                     o.sent ? " (sent to the printer)" : "");
  }
}

// The group's layouts give a run to a plant's own form when the note the user
// stands on is of company 4 or 5, and then always end with a silent abort.
double HandOverCompany(oracle::Session& session, const PrintOptions& o, TF_Nota_Faturada& screen) {
  static const char* const handOver[] = {"ex_impressao_nota_saida_dornivex", "ex_impressao_nota_saida_dornivex_continuo",
                                         "ex_impressao_nota_saida_strevald", "ex_impressao_nota_saida_dornivex_haldrune"};
  // A result of 0 means that no hand-over applies, which the caller's condition reads as false. An
  // export outside this list gives 0 without a query.
  if (std::find(std::begin(handOver), std::end(handOver), o.exportName) == std::end(handOver)) return 0;
  TQuery& current = *screen.Q_Nota_Fiscal;
  if (!current.Active() || current.Eof()) return 0;
  const oracle::Value company =
      session.Scalar("SELECT CODIGO_EMPRESA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :K",
                     {{"K", oracle::Value::Num(current.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat())}});
  // The company code is read from the field that matches the value's kind, as the other one need
  // not hold it.
  const double c = company.kind == oracle::Value::Kind::Integer ? static_cast<double>(company.integer) : company.number;
  return c == 4 || c == 5 ? c : 0;
}

}  // namespace

// Lets a caller reject bad arguments or settings without a database session. The parsed options
// are dropped, but the settings are really applied, and PrintCommand does both steps again.
void CheckPrintArguments(const std::vector<std::string>& args) {
  ParsePrint(args);
  ApplySettings();
}

namespace {

using NotePrintFunction = void(TF_Nota_Faturada*&);
using ServicePrintFunction = void(TF_Nota_Avulsa*, TRDprint*);

// The host's invoiced-notes screen as it stands when the host calls a print
// export: the keys in the key list, its queries ready, the note the user
// stands on current (0: the first listed), the host's first number.
std::unique_ptr<TF_Nota_Faturada> NoteScreen(oracle::Session& session, const std::vector<double>& keys, double first,
                                             double current) {
  // The key list is filled before the screen prepares its queries, so they find this run's keys
  // and not those of an earlier one.
  FillKeyList(session, keys);
  auto screen = std::make_unique<TF_Nota_Faturada>(nullptr);
  screen->UsaSessao(&session);
  screen->PreparaImpressao(current);
  // Both numbers start at the given first number. NumeroNota is the one RunNotePrint reads back
  // after the export as the number reached.
  screen->NumeroInicial = first;
  screen->NumeroNota = first;
  return screen;
}

}  // namespace

// Returns 0 when documents were written or a hand-over to a plant's form explains the abort, and 3
// when the library aborted silently otherwise. Everything else that goes wrong leaves as an
// exception. The export is resolved and the keys are checked before the folder is created, so a
// refused run leaves no folder behind.
int PrintCommand(const std::vector<std::string>& args, oracle::Session& session,
                 const std::function<void*(const char*)>& exportNamed) {
  const PrintOptions o = ParsePrint(args);
  const print::PdfOptions pdf = ApplySettings();
  void* print = exportNamed(o.exportName.c_str());
  CheckKeys(session, o.keys);
  // The current note must exist, but it need not be among the notes to print.
  if (o.current != 0) CheckKeys(session, {o.current});

  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  // The test is on the result and not on what create_directories returned, so a folder that was
  // already there is accepted.
  if (!std::filesystem::is_directory(o.out, ec))
    throw Exception("print: the output folder " + o.out + " cannot be created: " +
                    (ec ? ec.message() : std::string("a file has that name")) + "; nothing was printed");
  // The folder is shared between the printer and this function, which still reads its outputs
  // after the export has returned or thrown.
  auto folder = std::make_shared<InvoiceFolder>(o.out, pdf);
  PrintInteraction interaction(o);
  IInteraction* before = &Interaction();
  SetInteraction(&interaction);
  print::SetPrinter(folder);
  // Declared before the screens and the report guard, so it is destroyed after them: an open
  // report is discarded and the screens go while the sink and the interaction are still installed.
  // The interaction itself is declared earlier still and outlives its registration.
  struct Restore {
    IInteraction* before;
    ~Restore() {
      print::SetPrinter(nullptr);
      SetInteraction(before);
    }
  } restore{before};

  std::unique_ptr<TF_Nota_Faturada> screen = NoteScreen(session, o.keys, o.first, o.current);
  // The export takes the pointer itself by reference, so it needs a named variable and not the
  // result of get().
  TF_Nota_Faturada* F_Nota_Faturada = screen.get();
  std::unique_ptr<TF_Nota_Avulsa> manual;
  if (o.service) {
    FillKeyList(session, o.keys, 3);
    manual = std::make_unique<TF_Nota_Avulsa>(nullptr);
    manual->UsaSessao(&session);
  }
  // Whatever ends the run, a report the library left open is discarded.
  struct CloseReport {
    TRDprint* rd;
    ~CloseReport() { rd->Discard(); }
  } closeReport{screen->RDprint};
  try {
    // The address carries no type, so the cast must match the export's real signature. The manual
    // screen exists exactly when the export's kind was service, which makes it the switch between
    // the two.
    if (manual) reinterpret_cast<ServicePrintFunction*>(print)(manual.get(), manual->RDprint);
    else reinterpret_cast<NotePrintFunction*>(print)(F_Nota_Faturada);
  } catch (const EAbort&) {
    ListOutputs(*folder);
    // The abort looks the same with and without a hand-over, so the note the screen stands on is
    // examined now, after the run, to tell them apart. A plant's company number turns the abort
    // into success.
    if (const double plant = HandOverCompany(session, o, *screen)) {
      std::printf("%zu document(s) written to %s by the form of company %s: the group's layout handed the run over "
                  "and ended it with its silent abort, as it always does after a hand-over\n",
                  folder->Outputs().size(), o.out.c_str(), FormatFloat("0", plant).c_str());
      return 0;
    }
    std::fprintf(stderr, "zelor-host: the library ended the print run without printing further (silent abort)\n");
    return 3;
  } catch (...) {
    // What was delivered before the failure is told too.
    ListOutputs(*folder);
    throw;
  }
  ListOutputs(*folder);
  // An export that returns normally without delivering a document counts as a failure, for
  // instance after --cancel-setup if the library does not abort.
  if (folder->Outputs().empty()) throw Exception("nothing was printed");
  std::printf("%zu document(s) written to %s\n", folder->Outputs().size(), o.out.c_str());
  return 0;
}

// Runs an already resolved export with the printer and interaction in force at the time of the
// call; it installs none and does not check that the keys exist. Exceptions from the export,
// silent aborts included, pass through to the caller.
void RunNotePrint(void* printExport, oracle::Session& session, const std::vector<double>& keys, double first,
                  double& last) {
  std::unique_ptr<TF_Nota_Faturada> screen = NoteScreen(session, keys, first, 0);
  TF_Nota_Faturada* F_Nota_Faturada = screen.get();
  // Whatever ends the run, a report the library left open is discarded.
  struct CloseReport {
    TRDprint* rd;
    ~CloseReport() { rd->Discard(); }
  } closeReport{screen->RDprint};
  // The number reached is kept however the export ends (a refused note aborts).
  struct Last {
    // Holds a reference to the pointer, not a copy, so a change the export makes to it is seen
    // here. If it ends up null, last keeps the value it had.
    TF_Nota_Faturada*& screen;
    double& out;
    ~Last() {
      if (screen) out = screen->NumeroNota;
    }
  } keep{F_Nota_Faturada, last};
  // Guards are destroyed in reverse order, so the number is read first, then the report is
  // discarded, and the screen both depend on is released last.
  reinterpret_cast<NotePrintFunction*>(printExport)(F_Nota_Faturada);
}

}  // namespace host
