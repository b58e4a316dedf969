#pragma once
// TRDprint: the character-cell printing component of the host's screens. A
// report is composed in memory between Abrir and Fechar and only then printed
// (handed to the process's printer, see Printer.h) or shown in the preview.
//
// Only one report is open in the process: text, new pages and Fechar given to
// any TRDprint land on that report. Settings stay on the component after a
// run; the host owns it.
//
// Dialogs go through the interaction service (platform/ui/Interaction.h):
//
//   kind "TRDprint.Setup"   the set-up dialog. subject: TRDprint* (the component).
//                           values in and out: "Impressora" (printer name),
//                           "Copias" (copies, >= 1), "Preview" ("1" / "0").
//                           Returns true when confirmed; the values are then
//                           taken back. A cancel abandons the open report.
//   kind "TRDprint.Preview" the preview window. subject: const print::Document*
//                           (the finished report). values in: "BotaoImprimir"
//                           ("0" usable, "1" shown but disabled, "2" hidden).
//                           Returns true when the user printed from it; that
//                           counts only while the button is usable.
#include <functional>
#include <string>

#include "platform/print/Document.h"
#include "platform/rtl/Classes.h"

struct TOpcoesPreview {
  bool Preview = false;
  TBotaoImprimir BotaoImprimir = Ativo;
};

class TRDprint : public TComponent {
 public:
  explicit TRDprint(TComponent* owner = nullptr);
  // A report still open from this component is dropped unprinted.
  ~TRDprint() override;
  const char* ClassName() const override { return "TRDprint"; }

  int TamanhoQteLinhas = 66;
  int TamanhoQteColunas = 80;
  TTamanhoLPP TamanhoQteLPP = Seis;
  TFonteTamanho FonteTamanhoPadrao = S10cpp;
  bool UsaGerenciadorImpr = true;
  std::string PortaComunicacao = "LPT1";
  TOpcoesPreview OpcoesPreview;
  std::string Impressora;
  int Copias = 1;
  // Accents on the way to the printer, its code page and its control sequences.
  TAcentuacao AccentMode = Transliterado;
  int CodePage = 1252;
  print::PrinterModel Model = print::PrinterModel::Epson();
  // The number of the document the open report holds (an invoice number),
  // for naming its output; 0: none.
  double DocumentNumber = 0;
  // A report of several documents: the number of the last (the output is
  // named by the first and the last); 0: one document.
  double DocumentNumberFinal = 0;

  // Receives "Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d" for text refused at a bad position.
  std::function<void(TObject* Sender, const std::string& Mensagem)> OnErro;
  // The host's cancel handler, called when the user cancels the set-up dialog.
  std::function<void(TObject* Sender)> OnCancelaSetup;

  // Starts a report; one still open in the process is abandoned.
  void Abrir();
  // The set-up dialog; true when confirmed. A cancel abandons the open report,
  // after which text calls are ignored and Fechar does nothing.
  bool Setup();
  // Text from line/column on (1-based) in the default pitch and style. Text at
  // a line or column below 1 or above 999, or a column beyond
  // TamanhoQteColunas, is dropped with the error message; lines beyond
  // TamanhoQteLinhas are kept. With no report open the call is ignored.
  void Imp(int linha, int coluna, const std::string& texto);
  // As Imp, with a style word (print::Estilo bits: bold, italic, underline,
  // expanded and at most one pitch).
  void ImpF(int linha, int coluna, const std::string& texto, int estilo);
  void NovaPagina();
  // A warning carried with the open report (rows a layout cut at the form's
  // end); ignored with no report open.
  void Aviso(const std::string& texto);
  // Ends the report: prints it, or shows it in the preview window. When the
  // printer does not take it, the exception reaches the caller and the report
  // is closed all the same.
  void Fechar();
  // A run of several documents in one report: the pages so far are finished
  // and go to the printer's pending output now (Pending in Printer.h), so
  // what was recorded as printed survives a later failure. Raises when they
  // cannot be written; they then count as not written.
  void GravaPaginas();
  // Ends the report with the pages GravaPaginas wrote, dropping any after
  // them (a document the run failed on); with none written it is dropped.
  void FecharGravadas();
  // Drops the open report unprinted (a document the run gave up on); nothing
  // when none is open.
  void Discard();

 private:
  print::Geometry CurrentGeometry() const;
};

namespace print {
// The report open in the process, or null (for tests and the host stand-in).
const Document* OpenDocument();
}  // namespace print
