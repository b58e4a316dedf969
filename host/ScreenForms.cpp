/*
 * Maps a screen's name to the function that brings it up, so a form can be picked by text at run
 * time. A table row holds either a creator, which builds the form under an owner, or an opener
 * that takes the command-line options. The lookup walks the same table, so a new row is at once
 * both findable and named in the error text.
 */
#include "host/ScreenForms.h"

#include "customer/U_Cheque.h"
#include "customer/U_ConsultaPreCadastroEntidade.h"
#include "customer/U_Entidade2.h"
#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"
#include "customer/U_Simulador_Credito.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

namespace host {

namespace {
// Global is a template argument, so every instantiation is a plain function whose address fits
// ScreenForm::create. Leave it out for a form without a global instance.
template <class T, T** Global = nullptr>
TCustomForm* Cria(TComponent* owner) {
  return ui::Create<T>(owner, Global);
}

// The goods-return wizard's "&Baixa Título" for the customer of the return.
void BaixaTitulo(TComponent* owner, const ScreenFormOptions& o) { BaixaTituloDevolucao(owner, o.cliente, o.integral); }
}  // namespace

// One line per screen.
const std::vector<ScreenForm>& ScreenForms() {
  // Built on the first call and kept, so references to its rows stay valid after return. A row
  // with an opener has a null creator: test which one is set before calling.
  static const std::vector<ScreenForm> forms = {
      {"TF_Titulo_Receber_Novo", Cria<TF_Titulo_Receber_Novo, &F_Titulo_Receber_Novo>},
      {"TF_Recebimento_Titulo", nullptr, BaixaTitulo, true},
      {"TF_Relatorio_Analise_Credito_Vesquil",
       Cria<TF_Relatorio_Analise_Credito_Vesquil, &F_Relatorio_Analise_Credito_Vesquil>},
      {"TF_Cheque", Cria<TF_Cheque, &F_Cheque>},
      {"TF_Solicita_Alteracao_Limite_Credito",
       Cria<TF_Solicita_Alteracao_Limite_Credito, &F_Solicita_Alteracao_Limite_Credito>},
      {"TF_Simulador_Credito", Cria<TF_Simulador_Credito, &F_Simulador_Credito>},
      {"TF_Entidade2", Cria<TF_Entidade2, &F_Entidade2>},
      {"TF_ConsultaPreCadastroEntidade", Cria<TF_ConsultaPreCadastroEntidade>},
  };
  return forms;
}

// The match is exact, including case.
const ScreenForm& FindScreenForm(const std::string& name) {
  std::string known;
  for (const ScreenForm& f : ScreenForms()) {
    if (name == f.name) return f;
    known += known.empty() ? f.name : std::string(", ") + f.name;
  }
  throw Exception("screen: no screen " + name + " (known: " + known + ")");
}

}  // namespace host
