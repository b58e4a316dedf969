/*
 * Edits one occurrence through controls bound to DS_Ocorrencia and attaches a file to it. Field
 * edits go through the bound dataset, while the file's content is written by a separate UPDATE on
 * the row's key. That is why B_AnexarClick saves a pending row first and sets the file name in the
 * dataset afterwards.
 */
#include "customer/U_Historico_Cliente_Detalhe_Ocorrencia.h"

#include <filesystem>

#include "framework/U_Library.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

TF_Historico_Cliente_Detalhe_Ocorrencia::TF_Historico_Cliente_Detalhe_Ocorrencia(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Ocorrência");
  // Made without a dataset; FormShow and B_AnexarClick read it from here and cope with there being
  // none.
  DS_Ocorrencia = make<TDataSource>("DS_Ocorrencia");
  Panel_Dados = make<TPanel>("Panel_Dados").Align(alClient);
  Label_Data = make<TLabel>("Label_Data").Parent(Panel_Dados).Caption("Data");
  DBEdit_Data = make<TDBEdit>("DBEdit_Data").Parent(Panel_Dados).DataSource(DS_Ocorrencia).DataField("DATA");
  Label_Historico = make<TLabel>("Label_Historico").Parent(Panel_Dados).Caption("Histórico");
  DBMemo_Historico = make<TDBMemo>("DBMemo_Historico").Parent(Panel_Dados).DataSource(DS_Ocorrencia)
                         .DataField("HISTORICO").MaxLength(1024);
  DBRadioGroup_Tipo = make<TDBRadioGroup>("DBRadioGroup_Tipo").Parent(Panel_Dados).Caption("Tipo Ocorrência")
                          .DataSource(DS_Ocorrencia).DataField("TIPO_CONSULTA");
  for (const char* tipo : {"Serasa", "SCI", "SPC", "Sefaz", "Outras"}) DBRadioGroup_Tipo->Items()->Add(tipo);
  // Values pair with the captions above by position, so "Sefaz" stores "Z". Both lists must change
  // together.
  DBRadioGroup_Tipo->SetValues({"E", "S", "P", "Z", "O"});
  DBRadioGroup_Tipo->SetColumns(5);
  DBEdit_Arquivo = make<TDBEdit>("DBEdit_Arquivo").Parent(Panel_Dados).DataSource(DS_Ocorrencia).DataField("NOME_ARQUIVO");
  DBEdit_Arquivo->SetReadOnly(true);
  B_Anexar = make<TSpeedButton>("B_Anexar").Parent(Panel_Dados).Caption("&Anexar Arquivo")
                 .OnClick(this, &TF_Historico_Cliente_Detalhe_Ocorrencia::B_AnexarClick);
  OpenDialog1 = make<TOpenDialog>("OpenDialog1").Filter("|*.txt||*.pdf||*.doc||*.xls");
  FirstTabField = DBEdit_Data;
}

// The file name is not switched here, as it stays read-only from the constructor on.
void TF_Historico_Cliente_Detalhe_Ocorrencia::Editavel(bool editavel) {
  DBEdit_Data->SetReadOnly(!editavel);
  DBRadioGroup_Tipo->SetReadOnly(!editavel);
  DBMemo_Historico->SetReadOnly(!editavel);
}

void TF_Historico_Cliente_Detalhe_Ocorrencia::FormShow(TObject* Sender) {
  TF_DetailGrid2::FormShow(Sender);
  TDataSet* q = DS_Ocorrencia->DataSet();
  // Attaching is offered only while the open row has no file name. The tests run left to right, so
  // a missing or closed dataset is not asked for the field.
  B_Anexar->SetEnabled(q && q->Active() && q->FieldByName("NOME_ARQUIVO").AsString().empty());
}

// Editing is switched on again because an earlier call of Editavel may have locked the controls.
void TF_Historico_Cliente_Detalhe_Ocorrencia::Novo() {
  TF_DetailGrid2::Novo();
  Editavel(true);
}

void TF_Historico_Cliente_Detalhe_Ocorrencia::B_AnexarClick(TObject*) {
  if (!B_Anexar->Enabled()) return;
  auto* q = dynamic_cast<TQuery*>(DS_Ocorrencia->DataSet());
  if (!q) return;
  // The text on screen: what the user typed counts even before it reaches the field.
  if (Trim(DBMemo_Historico->Text()).empty()) {
    MessageDlg("Histórico não informado! Por favor, verifique!", mtError, Buttons({mbOK}));
    // Abort raises a silent exception, so neither the save nor the file dialog below is reached.
    Abort();
  }
  // The update below needs the row's key in the database.
  if (q->State() == dsInsert || q->State() == dsEdit) Grava();
  if (OpenDialog1->Execute()) {
    const std::vector<uint8_t> bytes = LeArquivo(OpenDialog1->FileName());
    TQuery grava(nullptr);
    grava.DatabaseName = "Data_Base";
    // One statement writes content and name and clears ARQUIVO, so the three columns change
    // together.
    grava.SQL().SetText(
        "UPDATE ZELOR_FIN.OCORRENCIA_CLIENTE SET ARQUIVO_OCORRENCIA = :ARQUIVO_OCORRENCIA, NOME_ARQUIVO = :NOME_ARQUIVO, "
        "ARQUIVO = NULL WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQUENCIAL_OCORRENCIA_CLIENTE");
    grava.ParamByName("ARQUIVO_OCORRENCIA").SetAsBlob(bytes);
    // Only the last part of the path is kept: "docs/a.pdf" is stored as "a.pdf".
    grava.ParamByName("NOME_ARQUIVO").SetAsString(std::filesystem::path(OpenDialog1->FileName()).filename().string());
    grava.ParamByName("SEQUENCIAL_OCORRENCIA_CLIENTE").SetValue(q->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").Value());
    grava.ExecSQL();
    // This commits the connection's whole open transaction, including earlier work still pending
    // in it.
    if (TDatabase* base = TDatabase::Find("Data_Base"); base && base->InTransaction()) base->Commit();
  }
  q->Edit();
  // The UPDATE went round the dataset, so the name is also set in the field that the bound editor
  // shows.
  q->FieldByName("NOME_ARQUIVO").SetAsString(
      OpenDialog1->FileName().empty() ? "" : std::filesystem::path(OpenDialog1->FileName()).filename().string());
}
