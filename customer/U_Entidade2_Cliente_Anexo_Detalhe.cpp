#include "customer/U_Entidade2_Cliente_Anexo_Detalhe.h"

#include <filesystem>

#include "framework/C_EntryGrid5.h"
#include "framework/U_Library.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"

TF_Entidade2_Cliente_Anexo_Detalhe::TF_Entidade2_Cliente_Anexo_Detalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Detalhe Anexo");
  auto* lista = dynamic_cast<TF_EntryGrid5*>(owner);
  TDataSource* ds = lista ? lista->DS_MainTable : nullptr;
  dbeNomeAnexo = make<TDBEdit>("dbeNomeAnexo").Parent(this).DataSource(ds).DataField("NOME_ANEXO").ReadOnly(true);
  gbComentario = make<TGroupBox>("gbComentario").Parent(this).Caption("Comentário");
  dbmObservacao = make<TDBMemo>("dbmObservacao").Parent(gbComentario).DataSource(ds).DataField("OBSERVACAO")
                      .MaxLength(80);
  btnAnexarArquivo = make<TButton>("btnAnexarArquivo").Parent(this).Caption("&Anexar Arquivo")
                         .OnClick(this, &TF_Entidade2_Cliente_Anexo_Detalhe::btnAnexarArquivoClick);
  OpenDialog1 = make<TOpenDialog>("OpenDialog1").Filter("|*.txt||*.pdf||*.doc||*.xls");
  FirstTabField = dbmObservacao;
}

void TF_Entidade2_Cliente_Anexo_Detalhe::btnAnexarArquivoClick(TObject*) {
  // The row must exist before its file is written into it.
  Grava();
  std::string nome;
  if (OpenDialog1->Execute()) {
    const std::vector<uint8_t> bytes = LeArquivo(OpenDialog1->FileName());
    nome = std::filesystem::path(OpenDialog1->FileName()).filename().string();
    TQuery grava;
    grava.DatabaseName = "Data_Base";
    grava.SQL().SetText("UPDATE ZELOR_FIN.ANEXO_CLIENTE SET ANEXO = :ANEXO, NOME_ANEXO = :NOME_ANEXO "
                        "WHERE ID_ANEXO = :ID_ANEXO");
    grava.ParamByName("ANEXO").SetAsBlob(bytes);
    grava.ParamByName("NOME_ANEXO").SetAsString(nome);
    grava.ParamByName("ID_ANEXO").SetValue(MainTable->FieldByName("ID_ANEXO").Value());
    grava.ExecSQL();
  }
  MainTable->Edit();
  MainTable->FieldByName("NOME_ANEXO").SetAsString(nome);
}

void TF_Entidade2_Cliente_Anexo_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  if (Action == caNone || !MainTable) return;
  MainTable->Close();
  MainTable->Open();
}
