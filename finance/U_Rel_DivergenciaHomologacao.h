#pragma once
// The report of the slip parameters that differ from the approved ones, for
// one account, collection kind and title. Never shown itself, only previewed.
#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"

class TF_Rel_DivergenciaHomologacao : public TFilter {
 public:
  explicit TF_Rel_DivergenciaHomologacao(TComponent* owner);
  const char* ClassName() const override { return "TF_Rel_DivergenciaHomologacao"; }

  TQuery* Q_DivergenciaHomologacaoBoleto;
  std::string Usuario, Titulo;

  void Pr_ImprimeDivergenciaHomologacao(double SequencialContaCorrente, double IdEspecieCobranca, double SequencialTitulo);
};
