#pragma once
// zelor-host ... sales-parameters [--modal 0|1] [--script FILE] [--lib FILE]
#include <string>
#include <vector>

namespace oracle {
class Session;
}

namespace host {

extern const char* const kSalesParametersHelp;

struct SalesParametersConnection {
  std::string db, user, password, company;
};

// Loads the second library, hands it the connection text, opens the
// sales-parameters screen and drives it by the script, printing every box
// shown. Returns the process exit status (non-zero after a library error).
int SalesParametersCommand(const std::vector<std::string>& args, oracle::Session& hostSession,
                           const SalesParametersConnection& connection);

}  // namespace host
