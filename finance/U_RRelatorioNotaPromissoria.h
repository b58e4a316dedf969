#pragma once
// The promissory note of each title under key 0 of the key list, with the
// due date and the value written out in words over two lines each.
#include <string>
#include <utility>

#include "framework/U_Relatorio_Default.h"
#include "platform/db/DBTables.h"

class TF_RRelatorioNotaPromissoria : public TF_Relatorio_Default {
 public:
  explicit TF_RRelatorioNotaPromissoria(TComponent* owner);
  ~TF_RRelatorioNotaPromissoria() override;
  const char* ClassName() const override { return "TF_RRelatorioNotaPromissoria"; }

  TQuery* Q_Relatorio;
  TQuery* Q_Titulos;

  // The due date in words: day, "dia(s) do mês de ", month, " do ano de ", year.
  static std::string DataPorExtenso(TDateTime data);
  static std::string ValorPorExtenso(double valor);
  // The text over two lines of a box `largura` mm wide in `fonte`, each padded with " *".
  static std::pair<std::string, std::string> DuasLinhas(const print::report::Font& fonte, double largura,
                                                        const std::string& texto);

 protected:
  void CompletaRelatorio(print::report::TBandedReport& relatorio) override;

 private:
  std::unique_ptr<print::DataSetRows> titulos_;
};
