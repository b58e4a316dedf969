#pragma once
// The warning that an account's bank-slip number range ("nosso número") has
// run out or is about to; it only informs, the printing goes on.
#include <string>

#include "framework/C_Form5.h"
#include "platform/ui/StdCtrls.h"

class TF_MensagemNossoNumero : public TF_Single_Form5 {
 public:
  explicit TF_MensagemNossoNumero(TComponent* owner);
  TLabel* lblMensagem;
  TLabel* lblObservacao;
};

// The range check of the bank and account key; never raises.
void VerificaFaixaNossoNumero(double CodigoBanco, double SeqNumeroConta);
void MostraMensagemNossoNumero(const std::string& Mensagem);
