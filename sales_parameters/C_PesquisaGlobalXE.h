#pragma once
// The library's search dialog: the caller's SELECT wrapped as a derived
// table, every row held in memory, searched and sorted through the two
// marker lines, and the chosen row's value of one column returned. The
// search value reaches the database as a bound parameter, never as text.
// Also the lookup field of the editors: a code edit, its search button
// (F3 in the edit clicks it) and the check that leaving the edit runs.
#include <functional>
#include <string>

#include "platform/db/FDClient.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobalXE : public TForm {
 public:
  explicit TF_PesquisaGlobalXE(TComponent* owner);

  TFDQuery* query;
  TDataSetProvider* dspMain;
  TClientDataSet* cdsMain;
  TDataSource* dsMain;
  TDBGrid* DBGrid1;
  TPanel* Panel1;
  TEdit* Word_Search;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Tabela;
  TPopupMenu* PopupMenu1;
  TMenuItem* Localizar1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Pesquisar1;

  // Null when the user cancels. Parameters the caller's SELECT names are
  // set on `query` beforehand (CreateParam); they keep their values.
  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
               const std::string& OrderField);
  // The comparison of a search: the operator and the bound value's name;
  // the value, with its wildcards, is bound as ValorPesquisa.
  std::string Predicado(const std::string& operador, const std::string& valor);
  std::string ValorPesquisa;

  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1DblClick(TObject* Sender);
  void OK1Click(TObject* Sender);
  void Cancela1Click(TObject* Sender);
  void Pesquisar1Click(TObject* Sender);
  void Localizar1Click(TObject* Sender);
  void Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Word_SearchChange(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void B_LocalizaClick(TObject* Sender);
  void FormShow(TObject* Sender);
  void cdsMainAfterOpen(TDataSet& DataSet);

 private:
  void Reabre();
};

// Same form and code; created at load, used by no screen.
class TF_PesquisaGlobal7 : public TF_PesquisaGlobalXE {
 public:
  using TF_PesquisaGlobalXE::TF_PesquisaGlobalXE;
  UI_CLASS(TF_PesquisaGlobal7)
};

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;

// A lookup field: F3 in the code edit clicks its button; the button focuses
// the edit, opens the search dialog and, on a choice, writes the code and
// runs the edit's exit handler at once.
struct TCampoPesquisa {
  std::function<std::string()> SQL;  // the SELECT, built when the button is clicked
  int ResultField = 1;
  int DefaultField = 2;
  int DefaultOperator = 1;
  // Parameters of the SELECT, set on the dialog's query before it opens.
  std::function<void(TFDQuery&)> Parametros;
  // Whether the button moves the focus to the edit before the search opens.
  bool FocaEdit = true;

  void Liga(TDBEdit* Edit, TSpeedButton* Botao);
};

// The three exit forms of a lookup field (the code field and its description
// field of the same record).
namespace CampoPesquisa {
// Plain: the description from the table, Null when the code is Null or unknown.
void Simples(TField& Codigo, TField& Descricao, const std::string& Tabela, const std::string& CampoDescricao,
             const std::string& Chave);
// Required: as plain; an unknown code shows the message (error box), clears
// the description (and the code when asked) and, when asked, ends silently.
void Obrigatorio(TField& Codigo, TField& Descricao, const std::string& Tabela, const std::string& CampoDescricao,
                 const std::string& Chave, const std::string& Mensagem, bool LimpaCodigo, bool Aborta);
// Guarded: as required, then `Condicao` of the found row; when it fails the
// message and a silent end.
void Condicionado(TField& Codigo, TField& Descricao, const std::string& Tabela, const std::string& CampoDescricao,
                  const std::string& Chave, const std::string& Mensagem, const std::function<bool()>& Condicao,
                  const std::string& MensagemCondicao);
}  // namespace CampoPesquisa
