// ZELOR_VEN.PKG_ENTIDADE.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgEntidade(Registry& r) {
  const std::string pkg = "ZELOR_VEN.PKG_ENTIDADE.";
  // Making a customer of a pre-registration needs the pre-registered data
  // (name, documents, address), which this database does not keep.
  UnkeptProcedure(r, pkg + "EFETIVAR_PRE_CADASTRO_CLIENTE", {In("P_ID_ENTIDADE_PRE_CADASTRO")}, "os dados do pré-cadastro");

  // Modulo-11 check digit of a number (weights 2, 3, ... 11 from the right,
  // then again from 2): 11 - remainder, 0 when the remainder is 0 or 1.
  r.Function(pkg + "PA_CALCULAR_DV_11_A", {In("P_NUMERO", OraType::Varchar2)}, OraType::Number, [](Session&, Args& a) {
    if (a.IsNull(0)) return Value::Null();
    const std::string number = a.Text(0);
    int weight = 2;
    long long sum = 0;
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
      if (*it < '0' || *it > '9') continue;
      sum += (*it - '0') * weight;
      weight = weight == 11 ? 2 : weight + 1;
    }
    const long long rest = sum % 11;
    return Value::Int(rest > 1 ? 11 - rest : 0);
  });
}

}  // namespace erpdb::packages
