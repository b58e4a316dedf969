/*
 * Lets the user derive a complementary title from the receivable title on the current row of the
 * list form, undo that, and view or print the result. Showing the form fills its fields from the
 * open title and proposes a free number; the exit and search handlers then keep bank, account and
 * labels in step, above all v_sequencial_conta_corrente, the account id that is sent on saving.
 * Saving and undoing run stored procedures, and reopening Q_TituloReceberGerado decides whether
 * they worked and which buttons are enabled. The list form must exist, as keys and company codes
 * are read from its current row. Also here are a read-only viewer for the generated title, a
 * collection follow-up form, and a function that refreshes one list row without updating the title
 * table.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include <functional>
#include <memory>

#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_PlugBoleto.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using finance::AbreSQL;
using finance::ExecutaSQL;

namespace {

// The company rule on an account's company column, for :EMPRESA.
const char* const kRegraEmpresa =
    "(C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F "
    "WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))";

}  // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(TComponent* owner)
    : TF_Consult_Form5(owner) {
  SetCaption("Título a Receber Detalhe - Boleto Complementar");
  // Splits a title number into prefix, instalment and suffix after turning every slash into a
  // dash. For '1234-1/A' the text becomes '1234-1-A', INICIO_PARCELA is 6 and FIM_PARCELA is 6,
  // giving '1234', 1 and 'A'. With one separator FIM_PARCELA is -1, so the instalment runs to the
  // end and the suffix is null. With none, INICIO_PARCELA is 1, the prefix is null and the whole
  // number counts as the instalment.
  Q_NumeroTitulo = make<TQuery>("Q_NumeroTitulo").Database("Data_Base").Sql(R"(SELECT /*PRG #6085*/ X.*,
       SUBSTR(X.N, 1, X.INICIO_PARCELA - 2) PREFIXO,
       CASE WHEN X.FIM_PARCELA > 0 THEN SUBSTR(X.N, X.FIM_PARCELA + 2) END SUFIXO,
       TO_NUMBER(NVL(ZELOR.SO_NUMERO(CASE WHEN X.FIM_PARCELA > 0
                                          THEN SUBSTR(X.N, X.INICIO_PARCELA, X.FIM_PARCELA - X.INICIO_PARCELA + 1)
                                          ELSE SUBSTR(X.N, X.INICIO_PARCELA) END), '1')) PARCELA
  FROM (SELECT REPLACE(T.NUMERO_TITULO, '/', '-') N,
               INSTR(REPLACE(T.NUMERO_TITULO, '/', '-'), '-') + 1 INICIO_PARCELA,
               INSTR(REPLACE(T.NUMERO_TITULO, '/', '-'), '-', 1, 2) - 1 FIM_PARCELA
          FROM ZELOR_FIN.TITULO_RECEBER T
         WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial) X)");
  // A number counts as taken only within the same company, customer and title kind, so the same
  // text may exist elsewhere without blocking it.
  Q_LocalizaTitulo = make<TQuery>("Q_LocalizaTitulo").Database("Data_Base").Sql(R"(SELECT T.SEQUENCIAL_TITULO_RECEBER
  FROM ZELOR_FIN.TITULO_RECEBER T
 WHERE T.NUMERO_TITULO LIKE :numero
   AND T.CODIGO_EMPRESA = :empresa
   AND T.CODIGO_CLIENTE = :cliente
   AND T.SEQUENCIAL_ESPECIE_TITULO = :especie)");
  // Finds generated titles from the key of the original one. The first half of the UNION goes
  // through the conversion, which covers origin and destination stored on different item rows; the
  // second takes a destination held on the origin's own row, and UNION drops duplicates. The outer
  // joins keep the title when a bank, account or other lookup is missing, so an empty result means
  // that no title was generated.
  Q_TituloReceberGerado = make<TQuery>("Q_TituloReceberGerado").Database("Data_Base").Sql(R"(SELECT T.*,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ATUALIZADO,
       SUBSTR(T.OBSERVACAO, 1, 250) DESC_OBSERVACAO,
       T.CODIGO_BANCO || ' - ' || B.NOME BANCO, C.NUMERO_CONTA || ' - ' || C.NOME CONTA,
       E.CODIGO_ESPECIE || ' - ' || E.DESCRICAO ESPECIE, CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL CLIENTE,
       EC.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO ESPECIE_COBRANCA,
       EP.CODIGO_EMPENHO || ' - ' || EP.DESCRICAO EMPENHO, I.DESCRICAO INDICE, C.TIPO_REMESSA TIPO_REMESSA_CONTA
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.BANCO B, ZELOR_FIN.CONTA_CORRENTE C, ZELOR_FIN.ESPECIE_TITULO E,
       ZELOR_FIN.CLIENTE CL, ZELOR_FIN.ESPECIE_COBRANCA EC, ZELOR_GER.EMPENHO EP, ZELOR_FIN.INDICE I
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT D.SEQUENCIAL_TITULO_DESTINO
                                         FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER O, ZELOR_FIN.ITEM_CONVERSAO_RECEBER D
                                        WHERE O.SEQUENCIAL_TITULO_ORIGEM = :sequencial
                                          AND D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO
                                          AND D.SEQUENCIAL_TITULO_DESTINO IS NOT NULL
                                       UNION
                                       SELECT O.SEQUENCIAL_TITULO_DESTINO
                                         FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER O
                                        WHERE O.SEQUENCIAL_TITULO_ORIGEM = :sequencial)
   AND B.CODIGO_BANCO(+) = T.CODIGO_BANCO
   AND C.SEQUENCIAL_CONTA_CORRENTE(+) = T.SEQUENCIAL_CONTA_CORRENTE
   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND CL.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE
   AND EC.ID_ESPECIE_COBRANCA(+) = T.ID_ESPECIE_COBRANCA
   AND EP.CODIGO_EMPENHO(+) = T.CODIGO_EMPENHO
   AND I.CODIGO_INDICE(+) = T.CODIGO_INDICE)");
  DS_TituloReceberGerado = make<TDataSource>("DS_TituloReceberGerado").DataSet(Q_TituloReceberGerado);
  Q_VerificaBoleto = make<TQuery>("Q_VerificaBoleto").Database("Data_Base").Sql(
      "select t.*\n  from ZELOR_FIN.TITULO_RECEBER_BOLETO t\n where t.sequencial_titulo_receber = :sequencial");

  Label_Cliente = make<TLabel>("Label_Cliente");
  Edit_Conta_Contabil = make<TEdit>("Edit_Conta_Contabil");
  Edit_Conta_Contabil->OnExit = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_Conta_ContabilExit);
  b_conta_contabil = make<TSpeedButton>("b_conta_contabil")
                         .OnClick(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_conta_contabilClick);
  Label_Conta_Contabil = make<TLabel>("Label_Conta_Contabil");
  Edit_Especie_Cobranca = make<TEdit>("Edit_Especie_Cobranca");
  Edit_Especie_Cobranca->OnExit =
      ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_Especie_CobrancaExit);
  b_especie_cobranca = make<TSpeedButton>("b_especie_cobranca")
                           .OnClick(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_especie_cobrancaClick);
  Label_Especie_Cobranca = make<TLabel>("Label_Especie_Cobranca");
  Edit_Banco = make<TEdit>("Edit_Banco");
  Edit_Banco->OnEnter = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_BancoEnter);
  Edit_Banco->OnExit = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_BancoExit);
  b_banco = make<TSpeedButton>("b_banco").OnClick(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_bancoClick);
  Label_Banco = make<TLabel>("Label_Banco");
  Edit_Conta = make<TEdit>("Edit_Conta");
  // Entering the account field shares the bank's enter handler, which reads the bank text and not
  // the account, so OldCodBanco then holds the bank currently shown.
  Edit_Conta->OnEnter = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_BancoEnter);
  Edit_Conta->OnExit = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_ContaExit);
  b_conta = make<TSpeedButton>("b_conta").OnClick(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_contaClick);
  Label_Conta = make<TLabel>("Label_Conta");
  DateEdit_Vencimento = make<TDateEdit>("DateEdit_Vencimento");
  RadioGroup_Valor = make<TRadioGroup>("RadioGroup_Valor");
  RadioGroup_Valor->SetItems({"Aberto", "Atualizado"});
  // Index 1, the updated value, is the default. RadioGroup_ValorClick and B_GravarClick both test
  // for index 1, so the order of the two items must not change without them.
  RadioGroup_Valor->SetItemIndex(1);
  RadioGroup_Valor->OnClick = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::RadioGroup_ValorClick);
  Label_Valor = make<TLabel>("Label_Valor");
  Edit_Numero_Titulo = make<TEdit>("Edit_Numero_Titulo");
  B_Gravar = BotaoBarra("B_Gravar", "&Gravar").OnClick(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick);
  // No new button is made here: the existing b_detalhe and b_imprime get new captions, and their
  // click handlers are replaced by the ones of this form.
  B_Detalhe = b_detalhe;
  B_Detalhe->SetCaption("Detalhe");
  B_Detalhe->OnClick = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_DetalheClick);
  B_Imprime = b_imprime;
  B_Imprime->SetCaption("Imprime");
  B_Imprime->OnClick = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_ImprimeClick);
  Q_ParametrosPlugBoleto =
      make<TQuery>("Q_ParametrosPlugBoleto").Database("Data_Base").Sql(ConsultaParametrosPlugBoleto());
  Q_Obs_Banco = make<TQuery>("Q_Obs_Banco").Database("Data_Base").Sql(ConsultaObservacaoBanco());
  Q_SolicitaPlugBoleto = make<TQuery>("Q_SolicitaPlugBoleto").Database("Data_Base").Sql(ConsultaSolicitaPlugBoleto());
  OnClose = [this](TObject*, TCloseAction&) {
    Q_TituloReceberGerado->Close();
    for (TQuery* q : {Q_ParametrosPlugBoleto, Q_Obs_Banco, Q_SolicitaPlugBoleto}) q->Close();
  };
}

// Returns null when the list form is not open. CampoEditor tests for that, while Empresa uses the
// result directly.
TQuery* TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ListaTitulo() const {
  return F_Titulo_Receber_Novo ? F_Titulo_Receber_Novo->Q_Titulo_Receber : nullptr;
}

// Reads from the detail form's table when that form exists, otherwise from the list row, so the
// dialog can be opened from either place. A missing query or field gives a default Variant instead
// of an exception, which suits fields that only one of the two queries may have.
Variant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::CampoEditor(const char* campo) const {
  TQuery* q = F_Titulo_Receber_Novo_Detalhe ? F_Titulo_Receber_Novo_Detalhe->MainTable : ListaTitulo();
  if (!q) return Variant();
  TField* f = q->FindField(campo);
  return f ? f->Value() : Variant();
}

// Reads any numeric field of the current list row, not just company codes: CHAVE and
// CODIGO_CLIENTE come through here too. The list form must be open and the field must exist. The
// value follows the list's cursor, so callers get the row that is current at the time of the call.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Empresa(const char* campo) const {
  return ListaTitulo()->FieldByName(campo).AsFloat();
}

// This one test decides both whether ContasDoBanco adds the company condition and whether its
// EMPRESA parameter is bound. The two must agree, because the parameter is in the SQL only when
// the condition is.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::UtilizaEmpresaLocal() const {
  return finance::Configuracao("utiliza_empresa_local") == 1;
}

// Runs the base class first, then fills the fields from the open title. The exit handlers are not
// called here, so the captions are taken from the same row rather than looked up again.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow(TObject* Sender) {
  TF_Consult_Form5::FormShow(Sender);
  auto texto = [&](const char* c) {
    const Variant v = CampoEditor(c);
    return v.IsNull() ? std::string() : v.AsString();
  };
  Label_Cliente->SetCaption(texto("CODIGO_CLIENTE") + " - " + texto("RAZAO_SOCIAL_CLIENTE"));
  Edit_Conta_Contabil->SetText(texto("CODIGO_EMPENHO"));
  Edit_Especie_Cobranca->SetText(texto("ID_ESPECIE_COBRANCA"));
  // A title with a correspondent bank takes both bank and account from the correspondent fields;
  // otherwise its own are used. Bank, account number and account id must come from the same side,
  // since saving sends the bank and the id together.
  if (CampoEditor("BANCO_CORRESPONDENTE").IsNull()) {
    Edit_Banco->SetText(texto("CODIGO_BANCO"));
    Edit_Conta->SetText(texto("NUMERO_CONTA"));
    // Zero stands for "no account chosen" wherever v_sequencial_conta_corrente is set.
    v_sequencial_conta_corrente = CampoEditor("SEQUENCIAL_CONTA_CORRENTE").IsNull() ? 0 : CampoEditor("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
    Label_Banco->SetCaption(texto("NOME_BANCO"));
    Label_Conta->SetCaption(texto("NOME_CONTA_CORRENTE"));
  } else {
    Edit_Banco->SetText(texto("BANCO_CORRESPONDENTE"));
    Edit_Conta->SetText(texto("NUMERO_CONTA_CORRES"));
    v_sequencial_conta_corrente = CampoEditor("SEQ_CONTA_CORRESPONDENTE").IsNull() ? 0 : CampoEditor("SEQ_CONTA_CORRESPONDENTE").AsFloat();
  }
  Label_Conta_Contabil->SetCaption(texto("DESCRICAO_EMPENHO"));
  Label_Especie_Cobranca->SetCaption(texto("DESCRICAO_ESPECIE_COBRANCA"));
  // Called directly so that the amount is shown at once for the default option, without waiting
  // for a click.
  RadioGroup_ValorClick(RadioGroup_Valor);
  // The date comes from the server, so a wrong clock on the workstation does not shift the due
  // date.
  const TDateTime hoje = DateOf(DataServidor());
  const Variant vencimento = CampoEditor("DATA_VENCIMENTO");
  // The proposed due date is never in the past. With today at 15 March, a title due on 10 March
  // gets 15 March and one due on 20 March keeps it; a null due date gives today. DateOf drops the
  // time, so a title due today is not treated as late.
  DateEdit_Vencimento->SetDate(vencimento.IsNull() || hoje > DateOf(vencimento.AsDateTime()) ? hoje
                                                                                             : DateOf(vencimento.AsDateTime()));
  v_numero_titulo = GeraNumeroTitulo(Empresa("CHAVE"));
  Edit_Numero_Titulo->SetText(v_numero_titulo);
  // Viewing and printing need a generated title, so they stay disabled until B_GravarClick finds
  // one.
  B_Detalhe->SetEnabled(false);
  B_Imprime->SetEnabled(false);
  B_Gravar->SetEnabled(true);
}

// Only changes the amount on screen. What is saved is decided by B_GravarClick, which sends a code
// for the chosen option and not this figure. A null value is shown as 0.00.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::RadioGroup_ValorClick(TObject*) {
  const Variant v = CampoEditor(RadioGroup_Valor->ItemIndex() == 1 ? "VALOR_ATUALIZADO" : "VALOR_ABERTO");
  Label_Valor->SetCaption(FormatFloat("###,###,##0.00", v.IsNull() ? 0 : v.AsFloat()));
}

// Builds the number that follows the given title's own: '1234-1' gives '1234-2' and '1234-1/A'
// gives '1234-2/A'. A number with no separator has no prefix, so '1234' gives '1235'. The key must
// belong to an existing title, since the fields are read without testing for an empty result.
std::string TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::NumeroDe(double SequencialTitulo) {
  Q_NumeroTitulo->Close();
  Q_NumeroTitulo->ParamByName("sequencial").SetAsFloat(SequencialTitulo);
  Q_NumeroTitulo->Open();
  const std::string prefixo = Q_NumeroTitulo->FieldByName("PREFIXO").AsString();
  // When SO_NUMERO finds nothing and yields null, the query's NVL supplies 1, so the new
  // instalment is 2.
  const std::string parcela = FormatFloat("0", Q_NumeroTitulo->FieldByName("PARCELA").AsFloat() + 1);
  std::string numero = Trim(prefixo).empty() ? parcela : prefixo + "-" + parcela;
  const std::string sufixo = Q_NumeroTitulo->FieldByName("SUFIXO").AsString();
  // The query turned all slashes into dashes, so the one before the suffix is put back here. A
  // number stored as '12-3-A' therefore comes out as '12-4/A'.
  if (!sufixo.empty()) numero += "/" + sufixo;
  return numero;
}

// Steps past numbers already in use. If '1234-2' is taken, NumeroDe runs on the title that holds
// it and gives '1234-3', and so on until a search finds nothing. The limit of 10000 rounds keeps
// the loop from running forever should the numbers ever lead back to one another.
std::string TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::GeraNumeroTitulo(double SequencialTitulo) {
  std::string numero = NumeroDe(SequencialTitulo);
  for (int voltas = 0; voltas < 10000; ++voltas) {
    Q_LocalizaTitulo->Close();
    Q_LocalizaTitulo->ParamByName("numero").SetAsString(numero);
    Q_LocalizaTitulo->ParamByName("empresa").SetAsFloat(Empresa("CODIGO_EMPRESA"));
    Q_LocalizaTitulo->ParamByName("cliente").SetAsFloat(Empresa("CODIGO_CLIENTE"));
    Q_LocalizaTitulo->ParamByName("especie").SetAsFloat(Empresa("SEQUENCIAL_ESPECIE_TITULO"));
    Q_LocalizaTitulo->Open();
    const double achado = Q_LocalizaTitulo->IsEmpty() ? 0 : Q_LocalizaTitulo->Fields()[0].AsFloat();
    if (achado <= 0) break;
    numero = NumeroDe(achado);
  }
  return numero;
}

// Checks the typed code when the field loses focus, and is also called after a search. An empty
// field is accepted and leaves the caption alone, while an unknown code only blanks it. A code
// that exists but is inactive or not enabled for finance is refused with a message.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_Conta_ContabilExit(TObject*) {
  const std::string codigo = Trim(Edit_Conta_Contabil->Text());
  if (codigo.empty()) return;
  const bool unificado = finance::Configuracao("plano_contas_unificado") == 1;
  std::unique_ptr<TQuery> e;
  try {
    e = AbreSQL("SELECT E.DESCRICAO, E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO FROM ZELOR_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :codigo",
                [&](TQuery& q) { q.ParamByName("codigo").SetAsString(codigo); });
  } catch (const EDatabaseError&) {
    return;
  }
  Label_Conta_Contabil->SetCaption(e->IsEmpty() ? "" : e->FieldByName("DESCRICAO").AsString());
  if (e->IsEmpty()) return;
  const char* mensagem = nullptr;
  // The inactive test comes first, so a code that fails both tests gets only that message. The
  // wording depends on whether the unified chart of accounts is in use.
  if (e->FieldByName("ATIVO").AsInteger() == 0)
    mensagem = unificado ? "Conta Contábil Desativada!!" : "Empenho Desativado!!";
  else if (e->FieldByName("TIPO_EMPENHO_FINANCEIRO").AsInteger() == 0)
    mensagem = unificado ? "Conta Contábil não ativada para Financeiro!!" : "Empenho não ativado para Financeiro!!";
  if (mensagem) {
    MessageDlg(mensagem, mtWarning, Buttons({mbOK}));
    if (Edit_Conta_Contabil->CanFocus()) Edit_Conta_Contabil->SetFocus();
    // Focus goes back to the field before Abort, because nothing after it runs. Abort raises a
    // silent exception, so callers such as b_conta_contabilClick stop as well, with no second
    // message.
    Abort();
  }
}

// An empty code is allowed and only changes the caption. Any other code looks up its description,
// drops the chosen account, and decides whether the user may still choose the bank.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_Especie_CobrancaExit(TObject*) {
  const std::string codigo = Trim(Edit_Especie_Cobranca->Text());
  if (codigo.empty()) {
    Label_Especie_Cobranca->SetCaption("< Todos >");
    return;
  }
  std::unique_ptr<TQuery> k = AbreSQL(
      "SELECT DESCRICAO, TIPO, CODIGO_BANCO FROM ZELOR_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :codigo",
      [&](TQuery& q) { q.ParamByName("codigo").SetAsString(codigo); });
  Label_Especie_Cobranca->SetCaption(k->IsEmpty() ? "" : k->FieldByName("DESCRICAO").AsString());
  Edit_Conta->SetText("");
  Label_Conta->SetCaption("");
  v_sequencial_conta_corrente = 0;
  // A list query without the BANCO_CORRESPONDENTE field counts as having a correspondent, which
  // keeps the bank open for editing. Only a field that is present and null allows the lock below.
  const bool correspondente = !ListaTitulo()->FindField("BANCO_CORRESPONDENTE") ||
                              !ListaTitulo()->FieldByName("BANCO_CORRESPONDENTE").IsNull();
  // A collection kind of type CO dictates the bank, unless the title has a correspondent one.
  // Edit_BancoExit aborts on a zero or unknown bank, so the lines that lock the field are reached
  // only with a bank that exists.
  if (!k->IsEmpty() && k->FieldByName("TIPO").AsString() == "CO" && !correspondente) {
    Edit_Banco->SetText(k->FieldByName("CODIGO_BANCO").AsString());
    Edit_BancoEnter(Edit_Banco);
    Edit_BancoExit(Edit_Banco);
    Edit_Banco->SetEnabled(false);
    Edit_Banco->SetColor(clBtnFace);
    b_banco->SetEnabled(false);
  } else {
    Edit_Banco->SetEnabled(true);
    Edit_Banco->SetColor(clWindow);
    b_banco->SetEnabled(true);
  }
}

// Remembers the bank before it is edited, so that Edit_BancoExit can tell a real change from just
// passing through the field. Empty or non-numeric text counts as 0.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_BancoEnter(TObject*) {
  OldCodBanco = StrToFloatDef(Trim(Edit_Banco->Text()), 0);
}

// Validates the bank, shows its name and may fill in its default account. Zero, blank and
// non-numeric text all take the first exit, which blanks the caption and aborts without a message;
// an unknown code gets a message first. Because of these aborts, code placed after a call to this
// method runs only for a bank that exists.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_BancoExit(TObject*) {
  const double banco = StrToFloatDef(Trim(Edit_Banco->Text()), 0);
  if (banco == 0) {
    NewCodBanco = 0;
    Label_Banco->SetCaption("");
    Abort();
  }
  std::unique_ptr<TQuery> b = AbreSQL("SELECT NOME, SEQUENCIAL_CONTA_CORRENTE FROM ZELOR_FIN.BANCO WHERE CODIGO_BANCO = :banco",
                                      [&](TQuery& q) { q.ParamByName("banco").SetAsFloat(banco); });
  if (b->IsEmpty()) {
    MessageDlg("Banco inválido! Verifique!", mtWarning, Buttons({mbOK}));
    Abort();
  }
  Label_Banco->SetCaption(b->FieldByName("NOME").AsString());
  NewCodBanco = banco;
  // The default account is filled in only when the setting is on and the bank differs. Going from
  // bank 10 to 20 looks up the account of 20; leaving the field with 10 still in it keeps the
  // account the user picked.
  if (finance::Configuracao("conta_corrente_titulo_receber") == 1 && NewCodBanco != OldCodBanco) {
    std::unique_ptr<TQuery> c = AbreSQL(std::string("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME "
                                                    "FROM ZELOR_FIN.CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = :conta AND ") +
                                            kRegraEmpresa,
                                        [&](TQuery& q) {
                                          // A bank with no default account binds null here. The
                                          // comparison then matches no row, and the current
                                          // account stays as it is.
                                          q.ParamByName("conta").SetValue(b->FieldByName("SEQUENCIAL_CONTA_CORRENTE").Value());
                                          q.ParamByName("EMPRESA").SetAsFloat(Empresa("CODIGO_EMPRESA"));
                                        });
    // An account with a blank number is ignored, since the number is what the user sees and what
    // saving checks. Id, number and name are set together so that they describe the same account.
    if (!c->IsEmpty() && !c->FieldByName("NUMERO_CONTA").AsString().empty()) {
      v_sequencial_conta_corrente = c->FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
      Edit_Conta->SetText(c->FieldByName("NUMERO_CONTA").AsString());
      Label_Conta->SetCaption(c->FieldByName("NOME").AsString());
    }
  }
}

namespace {
// The text ends inside the WHERE clause, so callers append further AND conditions and any ORDER
// BY. The account table must keep the alias C, which kRegraEmpresa refers to, and ID must stay the
// fifth column for b_contaClick. Accounts reach the bank through their branch, so one without a
// matching branch is left out. EMPRESA must be bound exactly when porEmpresa is true.
std::string ContasDoBanco(bool porEmpresa) {
  return std::string(R"(SELECT C.NUMERO_CONTA "Conta", C.NOME "Nome", B.NOME "Banco", A.NOME "Agência", C.SEQUENCIAL_CONTA_CORRENTE "ID"
  FROM ZELOR_FIN.CONTA_CORRENTE C, ZELOR_FIN.AGENCIA A, ZELOR_FIN.BANCO B
 WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
   AND B.CODIGO_BANCO = A.CODIGO_BANCO
   AND A.CODIGO_BANCO = :banco)") +
         (porEmpresa ? std::string("\n   AND ") + kRegraEmpresa : std::string());
}
}  // namespace

namespace {
// Runs a search in the shared search form and returns the chosen row's value from the given
// column, counted from 1. Query, ResultField and WordSearch are shared with other searches, so
// each is set again on every call. The binds run after the SQL is set, because the parameters come
// from that text; :wordsearch is not bound here.
Variant Pesquisa(const std::string& sql, int coluna, const std::function<void(TQuery&)>& binds = nullptr) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  if (binds) binds(*q);
  F_PesquisaGlobal->ResultField = coluna;
  F_PesquisaGlobal->WordSearch = true;
  return F_PesquisaGlobal->Open();
}
}  // namespace

// Offers only active codes enabled for finance, the same two conditions that
// Edit_Conta_ContabilExit checks afterwards. With the unified chart of accounts, the code must
// also match an account of the company that has no child accounts.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_conta_contabilClick(TObject*) {
  const bool unificado = finance::Configuracao("plano_contas_unificado") == 1;
  const Variant r = Pesquisa(
      std::string(R"(SELECT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código"
  FROM ZELOR_GER.EMPENHO E, ZELOR_GER.GRUPO_EMPENHO G
 WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO
   AND G.TIPO IN ('R', 'I')
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND E.DESCRICAO like :wordsearch)") +
          (unificado ? std::string("\n   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = TO_CHAR(E.CODIGO_EMPENHO) "
                                   "AND ") + kRegraEmpresa +
                           " AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)"
                     : std::string()) +
          "\n ORDER BY E.CODIGO_EMPENHO",
      2, [&](TQuery& q) {
        // EMPRESA exists in the SQL only when the extra condition was added, so it is bound under
        // the same test.
        if (unificado) q.ParamByName("EMPRESA").SetAsFloat(Empresa("CODIGO_EMPRESA"));
      });
  // A null result means that nothing was picked, and the current code is kept.
  if (r.IsNull()) return;
  Edit_Conta_Contabil->SetText(r.AsString());
  Edit_Conta_ContabilExit(Edit_Conta_Contabil);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_especie_cobrancaClick(TObject*) {
  const Variant r = Pesquisa("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\"\n FROM ZELOR_FIN.ESPECIE_COBRANCA\n"
                             " WHERE DESCRICAO like :wordsearch ",
                             1);
  if (r.IsNull()) return;
  Edit_Especie_Cobranca->SetText(r.AsString());
  // Setting the text does not pass through the field's exit, so the handler is called by hand to
  // refresh the caption, account and bank lock.
  Edit_Especie_CobrancaExit(Edit_Especie_Cobranca);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_bancoClick(TObject*) {
  const Variant r = Pesquisa("Select Nome \"Nome\", codigo_banco \"Código\" FROM ZELOR_FIN.Banco\nWHERE nome like :wordsearch", 2);
  if (r.IsNull()) return;
  // The old bank must be recorded before the text changes. Otherwise OldCodBanco would equal the
  // new code, and Edit_BancoExit would see no change and skip the default account.
  Edit_BancoEnter(Edit_Banco);
  Edit_Banco->SetText(r.AsString());
  Edit_BancoExit(Edit_Banco);
}

// Lists the accounts of the bank now in the form. It returns the account id and not the number,
// because several accounts may share a number. Unlike the other searches, closing it without a
// choice clears the account.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_contaClick(TObject*) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(ContasDoBanco(UtilizaEmpresaLocal()) + "\n   AND C.NOME LIKE :wordsearch\n ORDER BY C.NOME");
  q->ParamByName("banco").SetAsFloat(StrToFloatDef(Trim(Edit_Banco->Text()), 0));
  if (UtilizaEmpresaLocal()) q->ParamByName("EMPRESA").SetAsFloat(Empresa("CODIGO_EMPRESA_LOCAL"));
  F_PesquisaGlobal->ResultField = 5;
  F_PesquisaGlobal->WordSearch = true;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) {
    Edit_Conta->SetText("");
    Label_Conta->SetCaption("");
    v_sequencial_conta_corrente = 0;
    return;
  }
  v_sequencial_conta_corrente = r.AsFloat();
  // The search returns a single column, so number and name are read again by id.
  std::unique_ptr<TQuery> c = AbreSQL("SELECT NUMERO_CONTA, NOME FROM ZELOR_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :c",
                                      [&](TQuery& x) { x.ParamByName("c").SetAsFloat(v_sequencial_conta_corrente); });
  Edit_Conta->SetText(c->FieldByName("NUMERO_CONTA").AsString());
  Label_Conta->SetCaption(c->FieldByName("NOME").AsString());
}

// Turns the typed number into an account id. A blank or 0 clears it, a single match sets it, and
// no match leaves the text but sets the id to 0. Two or more matches cannot be settled by number,
// so the user is sent to the search.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Edit_ContaExit(TObject*) {
  const std::string numero = Trim(Edit_Conta->Text());
  if (numero.empty() || numero == "0") {
    v_sequencial_conta_corrente = 0;
    Label_Conta->SetCaption("");
    return;
  }
  try {
    std::unique_ptr<TQuery> contas = AbreSQL(ContasDoBanco(UtilizaEmpresaLocal()) + "\n   AND C.NUMERO_CONTA = :numero",
                                             [&](TQuery& q) {
                                               q.ParamByName("banco").SetAsFloat(StrToFloatDef(Trim(Edit_Banco->Text()), 0));
                                               q.ParamByName("numero").SetAsString(numero);
                                               if (UtilizaEmpresaLocal())
                                                 q.ParamByName("EMPRESA").SetAsFloat(Empresa("CODIGO_EMPRESA_LOCAL"));
                                             });
    // Fewer than two rows covers both none and one, and both return here. Only a duplicated number
    // gets past the try block to the message and the search.
    if (contas->RecordCount() < 2) {
      v_sequencial_conta_corrente = contas->IsEmpty() ? 0 : contas->FieldByName("ID").AsFloat();
      Label_Conta->SetCaption(contas->IsEmpty() ? "" : contas->FieldByName("Nome").AsString());
      return;
    }
  } catch (const EDatabaseError&) {
    // After a failed lookup the id, text and caption are all cleared, so no earlier account id
    // remains behind a number that could not be checked.
    v_sequencial_conta_corrente = 0;
    Edit_Conta->SetText("");
    Label_Conta->SetCaption("");
    return;
  }
  MessageDlg("Existem várias contas correntes com o número informado..\r Informe a conta corrente desejada na pesquisa "
             "a seguir!",
             mtWarning, Buttons({mbOK}));
  b_contaClick(b_conta);
}

// One button with two roles, told apart by its caption: "&Gravar" generates the title, anything
// else undoes it. The caption is therefore state, and its text must match in the test here and in
// the two places that set it.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick(TObject*) {
  const double chave = Empresa("CHAVE");
  if (B_Gravar->Caption() == "&Gravar") {
    // Bank and account are checked again from the text on screen, so saving does not rely on the
    // exit handlers having run.
    const double banco = StrToFloatDef(Trim(Edit_Banco->Text()), 0);
    if (AbreSQL("SELECT 1 FROM ZELOR_FIN.BANCO WHERE CODIGO_BANCO = :banco",
                [&](TQuery& q) { q.ParamByName("banco").SetAsFloat(banco); })
            ->IsEmpty()) {
      MessageDlg("Banco inválido! Verifique!", mtWarning, Buttons({mbOK}));
      if (Edit_Banco->CanFocus()) Edit_Banco->SetFocus();
      return;
    }
    std::unique_ptr<TQuery> conta = AbreSQL(ContasDoBanco(UtilizaEmpresaLocal()) + "\n   AND C.NUMERO_CONTA = :numero",
                                            [&](TQuery& q) {
                                              q.ParamByName("banco").SetAsFloat(banco);
                                              q.ParamByName("numero").SetAsString(Trim(Edit_Conta->Text()));
                                              if (UtilizaEmpresaLocal())
                                                q.ParamByName("EMPRESA").SetAsFloat(Empresa("CODIGO_EMPRESA_LOCAL"));
                                            });
    // This proves that the number exists at the chosen bank, but the value sent below is
    // v_sequencial_conta_corrente. Code that changes the account text must therefore update the id
    // too.
    if (conta->IsEmpty()) {
      MessageDlg("Número da conta inválido ou não pertence ao Banco! Verifique!", mtWarning, Buttons({mbOK}));
      if (Edit_Conta->CanFocus()) Edit_Conta->SetFocus();
      return;
    }
    // The block commits by itself, so the new title is already permanent when the query below
    // looks for it, and nothing on this side can roll it back.
    ExecutaSQL(" begin \n   zelor_fin.pkg_titulo_receber.gera_titulo_complementar(:p_sequencial_titulo_receber, "
               ":p_numero_titulo, :p_conta_contabil, :p_especie_cobranca, :p_banco, :p_conta_corrente, "
               ":p_data_vencimento, :p_origem_processo, :p_tipo_valor); \n   commit; \n end; ",
               [&](TQuery& q) {
                 q.ParamByName("p_sequencial_titulo_receber").SetAsFloat(chave);
                 q.ParamByName("p_numero_titulo").SetAsString(Edit_Numero_Titulo->Text());
                 q.ParamByName("p_conta_contabil").SetAsString(Trim(Edit_Conta_Contabil->Text()));
                 q.ParamByName("p_especie_cobranca").SetAsString(Trim(Edit_Especie_Cobranca->Text()));
                 q.ParamByName("p_banco").SetAsFloat(banco);
                 q.ParamByName("p_conta_corrente").SetAsFloat(v_sequencial_conta_corrente);
                 q.ParamByName("p_data_vencimento").SetAsDateTime(DateOf(DateEdit_Vencimento->Date()));
                 q.ParamByName("p_origem_processo").SetAsString(v_origem_processo);
                 // Uses the same index as the amount on screen: 1 sends VT for the updated value,
                 // anything else VA for the open value.
                 q.ParamByName("p_tipo_valor").SetAsString(RadioGroup_Valor->ItemIndex() == 1 ? "VT" : "VA");
               });
    Q_TituloReceberGerado->Close();
    Q_TituloReceberGerado->ParamByName("sequencial").SetAsFloat(chave);
    Q_TituloReceberGerado->Open();
    // The result is judged by reading the title back, not by the call having returned. If none is
    // found, the button keeps its save role and the other two stay disabled.
    if (!Q_TituloReceberGerado->IsEmpty()) {
      MessageDlg("Conversão realizada com sucesso! Gerado a Chave " +
                     Q_TituloReceberGerado->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString(),
                 mtInformation, Buttons({mbOK}));
      B_Gravar->SetCaption("&Desfazer");
      B_Detalhe->SetEnabled(true);
      B_Imprime->SetEnabled(true);
    }
    return;
  }
  if (MessageDlg("Deseja realmente desfazer a Conversão do Título?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes)
    return;
  // The printed check uses the generated title's key, from the query left open by the save, while
  // the undo procedure below gets the key of the original title. One boleto record is enough to
  // refuse the undo.
  Q_VerificaBoleto->Close();
  Q_VerificaBoleto->ParamByName("sequencial").SetAsFloat(Q_TituloReceberGerado->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
  Q_VerificaBoleto->Open();
  if (!Q_VerificaBoleto->IsEmpty()) {
    MessageDlg("Operação não permitida o boleto já foi impresso!", mtError, Buttons({mbOK}));
    return;
  }
  ExecutaSQL(" begin \n   zelor_fin.pkg_titulo_receber.exclui_titulo_complementar(:p_sequencial_titulo_receber); \n"
             "   commit; \n end; ",
             [&](TQuery& q) { q.ParamByName("p_sequencial_titulo_receber").SetAsFloat(chave); });
  Q_TituloReceberGerado->Close();
  // Reopens with the parameter set earlier, which is the original title's key. An empty result is
  // the proof that the undo worked, and only then do the buttons go back to their first state.
  Q_TituloReceberGerado->Open();
  if (Q_TituloReceberGerado->IsEmpty()) {
    MessageDlg("Conversão desfeita com sucesso!", mtInformation, Buttons({mbOK}));
    B_Gravar->SetCaption("&Gravar");
    B_Detalhe->SetEnabled(false);
    B_Imprime->SetEnabled(false);
  }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_DetalheClick(TObject*) {
  // Reopened so that the viewer shows current values, such as the updated amount that depends on
  // SYSDATE. The viewer reads the same query through DS_TituloReceberGerado, so it must be open
  // before the form is shown.
  Q_TituloReceberGerado->Close();
  Q_TituloReceberGerado->ParamByName("sequencial").SetAsFloat(Empresa("CHAVE"));
  Q_TituloReceberGerado->Open();
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza> v(
      new TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(this, DS_TituloReceberGerado));
  v->ShowModal();
}

// Builds one read-only field per name, called DBEdit1 to DBEdit25. Each name must be a column of
// the query behind the data source: ESPECIE, CLIENTE, EMPENHO, BANCO and CONTA, for instance, are
// aliases joining code and description there, so renaming one means changing this list too.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(TComponent* owner,
                                                                                                 TDataSource* gerado)
    : TF_Consult_Form5(owner) {
  SetCaption("Detalhes Título Receber");
  int n = 0;
  for (const char* campo :
       {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA", "ESPECIE", "NUMERO_TITULO", "CLIENTE",
        "CODIGO_CLIENTE_EMITENTE", "CODIGO_REPRESENTANTE", "EMPENHO", "ESPECIE_COBRANCA", "BANCO", "CODIGO_OBJETO_CUSTO",
        "CONTA", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "INDICE", "VALOR", "MULTA", "MORA_DIARIA",
        "DESCONTO", "ABATIMENTO", "VALOR_ATUALIZADO", "NUMERO_TITULO_BANCO", "DESC_OBSERVACAO"}) {
    TDBEdit* e = make<TDBEdit>("DBEdit" + std::to_string(++n)).DataSource(gerado).DataField(campo);
    e->SetReadOnly(true);
  }
}

// Follow-up form whose comment and next-date controls edit the caller's dataset directly. The
// checkbox is not bound to data; its state is worked out in FormShow.
TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(TComponent* owner, TDataSource* Ds_Comentario)
    : TF_DetailGrid5(owner) {
  SetCaption("Acompanhamento de Cobrança");
  make<TLabel>("Label_Comentarios").Caption("Comentários");
  DBRichEdit_Comentario = make<TDBMemo>("DBRichEdit_Comentario").DataSource(Ds_Comentario).DataField("comentario");
  CheckBox_Proximo = make<TCheckBox>("CheckBox_Proximo").Caption("Próximo Acompanhamento em");
  CheckBox_Proximo->OnClick = ui::Bind(this, &TF_Acompanhamento_Titulo_Receber::CheckBox_ProximoClick);
  DBDateEdit_Proximo = make<TDBEdit>("DBDateEdit_Proximo").DataSource(Ds_Comentario).DataField("DATA_PROX_OCORRENCIA");
}

void TF_Acompanhamento_Titulo_Receber::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Without a data source or dataset the box is left unchecked and no field is read.
  TDataSet* d = DBDateEdit_Proximo->DataSource() ? DBDateEdit_Proximo->DataSource()->DataSet() : nullptr;
  const bool tem = d && !d->FieldByName("DATA_PROX_OCORRENCIA").IsNull();
  CheckBox_Proximo->SetChecked(tem);
  // Called by hand so that the date field matches the box even if SetChecked raises no click, as
  // when the value does not change.
  CheckBox_ProximoClick(CheckBox_Proximo);
}

// Affects only the control. The date held in the dataset stays as it is when the box is unchecked.
void TF_Acompanhamento_Titulo_Receber::CheckBox_ProximoClick(TObject*) {
  const bool liga = CheckBox_Proximo->Checked();
  DBDateEdit_Proximo->SetEnabled(liga);
  DBDateEdit_Proximo->SetColor(liga ? clWindow : clBtnFace);
}

// Reloads the current list row from the database without running the list's query again, which
// would lose the user's place. The fresh values are written into the row as an edit, and that
// cached edit is then flushed with a substitute statement, so the title itself is not updated.
// Does nothing when the list form is closed.
void AtualizaLinhaTituloReceber() {
  if (!F_Titulo_Receber_Novo) return;
  TQuery* lista = F_Titulo_Receber_Novo->Q_Titulo_Receber;
  TUpdateSQL* upd = F_Titulo_Receber_Novo->Upd_Titulo_Receber;
  // Kept as a copy because ModifySQL is replaced below. It is declared before the guard, which
  // holds a reference to it, so it is still alive when the guard's destructor runs.
  const std::string modifica = upd->ModifySQL.Text();
  // Puts the real update statement back on every way out, including the early return and
  // exceptions; otherwise the next save in the list would run the substitute. It also returns a
  // non-empty list to edit state. Errors from Edit are swallowed because an exception leaving a
  // destructor would end the program.
  struct Restaura {
    TUpdateSQL* u;
    TQuery* l;
    const std::string& texto;
    ~Restaura() {
      u->ModifySQL.SetText(texto);
      try {
        if (l->State() == dsBrowse && !l->IsEmpty()) l->Edit();
      } catch (...) {
      }
    }
  } restaura{upd, lista, modifica};
  std::unique_ptr<TQuery> fresco = AbreSQL(R"( SELECT /*PRG #4050*/ 
       Titulo_Receber.*,  
       B.NOME NOME_BANCO, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE, BC.NOME NOME_BANCO_CORRESPONDENTE,
       CC.NUMERO_CONTA NUMERO_CONTA_CORRES, CC.NOME NOME_CONTA_CORRES, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(Titulo_Receber.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ATUALIZADO
  FROM ZELOR_FIN.TITULO_RECEBER Titulo_Receber, ZELOR_FIN.BANCO B, ZELOR_FIN.CONTA_CORRENTE C, ZELOR_FIN.BANCO BC,
       ZELOR_FIN.CONTA_CORRENTE CC, ZELOR_FIN.ESPECIE_COBRANCA EC
 WHERE Titulo_Receber.SEQUENCIAL_TITULO_RECEBER = :chave
   AND B.CODIGO_BANCO(+) = Titulo_Receber.CODIGO_BANCO
   AND C.SEQUENCIAL_CONTA_CORRENTE(+) = Titulo_Receber.SEQUENCIAL_CONTA_CORRENTE
   AND BC.CODIGO_BANCO(+) = Titulo_Receber.BANCO_CORRESPONDENTE
   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = C.SEQ_CONTA_CORRESPONDENTE
   AND EC.ID_ESPECIE_COBRANCA(+) = Titulo_Receber.ID_ESPECIE_COBRANCA)",
                                           [&](TQuery& q) { q.ParamByName("chave").SetValue(lista->FieldByName("CHAVE").Value()); });
  if (fresco->IsEmpty()) return;
  LimpaClausulaIn(43);
  // Field values can be set only in edit state, and calling Edit is needed only when the list is
  // merely browsing.
  if (lista->State() == dsBrowse) lista->Edit();
  // The fresh values show in the row; the harmless insert stands in for an update of the title.
  upd->ModifySQL.SetText("INSERT INTO zelor.clausula_in(chave, numero) VALUES (43,1)");
  for (int i = 0; i < fresco->FieldCount(); ++i) {
    TField& f = fresco->Fields()[i];
    // Columns are matched by name, and those the list does not have are skipped, so the two
    // queries need not have the same columns.
    if (TField* destino = lista->FindField(f.FieldName())) destino->SetValue(f.Value());
  }
  lista->Post();
  // ApplyUpdates runs the substitute statement for the changed row, and CommitUpdates then clears
  // the cache. Without the second call the row would stay pending and could be sent again once the
  // real statement is back.
  lista->ApplyUpdates();
  lista->CommitUpdates();
}

// Prints the generated title in one of three ways. With a boleto record already stored, the
// account's remittance type picks between the local reprint and the PlugBoleto calls; with no
// record, the dialog for issuing one opens. The title is read again first, and nothing happens if
// it no longer exists.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_ImprimeClick(TObject*) {
  const double chave = Empresa("CHAVE");
  // The sales parameters belong to the detail form. When it is closed this stays null, and the
  // discount option further down is simply off.
  TQuery* parametrosVenda = F_Titulo_Receber_Novo_Detalhe ? F_Titulo_Receber_Novo_Detalhe->Q_ParametrosVenda : nullptr;
  if (parametrosVenda) {
    parametrosVenda->Close();
    parametrosVenda->ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa("CODIGO_EMPRESA"));
    parametrosVenda->Open();
  }
  Q_TituloReceberGerado->Close();
  Q_TituloReceberGerado->ParamByName("sequencial").SetAsFloat(chave);
  Q_TituloReceberGerado->Open();
  if (Q_TituloReceberGerado->IsEmpty()) return;
  TQuery& g = *Q_TituloReceberGerado;
  const double gerado = g.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
  Q_VerificaBoleto->Close();
  Q_VerificaBoleto->ParamByName("sequencial").SetAsFloat(gerado);
  Q_VerificaBoleto->Open();
  if (!Q_VerificaBoleto->IsEmpty()) {
    const std::string tipo = Trim(g.FieldByName("TIPO_REMESSA_CONTA").AsString());
    // Every type other than PM and PA, a blank one included, is reprinted locally.
    if (tipo != "PM" && tipo != "PA") {
      std::unique_ptr<TF_eDocImpressaoBoleto> boleto(new TF_eDocImpressaoBoleto(this));
      boleto->Empresa = Empresa("CODIGO_EMPRESA");
      boleto->ImprimeBoletoGerado(gerado, true);
      return;
    }
    // the generated title's own value and due date, at today's date
    Q_ParametrosPlugBoleto->Close();
    Q_ParametrosPlugBoleto->ParamByName("TITULO_RECEBER").SetAsFloat(gerado);
    Q_ParametrosPlugBoleto->ParamByName("OPCAO_VALOR").SetAsInteger(0);
    Q_ParametrosPlugBoleto->ParamByName("DATA_BASE").SetAsDate(DateOf(DataServidor()));
    Q_ParametrosPlugBoleto->Open();
    Q_Obs_Banco->Close();
    // Records whether the parameter query has a row before its fields are read. Without one, the
    // bank and account filters are bound to null and the print request falls back to the generated
    // title's key.
    const bool linha = !Q_ParametrosPlugBoleto->Eof();
    Q_Obs_Banco->ParamByName("BANCO").SetValue(linha ? Q_ParametrosPlugBoleto->FieldByName("CODIGO_BANCO").Value()
                                                     : Variant(Null));
    Q_Obs_Banco->ParamByName("SEQUENCIAL_CONTA_CORRENTE")
        .SetValue(linha ? Q_ParametrosPlugBoleto->FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").Value() : Variant(Null));
    Q_Obs_Banco->Open();
    // The order matters: the remarks query needs the bank and account from the parameter row, and
    // inclusion needs both queries open. The request query is opened only after inclusion, and its
    // rows are what gets printed.
    IncluirBoletosPlugBoleto(this, *Q_ParametrosPlugBoleto, *Q_Obs_Banco, nullptr);
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->ParamByName("TITULO_RECEBER")
        .SetValue(linha ? Q_ParametrosPlugBoleto->FieldByName("SEQUENCIAL_TITULO_RECEBER").Value() : Variant(gerado));
    Q_SolicitaPlugBoleto->Open();
    ImprimirBoletosPlugBoleto(this, *Q_SolicitaPlugBoleto, "Print");
    return;
  }
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(
      ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this, &F_Titulo_Receber_Novo_Detalhe_Boleto));
  // The correspondent account takes precedence over the title's own. Its number is then looked up
  // by id, and both go to the approval check.
  const double conta = g.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull() ? g.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat()
                                                                          : g.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat();
  const std::string numero = VarToStr(
      BuscaValorCampo("ZELOR_FIN.CONTA_CORRENTE", "NUMERO_CONTA", "SEQUENCIAL_CONTA_CORRENTE", "", Variant(conta)));
  // A failed check returns before anything is shown, and the unique_ptr destroys the unused
  // dialog.
  if (!VerificaHomologacaoBoleto(numero, conta, g.FieldByName("ID_ESPECIE_COBRANCA").AsFloat())) return;
  dialogo->setSequencialTitulo(gerado);
  // The option needs an open detail form, a parameter row for the company and the value 1 in it;
  // if any of these is missing, it is disabled.
  dialogo->habilitaOpcaoValorDocumento(parametrosVenda && !parametrosVenda->IsEmpty() &&
                                       parametrosVenda->FieldByName("DESCONTO_ABATIMENTO_BOLETO").AsInteger() == 1);
  dialogo->ShowModal();
}
