// Bank slips of 1,000 titles of one account: drawing the own numbers, filling
// the slip and writing its PDF (target: at most 2 s for the 1,000); storing
// the 1,000 slips and merging them into one file, each timed apart; and the
// whole run as the screens call it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_ValidacaoHomologacaoBoleto.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"

namespace {

// Times slip production for kTitulos seeded titles, step by step and as one whole call. The
// benchmarks share one Dados, built on the first call of D() and kept until exit, so rows written
// by one are still there for the next. Those that write to the database therefore clear the
// columns or rows they depend on first, with the clock paused. Storing and merging work on a Slip,
// a single PDF made before their timed loops begin.
constexpr int kTitulos = 1000;

struct Dados {
  erpdb::TestDatabase db;
  // Holds a plain pointer to the session inside db. Declared after db, it is destroyed first,
  // while that session still exists.
  std::unique_ptr<TDatabase> base;
  Dados() {
    // "true" is the Unix command that does nothing and succeeds; the final 1 replaces a value
    // already in the environment.
    setenv("ZELOR_OPEN_COMMAND", "true", 1);
    setenv("ZELOR_PRINT_COMMAND", "true", 1);
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    base = std::make_unique<TDatabase>(nullptr);
    base->DatabaseName = "Data_Base";
    base->SetHandle(db.session.get());
    db.database->RunScript(*db.session, R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) VALUES (1);
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Modelo', '11.222.333/0001-81');
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO, SEQ_CONTA_CORRENTE_DEFAULT, OBSERVACAO_BOLETO)
  VALUES (341, 'Banco 341', 5, 'Não receber após <data protesto>. Multa de <percentual multa>%.');
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, DIGITO_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 1234, '5', 341, 'Centro');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NOME, SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO_CONTA,
  CODIGO_CEDENTE, DIGITO_CEDENTE, CODIGO_EMPRESA) VALUES (5, 'Conta Cobrança', 1, '12345', '6', '1234567', '0', 1);
INSERT INTO ZELOR_FIN.CARTEIRA (ID_CARTEIRA, ESPECIE_BOLETO, DIAS_PROTESTO) VALUES (109, 'DM', 5);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA) VALUES (1, 'Cobrança', 'CO', 109);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (77, 77, 'Mercado', '12345678000195');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF)
  VALUES (77, 77, 'Mercado Bom Preço', 'J', '12.345.678/0001-95', 'Av. B', '10', 'Vila', 'Dourados', '79800-000', 'MS');
)", "bench");
    // Title 1 becomes NF1 worth 101, title 1000 becomes NF1000 worth 1100. They refer to client
    // 77, bank 341, account 5 and species 1, so the script above has to run first.
    for (int t = 1; t <= kTitulos; ++t)
      db.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                       "CODIGO_EMPRESA_LOCAL, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MULTA, CODIGO_CLIENTE, CODIGO_BANCO, "
                       "SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA) VALUES (:T, 'NF' || :T, 1, 1, DATE '2026-12-01', "
                       "DATE '2027-01-31', 100 + :T, 2, 77, 341, 5, 1)",
                       {{"T", oracle::Value::Int(t)}});
    LimpaClausulaIn(10);
    for (int t = 1; t <= kTitulos; ++t) GravaClausulaIn(10, Variant(static_cast<double>(t)));
  }
  // Clears the number on the titles as well as NUMERO_BOLETO on the account, so that each
  // iteration draws its numbers from the same starting state.
  void SemNumeros() {
    db.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL");
    db.session->Exec("UPDATE ZELOR_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = NULL");
  }
};

Dados& D() {
  static Dados d;
  return d;
}

// Sixteen days before the due date of the seeded titles, so none of them is overdue on this day.
const TDateTime kBase = EncodeDate(2027, 1, 15);

void BM_NumerosConteudoPdf(benchmark::State& state) {
  Dados& d = D();
  TF_eDocImpressaoBoleto f(nullptr);
  TStringList instrucoes;
  std::vector<std::string> arquivos;
  for (auto _ : state) {
    state.PauseTiming();
    d.SemNumeros();
    // Removes the previous iteration's PDFs off the clock; those of the last iteration go after
    // the loop.
    for (const std::string& a : arquivos) std::remove(a.c_str());
    arquivos.clear();
    state.ResumeTiming();
    f.AbreTitulos(0, kBase);
    f.AbreParametros();
    for (TQuery& t = *f.Q_Impressao_Boleto_Laser; !t.Eof(); t.Next()) {
      f.PreparaTitulo();
      f.NumeroBoletoTitulo = f.ObtemNossoNumero();
      f.PreencheBoleto(0);
      ValidaHomologacaoBoleto(f);
      arquivos.push_back(f.gbBoleto->GerarPDF("X", "M", &instrucoes));
    }
  }
  for (const std::string& a : arquivos) std::remove(a.c_str());
  state.counters["titulos"] = kTitulos;
}
// One iteration covers all 1,000 titles, so a result of 2000 ms means 2 ms a slip.
BENCHMARK(BM_NumerosConteudoPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// One slip written once, then stored 1,000 times and merged 1,000 times.
struct Slip {
  std::string caminho;
  TTextosBoleto textos;
  Slip() {
    // Called before the form is created so that the database is there even when a filter runs
    // BM_Junta alone, which does not call D() itself.
    Dados& d = D();
    TF_eDocImpressaoBoleto f(nullptr);
    f.AbreTitulos(0, kBase);
    f.AbreParametros();
    f.PreparaTitulo();
    // A fixed number stands in for ObtemNossoNumero, so making the sample slip draws none.
    f.NumeroBoletoTitulo = "12345678";
    textos = f.PreencheBoleto(0);
    TStringList instrucoes;
    caminho = f.gbBoleto->GerarPDF("X", "M", &instrucoes);
    (void)d;
  }
};

void BM_Grava(benchmark::State& state) {
  static Slip slip;
  Dados& d = D();
  TF_eDocImpressaoBoleto f(nullptr);
  TStringList instrucoes;
  instrucoes.Add("Instrução");
  for (auto _ : state) {
    state.PauseTiming();
    d.db.session->Exec("DELETE FROM ZELOR_FIN.TITULO_RECEBER_BOLETO");
    state.ResumeTiming();
    for (int t = 1; t <= kTitulos; ++t) f.GravaBoletoGerado(slip.caminho, "M", instrucoes, slip.textos, "", 100, t);
  }
}
BENCHMARK(BM_Grava)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Junta(benchmark::State& state) {
  static Slip slip;
  // The same path 1,000 times over: the merge takes one PDF as each of its inputs.
  std::vector<std::string> arquivos(kTitulos, slip.caminho);
  for (auto _ : state) benchmark::DoNotOptimize(JuntaPDFs(arquivos, "Merge.pdf"));
}
BENCHMARK(BM_Junta)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GerarBoleto(benchmark::State& state) {
  Dados& d = D();
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d.SemNumeros();
    d.db.session->Exec("DELETE FROM ZELOR_FIN.TITULO_RECEBER_BOLETO");
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.GerarBoleto("M", "I", 0, kBase, "", true, false, false));
  }
}
BENCHMARK(BM_GerarBoleto)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
