// Client layouts printed as one report a run: 1,000 notes of 10 items on
// Crandel's form and on Lurdavia's, each note numbered in its own
// transaction after its page was written durably, against a minimal program
// that runs the same statements directly on SQLite, fills the same cells and
// writes each page the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "ImpressaoNota.h"
#include "SqliteDireto.h"
#include "erpdb/Erpdb.h"
#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "platform/print/Document.h"
#include "platform/print/Render.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaCrandel.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaLurdavia.h"

namespace {

// The number of notes per layout. The model holds twice as many, and the same value sets the key
// ranges, the expected page count and the reported counter.
constexpr int kNotas = 1000;
constexpr int kItens = 10;
const char* const kUsuario = "BENCH";
const char* const kSenha = "bench-clientes";

// Holds the model, the working copy and the written pages of this process. The process id
// separates runs that overlap in time.
std::string Pasta() {
  return (std::filesystem::temp_directory_path() / ("clientes-bench-" + std::to_string(getpid()))).string();
}
struct Limpeza {
  // Runs at program exit through the static object below. Passing ec keeps remove_all from
  // throwing out of a destructor.
  ~Limpeza() {
    std::error_code ec;
    std::filesystem::remove_all(Pasta(), ec);
  }
} limpeza;
std::string Modelo() { return Pasta() + "/modelo.db"; }
std::string Trabalho() { return Pasta() + "/trabalho.db"; }
// The folder for the written pages. RodaLayout hands it to the printing run, and RodaDireto puts
// its own output file inside it.
std::string Pendentes() { return Pasta() + "/pendentes"; }

// Notes 1-1000 (Crandel) and 1001-2000 (Lurdavia) of company 1, 10 products
// and two titles each.
void CriaModelo() {
  std::filesystem::create_directories(Pasta());
  // An existing model is reused, so the four benchmarks share one build and each of them works on
  // a copy.
  if (std::filesystem::exists(Modelo())) return;
  auto database = erpdb::OpenDatabase(Modelo(), Opcoes());
  database->CreateUser(kUsuario, kSenha);
  for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
  database->GrantRole("ZELOR_USER", kUsuario);
  auto s = database->Connect(kUsuario, kSenha);
  erpdb::CreateSchema(*s);
  // Both layouts' notes are seeded inside a single transaction, with one commit after the last of
  // the 2,000.
  s->StartTransaction();
  // Lurdavia's note query joins the representative, order category, charge type, load and client
  // entity with inner joins, so removing one of these rows would leave that layout with no pages.
  // The single CONFIG_ZELOR row matters too: the title query cross joins it, and a second row
  // would return each title twice. The CGC values are stored as bare digits, and the layouts add
  // the punctuation.
  for (const char* sql : {
           "INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'Frigorífico Bench', 'SP')",
           "INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 5000)",
           "INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_FRETE_NOTA, PERCENTUAL_BASE) VALUES (1, 1, 0)",
           "INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, IMPRESSAO_VENCIMENTO_FAT) VALUES (1, 'N')",
           "INSERT INTO ZELOR_MAT.CATEGORIA_NOTA (ID_CATEGORIA_NOTA, DESCRICAO, SERIE, ESPECIE) VALUES (1, 'Venda', '1', 'NF')",
           "INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (100, 'Venda')",
           "INSERT INTO ZELOR_FIS.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES ('5101', 'Venda de produção')",
           "INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES (5101, 'Venda de produção')",
           "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (7, 'ZECA')",
           "INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto', 'BO')",
           "INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, CGC, CIDADE, UF) "
           "VALUES (1, 'Transportes Pantanal Ltda', '03114556000120', 'Campo Grande', 'MS')",
           "INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ) "
           "VALUES (1, 1, 'Açougue Boi Gordo Ltda', 'J', '10020030000113')",
           "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, "
           "ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, FONE) VALUES (1, 1, 'Açougue Boi Gordo Ltda', 'J', '10020030000113', "
           "'283123456', 'Rua das Palmeiras', '100', 'Centro', 'Campo Grande', '79002-000', 'MS', '(67) 3321-0001')",
           "INSERT INTO ZELOR_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, TIPO_TRANSPORTE) VALUES (1, 'HRT-4411', 'RO')"})
    s->Exec(sql);
  for (int n = 1; n <= 2 * kNotas; ++n) {
    const oracle::Value seq = oracle::Value::Int(n);
    s->Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, "
            "ID_ESPECIE_COBRANCA, PEDIDO_CLIENTE) VALUES (:S, 7000 + :S, 1, 7, 1, 'OC-' || :S)",
            {{"S", seq}});
    s->Exec(R"(INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_ROMANEIO, ID_CATEGORIA_NOTA, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO,
  DATA_EMISSAO, DATA_SAIDA, BASE_ICMS, IMPOSTO_ICMS, TOTAL_PRODUTOS, FRETE, VALOR_TOTAL, TIPO_FRETE,
  CODIGO_TRANSPORTADORA, PLACA_VEICULO, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO,
  OBSERVACOES)
VALUES (:S, 1, :S, :S, 1, 1, 100, 1, '5101', TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('11/03/2026', 'DD/MM/YYYY'),
  124674.5, 14960.94, 124674.5, 80, 124754.5, 1, 1, 'HRT-4411', 42, 'CAIXAS', 'FRIGO', 812.4, 780.25,
  'Entrega agendada'))",
            {{"S", seq}});
    for (int t = 1; t <= 2; ++t) {
      s->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, "
              "SEQUENCIAL_NOTA_SAIDA, DATA_VENCIMENTO, VALOR) VALUES (:S * 10 + :T, (7000 + :S) || '-' || :T, :S, :S, "
              "TO_DATE('09/04/2026', 'DD/MM/YYYY') + :T * 28, 62377.25)",
              {{"S", seq}, {"T", oracle::Value::Int(t)}});
      // Lurdavia's program finds titles through this table by order key, so a title without a row
      // here wouldn't be printed. The numbering update reads TITULO_RECEBER directly and doesn't
      // need it.
      s->Exec("INSERT INTO ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, "
              "SEQUENCIAL_TITULO_RECEBER) VALUES (:S, :S, :S * 10 + :T)",
              {{"S", seq}, {"T", oracle::Value::Int(t)}});
    }
    s->Exec("INSERT INTO ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO) "
            "VALUES (:S, 1, 'Entrega agendada no centro de distribuição, doca 3, das 6h às 11h.')",
            {{"S", seq}});
    // One statement adds all ten items: the inner SELECT yields 1 to 10, which serve as order, key
    // suffix and product suffix. Note 1 gets keys 101 to 110 and products 1001 to 1010. The list
    // itself sets the number of items.
    s->Exec(R"(INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO,
  DESCRICAO, CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO_LIQUIDO,
  VALOR_UNITARIO, TOTAL_ITEM, ALIQUOTA_ICMS)
SELECT :S * 100 + P.SEQUENCIAL_PRODUTO, :S, P.SEQUENCIAL_PRODUTO, 1000 + P.SEQUENCIAL_PRODUTO,
  'Contrafilé bovino resfriado', '02013000', '000', 'KG', 4, 320.5, 38.9, 12467.45, 12
  FROM (SELECT 1 SEQUENCIAL_PRODUTO FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL
        UNION ALL SELECT 4 FROM DUAL UNION ALL SELECT 5 FROM DUAL UNION ALL SELECT 6 FROM DUAL
        UNION ALL SELECT 7 FROM DUAL UNION ALL SELECT 8 FROM DUAL UNION ALL SELECT 9 FROM DUAL
        UNION ALL SELECT 10 FROM DUAL) P)",
            {{"S", seq}});
  }
  s->Commit();
}

// Prints the kNotas notes starting at key de. The range includes both ends, hence the - 1: de = 1
// covers 1 to 1000 and de = 1001 covers 1001 to 2000, so the two layouts never print the same
// note.
void RodaLayout(benchmark::State& state, NotaLayout layout, int de) {
  CriaModelo();
  RodaImpressao(state, Modelo(), Trabalho(), kUsuario, kSenha, 1,
                "INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) SELECT 0, SEQUENCIAL_NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA "
                "WHERE SEQUENCIAL_NOTA_SAIDA BETWEEN :DE AND :ATE",
                {{"DE", oracle::Value::Int(de)}, {"ATE", oracle::Value::Int(de + kNotas - 1)}}, kNotas, layout,
                Pendentes());
}

void BM_ImpressaoNotaSaidaCrandel(benchmark::State& state) { RodaLayout(state, impressao_nota_saida_crandel, 1); }
BENCHMARK(BM_ImpressaoNotaSaidaCrandel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImpressaoNotaSaidaLurdavia(benchmark::State& state) {
  RodaLayout(state, impressao_nota_saida_lurdavia, kNotas + 1);
}
BENCHMARK(BM_ImpressaoNotaSaidaLurdavia)->Unit(benchmark::kMillisecond)->Iterations(3);

// ------------------------------------------------------------ the minimal program

struct Relatorio {
  // Holds all the pages of the run. The constructor adds the first one and nothing removes pages,
  // so pages.back() in Imp is valid from the start.
  print::Document d;
  int fd = -1;
  // Number of pages already in the file. The pages before this index are written and synced, and
  // Grava starts from here.
  size_t gravadas = 0;
  // Opens the output and starts the document with one empty page, so the first note must not call
  // NovaPagina. O_TRUNC empties what an earlier iteration left, and O_APPEND puts each later write
  // at the end. The folder has to exist already, since open creates just the file.
  explicit Relatorio(const std::string& caminho, int linhas, int colunas, TFonteTamanho pitch) {
    d.geometry = {linhas, colunas, Oito, pitch};
    d.pages.emplace_back();
    fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  }
  // The object owns the descriptor. A failed open leaves -1, which must not be closed.
  ~Relatorio() {
    if (fd >= 0) ::close(fd);
  }
  // Adds text to the page opened last. Empty texts are dropped, so a caller can pass a blank
  // column straight from a row without testing it.
  void Imp(int l, int c, std::string t, int estilo = 0) {
    if (t.empty()) return;
    print::TextRun run;
    run.line = l;
    run.column = c;
    run.text = std::move(t);
    run.style = estilo;
    d.pages.back().runs.push_back(std::move(run));
  }
  // Call it only after the previous page went through Grava, because Grava writes whatever the
  // pages hold at that moment and doesn't return to them.
  void NovaPagina() { d.pages.emplace_back(); }
  // The pages since the last write, appended and synced.
  void Grava() {
    print::Document novas;
    novas.geometry = d.geometry;
    // Copies just the unwritten tail, so the cost per note doesn't grow with the report. With two
    // pages written, the third call renders page three alone.
    novas.pages.assign(d.pages.begin() + static_cast<std::ptrdiff_t>(gravadas), d.pages.end());
    const std::string bytes = print::RenderRaw(novas);
    // A short write counts as a failure, the same as an error. fdatasync returns once the data has
    // reached the device, which is what lets the caller commit the note's number afterwards. On an
    // exception gravadas keeps its old value.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0)
      throw Exception("write failed");
    gravadas = d.pages.size();
  }
};

const char* const kValor = "###,###,##0.00";
// Turns a column text into a number, with empty as zero, since std::stod would throw on it.
double Num(const std::string& t) { return t.empty() ? 0.0 : std::stod(t); }
// The value is formatted first and aligned afterwards, so largura has to allow for separators and
// decimals as well as the digits.
std::string R(const char* mascara, double v, int largura) { return AlinhaDireita(FormatFloat(mascara, v), largura); }

// Numbers one note in one transaction. Numero opens it and picks the number, and Marca stores the
// number and commits. The calls must come in pairs, with the page written between them; a second
// Numero without Marca would fail, because SQLite doesn't nest BEGIN.
class Numera {
 public:
  explicit Numera(sqlite3* db)
      : trava_(db, "BEGIN IMMEDIATE"),
        estado_(db, "SELECT SITUACAO, NOTA_SAIDA FROM \"ZELOR_MAT.NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1"),
        proxima_(db, "SELECT MAX(SEQUENCIA_NOTA) + 1 FROM \"ZELOR_MAT.NOTA_SAIDA_SEQUENCIA\" WHERE CODIGO_EMPRESA = ?1"),
        nota_(db, "UPDATE \"ZELOR_MAT.NOTA_SAIDA\" SET SITUACAO = 'I', SERIE = '1', NOTA_SAIDA = ?1 "
                  "WHERE SEQUENCIAL_NOTA_SAIDA = ?2 AND COALESCE(SITUACAO, 'A') NOT IN ('I', 'C')"),
        pedido_(db, "UPDATE \"ZELOR_VEN.PEDIDO\" SET DATA_IMPRESSAO_NOTA = date('now') WHERE SEQUENCIAL_PEDIDO = ?1"),
        titulos_(db, "UPDATE \"ZELOR_FIN.TITULO_RECEBER\" SET NUMERO_TITULO = CAST(CAST(?1 AS INTEGER) AS TEXT) || "
                     "CASE INSTR(NUMERO_TITULO, '-') WHEN 0 THEN '' ELSE SUBSTR(NUMERO_TITULO, INSTR(NUMERO_TITULO, '-')) END "
                     "WHERE SEQUENCIAL_PEDIDO = ?2 AND (SEQUENCIAL_NOTA_SAIDA = ?3 OR SEQUENCIAL_NOTA_SAIDA IS NULL) "
                     "AND ADIANTAMENTO = 0"),
        sequencia_(db, "UPDATE \"ZELOR_MAT.NOTA_SAIDA_SEQUENCIA\" SET SEQUENCIA_NOTA = ?1 WHERE CODIGO_EMPRESA = ?2 "
                       "AND COALESCE(SEQUENCIA_NOTA, 0) < ?1"),
        commit_(db, "COMMIT") {}
  // Takes the write lock first, so the number read below can't be given to another connection
  // before Marca commits. The result is the highest stored sequence plus one: 5001 for the first
  // note of a new copy.
  double Numero(double seq, double empresa) {
    trava_.Run();
    // The row is read for the work it costs; its two columns aren't used by the minimal program.
    estado_.Bind(1, seq);
    estado_.Step();
    estado_.Reset();
    proxima_.Bind(1, empresa);
    proxima_.Step();
    double numero = proxima_.D(0);
    proxima_.Reset();
    const std::string texto = FormatFloat("0", numero);
    // Skips a number of seven or more digits that ends in six zeros. The form shows six digits, so
    // 1000000 would print as 000000; it becomes 1000001.
    if (texto.size() > 6 && texto.compare(texto.size() - 6, 6, "000000") == 0) ++numero;
    return numero;
  }
  // Runs after the page is on disk. The four updates and the commit belong to the transaction that
  // Numero opened, so they take effect together or not at all, and a failure before the commit
  // leaves the number free. The argument order is number, note key, order key, company.
  void Marca(double numero, double seq, double pedido, double empresa) {
    nota_.Bind(1, numero).Bind(2, seq).Run();
    pedido_.Bind(1, pedido).Run();
    titulos_.Bind(1, numero).Bind(2, pedido).Bind(3, seq).Run();
    // Stores the number as the new top of the sequence, which is what makes the next Numero return
    // 5002 after 5001.
    sequencia_.Bind(1, numero).Bind(2, empresa).Run();
    commit_.Run();
  }

 private:
  Sql trava_, estado_, proxima_, nota_, pedido_, titulos_, sequencia_, commit_;
};

// Shared by both minimal programs, which read it by position from 0: 4 is the quantity, 5 the net
// weight, 7 the item total and 9 the note's freight type. A new column belongs at the end, or both
// layouts need new indexes. The LEFT JOIN keeps items that have no matching product row.
const char* const kItensSql =
    "SELECT I.CODIGO_PRODUTO, I.DESCRICAO, I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, "
    "I.PESO_LIQUIDO, I.VALOR_UNITARIO, I.TOTAL_ITEM, I.ALIQUOTA_ICMS, NS.TIPO_FRETE, I.OBSERVACAO_CORPO, "
    "I.ID_ITEM_SAIDA_PRODUTO, I.SEQUENCIAL_ITEM_NOTA FROM \"ZELOR_MAT.ITEM_NOTA_SAIDA\" I "
    "JOIN \"ZELOR_MAT.NOTA_SAIDA\" NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN \"ZELOR_VEN.ITEM_SAIDA_PRODUTO\" P ON P.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO "
    "WHERE I.SEQUENCIAL_NOTA_SAIDA = ?1 ORDER BY I.ORDEM";

// Crandel's page from the rows: the host's note query, items, observations,
// parameters, freight and weights.
void CrandelDireto(sqlite3* db, const std::string& pendente, int& paginas) {
  Sql notas(db, R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, N.CODIGO_EMPRESA, N.SEQUENCIAL_PEDIDO, N.CODIGO_NATUREZA_OPERACAO,
  NAT.DESCRICAO, E.NOME, CL.CGC, CL.TIPO_PESSOA, N.DATA_EMISSAO, CL.ENDERECO, CL.BAIRRO, CL.CEP, N.DATA_SAIDA,
  CL.CIDADE, CL.FONE, CL.UF, CL.INSCRICAO_ESTADUAL, N.BASE_ICMS, N.IMPOSTO_ICMS, N.TOTAL_PRODUTOS, N.FRETE,
  N.DESPESAS_ACESSORIAS, N.VALOR_TOTAL_IPI, N.VALOR_TOTAL, T.RAZAO_SOCIAL, N.TIPO_FRETE, N.PLACA_VEICULO, T.CGC,
  T.ENDERECO, T.CIDADE, T.UF, T.INSCRICAO_ESTADUAL, N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.OBSERVACOES,
  N.SEQUENCIAL_CATEGORIA_PEDIDO, CL.RAZAO_SOCIAL, N.OBSERVACOES_CORPO
  FROM "ZELOR_MAT.NOTA_SAIDA" N
  JOIN "ZELOR_VEN.PEDIDO" P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN "ZELOR_MAT.CATEGORIA_NOTA" C ON C.ID_CATEGORIA_NOTA = N.ID_CATEGORIA_NOTA
  JOIN "ZELOR_FIS.NATUREZA_OPERACAO" NAT ON NAT.CODIGO_NATUREZA_OPERACAO = N.CODIGO_NATUREZA_OPERACAO
  JOIN "ZELOR_FIN.CLIENTE" CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN "ZELOR_VEN.CLIENTE_SUFRAMA" S ON S.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN "ZELOR_VEN.TRANSPORTADORA" T ON T.CODIGO_TRANSPORTADORA = N.CODIGO_TRANSPORTADORA
  LEFT JOIN "ZELOR_VEN.ENTIDADE" E ON E.ID_ENTIDADE = CL.ID_ENTIDADE
  LEFT JOIN "ZELOR_VEN.ENTIDADE" ET ON ET.ID_ENTIDADE = T.ID_ENTIDADE
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM CHAVES)
 ORDER BY N.NOTA_SAIDA)");
  Sql config(db, "SELECT CALCULO_FATURAMENTO FROM \"ZELOR.CONFIG_ZELOR\"");
  Sql itens(db, kItensSql);
  Sql observacoes(db, "SELECT OBSERVACAO FROM \"ZELOR_MAT.OBSERVACAO_NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1 "
                      "AND ORIGEM = 'N' ORDER BY ORDEM");
  Sql parametros(db, "SELECT IMPRIME_FRETE_NOTA, UTILIZA_SELO_FISCAL FROM \"ZELOR_VEN.PARAMETROS\" WHERE CODIGO_EMPRESA = ?1");
  Sql frete(db, "SELECT TIPO_FRETE FROM \"ZELOR_MAT.NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND TIPO_FRETE = ?2");
  Sql peso(db, "SELECT PESO_LIQUIDO, PESO_BRUTO FROM \"ZELOR_MAT.NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1");
  Numera numera(db);
  // Read once per run, before the loop, and not used for any cell.
  config.Step();
  config.Reset();
  Relatorio r(pendente, 66, 96, S12cpp);
  // All notes are loaded before the first is numbered. Marca rewrites NOTA_SAIDA, the column this
  // query sorts by, so the order has to be settled before the updates begin.
  const std::vector<std::vector<std::string>> linhas = Linhas(notas);
  bool primeira = true;
  for (const std::vector<std::string>& n : linhas) {
    // The report already starts with an empty page, so a new one is opened from the second note
    // on. Otherwise the page count would be one too high.
    if (!primeira) r.NovaPagina();
    primeira = false;
    const double seq = Num(n[0]), empresa = Num(n[1]);
    // Opens the note's transaction, which stays open while the page is filled and written and ends
    // in numera.Marca below.
    const double numero = numera.Numero(seq, empresa);
    const std::string impresso = FormatFloat("000000", numero);
    r.Imp(3, 60, "XX", 16);
    r.Imp(3, 86, impresso, 16);
    r.Imp(8, 2, n[3] + "-" + Copy(n[4], 1, 25), 16);
    r.Imp(8, 30, n[3], 16);
    r.Imp(11, 2, n[5], 16);
    const std::string d = SomenteNumeros(n[6]);
    r.Imp(11, 62, Copy(d, 1, 2) + "." + Copy(d, 3, 3) + "." + Copy(d, 6, 3) + "/" + Copy(d, 9, 4) + "-" + Copy(d, 13, 2), 16);
    r.Imp(11, 85, Data(n[8]), 16);
    r.Imp(13, 2, n[9], 16);
    r.Imp(13, 53, n[10], 16);
    r.Imp(13, 73, n[11], 16);
    r.Imp(13, 85, Data(n[12]), 16);
    r.Imp(14, 86, "10:30");
    r.Imp(15, 2, n[13], 16);
    r.Imp(15, 38, n[14], 16);
    r.Imp(15, 57, n[15], 16);
    r.Imp(15, 62, n[16], 16);
    itens.Bind(1, seq);
    int linha = 19, quantos = 0;
    std::string tipoFrete;
    double ultima = 0;
    for (; itens.Step(); ++linha, ++quantos) {
      r.Imp(linha, 1, R("####", itens.D(0), 5), 32);
      r.Imp(linha, 7, Copy(itens.T(1), 1, 40), 32);
      r.Imp(linha, 51, itens.T(2), 32);
      r.Imp(linha, 55, Copy(itens.T(3), 1, 2), 32);
      r.Imp(linha, 57, R("00#.###", itens.D(4), 7), 32);
      r.Imp(linha, 65, R("#####.00", itens.D(5), 6), 32);
      r.Imp(linha, 72, R("###,##0.00", itens.D(6), 8), 32);
      r.Imp(linha, 83, R(kValor, itens.D(7), 10), 32);
      r.Imp(linha, 94, FormatFloat("#0", itens.D(8)), 32);
      tipoFrete = itens.T(9);
      // Keeps the quantity of the last item, which later decides the volume description.
      ultima = itens.D(4);
    }
    itens.Reset();
    (void)quantos;
    parametros.Bind(1, 1);
    const bool imprimeFrete = parametros.Step() && parametros.D(0) != 0;
    parametros.Reset();
    // Finds a row only if the note's freight type equals the one carried by its items. A type of 1
    // makes the freight amount print even when the company's parameter is off.
    frete.Bind(1, seq).Bind(2, tipoFrete);
    const bool freteUm = frete.Step() && frete.D(0) == 1;
    frete.Reset();
    peso.Bind(1, seq);
    // The row stays current until the Reset further down, because both weights are read from it
    // near the end. Column 1 is the gross weight and is printed first; column 0 is the net weight.
    peso.Step();
    r.Imp(39, 40, n[34]);
    r.Imp(41, 8, FormatFloat(kValor, Num(n[17])), 16);
    r.Imp(41, 24, FormatFloat(kValor, Num(n[18])), 16);
    r.Imp(41, 50, "0,00", 16);
    r.Imp(41, 70, "0,00", 16);
    r.Imp(41, 82, FormatFloat(kValor, Num(n[19])), 16);
    r.Imp(43, 8, !imprimeFrete && !freteUm ? std::string("0,00") : FormatFloat(kValor, Num(n[20])), 16);
    r.Imp(43, 24, "0,00", 16);
    r.Imp(43, 50, FormatFloat(kValor, Num(n[21])), 16);
    r.Imp(43, 70, FormatFloat(kValor, Num(n[22])), 16);
    r.Imp(43, 82, FormatFloat(kValor, Num(n[23])), 16);
    r.Imp(46, 2, n[24], 16);
    r.Imp(46, 56, n[25], 16);
    r.Imp(46, 59, n[26], 16);
    const std::string cgc = n[27];
    // Only a bare 14-digit value is punctuated: 03114556000120 becomes 03.114.556/0001-20.
    // Anything else is printed as stored. These offsets count from 0, unlike those passed to Copy
    // above.
    r.Imp(46, 75, cgc.size() == 14 ? cgc.substr(0, 2) + "." + cgc.substr(2, 3) + "." + cgc.substr(5, 3) + "/" +
                                         cgc.substr(8, 4) + "-" + cgc.substr(12, 2)
                                   : cgc, 16);
    r.Imp(48, 2, n[28], 16);
    r.Imp(48, 48, Copy(n[29], 1, 18), 16);
    r.Imp(48, 71, n[30], 16);
    r.Imp(48, 75, n[31], 16);
    r.Imp(50, 10, n[32], 16);
    // A last item with a quantity above 1 prints DIVERSOS instead of the note's own volume type.
    // The model's items have 4, so its pages show DIVERSOS; with no items ultima is 0 and the
    // note's text is used.
    r.Imp(50, 20, ultima <= 1 ? n[33] : std::string("DIVERSOS"), 16);
    r.Imp(50, 67, FormatFloat("###.000", peso.D(1)), 16);
    r.Imp(50, 84, FormatFloat("###.000", peso.D(0)), 16);
    peso.Reset();
    observacoes.Bind(1, seq);
    for (int l = 53; observacoes.Step();) {
      const std::string quebrado = WrapText(JuntaLinhas(observacoes.T(0)), "\n", " \t", 61);
      // Walks the wrapped text one line at a time. When no line break is left, f becomes the
      // text's length, the last part is printed and i moves past the end, which stops the loop. An
      // empty part prints nothing but still uses up a line.
      for (size_t i = 0, f; l <= 56 && i <= quebrado.size(); i = f + 1) {
        f = quebrado.find('\n', i);
        if (f == std::string::npos) f = quebrado.size();
        r.Imp(l++, 2, quebrado.substr(i, f - i), 64);
      }
    }
    observacoes.Reset();
    r.Imp(57, 1, "GADO ABATIDO NO FRIGOIFICO CRANDEL LTDA ", 32);
    r.Imp(58, 1, "POMERAST/SP - CNPJ ", 32);
    r.Imp(62, 54, "RG:", 32);
    r.Imp(62, 86, impresso, 32);
    r.Imp(64, 20, n[36], 32);
    r.Imp(64, 75, "R$ " + FormatFloat(kValor, Num(n[23])), 32);
    // The order of these two calls is the rule to keep: the page reaches the disk first and the
    // number is committed second. If the write throws, Marca isn't reached, so no number is
    // committed for a page that wasn't stored.
    r.Grava();
    numera.Marca(numero, seq, Num(n[2]), empresa);
  }
  paginas = static_cast<int>(r.d.pages.size());
}

// Lurdavia's page: its own note query, the person type, the first title,
// the body rows and the foot.
void LurdaviaDireto(sqlite3* db, const std::string& pendente, int& paginas) {
  // The rural property's address, document and phone replace the client's wherever they are
  // filled. The operation name is matched by comparing both codes as text, because the model
  // stores 5101 as a text in one table and as a number in the other. Freight type C prints 1 and
  // everything else 2. The loop reads the columns by position, from 0 up to n[39] to n[42] for the
  // tax bases and amounts.
  Sql notas(db, R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, P.CODIGO_EMPRESA, N.SEQUENCIAL_PEDIDO, CL.CODIGO_CLIENTE,
  CL.RAZAO_SOCIAL, COALESCE(PR.ENDERECO, CL.ENDERECO || ' ' || CL.NUMERO), COALESCE(PR.BAIRRO, CL.BAIRRO),
  COALESCE(PR.CIDADE, CL.CIDADE), COALESCE(PR.CNPJ, CL.CGC), COALESCE(PR.INSCRICAO_ESTADUAL, CL.INSCRICAO_ESTADUAL),
  COALESCE(PR.TELEFONE, CL.FONE), COALESCE(PR.CEP, CL.CEP), COALESCE(PR.UF, CL.UF), N.DATA_EMISSAO, N.DATA_SAIDA,
  N.OBSERVACOES, N.FRETE, N.VALOR_TOTAL, N.TOTAL_PRODUTOS, N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.PESO_BRUTO,
  N.PESO_LIQUIDO, N.VALOR_ICMS_FRETE, CASE N.TIPO_FRETE WHEN 'C' THEN '1' ELSE '2' END, P.NUMERO_PEDIDO,
  P.PEDIDO_CLIENTE, P.OBSERVACAO_NOTA, R.CODIGO_REPRESENTANTE || '-' || R.NOME_FANTASIA, RO.TIPO_TRANSPORTE,
  RO.PLACA_VEICULO, CASE WHEN T.CODIGO_TRANSPORTADORA IS NULL THEN 'O PROPRIO' ELSE COALESCE(ET.NOME, T.RAZAO_SOCIAL) END,
  T.ENDERECO || ' ' || T.NUMERO, T.CIDADE, T.UF, T.CGC, T.INSCRICAO_ESTADUAL,
  (SELECT CAST(X.CODIGO_NATUREZA_OPERACAO AS TEXT) FROM "ZELOR_MAT.NOTA_SAIDA" X WHERE X.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA),
  (SELECT O.NOME FROM "ZELOR_MAT.NATUREZA_OPERACAO" O WHERE CAST(O.CODIGO_NATUREZA_OPERACAO AS TEXT) = CAST(N.CODIGO_NATUREZA_OPERACAO AS TEXT)),
  (SELECT COALESCE(X.BASE_ICMS, 0) FROM "ZELOR_MAT.NOTA_SAIDA" X WHERE X.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA),
  (SELECT COALESCE(X.IMPOSTO_ICMS, 0) FROM "ZELOR_MAT.NOTA_SAIDA" X WHERE X.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA),
  (SELECT COALESCE(SUM(TS.BASE_CALCULO), 0) FROM "ZELOR_FIS.TRIBUTACAO_SAIDA" TS WHERE TS.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA),
  (SELECT COALESCE(SUM(TS.IMPOSTO_DEBITADO), 0) FROM "ZELOR_FIS.TRIBUTACAO_SAIDA" TS WHERE TS.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA),
  N.SITUACAO, N.NOTA_SAIDA
  FROM "ZELOR_MAT.NOTA_SAIDA" N
  LEFT JOIN "ZELOR_VEN.PEDIDO" P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN "ZELOR_FIN.CLIENTE" CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  JOIN "ZELOR_VEN.ENTIDADE" E ON E.ID_ENTIDADE = CL.ID_ENTIDADE
  LEFT JOIN "ZELOR_COOP.PROPRIEDADE_RURAL" PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
  LEFT JOIN "ZELOR_VEN.TRANSPORTADORA" T ON T.CODIGO_TRANSPORTADORA = N.CODIGO_TRANSPORTADORA
  LEFT JOIN "ZELOR_VEN.ENTIDADE" ET ON ET.ID_ENTIDADE = T.ID_ENTIDADE
  JOIN "ZELOR_VEN.ROMANEIO" RO ON RO.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO
  JOIN "ZELOR_FIN.REPRESENTANTE" R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  JOIN "ZELOR_VEN.CATEGORIA_PEDIDO" CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
  JOIN "ZELOR_FIN.ESPECIE_COBRANCA" EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM CHAVES)
 ORDER BY N.NOTA_SAIDA)");
  Sql pessoa(db, "SELECT TIPO_PESSOA FROM \"ZELOR_FIN.CLIENTE\" WHERE CODIGO_CLIENTE = ?1");
  // In SQLite, CROSS JOIN fixes the order of the tables: first the relation rows of the order,
  // then their titles, then the configuration. The configuration picks the original due date when
  // it holds O; the model holds N, so the current due date is printed.
  Sql titulos(db, "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, CASE C.IMPRESSAO_VENCIMENTO_FAT WHEN 'O' THEN "
                  "T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END, T.VALOR, R.SEQUENCIAL_NOTA_SAIDA "
                  "FROM \"ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER\" R CROSS JOIN \"ZELOR_FIN.TITULO_RECEBER\" T "
                  "ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER CROSS JOIN \"ZELOR.CONFIG_ZELOR\" C "
                  "WHERE R.SEQUENCIAL_PEDIDO = ?1 ORDER BY T.DATA_VENCIMENTO");
  Sql itens(db, kItensSql);
  Numera numera(db);
  Relatorio r(pendente, 68, 137, S17cpp);
  const std::vector<std::vector<std::string>> linhas = Linhas(notas);
  bool primeira = true;
  for (const std::vector<std::string>& n : linhas) {
    if (!primeira) r.NovaPagina();
    primeira = false;
    const double seq = Num(n[0]), empresa = Num(n[1]);
    const double numero = numera.Numero(seq, empresa);
    const std::string texto = FormatFloat("0", numero);
    // Keeps the last six digits without padding: 5001 stays 5001, and 1005001 becomes 005001. The
    // title text further down uses the full number from texto.
    const std::string impresso = texto.size() > 6 ? texto.substr(texto.size() - 6) : texto;
    pessoa.Bind(1, Num(n[3]));
    const bool juridica = pessoa.Step() && pessoa.T(0) == "J";
    pessoa.Reset();
    const std::string d = SomenteNumeros(n[8]);
    // Person type J gets the 14-digit grouping 2-3-3-4-2, and other types the 11-digit grouping
    // 3-3-3-2. If the client isn't found, juridica is false and the shorter form is used.
    const std::string documento =
        juridica ? Copy(d, 1, 2) + "." + Copy(d, 3, 3) + "." + Copy(d, 6, 3) + "/" + Copy(d, 9, 4) + "-" + Copy(d, 13, 2)
                 : Copy(d, 1, 3) + "." + Copy(d, 4, 3) + "." + Copy(d, 7, 3) + "-" + Copy(d, 10, 2);
    r.Imp(3, 130, impresso);
    r.Imp(3, 104, "X");
    r.Imp(8, 24, Copy(n[38], 1, 25));
    r.Imp(8, 50, n[37]);
    r.Imp(11, 24, n[3] + "- " + n[4]);
    r.Imp(11, 101, documento);
    r.Imp(11, 126, Data(n[13]));
    r.Imp(13, 24, n[5]);
    r.Imp(13, 81, n[6]);
    r.Imp(13, 109, n[11]);
    r.Imp(13, 126, Copy(Data(n[14]), 1, 10));
    r.Imp(15, 24, n[7]);
    r.Imp(15, 75, n[10]);
    r.Imp(15, 92, n[12]);
    r.Imp(15, 102, n[9]);
    titulos.Bind(1, Num(n[2]));
    if (titulos.Step()) {
      const std::string nt = titulos.T(1);
      const int traco = Pos("-", nt);
      // Marca hasn't renamed the titles yet, so the new number is put together here: number 5001
      // and title 8001-1 give 5001-1. A title without a dash is appended whole after the number.
      // The amount is printed as it comes from the row, without a format.
      r.Imp(16, 45, "Titulo : " + texto + "-" + (traco > 0 ? Copy(nt, traco + 1) : nt) + "  VENC : " + Data(titulos.T(2)) +
                        " Valor : " + titulos.T(3));
    }
    titulos.Reset();
    itens.Bind(1, seq);
    int linha = 18;
    double acumulado = 0;
    while (itens.Step()) {
      ++linha;
      r.Imp(linha, 24, R("######", itens.D(0), 7));
      r.Imp(linha, 33, Copy(itens.T(1), 1, 25));
      r.Imp(linha, 60, R("###", itens.D(4), 3));
      r.Imp(linha, 65, "PC");
      r.Imp(linha, 89, itens.T(2));
      r.Imp(linha, 93, itens.T(3));
      r.Imp(linha, 95, R("##0.000#", itens.D(5), 10));
      r.Imp(linha, 107, R(kValor, itens.D(6), 10));
      r.Imp(linha, 122, R(kValor, itens.D(7), 11));
      r.Imp(linha, 133, R("0%", itens.D(8), 5));
      acumulado += itens.D(7);
    }
    itens.Reset();
    (void)acumulado;
    if (!n[27].empty()) r.Imp(++linha, 24, JuntaLinhas(n[27]));
    r.Imp(39, 45, n[15]);
    r.Imp(41, 24, R(kValor, Num(n[39]), 15));
    r.Imp(41, 41, R(kValor, Num(n[40]), 15));
    r.Imp(41, 72, R(kValor, Num(n[41]), 15));
    r.Imp(41, 94, R(kValor, Num(n[42]), 15));
    r.Imp(41, 105, R(kValor, Num(n[18]), 21));
    r.Imp(43, 24, R(kValor, Num(n[16]), 15));
    r.Imp(43, 52, "0,00");
    r.Imp(43, 94, "0,00");
    r.Imp(43, 105, R(kValor, Num(n[17]), 21));
    if (n[29] == "PR") r.Imp(44, 65, "CARGA PROPRIA");
    r.Imp(46, 24, n[31]);
    if (n[29] != "PR") r.Imp(46, 91, n[24]);
    r.Imp(46, 95, n[30]);
    r.Imp(46, 109, n[34]);
    r.Imp(46, 114, n[35]);
    r.Imp(48, 24, n[32]);
    r.Imp(48, 81, n[33]);
    r.Imp(48, 114, n[36]);
    r.Imp(50, 30, n[19]);
    r.Imp(50, 46, n[20]);
    r.Imp(50, 64, "DIVERSAS");
    r.Imp(50, 83, n[25]);
    r.Imp(50, 102, R("#,##0.000", Num(n[21]), 9));
    r.Imp(50, 119, R("#,##0.000", Num(n[22]), 9));
    if (n[26] != "S/N" && n[26] != "-") r.Imp(51, 55, "Ref. Pedido Nº " + n[26]);
    r.Imp(53, 78, "CODIGO DO POSTO FISCAL: ");
    r.Imp(59, 78, n[28]);
    r.Imp(64, 124, impresso);
    // As on the other form, the page is synced to disk before Marca commits the number it carries.
    r.Grava();
    numera.Marca(numero, seq, Num(n[2]), empresa);
  }
  paginas = static_cast<int>(r.d.pages.size());
}

// Runs one minimal program over the kNotas notes starting at key de. programa receives the open
// connection and the output path and reports its page count through the last argument.
void RodaDireto(benchmark::State& state, void (*programa)(sqlite3*, const std::string&, int&), int de) {
  CriaModelo();
  for (auto _ : state) {
    state.PauseTiming();
    CopiaBase(Modelo(), Trabalho());
    // Made before the run because the report's open call creates the file but not the folder it
    // sits in.
    std::filesystem::create_directories(Pendentes());
    sqlite3* db = nullptr;
    sqlite3_open(Trabalho().c_str(), &db);
    // With WAL and synchronous=NORMAL, SQLite doesn't sync the log at every commit, so the sync
    // made for each note is that of its page. temp_store comes before CHAVES is created, since
    // changing it discards temporary tables.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON",
                               "PRAGMA temp_store=MEMORY"})
      Exec(db, pragma);
    Exec(db, "CREATE TEMP TABLE CHAVES (CHAVE INTEGER, NUMERO NUMERIC)");
    // Selects the same inclusive range as RodaLayout, so each minimal program prints exactly the
    // notes of the layout it is compared with.
    const std::string chaves = "INSERT INTO CHAVES SELECT 0, SEQUENCIAL_NOTA_SAIDA FROM \"ZELOR_MAT.NOTA_SAIDA\" "
                               "WHERE SEQUENCIAL_NOTA_SAIDA BETWEEN " + std::to_string(de) + " AND " +
                               std::to_string(de + kNotas - 1);
    Exec(db, chaves.c_str());
    int paginas = 0;
    state.ResumeTiming();

    programa(db, Pendentes() + "/direto.prn", paginas);

    state.PauseTiming();
    if (paginas != kNotas) state.SkipWithError("not every note was printed");
    // The program's statements and report are its locals and are destroyed when it returns. That
    // has to come first, because sqlite3_close refuses a connection that still has prepared
    // statements.
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["notes"] = kNotas;
}

void BM_SQLiteDiretoCrandel(benchmark::State& state) { RodaDireto(state, CrandelDireto, 1); }
BENCHMARK(BM_SQLiteDiretoCrandel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SQLiteDiretoLurdavia(benchmark::State& state) { RodaDireto(state, LurdaviaDireto, kNotas + 1); }
BENCHMARK(BM_SQLiteDiretoLurdavia)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
