/*
 * Sets up the first-generation editor's menus, bar and three-language captions, and forwards its
 * record operations to the base class.
 */
#include "framework/C_DetailGrid2.h"

#include "framework/U_DataModule_Library.h"

TF_DetailGrid2::TF_DetailGrid2(TComponent* owner) : TBaseDetailGrid(owner, Geracao::Primeira) {
  SetCaption("F_DetailGrid2");
  MontaMenus(32781);
  siLang_F_DetailGrid2 = make<TsiLang>("siLang_F_DetailGrid2");
  siLang_F_DetailGrid2->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
  siLang_F_DetailGrid2->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid2->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid2->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  MontaBarra(this);
  B_Novo = BotaoBarra("B_Novo", "&Novo", "Grava e insere um novo registro");
  B_Grava = BotaoBarra("B_Grava", "&Grava", "Grava e fecha a tela");
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a tela");
  // Without the data module the form is still built, just not attached to the dispatcher.
  if (DataModule_Library) siLang_F_DetailGrid2->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  // Called last, once the menus and buttons exist.
  LigaEventos();
}

void TF_DetailGrid2::ExcluiRegistro(TQuery* MTable) { TBaseDetailGrid::ExcluiRegistro(MTable, true, 0); }
// The qualifier matters: a plain Novo() would call itself without end. The same holds for Grava.
void TF_DetailGrid2::Novo() { TBaseDetailGrid::Novo(); }
void TF_DetailGrid2::Grava() { TBaseDetailGrid::Grava(); }
