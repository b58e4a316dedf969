#pragma once
// One dated note about the customer open in the registry, over the
// registry's Q_Ocorrencia, and the file attached to it.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(TComponent* owner);

  TDBEdit* dbeData;
  TDBRadioGroup* dbrgTipoConsulta;
  TDBMemo* dbmHistorico;
  TDBEdit* dbeNomeArquivo;
  TButton* btnAnexarArquivo;
  TOpenDialog* OpenDialog1;

  void FormShow(TObject* Sender) override;
  void Novo() override;
  // Date, type and history read-only (a registry consultation's note).
  void SomenteLeitura(bool ativo);
  // Stores the row, then the chosen file into it; a row that already has a
  // file takes no other here.
  void btnAnexarArquivoClick(TObject* Sender);
};
