// The bank-slip kit: per bank, the bar code and typed line pass both checks
// and give back the value and due date; the PDF's bars decode to the code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/components/Boleto.h"
#include "platform/components/DigitosBoleto.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

namespace {

// One bank's inputs with the free field they must produce. An empty string leaves that input blank
// for the bank.
struct CasoBanco {
  const char* banco;
  const char* carteira;
  const char* nosso;
  const char* cedente;
  const char* convenio;
  // digits expected at positions 20-44 (the free field), '?' for a check digit
  const char* livre;
};

// Each pattern has 25 characters. For bank 341 it reads 109, 12345678, a check digit, agency 0123,
// account 04567, a check digit and 000. The two rows of bank 001 differ in the length of the
// agreement number: with seven digits the own number is padded to ten and agency and account are
// absent, while with six digits the own number takes five places and both appear.
const CasoBanco kBancos[] = {
    {"001", "18", "1234", "", "1234567", "0000001234567000000123418"},
    {"001", "18", "12345", "", "123456", "1234561234501230000456718"},
    {"33", "101", "123", "1234567", "", "91234567000000000123?0101"},
    {"104", "", "222333444", "123456", "", "123456?00010004222333444?"},
    {"237", "09", "52", "", "", "0123090000000005200045670"},
    {"341", "109", "12345678", "", "", "10912345678?012304567?000"},
    {"399", "CNR", "987", "7654321", "", "76543210000000000987????2"},
    {"399", "00", "987", "", "", "0000000987?01230004567001"},
    {"756", "1", "77", "1234567", "", "101230112345670000077?001"},
};

// Agency, account, due date and amount are the same for each bank, so the differences between free
// fields come from the bank's layout and the inputs in the table.
void Preenche(TgbTitulo& t, const CasoBanco& c) {
  t.Cedente.ContaBancaria.Banco.SetCodigo(c.banco);
  t.Cedente.ContaBancaria.CodigoAgencia = "0123";
  t.Cedente.ContaBancaria.NumeroConta = "4567";
  t.Cedente.CodigoCedente = c.cedente;
  t.Cedente.CodigoConvenio = c.convenio;
  t.Cedente.Nome = "Frigorífico Demo Ltda";
  t.Carteira = c.carteira;
  t.NossoNumero = c.nosso;
  t.NumeroDocumento = "123/1";
  t.Parcela = 1;
  t.DataVencimento = EncodeDate(2026, 12, 31);
  t.ValorDocumento = 1234.56;
  t.Sacado.Nome = "Mercado Bom Preço";
}

TEST(Boleto, EachBankGivesACodeAndLineThatPassBothChecksAndReadBack) {
  for (const CasoBanco& c : kBancos) {
    SCOPED_TRACE(std::string(c.banco) + " " + c.carteira);
    TgbTitulo t;
    Preenche(t, c);
    const TgbCodigoBarra b = t.CodigoBarra();
    ASSERT_EQ(b.Codigo.size(), 44u);
    ASSERT_EQ(b.LinhaDigitavel.size(), 47u);
    // Four characters are compared, so Codigo() has to give three digits even for the case entered
    // as "33".
    EXPECT_EQ(b.Codigo.substr(0, 4), t.Cedente.ContaBancaria.Banco.Codigo() + "9");
    EXPECT_TRUE(ValidaCodigoBarras(b.Codigo));
    EXPECT_TRUE(ValidaLinhaDigitavel(b.LinhaDigitavel));
    EXPECT_EQ(CodigoDaLinhaDigitavel(b.LinhaDigitavel), b.Codigo);
    // the value and due date as a reader takes them back
    EXPECT_EQ(b.Codigo.substr(9, 10), "0000123456");
    // The due date 2026-12-31 is 677 days after 2025-02-22, the day whose factor is 1000, so these
    // four digits read 1677.
    EXPECT_EQ(std::stoi(b.Codigo.substr(5, 4)), TgbTitulo::FatorVencimento(t.DataVencimento));
    const std::string livre = b.Codigo.substr(19);
    for (size_t i = 0; i < 25; ++i) {
      if (c.livre[i] != '?') {
        EXPECT_EQ(livre[i], c.livre[i]) << "position " << 20 + i << " of " << livre;
      }
    }
    EXPECT_FALSE(t.NossoNumeroImpresso().empty());
  }
}

// The factor has four digits and grows by one a day: 1000 on 2000-07-03 reaches 9999 on
// 2025-02-21, 8999 days later. The day before the first date is refused, and so is day 9000 of the
// second cycle, which would need 10000.
TEST(Boleto, TheDueDateFactorRestartsAtAThousandOnTheTwentySecondOfFebruary2025) {
  EXPECT_EQ(TgbTitulo::FatorVencimento(EncodeDate(2000, 7, 3)), 1000);
  EXPECT_EQ(TgbTitulo::FatorVencimento(EncodeDate(2025, 2, 21)), 9999);
  EXPECT_EQ(TgbTitulo::FatorVencimento(EncodeDate(2025, 2, 22)), 1000);
  EXPECT_EQ(TgbTitulo::FatorVencimento(EncodeDate(2025, 2, 23)), 1001);
  EXPECT_THROW(TgbTitulo::FatorVencimento(EncodeDate(2000, 7, 2)), Exception);
  EXPECT_THROW(TgbTitulo::FatorVencimento(EncodeDate(2025, 2, 22) + 9000), Exception);
}

// Each case starts from a slip that is accepted and spoils one input, so the error can only come
// from that input. The text is a fragment of the expected message.
TEST(Boleto, WhatNoBankLayoutHoldsIsRefusedInTheKitsWords) {
  struct Caso {
    std::function<void(TgbTitulo&)> muda;
    const char* texto;
  };
  const Caso casos[] = {
      {[](TgbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo("422"); }, "o banco 422 não tem regras"},
      {[](TgbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo(""); }, "(sem código)"},
      {[](TgbTitulo& t) { t.ValorDocumento = -0.01; }, "não pode ser negativo"},
      {[](TgbTitulo& t) { t.ValorDocumento = 100000000.00; }, "passa de dez dígitos"},
      {[](TgbTitulo& t) { t.NossoNumero = "123456789"; }, "nosso número (123456789) tem mais dígitos"},
      {[](TgbTitulo& t) { t.DataVencimento = EncodeDate(1999, 1, 1); }, "fora da faixa"},
  };
  for (const Caso& c : casos) {
    TgbTitulo t;
    Preenche(t, kBancos[5]);  // bank 341: own numbers of 8 digits
    c.muda(t);
    try {
      t.CodigoBarra();
      ADD_FAILURE() << "accepted: " << c.texto;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.texto), std::string::npos) << e.Message();
    }
  }
  // The largest amount that fits: 99999999.99 is 9999999999 cents, exactly ten digits, while the
  // refused 100000000.00 needs eleven.
  TgbTitulo t;
  Preenche(t, kBancos[5]);
  t.ValorDocumento = 99999999.99;
  EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), "9999999999");
}

// The widths of one pixel row of a gray image through the bars, from the
// first dark pixel: bar, space, bar ...
std::vector<int> Runs(const std::string& pgm, int row) {
  std::istringstream in(pgm);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  // A single whitespace character separates the header from the pixels. It must be consumed before
  // tellg, or each pixel would be read one place off.
  in.get();
  const size_t start = static_cast<size_t>(in.tellg()) + static_cast<size_t>(row) * static_cast<size_t>(w);
  std::vector<int> runs;
  bool dark = false;
  for (int x = 0; x < w; ++x) {
    // Without the unsigned cast, a white pixel of 255 could read as -1 where char is signed, and
    // would count as dark.
    const bool d = static_cast<unsigned char>(pgm[start + static_cast<size_t>(x)]) < 128;
    // White before the first bar is skipped, so even indexes are always bars and odd ones spaces.
    // Decode relies on this.
    if (runs.empty() && !d) continue;
    if (runs.empty() || d != dark) runs.push_back(0), dark = d;
    ++runs.back();
  }
  if (!runs.empty() && !dark) runs.pop_back();  // the quiet zone after the stop
  return runs;
}

// Interleaved 2 of 5 read back from the widths (narrow 3 px, wide 9 px at 300 dpi).
std::string Decode(const std::vector<int>& runs) {
  // The index is the digit. Each digit has five elements, two of them wide.
  static const char* const kPadroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  auto digit = [](const std::string& p) {
    for (int d = 0; d < 10; ++d)
      if (p == kPadroes[d]) return static_cast<char>('0' + d);
    return '?';
  };
  std::string out;
  // The first four runs are the start pattern and the last three the stop. Each ten runs between
  // them carry two digits, so a 44-digit code gives 4 + 22 * 10 + 3 = 227 runs.
  for (size_t i = 4; i + 10 <= runs.size() - 3; i += 10) {
    std::string a, b;
    // The bars spell the first digit of the pair and the spaces between them the second. The limit
    // of 6 lies midway between 3 and 9 pixels, which leaves room for rounding when the page is
    // drawn.
    for (size_t k = 0; k < 10; ++k) (k % 2 ? b : a) += runs[i + k] > 6 ? 'w' : 'n';
    out += digit(a);
    out += digit(b);
  }
  return out;
}

TEST(Boleto, TheSlipIsAPdfInTheUsersFolderWhoseBarsReadBackToTheCode) {
  TgbTitulo t;
  Preenche(t, kBancos[5]);
  t.Instrucoes.Add("  ");
  t.Instrucoes.Add(std::string("Após o vencimento cobrar multa de 2,00%. ") +
                   "Sujeito a protesto após 05 dias do vencimento, conforme o contrato de fornecimento entre as partes.");
  TStringList impressas;
  // An old entry is put in the list to show that GerarPDF replaces its contents: index 0 must hold
  // the first instruction afterwards.
  impressas.Add("velha");
  const std::string path = t.GerarPDF("X", "M", &impressas);
  // The name joins the own number 12345678 and the document number 123/1, whose slash becomes an
  // underscore because it cannot stand in a file name.
  EXPECT_EQ(path.rfind(rtl::UserTempFolder() + "Tit12345678123_1", 0), 0u) << path;
  // the long instruction wraps; the list holds the lines as printed
  ASSERT_GE(impressas.Count(), 3);
  EXPECT_EQ(impressas[0], "  ");
  EXPECT_EQ(impressas[1].rfind("Após o vencimento", 0), 0u);
  const std::string code = t.CodigoBarra().Codigo;

  const auto text = print_test::RunTool("pdftotext -layout '" + path + "' -").output;
  EXPECT_NE(text.find(t.CodigoBarra().LinhaDigitavelFormatada()), std::string::npos) << text;
  EXPECT_NE(text.find("Recibo do Pagador"), std::string::npos);
  EXPECT_NE(text.find("Mercado Bom Preço"), std::string::npos);
  EXPECT_NE(text.find("1.234,56"), std::string::npos);

  // Drops ".pdf", since pdftoppm adds the extension of its own output to the base name.
  const std::string base = path.substr(0, path.size() - 4);
  ASSERT_EQ(print_test::RunTool("pdftoppm -gray -r 300 -singlefile '" + path + "' '" + base + "'").status, 0);
  std::ifstream in(base + ".pgm", std::ios::binary);
  const std::string pgm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // a row through the middle of the bars, 206.5 mm from the top
  const int row = static_cast<int>(std::lround(206.5 / 25.4 * 300));
  // At 300 dpi the chosen height is 206.5 / 25.4 * 300, about pixel row 2439. Sampling the middle
  // keeps clear of the ends of the bars.
  EXPECT_EQ(Decode(Runs(pgm, row)), code);

  // A second reader, independent of Decode above. When the tool is absent the test fails instead
  // of passing with less checked.
  if (print_test::RunTool("command -v zbarimg").status == 0) {
    ASSERT_EQ(print_test::RunTool("pdftoppm -png -r 200 -singlefile '" + path + "' '" + base + "'").status, 0);
    const auto read = print_test::RunTool("zbarimg --quiet --raw '" + base + ".png'");
    EXPECT_NE(read.output.find(code), std::string::npos) << read.output;
  } else {
    ADD_FAILURE() << "zbarimg is missing (scripts/setup installs zbar-tools)";
  }
  for (const char* ext : {".pgm", ".png", ".pdf"}) std::remove((base + ext).c_str());

  // The slip that was just produced with "X" is refused with "V", so the cause is the first
  // argument and not the data.
  EXPECT_THROW(t.GerarPDF("V", "M", &impressas), Exception);
}

}  // namespace
