#pragma once
// zelor-host service cep|cnpj|notify|export|login ...: the library's services
// run in the host's own process (the framework linked in, the plug-in not
// loaded), on the session adopted as DBSync adopts it, driving the real forms.
#include <string>
#include <vector>

namespace oracle {
class Session;
}

namespace host {

// Prints what the service returned; 0 on success, 1 when the service failed
// (its message printed). Bad arguments raise an Exception with the usage.
int ServiceCommand(const std::vector<std::string>& args, oracle::Session& session);

}  // namespace host
