#pragma once
// Internal: a libharu document owned by RAII, with its errors collected
// through the C callback and raised as Exceptions afterwards.
#include <hpdf.h>

#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace print::haru {

// libharu reports errors through a C callback: keep the first and look at it
// after each call chain, never unwinding through the library.
inline void OnHaruError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  auto* first = static_cast<HPDF_STATUS*>(data);
  if (*first == 0) *first = error ? error : detail;
}

struct HaruDoc {
  HPDF_STATUS error = 0;
  HPDF_Doc pdf = nullptr;
  HaruDoc() {
    pdf = HPDF_New(OnHaruError, &error);
    if (!pdf) throw Exception("Não foi possível iniciar a geração do PDF.");
  }
  ~HaruDoc() { HPDF_Free(pdf); }
  HaruDoc(const HaruDoc&) = delete;
  HaruDoc& operator=(const HaruDoc&) = delete;
  void Check() const {
    if (error) throw Exception("Erro ao gerar o PDF (código " + std::to_string(error) + ").");
  }
  std::string Bytes() {
    HPDF_SaveToStream(pdf);
    Check();
    std::string bytes(HPDF_GetStreamSize(pdf), '\0');
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ResetStream(pdf);
    HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
    Check();
    return bytes;
  }
};

// Text for a WinAnsi font: Windows-1252 bytes, controls shown as blanks (a
// zero byte would end the C string). Latin-1 letters map to themselves; the
// rest goes through the code-page table.
inline std::string ForWinAnsi(const std::u32string& cps) {
  std::string bytes;
  bytes.reserve(cps.size());
  for (char32_t c : cps) {
    if (c < 0x20) bytes.push_back(' ');
    else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) bytes.push_back(static_cast<char>(c));
    else bytes += rtl::Utf8ToCp1252(rtl::EncodeUtf8(c));
  }
  return bytes;
}

}  // namespace print::haru
