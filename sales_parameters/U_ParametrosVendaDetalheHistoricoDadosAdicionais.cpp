/*
 * Builds a grid over the change log of one company's parameter and hands the focused row to the
 * editor. The constructor chains query, data source and grid view, but neither binds EMPRESA nor
 * opens the query, so both must happen before rows can appear. A double click and the save button
 * share one handler, which writes through the global F_ParametrosVendaDetalhe and then closes the
 * form.
 */
#include "sales_parameters/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"

#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"

TF_ParametrosVendaDetalheHistoricoDadosAdicionais::TF_ParametrosVendaDetalheHistoricoDadosAdicionais(TComponent* owner)
    : TCF_DetailGridXE(owner) {
  SetCaption("Detalhe Vendas  Histórico Dados Adicionais");
  OnShow = nullptr;
  OnClose = nullptr;
  OnActivate = nullptr;
  Q_historico = NovaConsulta(this, "Q_historico");
  // The log stores its key as text, so the company number is appended to a fixed prefix: EMPRESA 5
  // matches 'CODIGO_EMPRESA: 5', space included.
  Q_historico->SQL().SetText(
      " SELECT /*PRG 8882*/ \n"
      "               USUARIO, \n"
      "               DATA_ALTERACAO,\n"
      "               SUBSTR(VALOR_ATUAL,1,255) VALOR_ANTERIOR,\n"
      "               VALOR_ATUAL VERSAO\n"
      "   FROM ZELOR.PARAMETRO_LOG\n"
      " WHERE NOME_TABELA  = 'ZELOR_VEN.PARAMETROS'\n"
      "      AND NOME_CAMPO   = 'DADOS_ADICIONAIS_DANFE'\n"
      "      AND CHAVE_TABELA = 'CODIGO_EMPRESA: '||:EMPRESA\n"
      "  ORDER BY DATA_ALTERACAO DESC");
  DS_historico = make<TDataSource>("DS_historico");
  DS_historico->SetDataSet(Q_historico);
  cxGridHistorico = make<TcxGrid>("cxGridHistorico").Align(alClient);
  cxGridHistoricoDBTV = make<TcxGridDBTableView>("cxGridHistoricoDBTV");
  cxGridHistorico->SetActiveView(cxGridHistoricoDBTV);
  cxGridHistoricoDBTV->DataController().SetDataSource(DS_historico);
  cxGridHistoricoDBTV->OptionsView.GroupByBox = false;
  cxGridHistoricoDBTV->OptionsData.Inserting = false;
  cxGridHistoricoDBTV->OptionsData.Deleting = false;
  for (auto [caption, campo] : {std::pair{"Usuário", "USUARIO"}, std::pair{"Data Alteração", "DATA_ALTERACAO"},
                                std::pair{"Versão Anterior", "VERSAO"}}) {
    TcxGridDBColumn* c = cxGridHistoricoDBTV->CreateColumn();
    c->SetCaption(caption);
    c->DataBinding.FieldName = campo;
  }
  cxGridHistoricoDBTV->OnDblClick = ui::Bind(this, &TF_ParametrosVendaDetalheHistoricoDadosAdicionais::cxGridHistoricoDBTVDblClick);
  B_Grava->SetCaption("&Retornar Observação para o Valor Selecionado");
  B_Novo->SetVisible(false);
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::B_GravaClick(TObject*) {
  // Without an editor, an open query and at least one row, nothing is copied, yet the form still
  // closes. Otherwise the version replaces the memo's whole text.
  if (F_ParametrosVendaDetalhe && Q_historico->Active() && !Q_historico->IsEmpty())
    F_ParametrosVendaDetalhe->mmDados->Lines()->SetText(Q_historico->FieldByName("VERSAO").AsString());
  Close();
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::cxGridHistoricoDBTVDblClick(TObject* Sender) {
  B_GravaClick(Sender);
}
