// Stretching a band: objects that shrink move the objects below them up, a band without
// Stretched keeps its design height while a stretched one takes its lowest object's, and
// content scaling runs at most the set number of iterations and is undone when the band
// still does not fit.
#include <gtest/gtest.h>

#include "reports/model/options/report_options.h"
#include "reports/model/views/content_scale.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

// Bounds of the objects of the first prepared band of that name.
std::vector<std::pair<long double, long double>> StretchTopsAndHeights(EngineReport& r,
                                                                       core::StringView band) {
  std::vector<std::pair<long double, long double>> out;
  ReportPage* page = r.Pages().GetPage(0);
  for (int32_t i = 0; i < page->ObjectCount(); ++i) {
    Component* b = page->ObjectAt(i);
    if (b->Name() != band) continue;
    out.emplace_back(b->Top(), b->Height());
    for (int32_t j = 0; j < b->ObjectCount(); ++j)
      out.emplace_back(b->ObjectAt(j)->Top(), b->ObjectAt(j)->Height());
    break;
  }
  return out;
}

TEST(EngineStretchTest, ShrinkShiftAndBandHeights) {
  script::library::RegisterScriptLibrary();
  for (const bool stretched : {false, true}) {
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 100, 200);
    md->SetRowCount(1);
    md->Stretched = stretched;
    MemoView* empty = r.AddText(md, u"Empty", u"");
    empty->SetBounds(0, 0, 100, 60);
    empty->SetCanShrink(true);
    MemoView* below = r.AddText(md, u"Below", u"x");
    below->SetBounds(0, 80, 100, 20);  // follows the shrinking object up
    MemoView* aside = r.AddText(md, u"Aside", u"y");
    aside->SetBounds(300, 80, 100, 20);  // not below it: stays
    MemoView* bottom = r.AddText(md, u"Bottom", u"z");
    bottom->SetBounds(500, 0, 100, 10);
    bottom->SetAlign(Align::Bottom);
    core::String lines;
    for (int i = 0; i < 20; ++i) lines += u"line\r\n";
    MemoView* grow = r.AddText(md, u"Grow", lines);
    grow->SetBounds(610, 0, 100, 20);
    grow->SetStretchMode(StretchMode::ActualHeight);
    ASSERT_TRUE(r.Prepare());
    const auto bounds = StretchTopsAndHeights(r, u"MD");
    ASSERT_EQ(bounds.size(), 6u);
    const long double shrunk = bounds[1].second;
    EXPECT_LT(shrunk, 60);
    EXPECT_NEAR(static_cast<double>(bounds[2].first), static_cast<double>(80 - (60 - shrunk)),
                1e-6);
    EXPECT_NEAR(static_cast<double>(bounds[3].first), 80, 1e-6);
    const long double lowest = bounds[5].first + bounds[5].second;
    EXPECT_GT(lowest, 200);
    // The band keeps its design height unless it stretches; the bottom-aligned object ends
    // at the band's bottom (a live page aligns its bands' objects again).
    const long double height = stretched ? lowest : 200;
    EXPECT_NEAR(static_cast<double>(bounds[0].second), static_cast<double>(height), 1e-6);
    EXPECT_NEAR(static_cast<double>(bounds[4].first + bounds[4].second),
                static_cast<double>(height), 1e-6);
  }
}

// A text whose content scaling never makes it small enough: each call takes one pixel.
class NeverFitsMemo : public MemoView {
 public:
  using MemoView::MemoView;
  long double ScaleContent(int32_t iteration, void*, long double) override {
    Iterations.push_back(iteration);
    return Height() - 1;
  }
  long double RestoreContentScale() override {
    ++Restores;
    return Height();
  }
  std::vector<int32_t> Iterations;
  int32_t Restores = 0;
};

TEST(EngineStretchTest, ContentScalingIterationsAndRestore) {
  EngineReport r;
  r.report->GetEngineOptions().ContentScaleMaxIterations = 10;
  r.report->GetEngineOptions().DestroyForms = false;  // the object below is inspected after
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 1000);
  title->SetName(u"Title");
  auto* md = r.AddBand<MasterData>(u"MD", 1010, 100);
  md->SetRowCount(1);
  md->Stretched = true;
  auto* memo = new NeverFitsMemo(md);
  memo->SetName(u"Big");
  memo->SetBounds(0, 0, 100, 100);
  memo->GetContentScaleOptions().AutoScale = ContentAutoScale::Dynamic;
  ASSERT_TRUE(r.Prepare());
  ASSERT_GE(memo->Iterations.size(), 10u);
  EXPECT_EQ(std::vector<int32_t>(memo->Iterations.begin(), memo->Iterations.begin() + 10),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_GE(memo->Restores, 1);
  // Moved to the next page whole and unscaled.
  ASSERT_EQ(r.Pages().Count(), 2);
  ReportPage* second = r.Pages().GetPage(1);
  ASSERT_EQ(second->ObjectCount(), 1);
  EXPECT_NEAR(static_cast<double>(second->ObjectAt(0)->ObjectAt(0)->Height()), 100, 1e-6);
}

}  // namespace
}  // namespace qv::report::enginetest
