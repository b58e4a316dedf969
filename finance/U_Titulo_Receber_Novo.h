#pragma once
// The receivable titles list and its title editor, as far as the customer
// credit detail uses them: the list's query with its parameters and criteria
// blocks, and the editor over the list's current title.
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Titulo_Receber_Novo_Detalhe(TComponent* owner);

  TDataSource* DS_Titulo_Receber;
  TPanel* Panel_Dados;
  TDBEdit* DBEdit_Chave;
  TDBEdit* DBEdit_Empresa;
  TDBEdit* DBEdit_Numero;
  TDBEdit* DBEdit_Cliente;
  TDBEdit* DBEdit_Razao_Social;
  TDBEdit* DBEdit_Emissao;
  TDBEdit* DBEdit_Vencimento;
  TDBEdit* DBEdit_Valor;
  TDBEdit* DBEdit_Valor_Atualizado;
  TDBEdit* DBEdit_Valor_Aberto;
  TDBEdit* DBEdit_Liquidacao;
};

class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
 public:
  explicit TF_Titulo_Receber_Novo(TComponent* owner);
  ~TF_Titulo_Receber_Novo() override;

  TQuery* Q_Titulo_Receber;
  TUpdateSQL* Upd_Titulo_Receber;
  TDataSource* DS_Titulo_Receber;
  TDBGrid* DBGrid1;

  void FormShow(TObject* Sender) override;
  // Binds HOJE and USUARIO and switches the criteria blocks by CHAVE,
  // EMPRESA and the open/settled/overdue flags.
  void Q_Titulo_ReceberBeforeOpen(TDataSet& DataSet);
};

extern TF_Titulo_Receber_Novo* F_Titulo_Receber_Novo;
extern TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe;
