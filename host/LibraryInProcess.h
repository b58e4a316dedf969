#pragma once
// The first library's code linked into the host, run on the host's session as
// the loaded plug-in would be: loaded, synchronised, on its own application,
// with the session's current company; left and unloaded at the end.
#include "platform/oracle/Engine.h"
#include "platform/ui/Forms.h"

namespace host {

class LibraryInProcess {
 public:
  explicit LibraryInProcess(oracle::Session& session);
  ~LibraryInProcess();
  LibraryInProcess(const LibraryInProcess&) = delete;
  LibraryInProcess& operator=(const LibraryInProcess&) = delete;

 private:
  struct Carga {
    Carga();
  } carga_;
  ui::UseApplication app_;
};

}  // namespace host
