// Watermarks: page selection, the order of their views, and the copy into prepared pages
// when report parts are appended.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/fonts/font.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/image_codecs.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/views/picture_view.h"

namespace qv::report {
namespace {

using Flag = WatermarkPagesFlag;
using Mode = WatermarkPagesSetupMode;

// Holds a report with one named page and an empty watermark collection. Members are built in
// declaration order, so the report must stay first: the page and the collection both take its
// address.
struct WmFixture {
  Report report;
  ReportPage* page = new ReportPage(&report);
  Watermarks marks{&report};
  WmFixture() {
    page->SetName(u"Page1");
    // The 10 taken from each side is why the text view is expected to be 190 wide further down.
    // The top and bottom margins are left alone, and the full 297 is expected there.
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
  }
  // Preview and Print are set but Export is not; the check for exports depends on that.
  Watermark* AddText(const String& text) {
    Watermark* w = marks.Add();
    w->TextSettings().SetText(text);
    w->VisibilityTypes = Visibilities{VisibilityType::Preview, VisibilityType::Print};
    return w;
  }
  // Asks for the views of each page in turn and keeps the zero-based indexes of the pages that get
  // at least one. A total of 5 therefore tries 0 to 4, and the last page is reported as 4.
  std::vector<int32_t> Pages(int32_t total, VisibilityType v = VisibilityType::Preview) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < total; ++i)
      if (!marks.GetObjectList(*page, i, total, v, WatermarkPositions::FromBits(3)).empty())
        out.push_back(i);
    return out;
  }
};

TEST(WatermarksTest, PageSelection) {
  struct Case {
    const char* What;
    Mode SetupMode;
    WatermarkPagesFlags Flags;
    // Page numbers in this text count from 1 and an open range runs to the last page: "2,4-" of 5
    // pages means pages 2, 4 and 5, so indexes 1, 3 and 4. An empty entry, as in "1,,2", spoils
    // the whole text, and not even pages 1 and 2 are selected.
    const char16_t* Index;
    // Compared with the fixture page's name, case included: "Page1" selects every prepared page of
    // it, "page1" none.
    const char16_t* PageName;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"all", Mode::psmAll, {}, u"", u"", {0, 1, 2, 3, 4}},
      {"odd pages", Mode::psmPreviewPagesFlags, {Flag::pfOddPages}, u"", u"", {0, 2, 4}},
      {"even pages", Mode::psmPreviewPagesFlags, {Flag::pfEvenPages}, u"", u"", {1, 3}},
      {"first and last",
       Mode::psmPreviewPagesFlags,
       {Flag::pfFirstPage, Flag::pfLastPage},
       u"",
       u"",
       {0, 4}},
      {"page numbers", Mode::psmPreviewPagesIndex, {}, u"2,4-", u"", {1, 3, 4}},
      {"damaged numbers", Mode::psmPreviewPagesIndex, {}, u"1,,2", u"", {}},
      {"this page's name", Mode::psmDesignPagesName, {}, u"", u"Page1", {0, 1, 2, 3, 4}},
      {"another name", Mode::psmDesignPagesName, {}, u"", u"page1", {}},
  };
  for (const Case& c : cases) {
    // A new fixture per case keeps the watermark of one case from adding pages to the next.
    WmFixture f;
    Watermark* w = f.AddText(u"Draft");
    w->PagesSetupMode = c.SetupMode;
    w->PagesFlags = c.Flags;
    w->PagesIndex = c.Index;
    w->PageName = c.PageName;
    EXPECT_EQ(f.Pages(5), c.Expected) << c.What;
  }
  WmFixture f;
  f.AddText(u"Draft");
  EXPECT_TRUE(f.Pages(2, VisibilityType::Export).empty());  // not shown in exports
  // AddText allows Preview, so visibility cannot be what empties the next result.
  f.marks.Items(0)->CompositeIndex = 2;                     // another report part
  EXPECT_TRUE(f.Pages(2).empty());
}

TEST(WatermarksTest, PictureBeneathTextOverThePrintableArea) {
  WmFixture f;
  Watermark* w = f.AddText(u"Copy");
  w->TextSettings().Position = WatermarkPosition::wpBack;
  w->PictureSettings().Position = WatermarkPosition::wpBack;
  // A real encoded image is needed, because a picture setting without a picture would add no view.
  core::MemoryStream png(platform::imaging::EncodePng(platform::imaging::Bitmap(4, 4)));
  w->PictureSettings().Picture().LoadPictureFromStream(png, true);
  const auto back = f.marks.GetObjectList(*f.page, 0, 1, VisibilityType::Preview,
                                          WatermarkPositions{WatermarkPosition::wpBack});
  // Stops the test here on a wrong size, since the next lines index both entries.
  ASSERT_EQ(back.size(), 2u);
  // Addresses are compared: the list points at the watermark's own views, picture first and text
  // second.
  EXPECT_EQ(back[0], &w->PictureSettings().GetView());
  EXPECT_EQ(back[1], &w->TextSettings().GetView());
  // 210 less the two margins of 10 leaves 190, times 3.77953 gives about 718.11.
  EXPECT_NEAR(static_cast<double>(back[1]->Width()), 190 * 3.77953, 1e-6);
  EXPECT_NEAR(static_cast<double>(back[1]->Height()), 297 * 3.77953, 1e-6);
  EXPECT_TRUE(f.marks
                  .GetObjectList(*f.page, 0, 1, VisibilityType::Preview,
                                 WatermarkPositions{WatermarkPosition::wpFront})
                  .empty());
  // Nothing to draw adds nothing.
  WmFixture empty;
  empty.AddText(u"");
  EXPECT_TRUE(empty.Pages(1).empty());
  EXPECT_EQ(w->TextSettings().Font().Size(), 60);
  // A full turn is dropped: 450 - 360 = 90.
  w->TextSettings().SetRotation(450);
  EXPECT_EQ(w->TextSettings().Rotation(), 90);
}

// Each case copies one flagged watermark as part 1, behind a given number of pages. After 5 pages
// the part's page 1 becomes page 6, so odd turns into even; after 4 it becomes page 5 and odd
// stays odd. A first-page mark becomes the fixed number 5 + 1 = 6.
TEST(WatermarksTest, AppendingReportParts) {
  struct Case {
    int32_t PagesBefore;
    WatermarkPagesFlags Flags;
    Mode ExpectedMode;
    WatermarkPagesFlags ExpectedFlags;
    const char16_t* ExpectedIndex;
    // Stays the part's index while flags still select the pages, and is -1 once the pages are
    // fixed by number.
    int32_t ExpectedComposite;
  } cases[] = {
      {5, {Flag::pfOddPages}, Mode::psmPreviewPagesFlags, {Flag::pfEvenPages}, u"", 1},
      {4, {Flag::pfOddPages}, Mode::psmPreviewPagesFlags, {Flag::pfOddPages}, u"", 1},
      {5, {Flag::pfFirstPage}, Mode::psmPreviewPagesIndex, {Flag::pfFirstPage}, u"6", -1},
  };
  for (const Case& c : cases) {
    Watermarks part;
    Watermark* w = part.Add();
    w->SetName(u"Mark");
    w->PagesSetupMode = Mode::psmPreviewPagesFlags;
    w->PagesFlags = c.Flags;
    Watermarks prepared;
    part.UpdatePreviewPagesCollection(prepared, 1, false, c.PagesBefore);
    ASSERT_EQ(prepared.Count(), 1);
    const Watermark& copy = *prepared.Items(0);
    EXPECT_EQ(copy.PagesSetupMode, c.ExpectedMode) << c.PagesBefore;
    EXPECT_EQ(copy.PagesFlags, c.ExpectedFlags) << c.PagesBefore;
    EXPECT_EQ(copy.PagesIndex, c.ExpectedIndex) << c.PagesBefore;
    EXPECT_EQ(copy.CompositeIndex, c.ExpectedComposite) << c.PagesBefore;
  }

  // A last-page watermark of the first part is fixed to its last page when the second
  // part comes after 5 pages; page ranges of the second part are shifted.
  Watermarks first;
  Watermark* last = first.Add();
  last->PagesSetupMode = Mode::psmPreviewPagesFlags;
  last->PagesFlags = {Flag::pfLastPage};
  Watermarks prepared;
  first.UpdatePreviewPagesCollection(prepared, 0, false, 0);
  ASSERT_EQ(prepared.Count(), 1);
  EXPECT_EQ(prepared.Items(0)->Name(), u"Watermark1");
  Watermarks second;
  Watermark* ranged = second.Add();
  ranged->SetName(u"Ranged");
  ranged->PagesSetupMode = Mode::psmPreviewPagesIndex;
  ranged->PagesIndex = u"1-2";
  // Besides adding its own copy, this call rewrites the entry the first call left in the
  // collection, so the order of the two calls matters.
  second.UpdatePreviewPagesCollection(prepared, 1, false, 5);
  ASSERT_EQ(prepared.Count(), 2);
  EXPECT_EQ(prepared.Items(0)->PagesSetupMode, Mode::psmPreviewPagesIndex);
  EXPECT_EQ(prepared.Items(0)->PagesIndex, u"5");
  EXPECT_EQ(prepared.Items(0)->CompositeIndex, -1);
  // Both ends move by the 5 pages before: 1 + 5 and 2 + 5.
  EXPECT_EQ(prepared.Items(1)->PagesIndex, u"6-7");
  EXPECT_EQ(prepared.Items(1)->CompositeIndex, -1);
  EXPECT_NE(prepared.Items(1)->Name(), prepared.Items(0)->Name());
}

}  // namespace
}  // namespace qv::report
