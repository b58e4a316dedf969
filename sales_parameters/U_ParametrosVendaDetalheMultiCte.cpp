// The Multi CTe integration page: whether freight documents come from the
// service, and the codes they are entered with.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

// Builds the controls of the page and wires them. The activation box and the category, account and
// cost-object edits are not made here but are dereferenced below, so they must exist before this
// runs, as must the sixth page of pgcIntegracao.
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
  txtAPIIntegracaoMultiCTe = RotuloDescricao(aba, "txtAPIIntegracaoMultiCTe", "DESC_INTEGRACAO_API_MULTI_CTE");
  txtCategoriaCTe = RotuloDescricao(aba, "txtCategoriaCTe", "DESCR_CATEGORIA_CTE");
  txtCategoriaCTeComplementar = RotuloDescricao(aba, "txtCategoriaCTeComplementar", "DESCR_CATEGORIA_CTE_COMPL");
  txtContaContabilMultiCteDistribuicaoFinanceira =
      RotuloDescricao(aba, "txtContaContabilMultiCteDistribuicaoFinanceira", "DESCR_CONTA_CONTABIL_MC");
  txtObjetoCustoMultiCteDistribuicaoFinanceira =
      RotuloDescricao(aba, "txtObjetoCustoMultiCteDistribuicaoFinanceira", "DESCR_OBJETO_CUSTO_MC");
  using E = TF_ParametrosVendaDetalhe;
  // Pairs each button with its handler, so a new lookup needs one more entry here and, for the
  // typed code, one in the exit loop below. The buttons must already be assigned, since the pairs
  // copy the pointers as they stand.
  for (auto [b, clique] : {std::pair{btnAPIIntegracaoMultiCTe, &E::btnAPIIntegracaoMultiCTeClick},
                           std::pair{btnCategoriaCTe, &E::btnCategoriaCTeClick},
                           std::pair{btnCategoriaCTeComplementar, &E::btnCategoriaCTeComplementarClick},
                           std::pair{sbContaContabilMultiCteDistribuicaoFinanceira,
                                     &E::sbContaContabilMultiCteDistribuicaoFinanceiraClick},
                           std::pair{sbObjetoCustoMultiCteDistribuicaoFinanceira,
                                     &E::sbObjetoCustoMultiCteDistribuicaoFinanceiraClick}})
    b->OnClick = ui::Bind(this, clique);
  // The exits fill the descriptions. The list buttons run these same handlers after writing a
  // choice, so a code typed and a code picked end in the same lookup.
  for (auto [e, saida] : {std::pair{edtAPIIntegracaoMultiCTe, &E::edtAPIIntegracaoMultiCTeExit},
                          std::pair{dbeCategoriaCTe, &E::dbeCategoriaCTeExit},
                          std::pair{dbeCategoriaCTeComplementar, &E::dbeCategoriaCTeComplementarExit},
                          std::pair{dbeContaContabilMultiCteDistribuicaoFinanceira,
                                    &E::dbeContaContabilMultiCteDistribuicaoFinanceiraExit},
                          std::pair{dbeObjetoCustoMultiCteDistribuicaoFinanceira,
                                    &E::dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit}})
    e->OnExit = ui::Bind(this, saida);
  // F3 in the API and category edits; the distribution edits have none.
  for (auto [e, b] : {std::pair{edtAPIIntegracaoMultiCTe, btnAPIIntegracaoMultiCTe},
                      std::pair{dbeCategoriaCTe, btnCategoriaCTe},
                      std::pair{dbeCategoriaCTeComplementar, btnCategoriaCTeComplementar}}) {
    // A plain copy of the pointer, because a lambda cannot capture a structured binding before
    // C++20; captured by value, it also outlives the loop pass.
    TSpeedButton* botao = b;
    e->OnKeyDown = [botao](TObject*, uint16_t& Key, TShiftState) {
      // Key 114 is F3. It goes through the button's click, so the shortcut and the mouse share one
      // path.
      if (Key == 114) botao->Click();
    };
  }
  // Click and exit run the same handler. Running it twice does no harm: the second pass sets the
  // same enabled state and finds the columns already empty.
  ckbAtivarIntegracaoMultiCTe->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick);
  ckbAtivarIntegracaoMultiCTe->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick);
  // The named step calls the method directly, without the visibility test of the click handler, so
  // it also takes effect while the form is not yet shown.
  DefinePasso("HabilitaIntegracaoMultiCTe",
              [this] { HabilitaIntegracaoMultiCTe(ckbAtivarIntegracaoMultiCTe->Checked()); });
}

void TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick(TObject*) {
  // A click raised while the form is hidden is ignored, so the box changing at that time neither
  // disables nor empties anything through this path.
  if (!Visible()) return;
  try {
    HabilitaIntegracaoMultiCTe(ckbAtivarIntegracaoMultiCTe->Checked());
  } catch (...) {
    // When emptying the columns fails, the controls have already been disabled; this enables them
    // again so the user can still reach the values. With true the method returns before it touches
    // the record, and the exception goes no further.
    HabilitaIntegracaoMultiCTe(true);
  }
}

// Inactive on a record being edited empties the page's columns, also when
// the editor opens such a record.
void TF_ParametrosVendaDetalhe::HabilitaIntegracaoMultiCTe(bool Ativo) {
  // The list type is spelled out because edits and buttons are different pointer types, from which
  // no common element type would be deduced.
  for (TControl* c : std::initializer_list<TControl*>{
           edtAPIIntegracaoMultiCTe, btnAPIIntegracaoMultiCTe, edtCodigoFilialIntegracaoMultiCTe, dbeCategoriaCTe,
           btnCategoriaCTe, dbeCategoriaCTeComplementar, btnCategoriaCTeComplementar,
           dbeContaContabilMultiCteDistribuicaoFinanceira, sbContaContabilMultiCteDistribuicaoFinanceira,
           dbeObjetoCustoMultiCteDistribuicaoFinanceira, sbObjetoCustoMultiCteDistribuicaoFinanceira})
    c->SetEnabled(Ativo);
  // Activating only enables the controls: values emptied earlier are not brought back.
  if (Ativo) return;
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // Columns can be written only while the record is in edit or insert. On a record merely being
  // browsed the controls are disabled and the stored values stay.
  if (!t->Active() || (t->State() != dsEdit && t->State() != dsInsert)) return;
  // Codes and their descriptions go together, so no description is left without its code. Columns
  // already null are skipped and so are not written needlessly.
  for (const char* c : {"CODIGO_FILIAL_INTEG_MULTI_CTE", "ID_INTEGRACAO_API_MULTI_CTE", "DESC_INTEGRACAO_API_MULTI_CTE",
                        "DESCR_CATEGORIA_CTE_COMPL", "DESCR_CATEGORIA_CTE", "MULTICTE_CATEGORIA", "MULTICTE_COMP_CATEGORIA",
                        "MULTICTE_CONTA_CONTABIL", "MULTICTE_OBJETO_CUSTO", "DESCR_CONTA_CONTABIL_MC",
                        "DESCR_OBJETO_CUSTO_MC"})
    if (!Campo(c).IsNull()) Campo(c).Clear();
}

// ------------------------------------------------------------- lookups

const char* TF_ParametrosVendaDetalhe::CondicaoContaValida() {
  // A WHERE fragment shared by the account list, the account exit and the linked-account search,
  // so that all three accept the same accounts: active, visible to finance, without child
  // accounts, and belonging to the current company or to a company that has it as a FILIAL. The
  // calling query must alias the account table as C and bind :EMPRESA_ATUAL.
  return "C.ATIVA = 1\n"
         "   AND C.VISIVEL_FINANCEIRO = 1\n"
         "   AND (C.CODIGO_EMPRESA = :EMPRESA_ATUAL\n"
         "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F\n"
         "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA_ATUAL))\n"
         "   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0";
}

// Returns the account's internal code when the cost objects must be limited to those linked to it,
// and Null when there is no limit. Null comes back when plano_contas_unificado is not 1, when no
// valid account has that number, when the account does not use cost centres, or when no object is
// linked to it. Callers add the restriction only on a value.
Variant TF_ParametrosVendaDetalhe::ContaComObjetosVinculados(const Variant& Conta) {
  if (plano_contas_unificado != 1) return Null;
  ConsultaSessao c;
  c.q.SQL().SetText(std::string("SELECT C.CODIGO_CONTA_CONTABIL FROM ZELOR_FIS.CONTA_CONTABIL C\n"
                                " WHERE C.CONTA = :CONTA AND C.POSSUI_CENTRO_CUSTO = 1 AND ") +
                    CondicaoContaValida() +
                    "\n   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
                    "                WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)");
  // The chart keeps the account number as text; the record as a number.
  c.q.ParamByName("CONTA").SetAsString(VarToStr(Conta));
  // The condition names this parameter twice; binding by name covers both places.
  c.q.ParamByName("EMPRESA_ATUAL").SetAsFloat(EmpresaAtual().AsFloat());
  c.q.Open();
  // The value is read from the open query, and the method returns a Variant so that "no row" stays
  // distinct from a code.
  return c.q.IsEmpty() ? Variant(Null) : c.q.Fields()[0].Value();
}

namespace {

// The description comes first because the exit reads it as field 0, while the search takes the
// code from column 2. The text ends inside its WHERE clause so that further AND conditions can
// simply be appended.
const char* const kObjetosAtivos =
    "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM ZELOR_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1";
// Appended only when a linked account was found. Whoever adds it must also supply :CONTA_OBJETO,
// and must not set that parameter otherwise, since the query then has no such name.
const char* const kSoVinculados =
    "\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
    "                                  WHERE X.CODIGO_CONTA_CONTABIL = :CONTA_OBJETO)";

// The list's choice written as a number, then the field's exit.
void Escreve(TF_ParametrosVendaDetalhe& f, TDBEdit* e, const char* coluna, const Variant& v) {
  // The column is set before the exit runs, because the exit handlers look up the value held by
  // the record. A refusal in the exit travels on to the caller as an exception.
  f.Campo(coluna).SetAsFloat(F_ParametrosVenda->ConverteVariantEmValor(v));
  if (e->OnExit) e->OnExit(e);
}

// Warns, returns the focus to the edit, clears the description and ends with Abort, whose
// exception shows no message of its own. The code typed stays in the edit for correction. It never
// returns, so callers use the found value right after it without an else.
[[noreturn]] void Recusa(TDBEdit* e, TField& descricao, const char* texto) {
  MessageDlg(texto, mtWarning, Buttons({mbOK}));
  if (e->CanFocus()) e->SetFocus();
  descricao.SetAsString("");
  Abort();
}

}  // namespace

void TF_ParametrosVendaDetalhe::btnAPIIntegracaoMultiCTeClick(TObject*) {
  // A disabled button stops here, before the record is put into edit, which matters because F3
  // also arrives through the button's click.
  if (!btnAPIIntegracaoMultiCTe->Enabled()) return;
  EditaRegistro();
  edtAPIIntegracaoMultiCTe->SetFocus();
  // The first number after the query text is the position of the column whose value comes back: 1
  // here, as the code is first, and 2 in the lists that begin with the description.
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT ID_INTEGRACAO_API \"Código\", NOME \"Descrição\" FROM ZELOR_MAT.INTEGRACAO_API", 1, 2, 3, pgWordSearch, "");
  // Null means nothing was chosen, and the column keeps its value.
  if (!v.IsNull()) Escreve(*this, edtAPIIntegracaoMultiCTe, "ID_INTEGRACAO_API_MULTI_CTE", v);
}

namespace {
// Active categories, those under user permission only when granted to the connected user.
const char* const kCategorias =
    "SELECT C.DESCRICAO \"Descrição\", C.SEQUENCIAL_CATEGORIA_ENTRADA \"Código\"\n"
    "  FROM ZELOR_MAT.CATEGORIA_NOTA_ENTRADA C\n"
    " WHERE C.ATIVA = 1\n"
    "   AND (C.UTILIZA_PERMISSAO_USUARIO = 0\n"
    "        OR (C.UTILIZA_PERMISSAO_USUARIO = 1\n"
    "            AND EXISTS (SELECT 1 FROM ZELOR_MAT.CATEGORIA_ENTRADA_USUARIO U\n"
    "                         WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "                           AND U.USUARIO = USER)))";
}  // namespace

// Both category buttons offer the same permission-filtered list and differ only in the column and
// the edit they fill. The filter applies to the list alone: the exit that follows looks the code
// up without it.
void TF_ParametrosVendaDetalhe::btnCategoriaCTeClick(TObject*) {
  EditaRegistro();
  Variant v = F_PesquisaGlobalXE->Open(kCategorias, 2, 2, 1, pgWordSearch, "");
  if (!v.IsNull()) Escreve(*this, dbeCategoriaCTe, "MULTICTE_CATEGORIA", v);
}

void TF_ParametrosVendaDetalhe::btnCategoriaCTeComplementarClick(TObject*) {
  EditaRegistro();
  Variant v = F_PesquisaGlobalXE->Open(kCategorias, 2, 2, 1, pgWordSearch, "");
  if (!v.IsNull()) Escreve(*this, dbeCategoriaCTeComplementar, "MULTICTE_COMP_CATEGORIA", v);
}

void TF_ParametrosVendaDetalhe::sbContaContabilMultiCteDistribuicaoFinanceiraClick(TObject*) {
  EditaRegistro();
  // The parameter is created on the search form's own query before Open receives the text that
  // names it, and must carry exactly the name used in CondicaoContaValida.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "EMPRESA_ATUAL").SetAsFloat(EmpresaAtual().AsFloat());
  Variant v = F_PesquisaGlobalXE->Open(
      std::string("SELECT C.DESCRICAO \"Descrição\", C.CONTA \"Conta\" FROM ZELOR_FIS.CONTA_CONTABIL C WHERE ") +
          CondicaoContaValida(),
      2, 2, 1, pgWordSearch, "");
  if (!v.IsNull())
    Escreve(*this, dbeContaContabilMultiCteDistribuicaoFinanceira, "MULTICTE_CONTA_CONTABIL", v);
}

// The list offers what the exit would accept; the exit then skips the account restriction.
void TF_ParametrosVendaDetalhe::sbObjetoCustoMultiCteDistribuicaoFinanceiraClick(TObject*) {
  // The account comes first because it decides which cost objects are offered. Without one the
  // click warns and aborts before the record is put into edit.
  const TField& conta = Campo("MULTICTE_CONTA_CONTABIL");
  if (conta.IsNull() || Trim(conta.AsString()).empty()) {
    MessageDlg("Informe o campo \"Conta Contábil\".", mtWarning, Buttons({mbOK}));
    Abort();
  }
  EditaRegistro();
  std::string sql = kObjetosAtivos;
  // Null here leaves the list at all active objects; a value narrows it to the linked ones and is
  // bound as the parameter of the appended text.
  const Variant vinculada = ContaComObjetosVinculados(conta.Value());
  if (!vinculada.IsNull()) {
    sql += kSoVinculados;
    F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "CONTA_OBJETO").SetValue(vinculada);
  }
  Variant v = F_PesquisaGlobalXE->Open(sql, 2, 2, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo("MULTICTE_OBJETO_CUSTO").SetAsFloat(F_ParametrosVenda->ConverteVariantEmValor(v));
  // The object came from a list already narrowed by account, so the exit is run with that check
  // off and only has to find the active object and its description.
  SaidaSemRestricaoConta(
      [this] { dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit(dbeObjetoCustoMultiCteDistribuicaoFinanceira); });
}

// Runs the given exit with the account check switched off and switches it on again whichever way
// the exit ends. Only use it for a value that was already picked under the restriction.
void TF_ParametrosVendaDetalhe::SaidaSemRestricaoConta(const std::function<void()>& Saida) {
  vValidaObjetoCustoDaContaContabil = false;
  try {
    Saida();
  } catch (...) {
    // The exits refuse a value by Abort, which is an exception, so this path is an ordinary one.
    // Without the reset, cost objects typed later would no longer be checked against the account.
    vValidaObjetoCustoDaContaContabil = true;
    throw;
  }
  vValidaObjetoCustoDaContaContabil = true;
}

void TF_ParametrosVendaDetalhe::edtAPIIntegracaoMultiCTeExit(TObject*) {
  if (!EmEdicao()) return;
  TField& id = Campo("ID_INTEGRACAO_API_MULTI_CTE");
  TField& descricao = Campo("DESC_INTEGRACAO_API_MULTI_CTE");
  // Zero counts as no code at all: the description is cleared and no warning appears.
  if (id.IsNull() || id.AsFloat() == 0) {
    if (!descricao.IsNull()) descricao.Clear();
    return;
  }
  CampoPesquisa::Obrigatorio(id, descricao, "ZELOR_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API",
                             "ATENÇÃO! API Integração não localizad. Por favor verifique.", false, false);
}

namespace {
// A category typed is looked up whatever its state or permission.
void DescreveCategoria(TF_ParametrosVendaDetalhe& f, TDBEdit* e, const char* coluna, const char* descricao,
                       const char* aviso) {
  // Leaving the field on a record that is not being edited must not write the description.
  if (!f.EmEdicao()) return;
  TField& d = f.Campo(descricao);
  if (Trim(e->Text()).empty()) {
    d.SetAsString("");
    return;
  }
  // The lookup uses the record's column rather than the edit's text, which serves only to tell an
  // empty field. After a choice from the list, Escreve has set that column just before.
  const Variant v = BuscaValorCampo("ZELOR_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA",
                                    f.Campo(coluna).Value());
  if (v.IsNull()) Recusa(e, d, aviso);
  d.SetValue(v);
}
}  // namespace

void TF_ParametrosVendaDetalhe::dbeCategoriaCTeExit(TObject*) {
  DescreveCategoria(*this, dbeCategoriaCTe, "MULTICTE_CATEGORIA", "DESCR_CATEGORIA_CTE",
                    "Categoria CTe não encontrada, por favor, verifique");
}

void TF_ParametrosVendaDetalhe::dbeCategoriaCTeComplementarExit(TObject*) {
  DescreveCategoria(*this, dbeCategoriaCTeComplementar, "MULTICTE_COMP_CATEGORIA", "DESCR_CATEGORIA_CTE_COMPL",
                    "Categoria CTe Complementar não encontrada, por favor, verifique");
}

// Accepts an account only under the condition the list uses, so a number that exists but is
// inactive, has child accounts or belongs to an unrelated company is refused like an unknown one.
void TF_ParametrosVendaDetalhe::dbeContaContabilMultiCteDistribuicaoFinanceiraExit(TObject*) {
  if (!EmEdicao()) return;
  TField& d = Campo("DESCR_CONTA_CONTABIL_MC");
  if (Trim(dbeContaContabilMultiCteDistribuicaoFinanceira->Text()).empty()) {
    d.SetAsString("");
    return;
  }
  ConsultaSessao c;
  c.q.SQL().SetText(std::string("SELECT C.DESCRICAO FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND ") +
                    CondicaoContaValida());
  // Sent as text because the chart's CONTA column is text.
  c.q.ParamByName("CONTA").SetAsString(VarToStr(Campo("MULTICTE_CONTA_CONTABIL").Value()));
  c.q.ParamByName("EMPRESA_ATUAL").SetAsFloat(EmpresaAtual().AsFloat());
  c.q.Open();
  if (c.q.IsEmpty())
    Recusa(dbeContaContabilMultiCteDistribuicaoFinanceira, d, "Conta Contábil não encontrada, por favor, verifique");
  d.SetValue(c.q.Fields()[0].Value());
}

// Checks the object in two stages: the query must return a row, meaning the object is active and
// allowed for the account, and that row must carry a description.
void TF_ParametrosVendaDetalhe::dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit(TObject*) {
  if (!EmEdicao()) return;
  TField& objeto = Campo("MULTICTE_OBJETO_CUSTO");
  TField& d = Campo("DESCR_OBJETO_CUSTO_MC");
  if (Trim(dbeObjetoCustoMultiCteDistribuicaoFinanceira->Text()).empty()) {
    d.SetAsString("");
    return;
  }
  std::string sql = std::string(kObjetosAtivos) + " AND O.CODIGO_OBJETO_CUSTO = :OBJETO";
  // Example: in a unified chart where account 310 is linked to objects 7 and 9, typing 8 returns
  // no row and is refused. If 310 has no linked objects, 8 only has to be active. When the value
  // came from the list, the flag is off and the account is not consulted.
  const Variant vinculada = vValidaObjetoCustoDaContaContabil
                                ? ContaComObjetosVinculados(Campo("MULTICTE_CONTA_CONTABIL").Value())
                                : Variant(Null);
  if (!vinculada.IsNull()) sql += kSoVinculados;
  ConsultaSessao c;
  c.q.SQL().SetText(sql);
  c.q.ParamByName("OBJETO").SetValue(objeto.Value());
  // Bound under the same test that appended the text, since the parameter exists only then.
  if (!vinculada.IsNull()) c.q.ParamByName("CONTA_OBJETO").SetValue(vinculada);
  c.q.Open();
  // Unlike Recusa, this refusal also empties the code: the object is not left in the record beside
  // an account that does not allow it. An inactive or unknown object ends here too, as the query
  // returns no row for it.
  if (c.q.IsEmpty()) {
    MessageDlg("O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.", mtWarning,
               Buttons({mbOK}));
    d.SetAsString("");
    objeto.Clear();
    Abort();
  }
  // The row exists but its description is blank; here the code stays and the focus returns to the
  // edit.
  if (Trim(c.q.Fields()[0].AsString()).empty())
    Recusa(dbeObjetoCustoMultiCteDistribuicaoFinanceira, d, "Objeto Custo não encontrado, por favor, verifique!");
  d.SetValue(c.q.Fields()[0].Value());
}
