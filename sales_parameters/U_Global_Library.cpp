/*
 * Sets up the connection shared by the library's queries and prepares each new database session.
 * Opening DBXConnection fires DBXConnectionAfterConnect, which enables the application role, then
 * applies the language settings, then sets the company. The two query helpers take their
 * connection from Global_Library, so that object must exist before they are used to reach the
 * database.
 */
#include "sales_parameters/U_Global_Library.h"

#include "platform/rtl/Secrets.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/db/SqlMarkers.h"

TGlobal_Library* Global_Library = nullptr;

TFDQuery* NovaConsulta(TComponent* dono, const char* nome) {
  auto* q = new TFDQuery(dono);
  if (nome) q->SetName(nome);
  // Without a session object the query is still created, but with no connection to run on.
  q->Connection = Global_Library ? Global_Library->DBXConnection : nullptr;
  return q;
}

ConsultaSessao::ConsultaSessao() { q.Connection = Global_Library ? Global_Library->DBXConnection : nullptr; }

namespace Tarvolib {

std::string SenhaPapelAplicacao() {
  std::optional<std::string> senha = rtl::ReadSecretFromEnv("ZELOR_ROLE_PASSWORDS", "ZELOR_USER");
  if (!senha) throw Exception("A senha do papel ZELOR_USER não está configurada (ZELOR_ROLE_PASSWORDS).");
  // The length and each character are tested before the value is returned, because SET ROLE takes
  // it as part of the statement text and not as a bound parameter.
  bool valida = senha->size() == 29;
  for (char c : *senha) valida = valida && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  if (!valida)
    throw Exception("A senha do papel ZELOR_USER em ZELOR_ROLE_PASSWORDS deve ter 29 letras maiúsculas e dígitos.");
  return *senha;
}

}  // namespace Tarvolib

TGlobal_Library::TGlobal_Library(TComponent* owner) : TDataModule(owner) {
  DBXConnection = new TFDConnection(this);
  DBXConnection->SetName("DBXConnection");
  DBXConnection->ConnectionName = "OracleConnection";
  DBXConnection->LoginPrompt = false;
  DBXConnection->Params.Add("DriverID=Ora");
  DBXConnection->AfterConnect = [this](TFDConnection& sender) { DBXConnectionAfterConnect(sender); };
  SQLconectionThreads = new TFDConnection(this);
  SQLconectionThreads->SetName("SQLconectionThreads");
  SQLconectionThreads->LoginPrompt = false;
  SQLconectionThreads->Close();
}

void TGlobal_Library::DBXConnectionAfterConnect(TFDConnection& Sender) {
  const std::string senha = Tarvolib::SenhaPapelAplicacao();
  TFDQuery q(nullptr);
  // Role and settings belong to a database session, so they are issued on the connection that has
  // just opened.
  q.Connection = &Sender;
  // quoted: a password may start with a digit
  q.SQL().Add("SET ROLE ZELOR_USER IDENTIFIED BY " + db::QuotedIdentifier(senha));
  try {
    q.ExecSQL();
  } catch (const Exception& e) {
    // The database may quote the statement; the password never leaves here.
    throw EDatabaseError(StringReplace(e.Message(), senha, "********", {rfReplaceAll}));
  }
  // The same query object is reused; without clearing, the next block would be appended to the
  // previous statement.
  q.SQL().Clear();
  q.SQL().Add("BEGIN ZELOR.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  q.SQL().Clear();
  q.SQL().Add("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;");
  double empresa = 0;
  // The company comes from the connection's own parameters, as text: "3" sets company 3, while a
  // missing or non-numeric entry sets 0 instead of failing the connection.
  if (!TryStrToFloat(Sender.Params.Values("DEFAULT COMPANY"), empresa, FormatSettings)) empresa = 0;
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}
