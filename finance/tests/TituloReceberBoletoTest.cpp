// The slips of a title in its editor: the options dialog's rules, the
// refusals of each slip action, a new slip made and e-mailed, the
// credit-bureau slip with its temporary title, and an account whose slips
// the web service makes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "erpdb/Erpdb.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "framework/C_DetailGridBase.h"
#include "framework/U_Notify.h"
#include "framework/testing/BoletoPeer.h"
#include "framework/tests/DataBase.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;

// The forms under test and the SQL of the tests share one database session. A test changes rows
// with Sql, drives a form through a testing Session, then reads the stored result back with Conta
// or Texto. Message and dialog expectations are registered before the click that raises them,
// because that click returns only after the box or dialog has been dealt with.
class TituloBoleto : public ::testing::Test {
 protected:
  // The environment is set before Prepara, so the list and the dialogs created later already find
  // it. The variables belong to the process and outlive the test, while the folder is removed in
  // TearDown and made again here.
  void SetUp() override {
    // the slips go to the user's temporary folder: one of this process's own
    static const std::string base = ::testing::TempDir() + "titulo-boleto-" + std::to_string(getpid());
    // Being static, the path is computed in the first SetUp only, before TMPDIR is pointed at it.
    // A gtest whose TempDir() reads TMPDIR would otherwise nest a further folder with each test.
    pasta_ = base;
    std::filesystem::create_directories(pasta_);
    setenv("TMPDIR", pasta_.c_str(), 1);
    setenv("ZELOR_SCRAMBLE_KEY", "chave-de-teste-com-quarenta-e-sete-caracteres!!", 1);
    // "true" is the Unix command that does nothing and succeeds, so opening or printing a slip
    // starts no viewer and no printer.
    setenv("ZELOR_OPEN_COMMAND", "true", 1);
    setenv("ZELOR_PRINT_COMMAND", "true", 1);
    Prepara();
  }
  // A fresh database with three open titles of a slip account (1 to 3) and
  // the titles list on them.
  void Prepara() {
    // The order matters: the list works through base_, and base_ was given a raw pointer to the
    // session inside db_. Both must be gone before the assignment to db_ replaces that session. On
    // the first call the two pointers are empty and the resets do nothing.
    lista_.reset();
    base_.reset();
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Account 5 (bank 341) makes its slips locally; account 6 (bank 237) has TIPO_REMESSA 'PM' and
    // is the one the web-service tests use. Both approval rows leave HOMOLOGADO null, which is
    // what brings up the box of EmHomologacao. Employee 1 takes the database's USER as login.
    // Instruction 8 modifies the value ('V'), and 9 is the withdrawal instruction named by both
    // the account and the sales parameters. Text 5 is the e-mail text named by the finance
    // parameters.
    Sql(R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CALCULO_MORA) VALUES (1, 'METODO_A');
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, ENDERECO, CEP, BAIRRO, CIDADE, UF)
  VALUES (1, 'Frigorífico Modelo', '11.222.333/0001-81', 'Rua A', '79000000', 'Centro', 'Campo Grande', 'MS');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (900, 900, 'Usuário', '1', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (77, 77, 'Mercado', '12345678000195', 1);
INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 77, 'FI', 'financeiro@mercado.example');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, ALTERAR_TITULO) VALUES (1, 900, 'Usuário', USER, 1);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF)
  VALUES (77, 77, 'Mercado Bom Preço', 'J', '12.345.678/0001-95', 'Av. B', '10', 'Vila', 'Dourados', '79800-000', 'MS');
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO, SEQ_CONTA_CORRENTE_DEFAULT) VALUES (341, 'Banco 341', 5);
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO, SEQ_CONTA_CORRENTE_DEFAULT) VALUES (237, 'Banco 237', 6);
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, DIGITO_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 1234, '5', 341, 'Centro');
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, DIGITO_AGENCIA, CODIGO_BANCO, NOME) VALUES (2, 4321, '0', 237, 'Sul');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NOME, SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO_CONTA,
  CODIGO_CEDENTE, DIGITO_CEDENTE, CODIGO_EMPRESA, POSTO_AGENCIA, INSTRUCAO_COB_CANCELAMENTO)
  VALUES (5, 'Conta Cobrança', 1, '12345', '6', '1234567', '0', 1, '01', 9);
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NOME, SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO_CONTA,
  CODIGO_CEDENTE, DIGITO_CEDENTE, CODIGO_EMPRESA, TIPO_REMESSA)
  VALUES (6, 'Conta Serviço', 2, '0012345', '6', '0012345', '6', 1, 'PM');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'R');
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (1, 'Vendas', 1, 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO ZELOR_FIN.CARTEIRA (ID_CARTEIRA, CARTEIRA_IMPRESSAO, ESPECIE_BOLETO, DIAS_PROTESTO) VALUES (109, NULL, 'DM', 0);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA, PERCENTUAL_MORA_DIARIA, MULTA)
  VALUES (1, 'Cobrança', 'CO', 109, 0.33, 2);
INSERT INTO ZELOR_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO)
  VALUES (1, 1, 5, NULL);
INSERT INTO ZELOR_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO)
  VALUES (2, 1, 6, NULL);
INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO) VALUES (1, 1, 5);
INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, DESCONTO_ABATIMENTO_BOLETO, CODIGO_INSTRUCAO_CANCELAMENTO) VALUES (1, 0, 9);
INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (1, 'Financeiro');
INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES (5, 1, 'Seu boleto', 'Segue o boleto.');
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO, ATUALIZA_TITULO)
  VALUES (8, 'Novo valor', 'V', 'N', 1);
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES (9, 'Retirada do banco');
)");
    // Titles 100/1 to 100/3 are alike: 250 each, issued today, due in 30 days, on account 5. The
    // tests rely on these numbers, for example 250 less a settlement of 50 gives an open value of
    // 200.
    for (int t = 1; t <= 3; ++t)
      Sql("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
          "DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, CODIGO_CLIENTE, CODIGO_BANCO, "
          "SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, ORIGEM, MANUAL, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO) VALUES (" +
          std::to_string(t) + ", '100/" + std::to_string(t) + "', 1, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, TRUNC(SYSDATE) + 30, 250, 77, 341, 5, 1, 'D', 1, 1, 1)");
    // Titles 1 to 3 were inserted with literal ids, without drawing from the sequence. Ten draws
    // move it on, so that a title generated by the code, such as the temporary one of the
    // credit-bureau slip, does not collide with them.
    for (int i = 0; i < 10; ++i) db_.session->Scalar("SELECT ZELOR_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL");
    lista_.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
    // The search is run here so that a test may call Locate on Titulos() at once, as the
    // complementary print test does without going through Abre.
    lista_->B_PesquisaClick(nullptr);
  }
  // The goods-return hook is global, so it is cleared here too, in case a test ended before doing
  // so itself. The error_code overload keeps a failed removal of the folder from throwing; base_
  // and db_ go afterwards with the members.
  void TearDown() override {
    RegistraModoDevolucao(nullptr);
    lista_.reset();
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  // Takes one statement or several separated by semicolons, and runs them in the same session the
  // forms use.
  void Sql(const std::string& s) { db_.database->RunScript(*db_.session, s, "fixture"); }
  // Reads the integer part of the value without a null check, so it suits counts and lengths; use
  // Texto where the column may be null.
  int64_t Conta(const std::string& s) { return db_.session->Scalar(s).integer; }
  // A null comes back as the text "<null>", so a test can require a column to be null, or not to
  // be, with a plain string comparison.
  std::string Texto(const std::string& s) {
    const oracle::Value v = db_.session->Scalar(s);
    return v.IsNull() ? "<null>" : v.text;
  }
  // This is the list's own dataset, and the editor edits the title in it. That is why a test can
  // look at the state of the edit here while the editor is open.
  TQuery& Titulos() { return *lista_->Q_Titulo_Receber; }
  // Opens title `chave` on its "Boleto" tab; the editor is closed afterwards.
  void Abre(ui::testing::Session& s, int chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe&)>& driver) {
    // Closing and opening reads the rows again, so the editor sees what the test changed by SQL
    // after the list was first filled.
    Titulos().Close();
    Titulos().Open();
    // A failed ASSERT leaves this function only, not the test that called it: the failure is
    // recorded and the driver does not run.
    ASSERT_TRUE(Titulos().Locate("CHAVE", Variant(chave)));
    // The driver is registered first because B_AlteraClick below shows the editor modally. It runs
    // inside that click, so the references captured here are still alive.
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      ui::testing::ChooseTab(e.PageControl1, e.TabBoleto);
      driver(e);
      // Cancel drops the edit open on the row and CancelUpdates the cached changes, so the editor
      // closes with nothing of the title left to save.
      Titulos().Cancel();
      Titulos().CancelUpdates();
      e.Close();
    });
    lista_->B_AlteraClick(nullptr);
  }
  // A stored slip of the title, as a run leaves it.
  void BoletoGravado(int titulo) {
    // Only the opening of a PDF, which is enough because the tests check the file's name and
    // presence and not its pages.
    const std::string pdf = "%PDF-1.4 teste";
    db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, "
                      "NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO) VALUES "
                      "(ZELOR_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, :N, :B, USER, SYSDATE, 'M', 250)",
                      {{"T", oracle::Value::Int(titulo)},
                       {"N", oracle::Value::Str("Tit" + std::to_string(titulo) + ".pdf")},
                       {"B", oracle::Value::Bytes(std::vector<uint8_t>(pdf.begin(), pdf.end()))}});
  }

  // Declared first and therefore destroyed last: the list and base_ depend on the session held
  // here.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista_;
  std::string pasta_;
};

// The account is under approval: each local slip says so first.
void EmHomologacao(ui::testing::Session& s) {
  // Registers one box, so it is called once before each click that should make a local slip. A
  // click that merely shows a slip already made gets no such call.
  s.ExpectBox(".:: Advertência ::.", "ATENÇÃO! Conta Corrente em Homologação!", MB_OK | MB_ICONWARNING);
}

// The renewal and the substitute of a settled title refuse with this same text.
const char* const kComplementar =
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!";

// Each action's refusal, on a title set up for it; none opens a dialog or
// stores anything.
TEST_F(TituloBoleto, EachActionRefusesWhatItMayNotDo) {
  // The button is held as a pointer to member because the editor does not exist yet when the table
  // is built; it is applied to the instance that Abre hands to the driver. The last field has a
  // default, so that only the goods-return case needs to name it.
  struct Caso {
    const char* nome;
    std::string preparo;
    bool comBoleto;
    TSpeedButton* TF_Titulo_Receber_Novo_Detalhe::*botao;
    TMsgDlgType tipo;
    std::string mensagem;
    bool devolucao = false;
  };
  // Links title 1 to invoice 4521, whose SITUACAO is 'E'; the number turns up in the expected
  // message.
  const std::string nota =
      "INSERT INTO ZELOR_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO) VALUES (50, 'E', 4521);"
      "INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, "
      "CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, ID_NOTA_FISCAL) VALUES (50, 1, 4521, 1, 77, '5101', TRUNC(SYSDATE), 50);"
      "INSERT INTO ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 50);";
  // Settles 50 of the 250, so the title has a settlement and is still open.
  const std::string baixa =
      "INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, "
      "VALOR_LIQUIDO) VALUES (1, TRUNC(SYSDATE), 50, 50);";
  // Makes title 1 the destination of a conversion of title 2 with ORIGEM 'B', which marks it as
  // born of a substitute or complementary slip.
  const std::string conversao =
      "INSERT INTO ZELOR_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, ORIGEM) VALUES (3, 'B');"
      "INSERT INTO ZELOR_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
      "SEQUENCIAL_TITULO_DESTINO) VALUES (3, 3, 2, 1);";
  using D = TF_Titulo_Receber_Novo_Detalhe;
  // No case gives the title instruction 9. The complement and substitute cases that expect another
  // message therefore also show that the withdrawal check comes after those refusals. Moving it
  // earlier would change the message in all of them. "Complement of a complement" includes a
  // settlement, so that the lack of one cannot be the reason for refusing.
  const std::vector<Caso> casos = {
      {"invoice not authorised", nota, true, &D::b_visualiza_boleto, mtError,
       "Só é possível visualizar o boleto se a Nota Fiscal 4521 estiver Autorizada! Por favor, verifique!"},
      {"renewal after a settlement", baixa, false, &D::b_atualiza_boleto, mtInformation, kComplementar},
      {"renewal after a value instruction",
       "INSERT INTO ZELOR_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
       "CODIGO_INSTRUCAO_COBRANCA, DATA) VALUES (1, 1, 8, SYSDATE);",
       true, &D::b_atualiza_boleto, mtInformation,
       "Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção Substituir ou "
       "Complementar!"},
      {"complement without a slip", baixa, false, &D::b_complementar_boleto, mtInformation,
       "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!"},
      {"complement without a settlement", "", true, &D::b_complementar_boleto, mtInformation,
       "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção Substituir!"},
      {"complement of a complement", baixa + conversao, true, &D::b_complementar_boleto, mtError,
       "Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto Substituto ou Complementar! "},
      {"substitute of a complement", conversao, true, &D::b_substitui_boleto, mtError,
       "Não é permitido gerar um Boleto Substituto de um Título que foi originado de um Boleto Substituto ou Complementar! "},
      {"substitute after a settlement", baixa, true, &D::b_substitui_boleto, mtInformation, kComplementar},
      {"substitute without the withdrawal instruction", "", true, &D::b_substitui_boleto, mtInformation,
       "Operação não permitida! O título não possui a instrução (9) de retirada do banco. Por favor verifique!"},
      {"complement without the withdrawal instruction", baixa, true, &D::b_complementar_boleto, mtInformation,
       "Operação não permitida! O título não possui a instrução (9) de retirada do banco, ou já está baixado. Por favor "
       "verifique!"},
      {"renewal during a goods return", "", false, &D::b_atualiza_boleto, mtInformation,
       "Operação não permitida durante a devolução de mercadorias: o boleto deve ser gerado depois de concluída a "
       "devolução.",
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new database for each case: the preparation scripts repeat fixed ids, such as conversion
    // 3, and rows of an earlier case would change which refusal applies.
    Prepara();
    if (!c.preparo.empty()) Sql(c.preparo);
    if (c.comBoleto) BoletoGravado(1);
    // Registered before the editor opens. Outside the goods-return case the hook is cleared, which
    // leaves the ordinary rules in force.
    RegistraModoDevolucao(c.devolucao ? std::function<bool()>([] { return true; }) : nullptr);
    // Counted after the preparation, so a slip stored by BoletoGravado is part of the starting
    // number (1 with it, 0 without).
    const int64_t antes = Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO");
    ui::testing::Session s;
    Abre(s, 1, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      // Must precede the click, since the message is raised and answered within it.
      s.ExpectMessage(c.tipo, c.mensagem, Buttons({mbOK}));
      Click(e.*c.botao);
    });
    s.Verify();
    RegistraModoDevolucao(nullptr);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), antes);
    // A substitute or a complement could also create a title; the three of the fixture must still
    // be the only ones.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER"), 3);
  }
}

// With the approval rows gone, account 12345 has no row for collection kind 1, which the message
// shows padded to five digits as 00001. The double blank after it belongs to the text compared. No
// modal dialog is registered, as the renewal must end at the warning.
TEST_F(TituloBoleto, RenewalWithoutApprovalRowWarnsAndShowsNoDialog) {
  Sql("DELETE FROM ZELOR_FIN.HOMOLOGACAO_BOLETO");
  ui::testing::Session s;
  Abre(s, 1, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectBox(".:: Advertência ::.",
                "ATENÇÃO: Não está homologada a impressão de boleto para a conta 12345, espécie de cobrança 00001  e não "
                "será possível a emissão do boleto, por favor, contacte o administrador do sistema!",
                MB_ICONWARNING);
    Click(e.b_atualiza_boleto);
  });
  s.Verify();
}

// The dialog's checks at its edges: the justification's length, the base
// date of the updated value, the fixed value option, the hidden e-mail.
TEST_F(TituloBoleto, OptionsDialogRules) {
  ui::testing::Session s;
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> d(
      ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr, &F_Titulo_Receber_Novo_Detalhe_Boleto));
  // The title must be set before the dialog is shown. The call itself already stores the title's
  // number in CLAUSULA_IN under key 10, as the next check shows.
  d->setSequencialTitulo(1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO = 1"), 1);
  // Shown without going modal, so the test keeps control and can click several times on the same
  // dialog.
  d->Show();
  EXPECT_TRUE(d->B_Envia->Visible());
  const std::string curta = "ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.";
  // nine characters, one of them accented: refused
  d->mmJustificativa->SetText("açougue 1");
  // The length must be counted in characters: "açougue 1" has 9, but takes 10 bytes in UTF-8
  // because of the ç, so a count of bytes would let it through.
  s.ExpectMessage(mtWarning, curta, Buttons({mbOK}));
  Click(d->B_Visualiza);
  s.Verify();
  EXPECT_FALSE(d->NovoBoletoGerado);
  // "Valor Atualizado" of a title due in 30 days: not before that day
  d->mmJustificativa->SetText("segunda via");
  d->rdgValorDocumento->SetItemIndex(2);
  // Choosing the updated value puts the title's original due date into the base date, here 30 days
  // from today.
  EXPECT_EQ(DateOf(d->edtDataBase->Date()), DateOf(Date()) + 30);
  // Ten days ahead is later than today but earlier than the due date, so this can break only the
  // due-date rule.
  d->edtDataBase->SetDate(DateOf(Date()) + 10);
  s.ExpectMessage(mtInformation, "A Data Base não pode ser menor que a data de vencimento!", Buttons({mbOK}));
  Click(d->B_Visualiza);
  s.Verify();
  // a title due in the past: not before today
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = TRUNC(SYSDATE) - 5 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  // Yesterday is later than the new due date, five days back, but earlier than today, so this can
  // break only the rule on the current date. The dialog was not given the title again: the check
  // must take the due date from the database at the click, or the first message would come back.
  d->edtDataBase->SetDate(DateOf(Date()) - 1);
  s.ExpectMessage(mtInformation, "A Data Base não pode ser menor que a data corrente!", Buttons({mbOK}));
  Click(d->B_Visualiza);
  s.Verify();
  // None of the three refusals above may have stored a slip.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 0);
  // ten characters: a slip made once, shown again by the next click
  d->rdgValorDocumento->SetItemIndex(0);
  d->edtDataBase->SetDate(DateOf(Date()));
  d->mmJustificativa->SetText("açougue 10");
  EmHomologacao(s);
  Click(d->B_Visualiza);
  s.Verify();
  EXPECT_TRUE(d->NovoBoletoGerado);
  // Once the slip exists its value is settled, so the choice of value is locked.
  EXPECT_FALSE(d->rdgValorDocumento->Enabled());
  // No second approval box is registered: printing must reuse the slip just made. Making another
  // would raise the box again and bring the count to 2.
  Click(d->B_Imprime);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 1"), 1);

  // the discount parameter fixes the value at the original one, without a base date
  d->habilitaOpcaoValorDocumento(true);
  EXPECT_FALSE(d->rdgValorDocumento->Enabled());
  // Index 0 is the original value, the one the fixed option has to leave selected.
  EXPECT_EQ(d->rdgValorDocumento->ItemIndex(), 0);
  EXPECT_TRUE(d->edtDataBase->ReadOnly());
  EXPECT_EQ(d->edtDataBase->Color(), clBtnFace);
  // no e-mail of slips for the company: "&Envia" is hidden
  Sql("UPDATE ZELOR_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0");
  // The e-mail parameter is read when the dialog is shown, so it has to be closed and shown again
  // for the change to take effect.
  d->Close();
  d->Show();
  EXPECT_FALSE(d->B_Envia->Visible());
  EXPECT_FALSE(d->B_Envia->Enabled());
  s.Verify();
}

// "Atualizar" opens the dialog, whose slip appears in the list; "Envia"
// then hands the newest slip to the composer with the company's text.
TEST_F(TituloBoleto, NewSlipThroughTheDialogThenItsEmail) {
  BoletoGravado(1);
  // The stored slip is dated a day back so that the creation date decides which one is newest, and
  // renamed so that its file cannot be mistaken for the new one.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER_BOLETO SET DATA_CRIACAO = SYSDATE - 1, NOME_ARQUIVO = 'Antigo.pdf'");
  ui::testing::Session s;
  Abre(s, 1, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    EXPECT_EQ(e.qryTituloReceberBoleto->RecordCount(), 1);
    // A modal inside a modal: this driver runs during the click on the renewal button below, while
    // the driver of the editor is still running.
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe_Boleto>([&](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
      EXPECT_TRUE(d.rdgValorDocumento->Enabled());
      d.mmJustificativa->SetText("pedido do cliente");
      EmHomologacao(s);
      Click(d.B_Visualiza);
      d.Close();
    });
    Click(e.b_atualiza_boleto);
    // The editor must have reloaded its list once the dialog closed. If this fails, only the
    // driver is left; Abre still cancels the edit and closes the editor.
    ASSERT_EQ(e.qryTituloReceberBoleto->RecordCount(), 2);
    // The newest slip is expected in the first row, ahead of the one dated yesterday.
    e.qryTituloReceberBoleto->First();
    EXPECT_EQ(e.qryTituloReceberBoleto->FieldByName("JUSTIFICATIVA").AsString(), "pedido do cliente");
    EXPECT_EQ(e.qryTituloReceberBoleto->FieldByName("DESCRICAO_ORIGEM").AsString(), "Manual");
    // Kept from the list to be compared with the attachment in the composer.
    const std::string novo = e.qryTituloReceberBoleto->FieldByName("NOME_ARQUIVO").AsString();

    // Answering Yes is what leads on to the composer, so both expectations are registered before
    // the single click below.
    s.ExpectMessage(mtConfirmation, "Deseja Gerar Notificação para o Título Selecionado?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    s.ExpectModal<TF_Notify>([&](TF_Notify& n) {
      // Subject and message come from automatic text 5, reached through the company's
      // ID_AUTO_TEXTO. The message is searched for the text, which allows the composer to put
      // other words around it.
      EXPECT_EQ(n.edtAssunto->Text(), "Seu boleto");
      EXPECT_NE(n.meMensagens->Text().find("Segue o boleto."), std::string::npos);
      ASSERT_EQ(n.Anexos().Count(), 1);
      EXPECT_EQ(n.Anexos()[0], novo);  // the newest slip only
      n.Close();
    });
    Click(e.b_envia_boleto);
  });
  s.Verify();
}

// The credit-bureau slip: refused while the remittance is open; once closed,
// the slip is stored on the item and the temporary title is gone, also when
// the slip fails.
TEST_F(TituloBoleto, CreditBureauSlipAndItsTemporaryTitle) {
  // Remittance 77 has no closing date and so counts as open. Its item asks for a slip of 300 due
  // in 10 days, unlike title 1 itself with 250 in 30 days, which is why a temporary title is
  // needed.
  Sql(R"(
INSERT INTO ZELOR_FIN.SERASA_PEFIN (ID_SERASA_PEFIN, NUMERO_REMESSA) VALUES (1, 77);
INSERT INTO ZELOR_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, ID_SERASA_PEFIN, SEQUENCIAL_TITULO_RECEBER, VALOR_BOLETO,
  DATA_VENCIMENTO, DATA_BASE, ID_ESPECIE_COBRANCA) VALUES (4, 1, 1, 300, TRUNC(SYSDATE) + 10, TRUNC(SYSDATE), 1);
INSERT INTO ZELOR_FIN.SERASA_PEFIN_ITEM_DOCUMENTO (ID_SERASA_PEFIN_ITEM, INDICADOR_TIPO_COMUNICADO, SEQUENCIAL_TITULO_RECEBER)
  VALUES (4, 'B', 1);
)");
  ui::testing::Session s;
  // An empty message stands for success: the approval box of a local slip is then expected and the
  // type is not used. Abre leaves the editor on its slip tab, so the credit-bureau tab is chosen
  // before the click.
  auto clica = [&](TMsgDlgType tipo, const std::string& mensagem) {
    Abre(s, 1, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      ui::testing::ChooseTab(e.PageControl1, e.TabSerasa);
      if (!mensagem.empty()) s.ExpectMessage(tipo, mensagem, Buttons({mbOK}));
      else EmHomologacao(s);
      Click(e.b_visualiza_boleto_serasa);
    });
  };
  clica(mtError,
        "Atenção! Não é possivel visualizar o boleto pois a remessa 77 ainda não foi fechada. Por favor, verifique!");
  s.Verify();

  Sql("UPDATE ZELOR_FIN.SERASA_PEFIN SET DATA_FECHAMENTO = SYSDATE, USUARIO_FECHAMENTO = USER");
  // a temporary title the slip refuses: the title of an account without any
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  // Title 1 has lost its bank, so the slip fails after the remittance has passed its check. The
  // two blanks after "nota" are part of the text compared.
  clica(mtError, "O título referente a nota  não esta relacionado a nenhum banco!");
  s.Verify();
  // The failure must also clean up: three titles again, and no generated title left on the item.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER"), 3);
  EXPECT_EQ(Texto("SELECT SEQUENCIAL_TITULO_GERADO FROM ZELOR_FIN.SERASA_PEFIN_ITEM"), "<null>");

  // The bank is put back so that the same click can now succeed.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  clica(mtInformation, "");
  s.Verify();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER"), 3);
  EXPECT_EQ(Texto("SELECT SEQUENCIAL_TITULO_GERADO FROM ZELOR_FIN.SERASA_PEFIN_ITEM"), "<null>");
  // The typed line of a Brazilian bank slip has 47 digits; this length shows it is stored without
  // dots or blanks.
  EXPECT_EQ(Conta("SELECT LENGTH(LINHA_DIGITAVEL) FROM ZELOR_FIN.SERASA_PEFIN_ITEM"), 47);
  // This slip belongs to the remittance item, so nothing may appear among the ordinary slips of
  // the title.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 0);
}

// With the withdrawal instruction and an updated value, "Complementar" (after
// a settlement) and "Substituir" (before one) open the complementary screen
// in their mode; the editor is then refreshed.
TEST_F(TituloBoleto, ComplementAndSubstituteOpenTheComplementaryScreen) {
  // The settlement flag tells the two cases apart: a complement demands a settlement and a
  // substitute refuses one. The letter is the mode the screen must be given, and the caption is
  // what the user sees of it.
  struct Caso {
    TSpeedButton* TF_Titulo_Receber_Novo_Detalhe::*botao;
    bool baixa;
    const char* origem;
    const char* legenda;
  };
  using D = TF_Titulo_Receber_Novo_Detalhe;
  for (const Caso& c : {Caso{&D::b_complementar_boleto, true, "C", "Título a Receber Detalhe - Boleto Complementar"},
                        Caso{&D::b_substitui_boleto, false, "S", "Título a Receber Detalhe - Boleto Substituto"}}) {
    SCOPED_TRACE(c.origem);
    Prepara();
    BoletoGravado(1);
    // Instruction 9 is the withdrawal from the bank; without it both buttons stop with a message,
    // as in the refusals test.
    Sql("INSERT INTO ZELOR_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, DATA) VALUES (1, 1, 9, SYSDATE)");
    if (c.baixa)
      Sql("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
          "VALUES (1, TRUNC(SYSDATE), 50, 50)");
    ui::testing::Session s;
    Abre(s, 1, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(
          [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& f) {
            EXPECT_EQ(f.v_origem_processo, c.origem);
            EXPECT_EQ(f.Caption(), c.legenda);
            f.Close();
          });
      // Returns after the complementary screen has closed and the editor has refreshed, so the
      // checks below see the reopened state.
      Click(e.*c.botao);
      // the opening ran again: the first tab, the title in edit with its open value
      EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheet1);
      EXPECT_EQ(Titulos().State(), dsEdit);
      // With the settlement 250 - 50 = 200 remains open; without it the whole 250.
      EXPECT_DOUBLE_EQ(Titulos().FieldByName("VALOR_ABERTO").AsFloat(), c.baixa ? 200 : 250);
    });
    s.Verify();
  }
}

// The complementary screen's "Imprime" on the title it generated: the slip
// dialog while it has none, else the stored slip shown, or for a
// web-service account the title sent again and printed there.
TEST_F(TituloBoleto, ComplementaryPrintByTheGeneratedTitlesSlip) {
  // Plays the slip service on local addresses. Its Ids() tell how many titles were sent to it.
  framework::testing::BoletoPeer peer;
  peer.Start();
  const std::string segredos = pasta_ + "/segredos";
  // The unnamed stream is closed at the end of the statement, so the content is on disk before the
  // mode is changed and the path is handed on.
  std::ofstream(segredos) << "SLIP_SERVICE_TOKEN=0123456789abcdef0123456789abcdef\n";
  chmod(segredos.c_str(), 0600);
  const std::string saida = pasta_ + "/saida";
  // setenv copies its arguments, so the strings of this temporary list need not outlive the loop.
  for (const auto& [nome, valor] : std::initializer_list<std::pair<const char*, std::string>>{
           {"ZELOR_SERVICE_SECRETS", segredos}, {"ZELOR_SLIP_SERVICE_URL", peer.ServiceUrl()},
           {"ZELOR_SLIP_DOWNLOAD_URL", peer.DownloadUrl()}, {"ZELOR_SLIP_CNPJ_SH", "11222333000181"},
           {"ZELOR_SLIP_CNPJ_CEDENTE", "44555666000199"}, {"ZELOR_SLIP_BATCH_WAIT_MS", "0"},
           {"ZELOR_FILES_OUT", saida}})
    setenv(nome, valor.c_str(), 1);
  // Title 2 is the destination of the conversion of title 1, that is, the title generated from it.
  Sql("INSERT INTO ZELOR_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, ORIGEM) VALUES (3, 'B');"
      "INSERT INTO ZELOR_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
      "SEQUENCIAL_TITULO_DESTINO) VALUES (3, 3, 1, 2);");
  // The screen starts from the current row of the list, so title 1 must be current before the
  // button is used; the dialog must nevertheless receive title 2.
  ASSERT_TRUE(Titulos().Locate("CHAVE", Variant(1)));
  ui::testing::Session s;
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
      ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
  // no slip yet: the dialog, for the generated title
  s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe_Boleto>([&](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
    EXPECT_DOUBLE_EQ(d.SequencialTitulo, 2);
    d.Close();
  });
  // The handler is called directly, so the screen itself does not have to be shown.
  f->B_ImprimeClick(f->B_Imprime);
  s.Verify();
  // its stored slip, shown
  BoletoGravado(2);
  // The same call takes another path now that title 2 has a slip: no dialog is expected and the
  // stored bytes are written to the output folder under the stored name.
  f->B_ImprimeClick(f->B_Imprime);
  EXPECT_TRUE(std::filesystem::exists(saida + "/Tit2.pdf"));
  // a web-service account: sent and printed by the service
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237, SEQUENCIAL_CONTA_CORRENTE = 6 WHERE SEQUENCIAL_TITULO_RECEBER = 2");
  // Title 2 still has its stored slip, but it now sits on account 6, and the account decides: the
  // title is sent to the service.
  f->B_ImprimeClick(f->B_Imprime);
  s.Verify();
  EXPECT_EQ(peer.Ids().size(), 1u);
  int impressos = 0;
  // rfind with position 0 tests for the prefix, and the result adds 0 or 1. Tit2.pdf, already in
  // the folder, is not counted.
  for (const auto& e : std::filesystem::directory_iterator(saida))
    impressos += e.path().filename().string().rfind("Boletos_", 0) == 0;
  EXPECT_EQ(impressos, 1);
  // Cleared so that later tests do not write into this folder, which TearDown removes.
  unsetenv("ZELOR_FILES_OUT");
  peer.Stop();
}

// An account whose remittance goes through the web service: the dialog
// sends the title there and stores the slip it prints, never through the
// local slip; "&Envia" goes the same way.
TEST_F(TituloBoleto, WebServiceAccountSlipsGoThroughTheService) {
  framework::testing::BoletoPeer peer;
  peer.Start();
  const std::string segredos = pasta_ + "/segredos";
  std::ofstream(segredos) << "SLIP_SERVICE_TOKEN=0123456789abcdef0123456789abcdef\n";
  chmod(segredos.c_str(), 0600);
  setenv("ZELOR_SERVICE_SECRETS", segredos.c_str(), 1);
  setenv("ZELOR_SLIP_SERVICE_URL", peer.ServiceUrl().c_str(), 1);
  setenv("ZELOR_SLIP_DOWNLOAD_URL", peer.DownloadUrl().c_str(), 1);
  setenv("ZELOR_SLIP_CNPJ_SH", "11222333000181", 1);
  setenv("ZELOR_SLIP_CNPJ_CEDENTE", "44555666000199", 1);
  // Both waits are set to zero to keep the test from pausing between its calls to the service.
  setenv("ZELOR_SLIP_PDF_WAIT_MS", "0", 1);
  setenv("ZELOR_SLIP_BATCH_WAIT_MS", "0", 1);
  // Titles 2 and 3 move to the web-service account; title 1 stays on the local one until the last
  // part of the test.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237, SEQUENCIAL_CONTA_CORRENTE = 6 "
      "WHERE SEQUENCIAL_TITULO_RECEBER IN (2, 3)");
  // Title 3 already has a bank number, which must survive the sending, whereas title 2 has to be
  // given one.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '000777' WHERE SEQUENCIAL_TITULO_RECEBER = 3");
  ui::testing::Session s;
  for (int titulo : {2, 3}) {
    SCOPED_TRACE(titulo);
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> d(
        ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr, &F_Titulo_Receber_Novo_Detalhe_Boleto));
    d->setSequencialTitulo(titulo);
    d->Show();
    d->mmJustificativa->SetText("registro no banco");
    // the company sends no notices without a sender: the e-mail's own failure
    if (titulo == 3) s.ExpectMessage(mtError, "Falha ao gerar Notificação de Envio de E-mail.", Buttons({mbOK}));
    // Title 2 goes by the print button and title 3 by the e-mail button. No approval box is
    // registered although the approval row of account 6 is as open as that of account 5: the
    // warning belongs to the local slip.
    Click(titulo == 2 ? d->B_Imprime : d->B_Envia);
    s.Verify();
    const std::string t = std::to_string(titulo);
    // The id given by the service is stored on the title, which shows that it was sent.
    EXPECT_NE(Texto("SELECT ID_INTEGRACAO_PLUGBOLETO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + t),
              "<null>");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = " + t), 1);
    // not the local slip: no typed line of our own
    EXPECT_EQ(Texto("SELECT LINHA_DIGITAVEL_BOLETO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + t),
              "<null>");
  }
  EXPECT_NE(Texto("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 2"), "<null>");
  EXPECT_EQ(Texto("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3"), "000777");

  // the account's range used up: the failed number is reported and nothing is sent
  Sql("UPDATE ZELOR_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_INI = 1, NOSSO_NUMERO_FIM = 1, NUMERO_BOLETO = 1 "
      "WHERE SEQUENCIAL_CONTA_CORRENTE = 6");
  // Title 1 has no bank number of its own and must ask for one, so it runs into the exhausted
  // range; title 3, with its number, would not.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237, SEQUENCIAL_CONTA_CORRENTE = 6 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  // Taken before the click, to be compared afterwards: a title without a number must not reach the
  // service.
  const size_t enviados = peer.Ids().size();
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> d(
      ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr, &F_Titulo_Receber_Novo_Detalhe_Boleto));
  d->setSequencialTitulo(1);
  d->Show();
  d->mmJustificativa->SetText("registro no banco");
  // Only the part of the message that names the range is required, so the rest of its wording may
  // change.
  s.ExpectErrorBox("").TextMatches([](const std::string& m) { return m.find("faixa de nosso número") != std::string::npos; });
  Click(d->B_Imprime);
  s.Verify();
  EXPECT_EQ(peer.Ids().size(), enviados);
  // The failed attempt must not leave a number on the title either.
  EXPECT_EQ(Texto("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1"), "<null>");
  peer.Stop();
}

}  // namespace
