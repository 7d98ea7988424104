// Vertical bands: cells of three rows across two pages (or one wide endless page),
// reprinted vertical headers, a new page per record, per-column totals in a footer; and
// the template after a run: objects the band tree moved into vertical bands are back in
// their horizontal bands, in their places, so saving the template stores the same text.
#include <gtest/gtest.h>

#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

TEST(EngineVerticalTest, TemplateUnchangedAfterARun) {
  script::library::RegisterScriptLibrary();
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
  md->SetRowCount(3);
  r.AddText(md, u"Left", u"a");
  r.AddText(md, u"InData", u"b")->SetLeft(310);
  r.AddText(md, u"Right", u"c")->SetLeft(600);
  r.AddText(md, u"InHeader", u"d")->SetLeft(205);
  // Vertical bands across the horizontal one: a header, then a data band.
  for (auto [name, left] : {std::pair{u"VH", 200}, std::pair{u"VD", 300}}) {
    Band* band = name[1] == u'H' ? static_cast<Band*>(r.AddBand<Header>(name, 0, 200))
                                 : static_cast<Band*>(r.AddBand<MasterData>(name, 0, 200));
    band->Vertical = true;
    band->SetLeft(left);
    band->SetWidth(100);
    if (auto* data = dynamic_cast<DataBand*>(band)) data->SetRowCount(2);
  }
  r.page->AlignChildren(false, MirrorControlModes());  // as the designer leaves a page
  const std::string before = SavedTemplate(*r.report);
  ASSERT_TRUE(r.report->GetEngine()->Run(false, false, nullptr));
  EXPECT_GT(r.Pages().Count(), 0);
  EXPECT_EQ(SavedTemplate(*r.report), before);
  std::vector<core::String> names;
  for (int32_t i = 0; i < md->ObjectCount(); ++i) names.push_back(md->ObjectAt(i)->Name());
  EXPECT_EQ(names, (std::vector<core::String>{u"Left", u"InData", u"Right", u"InHeader"}));
}

// A master band of `rows` rows crossing a vertical data band of `cells` records 80 wide;
// each cell shows the vertical line number.
struct VerticalReport {
  EngineReport r;
  MasterData* md = nullptr;
  MasterData* vd = nullptr;
  explicit VerticalReport(int32_t rows, int32_t cells, long double cellLeft = 0) {
    md = r.AddBand<MasterData>(u"MD", 100, 20);
    md->SetRowCount(rows);
    r.AddText(md, u"Cell", u"[Line]")->SetBounds(cellLeft, 0, 80, 20);
    vd = r.AddBand<MasterData>(u"VD", 0, 400);
    vd->Vertical = true;
    vd->SetBounds(cellLeft, 0, 80, 400);
    vd->SetRowCount(cells);
  }
  // Per page: the tops of the MD bands and, for each, its cells' lefts and texts.
  struct Row {
    long double Top;
    std::vector<std::pair<long double, core::String>> Cells;
  };
  std::vector<std::vector<Row>> Pages() {
    std::vector<std::vector<Row>> out;
    for (int32_t p = 0; p < r.Pages().Count(); ++p) {
      std::vector<Row> rows;
      ReportPage* page = r.Pages().GetPage(p);
      for (int32_t i = 0; i < page->ObjectCount(); ++i) {
        Component* band = page->ObjectAt(i);
        if (band->Name() != u"MD" && band->Name() != u"F") continue;
        Row row{band->Top(), {}};
        for (int32_t j = 0; j < band->ObjectCount(); ++j)
          if (auto* memo = dynamic_cast<CustomMemoView*>(band->ObjectAt(j)))
            row.Cells.emplace_back(memo->Left(), core::TrimRight(memo->GetText()));
        rows.push_back(row);
      }
      out.push_back(rows);
    }
    return out;
  }
};

TEST(EngineVerticalTest, CellsAcrossPagesAndEndlessWidth) {
  script::library::RegisterScriptLibrary();
  {
    // 190 mm of body take 8 cells of 80; the 12 of each row go on over two pages.
    VerticalReport v(3, 12);
    auto* after = v.r.AddBand<MasterData>(u"After", 300, 20);
    after->SetRowCount(1);
    ASSERT_TRUE(v.r.Prepare()) << core::U8(v.r.report->Errors().Text());
    const auto pages = v.Pages();
    ASSERT_EQ(pages.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
      ASSERT_EQ(pages[p].size(), 3u) << p;
      for (size_t row = 0; row < 3; ++row) {
        const auto& cells = pages[p][row].Cells;
        EXPECT_NEAR(static_cast<double>(pages[p][row].Top), 20.0 * static_cast<double>(row), 1e-6);
        ASSERT_EQ(cells.size(), p == 0 ? 8u : 4u) << p << " " << row;
        for (size_t c = 0; c < cells.size(); ++c) {
          EXPECT_NEAR(static_cast<double>(cells[c].first), 80.0 * static_cast<double>(c), 1e-6);
          EXPECT_EQ(cells[c].second, core::IntToStr(static_cast<int32_t>(c + 1 + p * 8)));
        }
      }
    }
    // The report goes on on the first page below the rows.
    ASSERT_EQ(v.r.CountOf(0, u"After"), 1);
    EXPECT_EQ(v.r.CountOf(1, u"After"), 0);
  }
  {
    VerticalReport v(3, 12);
    v.r.page->EndlessWidth = true;
    ASSERT_TRUE(v.r.Prepare()) << core::U8(v.r.report->Errors().Text());
    const auto pages = v.Pages();
    ASSERT_EQ(pages.size(), 1u);
    for (const auto& row : pages[0]) EXPECT_EQ(row.Cells.size(), 12u);
    const core::Point size = v.r.Pages().GetPageSize(0);
    EXPECT_GT(size.X, static_cast<int32_t>(12 * 80));
  }
}

TEST(EngineVerticalTest, HeadersNewPagesAndColumnTotals) {
  {
    // A reprinted vertical header at the left of every page.
    VerticalReport v(1, 12, 50);
    auto* header = v.r.AddBand<Header>(u"VH", 0, 400);
    header->Vertical = true;
    header->SetBounds(0, 0, 50, 400);
    header->ReprintOnNewPage = true;
    v.r.AddText(v.md, u"Caption", u"row")->SetBounds(0, 0, 50, 20);
    ASSERT_TRUE(v.r.Prepare()) << core::U8(v.r.report->Errors().Text());
    const auto pages = v.Pages();
    ASSERT_EQ(pages.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
      ASSERT_EQ(pages[p].size(), 1u);
      const auto& cells = pages[p][0].Cells;
      ASSERT_EQ(cells.size(), p == 0 ? 9u : 5u) << p;
      EXPECT_EQ(cells[0], (std::pair<long double, core::String>{0, u"row"}));
      EXPECT_NEAR(static_cast<double>(cells[1].first), 50, 1e-6);
    }
  }
  {
    // StartNewPage: every record after the first on a page of its own.
    VerticalReport v(1, 3);
    v.vd->StartNewPage = true;
    ASSERT_TRUE(v.r.Prepare()) << core::U8(v.r.report->Errors().Text());
    const auto pages = v.Pages();
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages) EXPECT_EQ(page.at(0).Cells.size(), 1u);
  }
  {
    // A footer's cells sum their own vertical column: the column's line times the rows.
    VerticalReport v(3, 4);
    auto* footer = v.r.AddBand<Footer>(u"F", 130, 20);
    v.r.AddText(footer, u"Total", u"[SUM(<Line>, MD)]")->SetBounds(0, 0, 80, 20);
    ASSERT_TRUE(v.r.Prepare()) << core::U8(v.r.report->Errors().Text());
    const auto pages = v.Pages();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 4u);  // three rows and the footer
    std::vector<core::String> totals;
    for (const auto& cell : pages[0][3].Cells) totals.push_back(cell.second);
    EXPECT_EQ(totals, (std::vector<core::String>{u"3", u"6", u"9", u"12"}));
  }
}

}  // namespace
}  // namespace qv::report::enginetest
