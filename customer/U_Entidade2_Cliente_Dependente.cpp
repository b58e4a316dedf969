/*
 * Edits one dependant row held in the customer form's Q_Dependentes. The controls are bound
 * straight to that form's data source, so typed values land in the shared query and no copy is
 * kept here. The constructor reads F_Entidade2_Cliente at once, so the customer form must exist
 * before this dialog is created. Showing, saving and closing build on TF_DetailGrid2, to which
 * this class adds a CPF check, its own rule for the exit button and a reopening of the list.
 */
#include "customer/U_Entidade2_Cliente_Dependente.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"
#include "platform/components/CheckCPF.h"
#include "platform/ui/Dialogs.h"

namespace {
TQuery* Dependentes() { return F_Entidade2_Cliente->Q_Dependentes; }
}  // namespace

TF_Entidade2_Cliente_Dependente::TF_Entidade2_Cliente_Dependente(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhe Dependentes");
  TDataSource* ds = F_Entidade2_Cliente->DS_Dependentes;
  dbeNome = make<TDBEdit>("dbeNome").Parent(this).DataSource(ds).DataField("NOME");
  dbeDataNascimento = make<TDBEdit>("dbeDataNascimento").Parent(this).DataSource(ds).DataField("DATA_NASCIMENTO");
  dbeRG = make<TDBEdit>("dbeRG").Parent(this).DataSource(ds).DataField("RG");
  dbeCPF = make<TDBEdit>("dbeCPF").Parent(this).DataSource(ds).DataField("CPF")
               .OnExit(this, &TF_Entidade2_Cliente_Dependente::dbeCPFExit);
  dbrgSexo = make<TDBRadioGroup>("dbrgSexo").Parent(this).DataSource(ds).DataField("SEXO")
                 .Items({"Masculino", "Feminino"}).With([](TDBRadioGroup& g) { g.SetValues({"M", "F"}); });
  dbcGrauParentesco = make<TDBComboBox>("dbcGrauParentesco").Parent(this).DataSource(ds).DataField("GRAU_PARENTESCO")
                          .Items({"1", "2", "3", "4", "5", "6", "7", "8"});
  // Captions and stored values pair up by position: Ativo stores "0" and Inativo stores "1", so
  // both lists must keep the same order.
  dbrgInativo = make<TDBRadioGroup>("dbrgInativo").Parent(this).DataSource(ds).DataField("INATIVO")
                    .Items({"Ativo", "Inativo"}).With([](TDBRadioGroup& g) { g.SetValues({"0", "1"}); });
}

void TF_Entidade2_Cliente_Dependente::FormShow(TObject* Sender) {
  FirstTabField = dbeNome;
  TF_DetailGrid2::FormShow(Sender);
}

// The check runs only when the setting is exactly "1", and a null CPF passes. A rejected CPF gives
// a message and takes the focus back, but raises nothing.
void TF_Entidade2_Cliente_Dependente::dbeCPFExit(TObject*) {
  const Variant valida = LeConfiguracao("VALIDAR_CNPJ_CPF");
  if (valida.IsNull() || valida.IsEmpty() || valida.AsString() != "1") return;
  TField& cpf = Dependentes()->FieldByName("CPF");
  if (cpf.IsNull() || components::CpfValido(cpf.AsString())) return;
  MessageDlg("CPF inválido !", mtError, Buttons({mbOK}));
  if (dbeCPF->CanFocus()) dbeCPF->SetFocus();
}

void TF_Entidade2_Cliente_Dependente::B_SairClick(TObject* Sender) {
  // Leaving a stored dependant being changed keeps the change.
  if (Dependentes()->State() == dsEdit)
    B_GravaClick(Sender);
  else
    TF_DetailGrid2::B_SairClick(Sender);
}

void TF_Entidade2_Cliente_Dependente::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid2::FormClose(Sender, Action);
  // An Action of caNone means the window stays open, so the list is left untouched then.
  if (Action != caNone) F_Entidade2_Cliente->AbrePorCliente(Dependentes());
}
