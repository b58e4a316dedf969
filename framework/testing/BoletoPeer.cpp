/*
 * Plays the bank-slip service for tests through handlers that the constructor registers on two
 * local servers. An inclusion creates an id and its situation, the consult reads that situation
 * back, a print request hands out a protocol, and the download answers with a PDF for whatever
 * protocol the path names. One mutex guards the modes, ids and situations, so a test can change
 * them while requests are running. A mode text that no handler tests for gives the normal answer.
 */
#include "framework/testing/BoletoPeer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

namespace framework::testing {
namespace {

using json = nlohmann::json;

// Returns nothing, which lets a handler answer and leave in one statement.
void Json(httplib::Response& res, const json& j, int status = 200) {
  res.status = status;
  res.set_content(j.dump(), "application/json");
}

// A small but real PDF: one empty page.
std::string Pdf(const std::string& nota) {
  return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
         "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n% " + nota + "\ntrailer<</Root 1 0 R>>\n%%EOF\n";
}

// The service reads its bodies in the Windows code page: one byte per letter.
json LeCorpo(const std::string& corpo) {
  std::string utf8;
  for (unsigned char c : corpo) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // A byte from 0x80 up becomes two: 0xE7, the letter ç, gives 0xC3 0xA7. The JSON parser
      // accepts only UTF-8, so the raw byte would make it reject the body.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // With exceptions turned off a bad body yields a discarded value, which the handlers must test
  // before using it.
  return json::parse(utf8, nullptr, false);
}

}  // namespace

BoletoPeer::BoletoPeer() : BoletoPeer(Credenciais{}) {}

BoletoPeer::BoletoPeer(Credenciais credenciais) : credenciais_(std::move(credenciais)) {
  // Each base records its own requests, so both need to know the token to redact it.
  servico_.AddSecret(credenciais_.token);
  download_.AddSecret(credenciais_.token);
  servico_.Post("/api/v1/boletos/lote", [this](const httplib::Request& req, httplib::Response& res) {
    // Checked before the lock is taken: the credentials do not change after construction.
    if (!Autorizado(req)) return Json(res, {{"_mensagem", "não autorizado"}}, 401);
    std::lock_guard<std::mutex> g(mutex_);
    const json titulos = LeCorpo(req.body);
    // Comes before the modes, so a malformed or empty list gets 400 whatever the test has set.
    if (titulos.is_discarded() || !titulos.is_array() || titulos.empty())
      return Json(res, {{"_status", "erro"}, {"_mensagem", "corpo inválido"}}, 400);
    if (inclusao_ == "400") return Json(res, {{"_status", "erro"}, {"_mensagem", "Campos obrigatórios ausentes"}}, 400);
    if (inclusao_ == "403") return Json(res, {{"_status", "erro"}, {"_mensagem", "Conta inválida"}}, 403);
    if (inclusao_ == "html") return res.set_content("<html><body>manutenção</body></html>", "text/html");
    if (inclusao_ == "semdados") return Json(res, {{"_status", "sucesso"}});
    if (inclusao_ == "vazio") return Json(res, {{"_dados", {{"_sucesso", json::array()}, {"_falha", json::array()}}}});
    if (inclusao_ == "falha")
      return Json(res, {{"_dados",
                         {{"_sucesso", json::array()},
                          {"_falha", json::array({{{"_erro", {{"erros", {{"SacadoCPFCNPJ", "CPF/CNPJ inválido"}}}}}}})}}}});
    // The list only grows, so ids run pb1, pb2 and so on without repeats. The situation is stored
    // under the same lock, and a consult finds it as soon as the id is known.
    const std::string id = "pb" + std::to_string(ids_.size() + 1);
    ids_.push_back(id);
    situacao_[id] = {"EMITIDO", ""};
    Json(res, {{"_dados", {{"_sucesso", json::array({{{"idintegracao", id}, {"situacao", "SALVO"}}})}, {"_falha", json::array()}}}});
  });
  servico_.Get("/api/v1/boletos", [this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req)) return Json(res, {{"_mensagem", "não autorizado"}}, 401);
    std::lock_guard<std::mutex> g(mutex_);
    // Accepts either spelling of the parameter name.
    std::string ids = req.has_param("IdIntegracao") ? req.get_param_value("IdIntegracao") : req.get_param_value("idIntegracao");
    json lista = json::array();
    // Splits at commas: for "pb1,pb2" the pieces start at 0 and 4, and a then becomes 8, past the
    // length of 7. Unknown ids are left out of the list without an error.
    for (size_t a = 0; a <= ids.size();) {
      size_t b = ids.find(',', a);
      if (b == std::string::npos) b = ids.size();
      const std::string id = ids.substr(a, b - a);
      auto it = situacao_.find(id);
      if (it != situacao_.end() && it->second.first != "[]")
        lista.push_back({{"idintegracao", id}, {"situacao", it->second.first}, {"motivo", it->second.second}});
      a = b + 1;
    }
    Json(res, {{"_dados", lista}});
  });
  servico_.Post("/api/v1/boletos/impressao/lote", [this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req)) return Json(res, {{"_mensagem", "não autorizado"}}, 401);
    std::lock_guard<std::mutex> g(mutex_);
    // Only these four texts reach stoi, so the conversion cannot fail. Unlike in the inclusion,
    // the mode is tested before the body.
    if (impressao_ == "400" || impressao_ == "401" || impressao_ == "403" || impressao_ == "404")
      return Json(res, {{"_mensagem", "erro " + impressao_}}, std::stoi(impressao_));
    if (impressao_ == "falha") return Json(res, {{"_dados", {{"situacao", "FALHA"}}}});
    const json pedido = LeCorpo(req.body);
    if (pedido.is_discarded() || !pedido.contains("Boletos")) return Json(res, {{"_mensagem", "corpo inválido"}}, 400);
    Json(res, {{"_dados", {{"protocolo", "P" + std::to_string(++protocolos_)}}}});
  });
  download_.Get(R"(/api/v1/boletos/impressao/lote/([A-Za-z0-9_-]+))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req)) return Json(res, {{"_mensagem", "não autorizado"}}, 401);
    std::string modo;
    {
      // The lock covers just the copy. Held through the delay below, it would stall the other
      // handlers and the test's own setters for 1.5 seconds.
      std::lock_guard<std::mutex> g(mutex_);
      modo = download_modo_;
    }
    if (modo == "lento") std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (modo == "html") return res.set_content("<html>não é um PDF</html>", "text/html");
    // The protocol from the path goes into a PDF comment line; the route's pattern admits no line
    // break that could end it early.
    res.set_content(Pdf(req.matches[1]), "application/pdf");
  });
}

bool BoletoPeer::Autorizado(const httplib::Request& req) const {
  // A missing header reads as an empty text and so fails against a credential that is not empty.
  return req.get_header_value("cnpj-sh") == credenciais_.cnpjSh && req.get_header_value("token-sh") == credenciais_.token &&
         req.get_header_value("cnpj-cedente") == credenciais_.cnpjCedente;
}

void BoletoPeer::Start() {
  servico_.Start();
  download_.Start();
}

void BoletoPeer::Wait() {
  // Waits for one base after the other, which still ends only when both have stopped.
  servico_.Wait();
  download_.Wait();
}

void BoletoPeer::Stop() {
  servico_.Stop();
  download_.Stop();
}

std::vector<net::testing::RecordedRequest> BoletoPeer::Requests() const {
  // The service's requests come first and the download's after them, so the list is not in order
  // of time across the two.
  std::vector<net::testing::RecordedRequest> todos = servico_.Requests();
  for (auto& r : download_.Requests()) todos.push_back(r);
  return todos;
}

void BoletoPeer::Inclusao(std::string modo) {
  std::lock_guard<std::mutex> g(mutex_);
  inclusao_ = std::move(modo);
}
void BoletoPeer::Situacao(const std::string& id, std::string situacao, std::string motivo) {
  std::lock_guard<std::mutex> g(mutex_);
  // Also accepts an id that no inclusion gave; the consult then reports it, though Ids does not
  // list it.
  situacao_[id] = {std::move(situacao), std::move(motivo)};
}
void BoletoPeer::Impressao(std::string modo) {
  std::lock_guard<std::mutex> g(mutex_);
  impressao_ = std::move(modo);
}
void BoletoPeer::Download(std::string modo) {
  std::lock_guard<std::mutex> g(mutex_);
  download_modo_ = std::move(modo);
}
std::vector<std::string> BoletoPeer::Ids() const {
  std::lock_guard<std::mutex> g(mutex_);
  // Returns a copy made under the lock, so the caller can read it while inclusions go on.
  return ids_;
}

}  // namespace framework::testing
