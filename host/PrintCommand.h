#pragma once
// zelor-host print <export> <note keys...> [--out DIR] [--preview] [--cancel-setup] [--first N]
#include <functional>
#include <string>
#include <vector>

namespace oracle {
class Session;
}

namespace host {

// The print command's lines of --help.
extern const char* const kPrintHelp;

// Checks the command line before anything is opened; raises with the reason.
void CheckPrintArguments(const std::vector<std::string>& args);

// Runs an outbound-invoice print export as the host's invoiced-notes screen
// does: key list, screen members, the call, and every finished report written
// into the output folder as printer bytes, text page map and PDF, named by
// invoice number. Returns the process exit status; raises when the run fails.
int PrintCommand(const std::vector<std::string>& args, oracle::Session& session,
                 const std::function<void*(const char*)>& exportNamed);

// The call itself: the keys into the key list, the screen prepared from the
// session, the export run with it. `last` gets the last invoice number,
// however the export ends.
void RunNotePrint(void* printExport, oracle::Session& session, const std::vector<double>& keys, double first,
                  double& last);

}  // namespace host
