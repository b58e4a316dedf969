#pragma once
// A loopback stand-in of the two outside services the library calls: the
// postal-code SOAP service and the electronic-document manager's registry
// query. Its answers come from a JSON fixture (DefaultFixture() or a file);
// an entry may ask for a failure mode instead of an answer. Used by the
// tests of the services, by later screen tests and by the demo's peer.
//
// Fixture:
//   {"cep": {"key": "...", "codes": {"79002000": {"cod_munic": "...", ...}
//                                     | {"mode": "empty|fault|slow|html502|broken"}},
//            "addresses": [{"cep": ..., "endereco": ..., ...}, ...]},
//    "sefaz": {"user": "...", "password": "...",
//              "answers": {"<CNPJ>/<UF>": {"body": "...", "status": 200, "delayMs": 0,
//                                          "contentType": "text/xml"}}}}
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/testing/TestPeer.h"

namespace framework::testing {

// The fixture the tests and the demo share (demo parties and companies).
nlohmann::json DefaultFixture();

class ServicePeer {
 public:
  explicit ServicePeer(nlohmann::json fixture = DefaultFixture(),
                       net::testing::TestPeer::Options options = net::testing::TestPeer::Options{});
  void Start() { peer_.Start(); }
  void Stop() { peer_.Stop(); }
  void Wait() { peer_.Wait(); }
  std::string BaseUrl() const { return peer_.BaseUrl(); }
  int Port() const { return peer_.Port(); }
  net::testing::TestPeer& Peer() { return peer_; }
  nlohmann::json& Fixture() { return fixture_; }
  // How long "slow" entries take.
  int SlowMs = 1500;

 private:
  nlohmann::json fixture_;
  net::testing::TestPeer peer_;
};

}  // namespace framework::testing
