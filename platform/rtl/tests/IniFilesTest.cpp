/*
 * Runs TIniFile and TMemIniFile over one fixture file, written afresh for each test in a temporary
 * folder that carries the process id. TIniFile is expected to put each write on disk at once,
 * while TMemIniFile keeps its changes to itself until UpdateFile, so the tests open the file with
 * a second object to see what really reached it. Expected numbers use a decimal comma and dates
 * the day/month/year order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"

namespace {
class IniFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = rtl::TempFolder() + "rtl_ini_" + std::to_string(::getpid()) + "/";
    ASSERT_TRUE(ForceDirectories(dir_));
    file_ = dir_ + "pref.ini";
    // Binary mode keeps the CRLF pairs as typed; FileText reads the same way, so two snapshots
    // compare byte for byte.
    std::ofstream f(file_, std::ios::binary);
    // Built from edge cases: a key above any section, a repeated key, a repeated section that
    // differs only in case, and a key with no value.
    f << "; comentário\r\n"
         "top=ignored\r\n"
         "[Geral]\r\n"
         "Nome = Alfa \r\n"
         "Ativo=1\r\n"
         "Ativo=0\r\n"
         "Flag=True\r\n"
         "Zero=0\r\n"
         "Num=0x1F\r\n"
         "Valor=1,5\r\n"
         "Data=05/03/2024\r\n"
         "\r\n"
         "[geral]\r\n"
         "Nome=Beta\r\n"
         "Extra=1\r\n"
         "[Outra]\r\n"
         "X=\r\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string FileText() {
    std::ifstream f(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  std::string dir_, file_;
};
}  // namespace

TEST_F(IniFiles, ReadsWithThePlatformRules) {
  TMemIniFile ini(file_);
  EXPECT_EQ(ini.ReadString("GERAL", "NOME", ""), "Alfa");  // case-insensitive, trimmed
  EXPECT_TRUE(ini.ReadBool("Geral", "Ativo", false));      // first occurrence wins
  EXPECT_FALSE(ini.ReadBool("Geral", "Flag", false));      // not a number: the default
  EXPECT_TRUE(ini.ReadBool("Geral", "Flag", true));
  EXPECT_FALSE(ini.ReadBool("Geral", "Zero", true));
  // The 0x prefix is read as hexadecimal, 16 + 15 = 31; text that is no number at all gives the
  // default.
  EXPECT_EQ(ini.ReadInteger("Geral", "Num", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Geral", "Nome", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Geral", "Valor", 0), 1.5);
  EXPECT_EQ(ini.ReadDate("Geral", "Data", TDateTime(0)).Val, EncodeDate(2024, 3, 5).Val);
  EXPECT_EQ(ini.ReadString("Geral", "Extra", "def"), "def");  // in the later duplicate section
  // A key above the first header belongs to no section.
  EXPECT_EQ(ini.ReadString("Geral", "top", "def"), "def");
  // The default stands in for an absent key only; a key with nothing after the equals sign reads
  // as empty text.
  EXPECT_EQ(ini.ReadString("Outra", "X", "def"), "");
  EXPECT_TRUE(ini.ValueExists("outra", "x"));
  EXPECT_TRUE(ini.SectionExists("OUTRA"));
  EXPECT_FALSE(ini.SectionExists("Nenhuma"));
  TStringList l;
  ini.ReadSections(&l);
  EXPECT_EQ(l.CommaText(), "Geral,Outra");
  ini.ReadSection("Geral", &l);
  // The second Ativo and the later section's Extra are left out, which gives the seven names
  // counted below.
  EXPECT_EQ(l.CommaText(), "Nome,Ativo,Flag,Zero,Num,Valor,Data");
  ini.ReadSectionValues("Geral", &l);
  EXPECT_EQ(l.Values("Nome"), "Alfa");
  EXPECT_EQ(l.Count(), 7);
}

TEST_F(IniFiles, MissingFileReadsAsEmpty) {
  TIniFile ini(dir_ + "none.ini");
  EXPECT_EQ(ini.ReadString("A", "B", "d"), "d");
  EXPECT_FALSE(ini.SectionExists("A"));
  TMemIniFile mem(dir_ + "none.ini");
  EXPECT_EQ(mem.ReadInteger("A", "B", 3), 3);
  EXPECT_FALSE(FileExists(dir_ + "none.ini"));
}

TEST_F(IniFiles, IniFileWritesAtOnceMemIniFileOnUpdate) {
  {
    TIniFile ini(file_);
    ini.WriteString("Geral", "Nome", "Gama");
    ini.WriteBool("Nova", "Ligado", true);
    ini.WriteFloat("Nova", "F", 2.5);
    ini.WriteDate("Nova", "D", EncodeDate(2024, 12, 1));
    // Opened while `ini` is still alive, so the values must have reached the disk without waiting
    // for its destructor.
    TMemIniFile check(file_);
    EXPECT_EQ(check.ReadString("geral", "nome", ""), "Gama");
    EXPECT_EQ(check.ReadString("Nova", "Ligado", ""), "1");
    EXPECT_EQ(check.ReadString("Nova", "F", ""), "2,5");
    EXPECT_EQ(check.ReadString("Nova", "D", ""), "01/12/2024");
  }
  std::string text = FileText();
  EXPECT_NE(text.find("; comentário"), std::string::npos);  // comments kept
  EXPECT_NE(text.find("Ativo=0"), std::string::npos);       // later duplicates kept as they were

  TMemIniFile mem(file_);
  mem.WriteInteger("Geral", "Novo", 5);
  mem.DeleteKey("Geral", "Flag");
  mem.EraseSection("Outra");
  // Pending changes are already visible through the object that holds them.
  EXPECT_EQ(mem.ReadInteger("Geral", "Novo", 0), 5);
  EXPECT_EQ(FileText(), text);  // nothing written yet
  mem.UpdateFile();
  TIniFile after(file_);
  EXPECT_EQ(after.ReadInteger("Geral", "Novo", 0), 5);
  EXPECT_FALSE(after.ValueExists("Geral", "Flag"));
  EXPECT_FALSE(after.SectionExists("Outra"));
  // Of the two Ativo lines the write must change the first, since that is the one reads take.
  after.WriteString("Geral", "Ativo", "9");
  EXPECT_EQ(TMemIniFile(file_).ReadInteger("Geral", "Ativo", 0), 9);
}

TEST_F(IniFiles, UnwritableFileRaises) {
  TIniFile ini(dir_ + "no/such/dir/x.ini");
  EXPECT_THROW(ini.WriteString("A", "B", "C"), EIniFileException);
  TMemIniFile mem(dir_ + "no/such/dir/x.ini");
  // The bad path goes unnoticed in memory; the error comes only when UpdateFile touches the disk.
  mem.WriteString("A", "B", "C");
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
}
