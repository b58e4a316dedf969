#pragma once
// One order category of the customer open in the registry, over the
// registry's Q_Categoria_Pedido_Cliente.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_ClienteCateg : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_ClienteCateg(TComponent* owner);

  TDBEdit* dbeCategoria;
  TSpeedButton* btnCategoria;
  TDBEdit* dbeDescricao;
  TDBCheckBox* dbcDefault;

  void FormShow(TObject* Sender) override;
  void btnCategoriaClick(TObject* Sender);
  void dbeCategoriaExit(TObject* Sender);
};
