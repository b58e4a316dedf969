// ZELOR_VEN.PKG_ENTIDADE.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgEntidade(Registry& r) {
  const std::string pkg = "ZELOR_VEN.PKG_ENTIDADE.";
  // Makes a customer of a pending ('P') pre-registration: a new party with
  // its data and the customer role (code 1), its customer row, and the
  // pre-registration marked effective ('E') with the party, the date and
  // the user.
  const std::string efetivar = pkg + "EFETIVAR_PRE_CADASTRO_CLIENTE";
  r.Procedure(efetivar, {In("P_ID_ENTIDADE_PRE_CADASTRO")}, Guarded(efetivar, [](Session& s, Args& a) {
                if (a.IsNull(0)) return Value();
                const Session::Binds b = {{"P_PRE", a[0]}};
                // NVL turns an empty situation into ' ', so a Null result means that no
                // pre-registration has this key. That keeps the "not found" error apart from the
                // "not pending" one below.
                const Value situacao = s.Scalar(
                    "SELECT NVL(SITUACAO, ' ') FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO WHERE ID_ENTIDADE_PRE_CADASTRO = :P_PRE", b);
                if (situacao.IsNull()) oracle::RaiseApplicationError(-20001, "Pré-cadastro " + a.Text(0) + " não encontrado.");
                if (situacao.text != "P")
                  oracle::RaiseApplicationError(-20001, "O pré-cadastro " + a.Text(0) + " não está pendente.");
                // Drawn once and bound to every statement below, since the party, its role, its
                // customer row and the pre-registration must all carry the same key.
                const Value entidade = s.Scalar("SELECT ZELOR_VEN.SQ_ENTIDADE.NEXTVAL FROM DUAL");
                const Session::Binds e = {{"P_PRE", a[0]}, {"P_ENTIDADE", entidade}};
                // The party comes first because the rows that follow refer to it. The one sequence
                // number serves as both ID_ENTIDADE and CODIGO_ENTIDADE, and a missing party type
                // becomes 'J'.
                s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ, "
                       "RG_INSCRICAO, ENDERECO, NUMERO, COMPLEMENTO_ENDERECO, BAIRRO, CIDADE, CEP, UF, FONE, FAX, CELULAR, E_MAIL, "
                       "CAIXA_POSTAL, DATA_NASCIMENTO, DATA_CADASTRO, ATIVA) SELECT :P_ENTIDADE, :P_ENTIDADE, RAZAO_SOCIAL, FANTASIA, "
                       "NVL(TIPO_ENTIDADE, 'J'), CPF_CNPJ, RG_INSCRICAO, ENDERECO, ENDERECO_NUMERO, ENDERECO_COMPLEMENTO, "
                       "ENDERECO_BAIRRO, CIDADE, CEP, UF, FONE, FAX, CELULAR, E_MAIL, CAIXA_POSTAL, DATA_NASCIMENTO, SYSDATE, 1 "
                       "FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO WHERE ID_ENTIDADE_PRE_CADASTRO = :P_PRE",
                       e);
                // The role's key is looked up by its code, so the row is written only when a type
                // with code 1 exists.
                s.Exec("INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
                       "SELECT ZELOR_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :P_ENTIDADE, ID_TIPO_ENTIDADE "
                       "FROM ZELOR_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = 1",
                       e);
                // The customer code comes from its own sequence and differs from the party key;
                // ID_ENTIDADE is what ties the two together.
                s.Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC, "
                       "INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, FONE, E_MAIL, SEQUENCIAL_REGIAO_VENDA) "
                       "SELECT ZELOR_FIN.SQ_CLIENTE.NEXTVAL, :P_ENTIDADE, RAZAO_SOCIAL, FANTASIA, NVL(TIPO_ENTIDADE, 'J'), CPF_CNPJ, "
                       "RG_INSCRICAO, ENDERECO, ENDERECO_NUMERO, ENDERECO_BAIRRO, CIDADE, CEP, UF, FONE, E_MAIL, "
                       "SEQUENCIAL_REGIAO_VENDA FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO WHERE ID_ENTIDADE_PRE_CADASTRO = :P_PRE",
                       e);
                // Moving the situation off 'P' makes a later call for the same pre-registration
                // stop at the pending check instead of creating a second party and customer.
                s.Exec("UPDATE ZELOR_VEN.ENTIDADE_PRE_CADASTRO SET ID_ENTIDADE = :P_ENTIDADE, SITUACAO = 'E', "
                       "DATA_EFETIVACAO = SYSDATE, USUARIO_CRIACAO_EFETIVA = TRIM(USER) WHERE ID_ENTIDADE_PRE_CADASTRO = :P_PRE",
                       e);
                return Value();
              }));

  // Modulo-11 check digit of a number (weights 2, 3, ... 11 from the right,
  // then again from 2): 11 - remainder, 0 when the remainder is 0 or 1.
  r.Function(pkg + "PA_CALCULAR_DV_11_A", {In("P_NUMERO", OraType::Varchar2)}, OraType::Number, [](Session&, Args& a) {
    if (a.IsNull(0)) return Value::Null();
    const std::string number = a.Text(0);
    int weight = 2;
    long long sum = 0;
    // Worked example: "123" gives 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6.
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
      // Separators are skipped without using up a weight, so "12-3" gives the same digit as "123".
      if (*it < '0' || *it > '9') continue;
      sum += (*it - '0') * weight;
      // Ten weights are in use, so the eleventh digit from the right gets 2 again.
      weight = weight == 11 ? 2 : weight + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, hence the 0. Text
    // without digits sums to 0 and also gives 0.
    const long long rest = sum % 11;
    return Value::Int(rest > 1 ? 11 - rest : 0);
  });
}

}  // namespace erpdb::packages
