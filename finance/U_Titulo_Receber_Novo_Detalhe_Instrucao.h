#pragma once
// The editor of one collection instruction of a receivable title, and the
// read-only view of an instruction's observation.
#include "framework/C_DetailGrid2.h"
#include "framework/C_Filter.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2 {
 public:
  // `instrucao`: the title editor's instruction rows.
  TF_Titulo_Receber_Novo_Detalhe_Instrucao(TComponent* owner, TDataSource* instrucao);

  TDataSource* DSQ_Instrucao_Titulo;
  TDBEdit* DBEdit_Data;
  TDBEdit* DBEdit_Codigo;
  TSpeedButton* b_instrucao;
  TDBEdit* DBEdit_Descricao;
  TDBEdit* DBEdit_Complemento;
  TDBMemo* DBMemo_Observacao;

  void FormShow(TObject* Sender) override;
  void b_instrucaoClick(TObject* Sender);
  void DBEdit_CodigoExit(TObject* Sender);
  void B_NovoClick(TObject* Sender) override;
};

class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter {
 public:
  TF_Titulo_Receber_Novo_Observacao_Instrucao(TComponent* owner, TDataSource* instrucao);
  TDBMemo* DBMemo1;
  void FormShow(TObject* Sender);
};
