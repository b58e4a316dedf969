/*
 * Posts the staged titles as one bank movement plus one settlement row each. FormShow takes the
 * undo point and loads the settlement type's defaults; the exit handlers and searches then turn
 * typed codes into the account key, history and species that B_OKClick demands. The detail dialog
 * changes or deletes rows of the main form's work query, and the total label follows. B_OKClick
 * writes the movement, the settlement rows and the titles' own columns in one transaction, reading
 * the rows back from the work table, so row edits must already be applied there. Any close without
 * mrOk undoes the work done since FormShow.
 */
#include "finance/U_Recebimento_Titulo_Banco.h"

#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using finance::AbreSQL;
using finance::ExecutaSQL;

namespace {

// The account of the dialog's number that the kind may use: active, of the
// local company (or its head) when the configuration says so.
std::unique_ptr<TQuery> ContaCorrente(const std::string& conta, double tipoBaixa, double local) {
  // With the setting at 1 the account must belong to the local company or to a company that FILIAL
  // links to it. The :empresa parameter is in the text only in that case, so the text and the bind
  // below must follow the same flag.
  const bool porEmpresa = finance::Configuracao("utiliza_empresa_local") == 1;
  return AbreSQL(std::string(R"(SELECT C.sequencial_conta_corrente, C.numero_conta, C.nome nome_conta, B.codigo_banco,
       B.nome nome_banco, A.codigo_agencia, A.nome nome_agencia
  FROM zelor_fin.conta_corrente C, zelor_fin.agencia A, zelor_fin.banco B
 WHERE C.numero_conta = :conta
   AND A.sequencial_agencia = C.sequencial_agencia
   AND B.codigo_banco = A.codigo_banco
   AND C.Ativa = 'S')") +
                     (porEmpresa ? "\n   AND (C.codigo_empresa = :empresa OR C.codigo_empresa IN (SELECT e.codigo_empresa "
                                   "FROM zelor_fis.filial e WHERE e.codigo_empresa_filial = :empresa))"
                                 : "") +
                     "\n  AND zelor_fin.pkg_tipo_baixa.permissao_conta_corrente(:tipo_baixa, c.sequencial_conta_corrente) = 1",
                 [&](TQuery& q) {
                   q.ParamByName("conta").SetAsString(conta);
                   q.ParamByName("tipo_baixa").SetAsFloat(tipoBaixa);
                   if (porEmpresa) q.ParamByName("empresa").SetAsFloat(local);
                 });
}

}  // namespace

namespace finance {
// ContaCorrente is local to this unit; this wrapper lets other dialogs apply the same account
// rule. The query comes back open, possibly empty, and lives as long as the caller holds it.
std::unique_ptr<TQuery> ContaCorrenteDoTipo(const std::string& conta, double tipoBaixa, double local) {
  return ContaCorrente(conta, tipoBaixa, local);
}
}  // namespace finance

TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(TComponent* owner) : TFilter(owner) {
  SetCaption("Recebimento Título");
  Edit_Especie = make<TEdit>("Edit_Especie");
  b_especie = make<TSpeedButton>("b_especie").OnClick(this, &TF_Recebimento_Titulo_Banco::b_especieClick);
  DateEdit_Data = make<TDateEdit>("DateEdit_Data");
  Label_Total = make<TLabel>("Label_Total");
  Edit_Historico = make<TEdit>("Edit_Historico");
  Edit_Historico->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Banco::Edit_HistoricoExit);
  b_historico = make<TSpeedButton>("b_historico").OnClick(this, &TF_Recebimento_Titulo_Banco::b_historicoClick);
  Label_Historico = make<TLabel>("Label_Historico");
  Label_Indice = make<TLabel>("Label_Indice");
  Edit_Documento = make<TEdit>("Edit_Documento");
  Edit_Documento->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Banco::Edit_DocumentoExit);
  Edit_Conta = make<TEdit>("Edit_Conta");
  Edit_Conta->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Banco::Edit_ContaExit);
  b_conta = make<TSpeedButton>("b_conta").OnClick(this, &TF_Recebimento_Titulo_Banco::b_contaClick);
  PesquisaComF3(Edit_Especie, b_especie);
  PesquisaComF3(Edit_Historico, b_historico);
  PesquisaComF3(Edit_Conta, b_conta);
  Label_Banco = make<TLabel>("Label_Banco");
  Label_Nome_Banco = make<TLabel>("Label_Nome_Banco");
  Label_Agencia = make<TLabel>("Label_Agencia");
  Label_Nome_Agencia = make<TLabel>("Label_Nome_Agencia");
  Label_Nome_Conta = make<TLabel>("Label_Nome_Conta");
  // F_Recebimento_Titulo must exist before this dialog is created: its data source is taken here
  // without a null test.
  DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(F_Recebimento_Titulo->DS_Recebimento_Titulo).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair{"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Título"},
                               {"VALOR_BRUTO", "Bruto"}, {"ACRESCIMOS", "Acréscimos"}, {"DESCONTOS", "Descontos"},
                               {"VALOR_LIQUIDO", "Líquido"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  DBGrid1->OnDblClick = ui::Bind(this, &TF_Recebimento_Titulo_Banco::B_ModificaClick);
  B_Modifica = make<TSpeedButton>("B_Modifica").Caption("Modifica").OnClick(this, &TF_Recebimento_Titulo_Banco::B_ModificaClick);
  B_Exclui = make<TSpeedButton>("B_Exclui").Caption("Exclui").OnClick(this, &TF_Recebimento_Titulo_Banco::B_ExcluiClick);
  MenuDosBotoes(this, "PopupMenu1", DBGrid1,
                {{"Modifica1", B_Modifica, VK_RETURN}, {"Exclui1", B_Exclui, ShortCut(VK_DELETE, ssCtrl)}});
  // Each column selected here needs a parameter of the same name in B_OKClick's INSERT, which is
  // filled by walking these fields. A column added to this list alone makes the posting fail at
  // ParamByName.
  Q_Work_Recebimento = make<TQuery>("Q_Work_Recebimento").Database("Data_Base").Sql(
      R"(SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA,
       VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2,
       CONTA_DESCONTO1, CONTA_DESCONTO2
  FROM WORK_RECEBIMENTO)");
  OnShow = ui::Bind(this, &TF_Recebimento_Titulo_Banco::FormShow);
  // However the dialog closes without a posting, its own work is undone.
  OnClose = [this](TObject*, TCloseAction&) {
    // mrOk is set only after the posting has gone through, so nothing is left to undo then. On
    // other closes the cached row edits are dropped first, and then the database goes back to the
    // point taken in FormShow.
    if (ModalResult() == mrOk) return;
    TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
    if (w->UpdatesPending()) w->CancelUpdates();
    ponto_.Desfaz();
  };
  detalhe_ = ui::Create<TF_Recebimento_Titulo_Banco_Detalhe>(this);
}

TF_Recebimento_Titulo_Banco::~TF_Recebimento_Titulo_Banco() = default;

void TF_Recebimento_Titulo_Banco::FormShow(TObject*) {
  // Taken before anything else, so that a cancel also undoes the rows the detail dialog writes to
  // the work table while this dialog is open.
  ponto_.Abre();
  geraDocumento_ = finance::Configuracao("gera_doc_sequencial_bancario") == 1;
  if (geraDocumento_) {
    // The movement's key is drawn on opening because it doubles as the proposed document number:
    // key 4711 shows as document "4711" and B_OKClick stores the movement under 4711. A cancelled
    // dialog leaves a gap, since a sequence does not roll back.
    seq_movimento_bancario = ProximoSequencial("zelor_fin.sq_movimento_bancario");
    Edit_Documento->SetText(FormatFloat("0", seq_movimento_bancario));
  }
  // These controls take input only in operation "N". The settlement type's flags further down are
  // applied later and can override this for Edit_Conta and, through the history, for b_especie.
  for (TControl* c : std::initializer_list<TControl*>{Edit_Conta, Edit_Especie, DateEdit_Data, b_especie, B_Exclui})
    c->SetEnabled(operacao == "N");
  // The outer join keeps the settlement type's row when it names no account, so its flags and
  // history still apply and the account merely starts empty.
  std::unique_ptr<TQuery> t = AbreSQL(R"(SELECT cc.numero_conta,
       t.permite_alterar_conta, t.codigo_historico_bancario, t.permite_alterar_historico
  FROM zelor_fin.tipo_baixa t, zelor_fin.conta_corrente cc
 WHERE t.sequencial_conta_corrente = cc.sequencial_conta_corrente(+)
   AND t.codigo_tipo_baixa = :tipo_baixa)",
                                      [&](TQuery& q) {
                                        q.ParamByName("tipo_baixa").SetAsFloat(F_Recebimento_Titulo->Edit_Tipo_Baixa->Value());
                                      });
  if (!t->IsEmpty()) {
    // Setting the text does not fill seq_conta; Edit_ContaExit does. B_OKClick calls that handler
    // itself, so a default account the user never touches still gets its key.
    Edit_Conta->SetText(t->FieldByName("NUMERO_CONTA").AsString());
    const bool contaLivre = t->FieldByName("PERMITE_ALTERAR_CONTA").AsInteger() != 0;
    Edit_Conta->SetEnabled(contaLivre);
    b_conta->SetEnabled(contaLivre);
    Edit_Historico->SetText(t->FieldByName("CODIGO_HISTORICO_BANCARIO").AsString());
    // Silent because a settlement type may have no history: the dialog must still open, without a
    // message and an Abort in the middle of FormShow.
    VerificaHistorico(true);
    const bool historicoLivre = t->FieldByName("PERMITE_ALTERAR_HISTORICO").AsInteger() != 0;
    Edit_Historico->SetEnabled(historicoLivre);
    b_historico->SetEnabled(historicoLivre);
  }
  AtualizaTotal();
}

// Only an empty code outside silent mode stops the caller with Abort. An unknown code raises no
// message here: it blanks the description, clears the species and locks it, and B_OKClick then
// refuses the blank species. In silent mode an empty code leaves the species as it was.
void TF_Recebimento_Titulo_Banco::VerificaHistorico(bool silencioso) {
  const std::string codigo = Trim(Edit_Historico->Text());
  if (codigo.empty()) {
    Label_Historico->SetCaption("-");
    if (silencioso) return;
    MessageDlg("Histórico Inexistente !", mtError, Buttons({mbOK}));
    if (Edit_Historico->CanFocus()) Edit_Historico->SetFocus();
    Abort();
  }
  std::unique_ptr<TQuery> h;
  try {
    h = AbreSQL(R"(select descricao, codigo_especie_movimento, permite_alterar_especie
  from zelor_fin.historico_bancario
 where codigo_historico_bancario = :codigo_historico)",
                [&](TQuery& q) { q.ParamByName("codigo_historico").SetAsString(codigo); });
  } catch (const EDatabaseError&) {
    h.reset();  // a code that is no number names no history
  }
  const bool achou = h && !h->IsEmpty();
  Label_Historico->SetCaption(achou ? h->FieldByName("DESCRICAO").AsString() : "");
  Edit_Especie->SetText(achou ? h->FieldByName("CODIGO_ESPECIE_MOVIMENTO").AsString() : "");
  // The species may be changed only where the history exists and allows it; otherwise the one just
  // loaded stands, and the search button is closed together with the edit.
  const bool especieLivre = achou && h->FieldByName("PERMITE_ALTERAR_ESPECIE").AsInteger() != 0;
  Edit_Especie->SetReadOnly(!especieLivre);
  b_especie->SetEnabled(especieLivre);
}

void TF_Recebimento_Titulo_Banco::Edit_HistoricoExit(TObject*) { VerificaHistorico(false); }

// Resolves the typed number to seq_conta, the key the movement stores. When nothing matches, the
// key returns to 0 so that an earlier valid account is not kept behind a wrong number, and Abort
// stops the caller, B_OKClick included.
void TF_Recebimento_Titulo_Banco::Edit_ContaExit(TObject*) {
  std::unique_ptr<TQuery> c = ContaCorrente(Trim(Edit_Conta->Text()), F_Recebimento_Titulo->Edit_Tipo_Baixa->Value(),
                                            F_Recebimento_Titulo->EmpresaLocal());
  if (c->IsEmpty()) {
    seq_conta = 0;
    MessageDlg("Número de Conta Corrente Inválido !", mtError, Buttons({mbOK}));
    if (Edit_Conta->CanFocus()) Edit_Conta->SetFocus();
    Abort();
  }
  seq_conta = c->FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  Label_Nome_Conta->SetCaption(c->FieldByName("NOME_CONTA").AsString());
  Label_Banco->SetCaption(c->FieldByName("CODIGO_BANCO").AsString());
  Label_Agencia->SetCaption(c->FieldByName("CODIGO_AGENCIA").AsString());
  Label_Nome_Banco->SetCaption(c->FieldByName("NOME_BANCO").AsString());
  Label_Nome_Agencia->SetCaption(c->FieldByName("NOME_AGENCIA").AsString());
}

// Refuses a document number already used for the same account and species, but only where the
// configuration generates the numbers. The search uses seq_conta, so the account has to be
// resolved before this runs.
void TF_Recebimento_Titulo_Banco::Edit_DocumentoExit(TObject*) {
  if (!geraDocumento_) return;
  std::unique_ptr<TQuery> d = AbreSQL(R"(select 1 from zelor_fin.movimento_bancario
 where sequencial_conta_corrente = :conta
   and trim(documento) = :documento
   and trim(to_char(codigo_especie_movimento)) = :especie)",
                                      [&](TQuery& q) {
                                        q.ParamByName("conta").SetAsFloat(seq_conta);
                                        q.ParamByName("documento").SetAsString(Trim(Edit_Documento->Text()));
                                        // The species is compared as text, so letters typed into
                                        // the field simply find nothing instead of raising a
                                        // number conversion error. Document and species are
                                        // trimmed on both sides: "12 " matches a stored "12".
                                        q.ParamByName("especie").SetAsString(Trim(Edit_Especie->Text()));
                                      });
  if (!d->IsEmpty()) {
    MessageDlg("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !", mtError,
               Buttons({mbOK}));
    if (Edit_Documento->CanFocus()) Edit_Documento->SetFocus();
    Abort();
  }
}

namespace {
// The global search on a statement; Null when nothing was chosen.
Variant Pesquisa(const std::string& sql, int coluna, bool palavra, const std::function<void(TQuery&)>& binds = nullptr) {
  // This query is shared by the searches, so it is closed before its text is replaced. The binds
  // come after SetText because the parameters are defined by the new text.
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  if (binds) binds(*q);
  // Columns count from 1: the history search passes 2 to get the code in its second column, while
  // the account search passes 1 for the number in its first.
  F_PesquisaGlobal->ResultField = coluna;
  F_PesquisaGlobal->WordSearch = palavra;
  return F_PesquisaGlobal->Open();
}
}  // namespace

void TF_Recebimento_Titulo_Banco::b_historicoClick(TObject*) {
  const Variant r = Pesquisa("SELECT Descricao \"Descrição\", Codigo_Historico_Bancario \"Código\"\n"
                             "  FROM ZELOR_FIN.Historico_Bancario\n WHERE descricao like :wordsearch",
                             2, true);
  if (r.IsNull()) return;
  Edit_Historico->SetText(r.AsString());
  // The same check as leaving the field, so the description, the species and its lock follow the
  // chosen code.
  VerificaHistorico(false);
}

// The chosen species is taken as it is, with no lookup afterwards; leaving the search without a
// choice keeps the present text.
void TF_Recebimento_Titulo_Banco::b_especieClick(TObject*) {
  const Variant r = Pesquisa("SELECT Codigo_Especie_Movimento \"Espécie\", tipo \"Tipo\"\n"
                             "  FROM ZELOR_FIN.Especie_Movimento\n WHERE tipo = 'C'  ",
                             1, false);
  if (!r.IsNull()) Edit_Especie->SetText(r.AsString());
}

void TF_Recebimento_Titulo_Banco::b_contaClick(TObject*) {
  // The list uses the same conditions as ContaCorrente, plus the search by name. Keep the two in
  // step, or the list offers accounts that Edit_ContaExit then rejects.
  const bool porEmpresa = finance::Configuracao("utiliza_empresa_local") == 1;
  const Variant r = Pesquisa(
      std::string("Select c.numero_conta \"Conta\", c.nome \"Nome\", a.nome \"Agência\"\n"
                  "  FROM ZELOR_FIN.CONTA_CORRENTE c, ZELOR_FIN.AGENCIA a\n"
                  " WHERE a.sequencial_agencia = c.sequencial_agencia\n   AND c.Ativa = 'S'\n"
                  "   AND c.nome like :WordSearch") +
          (porEmpresa ? "\n   AND (c.codigo_empresa = :empresa OR c.codigo_empresa IN (SELECT e.codigo_empresa "
                        "FROM zelor_fis.filial e WHERE e.codigo_empresa_filial = :empresa))"
                      : "") +
          "\n   AND zelor_fin.pkg_tipo_baixa.permissao_conta_corrente(:tipo_baixa, c.sequencial_conta_corrente) = 1",
      1, true, [&](TQuery& q) {
        q.ParamByName("tipo_baixa").SetAsFloat(F_Recebimento_Titulo->Edit_Tipo_Baixa->Value());
        if (porEmpresa) q.ParamByName("empresa").SetAsFloat(F_Recebimento_Titulo->EmpresaLocal());
      });
  if (r.IsNull()) return;
  Edit_Conta->SetText(r.AsString());
  // The text alone would leave the previous account's key and bank labels in place; this call
  // replaces them.
  Edit_ContaExit(Edit_Conta);
}

// Adds up the net values held by the work query, the same sum B_OKClick stores as the movement's
// value: rows of 100.00 and 50.50 give 150.50. It has to be called after each change to the rows,
// as nothing else here refreshes the label.
void TF_Recebimento_Titulo_Banco::AtualizaTotal() {
  Label_Total->SetCaption(
      FormatFloat("#,###,###,##0.00", finance::SomaCampo(*F_Recebimento_Titulo->Q_Recebimento_Titulo, "VALOR_LIQUIDO")));
}

void TF_Recebimento_Titulo_Banco::B_ModificaClick(TObject*) {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  if (w->IsEmpty()) return;
  detalhe_->AlteraRegistro(w);
  AtualizaTotal();
}

void TF_Recebimento_Titulo_Banco::B_ExcluiClick(TObject*) {
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  // The handler tests the button itself, so a deletion is refused outside operation "N" whichever
  // route calls it.
  if (!B_Exclui->Enabled() || w->IsEmpty()) return;
  detalhe_->ExcluiRegistro(w);
  AtualizaTotal();
}

void TF_Recebimento_Titulo_Banco::B_OKClick(TObject*) {
  // The order matters: the document check searches by the key that the account check sets. Either
  // one raises Abort on failure, which leaves this method before anything is written.
  Edit_ContaExit(Edit_Conta);
  Edit_DocumentoExit(Edit_Documento);
  if (seq_conta == 0 || Trim(Edit_Especie->Text()).empty() || DateEdit_Data->IsEmpty() ||
      Trim(Edit_Historico->Text()).empty()) {
    MessageDlg("Falta Dados !", mtError, Buttons({mbOK}));
    return;
  }
  TQuery* w = F_Recebimento_Titulo->Q_Recebimento_Titulo;
  const double total = finance::SomaCampo(*w, "VALOR_LIQUIDO");
  // The movement carries a single company, that of the work query's current row, or 0 when there
  // are no rows.
  const double empresa = w->IsEmpty() ? 0 : w->FieldByName("CODIGO_EMPRESA").AsFloat();
  TQuery* m = F_Recebimento_Titulo->Q_Movimento;
  // Each OK writes its movement afresh: nothing of a failed one stays cached.
  auto limpa = [m] {
    if (m->UpdatesPending()) m->CancelUpdates();
    m->Close();
  };
  limpa();
  try {
  // The movement, the settlement rows and the title update succeed together or not at all. On
  // failure the catch below clears the cached movement and raises again; the modal result is still
  // unset, so the dialog stays open for another try.
  finance::PostaEmUmaTransacao([&] {
    // A generated key is the one drawn in FormShow, so it stays the same on a second try and
    // agrees with the proposed document. Without generation each attempt draws a new key.
    const double chave =
        geraDocumento_ ? seq_movimento_bancario : ProximoSequencial("zelor_fin.sq_movimento_bancario");
    {
      m->Open();
      m->Append();
      m->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO").SetAsFloat(chave);
      m->FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(seq_conta);
      // DateOf drops the time of day, so the movement, the settlement rows and the titles all
      // carry the same plain date.
      m->FieldByName("DATA").SetAsDateTime(DateOf(DateEdit_Data->Date()));
      m->FieldByName("CODIGO_HISTORICO").SetAsInteger(StrToInt(Trim(Edit_Historico->Text())));
      m->FieldByName("CODIGO_ESPECIE_MOVIMENTO").SetAsString(Trim(Edit_Especie->Text()));
      m->FieldByName("DOCUMENTO").SetAsString(Edit_Documento->Text());
      m->FieldByName("ORIGEM").SetAsString("R");
      m->FieldByName("VALOR").SetAsFloat(total);
      m->FieldByName("CODIGO_EMPRESA").SetAsFloat(empresa);
      m->Post();
      // The movement reaches the database here, ahead of the settlement rows that refer to its
      // key.
      m->ApplyUpdates();
    }
    // There is no WHERE: each row of the work table receives the movement's key and date,
    // replacing any date the row had. This has to happen before the rows are read for copying.
    ExecutaSQL("UPDATE work_recebimento\n   SET work_recebimento.sequencial_movimento_bancario = :movimento, \n"
               "    work_recebimento.data = :data",
               [&](TQuery& q) {
                 q.ParamByName("movimento").SetAsFloat(chave);
                 q.ParamByName("data").SetAsDateTime(DateOf(DateEdit_Data->Date()));
               });
    // Reopened so that it reads the key and date just written; rows fetched earlier would carry
    // the old values into the INSERT.
    Q_Work_Recebimento->Close();
    Q_Work_Recebimento->Open();
    // One statement for every staged row, prepared once.
    TQuery recebe;
    recebe.DatabaseName = "Data_Base";
    recebe.SQL().SetText(R"(INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER,
       CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2,
       DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)
VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_TITULO_RECEBER, :CONTA_ACRESCIMO1, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO,
       :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA, :CONTA_ACRESCIMO2, :CONTA_DESCONTO1,
       :CONTA_DESCONTO2))");
    // Position i holds the parameter for field i, so the copying loop needs no search by name on
    // each row. It is built after the INSERT text is set, because that text defines the
    // parameters.
    std::vector<TParam*> destino;  // each field's parameter
    for (int i = 0; i < Q_Work_Recebimento->FieldCount(); ++i)
      destino.push_back(&recebe.ParamByName(Q_Work_Recebimento->Fields()[i].FieldName()));
    for (Q_Work_Recebimento->First(); !Q_Work_Recebimento->Eof(); Q_Work_Recebimento->Next()) {
      for (int i = 0; i < Q_Work_Recebimento->FieldCount(); ++i)
        destino[static_cast<size_t>(i)]->SetValue(Q_Work_Recebimento->Fields()[i].Value());
      recebe.ExecSQL();
    }
    // Gathered for AtualizaBaixaTitulos, which works out the titles' columns from their receipts
    // and so must run after the last settlement row is inserted.
    std::vector<Variant> titulos;
    for (Q_Work_Recebimento->First(); !Q_Work_Recebimento->Eof(); Q_Work_Recebimento->Next())
      titulos.push_back(Q_Work_Recebimento->FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
    finance::AtualizaBaixaTitulos(titulos, Variant(DateOf(DateEdit_Data->Date())),
                                  Q_Work_Recebimento->FieldByName("CODIGO_TIPO_BAIXA").Value());
  });
  } catch (...) {
    limpa();
    throw;
  }
  // Posted: the dialog closes even when the refresh below fails, so that
  // no second OK posts again.
  SetModalResult(mrOk);
  // This only empties the update cache; the movement itself was written by ApplyUpdates and
  // committed with the transaction above.
  m->CommitUpdates();
  Q_Work_Recebimento->Close();
  F_Recebimento_Titulo->Reativa_Sql(this);
}

void TF_Recebimento_Titulo_Banco::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
