// The registry's credit tab (limit requests and credit documents) and the
// credit-limit panel on Dados pessoais.
#include <memory>

#include "customer/GradeColunas.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Documento_Credito.h"
#include "customer/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "customer/U_Entidade2ClienteContaCategoria.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

namespace {

using namespace entidade::abas;

// The outer join keeps requests that have no situation code; their CODIGO_SITUACAO and DESCRICAO
// come back null. A SITUACAO letter outside P, E, A and C gives a null DESC_SITUACAO. The
// descending id puts the newest request first, and BotoesSolicitacao depends on that order.
const char* const kSqlLimite = R"(SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO,
       L.VALOR_APROVADO, L.SITUACAO,
       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em avaliação', 'A', 'Aprovada', 'C', 'Recusada') DESC_SITUACAO,
       L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.MOTIVO, L.OBSERVACAO, L.SEQUENCIAL_SITUACAO_CLIENTE,
       S.CODIGO_SITUACAO, S.DESCRICAO
  FROM ZELOR_FIN.LIMITE_SOLICITACAO L, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = L.SEQUENCIAL_SITUACAO_CLIENTE
   AND L.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY L.ID_LIMITE_SOLICITACAO DESC)";

// The inner join drops a document whose type is not in TIPO_CADASTRO_DOCUMENTO. DESCRICAO is
// read-only here: none of the update statements write it.
const char* const kSqlDocumentacao = R"(SELECT D.ID_CLIENTE_DOCUMENTO, D.CODIGO_CLIENTE, D.ID_TIPO_CADASTRO_DOCUMENTO,
       D.DATA_VENCIMENTO, D.DATA_ENTREGA, D.USUARIO, T.DESCRICAO
  FROM ZELOR_FIN.CLIENTE_DOCUMENTOS D, ZELOR_FIN.TIPO_CADASTRO_DOCUMENTO T
 WHERE T.ID_TIPO_CADASTRO_DOCUMENTO = D.ID_TIPO_CADASTRO_DOCUMENTO
   AND D.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY D.ID_CLIENTE_DOCUMENTO)";

}  // namespace

// Wires the two queries first and the controls after them. The handler of DS_Documentacao uses
// buttons created further down, so Q_Documentacao must stay closed until this method ends. The tab
// sheets, dsCliente and dbeLimiteCredito must already exist.
void TF_Entidade2_Cliente::MontaAbaCredito() {
  Q_Limite = make<TQuery>("Q_Limite").Database("Data_Base").Sql(kSqlLimite);
  // With cached updates a Post only changes the row in memory; UPD_Limite supplies the SQL that
  // later writes it, as the query is a join.
  Q_Limite->CachedUpdates = true;
  UPD_Limite = make<TUpdateSQL>("UPD_Limite");
  // VALOR_APROVADO is left out here and in the update below, so the approved amount is shown by
  // this screen but not written through it.
  UPD_Limite->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
      "VALOR_SOLICITADO, SITUACAO, DATA_SITUACAO, VALOR_ANTERIOR, MOTIVO, OBSERVACAO, SEQUENCIAL_SITUACAO_CLIENTE) "
      "VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :VALOR_SOLICITADO, :SITUACAO, "
      ":DATA_SITUACAO, :VALOR_ANTERIOR, :MOTIVO, :OBSERVACAO, :SEQUENCIAL_SITUACAO_CLIENTE)");
  // The OLD_ prefix binds the key as it was read, before any edit, so the right row is found.
  UPD_Limite->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.LIMITE_SOLICITACAO SET CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA = :DATA, USUARIO = :USUARIO, "
      "VALOR_SOLICITADO = :VALOR_SOLICITADO, SITUACAO = :SITUACAO, DATA_SITUACAO = :DATA_SITUACAO, VALOR_ANTERIOR = "
      ":VALOR_ANTERIOR, MOTIVO = :MOTIVO, OBSERVACAO = :OBSERVACAO, SEQUENCIAL_SITUACAO_CLIENTE = "
      ":SEQUENCIAL_SITUACAO_CLIENTE WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
  UPD_Limite->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
  Q_Limite->SetUpdateObject(UPD_Limite);
  // FindField gives null for an absent column, which is then skipped. Zero is shown with two
  // decimals, not as a blank.
  Q_Limite->AfterOpen = [](TDataSet& d) {
    for (const char* f : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
      if (TField* x = d.FindField(f)) x->DisplayFormat = "###,###,##0.00";
  };
  // Fills what the user does not type. The key is taken at insert, not at post, and qryCliente
  // must stand on the customer that owns the request.
  Q_Limite->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_LIMITE_SOLICITACAO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_LIMITE_SOLICITACAO"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    // Read once, so that DATA and DATA_SITUACAO are identical on a new request.
    const TDateTime agora = DataServidor();
    d.FieldByName("DATA").SetAsDateTime(agora);
    d.FieldByName("DATA_SITUACAO").SetAsDateTime(agora);
    d.FieldByName("USUARIO").SetAsString(UsuarioBanco());
    d.FieldByName("SITUACAO").SetAsString("P");
  };
  // Turns the situation code typed in the request dialog into the key that the table stores. With
  // no dialog or a blank code, the column keeps the value it had.
  Q_Limite->BeforePost = [](TDataSet& d) {
    TF_Entidade2_Cliente_Solicitacao_Credito* f = F_Entidade2_Cliente_Solicitacao_Credito;
    const std::string codigo = f ? Trim(f->dbeCodigoSituacao->Text()) : std::string();
    if (codigo.empty()) return;
    const Variant s = BuscaValorCampo("ZELOR_FIN.SITUACAO_CLIENTE", "SEQUENCIAL_SITUACAO_CLIENTE", "CODIGO_SITUACAO",
                                      "", Variant(codigo));
    // Throwing here cancels the Post, so a request with an unknown code never reaches the cache
    // and the row stays in edit.
    if (s.IsNull() || s.IsEmpty()) throw Exception("Situação " + codigo + " não cadastrada!");
    d.FieldByName("SEQUENCIAL_SITUACAO_CLIENTE").SetAsFloat(s.AsFloat());
  };
  DS_Limite = make<TDataSource>("DS_Limite").DataSet(Q_Limite);

  Q_Documentacao = make<TQuery>("Q_Documentacao").Database("Data_Base").Sql(kSqlDocumentacao);
  Q_Documentacao->CachedUpdates = true;
  UPD_Documentacao = make<TUpdateSQL>("UPD_Documentacao");
  UPD_Documentacao->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.CLIENTE_DOCUMENTOS (ID_CLIENTE_DOCUMENTO, CODIGO_CLIENTE, ID_TIPO_CADASTRO_DOCUMENTO, "
      "DATA_VENCIMENTO, DATA_ENTREGA, USUARIO) VALUES (:ID_CLIENTE_DOCUMENTO, :CODIGO_CLIENTE, "
      ":ID_TIPO_CADASTRO_DOCUMENTO, :DATA_VENCIMENTO, :DATA_ENTREGA, :USUARIO)");
  // Only the dates and the user can change; the customer and the document type are fixed once the
  // row is inserted.
  UPD_Documentacao->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.CLIENTE_DOCUMENTOS SET DATA_VENCIMENTO = :DATA_VENCIMENTO, DATA_ENTREGA = :DATA_ENTREGA, "
      "USUARIO = :USUARIO WHERE ID_CLIENTE_DOCUMENTO = :OLD_ID_CLIENTE_DOCUMENTO");
  UPD_Documentacao->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CLIENTE_DOCUMENTOS WHERE ID_CLIENTE_DOCUMENTO = :OLD_ID_CLIENTE_DOCUMENTO");
  Q_Documentacao->SetUpdateObject(UPD_Documentacao);
  // DATA_ENTREGA is not set here; while it is empty the document counts as open.
  Q_Documentacao->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_CLIENTE_DOCUMENTO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_DOCUMENTOS"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  DS_Documentacao = make<TDataSource>("DS_Documentacao").DataSet(Q_Documentacao);
  // Runs as the cursor moves between documents: registering and deleting are offered only for a
  // row without a delivery date. An empty or closed query turns both buttons off. MostraCredito
  // also calls it directly, with a null field.
  DS_Documentacao->OnDataChange = [this](TDataSource&, TField*) {
    const bool aberto = Q_Documentacao->Active() && !Q_Documentacao->IsEmpty() &&
                        Vazio(Q_Documentacao, "DATA_ENTREGA");
    b_Registrar->SetEnabled(aberto);
    b_Exclui_Documento->SetEnabled(aberto);
  };

  make<TLabel>("lbLimiteVigenteTitulo").Parent(tsCredito).Caption("Limite Crédito");
  make<TLabel>("lbEmVigencia").Parent(tsCredito).Caption("(Em vigência)");
  // Bound to the customer record, not to the requests below it: a pending request does not change
  // the figure shown here.
  lbLimiteVigente = make<TDBText>("lbLimiteVigente").Parent(tsCredito).DataSource(dsCliente).DataField("LIMITE_CREDITO");
  DBGrid4 = make<TDBGrid>("DBGrid4").Parent(tsCredito).DataSource(DS_Limite).ReadOnly(true);
  // DESCRICAO is the situation the request asks for, from the joined table, while DESC_SITUACAO is
  // the progress of the request itself, from the DECODE.
  customer::Colunas(DBGrid4, {{"DATA", "Data Solicitação"},
                              {"USUARIO", "Usuário"},
                              {"DESCRICAO", "St Solicitada"},
                              {"VALOR_SOLICITADO", "Vlr Solicitado"},
                              {"VALOR_APROVADO", "Vlr Aprovado"},
                              {"DATA_SITUACAO", "Data Situação"},
                              {"DESC_SITUACAO", "Situação"},
                              {"MOTIVO", "Motivo"},
                              {"OBSERVACAO", "Observação"}});
  b_adiciona_solicitacao = make<TButton>("b_adiciona_solicitacao").Parent(tsCredito).Caption("Adiciona")
                               .OnClick(this, &TF_Entidade2_Cliente::b_adiciona_solicitacaoClick);
  b_exclui_solicitacao = make<TButton>("b_exclui_solicitacao").Parent(tsCredito).Caption("Exclui")
                             .OnClick(this, &TF_Entidade2_Cliente::b_exclui_solicitacaoClick);
  b_modifica_solicitacao = make<TButton>("b_modifica_solicitacao").Parent(tsCredito).Caption("Modifica")
                               .OnClick(this, &TF_Entidade2_Cliente::b_modifica_solicitacaoClick);
  make<TGroupBox>("gbDocumentacao").Parent(tsCredito).Caption("Documentação");
  DBGrid5 = make<TDBGrid>("DBGrid5").Parent(tsCredito).DataSource(DS_Documentacao).ReadOnly(true);
  customer::Colunas(DBGrid5, {{"ID_TIPO_CADASTRO_DOCUMENTO", "Código"},
                              {"DESCRICAO", "Documento"},
                              {"DATA_VENCIMENTO", "Vencimento"},
                              {"DATA_ENTREGA", "Data Entrega"},
                              {"USUARIO", "Usuário"}});
  b_Adiciona_Documento = make<TButton>("b_Adiciona_Documento").Parent(tsCredito).Caption("Adiciona")
                             .OnClick(this, &TF_Entidade2_Cliente::b_Adiciona_DocumentoClick);
  b_Exclui_Documento = make<TButton>("b_Exclui_Documento").Parent(tsCredito).Caption("Exclui")
                           .OnClick(this, &TF_Entidade2_Cliente::b_Exclui_DocumentoClick);
  b_Registrar = make<TButton>("b_Registrar").Parent(tsCredito).Caption("Registrar")
                    .OnClick(this, &TF_Entidade2_Cliente::b_RegistrarClick);

  panLimiteCredito = make<TPanel>("panLimiteCredito").Parent(tsDadosPessoais);
  make<TLabel>("lbLimiteCredito").Parent(panLimiteCredito).Caption("Limite de Crédito");
  // The existing edit box is moved into the panel, so hiding the panel in MostraCredito hides it
  // as well.
  dbeLimiteCredito->SetParent(panLimiteCredito);
  lbInfoSituacao = make<TDBText>("lbInfoSituacao").Parent(panLimiteCredito).DataSource(dsCliente)
                       .DataField("INFO_SITUACAO");
  B_SolicitarCredito = make<TButton>("B_SolicitarCredito").Parent(panLimiteCredito).Caption("Solicitar Crédito")
                           .Hint("Criar Solicitação de Crédito").ShowHint(true)
                           .OnClick(this, &TF_Entidade2_Cliente::B_SolicitarCreditoClick);
  PNL_LimiteCredHidden = make<TPanel>("PNL_LimiteCredHidden").Parent(tsDadosPessoais);
}

// The add, delete and modify handlers use these global pointers without a null test, so this must
// run before any of them can be clicked.
void TF_Entidade2_Cliente::CriaCredito() {
  ui::Create<TF_Entidade2_Cliente_Solicitacao_Credito>(Application, &F_Entidade2_Cliente_Solicitacao_Credito);
  ui::Create<TF_Entidade2_Cliente_Documento_Credito>(Application, &F_Entidade2_Cliente_Documento_Credito);
}

// Deleting a null pointer does nothing, so forms never created are no problem and a second call is
// harmless. Clearing the pointers matters because the BeforePost of Q_Limite tests one of them.
void TF_Entidade2_Cliente::LiberaContasCredito() {
  delete F_Entidade2_Cliente_Solicitacao_Credito;
  F_Entidade2_Cliente_Solicitacao_Credito = nullptr;
  delete F_Entidade2_Cliente_Documento_Credito;
  F_Entidade2_Cliente_Documento_Credito = nullptr;
  delete F_Entidade2ClienteContaCategoria;
  F_Entidade2ClienteContaCategoria = nullptr;
}

// Only "1", with or without surrounding blanks, turns approval on; a null, empty or different
// setting counts as off.
bool TF_Entidade2_Cliente::AprovacaoLimiteCredito() const {
  const Variant v = LeConfiguracao("APROVACAO_LIMITE_CREDITO");
  return !v.IsNull() && !v.IsEmpty() && Trim(v.AsString()) == "1";
}

namespace {
// "Adiciona" waits while the newest request is pending; only then "Exclui" works.
void BotoesSolicitacao(TF_Entidade2_Cliente& f) {
  // The tests run left to right, so the row is read only from an open, non-empty query. With P on
  // top, adding is off and deleting on; with A on top it is the reverse, even if an older request
  // is still P. With approval off, adding stays on.
  const bool pendente = f.AprovacaoLimiteCredito() && f.Q_Limite->Active() && !f.Q_Limite->IsEmpty() &&
                        [&] {
                          // This moves the cursor that DBGrid4 shares, so the user's selection
                          // jumps to the newest request.
                          f.Q_Limite->First();
                          return f.Q_Limite->FieldByName("SITUACAO").AsString() == "P";
                        }();
  f.b_adiciona_solicitacao->SetEnabled(!pendente);
  f.b_exclui_solicitacao->SetEnabled(pendente);
}
}  // namespace

// Called in steps while a customer is shown: 4 opens the queries, 12 sets the tab and its buttons,
// and any other value runs the final part. Step 4 must come first, because BotoesSolicitacao
// treats a closed query as having nothing pending.
void TF_Entidade2_Cliente::MostraCredito(int Passo) {
  if (Passo == 4) {
    if (AprovacaoLimiteCredito()) {
      AbrePorCliente(Q_Limite);
      AbrePorCliente(Q_Documentacao);
    }
    return;
  }
  if (Passo == 12) {
    tsCredito->SetTabVisible(AprovacaoLimiteCredito());
    if (AprovacaoLimiteCredito()) BotoesSolicitacao(*this);
    return;
  }
  // 22. The blanket switch of the party's activity (step 20) came after the
  // tab's own states: they are set again for an active party.
  if (AprovacaoLimiteCredito() && Numero(F_Entidade2_Detalhe->qryEntidade, "ATIVA") != 0) {
    BotoesSolicitacao(*this);
    // No data event follows the blanket switch, so the handler is called by hand to recompute the
    // document buttons for the current row.
    DS_Documentacao->OnDataChange(*DS_Documentacao, nullptr);
  }
  // The panel, the situation text and the request button.
  const bool painel = Numero(Q_ValidaPanel, "ATIVAR_CONTROLE_ANALI_CREDITO") == 1;
  panLimiteCredito->SetVisible(painel);
  // Without the visible panel this one moves up by 23, from 239 to 216, to close the gap.
  PNL_LimiteCredHidden->SetTop(painel ? 239 : 216);
  // An existing customer shows its limit's state and cannot type a limit; a new one can.
  if (qryCliente->State() != dsInsert) {
    // INFO_SITUACAO can be assigned only in edit state, so showing an existing customer puts its
    // record into edit.
    if (!Editando(qryCliente)) qryCliente->Edit();
    const double limite = Numero(qryCliente, "LIMITE_CREDITO");
    if (limite >= 0) {
      // A limit of 1500 gives "Aprovado" and 0 gives "Pendente"; a negative one skips this block
      // and leaves both the text and the edit box as they were.
      qryCliente->FieldByName("INFO_SITUACAO").SetAsString(limite > 0 ? "Aprovado" : "Pendente");
      dbeLimiteCredito->SetEnabled(false);
    }
  }
  // False only when all three fields are empty. It must follow the block above, which may just
  // have filled INFO_SITUACAO.
  const bool dados = !(Vazio(qryCliente, "INFO_SITUACAO") && Vazio(qryCliente, "LIMITE_CREDITO") &&
                       Vazio(qryCliente, "LIMITE_CREDITO_AJUSTADO"));
  // The user's right to request credit decides as much as the data.
  B_SolicitarCredito->SetEnabled(dados && Numero(Q_ValidaPanel, "SOLICITAR_CREDITO") == 1);
}

void TF_Entidade2_Cliente::b_adiciona_solicitacaoClick(TObject*) {
  if (!b_adiciona_solicitacao->Enabled()) return;
  // Pending customer edits are saved first; if that fails, no request is started.
  if (EmEdicao() && !GravaDadosCliente()) return;
  F_Entidade2_Cliente_Solicitacao_Credito->NovoRegistro(Q_Limite);
  // The list is reopened before the buttons are recomputed, so that a request just added as P is
  // on top and turns "Adiciona" off.
  AbrePorCliente(Q_Limite);
  if (AprovacaoLimiteCredito()) BotoesSolicitacao(*this);
}

void TF_Entidade2_Cliente::b_exclui_solicitacaoClick(TObject*) {
  if (!b_exclui_solicitacao->Enabled() || Q_Limite->IsEmpty()) return;
  // The button reflects the newest request, but the user may have selected an older one, so the
  // selected row is tested again.
  if (Q_Limite->FieldByName("SITUACAO").AsString() != "P") {
    ShowMessage("Solicitação não está pendente, não pode ser excluída!");
    return;
  }
  F_Entidade2_Cliente_Solicitacao_Credito->ExcluiRegistro(Q_Limite);
  AbrePorCliente(Q_Limite);
  // BotoesSolicitacao has the last word: if the request now on top is also P, adding is switched
  // off again.
  b_adiciona_solicitacao->SetEnabled(true);
  BotoesSolicitacao(*this);
}

// Passes the selected row to the dialog whatever its situation; the list and the buttons are not
// refreshed afterwards.
void TF_Entidade2_Cliente::b_modifica_solicitacaoClick(TObject*) {
  if (!b_modifica_solicitacao->Enabled() || Q_Limite->IsEmpty()) return;
  F_Entidade2_Cliente_Solicitacao_Credito->AlteraRegistro(Q_Limite);
}

void TF_Entidade2_Cliente::b_Adiciona_DocumentoClick(TObject*) {
  if (!b_Adiciona_Documento->Enabled()) return;
  F_Entidade2_Cliente_Documento_Credito->NovoRegistro(Q_Documentacao);
  // Reopening reads the list back from the database, with the type description joined in.
  AbrePorCliente(Q_Documentacao);
}

void TF_Entidade2_Cliente::b_Exclui_DocumentoClick(TObject*) {
  if (!b_Exclui_Documento->Enabled() || Q_Documentacao->IsEmpty()) return;
  if (!Vazio(Q_Documentacao, "DATA_ENTREGA")) {
    ShowMessage("Documentação já foi entregue, não pode ser excluída!");
    return;
  }
  F_Entidade2_Cliente_Documento_Credito->ExcluiRegistro(Q_Documentacao);
  AbrePorCliente(Q_Documentacao);
}

// Marks the selected document as delivered now, by the current database user, who replaces the one
// stored before. From then on it can be neither registered again nor deleted here.
void TF_Entidade2_Cliente::b_RegistrarClick(TObject*) {
  if (!b_Registrar->Enabled() || Q_Documentacao->IsEmpty()) return;
  if (!Editando(Q_Documentacao)) Q_Documentacao->Edit();
  Q_Documentacao->FieldByName("DATA_ENTREGA").SetAsDateTime(DataServidor());
  Q_Documentacao->FieldByName("USUARIO").SetAsString(UsuarioBanco());
  Q_Documentacao->Post();
  // Post alone leaves the change in the cache, so this call has to follow it, and both must come
  // before the query is reopened.
  GravaJa(*Q_Documentacao);
  // Switched off before reopening; the data event of the reopened list then decides the state for
  // the row it lands on.
  b_Registrar->SetEnabled(false);
  AbrePorCliente(Q_Documentacao);
}

void TF_Entidade2_Cliente::B_SolicitarCreditoClick(TObject*) {
  if (!B_SolicitarCredito->Enabled()) return;
  // The unique_ptr destroys the form when the handler returns, so nothing may keep using it after
  // DadosCliente comes back.
  std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
      ui::Create<TF_Solicita_Alteracao_Limite_Credito>(Application, &F_Solicita_Alteracao_Limite_Credito));
  lista->Detalhe->DadosCliente(Numero(qryCliente, "CODIGO_CLIENTE"), "ES");
}

// Only forwards to the detail form, which must already exist, as its pointer is not tested.
void TF_Entidade2_Cliente::InsereLimiteCredito(TQuery* AQuery) {
  F_Entidade2_Detalhe->InsereLimiteCredito(AQuery, Variant("EN"));
}
