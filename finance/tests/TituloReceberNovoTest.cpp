// The receivable titles list's query: one title by its key, or the titles
// of the open/settled/overdue combination, of one company or of all.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "erpdb/Erpdb.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/tests/DataBase.h"

namespace {

// Holds two companies and three titles, one for each situation, so every expected set shows
// directly which situations were let through. The form is destroyed before the database and
// session it was created over.
class TituloReceberNovo : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Title 1 was due five days ago, title 2 is due in five days, and title 3 was due nine days
    // ago but settled yesterday. Dates relative to SYSDATE keep each title in its situation
    // whenever the tests run.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 900, 'Usuário', USER);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (2, 1, 2);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (1, 'Vendas');
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO, VALOR)
VALUES (1, 'VENCIDO', 1, 1, 1, 1, TRUNC(SYSDATE) - 5, 100);
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO, VALOR)
VALUES (2, 'A VENCER', 1, 1, 1, 1, TRUNC(SYSDATE) + 5, 200);
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO, VALOR, DATA_BAIXA)
VALUES (3, 'LIQUIDADO', 2, 2, 1, 1, TRUNC(SYSDATE) - 9, 300, TRUNC(SYSDATE) - 1);
)", "titulos");
    lista_.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
  }
  // Opens the list's query with the criteria set straight on its parameters, bypassing the
  // screen's controls. The flags take "S" or "N"; a company of 0 means all companies and a key of
  // 0 means no key.
  std::set<int> Abre(int empresa, const char* aberto, const char* liquidado, const char* vencido, int chave = 0) {
    TQuery* q = lista_->Q_Titulo_Receber;
    // Closed before the parameters change, so that Open runs the query again with the new values.
    q->Close();
    q->ParamByName("EMPRESA").SetAsFloat(empresa);
    q->ParamByName("ABERTO").SetAsString(aberto);
    q->ParamByName("LIQUIDADO").SetAsString(liquidado);
    q->ParamByName("VENCIDO").SetAsString(vencido);
    q->ParamByName("CHAVE").SetAsFloat(chave);
    q->Open();
    std::set<int> r;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->FieldByName("CHAVE").AsInteger());
    return r;
  }
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista_;
};

TEST_F(TituloReceberNovo, SituationCompanyAndKeyCriteria) {
  struct Caso {
    int empresa;
    const char *aberto, *liquidado, *vencido;
    std::set<int> titulos;
  };
  // Each flag admits one situation and the results add up: ABERTO gives title 2, VENCIDO title 1
  // and LIQUIDADO title 3. Title 3 is past its due date too, yet VENCIDO alone leaves it out
  // because it has been settled. The last case finds title 3 as the one title of company 2.
  for (const Caso& c : std::vector<Caso>{
           {0, "S", "N", "N", {2}},        // open, not yet due
           {0, "S", "S", "N", {2, 3}},     // not overdue, or settled
           {0, "S", "N", "S", {1, 2}},     // open
           {0, "N", "S", "N", {3}},        // settled
           {0, "N", "N", "S", {1}},        // open and overdue
           {0, "S", "S", "S", {1, 2, 3}},  // all
           {2, "S", "S", "S", {3}},        // one company
       }) {
    SCOPED_TRACE(std::to_string(c.empresa) + c.aberto + c.liquidado + c.vencido);
    EXPECT_EQ(Abre(c.empresa, c.aberto, c.liquidado, c.vencido), c.titulos);
  }
  // A key: that title alone, whatever the situation flags say.
  EXPECT_EQ(Abre(0, "S", "N", "N", 3), (std::set<int>{3}));
  // The detail form shows the list's current record. Abre has read to the end of a one-row result,
  // where title 3 is still the current record.
  EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->DBEdit1->Text(), "LIQUIDADO");
  // And back to the flags.
  EXPECT_EQ(Abre(0, "N", "S", "N"), (std::set<int>{3}));
  // Leaving out the key sets CHAVE back to 0, so title 3 from the earlier call must not return
  // here.
  EXPECT_EQ(Abre(0, "N", "N", "S"), (std::set<int>{1}));
}

}  // namespace
