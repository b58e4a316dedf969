// ZELOR_RH.PKG_FUNCIONARIO.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

// Registers one procedure whose UPDATE is built at run time from the data dictionary, so a column
// added to the table is copied too unless the exclusion list names it.
void RegisterPkgFuncionario(Registry& r) {
  // Copies an employee row's payroll data onto another employee row: every
  // column but the key and the identity of the person (party, name, user).
  const std::string name = "ZELOR_RH.PKG_FUNCIONARIO.COPIAR_DADOS_FUNCIONARIO";
  r.Procedure(name, {In("P_FUNCIONARIO_ORIGEM"), In("P_FUNCIONARIO_DESTINO")}, Guarded(name, [name](Session& s, Args& a) {
                if (a.IsNull(0) || a.IsNull(1) || a.Number(0) == 0) return Value();
                const Session::Binds b = {{"P_ORIGEM", a[0]}, {"P_DESTINO", a[1]}};
                // Without this check, the subqueries of a missing source would yield null and
                // blank the destination's columns.
                if (NumberOr0(s.Scalar("SELECT COUNT(*) FROM ZELOR_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :P_ORIGEM", b)) == 0)
                  oracle::RaiseApplicationError(-20001, "Funcionário " + a.Text(0) + " não encontrado.");
                auto st = s.Prepare(
                    "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'ZELOR_RH' AND TABLE_NAME = 'FUNCIONARIO' "
                    "AND COLUMN_NAME NOT IN ('CODIGO_FUNCIONARIO', 'ID_ENTIDADE', 'NOME', 'USERNAME')");
                st->Execute();
                std::string set;
                while (st->Fetch()) {
                  const std::string column = oracle::ValueToText(st->Get(0));
                  if (!set.empty()) set += ", ";
                  // A bind can't stand for a column name, so names are spliced into the text while
                  // both keys stay bound.
                  set += column + " = (SELECT O." + column + " FROM ZELOR_RH.FUNCIONARIO O WHERE O.CODIGO_FUNCIONARIO = :P_ORIGEM)";
                }
                // With no columns listed, the SET clause would be empty and the statement invalid.
                // An unknown destination just updates no row.
                if (!set.empty())
                  s.Exec("UPDATE ZELOR_RH.FUNCIONARIO SET " + set + " WHERE CODIGO_FUNCIONARIO = :P_DESTINO", b);
                return Value();
              }));
}

}  // namespace erpdb::packages
