#pragma once
// Parser of the Oracle subset the system uses (see Ast.h). Anything outside it
// fails with EDBEngineError(900, "unsupported Oracle construct X in: <text>");
// bad syntax with "ORA-00900: syntax error at line L, column C near 'tok' in: <text>".
#include <string_view>

#include "platform/oracle/sql/Ast.h"

namespace oracle::sql {

// One statement or anonymous block; a trailing ";" (and for blocks "/") is
// allowed. Comment-only text gives StmtKind::Empty.
ast::StatementPtr Parse(std::string_view sql);

// Message for errors about a statement: the text, shortened to a readable
// length and on one line, a password after IDENTIFIED BY masked.
std::string QuoteStatement(std::string_view sql);
// Offset of the password after "IDENTIFIED BY" (npos when none).
size_t PasswordAt(std::string_view sql);

}  // namespace oracle::sql
