/*
 * Declares a grid window that overrides the base's show, edit, delete and print steps; the detail
 * form is only forward-declared and starts null, so code using its members must include its
 * header.
 */
#pragma once
// The ERP's own postal codes, each with its street and city.
#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"

class TF_CepCadastroDetalhe;

class TF_CepCadastro : public TF_EntryGrid2 {
 public:
  explicit TF_CepCadastro(TComponent* owner);
  ~TF_CepCadastro() override;

  TQuery* Q_Cep;
  TUpdateSQL* UPD_Cep;
  TDataSource* DS_Cep;
  TDBGrid* DBGrid1;
  TF_CepCadastroDetalhe* Detalhe = nullptr;

  void FormShow(TObject* Sender) override;
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_PrintClick(TObject* Sender) override;
};
