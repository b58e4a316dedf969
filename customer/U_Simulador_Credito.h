#pragma once
// What a requested credit value means in a crop that guarantees it: the
// quantity in the crop's unit, the planted hectares and the kilograms.
#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

class TF_Simulador_Credito : public TFilter {
 public:
  explicit TF_Simulador_Credito(TComponent* owner);

  // Set by the caller before showing; the value field's on OK.
  double valor = 0;

  TQuery* Q_Calculo_Quantidade;
  TQuery* Q_Calculo_Conversao;
  TCurrencyEdit* edValor;
  TCurrencyEdit* edCultura;
  TSpeedButton* SpeedButton1;
  TLabel* lbCultura;
  TDateEdit* edDataBase;
  TCurrencyEdit* edQuantidade;
  TLabel* lbUnidade;
  TCurrencyEdit* edQuantidadeHA;
  TCurrencyEdit* edQuantidadeKG;

  void FormShow(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void edCulturaExit(TObject* Sender);
  void edDataBaseExit(TObject* Sender);
  void edQuantidadeExit(TObject* Sender);
  void B_OKClick(TObject* Sender) override;

 private:
  void CalculaQuantidade();
  void CalculaConversao();
};

extern TF_Simulador_Credito* F_Simulador_Credito;
