/*
 * Declares a form whose data-aware edits write to the row behind the data source passed to the
 * constructor, while edtCidade shows a city name that is not stored.
 */
#pragma once
// The record editor of one postal code of the registry.
#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_CepCadastroDetalhe : public TF_DetailGrid2 {
 public:
  explicit TF_CepCadastroDetalhe(TComponent* owner, TDataSource* fonte);

  TDBEdit* dbeCep;
  TDBEdit* dbeLogradouro;
  TDBEdit* dbeCodigoCidade;
  TEdit* edtCidade;
  TSpeedButton* sbCidade;

  void FormShow(TObject* Sender) override;
  void sbCidadeClick(TObject* Sender);
  void dbeCodigoCidadeExit(TObject* Sender);
};
