#pragma once
// The customer history list: customers with their limit, debit, overdue
// titles and block state, narrowed by region, agent, days overdue, block
// reason and a typed condition; marks for a collection notification.
#include <string>
#include <vector>

#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"

// The title and cheque statistics of the customers whose code meets
// `clientes`: one customer (CLIENTE_UNICO, parameter CODIGO_CLIENTE) for the
// list, the key list 1 (CLIENTES_CHAVE_1) for the credit detail.
extern const char* const CLIENTE_UNICO;
extern const char* const CLIENTES_CHAVE_1;
std::string SqlTituloEstat(const std::string& clientes);
std::string SqlChequeEstat(const std::string& clientes);

class TF_Historico_Cliente_Detalhe;

class TF_Historico_Cliente : public TF_EntryGrid2 {
 public:
  explicit TF_Historico_Cliente(TComponent* owner);

  TQuery* Q_Cliente;
  TUpdateSQL* UpdateSQL_Cliente;
  TDataSource* DS_Cliente;
  TQuery* Q_PermissaoUsuario;
  TQuery* Q_Titulo_Estat;
  TQuery* Q_Cheque_Estat;
  TQuery* Q_Representante;

  TPanel* Panel_Filtro;
  TLabel* Label1;
  TCurrencyEdit* CEdit3;
  TSpeedButton* SpeedButton3;
  TLabel* Label6;
  TLabel* Label2;
  TCurrencyEdit* ceRepresentante;
  TSpeedButton* b_Representante;
  TLabel* lbRepresentante;
  TCheckBox* CheckBox1;
  TSpinEdit* SpinEdit1;
  TLabel* Label3;
  TSpinEdit* SpinEdit2;
  TCheckBox* CheckBox2;
  TComboBox* ComboBox1;
  TLabel* Label4;
  TComboBox* ComboCampo;
  TLabel* Label5;
  TComboBox* ComboBox2;
  TLabel* Label7;
  TEdit* edPesquisa;
  TSpeedButton* btnLocalizar;
  TSpeedButton* btnNotificar;
  TSpeedButton* btnMarcarTodosImportar;
  TSpeedButton* btnDesmarcarTodosImportar;
  TSpeedButton* btnInverterTodosImportar;
  TToolButton* ToolButton7;

  TcxGrid* grdClientes;
  TcxGridDBBandedTableView* grdClientesDBBandedTableView1;
  TcxGridDBColumn* colNOTIFICAR;
  TcxGridDBColumn* colCODIGO_CLIENTE;
  TcxGridDBColumn* colRAZAO_SOCIAL;
  TcxGridDBColumn* colNOME_FANTASIA;
  TcxGridDBColumn* colMOTIVO_BLOQUEIO;
  TcxGridDBColumn* colCGC;
  TcxGridDBColumn* colDESCRICAO_REGIAO;
  TcxGridDBColumn* colCIDADE;
  TcxGridDBColumn* colUF;
  TcxGridDBColumn* colVALOR_CREDITO_TOTAL;
  TcxGridDBColumn* colVALOR_DEBITO_FINANCEIRO;
  TcxGridDBColumn* colSALDO_LIMITE;
  TcxGridDBColumn* colQTDE_VENCIDOS;
  TcxGridDBColumn* colVALOR_VENCIDOS;
  TcxGridDBColumn* colQTDE_ATRASOS;
  TcxGridDBColumn* colVALOR_ATRASOS;

  TMenuItem* Historico1;
  // The credit detail, created with the list and released with it.
  TF_Historico_Cliente_Detalhe* Detalhe = nullptr;

  // When true the typed search always runs on CODIGO_CLIENTE.
  bool AprovacaoPedido_Showing = false;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  virtual void B_NovoClick(TObject* Sender);
  virtual void btnLocalizarClick(TObject* Sender);
  virtual void btnNotificarClick(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void CheckBox2Click(TObject* Sender);
  void ComboCampoChange(TObject* Sender);
  void CEdit3Exit(TObject* Sender);
  void ceRepresentanteExit(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void b_RepresentanteClick(TObject* Sender);
  void edPesquisaExit(TObject* Sender);
  void btnMarcarTodosImportarClick(TObject* Sender);
  void btnDesmarcarTodosImportarClick(TObject* Sender);
  void btnInverterTodosImportarClick(TObject* Sender);
  void grdClientesDblClick(TObject* Sender);
  void Q_ClienteAfterOpen(TDataSet* DataSet);

  void Detalhe_Historico_Cliente(const std::string& Codigo_Cliente);
  // The comparison of the typed search: the operator and the LIKE pattern
  // (or the value) of the bound parameter that carries it.
  struct TPredicado {
    std::string comparacao;
    std::string valor;
  };
  static TPredicado Predicado(const std::string& operador, const std::string& valor);

 private:
  // The user sees every sales region (VISUALIZAR_REGIOES = 1).
  bool VeTodasRegioes() const;
  enum class Marca { Todos, Nenhum, Inverte };
  void Marcar(Marca marca);
  bool todasRegioes_ = false;
};

extern TF_Historico_Cliente* F_Historico_Cliente;
