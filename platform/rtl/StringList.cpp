/*
 * Keeps an ordered list of lines, each with an optional object pointer, and converts it to and
 * from plain text, delimited text and files. Line edits call Changing before and Changed after
 * touching items_; bulk operations wrap many edits in BeginUpdate and EndUpdate so that listeners
 * hear once. Bulk loading goes through the virtual Add, which lets TStringList place each line in
 * sorted order. TStringList's searches depend on the lines being ordered by the same
 * CompareStrings that sorted them.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"

// Copies settings and lines but leaves out the event handlers and the update state, so a copy made
// during an update starts with none open.
TStrings::TStrings(const TStrings& other)
    : TObject(),
      LineBreak(other.LineBreak),
      Delimiter(other.Delimiter),
      QuoteChar(other.QuoteChar),
      StrictDelimiter(other.StrictDelimiter),
      NameValueSeparator(other.NameValueSeparator),
      items_(other.items_) {}

TStrings& TStrings::operator=(const TStrings& other) {
  if (this != &other) {
    LineBreak = other.LineBreak;
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    StrictDelimiter = other.StrictDelimiter;
    NameValueSeparator = other.NameValueSeparator;
    Assign(other);
  }
  return *this;
}

void TStrings::CheckIndex(int index, bool allowEnd) const {
  // With three lines the valid indexes are 0 to 2, or 0 to 3 with allowEnd, which lets InsertItem
  // append. An empty list has limit -1 and rejects everything unless allowEnd is set.
  int limit = allowEnd ? Count() : Count() - 1;
  if (index < 0 || index > limit)
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::Changing() {
  // Counted before the update test, so ChangeCount() moves even while the events are held back.
  ++changes_;
  if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStrings::Changed() {
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TStrings::BeginUpdate() {
  // Counted here as well because Assign clears items_ directly, without Changing; emptying a list
  // that way would otherwise leave ChangeCount() unmoved.
  ++changes_;
  if (updateCount_ == 0) {
    changedInUpdate_ = false;
    if (OnChanging) OnChanging(this);
  }
  ++updateCount_;
}

void TStrings::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, which keeps the count from going negative.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && changedInUpdate_) {
    // Cleared before the handler runs, so a handler that opens its own update starts from a clean
    // flag.
    changedInUpdate_ = false;
    if (OnChange) OnChange(this);
  }
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].text;
}

void TStrings::SetStrings(int index, std::string_view s) {
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].text = std::string(s);
  Changed();
}

TObject* TStrings::Objects(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].object;
}

void TStrings::SetObjects(int index, TObject* obj) {
  CheckIndex(index);
  // The list stores the bare pointer and never deletes it, so the object must be kept alive by its
  // owner. Neither the events nor ChangeCount() react to this.
  items_[static_cast<size_t>(index)].object = obj;
}

void TStrings::InsertItem(int index, std::string_view s, TObject* obj) {
  CheckIndex(index, true);
  Changing();
  items_.insert(items_.begin() + index, Item{std::string(s), obj});
  Changed();
}

int TStrings::Add(std::string_view s) {
  int index = Count();
  InsertItem(index, s, nullptr);
  return index;
}

int TStrings::AddObject(std::string_view s, TObject* obj) {
  int index = Add(s);
  // The index returned by Add is used because a sorted list may place the line anywhere, not just
  // at the end.
  if (index >= 0) items_[static_cast<size_t>(index)].object = obj;
  return index;
}

void TStrings::Insert(int index, std::string_view s) { InsertItem(index, s, nullptr); }

void TStrings::InsertObject(int index, std::string_view s, TObject* obj) {
  Insert(index, s);
  items_[static_cast<size_t>(index)].object = obj;
}

void TStrings::Delete(int index) {
  CheckIndex(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

void TStrings::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  Changing();
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Changed();
}

void TStrings::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  Changing();
  // The item is copied first because erase destroys it. The target index is the final position:
  // moving 0 to 2 in A, B, C leaves B, C after the erase and B, C, A after the insert.
  Item it = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, it);
  Changed();
}

void TStrings::Assign(const TStrings& other) {
  if (&other == this) return;
  BeginUpdate();
  items_.clear();
  // Set by hand because items_ was cleared directly; OnChange then fires even when other is empty.
  changedInUpdate_ = true;
  for (const Item& it : other.items_) AddObject(it.text, it.object);
  EndUpdate();
}

void TStrings::AddStrings(const TStrings& other) {
  // Working from a copy allows a list to be added to itself, where the loop would otherwise walk a
  // vector that is growing.
  std::vector<Item> copy = other.items_;
  BeginUpdate();
  for (const Item& it : copy) AddObject(it.text, it.object);
  EndUpdate();
}

void TStrings::AddStrings(const std::vector<std::string>& lines) {
  BeginUpdate();
  for (const std::string& s : lines) Add(s);
  EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  // Compares the text exactly, case included, and ignores the objects.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text != other.items_[i].text) return false;
  return true;
}

int TStrings::IndexOf(std::string_view s) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (AnsiSameText(items_[i].text, s)) return static_cast<int>(i);
  return -1;
}

int TStrings::IndexOfObject(const TObject* obj) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].object == obj) return static_cast<int>(i);
  return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::string& t = items_[i].text;
    size_t p = t.find(NameValueSeparator);
    // Lines without a separator never match, not even an empty name.
    if (p != std::string::npos && AnsiSameText(std::string_view(t).substr(0, p), name)) return static_cast<int>(i);
  }
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  for (const Item& it : items_) {
    out += it.text;
    out += LineBreak;
  }
  return out;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  // Clear reports nothing on an empty list, so the flag is set here to have every SetText end in a
  // notification.
  changedInUpdate_ = true;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    Add(text.substr(i, e - i));
    // Taking an optional CR and then an optional LF treats CR LF as one break. "a\r\n\nb\n" gives
    // "a", "" and "b"; the last break ends the loop without adding a line.
    if (e < text.size() && text[e] == '\r') ++e;
    if (e < text.size() && text[e] == '\n') ++e;
    i = e;
  }
  EndUpdate();
}

std::string TStrings::DelimitedText() const {
  // A single empty line is written as two quotes, since plain "" would read back as a list with no
  // lines.
  if (Count() == 1 && items_[0].text.empty()) return std::string(2, QuoteChar);
  std::string out;
  for (size_t k = 0; k < items_.size(); ++k) {
    const std::string& s = items_[k].text;
    bool quote = false;
    for (char c : s) {
      unsigned char u = static_cast<unsigned char>(c);
      if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && u <= ' ')) {
        quote = true;
        break;
      }
    }
    if (k > 0) out += Delimiter;
    out += quote ? AnsiQuotedStr(s, QuoteChar) : s;
  }
  return out;
}

// Reads items one after another into the list. Without StrictDelimiter, the text a, "b ""c""" d,
// gives four items: a, then b "c" with its inner quotes halved, then d, then an empty one for the
// closing delimiter.
void TStrings::SetDelimitedText(std::string_view text) {
  auto blank = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
  };
  BeginUpdate();
  Clear();
  changedInUpdate_ = true;
  size_t p = 0, n = text.size();
  if (!StrictDelimiter)
    while (p < n && blank(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == QuoteChar) {
      // Quoted item: doubled quotes stand for one; the item ends at the closing quote.
      ++p;
      while (p < n) {
        if (text[p] == QuoteChar) {
          if (p + 1 < n && text[p + 1] == QuoteChar) {
            item += QuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      size_t b = p;
      while (p < n && text[p] != Delimiter && (StrictDelimiter || static_cast<unsigned char>(text[p]) > ' ')) ++p;
      item = std::string(text.substr(b, p - b));
    }
    Add(item);
    if (!StrictDelimiter)
      while (p < n && blank(text[p])) ++p;
    if (p < n && text[p] == Delimiter) {
      // A delimiter as the last character announces one more, empty item, which the loop would
      // miss because p reaches n.
      if (p + 1 == n) Add("");
      ++p;
      if (!StrictDelimiter)
        while (p < n && blank(text[p])) ++p;
    }
  }
  EndUpdate();
}

std::string TStrings::CommaText() const {
  // The temporary list receives only the items, so its default comma, double quote and non-strict
  // mode apply whatever this list's settings are.
  TStrings tmp;
  tmp.items_ = items_;
  return tmp.DelimitedText();
}

void TStrings::SetCommaText(std::string_view text) {
  char d = Delimiter, q = QuoteChar;
  bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  // SetDelimitedText reads its settings from the members, so they are swapped for the call and put
  // back on both the normal and the throwing path.
  try {
    SetDelimitedText(text);
  } catch (...) {
    Delimiter = d;
    QuoteChar = q;
    StrictDelimiter = strict;
    throw;
  }
  Delimiter = d;
  QuoteChar = q;
  StrictDelimiter = strict;
}

std::string TStrings::Names(int index) const {
  const std::string& t = Strings(index);
  size_t p = t.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : t.substr(0, p);
}

std::string TStrings::ValueFromIndex(int index) const {
  const std::string& t = Strings(index);
  size_t p = t.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : t.substr(p + 1);
}

std::string TStrings::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  std::string line = std::string(name) + NameValueSeparator + std::string(value);
  // An empty value for a name that is not in the list does nothing.
  if (value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(line);
  } else {
    SetStrings(i, line);
  }
}

void TStrings::SetValueFromIndex(int index, std::string_view value) {
  if (value.empty()) {
    // Deleting shifts the later lines down by one, which matters to a caller looping over indexes.
    Delete(index);
    return;
  }
  std::string name = Names(index);
  SetStrings(index, name + NameValueSeparator + std::string(value));
}

void TStrings::LoadFromFile(const std::string& fileName) {
  // The file is read before the list is touched, so a failed read keeps the current lines.
  std::string bytes = rtl::ReadFileBytes(fileName);
  // A leading UTF-8 byte order mark is dropped; left in, it would become part of the first line.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  SetText(rtl::AnyToUtf8(bytes));
}

void TStrings::SaveToFile(const std::string& fileName) const { rtl::WriteFileBytes(fileName, Text()); }

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> out;
  out.reserve(items_.size());
  for (const Item& it : items_) out.push_back(it.text);
  return out;
}

// ---- TStringList ----------------------------------------------------------------

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  // Sort, Find and IndexOf all compare through here; if they disagreed, the binary search would
  // miss lines.
  return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // Sorting does not remove duplicates already in the list. Switching the flag off leaves the
  // lines in their current order.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool cs) {
  if (cs == caseSensitive_) return;
  caseSensitive_ = cs;
  // The order depends on the comparison, so a sorted list must be rebuilt before Find is used
  // again.
  if (sorted_) Sort();
}

// Binary search that needs lines already ordered by CompareStrings. When s is missing, index is
// its insertion place: "bb" in a, b, c gives 2.
bool TStringList::Find(std::string_view s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[static_cast<size_t>(mid)].text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without dupAccept any equal line will do, and lo = mid ends the loop there. With
        // dupAccept the search goes on to the left for the first one: "b" in a, b, b, b, c gives 1
        // instead of 2.
        if (Duplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::Add(std::string_view s) {
  if (!sorted_) return TStrings::Add(s);
  int index;
  if (Find(s, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  // Uses InsertItem because the overridden Insert raises on a sorted list. With dupAccept the new
  // line lands before its equals.
  InsertItem(index, s, nullptr);
  return index;
}

void TStringList::Insert(int index, std::string_view s) {
  // InsertObject calls this virtual method too, so it is refused on a sorted list as well.
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  TStrings::Insert(index, s);
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (CompareStrings(items_[i].text, s) == 0) return static_cast<int>(i);
  return -1;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& l, int a, int b) {
    return l.CompareStrings(l.items_[static_cast<size_t>(a)].text, l.items_[static_cast<size_t>(b)].text);
  });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  if (Count() < 2) return;
  Changing();
  // Sort indexes against the current order, then rebuild (the comparer reads by index).
  std::vector<int> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The stable sort keeps lines that compare equal in their previous order. For c, a, b the
  // indexes become 1, 2, 0, and items_ stays untouched until all comparisons are done.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
  items_ = std::move(sorted);
  Changed();
}
