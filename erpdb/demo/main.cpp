// erpdb-demo <database file> [user]: builds the demo database. The user's
// password is read from the environment variable ZELOR_DB_PASSWORD.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "erpdb/demo/DemoDatabase.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <database file> [user]  (password in ZELOR_DB_PASSWORD)\n", argv[0]);
    return 2;
  }
  erpdb::DemoOptions options;
  if (argc == 3) options.user = argv[2];
  const char* password = std::getenv("ZELOR_DB_PASSWORD");
  if (password == nullptr || *password == '\0') {
    std::fprintf(stderr, "%s: set ZELOR_DB_PASSWORD to the demo user's password\n", argv[0]);
    return 2;
  }
  options.password = password;
  try {
    erpdb::BuildDemoDatabase(argv[1], options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  std::printf("demo database written to %s (user %s)\n", argv[1], options.user.c_str());
  return 0;
}
