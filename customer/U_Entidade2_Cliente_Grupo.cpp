/*
 * Edits one customer, family and group link as a single cached row, from opening to saving or
 * discarding it. PreparaDetalhe must run first: it stores the customer, opens the row and, for a
 * new link, starts the insert. The exit handlers then look up the names shown beside the codes,
 * while the data source handler keeps the group consistent with the family. Salva sends the cached
 * row through the update statements and tells the registry form to refresh its grid. Closing
 * passes through FormCloseQuery, which may save, and FormClose, which drops whatever is still
 * pending.
 */
#include "customer/U_Entidade2_Cliente_Grupo.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Entidade2_Cliente_Grupo* F_Entidade2_Cliente_Grupo = nullptr;

TF_Entidade2_Cliente_Grupo::TF_Entidade2_Cliente_Grupo(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Família/Grupo");
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::FormCloseQuery);
  // The two names come from joined tables and are for display: the update statements below write
  // the three codes alone.
  qryGrupoCliente = make<TQuery>("qryGrupoCliente").Database("Data_Base").Sql(
      R"(SELECT G.CODIGO_CLIENTE, G.CODIGO_FAMILIA, G.CODIGO_GRUPO, F.NOME DESCRICAO_FAMILIA, GR.NOME DESCRICAO_GRUPO
  FROM ZELOR_FIN.GRUPO_CLIENTE G, ZELOR_MAT.FAMILIA F, ZELOR_MAT.GRUPO GR
 WHERE F.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND GR.CODIGO_FAMILIA = G.CODIGO_FAMILIA
   AND GR.CODIGO_GRUPO = G.CODIGO_GRUPO
   AND G.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA
   AND G.CODIGO_GRUPO = :CODIGO_GRUPO)");
  // A join cannot be written back directly, so changes wait in the cache until ApplyUpdates runs
  // the statements of the update object.
  qryGrupoCliente->CachedUpdates = true;
  usqlGrupoCliente = make<TUpdateSQL>("usqlGrupoCliente");
  usqlGrupoCliente->InsertSQL.SetText("INSERT INTO ZELOR_FIN.GRUPO_CLIENTE (CODIGO_CLIENTE, CODIGO_FAMILIA, CODIGO_GRUPO) "
                                      "VALUES (:CODIGO_CLIENTE, :CODIGO_FAMILIA, :CODIGO_GRUPO)");
  // All three codes form the key and all three can change, so the row is found by its OLD_ values.
  // Moving a link from family 3 to family 4 searches for 3 and writes 4; searching by the new
  // value would miss the stored row.
  usqlGrupoCliente->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.GRUPO_CLIENTE SET CODIGO_CLIENTE = :CODIGO_CLIENTE, CODIGO_FAMILIA = :CODIGO_FAMILIA, "
      "CODIGO_GRUPO = :CODIGO_GRUPO WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE AND CODIGO_FAMILIA = "
      ":OLD_CODIGO_FAMILIA AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO");
  usqlGrupoCliente->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.GRUPO_CLIENTE WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE AND CODIGO_FAMILIA = "
      ":OLD_CODIGO_FAMILIA AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO");
  qryGrupoCliente->SetUpdateObject(usqlGrupoCliente);
  // The customer has no control on this form, so each inserted row takes it from cliente_, which
  // must be set before Insert is called.
  qryGrupoCliente->AfterInsert = [this](TDataSet& d) { d.FieldByName("CODIGO_CLIENTE").SetAsInteger(cliente_); };
  // Pos returns 0 when the constraint name is absent from the error text, so any other database
  // error gets the general message. uaAbort then stops the apply, and Salva handles the resulting
  // exception.
  qryGrupoCliente->OnUpdateError = [](TDataSet&, EDatabaseError& E, TUpdateKind, TUpdateAction& a) {
    Application->MessageBox(Pos("ZELOR_FIN.FIN0485_0004", E.Message()) > 0
                                ? "Esta família e este grupo já estão cadastrados."
                                : "Erro durante a gravação dos dados.",
                            "Mensagem", MB_ICONWARNING);
    a = uaAbort;
  };
  dsGrupoCliente = make<TDataSource>("dsGrupoCliente").DataSet(qryGrupoCliente);
  // A null campo means the change concerns the whole row, as on opening or moving, and then just
  // the save button is updated.
  dsGrupoCliente->OnDataChange = [this](TDataSource&, TField* campo) {
    B_Grava->SetEnabled(EmEdicao());
    // A group belongs to its family: a new family empties it.
    if (campo && campo->FieldName() == "CODIGO_FAMILIA" && EmEdicao() && !qryGrupoCliente->FieldByName("CODIGO_GRUPO").IsNull()) {
      // Clearing the group raises this event again, but for another field, so it does not loop.
      // With family 3 and group 7, typing family 4 leaves the group and its name empty.
      qryGrupoCliente->FieldByName("CODIGO_GRUPO").Clear();
      qryGrupoCliente->FieldByName("DESCRICAO_GRUPO").Clear();
    }
  };
  dbeFamilia = make<TDBEdit>("dbeFamilia").Parent(this).DataSource(dsGrupoCliente).DataField("CODIGO_FAMILIA")
                   .OnExit(this, &TF_Entidade2_Cliente_Grupo::dbeFamiliaExit);
  dbeDescricaoFamilia = make<TDBEdit>("dbeDescricaoFamilia").Parent(this).DataSource(dsGrupoCliente)
                            .DataField("DESCRICAO_FAMILIA").ReadOnly(true);
  dbegrupo = make<TDBEdit>("dbegrupo").Parent(this).DataSource(dsGrupoCliente).DataField("CODIGO_GRUPO")
                 .OnExit(this, &TF_Entidade2_Cliente_Grupo::dbegrupoExit);
  dbeDescricaoGrupo = make<TDBEdit>("dbeDescricaoGrupo").Parent(this).DataSource(dsGrupoCliente)
                          .DataField("DESCRICAO_GRUPO").ReadOnly(true);
  sbPesquisaFamilia = make<TSpeedButton>("sbPesquisaFamilia").Parent(this);
  // The 2 matches the position of the code column in the SELECT; keep them in step if the columns
  // are reordered.
  entidade::LigaPesquisa(dbeFamilia, sbPesquisaFamilia, [] {
    return entidade::PesquisaGlobal("SELECT Nome \"Familia\", Codigo_Familia \"Código\" FROM ZELOR_MAT.Familia "
                                    "ORDER BY Nome",
                                    2, false);
  });
  // The groups of the row's family only.
  sbPesquisaGrupo = make<TSpeedButton>("sbPesquisaGrupo").Parent(this);
  entidade::LigaPesquisa(dbegrupo, sbPesquisaGrupo, [this] {
    const TField& familia = qryGrupoCliente->FieldByName("CODIGO_FAMILIA");
    // Without a family there is nothing to filter the groups by, so the search gives back Null and
    // the focus goes to the family box.
    if (familia.IsNull() || Trim(familia.AsString()).empty()) {
      Application->MessageBox("O código da família não é válido.", "Mensagem", MB_ICONINFORMATION);
      if (dbeFamilia->CanFocus()) dbeFamilia->SetFocus();
      return Variant(Null);
    }
    return entidade::PesquisaGlobal("SELECT Nome \"Grupo\", Codigo_Grupo \"Código\" FROM ZELOR_MAT.Grupo "
                                    "WHERE Codigo_Familia = :FAMILIA ORDER BY Nome",
                                    2, false, {{"FAMILIA", familia.Value()}});
  });
}

TF_Entidade2_Cliente_Grupo::~TF_Entidade2_Cliente_Grupo() {
  // The global is cleared only if it still points here, so destroying an old form does not
  // disconnect a newer one.
  if (F_Entidade2_Cliente_Grupo == this) F_Entidade2_Cliente_Grupo = nullptr;
}

bool TF_Entidade2_Cliente_Grupo::EmEdicao() const {
  return qryGrupoCliente->State() == dsEdit || qryGrupoCliente->State() == dsInsert;
}

// Parameters are changed with the query closed, and Open then reads with the new key. cliente_
// comes before Insert because AfterInsert copies it into the row.
void TF_Entidade2_Cliente_Grupo::PreparaDetalhe(int CCliente, int CFamilia, bool Insere, int CGrupo) {
  cliente_ = CCliente;
  qryGrupoCliente->Close();
  qryGrupoCliente->ParamByName("CODIGO_CLIENTE").SetAsInteger(CCliente);
  qryGrupoCliente->ParamByName("CODIGO_FAMILIA").SetAsInteger(CFamilia);
  qryGrupoCliente->ParamByName("CODIGO_GRUPO").SetAsInteger(CGrupo);
  qryGrupoCliente->Open();
  if (Insere) qryGrupoCliente->Insert();
}

void TF_Entidade2_Cliente_Grupo::dbeFamiliaExit(TObject*) {
  TField& f = qryGrupoCliente->FieldByName("CODIGO_FAMILIA");
  // Writing a field outside edit or insert state would raise an error, so merely tabbing through a
  // stored row changes nothing.
  if (!EmEdicao() || f.IsNull()) return;
  const Variant nome = BuscaValorCampo("ZELOR_MAT.FAMILIA", "NOME", "CODIGO_FAMILIA", "", f.Value());
  qryGrupoCliente->FieldByName("DESCRICAO_FAMILIA").SetValue(nome);
}

void TF_Entidade2_Cliente_Grupo::dbegrupoExit(TObject*) {
  TField& g = qryGrupoCliente->FieldByName("CODIGO_GRUPO");
  if (!EmEdicao() || g.IsNull()) return;
  const Variant nome = BuscaValorCampo("ZELOR_MAT.GRUPO", "NOME", "CODIGO_GRUPO", "", g.Value());
  qryGrupoCliente->FieldByName("DESCRICAO_GRUPO").SetValue(nome);
}

bool TF_Entidade2_Cliente_Grupo::Salva() {
  try {
    qryGrupoCliente->ApplyUpdates();
  } catch (...) {
    // A failed apply can leave the row out of edit state. Reopening it keeps the typed values
    // editable and keeps EmEdicao true, so closing still asks about them. The exception goes on to
    // the caller, so Salva either returns true or throws.
    if (qryGrupoCliente->Active() && !EmEdicao()) qryGrupoCliente->Edit();
    throw;
  }
  // Empties the cache once the apply has succeeded; otherwise the same change would remain pending
  // and FormClose would cancel it.
  qryGrupoCliente->CommitUpdates();
  if (F_Entidade2_Cliente)
    F_Entidade2_Cliente->AtualizaGridFamiliaGrupo(qryGrupoCliente->FieldByName("CODIGO_CLIENTE").AsInteger(),
                                                  qryGrupoCliente->FieldByName("CODIGO_FAMILIA").AsInteger(),
                                                  qryGrupoCliente->FieldByName("CODIGO_GRUPO").AsInteger());
  return true;
}

void TF_Entidade2_Cliente_Grupo::B_GravaClick(TObject*) {
  // If Salva throws, the modal result stays unset and the form remains open.
  if (Salva()) SetModalResult(mrOk);
}

void TF_Entidade2_Cliente_Grupo::B_SairClick(TObject*) { SetModalResult(mrCancel); }

void TF_Entidade2_Cliente_Grupo::Novo() {
  // A pending row is saved before the next one begins, since PreparaDetalhe closes the query and
  // would lose it. The customer is kept, and -1 stands in for both codes.
  if (EmEdicao() && !Salva()) return;
  PreparaDetalhe(cliente_, -1, true, -1);
}

void TF_Entidade2_Cliente_Grupo::FormCloseQuery(TObject*, bool& CanClose) {
  if (!EmEdicao()) return;
  switch (Application->MessageBox("Deseja gravar os dados?", "Mensagem", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: CanClose = Salva(); break;
    // Answering no leaves CanClose as it came in; the edits are dropped later by FormClose.
    case IDNO: break;
    default: CanClose = false; break;
  }
}

void TF_Entidade2_Cliente_Grupo::FormClose(TObject*, TCloseAction&) {
  // Cancel abandons the row being typed, and CancelUpdates then drops changes already posted to
  // the cache. After a successful save both have nothing left to undo.
  if (EmEdicao()) qryGrupoCliente->Cancel();
  qryGrupoCliente->CancelUpdates();
  qryGrupoCliente->Close();
}
