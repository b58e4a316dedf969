/*
 * Saves a party in one role and supplies the factories that open the role screens by name. A save
 * takes the party's data from the detail screen, checks whether the role's table already has a
 * row, then inserts or updates with the statements of the role's table entry. It finishes by
 * recording the party's relationship to that role. The derived screens differ only in the
 * statements they pass in, and registration happens once, when the library loads.
 */
#include "roles/U_Entidade2_Papel.h"

#include "customer/U_Entidade2_Cliente.h"
#include "platform/db/DBTables.h"
#include "roles/U_Entidade2_AssessorPecuario.h"
#include "roles/U_Entidade2_Cooperado.h"
#include "roles/U_Entidade2_Detalhe_Funcionario_Empresa.h"
#include "roles/U_Entidade2_Fornecedor.h"
#include "roles/U_Entidade2_Funcionario.h"
#include "roles/U_Entidade2_Pecuarista.h"
#include "roles/U_Entidade2_Representante.h"
#include "roles/U_Entidade2_Terceiro.h"
#include "roles/U_Entidade2_Transportadora.h"

namespace {

// Binds whichever of the known names a statement uses and skips the rest, so one role's SQL may
// need just :ID and another's :NAME-like fields too.
void Liga(TQuery& q, const TEntidade& e) {
  const std::pair<const char*, Variant> valores[] = {
      {"ID", Variant(e.ID)},           {"CODIGO", Variant(e.CodigoEntidade)}, {"NOME", Variant(e.Nome)},
      {"FANTASIA", Variant(e.Fantasia)}, {"TIPO", Variant(e.TipoPessoa)},     {"CGC", Variant(e.CGC)},
      {"IE", Variant(e.IE)},           {"CEP", Variant(e.CEP)},               {"ENDERECO", Variant(e.Endereco)},
      {"NUMERO", Variant(e.Numero)},   {"BAIRRO", Variant(e.Bairro)},         {"CIDADE", Variant(e.Cidade)},
      {"UF", Variant(e.UF)},           {"CAIXA", Variant(e.CaixaPostal)},     {"EMAIL", Variant(e.EMail)},
      {"FONE", Variant(e.Fone)},       {"FAX", Variant(e.FAX)},               {"CELULAR", Variant(e.Celular)}};
  for (auto& [nome, valor] : valores)
    if (TParam* p = q.Params().FindParam(nome)) p->SetValue(valor);
  if (TParam* p = q.Params().FindParam("NASCIMENTO")) {
    // A zero date means no birth date was given, and is stored as null instead of as a real day.
    if (e.DataNascimento == 0)
      p->SetValue(Variant());
    else
      p->SetAsDateTime(e.DataNascimento);
  }
}

// Runs one statement that returns no rows, bound from the same party data as the existence check.
void Executa(const std::string& sql, const TEntidade& e) {
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(sql);
  Liga(q, e);
  q.ExecSQL();
}

}  // namespace

TF_Entidade2_Papel::TF_Entidade2_Papel(TComponent* owner, const TTabelaPapel& tabela)
    : TForm(owner), tabela_(tabela) {
  SetCaption(tabela.caption);
  B_Grava = make<TSpeedButton>("B_Grava").Parent(this).Caption("&Grava").OnClick(this, &TF_Entidade2_Papel::B_GravaClick);
  B_Sair = make<TSpeedButton>("B_Sair").Parent(this).Caption("&Sair").OnClick(this, &TF_Entidade2_Papel::B_SairClick);
}

// The modal result is set last, so an exception from any statement leaves the screen open and the
// relationship unwritten if the role's row failed.
void TF_Entidade2_Papel::B_GravaClick(TObject*) {
  TEntidade e;
  F_Entidade2_Detalhe->PegaDadosEntidade(e);
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(tabela_.existe);
  Liga(q, e);
  q.Open();
  // An empty result means the party does not have this role yet.
  Executa(q.IsEmpty() ? tabela_.insere : tabela_.atualiza, e);
  GravaRelacionamento();
  SetModalResult(mrOk);
}

void TF_Entidade2_Papel::B_SairClick(TObject*) { SetModalResult(mrCancel); }

// Ties the party to the role's type. The NOT EXISTS test makes a repeated save harmless: the
// second time the select yields no row and nothing is inserted.
void TF_Entidade2_Papel::GravaRelacionamento() {
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(
      "INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
      "SELECT ZELOR_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :ID, :TIPO FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
      "ZELOR_VEN.RELACIONAMENTO_ENTIDADE R WHERE R.ID_ENTIDADE = :ID AND R.ID_TIPO_ENTIDADE = :TIPO)");
  q.ParamByName("ID").SetAsInteger(F_Entidade2_Detalhe->qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
  // This :TIPO is the id of the role's type, not the person type that Liga binds under the same
  // name.
  q.ParamByName("TIPO").SetAsInteger(F_Entidade2_Detalhe->IdPapel(tabela_.papel));
  q.ExecSQL();
}

// Maps each screen's class name to a function that creates it for a given owner. The names are the
// lookup keys, so they must match what the opener asks for.
void RegistraTelasPapeis() {
  auto tela = [](const char* nome, auto fabrica) { entidade::RegistraTela(nome, fabrica); };
  tela("TF_Entidade2_AssessorPecuario", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_AssessorPecuario>(o); });
  // The customer screen is also published through its global pointer, unlike the other screens
  // here.
  tela("TF_Entidade2_Cliente",
       [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Cliente>(o, &F_Entidade2_Cliente); });
  tela("TF_Entidade2_Cooperado", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Cooperado>(o); });
  tela("TF_Entidade2_Fornecedor", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Fornecedor>(o); });
  tela("TF_Entidade2_Funcionario", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Funcionario>(o); });
  tela("TF_Entidade2_Pecuarista", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Pecuarista>(o); });
  tela("TF_Entidade2_Representante", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Representante>(o); });
  tela("TF_Entidade2_Terceiro", [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Terceiro>(o); });
  tela("TF_Entidade2_Transportadora",
       [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Transportadora>(o); });
  tela("TF_Entidade2_Detalhe_Funcionario_Empresa",
       [](TComponent* o) -> TForm* { return ui::Create<TF_Entidade2_Detalhe_Funcionario_Empresa>(o); });
}

namespace {
// The plug-in links this folder whole, so the table is filled when it loads.
[[maybe_unused]] const bool registradas = (RegistraTelasPapeis(), true);
}  // namespace
