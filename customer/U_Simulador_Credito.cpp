/*
 * Converts a requested credit value into a quantity of crop, and that quantity into hectares and
 * kilograms, through two chained queries. Leaving the crop or the date field runs
 * CalculaQuantidade, which fills edQuantidade and goes on to CalculaConversao. Leaving
 * edQuantidade runs only the second step, so a typed quantity stands until the first step runs
 * again. The caller's valor enters the form in FormShow and returns in B_OKClick.
 */
#include "customer/U_Simulador_Credito.h"

#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/DateUtils.h"

TF_Simulador_Credito* F_Simulador_Credito = nullptr;

TF_Simulador_Credito::TF_Simulador_Credito(TComponent* owner) : TFilter(owner) {
  SetCaption("Simulador de Crédito");
  Q_Calculo_Quantidade = make<TQuery>("Q_Calculo_Quantidade").Database("Data_Base").Sql(R"(SELECT ZELOR_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE(id_cultura, :valor, :data_base) quantidade, codigo_unidade_medida
  FROM ZELOR_AGR.CULTURA
 WHERE codigo_cultura = :codigo_cultura)");
  // DECODE turns a yield of 0 into 0 hectares instead of a division by zero. With quantity 200,
  // yield 60 and factor 50, the row gives ROUND(3.33) = 3 hectares and 10000 kilograms.
  Q_Calculo_Conversao = make<TQuery>("Q_Calculo_Conversao").Database("Data_Base").Sql(R"(SELECT ROUND(DECODE(media_produtividade_ha, 0, 0, :quantidade / media_produtividade_ha)) Quantidade_HA,
       :quantidade * fator_conversao_kg Quantidade_KG
  FROM ZELOR_AGR.CULTURA
 WHERE codigo_cultura = :codigo_cultura)");
  TPanel* painel = make<TPanel>("Panel_Dados").Align(alClient);
  auto numero = [&](const char* nome, const char* rotulo, int casas, const char* formato) {
    make<TLabel>(std::string("lb_") + nome).Parent(painel).Caption(rotulo);
    TCurrencyEdit* e = make<TCurrencyEdit>(nome).Parent(painel);
    e->SetDecimalPlaces(casas);
    e->SetDisplayFormat(formato);
    return e;
  };
  edValor = numero("edValor", "Valor Solicitado", 2, ",0.00");
  edCultura = numero("edCultura", "Tipo Garantia", 0, "0");
  edCultura->OnExit = ui::Bind(this, &TF_Simulador_Credito::edCulturaExit);
  SpeedButton1 = make<TSpeedButton>("SpeedButton1").Parent(painel).OnClick(this, &TF_Simulador_Credito::SpeedButton1Click);
  edCultura->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) SpeedButton1->Click();
  };
  lbCultura = make<TLabel>("lbCultura").Parent(painel).Caption("");
  make<TLabel>("lb_edDataBase").Parent(painel).Caption("Data Base");
  edDataBase = make<TDateEdit>("edDataBase").Parent(painel).OnExit(this, &TF_Simulador_Credito::edDataBaseExit);
  edQuantidade = numero("edQuantidade", "Quantidade", 0, "0");
  edQuantidade->OnExit = ui::Bind(this, &TF_Simulador_Credito::edQuantidadeExit);
  lbUnidade = make<TLabel>("lbUnidade").Parent(painel).Caption("");
  edQuantidadeHA = numero("edQuantidadeHA", "Quantidade", 0, "0");
  edQuantidadeHA->SetReadOnly(true);
  make<TLabel>("lbUnidadeHA").Parent(painel).Caption("HA");
  // The three sections format positive, negative and zero values in that order.
  edQuantidadeKG = numero("edQuantidadeKG", "Quantidade", 3, "#,0.000;-#,0.000;#,0.000");
  edQuantidadeKG->SetReadOnly(true);
  make<TLabel>("lbUnidadeKG").Parent(painel).Caption("KG");
  OnShow = ui::Bind(this, &TF_Simulador_Credito::FormShow);
}

void TF_Simulador_Credito::FormShow(TObject*) {
  edValor->SetValue(valor);
  // DateOf drops the time, so the query gets the server's plain day.
  edDataBase->SetDate(DateOf(DataServidor()));
}

void TF_Simulador_Credito::SpeedButton1Click(TObject*) {
  if (edCultura->CanFocus()) edCultura->SetFocus();
  if (!F_PesquisaGlobal5) return;
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT codigo_cultura \"Código\", descricao \"Descrição\" FROM zelor_agr.cultura", 1, 2, 1, pgWordSearch, "");
  if (v.IsNull() || v.IsEmpty()) return;
  edCultura->SetValue(v.AsFloat());
  // Called directly so that the crop name and the figures follow the choice at once, without
  // waiting for the user to leave the field.
  edCulturaExit(edCultura);
}

// An unknown crop code only blanks the label; the calculation still runs, finds no row and sets
// the quantities to 0.
void TF_Simulador_Credito::edCulturaExit(TObject*) {
  const Variant d = BuscaValorCampo("ZELOR_AGR.CULTURA", "DESCRICAO", "CODIGO_CULTURA", "", edCultura->Value());
  lbCultura->SetCaption(d.IsNull() || d.IsEmpty() ? "" : d.AsString());
  CalculaQuantidade();
}

void TF_Simulador_Credito::edDataBaseExit(TObject*) { CalculaQuantidade(); }

void TF_Simulador_Credito::edQuantidadeExit(TObject*) { CalculaConversao(); }

void TF_Simulador_Credito::CalculaQuantidade() {
  TQuery* q = Q_Calculo_Quantidade;
  q->Close();
  q->ParamByName("valor").SetAsFloat(edValor->Value());
  q->ParamByName("data_base").SetAsDateTime(edDataBase->Date());
  q->ParamByName("codigo_cultura").SetAsFloat(edCultura->Value());
  q->Open();
  edQuantidade->SetValue(q->IsEmpty() ? 0 : q->FieldByName("quantidade").AsFloat());
  lbUnidade->SetCaption(q->IsEmpty() ? "" : q->FieldByName("codigo_unidade_medida").AsString());
  // Must follow the SetValue above, because CalculaConversao reads the quantity from edQuantidade
  // and not from this query.
  CalculaConversao();
  q->Close();
}

// Works from whatever edQuantidade holds, calculated or typed. Without a matching crop both
// results become 0, so no figures of an earlier crop stay on screen.
void TF_Simulador_Credito::CalculaConversao() {
  TQuery* q = Q_Calculo_Conversao;
  q->Close();
  q->ParamByName("quantidade").SetAsFloat(edQuantidade->Value());
  q->ParamByName("codigo_cultura").SetAsFloat(edCultura->Value());
  q->Open();
  edQuantidadeHA->SetValue(q->IsEmpty() ? 0 : q->FieldByName("Quantidade_HA").AsFloat());
  edQuantidadeKG->SetValue(q->IsEmpty() ? 0 : q->FieldByName("Quantidade_KG").AsFloat());
  q->Close();
}

void TF_Simulador_Credito::B_OKClick(TObject* Sender) {
  // Stored before the inherited handler runs, so valor is already current for whatever that
  // handler triggers.
  valor = edValor->Value();
  TFilter::B_OKClick(Sender);
}
