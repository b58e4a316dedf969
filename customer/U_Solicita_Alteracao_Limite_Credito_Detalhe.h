#pragma once
// The editor of one credit-limit change request, with the customer's current
// credit situation; DadosCliente opens it on a new request for a customer.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Solicita_Alteracao_Limite_Credito;

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* owner);

  TQuery* Q_Situacao_Cliente;
  TDataSource* DS_Situacao_Cliente;
  TPanel* Panel_Situacao;
  TPanel* Panel_Solicitacao;
  TLabel* lbColunaRede;
  TDBText* lbSituacaoCliente;
  TDBText* lbInfoSituacao;
  TDBEdit* DBE_Codigo;
  TSpeedButton* B_ProcuraCliente;
  TLabel* lbCGC;
  TDBEdit* DBE_CGC;
  TLabel* lbRazaoSocial;
  TDBEdit* DBE_RazaoSocial;
  TDBEdit* DBE_NomeFantasia;
  TDBEdit* DBE_ValorSolicitado;
  TDBEdit* DBE_Motivo;
  std::vector<TDBText*> ValoresRede;

  void LigaLista(TF_Solicita_Alteracao_Limite_Credito* Lista);
  void DadosCliente(double ACodigoCliente, const std::string& AOrigem);
  void ConfiguraMascaraValorSolicitado();

  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void B_ProcuraClienteClick(TObject* Sender);
  void DBE_CodigoExit(TObject* Sender);
  void B_GravaClick(TObject* Sender) override;

 private:
  // Labels and mask of the tax number by the person kind ("F" or "J").
  void RotulosPessoa(const std::string& TipoPessoa);
  TF_Solicita_Alteracao_Limite_Credito* lista_ = nullptr;
};

extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;
