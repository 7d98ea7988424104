// The page view info generator over printed pages: rows by running height and by an anchor
// page, the page at an offset by binary search, points, and the invisible rows around.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

class PageViewInfoGeneratorFixture : public ::testing::Test {
 protected:
  PageViewInfoGeneratorFixture() {
    auto* story = static_cast<PieceTable*>(control.Model().MainPart());
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    String text;
    for (int i = 0; i < 40; ++i) text += (i ? u"\r" : u"") + String(u"line of text");
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  const PageCollection& Pages() const { return control.View().DocumentLayout().Pages; }

  CommandsTestControl control;
};

TEST_F(PageViewInfoGeneratorFixture, RowsFollowTheRunningHeightAndTheAnchor) {
  const PageCollection& pages = Pages();
  ASSERT_GE(pages.Count(), 4);
  PageViewInfoGenerator generator(pages, 0.5, 10);
  generator.SetVisibleHeight(400);
  // One page to a row: two would not fit.
  generator.SetVisibleWidth(800);
  const int32_t pageHeight = (pages.Items(0)->Bounds.Height() + 1) / 2;
  EXPECT_EQ(generator.TotalHeight(), int64_t{pages.Count()} * (pageHeight + 10));
  // The page at an offset, at the edges of rows and past the end.
  EXPECT_EQ(generator.GetPageIndexAtOffset(0), 0);
  EXPECT_EQ(generator.GetPageIndexAtOffset(pageHeight + 9), 0);
  EXPECT_EQ(generator.GetPageIndexAtOffset(pageHeight + 10), 1);
  EXPECT_EQ(generator.GetPageIndexAtOffset(generator.TotalHeight()), -1);
  // Running height: the rows from the page at the top invisible height.
  generator.SetTopInvisibleHeight(generator.GetPageTop(2) + 5);
  generator.GeneratePages();
  ASSERT_FALSE(generator.PageRows().empty());
  EXPECT_EQ(generator.PageRows().front()->FirstPageIndex, 2);
  EXPECT_EQ(generator.PageRows().front()->Bounds.Top, -5);
  EXPECT_EQ(generator.CalculateFirstInvisiblePageIndexBackward(), 1);
  // Pages are centred in the view's width.
  const PageViewInfo& shown = *generator.PageRows().front()->Pages().front();
  ASSERT_GT(2 * shown.Bounds.Width() + 10, 800);
  EXPECT_EQ(shown.Bounds.Left, (800 - shown.Bounds.Width()) / 2);
  EXPECT_EQ(generator.LookupPageViewInfoByPage(pages.Items(2)), &shown);
  EXPECT_EQ(generator.LookupPageViewInfoByPage(pages.Items(0)), nullptr);
  // Points: the page under a point and its logical coordinates at the scale.
  const core::Point inside{shown.Bounds.Left + 50, shown.Bounds.Top + 100};
  EXPECT_EQ(generator.GetPageAtPoint(inside, true), &shown);
  EXPECT_EQ(generator.CreateLogicalPoint(shown, inside), (core::Point{100, 200}));
  EXPECT_EQ(generator.CreatePhysicalPoint(shown, {100, 200}), inside);
  EXPECT_EQ(generator.GetPageAtPoint({2, inside.Y}, true), nullptr);
  // The anchor strategy: page 3 placed 30 pixels below the view's top.
  generator.ResetPages(PageGenerationStrategyType::FirstPageOffset);
  generator.Anchor() = {3, 30};
  generator.GeneratePages();
  ASSERT_FALSE(generator.PageRows().empty());
  EXPECT_EQ(generator.PageRows()[1]->FirstPageIndex, 3);
  EXPECT_EQ(generator.PageRows()[1]->Bounds.Top, 30);
  // Invisible rows below the shown ones, one by one, until the last page.
  InvisiblePageRowsGenerator below(generator, true);
  int32_t count = 0;
  int32_t last = -1;
  while (auto row = below.GenerateNextRow()) {
    EXPECT_GT(row->FirstPageIndex, last);
    last = row->FirstPageIndex;
    ++count;
  }
  EXPECT_EQ(last, pages.Count() - 1);
  EXPECT_EQ(count, pages.Count() - 1 - generator.PageRows().back()->FirstPageIndex);
}

TEST_F(PageViewInfoGeneratorFixture, RowsHoldAsManyPagesAsFitInTheWidth) {
  const PageCollection& pages = Pages();
  ASSERT_GE(pages.Count(), 5);
  PageViewInfoGenerator generator(pages, 0.5, 10);
  const int32_t pageWidth = (pages.Items(0)->Bounds.Width() + 1) / 2;
  const int32_t pageHeight = (pages.Items(0)->Bounds.Height() + 1) / 2;
  // Two pages and a gap fit, three do not.
  generator.SetVisibleWidth(3 * pageWidth + 15);
  generator.SetVisibleHeight(2 * pageHeight);
  const int32_t rows = (pages.Count() + 1) / 2;
  EXPECT_EQ(generator.RowCount(), rows);
  EXPECT_EQ(generator.TotalHeight(), int64_t{rows} * (pageHeight + 10));
  EXPECT_EQ(generator.GetRowIndexOfPage(3), 1);
  EXPECT_EQ(generator.GetPageTop(3), generator.GetPageTop(2));
  EXPECT_EQ(generator.GetPageIndexAtOffset(pageHeight + 10), 2);
  generator.SetTopInvisibleHeight(generator.GetRowTop(1));
  generator.GeneratePages();
  ASSERT_FALSE(generator.PageRows().empty());
  const PageViewInfoRow& row = *generator.PageRows().front();
  ASSERT_EQ(row.Pages().size(), 2u);
  EXPECT_EQ(row.FirstPageIndex, 2);
  // Side by side, the pair centred, the right page found at a point and by its page.
  const PageViewInfo& left = *row.Pages()[0];
  const PageViewInfo& right = *row.Pages()[1];
  EXPECT_EQ(right.Bounds.Left, left.Bounds.Right + 10);
  EXPECT_EQ(left.Bounds.Left, (3 * pageWidth + 15 - (2 * pageWidth + 10)) / 2);
  EXPECT_EQ(right.Bounds.Top, left.Bounds.Top);
  EXPECT_EQ(generator.GetPageAtPoint({right.Bounds.Left + 5, right.Bounds.Top + 5}, true), &right);
  EXPECT_EQ(generator.GetPageAtPoint({left.Bounds.Right + 5, left.Bounds.Top + 5}, true), nullptr);
  EXPECT_EQ(generator.LookupPageViewInfoByPage(pages.Items(3)), &right);
  // The pages before and after the shown rows, and invisible rows of two pages above.
  EXPECT_EQ(generator.CalculateFirstInvisiblePageIndexBackward(), 1);
  EXPECT_EQ(generator.CalculateFirstInvisiblePageIndexForward(),
            generator.PageRows().back()->LastPageIndex() + 1);
  InvisiblePageRowsGenerator above(generator, false);
  const std::unique_ptr<PageViewInfoRow> first = above.GenerateNextRow();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->FirstPageIndex, 0);
  EXPECT_EQ(first->Pages().size(), 2u);
  EXPECT_EQ(first->Bounds.Bottom + 10, row.Bounds.Top);
  EXPECT_FALSE(above.GenerateNextRow());
  // A narrower view goes back to one page per row.
  generator.SetVisibleWidth(pageWidth);
  EXPECT_EQ(generator.RowCount(), pages.Count());
}

}  // namespace
}  // namespace qv::wp
