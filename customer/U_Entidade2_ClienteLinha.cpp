/*
 * Edits one product-line preference of the customer and the list of SIF codes refused for that
 * line. The line row and its restrictions live in two queries of the registry form, joined by
 * ID_LINHA_CLIENTE, which FormShow binds when the window opens. Leaving an edit resolves the line
 * code into its description and internal key. The restriction buttons first save the line row
 * through GravaLinha, then touch the restriction query.
 */
#include "customer/U_Entidade2_ClienteLinha.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace {
TQuery* Linhas() { return F_Entidade2_Cliente->Q_Cliente_Linha; }
TQuery* Restricoes() { return F_Entidade2_Cliente->Q_RestricaoSIFCliente; }
bool EmEdicao(TQuery* q) { return q->State() == dsEdit || q->State() == dsInsert; }
}  // namespace

TF_Entidade2_ClienteLinha::TF_Entidade2_ClienteLinha(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Preferências por Linha de Produto");
  TDataSource* ds = F_Entidade2_Cliente->DS_Cliente_Linha;
  dbeLinha = make<TDBEdit>("dbeLinha").Parent(this).DataSource(ds).DataField("CODIGO_LINHA")
                 .OnExit(this, &TF_Entidade2_ClienteLinha::dbeLinhaExit);
  b_linha = make<TSpeedButton>("b_linha").Parent(this);
  // Only the lines the customer has no preference for yet.
  entidade::LigaPesquisa(dbeLinha, b_linha, [] {
    // With no search form the result is Null, the same value type the search itself hands back.
    if (!F_PesquisaGlobal5) return Variant(Null);
    const TField& codigo = F_Entidade2_Cliente->qryCliente->FieldByName("CODIGO_CLIENTE");
    // Converting to int keeps the concatenated SQL numeric: a null or non-numeric code becomes 0.
    const int cliente = codigo.IsNull() ? 0 : StrToIntDef(codigo.AsString(), 0);
    // Existing preferences are matched on SEQUENCIAL_LINHA, while the user sees and picks
    // CODIGO_LINHA; dbeLinhaExit later finds the key that belongs to the code.
    return F_PesquisaGlobal5->Open("SELECT L.CODIGO_LINHA \"Linha\", L.DESCRICAO \"Descrição\" FROM ZELOR_VEN.LINHA L "
                                   "WHERE NOT EXISTS (SELECT 1 FROM ZELOR_VEN.LINHA_CLIENTE LC "
                                   "WHERE LC.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA AND LC.CODIGO_CLIENTE = " +
                                       std::to_string(cliente) + ") ORDER BY L.CODIGO_LINHA",
                                   1, 1, 1, pgWordSearch, "");
  });
  dbeDescricao = make<TDBEdit>("dbeDescricao").Parent(this).DataSource(ds).DataField("DESCRICAO").ReadOnly(true);
  // Shares the line's exit handler, so leaving this field checks the line code again and can send
  // the focus back to dbeLinha.
  dbeLimiteDataProducao = make<TDBEdit>("dbeLimiteDataProducao").Parent(this).DataSource(ds)
                              .DataField("LIMITE_DATA_PRODUCAO").OnExit(this, &TF_Entidade2_ClienteLinha::dbeLinhaExit);
  grdRestricaoSIF = make<TDBGrid>("grdRestricaoSIF").Parent(this).DataSource(F_Entidade2_Cliente->DS_RestricaoSIFCliente);
  TColumn* c = grdRestricaoSIF->Columns().Add();
  c->SetFieldName("CODIGO_SIF");
  c->Title().Caption = "SIF não Permitido (Lista Negra)";
  btnAdicionaSIF = BotaoBarra("btnAdicionaSIF", "&Adiciona").OnClick(this, &TF_Entidade2_ClienteLinha::btnAdicionaSIFClick);
  btnExcluiSIF = BotaoBarra("btnExcluiSIF", "&Exclui").OnClick(this, &TF_Entidade2_ClienteLinha::btnExcluiSIFClick);
  // The restriction grid's menu does what its two buttons do.
  Adiciona1->OnClick = ui::Bind(this, &TF_Entidade2_ClienteLinha::btnAdicionaSIFClick);
  Exclui1->OnClick = ui::Bind(this, &TF_Entidade2_ClienteLinha::btnExcluiSIFClick);
  grdRestricaoSIF->SetPopupMenu(PopupMenu2);
  FirstTabField = dbeLinha;
}

// The restriction query is closed before its parameter changes and reopened after, so the grid
// shows the rows of the current line and not those of the one shown before.
void TF_Entidade2_ClienteLinha::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TQuery* r = Restricoes();
  r->Close();
  r->ParamByName("ID_LINHA_CLIENTE").SetValue(Linhas()->FieldByName("ID_LINHA_CLIENTE").Value());
  r->Open();
}

// Keeps CODIGO_LINHA, DESCRICAO and SEQUENCIAL_LINHA in step: a blank code clears the other two, a
// known code fills both, and an unknown one stops with a warning.
void TF_Entidade2_ClienteLinha::dbeLinhaExit(TObject*) {
  TQuery* q = Linhas();
  if (!EmEdicao(q)) return;
  if (q->FieldByName("CODIGO_LINHA").IsNull()) {
    q->FieldByName("DESCRICAO").Clear();
    q->FieldByName("SEQUENCIAL_LINHA").Clear();
    return;
  }
  std::unique_ptr<TParams> v = BuscaValoresCampos("ZELOR_VEN.LINHA", "DESCRICAO, SEQUENCIAL_LINHA", "CODIGO_LINHA", "",
                                                  q->FieldByName("CODIGO_LINHA").Value());
  if (!v) {
    Application->MessageBox("Linha não cadastrada!", ".:: Advertência ::.", MB_ICONWARNING);
    if (dbeLinha->CanFocus()) dbeLinha->SetFocus();
    // Abort raises a silent exception, so the assignments below are skipped and the caller's
    // remaining steps do not run either.
    Abort();
  }
  q->FieldByName("DESCRICAO").SetValue(v->ParamByName("DESCRICAO").Value());
  q->FieldByName("SEQUENCIAL_LINHA").SetValue(v->ParamByName("SEQUENCIAL_LINHA").Value());
}

// Does nothing when the line row is not being edited. Otherwise the return to edit mode lets the
// user go on changing the line after a restriction button was pressed.
void TF_Entidade2_ClienteLinha::GravaLinha() {
  if (!EmEdicao(Linhas())) return;
  Grava();
  Linhas()->Edit();
}

// The line is saved before the restriction row is inserted, so the parent comes first. The new row
// stays in insert state with the grid focused for typing the SIF code.
void TF_Entidade2_ClienteLinha::btnAdicionaSIFClick(TObject*) {
  GravaLinha();
  Restricoes()->Insert();
  if (grdRestricaoSIF->CanFocus()) grdRestricaoSIF->SetFocus();
}

void TF_Entidade2_ClienteLinha::btnExcluiSIFClick(TObject*) {
  TQuery* r = Restricoes();
  // Active is tested first because an unopened query has no rows to ask about. Returning here also
  // means a click with nothing to delete does not save the line.
  if (!r->Active() || r->IsEmpty()) {
    Application->MessageBox("Não existe nenhum registro para ser excluído!", ".:: Advertência ::.", MB_ICONWARNING);
    return;
  }
  GravaLinha();
  r->Delete();
  // The query caches its updates: Delete only marks the row, ApplyUpdates sends the deletion to
  // the database, and CommitUpdates then empties the cache so it is not sent again.
  r->ApplyUpdates();
  r->CommitUpdates();
}
