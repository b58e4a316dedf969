/*
 * Builds a whole form in its constructor: two top-aligned panels of controls and a grid bound
 * through DS to the rows held in Q. The answer to the confirmation box and the grid's menu command
 * both end up in Label_Resposta, so a test can read the outcome of an event as a caption. The
 * form's caption, the text of Edit_Nome and the second row hold markup, which stays visible as
 * plain characters as long as the view treats it as text.
 */
#pragma once
// A small screen with one control of each kind the browser view draws, over
// an in-memory list of `rows` rows.
#include <string>

#include "platform/db/DB.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace webtest {

class TF_Demo : public TForm {
 public:
  TF_Demo(TComponent* owner, int rows) : TForm(owner) {
    SetCaption("Clientes <b>demo</b>");
    SetKeyPreview(true);
    // With key preview on, the form sees the key before the focused control does. Setting it to 0
    // consumes the Enter, and the focus moves forward instead, for instance from Edit_Cidade to
    // Check_Ativo.
    OnKeyPress = [this](TObject*, char16_t& key) {
      if (key == 13) {
        key = 0;
        SelectNext(ActiveControl(), true, true);
      }
    };
    Panel_ToolBar = make<TPanel>("Panel_ToolBar").Align(alTop).Height(37);
    ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ShowCaptions(true);
    B_Pergunta = make<TSpeedButton>("B_Pergunta").Parent(ToolBar1).Caption("&Perguntar").OnClick([this](TObject*) {
      // The handler waits here until the box is answered; Yes returns 6, so the label reads
      // "Resposta 6".
      const int r = MessageDlg("Gravar o registro?", mtConfirmation, Buttons({mbYes, mbNo}));
      Label_Resposta->SetCaption("Resposta " + std::to_string(r));
    });
    B_Sair = make<TSpeedButton>("B_Sair").Parent(ToolBar1).Caption("&Sair").OnClick([this](TObject*) { Close(); });
    Panel_Campos = make<TPanel>("Panel_Campos").Align(alTop).Height(80);
    Label_Nome = make<TLabel>("Label_Nome").Parent(Panel_Campos).Caption("&Nome:");
    Edit_Nome = make<TEdit>("Edit_Nome").Parent(Panel_Campos).Text("<script>alert(1)</script>");
    Label_Nome->SetFocusControl(Edit_Nome);
    Edit_Cidade = make<TEdit>("Edit_Cidade").Parent(Panel_Campos);
    Check_Ativo = make<TCheckBox>("Check_Ativo").Parent(Panel_Campos).Caption("Ativo");
    Combo_UF = make<TComboBox>("Combo_UF").Parent(Panel_Campos);
    Combo_UF->SetItems({"SP", "RJ", "MG"});
    Label_Resposta = make<TLabel>("Label_Resposta").Parent(Panel_Campos).Caption("Resposta -");
    Q = make<TClientDataSet>("Q");
    Q->FieldDefs().Add("CODIGO", ftInteger);
    Q->FieldDefs().Add("NOME", ftString, 40);
    std::vector<std::vector<Variant>> data;
    // Row numbers start at 1 and the values follow the order of the field definitions: row 500 is
    // 500 and "Linha 500".
    for (int i = 1; i <= rows; ++i)
      data.push_back({Variant(i), Variant(i == 2 ? std::string("<b>Frigorífico</b>") : "Linha " + std::to_string(i))});
    Q->SetRows(std::move(data));
    DS = make<TDataSource>("DS").DataSet(Q);
    Menu_Grid = make<TPopupMenu>("Menu_Grid");
    // The command reads the current record of Q, so the row to mark has to be made current first.
    Marca1 = make<TMenuItem>("Marca1").Parent(Menu_Grid).Caption("&Marcar").ShortCut(ShortCut('M', ssCtrl)).OnClick(
        [this](TObject*) { Label_Resposta->SetCaption("Marcado " + Q->FieldByName("NOME").AsString()); });
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS).Align(alClient);
    DBGrid1->SetPopupMenu(Menu_Grid);
    Q->Open();
  }
  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_Pergunta;
  TSpeedButton* B_Sair;
  TPanel* Panel_Campos;
  TLabel* Label_Nome;
  TEdit* Edit_Nome;
  TEdit* Edit_Cidade;
  TCheckBox* Check_Ativo;
  TComboBox* Combo_UF;
  TLabel* Label_Resposta;
  TClientDataSet* Q;
  TDataSource* DS;
  TPopupMenu* Menu_Grid;
  TMenuItem* Marca1;
  TDBGrid* DBGrid1;
};

}  // namespace webtest
