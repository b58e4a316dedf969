#pragma once
// One dated note about the customer open in the registry, over the
// registry's Q_Ocorrencia.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(TComponent* owner);

  TDBEdit* dbeData;
  TDBRadioGroup* dbrgTipoConsulta;
  TDBMemo* dbmHistorico;
  TDBEdit* dbeNomeArquivo;

  void FormShow(TObject* Sender) override;
  // Date, type and history read-only (a registry consultation's note).
  void SomenteLeitura(bool ativo);
};
