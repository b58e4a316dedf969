#pragma once
// The change history of the parties: the rows the database logs into
// ZELOR.PARAMETRO_LOG for the party and role tables, between two days.
#include "framework/C_EntryGrid5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

class TF_Historico_Entidade : public TF_EntryGrid5 {
 public:
  explicit TF_Historico_Entidade(TComponent* owner);

  TQuery* Q_Historico;
  TDataSource* DS_Historico;
  TComboBox* cboTabela;
  TDateEdit* dtAlteracaoInicial;
  TDateEdit* dtAlteracaoFinal;
  TSpeedButton* b_executa;
  TDBGrid* grdHistorico;

  void FormShow(TObject* Sender) override;
  void b_executaClick(TObject* Sender);
};

extern TF_Historico_Entidade* F_Historico_Entidade;
