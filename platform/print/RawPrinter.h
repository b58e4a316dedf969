#pragma once
// Raw text files for the printer device ("PRN", "LPT1" ...), as the layouts
// that bypass the printing component write them: Windows-1252 bytes, CR LF
// after every line, the layout's control bytes (ESC ...) passed unchanged.
//
// Delivery goes through a process-wide device table set by the host stand-in
// (or a test): a device name maps to a spool folder (each file sent becomes a
// new file there, under the next free name, taken atomically even against
// other processes) or to a device file (the bytes are appended to it). Nothing
// ever goes through a command interpreter.
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/Document.h"

namespace print {

class RawTextFile {
 public:
  // UTF-8 text, converted to Windows-1252 (a character it lacks becomes "?").
  void Write(std::string_view text);
  // Text followed by CR LF.
  void WriteLine(std::string_view text = {});
  // Bytes as they are (control sequences).
  void WriteBytes(std::string_view bytes) { bytes_.append(bytes); }
  const std::string& Bytes() const { return bytes_; }
  // Creates or overwrites the file, whole or not at all; failures raise an Exception.
  void SaveToFile(const std::string& path) const;

 private:
  std::string bytes_;
};

// Maps a device name (case-insensitive) to a spool folder or a device file;
// an empty target removes the mapping.
void SetRawDevice(const std::string& device, const std::string& target);
void ClearRawDevices();
std::string RawDeviceTarget(const std::string& device);

// Sends the file's bytes unchanged to the device. Returns false, leaving the
// file in place, when the device is not mapped or the bytes could not be
// handed over (as a print command whose result nobody looks at).
bool SendRawFile(const std::string& device, const std::string& path);
bool SendRawBytes(const std::string& device, const std::string& bytes);

// The print command of raw jobs through the spooler, as an argument vector
// (e.g. lp -o raw -d QUEUE): the job's bytes are its standard input. Run
// directly, never by a shell. Empty: no spooler configured.
void SetSpoolerCommand(std::vector<std::string> argv);
const std::vector<std::string>& SpoolerCommand();

// Hands a finished report's printer bytes over as its component asked: to the
// spooler command when UsaGerenciadorImpr is on, to the device its port
// (PortaComunicacao) maps to when off. False, with nothing sent, when that
// road is not configured; a failed hand-over raises an Exception naming the
// cause, so that a report that "was sent" has reached its printer or folder.
bool SendRawDocument(const Document& document, const std::string& bytes);

}  // namespace print
