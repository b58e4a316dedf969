// The stock tab: how the sales quota is segmented and validated, and the
// quantity range kept under consultation.
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"

// Binds the tab's controls to the main form's data source. When F_ParametrosVenda is null the data
// source is null too, and the controls are still created, just unbound.
void TF_ParametrosVendaDetalhe::CriaAbaEstoque() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* aba = tsEstoque;
  // Shared recipe for the check boxes: a ticked box stores the text "1" and a cleared one "0" in
  // the given column.
  auto marca = [this, ds, aba](const char* nome, const char* caption, const char* campo) {
    return make<TDBCheckBox>(nome).Parent(aba).Caption(caption).DataSource(ds).DataField(campo)
        .With([](TDBCheckBox& c) {
          c.SetValueChecked("1");
          c.SetValueUnchecked("0");
        })
        .Get();
  };
  // SetValues pairs with Items by position, so the two lists must keep the same order and length:
  // picking "Setor Venda", the second item, stores "S".
  rgSegmentarCota = make<TDBRadioGroup>("rgSegmentarCota").Parent(aba).Caption("Segmentar Cota").DataSource(ds)
                        .DataField("COTA_ESTOQUE_SEGMENTAR").Items({"Produto", "Setor Venda", "Região de Venda"})
                        .With([](TDBRadioGroup& r) { r.SetValues({"P", "S", "R"}); });
  // Same pairing by position: "Última Cota Informada" stores "U" and "Cota do Dia" stores "D".
  rgValidarCota = make<TDBRadioGroup>("rgValidarCota").Parent(aba).Caption("Validar Cota").DataSource(ds)
                      .DataField("TIPO_VALIDACAO_COTA").Items({"Última Cota Informada", "Cota do Dia"})
                      .With([](TDBRadioGroup& r) { r.SetValues({"U", "D"}); });
  ckbDeduzirPedidosEmCarteiraCotaDia = marca("ckbDeduzirPedidosEmCarteiraCotaDia",
                                             "Deduzir Pedidos em Carteia da cota do Dia", "DEDUZIR_PED_CARTEIRA_COTA_DIA");
  make<TLabel>("lblQtdeSobConsulta").Parent(aba).Caption("Quantidade Sob Consulta");
  edtQtdeConsultaInicial = make<TDBEdit>("edtQtdeConsultaInicial").Parent(aba).DataSource(ds)
                               .DataField("QTDE_INICIAL_SOB_CONSULTA").Get();
  make<TLabel>("lblQtdeSobConsultaFinal").Parent(aba).Caption("a");
  edtQtdeSobConsultaFinal = make<TDBEdit>("edtQtdeSobConsultaFinal").Parent(aba).DataSource(ds)
                                .DataField("QTDE_FINAL_SOB_CONSULTA").Get();
  ckbDescontarCotaQtdReservada = marca("ckbDescontarCotaQtdReservada",
                                       "Descontar da Cota quantidades reservadas em Campanhas",
                                       "FIFO_DESCONTAR_QTD_RESERVADA");
  // The quantity edits share the carrier field's exit check and F3 of the general tab.
  for (TDBEdit* e : {edtQtdeConsultaInicial, edtQtdeSobConsultaFinal}) {
    // DBEdit5 is looked up by name at each exit rather than now, so it need not exist while this
    // tab is being built. Sender is passed on, so the shared handler receives the edit being left.
    // Without the component or its handler, nothing happens.
    e->OnExit = [this](TObject* Sender) {
      if (auto* t = dynamic_cast<TDBEdit*>(FindComponent("DBEdit5")); t && t->OnExit) t->OnExit(Sender);
    };
    // Key is handed on by reference, so a change the shared handler makes to it reaches the caller
    // of this event.
    e->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
      if (auto* t = dynamic_cast<TDBEdit*>(FindComponent("DBEdit5")); t && t->OnKeyDown) t->OnKeyDown(Sender, Key, Shift);
    };
  }
}
