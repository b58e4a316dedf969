/*
 * Exercises TStringList in its several roles: lines of text, name=value pairs, delimited fields, a
 * sorted set, and a list kept in a file. Two ways of noticing a change are told apart: OnChange
 * waits for the end of an update block, while ChangeCount must move straight away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

TEST(StringList, TextUsesCrLfAndSplitsAnyBreak) {
  TStringList l;
  l.Add("a");
  l.Add("b");
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
  // CRLF counts as one break, and the break at the end does not open a fifth line.
  l.SetText("a\r\nb\nc\rd\n");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[3], "d");
  l.SetText("a\n\nb");
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Strings(1), "");
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Text(), "");
  EXPECT_THROW(l.Strings(0), EStringListError);
  EXPECT_THROW(l.Delete(-1), EListError);
}

TEST(StringList, NamesAndValuesFirstMatchWithoutCase) {
  TStringList l;
  // The name ends at the first equals sign, so the last line has the value "a=b"; "other" has no
  // equals sign and therefore no name.
  l.SetText("NAME=x\nname=y\nother\nexpr=a=b");
  EXPECT_EQ(l.Values("Name"), "x");
  EXPECT_EQ(l.IndexOfName("nAmE"), 0);
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.Values("other"), "");
  EXPECT_EQ(l.ValueFromIndex(3), "a=b");
  EXPECT_EQ(l.Names(3), "expr");
  // The whole line is rewritten with the caller's spelling, and only the first match changes.
  l.SetValue("name", "z");
  EXPECT_EQ(l[0], "name=z");
  EXPECT_EQ(l[1], "name=y");
  l.SetValue("novo", "1");
  EXPECT_EQ(l[l.Count() - 1], "novo=1");
  // An empty value removes the line, which moves the second "name" entry up to index 0.
  l.SetValue("NAME", "");
  EXPECT_EQ(l[0], "name=y");
  EXPECT_EQ(l.IndexOf("OTHER"), 1);
}

TEST(StringList, CommaAndDelimitedText) {
  TStringList l;
  l.Add("a");
  l.Add("b c");
  l.Add("d\"e");
  l.Add("");
  // Items with a blank or a quote are quoted and inner quotes doubled; the comma at the end stands
  // for the last, empty item.
  EXPECT_EQ(l.CommaText(), "a,\"b c\",\"d\"\"e\",");
  // Without StrictDelimiter blanks separate too, so "d e" becomes two items.
  l.SetCommaText("a, \"b c\",d e,");
  ASSERT_EQ(l.Count(), 5);
  EXPECT_EQ(l[1], "b c");
  EXPECT_EQ(l[2], "d");
  EXPECT_EQ(l[3], "e");
  EXPECT_EQ(l[4], "");
  l.Clear();
  l.Add("");
  // A single empty item is written as a pair of quotes, since plain empty text would look like an
  // empty list.
  EXPECT_EQ(l.CommaText(), "\"\"");

  TStringList d;
  d.Delimiter = ';';
  // Blanks now belong to the data and only the semicolon separates, though quotes can still shield
  // a semicolon inside a field.
  d.StrictDelimiter = true;
  d.SetDelimitedText("a b;c;;d");
  ASSERT_EQ(d.Count(), 4);
  EXPECT_EQ(d[0], "a b");
  EXPECT_EQ(d[2], "");
  EXPECT_EQ(d.DelimitedText(), "a b;c;;d");
  d.SetDelimitedText("x;\"y;z\"");
  ASSERT_EQ(d.Count(), 2);
  EXPECT_EQ(d[1], "y;z");
  EXPECT_EQ(d.DelimitedText(), "x;\"y;z\"");
}

TEST(StringList, SortedAndDuplicates) {
  TStringList l;
  l.SetSorted(true);
  l.Add("b");
  l.Add("a");
  l.Add("B");
  EXPECT_EQ(l.Count(), 2);  // dupIgnore, without case
  EXPECT_EQ(l[0], "a");
  EXPECT_EQ(l.IndexOf("A"), 0);
  // Inserting at a chosen index could break the order, so a sorted list refuses it.
  EXPECT_THROW(l.Insert(0, "z"), EStringListError);
  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("A"), EStringListError);
  // The setting governs later Adds only; the list now holds a, a, b.
  l.Duplicates = dupAccept;
  l.Add("a");
  EXPECT_EQ(l.Count(), 3);
  l.Add("ação");
  l.Add("Á");
  // Accented letters sort beside their base letter; by byte value "Á" would come after "b".
  EXPECT_EQ(l[l.Count() - 1], "b");
}

TEST(StringList, OnChangeFiresOncePerUpdate) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    ++changes;
  };
  l.Add("SELECT 1");
  EXPECT_EQ(changes, 1);
  // The three changes in this block must raise a single event, at EndUpdate.
  l.BeginUpdate();
  l.Clear();
  l.Add("SELECT *");
  l.Add("FROM DUAL");
  EXPECT_EQ(changes, 1);
  l.EndUpdate();
  EXPECT_EQ(changes, 2);
  l.SetText("SELECT 2\nFROM DUAL");
  EXPECT_EQ(changes, 3);
  TStringList other;
  other.Add("x");
  l.Assign(other);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(l.Text(), "x\r\n");
  l.SetStrings(0, "y");
  EXPECT_EQ(changes, 5);
}

// Every change moves the change count, inside BeginUpdate too, so a copy of
// Text() kept by its count is never stale.
TEST(StringList, ChangeCountMovesWithEveryChange) {
  // Each row makes one change to a fresh list of "b" and "a": two items so that Exchange and Move
  // have something to swap, out of order so that Sort has work to do.
  const std::vector<std::pair<const char*, std::function<void(TStringList&)>>> changes = {
      {"Add", [](TStringList& l) { l.Add("c"); }},
      {"Insert", [](TStringList& l) { l.Insert(0, "c"); }},
      {"Delete", [](TStringList& l) { l.Delete(0); }},
      {"Clear", [](TStringList& l) { l.Clear(); }},
      {"SetStrings", [](TStringList& l) { l.SetStrings(1, "c"); }},
      {"Exchange", [](TStringList& l) { l.Exchange(0, 1); }},
      {"Move", [](TStringList& l) { l.Move(0, 1); }},
      {"SetText", [](TStringList& l) { l.SetText("c"); }},
      {"Assign an empty list", [](TStringList& l) { l.Assign(TStringList()); }},
      {"SetValue", [](TStringList& l) { l.SetValue("a", "1"); }},
      {"Sort", [](TStringList& l) { l.Sort(); }},
      {"inside an update", [](TStringList& l) {
         // No EndUpdate follows, so the count has to move while the block is still open.
         l.BeginUpdate();
         l.Add("c");
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    TStringList l;
    l.SetText("b\na");
    const uint64_t before = l.ChangeCount();
    change(l);
    EXPECT_NE(l.ChangeCount(), before);
  }
  TStringList l;
  l.SetText("a");
  // Reading must leave the count alone, or a copy kept by its count would be rebuilt for nothing.
  const uint64_t before = l.ChangeCount();
  (void)l.Text();
  (void)l.IndexOf("a");
  EXPECT_EQ(l.ChangeCount(), before);
}

TEST(StringList, Files) {
  std::string dir = rtl::TempFolder() + "rtl_sl_" + std::to_string(::getpid()) + "/";
  ASSERT_TRUE(ForceDirectories(dir));
  TStringList l;
  l.Add("ação");
  l.Add("linha 2");
  l.SaveToFile(dir + "a.txt");
  TStringList r;
  r.LoadFromFile(dir + "a.txt");
  EXPECT_TRUE(r.Equals(l));
  {
    std::ofstream f(dir + "b.txt", std::ios::binary);
    // These bytes are not valid UTF-8, so loading has to fall back to the single-byte code page to
    // give "ação".
    f << "a\xE7\xE3o\r\nx";  // Windows-1252
  }
  r.LoadFromFile(dir + "b.txt");
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r[0], "ação");
  EXPECT_THROW(r.LoadFromFile(dir + "missing.txt"), EFOpenError);
  EXPECT_THROW(l.SaveToFile(dir + "no/such/dir/x.txt"), EFCreateError);
  std::filesystem::remove_all(dir);
}
