/*
 * Declares the detail form whose controls bind to a data source given at construction, so it
 * shares the current row with its caller.
 */
#pragma once
// One price-table type, over the list's query.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Tipo_Tabela_Detalhe : public TF_DetailGrid2 {
 public:
  TF_Tipo_Tabela_Detalhe(TComponent* owner, TDataSource* fonte);

  TDBEdit* dbeCodigo;
  TDBEdit* dbeDescricao;
  TDBCheckBox* dbcNecessitaAprovacao;
  TDBCheckBox* dbcPermitirAlterarPreco;
  TDBCheckBox* dbcTabelaCusto;
  TDBCheckBox* dbcCampanhaVenda;
  TDBCheckBox* dbcTabelaVenda;

  void FormShow(TObject* Sender) override;
};
