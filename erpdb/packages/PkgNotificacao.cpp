// ZELOR.PKG_NOTIFICACAO: the job queue of the daily routines and the e-mail
// reminder of receivable titles falling due.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgNotificacao(Registry& r) {
  const std::vector<Param> criar = {In("JOB"), In("P_NEXTDATE", OraType::Date), In("P_INTERVAL", OraType::Varchar2),
                                    In("P_WHAT", OraType::Varchar2)};
  r.Procedure("ZELOR.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO", criar, [](Session& s, Args& a) {
    PutJob(s, a[0], a[1], a[2], a[3], "ZELOR.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO");
    return Value();
  });
  r.Procedure("ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO", {In("JOB")}, [](Session& s, Args& a) {
    DropJob(s, a[0], "ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO");
    return Value();
  });

  // One notification per open title due today of each company that has the
  // reminder on, to the customer's e-mail, with the company's auto-text as
  // subject and message and the process's sender; a title already notified today is left alone.
  SqlProcedure(
      r, "ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA", {},
      {"INSERT INTO ZELOR.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, "
       "REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA) "
       "SELECT ZELOR.SQ_NOTIFICACAO.NEXTVAL, A.ID_PROCESSO_NOTIFICACAO, SYSDATE, TRIM(USER), 'E', PN.REMETENTE_DEFAULT, "
       "C.E_MAIL, A.ASSUNTO, "
       "A.MENSAGEM, 0, 'ZELOR_FIN.TITULO_RECEBER', TO_CHAR(T.SEQUENCIAL_TITULO_RECEBER), T.CODIGO_EMPRESA "
       "FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.CLIENTE C, ZELOR_VEN.PARAMETROS P, ZELOR.AUTO_TEXTO A, "
       "ZELOR.PROCESSO_NOTIFICACAO PN "
       "WHERE C.CODIGO_CLIENTE = T.CODIGO_CLIENTE AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
       "AND P.NOTIFICAR_TITULO_VENCENDO = 1 AND A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO "
       "AND PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO AND C.E_MAIL IS NOT NULL "
       "AND T.DATA_BAIXA IS NULL AND TRUNC(T.DATA_VENCIMENTO) = TRUNC(SYSDATE) "
       "AND NOT EXISTS (SELECT 1 FROM ZELOR.NOTIFICACAO N WHERE N.TABELA = 'ZELOR_FIN.TITULO_RECEBER' "
       "AND N.CHAVE = TO_CHAR(T.SEQUENCIAL_TITULO_RECEBER) AND TRUNC(N.DATA_CRIACAO) = TRUNC(SYSDATE))"});
}

}  // namespace erpdb::packages
