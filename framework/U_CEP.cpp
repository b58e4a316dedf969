/*
 * Looks up Brazilian postal codes through a SOAP service and copies what it finds into the city
 * and postal-code tables. The form is both the search dialog and the lookup engine: a search fills
 * an in-memory dataset shown in the grid, and the accepted row's code goes through the same
 * single-code lookup that callers can use directly. That lookup fills Dados and then synchronises
 * the tables from it, so Dados must be complete before the tables are touched. Each service call
 * needs the host, the access key and a text describing the database connection; the form caches
 * that text per session. Status codes report the outcome of a lookup, while the search button lets
 * its exceptions through.
 */
#include "framework/U_CEP.h"

#include <cstdlib>
#include <regex>

#include "framework/Rotinas.h"
#include "framework/U_LibraryDB.h"
#include "platform/net/Soap.h"
#include "platform/rtl/Secrets.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

// Null until a form is assigned to it; the constructor does not register itself here.
TF_CEP* F_CEP = nullptr;

namespace {

constexpr const char* kPortNamespace = "urn:U_SDM-ISDMCep";
constexpr const char* kSoapAction = "urn:U_SDM-ISDMCep#%operationName%";
// The service description lives at "/WS/ConsultaCepWS.dll/wsdl/ISDMCep" (service
// "ISDMCepservice", port "ISDMCepPort"); it names this call address.
constexpr const char* kCaminhoSoap = "/WS/ConsultaCepWS.dll/soap/ISDMCep";

std::string HostServico() {
  const char* host = std::getenv("ZELOR_CEP_HOST");
  // An unset variable and an empty one are treated alike. Consulta turns this exception into
  // status 9, while B_LocalizaClick lets it reach the user.
  if (!host || !*host) throw Exception("O endereço do serviço de CEP não está configurado (ZELOR_CEP_HOST).");
  // Trailing slashes are dropped because kCaminhoSoap starts with one; otherwise the joined
  // address would hold a double slash.
  std::string h = host;
  while (!h.empty() && h.back() == '/') h.pop_back();
  return h;
}

// The access key is a secret setting: CEP_ACCESS_KEY in the owner-only file
// named by ZELOR_SERVICE_SECRETS.
std::string ChaveAcesso() {
  // Read again on every call and not kept in a field, so the caller holds the only copy made here.
  // A missing key and an empty one both raise.
  std::optional<std::string> chave = rtl::ReadSecretFromEnv("ZELOR_SERVICE_SECRETS", "CEP_ACCESS_KEY");
  if (!chave || chave->empty()) throw Exception("A chave de acesso do serviço de CEP não está configurada.");
  return *chave;
}

// Turns one reply element into a CepStruct. The braces fill the struct by position, so their order
// must follow the member order declared in CepStruct; since all members are strings, a swap would
// compile and silently mix up the fields.
CepStruct DeStruct(const net::soap::Struct& s) {
  auto v = [&](const char* nome) {
    auto it = s.find(nome);
    // An element absent from the reply becomes an empty string, so callers cannot tell it from one
    // sent empty.
    return it == s.end() ? std::string() : it->second;
  };
  return {v("cod_munic"), v("cep"), v("endereco"), v("uf"), v("nome_munic"), v("bairro")};
}

// Implements the port over SOAP: both operations only name their parameters and leave the call and
// the conversion of the reply to Chama. The parameter names are part of the message, so they must
// stay as the service expects them.
class SDMCepSoap : public ISDMCep {
 public:
  explicit SDMCepSoap(std::string url) : client_(std::move(url), kPortNamespace, kSoapAction, net::HttpSettings::FromEnvironment()) {}
  CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) override {
    return Chama("ConsultaCep", {{"pHashAut", pHashAut}, {"cep", cep}, {"pInfo", pInfo}}, pHashAut);
  }
  CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco, const std::string& bairro,
                                  const std::string& nome_munic, const std::string& uf, int32_t limit,
                                  const std::string& pInfo) override {
    return Chama("ConsultaEndereco",
                 {{"pHashAut", pHashAut},
                  {"endereco", endereco},
                  {"bairro", bairro},
                  {"nome_munic", nome_munic},
                  {"uf", uf},
                  {"limit", std::to_string(limit), "xsd:int"},
                  {"pInfo", pInfo}},
                 pHashAut);
  }

 private:
  CepStructArray Chama(const std::string& operacao, const std::vector<net::soap::Param>& params,
                       const std::string& chave) {
    CepStructArray out;
    // The key is handed over a second time, apart from the parameters that already carry it as
    // pHashAut. Rows keep the order of the reply, which matters because Consulta uses the first
    // one.
    for (const net::soap::Struct& s : client_.CallArray(operacao, params, {chave})) out.push_back(DeStruct(s));
    return out;
  }
  net::soap::Client client_;
};

// The code as the service gives it (without hyphen), with "-" before its sixth character.
std::string ComHifen(std::string cep) {
  // Positions count from 1, so "01310100" becomes "01310-100". Anything shorter than six
  // characters, including an empty code, is returned unchanged.
  if (Length(cep) >= 6) Insert("-", cep, 6);
  return cep;
}

bool FormatoCEP(const std::string& cep) {
  // Static, so the pattern is compiled once, on the first call.
  static const std::regex padrao("^[0-9]{5}-[0-9]{3}$");
  return std::regex_match(cep, padrao);
}

}  // namespace

std::shared_ptr<ISDMCep> ObtemServicoCEP(bool /*UseWSDL*/, const std::string& Addr) {
  // With or without the description the calls go to the port's call address.
  return std::make_shared<SDMCepSoap>(Addr.empty() ? HostServico() + kCaminhoSoap : Addr);
}

namespace {
constexpr const char* kIdentificacao =
    "SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' CL:'||SYS_CONTEXT('USERENV', 'HOST')||' DB:'||"
    "SYS_CONTEXT('USERENV', 'DB_NAME')||' U:'||SYS_CONTEXT('USERENV', 'OS_USER')||' UC:'||"
    "SYS_CONTEXT('USERENV', 'SESSION_USER') INFO FROM DUAL";

// Runs the identification statement already set in the query and leaves the query closed. The
// Close before Open makes the statement run again instead of reusing a result still open.
std::string Identificacao(TQuery& q) {
  q.Close();
  q.Open();
  std::string info = q.FieldByName("INFO").AsString();
  q.Close();
  return info;
}
}  // namespace

// Serves callers without a form: it builds its own query and reads the database on every call,
// with none of the caching done by DescricaoConexao.
std::string IdentificacaoConexao() {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(kIdentificacao);
  return Identificacao(q);
}

TF_CEP::TF_CEP(TComponent* owner) : TForm(owner) {
  SetCaption("Pesquisa CEP");
  SetBounds(0, 0, 822, 476);
  SetColor(clWhite);
  SetPosition(poScreenCenter);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Align(alTop).Height(37);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").OnClick(this, &TF_CEP::B_OKClick);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela").OnClick(this, &TF_CEP::B_CancelaClick);
  B_Localiza = make<TSpeedButton>("B_Localiza").Parent(ToolBar1).Caption("&Localizar").OnClick(this, &TF_CEP::B_LocalizaClick);
  Panel1 = make<TPanel>("Panel1").Align(alTop).Height(90);
  Label1 = make<TLabel>("Label1").Parent(Panel1).Caption("Município");
  edtMunic = make<TEdit>("edtMunic").Parent(Panel1).CharCase(ecUpperCase);
  Label2 = make<TLabel>("Label2").Parent(Panel1).Caption("UF");
  edtUf = make<TEdit>("edtUf").Parent(Panel1).CharCase(ecUpperCase);
  Label3 = make<TLabel>("Label3").Parent(Panel1).Caption("Endereço");
  edtEnd = make<TEdit>("edtEnd").Parent(Panel1).CharCase(ecUpperCase);
  Label4 = make<TLabel>("Label4").Parent(Panel1).Caption("Bairro");
  edtBairro = make<TEdit>("edtBairro").Parent(Panel1).CharCase(ecUpperCase);
  Label5 = make<TLabel>("Label5").Parent(Panel1).Caption("Limitar ao máximo");
  spnLimite = make<TSpinEdit>("spnLimite").Parent(Panel1);
  // The row limit sent with a search unless the user changes it.
  spnLimite->SetValue(30);
  Label6 = make<TLabel>("Label6").Caption("Resultados");

  CDS = make<TClientDataSet>("CDS");
  // These definitions must come before CreateDataSet, which builds the empty in-memory table from
  // them. Their names are repeated in the grid columns and in B_LocalizaClick, so a rename has to
  // be made in all three places.
  CDS->FieldDefs().Add("Cep", ftString, 20);
  CDS->FieldDefs().Add("Endereco", ftString, 100);
  CDS->FieldDefs().Add("Bairro", ftString, 100);
  CDS->FieldDefs().Add("Municipio", ftString, 100);
  CDS->FieldDefs().Add("Uf", ftString, 20);
  CDS->CreateDataSet();
  DS = make<TDataSource>("DS").DataSet(CDS);
  cxGrid1DBTableView1 = make<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS);
  // The grid is for choosing a row, so editing, inserting and deleting are switched off.
  cxGrid1DBTableView1->OptionsData.Editing = false;
  cxGrid1DBTableView1->OptionsData.Inserting = false;
  cxGrid1DBTableView1->OptionsData.Deleting = false;
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  for (auto [campo, titulo] : {std::pair{"Cep", "CEP"}, {"Endereco", "Endereco"}, {"Bairro", "Bairro"},
                               {"Municipio", "Municipio"}, {"Uf", "UF"}}) {
    make<TcxGridDBColumn>(std::string("cxGrid1DBTableView1") + campo).Caption(titulo).With([&](TcxGridDBColumn& c) {
      c.SetGridView(cxGrid1DBTableView1);
      c.DataBinding.FieldName = campo;
    });
  }
  // A double click on a row is the same as pressing OK, so Pesquisa then reads the dataset's
  // current row.
  cxGrid1DBTableView1->OnDblClick = ui::Bind(this, &TF_CEP::B_OKClick);
  cxGrid1 = make<TcxGrid>("cxGrid1").Align(alClient);
  cxGrid1->SetActiveView(cxGrid1DBTableView1);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  cxGrid1->SetPopupMenu(PopupMenu1);
  Pesquisar1 = make<TMenuItem>("Pesquisar1").Menu(PopupMenu1).Caption("&Localizar").ShortCut(VK_F3)
                   .OnClick(this, &TF_CEP::B_LocalizaClick);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  OK1 = make<TMenuItem>("OK1").Menu(PopupMenu1).Caption("OK").ShortCut(VK_RETURN).OnClick(this, &TF_CEP::B_OKClick);
  Cancela1 = make<TMenuItem>("Cancela1").Menu(PopupMenu1).Caption("Cancela").ShortCut(VK_ESCAPE)
                 .OnClick(this, &TF_CEP::B_CancelaClick);

  Q_Cidade = make<TQuery>("Q_Cidade");
  Q_Cidade->DatabaseName = "Data_Base";
  Q_Cidade->SQL().SetText(R"(SELECT ID_CIDADE
  FROM ZELOR_FIN.CIDADE
 WHERE UF = :UF
   AND DESCRICAO = :DESCRICAO)");
  // The connection description, kept prepared for the lookups of this form.
  Q_Identificacao = make<TQuery>("Q_Identificacao");
  Q_Identificacao->DatabaseName = "Data_Base";
  Q_Identificacao->SQL().SetText(kIdentificacao);
  Q_CEP = make<TQuery>("Q_CEP");
  Q_CEP->DatabaseName = "Data_Base";
  Q_CEP->SQL().SetText(R"(SELECT CEP
  FROM ZELOR_FIN.CEP
 WHERE CEP = :CEP)");
}

std::string TF_CEP::DescricaoConexao() {
  // Fixed for a session: read again only when the library's connection changed.
  TDatabase* base = TDatabase::Find("Data_Base");
  // The handle's address serves only to recognise the session; it is compared and not used to
  // reach anything.
  const void* sessao = base ? static_cast<const void*>(base->Handle()) : nullptr;
  // Without a handle there is nothing to compare with, so the description is read again.
  if (!sessao || sessao != sessaoDescrita_) {
    descricao_ = Identificacao(*Q_Identificacao);
    // The handle is taken again after the query, because running it may have opened the connection
    // and so created the handle.
    sessaoDescrita_ = base ? static_cast<const void*>(base->Handle()) : nullptr;
  }
  return descricao_;
}

void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

// Clears Dados, checks the format, asks the service and fills Dados from the first reply row, then
// updates the tables. The format check comes before any setting or connection is used, so an empty
// or malformed code costs nothing and gives -1.
int32_t TF_CEP::Consulta(const std::string& pCEP) {
  Inicializa();
  // A code not written as 99999-999 is not sent.
  if (!FormatoCEP(pCEP)) return -1;
  try {
    std::string cep = pCEP;
    // Removes the hyphen for the service: "01310-100" is sent as "01310100". The format check
    // guarantees that it is the sixth character.
    Delete(cep, 6, 1);
    std::shared_ptr<ISDMCep> servico = ObtemServicoCEP(false, "");
    const std::string info = DescricaoConexao();
    const std::string chave = ChaveAcesso();
    const CepStructArray resposta = servico->ConsultaCep(chave, cep, info);
    if (resposta.empty()) return -1;
    const CepStruct& r = resposta.front();
    Dados.CodigoMunicipio = r.cod_munic;
    // The hyphen goes back in because the local table is searched and filled with the hyphenated
    // form.
    Dados.CEP = ComHifen(r.cep);
    Dados.Endereco = r.endereco;
    Dados.UF = r.uf;
    Dados.Municipio = r.nome_munic;
    Dados.Bairro = r.bairro;
    SincronizaTabelas();
    return 0;
  } catch (...) {
    // Dados may already be filled when the table update fails; it is cleared so that status 9 does
    // not come with a half-valid address.
    Inicializa();
    return 9;
  }
}

// Expects Dados filled by Consulta. The city is settled first because the postal-code row stores
// its ID, and it is found by state and name, not by the municipality code. Errors are left to the
// caller.
void TF_CEP::SincronizaTabelas() {
  Q_Cidade->Close();
  Q_Cidade->ParamByName("UF").SetAsString(Dados.UF);
  Q_Cidade->ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
  Q_Cidade->Open();
  const bool cidadeExiste = !Q_Cidade->IsEmpty();
  if (cidadeExiste) Dados.IDCidade = Q_Cidade->FieldByName("ID_CIDADE").AsFloat();
  Q_Cidade->Close();
  if (!cidadeExiste) {
    // Read before anything is written: a code that is not a number writes nothing.
    const double ibge = StrToFloat(Dados.CodigoMunicipio);
    // The new sequence value serves as both ID_CIDADE and CODIGO.
    const double id = ProximoSequencial("ZELOR_FIN.SQ_CIDADE");
    TQuery ins(nullptr);
    ins.DatabaseName = "Data_Base";
    ins.SQL().SetText(R"(INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)
VALUES (:ID_CIDADE, :CODIGO, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE))");
    ins.ParamByName("ID_CIDADE").SetAsFloat(id);
    ins.ParamByName("CODIGO").SetAsFloat(id);
    ins.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    ins.ParamByName("UF").SetAsString(Dados.UF);
    ins.ParamByName("CODIGO_MUNICIPIO_IBGE").SetAsFloat(ibge);
    ins.ExecSQL();
    Dados.IDCidade = id;
  }
  Q_CEP->Close();
  Q_CEP->ParamByName("CEP").SetAsString(Dados.CEP);
  Q_CEP->Open();
  const bool cepExiste = !Q_CEP->IsEmpty();
  Q_CEP->Close();
  // A code already stored is left as it is, even when the service now gives another street or
  // district.
  if (cepExiste) return;
  TQuery ins(nullptr);
  ins.DatabaseName = "Data_Base";
  ins.SQL().SetText(R"(INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO)
VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO))");
  ins.ParamByName("CEP").SetAsString(Dados.CEP);
  ins.ParamByName("LOGRADOURO").SetAsString(Dados.Endereco);
  ins.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
  ins.ParamByName("BAIRRO").SetAsString(Dados.Bairro);
  ins.ExecSQL();
}

int32_t TF_CEP::Pesquisa() {
  // Any ending other than OK returns here, before Consulta runs, so Dados keeps its earlier
  // content.
  if (ShowModal() != mrOk) return -2;
  std::string cep;
  // With no row to choose, the code stays empty and Consulta answers -1. Otherwise only the code
  // is taken from the row; the address is asked from the service again, which also updates the
  // tables.
  if (CDS->Active() && !CDS->IsEmpty()) cep = CDS->FieldByName("Cep").AsString();
  return Consulta(cep);
}

void TF_CEP::B_LocalizaClick(TObject*) {
  std::shared_ptr<ISDMCep> servico = ObtemServicoCEP(false, "");
  const std::string info = DescricaoConexao();
  const std::string chave = ChaveAcesso();
  // Errors reach the error form with their clear text; the previous rows stay.
  const CepStructArray resposta = servico->ConsultaEndereco(chave, edtEnd->Text(), edtBairro->Text(), edtMunic->Text(),
                                                            edtUf->Text(), spnLimite->Value(), info);
  // Emptied only after the service has answered, since everything before this line can raise.
  CDS->EmptyDataSet();
  for (const CepStruct& r : resposta) {
    CDS->Append();
    CDS->FieldByName("Cep").SetAsString(ComHifen(r.cep));
    CDS->FieldByName("Endereco").SetAsString(r.endereco);
    CDS->FieldByName("Bairro").SetAsString(r.bairro);
    CDS->FieldByName("Municipio").SetAsString(r.nome_munic);
    CDS->FieldByName("Uf").SetAsString(r.uf);
    CDS->Post();
  }
  // Appending leaves the cursor on the last row; going back to the first makes it the one OK takes
  // if the user selects nothing.
  CDS->First();
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
}

// Setting the modal result is what ends ShowModal in Pesquisa, which goes on to the lookup only
// for mrOk.
void TF_CEP::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_CEP::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
