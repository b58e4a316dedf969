/*
 * Settles the staged titles of F_Recebimento_Titulo with pre-dated cheques, working directly on
 * that screen's Q_Recebimento_Titulo and Q_Cheque_Pre. operacao_cheque must be set before the
 * dialog is shown: "N" posts a new settlement, while another value only commits what was edited.
 * FormShow proposes the account, the buttons hand the current title or cheque to a detail form,
 * and the totals and the one-cheque limit are refreshed after the changes that affect them.
 * B_OKClick compares both totals, posts and ends in mrOk; closing with another result undoes the
 * work in OnClose.
 */
#include "finance/U_Recebimento_Titulo_Cheque.h"

#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using finance::AbreSQL;
using finance::ExecutaSQL;

namespace finance {
// Declared here by hand, so the parameters must match the definition; a mismatch surfaces only at
// link time. Edit_ContaExit takes an empty result as an account that cannot be used.
std::unique_ptr<TQuery> ContaCorrenteDoTipo(const std::string& conta, double tipoBaixa, double local);
}

// F_Recebimento_Titulo must exist before this dialog is built, because the grids and the insert
// handler attach to its data sources and query. Both grids are read-only: a change goes through
// the detail forms, which gives the handlers below the chance to refresh totals and buttons
// afterwards.
TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(TComponent* owner) : TFilter(owner) {
  SetCaption("Detalhes Recebimento");
  Edit_Conta = make<TEdit>("Edit_Conta");
  Edit_Conta->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Cheque::Edit_ContaExit);
  b_conta = make<TSpeedButton>("b_conta").OnClick(this, &TF_Recebimento_Titulo_Cheque::b_contaClick);
  PesquisaComF3(Edit_Conta, b_conta);
  Label_Banco = make<TLabel>("Label_Banco");
  Label_Nome_Banco = make<TLabel>("Label_Nome_Banco");
  Label_Agencia = make<TLabel>("Label_Agencia");
  Label_Nome_Agencia = make<TLabel>("Label_Nome_Agencia");
  Label_Nome_Conta = make<TLabel>("Label_Nome_Conta");
  DBGrid_Titulos = make<TDBGrid>("DBGrid_Titulos").DataSource(F_Recebimento_Titulo->DS_Recebimento_Titulo).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair{"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Título"}, {"VALOR_BRUTO", "Valor"},
                               {"ACRESCIMOS", "Acréscimos"}, {"DESCONTOS", "Descontos"}, {"VALOR_LIQUIDO", "Líquido"}}) {
    TColumn* c = DBGrid_Titulos->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  DBGrid_Titulos->OnDblClick = ui::Bind(this, &TF_Recebimento_Titulo_Cheque::B_Modifica_TituloClick);
  B_Modifica_Titulo = make<TSpeedButton>("B_Modifica_Titulo").Caption("Modifica")
                          .OnClick(this, &TF_Recebimento_Titulo_Cheque::B_Modifica_TituloClick);
  B_Exclui_Titulo = make<TSpeedButton>("B_Exclui_Titulo").Caption("Exclui")
                        .OnClick(this, &TF_Recebimento_Titulo_Cheque::B_Exclui_TituloClick);
  Label_Total_Titulos = make<TLabel>("Label_Total_Titulos");
  MenuDosBotoes(this, "PopupMenu1", DBGrid_Titulos,
                {{"Modifica1", B_Modifica_Titulo, VK_RETURN}, {"Exclui1", B_Exclui_Titulo, ShortCut(VK_DELETE, ssCtrl)}});
  DBGrid_Cheques = make<TDBGrid>("DBGrid_Cheques").DataSource(F_Recebimento_Titulo->DS_Cheque_Pre).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair{"BANCO", "Banco"}, {"CODIGO_AGENCIA", "Agência"}, {"NUMERO_CONTA", "Conta"},
                               {"NUMERO_CHEQUE", "Cheque"}, {"CLIENTE", "Sacado"}, {"VALOR", "Valor"}}) {
    TColumn* c = DBGrid_Cheques->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  DBGrid_Cheques->OnDblClick = ui::Bind(this, &TF_Recebimento_Titulo_Cheque::B_Modifica_ChequeClick);
  B_Adiciona = make<TSpeedButton>("B_Adiciona").Caption("Adiciona").OnClick(this, &TF_Recebimento_Titulo_Cheque::B_AdicionaClick);
  B_Modifica_Cheque = make<TSpeedButton>("B_Modifica_Cheque").Caption("Modifica")
                          .OnClick(this, &TF_Recebimento_Titulo_Cheque::B_Modifica_ChequeClick);
  B_Exclui_Cheque = make<TSpeedButton>("B_Exclui_Cheque").Caption("Exclui")
                        .OnClick(this, &TF_Recebimento_Titulo_Cheque::B_Exclui_ChequeClick);
  Label_Total_Cheques = make<TLabel>("Label_Total_Cheques");
  MenuDosBotoes(this, "PopupMenu2", DBGrid_Cheques,
                {{"Adiciona2", B_Adiciona, VK_INSERT}, {"Modifica2", B_Modifica_Cheque, VK_RETURN},
                 {"Exclui2", B_Exclui_Cheque, ShortCut(VK_DELETE, ssCtrl)}});
  // Sums the work table in the database, not the grid's rows. With no staged row SUM still returns
  // one row holding null, which AsFloat reads as 0, so the label shows 0.00.
  Q_Total = make<TQuery>("Q_Total").Database("Data_Base").Sql("SELECT SUM(VALOR_LIQUIDO) VALOR_LIQUIDO\n  FROM WORK_RECEBIMENTO");
  Q_Sequencia = make<TQuery>("Q_Sequencia").Database("Data_Base").Sql(
      "select zelor_fin.sq_recebimento_titulo_cheque.nextval sequence from dual");
  OnShow = ui::Bind(this, &TF_Recebimento_Titulo_Cheque::FormShow);
  // However the dialog closes without a posting, its work and its cheques go.
  OnClose = [this](TObject*, TCloseAction&) {
    // B_OKClick sets mrOk once its work is done. The cancel button and the window's own close box
    // both leave another result and so reach the undo below.
    if (ModalResult() == mrOk) return;
    ponto_.Desfaz();
    Cancelar_Operacao();
  };
  F_Detalhe = ui::Create<TF_Recebimento_Titulo_Banco_Detalhe>(this);
  F_Cheque = ui::Create<TF_Recebimento_Titulo_Cheque_Detalhe>(this, &F_Recebimento_Titulo_Cheque_Detalhe);
  // Hooked on the query itself, so a cheque gets its defaults whether the insert starts at
  // B_Adiciona or at the detail form's own new button.
  F_Recebimento_Titulo->Q_Cheque_Pre->AfterInsert = [this](TDataSet& d) { Q_Cheque_PreAfterInsert(d); };
}

TF_Recebimento_Titulo_Cheque::~TF_Recebimento_Titulo_Cheque() {
  // The handler captures this dialog while the query belongs to the settlement screen. Left in
  // place, the next insert would call into a destroyed object. The test covers a shutdown in which
  // the screen has already gone.
  if (F_Recebimento_Titulo) F_Recebimento_Titulo->Q_Cheque_Pre->AfterInsert = nullptr;
}

// Starts a transaction only when none is open, so the handlers can call it before each piece of
// work without nesting or restarting one.
void TF_Recebimento_Titulo_Cheque::GaranteTransacao() {
  if (TDatabase* db = TDatabase::Find("Data_Base"); db && !db->InTransaction()) db->StartTransaction();
}

void TF_Recebimento_Titulo_Cheque::FormShow(TObject*) {
  for (TControl* c : std::initializer_list<TControl*>{B_Adiciona, B_Exclui_Cheque, B_Exclui_Titulo})
    c->SetEnabled(operacao_cheque == "N");
  // The dialog's point is opened before any work of this showing; OnClose takes the work back
  // through the same object.
  ponto_.Abre();
  GaranteTransacao();
  Q_Total->Close();
  Q_Total->Open();
  Label_Total_Titulos->SetCaption(FormatFloat(",0.00", Q_Total->Fields()[0].AsFloat()));
  // The outer join keeps the settlement type's row even when it has no account, so
  // permite_alterar_conta is still read and the account field is still locked or freed.
  std::unique_ptr<TQuery> t = AbreSQL(R"(SELECT cc.numero_conta,
       t.permite_alterar_conta
  FROM zelor_fin.tipo_baixa t, zelor_fin.conta_corrente cc
 WHERE t.sequencial_conta_corrente = cc.sequencial_conta_corrente(+)
   AND t.codigo_tipo_baixa = :tipo_baixa)",
                                      [&](TQuery& q) {
                                        q.ParamByName("tipo_baixa").SetAsFloat(F_Recebimento_Titulo->Edit_Tipo_Baixa->Value());
                                      });
  if (!t->IsEmpty()) {
    Edit_Conta->SetText(t->FieldByName("NUMERO_CONTA").AsString());
    // An unusable default account makes Edit_ContaExit show its message and abort. The abort is
    // swallowed here so that the dialog still opens and another account can be chosen.
    try {
      Edit_ContaExit(Edit_Conta);
    } catch (const EAbort&) {
    }
    const bool livre = t->FieldByName("PERMITE_ALTERAR_CONTA").AsInteger() != 0;
    Edit_Conta->SetEnabled(livre);
    b_conta->SetEnabled(livre);
  }
  // Must follow the button loop at the top, which looks only at operacao_cheque and would
  // otherwise leave B_Adiciona enabled against the limit.
  RegraUmCheque();
  Valor_Total_Cheque();
}

// Validates the typed account against the settlement type and the local company, then fills the
// bank, agency and account names. On failure it raises EAbort after the message, so a caller that
// must go on has to catch it, as FormShow does.
void TF_Recebimento_Titulo_Cheque::Edit_ContaExit(TObject*) {
  std::unique_ptr<TQuery> c = finance::ContaCorrenteDoTipo(
      Trim(Edit_Conta->Text()), F_Recebimento_Titulo->Edit_Tipo_Baixa->Value(), F_Recebimento_Titulo->EmpresaLocal());
  if (c->IsEmpty()) {
    MessageDlg("Número de Conta Corrente Inválido !", mtError, Buttons({mbOK}));
    if (Edit_Conta->CanFocus()) Edit_Conta->SetFocus();
    Abort();
  }
  Label_Nome_Conta->SetCaption(c->FieldByName("NOME_CONTA").AsString());
  Label_Banco->SetCaption(c->FieldByName("CODIGO_BANCO").AsString());
  Label_Agencia->SetCaption(c->FieldByName("CODIGO_AGENCIA").AsString());
  Label_Nome_Banco->SetCaption(c->FieldByName("NOME_BANCO").AsString());
  Label_Nome_Agencia->SetCaption(c->FieldByName("NOME_AGENCIA").AsString());
}

// Searches the active accounts by name, limited to those that pkg_tipo_baixa permits for the
// chosen settlement type. With utiliza_empresa_local equal to 1 the list also narrows to accounts
// of the local company or of the company it is registered under as a branch.
void TF_Recebimento_Titulo_Cheque::b_contaClick(TObject*) {
  const bool porEmpresa = finance::Configuracao("utiliza_empresa_local") == 1;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(std::string("Select c.numero_conta \"Conta\", c.nome \"Nome\", a.nome \"Agência\", b.nome \"Banco\"\n"
                               "  FROM ZELOR_FIN.CONTA_CORRENTE c, ZELOR_FIN.AGENCIA a, ZELOR_FIN.BANCO b\n"
                               " WHERE a.sequencial_agencia = c.sequencial_agencia\n   AND b.codigo_banco = a.codigo_banco\n"
                               "   AND c.Ativa = 'S'\n   AND c.nome like :WordSearch") +
                   (porEmpresa ? "\n   AND (c.codigo_empresa = :empresa OR c.codigo_empresa IN (SELECT e.codigo_empresa "
                                 "FROM zelor_fis.filial e WHERE e.codigo_empresa_filial = :empresa))"
                               : "") +
                   "\n   AND zelor_fin.pkg_tipo_baixa.permissao_conta_corrente(:tipo_baixa, c.sequencial_conta_corrente) = 1");
  q->ParamByName("tipo_baixa").SetAsFloat(F_Recebimento_Titulo->Edit_Tipo_Baixa->Value());
  // The :empresa parameter exists in the SQL only when the company clause was added, so it is
  // bound under the same condition.
  if (porEmpresa) q->ParamByName("empresa").SetAsFloat(F_Recebimento_Titulo->EmpresaLocal());
  F_PesquisaGlobal->ResultField = 1;
  F_PesquisaGlobal->WordSearch = true;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) return;
  Edit_Conta->SetText(r.AsString());
  // Setting the text from code does not leave the field, so the exit handler is called by hand to
  // validate the account and fill the labels.
  Edit_ContaExit(Edit_Conta);
}

// Each title is linked to each cheque at posting, so several titles may share just one cheque.
// With 3 titles and 1 cheque B_Adiciona is disabled; with 1 title and 4 cheques it stays enabled.
// The cheque query is counted only while open.
void TF_Recebimento_Titulo_Cheque::RegraUmCheque() {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  TQuery* c = F_Recebimento_Titulo->Q_Cheque_Pre;
  const bool bloqueia = w->RecordCount() > 1 && c->Active() && c->RecordCount() >= 1;
  B_Adiciona->SetEnabled(operacao_cheque == "N" && !bloqueia);
}

void TF_Recebimento_Titulo_Cheque::Valor_Total_Cheque() {
  // Adds up the rows held by the cheque query, unlike the titles' total, which is read from the
  // work table.
  Label_Total_Cheques->SetCaption(FormatFloat(",0.00", finance::SomaCampo(*F_Recebimento_Titulo->Q_Cheque_Pre, "VALOR")));
}

// Fills the defaults of a cheque just inserted. Without a valid account it drops the insert and
// raises EAbort, which ends the caller's insert as well.
void TF_Recebimento_Titulo_Cheque::Q_Cheque_PreAfterInsert(TDataSet& d) {
  TF_Recebimento_Titulo& s = *F_Recebimento_Titulo;
  // The detail form's FormShow reads this number: a record count of 2 gives 1, and with two or
  // more titles staged a new cheque is then dropped.
  s.v_total_cheques_inserido = d.RecordCount() - 1;
  std::unique_ptr<TQuery> conta = AbreSQL("select C.sequencial_conta_corrente\n  from zelor_fin.conta_corrente C\n"
                                          " where C.numero_conta = :conta",
                                          [&](TQuery& q) { q.ParamByName("conta").SetAsString(Trim(Edit_Conta->Text())); });
  if (conta->IsEmpty()) {
    MessageDlg("Número de Conta Corrente Inválido !", mtError, Buttons({mbOK}));
    d.Cancel();
    if (d.UpdatesPending()) d.CancelUpdates();
    if (Edit_Conta->CanFocus()) Edit_Conta->SetFocus();
    Abort();
  }
  TQuery& w = *s.Q_Recebimento_Titulo;
  const double local = s.EmpresaLocal();
  // The key is drawn at insert time rather than at posting, because the link rows written by
  // B_OKClick refer to it.
  d.FieldByName("SEQUENCIAL_CHEQUE_PRE").SetAsFloat(ProximoSequencial("zelor_fin.sq_cheque_pre"));
  d.FieldByName("CODIGO_CLIENTE").SetValue(w.FieldByName("CODIGO_CLIENTE").Value());
  d.FieldByName("CODIGO_EMPENHO").SetValue(w.FieldByName("CODIGO_EMPENHO").Value());
  d.FieldByName("CODIGO_REPRESENTANTE").SetValue(w.FieldByName("CODIGO_REPRESENTANTE").Value());
  d.FieldByName("TIPO_PESSOA").SetAsString("F");
  d.FieldByName("DATA").SetAsDateTime(DateOf(s.DataBase->Date()));
  d.FieldByName("NUMERO_COBRANCA").SetAsInteger(0);
  d.FieldByName("CODIGO_EMPRESA").SetAsFloat(local);
  d.FieldByName("CODIGO_EMPRESA_LOCAL").SetAsFloat(local);
  d.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(conta->Fields()[0].Value());
  // The default kind comes from the company's parameters. If none is configured, the kind stays
  // empty for the user to enter.
  std::unique_ptr<TQuery> especie = AbreSQL(R"(SELECT e.codigo_especie, e.descricao
  FROM zelor_fin.parametros p, zelor_fin.especie_titulo e
 WHERE p.sequencial_especie_cheque = e.sequencial_especie_titulo
   AND p.codigo_empresa = :empresa)",
                                            [&](TQuery& q) { q.ParamByName("empresa").SetAsFloat(local); });
  if (!especie->IsEmpty()) {
    d.FieldByName("CODIGO_ESPECIE").SetValue(especie->Fields()[0].Value());
    d.FieldByName("DESCRICAO_ESPECIE").SetValue(especie->Fields()[1].Value());
  }
}

void TF_Recebimento_Titulo_Cheque::B_AdicionaClick(TObject*) {
  // Tested again here, so that a call by another route than the button cannot get past the
  // one-cheque limit.
  if (!B_Adiciona->Enabled()) return;
  GaranteTransacao();
  operacao = "N";
  TQuery* c = F_Recebimento_Titulo->Q_Cheque_Pre;
  // Only the first cheque is offered the titles' net total as its value. Both this flag and
  // operacao are read in the detail form's FormShow, so they are set before NovoRegistro.
  F_Cheque->mostra_valor = c->IsEmpty();
  try {
    F_Cheque->NovoRegistro(c);
  } catch (const EAbort&) {
  }
  RegraUmCheque();
  Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::B_Modifica_ChequeClick(TObject*) {
  TQuery* c = F_Recebimento_Titulo->Q_Cheque_Pre;
  if (c->IsEmpty()) return;
  GaranteTransacao();
  // Any value but "N" keeps the detail form from writing the client and the suggested value over
  // those stored in the cheque.
  operacao = "A";
  F_Cheque->B_Novo->SetEnabled(operacao_cheque == "N");
  F_Cheque->AlteraRegistro(c);
  Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::B_Exclui_ChequeClick(TObject*) {
  TQuery* c = F_Recebimento_Titulo->Q_Cheque_Pre;
  if (!B_Exclui_Cheque->Enabled() || c->IsEmpty()) return;
  GaranteTransacao();
  F_Cheque->ExcluiRegistro(c);
  // Deleting can lift the limit: with 2 titles and 1 cheque, removing that cheque enables
  // B_Adiciona again.
  RegraUmCheque();
  Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::B_Modifica_TituloClick(TObject*) {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  if (w->IsEmpty()) return;
  GaranteTransacao();
  F_Detalhe->AlteraRegistro(w);
  // The row editor may have changed the net value, and an open query keeps its old result, so the
  // sum is closed and run again. The number of titles is unchanged, so the limit needs no check.
  Q_Total->Close();
  Q_Total->Open();
  Label_Total_Titulos->SetCaption(FormatFloat(",0.00", Q_Total->Fields()[0].AsFloat()));
}

void TF_Recebimento_Titulo_Cheque::B_Exclui_TituloClick(TObject*) {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  if (!B_Exclui_Titulo->Enabled() || w->IsEmpty()) return;
  GaranteTransacao();
  F_Detalhe->ExcluiRegistro(w);
  Q_Total->Close();
  Q_Total->Open();
  Label_Total_Titulos->SetCaption(FormatFloat(",0.00", Q_Total->Fields()[0].AsFloat()));
  // Going from 2 titles to 1 removes the limit, so further cheques can be added.
  RegraUmCheque();
}

// Refuses unequal totals and leaves the dialog open. Otherwise "N" writes the settlement rows and
// links, and another operation commits the open transaction.
void TF_Recebimento_Titulo_Cheque::B_OKClick(TObject*) {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  TQuery* c = F_Recebimento_Titulo->Q_Cheque_Pre;
  const std::string titulos = FormatFloat(",##0.00", finance::SomaCampo(*w, "VALOR_LIQUIDO"));
  const std::string cheques = FormatFloat(",##0.00", finance::SomaCampo(*c, "VALOR"));
  // The sums are compared as text with two decimals, so binary rounding cannot make equal amounts
  // differ: ten values of 0.10 add up to 0.9999999999999999 as doubles, yet format the same as a
  // single 1.00.
  if (titulos != cheques) {
    MessageDlg("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\nProcessamento Cancelado.",
               mtWarning, Buttons({mbOK}));
    return;
  }
  GaranteTransacao();
  if (operacao_cheque == "N") {
    finance::PostaEmUmaTransacao([&] {
      // Holds the title keys for the final update and hides the formatted total of the same name
      // outside the lambda.
      std::vector<Variant> titulos;
      for (w->First(); !w->Eof(); w->Next()) {
        // Closing and reopening runs the select again and draws a new sequence number. It is read
        // before the insert because the link rows need the same id.
        Q_Sequencia->Close();
        Q_Sequencia->Open();
        const double id = Q_Sequencia->Fields()[0].AsFloat();
        ExecutaSQL(R"(INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,
       CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2,
       DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)
VALUES (:ID_RECEBIMENTO_TITULO_CHEQUE, :SEQUENCIAL_TITULO_RECEBER, :CONTA_ACRESCIMO1, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO,
       :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA, :CONTA_ACRESCIMO2, :CONTA_DESCONTO1,
       :CONTA_DESCONTO2))",
                   [&](TQuery& q) {
                     q.ParamByName("ID_RECEBIMENTO_TITULO_CHEQUE").SetAsFloat(id);
                     for (const char* f : {"SEQUENCIAL_TITULO_RECEBER", "CONTA_ACRESCIMO1", "CODIGO_TIPO_BAIXA",
                                           "VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1",
                                           "DESCONTO2", "DATA", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2"})
                       q.ParamByName(f).SetValue(w->FieldByName(f).Value());
                   });
        // The cheques are walked from the start for each title: 1 title with 3 cheques gives 3
        // links, 2 titles with 1 cheque give 2.
        for (c->First(); !c->Eof(); c->Next())
          ExecutaSQL("INSERT INTO ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE(ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE,\n"
                     "SEQUENCIAL_CHEQUE_PRE)\n"
                     "SELECT ZELOR_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :ID_RECEBIMENTO_TITULO_CHEQUE, "
                     ":SEQUENCIAL_CHEQUE_PRE\nFROM DUAL",
                     [&](TQuery& q) {
                       q.ParamByName("ID_RECEBIMENTO_TITULO_CHEQUE").SetAsFloat(id);
                       q.ParamByName("SEQUENCIAL_CHEQUE_PRE").SetAsFloat(c->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsFloat());
                     });
        titulos.push_back(w->FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
      }
      // After the loop the cursor rests on the last row, whose date and settlement type are passed
      // for the whole list, so the staged rows must agree on both.
      finance::AtualizaBaixaTitulos(titulos, w->FieldByName("DATA").Value(), w->FieldByName("CODIGO_TIPO_BAIXA").Value());
    });
  } else if (TDatabase* db = TDatabase::Find("Data_Base"); db && db->InTransaction()) {
    db->Commit();
  }
  // mrOk also makes OnClose skip its undo, so it is set before the refresh, which could raise.
  SetModalResult(mrOk);  // posted: no second OK, whatever the refresh does
  F_Recebimento_Titulo->b_executaClick(this);
}

// Drops unsaved edits of the staged titles, then deletes the cheques and writes the deletions.
void TF_Recebimento_Titulo_Cheque::Cancelar_Operacao() {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  TQuery* c = F_Recebimento_Titulo->Q_Cheque_Pre;
  if (w->UpdatesPending()) w->CancelUpdates();
  if (!c->Active()) return;
  try {
    // Delete moves the cursor by itself, so the loop returns to the first row and stops when the
    // query is empty.
    while (!c->IsEmpty()) {
      c->First();
      c->Delete();
    }
    c->ApplyUpdates();
    c->CommitUpdates();
  } catch (...) {
    // If the deletions cannot be written they are dropped from the update cache, leaving none
    // pending, and the error goes on to the caller.
    c->CancelUpdates();
    throw;
  }
}

// Only sets the result; the undo runs in OnClose.
void TF_Recebimento_Titulo_Cheque::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
