/*
 * Checks code page conversion, file name handling, the folders of the running process and basic
 * file operations. The first two groups compare fixed texts with expected results, while the
 * others touch the environment and the disk and clean up after themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"

TEST(CodePages, RoundTripsAndReplacements) {
  std::string text = "ação ÇÃO € œ “x” º";
  std::string b1252 = rtl::Utf8ToCp1252(text);
  // Each character here takes one byte in code page 1252, so the byte count must match Length,
  // which counts characters and not UTF-8 bytes.
  EXPECT_EQ(b1252.size(), static_cast<size_t>(Length(text)));
  EXPECT_EQ(b1252.substr(0, 4), "a\xE7\xE3o");
  EXPECT_EQ(b1252[9], '\x80');
  EXPECT_EQ(rtl::Cp1252ToUtf8(b1252), text);
  EXPECT_EQ(rtl::Utf8ToCp850("ação"), "a\x87\xC6o");
  EXPECT_EQ(rtl::Cp850ToUtf8("a\x87\xC6o"), "ação");
  EXPECT_EQ(rtl::Utf8ToCp850("€1"), "?1");
  EXPECT_EQ(rtl::Utf8ToCp1252("漢a"), "?a");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(rtl::Utf8ToCp1252("a\xFF" "b"), "a?b");  // invalid UTF-8
  // Every byte but zero must survive the trip through UTF-8, including those that code page 1252
  // leaves unassigned.
  for (int cp : {1252, 850, 28591}) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(rtl::Utf8ToCodePage(rtl::CodePageToUtf8(all, cp), cp), all) << cp;
  }
  EXPECT_THROW(rtl::Utf8ToCodePage("a", 437), Exception);
  // Bytes that are not valid UTF-8 are read as single-byte text; valid UTF-8 comes back unchanged.
  EXPECT_EQ(rtl::AnyToUtf8("a\xE7\xE3o"), "ação");
  EXPECT_EQ(rtl::AnyToUtf8("ação"), "ação");
}

TEST(Paths, NamesAndFolders) {
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  // The dot belongs to a folder name, so it starts no extension.
  EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
  EXPECT_EQ(ExtractFileExt("c.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileName("C:\\dir\\f.ini"), "f.ini");
  EXPECT_EQ(ExtractFilePath("f.ini"), "");
  EXPECT_EQ(ChangeFileExt("/a/b.c/d", ".ini"), "/a/b.c/d.ini");
  EXPECT_EQ(ChangeFileExt("x.txt", ".ini"), "x.ini");
  EXPECT_EQ(ChangeFileExt("x.txt", ""), "x");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
}

TEST(Paths, FoldersOfTheProcess) {
  const char* old = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(rtl::TempFolder(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(rtl::TempFolder(), "/tmp/");
  if (old) setenv("TMPDIR", saved.c_str(), 1);

  std::string folder = rtl::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(FileExists(rtl::ProgramPath()));
  // The address of a library function identifies the module that contains it, here the shared
  // library and not the test program.
  std::string lib = rtl::ModulePath(reinterpret_cast<const void*>(&rtl::TempFolder));
  EXPECT_EQ(ExtractFileName(lib), "libplatform_rtl.so");
  EXPECT_TRUE(FileExists(lib));
}

TEST(Paths, FileOperations) {
  // The process id keeps parallel runs apart, and the nested folders make ForceDirectories create
  // several levels.
  std::string dir = rtl::TempFolder() + "rtl_paths_" + std::to_string(::getpid()) + "/a/b";
  ASSERT_TRUE(ForceDirectories(dir));
  EXPECT_TRUE(DirectoryExists(dir));
  EXPECT_FALSE(FileExists(dir));
  std::string f = dir + "/x.txt";
  rtl::WriteFileBytes(f, "abc");
  EXPECT_TRUE(FileExists(f));
  EXPECT_EQ(rtl::ReadFileBytes(f), "abc");
  EXPECT_TRUE(DeleteFile(f));
  // Deleting a missing file returns false, whereas reading one raises.
  EXPECT_FALSE(DeleteFile(f));
  EXPECT_THROW(rtl::ReadFileBytes(f), EFOpenError);
  std::filesystem::remove_all(rtl::TempFolder() + "rtl_paths_" + std::to_string(::getpid()));
}
