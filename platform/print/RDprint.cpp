#include "platform/print/RDprint.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/print/Printer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

namespace {

struct OpenReport {
  print::Document document;
  TRDprint* owner = nullptr;
  int seq = 0;
  size_t written = 0;  // pages handed to the pending output
};

std::unique_ptr<OpenReport>& Current() {
  static std::unique_ptr<OpenReport> open;
  return open;
}

int NextDocumentNumber() {
  static int number = 0;
  return ++number;
}

void Deliver(std::unique_ptr<OpenReport> report) {
  if (std::shared_ptr<print::IPrintSink> sink = print::Printer()) sink->Deliver(report->document);
}

// The open report leaves the process as abandoned: nothing of it is printed.
void AbandonOpen() {
  std::unique_ptr<OpenReport> report = std::move(Current());
  if (!report) return;
  report->document.outcome = print::Outcome::Abandoned;
  Deliver(std::move(report));
}

std::string InvalidPosition(int line, int column) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d", line, column);
  return buf;
}

}  // namespace

void TRDprint::Discard() {
  AbandonOpen();
}

namespace print {
const Document* OpenDocument() { return Current() ? &Current()->document : nullptr; }
}  // namespace print

TRDprint::TRDprint(TComponent* owner) : TComponent(owner) {}

TRDprint::~TRDprint() {
  if (Current() && Current()->owner == this) Current().reset();
}

print::Geometry TRDprint::CurrentGeometry() const {
  print::Geometry g;
  g.lines = TamanhoQteLinhas;
  g.columns = TamanhoQteColunas;
  g.lpp = TamanhoQteLPP;
  g.pitch = FonteTamanhoPadrao;
  return g;
}

void TRDprint::Abrir() {
  AbandonOpen();
  auto report = std::make_unique<OpenReport>();
  report->owner = this;
  print::Document& d = report->document;
  d.number = NextDocumentNumber();
  d.component = Name();
  d.opened = d.geometry = CurrentGeometry();
  d.pages.emplace_back();
  DocumentNumber = 0;
  DocumentNumberFinal = 0;
  Current() = std::move(report);
}

bool TRDprint::Setup() {
  DialogRequest request;
  request.kind = "TRDprint.Setup";
  request.values["Impressora"] = Impressora;
  request.values["Copias"] = std::to_string(Copias);
  request.values["Preview"] = OpcoesPreview.Preview ? "1" : "0";
  request.subject = this;
  if (!Interaction().ExecuteDialog(request)) {
    AbandonOpen();
    if (OnCancelaSetup) OnCancelaSetup(this);
    return false;
  }
  Impressora = request.values["Impressora"];
  Copias = std::max(1, StrToIntDef(request.values["Copias"], Copias));
  OpcoesPreview.Preview = request.values["Preview"] == "1";
  return true;
}

void TRDprint::Imp(int linha, int coluna, const std::string& texto) { ImpF(linha, coluna, texto, 0); }

void TRDprint::ImpF(int linha, int coluna, const std::string& texto, int estilo) {
  OpenReport* report = Current().get();
  if (!report) return;
  if (linha < 1 || linha > 999 || coluna < 1 || coluna > 999 || coluna > TamanhoQteColunas) {
    std::string message = InvalidPosition(linha, coluna);
    report->document.errors.push_back(message);
    if (OnErro) OnErro(this, message);
    return;
  }
  print::TextRun run;
  run.line = linha;
  run.column = coluna;
  run.text = texto;
  run.style = estilo;
  run.cpi = print::RunCpi(estilo, FonteTamanhoPadrao);
  run.seq = ++report->seq;
  report->document.pages.back().runs.push_back(std::move(run));
}

void TRDprint::NovaPagina() {
  if (OpenReport* report = Current().get()) report->document.pages.emplace_back();
}

void TRDprint::Aviso(const std::string& texto) {
  if (OpenReport* report = Current().get()) report->document.warnings.push_back(texto);
}

void TRDprint::GravaPaginas() {
  OpenReport* report = Current().get();
  if (!report || report->written == report->document.pages.size()) return;
  if (std::shared_ptr<print::IPrintSink> sink = print::Printer()) {
    print::Document& d = report->document;
    d.geometry = report->owner->CurrentGeometry();
    d.model = report->owner->Model;
    d.accents = report->owner->AccentMode;
    d.codePage = report->owner->CodePage;
    sink->Pending(d, report->written);
  }
  report->written = report->document.pages.size();
}

void TRDprint::FecharGravadas() {
  OpenReport* report = Current().get();
  if (!report) return;
  if (report->written == 0) {
    AbandonOpen();
    return;
  }
  report->document.pages.resize(report->written);
  Fechar();
}

void TRDprint::Fechar() {
  if (!Current()) return;
  std::unique_ptr<OpenReport> report = std::move(Current());
  TRDprint& opener = *report->owner;
  print::Document& d = report->document;
  d.geometry = opener.CurrentGeometry();
  d.port = opener.PortaComunicacao;
  d.printer = opener.Impressora;
  d.spooler = opener.UsaGerenciadorImpr;
  d.preview = opener.OpcoesPreview.Preview;
  d.previewButton = opener.OpcoesPreview.BotaoImprimir;
  d.copies = opener.Copias;
  d.documentNumber = opener.DocumentNumber;
  d.lastDocumentNumber = opener.DocumentNumberFinal;
  d.accents = opener.AccentMode;
  d.codePage = opener.CodePage;
  d.model = opener.Model;
  if (!d.preview) {
    d.outcome = print::Outcome::Printed;
  } else {
    DialogRequest request;
    request.kind = "TRDprint.Preview";
    request.values["BotaoImprimir"] = std::to_string(static_cast<int>(d.previewButton));
    request.subject = static_cast<const print::Document*>(&d);
    bool printed = Interaction().ExecuteDialog(request);
    d.outcome = printed && d.previewButton == Ativo ? print::Outcome::PrintedFromPreview : print::Outcome::Previewed;
  }
  Deliver(std::move(report));
}
