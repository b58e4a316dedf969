/*
 * Shows a search dialog over a caller's SELECT and returns one column of the chosen row; it also
 * wires edit fields to the dialog and checks typed codes. Open adds marker lines after the wrapped
 * SQL, and searches and title clicks rewrite the text at those markers before Reabre loads the
 * result again. Rows travel from query through dspMain to cdsMain and the grid. The SQL text of
 * query is the shared state: a sort keeps the current WHERE, and a search keeps the current ORDER
 * BY.
 */
#include "sales_parameters/C_PesquisaGlobalXE.h"

#include "platform/db/SqlMarkers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_Zelor7.h"

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;
TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

namespace {
constexpr const char* kValor = "VALOR_PESQUISA";
// The order must match the items of ComboBox2, because its selected index is looked up here: index
// 2 is "Contendo" in both.
const char* const kOperadores[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
}  // namespace

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent* owner) : TForm(owner) {
  SetCaption("Pesquisa ");
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  query = NovaConsulta(this, "query");
  dspMain = make<TDataSetProvider>("dspMain");
  dspMain->DataSet = query;
  cdsMain = new TClientDataSet(this);
  cdsMain->SetName("cdsMain");
  cdsMain->Provider = dspMain;
  cdsMain->AfterOpen = [this](TDataSet& ds) { cdsMainAfterOpen(ds); };
  dsMain = make<TDataSource>("dsMain");
  dsMain->SetDataSet(cdsMain);

  ToolBar1 = make<TToolBar>("ToolBar1").Align(alTop).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").OnClick(this, &TF_PesquisaGlobalXE::B_OKClick);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela")
                  .OnClick(this, &TF_PesquisaGlobalXE::B_CancelaClick);
  B_Localiza = make<TSpeedButton>("B_Localiza").Parent(ToolBar1).Caption("&Localizar").Hint("Localiza um registro")
                   .Enabled(false).OnClick(this, &TF_PesquisaGlobalXE::B_LocalizaClick);
  B_Tabela = make<TSpeedButton>("B_Tabela").Parent(ToolBar1).Caption("&Tabela").Visible(false);

  Panel1 = make<TPanel>("Panel1").Align(alTop);
  Word_Search = make<TEdit>("Word_Search").Parent(Panel1).OnChange(this, &TF_PesquisaGlobalXE::Word_SearchChange)
                    .OnKeyDown(this, &TF_PesquisaGlobalXE::Word_SearchKeyDown);
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel1).Style(csDropDownList);
  ComboBox2 = make<TComboBox>("ComboBox2").Parent(Panel1).Style(csDropDownList)
                  .Items({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
  RadioMaiuscula = make<TRadioButton>("RadioMaiuscula").Parent(Panel1).Caption("&Maiúsculas").Checked(true);
  RadioMinuscula = make<TRadioButton>("RadioMinuscula").Parent(Panel1).Caption("Mi&núsculas");
  RadioIdentico = make<TRadioButton>("RadioIdentico").Parent(Panel1).Caption("&Idêntico");

  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).ReadOnly(true);
  DBGrid1->SetDataSource(dsMain);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobalXE::DBGrid1DblClick);
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };

  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  Localizar1 = make<TMenuItem>("Localizar1").Menu(PopupMenu1).Caption("&Localizar").ShortCut(114)
                   .OnClick(this, &TF_PesquisaGlobalXE::Localizar1Click);
  OK1 = make<TMenuItem>("OK1").Menu(PopupMenu1).Caption("OK").ShortCut(13).OnClick(this, &TF_PesquisaGlobalXE::OK1Click);
  Cancela1 = make<TMenuItem>("Cancela1").Menu(PopupMenu1).Caption("Cancela").ShortCut(27)
                 .OnClick(this, &TF_PesquisaGlobalXE::Cancela1Click);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  Word_Search->SetPopupMenu(PopupMenu2);
  Pesquisar1 = make<TMenuItem>("Pesquisar1").Menu(PopupMenu2).Caption("Localizar").ShortCut(13)
                   .OnClick(this, &TF_PesquisaGlobalXE::Pesquisar1Click);
  OnShow = ui::Bind(this, &TF_PesquisaGlobalXE::FormShow);
}

// ResultField, DefaultField and DefaultOperator count from 1, so DefaultOperator 3 selects index
// 2, "Contendo". The result is Null on cancel, on an empty result set or when ResultField lies
// outside the columns.
Variant TF_PesquisaGlobalXE::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const std::string& OrderField) {
  cdsMain->Close();
  query->Close();
  TStringList linhas;
  linhas.Add("SELECT * FROM (");
  linhas.Add(SQL);
  linhas.Add(")");
  linhas.Add(db::kWhereMarker);
  linhas.Add(db::kOrderByMarker);
  if (!Trim(OrderField).empty()) linhas.Add("ORDER BY " + db::QuotedIdentifier(Trim(OrderField)));
  db::ReplaceSql(*query, linhas);
  cdsMain->Open();
  if (Style == pgWordSearch) {
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Localizar1->SetEnabled(true);
    ComboBox1->Items()->Clear();
    for (int i = 0; i < cdsMain->FieldCount(); ++i) ComboBox1->Items()->Add(cdsMain->Fields()[i].FieldName());
    ComboBox1->SetItemIndex(DefaultField - 1);
    const int rowid = ComboBox1->Items()->IndexOf("ROWID");
    if (rowid >= 0) {
      // Deleting ROWID shifts the indexes, so the choice is found again by its text. For ROWID,
      // CODIGO, NOME and DefaultField 3, NOME moves from index 2 to 1.
      const std::string escolhido = ComboBox1->Text();
      ComboBox1->Items()->Delete(rowid);
      ComboBox1->SetItemIndex(ComboBox1->Items()->IndexOf(escolhido));
    }
    ComboBox2->SetItemIndex(DefaultOperator - 1);
    Tag = 1;
  } else {
    B_Localiza->SetVisible(false);
    Panel1->SetVisible(false);
    Localizar1->SetEnabled(false);
    Tag = 0;
  }
  Variant resultado(Null);
  try {
    // The value has to be taken while cdsMain is open; both datasets are closed on the way out,
    // also after an exception.
    if (ShowModal() == mrOk && ResultField >= 1 && ResultField <= cdsMain->FieldCount() && !cdsMain->IsEmpty())
      resultado = cdsMain->Fields()[ResultField - 1].Value();
  } catch (...) {
    cdsMain->Close();
    query->Close();
    throw;
  }
  cdsMain->Close();
  query->Close();
  return resultado;
}

// Returns the comparison and leaves the value in ValorPesquisa for the caller to bind, so typed
// text stays out of the SQL. For " abc " and "Contendo" it gives "LIKE :VALOR_PESQUISA" with
// "%abc%"; for "<=" it gives "<= :VALOR_PESQUISA" with "abc". An operator not in the list counts
// as "=".
std::string TF_PesquisaGlobalXE::Predicado(const std::string& operador, const std::string& valor) {
  const std::string v = Trim(valor);
  std::string op = "=";
  for (const char* o : kOperadores)
    if (operador == o) op = o;
  if (operador == "Contendo") {
    ValorPesquisa = "%" + v + "%";
    return "LIKE :" + std::string(kValor);
  }
  if (operador == "Iniciado") {
    ValorPesquisa = v + "%";
    return "LIKE :" + std::string(kValor);
  }
  if (operador == "Finalizado") {
    ValorPesquisa = "%" + v;
    return "LIKE :" + std::string(kValor);
  }
  ValorPesquisa = v;
  return op + " :" + std::string(kValor);
}

// Opening cdsMain makes its provider run query again, so query needs no Open of its own.
void TF_PesquisaGlobalXE::Reabre() {
  cdsMain->Close();
  query->Close();
  cdsMain->Open();
}

void TF_PesquisaGlobalXE::B_LocalizaClick(TObject*) {
  ui::CursorGuard cursor;
  TStringList linhas;
  linhas.Assign(query->SQL());
  const int where = db::LastLineWith(linhas, db::kWhereMarker);
  const int order = db::LastLineWith(linhas, db::kOrderByMarker);
  for (int i = order - 1; i >= where; --i) linhas.Delete(i);
  // Only a column of the result and an operator of the fixed list reach the text.
  const int coluna = ComboBox1->ItemIndex();
  if (coluna < 0) return;
  const std::string nome = db::QuotedIdentifier((*ComboBox1->Items())[coluna]);
  std::string campo = nome, valor = Word_Search->Text();
  // Column and value are put in the same case; with RadioIdentico both stay as they are.
  if (RadioMaiuscula->Checked()) {
    campo = "Upper(" + nome + ")";
    valor = AnsiUpperCase(valor);
  } else if (RadioMinuscula->Checked()) {
    campo = "Lower(" + nome + ")";
    valor = AnsiLowerCase(valor);
  }
  const int op = ComboBox2->ItemIndex();
  const std::string comparacao = Predicado(op >= 0 ? kOperadores[op] : "=", valor);
  linhas.Insert(where, db::kWhereMarker);
  linhas.Insert(where + 1, "WHERE " + campo + " " + comparacao);
  db::ReplaceSql(*query, linhas);
  query->ParamByName(kValor).SetAsString(ValorPesquisa);
  Reabre();
  // A single hit is accepted at once as if OK were pressed. With several, Abort ends the whole
  // click, so the SetFocus in Pesquisar1Click or Localizar1Click is not reached.
  if (cdsMain->RecordCount() == 1) {
    B_OK->Click();
  } else if (cdsMain->RecordCount() > 1) {
    cdsMain->First();
    Abort();
  }
}

void TF_PesquisaGlobalXE::DBGrid1TitleClick(TColumn* Column) {
  if (!Column) return;
  ui::CursorGuard cursor;
  TStringList linhas;
  linhas.Assign(query->SQL());
  const int order = db::LastLineWith(linhas, db::kOrderByMarker);
  // Everything from the order marker on is cut and written anew, so the latest title replaces the
  // earlier sort while the WHERE above stays.
  if (order > 0)
    while (linhas.Count() > order) linhas.Delete(linhas.Count() - 1);
  linhas.Add(db::kOrderByMarker);
  linhas.Add("ORDER BY " + db::QuotedIdentifier(Column->FieldName()));
  db::ReplaceSql(*query, linhas);
  Reabre();
}

void TF_PesquisaGlobalXE::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobalXE::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
void TF_PesquisaGlobalXE::DBGrid1DblClick(TObject*) { B_OK->Click(); }
void TF_PesquisaGlobalXE::OK1Click(TObject*) { B_OK->Click(); }
void TF_PesquisaGlobalXE::Cancela1Click(TObject*) { B_Cancela->Click(); }

void TF_PesquisaGlobalXE::Pesquisar1Click(TObject*) {
  // Runs even with an empty search text, though the button is off then.
  B_LocalizaClick(B_Localiza);
  DBGrid1->SetFocus();
}

void TF_PesquisaGlobalXE::Localizar1Click(TObject*) {
  B_Localiza->Click();
  DBGrid1->SetFocus();
}

void TF_PesquisaGlobalXE::Word_SearchKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == 13) {
    // Cleared before the click, because a search with several hits leaves by Abort and code after
    // it would not run.
    Key = 0;
    Pesquisar1->Click();
  }
}

void TF_PesquisaGlobalXE::Word_SearchChange(TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TF_PesquisaGlobalXE::FormShow(TObject*) {
  // With Tag 0, Open has hidden Panel1, and a control on a hidden panel cannot take the focus.
  if (Tag == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    DBGrid1->SetFocus();
  }
}

// Runs after each reopening. ROWID is only hidden: it stays in cdsMain, still counts as a position
// for ResultField and can be returned.
void TF_PesquisaGlobalXE::cdsMainAfterOpen(TDataSet&) {
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
    if (SameText(DBGrid1->Columns()[i]->FieldName(), "ROWID")) DBGrid1->Columns()[i]->SetVisible(false);
  if (TField* f = cdsMain->FindField("ROWID")) f->Visible = false;
}

// ------------------------------------------------------------ lookup fields

void TCampoPesquisa::Liga(TDBEdit* Edit, TSpeedButton* Botao) {
  Edit->OnKeyDown = [Botao](TObject*, uint16_t& Key, TShiftState) {
    if (Key == 114 && Botao->Enabled()) Botao->Click();
  };
  // The handler keeps its own copy, so this object may go away after Liga; Edit is kept as a
  // pointer and must live as long as Botao can be clicked. F_PesquisaGlobalXE must exist by then
  // too.
  TCampoPesquisa campo = *this;
  Botao->OnClick = [campo, Edit](TObject*) {
    if (campo.FocaEdit) Edit->SetFocus();
    if (campo.Parametros) campo.Parametros(*F_PesquisaGlobalXE->query);
    Variant v = F_PesquisaGlobalXE->Open(campo.SQL(), campo.ResultField, campo.DefaultField, campo.DefaultOperator,
                                         pgWordSearch, "");
    if (v.IsNull() || !Edit->Field()) return;
    if (Edit->DataSource()) Edit->DataSource()->Edit();
    Edit->Field()->SetValue(v);
    // Setting the field from code raises no exit event, so the edit's exit handler is called by
    // hand to act on the new value.
    if (Edit->OnExit) Edit->OnExit(Edit);
  };
}

namespace CampoPesquisa {

void Simples(TField& Codigo, TField& Descricao, const std::string& Tabela, const std::string& CampoDescricao,
             const std::string& Chave) {
  if (Codigo.IsNull())
    Descricao.Clear();
  else
    Descricao.SetValue(BuscaValorCampo(Tabela, CampoDescricao, Chave, Codigo.Value()));
}

// An empty code passes; only a code without a description is refused. Code 50 with no row in
// Tabela leaves the description null, which brings the message, and the two flags decide whether
// the code is cleared and the caller aborted.
void Obrigatorio(TField& Codigo, TField& Descricao, const std::string& Tabela, const std::string& CampoDescricao,
                 const std::string& Chave, const std::string& Mensagem, bool LimpaCodigo, bool Aborta) {
  Simples(Codigo, Descricao, Tabela, CampoDescricao, Chave);
  if (Codigo.IsNull() || !Descricao.IsNull()) return;
  MessageDlg(Mensagem, mtError, Buttons({mbOK}));
  Descricao.Clear();
  if (LimpaCodigo) Codigo.Clear();
  if (Aborta) Abort();
}

// Condicao is asked only for a filled code that was found, because Obrigatorio is called with
// Aborta true and ends the check otherwise. A refused code stays in the field.
void Condicionado(TField& Codigo, TField& Descricao, const std::string& Tabela, const std::string& CampoDescricao,
                  const std::string& Chave, const std::string& Mensagem, const std::function<bool()>& Condicao,
                  const std::string& MensagemCondicao) {
  Obrigatorio(Codigo, Descricao, Tabela, CampoDescricao, Chave, Mensagem, false, true);
  if (Codigo.IsNull() || Condicao()) return;
  MessageDlg(MensagemCondicao, mtError, Buttons({mbOK}));
  Abort();
}

}  // namespace CampoPesquisa
