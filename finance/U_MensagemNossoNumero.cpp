/*
 * Warns the user when the range of own numbers granted to an account is ending or has ended. The
 * check reads the last number used and the range's limit in one query, composes a message if one
 * is due, and shows it in a modal form. An ordinary failure while checking ends it silently, so
 * the caller's work goes on.
 */
#include "finance/U_MensagemNossoNumero.h"

#include <memory>

#include "finance/U_Recebimento_Titulo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

TF_MensagemNossoNumero::TF_MensagemNossoNumero(TComponent* owner) : TF_Single_Form5(owner) {
  SetCaption("Limite da Faixa de Nosso Número atingido ...");
  lblMensagem = make<TLabel>("lblMensagem").Align(alClient);
  lblMensagem->SetAlignment(taCenter);
  lblMensagem->SetWordWrap(true);
  lblMensagem->Font().Color = clRed;
  lblMensagem->Font().Style = fsBold;
  lblObservacao = make<TLabel>("lblObservacao").Align(alBottom).Caption(
      "Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
      "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
      "e desmarque a opção de \"Exibir aviso de término da faixa\".");
  if (B_Sair) B_Sair->SetCaption("&Ok");
}

// The form has no owner; the unique_ptr destroys it once the modal display returns.
void MostraMensagemNossoNumero(const std::string& Mensagem) {
  std::unique_ptr<TF_MensagemNossoNumero> f(new TF_MensagemNossoNumero(nullptr));
  f->lblMensagem->SetCaption(Mensagem);
  f->ShowModal();
}

void VerificaFaixaNossoNumero(double CodigoBanco, double SeqNumeroConta) {
  std::string mensagem;
  try {
    // The counter comes from the bank for numbering type B, which a null type also means, and from
    // the account for type C. The join through the agency returns a row only if the account
    // belongs to the given bank.
    std::unique_ptr<TQuery> q = finance::AbreSQL(R"(SELECT /*PRG# 4405*/ NVL(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO,
       DECODE(NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), 'B', NVL(B.NUMERO_BOLETO, 0), 'C', NVL(CC.NUMERO_BOLETO, 0), NULL) NUMERO_BOLETO,
       B.NOME NOME_BANCO, CC.NUMERO_CONTA || '-' || CC.DIGITO || '(' || CC.NOME || ')' NOME_CONTA,
       CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, CC.FLAG_MENSAGEM, CC.QUANTIDADE_RESTA_MSG
  FROM ZELOR_FIN.BANCO B, ZELOR_FIN.AGENCIA AG, ZELOR_FIN.CONTA_CORRENTE CC
 WHERE AG.CODIGO_BANCO = B.CODIGO_BANCO
   AND CC.SEQUENCIAL_AGENCIA = AG.SEQUENCIAL_AGENCIA
   AND B.CODIGO_BANCO = :CODIGO_BANCO
   AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA)",
                                                 [&](TQuery& x) {
                                                   x.ParamByName("CODIGO_BANCO").SetAsFloat(CodigoBanco);
                                                   x.ParamByName("SEQ_NUMERO_CONTA").SetAsFloat(SeqNumeroConta);
                                                 });
    // Without a matching account or an upper limit there is nothing to compare.
    if (q->IsEmpty() || q->FieldByName("NOSSO_NUMERO_FIM").IsNull()) return;
    const bool porBanco = q->FieldByName("TIPO_NUMERACAO_BOLETO").AsString() == "B";
    const double ultimo = q->FieldByName("NUMERO_BOLETO").AsFloat();
    const double proximo = ultimo + 1;
    const double fim = q->FieldByName("NOSSO_NUMERO_FIM").AsFloat();
    const std::string conta = q->FieldByName("NOME_CONTA").AsString();
    const std::string rodape = "\rNosso-Número: \r Atual  -> " + FormatFloat("0", proximo) + "\r Limite -> " +
                               FormatFloat("0", fim) + "\r\rEntre em contato com o Banco " +
                               q->FieldByName("NOME_BANCO").AsString() + ", para obter uma nova faixa.";
    // With limit 1000, a last number of 999 makes the next one 1000 and reports the range as
    // ended, whatever the account's flag says. With 990 and a margin of 20, 1000 is within 1010,
    // so the milder warning appears, but only if FLAG_MENSAGEM is 1.
    if (fim <= proximo)
      mensagem = "A faixa de nosso-número " + std::string(porBanco ? "acabou!" : "da conta corrente " + conta + " acabou!") +
                 rodape;
    else if (fim <= ultimo + q->FieldByName("QUANTIDADE_RESTA_MSG").AsFloat() &&
             q->FieldByName("FLAG_MENSAGEM").AsInteger() == 1)
      mensagem = "A faixa de nosso-número atual " +
                 std::string(porBanco ? "está acabando!!" : "da conta corrente " + conta + " está acabando!!") + rodape;
  } catch (const ui::InteractionFailure&) {
    // Must stay ahead of the catch-all, which would otherwise swallow this failure too.
    throw;
  } catch (...) {
    return;  // the check only informs
  }
  // Shown outside the try block, so a failure while displaying the form reaches the caller.
  if (!mensagem.empty()) MostraMensagemNossoNumero(mensagem);
}
