/*
 * Builds the editor of one plot over the property dialog's DS_Talhao. Plain fields are bound
 * directly, while the unit, crop and variety codes go through CampoComBusca, which adds a search
 * button and a description to each. The constructor reads F_PropriedadeRuralDetalhe, so that
 * dialog must be built first.
 */
#include "customer/U_PropriedadeRuralTalhaoDetalhe.h"

#include "customer/U_PropriedadeRuralDetalhe.h"

using propriedade::Busca;
using propriedade::CampoComBusca;

TF_PropriedadeRuralTalhaoDetalhe::TF_PropriedadeRuralTalhaoDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Propriedade Rural Talhão");
  TDataSource* ds = F_PropriedadeRuralDetalhe->DS_Talhao;
  auto rotulo = [this](const char* nome, const char* texto) { make<TLabel>(nome).Parent(this).Caption(texto); };
  rotulo("lbNome", "Nome");
  dbeNome = make<TDBEdit>("dbeNome").Parent(this).DataSource(ds).DataField("Nome");
  rotulo("lbArea", "Área");
  // The field names here are column names of Q_Talhao, with accents and spaces, and must match its
  // select exactly.
  dbeArea = make<TDBEdit>("dbeArea").Parent(this).DataSource(ds).DataField("Área");
  rotulo("lbUnidadeArea", "Unidade Área");
  // The search hands back its column 2 and allows a single choice, as for the crops and varieties
  // below.
  dbeUnidadeArea = CampoComBusca(*this, this, ds, "dbeUnidadeArea",
                                 Busca{"Unidade Área", "Desc Unidade Área", "ZELOR_MAT.UNIDADE_MEDIDA",
                                       "CODIGO_UNIDADE_MEDIDA", "DESCRICAO", propriedade::kBuscaUnidade, 2, false,
                                       "Unidade Medida"});
  rotulo("lbCoordenada", "Coordenada Geo Referenciada");
  dbeCoordenada = make<TDBEdit>("dbeCoordenada").Parent(this).DataSource(ds).DataField("Coordenada Geo Referenciada");
  // The previous and current crop share table, key and search; only the code field and description
  // field differ, so each pair must belong together.
  auto cultura = [&](const char* nome, const char* campo, const char* descricao) {
    return CampoComBusca(*this, this, ds, nome,
                         Busca{campo, descricao, "ZELOR_AGR.CULTURA", "CODIGO_CULTURA", "DESCRICAO",
                               propriedade::kBuscaCultura, 2, false, "Descrição"});
  };
  auto variedade = [&](const char* nome, const char* campo, const char* descricao) {
    return CampoComBusca(*this, this, ds, nome,
                         Busca{campo, descricao, "ZELOR_AGR.VARIEDADE", "CODIGO_VARIEDADE", "DESCRICAO",
                               propriedade::kBuscaVariedade, 2, false, "Descrição"});
  };
  rotulo("lbCultura", "Cultura");
  rotulo("lbCulturaAnterior", "Anterior");
  dbeCulturaAnterior = cultura("dbeCulturaAnterior", "Cultura Anterior", "Descrição Cultura Anterior");
  rotulo("lbCulturaAtual", "Atual");
  dbeCulturaAtual = cultura("dbeCulturaAtual", "Cultura Atual", "Descrição Cultura Atual");
  rotulo("lbVariedade", "Variedade");
  rotulo("lbVariedadeAnterior", "Anterior");
  dbeVariedadeAnterior = variedade("dbeVariedadeAnterior", "Variedade Anterior", "Descrição Variedade Anterior");
  rotulo("lbVariedadeAtual", "Atual");
  dbeVariedadeAtual = variedade("dbeVariedadeAtual", "Variedade Atual", "Descrição Variedade Atual");
  // The buttons are found by name, \"btn\" followed by the name given to CampoComBusca. Renaming a
  // field means changing its entry here too, since FindComponent returns null for an unknown name
  // and the result is used unchecked.
  for (const char* b : {"btndbeCulturaAnterior", "btndbeCulturaAtual"})
    static_cast<TSpeedButton*>(FindComponent(b))->SetHint("Pesquisa Cultura");
  for (const char* b : {"btndbeVariedadeAnterior", "btndbeVariedadeAtual"})
    static_cast<TSpeedButton*>(FindComponent(b))->SetHint("Pesquisa Variedade");
  static_cast<TSpeedButton*>(FindComponent("btndbeUnidadeArea"))->SetHint("Pesquisa Unidade de Medida");
}

void TF_PropriedadeRuralTalhaoDetalhe::FormShow(TObject* Sender) {
  FirstTabField = dbeNome;
  TF_DetailGrid5::FormShow(Sender);
}
