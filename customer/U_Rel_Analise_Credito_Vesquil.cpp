#include "customer/U_Rel_Analise_Credito_Vesquil.h"

#include <cmath>

#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"
#include "platform/rtl/SysUtils.h"

TF_Rel_Analise_Credito_Vesquil* F_Rel_Analise_Credito_Vesquil = nullptr;

namespace {
std::string Dias(double n) { return FormatFloat("0", std::fabs(n)); }
}  // namespace

std::string TextoDiasTitulo(double atraso, bool semAtraso, const std::string& situacao) {
  if (semAtraso) return "";
  if (atraso < 0 && situacao == "A") return "a vencer em - " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "A") return "atrasado - " + Dias(atraso) + " dias";
  if (atraso < 0 && situacao == "L") return "c/antec.de " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "L") return "c/atraso de " + Dias(atraso) + " dias";
  return "";
}

std::string TextoDiasCheque(double atraso, bool semAtraso, const std::string& situacao) {
  if (semAtraso) return "";
  if (atraso < 0 && situacao == "A") return "a vencer em - " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "A") return "atrasado - " + Dias(atraso) + " dias";
  if (atraso < 0 && situacao == "L") return "pago c/antec.de " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "L") return "pago c/atraso de " + Dias(atraso) + " dias";
  if (atraso > 0 && situacao == "D") return "devolvido a - " + Dias(atraso) + " dias";
  return "";
}

std::string AtrasoMedio(int prazo, int contador) {
  if (prazo < 1 || contador == 0) return " - ";
  return FormatFloat(",0.00", std::fabs(static_cast<double>(prazo) / contador));
}

TF_Rel_Analise_Credito_Vesquil::TF_Rel_Analise_Credito_Vesquil(TComponent* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Rel_Analise_Credito_Vesquil");
  ReportTitle = "Informações para Análise de Crédito";
  QRLabel1->Caption = ReportTitle;
  PrintIfEmpty = true;
}

void TF_Rel_Analise_Credito_Vesquil::Monta(TF_Relatorio_Analise_Credito_Vesquil& dialogo) {
  DataSet = dialogo.Q_Titulo->IsEmpty() ? dialogo.Q_Cliente : dialogo.Q_Titulo;
}
