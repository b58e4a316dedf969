#pragma once
// List screen: its main query on the session's connection and the tool bar
// of record actions, enabled by whether there is a current record.
#include "platform/db/FDClient.h"
#include "sales_parameters/C_Global_FormXE.h"

class TCF_EntryGridXE : public TCF_Global_FormXE {
 public:
  explicit TCF_EntryGridXE(TComponent* owner);

  TSpeedButton* btnNovo;
  TSpeedButton* btnAltera;
  TSpeedButton* btnExclui;
  TSpeedButton* btnLocaliza;
  TSpeedButton* btnPesquisa;
  TSpeedButton* btnFiltro;
  TSpeedButton* btnImprime;
  TSpeedButton* btnSair;
  TFDQuery* MainTable;
  TDataSource* dsMainTable;
  TPopupMenu* Main_PopupMenu;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* Localizar;
  TMenuItem* LimparFiltro;
  TMenuItem* Imprime1;
  TMenuItem* Sair1;

  // After the main query opens, posts or deletes.
  void AtualizaBotoes();
  void MainTableAfterOpen(TDataSet& DataSet);
  void btnSairClick(TObject* Sender);

 private:
  bool notInsert = false;
  [[maybe_unused]] bool notUpdate = false;
  bool notDelete = false;
};
