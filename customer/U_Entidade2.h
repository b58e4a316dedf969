#pragma once
// The list of parties: filtered by the roles they play and their active
// flag, searched by one column with a bound value, sorted by a title click.
// New, change and delete go through the party editor.
#include <string>

#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2 : public TF_EntryGrid2 {
 public:
  explicit TF_Entidade2(TComponent* owner);

  TQuery* qryEntidades;
  TDataSource* DS_Entidades;
  TQuery* Q_Tipo_Entidade;
  TQuery* qryExcluiEntidade;
  TGroupBox* gbPapeis;
  TCheckBox* CheckBox1;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TCheckBox* CheckBox4;
  TCheckBox* CheckBox5;
  TCheckBox* CheckBox6;
  TCheckBox* CheckBox7;
  TCheckBox* CheckBox8;
  TCheckBox* cbxTerceiro;
  TCheckBox* ckTodas;
  TComboBox* cxRGAtivas;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TEdit* Word_Search;
  TButton* B_Pesquisa;
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;
  TDBGrid* ListaEntidades;
  TSpeedButton* B_PreCadastro;
  TToolButton* DivisorPreCadastro;
  TMenuItem* PreCadastros1;

  // LOAD 1, ALL 2, INSERT 4, UPDATE 8, DELETE 16, FILTER 32, PRINT 64.
  int Direitos = 0;
  std::string SQL_Inicial;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormDestroy(TObject* Sender) override;
  void Atualiza_Grid();
  void CheckBoxClick(TObject* Sender);
  void ckTodasClick(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void ListaEntidadesTitleClick(TColumn* Column);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_PrintClick(TObject* Sender) override;
  void B_PreCadastroClick(TObject* Sender);
  // Registers or edits a driver as a contract worker for a vehicle registry.
  void entidadeTerceiroPeloCadastroVeiculo(const std::string& operacao, TDataSet* table);

 private:
  TCheckBox* caixas_[9] = {};
  bool atualizando_ = false;
  bool permitePreCadastro_ = false;
  void Parametros();
  void AplicaDireitos();
};

extern TF_Entidade2* F_Entidade2;
