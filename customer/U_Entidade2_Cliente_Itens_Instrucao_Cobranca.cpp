/*
 * Edits the current row of the registry form's instruction query, so that form must exist first.
 * Leaving the instruction box fills in the description and decides whether the complement box is
 * open. Saving runs the pending exit work, applies the row and only then closes with mrOk.
 */
#include "customer/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"

namespace {
TQuery* Instrucoes() { return F_Entidade2_Cliente->Q_Instrucao_Cliente; }
}  // namespace

TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Itens das Instruções de Cobrança");
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormCloseQuery);
  TDataSource* ds = F_Entidade2_Cliente->DS_Instrucao_Cliente;
  dbeInstrucao = make<TDBEdit>("dbeInstrucao").Parent(this).DataSource(ds).DataField("CODIGO_INSTRUCAO_COBRANCA")
                     .OnExit(this, &TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::dbeInstrucaoExit);
  b_instrucao = make<TSpeedButton>("b_instrucao").Parent(this);
  // The 2 is the position of the code column; the description comes first in this SELECT.
  entidade::LigaPesquisa(dbeInstrucao, b_instrucao, [] {
    return entidade::PesquisaGlobal("SELECT descricao \"Descrição\", codigo_instrucao_cobranca \"Código\" "
                                    "FROM ZELOR_FIN.INSTRUCAO_COBRANCA",
                                    2, false);
  });
  // Read-only because dbeInstrucaoExit supplies the text from the code.
  dbeDescricao = make<TDBEdit>("dbeDescricao").Parent(this).DataSource(ds).DataField("DESCRICAO").ReadOnly(true);
  dbeComplemento = make<TDBEdit>("dbeComplemento").Parent(this).DataSource(ds).DataField("COMPLEMENTO");
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormShow(TObject* Sender) {
  FirstTabField = dbeInstrucao;
  TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::dbeInstrucaoExit(TObject*) {
  TQuery* q = Instrucoes();
  // With no row being edited, or no code typed, the description and the complement box stay as
  // they are.
  if ((q->State() != dsEdit && q->State() != dsInsert) || q->FieldByName("CODIGO_INSTRUCAO_COBRANCA").IsNull()) return;
  std::unique_ptr<TParams> v = BuscaValoresCampos("ZELOR_FIN.INSTRUCAO_COBRANCA", "DESCRICAO, TIPO_COMPLEMENTO",
                                                  "CODIGO_INSTRUCAO_COBRANCA", "",
                                                  q->FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value());
  // An unknown code yields no result object, so each use of v is guarded. The description then
  // becomes null and the complement box stays open.
  q->FieldByName("DESCRICAO").SetValue(v ? v->ParamByName("DESCRICAO").Value() : Variant(Null));
  // A fixed-value instruction takes no complement.
  const bool fixa = v && !v->ParamByName("TIPO_COMPLEMENTO").IsNull() && v->ParamByName("TIPO_COMPLEMENTO").AsString() == "V";
  // For example, TIPO_COMPLEMENTO "V" disables the box and greys it, while null or any other text
  // opens it again with the window colour.
  dbeComplemento->SetEnabled(!fixa);
  dbeComplemento->SetColor(fixa ? clBtnFace : clWindow);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::Grava() {
  // Runs before the apply, so that anything an exit handler writes into the row is included in
  // what is stored.
  ExecutaOnExit();
  entidade::AplicaNaTransacao(Instrucoes());
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::B_GravaClick(TObject*) {
  // An exception here skips the modal result, so the form stays open after a failed save.
  Grava();
  SetModalResult(mrOk);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::B_SairClick(TObject*) { SetModalResult(mrCancel); }

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormCloseQuery(TObject*, bool& CanClose) {
  // The decision is left to the shared helper, which receives the query and the close flag.
  entidade::PerguntaAoFechar(Instrucoes(), CanClose);
}
