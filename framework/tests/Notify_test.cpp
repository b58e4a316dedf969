// The notification composer: recipients, validation, the written rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/U_Notify.h"
#include "framework/tests/DataBase.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;

// Fixture for the notification composer. A list of parties goes into gerenciarNotificacoes, which
// fills the form's recipient rows; sending writes request rows and their attachments, which the
// tests count with plain SQL. The fixture owns the parties and the scratch folder, while the form
// only receives a pointer to the list.
class Notify : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    auto& s = *db_.session;
    // The second column names the process and the third is the sender address the composer
    // proposes for it.
    s.Exec("insert into ZELOR.PROCESSO_NOTIFICACAO values (1, 'Financeiro', 'cobranca@frigo.example')");
    s.Exec("insert into ZELOR.PROCESSO_NOTIFICACAO values (2, 'Compras', 'compras@frigo.example')");
    s.Exec("insert into ZELOR.PROCESSO_NOTIFICACAO values (3, 'Outros', 'geral@frigo.example')");
    // Three parties that differ in their addresses: 10 has one of type FI and one of type PE, 20
    // has two of type FI, and 30 has none. They cover a single address, a joined list and an empty
    // field.
    for (auto [id, nome] : {std::pair{10, "Boi Gordo"}, {20, "Pantanal"}, {30, "Sem Email"}})
      s.Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) values (:i, :i, :n, '1')",
             {{"i", oracle::Value::Int(id)}, {"n", oracle::Value::Str(nome)}});
    s.Exec("insert into ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) values (101, 10, 'FI', 'financeiro@boigordo.example')");
    s.Exec("insert into ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) values (102, 10, 'PE', 'dono@boigordo.example')");
    s.Exec("insert into ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) values (103, 20, 'FI', 'contas@pantanal.example')");
    s.Exec("insert into ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) values (104, 20, 'FI', 'tesouraria@pantanal.example')");
    pasta_ = std::filesystem::temp_directory_path() / ("zelor-notify-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta_);
    f_.reset(ui::Create<TF_Notify>(nullptr));
  }
  void TearDown() override {
    // The form goes first because it was handed the list, and through it the parties deleted on
    // the next line.
    f_.reset();
    // The list holds bare pointers and doesn't delete its objects, so each party is freed here by
    // hand.
    for (int i = 0; i < entidades_.Count(); ++i) delete entidades_.Objects(i);
    std::filesystem::remove_all(pasta_);
  }
  // Creates a party with its template variables and puts it in entidades_. The returned pointer is
  // only for further setup: TearDown deletes the object, so a caller must not.
  TEntidade* Entidade(int id) {
    auto* e = new TEntidade;
    e->idEntidade = id;
    e->adicionarTag(Variant("<CLIENTE_RAZAO_SOCIAL>"), Variant(id == 10 ? "Boi Gordo" : "Outro"));
    e->adicionarTag(Variant("<LISTA_ANEXO>"), Variant(""));
    entidades_.AddObject(std::to_string(id), e);
    return e;
  }
  std::string Arquivo(const std::string& nome, size_t bytes) {
    const std::string p = (pasta_ / nome).string();
    // Binary mode keeps the size exactly as asked. The stream is a temporary that closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'a');
    return p;
  }
  TAnexo Anexo(const std::string& caminho) {
    TAnexo a;
    a.nomeArquivo = std::filesystem::path(caminho).filename().string();
    a.caminhoArquivo = caminho;
    return a;
  }
  // A count can come back as an integer or as a general number, depending on the expression, so
  // both kinds are turned into one type for comparison.
  int64_t Conta(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return v.kind == oracle::Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number);
  }
  // Walks the recipient rows in their own order and leaves the cursor at the end. A test that
  // reads a field afterwards has to move to a row first.
  std::vector<std::string> Emails() {
    std::vector<std::string> out;
    for (f_->qryDestinatario->First(); !f_->qryDestinatario->Eof(); f_->qryDestinatario->Next())
      out.push_back(f_->qryDestinatario->FieldByName("EMAIL").AsString());
    return out;
  }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Notify> f_;
  TStringList entidades_;
  std::filesystem::path pasta_;
};

TEST_F(Notify, RecipientAddressesFollowTheProcess) {
  Entidade(10);
  Entidade(20);
  Entidade(30);
  Entidade(10);  // listed twice: two rows
  f_->gerenciarNotificacoes(1, "ZELOR_VEN.ENTIDADE", &entidades_, 1, true);
  // Rows follow the list, 10, 20, 30, 10. Several addresses of the process's type are joined with
  // ";" in one row, and a party without one still gets its row, with an empty address.
  EXPECT_EQ(Emails(), (std::vector<std::string>{"financeiro@boigordo.example",
                                                "contas@pantanal.example;tesouraria@pantanal.example", "",
                                                "financeiro@boigordo.example"}));
  EXPECT_EQ(f_->cmbRemetente->Text(), "cobranca@frigo.example");
  std::unique_ptr<TF_Notify> outro(ui::Create<TF_Notify>(nullptr));
  outro->gerenciarNotificacoes(3, "ZELOR_VEN.ENTIDADE", &entidades_, 1, false);
  outro->qryDestinatario->First();
  // Process 3 brings no addresses here, yet all four rows are present, so the user can still type
  // one for each party.
  EXPECT_EQ(outro->qryDestinatario->FieldByName("EMAIL").AsString(), "");
  EXPECT_EQ(outro->qryDestinatario->RecordCount(), 4);
}

TEST_F(Notify, PicksAnotherAddressAndATemplate) {
  db_.session->Exec("insert into ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) values (7, 1, 'Cobrança <CLIENTE_RAZAO_SOCIAL>', 'Anexos: <LISTA_ANEXO>')");
  db_.session->Exec("insert into ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) values (8, 2, 'Outro processo', 'não aparece')");
  Entidade(10);
  f_->gerenciarNotificacoes(1, "ZELOR_VEN.ENTIDADE", &entidades_, 1, true);
  ui::testing::Session s;
  // Process 1 lists the "FI" address; the pick list offers the others.
  s.ExpectModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
    // Party 10 has two addresses and the FI one is already in its row, so only the PE one is left
    // to offer. The list shows its type as "Pessoal" instead of the stored code.
    ASSERT_EQ(d.Query->RecordCount(), 1);
    EXPECT_EQ(d.Query->FieldByName("Tipo de Email").AsString(), "Pessoal");
    Click(d.B_OK);
  });
  // The handler opens a modal dialog and returns after it closes, so the dialog has to be
  // announced before this call.
  f_->btnEmailDestinatarioClick(f_->btnEmailDestinatario);
  f_->qryDestinatario->First();
  EXPECT_EQ(f_->qryDestinatario->FieldByName("EMAIL").AsString(), "financeiro@boigordo.example;dono@boigordo.example");
  // A template of the process: its subject, and its message added to the memo.
  f_->meMensagens->SetText("Olá");
  s.ExpectModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
    // Two templates are stored, but only number 7 belongs to process 1. A second row would mean
    // that the filter by process was lost.
    EXPECT_EQ(d.Query->RecordCount(), 1);
    Click(d.B_OK);
  });
  f_->btnLocalizarAssuntoClick(f_->btnLocalizarAssunto);
  s.Verify();
  // The subject is replaced while the message is added on a new line below "Olá". The variables
  // are still unresolved here, because they differ from party to party and are filled in when the
  // requests are written.
  EXPECT_EQ(f_->edtAssunto->Text(), "Cobrança <CLIENTE_RAZAO_SOCIAL>");
  EXPECT_EQ(f_->meMensagens->Text(), "Olá\r\nAnexos: <LISTA_ANEXO>");
}

TEST_F(Notify, AddressValidation) {
  struct Caso {
    std::string destinatario;
    bool aceito;
  };
  for (const Caso& c : std::vector<Caso>{
           {"a@b.com.br", true},
           {"abc@d.ef", true},  // nine characters
           {"ab@d.ef", false},  // seven
           {"xx@y.com; z@w.com.br", true},  // a leading blank is no invalid character
           {"x@y.com.br;", false},  // empty rest
           {"joao.@empresa.com", false},
           {"joao@.empresa.com", false},
           {"jo@ao@empresa.com", false},
           {"joao@empresa.com.", false},
           {"joão@empresa.com", false},
           {"", false},
       }) {
    // A fresh session for each case ties a missing or unexpected message to the address that
    // caused it.
    ui::testing::Session s;
    if (!c.aceito)
      s.ExpectMessage(mtWarning, "", Buttons({mbOK})).TextMatches([](const std::string& t) {
        // The reason at the start of the message varies from case to case, so only the part naming
        // the party is compared.
        return t.find("para a Entidade: 10 - Boi Gordo!") != std::string::npos;
      });
    TStringList lista;
    // The request lives on the stack and the list only points at it, so the validation must not
    // delete or keep it. The other fields are filled in so that the address is the only possible
    // ground for refusal.
    TNotificacoes n;
    n.chave = 10;
    n.nome = "Boi Gordo";
    n.remetente = "r@frigo.example";
    n.assunto = "Assunto";
    n.mensagem = "Mensagem";
    n.destinatario = c.destinatario;
    lista.AddObject("10", &n);
    EXPECT_EQ(f_->validarListaDeEmail(&lista), c.aceito) << c.destinatario;
    s.Verify();
  }
}

TEST_F(Notify, RequestsAndAttachmentsAreWrittenTogetherOrNotAtAll) {
  const std::string todos = Arquivo("boleto.pdf", 10), dele = Arquivo("extrato.txt", 5);
  TStringList lista;
  // Builds a complete request and leaves it in lista, which doesn't own it; the test deletes the
  // requests itself after sending. The constructor already provides Entidade and ListaAnexos, so
  // they are filled, not created.
  auto pedido = [&](int id, const std::string& anexoDe) {
    auto* n = new TNotificacoes;
    n->chave = id;
    n->tabela = "ZELOR_VEN.ENTIDADE";
    n->remetente = "r@frigo.example";
    n->destinatario = "x@y.com.br";
    n->assunto = "Aviso <cliente_razao_social>";  // variables without regard to case
    n->mensagem = "Anexos: <LISTA_ANEXO>";
    n->idProcesso = 1;
    n->codigoEmpresa = 1;
    n->Entidade->idEntidade = id;
    n->Entidade->adicionarTag(Variant("<CLIENTE_RAZAO_SOCIAL>"), Variant(id == 10 ? "Boi Gordo" : "Pantanal"));
    n->Entidade->adicionarTag(Variant("<LISTA_ANEXO>"), Variant(""));
    // Each request gets its own copy of the attachment, even when several point to the same file
    // on disk.
    auto* a = new TAnexo(Anexo(todos));
    n->ListaAnexos->AddObject("boleto.pdf", a);
    if (!anexoDe.empty()) {
      auto* b = new TAnexo(Anexo(anexoDe));
      b->idEntidade = 10;  // goes to party 10 only
      n->ListaAnexos->AddObject(b->nomeArquivo.AsString(), b);
    }
    lista.AddObject(std::to_string(id), n);
  };
  pedido(10, dele);
  // This request carries extrato.txt as well, although that file is marked for party 10. It must
  // be left out of both the stored attachments and the list of names in the message.
  pedido(20, dele);
  ui::testing::Session s;
  EXPECT_TRUE(f_->notificar(&lista));
  s.Verify();
  // Subject and message are stored with the variables already replaced. The attachment variable
  // was empty when the request was built, so the names come from the sending step, joined with ";
  // ".
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO where assunto = 'Aviso Boi Gordo' and "
                  "mensagem = 'Anexos: boleto.pdf; extrato.txt' and enviado = 0 and tipo = 'E'"),
            1);
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO where assunto = 'Aviso Pantanal' and "
                  "mensagem = 'Anexos: boleto.pdf' and chave = '20'"),
            1);
  // Two files for party 10 and one for party 20 make three rows.
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO_ANEXO"), 3);
  // Five bytes were written to the file, so the stored length shows that the content went into the
  // row and not just the name.
  EXPECT_EQ(Conta("select length(anexo) from ZELOR.NOTIFICACAO_ANEXO where nome_arquivo = 'extrato.txt'"), 5);
  // Objects are deleted before the list is cleared, since clearing would lose the only pointers to
  // them. Clearing is still needed, as the list is used again below.
  for (int i = 0; i < lista.Count(); ++i) delete lista.Objects(i);
  lista.Clear();

  // An attachment that vanished: that request is rolled back whole, the next goes on.
  pedido(10, (pasta_ / "sumiu.pdf").string());
  // This request comes after the failing one, so it shows that the loop goes on after an error.
  pedido(30, "");
  s.ExpectMessage(mtError, "", Buttons({mbOK})).TextMatches([](const std::string& t) {
    return t.rfind("Erro ao gerar Notificação. Erro: ", 0) == 0 && t.find("sumiu.pdf") != std::string::npos;
  });
  // One failed request is enough for false, even though the other one was written.
  EXPECT_FALSE(f_->notificar(&lista));
  s.Verify();
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO"), 3);
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO where chave = '30'"), 1);
  // Three from before plus one for party 30. The failed request also had boleto.pdf, which does
  // exist, so a fifth row here would mean that its rollback was only partial.
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO_ANEXO"), 4);
  for (int i = 0; i < lista.Count(); ++i) delete lista.Objects(i);
  TStringList vazia;
  // Nothing to send counts as failure, not as an empty success.
  EXPECT_FALSE(f_->notificar(&vazia));
}

TEST_F(Notify, FileSizes) {
  struct Caso {
    size_t bytes;
    std::string texto;
  };
  // The limit itself stays in the smaller unit: 1024 is still bytes, and 1025 is the first size
  // shown in Kb. 1025 / 1024 is about 1.001 and appears as "1", while 1536 / 1024 gives "1,5",
  // with a comma as decimal separator.
  for (const Caso& c : std::vector<Caso>{{1024, "1024 bytes"}, {1025, "1 Kb"}, {1536, "1,5 Kb"}, {1048577, "1 Mb"}})
    EXPECT_EQ(f_->getTamanhoArquivoFormatado(Arquivo("t" + std::to_string(c.bytes), c.bytes)), c.texto);
  // A missing file gives the size -1, which is formatted like any other number and raises no
  // error.
  EXPECT_EQ(f_->getTamanhoArquivoFormatado((pasta_ / "nada").string()), "-1 bytes");
  // Sizes past 2 GB keep their value (a sparse file).
  const std::string grande = (pasta_ / "grande").string();
  { std::ofstream(grande, std::ios::binary); }
  // resize_file needs an existing file, hence the empty one created first. The size is 3221225472,
  // above the signed 32-bit maximum of 2147483647; the ull suffix also keeps the multiplication
  // itself from overflowing an int.
  std::filesystem::resize_file(grande, 3ull * 1024 * 1024 * 1024);
  EXPECT_EQ(f_->TamanhoArquivoBytes(grande), 3ll * 1024 * 1024 * 1024);
  EXPECT_EQ(f_->getTamanhoArquivoFormatado(grande), "3 Gb");
}

TEST_F(Notify, ComposerSendsOrKeepsTheUsersText) {
  Entidade(10);
  Entidade(30);
  f_->gerenciarNotificacoes(1, "ZELOR_VEN.ENTIDADE", &entidades_, 1, true);
  const std::string anexo = Arquivo("relatorio.pdf", 3);
  ui::testing::Session s;
  s.ExpectModal<TF_Notify>([&](TF_Notify& d) {
    // The same file twice: the second is refused.
    s.ExpectDialog("open").Answer(anexo);
    // The first click attaches the file. Answering the next open dialog with the same path must
    // bring the warning and leave one entry in the list.
    Click(d.btnAnexarArquivo);
    s.ExpectDialog("open").Answer(anexo);
    s.ExpectMessage(mtWarning, "ATENÇÃO: O Arquivo \" relatorio.pdf\" já foi anexado. Por favor verifique.",
                    Buttons({mbOK}));
    Click(d.btnAnexarArquivo);
    EXPECT_EQ(d.lvAnexos->Count(), 1);
    ui::testing::EnterText(d.edtAssunto, "Títulos de <CLIENTE_RAZAO_SOCIAL>");
    ui::testing::ClickInto(d.meMensagens);
    ui::testing::Type("Segue <lista_anexo>.");
    // Party 30 has no address: validation refuses and the composer stays, text kept.
    s.ExpectMessage(mtConfirmation, "Deseja Enviar as Notificações?", Buttons({mbYes, mbNo})).Answer(mrYes);
    // The question comes first and the validation only after Yes. Party 10 is valid, but one bad
    // address holds back the whole batch.
    s.ExpectMessage(mtWarning, "É Necessário informar o Email para a Entidade: 30 - Sem Email!", Buttons({mbOK}));
    Click(d.btnEnviar);
    EXPECT_FALSE(d.ModalRunEnded());
    EXPECT_EQ(d.edtAssunto->Text(), "Títulos de <CLIENTE_RAZAO_SOCIAL>");
    d.qryDestinatario->Last();
    // Row 1 is the second one, counted from zero, which is party 30; the dataset was moved there
    // beforehand. The capitals in the address are deliberate, for the check on the registered
    // address at the end.
    ui::testing::EditCell(d.grdDestinatarioDBTableView1, 1, d.grdDestinatarioEMAIL, Variant("Novo@SemEmail.example"));
    s.ExpectMessage(mtConfirmation, "Deseja Enviar as Notificações?", Buttons({mbYes, mbNo})).Answer(mrYes);
    s.ExpectMessage(mtWarning, "Notificações Geradas com Sucesso!", Buttons({mbOK}));
    Click(d.btnEnviar);
    EXPECT_TRUE(d.ModalRunEnded());
  });
  f_->ShowModal();
  s.Verify();
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO where assunto = 'Títulos de Boi Gordo' and "
                  "mensagem = 'Segue relatorio.pdf.' and remetente = 'cobranca@frigo.example'"),
            1);
  // One attachment for each of the two parties. Rows from the refused first attempt would raise
  // this count, so it also shows that nothing was written then.
  EXPECT_EQ(Conta("select count(*) from ZELOR.NOTIFICACAO_ANEXO"), 2);
  // The typed address is registered, in lower case, with the process's type.
  EXPECT_EQ(Conta("select count(*) from ZELOR_VEN.ENTIDADE_EMAIL where id_entidade = 30 and tipo_mail = 'FI' "
                  "and email = 'novo@sememail.example'"),
            1);
}

}  // namespace
