#pragma once
// The register of price-table types: whether a table needs approval or
// permission, allows price changes, and is a cost, sales or campaign table.
#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"

class TF_Tipo_Tabela : public TF_EntryGrid2 {
 public:
  explicit TF_Tipo_Tabela(TComponent* owner);

  TQuery* Q_TipoTabela;
  TUpdateSQL* UPD_TipoTabela;
  TDataSource* DS_TipoTabela;
  TDBGrid* DBGrid1;

  void FormShow(TObject* Sender) override;
  // New, change (also the grid's double click) and delete: one editor per use.
  void Comando(TObject* Sender);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
};
