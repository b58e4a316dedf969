#include "host/ScreenCommand.h"
#include "host/LibraryInProcess.h"
#include "host/ScreenForms.h"
#include "host/UsaInteracao.h"

#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/db/DBTables.h"
#include "platform/print/DBChart.h"
#include "platform/print/Report.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/testing/Testing.h"

namespace host {

const char* const kScreenHelp =
    "  screen [--form NAME] [--modeless] --script FILE [--out DIR]\n"
    "      Opens the customer history (executa_historico_cliente, modal unless\n"
    "      --modeless) and runs FILE, one action per line on the innermost modal\n"
    "      form or else the active one (# starts a comment):\n"
    "        click NAME | dblclick NAME [ROW] | type NAME TEXT | choose NAME ITEM|TAB |\n"
    "        tick NAME | untick NAME | tab | answer ANSWER | dump | close\n"
    "      answer gives the next box its answer (yes, no, ok, cancel, a text for an\n"
    "      input box, file=PATH for a file dialog); dump writes the form and its\n"
    "      grids' rows as shown to DIR/NN-FORM.txt (NN the line), never replacing a\n"
    "      file, with each chart's points and its picture DIR/NN-FORM-CHART.png;\n"
    "      a report's preview writes its pages to DIR/NN-preview.pdf. An action\n"
    "      a user could not do, a box nobody answered or a library error ends the\n"
    "      run with its text and exit status 1.\n"
    "      --form NAME opens instead, in this process, a screen no export reaches\n"
    "      (the library's code linked into the host, on the adopted session):\n"
    "      NAME is the screen's class name (TF_Titulo_Receber_Novo, ...); an\n"
    "      unknown name is refused with the list of known ones.\n"
    "      With --out, a file the library opens or prints (a slip, a report) is\n"
    "      copied to DIR/files instead (ZELOR_FILES_OUT, unless set), never over\n"
    "      another file, and its path printed.\n";

ScreenArguments ParseScreenArguments(const std::vector<std::string>& args) {
  ScreenArguments a;
  for (size_t i = 1; i < args.size(); ++i) {
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw Exception("screen: " + args[i] + " needs a value");
      return args[++i];
    };
    if (args[i] == "--modeless") a.modal = false;
    else if (args[i] == "--script") a.script = value();
    else if (args[i] == "--out") a.out = value();
    else if (args[i] == "--form") a.form = value();
    else throw Exception("screen: unexpected " + args[i]);
  }
  if (a.script.empty()) throw Exception("screen: name the script with --script FILE");
  if (!a.form.empty()) {
    std::string conhecidas;
    bool achou = false;
    for (const ScreenForm& f : ScreenForms()) {
      achou = achou || a.form == f.name;
      conhecidas += (conhecidas.empty() ? "" : ", ") + std::string(f.name);
    }
    if (!achou) throw Exception("screen: no screen " + a.form + " (known: " + conhecidas + ")");
  }
  std::ifstream f(a.script);
  if (!f) throw Exception("screen: cannot read the script " + a.script);
  return a;
}

namespace {

struct Linha {
  int numero;
  std::string verbo, nome, resto;
};

std::vector<Linha> LeScript(const std::string& path) {
  std::ifstream f(path);
  std::vector<Linha> linhas;
  std::string texto;
  for (int n = 1; std::getline(f, texto); ++n) {
    if (!texto.empty() && texto.back() == '\r') texto.pop_back();
    std::istringstream in(texto);
    Linha l{n, "", "", ""};
    in >> l.verbo;
    if (l.verbo.empty() || l.verbo[0] == '#') continue;
    in >> l.nome;
    std::getline(in >> std::ws, l.resto);
    linhas.push_back(l);
  }
  return linhas;
}

// A failure of the script, named by its line.
struct FalhaDoScript : ui::InteractionFailure {
  using ui::InteractionFailure::InteractionFailure;
};

// The person at the screen, reading the script: each box takes the next
// queued answer and is printed with it; a box without one ends the run.
class ScreenRun : public ui::ScriptedInteraction {
 public:
  ScreenRun(std::vector<Linha> linhas, std::string out) : linhas_(std::move(linhas)), out_(std::move(out)) {}

  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    Exige("box \"" + text + "\"");
    const int r = ScriptedInteraction::MessageDlg(text, type, buttons);
    std::printf("[%s] %s -> %d\n", ui::KindName(type), text.c_str(), r);
    return r;
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    Exige("box \"" + text + "\"");
    const int r = ScriptedInteraction::MessageBox(text, caption, flags);
    std::printf("[%s] %s -> %d\n", caption.c_str(), text.c_str(), r);
    return r;
  }
  void ShowMessage(const std::string& text) override {
    Exige("box \"" + text + "\"");
    ScriptedInteraction::ShowMessage(text);
    std::printf("[message] %s\n", text.c_str());
  }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    Exige("input box \"" + prompt + "\"");
    return ScriptedInteraction::InputQuery(caption, prompt, value);
  }
  bool ExecuteDialog(DialogRequest& request) override {
    Exige("dialog " + request.kind);
    // A report's preview is what the user reads: its pages go to a file.
    auto* const* pp = request.kind == "TBandedReport.Preview"
                          ? std::any_cast<const print::report::LaidOut*>(&request.subject)
                          : nullptr;
    if (pp && *pp) {
      const print::report::LaidOut* paginas = *pp;
      const std::string p = Arquivo("preview", ".pdf");
      Grava(p, print::report::RenderPdf(*paginas));
      std::printf("preview %s (%zu pages)\n", p.c_str(), paginas->pages.size());
    }
    return ScriptedInteraction::ExecuteDialog(request);
  }
  // The script goes on inside the modal run until the form closes; a script
  // that ends first closes it.
  int ShowModal(TCustomForm& form) override {
    std::printf("(modal %s)\n", form.ClassName());
    Executa(&form);
    if (!form.ModalRunEnded()) {
      form.SetModalResult(mrCancel);
      Application->ModalStep();
    }
    return form.ModalResult();
  }
  void Executa(TCustomForm* modal) {
    while (proxima_ < linhas_.size()) {
      if (modal && modal->ModalRunEnded()) return;
      const Linha& l = linhas_[proxima_++];
      try {
        Acao(l);
      } catch (const FalhaDoScript&) {
        throw;  // already names its line (a modal run inside this one)
      } catch (const ui::InteractionFailure& e) {
        throw FalhaDoScript("line " + std::to_string(l.numero) + ": " + e.what());
      }
    }
  }
  bool Terminou() const { return proxima_ >= linhas_.size(); }

 private:
  void Exige(const std::string& o) {
    if (answers.empty()) throw ui::InteractionFailure("a " + o + " that nobody answered");
  }
  template <class T>
  T* Controle(TCustomForm* f, const Linha& l) {
    TComponent* c = f->FindComponent(l.nome);
    if (!c) throw ui::InteractionFailure(std::string(f->ClassName()) + " has no control " + l.nome);
    T* t = dynamic_cast<T*>(c);
    if (!t) throw ui::InteractionFailure(l.nome + " cannot take \"" + l.verbo + "\"");
    return t;
  }
  void Acao(const Linha& l) {
    if (l.verbo == "answer") {
      answers.push_back(l.resto.empty() ? l.nome : l.nome + " " + l.resto);
      return;
    }
    TCustomForm* f = ui::testing::TargetForm();
    if (!f) throw ui::InteractionFailure("no form is open for \"" + l.verbo + "\"");
    if (l.verbo == "click") {
      ui::testing::Click(Controle<TControl>(f, l));
    } else if (l.verbo == "dblclick") {
      TComponent* c = f->FindComponent(l.nome);
      if (auto* grid = dynamic_cast<TcxGrid*>(c)) {
        ui::testing::DblClickCell(grid->ActiveView(), l.resto.empty() ? 0 : std::stoi(l.resto));
      } else if (auto* dbgrid = dynamic_cast<TCustomDBGrid*>(c)) {
        ui::testing::DblClickRow(dbgrid, l.resto.empty() ? 1 : std::stoi(l.resto));
      } else {
        ui::testing::DblClick(Controle<TControl>(f, l));
      }
    } else if (l.verbo == "type") {
      ui::testing::EnterText(Controle<TCustomEdit>(f, l), l.resto);
    } else if (l.verbo == "choose") {
      if (auto* paginas = dynamic_cast<TPageControl*>(f->FindComponent(l.nome))) {
        TTabSheet* aba = nullptr;
        for (int i = 0; i < paginas->PageCount(); ++i)
          if (paginas->Pages(i)->Caption() == l.resto) aba = paginas->Pages(i);
        if (!aba) throw ui::InteractionFailure(l.nome + " has no tab \"" + l.resto + "\"");
        ui::testing::ChooseTab(paginas, aba);
      } else {
        ui::testing::ChooseItem(Controle<TCustomComboBox>(f, l), l.resto);
      }
    } else if (l.verbo == "tick" || l.verbo == "untick") {
      ui::testing::Check(Controle<TCustomCheckBox>(f, l), l.verbo == "tick");
    } else if (l.verbo == "tab") {
      ui::testing::Tab();
    } else if (l.verbo == "dump") {
      Dump(*f, l.numero);
    } else if (l.verbo == "close") {
      ui::testing::CloseBox(f);
    } else {
      throw ui::InteractionFailure("unknown action \"" + l.verbo + "\"");
    }
  }
  void Dump(TCustomForm& f, int numero) {
    const std::string p = Arquivo(f.ClassName(), ".txt", numero);
    Grava(p, ui::DumpForm(f) + Grades(f) + Graficos(f, p));
    std::printf("dump %s\n", p.c_str());
  }
  // DIR/NN-NAME.EXT, NN the script line, never an existing file.
  std::string Arquivo(const std::string& nome, const std::string& ext, int numero = -1) {
    namespace fs = std::filesystem;
    fs::create_directories(out_);
    if (numero < 0) numero = proxima_ > 0 ? linhas_[proxima_ - 1].numero : 0;  // the line being run
    char prefixo[16];
    std::snprintf(prefixo, sizeof prefixo, "%02d-", numero);
    fs::path p = fs::path(out_) / (prefixo + nome + ext);
    for (int n = 2; fs::exists(p); ++n) p = fs::path(out_) / (prefixo + nome + "-" + std::to_string(n) + ext);
    return p.string();
  }
  static void Grava(const std::string& p, const std::string& conteudo) {
    std::ofstream o(p, std::ios::binary);
    o << conteudo;
    if (!o) throw Exception("screen: cannot write " + p);
  }
  // Each chart a user can see: its texts and points, and the picture beside
  // the dump (DUMP-NAME.png).
  static std::string Graficos(TCustomForm& f, const std::string& dump) {
    std::string out;
    for (int i = 0; i < f.ComponentCount(); ++i) {
      auto* chart = dynamic_cast<TDBChart*>(f.Components(i));
      if (!chart || !ui::testing::CanUserReach(chart)) continue;
      out += "\n" + chart->Name() + ": \"" + chart->Title + "\", axis \"" + chart->LeftAxisTitle + "\", foot \"" +
             chart->Foot + "\"\n";
      for (const TChartSeries* s : chart->Series()) {
        out += std::string(s->ClassName()) + " " + s->Name() + ":\n";
        for (const print::chart::Point& pt : s->Points()) out += pt.label + " | " + FormatFloat(chart->ValueFormat, pt.y) + "\n";
      }
      const std::string png = dump.substr(0, dump.size() - 4) + "-" + chart->Name() + ".png";
      Grava(png, chart->RenderPng());
      out += "picture " + png + "\n";
    }
    return out;
  }

  // The rows of a data set, one cell per column as shown; the current row kept.
  struct Coluna {
    std::string titulo;
    std::function<TField*()> campo;
  };
  static std::string Linhas(const std::string& nome, TDataSet* ds, const std::vector<Coluna>& colunas) {
    std::string out = "\n" + nome + ":\n";
    for (size_t c = 0; c < colunas.size(); ++c) out += (c ? " | " : "") + colunas[c].titulo;
    out += "\n";
    if (!ds || !ds->Active()) return out;
    const TBookmark marca = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
      for (size_t c = 0; c < colunas.size(); ++c) {
        TField* campo = colunas[c].campo();
        out += (c ? " | " : "") + (campo ? campo->DisplayText() : std::string());
      }
      out += "\n";
    }
    if (ds->BookmarkValid(marca)) ds->GotoBookmark(marca);
    ds->EnableControls();
    return out;
  }
  // Each grid a user can see, with its captions and rows.
  static std::string Grades(TCustomForm& f) {
    std::string out;
    for (int i = 0; i < f.ComponentCount(); ++i) {
      TComponent* c = f.Components(i);
      if (auto* grid = dynamic_cast<TcxGrid*>(c); grid && ui::testing::CanUserReach(grid) && grid->ActiveView()) {
        TcxGridDBTableView* view = grid->ActiveView();
        std::vector<Coluna> colunas;
        for (int k = 0; k < view->ColumnCount(); ++k)
          if (TcxGridDBColumn* col = view->Columns(k); col->Visible())
            colunas.push_back({col->Caption(), [col] { return col->Field(); }});
        out += Linhas(grid->Name(), view->DataController().DataSet(), colunas);
      } else if (auto* dbgrid = dynamic_cast<TCustomDBGrid*>(c); dbgrid && ui::testing::CanUserReach(dbgrid)) {
        std::vector<Coluna> colunas;
        for (int k = 0; k < dbgrid->Columns().Count(); ++k)
          if (TColumn* col = dbgrid->Columns()[k]; col->Visible())
            colunas.push_back({col->Title().Caption, [col] { return col->Field(); }});
        out += Linhas(dbgrid->Name(), dbgrid->DataSource() ? dbgrid->DataSource()->DataSet() : nullptr, colunas);
      }
    }
    return out;
  }

  std::vector<Linha> linhas_;
  size_t proxima_ = 0;
  std::string out_;
};

// The files the library opens or prints land in the run's output folder.
void PastaDeArquivos(const ScreenArguments& args) {
  if (args.out.empty() || std::getenv("ZELOR_FILES_OUT")) return;
  ::setenv("ZELOR_FILES_OUT", (std::filesystem::path(args.out) / "files").string().c_str(), 1);
}

}  // namespace

int ScreenCommand(const ScreenArguments& args, const std::function<void*(const char*)>& exportNamed) {
  PastaDeArquivos(args);
  using ExecutaFn = void(void*, uint8_t);
  auto* executa = reinterpret_cast<ExecutaFn*>(exportNamed("executa_historico_cliente"));
  ScreenRun run(LeScript(args.script), args.out);
  UsaInteracao usa(&run);
  executa(nullptr, args.modal ? 1 : 0);
  // Modeless, the screen stays open: the script drives it now.
  run.Executa(nullptr);
  return 0;
}

int ScreenFormCommand(const ScreenArguments& args, oracle::Session& session) {
  PastaDeArquivos(args);
  ScreenRun run(LeScript(args.script), args.out);
  UsaInteracao usa(&run);
  LibraryInProcess biblioteca(session);
  std::unique_ptr<TCustomForm> tela(CreateScreenForm(args.form, Application));
  if (args.modal) {
    tela->ShowModal();
  } else {
    tela->Show();
    run.Executa(nullptr);
  }
  return 0;
}

}  // namespace host
