#pragma once
// Which companies take part in the shared credit and collection control:
// each tick or clear of "Incluir" is written to the company at once.
#include "platform/db/FDClient.h"
#include "platform/ui/cxGrid.h"
#include "sales_parameters/C_Single_FormXE.h"

class TF_ParametrosVendaDetalheParticipaCreditoCobranca : public TCF_Single_FormXE {
 public:
  explicit TF_ParametrosVendaDetalheParticipaCreditoCobranca(TComponent* owner);
  TFDQuery* Q_EmpresaFilial;
  TDataSource* DS_EmpresaFilial;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TcxGridDBColumn* cxGrid1DBTableView1Codigo;
  TcxGridDBColumn* cxGrid1DBTableView1Razao_Social;
  TcxGridDBColumn* cxGrid1DBTableView1CGC;
  TcxGridDBColumn* cxGrid1DBTableView1PARTICIPA_CREDITO_COBRANCA;

  void FormShow(TObject* Sender);
  void IncluirEditValueChanged(TObject* Sender);
};
