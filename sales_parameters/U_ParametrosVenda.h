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
};

extern TF_ParametrosVenda* F_ParametrosVenda;

// CODIGO_EMPRESA of the record the editor is editing (0 without one).
double EmpresaDoRegistro();
