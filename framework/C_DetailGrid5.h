#pragma once
// Second-generation record editor base: the protocol of TF_DetailGrid2 with
// the pending exit handler run by the buttons and the close question before
// the save, translated message texts and a line-based sort of its grids.
#include <functional>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBGrids.h"

class TF_DetailGrid5 : public TForm {
 public:
  explicit TF_DetailGrid5(TComponent* owner);

  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* N1;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;
  TPanel* Panel_ToolBar;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TToolButton* Template_Separator1;
  TSpeedButton* B_Novo;
  TSpeedButton* B_Grava;
  TToolButton* Template_Separator2;
  TSpeedButton* B_Sair;
  TBevel* Bevel_Panel;
  TsiLang* siLang_F_DetailGrid5;

  TQuery* MainTable = nullptr;
  int ButtonResult = 0;
  TWinControl* FirstTabField = nullptr;
  std::function<void(bool)> OnCommit;
  std::function<void()> OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  void NovoRegistro(TQuery* MTable);
  void AlteraRegistro(TQuery* MTable);
  void ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno);
  void ConsultaRegistro(TQuery* MTable);
  void Novo();
  void Altera();
  void Grava();
  void Cancela();
  void ExecutaOnExit();
  void CliqueTitulo(TColumn* Column);

  void B_NovoClick(TObject* Sender);
  void B_GravaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Novo1Click(TObject* Sender);
  void Grava1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCreate(TObject* Sender);
  void FormKeyPress(TObject* Sender, char16_t& Key);
  void FormShow(TObject* Sender);

 protected:
  // A control freed while the read-only switch holds it leaves the table.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void FimDaEdicao();
  void AplicaDireitoInsercao();
  std::string LogZelor;
  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  bool NovoBloqueado = false;
};
