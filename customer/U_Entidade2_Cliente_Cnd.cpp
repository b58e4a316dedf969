// CND, Suframa and ECF: the customer's clearance certificates, its PIS and
// COFINS benefit rates, and its export to the point-of-sale module, which may
// not be withdrawn once the point of sale has taken the customer in.
#include <memory>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "customer/U_Entidade2_Cliente_CND.h"
#include "customer/U_PropriedadeRuralDetalhe.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using namespace entidade::abas;

void TF_Entidade2_Cliente::CriaCnd() {
  qryCND = make<TQuery>("qryCND").Database("Data_Base").Sql(
      R"(SELECT C.ID_CLIENTE_CND, C.CODIGO_CLIENTE, C.NUMERO, C.PROTOCOLO, C.DATA_VALIDADE
  FROM ZELOR_FIN.CLIENTE_CND C
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY C.DATA_VALIDADE DESC)");
  qryCND->CachedUpdates = true;
  updCND = make<TUpdateSQL>("updCND");
  const char* const velhos =
      " WHERE ID_CLIENTE_CND = :OLD_ID_CLIENTE_CND AND CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE AND NUMERO = :OLD_NUMERO "
      "AND PROTOCOLO = :OLD_PROTOCOLO AND DATA_VALIDADE = :OLD_DATA_VALIDADE";
  updCND->InsertSQL.SetText("INSERT INTO ZELOR_FIN.CLIENTE_CND (ID_CLIENTE_CND, CODIGO_CLIENTE, NUMERO, PROTOCOLO, "
                            "DATA_VALIDADE) VALUES (:ID_CLIENTE_CND, :CODIGO_CLIENTE, :NUMERO, :PROTOCOLO, "
                            ":DATA_VALIDADE)");
  updCND->ModifySQL.SetText(std::string("UPDATE ZELOR_FIN.CLIENTE_CND SET NUMERO = :NUMERO, PROTOCOLO = :PROTOCOLO, "
                                        "DATA_VALIDADE = :DATA_VALIDADE") + velhos);
  updCND->DeleteSQL.SetText(std::string("DELETE FROM ZELOR_FIN.CLIENTE_CND") + velhos);
  qryCND->SetUpdateObject(updCND);
  qryCND->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_CLIENTE_CND").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_CND"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("DATA_VALIDADE").SetAsDateTime(DateOf(DataServidor()) + 30);
  };
  qryCND->BeforePost = [this](TDataSet& d) {
    auto recusa = [this](const char* mensagem, TDBEdit* TF_Entidade2_Cliente_CND::*campo) {
      MessageDlg(mensagem, mtWarning, Buttons({mbOK}));
      if (F_CND) {
        TDBEdit* e = F_CND->*campo;
        if (!e->Focused() && e->CanFocus()) e->SetFocus();
      }
      Abort();
    };
    if (Vazio(&d, "NUMERO"))
      recusa("ATENÇÃO! É necessário informar o Número da CND, por favor verifique.",
             &TF_Entidade2_Cliente_CND::dbeNumero);
    if (Vazio(&d, "PROTOCOLO"))
      recusa("ATENÇÃO! É necessário informar o Número da Protocolo, por favor verifique.",
             &TF_Entidade2_Cliente_CND::dbeProtocolo);
    if (d.FieldByName("DATA_VALIDADE").IsNull() || d.FieldByName("DATA_VALIDADE").AsDateTime() <= 0)
      recusa("ATENÇÃO! É necessário informar a Data de Validade, por favor verifique.",
             &TF_Entidade2_Cliente_CND::dbeDataValidade);
  };
  dsCND = make<TDataSource>("dsCND").DataSet(qryCND);

  tsCND = make<TTabSheet>("tsCND").PageControl(PageControl1).Caption("CND");
  grdCND = make<TDBGrid>("grdCND").Parent(tsCND).DataSource(dsCND).ReadOnly(true);
  Coluna(grdCND, "NUMERO", "Número");
  Coluna(grdCND, "PROTOCOLO", "Protocolo");
  Coluna(grdCND, "DATA_VALIDADE", "Validade");
  auto botao = [&](const char* nome, const char* dica) {
    return make<TButton>(nome).Parent(tsCND).Hint(dica).OnClick(this, &TF_Entidade2_Cliente::BotaoCNDClick).Get();
  };
  btnIncluirCND = botao("btnIncluirCND", "Inclui CND");
  btnAlterarCND = botao("btnAlterarCND", "Altera CND");
  btnExcluiCND = botao("btnExcluiCND", "Exclui CND");
  TPopupMenu* menu = make<TPopupMenu>("PopupMenuCND");
  ItemDoBotao(*this, menu, "AdicionaCND1", "&Adiciona", 45, btnIncluirCND);
  ItemDoBotao(*this, menu, "ModificaCND1", "&Modifica", 32781, btnAlterarCND);
  ItemDoBotao(*this, menu, "ExcluiCND1", "&Exclui", 16430, btnExcluiCND);
  grdCND->SetPopupMenu(menu);
  grdCND->OnDblClick = [this](TObject*) {
    if (qryCND->Active() && !qryCND->IsEmpty()) BotaoCNDClick(btnAlterarCND);
  };

  tsSuframa = make<TTabSheet>("tsSuframa").PageControl(PageControl1).Caption("Suframa");
  auto taxa = [&](const char* nome, const char* rotulo, const char* coluna) {
    make<TLabel>(std::string("lb") + nome).Parent(tsSuframa).Caption(rotulo);
    make<TLabel>(std::string("lb") + nome + "Pct").Parent(tsSuframa).Caption("%");
    return make<TDBEdit>(nome).Parent(tsSuframa).DataSource(dsCliente).DataField(coluna).Get();
  };
  dbeAliquotaPIS = taxa("dbeAliquotaPIS", "PIS", "ALIQUOTA_PIS");
  dbeAliquotaCOFINS = taxa("dbeAliquotaCOFINS", "COFINS", "ALIQUOTA_COFINS");
  auto caixa = [&](const char* nome, const char* titulo, const char* coluna) {
    return make<TDBCheckBox>(nome).Parent(tsSuframa).Caption(titulo).DataSource(dsCliente).DataField(coluna)
        .ValueChecked("1").ValueUnchecked("0").OnClick(this, &TF_Entidade2_Cliente::DBCheckBox7Click).Get();
  };
  DBCheckBox7 = caixa("DBCheckBox7", "Benefício PIS / COFINS ", "BENEFICIO_PIS_COFINS");
  DBCheckBox8 = caixa("DBCheckBox8", "Exibir observações corpo nota", "OBS_PIS_COFINS_BENEFICIO");

  make<TLabel>("lbDescontoVendaECF").Parent(tsECF).Caption("Desconto Venda ECF");
  dbeDescontoVendaECF = make<TDBEdit>("dbeDescontoVendaECF").Parent(tsECF).DataSource(dsCliente)
                            .DataField("DESCONTO_VENDA_ECF");
  dbcExportarModuloPDV->SetCaption("Exportar para Módulo PDV");
  // The box tells before it writes the field, so the rule still sees the
  // value the user is changing; a refusal puts the tick back.
  dbcExportarModuloPDV->OnClick = [this](TObject*) {
    const bool marcado = dbcExportarModuloPDV->Checked();
    if (!marcado && !permiteDesabilitarECF()) {
      dbcExportarModuloPDV->SetChecked(true);
      return;
    }
    habilitaDesabilitaECF(marcado);
  };
}

void TF_Entidade2_Cliente::CriaDialogosAbas() {
  F_CND = ui::Create<TF_Entidade2_Cliente_CND>(this);
  F_PropriedadeRural = ui::Create<TF_PropriedadeRuralDetalhe>(this, &F_PropriedadeRuralDetalhe);
}

void TF_Entidade2_Cliente::LiberaAbasComerciais() {
  delete F_CND;
  F_CND = nullptr;
  delete F_PropriedadeRural;
  F_PropriedadeRural = nullptr;
}

void TF_Entidade2_Cliente::AbreListasAbas() {
  for (TQuery* q : {Q_Modelo_Etiqueta, Q_Categoria_Pedido_Cliente, qryContatoCliente, Q_Secao, qryCND})
    AbrePorCliente(q);
}

void TF_Entidade2_Cliente::BotaoCNDClick(TObject* Sender) {
  if (!static_cast<TButton*>(Sender)->Enabled()) return;
  if (EmEdicao() && !GravaDadosCliente()) return;
  if (Sender == btnIncluirCND)
    F_CND->NovoRegistro(qryCND);
  else if (Sender == btnAlterarCND)
    F_CND->AlteraRegistro(qryCND);
  else
    F_CND->ExcluiRegistro(qryCND, true, 0);
}

void TF_Entidade2_Cliente::DBCheckBox7Click(TObject*) {
  if (PageControl1->ActivePage() != tsSuframa) return;
  const bool algum = DBCheckBox7->Checked() || DBCheckBox8->Checked();
  if (!algum && EmEdicao()) {
    qryCliente->FieldByName("ALIQUOTA_PIS").Clear();
    qryCliente->FieldByName("ALIQUOTA_COFINS").Clear();
  }
  dbeAliquotaPIS->SetEnabled(algum);
  dbeAliquotaCOFINS->SetEnabled(algum);
}


bool TF_Entidade2_Cliente::permiteDesabilitarECF() {
  return TextoDe(qryCliente, "EXPORTAR_MODULO_PDV") != "1" || PDVPermiteDesligar();
}

void TF_Entidade2_Cliente::habilitaDesabilitaECF(bool habilitar) {
  dbeDescontoVendaECF->SetReadOnly(!habilitar);
  dbeDescontoVendaECF->SetColor(habilitar ? clWindow : clBtnFace);
  if (!habilitar && qryCliente->State() == dsEdit && Numero(qryCliente, "DESCONTO_VENDA_ECF") != 0)
    qryCliente->FieldByName("DESCONTO_VENDA_ECF").SetAsFloat(0);
}

