#pragma once
// Test doubles: a scripted interaction service for the set-up and preview
// dialogs, and a fixture that captures every report of the process.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "platform/ui/Interaction.h"

namespace print_test {

class ScriptedInteraction : public IInteraction {
 public:
  // Answers per dialog kind; a kind without an answer is confirmed unchanged.
  std::map<std::string, std::function<bool(DialogRequest&)>> answers;
  std::vector<DialogRequest> shown;
  std::vector<std::string> messages;

  int MessageDlg(const std::string& text, TMsgDlgType, TMsgDlgButtons) override {
    messages.push_back(text);
    return mrOk;
  }
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    messages.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool ExecuteDialog(DialogRequest& request) override {
    bool result = true;
    auto it = answers.find(request.kind);
    if (it != answers.end()) result = it->second(request);
    shown.push_back(request);
    return result;
  }
  int ShowModal(TCustomForm&) override { return mrCancel; }
};

class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInteraction(&ui);
    print::SetPrinter(capture);
  }
  void TearDown() override {
    print::SetPrinter(nullptr);
    SetInteraction(nullptr);
  }
  const std::vector<print::Document>& docs() const { return capture->Documents(); }

  ScriptedInteraction ui;
  std::shared_ptr<print::CaptureSink> capture = std::make_shared<print::CaptureSink>();
};

}  // namespace print_test

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace print_test {

// Output and exit status of a fixed command line (tools of the test machine only).
struct CommandResult {
  int status = -1;
  std::string output;
};
inline CommandResult RunTool(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  r.status = pclose(p);
  return r;
}

// A fresh folder per test.
inline std::string TempFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "print_tests" /
                              (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A cell read back from the sheet: its type ("n" number, "s" text) and text.
struct XCell {
  std::string type, value;
  bool dated = false;
};

// The first sheet of an .xlsx, cell reference -> cell, texts resolved.
inline std::map<std::string, XCell> ReadSheet(const std::string& xlsx) {
  std::string shared = RunTool("unzip -p '" + xlsx + "' xl/sharedStrings.xml").output;
  std::vector<std::string> strings;
  std::regex si("<t[^>]*>([^<]*)</t>");
  for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
    strings.push_back((*it)[1]);
  std::string sheet = RunTool("unzip -p '" + xlsx + "' xl/worksheets/sheet1.xml").output;
  std::map<std::string, XCell> cells;
  std::regex c("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v></c>");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), c); it != std::sregex_iterator(); ++it) {
    std::string attrs = (*it)[2];
    XCell x;
    x.type = attrs.find("t=\"s\"") != std::string::npos ? "s" : "n";
    x.value = (*it)[3];
    x.dated = attrs.find(" s=\"") != std::string::npos;
    if (x.type == "s") x.value = strings.at(std::stoul(x.value));
    cells[(*it)[1]] = x;
  }
  return cells;
}

}  // namespace print_test
