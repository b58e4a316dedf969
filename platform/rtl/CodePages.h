#pragma once
// Conversion between UTF-8 and the 8-bit code pages of stored texts and
// printer files: Windows-1252 (the system code page) and CP850. A character
// the code page holds converts both ways without loss; a character it does not
// hold becomes "?". Every byte of Windows-1252 maps to a character (the five
// unassigned bytes to the C1 controls U+0081, U+008D, U+008F, U+0090, U+009D),
// so any 8-bit text survives a round trip.
#include <string>
#include <string_view>

namespace rtl {
enum CodePage { cpWindows1252 = 1252, cpDos850 = 850, cpLatin1 = 28591, cpUtf8 = 65001 };

std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp850(std::string_view utf8);
std::string Cp850ToUtf8(std::string_view bytes);
// Any of the code pages above; an unknown code page raises EConvertError.
std::string Utf8ToCodePage(std::string_view utf8, int codePage);
std::string CodePageToUtf8(std::string_view bytes, int codePage);
// UTF-8 kept as it is; anything else read as Windows-1252 (files of unknown origin).
std::string AnyToUtf8(std::string_view bytes);
}  // namespace rtl
