#pragma once
// TExtenso: an amount written out in Brazilian Portuguese words, in the form
// used on cheques and invoices ("mil duzentos e trinta e quatro reais e
// cinquenta e seis centavos"). The text is lower case with accents; layouts
// capitalise and strip it themselves. With empty currency words it writes
// plain numbers ("dois mil e vinte e seis").
#include <string>

#include "platform/rtl/Classes.h"

class TExtenso : public TComponent {
 public:
  explicit TExtenso(TComponent* owner = nullptr);
  ~TExtenso() override;
  const char* ClassName() const override { return "TExtenso"; }

  // Negative values and values of a quadrillion or more raise an Exception.
  void SetValor(double v);
  double Valor() const { return valor_; }

  std::string MoedaSingular = "real";
  std::string MoedaPlural = "reais";
  std::string CentavoSingular = "centavo";
  std::string CentavoPlural = "centavos";

  std::string Extenso() const;

 private:
  double valor_ = 0;
};

namespace components {
// The whole part and the cents of a non-negative amount, cents rounded half
// away from zero on the amount's decimal digits (1.005 gives 1 and 1).
struct Amount {
  long long inteiro;
  int centavos;
};
Amount SplitAmount(double v);
// Words of a whole number below a quadrillion, without currency.
std::string NumberInWords(long long n);
}  // namespace components
