#pragma once
// Tokenizer of Oracle SQL and PL/SQL text. Comments ("--" to end of line,
// "/* ... */", hints) and blanks are skipped; positions count characters.
#include <string>
#include <string_view>
#include <vector>

#include "platform/oracle/sql/Ast.h"

namespace oracle::sql {

enum class TokenKind {
  End,
  Identifier,   // text upper case; quoted: text as written, quoted = true
  Number,       // text as written
  String,       // text: the value, quotes undoubled (N'..', q'[..]' and nq'[..]' too)
  Bind,         // text: the name after ':' as written
  Operator,     // text: one of ( ) , ; . + - * / || = <> != ^= < <= > >= := => % @ (+) ..
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  bool quoted = false;
  ast::Pos pos;
  size_t endOffset = 0;   // byte offset just after the token
  bool Is(std::string_view op) const { return kind == TokenKind::Operator && text == op; }
  // Unquoted identifier equal to kw (kw upper case).
  bool IsWord(std::string_view kw) const { return kind == TokenKind::Identifier && !quoted && text == kw; }
};

// Throws EDBEngineError (code 900) on an unterminated literal or comment, or a
// character that starts no token.
std::vector<Token> Tokenize(std::string_view sql);

// A fragment of SQL text as the engine reads it, for callers that splice it
// into a statement: whether it tokenizes (else why), whether it holds a
// comment or a ';' outside literals, and whether its parentheses balance
// (never closing more than are open, all closed at the end).
struct FragmentScan {
  bool tokenizes = true;
  std::string error;
  bool comment = false;
  bool semicolon = false;
  bool balanced = true;
};
FragmentScan ScanFragment(std::string_view sql);

// Upper case of an identifier: ASCII letters and the accented Latin letters.
std::string UpperIdentifier(std::string_view text);

}  // namespace oracle::sql
