#pragma once
// The bank-slip engine of the receivable titles. Never shown: a caller writes
// its titles under key 10 of ZELOR.CLAUSULA_IN, creates the form, sets a few
// fields and calls GerarBoleto (or one of the stored-slip operations).
#include <array>
#include <memory>
#include <string>

#include "framework/C_Filter.h"
#include "platform/components/Automacao.h"
#include "platform/components/Boleto.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"

// What a filled slip leaves for storage.
struct TTextosBoleto {
  std::array<std::string, 8> LinhasInstrucao;
  std::string LocalPagamento;  // at most 70 characters
  std::string LinhaDigitavel;
  std::string Observacao;      // the bank observation with its placeholders replaced
};

class TF_eDocImpressaoBoleto : public TFilter {
 public:
  explicit TF_eDocImpressaoBoleto(TComponent* owner);
  ~TF_eDocImpressaoBoleto() override;
  const char* ClassName() const override { return "TF_eDocImpressaoBoleto"; }

  int Imprimir = 1;
  double ID_SERASA_PEFIN_ITEM = 0;
  double Empresa = 0;
  std::string Calculo_Mora, Calculo_Multa, Metodo_Faturamento;
  std::string NumeroBoletoTitulo;
  double Seq_Titulo = 0, Codigo_Banco = 0;
  Variant Banco_Correspondente, conta_correspondente;
  double banco_NN = 0, sequencial_conta = 0;
  int ObservacaoValorAbatimento = 0, ObservacaoDiasProtesto = 0;
  std::string V_PostoAgencia, V_DadosAgenciaBoleto, V_ObservacaoBoleto;
  bool VDivergenciaHomologacao = false;
  std::string sql_boleto_laser;
  // The automation component of the last title printed through it.
  std::shared_ptr<TObjetoAutomacao> CobreBemX;
  Variant CaminhoExe;

  TQuery* Q_Impressao_Boleto_Laser;
  TQuery* Q_Parametros;
  TQuery* Q_ParametrosFinanceiro;
  TQuery* Q_DadosCedente;
  TQuery* Q_AgenciaBoleto;
  TQuery* Q_Observacao_Banco;
  TQuery* qryDadosEmail;
  TQuery* qryEntidade;
  TgbTitulo* gbBoleto;

  bool GerarBoleto(const std::string& Origem, const std::string& Operacao, int OpcaoValor, TDateTime DataBase,
                   const std::string& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
  // The steps of the run: the titles of the key list, the company's
  // parameters (for the first title), the current title's fields and agency.
  void AbreTitulos(int OpcaoValor, TDateTime DataBase);
  void AbreParametros();
  void PreparaTitulo();
  std::string ObtemNossoNumero();
  // Fills gbBoleto with the title query's current row (Q_AgenciaBoleto open
  // for its accounts) and returns the texts stored with the slip.
  TTextosBoleto PreencheBoleto(int OpcaoValor);

  bool GravaBoletoGerado(const std::string& Caminho, const std::string& Origem, const TStrings& Instrucoes,
                         const TTextosBoleto& Textos, const std::string& Justificativa, double Valor,
                         double SequencialTitulo);
  std::string carregarBoleto(double SequencialTitulo);
  bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
  bool ImprimeBoletosGerados(const TStrings& Boletos);

  // The slip handed to the notification sender, with the customer's
  // financial addresses; True when nothing was to be sent.
  std::string EmailsFinanceirosEntidade(double IdEntidade);
  virtual bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const std::string& Caminho, bool Enviar);
  bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, "", Enviar);
  }

  // The warning of an account whose range of own numbers runs out; it
  // never stops the run.
  virtual void VerificaFaixa(double Banco, double Conta);

  // Accounts that print through the outside automation component.
  void ImprimeBoletoCobreBemX();
  void ConfiguraContaCobreBemX();
  void IncluiDocumentoCobreBemX();
  std::string BuscaHtmlBoletoCobreBemX(double Banco);

  void FormCreate(TObject* Sender);

 private:
  void AbreAgenciaBoleto();
  void ConfereBancoConta();
};

// The placeholders of a bank observation replaced from the title row; tells
// whether the abatement and the protest-days placeholders were used.
std::string SubstituiVariaveisBoleto(TDataSet& Titulo, std::string Texto, int GerarObsPadrao, int OpcaoValor,
                                     int& ObservacaoValorAbatimento, int& ObservacaoDiasProtesto);
// "Tit", the key, the digits of the current date and time, ".pdf".
std::string NomeArquivoBoleto(double SequencialTitulo);
// The digits of a guarantor's document, at least 14 of them; fifteen zeros
// when it has none.
std::string FormataDocumentoAvalista(const std::string& Documento);
// Draws the title's own number (or keeps the one it has) and commits it at
// once; a failure rolls back and is raised.
void GeraNossoNumeroTitulo(double SequencialTitulo);
// The slip data of one title (:TITULO_RECEBER, :OPCAO_VALOR, :DATA_BASE) as
// the web-service screens send it.
std::string ConsultaParametrosPlugBoleto();
// The slip observation of a bank (:BANCO) and account (:SEQUENCIAL_CONTA_CORRENTE).
std::string ConsultaObservacaoBanco();
// The key, value and integration id of one title (:TITULO_RECEBER).
std::string ConsultaSolicitaPlugBoleto();
