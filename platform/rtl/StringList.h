#pragma once
// TStrings / TStringList: a list of text lines with the platform's name=value,
// delimited-text and file helpers.
//
// Text: each line followed by LineBreak, which is "\r\n" as on the platform
// (an empty list gives ""). Setting Text splits on CR LF, LF or a lone CR; a
// final line break adds no empty line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TObject {
 public:
  TStrings() = default;
  TStrings(const TStrings& other);
  TStrings& operator=(const TStrings& other);
  ~TStrings() override = default;
  const char* ClassName() const override { return "TStrings"; }

  int Count() const { return static_cast<int>(items_.size()); }
  // Index out of range raises EStringListError.
  const std::string& operator[](int index) const { return Strings(index); }
  const std::string& Strings(int index) const;
  void SetStrings(int index, std::string_view s);
  TObject* Objects(int index) const;
  void SetObjects(int index, TObject* obj);

  virtual int Add(std::string_view s);
  int AddObject(std::string_view s, TObject* obj);
  virtual void Insert(int index, std::string_view s);
  void InsertObject(int index, std::string_view s, TObject* obj);
  void Delete(int index);
  void Clear();
  void Exchange(int a, int b);
  void Move(int from, int to);
  // Replaces the lines with those of other (not its events).
  void Assign(const TStrings& other);
  void AddStrings(const TStrings& other);
  void AddStrings(const std::vector<std::string>& lines);
  bool Equals(const TStrings& other) const;

  // Without case (AnsiSameText); TStringList follows its CaseSensitive.
  virtual int IndexOf(std::string_view s) const;
  int IndexOfObject(const TObject* obj) const;
  // Names compared without case; the first match wins.
  int IndexOfName(std::string_view name) const;

  std::string Text() const;
  void SetText(std::string_view text);
  std::string LineBreak = "\r\n";

  // Delimited text: items containing blanks, control characters, the quote
  // or the delimiter are quoted (with StrictDelimiter only the quote and the
  // delimiter force quotes). Reading: without StrictDelimiter blanks also
  // separate items, as on the platform.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);
  char Delimiter = ',';
  char QuoteChar = '"';
  bool StrictDelimiter = false;

  // name=value lines.
  char NameValueSeparator = '=';
  std::string Names(int index) const;           // "" for a line without separator
  std::string ValueFromIndex(int index) const;  // text after the first separator
  std::string Values(std::string_view name) const;
  // Sets the first line of that name; an empty value deletes the line, a new
  // name is appended.
  void SetValue(std::string_view name, std::string_view value);
  void SetValueFromIndex(int index, std::string_view value);

  // UTF-8 files; a file that is not valid UTF-8 is read as Windows-1252.
  // A missing file raises EFOpenError; a file that cannot be written, EFCreateError.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  std::vector<std::string> ToVector() const;

  // Change notification: fires after every change, once at the outer EndUpdate
  // when changes happen between BeginUpdate and EndUpdate.
  std::function<void(TObject* sender)> OnChange;
  std::function<void(TObject* sender)> OnChanging;
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  // Moves with every change of the lines, also inside BeginUpdate/EndUpdate:
  // a holder of a copy of Text() can tell when it is stale.
  uint64_t ChangeCount() const { return changes_; }

 protected:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };
  void Changing();
  void Changed();
  void CheckIndex(int index, bool allowEnd = false) const;
  void InsertItem(int index, std::string_view s, TObject* obj);
  std::vector<Item> items_;

 private:
  int updateCount_ = 0;
  bool changedInUpdate_ = false;
  uint64_t changes_ = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(const TStringList& other) = default;
  TStringList& operator=(const TStringList& other) = default;
  const char* ClassName() const override { return "TStringList"; }

  // A sorted list keeps its lines in order (AnsiCompareText, or AnsiCompareStr
  // when CaseSensitive); Add finds the place, Insert raises EStringListError.
  // Duplicates applies to sorted lists only: dupIgnore drops the new line,
  // dupError raises EStringListError.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates = dupIgnore;
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool cs);

  int Add(std::string_view s) override;
  void Insert(int index, std::string_view s) override;
  int IndexOf(std::string_view s) const override;
  // Binary search of a sorted list; index is where s is or would be.
  bool Find(std::string_view s, int& index) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

 private:
  int CompareStrings(std::string_view a, std::string_view b) const;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};
