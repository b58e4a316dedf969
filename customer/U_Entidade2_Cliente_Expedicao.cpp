// Preferências: how the customer's goods are shipped and labelled (label
// and expedition-file layouts, label models), the order categories it may use
// and its economic activities (CNAE), which can decide the final-consumer flag.
#include <memory>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_ClienteCateg.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using namespace entidade::abas;

namespace {

void Erro(const std::string& t) { MessageDlg(t, mtError, Buttons({mbOK})); }

}  // namespace

// Builds the controls on tsPreferencias, then three sub-tabs in pcPreferencias, each with a query,
// its update statements, a data source, a grid and buttons. The page, the page control and
// dsCliente must already exist. The handlers capture this and read qryCliente when they run, so
// they use the customer current at that moment, not the one at creation.
void TF_Entidade2_Cliente::CriaExpedicao() {
  TWinControl* pref = tsPreferencias;
  make<TLabel>("lbLayoutEtiqueta").Parent(pref).Caption("Layout Etiqueta");
  DBE_LayoutEtiqueta = make<TDBEdit>("DBE_LayoutEtiqueta").Parent(pref).DataSource(dsCliente)
                           .DataField("LAYOUT_ETQ_CLIENTE_EXPEDICAO")
                           .OnExit(this, &TF_Entidade2_Cliente::DBE_LayoutEtiquetaExit);
  Btn_LayoutEtiqueta = make<TSpeedButton>("Btn_LayoutEtiqueta").Parent(pref)
                           .OnClick(this, &TF_Entidade2_Cliente::Btn_LayoutEtiquetaClick);
  make<TDBEdit>("DBE_LayoutEtiquetaDescricao").Parent(pref).DataSource(dsCliente)
      .DataField("LAYOUT_ETQ_CLIENTE_DESCRICAO").ReadOnly(true);
  // The handler tied to this box decides whether the file layout below it can be used.
  DBCHK_enviaemail = make<TDBCheckBox>("DBCHK_enviaemail").Parent(pref)
                         .Caption("Enviar Arquivo Da Expedição por e-mail no Faturamento").DataSource(dsCliente)
                         .DataField("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL").ValueChecked("1").ValueUnchecked("0")
                         .OnClick(this, &TF_Entidade2_Cliente::DBCHK_enviaemailClick);
  make<TLabel>("lbLayoutExpedicao").Parent(pref).Caption("Layout Arquivo");
  DBEdit_LayoutExpedicao = make<TDBEdit>("DBEdit_LayoutExpedicao").Parent(pref).DataSource(dsCliente)
                               .DataField("ID_LAYOUT_ARQUIVO_EXP_REC")
                               .OnExit(this, &TF_Entidade2_Cliente::DBEdit_LayoutExpedicaoExit);
  btn_LayoutExpedicao = make<TSpeedButton>("btn_LayoutExpedicao").Parent(pref)
                            .OnClick(this, &TF_Entidade2_Cliente::btn_LayoutExpedicaoClick);
  make<TDBEdit>("DBEdit_LayoutExpedicaoDescricao").Parent(pref).DataSource(dsCliente).DataField("DESCRICAO_LAYOUT")
      .ReadOnly(true);
  // Gives a code field F3 as a shortcut for its search button. The button pointer is captured by
  // value because the handler outlives this call. Click is skipped while the button is disabled,
  // so F3 cannot get round a layout that DBCHK_enviaemailClick has switched off.
  auto f3 = [](TDBEdit* e, TSpeedButton* b) {
    e->OnKeyDown = [b](TObject*, uint16_t& k, TShiftState) {
      if (k == VK_F3 && b->Enabled()) b->Click();
    };
  };
  f3(DBE_LayoutEtiqueta, Btn_LayoutEtiqueta);
  f3(DBEdit_LayoutExpedicao, btn_LayoutExpedicao);

  // Modelo Etiqueta
  Q_Modelo_Etiqueta = make<TQuery>("Q_Modelo_Etiqueta").Database("Data_Base").Sql(
      R"(SELECT E.ID_CLIENTE_ETIQUETA, E.CODIGO_CLIENTE, E.ID_LAYOUT_EXP, L.DESCRICAO
  FROM ZELOR_FIN.CLIENTE_ETIQUETA E, ZELOR_VEN.LAYOUT_EXP L
 WHERE L.ID_LAYOUT_EXP = E.ID_LAYOUT_EXP
   AND L.ATIVO = 1
   AND E.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY E.ID_CLIENTE_ETIQUETA)");
  // Posted rows stay in the cache until applied; GravaJa, hooked to AfterPost and AfterDelete
  // below, follows each change. The query joins LAYOUT_EXP with ATIVO = 1, so a model that becomes
  // inactive drops out of the grid although its link row is still stored.
  Q_Modelo_Etiqueta->CachedUpdates = true;
  UPD_Modelo_Etiqueta = make<TUpdateSQL>("UPD_Modelo_Etiqueta");
  // The statements are written by hand because the query joins two tables. Only columns of
  // CLIENTE_ETIQUETA are written; DESCRICAO belongs to the layout and is for display.
  UPD_Modelo_Etiqueta->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.CLIENTE_ETIQUETA (ID_CLIENTE_ETIQUETA, CODIGO_CLIENTE, ID_LAYOUT_EXP) "
      "VALUES (:ID_CLIENTE_ETIQUETA, :CODIGO_CLIENTE, :ID_LAYOUT_EXP)");
  // The OLD_ prefix binds the value the field had when read, so the stored row is found by its
  // original key.
  UPD_Modelo_Etiqueta->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.CLIENTE_ETIQUETA SET ID_LAYOUT_EXP = :ID_LAYOUT_EXP "
      "WHERE ID_CLIENTE_ETIQUETA = :OLD_ID_CLIENTE_ETIQUETA");
  UPD_Modelo_Etiqueta->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CLIENTE_ETIQUETA WHERE ID_CLIENTE_ETIQUETA = :OLD_ID_CLIENTE_ETIQUETA");
  Q_Modelo_Etiqueta->SetUpdateObject(UPD_Modelo_Etiqueta);
  // Customer and key are filled as soon as the row is inserted, so the code that adds a model has
  // only ID_LAYOUT_EXP to supply.
  Q_Modelo_Etiqueta->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("ID_CLIENTE_ETIQUETA").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_ETIQUETA"));
  };
  // The description normally arrives through the join, which a freshly inserted row has not been
  // through. Looking it up before the post lets the grid show it without reopening the query.
  Q_Modelo_Etiqueta->BeforePost = [](TDataSet& d) {
    const Variant v = BuscaValorCampo("ZELOR_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "",
                                      d.FieldByName("ID_LAYOUT_EXP").Value());
    d.FieldByName("DESCRICAO").SetValue(v);
  };
  Q_Modelo_Etiqueta->AfterPost = GravaJa;
  Q_Modelo_Etiqueta->AfterDelete = GravaJa;
  DS_Modelo_Etiqueta = make<TDataSource>("DS_Modelo_Etiqueta").DataSet(Q_Modelo_Etiqueta);
  tsModeloEtiqueta = make<TTabSheet>("tsModeloEtiqueta").PageControl(pcPreferencias).Caption("Modelo Etiqueta");
  DBGrid_Etiqueta = make<TDBGrid>("DBGrid_Etiqueta").Parent(tsModeloEtiqueta).DataSource(DS_Modelo_Etiqueta)
                        .ReadOnly(true);
  Coluna(DBGrid_Etiqueta, "ID_LAYOUT_EXP", "Modelo");
  Coluna(DBGrid_Etiqueta, "DESCRICAO", "Etiqueta");
  B_AdicionaEtiqueta = make<TButton>("B_AdicionaEtiqueta").Parent(tsModeloEtiqueta).Caption("Adiciona")
                           .OnClick(this, &TF_Entidade2_Cliente::B_AdicionaEtiquetaClick);
  B_ExcluiEtiqueta = make<TButton>("B_ExcluiEtiqueta").Parent(tsModeloEtiqueta).Caption("Exclui")
                         .OnClick(this, &TF_Entidade2_Cliente::B_ExcluiEtiquetaClick);
  PopupMenu12 = make<TPopupMenu>("PopupMenu12");
  ItemDoBotao(*this, PopupMenu12, "AdicionaEtiqueta1", "Adiciona", 45, B_AdicionaEtiqueta);
  ItemDoBotao(*this, PopupMenu12, "ExcluiEtiqueta1", "Exclui", 16430, B_ExcluiEtiqueta);
  DBGrid_Etiqueta->SetPopupMenu(PopupMenu12);

  // Categoria Pedido
  Q_Categoria_Pedido_Cliente = make<TQuery>("Q_Categoria_Pedido_Cliente").Database("Data_Base").Sql(
      R"(SELECT CC.ID_CATEGORIA_PEDIDO_CLIENTE, CC.CODIGO_CLIENTE, CC.SEQUENCIAL_CATEGORIA_PEDIDO, CC."DEFAULT",
       C.DESCRICAO, DECODE(CC."DEFAULT", 1, 'Sim', NULL) DESCRICAO_DEFAULT
  FROM ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE CC, ZELOR_VEN.CATEGORIA_PEDIDO C
 WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO(+) = CC.SEQUENCIAL_CATEGORIA_PEDIDO
   AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY CC.SEQUENCIAL_CATEGORIA_PEDIDO)");
  // The outer join keeps a link whose category no longer exists, with an empty description.
  // DEFAULT is a reserved word in Oracle, hence the quotes around the column. This block hooks no
  // GravaJa, so here a post by itself only reaches the cache.
  Q_Categoria_Pedido_Cliente->CachedUpdates = true;
  UPD_Categoria_Pedido_Cliente = make<TUpdateSQL>("UPD_Categoria_Pedido_Cliente");
  UPD_Categoria_Pedido_Cliente->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE (ID_CATEGORIA_PEDIDO_CLIENTE, CODIGO_CLIENTE, "
      "SEQUENCIAL_CATEGORIA_PEDIDO, \"DEFAULT\") VALUES (:ID_CATEGORIA_PEDIDO_CLIENTE, :CODIGO_CLIENTE, "
      ":SEQUENCIAL_CATEGORIA_PEDIDO, :DEFAULT)");
  UPD_Categoria_Pedido_Cliente->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE SET ID_CATEGORIA_PEDIDO_CLIENTE = :ID_CATEGORIA_PEDIDO_CLIENTE, "
      "CODIGO_CLIENTE = :CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, "
      "\"DEFAULT\" = :DEFAULT WHERE ID_CATEGORIA_PEDIDO_CLIENTE = :OLD_ID_CATEGORIA_PEDIDO_CLIENTE");
  UPD_Categoria_Pedido_Cliente->DeleteSQL.SetText(
      "DELETE FROM ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE WHERE ID_CATEGORIA_PEDIDO_CLIENTE = "
      ":OLD_ID_CATEGORIA_PEDIDO_CLIENTE");
  Q_Categoria_Pedido_Cliente->SetUpdateObject(UPD_Categoria_Pedido_Cliente);
  Q_Categoria_Pedido_Cliente->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("ID_CATEGORIA_PEDIDO_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_CATEGORIA_PEDIDO_CLIENTE"));
    // A new category starts as not the default; the user has to choose that.
    d.FieldByName("DEFAULT").SetAsInteger(0);
  };
  Q_Categoria_Pedido_Cliente->BeforePost = [](TDataSet& d) {
    TField& categoria = d.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    const Variant antiga = categoria.OldValue();
    // The category is checked only on a new row, when there was no old value, or when the code
    // differs. Going from 7 to 9 is checked, while leaving 7 as it is is not, so a row whose
    // category has since become inactive can still have its default flag changed.
    const bool mudou = d.State() == dsInsert || Nulo(antiga) || antiga.AsString() != categoria.AsString();
    if (mudou && !CategoriaPedidoAtiva(categoria.IsNull() ? 0 : categoria.AsFloat())) {
      // The cast gives null when another form is active, so the focus moves only if the category
      // dialog is in front. Abort then cancels the post and the row stays in edit.
      if (auto* f = dynamic_cast<TF_Entidade2_ClienteCateg*>(Screen->ActiveForm()))
        if (f->dbeCategoria->CanFocus()) f->dbeCategoria->SetFocus();
      Abort();
    }
    // Both texts are computed by the SELECT only when the query is opened, so they are refreshed
    // here to match the values about to be posted.
    d.FieldByName("DESCRICAO").SetValue(BuscaValorCampo("ZELOR_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                                        "SEQUENCIAL_CATEGORIA_PEDIDO", "", categoria.Value()));
    d.FieldByName("DESCRICAO_DEFAULT").SetAsString(Numero(&d, "DEFAULT") == 1 ? "Sim" : "");
  };
  DS_Categoria_Pedido_Cliente = make<TDataSource>("DS_Categoria_Pedido_Cliente").DataSet(Q_Categoria_Pedido_Cliente);
  tsCategoriaPedido = make<TTabSheet>("tsCategoriaPedido").PageControl(pcPreferencias).Caption("Categoria Pedido");
  DBGrid14 = make<TDBGrid>("DBGrid14").Parent(tsCategoriaPedido).DataSource(DS_Categoria_Pedido_Cliente)
                 .ReadOnly(true);
  Coluna(DBGrid14, "SEQUENCIAL_CATEGORIA_PEDIDO", "Código");
  Coluna(DBGrid14, "DESCRICAO", "Descrição");
  Coluna(DBGrid14, "DESCRICAO_DEFAULT", "Padrão");
  // The three buttons share one handler, which tells them apart by comparing Sender with the
  // stored pointers. They must therefore be assigned to the members below.
  auto botaoCategoria = [&](const char* nome, const char* titulo) {
    return make<TButton>(nome).Parent(tsCategoriaPedido).Caption(titulo)
        .OnClick(this, &TF_Entidade2_Cliente::BotaoCategoriaClick).Get();
  };
  B_AdicionaCategoria = botaoCategoria("B_AdicionaCategoria", "Adiciona");
  B_ModificaCategoria = botaoCategoria("B_ModificaCategoria", "Modifica");
  B_ExcluiCategoria = botaoCategoria("B_ExcluiCategoria", "Exclui");
  // Passes the modify button as Sender, so a double click obeys the same enabled check as the
  // button itself.
  DBGrid14->OnDblClick = [this](TObject*) { BotaoCategoriaClick(B_ModificaCategoria); };
  DBGrid14->OnTitleClick = [this](TColumn* c) { OrdenaGridPorColuna(DBGrid14, c); };
  PopupMenu15 = make<TPopupMenu>("PopupMenu15");
  ItemDoBotao(*this, PopupMenu15, "AdicionaCategoria1", "Adiciona", 45, B_AdicionaCategoria);
  ItemDoBotao(*this, PopupMenu15, "ExcluiCategoria1", "Exclui", 16430, B_ExcluiCategoria);
  DBGrid14->SetPopupMenu(PopupMenu15);

  // CNAE
  Q_CNAECliente = make<TQuery>("Q_CNAECliente").Database("Data_Base").Sql(
      R"(SELECT CC.ID_CNAE_CLIENTE, CC.CODIGO_CLIENTE, CC.ID_CNAE, N.CODIGO_CNAE, N.DESCRICAO, N.REVENDA
  FROM ZELOR_VEN.CNAE_CLIENTE CC, ZELOR_VEN.CNAE N, ZELOR_FIN.CLIENTE C
 WHERE N.ID_CNAE = CC.ID_CNAE
   AND C.CODIGO_CLIENTE = CC.CODIGO_CLIENTE
   AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY N.CODIGO_CNAE)");
  // No ModifySQL is given because links are only added or removed, never changed. No GravaJa is
  // hooked here either: B_AddCNAEClick and B_ExcluiCNAEClick call it themselves, since they must
  // reopen the query and recount afterwards.
  Q_CNAECliente->CachedUpdates = true;
  UPD_CNAECliente = make<TUpdateSQL>("UPD_CNAECliente");
  UPD_CNAECliente->InsertSQL.SetText("INSERT INTO ZELOR_VEN.CNAE_CLIENTE (ID_CNAE_CLIENTE, CODIGO_CLIENTE, ID_CNAE) "
                                     "VALUES (:ID_CNAE_CLIENTE, :CODIGO_CLIENTE, :ID_CNAE)");
  UPD_CNAECliente->DeleteSQL.SetText("DELETE FROM ZELOR_VEN.CNAE_CLIENTE WHERE ID_CNAE_CLIENTE = :OLD_ID_CNAE_CLIENTE");
  Q_CNAECliente->SetUpdateObject(UPD_CNAECliente);
  Q_CNAECliente->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_CNAE_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_CNAE_CLIENTE"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  DS_CNAECliente = make<TDataSource>("DS_CNAECliente").DataSet(Q_CNAECliente);
  tsCNAE = make<TTabSheet>("tsCNAE").PageControl(pcPreferencias).Caption("CNAE");
  CXG_CNAE = make<TDBGrid>("CXG_CNAE").Parent(tsCNAE).DataSource(DS_CNAECliente).ReadOnly(true);
  Coluna(CXG_CNAE, "CODIGO_CNAE", "Código");
  Coluna(CXG_CNAE, "DESCRICAO", "Descrição");
  Coluna(CXG_CNAE, "REVENDA", "Revenda");
  B_AddCNAE = make<TButton>("B_AddCNAE").Parent(tsCNAE).Caption("Adiciona")
                  .OnClick(this, &TF_Entidade2_Cliente::B_AddCNAEClick);
  B_ExcluiCNAE = make<TButton>("B_ExcluiCNAE").Parent(tsCNAE).Caption("Exclui")
                     .OnClick(this, &TF_Entidade2_Cliente::B_ExcluiCNAEClick);
}

// Opens the activities of the customer now shown, then calls the check box handler by hand,
// because loading a customer is no click and the layout field would keep the state of the previous
// one.
void TF_Entidade2_Cliente::MostraExpedicao() {
  AbrePorCliente(Q_CNAECliente);
  DBCHK_enviaemailClick(DBCHK_enviaemail);
}

// Checks the label layout code and fills its description. A blank code is accepted and clears the
// description. An unknown or inactive one clears the description, returns the focus and aborts,
// which also stops whoever called this handler, while the rejected code stays in the field for
// correction.
void TF_Entidade2_Cliente::DBE_LayoutEtiquetaExit(TObject*) {
  if (!EmEdicao()) return;
  const std::string digitado = DBE_LayoutEtiqueta->Text();
  TField& descricao = qryCliente->FieldByName("LAYOUT_ETQ_CLIENTE_DESCRICAO");
  if (Trim(digitado).empty()) {
    descricao.Clear();
    return;
  }
  const Variant d = BuscaValorCampo("ZELOR_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "",
                                    qryCliente->FieldByName("LAYOUT_ETQ_CLIENTE_EXPEDICAO").Value());
  std::string erro;
  // Existence is tested first, so an unknown code is reported as missing and not as inactive.
  if (Nulo(d))
    erro = "Layout (" + digitado + ") inexistente! Por favor, verifique!";
  else if (LayoutExportacaoAtivo(Numero(qryCliente, "LAYOUT_ETQ_CLIENTE_EXPEDICAO")) == 0)
    erro = "O Layout (" + digitado + ") encontra-se inativo! Por favor, verifique! ";
  if (!erro.empty()) {
    Erro(erro);
    descricao.Clear();
    Foca(DBE_LayoutEtiqueta);
    Abort();
  }
  descricao.SetValue(d);
}

// Works like the label layout check, with two differences: a refused code is itself cleared, and
// the layout must be meant for expedition as well as active.
void TF_Entidade2_Cliente::DBEdit_LayoutExpedicaoExit(TObject*) {
  if (!EmEdicao()) return;
  TField& id = qryCliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC");
  TField& descricao = qryCliente->FieldByName("DESCRICAO_LAYOUT");
  if (Trim(DBEdit_LayoutExpedicao->Text()).empty()) {
    descricao.SetAsString("");
    return;
  }
  // Abort raises, so control never comes back from this lambda and the checks below need no return
  // after calling it.
  auto recusa = [&](const std::string& mensagem) {
    Foca(DBEdit_LayoutExpedicao);
    Erro(mensagem);
    id.Clear();
    descricao.Clear();
    Abort();
  };
  const Variant d = BuscaValorCampo("ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC", "DESCRICAO", "ID_LAYOUT_ARQUIVO_EXP_REC", "",
                                    id.Value());
  // Written before the checks are finished; if one of them fails, recusa clears it again.
  descricao.SetValue(d);
  if (Nulo(d) || Trim(d.AsString()).empty())
    recusa("O Layout Arquivo escolhido não existe ou ainda não foi cadastrado!");
  // The first matching case wins. A layout with ATIVO 0 and EXPEDICAO 0 gives A, one with ATIVO 1
  // and EXPEDICAO 0 gives B, and one with both set gives null, which means accepted. Nulls in
  // either column count as 0.
  const Variant situacao = Pergunta(
      "SELECT CASE WHEN NVL(ATIVO, 0) = 0 THEN 'A' WHEN NVL(EXPEDICAO, '0') = '0' THEN 'B' END "
      "FROM ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID",
      {{"ID", id.Value()}});
  const std::string s = Nulo(situacao) ? std::string() : situacao.AsString();
  if (s == "A")
    recusa("O Layout Arquivo escolhido não está Ativo!  Por favor, verifique o Cadastro de Layout Arquivo "
           "Expedição/Recepção!");
  if (s == "B")
    recusa("O Layout Arquivo escolhido não é do Tipo \"Expedição\"!  Por favor, verifique o Cadastro de Layout "
           "Arquivo Expedição/Recepção!");
}

void TF_Entidade2_Cliente::Btn_LayoutEtiquetaClick(TObject*) {
  Foca(DBE_LayoutEtiqueta);
  if (!F_PesquisaGlobal5) return;
  const Variant r = F_PesquisaGlobal5->Open(
      "SELECT ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.LAYOUT_EXP WHERE ATIVO = 1", 1, 1, 2,
      pgWordSearch, "Código");
  if (Nulo(r)) return;
  // The pick may be made while browsing, and the field can be set only once the customer is in
  // edit.
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->FieldByName("LAYOUT_ETQ_CLIENTE_EXPEDICAO").SetValue(r);
  // Called directly because a value set from code fires no exit event; it fills the description
  // and repeats the checks on the picked code.
  DBE_LayoutEtiquetaExit(DBE_LayoutEtiqueta);
}

void TF_Entidade2_Cliente::btn_LayoutExpedicaoClick(TObject*) {
  Foca(DBEdit_LayoutExpedicao);
  if (!F_PesquisaGlobal5) return;
  // The filter asks for the same two conditions as the exit handler, so the list does not offer
  // layouts that handler would refuse.
  const Variant r = F_PesquisaGlobal5->Open(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC "
      "WHERE EXPEDICAO = 1 AND ATIVO = 1",
      1, 1, 2, pgWordSearch, "Código");
  if (Nulo(r)) return;
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetValue(r);
  DBEdit_LayoutExpedicaoExit(DBEdit_LayoutExpedicao);
}

// Runs on a click and also from MostraExpedicao. It changes only the state of the controls: a
// layout code already in the customer's row stays there when the box is cleared.
void TF_Entidade2_Cliente::DBCHK_enviaemailClick(TObject*) {
  // A form whose controls are switched off (an inactive party, a consultation) keeps the layout off too.
  const bool liga = DBCHK_enviaemail->Checked() && DBCHK_enviaemail->Enabled();
  DBEdit_LayoutExpedicao->SetEnabled(liga);
  DBEdit_LayoutExpedicao->SetColor(liga ? clWindow : clBtnFace);
  btn_LayoutExpedicao->SetEnabled(liga);
}

void TF_Entidade2_Cliente::B_AdicionaEtiquetaClick(TObject*) {
  // Tested here as well as on the button, so a call that arrives by another path is refused while
  // the button is off.
  if (!B_AdicionaEtiqueta->Enabled()) return;
  // A model is a row of its own that refers to the customer, so a new customer is saved before one
  // is added. The customer then goes back into edit so the user can carry on.
  if (qryCliente->State() == dsInsert) {
    GravaDadosCliente();
    if (!EmEdicao()) qryCliente->Edit();
  }
  Foca(DBGrid_Etiqueta);
  if (!F_PesquisaGlobal) return;
  F_PesquisaGlobal->Query->Close();
  // Lists active layouts not yet linked to this customer, so the same model is not offered twice.
  // UPPER on both sides makes the search ignore case.
  F_PesquisaGlobal->Query->SQL().SetText(
      "SELECT DISTINCT L.ID_LAYOUT_EXP \"Código\", L.DESCRICAO \"Descrição\" FROM ZELOR_VEN.LAYOUT_EXP L "
      "WHERE L.DESTINO = 'ET' AND L.ATIVO = 1 AND UPPER(L.DESCRICAO) LIKE UPPER(:WordSearch) "
      "AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.CLIENTE_ETIQUETA E WHERE E.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP "
      "AND E.CODIGO_CLIENTE = :CODIGO_CLIENTE)");
  F_PesquisaGlobal->Query->ParamByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  F_PesquisaGlobal->WordSearch = true;
  F_PesquisaGlobal->ResultField = 1;
  const Variant r = F_PesquisaGlobal->Open();
  if (Nulo(r)) return;
  // The query's events do the rest: AfterInsert sets customer and key, BeforePost fetches the
  // description, and AfterPost calls GravaJa.
  Q_Modelo_Etiqueta->Insert();
  Q_Modelo_Etiqueta->FieldByName("ID_LAYOUT_EXP").SetValue(r);
  Q_Modelo_Etiqueta->Post();
}

void TF_Entidade2_Cliente::B_ExcluiEtiquetaClick(TObject*) {
  if (!B_ExcluiEtiqueta->Enabled() || !Q_Modelo_Etiqueta->Active() || Q_Modelo_Etiqueta->IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  // AfterDelete calls GravaJa, so the removal does not wait for the customer to be saved.
  Q_Modelo_Etiqueta->Delete();
}

// Serves adding, modifying and deleting, chosen by Sender. Sender is cast without a check, so
// callers must pass one of the TButton members, as the grid's double click does.
void TF_Entidade2_Cliente::BotaoCategoriaClick(TObject* Sender) {
  if (!static_cast<TButton*>(Sender)->Enabled()) return;
  TQuery* q = Q_Categoria_Pedido_Cliente;
  if (Sender == B_ExcluiCategoria && (!q->Active() || q->IsEmpty())) {
    Application->MessageBox("Não existe nenhum registro para ser excluído!", ".:: Advertência ::.", MB_ICONWARNING);
    return;
  }
  // Pending customer edits are stored before adding or modifying a category; deleting one leaves
  // them pending.
  if (Sender != B_ExcluiCategoria && EmEdicao()) GravaDadosCliente();
  // A fresh dialog per action; its errors reach the error form.
  std::unique_ptr<TF_Entidade2_ClienteCateg> f(ui::Create<TF_Entidade2_ClienteCateg>(nullptr));
  // The dialog has no owner, so the unique_ptr frees it when the method ends, also when one of
  // these calls throws.
  if (Sender == B_AdicionaCategoria)
    f->NovoRegistro(q);
  else if (Sender == B_ModificaCategoria)
    f->AlteraRegistro(q);
  else
    f->ExcluiRegistro(q, true, 0);
}

// Derives the final-consumer flag from the customer's activities, and only when the setting is
// "1". Three activities with none for resale give 1; three with one for resale give 0; no activity
// at all gives 0. The counts are read from the database, so a change to the list must be written
// before this is called.
void TF_Entidade2_Cliente::AtualizaConsumidorFinal() {
  if (Config("ATUALIZA_CONSUMIDOR_FINAL") != "1") return;
  const Variant codigo = qryCliente->FieldByName("CODIGO_CLIENTE").Value();
  // Counts the customer's activities, narrowed by an extra condition appended to the WHERE clause.
  // The text goes into the SQL as it is, so it must begin with AND or be empty.
  auto conta = [&](const char* condicao) {
    const Variant n = Pergunta(std::string("SELECT COUNT(*) FROM ZELOR_VEN.CNAE_CLIENTE CC, ZELOR_VEN.CNAE N "
                                           "WHERE N.ID_CNAE = CC.ID_CNAE AND CC.CODIGO_CLIENTE = :C") + condicao,
                               {{"C", codigo}});
    return Nulo(n) ? 0.0 : n.AsFloat();
  };
  const bool temCnae = conta("") > 0;
  // The second count is skipped when the first finds nothing.
  const bool temRevenda = temCnae && conta(" AND N.REVENDA = '1'") > 0;
  // Only a customer whose activities are all non-resale is a final consumer.
  const int consumidor = temCnae && !temRevenda ? 1 : 0;
  // The block commits by itself, so the flag is permanent even if the user later discards the
  // customer's other edits.
  Executa("BEGIN UPDATE ZELOR_FIN.CLIENTE SET CONSUMIDOR_FINAL = :V WHERE CODIGO_CLIENTE = :C; COMMIT; END;",
          {{"V", Variant(consumidor)}, {"C", codigo}});
  // The block changed one column: that column is read back, and the edits
  // of the other tabs that are not written yet stay as they are.
  if (!EmEdicao()) qryCliente->Edit();
  // Repeats the stored value in the open row, so that a later save of the customer does not write
  // the old flag back.
  qryCliente->FieldByName("CONSUMIDOR_FINAL").SetAsInteger(consumidor);
}

void TF_Entidade2_Cliente::B_AddCNAEClick(TObject*) {
  if (!F_PesquisaGlobal5) return;
  // The list shows the activities of a stored customer only: a new one is stored first.
  if (qryCliente->State() == dsInsert) {
    // An activity needs a stored customer to refer to, so nothing is added when the save does not
    // succeed.
    if (!GravaDadosCliente()) return;
    if (!EmEdicao()) qryCliente->Edit();
  }
  // The customer number is written into the SQL text below. The "0" format leaves out decimals and
  // separators, so 1234 becomes the text 1234.
  const double cliente = Numero(qryCliente, "CODIGO_CLIENTE");
  const Variant r = F_PesquisaGlobal5->Open(
      "SELECT N.CODIGO_CNAE \"Código\", SUBSTR(N.DESCRICAO, 1, 250) \"Descrição\", "
      "DECODE(N.REVENDA, '1', 'Sim', 'Não') \"Revenda\" FROM ZELOR_VEN.CNAE N WHERE NOT EXISTS (SELECT 1 FROM "
      "ZELOR_VEN.CNAE_CLIENTE CC WHERE CC.ID_CNAE = N.ID_CNAE AND CC.CODIGO_CLIENTE = " + FormatFloat("0", cliente) +
          ") ORDER BY N.ID_CNAE",
      1, 2, 1, pgWordSearch, "");
  if (Nulo(r)) return;
  // The search hands back the CNAE code the user sees, while the link table stores ID_CNAE, so the
  // code is translated first.
  const Variant id = BuscaValorCampo("ZELOR_VEN.CNAE", "ID_CNAE", "CODIGO_CNAE", "", r);
  if (Nulo(id)) {
    Erro("Código CNAE não encontrado! Por favor, verifique.");
    Abort();
  }
  Q_CNAECliente->Insert();
  Q_CNAECliente->FieldByName("ID_CNAE").SetValue(id);
  Q_CNAECliente->Post();
  // The order matters: the row is written first, the reopened query then brings in the joined
  // code, description and resale mark in sorted order, and the recount finds the new activity in
  // the table.
  GravaJa(*Q_CNAECliente);
  AbrePorCliente(Q_CNAECliente);
  AtualizaConsumidorFinal();
}

void TF_Entidade2_Cliente::B_ExcluiCNAEClick(TObject*) {
  if (MessageDlg("Deseja excluir o registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) Abort();
  if (!Q_CNAECliente->Active() || Q_CNAECliente->IsEmpty()) return;
  // The same sequence as when adding: delete, write, reopen, recount. Removing the only resale
  // activity among several can turn the flag to 1, and removing the last activity turns it to 0.
  Q_CNAECliente->Delete();
  GravaJa(*Q_CNAECliente);
  AbrePorCliente(Q_CNAECliente);
  AtualizaConsumidorFinal();
}
