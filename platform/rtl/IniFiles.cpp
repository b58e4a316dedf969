/*
 * Reads and edits INI files held as plain text lines, so a change touches only the lines it
 * concerns and comments stay in place. Lookups scan those lines for a section header and then for
 * a key below it, ignoring case; the first match wins. The typed readers and writers convert to
 * and from text and go through ReadString and WriteString. Operations call BeforeRead before
 * looking and AfterWrite after a change: TIniFile uses these hooks to reload and save the file
 * each time, while TMemIniFile loads in its constructor and writes the file in UpdateFile.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

namespace rtl {
// The file as lines, with the sections found in it. Comments, blank lines and
// later duplicates stay in `lines` so that writing back keeps them.
class IniData {
 public:
  // The Find methods return indexes into this vector, so an insert, erase or reload makes earlier
  // results stale.
  std::vector<std::string> lines;

  void SetText(std::string_view text) {
    TStringList l;
    l.SetText(text);
    lines = l.ToVector();
  }

  // Each line gets CRLF, the last included, whatever line ends the loaded file had.
  std::string Text() const {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  }

  // Index of the header line of the first section of that name, -1 if none.
  int FindSection(std::string_view name) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string n;
      if (SectionName(lines[i], n) && AnsiSameText(n, name)) return static_cast<int>(i);
    }
    return -1;
  }

  // End (exclusive) of the section that starts at header line h.
  size_t SectionEnd(int h) const {
    size_t i = static_cast<size_t>(h) + 1;
    std::string n;
    while (i < lines.size() && !SectionName(lines[i], n)) ++i;
    return i;
  }

  // Returns an index into the whole of `lines`, not one relative to the section, or -1. h must be
  // a header index from FindSection, so callers rule out -1 first.
  int FindKey(int h, std::string_view key) const {
    size_t end = SectionEnd(h);
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
      std::string k, v;
      if (KeyValue(lines[i], k, v) && AnsiSameText(k, key)) return static_cast<int>(i);
    }
    return -1;
  }

  // Blanks are trimmed outside and inside the brackets: " [ Main ] " gives "Main". A line with
  // text after the "]" is no header and does not end the section before it.
  static bool SectionName(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = Trim(std::string_view(t).substr(1, t.size() - 2));
    return true;
  }

  static bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
    size_t p = t.find('=');
    if (p == std::string::npos) return false;  // not a key: kept, never read
    key = Trim(std::string_view(t).substr(0, p));
    value = Trim(std::string_view(t).substr(p + 1));
    return true;
  }
};
}  // namespace rtl

namespace {
void CheckIdent(std::string_view section, std::string_view ident) {
  if (section.empty()) throw EIniFileException("Section name must not be empty");
  if (ident.empty()) throw EIniFileException("Key name must not be empty");
}
}  // namespace

TCustomIniFile::TCustomIniFile(std::string fileName)
    : fileName_(std::move(fileName)), data_(std::make_unique<rtl::IniData>()) {}

TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::Load() {
  // Cleared before the file is looked for, so a missing file counts as an empty one and reads
  // return their defaults.
  data_->lines.clear();
  if (!FileExists(fileName_)) return;
  std::string bytes;
  try {
    bytes = rtl::ReadFileBytes(fileName_);
  } catch (const EFOpenError&) {
    return;
  }
  // Drops a UTF-8 byte order mark; left in, it would stand before the "[" of a header on the first
  // line and hide that section.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  data_->SetText(rtl::AnyToUtf8(bytes));
}

void TCustomIniFile::Save() {
  try {
    rtl::WriteFileBytes(fileName_, data_->Text());
  } catch (const EStreamError&) {
    // Callers get one exception type for a failed write, whichever stream error caused it.
    throw EIniFileException("Unable to write to " + fileName_);
  }
}

std::string TCustomIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) {
  BeforeRead();
  int h = data_->FindSection(section);
  if (h < 0) return std::string(def);
  int k = data_->FindKey(h, ident);
  if (k < 0) return std::string(def);
  std::string key, value;
  rtl::IniData::KeyValue(data_->lines[static_cast<size_t>(k)], key, value);
  // A key that exists with nothing after "=" returns an empty string, not def.
  return value;
}

void TCustomIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  // Checked before the file is read, so a refused name changes nothing.
  CheckIdent(section, ident);
  BeforeRead();
  std::string line = std::string(ident) + "=" + std::string(value);
  int h = data_->FindSection(section);
  if (h < 0) {
    // Sets a new section off with a blank line, unless the file is empty or already ends with one.
    if (!data_->lines.empty() && !Trim(data_->lines.back()).empty()) data_->lines.emplace_back();
    std::string header(1, '[');
    header.append(section);
    header += ']';
    data_->lines.push_back(std::move(header));
    data_->lines.push_back(line);
  } else {
    int k = data_->FindKey(h, ident);
    if (k >= 0) {
      // The whole line is replaced, so the key takes the spelling of ident and any blanks around
      // "=" go.
      data_->lines[static_cast<size_t>(k)] = line;
    } else {
      // After the section's last key, before the blank lines that close it.
      size_t end = data_->SectionEnd(h);
      while (end > static_cast<size_t>(h) + 1 && Trim(data_->lines[end - 1]).empty()) --end;
      data_->lines.insert(data_->lines.begin() + static_cast<long>(end), line);
    }
  }
  AfterWrite();
}

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) {
  std::string s = ReadString(section, ident, "");
  // Turns C-style hex into the "$" form that StrToIntDef reads: "0x1F" becomes "$1F". A bare "0x"
  // is left as it is.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.replace(0, 2, 1, '$');
  return StrToIntDef(s, def);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) {
  // Any non-zero number is true; text that is not a number gives def.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) {
  // A missing key reads as "", which is not a number, so it ends in def just as malformed text
  // does.
  return StrToFloatDef(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  // Written with the global FormatSettings: 1.5 is stored as "1,5" under the defaults, and must be
  // read back under the same decimal separator.
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(std::string_view section, std::string_view ident, TDateTime def) {
  return StrToDateDef(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteDate(std::string_view section, std::string_view ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view ident, TDateTime def) {
  return StrToDateTimeDef(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view ident, TDateTime value) {
  // Uses the global formats, so 0.5 is stored as "30/12/1899 12:00:00" by default. Milliseconds
  // are lost, and midnight is stored as the date alone.
  WriteString(section, ident, DateTimeToStr(value));
}

bool TCustomIniFile::SectionExists(std::string_view section) {
  BeforeRead();
  return data_->FindSection(section) >= 0;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view ident) {
  BeforeRead();
  int h = data_->FindSection(section);
  return h >= 0 && data_->FindKey(h, ident) >= 0;
}

void TCustomIniFile::ReadSection(std::string_view section, TStrings* keys) {
  BeforeRead();
  keys->BeginUpdate();
  keys->Clear();
  int h = data_->FindSection(section);
  if (h >= 0) {
    size_t end = data_->SectionEnd(h);
    std::vector<std::string> seen;
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
      std::string k, v;
      if (!rtl::IniData::KeyValue(data_->lines[i], k, v)) continue;
      // Keeps a key only where FindKey lands on this very line, so the list matches what
      // ReadString can reach.
      if (data_->FindKey(h, k) != static_cast<int>(i)) continue;  // a later duplicate
      keys->Add(k);
    }
  }
  keys->EndUpdate();
}

void TCustomIniFile::ReadSections(TStrings* sections) {
  BeforeRead();
  sections->BeginUpdate();
  sections->Clear();
  for (size_t i = 0; i < data_->lines.size(); ++i) {
    std::string n;
    // A repeated header is listed once, at its first place.
    if (rtl::IniData::SectionName(data_->lines[i], n) && data_->FindSection(n) == static_cast<int>(i))
      sections->Add(n);
  }
  sections->EndUpdate();
}

void TCustomIniFile::ReadSectionValues(std::string_view section, TStrings* lines) {
  BeforeRead();
  lines->BeginUpdate();
  lines->Clear();
  int h = data_->FindSection(section);
  if (h >= 0) {
    size_t end = data_->SectionEnd(h);
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
      std::string k, v;
      if (!rtl::IniData::KeyValue(data_->lines[i], k, v)) continue;
      if (data_->FindKey(h, k) != static_cast<int>(i)) continue;
      lines->Add(k + "=" + v);
    }
  }
  lines->EndUpdate();
}

void TCustomIniFile::EraseSection(std::string_view section) {
  BeforeRead();
  bool changed = false;
  // Every section of that name goes, so that a duplicate does not take its place.
  for (int h; (h = data_->FindSection(section)) >= 0;) {
    size_t end = data_->SectionEnd(h);
    // Removes the header and everything up to the next one, comments and blank lines included.
    // Indexes shift, so the loop searches again from the top.
    data_->lines.erase(data_->lines.begin() + h, data_->lines.begin() + static_cast<long>(end));
    changed = true;
  }
  // Erasing an absent section does not rewrite the file.
  if (changed) AfterWrite();
}

void TCustomIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  BeforeRead();
  int h = data_->FindSection(section);
  if (h < 0) return;
  int k = data_->FindKey(h, ident);
  if (k < 0) return;
  data_->lines.erase(data_->lines.begin() + k);
  AfterWrite();
}

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  // An empty name gives an ini held in memory only, starting with no lines.
  if (!fileName_.empty()) Load();
}

void TMemIniFile::UpdateFile() { Save(); }
void TMemIniFile::Clear() { data_->lines.clear(); }

// Hands over the raw lines, comments and blanks included, unlike ReadSectionValues.
void TMemIniFile::GetStrings(TStrings* lines) {
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& l : data_->lines) lines->Add(l);
  lines->EndUpdate();
}

// Replaces the whole content in memory; the file is not written until UpdateFile.
void TMemIniFile::SetStrings(const TStrings* lines) { data_->lines = lines->ToVector(); }

TIniFile::TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}
// Reloading before each operation picks up changes made by other programs, at the cost of reading
// the whole file for every value.
void TIniFile::BeforeRead() { Load(); }
void TIniFile::AfterWrite() { Save(); }
