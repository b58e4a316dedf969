#pragma once
// The demo database: the whole schema with a small, coherent set of rows
// (companies with logos, the configuration, customers, the demo user's
// employee record), for the host stand-in's demo run.
#include <string>

namespace erpdb {

struct DemoOptions {
  DemoOptions() = default;
  DemoOptions(std::string user_, std::string password_) : user(std::move(user_)), password(std::move(password_)) {}
  // The application user the demo connects as. It gets the ERP's roles
  // ZELOR_USER and ZELOR_ADMIN.
  std::string user = "DEMO";
  // Its password: a setting of the caller (scripts/demo takes it from the
  // environment). Required; nothing is built in.
  std::string password;
  // Customers of the generated load for benchmarks (AddScaledLoad); 0: none.
  int scale = 0;
  // The second user, who confirms returns (the login confirmation's demo);
  // created only when its password, a setting as well, is given.
  std::string confirmationUser = "CONFERENTE";
  std::string confirmationPassword;
};

// Creates a new database file at path with the demo rows, committed.
// Refuses a path that already exists, so that no database is overwritten.
// The file appears at path only once complete.
void BuildDemoDatabase(const std::string& path, const DemoOptions& options);

}  // namespace erpdb
