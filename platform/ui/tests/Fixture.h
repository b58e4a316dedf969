/*
 * Records form and control events as words in one shared list, so that a test can compare the
 * order of events as a single string. The form's constructor builds the controls and attaches
 * handlers that append a component's name or a fixed word. The closing handlers also pass back the
 * outcome held in the form's public fields, which a test can set before it closes the form. The
 * list outlives the forms, so entries stay until a test clears them.
 */
#pragma once
// A small screen declared the way the system's screens are, with a log of the
// events it sees.
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/testing/Testing.h"

namespace uitest {

// A static inside an inline function is one object for the whole program, so the different test
// sources share this list.
inline std::vector<std::string>& Events() {
  static std::vector<std::string> log;
  return log;
}
inline std::string Joined() {
  std::string s;
  // The separator goes in front of an entry once there is text, so the result has no blank at
  // either end, and an empty log gives an empty string.
  for (const auto& e : Events()) s += (s.empty() ? "" : " ") + e;
  return s;
}

class TF_Teste : public TForm {
 public:
  explicit TF_Teste(TComponent* owner) : TForm(owner) {
    SetCaption("Teste");
    SetKeyPreview(true);
    PopupMenu3 = make<TPopupMenu>("PopupMenu3");
    // The handler looks up B_Sair when it runs, not now; the button is created further down.
    Sair1 = make<TMenuItem>("Sair1").Parent(PopupMenu3).Caption("&Sair").ShortCut(VK_ESCAPE).OnClick(
        [this](TObject*) { B_Sair->Click(); });
    PopupMenu1 = make<TPopupMenu>("PopupMenu1");
    Pesquisar1 = make<TMenuItem>("Pesquisar1").Parent(PopupMenu1).Caption("&Localizar").ShortCut(VK_RETURN).OnClick(
        [](TObject*) { Events().push_back("Pesquisar1"); });
    SetPopupMenu(PopupMenu3);
    ToolBar1 = make<TToolBar>("ToolBar1");
    B_Localiza = make<TSpeedButton>("B_Localiza").Parent(ToolBar1).Caption("&Localizar").OnClick(
        this, &TF_Teste::B_LocalizaClick);
    B_Sair = make<TSpeedButton>("B_Sair").Parent(ToolBar1).Caption("&Sair").OnClick(this, &TF_Teste::B_SairClick);
    Panel1 = make<TPanel>("Panel1").OnEnter(this, &TF_Teste::Logged).OnExit(this, &TF_Teste::Logged);
    Edit1 = make<TEdit>("Edit1").Parent(Panel1).OnEnter(this, &TF_Teste::Logged).OnExit(this, &TF_Teste::Logged);
    Edit2 = make<TEdit>("Edit2").Parent(Panel1).OnEnter(this, &TF_Teste::Logged).OnExit(this, &TF_Teste::Logged)
                .PopupMenu(PopupMenu1);
    Memo1 = make<TMemo>("Memo1").OnEnter(this, &TF_Teste::Logged);
    CheckBox1 = make<TCheckBox>("CheckBox1").Caption("Considerar").OnClick(this, &TF_Teste::Logged);
    B_OK = make<TButton>("B_OK").Caption("&OK").OnClick(this, &TF_Teste::B_OKClick).OnEnter(this, &TF_Teste::Logged);
    OnCreate = ui::Bind(this, &TF_Teste::FormCreate);
    OnShow = ui::Bind(this, &TF_Teste::FormShow);
    OnActivate = [this](TObject*) { Events().push_back("FormActivate"); };
    OnCloseQuery = [this](TObject*, bool& can) {
      Events().push_back("FormCloseQuery");
      can = allowClose;
    };
    OnClose = [this](TObject*, TCloseAction& a) {
      Events().push_back("FormClose");
      a = closeAction;
    };
    OnDestroy = [this](TObject*) {
      // Reads a child's name to show that the controls still exist when the destroy event runs.
      Events().push_back("FormDestroy:" + Edit1->Name());
      // Clears the pointer variable a test registered, so that it does not go on naming a
      // destroyed form.
      if (global) *global = nullptr;
    };
  }
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TToolBar* ToolBar1;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Sair;
  TPanel* Panel1;
  TEdit* Edit1;
  TEdit* Edit2;
  TMemo* Memo1;
  TCheckBox* CheckBox1;
  TButton* B_OK;
  bool allowClose = true;
  TCloseAction closeAction = caHide;
  TF_Teste** global = nullptr;

  void FormCreate(TObject*) { Events().push_back("FormCreate"); }
  void FormShow(TObject*) { Events().push_back("FormShow"); }
  void Logged(TObject* Sender) {
    auto* c = dynamic_cast<TComponent*>(Sender);
    // A sender that is null or not a component is logged as "?".
    Events().push_back(c ? c->Name() : std::string("?"));
  }
  void B_LocalizaClick(TObject*) {
    Events().push_back("B_LocalizaClick");
    SetActiveControl(nullptr);
  }
  void B_SairClick(TObject*) {
    Events().push_back("B_SairClick");
    Close();
  }
  void B_OKClick(TObject*) {
    SetModalResult(mrOk);
    // Logs whether the form is still visible right after the modal result is set, while the click
    // handler is still running.
    Events().push_back(Visible() ? "B_OKClick:still-open" : "B_OKClick:closed");
  }
};

}  // namespace uitest
