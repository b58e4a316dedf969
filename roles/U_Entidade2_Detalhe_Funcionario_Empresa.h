#pragma once
// The employment records of a party; from it the user opens the employee
// role screen.
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TF_Entidade2_Detalhe_Funcionario_Empresa : public TForm {
 public:
  explicit TF_Entidade2_Detalhe_Funcionario_Empresa(TComponent* owner);

  TQuery* MainTable;
  TDataSource* DS_MainTable;
  TDBGrid* DBGrid1;
  TSpeedButton* B_Funcionario;
  TSpeedButton* B_Sair;

  void B_FuncionarioClick(TObject* Sender);
};
