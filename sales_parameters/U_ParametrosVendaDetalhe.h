/*
 * Declares the window that edits one company's sales parameters, plus the lookup values that its
 * instances share. The tabs follow one pattern: a CriaAba method builds the controls, click and
 * exit handlers react to them, and Habilita methods switch dependent controls on or off.
 * Data-bound boxes write straight into the current row, while the child lists have queries and
 * data sources of their own. Some links between the shared code and a tab are callable members
 * that stay empty until the tab sets them, so the tab has to be built before they are of use.
 */
#pragma once
// The editor of one company's sales-parameter record. It holds no copy of
// the record: its controls edit the list's current row in place, and the
// list's before-post event carries the save-time checks. The controls and
// handlers inside each tab come with their tabs; the show steps that run a
// tab's handler are named entries of one ordered list those tabs fill.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/Editors.h"
#include "platform/ui/cxGrid.h"
#include "sales_parameters/C_DetailGridXE.h"

// Only pointers to these four classes are held here, so their names are enough and their headers
// stay out of this one. A source that creates, deletes or calls one needs its full definition,
// because deleting through an incomplete type can skip the destructor.
class TF_ParametrosVendaDetalheCertificadoInspecao;
class TF_ParametrosVendaDetalheHistoricoDadosAdicionais;
class TF_ParametrosVendaDetalheFornecedorUF;
class TF_ParametrosVendaDetalheAgente;

// The control and query pointers have no initializer, so they are usable only after the code that
// builds them has run; a tab's CriaAba method therefore comes before anything that touches that
// tab's members. Members written with an equals sign start with that value, and the strings,
// vectors and callables without one start empty.
class TF_ParametrosVendaDetalhe : public TCF_DetailGridXE {
 public:
  // Explicit, so a bare TComponent pointer is not turned into an editor by a silent conversion. By
  // the VCL ownership rule the owner frees the components it still owns when it is destroyed, so
  // the editor must not be used after its owner is gone.
  explicit TF_ParametrosVendaDetalhe(TComponent* owner);

  // Company box above the tabs.
  TPanel* Panel1;
  TLabel* LabelEmpresa;
  TDBLookupComboBox* DBLookupComboBox1;
  TFDQuery* Q_Empresa;
  // Controls link to the data source and not to the query, so the query can be closed and opened
  // again without binding them anew. The Q_ and DS_ pairing recurs through the class, though the
  // halves may be far apart: Q_AnaliseCredito is in the list of detail queries, DS_AnaliseCredito
  // in the credit-analysis section.
  TDataSource* DS_Empresa;

  // The tab tree.
  TPageControl* PageControl1;
  TTabSheet* tsParametrosGerais;
  TTabSheet* tsEstoque;
  TTabSheet* tsPedido;
  TTabSheet* tsFaturamento;
  TTabSheet* tsFrete;
  TTabSheet* tsExpedicao;
  TTabSheet* tsRecepcaoProdutos;
  TTabSheet* tsICMS;
  TTabSheet* tsCreditoCobranca;
  TTabSheet* tsCertificadoInspecao;
  TTabSheet* tsDevolucaoNotaSaida;
  TTabSheet* tsIntegracao;
  // Each of these further page controls keeps its own active page and raises its own change event.
  // PageControl1Change therefore does not hear of a page change in one of them, and work that
  // depends on an inner page needs a handler on that control.
  TPageControl* PGC_Bottom;
  TPageControl* pgcPedido;
  TPageControl* pgcTabelaPreco;
  TPageControl* pgcDataEntrega;
  TPageControl* pgcFaturamento;
  TPageControl* pgcNotaFiscalEletronica;
  TPageControl* pgcFreteFaturamento;
  TPageControl* pgcFrete;
  TPageControl* pgcNaturezaFrete;
  TPageControl* pgcRecepcao;
  TPageControl* pgcCredito;
  TPageControl* pgcIntegracao;
  TPageControl* pgcMonitoramento;
  // Each tab's sub-pages, by caption, in the order they show.
  std::vector<TTabSheet*> SubPaginas;

  // Parâmetros Gerais
  TDBEdit* DBEdit4;
  TDBEdit* DBEdit9;
  TSpeedButton* b_almoxarifado;
  TSpeedButton* SpeedButton23;
  TGroupBox* GBX_RemocaoPedidos;
  TGroupBox* GBX_CancelRomaneio;
  // Pedido
  TDBCheckBox* chkTabelaPrecoDescentralizada;
  TDBCheckBox* ckbValidarDataEntregaPedido;
  TDBRadioGroup* rdgTipoValidacaoData;
  // A TTabControl has tabs but no pages: the same controls stay in place whichever tab is chosen,
  // and code has to change the data they show. That is why it comes with a change handler and with
  // CarregaAbasDataEntrega, where the page controls need neither to swap their contents.
  TTabControl* tabControlDataEntrega;
  // Faturamento
  TcxDBVerticalGrid* DBVerticalGrid_Faturamento;
  TcxCategoryRow* DBVerticalGrid_FaturamentoCategoryRow1;
  TcxCategoryRow* DBVerticalGrid_FaturamentoCategoryRow2;
  // The name is the grid's name followed by the column's: DBVerticalGrid_Faturamento plus
  // NAO_UTILIZA_CONTA_ESPECPADRAO. LinhaFaturamento looks rows up by column on the strength of
  // that pattern, so a row renamed without its column would no longer be found.
  TcxDBEditorRow* DBVerticalGrid_FaturamentoNAO_UTILIZA_CONTA_ESPECPADRAO;
  TcxDBEditorRow* DBVerticalGrid_FaturamentoDATA_INICIO_CONTROLE_FAT;
  // A style object is shared by the rows that refer to it, so changing its colour changes all of
  // them at once. To grey a single row, give that row another style and leave the style object as
  // it is.
  TcxStyle* cxStyle2;
  TcxStyle* cxStyle3;
  TcxStyle* cxStyle34;
  TDBCheckBox* DBCheckBox47;
  TDBCheckBox* CB_Imprime_NSServicoFormulario;
  TDBRadioGroup* rgIdentificacaoAmbiente;
  TDBRadioGroup* rgEmissor;
  TGroupBox* GroupBox17;
  TDBCheckBox* cbkGerarFundeinfra;
  TDBEdit* dbeContaContabil;
  TDBEdit* dbeObjetoCusto;
  TDBCheckBox* DBCheckBox63;
  TDBEdit* DBEdit93;
  TSpeedButton* btnAlmoxarifadoImportacao;
  TDBEdit* DBEdit94;
  TSpeedButton* btnTipoMovimentacaoImportacao;
  TPanel* pnlEtqOV;
  TcxGrid* cxGrid1;
  TDBMemo* mmDados;
  TDBCheckBox* DBCheckBox37;
  TDBCheckBox* chkRetencaoICMSFrete;
  // Not a data-bound box, unlike the TDBCheckBox controls around it: the current row neither fills
  // it nor receives its value. Code has to set it when a record is shown and store the choice when
  // the user changes it.
  TcxCheckBox* cxRetornoAutomatico;
  TDBEdit* edtDestinoRecep;
  TSpeedButton* btnDestino;
  // Frete
  TDBCheckBox* DBCheckBox57;
  TGroupBox* GroupBox25;
  TLabel* Label65;
  TLabel* Label66;
  // Expedição
  TcxDBVerticalGrid* DBVerticalGrid_Expedicao;
  TcxDBEditorRow* DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST;
  TcxDBEditorRow* DBVerticalGrid_ExpedicaoLAYOUT_ETQ_CLIENTE_EXPEDICAO;
  TcxDBVerticalGrid* VG_EXCECOES;
  TcxDBEditorRow* VG_EXCECOESEditorRow;
  TcxDBVerticalGrid* VG_ESTACOES_TRABALHO_CAIXARIA;
  TcxDBEditorRow* VG_ESTACOES_TRABALHO_CAIXARIAEditorRow;
  TcxDBVerticalGrid* VG_ESTACOES_TRABALHO_CARNE_OSSO;
  TcxDBEditorRow* VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow;
  // ICMS
  TLabel* Label35;
  TLabel* Label18;
  TGroupBox* GroupBox20;
  TDBCheckBox* DBcheckIncluiICMSAntecipado;
  TDBCheckBox* DBCheckBox68;
  TLabel* Label106;
  TDBEdit* DBEdit98;
  // Crédito e Cobrança
  TCheckBox* chkAtivarAcumulo;
  // A plain TCheckBox, like chkAtivarAcumulo before it and chkAtivarBloqueioInatividade after it,
  // while the rest of this group's boxes are bound. Moving to another row leaves the tick as it
  // was, so it must be set again from the record each time one is shown.
  TCheckBox* chkAtivarBloqueioPorInadimplencia;
  TCheckBox* chkAtivarBloqueioInatividade;
  TDBCheckBox* DBCheckBox4;
  TDBCheckBox* DBChkValidarExistenciaTitulosVencidos;
  TSpeedButton* btn_Add_Usuario;
  TSpeedButton* btn_Del_Usuario;
  TDBCheckBox* chkJob;
  TDBEdit* edtHrExec;
  TcxGrid* cxGridAlcadas;
  // The grid is only the frame; its view holds the columns, the data link and the focused row.
  // Code that needs the selected row asks the view or its dataset, not cxGridAlcadas.
  TcxGridDBTableView* View_Alcadas;
  TcxGrid* cxGridUsuariosAutorizados;
  TcxGridDBTableView* View_UsuarioAutorizados;
  // Certificado Inspeção Sanitária
  TDBGrid* DBGrid3;
  TSpeedButton* b_AdicionaObs;
  TSpeedButton* b_ModificaObs;
  TSpeedButton* b_ExcluiObs;
  // Devolução Nota de Saída
  TDBCheckBox* DBCheckBox16;
  TDBEdit* DBEdit95;
  TSpeedButton* SpeedButton44;
  TDBEdit* DBEdit96;
  TSpeedButton* b_OcorrenciaPagar;
  TDBEdit* DBEdit97;
  TSpeedButton* b_EspeciedebitoComissao;
  // Integração
  TDBLookupComboBox* cbxLayoutIntegracao;
  TDBCheckBox* ckbAtivarIntegracaoMultiCTe;
  TDBEdit* dbeCategoriaCTe;
  TDBEdit* dbeCategoriaCTeComplementar;
  TDBEdit* dbeContaContabilMultiCteDistribuicaoFinanceira;
  TDBEdit* dbeObjetoCustoMultiCteDistribuicaoFinanceira;

  // Detail queries on the company's child tables; their texts come with their tabs.
  TFDQuery* Q_PermissaoUsuario;
  // The query object can exist before it has any SQL, since the tab supplies the text. Opening a
  // query without text is an error, so the tab must have assigned it before Reabre or anything
  // else opens the query.
  TFDQuery* Q_LayoutIntegracao;
  TDataSource* DS_LayoutIntegracao;
  TFDQuery* Q_AnaliseCredito;
  TFDQuery* Q_PermissoesControleVida;
  TFDQuery* Q_Certificado_Inspecao;
  TDataSource* DS_Certificado_Inspecao;
  TFDQuery* Q_NFE_Contingencia;
  TFDQuery* Q_Autorizacao_Download_XML;
  TFDQuery* QParametroUsuarioCobranca;
  TFDQuery* Q_ExcecaoPorAgenteVendas;
  TFDQuery* Q_LayoutEtiqueta;
  TFDQuery* Q_LayoutEtiquetaClienteOsso;
  TFDQuery* Q_TipoMonitoramento;
  TFDQuery* Q_LayoutIntegracaoMonitoramento;
  TFDQuery* Q_ModalidadePadrao;
  TFDQuery* Q_ModalidadeFrete;
  TFDQuery* Q_CancelamentoRomaneio;
  TFDQuery* Q_RemocaoPedido;
  TFDQuery* Q_ExcecoesUsuarioPedidos;
  TFDQuery* Q_ExcecoesUsuarioDataEntrega;
  TFDQuery* Q_PermiteCamara;
  TFDQuery* Q_UsuarioFormaExpedicao;
  TFDQuery* Q_AutoTexto;
  TFDQuery* Q_TipoMovimentacao;
  TFDQuery* Q_Camaras;
  TFDQuery* Q_Layout;
  TFDQuery* Q_ExcecoesExpedicao;
  TFDQuery* Q_GeraSaidaEstoque;
  TFDQuery* Qr_TipoCarga;
  TFDQuery* Qr_ProdutoPredominante;
  TFDQuery* Qr_Alcada_Limite_Credito;
  TDataSource* DS_Alcada_Limite_Credito;
  TFDQuery* Qr_Alcada_Limite_Credito_Usuario;
  TDataSource* DS_Alcada_Limite_Credito_Usuario;

  // Grid menus.
  TPopupMenu* PopupMenu4;
  TMenuItem* MenuItem1;
  TMenuItem* MenuItem2;
  TMenuItem* MenuItem3;
  TPopupMenu* PopupMenu5;
  TMenuItem* MenuItem4;
  TMenuItem* MenuItem5;
  TMenuItem* MenuItem6;
  TPopupMenu* PopupMenu6;
  TMenuItem* MenuItem7;
  TMenuItem* MenuItem8;
  TMenuItem* MenuItem9;

  // Editor state.
  int plano_contas_unificado = 0;
  // An integer flag that starts at 0, like plano_contas_unificado above it, and so reads as off
  // until code loads the real value. A test made before that load cannot tell "not allowed" from
  // "not yet read".
  int permite_enderecar_camara = 0;
  std::string nomeTerminal;
  bool vValidaObjetoCustoDaContaContabil = false;
  // The invoicing grid's species check ("N" or "S") and the expedition exceptions text.
  std::string ValidaEspecie = "N";
  // Entries are joined as code-description with a semicolon between them: codes 12 and 40 give
  // 12-First;40-Second, and a single entry has no semicolon. A description may itself contain a
  // dash or a semicolon, so treat this as text to show and go back to the query when the codes are
  // needed.
  std::string ExcecoesExpedicao;

  // Null means that no such window has been created, so test the pointer before using it. Deleting
  // the window does not reset the pointer; whoever frees it must also assign nullptr, or the next
  // test would take a dead object for a live one. The same goes for the three pointers that
  // follow.
  TF_ParametrosVendaDetalheCertificadoInspecao* F_CertificadoInspecao = nullptr;
  TF_ParametrosVendaDetalheHistoricoDadosAdicionais* F_HistoricoDadosAdicionais = nullptr;
  TF_ParametrosVendaDetalheFornecedorUF* F_FornecedorUF = nullptr;
  TF_ParametrosVendaDetalheAgente* F_Agente = nullptr;

  // A show step that runs a tab's handler: empty until that tab sets it.
  void DefinePasso(const std::string& Nome, std::function<void()> Executa);
  // Returns a copy of the names, so the caller can keep or sort it without disturbing the list.
  // Listing runs no step. Names are compared as text, including case, which makes this the place
  // to look up the spelling that DefinePasso and RodaPasso need.
  std::vector<std::string> NomesPassos() const;

  // In the VCL the create event comes once, the show event each time the window becomes visible,
  // and the destroy event last. One-time building belongs here, while whatever FormShow does has
  // to bear being repeated on the same object without adding controls or rows twice.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // Runs before FormClose and can stop the closing. CanClose arrives as true; setting it to false
  // keeps the window open with its pending edits, and FormClose is then not reached.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // Action decides what closing means: hiding leaves the object alive to be shown again, while
  // freeing destroys it. After a free, pointers to the editor are dead, the global
  // F_ParametrosVendaDetalhe included, unless something resets them.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  // Takes the place of the base window's save click; override makes the compiler reject this
  // declaration if the base signature changes. A check placed only here would miss a row posted by
  // another route, which is why the checks hang on the list's before-post event.
  void B_GravaClick(TObject* Sender) override;
  void B_NovoClick(TObject* Sender) override;
  // The close-up event fires whenever the drop-down list closes, even when the user leaves the
  // company as it was. Anything costly or destructive done here should first compare the chosen
  // company with the one already shown.
  void DBLookupComboBox1CloseUp(TObject* Sender);
  void b_almoxarifadoClick(TObject* Sender);
  void MenuItem1Click(TObject* Sender);
  void MenuItem2Click(TObject* Sender);
  void MenuItem3Click(TObject* Sender);
  void MenuItem4Click(TObject* Sender);
  void MenuItem5Click(TObject* Sender);
  void MenuItem6Click(TObject* Sender);
  void MenuItem7Click(TObject* Sender);
  // The items are numbered straight through the three menus, 1 to 3, 4 to 6 and 7 to 9, and the
  // click methods go from MenuItem7 to MenuItem9. Do not assume a click method for each item when
  // attaching them in a loop.
  void MenuItem9Click(TObject* Sender);

  // The approval-tier user choice of the credit-analysis tab; empty until that tab sets it.
  std::function<void()> SelecionaUsuarioAlcada;

  // What the save-time checks read of the editor (U_ParametrosVendaDetalheVerificacao.cpp).
  TFDQuery* Q_Permissao_Agente;
  // Kept with the data of the save-time checks because they read it as well, although the grid of
  // these customers is declared in the Safe Trace section. Renaming it or changing its columns
  // affects both places.
  TFDQuery* Q_ClientesSafeTrace;
  TDataSource* DS_ClientesSafeTrace;
  // The Orders tab's price-table numbering check; empty until that tab sets it.
  std::function<bool(bool Descentralizada, double codigo_empresa)> VerificaNumeroTabela;
  // Belongs before the first save, since the checks read the members above. VerificaNumeroTabela
  // can still be empty at that point, and calling an empty std::function throws
  // std::bad_function_call, so the caller has to test it first.
  void PreparaVerificacao();
  // The public way to run a single step by name, for code outside the class; the Passo entries
  // themselves stay private. The step is the one stored under that name, so it does whatever the
  // tab last set for it.
  void RodaPasso(const std::string& Nome);

  // ---- Parâmetros Gerais and Certificado Inspeção Sanitária
  TDBEdit* DBEdit5;
  TSpeedButton* b_transportadora;
  TDBEdit* DBEdit46;
  TSpeedButton* b_tabela_preco;
  TDBCheckBox* DBCHK_LimitarDias;
  TDBEdit* DBEDT_DiasLimiteRomaneio;
  TDBEdit* DBEdit57;
  TSpeedButton* b_categoria_transferencia;
  TDBEdit* DBEdit10;
  TSpeedButton* b_categoria_entrada;
  TDBEdit* DBEdit16;
  TSpeedButton* b_transportadora_transferencia;
  TDataSource* DS_RemocaoPedido;
  TDBGrid* DBG_RemocaoPedidos;
  TSpeedButton* B_AddUserRemovePedido;
  TSpeedButton* B_ExcluiUserRemovePedido;
  TDataSource* DS_CancelamentoRomaneio;
  TDBGrid* DBG_CancelRomaneio;
  TSpeedButton* B_AddUserCancelRomaneio;
  TSpeedButton* B_ExcluiUserCancelRomaneio;
  void CriaAbaGeral();
  // In the VCL a check box raises its click event when its state changes through code or through a
  // move to another row, not only when the user clicks. This handler and the other check box
  // handlers may therefore run while a record is merely being shown, and must not clear or store
  // values without looking at the edit state.
  void DBCHK_LimitarDiasClick(TObject* Sender);
  // An exit event comes whenever focus leaves the box, whether or not anything was typed, so an
  // exit handler meets empty boxes and unchanged codes as well as new ones. The speed button
  // beside a box takes no focus, so choosing from its list raises no exit; the lookup has to be
  // run by code after the choice.
  void DBEdit5Exit(TObject* Sender);
  void DBEdit9Exit(TObject* Sender);
  void DBEdit46Exit(TObject* Sender);
  void DBEdit57Exit(TObject* Sender);
  void DBEdit10Exit(TObject* Sender);
  void DBEdit16Exit(TObject* Sender);
  void b_AdicionaObsClick(TObject* Sender);
  void b_ModificaObsClick(TObject* Sender);
  void b_ExcluiObsClick(TObject* Sender);

  // ---- ICMS
  TGroupBox* GroupBox4;
  TDBEdit* DBEdit12;
  TSpeedButton* b_fornecedor_icms;
  TDBEdit* DBEdit14;
  TSpeedButton* b_empenho_icms;
  TDBEdit* DBEdit15;
  TSpeedButton* SpeedButton6;
  TDBEdit* DBEdit17;
  TSpeedButton* b_especie_icms;
  TGroupBox* quadroStAntecipado;
  TDBEdit* DBEdit88;
  TSpeedButton* b_empresa_local_ant;
  TButton* b_configurarUF;
  TDBEdit* DBEdit85;
  TSpeedButton* b_conta_ant;
  TDBEdit* DBEdit86;
  TSpeedButton* b_objeto_custo;
  TDBEdit* DBEdit87;
  TSpeedButton* b_especie_ant;
  TGroupBox* GroupBox22;
  TFDQuery* Q_ContaContabil;
  TFDQuery* Q_ContaContabilAnt;
  void CriaAbaIcms();
  // Takes a Variant because an empty column is Null, which is not the same as 0 and has to be
  // tested before conversion to a number. The argument here is codigo_empenho, while
  // verifica_conta_contabil_st_antecipado takes an account, so the two calls are not
  // interchangeable even though the compiler accepts either value in both.
  void verifica_conta_contabil(const Variant& codigo_empenho);
  void verifica_conta_contabil_st_antecipado(const Variant& conta);
  void DBEdit12Exit(TObject* Sender);
  void DBEdit14Exit(TObject* Sender);
  void DBEdit85Exit(TObject* Sender);
  void DBcheckIncluiICMSAntecipadoClick(TObject* Sender);
  void DBCheckBox68Click(TObject* Sender);

  // ---- Pedido
  TDBCheckBox* chkEspecieCobranca;
  TDBEdit* edt_EspecieCobranca;
  TSpeedButton* B_EspecieCobranca;
  TLabel* Lbl_EspecieCobranca;
  TDBEdit* DBEdit20;
  TSpeedButton* b_indice_taxa;
  TDBEdit* edtAPIIntegracaoSMS;
  TSpeedButton* btnAPIIntegracaoSMS;
  TDBEdit* edtAutoTextoSMS;
  TSpeedButton* btnAutoTextoSMS;
  TDBEdit* edtAPIIntegracaoLinkCurto;
  TSpeedButton* btnAPIIntegracaoLinkCurto;
  TDBEdit* edtLinkBaseCampanhaVenda;
  TDBEdit* edtAutoTextoEmailCampanhaVenda;
  TSpeedButton* btnAutoTextoEmailCampanhaVenda;
  TDBCheckBox* ckbUtilizaNotificacaoLiberacaoPreco;
  TDBEdit* edtAutoTextoLiberacaoPreco;
  TSpeedButton* btnAutoTextoLiberacaoPreco;
  TDBCheckBox* ckbContaCorrenteFlexUtiliza;
  TDBDateEdit* edtContaCorrenteFlexInicio;
  TDBCheckBox* dbchk_bloqueia_formaexpedicao;
  TDataSource* DS_UsuarioFormaExpedicao;
  TcxGrid* cxGRD_UsuarioFormaExpedicao;
  TcxGridDBTableView* cxGRD_UsuarioFormaExpedicaoDBTV;
  TSpeedButton* btn_adicionarUsuarioExpedicao;
  TSpeedButton* btn_ExcluirUsuarioExpedicao;
  TDBEdit* dbMaximoDiasEntrega;
  TDBRadioGroup* rgMaximoDiasEntrega;
  TSpeedButton* btnAdicionarExcecaoRegiaoVenda;
  TSpeedButton* btnExcluirExcecaoRegiaoVenda;
  TFDQuery* Q_TabelaHorariosDataEntrega;
  TDataSource* DS_TabelaHorariosDataEntrega;
  // No data source is declared for this query or the two after it, so no grid follows them. A row
  // written through a separate query does not appear in one that is already open:
  // Q_TabelaHorariosDataEntrega has to be opened again to show it.
  TFDQuery* Q_DescricaoAbaDataEntrega;
  TFDQuery* Q_InserirDataEntregaGeral;
  TFDQuery* Q_InserirExcecaoDataEntrega;
  TcxGrid* cxGridDataEntregaPedido;
  TcxGridDBTableView* cxGridDataEntregaPedidoDBTV;
  TcxGridDBColumn* cxGridDataEntregaPedidoDBTVDESC_ATE_HORARIO;
  TcxGridDBColumn* cxGridDataEntregaPedidoDBTVATE_NUMERO_DIAS;
  TDataSource* DS_ExcecoesUsuarioDataEntrega;
  TcxGrid* cxgExcecoesDataEntrega;
  TcxGridDBTableView* cxgExcecoesDataEntregaDBTV;
  TSpeedButton* SpeedButton45;
  TSpeedButton* SpeedButton46;
  TDBCheckBox* dbchkAtivaHorario;
  TcxDBTimeEdit* cxdbedtHoraInicial;
  TcxDBTimeEdit* cxdbedtHoraFinal;
  TDataSource* DS_ExcecoesUsuarioPedidos;
  TcxGrid* cxgExcecoes;
  TcxGridDBTableView* cxgExcecoesDBTV;
  TSpeedButton* btnAdicionarHorarioPedido;
  TSpeedButton* btnExcluirHorarioPedido;
  TSpeedButton* btnAtualizaHorarioPedido;
  TDBCheckBox* chkCancelarAutPedidos;
  TDBEdit* edtDiasCancelamento;
  TDBEdit* edtHorarioCancelamentoPedido;
  TGroupBox* grbExcecaoAgentes;
  TDataSource* DS_ExcecaoPorAgenteVendas;
  TcxGrid* cxgExcecaoAgentes;
  TcxGridDBTableView* cxgExcecaoAgentesDBTV;
  TcxGridDBColumn* cxgExcecaoAgentesDBTVDIAS_CANCELAMENTO;
  TSpeedButton* btnAdicionarExcecaoAgente;
  TSpeedButton* btnExcluirExcecaoAgente;
  void CriaAbaPedidos();
  // Descentralizada is passed in and not read from the record, so a caller can ask about a setting
  // before it is stored. The parameters and result match the VerificaNumeroTabela hook, so a
  // lambda holding this can forward to it; make sure that true means the same on both sides.
  bool ExisteInconsistenciaNumeroTabela(bool Descentralizada, double codigo_empresa);
  void HabilitaNotificacaoLiberacaoPreco();
  // Having no argument, it must find the governing setting by itself, so it can be called again at
  // any time: after the setting changes and after a record is shown. Missing either call leaves
  // the controls in the state of the previous value. Methods such as HabilitaTaxaEntregaSetor
  // leave that decision to the caller.
  void HabilitaUsuariosFormaExpedicao();
  void HabilitaExcecoesDataEntrega();
  // Selecionar tells which tab to come back to, since filling the tabs again loses the user's
  // place. It is a double, the form that codes take in this class, whereas a tab position would be
  // an int; do not pass a tab index without checking.
  void CarregaAbasDataEntrega(double Selecionar);
  void HabilitaHorarioDigitacao();
  void chkTabelaPrecoDescentralizadaClick(TObject* Sender);
  void btn_adicionarUsuarioExpedicaoClick(TObject* Sender);
  // A remove button acts on the current row of its list. With an empty list there is no such row,
  // and deleting from an empty dataset is an error in the VCL, so the empty case has to be handled
  // first. The other remove buttons of the editor share this precondition.
  void btn_ExcluirUsuarioExpedicaoClick(TObject* Sender);
  void cxDBCheckBox1PropertiesEditValueChanged(TObject* Sender);
  void tabControlDataEntregaChange(TObject* Sender);
  void btnAdicionarExcecaoRegiaoVendaClick(TObject* Sender);
  void btnExcluirExcecaoRegiaoVendaClick(TObject* Sender);
  void SpeedButton45Click(TObject* Sender);
  void SpeedButton46Click(TObject* Sender);
  void btnAdicionarHorarioPedidoClick(TObject* Sender);
  void btnAtualizaHorarioPedidoClick(TObject* Sender);
  void btnExcluirHorarioPedidoClick(TObject* Sender);
  void chkCancelarAutPedidosClick(TObject* Sender);
  void edtHorarioCancelamentoPedidoExit(TObject* Sender);
  void btnAdicionarExcecaoAgenteClick(TObject* Sender);
  void btnExcluirExcecaoAgenteClick(TObject* Sender);

  // ---- Crédito e Cobrança
  TDBCheckBox* chkAtivarControlePontualidade;
  TDBEdit* edtHoraPontualidade;
  TDBEdit* DBEdit101;
  TDBEdit* DBEdit103;
  TDBCheckBox* chkAlterarSituacaoInadimplencia;
  TDBEdit* DBEdit3;
  TSpeedButton* B_Situacao;
  TDBEdit* edtRotinaInadimplencia;
  TDBCheckBox* dbChkBloqueioEmRede;
  TDBCheckBox* chkExecutaBloqueioDiasUteis;
  TDBEdit* edtHoraInadimplencia;
  TDBEdit* edtUltimaCompraRealizada;
  TDBEdit* edtQtdDiasDesbloqueado;
  TDBCheckBox* chkAlterarSituacaoInatividade;
  TDBEdit* DBEdit56;
  TSpeedButton* btnSituacaoInativo;
  TDBEdit* edtHoraInatividade;
  TDBCheckBox* chkDesbloqueioPorInadimplencia;
  TDBEdit* DBEdit7;
  TDBCheckBox* chkAlterarSituacaoDesbloqueio;
  TDBEdit* DBEdit8;
  TSpeedButton* SpeedButton2;
  TDBCheckBox* DBCheckBox10;
  TDBEdit* DBEdit83;
  TSpeedButton* btn_sitcliprecad;
  TSpeedButton* btn_Empresas;
  TSpeedButton* btn_Reprocessar;
  TDBCheckBox* chkAtivarAcumuloMEC;
  TSpeedButton* btn_EmpresasMEC;
  TSpeedButton* btn_ReprocessarMEC;
  TDBEdit* edtHrExecMEC;
  TDBCheckBox* DBPermiteExcluir;
  TDBCheckBox* DBPermiteOutroExcluir;
  TDataSource* DS_ParametroUsuarioCobranca;
  TDBGrid* DBGrid1;
  TDBEdit* edtHoraLembreteTitulo;
  TDBEdit* edtAutoTextoLembrete;
  TSpeedButton* btnAutoTextoLembrete;
  void CriaAbaCredito();
  void validarBotaoMaiorAcumulo();
  // One routine serves several hour boxes, with the column named separately from the box. The two
  // must belong together: a box passed with another box's column would check one value and change
  // a different one, and the compiler cannot notice.
  void HoraSaida(TDBEdit* Edit, const char* ColunaHora);
  void btn_Add_UsuarioClick(TObject* Sender);
  void btn_Del_UsuarioClick(TObject* Sender);
  // Análise Crédito
  TTabSheet* tbsAnaliseCredito;
  TDBCheckBox* chkAtivarControleAnaliseCredito;
  TDBRadioGroup* RG_AlcadaParaAprovacao;
  TDBRadioGroup* RG_DesbloqueioManualInadimplentes;
  TDBRadioGroup* RG_DesbloqueioManualInativos;
  TSpeedButton* SpB_CopiarRegrasAnaliseCredito;
  TSpeedButton* btnAdicionaAnaliseCredito;
  TSpeedButton* btnExcluiAnaliseCredito;
  TDataSource* DS_AnaliseCredito;
  TcxGrid* gridAnaliseCredito;
  TcxGridDBTableView* gridAnaliseCreditoDBTV;
  TcxGridDBColumn* colAprovarCredito;
  TPanel* Pn_AlcadaParaAprovacao;
  TcxGrid* Grid_Alcadas;
  TcxGrid* Grid_UsuarioAutorizados;
  TcxGridDBColumn* View_UsuarioAutorizadosUSUARIO;
  TcxGridDBColumn* View_UsuarioAutorizadosOPERACAO;
  // Despite its QR_ prefix this is a TClientDataSet, not a query: its rows sit in memory and have
  // to be put there by code. Reabre takes a TFDQuery and so cannot refresh it.
  TClientDataSet* QR_TipoOperacao;
  // 'N': a typed tier user still has to be checked; 'S': the last check failed.
  std::string ValidaUsuario = "N";
  void ExibeAlcadasAprovacao(int Exibe);
  void ValidaFaixaAlcada();
  // Works with the ValidaUsuario member, whose letters are easy to misread: N, also the starting
  // value, means that a typed user still has to be checked, and S means that the last check
  // failed. Testing for S to find an accepted user would therefore give the opposite answer.
  void ValidaUsuarioAlcada(const std::string& Usuario);
  // Has the same shape as the SelecionaUsuarioAlcada hook, no arguments and no result, so a lambda
  // capturing this can stand behind it. The hook is a member of the same editor, so the captured
  // pointer does not outlive the object unless the hook is copied elsewhere.
  void SelecionaUsuarioAlcadaLista();
  // The three leading ints look alike to the compiler, and their order is not that of the radio
  // groups above: there it is Alcada, Inadimplentes, Inativos, here Alcada, Inativos,
  // Inadimplentes. Passing the groups in declaration order would store two rules under each
  // other's column without any error.
  void CopiaRegrasAnaliseCredito(int Alcada, int Inativos, int Inadimplentes, double CodigoEmpresa);
  void chkAtivarControleAnaliseClick(TObject* Sender);
  void EvAtivaAnaliseCreditoChange(TObject* Sender);
  void btnAdicionaAnaliseCreditoClick(TObject* Sender);
  void EvExcluirAnaliseCredityoClick(TObject* Sender);
  void SpB_CopiarRegrasAnaliseCreditoClick(TObject* Sender);

  // Shared by the tabs: the record's field, edit state and a save that keeps editing.
  TField& Campo(const char* nome) const;
  // Narrower than EmEdicao, which also covers an existing row being edited. A new row may not be
  // in the database yet, so anything that needs its stored key, such as adding child rows, has to
  // ask this first.
  bool Inserindo() const;
  // The VCL refuses to assign a field while the dataset is only browsing, so code that stores a
  // value needs the edit state first. A bound box enters it by itself when the user types; a
  // button that writes a chosen code does not.
  void EditaRegistro();
  // Posting ends the edit state, which is why it has to be entered again for the user to go on.
  // The post passes through the list's before-post checks and can be refused, so work that relies
  // on the saved row belongs after this call and must not run when the save fails.
  void GravaEContinua();
  // All the text arguments are const char pointers, so a swap compiles: nome names the component,
  // caption is what the user reads, campo is the column. Keep the returned pointer in the matching
  // member, since handlers reach the control through it.
  TDBCheckBox* Marca(TWinControl* pai, const char* nome, const char* caption, const char* campo);
  TDBEdit* Edita(TWinControl* pai, const char* nome, const char* campo);
  TSpeedButton* Botao(TWinControl* pai, const char* nome, const char* caption = "");
  // The label showing a description column of the record.
  TDBText* RotuloDescricao(TWinControl* pai, const char* nome, const char* campo);

  void VerificaTipoNF();
  void HabilitaCamposDevolucao();
  void HabilitaCotaEspeciePreferencial();
  void HabilitaDataInicioControleFaturamento();

  // ---- Faturamento: the rules grid, series, expedition file, notes
  TcxCategoryRow* DBVerticalGrid_FaturamentoCategoryRow3;
  TDataSource* DS_TipoCarga;
  TDataSource* DS_ProdutoPredominante;
  TDBCheckBox* DBCheckBox22;
  TDBEdit* DBEdit38;
  TDBEdit* DBEdit11;
  TDBEdit* dbedtAutoTexto;
  TDBEdit* dbedtDescAutoTexto;
  TSpeedButton* spbPesquisarAutoTexto;
  TDBEdit* edtObservacaoNotaPauta;
  TDBMemo* mmObservacaoCorpoNota;
  TDBEdit* edtObservacaoLocalEntrega;
  // The invoicing grid's row of a column (rows are named after their column).
  TcxDBEditorRow* LinhaFaturamento(const std::string& Coluna) const;
  // Comes before LinhaFaturamento and the Habilita methods below, because they work on rows that
  // must already exist. The handlers attached to the tab's controls can fire as soon as data
  // arrives, so members they use have to be assigned by then.
  void CriaAbaFaturamento();
  // A child row of the grids: editable in the normal style, or read-only in grey.
  void HabilitaLinha(TcxDBEditorRow* Linha, bool Habilita);
  void habilitaQuantidadeDiasPendentes(bool Habilita);
  void HabilitaCotaFaturamentoDias(bool Habilita);
  // The name matches no control declared in this class, so it does not tell what raises the event.
  // Look for the place where it is attached before renaming it or moving its work.
  void PageControl4Change(TObject* Sender);
  void DBEdit11Exit(TObject* Sender);
  void dbedtAutoTextoExit(TObject* Sender);
  void spbPesquisarAutoTextoClick(TObject* Sender);
  // ---- end Faturamento

  // ---- Cancelamento Nota and Importação Nota Saída (Genérica)
  TDBEdit* DBEdit37;
  TSpeedButton* SpeedButton22;
  TDBEdit* dbeDescBaixaCancelamento;
  TSpeedButton* btnInstrucaoCancelamento;
  TDBEdit* DBEdit48;
  TDBEdit* dbeDescInstrucaoCancelamento;
  TDBEdit* dbeTipoMovEstoqueEstorno;
  TSpeedButton* btnTipoMovEstoqueEstorno;
  TDBEdit* dbeDescTipoMovEstoqueEstorno;
  TDBCheckBox* chkExigeRecpFisRetEstCancelamento;
  TDBEdit* edtDescDestinoRecep;
  TDBEdit* dbeNomeAlmoxarifadoImportacao;
  TDBEdit* dbeDescTipoMovImportacao;
  TDataSource* DS_GeraSaidaEstoque;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TcxGridDBColumn* cxGrid1DBTableView1BAIXA_ESTOQUE_IMPORTACAO_NOTA;
  TcxGridDBColumn* cxGrid1DBTableView1CODIGO_FAMILIA;
  TcxGridDBColumn* cxGrid1DBTableView1CODIGO_GRUPO;
  // The three buttons correspond to the three values of MarcaGrupos: select all is 1, clear all is
  // 0 and invert is -1. With flags 1, 0, 1 an invert gives 0, 1, 0, and a second invert brings
  // back the first state.
  TSpeedButton* b_SelecionarTodosEtqOV;
  TSpeedButton* b_DesmarcarTodosEtqOv;
  TSpeedButton* b_InverterSelecaoEtqOV;
  void CriaAbaCancelamentoImportacao();
  void chkExigeRecpFisRetEstCancelamentoClick(TObject* Sender);
  // Also fires when code sets the tick while a record is being shown. It has to tell that apart
  // from a choice by the user, or merely opening the editor could put the row into edit.
  void cxRetornoAutomaticoPropertiesChange(TObject* Sender);
  void btnDestinoClick(TObject* Sender);
  void edtDestinoRecepExit(TObject* Sender);
  void dbeTipoMovEstoqueEstornoExit(TObject* Sender);
  void DBEdit48Exit(TObject* Sender);
  void DBEdit93Exit(TObject* Sender);
  void DBEdit94Exit(TObject* Sender);
  void DBCheckBox63Click(TObject* Sender);
  void HabilitaGeraSaidaEstoque(bool Habilita);
  // Sets every listed group's flag: to 1, to 0, or each to the other (-1).
  void MarcaGrupos(int Valor);
  // ---- end Cancelamento Nota and Importação

  // ---- Nota Fiscal Eletrônica, Dados Adicionais Danfe, Volume por Produto
  TDBEdit* DBEdit69;
  TSpeedButton* SpeedButton35;
  TDBEdit* DBEdit68;
  TDBEdit* DBEdit70;
  TDBEdit* DBEdit72;
  TDBEdit* DBEdit73;
  TDBRadioGroup* cxDBRadioGroup2;
  TDBCheckBox* DBCheckBox54;
  TDBCheckBox* CB_IMPRIMIR_TARJA_NFE_CANCELADA;
  TDBCheckBox* CB_IMPRIMIR_DODUMENTO_PDF;
  TDBCheckBox* DBCheckBox12;
  TDBCheckBox* DBCheckBox2;
  TDataSource* DS_NFE_Contingencia;
  TDBGrid* DBGrid4;
  TSpeedButton* SpeedButton41;
  TSpeedButton* SpeedButton39;
  TDataSource* DS_Autorizacao_Download_XML;
  TcxGrid* cxGrid2;
  TcxGridDBTableView* cxGrid2DBTableView1;
  TSpeedButton* btnAdicionaAutorizacaoDownloadXML;
  TSpeedButton* btnExcluiAutorizacaoDownloadXML;
  TSpeedButton* bAdicionaVariavelDados;
  TSpeedButton* b_modificaDanfe;
  TDBCheckBox* DBCheckBox76;
  TDBCheckBox* DBCheckBox71;
  TFDQuery* Q_VolumeProduto;
  TDataSource* DS_VolumeProduto;
  TcxGrid* cxVolumeProduto;
  TcxGridDBTableView* cxVolumeProdutoDBTableView1;
  TSpeedButton* btnAdicionaVolume;
  TSpeedButton* btnExcluirVolume;
  void CriaAbaNotaFiscalEletronica();
  void DBCheckBox47Click(TObject* Sender);
  void rgEmissorClick(TObject* Sender);
  void SpeedButton35Click(TObject* Sender);
  void SpeedButton41Click(TObject* Sender);
  void SpeedButton39Click(TObject* Sender);
  void btnAdicionaAutorizacaoDownloadXMLClick(TObject* Sender);
  void btnExcluiAutorizacaoDownloadXMLClick(TObject* Sender);
  void bAdicionaVariavelDadosClick(TObject* Sender);
  void b_modificaDanfeClick(TObject* Sender);
  void btnAdicionaVolumeClick(TObject* Sender);
  void btnExcluirVolumeClick(TObject* Sender);
  // Codes travel as double throughout this class. Whole numbers are exact in a double up to
  // 9007199254740992, two to the power 53, so comparing two codes for equality works below that;
  // turning one into text needs a format without decimals or an exponent.
  void AbreVolumeProduto(double Produto, int AssumeVolume);
  // ---- end Nota Fiscal Eletrônica

  // ---- Fundeinfra
  TDBEdit* dbeTipoImpostoFundeinfra;
  TSpeedButton* btPesquisaImpostoFundeinfra;
  TDBText* lblDescricaoImpostoFundeinfra;
  TSpeedButton* btnContaContabilFundeinfra;
  // A plain label, while lblDescricaoImpostoFundeinfra is a TDBText that follows its column. A
  // label keeps its old text when the row or the code changes, so it has to be rewritten each
  // time, and blanked when the code is empty or not found.
  TLabel* lblDescricaoContaContabil;
  TDBEdit* dbeFornecedor;
  TSpeedButton* btnFornecedorFundeinfra;
  TLabel* lblDescricaoFornecedor;
  TDBEdit* dbeEspecie;
  TSpeedButton* btnEspecieFundeinfra;
  TLabel* lblDescricaoEspecie;
  TDBEdit* dbeEmpresaLocal;
  TSpeedButton* btnEmpresaLocalFundeinfra;
  TLabel* lblDescricaoEmpresaLocal;
  TSpeedButton* btnObjetoCustoFundeinfra;
  TLabel* lblDescricaoObjetoCusto;
  TDBEdit* dbePrefixoDocumento;
  TDBEdit* dbsDiaVencimento;
  TDBCheckBox* cbkVencimentoProximoMes;
  TDBRadioGroup* cxDBRadioGroup6;
  void CriaAbaFundeinfra();
  // The boxes are bound to the current row, so clearing them means emptying the record's columns,
  // not just the screen. Ask for AClearFields only when the user switches the feature off; while a
  // record is merely being shown it would discard stored values.
  void HabilitaFundeinfra(bool AStatus, TColor ACor, bool AClearFields);
  void cbkGerarFundeinfraClick(TObject* Sender);
  void MostraFundeinfra();
  void dbeEmpresaLocalExit(TObject* Sender);
  void dbeEspecieExit(TObject* Sender);
  void dbeFornecedorExit(TObject* Sender);
  void dbeContaContabilExit(TObject* Sender);
  void dbeObjetoCustoExit(TObject* Sender);
  void dbeTipoImpostoFundeinfraExit(TObject* Sender);
  // ---- end Fundeinfra

  // ---- Frete do faturamento
  TDBLookupComboBox* dblkModalidadeFrete;
  TDataSource* DS_ModalidadePadrao;
  TDBRadioGroup* cxDBRAtribuirModFrete;
  TGroupBox* grpbxFreteFaturamento;
  TDBEdit* edtAliquotaICMSFrete;
  TDBEdit* edtCFOPICMSFrete;
  TSpeedButton* btnCFOPICMSFrete;
  TDBEdit* edtCFOPICMSFreteDesc;
  TDBCheckBox* DBCheckBox55;
  TDBCheckBox* DBCheckBox52;
  TDBCheckBox* DBCheckBox17;
  TDBCheckBox* DBCheckBox6;
  TDBCheckBox* DBCheckBox51;
  TDBCheckBox* chkSomaFreteBaseIPI;
  TDataSource* DS_ModalidadeFrete;
  TcxGrid* cxGrid3;
  TcxGridDBTableView* cxGrid3DBTableView1;
  TSpeedButton* btnNovaModalidadeFrete;
  TSpeedButton* btnExcluirModalidadeFrete;
  void CriaAbaFreteFaturamento();
  void DBCheckBox37Click(TObject* Sender);
  void chkRetencaoICMSFreteClick(TObject* Sender);
  void edtCFOPICMSFreteExit(TObject* Sender);
  void btnCFOPICMSFreteClick(TObject* Sender);
  void btnNovaModalidadeFreteClick(TObject* Sender);
  void btnExcluirModalidadeFreteClick(TObject* Sender);
  // ---- end Frete do faturamento

  // ---- Devolução Nota de Saída
  TLabel* Label_TipoBaixaDevolucao;
  TDBEdit* DBEdit23;
  TSpeedButton* btnTipoBaixaDevolucao;
  TDBEdit* dbeDescBaixaDevolucao;
  TDBEdit* DBEDT_Conta;
  TDBEdit* DBEDT_BaixaReceber;
  TDBEdit* DBEDT_BaixaPagar;
  TDBEdit* DBEQuebraPeso;
  void CriaAbaDevolucao();
  void DBCheckBox16Click(TObject* Sender);
  // The bank account of that number in the company; 0 when none.
  double retornaContaCorrente(double P_NumeroConta, double P_Empresa);
  // ---- end Devolução Nota de Saída

  // ---- Estoque
  TDBRadioGroup* rgSegmentarCota;
  TDBRadioGroup* rgValidarCota;
  TDBCheckBox* ckbDeduzirPedidosEmCarteiraCotaDia;
  TDBEdit* edtQtdeConsultaInicial;
  TDBEdit* edtQtdeSobConsultaFinal;
  TDBCheckBox* ckbDescontarCotaQtdReservada;
  void CriaAbaEstoque();
  // ---- end Estoque

  // ---- Expedição
  TDataSource* DS_LayoutEtiqueta;
  TDataSource* DS_LayoutEtiquetaClienteOsso;
  TDataSource* DS_AutoTexto;
  TDataSource* DS_TipoMovimentacao;
  TDataSource* DS_Camaras;
  TDataSource* DS_Layout;
  TSpeedButton* b_Expandir;
  TSpeedButton* b_Retrair;
  // The counterpart of LinhaFaturamento for the other grid: UTILIZA_ETIQUETA_RAST leads to the row
  // DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST. The result is a pointer, so a column that might
  // have no row needs a test before the row is used.
  TcxDBEditorRow* LinhaExpedicao(const std::string& Coluna) const;
  void CriaAbaExpedicao();
  void HabilitaDesabilitaSubNiveisExpedicao();
  std::string BuscaEstacoesTrabalhoCaixaria(double CodigoEmpresa);
  std::string BuscaEstacoesTrabalhoCarneOsso(double CodigoEmpresa);
  void VG_EXCECOESButtonClick(TObject* Sender);
  // Takes an int in place of Sender, so it cannot be attached directly as a click event. Each of
  // the two workstation grids needs a small wrapper that passes its own value, which lets both
  // share one routine.
  void EstacoesTrabalhoClick(int Caixaria);
  // The exempt products, "code-description" joined with ";".
  void LeExcecoesExpedicao();
  // ---- end Expedição

  // ---- Integração: Safe Trace
  TDBCheckBox* ckbRealizaIntegracaoSafeTrace;
  TDBEdit* edtUsuarioSafeTrace;
  TDBEdit* edtSenhaSafeTrace;
  TDBEdit* edtHostSafeTrace;
  TDBEdit* edtUrlSafeTrace;
  TDBEdit* edtDestinatarioSafeTrace;
  TDBEdit* edtAutoTextoSafeTrace;
  TSpeedButton* btnAutoTextoSafeTrace;
  TDBText* txtAutoTextoSafeTrace;
  TcxGrid* cxGridClientesSafeTrace;
  TcxGridDBTableView* cxGridClientesSafeTraceDBTableView1;
  TSpeedButton* btnIncluirClienteSafeTrace;
  TSpeedButton* btnExcluirClienteSafeTrace;
  void CriaAbaSafeTrace();
  void ckbRealizaIntegracaoSafeTraceClick(TObject* Sender);
  void HabilitaIntegracaoSafeTrace(bool Ativo);
  void btnAutoTextoSafeTraceClick(TObject* Sender);
  void edtAutoTextoSafeTraceExit(TObject* Sender);
  void btnIncluirClienteSafeTraceClick(TObject* Sender);
  void btnExcluirClienteSafeTraceClick(TObject* Sender);
  // Ativo is an int here but a bool in HabilitaIntegracaoSafeTrace; a bool passed by habit
  // converts silently to 1 or 0. CodigoCliente is a Variant and can be Null, so a caller has to
  // know what a Null customer means to this method before passing one.
  void AtualizaClienteSafeTrace(int Ativo, const Variant& CodigoCliente);
  // ---- end Integração: Safe Trace

  // ---- Integração: Sistema de Roteirização, Sistema Monitoramento
  TPanel* pnlRotaPedido;
  TDBRadioGroup* rgRoteirizarPedido;
  TDBRadioGroup* rgRoteirizarPedidoFiltro;
  TPanel* pnlApiRavex;
  TDBEdit* dbIdApiRav2;
  TSpeedButton* btnIdApiRav2;
  TDBText* DBText71;
  TDBEdit* DBEdit2;
  TDBEdit* DBE_IdEmbacadorRavex;
  TPanel* pnlExportacao;
  TPanel* pnlCaminhoExportacao;
  TDBEdit* edtCaminhoArquivoExportacao;
  TSpeedButton* btnCaminhoArquivoExportacao;
  TPanel* pnlCaminhoImportacao;
  TLabel* lblCaminhoArqivoImportacao;
  TDBEdit* edtCaminhoArquivoImportacao;
  TSpeedButton* btnCaminhoArquivoImportacao;
  TPanel* pnlWebservice;
  TDBEdit* DBEdit6;
  TDBEdit* DBEdit34;
  TPanel* pnlDespesaPedagio;
  TDBEdit* edtDespesaPedagio;
  TSpeedButton* btnDespesaPedagio;
  TDBText* DBText69;
  TDBCheckBox* chkUtilizaMonitoramento;
  TDataSource* DS_LayoutIntegracaoMonitoramento;
  TDBLookupComboBox* cmbLayoutIntegracao;
  TDBEdit* edtCaminhoExportacao;
  TSpeedButton* SpeedButton5;
  TDBEdit* edtTempMinima;
  TDBEdit* edtTempMaxima;
  TDBEdit* edtCodigoCancelamento;
  TDataSource* DS_TipoMonitoramento;
  TDBLookupComboBox* cmbDistribuicao;
  TDBEdit* edtUsuario;
  TDBEdit* edtSenha;
  TDBEdit* edtHost;
  TDBEdit* edtUrl;
  TDBEdit* dbAPI_IntegracaoPathFind;
  TSpeedButton* btAPI_IntegracaoPathFind;
  TDBText* DBText51;
  TDBEdit* dbAPI_IntegracaoTrafegus;
  TSpeedButton* btAPI_IntegracaoTrafegus;
  TDBText* DBText52;
  TDBEdit* dbCodigoPGR_Padrao;
  TDBEdit* dbApiIntegracaoRavex2;
  TSpeedButton* btAPI_IntegracaoRavex2;
  TDBText* DBText70;
  void CriaAbaRoteirizacao();
  void cbxLayoutIntegracaoCloseUp(TObject* Sender);
  void TabSheet4Show(TObject* Sender);
  void btnCaminhoArquivoExportacaoClick(TObject* Sender);
  void btnCaminhoArquivoImportacaoClick(TObject* Sender);
  void SpeedButton5Click(TObject* Sender);
  // Key is passed by reference: setting it to 0 tells the VCL that the key has been handled and
  // stops further processing. It holds a virtual key code, not a character, so compare it with key
  // constants and look in Shift for Ctrl, Alt or Shift.
  void edtCaminhoExportacaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // Receives the typed character, not a key code, and can replace it or drop it by setting it to
  // 0. Backspace arrives here as a character too, so a filter that lets only digits through must
  // also admit it. Pasted text does not come through as single key presses.
  void dbCodigoPGR_PadraoKeyPress(TObject* Sender, char16_t& Key);
  void btnDespesaPedagioClick(TObject* Sender);
  void edtDespesaPedagioExit(TObject* Sender);
  void edtDespesaPedagioKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbIdApiRav2Exit(TObject* Sender);
  void dbApiIntegracaoRavex2Exit(TObject* Sender);
  void dbAPI_IntegracaoPathFindExit(TObject* Sender);
  void dbAPI_IntegracaoTrafegusExit(TObject* Sender);
  // The record is being edited or inserted.
  bool EmEdicao() const;
  // ---- end Integração: Sistema de Roteirização, Sistema Monitoramento

  // ---- Integração: Pré Cadastro Cliente, JCOM
  TDBEdit* DBEditagente;
  TSpeedButton* btnagente;
  TDBText* DBdescagente;
  TDBEdit* dbregiaovendaprecad;
  TSpeedButton* btnregiaovenda;
  TDBText* dbregiaovenda;
  TDBEdit* DBEdittipocadastro;
  TSpeedButton* btntipocadstro;
  TDBText* DBTextdesctipocadastro;
  TDBEdit* edtTipoCliente;
  TSpeedButton* btnTipoCliente;
  TDBText* txtTipoCliente;
  TDBText* txtDetalhe;
  TDBEdit* edtTamanho;
  TSpeedButton* btnTamanho;
  TDBText* txtTamanho;
  TDBEdit* edtTipoAtendimento;
  TSpeedButton* btnTipoAtendimento;
  TDBText* txtTipoAtendimento;
  TDBEdit* edtMetragem;
  TSpeedButton* btnMetragem;
  TDBText* txtMetragem;
  TDBEdit* edtFuncionarios;
  TSpeedButton* btnFuncionarios;
  TDBText* txtFuncionarios;
  TDBEdit* edtNivel;
  TSpeedButton* btnNivel;
  TDBText* txtNivel;
  TDBRadioGroup* rdgBandejados;
  TDBEdit* edtPublico;
  TSpeedButton* btnPublico;
  TDBText* txtPublico;
  TDBText* txtCanal;
  // The channel depends on the customer type and the service type together, so a change in either
  // makes the old answer stale. BuscaCanalVendas fills both channel columns or clears both, which
  // keeps half of an earlier channel from staying in the record.
  TFDQuery* Q_BuscaCanalVendas;
  TDBCheckBox* cbxAtualizaStatus;
  TDBCheckBox* cbxAgrupaPedido;
  TDBRadioGroup* rgIntegracaoClienteJCOM;
  void CriaAbaPreCadastro();
  void btnagenteClick(TObject* Sender);
  void DBEditagenteExit(TObject* Sender);
  void btnregiaovendaClick(TObject* Sender);
  void dbregiaovendaprecadExit(TObject* Sender);
  void btntipocadstroClick(TObject* Sender);
  void DBEdittipocadastroExit(TObject* Sender);
  void btnTipoClienteClick(TObject* Sender);
  void edtTipoClienteExit(TObject* Sender);
  void btnTamanhoClick(TObject* Sender);
  void edtTamanhoExit(TObject* Sender);
  void btnTipoAtendimentoClick(TObject* Sender);
  void edtTipoAtendimentoExit(TObject* Sender);
  void btnMetragemClick(TObject* Sender);
  void edtMetragemExit(TObject* Sender);
  void btnFuncionariosClick(TObject* Sender);
  void edtFuncionariosExit(TObject* Sender);
  void btnNivelClick(TObject* Sender);
  void edtNivelExit(TObject* Sender);
  void btnPublicoClick(TObject* Sender);
  void edtPublicoExit(TObject* Sender);
  // The channel of the customer type for the service type: both columns, or both cleared.
  void BuscaCanalVendas();
  // ---- end Integração: Pré Cadastro Cliente, JCOM

  // ---- Integração: Multi CTe
  TDBEdit* edtAPIIntegracaoMultiCTe;
  TSpeedButton* btnAPIIntegracaoMultiCTe;
  TDBEdit* edtCodigoFilialIntegracaoMultiCTe;
  TSpeedButton* btnCategoriaCTe;
  TSpeedButton* btnCategoriaCTeComplementar;
  TSpeedButton* sbContaContabilMultiCteDistribuicaoFinanceira;
  TSpeedButton* sbObjetoCustoMultiCteDistribuicaoFinanceira;
  void CriaAbaMultiCte();
  void ckbAtivarIntegracaoMultiCTeClick(TObject* Sender);
  void HabilitaIntegracaoMultiCTe(bool Ativo);
  TDBText* txtAPIIntegracaoMultiCTe;
  TDBText* txtCategoriaCTe;
  TDBText* txtCategoriaCTeComplementar;
  TDBText* txtContaContabilMultiCteDistribuicaoFinanceira;
  TDBText* txtObjetoCustoMultiCteDistribuicaoFinanceira;
  void btnAPIIntegracaoMultiCTeClick(TObject* Sender);
  void edtAPIIntegracaoMultiCTeExit(TObject* Sender);
  void btnCategoriaCTeClick(TObject* Sender);
  void dbeCategoriaCTeExit(TObject* Sender);
  void btnCategoriaCTeComplementarClick(TObject* Sender);
  void dbeCategoriaCTeComplementarExit(TObject* Sender);
  // CondicaoContaValida is a piece of SQL, not a whole statement: the query that uses it must give
  // the account table the alias C and bind EMPRESA_ATUAL before opening. The Fundeinfra page uses
  // the same text, so a change to it alters the accounts offered in both places.
  void sbContaContabilMultiCteDistribuicaoFinanceiraClick(TObject* Sender);
  // A new account can make the cost object already entered invalid, because under the unified
  // chart some accounts accept only their linked objects. ContaComObjetosVinculados returns Null
  // when no such limit applies; read that as "no restriction", not as an account code to filter
  // by.
  void dbeContaContabilMultiCteDistribuicaoFinanceiraExit(TObject* Sender);
  // The list has already kept to the account, so the lookup after the choice goes through
  // SaidaSemRestricaoConta and not straight to the exit handler. The callable is run during that
  // call, and the restriction must be on again afterwards, or later typed objects would escape the
  // account check.
  void sbObjetoCustoMultiCteDistribuicaoFinanceiraClick(TObject* Sender);
  void dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit(TObject* Sender);
  // The accounts a payable of the connection's company may use (alias C,
  // bound as :EMPRESA_ATUAL); the Fundeinfra page's too.
  static const char* CondicaoContaValida();
  // With the unified chart, an account with a cost centre and linked cost
  // objects takes only those: its internal code then, Null otherwise.
  Variant ContaComObjetosVinculados(const Variant& Conta);
  // A cost object chosen from a list that already kept to the account: its
  // exit runs without the account restriction, which is on again afterwards.
  void SaidaSemRestricaoConta(const std::function<void()>& Saida);
  // ---- end Integração: Multi CTe

  // ---- Frete: CTRC, CT-e, natures and the sales freight closing
  TPageControl* pgcEntradasCTRC;
  TPageControl* pgcSaidasCTRC;
  TGroupBox* GroupBox24;
  TDBEdit* DBEdit21;
  // Boxes and search buttons are declared in pairs whose numbers do not match: SpeedButton12
  // follows DBEdit21, while SpeedButton10 follows DBEdit22. Go by the order of declaration when
  // wiring a button, since a wrong pairing would write the chosen code into another column.
  TSpeedButton* SpeedButton12;
  TDBEdit* DBEdit22;
  TSpeedButton* SpeedButton10;
  TDBEdit* DBEdit24;
  TSpeedButton* SpeedButton13;
  TDBEdit* DBEdit25;
  TSpeedButton* SpeedButton14;
  TDBEdit* DBEdit31;
  TSpeedButton* SpeedButton17;
  TDBEdit* DBEdit35;
  TSpeedButton* SpeedButton20;
  TDBEdit* DBEdit29;
  TSpeedButton* SpeedButton15;
  TDBEdit* DBEdit30;
  TSpeedButton* SpeedButton16;
  TDBEdit* DBEdit32;
  TSpeedButton* SpeedButton18;
  TDBEdit* DBEdit33;
  TSpeedButton* SpeedButton19;
  TDBEdit* DBEdit53;
  TSpeedButton* SpeedButton26;
  TDBEdit* DBEdit71;
  TSpeedButton* SpeedButton36;
  TDBEdit* DBEdit59;
  TSpeedButton* SpeedButton29;
  TDBEdit* DBEdit60;
  TSpeedButton* SpeedButton30;
  TDBEdit* DBEdit61;
  TSpeedButton* SpeedButton31;
  TDBEdit* DBEdit62;
  TSpeedButton* SpeedButton32;
  TDBEdit* DBEdit63;
  TSpeedButton* SpeedButton33;
  TDBEdit* DBEdit64;
  TSpeedButton* SpeedButton34;
  TDBEdit* DBEdit89;
  TSpeedButton* SpeedButton38;
  TDBEdit* DBEdit58;
  TSpeedButton* SpeedButton28;
  TDBEdit* edtEmitente;
  TSpeedButton* btnEmitente;
  TDBEdit* edtInstCobranca;
  TSpeedButton* btnInstCobranca;
  TDBEdit* DBEdit26;
  TDBEdit* DBEdit27;
  TDBEdit* DBEdit28;
  TDBCheckBox* DBCheckBox41;
  TDBCheckBox* CKB_ICMSPagoTomador;
  TDBCheckBox* DBCheckBox24;
  TDBEdit* DBEdit74;
  TDBCheckBox* DBCheccValidaMotorista;
  TDBCheckBox* DBCheckBox75;
  TDBEdit* DBEdit77;
  TDBEdit* DBEdit76;
  TDBEdit* DBEdit80;
  TDBRadioGroup* cxDBRadioGroup5;
  TDBCheckBox* DBCheckBox58;
  TDBEdit* DBEdit84;
  TDBCheckBox* DBCheckBox56;
  void CriaAbaFreteDocumento();
  void DBCheckBox57Click(TObject* Sender);
  void edtEmitenteExit(TObject* Sender);
  void edtInstCobrancaExit(TObject* Sender);
  // Fechamento Frete de Venda
  TDBEdit* DBEdit36;
  TSpeedButton* SpeedButton21;
  TDBEdit* DBEdit75;
  TSpeedButton* B_TIPO_DESPESA;
  TDBEdit* edtDespesaDescarga;
  TSpeedButton* btnDespesaDescarga;
  TDBEdit* edtAutoTextoEmail;
  TSpeedButton* SpB_AutoTextoEmail;
  TDBCheckBox* DBCheckBox20;
  TDBCheckBox* DBCheckBox49;
  TDBCheckBox* cbValidarRecebimentoCanhotoFrete;
  TGroupBox* GroupBox7;
  TDBCheckBox* ckbCalcularTaxaEntregaSetor;
  TDBEdit* edtDespesaTaxaEntrega;
  TSpeedButton* btnDespesaTaxaEntrega;
  void CriaAbaFechamentoFrete();
  void ckbCalcularTaxaEntregaSetorClick(TObject* Sender);
  void HabilitaTaxaEntregaSetor(bool Ativo);
  void edtDespesaDescargaExit(TObject* Sender);
  void edtDespesaTaxaEntregaExit(TObject* Sender);
  void edtAutoTextoEmailExit(TObject* Sender);
  // ---- end Frete

  // ---- Recepção de Produtos
  TDBCheckBox* DBCheckBox25;
  TDBCheckBox* DbCbPalletizaAutomatico;
  TDBCheckBox* chkUtilizarDataAtualBO;
  TDBCheckBox* chkPermitirReceberProdPesoPadrao;
  TDBCheckBox* ckbUtilizaAlmoxarifadoPadrao;
  TGroupBox* grpCamposSolicitados;
  TDBCheckBox* DBCheckBoxNumeroLoteRecepcao;
  TDBRadioGroup* cxDBRadioGroupObrigaNumeroLote;
  TDBCheckBox* DBCheckBoxDataValidadeRecepcao;
  TDBRadioGroup* cxDBRadioGroupObrigaDataValidade;
  TDBEdit* dbLayoutTesteira;
  TSpeedButton* bPsqdbLayoutTesteira;
  TDBEdit* dbLayoutTendal;
  TSpeedButton* bPsqLayoutTendal;
  TDBEdit* edtEtiquetaLote;
  TSpeedButton* btnEtiquetaLote;
  TLabel* lblPallet;
  TDBEdit* dbPalletRecepcaoPrd;
  TSpeedButton* btnPsqPallet;
  TLabel* lblAlmoxarifadoPadrao;
  TDBEdit* edtAlmoxarifadoPadrao;
  TSpeedButton* btnAlmoxarifadoPadrao;
  TDBText* txtAlmoxarifadoPadrao;
  TDBEdit* DBEdit49;
  TSpeedButton* SpeedButton37;
  TDBCheckBox* chbFormaDevolucao;
  TDBRadioGroup* rdgFormaDevolucao;
  TDBCheckBox* CkB_AtivaBloqueioAutomaticoEtiquetas;
  TDBEdit* Edit_CodigoSetor;
  TSpeedButton* SpB_SetorResponsavel;
  TDBEdit* Edt_CodigoMotivoBloqueio;
  TSpeedButton* SpB_MotivoBloqueio;
  TDBMemo* Memo_ObservacaoBloqueioEtiquetas;
  TDBCheckBox* chkUtilizaControleVida;
  TDataSource* ds_PermissoesControleVida;
  TDBGrid* grdUsuarioPermissaoRecep;
  TSpeedButton* btnUsuarioPermissaoPedido;
  TSpeedButton* btnExcluiUsuarioRecep;
  void CriaAbaRecepcao();
  void DbCbPalletizaAutomaticoClick(TObject* Sender);
  void HabilitaPalletRecepcao();
  void ckbUtilizaAlmoxarifadoPadraoClick(TObject* Sender);
  void HabilitaAlmoxarifadoPadraoRecepcao();
  void chbFormaDevolucaoClick(TObject* Sender);
  void CkB_AtivaBloqueioAutomaticoEtiquetasClick(TObject* Sender);
  // Takes the state from its caller, unlike HabilitaPalletRecepcao and
  // HabilitaAlmoxarifadoPadraoRecepcao. Both the click and the showing of a record should pass the
  // value of the governing setting; a fixed true would open the boxes while the option is off.
  void HabilitaBloqueioAutomaticoEtiquetas(bool Ativo);
  void dbPalletRecepcaoPrdExit(TObject* Sender);
  void Edit_CodigoSetorExit(TObject* Sender);
  void Edt_CodigoMotivoBloqueioExit(TObject* Sender);
  void btnUsuarioPermissaoPedidoClick(TObject* Sender);
  void btnExcluiUsuarioRecepClick(TObject* Sender);
  // ---- end Recepção de Produtos

 private:
  // One named place in the show sequence. An empty Executa is a valid state: the name holds its
  // position until a tab supplies the handler, so the running order does not depend on the order
  // in which the tabs are set up.
  struct Passo {
    std::string Nome;
    std::function<void()> Executa;
  };
  // A vector, because the position of an entry is its place in the running order. Adding an entry
  // can move the others in memory, so do not hold a reference to one across an insertion, and do
  // not add steps from inside a step that is running.
  std::vector<Passo> passos_;
  // The delivery-date switch is being handled: its own reload runs nothing.
  bool mudandoDataEntrega_ = false;
  void Passos();
  // A step whose tab has not set it has nothing to run and must be passed over, since calling an
  // empty std::function throws std::bad_function_call and would stop the steps after it.
  void Roda(const std::string& nome);
  // An int has no value for Null, so a column that was never filled cannot be told from a stored
  // number through this method. Where that difference matters, ask the field itself through Campo.
  int Inteiro(const char* nome) const;
  // Closes and opens a detail query whose text its tab has given.
  void Reabre(TFDQuery* q, bool comEmpresa);
  // The answer is a double, not a bool, so compare it with 0 explicitly. The account comes as a
  // Variant because its box can be empty, and that case is Null.
  double PossuiCentroCusto(const Variant& conta);
  void AvisoLayoutEtiqueta();
};

// Declares the pointer without creating it; exactly one source file has to define it. It can name
// only one editor at a time, so methods should work through this and not through the global, which
// may point to a different instance or to none.
extern TF_ParametrosVendaDetalhe* F_ParametrosVendaDetalhe;

// The last customer-type code and service-type id the pre-registration
// exits looked up: shared by every editor, 0 again when the library loads.
extern double UltimoTipoCliente;
// This one holds an id while UltimoTipoCliente holds a code, so the two are not comparable. Both
// outlive the editors: if one window looked up 5, another window finds 5 here as well, so a
// matching value does not prove that the current record has had its own lookup.
extern double UltimoTipoAtendimento;
