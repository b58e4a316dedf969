#pragma once
// The party editor: one party row of ZELOR_VEN.ENTIDADE with its documents,
// address and contacts, the roles it plays (each a row of its own table and a
// relationship row), its phone and e-mail lists, the company-registry lookup
// and the activation. It works inside one transaction of the shared
// connection, which it holds open for its callers and the role screens.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_SEFAZ;
class TF_CEP;
class TF_Historico_Entidade;

// The copy of one party row that the role screens take. In a namespace of
// its own: the notification's recipient is a TEntidade too, and the two
// meet in one library.
namespace entidade {
struct TEntidade {
  int32_t ID = 0;
  int32_t CodigoEntidade = 0;
  std::string Aprovacao;
  std::string TipoPessoa;
  std::string CGC;
  std::string IE;
  std::string Nome;
  TDateTime DataNascimento = 0;
  std::string Fantasia;
  std::string CEP;
  std::string Endereco;
  std::string Numero;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CaixaPostal;
  std::string EMail;
  std::string Fone;
  std::string FAX;
  std::string Obs;
  std::string Celular;
  TDateTime DataValidade = 0;
};
}  // namespace entidade
using entidade::TEntidade;

// Modes of the company-registry lookup.
enum TTipoConsulta { Cadastro, Consulta, Pesquisa, ConsultaParcial };

// The role screens live in a folder above this one: each registers how it is
// created, by its class name, and the editor reaches it only through here.
namespace entidade {
using FabricaTela = std::function<TForm*(TComponent* owner)>;
void RegistraTela(const std::string& classe, FabricaTela fabrica);
// Raises when no screen of that name was registered.
TForm* CriaTela(const std::string& classe, TComponent* owner);
}  // namespace entidade

class TF_Entidade2_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Detalhe(TComponent* owner);
  ~TF_Entidade2_Detalhe() override;

  // The nine roles, in the order of the box's radio buttons.
  enum TPapel { pAssessor, pCliente, pFornecedor, pFuncionario, pPecuarista, pRepresentante, pTransportadora,
                pCooperado, pTerceiro, QtdePapeis };

  TQuery* qryEntidade;
  TUpdateSQL* UPD_Entidade;
  TDataSource* DS_Entidade;
  TQuery* Q_ConfigZelor;
  TQuery* Q_Parametro_Setup;
  TQuery* qryCliente;
  TQuery* qryFornecedor;
  TQuery* qryFuncionario;
  TQuery* qryTerceiro;
  TQuery* qryRepresentante;
  TQuery* qryTransportadora;
  TQuery* qry_Cooperado;
  TQuery* qryPecuarista;
  TQuery* qryAssessorPecuario;
  TQuery* qrySetupEntidade;
  TQuery* qryCPF_CNPJ;
  TQuery* qryLocalizaEnderecoClientes;
  TDataSource* DS_LocalizaEnderecoClientes;
  TQuery* Q_Proprietario;
  TQuery* Q_BloqueioDesbloqueio;
  TQuery* qryCEP;
  TQuery* qryCidade;
  TQuery* Q_Telefones;
  TUpdateSQL* UPD_Telefones;
  TDataSource* DS_Telefones;
  TQuery* Q_Email;
  TUpdateSQL* UPD_Email;
  TDataSource* DS_Email;
  TQuery* Q_TipoEmail;

  TSpeedButton* B_Historico;
  TSpeedButton* B_Bloquear;
  TPanel* pnInativada;
  TPanel* pnConsultaSefaz;
  TPageControl* PageControl1;
  TTabSheet* tsDados;
  TTabSheet* tsEmail;
  TTabSheet* tsTelefones;

  TDBEdit* dbeCodigoEntidade;
  TDBRadioGroup* dbrgFormaJuridica;
  TLabel* lbCPF_CNPJ;
  TDBEdit* dbeCPF_CNPJ;
  TSpeedButton* sbPesquisaCPF_CNPJ;
  TLabel* lbRG_IE;
  TDBEdit* dbeRG_IE;
  TPanel* pnRG;
  TDBEdit* dbeNumeroRG;
  TDBEdit* dbeInscricaoMunicipal;
  TDBCheckBox* dbcDocumentoTemporario;
  TLabel* lbNome;
  TDBEdit* dbeNome;
  TDBEdit* dbeFantasia;
  TDBEdit* dbeCEP;
  TSpeedButton* sbPesquisaCEP;
  TButton* btnCadastrarCep;
  TDBEdit* dbeEndereco;
  TDBEdit* dbeNumero;
  TLabel* lbComplemento;
  TDBEdit* dbeComplemento;
  TDBEdit* dbeBairro;
  TDBEdit* dbeCidade;
  TDBEdit* dbeUF;
  TDBEdit* dbeCodigoPais;
  TSpeedButton* sbPesquisaPais;
  TDBEdit* dbeDescricaoPais;
  TLabel* lbFone;
  TDBEdit* dbeFone;
  TLabel* lbFax;
  TDBEdit* dbeFax;
  TLabel* lbCelular;
  TDBEdit* dbeCelular;
  TDBEdit* dbeEmail;
  TDBEdit* dbeContato;
  TDBEdit* dbeCodigoAntigo;
  TDBMemo* dbmObservacao;
  TGroupBox* gbDadosAdicionais;
  TPanel* pnEmpresa;
  TDBCheckBox* dbcSimplesNacional;
  TSpeedButton* SpeedButton1;
  TPanel* pnPessoa;
  TDBEdit* dbeDataNascimento;
  TPanel* pnRegimeEspecial;
  TDBCheckBox* dbcRegimeEspecial;
  TDBCheckBox* dbcNaoContribuinte;
  TDBCheckBox* dbcParteRelacionada;

  TGroupBox* gbTiposEntidade;
  TCheckBox* cbAssessorPecuario;
  TCheckBox* cbCliente;
  TCheckBox* cbFornecedor;
  TCheckBox* cbFuncionario;
  TCheckBox* cbPecuarista;
  TCheckBox* cbRepresentante;
  TCheckBox* cbTransportadora;
  TCheckBox* cbCooperado;
  TCheckBox* cbTerceiro;
  TRadioButton* rbAssessorPecuario;
  TRadioButton* rbCliente;
  TRadioButton* rbFornecedor;
  TRadioButton* rbFuncionario;
  TRadioButton* rbPecuarista;
  TRadioButton* rbRepresentante;
  TRadioButton* rbTransportadora;
  TRadioButton* rbCooperado;
  TRadioButton* rbTerceiro;
  TButton* bbEditTipoEntidade;
  TButton* bbDelTipoEntidade;

  TDBGrid* grdEmail;
  TButton* btnAdicionaEmail;
  TButton* btnExcluiEmail;
  TDBGrid* grdTelefones;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Exclui;

  std::string situacao;
  bool cadastraEnderecoCliente = false;
  bool ativandoDaTelaVeiculos = false;
  double codigoFuncionarioVeiculo = 0;
  std::string MASK_CPF;
  std::string MASK_CNPJ;
  bool FlagAnaliseCreditoDetalhes = false;
  std::set<TPapel> PapeisPermitidos;

  void PreparaDetalhe(int IDEnt, bool Insere);
  void PegaDadosEntidade(TEntidade& Entidade);
  // The customer registry's save passes its origin ("EN"); none from here.
  void InsereLimiteCredito(TQuery* AQuery, const Variant& Origem = Null);
  void DetalhesAnaliseCredito();
  bool Verifica_Permissao_Manutencao_Agente();
  void ConsultarDadosSefaz(const std::string& CNPJ, const std::string& UF, double codigoEmpresa,
                           double codigoCliente, TTipoConsulta tipo);
  bool GravaEntidade();
  // The role's id (its column of Q_Parametro_Setup, first row); 0 when unknown.
  int IdPapel(TPapel papel) const;
  TCheckBox* CaixaPapel(TPapel papel) const { return caixas_[papel]; }
  TRadioButton* RadioPapel(TPapel papel) const { return radios_[papel]; }
  TF_SEFAZ* SEFAZ() const { return F_SEFAZ_; }
  TF_CEP* CEP() const { return F_CEP_; }

  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void B_NovoClick(TObject* Sender) override;
  void B_GravaClick(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  void B_HistoricoClick(TObject* Sender);
  void B_BloquearClick(TObject* Sender);
  void bbEditTipoEntidadeClick(TObject* Sender);
  void bbDelTipoEntidadeClick(TObject* Sender);
  void rbPapelClick(TObject* Sender);
  void dbrgFormaJuridicaClick(TObject* Sender);
  void dbrgFormaJuridicaExit(TObject* Sender);
  void dbeNomeExit(TObject* Sender);
  void dbeRG_IEExit(TObject* Sender);
  void dbeDocumentoKeyPress(TObject* Sender, char16_t& Key);
  void dbeCPF_CNPJExit(TObject* Sender);
  void sbPesquisaCPF_CNPJClick(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void dbeTelefoneExit(TObject* Sender);
  void sbPesquisaCEPClick(TObject* Sender);
  void dbeCEPExit(TObject* Sender);
  void sbPesquisaPaisClick(TObject* Sender);
  void dbeCodigoPaisExit(TObject* Sender);
  void btnCadastrarCepClick(TObject* Sender);
  void B_AdicionaClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void btnAdicionaEmailClick(TObject* Sender);
  void btnExcluiEmailClick(TObject* Sender);

 private:
  void AbreTabelasPapeis(bool Abre);
  void CarregaPermissoesPapeis();
  void MarcaPapeis();
  void HabilitaPapeis();
  std::string ListaCodigosPapeis() const;
  void AplicaDireitoCPF_CNPJ();
  bool ValidaDocumento();
  bool VerificaCPF_CNPJ();
  bool ValidaTelefone(int Modo, const std::string& Numero, const std::string& Tipo);
  bool VerificaCEPCadastrado(const std::string& CEP);
  // The billing e-mail rule; false after its message.
  bool ValidaEmailFaturamento();
  void PostaEmailPendente(bool exigeCampos = false);
  void ReabreEmail();
  void ReabreTelefones();
  void RegistraOcorrenciaSefaz(double codigoCliente, const std::string& CNPJ, const std::string& XML);
  void RegistraBloqueioSefaz(double codigoCliente);
  // Commits the open transaction; on failure rolls back, shows the box and returns false.
  bool ConfirmaTransacao();
  void IniciaTransacao();
  void qryEntidadeBeforePost(TDataSet& DataSet);
  void qryEntidadeUpdateRecord(TDataSet& DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction);
  void qryEntidadeUpdateError(TDataSet& DataSet, EDatabaseError& E, TUpdateKind UpdateKind,
                              TUpdateAction& UpdateAction);
  void qryEntidadeAfterInsert(TDataSet& DataSet);
  void CopiaParaPapel(TQuery* q, TUpdateSQL* upd, TUpdateKind kind, TPapel papel);
  void AbreTela(const std::string& classe);
  void AjustaComplemento();
  void AplicaInativa(bool inativa);
  bool EmEdicao() const;
  bool Brasileira() const;
  int IndiceTipo() const;
  int Config(const char* coluna) const;

  TCheckBox* caixas_[QtdePapeis] = {};
  TRadioButton* radios_[QtdePapeis] = {};
  TQuery* consultas_[QtdePapeis] = {};
  TUpdateSQL* atualizacoes_[QtdePapeis] = {};
  TF_SEFAZ* F_SEFAZ_ = nullptr;
  TF_CEP* F_CEP_ = nullptr;
  TEntidade EntidadeCopia;
};

extern TF_Entidade2_Detalhe* F_Entidade2_Detalhe;
