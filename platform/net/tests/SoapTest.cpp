// SOAP envelopes in and out, faults and answers that are not SOAP.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/net/Soap.h"
#include "platform/net/testing/TestPeer.h"

namespace {

using net::Cause;
using net::ENetError;
namespace soap = net::soap;

// The second item has no b, so one answer covers a present and an absent field; the first b joins
// accented letters and an entity in a single value.
constexpr const char* kAnswer =
    R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><NS1:OpResponse xmlns:NS1="urn:x"><return><item><a>1</a><b>Ação &amp; cia</b></item><item><a>2</a></item></return></NS1:OpResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
// The fault text repeats the key K-123, which lets the client test check that it is masked.
constexpr const char* kFault =
    R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>Server</faultcode><faultstring>Chave K-123 inválida</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)";

TEST(Soap, EnvelopeCarriesTypedParametersInTheOperationNamespace) {
  // The first parameter names no type and must come out as xsd:string; the second gives its own.
  const std::string e = soap::BuildRpcEnvelope("urn:U_SDM-ISDMCep", "ConsultaCep",
                                               {{"pHashAut", "k<&>"}, {"limit", "30", "xsd:int"}});
  EXPECT_NE(e.find(R"(<NS1:ConsultaCep xmlns:NS1="urn:U_SDM-ISDMCep">)"), std::string::npos) << e;
  // Unescaped, the value k<&> would break the markup of the envelope around it.
  EXPECT_NE(e.find(R"(<pHashAut xsi:type="xsd:string">k&lt;&amp;&gt;</pHashAut>)"), std::string::npos) << e;
  EXPECT_NE(e.find(R"(<limit xsi:type="xsd:int">30</limit>)"), std::string::npos) << e;
  EXPECT_NE(e.find(R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/")"), std::string::npos);
}

TEST(Soap, AnswersFaultsAndOtherBodies) {
  const auto items = soap::ParseArrayAnswer(kAnswer, "h");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].at("b"), "Ação & cia");
  // An absent element leaves no entry in the map, not an empty text, so at() on it would throw.
  EXPECT_EQ(items[1].count("b"), 0u);
  struct Case {
    std::string body;
    Cause cause;
  };
  // The third body uses SOAP names but breaks off before its closing tags; it must count as
  // NotSoap, not as an empty list.
  for (const Case& c : std::vector<Case>{{kFault, Cause::SoapFault},
                                         {"<html><body>502 Bad Gateway</body></html>", Cause::NotSoap},
                                         {"<SOAP-ENV:Envelope><SOAP-ENV:Body><item>", Cause::NotSoap},
                                         {"", Cause::NotSoap}}) {
    try {
      soap::ParseArrayAnswer(c.body, "h");
      ADD_FAILURE() << c.body;
    } catch (const ENetError& e) {
      EXPECT_EQ(e.GetCause(), c.cause) << c.body;
    }
  }
}

TEST(Soap, CallSendsTheActionAndKeepsTheKeyOutOfMessages) {
  net::testing::TestPeer peer;
  // Registered before the first request, because the recorded body is checked for the key below.
  peer.AddSecret("K-123");
  peer.Post("/soap", [](const httplib::Request& req, httplib::Response& res) {
    // A word in the request body picks the answer: "falha" a fault with status 500, "html" a 502
    // page, otherwise the two items.
    if (req.body.find("falha") != std::string::npos) {
      res.status = 500;
      res.set_content(kFault, "text/xml");
    } else if (req.body.find("html") != std::string::npos) {
      res.status = 502;
      res.set_content("<html>Bad Gateway</html>", "text/html");
    } else {
      res.set_content(kAnswer, "text/xml");
    }
  });
  peer.Start();
  soap::Client c(peer.BaseUrl() + "/soap", "urn:x", "urn:x#%operationName%", {});
  EXPECT_EQ(c.CallArray("Op", {{"k", "K-123"}}, {"K-123"}).size(), 2u);
  const auto rec = peer.Requests();
  // ASSERT ends the test here, so rec[0] is not read from an empty list.
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].Header("SOAPAction"), "\"urn:x#Op\"");
  EXPECT_EQ(rec[0].body.find("K-123"), std::string::npos) << "recorded unredacted";
  try {
    // The fault comes with status 500, yet its cause must be SoapFault and not HttpStatus.
    c.CallArray("Op", {{"k", "K-123"}, {"m", "falha"}}, {"K-123"});
    ADD_FAILURE();
  } catch (const ENetError& e) {
    EXPECT_EQ(e.GetCause(), Cause::SoapFault);
    // The key given as third argument is masked even inside text that the service wrote.
    EXPECT_EQ(e.Message(), "O serviço respondeu com uma falha: Chave *** inválida");
  }
  try {
    c.CallArray("Op", {{"m", "html"}});
    ADD_FAILURE();
  } catch (const ENetError& e) {
    EXPECT_EQ(e.GetCause(), Cause::HttpStatus);
    EXPECT_EQ(e.Message().find("Bad Gateway"), std::string::npos);
  }
}

}  // namespace
