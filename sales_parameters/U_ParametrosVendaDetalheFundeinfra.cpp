// The invoicing tab's Fundeinfra page: whether a payable title collects the
// contribution, and the six codes that title is made with.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// The first row of a statement with its named values bound; empty when none.
std::vector<Variant> Linha(const std::string& sql, const std::vector<std::pair<const char*, Variant>>& valores) {
  // The query object is local, so the first row's values are copied into r before it goes out of
  // scope. Callers tell "no such row" from "row with a null value" by testing r.empty() before
  // reading r[0].
  ConsultaSessao c;
  c.q.SQL().SetText(sql);
  // Names are bound after the text is set, so each name in valores must occur in the statement.
  // Callers that append CondicaoContaValida() also pass EMPRESA_ATUAL for this reason.
  for (const auto& [nome, valor] : valores) c.q.ParamByName(nome).SetValue(valor);
  c.q.Open();
  std::vector<Variant> r;
  if (c.q.IsEmpty()) return r;
  for (int i = 0; i < c.q.FieldCount(); ++i) r.push_back(c.q.Fields()[i].Value());
  return r;
}

}  // namespace

void TF_ParametrosVendaDetalhe::CriaAbaFundeinfra() {
  // With no list form the edits are still built, only with a null data source. The click handlers
  // further down use F_ParametrosVenda without this test, so it has to exist by the time a button
  // is pressed.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* aba = pgcFaturamento->Pages(4);
  // Makes a label and its bound edit together. The label's name is derived from the edit's:
  // "dbeFornecedor" gives "lbldbeFornecedor".
  auto edita = [this, ds, aba](const char* nome, const char* rotulo, const char* campo) {
    make<TLabel>(std::string("lbl") + nome).Parent(aba).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(aba).DataSource(ds).DataField(campo).Get();
  };
  // Search buttons start disabled; HabilitaFundeinfra switches them on with the edits, following
  // the Fundeinfra box.
  auto botao = [this, aba](const char* nome) {
    TSpeedButton* b = make<TSpeedButton>(nome).Parent(aba).Get();
    b->SetEnabled(false);
    return b;
  };
  auto rotulo = [this, aba](const char* nome) { return make<TLabel>(nome).Parent(aba).Caption("").Get(); };
  // A choice goes to the column, then the edit's exit check.
  auto pesquisa = [this](TSpeedButton* b, TDBEdit* e, const char* campo, std::string sql, int resultado,
                         bool comConta) {
    // Everything is captured by value because the handler runs long after this method and its
    // lambdas have ended.
    b->OnClick = [this, e, campo, sql, resultado, comConta](TObject*) {
      // Only the account search names the company in its condition, so the parameter is created
      // for that one alone, and before Open runs the statement.
      if (comConta)
        F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "EMPRESA_ATUAL").SetAsFloat(EmpresaAtual().AsFloat());
      // resultado is the position, counted from 1, of the column whose value is stored: 2 for
      // "Descrição, Código", 1 where the code comes first. A new statement must keep the two in
      // step.
      Variant v = F_PesquisaGlobalXE->Open(sql, resultado, 2, 1, pgWordSearch, "");
      // A null result means nothing was chosen; leaving here keeps the record out of edit state
      // and the old code in place.
      if (v.IsNull()) return;
      // The dataset must be in edit state before a field can be assigned, so this comes ahead of
      // SetValue.
      F_ParametrosVenda->dsMainTable->Edit();
      Campo(campo).SetValue(v);
      // Assigning the column does not make the edit lose focus, so its exit check is called by
      // hand to fill in the description. OnExit is read at click time, so it may be assigned
      // before or after this handler is built.
      if (e->OnExit) e->OnExit(e);
    };
  };
  // An emptied edit blanks its description at once.
  auto apaga = [](TDBEdit* e, TCustomLabel* l) {
    // Only the empty case is handled while typing. A partly typed code is not looked up; that
    // waits for the exit check.
    e->OnChange = [e, l](TObject*) {
      if (Trim(e->Text()).empty()) l->SetCaption("");
    };
  };

  cbkGerarFundeinfra->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::cbkGerarFundeinfraClick);
  dbeTipoImpostoFundeinfra = edita("dbeTipoImpostoFundeinfra", "Tipo Imposto", "TIPO_IMPOSTO_FUNDEINFRA");
  btPesquisaImpostoFundeinfra = botao("btPesquisaImpostoFundeinfra");
  lblDescricaoImpostoFundeinfra = make<TDBText>("lblDescricaoImpostoFundeinfra").Parent(aba).Get();
  lblDescricaoImpostoFundeinfra->SetDataSource(ds);
  lblDescricaoImpostoFundeinfra->SetDataField("DESCRICAO_IMPOSTO");
  dbeTipoImpostoFundeinfra->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    // The shortcut tests Enabled() itself, so the key does nothing while the page is switched off.
    if (Key == 114 && btPesquisaImpostoFundeinfra->Enabled()) btPesquisaImpostoFundeinfra->Click();
  };
  // This edit, like the cost object's, is not made by edita here, so its label is created on its
  // own and its handlers are attached below.
  make<TLabel>("lbldbeContaContabil").Parent(aba).Caption("Conta Contábil");
  btnContaContabilFundeinfra = botao("btnContaContabilFundeinfra");
  lblDescricaoContaContabil = rotulo("lblDescricaoContaContabil");
  dbeFornecedor = edita("dbeFornecedor", "Fornecedor", "FORNECEDOR_FUNDEINFRA");
  btnFornecedorFundeinfra = botao("btnFornecedorFundeinfra");
  lblDescricaoFornecedor = rotulo("lblDescricaoFornecedor");
  dbeEspecie = edita("dbeEspecie", "Espécie", "ESPECIE_FUNDEINFRA");
  btnEspecieFundeinfra = botao("btnEspecieFundeinfra");
  lblDescricaoEspecie = rotulo("lblDescricaoEspecie");
  dbeEmpresaLocal = edita("dbeEmpresaLocal", "Empresa Local", "EMPRESA_LOCAL_FUNDEINFRA");
  btnEmpresaLocalFundeinfra = botao("btnEmpresaLocalFundeinfra");
  lblDescricaoEmpresaLocal = rotulo("lblDescricaoEmpresaLocal");
  make<TLabel>("lbldbeObjetoCusto").Parent(aba).Caption("Objeto Custo");
  btnObjetoCustoFundeinfra = botao("btnObjetoCustoFundeinfra");
  lblDescricaoObjetoCusto = rotulo("lblDescricaoObjetoCusto");
  dbePrefixoDocumento = edita("dbePrefixoDocumento", "Prefixo Documento", "PREFIXO_DOCUMENTO_FUNDEINFRA");
  dbsDiaVencimento = edita("dbsDiaVencimento", "Dia Vencimento", "DIAS_VENCIMENTO_FUNDEINFRA");
  cbkVencimentoProximoMes = make<TDBCheckBox>("cbkVencimentoProximoMes").Parent(aba)
                                .Caption("Vencimento no Próximo Mês").DataSource(ds)
                                .DataField("VENCIMENTO_PROX_MES_FUNDEINFRA")
                                .With([](TDBCheckBox& c) {
                                  c.SetValueChecked("1");
                                  c.SetValueUnchecked("0");
                                })
                                .Get();
  // Items and stored values pair by position: the first choice writes E, the second A. Reordering
  // one list without the other would change the meaning of saved records.
  cxDBRadioGroup6 = make<TDBRadioGroup>("cxDBRadioGroup6").Parent(aba).Caption("Recolhimento").DataSource(ds)
                        .DataField("RECOLHIMENTO_FUNDEINFRA")
                        .Items({"Na emissão da Nota", "Periodicamente na Apuração"})
                        .With([](TDBRadioGroup& r) { r.SetValues({"E", "A"}); });

  dbeEmpresaLocal->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeEmpresaLocalExit);
  dbeEspecie->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeEspecieExit);
  dbeFornecedor->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeFornecedorExit);
  dbeContaContabil->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeContaContabilExit);
  dbeObjetoCusto->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeObjetoCustoExit);
  dbeTipoImpostoFundeinfra->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeTipoImpostoFundeinfraExit);
  apaga(dbeEmpresaLocal, lblDescricaoEmpresaLocal);
  apaga(dbeEspecie, lblDescricaoEspecie);
  apaga(dbeFornecedor, lblDescricaoFornecedor);
  apaga(dbeContaContabil, lblDescricaoContaContabil);
  apaga(dbeObjetoCusto, lblDescricaoObjetoCusto);
  apaga(dbeTipoImpostoFundeinfra, lblDescricaoImpostoFundeinfra);

  pesquisa(btPesquisaImpostoFundeinfra, dbeTipoImpostoFundeinfra, "TIPO_IMPOSTO_FUNDEINFRA",
           "SELECT DESCRICAO \"Descrição\", CODIGO_TIPO_IMPOSTO \"Código\" FROM ZELOR_FIS.TIPO_IMPOSTO ORDER BY DESCRICAO",
           2, false);
  // The condition's text is joined once, when the page is built, while the company's value is
  // bound again at each click.
  pesquisa(btnContaContabilFundeinfra, dbeContaContabil, "CONTA_CONTABIL_FUNDEINFRA",
           std::string("SELECT C.DESCRICAO \"Descrição\", C.CONTA \"Conta\" FROM ZELOR_FIS.CONTA_CONTABIL C WHERE ") +
               CondicaoContaValida(),
           2, true);
  pesquisa(btnFornecedorFundeinfra, dbeFornecedor, "FORNECEDOR_FUNDEINFRA",
           "SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Nome do Fornecedor\" FROM ZELOR_MAT.FORNECEDOR", 1, false);
  // The stored code is the first column, SEQUENCIAL_ESPECIE_TITULO, not the CODIGO_ESPECIE the
  // user recognises. dbeEspecieExit looks up by the same key.
  pesquisa(btnEspecieFundeinfra, dbeEspecie, "ESPECIE_FUNDEINFRA",
           "SELECT SEQUENCIAL_ESPECIE_TITULO \"Cód\", CODIGO_ESPECIE || ' - ' || DESCRICAO \"Descrição\", "
           "CODIGO_ESPECIE \"Código\" FROM ZELOR_FIN.ESPECIE_TITULO",
           1, false);
  pesquisa(btnEmpresaLocalFundeinfra, dbeEmpresaLocal, "EMPRESA_LOCAL_FUNDEINFRA",
           "SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_EMPRESA \"Código\" FROM ZELOR_FIS.EMPRESA", 2, false);
  // The cost objects are listed as the exit check would restrict them; the check does not restrict again.
  btnObjetoCustoFundeinfra->OnClick = [this](TObject*) {
    // Unlike the other searches, the statement is put together at each click, because it depends
    // on the account the record holds at that moment.
    std::string sql = "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM ZELOR_GER.OBJETO_CUSTO O "
                      "WHERE O.ATIVO = 1";
    if (plano_contas_unificado == 1) {
      std::vector<Variant> conta =
          Linha(std::string("SELECT C.POSSUI_CENTRO_CUSTO, C.CODIGO_CONTA_CONTABIL FROM ZELOR_FIS.CONTA_CONTABIL C "
                            "WHERE C.CONTA = :CONTA AND ") +
                    CondicaoContaValida(),
                {{"CONTA", Variant(VarToStr(Campo("CONTA_CONTABIL_FUNDEINFRA").Value()))}, {"EMPRESA_ATUAL", EmpresaAtual()}});
      // The list is narrowed only when the account is found and its cost-centre flag reads 1;
      // otherwise every active cost object is offered.
      if (!conta.empty() && VarToStr(conta[0]) == "1") {
        const std::string codigo = VarToStr(conta[1]);
        // An account with no linked objects accepts all of them, hence the NOT EXISTS branch. With
        // links to objects 5 and 8 that branch is false and only those two are listed.
        sql += " AND (NOT EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = " +
               codigo +
               ") OR O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
               "WHERE X.CODIGO_CONTA_CONTABIL = " +
               codigo + "))";
      }
    }
    Variant v = F_PesquisaGlobalXE->Open(sql, 2, 2, 1, pgWordSearch, "");
    if (v.IsNull()) return;
    F_ParametrosVenda->dsMainTable->Edit();
    Campo("OBJETO_CUSTO_FUNDEINFRA").SetValue(v);
    // The check still runs in full for the description and the active flag; only the account
    // restriction, already applied by the list, is left out.
    SaidaSemRestricaoConta([this] { dbeObjetoCustoExit(dbeObjetoCusto); });
  };
}

// Puts the six edits and their buttons in one state together. AClearFields separates a user's
// untick, which also empties the codes, from showing a record, which must not change it.
void TF_ParametrosVendaDetalhe::HabilitaFundeinfra(bool AStatus, TColor ACor, bool AClearFields) {
  for (TDBEdit* e : {dbeEmpresaLocal, dbeEspecie, dbeFornecedor, dbeContaContabil, dbeObjetoCusto,
                     dbeTipoImpostoFundeinfra}) {
    e->SetEnabled(AStatus);
    e->SetColor(ACor);
  }
  for (TSpeedButton* b : {btnEmpresaLocalFundeinfra, btnEspecieFundeinfra, btnFornecedorFundeinfra,
                          btnContaContabilFundeinfra, btnObjetoCustoFundeinfra, btPesquisaImpostoFundeinfra})
    b->SetEnabled(AStatus);
  if (!AClearFields) return;
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // With the query closed there are no columns to empty, so only the captions below are blanked.
  if (t->Active()) {
    // Clearing a field needs edit or insert state; a dataset already in one of them is left as it
    // is. Nothing is posted here, so the emptied codes stay part of the pending edit.
    if (t->State() != dsEdit && t->State() != dsInsert) t->Edit();
    for (const char* c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA",
                          "CONTA_CONTABIL_FUNDEINFRA", "OBJETO_CUSTO_FUNDEINFRA", "TIPO_IMPOSTO_FUNDEINFRA"})
      if (!Campo(c).IsNull()) Campo(c).Clear();
  }
  // The captions are blanked directly rather than left to the edits' OnChange, so they go even
  // when no column was changed.
  for (TCustomLabel* l : std::initializer_list<TCustomLabel*>{lblDescricaoEmpresaLocal, lblDescricaoEspecie,
                                                              lblDescricaoFornecedor, lblDescricaoContaContabil,
                                                              lblDescricaoObjetoCusto, lblDescricaoImpostoFundeinfra})
    l->SetCaption("");
}

void TF_ParametrosVendaDetalhe::cbkGerarFundeinfraClick(TObject*) {
  // Unticking empties the six codes in the record at once. Ticking again only enables the edits;
  // it does not bring the codes back.
  if (cbkGerarFundeinfra->Checked())
    HabilitaFundeinfra(true, clWindow, false);
  else
    HabilitaFundeinfra(false, clMenu, true);
}

// The box does not click when it shows a record: its state is applied here, without emptying.
void TF_ParametrosVendaDetalhe::MostraFundeinfra() {
  // The exit checks double as loaders of the descriptions: a blank code blanks its caption, a
  // filled one is looked up. They run whether the box is ticked or not.
  HabilitaFundeinfra(cbkGerarFundeinfra->Checked(), clWindow, false);
  dbeEmpresaLocalExit(dbeEmpresaLocal);
  dbeEspecieExit(dbeEspecie);
  dbeFornecedorExit(dbeFornecedor);
  dbeContaContabilExit(dbeContaContabil);
  dbeObjetoCustoExit(dbeObjetoCusto);
  dbeTipoImpostoFundeinfraExit(dbeTipoImpostoFundeinfra);
  // The first call painted the edits as active, so an unticked record gets the disabled colour
  // here. The clearing call used by the click would have emptied its codes.
  if (!cbkGerarFundeinfra->Checked())
    for (TDBEdit* e : {dbeEmpresaLocal, dbeEspecie, dbeFornecedor, dbeContaContabil, dbeObjetoCusto,
                       dbeTipoImpostoFundeinfra})
      e->SetColor(clMenu);
}

namespace {
// A refused code: the message, the focus back, the description blank, the exit refused.
[[noreturn]] void Recusa(TDBEdit* e, TCustomLabel* l, const char* texto) {
  // Abort raises an exception, so this never returns and everything else must happen before it.
  // Callers rely on that: the line after a Recusa may read the looked-up value without another
  // test.
  MessageDlg(texto, mtWarning, Buttons({mbOK}));
  // The checks are also run by MostraFundeinfra, when the edit may be disabled, so focus moves
  // only if the edit can take it.
  if (e->CanFocus()) e->SetFocus();
  l->SetCaption("");
  Abort();
}
}  // namespace

void TF_ParametrosVendaDetalhe::dbeEmpresaLocalExit(TObject*) {
  // The edit's text decides whether there is anything to check, but the lookup uses the column's
  // value. The other exit checks follow the same pattern.
  if (Trim(dbeEmpresaLocal->Text()).empty()) {
    lblDescricaoEmpresaLocal->SetCaption("");
    return;
  }
  Variant nome = BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                 Campo("EMPRESA_LOCAL_FUNDEINFRA").Value());
  if (nome.IsNull()) {
    // This refusal does not go through Recusa: it is shown as an error and leaves the code, the
    // caption and the focus as they are.
    MessageDlg("Empresa não encontrada. Verifique!", mtError, Buttons({mbOK}));
    Abort();
  }
  lblDescricaoEmpresaLocal->SetCaption(nome.AsString());
}

void TF_ParametrosVendaDetalhe::dbeEspecieExit(TObject*) {
  if (Trim(dbeEspecie->Text()).empty()) {
    lblDescricaoEspecie->SetCaption("");
    return;
  }
  // The caption joins code and description in the statement itself, so a code AB described as
  // "Boleto" shows as "AB - Boleto".
  std::vector<Variant> r = Linha(
      "SELECT CODIGO_ESPECIE || ' - ' || DESCRICAO FROM ZELOR_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = :V",
      {{"V", Campo("ESPECIE_FUNDEINFRA").Value()}});
  if (r.empty()) Recusa(dbeEspecie, lblDescricaoEspecie, "Espécie não encontrada, por favor, verifique!");
  lblDescricaoEspecie->SetCaption(VarToStr(r[0]));
}

void TF_ParametrosVendaDetalhe::dbeFornecedorExit(TObject*) {
  if (Trim(dbeFornecedor->Text()).empty()) {
    lblDescricaoFornecedor->SetCaption("");
    return;
  }
  Variant nome = BuscaValorCampo("ZELOR_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR",
                                 Campo("FORNECEDOR_FUNDEINFRA").Value());
  // An unknown supplier keeps its code in the column, so the user can correct it after the
  // message.
  if (nome.IsNull()) Recusa(dbeFornecedor, lblDescricaoFornecedor, "Fornecedor não encontrado. por favor, verifique!");
  lblDescricaoFornecedor->SetCaption(nome.AsString());
}

void TF_ParametrosVendaDetalhe::dbeTipoImpostoFundeinfraExit(TObject*) {
  if (Trim(dbeTipoImpostoFundeinfra->Text()).empty()) {
    lblDescricaoImpostoFundeinfra->SetCaption("");
    return;
  }
  Variant d = BuscaValorCampo("ZELOR_FIS.TIPO_IMPOSTO", "DESCRICAO", "CODIGO_TIPO_IMPOSTO",
                              Campo("TIPO_IMPOSTO_FUNDEINFRA").Value());
  if (d.IsNull())
    Recusa(dbeTipoImpostoFundeinfra, lblDescricaoImpostoFundeinfra,
           "Tipo de Imposto Fundeinfra não localizado, por favor verifique!");
  lblDescricaoImpostoFundeinfra->SetCaption(d.AsString());
}

void TF_ParametrosVendaDetalhe::dbeContaContabilExit(TObject*) {
  TField& conta = Campo("CONTA_CONTABIL_FUNDEINFRA");
  if (Trim(dbeContaContabil->Text()).empty()) {
    lblDescricaoContaContabil->SetCaption("");
    // Emptying the edit also empties the column, since the cost-object check reads the account
    // from the column and not from the edit. The IsNull test avoids touching a field that is
    // already empty.
    if (!conta.IsNull()) conta.Clear();
    return;
  }
  // The account is bound as text and must meet the same condition as the search button's list, so
  // an existing account outside that condition is refused too.
  std::vector<Variant> r =
      Linha(std::string("SELECT C.DESCRICAO FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND ") +
                CondicaoContaValida(),
            {{"CONTA", Variant(VarToStr(conta.Value()))}, {"EMPRESA_ATUAL", EmpresaAtual()}});
  if (r.empty()) {
    // The column is cleared before Recusa, because nothing after that call would run.
    conta.Clear();
    Recusa(dbeContaContabil, lblDescricaoContaContabil, "Conta Contábil não encontrada, por favor, verifique");
  }
  lblDescricaoContaContabil->SetCaption(VarToStr(r[0]));
}

void TF_ParametrosVendaDetalhe::dbeObjetoCustoExit(TObject*) {
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // The check may have to clear the column, which needs edit or insert state. In any other state
  // it leaves at once, with the caption untouched.
  if (t->State() != dsEdit && t->State() != dsInsert) return;
  TField& objeto = Campo("OBJETO_CUSTO_FUNDEINFRA");
  if (Trim(dbeObjetoCusto->Text()).empty()) {
    lblDescricaoObjetoCusto->SetCaption("");
    return;
  }
  // Inactive objects are filtered in the statement, so they fail in the same way as codes that do
  // not exist.
  std::string sql =
      "SELECT O.DESCRICAO, O.CODIGO_OBJETO_CUSTO FROM ZELOR_GER.OBJETO_CUSTO O\n"
      " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1";
  std::vector<std::pair<const char*, Variant>> valores = {{"OBJETO", objeto.Value()}};
  // The flag lets the search button run this check without the account restriction; on a normal
  // exit both conditions decide.
  if (plano_contas_unificado == 1 && vValidaObjetoCustoDaContaContabil) {
    std::vector<Variant> conta =
        Linha(std::string("SELECT C.POSSUI_CENTRO_CUSTO, C.CODIGO_CONTA_CONTABIL FROM ZELOR_FIS.CONTA_CONTABIL C "
                          "WHERE C.CONTA = :CONTA AND ") +
                  CondicaoContaValida(),
              {{"CONTA", Variant(VarToStr(Campo("CONTA_CONTABIL_FUNDEINFRA").Value()))}, {"EMPRESA_ATUAL", EmpresaAtual()}});
    // The tests run left to right: conta[0] and conta[1] are read only when the account was found,
    // and the link table is queried only when its flag is 1. An account without links leaves any
    // active object valid; with links to 5 and 8, object 6 returns no row and is refused.
    if (!conta.empty() && VarToStr(conta[0]) == "1" &&
        !Linha("SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_CONTA_CONTABIL = :C", {{"C", conta[1]}})
             .empty()) {
      sql += "\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
             " WHERE X.CODIGO_CONTA_CONTABIL = :CONTA_OBJETO)";
      // The value is added together with the clause that names it, so the statement and the bound
      // list always match.
      valores.push_back({"CONTA_OBJETO", conta[1]});
    }
  }
  std::vector<Variant> r = Linha(sql, valores);
  // No row covers an unknown object, an inactive one and one not linked to the account. The column
  // is cleared before Abort, so the refused code does not stay in the record.
  if (r.empty()) {
    MessageDlg("O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.", mtWarning,
               Buttons({mbOK}));
    lblDescricaoObjetoCusto->SetCaption("");
    objeto.Clear();
    Abort();
  }
  // Here the object exists but has no description; it is refused as not found, and its code stays
  // in the column.
  if (VarToStr(r[0]).empty()) Recusa(dbeObjetoCusto, lblDescricaoObjetoCusto, "Objeto Custo não encontrado, por favor, verifique!");
  lblDescricaoObjetoCusto->SetCaption(VarToStr(r[0]));
}
