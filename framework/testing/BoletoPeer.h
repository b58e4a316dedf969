#pragma once
// A loopback stand-in of the bank-slip web service: the service base and the
// download base on two ephemeral ports. It checks the three headers on every
// request, gives each included title an id and keeps its situation, and
// answers each request kind in the mode a test sets (the defaults make a
// slip end to end). Requests are recorded with the token redacted.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/testing/TestPeer.h"

namespace framework::testing {

class BoletoPeer {
 public:
  struct Credenciais {
    std::string cnpjSh = "11222333000181";
    std::string token = "0123456789abcdef0123456789abcdef";
    std::string cnpjCedente = "44555666000199";
  };
  BoletoPeer();
  explicit BoletoPeer(Credenciais credenciais);
  void Start();
  void Stop();
  // Until both bases stopped on their own (idle time-out or request cap).
  void Wait();
  std::string ServiceUrl() const { return servico_.BaseUrl(); }
  std::string DownloadUrl() const { return download_.BaseUrl(); }
  std::vector<net::testing::RecordedRequest> Requests() const;

  // Inclusion: "id" (an id per title), "vazio" ("_sucesso": []), "falha"
  // ("_falha" with its errors), "400", "403", "html", "semdados".
  void Inclusao(std::string modo);
  // Situation the consult reports for an id ("EMITIDO" for a new one);
  // "[]" makes the consult answer an empty list.
  void Situacao(const std::string& id, std::string situacao, std::string motivo = "");
  // Print request: "ok", "falha" (an answer holding FALHA), "400", "401", "403", "404".
  void Impressao(std::string modo);
  // Download: "pdf", "html" (not a PDF), "lento" (answers after 1.5 s).
  void Download(std::string modo);
  // Ids given so far, in order.
  std::vector<std::string> Ids() const;

 private:
  bool Autorizado(const httplib::Request& req) const;
  Credenciais credenciais_;
  net::testing::TestPeer servico_, download_;
  mutable std::mutex mutex_;
  std::string inclusao_ = "id", impressao_ = "ok", download_modo_ = "pdf";
  std::map<std::string, std::pair<std::string, std::string>> situacao_;  // id -> situation, reason
  std::vector<std::string> ids_;
  int protocolos_ = 0;
};

}  // namespace framework::testing
