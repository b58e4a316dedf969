#pragma once
// The record editor of one receivable title: the current row of the titles
// list's query, with its header lookups, the field locking by state, origin
// and rights, the approval request and the tabs of its settlements,
// instructions, comments and observations.
#include <functional>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo;

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Titulo_Receber_Novo_Detalhe(TComponent* owner);

  bool PesquisarConta = false;
  double NewCodBanco = 0, OldCodBanco = 0;
  int gerou_parcela = 0;
  int gerou_abatimento_integral = 0;
  double mora = 0, multa = 0;
  double old_banco = 0, new_banco = 0, old_conta = 0, new_conta = 0;
  int plano_contas_unificado = 0;
  int nUtilizaEmpresaLocal = 0;

  TDataSource* DS_Titulo_Receber;
  TSpeedButton* b_parcela;
  TSpeedButton* B_EnviarAprovacao;
  TPanel* pnlSituacaoAprovacao;
  TLabel* Label36;
  TDBText* DBText_DESCRICAO_SITUACAO;

  TPanel* Panel_Dados;
  TDBEdit* DBEdit_Chave;
  TDBEdit* DBEdit11;
  TSpeedButton* b_Local;
  TDBEdit* DBEdit30;
  TSpeedButton* b_empresa;
  TDBEdit* DBEdit12;
  TSpeedButton* B_Especie;
  TDBEdit* DBEdit1;
  TDBEdit* DBEdit2;
  TSpeedButton* b_cliente;
  TLabel* Label_CNPJ;
  TDBEdit* DBEdit14;
  TSpeedButton* b_emitente;
  TDBEdit* DBEdit16;
  TSpeedButton* b_representante;
  TLabel* Label_Empenho;
  TDBEdit* DBEdit3;
  TSpeedButton* b_empenho;
  TLabel* Label_ObjetoCusto;
  TDBEdit* DBEdit15;
  TSpeedButton* b_objeto_custo;
  TDBText* DBText_ObjetoCusto;
  TDBEdit* DBEdit8;
  TSpeedButton* b_Especie_Cobranca;
  TDBEdit* DBEdit27;
  TSpeedButton* b_banco;
  TLabel* Label_ContaCorrente;
  TDBEdit* DBEdit17;
  TSpeedButton* b_conta_corrente;
  TDBText* DBText_NomeContaCorrente;
  TDBRadioGroup* DBRadioGroup1;
  TDBText* DBText_UsuarioCriacao;
  TDBText* DBText_UsuarioAprovacao;
  TPanel* Panel8;
  TDBEdit* DBEdit_BancoCorrespondente;
  TDBEdit* DBEdit_ContaCorrespondente;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet5;
  TTabSheet* TabBoleto;
  TTabSheet* TabSheet4;
  TTabSheet* TabSheet2;
  TTabSheet* TabConversao;
  TTabSheet* TabSerasa;
  TTabSheet* TabSheet7;
  TTabSheet* TabSheet3;
  TTabSheet* TabSheet6;
  TTabSheet* TabSheet8;
  TTabSheet* TabSheet9;

  // "Documento"
  TLabel* Label_Emissao;
  TDBEdit* DBEdit_Emissao;
  TDBEdit* DBEdit_VencimentoOriginal;
  TDBEdit* DBEdit_Vencimento;
  TDBEdit* DBEdit_Valor;
  TDBEdit* DBEdit_Multa;
  TDBEdit* DBEdit_Mora;
  TDBEdit* DBEdit_Desconto;
  TDBEdit* DBEdit_DataDesconto;
  TDBEdit* DBEdit_Abatimento;
  TDBEdit* DBEdit_Despesas;
  TDBEdit* DBEdit_NumeroTituloBanco;
  TDBEdit* DBEdit_Indice;
  TSpeedButton* b_indice;
  TDBEdit* DBEdit_ValorAtualizado;
  TDBEdit* DBEdit_Valor_Aberto;
  TDBEdit* DBEdit_Liquidacao;
  TDBMemo* DBMemo_Observacao;
  TLabel* Label_CotacaoDia;
  TDBText* DBText_CotacaoDia;
  TDBText* DBTextMoeda1;
  TDBText* DBTextMoeda2;
  TDBText* DBText_CotacaoEmissao;
  TDBEdit* DBEdit_NotaSaida;
  TDBEdit* DBEdit_EspecieNota;
  TDBEdit* DBEdit_SerieNota;
  TDBText* DBText_DataBaixaPerda;
  TDBEdit* DBEdit_NossoNumeroCorrespondente;
  TDBEdit* DBEdit_DataFechamentoCambio;
  TDBEdit* DBEdit_ValorFechamentoCambio;

  // The exchange rate of the day and the title's exchange-contract amounts (no control shows them).
  TQuery* Q_Cotacao;
  TDataSource* DS_Conversao;

  // "Lucros e Perdas"
  TDBEdit* DBEdit_DataLucroPerda;
  TQuery* Q_IndiceLucroPerda;
  TDataSource* DS_IndiceLucroPerda;
  TDBLookupComboBox* DBLookupComboBox_IndiceLucroPerda;
  TDBEdit* DBEdit_ValorLucroPerda;
  void DBLookupComboBox_IndiceLucroPerdaExit(TObject* Sender);
  // A title click on a tab's grid sorts it by that column.
  void OrdenaAba(TDBGrid* Grid, TColumn* Column);

  // "Histórico Recebimento"
  TQuery* Q_Baixa;
  TDataSource* DS_Baixa;
  TDBGrid* DBGrid1;
  TQuery* Q_Resumo;
  TDataSource* DS_Resumo;
  TQuery* Q_ConfigZelor;
  TPanel* pMoedaNacional;
  TPanel* pCotacao;
  TPanel* pMoedaEstrangeira;
  TLabel* lbMoedaNacional;
  TLabel* lbMoedaEstrangeira;
  TLabel* LbNacional;
  TLabel* LbEstrangeira1;
  TLabel* LbEstrangeira2;
  TLabel* LbEmAberto;
  TPanel* pnlResumo;

  // "Negociação"
  TQuery* Q_Bordero;
  TDataSource* DS_Bordero;
  TCheckBox* cbRetornadoCarteira;
  TRadioButton* rbFactoring;
  TRadioButton* rbBanco;

  // "Instruções"
  TQuery* Q_Instrucao;
  TUpdateSQL* Upd_Instrucao;
  TDataSource* DSQ_Instrucao_Titulo;
  TDBGrid* DBGrid2;
  TSpeedButton* b_add_instrucao;
  TSpeedButton* b_mod_Instrucao;
  TSpeedButton* b_del_instrucao;
  TMenuItem* Adiciona2;
  TMenuItem* Exclui2;

  // "Comentários"
  TQuery* Q_Comentario;
  TUpdateSQL* Upd_Comentario;
  TDataSource* DS_Comentario;
  TDBGrid* DBGrid4;
  TSpeedButton* b_add_adiciona;
  TSpeedButton* b_Mod_Comentario;
  TSpeedButton* b_exclui_comentario;
  TQuery* QParametroVenda;

  // "Observações"
  TQuery* Q_Observacao;
  TUpdateSQL* Upd_Observacao;
  TDataSource* DS_Observacao;
  TDBGrid* DBGrid3;
  TSpeedButton* b_add_pagar;
  TSpeedButton* b_modifica_pagar;
  TSpeedButton* b_exclui_pagar;

  // "Boleto" and "Serasa/PEFIN": the slip buttons' enabling lives here.
  TPanel* pnlBoletoBotao;
  TSpeedButton* b_visualiza_boleto;
  TSpeedButton* b_envia_boleto;
  TSpeedButton* b_atualiza_boleto;
  TSpeedButton* b_substitui_boleto;
  TSpeedButton* b_complementar_boleto;

  // "Comissão" and "Hist. Cancelamento Baixa"
  TQuery* Q_Comissao;
  TQuery* Q_Comissao_Transferida;
  TQuery* Q_HistCancelamentoBaixa;
  TPanel* Pnl_ComissaoConversao;
  TLabel* Lbl_TituloConversao;

  // "Serasa/PEFIN"
  TQuery* Q_OrigemSerasa;
  TQuery* Q_BoletoSerasa;
  TSpeedButton* b_visualiza_boleto_serasa;

  // "Conversão"
  TQuery* Q_Conversao;
  TQuery* Q_Origem;
  TQuery* Q_Destino;

  TQuery* Q_Documento;
  TQuery* Q_Parametros;
  TQuery* Q_Parametro;
  TQuery* Q_ParametrosVenda;
  TQuery* Q_ContaContabil;

  // Opens the instruction dialog over Q_Instrucao (new, change, delete).
  // The four dialog hooks open the dialogs of their own units; a test may
  // put its own in their place.
  std::function<void(TF_Titulo_Receber_Novo_Detalhe&, char)> AbreDialogoInstrucao;
  // Opens the follow-up dialog over Q_Comentario (new, change, delete).
  std::function<void(TF_Titulo_Receber_Novo_Detalhe&, char)> AbreDialogoComentario;
  // Shows the current instruction's observation, read-only.
  std::function<void(TF_Titulo_Receber_Novo_Detalhe&)> MostraObservacaoInstrucao;
  // Opens the instalment dialog; returns the key of the last instalment, 0 for none.
  std::function<double(TF_Titulo_Receber_Novo_Detalhe&)> AbreDialogoParcelas;

  // --- bank slips of the title (U_Titulo_Receber_Novo_Detalhe_BoletoAcoes.cpp) ---
  // The stored slips of the title, newest first.
  TQuery* qryTituloReceberBoleto = nullptr;
  TUpdateSQL* updTituloReceberBoleto = nullptr;
  TDataSource* dsTituloReceberBoleto = nullptr;
  TDBGrid* grdTituloReceberBoleto = nullptr;
  TQuery* Q_RetiradaBanco = nullptr;
  TQuery* Q_InstrucaoValor = nullptr;
  TQuery* Q_VerficaConversao = nullptr;
  // Builds the slip list and queries and hangs the slip buttons' handlers.
  void CriaAcoesBoleto();
  void AbreBoletosTitulo();
  // Aborts, after its message, when the title's electronic invoice is not authorised.
  void VerificaSituacaoNota(double p_sequencial_titulo_receber);
  void AtualizaTituloReceber();
  void btnVisualizaBoletoClick(TObject* Sender);
  void btnEnviaClick(TObject* Sender);
  void btnNovoBoletoClick(TObject* Sender);
  void btnComplementarClick(TObject* Sender);
  void btnSubstituirBoletoClick(TObject* Sender);
  void btnVisualizaBoletoSerasaClick(TObject* Sender);
  void qryTituloReceberBoletoBeforeOpen(TDataSet& DataSet);
  void qryTituloReceberBoletoAfterOpen(TDataSet& DataSet);
  // --- end of the bank slips ---

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormActivate(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  void B_NovoClick(TObject* Sender) override;
  void B_GravaClick(TObject* Sender) override;

  void HabilitaCamposTitulo(bool Habilita);
  void B_EnviarAprovacaoClick(TObject* Sender);
  void ConfiguraEnvioAprovacao();
  void PintaSituacaoAprovacao();
  void PageControl1Change(TObject* Sender);
  void b_parcelaClick(TObject* Sender);
  void DBRadioGroup1Change(TObject* Sender);

  // Header exits and lookups.
  void DBEdit2Exit(TObject* Sender);
  void DBEdit3Exit(TObject* Sender);
  void DBEdit16Exit(TObject* Sender);
  void DBEdit30Exit(TObject* Sender);
  void DBEdit12Exit(TObject* Sender);
  void DBEdit8Exit(TObject* Sender);
  void DBEdit27Enter(TObject* Sender);
  void DBEdit27Exit(TObject* Sender);
  void DBEdit11Exit(TObject* Sender);
  void DBEdit14Exit(TObject* Sender);
  void DBEdit15Exit(TObject* Sender);
  void DBEdit17Change(TObject* Sender);
  void DBEdit17Exit(TObject* Sender);
  void DBEdit_IndiceExit(TObject* Sender);
  void DBEdit_ValorExit(TObject* Sender);
  void DBEdit_DescontoEnter(TObject* Sender);
  void DBEdit_DescontoExit(TObject* Sender);
  void DBEdit_VencimentoOriginalExit(TObject* Sender);
  void b_clienteClick(TObject* Sender);
  void b_empenhoClick(TObject* Sender);
  void b_representanteClick(TObject* Sender);
  void b_empresaClick(TObject* Sender);
  void B_EspecieClick(TObject* Sender);
  void b_Especie_CobrancaClick(TObject* Sender);
  void b_bancoClick(TObject* Sender);
  void b_LocalClick(TObject* Sender);
  void b_emitenteClick(TObject* Sender);
  void b_conta_correnteClick(TObject* Sender);
  void b_indiceClick(TObject* Sender);
  void b_objeto_custoClick(TObject* Sender);

  // Checks of the save rules.
  void ValidaContaCorrente();
  void verifica_conta_contabil(double Conta);
  Variant pesquisaContaCorrente(int Coluna);
  bool ExisteInstrucaoAlteraCampo(const std::string& Campo);
  void HabilitaEmpresaLocal(bool Habilita);
  void HabilitaDesconto(bool Habilita);
  void HabilitaDataEmissao();
  void AjustaDataDesconto();
  void ExibePaineisMoeda(bool Estrangeira);
  std::string BuscaCifraMoeda(double CodigoMoeda);
  double CotacaoIndice(double Indice);
  void LimitaBotoesBoletoAutorizado();
  void LimpaContaCorrente();
  void FocaPrimeiroCampo();
  void DesabilitaComponentes(TComponent* Form);
  // Re-reads the list's current title into its row without writing it back.
  void RecarregaTituloReceber(bool Exclusao);
  void LigaDialogos();

  // Instructions, comments and observations.
  void Q_InstrucaoBeforeOpen(TDataSet& DataSet);
  void Q_InstrucaoAfterOpen(TDataSet& DataSet);
  void Q_InstrucaoAfterScroll(TDataSet& DataSet);
  void Q_InstrucaoAfterInsert(TDataSet& DataSet);
  void Q_InstrucaoBeforePost(TDataSet& DataSet);
  void Q_InstrucaoAfterPost(TDataSet& DataSet);
  void Q_InstrucaoBeforeDelete(TDataSet& DataSet);
  void b_add_instrucaoClick(TObject* Sender);
  void b_mod_InstrucaoClick(TObject* Sender);
  void b_del_instrucaoClick(TObject* Sender);
  void Q_ComentarioAfterInsert(TDataSet& DataSet);
  void b_add_adicionaClick(TObject* Sender);
  void b_Mod_ComentarioClick(TObject* Sender);
  void b_exclui_comentarioClick(TObject* Sender);
  void Q_ObservacaoAfterInsert(TDataSet& DataSet);
  void Q_ObservacaoAfterPost(TDataSet& DataSet);
  void b_add_pagarClick(TObject* Sender);
  void b_modifica_pagarClick(TObject* Sender);
  void b_exclui_pagarClick(TObject* Sender);

 private:
  TF_Titulo_Receber_Novo& Lista() const;
  TQuery& Titulo() const;
  bool Editando() const;
  // Editable (window colour) or locked (button face); enabled state kept.
  static void Trava(TDBEdit* Edit, bool Travado);
  static void Liga(TSpeedButton* Botao, bool Ligado);
  void RegraEmpresa();
  void TravaPorSituacao();
  void LayoutResumo();
  // Applies the cached changes of a list of the title: in return mode under
  // the wizard's transaction, otherwise committed at once.
  void AplicaLista(TQuery& Lista);
};

extern TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe;
