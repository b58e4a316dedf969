#pragma once
// "Impressão Boleto": how a new slip of one title is made (value, base date,
// justification), then made, through the bank-slip form or, for an account
// whose remittance goes through the web service, through its client. Once a
// slip was made here, the buttons show, print or e-mail that one.
#include <string>

#include "framework/C_Print_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

class TF_eDocImpressaoBoleto;

class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5 {
 public:
  explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent* owner);

  TDateEdit* edtDataBase;
  TMemo* mmJustificativa;
  TRadioGroup* rdgValorDocumento;  // "Valor Original", "Valor Em Aberto", "Valor Atualizado"

  TQuery* qryParametrosFinanceiro;
  TQuery* Q_Obs_Banco;
  TQuery* Q_SolicitaPlugBoleto;
  TQuery* Q_ParametrosPlugBoleto;

  double SequencialTitulo = 0;
  bool NovoBoletoGerado = false;
  std::string FSQLPlugBoleto;
  // Lives as long as the dialog.
  TF_eDocImpressaoBoleto* eDocImpressaoBoleto = nullptr;

  void setSequencialTitulo(double vSequencialTitulo);
  void habilitaOpcaoValorDocumento(bool habilitar);
  bool getNovoBoletoGerado() const { return NovoBoletoGerado; }

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void B_VisualizaClick(TObject* Sender) override;
  void B_ImprimeClick(TObject* Sender) override;
  void B_EnviaClick(TObject* Sender);
  void rdgValorDocumentoClick(TObject* Sender);
  void Q_ParametrosPlugBoletoBeforeOpen(TDataSet& DataSet);
  void Q_SolicitaPlugBoletoBeforeOpen(TDataSet& DataSet);
  void Q_Obs_BancoBeforeOpen(TDataSet& DataSet);

 private:
  void VisualizaOuImprime(bool Visualizar);
  // Sends the title to the web service, stores the slip it prints and has it
  // opened ("Open"), printed ("Print") or neither ("").
  void ViaServico(const std::string& Modo);
  void ValidaDataBase();
  void ExigeDataBase();
  void ExigeJustificativa(const std::string& Mensagem);
  std::string TipoRemessaConta(double Titulo);
  // The title's own number, committed at once; a failure is reported and
  // stops the action.
  void GeraNossoNumero(double Titulo);
  void ReabreConsultasPlugBoleto();
  void RestauraSQLPlugBoleto();
  static std::string EscolheTexto(bool Condicao, const std::string& Verdadeiro, const std::string& Falso);
  TDateTime VencimentoOriginal();
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto* F_Titulo_Receber_Novo_Detalhe_Boleto;
