#pragma once
// Shared by the outbound invoice benchmarks: one print run an iteration, as
// the host's invoiced-notes screen calls a layout. Only the layout's call is
// timed; the copy of the model database, the key list and the screen's
// preparation are not.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SqliteDireto.h"
#include "erpdb/Erpdb.h"
#include "host/TF_Nota_Faturada.h"
#include "platform/db/DBTables.h"
#include "platform/print/Printer.h"

namespace {

using NotaLayout = void (*)(TF_Nota_Faturada*&);

// The printer of a run printed as one report: its finished pages go to the
// pending file in `pasta`, synced, as the host's output folder keeps them;
// the report's pages are counted.
class PaginasDoRelatorio : public print::FolderSink {
 public:
  PaginasDoRelatorio(std::string pasta, int& paginas) : FolderSink(std::move(pasta)), paginas_(paginas) {}
  void Deliver(const print::Document& d) override {
    if (d.Printed()) paginas_ += static_cast<int>(d.pages.size());
  }

 private:
  int& paginas_;
};

// `chaves` fills the key list (with `binds`); every one of `notas` notes must
// print: a document each, or with `pendentes` (a folder) a page each of the
// run's report, kept pending in that folder.
void RodaImpressao(benchmark::State& state, const std::string& modelo, const std::string& trabalho,
                   const char* usuario, const char* senha, int empresa, const std::string& chaves,
                   const oracle::Session::Binds& binds, int notas, NotaLayout layout,
                   const std::string& pendentes = "") {
  Confirma confirma;
  SetInteraction(&confirma);
  int impressas = 0;
  std::shared_ptr<print::IPrintSink> contagem;
  if (pendentes.empty())
    contagem = std::make_shared<print::CallbackSink>([&](const print::Document& d) { impressas += d.Printed(); });
  else contagem = std::make_shared<PaginasDoRelatorio>(pendentes, impressas);
  print::SetPrinter(contagem);
  for (auto _ : state) {
    state.PauseTiming();
    if (!pendentes.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(pendentes, ec);
    }
    CopiaBase(modelo, trabalho);
    auto database = erpdb::OpenDatabase(trabalho, Opcoes());
    auto sessao = database->Connect(usuario, senha);
    sessao->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(" + std::to_string(empresa) + "); END;");
    sessao->Exec(chaves, binds);
    auto base = std::make_unique<TDatabase>(nullptr);
    base->DatabaseName = "Data_Base";
    base->SetHandle(sessao.get());
    auto tela = std::make_unique<TF_Nota_Faturada>(nullptr);
    tela->UsaSessao(sessao.get());
    tela->PreparaImpressao();
    impressas = 0;
    state.ResumeTiming();

    TF_Nota_Faturada* F_Nota_Faturada = tela.get();
    layout(F_Nota_Faturada);

    state.PauseTiming();
    if (impressas != notas) state.SkipWithError("not every note was printed");
    tela.reset();
    base.reset();
    sessao.reset();
    database.reset();
    state.ResumeTiming();
  }
  print::SetPrinter(nullptr);
  SetInteraction(nullptr);
  state.counters["notes"] = notas;
}

}  // namespace
