/*
 * Lists a party's employment records in a read-only grid and opens the employee role screen over
 * it as a modal dialog.
 */
#include "roles/U_Entidade2_Detalhe_Funcionario_Empresa.h"

#include <memory>

#include "roles/U_Entidade2_Funcionario.h"

TF_Entidade2_Detalhe_Funcionario_Empresa::TF_Entidade2_Detalhe_Funcionario_Empresa(TComponent* owner)
    : TForm(owner) {
  SetCaption("Funcionário - Empresas");
  // Dismissal is selected but not filtered on, so former employments appear beside current ones.
  MainTable = make<TQuery>("MainTable").Database("Data_Base").Sql(R"(SELECT F.CODIGO_FUNCIONARIO, F.NOME, F.CODIGO_EMPRESA, F.DATA_DEMISSAO, F.SITUACAO
  FROM ZELOR_RH.FUNCIONARIO F
 WHERE F.ID_ENTIDADE = :id_entidade
   AND F.TIPO = 'PR')");
  DS_MainTable = make<TDataSource>("DS_MainTable").DataSet(MainTable);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(this).DataSource(DS_MainTable).ReadOnly(true);
  B_Funcionario = make<TSpeedButton>("B_Funcionario").Parent(this).Caption("&Funcionário")
                      .OnClick(this, &TF_Entidade2_Detalhe_Funcionario_Empresa::B_FuncionarioClick);
  B_Sair = make<TSpeedButton>("B_Sair").Parent(this).Caption("&Sair").OnClick([this](TObject*) { SetModalResult(mrCancel); });
}

void TF_Entidade2_Detalhe_Funcionario_Empresa::B_FuncionarioClick(TObject*) {
  // The unique_ptr releases the screen when the dialog closes, ahead of its owner, this form.
  std::unique_ptr<TF_Entidade2_Funcionario> tela(ui::Create<TF_Entidade2_Funcionario>(this));
  tela->ShowModal();
}
