/*
 * Shows the comments of one receivable title in a modal window, using one query that Mostra binds
 * to the title and opens before the window appears.
 */
#include "customer/U_Consulta_Titulo_Receber_Comentarios_Historico.h"

#include "customer/GradeColunas.h"

TF_Consulta_Titulo_Receber_Comentarios_Historico::TF_Consulta_Titulo_Receber_Comentarios_Historico(TComponent* owner)
    : TF_Single_Form(owner) {
  SetCaption("Comentários sobre cobrança");
  // SUBSTR keeps the first 200 characters, so a longer comment appears cut in the grid.
  Q_Comentario = make<TQuery>("Q_Comentario").Database("Data_Base").Sql(R"(SELECT C.DATA_OCORRENCIA, SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO, C.USUARIO
  FROM ZELOR_FIN.COMENTARIO_TITULO_RECEBER C
 WHERE C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY C.DATA_OCORRENCIA DESC)");
  DS_Comentario = make<TDataSource>("DS_Comentario").DataSet(Q_Comentario);
  DBGrid_Comentario = make<TDBGrid>("DBGrid_Comentario").Align(alClient).DataSource(DS_Comentario).ReadOnly(true);
  customer::Colunas(DBGrid_Comentario, {{"DATA_OCORRENCIA", "Data"}, {"COMENTARIO", "Comentário"}, {"USUARIO", "Usuário"}});
  B_OK = BotaoBarra("B_OK", "&OK", "").OnClick(this, &TF_Consulta_Titulo_Receber_Comentarios_Historico::B_OKClick);
}

void TF_Consulta_Titulo_Receber_Comentarios_Historico::B_OKClick(TObject*) { Close(); }

void TF_Consulta_Titulo_Receber_Comentarios_Historico::Mostra(const Variant& sequencialTituloReceber) {
  // Closing first lets the same window serve another title, because the new key takes effect when
  // the query is opened again. A title without comments gives an empty grid.
  Q_Comentario->Close();
  Q_Comentario->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(sequencialTituloReceber);
  Q_Comentario->Open();
  ShowModal();
}
