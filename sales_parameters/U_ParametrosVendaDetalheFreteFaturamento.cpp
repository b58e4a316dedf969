// The invoicing tab's freight page: the default freight mode, the freight
// closing at invoicing with its ICMS withholding, and the NF-e freight
// modes, which hold for every company and are written as each is saved.
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheModalidadeFrete.h"
#include "sales_parameters/U_Zelor7.h"

// Builds the general page, bound to the sales parameters record, and the page of freight modes,
// which has its own query. DBCheckBox37, chkRetencaoICMSFrete and the two mode queries are used
// without being created here, so they must exist first.
void TF_ParametrosVendaDetalhe::CriaAbaFreteFaturamento() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* geral = pgcFreteFaturamento->Pages(0);
  // Flags are stored as 1 and 0. DBCheckBox37Click depends on this when it treats "0" as already
  // off.
  auto marca = [this, ds](TWinControl* pai, const char* nome, const char* caption, const char* campo) {
    return make<TDBCheckBox>(nome).Parent(pai).Caption(caption).DataSource(ds).DataField(campo)
        .With([](TDBCheckBox& c) {
          c.SetValueChecked("1");
          c.SetValueUnchecked("0");
        })
        .Get();
  };

  // The list shows code and description together: code 0 appears as "0 - " followed by its
  // description, cut at 120 characters. Codes outside the IN list cannot be chosen as the default,
  // even if they appear on the modes page.
  Q_ModalidadePadrao->SQL().SetText(
      "SELECT TO_CHAR(CODIGO_MODALIDADE_FRETE) CODIGO_MODALIDADE_FRETE,\n"
      "       SUBSTR(CODIGO_MODALIDADE_FRETE || ' - ' || DESCRICAO, 1, 120) DESC_MODALIDADE\n"
      "  FROM ZELOR_FIS.MODALIDADE_FRETE_NFE\n"
      " WHERE CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9)\n"
      " ORDER BY CODIGO_MODALIDADE_FRETE");
  DS_ModalidadePadrao = make<TDataSource>("DS_ModalidadePadrao");
  DS_ModalidadePadrao->SetDataSet(Q_ModalidadePadrao);
  make<TLabel>("lblModalidadeFrete").Parent(geral).Caption("Modalidade de Frete Padrão");
  dblkModalidadeFrete = make<TDBLookupComboBox>("dblkModalidadeFrete").Parent(geral).DataSource(ds)
                            .DataField("FRETE_PADRAO");
  // The combo displays DESC_MODALIDADE but stores the code in FRETE_PADRAO.
  dblkModalidadeFrete->SetListSource(DS_ModalidadePadrao);
  dblkModalidadeFrete->SetKeyField("CODIGO_MODALIDADE_FRETE");
  dblkModalidadeFrete->SetListField("DESC_MODALIDADE");
  // Paired by position: Romaneio stores 0 and Pedido stores 1.
  cxDBRAtribuirModFrete = make<TDBRadioGroup>("cxDBRAtribuirModFrete").Parent(geral)
                              .Caption("Atribuir Modalidade Frete").DataSource(ds).DataField("ATRIBUIR_MOD_FRETE")
                              .Items({"Romaneio", "Pedido"})
                              .With([](TDBRadioGroup& r) { r.SetValues({"0", "1"}); });
  grpbxFreteFaturamento = make<TGroupBox>("grpbxFreteFaturamento").Parent(geral).Caption("").Get();
  chkRetencaoICMSFrete->SetParent(grpbxFreteFaturamento);
  make<TLabel>("lblAliquotaICMSFrete").Parent(grpbxFreteFaturamento).Caption("Aliquota");
  edtAliquotaICMSFrete = make<TDBEdit>("edtAliquotaICMSFrete").Parent(grpbxFreteFaturamento).DataSource(ds)
                             .DataField("RETENCAO_ICMS_FRETE_ALIQUOTA").Get();
  make<TLabel>("lblPercentualICMSFrete").Parent(grpbxFreteFaturamento).Caption("%");
  make<TLabel>("lblCFOPICMSFrete").Parent(grpbxFreteFaturamento).Caption("CFOP");
  edtCFOPICMSFrete = make<TDBEdit>("edtCFOPICMSFrete").Parent(grpbxFreteFaturamento).DataSource(ds)
                         .DataField("RETENCAO_ICMS_FRETE_CFOP").Get();
  btnCFOPICMSFrete = make<TSpeedButton>("btnCFOPICMSFrete").Parent(grpbxFreteFaturamento).Get();
  // Not editable and skipped by Tab, because edtCFOPICMSFreteExit fills it from the code.
  edtCFOPICMSFreteDesc = make<TDBEdit>("edtCFOPICMSFreteDesc").Parent(grpbxFreteFaturamento).DataSource(ds)
                             .DataField("RETENCAO_ICMS_FRETE_CFOP_DESC").ReadOnly(true).Get();
  edtCFOPICMSFreteDesc->SetTabStop(false);
  edtCFOPICMSFrete->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtCFOPICMSFreteExit);
  edtCFOPICMSFrete->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    // The keyboard shortcut respects the button's state, so no search opens while it is disabled.
    if (Key == 114 && btnCFOPICMSFrete->Enabled()) btnCFOPICMSFrete->Click();
  };
  btnCFOPICMSFrete->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnCFOPICMSFreteClick);
  DBCheckBox55 = marca(grpbxFreteFaturamento, "DBCheckBox55", "Imprime ICMS Frete nas Observações da Nota",
                       "IMPRIME_ICMS_FRETE_NOTA");
  DBCheckBox52 = marca(grpbxFreteFaturamento, "DBCheckBox52",
                       "Calcular valor Frete Automáticamente conforme Tabela de Preço Frete", "CALCULA_FRETE_AUTOMATICO");
  DBCheckBox17 = marca(geral, "DBCheckBox17",
                       "Informar valor Frete no Pedido (Aplicável somente para Modalidade igual 0 e 3)",
                       "UTILIZA_FRETE_PEDIDO");
  DBCheckBox17->SetHint(
      "Neste caso o Frete será destacado na Nota Fiscal e só será solicitado para os casos em que o Frete é cobrado do "
      "cliente.");
  DBCheckBox6 = marca(geral, "DBCheckBox6", "Imprimir Valor Frete nas Observações Adicionais da NFe",
                      "EXIBE_VALOR_FRETE_NFE");
  DBCheckBox6->SetHint("Imprimir Frete nas Observações Adicionais da NFe");
  DBCheckBox51 = marca(geral, "DBCheckBox51", "Validar Modalidade Frete ao montar Romaneio",
                       "VALIDAR_TIPO_FRETE_ROMANEIO");
  chkSomaFreteBaseIPI = marca(geral, "chkSomaFreteBaseIPI", "Desconsiderar o Valor do Frete na Base de Cálculo do IPI",
                              "DESCONSIDERA_FRETE_BASE_IPI");
  DBCheckBox37->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox37Click);
  chkRetencaoICMSFrete->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::chkRetencaoICMSFreteClick);
  // Registers the click logic as a named step, so it can also run without a click. The handler
  // does not read its Sender.
  DefinePasso("DBCheckBox37Click", [this] { DBCheckBox37Click(DBCheckBox37); });
  // On opening, a saved rate is kept: only a tick by the user starts it at 0.
  DefinePasso("chkRetencaoICMSFreteClick", [this] { chkRetencaoICMSFreteClick(nullptr); });

  // Modalidade
  TTabSheet* modalidade = pgcFreteFaturamento->Pages(1);
  // DECODE gives null for a transport type other than P, T or X. Sorting through TO_NUMBER puts 10
  // after 9 instead of after 1, and requires the codes to be numeric.
  Q_ModalidadeFrete->SQL().SetText(
      "SELECT M.CODIGO_MODALIDADE_FRETE, M.DESCRICAO, M.TIPO_TRANSPORTE,\n"
      "       DECODE(M.TIPO_TRANSPORTE, 'P', 'Próprio', 'T', 'Terceiro', 'X', '-') TIPO_TRANSPORTE_DESC\n"
      "  FROM ZELOR_FIS.MODALIDADE_FRETE_NFE M\n"
      " ORDER BY TO_NUMBER(M.CODIGO_MODALIDADE_FRETE)");
  // The select also returns a computed description, so the table and key used for writing are
  // stated explicitly.
  Q_ModalidadeFrete->UpdateOptions.UpdateTableName = "ZELOR_FIS.MODALIDADE_FRETE_NFE";
  Q_ModalidadeFrete->UpdateOptions.KeyFields = "CODIGO_MODALIDADE_FRETE";
  // Attached to the query, so the three required fields are checked whichever form does the
  // posting.
  Q_ModalidadeFrete->BeforePost = [](TDataSet& q) {
    // Text made up of blanks counts as missing. Abort stops the post and the checks that follow,
    // so the user gets one message at a time.
    auto exige = [&q](const char* campo, const char* texto) {
      if (!Trim(q.FieldByName(campo).AsString()).empty()) return;
      MessageDlg(texto, mtError, Buttons({mbOK}));
      Abort();
    };
    exige("CODIGO_MODALIDADE_FRETE", "Atenção! É necessário informar a Código da Modalidade do Frete.");
    exige("DESCRICAO", "Atenção! É necessário informar a Descrição da Modalidade do Frete.");
    exige("TIPO_TRANSPORTE", "Atenção! É necessário informar a Tipo Transporte da Modalidade do Frete.");
  };
  DS_ModalidadeFrete = make<TDataSource>("DS_ModalidadeFrete");
  DS_ModalidadeFrete->SetDataSet(Q_ModalidadeFrete);
  cxGrid3 = make<TcxGrid>("cxGrid3").Parent(modalidade);
  cxGrid3DBTableView1 = make<TcxGridDBTableView>("cxGrid3DBTableView1");
  cxGrid3->SetActiveView(cxGrid3DBTableView1);
  cxGrid3DBTableView1->DataController().SetDataSource(DS_ModalidadeFrete);
  // The grid just displays the rows; new modes come from the dialog behind btnNovaModalidadeFrete.
  cxGrid3DBTableView1->OptionsData.Editing = false;
  for (auto [titulo, campo] : {std::pair{"Código", "CODIGO_MODALIDADE_FRETE"}, std::pair{"Descrição", "DESCRICAO"},
                               std::pair{"Tipo Transporte", "TIPO_TRANSPORTE_DESC"}}) {
    TcxGridDBColumn* c = cxGrid3DBTableView1->CreateColumn();
    c->DataBinding.FieldName = campo;
    c->SetCaption(titulo);
  }
  btnNovaModalidadeFrete = make<TSpeedButton>("btnNovaModalidadeFrete").Parent(modalidade).Get();
  btnNovaModalidadeFrete->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnNovaModalidadeFreteClick);
  btnExcluirModalidadeFrete = make<TSpeedButton>("btnExcluirModalidadeFrete").Parent(modalidade).Get();
  btnExcluirModalidadeFrete->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluirModalidadeFreteClick);
}

// Switches the freight closing options. Ticking merely enables them and restores no earlier value;
// unticking also resets what they had stored, provided the record is being edited.
void TF_ParametrosVendaDetalhe::DBCheckBox37Click(TObject*) {
  if (DBCheckBox37->Checked()) {
    DBCheckBox52->SetEnabled(true);
    chkRetencaoICMSFrete->SetEnabled(true);
    return;
  }
  // An empty flag is off already: opening such a record changes nothing.
  if (EmEdicao()) {
    // Writes only where the value really changes: "1" becomes 0, while "0" and null stay as they
    // are, so the record gains no needless modification.
    for (const char* c : {"CALCULA_FRETE_AUTOMATICO", "RETENCAO_ICMS_FRETE"})
      if (!Campo(c).IsNull() && Campo(c).AsString() != "0") Campo(c).SetAsInteger(0);
    for (const char* c : {"RETENCAO_ICMS_FRETE_ALIQUOTA", "RETENCAO_ICMS_FRETE_CFOP"})
      if (!Campo(c).IsNull()) Campo(c).Clear();
  }
  // Runs outside editing too, so the screen follows the box even when the record may not be
  // changed.
  DBCheckBox52->SetEnabled(false);
  chkRetencaoICMSFrete->SetChecked(false);
  chkRetencaoICMSFrete->SetEnabled(false);
}

// Opens or locks the rate and CFOP fields according to the withholding box. A null Sender marks
// the call made on opening, as opposed to a click by the user.
void TF_ParametrosVendaDetalhe::chkRetencaoICMSFreteClick(TObject* Sender) {
  // Outside editing nothing is touched, not even colours or the read-only state.
  if (!EmEdicao()) return;
  const bool retem = chkRetencaoICMSFrete->Checked();
  edtAliquotaICMSFrete->SetReadOnly(!retem);
  edtCFOPICMSFrete->SetReadOnly(!retem);
  if (retem) {
    edtAliquotaICMSFrete->SetColor(clWindow);
    edtCFOPICMSFrete->SetColor(clWindow);
    // With a saved rate of 12, opening the record keeps 12, while a click that ticks the box
    // starts it again at 0.
    if (Sender) Campo("RETENCAO_ICMS_FRETE_ALIQUOTA").SetAsFloat(0);
    return;
  }
  // Without withholding, the rate, the CFOP and its description must not remain in the record.
  // Null fields are skipped so that they are not marked as changed.
  for (const char* c : {"RETENCAO_ICMS_FRETE_ALIQUOTA", "RETENCAO_ICMS_FRETE_CFOP", "RETENCAO_ICMS_FRETE_CFOP_DESC"})
    if (!Campo(c).IsNull()) Campo(c).Clear();
  // The button-face colour shows the user that the fields are now read-only.
  edtAliquotaICMSFrete->SetColor(clBtnFace);
  edtCFOPICMSFrete->SetColor(clBtnFace);
}

// Validates the CFOP and fills its description. btnCFOPICMSFreteClick calls it as well, so a typed
// code and a chosen one pass the same check.
void TF_ParametrosVendaDetalhe::edtCFOPICMSFreteExit(TObject*) {
  if (!EmEdicao() || Campo("RETENCAO_ICMS_FRETE_CFOP").IsNull()) return;
  ConsultaSessao c;
  // Restricted to OPERACAO = 'S', like the search list, so a nature of another kind is treated as
  // not found. The name is upper-cased in both places.
  c.q.SQL().SetText(
      "SELECT UPPER(NOME) NOME FROM ZELOR_MAT.NATUREZA_OPERACAO\n"
      " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO AND OPERACAO = 'S'");
  c.q.ParamByName("CODIGO").SetAsFloat(TextoParaValor(Trim(edtCFOPICMSFrete->Text()), 0));
  c.q.Open();
  if (c.q.IsEmpty()) {
    MessageDlg("Natureza de Operação de Saída informada não foi encontrada!", mtError, Buttons({mbOK}));
    // Code and description are cleared together, so neither is left without the other. Focus
    // returns before Abort, because nothing after Abort runs.
    Campo("RETENCAO_ICMS_FRETE_CFOP").Clear();
    Campo("RETENCAO_ICMS_FRETE_CFOP_DESC").Clear();
    if (edtCFOPICMSFrete->CanFocus()) edtCFOPICMSFrete->SetFocus();
    Abort();
  }
  Campo("RETENCAO_ICMS_FRETE_CFOP_DESC").SetValue(c.q.FieldByName("NOME").Value());
}

// Stores the chosen CFOP and leaves the description to the exit handler.
void TF_ParametrosVendaDetalhe::btnCFOPICMSFreteClick(TObject*) {
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT CODIGO_NATUREZA_OPERACAO \"Código\", UPPER(NOME) \"Descrição\" FROM ZELOR_MAT.NATUREZA_OPERACAO "
      "WHERE OPERACAO = 'S' ORDER BY NOME",
      1, 2, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  // The record has to be in edit mode before the field is written, and the exit handler called
  // below returns at once outside editing.
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("RETENCAO_ICMS_FRETE_CFOP").SetValue(v);
  edtCFOPICMSFreteExit(edtCFOPICMSFrete);
}

// Opens a dialog that adds a mode through the grid's own query, then reads the list again whether
// the dialog succeeds or fails.
void TF_ParametrosVendaDetalhe::btnNovaModalidadeFreteClick(TObject*) {
  std::unique_ptr<TF_ParametrosVendaDetalheModalidadeFrete> d(
      ui::Create<TF_ParametrosVendaDetalheModalidadeFrete>(this));
  try {
    d->NovoRegistro(Q_ModalidadeFrete);
  } catch (...) {
    // The dialog is destroyed before the query it works on is closed. Reopening discards an
    // unfinished row, and the exception then continues to the caller.
    d.reset();
    Q_ModalidadeFrete->Close();
    Q_ModalidadeFrete->Open();
    throw;
  }
  d.reset();
  // A fresh read brings in the decoded transport type and puts the new mode in its numeric
  // position.
  Q_ModalidadeFrete->Close();
  Q_ModalidadeFrete->Open();
}

// Does nothing when the list is closed or empty. Otherwise a temporary dialog form carries out the
// deletion on the shared query, and the unique_ptr frees that form even if the deletion throws.
void TF_ParametrosVendaDetalhe::btnExcluirModalidadeFreteClick(TObject*) {
  if (!Q_ModalidadeFrete->Active() || Q_ModalidadeFrete->IsEmpty()) return;
  std::unique_ptr<TF_ParametrosVendaDetalheModalidadeFrete> d(
      ui::Create<TF_ParametrosVendaDetalheModalidadeFrete>(this));
  d->ExcluiRegistro(Q_ModalidadeFrete, true, 0);
}
