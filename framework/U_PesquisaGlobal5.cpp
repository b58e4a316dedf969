/*
 * Adapts the inherited search dialog: the base constructor has already built the controls, and
 * this one changes their captions, handlers and visibility. Open passes its arguments to the
 * inherited Executa, while PreparaColunas and Estilo run the base version first and then adjust
 * the field list and the mode. Tag carries the mode from Estilo to FormShow, where 1 puts the
 * focus in the search text and any other value in the grid.
 */
#include "framework/U_PesquisaGlobal5.h"

#include "platform/rtl/Strings.h"
#include "platform/db/RecordState.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TF_PesquisaGlobal2(owner) {
  SetBounds(0, 0, 540, 438);
  SetKeyPreview(false);
  ToolButton1 = make<TToolButton>("ToolButton1").Parent(ToolBar1).Style(tbsDivider);
  B_Localiza = make<TSpeedButton>("B_Localiza").Parent(ToolBar1).Caption("&Localizar").Hint("Localiza um registro")
                   .Enabled(false).OnClick(this, &TF_PesquisaGlobal5::B_LocalizaClick);
  B_Pesquisa->SetVisible(false);
  ComboBox2->Items()->Clear();
  for (const char* op : {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) ComboBox2->Items()->Add(op);
  Pesquisar1->SetCaption("&Localizar");
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
  Localizar1->SetCaption("Localizar");
  Localizar1->OnClick = [this](TObject* s) {
    B_LocalizaClick(s);
    if (!ModalRunEnded() && ModalResult() == 0 && Query->RecordCount() < 2 && DBGrid1->CanFocus()) DBGrid1->SetFocus();
  };
  Panel1->SetPopupMenu(nullptr);
  Word_Search->SetPopupMenu(PopupMenu2);
  Word_Search->OnChange = ui::Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
  Query->AfterOpen = [this](TDataSet& d) { QueryAfterOpen(d); };
  // FormShow is not virtual, so this version has to be bound to the event here.
  OnShow = ui::Bind(this, &TF_PesquisaGlobal5::FormShow);
}

void TF_PesquisaGlobal5::FormShow(TObject*) {
  if (Tag == 1) {
    if (Word_Search->CanFocus()) {
      Word_Search->SetFocus();
      Word_Search->SelectAll();
    }
  } else if (DBGrid1->CanFocus()) {
    DBGrid1->SetFocus();
  }
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet&) {
  // Names are compared in upper case, so a field called rowid is hidden too.
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
    if (AnsiUpperCase(DBGrid1->Columns()[i]->FieldName()) == "ROWID") DBGrid1->Columns()[i]->SetVisible(false);
}

void TF_PesquisaGlobal5::B_LocalizaClick(TObject*) {
  Pesquisa();
  // A single row found is the choice.
  if (db::HasOneRow(*Query)) B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::PreparaColunas(int32_t DefaultField) {
  TF_PesquisaGlobal2::PreparaColunas(DefaultField);
  const std::string escolhida = ComboBox1->Text();
  // Deleting an entry shifts those behind it, so the selection is restored by its text: with
  // ROWID, CODIGO, NOME and NOME chosen, index 2 becomes 1.
  for (int i = ComboBox1->Items()->Count() - 1; i >= 0; --i) {
    if (AnsiUpperCase((*ComboBox1->Items())[i]) == "ROWID") {
      ComboBox1->Items()->Delete(i);
      break;
    }
  }
  // A default on the hidden ROWID column falls back to the first column shown.
  const int indice = ComboBox1->Items()->IndexOf(escolhida);
  // An empty list keeps index -1, meaning no selection.
  ComboBox1->SetItemIndex(indice >= 0 || ComboBox1->Items()->Count() == 0 ? indice : 0);
}

void TF_PesquisaGlobal5::Estilo(pgStyle Style) {
  TF_PesquisaGlobal2::Estilo(Style);
  // Set after the base call, so that these values have the last word on the buttons.
  B_Pesquisa->SetVisible(false);
  B_Localiza->SetVisible(Style == pgWordSearch);
  Tag = Style == pgWordSearch ? 1 : 0;
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int32_t ResultField_, int32_t DefaultField,
                                 int32_t DefaultOperator, pgStyle Style, const std::string& OrderField) {
  return Executa(SQL, OrderField, ResultField_, DefaultField, DefaultOperator, Style);
}
