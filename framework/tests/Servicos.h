#pragma once
// The settings the outside services read (service host, access key in an
// owner-only secrets file, short time-outs), pointed at a loopback peer for
// the life of a test.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/testing/ServicePeer.h"

class AmbienteServicos {
 public:
  explicit AmbienteServicos(framework::testing::ServicePeer& peer, long timeoutMs = 600) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelor-servicos-XXXXXX").string();
    if (mkdtemp(tmpl.data())) pasta_ = tmpl;
    const std::string segredos = pasta_ + "/segredos";
    {
      std::ofstream f(segredos);
      f << "CEP_ACCESS_KEY=" << peer.Fixture()["cep"].value("key", "") << "\n";
    }
    ::chmod(segredos.c_str(), 0600);
    ::setenv("ZELOR_SERVICE_SECRETS", segredos.c_str(), 1);
    ::setenv("ZELOR_CEP_HOST", peer.BaseUrl().c_str(), 1);
    ::setenv("ZELOR_HTTP_TIMEOUT_MS", std::to_string(timeoutMs).c_str(), 1);
    ::setenv("ZELOR_SEFAZ_TIMEOUT_MS", std::to_string(timeoutMs).c_str(), 1);
  }
  ~AmbienteServicos() {
    for (const char* v : {"ZELOR_SERVICE_SECRETS", "ZELOR_CEP_HOST", "ZELOR_HTTP_TIMEOUT_MS", "ZELOR_SEFAZ_TIMEOUT_MS"})
      ::unsetenv(v);
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  const std::string& Pasta() const { return pasta_; }

 private:
  std::string pasta_;
};
