#pragma once
// One product-line preference of the customer open in the registry, with the
// inspection-service plants it refuses for that line.
#include "framework/C_DetailGrid5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

class TF_Entidade2_ClienteLinha : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_ClienteLinha(TComponent* owner);

  TDBEdit* dbeLinha;
  TSpeedButton* b_linha;
  TDBEdit* dbeDescricao;
  TDBEdit* dbeLimiteDataProducao;
  TDBGrid* grdRestricaoSIF;
  TSpeedButton* btnAdicionaSIF;
  TSpeedButton* btnExcluiSIF;

  void FormShow(TObject* Sender) override;
  void dbeLinhaExit(TObject* Sender);
  void btnAdicionaSIFClick(TObject* Sender);
  void btnExcluiSIFClick(TObject* Sender);

 private:
  // The line row saved by the base and put back into editing.
  void GravaLinha();
};
