#pragma once
// One attachment of the customer: its comment, and the file it carries.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Anexo_Detalhe : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Cliente_Anexo_Detalhe(TComponent* owner);

  TDBEdit* dbeNomeAnexo;
  TGroupBox* gbComentario;
  TDBMemo* dbmObservacao;
  TButton* btnAnexarArquivo;
  TOpenDialog* OpenDialog1;

  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void btnAnexarArquivoClick(TObject* Sender);
};
