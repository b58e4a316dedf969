/*
 * Asks for the reason for a credit limit change and the last day of its evaluation, and checks
 * both on confirmation. The first check that fails warns, moves the focus to its field and leaves
 * the form open, while mrOk is set once all have passed. Nothing is stored here, and the values
 * stay in the two public editors.
 */
#include "customer/U_Historico_Cliente_Detalhe_Motivo.h"

#include "framework/U_LibraryDB.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Historico_Cliente_Detalhe_Motivo::TF_Historico_Cliente_Detalhe_Motivo(TComponent* owner) : TF_Single_Form(owner) {
  SetCaption("Motivo Alteração Limite Crédito");
  B_Confirmar = BotaoBarra("B_Confirmar", "&Confirmar", "Confirma o Motivo")
                    .OnClick(this, &TF_Historico_Cliente_Detalhe_Motivo::B_ConfirmarClick);
  if (B_Sair) B_Sair->SetHint("Sair do Formulário");
  make<TLabel>("Label_Motivo").Caption("Motivo");
  edtMotivo = make<TMemo>("edtMotivo").MaxLength(100);
  make<TLabel>("Label_Prazo").Caption("Em avaliação até");
  edtPrazoAvaliacao = make<TDateEdit>("edtPrazoAvaliacao");
}

void TF_Historico_Cliente_Detalhe_Motivo::B_ConfirmarClick(TObject*) {
  // Blanks at either end do not count: "  abc  " has length 3 and is refused.
  if (Length(Trim(edtMotivo->Text())) < 10) {
    MessageDlg("Atenção! O Motivo alteração limite de crédito deverá possuir no mínimo 10 caracteres. Por favor verifique.",
               mtWarning, Buttons({mbOK}));
    edtMotivo->SetFocus();
    return;
  }
  if (edtPrazoAvaliacao->IsEmpty()) {
    MessageDlg("Atenção! É obrigatório informar a Data de avaliação. Por favor verifique.", mtWarning, Buttons({mbOK}));
    edtPrazoAvaliacao->SetFocus();
    return;
  }
  // Whole days are compared, so today by DataServidor passes and yesterday does not.
  if (DateOf(edtPrazoAvaliacao->Date()).Val < DateOf(DataServidor()).Val) {
    MessageDlg("Atenção! A Data de avaliação não poderá ser menor que a data atual. Por favor verifique.", mtWarning,
               Buttons({mbOK}));
    edtPrazoAvaliacao->SetFocus();
    return;
  }
  SetModalResult(mrOk);
}
