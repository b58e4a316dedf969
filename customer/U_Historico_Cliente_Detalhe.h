/*
 * Shows the credit data of the customer that is current in MainTable and lets the user change its
 * terms or block and unblock it. AbreCliente loads the customer's row into Q_Cliente,
 * b_alteraClick puts it in edit, and GravaCliente writes it back through UpdateSQL_Cliente. The
 * block actions run on the database first and then bring that same row into line through
 * ReescreveSituacao. What may be edited follows from shared state: the frozen limit read with
 * Q_Cliente, the right in Q_Permissao, and whether b_gravar is enabled.
 */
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

// Only pointers to these types are held below, so forward declarations are enough and users of
// this header do not have to take in their headers.
class TF_Historico_Cliente_Detalhe_Ocorrencia;
class TClientDataSet;
class TcxGrid;
class TcxGridDBTableView;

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

  // The customer's own row (credit terms, block data), written only by "&Gravar"
  // and the block actions through UpdateSQL_Cliente.
  TQuery* Q_Cliente;
  // The statement binds fields of Q_Cliente by name, so a column that is to be saved must be both
  // selected by that query and set by this statement.
  TUpdateSQL* UpdateSQL_Cliente;
  TDataSource* DS_Cliente;
  TQuery* Q_Pedido;
  TQuery* Q_Produtos;
  TQuery* Q_DadosCredito;
  TQuery* Q_Representante;
  TQuery* Q_Proprietario;
  TQuery* Q_Cisp_Alerta;
  TQuery* Q_Historico_Alteracao;
  // Decides in b_gravarClick whether a changed limit needs a reason, and gives the number of days
  // proposed for the new evaluation period.
  TQuery* Q_Parametros;
  TQuery* Q_ParametrosVendas;
  // Closed or empty counts as no right: only a row with PERM_AJUSTAR_LIMITE_CONGELADO equal to 1
  // lets the user unfreeze a frozen limit or edit it while it is frozen.
  TQuery* Q_Permissao;
  // Refilled by Verifica_Bloqueio. No row, or a TIPO other than 'B', means the customer is not
  // blocked, and b_bloquearClick then offers a block instead of a release.
  TQuery* Q_Verifica;
  TQuery* Q_Bloqueio;
  TQuery* Q_Bloqueio_Entidade;
  // This query and the next return one count each for the other members of the network. They are
  // opened by ChecagemRede, which needs both before it can decide whether to ask the user.
  TQuery* Q_TitulosVencidosRede;
  TQuery* Q_ChequesDevolvidosRede;
  TQuery* Q_HistoricoPontualidade;
  TQuery* Q_CarteiraSerasa;
  TQuery* Q_CarteiraSerasaDetalhe;
  TDataSource* DS_Pedido;
  TDataSource* DS_Produtos;
  TDataSource* DS_DadosCredito;
  TDataSource* DS_Representante;
  TDataSource* DS_Proprietario;
  TDataSource* DS_Cisp_Alerta;
  TDataSource* DS_Historico_Alteracao;
  TDataSource* DS_Bloqueio;
  TDataSource* DS_Bloqueio_Entidade;
  TDataSource* DS_HistoricoPontualidade;
  TDataSource* DS_CarteiraSerasa;

  TSpeedButton* bt_Grafico;
  TSpeedButton* SpeedButton1;
  TSpeedButton* b_analise;
  TSpeedButton* B_Detalhes_Itens_Notas;
  TTabSheet* TabFaturamento;
  TDBGrid* DBGrid_Pedido;
  TTabSheet* TabProdutos;
  TDBGrid* DBGrid_Produtos;
  TSpeedButton* b_comentario;
  TLabel* lbTipoPessoa;
  TLabel* lbMaiorAcumulo;
  TDBGrid* DBGrid_DadosCredito;
  TTabSheet* TabAgentes;
  TDBGrid* DBGrid_Representante;
  TTabSheet* TabSocios;
  TDBGrid* DBGrid_Proprietario;
  TTabSheet* TabCisp;
  TCheckBox* cbCispInclusao;
  TCheckBox* cbCispExclusao;
  TLabel* lbMaiorAcumuloCisp;
  TLabel* lbDataMaiorAcumuloCisp;
  TDBGrid* DBGrid_Cisp;
  TTabSheet* TabHistoricoAlteracao;
  TDateEdit* edtDataIniHistorico;
  TDateEdit* edtDataFimHistorico;
  TSpeedButton* B_FiltrarHistorico;
  TDBGrid* DBGrid_Historico_Alteracao;

  // "Crédito/Bloqueio": the credit terms and the block history.
  TTabSheet* TabCredito;
  TGroupBox* GroupBox_Cadastro;
  TDBEdit* dbLimiteCrdCliente;
  TDBEdit* edtSituacaoCliente;
  TSpeedButton* b_situacao;
  TDBText* lbDescricaoSituacao;
  TDBEdit* DBEdit1;
  TDBComboBox* DBComboLimitePor;
  TDBCheckBox* DBCheckBox1;
  TDBEdit* DBEdit2;
  TDBCheckBox* DBCheckBox4;
  TDBEdit* seDiasBloqueio;
  TDBCheckBox* DBCheckBox5;
  TDBCheckBox* DBCheckBox6;
  TDBEdit* DBEdit3;
  TDBCheckBox* chkIsentaPontualidade;
  TDBCheckBox* ckbIgnorarLimiteCreditoMatriz;
  TLabel* lbMotivo;
  TDBEdit* txtMotivo;
  TLabel* lbEmAvaliacaoAte;
  TDBEdit* txtEmAvaliacaoAte;
  TLabel* lbLimiteAlteradoPor;
  TDBEdit* txtLimiteAlteradoPor;
  TPanel* Pn_LimiteSolicitado;
  TDBEdit* edtLimiteSolicitado;
  TSpeedButton* SpdB_SolicitarCredito;
  TSpeedButton* b_altera;
  // Its enabled state doubles as the edit-mode flag: RegraLimiteSituacao locks the limit and the
  // situation while this button is disabled. Code that enters or leaves edit mode must therefore
  // set the button before it calls that rule.
  TSpeedButton* b_gravar;
  TSpeedButton* b_bloquear;
  TPageControl* PageControlCredito;
  TTabSheet* TabBloqueios;
  TDBGrid* DBGrid_Bloqueio;
  TTabSheet* TabHistoricoPontualidade;
  TSpeedButton* b_descongelar;
  TDBGrid* DBGrid_HistoricoPontualidade;
  TTabSheet* TabBloqueioEntidade;
  TSpeedButton* b_bloquear_entidade;
  TDBGrid* DBGrid_Bloqueio_Entidade;

  // "Gerenciamento Carteira Serasa": the blocks and the fields of the focused
  // one, in a table of this form made again for each block.
  TTabSheet* tsGerenciamentoCarteira;
  TcxGrid* cxGridCarteira;
  TcxGridDBTableView* cxGridCarteiraView;
  TcxGrid* cxGridCampos;
  TcxGridDBTableView* cxGridCamposView;
  TClientDataSet* cdsCamposSerasa = nullptr;
  TDataSource* DS_CamposSerasa = nullptr;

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

  void bt_GraficoClick(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void b_analiseClick(TObject* Sender);
  void B_Detalhes_Itens_NotasClick(TObject* Sender);
  void b_comentarioClick(TObject* Sender);
  void cbCispClick(TObject* Sender);
  void B_FiltrarHistoricoClick(TObject* Sender);
  void DBGrid_TituloDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column,
                                   TGridDrawState State);
  void DBGrid_CispDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column,
                                 TGridDrawState State);
  void FormClose(TObject* Sender, TCloseAction& Action) override;

  // Credit terms.
  void b_alteraClick(TObject* Sender);
  void b_gravarClick(TObject* Sender);
  void SpdB_SolicitarCreditoClick(TObject* Sender);
  void b_descongelarClick(TObject* Sender);
  void b_situacaoClick(TObject* Sender);
  void edtSituacaoClienteExit(TObject* Sender);
  void PercentualExit(TObject* Sender);
  void DBCheckBox1Click(TObject* Sender);
  void DBCheckBox4Click(TObject* Sender);
  void ckbIgnorarLimiteCreditoMatrizClick(TObject* Sender);
  // Recomputes the locks on the limit and the situation from scratch, so it can be called again
  // after a change of the row, of the right or of b_gravar.
  void RegraLimiteSituacao();
  // Needs an open, non-empty Q_Cliente and otherwise returns at once. It can leave the row in edit
  // state, because a changed request value is written into the row.
  void RegraLimiteSolicitado();
  // Writes the customer row with the update statement and commits.
  void GravaCliente();

  // Blocks.
  void Verifica_Bloqueio();
  void b_bloquearClick(TObject* Sender);
  void b_bloquear_entidadeClick(TObject* Sender);

  // The monitoring block of the focused row, cut into its fields.
  void DecodificaBlocoSerasa();

 private:
  void CriaAbas();
  void CriaCredito();
  void CriaSerasa();
  std::string Titulo() const;
  void CarregaAba(bool forcado);
  void AbreTitulos();
  void AbrePeriodo(TQuery* q, const char* inicio, const char* fim);
  void AbreCliente();
  void AbreHistoricoAlteracao();
  void AbreCarteiraSerasa();
  void RemoveCamposSerasa();
  void EstadoInicialCredito();
  // Covers neither the limit nor the situation; RegraLimiteSituacao decides those, so the two
  // calls belong together when edit mode ends.
  void HabilitaEdicao(bool habilita);
  void RefazClausula();
  // The callers in the credit code compare the result with 1 or 2, and several of those values
  // choose between whole paths of b_bloquearClick.
  int ParametroVenda(const char* campo) const;
  // May return an empty string when the history names no previous situation, so a caller must not
  // take the result for a valid code.
  std::string SituacaoAnterior();
  int ChecagemRede();
  // Expects the block action to have succeeded already, since it reloads the history and saves the
  // customer row without asking again.
  void ReescreveSituacao(const std::string& codigo, bool zeraLimite);
  TDateTime vDataAtual = 0;
  int vUtilizaReplicacaoDados = 0;
  int vUtilizaLimiteCreditoRpl = 0;
};
