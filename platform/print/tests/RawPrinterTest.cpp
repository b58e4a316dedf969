/*
 * Checks the way from text to printer bytes and from there to a device. RawTextFile turns UTF-8
 * text into Windows-1252 and passes control bytes through; SendRawFile and SendRawBytes then
 * deliver bytes to the path mapped by SetRawDevice. The device map outlives a single test, so the
 * fixture clears it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/print/RawPrinter.h"
#include "platform/print/tests/PrintTestSupport.h"

using namespace print_test;

namespace {

class RawPrinter : public ::testing::Test {
 protected:
  void TearDown() override { print::ClearRawDevices(); }
};

TEST_F(RawPrinter, FileIsWindows1252WithCrLfAndControlBytesKept) {
  print::RawTextFile f;
  f.WriteBytes("\x1b\x30");
  f.WriteLine("NOTA Nº 12 - AÇOUGUE SÃO JOÃO");
  f.WriteBytes("\x1b\x12");
  f.Write("Preço: R$ 1.234,50 €");
  f.WriteLine();
  f.WriteLine("sem Ω no código");
  // Only WriteLine adds CR LF, and a character outside the code page, such as the omega, becomes
  // "?". The last literal is split because \xf3 would otherwise take the following "d" as another
  // hex digit.
  EXPECT_EQ(f.Bytes(),
            "\x1b\x30NOTA N\xba 12 - A\xc7OUGUE S\xc3O JO\xc3O\r\n"
            "\x1b\x12Pre\xe7o: R$ 1.234,50 \x80\r\n"
            "sem ? no c\xf3" "digo\r\n");

  const std::string path = TempFolder() + "/Nota.txt";
  WriteFile(path, "old contents that are longer than the new ones, to be overwritten whole");
  f.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), f.Bytes());
}

TEST_F(RawPrinter, SentBytesReachTheMappedDeviceUnchanged) {
  const std::string dir = TempFolder();
  const std::string spool = dir + "/spool";
  std::filesystem::create_directories(spool);
  const std::string device = dir + "/lpt1.dev";
  // A device mapped to a folder gets a new numbered file for each send; one mapped to a file path
  // has the bytes appended. Names match without regard to case or a trailing colon, so "lpt1:"
  // serves "LPT1".
  print::SetRawDevice("PRN", spool);
  print::SetRawDevice("lpt1:", device);

  print::RawTextFile f;
  f.WriteBytes("\x1b\x0f");
  f.WriteLine("DUPLICATA Nº 1");
  // Shell characters in the name are just a name: no command interpreter sees it.
  const std::string file = dir + "/Dup $(x); y.txt";
  f.SaveToFile(file);

  EXPECT_TRUE(print::SendRawFile("prn", file));
  EXPECT_TRUE(print::SendRawFile("PRN", file));
  EXPECT_EQ(ReadFile(spool + "/00001.prn"), f.Bytes());
  EXPECT_EQ(ReadFile(spool + "/00002.prn"), f.Bytes());

  EXPECT_TRUE(print::SendRawFile("LPT1", file));
  EXPECT_TRUE(print::SendRawBytes("LPT1", "\x0c"));
  EXPECT_EQ(ReadFile(device), f.Bytes() + "\x0c");

  // An unmapped device and a missing file both give false.
  EXPECT_FALSE(print::SendRawFile("LPT2", file));
  EXPECT_FALSE(print::SendRawFile("PRN", dir + "/missing.txt"));
  EXPECT_EQ(ReadFile(file), f.Bytes());  // the file stays where the layout left it
}

}  // namespace
