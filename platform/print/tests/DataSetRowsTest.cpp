/*
 * Checks that a data set can serve as a row source. DataSetRows wraps the fixture's client data
 * set, first read directly for kinds, values and nulls, then handed to the spreadsheet writer and
 * to a banded report.
 */
#include <gtest/gtest.h>

#include "platform/print/DataSetRows.h"
#include "platform/print/Report.h"
#include "platform/print/tests/PrintTestSupport.h"

using namespace print_test;
using print::FieldKind;

namespace {

class DataSetRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add("CODIGO", ftInteger);
    ds.FieldDefs().Add("CEP", ftString, 9);
    ds.FieldDefs().Add("VALOR", ftFloat);
    ds.FieldDefs().Add("TOTAL", ftCurrency);
    ds.FieldDefs().Add("EMISSAO", ftDateTime);
    // The second row has a null CEP and a null EMISSAO, and its small TOTAL tests the leading zero
    // of the mask.
    ds.SetRows({{Variant(7), Variant("01310100"), Variant(1234.5), Variant::FromCurrency(99.9),
                 Variant(EncodeDate(2026, 12, 19))},
                {Variant(8), Variant(), Variant(-2.0), Variant::FromCurrency(0.1), Variant()}});
    ds.CreateDataSet();
  }
  TClientDataSet ds;
};

TEST_F(DataSetRowsTest, FieldTypesDecideTheKinds) {
  print::DataSetRows rows(ds);
  ASSERT_EQ(rows.FieldCount(), 5);
  EXPECT_EQ(rows.FieldName(1), "CEP");
  // Currency maps to Number and plain float to Float; the spreadsheet test below relies on the
  // difference, since currency cells are written as text.
  const FieldKind kinds[] = {FieldKind::Integer, FieldKind::Text, FieldKind::Float, FieldKind::Number,
                             FieldKind::DateTime};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows.Kind(i), kinds[i]) << i;
  rows.First();
  EXPECT_EQ(rows.AsFloat(4), EncodeDate(2026, 12, 19).Val);
  EXPECT_EQ(rows.Text(1), "01310100");
  rows.Next();
  EXPECT_TRUE(rows.IsNull(1));
  // There are two rows, so this second Next moves past the last one and Eof turns true.
  rows.Next();
  EXPECT_TRUE(rows.Eof());
}

TEST_F(DataSetRowsTest, SpreadsheetAndReportReadTheDataSet) {
  print::DataSetRows rows(ds);
  const std::string path = TempFolder() + "/q.xlsx";
  print::WriteXlsx(rows, path);
  std::string sheet = RunTool("unzip -p '" + path + "' xl/worksheets/sheet1.xml").output;
  // Row 1 holds the field names, so the first data row is row 2.
  EXPECT_NE(sheet.find("<c r=\"A2\"><v>7</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"B2\" t=\"s\">"), std::string::npos);  // a postal code stays text
  EXPECT_NE(sheet.find("<c r=\"D2\" t=\"s\">"), std::string::npos);  // currency: its display text

  print::report::TBandedReport r;
  // The same rows object has already served the export, so the report has to start again from the
  // first row to print 99,90.
  r.Rows = &rows;
  print::report::Element total;
  total.kind = print::report::Element::DataText;
  total.field = "TOTAL";
  // In the mask the comma stands for thousands grouping and the point for decimals, while the
  // output uses the decimal comma: 99.9 prints as 99,90 and 0.1 as 0,10.
  total.mask = "#,0.00";
  total.width = 30;
  r.AddBand(print::report::BandKind::Detail, 5).elements.push_back(total);
  std::string outline = print::report::RenderOutline(r.Prepare());
  EXPECT_NE(outline.find("'99,90'"), std::string::npos) << outline;
  EXPECT_NE(outline.find("'0,10'"), std::string::npos) << outline;
}

}  // namespace
