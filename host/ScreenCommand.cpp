/*
 * Runs a script against the library's screens as a user would and records what they show.
 * ParseScreenArguments turns the options into the arguments both commands take; ScreenCommand
 * opens the customer history through an export, ScreenFormCommand opens a named form in this
 * process. Either way a ScreenRun is installed as the interaction, so boxes, dialogs and modal
 * forms come back to it and read one shared list of lines, nested modal runs included. An answer
 * line must come before the action that raises its box. In a form run, printed reports become PDF
 * files, and stored approval reports are compared before and after.
 */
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
#include <map>
#include <memory>
#include <sstream>

#include "framework/U_Library.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Engine.h"
#include "platform/print/DBChart.h"
#include "platform/print/Printer.h"
#include "platform/print/Report.h"
#include "platform/print/SafeFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBCtrls.h"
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
    "  screen [--form NAME [--cliente N [--integral]]] [--modeless] --script FILE\n"
    "         [--out DIR]\n"
    "      Opens the customer history (executa_historico_cliente, modal unless\n"
    "      --modeless) and runs FILE, one action per line on the innermost modal\n"
    "      form or else the active one (# starts a comment):\n"
    "        click NAME | dblclick NAME [ROW] | type NAME TEXT | choose NAME ITEM |\n"
    "        tick NAME | untick NAME | cell GRID ROW COLUMN TEXT | row GRID ROW |\n"
    "        select GRID ROW... | tab | answer ANSWER | dump | close\n"
    "      choose picks an item of a list or lookup by its text, or a tab by its\n"
    "      caption; cell types into a data grid's cell (row from 1, column from 0);\n"
    "      row clicks a row of a grid (1 the first), select marks rows of a\n"
    "      multi-select grid; answer gives the next box its answer (yes, no, ok,\n"
    "      cancel, a text for an input box, file=PATH for a file dialog, ok to print\n"
    "      from a report's preview); dump writes the form and its grids' rows as\n"
    "      shown to DIR/NN-FORM.txt (NN the line), never replacing a file, with\n"
    "      each chart's points and its picture DIR/NN-FORM-CHART.png; a report's\n"
    "      preview writes its pages to DIR/NN-preview.pdf. An action a user could\n"
    "      not do, a box nobody answered or a library error (its error form) ends\n"
    "      the run with its text and exit status 1.\n"
    "      --form NAME opens instead, in this process, a screen no export reaches\n"
    "      (the library's code linked into the host, on the adopted session):\n"
    "      NAME is the screen's class name (TF_Titulo_Receber_Novo, ...); an\n"
    "      unknown name is refused with the list of known ones.\n"
    "      With --out, a file the library opens or prints (a slip, a report) is\n"
    "      copied to DIR/files instead (ZELOR_FILES_OUT, unless set), never over\n"
    "      another file, and its path printed.\n"
    "      TF_Recebimento_Titulo opens as the goods-return wizard's \"&Baixa Título\"\n"
    "      does, for the return's customer --cliente N (an integral return with\n"
    "      --integral). Reports printed from a --form screen are written to DIR as\n"
    "      PDF named by their title (a promissory note by its title number), and\n"
    "      the approval reports the run stored as their stored name; a name\n"
    "      already taken gets a suffix (-2, -3 ...), no file is replaced.\n";

// Checks combinations as well as single options, so a wrong command line fails before a screen
// opens. The screen's needsCustomer decides: with it --cliente is required, without it both
// --cliente and --integral are refused.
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
    else if (args[i] == "--integral") a.opcoes.integral = true;
    else if (args[i] == "--cliente") {
      const std::string n = value();
      double codigo = 0;
      // The digit test comes first because a float parser may also take signs, fractions or
      // exponents: "-5" and "1.5" stop there, while "0" passes it and is refused by the last test.
      if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || !TryStrToFloat(n, codigo) || codigo <= 0)
        throw Exception("screen: --cliente takes a customer code (a whole number), not \"" + n + "\"");
      a.opcoes.cliente = codigo;
    } else throw Exception("screen: unexpected " + args[i]);
  }
  if (a.script.empty()) throw Exception("screen: name the script with --script FILE");
  const bool comCliente = a.opcoes.cliente > 0 || a.opcoes.integral;
  if (a.form.empty() && comCliente) throw Exception("screen: --cliente and --integral go with --form TF_Recebimento_Titulo");
  if (!a.form.empty()) {
    const ScreenForm& tela = FindScreenForm(a.form);
    if (tela.needsCustomer && a.opcoes.cliente <= 0)
      throw Exception("screen: " + a.form + " opens for a customer: give --cliente N");
    if (!tela.needsCustomer && comCliente) throw Exception("screen: " + a.form + " takes no --cliente or --integral");
  }
  std::ifstream f(a.script);
  if (!f) throw Exception("screen: cannot read the script " + a.script);
  return a;
}

namespace {

// The line "cell G 2 0 two words" is kept as verbo cell, nome G and resto "2 0 two words"; verbs
// that need more parts split resto themselves.
struct Linha {
  int numero;
  std::string verbo, nome, resto;
};

std::vector<Linha> LeScript(const std::string& path) {
  std::ifstream f(path);
  std::vector<Linha> linhas;
  std::string texto;
  // n counts skipped lines too, so messages and dump file names carry the number an editor shows.
  for (int n = 1; std::getline(f, texto); ++n) {
    if (!texto.empty() && texto.back() == '\r') texto.pop_back();
    std::istringstream in(texto);
    Linha l{n, "", "", ""};
    in >> l.verbo;
    if (l.verbo.empty() || l.verbo[0] == '#') continue;
    in >> l.nome;
    // Leading blanks go, trailing ones stay part of the text. With nothing after the name, resto
    // stays empty.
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
    // Checked before the inherited method is asked, so a box with no queued answer ends the run
    // with its own text.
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
    // Even a message with nothing to choose needs a queued answer.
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
    // The pointer form of any_cast gives null for a subject of another type instead of throwing,
    // and the stored pointer may itself be null; both are tested. The pages are written after
    // Exige, so an unanswered preview leaves no file.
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
    // The library's error form: the run ends on its text.
    if (std::string(form.ClassName()) == "TF_Erro") {
      auto* memo = dynamic_cast<TCustomEdit*>(form.FindComponent("Memo1"));
      const std::string texto = memo ? memo->Text() : std::string();
      // The form is given its result before the throw, so that its modal run is ended while the
      // exception travels out.
      form.SetModalResult(mrOk);
      Application->ModalStep();
      throw ui::InteractionFailure("the library failed: " + texto);
    }
    Executa(&form);
    // Ends as mrCancel, so a caller that tests for mrOk does not take the unfinished form as
    // confirmed.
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
    // Handled before a form is looked for, so answers can be queued while none is open.
    if (l.verbo == "answer") {
      // The line was split at blanks, so an answer of several words is joined again: "answer
      // file=my slip.pdf" queues "file=my slip.pdf".
      answers.push_back(l.resto.empty() ? l.nome : l.nome + " " + l.resto);
      return;
    }
    // Asked afresh for each line, because the line before may have opened or closed a form.
    TCustomForm* f = ui::testing::TargetForm();
    if (!f) throw ui::InteractionFailure("no form is open for \"" + l.verbo + "\"");
    if (l.verbo == "click") {
      ui::testing::Click(Controle<TControl>(f, l));
    } else if (l.verbo == "dblclick") {
      TComponent* c = f->FindComponent(l.nome);
      // Grids are tried before the general case because they take a row. The number goes through
      // as written; without one a TcxGrid gets 0 and a data grid 1.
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
      } else if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(f->FindComponent(l.nome))) {
        ui::testing::ChooseItem(lookup, LinhaDaLista(*lookup, l.resto));
      } else {
        ui::testing::ChooseItem(Controle<TCustomComboBox>(f, l), l.resto);
      }
    } else if (l.verbo == "tick" || l.verbo == "untick") {
      ui::testing::Check(Controle<TCustomCheckBox>(f, l), l.verbo == "tick");
    } else if (l.verbo == "cell") {
      // cell GRID ROW COLUMN TEXT: typing into a data grid's cell (row from 1, column from 0).
      std::istringstream campos(l.resto);
      int linha = 0, coluna = 0;
      if (!(campos >> linha >> coluna)) throw ui::InteractionFailure("cell needs a row and a column");
      std::string texto;
      std::getline(campos >> std::ws, texto);
      ui::testing::EditCell(Controle<TCustomDBGrid>(f, l), linha, coluna, texto);
    } else if (l.verbo == "select" || l.verbo == "row") {
      auto* grade = Controle<TCustomDBGrid>(f, l);
      std::vector<int> linhas;
      std::istringstream in(l.resto);
      for (std::string n; in >> n;) {
        // The order of the tests guards stoi: letters and signs stop first, then anything over six
        // digits, which keeps the value within int, and last 0. So "-1", "1234567" and "0" are all
        // refused.
        if (n.find_first_not_of("0123456789") != std::string::npos || n.size() > 6 || std::stoi(n) < 1)
          throw ui::InteractionFailure(l.verbo + " takes row numbers from 1, not \"" + n + "\"");
        linhas.push_back(std::stoi(n));
      }
      if (linhas.empty() || (l.verbo == "row" && linhas.size() != 1))
        throw ui::InteractionFailure(l.verbo + " " + l.nome + (linhas.empty() ? " names no row" : " takes one row"));
      if (l.verbo == "row") ui::testing::ClickRow(grade, linhas[0]);
      else ui::testing::SelectRows(grade, linhas);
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
  // The row (1-based) of a lookup's list that shows `texto` (its first list field).
  static int LinhaDaLista(TDBLookupComboBox& lookup, const std::string& texto) {
    TDataSet* lista = lookup.ListSource() ? lookup.ListSource()->DataSet() : nullptr;
    if (!lista || !lista->Active()) throw ui::InteractionFailure(lookup.Name() + " has no list to choose from");
    // ListField can name several fields: "NOME;CODIGO" gives NOME. Without a semicolon find
    // returns npos and the whole text is kept.
    const std::string campo = lookup.ListField().substr(0, lookup.ListField().find(';'));
    int n = 1;
    // Walks the list from its first row and so moves its cursor: it ends on the matching row, or
    // at the end when nothing matches. n keeps step, so the third row gives 3.
    for (lista->First(); !lista->Eof(); lista->Next(), ++n)
      if (TField* c = lista->FindField(campo); c && Trim(c->DisplayText()) == Trim(texto)) return n;
    throw ui::InteractionFailure(lookup.Name() + " lists no \"" + texto + "\"");
  }
  void Dump(TCustomForm& f, int numero) {
    const std::string p = Arquivo(f.ClassName(), ".txt", numero);
    // The whole text is built before the file is opened, and building it writes the charts'
    // pictures, which take their names from p. That is why the path is settled first.
    Grava(p, ui::DumpForm(f) + Grades(f) + Graficos(f, p));
    std::printf("dump %s\n", p.c_str());
  }
  // DIR/NN-NAME.EXT, NN the script line, never an existing file.
  std::string Arquivo(const std::string& nome, const std::string& ext, int numero = -1) {
    namespace fs = std::filesystem;
    fs::create_directories(out_);
    // Executa has already moved proxima_ past the current line, hence the minus one. Before the
    // first line the number is 0.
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
      // Cuts the four characters of ".txt": 07-TF_X.txt and Chart1 give 07-TF_X-Chart1.png. The
      // path passed in must therefore end in a four-character extension.
      const std::string png = dump.substr(0, dump.size() - 4) + "-" + chart->Name() + ".png";
      Grava(png, chart->RenderPng());
      out += "picture " + png + "\n";
    }
    return out;
  }

  // The rows of a data set, one cell per column as shown; the current row kept.
  struct Coluna {
    std::string titulo;
    // A call instead of a stored pointer lets Linhas serve both grid classes without knowing their
    // column types; null stands for a column with no field.
    std::function<TField*()> campo;
  };
  static std::string Linhas(const std::string& nome, TDataSet* ds, const std::vector<Coluna>& colunas) {
    std::string out = "\n" + nome + ":\n";
    for (size_t c = 0; c < colunas.size(); ++c) out += (c ? " | " : "") + colunas[c].titulo;
    out += "\n";
    if (!ds || !ds->Active()) return out;
    // Reading the rows moves the cursor of the live data set. The bookmark brings it back, and
    // controls are disabled meanwhile so the screen does not follow the walk.
    const TBookmark marca = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
      for (size_t c = 0; c < colunas.size(); ++c) {
        TField* campo = colunas[c].campo();
        out += (c ? " | " : "") + (campo ? campo->DisplayText() : std::string());
      }
      out += "\n";
    }
    // The position is restored before the controls come back, so they wake on the row the user
    // had. A bookmark no longer valid is skipped.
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
  // Next line to run, shared by nested modal runs; it only grows.
  size_t proxima_ = 0;
  std::string out_;
};

// The files the library opens or prints land in the run's output folder.
void PastaDeArquivos(const ScreenArguments& args) {
  // A value already in the environment wins. Otherwise --out runs gives runs/files, set for the
  // whole process, which is why both commands call this before they open a screen.
  if (args.out.empty() || std::getenv("ZELOR_FILES_OUT")) return;
  ::setenv("ZELOR_FILES_OUT", (std::filesystem::path(args.out) / "files").string().c_str(), 1);
}
// The printer of a --form run: each banded report printed (from its preview
// or at once) becomes DIR/TITLE.pdf, never replacing a file.
class RelatoriosEmPdf : public print::IPrintSink {
 public:
  // The shared pointer has a deleter that does nothing, because this object lives on the caller's
  // stack and must not be deleted. The destructor sets the printer back to null, so it does not
  // keep pointing at a dead object.
  explicit RelatoriosEmPdf(std::string pasta) : pasta_(std::move(pasta)) { print::SetPrinter(std::shared_ptr<IPrintSink>(this, [](IPrintSink*) {})); }
  ~RelatoriosEmPdf() override { print::SetPrinter(nullptr); }
  RelatoriosEmPdf(const RelatoriosEmPdf&) = delete;
  RelatoriosEmPdf& operator=(const RelatoriosEmPdf&) = delete;
  void Deliver(const print::Document&) override {}
  void DeliverPdf(const std::string& titulo, const std::string& pdf) override {
    std::filesystem::create_directories(pasta_);
    std::string nome = NomeArquivoGuardado(titulo);
    if (nome.empty()) nome = "relatorio";
    const std::string base = print::WriteNewFiles(pasta_ + "/" + nome, {{".pdf", pdf}});
    std::printf("report %s.pdf\n", base.c_str());
  }

 private:
  std::string pasta_;
};

// The approval reports stored in the database before the run, so that those
// the run stored (new or replaced) are written out after it.
class RelatoriosGuardados {
 public:
  // Keeps the full bytes of each stored report, not just its id, since a report replaced under the
  // same id can be told only by its content.
  explicit RelatoriosGuardados(oracle::Session& s) {
    Le(s, [&](int64_t id, const std::string&, const std::string& bytes) { antes_[id] = bytes; });
  }
  void EscreveNovos(oracle::Session& s, const std::string& pasta) const {
    Le(s, [&](int64_t id, const std::string& nome, const std::string& bytes) {
      // Skipped only when the id was there before with the same bytes: a new id or changed content
      // is written.
      if (const auto a = antes_.find(id); a != antes_.end() && a->second == bytes) return;
      std::filesystem::create_directories(pasta);
      std::string arquivo = NomeArquivoGuardado(nome);
      if (arquivo.empty()) arquivo = "relatorio-aprovacao-" + std::to_string(id) + ".pdf";
      const std::filesystem::path p(arquivo);
      // Name and extension go in apart so that a suffix lands between them: slip.pdf becomes
      // slip-2.pdf.
      const std::string base = print::WriteNewFiles(pasta + "/" + p.stem().string(), {{p.extension().string(), bytes}});
      std::printf("stored report %s%s\n", base.c_str(), p.extension().string().c_str());
    });
  }

 private:
  static void Le(oracle::Session& s, const std::function<void(int64_t, const std::string&, const std::string&)>& f) {
    auto q = s.Prepare("SELECT ID_TITULO_RECEBER_ANEXO, NOME_RELATORIO, RELATORIO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER_ANEXO "
                       "WHERE RELATORIO_APROVACAO IS NOT NULL ORDER BY ID_TITULO_RECEBER_ANEXO");
    q->Execute();
    while (q->Fetch()) {
      const oracle::Value& id = q->Get(0);
      // The key may arrive as an integer or as a number; both end as int64_t, so the reads before
      // and after the run use the same map keys.
      const int64_t chave = id.kind == oracle::Value::Kind::Integer ? id.integer : static_cast<int64_t>(id.number);
      const oracle::Value& b = q->Get(2);
      f(chave, q->Get(1).IsNull() ? std::string() : q->Get(1).text, std::string(b.bytes.begin(), b.bytes.end()));
    }
  }
  std::map<int64_t, std::string> antes_;
};

}  // namespace

int ScreenCommand(const ScreenArguments& args, const std::function<void*(const char*)>& exportNamed) {
  PastaDeArquivos(args);
  using ExecutaFn = void(void*, uint8_t);
  auto* executa = reinterpret_cast<ExecutaFn*>(exportNamed("executa_historico_cliente"));
  ScreenRun run(LeScript(args.script), args.out);
  // The script is read and installed before the screen opens, because a modal call returns only
  // when the screen has closed and the script works inside it.
  UsaInteracao usa(&run);
  executa(nullptr, args.modal ? 1 : 0);
  // Modeless, the screen stays open: the script drives it now.
  run.Executa(nullptr);
  return 0;
}

int ScreenFormCommand(const ScreenArguments& args, oracle::Session& session) {
  PastaDeArquivos(args);
  const ScreenForm& forma = FindScreenForm(args.form);
  ScreenRun run(LeScript(args.script), args.out);
  UsaInteracao usa(&run);
  RelatoriosEmPdf relatorios(args.out);
  // Taken before the library starts, so that reports stored during the run stand out against it.
  const RelatoriosGuardados guardados(session);
  {
    // The inner block ends the library's stay before the stored reports are read again. Objects go
    // in reverse order, so a screen made here is destroyed while biblioteca still exists.
    LibraryInProcess biblioteca(session);
    // A form with its own opener is opened by it, with the options, and lines still unread run
    // afterwards. Otherwise the form is created and owned here.
    if (forma.open) {
      forma.open(Application, args.opcoes);
      run.Executa(nullptr);
    } else {
      std::unique_ptr<TCustomForm> tela(forma.create(Application));
      if (args.modal) {
        tela->ShowModal();
      } else {
        tela->Show();
        run.Executa(nullptr);
      }
    }
  }
  // Reached only when nothing was thrown; after a failed run the stored reports are not written
  // out.
  guardados.EscreveNovos(session, args.out);
  return 0;
}

}  // namespace host
