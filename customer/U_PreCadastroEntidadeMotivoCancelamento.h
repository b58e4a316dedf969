/*
 * Declares the modal form: one memo, and a confirm action reachable by button or menu, whose
 * result tells the caller whether the cancellation was confirmed.
 */
#pragma once
// The reason typed for cancelling a pre-registration.
#include "framework/C_Form5.h"
#include "platform/ui/StdCtrls.h"

class TF_PreCadastroEntidadeMotivoCancelamento : public TF_Single_Form5 {
 public:
  explicit TF_PreCadastroEntidadeMotivoCancelamento(TComponent* owner);

  TLabel* Label1;
  TMemo* mmMotivoCancelamento;
  TSpeedButton* B_Confirmar;
  TMenuItem* Confirmar1;

  void FormShow(TObject* Sender) override;
  void B_ConfirmarClick(TObject* Sender);
  void mmMotivoCancelamentoKeyPress(TObject* Sender, char16_t& Key);
};
