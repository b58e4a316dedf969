/*
 * Edits one pre-dated cheque of the settlement screen's Q_Cheque_Pre, typed by hand or taken from
 * a cheque reader on a serial port. FormShow fills a new cheque, refuses one beyond the limit and
 * sets up the reader according to the configuration. A reading arrives in ComDataPacket1Packet, or
 * as a line typed in the barcode field, and both paths end in EscreveLeitura, which spreads it
 * over the fields. On posting, the BeforePost handler turns the typed codes into keys. The dialog
 * that owns the form shares its state through operacao and mostra_valor.
 */
#include "finance/U_Recebimento_Titulo_Cheque_Detalhe.h"

#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Cheque.h"
#include "framework/U_LeitorCheque.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

// Points to the current form. The destructor clears it only if it still refers to the form being
// destroyed, so a newer instance is not lost.
TF_Recebimento_Titulo_Cheque_Detalhe* F_Recebimento_Titulo_Cheque_Detalhe = nullptr;

using finance::AbreSQL;

// Binds the edits to the settlement screen's cheque data source, so F_Recebimento_Titulo must
// exist first. Values written to the dataset, as the reader does, then show in the edits without
// being copied.
TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhe Recebimento Cheque");
  TDataSource* ds = F_Recebimento_Titulo->DS_Cheque_Pre;
  Panel_Dados = make<TPanel>("Panel_Dados").Align(alClient);
  auto campo = [&](const char* nome, const char* dado) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).Parent(Panel_Dados).DataSource(ds).DataField(dado));
  };
  DBEdit_Banco = campo("DBEdit_Banco", "CODIGO_BANCO");
  DBEdit_Banco->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_BancoExit);
  b_banco = make<TSpeedButton>("b_banco").Parent(Panel_Dados).OnClick(this, &TF_Recebimento_Titulo_Cheque_Detalhe::b_bancoClick);
  Label_Banco = make<TLabel>("Label_Banco").Parent(Panel_Dados);
  DBEdit_Agencia = campo("DBEdit_Agencia", "CODIGO_AGENCIA");
  DBEdit_Conta = campo("DBEdit_Conta", "NUMERO_CONTA");
  DBEdit_Cheque = campo("DBEdit_Cheque", "NUMERO_CHEQUE");
  DBEdit_Valor = campo("DBEdit_Valor", "VALOR");
  DBEdit_Portador = campo("DBEdit_Portador", "PORTADOR");
  DBEdit_Especie = campo("DBEdit_Especie", "CODIGO_ESPECIE");
  DBEdit_Especie->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_EspecieExit);
  b_especie =
      make<TSpeedButton>("b_especie").Parent(Panel_Dados).OnClick(this, &TF_Recebimento_Titulo_Cheque_Detalhe::b_especieClick);
  Label_Especie = make<TLabel>("Label_Especie").Parent(Panel_Dados);
  PesquisaComF3(DBEdit_Banco, b_banco);
  PesquisaComF3(DBEdit_Especie, b_especie);
  DBEdit_CodigoBarra = campo("DBEdit_CodigoBarra", "CODIGO_BARRA");
  DBEdit_CodigoBarra->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_CodigoBarraExit);
  B_CodigoBarra = make<TSpeedButton>("B_CodigoBarra").Parent(Panel_Dados)
                      .OnClick(this, &TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick);
  DBEdit_Vencimento_Original = campo("DBEdit_Vencimento_Original", "VENCIMENTO_ORIGINAL");
  DBEdit_Vencimento_Original->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_Vencimento_OriginalExit);
  DBEdit_Vencimento = campo("DBEdit_Vencimento", "VENCIMENTO");
  DBEdit_Vencimento->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_VencimentoExit);
  Label_Cliente = make<TLabel>("Label_Cliente").Parent(Panel_Dados);
  Label_Empenho_Caption = make<TLabel>("Label_Empenho_Caption").Parent(Panel_Dados).Caption("Empenho");
  Label_Empenho = make<TLabel>("Label_Empenho").Parent(Panel_Dados);
  B_Porta = make<TSpeedButton>("B_Porta").Parent(Panel_Dados).Caption("Configurar")
                .OnClick(this, &TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick);
  ComPort1 = make<TComPort>("ComPort1");
  // Starting values for the port. ConfiguraLeitor replaces them from the station's parameters;
  // when the station has none, they are what the setup dialog of B_PortaClick starts from.
  ComPort1->Port = "COM2";
  ComPort1->BaudRate = br2400;
  ComPort1->DataBits = 7;
  ComPort1->Parity = prNone;
  ComPort1->StopBits = sbOneStopBit;
  ComPort1->FlowControl = fcNone;
  ComDataPacket1 = make<TComDataPacket>("ComDataPacket1");
  ComDataPacket1->SetComPort(ComPort1);
  ComDataPacket1->OnPacket = [this](TObject* s, const std::string& p) { ComDataPacket1Packet(s, p); };
  ComLed1 = make<TComLed>("ComLed1");
  ComLed1->SetComPort(ComPort1);
  ComPort1->OnAfterOpen = [this](TObject*) { ComLed1->Hint = "Leitor Ativado"; };
  ComPort1->OnAfterClose = [this](TObject*) { ComLed1->Hint = "Leitor Desativado"; };
  Q_Cheque_Antes_Post();
  FirstTabField = DBEdit_Banco;
}

TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe() {
  if (F_Recebimento_Titulo_Cheque_Detalhe == this) F_Recebimento_Titulo_Cheque_Detalhe = nullptr;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::Q_Cheque_Antes_Post() {
  // Runs before a cheque is posted and resolves the typed agency and kind codes to their internal
  // keys. The lambda captures nothing, so it stays valid on the shared query even after this form
  // is gone.
  F_Recebimento_Titulo->Q_Cheque_Pre->BeforePost = [](TDataSet& d) {
    // The same agency code can occur at several banks, so the lookup needs both codes.
    std::unique_ptr<TQuery> a = AbreSQL(
        "SELECT sequencial_agencia FROM ZELOR_FIN.Agencia WHERE codigo_agencia = :agencia AND codigo_banco = :banco",
        [&](TQuery& q) {
          q.ParamByName("agencia").SetValue(d.FieldByName("CODIGO_AGENCIA").Value());
          q.ParamByName("banco").SetValue(d.FieldByName("CODIGO_BANCO").Value());
        });
    // An unknown code clears the key instead of keeping the one of an earlier code. It does not
    // stop the post.
    if (a->IsEmpty()) d.FieldByName("SEQUENCIAL_AGENCIA").Clear();
    else d.FieldByName("SEQUENCIAL_AGENCIA").SetValue(a->Fields()[0].Value());
    std::unique_ptr<TQuery> e = AbreSQL(
        "SELECT sequencial_especie_titulo FROM zelor_fin.especie_titulo WHERE Codigo_especie = :especie",
        [&](TQuery& q) { q.ParamByName("especie").SetAsString(d.FieldByName("CODIGO_ESPECIE").AsString()); });
    if (e->IsEmpty()) d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Clear();
    else d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(e->Fields()[0].Value());
  };
}

// Gives null when the owner is not the cheque settlement dialog, so callers test the result before
// using it.
TF_Recebimento_Titulo_Cheque* TF_Recebimento_Titulo_Cheque_Detalhe::Dialogo() const {
  return dynamic_cast<TF_Recebimento_Titulo_Cheque*>(Owner());
}

// True only while the cheque is being inserted; without a table it is false rather than an error.
bool TF_Recebimento_Titulo_Cheque_Detalhe::Novo() const { return MainTable && MainTable->State() == dsInsert; }

// Runs in a fixed order: base set-up, defaults of a new cheque, labels, the one-cheque limit and
// finally the reader. A cheque refused by the limit returns before the serial port is touched.
void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow(TObject* Sender) {
  FirstTabField = DBEdit_Banco;
  TF_DetailGrid2::FormShow(Sender);
  Label_Empenho_Caption->SetCaption(finance::Configuracao("plano_contas_unificado") != 0 ? "Conta Contábil" : "Empenho");
  TF_Recebimento_Titulo& s = *F_Recebimento_Titulo;
  TQuery& c = *MainTable;
  // Both tests are needed: operacao tells what the dialog asked for, and Novo confirms that the
  // row is in insert state, so an existing cheque is not overwritten.
  if (Dialogo() && Dialogo()->operacao == "N" && Novo()) {
    c.FieldByName("CODIGO_CLIENTE").SetValue(s.Q_Recebimento_Titulo->FieldByName("CODIGO_CLIENTE").Value());
    c.FieldByName("CODIGO_EMPENHO").SetValue(s.Q_Recebimento_Titulo->FieldByName("CODIGO_EMPENHO").Value());
    c.FieldByName("NUMERO_COBRANCA").SetAsInteger(0);
    // Suggests the sum of the staged titles' net values, but only for the first cheque: titles of
    // 100.00 and 50.00 propose 150.00.
    if (mostra_valor) c.FieldByName("VALOR").SetAsFloat(finance::SomaCampo(*s.Q_Recebimento_Titulo, "VALOR_LIQUIDO"));
  }
  // Selecting from DUAL always gives one row, so a missing name comes back as null and shows as an
  // empty label.
  std::unique_ptr<TQuery> nomes = AbreSQL(R"(SELECT (SELECT descricao FROM ZELOR_GER.Empenho WHERE codigo_empenho = :empenho) EMPENHO,
       (SELECT razao_social FROM ZELOR_FIN.Cliente WHERE codigo_cliente = :cliente) CLIENTE
  FROM DUAL)",
                                          [&](TQuery& q) {
                                            q.ParamByName("empenho").SetValue(c.FieldByName("CODIGO_EMPENHO").Value());
                                            q.ParamByName("cliente").SetValue(c.FieldByName("CODIGO_CLIENTE").Value());
                                          });
  Label_Empenho->SetCaption(nomes->FieldByName("EMPENHO").AsString());
  Label_Cliente->SetCaption(nomes->FieldByName("CLIENTE").AsString());
  TQuery& w = *s.Q_Recebimento_Titulo;
  // With a single title any number of cheques may follow. With 3 titles, a count of 0 lets the
  // first cheque in; a count of 1 drops a new one and closes the form, while a cheque opened for
  // change stays open with B_Novo disabled.
  if (w.RecordCount() < 2 || s.v_total_cheques_inserido < 1) {
    if (Dialogo()) Dialogo()->B_Adiciona->SetEnabled(true);
    B_Novo->SetEnabled(true);
  } else if (Novo()) {
    c.Cancel();
    // Cancel leaves insert state; updates still held in the cache are dropped as well, so the
    // refused cheque cannot be written later.
    if (c.UpdatesPending()) c.CancelUpdates();
    if (Dialogo()) Dialogo()->B_Adiciona->SetEnabled(false);
    Close();
    return;
  } else {
    B_Novo->SetEnabled(false);
  }
  if (TDatabase* db = TDatabase::Find("Data_Base"); db && !db->InTransaction()) db->StartTransaction();
  // Kept in a member because DBEdit_CodigoBarraExit tests it again when the barcode field is left.
  utiliza_leitor_cheque = finance::Configuracao("utiliza_leitor_cheque");
  const bool usa = utiliza_leitor_cheque == 1;
  B_Porta->SetVisible(usa);
  // With a reader in use these four fields come from the reading, so they are locked and greyed.
  // EscreveLeitura can still fill them because it writes to the dataset, not to the edits.
  for (TDBEdit* e : {DBEdit_Banco, DBEdit_Agencia, DBEdit_Conta, DBEdit_Cheque}) {
    e->SetReadOnly(usa);
    e->SetColor(usa ? clBtnFace : clWindow);
  }
  b_banco->SetEnabled(!usa);
  if (!usa) {
    DBEdit_CodigoBarra->SetReadOnly(true);
    B_CodigoBarra->SetEnabled(false);
  } else {
    try {
      ConfiguraLeitor();
      // Type "L" leaves the barcode field open for entry and needs no button. For other types, or
      // none, the field is locked until B_CodigoBarra frees it.
      const bool digitado = Tipo_Leitor == "L";
      DBEdit_CodigoBarra->SetReadOnly(!digitado);
      B_CodigoBarra->SetEnabled(!digitado);
    } catch (...) {
      // ConfiguraLeitor has already shown its message. The form stays usable without the reader:
      // the barcode field is opened for typing, and the button that would unlock it is not needed.
      B_CodigoBarra->SetEnabled(false);
      DBEdit_CodigoBarra->SetReadOnly(false);
    }
  }
  if (DBEdit_CodigoBarra->CanFocus()) DBEdit_CodigoBarra->SetFocus();
}

// Reads the reader's settings for the current company and this workstation and opens the port.
// With no row for the station it returns with the port closed and Tipo_Leitor empty.
void TF_Recebimento_Titulo_Cheque_Detalhe::ConfiguraLeitor() {
  try {
    // The port is closed first, so that the new settings do not meet a connection left open by an
    // earlier showing.
    if (ComPort1->Connected()) ComPort1->Close();
    std::unique_ptr<TQuery> p = AbreSQL(R"(SELECT TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR,
       BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR
  FROM ZELOR_PCP.PARAMETRO_BALANCA
 WHERE CODIGO_EMPRESA = :codigo_empresa
   AND ESTACAO = :estacao)",
                                        [&](TQuery& q) {
                                          q.ParamByName("codigo_empresa").SetValue(EmpresaAtual());
                                          // The machine name is put in upper case, so ESTACAO has
                                          // to be stored that way to be found.
                                          q.ParamByName("estacao").SetAsString(AnsiUpperCase(NomeMaquinaCliente()));
                                        });
    Tipo_Leitor = p->IsEmpty() ? "" : p->FieldByName("TIPO_LEITOR").AsString();
    if (p->IsEmpty()) return;
    TParametrosLeitor lido{p->FieldByName("TIPO_LEITOR").Value(),         p->FieldByName("PORTA_LEITOR").Value(),
                           p->FieldByName("BITS_SEGUNDOS_LEITOR").Value(), p->FieldByName("BITS_DADOS_LEITOR").Value(),
                           p->FieldByName("BITS_PARADA_LEITOR").Value(),   p->FieldByName("PARIDADE_LEITOR").Value(),
                           p->FieldByName("CONTROLE_FLUXO_LEITOR").Value()};
    if (AplicaParametrosLeitor(*ComPort1, lido)) {
      // The packet rules are set before the port opens, so that the first data received is already
      // split by them.
      ConfiguraPacoteCheque(*ComDataPacket1);
      ComPort1->Open();
    }
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (...) {
    MessageDlg("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
               "parâmetros ou no botão \"Leitor\" desta Tela!",
               mtError, Buttons({mbOK}));
    // Raised again after the message, because FormShow relies on the exception to switch to typed
    // entry.
    throw;
  }
}

// Spreads one reading over the cheque's fields. Both the serial packet and the typed line come
// through here, so the two give the same result.
void TF_Recebimento_Titulo_Cheque_Detalhe::EscreveLeitura(const std::string& pacote) {
  TQuery& c = *MainTable;
  // Fields can be written only in edit or insert state, and a reading may arrive while the row is
  // just being viewed.
  if (c.State() != dsEdit && c.State() != dsInsert) c.Edit();
  const TLeituraCheque l = DivideLeituraCheque(pacote);
  c.FieldByName("CODIGO_BANCO").SetAsString(l.Banco);
  // Writing the field from code does not trigger the edit's exit event, so the bank name is
  // refreshed by a direct call.
  DBEdit_BancoExit(DBEdit_Banco);
  c.FieldByName("CODIGO_AGENCIA").SetAsString(l.Agencia);
  c.FieldByName("NUMERO_CHEQUE").SetAsString(l.Cheque);
  c.FieldByName("NUMERO_CONTA").SetAsString(l.Conta);
  c.FieldByName("CODIGO_BARRA").SetAsString(l.LinhaLeitura);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet(TObject*, const std::string& Str) {
  // The reader can send at any moment. A reading that arrives while another window is in front is
  // ignored, so it does not change the cheque behind it.
  if (Screen->ActiveForm() != this) return;
  try {
    EscreveLeitura(Str);
    // The reading does not supply the due date, so the cursor goes there for the next entry.
    if (DBEdit_Vencimento_Original->Enabled() && DBEdit_Vencimento_Original->CanFocus())
      DBEdit_Vencimento_Original->SetFocus();
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (...) {
    MessageDlg("Erro na leitura do cheque!", mtError, Buttons({mbOK}));
  }
}

// Lets the user change the port settings for the current session. This method does not store them;
// the next FormShow with a reader loads the station's parameters again.
void TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick(TObject*) {
  try {
    if (ComPort1->Connected()) ComPort1->Close();
    ComPort1->ShowSetupDialog();
    // The test avoids opening a port that is already connected after the setup dialog.
    if (!ComPort1->Connected()) ComPort1->Open();
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (...) {
  }
}

// Frees the barcode field for typing. DBEdit_CodigoBarraExit locks it again when the field is
// left.
void TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick(TObject*) {
  DBEdit_CodigoBarra->SetReadOnly(false);
  DBEdit_CodigoBarra->SetColor(clWindow);
  if (DBEdit_CodigoBarra->CanFocus()) DBEdit_CodigoBarra->SetFocus();
}

namespace {
// Runs the shared search window with the given SQL. coluna counts result columns from 1, so 2
// returns the code next to the description; palavra must be true only when the SQL has a
// :wordsearch parameter. Callers take null as nothing chosen.
Variant Pesquisa(const char* sql, int coluna, bool palavra) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  F_PesquisaGlobal->ResultField = coluna;
  F_PesquisaGlobal->WordSearch = palavra;
  return F_PesquisaGlobal->Open();
}
}  // namespace

void TF_Recebimento_Titulo_Cheque_Detalhe::b_bancoClick(TObject*) {
  const Variant r = Pesquisa("Select nome \"Banco\", codigo_banco \"Código\" FROM ZELOR_FIN.Banco\nWHERE nome like :wordsearch",
                             2, true);
  if (r.IsNull()) return;
  MainTable->FieldByName("CODIGO_BANCO").SetValue(r);
  // The name label is refreshed by hand, since the value was set from code and the edit was not
  // left.
  DBEdit_BancoExit(DBEdit_Banco);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::b_especieClick(TObject*) {
  // The list is shown whole, without a word filter, so the last argument is false.
  const Variant r = Pesquisa("SELECT descricao \"Descrição\", Codigo_especie \"Código\"\n  FROM zelor_fin.especie_titulo\n"
                             "ORDER BY descricao",
                             2, false);
  if (r.IsNull()) return;
  MainTable->FieldByName("CODIGO_ESPECIE").SetValue(r);
  DBEdit_EspecieExit(DBEdit_Especie);
}

// Shows the bank's name. An unknown code only empties the label and does not block leaving the
// field.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_BancoExit(TObject*) {
  std::unique_ptr<TQuery> b = AbreSQL("SELECT nome FROM ZELOR_FIN.BANCO WHERE codigo_banco = :banco", [&](TQuery& q) {
    q.ParamByName("banco").SetValue(MainTable->FieldByName("CODIGO_BANCO").Value());
  });
  Label_Banco->SetCaption(b->IsEmpty() ? "" : b->Fields()[0].AsString());
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_EspecieExit(TObject*) {
  std::unique_ptr<TQuery> e = AbreSQL("SELECT Descricao FROM zelor_fin.especie_titulo WHERE Codigo_especie = :especie",
                                      [&](TQuery& q) {
                                        q.ParamByName("especie").SetAsString(MainTable->FieldByName("CODIGO_ESPECIE").AsString());
                                      });
  Label_Especie->SetCaption(e->IsEmpty() ? "" : e->Fields()[0].AsString());
}

namespace {
// A typed date, or none for an empty or unreadable text.
bool LeData(const std::string& texto, TDateTime& data) {
  if (Trim(texto).empty()) return false;
  try {
    // The time part is cut off so that dates compare by day. On failure data keeps its former
    // value, so callers must check the result.
    data = DateOf(StrToDate(Trim(texto)));
    return true;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

// For a new cheque, checks the original due date against the server's date and copies it to the
// current due date. Yesterday is refused and VENCIMENTO stays as it was; today is accepted. On an
// existing cheque it does nothing, so a due date changed later is kept.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_Vencimento_OriginalExit(TObject*) {
  if (!Novo()) return;
  TDateTime data;
  if (!LeData(MainTable->FieldByName("VENCIMENTO_ORIGINAL").AsString(), data)) return;
  if (data < DateOf(DataServidor())) {
    MessageDlg("Data de vencimento não pode ser menor que a data atual!", mtError, Buttons({mbOK}));
    if (DBEdit_Vencimento_Original->CanFocus()) DBEdit_Vencimento_Original->SetFocus();
    return;
  }
  MainTable->FieldByName("VENCIMENTO").SetAsDateTime(data);
}

// Unlike the original due date, this one is checked on existing cheques too. A past date brings a
// message and the focus back, without an abort; an empty date passes.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_VencimentoExit(TObject*) {
  TField& f = MainTable->FieldByName("VENCIMENTO");
  if (f.IsNull()) return;
  if (DateOf(f.AsDateTime()) < DateOf(DataServidor())) {
    MessageDlg("Data de vencimento não pode ser menor que a data atual!", mtError, Buttons({mbOK}));
    if (DBEdit_Vencimento->CanFocus()) DBEdit_Vencimento->SetFocus();
  }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit_CodigoBarraExit(TObject*) {
  const std::string linha = MainTable->FieldByName("CODIGO_BARRA").AsString();
  // A new cheque needs a line of exactly 30 characters: 29 are refused and the abort stops the
  // exit, while an empty line passes because the barcode is optional here.
  if (Novo() && !linha.empty() && Length(linha) != 30) {
    MessageDlg("Quantidade de caracteres inválida para o código de barras !", mtError, Buttons({mbOK}));
    Abort();
  }
  // The line is split only when the field was open for typing. When it is read-only the content
  // came from a packet or from the stored row and needs no second split.
  if (utiliza_leitor_cheque == 1 && !DBEdit_CodigoBarra->ReadOnly() && !linha.empty()) EscreveLeitura(linha);
  // An enabled button means that the field is opened only on request, so it is locked again. When
  // the button is disabled, as for type "L" or after a failed connection, the field keeps its
  // state.
  if (B_CodigoBarra->Enabled()) {
    DBEdit_CodigoBarra->SetReadOnly(true);
    DBEdit_CodigoBarra->SetColor(clBtnFace);
  }
}

// The client name is not bound to the dataset, so it is cleared by hand after the base class has
// saved; FormShow reads it again.
void TF_Recebimento_Titulo_Cheque_Detalhe::Grava() {
  TF_DetailGrid2::Grava();
  Label_Cliente->SetCaption("");
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick(TObject* Sender) {
  TF_DetailGrid2::B_NovoClick(Sender);
  Label_Cliente->SetCaption("");
  // A form opened to change a cheque goes on with a new one, so the dialog's operation has to
  // become "N" as well.
  if (Dialogo()) Dialogo()->operacao = "N";
}
