#pragma once
// One sales agent of the customer open in the registry, with its visiting
// schedule, edited over the registry's Q_ClienteRepresentante.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Agente : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Agente(TComponent* owner);

  TDBEdit* dbeAgente;
  TSpeedButton* b_agente;
  TDBEdit* dbeFantasia;
  TDBRadioGroup* dbrgPeriodicidade;
  TLabel* lbDiaVisita;
  TDBComboBox* dbcDiaVisita;
  TLabel* lbDiaVisita2;
  TDBComboBox* dbcDiaVisita2;
  TLabel* lbDiaMes;
  TDBComboBox* dbcDiaMes;
  TDBEdit* dbeRota;
  TDBEdit* dbeSequencia;
  TDBEdit* dbeMediaCompra;
  TDBEdit* dbeLimitePedido;

  void FormShow(TObject* Sender) override;
  void FormActivate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void B_GravaClick(TObject* Sender) override;
  void Novo() override;
  void dbeAgenteExit(TObject* Sender);
  void b_agenteClick(TObject* Sender);
  void dbrgPeriodicidadeClick(TObject* Sender);
  // Clears and writes the day columns the periodicity does not use.
  void AjustaAgenda();

 private:
  bool Reativou();
};
