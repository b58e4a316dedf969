#pragma once
// A user exempt from the order-entry time window, one row of the editor's
// exemptions query per call.
#include "platform/ui/DBCtrls.h"
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheExcecoesHorario : public TCF_DetailGridXE {
 public:
  // `dados`: the editor's exemptions query.
  TF_ParametrosVendaDetalheExcecoesHorario(TComponent* owner, TFDQuery* dados);
  TDataSource* DS_Excecoes;
  TLabel* LabelUsuario;
  TDBEdit* DBEditUsuario;
  TSpeedButton* btnUsuario;
  TLabel* LabelHoraInicial;
  TDBEdit* DBEditHoraInicial;
  TLabel* LabelHoraFinal;
  TDBEdit* DBEditHoraFinal;

  void DBEditUsuarioExit(TObject* Sender);
};
