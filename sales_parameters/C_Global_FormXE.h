#pragma once
// Root of the second library's screens: the white tool bar, the Enter rule
// and the two routines that mark a query's key and non-updatable columns.
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TCF_Global_FormXE : public TForm {
 public:
  explicit TCF_Global_FormXE(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TBevel* Bevel_Panel;

  // Every named field gets exactly `Flags` and is no longer required.
  void SetFlagField(TDataSet* DataSet, const std::vector<std::string>& Field, unsigned Flags);
  // The named fields take part in update, where and key; every other field
  // leaves the where clause and keeps its other flags.
  void SetFlagKey(TDataSet* DataSet, const std::vector<std::string>& Keys);

  virtual void FormKeyPress(TObject* Sender, char16_t& Key);

 protected:
  // A tool-bar button of the screens: 70 by 26, caption and hint.
  TSpeedButton* BotaoBarra(std::string_view nome, std::string_view caption, std::string_view hint);
  TMenuItem* ItemMenu(TPopupMenu* menu, std::string_view nome, std::string_view caption, uint16_t atalho);
};
