// The script drives the screens by their components' names, one action a
// line, run while a screen is shown modally (or, modeless, after the export
// returned):
//   click NAME | type NAME TEXT | check NAME 0|1 | tab PAGECONTROL SHEET |
//   pick GRIDVIEW ROW | dblpick GRIDVIEW ROW | answer BUTTON | dump [NAME] | # comment
// "answer" gives the button for the next box; without one a box takes OK or
// Yes. Every box is printed with the answer it got.
#include "host/SalesParametersCommand.h"

#include <dlfcn.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/db/DBTables.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dump.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/testing/Testing.h"

namespace host {

const char* const kSalesParametersHelp =
    "  sales-parameters [--modal 0|1] [--script FILE]\n"
    "      Loads the second library (../lib/libTarvolib.so), hands it\n"
    "      the connection text (company of --company) and opens the\n"
    "      sales-parameters list. The script drives the screens by their\n"
    "      components' names, one action a line: click NAME, type NAME TEXT,\n"
    "      check NAME 0|1, tab PAGECONTROL SHEET, pick GRIDVIEW ROW,\n"
    "      dblpick GRIDVIEW ROW, answer BUTTON (the next box), dump [NAME].\n"
    "      Every box shown is printed. The role password is the ZELOR_USER\n"
    "      line of ZELOR_ROLE_PASSWORDS.\n";
namespace {

// numero is the line's place in the script file counted from 1, blank lines included, so a failure
// message points at the line an editor shows.
struct Linha {
  int numero;
  std::string texto;
};

// Plays the user while the library runs: boxes and modal screens arrive here, and the same line
// queue feeds the outer run and any modal run nested in it. A line that fails is printed and the
// script goes on; failed remembers it for the exit status.
class Roteiro : public ui::DefaultInteraction {
 public:
  explicit Roteiro(std::deque<Linha> linhas) : linhas_(std::move(linhas)) {}
  bool failed = false;

  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    int r = Resposta(buttons);
    std::printf("box %s: %s -> %d\n", ui::KindName(type), text.c_str(), r);
    return r;
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    int r = Resposta(ui::ButtonsOfFlags(flags));
    std::printf("box \"%s\": %s -> %d\n", caption.c_str(), text.c_str(), r);
    return r;
  }
  // A plain message takes no queued answer, so an answer line stays in the queue for the next box
  // that offers buttons.
  void ShowMessage(const std::string& text) override { std::printf("box: %s\n", text.c_str()); }
  int ShowModal(TCustomForm& form) override {
    std::printf("screen %s \"%s\"\n", form.ClassName(), form.Caption().c_str());
    Executa(&form);
    // The script ran out with the screen still open, so it is closed here before its result is
    // read.
    if (!form.ModalRunEnded()) {
      form.Close();
      if (Application) Application->ModalStep();
    }
    std::printf("closed %s (%d)\n", form.ClassName(), form.ModalResult());
    return form.ModalResult();
  }
  // Runs lines until the form's modal run ends (or, without one, the script does).
  void Executa(TCustomForm* form) {
    while (!linhas_.empty() && !(form && form->ModalRunEnded())) {
      Linha l = linhas_.front();
      // A line leaves the queue before it runs. If click A opens a modal screen, ShowModal calls
      // this method again from inside Acao and goes on with the next line; were A still at the
      // front, it would be clicked again.
      linhas_.pop_front();
      try {
        Acao(l.texto);
      } catch (const ui::InteractionFailure& e) {
        std::printf("script line %d: %s\n", l.numero, e.what());
        failed = true;
      } catch (const std::exception& e) {
        std::printf("script line %d: %s\n", l.numero, e.what());
        failed = true;
      }
    }
  }

 private:
  // A queued answer is used up even when ParseAnswer gives a negative value for it; the box then
  // falls back to the default. With nothing queued, a Yes/No box has no OK bit and gives mrYes, an
  // OK/Cancel box gives mrOk, and a box with neither OK nor Yes also gives mrOk.
  int Resposta(TMsgDlgButtons buttons) {
    if (!respostas_.empty()) {
      int r = ui::ParseAnswer(respostas_.front());
      respostas_.pop_front();
      if (r >= 0) return r;
    }
    for (TMsgDlgBtn b : {mbOK, mbYes})
      if (buttons & (1u << b)) return b == mbOK ? mrOk : mrYes;
    return mrOk;
  }
  TComponent* Componente(const std::string& nome) {
    TCustomForm* f = ui::testing::TargetForm();
    TComponent* c = f ? f->FindComponent(nome) : nullptr;
    if (!c) throw Exception("no component " + nome + " on " + (f ? f->Name() : std::string("the screen")));
    return c;
  }
  template <class T>
  T* De(const std::string& nome) {
    T* t = dynamic_cast<T*>(Componente(nome));
    if (!t) throw Exception(nome + " cannot take that action");
    return t;
  }
  // Splits a line into verb, name and trimmed rest: type Edit1 two words gives type, Edit1 and
  // "two words". Blanks around the text to be typed are lost. Failures are thrown and reported by
  // Executa.
  void Acao(const std::string& linha) {
    std::istringstream in(linha);
    std::string verbo, nome;
    in >> verbo >> nome;
    std::string resto;
    std::getline(in, resto);
    resto = Trim(resto);
    if (verbo.empty() || verbo[0] == '#') return;
    if (verbo == "answer") {
      respostas_.push_back(nome);
    } else if (verbo == "click") {
      ui::testing::Click(De<TControl>(nome));
    } else if (verbo == "type") {
      ui::testing::EnterText(De<TCustomEdit>(nome), resto);
    } else if (verbo == "check") {
      ui::testing::Check(De<TCustomCheckBox>(nome), resto == "1");
    } else if (verbo == "tab") {
      ui::testing::ChooseTab(De<TPageControl>(nome), De<TTabSheet>(resto));
    } else if (verbo == "pick" || verbo == "dblpick") {
      auto* v = De<TcxGridDBTableView>(nome);
      // Rows count from 1 in the script and from 0 in the grid call: pick V 3 clicks row index 2.
      // A rest that does not start with a number makes stoi throw, which Executa reports as a
      // failed line.
      const int linhaGrade = std::stoi(resto) - 1;
      if (verbo == "pick")
        ui::testing::ClickCell(v, linhaGrade);
      else
        ui::testing::DblClickCell(v, linhaGrade);
    } else if (verbo == "dump") {
      TCustomForm* f = ui::testing::TargetForm();
      if (!nome.empty())
        std::printf("%s", ui::DumpForm(*De<TControl>(nome)).c_str());
      else if (f)
        std::printf("%s", ui::DumpForm(*f).c_str());
    } else {
      throw Exception("unknown script action " + verbo);
    }
  }
  std::deque<Linha> linhas_;
  std::deque<std::string> respostas_;
};

class Biblioteca {
 public:
  // RTLD_NOW resolves the library's function references at load time, so a missing one fails here
  // and not in the middle of a call.
  explicit Biblioteca(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    // Throwing from the constructor means the destructor does not run, so dlclose is never given a
    // null handle.
    if (!handle_) throw Exception(std::string("cannot load ") + path + ": " + dlerror());
  }
  ~Biblioteca() { dlclose(handle_); }
  Biblioteca(const Biblioteca&) = delete;
  Biblioteca& operator=(const Biblioteca&) = delete;
  template <class Fn>
  Fn* Export(const char* name) {
    void* p = dlsym(handle_, name);
    if (!p) throw Exception(std::string("the library has no export ") + name);
    return reinterpret_cast<Fn*>(p);
  }

 private:
  void* handle_;
};

}  // namespace

int SalesParametersCommand(const std::vector<std::string>& args, oracle::Session& hostSession,
                           const SalesParametersConnection& connection) {
  std::string modal = "1", script, libPath = rtl::ProgramFolder() + "../lib/libTarvolib.so";
  for (size_t i = 1; i < args.size(); ++i) {
    // Moves i on to the value, so the loop does not read the value as an option of its own.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw Exception("missing value for " + args[i]);
      return args[++i];
    };
    if (args[i] == "--modal") modal = value();
    else if (args[i] == "--script") script = value();
    else if (args[i] == "--lib") libPath = value();
    else throw Exception("unknown option " + args[i]);
  }
  if (modal != "0" && modal != "1") throw Exception("--modal takes 0 or 1");
  std::deque<Linha> linhas;
  if (!script.empty()) {
    std::ifstream in(script);
    if (!in) throw Exception("cannot read the script " + script);
    std::string l;
    for (int n = 1; std::getline(in, l); ++n) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (!Trim(l).empty()) linhas.push_back({n, l});
    }
  }

  // The host's own session stays open on the database the library connects to.
  TDatabase hostDatabase;
  hostDatabase.SetHandle(&hostSession);
  // Declared after hostDatabase and so destroyed before it, which takes the caller's session off
  // the handle while the object still exists, on a normal return and on an exception alike.
  struct Solta {
    TDatabase& d;
    ~Solta() { d.SetHandle(nullptr); }
  } solta{hostDatabase};

  Roteiro roteiro(std::move(linhas));
  IInteraction* anterior = &Interaction();
  SetInteraction(&roteiro);
  // Puts the previous interaction back before roteiro is destroyed, so no pointer to a dead object
  // stays installed.
  struct Devolve {
    IInteraction* a;
    ~Devolve() { SetInteraction(a); }
  } devolve{anterior};

  Biblioteca lib(libPath);
  using DBSyncXEFn = void(void*, void*, const char*);
  using ExFn = void(void*, unsigned char);
  using LibExitFn = void();
  // The three exports are looked up before one is called, so a library lacking any of them is
  // refused before the connection text is handed over.
  auto* dbsync = lib.Export<DBSyncXEFn>("DBSyncXE");
  auto* abre = lib.Export<ExFn>("Ex_F_ParametrosVenda");
  auto* libexit = lib.Export<LibExitFn>("LibExit");

  // The connection text in the system's 8-bit code page; the password only here.
  const std::string texto = rtl::Utf8ToCp1252("SERVER NAME=" + connection.db + "\r\nUSER NAME=" + connection.user +
                                              "\r\nPASSWORD=" + connection.password +
                                              "\r\nDEFAULT COMPANY=" + connection.company + "\r\n");
  int status = 0;
  try {
    dbsync(nullptr, nullptr, texto.c_str());
    abre(nullptr, modal == "1" ? 1 : 0);
    roteiro.Executa(nullptr);  // modeless: the screen is still shown
  } catch (const EAbort&) {
    // A silent abort is no error: status stays 0, though the script lines left are not run.
    std::printf("the library ended the action silently\n");
  } catch (const std::exception& e) {
    std::printf("library error: %s\n", e.what());
    status = 1;
  }
  // LibExit runs after a failed call too, in its own try so that its error is reported as well.
  try {
    libexit();
  } catch (const std::exception& e) {
    std::printf("library error at exit: %s\n", e.what());
    status = 1;
  }
  // A library error (1) outranks a failed script line (4).
  if (roteiro.failed && status == 0) status = 4;
  return status;
}

}  // namespace host
