// The exports of the second library. The host calls them by name with C
// linkage (one calling convention here for all four); each runs with the
// library's own application object. Errors reach the host's call.
#include "platform/ui/Forms.h"
#include "sales_parameters/Tarvolib.h"

namespace {
// The library loads on the host's first call (every export starts with
// LibApplication), once every static object of its units exists.
[[gnu::destructor]] void OnUnload() { Tarvolib::Unload(); }
}  // namespace

extern "C" {

// Only the third argument is read: the connection text, zero-terminated, 8-bit.
void DBSyncXE(void* Nada1, void* Nada2, const char* Parametros) {
  (void)Nada1;
  (void)Nada2;
  ui::UseApplication app(Tarvolib::LibApplication());
  Tarvolib::DBSyncXE(Parametros);
}

void SetEmpresa(double Empresa) {
  ui::UseApplication app(Tarvolib::LibApplication());
  Tarvolib::SetEmpresa(Empresa);
}

// The first argument is not read; the second is the modal flag.
void Ex_F_ParametrosVenda(void* Nada, unsigned char Modal) {
  (void)Nada;
  ui::UseApplication app(Tarvolib::LibApplication());
  Tarvolib::Ex_F_ParametrosVenda(Modal != 0);
}

void LibExit() {
  ui::UseApplication app(Tarvolib::LibApplication());
  Tarvolib::LibExit();
}

}  // extern "C"
