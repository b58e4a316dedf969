/*
 * Shows a caller's query in a modal list and returns one column of the confirmed row. Open shows
 * the form, FormShow opens Query, and B_PesquisaClick reruns it with a new parameter value from
 * DefineParametro. The caller therefore sets up the query, ResultField and WordSearch before
 * calling Open. On OK the current row is copied into Results, so GetResults still works once the
 * query is closed. OrdenaGridPorColuna stands apart from the form: it reorders a grid bound to a
 * TQuery, and the title click here goes through it.
 */
#include "framework/U_PesquisaGlobal.h"

#include "framework/U_ClausulaSQL.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

// Does nothing for a null grid, a null column or a dataset that is not a TQuery. The SQL text and
// parameters are saved before the change because both the reordering and the fallback need them.
void OrdenaGridPorColuna(TDBGrid*& Grid, TColumn* Column) {
  ui::CursorGuard cursor(crSQLWait);
  auto* Q = Grid ? dynamic_cast<TQuery*>(Grid->DataSet()) : nullptr;
  if (!Q || !Column) return;
  // The grid's columns go with the query's fields when it closes.
  const std::string nome = Column->FieldName();
  const std::string anterior = Q->SQL().Text();
  const TParams parametros = Q->Params();
  Q->Close();
  Q->SQL().SetText(ClausulaSQL::OrdenaPorColuna(anterior, nome));
  // The values go back in after the text is replaced, so the reordered query runs with the same
  // search value as before.
  Q->Params().AssignValues(parametros);
  try {
    Q->Open();
  } catch (const EAbort&) {
    // An abort passes straight on, without the message or the return to the earlier SQL.
    throw;
  } catch (const std::exception&) {
    MessageDlg("Erro no filtro!", mtError, Buttons({mbOK}));
    Q->Close();
    // Puts the earlier query back so the grid has rows again; Abort then stops the caller's
    // operation with a silent exception. If this Open fails too, its own error propagates instead.
    Q->SQL().SetText(anterior);
    Q->Params().AssignValues(parametros);
    Q->Open();
    Abort();
  }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* owner) : TForm(owner) {
  SetCaption("Pesquisa ");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 426, 336);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Align(alTop).Height(37);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").OnClick(this, &TF_PesquisaGlobal::B_OKClick);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela")
                  .OnClick(this, &TF_PesquisaGlobal::B_CancelaClick);
  B_Tabela = make<TSpeedButton>("B_Tabela").Parent(ToolBar1).Caption("&Tabela").Visible(false);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  // Enter is bound in both menus: from Panel1 it searches, from the grid, which uses PopupMenu1,
  // it confirms the row.
  Pesquisar2 = make<TMenuItem>("Pesquisar2").Menu(PopupMenu2).Caption("&Localizar").ShortCut(VK_RETURN)
                   .OnClick(this, &TF_PesquisaGlobal::Pesquisar2Click);
  Panel1 = make<TPanel>("Panel1").Align(alTop).PopupMenu(PopupMenu2);
  Label1 = make<TLabel>("Label1").Parent(Panel1).Caption("Modo de Pesquisa:");
  RadioButton1 = make<TRadioButton>("RadioButton1").Parent(Panel1).Caption("Conteúdo")
                     .Hint("Considera o conteúdo do campo para executar a pesquisa");
  RadioButton1->SetChecked(true);
  RadioButton2 = make<TRadioButton>("RadioButton2").Parent(Panel1).Caption("Iniciado por")
                     .Hint("Considera o início do campo para executar a pesquisa");
  RadioButton3 = make<TRadioButton>("RadioButton3").Parent(Panel1).Caption("Finalizado por")
                     .Hint("Considera o final do campo para executar a pesquisa");
  Word_Search = make<TEdit>("Word_Search").Parent(Panel1).TabStop(true);
  B_Pesquisa = make<TButton>("B_Pesquisa").Parent(Panel1).Caption("&Pesquisar").OnClick(this, &TF_PesquisaGlobal::B_PesquisaClick);
  Query = make<TQuery>("Query");
  Query->DatabaseName = "Data_Base";
  DataSource1 = make<TDataSource>("DataSource1").DataSet(Query);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  Pesquisar1 = make<TMenuItem>("Pesquisar1").Menu(PopupMenu1).Caption("&Pesquisar").ShortCut(VK_F3)
                   .OnClick(this, &TF_PesquisaGlobal::B_PesquisaClick);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  OK1 = make<TMenuItem>("OK1").Menu(PopupMenu1).Caption("OK").ShortCut(VK_RETURN).OnClick(this, &TF_PesquisaGlobal::B_OKClick);
  Cancela1 = make<TMenuItem>("Cancela1").Menu(PopupMenu1).Caption("Cancela").ShortCut(VK_ESCAPE)
                 .OnClick(this, &TF_PesquisaGlobal::B_CancelaClick);
  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).DataSource(DataSource1).ReadOnly(true).TabStop(true)
                .PopupMenu(PopupMenu1).OnDblClick(this, &TF_PesquisaGlobal::B_OKClick);
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  OnShow = ui::Bind(this, &TF_PesquisaGlobal::FormShow);
}

// Trims and upper-cases the text, then places the wildcards by mode: "silva" becomes %SILVA%,
// SILVA% or %SILVA. The caller's condition has to compare upper-cased data to match it. Blank text
// leaves only wildcards, which under LIKE accept every non-null value.
void TF_PesquisaGlobal::DefineParametro() {
  const std::string texto = Trim(AnsiUpperCase(Word_Search->Text()));
  std::string valor;
  if (RadioButton1->Checked())
    valor = "%" + texto + "%";
  else if (RadioButton2->Checked())
    valor = texto + "%";
  else
    valor = "%" + texto;
  Query->ParamByName("WordSearch").SetAsString(valor);
}

void TF_PesquisaGlobal::FormShow(TObject*) {
  Pesquisar1->SetEnabled(WordSearch);
  // Must come before DefineParametro, so that a reused form starts with a blank search. The chosen
  // radio button is not reset.
  Word_Search->Clear();
  Panel1->SetVisible(WordSearch);
  if (WordSearch) {
    if (Word_Search->CanFocus()) Word_Search->SetFocus();
    DefineParametro();
  }
  Query->Close();
  Query->Open();
}

void TF_PesquisaGlobal::B_PesquisaClick(TObject*) {
  DefineParametro();
  Query->Close();
  Query->Open();
}

void TF_PesquisaGlobal::Pesquisar2Click(TObject* Sender) {
  B_PesquisaClick(Sender);
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobal::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column) {
  TDBGrid* grade = DBGrid1;
  OrdenaGridPorColuna(grade, Column);
}

// Returns Null on cancel and on OK over an empty list, so a caller cannot tell these from a row
// whose column is null.
Variant TF_PesquisaGlobal::Open() {
  Variant resultado = Null;
  try {
    if (ShowModal() == mrOk) {
      Results.assign(static_cast<size_t>(Query->FieldCount()), Variant(Null));
      if (Query->Active() && !Query->IsEmpty()) {
        for (int i = 0; i < Query->FieldCount(); ++i) Results[static_cast<size_t>(i)] = Query->Fields()[i].Value();
        // ResultField counts from 1, so 2 reads Results[1]. It is checked only when a row was
        // confirmed.
        if (ResultField < 1 || ResultField > Query->FieldCount())
          throw EListError("Índice de coluna fora dos limites: " + std::to_string(ResultField));
        resultado = Results[static_cast<size_t>(ResultField - 1)];
      }
    }
  } catch (...) {
    Query->Close();
    throw;
  }
  Query->Close();
  return resultado;
}

// Columns count from 1. Until the first OK Results is empty and every index throws; a later cancel
// keeps the values of the last OK.
Variant TF_PesquisaGlobal::GetResults(int32_t index) const {
  if (index < 1 || index > static_cast<int32_t>(Results.size()))
    throw EListError("Índice de coluna fora dos limites: " + std::to_string(index));
  return Results[static_cast<size_t>(index - 1)];
}
