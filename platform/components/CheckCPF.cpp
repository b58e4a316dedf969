#include "platform/components/CheckCPF.h"

#include <vector>

namespace components {
namespace {

// The digits of the text; any other character but mask literals and blanks
// makes the number invalid (returns empty).
std::string Digitos(std::string_view texto) {
  std::string d;
  for (char c : texto) {
    if (c >= '0' && c <= '9')
      d += c;
    else if (c != '.' && c != '-' && c != '/' && c != ' ' && c != '_')
      return {};
  }
  return d;
}

int Digito(const std::string& d, size_t n, int pesoInicial, int pesoMaximo) {
  int soma = 0, peso = pesoInicial;
  for (size_t i = n; i-- > 0;) {
    soma += (d[i] - '0') * peso;
    peso = peso == pesoMaximo ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

bool Confere(std::string_view texto, size_t tamanho, int pesoMaximo) {
  const std::string d = Digitos(texto);
  if (d.size() != tamanho) return false;
  return Digito(d, tamanho - 2, 2, pesoMaximo) == d[tamanho - 2] - '0' &&
         Digito(d, tamanho - 1, 2, pesoMaximo) == d[tamanho - 1] - '0';
}

}  // namespace

bool CpfValido(std::string_view texto) { return Confere(texto, 11, 11); }
bool CnpjValido(std::string_view texto) { return Confere(texto, 14, 9); }

}  // namespace components
