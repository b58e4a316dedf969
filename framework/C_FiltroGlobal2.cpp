/*
 * Edits a table of filter criteria in memory and, on OK, rewrites the SQL of a list query and
 * reopens it. Filtro collects the fields and parameters of the query, runs the dialog, turns the
 * criteria rows into SQL with parameters and tries that on QryTeste before it touches the list.
 * The criteria table is created once with the form, so its rows remain for the next call. Callers
 * read OK to learn whether the list was really refiltered.
 */
#include "framework/C_FiltroGlobal2.h"

#include "framework/U_ClausulaSQL.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"

TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

// Only defines the columns; the caller must still call CreateDataSet before using the table. The
// owner frees it.
TClientDataSet* CriaTabelaCriterios(TComponent* owner, const char* nome) {
  auto* t = new TClientDataSet(owner);
  t->SetName(nome);
  t->FieldDefs().Add("CONECTOR", ftString, 2);
  t->FieldDefs().Add("CAMPO", ftString, 30);
  // The stored operators are the words of DBComboBox2; the longest, such as "MAIOR IGUAL", has 11
  // characters and fits in the 15.
  t->FieldDefs().Add("OPERADOR", ftString, 15);
  t->FieldDefs().Add("VALOR1", ftString, 40);
  t->FieldDefs().Add("VALOR2", ftString, 40);
  return t;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* owner) : TForm(owner) {
  SetCaption("Filtro");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Align(alTop).Height(37);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ButtonHeight(26).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").Flat(true).OnClick(this, &TF_FiltroGlobal2::B_OK1Click);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela").Flat(true)
                  .OnClick(this, &TF_FiltroGlobal2::B_Cancela1Click);
  Panel2 = make<TPanel>("Panel2").Align(alTop);
  Label5 = make<TLabel>("Label5").Parent(Panel2).Caption("Critério de Seleção");
  Label1 = make<TLabel>("Label1").Parent(Panel2).Caption("Campo");
  Label2 = make<TLabel>("Label2").Parent(Panel2).Caption("Operador");
  Label3 = make<TLabel>("Label3").Parent(Panel2).Caption("Valor");
  Q_Criterio = CriaTabelaCriterios(this, "Q_Criterio");
  Q_Criterio->AfterInsert = [this](TDataSet& d) { Q_CriterioAfterInsert(d); };
  DS_Criterio = make<TDataSource>("DS_Criterio").DataSet(Q_Criterio);
  DBNavigator1 = make<TDBNavigator>("DBNavigator1").Parent(Panel2).DataSource(DS_Criterio);
  // The mask sets one bit per button, so only insert and delete are shown.
  DBNavigator1->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete));
  DBNavigator1->SetConfirmDelete(false);
  DBCtrlGrid1 = make<TDBCtrlGrid>("DBCtrlGrid1").Align(alClient).DataSource(DS_Criterio);
  DBCtrlGrid1->SetRowCount(8);
  DBComboBox3 = make<TDBComboBox>("DBComboBox3").Parent(DBCtrlGrid1).DataSource(DS_Criterio).DataField("CONECTOR")
                    .Style(csDropDownList).Items({"E", "OU"});
  DBComboBox1 = make<TDBComboBox>("DBComboBox1").Parent(DBCtrlGrid1).DataSource(DS_Criterio).DataField("CAMPO")
                    .Style(csDropDownList);
  DBComboBox2 = make<TDBComboBox>("DBComboBox2").Parent(DBCtrlGrid1).DataSource(DS_Criterio).DataField("OPERADOR")
                    .Style(csDropDownList).Sorted(true)
                    .Items({"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO", "MAIOR",
                            "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"})
                    .OnChange(this, &TF_FiltroGlobal2::DBComboBox2Change);
  DBEdit1 = make<TDBEdit>("DBEdit1").Parent(DBCtrlGrid1).DataSource(DS_Criterio).DataField("VALOR1")
                .OnClick(this, &TF_FiltroGlobal2::DBEdit1Click);
  DBEdit2 = make<TDBEdit>("DBEdit2").Parent(DBCtrlGrid1).DataSource(DS_Criterio).DataField("VALOR2")
                .OnClick(this, &TF_FiltroGlobal2::DBEdit2Click).OnDblClick(this, &TF_FiltroGlobal2::DBEdit2Click)
                .OnEnter(this, &TF_FiltroGlobal2::DBEdit2Click);
  QryTeste = make<TQuery>("QryTeste");
  QryTeste->DatabaseName = "Data_Base";
  // Opens the table, still empty. Filtro moves through it without opening it, so this has to
  // happen here.
  Q_Criterio->CreateDataSet();
}

// Gives a new row a usable start: connector E, operator IGUAL and, if the field combo has no
// selection, the first field of the query, which Filtro put in CampoDefault.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(TDataSet& DataSet) {
  DataSet.FieldByName("CONECTOR").SetAsString("E");
  DataSet.FieldByName("OPERADOR").SetAsString("IGUAL");
  if (DBComboBox1->ItemIndex() < 0) DataSet.FieldByName("CAMPO").SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(TObject*) {
  if (!Q_Criterio->Active() || Q_Criterio->IsEmpty()) return;
  const std::string op = DBComboBox2->Text();
  // Clears values the new operator does not use. Going from ENTRE with 10 and 20 to IGUAL keeps 10
  // and drops 20; NULO drops both.
  if (op == "NULO" || op != "ENTRE") {
    // Fields can be written only in an edit or insert state, so a row that is merely being browsed
    // is put into edit first.
    if (Q_Criterio->State() == dsBrowse) Q_Criterio->Edit();
    if (op == "NULO") Q_Criterio->FieldByName("VALOR1").Clear();
    Q_Criterio->FieldByName("VALOR2").Clear();
  }
}

// Read-only is a state of the one edit control, not of the row, so it is worked out again from the
// current operator at each click.
void TF_FiltroGlobal2::DBEdit1Click(TObject*) {
  const bool nulo = DBComboBox2->Text() == "NULO";
  DBEdit1->SetReadOnly(nulo);
  DBEdit1->SetCursor(nulo ? crNo : crIBeam);
}

void TF_FiltroGlobal2::DBEdit2Click(TObject*) {
  const bool entre = DBComboBox2->Text() == "ENTRE";
  DBEdit2->SetReadOnly(!entre);
  DBEdit2->SetCursor(entre ? crIBeam : crNo);
}

void TF_FiltroGlobal2::B_OK1Click(TObject*) { SetModalResult(mrOk); }
void TF_FiltroGlobal2::B_Cancela1Click(TObject*) { SetModalResult(mrCancel); }

// A cancel returns with the list query untouched and OK false. A value that cannot be converted
// shows a message and aborts; a failed trial shows one and returns. In both cases the list keeps
// its SQL.
void TF_FiltroGlobal2::Filtro(TQuery* MTable) {
  DBComboBox1->Items()->Clear();
  std::vector<ClausulaSQL::CampoFiltro> campos;
  for (int i = 0; i < MTable->FieldCount(); ++i) {
    const TField& f = MTable->Fields()[i];
    DBComboBox1->Items()->Add(f.FieldName());
    campos.push_back({f.FieldName(), f.ClassName(), f.DataType()});
  }
  CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields()[0].FieldName() : std::string();
  ParametersValues.clear();
  std::vector<std::string> ocupados;
  for (int i = 0; i < MTable->Params().Count(); ++i) {
    ParametersValues.push_back(MTable->Params()[i]);
    ocupados.push_back(MTable->Params()[i].Name);
  }
  TStringList lines;
  lines.Assign(MTable->SQL());
  Q_Criterio->First();
  OK = false;
  if (ShowModal() != mrOk) return;

  // Posts a row still being edited, so that the loop below also reads its latest values.
  Q_Criterio->CheckBrowseMode();
  std::vector<ClausulaSQL::Criterio> criterios;
  for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next())
    criterios.push_back({Q_Criterio->FieldByName("CONECTOR").AsString(), Q_Criterio->FieldByName("CAMPO").AsString(),
                         Q_Criterio->FieldByName("OPERADOR").AsString(), Q_Criterio->FieldByName("VALOR1").AsString(),
                         Q_Criterio->FieldByName("VALOR2").AsString()});
  ClausulaSQL::FiltroMontado montado;
  try {
    montado = ClausulaSQL::MontaCriterios(lines, criterios, campos, ocupados);
  } catch (const ClausulaSQL::EValorFiltro& e) {
    MessageDlg(e.Message(), mtError, Buttons({mbOK}));
    Abort();
  }
  // Used for the trial and for the list query, each time after the SQL is assigned, because the
  // parameters come from its text. The criteria values are written second and win over a list
  // value of the same name.
  auto atribui = [&](TQuery& q) {
    for (const TParam& p : ParametersValues)
      if (TParam* d = q.Params().FindParam(p.Name)) *d = p;
    for (const TParam& p : montado.parametros)
      if (TParam* d = q.Params().FindParam(p.Name)) *d = p;
  };
  bool abriu = false;
  try {
    QryTeste->Close();
    QryTeste->SQL().Assign(montado.linhas);
    // Adds a false condition for the trial: with no criteria the line brings its own WHERE, with
    // one or more it continues the existing one with AND. The closing part in montado.cauda is not
    // in the trial.
    QryTeste->SQL().Add(criterios.empty() ? "WHERE 1 = 0" : "AND 1 = 0");
    atribui(*QryTeste);
    QryTeste->Open();
    abriu = true;
    QryTeste->Close();
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const std::exception&) {
  }
  // abriu becomes true only after Open has returned, so a database error swallowed above ends
  // here.
  if (!abriu) {
    MessageDlg("Erro no Critério de Seleção!", mtError, Buttons({mbOK}));
    return;
  }
  TStringList novo;
  novo.Assign(montado.linhas);
  novo.AddStrings(montado.cauda);
  // The query is closed before its text changes and gets its parameter values before it opens. OK
  // is set last, so it stays false if Open raises an exception.
  MTable->Close();
  MTable->SQL().Assign(novo);
  atribui(*MTable);
  MTable->Open();
  OK = true;
}
