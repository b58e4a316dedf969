/*
 * Lists customers with their block state, credit and overdue figures, and lets the user filter
 * them, mark them, open their history or compose notifications. FormCreate picks one of two list
 * statements by the user's region rights; btnLocalizarClick turns the filter controls into
 * parameters plus one text condition and reopens Q_Cliente. That query is the shared state: the
 * grid, the marks, the notifications and the detail form work on its rows. FormCreate has to run
 * before a search, since it creates Detalhe and sets the statement and parameter types.
 */
#include "customer/U_Historico_Cliente.h"

#include <algorithm>
#include <memory>

#include "customer/U_Historico_Cliente_Detalhe.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Notify.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Historico_Cliente* F_Historico_Cliente = nullptr;

namespace {

// The customer's columns and descriptions, its latest block row and latest
// replicated credit row (by key, read in the next level).
const std::string kClienteBase = R"(SELECT 0 NOTIFICAR, C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA NOME_FANTASIA, C.CGC,
       C.CIDADE, C.UF, C.ENDERECO || ' ' || C.NUMERO ENDERECO,
       C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA ENDERECO_COBRANCA,
       C.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_PESSOA, C.INSCRICAO_ESTADUAL, C.SEQUENCIAL_REGIAO_VENDA,
       C.SEQUENCIAL_SITUACAO_CLIENTE SITUACAO, C.LIMITE_CREDITO, C.BAIRRO, C.CEP, C.FONE, C.FAX, C.E_MAIL, C.CONTATO,
       C.BAIRRO_COBRANCA, C.CIDADE_COBRANCA, C.CEP_COBRANCA, C.FONE_COBRANCA, C.FAX_COBRANCA, C.E_MAIL_COBRANCA,
       C.CNPJ_COBRANCA, C.CAIXA_POSTAL, C.CAIXA_POSTAL_COBRANCA, C.SEQUENCIAL_TABELA_PRECO, C.SEQUENCIAL_TIPO_CLIENTE,
       C.FORMA_ANALISE_CREDITO, C.PERCENTUAL_MORA_DIARIA, C.BLOQUEIO_AUTOMATICO, C.CONSUMIDOR_FINAL, C.SUFRAMA,
       C.ORGAO_PUBLICO, C.ESPECIE_PAGAMENTO, C.HORARIO_RECEBIMENTO, C.CODIGO_CONTA_CONTABIL, C.STATUS_COMPRA,
       R.NOME DESCRICAO_REGIAO, TC.CODIGO_TIPO_CLIENTE, TC.DESCRICAO DESCRICAO_TIPO_CLIENTE,
       S.CODIGO_SITUACAO, S.DESCRICAO DESCRICAO_SITUACAO, TT.DESCRICAO DESCRICAO_TIPO_TABELA,
       SE.DESCRICAO DESCRICAO_SETOR_ENTREGA,
       (SELECT MAX(H.ID_HISTORICO_BLOQUEIO) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H
         WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE
           AND H.DATA = (SELECT MAX(H2.DATA) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H2
                          WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE)) ID_BLOQUEIO,
       (SELECT MAX(L.ID_HISTORICO_LIMITE_CREDITO) FROM ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL L
         WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE
           AND L.DATA_ATUALIZACAO = (SELECT MAX(L2.DATA_ATUALIZACAO) FROM ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL L2
                                      WHERE L2.CODIGO_CLIENTE = C.CODIGO_CLIENTE)) ID_LIMITE_RPL
  FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.REGIAO_VENDA R, ZELOR_FIN.TIPO_CLIENTE TC, ZELOR_FIN.SITUACAO_CLIENTE S,
       ZELOR_VEN.TIPO_TABELA TT, ZELOR_VEN.SETOR_ENTREGA SE
 WHERE C.CODIGO_CLIENTE > 0
   AND R.SEQUENCIAL_REGIAO_VENDA(+) = C.SEQUENCIAL_REGIAO_VENDA
   AND TC.SEQUENCIAL_TIPO_CLIENTE(+) = C.SEQUENCIAL_TIPO_CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND TT.ID_TIPO_TABELA(+) = C.ID_TIPO_TABELA
   AND SE.ID_SETOR_ENTREGA(+) = C.ID_SETOR_ENTREGA
   AND (:CHAVE = 0 OR C.CODIGO_CLIENTE = :CHAVE)
   AND (:REGIAO_VENDA = 0 OR C.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA)
   AND (:DIAS_ATRASO = 0 OR
        (SELECT MAX(TRUNC(SYSDATE) - T.DATA_VENCIMENTO) FROM ZELOR_FIN.TITULO_RECEBER T
          WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND T.DATA_BAIXA IS NULL) BETWEEN :DIA_INICIAL AND :DIA_FINAL)
)";

// An agent link of the customer whose agent serves the customer's region.
const std::string kAgenteDaRegiao = R"(EXISTS (SELECT 1 FROM ZELOR_FIN.CLIENTE_REPRESENTANTE CR, ZELOR_FIN.REGIAO_REPRESENTANTE RR
                WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                  AND RR.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
                  AND RR.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA
                  AND (:REPRESENTANTE = 0 OR CR.CODIGO_REPRESENTANTE = :REPRESENTANTE)))";

// A restricted user needs both conditions: the customer's region is assigned to the database user,
// and an agent of the customer serves that region. The agent test holds even at REPRESENTANTE = 0,
// so a customer without such an agent stays out.
const std::string kRestrito = R"(   AND EXISTS (SELECT 1 FROM ZELOR_FIN.REGIAO_USUARIO RU
                WHERE RU.USUARIO = USER AND RU.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA)
   AND )" + kAgenteDaRegiao + "\n";

// Here REPRESENTANTE = 0 satisfies the OR by itself, so customers without an agent are listed too.
// With 15, the customer must be linked to agent 15 and that agent must serve the customer's
// region.
const std::string kTodasRegioes = "   AND (:REPRESENTANTE = 0 OR " + kAgenteDaRegiao + ")\n";

// Block state, credit and overdue figures over the customers chosen above;
// the block filter on the latest block row.
std::string ListaClientes(const std::string& restricao) {
  // The levels are nested because a SELECT cannot use its own aliases. With
  // UTILIZA_REPLICACAO_DADOS = 1 credit and debt come from the replicated row, and PKG_CLIENTE
  // steps in where that gives NULL; credit 1000 and debt 300 leave SALDO_LIMITE 700. The outer
  // joins keep customers without a block row as TIPO_BLOQUEIO 'X', which the 'B' filter then
  // drops. TIPO_MOTIVO 0 compares the reason with itself, so it accepts whatever reason is filled
  // in.
  return R"(SELECT Y.*, Y.VALOR_CREDITO_TOTAL - Y.VALOR_DEBITO_FINANCEIRO SALDO_LIMITE
  FROM (SELECT X.*, NVL(HB.TIPO, 'X') TIPO_BLOQUEIO, HB.TIPO_MOTIVO,
               DECODE(HB.TIPO_MOTIVO, 0, 'Liberado', 1, 'Aguardando Aprovação', 2, 'Inadimplente',
                      3, 'Cadastro Vencido', 4, 'Sem Movimentação', 5, 'Cliente Cancelado',
                      6, 'Falta de Documentação', 7, 'Negativado', 10, 'Perca Mercantil', 11, 'Com Restrição',
                      'Nada Consta') MOTIVO_BLOQUEIO,
               NVL(DECODE(CFG.UTILIZA_REPLICACAO_DADOS, 1, LR.VALOR_CREDITO_TOTAL),
                   NVL(ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(X.CODIGO_CLIENTE), 0)) VALOR_CREDITO_TOTAL,
               NVL(DECODE(CFG.UTILIZA_REPLICACAO_DADOS, 1, LR.VALOR_DEBITO_TOTAL),
                   NVL(ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(X.CODIGO_CLIENTE), 0)) VALOR_DEBITO_FINANCEIRO,
               zelor_fin.pkg_cliente.qtde_titulos_vencidos_cliente(X.CODIGO_CLIENTE) QTDE_VENCIDOS,
               zelor_fin.pkg_cliente.valor_titulos_vencidos_cliente(X.CODIGO_CLIENTE) VALOR_VENCIDOS,
               DECODE(:DIAS_ATRASO, 1, zelor_fin.pkg_cliente.qtde_titulos_atrasos_cliente(X.CODIGO_CLIENTE)) QTDE_ATRASOS,
               DECODE(:DIAS_ATRASO, 1, zelor_fin.pkg_cliente.valor_titulos_atrasos_cliente(X.CODIGO_CLIENTE)) VALOR_ATRASOS
          FROM ()" + kClienteBase + restricao + R"() X, ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE HB,
               ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL LR,
               (SELECT MAX(UTILIZA_REPLICACAO_DADOS) UTILIZA_REPLICACAO_DADOS FROM ZELOR.CONFIG_ZELOR) CFG
         WHERE HB.CODIGO_CLIENTE(+) = X.CODIGO_CLIENTE
           AND HB.ID_HISTORICO_BLOQUEIO(+) = X.ID_BLOQUEIO
           AND LR.ID_HISTORICO_LIMITE_CREDITO(+) = X.ID_LIMITE_RPL) Y
 WHERE (:TIPO_BLOQUEIO = 'T' OR
        (Y.TIPO_BLOQUEIO = 'B' AND Y.TIPO_MOTIVO = DECODE(:TIPO_MOTIVO, 0, Y.TIPO_MOTIVO, :TIPO_MOTIVO))))";
}

// Built at program start from the strings above. Initialization follows the order of definition
// within a source file, so these two must stay below kClienteBase, kAgenteDaRegiao, kRestrito and
// kTodasRegioes, or they would join strings not yet constructed.
const std::string Q_ClientePermissao = ListaClientes(kRestrito);
const std::string Q_ClienteSemPermissao = ListaClientes(kTodasRegioes);

// The documents of companies that take part in credit and collection.
std::string Titulos(const std::string& clientes) {
  // The argument is a predicate that can follow a column name, such as "= :CODIGO_CLIENTE". The IS
  // NOT NULL tests matter: a single NULL in a NOT IN list keeps the condition from being true, and
  // no title would be returned. NVL turns a missing CODIGO_EMPENHO into -1 for the same reason, so
  // titles without one are kept.
  return R"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO, T.DATA_BAIXA, T.CODIGO_EMPRESA
          FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIS.EMPRESA E
         WHERE T.CODIGO_CLIENTE )" + clientes + R"(
           AND E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
           AND E.PARTICIPA_CREDITO_COBRANCA = 1
           AND T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS P)
           AND T.CODIGO_EMPRESA NOT IN (SELECT X.CODIGO_EMPRESA FROM ZELOR_FIN.CREDITO_EMPRESAS_EXCLUIDAS X
                                         WHERE X.CODIGO_EMPRESA IS NOT NULL)
           AND NVL(T.CODIGO_EMPENHO, -1) NOT IN (SELECT X.CODIGO_EMPENHO FROM ZELOR_FIN.CREDITO_EMPENHOS_EXCLUIDOS X
                                                  WHERE X.CODIGO_EMPENHO IS NOT NULL))";
}

// One row per title and receipt date of one receipt table.
std::string Recebimentos(const std::string& tabela, const std::string& clientes) {
  // The text starts with UNION ALL, so it can only follow another SELECT with the same six columns
  // in the same order. The open value and the quantity go on the row of the title's earliest
  // receipt date in this table, so later receipts don't repeat them. A title with 50 open that
  // received 100 in March and 200 in April gives (1, 50, 100) and (0, 0, 200): one title, 50 open,
  // 300 received. ATRASO is measured from the extended due date, so receipt on the 12th against
  // the 10th gives 2.
  return R"(
        UNION ALL
        SELECT TT.DATA_VENCIMENTO, TT.DATA_BAIXA,
               DECODE(RC.DATA, (SELECT MIN(R2.DATA) FROM )" + tabela + R"( R2
                                 WHERE R2.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER), 1, 0) QUANTIDADE,
               DECODE(RC.DATA, (SELECT MIN(R2.DATA) FROM )" + tabela + R"( R2
                                 WHERE R2.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER),
                      ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TT.SEQUENCIAL_TITULO_RECEBER, SYSDATE), 0) VALOR_ABERTO,
               SUM(RC.VALOR_LIQUIDO) VALOR_RECEBIDO,
               TRUNC(RC.DATA) - ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(TT.CODIGO_EMPRESA, TT.DATA_VENCIMENTO) ATRASO
          FROM ()" + Titulos(clientes) + R"() TT, )" + tabela + R"( RC
         WHERE RC.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER
         GROUP BY TT.SEQUENCIAL_TITULO_RECEBER, TT.DATA_VENCIMENTO, TT.DATA_BAIXA, TT.CODIGO_EMPRESA, RC.DATA)";
}

// Joins the open titles that have no receipt in the three receipt tables with the receipt rows of
// each table, then sums them into a single row. The NOT EXISTS tests keep a title with receipts
// from also being counted by the first branch.
std::string TituloEstat(const std::string& clientes) {
  // NVL makes a sum over no rows 0, so callers can add the figures without a null check. Unpaid
  // titles due yesterday, today and tomorrow with 100, 200 and 300 open give 100 in VENCIDOS, 200
  // in VINCENDOS and 300 in A_VENCER. Titles without receipts carry a NULL ATRASO, which fails the
  // >, = and < tests and keeps them out of the late, on-time and early figures.
  return R"(SELECT NVL(SUM(CASE WHEN D.DATA_BAIXA IS NULL AND D.DATA_VENCIMENTO < TRUNC(SYSDATE) THEN D.VALOR_ABERTO END), 0) VALOR_VENCIDOS,
       NVL(SUM(CASE WHEN D.DATA_BAIXA IS NULL AND D.DATA_VENCIMENTO < TRUNC(SYSDATE) THEN D.QUANTIDADE END), 0) QUANTIDADE_VENCIDOS,
       NVL(SUM(CASE WHEN D.DATA_VENCIMENTO > TRUNC(SYSDATE) THEN D.VALOR_ABERTO END), 0) VALOR_A_VENCER,
       NVL(SUM(CASE WHEN D.DATA_VENCIMENTO > TRUNC(SYSDATE) AND D.VALOR_ABERTO <> 0 THEN D.QUANTIDADE END), 0) QUANTIDADE_A_VENCER,
       NVL(SUM(CASE WHEN D.DATA_BAIXA IS NULL AND D.DATA_VENCIMENTO = TRUNC(SYSDATE) THEN D.VALOR_ABERTO END), 0) VALOR_VINCENDOS,
       NVL(SUM(CASE WHEN D.DATA_BAIXA IS NULL AND D.DATA_VENCIMENTO = TRUNC(SYSDATE) THEN D.QUANTIDADE END), 0) QUANTIDADE_VINCENDOS,
       NVL(SUM(CASE WHEN D.ATRASO > 0 THEN D.VALOR_RECEBIDO END), 0) VALOR_COM_ATRASO,
       NVL(SUM(CASE WHEN D.ATRASO > 0 THEN 1 END), 0) QUANTIDADE_COM_ATRASO,
       NVL(SUM(CASE WHEN D.ATRASO = 0 THEN D.VALOR_RECEBIDO END), 0) VALOR_EM_DIA,
       NVL(SUM(CASE WHEN D.ATRASO = 0 THEN 1 END), 0) QUANTIDADE_EM_DIA,
       NVL(SUM(CASE WHEN D.ATRASO < 0 THEN D.VALOR_RECEBIDO END), 0) VALOR_ANTECIPADOS,
       NVL(SUM(CASE WHEN D.ATRASO < 0 THEN 1 END), 0) QUANTIDADE_ANTECIPADOS,
       NVL(SUM(D.VALOR_ABERTO), 0) VALOR_TOTAL_ABERTO,
       NVL(SUM(CASE WHEN D.VALOR_ABERTO <> 0 THEN 1 END), 0) QUANTIDADE_TOTAL_ABERTO,
       NVL(SUM(D.VALOR_RECEBIDO), 0) VALOR_TOTAL_RECEBIDO,
       NVL(SUM(CASE WHEN D.VALOR_RECEBIDO <> 0 THEN 1 END), 0) QUANTIDADE_TOTAL_RECEBIDO,
       (SELECT ROUND(AVG(ZELOR_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(CC.CODIGO_CLIENTE, 'T')), 2) FROM ZELOR_FIN.CLIENTE CC
         WHERE CC.CODIGO_CLIENTE )" + clientes + R"() MEDIA_DIAS_ATRASO
  FROM (SELECT TT.DATA_VENCIMENTO, TT.DATA_BAIXA, 1 QUANTIDADE,
               ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TT.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO,
               0 VALOR_RECEBIDO, NULL ATRASO
          FROM ()" + Titulos(clientes) + R"() TT
         WHERE TT.DATA_BAIXA IS NULL
           AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER)
           AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R WHERE R.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER)
           AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_FATURA R WHERE R.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER))" +
         Recebimentos("ZELOR_FIN.RECEBIMENTO_TITULO", clientes) +
         Recebimentos("ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE", clientes) +
         Recebimentos("ZELOR_FIN.RECEBIMENTO_FATURA", clientes) + ") D";
}

// Gives the cheque totals under the column names of TituloEstat, which lets btnNotificarClick read
// both with one loop. The VINCENDOS pair has no counterpart here.
std::string ChequeEstat(const std::string& clientes) {
  // An uncleared cheque due today already counts as overdue because of the <=, while a title due
  // today does not. Cleared cheques are sorted by comparing the two dates: due on the 10th and
  // cleared on the 12th is late, cleared on the 8th is early. The average leaves out customers
  // without a cheque in a permitted company.
  return R"(SELECT NVL(SUM(CASE WHEN C.DATA_BAIXA IS NULL AND C.VENCIMENTO <= TRUNC(SYSDATE) THEN C.VALOR END), 0) VALOR_VENCIDOS,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NULL AND C.VENCIMENTO <= TRUNC(SYSDATE) THEN 1 END), 0) QUANTIDADE_VENCIDOS,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NULL AND C.VENCIMENTO > TRUNC(SYSDATE) THEN C.VALOR END), 0) VALOR_A_VENCER,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NULL AND C.VENCIMENTO > TRUNC(SYSDATE) THEN 1 END), 0) QUANTIDADE_A_VENCER,
       NVL(SUM(CASE WHEN C.VENCIMENTO < C.DATA_BAIXA THEN C.VALOR END), 0) VALOR_COM_ATRASO,
       NVL(SUM(CASE WHEN C.VENCIMENTO < C.DATA_BAIXA THEN 1 END), 0) QUANTIDADE_COM_ATRASO,
       NVL(SUM(CASE WHEN C.VENCIMENTO = C.DATA_BAIXA THEN C.VALOR END), 0) VALOR_EM_DIA,
       NVL(SUM(CASE WHEN C.VENCIMENTO = C.DATA_BAIXA THEN 1 END), 0) QUANTIDADE_EM_DIA,
       NVL(SUM(CASE WHEN C.VENCIMENTO > C.DATA_BAIXA THEN C.VALOR END), 0) VALOR_ANTECIPADOS,
       NVL(SUM(CASE WHEN C.VENCIMENTO > C.DATA_BAIXA THEN 1 END), 0) QUANTIDADE_ANTECIPADOS,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NULL THEN C.VALOR END), 0) VALOR_TOTAL_ABERTO,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NULL THEN 1 END), 0) QUANTIDADE_TOTAL_ABERTO,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NOT NULL THEN C.VALOR END), 0) VALOR_TOTAL_RECEBIDO,
       NVL(SUM(CASE WHEN C.DATA_BAIXA IS NOT NULL THEN 1 END), 0) QUANTIDADE_TOTAL_RECEBIDO,
       (SELECT ROUND(AVG(ZELOR_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(CC.CODIGO_CLIENTE, 'C')), 2) FROM ZELOR_FIN.CLIENTE CC
         WHERE CC.CODIGO_CLIENTE )" + clientes + R"(
           AND EXISTS (SELECT 1 FROM ZELOR_FIN.CHEQUE_PRE C2 WHERE C2.CODIGO_CLIENTE = CC.CODIGO_CLIENTE
                          AND ZELOR.PERMISSAO_EMPRESA(C2.CODIGO_EMPRESA) = 1)) MEDIA_DIAS_ATRASO
  FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_FIS.EMPRESA E
 WHERE C.CODIGO_CLIENTE )" + clientes + R"(
   AND E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
   AND E.PARTICIPA_CREDITO_COBRANCA = 1
   AND ZELOR.PERMISSAO_EMPRESA(C.CODIGO_EMPRESA) = 1)";
}

// The texts of the reason list, by reason code.
const char* const kMotivos[] = {"Todos", "Aguardando Aprovação", "Inadimplente", "Cadastro Vencido",
                                "Sem Movimentação", "Cliente Cancelado", "Falta Documentação"};
// The positions matter: FormShow selects 0, "Contendo", and ComboCampoChange selects 3, "=".
// Predicado accepts these texts and no others, so a new operator has to be added here as well.
const char* const kOperadores[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

double Numero(TQuery* q, const char* campo) { return q->FieldByName(campo).AsFloat(); }

}  // namespace

// Leaves a parameter in the statement that must be set before each opening. It occurs in several
// places of the text but is set once, by name.
const char* const CLIENTE_UNICO = "= :CODIGO_CLIENTE";
// Takes the customers from the rows stored under CHAVE = 1, so those rows must be in place before
// the statement is opened.
const char* const CLIENTES_CHAVE_1 = "IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)";
// Makes the builder of the unnamed namespace callable from other sources. The argument becomes
// part of the SQL text, so pass one of the two predicates above or one of the same form.
std::string SqlTituloEstat(const std::string& clientes) { return TituloEstat(clientes); }
std::string SqlChequeEstat(const std::string& clientes) { return ChequeEstat(clientes); }

// Builds queries, filter panel, grid and shortcuts in that order, since later parts point to
// earlier ones: the data source needs Q_Cliente, the columns need the view, and the F3 handlers
// need their buttons.
TF_Historico_Cliente::TF_Historico_Cliente(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Histórico Cliente");
  // A starting text; FormCreate replaces it once the user's rights are known.
  Q_Cliente = make<TQuery>("Q_Cliente").Database("Data_Base").Sql(Q_ClienteSemPermissao);
  // The list is never written: cached rows and an update object without statements.
  Q_Cliente->CachedUpdates = true;
  UpdateSQL_Cliente = make<TUpdateSQL>("UpdateSQL_Cliente");
  Q_Cliente->SetUpdateObject(UpdateSQL_Cliente);
  // Every search reopens the list with fields of its own.
  Q_Cliente->AfterOpen = [this](TDataSet& d) { Q_ClienteAfterOpen(&d); };
  DS_Cliente = make<TDataSource>("DS_Cliente").DataSet(Q_Cliente);
  Q_PermissaoUsuario = make<TQuery>("Q_PermissaoUsuario").Database("Data_Base")
                           .Sql("SELECT F.* FROM ZELOR_RH.FUNCIONARIO F WHERE F.USERNAME = USER");
  Q_Titulo_Estat = make<TQuery>("Q_Titulo_Estat").Database("Data_Base").Sql(SqlTituloEstat(CLIENTE_UNICO));
  Q_Cheque_Estat = make<TQuery>("Q_Cheque_Estat").Database("Data_Base").Sql(SqlChequeEstat(CLIENTE_UNICO));
  // Has no statement of its own: CEdit3Exit and ceRepresentanteExit each set their text, read the
  // result and close it again.
  Q_Representante = make<TQuery>("Q_Representante").Database("Data_Base");

  // The inherited "new" button and menu item serve to open the history, as customers are not
  // created here.
  B_Novo->SetCaption("&Histórico");
  B_Novo->SetHint("Exibe o histórico do cliente");
  B_Novo->OnClick = ui::Bind(this, &TF_Historico_Cliente::B_NovoClick);
  Novo1->OnClick = ui::Bind(this, &TF_Historico_Cliente::B_NovoClick);
  btnLocalizar = BotaoBarra("btnLocalizar", "&Localizar", "").OnClick(this, &TF_Historico_Cliente::btnLocalizarClick);
  btnNotificar = BotaoBarra("btnNotificar", "&Notificar", "Notificar Clientes")
                     .OnClick(this, &TF_Historico_Cliente::btnNotificarClick);
  ToolButton7 = DivisorBarra("ToolButton7");

  Panel_Filtro = make<TPanel>("Panel_Filtro").Align(alTop).Height(70);
  Label1 = make<TLabel>("Label1").Parent(Panel_Filtro).Caption("Região Venda");
  CEdit3 = make<TCurrencyEdit>("CEdit3").Parent(Panel_Filtro).OnExit(this, &TF_Historico_Cliente::CEdit3Exit);
  CEdit3->SetDecimalPlaces(0);
  CEdit3->SetDisplayFormat("0");
  SpeedButton3 = make<TSpeedButton>("SpeedButton3").Parent(Panel_Filtro)
                     .OnClick(this, &TF_Historico_Cliente::SpeedButton3Click);
  Label6 = make<TLabel>("Label6").Parent(Panel_Filtro).Caption("< Todas >");
  Label2 = make<TLabel>("Label2").Parent(Panel_Filtro).Caption("Agente");
  ceRepresentante = make<TCurrencyEdit>("ceRepresentante").Parent(Panel_Filtro)
                        .OnExit(this, &TF_Historico_Cliente::ceRepresentanteExit);
  ceRepresentante->SetDecimalPlaces(0);
  ceRepresentante->SetDisplayFormat("0");
  b_Representante = make<TSpeedButton>("b_Representante").Parent(Panel_Filtro)
                        .OnClick(this, &TF_Historico_Cliente::b_RepresentanteClick);
  lbRepresentante = make<TLabel>("lbRepresentante").Parent(Panel_Filtro).Caption("< Todos >");
  CheckBox1 = make<TCheckBox>("CheckBox1").Parent(Panel_Filtro).Caption("Dias Atraso")
                  .OnClick(this, &TF_Historico_Cliente::CheckBox1Click);
  SpinEdit1 = make<TSpinEdit>("SpinEdit1").Parent(Panel_Filtro);
  Label3 = make<TLabel>("Label3").Parent(Panel_Filtro).Caption("até");
  SpinEdit2 = make<TSpinEdit>("SpinEdit2").Parent(Panel_Filtro);
  CheckBox2 = make<TCheckBox>("CheckBox2").Parent(Panel_Filtro).Caption("Bloqueados")
                  .OnClick(this, &TF_Historico_Cliente::CheckBox2Click);
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel_Filtro).Style(csDropDownList);
  // The position in the list is the reason code sent as TIPO_MOTIVO, with 0 for no filter, so the
  // order of kMotivos must not change.
  for (const char* m : kMotivos) ComboBox1->Items()->Add(m);
  Label4 = make<TLabel>("Label4").Parent(Panel_Filtro).Caption("&Campo");
  ComboCampo = make<TComboBox>("ComboCampo").Parent(Panel_Filtro).Style(csDropDownList)
                   .OnChange(this, &TF_Historico_Cliente::ComboCampoChange);
  Label5 = make<TLabel>("Label5").Parent(Panel_Filtro).Caption("&Operador");
  ComboBox2 = make<TComboBox>("ComboBox2").Parent(Panel_Filtro).Style(csDropDownList);
  for (const char* o : kOperadores) ComboBox2->Items()->Add(o);
  Label7 = make<TLabel>("Label7").Parent(Panel_Filtro).Caption("Co&nteúdo");
  edPesquisa = make<TEdit>("edPesquisa").Parent(Panel_Filtro).OnExit(this, &TF_Historico_Cliente::edPesquisaExit);
  btnMarcarTodosImportar = make<TSpeedButton>("btnMarcarTodosImportar").Parent(Panel_Filtro)
                               .Hint("Selecionar Todos").OnClick(this, &TF_Historico_Cliente::btnMarcarTodosImportarClick);
  btnDesmarcarTodosImportar = make<TSpeedButton>("btnDesmarcarTodosImportar").Parent(Panel_Filtro)
                                  .Hint("Desmarcar Todos")
                                  .OnClick(this, &TF_Historico_Cliente::btnDesmarcarTodosImportarClick);
  btnInverterTodosImportar = make<TSpeedButton>("btnInverterTodosImportar").Parent(Panel_Filtro)
                                 .Hint("Inverter Seleção")
                                 .OnClick(this, &TF_Historico_Cliente::btnInverterTodosImportarClick);

  grdClientesDBBandedTableView1 = make<TcxGridDBBandedTableView>("grdClientesDBBandedTableView1");
  auto* view = grdClientesDBBandedTableView1;
  view->DataController().SetDataSource(DS_Cliente);
  view->OptionsData.Inserting = false;
  view->OptionsData.Deleting = false;
  // The columns refer to these bands by position, 0 to 3; band 3 is shown and hidden together with
  // the overdue-days filter.
  view->Bands = {{"Dados Cliente", true}, {"Limite", true}, {"Vencidos", true}, {"Atraso", true}};
  // Columns start out read-only. The lambda captures locals by reference, so it must not be kept
  // beyond the constructor.
  auto coluna = [&](const char* nome, const char* campo, const char* titulo, int banda) {
    TcxGridDBColumn* c = make<TcxGridDBColumn>(nome).Caption(titulo);
    c->SetGridView(view);
    c->DataBinding.FieldName = campo;
    c->Position.BandIndex = banda;
    c->Options.Editing = false;
    return c;
  };
  colNOTIFICAR = coluna("colNOTIFICAR", "NOTIFICAR", "Notificação", 0);
  // The mark is the one value the user edits in the grid; btnNotificarClick reads it.
  colNOTIFICAR->Options.Editing = true;
  colCODIGO_CLIENTE = coluna("colCODIGO_CLIENTE", "CODIGO_CLIENTE", "Código", 0);
  colRAZAO_SOCIAL = coluna("colRAZAO_SOCIAL", "RAZAO_SOCIAL", "Razão Social", 0);
  colNOME_FANTASIA = coluna("colNOME_FANTASIA", "NOME_FANTASIA", "Nome Fantasia", 0);
  colMOTIVO_BLOQUEIO = coluna("colMOTIVO_BLOQUEIO", "MOTIVO_BLOQUEIO", "Motivo Bloqueio", 0);
  colCGC = coluna("colCGC", "CGC", "CNPJ", 0);
  colDESCRICAO_REGIAO = coluna("colDESCRICAO_REGIAO", "DESCRICAO_REGIAO", "Região Venda", 0);
  colCIDADE = coluna("colCIDADE", "CIDADE", "Cidade", 0);
  colUF = coluna("colUF", "UF", "UF", 0);
  colVALOR_CREDITO_TOTAL = coluna("colVALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL", "Limite", 1);
  colVALOR_DEBITO_FINANCEIRO = coluna("colVALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO", "Débito", 1);
  colSALDO_LIMITE = coluna("colSALDO_LIMITE", "SALDO_LIMITE", "Saldo", 1);
  colQTDE_VENCIDOS = coluna("colQTDE_VENCIDOS", "QTDE_VENCIDOS", "Qtde", 2);
  colVALOR_VENCIDOS = coluna("colVALOR_VENCIDOS", "VALOR_VENCIDOS", "Valor", 2);
  colQTDE_ATRASOS = coluna("colQTDE_ATRASOS", "QTDE_ATRASOS", "Qtde", 3);
  colVALOR_ATRASOS = coluna("colVALOR_ATRASOS", "VALOR_ATRASOS", "Valor", 3);
  view->OnDblClick = ui::Bind(this, &TF_Historico_Cliente::grdClientesDblClick);
  grdClientes = make<TcxGrid>("grdClientes").Align(alClient);
  grdClientes->SetActiveView(view);
  grdClientes->SetPopupMenu(PopupMenu1);
  cxGridBandTV = view;

  Historico1 = Novo1;
  Novo1->SetCaption("&Histórico");
  Novo1->SetShortCut(ShortCut(VK_RETURN, 0));
  Filtro1->SetShortCut(ShortCut('F', ssAlt));
  Sair1->SetShortCut(ShortCut(VK_F4, ssAlt));
  // The inner handler copies the button pointer because it runs long after the constructor has
  // returned. F3 has no effect while the button is disabled.
  auto f3 = [](TSpeedButton* botao) {
    return [botao](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F3 && botao->Enabled()) botao->Click();
    };
  };
  CEdit3->OnKeyDown = f3(SpeedButton3);
  ceRepresentante->OnKeyDown = f3(b_Representante);
}

bool TF_Historico_Cliente::VeTodasRegioes() const { return todasRegioes_; }

// Reads the user's rights once and prepares the list with its filters off. The base runs first;
// the detail form is created here and reused by B_NovoClick.
void TF_Historico_Cliente::FormCreate(TObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  Detalhe = ui::Create<TF_Historico_Cliente_Detalhe>(this);
  AprovacaoPedido_Showing = false;
  Q_PermissaoUsuario->Open();
  // A user without an employee row counts as restricted.
  todasRegioes_ = !Q_PermissaoUsuario->IsEmpty() && Q_PermissaoUsuario->FieldByName("VISUALIZAR_REGIOES").AsInteger() == 1;
  Q_PermissaoUsuario->Close();
  Q_Cliente->Close();
  // The text goes in before the parameters are typed and filled, as they belong to this statement.
  Q_Cliente->SQL().SetText(todasRegioes_ ? Q_ClienteSemPermissao : Q_ClientePermissao);
  for (const char* nome : {"DIAS_ATRASO", "DIA_INICIAL", "DIA_FINAL", "REGIAO_VENDA", "REPRESENTANTE", "TIPO_MOTIVO",
                           "CHAVE"})
    Q_Cliente->ParamByName(nome).DataType = ftFloat;
  Q_Cliente->ParamByName("TIPO_BLOQUEIO").DataType = ftString;
  // Neutral values: 0 switches off the days, region, agent and reason filters, and 'T' below
  // switches off the block filter. CHAVE gets its value in FormShow or in a search.
  for (const char* nome : {"DIAS_ATRASO", "DIA_INICIAL", "DIA_FINAL", "REGIAO_VENDA", "REPRESENTANTE", "TIPO_MOTIVO"})
    Q_Cliente->ParamByName(nome).SetAsFloat(0);
  Q_Cliente->ParamByName("TIPO_BLOQUEIO").SetAsString("T");
  MainTable = Q_Cliente;
  grdClientesDBBandedTableView1->Styles.StyleSheet = "Default2";
}

void TF_Historico_Cliente::FormShow(TObject* Sender) {
  if (Detalhe) {
    Detalhe->v_DEFAULT_COMPANY = EmpresaAtual().AsFloat();
    const Variant bloqueio = LeConfiguracao("utiliza_bloqueio_entidade");
    // A missing setting counts as 0.
    Detalhe->v_utiliza_bloqueio_entidade = bloqueio.IsNull() ? 0 : bloqueio.AsInteger();
  }
  // The list requires CODIGO_CLIENTE > 0, so the key -1 matches no customer and the form starts
  // without loading the whole table. It is set before the base FormShow so that an opening there
  // is already empty; a search puts 0 back.
  Q_Cliente->ParamByName("CHAVE").SetAsFloat(-1);
  TF_EntryGrid2::FormShow(Sender);
  SetWindowState(wsMaximized);
  ComboCampo->Items()->Clear();
  // Offers the column captions as search fields; btnLocalizarClick later finds the field name by
  // comparing captions, so both sides must use the same text.
  for (int i = 0; i < grdClientesDBBandedTableView1->ColumnCount(); ++i)
    ComboCampo->Items()->Add(grdClientesDBBandedTableView1->Columns(i)->Caption());
  ComboCampo->SetItemIndex(2);
  ComboBox2->SetItemIndex(0);
  SpinEdit1->SetVisible(false);
  SpinEdit2->SetVisible(false);
  Label3->SetVisible(false);
  ComboBox1->SetVisible(false);
  B_Print->SetVisible(false);
  // The overdue-days filter starts hidden, so its two columns and their band are hidden with it.
  colQTDE_ATRASOS->SetVisible(false);
  colVALOR_ATRASOS->SetVisible(false);
  grdClientesDBBandedTableView1->Bands[3].Visible = false;
}

void TF_Historico_Cliente::Q_ClienteAfterOpen(TDataSet*) {
  // FindField with a null test lets a field that is absent from the opened list be passed over.
  for (const char* campo : {"VALOR_VENCIDOS", "VALOR_ATRASOS", "VALOR_CREDITO_TOTAL", "VALOR_DEBITO_FINANCEIRO", "SALDO_LIMITE"})
    if (TField* f = Q_Cliente->FindField(campo)) f->DisplayFormat = "##,###,##0.00";
  for (const char* campo : {"QTDE_VENCIDOS", "QTDE_ATRASOS"})
    if (TField* f = Q_Cliente->FindField(campo)) f->DisplayFormat = "###,###,##0";
}

// Shows or hides the day range, the two overdue columns and their band as one unit. Switching it
// on resets the range to 0, so an earlier choice is not carried over unnoticed.
void TF_Historico_Cliente::CheckBox1Click(TObject*) {
  const bool ligado = CheckBox1->Checked();
  SpinEdit1->SetVisible(ligado);
  SpinEdit2->SetVisible(ligado);
  Label3->SetVisible(ligado);
  if (ligado) {
    SpinEdit1->SetValue(0);
    SpinEdit2->SetValue(0);
  }
  colQTDE_ATRASOS->SetVisible(ligado);
  colVALOR_ATRASOS->SetVisible(ligado);
  grdClientesDBBandedTableView1->Bands[3].Visible = ligado;
}

void TF_Historico_Cliente::CheckBox2Click(TObject*) {
  ComboBox1->SetVisible(CheckBox2->Checked());
  if (CheckBox2->Checked()) ComboBox1->SetItemIndex(0);
}

void TF_Historico_Cliente::ComboCampoChange(TObject*) {
  // Position 3 is "=", since a code is normally looked up exactly: "Contendo" with 15 would also
  // find 150 and 215.
  if (ComboCampo->Text() == colCODIGO_CLIENTE->Caption()) ComboBox2->SetItemIndex(3);
}

void TF_Historico_Cliente::SpeedButton3Click(TObject*) {
  // The agent is dropped before the search opens, because agents are chosen within a region; it
  // stays cleared even if no region is picked.
  ceRepresentante->SetValue(0);
  lbRepresentante->SetCaption("<Todos>");
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(std::string(R"(SELECT R.NOME "Nome", R.SEQUENCIAL_REGIAO_VENDA "Região"
  FROM ZELOR_FIN.REGIAO_VENDA R
 WHERE UPPER(R.NOME) LIKE :WordSearch)") +
                   (VeTodasRegioes() ? "" : R"(
   AND R.SEQUENCIAL_REGIAO_VENDA IN (SELECT U.SEQUENCIAL_REGIAO_VENDA FROM ZELOR_FIN.REGIAO_USUARIO U
                                      WHERE U.USUARIO = USER))") +
                   "\n ORDER BY 1");
  F_PesquisaGlobal->WordSearch = true;
  // The second selected column, the region key, is what Open returns. It feeds CEdit3, so the
  // column order of the SELECT must be kept.
  F_PesquisaGlobal->ResultField = 2;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) return;
  CEdit3->SetValue(r.AsFloat());
  // A picked region goes through the same permission check and label update as a typed one.
  CEdit3Exit(CEdit3);
}

void TF_Historico_Cliente::CEdit3Exit(TObject*) {
  // 0 stands for no region filter, so there is nothing to check.
  if (CEdit3->Value() == 0) {
    Label6->SetCaption("< Todas >");
    return;
  }
  TQuery* q = Q_Representante;
  q->Close();
  // An empty result means no permission. A user who sees all regions still needs the region to be
  // assigned to some user.
  q->SQL().SetText(std::string("SELECT 1 FROM ZELOR_FIN.REGIAO_USUARIO U WHERE U.SEQUENCIAL_REGIAO_VENDA = :REGIAO") +
                   (VeTodasRegioes() ? "" : " AND U.USUARIO = USER"));
  q->ParamByName("REGIAO").SetAsFloat(CEdit3->Value());
  q->Open();
  const bool permitida = !q->IsEmpty();
  q->Close();
  if (!permitida) {
    MessageDlg("O usuário não tem permissão para visualizar esta região de Venda!", mtWarning, Buttons({mbOK}));
    CEdit3->SetFocus();
    // Abort raises a silent exception, so the calling handler stops too and the user stays in the
    // field after the message.
    Abort();
  }
  Label6->SetCaption(
      BuscaValorCampo("ZELOR_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", Variant(CEdit3->Value()))
          .AsString());
}

namespace {
// The agents of the chosen region (any region at 0), within the user's regions.
std::string AgentesDaRegiao(bool todasRegioes) {
  // Returns FROM and WHERE without a closing clause, so callers add a SELECT in front and more AND
  // conditions behind, and must set :REGIAO. An agent appears once per region served: at REGIAO =
  // 0 an agent with three regions gives three rows, and callers have to allow for that.
  return std::string(R"(  FROM ZELOR_FIN.REPRESENTANTE RP, ZELOR_FIN.REGIAO_REPRESENTANTE RR
 WHERE RR.CODIGO_REPRESENTANTE = RP.CODIGO_REPRESENTANTE
   AND (:REGIAO = 0 OR RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO))") +
         (todasRegioes ? "" : R"(
   AND RR.SEQUENCIAL_REGIAO_VENDA IN (SELECT U.SEQUENCIAL_REGIAO_VENDA FROM ZELOR_FIN.REGIAO_USUARIO U
                                       WHERE U.USUARIO = USER))");
}
}  // namespace

void TF_Historico_Cliente::b_RepresentanteClick(TObject*) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  // DISTINCT folds an agent's several regions into one line. The second column is the code that
  // Open returns through ResultField.
  q->SQL().SetText("SELECT DISTINCT RP.NOME_FANTASIA \"Fantasia\", RP.CODIGO_REPRESENTANTE \"Código\"\n" +
                   AgentesDaRegiao(VeTodasRegioes()) +
                   "\n   AND UPPER(RP.NOME_FANTASIA) LIKE :WordSearch\n ORDER BY 2");
  q->ParamByName("REGIAO").SetAsFloat(CEdit3->Value());
  F_PesquisaGlobal->WordSearch = true;
  F_PesquisaGlobal->ResultField = 2;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) return;
  ceRepresentante->SetValue(r.AsFloat());
  ceRepresentanteExit(ceRepresentante);
}

void TF_Historico_Cliente::ceRepresentanteExit(TObject*) {
  if (ceRepresentante->Value() == 0) {
    lbRepresentante->SetCaption("< Todos >");
    return;
  }
  TQuery* q = Q_Representante;
  q->Close();
  // The aggregates return one row even when nothing matches, so no empty test is needed. N counts
  // region links, not agents: three regions give 3 at REGIAO = 0, and an unknown code gives 0 with
  // a NULL name.
  q->SQL().SetText("SELECT MAX(RP.RAZAO_SOCIAL) RAZAO_SOCIAL, COUNT(*) N\n" + AgentesDaRegiao(VeTodasRegioes()) +
                   "\n   AND RP.CODIGO_REPRESENTANTE = :REPRESENTANTE");
  q->ParamByName("REGIAO").SetAsFloat(CEdit3->Value());
  q->ParamByName("REPRESENTANTE").SetAsFloat(ceRepresentante->Value());
  q->Open();
  const bool existe = q->FieldByName("N").AsInteger() > 0;
  const std::string nome = q->FieldByName("RAZAO_SOCIAL").AsString();
  q->Close();
  if (!existe) {
    MessageDlg("Representante inexistente para esta Região de Venda!", mtError, Buttons({mbOK}));
    ceRepresentante->SetFocus();
    // Stops the caller as well, as in CEdit3Exit, and leaves the label unchanged.
    Abort();
  }
  lbRepresentante->SetCaption(nome);
}

// Splits a search into a comparison for the SQL text and a value to bind. "Contendo" with SILVA
// gives LIKE :pPesquisa and %SILVA%, while ">=" with 10 gives >= :pPesquisa and 10. The typed
// value itself does not enter the statement text.
TF_Historico_Cliente::TPredicado TF_Historico_Cliente::Predicado(const std::string& operador,
                                                                  const std::string& valor) {
  const std::string v = Trim(valor);
  if (operador == "Contendo") return {"LIKE :pPesquisa", "%" + v + "%"};
  if (operador == "Iniciado") return {"LIKE :pPesquisa", v + "%"};
  if (operador == "Finalizado") return {"LIKE :pPesquisa", "%" + v};
  for (const char* o : kOperadores)
    if (operador == o) return {operador + " :pPesquisa", v};
  // Only the list's own operators reach the statement.
  throw Exception("Operador inválido: " + operador);
}

void TF_Historico_Cliente::edPesquisaExit(TObject* Sender) {
  // Leaving the box with text starts the search; leaving it blank does not reload the list.
  if (!Trim(edPesquisa->Text()).empty()) btnLocalizarClick(Sender);
}

// Checks the input first, then sets the parameters, then reopens the list. An Abort in the first
// part therefore leaves the rows, marks and parameters as they were.
void TF_Historico_Cliente::btnLocalizarClick(TObject*) {
  if (CheckBox1->Checked() && SpinEdit2->Value() < SpinEdit1->Value()) {
    MessageDlg("Dias atraso inicial não pode ser maior que o final", mtError, Buttons({mbOK}));
    SpinEdit1->SetFocus();
    Abort();
  }
  std::string campo = "CODIGO_CLIENTE";
  // While AprovacaoPedido_Showing is set the search goes by customer code, whatever the combo
  // shows. Otherwise the chosen caption is translated to its field, with the code as fallback when
  // no caption matches.
  if (!AprovacaoPedido_Showing) {
    campo.clear();
    for (int i = 0; i < grdClientesDBBandedTableView1->ColumnCount(); ++i)
      if (grdClientesDBBandedTableView1->Columns(i)->Caption() == ComboCampo->Text())
        campo = grdClientesDBBandedTableView1->Columns(i)->DataBinding.FieldName;
    if (campo.empty()) campo = "CODIGO_CLIENTE";
  }
  // The choice is taken before anything changes: a bad value leaves the list as it was.
  const std::string texto = Trim(edPesquisa->Text());
  std::string condicao;
  std::vector<TParam> valores;
  if (!texto.empty()) {
    // The type comes from the fields of the list as last opened. An absent or untyped field is
    // treated as text, and the upper-case value matches the UPPER in the condition.
    TField* f = Q_Cliente->FindField(campo);
    std::string valor = AnsiUpperCase(texto);
    if (f && f->DataType() != ftString && f->DataType() != ftUnknown) {
      double numero = 0;
      // A field that is not text needs a valid number. Writing it back with FloatToStr drops extra
      // characters, so 0150 becomes 150 and can equal the code in its text form.
      if (!TryStrToFloat(texto, numero)) {
        MessageDlg("Valor Inválido!", mtError, Buttons({mbOK}));
        Abort();
      }
      valor = FloatToStr(numero);
    }
    const TPredicado p = Predicado(ComboBox2->Text(), valor);
    // UPPER turns a numeric column into text too, which is why the parameter is bound as a string
    // and LIKE also works on codes.
    condicao = "UPPER (" + campo + ") " + p.comparacao;
    TParam param("pPesquisa", ftString);
    param.SetAsString(p.valor);
    valores.push_back(param);
  }
  const bool diasAtraso = CheckBox1->Checked();
  // Works as a switch in two places: it turns on the range condition and makes the statement
  // compute the QTDE_ATRASOS and VALOR_ATRASOS figures, which stay NULL otherwise.
  Q_Cliente->ParamByName("DIAS_ATRASO").SetAsFloat(diasAtraso ? 1 : 0);
  // The range is tested against the days of the customer's oldest unpaid title. Overdue by 12 days
  // passes 5 to 15 and fails 0 to 10; a customer without unpaid titles gives NULL and is left out.
  Q_Cliente->ParamByName("DIA_INICIAL").SetAsFloat(diasAtraso ? SpinEdit1->Value() : 0);
  Q_Cliente->ParamByName("DIA_FINAL").SetAsFloat(diasAtraso ? SpinEdit2->Value() : 0);
  Q_Cliente->ParamByName("TIPO_BLOQUEIO").SetAsString(CheckBox2->Checked() ? "B" : "T");
  // With nothing selected ItemIndex is -1, which max turns into 0, all reasons.
  Q_Cliente->ParamByName("TIPO_MOTIVO").SetAsFloat(std::max(ComboBox1->ItemIndex(), 0));
  // Lifts the -1 from FormShow, so the key no longer limits the list.
  Q_Cliente->ParamByName("CHAVE").SetAsFloat(0);
  Q_Cliente->ParamByName("REGIAO_VENDA").SetAsFloat(CEdit3->Value());
  Q_Cliente->ParamByName("REPRESENTANTE").SetAsFloat(ceRepresentante->Value());
  ui::CursorGuard cursor;
  // The base reopens only a changed text; new filter values must show too.
  Q_Cliente->Close();
  AplicaFiltro(condicao, valores);
  // Covers the case where AplicaFiltro leaves the query closed, for example with an unchanged
  // condition.
  if (!Q_Cliente->Active()) Q_Cliente->Open();
}

// Sets, clears or inverts NOTIFICAR on the rows the grid holds. The codes are collected first,
// because Locate and Post move and change the data set that feeds the grid.
void TF_Historico_Cliente::Marcar(Marca marca) {
  if (!Q_Cliente->Active()) return;
  auto& dados = grdClientesDBBandedTableView1->DataController();
  std::vector<Variant> codigos;
  const int indiceCodigo = colCODIGO_CLIENTE->Index();
  for (int i = 0; i < dados.RecordCount(); ++i) codigos.push_back(dados.Values(i, indiceCodigo));
  for (const Variant& codigo : codigos) {
    if (!Q_Cliente->Locate("CODIGO_CLIENTE", codigo)) continue;
    const int atual = Q_Cliente->FieldByName("NOTIFICAR").AsInteger();
    // Inverting relies on the mark being 0 or 1: 1 - 1 is 0 and 1 - 0 is 1. Rows that already have
    // the wanted value are not edited.
    const int novo = marca == Marca::Todos ? 1 : marca == Marca::Nenhum ? 0 : 1 - atual;
    if (novo == atual) continue;
    Q_Cliente->Edit();
    Q_Cliente->FieldByName("NOTIFICAR").SetAsInteger(novo);
    Q_Cliente->Post();
  }
}

void TF_Historico_Cliente::btnMarcarTodosImportarClick(TObject*) { Marcar(Marca::Todos); }
void TF_Historico_Cliente::btnDesmarcarTodosImportarClick(TObject*) { Marcar(Marca::Nenhum); }
void TF_Historico_Cliente::btnInverterTodosImportarClick(TObject*) { Marcar(Marca::Inverte); }

// Gathers the marked customers with their figures and hands them to the composer. It walks
// Q_Cliente itself, so the current row moves from where the user left it.
void TF_Historico_Cliente::btnNotificarClick(TObject*) {
  if (MessageDlg("Deseja Gerar Notificações para os Clientes Selecionados?", mtConfirmation,
                 Buttons({mbYes, mbNo})) != mrYes)
    return;
  if (!Q_Cliente->Active()) return;
  Q_Cliente->First();
  std::unique_ptr<TF_Notify> composer(ui::Create<TF_Notify>(this));
  TStringList lista;
  // The list holds plain pointers, so this guard deletes the entities when the method ends, also
  // through an exception. Declared after lista, it is destroyed first, while the list still
  // exists.
  struct Libera {
    TStringList& l;
    ~Libera() {
      for (int i = 0; i < l.Count(); ++i) delete l.Objects(i);
    }
  } libera{lista};
  auto formata = [](double v) { return Variant(FormatFloat("#,###,##0.00", v)); };
  for (; !Q_Cliente->Eof(); Q_Cliente->Next()) {
    if (Q_Cliente->FieldByName("NOTIFICAR").AsInteger() != 1) continue;
    auto entidade = std::make_unique<TEntidade>();
    entidade->idEntidade = Variant(Q_Cliente->FieldByName("ID_ENTIDADE").AsString());
    // Declared inside the loop, so the sums start at 0 for each customer. Two overdue titles worth
    // 300 and one overdue cheque worth 100 add up to 3 and 400.
    double qVencidos = 0, vVencidos = 0, qVencer = 0, vVencer = 0, qAbertos = 0, vAbertos = 0;
    for (TQuery* estat : {Q_Titulo_Estat, Q_Cheque_Estat}) {
      // Closed before the new code is set, so that Open runs the statement again for this
      // customer.
      estat->Close();
      estat->ParamByName("CODIGO_CLIENTE").SetAsFloat(Q_Cliente->FieldByName("CODIGO_CLIENTE").AsFloat());
      estat->Open();
      qVencidos += Numero(estat, "QUANTIDADE_VENCIDOS");
      vVencidos += Numero(estat, "VALOR_VENCIDOS");
      qVencer += Numero(estat, "QUANTIDADE_A_VENCER");
      vVencer += Numero(estat, "VALOR_A_VENCER");
      qAbertos += Numero(estat, "QUANTIDADE_TOTAL_ABERTO");
      vAbertos += Numero(estat, "VALOR_TOTAL_ABERTO");
      estat->Close();
    }
    for (const char* tag : {"<EMPRESA_CNPJ>", "<EMPRESA_RAZAO_SOCIAL>", "<EMPRESA_ENDERECO>", "<EMPRESA_CEP>",
                            "<EMPRESA_UF>", "<EMPRESA_CIDADE>", "<LISTA_ANEXO>"})
      entidade->adicionarTag(Variant(tag), Variant(""));
    entidade->adicionarTag(Variant("<CLIENTE_CNPJ>"), Variant(Q_Cliente->FieldByName("CGC").AsString()));
    entidade->adicionarTag(Variant("<CLIENTE_RAZAO_SOCIAL>"), Variant(Q_Cliente->FieldByName("RAZAO_SOCIAL").AsString()));
    // The LISTA tags carry quantities and the TOTAL tags carry amounts, both with two decimals.
    entidade->adicionarTag(Variant("<CLIENTE_LISTA_ATRASADOS>"), formata(qVencidos));
    entidade->adicionarTag(Variant("<CLIENTE_TOTAL_ATRASADOS>"), formata(vVencidos));
    entidade->adicionarTag(Variant("<CLIENTE_LISTA_VENCER>"), formata(qVencer));
    entidade->adicionarTag(Variant("<CLIENTE_TOTAL_VENCER>"), formata(vVencer));
    entidade->adicionarTag(Variant("<CLIENTE_LISTA_ABERTOS>"), formata(qAbertos));
    entidade->adicionarTag(Variant("<CLIENTE_TOTAL_ABERTOS>"), formata(vAbertos));
    entidade->adicionarTag(Variant("<CLIENTE_LIMITE_CREDITO>"), formata(Numero(Q_Cliente, "VALOR_CREDITO_TOTAL")));
    entidade->adicionarTag(Variant("<CLIENTE_SALDO_LIMITE_CREDITO>"), formata(Numero(Q_Cliente, "SALDO_LIMITE")));
    // The key is read before release empties the pointer; from then on the guard on lista is
    // responsible for the entity.
    const std::string chave = entidade->idEntidade.AsString();
    lista.AddObject(chave, entidade.release());
  }
  composer->gerenciarNotificacoes(1, "ZELOR_VEN.ENTIDADE", &lista, EmpresaAtual().AsFloat(), true);
  // Modal, so the list and its entities outlive the user's work in the composer.
  composer->ShowModal();
}

// Opens the history of the current row and does nothing without one. Company and block setting are
// read again each time, as they may have changed since FormShow.
void TF_Historico_Cliente::B_NovoClick(TObject*) {
  if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return;
  Detalhe->v_DEFAULT_COMPANY = EmpresaAtual().AsFloat();
  const Variant bloqueio = LeConfiguracao("utiliza_bloqueio_entidade");
  Detalhe->v_utiliza_bloqueio_entidade = bloqueio.IsNull() ? 0 : bloqueio.AsInteger();
  // The detail form shares this query rather than a copy, so it starts on the row selected in the
  // grid.
  Detalhe->MainTable = Q_Cliente;
  Detalhe->ShowModal();
}

void TF_Historico_Cliente::grdClientesDblClick(TObject* Sender) { B_NovoClick(Sender); }

void TF_Historico_Cliente::Detalhe_Historico_Cliente(const std::string& Codigo_Cliente) {
  // Must come first: FormShow refills the field combo and resets the operator, which would undo
  // the choices made below.
  FormShow(this);
  edPesquisa->SetText(Codigo_Cliente);
  ComboCampo->SetItemIndex(0);
  ComboBox2->SetItemIndex(ComboBox2->Items()->IndexOf("="));
  btnLocalizarClick(this);
  // The search has finished by now. If it found nobody, the empty test in B_NovoClick keeps the
  // detail form closed.
  B_NovoClick(this);
}
