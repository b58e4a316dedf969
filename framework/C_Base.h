#pragma once
// What the base forms share: the standard tool bar with its buttons, the
// Enter rule with its variants, and the guard of the report actions.
//
// A screen on a base declares its additions in its constructor and replaces
// the base's handlers by overriding them (calling the base's where it should):
//
//   TF_Exemplo::TF_Exemplo(TComponent* owner) : TF_Consult_Form5(owner) {
//     SetCaption("Exemplo");
//     B_Historico = BotaoBarra("B_Historico", "&Histórico", "Exibir o histórico")
//                     .OnClick(this, &TF_Exemplo::B_HistoricoClick);
//     DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Exemplo)
//                 .OnTitleClick(this, &TF_Exemplo::CliqueTitulo);
//   }
//   void TF_Exemplo::B_LocalizaClick(TObject* Sender) {
//     TF_Consult_Form5::B_LocalizaClick(Sender);
//     ...
//   }
#include <string_view>

#include "platform/ui/Builder.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The white strip on top of every base form: Panel_ToolBar holding
// Panel_TopToolBar, ToolBar1 and the bottom line Bevel_Panel. Descendants add
// their buttons to ToolBar1 with BotaoBarra, in the order they stand on it.
class TBarraPadrao {
 public:
  TPanel* Panel_ToolBar = nullptr;
  TPanel* Panel_TopToolBar = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TBevel* Bevel_Panel = nullptr;

  // A flat button with the bold navy caption of the tool bar.
  ui::Builder<TSpeedButton> BotaoBarra(std::string_view nome, std::string_view caption, std::string_view hint = {});
  // A divider between groups of buttons.
  ui::Builder<TToolButton> DivisorBarra(std::string_view nome);

 protected:
  // `larguraBotao` 0 keeps the tool bar's default width; with `suporte` the
  // strip fills that panel instead of standing on top of the form.
  void MontaBarra(TCustomForm* form, int alturaBotao = 26, int larguraBotao = 0, TWinControl* suporte = nullptr);

 private:
  TCustomForm* form_ = nullptr;
};

// The font of the tool-bar captions.
TFont FonteBarra();

// A flat button with the bold navy caption of a tool bar of the form.
ui::Builder<TSpeedButton> BotaoBarra(TCustomForm* form, TWinControl* barra, std::string_view nome,
                                     std::string_view caption, std::string_view hint = {});

// The Enter rule of the bases (FormKeyPress): inside a data grid Enter
// selects the next column (the last wraps to the first) and passes on;
// elsewhere it moves to the next control in tab order and is consumed.
struct TRegraEnter {
  bool MemoRecebeEnter = false;   // a memo keeps the key (its new line)
  bool SemFocoIgnora = false;     // with no focused control the key is left alone
  bool EngoleErros = false;       // an error while moving is swallowed
};
void AplicaRegraEnter(TCustomForm* form, char16_t& Key, const TRegraEnter& regra);

// F3 in a lookup field runs its search button's click while the button is enabled.
void PesquisaComF3(TWinControl* campo, TSpeedButton* botao);

// The popup of a grid whose items run the buttons beside it, each only while
// its button is enabled, with their shortcuts (Insert, Enter, Ctrl+Delete ...).
struct TItemDeBotao {
  const char* nome;
  TSpeedButton* botao;
  TShortCut atalho;
};
TPopupMenu* MenuDosBotoes(TCustomForm* form, std::string_view nome, TWinControl* grade,
                          std::initializer_list<TItemDeBotao> itens);
