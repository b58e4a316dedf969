// PL/SQL interpreter over the front end's syntax tree.
#include "platform/oracle/Runtime.h"

namespace oracle {

void RunBlock(SessionImpl& s, StatementImpl& st, const sql::ast::BlockStmt& block) {
  (void)s;
  (void)st;
  (void)block;
  ThrowOra(-900, "PL/SQL blocks are not supported yet");
}

void RegisterTableFunctions(SessionImpl& s, sqlite3* db) {
  (void)s;
  (void)db;
}

}  // namespace oracle
