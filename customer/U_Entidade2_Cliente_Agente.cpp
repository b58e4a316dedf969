/*
 * Edits the link between a customer and a sales agent: the agent, how often it visits, on which
 * days, and its route and order figures. All fields sit on the registry's Q_ClienteRepresentante,
 * which the handlers reach through Links(). The agent code is checked against the customer's sales
 * region and the agent's latest blocking record whenever one of the wired edits is left. The
 * chosen periodicity decides which day fields are visible and, on saving, which day columns are
 * cleared. Saving, starting a new row and closing during an insert first call Reativou, and a true
 * result bypasses the base form's own handling.
 */
#include "customer/U_Entidade2_Cliente_Agente.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_Library.h"
#include "framework/U_PesquisaGlobal2.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

namespace {
// Reads a missing field and a null one alike as an empty string, so callers can compare codes
// without testing for null.
std::string Valor(TDataSet* ds, const char* campo) {
  TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}
TQuery* Links() { return F_Entidade2_Cliente->Q_ClienteRepresentante; }
// Indexed by the radio group's ItemIndex, so the order must match both Items and SetValues in the
// constructor. Index 1, for example, stores "B" in PERIODICIDADE_VISITA and "Bi-Semanal" in
// DESCRICAO_PERIODICIDADE.
const char* const kPeriodicidades[] = {"Semanal", "Bi-Semanal", "Quinzenal", "Mensal", "Diário"};
}  // namespace

TF_Entidade2_Cliente_Agente::TF_Entidade2_Cliente_Agente(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Agente");
  TDataSource* ds = F_Entidade2_Cliente->DS_ClienteRepresentante;
  // Every edit built here gets dbeAgenteExit, so the agent is checked again on leaving the route,
  // sequence, average or limit fields too.
  auto edit = [&](const char* nome, const char* campo) -> TDBEdit* {
    TDBEdit* e = make<TDBEdit>(nome).Parent(this).DataSource(ds).DataField(campo);
    e->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Agente::dbeAgenteExit);
    return e;
  };
  dbeAgente = edit("dbeAgente", "CODIGO_REPRESENTANTE");
  b_agente = make<TSpeedButton>("b_agente").Parent(this);
  dbeFantasia = make<TDBEdit>("dbeFantasia").Parent(this).DataSource(ds).DataField("FANTASIA").ReadOnly(true);
  dbrgPeriodicidade = make<TDBRadioGroup>("dbrgPeriodicidade").Parent(this).DataSource(ds)
                          .DataField("PERIODICIDADE_VISITA").Caption("Periodicidade")
                          .Items({"Semanal", "Bi-Semanal", "Quinzenal", "Mensal", "Diário"})
                          .With([](TDBRadioGroup& g) { g.SetValues({"S", "B", "Q", "M", "D"}); })
                          .OnClick(this, &TF_Entidade2_Cliente_Agente::dbrgPeriodicidadeClick);
  const std::initializer_list<std::string_view> dias = {"Domingo", "Segunda", "Terça", "Quarta",
                                                        "Quinta",  "Sexta",   "Sábado"};
  lbDiaVisita = make<TLabel>("lbDiaVisita").Parent(this).Caption("Dia Semana");
  dbcDiaVisita = make<TDBComboBox>("dbcDiaVisita").Parent(this).DataSource(ds).DataField("DESC_DIA_VISITA")
                     .Items(dias);
  lbDiaVisita2 = make<TLabel>("lbDiaVisita2").Parent(this).Caption("Dia Semana");
  dbcDiaVisita2 = make<TDBComboBox>("dbcDiaVisita2").Parent(this).DataSource(ds).DataField("DESC_DIA_VISITA2")
                      .Items(dias);
  lbDiaMes = make<TLabel>("lbDiaMes").Parent(this).Caption("Dia do Mês");
  dbcDiaMes = make<TDBComboBox>("dbcDiaMes").Parent(this).DataSource(ds).DataField("DIA_MES_VISITA");
  for (int d = 1; d <= 31; ++d) dbcDiaMes->Items()->Add(std::to_string(d));
  dbeRota = edit("dbeRota", "ROTA_VISITA");
  dbeSequencia = edit("dbeSequencia", "SEQUENCIA_VISITA");
  dbeMediaCompra = edit("dbeMediaCompra", "MEDIA_COMPRA");
  dbeLimitePedido = edit("dbeLimitePedido", "LIMITE_PEDIDO");
  b_agente->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Agente::b_agenteClick);
  for (TDBEdit* e : {dbeAgente, dbeRota, dbeSequencia, dbeMediaCompra, dbeLimitePedido}) TeclaF3(e, b_agente);
}

void TF_Entidade2_Cliente_Agente::b_agenteClick(TObject*) {
  const TField& regiao = F_Entidade2_Cliente->qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA");
  // The search lists agents by region, so without a region there is nothing to filter on and the
  // user is told to fill it in first.
  if (regiao.IsNull()) {
    MessageDlg("Informe a Região de Venda para o Cliente!", mtError, Buttons({mbOK}));
    return;
  }
  if (!F_PesquisaGlobal2) return;
  // The region is the customer's own number, never typed text.
  const Variant v = F_PesquisaGlobal2->Open(
      "SELECT /*PRG#4358*/ R.CODIGO_REPRESENTANTE \"Código\", R.FANTASIA \"Fantasia\", R.CGC_CPF \"CPF/CNPJ\" "
      "FROM ZELOR_FIN.REPRESENTANTE R, ZELOR_FIN.REGIAO_REPRESENTANTE RR "
      "WHERE RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0 "
      "AND RR.SEQUENCIAL_REGIAO_VENDA = " + std::to_string(static_cast<long long>(regiao.AsFloat())),
      1, 2, 1, pgWordSearch);
  if (v.IsNull() || v.IsEmpty()) return;
  TQuery* q = Links();
  // The search also works on a row that is only being browsed; it must enter edit mode before the
  // code can be assigned.
  if (q->State() != dsEdit && q->State() != dsInsert) q->Edit();
  q->FieldByName("CODIGO_REPRESENTANTE").SetValue(v);
  // Assigning the field in code fires no exit event, so the handler is called directly to fill
  // FANTASIA and run the region and blocking checks.
  dbeAgenteExit(dbeAgente);
  if (dbeRota->CanFocus()) dbeRota->SetFocus();
}

// Sets what can be changed from the entity's ATIVA flag, after the base has shown the form. With
// NO_Update set, the state left by the base is kept.
void TF_Entidade2_Cliente_Agente::FormShow(TObject* Sender) {
  FirstTabField = dbeAgente;
  TF_DetailGrid2::FormShow(Sender);
  if (NO_Update) return;
  const bool ativa = F_Entidade2_Detalhe->qryEntidade->FieldByName("ATIVA").AsInteger() != 0;
  HabilitaControles(this, ativa);
  // HabilitaControles acts on the whole form, so the exceptions come after it: the exit button
  // must work for an inactive entity, and the looked-up name must stay read-only.
  B_Sair->SetEnabled(true);
  dbeFantasia->SetReadOnly(true);
  if (ativa) {
    // The agent can be chosen only while the link is being inserted. On an existing link the code
    // is locked and greyed, while the schedule stays editable.
    const bool novo = Links()->State() == dsInsert;
    dbeAgente->SetEnabled(novo);
    b_agente->SetEnabled(novo);
    dbeAgente->SetColor(novo ? clWindow : clBtnFace);
  }
}

// The radio group's click handler is run by hand so the visible day fields fit the current row
// before the user clicks anything.
void TF_Entidade2_Cliente_Agente::FormActivate(TObject* Sender) {
  TF_DetailGrid2::FormActivate(Sender);
  dbrgPeriodicidadeClick(dbrgPeriodicidade);
}

// Weekly, bi-weekly and fortnightly visits show the first weekday, "B" also shows the second, "M"
// shows the day of the month, and "D" or a blank shows none.
void TF_Entidade2_Cliente_Agente::dbrgPeriodicidadeClick(TObject*) {
  const std::string p = Valor(Links(), "PERIODICIDADE_VISITA");
  const bool semana = p == "S" || p == "B" || p == "Q";
  lbDiaVisita->SetVisible(semana);
  dbcDiaVisita->SetVisible(semana);
  lbDiaVisita2->SetVisible(p == "B");
  dbcDiaVisita2->SetVisible(p == "B");
  lbDiaMes->SetVisible(p == "M");
  dbcDiaMes->SetVisible(p == "M");
  // The monthly field takes the horizontal position of the weekday field, which is hidden in this
  // case.
  if (p == "M") {
    lbDiaMes->SetLeft(lbDiaVisita->Left());
    dbcDiaMes->SetLeft(dbcDiaVisita->Left());
  }
  // ItemIndex is -1 when no option is selected. The state test matters because FormActivate also
  // calls this on rows that are not being edited, where assigning a field would fail.
  const int i = dbrgPeriodicidade->ItemIndex();
  TQuery* q = Links();
  if (i >= 0 && (q->State() == dsEdit || q->State() == dsInsert))
    q->FieldByName("DESCRICAO_PERIODICIDADE").SetAsString(kPeriodicidades[i]);
}

// Validates the agent on the row and refreshes its name. Failures show a message and move the
// focus back to the code, but raise no exception, so callers carry on afterwards.
void TF_Entidade2_Cliente_Agente::dbeAgenteExit(TObject*) {
  TQuery* q = Links();
  if (Trim(Valor(q, "CODIGO_REPRESENTANTE")).empty()) {
    if (dbeAgente->CanFocus()) dbeAgente->SetFocus();
    return;
  }
  TQuery a;
  a.DatabaseName = "Data_Base";
  // A row comes back only if the agent serves the customer's region. TIPO_BLOQUEIO is taken from
  // the history entry with the highest ID, so an older "B" followed by another type does not count
  // as blocked; an agent with no history gives null, which Valor reads as empty.
  a.SQL().SetText(
      "SELECT R.FANTASIA, (SELECT H.TIPO FROM ZELOR_FIN.HIST_BLOQUEIO_REPRESENTANTE H "
      "WHERE H.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) "
      "FROM ZELOR_FIN.HIST_BLOQUEIO_REPRESENTANTE H2 WHERE H2.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE)) TIPO_BLOQUEIO "
      "FROM ZELOR_FIN.REPRESENTANTE R, ZELOR_FIN.REGIAO_REPRESENTANTE RR "
      "WHERE RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0 "
      "AND R.CODIGO_REPRESENTANTE = :AGENTE AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO");
  a.ParamByName("AGENTE").SetValue(q->FieldByName("CODIGO_REPRESENTANTE").Value());
  a.ParamByName("REGIAO").SetValue(F_Entidade2_Cliente->qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA").Value());
  a.Open();
  const bool edita = q->State() == dsEdit || q->State() == dsInsert;
  if (!a.IsEmpty()) {
    if (edita) q->FieldByName("FANTASIA").SetAsString(Valor(&a, "FANTASIA"));
    if (Valor(&a, "TIPO_BLOQUEIO") == "B") {
      MessageDlg("Não é possível realizar esta operação com um agente bloqueado !", mtError, Buttons({mbOK}));
      if (dbeAgente->CanFocus()) dbeAgente->SetFocus();
    }
    return;
  }
  MessageDlg("O agente não pertence a região desse cliente!", mtError, Buttons({mbOK}));
  if (edita) q->FieldByName("FANTASIA").Clear();
  if (dbeAgente->CanFocus()) dbeAgente->SetFocus();
}

// Makes the day columns agree with the periodicity: "S" keeps the first weekday, "B" both
// weekdays, "M" only the day of the month, and "D" clears them all. A blank periodicity leaves
// everything as it is.
void TF_Entidade2_Cliente_Agente::AjustaAgenda() {
  TQuery* q = Links();
  const std::string p = Valor(q, "PERIODICIDADE_VISITA");
  if (p.empty()) return;
  if (q->State() != dsEdit && q->State() != dsInsert) q->Edit();
  const bool dia = p == "S" || p == "B" || p == "Q";
  if (!dia) q->FieldByName("DIA_VISITA").Clear(), q->FieldByName("DESC_DIA_VISITA").Clear();
  if (p != "B") q->FieldByName("DIA_VISITA2").Clear(), q->FieldByName("DESC_DIA_VISITA2").Clear();
  if (p != "M") q->FieldByName("DIA_MES_VISITA").Clear();
  // The three day columns are also written straight to the table, apart from the query's own
  // update. For an inserted link that is not in the table yet, the WHERE matches no row and
  // nothing changes.
  TQuery u;
  u.DatabaseName = "Data_Base";
  u.SQL().SetText(
      "UPDATE ZELOR_FIN.CLIENTE_REPRESENTANTE SET DIA_VISITA = :DIA_VISITA, DIA_VISITA2 = :DIA_VISITA2, "
      "DIA_MES_VISITA = :DIA_MES_VISITA WHERE ID_CLIENTE_REPRESENTANTE = :ID");
  for (const char* c : {"DIA_VISITA", "DIA_VISITA2", "DIA_MES_VISITA"}) u.ParamByName(c).SetValue(q->FieldByName(c).Value());
  u.ParamByName("ID").SetValue(q->FieldByName("ID_CLIENTE_REPRESENTANTE").Value());
  u.ExecSQL();
}

// Passes the customer and agent codes to the registry form, with 0 standing for a null agent. The
// call can update data, so it is more than a test.
bool TF_Entidade2_Cliente_Agente::Reativou() {
  TQuery* q = Links();
  return F_Entidade2_Cliente->AtualizaDataExclusaoAgente(
      F_Entidade2_Cliente->qryCliente->FieldByName("CODIGO_CLIENTE").AsFloat(),
      q->FieldByName("CODIGO_REPRESENTANTE").IsNull() ? 0 : q->FieldByName("CODIGO_REPRESENTANTE").AsFloat());
}

// The schedule is adjusted before Reativou, so the day columns are already consistent on either
// path. When Reativou returns true, the form closes with mrOk and the base does not save.
void TF_Entidade2_Cliente_Agente::B_GravaClick(TObject* Sender) {
  AjustaAgenda();
  if (Reativou()) {
    SetModalResult(mrOk);
    return;
  }
  TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Entidade2_Cliente_Agente::Novo() {
  if (Reativou()) {
    // The base's Novo is skipped on this path, so the next blank row has to be opened here.
    Links()->Insert();
    return;
  }
  TF_DetailGrid2::Novo();
}

void TF_Entidade2_Cliente_Agente::FormClose(TObject* Sender, TCloseAction& Action) {
  // Only a row still being inserted goes through Reativou; the state test comes first, so closing
  // on an existing link does not trigger the call.
  if (Links()->State() == dsInsert && Reativou()) return;
  TF_DetailGrid2::FormClose(Sender, Action);
}
