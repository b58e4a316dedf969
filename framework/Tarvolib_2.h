#pragma once
// The frame of the first library as the host meets it: what loading does,
// the adoption of the host's session and the release before unloading.
#include <string>

#include "platform/rtl/DateUtils.h"

class TApplication;
namespace oracle {
class Session;
}

namespace Tarvolib_2 {

// The library's own application object: its screens, its exception hook.
TApplication* LibApplication();

// Load: the global objects, closed database, short date format.
void Load();
// Takes over the host's open session; the first and third arguments are not read.
void DBSync(void* Nada1, oracle::Session* Handle, void* Nada2);
void LibExit();
// Unload: the application object frees what it still owns.
void Unload();

// The modal customer history runs only while the server's clock and this
// computer's agree within 0.125 day (exactly 0.125 passes); otherwise the
// warning is shown and false returned.
bool RelogioConfere();

// Connection parameters the host left in the session table, as
// "NAME=value" lines in the order of n_value; the rows are deleted.
std::string LeParametrosSessaoBDE();

}  // namespace Tarvolib_2
