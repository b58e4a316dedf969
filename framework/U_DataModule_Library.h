#pragma once
// The library's data module: the one database component through which every
// query of the library runs, the translation dispatcher of the translated
// screens and the grid localizer.
#include <string>

#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Translation.h"

class TDataModule_Library : public TDataModule {
 public:
  explicit TDataModule_Library(TComponent* owner);
  UI_CLASS(TDataModule_Library)

  TsiLangDispatcher* siLangDispatcher_Main;
  TDatabase* Database1;
  TcxLocalizer* cxLocalizer;

  void DataModuleCreate(TObject* Sender);
  // Loads and activates the grid translation file when it exists.
  void CarregaTraducao(const std::string& arquivo);
  void Database1AfterConnect(TDatabase& Sender);
  // Makes the company the session's current one.
  void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library* DataModule_Library;

namespace Tarvolib_2 {
// The application-role password: the line "ZELOR_USER=..." of the file named
// by the environment variable ZELOR_ROLE_PASSWORDS, readable only by its owner.
std::string SenhaPapelAplicacao();
}  // namespace Tarvolib_2
