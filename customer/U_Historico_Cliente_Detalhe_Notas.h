#pragma once
// The items of one billed invoice of the credit detail, with their totals.
#include "framework/C_Consult_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Historico_Cliente_Detalhe_Notas : public TF_Consult_Form {
 public:
  explicit TF_Historico_Cliente_Detalhe_Notas(TComponent* owner);

  TQuery* Q_Itens_Nota;
  TDataSource* DS_Itens_Nota;
  TDBGrid* DBGrid_Itens;
  TLabel* lbQuantidadeGeral;
  TLabel* lbPesoGeral;
  TLabel* lbTotalGeral;

  // Opens the items of the invoice and shows them modally.
  void Mostra(const Variant& sequencialNotaSaida);
};
