/*
 * Lists the files attached to a customer and opens, adds, changes or deletes them. The list query
 * carries only descriptive columns, and the file's bytes are read for a single row when the user
 * opens it. New, change and delete all pass through Comando, which hands MainTable to the detail
 * form and then refreshes the list. Opening writes the stored bytes to the temporary folder and
 * passes that path to AbreArquivo.
 */
#include "customer/U_Entidade2_Cliente_Anexo.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Anexo_Detalhe.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Entidade2_Cliente_Anexo* F_Entidade2_Cliente_Anexo = nullptr;

// Writes the bytes under the temporary folder and returns the full path. A file already there
// under the same name is overwritten, and a name that cleans down to nothing raises an exception
// before any file is created.
std::string GravaAnexoTemporario(const std::string& nomeGuardado, const std::vector<uint8_t>& bytes) {
  // The stored name is outside input: only its last part, cleaned, may name the file.
  const std::string nome = NomeArquivoGuardado(nomeGuardado);
  if (nome.empty()) throw Exception("Nome de arquivo inválido: " + nomeGuardado);
  const std::string caminho = (std::filesystem::path(PastaTemporaria()) / nome).string();
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the stream is tested only afterwards: one check then covers
  // failures to open, write or flush.
  f.close();
  if (!f) throw EFCreateError("Não foi possível gravar o arquivo \"" + caminho + "\".");
  return caminho;
}

TF_Entidade2_Cliente_Anexo::TF_Entidade2_Cliente_Anexo(TComponent* owner) : TF_EntryGrid5(owner) {
  SetCaption("Anexos");
  MainTable->DatabaseName = "Data_Base";
  MainTable->SQL().SetText("SELECT * FROM (SELECT A.ID_ANEXO, A.CODIGO_CLIENTE, A.OBSERVACAO, A.NOME_ANEXO, A.DATA, "
                           "A.USUARIO FROM ZELOR_FIN.ANEXO_CLIENTE A WHERE A.CODIGO_CLIENTE = :CODIGO_CLIENTE) X "
                           "ORDER BY X.DATA");
  // Only the key, customer and comment are written by these statements; NOME_ANEXO and ANEXO are
  // not among their columns.
  UPD_MainTable->InsertSQL.SetText("INSERT INTO ZELOR_FIN.ANEXO_CLIENTE (ID_ANEXO, CODIGO_CLIENTE, OBSERVACAO) "
                                   "VALUES (:ID_ANEXO, :CODIGO_CLIENTE, :OBSERVACAO)");
  // The OLD_ prefix binds the value the field had before the edit, so the row is still found if
  // the key itself was changed.
  UPD_MainTable->ModifySQL.SetText("UPDATE ZELOR_FIN.ANEXO_CLIENTE SET ID_ANEXO = :ID_ANEXO, CODIGO_CLIENTE = "
                                   ":CODIGO_CLIENTE, OBSERVACAO = :OBSERVACAO WHERE ID_ANEXO = :OLD_ID_ANEXO");
  UPD_MainTable->DeleteSQL.SetText("DELETE FROM ZELOR_FIN.ANEXO_CLIENTE WHERE ID_ANEXO = :OLD_ID_ANEXO");
  // The key is drawn from the sequence as soon as the row is inserted, so it is known before
  // anything is saved. A number drawn for a cancelled row is not reused.
  MainTable->AfterInsert = [](TDataSet& d) {
    d.FieldByName("ID_ANEXO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_ANEXO_CLIENTE"));
    if (F_Entidade2_Cliente)
      d.FieldByName("CODIGO_CLIENTE").SetValue(F_Entidade2_Cliente->qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  grdAnexos = make<TDBGrid>("grdAnexos").Parent(this).DataSource(DS_MainTable).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"DATA", "Data"}, {"USUARIO", "Usuário"},
                               {"NOME_ANEXO", "Anexo"}, {"OBSERVACAO", "Comentário"}}) {
    TColumn* c = grdAnexos->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  Grid = grdAnexos;
  B_Abrir = BotaoBarra("B_Abrir", "&Abrir").OnClick(this, &TF_Entidade2_Cliente_Anexo::B_AbrirClick);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::B_NovoClick);
  grdAnexos->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::B_AlteraClick);
}

TF_Entidade2_Cliente_Anexo::~TF_Entidade2_Cliente_Anexo() {
  // The global is cleared only if it points to this instance, so destroying one window does not
  // drop the pointer to another.
  if (F_Entidade2_Cliente_Anexo == this) F_Entidade2_Cliente_Anexo = nullptr;
}

// The customer is bound while the query is closed and before the base FormShow runs. Without the
// registry form the parameter gets an empty Variant.
void TF_Entidade2_Cliente_Anexo::FormShow(TObject* Sender) {
  MainTable->Close();
  MainTable->ParamByName("CODIGO_CLIENTE")
      .SetValue(F_Entidade2_Cliente ? F_Entidade2_Cliente->qryCliente->FieldByName("CODIGO_CLIENTE").Value() : Variant());
  TF_EntryGrid5::FormShow(Sender);
}

void TF_Entidade2_Cliente_Anexo::Comando(TObject* Sender) {
  std::unique_ptr<TF_Entidade2_Cliente_Anexo_Detalhe> editor(ui::Create<TF_Entidade2_Cliente_Anexo_Detalhe>(this));
  // The destructor refreshes the list on every way out of the function, including an exception
  // from the editor. Being declared after editor, it runs first, while the editor still exists.
  struct Relocaliza {
    TF_Entidade2_Cliente_Anexo* f;
    ~Relocaliza() { f->B_LocalizaClick(f->B_Localiza); }
  } depois{this};
  if (Sender == B_Novo) {
    editor->NovoRegistro(MainTable);
  } else if (Sender == B_Exclui) {
    editor->ExcluiRegistro(MainTable, true, 0);
    B_LocalizaClick(B_Localiza);
  } else if (!MainTable->IsEmpty()) {
    editor->AlteraRegistro(MainTable);
  }
}

void TF_Entidade2_Cliente_Anexo::B_NovoClick(TObject*) { Comando(B_Novo); }
void TF_Entidade2_Cliente_Anexo::B_AlteraClick(TObject*) { Comando(B_Altera); }
void TF_Entidade2_Cliente_Anexo::B_ExcluiClick(TObject*) {
  if (!MainTable->IsEmpty()) Comando(B_Exclui);
}

// Reads the name and bytes again by ID_ANEXO, since MainTable does not select the ANEXO column.
void TF_Entidade2_Cliente_Anexo::B_AbrirClick(TObject*) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT NOME_ANEXO, ANEXO FROM ZELOR_FIN.ANEXO_CLIENTE WHERE ID_ANEXO = :ID_ANEXO");
  q.ParamByName("ID_ANEXO").SetValue(MainTable->FieldByName("ID_ANEXO").Value());
  q.Open();
  // A row without a file has nothing to open.
  if (q.IsEmpty() || Trim(q.FieldByName("NOME_ANEXO").AsString()).empty()) {
    MessageDlg("Não há aquivo em anexo! Verifique.", mtInformation, Buttons({mbOK}));
    return;
  }
  // A row with a name but null content yields an empty vector, so a zero-length file is written
  // and opened.
  const std::string caminho = GravaAnexoTemporario(q.FieldByName("NOME_ANEXO").AsString(),
                                                   q.FieldByName("ANEXO").IsNull() ? std::vector<uint8_t>()
                                                                                   : q.FieldByName("ANEXO").AsBytes());
  AbreArquivo(caminho);
}
