#pragma once
// The instalments of a receivable title: copies of the list's current title,
// each with its own key, number and due date and the same value.
#include <string>

#include "framework/C_Form.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_GerarParcelasContasReceber : public TF_Single_Form {
 public:
  explicit TF_GerarParcelasContasReceber(TComponent* owner);

  TEdit* Edit_Parcelas;
  TRadioGroup* RadioGroup_Prazo;  // "Fixo" / "Projeção Dias"
  TEdit* Edit_Dias;
  TLabel* Label_Data_Inicial;  // the start date, filled by the title editor
  TLabel* Label_Valor_Parcela;
  TSpeedButton* B_OK;

  std::string v_numero_titulo;
  double v_new_sequencial = 0;

  void FormShow(TObject* Sender) override;
  void RadioGroup_PrazoClick(TObject* Sender);
  void Edit_ParcelasExit(TObject* Sender);
  void B_OKClick(TObject* Sender);
};

extern TF_GerarParcelasContasReceber* F_GerarParcelasContasReceber;
