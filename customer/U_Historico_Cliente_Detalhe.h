#pragma once
// The credit detail of one customer of the history list, or of its network:
// the credit panel, the period and key list 1, the statistics and the
// network members.
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Historico_Cliente_Detalhe_Ocorrencia;

class TF_Historico_Cliente_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Historico_Cliente_Detalhe(TComponent* owner);

  TQuery* Q_Credito_Cliente;
  TQuery* qryMatrizFilial;
  TQuery* Q_Titulo_Estat;
  TQuery* Q_Cheque_Estat;
  TQuery* Q_Titulo;
  TQuery* Q_Rede;
  TQuery* Q_Ocorrencia;
  TUpdateSQL* UpdateSQL_Ocorrencia;
  TDataSource* DS_Ocorrencia;
  TDataSource* DS_Titulo;
  TDataSource* DS_Lista;
  TDataSource* DS_Titulo_Estat;
  TDataSource* DS_Cheque_Estat;
  TDataSource* DS_Rede;

  TPanel* Panel_Cabecalho;
  TDBEdit* DBEdit_Codigo;
  TDBEdit* DBEdit_Razao;
  TDBEdit* DBEdit_Fantasia;
  TLabel* Label_CGC;
  TDBEdit* DBEdit_CGC;
  TDBEdit* DBEdit_Inscricao;
  TDBEdit* DBEdit_Regiao;
  TLabel* Label_Periodo;
  TDateEdit* DateEdit1;
  TLabel* Label_Ate;
  TDateEdit* DateEdit2;
  TSpeedButton* B_Executar;
  TCheckBox* cbConsiderarRede;

  TGroupBox* GroupBox_Situacao;
  TLabel* lbLimiteCliente;
  TLabel* lbDebitoCliente;
  TLabel* lbDisponivelCliente;
  TLabel* lbLimitePedidoCliente;
  TLabel* lbPedidosCliente;
  TLabel* lbLimiteRede;
  TLabel* lbDebitoRede;
  TLabel* lbDisponivelRede;
  TLabel* lbLimitePedidoRede;
  TLabel* lbPedidosRede;
  TLabel* lbSituacao;
  TLabel* lbAtualizacao;
  TSpeedButton* btnAtualizaLimiteCredito;
  TSpeedButton* b_detalhe;

  TPageControl* PageControl1;
  TTabSheet* TabEndereco;
  TTabSheet* TabTitulos;
  TCheckBox* cbLiquidados;
  TCheckBox* cbEmAberto;
  TCheckBox* cbAtrasados;
  TSpinEdit* seDiaInicial;
  TLabel* lbAteDias;
  TSpinEdit* seDiaFinal;
  TDBGrid* DBGrid_Titulo;
  TTabSheet* TabEstatisticas;
  TTabSheet* TabRede;
  TTabSheet* TabOcorrencias;
  TDBGrid* DBGrid_Ocorrencia;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Modifica;
  TSpeedButton* B_ExcluiOcorrencia;
  TSpeedButton* B_AbrirAnexo;
  TRadioGroup* rgFiltroOcorrencia;
  TF_Historico_Cliente_Detalhe_Ocorrencia* F_Ocorrencia;
  TDBGrid* DBGrid_Rede;

  // Set by the list before each showing.
  double v_DEFAULT_COMPANY = 0;
  int v_utiliza_bloqueio_entidade = 0;

  void FormShow(TObject* Sender) override;
  void B_ExecutarClick(TObject* Sender);
  void btnAtualizaLimiteCreditoClick(TObject* Sender);
  void cbConsiderarRedeMouseUp(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void cbTitulosClick(TObject* Sender);
  void b_detalheClick(TObject* Sender);
  // Reloads the occurrences with the filter's kind.
  void Atualiza_Ocorrencia();
  void B_AdicionaClick(TObject* Sender);
  void B_ModificaClick(TObject* Sender);
  void B_ExcluiOcorrenciaClick(TObject* Sender);
  void B_AbrirAnexoClick(TObject* Sender);
  void cbAtrasadosClick(TObject* Sender);
  // The credit panel of the list's current customer, from the statement the
  // company's parameters choose.
  void AtualizaCredito();
  // Where the panel's values show: under "Cliente" or under "Rede".
  void RegraPainelRede();

 private:
  void CarregaAba(bool forcado);
  void AbreTitulos();
  TDateTime vDataAtual = 0;
  int vUtilizaReplicacaoDados = 0;
  int vUtilizaLimiteCreditoRpl = 0;
};
