#pragma once
// The pending pre-registrations of customers: search, approve (the database
// makes the party, which then opens in the party editor) or cancel with a
// reason.
#include <string>

#include "framework/C_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_ConsultaPreCadastroEntidade : public TF_Single_Form5 {
 public:
  explicit TF_ConsultaPreCadastroEntidade(TComponent* owner);

  TQuery* MainTable;
  TUpdateSQL* UPD_MainTable;
  TDataSource* DS_MainTable;
  TComboBox* cmbCampo;
  TComboBox* cmbOperador;
  TEdit* edtConteudo;
  TDBGrid* DBGrid1;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Efetivar;
  TSpeedButton* B_Cancelar;

  void FormShow(TObject* Sender) override;
  void B_LocalizaClick(TObject* Sender);
  void B_EfetivarClick(TObject* Sender);
  void B_CancelarClick(TObject* Sender);

 private:
  std::string textoBase_;
};
