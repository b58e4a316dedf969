#pragma once
// The conversion of the staged titles into new titles of the same total
// (as a rule promissory notes), and the editor of one new title.
#include <string>
#include <vector>

#include "finance/U_Recebimento_Titulo.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Recebimento_Titulo_Conversao_Detalhe;

class TF_Recebimento_Titulo_Conversao : public TFilter {
 public:
  explicit TF_Recebimento_Titulo_Conversao(TComponent* owner);

  TQuery* Q_Total;
  TQuery* Q_Titulo_Destino;
  TUpdateSQL* Upd_Titulo_Destino;
  TDataSource* DS_Titulo_Destino;
  TLabel* Label_Cliente;
  TDBGrid* DBGrid_Origem;
  TSpeedButton* B_Exclui_Origem;  // "E&xclui"
  TLabel* Label_Total;
  TDBGrid* DBGrid_Destino;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Modifica;
  TSpeedButton* B_Exclui;
  TSpeedButton* B_Imprime;
  TLabel* Label_Total_Destino;
  TF_Recebimento_Titulo_Conversao_Detalhe* F_Detalhe = nullptr;

  double valor_novo_titulo = 0;

  void FormShow(TObject* Sender);
  void B_Exclui_OrigemClick(TObject* Sender);
  void B_AdicionaClick(TObject* Sender);
  void B_ModificaClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void B_OKClick(TObject* Sender) override;
  void B_CancelaClick(TObject* Sender) override;
  void Q_Titulo_DestinoAfterInsert(TDataSet& DataSet);
  void Q_Titulo_DestinoBeforePost(TDataSet& DataSet);

 private:
  void TotalDestino();
};

class TF_Recebimento_Titulo_Conversao_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Recebimento_Titulo_Conversao_Detalhe(TComponent* owner);

  TPanel* Panel_Dados;
  TDBEdit* DBEdit_Numero;
  TLabel* Label_Cliente;
  TDBEdit* DBEdit_Empenho;
  TLabel* Label_Empenho_Caption;
  TDBEdit* DBEdit_Banco;
  TDBEdit* DBEdit_Empresa;
  TDBEdit* DBEdit_Especie;
  TDBEdit* DBEdit_Representante;
  TDBEdit* DBEdit_Especie_Cobranca;
  TDBEdit* DBEdit_Empresa_Local;
  TDBEdit* DBEdit_Emissao;
  TDBEdit* DBEdit_Vencimento_Original;
  TDBEdit* DBEdit_Vencimento;
  TDBEdit* DBEdit_Valor;
  TDBEdit* DBEdit_Multa;
  TDBEdit* DBEdit_Mora;
  TDBEdit* DBEdit_Desconto;
  TDBEdit* DBEdit_Data_Desconto;
  TDBEdit* DBEdit_Indice;
  TDBEdit* DBEdit_Despesas;
  TDBEdit* DBEdit_Numero_Banco;
  TDBMemo* DBMemo_Observacao;
  TDBEdit* DBEdit_Origem;

  int plano_contas_unificado = 0;
  TLabel* Label_Empresa;
  TLabel* Label_Banco;

  // A code field's search (F3 or its button) and its exit rule.
  struct Codigo {
    TDBEdit* campo;
    TSpeedButton* botao;
    std::string pesquisa;  // the search statement
    int coluna;            // the search's result column
    bool palavra;          // word search
    std::string leitura;   // the exit's statement: one column for :CODIGO
    const char* destino;   // the field it fills, or nullptr for `rotulo`
    TLabel* rotulo;
  };
  std::vector<Codigo> codigos;
  void CodigoExit(const Codigo& c);
  void CodigoPesquisa(const Codigo& c);

  void FormShow(TObject* Sender) override;
  void DBEdit_Vencimento_OriginalExit(TObject* Sender);
  void DBEdit_DescontoExit(TObject* Sender);
  void DBEdit_Data_DescontoEnter(TObject* Sender);
  void ExcluiRegistro(TQuery* MTable) { TF_DetailGrid2::ExcluiRegistro(MTable); }
};
