#pragma once
// The second library's session object: the one database connection every
// screen of the library names, and what each new database session is given
// (the application role, the language settings, the current company).
#include <string>

#include "platform/db/FDClient.h"
#include "platform/ui/Forms.h"

class TGlobal_Library : public TDataModule {
 public:
  explicit TGlobal_Library(TComponent* owner);
  UI_CLASS(TGlobal_Library)

  TFDConnection* DBXConnection;
  TFDConnection* SQLconectionThreads;

  void DBXConnectionAfterConnect(TFDConnection& Sender);
};

extern TGlobal_Library* Global_Library;

// A query of the screen `dono` (named, when a name is given) on the session's connection.
TFDQuery* NovaConsulta(TComponent* dono, const char* nome = nullptr);
// A query of a routine's own on the session's connection, freed with the scope.
struct ConsultaSessao {
  TFDQuery q{nullptr};
  ConsultaSessao();
};

namespace Tarvolib {
// The password of the application role ZELOR_USER: the ZELOR_USER line of
// the role-password file (ZELOR_ROLE_PASSWORDS). Anything but 29 upper-case
// letters and digits is refused before it reaches a statement.
std::string SenhaPapelAplicacao();
}  // namespace Tarvolib
