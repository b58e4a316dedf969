#pragma once
// Plain screen: a close button and the form menu (search items shown only
// over an embedded search panel, which no screen of this library has).
#include "sales_parameters/C_Global_FormXE.h"

class TCF_Single_FormXE : public TCF_Global_FormXE {
 public:
  explicit TCF_Single_FormXE(TComponent* owner);

  TSpeedButton* B_Sair;
  TPopupMenu* Main_PopupMenu;
  TMenuItem* Localizar;
  TMenuItem* LimparFiltro;
  TMenuItem* Sair1;

  void B_SairClick(TObject* Sender);
};
