/*
 * Edits one row of the customer registry's Q_CategoriaSaida: a category, a ledger account, a
 * history code and a company, with a read-only description beside each. A code arrives by typing
 * or from the global search; a pick writes the field and then calls the same exit handler that
 * runs on leaving the edit, so both paths resolve descriptions alike. The company decides which
 * accounts are accepted. The registry form must exist before this one is constructed, since its
 * data source and row are used directly.
 */
#include "customer/U_Entidade2ClienteContaCategoria.h"

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Entidade2ClienteContaCategoria* F_Entidade2ClienteContaCategoria = nullptr;

using namespace entidade::abas;

namespace {
// Fetched through the registry form at the moment of use, so this form holds no row of its own:
// what it writes is seen at once by whoever else is bound to the query.
TQuery* Linha() { return F_Entidade2_Cliente->Q_CategoriaSaida; }

// The company itself and the branches that name it their head.
const char* const kGrupo =
    "(SELECT :CODIGO_EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F "
    "WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)";

// A missing search form gives Null, which the click handlers treat like a cancelled search: they
// leave the row untouched.
Variant Escolhe(const std::string& sql) {
  if (!F_PesquisaGlobal5) return Null;
  return F_PesquisaGlobal5->Open("/*PRG #8208*/ " + sql, 1, 2, 3, pgWordSearch, "");
}

// The row is brought into edit first, because the exit handler that runs after a pick skips rows
// that are not being edited and the description would stay behind the code.
void Escreve(const char* campo, const Variant& v) {
  TQuery* q = Linha();
  if (!Editando(q)) q->Edit();
  q->FieldByName(campo).SetValue(v);
}
}  // namespace

TF_Entidade2ClienteContaCategoria::TF_Entidade2ClienteContaCategoria(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Conta Categoria");
  TDataSource* ds = F_Entidade2_Cliente->DS_CategoriaSaida;
  using Saida = void (TF_Entidade2ClienteContaCategoria::*)(TObject*);
  // Builds the label, edit, search button and description of one column; the reference parameters
  // hand the new controls to the form's members.
  auto campo = [&](const char* rotulo, const char* nome, const char* dado, const char* descricao, Saida saida,
                   Saida busca, TDBEdit*& edit, TSpeedButton*& botao, TDBEdit*& desc) {
    make<TLabel>(std::string("lb_") + nome).Parent(this).Caption(rotulo);
    edit = make<TDBEdit>(nome).Parent(this).DataSource(ds).DataField(dado).OnExit(this, saida);
    botao = make<TSpeedButton>(std::string("sb_") + nome).Parent(this).OnClick(this, busca);
    desc = make<TDBEdit>(std::string(nome) + "_desc").Parent(this).DataSource(ds).DataField(descricao).ReadOnly(true);
    TSpeedButton* b = botao;
    // F3 stands for the search button. For category, account and history it clicks without looking
    // at Enabled; for the company it does so while the button is enabled.
    const bool sempre = std::string(dado) != "CODIGO_EMPRESA";
    edit->OnKeyDown = [b, sempre](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F3 && (sempre || b->Enabled())) b->Click();
    };
  };
  campo("Categoria", "dbeCategoria", "SEQUENCIAL_CATEGORIA_PEDIDO", "DESC_CATEGORIA",
        &TF_Entidade2ClienteContaCategoria::dbeCategoriaExit, &TF_Entidade2ClienteContaCategoria::sbCategoriaClick,
        dbeCategoria, sbCategoria, dbeDescCategoria);
  campo("Conta Contábil", "dbeConta", "NUMERO_CONTA", "DESC_CONTA_CONTABIL", &TF_Entidade2ClienteContaCategoria::dbeContaExit,
        &TF_Entidade2ClienteContaCategoria::sbContaClick, dbeConta, sbConta, dbeDescConta);
  campo("Histórico", "dbeHistorico", "CODIGO_HISTORICO", "DESC_HISTORICO",
        &TF_Entidade2ClienteContaCategoria::dbeHistoricoExit, &TF_Entidade2ClienteContaCategoria::sbHistoricoClick,
        dbeHistorico, sbHistorico, dbeDescHistorico);
  campo("Empresa", "dbeEmpresa", "CODIGO_EMPRESA", "RAZAO_SOCIAL_EMPRESA", &TF_Entidade2ClienteContaCategoria::dbeEmpresaExit,
        &TF_Entidade2ClienteContaCategoria::sbEmpresaClick, dbeEmpresa, sbEmpresa, dbeRazaoSocialEmpresa);
}

Variant TF_Entidade2ClienteContaCategoria::EmpresaDaLinha() {
  TField& f = Linha()->FieldByName("CODIGO_EMPRESA");
  return f.IsNull() ? EmpresaAtual() : f.Value();
}

void TF_Entidade2ClienteContaCategoria::dbeCategoriaExit(TObject*) {
  TQuery* q = Linha();
  if (q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull() || !Editando(q)) return;
  q->FieldByName("DESC_CATEGORIA").SetValue(BuscaValorCampo("ZELOR_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                                            "SEQUENCIAL_CATEGORIA_PEDIDO", "",
                                                            q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value()));
}

// Accepts the typed account if it is active and belongs to the row's company or one of its
// branches. With no company in the row and current company 3, the search covers 3 and the FILIAL
// rows whose CODIGO_EMPRESA_FILIAL is 3.
void TF_Entidade2ClienteContaCategoria::dbeContaExit(TObject*) {
  TQuery* q = Linha();
  if (!Editando(q)) return;
  if (q->FieldByName("NUMERO_CONTA").IsNull()) {
    q->FieldByName("DESC_CONTA_CONTABIL").Clear();
    return;
  }
  auto c = NovaConsulta({"SELECT C.DESCRICAO FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.ATIVA = 1 AND C.CONTA = :CONTA",
                         std::string(" AND C.CODIGO_EMPRESA IN ") + kGrupo});
  c->ParamByName("CONTA").SetAsString(q->FieldByName("NUMERO_CONTA").AsString());
  c->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaDaLinha());
  c->Open();
  if (c->IsEmpty()) {
    MessageDlg("Não foi localizado conta contábil para empresa, ou não existe no Quilbrex!", mtWarning, Buttons({mbOK}));
    q->FieldByName("DESC_CONTA_CONTABIL").Clear();
    // The focus goes back before Abort, because Abort leaves by a silent exception and nothing
    // after it runs, in sbContaClick either when the check came from a pick.
    if (dbeConta->CanFocus()) dbeConta->SetFocus();
    Abort();
  }
  q->FieldByName("DESC_CONTA_CONTABIL").SetValue(c->Fields()[0].Value());
}

void TF_Entidade2ClienteContaCategoria::dbeHistoricoExit(TObject*) {
  TQuery* q = Linha();
  if (!Editando(q)) return;
  if (q->FieldByName("CODIGO_HISTORICO").IsNull()) {
    q->FieldByName("DESC_HISTORICO").Clear();
    return;
  }
  q->FieldByName("DESC_HISTORICO").SetValue(
      BuscaValorCampo("ZELOR_FIS.HISTORICO", "DESCRICAO", "CODIGO_HISTORICO", "", q->FieldByName("CODIGO_HISTORICO").Value()));
}

void TF_Entidade2ClienteContaCategoria::dbeEmpresaExit(TObject*) {
  TQuery* q = Linha();
  // Clearing the company clears its name too, but a row that is merely browsed is left alone,
  // since writing needs edit state.
  if (!Editando(q) || q->FieldByName("CODIGO_EMPRESA").IsNull()) {
    if (Editando(q)) q->FieldByName("RAZAO_SOCIAL_EMPRESA").Clear();
    return;
  }
  q->FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(
      BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", q->FieldByName("CODIGO_EMPRESA").Value()));
}

void TF_Entidade2ClienteContaCategoria::sbCategoriaClick(TObject*) {
  const Variant v = Escolhe(R"(SELECT SEQUENCIAL_CATEGORIA_PEDIDO "Categoria Pedido", DESCRICAO "Descrição"
  FROM ZELOR_VEN.CATEGORIA_PEDIDO)");
  if (Nulo(v)) return;
  Escreve("SEQUENCIAL_CATEGORIA_PEDIDO", v);
  dbeCategoriaExit(dbeCategoria);
}

void TF_Entidade2ClienteContaCategoria::sbContaClick(TObject*) {
  if (dbeConta->CanFocus()) dbeConta->SetFocus();
  const Variant empresa = Linha()->FieldByName("CODIGO_EMPRESA").Value();
  // Counts with the row's own company, where null counts accounts of whatever company. A count of
  // zero just shows the notice; the search opens all the same.
  auto n = NovaConsulta({"SELECT COUNT(*) FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.ATIVA = 1",
                         " AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0",
                         " AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE L",
                         "              WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)",
                         " AND (:CODIGO_EMPRESA IS NULL OR C.CODIGO_EMPRESA = :CODIGO_EMPRESA)"});
  n->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  n->Open();
  if (n->Fields()[0].AsInteger() == 0)
    MessageDlg("Atenção: Por favor, parametrizar as contas na tela de \"Parâmetros Contábeis\"", mtInformation,
               Buttons({mbOK}));
  // The company is a number the row holds, never text the user typed into the statement.
  const Variant e = EmpresaDaLinha();
  // The search takes plain SQL without binds, so the company goes in as digits: 12 is written as
  // 12, without decimals. With no company the list is IN (NULL), which matches nothing, and the
  // search comes up empty.
  const std::string grupo = Nulo(e) ? "(NULL)" : SubstituiTexto(kGrupo, ":CODIGO_EMPRESA", FormatFloat("0", e.AsFloat()));
  const Variant v = Escolhe(R"(SELECT C.CONTA "Conta Contábil", C.DESCRICAO "Descrição", C.CLASSIFICACAO "Classificação"
  FROM ZELOR_FIS.CONTA_CONTABIL C
 WHERE C.ATIVA = 1
   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0
   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE L WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)
   AND C.CODIGO_EMPRESA IN )" + grupo + R"(
 ORDER BY C.CLASSIFICACAO)");
  if (Nulo(v)) return;
  Escreve("NUMERO_CONTA", v);
  // The picked account passes through the same check as a typed one, which also fetches its
  // description.
  dbeContaExit(dbeConta);
}

void TF_Entidade2ClienteContaCategoria::sbHistoricoClick(TObject*) {
  const Variant v = Escolhe(R"(SELECT CODIGO_HISTORICO "Código", DESCRICAO "Descrição"
  FROM ZELOR_FIS.HISTORICO ORDER BY CODIGO_HISTORICO)");
  if (Nulo(v)) return;
  Escreve("CODIGO_HISTORICO", v);
  dbeHistoricoExit(dbeHistorico);
}

// Offers companies the user has permission for and that own at least one ledger account; others
// could not supply an account for the row.
void TF_Entidade2ClienteContaCategoria::sbEmpresaClick(TObject*) {
  const Variant v = Escolhe(R"(SELECT E.CODIGO_EMPRESA "Código", E.RAZAO_SOCIAL "Razão Social"
  FROM ZELOR_FIS.EMPRESA E
 WHERE ZELOR.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA))");
  if (Nulo(v)) return;
  Escreve("CODIGO_EMPRESA", v);
  dbeEmpresaExit(dbeEmpresa);
}
