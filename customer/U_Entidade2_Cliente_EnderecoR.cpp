/*
 * Shows the customers found at the same address in a read-only grid and asks whether to go on. The
 * rows come from F_Entidade2_Detalhe, and the answer goes back through its cadastraEnderecoCliente
 * flag, not through a modal result. Closing the window by other means leaves the flag as it was,
 * so its earlier value is then the answer.
 */
#include "customer/U_Entidade2_Cliente_EnderecoR.h"

#include "customer/U_Entidade2_Detalhe.h"

TF_Entidade2_Cliente_EnderecoR::TF_Entidade2_Cliente_EnderecoR(TComponent* owner) : TForm(owner) {
  SetCaption("Entidade - Clientes com mesmo endereço");
  SetPosition(poScreenCenter);
  B_Confirmar = make<TSpeedButton>("B_Confirmar").Parent(this).Caption("&Confirmar").Hint("Localiza um registro")
                    .OnClick(this, &TF_Entidade2_Cliente_EnderecoR::B_ConfirmarClick);
  B_Cancelar = make<TSpeedButton>("B_Cancelar").Parent(this).Caption("&Cancelar")
                   .Hint("Exibir detalhes do item selecionado")
                   .OnClick(this, &TF_Entidade2_Cliente_EnderecoR::B_CancelarClick);
  Panel1 = make<TPanel>("Panel1").Parent(this).Caption("Atenção, clientes cadastrados com o mesmo endereço!");
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(this).ReadOnly(true);
  // Without the detail form the grid stays empty and the buttons merely close the window.
  if (F_Entidade2_Detalhe) DBGrid1->SetDataSource(F_Entidade2_Detalhe->DS_LocalizaEnderecoClientes);
  // The first entry spells out the pair type so that the bare braces after it convert to the same
  // type.
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"CODIGO_CLIENTE", "Código"},
                               {"RAZAO_SOCIAL", "Razão Social"}, {"CNPJ", "CNPJ"}, {"CEP", "CEP"},
                               {"ENDERECO", "Endereço"}, {"NUMERO", "Número"}, {"BAIRRO", "Bairro"},
                               {"DATA_CADASTRO", "Data Cadastro"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
}

void TF_Entidade2_Cliente_EnderecoR::B_ConfirmarClick(TObject*) {
  if (F_Entidade2_Detalhe) F_Entidade2_Detalhe->cadastraEnderecoCliente = true;
  Close();
}

void TF_Entidade2_Cliente_EnderecoR::B_CancelarClick(TObject*) {
  if (F_Entidade2_Detalhe) F_Entidade2_Detalhe->cadastraEnderecoCliente = false;
  Close();
}
