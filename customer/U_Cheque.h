#pragma once
// The post-dated cheques a company holds: found by key, by bank, agency,
// account and number, or by the read line (typed or from the serial reader);
// also the owner of the editing query of one cheque and of its editor.
#include <string>

#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/devices/ComPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Cheque_Detalhe;

class TF_Cheque : public TF_EntryGrid2 {
 public:
  explicit TF_Cheque(TComponent* owner);

  TQuery* Q_Grid;
  TDataSource* DS_Grid;
  TDBGrid* DBGrid1;
  TQuery* Q_Cheque;
  TUpdateSQL* Upd_Cheque;
  TDataSource* DSQ_Cheque;
  TQuery* Q_Empresa;
  TDataSource* DSEmpresa;
  TQuery* Q_ParametroPerifericos;

  TPanel* Panel_Pesquisa;
  TDBLookupComboBox* Combo_Empresa;
  TComboBox* ComboBox1;
  TCurrencyEdit* Edit1;
  TLabel* lbBanco;
  TEdit* edBanco;
  TLabel* lbAgencia;
  TEdit* edAgencia;
  TLabel* lbConta;
  TEdit* edConta;
  TLabel* lbCheque;
  TEdit* edCheque;
  TEdit* Edit8;
  TSpeedButton* B_Pesquisa;
  TCheckBox* CheckBox1;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TSpeedButton* B_Porta;
  TComPort* ComPort;
  TComDataPacket* ComDataPacket1;
  TComLed* ComLed1;

  TF_Cheque_Detalhe* F_Cheque_Detalhe = nullptr;

  void FormCreate(TObject* Sender) override;
  void FormDestroy(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Combo_EmpresaCloseUp(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void CliqueCheck(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void Q_GridBeforeOpen(TDataSet& DataSet);
  void Q_ChequeBeforeOpen(TDataSet& DataSet);
  void DS_GridStateChange(TObject* Sender);
  void DBGrid1DblClick(TObject* Sender);
  void DBGrid1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_NovoClick(TObject* Sender);
  void Q_ChequeAfterInsert(TDataSet& DataSet);
  void Q_ChequeBeforePost(TDataSet& DataSet);
  void B_PrintClick(TObject* Sender) override;
  void B_PortaClick(TObject* Sender);
  void ComDataPacket1Packet(TObject* Sender, const std::string& Str);
  void ConfiguraLeitor();

  // One cheque shown read-only in the editor of a hidden list (the customer's credit detail).
  static void MostraCheque(TComponent* Owner, const Variant& Chave, const Variant& Empresa);

  // The cheque's species code and its description, for a new cheque of the company.
  static void EspecieCheque(TDataSet& Cheque, const Variant& Empresa);

 private:
  // The current criterion's parameters on a query whose text holds it.
  void AplicaCriterio(TQuery& Query);
  // The editing query back to its designed text; the next open puts the criterion in.
  void ReiniciaCheque();
  void AbreChequeDaLinha();
  void LiberaPorta();
  int utiliza_leitor_cheque = 0;
  std::string sql_anterior;
  std::string sql_cheque;
  std::string CriterioExtra;
};

extern TF_Cheque* F_Cheque;
