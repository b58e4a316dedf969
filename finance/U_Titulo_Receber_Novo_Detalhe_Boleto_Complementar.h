#pragma once
// A complementary (or substitute) title for the title list's current title:
// the database generates it as a conversion of the current one; the form
// shows it and undoes it while its slip is not stored. Also the collection
// follow-up note and the refresh of the list's current row.
#include <string>

#include "framework/C_Consult_Form5.h"
#include "framework/C_DetailGrid5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public TF_Consult_Form5 {
 public:
  explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(TComponent* owner);

  TQuery* Q_NumeroTitulo;
  TQuery* Q_LocalizaTitulo;
  TQuery* Q_TituloReceberGerado;
  TDataSource* DS_TituloReceberGerado;
  TQuery* Q_VerificaBoleto;
  // The generated title as the bank-slip web service takes it.
  TQuery* Q_ParametrosPlugBoleto;
  TQuery* Q_Obs_Banco;
  TQuery* Q_SolicitaPlugBoleto;

  TLabel* Label_Cliente;
  TEdit* Edit_Conta_Contabil;
  TSpeedButton* b_conta_contabil;
  TLabel* Label_Conta_Contabil;
  TEdit* Edit_Especie_Cobranca;
  TSpeedButton* b_especie_cobranca;
  TLabel* Label_Especie_Cobranca;
  TEdit* Edit_Banco;
  TSpeedButton* b_banco;
  TLabel* Label_Banco;
  TEdit* Edit_Conta;
  TSpeedButton* b_conta;
  TLabel* Label_Conta;
  TDateEdit* DateEdit_Vencimento;
  TRadioGroup* RadioGroup_Valor;  // "Aberto" (VA) / "Atualizado" (VT)
  TLabel* Label_Valor;
  TEdit* Edit_Numero_Titulo;
  TSpeedButton* B_Gravar;
  TSpeedButton* B_Detalhe;
  TSpeedButton* B_Imprime;

  std::string v_origem_processo = "C";
  std::string v_numero_titulo;
  double v_sequencial_conta_corrente = 0;
  double OldCodBanco = 0;
  double NewCodBanco = 0;

  void FormShow(TObject* Sender) override;
  // The next free number after the title's instalment (see Q_NumeroTitulo).
  std::string GeraNumeroTitulo(double SequencialTitulo);
  void RadioGroup_ValorClick(TObject* Sender);
  void Edit_Conta_ContabilExit(TObject* Sender);
  void Edit_Especie_CobrancaExit(TObject* Sender);
  void Edit_BancoEnter(TObject* Sender);
  void Edit_BancoExit(TObject* Sender);
  void Edit_ContaExit(TObject* Sender);
  void b_contaClick(TObject* Sender);
  void b_conta_contabilClick(TObject* Sender);
  void b_especie_cobrancaClick(TObject* Sender);
  void b_bancoClick(TObject* Sender);
  void B_GravarClick(TObject* Sender);
  void B_DetalheClick(TObject* Sender);
  // The generated title's slip: the stored one shown (or sent again to the
  // web service and printed there), else made through the slip dialog.
  void B_ImprimeClick(TObject* Sender);

 private:
  TQuery* ListaTitulo() const;
  Variant CampoEditor(const char* campo) const;
  double Empresa(const char* campo) const;
  std::string NumeroDe(double SequencialTitulo);
  bool UtilizaEmpresaLocal() const;
};

// The generated title, read-only, through the complementary form's data source.
class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza : public TF_Consult_Form5 {
 public:
  TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(TComponent* owner, TDataSource* gerado);
};

// The collection follow-up note of a title, on the title editor's comment rows.
class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5 {
 public:
  TF_Acompanhamento_Titulo_Receber(TComponent* owner, TDataSource* Ds_Comentario);
  TDBMemo* DBRichEdit_Comentario;
  TCheckBox* CheckBox_Proximo;  // "Próximo Acompanhamento em"
  TDBEdit* DBDateEdit_Proximo;
  void FormShow(TObject* Sender) override;
  void CheckBox_ProximoClick(TObject* Sender);
};

// Reads the title list's current title again and shows the fresh values in
// its row without writing the title.
void AtualizaLinhaTituloReceber();
