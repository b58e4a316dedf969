/*
 * Builds the editor of one lease contract, with every field bound to DS_Arrendatario of the open
 * property dialog, so edits land in that dialog's current row. The property dialog and its data
 * source must therefore exist before this one is constructed. FormShow names the first field to
 * visit and leaves the rest to the base class.
 */
#include "customer/U_PropriedadeRuralDetalheArrendatario.h"

#include "customer/U_PropriedadeRuralDetalhe.h"

TF_PropriedadeRuralDetalheArrendatario::TF_PropriedadeRuralDetalheArrendatario(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetCaption("Detalhes do Arrendatário");
  TDataSource* ds = F_PropriedadeRuralDetalhe->DS_Arrendatario;
  make<TLabel>("lbValidade").Parent(this).Caption("Validade do Contrato");
  // The exit handler lives in the property dialog, not here. It reckons the due date from the
  // validity typed, so 12 means the server's day one year on.
  dbeValidade = make<TDBEdit>("dbeValidade").Parent(this).DataSource(ds).DataField("VALIDADE_CONTRATO")
                    .OnExit(F_PropriedadeRuralDetalhe, &TF_PropriedadeRuralDetalhe::ValidadeContratoExit);
  make<TLabel>("lbMeses").Parent(this).Caption("mês (s)");
  make<TLabel>("lbVencimento").Parent(this).Caption("Vencimento");
  make<TDBEdit>("dbeVencimento").Parent(this).DataSource(ds).DataField("DATA_VENCIMENTO");
  make<TLabel>("lbRegistro").Parent(this).Caption("Número do Registro");
  make<TDBEdit>("dbeRegistro").Parent(this).DataSource(ds).DataField("NUMERO_REGISTRO");
  make<TLabel>("lbNome").Parent(this).Caption("Nome");
  make<TDBEdit>("dbeNome").Parent(this).DataSource(ds).DataField("NOME_PROPRIETARIO_ARRENDATARIO")
      .With([](TDBEdit& e) { e.SetCharCase(ecUpperCase); });
  make<TLabel>("lbValor").Parent(this).Caption("Valor do Contrato");
  make<TDBEdit>("dbeValor").Parent(this).DataSource(ds).DataField("VALOR_CUSTO_CONTRATO");
}

void TF_PropriedadeRuralDetalheArrendatario::FormShow(TObject* Sender) {
  FirstTabField = dbeValidade;
  TF_DetailGrid5::FormShow(Sender);
}
