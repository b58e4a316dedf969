#pragma once
// First-generation record editor base: edits, modally, the current record of
// a query that belongs to another screen (usually a list's main query), and
// saves it in one transaction. Without update rights it runs read-only.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormRules.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

// One switched control of the read-only mode. Entry 0 holds the form's show
// handler, the further entries the switched components. The table grows with
// the form, so every switchable component is switched and put back, however
// many the form owns.
using TSavedObject = ui::SavedControl;
using TSavedObjects = ui::SavedControls;

namespace DetailGrid {
// The read-only switch shared by both generations: records and switches off
// every speed button and menu item (but the close ones) and makes data grids
// read-only; recording stops at the table's last entry.
void SalvaObjetos(TCustomForm& form, TSavedObjects& salvos, int& count, const TComponent* botaoSair,
                  const TComponent* itemSair);
void RestauraObjetos(TCustomForm& form, TSavedObjects& salvos, int& count);
// Enter moves to the next control, to the next column in a data grid, and
// starts a new line in a memo.
void TeclaEnter(TCustomForm& form, char16_t& Key);
// Takes the pending exit handler off a data-aware edit, takes the focus away
// (the edit writes its field), runs the handler, and puts both back.
void ExecutaOnExit(TCustomForm& form, bool qualquerControle);
// The change, the apply of the cached updates, the editor's commit step and
// the commit, in the caller's transaction when one is open (and then
// committing it); on any error: rollback, `desfaz`, and the error again.
void AplicaNaTransacao(TQuery& tabela, const std::function<void()>& altera, const std::function<void()>& aposAplicar,
                       const std::function<void()>& desfaz);
}  // namespace DetailGrid

class TF_DetailGrid2 : public TForm {
 public:
  explicit TF_DetailGrid2(TComponent* owner);

  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* N1;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;
  TsiLang* siLang_F_DetailGrid2;
  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_Novo;
  TSpeedButton* B_Grava;
  TSpeedButton* B_Sair;

  TQuery* MainTable = nullptr;
  int ButtonResult = 0;
  TWinControl* FirstTabField = nullptr;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // Runs inside the transaction after the apply: true for a deletion.
  std::function<void(bool)> OnCommit;
  std::function<void()> OnCancel;

  void NovoRegistro(TQuery* MTable);
  void AlteraRegistro(TQuery* MTable);
  void ExcluiRegistro(TQuery* MTable);
  void ConsultaRegistro(TQuery* MTable);
  virtual void Novo();
  virtual void Grava();
  void Altera();
  void Cancela();
  void ExecutaOnExit();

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
  // Cancels what an opening left unsaved.
  void FimDaEdicao();
  std::string LogZelor;
  TWinControl* CurrentComponent = nullptr;
  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  // B_Novo and Novo1 switched off for a user without insert rights.
  bool NovoBloqueado = false;
  void AplicaDireitoInsercao();
};
