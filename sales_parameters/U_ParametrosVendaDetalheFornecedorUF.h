/*
 * Lets the user link suppliers to states, with the checks attached to the dataset's events rather
 * than to the buttons.
 */
#pragma once
// One supplier per state and company; every change reaches the database at once.
#include "platform/ui/DBGrids.h"
#include "sales_parameters/C_Print_FormXE.h"
#include "platform/db/FDClient.h"

class TF_ParametrosVendaDetalheFornecedorUF : public TF_Print_FormXE {
 public:
  explicit TF_ParametrosVendaDetalheFornecedorUF(TComponent* owner);
  TFDQuery* Q_Estados;
  TFDQuery* Q_parametros_uf;
  TDataSource* DS_parametros_uf;
  TDBGrid* DBGrid1;
  TSpeedButton* btnAdiciona;
  TSpeedButton* btnExcluir;

  void FormShowFornecedor(TObject* Sender);
  void btnAdicionaClick(TObject* Sender);
  void btnExcluirClick(TObject* Sender);
  void Q_parametros_ufAfterOpen(TDataSet& DataSet);
  void Q_parametros_ufAfterInsert(TDataSet& DataSet);
  // Refuses a row by raising Abort, so code that inserts has to cancel the row itself.
  void Q_parametros_ufBeforePost(TDataSet& DataSet);
};
