// The "Gerenciamento Carteira Serasa" tab of the credit detail: the blocks the
// credit bureau sent for the customer in the period, and the focused block's
// fields cut out by its layout.
#include "customer/CarteiraSerasa.h"
#include "customer/U_Historico_Cliente.h"
#include "customer/U_Historico_Cliente_Detalhe.h"
#include "platform/db/DB.h"
#include "platform/ui/cxGrid.h"

// Builds the tab's two queries and two grids but opens nothing. It has to run before
// AbreCarteiraSerasa and DecodificaBlocoSerasa, which use these objects directly.
void TF_Historico_Cliente_Detalhe::CriaSerasa() {
  // Both ends of the period are included, and only blocks with VISUALIZA = 1 are listed, newest
  // reference date first. A processing type other than 'D', null included, reads "Semanal". The
  // block text is cut to its first 254 characters, so the decoding sees no more than that.
  Q_CarteiraSerasa = make<TQuery>("Q_CarteiraSerasa").Database("Data_Base").Sql(R"(SELECT DISTINCT S.ID_SERASA_MONITORAMENTO, S.DATA_REFERENCIA,
       DECODE(S.TIPO_PROCESSAMENTO, 'D', 'Diário', 'Semanal') DESC_PROCESSAMENTO, B.ID_BLOCO_SERASA_MONITORAMENTO,
       B.INDICADOR_INFORMACAO, B.BLOCO, B.TIPO_INFORMACAO, SUBSTR(I.INFORMACAO_BLOCO, 1, 254) INFORMACAO_BLOCO,
       B.ID_BLOCO_SERASA_MONITORAMENTO || ' - ' || B.DESCRICAO_BLOCO_SERASA GRUPO,
       B.INDICADOR_INFORMACAO || ' - ' || B.DESC_INDICADOR_INFORMACAO DESC_INDICADOR_INFORMACAO,
       B.BLOCO || ' - ' || B.DESCRICAO_BLOCO DESC_BLOCO,
       B.TIPO_INFORMACAO || ' - ' || B.DESCRICAO_TIPO_INFORMACAO DESC_TIPO_INFORMACAO
  FROM ZELOR_FIN.SERASA_MONITORAMENTO S, ZELOR_FIN.SERASA_MONITORAMENTO_ITEM I, ZELOR_FIN.BLOCO_SERASA_MONITORAMENTO B
 WHERE I.ID_SERASA_MONITORAMENTO = S.ID_SERASA_MONITORAMENTO
   AND I.CODIGO_CLIENTE = :codigo_cliente
   AND S.DATA_REFERENCIA BETWEEN :data_ini AND :data_fim
   AND B.ID_BLOCO_SERASA_MONITORAMENTO = I.ID_BLOCO_SERASA_MONITORAMENTO
   AND B.VISUALIZA = 1
 ORDER BY S.DATA_REFERENCIA DESC, B.ID_BLOCO_SERASA_MONITORAMENTO)");
  // Gives the layout fields of one block in order of start position. The EXISTS makes the result
  // empty when the customer has no item of that block.
  Q_CarteiraSerasaDetalhe = make<TQuery>("Q_CarteiraSerasaDetalhe").Database("Data_Base").Sql(R"(SELECT DISTINCT LI.ID_LAYOUT_SERASA_MONITORA_ITEM, LI.CAMPO, LI.TIPO, LI.POSICAO_INICIAL, LI.TAMANHO,
       LI.FORMATO, LI.DESCRICAO
  FROM ZELOR_FIN.LAYOUT_SERASA_MONITORA L, ZELOR_FIN.LAYOUT_SERASA_MONITORA_ITEM LI
 WHERE L.ID_BLOCO_SERASA_MONITORAMENTO = :id_bloco_serasa_monitoramento
   AND LI.ID_LAYOUT_SERASA_MONITORA = L.ID_LAYOUT_SERASA_MONITORA
   AND EXISTS (SELECT 1 FROM ZELOR_FIN.SERASA_MONITORAMENTO_ITEM I
                WHERE I.ID_BLOCO_SERASA_MONITORAMENTO = L.ID_BLOCO_SERASA_MONITORAMENTO
                  AND I.CODIGO_CLIENTE = :codigo_cliente)
 ORDER BY LI.POSICAO_INICIAL, LI.ID_LAYOUT_SERASA_MONITORA_ITEM)");
  // Only the block list gets a data source; the layout query is read row by row in code and is not
  // shown.
  DS_CarteiraSerasa = make<TDataSource>("DS_CarteiraSerasa").DataSet(Q_CarteiraSerasa);

  tsGerenciamentoCarteira = make<TTabSheet>("tsGerenciamentoCarteira").PageControl(PageControl1)
                                .Caption("Gerenciamento Carteira Serasa");
  cxGridCarteiraView = make<TcxGridDBTableView>("cxGridCarteiraView");
  cxGridCarteiraView->DataController().SetDataSource(DS_CarteiraSerasa);
  cxGridCarteiraView->OptionsData.Editing = false;
  cxGridCarteiraView->OptionsData.Inserting = false;
  cxGridCarteiraView->OptionsData.Deleting = false;
  // The reference date and the delivery kind group the rows; only "Grupo" shows.
  auto coluna = [&](const char* nome, const char* campo, const char* titulo, bool visivel) {
    TcxGridDBColumn* c = make<TcxGridDBColumn>(nome).Caption(titulo);
    c->SetGridView(cxGridCarteiraView);
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    c->SetVisible(visivel);
    return c;
  };
  coluna("colDataReferencia", "DATA_REFERENCIA", "Data Referência", false);
  coluna("colTipoProcessamento", "DESC_PROCESSAMENTO", "Tipo Processamento", false);
  coluna("colGrupo", "GRUPO", "Grupo", true);
  coluna("colIdBloco", "ID_BLOCO_SERASA_MONITORAMENTO", "Bloco", false);
  coluna("colIndicador", "DESC_INDICADOR_INFORMACAO", "Indicador", false);
  coluna("colDescBloco", "DESC_BLOCO", "Bloco", false);
  coluna("colTipoInformacao", "DESC_TIPO_INFORMACAO", "Tipo Informação", false);
  coluna("colInformacao", "INFORMACAO_BLOCO", "Informação", false);
  // Moving the focus in the left grid rebuilds the right one for the newly focused block.
  cxGridCarteiraView->OnFocusedRecordChanged = [this](TObject*) { DecodificaBlocoSerasa(); };
  cxGridCarteira = make<TcxGrid>("cxGridCarteira").Parent(tsGerenciamentoCarteira).Align(alLeft);
  cxGridCarteira->SetActiveView(cxGridCarteiraView);

  // This view gets no columns here, because they depend on the layout of the focused block;
  // DecodificaBlocoSerasa creates them.
  cxGridCamposView = make<TcxGridDBTableView>("cxGridCamposView");
  cxGridCamposView->OptionsData.Editing = false;
  cxGridCamposView->OptionsData.Inserting = false;
  cxGridCamposView->OptionsData.Deleting = false;
  cxGridCampos = make<TcxGrid>("cxGridCampos").Parent(tsGerenciamentoCarteira).Align(alClient);
  cxGridCampos->SetActiveView(cxGridCamposView);
}

void TF_Historico_Cliente_Detalhe::AbreCarteiraSerasa() {
  // Closed ahead of the guard, so that without an open customer row the previous customer's blocks
  // are not kept in the list.
  Q_CarteiraSerasa->Close();
  if (!F_Historico_Cliente || !F_Historico_Cliente->Q_Cliente->Active() || F_Historico_Cliente->Q_Cliente->IsEmpty())
    return;
  Q_CarteiraSerasa->ParamByName("codigo_cliente")
      .SetValue(F_Historico_Cliente->Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  AbrePeriodo(Q_CarteiraSerasa, "data_ini", "data_fim");
  // Called directly so that the fields match the reopened list even if the grid reports no focus
  // change. It copes with a closed or empty list.
  DecodificaBlocoSerasa();
}

// Always deletes column 0, which relies on a deleted column leaving its view: with three columns
// the count goes 3, 2, 1, 0. The null check covers a view that has not been made yet.
void TF_Historico_Cliente_Detalhe::RemoveCamposSerasa() {
  if (!cxGridCamposView) return;
  while (cxGridCamposView->ColumnCount() > 0) delete cxGridCamposView->Columns(0);
}

// Turns the focused block's text into an in-memory table with a single row and one column per
// decoded field. Table, data source and grid columns are rebuilt on each call, since another block
// may have other fields.
void TF_Historico_Cliente_Detalhe::DecodificaBlocoSerasa() {
  // The old objects go in order of dependence: columns, the view's link, the data source, then the
  // dataset. Otherwise the view or the source would for a time refer to something already deleted.
  RemoveCamposSerasa();
  cxGridCamposView->DataController().SetDataSource(nullptr);
  delete DS_CamposSerasa;
  // Both pointers are set to null because the returns below can leave without new objects, and the
  // next call deletes them again.
  DS_CamposSerasa = nullptr;
  delete cdsCamposSerasa;
  cdsCamposSerasa = nullptr;
  if (!Q_CarteiraSerasa->Active() || Q_CarteiraSerasa->IsEmpty()) return;
  // Key and text come from the query's current row, which the bound grid moves along with its
  // focus.
  const Variant bloco = Q_CarteiraSerasa->FieldByName("ID_BLOCO_SERASA_MONITORAMENTO").Value();
  const std::string texto = Q_CarteiraSerasa->FieldByName("INFORMACAO_BLOCO").AsString();
  Q_CarteiraSerasaDetalhe->Close();
  Q_CarteiraSerasaDetalhe->ParamByName("id_bloco_serasa_monitoramento").SetValue(bloco);
  Q_CarteiraSerasaDetalhe->ParamByName("codigo_cliente")
      .SetValue(F_Historico_Cliente->Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  Q_CarteiraSerasaDetalhe->Open();
  // A block without a layout leaves the right grid empty.
  if (Q_CarteiraSerasaDetalhe->IsEmpty()) return;
  std::vector<customer::CampoLayout> layout;
  for (TQuery* q = Q_CarteiraSerasaDetalhe; !q->Eof(); q->Next())
    layout.push_back({q->FieldByName("CAMPO").AsString(), q->FieldByName("TIPO").AsString(),
                      q->FieldByName("POSICAO_INICIAL").AsInteger(), q->FieldByName("TAMANHO").AsInteger(),
                      q->FieldByName("FORMATO").AsString(), q->FieldByName("DESCRICAO").AsString()});
  const std::vector<customer::CampoDecodificado> campos = customer::DecodificaBloco(texto, layout);
  cdsCamposSerasa = new TClientDataSet(this);
  // The definitions must be complete before CreateDataSet builds the table from them. A string
  // column needs a size, so a length of 8 stays 8 and a length of 0 becomes 1.
  for (const auto& c : campos) cdsCamposSerasa->FieldDefs().Add(c.nome, ftString, std::max(c.tamanho, 1));
  cdsCamposSerasa->CreateDataSet();
  // Opens the only row; the loop fills one field of it for each column it adds, and Post closes
  // it.
  cdsCamposSerasa->Append();
  for (const auto& c : campos) {
    // The form owns the column, so without RemoveCamposSerasa the columns of earlier blocks would
    // pile up until the form is destroyed.
    TcxGridDBColumn* col = new TcxGridDBColumn(this);
    col->SetGridView(cxGridCamposView);
    col->DataBinding.FieldName = c.nome;
    col->SetCaption(c.titulo);
    col->HeaderAlignmentHorz = taCenter;
    col->SetWidth(150);
    col->Options.Editing = false;
    cdsCamposSerasa->FieldByName(c.nome).SetAsString(c.valor);
  }
  cdsCamposSerasa->Post();
  // Connected last, so that the view meets a finished table with its row already posted.
  DS_CamposSerasa = new TDataSource(this);
  DS_CamposSerasa->SetDataSet(cdsCamposSerasa);
  cxGridCamposView->DataController().SetDataSource(DS_CamposSerasa);
}
