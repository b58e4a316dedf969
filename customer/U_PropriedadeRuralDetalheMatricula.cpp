/*
 * Builds the editor of one land registration, bound to the property dialog's DS_Matricula, so it
 * works on the row that is current there. F_PropriedadeRuralDetalhe must already point to a built
 * dialog when the constructor runs.
 */
#include "customer/U_PropriedadeRuralDetalheMatricula.h"

#include "customer/U_PropriedadeRuralDetalhe.h"

TF_PropriedadeRuralDetalheMatricula::TF_PropriedadeRuralDetalheMatricula(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Detalhes Matrícula");
  TDataSource* ds = F_PropriedadeRuralDetalhe->DS_Matricula;
  make<TLabel>("lbNumero").Parent(this).Caption("Número da Matrícula");
  dbeNumero = make<TDBEdit>("dbeNumero").Parent(this).DataSource(ds).DataField("NUMERO_MATRICULA");
  make<TLabel>("lbAreaPlantada").Parent(this).Caption("Área Plantada");
  make<TDBEdit>("dbeAreaPlantada").Parent(this).DataSource(ds).DataField("AREA_PLANTADA");
  make<TLabel>("lbAreaPlantadaHa").Parent(this).Caption("Hectares");
  make<TLabel>("lbAreaTotal").Parent(this).Caption("Área Total");
  make<TDBEdit>("dbeAreaTotal").Parent(this).DataSource(ds).DataField("AREA_TOTAL");
  make<TLabel>("lbAreaTotalHa").Parent(this).Caption("Hectares");
}

void TF_PropriedadeRuralDetalheMatricula::FormShow(TObject* Sender) {
  // Assigned ahead of the base handler, so the number field is already chosen when that handler
  // runs.
  FirstTabField = dbeNumero;
  TF_DetailGrid5::FormShow(Sender);
}
