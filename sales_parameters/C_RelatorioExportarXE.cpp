/*
 * Asks for a path and a format and hands the work to the report form that opened it. Relatorio,
 * Consulta and Dono are set by that form before ShowModal; saving reads them but does no writing
 * of its own.
 */
#include "sales_parameters/C_RelatorioExportarXE.h"

#include "platform/rtl/Strings.h"
#include "sales_parameters/C_Print_FormXE.h"

TF_RelatorioExportarXE::TF_RelatorioExportarXE(TComponent* owner) : TCF_Consult_FormXE(owner) {
  SetCaption("Exportar");
  LabelCaminho = make<TLabel>("LabelCaminho").Caption("Caminho");
  edtCaminho = make<TEdit>("edtCaminho");
  btnArquivo = make<TSpeedButton>("btnArquivo").OnClick(this, &TF_RelatorioExportarXE::btnArquivoClick);
  SaveDialog1 = make<TSaveDialog>("SaveDialog1");
  cbFormato = make<TComboBox>("cbFormato").Style(csDropDownList).Items({"Excel", "PDF"}).ItemIndex(0);
  btnSalvar = BotaoBarra("btnSalvar", "&Salvar", "");
  btnSalvar->OnClick = ui::Bind(this, &TF_RelatorioExportarXE::btnSalvarClick);
}

void TF_RelatorioExportarXE::btnArquivoClick(TObject*) {
  if (SaveDialog1->Execute()) edtCaminho->SetText(SaveDialog1->FileName());
}

// The checks run in order: an empty trimmed path warns, a missing Dono ends quietly, then the
// format picks the export. With PDF chosen, " vendas " is saved as "vendas.pdf"; for Excel the
// trimmed path is passed on unchanged.
void TF_RelatorioExportarXE::btnSalvarClick(TObject*) {
  const std::string caminho = Trim(edtCaminho->Text());
  if (caminho.empty()) {
    MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!", mtWarning, Buttons({mbOK}));
    return;
  }
  if (!Dono) return;
  if (cbFormato->Text() == "PDF") {
    if (Relatorio) Dono->exportar_pdf(*Relatorio, caminho + ".pdf");
  } else if (Consulta) {
    Dono->exportar_excel2(*Consulta, caminho);
  }
}
