#pragma once
// The files attached to the customer open in the registry
// (ZELOR_FIN.ANEXO_CLIENTE): list, open and maintain through the editor.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/C_EntryGrid5.h"
#include "platform/ui/DBGrids.h"

class TF_Entidade2_Cliente_Anexo : public TF_EntryGrid5 {
 public:
  explicit TF_Entidade2_Cliente_Anexo(TComponent* owner);
  ~TF_Entidade2_Cliente_Anexo() override;

  TDBGrid* grdAnexos;
  TSpeedButton* B_Abrir;

  void FormShow(TObject* Sender) override;
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_AbrirClick(TObject* Sender);

 private:
  void Comando(TObject* Sender);
};

extern TF_Entidade2_Cliente_Anexo* F_Entidade2_Cliente_Anexo;

// Writes an attachment into the temporary folder under the last part of its
// stored name, replacing a file of that name; the path written. A name that
// would leave the folder or has no usable part raises.
std::string GravaAnexoTemporario(const std::string& nomeGuardado, const std::vector<uint8_t>& bytes);
