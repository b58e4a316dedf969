/*
 * Prepares the library's database sessions and the translation of its grids. The constructor
 * creates the components and hooks their events, and the creation event loads the grid
 * translation. On each connection of Database1, Database1AfterConnect sets the role, then the NLS
 * parameters, then the company. SetEmpresa changes the company of a session that is already open.
 */
#include "framework/U_DataModule_Library.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Secrets.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/db/SqlMarkers.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace Tarvolib_2 {
std::string SenhaPapelAplicacao() {
  std::optional<std::string> senha = rtl::ReadSecretFromEnv("ZELOR_ROLE_PASSWORDS", "ZELOR_USER");
  // A missing password stops the session setup here, before SET ROLE is sent.
  if (!senha) throw Exception("A senha do papel ZELOR_USER não está configurada (ZELOR_ROLE_PASSWORDS).");
  return *senha;
}
}  // namespace Tarvolib_2

TDataModule_Library::TDataModule_Library(TComponent* owner) : TDataModule(owner) {
  siLangDispatcher_Main = make<TsiLangDispatcher>("siLangDispatcher_Main");
  siLangDispatcher_Main->SetLangNames({"Portuguese", "Spanish", "English"});
  siLangDispatcher_Main->SetActiveLanguage(1);

  Database1 = new TDatabase(this);
  Database1->SetName("Database1");
  Database1->DatabaseName = "Data_Base";
  Database1->DriverName = "ORACLE";
  Database1->LoginPrompt = false;
  Database1->SessionName = "Default";
  Database1->AfterConnect = [this](TDatabase& sender) { Database1AfterConnect(sender); };

  cxLocalizer = make<TcxLocalizer>("cxLocalizer");
  OnCreate = [this](TObject* sender) { DataModuleCreate(sender); };
}

void TDataModule_Library::DataModuleCreate(TObject*) {
  // Beside the host's executable, not the library file.
  CarregaTraducao(rtl::ProgramFolder() + "traducaodevexpress.ini");
}

void TDataModule_Library::CarregaTraducao(const std::string& arquivo) {
  if (!FileExists(arquivo)) return;
  // A file that cannot be read is reported and loading goes on without it.
  try {
    cxLocalizer->LoadFromFile(arquivo);
    // A file that loads but holds no language is handled like an unreadable one: the last handler
    // turns the localizer off and reports it.
    if (cxLocalizer->LanguageCount() == 0) throw EIniFileException("Arquivo de tradução sem idiomas: " + arquivo);
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const std::exception&) {
    cxLocalizer->SetActive(false);
    if (Application) Application->HandleException(this);
  }
}

void TDataModule_Library::Database1AfterConnect(TDatabase& Sender) {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  // quoted, so that any password the setting holds reaches the role as it is
  q.SQL().Add("SET ROLE ZELOR_USER IDENTIFIED BY " + db::QuotedIdentifier(Tarvolib_2::SenhaPapelAplicacao()));
  q.ExecSQL();
  q.SQL().Clear();
  q.SQL().Add("BEGIN ZELOR.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  q.SQL().Clear();
  q.SQL().Add("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;");
  double empresa = 1;
  // Without a numeric DEFAULT COMPANY in the connection parameters the session starts in company
  // 1, whatever a failed conversion leaves in the variable.
  if (!TryStrToFloat(Sender.Params.Values("DEFAULT COMPANY"), empresa)) empresa = 1;
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}

// Runs the same block as the connection setup. A reconnect runs Database1AfterConnect again and
// brings back the company of the connection parameters, so another company must then be set again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().Add("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(codigo_empresa);
  q.ExecSQL();
}
