#pragma once
// The search dialog of the newer screens: as TF_PesquisaGlobal2, with an
// initial ordering column, row-address columns hidden, its own operator order,
// and a search that finds exactly one row confirming it.
#include <string>

#include "framework/U_PesquisaGlobal2.h"

class TF_PesquisaGlobal5 : public TF_PesquisaGlobal2 {
 public:
  explicit TF_PesquisaGlobal5(TComponent* owner);
  TToolButton* ToolButton1;
  TSpeedButton* B_Localiza;

  Variant Open(const std::string& SQL, int32_t ResultField, int32_t DefaultField, int32_t DefaultOperator,
               pgStyle Style, const std::string& OrderField);

  void FormShow(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void Word_SearchChange(TObject* Sender);
  void QueryAfterOpen(TDataSet& DataSet);

 protected:
  void PreparaColunas(int32_t DefaultField) override;
  void Estilo(pgStyle Style) override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
