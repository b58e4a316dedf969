#pragma once
// The scaled demo database the benchmarks read: ZELOR_BENCH_DB names a kept
// one (its password in ZELOR_BENCH_PASSWORD); otherwise one of
// ZELOR_BENCH_SCALE customers (100,000) is built in the temporary folder and
// removed, with its companion files, when this goes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"

struct ScaledDatabase {
  std::string path;
  std::string password;
  bool own = false;

  explicit ScaledDatabase(const std::string& prefix) {
    if (const char* given = std::getenv("ZELOR_BENCH_DB")) {
      path = given;
      const char* p = std::getenv("ZELOR_BENCH_PASSWORD");
      password = p ? p : "";
      return;
    }
    path = (std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()) + ".db")).string();
    password = "b" + std::to_string(std::random_device{}());
    erpdb::DemoOptions options{"BENCH", password};
    const char* scale = std::getenv("ZELOR_BENCH_SCALE");
    options.scale = scale ? std::atoi(scale) : 100000;
    const auto start = std::chrono::steady_clock::now();
    erpdb::BuildDemoDatabase(path, options);
    std::fprintf(stderr, "scaled demo database of %d customers built in %.1f s\n", options.scale,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    own = true;
  }
  // Only once every connection to it is closed.
  void Remove() const {
    if (!own) return;
    for (const std::string& file : {path, erpdb::MasterFile(path)})
      for (const char* s : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) std::remove((file + s).c_str());
  }
};
