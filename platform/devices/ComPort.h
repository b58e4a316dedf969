#pragma once
// Serial ports: TComPort reads an open port on a thread of its own and hands
// what it reads to the user-interface thread (Application->Post), where
// TComDataPacket cuts it into packets and TComLed shows the connection.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Controls.h"

enum TBaudRate { br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400, br57600, br115200 };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TFlowControl { fcNone, fcHardware, fcSoftware, fcCustom };

class EComPort : public Exception {
 public:
  using Exception::Exception;
  ~EComPort() override;
  const char* ClassName() const override { return "EComPort"; }
};

class TComPort;

// What a port hands to its packet and lamp components.
class TComLink {
 public:
  virtual ~TComLink();
  virtual void Received(const std::string& bytes) { (void)bytes; }
  virtual void ConnectionChanged(bool connected) { (void)connected; }
  // The port is being freed: forget it.
  virtual void PortFreed() {}
};

class TComPort : public TComponent {
 public:
  explicit TComPort(TComponent* owner = nullptr);
  ~TComPort() override;
  const char* ClassName() const override { return "TComPort"; }

  // "COMn" names the device of the setting ZELOR_COMn (e.g. ZELOR_COM2=/dev/ttyUSB0);
  // an absolute /dev path is taken as it is; any other name is refused at Open.
  std::string Port = "COM2";
  TBaudRate BaudRate = br2400;
  int DataBits = 7;  // 5..8
  TStopBits StopBits = sbOneStopBit;
  TParityBits Parity = prNone;
  TFlowControl FlowControl = fcNone;

  void Open();
  void Close();
  bool Connected() const { return fd_ >= 0; }
  // The port's own set-up dialog, through the interaction service (kind
  // "comport"); true when the user confirmed it.
  bool ShowSetupDialog();

  TNotifyEvent OnAfterOpen;
  TNotifyEvent OnAfterClose;

  // Tests and diagnostics: bytes as if read from the line (any thread), and
  // a line that drops as a pulled cable does.
  void InjectReceived(const std::string& bytes);
  void SimulateConnectionLoss();

  void RegisterLink(TComLink* link);
  void UnregisterLink(TComLink* link);

  // The device a port name stands for; raises EComPort for a name it refuses.
  static std::string DevicePath(const std::string& port);

 private:
  void ReadLoop(int fd, int wake);
  void Deliver(std::string bytes);
  void Lost();
  void StopReader();
  void Notify(bool connected);

  int fd_ = -1;
  int wake_[2] = {-1, -1};
  std::thread reader_;
  std::vector<TComLink*> links_;
  // Posted events check this before touching a port that may be gone.
  std::shared_ptr<std::atomic<bool>> alive_;
};

// Cuts the received text into packets between StartString and StopString
// (both left out); an empty start string makes every stop end a packet.
class TComDataPacket : public TComponent, public TComLink {
 public:
  explicit TComDataPacket(TComponent* owner = nullptr);
  ~TComDataPacket() override;
  const char* ClassName() const override { return "TComDataPacket"; }

  void SetComPort(TComPort* port);
  TComPort* ComPort() const { return port_; }
  std::string StartString;
  std::string StopString;
  // The packet's text, as UTF-8 (the line speaks Windows-1252).
  std::function<void(TObject* Sender, const std::string& Str)> OnPacket;

  void Received(const std::string& bytes) override;
  void PortFreed() override { port_ = nullptr; }

 private:
  TComPort* port_ = nullptr;
  std::string buffer_;
};

enum TLedSignal { lsConn };
enum TLedState { lsOff, lsOn };

// The connection lamp of a port.
class TComLed : public TComponent, public TComLink {
 public:
  explicit TComLed(TComponent* owner = nullptr);
  ~TComLed() override;
  const char* ClassName() const override { return "TComLed"; }

  void SetComPort(TComPort* port);
  TComPort* ComPort() const { return port_; }
  TLedSignal LedSignal = lsConn;
  TLedState State() const { return state_; }
  std::string Hint;
  std::function<void(TObject* Sender, TLedState state)> OnChange;

  void ConnectionChanged(bool connected) override;
  void PortFreed() override;

 private:
  TComPort* port_ = nullptr;
  TLedState state_ = lsOff;
};

namespace devices {
// The text of a packet stream: complete packets out, the rest kept in `buffer`.
std::vector<std::string> CutPackets(std::string& buffer, const std::string& start, const std::string& stop);
int BaudValue(TBaudRate rate);
}  // namespace devices
