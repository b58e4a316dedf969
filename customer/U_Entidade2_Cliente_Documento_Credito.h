#pragma once
// One credit document of the customer open in the registry (a document its
// registration type requires), over the registry's Q_Documentacao.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Documento_Credito : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Documento_Credito(TComponent* owner);

  TDBEdit* dbeDocumento;
  TSpeedButton* b_documento;
  TDBEdit* dbeDescricao;

  void FormShow(TObject* Sender) override;
  void b_documentoClick(TObject* Sender);
  void dbeDocumentoExit(TObject* Sender);
  // A new document is due the type's delivery term after the server's now.
  void Grava() override;
};

extern TF_Entidade2_Cliente_Documento_Credito* F_Entidade2_Cliente_Documento_Credito;
