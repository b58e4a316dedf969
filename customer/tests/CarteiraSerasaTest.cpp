// A monitoring block cut into its layout's fields.
#include <gtest/gtest.h>

#include "customer/CarteiraSerasa.h"

namespace {

using customer::CampoLayout;
using customer::DecodificaBloco;

TEST(CarteiraSerasa, CutsFormatsDatesAndRenamesRepeatedFields) {
  const std::string bloco = "AB25122026XYZ20261225";
  struct Caso {
    CampoLayout layout;
    const char* valor;
  };
  const Caso casos[] = {
      {{"TIPO", "A", 1, 2, "", "Tipo"}, "AB"},
      {{"DATA", "d", 3, 8, "DDMMAAAA", "Data"}, "25/12/2026"},
      {{"DATA", "D", 14, 8, "AAAAMMDD", ""}, "2026/12/25"},
      {{"OUTRA", "D", 3, 8, "MMDDAAAA", ""}, "25122026"},  // another format stays as cut
      {{"FIM", "A", 20, 10, "", ""}, "25"},                // past the end: what there is
      {{"LONGE", "A", 255, 5, "", ""}, ""},                // starts beyond the text
  };
  std::vector<CampoLayout> layout;
  for (const Caso& c : casos) layout.push_back(c.layout);
  const auto campos = DecodificaBloco(bloco, layout);
  ASSERT_EQ(campos.size(), std::size(casos));
  for (size_t i = 0; i < campos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(campos[i].valor, casos[i].valor);
  }
  EXPECT_EQ(campos[1].nome, "DATA");
  EXPECT_EQ(campos[2].nome, "DATA1");
  EXPECT_EQ(campos[2].titulo, "DATA");  // no description: the name
  EXPECT_EQ(campos[0].titulo, "Tipo");
}

}  // namespace
