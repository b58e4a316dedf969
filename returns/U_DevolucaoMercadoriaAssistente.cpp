/*
 * Lets a goods return create a receivable title or settle open ones through the ordinary finance
 * screens. The global pointer names the running wizard, and each wizard remembers the one it hid,
 * so nested wizards form a chain. A callback registered at load time reads the flag through that
 * pointer, which is how the title editor learns of return mode without knowing the wizard.
 * Settlement is a free function that needs no wizard.
 */
#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include <memory>

#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/C_DetailGridBase.h"
#include "framework/U_LibraryDB.h"
#include "returns/U_DevolucaoMercadoria.h"

TF_DevolucaoMercadoriaAssistente* F_DevolucaoMercadoriaAssistente = nullptr;

namespace {
// The title editor is in return mode while a wizard runs with its flag set,
// read at each check; registered when the library loads.
[[maybe_unused]] const bool registrado = (RegistraModoDevolucao([] {
                                            // With no wizard running the pointer is null and
                                            // return mode is off.
                                            return F_DevolucaoMercadoriaAssistente &&
                                                   F_DevolucaoMercadoriaAssistente->titulo_devolucao;
                                          }),
                                          true);
}  // namespace

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(TComponent* owner)
    : TForm(owner), anterior_(F_DevolucaoMercadoriaAssistente) {
  SetCaption("Devolução de Mercadoria");
}

// Hands the global back only if it still names this wizard; releasing a hidden one leaves the
// running one in place.
TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente() {
  if (F_DevolucaoMercadoriaAssistente == this) F_DevolucaoMercadoriaAssistente = anterior_;
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton20Click(TObject*) {
  std::unique_ptr<TF_Titulo_Receber_Novo> lista(ui::Create<TF_Titulo_Receber_Novo>(this, &F_Titulo_Receber_Novo));
  lista->Q_Empresa->Close();
  lista->Q_Empresa->Open();
  TQuery* q = lista->Q_Titulo_Receber;
  q->Close();
  // Uses the first company listed, or 0 when the list is empty.
  q->ParamByName("EMPRESA").SetValue(lista->Q_Empresa->IsEmpty() ? Variant(0) : lista->Q_Empresa->Fields()[0].Value());
  q->ParamByName("CHAVE").SetAsFloat(0);
  for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q->ParamByName(p).SetAsString("S");
  q->Open();
  // Must be set before B_NovoClick, because the editor opened there checks it.
  titulo_devolucao = true;
  lista->B_NovoClick(lista->B_Novo);
}

void BaixaTituloDevolucao(TComponent* owner, double codigo_cliente, bool integral) {
  std::unique_ptr<TF_Recebimento_Titulo> tela(ui::Create<TF_Recebimento_Titulo>(owner, &F_Recebimento_Titulo));
  tela->sql_titulo_aberto_devolucao = SqlTituloAbertoDevolucao();
  tela->devolucao = true;
  tela->devolucao_integral = integral;
  tela->Q_Local->Close();
  // The local list reuses the company statement, so both combos offer the same rows.
  tela->Q_Local->SQL().SetText(tela->Q_Empresa->SQL().Text());
  tela->Q_Local->Open();
  tela->DBLookupComboBox1->SetKeyValue(Variant(0));
  tela->DBLookupComboBox3->SetKeyValue(Variant(0));
  tela->DataBase->SetDate(DateOf(DataServidor()));
  tela->ComboBox1->SetItemIndex(2);
  // Called directly so that the handler's work for item 2 is done before the customer is filled
  // in.
  tela->ComboBox1Change(tela->ComboBox1);
  tela->Edit2->SetValue(codigo_cliente);
  const Variant nome = BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", Variant(codigo_cliente));
  tela->Label2->SetCaption(nome.IsNull() ? "" : nome.AsString());
  // Locked once filled in, so the user cannot move the settlement to another customer, date or
  // company.
  for (TControl* c : std::initializer_list<TControl*>{tela->DBLookupComboBox1, tela->DBLookupComboBox3, tela->DataBase,
                                                      tela->ComboBox1, tela->Edit2, tela->Edit_Mes, tela->b_cliente})
    c->SetEnabled(false);
  tela->ShowModal();
}
