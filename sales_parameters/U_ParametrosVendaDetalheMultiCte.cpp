// The Multi CTe integration page: whether freight documents come from the
// service, and the codes they are entered with.
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"

void TF_ParametrosVendaDetalhe::CriaAbaMultiCte() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* aba = pgcIntegracao->Pages(5);
  auto botao = [this, aba](const char* nome) { return make<TSpeedButton>(nome).Parent(aba).Get(); };
  make<TLabel>("lblAPIIntegracaoMultiCTe").Parent(aba).Caption("API");
  edtAPIIntegracaoMultiCTe = make<TDBEdit>("edtAPIIntegracaoMultiCTe").Parent(aba).DataSource(ds)
                                 .DataField("ID_INTEGRACAO_API_MULTI_CTE").Get();
  btnAPIIntegracaoMultiCTe = botao("btnAPIIntegracaoMultiCTe");
  make<TLabel>("lblCodigoFilialIntegracaoMultiCTe").Parent(aba).Caption("Código Filial");
  edtCodigoFilialIntegracaoMultiCTe = make<TDBEdit>("edtCodigoFilialIntegracaoMultiCTe").Parent(aba).DataSource(ds)
                                          .DataField("CODIGO_FILIAL_INTEG_MULTI_CTE").Get();
  btnCategoriaCTe = botao("btnCategoriaCTe");
  btnCategoriaCTeComplementar = botao("btnCategoriaCTeComplementar");
  sbContaContabilMultiCteDistribuicaoFinanceira = botao("sbContaContabilMultiCteDistribuicaoFinanceira");
  sbObjetoCustoMultiCteDistribuicaoFinanceira = botao("sbObjetoCustoMultiCteDistribuicaoFinanceira");
  ckbAtivarIntegracaoMultiCTe->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick);
  ckbAtivarIntegracaoMultiCTe->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick);
  DefinePasso("HabilitaIntegracaoMultiCTe",
              [this] { HabilitaIntegracaoMultiCTe(ckbAtivarIntegracaoMultiCTe->Checked()); });
}

void TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick(TObject*) {
  if (!Visible()) return;
  try {
    HabilitaIntegracaoMultiCTe(ckbAtivarIntegracaoMultiCTe->Checked());
  } catch (...) {
    HabilitaIntegracaoMultiCTe(true);
  }
}

// Inactive on a record being edited empties the page's columns, also when
// the editor opens such a record.
void TF_ParametrosVendaDetalhe::HabilitaIntegracaoMultiCTe(bool Ativo) {
  for (TControl* c : std::initializer_list<TControl*>{
           edtAPIIntegracaoMultiCTe, btnAPIIntegracaoMultiCTe, edtCodigoFilialIntegracaoMultiCTe, dbeCategoriaCTe,
           btnCategoriaCTe, dbeCategoriaCTeComplementar, btnCategoriaCTeComplementar,
           dbeContaContabilMultiCteDistribuicaoFinanceira, sbContaContabilMultiCteDistribuicaoFinanceira,
           dbeObjetoCustoMultiCteDistribuicaoFinanceira, sbObjetoCustoMultiCteDistribuicaoFinanceira})
    c->SetEnabled(Ativo);
  if (Ativo) return;
  TFDQuery* t = F_ParametrosVenda->MainTable;
  if (!t->Active() || (t->State() != dsEdit && t->State() != dsInsert)) return;
  for (const char* c : {"CODIGO_FILIAL_INTEG_MULTI_CTE", "ID_INTEGRACAO_API_MULTI_CTE", "DESC_INTEGRACAO_API_MULTI_CTE",
                        "DESCR_CATEGORIA_CTE_COMPL", "DESCR_CATEGORIA_CTE", "MULTICTE_CATEGORIA", "MULTICTE_COMP_CATEGORIA",
                        "MULTICTE_CONTA_CONTABIL", "MULTICTE_OBJETO_CUSTO", "DESCR_CONTA_CONTABIL_MC",
                        "DESCR_OBJETO_CUSTO_MC"})
    if (!Campo(c).IsNull()) Campo(c).Clear();
}
