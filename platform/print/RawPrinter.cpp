#include "platform/print/RawPrinter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/print/Printer.h"
#include "platform/rtl/CodePages.h"

namespace print {

namespace {

std::map<std::string, std::string>& Devices() {
  static std::map<std::string, std::string> devices;
  return devices;
}

std::string Key(const std::string& device) {
  std::string k = device;
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "LPT1:" and "LPT1" name the same device.
  if (!k.empty() && k.back() == ':') k.pop_back();
  return k;
}

}  // namespace

void RawTextFile::Write(std::string_view text) { bytes_ += rtl::Utf8ToCp1252(text); }

void RawTextFile::WriteLine(std::string_view text) {
  Write(text);
  bytes_ += "\r\n";
}

void RawTextFile::SaveToFile(const std::string& path) const { WriteFileAtomically(path, bytes_); }

void SetRawDevice(const std::string& device, const std::string& target) {
  if (target.empty()) Devices().erase(Key(device));
  else Devices()[Key(device)] = target;
}

void ClearRawDevices() { Devices().clear(); }

std::string RawDeviceTarget(const std::string& device) {
  auto it = Devices().find(Key(device));
  return it == Devices().end() ? std::string() : it->second;
}

bool SendRawBytes(const std::string& device, const std::string& bytes) {
  namespace fs = std::filesystem;
  const std::string target = RawDeviceTarget(device);
  if (target.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    // A spool folder: one complete file per job, never a half-written one.
    for (int n = 1; n < 100000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "%05d.prn", n);
      fs::path job = fs::path(target) / name;
      if (fs::exists(job, ec)) continue;
      try {
        WriteFileAtomically(job.string(), bytes);
        return true;
      } catch (const std::exception&) {
        return false;
      }
    }
    return false;
  }
  std::ofstream out(target, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool SendRawFile(const std::string& device, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return SendRawBytes(device, bytes.str());
}

}  // namespace print
