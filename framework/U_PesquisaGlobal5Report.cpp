/*
 * Lets the user pick rows from a caller's SELECT and returns one column of them as texts. The
 * caller fills parametrosPesquisa before each Open, because the parameters are reset once the
 * dialog is done. Open builds the query, the grid columns and the field list, then shows the form,
 * whose FormShow runs a first search. A search goes through Pesquisa, which rebuilds the statement
 * from the parameters, and one that finds a single row confirms the dialog. After OK, Open reads
 * the result from the query while it is still open.
 */
#include "framework/U_PesquisaGlobal5Report.h"

#include "framework/U_ClausulaSQL.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/RecordState.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
// Name of the bind parameter. The condition is built with it and Pesquisa binds the value by it,
// so both must use this constant.
constexpr const char* kParametro = "pgValor";
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent* owner) : TForm(owner) {
  SetCaption("Pesquisa ");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 526, 380);
  SetKeyPreview(true);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Pesquisar1 = make<TMenuItem>("Pesquisar1").Menu(PopupMenu1).Caption("&Localizar").ShortCut(VK_F3)
                   .OnClick(this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  OK1 = make<TMenuItem>("OK1").Menu(PopupMenu1).Caption("OK").ShortCut(VK_RETURN)
            .OnClick(this, &TF_PesquisaGlobal5Report::B_OKClick);
  Cancela1 = make<TMenuItem>("Cancela1").Menu(PopupMenu1).Caption("Cancela").ShortCut(VK_ESCAPE)
                 .OnClick(this, &TF_PesquisaGlobal5Report::B_CancelaClick);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  Localizar1 = make<TMenuItem>("Localizar1").Menu(PopupMenu2).Caption("Localizar").ShortCut(VK_RETURN)
                   .OnClick(this, &TF_PesquisaGlobal5Report::Localizar1Click);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Align(alTop).Height(37);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").OnClick(this, &TF_PesquisaGlobal5Report::B_OKClick);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela")
                  .OnClick(this, &TF_PesquisaGlobal5Report::B_CancelaClick);
  ToolButton1 = make<TToolButton>("ToolButton1").Parent(ToolBar1).Style(tbsDivider);
  B_Localiza = make<TSpeedButton>("B_Localiza").Parent(ToolBar1).Caption("&Localizar").Hint("Localiza um registro")
                   .Enabled(false).OnClick(this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
  B_Tabela = make<TSpeedButton>("B_Tabela").Parent(ToolBar1).Caption("&Tabela").Visible(false);
  Panel1 = make<TPanel>("Panel1").Align(alTop);
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel1).Style(csDropDownList);
  ComboBox2 = make<TComboBox>("ComboBox2").Parent(Panel1).Style(csDropDownList)
                  .Items({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
  Word_Search = make<TEdit>("Word_Search").Parent(Panel1).TabStop(true).PopupMenu(PopupMenu2)
                    .OnChange(this, &TF_PesquisaGlobal5Report::Word_SearchChange);
  RadioMaiuscula = make<TRadioButton>("RadioMaiuscula").Parent(Panel1).Caption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = make<TRadioButton>("RadioMinuscula").Parent(Panel1).Caption("Mi&núsculas");
  RadioIdentico = make<TRadioButton>("RadioIdentico").Parent(Panel1).Caption("&Idêntico");
  pnlAtivo = make<TPanel>("pnlAtivo").Parent(Panel1);
  chkAtivos = make<TCheckBox>("chkAtivos").Parent(pnlAtivo).Caption("Ativos");
  chkAtivos->SetChecked(true);
  chkInativos = make<TCheckBox>("chkInativos").Parent(pnlAtivo).Caption("Inativos");
  // Bound after the initial check above, so that setting it cannot start a search while Query does
  // not exist yet.
  chkAtivos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::chkAtivosClick);
  chkInativos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::chkAtivosClick);

  Query = make<TQuery>("Query");
  Query->DatabaseName = "Data_Base";
  // Posted edits stay in the dataset's cache, which lets the mark column be changed on rows of a
  // derived table.
  Query->CachedUpdates = true;
  // An update object without statements: marks are never written back.
  UPD_Query = make<TUpdateSQL>("UPD_Query");
  Query->SetUpdateObject(UPD_Query);
  DataSource1 = make<TDataSource>("DataSource1").DataSet(Query);
  cxGrid1DBTableView1 = make<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DataSource1);
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
  cxGrid1DBTableView1->OnCustomDrawCell = [this](TObject* s, TCanvas& c, int r, TcxGridDBColumn* col, bool sel,
                                                 bool& done) { cxGrid1DBTableView1CustomDrawCell(s, c, r, col, sel, done); };
  grdColunSelecionado = make<TcxGridDBColumn>("grdColunSelecionado");
  grdColunSelecionado->SetGridView(cxGrid1DBTableView1);
  grdColunSelecionado->SetWidth(41);
  grdAtivo = make<TcxGridDBColumn>("grdAtivo");
  grdAtivo->SetGridView(cxGrid1DBTableView1);
  grdAtivo->SetVisible(false);
  grdAtivo->Options.Editing = false;
  cxGrid1 = make<TcxGrid>("cxGrid1").Align(alClient);
  cxGrid1->SetActiveView(cxGrid1DBTableView1);
  pnlMultiplasSelecao = make<TPanel>("pnlMultiplasSelecao").Align(alBottom).Height(30);
  b_SelecionarTodos = make<TSpeedButton>("b_SelecionarTodos").Parent(pnlMultiplasSelecao).Hint("Selecionar Todos")
                          .Flat(true).OnClick(this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
  b_DesmarcarTodos = make<TSpeedButton>("b_DesmarcarTodos").Parent(pnlMultiplasSelecao).Hint("Desmarcar Todos")
                         .Flat(true).OnClick(this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
  b_InverterSelecao = make<TSpeedButton>("b_InverterSelecao").Parent(pnlMultiplasSelecao).Hint("Inverter Seleção")
                          .Flat(true).OnClick(this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
  OnShow = ui::Bind(this, &TF_PesquisaGlobal5Report::FormShow);
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  LimpaParametros();
}

// Back to the defaults of the struct: result column 1, search column 2 and operator 3, which is
// "Contendo" in ComboBox2.
void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// Builds the unfiltered statement and opens it. Open needs the resulting fields to set up the
// grid, and Pesquisa starts from these lines on every search, so conditions of earlier searches do
// not pile up. The WHERE and ORDER BY clauses are added as separate entries because Pesquisa edits
// the statement line by line.
void TF_PesquisaGlobal5Report::MontaConsulta() {
  Query->Close();
  TStringList linhas;
  linhas.Add("SELECT T.*  FROM (");
  TStringList corpo;
  corpo.SetText(parametrosPesquisa.Sql);
  linhas.AddStrings(corpo);
  linhas.Add(") T ");
  linhas.Add(CLAUSULA_WHERE);
  linhas.Add(CLAUSULA_ORDER_BY);
  Query->SQL().Assign(linhas);
  Query->Open();
}

std::string TF_PesquisaGlobal5Report::Predicado(const std::string& operador, const std::string& valor) {
  const ClausulaSQL::CondicaoPesquisa c =
      ClausulaSQL::MontaCondicaoPesquisa("", ClausulaSQL::CaixaPesquisa::Identico, operador, valor, kParametro);
  valorPesquisa_ = c.valor;
  return c.predicado;
}

// Sets up the form from the parameters, runs it and collects the result. Columns are looked up by
// name on each call, since every caller brings its own SELECT.
TStringList* TF_PesquisaGlobal5Report::Open() {
  std::unique_ptr<TStringList> resultado;
  try {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->SetVisible(multipla);
    grdColunSelecionado->SetVisible(multipla);
    // Without a column name from the caller, the word ATIVO anywhere in the SELECT text turns the
    // filter on. Pos counts from 1 and gives 0 when nothing is found.
    if (p.nomeCampoAtivo.empty() && Pos("ATIVO", AnsiUpperCase(p.Sql)) > 0) p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->SetVisible(!p.nomeCampoAtivo.empty());
    MontaConsulta();
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    ComboBox1->Items()->Clear();
    for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items()->Add(Query->Fields()[i].FieldName());
    colunaAtiva_ = colunaMarca_ = -1;
    for (int i = 0; i < Query->FieldCount(); ++i) {
      const std::string nome = AnsiUpperCase(Query->Fields()[i].FieldName());
      // Only the field name is put in upper case, so nomeCampoAtivo has to arrive in upper case to
      // match.
      if (nome == p.nomeCampoAtivo) colunaAtiva_ = i;
      // The mark column exists only in multiple selection, and the first field called SEL wins.
      if (multipla && nome == "SEL" && colunaMarca_ < 0) colunaMarca_ = i;
    }
    // The grid: the mark column, one column per data column, the hidden flag.
    for (TcxGridDBColumn* c : ColunasDados) delete c;
    // The pointers are dropped together with the columns just deleted, or the next call would
    // delete them twice.
    ColunasDados.clear();
    grdColunSelecionado->DataBinding.FieldName = colunaMarca_ >= 0 ? Query->Fields()[colunaMarca_].FieldName() : "";
    grdAtivo->DataBinding.FieldName =
        pnlAtivo->Visible() && colunaAtiva_ >= 0 ? Query->Fields()[colunaAtiva_].FieldName() : "";
    // Detached here and attached again after the loop, so that it joins the view behind the new
    // data columns.
    grdAtivo->SetGridView(nullptr);
    for (int i = 0; i < Query->FieldCount(); ++i) {
      // These two fields already have their own grid columns, grdColunSelecionado and grdAtivo.
      if (i == colunaMarca_ || i == colunaAtiva_) continue;
      auto* c = new TcxGridDBColumn(this);
      c->SetGridView(cxGrid1DBTableView1);
      c->DataBinding.FieldName = Query->Fields()[i].FieldName();
      c->SetCaption(Query->Fields()[i].FieldName());
      c->HeaderAlignmentHorz = taCenter;
      c->Options.Editing = false;
      ColunasDados.push_back(c);
    }
    grdAtivo->SetGridView(cxGrid1DBTableView1);
    if (colunaAtiva_ >= 0) ComboBox1->Items()->Delete(colunaAtiva_);
    if (multipla) grdColunSelecionado->SetCaption("");
    cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = ComboBox1->Items()->Count() <= 3;
    // The active field has already left the list, so a mark field behind it moved up by one. With
    // ATIVO, SEL, NOME the mark index 1 becomes 1 - 1 = 0; with SEL before ATIVO nothing shifts.
    if (colunaMarca_ >= 0) ComboBox1->Items()->Delete(colunaMarca_ - (colunaAtiva_ >= 0 && colunaAtiva_ < colunaMarca_));
    // Defaults count from 1 and the list from 0. DefaultField counts the entries left after both
    // removals, so the mark and active fields are not part of its numbering.
    ComboBox1->SetItemIndex(p.DefaultField.AsInteger() - 1);
    ComboBox2->SetItemIndex(p.DefaultOperator.AsInteger() - 1);

    if (ShowModal() != mrOk) {
      // No reset of the parameters is needed here, as FormClose does it for any result other than
      // mrOk.
      Query->Close();
      return nullptr;
    }
    resultado = std::make_unique<TStringList>();
    // ResultField counts from 1 and leaves out a leading mark column. With SEL, CODIGO, NOME and
    // ResultField 1 this gives 1 - 1 + 1 = 1, which is CODIGO. A mark column further back causes
    // no shift and is counted like any other field.
    const int coluna = p.ResultField.AsInteger() - 1 + (multipla && colunaMarca_ == 0 ? 1 : 0);
    if (coluna < 0 || coluna >= Query->FieldCount())
      throw EListError("Índice de coluna fora dos limites: " + VarToStr(p.ResultField));
    if (multipla) {
      // Posts a mark still being edited, so that the last box ticked counts.
      Query->CheckBrowseMode();
      // A lone row is the choice even when it is not marked. With more rows only those marked 1
      // are returned, and the list stays empty when there are none.
      if (Query->RecordCount() == 1) {
        Query->First();
        resultado->Add(Query->Fields()[coluna].AsString());
      } else {
        for (Query->First(); !Query->Eof(); Query->Next())
          if (colunaMarca_ >= 0 && Query->Fields()[colunaMarca_].AsInteger() == 1)
            resultado->Add(Query->Fields()[coluna].AsString());
      }
    } else {
      // Single selection takes the current row. An empty query still gives a list of one entry,
      // the empty text.
      resultado->Add(Query->IsEmpty() ? std::string() : Query->Fields()[coluna].AsString());
    }
    // p refers to these parameters, so they are reset only after their last use above.
    LimpaParametros();
    Query->Close();
    return resultado.release();
  } catch (...) {
    // Exceptions end here and do not reach the caller. The return value depends on how far the
    // call came: nullptr before the list was created, afterwards the list with what it holds so
    // far.
    LimpaParametros();
    try {
      Query->Close();
    } catch (...) {
    }
    return resultado.release();
  }
}

// Each showing starts with active rows only and searches at once. When that search finds a single
// row, mrOk is set while the form is still being shown.
void TF_PesquisaGlobal5Report::FormShow(TObject*) {
  if (Word_Search->CanFocus()) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  }
  chkInativos->SetChecked(false);
  chkAtivos->SetChecked(true);
  B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::FormClose(TObject*, TCloseAction&) {
  // After OK the parameters must survive the closing, because Open still reads ResultField from
  // them.
  if (ModalResult() != mrOk) LimpaParametros();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

// Rebuilds the statement, puts the search condition in, adds the active filter and reopens the
// query with the value bound.
bool TF_PesquisaGlobal5Report::Pesquisa() {
  // With both boxes off no row could match, so the search stops before the query is touched.
  if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
    MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", mtInformation, Buttons({mbOK}));
    return false;
  }
  ui::CursorGuard cursor(crSQLWait);
  MontaConsulta();
  const ClausulaSQL::CaixaPesquisa caixa = RadioMaiuscula->Checked()   ? ClausulaSQL::CaixaPesquisa::Maiusculas
                                           : RadioMinuscula->Checked() ? ClausulaSQL::CaixaPesquisa::Minusculas
                                                                       : ClausulaSQL::CaixaPesquisa::Identico;
  const ClausulaSQL::CondicaoPesquisa c =
      ClausulaSQL::MontaCondicaoPesquisa(ComboBox1->Text(), caixa, ComboBox2->Text(), Word_Search->Text(), kParametro);
  valorPesquisa_ = c.valor;
  TStringList linhas;
  linhas.Assign(Query->SQL());
  ClausulaSQL::TrocaCondicaoPesquisa(linhas, c.condicao);
  if (pnlAtivo->Visible()) {
    std::string filtro;
    // The caller's column name, as its code writes it (never typed text).
    const std::string& coluna = parametrosPesquisa.nomeCampoAtivo;
    // The filter continues the search condition with AND, so it must stand between that condition
    // and the ORDER BY line. For column ATIVO with only chkAtivos ticked it reads "AND ATIVO = 1".
    // With both boxes ticked it stays empty and a blank line is inserted, which leaves the
    // statement unrestricted.
    if (chkAtivos->Checked() && !chkInativos->Checked()) filtro = "AND " + coluna + " = 1";
    if (!chkAtivos->Checked() && chkInativos->Checked()) filtro = "AND " + coluna + " = 0";
    linhas.Insert(ClausulaSQL::UltimaLinhaCom(linhas, CLAUSULA_ORDER_BY), filtro);
  }
  ClausulaSQL::TrocaSQL(*Query, linhas);
  // Parameters belong to the statement text, so the value is bound after the new SQL is in place
  // and before the query opens.
  Query->ParamByName(kParametro).SetAsString(valorPesquisa_);
  Query->Close();
  Query->Open();
  return true;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(TObject*) {
  // A stopped search leaves the earlier rows in the query, and those must not confirm the dialog.
  if (!Pesquisa()) return;
  // A single row found is the choice.
  if (db::HasOneRow(*Query)) B_OKClick(B_OK);
}

void TF_PesquisaGlobal5Report::Localizar1Click(TObject* Sender) {
  B_LocalizaClick(Sender);
  // The focus moves to the grid only while the dialog is still undecided; a search that found one
  // row has already set mrOk.
  if (!ModalRunEnded() && ModalResult() == 0 && Query->Active() && Query->RecordCount() < 2 && cxGrid1->CanFocus())
    cxGrid1->SetFocus();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(TObject* Sender) { B_LocalizaClick(Sender); }

void TF_PesquisaGlobal5Report::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobal5Report::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }

// Writes the mark of every row: modo 1 sets it, 0 clears it and any other value inverts it. Does
// nothing without a mark column or rows.
void TF_PesquisaGlobal5Report::Marca(int modo) {
  if (!Query->Active() || Query->IsEmpty() || colunaMarca_ < 0) return;
  Query->CheckBrowseMode();
  const int atual = Query->RecNo();
  for (Query->First(); !Query->Eof(); Query->Next()) {
    TField& sel = Query->Fields()[colunaMarca_];
    // A null mark counts as 0, so inverting it gives 1, the value Open looks for.
    const int valor = sel.IsNull() ? 0 : sel.AsInteger();
    Query->Edit();
    sel.SetAsInteger(modo == 1 ? 1 : modo == 0 ? 0 : (valor == 0 ? 1 : 0));
    Query->Post();
  }
  // Returns to the row the user was on, since the loop leaves the cursor at the end.
  Query->SetRecNo(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(TObject*) { Marca(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(TObject*) { Marca(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(TObject*) { Marca(2); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(TObject*) {
  if (!Query->Active() || Query->IsEmpty()) return;
  // In multiple selection Open returns marked rows, so the row clicked is marked before
  // confirming. Rows marked earlier are returned along with it.
  if (parametrosPesquisa.utilizaMultiplasSelecao && colunaMarca_ >= 0) {
    Query->Edit();
    Query->Fields()[colunaMarca_].SetAsInteger(1);
    Query->Post();
  }
  B_OKClick(B_OK);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(TObject*, TCanvas& Canvas, int, TcxGridDBColumn*,
                                                                 bool Selected, bool&) {
  // Returning here lets the selection colours win over the red of inactive rows. Only font and
  // brush are set and the last argument is left alone, so the grid still draws the cell itself.
  if (Selected) {
    Canvas.Font.Color = clWhite;
    Canvas.Brush.Color = RGB(10, 36, 106);
    return;
  }
  Canvas.Font.Color = clBlack;
  if (pnlAtivo->Visible() && colunaAtiva_ >= 0 && Query->Fields()[colunaAtiva_].AsString() != "1")
    Canvas.Font.Color = clRed;
}
