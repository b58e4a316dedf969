#pragma once
// The postal-code lookup: one code through the postal-code web service, or a
// dialog searching addresses by street, district, city and state; the city
// and the code found are kept in the ERP's own tables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/ui/Builder.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"

struct TDadosCEP {
  double IDCidade = 0;
  std::string CodigoMunicipio;
  std::string CEP;
  std::string Endereco;
  std::string UF;
  std::string Municipio;
  std::string Bairro;
};

// One answer element of the service (namespace "urn:ActionWebService").
struct CepStruct {
  std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};
using CepStructArray = std::vector<CepStruct>;

// The service's port type "urn:U_SDM-ISDMCep".
class ISDMCep {
 public:
  virtual ~ISDMCep() = default;
  virtual CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) = 0;
  virtual CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                          const std::string& bairro, const std::string& nome_munic,
                                          const std::string& uf, int32_t limit, const std::string& pInfo) = 0;
};

// The service at `Addr`, or, when empty, at the configured host
// (ZELOR_CEP_HOST) followed by the call path; the description (UseWSDL) names
// that same path, so calls go there either way.
std::shared_ptr<ISDMCep> ObtemServicoCEP(bool UseWSDL = false, const std::string& Addr = "");
// "SR:... CL:... DB:... U:... UC:..." of the library's connection.
std::string IdentificacaoConexao();

class TF_CEP : public TForm {
 public:
  explicit TF_CEP(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TSpeedButton* B_Localiza;
  TPanel* Panel1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* Label6;
  TEdit* edtMunic;
  TEdit* edtUf;
  TEdit* edtEnd;
  TEdit* edtBairro;
  TSpinEdit* spnLimite;
  TClientDataSet* CDS;
  TDataSource* DS;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TcxGrid* cxGrid1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TMenuItem* N1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TQuery* Q_Cidade;
  TQuery* Q_CEP;
  TQuery* Q_Identificacao;

  TDadosCEP Dados;

  // 0 found, -1 not found (or not a code "99999-999"), 9 any failure.
  int32_t Consulta(const std::string& pCEP);
  // -2 when the dialog ends other than with OK; else Consulta of the chosen row.
  int32_t Pesquisa();
  void Inicializa();
  void SincronizaTabelas();

  void B_LocalizaClick(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);

 private:
  // The connection description of the library's current session.
  std::string DescricaoConexao();
  std::string descricao_;
  const void* sessaoDescrita_ = nullptr;
};

extern TF_CEP* F_CEP;
