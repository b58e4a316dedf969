#pragma once
// Tax-number check components: the text goes in, a validity flag comes out.
// Only the check digits count: mask literals and blanks are ignored, and a
// number of repeated digits whose digits add up is valid (screens that refuse
// those do so themselves).
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"

namespace components {
// 11 digits (CPF) or 14 digits (CNPJ) with both modulo-11 check digits right.
bool CpfValido(std::string_view texto);
bool CnpjValido(std::string_view texto);
}  // namespace components

class TCheckCPF : public TComponent {
 public:
  explicit TCheckCPF(TComponent* owner = nullptr) : TComponent(owner) {}
  const char* ClassName() const override { return "TCheckCPF"; }
  void SetInput(std::string_view texto) {
    input_ = std::string(texto);
    valid_ = components::CpfValido(input_);
  }
  const std::string& Input() const { return input_; }
  bool Valid() const { return valid_; }

 private:
  std::string input_;
  bool valid_ = false;
};

class TCheckCGC : public TComponent {
 public:
  explicit TCheckCGC(TComponent* owner = nullptr) : TComponent(owner) {}
  const char* ClassName() const override { return "TCheckCGC"; }
  void SetInput(std::string_view texto) {
    input_ = std::string(texto);
    valid_ = components::CnpjValido(input_);
  }
  const std::string& Input() const { return input_; }
  bool Valid() const { return valid_; }

 private:
  std::string input_;
  bool valid_ = false;
};
