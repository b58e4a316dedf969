/*
 * Lets the user compose an e-mail notification for several parties and records one request per
 * marked party in ZELOR.NOTIFICACAO. gerenciarNotificacoes comes first: it sets the process and
 * fills the recipient grid. btnEnviarClick then builds listaNotificacoes from the marked rows,
 * validates it, registers new addresses and stores each request with its attachments through
 * notificar. The form's listaAnexos owns the attachments and the caller owns the entities;
 * notifications hold pointers to both.
 */
#include "framework/U_Notify.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal2.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

TF_Notify* F_Notify = nullptr;

namespace {

// The address type a process lists as the recipient's, "" for none.
std::string TipoDoProcesso(double processo) {
  // Process ids travel as doubles and are compared as whole numbers: 1.0 gives "FI", 2.0 gives
  // "CP" and 7.0 gives an empty text.
  const int64_t p = static_cast<int64_t>(processo);
  return p == 1 ? "FI" : p == 2 ? "CP" : "";
}
// The type under which a new address is registered. It falls back to "PE", the type the queries
// also assume for a null TIPO_MAIL.
std::string TipoNovoEndereco(double processo) {
  const std::string t = TipoDoProcesso(processo);
  return t.empty() ? "PE" : t;
}

std::string Texto(const Variant& v) { return VarToStr(v); }

// The query belongs to `owner`, which frees it, so callers keep the pointer without deleting it.
TQuery* Consulta(TComponent* owner, const char* nome, const char* sql) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->DatabaseName = "Data_Base";
  q->SQL().SetText(sql);
  return q;
}

}  // namespace

TEntidade::TEntidade() : ListaTags(new TStringList) {}

// The string list does not free its objects, so the tags are deleted one by one before it. A tag
// given to adicionarTag therefore belongs to the entity and must not be deleted by the caller.
TEntidade::~TEntidade() {
  if (!ListaTags) return;
  for (int i = 0; i < ListaTags->Count(); ++i) delete ListaTags->Objects(i);
  delete ListaTags;
}

// Takes over the tag. Its variable name becomes the text of the list entry, and the list is
// created on demand if it is missing.
bool TEntidade::adicionarTag(TTag* tag) {
  if (!ListaTags) ListaTags = new TStringList;
  ListaTags->AddObject(Texto(tag->variavel), tag);
  return false;
}

bool TEntidade::adicionarTag(const Variant& variavel, const Variant& valor) {
  auto* tag = new TTag;
  tag->variavel = variavel;
  tag->valor = valor;
  adicionarTag(tag);
  return true;
}

TNotificacoes::TNotificacoes() : ListaAnexos(new TStringList), Entidade(new TEntidade) {}

TNotificacoes::~TNotificacoes() {
  // Once Compartilha has run, the attachments and the entity belong to someone else, so just the
  // string list that points to them is deleted.
  if (!compartilhada_) {
    for (int i = 0; i < ListaAnexos->Count(); ++i) delete ListaAnexos->Objects(i);
    delete Entidade;
  }
  delete ListaAnexos;
}

// Replaces the notification's own entity with a borrowed one, which may be null. The entity made
// by the constructor is deleted on the first call alone; after that the flag says the current one
// is not ours. The same flag also marks the attachments as borrowed.
void TNotificacoes::Compartilha(TEntidade* entidade) {
  if (!compartilhada_) delete Entidade;
  compartilhada_ = true;
  Entidade = entidade;
}

TF_Notify::TF_Notify(TComponent* owner) : TF_Single_Form5(owner) {
  SetCaption("Notificação");
  btnEnviar = BotaoBarra("btnEnviar", "&Enviar", "Enviar Notificação").OnClick(this, &TF_Notify::btnEnviarClick);
  pnlRemetente = make<TPanel>("pnlRemetente").Align(alTop).Height(30);
  lblRemetente = make<TLabel>("lblRemetente").Parent(pnlRemetente).Caption("Remetente");
  // ORDEM puts the default sender of the process (1) before the addresses of the logged-in user
  // (2). gerenciarNotificacoes relies on this when it preselects the first row.
  qryRemetente = Consulta(this, "qryRemetente", R"(SELECT P.REMETENTE_DEFAULT, 1 ORDEM
  FROM ZELOR.PROCESSO_NOTIFICACAO P
 WHERE P.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO
UNION ALL
SELECT EE.EMAIL REMETENTE_DEFAULT, 2 ORDEM
  FROM ZELOR_RH.FUNCIONARIO F, ZELOR_VEN.ENTIDADE_EMAIL EE
 WHERE EE.ID_ENTIDADE = F.ID_ENTIDADE
   AND TRIM(F.USERNAME) = TRIM(:USUARIO)
 ORDER BY 2)");
  dsRemetente = make<TDataSource>("dsRemetente").DataSet(qryRemetente);
  // Key and displayed text are the same column, so the selected key is the address itself.
  cmbRemetente = make<TDBLookupComboBox>("cmbRemetente").Parent(pnlRemetente).ListSource(dsRemetente)
                     .KeyField("REMETENTE_DEFAULT").ListField("REMETENTE_DEFAULT");
  pnlDados = make<TPanel>("pnlDados").Align(alTop).Height(300);
  lblAssunto = make<TLabel>("lblAssunto").Parent(pnlDados).Caption("Assunto");
  edtAssunto = make<TEdit>("edtAssunto").Parent(pnlDados);
  btnLocalizarAssunto = make<TSpeedButton>("btnLocalizarAssunto").Parent(pnlDados).Hint("Selecionar o Assunto")
                            .OnClick(this, &TF_Notify::btnLocalizarAssuntoClick);
  lblMensagem = make<TLabel>("lblMensagem").Parent(pnlDados).Caption("Mensagem");
  meMensagens = make<TMemo>("meMensagens").Parent(pnlDados).Height(248);

  grpDestinatarios = make<TGroupBox>("grpDestinatarios").Caption("Destinatários").Align(alClient);
  // The condition is never true: the query supplies the columns and no rows.
  // alimentarGridDestinatario appends the rows in memory.
  qryDestinatario = Consulta(this, "qryDestinatario", R"(SELECT 0 SELECIONADO, E.ID_ENTIDADE, E.CODIGO_ENTIDADE CODIGO_CLIENTE,
       E.NOME RAZAO_SOCIAL, E.E_MAIL EMAIL
  FROM ZELOR_VEN.ENTIDADE E
 WHERE 1 = 2)");
  // A cached copy with no update object: marks and addresses are never written back.
  qryDestinatario->CachedUpdates = true;
  dsDestinatario = make<TDataSource>("dsDestinatario").DataSet(qryDestinatario);
  grdDestinatarioDBTableView1 = make<TcxGridDBTableView>("grdDestinatarioDBTableView1");
  grdDestinatarioDBTableView1->DataController().SetDataSource(dsDestinatario);
  grdDestinatarioDBTableView1->OptionsData.Inserting = false;
  grdDestinatarioDBTableView1->OptionsData.Deleting = false;
  grdDestinatarioDBTableView1->Styles.StyleSheet = "Windows Standard";
  auto coluna = [&](const char* nome, const char* campo, const char* titulo, bool editavel) {
    TcxGridDBColumn* c = make<TcxGridDBColumn>(nome).Caption(titulo);
    c->SetGridView(grdDestinatarioDBTableView1);
    c->DataBinding.FieldName = campo;
    c->Options.Editing = editavel;
    return c;
  };
  // The mark and the address are the two columns the user may edit; code and name come from the
  // database and are shown for reading.
  grdDestinatarioSELECIONADO = coluna("grdDestinatarioSELECIONADO", "SELECIONADO", "", true);
  grdDestinatarioCODIGO_CLIENTE = coluna("grdDestinatarioCODIGO_CLIENTE", "CODIGO_CLIENTE", "Código", false);
  grdDestinatarioRAZAO_SOCIAL = coluna("grdDestinatarioRAZAO_SOCIAL", "RAZAO_SOCIAL", "Razão Social", false);
  grdDestinatarioEMAIL = coluna("grdDestinatarioEMAIL", "EMAIL", "e-mail", true);
  grdDestinatario = make<TcxGrid>("grdDestinatario").Parent(grpDestinatarios).Align(alClient);
  grdDestinatario->SetActiveView(grdDestinatarioDBTableView1);
  btnEmailDestinatario = make<TSpeedButton>("btnEmailDestinatario").Parent(grpDestinatarios)
                             .OnClick(this, &TF_Notify::btnEmailDestinatarioClick);
  b_SelecionarTodos = make<TSpeedButton>("b_SelecionarTodos").Parent(grpDestinatarios).Hint("Selecionar Todos")
                          .OnClick(this, &TF_Notify::b_SelecionarTodosClick);
  b_DesmarcarTodos = make<TSpeedButton>("b_DesmarcarTodos").Parent(grpDestinatarios).Hint("Desmarcar Todos")
                         .OnClick(this, &TF_Notify::b_DesmarcarTodosClick);
  b_InverterSelecao = make<TSpeedButton>("b_InverterSelecao").Parent(grpDestinatarios).Hint("Inverter Seleção")
                          .OnClick(this, &TF_Notify::b_InverterSelecaoClick);

  pnlAnexo = make<TPanel>("pnlAnexo").Align(alBottom).Height(120);
  lblAnexo = make<TLabel>("lblAnexo").Parent(pnlAnexo).Caption("Anexo");
  btnAnexarArquivo = make<TSpeedButton>("btnAnexarArquivo").Parent(pnlAnexo).Caption("Anexar Arquivo")
                         .OnClick(this, &TF_Notify::btnAnexarArquivoClick);
  btnRemoverAnexo = make<TSpeedButton>("btnRemoverAnexo").Parent(pnlAnexo).Caption("Remover Anexo")
                        .OnClick(this, &TF_Notify::btnRemoverAnexoClick);
  lvAnexos = make<TListView>("lvAnexos").Parent(pnlAnexo).ViewStyle(vsReport);
  lvAnexos->Columns() = {{"Arquivo", 300, taLeftJustify}, {"Tamanho", 80, taLeftJustify}};
  lvAnexos->OnDblClick = ui::Bind(this, &TF_Notify::lvAnexosDblClick);
  opdCaminhoDocumento = make<TOpenDialog>("opdCaminhoDocumento").Filter("*.*");

  // The outer join keeps a party without any address: it comes back as one row with a null EMAIL
  // and type "PE", so it still gets a line in the grid where an address can be typed.
  qryEntidade = Consulta(this, "qryEntidade", R"(SELECT E.CODIGO_ENTIDADE, E.NOME, EE.EMAIL, NVL(EE.TIPO_MAIL, 'PE') TIPO_MAIL
  FROM ZELOR_VEN.ENTIDADE E, ZELOR_VEN.ENTIDADE_EMAIL EE
 WHERE EE.ID_ENTIDADE(+) = E.ID_ENTIDADE
   AND E.ID_ENTIDADE = :id_entidade
 ORDER BY EE.ID_ENTIDADE_EMAIL)");
  // The row is written with ENVIADO = 0. The form records the request and does not send the mail
  // itself.
  qryInserirNotificacoes = Consulta(this, "qryInserirNotificacoes", R"(INSERT INTO ZELOR.NOTIFICACAO
  (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO,
   ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)
VALUES
  (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, SYSDATE, :USUARIO_CRIACAO, 'E', :REMETENTE, :DESTINATARIO,
   :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA))");
  qryInserirAnexoNotificacao = Consulta(this, "qryInserirAnexoNotificacao", R"(INSERT INTO ZELOR.NOTIFICACAO_ANEXO
  (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)
VALUES
  (:ID_NOTIFICACAO_ANEXO, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO))");
  // The address is stored in lower case, while qryLocalizaEmailEntidade compares in upper case, so
  // two spellings that differ in case count as one address.
  qryInserirEmailEntidade = Consulta(this, "qryInserirEmailEntidade", R"(INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL
  (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)
VALUES
  (ZELOR_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, LOWER(:EMAIL)))");
  qryLocalizaEmailEntidade = Consulta(this, "qryLocalizaEmailEntidade", R"(SELECT ID_ENTIDADE_EMAIL
  FROM ZELOR_VEN.ENTIDADE_EMAIL
 WHERE ID_ENTIDADE = :ID_ENTIDADE
   AND TIPO_MAIL = :TIPO_MAIL
   AND UPPER(EMAIL) = UPPER(:EMAIL))");

  // The search dialog is shared through its global pointer. One is created here if none exists
  // yet, and pesquisaPropria_ remembers that so the destructor clears the global for our own
  // dialog and leaves another's alone.
  if (!F_PesquisaGlobal2) pesquisaPropria_ = F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(this);
  listaAnexos = new TStringList;
}

TF_Notify::~TF_Notify() {
  LiberaListaNotificacoes();
  // Our own search dialog is already gone with the form's components: compare, never touch.
  if (pesquisaPropria_ && F_PesquisaGlobal2 == pesquisaPropria_) F_PesquisaGlobal2 = nullptr;
  if (listaAnexos) {
    for (int i = 0; i < listaAnexos->Count(); ++i) delete listaAnexos->Objects(i);
    delete listaAnexos;
  }
}

// Both pointers are reset, because notificacoes points into the list just freed. A second call
// then finds nothing to do, so the exit paths of the send can call it freely.
void TF_Notify::LiberaListaNotificacoes() {
  if (!listaNotificacoes) return;
  for (int i = 0; i < listaNotificacoes->Count(); ++i) delete listaNotificacoes->Objects(i);
  delete listaNotificacoes;
  listaNotificacoes = nullptr;
  notificacoes = nullptr;
}

// Prepares the form for one process and must run before a send. ListaEntidade is kept by pointer
// and not owned: it has to live until the send ends, since alimentarListaNotificacoes looks each
// party up in it again. For that lookup the text of each entry must be the party's id. A null list
// leaves the grid empty.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const std::string& tabela, TStringList* ListaEntidade,
                                      double vCodigoEmpresa, bool vExibiListaAnexos) {
  idProcesso = idTipoProcesso;
  vTabela = tabela;
  codigoEmpresa = vCodigoEmpresa;
  pnlAnexo->SetVisible(vExibiListaAnexos);
  meMensagens->SetHeight(vExibiListaAnexos ? 248 : 378);
  // Reopening the query, which returns no rows, drops the recipients of an earlier call.
  qryDestinatario->Close();
  qryDestinatario->Open();
  qryRemetente->Close();
  qryRemetente->ParamByName("ID_PROCESSO").SetAsFloat(idProcesso);
  qryRemetente->ParamByName("USUARIO").SetAsString(Trim(UsuarioBanco()));
  qryRemetente->Open();
  grdDestinatarioCODIGO_CLIENTE->SetCaption("Código");
  qryRemetente->First();
  // The first row is the default sender of the process if it has one, otherwise an address of the
  // user.
  if (!qryRemetente->IsEmpty()) cmbRemetente->SetKeyValue(qryRemetente->FieldByName("REMETENTE_DEFAULT").Value());
  if (ListaEntidade) alimentarGridDestinatario(ListaEntidade);
  ListaEntidades = ListaEntidade;
}

// Appends one marked row per party and joins its addresses of the process type with ";". With
// process 1 and the addresses FI a, PE b, FI c, the row ends with "a;c". A process without a type
// leaves the address empty, to be typed or picked by the user.
void TF_Notify::alimentarGridDestinatario(TStringList* ListaEntidade) {
  const std::string tipo = TipoDoProcesso(idProcesso);
  for (int i = 0; i < ListaEntidade->Count(); ++i) {
    auto* entidade = dynamic_cast<TEntidade*>(ListaEntidade->Objects(i));
    // An entry that holds no TEntidade is skipped without a message.
    if (!entidade) continue;
    qryEntidade->Close();
    qryEntidade->ParamByName("id_entidade").SetValue(entidade->idEntidade);
    qryEntidade->Open();
    bool primeira = true;
    for (qryEntidade->First(); !qryEntidade->Eof(); qryEntidade->Next()) {
      const bool doTipo = !tipo.empty() && qryEntidade->FieldByName("TIPO_MAIL").AsString() == tipo;
      const std::string email = qryEntidade->FieldByName("EMAIL").AsString();
      if (primeira) {
        qryDestinatario->Append();
        qryDestinatario->FieldByName("SELECIONADO").SetAsInteger(1);
        qryDestinatario->FieldByName("CODIGO_CLIENTE").SetValue(qryEntidade->FieldByName("CODIGO_ENTIDADE").Value());
        qryDestinatario->FieldByName("RAZAO_SOCIAL").SetAsString(qryEntidade->FieldByName("NOME").AsString());
        qryDestinatario->FieldByName("ID_ENTIDADE").SetValue(entidade->idEntidade);
        // The party's first address may be of another type. The row is created all the same with
        // an empty address, and a later address of the right type fills it.
        qryDestinatario->FieldByName("EMAIL").SetAsString(doTipo ? email : "");
        primeira = false;
      } else if (doTipo) {
        const std::string atual = Trim(qryDestinatario->FieldByName("EMAIL").AsString());
        qryDestinatario->FieldByName("EMAIL").SetAsString(atual.empty() ? email : atual + ";" + email);
      }
    }
    // When `primeira` is still true the party was not found and no row was appended, so there is
    // nothing to post.
    if (!primeira) qryDestinatario->Post();
    qryEntidade->Close();
  }
  qryDestinatario->First();
}

void TF_Notify::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // The view is rebuilt from listaAnexos, so attachments added through adicionarAnexo before the
  // form is shown appear as well.
  lvAnexos->Clear();
  for (int i = 0; i < listaAnexos->Count(); ++i) {
    auto* a = static_cast<TAnexo*>(listaAnexos->Objects(i));
    TListItem* item = lvAnexos->Add();
    item->Caption = Texto(a->nomeArquivo);
    item->SubItems.Add(Texto(a->tamanhoArquivo));
  }
}

// Modes: 1 marks, 0 unmarks, 2 inverts. A row being edited is settled first, so that moving
// through the rows starts from a clean state.
void TF_Notify::MarcaTodos(int modo) {
  qryDestinatario->CheckBrowseMode();
  for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
    const int atual = qryDestinatario->FieldByName("SELECIONADO").AsInteger();
    int novo = atual;
    if (modo == 1 && atual == 0) novo = 1;
    if (modo == 0 && atual == 1) novo = 0;
    if (modo == 2) novo = atual != 0 ? 0 : 1;
    // Rows that already have the wanted value are not put into edit and posted again.
    if (novo == atual) continue;
    qryDestinatario->Edit();
    qryDestinatario->FieldByName("SELECIONADO").SetAsInteger(novo);
    qryDestinatario->Post();
  }
  qryDestinatario->First();
}

void TF_Notify::b_SelecionarTodosClick(TObject*) { MarcaTodos(1); }
void TF_Notify::b_DesmarcarTodosClick(TObject*) { MarcaTodos(0); }
void TF_Notify::b_InverterSelecaoClick(TObject*) { MarcaTodos(2); }

void TF_Notify::btnEmailDestinatarioClick(TObject*) {
  qryDestinatario->CheckBrowseMode();
  if (qryDestinatario->IsEmpty()) return;
  qryDestinatario->Edit();
  const std::string tipo = TipoDoProcesso(idProcesso);
  // The party id is a number from the recipient row, never typed text.
  const std::string id = FormatFloat("0", qryDestinatario->FieldByName("ID_ENTIDADE").AsFloat());
  std::string sql =
      "SELECT EE.EMAIL \"Email\", DECODE(NVL(EE.TIPO_MAIL, 'PE'), 'FI', 'Financeiro', 'FA', 'Faturamento', 'CO', "
      "'Comercial', 'EX', 'Exportação', 'PE', 'Pessoal', 'CP', 'Compras', 'Transferencia de Arquivos') "
      "\"Tipo de Email\" FROM ZELOR_VEN.ENTIDADE_EMAIL EE WHERE EE.ID_ENTIDADE = " + id;
  // Addresses of the process type are left out of the choice because alimentarGridDestinatario
  // already put them in the row. The spliced type is one of the fixed codes of TipoDoProcesso, so
  // it needs no quoting of its own.
  if (!tipo.empty()) sql += " AND NVL(EE.TIPO_MAIL, 'PE') <> '" + tipo + "'";
  const Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
  if (escolhido.IsNull() || Texto(escolhido).empty()) return;
  const std::string atual = qryDestinatario->FieldByName("EMAIL").AsString();
  // The chosen address is added after the existing ones with ";", the separator at which
  // validarListaDeEmail and registrarEmailsDestinatarios split.
  qryDestinatario->FieldByName("EMAIL").SetAsString(Trim(atual).empty() ? Texto(escolhido) : atual + ";" + Texto(escolhido));
  qryDestinatario->Post();
}

void TF_Notify::btnLocalizarAssuntoClick(TObject*) {
  const std::string processo = FormatFloat("0", idProcesso);
  const Variant id = F_PesquisaGlobal2->Open(
      "SELECT ID_AUTO_TEXTO \"Código\", ASSUNTO \"Assunto\", MENSAGEM \"Mensagem\" FROM ZELOR.AUTO_TEXTO "
      "WHERE ID_PROCESSO_NOTIFICACAO = " + processo,
      1, 2, 3, pgWordSearch);
  if (id.IsNull()) return;
  // The lookups repeat the process condition of the search, so a text of another process cannot be
  // fetched by its id.
  const std::string condicao = "ID_PROCESSO_NOTIFICACAO = " + processo;
  edtAssunto->SetText(VarToStr(BuscaValorCampo("ZELOR.AUTO_TEXTO", "ASSUNTO", "ID_AUTO_TEXTO", condicao, id)));
  // The subject replaces what was in the edit, but the message is added below the lines already
  // typed.
  meMensagens->Lines()->Add(VarToStr(BuscaValorCampo("ZELOR.AUTO_TEXTO", "MENSAGEM", "ID_AUTO_TEXTO", condicao, id)));
}

void TF_Notify::btnAnexarArquivoClick(TObject*) {
  if (!opdCaminhoDocumento->Execute()) return;
  const std::string caminho = opdCaminhoDocumento->FileName();
  if (!FileExists(caminho)) return;
  TAnexo anexo;
  anexo.nomeArquivo = ExtractFileName(caminho);
  // The path is kept, not the content. The file is read when notificar runs, so it must still be
  // there at that time.
  anexo.caminhoArquivo = caminho;
  anexo.tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
  // Owner 0 means the file goes to each recipient. The line in the view is added after the list
  // accepts the file, so a refused duplicate leaves no line.
  if (!adicionarAnexo(anexo, 0)) return;
  TListItem* item = lvAnexos->Add();
  item->Caption = Texto(anexo.nomeArquivo);
  item->SubItems.Add(Texto(anexo.tamanhoArquivo));
}

void TF_Notify::btnRemoverAnexoClick(TObject*) {
  TListItem* item = lvAnexos->Selected();
  if (!item) return;
  // Copied before the item is deleted, because the caption goes away with it and removerAnexo
  // still needs the name.
  const std::string nome = item->Caption;
  item->Delete();
  removerAnexo(nome);
}

void TF_Notify::lvAnexosDblClick(TObject*) {
  TListItem* item = lvAnexos->Selected();
  if (!item) return;
  // The caption is the file name, which is also the key in listaAnexos; the entry found there
  // supplies the full path.
  const int i = listaAnexos->IndexOf(item->Caption);
  if (i >= 0) AbreArquivo(Texto(static_cast<TAnexo*>(listaAnexos->Objects(i))->caminhoArquivo));
}

// Attachments are keyed by file name without folder, so two files of the same name from different
// folders collide and the second is refused with a warning. The list stores and owns a copy; the
// caller keeps its own object.
bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade) {
  const std::string nome = Texto(anexo.nomeArquivo);
  if (listaAnexos->IndexOf(nome) >= 0) {
    MessageDlg("ATENÇÃO: O Arquivo \" " + nome + "\" já foi anexado. Por favor verifique.", mtWarning, Buttons({mbOK}));
    return false;
  }
  auto* copia = new TAnexo(anexo);
  copia->idEntidade = idEntidade;
  listaAnexos->AddObject(nome, copia);
  return true;
}

void TF_Notify::removerAnexo(const std::string& arquivo) {
  const int i = listaAnexos->IndexOf(arquivo);
  if (i < 0) return;
  // Deleting the list entry does not free its object, so the object goes first. An unknown name
  // changes nothing.
  delete listaAnexos->Objects(i);
  listaAnexos->Delete(i);
}

int64_t TF_Notify::TamanhoArquivoBytes(const std::string& arquivo) {
  struct stat st {};
  // A missing file, a failed stat and anything that is not a regular file, such as a folder, give
  // -1.
  if (::stat(arquivo.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::string TF_Notify::getTamanhoArquivoFormatado(const std::string& Caminho) {
  // 64-bit: files of 2 GB and more keep their size.
  const int64_t n = TamanhoArquivoBytes(Caminho);
  const double v = static_cast<double>(n);
  // The limits are exclusive and the Kb case is what remains at the end: 1024 is shown in bytes,
  // 1536 as 1.5 in Kb, and exactly 1048576 still as 1024 in Kb.
  if (n > 1073741824) return FormatFloat("#.## Gb", v / 1073741824.0);
  if (n > 1048576) return FormatFloat("#.## Mb", v / 1048576.0);
  if (n <= 1024) return FormatFloat("#.## bytes", v);
  return FormatFloat("#.## Kb", v / 1024.0);
}

// Replaces each tag's variable by its value, ignoring case. The tags apply in list order to the
// text produced so far, so a value that contains a later variable is expanded too: with <A> = "x
// <B>" and <B> = "y", "<A>" becomes "x y". A null list returns the text unchanged.
std::string TF_Notify::SubstituiVariavelMensagem(TStringList* ListaTags, const std::string& mensagemOriginal) {
  std::string texto = mensagemOriginal;
  if (!ListaTags) return texto;
  for (int i = 0; i < ListaTags->Count(); ++i) {
    auto* tag = dynamic_cast<TTag*>(ListaTags->Objects(i));
    if (!tag || Texto(tag->variavel).empty()) continue;
    texto = StringReplace(texto, Texto(tag->variavel), Texto(tag->valor), {rfReplaceAll, rfIgnoreCase});
  }
  return texto;
}

// Stops at the first marked row and leaves the cursor there, so code that needs the whole set must
// go back to the first row.
bool TF_Notify::existeDestinatarioSelecionado() {
  for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next())
    if (qryDestinatario->FieldByName("SELECIONADO").AsInteger() == 1) return true;
  return false;
}

bool TF_Notify::validarEmail(const std::string& email) {
  // Built on the first call and reused. The set contains ";", so a list of addresses fails here
  // and has to be split by the caller.
  static const std::vector<std::string> invalidos =
      rtl::SplitChars("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
  const int n = Length(email);
  if (n < 8) return false;
  const int arroba = Pos("@", email);
  // There must be exactly one "@": the second search starts just after the first hit.
  if (arroba == 0 || PosEx("@", email, arroba + 1) != 0) return false;
  if (Pos(".", email) == 0) return false;
  const std::string primeiro = Copy(email, 1, 1), ultimo = Copy(email, n, 1);
  if (primeiro == "." || primeiro == "@" || ultimo == "." || ultimo == "@") return false;
  // No dot may touch the "@" on either side. The check above has ruled out an "@" at the first
  // position, so arroba - 1 is a valid index here.
  if (Copy(email, arroba + 1, 1) == "." || Copy(email, arroba - 1, 1) == ".") return false;
  for (const std::string& c : rtl::SplitChars(email))
    for (const std::string& x : invalidos)
      if (c == x) return false;
  return true;
}

// Stops at the first problem and names the party in the message, so the user corrects one at a
// time.
bool TF_Notify::validarListaDeEmail(TStringList* pListaNotificacoes) {
  for (int i = 0; i < pListaNotificacoes->Count(); ++i) {
    auto* n = static_cast<TNotificacoes*>(pListaNotificacoes->Objects(i));
    const std::string sufixo = Texto(n->chave) + " - " + Texto(n->nome) + "!";
    // Returns false so that each check can show its message and leave in one statement.
    auto falha = [&](const std::string& texto) {
      MessageDlg(texto + sufixo, mtWarning, Buttons({mbOK}));
      return false;
    };
    if (Trim(Texto(n->mensagem)).empty()) return falha("É Necessário Informar uma Mensagem para a Entidade: ");
    if (Trim(Texto(n->remetente)).empty()) return falha("É Necessário Informar o Remetente para a Entidade: ");
    if (Trim(Texto(n->assunto)).empty()) return falha("É Necessário Informar o Assunto para a Entidade: ");
    const std::string lista = Trim(Texto(n->destinatario));
    if (lista.empty()) return falha("É Necessário informar o Email para a Entidade: ");
    std::string resto = lista;
    // The loop checks the addresses that end in ";" and the call after it checks the last one. For
    // "a;b" the loop takes a and leaves b. A list that ends in ";" leaves an empty rest, which
    // validarEmail refuses as too short.
    for (int p = Pos(";", resto); p > 0; p = Pos(";", resto)) {
      if (!validarEmail(Copy(resto, 1, p - 1))) return falha("Email Inválido para a Entidade: ");
      Delete(resto, 1, p);
    }
    if (!validarEmail(resto)) return falha("Email Inválido para a Entidade: ");
  }
  return true;
}

// Builds one notification per marked row from the current subject, message and settings. Earlier
// results are freed first, so the list always reflects what is on the screen now.
void TF_Notify::alimentarListaNotificacoes() {
  LiberaListaNotificacoes();
  listaNotificacoes = new TStringList;
  for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
    if (qryDestinatario->FieldByName("SELECIONADO").AsInteger() != 1) continue;
    auto* n = new TNotificacoes;
    const std::string chave = qryDestinatario->FieldByName("ID_ENTIDADE").AsString();
    listaNotificacoes->AddObject(chave, n);
    notificacoes = n;
    n->assunto = edtAssunto->Text();
    n->mensagem = meMensagens->Text();
    // The sender is the row on which qryRemetente stands. With no rows it becomes an empty text,
    // which validarListaDeEmail then rejects.
    n->remetente = qryRemetente->Active() && !qryRemetente->IsEmpty()
                       ? Variant(qryRemetente->FieldByName("REMETENTE_DEFAULT").AsString())
                       : Variant(std::string());
    n->destinatario = qryDestinatario->FieldByName("EMAIL").AsString();
    n->tabela = vTabela;
    n->chave = qryDestinatario->FieldByName("ID_ENTIDADE").Value();
    n->nome = qryDestinatario->FieldByName("RAZAO_SOCIAL").AsString();
    n->idProcesso = idProcesso;
    n->codigoEmpresa = codigoEmpresa;
    // Copies pointers: the notifications refer to the same TAnexo objects, which stay with
    // listaAnexos.
    for (int i = 0; i < listaAnexos->Count(); ++i) n->ListaAnexos->AddObject((*listaAnexos)[i], listaAnexos->Objects(i));
    TEntidade* entidade = nullptr;
    if (ListaEntidades) {
      const int i = ListaEntidades->IndexOf(chave);
      if (i < 0) throw EStringListError("A entidade " + chave + " não está na lista de destinatários.");
      entidade = static_cast<TEntidade*>(ListaEntidades->Objects(i));
    }
    n->Compartilha(entidade);
  }
}

// Stores addresses the party does not have yet under the process type. An address picked from
// another type is added under this one too, so the next notification of the process finds it at
// once.
void TF_Notify::registrarEmailsDestinatarios(TStringList* pListaNotificacoes) {
  const std::string tipo = TipoNovoEndereco(idProcesso);
  for (int i = 0; i < pListaNotificacoes->Count(); ++i) {
    auto* n = static_cast<TNotificacoes*>(pListaNotificacoes->Objects(i));
    // The added ";" lets the last address go through the same loop as the others: "a;b" becomes
    // "a;b;" and yields a and b. Line breaks are removed so they do not end up inside an address.
    std::string texto = StringReplace(StringReplace(Trim(Texto(n->destinatario)) + ";", "\r", "", {rfReplaceAll}),
                                      "\n", "", {rfReplaceAll});
    for (int p = Pos(";", texto); p > 0; p = Pos(";", texto)) {
      const std::string email = Trim(Copy(texto, 1, p - 1));
      Delete(texto, 1, p);
      // Doubled or trailing separators give empty pieces, which are skipped.
      if (email.empty()) continue;
      try {
        qryLocalizaEmailEntidade->Close();
        qryLocalizaEmailEntidade->ParamByName("ID_ENTIDADE").SetValue(n->chave);
        qryLocalizaEmailEntidade->ParamByName("TIPO_MAIL").SetAsString(tipo);
        qryLocalizaEmailEntidade->ParamByName("EMAIL").SetAsString(email);
        qryLocalizaEmailEntidade->Open();
        const bool existe = !qryLocalizaEmailEntidade->IsEmpty();
        qryLocalizaEmailEntidade->Close();
        if (existe) continue;
        qryInserirEmailEntidade->ParamByName("ID_ENTIDADE").SetValue(n->chave);
        qryInserirEmailEntidade->ParamByName("TIPO_MAIL").SetAsString(tipo);
        qryInserirEmailEntidade->ParamByName("EMAIL").SetAsString(email);
        qryInserirEmailEntidade->ExecSQL();
      } catch (const std::exception&) {
        // Registering an address never stops the send.
      }
    }
  }
}

// Stores each notification on its own: a failure is reported and the loop goes on with the next
// one. The result is true when the list had entries and none of them failed; a null or empty list
// gives false.
bool TF_Notify::notificar(TStringList* pListaNotificacoes) {
  bool todas = pListaNotificacoes && pListaNotificacoes->Count() > 0;
  if (!pListaNotificacoes) return false;
  TDatabase* base = TDatabase::Find("Data_Base");
  const std::string usuario = Trim(UsuarioBanco());
  for (int i = 0; i < pListaNotificacoes->Count(); ++i) {
    auto* n = static_cast<TNotificacoes*>(pListaNotificacoes->Objects(i));
    // Taken before the transaction because the same id goes into the request and its attachment
    // rows. A rollback does not return it, so gaps in the numbering are normal.
    const double id = ProximoSequencial("ZELOR.SQ_NOTIFICACAO");
    const Variant idEntidade = n->Entidade ? n->Entidade->idEntidade : Variant(Null);
    std::vector<TAnexo*> anexos;
    std::string nomes;
    for (int a = 0; a < n->ListaAnexos->Count(); ++a) {
      auto* anexo = static_cast<TAnexo*>(n->ListaAnexos->Objects(a));
      // An owner of 0 or null sends the file with each notification; any other owner restricts it
      // to that party. A file of party 15 goes with 15 and is skipped for 16, and also when the
      // notification has no entity.
      const double dono = anexo->idEntidade.IsNull() ? 0 : anexo->idEntidade.AsFloat();
      if (dono != 0 && (idEntidade.IsNull() || dono != idEntidade.AsFloat())) continue;
      anexos.push_back(anexo);
      nomes += (nomes.empty() ? "" : "; ") + Texto(anexo->nomeArquivo);
    }
    TStringList* tags = n->Entidade ? n->Entidade->ListaTags : nullptr;
    // Puts the attachment names, such as "a.pdf; b.pdf", into the <LISTA_ANEXO> tag if the party
    // has one. This must happen before the texts are substituted below, and it changes the tag in
    // the caller's entity.
    if (tags) {
      for (int t = 0; t < tags->Count(); ++t) {
        auto* tag = dynamic_cast<TTag*>(tags->Objects(t));
        if (tag && SameText(Texto(tag->variavel), "<LISTA_ANEXO>")) {
          tag->valor = nomes;
          break;
        }
      }
    }
    const std::string mensagem = SubstituiVariavelMensagem(tags, Texto(n->mensagem));
    const std::string assunto = SubstituiVariavelMensagem(tags, Texto(n->assunto));
    // The request and its attachments are one transaction: the sender never
    // sees a request whose attachments are not there yet.
    const bool propria = base && !base->InTransaction();
    if (propria) base->StartTransaction();
    // Rolls back before showing the message, so the transaction does not stay open while the user
    // reads it. It also turns the overall result false.
    auto desfaz = [&](const std::string& texto, const std::exception& e) {
      if (propria && base->InTransaction()) base->Rollback();
      MessageDlg(texto + e.what(), mtError, Buttons({mbOK}));
      todas = false;
    };
    try {
      qryInserirNotificacoes->ParamByName("ID_NOTIFICACAO").SetAsFloat(id);
      qryInserirNotificacoes->ParamByName("ID_PROCESSO_NOTIFICACAO").SetValue(n->idProcesso);
      qryInserirNotificacoes->ParamByName("USUARIO_CRIACAO").SetAsString(usuario);
      qryInserirNotificacoes->ParamByName("REMETENTE").SetAsString(Texto(n->remetente));
      qryInserirNotificacoes->ParamByName("DESTINATARIO").SetAsString(Texto(n->destinatario));
      qryInserirNotificacoes->ParamByName("ASSUNTO").SetAsString(assunto);
      qryInserirNotificacoes->ParamByName("MENSAGEM").SetAsString(mensagem);
      qryInserirNotificacoes->ParamByName("TABELA").SetAsString(Texto(n->tabela));
      qryInserirNotificacoes->ParamByName("CHAVE").SetAsString(Texto(n->chave));
      qryInserirNotificacoes->ParamByName("CODIGO_EMPRESA").SetValue(n->codigoEmpresa);
      qryInserirNotificacoes->ExecSQL();
    } catch (const std::exception& e) {
      desfaz("Erro ao gerar Notificação. Erro: ", e);
      continue;
    }
    // The breaks below leave just the attachment loop; this flag makes the outer loop skip the
    // commit for a request that was undone.
    bool ok = true;
    for (TAnexo* anexo : anexos) {
      // Declared inside the loop because the content is moved into the parameter, so each file
      // starts with a fresh buffer.
      std::vector<uint8_t> bytes;
      try {
        // An unreadable file fails the whole request, not just the attachment: the row inserted
        // above is rolled back with it when the transaction is ours.
        bytes = LeArquivo(Texto(anexo->caminhoArquivo));
      } catch (const std::exception& e) {
        desfaz("Erro ao gerar Notificação. Erro: ", e);
        ok = false;
        break;
      }
      try {
        qryInserirAnexoNotificacao->ParamByName("ID_NOTIFICACAO_ANEXO")
            .SetAsFloat(ProximoSequencial("ZELOR.SQ_NOTIFICACAO_ANEXO"));
        qryInserirAnexoNotificacao->ParamByName("ID_NOTIFICACAO").SetAsFloat(id);
        qryInserirAnexoNotificacao->ParamByName("ANEXO").SetAsBlob(std::move(bytes));
        qryInserirAnexoNotificacao->ParamByName("NOME_ARQUIVO").SetAsString(Texto(anexo->nomeArquivo));
        qryInserirAnexoNotificacao->ExecSQL();
      } catch (const std::exception& e) {
        desfaz("Erro ao gerar Anexo Notificação. Erro: ", e);
        ok = false;
        break;
      }
    }
    if (!ok) continue;
    try {
      if (propria) base->Commit();
    } catch (const std::exception& e) {
      desfaz("Erro ao gerar Notificação. Erro: ", e);
    }
  }
  return todas;
}

void TF_Notify::btnEnviarClick(TObject*) {
  if (MessageDlg("Deseja Enviar as Notificações?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  // Posts the row still being edited, so that the last mark or address typed counts in the checks
  // below.
  qryDestinatario->CheckBrowseMode();
  if (!existeDestinatarioSelecionado()) {
    MessageDlg("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique.", mtWarning, Buttons({mbOK}));
    return;
  }
  try {
    alimentarListaNotificacoes();
    // A rejected list keeps the composer open with what the user typed.
    if (!validarListaDeEmail(listaNotificacoes)) {
      LiberaListaNotificacoes();
      return;
    }
    // Comes after the validation, so that a rejected address is not registered for the party.
    registrarEmailsDestinatarios(listaNotificacoes);
    // Failures were already shown one by one by notificar, so the success message appears when
    // every request was stored. The form closes in both cases.
    if (notificar(listaNotificacoes)) MessageDlg("Notificações Geradas com Sucesso!", mtWarning, Buttons({mbOK}));
    LiberaListaNotificacoes();
    Close();
  } catch (const std::exception& e) {
    MessageDlg(std::string("Erro: ") + e.what(), mtWarning, Buttons({mbOK}));
    // After an exception the list is freed but the form stays open, so the user can try again.
    LiberaListaNotificacoes();
  }
}
