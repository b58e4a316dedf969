// ZELOR_VEN.PKG_TABELA_PRECO: prices of the price tables, whose item prices
// this database does not keep.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

// Registers two price routines whose prices cannot be answered here, so that callers can still
// resolve them and bind their arguments. Both react the same way: a null price table gives an
// empty answer, and a given one raises the error that names the routine and the missing data. The
// parameter and column lists serve only to declare the signatures, since neither body reads a
// price.
void RegisterPkgTabelaPreco(Registry& r) {
  const std::string pkg = "ZELOR_VEN.PKG_TABELA_PRECO.";
  const std::string name = pkg + "PPL_TABELA_PRECO";
  std::vector<Param> params;
  for (const char* p : {"SEQ_TABELA_PRECO", "SEQ_PRODUTO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "SEQ_CONDICAO_PAGAMENTO", "DATA",
                        "SEQUENCIAL_LINHA", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE", "SEQ_ESPECIE_COBRANCA",
                        "ID_SECAO_COMERCIAL", "PESO"})
    params.push_back(Opt(std::string("P_") + p));
  std::vector<oracle::ColumnInfo> columns;
  for (const char* c : {"PRECO_MINIMO", "TABELA_PRECO_BASE", "SEQUENCIAL_PRODUTO_BASE", "NUMERO_TABELA_BASE", "PRECO_BASE",
                        "PRECO_LIBERADO", "PRECO_PROMOCAO", "PESO_MINIMO_NEGOCIADO"})
    columns.push_back(oracle::Column(c, OraType::Number));
  // The lambda copies name because it runs after this function has returned. NotStored leaves by
  // raising, so no row is built for a given table.
  r.TableFunction(name, params, columns, [name](Session&, Args& a) -> std::vector<std::vector<Value>> {
    if (a.IsNull(0)) return {};
    NotStored(name, "os preços dos itens da tabela de preço");
  });
  UnkeptFunction(r, pkg + "VALOR_UNITARIO_TABELA",
                 {In("P_SEQUENCIAL_TABELA_PRECO"), Opt("P_SEQUENCIAL_PRODUTO"), Opt("P_SEQUENCIAL_LINHA"),
                  Opt("P_SEQUENCIAL_CONDICAO_PAGAMENTO"), Opt("P_CODIGO_CLIENTE"), Opt("P_SEQUENCIAL_REGIAO_VENDA")},
                 OraType::Number, "os preços dos itens da tabela de preço");
}

}  // namespace erpdb::packages
