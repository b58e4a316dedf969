/*
 * Lists a company's cheques by state and by typed or scanned criteria, and opens one for editing,
 * deletion or viewing. A search resets the grid's SQL, builds CriterioExtra and opens Q_Grid,
 * whose BeforeOpen event puts the condition into the text and binds its values. The chosen row is
 * loaded again by key through Q_Cheque; the owned editor works on that row, and the query's insert
 * and post events set defaults and refuse invalid data. FormCreate must run first, since it
 * creates the editor and keeps the SQL texts that later searches return to.
 */
#include "customer/U_Cheque.h"

#include <memory>

#include "customer/U_Cheque_Detalhe.h"
#include "framework/U_LeitorCheque.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Cheque* F_Cheque = nullptr;

namespace {

// The last line is itself an SQL comment, so a query runs unchanged when there is no criterion.
// AplicaCriterio searches for exactly this text, and the marker needs a line of its own because --
// hides whatever follows it there.
const char* const kMarcadores = R"(   /*1*/ -- markers read by other programs: keep them
   /*2*/ -- markers read by other programs: keep them
--#CRITERIO_EXTRA#)";

// Must stay above kGrid and kCheque: both are built from it during static initialisation, which
// follows the order of definition. Both must also call their row source V for these calls to
// resolve.
const std::string kValores =
    "ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(V.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)) VALOR_ABERTO,\n"
    "       ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(V.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)) VALOR_ATUALIZADO";

// A cheque without an account, customer, bank, company or local company is never listed.
const std::string kGrid = R"(SELECT /*PRG #3479*/ V.*,
       )" + kValores + R"(
  FROM (SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_CLIENTE, C.CODIGO_TIPO_BAIXA, C.CODIGO_BANCO, C.NUMERO_CHEQUE,
               C.NUMERO_CONTA, C.VALOR, C.VENCIMENTO, C.DATA_BAIXA, C.VALOR_BAIXADO, C.CODIGO_AGENCIA, C.PORTADOR,
               C.CODIGO_EMPRESA, C.CODIGO_CLIENTE_EMITENTE, C.CODIGO_BARRA,
               EP.DESCRICAO EMPENHO, CL.RAZAO_SOCIAL CLIENTE, EM.RAZAO_SOCIAL EMITENTE, I.CIFRA
          FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_GER.EMPENHO EP, ZELOR_FIN.CLIENTE CL, ZELOR_FIS.EMPRESA E,
               ZELOR_FIS.EMPRESA EL, ZELOR_FIN.BANCO B, ZELOR_FIN.INDICE I, ZELOR_FIN.CLIENTE EM,
               ZELOR_FIN.REPRESENTANTE R, ZELOR_FIN.ESPECIE_TITULO ET, ZELOR_GER.OBJETO_CUSTO OC
         WHERE EP.CODIGO_EMPENHO = C.CODIGO_EMPENHO
           AND CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE
           AND E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
           AND EL.CODIGO_EMPRESA = C.CODIGO_EMPRESA_LOCAL
           AND B.CODIGO_BANCO = C.CODIGO_BANCO
           AND I.CODIGO_INDICE(+) = C.CODIGO_INDICE
           AND EM.CODIGO_CLIENTE(+) = C.CODIGO_CLIENTE_EMITENTE
           AND R.CODIGO_REPRESENTANTE(+) = C.CODIGO_REPRESENTANTE
           AND ET.SEQUENCIAL_ESPECIE_TITULO(+) = C.SEQUENCIAL_ESPECIE_TITULO
           AND OC.CODIGO_OBJETO_CUSTO(+) = C.CODIGO_OBJETO_CUSTO) V
 WHERE V.CODIGO_EMPRESA = :empresa
)" + std::string(R"(   /*1*/ -- markers read by other programs: keep them
   AND ((NVL(:ABERTO, 'S') = 'S' AND V.DATA_BAIXA IS NULL AND V.VENCIMENTO >= TRUNC(SYSDATE))
     OR (NVL(:LIQUIDADO, 'S') = 'S' AND V.DATA_BAIXA IS NOT NULL)
     OR (NVL(:VENCIDO, 'S') = 'S' AND V.DATA_BAIXA IS NULL AND V.VENCIMENTO < TRUNC(SYSDATE)))
   /*2*/ -- markers read by other programs: keep them
--#CRITERIO_EXTRA#)");

// Carries the same marker as the grid, so a condition written into CriterioExtra has to be valid
// for the columns of this view as well as for those of the grid's inner query.
const std::string kCheque = R"(SELECT /*PRG #3479*/ V.*,
       SUBSTR(TRIM(ZELOR_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE(V.SEQUENCIAL_CHEQUE_PRE)), 1, 2048) ORIGEM,
       )" + kValores + R"(
  FROM ZELOR_FIN.V_CHEQUE_PRE V
 WHERE V.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE
   AND V.CODIGO_EMPRESA = :EMPRESA
)" + kMarcadores;

// The row comes from a view, so the update names the table and just its own columns; looked-up
// names in the row are not written. CODIGO_EMPRESA, DATA_BAIXA and the creation columns are
// absent, so an edit leaves them unchanged. TRUNC drops the time from both due dates, and the OLD_
// parameter finds the row by the key it was loaded with.
const char* const kModifica = R"(UPDATE /*PRG #3479*/ ZELOR_FIN.CHEQUE_PRE
   SET CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE = :CODIGO_CLIENTE,
       CODIGO_CLIENTE_EMITENTE = :CODIGO_CLIENTE_EMITENTE, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,
       CODIGO_REPRESENTANTE_BAIXA = :CODIGO_REPRESENTANTE_BAIXA, CODIGO_EMPENHO = :CODIGO_EMPENHO,
       CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,
       CODIGO_BANCO = :CODIGO_BANCO, CODIGO_AGENCIA = :CODIGO_AGENCIA, SEQUENCIAL_AGENCIA = :SEQUENCIAL_AGENCIA,
       NUMERO_CONTA = :NUMERO_CONTA, NUMERO_CHEQUE = :NUMERO_CHEQUE, CODIGO_BARRA = :CODIGO_BARRA,
       TIPO_PESSOA = :TIPO_PESSOA, CPF = :CPF, VALOR = NVL(:VALOR, 0),
       VENCIMENTO_ORIGINAL = TRUNC(:VENCIMENTO_ORIGINAL), VENCIMENTO = TRUNC(:VENCIMENTO), DATA = :DATA,
       VALOR_BAIXADO = NVL(:VALOR_BAIXADO, 0), CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA,
       DATA_DEVOLUCAO = :DATA_DEVOLUCAO, ACRESCIMO = :ACRESCIMO, DESCONTO = :DESCONTO,
       SITUACAO_CHEQUE = :SITUACAO_CHEQUE, SEQUENCIAL_BORDERO_CHEQUE = :SEQUENCIAL_BORDERO_CHEQUE,
       CUSTODIA = :CUSTODIA, PORTADOR = :PORTADOR, OBSERVACAO = :OBSERVACAO, CODIGO_INDICE = :CODIGO_INDICE
 WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE)";

// A null amount is stored as 0. DECODE treats two nulls as equal, so a null VALOR_BAIXADO gives 0
// and a value such as 50 gives 50.
const char* const kInsere = R"(INSERT /*PRG #3479*/ INTO ZELOR_FIN.CHEQUE_PRE
  (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_CLIENTE_EMITENTE,
   CODIGO_REPRESENTANTE, CODIGO_REPRESENTANTE_BAIXA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, SEQUENCIAL_ESPECIE_TITULO,
   CODIGO_BANCO, CODIGO_AGENCIA, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, CODIGO_BARRA, TIPO_PESSOA, CPF,
   VALOR, VENCIMENTO_ORIGINAL, VENCIMENTO, DATA, DATA_BAIXA, VALOR_BAIXADO, CODIGO_TIPO_BAIXA, DATA_DEVOLUCAO,
   ACRESCIMO, DESCONTO, SITUACAO_CHEQUE, SEQUENCIAL_BORDERO_CHEQUE, CUSTODIA, PORTADOR, OBSERVACAO, CODIGO_INDICE,
   USUARIO_CRIACAO, DATA_CRIACAO)
VALUES
  (:SEQUENCIAL_CHEQUE_PRE, :CODIGO_EMPRESA, :CODIGO_EMPRESA_LOCAL, :CODIGO_CLIENTE, :CODIGO_CLIENTE_EMITENTE,
   :CODIGO_REPRESENTANTE, :CODIGO_REPRESENTANTE_BAIXA, :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, :SEQUENCIAL_ESPECIE_TITULO,
   :CODIGO_BANCO, :CODIGO_AGENCIA, :SEQUENCIAL_AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE, :CODIGO_BARRA, :TIPO_PESSOA, :CPF,
   NVL(:VALOR, 0), TRUNC(:VENCIMENTO_ORIGINAL), TRUNC(:VENCIMENTO), :DATA, :DATA_BAIXA,
   DECODE(:VALOR_BAIXADO, NULL, 0, :VALOR_BAIXADO), :CODIGO_TIPO_BAIXA, :DATA_DEVOLUCAO,
   :ACRESCIMO, :DESCONTO, :SITUACAO_CHEQUE, :SEQUENCIAL_BORDERO_CHEQUE, :CUSTODIA, :PORTADOR, :OBSERVACAO, :CODIGO_INDICE,
   :USUARIO_CRIACAO, :DATA_CRIACAO))";

// These are the positions of the entries that the constructor puts into ComboBox1, so the list and
// this enum must change together.
enum { kChave = 0, kNumeroCheque = 1, kCodigoBarra = 2 };

// FindField gives null for a column that a query lacks, so the same routine can serve both
// queries. An amount of 1234.5 is shown with a thousands separator and two decimals.
void FormataValores(TDataSet& d) {
  for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_BAIXADO"})
    if (TField* f = d.FindField(c)) f->DisplayFormat = ",0.00";
}

// Leaves the query closed to its caller's next steps: parameters are bound after this call,
// because they come from the new text, and then the query is opened.
TQuery& Consulta(TQuery& q, const std::string& sql) {
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(sql);
  return q;
}

}  // namespace

// Creates the controls and wires their events, but opens no query and no port; FormCreate and
// FormShow do that once all members exist.
TF_Cheque::TF_Cheque(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Cheque");
  Q_Grid = make<TQuery>("Q_Grid").Database("Data_Base").Sql(kGrid);
  // Every opening of the grid passes through this event, so a reopening after a company change or
  // a deletion binds the current criterion again.
  Q_Grid->BeforeOpen = [this](TDataSet& d) { Q_GridBeforeOpen(d); };
  Q_Grid->AfterOpen = [](TDataSet& d) { FormataValores(d); };
  DS_Grid = make<TDataSource>("DS_Grid").DataSet(Q_Grid);
  DS_Grid->OnStateChange = [this](TDataSource&) { DS_GridStateChange(DS_Grid); };
  DS_Grid->OnDataChange = [this](TDataSource&, TField*) { DS_GridStateChange(DS_Grid); };
  Q_Cheque = make<TQuery>("Q_Cheque").Database("Data_Base").Sql(kCheque);
  // Posted changes stay in memory until they are applied, and then go to the table through the
  // three statements of Upd_Cheque.
  Q_Cheque->CachedUpdates = true;
  Upd_Cheque = make<TUpdateSQL>("Upd_Cheque");
  Upd_Cheque->ModifySQL.SetText(kModifica);
  Upd_Cheque->InsertSQL.SetText(kInsere);
  Upd_Cheque->DeleteSQL.SetText(
      "DELETE /*PRG #3479*/ FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE");
  Q_Cheque->SetUpdateObject(Upd_Cheque);
  Q_Cheque->BeforeOpen = [this](TDataSet& d) { Q_ChequeBeforeOpen(d); };
  Q_Cheque->AfterOpen = [](TDataSet& d) { FormataValores(d); };
  Q_Cheque->AfterInsert = [this](TDataSet& d) { Q_ChequeAfterInsert(d); };
  Q_Cheque->BeforePost = [this](TDataSet& d) { Q_ChequeBeforePost(d); };
  DSQ_Cheque = make<TDataSource>("DSQ_Cheque").DataSet(Q_Cheque);
  Q_Empresa = make<TQuery>("Q_Empresa").Database("Data_Base").Sql(R"(SELECT E.CODIGO_EMPRESA,
       '(' || TRIM(TO_CHAR(E.CODIGO_EMPRESA, '09')) || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM ZELOR_FIS.EMPRESA E
 WHERE ZELOR.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)");
  DSEmpresa = make<TDataSource>("DSEmpresa").DataSet(Q_Empresa);
  Q_ParametroPerifericos = make<TQuery>("Q_ParametroPerifericos").Database("Data_Base").Sql(kSqlParametroPerifericos);

  B_Porta = BotaoBarra("B_Porta", "&Leitor", "Configurar Leitor de código de barras")
                .OnClick(this, &TF_Cheque::B_PortaClick);
  // B_NovoClick is not an override, so it has to be assigned to the button here.
  B_Novo->OnClick = ui::Bind(this, &TF_Cheque::B_NovoClick);
  ComPort = make<TComPort>("ComPort");
  // ComLed1 is created further down. The handler reads the member when the port opens, which does
  // not happen inside the constructor.
  ComPort->OnAfterOpen = [this](TObject*) { ComLed1->Hint = "Leitor Ativado"; };
  ComPort->OnAfterClose = [this](TObject*) { ComLed1->Hint = "Leitor Desativado"; };
  ComDataPacket1 = make<TComDataPacket>("ComDataPacket1");
  ComDataPacket1->SetComPort(ComPort);
  ComDataPacket1->OnPacket = [this](TObject* s, const std::string& p) { ComDataPacket1Packet(s, p); };
  ComLed1 = make<TComLed>("ComLed1");
  ComLed1->SetComPort(ComPort);
  ComLed1->Hint = "Leitor Desativado";

  Panel_Pesquisa = make<TPanel>("Panel_Pesquisa").Align(alTop).Height(60);
  Combo_Empresa = make<TDBLookupComboBox>("Combo_Empresa").Parent(Panel_Pesquisa);
  Combo_Empresa->SetListSource(DSEmpresa);
  Combo_Empresa->SetKeyField("CODIGO_EMPRESA");
  Combo_Empresa->SetListField("RAZAO_SOCIAL");
  Combo_Empresa->OnCloseUp = ui::Bind(this, &TF_Cheque::Combo_EmpresaCloseUp);
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel_Pesquisa).Style(csDropDownList)
                  .Items({"Chave", "Número Cheque", "Código de Barra"})
                  .OnChange(this, &TF_Cheque::ComboBox1Change);
  // Leaving this field starts the search. In the group for bank, agency, account and cheque number
  // only the last one, edCheque, does so, which lets the user fill the others first.
  Edit1 = make<TCurrencyEdit>("Edit1").Parent(Panel_Pesquisa).OnExit(this, &TF_Cheque::B_PesquisaClick);
  Edit1->SetDecimalPlaces(0);
  Edit1->SetDisplayFormat("0");
  // Hands back the edit and gives the label through the reference, because ComboBox1Change has to
  // show and hide the two together.
  auto campo = [&](const char* rotulo, const char* nomeRotulo, const char* nome, TLabel*& label) {
    label = make<TLabel>(nomeRotulo).Parent(Panel_Pesquisa).Caption(rotulo);
    return make<TEdit>(nome).Parent(Panel_Pesquisa).Get();
  };
  edBanco = campo("Banco", "lbBanco", "edBanco", lbBanco);
  edAgencia = campo("Agência", "lbAgencia", "edAgencia", lbAgencia);
  edConta = campo("Conta", "lbConta", "edConta", lbConta);
  edCheque = campo("Cheque", "lbCheque", "edCheque", lbCheque);
  edCheque->OnExit = ui::Bind(this, &TF_Cheque::B_PesquisaClick);
  Edit8 = make<TEdit>("Edit8").Parent(Panel_Pesquisa).OnExit(this, &TF_Cheque::B_PesquisaClick);
  B_Pesquisa = make<TSpeedButton>("B_Pesquisa").Parent(Panel_Pesquisa).Caption("Pesquisar")
                   .OnClick(this, &TF_Cheque::B_PesquisaClick);
  CheckBox1 = make<TCheckBox>("CheckBox1").Parent(Panel_Pesquisa).Caption("Abertos").Checked(true)
                  .OnClick(this, &TF_Cheque::CliqueCheck);
  CheckBox2 = make<TCheckBox>("CheckBox2").Parent(Panel_Pesquisa).Caption("Liquidados")
                  .OnClick(this, &TF_Cheque::CliqueCheck);
  CheckBox3 = make<TCheckBox>("CheckBox3").Parent(Panel_Pesquisa).Caption("Vencidos")
                  .OnClick(this, &TF_Cheque::CliqueCheck);
  CheckBox3->Font().Color = clRed;

  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).DataSource(DS_Grid).PopupMenu(PopupMenu1);
  for (auto [c, t] : {std::pair{"SEQUENCIAL_CHEQUE_PRE", "Chave"}, {"CODIGO_BANCO", "Banco"},
                      {"CODIGO_AGENCIA", "Agência"}, {"NUMERO_CONTA", "Conta"}, {"NUMERO_CHEQUE", "Cheque"},
                      {"CODIGO_CLIENTE", "Cliente"}, {"CLIENTE", "Sacado"}, {"PORTADOR", "Portador"},
                      {"VENCIMENTO", "Vencimento"}, {"CIFRA", "Moeda"}, {"VALOR", "Valor"},
                      {"VALOR_ABERTO", "Valor Aberto"}, {"DATA_BAIXA", "Data Baixa"},
                      {"VALOR_BAIXADO", "Valor Baixado"}, {"CODIGO_TIPO_BAIXA", "Tipo Baixa"},
                      {"CODIGO_CLIENTE_EMITENTE", "Emitente"}, {"EMITENTE", "Cliente Emitente"}}) {
    TColumn* col = DBGrid1->Columns().Add();
    col->SetFieldName(c);
    col->Title().Caption = t;
  }
  // The grid only displays; changes to a cheque go through the editor.
  DBGrid1->SetOptions(DBGrid1->Options() & ~dgEditing);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_Cheque::DBGrid1DblClick);
  DBGrid1->OnDrawColumnCell = ui::Bind(this, &TF_Cheque::DBGrid1DrawColumnCell);
  Grid = DBGrid1;
  OnClose = ui::Bind(this, &TF_Cheque::FormClose);
}

void TF_Cheque::FormCreate(TObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  MainTable = Q_Grid;
  F_Cheque_Detalhe = ui::Create<TF_Cheque_Detalhe>(this, &::F_Cheque_Detalhe);
  // Both texts are copied before the queries are first opened, because opening with a criterion
  // replaces the marker in the live text. A later copy could keep an old condition for good.
  sql_anterior = Q_Grid->SQL().Text();
  sql_cheque = Q_Cheque->SQL().Text();
  Q_Empresa->Open();
  Combo_Empresa->SetKeyValue(EmpresaAtual());
}

void TF_Cheque::FormDestroy(TObject* Sender) {
  TF_EntryGrid2::FormDestroy(Sender);
  // The member hides the global of the same name, hence the ::. MostraCheque can build another
  // list with its own editor, so the global is cleared only if it points to the one deleted here.
  if (::F_Cheque_Detalhe == F_Cheque_Detalhe) ::F_Cheque_Detalhe = nullptr;
  delete F_Cheque_Detalhe;
  F_Cheque_Detalhe = nullptr;
}

void TF_Cheque::FormShow(TObject* Sender) {
  // The change handler is called directly so that the visible fields match the chosen mode. On a
  // first show the four edits are empty, so there is no extra condition, and only CheckBox1 is
  // ticked: the list opens with unpaid cheques due today or later.
  ComboBox1->SetItemIndex(kNumeroCheque);
  ComboBox1Change(ComboBox1);
  B_Pesquisa->Click();
  TF_EntryGrid2::FormShow(Sender);
  // Cheques are not created from this list.
  B_Novo->SetVisible(false);
  Novo1->SetVisible(false);
  // A setting without a value counts as 0, and only the value 1 turns the reader on.
  utiliza_leitor_cheque = LeConfiguracao("utiliza_leitor_cheque").IsNull()
                              ? 0
                              : LeConfiguracao("utiliza_leitor_cheque").AsInteger();
  const bool leitor = utiliza_leitor_cheque == 1;
  B_Porta->SetVisible(leitor);
  if (leitor) {
    try {
      // A port that cannot be set up is ignored, so the list still opens and can be searched by
      // hand.
      ConfiguraLeitor();
    } catch (const std::exception&) {
    }
  }
}

// The same flag that made FormShow set up the reader decides whether there is a port to close; a
// failure here does not stop the window from closing.
void TF_Cheque::FormClose(TObject*, TCloseAction&) {
  if (utiliza_leitor_cheque != 1) return;
  try {
    ComPort->Close();
  } catch (const std::exception&) {
  }
}

// Changes the company without a new search: the SQL keeps the condition of the last one, and
// BeforeOpen binds its values from the fields again.
void TF_Cheque::Combo_EmpresaCloseUp(TObject*) {
  Q_Grid->Close();
  Q_Grid->ParamByName("empresa").SetValue(Combo_Empresa->KeyValue());
  Q_Grid->Open();
}

// Shows the fields of one search mode. Choosing a mode empties the key, the cheque number or the
// read line, but bank, agency and account keep their text and so still count in the next search by
// number.
void TF_Cheque::ComboBox1Change(TObject*) {
  const int i = ComboBox1->ItemIndex();
  Edit1->SetVisible(i == kChave);
  if (i == kChave) Edit1->SetValue(0);
  for (TControl* c : std::initializer_list<TControl*>{lbBanco, edBanco, lbAgencia, edAgencia, lbConta, edConta,
                                                      lbCheque, edCheque})
    c->SetVisible(i == kNumeroCheque);
  if (i == kNumeroCheque) edCheque->SetText("");
  Edit8->SetVisible(i == kCodigoBarra);
  if (i == kCodigoBarra) {
    Edit8->SetText("");
    if (Edit8->CanFocus()) Edit8->SetFocus();
  }
}

// Keeps at least one state ticked, since with all three flags at N no row could pass the filter.
// Unticking CheckBox1 as the last one ticks CheckBox2; unticking either of the others as the last
// one ticks CheckBox1.
void TF_Cheque::CliqueCheck(TObject* Sender) {
  if (CheckBox1->Checked() || CheckBox2->Checked() || CheckBox3->Checked()) return;
  (Sender == CheckBox1 ? CheckBox2 : CheckBox1)->SetChecked(true);
}

// Rebuilds the grid query from its first text on each run. This method only writes the conditions;
// their values are bound by AplicaCriterio when the query opens, so the tests in both methods must
// agree field by field.
void TF_Cheque::B_PesquisaClick(TObject*) {
  ui::CursorGuard cursor;
  CriterioExtra.clear();
  Q_Grid->Close();
  // The previous search may have replaced the marker. Without this reset its condition would stay
  // in the text and the new one would find no place to go.
  Q_Grid->SQL().SetText(sql_anterior);
  Q_Grid->ParamByName("empresa").SetValue(Combo_Empresa->KeyValue());
  // Each flag admits one state. With S, N, N an unpaid cheque due today is listed, one due
  // yesterday is not because it belongs to the third flag, and a paid one needs the second. The
  // SQL reads a null flag as S.
  for (auto [nome, caixa] : {std::pair{"aberto", CheckBox1}, {"liquidado", CheckBox2}, {"vencido", CheckBox3}})
    if (ContainsText(sql_anterior, nome)) Q_Grid->ParamByName(nome).SetAsString(caixa->Checked() ? "S" : "N");
  switch (ComboBox1->ItemIndex()) {
    case kChave:
      // Zero is the empty value of this field and adds no condition, so the whole list for the
      // company and ticked states is shown.
      if (Edit1->Value() > 0) CriterioExtra = " AND V.SEQUENCIAL_CHEQUE_PRE =  :CHAVE";
      break;
    case kNumeroCheque:
      // Every typed value is bound, the agency too: none enters the text.
      if (!edBanco->Text().empty()) CriterioExtra += " AND V.CODIGO_BANCO =  :CODIGO_BANCO";
      if (!edAgencia->Text().empty()) CriterioExtra += " AND V.CODIGO_AGENCIA =  :CODIGO_AGENCIA";
      if (!edConta->Text().empty()) CriterioExtra += " AND V.NUMERO_CONTA =  :NUMERO_CONTA";
      if (!edCheque->Text().empty()) CriterioExtra += " AND V.NUMERO_CHEQUE =  :NUMERO_CHEQUE";
      break;
    case kCodigoBarra:
      if (!Edit8->Text().empty()) {
        // The cleaned text goes back into the field because AplicaCriterio reads the value from
        // there when the query opens.
        Edit8->SetText(RemoveCaracteresInvalidos(Edit8->Text()));
        CriterioExtra = " AND V.CODIGO_BARRA =  :CODIGO_BARRA";
      }
      break;
    default: break;
  }
  // This fires Q_GridBeforeOpen, which completes the SQL before it is sent.
  Q_Grid->Open();
}

// Puts CriterioExtra into a query and then binds it, in that order, because the parameters exist
// only once the condition is in the text. With bank 1 and cheque 20 typed, the condition has
// CODIGO_BANCO and NUMERO_CHEQUE, and just those two are bound.
void TF_Cheque::AplicaCriterio(TQuery& Query) {
  if (CriterioExtra.empty()) return;
  // On a reopening without a reset the marker is already gone; the condition is then in place and
  // only the values are bound.
  if (Query.SQL().Text().find("--#CRITERIO_EXTRA#") != std::string::npos)
    SubstituiTextoSQL(Query, "--#CRITERIO_EXTRA#", CriterioExtra);
  switch (ComboBox1->ItemIndex()) {
    case kChave:
      if (Edit1->Value() > 0) Query.ParamByName("CHAVE").SetAsFloat(Edit1->Value());
      break;
    case kNumeroCheque:
      // A bank that is not a number fails here, as the conversion it is.
      if (!edBanco->Text().empty()) Query.ParamByName("CODIGO_BANCO").SetAsFloat(StrToFloat(edBanco->Text()));
      if (!edAgencia->Text().empty()) Query.ParamByName("CODIGO_AGENCIA").SetAsString(edAgencia->Text());
      if (!edConta->Text().empty()) Query.ParamByName("NUMERO_CONTA").SetAsString(edConta->Text());
      if (!edCheque->Text().empty()) Query.ParamByName("NUMERO_CHEQUE").SetAsString(edCheque->Text());
      break;
    case kCodigoBarra:
      if (!Edit8->Text().empty()) Query.ParamByName("CODIGO_BARRA").SetAsString(Edit8->Text());
      break;
    default: break;
  }
}

void TF_Cheque::Q_GridBeforeOpen(TDataSet&) { AplicaCriterio(*Q_Grid); }

void TF_Cheque::Q_ChequeBeforeOpen(TDataSet&) { AplicaCriterio(*Q_Cheque); }

void TF_Cheque::ReiniciaCheque() {
  Q_Cheque->Close();
  Q_Cheque->SQL().SetText(sql_cheque);
}

// Wired to both state and data changes of the grid, so that the edit command is available only
// while there is a row to edit. DBGrid1DblClick relies on this flag and has no check for an empty
// grid of its own.
void TF_Cheque::DS_GridStateChange(TObject*) {
  B_Altera->SetEnabled(Q_Grid->Active() && !Q_Grid->IsEmpty());
  Altera1->SetEnabled(B_Altera->Enabled());
}

void TF_Cheque::DBGrid1DblClick(TObject*) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

// Picks the text colour before the default drawing uses it. The first match wins: white for the
// selected row of a focused grid, black for a paid cheque, red for an unpaid one past due, blue
// for the rest. A cheque due today is not less than Date(), so it is blue.
void TF_Cheque::DBGrid1DrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column,
                                      TGridDrawState State) {
  TCanvas& canvas = DBGrid1->Canvas();
  if ((State & gdSelected) && DBGrid1->Focused()) {
    canvas.Font.Color = clWhite;
  } else if (!Q_Grid->FieldByName("DATA_BAIXA").IsNull()) {
    canvas.Font.Color = clBlack;
  } else if (!Q_Grid->FieldByName("VENCIMENTO").IsNull() &&
             Q_Grid->FieldByName("VENCIMENTO").AsDateTime() < Date()) {
    canvas.Font.Color = clRed;
  } else {
    canvas.Font.Color = clBlue;
  }
  DBGrid1->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

// Builds a list that is not shown, just to own the query and the editor. No search has run in it,
// so CriterioExtra is empty and the cheque is found by key and company alone. The list must live
// until ShowModal returns, because the editor takes its data from it.
void TF_Cheque::MostraCheque(TComponent* Owner, const Variant& Chave, const Variant& Empresa) {
  std::unique_ptr<TF_Cheque> lista(ui::Create<TF_Cheque>(Owner, &F_Cheque));
  TQuery* q = lista->Q_Cheque;
  q->Close();
  q->ParamByName("SEQUENCIAL_CHEQUE_PRE").SetValue(Chave);
  q->ParamByName("EMPRESA").SetValue(Empresa);
  q->Open();
  TF_Cheque_Detalhe* editor = lista->F_Cheque_Detalhe;
  // Has to be set before ShowModal, since the editor's FormShow reads it to disable the controls.
  editor->ApenasConsulta = true;
  for (TMenuItem* m : {editor->Novo1, editor->Grava1}) {
    m->SetVisible(false);
    // Clearing the shortcut as well closes the keyboard way to a command whose menu item is
    // hidden.
    m->SetShortCut(0);
  }
  editor->ShowModal();
  // The global would otherwise keep pointing to the list that the unique_ptr deletes on return.
  if (F_Cheque == lista.get()) F_Cheque = nullptr;
}

void TF_Cheque::AbreChequeDaLinha() {
  // The reset comes before the parameters are bound, because it replaces the text they belong to.
  ReiniciaCheque();
  Q_Cheque->ParamByName("sequencial_cheque_pre").SetValue(Q_Grid->FieldByName("SEQUENCIAL_CHEQUE_PRE").Value());
  // The company is taken from the row and not from the combo box, so key and company belong to the
  // same cheque.
  Q_Cheque->ParamByName("empresa").SetValue(Q_Grid->FieldByName("CODIGO_EMPRESA").Value());
  Q_Cheque->Open();
}

void TF_Cheque::LiberaPorta() {
  // One reader, one reading port: the editor opens its own while it shows.
  try {
    if (ComPort->Connected()) ComPort->Close();
  } catch (const std::exception&) {
  }
}

// The cheque is loaded before the base handler and the editor need it. The list's port is closed
// before the editor shows, and set up again after the editor returns.
void TF_Cheque::B_AlteraClick(TObject* Sender) {
  AbreChequeDaLinha();
  TF_EntryGrid2::B_AlteraClick(Sender);
  LiberaPorta();
  F_Cheque_Detalhe->AlteraRegistro(Q_Cheque);
  if (utiliza_leitor_cheque == 1) ConfiguraLeitor();
}

void TF_Cheque::B_ExcluiClick(TObject* Sender) {
  AbreChequeDaLinha();
  TF_EntryGrid2::B_ExcluiClick(Sender);
  F_Cheque_Detalhe->ExcluiRegistro(Q_Cheque);
  // Reopened so that the list reflects the deletion, which was made through the other query.
  Q_Grid->Close();
  Q_Grid->Open();
}

// The query must be open before the editor can add a row to it; Q_ChequeAfterInsert then fills in
// the defaults.
void TF_Cheque::B_NovoClick(TObject*) {
  ReiniciaCheque();
  Q_Cheque->Open();
  LiberaPorta();
  F_Cheque_Detalhe->NovoRegistro(Q_Cheque);
  if (utiliza_leitor_cheque == 1) ConfiguraLeitor();
}

// Writes the species configured for the company into the row, or nulls when there is none. Only
// the code and the description are set here; the species key is derived from the code in
// Q_ChequeBeforePost.
void TF_Cheque::EspecieCheque(TDataSet& d, const Variant& Empresa) {
  TQuery q(nullptr);
  Consulta(q, R"(SELECT E.CODIGO_ESPECIE, E.DESCRICAO
  FROM ZELOR_FIN.PARAMETROS P, ZELOR_FIN.ESPECIE_TITULO E
 WHERE P.CODIGO_EMPRESA = :EMPRESA
   AND E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_CHEQUE)");
  q.ParamByName("EMPRESA").SetValue(Empresa);
  q.Open();
  d.FieldByName("CODIGO_ESPECIE").SetValue(q.IsEmpty() ? Variant() : q.FieldByName("CODIGO_ESPECIE").Value());
  d.FieldByName("DESCRICAO_ESPECIE").SetValue(q.IsEmpty() ? Variant() : q.FieldByName("DESCRICAO").Value());
}

void TF_Cheque::Q_ChequeAfterInsert(TDataSet& d) {
  // The key is taken from the sequence at once, so the new row has its identity before it is
  // saved.
  d.FieldByName("SEQUENCIAL_CHEQUE_PRE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CHEQUE_PRE"));
  // A null, empty or zero choice falls back to the current company. With 3 chosen the cheque
  // belongs to company 3, with nothing chosen to the one from EmpresaAtual().
  const Variant escolhida = Combo_Empresa->KeyValue();
  const Variant empresa = !escolhida.IsNull() && !escolhida.IsEmpty() && escolhida.AsFloat() != 0 ? escolhida
                                                                                                   : EmpresaAtual();
  d.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
  EspecieCheque(d, empresa);
  const Variant nome = BuscaValorCampo("ZELOR_FIS.Empresa", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa);
  d.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(nome);
  // The local company starts equal to the owning one and can be changed in the editor.
  d.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(empresa);
  d.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(nome);
  // The issue date is stored without its time, while DATA_CRIACAO below keeps the full server
  // time.
  d.FieldByName("DATA").SetAsDateTime(DateOf(DataServidor()));
  for (const char* c : {"VALOR", "ACRESCIMO", "DESCONTO", "CUSTODIA"}) d.FieldByName(c).SetAsFloat(0);
  d.FieldByName("CODIGO_INDICE").SetValue(LeConfiguracao("moeda_nacional"));
  d.FieldByName("USUARIO_CRIACAO").SetAsString(UsuarioBanco());
  d.FieldByName("DATA_CRIACAO").SetAsDateTime(DataServidor());
  Q_Grid->Close();
  Q_Grid->Open();
}

// Completes and checks the row before it is posted. Each refusal shows its message and then calls
// Abort, which cancels the post with a silent exception, so the row stays in the editor for
// correction.
void TF_Cheque::Q_ChequeBeforePost(TDataSet& d) {
  TQuery q(nullptr);
  Consulta(q, "SELECT SEQUENCIAL_ESPECIE_TITULO FROM ZELOR_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE");
  // The user works with the species code, but the table stores its key, so the key is looked up on
  // every post. An unknown code leaves it null.
  q.ParamByName("CODIGO_ESPECIE").SetValue(d.FieldByName("CODIGO_ESPECIE").Value());
  q.Open();
  d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(q.IsEmpty() ? Variant()
                                                                  : q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Value());
  const bool unificado = F_Cheque_Detalhe && F_Cheque_Detalhe->plano_contas_unificado == 1;

  Consulta(q, R"(SELECT E.CODIGO_EMPENHO
  FROM ZELOR_GER.EMPENHO E, ZELOR_GER.GRUPO_EMPENHO G
 WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO
   AND G.TIPO IN ('R', 'I')
   AND E.CODIGO_EMPENHO = :codigo_empenho)");
  // A null code equals no row in SQL, so a cheque without this code is refused just like one from
  // a group of another type.
  q.ParamByName("codigo_empenho").SetValue(d.FieldByName("CODIGO_EMPENHO").Value());
  q.Open();
  if (q.IsEmpty()) {
    MessageDlg(unificado ? "A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"
                         : "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !",
               mtError, Buttons({mbOK}));
    Abort();
  }

  Consulta(q, R"(SELECT I.DESCRICAO
  FROM ZELOR_FIN.INDICE I, ZELOR.CONFIG_ZELOR C
 WHERE I.CODIGO_INDICE = :CODIGO_INDICE
   AND I.CODIGO_INDICE IN (C.MOEDA_NACIONAL, NVL(C.MOEDA_ESTRANGEIRA1, 0), NVL(C.MOEDA_ESTRANGEIRA2, 0)))");
  const TField& indice = d.FieldByName("CODIGO_INDICE");
  // A null currency also matches no row and ends in the message below, as does any currency that
  // is not one of the three configured.
  if (indice.IsNull()) q.ParamByName("CODIGO_INDICE").Clear();
  else q.ParamByName("CODIGO_INDICE").SetAsInteger(indice.AsInteger());
  q.Open();
  if (q.IsEmpty()) {
    MessageDlg("Moeda inválida!", mtWarning, Buttons({mbOK}));
    if (F_Cheque_Detalhe && F_Cheque_Detalhe->DBEdit_Indice->CanFocus()) F_Cheque_Detalhe->DBEdit_Indice->SetFocus();
    Abort();
  }
  // Refreshed from the row just found, so the description shown fits the code being posted.
  d.FieldByName("DESCRICAO_INDICE").SetValue(q.FieldByName("DESCRICAO").Value());

  // With the unified chart of accounts the code must also be an active account without children,
  // held by the cheque's company or by a company that has it as a branch.
  if (unificado && !d.FieldByName("CODIGO_EMPENHO").IsNull()) {
    Consulta(q, R"(SELECT E.CODIGO_EMPENHO
  FROM ZELOR_GER.EMPENHO E, ZELOR_FIS.CONTA_CONTABIL C
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND E.ATIVO = 1
   AND C.CONTA = E.CODIGO_EMPENHO
   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F
                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))");
    q.ParamByName("CODIGO_EMPENHO").SetValue(d.FieldByName("CODIGO_EMPENHO").Value());
    q.ParamByName("CODIGO_EMPRESA").SetValue(d.FieldByName("CODIGO_EMPRESA").Value());
    q.Open();
    if (q.IsEmpty()) {
      MessageDlg("Conta Contábil inválida! É necessário configurá-la no cadastro de Plano de Contas! ", mtError,
                 Buttons({mbOK}));
      Abort();
    }
  }
}

void TF_Cheque::B_PrintClick(TObject* Sender) {
  Grid = DBGrid1;
  TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Cheque::B_PortaClick(TObject*) {
  try {
    // The port is closed before the dialog and opened afterwards, so the new settings apply to a
    // fresh connection.
    if (ComPort->Connected()) ComPort->Close();
    ComPort->ShowSetupDialog();
    if (!ComPort->Connected()) ComPort->Open();
  } catch (const std::exception&) {
  }
}

void TF_Cheque::ComDataPacket1Packet(TObject*, const std::string& Str) {
  // A packet counts only while this list is the active window, so a reading made over another form
  // does not change the search.
  if (!Screen || Screen->ActiveForm() != this) return;
  try {
    const TLeituraCheque leitura = DivideLeituraCheque(Str);
    // Fills the fields of the current mode: the four parts for a search by number, the whole line
    // for a search by bar code. In key mode no field changes, and the search just runs again.
    if (ComboBox1->ItemIndex() == kNumeroCheque) {
      edBanco->SetText(leitura.Banco);
      edAgencia->SetText(leitura.Agencia);
      edCheque->SetText(leitura.Cheque);
      edConta->SetText(leitura.Conta);
    } else if (ComboBox1->ItemIndex() == kCodigoBarra) {
      Edit8->SetText(leitura.LinhaLeitura);
    }
    B_Pesquisa->Click();
  } catch (const std::exception&) {
    MessageDlg("Erro na leitura do cheque!", mtError, Buttons({mbOK}));
  }
}

void TF_Cheque::ConfiguraLeitor() {
  std::string tipo;
  // The list has no use for the reader type returned in tipo; the editor keeps it, because its
  // fields depend on it.
  ConfiguraLeitorCheque(*ComPort, *ComDataPacket1, *Q_ParametroPerifericos, tipo);
}
