/*
 * Lets the user search, sort and pick from the rows of a SELECT passed in as text. Open hands over
 * to Executa, which wraps the SELECT through ClausulaSQL, opens it, prepares the search controls
 * and shows the form. While the form is up, Pesquisa replaces the search condition and a title
 * click replaces the order; both edit a copy of the query's SQL lines and reopen Query. The search
 * value travels as the bound parameter pgValor and is not written into the SQL by this code.
 * Executa reads the chosen column before closing the query.
 */
#include "framework/U_PesquisaGlobal2.h"

#include "framework/U_ClausulaSQL.h"
#include "platform/rtl/Strings.h"

// Starts null and the constructor does not set it, so an instance has to be assigned before use.
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {
// The bound parameter that carries the search value.
constexpr const char* kParametro = "pgValor";

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner) : TForm(owner) {
  SetCaption("Pesquisa ");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 705, 440);
  SetKeyPreview(true);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  // This menu belongs to the whole form, while PopupMenu2 belongs to Panel1; that is how Enter can
  // confirm in one place and search in the other.
  SetPopupMenu(PopupMenu1);
  Pesquisar1 = make<TMenuItem>("Pesquisar1").Menu(PopupMenu1).Caption("&Pesquisar").ShortCut(VK_F3)
                   .OnClick(this, &TF_PesquisaGlobal2::B_PesquisaClick);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  OK1 = make<TMenuItem>("OK1").Menu(PopupMenu1).Caption("OK").ShortCut(VK_RETURN).OnClick(this, &TF_PesquisaGlobal2::B_OKClick);
  Cancela1 = make<TMenuItem>("Cancela1").Menu(PopupMenu1).Caption("Cancela").ShortCut(VK_ESCAPE)
                 .OnClick(this, &TF_PesquisaGlobal2::B_CancelaClick);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  Localizar1 = make<TMenuItem>("Localizar1").Menu(PopupMenu2).Caption("&Localizar").ShortCut(VK_RETURN)
                   .OnClick(this, &TF_PesquisaGlobal2::Localizar1Click);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Align(alTop).Height(37);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").OnClick(this, &TF_PesquisaGlobal2::B_OKClick);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela")
                  .OnClick(this, &TF_PesquisaGlobal2::B_CancelaClick);
  B_Tabela = make<TSpeedButton>("B_Tabela").Parent(ToolBar1).Caption("&Tabela").Visible(false);
  Panel1 = make<TPanel>("Panel1").Align(alTop).PopupMenu(PopupMenu2);
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel1).Style(csDropDownList);
  // The order matters: DefaultOperator in Executa is a position in this list counted from 1, so 1
  // is "Contendo" and 4 is "=". The texts matter too, since Pesquisa passes the chosen one to
  // MontaCondicaoPesquisa.
  ComboBox2 = make<TComboBox>("ComboBox2").Parent(Panel1).Style(csDropDownList)
                  .Items({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  Word_Search = make<TEdit>("Word_Search").Parent(Panel1).TabStop(true);
  B_Pesquisa = make<TButton>("B_Pesquisa").Parent(Panel1).Caption("&Pesquisar")
                   .OnClick(this, &TF_PesquisaGlobal2::B_PesquisaClick);
  RadioMaiuscula = make<TRadioButton>("RadioMaiuscula").Parent(Panel1).Caption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = make<TRadioButton>("RadioMinuscula").Parent(Panel1).Caption("Mi&núsculas");
  RadioIdentico = make<TRadioButton>("RadioIdentico").Parent(Panel1).Caption("&Idêntico");
  Query = make<TQuery>("Query");
  Query->DatabaseName = "Data_Base";
  DataSource1 = make<TDataSource>("DataSource1").DataSet(Query);
  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).DataSource(DataSource1).ReadOnly(true).TabStop(true)
                .OnDblClick(this, &TF_PesquisaGlobal2::B_OKClick);
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  OnShow = ui::Bind(this, &TF_PesquisaGlobal2::FormShow);
}

void TF_PesquisaGlobal2::FormShow(TObject*) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

// Builds only the predicate, with the letter case fixed to Identico whatever the radio buttons
// say. As a side effect it overwrites valorPesquisa_ with the value that belongs to the returned
// predicate.
std::string TF_PesquisaGlobal2::Predicado(const std::string& operador, const std::string& valor) {
  const ClausulaSQL::CondicaoPesquisa c =
      ClausulaSQL::MontaCondicaoPesquisa("", ClausulaSQL::CaixaPesquisa::Identico, operador, valor, kParametro);
  valorPesquisa_ = c.valor;
  return c.predicado;
}

// Builds the condition from the chosen column, case mode, operator and text, then swaps it into
// the current SQL. Working from the current lines means a new search replaces the previous
// condition and leaves the rest of the text to TrocaCondicaoPesquisa.
void TF_PesquisaGlobal2::Pesquisa() {
  ui::CursorGuard cursor(crSQLWait);
  const ClausulaSQL::CaixaPesquisa caixa = RadioMaiuscula->Checked()   ? ClausulaSQL::CaixaPesquisa::Maiusculas
                                           : RadioMinuscula->Checked() ? ClausulaSQL::CaixaPesquisa::Minusculas
                                                                       : ClausulaSQL::CaixaPesquisa::Identico;
  const ClausulaSQL::CondicaoPesquisa c =
      ClausulaSQL::MontaCondicaoPesquisa(ComboBox1->Text(), caixa, ComboBox2->Text(), Word_Search->Text(), kParametro);
  valorPesquisa_ = c.valor;
  TStringList linhas;
  linhas.Assign(Query->SQL());
  ClausulaSQL::TrocaCondicaoPesquisa(linhas, c.condicao);
  ClausulaSQL::TrocaSQL(*Query, linhas);
  // Bound after TrocaSQL, because the parameter belongs to the new text, and before Open, which
  // needs its value.
  Query->ParamByName(kParametro).SetAsString(valorPesquisa_);
  Query->Open();
}

void TF_PesquisaGlobal2::B_PesquisaClick(TObject*) { Pesquisa(); }

void TF_PesquisaGlobal2::Localizar1Click(TObject*) {
  Pesquisa();
  // Focus moves to the list, so the user can go on with the arrow keys and confirm a row.
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal2::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobal2::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }

// Reorders by the clicked column and reopens the query. No parameter value is set here; in this
// file only Pesquisa binds pgValor.
void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn* Column) {
  ui::CursorGuard cursor(crSQLWait);
  if (!Column) return;
  TStringList linhas;
  linhas.Assign(Query->SQL());
  ClausulaSQL::TrocaOrdemPesquisa(linhas, Column->FieldName());
  ClausulaSQL::TrocaSQL(*Query, linhas);
  Query->Open();
}

// Needs Query open, since the column list comes from its fields. DefaultField counts from 1, so 1
// selects the first column and 0 selects none.
void TF_PesquisaGlobal2::PreparaColunas(int32_t DefaultField) {
  ComboBox1->Items()->Clear();
  for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items()->Add(Query->Fields()[i].FieldName());
  ComboBox1->SetItemIndex(DefaultField - 1);
}

// Only pgWordSearch offers a search. Otherwise the panel is hidden and the F3 item is disabled
// too, so the shortcut cannot start a search from controls the user does not see.
void TF_PesquisaGlobal2::Estilo(pgStyle Style) {
  const bool palavra = Style == pgWordSearch;
  B_Pesquisa->SetVisible(palavra);
  Panel1->SetVisible(palavra);
  Pesquisar1->SetEnabled(palavra);
}

// Returns the column ResultField_ of the confirmed row, or Null on cancel or an empty list.
// DefaultField and DefaultOperator are used only with pgWordSearch. The search text is not
// cleared, so a reused dialog still shows the last one, though it is applied only when a search is
// run.
Variant TF_PesquisaGlobal2::Executa(const std::string& SQL, const std::string& OrderField, int32_t ResultField_,
                                    int32_t DefaultField, int32_t DefaultOperator, pgStyle Style) {
  Query->Close();
  TStringList linhas;
  ClausulaSQL::EmbrulhaPesquisa(linhas, SQL, OrderField);
  Query->SQL().Assign(linhas);
  // Opened before the form is shown because PreparaColunas reads the field names from the open
  // query.
  Query->Open();
  Estilo(Style);
  if (Style == pgWordSearch) {
    PreparaColunas(DefaultField);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
  }
  Variant resultado = Null;
  try {
    if (ShowModal() == mrOk && Query->Active() && !Query->IsEmpty()) {
      // Checked only for a confirmed row; with 3 columns, 1 to 3 are valid and 3 reads
      // Fields()[2].
      if (ResultField_ < 1 || ResultField_ > Query->FieldCount())
        throw EListError("Índice de coluna fora dos limites: " + std::to_string(ResultField_));
      resultado = Query->Fields()[ResultField_ - 1].Value();
    }
  } catch (...) {
    // Closes the query on failure as well, whether the error came from the dialog or from the
    // column check.
    Query->Close();
    throw;
  }
  Query->Close();
  return resultado;
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int32_t ResultField_, int32_t DefaultField,
                                 int32_t DefaultOperator, pgStyle Style) {
  return Executa(SQL, "", ResultField_, DefaultField, DefaultOperator, Style);
}
