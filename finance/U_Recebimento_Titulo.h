#pragma once
// The settlement of a customer's open receivable titles during a goods
// return: staging in the work table, single-title postings, the dialogs of
// the bank, cheque and conversion kinds, and the settled movements with
// their undo.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Recebimento_Titulo : public TF_Single_Form {
 public:
  explicit TF_Recebimento_Titulo(TComponent* owner);
  ~TF_Recebimento_Titulo() override;

  // The work query and its data source, shared with the dialogs.
  TQuery* Q_Recebimento_Titulo;
  TUpdateSQL* Upd_Recebimento_Titulo;
  TUpdateSQL* Upd_Modifica;
  TDataSource* DS_Recebimento_Titulo;
  TQuery* Q_Titulo_Aberto;
  TDataSource* DS_Titulo_Aberto;
  TQuery* Q_Local;
  TDataSource* DS_Local;
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TQuery* Q_Movimento;
  TUpdateSQL* Upd_Movimento;
  TQuery* Q_Cheque_Pre;
  TUpdateSQL* Upd_Cheque_Pre;
  TDataSource* DS_Cheque_Pre;
  TQuery* Q_Tipo_Baixa;
  TDataSource* DS_Tipo_Baixa;
  TQuery* Q_Baixa;
  TDataSource* DS_Baixa;
  TQuery* Q_Detalhe;
  TDataSource* DS_Detalhe;

  // Header.
  TPanel* Panel_Cabecalho;
  TDBLookupComboBox* DBLookupComboBox1;  // Local
  TDBLookupComboBox* DBLookupComboBox3;  // Empresa
  TDateEdit* DataBase;
  TComboBox* ComboBox1;  // criterion
  TCurrencyEdit* Edit2;  // customer
  TSpeedButton* b_cliente;
  TLabel* Label2;  // customer name
  TCurrencyEdit* Edit_Mes;
  TSpeedButton* b_executa;
  TSpeedButton* b_detalhes;

  TPageControl* PageControl1;
  TPopupMenu* PopupMenu1;  // the first tab's and the header's: F9 runs the title query
  TPopupMenu* PopupMenu2;  // the second tab's: F9 runs the movement list, Esc leaves
  // "Títulos Pendentes".
  TTabSheet* TabSheet1;
  TCurrencyEdit* Edit_Tipo_Baixa;
  TSpeedButton* b_tipo_baixa;
  TLabel* Label_Tipo_Baixa;
  TSpeedButton* b_baixar;
  TDBGrid* DBGrid1;
  // "Títulos Liquidados".
  TTabSheet* TabSheet2;
  TDateEdit* DateEdit_Inicial;
  TDateEdit* DateEdit_Final;
  TDBLookupComboBox* DBLookupComboBox_Tipo;
  TSpeedButton* b_executa_baixa;
  TDBGrid* DBGrid_Movimento;
  TSpeedButton* b_cancelar_movimento;  // "C&ancelar"
  TSpeedButton* b_imprime;             // "Im&prime"
  TLabel* Label_Valor_Total;
  TLabel* Label_Quantidade;
  TDBGrid* DBGrid_Detalhe;
  TSpeedButton* b_cancelar_titulo;  // "Ca&ncelar"
  TSpeedButton* b_modifica;         // "&Modifica"

  std::string v_tipo_baixa;
  double v_total_cheques_inserido = 0;
  int permite_cancelar = 0;
  bool devolucao = false;
  bool devolucao_integral = false;
  // The open-title statement of the goods return, handed over by its opener.
  std::string sql_titulo_aberto_devolucao;

  void FormShow(TObject* Sender) override;
  void Reativa_Sql(TObject* Sender);
  void b_executaClick(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void Edit_Tipo_BaixaExit(TObject* Sender);
  void b_tipo_baixaClick(TObject* Sender);
  void b_baixarClick(TObject* Sender);
  void b_detalhesClick(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void b_executa_baixaClick(TObject* Sender);
  void Q_BaixaAfterScroll(TDataSet& DataSet);
  void b_cancelar_movimentoClick(TObject* Sender);
  void b_cancelar_tituloClick(TObject* Sender);
  void b_modificaClick(TObject* Sender);
  void b_imprimeClick(TObject* Sender);

  // The kind of the current movement row: 'T' single title, 'B' bank,
  // 'C' cheque, 'V' conversion, ' ' none.
  char TipoMovimento() const;
  // The local company of the open-title list's current title (0 without one).
  double EmpresaLocal() const;
  // Account code of an account number under the company-or-head rule for
  // the local company; Null for an empty number or no match.
  Variant CodigoConta(const std::string& conta) const;
  // Points the work query back at the work table, with an extra condition.
  void TextoTrabalho(const std::string& filtro);
  // Reads the eight staging flags and the four accounts; false without a row.
  bool LeParametros();

 private:
  struct Parametros {
    std::string conta[4];  // Rec_Acrescimo1, Rec_Acrescimo2, Rec_Desconto1, Rec_Desconto2
    int multa1 = 0, mora1 = 0, multa2 = 0, mora2 = 0;
    int descontoAte1 = 0, abatimento1 = 0, descontoAte2 = 0, abatimento2 = 0;
  } parametros_;
  bool tipoBaixaAberta_ = false;
  // Account codes by number for one "&Baixar" (the local company is that of its titles).
  mutable std::map<std::string, Variant> contas_;
  void CriaTabelaTrabalho();
  // The fields staging reads of a title and writes to its row, found by
  // name once for each data set's fields.
  struct CamposEstagio {
    uint64_t titulos = 0, trabalho = 0, codigos = 0;
    std::vector<TField*> t, w, c;
  } campos_;
  // One title's row, staged on the day and kind given.
  void Estagia(double& total, TDateTime dia, double tipo);
  void PostaTituloUnico();
  void Q_Recebimento_TituloBeforePost(TDataSet& DataSet);
};

extern TF_Recebimento_Titulo* F_Recebimento_Titulo;

namespace finance {
// One posting as one unit: `body` runs in a transaction (the connection's
// open one, else a new one) after a savepoint and is committed; any failure
// undoes the body's work to the savepoint, leaves the work before it
// pending, and raises again.
void PostaEmUmaTransacao(const std::function<void()>& body);
// A dialog's own work: taken when it opens, undone to on cancel, so that a
// caller's open transaction keeps what it had.
class PontoDoDialogo {
 public:
  void Abre();
  // Undoes the dialog's work (the whole transaction when the dialog began it).
  void Desfaz();

 private:
  bool externa_ = false;
  bool aberto_ = false;
};
// The titles' own settlement columns follow their receipts (the bank, cheque
// and single-title rows): VALOR_RECEBIDO is the money received; once nothing
// is left open, DATA_BAIXA, CODIGO_TIPO_BAIXA and USUARIO_BAIXA say when,
// how and by whom (a posting gives its date and kind; an undo, with none,
// keeps what a title still settled had), and they are cleared when an undo
// reopens the title. Each posting and undo runs it for its titles, in its
// own transaction.
void AtualizaBaixaTitulos(const std::vector<Variant>& titulos, const Variant& data = Variant(),
                          const Variant& tipo = Variant());
// The titles a statement lists (first column).
std::vector<Variant> TitulosDe(const std::string& sql, const std::function<void(TQuery&)>& binds);
// A single-title settlement (RECEBIMENTO_FATURA) of the work row `w` as it stands.
void InsereRecebimentoFatura(TDataSet& w);
// Runs a statement with its parameters set by `binds`.
void ExecutaSQL(const std::string& sql, const std::function<void(TQuery&)>& binds = nullptr);
// Opens a query of its own; the caller reads it while it lives.
std::unique_ptr<TQuery> AbreSQL(const std::string& sql, const std::function<void(TQuery&)>& binds = nullptr);
// A configuration column as an integer; 0 without a row or a value.
int Configuracao(const std::string& coluna);
// The total of a field over a data set's rows.
double SomaCampo(TDataSet& ds, const char* campo);
}  // namespace finance
