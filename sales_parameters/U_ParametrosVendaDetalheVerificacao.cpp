// What the editor keeps ready for the save-time checks of its record.
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"

// Two queries get their SQL here but are not opened; the customer query is opened later by
// HabilitaIntegracaoSafeTrace. This must run before CriaAbaSafeTrace, which hands
// DS_ClientesSafeTrace to its grid and closes Q_ClientesSafeTrace as its last act.
void TF_ParametrosVendaDetalhe::PreparaVerificacao() {
  Q_Permissao_Agente = NovaConsulta(this, "Q_Permissao_Agente");
  Q_Permissao_Agente->SQL().SetText(
      "select *\n"
      "  from zelor_ven.permissao_tipo_agente\n"
      " where id_parametro = :id_parametro");
  Q_ClientesSafeTrace = NovaConsulta(this, "Q_ClientesSafeTrace");
  Q_ClientesSafeTrace->SQL().SetText(
      "SELECT C.CODIGO_CLIENTE, C.CGC, C.RAZAO_SOCIAL\n"
      "  FROM ZELOR_FIN.CLIENTE C\n"
      " WHERE C.ATIVO_SAFE_TRACE = 1\n"
      " ORDER BY C.RAZAO_SOCIAL");
  DS_ClientesSafeTrace = make<TDataSource>("DS_ClientesSafeTrace");
  DS_ClientesSafeTrace->SetDataSet(Q_ClientesSafeTrace);
}

void TF_ParametrosVendaDetalhe::RodaPasso(const std::string& Nome) { Roda(Nome); }
