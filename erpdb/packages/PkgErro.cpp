// ZELOR.PKG_ERRO.MENSAGEM_ERRO: the error form shows the user this text in
// place of the database's technical message (which it keeps for support).
// Messages it does not know pass through unchanged.
#include <string>
#include <vector>

#include "erpdb/packages/Packages.h"

namespace erpdb::packages {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the first "ORA-nnnnn:" and its code; npos when there is none.
size_t FindOraCode(const std::string& text, int& code) {
  for (size_t at = text.find("ORA-"); at != std::string::npos; at = text.find("ORA-", at + 1)) {
    size_t i = at + 4;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i - (at + 4) == 5 && i < text.size() && text[i] == ':') {
      code = std::stoi(text.substr(at + 4, 5));
      return at;
    }
  }
  return std::string::npos;
}

// The column of the first "\"S\".\"T\".\"C\"" of the text, empty when absent.
std::string ColumnOf(const std::string& text) {
  for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
    std::vector<std::string> parts;
    size_t i = at;
    while (i < text.size() && text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string::npos || close == i + 1) break;
      parts.push_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
      if (i < text.size() && text[i] == '.') ++i;
      else break;
    }
    if (parts.size() == 3) return parts[2];
  }
  return {};
}

// The digits after "maximum: ", empty when absent.
std::string MaximumOf(const std::string& text) {
  const size_t at = text.find("maximum: ");
  if (at == std::string::npos) return {};
  size_t i = at + 9;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return text.substr(at + 9, i - at - 9);
}

// The text of an application error up to the end of its line (a call stack
// of "ORA-06512: at ..." lines may follow).
std::string LineAfter(const std::string& text, size_t from) {
  const size_t end = text.find_first_of("\r\n", from);
  std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::string MensagemErro(const std::string& message) {
  int code = 0;
  const size_t at = FindOraCode(message, code);
  if (at == std::string::npos) {
    if (message.find("Master has detail records") != std::string::npos)
      return "O registro não pode ser excluído porque está relacionado a outras informações no sistema.";
    return message;
  }
  size_t textStart = at + 10;
  if (textStart < message.size() && message[textStart] == ' ') ++textStart;
  const std::string rest = message.substr(textStart);
  const std::string column = ColumnOf(rest);
  if (code >= 20000 && code <= 20999) {
    const std::string text = LineAfter(message, textStart);
    return text.empty() ? message : text;
  }
  switch (code) {
    case 1:
      return "Registro duplicado: já existe um registro com estes dados.";
    case 2290:
      return "Os dados informados não atendem às regras do cadastro. Verifique os valores digitados.";
    case 1400:
    case 1407:
      return column.empty() ? "Um campo obrigatório não foi informado."
                            : "O campo " + column + " deve ser informado.";
    case 2291:
      return "O registro relacionado informado não está cadastrado.";
    case 2292:
      return "O registro não pode ser excluído porque está relacionado a outras informações no sistema.";
    case 12899: {
      std::string text = column.empty() ? "O valor informado excede o tamanho máximo do campo"
                                        : "O valor informado para o campo " + column + " excede o tamanho máximo";
      const std::string maximum = MaximumOf(rest);
      if (!maximum.empty()) text += " de " + maximum + " caracteres";
      return text + ".";
    }
    case 54:
      return "O registro está em uso por outro usuário. Tente novamente em instantes.";
    default:
      return message;
  }
}

void RegisterPkgErro(oracle::Registry& r) {
  r.Function("ZELOR.PKG_ERRO.MENSAGEM_ERRO", {{"P_MENSAGEM", oracle::OraType::Varchar2}}, oracle::OraType::Varchar2,
             [](oracle::Session&, oracle::Args& a) {
               if (a.IsNull(0)) return oracle::Value::Null();
               return oracle::Value::Str(MensagemErro(a.Text(0)));
             });
}

}  // namespace erpdb::packages
