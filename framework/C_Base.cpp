/*
 * Builds the tool bar shared by the base forms and wires up their common keyboard and popup
 * behaviour. MontaBarra comes first, as it stores the form and the ToolBar1 that the member button
 * and divider builders use. The free functions need no bar and work on the controls passed to
 * them.
 */
#include "framework/C_Base.h"

#include "platform/ui/FormRules.h"

TFont FonteBarra() {
  TFont f;
  f.Name = "MS Sans Serif";
  f.Size = 8;
  f.Color = clNavy;
  f.Style = fsBold;
  return f;
}

// With suporte, the top strip and the bevel become siblings of Panel_ToolBar inside that panel;
// without it they are its children.
void TBarraPadrao::MontaBarra(TCustomForm* form, int alturaBotao, int larguraBotao, TWinControl* suporte) {
  form_ = form;
  auto semBorda = [](TPanel& p) { p.SetBevelOuter(bvNone); };
  Panel_ToolBar = form->make<TPanel>("Panel_ToolBar").Color(clWhite).With(semBorda);
  if (suporte) {
    Panel_ToolBar->SetParent(suporte);
    Panel_ToolBar->SetAlign(alClient);
  } else {
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->SetHeight(37);
  }
  Panel_TopToolBar = form->make<TPanel>("Panel_TopToolBar").Parent(suporte ? suporte : Panel_ToolBar).Align(alTop)
                         .Height(5).Color(clWhite).With(semBorda);
  ToolBar1 = form->make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).Align(alTop).Color(clWhite).Flat(false)
                 .ButtonHeight(alturaBotao).ShowCaptions(true);
  if (larguraBotao > 0) ToolBar1->SetButtonWidth(larguraBotao);
  Bevel_Panel = form->make<TBevel>("Bevel_Panel").Parent(suporte ? suporte : Panel_ToolBar).Align(alBottom).Height(3);
}

ui::Builder<TSpeedButton> BotaoBarra(TCustomForm* form, TWinControl* barra, std::string_view nome,
                                     std::string_view caption, std::string_view hint) {
  auto b = form->make<TSpeedButton>(nome).Parent(barra).Caption(caption).Flat(true).Font(FonteBarra());
  // An empty hint leaves ShowHint untouched.
  if (!hint.empty()) b.Hint(hint).ShowHint(true);
  return b;
}

ui::Builder<TSpeedButton> TBarraPadrao::BotaoBarra(std::string_view nome, std::string_view caption,
                                                   std::string_view hint) {
  // The leading :: is needed, because the member's own name hides the free function.
  return ::BotaoBarra(form_, ToolBar1, nome, caption, hint);
}

ui::Builder<TToolButton> TBarraPadrao::DivisorBarra(std::string_view nome) {
  return form_->make<TToolButton>(nome).Parent(ToolBar1).Style(tbsDivider);
}

void AplicaRegraEnter(TCustomForm* form, char16_t& Key, const TRegraEnter& regra) {
  ui::ApplyEnterRule(*form, Key,
                     {.memoKeepsEnter = regra.MemoRecebeEnter, .ignoreWithoutFocus = regra.SemFocoIgnora,
                      .swallowErrors = regra.EngoleErros});
}

void PesquisaComF3(TWinControl* campo, TSpeedButton* botao) {
  // Replaces any OnKeyDown the field already had, and keeps the button's pointer, so the button
  // must outlive the field's use.
  campo->OnKeyDown = [botao](TObject*, uint16_t& Key, TShiftState) {
    // When the search cannot run, F3 is passed on unchanged.
    if (Key != VK_F3 || !botao->OnClick || !botao->Enabled()) return;
    Key = 0;
    botao->OnClick(botao);
  };
}

TPopupMenu* MenuDosBotoes(TCustomForm* form, std::string_view nome, TWinControl* grade,
                          std::initializer_list<TItemDeBotao> itens) {
  TPopupMenu* menu = ui::Make<TPopupMenu>(form, nome);
  for (const TItemDeBotao& i : itens) {
    // The pointer is copied because the item list is gone by the time the menu is clicked.
    TSpeedButton* botao = i.botao;
    // The caption is taken now, but the button's state and handler are read at each click.
    ui::Make<TMenuItem>(form, i.nome).Parent(menu).Caption(botao->Caption()).ShortCut(i.atalho).OnClick([botao](TObject*) {
      if (botao->Enabled() && botao->OnClick) botao->OnClick(botao);
    });
  }
  grade->SetPopupMenu(menu);
  return menu;
}
