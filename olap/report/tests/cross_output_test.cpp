// The cross view printed by the engine: a slice of a test cube cut into page parts in
// both page orders, with and without repeated headers, on an endless page; a header text
// across a cut; hidden highlight values; and the prepared pages written to a PDF file
// that qpdf, pdfinfo and pdftotext read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "olap/report/cross_memo.h"
#include "olap/report/cross_view.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "reports/export/pdf/pdf_export.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

using report::enginetest::EngineReport;

const bool kCrossOutputRegistered = [] {
  RegisterOlapReportObjects();
  return true;
}();

// Cities on the rows, quantities on the columns, Sum(Price) in the cells.
struct PrintedCross {
  SalesCube cube{FiveSales()};
  WatchedSlice w{&cube.cube};
  EngineReport r;
  report::Band* band = r.AddBand<report::ReportTitle>(u"Title", 0, 20);
  CrossView* view = new CrossView(band);
  PrintedCross() {
    (void)kCrossOutputRegistered;
    Slice& s = w.slice;
    s.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.XAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Sum);
    s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
    view->SetName(u"TolpCross1");
    view->SetBounds(0, 0, 100, 20);
    view->SetSlice(&s);
  }
  // Every text of a prepared page, trimmed.
  std::vector<String> Texts(int32_t page) {
    std::vector<String> out;
    report::ReportPage* p = r.Pages().GetPage(page);
    auto take = [&](report::Component& c) {
      if (auto* m = dynamic_cast<report::CustomMemoView*>(&c))
        if (!core::TrimRight(m->GetText()).empty()) out.push_back(core::TrimRight(m->GetText()));
    };
    for (int32_t i = 0; p && i < p->ObjectCount(); ++i) {
      report::Component* c = p->ObjectAt(i);
      take(*c);
      for (int32_t j = 0; j < c->ObjectCount(); ++j) take(*c->ObjectAt(j));
    }
    return out;
  }
  bool Has(int32_t page, const String& text) {
    const auto t = Texts(page);
    return std::find(t.begin(), t.end(), text) != t.end();
  }
};

struct LayoutCase {
  const char* Name;
  int32_t ColWidth, RowHeight;
  bool RepeatRows, DownThenAcross, Endless;
  int32_t Pages;
  // On the last page: a row header text shown or not.
  bool LastPageHasRowHeader;
};

TEST(CrossOutputTest, PageLayoutsGiveColumnBandsTimesRowBandsPages) {
  // Six columns (five quantities and the grand total), four rows; the page is 718 wide
  // and about 1047 high, the row header one column wide.
  const LayoutCase cases[] = {
      {"narrower than the page", 80, 18, true, false, false, 1, true},
      {"exactly filling the page", 102, 18, true, false, false, 1, true},
      {"cut across, headers repeated", 200, 18, true, false, false, 3, true},
      {"cut across, headers not repeated", 200, 18, false, false, false, 3, false},
      {"endless width", 200, 18, true, false, true, 1, true},
      {"down then across 2 x 2", 150, 200, true, true, false, 4, true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PrintedCross t;
    t.view->PaintSizes().SetDefaultColWidth(c.ColWidth);
    t.view->PaintSizes().SetDefaultRowHeight(c.RowHeight);
    t.view->RepeatRowHeaders = c.RepeatRows;
    t.view->DownThenAcross = c.DownThenAcross;
    t.r.page->EndlessWidth = c.Endless;
    ASSERT_TRUE(t.r.Prepare()) << core::U8(t.r.report->Errors().Text());
    EXPECT_EQ(t.r.Pages().Count(), c.Pages);
    // Every city and every cell total is printed somewhere; the first page has the names.
    for (const char16_t* city : {u"Oslo", u"Bergen", u"Tromso"}) {
      bool found = false;
      for (int32_t p = 0; p < t.r.Pages().Count(); ++p) found = found || t.Has(p, city);
      EXPECT_TRUE(found) << core::U8(city);
    }
    EXPECT_TRUE(t.Has(0, u"Town"));
    EXPECT_EQ(t.Has(t.r.Pages().Count() - 1, u"Oslo"), c.LastPageHasRowHeader);
  }
}

TEST(CrossOutputTest, AHeaderAcrossACutShowsItsTextInBothPartsWhenItFits) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  Slice& s = w.slice;
  s.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
  s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  for (const char16_t* name : {u"Sum", u"Max", u"Min"})
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", name, AgrFunc::af_Sum);
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  EngineReport r;
  auto* band = r.AddBand<report::ReportTitle>(u"Title", 0, 20);
  auto* view = new CrossView(band);
  view->SetName(u"TolpCross1");
  view->SetSlice(&s);
  // The measures head the columns, each over the grand total and three cities. Columns
  // 100 wide and a row header of 100 leave six columns on the first page: the second
  // measure's four columns (400 to 800) are cut at 600.
  view->PaintSizes().SetDefaultColWidth(100);
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  ASSERT_GE(r.Pages().Count(), 2);
  auto headerWidth = [&](int32_t page, const String& text) -> long double {
    report::ReportPage* p = r.Pages().GetPage(page);
    for (report::Component* c : p->AllObjects())
      if (auto* m = dynamic_cast<report::CustomMemoView*>(c))
        if (core::TrimRight(m->GetText()) == text) return m->Width();
    return -1;
  };
  // The measure headers lie below the names row, the cities below them, each in a
  // frame of its template.
  auto header = [&](const String& text) -> report::CustomMemoView* {
    for (report::Component* c : r.Pages().GetPage(0)->AllObjects())
      if (auto* m = dynamic_cast<report::CustomMemoView*>(c))
        if (core::TrimRight(m->GetText()) == text && m->Top() < 100) return m;
    return nullptr;
  };
  ASSERT_NE(header(u"Sum"), nullptr);
  ASSERT_NE(header(u"Oslo"), nullptr);
  EXPECT_EQ(header(u"Sum")->Top(), 18);
  EXPECT_EQ(header(u"Oslo")->Top(), 36);
  EXPECT_FALSE(header(u"Oslo")->GetFrame().Typ().Bits() == 0);
  EXPECT_EQ(headerWidth(0, u"Sum"), 400);
  EXPECT_EQ(headerWidth(0, u"Max"), 200);
  EXPECT_EQ(headerWidth(1, u"Max"), 200);
  EXPECT_EQ(headerWidth(1, u"Min"), 400);
}

TEST(CrossOutputTest, HiddenHighlightValuesLeaveTheCellEmpty) {
  PrintedCross t;
  MeasureField* price = t.w.slice.MeasuresContainer().GetMeasure(0);
  auto* bar = price->Highlights().Add<ContinuousHighlight>();
  bar->SetApplyTo({HighlightApplyToEnum::hatCells, HighlightApplyToEnum::hatTotals,
                   HighlightApplyToEnum::hatGrandTotal});
  ASSERT_TRUE(t.r.Prepare()) << core::U8(t.r.report->Errors().Text());
  const bool hides = bar->HideValue();
  // The grand total of the prices, 25.25, shows only when the bar shows values.
  EXPECT_EQ(t.Has(0, u"25.25") || t.Has(0, u"25,25"), !hides);
}

TEST(CrossOutputTest, PrintedToPdfReadsBackInPeers) {
  const std::string qpdf = test::FindProgram("qpdf"), info = test::FindProgram("pdfinfo"),
                    text = test::FindProgram("pdftotext");
  if (qpdf.empty() || info.empty() || text.empty()) {
    QV_PEER_MISSING() << "qpdf or poppler-utils are not installed";
    return;
  }
  test::TempDir dir;
  PrintedCross t;
  t.view->PaintSizes().SetDefaultColWidth(200);
  ASSERT_TRUE(t.r.Prepare());
  const int32_t pages = t.r.Pages().Count();
  ASSERT_EQ(pages, 3);
  report::PDFExport e;
  e.SetShowDialog(false);
  e.ShowProgress = false;
  const String file = dir.File(u"cross.pdf");
  e.SetFileName(file);
  ASSERT_TRUE(t.r.report->Export(e));
  std::string out;
  EXPECT_EQ(test::RunProgram({qpdf, "--check", core::U8(file)}, out), 0) << out;
  ASSERT_EQ(test::RunProgram({info, core::U8(file)}, out), 0);
  const size_t at = out.find("Pages:");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(std::stoi(out.substr(at + 6)), 3) << out;
  for (int32_t p = 1; p <= pages; ++p) {
    ASSERT_EQ(test::RunProgram({text, "-f", std::to_string(p), "-l", std::to_string(p), "-layout",
                                core::U8(file), "-"},
                               out),
              0);
    EXPECT_NE(out.find("Oslo"), std::string::npos) << "page " << p << ": " << out;
    EXPECT_NE(out.find("Price"), std::string::npos) << "page " << p << ": " << out;
  }
}

}  // namespace
}  // namespace qv::olap::slice_test
