/*
 * Reads the user's rights, guards unsaved edits and gives a list screen its filter, its title sort
 * and the refresh of a single row. FormShow records the query text in SQL_INICIAL_Filtro, and the
 * user's filter and AplicaFiltro both build on it through Filtra, so the screen must have been
 * shown first. Filtra has a dialog compose the new SQL and reopens the query only if the text or
 * bound values call for it. The last criterion, order and extra condition stay in members, and the
 * next filter starts from them.
 */
#include "framework/C_EntryGrid2.h"

#include "framework/C_Base.h"

#include <algorithm>
#include <memory>

#include "framework/C_FiltroGlobal.h"
#include "framework/U_ClausulaSQL.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormRules.h"

void LeDireitosUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  // NVL turns an unset right into 0, and only 1 forbids, so a right that was never set counts as
  // allowed.
  q->SQL().Add(
      "SELECT NVL(zelor.pkg_zelor.get_NO_INSERT,0) NO_INSERT, NVL(zelor.pkg_zelor.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(zelor.pkg_zelor.get_NO_DELETE,0) NO_DELETE from DUAL");
  q->Open();
  NO_Insert = q->FieldByName("NO_INSERT").AsInteger() == 1;
  NO_Update = q->FieldByName("NO_UPDATE").AsInteger() == 1;
  NO_Delete = q->FieldByName("NO_DELETE").AsInteger() == 1;
  q->Close();
}

void RecusaComAlteracoesPendentes(TQuery* Query, bool registroAtual) {
  if (!Query || !Query->Active()) return;
  const bool editando = Query->State() == dsEdit || Query->State() == dsInsert;
  // With registroAtual false, a record merely open in edit does not count: ExcluiRegistro passes
  // false, while AtualizaValueFields passes true because it would overwrite that record's fields.
  if (!Query->UpdatesPending() && !(registroAtual && editando && RegistroAlterado(Query))) return;
  MessageDlg("Há alterações não gravadas nesta lista. Grave-as ou cancele-as antes de continuar.", mtWarning,
             Buttons({mbOK}));
  Abort();
}

namespace {
// The first generation's column sort; `alterna`: a second click on the same
// column reverses the order.
void OrdenaPeloTitulo(TColumn* Column, bool alterna) {
  ui::CursorGuard cursor;
  TField* campo = Column ? Column->Field() : nullptr;
  auto* Q = campo ? dynamic_cast<TQuery*>(campo->DataSet()) : nullptr;
  if (!Q) return;
  const std::string nome = Column->FieldName();
  const std::string texto = Q->SQL().Text();
  // The direction is worked out from the ORDER BY in the present text, so no sort state is kept.
  // Without alterna an empty direction is passed.
  ClausulaSQL::TrocaSQL(*Q, ClausulaSQL::OrdenaTexto(texto, nome, alterna ? ClausulaSQL::DirecaoAlternada(texto, nome) : ""));
  Q->Open();
  // Only the list's own filter query updates the remembered order. The next filter then starts
  // from this column, but the direction is not kept.
  if (auto* lista = dynamic_cast<TF_EntryGrid2*>(Q->Owner()); lista && lista->MainTableFiltro == Q)
    lista->ULTIMO_ORDER_BY_Filtro = ClausulaSQL::NomeEntreAspas(nome);
}
}  // namespace

void OrdenaGridPeloTitulo(TDBGrid* /*Grid*/, TColumn* Column) { OrdenaPeloTitulo(Column, false); }

TF_EntryGrid2::TF_EntryGrid2(TComponent* owner) : TBaseEntryGrid(owner) {
  SetCaption("F_EntryGrid2");
  SetKeyPreview(true);
  MontaMenu();
  N3 = make<TMenuItem>("N3").Menu(PopupMenu1).Caption("-");
  Permisses1 = make<TMenuItem>("Permisses1").Menu(PopupMenu1).Caption("Permissões");
  MontaBarra(this, 26, 67);
  Bevel_Panel->SetShape(bsBottomLine);
  MontaBotoesRegistro();
  ToolButton5 = DivisorBarra("ToolButton5");
  MontaBotoesFiltro();
  B_Print->SetEnabled(false);
  ToolButton6 = DivisorBarra("ToolButton6");
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a tela");
  LigaEventos();
}

void TF_EntryGrid2::FormKeyPress(TObject*, char16_t& Key) {
  ui::ApplyEnterRule(*this, Key, {.gridSelectsNextColumn = false});
}

void TF_EntryGrid2::FormShow(TObject*) {
  if (!MainTableFiltro) SetMaintableFiltro(MainTable);
  // Whatever text the query holds at this moment becomes the base of later filters, so a
  // descendant must have finished its SQL by now.
  if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
  if (Application) Application->ProcessMessages();
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  B_Novo->SetEnabled(!NO_Insert);
  // A missing update right does not disable the button; it only announces that the record opens
  // for viewing.
  B_Altera->SetCaption(NO_Update ? "&Visualiza" : "&Altera");
  B_Exclui->SetEnabled(!NO_Delete);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::Filtra(const std::string& Condicao, bool Oculto, const std::vector<TParam>& Parametros) {
  if (!MainTableFiltro) return;
  const std::string anterior = MainTableFiltro->SQL().Text();
  std::string novo;
  int nParametros = 0;
  std::vector<TParam> parametros;
  std::string criterio, ordem;
  {
    // The dialog lives only in this block, so its results are copied into locals before it is
    // freed. F_FiltroGlobal is cleared on both the normal and the failing path, so it does not
    // keep pointing at a freed form.
    TF_FiltroGlobal* dialogo = ui::Create<TF_FiltroGlobal>(Application, &F_FiltroGlobal);
    std::unique_ptr<TF_FiltroGlobal> libera(dialogo);
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    // A condition set by code replaces the previous one, while the user's own filter carries the
    // last one along, so filtering by hand does not lift it.
    dialogo->CONDICAO_EXTRA = Oculto ? Condicao : ULTIMA_CONDICAO_EXTRA;
    dialogo->PARAMETROS_EXTRA = Oculto ? Parametros : ParametrosExtra;
    dialogo->ListFieldOrderSelect->Items()->SetCommaText(ULTIMO_ORDER_BY_Filtro);
    try {
      novo = dialogo->Filtro(MainTableFiltro, Oculto);
    } catch (...) {
      F_FiltroGlobal = nullptr;
      throw;
    }
    nParametros = dialogo->ParametersCount;
    parametros = dialogo->ParametersValues;
    criterio = dialogo->MemoWhere->Text();
    ordem = dialogo->ListFieldOrderSelect->Items()->CommaText();
    F_FiltroGlobal = nullptr;
  }
  // New values of a bound condition change the rows, not the text.
  const bool novosValores = Oculto && !Parametros.empty();
  if (SameText(Trim(novo), Trim(anterior)) && !novosValores) return;
  ULTIMO_CRITERIO_Filtro = criterio;
  ULTIMO_ORDER_BY_Filtro = ordem;
  if (Oculto) {
    ULTIMA_CONDICAO_EXTRA = Condicao;
    ParametrosExtra = Parametros;
  }
  ui::CursorGuard cursor;
  MainTableFiltro->Close();
  // New SQL text rebuilds the parameter list, so the values can only be assigned after this line
  // and before Open. A value whose name does not occur in the text is skipped.
  MainTableFiltro->SQL().SetText(novo);
  for (int i = 0; i < nParametros; ++i) {
    if (TParam* p = MainTableFiltro->Params().FindParam(parametros[static_cast<size_t>(i)].Name))
      *p = parametros[static_cast<size_t>(i)];
  }
  MainTableFiltro->Open();
}

void TF_EntryGrid2::B_FiltroClick(TObject*) { Filtra("", false, {}); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(Condicao, true, {}); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao, const std::vector<TParam>& Parametros) {
  // Both checks run before the query is touched and ignore case. If the list's SQL uses :pCodigo,
  // passing pcodigo throws, since one name would otherwise have to serve two values.
  const std::vector<std::string> proprios = db::ParseParamNames(SQL_INICIAL_Filtro);
  for (const TParam& p : Parametros)
    for (const std::string& nome : proprios)
      if (SameText(nome, p.Name)) throw Exception("AplicaFiltro: o parâmetro " + p.Name + " já é da consulta da lista");
  for (const std::string& nome : db::ParseParamNames(Condicao)) {
    const bool temValor =
        std::any_of(Parametros.begin(), Parametros.end(), [&](const TParam& p) { return SameText(p.Name, nome); });
    if (!temValor) throw Exception("AplicaFiltro: o parâmetro " + nome + " da condição não tem valor");
  }
  Filtra(Condicao, true, Parametros);
}

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
  if (!MainTable || !MainTable->UpdateObject()) return;
  // The refresh applies the cache with a statement that writes nothing.
  RecusaComAlteracoesPendentes(MainTable, true);
  TStringList& modifica = MainTable->UpdateObject()->ModifySQL;
  // A copy, because ModifySQL is overwritten for the refresh and must be put back on every way
  // out.
  const TStringList guardado = modifica;
  auto q = std::make_unique<TQuery>(nullptr);
  try {
    q->DatabaseName = "Data_Base";
    q->SQL().Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
    q->SQL().Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
    // Values are matched by position: the list's SQL comes first in the text, the key last. With
    // two parameters in the list, 0 and 1 are copied from MainTable and 2 receives the key.
    for (int i = 0; i < q->Params().Count(); ++i) {
      TParam& p = q->Params()[i];
      if (SameText(p.Name, "pChaveUnica")) {
        p.AssignField(MainTable->FieldByName(pChaveUnica));
        // AssignField also renames the parameter after the field, so the name the SQL uses is set
        // again.
        p.Name = "pChaveUnica";
      } else if (i < MainTable->Params().Count()) {
        p.DataType = MainTable->Params()[i].DataType;
        p.SetValue(MainTable->Params()[i].Value());
      }
    }
    q->Open();
    if (!q->IsEmpty()) {
      modifica.SetText("UPDATE DUAL SET DUMMY = DUMMY");
      MainTable->Edit();
      // The fresh values go into the cached record. ApplyUpdates then runs the dummy statement in
      // place of the real update, and CommitUpdates clears the cache, so the row does not stay
      // marked as changed.
      for (int i = 0; i < MainTable->FieldCount() && i < q->FieldCount(); ++i)
        MainTable->Fields()[i].SetValue(q->Fields()[i].Value());
      MainTable->ApplyUpdates();
      MainTable->CommitUpdates();
    }
  } catch (...) {
    // Otherwise the next real save would run the dummy statement and write nothing.
    modifica.Assign(guardado);
    throw;
  }
  modifica.Assign(guardado);
}

void TF_EntryGrid2::OnCliqueTitulo(TColumn* Column) { OrdenaPeloTitulo(Column, true); }

void TF_EntryGrid2::B_PrintClick(TObject*) { ImprimeGrade("Listagem " + Caption(), true); }
