/*
 * Cuts a fixed-width block into one value per layout entry, first settling a distinct name, then
 * slicing the text and putting dates into readable form.
 */
#include "customer/CarteiraSerasa.h"

#include <set>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace customer {

namespace {
// Slashes go in by position, with no check of the digits: 05032024 as DDMMAAAA gives 05/03/2024,
// and 20240305 as AAAAMMDD gives 2024/03/05.
std::string Formata(const std::string& corte, const std::string& tipo, const std::string& formato) {
  if (UpperCase(Trim(tipo)) != "D") return corte;
  const std::string f = UpperCase(Trim(formato));
  if (f == "DDMMAAAA") return Copy(corte, 1, 2) + "/" + Copy(corte, 3, 2) + "/" + Copy(corte, 5, 4);
  if (f == "AAAAMMDD") return Copy(corte, 1, 4) + "/" + Copy(corte, 5, 2) + "/" + Copy(corte, 7, 2);
  return corte;
}
}  // namespace

std::vector<CampoDecodificado> DecodificaBloco(const std::string& bloco, const std::vector<CampoLayout>& layout) {
  std::vector<CampoDecodificado> campos;
  std::set<std::string> usados;
  for (const CampoLayout& l : layout) {
    CampoDecodificado c;
    c.nome = l.campo;
    while (usados.count(UpperCase(c.nome))) c.nome += "1";
    // Names are compared without regard to case; a third CEP finds CEP and CEP1 taken and becomes
    // CEP11.
    usados.insert(UpperCase(c.nome));
    c.titulo = l.descricao.empty() ? l.campo : l.descricao;
    c.tamanho = l.tamanho;
    const std::string corte = l.inicio >= 1 && l.tamanho > 0 ? Copy(bloco, l.inicio, l.tamanho) : std::string();
    c.valor = Formata(corte, l.tipo, l.formato);
    campos.push_back(std::move(c));
  }
  return campos;
}

}  // namespace customer
