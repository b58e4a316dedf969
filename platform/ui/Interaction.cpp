/*
 * Holds the interaction service in use, the shared message log, the conversions between flags,
 * buttons, texts and results, and two services that answer with nobody at the screen.
 * Interaction() yields the installed service or a default instance. The default service gives
 * fixed answers; the scripted one notes each request in its transcript, then takes the next text
 * from its queue, and button boxes fall back on FirstAnswer when that gives no result. Both end a
 * modal form by leaving a ModalResult on it and then calling ModalStep.
 */
#include "platform/ui/Interaction.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Forms.h"

namespace {
// Both live to the very end: the application object frees its forms at
// unload, and what those forms show then must still find a service and a log.
ui::DefaultInteraction& DefaultService() {
  static auto* service = new ui::DefaultInteraction();
  return *service;
}
// Null means the default service. The pointer is not owned: whoever installs a service keeps it
// alive until another one, or nullptr, replaces it.
IInteraction* currentService = nullptr;

const char* ApiName(ui::MessageRecord::Api a) {
  switch (a) {
    case ui::MessageRecord::Api::MessageDlg: return "MessageDlg";
    case ui::MessageRecord::Api::MessageBox: return "MessageBox";
    case ui::MessageRecord::Api::ShowMessage: return "ShowMessage";
    case ui::MessageRecord::Api::InputQuery: return "InputQuery";
    case ui::MessageRecord::Api::Dialog: return "Dialog";
    case ui::MessageRecord::Api::ModalForm: return "ModalForm";
    case ui::MessageRecord::Api::Beep: return "Beep";
  }
  return "?";
}

// Indexed by TMsgDlgBtn, as is kButtonResults below, so both arrays must keep the order of that
// enum. Help has the result 0 because it has no modal result of its own.
const char* const kButtonNames[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll",
                                    "YesToAll", "Help"};
const int kButtonResults[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, 0};

std::string ButtonList(TMsgDlgButtons b) {
  std::string s;
  for (int i = 0; i <= mbHelp; ++i)
    if (b & (1u << i)) {
      if (!s.empty()) s += ",";
      s += kButtonNames[i];
    }
  return s;
}

// The default answer: OK, else Yes, else the first button.
int FirstAnswer(TMsgDlgButtons b) {
  // An empty set also ends as mrOk. Without OK or Yes the lowest enum value wins, not the order in
  // which the caller listed the buttons: Retry with Cancel gives mrCancel, since mbCancel is 3 and
  // mbRetry is 5.
  if (b & (1u << mbOK)) return mrOk;
  if (b & (1u << mbYes)) return mrYes;
  for (int i = 0; i <= mbHelp; ++i)
    if (b & (1u << i)) return kButtonResults[i];
  return mrOk;
}
}  // namespace

IInteraction& Interaction() { return currentService ? *currentService : DefaultService(); }
void SetInteraction(IInteraction* service) { currentService = service; }

namespace ui {

std::vector<MessageRecord>& MessageLog() {
  static auto* log = new std::vector<MessageRecord>();
  return *log;
}

const char* KindName(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "warning";
    case mtError: return "error";
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    case mtCustom: return "custom";
  }
  return "?";
}

std::string DefaultCaption(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirmation";
    case mtCustom: break;
  }
  // Custom dialogs have no caption of their own, so they carry the application's title, or an
  // empty one while no application object is set.
  return Application ? Application->Title() : std::string();
}

TMsgDlgType KindOfFlags(unsigned flags) {
  // The icon sits in the second hex digit and the button set in the lowest one. For MB_YESNO |
  // MB_ICONQUESTION, 0x24, this mask leaves 0x20, a confirmation, and ButtonsOfFlags sees 0x4, Yes
  // and No.
  switch (flags & 0xF0) {
    case 0x10: return mtError;
    case 0x20: return mtConfirmation;
    case 0x30: return mtWarning;
    case 0x40: return mtInformation;
    default: return mtCustom;
  }
}

TMsgDlgButtons ButtonsOfFlags(unsigned flags) {
  switch (flags & 0xF) {
    case 0x1: return Buttons({mbOK, mbCancel});
    case 0x2: return Buttons({mbAbort, mbRetry, mbIgnore});
    case 0x3: return Buttons({mbYes, mbNo, mbCancel});
    case 0x4: return Buttons({mbYes, mbNo});
    case 0x5: return Buttons({mbRetry, mbCancel});
    // Covers MB_OK, which is 0, and values without a case, so a box has at least one button.
    default: return Buttons({mbOK});
  }
}

std::string ToString(const MessageRecord& r) {
  std::string s = ApiName(r.api);
  switch (r.api) {
    case MessageRecord::Api::MessageDlg:
    case MessageRecord::Api::MessageBox:
      s += std::string(" ") + KindName(r.kind) + " \"" + r.caption + "\" \"" + r.text + "\" [" + ButtonList(r.buttons) +
           "]";
      break;
    case MessageRecord::Api::ShowMessage: s += " \"" + r.text + "\""; break;
    case MessageRecord::Api::InputQuery: s += " \"" + r.caption + "\" \"" + r.text + "\""; break;
    case MessageRecord::Api::Dialog: s += " " + r.caption + " \"" + r.text + "\""; break;
    case MessageRecord::Api::ModalForm: s += " " + r.text; break;
    case MessageRecord::Api::Beep: break;
  }
  return s;
}

int ParseAnswer(const std::string& s) {
  std::string a;
  // Drops spaces and lowers ASCII letters, so that "No To All" matches "notoall" below.
  for (char c : s)
    if (c != ' ') a += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // Strips one prefix: "mrYes" becomes "mryes", then "yes", and returns 6. None of the names in
  // the table starts with these letters, so a plain name is left whole.
  if (a.rfind("mr", 0) == 0 || a.rfind("id", 0) == 0 || a.rfind("mb", 0) == 0) a = a.substr(2);
  static const struct {
    const char* name;
    int value;
  } names[] = {{"ok", mrOk},         {"cancel", mrCancel}, {"abort", mrAbort},       {"retry", mrRetry},
               {"ignore", mrIgnore}, {"yes", mrYes},       {"no", mrNo},             {"all", mrAll},
               {"notoall", mrNoToAll}, {"yestoall", mrYesToAll}};
  for (const auto& n : names)
    if (a == n.name) return n.value;
  // The digit check comes first because atoi would turn an unknown word into 0, which is a valid
  // result here; such words must reach the -1 below.
  if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) return std::atoi(a.c_str());
  return -1;
}

// ------------------------------------------------------------ DefaultInteraction

int DefaultInteraction::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  if (!quiet) std::fprintf(stderr, "[%s] %s\n", KindName(type), text.c_str());
  return FirstAnswer(buttons);
}

int DefaultInteraction::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (!quiet) std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  // The default-button bits play no part: MB_YESNO | MB_DEFBUTTON2 still answers 6. The mr* result
  // can be returned as an ID* answer because the two share their numbers.
  return FirstAnswer(ButtonsOfFlags(flags));
}

void DefaultInteraction::ShowMessage(const std::string& text) {
  if (!quiet) std::fprintf(stderr, "%s\n", text.c_str());
}

bool DefaultInteraction::InputQuery(const std::string&, const std::string&, std::string&) { return false; }

bool DefaultInteraction::ExecuteDialog(DialogRequest&) { return false; }

int DefaultInteraction::ShowModal(TCustomForm& form) {
  // On a modal form Close only sets ModalResult to mrCancel; the ModalStep that follows acts on it
  // and closes the run.
  form.Close();
  if (Application) Application->ModalStep();
  return mrCancel;
}

// ----------------------------------------------------------- ScriptedInteraction

bool ScriptedInteraction::Next(std::string& answer) {
  // Leaves `answer` untouched when the queue is empty, so callers must test the return value
  // before using it.
  if (answers.empty()) return false;
  answer = answers.front();
  answers.pop_front();
  return true;
}

int ScriptedInteraction::ButtonAnswer(TMsgDlgButtons buttons, int fallback) {
  std::string a;
  if (!Next(a)) return fallback;
  int r = ParseAnswer(a);
  (void)buttons;
  // Only text that ParseAnswer cannot read is negative. It has still been taken from the queue, so
  // the next box gets the following answer.
  return r < 0 ? fallback : r;
}

int ScriptedInteraction::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  transcript.push_back(std::string("MessageDlg ") + KindName(type) + " \"" + text + "\"");
  return ButtonAnswer(buttons, FirstAnswer(buttons));
}

int ScriptedInteraction::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  transcript.push_back("MessageBox \"" + caption + "\" \"" + text + "\"");
  return ButtonAnswer(ButtonsOfFlags(flags), FirstAnswer(ButtonsOfFlags(flags)));
}

void ScriptedInteraction::ShowMessage(const std::string& text) { transcript.push_back("ShowMessage \"" + text + "\""); }

bool ScriptedInteraction::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  transcript.push_back("InputQuery \"" + caption + "\" \"" + prompt + "\"");
  std::string a;
  // The match with "cancel" is exact, and `value` then keeps what the caller put in. An empty
  // scripted text counts as a confirmed empty input.
  if (!Next(a) || a == "cancel") return false;
  value = a;
  return true;
}

bool ScriptedInteraction::ExecuteDialog(DialogRequest& request) {
  transcript.push_back("Dialog " + request.kind);
  std::string a;
  if (!Next(a) || a == "cancel") return false;
  // "key=value;key=value"; a bare text is the file name (the folder for "folder").
  size_t start = 0;
  // For "file=a.txt;Copies=2" the first pass stores FileName = "a.txt" and the second Copies =
  // "2". Each part splits at its first "=", so a value may contain more of them. Empty parts and a
  // bare "ok" change nothing but still confirm the dialog.
  while (start <= a.size()) {
    size_t end = a.find(';', start);
    std::string part = a.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t eq = part.find('=');
    if (eq != std::string::npos)
      request.values[part.substr(0, eq) == "file" ? "FileName" : part.substr(0, eq)] = part.substr(eq + 1);
    else if (!part.empty() && part != "ok")
      request.values[request.kind == "folder" ? "Directory" : "FileName"] = part;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

int ScriptedInteraction::ShowModal(TCustomForm& form) {
  transcript.push_back(std::string("ShowModal ") + form.ClassName());
  std::string a;
  int r = mrCancel;
  if (Next(a)) {
    int p = ParseAnswer(a);
    // Zero is mrNone, which would not close the run, so "0" and unreadable text both keep
    // mrCancel.
    if (p > 0) r = p;
  }
  // Must precede ModalStep, which closes the innermost run only when its ModalResult is set.
  form.SetModalResult(r);
  if (Application) Application->ModalStep();
  return r;
}

}  // namespace ui
