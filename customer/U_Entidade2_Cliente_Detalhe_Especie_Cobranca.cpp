/*
 * Edits one collection species of the current customer in the customer form's Q_Especie_Cobranca.
 * The code is typed or picked through the search, and leaving its field looks the code up and
 * fills the read-only description and type. Saving applies the row and ends the dialog with mrOk,
 * while the exit button only sets mrCancel and leaves pending edits to the close query. The
 * customer form must exist before this dialog is created.
 */
#include "customer/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"
#include "platform/ui/Dialogs.h"

namespace {
TQuery* Especies() { return F_Entidade2_Cliente->Q_Especie_Cobranca; }
bool EmEdicao() { return Especies()->State() == dsEdit || Especies()->State() == dsInsert; }
}  // namespace

TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Espécie Cobrança ");
  // FormCloseQuery is not an override, so this binding is what gets it called when the window is
  // about to close.
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::FormCloseQuery);
  TDataSource* ds = F_Entidade2_Cliente->DS_Especie_Cobranca;
  dbeEspecie = make<TDBEdit>("dbeEspecie").Parent(this).DataSource(ds).DataField("ID_ESPECIE_COBRANCA")
                   .OnExit(this, &TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::dbeEspecieExit);
  b_especie = make<TSpeedButton>("b_especie").Parent(this);
  // The code is selected second and the 2 passed along matches that position, so reordering the
  // columns means changing the number too.
  entidade::LigaPesquisa(dbeEspecie, b_especie, [] {
    return entidade::PesquisaGlobal("SELECT descricao \"Descrição\", id_especie_cobranca \"Código\" "
                                    "FROM ZELOR_FIN.ESPECIE_COBRANCA",
                                    2, false);
  });
  dbeDescricao = make<TDBEdit>("dbeDescricao").Parent(this).DataSource(ds).DataField("DESCRICAO_ESPECIE_COBRANCA")
                     .ReadOnly(true);
  dbeTipo = make<TDBEdit>("dbeTipo").Parent(this).DataSource(ds).DataField("TIPO_COBRANCA").ReadOnly(true);
  dbcPadrao = make<TDBCheckBox>("dbcPadrao").Parent(this).Caption("Padrão").DataSource(ds).DataField("PADRAO")
                  .ValueChecked("1").ValueUnchecked("0");
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::FormShow(TObject* Sender) {
  FirstTabField = dbeEspecie;
  TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::dbeEspecieExit(TObject*) {
  TQuery* q = Especies();
  // Fields can be written only while the row is in edit or insert, so merely tabbing through a
  // browsed row does nothing.
  if (!EmEdicao() || q->FieldByName("ID_ESPECIE_COBRANCA").IsNull()) return;
  std::unique_ptr<TParams> v = BuscaValoresCampos("ZELOR_FIN.ESPECIE_COBRANCA", "DESCRICAO, TIPO", "ID_ESPECIE_COBRANCA",
                                                  "", q->FieldByName("ID_ESPECIE_COBRANCA").Value());
  q->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(v ? v->ParamByName("DESCRICAO").Value() : Variant(Null));
  const std::string tipo = v && !v->ParamByName("TIPO").IsNull() ? v->ParamByName("TIPO").AsString() : "";
  // TIPO "CA", for example, is shown as "Carteira". A null TIPO, or one outside the three codes
  // tested, falls to the last case.
  q->FieldByName("TIPO_COBRANCA").SetAsString(tipo == "CO"   ? "Cobrança"
                                              : tipo == "CA" ? "Carteira"
                                              : tipo == "CH" ? "Cheque-Pré"
                                                             : "À Vista");
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::Grava() {
  // The order matters: dbeEspecieExit writes the description and type into the row, which has to
  // happen before the row is applied.
  ExecutaOnExit();
  entidade::AplicaNaTransacao(Especies());
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::B_GravaClick(TObject*) {
  Grava();
  SetModalResult(mrOk);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::B_SairClick(TObject*) { SetModalResult(mrCancel); }

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::FormCloseQuery(TObject*, bool& CanClose) {
  entidade::PerguntaAoFechar(Especies(), CanClose);
}
