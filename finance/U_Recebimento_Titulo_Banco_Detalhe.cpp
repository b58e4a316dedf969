/*
 * Edits the amounts, charges, discounts and ledger accounts of one staged title before it is
 * posted. FormShow opens the fields that the company's parameters allow, and the gross or net
 * choice decides which amount is typed and which one Atualiza_Valor derives. Leaving an amount
 * recalculates, and leaving an account refreshes the descriptions. Grava repeats the calculation,
 * sums charges and discounts, checks the accounts and writes the row to the work table;
 * B_SairClick drops the pending edit instead.
 */
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"

#include "finance/U_Recebimento_Titulo.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Recebimento_Titulo_Banco_Detalhe* F_Recebimento_Titulo_Banco_Detalhe = nullptr;

namespace {

// Looks for the account in the local company or in a company that FILIAL links to it.
// PesquisaConta filters its list in the same way, so an account picked there also finds its
// description here.
const char* const kDescricaoConta = R"(SELECT C.DESCRICAO
  FROM ZELOR_FIS.CONTA_CONTABIL C
 WHERE C.CONTA = :CONTA
   AND (C.CODIGO_EMPRESA = :EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL E WHERE E.CODIGO_EMPRESA_FILIAL = :EMPRESA)))";

double Campo(TDataSet* ds, const char* nome) { return ds->FieldByName(nome).AsFloat(); }

}  // namespace

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Recebimento Título");
  // Without the main form the edits are created unbound, and the methods below fall back to
  // company 0.
  TDataSource* ds = F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Recebimento_Titulo : nullptr;
  Panel_Dados = make<TPanel>("Panel_Dados").Align(alClient);
  auto campo = [&](const char* nome, const char* dado) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).Parent(Panel_Dados).DataSource(ds).DataField(dado));
  };
  auto leitura = [&](const char* nome, const char* dado) {
    TDBEdit* e = campo(nome, dado);
    e->SetReadOnly(true);
    e->SetEnabled(false);
    return e;
  };
  DBEdit_Especie = leitura("DBEdit_Especie", "CODIGO_ESPECIE");
  DBEdit_Titulo = leitura("DBEdit_Titulo", "NUMERO_TITULO");
  DBEdit_Vencimento = leitura("DBEdit_Vencimento", "DATA_VENCIMENTO");
  DBEdit_Valor = leitura("DBEdit_Valor", "VALOR");
  DBEdit_Valor_Aberto = leitura("DBEdit_Valor_Aberto", "VALOR_ABERTO");
  DBEdit_Data = campo("DBEdit_Data", "DATA");
  RadioGroup1 = make<TRadioGroup>("RadioGroup1").Parent(Panel_Dados);
  RadioGroup1->SetItems({"&Bruto", "&Líquido"});
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->OnClick = ui::Bind(this, &TF_Recebimento_Titulo_Banco_Detalhe::Verifica_Opcao);
  auto valor = [&](const char* nome, const char* dado) {
    TDBEdit* e = campo(nome, dado);
    // Charges and discounts recalculate on exit just as gross and net do, since a change to any of
    // the six moves the derived amount.
    e->OnExit = [this](TObject*) { Atualiza_Valor(); };
    return e;
  };
  DBEdit_Bruto = valor("DBEdit_Bruto", "VALOR_BRUTO");
  DBEdit_Liquido = valor("DBEdit_Liquido", "VALOR_LIQUIDO");
  DBEdit_Acrescimo1 = valor("DBEdit_Acrescimo1", "ACRESCIMO1");
  DBEdit_Acrescimo2 = valor("DBEdit_Acrescimo2", "ACRESCIMO2");
  DBEdit_Desconto1 = valor("DBEdit_Desconto1", "DESCONTO1");
  DBEdit_Desconto2 = valor("DBEdit_Desconto2", "DESCONTO2");
  auto conta = [&](const char* nome, const char* dado) {
    TDBEdit* e = campo(nome, dado);
    e->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Banco_Detalhe::ContaExit);
    return e;
  };
  DBEdit_Conta_CA1 = conta("DBEdit_Conta_CA1", "CONTA_CA1");
  DBEdit_Conta_CA2 = conta("DBEdit_Conta_CA2", "CONTA_CA2");
  DBEdit_Conta_CD1 = conta("DBEdit_Conta_CD1", "CONTA_CD1");
  DBEdit_Conta_CD2 = conta("DBEdit_Conta_CD2", "CONTA_CD2");
  auto busca = [&](const char* nome, TDBEdit* campo) {
    // Each button captures the pointer of the edit it serves, so the account edits have to be
    // created before their buttons.
    return static_cast<TSpeedButton*>(
        make<TSpeedButton>(nome).Parent(Panel_Dados).OnClick([this, campo](TObject*) { PesquisaConta(campo); }));
  };
  b_conta_ca1 = busca("b_conta_ca1", DBEdit_Conta_CA1);
  b_conta_ca2 = busca("b_conta_ca2", DBEdit_Conta_CA2);
  b_conta_cd1 = busca("b_conta_cd1", DBEdit_Conta_CD1);
  b_conta_cd2 = busca("b_conta_cd2", DBEdit_Conta_CD2);
  PesquisaComF3(DBEdit_Conta_CA1, b_conta_ca1);
  PesquisaComF3(DBEdit_Conta_CA2, b_conta_ca2);
  PesquisaComF3(DBEdit_Conta_CD1, b_conta_cd1);
  PesquisaComF3(DBEdit_Conta_CD2, b_conta_cd2);
  Label_CA1 = make<TLabel>("Label_CA1").Parent(Panel_Dados);
  Label_CA2 = make<TLabel>("Label_CA2").Parent(Panel_Dados);
  Label_CD1 = make<TLabel>("Label_CD1").Parent(Panel_Dados);
  Label_CD2 = make<TLabel>("Label_CD2").Parent(Panel_Dados);
  DBMemo_Observacao = make<TDBMemo>("DBMemo_Observacao").Parent(Panel_Dados).DataSource(ds).DataField("OBSERVACAO");
  FirstTabField = DBEdit_Bruto;
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormShow(TObject* Sender) {
  DBEdit_Liquido->SetEnabled(true);
  DBEdit_Data->SetEnabled(HabilitaData);
  // Tabbing starts on a field that accepts input: the date when it is open, otherwise whichever of
  // gross and net is being typed.
  FirstTabField = HabilitaData ? DBEdit_Data : RadioGroup1->ItemIndex() == 0 ? DBEdit_Bruto : DBEdit_Liquido;
  TF_DetailGrid2::FormShow(Sender);
  // Rows enter the work table by staging in the main form, so this dialog offers no new ones.
  B_Novo->SetEnabled(false);
  Novo1->SetEnabled(false);
  Verifica_Opcao(RadioGroup1);
  const double local = F_Recebimento_Titulo ? F_Recebimento_Titulo->EmpresaLocal() : 0;
  std::unique_ptr<TQuery> p = finance::AbreSQL(R"(SELECT P.*
  FROM ZELOR_FIN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :EMPRESA)",
                                              [&](TQuery& q) { q.ParamByName("EMPRESA").SetAsFloat(local); });
  // A company without a parameter row gets 0 for each permission, which leaves all eight charge,
  // discount and account fields closed.
  auto flag = [&](const char* nome) { return !p->IsEmpty() && p->FieldByName(nome).AsInteger() == 1; };
  const struct {
    TDBEdit* edit;
    const char* flag;
  } regras[] = {
      {DBEdit_Acrescimo1, "REC_ACRESCIMO1_PERMITE_VALOR"}, {DBEdit_Acrescimo2, "REC_ACRESCIMO2_PERMITE_VALOR"},
      {DBEdit_Desconto1, "REC_DESCONTO1_PERMITE_VALOR"},   {DBEdit_Desconto2, "REC_DESCONTO2_PERMITE_VALOR"},
      {DBEdit_Conta_CA1, "REC_ACRESCIMO1_PERMITE_CONTA"},  {DBEdit_Conta_CA2, "REC_ACRESCIMO2_PERMITE_CONTA"},
      {DBEdit_Conta_CD1, "REC_DESCONTO1_PERMITE_CONTA"},   {DBEdit_Conta_CD2, "REC_DESCONTO2_PERMITE_CONTA"},
  };
  for (const auto& r : regras) {
    const bool liga = flag(r.flag);
    r.edit->SetEnabled(liga);
    r.edit->SetColor(liga ? clWindow : clBtnFace);
  }
  // Each search button follows its edit; otherwise a search could write an account that the
  // parameters do not let the user type.
  b_conta_ca1->SetEnabled(DBEdit_Conta_CA1->Enabled());
  b_conta_ca2->SetEnabled(DBEdit_Conta_CA2->Enabled());
  b_conta_cd1->SetEnabled(DBEdit_Conta_CD1->Enabled());
  b_conta_cd2->SetEnabled(DBEdit_Conta_CD2->Enabled());
  // This has to come after Verifica_Opcao and the rules above, since both may enable the amounts
  // that are closed here. Only the accounts then remain open, as far as the parameters allow.
  if (SomenteContas) {
    for (TDBEdit* e : {DBEdit_Bruto, DBEdit_Liquido, DBEdit_Acrescimo1, DBEdit_Acrescimo2, DBEdit_Desconto1,
                       DBEdit_Desconto2}) {
      e->SetReadOnly(true);
      e->SetEnabled(false);
    }
    RadioGroup1->SetEnabled(false);
  }
  AtualizaDescricoes();
}

// Gross and net are never open together, because the closed one is derived from the other.
// Switching only changes which field takes input; the amounts stay as they are until the next
// recalculation.
void TF_Recebimento_Titulo_Banco_Detalhe::Verifica_Opcao(TObject*) {
  const bool bruto = RadioGroup1->ItemIndex() == 0;
  DBEdit_Bruto->SetEnabled(bruto);
  DBEdit_Bruto->SetColor(bruto ? clWindow : clBtnFace);
  DBEdit_Liquido->SetEnabled(!bruto);
  DBEdit_Liquido->SetColor(bruto ? clBtnFace : clWindow);
}

void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor() {
  TQuery* q = MainTable;
  // A field can be assigned only while the row is being edited or inserted. When just the accounts
  // may change, the amounts must stay exactly as staged, so nothing is derived.
  if (!q || (q->State() != dsEdit && q->State() != dsInsert) || SomenteContas) return;
  const double acrescimos = Campo(q, "ACRESCIMO1") + Campo(q, "ACRESCIMO2");
  const double descontos = Campo(q, "DESCONTO1") + Campo(q, "DESCONTO2");
  // With gross 100.00, charges 5.00 + 2.00 and a discount of 3.00, the net becomes 100 + 7 - 3 =
  // 104.00. Typing net 104.00 runs it backwards: 104 - 7 + 3 = 100.00 gross.
  if (RadioGroup1->ItemIndex() == 0)
    q->FieldByName("VALOR_LIQUIDO").SetAsFloat(Campo(q, "VALOR_BRUTO") + acrescimos - descontos);
  else
    q->FieldByName("VALOR_BRUTO").SetAsFloat(Campo(q, "VALOR_LIQUIDO") - acrescimos + descontos);
}

// An empty or unknown account gives a blank label and no message, so a wrong number shows only by
// its missing description. Each filled account costs one query.
void TF_Recebimento_Titulo_Banco_Detalhe::AtualizaDescricoes() {
  const std::pair<const char*, TLabel*> pares[] = {
      {"CONTA_CA1", Label_CA1}, {"CONTA_CA2", Label_CA2}, {"CONTA_CD1", Label_CD1}, {"CONTA_CD2", Label_CD2}};
  const double local = F_Recebimento_Titulo ? F_Recebimento_Titulo->EmpresaLocal() : 0;
  for (auto [campo, rotulo] : pares) {
    const std::string conta = MainTable ? MainTable->FieldByName(campo).AsString() : "";
    std::string descricao;
    if (!conta.empty()) {
      std::unique_ptr<TQuery> q = finance::AbreSQL(kDescricaoConta, [&](TQuery& x) {
        x.ParamByName("CONTA").SetAsString(conta);
        x.ParamByName("EMPRESA").SetAsFloat(local);
      });
      if (!q->IsEmpty()) descricao = q->FieldByName("DESCRICAO").AsString();
    }
    rotulo->SetCaption(descricao);
  }
}

void TF_Recebimento_Titulo_Banco_Detalhe::ContaExit(TObject*) { AtualizaDescricoes(); }

// The choice is written to the field behind the edit, not to the control, so the row has to be in
// edit state first. Result column 2 is the account number; leaving without a choice changes
// nothing.
void TF_Recebimento_Titulo_Banco_Detalhe::PesquisaConta(TDBEdit* Campo) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(R"(SELECT Descricao "Descrição", Conta "Conta Contábil"
  FROM ZELOR_FIS.Conta_Contabil C
 WHERE descricao like :wordsearch
   AND (C.CODIGO_EMPRESA = :empresa
        OR C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL E WHERE E.CODIGO_EMPRESA_FILIAL = :empresa)))");
  q->ParamByName("empresa").SetAsFloat(F_Recebimento_Titulo ? F_Recebimento_Titulo->EmpresaLocal() : 0);
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) return;
  if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
  MainTable->FieldByName(Campo->DataField()).SetValue(r);
  AtualizaDescricoes();
}

void TF_Recebimento_Titulo_Banco_Detalhe::Grava() {
  // The rows belong to a posting that is not over yet: post and write the
  // row, and leave the transaction to whoever posts.
  TQuery* q = MainTable;
  if (q->State() != dsEdit && q->State() != dsInsert) q->Edit();
  // Repeated here so that the stored gross and net agree with the charges and discounts even if
  // the last amount was saved without leaving its field.
  Atualiza_Valor();
  q->FieldByName("ACRESCIMOS").SetAsFloat(Campo(q, "ACRESCIMO1") + Campo(q, "ACRESCIMO2"));
  q->FieldByName("DESCONTOS").SetAsFloat(Campo(q, "DESCONTO1") + Campo(q, "DESCONTO2"));
  const struct {
    const char* valor;
    const char* conta;
    const char* mensagem;
  } faltas[] = {{"ACRESCIMO1", "CONTA_CA1", "Falta Conta Acréscimo 1 !"},
                {"ACRESCIMO2", "CONTA_CA2", "Falta Conta Acréscimo 2 !"},
                {"DESCONTO1", "CONTA_CD1", "Falta Conta Desconto 1 !"},
                {"DESCONTO2", "CONTA_CD2", "Falta Conta Desconto 2 !"}};
  // An amount above zero needs its own account: 5.00 in ACRESCIMO2 with an empty CONTA_CA2 stops
  // here. Abort comes before Post, so the row stays in edit and the user can fill in the account.
  for (const auto& f : faltas)
    if (Campo(q, f.valor) > 0 && q->FieldByName(f.conta).AsString().empty()) {
      MessageDlg(f.mensagem, mtError, Buttons({mbOK}));
      Abort();
    }
  q->Post();
  try {
    q->ApplyUpdates();
  } catch (...) {
    // Post has already closed the edit, so the row is reopened for correction before the error
    // goes on to the caller.
    q->Edit();
    throw;
  }
  // Clears the update cache only; it does not commit the database transaction, which a cancelled
  // bank dialog must still be able to undo.
  q->CommitUpdates();
}

// When Grava aborts or fails, the lines after it are skipped: the dialog stays open and Tag is not
// set. Tag 1 marks a close with the row saved, against 0 in B_SairClick.
void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  Tag = 1;
  Close();
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick(TObject*) {
  ExecutaOnExit();
  Atualiza_Valor();
  Tag = 0;
  // Cancel is called only on an open edit and restores the row's values from before it; rows
  // already written by Grava are not touched.
  if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
  Close();
}
