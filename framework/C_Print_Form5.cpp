/*
 * Builds a report dialog and supplies the export helpers its descendants call. Buttons are bound
 * in the constructor and the preview and print clicks are guarded in FormCreate, after descendants
 * have bound their own handlers. The exports take the query or report as an argument and write to
 * a given path; exportar_excel and exportar_pdf first pass through PodeGravar, while
 * exportar_excel2 goes straight to writing and may end in AbrePlanilha.
 */
#include "framework/C_Print_Form5.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_Library.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "platform/print/DataSetRows.h"
#include "platform/rtl/Paths.h"

// The constructor does not set this pointer; whoever creates the shared instance has to store it
// here.
TF_Print_Form5* F_Print_Form5 = nullptr;

TF_Print_Form5::TF_Print_Form5(TComponent* owner) : TForm(owner) {
  SetCaption("Relatorio");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  PrintDialog1 = make<TPrintDialog>("PrintDialog1").Options(poPageNums);
  MontaBarra(this);
  // Glyphs stand above the captions.
  B_Visualiza = BotaoBarra("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo")
                    .OnClick(this, &TF_Print_Form5::B_VisualizaClick);
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprimir o relatório").OnClick(this, &TF_Print_Form5::B_ImprimeClick);
  // Hidden and without a handler at this level: a descendant that offers exports has to show the
  // button and bind it. The same goes for B_Envia.
  B_Exportar = BotaoBarra("B_Exportar", "E&xportar", "Exportar").Visible(false);
  B_Envia = BotaoBarra("B_Envia", "&Envia", "Enviar E-mail").Visible(false);
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela").OnClick(this, &TF_Print_Form5::B_SairClick);
  ToolButton1 = DivisorBarra("ToolButton1");
  siLang_F_Print_Form5 = make<TsiLang>("siLang_F_Print_Form5");
  // The dialog can be built without the library's data module; it then gets no dispatcher instead
  // of reading through a null pointer.
  if (DataModule_Library) siLang_F_Print_Form5->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  OnCreate = ui::Bind(this, &TF_Print_Form5::FormCreate);
  OnShow = ui::Bind(this, &TF_Print_Form5::FormShow);
  OnKeyPress = ui::Bind(this, &TF_Print_Form5::FormKeyPress);
}

void TF_Print_Form5::FormCreate(TObject*) {
  Application->ProcessMessages();
  BotoesProtegidos.Guard(*this, B_Visualiza);
  BotoesProtegidos.Guard(*this, B_Imprime);
  BotoesProtegidos.Reset();
}

void TF_Print_Form5::FormShow(TObject*) {}

void TF_Print_Form5::FormKeyPress(TObject*, char16_t& Key) {
  AplicaRegraEnter(this, Key, {.MemoRecebeEnter = true});
}

void TF_Print_Form5::B_VisualizaClick(TObject*) {}

void TF_Print_Form5::B_ImprimeClick(TObject*) {}

void TF_Print_Form5::B_SairClick(TObject*) { Close(); }

void TF_Print_Form5::Preview(TObject*, print::report::TBandedReport* Report) {
  // Although Application is the owner, the unique_ptr frees the window as soon as Execute returns
  // or throws.
  std::unique_ptr<TF_Preview> preview(ui::Create<TF_Preview>(Application));
  preview->Execute(Report);
}

bool TF_Print_Form5::PodeGravar(const std::string& caminho) {
  if (!FileExists(caminho)) return true;
  // Only an explicit Yes permits overwriting; any other way of leaving the box keeps the file.
  return MessageDlg("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?", mtWarning,
                    Buttons({mbYes, mbNo})) == mrYes;
}

void TF_Print_Form5::exportar_excel(TQuery* Q_Registro, const std::string& caminho, int NumeroTotalColunas) {
  if (!PodeGravar(caminho)) return;
  {
    // The inner block restores the cursor before the success message appears, and also when the
    // writer throws. Exceptions are not caught here, so they reach the caller and the message is
    // skipped.
    ui::CursorGuard cursor(crSQLWait);
    print::DataSetRows linhas(*Q_Registro);
    // Works on a copy, so the column limit of this export does not stay behind in XLS for the next
    // one.
    print::XlsxOptions opcoes = XLS;
    opcoes.maxColumns = NumeroTotalColunas;
    opcoes.fitColumns = true;
    print::WriteXlsx(linhas, caminho, opcoes);
  }
  MessageDlg("Relatório exportado com sucesso", mtInformation, Buttons({mbOK}));
}

void TF_Print_Form5::exportar_excel2(TQuery* Q_Registro, const std::string& caminho) {
  try {
    print::DataSetRows linhas(*Q_Registro);
    print::XlsxOptions opcoes = XLS;
    // 0 lifts the column limit, whatever XLS holds.
    opcoes.maxColumns = 0;
    print::WriteXlsx(linhas, caminho, opcoes);
  } catch (const std::exception&) {
    MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
               mtInformation, Buttons({mbOK}));
    // Leaves before the question below, so a failed export is not offered for opening.
    return;
  }
  if (Application->MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?", ".:: Processo Concluído ::.",
                              MB_YESNO | MB_ICONQUESTION) == IDYES)
    AbrePlanilha(caminho);
}

void TF_Print_Form5::exportar_pdf(print::report::TBandedReport* ppRelatorio_, const std::string& caminho) {
  if (!PodeGravar(caminho)) return;
  // Thrown before SavePdf, so a file already at that path stays as it was.
  if (!ppRelatorio_) throw EInvalidOperation("Nenhum relatório para exportar");
  ppRelatorio_->SavePdf(caminho);
  MessageDlg("Relatório exportado com sucesso", mtInformation, Buttons({mbOK}));
}

void TF_Print_Form5::exportar_relatorio(TQuery* Q_Registro, print::report::TBandedReport* ppRelatorio_,
                                        int NumeroTotalColunas) {
  std::unique_ptr<TF_RelatorioExportar> dialogo(ui::Create<TF_RelatorioExportar>(Application));
  // The dialog gets its inputs before ShowModal, which blocks until it is closed; the query and
  // report must live at least that long.
  dialogo->Q_Registro = Q_Registro;
  dialogo->ppRelatorio = ppRelatorio_;
  dialogo->NumeroTotalColunas = NumeroTotalColunas;
  dialogo->ShowModal();
}

void TF_Print_Form5::AbrePlanilha(const std::string& caminho) {
  try {
    // Returns only on success: a false result and an exception both fall through to the same
    // warning.
    if (AbreArquivo(caminho)) return;
  } catch (const std::exception&) {
    // No program to open it: the warning below.
  }
  Application->MessageBox(
      "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!",
      ".:: Advertência ::.", MB_ICONWARNING);
}
