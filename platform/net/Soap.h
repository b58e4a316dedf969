#pragma once
// SOAP 1.1 calls in the RPC/encoded style: the envelope of one operation with
// typed parameters, and its answer read back as an array of structures (or a
// fault). Built and read with pugixml.
#include <map>
#include <string>
#include <vector>

#include "platform/net/Http.h"

namespace net::soap {

struct Param {
  std::string name;
  std::string value;
  std::string type = "xsd:string";  // "xsd:int" for integers
};

// One element of an answer's array: member name -> text.
using Struct = std::map<std::string, std::string>;

std::string BuildRpcEnvelope(const std::string& portNamespace, const std::string& operation,
                             const std::vector<Param>& params);
// The items of the array returned by the operation (the first child of its
// response element). A fault raises SoapFault with its text; a body that is
// not a SOAP envelope raises NotSoap.
std::vector<Struct> ParseArrayAnswer(const std::string& body, const std::string& host);

class Client {
 public:
  // `soapAction` may hold "%operationName%", replaced by the operation's name.
  Client(std::string url, std::string portNamespace, std::string soapAction, HttpSettings settings)
      : url_(std::move(url)), ns_(std::move(portNamespace)), action_(std::move(soapAction)), http_(std::move(settings)) {}
  // Values listed in `secrets` never appear in a message.
  std::vector<Struct> CallArray(const std::string& operation, const std::vector<Param>& params,
                                const std::vector<std::string>& secrets = {}) const;
  const std::string& Url() const { return url_; }

 private:
  std::string url_, ns_, action_;
  HttpClient http_;
};

}  // namespace net::soap
