#pragma once
// Observation texts of the sanitary certificates, one row of the editor's
// certificate-observation query at a time.
#include "platform/ui/DBCtrls.h"
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheCertificadoInspecao : public TCF_DetailGridXE {
 public:
  explicit TF_ParametrosVendaDetalheCertificadoInspecao(TComponent* owner);
  TDataSource* DS_Certificado;
  TLabel* LabelCodigo;
  TDBEdit* DBEditCodigo;
  TLabel* LabelObservacaoGeral;
  TDBMemo* DBMemoObservacaoGeral;
  TLabel* LabelObservacaoCorpo;
  TDBMemo* DBMemoObservacaoCorpo;
};
