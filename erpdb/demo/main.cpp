// erpdb-demo [--scale N] <database file> [user]: builds the demo database,
// with the generated load of N customers when asked. The user's password is
// read from the environment variable ZELOR_DB_PASSWORD.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "erpdb/demo/DemoDatabase.h"

int main(int argc, char** argv) {
  erpdb::DemoOptions options;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc) {
      try {
        options.scale = std::stoi(argv[++i]);
      } catch (const std::exception&) {
        options.scale = -1;
      }
      if (options.scale < 0) {
        std::fprintf(stderr, "%s: --scale takes a number of customers (0 or more)\n", argv[0]);
        return 2;
      }
    } else {
      args.push_back(a);
    }
  }
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: %s [--scale N] <database file> [user]  (password in ZELOR_DB_PASSWORD)\n", argv[0]);
    return 2;
  }
  if (args.size() == 2) options.user = args[1];
  const char* password = std::getenv("ZELOR_DB_PASSWORD");
  if (password == nullptr || *password == '\0') {
    std::fprintf(stderr, "%s: set ZELOR_DB_PASSWORD to the demo user's password\n", argv[0]);
    return 2;
  }
  options.password = password;
  try {
    erpdb::BuildDemoDatabase(args[0], options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  std::printf("demo database written to %s (user %s)\n", args[0].c_str(), options.user.c_str());
  return 0;
}
