/*
 * Builds the editor for one owner row of the customer, binding its edits to the registry's data
 * source, so the registry form must exist before this one is created.
 */
#include "customer/U_Entidade2_Cliente_Proprietario.h"

#include "customer/U_Entidade2_Cliente.h"

TF_Entidade2_Cliente_Proprietario::TF_Entidade2_Cliente_Proprietario(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Cliente Proprietário");
  TDataSource* ds = F_Entidade2_Cliente->DS_Entidade2_Proprietario;
  dbeNome = make<TDBEdit>("dbeNome").Parent(this).DataSource(ds).DataField("NOME");
  dbeCPF = make<TDBEdit>("dbeCPF").Parent(this).DataSource(ds).DataField("CPF").MaxLength(14)
               .Hint("Não usar Formatação");
  dbePercentual = make<TDBEdit>("dbePercentual").Parent(this).DataSource(ds).DataField("PERCENTUAL");
  // Reads the bound field, not the edit's text, and takes a null percentage as 0.
  dbePercentual->OnExit = [this](TObject*) {
    TField& f = F_Entidade2_Cliente->Q_Entidade2_Proprietario->FieldByName("PERCENTUAL");
    percentual = f.IsNull() ? 0 : f.AsFloat();
  };
  dbeDataEntrada = make<TDBEdit>("dbeDataEntrada").Parent(this).DataSource(ds).DataField("DATA_ENTRADA");
}

void TF_Entidade2_Cliente_Proprietario::FormShow(TObject* Sender) {
  // Set ahead of the base FormShow so the base already finds it.
  FirstTabField = dbeNome;
  TF_DetailGrid2::FormShow(Sender);
}
