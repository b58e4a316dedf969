#pragma once
// The ledger account (and accounting history) of one order category of the
// customer open in the registry, in one company, over its Q_CategoriaSaida.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2ClienteContaCategoria : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2ClienteContaCategoria(TComponent* owner);

  TDBEdit* dbeCategoria;
  TSpeedButton* sbCategoria;
  TDBEdit* dbeDescCategoria;
  TDBEdit* dbeConta;
  TSpeedButton* sbConta;
  TDBEdit* dbeDescConta;
  TDBEdit* dbeHistorico;
  TSpeedButton* sbHistorico;
  TDBEdit* dbeDescHistorico;
  TDBEdit* dbeEmpresa;
  TSpeedButton* sbEmpresa;
  TDBEdit* dbeRazaoSocialEmpresa;

  void dbeCategoriaExit(TObject* Sender);
  void dbeContaExit(TObject* Sender);
  void dbeHistoricoExit(TObject* Sender);
  void dbeEmpresaExit(TObject* Sender);
  void sbCategoriaClick(TObject* Sender);
  void sbContaClick(TObject* Sender);
  void sbHistoricoClick(TObject* Sender);
  void sbEmpresaClick(TObject* Sender);
  // The row's company, or the current one while the row names none.
  static Variant EmpresaDaLinha();
};

extern TF_Entidade2ClienteContaCategoria* F_Entidade2ClienteContaCategoria;
