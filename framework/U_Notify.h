#pragma once
// The notification composer: recipients with their addresses, sender,
// subject and message from templates, attachments; each notice is recorded
// for the separate mail sender (the composer itself sends no mail).
#include <cstdint>
#include <string>

#include "framework/C_Form5.h"
#include "framework/U_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/cxGrid.h"

// One template variable of a recipient.
class TTag : public TObject {
 public:
  Variant variavel;
  Variant valor;
};

// A recipient with its variables; owns its TTag objects.
class TEntidade : public TObject {
 public:
  TEntidade();
  ~TEntidade() override;
  TEntidade(const TEntidade&) = delete;
  TEntidade& operator=(const TEntidade&) = delete;
  Variant idEntidade;
  TStringList* ListaTags;
  // Takes the tag; the result carries no information.
  bool adicionarTag(TTag* tag);
  bool adicionarTag(const Variant& variavel, const Variant& valor);
};

class TAnexo : public TObject {
 public:
  Variant nomeArquivo;
  Variant caminhoArquivo;
  Variant tamanhoArquivo;
  Variant idEntidade = 0;
};

// One notification request. A request a caller builds owns its attachments
// and recipient; one the composer builds shares the composer's.
class TNotificacoes : public TObject {
 public:
  TNotificacoes();
  ~TNotificacoes() override;
  TNotificacoes(const TNotificacoes&) = delete;
  TNotificacoes& operator=(const TNotificacoes&) = delete;
  Variant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa, idProcesso;
  TStringList* ListaAnexos;
  TEntidade* Entidade;

 private:
  friend class TF_Notify;
  // Drops the owned recipient and forgets the attachments, which then belong to others.
  void Compartilha(TEntidade* entidade);
  bool compartilhada_ = false;
};

class TF_Notify : public TF_Single_Form5 {
 public:
  explicit TF_Notify(TComponent* owner);
  ~TF_Notify() override;

  TSpeedButton* btnEnviar;
  TPanel* pnlRemetente;
  TLabel* lblRemetente;
  TDBLookupComboBox* cmbRemetente;
  TPanel* pnlDados;
  TLabel* lblAssunto;
  TEdit* edtAssunto;
  TSpeedButton* btnLocalizarAssunto;
  TLabel* lblMensagem;
  TMemo* meMensagens;
  TGroupBox* grpDestinatarios;
  TcxGridDBTableView* grdDestinatarioDBTableView1;
  TcxGridDBColumn* grdDestinatarioSELECIONADO;
  TcxGridDBColumn* grdDestinatarioCODIGO_CLIENTE;
  TcxGridDBColumn* grdDestinatarioRAZAO_SOCIAL;
  TcxGridDBColumn* grdDestinatarioEMAIL;
  TcxGrid* grdDestinatario;
  TSpeedButton* btnEmailDestinatario;
  TSpeedButton* b_SelecionarTodos;
  TSpeedButton* b_DesmarcarTodos;
  TSpeedButton* b_InverterSelecao;
  TPanel* pnlAnexo;
  TLabel* lblAnexo;
  TSpeedButton* btnAnexarArquivo;
  TSpeedButton* btnRemoverAnexo;
  TListView* lvAnexos;
  TOpenDialog* opdCaminhoDocumento;
  TQuery* qryDestinatario;
  TDataSource* dsDestinatario;
  TQuery* qryRemetente;
  TDataSource* dsRemetente;
  TQuery* qryEntidade;
  TQuery* qryInserirNotificacoes;
  TQuery* qryInserirAnexoNotificacao;
  TQuery* qryInserirEmailEntidade;
  TQuery* qryLocalizaEmailEntidade;

  TNotificacoes* notificacoes = nullptr;

  void gerenciarNotificacoes(double idTipoProcesso, const std::string& tabela, TStringList* ListaEntidade,
                             double vCodigoEmpresa, bool vExibiListaAnexos);
  // Adds a copy; false (with a warning) when a file of that name is already there.
  bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
  std::string getTamanhoArquivoFormatado(const std::string& Caminho);
  // Writes each request with its attachments in one transaction; true only
  // when every request was written.
  bool notificar(TStringList* pListaNotificacoes);
  bool validarListaDeEmail(TStringList* pListaNotificacoes);
  std::string SubstituiVariavelMensagem(TStringList* ListaTags, const std::string& mensagemOriginal);
  void removerAnexo(const std::string& arquivo);
  int64_t TamanhoArquivoBytes(const std::string& arquivo);

  void FormShow(TObject* Sender) override;
  void btnEnviarClick(TObject* Sender);
  void btnEmailDestinatarioClick(TObject* Sender);
  void btnLocalizarAssuntoClick(TObject* Sender);
  void btnAnexarArquivoClick(TObject* Sender);
  void btnRemoverAnexoClick(TObject* Sender);
  void lvAnexosDblClick(TObject* Sender);
  void b_SelecionarTodosClick(TObject* Sender);
  void b_DesmarcarTodosClick(TObject* Sender);
  void b_InverterSelecaoClick(TObject* Sender);

  // The composer's attachments (file name -> TAnexo).
  const TStringList& Anexos() const { return *listaAnexos; }

 private:
  void alimentarGridDestinatario(TStringList* ListaEntidade);
  void alimentarListaNotificacoes();
  void registrarEmailsDestinatarios(TStringList* pListaNotificacoes);
  bool existeDestinatarioSelecionado();
  bool validarEmail(const std::string& email);
  void LiberaListaNotificacoes();
  void MarcaTodos(int modo);
  double idProcesso = 0;
  double codigoEmpresa = 0;
  std::string vTabela;
  TStringList* listaNotificacoes = nullptr;
  TStringList* listaAnexos = nullptr;
  TStringList* ListaEntidades = nullptr;
  // The search dialog this composer made because the library had none.
  TF_PesquisaGlobal2* pesquisaPropria_ = nullptr;
};

extern TF_Notify* F_Notify;
