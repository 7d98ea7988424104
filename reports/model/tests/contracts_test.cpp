// The engine and prepared-pages contracts through factories the test registers: the
// report's creation of its parts, the prepared pages' base behaviours, the preview-pages
// list and its switching.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "reports/graphics/picture_cache_options.h"
#include "reports/model/options/report_options.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/preview_pages_list.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tests/report_fakes.h"

namespace qv::report {
namespace {

using fakes::FakeEngine;
using fakes::FakePreviewPages;

// Registers the test classes for the duration of a test.
class ContractsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineFactory([](Report& r) { return std::make_unique<FakeEngine>(&r); });
    SetPreviewPagesFactory([](Report& r) { return std::make_unique<FakePreviewPages>(&r); });
  }
  void TearDown() override {
    SetEngineFactory(nullptr);
    SetPreviewPagesFactory(nullptr);
  }
};

TEST_F(ContractsTest, ReportMakesItsPartsThroughTheFactories) {
  Report report;
  ASSERT_NE(report.GetEngine(), nullptr);
  ASSERT_NE(report.PreviewPages(), nullptr);
  EXPECT_EQ(report.PreviewPages(), report.MainPreviewPages());
  EXPECT_EQ(report.GetEngine()->PreviewPages(), report.PreviewPages());
  EXPECT_EQ(report.PreviewPages()->Engine(), report.GetEngine());
  EXPECT_FALSE(report.GetEngine()->DoublePass());
  report.GetEngineOptions().DoublePass = true;
  EXPECT_TRUE(report.GetEngine()->DoublePass());
  report.GetEngine()->StopReport();
  EXPECT_TRUE(report.Terminated());

  SetEngineFactory(nullptr);
  SetPreviewPagesFactory(nullptr);
  Report none;
  EXPECT_EQ(none.GetEngine(), nullptr);
  EXPECT_EQ(none.PreviewPages(), nullptr);
  EXPECT_EQ(none.GetPictureCacheOptions(), nullptr);
}

TEST_F(ContractsTest, PreparedPagesBaseBehaviours) {
  Report report;
  CustomPreviewPages& pages = *report.PreviewPages();
  PictureCacheOptions& options = pages.PictureCacheOptions();
  EXPECT_EQ(&pages.PictureCacheOptions(), &options);
  EXPECT_EQ(report.GetPictureCacheOptions(), &options);

  // While the report prepares and its engine has not started, the report's own
  // watermarks are the prepared pages' ones.
  report.GetWatermarks().Add()->SetName(u"Draft");
  EXPECT_EQ(&pages.Watermarks(), &pages.Watermarks());
  EXPECT_EQ(pages.Watermarks().Count(), 0);
  report.SetPreparing(true);
  EXPECT_EQ(&pages.Watermarks(), &report.GetWatermarks());
  report.GetEngine()->Running = true;
  EXPECT_EQ(pages.Watermarks().Count(), 0);
  report.GetEngine()->Running = false;
  report.SetPreparing(false);
  pages.SetWatermarks(&report.GetWatermarks());
  EXPECT_EQ(pages.Watermarks().Items(0)->Name(), u"Draft");
  pages.SetWatermarks(nullptr);
  EXPECT_EQ(pages.Watermarks().Count(), 0);

  auto& test = static_cast<FakePreviewPages&>(pages);
  test.AddPage(nullptr);
  test.AddPage(nullptr);
  EXPECT_EQ(pages.PostProcessor().PageCount, 2);
  pages.SetPrintCopyNo(3);
  EXPECT_EQ(pages.PrintCopyNo(), 3);

  Styles& styles = pages.Styles();
  styles.SetStyleBookMode({StyleBookModeFlag::fsbPreview});
  styles.RenameStyleSheet(styles.AddStyleSheet(), u"Dark");
  pages.SetActiveStyleSheet(u"Dark");
  EXPECT_EQ(test.Refreshes, 1);
  pages.SetActiveStyleSheet(u"Dark");  // already active: nothing
  EXPECT_EQ(test.Refreshes, 1);

  EXPECT_FALSE(pages.IsStylesActive());
  report.GetStyles().Add()->SetName(u"Title");
  pages.Finish();  // the report's styles are not shown in the preview
  EXPECT_FALSE(pages.IsStylesActive());
  report.GetStyles().SetStyleBookMode({StyleBookModeFlag::fsbPreview});
  pages.Finish();
  EXPECT_TRUE(pages.IsStylesActive());
}

TEST_F(ContractsTest, PreviewPagesListSwitching) {
  Report report;
  PreviewPagesList& list = *report.PreviewPagesListObject();
  CustomPreviewPages* first = list.Current();
  ASSERT_EQ(list.Count(), 1);
  list.Delete(first);  // the only entry stays
  EXPECT_EQ(list.Count(), 1);

  CustomPreviewPages* second = list.AddAsCurrent();
  CustomPreviewPages* third = list.Add();
  EXPECT_EQ(list.Current(), second);
  EXPECT_EQ(report.PreviewPages(), second);
  EXPECT_EQ(report.GetEngine()->PreviewPages(), second);
  EXPECT_EQ(report.MainPreviewPages(), first);

  report.SetPreviewPages(third);
  EXPECT_EQ(report.GetEngine()->PreviewPages(), third);
  list.Delete(second);  // not current: the current one stays
  EXPECT_EQ(list.Current(), third);
  list.Delete(third);  // current: the last one becomes current
  EXPECT_EQ(list.Current(), first);
  EXPECT_EQ(report.GetEngine()->PreviewPages(), first);

  list.Add();
  list.AddAsCurrent();
  ASSERT_EQ(list.Count(), 3);
  list.Clear();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Current(), first);

  // A new main entry goes first and the current entry stays current.
  auto outside = std::make_unique<FakePreviewPages>(&report);
  CustomPreviewPages* main = outside.get();
  list.SetMain(std::move(outside));
  EXPECT_EQ(list.Main(), main);
  EXPECT_EQ(list.Current(), first);
  EXPECT_EQ(list.CurrentIndex(), 1);
}

}  // namespace
}  // namespace qv::report
