#pragma once
// The pre-dated cheque settlement of the staged titles: the cheques are
// stored as they are entered; OK posts one settlement row per title and
// links it to every cheque.
#include <string>

#include "finance/U_Recebimento_Titulo.h"
#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Recebimento_Titulo_Banco_Detalhe;
class TF_Recebimento_Titulo_Cheque_Detalhe;

class TF_Recebimento_Titulo_Cheque : public TFilter {
 public:
  explicit TF_Recebimento_Titulo_Cheque(TComponent* owner);
  ~TF_Recebimento_Titulo_Cheque() override;

  TEdit* Edit_Conta;
  TSpeedButton* b_conta;
  TLabel* Label_Banco;
  TLabel* Label_Nome_Banco;
  TLabel* Label_Agencia;
  TLabel* Label_Nome_Agencia;
  TLabel* Label_Nome_Conta;
  TDBGrid* DBGrid_Titulos;
  TSpeedButton* B_Modifica_Titulo;
  TSpeedButton* B_Exclui_Titulo;
  TLabel* Label_Total_Titulos;
  TDBGrid* DBGrid_Cheques;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Modifica_Cheque;
  TSpeedButton* B_Exclui_Cheque;
  TLabel* Label_Total_Cheques;
  TQuery* Q_Total;
  TQuery* Q_Sequencia;
  TF_Recebimento_Titulo_Banco_Detalhe* F_Detalhe = nullptr;
  TF_Recebimento_Titulo_Cheque_Detalhe* F_Cheque = nullptr;

  std::string operacao;
  std::string operacao_cheque;

  void FormShow(TObject* Sender);
  void Edit_ContaExit(TObject* Sender);
  void b_contaClick(TObject* Sender);
  void B_AdicionaClick(TObject* Sender);
  void B_Modifica_ChequeClick(TObject* Sender);
  void B_Exclui_ChequeClick(TObject* Sender);
  void B_Modifica_TituloClick(TObject* Sender);
  void B_Exclui_TituloClick(TObject* Sender);
  void B_OKClick(TObject* Sender) override;
  void B_CancelaClick(TObject* Sender) override;
  // At most one cheque when several titles are staged.
  void RegraUmCheque();
  void Valor_Total_Cheque();
  void Cancelar_Operacao();
  // The new cheque's defaults; false (and the cheque dropped) without the account.
  void Q_Cheque_PreAfterInsert(TDataSet& DataSet);

 private:
  void GaranteTransacao();
  finance::PontoDoDialogo ponto_;
};
