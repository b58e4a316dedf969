/*
 * Extends the generic detail form with edits bound to the cheque's fields, lookup buttons for bank
 * and kind, and serial port components whose packets reach ComDataPacket1Packet as text. Showing
 * the form, starting a new record and saving override the base form's own steps. The reader
 * settings and mostra_valor are public members, so other code can reach them directly.
 */
#pragma once
// The editor of one post-dated cheque of a settlement, typed or read by the
// serial cheque reader.
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/devices/ComPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// A forward declaration is enough, because this class names the dialog only as the pointer type
// that Dialogo() returns.
class TF_Recebimento_Titulo_Cheque;

class TF_Recebimento_Titulo_Cheque_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Recebimento_Titulo_Cheque_Detalhe(TComponent* owner);
  ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

  TPanel* Panel_Dados;
  TDBEdit* DBEdit_Banco;
  TSpeedButton* b_banco;
  TLabel* Label_Banco;
  TDBEdit* DBEdit_Agencia;
  TDBEdit* DBEdit_Conta;
  TDBEdit* DBEdit_Cheque;
  TDBEdit* DBEdit_Valor;
  TDBEdit* DBEdit_Portador;
  TDBEdit* DBEdit_Especie;
  TSpeedButton* b_especie;
  TLabel* Label_Especie;
  TDBEdit* DBEdit_CodigoBarra;
  TSpeedButton* B_CodigoBarra;
  TDBEdit* DBEdit_Vencimento_Original;
  TDBEdit* DBEdit_Vencimento;
  TLabel* Label_Cliente;
  TLabel* Label_Empenho_Caption;
  TLabel* Label_Empenho;
  TSpeedButton* B_Porta;  // "Configurar"
  TComPort* ComPort1;
  TComDataPacket* ComDataPacket1;
  TComLed* ComLed1;

  // Set by "Adiciona": the cheque list was empty, the value is preset.
  bool mostra_valor = false;
  // Starts at 0, with Tipo_Leitor empty, until something assigns the reader settings.
  int utiliza_leitor_cheque = 0;
  std::string Tipo_Leitor;

  void FormShow(TObject* Sender) override;
  void B_NovoClick(TObject* Sender) override;
  void Grava() override;
  void ConfiguraLeitor();
  void ComDataPacket1Packet(TObject* Sender, const std::string& Str);
  void B_PortaClick(TObject* Sender);
  void B_CodigoBarraClick(TObject* Sender);
  void b_bancoClick(TObject* Sender);
  void b_especieClick(TObject* Sender);
  void DBEdit_BancoExit(TObject* Sender);
  void DBEdit_EspecieExit(TObject* Sender);
  void DBEdit_Vencimento_OriginalExit(TObject* Sender);
  void DBEdit_VencimentoExit(TObject* Sender);
  void DBEdit_CodigoBarraExit(TObject* Sender);
  // Hands the query straight to the base form. Defining the name here hides any base overload of
  // ExcluiRegistro from callers using this type.
  void ExcluiRegistro(TQuery* MTable) { TF_DetailGrid2::ExcluiRegistro(MTable); }

 private:
  TF_Recebimento_Titulo_Cheque* Dialogo() const;
  void EscreveLeitura(const std::string& pacote);
  bool Novo() const;
  void Q_Cheque_Antes_Post();
};

extern TF_Recebimento_Titulo_Cheque_Detalhe* F_Recebimento_Titulo_Cheque_Detalhe;
