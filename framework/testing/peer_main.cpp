// zelor-peer: the loopback stand-in of the postal-code and registry services,
// for the demo. Serves DefaultFixture() (or --fixture FILE) on 127.0.0.1,
// prints its address and stops after --idle seconds without a request.
// With --boleto it is the bank-slip web service instead: it prints its
// service and download addresses, one a line, and stops after a minute idle.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/testing/BoletoPeer.h"
#include "framework/testing/ServicePeer.h"

int main(int argc, char** argv) {
  net::testing::TestPeer::Options options;
  options.idleTimeout = std::chrono::seconds(120);
  nlohmann::json fixture = framework::testing::DefaultFixture();
  bool boleto = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) options.port = std::atoi(argv[++i]);
    else if (a == "--idle" && i + 1 < argc) options.idleTimeout = std::chrono::seconds(std::atoi(argv[++i]));
    else if (a == "--boleto") boleto = true;
    else if (a == "--fixture" && i + 1 < argc) fixture = nlohmann::json::parse(std::ifstream(argv[++i]));
    else {
      std::fprintf(stderr, "usage: zelor-peer [--port N] [--idle SECONDS] [--fixture FILE] | --boleto\n");
      return 2;
    }
  }
  try {
    if (boleto) {
      framework::testing::BoletoPeer peer;
      peer.Start();
      std::printf("%s\n%s\n", peer.ServiceUrl().c_str(), peer.DownloadUrl().c_str());
      std::fflush(stdout);
      peer.Wait();
      return 0;
    }
    framework::testing::ServicePeer peer(fixture, options);
    peer.Start();
    std::printf("%s\n", peer.BaseUrl().c_str());
    std::fflush(stdout);
    peer.Wait();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelor-peer: %s\n", e.what());
    return 1;
  }
  return 0;
}
