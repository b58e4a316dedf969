#pragma once
// One piece of information a supplier gives about the customer open in the
// registry, over the registry's Q_Entidade2_Informacao.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Informacao : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Informacao(TComponent* owner);

  TDBEdit* dbeFornecedor;
  TSpeedButton* sbFornecedor;
  TDBEdit* dbeRazaoSocial;
  TDBEdit* dbeTipoInformacao;
  TSpeedButton* sbTipoInformacao;
  TDBEdit* dbeDescricao;
  TDBEdit* dbeValor;
  TSpeedButton* sbValor;
  TDBEdit* dbeDescricaoValor;

  void FormShow(TObject* Sender) override;
  void dbeFornecedorExit(TObject* Sender);
  void dbeTipoInformacaoExit(TObject* Sender);
  void dbeValorExit(TObject* Sender);
};
