#include "erpdb/demo/DemoDatabase.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"
#include "platform/rtl/Exceptions.h"

namespace erpdb {
namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 32 x 16 24-bit bitmap in the company's colour with a white band, as the
// logo column holds it (a BMP file's bytes).
std::vector<uint8_t> Logo(uint8_t r, uint8_t g, uint8_t b) {
  const int width = 32, height = 16, rowBytes = width * 3;
  std::vector<uint8_t> bmp = {'B', 'M'};
  PutLE(bmp, 54 + rowBytes * height, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 54, 4);
  PutLE(bmp, 40, 4);
  PutLE(bmp, width, 4);
  PutLE(bmp, height, 4);
  PutLE(bmp, 1, 2);
  PutLE(bmp, 24, 2);
  PutLE(bmp, 0, 4);
  PutLE(bmp, rowBytes * height, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 0, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool band = y >= 6 && y < 10;
      bmp.push_back(band ? 255 : b);
      bmp.push_back(band ? 255 : g);
      bmp.push_back(band ? 255 : r);
    }
  return bmp;
}

// ---------------------------------------------------------------- outbound invoices
// Two printable notes of company 1 (not yet printed, SITUACAO 'A') with their
// orders, items, receivable titles and observations and the company's numbering
// row (the sales parameters come from 70_parametros_venda.sql): what `zelor-host print ex_ImpressaoNotaSaidaPelvoran 1 2` prints.
void AddDemoOutboundInvoices(oracle::Database& database, oracle::Session& session) {
  static const char* const kScript = R"(
INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 4520);
INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (2, 880);
INSERT INTO ZELOR_MAT.CATEGORIA_NOTA (ID_CATEGORIA_NOTA, DESCRICAO, SERIE, ESPECIE) VALUES (1, 'Venda de produção', '1', 'NF');
INSERT INTO ZELOR_FIS.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO)
VALUES ('5101', 'Venda de produção do estabelecimento');
INSERT INTO ZELOR_FIS.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO)
VALUES ('6101', 'Venda de produção do estabelecimento - fora do estado');
INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO, CIDADE, UF)
VALUES (1, 'Transportes Pantanal Ltda', '03.114.556/0001-20', '28.331.208-4', 'Rodovia BR-163, km 12', 'Campo Grande', 'MS');
INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (1, 7301, 1);
INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (2, 7302, 1);
INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_ROMANEIO, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_SAIDA, SIF,
  BASE_ICMS, IMPOSTO_ICMS, TOTAL_PRODUTOS, FRETE, VALOR_TOTAL, TIPO_FRETE, CODIGO_TRANSPORTADORA, PLACA_VEICULO,
  QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO)
SELECT 1, 1, 0, 'A', 1, 501, 1, MIN(CODIGO_CLIENTE), '5101', TRUNC(SYSDATE), TRUNC(SYSDATE), '1234',
  28791.13, 3454.94, 28791.13, 0, 28791.13, 2, 1, 'HRT-4411', 42, 'CAIXAS', 'FRIGODEMO', 812.40, 780.25
  FROM ZELOR_FIN.CLIENTE;
INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_ROMANEIO, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_SAIDA, SIF,
  BASE_ICMS, IMPOSTO_ICMS, TOTAL_PRODUTOS, FRETE, VALOR_TOTAL, TIPO_FRETE, CODIGO_TRANSPORTADORA, PLACA_VEICULO,
  QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO)
SELECT 2, 1, 0, 'A', 2, 502, 1, MAX(CODIGO_CLIENTE), '6101', TRUNC(SYSDATE), TRUNC(SYSDATE), '1234',
  4314.24, 517.71, 4314.24, 350.00, 4664.24, 1, 1, 'HRT-4411', 0, 'GRANEL', NULL, 1520.00, 1498.00
  FROM ZELOR_FIN.CLIENTE;
INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO, DESCRICAO,
  CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO, TOTAL_ITEM, ALIQUOTA_ICMS)
VALUES (1, 1, 1, 1020, 'Contrafilé bovino resfriado', '02013000', '000', 'KG', 320.50, 38.90, 12467.45, 12);
INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO, DESCRICAO,
  CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO, TOTAL_ITEM, ALIQUOTA_ICMS)
VALUES (2, 1, 2, 1033, 'Picanha bovina resfriada', '02013000', '000', 'KG', 210.00, 52.40, 11004.00, 12);
INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO, DESCRICAO,
  CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO, TOTAL_ITEM, ALIQUOTA_ICMS)
VALUES (3, 1, 3, 2105, 'Costela bovina congelada', '02022090', '000', 'KG', 249.75, 21.30, 5319.68, 12);
INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, DESCRICAO, TOTAL_ITEM)
VALUES (4, 1, 4, 'Desconto comercial', 0);
INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO_CORPO)
VALUES (5, 1, 5, 'Produto inspecionado pelo S.I.F. 1234' || CHR(13) || CHR(10) || 'Manter refrigerado entre 0 e 4 graus');
INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO, DESCRICAO,
  CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO, TOTAL_ITEM, ALIQUOTA_ICMS)
VALUES (6, 2, 1, 3010, 'Sebo bovino industrial', '15021011', '000', 'KG', 1498.00, 2.88, 4314.24, 12);
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (1, '7301-1', 1, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 28, 14395.57);
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (2, '7301-2', 1, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 56, 14395.56);
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA,
  DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (3, '7302-1', 2, 2, TRUNC(SYSDATE), TRUNC(SYSDATE) + 21, 4664.24);
INSERT INTO ZELOR_VEN.CONTA_CORRENTE_ENTIDADE (SEQUENCIAL_CONTA_CORRENTE, ID_ENTIDADE, SEQUENCIAL_NOTA_SAIDA, DOCUMENTO, VALOR)
SELECT 1, C.ID_ENTIDADE, 1, 'PED7301', 28791.13 FROM ZELOR_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = (SELECT MIN(CODIGO_CLIENTE) FROM ZELOR_FIN.CLIENTE);
INSERT INTO ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO)
VALUES (1, 1, 'Pedido do cliente 45.881. Entrega agendada no centro de distribuição, doca 3, das 6h às 11h.');
INSERT INTO ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO)
VALUES (2, 1, 'Material destinado exclusivamente a uso industrial.');
)";
  database.RunScript(session, kScript, "erpdb/demo (outbound invoices)");
}

void Build(const std::string& path, const DemoOptions& options) {
  auto database = OpenDatabase(path);
  database->CreateRole("ZELOR_USER");
  database->CreateRole("ZELOR_ADMIN");
  database->CreateUser(options.user, options.password);
  database->GrantRole("ZELOR_USER", options.user);
  database->GrantRole("ZELOR_ADMIN", options.user);
  auto session = database->Connect(options.user, options.password);
  CreateSchema(*session);

  // The data scripts run in name order. Rows of tables that come with later
  // work (invoices and their notes, titles ...) go in further scripts of
  // erpdb/demo/data, numbered after the rows they refer to (e.g. 40_notas.sql).
  for (const SchemaFile& f : DemoDataFiles())
    database->RunScript(*session, f.text, std::string("erpdb/demo/data/") + f.path);

  struct CompanyLogo {
    int codigo;
    std::vector<uint8_t> logo;
  };
  for (const CompanyLogo& c : {CompanyLogo{1, Logo(160, 20, 30)}, CompanyLogo{2, Logo(30, 110, 40)}})
    session->Exec("UPDATE ZELOR_FIS.EMPRESA SET LOGOTIPO = :LOGOTIPO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                  {{"LOGOTIPO", oracle::Value::Bytes(c.logo)}, {"CODIGO_EMPRESA", oracle::Value::Int(c.codigo)}});
  AddDemoOutboundInvoices(*database, *session);
  if (session->InTransaction()) session->Commit();
}

}  // namespace

void BuildDemoDatabase(const std::string& path, const DemoOptions& options) {
  if (options.user.empty() || options.password.empty())
    throw Exception("Demo database: the demo user's name and password must be given");
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    throw Exception("Demo database: " + path + " already exists; remove it or choose another path");

  try {
    Build(path, options);
  } catch (...) {
    // A demo database is whole or absent.
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".seq", ".seq-wal", ".seq-shm", ".seq-journal"})
      std::filesystem::remove(path + suffix, ec);
    throw;
  }
}

}  // namespace erpdb
