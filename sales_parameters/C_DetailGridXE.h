#pragma once
// Record editor: shows a list's current record modally and saves it in one
// transaction (joining and committing one the caller opened). Without the
// update right it runs read-only and asks nothing when it closes.
#include <functional>

#include "platform/db/FDClient.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/FormRules.h"
#include "sales_parameters/C_Global_FormXE.h"

using TSavedObject = ui::SavedControl;

class TCF_DetailGridXE : public TCF_Global_FormXE {
 public:
  explicit TCF_DetailGridXE(TComponent* owner);

  TSpeedButton* B_Novo;
  TSpeedButton* B_Grava;
  TSpeedButton* B_Sair;
  TPopupMenu* Detail_PopupMenu;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* Sair1;
  TPopupMenu* Child_PopupMenu;
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;

  // Entry 0 keeps the form's show routine; then at most 512 controls.
  ui::SavedControls SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  TFDQuery* MainTable = nullptr;
  int ButtonResult = 0;
  TWinControl* FirstTabField = nullptr;
  // Kept for descendants; the base calls neither.
  std::function<void()> OnCommit;
  std::function<void()> OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  void NovoRegistro(TFDQuery* MTable);
  void AlteraRegistro(TFDQuery* MTable);
  void ExcluiRegistro(TFDQuery* MTable, bool Pergunta, int Retorno);
  void ConsultaRegistro(TFDQuery* MTable);
  void Novo();
  void Altera();
  void Grava();
  void Cancela();
  void ExecutaOnExit();
  void CliqueTitulo(TColumn* Column);

  virtual void B_NovoClick(TObject* Sender);
  virtual void B_GravaClick(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char16_t& Key) override;
  void Notification(TComponent* c, TOperation op) override;

 private:
  void LeDireitos();
  void FimDaEdicao();
};
