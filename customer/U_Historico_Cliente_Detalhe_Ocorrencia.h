#pragma once
// The editor of one occurrence of the credit detail's list, with its
// attachment.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

class TF_Historico_Cliente_Detalhe_Ocorrencia : public TF_DetailGrid2 {
 public:
  explicit TF_Historico_Cliente_Detalhe_Ocorrencia(TComponent* owner);

  TDataSource* DS_Ocorrencia;
  TPanel* Panel_Dados;
  TLabel* Label_Data;
  TDBEdit* DBEdit_Data;
  TLabel* Label_Historico;
  TDBMemo* DBMemo_Historico;
  TDBRadioGroup* DBRadioGroup_Tipo;
  TDBEdit* DBEdit_Arquivo;
  TSpeedButton* B_Anexar;
  TOpenDialog* OpenDialog1;

  // Date, kind and text writable or not (a Sefaz occurrence is read-only).
  void Editavel(bool editavel);

  void FormShow(TObject* Sender) override;
  void Novo() override;
  void B_AnexarClick(TObject* Sender);
};
