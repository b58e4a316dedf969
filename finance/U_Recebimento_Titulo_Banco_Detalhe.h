#pragma once
// The values editor of one settlement row: gross or net typed, additions and
// discounts with their accounts, date and remark. It edits the settlement
// screen's work query (a staged row, or a posted settlement for a change of
// accounts) and never ends a transaction.
#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Recebimento_Titulo_Banco_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Recebimento_Titulo_Banco_Detalhe(TComponent* owner);

  TPanel* Panel_Dados;
  TDBEdit* DBEdit_Especie;
  TDBEdit* DBEdit_Titulo;
  TDBEdit* DBEdit_Vencimento;
  TDBEdit* DBEdit_Valor;
  TDBEdit* DBEdit_Valor_Aberto;
  TDBEdit* DBEdit_Data;
  TRadioGroup* RadioGroup1;  // "&Bruto" / "&Líquido"
  TDBEdit* DBEdit_Bruto;
  TDBEdit* DBEdit_Liquido;
  TDBEdit* DBEdit_Acrescimo1;
  TDBEdit* DBEdit_Acrescimo2;
  TDBEdit* DBEdit_Desconto1;
  TDBEdit* DBEdit_Desconto2;
  TDBEdit* DBEdit_Conta_CA1;
  TDBEdit* DBEdit_Conta_CA2;
  TDBEdit* DBEdit_Conta_CD1;
  TDBEdit* DBEdit_Conta_CD2;
  TSpeedButton* b_conta_ca1;
  TSpeedButton* b_conta_ca2;
  TSpeedButton* b_conta_cd1;
  TSpeedButton* b_conta_cd2;
  TLabel* Label_CA1;
  TLabel* Label_CA2;
  TLabel* Label_CD1;
  TLabel* Label_CD2;
  TDBMemo* DBMemo_Observacao;

  // The date is editable only for the single-title kinds.
  bool HabilitaData = false;
  // Change of accounts of a posted settlement: amounts read-only.
  bool SomenteContas = false;

  void FormShow(TObject* Sender) override;
  void Atualiza_Valor();
  void Verifica_Opcao(TObject* Sender);
  void ContaExit(TObject* Sender);
  // The account search of one account field.
  void PesquisaConta(TDBEdit* Campo);
  void Grava() override;
  void B_GravaClick(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  // The staged row's delete ("Exclui" of the dialogs), committed at once.
  void ExcluiRegistro(TQuery* MTable) { TF_DetailGrid2::ExcluiRegistro(MTable); }

 private:
  void AtualizaDescricoes();
};

extern TF_Recebimento_Titulo_Banco_Detalhe* F_Recebimento_Titulo_Banco_Detalhe;
