#pragma once
// The reason, new situation and observation of a customer's block or unblock
// by hand; the two block dialogs share the reason list and the situation field.
#include <string>

#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

// A reason list over the reasons view and a situation code with its search
// and description: what both block dialogs wire the same way.
struct CamposBloqueio {
  TQuery* Q_Motivo = nullptr;
  TComboBox* lista = nullptr;
  TEdit* motivo = nullptr;
  TEdit* situacao = nullptr;
  TSpeedButton* busca = nullptr;
  TLabel* descricao = nullptr;
  // The reason key of the chosen entry; -1 when none.
  int Chave() const;
  // Opens the reasons (`filtro` an extra condition or empty) into the list.
  void AbreMotivos(const std::string& filtro);
  // Chooses the entry of a reason key and copies its text into the reason.
  void EscolheChave(int chave);
  void CopiaMotivo();
  void MostraDescricao();
  void Pesquisa();
};
void LigaCamposBloqueio(TForm* form, CamposBloqueio& c);

class TF_Motivo_Bloqueio_Cliente : public TFilter {
 public:
  explicit TF_Motivo_Bloqueio_Cliente(TComponent* owner);

  TQuery* Q_Motivo;
  TComboBox* cbBloqueioCliente;
  TEdit* edit_motivo;
  TEdit* edit_situacao;
  TSpeedButton* b_situacao;
  TLabel* L_situacao;
  TMemo* edtObservacao;
  TCheckBox* cxCheckBox1;

  std::string v_tipo = "B";
  int v_chave_motivo = 1;
  void SetSituacaoAtual(const std::string& Situacao);

  void FormShow(TObject* Sender);
  void B_OKClick(TObject* Sender) override;

 private:
  CamposBloqueio campos_;
};

extern TF_Motivo_Bloqueio_Cliente* F_Motivo_Bloqueio_Cliente;

class TF_Historico_Cliente_Detalhe_Desbloqueio_Manual : public TFilter {
 public:
  explicit TF_Historico_Cliente_Detalhe_Desbloqueio_Manual(TComponent* owner);

  TLabel* Label_Aviso1;
  TLabel* Label_Aviso2;
  TQuery* Q_Motivo;
  TComboBox* CbBloqueioCliente;
  TEdit* Edt_Motivo;
  TEdit* Edt_Situacao;
  TSpeedButton* Sb_Situacao;
  TLabel* Lbl_Situacao;
  TMemo* edtObservacao;
  TCurrencyEdit* Edt_LimiteSolicitado;
  TLabel* Lbl_LimiteAguardandoAprovacao;

  int Chave() const { return campos_.Chave(); }
  void SetSituacao(const std::string& codigo);
  void B_OKClick(TObject* Sender) override;

 private:
  CamposBloqueio campos_;
};

class TF_Historico_Cliente_Detalhe_Bloqueio_Entidade : public TFilter {
 public:
  explicit TF_Historico_Cliente_Detalhe_Bloqueio_Entidade(TComponent* owner);

  TQuery* Q_Tipo_Entidade;
  TComboBox* cbTipoEntidade;
  TEdit* edMotivo;
  TLabel* lbAcao;

  double IdEntidade = 0;
  // The role of the chosen entry; 0 when there is none.
  double TipoEntidade() const;
  // 'D' when the party's latest block of the chosen role is a block, else 'B'.
  std::string Tipo() const { return tipo_; }
  void AbreTipos(double idEntidade);
  void CalculaAcao();
  void B_OKClick(TObject* Sender) override;

 private:
  std::string tipo_ = "B";
};
