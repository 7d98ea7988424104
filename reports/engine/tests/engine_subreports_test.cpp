// Subreports: two side by side start on the band's page and the report goes on below the
// longer one; one printed on its parent makes the band as tall as its content, whose
// objects sit where the subreport placed them (with their own fonts, also when the page is
// rebuilt from the store); an invisible one prints nothing.
#include <gtest/gtest.h>

#include "platform/components/string_list.h"
#include "reports/model/views/shapes.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

// A page printed by subreports: a data band of `rows` rows `height` high.
ReportPage* SubreportPage(EngineReport& r, const char16_t* name, const char16_t* band, int32_t rows,
                          long double height) {
  auto* page = new ReportPage(r.report.get());
  page->SetName(name);
  auto* md = r.AddBand<MasterData>(band, 10, height, page);
  md->SetRowCount(rows);
  MemoView* text = r.AddText(md, (core::String(band) + u"Text").c_str(), u"[Line]");
  text->SetHeight(height);
  return page;
}

Subreport* SubreportOn(Band* band, const char16_t* name, ReportPage* page, long double left) {
  auto* sub = new Subreport(band);
  sub->SetName(name);
  sub->SetBounds(left, 0, 200, band->Height());
  sub->SetPage(page);
  return sub;
}

struct SubreportBand {
  int32_t Page;
  long double Left, Top;
};

std::vector<SubreportBand> SubreportBands(EngineReport& r, core::StringView name) {
  std::vector<SubreportBand> out;
  for (int32_t p = 0; p < r.Pages().Count(); ++p) {
    ReportPage* page = r.Pages().GetPage(p);
    for (int32_t i = 0; i < page->ObjectCount(); ++i)
      if (page->ObjectAt(i)->Name() == name)
        out.push_back({p, page->ObjectAt(i)->Left(), page->ObjectAt(i)->Top()});
  }
  return out;
}

TEST(EngineSubreportsTest, SideBySideEndBelowTheLonger) {
  script::library::RegisterScriptLibrary();
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 10, 20);
  md->SetRowCount(1);
  auto* summary = r.AddBand<ReportSummary>(u"Summary", 100, 20);
  r.AddText(summary, u"End", u"end");
  ReportPage* longPage = SubreportPage(r, u"LongPage", u"LongRow", 25, 100);  // three pages
  ReportPage* shortPage = SubreportPage(r, u"ShortPage", u"ShortRow", 4, 100);
  SubreportOn(md, u"Long", longPage, 0);
  SubreportOn(md, u"Short", shortPage, 300);
  auto* hidden = SubreportOn(md, u"Hidden", shortPage, 600);
  hidden->SetVisible(false);
  for (int32_t i = 0; i < r.report->ObjectCount(); ++i)  // as the designer leaves the pages
    if (auto* page = dynamic_cast<ReportPage*>(r.report->ObjectAt(i)))
      page->AlignChildren(false, MirrorControlModes());
  const std::string before = SavedTemplate(*r.report);
  ASSERT_TRUE(r.report->GetEngine()->Run(false, false, nullptr))
      << core::U8(r.report->Errors().Text());
  EXPECT_EQ(SavedTemplate(*r.report), before);

  const auto longRows = SubreportBands(r, u"LongRow");
  const auto shortRows = SubreportBands(r, u"ShortRow");
  ASSERT_EQ(longRows.size(), 25u);
  ASSERT_EQ(shortRows.size(), 4u);  // the hidden one printed nothing
  // Both start on the band's page where they lie in the band, at their own left.
  EXPECT_EQ(longRows[0].Page, 0);
  EXPECT_EQ(shortRows[0].Page, 0);
  EXPECT_NEAR(static_cast<double>(longRows[0].Top), 0, 1e-6);
  EXPECT_NEAR(static_cast<double>(shortRows[0].Top), 0, 1e-6);
  EXPECT_NEAR(static_cast<double>(shortRows[0].Left), 300, 1e-6);
  EXPECT_EQ(shortRows.back().Page, 0);
  EXPECT_EQ(longRows.back().Page, 2);
  // The report goes on below the longer one.
  const auto end = SubreportBands(r, u"Summary");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].Page, 2);
  EXPECT_NEAR(static_cast<double>(end[0].Top), static_cast<double>(longRows.back().Top + 100),
              1e-6);
}

TEST(EngineSubreportsTest, PrintedOnTheParentBand) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 10, 20);
  md->SetRowCount(2);
  md->Stretched = true;
  ReportPage* inner = SubreportPage(r, u"Inner", u"InnerRow", 3, 30);
  auto* sub = SubreportOn(md, u"OnParent", inner, 50);
  sub->PrintOnParent = true;
  md->Font().SetSize(20);  // the inner texts keep their own band's font
  auto* mark = new ShapeView(inner->FindObject(u"InnerRow"));
  mark->SetName(u"Mark");
  mark->Shape = ShapeKind::Ellipse;
  mark->SetBounds(150, 0, 10, 10);
  auto* after = r.AddBand<MasterData>(u"After", 200, 20);
  after->SetRowCount(1);
  for (int32_t i = 0; i < r.report->ObjectCount(); ++i)  // as the designer leaves the pages
    if (auto* page = dynamic_cast<ReportPage*>(r.report->ObjectAt(i)))
      page->AlignChildren(false, MirrorControlModes());
  const std::string before = SavedTemplate(*r.report);
  ASSERT_TRUE(r.report->GetEngine()->Run(false, false, nullptr))
      << core::U8(r.report->Errors().Text());
  EXPECT_EQ(SavedTemplate(*r.report), before);

  // No band of the subreport's page reaches the pages: its objects are the band's.
  EXPECT_TRUE(SubreportBands(r, u"InnerRow").empty());
  const auto rows = SubreportBands(r, u"MD");
  ASSERT_EQ(rows.size(), 2u);
  ReportPage* page = r.Pages().GetPage(0);
  Component* first = page->FindObject(u"MD");
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(static_cast<double>(first->Height()), 90, 1e-6);
  std::vector<core::String> texts;
  for (int32_t i = 0; i < first->ObjectCount(); ++i)
    if (auto* memo = dynamic_cast<CustomMemoView*>(first->ObjectAt(i))) {
      texts.push_back(core::TrimRight(memo->GetText()));
      EXPECT_NEAR(static_cast<double>(memo->Left()), 50, 1e-6);
    }
  EXPECT_EQ(texts, (std::vector<core::String>{u"1", u"2", u"3"}));
  EXPECT_NEAR(static_cast<double>(rows[1].Top), 90, 1e-6);
  // Rebuilt from the store, the texts keep their font and the shapes come back.
  r.Pages().ClearPageCache();
  first = r.Pages().GetPage(0)->FindObject(u"MD");
  ASSERT_NE(first, nullptr);
  int32_t shapes = 0;
  for (int32_t i = 0; i < first->ObjectCount(); ++i) {
    Component* c = first->ObjectAt(i);
    if (auto* shape = dynamic_cast<ShapeView*>(c)) {
      ++shapes;
      EXPECT_EQ(shape->Shape, ShapeKind::Ellipse);
    } else if (dynamic_cast<CustomMemoView*>(c)) {
      EXPECT_FALSE(c->ParentFont());
      EXPECT_EQ(c->Font().Size(), 10);
    }
  }
  EXPECT_EQ(shapes, 3);
  const auto next = SubreportBands(r, u"After");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(static_cast<double>(next[0].Top), 180, 1e-6);
}

}  // namespace
}  // namespace qv::report::enginetest
