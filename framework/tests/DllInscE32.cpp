// Test stand-in of the outside state-registration library. Its rule: a
// registration of 8 to 14 digits whose last digit is the modulo-11 digit of
// the others (weights 2 to 9 from the right) is valid (0), anything else is
// invalid (1). It keeps the last arguments so that tests can see what the
// caller passed.
#include <cstring>

namespace {
char last_number[64];
char last_state[16];

void Keep(char* to, size_t size, const char* from) {
  std::strncpy(to, from ? from : "", size - 1);
  to[size - 1] = '\0';
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char* numero,
                                                                                const char* uf) {
  Keep(last_number, sizeof last_number, numero);
  Keep(last_state, sizeof last_state, uf);
  if (!numero || !uf || std::strlen(uf) != 2) return 1;
  const size_t n = std::strlen(numero);
  if (n < 8 || n > 14) return 1;
  int sum = 0;
  int weight = 2;
  for (size_t i = n - 1; i-- > 0;) {
    if (numero[i] < '0' || numero[i] > '9') return 1;
    sum += (numero[i] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  if (numero[n - 1] < '0' || numero[n - 1] > '9') return 1;
  const int r = sum % 11;
  const int digit = r < 2 ? 0 : 11 - r;
  return numero[n - 1] - '0' == digit ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) const char* UltimoNumero() { return last_number; }
extern "C" __attribute__((visibility("default"))) const char* UltimaUF() { return last_state; }
