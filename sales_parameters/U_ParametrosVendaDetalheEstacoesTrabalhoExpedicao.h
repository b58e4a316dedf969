#pragma once
// Work stations allowed to ship boxed goods (v_caixaria 1) or bone-in meat
// (0); rows are written as soon as they are posted or deleted.
#include "platform/ui/DBGrids.h"
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao : public TCF_DetailGridXE {
 public:
  explicit TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(TComponent* owner);
  int v_caixaria = 0;
  TFDQuery* Q_ParametrosEstacao;
  TDataSource* DS_ParametrosEstacao;
  TDBGrid* DBGrid1;
  TSpeedButton* btnAdicionarProduto;
  TSpeedButton* btnExcluirProduto;

  void FormShowEstacoes(TObject* Sender);
  void btnAdicionarProdutoClick(TObject* Sender);
  void btnExcluirProdutoClick(TObject* Sender);
  void Q_ParametrosEstacaoAfterInsert(TDataSet& DataSet);

 private:
  void Abre();
};
