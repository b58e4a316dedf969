// Load the plug-in, hand it a session and unload it, as the host does at
// every start.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include "erpdb/Erpdb.h"

static void LoadSyncExit(benchmark::State& state) {
  auto db = erpdb::CreateTestDatabase();
  for (auto _ : state) {
    db.session->Exec("insert into zelor.zelor_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    void* lib = dlopen(TARVOLIB_2_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      state.SkipWithError(dlerror());
      return;
    }
    auto* dbsync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
    auto* libexit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    dbsync(nullptr, db.session.get(), nullptr);
    libexit();
    dlclose(lib);
  }
}
BENCHMARK(LoadSyncExit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
