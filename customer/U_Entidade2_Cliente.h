#pragma once
// The customer registry: the party's one row of ZELOR_FIN.CLIENTE and its
// child lists. It is opened over a prepared party editor (F_Entidade2_Detalhe)
// and applies into that editor's open transaction; it never commits.
#include <functional>
#include <string>

#include "customer/U_Entidade2_Detalhe.h"
#include "framework/C_DetailGrid2.h"
#include "framework/U_CEP.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Proprietario;
class TF_Entidade2_Cliente_Agente;
class TF_Entidade2_Cliente_Informacao;
class TF_Entidade2_Cliente_Dependente;
class TF_Entidade2_Cliente_Solicitacao_Credito;
class TF_Entidade2_Cliente_Documento_Credito;
class TF_Entidade2ClienteContaCategoria;
class TF_Entidade2_Cliente_CND;
class TF_PropriedadeRuralDetalhe;

class TF_Entidade2_Cliente : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente(TComponent* owner);
  ~TF_Entidade2_Cliente() override;

  TQuery* qryCliente;
  TUpdateSQL* upd_Cliente;
  TDataSource* dsCliente;
  TQuery* qryLocalEntrega;
  TUpdateSQL* updLocalEntrega;
  TDataSource* dsLocalEntrega;
  TQuery* qryGrupoCliente;
  TDataSource* dsGrupoCliente;
  TQuery* Q_Bloqueio;
  TDataSource* DS_Bloqueio;
  TQuery* Q_ValidaPanel;
  TQuery* Q_ParametrosVenda;
  TQuery* qryMatriz;
  TDataSource* dsMatriz;
  TQuery* qryFilial;
  TDataSource* dsFilial;
  TQuery* qryCEP;
  TQuery* qryCidade;
  TQuery* Q_Entidade2_Proprietario;
  TUpdateSQL* UPD_Entidade2_Proprietario;
  TDataSource* DS_Entidade2_Proprietario;
  TQuery* Q_Dependentes;
  TUpdateSQL* UPD_Dependentes;
  TDataSource* DS_Dependentes;
  TQuery* Q_Entidade2_Fornecedor;
  TDataSource* DS_Entidade2_Fornecedor;
  TQuery* Q_Entidade2_Informacao;
  TUpdateSQL* UPD_Entidade2_Informacao;
  TDataSource* DS_Entidade2_Informacao;
  TQuery* Q_Ocorrencia;
  TUpdateSQL* UPD_Ocorrencia;
  TDataSource* DS_Ocorrencia;
  TQuery* Q_Cliente_Linha;
  TUpdateSQL* UPD_Cliente_Linha;
  TDataSource* DS_Cliente_Linha;
  TQuery* Q_RestricaoSIFCliente;
  TUpdateSQL* UPD_RestricaoSIFCliente;
  TDataSource* DS_RestricaoSIFCliente;
  TQuery* Q_Instrucao_Cliente;
  TUpdateSQL* UPD_Instrucao_Cliente;
  TDataSource* DS_Instrucao_Cliente;
  TQuery* Q_Especie_Cobranca;
  TUpdateSQL* UPD_Especie_Cobranca;
  TDataSource* DS_Especie_Cobranca;
  TQuery* Q_ClienteRepresentante;
  TUpdateSQL* UPD_ClienteRepresentante;
  TDataSource* DS_ClienteRepresentante;

  TPageControl* PageControl1;
  TTabSheet* tsDadosPessoais;
  TTabSheet* tsEnderecos;
  TTabSheet* tsCredito;
  TTabSheet* tsPreferencias;
  TTabSheet* tsRede;
  TTabSheet* tsAgentes;
  TTabSheet* tsFamiliaGrupo;
  TTabSheet* tsOcorrencias;
  TTabSheet* tsBloqueios;
  TTabSheet* tsObservacoes;
  TTabSheet* tsDependentes;
  TTabSheet* tsInformacoes;
  TTabSheet* tsECF;
  TTabSheet* tsPropriedadesRurais;

  // Dados pessoais
  TLabel* lbCGC;
  TDBEdit* dbeCGC;
  TDBEdit* dbeRegiao;
  TSpeedButton* sbRegiao;
  TButton* btnCadastraRegiao;
  TLabel* lbSituacao;
  TDBEdit* dbeSituacao;
  TSpeedButton* sbSituacao;
  TButton* btnCadastraSituacao;
  TDBEdit* dbeDescricaoSituacao;
  TDBEdit* dbeSuframa;
  TDBEdit* dbeCGCMatriz;
  TLabel* lbInscricaoMunicipal;
  TDBEdit* dbeInscricaoMunicipal;
  TDBEdit* dbeSetorEntrega;
  TSpeedButton* b_Setor;
  TButton* btnCadastraSetor;
  TDBEdit* dbeTipoCadastro;
  TSpeedButton* b_tipo_cadastro;
  TDBEdit* edtRota;
  TSpeedButton* btnRota;
  TDBEdit* dbeConta;
  TDBEdit* dbeLimiteCredito;
  TDBCheckBox* dbcIncluirTelemarketing;
  TButton* btnAnexarArquivo;
  TDBGrid* grdProprietario;
  TButton* btnAdicionaProprietario;
  TButton* btnModificaProprietario;
  TButton* btnExcluiProprietario;
  // Endereços
  TDBEdit* dbeCEPCobranca;
  TSpeedButton* sbPesquisaCEP;
  TSpeedButton* btnPesquisaCEPCobranca;
  TDBEdit* dbeEnderecoCobranca;
  TDBEdit* dbeNumeroCobranca;
  TDBEdit* dbeBairroCobranca;
  TDBEdit* dbeCidadeCobranca;
  TDBEdit* dbeUFCobranca;
  TDBEdit* dbePontoReferenciaCobranca;
  TDBEdit* dbeLatitude;
  TDBEdit* dbeLongitude;
  TDBEdit* dbeLatitudeCobranca;
  TDBEdit* dbeLongitudeCobranca;
  TDBGrid* grdLocalEntrega;
  TButton* btnAdicionaLocal;
  TButton* btnModificaLocal;
  TButton* btnExcluiLocal;
  // Preferências and ECF
  TPageControl* pcPreferencias;
  TTabSheet* tsEspecieCobranca;
  TDBGrid* grdEspecieCobranca;
  TButton* btnAdicionaEspecie;
  TButton* btnModificaEspecie;
  TButton* btnExcluiEspecie;
  TTabSheet* tsLinhaProduto;
  TDBGrid* grdLinha;
  TButton* btnAdicionaLinha;
  TButton* btnModificaLinha;
  TButton* btnExcluiLinha;
  TTabSheet* tsInstrucaoCobranca;
  TDBGrid* grdInstrucao;
  TButton* btnAdicionaInstrucao;
  TButton* btnModificaInstrucao;
  TButton* btnExcluiInstrucao;
  TDBCheckBox* dbcIncluirTaxaAdicional;
  TDBCheckBox* dbcExportarModuloPDV;
  TDBComboBox* cbHorarioRecebimento;
  TQuery* Q_HorarioRecebimento;
  // Dependentes
  TDBGrid* grdDependentes;
  TButton* btnAdicionaDependente;
  TButton* btnModificaDependente;
  TButton* btnExcluiDependente;
  // Informações
  TDBGrid* grdFornecedores;
  TDBGrid* grdInformacoes;
  TButton* btnAdicionaInformacao;
  TButton* btnModificaInformacao;
  TButton* btnExcluiInformacao;
  // Ocorrências
  TDBGrid* grdOcorrencia;
  TButton* btnAdicionaOcorrencia;
  TButton* btnModificaOcorrencia;
  TButton* btnExcluiOcorrencia;
  TButton* btnAbrirAnexo;
  // Família/Grupo
  TDBGrid* grdFamiliaGrupo;
  TButton* btnAdicionaGrupo;
  TButton* btnModificaGrupo;
  TButton* btnExcluiGrupo;
  // Agentes de Vendas
  TDBGrid* grdAgentes;
  TButton* btnAdicionaAgente;
  TButton* btnModificaAgente;
  TButton* btnExcluiAgente;
  TButton* btnDetalhesAgente;
  // Rede, Bloqueios, Observações
  TDBGrid* grdRede;
  TDBGrid* grdBloqueio;
  TDBMemo* dbmObservacao;

  std::string MASK_CNPJ;
  std::string MASK_CPF;
  bool inserindoNovo = false;
  double vIdTipoAtendimentoOld = 0;
  double vCodigoTipoClienteOld = 0;
  std::string GuardaValorCredito;
  bool SolicitouAlteracaoCredito = false;
  double old_percentual = 0;
  TF_Entidade2_Cliente_Proprietario* F_Proprietario = nullptr;
  TF_Entidade2_Cliente_Agente* F_Agente = nullptr;
  TF_Entidade2_Cliente_Informacao* F_Informacao = nullptr;
  TF_Entidade2_Cliente_Dependente* F_Dependente = nullptr;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormDestroy(TObject* Sender);
  void B_GravaClick(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  void PageControl1Change(TObject* Sender);

  bool GravaDadosCliente();
  void AjustaEdicaoSituacao(double IdEntidade);
  bool PermiteAlterarRegiaoVenda();
  bool ValidaCNPJMatriz();
  bool ValidaCEPCobranca(const std::string& CEP);
  void dbeCEPExit(TObject* Sender);
  void sbPesquisaCEPClick(TObject* Sender);
  void btnPesquisaCEPCobrancaClick(TObject* Sender);
  // Enables the billing street and district (white) or locks them (grey).
  void HabilitaEnderecoCobranca(bool Habilita);
  // The postal-code service's answer in the billing address (`comCEP`: the code too).
  void PreencheCobranca(const TDadosCEP& Dados, bool comCEP = true);
  // The receiving hours recorded for any customer, or one empty item.
  void P_HorarioRecebimento();

  void dbeSituacaoExit(TObject* Sender);
  void dbeRegiaoExit(TObject* Sender);
  void dbeSetorEntregaExit(TObject* Sender);
  void dbeTipoCadastroExit(TObject* Sender);
  void edtRotaExit(TObject* Sender);
  // Coordinates: digits, a "-" only into an empty edit, one "."; copy, paste, cut pass.
  static void FiltraTeclaCoordenada(const std::string& Texto, char16_t& Key);
  void dbeCoordenadaKeyPress(TObject* Sender, char16_t& Key);
  void btnAnexarArquivoClick(TObject* Sender);
  void btnAdicionaDependenteClick(TObject* Sender);
  void btnModificaDependenteClick(TObject* Sender);
  void btnExcluiDependenteClick(TObject* Sender);
  void btnAdicionaInformacaoClick(TObject* Sender);
  void btnModificaInformacaoClick(TObject* Sender);
  void btnExcluiInformacaoClick(TObject* Sender);
  // The information type admits only its listed values.
  bool TipoInformacaoRestrito(const Variant& idTipo);
  // One handler for the three occurrence buttons.
  void BotaoOcorrenciaClick(TObject* Sender);
  void btnAbrirAnexoClick(TObject* Sender);
  void btnAdicionaProprietarioClick(TObject* Sender);
  void btnModificaProprietarioClick(TObject* Sender);
  void btnExcluiProprietarioClick(TObject* Sender);
  void btnAdicionaLinhaClick(TObject* Sender);
  void btnModificaLinhaClick(TObject* Sender);
  void btnExcluiLinhaClick(TObject* Sender);
  // One handler for the three instruction buttons.
  void BotaoInstrucaoClick(TObject* Sender);
  // One handler for the three species buttons.
  void BotaoEspecieClick(TObject* Sender);
  // False (after its warning) when more than one species is the default.
  bool ValidaEspeciePadraoUnica();
  void btnAdicionaGrupoClick(TObject* Sender);
  void btnModificaGrupoClick(TObject* Sender);
  void btnExcluiGrupoClick(TObject* Sender);
  // Reopens the family/group list on that row, or on the last one.
  void AtualizaGridFamiliaGrupo(int CCliente, int CFamilia, int CGrupo);
  void btnAdicionaAgenteClick(TObject* Sender);
  void btnModificaAgenteClick(TObject* Sender);
  void btnExcluiAgenteClick(TObject* Sender);
  void btnDetalhesAgenteClick(TObject* Sender);
  // Reactivates the removed link of that customer and agent while a link is
  // being added; true when it did.
  bool AtualizaDataExclusaoAgente(double p_codigo_cliente, double p_codigo_representante);
  void btnAdicionaLocalClick(TObject* Sender);
  void btnModificaLocalClick(TObject* Sender);
  void btnExcluiLocalClick(TObject* Sender);
  bool EmEdicao() const;
  // Opens a child list of the customer by its CODIGO_CLIENTE.
  void AbrePorCliente(TQuery* q);
  // The description of a code typed on Dados pessoais; empty for an unknown code.
  void Descreve(const char* campo, const char* descricao, const char* tabela, const char* coluna, const char* chave);

  // ==== Contabilidade, Crédito and the sales and billing preferences ====
  // (U_Entidade2_Cliente_Contas.cpp, _Credito.cpp, _Vendas.cpp)
  // Contabilidade
  TTabSheet* tsContabilidade;
  TDBEdit* DBEdit2;
  TSpeedButton* b_conta_contabil;
  TQuery* Q_ParametroConta;
  TUpdateSQL* UPD_ParametroConta;
  TDataSource* DS_ParametroConta;
  TDBGrid* DBGrid15;
  TSpeedButton* SpeedButton21;
  TSpeedButton* SpeedButton22;
  TQuery* Q_CategoriaSaida;
  TUpdateSQL* UPD_CategoriaSaida;
  TDataSource* DS_CategoriaSaida;
  TDBGrid* DBGrid18;
  TSpeedButton* SpeedButton23;
  TSpeedButton* SpeedButton19;
  TSpeedButton* Sb_ExcluiContaCategoria;
  TPanel* Pnl_ContaAnalitica;
  TEdit* Edt_ContaSintetica;
  TSpeedButton* SpB_ContaSintetica;
  TSpeedButton* SpB_ConfirmaContaAnalitica;
  TLabel* Lbl_ContaAnalitica;
  void MontaAbaContabilidade();
  void CriaContabilidade();
  void MostraContabilidade();
  void EntraContabilidade();
  void DBEdit2Exit(TObject* Sender);
  void b_conta_contabilClick(TObject* Sender);
  void SpeedButton21Click(TObject* Sender);
  void SpeedButton22Click(TObject* Sender);
  void DBGrid15ColExit(TObject* Sender);
  void DBGrid15KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void SpeedButton23Click(TObject* Sender);
  void SpeedButton19Click(TObject* Sender);
  void Sb_ExcluiContaCategoriaClick(TObject* Sender);
  void Edt_ContaSinteticaExit(TObject* Sender);
  void SpB_ContaSinteticaClick(TObject* Sender);
  void SpB_ConfirmaContaAnaliticaClick(TObject* Sender);
  // The automatic analytic-account panel: shown for the tab and the parameters, usable while the customer has no account.
  void AtualizaPainelContaAnalitica();
  // Crédito, and the credit-limit panel on Dados pessoais
  TQuery* Q_Limite;
  TUpdateSQL* UPD_Limite;
  TDataSource* DS_Limite;
  TDBGrid* DBGrid4;
  TDBText* lbLimiteVigente;
  TButton* b_adiciona_solicitacao;
  TButton* b_exclui_solicitacao;
  TButton* b_modifica_solicitacao;
  TQuery* Q_Documentacao;
  TUpdateSQL* UPD_Documentacao;
  TDataSource* DS_Documentacao;
  TDBGrid* DBGrid5;
  TButton* b_Adiciona_Documento;
  TButton* b_Exclui_Documento;
  TButton* b_Registrar;
  TPanel* panLimiteCredito;
  TPanel* PNL_LimiteCredHidden;
  TDBText* lbInfoSituacao;
  TButton* B_SolicitarCredito;
  void MontaAbaCredito();
  void CriaCredito();
  void MostraCredito(int Passo);
  void LiberaContasCredito();
  void b_adiciona_solicitacaoClick(TObject* Sender);
  void b_exclui_solicitacaoClick(TObject* Sender);
  void b_modifica_solicitacaoClick(TObject* Sender);
  void b_Adiciona_DocumentoClick(TObject* Sender);
  void b_Exclui_DocumentoClick(TObject* Sender);
  void b_RegistrarClick(TObject* Sender);
  void B_SolicitarCreditoClick(TObject* Sender);
  // The initial-limit request of the customer of AQuery, written at save time.
  void InsereLimiteCredito(TQuery* AQuery);
  bool AprovacaoLimiteCredito() const;
  // Preferências: sales and billing
  TDBEdit* DBETIPOTAB;
  TDBEdit* dbeDescricaoTipoTabela;
  TSpeedButton* b_tipo_tabela;
  TSpeedButton* b_cad_tipo_tabela;
  TDBEdit* dbeTipoFaturamento;
  TDBEdit* dbeDescricaoTipoFaturamento;
  TSpeedButton* b_TipoFaturamento;
  TDBEdit* edtArquivoExportarFaturamento;
  TDBEdit* dbeDescricaoArquivoFaturamento;
  TSpeedButton* btnArquivoExportarFaturamento;
  TDBEdit* DBEditFormaAnaliseCredito;
  TDBEdit* dbeDescFormaAnaliseCredito;
  TSpeedButton* b_formaAnaliseCredito;
  TDBCheckBox* DBCheckBox5;
  TDBCheckBox* DBCheckBox6;
  TDBRadioGroup* DBRadioGroup1;
  TDBCheckBox* DBCheckBox9;
  TDBCheckBox* DBCheckBox10;
  TDBCheckBox* DBCheckBoxIsenscaoSubstituicao;
  TDBCheckBox* ckbExigeInfPedidoCompraXML;
  TDBCheckBox* ckbExpedirProdutosVencidos;
  TDBCheckBox* DBCkB_Calcula_Icmsst_Antecipado;
  TDBRadioGroup* RdG_MotivoAntecipacaoICMSST;
  TDBCheckBox* DBCHK_LiminarExcluirICMS;
  TDBCheckBox* cbxImprimePesoPadrao;
  TTabSheet* tsDiasFixos;
  TDBCheckBox* chkDiasFixos;
  TGroupBox* gbDiasFixos;
  TDBRadioGroup* rdgTipoMes;
  TDBEdit* edtDiasPermitidos;
  // Sunday to Saturday; DIAS_SEMANA_PERMITIDOS holds them as bits 0 to 6.
  TGroupBox* rdgDiasSemana;
  TCheckBox* chkDiaSemana[7];
  bool carregandoDias_ = false;
  bool postandoPadrao_ = false;
  TTabSheet* tsTabelaPreco;
  TQuery* Q_TabelaPreco;
  TUpdateSQL* UPD_TabelaPreco;
  TDataSource* DS_TabelaPreco;
  TDBGrid* grdTabelaPreco;
  TDBCheckBox* chkTabelaPadrao;
  TButton* btnAdicionaTabelaPreco;
  TButton* btnExcluiTabelaPreco;
  TTabSheet* tsFrete;
  TDBCheckBox* chkCobrarFreteVenda;
  TComboBox* cmdCombobox;
  TQuery* Q_ModalidadeFrete;
  void MontaAbaVendas();
  void MostraVendas(int Passo);
  void EntraVendas();
  // Posts a price-table row still being edited (before the customer's save).
  void GravaVendas();
  void DBETIPOTABExit(TObject* Sender);
  void dbeTipoFaturamentoExit(TObject* Sender);
  void edtArquivoExportarFaturamentoExit(TObject* Sender);
  void DBEditFormaAnaliseCreditoExit(TObject* Sender);
  void b_tipo_tabelaClick(TObject* Sender);
  void b_cad_tipo_tabelaClick(TObject* Sender);
  void b_TipoFaturamentoClick(TObject* Sender);
  void btnArquivoExportarFaturamentoClick(TObject* Sender);
  void b_formaAnaliseCreditoClick(TObject* Sender);
  void DBCkB_Calcula_Icmsst_AntecipadoClick(TObject* Sender);
  void chkDiasFixosClick(TObject* Sender);
  void rdgTipoMesClick(TObject* Sender);
  void chkDiaSemanaClick(TObject* Sender);
  // Digits, commas, backspace and Enter; every other key is dropped.
  static void FiltraTeclaDias(char16_t& Key);
  void edtDiasPermitidosKeyPress(TObject* Sender, char16_t& Key);
  void btnAdicionaTabelaPrecoClick(TObject* Sender);
  void btnExcluiTabelaPrecoClick(TObject* Sender);
  void cmdComboboxChange(TObject* Sender);
  // ==== end of Contabilidade, Crédito and sales and billing preferences ====
  // ==== Commercial information, expedition and CNAE, CND/Suframa/ECF,
  // contacts, sections and rural properties: U_Entidade2_Cliente_Comercial.cpp,
  // _Expedicao.cpp, _Cnd.cpp and _Contatos.cpp.
  // Informações Comerciais
  TTabSheet* tsInformacoesComerciais;
  TDBEdit* edtTipoCliente;
  TDBEdit* edtTamanho;
  TDBEdit* edtTipoAtendimento;
  TDBEdit* edtMetragem;
  TDBEdit* edtFuncionarios;
  TDBEdit* edtPublico;
  TDBEdit* edtNivel;
  TSpeedButton* btnTipoCliente;
  TSpeedButton* btnTamanho;
  TSpeedButton* btnTipoAtendimento;
  TSpeedButton* btnMetragem;
  TSpeedButton* btnFuncionarios;
  TSpeedButton* btnPublico;
  TSpeedButton* btnNivel;
  TDBRadioGroup* rdgBandejados;
  TDBEdit* edtCanalVendas;
  void CriaComercial();
  // One handler for the seven look-up buttons.
  void btnComercialClick(TObject* Sender);
  void edtTipoClienteExit(TObject* Sender);
  void edtTipoAtendimentoExit(TObject* Sender);
  void edtTamanhoExit(TObject* Sender);
  void edtMetragemExit(TObject* Sender);
  void edtFuncionariosExit(TObject* Sender);
  void edtPublicoExit(TObject* Sender);
  void edtNivelExit(TObject* Sender);
  // The sales channel of the customer type for the service kind.
  void BuscaCanalVendas();

  // Preferências: label and expedition layouts, label models, order categories, CNAE
  TDBEdit* DBE_LayoutEtiqueta;
  TSpeedButton* Btn_LayoutEtiqueta;
  TDBCheckBox* DBCHK_enviaemail;
  TDBEdit* DBEdit_LayoutExpedicao;
  TSpeedButton* btn_LayoutExpedicao;
  TTabSheet* tsModeloEtiqueta;
  TQuery* Q_Modelo_Etiqueta;
  TUpdateSQL* UPD_Modelo_Etiqueta;
  TDataSource* DS_Modelo_Etiqueta;
  TDBGrid* DBGrid_Etiqueta;
  TButton* B_AdicionaEtiqueta;
  TButton* B_ExcluiEtiqueta;
  TPopupMenu* PopupMenu12;
  TTabSheet* tsCategoriaPedido;
  TQuery* Q_Categoria_Pedido_Cliente;
  TUpdateSQL* UPD_Categoria_Pedido_Cliente;
  TDataSource* DS_Categoria_Pedido_Cliente;
  TDBGrid* DBGrid14;
  TButton* B_AdicionaCategoria;
  TButton* B_ModificaCategoria;
  TButton* B_ExcluiCategoria;
  TPopupMenu* PopupMenu15;
  TTabSheet* tsCNAE;
  TQuery* Q_CNAECliente;
  TUpdateSQL* UPD_CNAECliente;
  TDataSource* DS_CNAECliente;
  TDBGrid* CXG_CNAE;
  TButton* B_AddCNAE;
  TButton* B_ExcluiCNAE;
  void CriaExpedicao();
  void MostraExpedicao();
  void DBE_LayoutEtiquetaExit(TObject* Sender);
  void DBEdit_LayoutExpedicaoExit(TObject* Sender);
  void Btn_LayoutEtiquetaClick(TObject* Sender);
  void btn_LayoutExpedicaoClick(TObject* Sender);
  void DBCHK_enviaemailClick(TObject* Sender);
  void B_AdicionaEtiquetaClick(TObject* Sender);
  void B_ExcluiEtiquetaClick(TObject* Sender);
  // One handler for the three category buttons.
  void BotaoCategoriaClick(TObject* Sender);
  void B_AddCNAEClick(TObject* Sender);
  void B_ExcluiCNAEClick(TObject* Sender);
  // The final-consumer flag that the CNAE codes decide; commits the transaction.
  void AtualizaConsumidorFinal();

  // CND, Suframa, ECF
  TTabSheet* tsCND;
  TTabSheet* tsSuframa;
  TQuery* qryCND;
  TUpdateSQL* updCND;
  TDataSource* dsCND;
  TDBGrid* grdCND;
  TButton* btnIncluirCND;
  TButton* btnAlterarCND;
  TButton* btnExcluiCND;
  TDBEdit* dbeAliquotaPIS;
  TDBEdit* dbeAliquotaCOFINS;
  TDBCheckBox* DBCheckBox7;
  TDBCheckBox* DBCheckBox8;
  TDBEdit* dbeDescontoVendaECF;
  TF_Entidade2_Cliente_CND* F_CND = nullptr;
  void CriaCnd();
  // One handler for the three certificate buttons.
  void BotaoCNDClick(TObject* Sender);
  void DBCheckBox7Click(TObject* Sender);
  // Whether EXPORTAR_MODULO_PDV may go from 1 to 0 (the save checks of the
  // master record use it too): refused once the point of sale took the
  // customer in; allowed otherwise, cancelling its waiting exports.
  bool permiteDesabilitarECF();
  void habilitaDesabilitaECF(bool habilitar);

  // Contatos, Seções, Propriedades Rurais
  TTabSheet* tsContatos;
  TTabSheet* tsSecoes;
  TQuery* qryContatoCliente;
  TUpdateSQL* updContatoCliente;
  TDataSource* dsContatoCliente;
  TDBGrid* DBGrid16;
  TSpeedButton* SpeedButton27;
  TSpeedButton* SpeedButton28;
  TSpeedButton* SpeedButton29;
  TPopupMenu* PopupMenu16;
  TQuery* Q_Secao;
  TUpdateSQL* UPD_Secao;
  TDataSource* DS_Secao;
  TDBGrid* DBGrid17;
  TButton* b_add_secao;
  TButton* b_del_secao;
  TPopupMenu* PopupMenu17;
  TQuery* Q_Propriedade;
  TUpdateSQL* UPD_Propriedade;
  TDataSource* DS_Propriedade;
  TDBGrid* DBGrid13;
  TButton* b_add_propriedade;
  TButton* b_mod_propriedade;
  TButton* b_exclui_propriedade;
  TPopupMenu* PopupMenu14;
  TF_PropriedadeRuralDetalhe* F_PropriedadeRural = nullptr;
  void CriaContatos();
  // FormCreate: the certificate and rural-property dialogs.
  void CriaDialogosAbas();
  // Show step 4: the label-model, category, contact, section and certificate lists.
  void AbreListasAbas();
  // Show step 12: the rural properties, in agricultural companies only.
  void AbrePropriedades();
  void SpeedButton27Click(TObject* Sender);
  void SpeedButton28Click(TObject* Sender);
  void SpeedButton29Click(TObject* Sender);
  void DBGrid16KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void b_add_secaoClick(TObject* Sender);
  void b_del_secaoClick(TObject* Sender);
  void DBGrid17KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBGrid17ColExit(TObject* Sender);
  void b_add_propriedadeClick(TObject* Sender);
  void b_mod_propriedadeClick(TObject* Sender);
  void b_exclui_propriedadeClick(TObject* Sender);
  // The child forms of these tabs, released with the registry.
  void LiberaAbasComerciais();
  // ==== end of commercial, expedition, CND/ECF, contacts and rural properties

 private:
  // The search buttons of Dados pessoais and Endereços, and their F3 keys.
  void LigaPesquisas();
  // Whether EXPORTAR_MODULO_PDV may go from 1 to 0, whatever the flag holds
  // now: refused (with its warning) once the point of sale took the customer
  // in; allowed otherwise, cancelling the customer's exports still waiting.
  bool PDVPermiteDesligar();
  void qryClienteAfterOpen(TDataSet& DataSet);
  void qryClienteAfterInsert(TDataSet& DataSet);
  void qryClienteBeforePost(TDataSet& DataSet);
  void qryClienteUpdateError(TDataSet& DataSet, EDatabaseError& E, TUpdateKind UpdateKind,
                             TUpdateAction& UpdateAction);
  void dsClienteDataChange(TDataSource& Source, TField* Field);
  void Q_Entidade2_ProprietarioBeforePost(TDataSet& DataSet);

  // Applies and commits the master's cache; a failure puts it back into editing and raises.
  void AplicaCliente();
  void AbreFilhos();
  std::string Config(const char* coluna) const;
  bool regiaoPermitida_ = true;
  std::string matrizLida_;
};

extern TF_Entidade2_Cliente* F_Entidade2_Cliente;

namespace entidade {
// A code field's search: the button focuses the field and runs `busca`; a
// chosen value is written into the field's row (put into editing first) and
// the field's exit step runs; `grava`, when given, writes instead. F3 in the
// field clicks the button while it is enabled, or always with `f3Sempre`.
void LigaPesquisa(TDBEdit* campo, TSpeedButton* botao, std::function<Variant()> busca, bool f3Sempre = false,
                  std::function<void(const Variant&)> grava = {});
// The first search dialog over `sql` (its word condition on :WordSearch when
// `palavra`) with `binds` bound; the chosen row's column, or Null.
Variant PesquisaGlobal(const std::string& sql, int coluna, bool palavra,
                       std::initializer_list<std::pair<const char*, Variant>> binds = {});
// The save of the registry's dialogs that commit nothing: apply the list's
// cache into the open transaction; on failure the row returns to editing.
void AplicaNaTransacao(TQuery* q);
// Their close question while the row is being edited: Yes saves, No drops
// the row (and what a refused save left in the cache), Cancel stays.
void PerguntaAoFechar(TQuery* q, bool& CanClose);
// The customer registry of party `idEntidade` for reading only, as the credit
// detail shows it: over a party list and a party editor of its own, every
// control off, and whatever was applied rolled back afterwards. An unknown
// party shows the registry of party 0.
void ConsultaCliente(TComponent* owner, int idEntidade);
}  // namespace entidade
