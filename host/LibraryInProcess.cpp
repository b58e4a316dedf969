#include "host/LibraryInProcess.h"

#include "framework/Tarvolib_2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"

namespace host {

LibraryInProcess::Carga::Carga() { Tarvolib_2::Load(); }

LibraryInProcess::LibraryInProcess(oracle::Session& session) : app_(Tarvolib_2::LibApplication()) {
  Tarvolib_2::DBSync(nullptr, &session, nullptr);
  // As the host does for its own session: the current company of the run.
  double empresa = 0;
  if (TDatabase* base = TDatabase::Find("Data_Base"); base && TryStrToFloat(base->Params.Values("DEFAULT COMPANY"), empresa))
    session.Exec("begin zelor.pkg_zelor.set_empresa(:empresa); end;", {{"empresa", oracle::Value::Num(empresa)}});
}

LibraryInProcess::~LibraryInProcess() {
  Tarvolib_2::LibExit();
  Tarvolib_2::Unload();
}

}  // namespace host
