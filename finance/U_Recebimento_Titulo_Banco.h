/*
 * Declares the modal dialog that gathers account, date, history and document for the posting.
 * FormShow reads operacao, so it must be set before the dialog is shown, and a modal result of
 * mrOk tells the opener that the posting was made.
 */
#pragma once
// The bank settlement of the staged titles: one bank movement for the total
// and one settlement row per title, posted together.
#include <memory>
#include <string>

#include "finance/U_Recebimento_Titulo.h"
#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

class TF_Recebimento_Titulo_Banco_Detalhe;

class TF_Recebimento_Titulo_Banco : public TFilter {
 public:
  explicit TF_Recebimento_Titulo_Banco(TComponent* owner);
  ~TF_Recebimento_Titulo_Banco() override;

  TEdit* Edit_Especie;
  TSpeedButton* b_especie;
  TDateEdit* DateEdit_Data;
  TLabel* Label_Total;
  TEdit* Edit_Historico;
  TSpeedButton* b_historico;
  TLabel* Label_Historico;
  TLabel* Label_Indice;
  TEdit* Edit_Documento;
  TEdit* Edit_Conta;
  TSpeedButton* b_conta;
  TLabel* Label_Banco;
  TLabel* Label_Nome_Banco;
  TLabel* Label_Agencia;
  TLabel* Label_Nome_Agencia;
  TLabel* Label_Nome_Conta;
  TDBGrid* DBGrid1;
  TSpeedButton* B_Modifica;
  TSpeedButton* B_Exclui;
  TQuery* Q_Work_Recebimento;

  std::string operacao;
  // Key of the account last accepted by Edit_ContaExit; 0 means no valid account and blocks
  // B_OKClick.
  double seq_conta = 0;
  // Drawn in FormShow only when geraDocumento_ is set; otherwise B_OKClick draws its own key.
  double seq_movimento_bancario = 0;

  void FormShow(TObject* Sender);
  // The history's description and species; `silencioso` keeps the empty-code message back.
  void VerificaHistorico(bool silencioso);
  void Edit_HistoricoExit(TObject* Sender);
  void Edit_ContaExit(TObject* Sender);
  void Edit_DocumentoExit(TObject* Sender);
  void b_historicoClick(TObject* Sender);
  void b_especieClick(TObject* Sender);
  void b_contaClick(TObject* Sender);
  void B_ModificaClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_OKClick(TObject* Sender) override;
  void B_CancelaClick(TObject* Sender) override;

 private:
  void AtualizaTotal();
  TF_Recebimento_Titulo_Banco_Detalhe* detalhe_ = nullptr;
  // Opened in FormShow and undone by the close handler unless the result is mrOk.
  finance::PontoDoDialogo ponto_;
  // Read at each show and kept until the next, so the document number and the movement key follow
  // the same choice.
  bool geraDocumento_ = false;
};
