#pragma once
// One delivery place of the customer open in the registry, edited through
// the record-editor protocol over the registry's qryLocalEntrega.
#include "framework/C_DetailGrid2.h"
#include "framework/U_CEP.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Local_Entrega : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Local_Entrega(TComponent* owner);

  TDBEdit* dbeCEP;
  TSpeedButton* sbPesquisaCEP;
  TDBEdit* dbeEndereco;
  TDBEdit* dbeNumero;
  TDBEdit* dbeBairro;
  TDBEdit* dbeCidade;
  TDBEdit* dbeUF;
  TDBEdit* dbeTelefone;
  TLabel* lbCNPJ;
  TDBEdit* dbeCNPJ;
  TDBEdit* dbeInscricaoEstadual;
  TDBEdit* dbeItinerario;
  TDBEdit* dbeNumeroMatricula;
  TDBEdit* dbeRazaoSocial;
  TDBEdit* dbeLatitude;
  TDBEdit* dbeLongitude;
  TDBEdit* dbePontoReferencia;

  void FormShow(TObject* Sender) override;
  void dbeCEPExit(TObject* Sender);
  void sbPesquisaCEPClick(TObject* Sender);

 private:
  bool EmEdicao() const;
  // The postal-code service's answer in the place; street and district locked when it names them.
  void Preenche(const TDadosCEP& d);
};
