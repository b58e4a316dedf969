#pragma once
// A monitoring block's fixed-width text cut into the fields of its layout.
#include <string>
#include <vector>

namespace customer {

struct CampoLayout {
  std::string campo;
  std::string tipo;     // 'D' (any case): a date in `formato`
  int inicio = 1;       // first character, from 1
  int tamanho = 0;      // characters
  std::string formato;  // "DDMMAAAA" or "AAAAMMDD"
  std::string descricao;
};

struct CampoDecodificado {
  std::string nome;    // the field's name; a repeated one gets "1" appended
  std::string titulo;  // the column caption: the description, else the name
  int tamanho = 0;
  std::string valor;
};

// In layout order. A cut past the text's end keeps what there is; a start
// past it gives an empty text. A date of another format stays as cut.
std::vector<CampoDecodificado> DecodificaBloco(const std::string& bloco, const std::vector<CampoLayout>& layout);

}  // namespace customer
