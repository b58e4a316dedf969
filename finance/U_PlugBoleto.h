#pragma once
// The bank-slip web service for accounts whose remittance type is "PM" or
// "PA": titles are sent to it, the integration id it gives is kept on the
// title, and the slips it prints are downloaded and stored or opened.
//
// Settings: ZELOR_SLIP_SERVICE_URL and ZELOR_SLIP_DOWNLOAD_URL (the two base
// addresses), ZELOR_SLIP_CNPJ_SH and ZELOR_SLIP_CNPJ_CEDENTE (14 digits each),
// the access token SLIP_SERVICE_TOKEN in the owner-only file named by
// ZELOR_SERVICE_SECRETS (32 lower-case hexadecimal characters, never logged),
// ZELOR_SLIP_PDF_WAIT_MS (5000) and ZELOR_SLIP_BATCH_WAIT_MS (6000), the waits
// before a printed slip or batch is downloaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Http.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Controls.h"

class TDataSet;
class TCustomMemo;

struct TDadosBoleto {
  double sequencialTitulo = 0;
  double valorBoleto = 0;
  std::string nomeArquivo;
  std::string origem;
  std::string justificativa;
  std::string arquivoBoleto;  // the PDF's bytes
};

// An HTTP client with the service's three headers; requests carry the token
// as a secret, so no message shows it.
class THttpPlugBoleto {
 public:
  THttpPlugBoleto();
  net::HttpResponse Get(const std::string& url) const;
  net::HttpResponse Post(const std::string& url, const std::string& body) const;
  std::string Base, Download;
  int EsperaPdfMs = 5000, EsperaLoteMs = 6000;

 private:
  net::HttpResponse Send(net::HttpRequest r) const;
  net::HttpClient client_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string token_;
};

std::unique_ptr<THttpPlugBoleto> CriarHttpPlugBoleto(TObject* Owner);
void IncluirBoletosPlugBoleto(TObject* Owner, TDataSet& Titulos, TDataSet& Observacao, TCustomMemo* Log = nullptr);
std::string MontarJsonBoletos(TObject* Owner, TDataSet& Titulos, TStringList& Lista, TDataSet& Observacao);
void BaixarPdfBoletoPlugBoleto(TObject* Owner, TDataSet& Requisicao, const std::string& Sistema,
                               const std::string& Origem, const std::string& Justificativa);
void ImprimirBoletosPlugBoleto(TObject* Owner, TDataSet& Requisicao, const std::string& Modo, TCustomMemo* Log = nullptr,
                               const std::string& Pasta = "");
std::string MontarJsonImpressaoBoletos(TObject* Owner, TDataSet& Requisicao, TStringList& Lista,
                                       const std::vector<std::string>& Ids);
bool SituacaoPermiteImpressao(const std::string& Situacao);
void GravarIntegracaoPlugBoleto(TObject* Owner, const std::string& IdIntegracao, int Titulo, const std::string& TipoRemessa);
void GravarBoletoImpresso(TObject* Owner, const TDadosBoleto& Dados, const std::string& Sistema,
                          const std::string& Justificativa);
std::string BuscarTipoRemessaConta(TObject* Owner, double Conta);
bool SemBoletoGravado(TObject* Owner, double Titulo);
// Adds the text as a new line of the log and focuses it when it can take the
// focus; the headless memo keeps no colours.
void AdicionarLinhaLog(TCustomMemo* Log, const std::string& Texto, TColor Cor);

// The placeholders of a bank observation, as the service's messages carry
// them; shared with the printed slip's observation.
std::string SubstituiVariaveisObservacao(TDataSet& Titulos, std::string Texto);
// The placeholders of a bank observation that name the title's first invoice
// and order, its customer and agent ("<numero nota>", "<numero pedido>",
// "<codigo cliente>", "<codigo agente>"); a lookup that fails leaves its
// placeholders as they are.
std::string SubstituiVariaveisRelacionadas(double Titulo, std::string Texto);
// Up to eight sentences of a text (each up to and including its point,
// trimmed, cut to 70 characters); text after the last point is dropped.
std::vector<std::string> SentencasObservacao(std::string Texto);
