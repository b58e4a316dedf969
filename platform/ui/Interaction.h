#pragma once
// Every message box, input box, dialog and modal form goes through one
// interaction service. A real run uses the host's; tests script the answers.
#include <any>
#include <deque>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Message-dialog kinds, buttons and modal results, numbered as the platform numbers them.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = unsigned;  // bit set of 1u << TMsgDlgBtn
constexpr TMsgDlgButtons Buttons(std::initializer_list<TMsgDlgBtn> list) {
  TMsgDlgButtons b = 0;
  for (TMsgDlgBtn x : list) b |= 1u << x;
  return b;
}
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                          mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

// A standard dialog (printer set-up, print, open/save file, folder, the printing
// component's set-up and preview). `values` carries its fields in and out;
// `subject` what it shows (a document to preview, say).
// Kinds used by this layer: "open", "save", "openpicture", "folder", "print",
// "printersetup"; values "Title", "Filter", "DefaultExt", "InitialDir",
// "FileName" ("folder": "Directory"; "print": "FromPage", "ToPage", "Copies").
struct DialogRequest {
  std::string kind;
  std::map<std::string, std::string> values;
  std::any subject;
};

class TCustomForm;

class IInteraction {
 public:
  virtual ~IInteraction() = default;
  virtual int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // True when the user confirmed the dialog.
  virtual bool ExecuteDialog(DialogRequest& request) = 0;
  // Runs a form modally and returns its ModalResult. The form is shown and
  // active; the service drives it until ModalRunEnded() (or gives up: the form
  // is then closed with the returned result).
  virtual int ShowModal(TCustomForm& form) = 0;
  virtual void Beep() {}
};

// The service in use; never null once a library or the host has set one.
IInteraction& Interaction();
// nullptr puts the default service back.
void SetInteraction(IInteraction* service);

namespace ui {

// What was shown, verbatim: every box, input box and dialog, in order.
struct MessageRecord {
  enum class Api { MessageDlg, MessageBox, ShowMessage, InputQuery, Dialog, ModalForm, Beep };
  MessageRecord() = default;
  explicit MessageRecord(Api a) : api(a) {}
  MessageRecord(Api a, TMsgDlgType k, std::string c, std::string t, TMsgDlgButtons b = 0, unsigned f = 0)
      : api(a), kind(k), caption(std::move(c)), text(std::move(t)), buttons(b), flags(f) {}
  Api api = Api::MessageDlg;
  TMsgDlgType kind = mtCustom;  // for MessageBox derived from its MB_ICON* flag
  std::string caption;          // MessageBox: its own; others: the platform's default; Dialog: its kind
  std::string text;             // the message, the prompt, the dialog's title, the form's class
  TMsgDlgButtons buttons = 0;   // MessageDlg; MessageBox: derived from its flags
  unsigned flags = 0;           // MessageBox only
  int answer = 0;               // the button (mr*/ID*), 1/0 for inputs and dialogs
  std::string value;            // an input box's answer
};
std::vector<MessageRecord>& MessageLog();
std::string ToString(const MessageRecord& r);
const char* KindName(TMsgDlgType t);
// The caption the platform gives a message dialog of a kind ("Warning", ...).
std::string DefaultCaption(TMsgDlgType t);
TMsgDlgType KindOfFlags(unsigned flags);
TMsgDlgButtons ButtonsOfFlags(unsigned flags);

// A test or script failure: never swallowed by HandleException.
class InteractionFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The service of a run with nobody at the screen: every box is written to
// standard error and answered with its first button of OK, Yes; inputs and
// dialogs are cancelled; a modal form is closed with Cancel.
class DefaultInteraction : public IInteraction {
 public:
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ExecuteDialog(DialogRequest& request) override;
  int ShowModal(TCustomForm& form) override;
  bool quiet = false;
};

// A scripted service for the host stand-in: answers are taken in order from a
// queue of texts ("6" or "Yes" for a button, any text for an input box,
// "file=path"/"cancel" for a dialog, "cancel"/"ok"/a number for a modal form).
// An empty queue answers like DefaultInteraction. Every interaction is kept.
class ScriptedInteraction : public DefaultInteraction {
 public:
  std::deque<std::string> answers;
  std::vector<std::string> transcript;
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ExecuteDialog(DialogRequest& request) override;
  int ShowModal(TCustomForm& form) override;

 private:
  bool Next(std::string& answer);
  int ButtonAnswer(TMsgDlgButtons buttons, int fallback);
};

// Interpret "Yes", "6", "mrYes", "IDNO" ... as a modal result; -1 when none.
int ParseAnswer(const std::string& s);

}  // namespace ui
