#pragma once
// The editor of one post-dated cheque of the cheque list's editing query,
// with its settlement history, collection instructions, origin documents
// and cancelled settlements; a new cheque can be filled by the serial reader.
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/devices/ComPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Cheque;
class TF_Cheque_Detalhe_Instrucao;

// Blocked parties as the cheque editor tests them: the latest block row says "B".
bool AgenteBloqueado(const Variant& Agente);
bool ClienteBloqueado(const Variant& Cliente);

class TF_Cheque_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Cheque_Detalhe(TComponent* owner);

  TQuery* Q_Baixa;
  TDataSource* DS_Baixa;
  TQuery* Q_Instrucao;
  TUpdateSQL* Upd_Instrucao;
  TDataSource* DS_Instrucao;
  TQuery* Q_HistoricoCancelamento;
  TDataSource* DS_HistoricoCancelamento;
  TQuery* Q_Empresa_Objeto;
  TQuery* Q_ParametroPerifericos;

  TPageControl* PageControl1;
  TTabSheet* TabDocumento;
  TTabSheet* TabBaixa;
  TTabSheet* TabInstrucao;
  TTabSheet* TabOrigem;
  TTabSheet* TabCancelamento;
  TPanel* Panel_Dados;
  TDBEdit* DBEdit_Empresa;
  TSpeedButton* b_Empresa;
  TDBEdit* DBEdit_Local;
  TSpeedButton* B_Empresa1;
  TDBEdit* DBEdit_Banco;
  TSpeedButton* b_banco;
  TDBEdit* DBEdit_Agencia;
  TDBEdit* DBEdit_Conta;
  TDBEdit* DBEdit_Cheque;
  TDBEdit* DBEdit_Cliente;
  TSpeedButton* b_cliente;
  TDBEdit* DBEdit_Emitente;
  TSpeedButton* b_emitente;
  TDBEdit* DBEdit_Agente;
  TSpeedButton* b_agente;
  TLabel* lbEmpenho;
  TDBEdit* DBEdit_Empenho;
  TSpeedButton* b_empenho;
  TDBEdit* DBEdit_Especie;
  TSpeedButton* B_Especie;
  TDBEdit* DBEdit_Indice;
  TSpeedButton* b_indice;
  TLabel* lbCotacaoDia;
  TEdit* edCotacaoDia;
  TDBEdit* DBEdit_ObjetoCusto;
  TSpeedButton* b_objeto_custo;
  TDBEdit* DBEdit_Valor;
  TDBEdit* DBEdit_VencimentoOriginal;
  TDBEdit* DBEdit_Vencimento;
  TDBEdit* DBEdit_Portador;
  TDBEdit* DBEdit_Data;
  TDBEdit* DBEdit9;
  TSpeedButton* B_CodigoBarra;
  TDBCheckBox* DBCheckBox1;
  TLabel* lbCustodia;
  TDBMemo* DBMemo_Origem;
  TDBGrid* DBGrid_Baixa;
  TDBGrid* DBGrid_Instrucao;
  TSpeedButton* b_add_instrucao;
  TSpeedButton* b_del_instrucao;
  TDBGrid* DBGrid_Cancelamento;
  TSpeedButton* B_Porta;
  TComPort* ComPort;
  TComDataPacket* ComDataPacket1;
  TComLed* ComLed1;

  TF_Cheque_Detalhe_Instrucao* F_Cheque_Detalhe_Instrucao = nullptr;

  // Shown for reading only (the credit detail): every control locked after the show.
  bool ApenasConsulta = false;
  int utiliza_leitor_cheque = 0;
  int plano_contas_unificado = 0;
  std::string Tipo_Leitor;

  void FormCreate(TObject* Sender) override;
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void B_GravaClick(TObject* Sender) override;
  void b_add_instrucaoClick(TObject* Sender);
  void b_del_instrucaoClick(TObject* Sender);
  void Q_InstrucaoAfterInsert(TDataSet& DataSet);
  void Q_InstrucaoBeforePost(TDataSet& DataSet);
  void B_CodigoBarraClick(TObject* Sender);
  void DBEdit9Exit(TObject* Sender);
  void B_PortaClick(TObject* Sender);
  void ComDataPacket1Packet(TObject* Sender, const std::string& Str);
  void ConfiguraLeitor();

  void DBEdit_EmpresaExit(TObject* Sender);
  void DBEdit_LocalExit(TObject* Sender);
  void DBEdit_BancoExit(TObject* Sender);
  void DBEdit_ClienteExit(TObject* Sender);
  void DBEdit_EmitenteExit(TObject* Sender);
  void DBEdit_AgenteExit(TObject* Sender);
  void DBEdit_EmpenhoExit(TObject* Sender);
  void DBEdit_EspecieExit(TObject* Sender);
  void DBEdit_IndiceExit(TObject* Sender);
  void DBEdit_ObjetoCustoExit(TObject* Sender);
  void DBEdit_ValorExit(TObject* Sender);
  void DBEdit_VencimentoOriginalExit(TObject* Sender);

 private:
  TQuery& Cheque() const;
  bool Editando() const;
  // The packet's fields written into a new cheque.
  void PreencheLeitura(const std::string& Texto);
  // The cheque's columns an instruction may change, read back from the database.
  void RelerCheque();
  // The "Cotação Dia" line, shown for a currency none of the configured three.
  void MostraCotacao(bool atualiza);
  // The global search over `sql` (condition on :WordSearch); the chosen code
  // goes into the field, then its exit step.
  void Pesquisa(TDBEdit* campo, const std::string& sql, bool palavra);
};

extern TF_Cheque_Detalhe* F_Cheque_Detalhe;

// The small editor of one collection instruction of the cheque.
class TF_Cheque_Detalhe_Instrucao : public TF_DetailGrid2 {
 public:
  explicit TF_Cheque_Detalhe_Instrucao(TComponent* owner);

  TDataSource* DS_Instrucao;
  TDBEdit* DBEdit_Data;
  TDBEdit* DBEdit1;
  TSpeedButton* b_instrucao;
  TDBEdit* DBEdit_Descricao;
  TDBEdit* DBEdit_Complemento;
  TDBMemo* DBMemo_Observacao;

  void FormShow(TObject* Sender) override;
  void B_NovoClick(TObject* Sender) override;
  void b_instrucaoClick(TObject* Sender);
  void DBEdit1Exit(TObject* Sender);
};

extern TF_Cheque_Detalhe_Instrucao* F_Cheque_Detalhe_Instrucao;

// The checks of an instruction code, shared by leaving the code and saving:
// the modification code one of D, F, H, N, O, P, R, V and the user's right.
// Shows the failure and returns false; a code without a row passes.
bool ValidaInstrucaoCheque(const Variant& Codigo);
