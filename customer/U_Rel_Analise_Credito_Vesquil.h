#pragma once
// The page "Informações para Análise de Crédito": the customer's registry
// data, its titles and cheques of the period with days of delay, totals, the
// average delay and, when asked, its occurrences.
#include <string>
#include <vector>

#include "framework/U_Relatorio_Default.h"

class TF_Relatorio_Analise_Credito_Vesquil;

class TF_Rel_Analise_Credito_Vesquil : public TF_Relatorio_Default {
 public:
  explicit TF_Rel_Analise_Credito_Vesquil(TComponent* owner);

  // Lays the page out on the dialog's queries and choices.
  void Monta(TF_Relatorio_Analise_Credito_Vesquil& dialogo);

  TQRBand* QRBand1;        // column header: the period and the continuation captions
  TQRLabel* QRL_Periodo;
  TQRGroup* QRGroup1;       // customer header
  TQRLabel* QRL_Titulos;
  TQRLabel* QRL_Situacao;
  TQRLabel* QRL_Regiao;
  TQRDBText* QRDBText2;     // the tax number
  TQRBand* QRBand5;         // titles header
  TQRSubDetail* QRSubDetail1;
  TQRBand* QRBand_TitulosRodape;
  TQRLabel* QRL_TitulosVencidos;
  TQRLabel* QRL_TitulosAVencer;
  TQRLabel* QRL_TotalAbertoTitulos;
  TQRBand* QRBand6;         // cheques header
  TQRSubDetail* QRSubDetail2;
  TQRBand* QRBand7;         // cheques footer with the grand totals
  TQRLabel* QRL_ChequesVencidos;
  TQRLabel* QRL_ChequesAVencer;
  TQRLabel* QRL_TotalAbertoCheques;
  TQRLabel* QRL_TotalVencidos;
  TQRLabel* QRL_TotalAVencer;
  TQRLabel* QRL_TotalAberto;
  TQRBand* QRB_GroupFooter;
  TQRLabel* QRL_AtrasoMedio;
  TQRBand* QRBand_Ocorrencias;
  TQRRichText* QRRichText1;

  // Running values while the page prints.
  std::string Chave_Anterior;
  int contador = 0;
  int prazo = 0;
  double Total_Titulos_Vencidos = 0, Total_Aberto_Titulos = 0, Titulos_A_Vencer = 0;
  double total_vencer = 0, total_vencido = 0, saldo_total = 0;

 private:
  enum class Secao { Nenhuma, Titulos, Cheques };
  void MostraLegendas(Secao secao);
  Secao secao_ = Secao::Nenhuma;
  std::vector<TQRLabel*> legendasTitulos_, legendasCheques_;
  std::vector<TQRPrintable*> identificacaoTitulo_;
  TQRLabel* diasTitulo_ = nullptr;
  TQRLabel* diasCheque_ = nullptr;
  std::string chequeAnterior_;
  double chequesVencidos_ = 0, chequesAVencer_ = 0;
};

extern TF_Rel_Analise_Credito_Vesquil* F_Rel_Analise_Credito_Vesquil;

// The days text of a title row ("a vencer em - 3 dias", "c/atraso de 2 dias", ...).
std::string TextoDiasTitulo(double atraso, bool semAtraso, const std::string& situacao);
// The same for a cheque row, with its returned state.
std::string TextoDiasCheque(double atraso, bool semAtraso, const std::string& situacao);
// " - " when the summed delay is below 1, else |prazo / contador| as ",0.00".
std::string AtrasoMedio(int prazo, int contador);
