// Output files: whole or not at all, never over a planted symlink, never
// replacing a document already written, owner-only; spool folders and the
// spooler command take every job.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/print/Printer.h"
#include "platform/print/RDprint.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/SafeFile.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/rtl/Exceptions.h"

using namespace print_test;
namespace fs = std::filesystem;

namespace {

// A failed stat leaves the zeroed struct, so a missing file reports mode 0 and fails the
// comparison with the expected mode. The mask drops the file type bits and keeps the permission,
// setuid, setgid and sticky bits.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(SafeFile, NewFilesNeverReplaceAndNeverFollowASymlink) {
  const std::string dir = TempFolder();
  const std::string victim = dir + "/victim";
  WriteFile(victim, "keep");
  fs::create_symlink(victim, dir + "/004521.prn");

  // A taken name, here held by the symlink, makes WriteNewFile return false; it does not throw.
  // The next check shows the job text did not pass through the link into its target.
  EXPECT_FALSE(print::WriteNewFile(dir + "/004521.prn", "job"));
  EXPECT_EQ(ReadFile(victim), "keep");
  // Replacing takes the name itself: the symlink goes, its target stays.
  print::WriteFileAtomically(dir + "/004521.prn", "job");
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(dir + "/004521.prn"));
  EXPECT_EQ(ReadFile(dir + "/004521.prn"), "job");
  EXPECT_EQ(ModeOf(dir + "/004521.prn"), 0600u);

  EXPECT_TRUE(print::WriteNewFile(dir + "/new.txt", "x"));
  EXPECT_EQ(ModeOf(dir + "/new.txt"), 0600u);
  // The mode set here outlives this test's objects, so 0600 is put back below; otherwise later
  // tests in the same process would create files with 0640.
  print::SetOutputFileMode(0640);
  EXPECT_TRUE(print::WriteNewFile(dir + "/shared.txt", "x"));
  EXPECT_EQ(ModeOf(dir + "/shared.txt"), 0640u);
  print::SetOutputFileMode(0600);

  // A set of files goes under the first base free for all of them.
  WriteFile(dir + "/000007.pdf", "old");
  // Only the .pdf name is taken, yet both files move to the base ending in -2. The check after it
  // shows that no .prn was left under the refused base.
  EXPECT_EQ(print::WriteNewFiles(dir + "/000007", {{".prn", "p"}, {".pdf", "d"}}), dir + "/000007-2");
  EXPECT_FALSE(fs::exists(dir + "/000007.prn"));
  EXPECT_EQ(ReadFile(dir + "/000007.pdf"), "old");
  EXPECT_EQ(ReadFile(dir + "/000007-2.pdf"), "d");
}

TEST(SafeFile, AFolderThatCannotBeWrittenRaisesAndLeavesNothing) {
  // A file where the folder should be: no one, root included, writes into it.
  const std::string dir = TempFolder();
  WriteFile(dir + "/out", "a file");
  try {
    print::WriteNewFile(dir + "/out/000001.prn", "job");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message names the target path and ends with the system's text for the error, here the
    // one for a path that runs through a plain file.
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + dir + "/out/000001.prn: Not a directory");
  }
  EXPECT_THROW(print::WriteFileAtomically(dir + "/out/x", "job"), Exception);
  // The single entry is the plain file "out", so neither failed call left a temporary file beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(SpoolFolder, ConcurrentSendersEachGetAFileOfTheirOwn) {
  const std::string spool = TempFolder();
  // Set before the forks, so each child inherits the mapping and all of them compete for names in
  // one folder.
  print::SetRawDevice("LPT1", spool);
  constexpr int kProcesses = 4, kJobs = 8;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      // The send stands before "&& ok", so one failed job does not stop the remaining jobs from
      // being sent.
      for (int j = 0; j < kJobs; ++j)
        ok = print::SendRawBytes("LPT1", "job " + std::to_string(p) + "/" + std::to_string(j) + "\r\n\f") && ok;
      // Leaves at once, without running the exit handlers and test runner code that the child
      // inherited from its parent.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  print::ClearRawDevices();
  // Each job's text is unique, so the set counts distinct jobs: 4 processes with 8 jobs must give
  // 32. An overwritten, mixed or lost file would change that number.
  std::set<std::string> jobs;
  for (const auto& entry : fs::directory_iterator(spool)) {
    EXPECT_EQ(entry.path().extension(), ".prn") << entry.path();
    jobs.insert(ReadFile(entry.path().string()));
  }
  EXPECT_EQ(jobs.size(), static_cast<size_t>(kProcesses * kJobs));
}

class Delivery : public PrintFixture {
 protected:
  // The spooler command and the device table outlive a test, so they are cleared here, before the
  // base fixture's own teardown.
  void TearDown() override {
    print::SetSpoolerCommand({});
    print::ClearRawDevices();
    PrintFixture::TearDown();
  }
  // Runs a one-line job through the printer component, with the route and port set before Abrir,
  // and returns the document that the capture recorded last.
  const print::Document& Printed(bool spooler, const std::string& port) {
    TRDprint rd;
    rd.UsaGerenciadorImpr = spooler;
    rd.PortaComunicacao = port;
    rd.Abrir();
    rd.Imp(1, 1, "NOTA");
    rd.Fechar();
    return capture->Last();
  }
};

TEST_F(Delivery, TheSpoolerCommandGetsTheBytesOnItsStandardInput) {
  const std::string dir = TempFolder();
  const print::Document& d = Printed(true, "LPT1");
  EXPECT_FALSE(print::SendRawDocument(d, "bytes")) << "no spooler configured: nothing sent";

  // An argument vector: the quote and the semicolon reach cp as plain text.
  const std::string out = dir + "/job 'x'; y.prn";
  print::SetSpoolerCommand({"cp", "/dev/stdin", out});
  // The explicit length of 11 keeps the NUL byte and the "z" behind it; built from the bare
  // literal, the string would end at the NUL.
  EXPECT_TRUE(print::SendRawDocument(d, std::string("\x1b@NOTA\r\n\f\0z", 11)));
  EXPECT_EQ(ReadFile(out), std::string("\x1b@NOTA\r\n\f\0z", 11));

  // Having no destination gives false, but a configured command that exits with failure or cannot
  // be started raises.
  print::SetSpoolerCommand({"false"});
  EXPECT_THROW(print::SendRawDocument(d, "bytes"), Exception);
  print::SetSpoolerCommand({dir + "/no-such-command"});
  EXPECT_THROW(print::SendRawDocument(d, "bytes"), Exception);
}

TEST_F(Delivery, StraightToThePortGoesWhereTheDeviceTableMapsIt) {
  const std::string dir = TempFolder();
  const print::Document& d = Printed(false, "LPT2");
  EXPECT_FALSE(print::SendRawDocument(d, "bytes"));
  print::SetRawDevice("LPT2", dir);
  EXPECT_TRUE(print::SendRawDocument(d, "bytes"));
  // The first job in an empty folder gets number 00001.
  EXPECT_EQ(ReadFile(dir + "/00001.prn"), "bytes");
  // The parent folder of this path does not exist, so the mapping is found but cannot be opened,
  // which raises where an unmapped port returned false.
  print::SetRawDevice("LPT2", dir + "/missing/device");
  EXPECT_THROW(print::SendRawDocument(d, "bytes"), Exception);
}

}  // namespace
