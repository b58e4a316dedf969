#include "platform/ui/testing/Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/rtl/Strings.h"

namespace ui::testing {

namespace {
[[noreturn]] void Fail(const std::string& what) { throw InteractionFailure(what); }
}  // namespace

// ---------------------------------------------------------------- expectations

Expectation& Expectation::Answer(int r) {
  result = r;
  resultSet = true;
  cancel = false;
  return *this;
}

Expectation& Expectation::Answer(std::string v) {
  value = std::move(v);
  if (kind == Kind::Dialog) values[caption == "folder" ? "Directory" : "FileName"] = value;
  cancel = false;
  resultSet = true;
  return *this;
}

Expectation& Expectation::Answer(std::map<std::string, std::string> v) {
  values = std::move(v);
  cancel = false;
  resultSet = true;
  return *this;
}

Expectation& Expectation::Cancel() {
  cancel = true;
  result = mrCancel;
  resultSet = true;
  return *this;
}

Expectation& Expectation::TextMatches(std::function<bool(const std::string&)> match) {
  textMatch = std::move(match);
  return *this;
}

Expectation& Expectation::Inspect(std::function<void(const DialogRequest&)> f) {
  inspect = std::move(f);
  return *this;
}

std::string Expectation::Describe() const {
  MessageRecord r{MessageRecord::Api::MessageDlg};
  switch (kind) {
    case Kind::Modal: return "modal form " + formClass;
    case Kind::MessageDlg: r.api = MessageRecord::Api::MessageDlg; break;
    case Kind::MessageBox: r.api = MessageRecord::Api::MessageBox; break;
    case Kind::ShowMessage: r.api = MessageRecord::Api::ShowMessage; break;
    case Kind::Input: r.api = MessageRecord::Api::InputQuery; break;
    case Kind::Dialog: r.api = MessageRecord::Api::Dialog; break;
  }
  r.kind = msgType;
  r.caption = caption;
  r.text = textMatch ? std::string("(matching)") : text;
  r.buttons = buttons;
  r.flags = flags;
  return ToString(r);
}

// -------------------------------------------------------------------- session

Session::Session() : previous_(&Interaction()), logStart_(MessageLog().size()) { SetInteraction(this); }

Session::~Session() {
  SetInteraction(previous_ == this ? nullptr : previous_);
  if (!verified_ && !expected_.empty() && std::uncaught_exceptions() == 0) {
    std::string left;
    for (const auto& e : expected_) left += "\n  " + e.Describe();
    ADD_FAILURE() << "interactions expected but not seen:" << left;
  }
}

Expectation& Session::Push(Expectation::Kind k) {
  verified_ = false;
  expected_.emplace_back();
  expected_.back().kind = k;
  return expected_.back();
}

Expectation& Session::ExpectModal(std::string className, std::function<void(TCustomForm&)> driver) {
  Expectation& e = Push(Expectation::Kind::Modal);
  e.formClass = className;
  e.formMatches = [className](TCustomForm& f) { return className == f.ClassName(); };
  e.driver = std::move(driver);
  return e;
}

Expectation& Session::ExpectMessage(TMsgDlgType type, std::string text, TMsgDlgButtons buttons) {
  Expectation& e = Push(Expectation::Kind::MessageDlg);
  e.msgType = type;
  e.text = std::move(text);
  e.buttons = buttons;
  e.caption = DefaultCaption(type);
  return e;
}

Expectation& Session::ExpectBox(std::string caption, std::string text, unsigned flags) {
  Expectation& e = Push(Expectation::Kind::MessageBox);
  e.caption = std::move(caption);
  e.text = std::move(text);
  e.flags = flags;
  e.msgType = KindOfFlags(flags);
  e.buttons = ButtonsOfFlags(flags);
  return e;
}

Expectation& Session::ExpectShowMessage(std::string text) {
  Expectation& e = Push(Expectation::Kind::ShowMessage);
  e.text = std::move(text);
  return e;
}

Expectation& Session::ExpectErrorBox(std::string text) {
  return ExpectBox(Application->Title(), std::move(text), MB_OK | MB_ICONSTOP);
}

Expectation& Session::ExpectInput(std::string caption, std::string prompt) {
  Expectation& e = Push(Expectation::Kind::Input);
  e.caption = std::move(caption);
  e.text = std::move(prompt);
  return e;
}

Expectation& Session::ExpectDialog(std::string kind) {
  Expectation& e = Push(Expectation::Kind::Dialog);
  e.caption = std::move(kind);
  return e;
}

void Session::Verify() {
  verified_ = true;
  if (expected_.empty()) return;
  std::string left;
  for (const auto& e : expected_) left += "\n  " + e.Describe();
  expected_.clear();
  Fail("interactions expected but not seen:" + left);
}

std::vector<MessageRecord> Session::Messages() const {
  const auto& log = MessageLog();
  if (logStart_ >= log.size()) return {};
  return std::vector<MessageRecord>(log.begin() + static_cast<std::ptrdiff_t>(logStart_), log.end());
}

int Session::Beeps() const {
  int n = 0;
  for (const auto& r : Messages()) n += r.api == MessageRecord::Api::Beep ? 1 : 0;
  return n;
}

bool Session::TextOk(const Expectation& e, const std::string& text) const {
  return e.textMatch ? e.textMatch(text) : e.text == text;
}

Expectation Session::Next(Expectation::Kind k, const std::string& seen) {
  if (expected_.empty()) Fail("unexpected " + seen + " (nothing more was expected)");
  Expectation e = expected_.front();
  if (e.kind != k) Fail("unexpected " + seen + "; expected " + e.Describe());
  expected_.pop_front();
  return e;
}

int Session::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageRecord r{MessageRecord::Api::MessageDlg, type, DefaultCaption(type), text, buttons};
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::MessageDlg, seen);
  if (e.msgType != type || !TextOk(e, text) || e.buttons != buttons)
    Fail("unexpected " + seen + "; expected " + e.Describe());
  if (e.resultSet) return e.result;
  return buttons & (1u << mbOK) ? mrOk : mrYes;
}

int Session::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  MessageRecord r{MessageRecord::Api::MessageBox, KindOfFlags(flags), caption, text, ButtonsOfFlags(flags), flags};
  std::string seen = ToString(r) + " flags=" + std::to_string(flags);
  Expectation e = Next(Expectation::Kind::MessageBox, seen);
  if (e.caption != caption || !TextOk(e, text) || e.flags != flags)
    Fail("unexpected " + seen + "; expected " + e.Describe() + " flags=" + std::to_string(e.flags));
  if (e.resultSet) return e.result;
  return (flags & 0xF) == MB_OK || (flags & 0xF) == MB_OKCANCEL ? IDOK : IDYES;
}

void Session::ShowMessage(const std::string& text) {
  MessageRecord r{MessageRecord::Api::ShowMessage};
  r.text = text;
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::ShowMessage, seen);
  if (!TextOk(e, text)) Fail("unexpected " + seen + "; expected " + e.Describe());
}

bool Session::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  MessageRecord r{MessageRecord::Api::InputQuery};
  r.caption = caption;
  r.text = prompt;
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::Input, seen);
  if (e.caption != caption || !TextOk(e, prompt)) Fail("unexpected " + seen + "; expected " + e.Describe());
  if (e.cancel || !e.resultSet) return false;
  value = e.value;
  return true;
}

bool Session::ExecuteDialog(DialogRequest& request) {
  MessageRecord r{MessageRecord::Api::Dialog};
  r.caption = request.kind;
  auto t = request.values.find("Title");
  if (t != request.values.end()) r.text = t->second;
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::Dialog, seen);
  if (e.caption != request.kind) Fail("unexpected " + seen + "; expected " + e.Describe());
  if (e.inspect) e.inspect(request);
  if (e.cancel || !e.resultSet) return false;
  for (const auto& [k, v] : e.values) request.values[k] = v;
  return true;
}

int Session::ShowModal(TCustomForm& form) {
  std::string seen = std::string("modal form ") + form.ClassName() + " (" + TypeName(typeid(form)) + ")";
  Expectation e = Next(Expectation::Kind::Modal, seen);
  if (e.formMatches && !e.formMatches(form)) Fail("unexpected " + seen + "; expected " + e.Describe());
  if (e.driver) {
    e.driver(form);
  } else {
    form.SetModalResult(e.resultSet ? e.result : mrCancel);
  }
  Application->ModalStep();
  if (!form.ModalRunEnded())
    Fail(std::string("the modal form ") + form.ClassName() + " " + form.Name() +
         " is still open after its driver returned (ModalResult " + std::to_string(form.ModalResult()) + ")");
  return form.ModalResult();
}

}  // namespace ui::testing
