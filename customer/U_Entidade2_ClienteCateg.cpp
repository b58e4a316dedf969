/*
 * Lets the user pick one order category for the customer open in the registry and mark it as the
 * default. The controls are bound to the registry's data source, so edits land in the query shared
 * with F_Entidade2_Cliente and nothing is copied here. A code arrives by typing or through the
 * search button, and both routes end in dbeCategoriaExit, which looks up the description.
 * F_Entidade2_Cliente must exist before this form is constructed.
 */
#include "customer/U_Entidade2_ClienteCateg.h"

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/SysUtils.h"

using namespace entidade::abas;

namespace {
TQuery* Categorias() { return F_Entidade2_Cliente->Q_Categoria_Pedido_Cliente; }
}  // namespace

TF_Entidade2_ClienteCateg::TF_Entidade2_ClienteCateg(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Categorias do Cliente");
  TDataSource* ds = F_Entidade2_Cliente->DS_Categoria_Pedido_Cliente;
  make<TLabel>("lbCategoria").Parent(this).Caption("Código");
  dbeCategoria = make<TDBEdit>("dbeCategoria").Parent(this).DataSource(ds).DataField("SEQUENCIAL_CATEGORIA_PEDIDO")
                     .OnExit(this, &TF_Entidade2_ClienteCateg::dbeCategoriaExit);
  btnCategoria = make<TSpeedButton>("btnCategoria").Parent(this).OnClick(this, &TF_Entidade2_ClienteCateg::btnCategoriaClick);
  dbeCategoria->OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) {
    if (k == VK_F3 && btnCategoria->Enabled()) btnCategoria->Click();
  };
  dbeDescricao = make<TDBEdit>("dbeDescricao").Parent(this).DataSource(ds).DataField("DESCRICAO").ReadOnly(true);
  dbcDefault = make<TDBCheckBox>("dbcDefault").Parent(this).Caption("Categoria Padrão").DataSource(ds)
                   .DataField("DEFAULT").ValueChecked("1").ValueUnchecked("0");
}

void TF_Entidade2_ClienteCateg::FormShow(TObject* Sender) {
  FirstTabField = dbeCategoria;
  TF_DetailGrid5::FormShow(Sender);
}

// The search offers active categories the customer does not have yet. A null or empty result
// leaves the row untouched.
void TF_Entidade2_ClienteCateg::btnCategoriaClick(TObject*) {
  if (dbeCategoria->CanFocus()) dbeCategoria->SetFocus();
  if (!F_PesquisaGlobal5) return;
  // The customer's code is a number from the record, never typed text.
  const double cliente = Numero(F_Entidade2_Cliente->qryCliente, "CODIGO_CLIENTE");
  const Variant r = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #7832*/ C.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", C.DESCRICAO \"Descrição\" "
      "FROM ZELOR_VEN.CATEGORIA_PEDIDO C WHERE C.ATIVA = 1 AND NOT EXISTS (SELECT 1 FROM "
      "ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE X WHERE X.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
      "AND X.CODIGO_CLIENTE = " + FormatFloat("0", cliente) + ")",
      1, 1, 3, pgWordSearch, "Código");
  if (Nulo(r)) return;
  // A field can be assigned only while its data set is editing or inserting, and dbeCategoriaExit
  // also returns early outside those states.
  if (!Editando(Categorias())) Categorias()->Edit();
  Categorias()->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(r);
  dbeCategoriaExit(dbeCategoria);
}

// Refreshes the description from the code on the row; merely tabbing through a row that is not
// being edited changes nothing.
void TF_Entidade2_ClienteCateg::dbeCategoriaExit(TObject*) {
  TQuery* q = Categorias();
  if (!Editando(q)) return;
  // A null code skips the lookup and blanks the description. The "ativa = 1" condition keeps
  // inactive categories out of typed codes, matching the search.
  const Variant d = q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull()
                        ? Variant(Null)
                        : BuscaValorCampo("ZELOR_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                          "ativa = 1", q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q->FieldByName("DESCRICAO").SetAsString(Nulo(d) ? std::string() : d.AsString());
}
