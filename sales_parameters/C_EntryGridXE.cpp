/*
 * Builds a list screen around MainTable and keeps its buttons in step with the data. Opening,
 * posting or deleting in MainTable ends in AtualizaBotoes, which sets the buttons first and then
 * copies their state to the menu items. Of the buttons only btnSair gets a click handler here.
 */
#include "sales_parameters/C_EntryGridXE.h"

#include "sales_parameters/U_Global_Library.h"

TCF_EntryGridXE::TCF_EntryGridXE(TComponent* owner) : TCF_Global_FormXE(owner) {
  btnNovo = BotaoBarra("btnNovo", "&Novo", "Cria um novo registro");
  btnAltera = BotaoBarra("btnAltera", "&Altera", "Altera o registro corrente");
  btnExclui = BotaoBarra("btnExclui", "&Exclui", "Exclui o registro corrente");
  btnLocaliza = BotaoBarra("btnLocaliza", "&Localiza", "Localiza um registro");
  btnPesquisa = BotaoBarra("btnPesquisa", "&Pesquisa", "");
  btnPesquisa->SetVisible(false);
  btnFiltro = BotaoBarra("btnFiltro", "&Filtro", "Filtra os dados");
  btnImprime = BotaoBarra("btnImprime", "&Imprime", "Imprime relatório de conferência");
  btnSair = BotaoBarra("btnSair", "&Sair", "Fechar a janela");
  btnSair->OnClick = ui::Bind(this, &TCF_EntryGridXE::btnSairClick);

  MainTable = NovaConsulta(this, "MainTable");
  // A descendant that replaces one of these three events must call AtualizaBotoes itself, or the
  // buttons keep their last state.
  MainTable->AfterOpen = [this](TDataSet& ds) { MainTableAfterOpen(ds); };
  MainTable->AfterPost = [this](TDataSet&) { AtualizaBotoes(); };
  MainTable->AfterDelete = [this](TDataSet&) { AtualizaBotoes(); };
  dsMainTable = make<TDataSource>("dsMainTable");
  dsMainTable->SetDataSet(MainTable);

  // Attached to no control: its items only carry the short cuts' names.
  Main_PopupMenu = make<TPopupMenu>("Main_PopupMenu");
  Novo1 = ItemMenu(Main_PopupMenu, "Novo1", "&Novo", 45);
  Altera1 = ItemMenu(Main_PopupMenu, "Altera1", "&Altera", 32781);
  Exclui1 = ItemMenu(Main_PopupMenu, "Exclui1", "&Exclui", 16430);
  Localizar = ItemMenu(Main_PopupMenu, "Localizar", "Localizar", 120);
  LimparFiltro = ItemMenu(Main_PopupMenu, "LimparFiltro", "Limpar Filtro", 121);
  Imprime1 = ItemMenu(Main_PopupMenu, "Imprime1", "&Imprime", 16464);
  Sair1 = ItemMenu(Main_PopupMenu, "Sair1", "&Sair", 16499);
  Localizar->SetVisible(false);
  LimparFiltro->SetVisible(false);
}

void TCF_EntryGridXE::MainTableAfterOpen(TDataSet&) { AtualizaBotoes(); }

// Of the four buttons set here, an open but empty list leaves only btnNovo on; the first post
// turns on the other three, and deleting the last row turns them off again.
void TCF_EntryGridXE::AtualizaBotoes() {
  auto liga = [](TSpeedButton* b, bool v) {
    // A hidden button keeps the state it had, and its menu item takes over that state below.
    if (b->Visible()) b->SetEnabled(v);
  };
  liga(btnNovo, !notInsert);
  const bool registro = MainTable->Active() && !MainTable->IsEmpty();
  liga(btnAltera, registro);
  liga(btnImprime, registro);
  liga(btnExclui, registro && !notDelete);
  Novo1->SetEnabled(btnNovo->Enabled());
  Altera1->SetEnabled(btnAltera->Enabled());
  Exclui1->SetEnabled(btnExclui->Enabled());
  Imprime1->SetEnabled(btnImprime->Enabled());
}

void TCF_EntryGridXE::btnSairClick(TObject*) { Close(); }
