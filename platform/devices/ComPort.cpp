/*
 * Opens a serial line through termios, reads it on a second thread and passes the bytes to
 * registered links as posted events. Open sets up the descriptor, the wake pipe and the thread;
 * Close takes them down, the thread first. The reader calls no link and closes nothing itself: it
 * posts Deliver or Lost, and each posted closure carries a copy of the alive flag, which makes it
 * a no-op once the port is destroyed. Links hear of a connection change before the port's own
 * handler runs.
 */
#include "platform/devices/ComPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

EComPort::~EComPort() = default;
TComLink::~TComLink() = default;

namespace devices {

// Consumes the buffer in place, so the caller appends new bytes and calls again. With start "<"
// and stop ">", "x<1><2" yields "1" and leaves "<2".
std::vector<std::string> CutPackets(std::string& buffer, const std::string& start, const std::string& stop) {
  std::vector<std::string> packets;
  // An empty stop would match at once without using up any bytes, and with no start string the
  // loop would never end.
  if (stop.empty()) {  // nothing ever ends a packet: keep only what may start one
    return packets;
  }
  for (;;) {
    size_t begin = 0;
    if (!start.empty()) {
      size_t s = buffer.find(start);
      if (s == std::string::npos) {
        // Noise before a start string; keep a tail that may be its beginning.
        size_t keep = std::min(buffer.size(), start.size() - 1);
        // With a two-byte start, "zz" plus its first byte shrinks to that one byte, so a start
        // split between two reads is still found.
        buffer.erase(0, buffer.size() - keep);
        return packets;
      }
      buffer.erase(0, s);
      begin = start.size();
    }
    size_t e = buffer.find(stop, begin);
    if (e == std::string::npos) return packets;
    packets.push_back(buffer.substr(begin, e - begin));
    buffer.erase(0, e + stop.size());
  }
}

int BaudValue(TBaudRate rate) {
  static const int values[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
  // Indexed by the enumerator, so both lists must keep the same order: br9600 is 6 and picks 9600.
  return values[rate];
}

}  // namespace devices

namespace {

speed_t Speed(TBaudRate rate) {
  switch (rate) {
    case br110: return B110;
    case br300: return B300;
    case br600: return B600;
    case br1200: return B1200;
    case br2400: return B2400;
    case br4800: return B4800;
    case br9600: return B9600;
    case br14400: return B19200;  // no such termios rate; the nearest above
    case br19200: return B19200;
    case br38400: return B38400;
    case br57600: return B57600;
    case br115200: return B115200;
  }
  return B2400;
}

// A packet never grows without an end: past this the oldest bytes go.
constexpr size_t kMaxPending = 64 * 1024;

}  // namespace

TComPort::TComPort(TComponent* owner) : TComponent(owner), alive_(std::make_shared<std::atomic<bool>>(true)) {}

// Clears the flag first, so events still queued do nothing, and drops the handlers before Close
// can call them. Links still hear the disconnection, then PortFreed.
TComPort::~TComPort() {
  *alive_ = false;
  // The form that set the handlers may be half gone already.
  OnAfterOpen = nullptr;
  OnAfterClose = nullptr;
  try {
    Close();
  } catch (...) {
  }
  auto links = std::move(links_);
  links_.clear();
  for (TComLink* l : links) l->PortFreed();
}

// COM names match in either case and need at least one digit: "com7" reads ZELOR_COM7, while "COM"
// and "COMX" fall through to the error.
std::string TComPort::DevicePath(const std::string& port) {
  if (port.rfind("/dev/", 0) == 0 && port.find("/../") == std::string::npos) return port;
  std::string upper = port;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper.size() > 3 && upper.compare(0, 3, "COM") == 0 &&
      std::all_of(upper.begin() + 3, upper.end(), [](unsigned char c) { return std::isdigit(c); })) {
    std::string setting = "ZELOR_" + upper;
    const char* dev = std::getenv(setting.c_str());
    if (!dev || !*dev)
      throw EComPort("A porta " + port + " não está configurada: defina " + setting + " com o caminho do dispositivo.");
    if (std::string(dev).rfind("/dev/", 0) != 0)
      throw EComPort("O dispositivo de " + setting + " deve ser um caminho em /dev: " + dev);
    return dev;
  }
  throw EComPort("Porta serial inválida: \"" + port + "\".");
}

void TComPort::Open() {
  if (Connected()) return;
  std::string path = DevicePath(Port);
  // O_NOCTTY keeps the line from becoming the controlling terminal, O_NONBLOCK keeps open from
  // waiting for a carrier, and O_CLOEXEC keeps child programs from inheriting the descriptor.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EComPort("Não foi possível abrir a porta " + Port + " (" + path + "): " + std::strerror(errno));
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    int err = errno;
    ::close(fd);
    throw EComPort("A porta " + Port + " não é uma porta serial: " + std::strerror(err));
  }
  cfmakeraw(&t);
  cfsetispeed(&t, Speed(BaudRate));
  cfsetospeed(&t, Speed(BaudRate));
  // Cleared first because the code below only sets bits; whatever the device was last set to would
  // otherwise remain.
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  switch (std::clamp(DataBits, 5, 8)) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  if (StopBits != sbOneStopBit) t.c_cflag |= CSTOPB;  // one and a half is two here
  switch (Parity) {
    case prNone: break;
    case prEven: t.c_cflag |= PARENB; break;
    case prOdd: t.c_cflag |= PARENB | PARODD; break;
    // CMSPAR makes the parity bit constant: 1 (mark) with PARODD, 0 (space) without it.
    case prMark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case prSpace: t.c_cflag |= PARENB | CMSPAR; break;
  }
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (FlowControl == fcHardware) t.c_cflag |= CRTSCTS;
  if (FlowControl == fcSoftware) t.c_iflag |= IXON | IXOFF;
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    int err = errno;
    ::close(fd);
    throw EComPort("Não foi possível configurar a porta " + Port + ": " + std::strerror(err));
  }
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    int err = errno;
    ::close(fd);
    throw EComPort(std::string("Não foi possível iniciar a leitura da porta: ") + std::strerror(err));
  }
  fd_ = fd;
  // The descriptors go in by value, so the thread never reads fd_ or wake_, which Close changes.
  reader_ = std::thread(&TComPort::ReadLoop, this, fd_, wake_[0]);
  Notify(true);
  if (OnAfterOpen) OnAfterOpen(this);
}

// The byte makes the wake pipe readable, which ends the reader's poll; the pipe is closed only
// after the join, when the reader no longer waits on it. Must not run on the reader thread, which
// would be joining itself.
void TComPort::StopReader() {
  if (reader_.joinable()) {
    char c = 0;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
    reader_.join();
  }
  for (int& w : wake_) {
    if (w >= 0) ::close(w);
    w = -1;
  }
}

// The reader is joined before its descriptor is closed, since the number could be reused while
// poll still watches it. fd_ is reset before Notify, so links and handlers see a closed port.
void TComPort::Close() {
  if (!Connected()) return;
  StopReader();
  ::close(fd_);
  fd_ = -1;
  Notify(false);
  if (OnAfterClose) OnAfterClose(this);
}

void TComPort::ReadLoop(int fd, int wake) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  char buf[512];
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) return;  // asked to stop
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        InjectReceived(std::string(buf, static_cast<size_t>(n)));
        // Going back to poll after each read drains the data still waiting behind a hang-up before
        // the loop ends.
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL) || !(fds[0].revents & POLLIN)) break;
  }
  // The line is gone: the user-interface thread closes the port.
  auto alive = alive_;
  // Close joins this thread, so it cannot be called from here.
  Application->Post([this, alive] {
    if (*alive) Lost();
  });
}

void TComPort::InjectReceived(const std::string& bytes) {
  auto alive = alive_;
  // The closure owns a copy of the bytes. Nothing here asks for an open port: bytes queued before
  // Close are still delivered after it.
  Application->Post([this, alive, bytes] {
    if (*alive) Deliver(bytes);
  });
}

void TComPort::SimulateConnectionLoss() {
  auto alive = alive_;
  Application->Post([this, alive] {
    if (*alive) Lost();
  });
}

void TComPort::Lost() {
  if (!Connected()) return;
  Close();
}

// Walks a copy but asks the live list before each call: if the first link's handler destroys the
// second, the second is skipped.
void TComPort::Deliver(std::string bytes) {
  auto links = links_;  // a handler may unregister a link
  for (TComLink* l : links)
    if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->Received(bytes);
}

void TComPort::Notify(bool connected) {
  auto links = links_;
  for (TComLink* l : links) l->ConnectionChanged(connected);
}

void TComPort::RegisterLink(TComLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TComPort::UnregisterLink(TComLink* link) { links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end()); }

// Enumerations travel as their ordinals, the baud rate as its number. The fields change only on
// confirmation, and an open line keeps its settings until it is opened again.
bool TComPort::ShowSetupDialog() {
  DialogRequest r{"comport", {}, {}};
  r.values["Port"] = Port;
  r.values["BaudRate"] = std::to_string(devices::BaudValue(BaudRate));
  r.values["DataBits"] = std::to_string(DataBits);
  r.values["StopBits"] = std::to_string(static_cast<int>(StopBits));
  r.values["Parity"] = std::to_string(static_cast<int>(Parity));
  r.values["FlowControl"] = std::to_string(static_cast<int>(FlowControl));
  if (!Interaction().ExecuteDialog(r)) return false;
  Port = r.values["Port"];
  int baud = std::atoi(r.values["BaudRate"].c_str());
  for (int b = br110; b <= br115200; ++b)
    if (devices::BaudValue(static_cast<TBaudRate>(b)) == baud) BaudRate = static_cast<TBaudRate>(b);
  // atoi gives 0 for text that is no number, so such input ends as 5 data bits here and as the
  // first enumerator below.
  DataBits = std::clamp(std::atoi(r.values["DataBits"].c_str()), 5, 8);
  StopBits = static_cast<TStopBits>(std::clamp(std::atoi(r.values["StopBits"].c_str()), 0, 2));
  Parity = static_cast<TParityBits>(std::clamp(std::atoi(r.values["Parity"].c_str()), 0, 4));
  FlowControl = static_cast<TFlowControl>(std::clamp(std::atoi(r.values["FlowControl"].c_str()), 0, 3));
  return true;
}

// ---- packets

TComDataPacket::TComDataPacket(TComponent* owner) : TComponent(owner) {}
TComDataPacket::~TComDataPacket() { SetComPort(nullptr); }

void TComDataPacket::SetComPort(TComPort* port) {
  if (port_ == port) return;
  if (port_) port_->UnregisterLink(this);
  port_ = port;
  // Half a packet from the old port must not be joined to bytes from the new one.
  buffer_.clear();
  if (port_) port_->RegisterLink(this);
}

void TComDataPacket::Received(const std::string& bytes) {
  buffer_ += bytes;
  // With 70000 bytes pending, the oldest 4464 go and 65536 stay.
  if (buffer_.size() > kMaxPending) buffer_.erase(0, buffer_.size() - kMaxPending);
  // Start and stop are compared with the raw bytes; conversion to UTF-8 comes after the cut.
  for (const std::string& p : devices::CutPackets(buffer_, StartString, StopString))
    if (OnPacket) OnPacket(this, rtl::Cp1252ToUtf8(p));
}

// ---- lamp

TComLed::TComLed(TComponent* owner) : TComponent(owner) {}
TComLed::~TComLed() { SetComPort(nullptr); }

void TComLed::SetComPort(TComPort* port) {
  if (port_ == port) return;
  if (port_) port_->UnregisterLink(this);
  port_ = port;
  if (port_) port_->RegisterLink(this);
  // The port reports only changes, so the present state is fetched here.
  ConnectionChanged(port_ && port_->Connected());
}

void TComLed::PortFreed() {
  port_ = nullptr;
  ConnectionChanged(false);
}

void TComLed::ConnectionChanged(bool connected) {
  TLedState s = connected ? lsOn : lsOff;
  if (s == state_) return;
  state_ = s;
  if (OnChange) OnChange(this, s);
}
