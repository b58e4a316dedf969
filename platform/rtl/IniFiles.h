#pragma once
// INI files.
//
// Parsing: lines are trimmed; blank lines and lines starting with ";" are
// comments (kept when the file is written back); "[name]" starts a section;
// "key=value" lines give a key and a value, both trimmed (a value keeps any
// quotes it has); any other line is kept but never read. Lines before the first section are kept but not read.
// Section and key names compare without case; the first section of a name and
// the first key of a name in it win (later duplicates are kept in the file but
// never read or written).
//
// ReadBool reads the value as an integer: non-zero is true, 0 false, and any
// other text (also "true"/"false") gives the default; WriteBool writes "1"/"0".
// ReadFloat/WriteFloat and ReadDate/WriteDate use the regional settings
// ("1,5", "dd/mm/yyyy"); a value that does not convert gives the default.
//
// A missing file reads as empty. TIniFile reads the file at each call and
// writes every change to it at once; TMemIniFile reads it once and writes it on
// UpdateFile. Files are UTF-8 (a file that is not valid UTF-8 is read as
// Windows-1252). A file that cannot be written raises EIniFileException.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

class EIniFileException : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EIniFileException"; }
  ~EIniFileException() override;
};

namespace rtl {
class IniData;
}

class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(std::string fileName);
  ~TCustomIniFile() override;
  const char* ClassName() const override { return "TCustomIniFile"; }
  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def);
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  // Decimal or hex ("0x1F", "$1F").
  int ReadInteger(std::string_view section, std::string_view ident, int def);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  bool ReadBool(std::string_view section, std::string_view ident, bool def);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  double ReadFloat(std::string_view section, std::string_view ident, double def);
  void WriteFloat(std::string_view section, std::string_view ident, double value);
  TDateTime ReadDate(std::string_view section, std::string_view ident, TDateTime def);
  void WriteDate(std::string_view section, std::string_view ident, TDateTime value);
  TDateTime ReadDateTime(std::string_view section, std::string_view ident, TDateTime def);
  void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);

  bool SectionExists(std::string_view section);
  bool ValueExists(std::string_view section, std::string_view ident);
  // Key names of a section / section names / "key=value" lines of a section.
  void ReadSection(std::string_view section, TStrings* keys);
  void ReadSections(TStrings* sections);
  void ReadSectionValues(std::string_view section, TStrings* lines);
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);
  virtual void UpdateFile() = 0;

 protected:
  // TIniFile reloads before each call and saves after each change.
  virtual void BeforeRead() {}
  virtual void AfterWrite() {}
  void Load();
  void Save();
  std::string fileName_;
  std::unique_ptr<rtl::IniData> data_;
};

class TMemIniFile : public TCustomIniFile {
 public:
  explicit TMemIniFile(std::string fileName);
  const char* ClassName() const override { return "TMemIniFile"; }
  void UpdateFile() override;
  // Forgets everything in memory (the file is unchanged until UpdateFile).
  void Clear();
  // The whole content as lines / from lines (as if they were the file).
  void GetStrings(TStrings* lines);
  void SetStrings(const TStrings* lines);
};

class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(std::string fileName);
  const char* ClassName() const override { return "TIniFile"; }
  void UpdateFile() override {}

 protected:
  void BeforeRead() override;
  void AfterWrite() override;
};
