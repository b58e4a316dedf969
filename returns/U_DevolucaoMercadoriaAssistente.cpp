#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include <memory>

#include "finance/U_Recebimento_Titulo.h"
#include "framework/U_LibraryDB.h"
#include "returns/U_DevolucaoMercadoria.h"

void BaixaTituloDevolucao(TComponent* owner, double codigo_cliente, bool integral) {
  std::unique_ptr<TF_Recebimento_Titulo> tela(ui::Create<TF_Recebimento_Titulo>(owner, &F_Recebimento_Titulo));
  tela->sql_titulo_aberto_devolucao = SqlTituloAbertoDevolucao();
  tela->devolucao = true;
  tela->devolucao_integral = integral;
  tela->Q_Local->Close();
  tela->Q_Local->SQL().SetText(tela->Q_Empresa->SQL().Text());
  tela->Q_Local->Open();
  tela->DBLookupComboBox1->SetKeyValue(Variant(0));
  tela->DBLookupComboBox3->SetKeyValue(Variant(0));
  tela->DataBase->SetDate(DateOf(DataServidor()));
  tela->ComboBox1->SetItemIndex(2);
  tela->ComboBox1Change(tela->ComboBox1);
  tela->Edit2->SetValue(codigo_cliente);
  const Variant nome = BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", Variant(codigo_cliente));
  tela->Label2->SetCaption(nome.IsNull() ? "" : nome.AsString());
  for (TControl* c : std::initializer_list<TControl*>{tela->DBLookupComboBox1, tela->DBLookupComboBox3, tela->DataBase,
                                                      tela->ComboBox1, tela->Edit2, tela->Edit_Mes, tela->b_cliente})
    c->SetEnabled(false);
  tela->ShowModal();
}
