/*
 * Runs the entry of one collection instruction on a title, plus a read-only window for an
 * instruction's observation. Both forms work directly on the instruction rows passed in as a data
 * source, so a value set on a field shows in its control. Showing the editor decides what may be
 * changed from two dataset states: that of the instruction row and that of the title editor behind
 * it. A code, whether typed or picked in the search, ends in the same exit handler, which checks
 * it in the database, sets up the complement and fills the description.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include <memory>

#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(TComponent* owner,
                                                                                   TDataSource* instrucao)
    : TF_DetailGrid2(owner), DSQ_Instrucao_Titulo(instrucao) {
  SetCaption("Detalhes Instrução");
  auto campo = [&](const char* nome, const char* dado) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).DataSource(instrucao).DataField(dado));
  };
  DBEdit_Data = campo("DBEdit_Data", "DATA");
  DBEdit_Codigo = campo("DBEdit_Codigo", "CODIGO_INSTRUCAO_COBRANCA");
  DBEdit_Codigo->OnExit = ui::Bind(this, &TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit_CodigoExit);
  b_instrucao = make<TSpeedButton>("b_instrucao").OnClick(this, &TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick);
  DBEdit_Descricao = campo("DBEdit_Descricao", "DESCRICAO");
  DBEdit_Complemento = campo("DBEdit_Complemento", "COMPLEMENTO");
  DBMemo_Observacao = make<TDBMemo>("DBMemo_Observacao").DataSource(instrucao).DataField("OBSERVACAO");
  DBMemo_Observacao->SetMaxLength(1024);
  FirstTabField = DBEdit_Data;
}

// Opens the controls only for a row being inserted, so an existing instruction keeps its date,
// code, complement and description. The observation memo is not in that list.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(TObject* Sender) {
  FirstTabField = DBEdit_Data;
  TF_DetailGrid2::FormShow(Sender);
  const bool novo = MainTable && MainTable->State() == dsInsert;
  for (TControl* c : std::initializer_list<TControl*>{DBEdit_Data, DBEdit_Codigo, DBEdit_Complemento, DBEdit_Descricao,
                                                      b_instrucao})
    c->SetEnabled(novo);
  TQuery* titulo = F_Titulo_Receber_Novo_Detalhe ? F_Titulo_Receber_Novo_Detalhe->MainTable : nullptr;
  // A title still being inserted gives its new instruction the server's date, without the time,
  // and locks it. A title in edit locks the date too but does not fill it. In other title states
  // the date of a new row stays open.
  if (titulo && titulo->State() == dsInsert) {
    if (novo) MainTable->FieldByName("DATA").SetAsDateTime(DateOf(DataServidor()));
    DBEdit_Data->SetEnabled(false);
  } else if (titulo && titulo->State() == dsEdit) {
    DBEdit_Data->SetEnabled(false);
  }
  // The date is the first tab field but may have just been disabled, so focus goes to the code.
  // CanFocus guards the case where the code is disabled as well.
  if (DBEdit_Codigo->CanFocus()) DBEdit_Codigo->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick(TObject*) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText("SELECT descricao \"Descrição\",             \n"
                   "       codigo_instrucao_cobranca \"Código\" \n"
                   " FROM ZELOR_FIN.Instrucao_Cobranca        \n"
                   "WHERE upper(descricao) like :wordsearch   \n"
                   "   AND visivel_titulo_receber = 1         \n"
                   "   AND zelor_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) = 1");
  // Column 2 of the select is the code; the description in column 1 is only what the user searches
  // by.
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const Variant r = F_PesquisaGlobal->Open();
  if (r.IsNull()) return;
  MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetValue(r);
  // Setting the field from code does not leave the control, so the exit handler is called by hand
  // to run the same checks as for a typed code.
  DBEdit_CodigoExit(DBEdit_Codigo);
}

// Checks the code and shapes the complement for it. An unknown or hidden code keeps the user on
// the field, while a code without permission aborts, so in both cases the complement and
// description stay as they were.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit_CodigoExit(TObject*) {
  TField& codigo = MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA");
  TField& complemento = MainTable->FieldByName("COMPLEMENTO");
  if (codigo.IsNull()) {
    complemento.Clear();
    return;
  }
  std::unique_ptr<TQuery> q = finance::AbreSQL(
      "SELECT tipo_complemento, descricao, complemento tem_complemento, "
      "ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO \n"
      "  FROM Zelor_Fin.Instrucao_Cobranca \n"
      " WHERE codigo_instrucao_cobranca = :codigo\n"
      "   AND visivel_titulo_receber    = 1",
      [&](TQuery& x) { x.ParamByName("codigo").SetValue(codigo.Value()); });
  if (q->IsEmpty()) {
    MessageDlg("A instrução de cobrança informada não é válida.", mtError, Buttons({mbOK}));
    if (DBEdit_Codigo->CanFocus()) DBEdit_Codigo->SetFocus();
    return;
  }
  if (q->FieldByName("PERMISSAO_USUARIO").AsInteger() == 0) {
    MessageDlg("Operação não permitida! Usuário: \"" + UsuarioBanco() +
                   "\", não tem permissão na instrução de cobrança: \"" + q->FieldByName("DESCRICAO").AsString() +
                   "\".  Por favor, verifique",
               mtInformation, Buttons({mbOK}));
    Abort();
  }
  // A previous code may have left a date mask, so both the control and the field are reset before
  // the new type is applied.
  DBEdit_Complemento->SetEditMask("");
  complemento.EditMask.clear();
  if (q->FieldByName("TEM_COMPLEMENTO").AsString() == "1") {
    DBEdit_Complemento->SetEnabled(true);
    DBEdit_Complemento->SetColor(clWindow);
    DBEdit_Complemento->SetReadOnly(false);
    const std::string tipo = q->FieldByName("TIPO_COMPLEMENTO").AsString();
    if (tipo == "D") {
      DBEdit_Complemento->SetEditMask("99/99/0000");
      complemento.EditMask = "99/99/0000";
    } else if (tipo == "V") {
      // Type V takes no typing: the complement gets a "." and is read-only. Line by line, D gives
      // a date mask, and other types leave free text.
      complemento.SetAsString(".");
      DBEdit_Complemento->SetReadOnly(true);
    }
  } else {
    complemento.SetAsString(".");
    DBEdit_Complemento->SetEnabled(false);
    DBEdit_Complemento->SetColor(clBtnFace);
  }
  MainTable->FieldByName("DESCRICAO").SetValue(q->FieldByName("DESCRICAO").Value());
}

// Focus moves to the code before the inherited handler starts the new row, so the control being
// left finishes its own exit on the old row.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::B_NovoClick(TObject* Sender) {
  if (DBEdit_Codigo->CanFocus()) DBEdit_Codigo->SetFocus();
  TF_DetailGrid2::B_NovoClick(Sender);
}

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(TComponent* owner,
                                                                                         TDataSource* instrucao)
    : TFilter(owner) {
  SetCaption("Observação Instrução");
  DBMemo1 = make<TDBMemo>("DBMemo1").DataSource(instrucao).DataField("OBSERVACAO");
  DBMemo1->SetReadOnly(true);
  B_OK->SetCaption("&Sair");
  B_Cancela->SetVisible(false);
  OnShow = ui::Bind(this, &TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow);
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow(TObject*) {
  const std::string texto = DBMemo1->DataSource() && DBMemo1->DataSource()->DataSet()
                                ? DBMemo1->DataSource()->DataSet()->FieldByName("OBSERVACAO").AsString()
                                : "";
  // The bar appears above 500 characters: 500 shows none, 501 shows the vertical one. Without a
  // dataset the text counts as empty.
  DBMemo1->SetScrollBars(Length(texto) > 500 ? ssVertical : ssNone);
}
