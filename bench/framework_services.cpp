// 1,000 postal-code lookups on the loopback peer: through TF_CEP::Consulta (the
// service call, the connection description, the local tables) and through the
// service interface alone, against the same SOAP requests sent by plain
// libcurl with no envelope work. And a spreadsheet export of 100,000 rows x 10
// columns through TF_Print_Form5::exportar_excel2 against libxlsxwriter
// writing the same cells directly.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "erpdb/Erpdb.h"
#include "framework/C_Print_Form5.h"
#include "framework/U_CEP.h"
#include "framework/testing/ServicePeer.h"
#include "platform/db/DBTables.h"
#include "platform/net/Soap.h"
#include "platform/ui/Interaction.h"

namespace {

// Compares two framework services with the plain libraries beneath them. The lookup benchmarks
// send requests to a peer started by Ambiente, at three depths: the form, the service interface
// and bare libcurl. The export benchmarks write the table built by Linhas, once from an open query
// and once from cells already in memory. Ambiente must exist before any of this runs, because it
// installs the silent interaction, the database and the environment variables that point the
// lookups at the peer; each benchmark reaches it through Shared() or Dados().
constexpr int kLookups = 1000;

// Nobody at the screen; the offer to open the spreadsheet is declined.
class Recusa : public ui::DefaultInteraction {
 public:
  Recusa() { quiet = true; }
  // Every message box is answered with No at once, so no benchmark waits for a person.
  int MessageBox(const std::string&, const std::string&, unsigned) override { return IDNO; }
};

struct Ambiente {
  erpdb::TestDatabase db;
  std::unique_ptr<TDatabase> base;
  std::unique_ptr<framework::testing::ServicePeer> peer;
  std::string pasta;
  Recusa interacao;
  Ambiente() {
    // The interaction is installed before anything else is set up, so whatever asks a question
    // from here on meets Recusa.
    SetInteraction(&interacao);
    db = erpdb::CreateTestDatabase("ZELOR_BENCH");
    base = std::make_unique<TDatabase>();
    base->DatabaseName = "Data_Base";
    base->SetHandle(db.session.get());
    net::testing::TestPeer::Options opcoes;
    opcoes.keepAliveSeconds = 5;  // connections kept, as a production service keeps them
    // The limit of 1,073,741,824 requests is far above what the benchmarks send at 1,000 per
    // iteration, so the peer does not stop answering midway.
    opcoes.requestCap = 1 << 30;
    peer = std::make_unique<framework::testing::ServicePeer>(framework::testing::DefaultFixture(), opcoes);
    peer->Start();
    // The process id in the name keeps runs that go on at the same time out of each other's
    // folder.
    pasta = (std::filesystem::temp_directory_path() / ("zelor-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(pasta);
    const std::string segredos = pasta + "/segredos";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before its path goes into the environment. The key comes from the peer's own fixture, so
    // both sides agree on it.
    std::ofstream(segredos) << "CEP_ACCESS_KEY=" << peer->Fixture()["cep"].value("key", "") << "\n";
    ::chmod(segredos.c_str(), 0600);
    ::setenv("ZELOR_SERVICE_SECRETS", segredos.c_str(), 1);
    ::setenv("ZELOR_CEP_HOST", peer->BaseUrl().c_str(), 1);
  }
  ~Ambiente() {
    // The global pointer is cleared first, because interacao is destroyed as soon as this body
    // ends.
    SetInteraction(nullptr);
    // With an error_code remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }
};

Ambiente& Shared() {
  static Ambiente a;
  return a;
}

void BM_ConsultaCEP(benchmark::State& state) {
  Shared();
  std::unique_ptr<TF_CEP> f(ui::Create<TF_CEP>(nullptr));
  // One untimed lookup proves that the peer answers, and takes any first-call work out of the
  // measurement.
  if (f->Consulta("79002-000") != 0) return state.SkipWithError("the peer did not answer");
  for (auto _ : state)
    for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(f->Consulta("79002-000"));
  // Each iteration makes kLookups calls, so the reported rate is lookups per second and not
  // batches.
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_ServicoCEP(benchmark::State& state) {
  Ambiente& a = Shared();
  // The key is read once, so searching the fixture is not timed. Obtaining the service is timed,
  // since it happens for each lookup.
  const std::string chave = a.peer->Fixture()["cep"].value("key", "");
  for (auto _ : state)
    for (int i = 0; i < kLookups; ++i)
      benchmark::DoNotOptimize(ObtemServicoCEP(false, "")->ConsultaCep(chave, "79002000", "SR:x CL:x DB:x U:x UC:x"));
  state.SetItemsProcessed(state.iterations() * kLookups);
}

// libcurl takes any result other than the full byte count as a write error and aborts the
// transfer. Without a callback it would print the replies to standard output.
size_t Descarta(char*, size_t size, size_t n, void* out) {
  (void)out;
  return size * n;
}

void BM_CurlDireto(benchmark::State& state) {
  Ambiente& a = Shared();
  const std::string url = a.peer->BaseUrl() + "/WS/ConsultaCepWS.dll/soap/ISDMCep";
  // The envelope is built once, before the loop, so the timed part is transport alone.
  const std::string corpo = net::soap::BuildRpcEnvelope(
      "urn:U_SDM-ISDMCep", "ConsultaCep",
      {{"pHashAut", a.peer->Fixture()["cep"].value("key", "")}, {"cep", "79002000"}, {"pInfo", "SR:x CL:x DB:x U:x UC:x"}});
  // One handle serves all requests, which lets libcurl reuse the connection the peer keeps open.
  CURL* c = curl_easy_init();
  curl_slist* h = curl_slist_append(nullptr, "Content-Type: text/xml; charset=\"utf-8\"");
  h = curl_slist_append(h, "SOAPAction: \"urn:U_SDM-ISDMCep#ConsultaCep\"");
  std::string resposta;
  for (auto _ : state)
    for (int i = 0; i < kLookups; ++i) {
      curl_easy_setopt(c, CURLOPT_URL, url.c_str());
      curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
      // libcurl keeps only the pointer, so corpo must outlive every transfer. Setting this option
      // also makes the request a POST.
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.c_str());
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Descarta);
      curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
      if (curl_easy_perform(c) != CURLE_OK) return state.SkipWithError("plain libcurl failed");
    }
  // The header list is not copied by libcurl either, so it is freed only after the last request.
  curl_slist_free_all(h);
  curl_easy_cleanup(c);
  state.SetItemsProcessed(state.iterations() * kLookups);
}

// 100,000 rows x 10 columns: an id, four numbers, five texts.
struct Linhas {
  std::unique_ptr<TQuery> q;
  // The cells are held in memory so that BM_XlsxwriterDireto never reads the database while it is
  // timed; the form's export works from the query.
  std::vector<std::vector<std::variant<double, std::string>>> celulas;
  Linhas() {
    // Calling Shared() here completes Ambiente before this object. Statics are destroyed in
    // reverse, so the query goes before the session it uses.
    auto& s = *Shared().db.session;
    s.Exec("CREATE TABLE D (N NUMBER(3))");
    for (int i = 0; i < 100; ++i) s.Exec("INSERT INTO D (N) VALUES (:N)", {{"N", oracle::Value::Int(i)}});
    s.Exec("CREATE TABLE BENCH_EXPORTA (ID NUMBER(10), N1 NUMBER(12,2), N2 NUMBER(12,2), N3 NUMBER(12,2), "
           "N4 NUMBER(12,2), S1 VARCHAR2(30), S2 VARCHAR2(30), S3 VARCHAR2(30), S4 VARCHAR2(30), S5 VARCHAR2(30))");
    // X covers 0 to 99,999. S3 puts a zero before the number, so 42 becomes the text 042, which
    // would lose its zero if written as a number.
    s.Exec("INSERT INTO BENCH_EXPORTA SELECT X, X * 1.5, X / 4, X * 2, X + 0.25, 'nome ' || X, 'cidade ' || X, "
           "'0' || X, 'MS', 'rua ' || X FROM (SELECT A.N * 1000 + B.N * 10 + C.N X FROM D A, D B, D C WHERE C.N < 10)");
    s.Exec("COMMIT");
    q = std::make_unique<TQuery>(nullptr);
    q->DatabaseName = "Data_Base";
    q->SQL().SetText("SELECT * FROM BENCH_EXPORTA");
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
      std::vector<std::variant<double, std::string>> linha;
      for (int c = 0; c < 10; ++c) {
        // The first five columns are the NUMBER ones in the order of the CREATE TABLE. The
        // variant's type later decides how each cell is written, so this limit must follow the
        // table.
        if (c < 5) linha.emplace_back(q->Fields()[c].AsFloat());
        else linha.emplace_back(q->Fields()[c].AsString());
      }
      celulas.push_back(std::move(linha));
    }
  }
};

Linhas& Dados() {
  static Linhas l;
  return l;
}

void BM_ExportaPlanilha(benchmark::State& state) {
  Linhas& l = Dados();
  std::unique_ptr<TF_Print_Form5> f(ui::Create<TF_Print_Form5>(nullptr));
  const std::string arquivo = Shared().pasta + "/export.xlsx";
  for (auto _ : state) f->exportar_excel2(l.q.get(), arquivo);
  // The check is made once, after the loop, and catches an export that ended without leaving a
  // file.
  if (!std::filesystem::exists(arquivo)) state.SkipWithError("no spreadsheet written");
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_XlsxwriterDireto(benchmark::State& state) {
  Linhas& l = Dados();
  const std::string arquivo = Shared().pasta + "/direto.xlsx";
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(arquivo.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatório");
    // Row 0 takes the field names from the query, which is still open; the data starts at row 1.
    for (int c = 0; c < 10; ++c) worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), l.q->Fields()[c].FieldName().c_str(), nullptr);
    lxw_row_t r = 1;
    for (const auto& linha : l.celulas) {
      for (size_t c = 0; c < linha.size(); ++c) {
        // get_if gives null when the cell holds a string, and that selects the text branch.
        if (const double* n = std::get_if<double>(&linha[c]))
          worksheet_write_number(ws, r, static_cast<lxw_col_t>(c), *n, nullptr);
        else
          worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), std::get<std::string>(linha[c]).c_str(), nullptr);
      }
      ++r;
    }
    // Closing assembles and writes the file and frees the workbook, so it belongs inside the
    // timing, and wb and ws are not valid after it.
    workbook_close(wb);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

}  // namespace

BENCHMARK(BM_ConsultaCEP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServicoCEP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlDireto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportaPlanilha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxwriterDireto)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
