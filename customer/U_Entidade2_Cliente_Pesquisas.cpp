// The customer registry's look-ups: the search buttons beside the codes of
// Dados pessoais and the billing postal code, and F3 in their edits.
#include <string>

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_CEP.h"
#include "framework/U_Library.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

namespace {
// Null and never-assigned answers both mean that nothing was chosen, so callers test them with one
// check.
bool Nulo(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
bool Editando(TDataSet* d) { return d->State() == dsEdit || d->State() == dsInsert; }

// The column order matters to the caller: it asks for column 1, the CEP, as the result and for
// column 3, the city, as the search column.
const char* const kSqlCEP =
    "SELECT /*PRG#4358*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO \"Cidade\", C.UF \"Estado\"  "
    "FROM ZELOR_FIN.CEP, ZELOR_FIN.CIDADE C  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE";
}  // namespace

// Joins an edit, its search button and F3. A click focuses the edit and runs busca; an empty
// answer ends there with the row untouched. When grava is given it takes over completely,
// including starting the edit and running any exit. Otherwise the value goes to the field the edit
// is bound to. The handlers keep raw pointers to the two controls, so both must exist before this
// call and live as long as the handlers.
void entidade::LigaPesquisa(TDBEdit* campo, TSpeedButton* botao, std::function<Variant()> busca, bool f3Sempre,
                            std::function<void(const Variant&)> grava) {
  botao->OnClick = [campo, busca = std::move(busca), grava = std::move(grava)](TObject*) {
    if (campo->CanFocus()) campo->SetFocus();
    const Variant v = busca();
    if (Nulo(v)) return;
    if (grava) {
      grava(v);
      return;
    }
    TDataSet* d = campo->DataSource() ? campo->DataSource()->DataSet() : nullptr;
    if (!d) return;
    // A field accepts a value only while its dataset is editing or inserting, so a row that is
    // merely being viewed is opened for editing first.
    if (!Editando(d)) d->Edit();
    d->FieldByName(campo->DataField()).SetValue(v);
    // Writing the field does not leave the edit, so its exit handler is run by hand to do the same
    // follow-up as a typed code.
    if (campo->OnExit) campo->OnExit(campo);
  };
  TeclaF3(campo, botao, f3Sempre);
}

// Runs a search in the shared dialog and returns the value of column coluna of the chosen row. The
// region search lists name, then code, and passes 2, so the code comes back. Each name in binds
// must be a parameter of sql, because the parameters arise from the text set just before. Without
// the dialog the answer is Null, which LigaPesquisa takes as no choice.
Variant entidade::PesquisaGlobal(const std::string& sql, int coluna, bool palavra,
                                 std::initializer_list<std::pair<const char*, Variant>> binds) {
  if (!F_PesquisaGlobal) return Variant(Null);  // the library's search dialog is not loaded
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  for (auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
  F_PesquisaGlobal->ResultField = coluna;
  F_PesquisaGlobal->WordSearch = palavra;
  return F_PesquisaGlobal->Open();
}

void TF_Entidade2_Cliente::LigaPesquisas() {
  // Builds a search to be run later, at the click, which is also when the dialog pointer is
  // tested. The lambda copies only the pointer to the SQL, so the text must outlive the handler,
  // as string literals do.
  auto global5 = [](const char* sql, int resultado, int coluna, int operador) {
    return [=]() -> Variant {
      if (!F_PesquisaGlobal5) return Variant(Null);
      return F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, "");
    };
  };
  // The region: putting the master into editing here asks the situation rule again.
  entidade::LigaPesquisa(
      dbeRegiao, sbRegiao,
      [] {
        return entidade::PesquisaGlobal("SELECT /*PRG#4358*/ NOME \"Nome\", SEQUENCIAL_REGIAO_VENDA \"Código\" FROM "
                                        "ZELOR_FIN.REGIAO_VENDA WHERE (NOME LIKE :wordsearch)",
                                        2, true);
      },
      false,
      [this](const Variant& v) {
        if (!EmEdicao()) {
          qryCliente->Edit();
          AjustaEdicaoSituacao(qryCliente->FieldByName("ID_ENTIDADE").AsFloat());
        }
        qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(v);
        dbeRegiaoExit(dbeRegiao);
      });
  // No writer is passed, so the chosen code goes to the edit's own field and the edit's exit runs.
  entidade::LigaPesquisa(dbeSituacao, sbSituacao, [] {
    return entidade::PesquisaGlobal("SELECT /*PRG#4358*/ DESCRICAO \"Descrição\",        CODIGO_SITUACAO \"Código\" "
                                    "FROM ZELOR_FIN.SITUACAO_CLIENTE WHERE (DESCRICAO LIKE :wordsearch)",
                                    2, true);
  });
  // Result column 2 is the code and search column 1 the description, matching the order of the
  // SELECT list.
  entidade::LigaPesquisa(dbeSetorEntrega, b_Setor,
                         global5("SELECT /*PRG#4358*/ Descricao \"Descrição\", Codigo_Setor_Entrega \"Código\" FROM "
                                 "ZELOR_VEN.Setor_Entrega ",
                                 2, 1, 1));
  // Only the types the connected user may give; F3 opens it even with the button off.
  entidade::LigaPesquisa(dbeTipoCadastro, b_tipo_cadastro,
                         global5("SELECT DISTINCT T.DESCRICAO \"Descrição\", T.CODIGO \"Código\" "
                                 "FROM ZELOR_FIN.TIPO_CADASTRO T, ZELOR_FIN.TIPO_CADASTRO_USUARIO TU "
                                 "WHERE TU.ID_TIPO_CADASTRO = T.ID_TIPO_CADASTRO AND TU.USUARIO = USER "
                                 "ORDER BY T.CODIGO",
                                 2, 1, 1),
                         true);
  // The route is stored as chosen; leaving the edit describes it.
  entidade::LigaPesquisa(
      edtRota, btnRota,
      global5("SELECT CR.ID_CIDADE_REGIAO \"Código\", C.DESCRICAO \"Cidade\", C.UF \"UF\", CR.KM_ROTA \"Km Rota\"   "
              "FROM ZELOR_FIN.CIDADE_REGIAO CR, ZELOR_FIN.CIDADE C   WHERE C.ID_CIDADE = CR.ID_CIDADE",
              1, 2, 3),
      false,
      [this](const Variant& v) {
        // Unlike the region, the route does not start editing: a choice made while the customer is
        // only being viewed is not stored.
        if (EmEdicao()) qryCliente->FieldByName("ID_CIDADE_REGIAO").SetValue(v);
        if (edtRota->CanFocus()) edtRota->SetFocus();
      });
  sbPesquisaCEP->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::sbPesquisaCEPClick);
  btnPesquisaCEPCobranca->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::btnPesquisaCEPCobrancaClick);
  TeclaF3(dbeCEPCobranca, btnPesquisaCEPCobranca);
}

// Searches the local postal-code table. The billing edit is passed to dbeCEPExit as the sender,
// since that handler is called here directly and not by leaving the edit.
void TF_Entidade2_Cliente::sbPesquisaCEPClick(TObject*) {
  if (dbeCEPCobranca->CanFocus()) dbeCEPCobranca->SetFocus();
  if (!F_PesquisaGlobal5) return;
  const Variant v = F_PesquisaGlobal5->Open(kSqlCEP, 1, 3, 1, pgWordSearch, "");
  if (Nulo(v)) return;
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->FieldByName("CEP_COBRANCA").SetValue(v);
  dbeCEPExit(dbeCEPCobranca);
}

void TF_Entidade2_Cliente::btnPesquisaCEPCobrancaClick(TObject* Sender) {
  if (!btnPesquisaCEPCobranca->Enabled()) return;
  TF_Entidade2_Detalhe* ed = F_Entidade2_Detalhe;
  // FindField gives null for an absent column where FieldByName would raise, so an absent or null
  // setting, or a value other than 1, leads to the local table search.
  const TField* servico = ed->Q_ConfigZelor->FindField("UTILIZA_WEBSERVICE_CEP");
  if (!servico || servico->IsNull() || servico->AsInteger() != 1) {
    sbPesquisaCEPClick(Sender);
    return;
  }
  TF_CEP* cep = ed->CEP();
  // The answer selects the path: -2 ends quietly before the row is put into editing, -1 means the
  // code was not found, 0 fills the billing address from cep->Dados, and other values are reported
  // as a communication failure.
  const int resposta = cep->Pesquisa();
  if (resposta == -2) return;
  if (!EmEdicao()) qryCliente->Edit();
  if (resposta == -1) {
    // For person type "E" the not-found message is left out, but the focus still returns to the
    // code.
    if (qryCliente->FieldByName("TIPO_PESSOA").AsString() != "E")
      MessageDlg("CEP não encontrado!", mtWarning, Buttons({mbOK}));
    if (dbeCEPCobranca->CanFocus()) dbeCEPCobranca->SetFocus();
    return;
  }
  if (resposta != 0) {
    MessageDlg("Falha na Comunicação!", mtError, Buttons({mbOK}));
    if (dbeCEPCobranca->CanFocus()) dbeCEPCobranca->SetFocus();
    return;
  }
  PreencheCobranca(cep->Dados);
}
