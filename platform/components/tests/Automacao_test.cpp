// The automation stand-in: members by name, unknown ones refused by name,
// the own number's check digit, a trace without the password, the print.
#include <gtest/gtest.h>

#include "platform/components/Automacao.h"
#include "platform/components/DigitosBoleto.h"
#include "platform/rtl/Paths.h"

namespace {

// Each case pairs a path with the one part of it that the refusal must name. In the third case the
// unknown part sits in the middle, so the error has to name Nada and not the last part,
// LayoutBoleto.
TEST(Automacao, UnknownClassesAndMembersAreRefusedByName) {
  EXPECT_THROW(CreateOleObject("Outro.Componente"), EOleError);
  auto c = CreateOleObject("CobreBemX.ContaCorrente");
  const struct {
    const char* caminho;
    const char* membro;
  } casos[] = {{"CodigoAgenciaX", "CodigoAgenciaX"},
               {"PadroesBoleto.PadroesBoletoImpresso.Margem", "Margem"},
               {"PadroesBoleto.Nada.LayoutBoleto", "Nada"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caminho);
    try {
      c->Set(caso.caminho, Variant(1));
      ADD_FAILURE() << "accepted";
    } catch (const EOleError& e) {
      // The quotes belong to the search: a message that quoted the whole path would not contain
      // 'Nada' between its own quotes.
      EXPECT_NE(std::string(e.what()).find(std::string("'") + caso.membro + "'"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(c->Chama("Imprime"), EOleError);
  // names are matched without case, as automation does
  c->Set("codigoagencia", Variant(std::string("1234-7")));
  EXPECT_EQ(VarToStr(c->Get("CodigoAgencia")), "1234-7");
}

TEST(Automacao, DocumentsGetTheirCheckDigitAndPrintAsOnePdf) {
  auto c = CreateOleObject("CobreBemX.ContaCorrente");
  c->Set("PadroesBoleto.PadroesBoletoEmail.SMTP.Senha", Variant(std::string("segredo")));
  EXPECT_THROW(c->Chama("ImprimeBoletosSemPreview"), EOleError);  // no document
  // Add returns the index that the bracketed path below uses to reach the new document.
  const int i = c->Chama("DocumentosCobranca.Add").AsInteger();
  auto d = c->Objeto("DocumentosCobranca[" + std::to_string(i) + "]");
  d->Set("NossoNumero", Variant(std::string("1234567")));
  EXPECT_EQ(VarToStr(d->Get("NossoNumero")), "1234567");
  d->Set("CalculaDacNossoNumero", Variant(true));
  EXPECT_EQ(VarToStr(d->Get("NossoNumero")), "1234567" + std::to_string(DigitoModulo("1234567", 11)));
  d->Set("NomeSacado", Variant(std::string("Mercado")));
  // The password was set at the start of the test, so the trace has had its chance to record it.
  for (const std::string& linha : c->Rastro()) EXPECT_EQ(linha.find("segredo"), std::string::npos) << linha;

  std::string impresso;
  // The hook is shared by the whole class and captures a local by reference, so it must be reset
  // before this test returns.
  TObjetoAutomacao::ImprimeArquivo = [&](const std::string& arquivo) {
    impresso = arquivo;
    return true;
  };
  c->Chama("ImprimeBoletosSemPreview");
  TObjetoAutomacao::ImprimeArquivo = nullptr;
  ASSERT_FALSE(impresso.empty());
  // The file outlives the print call, so the test can read its signature and has to delete it
  // itself.
  EXPECT_EQ(rtl::ReadFileBytes(impresso).rfind("%PDF-", 0), 0u);
  std::remove(impresso.c_str());
  EXPECT_THROW(c->Chama("ImprimeBoletosSemPreview"), EOleError);  // nothing to print through
}

}  // namespace
