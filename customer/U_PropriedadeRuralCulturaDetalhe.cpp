/*
 * Builds the editor for one crop row of a rural property. Its controls are bound to the crop
 * list's data source on the property dialog, so what is typed goes straight into that dialog's
 * current row. Codes with a description get theirs from CampoComBusca; the ids behind the crop and
 * variety codes are filled by the list's BeforePost, not here.
 */
#include "customer/U_PropriedadeRuralCulturaDetalhe.h"

#include "customer/U_PropriedadeRuralDetalhe.h"

using propriedade::Busca;
using propriedade::CampoComBusca;

TF_PropriedadeRuralCulturaDetalhe::TF_PropriedadeRuralCulturaDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Propriedade Rural Cultura");
  // Read once during construction, so the property dialog and its DS_CulturaSafra must exist
  // before this form is created.
  TDataSource* ds = F_PropriedadeRuralDetalhe->DS_CulturaSafra;
  auto rotulo = [this](const char* nome, const char* texto) { make<TLabel>(nome).Parent(this).Caption(texto); };
  rotulo("lbCultura", "Cultura");
  // The 2 matches the position of the code in kBuscaCultura, whose first column is the
  // description.
  dbeCultura = CampoComBusca(*this, this, ds, "dbeCultura",
                             Busca{"Cultura", "Descrição Cultura", "ZELOR_AGR.CULTURA", "CODIGO_CULTURA", "DESCRICAO",
                                   propriedade::kBuscaCultura, 2, false, "Descrição"});
  rotulo("lbVariedade", "Variedade");
  dbeVariedade = CampoComBusca(*this, this, ds, "dbeVariedade",
                               Busca{"Variedade", "Descrição Variedade", "ZELOR_AGR.VARIEDADE", "CODIGO_VARIEDADE",
                                     "DESCRICAO", propriedade::kBuscaVariedade, 2, false, "Descrição"});
  rotulo("lbAreaPlantio", "Área Plantio");
  dbeAreaPlantio = make<TDBEdit>("dbeAreaPlantio").Parent(this).DataSource(ds).DataField("Área Plantio");
  rotulo("lbUnidadePlantio", "Unidade Plantio");
  dbeUnidadePlantio = CampoComBusca(*this, this, ds, "dbeUnidadePlantio",
                                    Busca{"Unidade Plantio", "Desc Unidade Plantio", "ZELOR_MAT.UNIDADE_MEDIDA",
                                          "CODIGO_UNIDADE_MEDIDA", "DESCRICAO", propriedade::kBuscaUnidade, 2, false,
                                          "Unidade Medida"});
  rotulo("lbProdutividade", "Produtividade Estimada");
  dbeProdutividade = make<TDBEdit>("dbeProdutividade").Parent(this).DataSource(ds).DataField("Produtividade Estimada");
  rotulo("lbUnidadeProdutividade", "Unidade Produtividade");
  dbeUnidadeProdutividade = CampoComBusca(*this, this, ds, "dbeUnidadeProdutividade",
                                          Busca{"Unidade Produtividade", "Desc Unidade Produtividade",
                                                "ZELOR_MAT.UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA", "DESCRICAO",
                                                propriedade::kBuscaUnidade, 2, false, "Unidade Medida"});
  // Values pair with captions by position: "Safra" stores "1" and "Safrinha" stores "0". A new row
  // starts on "Safra", because the list's AfterInsert writes 1.
  rgPeriodo = make<TDBRadioGroup>("rgPeriodo").Parent(this).Caption("Período").DataSource(ds)
                  .DataField("SAFRA_SAFRINHA").Items({"Safra", "Safrinha"})
                  .With([](TDBRadioGroup& g) { g.SetValues({"1", "0"}); });
}

void TF_PropriedadeRuralCulturaDetalhe::FormShow(TObject* Sender) {
  // Set ahead of the base FormShow so that the first field is already known when the base runs.
  FirstTabField = dbeCultura;
  TF_DetailGrid5::FormShow(Sender);
}
