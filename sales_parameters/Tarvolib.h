#pragma once
// The frame of the second library as the host meets it: loading, the
// adoption of the connection text, the working company, the one screen and
// the release before unloading.
#include <string>

class TApplication;
class TForm;

namespace Tarvolib {

// The library's own application object; the first use loads the library.
TApplication* LibApplication();

// Load: the session object and the two search dialogs, dd/mm/yyyy dates.
void Load();
// The host's connection text (8-bit, lines of NAME=value): "SERVER NAME",
// "USER NAME", "PASSWORD" and "DEFAULT COMPANY". Opens the connection; a
// later call closes it and connects again with the new text.
void DBSyncXE(const char* Parametros);
void SetEmpresa(double Empresa);
// Opens the sales-parameters list; nonzero: modal, with the clock check.
void Ex_F_ParametrosVenda(bool Modal);
void LibExit();
// Unload: the application object frees what is left.
void Unload();

// Modal: the screen runs when the server's and this computer's clocks agree
// within 0.125 day, else the warning instead; the screen is freed either way.
// Not modal: shown and left open.
void ExibeFormulario(TForm* Form, bool Modal);

}  // namespace Tarvolib
