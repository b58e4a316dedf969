#pragma once
// Products exempt from weight confirmation at expedition; rows are written
// as soon as they are posted or deleted.
#include "platform/ui/DBGrids.h"
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheExcecoes : public TCF_DetailGridXE {
 public:
  explicit TF_ParametrosVendaDetalheExcecoes(TComponent* owner);
  TFDQuery* Q_ParametrosProdutoExpedicao;
  TDataSource* DS_ParametrosProdutoExpedicao;
  TDBGrid* DBGrid1;
  TSpeedButton* btnAdicionarProduto;
  TSpeedButton* btnExcluirProduto;

  void btnAdicionarProdutoClick(TObject* Sender);
  void btnExcluirProdutoClick(TObject* Sender);
  void Q_ParametrosProdutoExpedicaoAfterInsert(TDataSet& DataSet);
  void Abre();
};
