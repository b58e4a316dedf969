#pragma once
// Every message box, input box, dialog and modal form goes through one
// interaction service. A real run uses the host's; tests script the answers.
#include <any>
#include <map>
#include <string>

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
  // Runs a form modally and returns its ModalResult.
  virtual int ShowModal(TCustomForm& form) = 0;
};

// The service in use; never null once a library or the host has set one.
IInteraction& Interaction();
void SetInteraction(IInteraction* service);
