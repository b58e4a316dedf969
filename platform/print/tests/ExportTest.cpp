/*
 * Checks the file exports by reading the results back with other means. One small table, Titles,
 * goes through WriteXlsx under both cell typings, and unzip plus ReadSheet show the cells; CSV is
 * compared byte for byte, and merged PDFs go through qpdf and pdftotext. The failure cases also
 * check that no output file is left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/print/Export.h"
#include "platform/print/Render.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/rtl/Exceptions.h"

using namespace print_test;
using print::FieldKind;

namespace {

// Values are texts in Brazilian notation, so the writer has to parse 1234,5 and 19/12/2026 itself.
// The CNPJ is all digits, which is what separates the two typings, and its empty text in the
// second row counts as null.
print::TableRows Titles() {
  return print::TableRows(
      {{"Código", FieldKind::Integer},
       {"CNPJ", FieldKind::Text},
       {"Valor", FieldKind::Float},
       {"Emissão", FieldKind::DateTime},
       {"Nome", FieldKind::Other}},
      {{"10", "12345678000190", "1234,5", "19/12/2026", "Açougue São João"},
       {"11", "", "-0,25", "01/03/2024 14:30:00", "Pão"}});
}

TEST(Xlsx, ByFieldTypeWritesTextFieldsOfDigitsAsText) {
  const std::string path = TempFolder() + "/titulos.xlsx";
  // The target already exists, so the export also has to replace a file.
  WriteFile(path, "an older file");
  print::TableRows rows = Titles();
  print::WriteXlsx(rows, path);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  std::string workbook = RunTool("unzip -p '" + path + "' xl/workbook.xml").output;
  EXPECT_NE(workbook.find("<sheet name=\"Relatório\""), std::string::npos) << workbook;
  // Dates are day numbers with the time as a fraction: 19/12/2026 is 46375, and 14:30 adds 14.5 /
  // 24 = 0.604166... to 45352.
  auto cells = ReadSheet(path);
  struct Want { const char* ref; const char* type; const char* value; } wanted[] = {
      {"A1", "s", "Código"}, {"B1", "s", "CNPJ"}, {"D1", "s", "Emissão"},
      {"A2", "n", "10"},     {"B2", "s", "12345678000190"}, {"C2", "n", "1234.5"},
      {"D2", "n", "46375"},  {"E2", "s", "Açougue São João"},
      {"C3", "n", "-0.25"},  {"D3", "n", "45352.60416666666"},
  };
  for (const Want& w : wanted) {
    // The check comes first because cells[...] would insert an empty entry for a missing cell and
    // spoil the count below.
    ASSERT_TRUE(cells.count(w.ref)) << w.ref;
    EXPECT_EQ(cells[w.ref].type, w.type) << w.ref;
    EXPECT_EQ(cells[w.ref].value, w.value) << w.ref;
  }
  EXPECT_TRUE(cells["D2"].dated);
  EXPECT_FALSE(cells.count("B3"));  // null stays empty
  // Five headers, five cells in row 2 and four in row 3, where B3 is missing.
  EXPECT_EQ(cells.size(), 14u);
}

TEST(Xlsx, ByTextConversionWritesAnythingThatReadsAsANumberAsANumber) {
  const std::string path = TempFolder() + "/titulos.xlsx";
  print::TableRows rows = Titles();
  // The last option limits the export to three columns, so Emissão and Nome drop out, headers
  // included.
  print::WriteXlsx(rows, path, {"Relatório", print::CellTyping::ByTextConversion, 3});
  auto cells = ReadSheet(path);
  EXPECT_EQ(cells["B2"].type, "n");
  EXPECT_EQ(cells["B2"].value, "12345678000190");
  EXPECT_EQ(cells["C2"].value, "1234.5");
  EXPECT_FALSE(cells.count("D1"));  // only the first three columns
  EXPECT_FALSE(cells.count("D2"));
  // For column B the header gives 4 + 3 = 7 and the value 14 + 10 = 24; the larger one decides the
  // width.
  std::string sheet = RunTool("unzip -p '" + path + "' xl/worksheets/sheet1.xml").output;
  // Widths: header length + 3, value length + 10 (CNPJ: 14 + 10).
  EXPECT_NE(sheet.find("<col min=\"2\" max=\"2\" width=\"24.7109375\""), std::string::npos) << sheet;
}

TEST(Xlsx, FailuresRaiseAndLeaveNoFileBehind) {
  print::TableRows rows = Titles();
  EXPECT_THROW(print::WriteXlsx(rows, "/nonexistent/folder/x.xlsx"), Exception);
  const std::string path = TempFolder() + "/x.xlsx";
  // The path is writable here, so the failure comes from the sheet name: a colon isn't allowed in
  // one.
  EXPECT_THROW(print::WriteXlsx(rows, path, {"nome:inválido", print::CellTyping::ByFieldType, 0}), Exception);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(Csv, LinesInWindows1252WithCrLf) {
  const std::string path = TempFolder() + "/titulos.csv.csv";
  print::WriteCsv(path, {"Empresa ,Espécie Cobrança ", "1,Duplicata, Boleto"});
  // The literals are split after \xe9 and \xe7 because the following c and a are hex digits and
  // would be read as part of the escape. Commas and trailing blanks pass through unchanged.
  EXPECT_EQ(ReadFile(path), "Empresa ,Esp\xe9" "cie Cobran\xe7" "a \r\n1,Duplicata, Boleto\r\n");
}

std::string OnePdf(const std::string& path, std::vector<std::string> pageTexts) {
  print::Document d;
  for (const std::string& t : pageTexts) d.pages.push_back({{{1, 1, t, 0, 10, 1}}});
  WriteFile(path, print::RenderPdf(d));
  return path;
}

TEST(PdfMerge, PagesInListOrder) {
  const std::string dir = TempFolder();
  std::string a = OnePdf(dir + "/a.pdf", {"PRIMEIRO"});
  std::string b = OnePdf(dir + "/b.pdf", {"SEGUNDO", "TERCEIRO"});
  // b goes before a, so the order can't come from the file names.
  print::MergePdfs({b, a}, dir + "/Merge.pdf");
  EXPECT_EQ(RunTool("qpdf --check '" + dir + "/Merge.pdf'").status, 0);
  std::string text = RunTool("pdftotext '" + dir + "/Merge.pdf' -").output;
  size_t p2 = text.find("SEGUNDO"), p3 = text.find("TERCEIRO"), p1 = text.find("PRIMEIRO");
  // npos is the largest size_t, so once p1 is known to be found, p2 < p3 < p1 also proves that the
  // other two were found.
  ASSERT_NE(p1, std::string::npos);
  EXPECT_LT(p2, p3);
  EXPECT_LT(p3, p1);

  try {
    // The first input is valid, so the error comes with one readable file in the list, and still
    // Other.pdf must not appear.
    print::MergePdfs({a, dir + "/missing.pdf"}, dir + "/Other.pdf");
    FAIL() << "merged a missing file";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("missing.pdf"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/Other.pdf"));
}

}  // namespace
