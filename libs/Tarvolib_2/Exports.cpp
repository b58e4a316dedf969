// The exports of the first library. The host calls them by name with C
// linkage; each runs with the library's own application object.
#include "framework/Tarvolib_2.h"
#include "platform/ui/Forms.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaPelvoran.h"

namespace {
// The library loads on the host's first call (every export starts with
// LibApplication), once every static object of its units exists.
[[gnu::destructor]] void OnUnload() { Tarvolib_2::Unload(); }
}  // namespace

extern "C" {

void DBSync(void* nada1, void* handle, void* nada2) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  Tarvolib_2::DBSync(nada1, static_cast<oracle::Session*>(handle), nada2);
}

void LibExit() {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  Tarvolib_2::LibExit();
}

// Outbound invoices: the argument is the host's variable holding its screen.
void ex_ImpressaoNotaSaidaPelvoran(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  ImpressaoNotaSaidaPelvoran(F_Nota_Faturada);
}

void ex_impressao_nota_saida_dornivex(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_dornivex(F_Nota_Faturada);
}

void ex_impressao_nota_saida_dornivex_merrowin(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_dornivex_merrowin(F_Nota_Faturada);
}

void ex_impressao_nota_saida_dornivex_continuo(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_dornivex_continuo(F_Nota_Faturada);
}

void ex_impressao_nota_saida_strevald(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_strevald(F_Nota_Faturada);
}

void ex_impressao_nota_saida_dornivex_haldrune(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_dornivex_haldrune(F_Nota_Faturada);
}

void ex_impressao_nota_saida_dornivex_qorvanel(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_dornivex_qorvanel(F_Nota_Faturada);
}

}  // extern "C"
