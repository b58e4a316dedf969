/*
 * Drives the dialog that makes a title's bank slip, either through the TF_eDocImpressaoBoleto form
 * or through the web service when the account's remittance type is PM or PA. The title key has to
 * be set before the dialog is shown, because showing it looks up the e-mail setting by that key. A
 * button first checks the base date and the justification, then picks the route. The three queries
 * of the service route fill their own parameters from the title, the date and the value option
 * each time they open. NovoBoletoGerado remembers a slip made here, so that a later click can
 * reuse it.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include <memory>

#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_PlugBoleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Titulo_Receber_Novo_Detalhe_Boleto* F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;

namespace {

// These are the positions of the items in rdgValorDocumento. The index also goes as it is to the
// OPCAO_VALOR parameter and to GerarBoleto, so reordering the radio items changes which value is
// charged.
enum { kValorOriginal = 0, kValorEmAberto = 1, kValorAtualizado = 2 };

// Characters, not bytes: an accented letter of the memo counts once.
size_t Caracteres(const std::string& s) {
  size_t n = 0;
  // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, and the mask skips
  // them. "ação" takes 6 bytes and gives 4.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The day comes from the database server and not from the workstation clock. The time is cut off
// so that it can be compared with other whole dates.
TDateTime Hoje() { return DateOf(DataServidor()); }

int BoletosGravados(double Titulo) {
  std::unique_ptr<TQuery> q = NovaConsulta(
      {"SELECT COUNT(*) QUANTIDADE FROM ZELOR_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
  q->ParamByName("TITULO").SetAsFloat(Titulo);
  q->Open();
  // A COUNT without GROUP BY returns one row even when the title has no slips, so no Eof test is
  // needed and the result is then 0.
  return q->FieldByName("QUANTIDADE").AsInteger();
}

}  // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent* owner) : TF_Print_Form5(owner) {
  using D = TF_Titulo_Receber_Novo_Detalhe_Boleto;
  SetName("F_Titulo_Receber_Novo_Detalhe_Boleto");
  SetCaption("Impressão Boleto");
  edtDataBase = make<TDateEdit>("edtDataBase");
  mmJustificativa = make<TMemo>("mmJustificativa");
  rdgValorDocumento = make<TRadioGroup>("rdgValorDocumento").Caption("Valor Documento");
  rdgValorDocumento->SetItems({"Valor Original", "Valor Em Aberto", "Valor Atualizado"});
  rdgValorDocumento->SetItemIndex(kValorOriginal);
  rdgValorDocumento->OnClick = ui::Bind(this, &D::rdgValorDocumentoClick);
  B_Envia->OnClick = ui::Bind(this, &D::B_EnviaClick);

  qryParametrosFinanceiro = make<TQuery>("qryParametrosFinanceiro").Database("Data_Base").Sql(R"(SELECT P.ENVIAR_EMAIL_BOLETO
  FROM ZELOR_FIN.PARAMETROS P, ZELOR_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
   AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA)");
  Q_ParametrosPlugBoleto =
      make<TQuery>("Q_ParametrosPlugBoleto").Database("Data_Base").Sql(ConsultaParametrosPlugBoleto());
  Q_Obs_Banco = make<TQuery>("Q_Obs_Banco").Database("Data_Base").Sql(ConsultaObservacaoBanco());
  Q_SolicitaPlugBoleto = make<TQuery>("Q_SolicitaPlugBoleto").Database("Data_Base").Sql(ConsultaSolicitaPlugBoleto());
  // Setting the parameters in BeforeOpen means that a plain Close and Open picks up whatever the
  // dialog shows at that moment.
  Q_ParametrosPlugBoleto->BeforeOpen = [this](TDataSet& d) { Q_ParametrosPlugBoletoBeforeOpen(d); };
  Q_SolicitaPlugBoleto->BeforeOpen = [this](TDataSet& d) { Q_SolicitaPlugBoletoBeforeOpen(d); };
  Q_Obs_Banco->BeforeOpen = [this](TDataSet& d) { Q_Obs_BancoBeforeOpen(d); };
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(TObject* Sender) {
  TF_Print_Form5::FormCreate(Sender);
  NovoBoletoGerado = false;
  eDocImpressaoBoleto = new TF_eDocImpressaoBoleto(this);
  // Keeps the SQL as the constructor built it, for RestauraSQLPlugBoleto to put back. It must be
  // taken before anything changes the query's text.
  FSQLPlugBoleto = Q_ParametrosPlugBoleto->SQL().Text();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo) {
  SequencialTitulo = vSequencialTitulo;
  // List 10 is emptied before the key goes in, so that a title left from an earlier action is not
  // processed along with this one.
  LimpaClausulaIn(10);
  GravaClausulaIn(10, Variant(vSequencialTitulo));
}

// Passing true locks the choice: original value, with a read-only base date. Passing false opens
// both fields to the user. FormShow sets the date to today in either case, without touching the
// locks made here.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilitar) {
  if (habilitar) {
    edtDataBase->SetText("");
    edtDataBase->SetReadOnly(true);
    edtDataBase->SetColor(clBtnFace);
    edtDataBase->SetTabStop(false);
    rdgValorDocumento->SetItemIndex(kValorOriginal);
    rdgValorDocumento->SetEnabled(false);
  } else {
    edtDataBase->SetDate(Hoje());
    edtDataBase->SetReadOnly(false);
    edtDataBase->SetColor(clWindow);
    edtDataBase->SetTabStop(true);
    rdgValorDocumento->SetEnabled(true);
    rdgValorDocumento->SetItemIndex(kValorOriginal);
  }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(TObject* Sender) {
  TF_Print_Form5::FormShow(Sender);
  edtDataBase->SetDate(Hoje());
  mmJustificativa->Lines()->Clear();
  rdgValorDocumento->SetItemIndex(kValorOriginal);
  qryParametrosFinanceiro->Close();
  qryParametrosFinanceiro->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(SequencialTitulo);
  qryParametrosFinanceiro->Open();
  // The e-mail button appears only if the parameters of the title's own company have the option
  // set to 1. A company without a parameter row counts as not sending.
  const bool envia = !qryParametrosFinanceiro->Eof() &&
                     qryParametrosFinanceiro->FieldByName("ENVIAR_EMAIL_BOLETO").AsInteger() == 1;
  B_Envia->SetEnabled(envia);
  B_Envia->SetVisible(envia);
}

// Returns 0 for a title without an original due date. As 0 lies before any current day, both
// callers then treat the title as overdue.
TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::VencimentoOriginal() {
  const Variant v = BuscaValorCampo("ZELOR_FIN.TITULO_RECEBER", "DATA_VENCIMENTO_ORIGINAL", "SEQUENCIAL_TITULO_RECEBER", "",
                                    Variant(SequencialTitulo));
  return v.IsNull() || v.IsEmpty() ? TDateTime(0) : DateOf(v.AsDateTime());
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(TObject*) {
  if (rdgValorDocumento->ItemIndex() != kValorAtualizado) return;
  const TDateTime original = VencimentoOriginal();
  // Suggests the earliest date that ValidaDataBase accepts: today for a title that fell due five
  // days ago, the due date itself for one due in five days.
  edtDataBase->SetDate(original < Hoje() ? DataServidor() : original);
}

// Applies only to the updated value. The base date may not lie before the later of today and the
// original due date. For a title due in five days, a base date three days ahead is refused; for
// one already overdue, today is the lowest date accepted.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ValidaDataBase() {
  if (rdgValorDocumento->ItemIndex() != kValorAtualizado) return;
  const TDateTime hoje = Hoje(), original = VencimentoOriginal(), base = DateOf(edtDataBase->Date());
  if (original >= hoje) {
    if (base < original) {
      MessageDlg("A Data Base não pode ser menor que a data de vencimento!", mtInformation, Buttons({mbOK}));
      // Abort raises a silent exception, so the click handler that called this check stops here
      // without a second message.
      Abort();
    }
  } else if (base < hoje) {
    MessageDlg("A Data Base não pode ser menor que a data corrente!", mtInformation, Buttons({mbOK}));
    Abort();
  }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::ExigeDataBase() {
  if (edtDataBase->IsEmpty() || edtDataBase->Date() <= 0) {
    MessageDlg("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.", mtWarning, Buttons({mbOK}));
    Abort();
  }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::ExigeJustificativa(const std::string& Mensagem) {
  if (Caracteres(mmJustificativa->Text()) < 10) {
    MessageDlg(Mensagem, mtWarning, Buttons({mbOK}));
    Abort();
  }
}

std::string TF_Titulo_Receber_Novo_Detalhe_Boleto::EscolheTexto(bool Condicao, const std::string& Verdadeiro,
                                                               const std::string& Falso) {
  return Condicao ? Verdadeiro : Falso;
}

std::string TF_Titulo_Receber_Novo_Detalhe_Boleto::TipoRemessaConta(double Titulo) {
  std::unique_ptr<TQuery> q = NovaConsulta({"SELECT CR.TIPO_REMESSA, CR.NOME, CR.NUMERO_CONTA",
                                            "  FROM ZELOR_FIN.CONTA_CORRENTE CR, ZELOR_FIN.TITULO_RECEBER T",
                                            " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO",
                                            "   AND CR.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"});
  q->ParamByName("TITULO").SetAsFloat(Titulo);
  q->Open();
  // Gives an empty text when the title has no matching account. The callers compare with PM and
  // PA, so such a title takes the route of the slip form.
  return q->Eof() ? std::string() : Trim(q->FieldByName("TIPO_REMESSA").AsString());
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::GeraNossoNumero(double Titulo) { GeraNossoNumeroTitulo(Titulo); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::ReabreConsultasPlugBoleto() {
  // The order matters: Q_Obs_Banco takes its bank and account from the current row of
  // Q_ParametrosPlugBoleto, which must already be open.
  for (TQuery* q : {Q_ParametrosPlugBoleto, Q_Obs_Banco, Q_SolicitaPlugBoleto}) {
    q->Close();
    q->Open();
  }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::RestauraSQLPlugBoleto() {
  Q_ParametrosPlugBoleto->Close();
  Q_ParametrosPlugBoleto->SQL().SetText(FSQLPlugBoleto);
  Q_ParametrosPlugBoleto->Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_ParametrosPlugBoletoBeforeOpen(TDataSet&) {
  Q_ParametrosPlugBoleto->ParamByName("DATA_BASE").SetAsDate(DateOf(edtDataBase->Date()));
  Q_ParametrosPlugBoleto->ParamByName("OPCAO_VALOR").SetAsInteger(rdgValorDocumento->ItemIndex());
  Q_ParametrosPlugBoleto->ParamByName("TITULO_RECEBER").SetAsFloat(SequencialTitulo);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_SolicitaPlugBoletoBeforeOpen(TDataSet&) {
  Q_SolicitaPlugBoleto->ParamByName("TITULO_RECEBER").SetAsFloat(SequencialTitulo);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_Obs_BancoBeforeOpen(TDataSet&) {
  // Without a parameter row both values are sent as Null, so opening this query does not depend on
  // the other one having found anything.
  const bool temLinha = Q_ParametrosPlugBoleto->Active() && !Q_ParametrosPlugBoleto->Eof();
  Q_Obs_Banco->ParamByName("BANCO").SetValue(temLinha ? Q_ParametrosPlugBoleto->FieldByName("CODIGO_BANCO").Value()
                                                      : Variant(Null));
  Q_Obs_Banco->ParamByName("SEQUENCIAL_CONTA_CORRENTE")
      .SetValue(temLinha ? Q_ParametrosPlugBoleto->FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").Value() : Variant(Null));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(TObject*) { VisualizaOuImprime(true); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick(TObject*) { VisualizaOuImprime(false); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::VisualizaOuImprime(bool Visualizar) {
  eDocImpressaoBoleto->Imprimir = Visualizar ? 0 : 1;
  // The date is required before ValidaDataBase compares it. Each of these checks leaves by
  // exception, so a refused click makes no slip and keeps the value option open for correction.
  ExigeDataBase();
  ExigeJustificativa("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
  ValidaDataBase();
  const std::string tipo = TipoRemessaConta(SequencialTitulo);
  if (tipo != "PM" && tipo != "PA") {
    // A slip already made in this dialog is shown or printed again. Otherwise one is generated
    // with the chosen value and date, and the result decides whether the next click reuses it.
    if (NovoBoletoGerado)
      eDocImpressaoBoleto->ImprimeBoletoGerado(SequencialTitulo, Visualizar);
    else
      NovoBoletoGerado = eDocImpressaoBoleto->GerarBoleto("M", EscolheTexto(Visualizar, "V", "I"),
                                                          rdgValorDocumento->ItemIndex(), DateOf(edtDataBase->Date()),
                                                          mmJustificativa->Text(), true, true, false);
  } else {
    ViaServico(EscolheTexto(Visualizar, "Open", "Print"));
  }
  // Once a slip has been requested the value option stays locked, so that the choice on screen
  // remains the one the slip was made with.
  rdgValorDocumento->SetEnabled(false);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::ViaServico(const std::string& Modo) {
  ReabreConsultasPlugBoleto();
  RestauraSQLPlugBoleto();
  const std::string banco = Q_ParametrosPlugBoleto->Eof()
                                ? std::string()
                                : Trim(Q_ParametrosPlugBoleto->FieldByName("NUMERO_TITULO_BANCO").AsString());
  // An empty number or a lone "." means that the title has no bank number yet. One is generated
  // for each row, and the query is reopened so that the service receives the new numbers and not
  // the rows read before.
  if (banco.empty() || banco == ".") {
    for (Q_ParametrosPlugBoleto->First(); !Q_ParametrosPlugBoleto->Eof(); Q_ParametrosPlugBoleto->Next())
      GeraNossoNumero(Q_ParametrosPlugBoleto->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    RestauraSQLPlugBoleto();
  }
  // the observation of the row just read again
  Q_Obs_Banco->Close();
  Q_Obs_Banco->Open();
  IncluirBoletosPlugBoleto(this, *Q_ParametrosPlugBoleto, *Q_Obs_Banco);
  // Reopened after the inclusion, so that the download works on rows read once the slips were
  // sent.
  Q_SolicitaPlugBoleto->Close();
  Q_SolicitaPlugBoleto->Open();
  BaixarPdfBoletoPlugBoleto(this, *Q_SolicitaPlugBoleto, "FINANCEIRO", "TITULOS_RECEBER", mmJustificativa->Text());
  if (!Modo.empty()) ImprimirBoletosPlugBoleto(this, *Q_SolicitaPlugBoleto, Modo);
  // The dialog may run without the title editor, hence the test. When the editor is there, its
  // list of slips is read again at once.
  if (F_Titulo_Receber_Novo_Detalhe && F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto) {
    F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto->Close();
    F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto->Open();
  }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(TObject*) {
  if (!B_Envia->Enabled()) return;
  // With a slip already made, only the notification is created. If that failed on an earlier
  // click, clicking again therefore retries the e-mail without generating a second slip.
  if (NovoBoletoGerado) {
    if (eDocImpressaoBoleto->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
      MessageDlg("Notificação de Envio de E-mail gerado com sucesso!", mtInformation, Buttons({mbOK}));
    else
      MessageDlg("Não foi possível gerar a notificação. Verifique se o email do destinatário para o tipo Financeiro está "
                 "preenchido!",
                 mtError, Buttons({mbOK}));
    return;
  }
  ExigeDataBase();
  ExigeJustificativa("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
  const std::string tipo = TipoRemessaConta(SequencialTitulo);
  if (tipo == "PM" || tipo == "PA") {
    // the web service makes and stores this account's slips: the e-mail
    // carries the one it stored
    const int antes = BoletosGravados(SequencialTitulo);
    ViaServico("");
    NovoBoletoGerado = BoletosGravados(SequencialTitulo) > antes;
  } else {
    NovoBoletoGerado = eDocImpressaoBoleto->GerarBoleto("M", "N", rdgValorDocumento->ItemIndex(),
                                                        DateOf(edtDataBase->Date()), mmJustificativa->Text(), true, true,
                                                        false);
  }
  // Without a slip there is nothing to attach, so no notification is attempted.
  if (!NovoBoletoGerado) return;
  if (eDocImpressaoBoleto->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
    MessageDlg("Notificação de Envio de E-mail gerado com sucesso!", mtInformation, Buttons({mbOK}));
  else
    MessageDlg("Falha ao gerar Notificação de Envio de E-mail.", mtError, Buttons({mbOK}));
}
