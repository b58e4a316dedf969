/*
 * Gives report screens a toolbar and the routines that write a report out as PDF or its rows as a
 * spreadsheet. Preview and print go through ui::RunGuarded, which share the one BotaoClicado flag,
 * to virtual handlers that are empty here and that a descendant overrides. ExportarRelatorio opens
 * the export dialog with this form as its Dono, and the dialog calls back into exportar_pdf or
 * exportar_excel2 with the chosen path.
 */
#include "sales_parameters/C_Print_FormXE.h"

#include "platform/print/DataSetRows.h"
#include "platform/print/Export.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/FormRules.h"
#include "sales_parameters/C_RelatorioExportarXE.h"

TF_Print_FormXE::TF_Print_FormXE(TComponent* owner) : TCF_Global_FormXE(owner) {
  SetCaption("Relatorio");
  PrintDialog1 = make<TPrintDialog>("PrintDialog1").Options(poPageNums);
  B_Visualiza = BotaoBarra("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Exportar = BotaoBarra("B_Exportar", "E&xportar", "Exportar");
  // The constructor binds no click handler to this button or to B_Envia, so a descendant that
  // shows one has to give it an OnClick too.
  B_Exportar->SetVisible(false);
  B_Envia = BotaoBarra("B_Envia", "&Envia", "Enviar E-mail");
  B_Envia->SetVisible(false);
  ToolButton1 = make<TToolButton>("ToolButton1").Parent(ToolBar1).Style(tbsDivider);
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = ui::Bind(this, &TF_Print_FormXE::B_SairClick);
  // The descendant's handlers run under the guard.
  B_Visualiza->OnClick = [this](TObject*) {
    // The virtual call is made at click time, not during construction, so a descendant's override
    // is reached although the binding is done in the base constructor.
    ui::RunGuarded(*this, BotaoClicado, [this](TObject* s) { B_VisualizaClick(s); }, B_Visualiza);
  };
  B_Imprime->OnClick = [this](TObject*) {
    ui::RunGuarded(*this, BotaoClicado, [this](TObject* s) { B_ImprimeClick(s); }, B_Imprime);
  };
  OnCreate = ui::Bind(this, &TF_Print_FormXE::FormCreate);
  OnShow = ui::Bind(this, &TF_Print_FormXE::FormShow);
}

void TF_Print_FormXE::FormCreate(TObject*) { BotaoClicado = false; }
void TF_Print_FormXE::FormShow(TObject*) {}
void TF_Print_FormXE::FormKeyPress(TObject*, char16_t& Key) {
  ui::ApplyEnterRule(*this, Key, {.memoKeepsEnter = true});
}
void TF_Print_FormXE::B_VisualizaClick(TObject*) {}
void TF_Print_FormXE::B_ImprimeClick(TObject*) {}
void TF_Print_FormXE::B_SairClick(TObject*) { Close(); }

void TF_Print_FormXE::exportar_pdf(print::report::TBandedReport& Relatorio, const std::string& Caminho) {
  // Any answer other than Yes leaves the existing file untouched. The question is skipped when no
  // file is at the path.
  if (FileExists(Caminho) && MessageDlg("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?",
                                        mtWarning, Buttons({mbYes, mbNo})) != mrYes)
    return;
  Relatorio.SavePdf(Caminho);
  // Reached only when SavePdf returns normally; an exception from it goes on to the caller and no
  // success message appears.
  MessageDlg("Relatório exportado com sucesso", mtInformation, Buttons({mbOK}));
}

void TF_Print_FormXE::exportar_excel2(TDataSet& Consulta, const std::string& Caminho) {
  try {
    print::DataSetRows linhas(Consulta);
    print::WriteXlsx(linhas, Caminho, {.sheet = "Relatório"});
  } catch (const std::exception&) {
    // Whatever std::exception stopped the reading of rows or the writing ends here in this one
    // message; the caller gets no exception and no result to test.
    MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.", mtError,
               Buttons({mbOK}));
    return;
  }
  // Opening it is the desktop's work; here the question is all there is.
  Application->MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?", ".:: Processo Concluído ::.",
                          MB_YESNO | MB_ICONQUESTION);
}

void TF_Print_FormXE::ExportarRelatorio(print::report::TBandedReport* Relatorio, TDataSet* Consulta) {
  std::unique_ptr<TF_RelatorioExportarXE> f(ui::Create<TF_RelatorioExportarXE>(this));
  // The dialog only borrows both pointers, so the report and the query must live until ShowModal
  // returns. Either may be null: saving in the format that needs it then does nothing.
  f->Relatorio = Relatorio;
  f->Consulta = Consulta;
  f->Dono = this;
  f->ShowModal();
}
