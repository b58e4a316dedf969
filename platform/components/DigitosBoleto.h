#pragma once
// Check digits of bank slips as every bank computes them: the general digit
// of the 44-digit bar code, the field digits of the 47-digit typed line, and
// the modulo 10 and 11 digits the banks' own numbers use.
#include <cstddef>
#include <string>
#include <string_view>

// Check digit (position 5) of a 44-digit bank-slip bar code.
bool ValidaCodigoBarras(std::string_view CodigoBarras);
// The three field check digits of a typed line (32 to 47 characters); a full
// line of 47 also has the general check digit of the bar code it stands for
// checked. Callers read a value or due date only from a bar code of exactly
// 44 digits or a typed line of exactly 47: a shorter line that passes the
// field checks is never read as an amount.
bool ValidaLinhaDigitavel(std::string_view LinhaDigitavel);
// Modulo 10 or 11 check digit of the digits of the text; other characters skipped.
int DigitoModulo(std::string_view Texto, int Modulo);

// The general digit (position 5) a bar code of 44 digits must carry, from its
// other 43 (position 5 itself is ignored).
int DigitoGeralCodigoBarras(std::string_view CodigoBarras);
// The 47-digit typed line of a 44-digit bar code.
std::string LinhaDigitavelDoCodigo(std::string_view CodigoBarras);
// The 44-digit bar code a 47-digit typed line stands for.
std::string CodigoDaLinhaDigitavel(std::string_view LinhaDigitavel);

// Raises the platform's conversion error for the character at byte offset
// index of a text that should hold digits there.
[[noreturn]] void NaoEDigito(std::string_view text, size_t index);
