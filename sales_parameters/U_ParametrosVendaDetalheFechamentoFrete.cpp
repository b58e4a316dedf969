// The freight tab's sales freight closing: the trip category, the fleet
// expense types of monitoring, unloading and the delivery fee, the closing's
// options and its e-mail template. Nothing here writes to the database.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Builds the freight closing page and checks the codes typed into it. Each code field comes with a
// label, a search button and a bound description; the search supplies a code, and the exit handler
// then fills the description and, for expenses, the internal id. The trip category and monitoring
// exits simply copy what the lookup returns, while the unloading, delivery fee and e-mail template
// exits refuse a wrong code through Recusa. This credit-only list matches the type check in
// DespesaCredito, so the search offers what the exit accepts. The delivery fee field also depends
// on its checkbox.
const char* const kDespesasCredito =
    "SELECT CODIGO_DESPESA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FRO.TIPO_DESPESA WHERE TIPO_DESPESA = 'C' "
    "ORDER BY CODIGO_DESPESA";

// A refused exit: the warning, the focus back in the field, a silent end.
[[noreturn]] void Recusa(const std::string& texto, TDBEdit* edit) {
  MessageDlg(texto, mtWarning, Buttons({mbOK}));
  // Setting the focus on a control that is hidden or disabled raises an error of its own, hence
  // the test. Abort then throws, so nothing after a call to this function runs.
  if (edit->CanFocus()) edit->SetFocus();
  Abort();
}

}  // namespace

// The order inside each block matters: the field is created first, then connected to its search,
// and last given its exit handler.
void TF_ParametrosVendaDetalhe::CriaAbaFechamentoFrete() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* aba = pgcNaturezaFrete->Pages(2);
  // Creates the four controls that make up one code field. The edit is the return value, while the
  // button goes back through the reference parameter into the caller's member. Without an explicit
  // parent the controls land on the page itself.
  auto campo = [this, ds, aba](const char* rotulo, const char* nomeEdit, const char* coluna, const char* nomeBotao,
                               const char* nomeTexto, const char* descricao, TSpeedButton*& botao,
                               TWinControl* pai = nullptr) {
    if (!pai) pai = aba;
    make<TLabel>(std::string("lbl") + nomeEdit).Parent(pai).Caption(rotulo);
    TDBEdit* e = Edita(pai, nomeEdit, coluna);
    botao = Botao(pai, nomeBotao);
    make<TDBText>(nomeTexto).Parent(pai).DataSource(ds).DataField(descricao);
    return e;
  };
  // Connects an edit and its button to one search statement. The text is captured by value, so the
  // closure does not depend on the caller's string.
  auto liga = [](TDBEdit* e, TSpeedButton* b, std::string sql, int operador) {
    TCampoPesquisa c;
    c.SQL = [sql] { return sql; };
    c.DefaultOperator = operador;
    c.Liga(e, b);
  };

  DBEdit36 = campo("Categoria Viagem", "DBEdit36", "CODIGO_CATEGORIA_VIAGEM", "SpeedButton21", "DBText25",
                   "DESC_CATEGORIA_VIAGEM", SpeedButton21);
  liga(DBEdit36, SpeedButton21, "SELECT CODIGO \"Código\", DESCRICAO \"Categoria\" FROM ZELOR_FRO.CATEGORIA_VIAGEM", 2);
  // An empty code leads to an empty description without a lookup. This exit shows no warning of
  // its own.
  DBEdit36->OnExit = [this](TObject*) {
    TField& codigo = Campo("CODIGO_CATEGORIA_VIAGEM");
    Campo("DESC_CATEGORIA_VIAGEM")
        .SetValue(codigo.IsNull() ? Variant(Null)
                                  : BuscaValorCampo("ZELOR_FRO.CATEGORIA_VIAGEM", "DESCRICAO", "CODIGO", codigo.Value()));
  };
  DBEdit75 = campo("Despesa  Monitoramento", "DBEdit75", "CODIGO_DESPESA", "B_TIPO_DESPESA", "L_TIPO_DESPESA",
                   "DESCRICAO_DESPESA", B_TIPO_DESPESA);
  liga(DBEdit75, B_TIPO_DESPESA, "SELECT CODIGO_DESPESA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FRO.TIPO_DESPESA",
       2);
  DBEdit75->OnExit = [this](TObject*) {
    TField& codigo = Campo("CODIGO_DESPESA");
    // Reads one column of the expense type by its code, or gives null for an empty code. It is
    // used twice below, so description and internal id are renewed together and both go blank with
    // the code.
    const auto valor = [&](const char* coluna) {
      return codigo.IsNull() ? Variant(Null)
                             : BuscaValorCampo("ZELOR_FRO.TIPO_DESPESA", coluna, "CODIGO_DESPESA", codigo.Value());
    };
    Campo("DESCRICAO_DESPESA").SetValue(valor("DESCRICAO"));
    Campo("SEQUENCIAL_TIPO_DESPESA").SetValue(valor("SEQUENCIAL_TIPO_DESPESA"));
  };
  edtDespesaDescarga = campo("Despesa Descarga", "edtDespesaDescarga", "CODIGO_DESPESA_DESCARGA", "btnDespesaDescarga",
                             "lbnDespesaDescarga", "DESCRICAO_DESPESA_DESCARGA", btnDespesaDescarga);
  liga(edtDespesaDescarga, btnDespesaDescarga, kDespesasCredito, 2);
  edtDespesaDescarga->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtDespesaDescargaExit);
  edtAutoTextoEmail = campo("Auto Texto E-mail", "edtAutoTextoEmail", "ID_AUTO_TEXTO_LOGISTICA", "SpB_AutoTextoEmail",
                            "DBT_AutoTextoEmail", "DESC_AUTO_TEXTO_EMAIL", SpB_AutoTextoEmail);
  liga(edtAutoTextoEmail, SpB_AutoTextoEmail,
       "SELECT ID_AUTO_TEXTO \"Código\", NOME \"Descrição\", ASSUNTO \"Assunto\" FROM ZELOR.AUTO_TEXTO "
       "WHERE ID_PROCESSO_NOTIFICACAO = 5 ORDER BY ID_AUTO_TEXTO",
       1);
  // Wraps the click handler the button has at this point, so the line must stay after the search
  // is connected. The old handler is copied into the closure before the new one replaces it, and
  // it runs only while the button is enabled.
  SpB_AutoTextoEmail->OnClick = [this, abre = SpB_AutoTextoEmail->OnClick](TObject* s) {
    if (SpB_AutoTextoEmail->Enabled()) abre(s);
  };
  edtAutoTextoEmail->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtAutoTextoEmailExit);
  DBCheckBox20 = Marca(aba, "DBCheckBox20", "Fechamento com RPA", "FRETE_RPA");
  DBCheckBox49 = Marca(aba, "DBCheckBox49", "Utiliza peso bruto da nota no cálculo do frete", "PESO_BRUTO_NOTA_FRETE");
  cbValidarRecebimentoCanhotoFrete = Marca(aba, "cbValidarRecebimentoCanhotoFrete",
                                           "Validar Recebimento de Canhoto no Fechamento do Frete", "VALIDA_CANHOTO_FRETE");
  GroupBox7 = make<TGroupBox>("GroupBox7").Parent(aba).Caption("");
  ckbCalcularTaxaEntregaSetor =
      Marca(GroupBox7, "ckbCalcularTaxaEntregaSetor", "Calcular Taxa Entrega por Setor", "TAXA_ENTREGA_SETOR");
  ckbCalcularTaxaEntregaSetor->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbCalcularTaxaEntregaSetorClick);
  edtDespesaTaxaEntrega =
      campo("Despesa Taxa Entrega", "edtDespesaTaxaEntrega", "CODIGO_DESPESA_TAXA_ENTREGA", "btnDespesaTaxaEntrega",
            "txtDespesaTaxaEntrega", "DESCRICAO_DESPESA_TAXA_ENTREGA", btnDespesaTaxaEntrega, GroupBox7);
  // F3 in the read-only field does nothing while the fee is off: the button is disabled then.
  liga(edtDespesaTaxaEntrega, btnDespesaTaxaEntrega, kDespesasCredito, 2);
  edtDespesaTaxaEntrega->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtDespesaTaxaEntregaExit);
  // The step takes the state from the record's column, whereas the click handler takes it from the
  // checkbox.
  DefinePasso("HabilitaTaxaEntregaSetor", [this] { HabilitaTaxaEntregaSetor(Campo("TAXA_ENTREGA_SETOR").AsInteger() == 1); });
}

void TF_ParametrosVendaDetalhe::ckbCalcularTaxaEntregaSetorClick(TObject*) {
  HabilitaTaxaEntregaSetor(ckbCalcularTaxaEntregaSetor->Checked());
}

// Switches the field, its colour and its button together. Turning the fee off also empties the
// code, the internal id and the description, but only while the record is being edited; otherwise
// just the controls change.
void TF_ParametrosVendaDetalhe::HabilitaTaxaEntregaSetor(bool Ativo) {
  edtDespesaTaxaEntrega->SetReadOnly(!Ativo);
  edtDespesaTaxaEntrega->SetColor(Ativo ? clWindow : clBtnFace);
  btnDespesaTaxaEntrega->SetEnabled(Ativo);
  if (Ativo || !EmEdicao()) return;
  // Columns that are already null are skipped, so they are not written again for nothing.
  for (const char* c : {"DESCRICAO_DESPESA_TAXA_ENTREGA", "DESPESA_TAXA_ENTREGA", "CODIGO_DESPESA_TAXA_ENTREGA"})
    if (!Campo(c).IsNull()) Campo(c).Clear();
}

namespace {

// The credit expense exits: the description and internal id, or a refusal.
void DespesaCredito(TF_ParametrosVendaDetalhe& f, TDBEdit* edit, const char* codigo, const char* descricao,
                    const char* id, const char* naoCadastrado) {
  // An empty code is allowed. The description and id are cleared with it, so the record does not
  // keep an expense without a code.
  if (f.Campo(codigo).IsNull()) {
    f.Campo(descricao).Clear();
    f.Campo(id).Clear();
    return;
  }
  // The type is read as a column instead of being part of the condition. That lets the method tell
  // a code that does not exist from one that exists but is not of type C, and give each its own
  // message.
  ConsultaSessao c;
  c.q.SQL().SetText(
      "SELECT SEQUENCIAL_TIPO_DESPESA, DESCRICAO, TIPO_DESPESA FROM ZELOR_FRO.TIPO_DESPESA "
      "WHERE CODIGO_DESPESA = :CODIGO_DESPESA");
  c.q.ParamByName("CODIGO_DESPESA").SetValue(f.Campo(codigo).Value());
  c.q.Open();
  const char* texto = nullptr;
  if (c.q.IsEmpty())
    texto = naoCadastrado;
  else if (c.q.FieldByName("TIPO_DESPESA").AsString() != "C")
    texto = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
  // Both derived fields are cleared before Recusa, because that call does not return. The typed
  // code itself stays in place for the user to correct.
  if (texto) {
    f.Campo(descricao).Clear();
    f.Campo(id).Clear();
    Recusa(texto, edit);
  }
  f.Campo(descricao).SetValue(c.q.FieldByName("DESCRICAO").Value());
  f.Campo(id).SetValue(c.q.FieldByName("SEQUENCIAL_TIPO_DESPESA").Value());
}

}  // namespace

// The internal id of the unloading expense goes to SEQUENCIAL_TIPO_DESPESA_DESCAR, apart from the
// code the user types.
void TF_ParametrosVendaDetalhe::edtDespesaDescargaExit(TObject*) {
  DespesaCredito(*this, edtDespesaDescarga, "CODIGO_DESPESA_DESCARGA", "DESCRICAO_DESPESA_DESCARGA",
                 "SEQUENCIAL_TIPO_DESPESA_DESCAR", "Tipo Despesa inválido ou não cadastrado.");
}

// Two similar columns are involved: CODIGO_DESPESA_TAXA_ENTREGA holds the typed code and
// DESPESA_TAXA_ENTREGA receives the internal id.
void TF_ParametrosVendaDetalhe::edtDespesaTaxaEntregaExit(TObject*) {
  DespesaCredito(*this, edtDespesaTaxaEntrega, "CODIGO_DESPESA_TAXA_ENTREGA", "DESCRICAO_DESPESA_TAXA_ENTREGA",
                 "DESPESA_TAXA_ENTREGA", "Tipo Despesa Taxa Entrega inválido ou não cadastrado.");
}

void TF_ParametrosVendaDetalhe::edtAutoTextoEmailExit(TObject*) {
  TField& id = Campo("ID_AUTO_TEXTO_LOGISTICA");
  TField& descricao = Campo("DESC_AUTO_TEXTO_EMAIL");
  // A code of 0 is treated like an empty one: the description is cleared and no query runs.
  if (id.IsNull() || id.AsFloat() == 0) {
    descricao.Clear();
    return;
  }
  ConsultaSessao c;
  c.q.SQL().SetText(
      "SELECT NOME, ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO FROM ZELOR.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO");
  c.q.ParamByName("ID_AUTO_TEXTO").SetValue(id.Value());
  c.q.Open();
  // At most one message is chosen. The row's process can be read only if a row was found, so the
  // test for an empty result has to come first.
  const char* texto = nullptr;
  if (c.q.IsEmpty())
    texto = "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.";
  else if (c.q.FieldByName("ID_PROCESSO_NOTIFICACAO").AsFloat() != 5)
    texto = "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo Logística.";
  // The description is cleared before the refusal, so the name of an earlier template does not
  // remain beside the refused code.
  if (texto) {
    descricao.Clear();
    Recusa(texto, edtAutoTextoEmail);
  }
  descricao.SetValue(c.q.FieldByName("NOME").Value());
}
