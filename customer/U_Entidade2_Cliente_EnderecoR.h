#pragma once
// Other customers registered at the address of a party about to become a
// customer: the user confirms or cancels the customer registration.
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_EnderecoR : public TForm {
 public:
  explicit TF_Entidade2_Cliente_EnderecoR(TComponent* owner);

  TSpeedButton* B_Confirmar;
  TSpeedButton* B_Cancelar;
  TPanel* Panel1;
  TDBGrid* DBGrid1;

  void B_ConfirmarClick(TObject* Sender);
  void B_CancelarClick(TObject* Sender);
};
