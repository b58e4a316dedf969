#pragma once
// Credit-limit change requests of a period, for one customer or all. The
// list also creates the request editor and holds the query it edits.
#include "framework/C_EntryGrid5.h"
#include "platform/ui/Editors.h"
#include "platform/ui/cxGrid.h"

class TF_Solicita_Alteracao_Limite_Credito_Detalhe;

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito(TComponent* owner);

  TQuery* Q_ValidaUsuario;
  TPanel* Panel_Filtro;
  TDateEdit* edDataInicio;
  TDateEdit* edDataFinal;
  TCurrencyEdit* edtCliente;
  TSpeedButton* B_ClienteSolicitaLimite;
  TLabel* lbCliente;
  TcxGrid* gridManutencaoCredito;
  TcxGridDBBandedTableView* gridManutencaoCreditoDBBandedTableView1;

  // The editor this list created (owned by the application, freed with the list).
  TF_Solicita_Alteracao_Limite_Credito_Detalhe* Detalhe = nullptr;

  void FormCreate(TObject* Sender) override;
  void FormDestroy(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void B_LocalizaClick(TObject* Sender) override;
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_PrintClick(TObject* Sender) override;
  void gridManutencaoCreditoDBBandedTableView1CellDblClick(TObject* Sender);
  void gridManutencaoCreditoDBBandedTableView1CustomDrawCell(TObject* Sender, TCanvas& Canvas, int RecordIndex,
                                                             TcxGridDBColumn* Column, bool Selected, bool& ADone);
  void MainTableAfterOpen(TDataSet& DataSet) override;
  void MainTableAfterInsert(TDataSet& DataSet);
  void B_ClienteSolicitaLimiteClick(TObject* Sender);
  void edtClienteExit(TObject* Sender);

 private:
  void Reabre();
};

extern TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito;

// The customer search of the request screens ("Código", "Razão Social", "CNPJ").
Variant PesquisaClienteSolicitacao();
