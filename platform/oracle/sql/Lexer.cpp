/*
 * Turns SQL text into a vector of tokens in one forward pass that ends with an End token, and
 * offers two small scans built on it. Run alternates between skipping blanks and comments and
 * letting Next classify one token by its first bytes. All movement goes through Advance, so the
 * byte offset, line and column stay in step. Errors leave as EDBEngineError from Fail;
 * ScanFragment turns them into a result, while ParseBindNames lets them pass.
 */
#include "platform/oracle/sql/Lexer.h"

#include <algorithm>

#include "platform/oracle/Engine.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/rtl/Exceptions.h"

namespace oracle::sql {
namespace {

// Bytes from 0x80 up count as letters, so a multi-byte UTF-8 character stays inside one
// identifier. Callers cast to unsigned char first, otherwise such bytes could compare as negative.
bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
bool IsIdentChar(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}
  bool SawComment() const { return sawComment_; }

  std::vector<Token> Run() {
    std::vector<Token> out;
    out.reserve(s_.size() / 4 + 4);
    for (;;) {
      SkipBlanksAndComments();
      Token t;
      // Taken after the blanks are skipped, so pos is the token's first byte. With endOffset it
      // gives the exact source slice that the parser cuts out later.
      t.pos = Here();
      if (i_ >= s_.size()) {
        t.kind = TokenKind::End;
        t.endOffset = i_;
        out.push_back(std::move(t));
        return out;
      }
      Next(t);
      t.endOffset = i_;
      out.push_back(std::move(t));
    }
  }

 private:
  ast::Pos Here() const { return ast::Pos{line_, col_, i_}; }

  // Requires i_ < s_.size(). UTF-8 continuation bytes (10xxxxxx) move the offset but not the
  // column: a two-byte letter adds 2 to i_ and 1 to col_.
  void Advance() {
    unsigned char c = static_cast<unsigned char>(s_[i_]);
    ++i_;
    if (c == '\n') {
      ++line_;
      col_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++col_;
    }
  }
  void AdvanceN(size_t n) {
    while (n-- && i_ < s_.size()) Advance();
  }
  // Past the end this yields NUL, which matches none of the characters tested for, so lookahead
  // needs no bounds check of its own.
  char Peek(size_t k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }

  [[noreturn]] void Fail(const std::string& what, ast::Pos p) const {
    throw EDBEngineError(900, "ORA-00900: " + what + " at line " + std::to_string(p.line) + ", column " +
                                  std::to_string(p.column) + " in: " + QuoteStatement(s_));
  }

  void SkipBlanksAndComments() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        Advance();
      } else if (c == '-' && Peek(1) == '-') {
        sawComment_ = true;
        while (i_ < s_.size() && s_[i_] != '\n') Advance();
      } else if (c == '/' && Peek(1) == '*') {
        sawComment_ = true;
        // Kept so that an unterminated comment is reported where it opens, not at the end of the
        // text.
        ast::Pos start = Here();
        AdvanceN(2);
        for (;;) {
          if (i_ >= s_.size()) Fail("unterminated comment", start);
          if (s_[i_] == '*' && Peek(1) == '/') {
            AdvanceN(2);
            break;
          }
          Advance();
        }
      } else {
        break;
      }
    }
  }

  void Quoted(Token& t, char q) {
    ast::Pos start = Here();
    Advance();  // opening quote
    std::string v;
    for (;;) {
      if (i_ >= s_.size()) Fail(q == '\'' ? "unterminated string literal" : "unterminated quoted identifier", start);
      char c = s_[i_];
      if (c == q) {
        // A doubled quote stands for one quote character and does not close the literal: 'it''s'
        // yields it's.
        if (Peek(1) == q) {
          v += q;
          AdvanceN(2);
          continue;
        }
        Advance();
        break;
      }
      v += c;
      Advance();
    }
    t.text = std::move(v);
  }

  // Alternative quoting: q'<d>...<d>' (and nq'...'), where <d> is any
  // character but a blank, and [ { < ( close with ] } > ).
  void AlternativeQuoted(Token& t) {
    ast::Pos start = Here();
    AdvanceN(2);  // q and the apostrophe
    const char open = Peek();
    if (i_ >= s_.size() || open == ' ' || open == '\t' || open == '\n' || open == '\r')
      Fail("invalid alternative quote delimiter", start);
    const char close = open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open == '(' ? ')' : open;
    Advance();
    const size_t b = i_;
    for (;;) {
      if (i_ >= s_.size()) Fail("unterminated string literal", start);
      // The closing delimiter counts only with an apostrophe right after it, so q'[a]b]' yields
      // a]b.
      if (s_[i_] == close && Peek(1) == '\'') break;
      Advance();
    }
    t.kind = TokenKind::String;
    t.text = std::string(s_.substr(b, i_ - b));
    AdvanceN(2);
  }

  void Next(Token& t) {
    unsigned char c = static_cast<unsigned char>(s_[i_]);
    // The q, nq and n prefixes have to be tested before IsIdentStart, because their letters would
    // otherwise start an identifier.
    if ((c == 'Q' || c == 'q') && Peek(1) == '\'') {
      AlternativeQuoted(t);
      return;
    }
    if ((c == 'N' || c == 'n') && (Peek(1) == 'Q' || Peek(1) == 'q') && Peek(2) == '\'') {
      Advance();
      AlternativeQuoted(t);
      return;
    }
    // N'...' national literal
    if ((c == 'N' || c == 'n') && Peek(1) == '\'') {
      Advance();
      t.kind = TokenKind::String;
      Quoted(t, '\'');
      return;
    }
    if (IsIdentStart(c)) {
      size_t b = i_;
      while (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_]))) Advance();
      t.kind = TokenKind::Identifier;
      t.text = UpperIdentifier(s_.substr(b, i_ - b));
      return;
    }
    if (c == '"') {
      ast::Pos p = Here();
      t.kind = TokenKind::Identifier;
      t.quoted = true;
      Quoted(t, '"');
      if (t.text.empty()) Fail("zero-length quoted identifier", p);
      return;
    }
    if (c == '\'') {
      t.kind = TokenKind::String;
      Quoted(t, '\'');
      return;
    }
    if (IsDigit(c) || (c == '.' && IsDigit(static_cast<unsigned char>(Peek(1))))) {
      size_t b = i_;
      while (IsDigit(static_cast<unsigned char>(Peek()))) Advance();
      // A dot followed by another dot is left alone, so 1..10 becomes 1, the operator .. and 10.
      if (Peek() == '.' && Peek(1) != '.') {
        Advance();
        while (IsDigit(static_cast<unsigned char>(Peek()))) Advance();
      }
      // An e belongs to the number only if a digit, or a sign and a digit, follows. 1e5 is one
      // token, while 1em is the number 1 and the identifier EM.
      if ((Peek() == 'e' || Peek() == 'E') &&
          (IsDigit(static_cast<unsigned char>(Peek(1))) ||
           ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(static_cast<unsigned char>(Peek(2)))))) {
        AdvanceN(2);
        while (IsDigit(static_cast<unsigned char>(Peek()))) Advance();
      }
      t.kind = TokenKind::Number;
      t.text = std::string(s_.substr(b, i_ - b));
      return;
    }
    if (c == ':') {
      unsigned char n = static_cast<unsigned char>(Peek(1));
      if (n == '=') {
        Op(t, ":=", 2);
        return;
      }
      // Uses IsIdentChar, not IsIdentStart, so numbered binds such as :1 are accepted.
      if (IsIdentChar(n)) {
        Advance();
        size_t b = i_;
        while (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_]))) Advance();
        t.kind = TokenKind::Bind;
        t.text = std::string(s_.substr(b, i_ - b));
        return;
      }
      if (n == '"') {
        Advance();
        t.kind = TokenKind::Bind;
        Quoted(t, '"');
        return;
      }
      if (n == ':') {
        Op(t, "::", 2);
        return;
      }
      Op(t, ":", 1);
      return;
    }
    if (c == '(') {
      // "(+)" outer-join marker, blanks allowed inside
      size_t k = 1;
      while (Peek(k) == ' ' || Peek(k) == '\t') ++k;
      if (Peek(k) == '+') {
        size_t m = k + 1;
        while (Peek(m) == ' ' || Peek(m) == '\t') ++m;
        if (Peek(m) == ')') {
          // The token gets the canonical text (+) but covers all bytes read: in "( + )" the
          // closing parenthesis is at m = 4, so 5 bytes are consumed.
          Op(t, "(+)", m + 1);
          return;
        }
      }
      Op(t, "(", 1);
      return;
    }
    // Two-character operators are tried before the single ones, otherwise <= would split into <
    // and =.
    static const char* const two[] = {"||", "=>", "<>", "!=", "^=", "<=", ">=", ".."};
    for (const char* op : two) {
      if (s_[i_] == op[0] && Peek(1) == op[1]) {
        Op(t, op, 2);
        // The three spellings of "not equal" are folded into <>, so the parser compares against
        // just one.
        if (t.text == "!=" || t.text == "^=") t.text = "<>";
        return;
      }
    }
    static const std::string_view one = ")(,;.+-*/=<>%@";
    if (one.find(static_cast<char>(c)) != std::string_view::npos) {
      Op(t, std::string(1, static_cast<char>(c)), 1);
      return;
    }
    Fail(std::string("unexpected character '") + static_cast<char>(c) + "'", Here());
  }

  void Op(Token& t, std::string text, size_t len) {
    t.kind = TokenKind::Operator;
    t.text = std::move(text);
    AdvanceN(len);
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  int col_ = 1;
  bool sawComment_ = false;
};

}  // namespace

// Each byte maps to one byte, so offsets found in the result are valid in the input too;
// PasswordAt relies on this. For example C3 A9 becomes C3 89.
std::string UpperIdentifier(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      r += static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < text.size()) {
      // Latin-1 supplement lower case letters (U+00E0..U+00FE but U+00F7)
      unsigned char d = static_cast<unsigned char>(text[i + 1]);
      r += static_cast<char>(c);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) d = static_cast<unsigned char>(d - 0x20);
      r += static_cast<char>(d);
      ++i;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

std::vector<Token> Tokenize(std::string_view sql) { return Lexer(sql).Run(); }

FragmentScan ScanFragment(std::string_view sql) {
  FragmentScan r;
  Lexer lexer(sql);
  std::vector<Token> tokens;
  try {
    tokens = lexer.Run();
  } catch (const EDBEngineError& e) {
    // On this path only tokenizes and error are set; the other fields keep their defaults and say
    // nothing about the text.
    r.tokenizes = false;
    r.error = e.Message();
    return r;
  }
  r.comment = lexer.SawComment();
  int level = 0;
  for (const Token& t : tokens) {
    if (t.Is(";")) r.semicolon = true;
    if (t.Is("(")) ++level;
    // Going below zero is recorded at once, since ")(" ends at level 0 and would pass the final
    // test.
    if (t.Is(")") && --level < 0) r.balanced = false;
  }
  if (level != 0) r.balanced = false;
  return r;
}

}  // namespace oracle::sql

namespace oracle {

// Lists bind names in order of first appearance. Duplicates are found by upper case but the first
// spelling is returned, so ":Id, :ID" gives just Id.
std::vector<std::string> ParseBindNames(std::string_view sql) {
  std::vector<std::string> names;
  std::vector<std::string> upper;
  for (const auto& t : sql::Tokenize(sql)) {
    if (t.kind != sql::TokenKind::Bind) continue;
    std::string u = sql::UpperIdentifier(t.text);
    if (std::find(upper.begin(), upper.end(), u) != upper.end()) continue;
    upper.push_back(u);
    names.push_back(t.text);
  }
  return names;
}

}  // namespace oracle
