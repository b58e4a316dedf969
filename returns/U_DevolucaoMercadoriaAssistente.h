#pragma once
// The goods-return wizard, as far as the receivable screens need it: its
// flag that puts the title editor in return mode, its new receivable title
// ("&Título a Receber") and its opening of the settlement of titles.
#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"

class TF_DevolucaoMercadoriaAssistente : public TForm {
 public:
  explicit TF_DevolucaoMercadoriaAssistente(TComponent* owner);
  ~TF_DevolucaoMercadoriaAssistente() override;

  // A receivable title is being made for the return: set by "&Título a
  // Receber" just before it opens a new title; never reset while the wizard
  // lives. The title editor reads it at each check (return mode).
  bool titulo_devolucao = false;

  // "&Título a Receber": a new title in a hidden titles list of the wizard's own.
  void SpeedButton20Click(TObject* Sender);

 private:
  TF_DevolucaoMercadoriaAssistente* anterior_;
};

// The running wizard; after its release, the one it hid, if any.
extern TF_DevolucaoMercadoriaAssistente* F_DevolucaoMercadoriaAssistente;

// "&Baixa Título": the settlement screen for the return's customer, owned
// by `owner`, shown modally and released. The return's open-title statement
// goes to the screen with it, so the screen never reads the return.
void BaixaTituloDevolucao(TComponent* owner, double codigo_cliente, bool integral);
