#pragma once
// zelor-host serve [--port N] [--address A] [--downloads DIR]
#include <functional>
#include <string>
#include <vector>

namespace oracle {
class Session;
}

namespace host {

extern const char* const kServeHelp;

// Serves the library's screens to a web browser until interrupted: prints
// the page address with its token, offers the library's exports as a menu
// and runs a chosen one as the host would, on the session given.
int ServeCommand(const std::vector<std::string>& args, oracle::Session& session, const std::string& libraryPath,
                 const std::function<void*(const char*)>& exportNamed);

// The names of the functions a shared library exports, in file order.
std::vector<std::string> ExportedFunctions(const std::string& libraryPath);

}  // namespace host
