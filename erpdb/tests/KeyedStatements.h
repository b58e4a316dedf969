#pragma once
// The corpus's keyed lookups of the tables a scaled database fills: the
// statements that compare such a table's key with a bind. Shared by the
// query-plan test and the scaled benchmark.
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/oracle/Engine.h"

namespace erpdb::testing {

// The tables the generated load fills.
inline const std::set<std::string>& ScaledTables() {
  static const std::set<std::string> tables = {
      "ZELOR_VEN.ENTIDADE",   "ZELOR_VEN.RELACIONAMENTO_ENTIDADE", "ZELOR_FIN.CLIENTE",    "ZELOR_FIN.TITULO_RECEBER",
      "ZELOR_MAT.NOTA_SAIDA", "ZELOR_MAT.ITEM_NOTA_SAIDA",         "ZELOR_MAT.FORNECEDOR", "ZELOR_FIN.TITULO_PAGAR"};
  return tables;
}

struct KeyedStatement {
  std::string text;
  std::string table;  // "SCHEMA.TABLE" whose key it compares
  std::string key;    // the key column
  std::string bind;   // the bind compared with it, as written
};

inline std::vector<KeyedStatement> KeyedStatements(oracle::Session& session, const std::vector<std::string>& corpus) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::map<std::string, std::string> keyOf;
  for (const auto& t : ScaledTables()) {
    auto pk = session.PrimaryKey(t);
    if (pk.size() == 1) keyOf[t] = pk[0];
  }
  static const std::regex tableRe(R"((ZELOR_[A-Z]+\.[A-Z0-9_$#]+))");
  static const std::regex comparedRe(R"(([A-Za-z0-9_$#]+)\s*=\s*:([A-Za-z0-9_$#]+))");
  std::vector<KeyedStatement> out;
  for (const std::string& text : corpus) {
    const std::string u = upper(text);
    std::set<std::string> tables;
    for (auto it = std::sregex_iterator(u.begin(), u.end(), tableRe); it != std::sregex_iterator(); ++it)
      if (keyOf.count((*it)[1])) tables.insert((*it)[1]);
    bool found = false;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), comparedRe); it != std::sregex_iterator() && !found;
         ++it)
      for (const auto& t : tables)
        if (upper((*it)[1]) == keyOf[t]) {
          out.push_back({text, t, keyOf[t], (*it)[2]});
          found = true;
          break;
        }
  }
  return out;
}

}  // namespace erpdb::testing
