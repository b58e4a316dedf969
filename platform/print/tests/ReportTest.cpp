/*
 * Checks the banded report engine from band definitions to laid-out pages and PDF. A test adds
 * bands and elements, points Rows at a row source and calls Prepare, which walks the rows, runs
 * the print events and returns placed items in millimetres from the sheet's corner. RenderOutline
 * turns that layout into one line of text per item, so position, width and content can be compared
 * exactly. SavePdf and Preview take the same report to a file or a dialog. Row sources and
 * captured totals belong to the test and must outlive each call that lays out the report.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/print/Report.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace print_test;
using namespace print::report;
using print::FieldKind;

namespace {

// The footer prints the current date and time, so the clock is fixed for each test to keep the
// expected text constant.
class BandedReport : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    rtl::SetClock([] { return EncodeDateTime(2026, 12, 19, 8, 5, 0, 0); });
  }
  // Undone in the reverse order of SetUp, so the real clock is back before the base fixture is
  // taken down.
  void TearDown() override {
    rtl::ResetClock();
    PrintFixture::TearDown();
  }

  // Builds a text element 5 mm high; top and font stay at the element's defaults, and left and
  // width are in millimetres from the left margin.
  static Element Text(Element::Kind kind, double left, double width, std::string text, std::string field = "",
                      std::string mask = "", Align align = Align::Left) {
    Element e;
    e.kind = kind;
    e.left = left;
    e.width = width;
    e.height = 5;
    e.text = std::move(text);
    e.field = std::move(field);
    e.mask = std::move(mask);
    e.align = align;
    return e;
  }

  // The base listing page: title right-aligned in the header, a line under it,
  // column heads, one detail line per row grouped by customer, a summary, the standard footer.
  TBandedReport Listing(print::IRowSource* rows) {
    // The report keeps only the pointer to rows, so the caller must hold the source for as long as
    // the report is prepared.
    TBandedReport r;
    r.Title = "Listagem de Títulos";
    r.Rows = rows;
    // Each band is filled before the next one is added, so no reference from AddBand is used
    // across a later call.
    Band& header = r.AddBand(BandKind::PageHeader, 15);
    Element title = Text(Element::Label, 0, 190, "Listagem de Títulos", "", "", Align::Right);
    title.font = {"Tahoma", 14, false, false};
    header.elements.push_back(title);
    // No height is set, and the outline shows the line as 190.0x0.0.
    Element line;
    line.kind = Element::Line;
    line.top = 12;
    line.width = 190;
    header.elements.push_back(line);
    Band& heads = r.AddBand(BandKind::ColumnHeader, 6);
    heads.elements.push_back(Text(Element::Label, 0, 30, "Título"));
    heads.elements.push_back(Text(Element::Label, 150, 40, "Valor", "", "", Align::Right));
    Band& group = r.AddBand(BandKind::GroupHeader, 6);
    // A new group header is due when the value of this field changes from one row to the next.
    group.groupField = "CLIENTE";
    group.elements.push_back(Text(Element::DataText, 0, 100, "", "CLIENTE"));
    Band& detail = r.AddBand(BandKind::Detail, 5);
    detail.elements.push_back(Text(Element::DataText, 0, 30, "", "NUMERO"));
    detail.elements.push_back(Text(Element::DataText, 150, 40, "", "VALOR", "#,##0.00", Align::Right));
    Band& summary = r.AddBand(BandKind::Summary, 8);
    summary.elements.push_back(Text(Element::Label, 0, 30, "Total"));
    Band& footer = r.AddBand(BandKind::PageFooter, 10);
    footer.elements.push_back(Text(Element::Label, 0, 80, "ZELOR - Sistemas Corporativos"));
    footer.elements.push_back(Text(Element::SysDateTime, 80, 60, "Emissão: "));
    Element page = Text(Element::PageNumber, 150, 40, "Página: ", "", "", Align::Right);
    footer.elements.push_back(page);
    Element count = Text(Element::PageCount, 150, 40, "de ", "", "", Align::Right);
    // Puts the page count 5 mm below the page number, which shares its box to the right: 277 and
    // 282 mm in the outline.
    count.top = 5;
    footer.elements.push_back(count);
    return r;
  }

  // The first half of the rows belongs to one customer and the rest to the other, so the listing
  // has one group change. Row i has number 1000 + i and value i x 1234.5: row 2 is "1002" with
  // 2469.
  static print::TableRows Rows(int n) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back({i <= n / 2 ? "AÇOUGUE SÃO JOÃO" : "FRIGORÍFICO BOI", std::to_string(1000 + i),
                      FormatFloat("0.00", i * 1234.5)});
    return print::TableRows({{"CLIENTE", FieldKind::Text}, {"NUMERO", FieldKind::Text}, {"VALOR", FieldKind::Float}},
                            rows);
  }

  static std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(BandedReport, OutlineShowsBandsInOrderWithMasksAndSystemData) {
  print::TableRows rows = Rows(4);
  TBandedReport r = Listing(&rows);
  // mm from the sheet's corner: margins 10, header 15, column heads 6, groups 6, rows 5;
  // the footer's 10 above the bottom margin.
  EXPECT_EQ(RenderOutline(r.Prepare()),
            "p1 PageHeader text 156.9,10.0 w=43.1 'Listagem de Títulos'\n"
            "p1 PageHeader line 10.0,22.0 190.0x0.0\n"
            "p1 ColumnHeader text 10.0,25.0 w=7.9 'Título'\n"
            "p1 ColumnHeader text 192.6,25.0 w=7.4 'Valor'\n"
            "p1 GroupHeader text 10.0,31.0 w=33.2 'AÇOUGUE SÃO JOÃO'\n"
            "p1 Detail text 10.0,37.0 w=7.1 '1001'\n"
            "p1 Detail text 187.6,37.0 w=12.4 '1.234,50'\n"
            "p1 Detail text 10.0,42.0 w=7.1 '1002'\n"
            "p1 Detail text 187.6,42.0 w=12.4 '2.469,00'\n"
            "p1 GroupHeader text 10.0,47.0 w=27.2 'FRIGORÍFICO BOI'\n"
            "p1 Detail text 10.0,53.0 w=7.1 '1003'\n"
            "p1 Detail text 187.6,53.0 w=12.4 '3.703,50'\n"
            "p1 Detail text 10.0,58.0 w=7.1 '1004'\n"
            "p1 Detail text 187.6,58.0 w=12.4 '4.938,00'\n"
            "p1 Summary text 10.0,63.0 w=7.1 'Total'\n"
            "p1 PageFooter text 10.0,277.0 w=45.3 'ZELOR - Sistemas Corporativos'\n"
            "p1 PageFooter text 90.0,277.0 w=43.1 'Emissão: 19/12/2026 08:05:00'\n"
            "p1 PageFooter text 186.6,277.0 w=13.4 'Página: 1'\n"
            "p1 PageFooter text 193.8,282.0 w=6.2 'de 1'\n");
}

TEST_F(BandedReport, RightAlignedTextsEndAtTheirBoxesRightEdge) {
  print::TableRows rows = Rows(4);
  TBandedReport r = Listing(&rows);
  LaidOut out = r.Prepare();
  int checked = 0;
  for (const Placed& p : out.pages[0])
    if (p.kind == Placed::Text && p.align == Align::Right) {
      // Each right-aligned box ends at the same edge: the margin of 10 plus 0 + 190 for the title,
      // or plus 150 + 40 for the others.
      EXPECT_NEAR(p.x + p.w, 200.0, 1e-9) << p.text;
      EXPECT_NEAR(p.w, TextWidth(p.font, p.text), 1e-9);
      ++checked;
    }
  // The title, the "Valor" head, four row values, and the page number and page count: eight in
  // all, which shows that the loop did not pass by finding nothing.
  EXPECT_EQ(checked, 1 + 1 + 4 + 2);
  // Helvetica metrics: "Total" at 9 pt.
  EXPECT_NEAR(TextWidth({"Arial", 9, false, false}, "Total"), 2223 * 9 / 1000.0 * 25.4 / 72, 0.01);
  EXPECT_GT(TextWidth({"Arial", 9, true, false}, "Total"), TextWidth({"Arial", 9, false, false}, "Total"));
}

TEST_F(BandedReport, BreaksPagesRepeatingHeadersAndCountsThem) {
  print::TableRows rows = Rows(120);
  TBandedReport r = Listing(&rows);
  LaidOut out = r.Prepare();
  // Rows can use the space from 31 mm, under the repeated headers, to the footer at 277. That is
  // at most 49 rows of 5 mm, so 120 rows need a third page.
  ASSERT_EQ(out.pages.size(), 3u);
  for (size_t i = 0; i < out.pages.size(); ++i) {
    int heads = 0, footers = 0;
    double lowestDetail = 0;
    std::string count;
    for (const Placed& p : out.pages[i]) {
      if (p.band == BandKind::ColumnHeader && p.text == "Título") ++heads;
      // The count must read "de 3" on the first page too, so the total has to be known before any
      // footer text is final.
      if (p.band == BandKind::PageFooter && p.text.rfind("de ", 0) == 0) count = p.text;
      if (p.band == BandKind::PageFooter) ++footers;
      if (p.band == BandKind::Detail) lowestDetail = std::max(lowestDetail, p.y + p.h);
    }
    EXPECT_EQ(heads, 1) << "page " << i + 1;
    // The footer has four elements: the name, the date and time, the page number and the page
    // count.
    EXPECT_EQ(footers, 4) << "page " << i + 1;
    EXPECT_EQ(count, "de 3");
    EXPECT_LE(lowestDetail, 277.0 + 1e-9);  // above the footer
  }
  // Every row printed once, in order.
  std::vector<std::string> numbers;
  // A left edge of exactly 10.0 picks the number column; the value in the same band is
  // right-aligned and starts further right.
  for (const auto& page : out.pages)
    for (const Placed& p : page)
      if (p.band == BandKind::Detail && p.x == 10.0) numbers.push_back(p.text);
  ASSERT_EQ(numbers.size(), 120u);
  EXPECT_EQ(numbers.front(), "1001");
  EXPECT_EQ(numbers.back(), "1120");
}

TEST_F(BandedReport, EventsCanSkipBandsAndChangeTexts) {
  print::TableRows rows = Rows(4);
  TBandedReport r = Listing(&rows);
  double total = 0;
  // The bands are reached through r.Bands because Listing hands back only the finished report.
  for (Band& b : r.Bands) {
    if (b.kind == BandKind::Detail)
      b.beforePrint = [&](Band&) {
        // The source stands on the row about to be printed. The value is added before the
        // decision, so row 1002 counts although its band is skipped: 1234.5 + 2469 + 3703.5 + 4938
        // = 12345.
        total += rows.AsFloat(2);
        return rows.Text(1) != "1002";
      };
    // Runs when the summary is placed, after the last detail row, so the total is complete by
    // then.
    if (b.kind == BandKind::Summary)
      b.elements[0].onPrint = [&](Element& e) { e.text = "Total " + FormatFloat("#,##0.00", total); };
  }
  // Prepare is called once and its text kept, since a second call would run the handlers again and
  // add the rows to the same total.
  std::string outline = RenderOutline(r.Prepare());
  EXPECT_EQ(outline.find("'1002'"), std::string::npos);
  EXPECT_NE(outline.find("'1003'"), std::string::npos);
  EXPECT_NE(outline.find("'Total 12.345,00'"), std::string::npos) << outline;
}

TEST_F(BandedReport, PdfOpensWithTheTextsAndThePreviewCanPrintIt) {
  print::TableRows rows = Rows(120);
  TBandedReport r = Listing(&rows);
  const std::string path = TempFolder() + "/listagem.pdf";
  r.SavePdf(path);
  EXPECT_EQ(RunTool("qpdf --check '" + path + "'").status, 0);
  std::string info = RunTool("pdfinfo '" + path + "'").output;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  std::string text = RunTool("pdftotext -layout '" + path + "' -").output;
  // 148.140,00 is the value of the last row, 120 x 1234.5, so finding it shows that the rows reach
  // the end of the PDF.
  for (const char* s : {"Listagem de Títulos", "AÇOUGUE SÃO JOÃO", "1.234,50", "148.140,00", "Página: 3", "de 3",
                        "Emissão: 19/12/2026 08:05:00"})
    EXPECT_NE(text.find(s), std::string::npos) << s;

  const LaidOut* shown = nullptr;
  ui.answers["TBandedReport.Preview"] = [&](DialogRequest& q) {
    // The subject is the laid-out report itself. Its pages are read here, while the dialog is
    // open; later the pointer is only compared with null.
    shown = std::any_cast<const LaidOut*>(q.subject);
    EXPECT_EQ(q.values.at("Titulo"), "Listagem de Títulos");
    EXPECT_EQ(shown->pages.size(), 3u);
    return false;  // closed without printing
  };
  r.Preview();
  EXPECT_NE(shown, nullptr);
  // Closing the preview sends nothing to the printer; only the second preview, answered with true,
  // delivers a PDF.
  EXPECT_TRUE(capture->Pdfs().empty());
  ui.answers["TBandedReport.Preview"] = [](DialogRequest&) { return true; };
  r.Preview();
  ASSERT_EQ(capture->Pdfs().size(), 1u);
  EXPECT_EQ(capture->Pdfs()[0].title, "Listagem de Títulos");
  // rfind with position 0 tests for a prefix: it gives 0 only when the bytes begin with the PDF
  // signature.
  EXPECT_EQ(capture->Pdfs()[0].bytes.rfind("%PDF-", 0), 0u);
}

TEST_F(BandedReport, WithoutRowsTheDetailPrintsOnceAndAnUnknownFieldRaises) {
  // With Rows unset there is nothing to walk, and the detail band is printed a single time. No
  // header comes before it, so it starts at the margin, 10 mm down.
  TBandedReport r;
  Band& d = r.AddBand(BandKind::Detail, 10);
  d.elements.push_back(Text(Element::Label, 0, 50, "Título a Receber Manual"));
  EXPECT_EQ(RenderOutline(r.Prepare()), "p1 Detail text 10.0,10.0 w=34.8 'Título a Receber Manual'\n");
  print::TableRows rows = Rows(2);
  r.Rows = &rows;
  // Adding the element raises nothing; the field name is looked up in the rows only when Prepare
  // runs.
  d.elements.push_back(Text(Element::DataText, 60, 20, "", "NAO_EXISTE"));
  EXPECT_THROW(r.Prepare(), Exception);
}

TEST_F(BandedReport, LogoIsDrawnAndADamagedImageIsLeftOut) {
  // A 2 x 2 RGB PNG.
  const std::string png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02"
      "\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\xff\x19\x20\x14"
      "\x00\x1b\xf2\x03\xfd\xd6\x96\xf2\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      73);
  TBandedReport r;
  Band& header = r.AddBand(BandKind::PageHeader, 20);
  Element logo;
  logo.kind = Element::Image;
  logo.left = 0;
  logo.top = 2;
  logo.width = 30;
  logo.height = 15;
  // The PNG holds zero bytes, which is why png is built with an explicit length of 73; without it
  // the string would end at the first zero.
  logo.image = png;
  header.elements.push_back(logo);
  // push_back stored a copy, so changing logo now makes a second element and leaves the first as
  // it was.
  logo.left = 40;
  logo.image = "not an image";
  header.elements.push_back(logo);
  header.elements.push_back(Text(Element::Label, 80, 50, "Histórico Pagamento"));
  // The place is the margin plus the element's own offset: 10 + 0 across and 10 + 2 down.
  EXPECT_EQ(Lines(RenderOutline(r.Prepare()))[0], "p1 PageHeader image 10.0,12.0 30.0x15.0");

  const std::string path = TempFolder() + "/logo.pdf";
  r.SavePdf(path);
  EXPECT_EQ(RunTool("qpdf --check '" + path + "'").status, 0);
  // The damaged image must neither spoil the PDF nor appear in it, and the label added after it
  // must still print.
  std::vector<std::string> images = Lines(RunTool("pdfimages -list '" + path + "'").output);
  ASSERT_EQ(images.size(), 3u) << RunTool("pdfimages -list '" + path + "'").output;  // two heading lines, one image
  EXPECT_NE(images[2].find("image       2     2  rgb"), std::string::npos) << images[2];
  EXPECT_NE(RunTool("pdftotext '" + path + "' -").output.find("Histórico Pagamento"), std::string::npos);
}

TEST_F(BandedReport, MemosWrapAndStretchTheirBand) {
  // The line break inside the first value forces a new line in the memo, besides the wraps made
  // for width.
  print::TableRows rows({{"CAMPO", FieldKind::Text}, {"NOVO", FieldKind::Text}},
                        {{"Instruções", "um dois tres quatro cinco\nseis"}, {"Banco", "001"}});
  TBandedReport r;
  r.Rows = &rows;
  Band& d = r.AddBand(BandKind::Detail, 5);
  d.elements.push_back(Text(Element::DataText, 0, 40, "", "CAMPO"));
  // Twelve Courier characters at 10 pt take 12 x 6 = 72 pt, which is one inch or 25.4 mm.
  Element memo = Text(Element::Memo, 50, 12 * 6 * 25.4 / 72, "", "NOVO");
  memo.font = {"Courier", 10, false, false};  // 12 characters a line
  // The memo's lines are 12 pt apart, about 4.23 mm, giving 10.0, 14.2 and 18.5. The band
  // stretches to their end, so the next row starts at 22.7 and not at 15.
  d.elements.push_back(memo);
  // Three lines of 10 pt at 1.2 spacing: 12.7 mm, more than the band's 5.
  EXPECT_EQ(RenderOutline(r.Prepare()),
            "p1 Detail text 10.0,10.0 w=14.6 'Instruções'\n"
            "p1 Detail text 60.0,10.0 w=25.4 'um dois tres'\n"
            "p1 Detail text 60.0,14.2 w=25.4 'quatro cinco'\n"
            "p1 Detail text 60.0,18.5 w=8.5 'seis'\n"
            "p1 Detail text 10.0,22.7 w=9.0 'Banco'\n"
            "p1 Detail text 60.0,22.7 w=6.3 '001'\n");
}

TEST(WrapText, BreaksAtBlanksWithinTheWidth) {
  Font f{"Courier", 10, false, false};  // 6 pt a character: 2.1167 mm
  // Both halves are exactly 12 characters long, so a line that fills the width to the last
  // character must still be accepted.
  std::vector<std::string> lines = WrapText(f, "um dois tres quatro cinco", 12 * 6 * 25.4 / 72);
  EXPECT_EQ(lines, (std::vector<std::string>{"um dois tres", "quatro cinco"}));
  // A word wider than the box is not split: 13 characters need about 27.5 mm and stay whole on
  // their own line, although only 5 mm are allowed.
  EXPECT_EQ(WrapText(f, "palavraenorme x", 5), (std::vector<std::string>{"palavraenorme", "x"}));
}

}  // namespace

namespace {

// A customer page with two lists of their own rows, as the credit analysis
// prints titles and cheques: header, a row each, footer with running totals.
TEST_F(BandedReport, SubDetailsPrintTheirOwnRowsAfterEachMasterRow) {
  print::TableRows customers({{"CLIENTE", FieldKind::Text}}, {{"AÇOUGUE SÃO JOÃO"}});
  // The values are texts with a decimal comma; AsFloat reads them as 10.5 and 4, which gives the
  // 14,50 expected in the footer.
  print::TableRows titles({{"NUMERO", FieldKind::Text}, {"VALOR", FieldKind::Float}}, {{"T1", "10,5"}, {"T2", "4"}});
  print::TableRows cheques({{"CHEQUE", FieldKind::Text}}, {});
  TBandedReport r;
  r.Rows = &customers;
  Band& d = r.AddBand(BandKind::Detail, 6);
  d.elements.push_back(Text(Element::DataText, 0, 80, "", "CLIENTE"));
  SubDetailBands& t = r.AddSubDetail(&titles);
  t.header.height = t.detail.height = t.footer.height = 5;
  t.header.elements.push_back(Text(Element::Label, 0, 40, "Títulos a Receber"));
  t.detail.elements.push_back(Text(Element::DataText, 0, 20, "", "NUMERO"));
  double total = 0;
  // afterPrint runs while titles still stands on the row just printed, so each row is added once
  // and before the footer is reached.
  t.detail.afterPrint = [&](Band&) { total += titles.AsFloat(1); };
  Element sum = Text(Element::Label, 0, 40, "");
  // Replaces the label's empty text at the moment it is printed; a text set while the report was
  // being built would miss the total.
  sum.onPrint = [&](Element& e) { e.text = "Total: " + FormatFloat("0.00", total); };
  t.footer.elements.push_back(sum);
  SubDetailBands& c = r.AddSubDetail(&cheques);
  c.header.elements.push_back(Text(Element::Label, 0, 40, "Cheques Pré-Datados"));
  // With no rows at all, the header and footer of this list are still printed, with nothing
  // between them.
  c.printIfEmpty = true;
  c.footer.elements.push_back(Text(Element::Label, 0, 40, "Total Aberto Cheques:"));

  std::vector<std::string> lines = Lines(RenderOutline(r.Prepare()));
  std::vector<std::string> texts;
  // Cuts an outline line down to its band and its text: the first three characters are the page,
  // as in "p1 ", the band runs to the next blank, and the text starts at the first quote. This
  // holds for single-digit page numbers.
  for (const std::string& l : lines) texts.push_back(l.substr(3, l.find(' ', 3) - 3) + " " + l.substr(l.find('\'')));
  // The first list is finished, footer included, before the second begins; lists print in the
  // order in which they were added.
  EXPECT_EQ(texts, (std::vector<std::string>{"Detail 'AÇOUGUE SÃO JOÃO'", "SubHeader 'Títulos a Receber'",
                                             "SubDetail 'T1'", "SubDetail 'T2'", "SubFooter 'Total: 14,50'",
                                             "SubHeader 'Cheques Pré-Datados'", "SubFooter 'Total Aberto Cheques:'"}));
  c.printIfEmpty = false;  // an empty list without printIfEmpty leaves no trace
  // Preparing again runs the same handlers, so the captured total must start from zero or it would
  // continue from 14.5.
  total = 0;
  EXPECT_EQ(RenderOutline(r.Prepare()).find("Cheques"), std::string::npos);
}

TEST_F(BandedReport, SubDetailRowsBreakPagesUnderTheColumnHeader) {
  std::vector<std::vector<std::string>> many;
  // Eighty rows of 5 mm need 400 mm, more than an A4 page holds, so the break has to fall inside
  // the list.
  for (int i = 0; i < 80; ++i) many.push_back({"R" + std::to_string(i)});
  print::TableRows rows({{"N", FieldKind::Text}}, many);
  TBandedReport r;
  Band& heads = r.AddBand(BandKind::ColumnHeader, 5);
  heads.elements.push_back(Text(Element::Label, 0, 20, "Cabeçalho"));
  // The detail band has no elements and the report no rows of its own; the band is still needed,
  // since the list prints after its single pass.
  r.AddBand(BandKind::Detail, 5);
  SubDetailBands& s = r.AddSubDetail(&rows);
  s.detail.elements.push_back(Text(Element::DataText, 0, 20, "", "N"));
  s.detail.height = 5;
  std::string outline = RenderOutline(r.Prepare());
  EXPECT_NE(outline.find("p2 ColumnHeader text"), std::string::npos);
  // On the new page the rows continue at 10 + 5 = 15 mm: margin and column header, with the detail
  // band not printed again.
  EXPECT_NE(outline.find("p2 SubDetail text 10.0,15.0 w="), std::string::npos);  // right under the header
  // The last row shows that the list went on to its end after the break.
  EXPECT_NE(outline.find("'R79'"), std::string::npos);
}

}  // namespace
