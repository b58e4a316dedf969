#pragma once
// The receivable titles list: the holder of the title other screens work on,
// with its search panel, listing, export and approval report, and the save
// rules of a title (the events of its main query).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/print/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
 public:
  explicit TF_Titulo_Receber_Novo(TComponent* owner);
  ~TF_Titulo_Receber_Novo() override;

  // What a caller sets after creating the list and before showing the editor.
  bool cte = false;
  double id_cte = 0;
  bool consulta = false;
  bool ConsultaParametrosCobranca = false;
  bool AdiantamentoFornecedorDetalhe = false;
  double telaAdiantamentoFornecedor = 0;
  double id_adiantamento_fornecedor = 0;
  int plano_contas_unificado = 0;

  TQuery* Q_Titulo_Receber;
  TUpdateSQL* Upd_Titulo_Receber;
  TDataSource* DS_Titulo_Receber;
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TQuery* Q_RelatorioTituloReceber;
  TDBGrid* DBGrid1;

  TPanel* Panel1;
  TDBLookupComboBox* DBLookupComboBox1;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TEdit* Word_Search;
  TSpeedButton* B_Pesquisa;
  TRadioButton* rbMaiusculas;
  TRadioButton* rbMinusculas;
  TRadioButton* rbIdentico;
  TCheckBox* cbAbertos;
  TCheckBox* cbLiquidados;
  TCheckBox* cbVencidos;
  TSpeedButton* b_reabertura;
  TSpeedButton* b_exportar;
  TMenuItem* Exportar1;
  TOpenDialog* OpenDialog1;

  void FormShow(TObject* Sender) override;
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender) override;
  void B_ExcluiClick(TObject* Sender) override;
  void B_PrintClick(TObject* Sender) override;
  void B_PesquisaClick(TObject* Sender);
  void b_exportarClick(TObject* Sender);
  void DBLookupComboBox1CloseUp(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void cbSituacaoClick(TObject* Sender);

  // Whether the issue date of a title being inserted may be typed.
  bool habilitarDataEmissao(TDataSet& DataSet);
  // The issue-date window of a manual title; true when the save may go on.
  bool ValidaDataEmissao(TDataSet& DataSet);
  // The approval report of one title: stored as the title's attachment
  // (GeraArquivo 1) or previewed.
  void GeraRelatorio(double Chave, TDateTime Data, int GeraArquivo);
  // The report as the approval stores it (a PDF document), rendered from the
  // report query's current row.
  std::string RelatorioAprovacaoPdf();
  struct ArquivoRelatorio {
    std::string nome;
    std::vector<uint8_t> conteudo;
  };
  // The report of the report query's title rendered to its file and read back.
  ArquivoRelatorio PreparaRelatorioAprovacao();
  // The title's attachment row written (or replaced); commits nothing.
  void GravaRelatorioAprovacao(double Chave, const ArquivoRelatorio& Arquivo);

  // Events of the main query: the save rules of a title.
  void Q_Titulo_ReceberBeforeOpen(TDataSet& DataSet);
  void Q_Titulo_ReceberAfterOpen(TDataSet& DataSet);
  void Q_Titulo_ReceberAfterInsert(TDataSet& DataSet);
  void Q_Titulo_ReceberBeforePost(TDataSet& DataSet);
  void Q_Titulo_ReceberAfterPost(TDataSet& DataSet);
  void Q_Titulo_ReceberAfterEdit(TDataSet& DataSet);

 private:
  // Replaces the placeholder operator of one criteria block; only the
  // operators the panel offers are accepted.
  void AplicaOperadorCriterio(const std::string& Bloco, const std::string& Operador);
  void BindCriterio(int Indice, const std::string& Operador);
  // The transport-document link of the title just stored.
  void GravaLinkCte();
  void MontaRelatorioAprovacao(print::report::TBandedReport& r);
  std::string sql_anterior;
  bool reaplicandoVencimento_ = false;
  bool linkCtePendente_ = false;
};

extern TF_Titulo_Receber_Novo* F_Titulo_Receber_Novo;

// A query of its own on the library's database, for one statement.
std::unique_ptr<TQuery> ConsultaPropria();

// DiasEmissaoTituloAvulso: how many days back a manual title may be issued.
double DiasEmissaoTituloAvulso();
// The value rounded to 2 or 4 decimals, halves to even.
double ArredondaValor(int Decimais, double Valor);
