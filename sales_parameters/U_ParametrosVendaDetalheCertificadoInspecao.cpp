/*
 * Builds a detail form over the certificate-observation query of F_ParametrosVendaDetalhe: one
 * data source feeds a read-only code and two memos for the general and body texts, so the controls
 * follow whichever row that query stands on.
 */
#include "sales_parameters/U_ParametrosVendaDetalheCertificadoInspecao.h"

#include "sales_parameters/U_ParametrosVendaDetalhe.h"

TF_ParametrosVendaDetalheCertificadoInspecao::TF_ParametrosVendaDetalheCertificadoInspecao(TComponent* owner)
    : TCF_DetailGridXE(owner) {
  SetCaption("Detalhes Observação Certificado Inspeção Sanitária");
  // No show, close or activation routine of the base: no question, no read-only mode.
  OnShow = nullptr;
  OnClose = nullptr;
  OnActivate = nullptr;
  DS_Certificado = make<TDataSource>("DS_Certificado");
  // The link is made only here, so the editor form must exist before this one is created;
  // otherwise the data source has no dataset and the controls show no data.
  if (F_ParametrosVendaDetalhe) DS_Certificado->SetDataSet(F_ParametrosVendaDetalhe->Q_Certificado_Inspecao);
  LabelCodigo = make<TLabel>("LabelCodigo").Caption("Código");
  DBEditCodigo = make<TDBEdit>("DBEditCodigo").DataSource(DS_Certificado).DataField("ID_PARAMETROS_OBS_CERTIFICADO")
                     .ReadOnly(true);
  LabelObservacaoGeral = make<TLabel>("LabelObservacaoGeral").Caption("Observação Geral");
  DBMemoObservacaoGeral = make<TDBMemo>("DBMemoObservacaoGeral").DataSource(DS_Certificado)
                              .DataField("OBSERVACAO_GERAL");
  LabelObservacaoCorpo = make<TLabel>("LabelObservacaoCorpo").Caption("Observação Corpo");
  DBMemoObservacaoCorpo = make<TDBMemo>("DBMemoObservacaoCorpo").DataSource(DS_Certificado)
                              .DataField("OBSERVACAO_CORPO");
}
