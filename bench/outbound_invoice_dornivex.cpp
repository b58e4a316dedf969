// The Dornivex group's forms: 1,000 notes of 10 items on the group form and
// 1,000 notes of 60 body lines on the continuous form, each in one run through
// the library's layout, against a minimal program that runs the same
// statements directly on SQLite and fills the same cells.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "ImpressaoNota.h"
#include "SqliteDireto.h"
#include "erpdb/Erpdb.h"
#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "host/TF_Nota_Faturada.h"
#include "platform/components/Extenso.h"
#include "platform/print/Document.h"
#include "platform/print/Printer.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace {

// The note count fixes the key ranges: 1 to kNotas belong to the group form and kNotas + 1 to 2 *
// kNotas to the continuous form. RodaLayout and RodaDireto select the same ranges, so both sides
// print the same notes.
constexpr int kNotas = 1000;
constexpr int kItensGrupo = 10;
// Also the size of the product catalogue, since CriaModelo creates this many products. It has to
// stay below 100: row ids are note * 100 + product, so a product 101 on note 1 would get id 201,
// which is already note 2, product 1.
constexpr int kLinhasContinuo = 60;
const char* const kUsuario = "BENCH";
const char* const kSenha = "bench-dornivex";

// The process id in the name keeps two benchmark processes running at once from sharing or
// deleting each other's databases.
std::string Pasta() {
  return (std::filesystem::temp_directory_path() / ("dornivex-bench-" + std::to_string(getpid()))).string();
}
// A static object whose destructor runs after main returns, so the folder outlives the whole set
// of benchmarks. The error_code overload of remove_all reports a failed delete through ec instead
// of throwing out of a destructor.
struct Limpeza {
  ~Limpeza() {
    std::error_code ec;
    std::filesystem::remove_all(Pasta(), ec);
  }
} limpeza;
std::string Modelo() { return Pasta() + "/modelo.db"; }
std::string Trabalho() { return Pasta() + "/trabalho.db"; }

// Notes 1-1000 with 10 catalogue products each (group form), notes 1001-2000
// with 60 (continuous form): two titles and an observation each, company 2.
void CriaModelo() {
  std::filesystem::create_directories(Pasta());
  // The first benchmark to run builds the model and later ones in the same process reuse it. The
  // runs work on the copy at Trabalho(), so the model keeps its starting state.
  if (std::filesystem::exists(Modelo())) return;
  auto database = erpdb::OpenDatabase(Modelo(), Opcoes());
  database->CreateUser(kUsuario, kSenha);
  for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
  database->GrantRole("ZELOR_USER", kUsuario);
  // The user and its role have to exist before this call, because the session logs in as that user
  // and then creates the schema and all the rows.
  auto s = database->Connect(kUsuario, kSenha);
  erpdb::CreateSchema(*s);
  // The whole fill is one transaction, ended by the Commit on the last line; thousands of separate
  // commits would make the setup far slower.
  s->StartTransaction();
  // Rows that others point to come first, such as entity before customer and driver before trip.
  // Several values steer the printing: sequence 5000 makes 5001 the first note number,
  // PERCENTUAL_BASE 0 turns on the tax summary, and TABELA_PAUTA 80 names the price table filled
  // below.
  for (const char* sql : {
           "INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (2, 'Frigorífico Bench', 'MT')",
           "INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (2, 5000)",
           "INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_FRETE_NOTA, PERCENTUAL_BASE) VALUES (2, 1, 0)",
           "INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, TABELA_PAUTA) VALUES (1, 80)",
           "INSERT INTO ZELOR_MAT.CATEGORIA_NOTA (ID_CATEGORIA_NOTA, DESCRICAO, SERIE, ESPECIE) VALUES (1, 'Venda', '1', 'NF')",
           "INSERT INTO ZELOR_FIS.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES ('5101', 'Venda de produção')",
           "INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, CGC, CIDADE, UF) "
           "VALUES (1, 'Transportes Pantanal Ltda', '03.114.556/0001-20', 'Campo Grande', 'MS')",
           "INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ) "
           "VALUES (1, 1, 'Açougue Boi Gordo Ltda', 'J', '10.020.030/0001-13')",
           "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, "
           "ENDERECO, BAIRRO, CIDADE, CEP, UF, FONE) VALUES (1, 1, 'Açougue Boi Gordo Ltda', 'J', '10.020.030/0001-13', "
           "'283.123.456', 'Rua das Palmeiras', 'Centro', 'Campo Grande', '79002-000', 'MS', '(67) 3321-0001')",
           "INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES (1, 1, 'João Motorista')",
           "INSERT INTO ZELOR_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_MOTORISTA) VALUES (1, 1)"})
    s->Exec(sql);
  // Each product gets its own fiscal classification, so the code list at the foot of a note has as
  // many entries to read as the note has products: 10 or 60.
  for (int p = 1; p <= kLinhasContinuo; ++p) {
    const oracle::Value id = oracle::Value::Int(p);
    s->Exec("INSERT INTO ZELOR_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM) "
            "VALUES (:P, :P, 2013000 + :P)", {{"P", id}});
    s->Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, ID_CLASSIFICACAO_FISCAL) "
            "VALUES (:P, 1000 + :P, :P)", {{"P", id}});
    // MOD makes the table price 39.9 for odd products and 38.9 for even ones. The items are sold
    // at 38.9 and the price list takes strictly higher table prices, so just the odd half
    // qualifies: 5 products on a group note, 30 on a continuous one.
    s->Exec("INSERT INTO ZELOR_VEN.ITEM_PRECO (ID_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
            "VALUES (:P, 80, :P, 38.9 + MOD(:P, 2))", {{"P", id}});
  }
  for (int n = 1; n <= 2 * kNotas; ++n) {
    const oracle::Value seq = oracle::Value::Int(n);
    s->Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (:S, 7000 + :S, 2)",
            {{"S", seq}});
    // The amounts fit a ten-item note: 10 * 12467.45 = 124674.5 of goods, 12 % of that is 14960.94
    // of tax, and 80 of freight brings the total to 124754.5.
    s->Exec(R"(INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_ROMANEIO, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_SAIDA, HORA_SAIDA,
  SIF, BASE_ICMS, IMPOSTO_ICMS, TOTAL_PRODUTOS, FRETE, VALOR_TOTAL, TIPO_FRETE, CODIGO_TRANSPORTADORA, PLACA_VEICULO,
  QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO)
VALUES (:S, 2, :S, :S, 1, 1, 1, '5101', TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('11/03/2026', 'DD/MM/YYYY'), '07:45',
  '2207', 124674.5, 14960.94, 124674.5, 80, 124754.5, 1, 1, 'HRT-4411', 42, 'CAIXAS', 'FRIGO', 812.4, 780.25))",
            {{"S", seq}});
    // Two titles of 62377.25 add up to the note's 124754.5. For note 1 they are ids 11 and 12,
    // numbered 7001-1 and 7001-2, due 28 and 56 days after 9 April: 7 May and 4 June 2026.
    for (int t = 1; t <= 2; ++t)
      s->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, "
              "SEQUENCIAL_NOTA_SAIDA, DATA_VENCIMENTO, VALOR) VALUES (:S * 10 + :T, (7000 + :S) || '-' || :T, :S, :S, "
              "TO_DATE('09/04/2026', 'DD/MM/YYYY') + :T * 28, 62377.25)",
              {{"S", seq}, {"T", oracle::Value::Int(t)}});
    s->Exec("INSERT INTO ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO) "
            "VALUES (:S, 1, 'Entrega agendada no centro de distribuição, doca 3, das 6h às 11h.')",
            {{"S", seq}});
  }
  // The body rows: one statement per form, every note's products from the catalogue.
  for (const auto& [de, ate, linhas] : {std::tuple{1, kNotas, kItensGrupo}, std::tuple{kNotas + 1, 2 * kNotas, kLinhasContinuo}}) {
    const oracle::Session::Binds b = {{"DE", oracle::Value::Int(de)}, {"ATE", oracle::Value::Int(ate)},
                                      {"L", oracle::Value::Int(linhas)}};
    // The ids follow note * 100 + product, so note 1001 with product 60 gives 100160. The next
    // insert computes the same expression for ID_ITEM_SAIDA_PRODUTO, which is how an invoice item
    // finds its product; change both together.
    s->Exec("INSERT INTO ZELOR_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) "
            "SELECT N.SEQUENCIAL_NOTA_SAIDA * 100 + P.SEQUENCIAL_PRODUTO, N.SEQUENCIAL_NOTA_SAIDA, P.SEQUENCIAL_PRODUTO "
            "FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_VEN.PRODUTO P WHERE N.SEQUENCIAL_NOTA_SAIDA BETWEEN :DE AND :ATE "
            "AND P.SEQUENCIAL_PRODUTO <= :L", b);
    s->Exec(R"(INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO,
  DESCRICAO, CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO,
  TOTAL_ITEM, ALIQUOTA_ICMS, ID_ITEM_SAIDA_PRODUTO)
SELECT N.SEQUENCIAL_NOTA_SAIDA * 100 + P.SEQUENCIAL_PRODUTO, N.SEQUENCIAL_NOTA_SAIDA, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
  'Contrafilé bovino resfriado', '02013000', '000', 'KG', 320.5, 38.9, 12467.45, 12,
  N.SEQUENCIAL_NOTA_SAIDA * 100 + P.SEQUENCIAL_PRODUTO
  FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_VEN.PRODUTO P
 WHERE N.SEQUENCIAL_NOTA_SAIDA BETWEEN :DE AND :ATE AND P.SEQUENCIAL_PRODUTO <= :L)",
            b);
  }
  s->Commit();
}

// Builds the model before handing over to RodaImpressao, then passes the statement that lists the
// notes to print. With de = 1 it selects notes 1 to 1000, with de = 1001 notes 1001 to 2000.
void RodaLayout(benchmark::State& state, NotaLayout layout, int de) {
  CriaModelo();
  RodaImpressao(state, Modelo(), Trabalho(), kUsuario, kSenha, 2,
                "INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) SELECT 0, SEQUENCIAL_NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA "
                "WHERE SEQUENCIAL_NOTA_SAIDA BETWEEN :DE AND :ATE",
                {{"DE", oracle::Value::Int(de)}, {"ATE", oracle::Value::Int(de + kNotas - 1)}}, kNotas, layout);
}

void BM_ImpressaoNotaSaidaDornivex(benchmark::State& state) { RodaLayout(state, impressao_nota_saida_dornivex, 1); }
// A fixed count of three iterations replaces the library's own search for a suitable number, so
// every benchmark here does the same amount of work.
BENCHMARK(BM_ImpressaoNotaSaidaDornivex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImpressaoNotaSaidaDornivexContinuo(benchmark::State& state) {
  RodaLayout(state, impressao_nota_saida_dornivex_continuo, kNotas + 1);
}
BENCHMARK(BM_ImpressaoNotaSaidaDornivexContinuo)->Unit(benchmark::kMillisecond)->Iterations(3);

// ------------------------------------------------------------ the minimal program

const char* const kNotasSql = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, N.CODIGO_EMPRESA, N.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO,
  C.SERIE, C.ESPECIE, N.CODIGO_NATUREZA_OPERACAO, NAT.DESCRICAO, CL.RAZAO_SOCIAL, CL.CGC, CL.TIPO_PESSOA,
  CL.ENDERECO, CL.BAIRRO, CL.CEP, CL.CIDADE, CL.FONE, CL.UF, CL.INSCRICAO_ESTADUAL, N.DATA_EMISSAO, N.DATA_SAIDA,
  N.BASE_ICMS, N.IMPOSTO_ICMS, N.TOTAL_PRODUTOS, N.FRETE, N.DESPESAS_ACESSORIAS, N.VALOR_TOTAL_IPI, N.VALOR_TOTAL,
  N.TIPO_FRETE, N.PLACA_VEICULO, T.RAZAO_SOCIAL, T.CGC, T.ENDERECO, T.CIDADE, T.UF, T.INSCRICAO_ESTADUAL,
  N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.MARCA, N.PESO_BRUTO, N.PESO_LIQUIDO, COALESCE(S.VALIDA_SUFRAMA, 0),
  S.SUFRAMA, S.DATA_VALIDADE_SUFRAMA, N.HORA_SAIDA, N.SEQUENCIAL_ROMANEIO, N.BASE_ICMS_SUBSTITUICAO,
  N.IMPOSTO_ICMS_SUBSTITUICAO
  FROM "ZELOR_MAT.NOTA_SAIDA" N
  JOIN "ZELOR_VEN.PEDIDO" P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN "ZELOR_MAT.CATEGORIA_NOTA" C ON C.ID_CATEGORIA_NOTA = N.ID_CATEGORIA_NOTA
  JOIN "ZELOR_FIS.NATUREZA_OPERACAO" NAT ON NAT.CODIGO_NATUREZA_OPERACAO = N.CODIGO_NATUREZA_OPERACAO
  JOIN "ZELOR_FIN.CLIENTE" CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN "ZELOR_VEN.CLIENTE_SUFRAMA" S ON S.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN "ZELOR_VEN.TRANSPORTADORA" T ON T.CODIGO_TRANSPORTADORA = N.CODIGO_TRANSPORTADORA
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM CHAVES)
 ORDER BY N.NOTA_SAIDA)";

// Holds the sheets of one note. It starts with one sheet so that back() is valid from the first
// Imp; after another is appended, the same Imp calls land on the new one without the caller
// tracking it.
struct Pagina {
  std::vector<print::Page> folhas{1};
  void Imp(int l, int c, std::string t, int estilo = 0) {
    print::TextRun run;
    run.line = l;
    run.column = c;
    run.text = std::move(t);
    run.style = estilo;
    folhas.back().runs.push_back(std::move(run));
  }
};

// The group form's cells (continuo false) or Continuo's, straight from the rows.
void ImprimeDireto(sqlite3* db, bool continuo, std::vector<Pagina>& notasImpressas) {
  // The statements are prepared once here and reused for every note through Bind, Step and Reset,
  // so the per-note cost is running them, not parsing SQL.
  Sql notas(db, kNotasSql);
  Sql trava(db, "BEGIN IMMEDIATE");
  Sql empresaAtual(db, "SELECT N.CODIGO_EMPRESA, E.UF FROM \"ZELOR_MAT.NOTA_SAIDA\" N JOIN \"ZELOR_FIS.EMPRESA\" E "
                       "ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_SAIDA = ?1");
  Sql proxima(db, "SELECT MAX(SEQUENCIA_NOTA) + 1 FROM \"ZELOR_MAT.NOTA_SAIDA_SEQUENCIA\" WHERE CODIGO_EMPRESA = ?1");
  Sql titulos(db, "SELECT NUMERO_TITULO, DATA_VENCIMENTO, VALOR FROM \"ZELOR_FIN.TITULO_RECEBER\" "
                  "WHERE SEQUENCIAL_NOTA_SAIDA = ?1 ORDER BY DATA_VENCIMENTO, NUMERO_TITULO");
  Sql itens(db, "SELECT I.CODIGO_PRODUTO, I.DESCRICAO, I.CODIGO_CLASSIFICACAO, I.CODIGO_SITUACAO_TRIBUTARIA, "
                "I.CODIGO_UNIDADE_MEDIDA, I.PESO_LIQUIDO, I.VALOR_UNITARIO, I.TOTAL_ITEM, I.ALIQUOTA_ICMS, "
                "I.OBSERVACAO_CORPO, NS.DESCONTO_SUFRAMA, NS.TIPO_FRETE, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA_FATURAM, "
                "P.SEQUENCIAL_PRODUTO FROM \"ZELOR_MAT.ITEM_NOTA_SAIDA\" I "
                "JOIN \"ZELOR_MAT.NOTA_SAIDA\" NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
                "LEFT JOIN \"ZELOR_VEN.ITEM_SAIDA_PRODUTO\" P ON P.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO "
                "WHERE I.SEQUENCIAL_NOTA_SAIDA = ?1 ORDER BY I.ORDEM");
  Sql observacoes(db, "SELECT OBSERVACAO FROM \"ZELOR_MAT.OBSERVACAO_NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1 "
                      "AND ORIGEM = 'N' ORDER BY ORDEM");
  Sql parametros(db, "SELECT IMPRIME_FRETE_NOTA, PERCENTUAL_BASE FROM \"ZELOR_VEN.PARAMETROS\" WHERE CODIGO_EMPRESA = ?1");
  Sql frete(db, "SELECT TIPO_FRETE FROM \"ZELOR_MAT.NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND TIPO_FRETE = ?2");
  Sql resumo(db, "SELECT NS.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS, SUM(I.TOTAL_ITEM), "
                 "ROUND(SUM(I.TOTAL_ITEM * I.ALIQUOTA_ICMS) / 100, 2), MAX(I.OBSERVACAO_CORPO) "
                 "FROM \"ZELOR_MAT.NOTA_SAIDA\" NS JOIN \"ZELOR_MAT.ITEM_NOTA_SAIDA\" I "
                 "ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA WHERE NS.SEQUENCIAL_NOTA_SAIDA = ?1 "
                 "AND I.CODIGO_PRODUTO IS NOT NULL GROUP BY NS.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS");
  Sql config(db, "SELECT TABELA_PAUTA FROM \"ZELOR.CONFIG_ZELOR\"");
  Sql pauta(db, "SELECT PRECO FROM \"ZELOR_VEN.ITEM_PRECO\" WHERE SEQUENCIAL_PRODUTO = ?1 AND SEQUENCIAL_TABELA_PRECO = ?2");
  Sql codigos(db, "SELECT DISTINCT CF.CODIGO_CLASSIFICACAO, CF.CODIGO_NCM FROM \"ZELOR_FIS.CLASSIFICACAO_FISCAL\" CF "
                  "JOIN \"ZELOR_VEN.PRODUTO\" P ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL "
                  "JOIN \"ZELOR_VEN.ITEM_SAIDA_PRODUTO\" NS ON P.SEQUENCIAL_PRODUTO = NS.SEQUENCIAL_PRODUTO "
                  "WHERE NS.SEQUENCIAL_NOTA_SAIDA = ?1");
  Sql motorista(db, "SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_MOTORISTA, F.NOME FROM \"ZELOR_VEN.ROMANEIO\" R "
                    "JOIN \"ZELOR_RH.FUNCIONARIO\" F ON R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO "
                    "WHERE R.SEQUENCIAL_ROMANEIO = ?1");
  MarcaNota marca(db);

  // Reads the full note list before the first transaction begins. Fields are then addressed by
  // their position in kNotasSql, from n[0], the note key, to n[46], the substitution tax, so
  // inserting a column in the middle of that SELECT shifts every later index.
  const std::vector<std::vector<std::string>> linhas = Linhas(notas);
  if (linhas.empty()) return;
  // The hand-over's lookup of the current note (the first listed).
  empresaAtual.Bind(1, std::stod(linhas.front()[0]));
  empresaAtual.Step();
  // Kept for the whole run and used for the parameter lookup of every note, while the note number
  // is drawn for the company on the note's own row.
  const double empresaDaTela = empresaAtual.D(0);
  const std::string ufEmpresa = empresaAtual.T(1);
  // SQLite refuses new bindings on a statement that has been stepped and not reset, which is why
  // each lookup in this function ends with a Reset.
  empresaAtual.Reset();
  const char* const valor = "###,###,##0.00";
  // An empty field counts as 0. Without the test std::stod would throw on optional columns such as
  // the carrier's or the substitution amounts.
  auto num = [](const std::string& t) { return t.empty() ? 0.0 : std::stod(t); };
  TExtenso extenso;
  for (const std::vector<std::string>& n : linhas) {
    Pagina p;
    const double seq = num(n[0]), empresa = num(n[1]);
    // BEGIN IMMEDIATE takes the write lock before MAX + 1 is read, so no other connection can draw
    // the same number in between. SQLite rejects a BEGIN inside an open transaction, and nothing
    // else in the loop commits, so Marca has to have ended this one before the next note starts.
    trava.Run();
    proxima.Bind(1, empresa);
    proxima.Step();
    const double numero = proxima.D(0);
    proxima.Reset();
    // Strips the tax id to digits and rebuilds the punctuation, so the cell looks the same however
    // the id was stored. With 1-based Copy, 10020030000113 splits into 10, 020, 030, 0001 and 13
    // and becomes 10.020.030/0001-13.
    const std::string d = SomenteNumeros(n[9]);
    const std::string documento =
        Copy(d, 1, 2) + "." + Copy(d, 3, 3) + "." + Copy(d, 6, 3) + "/" + Copy(d, 9, 4) + "-" + Copy(d, 13, 2);
    // Puts a point after the first digit of the operation code: 5101 prints as 5.101.
    const std::string natureza = Copy(n[6], 1, 1) + "." + Copy(n[6], 2, 15);
    // A lambda because the continuous form prints the heading again on every further sheet. It
    // writes through p.Imp and so always fills the latest sheet, which must already have been
    // appended.
    auto cabecalho = [&] {
      if (continuo) {
        p.Imp(3, 102, "XX");
        p.Imp(4, 147, FormatFloat("000000", numero), 8);
        p.Imp(85, 147, FormatFloat("000000", numero), 8);
        p.Imp(10, 3, Copy(n[7], 1, 40), 64);
        p.Imp(10, 55, natureza);
        p.Imp(13, 3, n[8]);
        p.Imp(13, 104, documento);
        p.Imp(13, 150, Data(n[18]));
        p.Imp(15, 3, n[11]);
        p.Imp(15, 90, n[12]);
        p.Imp(15, 119, n[13]);
        p.Imp(15, 150, Data(n[19]));
        p.Imp(17, 3, n[14]);
        p.Imp(17, 64, n[15]);
        p.Imp(17, 93, n[16]);
        p.Imp(17, 103, n[17]);
        p.Imp(17, 150, n[43]);
        return;
      }
      p.Imp(4, 98, FormatFloat("000000", numero), 8);
      p.Imp(6, 98, "XX");
      p.Imp(12, 1, Copy(n[7], 1, 40), 64);
      p.Imp(12, 51, natureza);
      p.Imp(16, 1, n[8]);
      p.Imp(16, 96, documento);
      p.Imp(16, 140, Data(n[18]));
      p.Imp(19, 1, n[11]);
      p.Imp(19, 83, n[12]);
      p.Imp(19, 112, n[13]);
      p.Imp(19, 140, Data(n[19]));
      p.Imp(21, 1, n[14]);
      p.Imp(21, 61, n[15]);
      p.Imp(21, 89, n[16]);
      p.Imp(21, 96, n[17]);
      p.Imp(21, 140, n[43]);
    };
    cabecalho();
    // The dates are compared as text, which gives date order only while both columns hold the same
    // year-first format. When the flag is true, the tax rate on the items, the tax summary and the
    // price list are left out.
    const bool suframa = num(n[40]) != 0 && !n[41].empty() && !n[42].empty() && n[18] <= n[42];
    extenso.SetValor(num(n[26]));
    const std::string porExtenso = MaiusculasSemAcentos(extenso.Extenso());
    int linha = continuo ? 20 : 25;
    for (int i = 0; i < 3 && !Copy(porExtenso, 1 + 80 * i, 80).empty(); ++i) p.Imp(i ? ++linha : linha, continuo ? 17 : 14, Copy(porExtenso, 1 + 80 * i, 80));
    titulos.Bind(1, seq);
    for (int t = 0; t < (continuo ? 4 : 5) && titulos.Step(); ++t) {
      const std::string nt = titulos.T(0);
      // The printed title number joins the new note number to the stored suffix: for 7001-2 the
      // dash is at position 5, so note number 5001 gives 5001-2. A title without a dash prints the
      // note number alone.
      const int traco = Pos("-", nt);
      const int l = continuo ? 21 + t : linha + t;
      p.Imp(l, continuo ? 107 : 101, FormatFloat("0", numero) + (traco > 0 ? Copy(nt, traco) : ""));
      p.Imp(l, continuo ? 130 : 123, Data(titulos.T(1)));
      p.Imp(l, continuo ? 149 : 145, AlinhaDireita(FormatFloat(valor, titulos.D(2)), 10));
    }
    titulos.Reset();
    // Body lines; Continuo carries a full page over to the next.
    linha = continuo ? 27 : 32;
    int contagem = 0, naPagina = 0;
    double transporte = 0;
    auto linhaCorpo = [&] {
      ++linha;
      ++contagem;
      if (!continuo || ++naPagina <= 25) return;
      // The caller adds an item's amount after this lambda returns, so the carried total covers
      // just the lines already printed: 25 * 12467.45 = 311686.25 at the first break.
      const std::string total = std::string(11, ' ') + FormatFloat("##,###,##0.00", transporte);
      p.Imp(linha, 10, "A TRANSPORTAR...." + total);
      // The totals, carrier and volume boxes of a sheet that continues are filled with asterisks,
      // as the real figures go on the last sheet only. This has to happen before the new sheet is
      // appended, or the marks would land there.
      for (int l : {57, 59})
        for (int c : {19, 50, 85, 115, 145}) p.Imp(l, c, "********");
      for (int c : {2, 107, 133}) p.Imp(63, c, "********");
      p.Imp(63, 99, "*");
      for (int c : {2, 96, 133}) p.Imp(65, c, "********");
      p.Imp(65, 126, "**");
      for (int c : {5, 23, 128, 151}) p.Imp(67, c, "********");
      p.folhas.emplace_back();
      cabecalho();
      p.Imp(28, 10, "DE TRANSPORTE...." + total);
      linha = 29;
      naPagina = 2;
    };
    std::string tipoFrete;
    struct Item {
      double codigo, preco;
      double sequencialProduto;
    };
    std::vector<Item> produtos;
    itens.Bind(1, seq);
    while (itens.Step()) {
      linhaCorpo();
      tipoFrete = itens.T(11);
      // A null product code marks a text line: it prints only its description, with room for 50
      // characters instead of 40, but its amount still goes into the carried total.
      if (!itens.Null(0)) {
        const int largura = continuo ? 8 : 7;
        const std::string quantidade = AlinhaDireita(FormatFloat("00#.###", itens.D(12)), largura);
        p.Imp(linha, continuo ? 2 : 1, CompletaEsquerda(FormatFloat("#######", itens.D(0)), 7));
        p.Imp(linha, continuo ? 14 : 11, Copy(itens.T(1), 1, 40));
        if (itens.D(12) != 0) p.Imp(linha, continuo ? 61 : 60, quantidade);
        p.Imp(linha, continuo ? 71 : 69, Copy(itens.T(2), 1, 5));
        p.Imp(linha, continuo ? 79 : 76, itens.T(3));
        p.Imp(linha, continuo ? 89 : 84, Copy(itens.T(4), 1, 3));
        // Without a separate invoicing unit this column shows the net weight; with one it repeats
        // the quantity.
        p.Imp(linha, continuo ? 100 : 97,
              itens.Null(13) ? AlinhaDireita(FormatFloat("#####.00", itens.D(5)), continuo ? 10 : 7) : quantidade);
        p.Imp(linha, continuo ? 120 : 113, CompletaEsquerda(FormatFloat(valor, itens.D(6)), 10));
        p.Imp(linha, continuo ? 140 : 135, CompletaEsquerda(FormatFloat(valor, itens.D(7)), 10));
        if (!suframa) p.Imp(linha, continuo ? 153 : 149, FormatFloat("#0.0", itens.D(8)));
        transporte += itens.D(7);
      } else {
        p.Imp(linha, continuo ? 14 : 11, Copy(itens.T(1), 1, 50));
        transporte += itens.D(7);
      }
      produtos.push_back({itens.D(0), itens.D(6), itens.D(14)});
    }
    itens.Reset();
    if (!continuo) ++linha;
    observacoes.Bind(1, seq);
    while (observacoes.Step()) {
      std::string resto = JuntaLinhas(observacoes.T(0));
      // Cuts an observation into lines of 143 characters until only blanks remain. The group form
      // stops after three lines per observation; the continuous form has no limit, because
      // linhaCorpo can open another sheet.
      for (int i = 0; !Trim(resto).empty() && (continuo || i < 3); ++i) {
        if (continuo) linhaCorpo();
        p.Imp(linha, continuo ? 14 : 11, Copy(resto, 1, 143));
        if (!continuo) ++linha, ++contagem;
        resto = Copy(resto, 144, Length(resto));
      }
    }
    observacoes.Reset();
    const double valorFrete = num(n[23]);
    if (!continuo && contagem < 19) ++linha;
    if (valorFrete > 0) {
      if (continuo) linhaCorpo();
      else ++contagem;
      (void)ufEmpresa;
      p.Imp(linha, 11, "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                           FormatFloat("#,###,##0.00", valorFrete));
    }
    if (!continuo && contagem > 20) throw Exception("row limit");
    parametros.Bind(1, empresaDaTela);
    // A company without a parameter row falls back to no freight printing and a base percentage of
    // 0, and that 0 lets the tax summary print.
    const bool temParametros = parametros.Step();
    const bool imprimeFrete = temParametros && parametros.D(0) != 0;
    const double percentualBase = temParametros ? parametros.D(1) : 0;
    parametros.Reset();
    frete.Bind(1, seq).Bind(2, tipoFrete);
    // True only if the note's freight type matches the one read with its items and equals 1.
    // Either this or the company parameter is enough to show the freight amount; otherwise the box
    // gets 0,00.
    const bool freteUm = frete.Step() && frete.D(0) == 1;
    frete.Reset();
    const int t1 = continuo ? 57 : 56, t2 = 59;
    const std::vector<int> ct = continuo ? std::vector<int>{19, 50, 85, 115, 145} : std::vector<int>{19, 50, 85, 115, 145};
    p.Imp(t1, ct[0], FormatFloat(valor, num(n[20])));
    p.Imp(t1, ct[1], FormatFloat(valor, num(n[21])));
    p.Imp(t1, ct[2], FormatFloat(valor, num(n[45])));
    p.Imp(t1, ct[3], FormatFloat(valor, num(n[46])));
    p.Imp(t1, ct[4], FormatFloat(valor, num(n[22])));
    p.Imp(t2, ct[0], !imprimeFrete && !freteUm ? std::string("0,00") : FormatFloat(valor, valorFrete));
    p.Imp(t2, ct[1], "0,00");
    p.Imp(t2, ct[2], FormatFloat(valor, num(n[24])));
    p.Imp(t2, ct[3], FormatFloat(valor, num(n[25])));
    p.Imp(t2, ct[4], FormatFloat(valor, num(n[26])));
    p.Imp(63, continuo ? 3 : 2, n[29]);
    p.Imp(63, continuo ? 99 : 95, n[27]);
    p.Imp(63, continuo ? 107 : 100, n[28], 32);
    p.Imp(63, continuo ? 133 : 126, n[30]);
    p.Imp(65, continuo ? 3 : 2, n[31]);
    p.Imp(65, continuo ? 96 : 90, n[32]);
    p.Imp(65, continuo ? 126 : 120, n[33]);
    p.Imp(65, continuo ? 133 : 126, n[34]);
    const int lv = continuo ? 67 : 68;
    if (num(n[35]) != 0) p.Imp(lv, 11, n[35]);
    p.Imp(lv, continuo ? 23 : 20, n[36]);
    p.Imp(lv, continuo ? 55 : 51, n[37]);
    p.Imp(lv, continuo ? 125 : 120, AlinhaDireita(FormatFloat("###.00", num(n[38])), continuo ? 10 : 0));
    p.Imp(lv, continuo ? 149 : 146, AlinhaDireita(FormatFloat("###.00", num(n[39])), continuo ? 10 : 0));
    p.Imp(70, 23, "Pedido No. - " + n[3]);
    p.Imp(71, continuo ? 3 : 2, "MERCADORIA PRODUZIDA POR FRIGORIFICO QUINDARO S/A SIF 2207");
    if (!suframa && !n[16].empty()) {
      if (percentualBase == 0) {
        resumo.Bind(1, seq);
        for (int l = 71; resumo.Step();) {
          ++l;
          p.Imp(l, continuo ? 87 : 81, AlinhaDireita(resumo.T(0), 7));
          p.Imp(l, continuo ? 93 : 90, AlinhaDireita(FormatFloat("#,###,##0.00", resumo.D(2)), 12));
          p.Imp(l, continuo ? 110 : 103, AlinhaEsquerda(resumo.T(4), 22));
          p.Imp(l, continuo ? 125 : 128, AlinhaDireita(FormatFloat("#,###,##0.00", resumo.D(3)), 12));
          p.Imp(l, continuo ? 143 : 145, FormatFloat("##0.00", resumo.D(1)));
        }
        resumo.Reset();
      }
      config.Step();
      const double tabela = config.D(0);
      config.Reset();
      int l = 73, conta = 0, cc = continuo ? 3 : 2, cp = 11;
      for (const Item& i : produtos) {
        pauta.Bind(1, i.sequencialProduto).Bind(2, tabela);
        if (pauta.Step() && pauta.D(0) > i.preco && ++conta <= 12 && l < 77) {
          if (++l == 74) {
            if (conta == 1) p.Imp(72, continuo ? 3 : 2, "Pauta Fiscal:");
            p.Imp(73, cc, "Produto   Valor Pauta");
          }
          p.Imp(l, cc, AlinhaDireita(FormatFloat("0", i.codigo), 7));
          p.Imp(l, cp, AlinhaDireita(FormatFloat("#,###,##0.00", pauta.D(0)), 12));
          if (l + 1 > 77) l = 73, cc += 24, cp += 24;
        }
        // Outside the if, so the statement is also reset for products that print nothing and can
        // be bound again for the next one.
        pauta.Reset();
      }
    }
    codigos.Bind(1, seq);
    for (int i = 0; codigos.Step() && (continuo || i < 8); ++i)
      p.Imp((continuo ? 76 : 77) + i / 4, (continuo ? 88 : 84) + 16 * (i % 4), codigos.T(0) + "-" + codigos.T(1));
    codigos.Reset();
    motorista.Bind(1, num(n[44]));
    if (motorista.Step()) p.Imp(78, 2, Copy("Motorista: " + motorista.T(2), 1, 80));
    motorista.Reset();
    p.Imp(continuo ? 85 : 86, continuo ? 40 : 36, Copy("Cliente: " + n[8], 1, 60));
    p.Imp(continuo ? 85 : 86, continuo ? 108 : 104, "Valor Total: " + FormatFloat(valor, num(n[26])));

    // The number has to be on record before the next note asks for MAX + 1, so this comes last in
    // each turn, after all the note's cells are built.
    marca.Marca(numero, n[4], n[5], seq, num(n[2]), empresa);
    // Moving p is fine here because the lambdas that refer to it are not called again in this
    // turn. A note that throws earlier never reaches the list, so the caller's count covers
    // finished notes only.
    notasImpressas.push_back(std::move(p));
  }
}

void RodaDireto(benchmark::State& state, bool continuo, int de) {
  CriaModelo();
  for (auto _ : state) {
    state.PauseTiming();
    // Printing draws numbers and marks notes, so every iteration starts from a fresh copy of the
    // model. Copying, opening and filling the key table happen with the timer paused.
    CopiaBase(Modelo(), Trabalho());
    sqlite3* db = nullptr;
    sqlite3_open(Trabalho().c_str(), &db);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON",
                               "PRAGMA temp_store=MEMORY"})
      Exec(db, pragma);
    // A temporary table exists only on the connection that created it, so it must be made on the
    // same db handle that ImprimeDireto uses for kNotasSql.
    Exec(db, "CREATE TEMP TABLE CHAVES (CHAVE INTEGER, NUMERO NUMERIC)");
    const std::string chaves = "INSERT INTO CHAVES SELECT 0, SEQUENCIAL_NOTA_SAIDA FROM \"ZELOR_MAT.NOTA_SAIDA\" "
                               "WHERE SEQUENCIAL_NOTA_SAIDA BETWEEN " + std::to_string(de) + " AND " +
                               std::to_string(de + kNotas - 1);
    Exec(db, chaves.c_str());
    std::vector<Pagina> paginas;
    state.ResumeTiming();

    ImprimeDireto(db, continuo, paginas);

    state.PauseTiming();
    // Guards the comparison: the inner joins in kNotasSql drop a note that lacks, say, its order
    // or customer, and a run that printed fewer notes would look faster than it is.
    if (static_cast<int>(paginas.size()) != kNotas) state.SkipWithError("not every note was printed");
    // sqlite3_close refuses to close while prepared statements remain, so the Sql objects are
    // locals of ImprimeDireto and are gone by this point.
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["notes"] = kNotas;
}

// Uses the same notes as BM_ImpressaoNotaSaidaDornivex, 1 to 1000, so the two times can be set
// side by side; the continuous pair shares 1001 to 2000 in the same way.
void BM_SQLiteDiretoGrupo(benchmark::State& state) { RodaDireto(state, false, 1); }
BENCHMARK(BM_SQLiteDiretoGrupo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SQLiteDiretoContinuo(benchmark::State& state) { RodaDireto(state, true, kNotas + 1); }
BENCHMARK(BM_SQLiteDiretoContinuo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
