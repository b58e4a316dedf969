/*
 * Checks that ReadSecret finds a NAME=value line in a file, gives an empty optional when the name,
 * path or file is missing, and throws once the group may read the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Secrets.h"

namespace {

// chmod comes after the write because a new file's mode depends on the umask; this sets the exact
// bits.
std::string WriteFile(const std::string& text, mode_t mode) {
  const std::string path = rtl::TempFolder() + "/zelor-secrets-" + std::to_string(getpid());
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
  return path;
}

TEST(Secrets, ReadsTheNamedLineOfAnOwnerOnlyFile) {
  const std::string path = WriteFile("# roles\r\nOUTRO=x\r\nzelor_user = s3nha=com=igual\r\nZELOR_USER=segunda\r\n", 0600);
  // The value starts after the first equals sign, so later ones belong to it.
  EXPECT_EQ(rtl::ReadSecret(path, "ZELOR_USER").value_or("?"), "s3nha=com=igual");  // first line, name without case
  EXPECT_FALSE(rtl::ReadSecret(path, "NINGUEM").has_value());
  EXPECT_FALSE(rtl::ReadSecret("", "ZELOR_USER").has_value());
  EXPECT_FALSE(rtl::ReadSecret(path + ".nada", "ZELOR_USER").has_value());
  chmod(path.c_str(), 0640);
  EXPECT_THROW(rtl::ReadSecret(path, "ZELOR_USER"), Exception);  // others may read it: refused
  std::remove(path.c_str());
}

}  // namespace
