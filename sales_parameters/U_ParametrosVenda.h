#pragma once
// The list of the companies' sales-parameter records. It owns the record's
// main query, so the query's events (defaults, post-save work) live here;
// each record action creates the editor for that one action.
#include "platform/ui/cxGrid.h"
#include "sales_parameters/C_EntryGridXE.h"

class TF_ParametrosVenda : public TCF_EntryGridXE {
 public:
  explicit TF_ParametrosVenda(TComponent* owner);

  TcxGrid* cxGridParametros;
  TcxGridDBTableView* cxGridParametrosDBTV;
  TcxGridDBColumn* cxGridParametrosDBTVCODIGO_EMPRESA;
  TcxGridDBColumn* cxGridParametrosDBTVRAZAO_SOCIAL;
  TFDQuery* Q_ObservacaoBloqueioDevolucao;
  TDataSource* DS_ObservacaoBloqueioDevolucao;
  // Statements of the database-job maintenance run at save.
  TFDQuery* Q_ValidaJob;
  TFDQuery* Q_AtualizaParametrosNotificacao;
  TFDQuery* Q_AtualizaParametrosCancelamento;
  TFDQuery* Q_AtualizaParametroPontualidade;
  TFDQuery* Q_AtualizaParametroInatividade;
  TFDQuery* Q_AtualizaParametroMaiorAcumulo;
  TFDQuery* Q_AtualizaParametroInadimplencia;

  void FormShow(TObject* Sender);
  void btnLocalizaClick(TObject* Sender);
  void btnNovoClick(TObject* Sender);
  void btnAlteraClick(TObject* Sender);
  void btnExcluiClick(TObject* Sender);
  void cxGridParametrosDBTVDblClick(TObject* Sender);
  void MainTableAfterOpen(TDataSet& DataSet);
  void MainTableAfterInsert(TDataSet& DataSet);
  void MainTableBeforePost(TDataSet& DataSet);
  void MainTableAfterPost(TDataSet& DataSet);
  void Q_ObservacaoBloqueioDevolucaoBeforeOpen(TDataSet& DataSet);
  bool Fn_CalculoFaturamentoMetodoM();
  double ConverteVariantEmValor(const Variant& Valor);

  // Save-time checks and the database jobs a save drives.
  struct TipoJob {
    const char* Chave;        // the switch column
    const char* Hora;         // the hour as a fraction of a day
    const char* TextoHora;    // its "HH:MM" twin
    const char* Numero;       // the job number
    char Letra;               // the kind in Q_ValidaJob
    const char* SemHora;      // the refusal of a missing hour, or nullptr
    const char* FimPergunta;  // the end of the question about another job's hour
    TFDQuery* TF_ParametrosVenda::*Copia;
  };
  static const TipoJob kJobCancelamento, kJobPontualidade, kJobInatividade, kJobInadimplencia, kJobMaiorAcumulo;
  bool VerificaTrechoConsumidorFinal(const std::string& Texto);
  void JobLembreteVencimento();
  void JobCompartilhado(const TipoJob& Tipo);
  void JobMaiorExposicao();
  void AtualizaJobMaiorExposicao();

 private:
  void PreparaJobs();
  void TravaFilaJobs();
};

// Whether the cost object is an active one allowed for the accounting account.
bool ObjetoCustoPermitido(const Variant& Conta, const Variant& Objeto);

extern TF_ParametrosVenda* F_ParametrosVenda;

// CODIGO_EMPRESA of the record the editor is editing (0 without one).
double EmpresaDoRegistro();
