// ZELOR.PKG_ERRO.MENSAGEM_ERRO: the error form shows the user this text in
// place of the database's technical message (which it keeps for support).
// Messages it does not know pass through unchanged.
#include <regex>
#include <string>

#include "erpdb/packages/Packages.h"

namespace erpdb::packages {
namespace {

// The column of "(\"S\".\"T\".\"C\")" or "\"S\".\"T\".\"C\"", empty when absent.
std::string ColumnOf(const std::string& text) {
  static const std::regex column(R"re("[^"]+"\."[^"]+"\."([^"]+)")re");
  std::smatch m;
  return std::regex_search(text, m, column) ? m[1].str() : std::string();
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
  static const std::regex ora(R"(ORA-(\d{5}): ?)");
  std::smatch m;
  if (!std::regex_search(message, m, ora)) {
    if (message.find("Master has detail records") != std::string::npos)
      return "O registro não pode ser excluído porque está relacionado a outras informações no sistema.";
    return message;
  }
  const int code = std::stoi(m[1].str());
  const std::string rest = m.suffix().str();
  const std::string column = ColumnOf(rest);
  if (code >= 20000 && code <= 20999) {
    const std::string text = LineAfter(message, static_cast<size_t>(m.position(0) + m.length(0)));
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
      static const std::regex maximum(R"(maximum: (\d+))");
      std::smatch mm;
      std::string text = column.empty() ? "O valor informado excede o tamanho máximo do campo"
                                        : "O valor informado para o campo " + column + " excede o tamanho máximo";
      if (std::regex_search(rest, mm, maximum)) text += " de " + mm[1].str() + " caracteres";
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
