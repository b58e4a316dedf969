/*
 * Turns each message box, input box and standard dialog into a log record plus a call to the
 * interaction service. Shown is the common path: it logs the record, runs the call and stores the
 * answer. The dialog components put their settings as text into a request, which the service
 * changes in place, and copy the results back only after acceptance. A cancelled dialog therefore
 * leaves the component's settings and the caller's variables unchanged.
 */
#include "platform/ui/Dialogs.h"

#include <cstdlib>

#include "platform/ui/Forms.h"

namespace {
using Api = ui::MessageRecord::Api;

// Records the box, runs it with the active form deactivated, keeps the answer.
template <class F>
int Shown(ui::MessageRecord r, F&& run) {
  // Logged before the call runs, so the record is there while the dialog is open and stays if the
  // call throws.
  ui::MessageLog().push_back(r);
  // The position is kept because dialogs opened during the call add records of their own; the
  // check below covers a log that was shortened meanwhile.
  size_t at = ui::MessageLog().size() - 1;
  int answer = Application ? Application->RunDialog(std::forward<F>(run)) : std::forward<F>(run)();
  if (at < ui::MessageLog().size()) ui::MessageLog()[at].answer = answer;
  return answer;
}

std::string Str(int v) { return std::to_string(v); }
int Int(const std::map<std::string, std::string>& m, const char* key, int def) {
  auto it = m.find(key);
  // A missing or empty entry keeps the caller's default; atoi turns text without a leading number
  // into 0.
  return it == m.end() || it->second.empty() ? def : std::atoi(it->second.c_str());
}
}  // namespace

int MessageDlg(std::string_view msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  ui::MessageRecord r{Api::MessageDlg};
  r.kind = type;
  r.caption = ui::DefaultCaption(type);
  r.text = std::string(msg);
  r.buttons = buttons;
  return Shown(r, [&] { return Interaction().MessageDlg(r.text, type, buttons); });
}

void ShowMessage(std::string_view msg) {
  ui::MessageRecord r{Api::ShowMessage};
  r.caption = Application ? Application->Title() : std::string();
  r.text = std::string(msg);
  r.buttons = Buttons({mbOK});
  Shown(r, [&] {
    Interaction().ShowMessage(r.text);
    // The service's call gives no answer here, so mrOk is what the log receives.
    return static_cast<int>(mrOk);
  });
}

bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  ui::MessageRecord r{Api::InputQuery};
  r.caption = std::string(caption);
  r.text = std::string(prompt);
  r.value = value;
  // The service edits a copy, so cancelling leaves the caller's value alone.
  std::string v = value;
  int ok = Shown(r, [&] { return Interaction().InputQuery(r.caption, r.text, v) ? 1 : 0; });
  if (ok) {
    value = v;
    ui::MessageLog().back().value = v;
  }
  return ok != 0;
}

std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def) {
  std::string v(def);
  // The result is tested rather than the text, so an accepted empty input is returned as empty.
  return InputQuery(caption, prompt, v) ? v : std::string(def);
}

bool SelectDirectory(std::string_view caption, std::string_view root, std::string& directory, unsigned options) {
  DialogRequest req{"folder", {}, {}};
  req.values["Title"] = std::string(caption);
  req.values["Root"] = std::string(root);
  req.values["Directory"] = directory;
  req.values["Options"] = Str(static_cast<int>(options));
  ui::MessageRecord r{Api::Dialog};
  r.caption = req.kind;
  r.text = std::string(caption);
  int ok = Shown(r, [&] { return Interaction().ExecuteDialog(req) ? 1 : 0; });
  if (ok) directory = req.values["Directory"];
  return ok != 0;
}

bool TCommonDialog::Run(DialogRequest& request) {
  request.values["Title"] = title_;
  ui::MessageRecord r{Api::Dialog};
  r.caption = request.kind;
  r.text = title_;
  if (OnShow) OnShow(this);
  int ok = Shown(r, [&] { return Interaction().ExecuteDialog(request) ? 1 : 0; });
  // Runs after a cancel too, but not when the call throws.
  if (OnClose) OnClose(this);
  return ok != 0;
}

bool TOpenDialog::Execute() {
  DialogRequest req{Kind(), {}, {}};
  req.values["Filter"] = filter_;
  req.values["FilterIndex"] = Str(filterIndex_);
  req.values["DefaultExt"] = defaultExt_;
  req.values["FileName"] = fileName_;
  req.values["InitialDir"] = initialDir_;
  // Run adds the title; from here on the request holds the service's answers.
  if (!Run(req)) return false;
  fileName_ = req.values["FileName"];
  filterIndex_ = Int(req.values, "FilterIndex", filterIndex_);
  return true;
}

bool TPrintDialog::Execute() {
  DialogRequest req{"print", {}, {}};
  req.values["Options"] = Str(static_cast<int>(options_));
  req.values["FromPage"] = Str(fromPage_);
  req.values["ToPage"] = Str(toPage_);
  req.values["MinPage"] = Str(minPage_);
  req.values["MaxPage"] = Str(maxPage_);
  req.values["Copies"] = Str(copies_);
  req.values["PrintRange"] = Str(printRange_);
  // Only the page range, the copies and the print range are read back; the limits and options are
  // input alone.
  if (!Run(req)) return false;
  fromPage_ = Int(req.values, "FromPage", fromPage_);
  toPage_ = Int(req.values, "ToPage", toPage_);
  copies_ = Int(req.values, "Copies", copies_);
  printRange_ = static_cast<TPrintRange>(Int(req.values, "PrintRange", printRange_));
  return true;
}

bool TPrinterSetupDialog::Execute() {
  DialogRequest req{"printersetup", {}, {}};
  return Run(req);
}
