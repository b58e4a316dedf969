// The exports of the first library. The host calls them by name with C
// linkage; each runs with the library's own application object.
#include <cstdint>
#include <memory>

#include "customer/U_Historico_Cliente.h"
#include "framework/Tarvolib_2.h"
#include "platform/ui/Forms.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaAvulsaServicoMoskedas.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaBrostine.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaCrandel.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaLurdavia.h"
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

// The customer history: each call a new screen, owned by the application.
// Modeless, it stays alive after the call; modal, it is freed afterwards and
// shown only while the two clocks agree.
void executa_historico_cliente(void* /*nada*/, uint8_t modal) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  TF_Historico_Cliente* tela = ui::Create<TF_Historico_Cliente>(Application, &F_Historico_Cliente);
  if (!modal) {
    tela->Show();
    return;
  }
  // A clock that cannot be read leaves the screen to the application.
  const bool confere = Tarvolib_2::RelogioConfere();
  std::unique_ptr<TF_Historico_Cliente> libera(tela);
  struct Esquece {
    TF_Historico_Cliente* tela;
    ~Esquece() {
      if (F_Historico_Cliente == tela) F_Historico_Cliente = nullptr;
    }
  } esquece{tela};
  if (confere) tela->ShowModal();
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

void ex_impressao_nota_saida_lurdavia(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_lurdavia(F_Nota_Faturada);
}

void ex_ImpressaoNotaSaidaLurdaviaNovo(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  ImpressaoNotaSaidaLurdaviaNovo(F_Nota_Faturada);
}

void ex_impressao_nota_saida_brostine(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_brostine(F_Nota_Faturada);
}

void ex_impressao_nota_saida_crandel(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_crandel(F_Nota_Faturada);
}

void ex_impressao_nota_saida_crandelnorte(TF_Nota_Faturada*& F_Nota_Faturada) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_crandelnorte(F_Nota_Faturada);
}

// The service invoice takes the manual-invoice screen and the component themselves.
void ex_impressao_nota_saida_avulsa_servico_Moskedas(TF_Nota_Avulsa* F_Nota_Avulsa, TRDprint* RDprint) {
  ui::UseApplication app(Tarvolib_2::LibApplication());
  impressao_nota_saida_avulsa_servico_Moskedas(F_Nota_Avulsa, RDprint);
}

}  // extern "C"
