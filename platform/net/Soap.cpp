#include "platform/net/Soap.h"

#include <pugixml.hpp>

#include <cstring>
#include <sstream>

namespace net::soap {
namespace {

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

const char* LocalName(const pugi::xml_node& n) {
  const char* name = n.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

pugi::xml_node Child(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && std::strcmp(LocalName(c), local) == 0) return c;
  return {};
}

pugi::xml_node FirstElement(const pugi::xml_node& parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

[[noreturn]] void NotSoap(const std::string& host) {
  throw ENetError(Cause::NotSoap, "A resposta do serviço em " + host + " não é uma mensagem SOAP.");
}

}  // namespace

std::string BuildRpcEnvelope(const std::string& portNamespace, const std::string& operation,
                             const std::vector<Param>& params) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("SOAP-ENV:Envelope");
  env.append_attribute("xmlns:SOAP-ENV") = kEnvelopeNs;
  env.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  env.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  env.append_attribute("xmlns:SOAP-ENC") = kEncodingNs;
  pugi::xml_node body = env.append_child("SOAP-ENV:Body");
  body.append_attribute("SOAP-ENV:encodingStyle") = kEncodingNs;
  pugi::xml_node op = body.append_child(("NS1:" + operation).c_str());
  op.append_attribute("xmlns:NS1") = portNamespace.c_str();
  for (const Param& p : params) {
    pugi::xml_node e = op.append_child(p.name.c_str());
    e.append_attribute("xsi:type") = p.type.c_str();
    e.text().set(p.value.c_str());
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + out.str();
}

std::vector<Struct> ParseArrayAnswer(const std::string& text, const std::string& host) {
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) NotSoap(host);
  pugi::xml_node env = FirstElement(doc);
  if (!env || std::strcmp(LocalName(env), "Envelope") != 0) NotSoap(host);
  pugi::xml_node body = Child(env, "Body");
  if (!body) NotSoap(host);
  if (pugi::xml_node fault = Child(body, "Fault")) {
    std::string reason = Child(fault, "faultstring").text().as_string();
    if (reason.empty()) reason = "sem descrição";
    throw ENetError(Cause::SoapFault, "O serviço respondeu com uma falha: " + reason);
  }
  pugi::xml_node response = FirstElement(body);
  if (!response) NotSoap(host);
  std::vector<Struct> items;
  pugi::xml_node array = FirstElement(response);
  if (!array) return items;
  for (pugi::xml_node item = array.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element) continue;
    Struct s;
    for (pugi::xml_node m = item.first_child(); m; m = m.next_sibling())
      if (m.type() == pugi::node_element) s[LocalName(m)] = m.text().as_string();
    items.push_back(std::move(s));
  }
  return items;
}

std::vector<Struct> Client::CallArray(const std::string& operation, const std::vector<Param>& params,
                                      const std::vector<std::string>& secrets) const {
  HttpRequest r;
  r.method = "POST";
  r.url = url_;
  std::string action = action_;
  if (size_t p = action.find("%operationName%"); p != std::string::npos) action.replace(p, 15, operation);
  r.headers = {{"Content-Type", "text/xml; charset=\"utf-8\""}, {"SOAPAction", "\"" + action + "\""}};
  r.body = BuildRpcEnvelope(ns_, operation, params);
  r.secrets = secrets;
  const HttpResponse resp = http_.Send(r);
  const std::string host = HostOf(url_);
  try {
    // A fault comes with status 500; any other failing status without an envelope is the status.
    return ParseArrayAnswer(resp.body, host);
  } catch (const ENetError& e) {
    if (e.GetCause() == Cause::NotSoap && (resp.status < 200 || resp.status > 299)) RaiseStatus(r, resp);
    if (e.GetCause() == Cause::SoapFault) throw ENetError(Cause::SoapFault, Redact(e.Message(), secrets));
    throw;
  }
}

}  // namespace net::soap
