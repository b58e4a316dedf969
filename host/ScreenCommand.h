#pragma once
// zelor-host screen: opens the customer history through the plug-in's export
// and drives it with a script of user actions, one per line, on the innermost
// modal form or else the active one.
#include <functional>
#include <string>
#include <vector>

#include "host/ScreenForms.h"

namespace oracle {
class Session;
}

namespace host {

extern const char* const kScreenHelp;

// Checks the arguments before anything is opened; raises a usage error text.
struct ScreenArguments {
  bool modal = true;
  std::string script;
  std::string out = ".";
  std::string form;  // a screen of host/ScreenForms, opened in this process
  ScreenFormOptions opcoes;  // for the screen's opener
};
ScreenArguments ParseScreenArguments(const std::vector<std::string>& args);

// Runs the export `executa_historico_cliente` (found by `exportNamed`) with
// the script; returns 0 when every line ran. An action a user could not do, a
// box nobody answered or an unknown line raises with its line number.
int ScreenCommand(const ScreenArguments& args, const std::function<void*(const char*)>& exportNamed);

// Opens `args.form` in this process on `session` and runs the script the same way.
int ScreenFormCommand(const ScreenArguments& args, oracle::Session& session);

}  // namespace host
