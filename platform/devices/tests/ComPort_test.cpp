// Serial ports against a pseudo-terminal: the test writes to the master as
// the reader would, the port reads the slave.
#include "platform/devices/ComPort.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/ui/Forms.h"
#include "platform/ui/testing/Testing.h"

namespace t = ui::testing;

namespace {

// Both strings are two bytes long, so a write can end in the middle of one.
const std::string kStart = "\x02<";
const std::string kStop = ":\x03";

// The writes go in one after another, as separate reads would; left is what must remain in the
// buffer after the last.
struct CutCase {
  const char* name;
  std::vector<std::string> writes;
  std::string start, stop;
  std::vector<std::string> packets;
  std::string left;
};

TEST(ComPacketsTest, CutsBetweenStartAndStop) {
  const CutCase cases[] = {
      {"cheque", {"\x02<00112345<6781234560>712345678909:\x03"}, kStart, kStop, {"00112345<6781234560>712345678909"}, ""},
      {"three writes", {"\x02<0011", "2345<678", "1234560>7:\x03"}, kStart, kStop, {"00112345<6781234560>7"}, ""},
      {"noise first", {"xx\x03\x02<1:\x03"}, kStart, kStop, {"1"}, ""},
      {"two in one write", {"\x02<1:\x03\x02<2:\x03\x02<3"}, kStart, kStop, {"1", "2"}, "\x02<3"},
      {"no stop yet", {"\x02<123"}, kStart, kStop, {}, "\x02<123"},
      {"start split across writes", {"zz\x02", "<9:\x03"}, kStart, kStop, {"9"}, ""},
      {"lines", {"A1\r\nB2\r", "\n"}, "", "\r\n", {"A1", "B2"}, ""},
  };
  // The buffer lives across the writes of one case. In "lines" the first write yields A1 and
  // leaves "B2\r"; the "\n" then completes the stop and yields B2.
  for (const CutCase& c : cases) {
    std::string buffer;
    std::vector<std::string> got;
    for (const std::string& w : c.writes) {
      buffer += w;
      for (auto& p : devices::CutPackets(buffer, c.start, c.stop)) got.push_back(p);
    }
    EXPECT_EQ(got, c.packets) << c.name;
    EXPECT_EQ(buffer, c.left) << c.name;
  }
}

// COM8 is refused for its missing setting, COMX for having no digits and "/dev/../etc/passwd" for
// climbing out of /dev. COM9 is a well-formed name whose setting points outside /dev.
TEST(ComPortTest, PortNamesMapToDevicesOrAreRefused) {
  setenv("ZELOR_COM7", "/dev/ttyS7", 1);
  EXPECT_EQ(TComPort::DevicePath("COM7"), "/dev/ttyS7");
  EXPECT_EQ(TComPort::DevicePath("com7"), "/dev/ttyS7");
  EXPECT_EQ(TComPort::DevicePath("/dev/pts/3"), "/dev/pts/3");
  // A value left in the surrounding environment would otherwise make COM8 valid.
  unsetenv("ZELOR_COM8");
  for (const char* bad : {"COM8", "COMX", "LPT1", "ttyS0", "/dev/../etc/passwd", "/tmp/x", ""})
    EXPECT_THROW(TComPort::DevicePath(bad), EComPort) << bad;
  setenv("ZELOR_COM9", "/tmp/fifo", 1);
  EXPECT_THROW(TComPort::DevicePath("COM9"), EComPort);
}

// Gives each test a fresh pseudo-terminal. The port opens the slave by name, and bytes written to
// master_ reach it as if from the line.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slaveName_ = name;
  }
  void TearDown() override {
    // A test that closes the master itself sets it to -1, so it is not closed twice.
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  void Write(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  // Delivers posted events until `done` holds or a generous deadline passes.
  template <class F>
  bool PumpUntil(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      // Posted events run inside this call, so the test's thread acts as the user-interface
      // thread; the short sleep leaves the reader time to post more.
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  t::Session session_;
  int master_ = -1, slave_ = -1;
  std::string slaveName_;
};

TEST_F(PtyTest, PacketsReachTheUserInterfaceThreadAndTheLampFollowsTheLine) {
  TComponent owner;
  auto* port = new TComPort(&owner);
  auto* packet = new TComDataPacket(&owner);
  auto* led = new TComLed(&owner);
  port->Port = slaveName_;
  packet->SetComPort(port);
  packet->StartString = kStart;
  packet->StopString = kStop;
  led->SetComPort(port);
  std::vector<std::string> got;
  std::thread::id uiThread = std::this_thread::get_id();
  bool onUiThread = true;
  packet->OnPacket = [&](TObject*, const std::string& s) {
    got.push_back(s);
    onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
  };
  std::vector<std::string> hints;
  port->OnAfterOpen = [&](TObject*) { hints.push_back("Leitor Ativado"); };
  port->OnAfterClose = [&](TObject*) { hints.push_back("Leitor Desativado"); };

  port->Open();
  EXPECT_TRUE(port->Connected());
  EXPECT_EQ(led->State(), lsOn);
  // The first write holds noise and breaks off inside the number; the second finishes that packet
  // and brings a whole one, so exactly two are due.
  Write("lixo\x02<00112345<678");
  Write("1234560>712345678909:\x03\x02<\xC7:\x03");
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0], "00112345<6781234560>712345678909");
  EXPECT_EQ(got[1], "Ç");  // the line's Windows-1252 becomes UTF-8
  EXPECT_TRUE(onUiThread);

  // The reader is unplugged: the port closes itself and the lamp goes off.
  close(master_);
  master_ = -1;
  // Closing the master hangs up the slave: the reader leaves its loop and posts Lost, and Close
  // runs while events are pumped here.
  ASSERT_TRUE(PumpUntil([&] { return !port->Connected(); }));
  EXPECT_EQ(led->State(), lsOff);
  // Comparing the whole list also shows that each handler ran just once.
  EXPECT_EQ(hints, (std::vector<std::string>{"Leitor Ativado", "Leitor Desativado"}));
}

// InjectReceived queues an event without the reader's help, so one is surely pending at the
// delete. Its closure then finds the alive flag false, and PortFreed has cleared the packet's
// pointer.
TEST_F(PtyTest, FreeingTheOpenPortDropsPendingEvents) {
  auto* port = new TComPort();
  TComDataPacket packet;
  packet.SetComPort(port);
  packet.StopString = "\r\n";
  int calls = 0;
  packet.OnPacket = [&](TObject*, const std::string&) { ++calls; };
  port->Port = slaveName_;
  port->Open();
  port->InjectReceived("A\r\n");
  delete port;  // an event for it is still queued
  Application->ProcessMessages();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(packet.ComPort(), nullptr);
}

// The name passes DevicePath because it starts with /dev/, so it is ::open that fails and its
// message that is tested.
TEST_F(PtyTest, OpenFailuresSayWhichPort) {
  TComPort port;
  port.Port = "/dev/nonexistent-zelor";
  try {
    port.Open();
    FAIL();
  } catch (const EComPort& e) {
    EXPECT_NE(e.Message().find("/dev/nonexistent-zelor"), std::string::npos);
  }
  EXPECT_FALSE(port.Connected());
}

// Stop bits, parity and flow control are answered as ordinals: Parity 2 is prEven, after prNone
// and prOdd. COM3 is only stored, never opened, so it needs no setting.
TEST_F(PtyTest, SetupDialogChangesTheLineSettings) {
  TComPort port;
  session_.ExpectDialog("comport").Answer(std::map<std::string, std::string>{
      {"Port", "COM3"}, {"BaudRate", "9600"}, {"DataBits", "8"}, {"StopBits", "2"}, {"Parity", "2"}, {"FlowControl", "1"}});
  EXPECT_TRUE(port.ShowSetupDialog());
  session_.Verify();
  EXPECT_EQ(port.Port, "COM3");
  EXPECT_EQ(port.BaudRate, br9600);
  EXPECT_EQ(port.DataBits, 8);
  EXPECT_EQ(port.StopBits, sbTwoStopBits);
  EXPECT_EQ(port.Parity, prEven);
  EXPECT_EQ(port.FlowControl, fcHardware);
}

}  // namespace
