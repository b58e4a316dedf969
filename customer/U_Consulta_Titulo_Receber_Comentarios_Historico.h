#pragma once
// The collection comments of one receivable title, newest first, read-only.
#include "framework/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"

class TF_Consulta_Titulo_Receber_Comentarios_Historico : public TF_Single_Form {
 public:
  explicit TF_Consulta_Titulo_Receber_Comentarios_Historico(TComponent* owner);

  TQuery* Q_Comentario;
  TDataSource* DS_Comentario;
  TDBGrid* DBGrid_Comentario;
  TSpeedButton* B_OK;

  void B_OKClick(TObject* Sender);
  void Mostra(const Variant& sequencialTituloReceber);
};
