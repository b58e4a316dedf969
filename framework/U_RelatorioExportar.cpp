/*
 * Asks for a format and a path, then hands the data to an exporter form that lives as long as this
 * one. Excel output is made from Q_Registro and PDF output from ppRelatorio, both supplied from
 * outside before the save button is pressed.
 */
#include "framework/U_RelatorioExportar.h"

#include "framework/C_Print_Form5.h"

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(TComponent* owner) : TF_Consult_Form5(owner) {
  SetCaption("Exportar");
  B_Localiza->SetCaption("&Salvar");
  B_Localiza->SetHint("Salvar");
  b_detalhe->SetVisible(false);
  b_imprime->SetVisible(false);
  Label1 = make<TLabel>("Label1").Caption("Formato");
  // These texts are also compared literally in FormShow and B_LocalizaClick, so renaming one here
  // means renaming it there.
  cxComboFormaExportar = make<TComboBox>("cxComboFormaExportar").Style(csDropDownList).Items({"Excel", "PDF"});
  Label11 = make<TLabel>("Label11").Caption("Caminho");
  caminho = make<TEdit>("caminho").TabStop(true);
  b_arquivo = make<TButton>("b_arquivo").Caption("...").OnClick(this, &TF_RelatorioExportar::b_arquivoClick);
  SaveDialog1 = make<TSaveDialog>("SaveDialog1").DefaultExt("xlsx");
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
  TF_Consult_Form5::FormCreate(Sender);
  exportador_ = ui::Create<TF_Print_Form5>(Application, &F_Print_Form5);
}

void TF_RelatorioExportar::FormDestroy(TObject* Sender) {
  TF_Consult_Form5::FormDestroy(Sender);
  // The global is cleared only while it still refers to this form's exporter; a different instance
  // stored there since is left alone.
  if (F_Print_Form5 == exportador_) F_Print_Form5 = nullptr;
  TF_Print_Form5* e = exportador_;
  // Cleared before the delete, so code that runs during the destruction finds null rather than a
  // half-destroyed exporter.
  exportador_ = nullptr;
  delete e;
}

void TF_RelatorioExportar::FormShow(TObject* Sender) {
  TF_Consult_Form5::FormShow(Sender);
  cxComboFormaExportar->SetItemIndex(cxComboFormaExportar->Items()->IndexOf("Excel"));
}

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
  if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName());
}

void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
  TF_Consult_Form5::B_LocalizaClick(Sender);
  if (caminho->Text().empty()) {
    MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!", mtInformation,
               Buttons({mbOK}));
    // Focus moves only if the edit can take it, and the form stays open for the user to supply a
    // path.
    if (caminho->CanFocus()) caminho->SetFocus();
    return;
  }
  if (cxComboFormaExportar->Text() == "PDF")
    exportador_->exportar_pdf(ppRelatorio, caminho->Text() + ".pdf");
  else if (cxComboFormaExportar->Text() == "Excel")
    exportador_->exportar_excel2(Q_Registro, caminho->Text());
}
