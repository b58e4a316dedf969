#pragma once
// The record-editor protocol of both generations, in one body: rights,
// read-only switch, save and delete in one transaction, close question.
// TF_DetailGrid2 and TF_DetailGrid5 derive from it (as separate class trees)
// and keep only their layout and the few points where the generations differ.
#include <functional>
#include <string>

#include "framework/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormRules.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

// While the goods-return wizard keeps its transaction open for a title of its
// own, the record editors it drives save into that transaction (under a
// savepoint) and commit nothing: the wizard commits or rolls back the whole
// return. The returns screens register the check when they load.
void RegistraModoDevolucao(std::function<bool()> Verifica);
bool ModoDevolucao();

// One switched control of the read-only mode. Entry 0 holds the form's show
// handler, the further entries the switched components. The table grows with
// the form, so every switchable component is switched and put back, however
// many the form owns.
using TSavedObject = ui::SavedControl;
using TSavedObjects = ui::SavedControls;

class TBaseDetailGrid : public TForm, public TBarraPadrao {
 public:
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* N1;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;
  TSpeedButton* B_Novo = nullptr;
  TSpeedButton* B_Grava = nullptr;
  TSpeedButton* B_Sair = nullptr;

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
  void ConsultaRegistro(TQuery* MTable);
  void Novo();
  void Altera();
  void Grava();
  void Cancela();
  void ExecutaOnExit();

  virtual void B_NovoClick(TObject* Sender);
  virtual void B_GravaClick(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);
  virtual void Novo1Click(TObject* Sender);
  virtual void Grava1Click(TObject* Sender);
  virtual void Sair1Click(TObject* Sender);
  virtual void FormActivate(TObject* Sender);
  virtual void FormClose(TObject* Sender, TCloseAction& Action);
  virtual void FormCreate(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
  virtual void FormShow(TObject* Sender);

 protected:
  // The first generation runs the exit handler inside Grava and asks fixed
  // texts; the second runs it from its buttons and translates its questions.
  enum class Geracao { Primeira, Segunda };
  TBaseDetailGrid(TComponent* owner, Geracao geracao);

  // Both popup menus; Modifica1's shortcut differs between the generations.
  void MontaMenus(TShortCut atalhoModifica);
  // The form's events and the three buttons, bound to the virtual handlers.
  void LigaEventos();
  void ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno);
  // The translation component that holds IDS_0 and IDS_1 (second generation).
  TsiLang* Textos = nullptr;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Where the protocol calls Novo and Grava: the first generation makes both
  // virtual for its descendants, the second keeps them plain.
  virtual void NovoDoProtocolo() { Novo(); }
  virtual void GravaDoProtocolo() { Grava(); }
  std::string Texto(const char* id, const char* portugues) const;
  // Cancels what an opening left unsaved.
  void FimDaEdicao();
  // B_Novo and Novo1 switched off for a user without insert rights.
  void AplicaDireitoInsercao();
  void RestauraSalvos();

  const Geracao geracao_;
  std::string LogZelor;
  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  bool NovoBloqueado = false;
};
