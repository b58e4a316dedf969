// Printing 1,000 outbound invoices of 10 items each in one run through the
// base layout (host screen, engine, data sets, printing component), against
// a minimal program that runs the same statements directly on SQLite and
// fills the same cells. Each iteration starts from a copy of one database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "host/TF_Nota_Faturada.h"
#include "platform/print/Document.h"
#include "platform/print/Printer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaPelvoran.h"
#include "ImpressaoNota.h"
#include "SqliteDireto.h"

namespace {

// Sets how many notes CriaModelo seeds, how many pages BM_SQLiteDireto expects and the reported
// counter, so changing it moves all of them together.
constexpr int kNotas = 1000;
constexpr int kItens = 10;
const char* const kUsuario = "BENCH";
const char* const kSenha = "bench-outbound";


// The process id in the name gives two runs at the same time separate folders. The path stays the
// same for the life of the process, so the model built by one benchmark is found again by the
// next.
std::string Pasta() {
  return (std::filesystem::temp_directory_path() / ("outbound-bench-" + std::to_string(getpid()))).string();
}
// Removed when the program ends.
struct Limpeza {
  // A static object, so this runs after main returns. The error_code overload of remove_all
  // reports failure through ec instead of throwing, and an exception leaving a destructor here
  // would end the program abnormally.
  ~Limpeza() {
    std::error_code ec;
    std::filesystem::remove_all(Pasta(), ec);
  }
} limpeza;
std::string Modelo() { return Pasta() + "/modelo.db"; }
std::string Trabalho() { return Pasta() + "/trabalho.db"; }

void Exec(oracle::Session& s, const std::string& sql, const oracle::Session::Binds& b = {}) { s.Exec(sql, b); }

// The database every iteration starts from: 1,000 notes of company 1, each
// with 10 products, two titles and an observation.
void CriaModelo() {
  std::filesystem::create_directories(Pasta());
  // The file's existence marks the model as built. Both benchmarks call CriaModelo, and the
  // library may enter a benchmark function more than once, so later calls return here and reuse
  // the same data.
  if (std::filesystem::exists(Modelo())) return;
  auto database = erpdb::OpenDatabase(Modelo(), Opcoes());
  database->CreateUser(kUsuario, kSenha);
  for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
  database->GrantRole("ZELOR_USER", kUsuario);
  auto s = database->Connect(kUsuario, kSenha);
  erpdb::CreateSchema(*s);
  // One transaction covers all the seeding: 1,000 notes with 15 rows each (order, note, 10 items,
  // 2 titles, observation) make 15,000 inserts and a single commit.
  s->StartTransaction();
  Exec(*s, "INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Bench')");
  // The sequence starts at 5000 and the next number is read as MAX + 1, so the first note printed
  // from a new copy gets 5001.
  Exec(*s, "INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 5000)");
  Exec(*s, "INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_FRETE_NOTA) VALUES (1, 1)");
  Exec(*s, "INSERT INTO ZELOR_MAT.CATEGORIA_NOTA (ID_CATEGORIA_NOTA, DESCRICAO, SERIE, ESPECIE) VALUES (1, 'Venda', '1', 'NF')");
  Exec(*s, "INSERT INTO ZELOR_FIS.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES ('5101', 'Venda de produção')");
  Exec(*s, "INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, CGC, CIDADE, UF) "
           "VALUES (1, 'Transportes Pantanal Ltda', '03.114.556/0001-20', 'Campo Grande', 'MS')");
  Exec(*s, "INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ) "
           "VALUES (1, 1, 'Açougue Boi Gordo Ltda', 'J', '10.020.030/0001-13')");
  Exec(*s, "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, "
           "ENDERECO, BAIRRO, CIDADE, CEP, UF, FONE) VALUES (1, 1, 'Açougue Boi Gordo Ltda', 'J', '10.020.030/0001-13', "
           "'283.123.456', 'Rua das Palmeiras', 'Centro', 'Campo Grande', '79002-000', 'MS', '(67) 3321-0001')");
  for (int n = 1; n <= kNotas; ++n) {
    const oracle::Value seq = oracle::Value::Int(n);
    // The note, its order and its client rows are tied by plain keys: note n uses order key n, and
    // the order's visible number is 7000 + n, so note 1 belongs to order 7001.
    Exec(*s, "INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (:S, 7000 + :S, 1)",
         {{"S", seq}});
    // The totals agree with the child rows. Ten items of 12467.45 give 124674.5, 12% of that is
    // 14960.94, and adding the freight of 80 gives 124754.5, which the two titles of 62377.25
    // split evenly. Change an item value or kItens and these constants need the same change.
    Exec(*s, R"(INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,
  ID_CATEGORIA_NOTA, CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_SAIDA, BASE_ICMS, IMPOSTO_ICMS,
  TOTAL_PRODUTOS, FRETE, VALOR_TOTAL, TIPO_FRETE, CODIGO_TRANSPORTADORA, PLACA_VEICULO, QUANTIDADE_VOLUMES,
  ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO)
VALUES (:S, 1, :S, :S, 1, 1, '5101', TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('11/03/2026', 'DD/MM/YYYY'),
  124674.5, 14960.94, 124674.5, 80, 124754.5, 1, 1, 'HRT-4411', 42, 'CAIXAS', 'FRIGO', 812.4, 780.25))",
         {{"S", seq}});
    // The item key is S * 100 + I: note 1 owns 101 to 110 and note 2 owns 201 to 210. Keys of
    // neighbouring notes stay apart as long as a note has fewer than 100 items.
    for (int i = 1; i <= kItens; ++i)
      Exec(*s, R"(INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO,
  DESCRICAO, CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO,
  TOTAL_ITEM, ALIQUOTA_ICMS)
VALUES (:S * 100 + :I, :S, :I, 1000 + :I, 'Contrafilé bovino resfriado', '02013000', '000', 'KG', 320.5, 38.9,
  12467.45, 12))",
           {{"S", seq}, {"I", oracle::Value::Int(i)}});
    // The title key is S * 10 + T, and the number joins the order number and the instalment, such
    // as 7001-1 and 7001-2. The part from the dash on is what the printed text keeps. The two due
    // dates fall 28 and 56 days after the base date.
    for (int t = 1; t <= 2; ++t)
      Exec(*s, "INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, "
               "SEQUENCIAL_NOTA_SAIDA, DATA_VENCIMENTO, VALOR) VALUES (:S * 10 + :T, (7000 + :S) || '-' || :T, :S, :S, "
               "TO_DATE('09/04/2026', 'DD/MM/YYYY') + :T * 28, 62377.25)",
           {{"S", seq}, {"T", oracle::Value::Int(t)}});
    // ORIGEM is left out and takes the schema's default. The minimal program reads observations
    // whose ORIGEM is 'N', so that default decides whether this row reaches the page.
    Exec(*s, "INSERT INTO ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO) "
             "VALUES (:S, 1, 'Entrega agendada no centro de distribuição, doca 3, das 6h às 11h.')",
         {{"S", seq}});
  }
  s->Commit();
}



void BM_ImpressaoNotaSaidaPelvoran(benchmark::State& state) {
  CriaModelo();
  // The INSERT selects every note in the copy under key 0, which matches kNotas because the model
  // holds exactly that many notes.
  RodaImpressao(state, Modelo(), Trabalho(), kUsuario, kSenha, 1,
                "INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) SELECT 0, SEQUENCIAL_NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA", {},
                kNotas, ImpressaoNotaSaidaPelvoran);
}
// A fixed count of three replaces the library's own search for an iteration count, which would
// repeat this long run until the timing settled.
BENCHMARK(BM_ImpressaoNotaSaidaPelvoran)->Unit(benchmark::kMillisecond)->Iterations(3);

// ------------------------------------------------------------ the minimal program

const char* const kNotasSql = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, N.CODIGO_EMPRESA, N.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO,
  C.SERIE, C.ESPECIE, N.CODIGO_NATUREZA_OPERACAO, NAT.DESCRICAO, CL.RAZAO_SOCIAL, CL.CGC, CL.TIPO_PESSOA,
  CL.ENDERECO, CL.BAIRRO, CL.CEP, CL.CIDADE, CL.FONE, CL.UF, CL.INSCRICAO_ESTADUAL, N.DATA_EMISSAO, N.DATA_SAIDA,
  N.BASE_ICMS, N.IMPOSTO_ICMS, N.TOTAL_PRODUTOS, N.FRETE, N.DESPESAS_ACESSORIAS, N.VALOR_TOTAL_IPI, N.VALOR_TOTAL,
  N.TIPO_FRETE, N.PLACA_VEICULO, T.RAZAO_SOCIAL, T.CGC, T.ENDERECO, T.CIDADE, T.UF, T.INSCRICAO_ESTADUAL,
  N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.MARCA, N.PESO_BRUTO, N.PESO_LIQUIDO, COALESCE(S.VALIDA_SUFRAMA, 0),
  S.SUFRAMA, S.DATA_VALIDADE_SUFRAMA
  FROM "ZELOR_MAT.NOTA_SAIDA" N
  JOIN "ZELOR_VEN.PEDIDO" P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN "ZELOR_MAT.CATEGORIA_NOTA" C ON C.ID_CATEGORIA_NOTA = N.ID_CATEGORIA_NOTA
  JOIN "ZELOR_FIS.NATUREZA_OPERACAO" NAT ON NAT.CODIGO_NATUREZA_OPERACAO = N.CODIGO_NATUREZA_OPERACAO
  JOIN "ZELOR_FIN.CLIENTE" CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN "ZELOR_VEN.CLIENTE_SUFRAMA" S ON S.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN "ZELOR_VEN.TRANSPORTADORA" T ON T.CODIGO_TRANSPORTADORA = N.CODIGO_TRANSPORTADORA
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM CHAVES)
 ORDER BY N.NOTA_SAIDA)";

// The base layout's cells, filled straight from the rows.
void ImprimeDireto(sqlite3* db, std::vector<print::Page>& paginas) {
  // The statements are created once and reused for each note, so a note costs binds and steps. The
  // n[...] indexes below are column positions in kNotasSql, counted from 0: n[9] is the client's
  // CGC and n[23] the freight. Adding a column anywhere but at the end of that SELECT shifts the
  // indexes after it.
  Sql notas(db, kNotasSql);
  Sql trava(db, "BEGIN IMMEDIATE");
  Sql proxima(db, "SELECT MAX(SEQUENCIA_NOTA) + 1 FROM \"ZELOR_MAT.NOTA_SAIDA_SEQUENCIA\" WHERE CODIGO_EMPRESA = ?1");
  Sql titulos(db, "SELECT NUMERO_TITULO, DATA_VENCIMENTO, VALOR FROM \"ZELOR_FIN.TITULO_RECEBER\" "
                  "WHERE SEQUENCIAL_NOTA_SAIDA = ?1 ORDER BY DATA_VENCIMENTO, NUMERO_TITULO");
  Sql itens(db, "SELECT I.CODIGO_PRODUTO, I.DESCRICAO, I.CODIGO_CLASSIFICACAO, I.CODIGO_SITUACAO_TRIBUTARIA, "
                "I.CODIGO_UNIDADE_MEDIDA, I.PESO_LIQUIDO, I.VALOR_UNITARIO, I.TOTAL_ITEM, I.ALIQUOTA_ICMS, "
                "I.OBSERVACAO_CORPO, NS.DESCONTO_SUFRAMA, NS.TIPO_FRETE FROM \"ZELOR_MAT.ITEM_NOTA_SAIDA\" I "
                "JOIN \"ZELOR_MAT.NOTA_SAIDA\" NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
                "WHERE I.SEQUENCIAL_NOTA_SAIDA = ?1 ORDER BY I.ORDEM");
  Sql observacoes(db, "SELECT OBSERVACAO FROM \"ZELOR_MAT.OBSERVACAO_NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1 "
                      "AND ORIGEM = 'N' ORDER BY ORDEM");
  Sql parametros(db, "SELECT IMPRIME_FRETE_NOTA FROM \"ZELOR_VEN.PARAMETROS\" WHERE CODIGO_EMPRESA = ?1");
  Sql frete(db, "SELECT TIPO_FRETE FROM \"ZELOR_MAT.NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND TIPO_FRETE = ?2");
  MarcaNota marca(db);

  // The note rows are held as text in memory before the loop, so the per-note transactions don't
  // run while this list is still being stepped through.
  const std::vector<std::vector<std::string>> linhas = Linhas(notas);
  const char* const valor = "###,###,##0.00";
  // An empty text counts as zero here, because std::stod throws when it finds no number to read.
  auto num = [](const std::string& t) { return t.empty() ? 0.0 : std::stod(t); };
  for (const std::vector<std::string>& n : linhas) {
    print::Page pagina;
    // Appends one text run to the current page at a line and column. It captures pagina by
    // reference, so it is created again for each note along with the page.
    auto imp = [&](int l, int c, std::string t, int estilo = 0) {
      print::TextRun run;
      run.line = l;
      run.column = c;
      run.text = std::move(t);
      run.style = estilo;
      pagina.runs.push_back(std::move(run));
    };
    const double seq = num(n[0]), empresa = num(n[1]);
    // BEGIN IMMEDIATE takes SQLite's write lock before the next number is read. With a plain
    // BEGIN, another connection could write between the read of MAX + 1 and the update that uses
    // it.
    trava.Run();
    proxima.Bind(1, empresa);
    proxima.Step();
    const double numero = proxima.D(0);
    // Each query is reset once its row has been used, which ends the read and lets the statement
    // be bound again for the next note.
    proxima.Reset();
    const std::string d = SomenteNumeros(n[9]);
    imp(4, 96, "XX");
    imp(4, 128, FormatFloat("000000", numero), 8);
    imp(9, 1, Copy(n[7], 1, 40), 64);
    // Puts a dot after the first digit of the operation code: 5101 prints as 5.101.
    imp(9, 52, Copy(n[6], 1, 1) + "." + Copy(n[6], 2, 15));
    imp(12, 1, n[8]);
    // Rebuilds the 2-3-3-4-2 grouping from the 14 digits in d. Copy counts positions from 1, so
    // the groups start at 1, 3, 6, 9 and 13.
    imp(12, 96, Copy(d, 1, 2) + "." + Copy(d, 3, 3) + "." + Copy(d, 6, 3) + "/" + Copy(d, 9, 4) + "-" + Copy(d, 13, 2));
    imp(12, 138, Data(n[18]));
    imp(14, 1, n[11]);
    imp(14, 83, n[12]);
    imp(14, 111, n[13]);
    imp(14, 138, Data(n[19]));
    imp(16, 1, n[14]);
    imp(16, 68, n[15]);
    imp(16, 90, n[16]);
    imp(16, 96, n[17]);
    // True when the flag is set, the registration and its expiry are both present, and the issue
    // date is not after the expiry. The dates are compared as text, which needs both stored in the
    // same year-first form. The model adds no such registration, so here the ICMS rate is printed
    // on the items.
    const bool suframa = num(n[40]) != 0 && !n[41].empty() && !n[42].empty() && n[18] <= n[42];
    int linha = 18, coluna = 1, contagem = 0;
    titulos.Bind(1, seq);
    while (titulos.Step()) {
      const std::string t = titulos.T(0);
      // With number 5001 and title 7001-1, Pos gives 5 and Copy from there keeps "-1", so the text
      // starts with 5001-1. A title without a dash shows the new number alone.
      const int traco = Pos("-", t);
      const std::string texto = FormatFloat("0", numero) + (traco > 0 ? Copy(t, traco) : "") + "  " + Data(titulos.T(1)) +
                                "  " + FormatFloat(valor, titulos.D(2));
      if (Length(texto) + coluna > 146) {
        ++linha;
        coluna = 1;
      }
      imp(linha, coluna, texto);
      coluna += Length(texto) + 10;
    }
    titulos.Reset();
    linha = 21;
    std::string tipoFrete;
    itens.Bind(1, seq);
    while (itens.Step()) {
      ++linha;
      ++contagem;
      // The value comes from the note, so it is the same on every item row. It stays empty for a
      // note with no items, and the freight query below is then bound to an empty text.
      tipoFrete = itens.T(11);
      // A row with no product code is a text line: the description is printed and the numeric
      // cells stay blank. It still takes a line and counts towards the row limit.
      if (!itens.Null(0)) {
        imp(linha, 1, CompletaEsquerda(FormatFloat("#####", itens.D(0)), 5));
        imp(linha, 9, Copy(itens.T(1), 1, 40));
        imp(linha, 76, Copy(itens.T(2), 1, 5));
        imp(linha, 84, itens.T(3));
        imp(linha, 93, Copy(itens.T(4), 1, 3));
        imp(linha, 97, CompletaEsquerda(FormatFloat("#####.00", itens.D(5)), 7));
        imp(linha, 108, CompletaEsquerda(FormatFloat(valor, itens.D(6)), 10));
        imp(linha, 127, CompletaEsquerda(FormatFloat(valor, itens.D(7)), 10));
        if (!suframa) imp(linha, 145, FormatFloat("#0.0", itens.D(8)));
      } else {
        imp(linha, 9, Copy(itens.T(1), 1, 40));
      }
    }
    itens.Reset();
    ++linha;
    observacoes.Bind(1, seq);
    while (observacoes.Step()) {
      const std::string texto = JuntaLinhas(observacoes.T(0));
      // An observation is cut into at most three slices of 143 characters, and text past character
      // 429 is not printed. A text of 200 characters gives slices of 143 and 57; the empty third
      // slice is skipped and takes no line.
      for (int inicio : {1, 144, 287}) {
        const std::string parte = Copy(texto, inicio, 143);
        if (parte.empty()) continue;
        imp(linha++, 11, parte);
        ++contagem;
      }
    }
    observacoes.Reset();
    if (contagem < 12) ++linha;
    const double valorFrete = num(n[23]);
    if (valorFrete > 0) {
      ++contagem;
      imp(linha, 11, "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                         FormatFloat("#,###,##0.00", valorFrete));
    }
    // The count covers item rows, observation slices and the freight line, and 13 is the most
    // accepted; the model reaches 12. The test stands before marca.Marca and the push, so a note
    // over the limit adds no page.
    if (contagem > 13) throw Exception("row limit");
    parametros.Bind(1, empresa);
    const bool imprimeFrete = parametros.Step() && parametros.D(0) != 0;
    parametros.Reset();
    frete.Bind(1, seq).Bind(2, tipoFrete);
    const bool freteUm = frete.Step() && frete.D(0) == 1;
    frete.Reset();
    imp(41, 19, FormatFloat(valor, num(n[20])));
    imp(41, 50, FormatFloat(valor, num(n[21])));
    imp(41, 85, "0,00");
    imp(41, 115, "0,00");
    imp(41, 140, FormatFloat(valor, num(n[22])));
    // The freight cell shows zero only when the company's parameter is off and the note's freight
    // type isn't 1. Either one alone is enough to print the amount.
    imp(43, 19, !imprimeFrete && !freteUm ? std::string("0,00") : FormatFloat(valor, valorFrete));
    imp(43, 50, "0,00");
    imp(43, 85, FormatFloat(valor, num(n[24])));
    imp(43, 115, FormatFloat(valor, num(n[25])));
    imp(43, 140, FormatFloat(valor, num(n[26])));
    imp(46, 2, n[29]);
    imp(46, 73, n[27]);
    imp(46, 79, n[28], 32);
    imp(46, 105, n[30]);
    imp(48, 2, n[31]);
    imp(48, 70, n[32]);
    imp(48, 97, n[33]);
    imp(48, 105, n[34]);
    if (num(n[35]) != 0) imp(50, 11, n[35]);
    imp(50, 20, n[36]);
    imp(50, 51, n[37]);
    imp(50, 105, FormatFloat("###.00", num(n[38])));
    imp(50, 138, FormatFloat("###.00", num(n[39])));
    imp(51, 23, "Pedido No. - " + n[3]);

    // Must come before the next note's trava.Run(), because SQLite refuses a BEGIN while a
    // transaction is still open on the connection.
    marca.Marca(numero, n[4], n[5], seq, num(n[2]), empresa);
    paginas.push_back(std::move(pagina));
  }
}

void BM_SQLiteDireto(benchmark::State& state) {
  CriaModelo();
  for (auto _ : state) {
    // Copying, opening and filling the key table are kept out of the measured time. The new copy
    // also puts the numbering back to its start, so each iteration does the same work.
    state.PauseTiming();
    CopiaBase(Modelo(), Trabalho());
    sqlite3* db = nullptr;
    sqlite3_open(Trabalho().c_str(), &db);
    // These settings come before the temporary table is created: changing temp_store discards
    // existing temporary tables, and foreign_keys has no effect inside a transaction.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON",
                               "PRAGMA temp_store=MEMORY"})
      Exec(db, pragma);
    Exec(db, "CREATE TEMP TABLE CHAVES (CHAVE INTEGER, NUMERO NUMERIC)");
    // kNotasSql takes its notes from this table through its IN clause. Being temporary, the table
    // exists only on this connection and has to be filled again after each open.
    Exec(db, "INSERT INTO CHAVES SELECT 0, SEQUENCIAL_NOTA_SAIDA FROM \"ZELOR_MAT.NOTA_SAIDA\"");
    std::vector<print::Page> paginas;
    state.ResumeTiming();

    ImprimeDireto(db, paginas);

    state.PauseTiming();
    if (static_cast<int>(paginas.size()) != kNotas) state.SkipWithError("not every note was printed");
    // sqlite3_close refuses to close while prepared statements remain. Those of ImprimeDireto are
    // its locals, so they are gone by the time it returns.
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["notes"] = kNotas;
}
BENCHMARK(BM_SQLiteDireto)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
