/*
 * Asks the user why a customer pre-registration is being cancelled and accepts the answer only
 * after checking it. The confirm button and the popup menu item lead to the same handler, which
 * refuses a blank or too short reason and then asks for confirmation. The caller learns the
 * outcome from the modal result and can read the text from the memo.
 */
#include "customer/U_PreCadastroEntidadeMotivoCancelamento.h"

#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_PreCadastroEntidadeMotivoCancelamento::TF_PreCadastroEntidadeMotivoCancelamento(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetCaption("Motivo Cancelamento Pré Cadastro de Cliente");
  B_Confirmar = BotaoBarra("B_Confirmar", "&Confirmar", "Confirma Motivo Cancelamento")
                    .OnClick(this, &TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick);
  Confirmar1 = make<TMenuItem>("Confirmar1").Menu(PopupMenu3).Caption("&Confirmar")
                   .OnClick(this, &TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick);
  Label1 = make<TLabel>("Label1").Parent(this).Caption("Motivo Cancelamento");
  mmMotivoCancelamento = make<TMemo>("mmMotivoCancelamento").Parent(this)
                             .OnKeyPress(this, &TF_PreCadastroEntidadeMotivoCancelamento::mmMotivoCancelamentoKeyPress);
}

void TF_PreCadastroEntidadeMotivoCancelamento::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  mmMotivoCancelamento->Clear();
}

// Turns 'a' to 'z' into capitals as they are typed; other characters, such as 'ç' or 'ã', pass
// unchanged.
void TF_PreCadastroEntidadeMotivoCancelamento::mmMotivoCancelamentoKeyPress(TObject*, char16_t& Key) {
  if (Key >= u'a' && Key <= u'z') Key = static_cast<char16_t>(Key - u'a' + u'A');
}

void TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick(TObject*) {
  const std::string motivo = Trim(mmMotivoCancelamento->Text());
  if (motivo.empty()) {
    MessageDlg("ATENÇÃO! O Motivo de Cancelamento deve ser preenchido. Por favor verifique.", mtError, Buttons({mbOK}));
    return;
  }
  // The length is taken after trimming, so "  ERRO  " counts as 4 and is refused.
  if (Length(motivo) < 10) {
    MessageDlg("ATENÇÃO! O Motivo de Cancelamento deve conter no mínimo 10 (dez) caracteres. Por favor verifique.",
               mtError, Buttons({mbOK}));
    return;
  }
  if (MessageDlg("Deseja Confirmar o cancelamento do Pré Cadastro de Cliente?", mtConfirmation,
                 Buttons({mbOK, mbCancel})) == mrOk) {
    SetModalResult(mrOk);
  } else {
    // Declining empties the memo and ends with mrCancel, while the two refusals above leave both
    // text and dialog as they were.
    mmMotivoCancelamento->Clear();
    SetModalResult(mrCancel);
  }
}
