/*
 * Builds canned SOAP and registry replies from a JSON fixture and serves them through two HTTP
 * handlers. The constructor registers both handlers on the test peer, so they are in place before
 * Start() can be called. A request is first checked for its key or credentials, then its
 * parameters select a fixture entry, and small string builders wrap that entry in XML. The
 * handlers read the fixture and SlowMs when a request comes in, so a test can change either
 * between calls and see the effect on the next one.
 */
#include "framework/testing/ServicePeer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace framework::testing {
namespace {

// Works on one source character at a time, so an ampersand it has just written is not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c". Quotes pass through unchanged, so the result fits element
// text but not attribute values.
std::string Esc(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '&') o += "&amp;";
    else if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else o += c;
  }
  return o;
}

// The inner text goes in verbatim; callers must pass well-formed XML with its text already
// escaped.
std::string Envelope(const std::string& inner) {
  return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)" +
         inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Fault(const std::string& text) {
  return Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + Esc(text) +
                  "</faultstring></SOAP-ENV:Fault>");
}

// The array type carries the item count, so two items give "NS2:CepStruct[2]" and an empty list
// gives a valid answer with "[0]" and no item elements. The operation name is used for both the
// opening and closing response tag.
std::string ArrayAnswer(const std::string& op, const std::vector<nlohmann::json>& items) {
  std::string xml = "<NS1:" + op + R"(Response xmlns:NS1="urn:U_SDM-ISDMCep" xmlns:NS2="urn:ActionWebService">)" +
                    R"(<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[)" +
                    std::to_string(items.size()) + "]\">";
  for (const nlohmann::json& it : items) {
    xml += "<item xsi:type=\"NS2:CepStruct\">";
    // A field the entry lacks is still written, as an empty element, because value() falls back to
    // "". A field that is present must be a string, or value() throws.
    for (const char* k : {"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"})
      xml += std::string("<") + k + ">" + Esc(it.value(k, "")) + "</" + k + ">";
    xml += "</item>";
  }
  return Envelope(xml + "</return></NS1:" + op + "Response>");
}

// The text of the first element of that name in the request (a plain search:
// the peer's own test parser, not the system's).
std::string Arg(const std::string& body, const std::string& name) {
  // The search leaves off the closing bracket so that a tag with attributes, such as <cep
  // xsi:type="xsd:string">, is found too.
  const size_t a = body.find("<" + name);
  if (a == std::string::npos) return {};
  const size_t start = body.find('>', a);
  const size_t end = body.find("</" + name + ">", start);
  // Checked after both searches because find() starting at npos just returns npos. An unfinished
  // element therefore reads as empty, the same as an absent one.
  if (start == std::string::npos || end == std::string::npos) return {};
  std::string v = body.substr(start + 1, end - start - 1);
  // The ampersand must be decoded last: "&amp;lt;" stands for the text "&lt;" and would turn into
  // "<" if the order were reversed. Each search resumes one past the replacement, so a decoded
  // character is not decoded twice.
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    for (size_t p = v.find(from); p != std::string::npos; p = v.find(from, p + 1)) v.replace(p, std::strlen(from), to);
  return v;
}

// Folds both sides to upper case, so "palmeiras" matches "RUA DAS PALMEIRAS". An empty part is
// found at position 0 and so matches everything, which is how a blank search field places no
// condition.
bool Contains(const std::string& s, const std::string& part) {
  std::string a, b;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes of accented UTF-8 letters can be where char is signed.
  for (char c : s) a += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char c : part) b += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return a.find(b) != std::string::npos;
}

std::string Base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size rather than i < size - 2, which would wrap around for inputs shorter
  // than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
  }
  // One byte is left over: "M" is 77, whose top six bits give 19 (T) and whose low two bits,
  // shifted up, give 16 (Q), so the output is "TQ==". Two leftover bytes take the next branch and
  // get one "=". With nothing left over neither branch runs.
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
  }
  return out;
}

// Nothing is escaped here: values must already be XML text, which lets the fixture pass a
// character reference such as "A&#199;OUGUE" straight through. The name fills both xNome and
// xFant, and ender is a complete element.
std::string InfCad(const std::string& ie, const std::string& cnpj, const std::string& uf, const std::string& cSit,
                   const std::string& nome, const std::string& ender) {
  return "<infCad><IE>" + ie + "</IE><CNPJ>" + cnpj + "</CNPJ><UF>" + uf + "</UF><cSit>" + cSit + "</cSit><xNome>" +
         nome + "</xNome><xFant>" + nome + "</xFant><xRegApur>NORMAL</xRegApur><CNAE>1011201</CNAE>" + ender +
         "</infCad>";
}

// infCads is zero or more InfCad() results joined together; the rejection for an unknown company
// passes an empty string. The query time is a constant, so the same input gives the same bytes.
std::string RetConsCad(const std::string& cStat, const std::string& motivo, const std::string& uf,
                       const std::string& infCads) {
  return "<retConsCad versao=\"2.00\"><infCons><verAplic>SVRS</verAplic><cStat>" + cStat + "</cStat><xMotivo>" +
         motivo + "</xMotivo><UF>" + uf + "</UF><dhCons>2026-12-19T08:00:00-04:00</dhCons>" + infCads +
         "</infCons></retConsCad>";
}

}  // namespace

nlohmann::json DefaultFixture() {
  using nlohmann::json;
  // Codes are keyed by eight digits without the hyphen, as the request carries them. An entry with
  // a mode asks for that behaviour; the one with cod_munic "50X" is a normal answer whose
  // municipality code cannot be read as a number. The separate address list serves the street
  // search, and two of its three rows contain "PALMEIRAS".
  json cep = {
      {"key", "chave-de-teste-cep"},
      {"codes",
       {{"79002000", {{"cod_munic", "5002704"}, {"cep", "79002000"}, {"endereco", "RUA DAS PALMEIRAS"},
                      {"uf", "MS"}, {"nome_munic", "CAMPO GRANDE"}, {"bairro", "CENTRO"}}},
        {"78005000", {{"cod_munic", "5103403"}, {"cep", "78005000"}, {"endereco", "AVENIDA GETULIO VARGAS"},
                      {"uf", "MT"}, {"nome_munic", "CUIABA"}, {"bairro", "CENTRO NORTE"}}},
        {"79900000", {{"cod_munic", "50X"}, {"cep", "79900000"}, {"endereco", "RUA SEM CODIGO"}, {"uf", "MS"},
                      {"nome_munic", "PONTA PORA"}, {"bairro", "CENTRO"}}},
        {"79000000", {{"mode", "empty"}}},
        {"79000001", {{"mode", "fault"}}},
        {"79000002", {{"mode", "slow"}}},
        {"79000003", {{"mode", "html502"}}},
        {"79000004", {{"mode", "broken"}}}}},
      {"addresses",
       json::array({{{"cod_munic", "5002704"}, {"cep", "79002000"}, {"endereco", "RUA DAS PALMEIRAS"}, {"uf", "MS"},
                     {"nome_munic", "CAMPO GRANDE"}, {"bairro", "CENTRO"}},
                    {{"cod_munic", "5002704"}, {"cep", "79002001"}, {"endereco", "RUA DAS PALMEIRAS LADO PAR"},
                     {"uf", "MS"}, {"nome_munic", "CAMPO GRANDE"}, {"bairro", "CENTRO"}},
                    {{"cod_munic", "5002704"}, {"cep", "79020001"}, {"endereco", "AVENIDA AFONSO PENA"}, {"uf", "MS"},
                     {"nome_munic", "CAMPO GRANDE"}, {"bairro", "JARDIM DOS ESTADOS"}}})}};

  const std::string enderBoiGordo =
      "<ender><xLgr>RUA DAS PALMEIRAS</xLgr><nro>120</nro><xCpl>SALA 2</xCpl><xBairro>CENTRO</xBairro>"
      "<cMun>5002704</cMun><xMun>CAMPO GRANDE</xMun><CEP>79002000</CEP></ender>";
  const std::string enderSemCidade =
      "<ender><xLgr>AVENIDA AFONSO PENA</xLgr><nro>4500</nro><xBairro>JARDIM DOS ESTADOS</xBairro>"
      "<cMun>5002704</cMun><xMun>-</xMun><CEP>79020001</CEP></ender>";
  const std::string enderCepDesconhecido =
      "<ender><xLgr>RUA NOVA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>5002704</cMun>"
      "<xMun>CAMPO GRANDE</xMun><CEP>79099999</CEP></ender>";
  // Keys are the CNPJ, a slash and the UF, exactly as the handler joins the two query parameters.
  // Bodies are sent as they stand, so entries can hold plain text, a bare fragment, an HTML page
  // or a 4100-character name. A delayMs of -1 selects SlowMs.
  json answers = {
      // 111, enabled, with a complement.
      {"10020030000113/MS",
       {{"body", RetConsCad("111", "Consulta cadastro com uma ocorrência", "MS",
                            InfCad("283123456", "10020030000113", "MS", "1", "A&#199;OUGUE BOI GORDO LTDA",
                                   enderBoiGordo))}}},
      // 111, not enabled, city "-".
      {"30040050000163/MS",
       {{"body", RetConsCad("111", "Consulta cadastro com uma ocorrência", "MS",
                            InfCad("131456789", "30040050000163", "MS", "0", "SUPERMERCADOS PANTANAL S/A",
                                   enderSemCidade))}}},
      // 112: three establishments; the second carries the customer's registration.
      {"40050060000100/MS",
       {{"body", RetConsCad("112", "Consulta cadastro com mais de uma ocorrência", "MS",
                            InfCad("111111111", "40050060000100", "MS", "0", "GRUPO TRES UNIDADE A", enderBoiGordo) +
                                InfCad("222222222", "40050060000100", "MS", "0", "GRUPO TRES UNIDADE B",
                                       enderSemCidade) +
                                InfCad("333333333", "40050060000100", "MS", "1", "GRUPO TRES UNIDADE C",
                                       enderBoiGordo))}}},
      // 111 whose postal code the postal-code service does not know.
      {"50060070000111/MS",
       {{"body", RetConsCad("111", "Consulta cadastro com uma ocorrência", "MS",
                            InfCad("555555555", "50060070000111", "MS", "1", "CASA NOVA LTDA", enderCepDesconhecido))}}},
      {"60070080000122/MS",
       {{"body", "EspdManNFeException|Rejeicao: CNPJ da empresa nao autorizado;EXCEPTION"}}},
      {"70080090000133/MS",
       {{"body", RetConsCad("111", "Consulta cadastro com uma ocorrência", "MS",
                            InfCad("777777777", "70080090000133", "MS", "1", std::string(4100, 'X'), enderBoiGordo))}}},
      {"80090010000144/MS", {{"body", "<cStat>111</cStat>"}, {"delayMs", -1}}},
      {"90010020000155/MS",
       {{"body", "<html><body><h1>Manager indisponivel</h1></body></html>"}, {"contentType", "text/html"}}},
  };
  return {{"cep", cep}, {"sefaz", {{"user", "edoc"}, {"password", "senha-edoc-teste"}, {"answers", answers}}}};
}

// A fixture needs both the "cep" and "sefaz" sections: a missing one becomes null on access, and
// value() on null throws. The handlers capture this, so the object must stay at its address while
// they can run.
ServicePeer::ServicePeer(nlohmann::json fixture, net::testing::TestPeer::Options options)
    : fixture_(std::move(fixture)), peer_(options) {
  // Registered up front so that the recorded requests leave these values out; the postal-code test
  // checks that the key is absent from the recorded body.
  peer_.AddSecret(fixture_["cep"].value("key", ""));
  peer_.AddSecret(fixture_["sefaz"].value("password", ""));

  peer_.Post("/WS/ConsultaCepWS.dll/soap/ISDMCep", [this](const httplib::Request& req, httplib::Response& res) {
    const nlohmann::json& cep = fixture_["cep"];
    const std::string action = req.get_header_value("SOAPAction");
    // SOAP 1.1 over HTTP sends a fault with status 500, so the status is set together with the
    // body.
    auto fault = [&](const std::string& text) {
      res.status = 500;
      res.set_content(Fault(text), "text/xml");
    };
    // Comes before the operation is examined, so a wrong key gives the same fault whatever was
    // asked.
    if (Arg(req.body, "pHashAut") != cep.value("key", "")) return fault("Chave de acesso inválida");
    // The closing quote belongs to the quoted SOAPAction value and makes the operation name match
    // to its end.
    if (action.find("#ConsultaCep\"") != std::string::npos) {
      const std::string code = Arg(req.body, "cep");
      const nlohmann::json& codes = cep["codes"];
      // An unknown code is a successful answer with no items, not a fault. This check also keeps
      // the lookup below valid, since operator[] on a const object requires an existing key.
      if (!codes.contains(code)) return res.set_content(ArrayAnswer("ConsultaCep", {}), "text/xml");
      const nlohmann::json& e = codes[code];
      const std::string mode = e.value("mode", "");
      if (mode == "empty") return res.set_content(ArrayAnswer("ConsultaCep", {}), "text/xml");
      if (mode == "fault") return fault("Erro interno na consulta do CEP");
      // Falls through after sleeping, so a client that waits long enough still gets a normal
      // one-item answer.
      if (mode == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(SlowMs));
      if (mode == "html502") {
        res.status = 502;
        return res.set_content("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
      }
      if (mode == "broken") return res.set_content("<SOAP-ENV:Envelope><SOAP-ENV:Body><item>", "text/xml");
      return res.set_content(ArrayAnswer("ConsultaCep", {e}), "text/xml");
    }
    if (action.find("#ConsultaEndereco\"") != std::string::npos) {
      const std::string endereco = Arg(req.body, "endereco"), bairro = Arg(req.body, "bairro"),
                        municipio = Arg(req.body, "nome_munic"), uf = Arg(req.body, "uf");
      // Missing or non-numeric text gives 0, and the loop below then stops before its first row.
      const int limit = std::atoi(Arg(req.body, "limit").c_str());
      if (endereco == "FALHA") return fault("Erro interno na consulta do endereço");
      if (endereco == "HTML") {
        res.status = 502;
        return res.set_content("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
      }
      std::vector<nlohmann::json> found;
      for (const nlohmann::json& a : cep["addresses"]) {
        // The cast keeps the comparison signed: with a limit of -1, 0 >= -1 ends the loop at once,
        // while an unsigned comparison would turn -1 into a huge limit.
        if (static_cast<int>(found.size()) >= limit) break;
        if (Contains(a.value("endereco", ""), endereco) && Contains(a.value("bairro", ""), bairro) &&
            Contains(a.value("nome_munic", ""), municipio) && Contains(a.value("uf", ""), uf))
          found.push_back(a);
      }
      return res.set_content(ArrayAnswer("ConsultaEndereco", found), "text/xml");
    }
    fault("Operação desconhecida");
  });

  peer_.Get("/ManagerAPIWeb/nfe/conscad", [this](const httplib::Request& req, httplib::Response& res) {
    const nlohmann::json& sefaz = fixture_["sefaz"];
    const std::string expected =
        "Basic " + Base64(sefaz.value("user", "") + ":" + sefaz.value("password", ""));
    if (req.get_header_value("Authorization") != expected) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\"");
      return res.set_content("<html><body>401 Unauthorized</body></html>", "text/html");
    }
    const std::string key = req.get_param_value("CNPJConsCad") + "/" + req.get_param_value("UF");
    const nlohmann::json& answers = sefaz["answers"];
    // An unlisted company is rejected inside the XML with HTTP status 200, so the caller has to
    // read cStat to notice it.
    if (!answers.contains(key))
      return res.set_content(RetConsCad("259", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF",
                                        req.get_param_value("UF"), ""),
                             "text/xml");
    const nlohmann::json& a = answers[key];
    const int delay = a.value("delayMs", 0);
    // A negative delay means SlowMs, otherwise the value is in milliseconds: -1 waits 1500 ms by
    // default, 250 waits 250 ms, and an absent delay waits none.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay < 0 ? SlowMs : delay));
    res.status = a.value("status", 200);
    res.set_content(a.value("body", ""), a.value("contentType", "text/xml"));
  });
}

}  // namespace framework::testing
