#include "host/ScreenForms.h"

#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"

namespace host {

namespace {
template <class T, T** Global = nullptr>
TCustomForm* Cria(TComponent* owner) {
  return ui::Create<T>(owner, Global);
}
}  // namespace

// One line per screen.
const std::vector<ScreenForm>& ScreenForms() {
  static const std::vector<ScreenForm> forms = {
      {"TF_Titulo_Receber_Novo", Cria<TF_Titulo_Receber_Novo, &F_Titulo_Receber_Novo>},
      {"TF_Relatorio_Analise_Credito_Vesquil",
       Cria<TF_Relatorio_Analise_Credito_Vesquil, &F_Relatorio_Analise_Credito_Vesquil>},
  };
  return forms;
}

TCustomForm* CreateScreenForm(const std::string& name, TComponent* owner) {
  std::string known;
  for (const ScreenForm& f : ScreenForms()) {
    if (name == f.name) return f.create(owner);
    known += known.empty() ? f.name : std::string(", ") + f.name;
  }
  throw Exception("screen: no screen " + name + " (known: " + known + ")");
}

}  // namespace host
