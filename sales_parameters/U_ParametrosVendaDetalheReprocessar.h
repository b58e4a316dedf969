#pragma once
// The two reprocessing dialogs of the credit tab: a customer (0 = all) and
// dates, checked against today, then the database's calculation, which
// commits inside the database.
#include "platform/ui/Editors.h"
#include "sales_parameters/C_Single_FormXE.h"

// What both share: the customer lookup, the waiting panel and the run.
class TF_ParametrosVendaDetalheReprocessarBase : public TCF_Single_FormXE {
 public:
  explicit TF_ParametrosVendaDetalheReprocessarBase(TComponent* owner);
  TcxSpinEdit* edtClienteMac;
  TSpeedButton* btn_ClienteMac;
  TLabel* lblClienteMac;
  TSpeedButton* B_OK;
  TPanel* pnlAguarde;

  void edtClienteMacKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btn_ClienteMacClick(TObject* Sender);
  void edtClienteMacExit(TObject* Sender);
  void B_OKClick(TObject* Sender);

 protected:
  // The dates of the edits; a date that cannot be read ends the click with a message.
  TDateTime LeData(TcxDateEdit* edit);
  virtual bool DatasValidas(TDateTime hoje) = 0;
  virtual void Executa(double cliente) = 0;
  // The server's date without its time.
  TDateTime DataBase();
};

class TF_ParametrosVendaDetalheReprocessarMaiorAcumulo : public TF_ParametrosVendaDetalheReprocessarBase {
 public:
  explicit TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(TComponent* owner);
  TcxDateEdit* edtDataInicial;
  TcxDateEdit* edtDataFinal;

 protected:
  bool DatasValidas(TDateTime hoje) override;
  void Executa(double cliente) override;
};

class TF_ParametrosVendaDetalheReprocessarMaiorExposicao : public TF_ParametrosVendaDetalheReprocessarBase {
 public:
  explicit TF_ParametrosVendaDetalheReprocessarMaiorExposicao(TComponent* owner);
  TcxDateEdit* edtDataBase;

 protected:
  bool DatasValidas(TDateTime hoje) override;
  void Executa(double cliente) override;
};
