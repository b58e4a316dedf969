#include "sales_parameters/Tarvolib.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace Tarvolib {

namespace {
TApplication* g_app = nullptr;
// Loaded at the first use; after LibExit only an explicit Load loads again.
enum class Estado { NaoCarregada, Carregada, Encerrada } g_estado = Estado::NaoCarregada;

// The value after the first "=" of the first line of that name (without case).
std::string Valor(const TStringList& linhas, std::string_view nome) {
  for (int i = 0; i < linhas.Count(); ++i) {
    const std::string& linha = linhas[i];
    const size_t igual = linha.find('=');
    if (igual != std::string::npos && SameText(linha.substr(0, igual), nome)) return linha.substr(igual + 1);
  }
  return "";
}
}  // namespace

// The host's first call loads the library, once every static object of its
// units exists (a loader's constructor could run before some of them).
TApplication* LibApplication() {
  if (!g_app) g_app = new TApplication(nullptr);
  if (g_estado == Estado::NaoCarregada) Load();
  return g_app;
}

void Load() {
  if (g_estado == Estado::Carregada && Global_Library) return;  // loaded already
  g_estado = Estado::Carregada;
  UltimoTipoCliente = 0;
  UltimoTipoAtendimento = 0;
  ui::UseApplication app(LibApplication());
  ui::Create<TGlobal_Library>(LibApplication(), &Global_Library);
  ui::Create<TF_PesquisaGlobal7>(LibApplication(), &F_PesquisaGlobal7);
  ui::Create<TF_PesquisaGlobalXE>(LibApplication(), &F_PesquisaGlobalXE);
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
}

void DBSyncXE(const char* Parametros) {
  LibApplication()->CreateHandle();
  TStringList linhas;
  linhas.SetText(rtl::Cp1252ToUtf8(Parametros ? Parametros : ""));
  TFDConnection* conexao = Global_Library->DBXConnection;
  // Adopting new parameters means a new session: the old one ends first.
  conexao->Close();
  conexao->Params.SetValue("Database", Valor(linhas, "SERVER NAME"));
  conexao->Params.SetValue("User_Name", Valor(linhas, "USER NAME"));
  conexao->Params.SetValue("Password", Valor(linhas, "PASSWORD"));
  conexao->Params.SetValue("DEFAULT COMPANY", Valor(linhas, "DEFAULT COMPANY"));
  conexao->Open();
}

void SetEmpresa(double Empresa) {
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().Add("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(Empresa);
  q.ExecSQL();
}

void ExibeFormulario(TForm* Form, bool Modal) {
  if (!Modal) {
    Form->Show();
    return;
  }
  try {
    const double servidor = DataServidor().Val;
    const double local = Now().Val;
    if (servidor - 0.125 > local || servidor + 0.125 < local)
      MessageDlg("Data/hora do servidor é muito diferente do computador local.", mtWarning, Buttons({mbOK}));
    else
      Form->ShowModal();
  } catch (...) {
    delete Form;
    throw;
  }
  delete Form;
}

void Ex_F_ParametrosVenda(bool Modal) {
  LibApplication()->CreateForm(F_ParametrosVenda);
  if (!Modal) {
    ExibeFormulario(F_ParametrosVenda, false);
    return;
  }
  // The screen is freed inside; its global must not outlive it.
  struct Esquece {
    ~Esquece() { F_ParametrosVenda = nullptr; }
  } esquece;
  ExibeFormulario(F_ParametrosVenda, true);
}

void LibExit() {
  g_estado = Estado::Encerrada;
  FreeAndNil(F_PesquisaGlobalXE);
  FreeAndNil(F_PesquisaGlobal7);
  FreeAndNil(Global_Library);
}

void Unload() {
  // What LibExit freed is gone; the rest goes with the application object.
  if (F_PesquisaGlobalXE && F_PesquisaGlobalXE->Owner() == g_app) F_PesquisaGlobalXE = nullptr;
  if (F_PesquisaGlobal7 && F_PesquisaGlobal7->Owner() == g_app) F_PesquisaGlobal7 = nullptr;
  if (Global_Library && Global_Library->Owner() == g_app) Global_Library = nullptr;
  F_ParametrosVenda = nullptr;
  FreeAndNil(g_app);
  g_estado = Estado::NaoCarregada;
}

}  // namespace Tarvolib
