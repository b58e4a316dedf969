// The tax-number check components over the inputs a screen hands them.
#include <gtest/gtest.h>

#include "platform/components/CheckCPF.h"

namespace {

struct Caso {
  const char* texto;
  bool cpf;
  bool cnpj;
};

TEST(CheckCPF, ValidaPelosDigitosVerificadores) {
  const Caso casos[] = {
      {"52998224725", true, false},           // valid CPF
      {"529.982.247-25", true, false},        // masked
      {"52998224726", false, false},          // wrong last digit
      {"52998224715", false, false},          // wrong first digit
      {"11111111111", true, false},           // repeated digits add up: the screen refuses them
      {"5299822472", false, false},           // short
      {"529982247250", false, false},         // long
      {"5299822472A", false, false},          // a letter
      {"", false, false},
      {"11222333000181", false, true},        // valid CNPJ
      {"11.222.333/0001-81", false, true},    // masked
      {"11.222.333/0001-82", false, false},   // wrong digit
      {"1122233300018", false, false},        // short
      {"00000000000000", false, true},        // repeated digits add up
  };
  TCheckCPF cpf;
  TCheckCGC cgc;
  for (const Caso& c : casos) {
    cpf.SetInput(c.texto);
    cgc.SetInput(c.texto);
    EXPECT_EQ(cpf.Valid(), c.cpf) << c.texto;
    EXPECT_EQ(cgc.Valid(), c.cnpj) << c.texto;
  }
}

}  // namespace
