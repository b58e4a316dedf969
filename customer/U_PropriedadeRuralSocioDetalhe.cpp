/*
 * Builds the editor of one partner over the property dialog's DS_Socios, which has to exist before
 * construction; the fields show and edit whichever row is current there.
 */
#include "customer/U_PropriedadeRuralSocioDetalhe.h"

#include "customer/U_PropriedadeRuralDetalhe.h"

TF_PropriedadeRuralSocioDetalhe::TF_PropriedadeRuralSocioDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Propriedade Rural");
  TDataSource* ds = F_PropriedadeRuralDetalhe->DS_Socios;
  make<TLabel>("lbNome").Parent(this).Caption("Nome");
  dbeNome = make<TDBEdit>("dbeNome").Parent(this).DataSource(ds).DataField("NOME");
  make<TLabel>("lbDocumento").Parent(this).Caption("Documento");
  make<TDBEdit>("dbeDocumento").Parent(this).DataSource(ds).DataField("DOCUMENTO");
  make<TLabel>("lbPercentual").Parent(this).Caption("Percentual do Capital");
  make<TDBEdit>("dbePercentual").Parent(this).DataSource(ds).DataField("PERCENTUAL_CAPITAL");
}

void TF_PropriedadeRuralSocioDetalhe::FormShow(TObject* Sender) {
  // Only the name field is kept as a member, because this step needs it before the base handler
  // runs.
  FirstTabField = dbeNome;
  TF_DetailGrid5::FormShow(Sender);
}
