/*
 * Declares the functions and components through which a program asks the user something. The
 * functions take their input as arguments, while the components keep their settings between calls.
 * With a component, a caller sets the properties, calls Execute and reads the properties again
 * when it returned true. Each concrete Execute builds a request from those settings and hands it
 * to the Run method of the base class.
 */
#pragma once
// Message boxes, input boxes and the standard dialogs. All of them go through
// the interaction service and are recorded in ui::MessageLog().
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Interaction.h"

// The standard message dialog of a kind, with its buttons; answers mrYes, mrNo ...
int MessageDlg(std::string_view msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
void ShowMessage(std::string_view msg);
// The default text when cancelled.
std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def);
// The value is both the proposed text and the result; it changes only when the answer is true.
bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value);

// Bits to combine for the options of SelectDirectory: sdAllowCreate | sdPrompt is 1 | 4 = 5.
enum TSelectDirOpt : unsigned { sdAllowCreate = 1, sdPerformCreate = 2, sdPrompt = 4 };
// The directory goes out with the request and is replaced only when the user accepts.
bool SelectDirectory(std::string_view caption, std::string_view root, std::string& directory,
                     unsigned options = 0);

// Base of the dialog components: Execute() asks the service.
class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  UI_CLASS(TCommonDialog)
  virtual bool Execute() = 0;
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view s) { title_ = std::string(s); }
  // Run raises these just before and just after the dialog.
  TNotifyEvent OnShow, OnClose;

 protected:
  // Returns true on acceptance. The answers come back in the values of the same request, so a
  // caller must keep it until it has read them.
  bool Run(DialogRequest& request);
  std::string title_;
};

class TOpenDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  UI_CLASS(TOpenDialog)
  bool Execute() override;
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string_view s) { filter_ = std::string(s); }
  // An accepted Execute can change this, so the next call starts with the filter used last.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int i) { filterIndex_ = i; }
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(std::string_view s) { defaultExt_ = std::string(s); }
  // The proposed name before Execute, the chosen one after it was accepted.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string_view s) { fileName_ = std::string(s); }
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(std::string_view s) { initialDir_ = std::string(s); }
  unsigned Options() const { return options_; }
  void SetOptions(unsigned o) { options_ = o; }

 protected:
  // The only thing the save and picture dialogs override for their behaviour: Execute puts this
  // name into the request, and the log shows it as the caption.
  virtual const char* Kind() const { return "open"; }

 private:
  std::string filter_, defaultExt_, fileName_, initialDir_;
  int filterIndex_ = 1;
  unsigned options_ = 0;
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  UI_CLASS(TSaveDialog)

 protected:
  const char* Kind() const override { return "save"; }
};

class TOpenPictureDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  UI_CLASS(TOpenPictureDialog)

 protected:
  const char* Kind() const override { return "openpicture"; }
};

// The value travels in the request as its number, prPageNums as "2", and is cast back, so the
// order of the names matters.
enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption : unsigned { poPrintToFile = 1, poPageNums = 2, poSelection = 4, poWarning = 8,
                                     poHelp = 16, poDisablePrintToFile = 32 };

class TPrintDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  UI_CLASS(TPrintDialog)
  bool Execute() override;
  unsigned Options() const { return options_; }
  void SetOptions(unsigned o) { options_ = o; }
  int FromPage() const { return fromPage_; }
  void SetFromPage(int v) { fromPage_ = v; }
  int ToPage() const { return toPage_; }
  void SetToPage(int v) { toPage_ = v; }
  // The limits are sent with the request but never changed by Execute, unlike the range from
  // FromPage to ToPage.
  int MinPage() const { return minPage_; }
  void SetMinPage(int v) { minPage_ = v; }
  int MaxPage() const { return maxPage_; }
  void SetMaxPage(int v) { maxPage_ = v; }
  int Copies() const { return copies_; }
  void SetCopies(int v) { copies_ = v; }
  TPrintRange PrintRange() const { return printRange_; }
  void SetPrintRange(TPrintRange r) { printRange_ = r; }

 private:
  unsigned options_ = 0;
  int fromPage_ = 0, toPage_ = 0, minPage_ = 0, maxPage_ = 0, copies_ = 1;
  TPrintRange printRange_ = prAllPages;
};

// Has no settings of its own: the title is all it sends, and the result tells only whether the
// user accepted.
class TPrinterSetupDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  UI_CLASS(TPrinterSetupDialog)
  bool Execute() override;
};
