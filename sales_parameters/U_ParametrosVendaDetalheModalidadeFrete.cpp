/*
 * Builds the form that edits one freight mode: its two edits and radio group share the data source
 * of the sales-parameters editor, and the translation component then sets every caption by control
 * name.
 */
#include "sales_parameters/U_ParametrosVendaDetalheModalidadeFrete.h"

#include "sales_parameters/U_ParametrosVendaDetalhe.h"

TF_ParametrosVendaDetalheModalidadeFrete::TF_ParametrosVendaDetalheModalidadeFrete(TComponent* owner)
    : TCF_DetailGridXE(owner) {
  SetName("F_ParametrosVendaDetalheModalidadeFrete");
  // Without the editor the source is null, and the controls are made unbound.
  TDataSource* ds = F_ParametrosVendaDetalhe ? F_ParametrosVendaDetalhe->DS_ModalidadeFrete : nullptr;
  Label1 = make<TLabel>("Label1");
  DBEdit18 = make<TDBEdit>("DBEdit18").DataSource(ds).DataField("CODIGO_MODALIDADE_FRETE");
  Label2 = make<TLabel>("Label2");
  DBEdit1 = make<TDBEdit>("DBEdit1").DataSource(ds).DataField("DESCRICAO");
  // Items and values pair by position: choosing "Terceiro" stores T.
  cxDBRadioGroup1 = make<TDBRadioGroup>("cxDBRadioGroup1").DataSource(ds).DataField("TIPO_TRANSPORTE")
                        .Items({"Próprio", "Terceiro", "-"})
                        .With([](TDBRadioGroup& r) { r.SetValues({"P", "T", "X"}); });
  // One language, no dispatcher: the texts are applied once, here.
  siLang1 = make<TsiLang>("siLang1");
  siLang1->AddCaption(Name(), {"Detalhes Modalidade Frete"});
  siLang1->AddCaption("Label1", {"Código"});
  siLang1->AddCaption("Label2", {"Descrição"});
  siLang1->AddCaption("cxDBRadioGroup1", {"Tipo Transporte"});
  siLang1->Apply(1);
}
