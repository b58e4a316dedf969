#pragma once
// The company-registry lookup: a company's registration by CNPJ and state
// through the electronic-document manager's HTTP API, kept a day in a cache;
// as a dialog it also checks the postal code found and lets the user pick
// the registry's or the postal-code service's address.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/U_CEP.h"
#include "platform/net/Http.h"
#include "platform/ui/Editors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

struct TXMLCadastro {
  std::string XML;
  std::string SituacaoRetorno;
  std::string MotivoRetorno;
  std::string SituacaoCadastro;
  std::string Nome;
  std::string Fantasia;
  std::string CNPJ;
  std::string IE;
  std::string Endereco;
  std::string Numero;
  std::string Bairro;
  std::string Cidade;
  std::string CEP;
  std::string UF;
  std::string RegimeApuracao;
  std::string CNAE;
};

class TF_SEFAZ : public TForm {
 public:
  explicit TF_SEFAZ(TComponent* owner);
  ~TF_SEFAZ() override;

  TComboBox* cmbUF;
  TLabel* Label1;
  TLabel* LTipoDocumento;
  TEdit* edDocumento;
  TLabel* Label3;
  TLabel* LProgresso;
  TPanel* Panel1;
  TRadioButton* R_endereco1;
  TRadioButton* R_endereco2;
  TLabel* L_nome;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* L_cep;
  TcxButton* cxButton1;
  TcxButton* b_confirmar;

  TXMLCadastro XMLCadastro;

  // 0 enabled, 1 found but not enabled, -1 not answered or any other status.
  int32_t ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
  // The dialog; its result code.
  int32_t ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ);
  void Inicializa(double CodigoEmpresa);
  std::string NomeDocumento() const;
  // The text between the first "<tag>" and the first "</tag>"; empty when either is missing.
  static std::string GetValueTag(const std::string& sTag, const std::string& sXML);
  static bool FindString(const std::string& sSubString, const std::string& sString);
  // The request itself, into `Cadastro`; never raises.
  static void ConsultaEDoc(const std::string& Documento, const std::string& UF, TXMLCadastro& Cadastro);

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void cmbUFKeyPress(TObject* Sender, char16_t& Key);
  void cxButton1Click(TObject* Sender);
  void b_confirmarClick(TObject* Sender);

  int32_t Resultado() const { return _Resultado; }
  TF_CEP* CEP() const { return _F_CEP; }

 private:
  void Progresso(const std::string& texto);
  double _CodigoEmpresa = 0;
  TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
  std::string _Documento;
  int32_t _Resultado = -1;
  TF_CEP* _F_CEP = nullptr;
  int32_t v_Height = 0;
};

extern TF_SEFAZ* F_SEFAZ;
