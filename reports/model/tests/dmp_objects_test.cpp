// Dot-matrix objects: snapping to the character grid, the page's font style reaching
// the objects, the text cut to the box, printer commands, and a template round trip.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/fonts/font.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/dmp_objects.h"

namespace qv::report {
namespace {

using platform::fonts::FontStyle;

TEST(DMPObjectsTest, PositionsSnapToCells) {
  Report report;
  auto* page = new DMPPage(&report);
  auto* band = new MasterData(page);
  auto* memo = new DMPMemoView(band);
  auto* line = new DMPLineView(band);
  auto* cmd = new DMPCommand(band);

  // Pointers to the setter and getter let one loop check any coordinate of any object, with the
  // label naming the case that fails.
  struct Case {
    const char* what;
    View* view;
    Align align;
    void (Component::*set)(long double);
    long double (Component::*get)() const;
    long double value, expected;
  };
  // A cell is 9.6 wide and 17 high. For a memo, 14.5 is 1.51 cells and rounds to 2, or 19.2;
  // right-aligned it truncates to 1, or 9.6. Lines are placed at the middle of a cell: 9.6 + 4.8 =
  // 14.4 across and 17 + 8.5 = 25.5 down, and a negative position mirrors this. Line widths still
  // use whole cells.
  const Case cases[] = {
      {"memo left rounds", memo, Align::None, &Component::SetLeft, &Component::Left, 14.5, 19.2},
      {"memo left truncates right-aligned", memo, Align::Right, &Component::SetLeft,
       &Component::Left, 14.5, 9.6},
      {"memo top", memo, Align::None, &Component::SetTop, &Component::Top, 25, 17},
      {"memo width", memo, Align::None, &Component::SetWidth, &Component::Width, 50, 48},
      {"memo height", memo, Align::None, &Component::SetHeight, &Component::Height, 26, 34},
      {"line top mid-row", line, Align::None, &Component::SetTop, &Component::Top, 25, 25.5},
      {"line left mid-cell", line, Align::None, &Component::SetLeft, &Component::Left, 14.5, 14.4},
      {"line left right-aligned", line, Align::Right, &Component::SetLeft, &Component::Left, 14.5,
       14.4},
      {"line left negative", line, Align::None, &Component::SetLeft, &Component::Left, -14.5,
       -14.4},
      {"line width rounds", line, Align::None, &Component::SetWidth, &Component::Width, 14.5, 19.2},
      {"line width truncates full-width", line, Align::Width, &Component::SetWidth,
       &Component::Width, 14.5, 9.6},
      {"command left", cmd, Align::None, &Component::SetLeft, &Component::Left, 14.5, 19.2},
      {"command top", cmd, Align::None, &Component::SetTop, &Component::Top, 25, 17},
  };
  for (const Case& c : cases) {
    // Must come before the setter, since the alignment decides between rounding and truncating.
    // The objects are reused across cases, so it is set anew each time.
    c.view->SetAlign(c.align);
    (c.view->*c.set)(c.value);
    EXPECT_NEAR(static_cast<double>((c.view->*c.get)()), static_cast<double>(c.expected), 1e-9)
        << c.what;
  }
  // Setting the bounds directly bypasses the grid: values that fit no cell are stored as given.
  memo->SetBoundsDirect(1, 2, 3, 4);
  EXPECT_EQ(memo->Left(), 1);
  EXPECT_EQ(memo->Height(), 4);
}

TEST(DMPObjectsTest, OutboundTextIsCutToTheBox) {
  Report report;
  auto* memo = new DMPMemoView(new MasterData(new DMPPage(&report)));
  // 48 by 34 is a box of 5 cells by 2 rows. The first line is cut to "abcde", the second fits, and
  // the third has no row left. Each kept line ends with a line break.
  memo->SetBoundsDirect(0, 0, 48, 34);
  memo->SetText(u"abcdefgh\r\n123\r\nthird");
  EXPECT_EQ(memo->GetoutBoundText(), u"abcde\r\n123\r\n");
  memo->SetBoundsDirect(0, 0, 0, 0);
  EXPECT_EQ(memo->GetoutBoundText(), u"");
}

TEST(DMPObjectsTest, CommandCodes) {
  DMPCommand cmd(nullptr);
  // A leading # introduces decimal codes, so #27#64 is escape and @. Otherwise the text is read as
  // pairs of hex digits in either case, and an odd digit at the end is dropped: "1B4" gives just
  // the escape.
  const std::pair<const char16_t*, std::u16string> good[] = {
      {u"#27#64", {u'\x1B', u'@'}},
      {u"1B40", {u'\x1B', u'@'}},
      {u"1B4", {u'\x1B'}},
      {u"1b", {u'\x1B'}},
      {u"", {}},
  };
  for (const auto& [command, expected] : good) {
    cmd.SetCommand(command);
    EXPECT_EQ(cmd.ToChr(), expected) << core::U8(command);
  }
  // The bad forms are a # without a number, a non-digit in a decimal code, text that is not hex,
  // and a code too large for a 16-bit character. SetCommand accepts them all; the error comes from
  // the conversion.
  for (const char16_t* bad : {u"#27#", u"#2x7", u"ZZ", u"#99999"}) {
    cmd.SetCommand(bad);
    EXPECT_THROW(cmd.ToChr(), core::ConvertException) << core::U8(bad);
  }
}

TEST(DMPObjectsTest, PageStyleReachesObjectsThatTakeTheParentFont) {
  Report report;
  auto* page = new DMPPage(&report);
  auto* band = new MasterData(page);
  auto* inherits = new DMPMemoView(band);
  auto* own = new DMPMemoView(band);
  auto* line = new DMPLineView(band);
  // Setting a style on the object itself turns off ParentFont, so the page's later change must not
  // reach it.
  own->SetFontStyle({DMPFontStyle::fsxItalic});
  EXPECT_FALSE(own->ParentFont());
  EXPECT_EQ(inherits->Font().Name(), u"Courier New");
  EXPECT_EQ(inherits->Font().Size(), 12);
  EXPECT_EQ(inherits->LineSpacing(), 1);
  EXPECT_EQ(inherits->GapX(), 0);

  page->SetFontStyle({DMPFontStyle::fsxBold, DMPFontStyle::fsxCondensed});
  // The style set also drives the real font: bold in the dot-matrix style shows up as bold in the
  // page's Font and in that of the inheriting memo, while the font name stays the same.
  EXPECT_TRUE(page->Font().Style().Has(FontStyle::Bold));
  EXPECT_TRUE(inherits->ParentFont());
  EXPECT_EQ(inherits->FontStyle(), page->FontStyle());
  EXPECT_TRUE(inherits->Font().Style().Has(FontStyle::Bold));
  EXPECT_EQ(inherits->Font().Name(), u"Courier New");
  EXPECT_EQ(line->FontStyle(), page->FontStyle());
  EXPECT_EQ(own->FontStyle(), DMPFontStyles{DMPFontStyle::fsxItalic});
  EXPECT_FALSE(own->Font().Style().Has(FontStyle::Bold));
  EXPECT_TRUE(own->Font().Style().Has(FontStyle::Italic));
}

TEST(DMPObjectsTest, PaperAndMarginsInWholeCells) {
  Report report;
  auto* page = new DMPPage(&report);
  page->SetDefaults();
  // The default margins are one cell at the left and one row at the top: a cell is 2.54 mm wide
  // and a row about 4.50 mm high.
  EXPECT_NEAR(static_cast<double>(page->LeftMargin()), 2.54, 0.01);
  EXPECT_NEAR(static_cast<double>(page->TopMargin()), 4.50, 0.01);
  // Converts millimetres to report units and divides by the cell size, so a paper size that fits
  // the grid gives a whole number.
  const auto cells = [](long double mm, long double cell) {
    return static_cast<double>(mm * kDMPUnitsPerMm / cell);
  };
  EXPECT_NEAR(cells(page->PaperWidth(), kDMPCellWidth),
              std::round(cells(page->PaperWidth(), kDMPCellWidth)), 1e-6);
  page->SetPaperWidth(100);  // 39.37 cells -> 39
  EXPECT_NEAR(cells(page->PaperWidth(), kDMPCellWidth), 39, 1e-6);
  page->SetPaperHeight(100);  // 22.23 rows -> 22
  EXPECT_NEAR(cells(page->PaperHeight(), kDMPCellHeight), 22, 1e-6);
  // Here both sizes go to the nearest cell: 210 mm is 82.68 cells and becomes 83, and 297 mm is
  // 66.03 rows and becomes 66.
  page->SetPaperSize(9);  // A4: 210 x 297 -> 83 cells, 66 rows
  EXPECT_NEAR(cells(page->PaperWidth(), kDMPCellWidth), 83, 1e-6);
  EXPECT_NEAR(cells(page->PaperHeight(), kDMPCellHeight), 66, 1e-6);
}

TEST(DMPObjectsTest, StretchToBottomTakesARowForTheBottomLine) {
  Report report;
  auto* memo = new DMPMemoView(new MasterData(new DMPPage(&report)));
  // The memo starts one row down and is one row high. Without a stretch mode the first call has to
  // leave it alone and return false.
  memo->SetBoundsDirect(0, 17, 48, 17);
  EXPECT_FALSE(memo->AlignToBottom(2, 102));
  memo->SetStretchMode(StretchMode::MaxHeight);
  memo->GetFrame().SetTyp(FrameTypes{FrameType::Bottom});
  // From the top at 17 down to 102 there are 85 units, or 5 rows. The bottom frame line takes one
  // row of 17, which leaves a height of 68.
  EXPECT_TRUE(memo->AlignToBottom(2, 102));
  EXPECT_EQ(memo->Height(), 68);
  EXPECT_EQ(memo->GetDescription(), u"Dot-matrix Text object");
}

TEST(DMPObjectsTest, TemplateKeepsStylesAndCommands) {
  Report report;
  auto* page = new DMPPage(&report);
  page->SetName(u"Page1");
  page->SetFontStyle({DMPFontStyle::fsxWide});
  auto* band = new MasterData(page);
  band->SetName(u"Band1");
  auto* inherits = new DMPMemoView(band);
  inherits->SetName(u"Memo1");
  inherits->SetText(u"hello");
  auto* own = new DMPMemoView(band);
  own->SetName(u"Memo2");
  own->SetFontStyle({DMPFontStyle::fsxBold});
  own->SetTruncOutboundText(true);
  auto* cmd = new DMPCommand(band);
  cmd->SetName(u"Cmd1");
  cmd->SetCommand(u"#27#64");

  core::MemoryStream stream;
  report.SaveToStream(stream);
  const std::string xml(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(xml.find("<TrpDMPPage"), std::string::npos);
  // The style set is stored as a number, and fsxWide alone is written as 64. The page carries it
  // for the memo that inherits its style.
  EXPECT_NE(xml.find("FontStyle=\"64\""), std::string::npos) << xml;
  stream.Seek(0, core::SeekOrigin::Begin);
  Report back;
  back.LoadFromStream(stream);
  auto* memo1 = dynamic_cast<DMPMemoView*>(back.FindObject(u"Memo1"));
  auto* memo2 = dynamic_cast<DMPMemoView*>(back.FindObject(u"Memo2"));
  auto* cmd1 = dynamic_cast<DMPCommand*>(back.FindObject(u"Cmd1"));
  // A failed cast or lookup gives null, so the test stops here before the pointers are used.
  ASSERT_TRUE(memo1 && memo2 && cmd1);
  EXPECT_TRUE(memo1->ParentFont());
  // The inheriting memo gets the page's style again after loading and still follows its parent,
  // while the other memo keeps its own style with ParentFont off.
  EXPECT_EQ(memo1->FontStyle(), DMPFontStyles{DMPFontStyle::fsxWide});
  // The text comes back with a line break at its end, because it is held as lines and each line is
  // closed with one.
  EXPECT_EQ(memo1->GetText(), u"hello\r\n");
  EXPECT_FALSE(memo2->ParentFont());
  EXPECT_EQ(memo2->FontStyle(), DMPFontStyles{DMPFontStyle::fsxBold});
  EXPECT_TRUE(memo2->TruncOutboundText());
  EXPECT_EQ(cmd1->Command(), u"#27#64");
}

}  // namespace
}  // namespace qv::report
