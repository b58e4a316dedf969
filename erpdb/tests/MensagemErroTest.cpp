/*
 * Feeds database messages to MensagemErro and compares each result with the exact text a user
 * should see. The cases cover codes with a fixed sentence, codes whose sentence takes a column
 * name from the message, application errors and messages that pass through as they came.
 */
#include <gtest/gtest.h>

#include "erpdb/packages/Packages.h"

namespace {

// Both members point at string literals, so a case owns nothing.
struct Case {
  const char* message;
  const char* shown;
};

TEST(MensagemErro, TurnsDatabaseMessagesIntoUserTexts) {
  // The same code can lead to different texts: ORA-01400 with a quoted column names its last part,
  // NOME, while without one it gives a general sentence. ORA-12899 yields two details, the column
  // UF and the maximum 2, and leaves out the actual length 3.
  const Case cases[] = {
      {"ORA-00001: unique constraint (ZELOR_VEN.VEN0580_0002) violated",
       "Registro duplicado: já existe um registro com estes dados."},
      // The data layer puts its own text in front of the database's.
      {"General SQL error.\nORA-00001: unique constraint (ZELOR_FIN.FIN0010_0001) violated",
       "Registro duplicado: já existe um registro com estes dados."},
      {"ORA-02290: check constraint (ZELOR_VEN.VEN0580_0009) violated",
       "Os dados informados não atendem às regras do cadastro. Verifique os valores digitados."},
      {"ORA-01400: cannot insert NULL into (\"ZELOR_VEN\".\"ENTIDADE\".\"NOME\")", "O campo NOME deve ser informado."},
      {"ORA-01407: cannot update (\"ZELOR_FIN\".\"CLIENTE\".\"RAZAO_SOCIAL\") to NULL",
       "O campo RAZAO_SOCIAL deve ser informado."},
      {"ORA-01400: cannot insert NULL", "Um campo obrigatório não foi informado."},
      {"ORA-02291: integrity constraint (ZELOR_FIN.FIN0010_0003) violated - parent key not found",
       "O registro relacionado informado não está cadastrado."},
      {"ORA-02292: integrity constraint (ZELOR_VEN.VEN0582_0003) violated - child record found",
       "O registro não pode ser excluído porque está relacionado a outras informações no sistema."},
      {"Master has detail records.",
       "O registro não pode ser excluído porque está relacionado a outras informações no sistema."},
      {"ORA-12899: value too large for column \"ZELOR_VEN\".\"ENTIDADE\".\"UF\" (actual: 3, maximum: 2)",
       "O valor informado para o campo UF excede o tamanho máximo de 2 caracteres."},
      {"ORA-00054: resource busy and acquire with NOWAIT specified",
       "O registro está em uso por outro usuário. Tente novamente em instantes."},
      // Application errors of the packages show their own text, without the call stack.
      {"ORA-20001: Título já liquidado!\nORA-06512: at \"ZELOR_FIN.PKG_TITULO_RECEBER\", line 10",
       "Título já liquidado!"},
      {"ORA-20999: Período contábil fechado.", "Período contábil fechado."},
      // Unknown messages, and messages without a database code, pass unchanged.
      {"ORA-00942: table or view does not exist", "ORA-00942: table or view does not exist"},
      {"Sequence ZELOR.SQ_X não existe!", "Sequence ZELOR.SQ_X não existe!"},
      {"CTB_ONLINE: lançamento sem conta", "CTB_ONLINE: lançamento sem conta"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the streamed message tells which
  // case failed, since they all share this one line.
  for (const Case& c : cases) EXPECT_EQ(erpdb::packages::MensagemErro(c.message), c.shown) << c.message;
}

}  // namespace
