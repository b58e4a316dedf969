/*
 * Builds the edit form of one postal code on a data source handed in by the caller. A city can be
 * typed or picked in a search, and both ways end in dbeCodigoCidadeExit, which looks up the name
 * for the unbound box.
 */
#include "customer/U_CepCadastroDetalhe.h"

#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal2.h"

TF_CepCadastroDetalhe::TF_CepCadastroDetalhe(TComponent* owner, TDataSource* fonte) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Cep");
  dbeCep = make<TDBEdit>("dbeCep").Parent(this).DataSource(fonte).DataField("CEP");
  dbeLogradouro = make<TDBEdit>("dbeLogradouro").Parent(this).DataSource(fonte).DataField("LOGRADOURO");
  dbeCodigoCidade = make<TDBEdit>("dbeCodigoCidade").Parent(this).DataSource(fonte).DataField("CODIGO_CIDADE")
                        .OnExit(this, &TF_CepCadastroDetalhe::dbeCodigoCidadeExit)
                        .OnKeyDown([this](TObject*, uint16_t& k, TShiftState) {
                          if (k == VK_F3 && sbCidade->Enabled()) sbCidade->Click();
                        });
  edtCidade = make<TEdit>("edtCidade").Parent(this).ReadOnly(true);
  sbCidade = make<TSpeedButton>("sbCidade").Parent(this).OnClick(this, &TF_CepCadastroDetalhe::sbCidadeClick);
}

void TF_CepCadastroDetalhe::FormShow(TObject* Sender) {
  // Set before the base handler runs, so that the handler already finds it.
  FirstTabField = dbeCep;
  TF_DetailGrid2::FormShow(Sender);
}

void TF_CepCadastroDetalhe::sbCidadeClick(TObject*) {
  if (dbeCodigoCidade->CanFocus()) dbeCodigoCidade->SetFocus();
  const Variant r = F_PesquisaGlobal2->Open(
      "select id_cidade \"Código\", descricao \"Descrição\", uf \"UF\" from zelor_fin.cidade", 1, 2, 1, pgWordSearch);
  // A null result means nothing was picked, so the row is left as it was.
  if (VarIsNull(r)) return;
  TDataSet* d = dbeCodigoCidade->Field()->DataSet();
  // A field takes a value only in edit or insert state.
  if (d->State() != dsEdit && d->State() != dsInsert) d->Edit();
  dbeCodigoCidade->Field()->SetValue(r);
  // Assigning the field from code raises no exit event, so the name is refreshed by hand.
  dbeCodigoCidadeExit(this);
}

void TF_CepCadastroDetalhe::dbeCodigoCidadeExit(TObject*) {
  TField* f = dbeCodigoCidade->Field();
  const Variant d = f && !f->IsNull()
                        ? BuscaValorCampo("ZELOR_FIN.CIDADE", "DESCRICAO", "ID_CIDADE", "", f->Value())
                        : Variant();
  edtCidade->SetText(VarIsNull(d) ? "" : VarToStr(d));
}
