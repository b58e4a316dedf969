// The "Crédito/Bloqueio" tab of the credit detail: the customer's credit
// terms, blocking and unblocking it by hand or through an approval request,
// and the blocks of single roles of its party.
#include <memory>

#include "customer/GradeColunas.h"
#include "customer/U_Historico_Cliente.h"
#include "customer/U_Historico_Cliente_Detalhe.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "customer/U_Historico_Cliente_Detalhe_Motivo.h"
#include "customer/U_Motivo_Bloqueio_Cliente.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using customer::Colunas;

namespace {

// The customer's own row: credit terms, the pending requests of the customer
// ('FC') and of its network head ('DM'), the head's code and limit.
const char* const kCliente = R"(SELECT C.CODIGO_CLIENTE, C.PERCENTUAL_MORA_DIARIA, C.LIMITE_CREDITO, C.LIMITE_PEDIDO,
       S.CODIGO_SITUACAO, S.DESCRICAO DESCRICAO_SITUACAO, C.SEQUENCIAL_SITUACAO_CLIENTE, C.UTILIZA_MORA_DIARIA,
       C.QUANTIDADE_DIAS_BLOQUEIO, C.BLOQUEIO_AUTOMATICO, C.BLOQUEIO_LIMITE, C.PARTICIPA_CREDITO, C.GRAU_RECEBIMENTO,
       C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, DECODE(C.TIPO_LIMITE_PEDIDO, 'P', 'Pedido', 'Dia') DEC_TIPO_LIMITE_PEDIDO,
       C.USUARIO_ALT_LIMITE_CREDITO, C.MOTIVO_ALT_LIMITE_CREDITO, C.PRAZO_AVALIACAO_DIAS,
       C.ISENTA_POLITICA_PONTUALIDADE, C.IGNORAR_LIMITE_CREDITO_MATRIZ,
       ZELOR_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE(C.CODIGO_CLIENTE) SITUACAO_PONTUALIDADE,
       NVL((SELECT MAX(L.VALOR_SOLICITADO) FROM ZELOR_FIN.LIMITE_SOLICITACAO L
             WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND L.ORIGEM = 'FC' AND L.SITUACAO = 'P'), 0) VALOR_SOLICITADO,
       (SELECT MIN(M.CODIGO_CLIENTE) FROM ZELOR_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ) CODIGO_CLIENTE_MATRIZ,
       (SELECT MAX(M.LIMITE_CREDITO) FROM ZELOR_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ) LIMITE_CREDITO_MATRIZ,
       NVL((SELECT MAX(L.VALOR_SOLICITADO) FROM ZELOR_FIN.LIMITE_SOLICITACAO L
             WHERE L.CODIGO_CLIENTE = NVL((SELECT MIN(M.CODIGO_CLIENTE) FROM ZELOR_FIN.CLIENTE M
                                            WHERE M.CGC = C.CGC_MATRIZ), C.CODIGO_CLIENTE)
               AND L.ORIGEM = 'DM' AND L.SITUACAO = 'P'), 0) VALOR_SOLICITADO_DM
  FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE C.CODIGO_CLIENTE = :CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE)";

// Writes the whole set of credit columns each time, changed or not, so a stale value in the row
// overwrites a newer one in the table. OLD_CODIGO_CLIENTE is the key as it was read, which keeps
// the update on the row that was loaded. The joined and computed columns of kCliente, such as
// CODIGO_SITUACAO and VALOR_SOLICITADO, are not set here and reach the table only where BeforePost
// translates them.
const char* const kAtualizaCliente = R"(UPDATE ZELOR_FIN.CLIENTE
   SET LIMITE_CREDITO = :LIMITE_CREDITO, SEQUENCIAL_SITUACAO_CLIENTE = :SEQUENCIAL_SITUACAO_CLIENTE,
       LIMITE_PEDIDO = :LIMITE_PEDIDO, PERCENTUAL_MORA_DIARIA = :PERCENTUAL_MORA_DIARIA,
       UTILIZA_MORA_DIARIA = :UTILIZA_MORA_DIARIA, QUANTIDADE_DIAS_BLOQUEIO = :QUANTIDADE_DIAS_BLOQUEIO,
       BLOQUEIO_AUTOMATICO = :BLOQUEIO_AUTOMATICO, BLOQUEIO_LIMITE = :BLOQUEIO_LIMITE,
       PARTICIPA_CREDITO = :PARTICIPA_CREDITO, GRAU_RECEBIMENTO = :GRAU_RECEBIMENTO,
       TIPO_LIMITE_PEDIDO = :TIPO_LIMITE_PEDIDO, MOTIVO_ALT_LIMITE_CREDITO = :MOTIVO_ALT_LIMITE_CREDITO,
       PRAZO_AVALIACAO_DIAS = :PRAZO_AVALIACAO_DIAS, USUARIO_ALT_LIMITE_CREDITO = :USUARIO_ALT_LIMITE_CREDITO,
       ISENTA_POLITICA_PONTUALIDADE = :ISENTA_POLITICA_PONTUALIDADE,
       IGNORAR_LIMITE_CREDITO_MATRIZ = :IGNORAR_LIMITE_CREDITO_MATRIZ
 WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE)";

// The latest block-history row: of the greatest date, the greatest id.
const char* const kVerifica = R"(SELECT H.TIPO, H.MOTIVO, H.TIPO_MOTIVO
  FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H
 WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H2
                                   WHERE H2.CODIGO_CLIENTE = H.CODIGO_CLIENTE
                                     AND H2.DATA = (SELECT MAX(H3.DATA) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H3
                                                     WHERE H3.CODIGO_CLIENTE = H.CODIGO_CLIENTE)))";

// Overdue collectable titles of the other network members that block.
const char* const kTitulosVencidosRede = R"(SELECT COUNT(*) QUANTIDADE
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.CLIENTE C, ZELOR_FIN.REPRESENTANTE R, ZELOR_FIN.ESPECIE_COBRANCA E
 WHERE C.CGC_MATRIZ = :CGC_MATRIZ
   AND C.CODIGO_CLIENTE <> :CODIGO_CLIENTE
   AND NVL(C.BLOQUEIO_AUTOMATICO, '0') = '1'
   AND T.CODIGO_CLIENTE = C.CODIGO_CLIENTE
   AND T.DATA_BAIXA IS NULL
   AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)
   AND R.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE
   AND NVL(R.BLOQUEIO_AUTOMATICO, '1') = '1'
   AND E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
   AND E.TIPO IN ('CO', 'CA')
   AND (INSTR(T.NUMERO_TITULO, 'CH') = 0
        OR (NVL((SELECT TC.COMPOSICAO FROM ZELOR_FIN.TIPO_COMISSAO TC WHERE TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO), ' ') <> 'R'
            AND NVL((SELECT MAX(TC.COMPOSICAO) FROM ZELOR_FIN.REPRESENTANTE R2, ZELOR_FIN.TIPO_COMISSAO TC
                      WHERE R2.ID_ENTIDADE = C.ID_ENTIDADE AND TC.ID_TIPO_COMISSAO = R2.ID_TIPO_COMISSAO), ' ') <> 'R')))";

// Counts cheques of the other network members that are still open and have at least one movement
// of type 2 whose return reason blocks customers. EXISTS makes a cheque that came back three times
// count once. Unlike the query for titles, this one does not ask whether the member has automatic
// blocking on.
const char* const kChequesDevolvidosRede = R"(SELECT COUNT(*) QUANTIDADE
  FROM ZELOR_FIN.CHEQUE_PRE H, ZELOR_FIN.CLIENTE C
 WHERE C.CGC_MATRIZ = :CGC_MATRIZ
   AND C.CODIGO_CLIENTE <> :CODIGO_CLIENTE
   AND H.CODIGO_CLIENTE = C.CODIGO_CLIENTE
   AND H.DATA_BAIXA IS NULL
   AND EXISTS (SELECT 1 FROM ZELOR_FIN.MOVIMENTO_CHEQUE_PRE M, ZELOR_FIN.MOTIVO_DEVOLUCAO MO
                WHERE M.SEQUENCIAL_CHEQUE_PRE = H.SEQUENCIAL_CHEQUE_PRE AND M.TIPO_MOVIMENTO = 2
                  AND MO.CODIGO_MOTIVO_DEVOLUCAO = M.CODIGO_MOTIVO_DEVOLUCAO AND MO.BLOQUEIA_CLIENTE = 1))";

// The block commits itself, so once ExecSQL returns the change is permanent and cannot be undone
// by the form. The binds are filled by the comum helper in b_bloquearClick, and a bind added here
// needs a value there.
const char* const kBloqueioManual = R"(BEGIN
  ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL(:codigo_cliente, :motivo, :tipo_motivo, :tipo,
    :sequencial_situacao_anterior, :codigo_empresa, :sequencial_situacao_atual, :desbloquear_com_tit_vencidos,
    :observacao, :bloqueio_desbloqueio_rede, :vistar_desbloqueio);
  COMMIT;
END;)";

// Zero limits of the network, the release, and the pending 'DM' request of the head.
const char* const kDesbloqueioAprovacao = R"(BEGIN
  UPDATE ZELOR_FIN.CLIENTE SET LIMITE_CREDITO = 0
   WHERE CODIGO_CLIENTE = :codigo_cliente_limite OR CGC_MATRIZ = :cgc_matriz;
  ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL(:codigo_cliente, :motivo, :tipo_motivo, :tipo,
    :sequencial_situacao_anterior, :codigo_empresa, :sequencial_situacao_atual, :desbloquear_com_tit_vencidos,
    :observacao, :bloqueio_desbloqueio_rede, :vistar_desbloqueio);
  UPDATE ZELOR_FIN.LIMITE_SOLICITACAO SET VALOR_SOLICITADO = :valor_solicitado
   WHERE SITUACAO = :situacao AND ORIGEM = :origem AND CODIGO_CLIENTE = :codigo_cliente_limite;
  IF SQL%ROWCOUNT = 0 THEN
    INSERT INTO ZELOR_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO,
                                              VALOR_SOLICITADO, SITUACAO, ORIGEM)
    VALUES (ZELOR_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :codigo_cliente_limite, :data, :usuario, :motivo_limite,
            :valor_solicitado, :situacao, :origem);
  END IF;
  COMMIT;
END;)";

// Turns the situation code the user sees into the key the customer row stores. A blank code gives
// Null without a query; ReescreveSituacao also relies on Null to recognise a code that no
// situation has.
Variant ChaveSituacao(const std::string& codigo) {
  if (Trim(codigo).empty()) return Variant(Null);
  return BuscaValorCampo("ZELOR_FIN.SITUACAO_CLIENTE", "SEQUENCIAL_SITUACAO_CLIENTE", "CODIGO_SITUACAO", "",
                         Variant(codigo));
}

}  // namespace

// Creates the queries first, then the data sources, then the controls, because the helpers below
// bind the controls to DS_Cliente at the moment they are made. Nothing is opened here; AbreCliente
// and the button handlers do that once there is a customer.
void TF_Historico_Cliente_Detalhe::CriaCredito() {
  auto consulta = [&](const char* nome, const std::string& sql) {
    return static_cast<TQuery*>(make<TQuery>(nome).Database("Data_Base").Sql(sql));
  };
  Q_Cliente = consulta("Q_Cliente", kCliente);
  // Posted changes stay in memory until GravaCliente applies them. This is what lets b_gravarClick
  // still take them back with CancelUpdates, and what lets joined columns be edited that the
  // update statement never writes.
  Q_Cliente->CachedUpdates = true;
  UpdateSQL_Cliente = make<TUpdateSQL>("UpdateSQL_Cliente");
  UpdateSQL_Cliente->ModifySQL.SetText(kAtualizaCliente);
  Q_Cliente->SetUpdateObject(UpdateSQL_Cliente);
  // The formats are set after each opening rather than once, since b_descongelarClick and a change
  // of customer close the query and open it again.
  Q_Cliente->AfterOpen = [](TDataSet& d) {
    for (const char* c : {"LIMITE_CREDITO", "LIMITE_PEDIDO", "PERCENTUAL_MORA_DIARIA", "GRAU_RECEBIMENTO", "VALOR_SOLICITADO"})
      d.FieldByName(c).DisplayFormat = "##,###,##0.00";
  };
  // Translates what the screen shows into what the table stores, just before the row is posted. A
  // situation code becomes its key, and the text "Pedido" becomes 'P' while any other text, "Dia"
  // included, becomes 'D'. Without this step an edited code or limit type would change on the
  // screen but not in the table.
  Q_Cliente->BeforePost = [this](TDataSet& d) {
    d.FieldByName("SEQUENCIAL_SITUACAO_CLIENTE").SetValue(ChaveSituacao(d.FieldByName("CODIGO_SITUACAO").AsString()));
    d.FieldByName("TIPO_LIMITE_PEDIDO").SetAsString(d.FieldByName("DEC_TIPO_LIMITE_PEDIDO").AsString() == "Pedido" ? "P" : "D");
    // A customer with no CGC_MATRIZ has no network head whose limit could be ignored, so the flag
    // is forced to 0 whatever the check box says.
    if (MainTable && MainTable->Active() && MainTable->FieldByName("CGC_MATRIZ").AsString().empty())
      d.FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ").SetAsInteger(0);
  };
  DS_Cliente = make<TDataSource>("DS_Cliente").DataSet(Q_Cliente);
  // Opened by Verifica_Bloqueio with the current customer; the date decides which row is the
  // latest and the id breaks a tie within one date.
  Q_Verifica = consulta("Q_Verifica", kVerifica);
  // Sorted by date and then id, both descending, which is the same precedence kVerifica uses to
  // find the row that decides the block state. The outer join keeps history rows that record no
  // previous situation; they show an empty one instead of vanishing from the grid.
  Q_Bloqueio = consulta("Q_Bloqueio", R"(SELECT H.DATA, H.MOTIVO, DECODE(H.TIPO, 'B', 'Bloqueado', 'Desbloqueado') DESC_TIPO,
       S.CODIGO_SITUACAO || ' - ' || S.DESCRICAO SITUACAO_ANTERIOR, H.USUARIO, SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO
  FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = H.SEQUENCIAL_SITUACAO_ANTERIOR
 ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC)");
  // Keyed by the party, ID_ENTIDADE, and not by the customer code, because these blocks apply to
  // single roles of the party. A role type that is not found still leaves its row in the grid,
  // through the outer join.
  Q_Bloqueio_Entidade = consulta("Q_Bloqueio_Entidade", R"(SELECT H.DATA, T.DESCRICAO TIPO_ENTIDADE, H.MOTIVO,
       DECODE(H.TIPO, 'B', 'Bloqueado', 'Desbloqueado') DESC_TIPO, H.USUARIO
  FROM ZELOR_VEN.HISTORICO_BLOQUEIO_ENTIDADE H, ZELOR_VEN.TIPO_ENTIDADE T
 WHERE H.ID_ENTIDADE = :ID_ENTIDADE
   AND T.ID_TIPO_ENTIDADE(+) = H.ID_TIPO_ENTIDADE
 ORDER BY H.DATA DESC, T.DESCRICAO)");
  Q_TitulosVencidosRede = consulta("Q_TitulosVencidosRede", kTitulosVencidosRede);
  Q_ChequesDevolvidosRede = consulta("Q_ChequesDevolvidosRede", kChequesDevolvidosRede);
  // LIMITE_CONGELADO is 1 for history rows of situation 'C' and 0 for the others, so a release
  // recorded with 'D' by b_descongelarClick shows as 0.
  Q_HistoricoPontualidade = consulta("Q_HistoricoPontualidade", R"(SELECT H.DATA, H.USUARIO, H.ID_PARAMETROS_PONTUALIDADE,
       DECODE(H.SITUACAO, 'C', 1, 0) LIMITE_CONGELADO, S.DESCRICAO PRAZO_ANTERIOR
  FROM ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE H, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = H.SEQUENCIAL_SITUACAO_CLIENTE
 ORDER BY H.DATA DESC)");
  DS_Bloqueio = make<TDataSource>("DS_Bloqueio").DataSet(Q_Bloqueio);
  DS_Bloqueio_Entidade = make<TDataSource>("DS_Bloqueio_Entidade").DataSet(Q_Bloqueio_Entidade);
  DS_HistoricoPontualidade = make<TDataSource>("DS_HistoricoPontualidade").DataSet(Q_HistoricoPontualidade);

  TabCredito = make<TTabSheet>("TabCredito").PageControl(PageControl1).Caption("Crédito/Bloqueio");
  GroupBox_Cadastro = make<TGroupBox>("GroupBox_Cadastro").Parent(TabCredito).Caption("Cadastro");
  auto rotulo = [&](const char* nome, const char* texto) {
    return static_cast<TLabel*>(make<TLabel>(nome).Parent(GroupBox_Cadastro).Caption(texto));
  };
  auto campo = [&](const char* nome, const char* dado) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).Parent(GroupBox_Cadastro).DataSource(DS_Cliente).DataField(dado));
  };
  // Makes a check box bound to a customer column that holds "1" or "0".
  auto marca = [&](const char* nome, const char* texto, const char* dado) {
    TDBCheckBox* c = make<TDBCheckBox>(nome).Parent(GroupBox_Cadastro).Caption(texto).DataSource(DS_Cliente).DataField(dado);
    // These two texts must stay the values the database code compares with: kTitulosVencidosRede,
    // for example, looks for customers whose BLOQUEIO_AUTOMATICO is '1'.
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    return c;
  };
  rotulo("Label_Limite", "Limite de Crédito");
  dbLimiteCrdCliente = campo("dbLimiteCrdCliente", "LIMITE_CREDITO");
  rotulo("Label_SituacaoCliente", "Situação Cliente");
  edtSituacaoCliente = campo("edtSituacaoCliente", "CODIGO_SITUACAO");
  edtSituacaoCliente->OnExit = ui::Bind(this, &TF_Historico_Cliente_Detalhe::edtSituacaoClienteExit);
  // F3 in the situation field opens the same search as the button. b_situacaoClick tests the
  // button itself, so the key does nothing while the situation is locked.
  edtSituacaoCliente->OnKeyDown = [this](TObject* s, uint16_t& tecla, TShiftState) {
    if (tecla == VK_F3) b_situacaoClick(s);
  };
  b_situacao = make<TSpeedButton>("b_situacao").Parent(GroupBox_Cadastro)
                   .OnClick(this, &TF_Historico_Cliente_Detalhe::b_situacaoClick);
  lbDescricaoSituacao = make<TDBText>("lbDescricaoSituacao").Parent(GroupBox_Cadastro).DataSource(DS_Cliente)
                            .DataField("DESCRICAO_SITUACAO");
  rotulo("Label_LimitePor", "Limite por");
  DBEdit1 = campo("DBEdit1", "LIMITE_PEDIDO");
  DBComboLimitePor = make<TDBComboBox>("DBComboLimitePor").Parent(GroupBox_Cadastro).DataSource(DS_Cliente)
                         .DataField("DEC_TIPO_LIMITE_PEDIDO");
  // The two items must match the texts that the DECODE in kCliente produces. BeforePost compares
  // with "Pedido" exactly, so a renamed first item would be stored as 'D'.
  DBComboLimitePor->Items()->Add("Pedido");
  DBComboLimitePor->Items()->Add("Dia");
  // Keeps the caption in the credit panel in step with the choice, giving "Limite p/ Pedido" or
  // "Limite p/ Dia". The label is looked up by name because it is not one of this class's fields,
  // and when there is no such label nothing happens.
  DBComboLimitePor->OnChange = [this](TObject*) {
    if (TComponent* l = FindComponent("Label_Situacao6"))
      static_cast<TLabel*>(l)->SetCaption("Limite p/ " + DBComboLimitePor->Text());
  };
  DBCheckBox1 = marca("DBCheckBox1", "Percentual mora diária", "UTILIZA_MORA_DIARIA");
  DBCheckBox1->OnClick = ui::Bind(this, &TF_Historico_Cliente_Detalhe::DBCheckBox1Click);
  DBEdit2 = campo("DBEdit2", "PERCENTUAL_MORA_DIARIA");
  DBEdit2->OnExit = ui::Bind(this, &TF_Historico_Cliente_Detalhe::PercentualExit);
  rotulo("Label_Percentual", "%");
  DBCheckBox4 = marca("DBCheckBox4", "Bloqueio Automático", "BLOQUEIO_AUTOMATICO");
  DBCheckBox4->OnClick = ui::Bind(this, &TF_Historico_Cliente_Detalhe::DBCheckBox4Click);
  rotulo("Label_Dias", "Quantidade Dias Bloqueio");
  seDiasBloqueio = campo("seDiasBloqueio", "QUANTIDADE_DIAS_BLOQUEIO");
  DBCheckBox5 = marca("DBCheckBox5", "Bloqueio por Limite de Crédito", "BLOQUEIO_LIMITE");
  DBCheckBox6 = marca("DBCheckBox6", "Participa das Consultas de Crédito", "PARTICIPA_CREDITO");
  rotulo("Label_Grau", "Grau Recebimento");
  DBEdit3 = campo("DBEdit3", "GRAU_RECEBIMENTO");
  DBEdit3->OnExit = ui::Bind(this, &TF_Historico_Cliente_Detalhe::PercentualExit);
  rotulo("Label_GrauPercentual", "%");
  chkIsentaPontualidade = marca("chkIsentaPontualidade", "Isenta Política Pontualidade", "ISENTA_POLITICA_PONTUALIDADE");
  ckbIgnorarLimiteCreditoMatriz = marca("ckbIgnorarLimiteCreditoMatriz", "Ignorar Limite de Crédito da Matriz",
                                        "IGNORAR_LIMITE_CREDITO_MATRIZ");
  ckbIgnorarLimiteCreditoMatriz->OnClick = ui::Bind(this, &TF_Historico_Cliente_Detalhe::ckbIgnorarLimiteCreditoMatrizClick);
  lbMotivo = rotulo("lbMotivo", "Motivo");
  txtMotivo = campo("txtMotivo", "MOTIVO_ALT_LIMITE_CREDITO");
  lbEmAvaliacaoAte = rotulo("lbEmAvaliacaoAte", "Em avaliação até");
  txtEmAvaliacaoAte = campo("txtEmAvaliacaoAte", "PRAZO_AVALIACAO_DIAS");
  lbLimiteAlteradoPor = rotulo("lbLimiteAlteradoPor", "Limite alterado por");
  txtLimiteAlteradoPor = campo("txtLimiteAlteradoPor", "USUARIO_ALT_LIMITE_CREDITO");
  // Read-only because b_gravarClick fills these three itself, from the reason dialog and the
  // database user, when the limit changes.
  for (TDBEdit* e : {txtMotivo, txtEmAvaliacaoAte, txtLimiteAlteradoPor}) e->SetReadOnly(true);
  Pn_LimiteSolicitado = make<TPanel>("Pn_LimiteSolicitado").Parent(GroupBox_Cadastro).Caption("Limite Solicitado");
  edtLimiteSolicitado = make<TDBEdit>("edtLimiteSolicitado").Parent(Pn_LimiteSolicitado).DataSource(DS_Cliente)
                            .DataField("VALOR_SOLICITADO");
  // The requested value comes from the request table and not from the customer row, so typing here
  // could not be saved.
  edtLimiteSolicitado->SetReadOnly(true);
  SpdB_SolicitarCredito = make<TSpeedButton>("SpdB_SolicitarCredito").Parent(GroupBox_Cadastro).Caption("Solicitar Crédito")
                              .OnClick(this, &TF_Historico_Cliente_Detalhe::SpdB_SolicitarCreditoClick);
  b_altera = make<TSpeedButton>("b_altera").Parent(GroupBox_Cadastro).Caption("&Alterar")
                 .OnClick(this, &TF_Historico_Cliente_Detalhe::b_alteraClick);
  b_gravar = make<TSpeedButton>("b_gravar").Parent(GroupBox_Cadastro).Caption("&Gravar")
                 .OnClick(this, &TF_Historico_Cliente_Detalhe::b_gravarClick);
  // The caption is only a starting value; Verifica_Bloqueio replaces it according to the latest
  // history row.
  b_bloquear = make<TSpeedButton>("b_bloquear").Parent(TabCredito).Caption("&Bloquear / Inativar")
                   .OnClick(this, &TF_Historico_Cliente_Detalhe::b_bloquearClick);
  // While a limit or request has the focus it is typed without separators.
  for (TDBEdit* e : {dbLimiteCrdCliente, DBEdit1}) {
    // The lambda captures the edit by value as well, since the loop variable is gone by the time
    // the event fires. The field may be absent while the query is closed, hence the test on
    // FindField.
    e->OnEnter = [this, e](TObject*) {
      if (TField* f = Q_Cliente->FindField(e->DataField())) f->DisplayFormat = "0.00";
    };
    // Assigning OnExit below replaces any handler already set, so the old one is saved first and
    // called after the format is restored. An empty handler is skipped.
    const TNotifyEvent saida = e->OnExit;
    e->OnExit = [this, e, saida](TObject* s) {
      if (TField* f = Q_Cliente->FindField(e->DataField())) f->DisplayFormat = "##,###,##0.00";
      if (saida) saida(s);
    };
  }

  PageControlCredito = make<TPageControl>("PageControlCredito").Parent(TabCredito);
  TabBloqueios = make<TTabSheet>("TabBloqueios").PageControl(PageControlCredito).Caption("Bloqueios");
  DBGrid_Bloqueio = make<TDBGrid>("DBGrid_Bloqueio").Parent(TabBloqueios).DataSource(DS_Bloqueio).ReadOnly(true);
  Colunas(DBGrid_Bloqueio, {{"DATA", "Data"}, {"MOTIVO", "Motivo"}, {"DESC_TIPO", "Tipo"},
                            {"SITUACAO_ANTERIOR", "Situação Anterior"}, {"USUARIO", "Usuário"},
                            {"OBSERVACAO", "Observação"}});
  DBGrid_Bloqueio->OnTitleClick = [this](TColumn* c) { OrdenaGridPeloTitulo(DBGrid_Bloqueio, c); };
  TabHistoricoPontualidade = make<TTabSheet>("TabHistoricoPontualidade").PageControl(PageControlCredito)
                                 .Caption("Histórico Pontualidade");
  b_descongelar = make<TSpeedButton>("b_descongelar").Parent(TabHistoricoPontualidade).Caption("&Descongelar")
                      .OnClick(this, &TF_Historico_Cliente_Detalhe::b_descongelarClick);
  DBGrid_HistoricoPontualidade = make<TDBGrid>("DBGrid_HistoricoPontualidade").Parent(TabHistoricoPontualidade)
                                     .DataSource(DS_HistoricoPontualidade).ReadOnly(true);
  Colunas(DBGrid_HistoricoPontualidade, {{"DATA", "Data / Hora"}, {"USUARIO", "Usuário"},
                                         {"ID_PARAMETROS_PONTUALIDADE", "Faixa Pontualidade"},
                                         {"LIMITE_CONGELADO", "Limite Congelado"}, {"PRAZO_ANTERIOR", "Prazo Anterior"}});

  // This page belongs to PageControl1, beside the credit tab, and not to the inner
  // PageControlCredito that holds the customer's own block history.
  TabBloqueioEntidade = make<TTabSheet>("TabBloqueioEntidade").PageControl(PageControl1).Caption("Bloqueios Entidades");
  b_bloquear_entidade = make<TSpeedButton>("b_bloquear_entidade").Parent(TabBloqueioEntidade).Caption("B&loquear")
                            .OnClick(this, &TF_Historico_Cliente_Detalhe::b_bloquear_entidadeClick);
  DBGrid_Bloqueio_Entidade = make<TDBGrid>("DBGrid_Bloqueio_Entidade").Parent(TabBloqueioEntidade)
                                 .DataSource(DS_Bloqueio_Entidade).ReadOnly(true);
  Colunas(DBGrid_Bloqueio_Entidade, {{"DATA", "Data"}, {"TIPO_ENTIDADE", "Tipo Entidade"}, {"MOTIVO", "Motivo"},
                                     {"DESC_TIPO", "Tipo"}, {"USUARIO", "Usuário"}});
  DBGrid_Bloqueio_Entidade->OnTitleClick = [this](TColumn* c) { OrdenaGridPeloTitulo(DBGrid_Bloqueio_Entidade, c); };
}

// Loads the row of the list's current customer and sets the controls that depend on it. The query
// is closed before the checks, so with no current customer it stays closed and the handlers that
// test Active do nothing. Edits not yet saved are lost when the row is reloaded.
void TF_Historico_Cliente_Detalhe::AbreCliente() {
  Q_Cliente->Close();
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  Q_Cliente->ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Cliente->Open();
  const bool congelado = Q_Cliente->FieldByName("SITUACAO_PONTUALIDADE").AsString() == "C";
  // A permission query that is closed or has no row is taken as no right, so a failed or skipped
  // load locks the action instead of opening it.
  const bool podeDescongelar = !Q_Permissao->Active() || Q_Permissao->IsEmpty()
                                   ? false
                                   : Q_Permissao->FieldByName("PERM_AJUSTAR_LIMITE_CONGELADO").AsInteger() == 1;
  // Unfreezing makes sense only for a row whose punctuality situation is 'C', so both the state
  // and the right are required.
  b_descongelar->SetEnabled(congelado && podeDescongelar);
  RegraLimiteSolicitado();
}

// DBCheckBox1 and the two exemption boxes are not in this list, so their enabled state does not
// change here.
void TF_Historico_Cliente_Detalhe::HabilitaEdicao(bool habilita) {
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, DBComboLimitePor, DBEdit2, DBEdit3, seDiasBloqueio,
                                                       DBCheckBox4, DBCheckBox5, DBCheckBox6})
    c->SetEnabled(habilita);
}

// Puts the tab in its read-only state.
void TF_Historico_Cliente_Detalhe::EstadoInicialCredito() {
  HabilitaEdicao(false);
  // Must come before RegraLimiteSituacao, which reads this button to decide whether the limit and
  // the situation may be edited.
  b_gravar->SetEnabled(false);
  SpdB_SolicitarCredito->SetEnabled(false);
  // While the query is closed there is no limit type to read, so the caption falls back to
  // "Pedido".
  if (TComponent* l = FindComponent("Label_Situacao6"))
    static_cast<TLabel*>(l)->SetCaption("Limite p/ " +
                                        (Q_Cliente->Active() ? Q_Cliente->FieldByName("DEC_TIPO_LIMITE_PEDIDO").AsString()
                                                             : std::string("Pedido")));
  RegraLimiteSolicitado();
  RegraLimiteSituacao();
}

// Starts by unlocking the limit, the situation and its button, then applies the locks in order, so
// the result does not depend on what an earlier call left behind. For example, in edit mode with a
// limit that is not frozen and ATIVAR_CONTROLE_ANALI_CREDITO at 1, the situation stays open and
// only the limit is locked.
void TF_Historico_Cliente_Detalhe::RegraLimiteSituacao() {
  // Sets the colour together with the state, so a locked field also looks locked.
  auto liga = [](TControl* c, bool habilita) {
    c->SetEnabled(habilita);
    c->SetColor(habilita ? clWindow : clBtnFace);
  };
  for (TControl* c : std::initializer_list<TControl*>{dbLimiteCrdCliente, edtSituacaoCliente, b_situacao}) liga(c, true);
  const bool podeCongelado = Q_Permissao->Active() && !Q_Permissao->IsEmpty() &&
                             Q_Permissao->FieldByName("PERM_AJUSTAR_LIMITE_CONGELADO").AsInteger() == 1;
  const bool congelado = Q_Cliente->Active() && Q_Cliente->FieldByName("SITUACAO_PONTUALIDADE").AsString() == "C";
  // Two separate reasons lock all three controls: a frozen limit without the right to adjust it,
  // or a row that is not being edited.
  if ((!podeCongelado && congelado) || !b_gravar->Enabled())
    for (TControl* c : std::initializer_list<TControl*>{dbLimiteCrdCliente, edtSituacaoCliente, b_situacao}) liga(c, false);
  // Comes last so that it wins over the unlocking above. With this parameter at 1 the limit is
  // changed by request, and b_alteraClick enables the request button under the same condition.
  if (ParametroVenda("ATIVAR_CONTROLE_ANALI_CREDITO") == 1) liga(dbLimiteCrdCliente, false);
}

// Rereads the pending requests of origin 'FC' and shows or hides the request panel. The value
// fetched with the row can be out of date, because a request may have been added since, as happens
// in SpdB_SolicitarCreditoClick.
void TF_Historico_Cliente_Detalhe::RegraLimiteSolicitado() {
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return;
  const Variant v = BuscaValorCampo("ZELOR_FIN.LIMITE_SOLICITACAO", "MAX(VALOR_SOLICITADO)", "CODIGO_CLIENTE",
                                    "ORIGEM = 'FC' AND SITUACAO = 'P'", Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  // No pending request gives Null, which counts as 0 and hides the panel.
  const double solicitado = v.IsNull() ? 0 : v.AsFloat();
  if (solicitado != Q_Cliente->FieldByName("VALOR_SOLICITADO").AsFloat()) {
    // A field can be set only in edit state. The row is left in edit afterwards, which is why
    // other methods test for dsBrowse before they call Edit. The value itself is not part of the
    // update statement.
    if (Q_Cliente->State() == dsBrowse) Q_Cliente->Edit();
    Q_Cliente->FieldByName("VALOR_SOLICITADO").SetAsFloat(solicitado);
  }
  Pn_LimiteSolicitado->SetVisible(solicitado > 0);
  // The evaluation lines sit below the request panel while it shows.
  const int topo = solicitado > 0 ? Pn_LimiteSolicitado->Top() + Pn_LimiteSolicitado->Height() : Pn_LimiteSolicitado->Top();
  int n = 0;
  // Places the four controls 20 units apart in list order. With the panel at top 100 and height 40
  // they start at 140, 160, 180 and 200 while it shows, and at 100, 120, 140 and 160 while it is
  // hidden.
  for (TControl* c : std::initializer_list<TControl*>{lbEmAvaliacaoAte, lbMotivo, lbLimiteAlteradoPor,
                                                       ckbIgnorarLimiteCreditoMatriz})
    c->SetTop(topo + 20 * n++);
}

// Enters edit mode. It does not use HabilitaEdicao(true), because the number of days before a
// block depends on the automatic-block box and may be edited only when that is ticked.
void TF_Historico_Cliente_Detalhe::b_alteraClick(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return;
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, DBComboLimitePor, DBEdit2, DBEdit3, DBCheckBox4, DBCheckBox5})
    c->SetEnabled(true);
  seDiasBloqueio->SetEnabled(DBCheckBox4->Checked());
  if (Q_Cliente->State() == dsBrowse) Q_Cliente->Edit();
  // An empty percentage becomes 0, so the row is saved with a number instead of Null.
  if (Q_Cliente->FieldByName("PERCENTUAL_MORA_DIARIA").IsNull()) Q_Cliente->FieldByName("PERCENTUAL_MORA_DIARIA").SetAsFloat(0);
  // Enabled before the rule below is called; otherwise the rule would still see read-only mode and
  // keep the limit and the situation locked.
  b_gravar->SetEnabled(true);
  DBCheckBox6->SetEnabled(true);
  SpdB_SolicitarCredito->SetEnabled(ParametroVenda("ATIVAR_CONTROLE_ANALI_CREDITO") == 1);
  RegraLimiteSituacao();
  // The rule above may have just disabled the limit, and moving the focus to a disabled control
  // raises an error.
  if (dbLimiteCrdCliente->CanFocus()) dbLimiteCrdCliente->SetFocus();
}

// Saves in three steps: Post runs BeforePost and puts the row in the cache, ApplyUpdates sends it
// with kAtualizaCliente, and CommitUpdates empties the cache. If ApplyUpdates raises, the last
// step is skipped and the change stays in the cache.
void TF_Historico_Cliente_Detalhe::GravaCliente() {
  if (Q_Cliente->State() == dsEdit) Q_Cliente->Post();
  Q_Cliente->ApplyUpdates();
  Q_Cliente->CommitUpdates();
}

// Saves the edited terms, asking first for a reason when the company's parameters demand one and a
// limit has changed. The panel is refreshed only after the write, so that it is computed from the
// saved values, and then edit mode ends.
void TF_Historico_Cliente_Detalhe::b_gravarClick(TObject*) {
  // Taking the focus away makes the active field hand over the text still being typed and run its
  // exit handler. Without it the last value entered could be missing from the saved row.
  SetActiveControl(nullptr);
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return;
  const bool pedeMotivo = !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName("SOLICITA_MOTIVO_ALT_LIMITE_CRE").AsInteger() == 1;
  // Compares with the value as it was read from the database, so typing a limit and then restoring
  // it does not count as a change.
  auto mudou = [&](const char* c) {
    TField& f = Q_Cliente->FieldByName(c);
    return f.Value() != f.OldValue();
  };
  if (pedeMotivo && (mudou("LIMITE_CREDITO") || mudou("LIMITE_PEDIDO"))) {
    const TDateTime hoje = DateOf(DataServidor());
    TField& prazo = Q_Cliente->FieldByName("PRAZO_AVALIACAO_DIAS");
    // Despite its name PRAZO_AVALIACAO_DIAS holds a date, and Null or 0 means there is no
    // evaluation period. Only a deadline after today asks the question: with today on the 10th, a
    // deadline on the 15th asks and one on the 10th does not.
    if (!prazo.IsNull() && static_cast<long>(prazo.AsFloat()) != 0 && hoje.Val < DateOf(prazo.AsDateTime()).Val &&
        MessageDlg("Atenção! O limite de crédito encontra-se ainda em período de avaliação! Deseja realmente alterar o limite?",
                   mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) {
      // Cancel drops the edit in progress and CancelUpdates the changes already posted to the
      // cache; both are needed to get the original limit back. The controls are then locked again
      // and Abort leaves the handler without a message.
      Q_Cliente->Cancel();
      Q_Cliente->CancelUpdates();
      HabilitaEdicao(false);
      b_gravar->SetEnabled(false);
      RegraLimiteSituacao();
      Abort();
    }
    std::unique_ptr<TF_Historico_Cliente_Detalhe_Motivo> motivo(ui::Create<TF_Historico_Cliente_Detalhe_Motivo>(this));
    motivo->edtMotivo->SetText(Q_Cliente->FieldByName("MOTIVO_ALT_LIMITE_CREDITO").AsString());
    const int dias = Q_Parametros->FieldByName("PRAZO_AVALIACAO_CREDITO").AsInteger();
    // Proposes a deadline counted from the server's date, which the user can change. With 30 days
    // and today 10 March, the dialog opens on 9 April.
    motivo->edtPrazoAvaliacao->SetDate(TDateTime(hoje.Val + dias));
    // Closing the dialog without OK saves nothing but also undoes nothing, so the row keeps its
    // edits and the user can save again.
    if (motivo->ShowModal() != mrOk) Abort();
    if (Q_Cliente->State() == dsBrowse) Q_Cliente->Edit();
    Q_Cliente->FieldByName("MOTIVO_ALT_LIMITE_CREDITO").SetAsString(motivo->edtMotivo->Text());
    Q_Cliente->FieldByName("PRAZO_AVALIACAO_DIAS").SetAsDateTime(DateOf(motivo->edtPrazoAvaliacao->Date()));
    // Recorded together with the reason and the deadline, so these three columns always describe
    // the same change of limit.
    Q_Cliente->FieldByName("USUARIO_ALT_LIMITE_CREDITO").SetValue(Variant(UsuarioBanco()));
  }
  GravaCliente();
  RegraPainelRede();
  AtualizaCredito();
  HabilitaEdicao(false);
  // Must be disabled before RegraLimiteSituacao runs, since that rule takes an enabled save button
  // for edit mode.
  b_gravar->SetEnabled(false);
  SpdB_SolicitarCredito->SetEnabled(false);
  RegraLimiteSituacao();
}

// A pending request blocks a second one; otherwise the request editor runs on
// a list of its own, released afterwards.
void TF_Historico_Cliente_Detalhe::SpdB_SolicitarCreditoClick(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return;
  if (Q_Cliente->FieldByName("VALOR_SOLICITADO").AsFloat() != 0) {
    MessageDlg("Atenção! Existe solicitação pendente de aprovação.", mtWarning, Buttons({mbOK}));
    return;
  }
  // the rule runs again whatever the request editor did, an error included
  try {
    std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
        ui::Create<TF_Solicita_Alteracao_Limite_Credito>(Application, &F_Solicita_Alteracao_Limite_Credito));
    // 'FC' is the origin that RegraLimiteSolicitado looks for, so a request made here is picked up
    // by the call that follows.
    lista->Detalhe->DadosCliente(Q_Cliente->FieldByName("CODIGO_CLIENTE").AsFloat(), "FC");
  } catch (...) {
    RegraLimiteSolicitado();
    throw;
  }
  RegraLimiteSolicitado();
}

// Records a release of the frozen limit through the package, passing the customer's present
// situation along with 'D'. The block commits itself, after which the row, the punctuality history
// and the locks are refreshed from the database.
void TF_Historico_Cliente_Detalhe::b_descongelarClick(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return;
  if (MessageDlg("Deseja descongelar o limite de crédito do Cliente?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes)
    return;
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("BEGIN ZELOR_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE(:CLIENTE, 'D', :SITUACAO, NULL); "
                  "COMMIT; END;");
  q.ParamByName("CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  q.ParamByName("SITUACAO").SetValue(Q_Cliente->FieldByName("SEQUENCIAL_SITUACAO_CLIENTE").Value());
  q.ExecSQL();
  // SITUACAO_PONTUALIDADE is computed by the query, so the row has to be opened again before
  // RegraLimiteSituacao below can see that the limit is no longer frozen.
  AbreCliente();
  Q_HistoricoPontualidade->Close();
  Q_HistoricoPontualidade->ParamByName("CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  Q_HistoricoPontualidade->Open();
  RegraLimiteSituacao();
}

// The allowed situations: all but the company's automatic-block one.
namespace {
// Returns a piece of a WHERE clause, so the caller's query must give the situation table the alias
// S. With a blocking situation of key 7 the result is "S.SEQUENCIAL_SITUACAO_CLIENTE <> 7"; with
// none configured the comparison is made with 0. The format "0" keeps decimals and separators out
// of the SQL text.
std::string SituacoesPermitidas(double empresa) {
  const Variant auto_ = BuscaValorCampo("ZELOR_VEN.PARAMETROS", "SITUACAO_CLIENTE_AUTO_BLOQUEIO", "CODIGO_EMPRESA", "",
                                        Variant(empresa));
  return "S.SEQUENCIAL_SITUACAO_CLIENTE <> " + FormatFloat("0", auto_.IsNull() ? 0 : auto_.AsFloat());
}
}  // namespace

// Lets the user pick a situation from a search. The test on the button matters because F3 in the
// edit also leads here.
void TF_Historico_Cliente_Detalhe::b_situacaoClick(TObject*) {
  if (!F_PesquisaGlobal5 || !b_situacao->Enabled()) return;
  const Variant r = F_PesquisaGlobal5->Open(
      R"(SELECT S.DESCRICAO "Descrição", S.CODIGO_SITUACAO "Código" FROM ZELOR_FIN.SITUACAO_CLIENTE S WHERE )" +
          SituacoesPermitidas(v_DEFAULT_COMPANY),
      2, 1, 3, pgWordSearch, "Descrição");
  // A Null result means no code was returned, and the row then stays as it is, not even put in
  // edit.
  if (r.IsNull() || !Q_Cliente->Active()) return;
  if (Q_Cliente->State() == dsBrowse) Q_Cliente->Edit();
  Q_Cliente->FieldByName("CODIGO_SITUACAO").SetValue(r);
  // Setting the field from code does not fire the exit event of the edit, so the handler is called
  // directly to fill in the description.
  edtSituacaoClienteExit(edtSituacaoCliente);
}

// Looks up the description for the code in the row. A code that is unknown, or that is the
// automatic-block situation, finds no row and shows an empty description, while the code itself
// stays in the field. In browse state nothing was typed and writing a field would fail, so it
// returns early.
void TF_Historico_Cliente_Detalhe::edtSituacaoClienteExit(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty() || Q_Cliente->State() == dsBrowse) return;
  const std::string codigo = Trim(Q_Cliente->FieldByName("CODIGO_SITUACAO").AsString());
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT S.DESCRICAO FROM ZELOR_FIN.SITUACAO_CLIENTE S WHERE S.CODIGO_SITUACAO = :CODIGO AND " +
                  SituacoesPermitidas(v_DEFAULT_COMPANY));
  q.ParamByName("CODIGO").SetAsString(codigo);
  q.Open();
  Q_Cliente->FieldByName("DESCRICAO_SITUACAO").SetAsString(q.IsEmpty() ? "" : q.FieldByName("DESCRICAO").AsString());
}

// Shared by the percentage of the daily charge and the receipt grade; the field to check comes
// from the edit that fired the event. 100 is accepted and 100.01 is refused.
void TF_Historico_Cliente_Detalhe::PercentualExit(TObject* Sender) {
  if (!Q_Cliente->Active() || Q_Cliente->State() != dsEdit) return;
  auto* e = dynamic_cast<TDBEdit*>(Sender);
  if (!e) return;
  if (Q_Cliente->FieldByName(e->DataField()).AsFloat() > 100) {
    MessageDlg("O valor digitado não pode ser maior que 100%", mtWarning, Buttons({mbOK}));
    // The focus goes back to the field before Abort stops the rest of the exit handling, so the
    // user can correct the value at once.
    e->SetFocus();
    Abort();
  }
}

// The percentage can be typed only while its box is ticked. Outside edit state the handler does
// nothing, so a change of the box while a row is merely shown does not unlock the field.
void TF_Historico_Cliente_Detalhe::DBCheckBox1Click(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->State() != dsEdit) return;
  DBEdit2->SetEnabled(DBCheckBox1->Checked());
  DBEdit2->SetColor(DBCheckBox1->Checked() ? clWindow : clBtnFace);
}

void TF_Historico_Cliente_Detalhe::DBCheckBox4Click(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->State() != dsEdit) return;
  seDiasBloqueio->SetEnabled(DBCheckBox4->Checked());
}

// Recomputes the panel at once, because ignoring the head's limit changes where the values belong.
// While the form is not showing nothing is computed. The order, panel rule first and values
// second, is the one b_gravarClick uses.
void TF_Historico_Cliente_Detalhe::ckbIgnorarLimiteCreditoMatrizClick(TObject*) {
  if (!Showing()) return;
  RegraPainelRede();
  AtualizaCredito();
}

// ------------------------------------------------------------------ blocks

void TF_Historico_Cliente_Detalhe::Verifica_Bloqueio() {
  Q_Verifica->Close();
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  Q_Verifica->ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Verifica->Open();
  // A customer with no history at all counts as not blocked.
  const bool bloqueado = !Q_Verifica->IsEmpty() && Q_Verifica->FieldByName("TIPO").AsString() == "B";
  b_bloquear->SetCaption(bloqueado ? "Des&bloquear" : "&Bloquear");
}

// The situation proposed for an unblock: the one recorded as previous in the
// latest history row, or the current one.
std::string TF_Historico_Cliente_Detalhe::SituacaoAnterior() {
  const Variant considera = LeConfiguracao("Considera_Historico_Anterior");
  // A missing setting counts as switched on, so only an explicit 0 makes the current situation the
  // proposal.
  if (considera.IsNull() || considera.AsInteger() != 0) {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText(R"(SELECT S.CODIGO_SITUACAO
  FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H2
                                   WHERE H2.CODIGO_CLIENTE = H.CODIGO_CLIENTE)
   AND S.SEQUENCIAL_SITUACAO_CLIENTE = H.SEQUENCIAL_SITUACAO_ANTERIOR)");
    q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
    q.Open();
    // A history row that names no previous situation does not survive the join, so the result is
    // empty and the dialog opens with no code proposed.
    return q.IsEmpty() ? std::string() : q.FieldByName("CODIGO_SITUACAO").AsString();
  }
  return Q_Cliente->FieldByName("CODIGO_SITUACAO").AsString();
}

// 0 or 1 for the package; raises EAbort when the user declines.
int TF_Historico_Cliente_Detalhe::ChecagemRede() {
  const std::string matriz = MainTable->FieldByName("CGC_MATRIZ").AsString();
  // The check applies only when the company releases whole networks, wants overdue titles looked
  // for, and the customer has a network head. If one of the three fails there is nothing to ask
  // and the package gets 0.
  if (ParametroVenda("DESBLOQUEIO_REDE") != 1 || ParametroVenda("VALIDAR_EXISTENCIA_TITULOS_VEN") != 1 || matriz.empty())
    return 0;
  int total = 0;
  for (TQuery* q : {Q_TitulosVencidosRede, Q_ChequesDevolvidosRede}) {
    q->Close();
    q->ParamByName("CGC_MATRIZ").SetAsString(matriz);
    q->ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
    q->Open();
    // Titles and cheques are added up because a single one is enough to ask. Two overdue titles
    // and one returned cheque give 3, and only a total of 0 skips the question.
    total += q->FieldByName("QUANTIDADE").AsInteger();
  }
  if (total == 0) return 0;
  // Called after the dialog was confirmed and before the database is changed, so declining here
  // ends the whole action with nothing written.
  if (Application->MessageBox("Atenção: Existem títulos em atraso ou cheques devolvidos para clientes desta rede.\n\n"
                              "Confirmar operação?",
                              "Confirme", MB_YESNO | MB_ICONQUESTION) != IDYES)
    Abort();
  // Means that something was overdue and the user accepted it; the callers pass it on as
  // desbloquear_com_tit_vencidos.
  return 1;
}

// The customer row after a block action: the dialog's situation (and, for an
// approval, no limit), written with the credit-terms update.
void TF_Historico_Cliente_Detalhe::ReescreveSituacao(const std::string& codigo, bool zeraLimite) {
  Q_Bloqueio->Close();
  Q_Bloqueio->ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Bloqueio->Open();
  if (Q_Cliente->State() == dsBrowse) Q_Cliente->Edit();
  // A code no situation has would leave the customer without one: it keeps
  // the situation it has.
  if (!ChaveSituacao(codigo).IsNull()) {
    Q_Cliente->FieldByName("CODIGO_SITUACAO").SetAsString(codigo);
    Q_Cliente->FieldByName("DESCRICAO_SITUACAO")
        .SetValue(BuscaValorCampo("ZELOR_FIN.SITUACAO_CLIENTE", "DESCRICAO", "CODIGO_SITUACAO", "", Variant(codigo)));
  }
  // Needed although the approval block has already zeroed the limit in the table: GravaCliente
  // writes LIMITE_CREDITO from this row, and the old value still in it would bring the limit back.
  if (zeraLimite) Q_Cliente->FieldByName("LIMITE_CREDITO").SetAsFloat(0);
  GravaCliente();
  // Reads the history again so that the button's caption matches the new state.
  Verifica_Bloqueio();
}

// Blocks or releases the customer. The latest history row and the company's parameters choose
// between two paths: a release that needs an approved limit, and the ordinary dialog, which may
// mark the release for a later look. Both fill the same package call through comum, run it with
// executa and end in ReescreveSituacao.
void TF_Historico_Cliente_Detalhe::b_bloquearClick(TObject*) {
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty() || !Q_Cliente->Active()) return;
  // Rereads the history instead of trusting the caption, since the state may have changed since
  // the customer was shown.
  Verifica_Bloqueio();
  const bool bloqueado = !Q_Verifica->IsEmpty() && Q_Verifica->FieldByName("TIPO").AsString() == "B";
  const int ultimoMotivo = Q_Verifica->IsEmpty() ? 0 : Q_Verifica->FieldByName("TIPO_MOTIVO").AsInteger();
  const bool analise = ParametroVenda("ATIVAR_CONTROLE_ANALI_CREDITO") == 1;
  const int inativos = ParametroVenda("APROVAR_DESBLOQUEIO_INATIVOS");
  const int inadimplente = ParametroVenda("APROVAR_DESBLOQ_INADIMPLENTE");
  const Variant codigo = MainTable->FieldByName("CODIGO_CLIENTE").Value();
  // Taken before the dialogs open, as it goes into the history as the situation the customer had
  // before this action.
  const Variant situacaoAtual = ChaveSituacao(Q_Cliente->FieldByName("CODIGO_SITUACAO").AsString());
  TQuery bloco(nullptr);
  bloco.DatabaseName = "Data_Base";
  // Binds the parameters that both SQL blocks have in common, so SQL().SetText must come first.
  // Mind the argument order: the callers' local named rede, the answer of ChecagemRede, goes to
  // titulosVencidos, while the rede argument says whether the action covers the network.
  auto comum = [&](const std::string& motivo, int chave, const std::string& tipo, const std::string& situacao,
                   int titulosVencidos, const std::string& observacao, int rede, const Variant& vistar) {
    bloco.ParamByName("codigo_cliente").SetValue(codigo);
    bloco.ParamByName("motivo").SetAsString(motivo);
    bloco.ParamByName("tipo_motivo").SetAsInteger(chave);
    bloco.ParamByName("tipo").SetAsString(tipo);
    bloco.ParamByName("sequencial_situacao_anterior").SetValue(situacaoAtual);
    bloco.ParamByName("codigo_empresa").SetAsFloat(v_DEFAULT_COMPANY);
    bloco.ParamByName("sequencial_situacao_atual").SetValue(ChaveSituacao(situacao));
    bloco.ParamByName("desbloquear_com_tit_vencidos").SetAsInteger(titulosVencidos);
    bloco.ParamByName("observacao").SetAsString(Trim(observacao));
    bloco.ParamByName("bloqueio_desbloqueio_rede").SetAsInteger(rede);
    bloco.ParamByName("vistar_desbloqueio").SetValue(vistar);
  };
  // The blocks commit on success. On an error a transaction that is still open is rolled back, and
  // the error goes on to the caller so that ReescreveSituacao does not run.
  auto executa = [&] {
    TDatabase* base = TDatabase::Find("Data_Base");
    try {
      bloco.ExecSQL();
    } catch (...) {
      if (base && base->InTransaction()) base->Rollback();
      throw;
    }
  };

  // Each reason has its own parameter: reason 4 is judged by APROVAR_DESBLOQUEIO_INATIVOS and
  // reason 2 by APROVAR_DESBLOQ_INADIMPLENTE. A value of 2 leads here; with reason 4 and a value
  // of 1 the ordinary dialog below is used instead.
  if (analise && ((ultimoMotivo == 4 && inativos == 2) || (ultimoMotivo == 2 && inadimplente == 2))) {
    std::unique_ptr<TF_Historico_Cliente_Detalhe_Desbloqueio_Manual> d(
        ui::Create<TF_Historico_Cliente_Detalhe_Desbloqueio_Manual>(this));
    const std::string matriz = Q_Cliente->FieldByName("CODIGO_CLIENTE_MATRIZ").AsString();
    const double dm = Q_Cliente->FieldByName("VALOR_SOLICITADO_DM").AsFloat();
    // With a network head the limit asked for is that of the whole network, otherwise the
    // customer's own. A pending 'DM' request takes precedence: with 5000 pending and a limit of
    // 8000 the field shows 5000 and is locked, and with none pending it shows 8000 and can be
    // changed.
    if (!Trim(matriz).empty()) {
      d->Edt_LimiteSolicitado->SetValue(dm > 0 ? dm : Q_Cliente->FieldByName("LIMITE_CREDITO_MATRIZ").AsFloat());
      d->Lbl_LimiteAguardandoAprovacao->SetCaption("Aguardando Aprovação (Rede de Lojas)");
    } else {
      d->Edt_LimiteSolicitado->SetValue(dm > 0 ? dm : Q_Cliente->FieldByName("LIMITE_CREDITO").AsFloat());
      d->Lbl_LimiteAguardandoAprovacao->SetCaption("Aguardando Aprovação");
    }
    d->Lbl_LimiteAguardandoAprovacao->SetVisible(dm > 0);
    d->Edt_LimiteSolicitado->SetEnabled(dm <= 0);
    d->SetSituacao(SituacaoAnterior());
    if (d->ShowModal() != mrOk) return;
    const int rede = ChecagemRede();
    bloco.SQL().SetText(kDesbloqueioAprovacao);
    comum(d->Edt_Motivo->Text(), d->Chave(), "D", d->Edt_Situacao->Text(), rede, d->edtObservacao->Text(), 1, Variant(Null));
    // The request is filed under the head when there is one, which is also where kCliente looks
    // for a pending 'DM' request.
    bloco.ParamByName("codigo_cliente_limite").SetValue(Trim(matriz).empty() ? codigo : Q_Cliente->FieldByName("CODIGO_CLIENTE_MATRIZ").Value());
    bloco.ParamByName("cgc_matriz").SetAsString(Q_Cliente->FieldByName("CGC_MATRIZ").AsString());
    bloco.ParamByName("data").SetAsDateTime(DataServidor());
    bloco.ParamByName("usuario").SetValue(Variant(UsuarioBanco()));
    bloco.ParamByName("motivo_limite").SetAsString("Cliente " +
                                                   (Q_Verifica->IsEmpty() ? "" : Q_Verifica->FieldByName("MOTIVO").AsString()));
    bloco.ParamByName("valor_solicitado").SetAsFloat(d->Edt_LimiteSolicitado->Value());
    // 'P' and 'DM' must stay the values by which kCliente finds VALOR_SOLICITADO_DM, or the
    // request would not show as pending next time.
    bloco.ParamByName("situacao").SetAsString("P");
    bloco.ParamByName("origem").SetAsString("DM");
    executa();
    ReescreveSituacao(d->Edt_Situacao->Text(), true);
    return;
  }

  // Frees the dialog and clears its global pointer on each way out: the cancel below, an Abort
  // from ChecagemRede, or an error in the database call. The dialog cannot be freed earlier,
  // because its fields are still read after it closes.
  struct Libera {
    ~Libera() {
      delete F_Motivo_Bloqueio_Cliente;
      F_Motivo_Bloqueio_Cliente = nullptr;
    }
  } libera;
  ui::Create<TF_Motivo_Bloqueio_Cliente>(this, &F_Motivo_Bloqueio_Cliente);
  TF_Motivo_Bloqueio_Cliente* d = F_Motivo_Bloqueio_Cliente;
  // A block starts from the customer's current situation, a release from the one SituacaoAnterior
  // proposes.
  if (!bloqueado) {
    d->v_tipo = "B";
    d->v_chave_motivo = 1;
    d->SetSituacaoAtual(Q_Cliente->FieldByName("CODIGO_SITUACAO").AsString());
  } else {
    d->v_tipo = "D";
    d->v_chave_motivo = 0;
    d->SetSituacaoAtual(SituacaoAnterior());
  }
  if (d->ShowModal() != mrOk) return;
  const std::string tipo = bloqueado ? "D" : "B";
  // Only a release has to ask about overdue titles in the network; a block always sends 0.
  const int rede = tipo == "D" ? ChecagemRede() : 0;
  std::string motivo = d->edit_motivo->Text();
  Variant vistar(Null);
  // With a parameter value of 1 the release goes through at once but carries vistar_desbloqueio =
  // 1, and a fixed text replaces the reason typed in the dialog. In the other cases vistar stays
  // Null and the typed reason is kept.
  if (analise && ultimoMotivo == 2 && inadimplente == 1) {
    motivo = "Cliente Bloqueado";
    vistar = Variant(1);
  } else if (analise && ultimoMotivo == 4 && inativos == 1) {
    motivo = "Cliente Inativo";
    vistar = Variant(1);
  }
  bloco.SQL().SetText(kBloqueioManual);
  int chave = -1;
  if (d->cbBloqueioCliente->ItemIndex() >= 0) {
    // The combo counts from 0 and the records from 1, so item 2 is record 3. This holds only while
    // the combo lists the reasons in the order of Q_Motivo.
    d->Q_Motivo->SetRecNo(d->cbBloqueioCliente->ItemIndex() + 1);
    chave = d->Q_Motivo->FieldByName("CODIGO_BLOQUEIO").AsInteger();
  }
  comum(motivo, chave, tipo, d->edit_situacao->Text(), rede, d->edtObservacao->Text(), d->cxCheckBox1->Checked() ? 1 : 0,
        vistar);
  // Must follow comum, which has just bound the marker -1; clearing it sends Null when no reason
  // was selected.
  if (chave < 0) bloco.ParamByName("tipo_motivo").Clear();
  executa();
  // The limit is kept on this path; only the situation is brought into line with the dialog.
  ReescreveSituacao(d->edit_situacao->Text(), false);
}

// Records a block or release for one role of the customer's party as a new history row; earlier
// rows are not touched.
void TF_Historico_Cliente_Detalhe::b_bloquear_entidadeClick(TObject*) {
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  std::unique_ptr<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade> d(
      ui::Create<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade>(this));
  const double entidade = MainTable->FieldByName("ID_ENTIDADE").AsFloat();
  d->AbreTipos(entidade);
  if (d->ShowModal() != mrOk) return;
  // Has to run before Tipo() is read below, after the user's final choice of role is known.
  d->CalculaAcao();
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(R"(INSERT INTO ZELOR_VEN.HISTORICO_BLOQUEIO_ENTIDADE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, ID_ENTIDADE,
                                                ID_TIPO_ENTIDADE, USUARIO)
VALUES (ZELOR_VEN.SQ_HISTORICO_BLOQUEIO_ENTIDADE.NEXTVAL, SYSDATE, :MOTIVO, :TIPO, :ID_ENTIDADE, :ID_TIPO_ENTIDADE, USER))");
  q.ParamByName("MOTIVO").SetAsString(d->edMotivo->Text());
  q.ParamByName("TIPO").SetAsString(d->Tipo());
  q.ParamByName("ID_ENTIDADE").SetAsFloat(entidade);
  q.ParamByName("ID_TIPO_ENTIDADE").SetAsFloat(d->TipoEntidade());
  TDatabase* base = TDatabase::Find("Data_Base");
  // Starts a transaction only when none is open. Inside an outer one the insert neither commits
  // nor rolls back, so the work already done there stays under its owner's control.
  const bool propria = base && !base->InTransaction();
  if (propria) base->StartTransaction();
  try {
    q.ExecSQL();
    if (propria) base->Commit();
  } catch (...) {
    if (propria && base->InTransaction()) base->Rollback();
    // Passing the error on also skips the reload below.
    throw;
  }
  // The query does not see the new row until it is opened again.
  Q_Bloqueio_Entidade->Close();
  Q_Bloqueio_Entidade->ParamByName("ID_ENTIDADE").SetAsFloat(entidade);
  Q_Bloqueio_Entidade->Open();
}
