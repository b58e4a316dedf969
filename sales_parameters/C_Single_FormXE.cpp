/*
 * Builds a basic screen with a close button and a popup menu, where the button and the menu's exit
 * item run the same handler.
 */
#include "sales_parameters/C_Single_FormXE.h"

TCF_Single_FormXE::TCF_Single_FormXE(TComponent* owner) : TCF_Global_FormXE(owner) {
  SetCaption("<coloque um título aqui>");
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = ui::Bind(this, &TCF_Single_FormXE::B_SairClick);
  Main_PopupMenu = make<TPopupMenu>("Main_PopupMenu");
  // Attached to the form itself, so the menu belongs to the screen as a whole rather than to one
  // control.
  SetPopupMenu(Main_PopupMenu);
  Localizar = ItemMenu(Main_PopupMenu, "Localizar", "Localizar", 120);
  LimparFiltro = ItemMenu(Main_PopupMenu, "LimparFiltro", "Limpar Filtro", 121);
  Sair1 = ItemMenu(Main_PopupMenu, "Sair1", "&Sair", 16499);
  Sair1->OnClick = ui::Bind(this, &TCF_Single_FormXE::B_SairClick);
  // Without an embedded search panel the two search items stay hidden.
  Localizar->SetVisible(false);
  LimparFiltro->SetVisible(false);
}

void TCF_Single_FormXE::B_SairClick(TObject*) { Close(); }
