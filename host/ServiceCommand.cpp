/*
 * Runs one of the library's services for a command line and reports it as key=value lines plus an
 * exit code. ServiceCommand puts a ServiceInteraction in charge of boxes and modal forms, brings
 * the library up on the session and picks the handler from the second argument. The two lookups
 * call their form's query method directly. The other three handlers store a driver that fills in
 * and clicks the real form once it is shown modally, so the driver has to be set before the call
 * that shows it. Notify and Export then judge success by the message texts collected meanwhile,
 * Login by a flag on its form.
 */
#include "host/ServiceCommand.h"
#include "host/LibraryInProcess.h"
#include "host/UsaInteracao.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>

#include "framework/C_Print_Form5.h"
#include "framework/Tarvolib_2.h"
#include "framework/U_CEP.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_Notify.h"
#include "framework/U_RelatorioExportar.h"
#include "framework/U_SEFAZ.h"
#include "platform/db/DBTables.h"
#include "platform/oracle/Engine.h"
#include "platform/print/DataSetRows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/testing/Testing.h"

namespace host {

const char* const kServiceHelp =
    "  service cep 99999-999\n"
    "  service cnpj CNPJ UF\n"
    "  service notify --process N --entity ID... --subject S --message M [--attach FILE...]\n"
    "  service export empresas|clientes|cidades --format Excel|PDF --path FILE\n"
    "  service login USER            (the password on standard input)\n"
    "      Runs the library's services in this process on the adopted session:\n"
    "      the postal-code and company-registry lookups (ZELOR_CEP_HOST,\n"
    "      ZELOR_SERVICE_SECRETS), the notification composer, a listing's\n"
    "      export and the login confirmation.\n";
namespace {

// The user at the screen: every box is printed and confirmed, except the
// offer to open the exported file; a modal form is handed to the command's driver.
class ServiceInteraction : public ui::DefaultInteraction {
 public:
  // Serves one modal form: ShowModal takes it out before running it, so each handler sets it anew.
  std::function<void(TCustomForm&)> driver;
  // Box texts in the order they appeared. Notify and Export search them for the success message,
  // so both overrides must record the text before answering.
  std::vector<std::string> shown;
  // The button set is a bit mask indexed by button. Yes wins over OK when both are offered, and a
  // box with neither falls back to the default answer.
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    shown.push_back(text);
    std::printf("[%s] %s\n", ui::KindName(type), text.c_str());
    if (buttons & (1u << mbYes)) return mrYes;
    return buttons & (1u << mbOK) ? mrOk : ui::DefaultInteraction::MessageDlg(text, type, buttons);
  }
  // The low four bits of the flags hold the button set, the rest icon and default button, hence
  // the mask. A yes/no question gets Yes unless its text contains "visualizar"; all other button
  // sets get OK.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    shown.push_back(text);
    std::printf("[%s] %s\n", caption.c_str(), text.c_str());
    if ((flags & 0xF) == MB_YESNO) return text.find("visualizar") != std::string::npos ? IDNO : IDYES;
    return IDOK;
  }
  // Runs the pending driver in place of a user, then returns the form's own result if the driver's
  // clicks ended the modal run. Without a driver, or with the form still open, the default
  // behaviour decides.
  int ShowModal(TCustomForm& form) override {
    if (driver) {
      // Moved to a local and cleared before the call: a second modal form opened while the driver
      // runs must not start the same driver again. The explicit null matters because a moved-from
      // std::function has an unspecified content.
      auto d = std::move(driver);
      driver = nullptr;
      d(form);
    }
    if (form.ModalRunEnded()) return form.ModalResult();
    return ui::DefaultInteraction::ShowModal(form);
  }
};

// Does not return, so callers go on as if the argument check had passed and need no return of
// their own after it.
[[noreturn]] void Uso(const std::string& why) {
  throw EConvertError("service: " + why +
                      "\nusage: service cep 99999-999 | cnpj <CNPJ> <UF> | "
                      "notify --process N --entity ID... --subject TEXT --message TEXT [--attach FILE...] | "
                      "export <empresas|clientes|cidades> --format Excel|PDF --path FILE | login USER (password on stdin)");
}

// a[1] is the service name and a[2] its first operand, so a size of 3 means exactly one operand.
int Cep(const std::vector<std::string>& a) {
  if (a.size() != 3) Uso("cep takes one postal code");
  std::unique_ptr<TF_CEP> f(ui::Create<TF_CEP>(Application));
  const int r = f->Consulta(a[2]);
  std::printf("resultado=%d\n", r);
  // 0 means found and fills Dados; -1 is an unknown postal code, and any other value is reported
  // as a communication failure.
  if (r == 0) {
    const TDadosCEP& d = f->Dados;
    std::printf("CEP=%s\nEndereco=%s\nBairro=%s\nMunicipio=%s\nUF=%s\nCodigoMunicipio=%s\nIDCidade=%s\n", d.CEP.c_str(),
                d.Endereco.c_str(), d.Bairro.c_str(), d.Municipio.c_str(), d.UF.c_str(), d.CodigoMunicipio.c_str(),
                FormatFloat("0", d.IDCidade).c_str());
    return 0;
  }
  std::fprintf(stderr, "zelor-host: %s\n", r == -1 ? "CEP não encontrado!" : "Falha na Comunicação!");
  return 1;
}

int Cnpj(const std::vector<std::string>& a) {
  if (a.size() != 4) Uso("cnpj takes a CNPJ and a state");
  std::unique_ptr<TF_SEFAZ> f(ui::Create<TF_SEFAZ>(Application));
  // The current company may be unset. Its text form is then empty, and 0 is passed instead of
  // converting the value.
  const int r = f->ConsultaCNPJ(VarToStr(EmpresaAtual()).empty() ? 0 : EmpresaAtual().AsFloat(), a[2], a[3]);
  const TXMLCadastro& x = f->XMLCadastro;
  // Printed before the result is tested, so a failed lookup shows its status and reason on
  // standard output too.
  std::printf("resultado=%d\nSituacaoRetorno=%s\nMotivoRetorno=%s\n", r, x.SituacaoRetorno.c_str(),
              x.MotivoRetorno.c_str());
  // Only negative results count as failure; 0 and above go on to print the registration data.
  if (r < 0) {
    std::fprintf(stderr, "zelor-host: %s\n", x.MotivoRetorno.c_str());
    return 1;
  }
  std::printf("SituacaoCadastro=%s\nNome=%s\nFantasia=%s\nCNPJ=%s\nIE=%s\nEndereco=%s\nNumero=%s\nBairro=%s\n"
              "Cidade=%s\nCEP=%s\nUF=%s\nRegimeApuracao=%s\nCNAE=%s\n",
              x.SituacaoCadastro.c_str(), x.Nome.c_str(), x.Fantasia.c_str(), x.CNPJ.c_str(), x.IE.c_str(),
              x.Endereco.c_str(), x.Numero.c_str(), x.Bairro.c_str(), x.Cidade.c_str(), x.CEP.c_str(), x.UF.c_str(),
              x.RegimeApuracao.c_str(), x.CNAE.c_str());
  return 0;
}

// Collects the options, loads the composer form with process, entities and attachments, then lets
// the driver write the text and send. Nothing is sent before ShowModal, so earlier errors leave
// without a notification.
int Notify(const std::vector<std::string>& a, ServiceInteraction& ui) {
  double processo = 0;
  std::string assunto, mensagem;
  std::vector<std::string> anexos;
  TStringList entidades;
  // The list holds its entities as plain pointers, so this guard deletes them on every way out,
  // including the exceptions Uso throws. It is declared after the list and therefore runs while
  // the list still exists.
  struct Libera {
    TStringList& l;
    ~Libera() {
      for (int i = 0; i < l.Count(); ++i) delete l.Objects(i);
    }
  } libera{entidades};
  for (size_t i = 2; i < a.size(); ++i) {
    // Takes the argument after the option and moves i onto it, so the loop's own step reaches the
    // next option. With "--process 12 --entity 7", i is 2 at --process, valor returns a[3] and
    // leaves i at 3, and the loop continues at 4.
    auto valor = [&]() -> std::string {
      if (i + 1 >= a.size()) Uso("missing value for " + a[i]);
      return a[++i];
    };
    double n = 0;
    if (a[i] == "--process") {
      if (!TryStrToFloat(valor(), processo)) Uso("--process takes a number");
    } else if (a[i] == "--entity") {
      const std::string v = valor();
      if (!TryStrToFloat(v, n)) Uso("--entity takes a party id");
      // Once added to the list, the entity belongs to it and is freed by the guard above.
      auto* e = new TEntidade;
      e->idEntidade = n;
      e->adicionarTag(Variant("<LISTA_ANEXO>"), Variant(""));
      entidades.AddObject(v, e);
    } else if (a[i] == "--subject") assunto = valor();
    else if (a[i] == "--message") mensagem = valor();
    else if (a[i] == "--attach") anexos.push_back(valor());
    else Uso("unknown option " + a[i]);
  }
  if (entidades.Count() == 0) Uso("notify needs at least one --entity");
  // Declared after the entity list and its guard, so the form is destroyed before the entities it
  // was given.
  std::unique_ptr<TF_Notify> f(ui::Create<TF_Notify>(Application));
  f->gerenciarNotificacoes(processo, "ZELOR_VEN.ENTIDADE", &entidades, EmpresaAtual().IsNull() ? 0 : EmpresaAtual().AsFloat(), true);
  for (const std::string& caminho : anexos) {
    if (!FileExists(caminho)) throw EFOpenError("Arquivo não encontrado: " + caminho);
    TAnexo anexo;
    anexo.nomeArquivo = ExtractFileName(caminho);
    anexo.caminhoArquivo = caminho;
    anexo.tamanhoArquivo = f->getTamanhoArquivoFormatado(caminho);
    // A refused attachment ends the command with 1 before the form is shown.
    if (!f->adicionarAnexo(anexo, 0)) return 1;
  }
  // Captures locals by reference, which works because ShowModal below runs it before this function
  // returns.
  ui.driver = [&](TCustomForm&) {
    ui::testing::EnterText(f->edtAssunto, assunto);
    f->meMensagens->SetText(mensagem);
    ui::testing::Click(f->btnEnviar);
  };
  f->ShowModal();
  // The modal result is not consulted: success is this exact text, accents included, so a change
  // to the form's message must be repeated here.
  for (const std::string& m : ui.shown)
    if (m == "Notificações Geradas com Sucesso!") return 0;
  return 1;
}

// A plain listing of a query's columns: header labels over one data text each.
void MontaListagem(print::report::TBandedReport& r, TQuery& q, const std::string& titulo) {
  namespace rep = print::report;
  r.Title = titulo;
  // The heights fit the elements placed below: the title takes 0 to 6 and the column labels 7 to
  // 11 of the header's 12, and the data texts 4 of the detail's 5.
  r.AddBand(rep::BandKind::PageHeader, 12);
  r.AddBand(rep::BandKind::Detail, 5);
  // Taken once both exist: adding a band may move the others.
  rep::Band& cab = r.Bands[r.Bands.size() - 2];
  rep::Band& det = r.Bands.back();
  rep::Element t;
  t.kind = rep::Element::Label;
  t.text = titulo;
  t.width = 190;
  t.height = 6;
  t.font.size = 12;
  t.font.bold = true;
  cab.elements.push_back(t);
  // The title's width shared equally among the columns: four columns get 47.5 each and start at 0,
  // 47.5, 95 and 142.5. The minimum of 1 avoids dividing by zero. The query must be open by now
  // for its fields to be counted.
  const double largura = 190.0 / std::max(1, q.FieldCount());
  for (int i = 0; i < q.FieldCount(); ++i) {
    rep::Element h;
    h.kind = rep::Element::Label;
    h.text = q.Fields()[i].DisplayName();
    h.left = i * largura;
    h.top = 7;
    h.width = largura;
    h.height = 4;
    h.font.bold = true;
    cab.elements.push_back(h);
    rep::Element d;
    d.kind = rep::Element::DataText;
    // Holds the column's name, not a value, since the detail band is repeated per row; the label
    // above uses the display name.
    d.field = q.Fields()[i].FieldName();
    d.left = i * largura;
    d.width = largura;
    d.height = 4;
    det.elements.push_back(d);
  }
}

int Export(const std::vector<std::string>& a, ServiceInteraction& ui) {
  if (a.size() < 3) Uso("export names a listing");
  std::string formato = "Excel", caminho;
  for (size_t i = 3; i < a.size(); ++i) {
    // Every option takes a value, so this one check ahead of the comparisons covers them all.
    if (i + 1 >= a.size()) Uso("missing value for " + a[i]);
    if (a[i] == "--format") formato = a[++i];
    else if (a[i] == "--path") caminho = a[++i];
    else Uso("unknown option " + a[i]);
  }
  if (formato != "Excel" && formato != "PDF") Uso("--format is Excel or PDF");
  // The argument only selects one of these fixed statements. The quoted aliases keep their case
  // and accents and become the column headings.
  static const std::vector<std::pair<std::string, std::string>> kListagens = {
      {"empresas", "select codigo_empresa \"Código\", razao_social \"Razão Social\", cgc \"CNPJ\", uf \"UF\" "
                   "from zelor_fis.empresa order by 1"},
      {"clientes", "select codigo_cliente \"Código\", razao_social \"Razão Social\", cgc \"CNPJ\", cep \"CEP\", "
                   "cidade \"Cidade\", uf \"UF\" from zelor_fin.cliente order by 1"},
      {"cidades", "select id_cidade \"Código\", descricao \"Cidade\", uf \"UF\", codigo_municipio_ibge \"IBGE\" "
                  "from zelor_fin.cidade order by 2"}};
  // Points into the static table. The loop has to bind its elements by reference, or this would
  // point at a copy that is gone after the loop.
  const std::string* sql = nullptr;
  for (const auto& [nome, texto] : kListagens)
    if (nome == a[2]) sql = &texto;
  if (!sql) Uso("unknown listing " + a[2]);
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(*sql);
  // Opened before the layout is built, because MontaListagem reads the columns from the query.
  q.Open();
  print::DataSetRows linhas(q);
  print::report::TBandedReport relatorio;
  relatorio.Rows = &linhas;
  MontaListagem(relatorio, q, "Listagem de " + a[2]);
  std::unique_ptr<TF_Print_Form5> f(ui::Create<TF_Print_Form5>(Application));
  // The reference cast throws if the modal form is not the export dialog. When the export click
  // leaves the dialog open, the exit button ends the run.
  ui.driver = [&](TCustomForm& form) {
    auto& d = dynamic_cast<TF_RelatorioExportar&>(form);
    ui::testing::ChooseItem(d.cxComboFormaExportar, formato);
    ui::testing::EnterText(d.caminho, caminho);
    ui::testing::Click(d.B_Localiza);
    if (!d.ModalRunEnded()) ui::testing::Click(d.B_Sair);
  };
  f->exportar_relatorio(&q, &relatorio, 0);
  // For PDF the reported name gains the extension: "lista" becomes "lista.pdf". An Excel path is
  // reported as given.
  const std::string feito = formato == "PDF" ? caminho + ".pdf" : caminho;
  // The first message is compared as a prefix, since rfind from position 0 can match only at the
  // start; the second must be equal.
  for (const std::string& m : ui.shown)
    if (m.rfind("Exportação concluída!", 0) == 0 || m == "Relatório exportado com sucesso") {
      std::printf("arquivo=%s\n", feito.c_str());
      return 0;
    }
  return 1;
}

int Login(const std::vector<std::string>& a, ServiceInteraction& ui) {
  if (a.size() != 3) Uso("login takes the user name; the password comes on standard input");
  std::string senha;
  std::getline(std::cin, senha);
  std::unique_ptr<TF_Login_Confirmacao> f(ui::Create<TF_Login_Confirmacao>(Application));
  // A rejected login leaves the form open, so the cancel button then ends the modal run.
  ui.driver = [&](TCustomForm&) {
    ui::testing::EnterText(f->Usuario, a[2]);
    ui::testing::EnterText(f->Senha, senha);
    ui::testing::Click(f->B_OK);
    if (!f->ModalRunEnded()) ui::testing::Click(f->B_Cancela);
  };
  f->Senha->Clear();
  f->ShowModal();
  // Has to follow ShowModal, because the driver reads this string by reference.
  senha.assign(senha.size(), '\0');
  if (!f->conectou) {
    std::fprintf(stderr, "zelor-host: Senha e usuário não combinam !\n");
    return 1;
  }
  std::printf("conectou=1\nusuario=%s\npermiteClienteDevRomaneio=%d\n", f->current_user.c_str(),
              f->permiteClienteDevRomaneio() ? 1 : 0);
  return 0;
}

}  // namespace

// The locals are destroyed in reverse order: the library goes first, then the installed
// interaction, then the object it points to. Keep this order of declaration.
int ServiceCommand(const std::vector<std::string>& args, oracle::Session& session) {
  if (args.size() < 2) Uso("name the service");
  ServiceInteraction interacao;
  UsaInteracao usa(&interacao);
  LibraryInProcess biblioteca(session);
  const std::string& s = args[1];
  if (s == "cep") return Cep(args);
  if (s == "cnpj") return Cnpj(args);
  if (s == "notify") return Notify(args, interacao);
  if (s == "export") return Export(args, interacao);
  if (s == "login") return Login(args, interacao);
  Uso("unknown service " + s);
}

}  // namespace host
