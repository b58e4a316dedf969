#pragma once
// The credit-analysis report of one customer, or of its whole network: the
// filter dialog that holds the report's queries.
#include "framework/C_Print_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Relatorio_Analise_Credito_Vesquil : public TF_Print_Form {
 public:
  explicit TF_Relatorio_Analise_Credito_Vesquil(TComponent* owner);
  ~TF_Relatorio_Analise_Credito_Vesquil() override;

  TQuery* Q_Cliente;
  TQuery* Q_Representante;
  TQuery* Q_Titulo;
  TQuery* Q_Cheque;
  TQuery* Q_Ocorrencia;
  TQuery* qryMatrizFilial;
  TQuery* Q_Verifica_Cliente;
  TEdit* Edit_Cliente;
  TSpeedButton* b_cliente;
  TLabel* Label1;
  TDateEdit* DateEdit1;
  TDateEdit* DateEdit2;
  TRadioGroup* RG_Titulos;
  TCheckBox* CheckBox_Ocorrencia;

  void SetConsiderarRede(bool v) { FConsiderarRede = v; }
  bool ConsiderarRede() const { return FConsiderarRede; }

  void FormShow(TObject* Sender) override;
  void Edit_ClienteExit(TObject* Sender);
  void b_clienteClick(TObject* Sender);
  void B_VisualizaClick(TObject* Sender) override;
  void B_ImprimeClick(TObject* Sender) override;
  // Checks the period, fills the key list 1 and reopens the queries; false
  // when a check stopped it (with its message given).
  bool Prepara();
  void PreparaClientesRelatorio();
  // "A", "L" or "T" by the titles choice.
  std::string Situacao() const;

 private:
  void Imprime(bool imprimir);
  bool FConsiderarRede = false;
};

extern TF_Relatorio_Analise_Credito_Vesquil* F_Relatorio_Analise_Credito_Vesquil;
