#pragma once
// Secrets (passwords, keys) are settings, never built in: a file of
// "NAME=value" lines (blanks around both trimmed) that only its owner may read, named by an environment
// variable or given directly.
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// The value of `name` (compared without case) in the file. Nothing when the
// file path is empty, the file is missing or holds no such line; raises an
// Exception when the file can be read by anybody but its owner.
std::optional<std::string> ReadSecret(const std::string& file, std::string_view name);
// The same, with the file named by the environment variable `envVar`.
std::optional<std::string> ReadSecretFromEnv(const char* envVar, std::string_view name);

}  // namespace rtl
