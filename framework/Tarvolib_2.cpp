/*
 * Keeps one application object for the library and carries it through loading, session adoption
 * and release. LibApplication creates the object on demand and triggers Load, which fills the
 * global form and data module pointers. DBSync then attaches the host's session to Database1 and
 * chooses the language from parameters read through it. At the end LibExit frees most of the
 * globals, and Unload clears the remaining pointers and deletes the application, so LibExit
 * belongs before Unload.
 */
#include "framework/Tarvolib_2.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobal5Report.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace Tarvolib_2 {

namespace {
TApplication* g_app = nullptr;
// Loaded at the first use; after LibExit only an explicit Load loads again.
enum class Estado { NaoCarregada, Carregada, Encerrada } g_estado = Estado::NaoCarregada;

template <class T>
void Libera(T*& global) {
  // The global is cleared before the delete, so code reached from the destructor sees null and not
  // a half-destroyed object. A null global is harmless, which allows repeated calls.
  T* obj = global;
  global = nullptr;
  delete obj;
}
}  // namespace

// The first use of the library loads it: a loader's constructor would run
// before the static objects of the units the forms depend on.
TApplication* LibApplication() {
  if (!g_app) g_app = new TApplication(nullptr);
  if (g_estado == Estado::NaoCarregada) Load();
  return g_app;
}

void Load() {
  if (g_estado == Estado::Carregada) return;
  // Set before LibApplication is called: that function calls Load while the state is still
  // NaoCarregada, and the two would recurse without end.
  g_estado = Estado::Carregada;
  TApplication* aplicacao = LibApplication();
  ui::UseApplication app(aplicacao);
  // The library's global forms, in this order, owned by its application.
  ui::Create<TF_PesquisaGlobal>(aplicacao, &F_PesquisaGlobal);
  ui::Create<TF_PesquisaGlobal2>(aplicacao, &F_PesquisaGlobal2);
  ui::Create<TF_PesquisaGlobal5>(aplicacao, &F_PesquisaGlobal5);
  ui::Create<TF_PesquisaGlobal5Report>(aplicacao, &F_PesquisaGlobal5Report);
  ui::Create<TF_Erro>(aplicacao, &F_Erro);
  ui::Create<TDataModule_Library>(aplicacao, &DataModule_Library);
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
}

std::string LeParametrosSessaoBDE() {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  // The asterisks are literal in SQL and only % is a wildcard. A row named "*BDE*LANGUAGE" with
  // value 2 becomes the line "LANGUAGE=2".
  q.SQL().Add("select * from zelor.zelor_session where name like '*BDE*%' order by n_value");
  q.Open();
  TStringList linhas;
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string nome = StringReplace(q.FieldByName("name").AsString(), "*BDE*", "", {rfReplaceAll});
    linhas.Add(nome + "=" + q.FieldByName("c_value").AsString());
  }
  q.Close();
  q.SQL().Clear();
  // The rows are removed once read, so a later call finds only what the host has written since.
  q.SQL().Add("delete zelor.zelor_session where name like '*BDE*%'");
  q.ExecSQL();
  return linhas.Text();
}

void DBSync(void*, oracle::Session* Handle, void*) {
  LibApplication()->CreateHandle();
  LibApplication()->OnException = [](TObject* Sender, const std::exception& E) {
    // Tested when the exception occurs, not when the hook is set, because LibExit and Unload set
    // F_Erro back to null.
    if (F_Erro)
      F_Erro->Translate(Sender, E);
    else
      LibApplication()->ShowException(E);
  };
  TDatabase* db = DataModule_Library->Database1;
  db->CloseDataSets();
  db->Close();
  // The handle is attached once so the parameters can be read, detached while Params is replaced,
  // and then attached again for normal use.
  db->SetHandle(Handle);
  const std::string parametros = LeParametrosSessaoBDE();
  db->SetHandle(nullptr);
  db->Params.SetText(parametros);
  db->SetHandle(Handle);
  int idioma = 1;
  // A missing or non-numeric LANGUAGE gives 1; the second assignment makes that hold whatever a
  // failed conversion leaves in the variable.
  if (!TryStrToInt(db->Params.Values("LANGUAGE"), idioma)) idioma = 1;
  TsiLangDispatcher* idiomas = DataModule_Library->siLangDispatcher_Main;
  // A number that names no language is reported; the language in force stays.
  if (idioma < 1 || idioma > idiomas->LangCount()) {
    MessageDlg("Idioma inválido nos parâmetros da sessão (LANGUAGE=" + std::to_string(idioma) +
                   "). O idioma atual foi mantido.",
               mtWarning, Buttons({mbOK}));
    return;
  }
  idiomas->SetActiveLanguage(idioma);
}

bool RelogioConfere() {
  const double servidor = DataServidor().Val;
  const double local = Now().Val;
  // TDateTime values count days, so 0.125 is three hours. Both differences are tested because
  // either clock may be ahead: with the server at 12:00, a local 15:00 passes and 15:01 does not.
  if (local - servidor > 0.125 || servidor - local > 0.125) {
    MessageDlg("Data/hora do servidor é muito diferente do computador local.", mtWarning, Buttons({mbOK}));
    return false;
  }
  return true;
}

void LibExit() {
  // LibApplication still returns the application object from here on, but no longer recreates the
  // globals by itself.
  g_estado = Estado::Encerrada;
  Libera(F_PesquisaGlobal);
  Libera(F_PesquisaGlobal2);
  Libera(F_PesquisaGlobal5);
  Libera(F_Erro);
  Libera(DataModule_Library);
}

void Unload() {
  // Clears only pointers to objects that g_app owns and will destroy with itself; a form with
  // another owner keeps its pointer. This has to precede the delete below, after which Owner()
  // could no longer be asked.
  if (F_PesquisaGlobal && F_PesquisaGlobal->Owner() == g_app) F_PesquisaGlobal = nullptr;
  if (F_PesquisaGlobal2 && F_PesquisaGlobal2->Owner() == g_app) F_PesquisaGlobal2 = nullptr;
  if (F_PesquisaGlobal5 && F_PesquisaGlobal5->Owner() == g_app) F_PesquisaGlobal5 = nullptr;
  // Not freed by LibExit: it goes with the application object.
  if (F_PesquisaGlobal5Report && F_PesquisaGlobal5Report->Owner() == g_app) F_PesquisaGlobal5Report = nullptr;
  if (F_Erro && F_Erro->Owner() == g_app) F_Erro = nullptr;
  if (DataModule_Library && DataModule_Library->Owner() == g_app) DataModule_Library = nullptr;
  Libera(g_app);
}

}  // namespace Tarvolib_2
