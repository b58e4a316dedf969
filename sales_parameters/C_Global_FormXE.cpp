/*
 * Builds the tool bar and key handling shared by descendant forms, and gives them helpers for
 * buttons, menu items and field flags. The tool bar exists once this constructor has run, so
 * descendants can call BotaoBarra from their own constructors.
 */
#include "sales_parameters/C_Global_FormXE.h"

#include "platform/rtl/Strings.h"
#include "platform/ui/FormRules.h"

TCF_Global_FormXE::TCF_Global_FormXE(TComponent* owner) : TForm(owner) {
  SetCaption("<Inserir um Título>");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  // The form must see keys before the focused control does, or the Enter rule would not run.
  SetKeyPreview(true);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Align(alTop).Height(37).Color(clWhite).With([](TPanel& p) {
    p.SetBevelOuter(bvNone);
  });
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).Align(alTop).Color(clWhite).ButtonHeight(26)
                 .ButtonWidth(70).ShowCaptions(true);
  Bevel_Panel = make<TBevel>("Bevel_Panel").Parent(Panel_ToolBar).Align(alBottom).Height(3);
  // The virtual call is resolved at the key press, so an override of FormKeyPress is used.
  OnKeyPress = [this](TObject* sender, char16_t& key) { FormKeyPress(sender, key); };
}

void TCF_Global_FormXE::FormKeyPress(TObject*, char16_t& Key) { ui::ApplyEnterRule(*this, Key, {}); }

TSpeedButton* TCF_Global_FormXE::BotaoBarra(std::string_view nome, std::string_view caption, std::string_view hint) {
  return make<TSpeedButton>(nome).Parent(ToolBar1).Caption(caption).Hint(hint).ShowHint(true).Width(70).Height(26);
}

TMenuItem* TCF_Global_FormXE::ItemMenu(TPopupMenu* menu, std::string_view nome, std::string_view caption,
                                      uint16_t atalho) {
  return make<TMenuItem>(nome).Menu(menu).Caption(caption).ShortCut(atalho);
}

void TCF_Global_FormXE::SetFlagField(TDataSet* DataSet, const std::vector<std::string>& Field, unsigned Flags) {
  for (const std::string& nome : Field) {
    TField& f = DataSet->FieldByName(nome);
    f.ProviderFlags = Flags;
    f.Required = false;
  }
}

// Names match regardless of case, and a key that matches no field is skipped silently. With Keys
// {"ID"}, a field "id" gets the three flags, while a NOME with update and where keeps update only.
void TCF_Global_FormXE::SetFlagKey(TDataSet* DataSet, const std::vector<std::string>& Keys) {
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField& f = DataSet->Fields()[i];
    bool chave = false;
    for (const std::string& k : Keys) chave = chave || SameText(f.FieldName(), k);
    if (chave)
      f.ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    else
      f.ProviderFlags &= ~unsigned(pfInWhere);
  }
}
