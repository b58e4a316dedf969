// The host stand-in as a user meets it: help without a database, refusals
// that say why, databases it must not touch, failures inside the library
// reported (never a crash), and the backup of the database with its sequences.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "erpdb/Erpdb.h"
#include "host/PrintExports.h"
#include "host/tests/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// The status starts at -1, so a result that was never filled does not look like success.
struct Result {
  int status = -1;
  std::string output;
};

// The environment text goes before the program as shell assignments, so a setting such as
// ZELOR_RAW_PRINT_COMMAND=false lasts for this run alone. Every run gets the same password, which
// is also the one the demo database is created with. TARVOLIB_2_PATH must be a string literal,
// since the compiler joins it to its neighbours.
Result Host(const std::string& args, const std::string& environment = "") {
  Result r;
  const auto run = hosttest::RunProgram(environment + " ZELOR_DB_PASSWORD=host-test " + ZELOR_HOST_PATH +
                                        " --lib " TARVOLIB_2_PATH " " + args);
  r.status = run.status;
  r.output = run.output;
  return r;
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name give each test its own folder, even when several run at once. It is
    // removed first in case an earlier process with the same id left one.
    dir_ = ::testing::TempDir() + "host-run-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The demo database, built by the host itself.
  std::string Demo() {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; the path is
    // returned even if the creation failed, and the caller's own checks then fail too.
    const std::string db = dir_ + "/demo.db";
    Result r = Host("--db " + db + " --create-demo exit");
    EXPECT_EQ(r.status, 0) << r.output;
    return db;
  }
  // Changes the database from outside the host. Session and database are local, so they are
  // released before the next host run opens the file.
  void Sql(const std::string& db, const std::string& statement) {
    auto database = erpdb::OpenDatabase(db);
    auto session = database->Connect("DEMO", "host-test");
    session->Exec(statement);
  }
  std::string dir_;
};

TEST(HostHelp, ExplainsEveryCommandWithoutADatabase) {
  for (const char* ask : {"--help", "-h", "help"}) {
    // The folder does not exist, so no database could be opened or created there; a status of 0
    // shows that help is answered without one.
    Result r = Host(std::string("--db /nonexistent/x.db ") + ask);
    EXPECT_EQ(r.status, 0) << ask;
    for (const char* text : {"sync", "exit", "print EXPORT KEY...", "backup --to DIR", "--first N", "ZELOR_DB_PASSWORD",
                             "ZELOR_RAW_PRINT_COMMAND", "ZELOR_RAW_DEVICES", "\"demo\"", "demo notes are 1 and 2",
                             "FILE.seq", "Exit status"})
      EXPECT_NE(r.output.find(text), std::string::npos) << ask << ": " << text;
  }
  Result r = Host("--db /nonexistent/x.db print --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("--cancel-setup"), std::string::npos) << r.output;
  // The general help does contain this word, so its absence shows that only the text of print was
  // written.
  EXPECT_EQ(r.output.find("backup"), std::string::npos) << "only the command's own text";
}

TEST_F(HostRun, RefusesWhatItCannotRunAndSaysWhy) {
  const std::string db = Demo();
  // The message is a fragment looked for in the output. Status 1 stands for a command that was
  // refused, 2 for a command that is not known. For --first, 0 and 10000000000 lie just outside
  // the two ends of the range 1 to 9999999999. The case with notes 1, 998 and 999 must name only
  // the two that are missing.
  struct Case {
    std::string args, message;
    int status;
  } cases[] = {
      {"print DBSync 1", "DBSync is not a print export of the library", 1},
      {"print ex_impressao_nota_avulsa_quostel 1", "prints a manual invoice", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 999", "note 999 not found", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 998 999", "notes 998, 999 not found", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1.5", "a note key is a whole number", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 --first 1e30", "--first takes a whole number from 1 to 9999999999", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 --first 12.5", "--first takes a whole number", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 --first -3", "--first takes a whole number", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 --first +3", "--first takes a whole number", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 --first 0", "--first takes a whole number", 1},
      {"print ex_ImpressaoNotaSaidaPelvoran 1 --first 10000000000", "--first takes a whole number", 1},
      {"frobnicate", "unknown command frobnicate", 2},
  };
  for (const Case& c : cases) {
    Result r = Host("--db " + db + " " + c.args + " --out " + dir_ + "/out");
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  // Several cases name note 1, which exists and would print as 004521.prn; a bad option or a
  // missing companion note must stop it too.
  EXPECT_FALSE(fs::exists(dir_ + "/out/004521.prn")) << "a refused run prints nothing";
}

TEST_F(HostRun, FailuresInsideTheLibraryAreReportedAfterLibExit) {
  const std::string db = Demo();
  // A database error inside the layout.
  Sql(db, "DROP TABLE ZELOR_MAT.OBSERVACAO_NOTA_SAIDA");
  Result r = Host("--db " + db + " print ex_ImpressaoNotaSaidaPelvoran 1 --out " + dir_ + "/out");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("ORA-00942"), std::string::npos) << r.output;
  // A company without numbering: the library's message as it wrote it.
  Sql(db, "DELETE FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
  r = Host("--db " + db + " print ex_ImpressaoNotaSaidaPelvoran 1 --out " + dir_ + "/out");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("zelor-host: Não há numeração de notas fiscais para a empresa 1."), std::string::npos)
      << r.output;
}

TEST_F(HostRun, AnInvoiceThatCouldNotBeDeliveredStaysUnprinted) {
  const std::string db = Demo();
  const std::string out = dir_ + "/out";
  // The spooler refuses the job: no file stands for it and no note is marked.
  Result r = Host("--db " + db + " print ex_ImpressaoNotaSaidaPelvoran 1 2 --out " + out, "ZELOR_RAW_PRINT_COMMAND=false");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("the invoice 4521 could not be written to " + out + ": O comando de impressão false"),
            std::string::npos)
      << r.output;
  // is_empty throws on a folder that does not exist, so this also needs the failed run to have
  // created it.
  EXPECT_TRUE(fs::is_empty(out));
  // A folder no file can be created in (root writes anywhere but in /proc).
  std::string closed = dir_ + "/closed";
  fs::create_directories(closed);
  // Without the write permission the folder can be entered and listed, but no file can be created
  // in it.
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() == 0) closed = "/proc/self";
  r = Host("--db " + db + " print ex_ImpressaoNotaSaidaPelvoran 1 2 --out " + closed);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("the invoice 4521 could not be written to " + closed + ": "), std::string::npos) << r.output;
  // The path is written out again because closed may by now be /proc/self.
  fs::permissions(dir_ + "/closed", fs::perms::owner_all);
  // Nothing was marked: the next run prints the same numbers; a reprint keeps them and takes new file names.
  for (int run = 0; run < 2; ++run) {
    r = Host("--db " + db + " print ex_ImpressaoNotaSaidaPelvoran 1 2 --out " + out);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // Notes 1 and 2 take the numbers 4521 and 4522, padded to six digits in the names. The second
  // run gets -2 names beside the first files, which shows both that the numbers were kept and that
  // nothing was replaced.
  for (const char* f : {"/004521.prn", "/004522.pdf", "/004521-2.prn", "/004522-2.txt"})
    EXPECT_TRUE(fs::exists(out + f)) << f << "\n" << r.output;
}

TEST_F(HostRun, FilesOfOtherProgramsAreRefusedUntouched) {
  // Three kinds of foreign file: one with no bytes, one that is not SQLite, and a valid SQLite
  // database with another program's table.
  const std::string empty = dir_ + "/empty.db", text = dir_ + "/notes.txt", other = dir_ + "/other.db";
  std::ofstream(empty).close();
  std::ofstream(text) << "not a database\n";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES ('x');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The mode is set here so that the check at the end does not depend on the umask.
  chmod(other.c_str(), 0644);
  for (const std::string& file : {empty, text, other}) {
    // The whole content is compared after the run, so a refusal that had already written to the
    // file would be noticed.
    const std::string before = Read(file);
    Result r = Host("--db " + file + " sync");
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.output.find(file + " is not a Zelor database; use --create-demo to make one"), std::string::npos)
        << r.output;
    EXPECT_EQ(Read(file), before) << file;
    EXPECT_FALSE(fs::exists(file + ".seq"));
    // SQLite puts its write-ahead log beside the database under this name; the refusal must leave
    // neither that nor a sequence file.
    EXPECT_FALSE(fs::exists(file + "-wal"));
  }
  struct stat st {};
  stat(other.c_str(), &st);
  // The mask removes the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(HostRun, TheDatabaseGoesWithItsSequenceFile) {
  const std::string db = Demo();
  // One invoice is printed before the backup, so the sequences have moved on and the copy has a
  // state to carry over.
  ASSERT_EQ(Host("--db " + db + " print ex_ImpressaoNotaSaidaPelvoran 1 --out " + dir_ + "/out").status, 0);
  Result r = Host("--db " + db + " backup --to " + dir_ + "/copy");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ + "/copy/demo.db.seq"));
  r = Host("--db " + db + " backup --to " + dir_ + "/copy");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("already exists"), std::string::npos) << r.output;

  // The copy prints on where the original stood.
  r = Host("--db " + dir_ + "/copy/demo.db print ex_ImpressaoNotaSaidaPelvoran 2 --out " + dir_ + "/out2");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ + "/out2/004522.prn")) << r.output;

  // The database alone is not enough: with its sequence file gone the host must refuse and name
  // the missing file.
  fs::remove(db + ".seq");
  r = Host("--db " + db + " sync");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("the sequence file " + db + ".seq of the database " + db + " is missing"), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(db + ".seq")) << "no new sequence file was started";
}

TEST(PrintExports, EveryPrintExportOfTheLibraryIsKnownToTheHost) {
  std::ifstream map(EXPORTS_MAP_PATH);
  std::string word;
  int known = 0;
  // The map is read word by word, so each export must be followed directly by its semicolon:
  // "ex_Name;" becomes "ex_Name". Words with another beginning are skipped.
  while (map >> word) {
    if (word.rfind("ex_", 0) != 0) continue;
    word.pop_back();  // the ';'
    EXPECT_NE(host::FindPrintExport(word), nullptr) << word;
    ++known;
  }
  // A map that could not be read would leave the loop without a single check; this makes the test
  // fail then.
  EXPECT_GT(known, 0);
  EXPECT_EQ(host::FindPrintExport("DBSync"), nullptr);
  EXPECT_EQ(host::FindPrintExport("ex_ImpressaoNotaSaidaPelvoran")->kind, host::PrintKind::OutboundInvoice);
}

}  // namespace
