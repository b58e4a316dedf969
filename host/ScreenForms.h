#pragma once
// The screens `zelor-host screen --form NAME` opens in this process: those no
// export of the library reaches.
#include <string>
#include <vector>

class TComponent;
class TCustomForm;

namespace host {

struct ScreenForm {
  const char* name;
  // Creates the screen owned by `owner`, into its global instance when it has one.
  TCustomForm* (*create)(TComponent* owner);
};

const std::vector<ScreenForm>& ScreenForms();

// The screen of that class name, created; raises naming the known ones.
TCustomForm* CreateScreenForm(const std::string& name, TComponent* owner);

}  // namespace host
