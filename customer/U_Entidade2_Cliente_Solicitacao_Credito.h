#pragma once
// One credit-limit request of the customer open in the registry, over the
// registry's Q_Limite; in agricultural companies the requested value can come
// from the rural credit simulator.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Solicitacao_Credito : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Solicitacao_Credito(TComponent* owner);

  TDBEdit* dbeData;
  TDBEdit* dbeUsuario;
  TDBEdit* dbeValor;
  TDBMemo* dbmObservacao;
  TDBEdit* dbeCodigoSituacao;
  TSpeedButton* sbPesquisaSituacao;
  TLabel* lbDescricaoSituacao;
  TButton* btnSimulador;

  void FormShow(TObject* Sender) override;
  void sbPesquisaSituacaoClick(TObject* Sender);
  void dbeCodigoSituacaoExit(TObject* Sender);
  void btnSimuladorClick(TObject* Sender);
};

extern TF_Entidade2_Cliente_Solicitacao_Credito* F_Entidade2_Cliente_Solicitacao_Credito;
