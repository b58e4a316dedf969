// ZELOR_GER.PKG_OBJETO_CUSTO_FUNCIONARIO.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgObjetoCustoFuncionario(Registry& r) {
  // The level of a classification such as "1.02.003": its count of '.'
  // separated parts less one (0 for a top-level object).
  r.Function("ZELOR_GER.PKG_OBJETO_CUSTO_FUNCIONARIO.NIVEL", {In("P_CLASSIFICACAO", OraType::Varchar2)}, OraType::Number,
             [](Session&, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               std::string text = a.Text(0);
               while (!text.empty() && text.back() == '.') text.pop_back();
               int64_t dots = 0;
               for (char c : text) dots += c == '.';
               return Value::Int(dots);
             });
}

}  // namespace erpdb::packages
