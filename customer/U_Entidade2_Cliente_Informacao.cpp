/*
 * Edits the current row of the registry form's information query, so F_Entidade2_Cliente must
 * exist before this form is built. FormShow decides which boxes are open from the state of that
 * query. As the user leaves the supplier, type or value box, a handler looks up the matching
 * description and writes it into the same row. The value handler also rejects values outside the
 * list when the type is restricted.
 */
#include "customer/U_Entidade2_Cliente_Informacao.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace {
// Fetched from the global on each call, so the handlers keep no pointer of their own to the
// registry's query.
TQuery* Informacoes() { return F_Entidade2_Cliente->Q_Entidade2_Informacao; }
bool EmEdicao() { return Informacoes()->State() == dsEdit || Informacoes()->State() == dsInsert; }
// Turns a failed lookup into blank text, so an unknown code replaces the description left by the
// previous code.
Variant Descricao(const char* tabela, const char* campo, const char* chave, const char* condicao, const Variant& v) {
  const Variant d = BuscaValorCampo(tabela, campo, chave, condicao, v);
  return d.IsNull() || d.IsEmpty() ? Variant("") : d;
}
}  // namespace

TF_Entidade2_Cliente_Informacao::TF_Entidade2_Cliente_Informacao(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Cliente Informações");
  // Every box shares the registry's data source, so what is typed here goes straight into the
  // registry's row.
  TDataSource* ds = F_Entidade2_Cliente->DS_Entidade2_Informacao;
  auto edit = [&](const char* nome, const char* campo) -> TDBEdit* {
    return make<TDBEdit>(nome).Parent(this).DataSource(ds).DataField(campo);
  };
  dbeFornecedor = edit("dbeFornecedor", "CODIGO_FORNECEDOR");
  dbeFornecedor->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::dbeFornecedorExit);
  sbFornecedor = make<TSpeedButton>("sbFornecedor").Parent(this);
  dbeRazaoSocial = edit("dbeRazaoSocial", "RAZAO_SOCIAL");
  dbeRazaoSocial->SetReadOnly(true);
  dbeTipoInformacao = edit("dbeTipoInformacao", "ID_TIPO_INFORMACAO");
  dbeTipoInformacao->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::dbeTipoInformacaoExit);
  sbTipoInformacao = make<TSpeedButton>("sbTipoInformacao").Parent(this);
  dbeDescricao = edit("dbeDescricao", "DESCRICAO");
  dbeDescricao->SetReadOnly(true);
  dbeValor = edit("dbeValor", "VALOR");
  dbeValor->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::dbeValorExit);
  dbeDescricaoValor = edit("dbeDescricaoValor", "DESCRICAO_VALOR");
  dbeDescricaoValor->SetReadOnly(true);
  sbValor = make<TSpeedButton>("sbValor").Parent(this);
  // The 1 matches the position of the code column. The SELECT contains :WordSearch, which is not
  // bound here, and the search is called with true; the searches without that parameter pass
  // false.
  entidade::LigaPesquisa(dbeFornecedor, sbFornecedor, [] {
    return entidade::PesquisaGlobal("SELECT CODIGO_FORNECEDOR \"Código\", Razao_social \"Razão Social\" "
                                    "FROM ZELOR_MAT.FORNECEDOR WHERE UPPER(Razao_social) LIKE :WordSearch ORDER BY 2",
                                    1, true);
  });
  entidade::LigaPesquisa(dbeTipoInformacao, sbTipoInformacao, [] {
    return entidade::PesquisaGlobal("SELECT ID_TIPO_INFORMACAO \"Código\", Descricao \"Descrição\" "
                                    "FROM ZELOR_FIN.TIPO_INFORMACAO WHERE UPPER(Descricao) LIKE :WordSearch ORDER BY 2",
                                    1, true);
  });
  // The listed values of the row's type only.
  entidade::LigaPesquisa(dbeValor, sbValor, [] {
    // The type is read when the search opens, not when the form is built, so the list follows the
    // type currently in the row.
    return entidade::PesquisaGlobal("SELECT valor \"Valor\", Descricao \"Descrição\" FROM ZELOR_FIN.TIPO_INFORMACAO_VALOR "
                                    "WHERE id_tipo_informacao = :TIPO AND UPPER(Descricao) LIKE :WordSearch ORDER BY 2",
                                    1, true, {{"TIPO", Informacoes()->FieldByName("ID_TIPO_INFORMACAO").Value()}});
  });
}

void TF_Entidade2_Cliente_Informacao::FormShow(TObject* Sender) {
  // A stored row keeps its supplier and type; only the value changes.
  const bool novo = Informacoes()->State() == dsInsert;
  // Enabled is set both ways on each showing, so a form reused for a new row after a stored one
  // opens these four controls again.
  for (TControl* c : std::initializer_list<TControl*>{dbeFornecedor, sbFornecedor, dbeTipoInformacao, sbTipoInformacao})
    c->SetEnabled(novo);
  // Set before the base FormShow runs, so that the base already finds it.
  FirstTabField = dbeFornecedor;
  TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Informacao::dbeFornecedorExit(TObject*) {
  // Outside edit or insert state the row cannot be written, so leaving the box does nothing.
  if (!EmEdicao()) return;
  Informacoes()->FieldByName("RAZAO_SOCIAL")
      .SetValue(Descricao("ZELOR_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
                          Informacoes()->FieldByName("CODIGO_FORNECEDOR").Value()));
}

void TF_Entidade2_Cliente_Informacao::dbeTipoInformacaoExit(TObject*) {
  if (!EmEdicao()) return;
  Informacoes()->FieldByName("DESCRICAO")
      .SetValue(Descricao("ZELOR_FIN.TIPO_INFORMACAO", "DESCRICAO", "ID_TIPO_INFORMACAO", "",
                          Informacoes()->FieldByName("ID_TIPO_INFORMACAO").Value()));
}

void TF_Entidade2_Cliente_Informacao::dbeValorExit(TObject*) {
  if (!EmEdicao()) return;
  TQuery* q = Informacoes();
  TQuery v;
  v.DatabaseName = "Data_Base";
  // Type and value together identify a listed value, as the same value may occur under several
  // types. A null in either matches no row, because SQL equality with null is never true, and so
  // counts as unlisted.
  v.SQL().SetText("SELECT DESCRICAO FROM ZELOR_FIN.TIPO_INFORMACAO_VALOR WHERE ID_TIPO_INFORMACAO = :T AND VALOR = :V");
  v.ParamByName("T").SetValue(q->FieldByName("ID_TIPO_INFORMACAO").Value());
  v.ParamByName("V").SetValue(q->FieldByName("VALOR").Value());
  v.Open();
  // The description is written before the check, so a rejected value no longer shows the previous
  // one's text.
  q->FieldByName("DESCRICAO_VALOR").SetValue(v.IsEmpty() ? Variant("") : v.FieldByName("DESCRICAO").Value());
  // An unlisted value is refused only for restricted types. If "X" is not listed, a free type
  // keeps it with a blank description, while a restricted type shows the message and stops.
  if (v.IsEmpty() && F_Entidade2_Cliente->TipoInformacaoRestrito(q->FieldByName("ID_TIPO_INFORMACAO").Value())) {
    MessageDlg("Valor inválido para este tipo de informação !", mtError, Buttons({mbOK}));
    // Abort raises a silent exception, which interrupts leaving the box without a second message.
    Abort();
  }
}
