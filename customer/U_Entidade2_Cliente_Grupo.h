#pragma once
// One product family and group the customer buys (ZELOR_FIN.GRUPO_CLIENTE),
// kept in a query of its own and applied into the registry's transaction.
#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_Grupo : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Grupo(TComponent* owner);
  ~TF_Entidade2_Cliente_Grupo() override;

  TQuery* qryGrupoCliente;
  TUpdateSQL* usqlGrupoCliente;
  TDataSource* dsGrupoCliente;
  TDBEdit* dbeFamilia;
  TDBEdit* dbeDescricaoFamilia;
  TDBEdit* dbegrupo;
  TSpeedButton* sbPesquisaFamilia;
  TSpeedButton* sbPesquisaGrupo;
  TDBEdit* dbeDescricaoGrupo;

  void PreparaDetalhe(int CCliente, int CFamilia, bool Insere, int CGrupo);
  void B_GravaClick(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  void Novo() override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void dbeFamiliaExit(TObject* Sender);
  void dbegrupoExit(TObject* Sender);
  // True when the link is stored.
  bool Salva();

 private:
  bool EmEdicao() const;
  int cliente_ = 0;
};

extern TF_Entidade2_Cliente_Grupo* F_Entidade2_Cliente_Grupo;
