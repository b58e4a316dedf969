#pragma once
// One collection instruction of the customer open in the registry, over the
// registry's Q_Instrucao_Cliente. Its save applies into the registry's open
// transaction and commits nothing.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_Itens_Instrucao_Cobranca : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(TComponent* owner);

  TDBEdit* dbeInstrucao;
  TSpeedButton* b_instrucao;
  TDBEdit* dbeDescricao;
  TDBEdit* dbeComplemento;

  void FormShow(TObject* Sender) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Grava() override;
  void B_GravaClick(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  void dbeInstrucaoExit(TObject* Sender);
};
