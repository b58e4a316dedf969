#pragma once
// The screens `zelor-host screen --form NAME` opens in this process: those no
// export of the library reaches.
#include <string>
#include <vector>

class TComponent;
class TCustomForm;

namespace host {

// What the command line hands to a screen's opener.
struct ScreenFormOptions {
  double cliente = 0;  // --cliente N
  bool integral = false;  // --integral
};

struct ScreenForm {
  const char* name;
  // Creates the screen owned by `owner`, into its global instance when it has one.
  TCustomForm* (*create)(TComponent* owner);
  // Or plays the screen's own opener, which shows it modally and releases it.
  void (*open)(TComponent* owner, const ScreenFormOptions& options) = nullptr;
  // The opener needs --cliente.
  bool needsCustomer = false;
};

const std::vector<ScreenForm>& ScreenForms();

// The screen of that name; raises naming the known ones.
const ScreenForm& FindScreenForm(const std::string& name);

}  // namespace host
