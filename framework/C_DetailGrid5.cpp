/*
 * Sets up the second-generation editor: fixed border, menus, a bar with wider-set buttons, and a
 * translator for captions and questions. The base class gets its events bound at the end of the
 * constructor, and column sorting goes to a shared routine.
 */
#include "framework/C_DetailGrid5.h"

#include "framework/U_DataModule_Library.h"

TF_DetailGrid5::TF_DetailGrid5(TComponent* owner) : TBaseDetailGrid(owner, Geracao::Segunda) {
  SetCaption("F_DetailGrid5");
  SetBorderStyle(bsSingle);
  MontaMenus(13);
  MontaBarra(this, 26, 70);
  Template_Separator1 = make<TToolButton>("Template_Separator1").Parent(ToolBar1).Style(tbsSeparator).Width(5);
  B_Novo = BotaoBarra("B_Novo", "&Novo", "Gravar e inserir um registro");
  B_Grava = BotaoBarra("B_Grava", "&Grava", "Gravar e fechar a tela");
  Template_Separator2 = DivisorBarra("Template_Separator2");
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela");
  siLang_F_DetailGrid5 = make<TsiLang>("siLang_F_DetailGrid5");
  // Each list gives the texts in Portuguese, Spanish and English, in that order, under the
  // component's name.
  siLang_F_DetailGrid5->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
  siLang_F_DetailGrid5->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid5->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid5->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid5->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  siLang_F_DetailGrid5->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
  siLang_F_DetailGrid5->AddString(
      "IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});
  if (DataModule_Library) siLang_F_DetailGrid5->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  // Makes the translator with the delete and save questions, IDS_0 and IDS_1, available through
  // Textos before the events are bound.
  Textos = siLang_F_DetailGrid5;
  LigaEventos();
}

void TF_DetailGrid5::CliqueTitulo(TColumn* Column) {
  // Hands the sort to the shared ui routine instead of editing the SQL here.
  ui::SortByColumnTitle(Column, "", db::WhereMarkerRule::WhenNoOrderByMarker);
}
