// Scrolling and keeping the caret visible in a view of a given size: a scroll by 0 does
// nothing, a caret below the view is scrolled to its bottom, a relative position places the
// caret's row at that share of the remaining height (above 1 acts as 1), and horizontally the
// caret ends two thirds across the visible width.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/caret_visibility_commands.h"
#include "wordprocessor/commands/scroll_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

class CaretVisibilityFixture : public ::testing::Test {
 protected:
  CaretVisibilityFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(8640);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
    String text;
    for (int i = 0; i < 60; ++i)
      text += (i ? u"\r" : u"") + String(u"row of text ") + core::IntToStr(i);
    story->InsertPlainText(0, text);
    control.View().Print();
    // A window 300 pixels high and 200 wide over the pages.
    control.View().SetViewSize(200, 300);
  }
  CaretPosition& Caret() { return *control.View().CaretPosition(); }
  void PlaceAt(int32_t logPosition) {
    control.Model().GetSelection()->SetInterval(logPosition, logPosition);
    Caret().Invalidate();
  }
  // The caret row's top in the view, after the caret found its page again.
  int32_t CaretRowTop() {
    Caret().Invalidate();
    EXPECT_TRUE(Caret().Update(L::Row));
    EXPECT_NE(Caret().PageViewInfo(), nullptr);
    if (!Caret().PageViewInfo()) return INT32_MIN;
    return control.View()
        .CreatePhysicalRectangle(*Caret().PageViewInfo(), Caret().GetRowBoundsRelativeToPage())
        .Top;
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(CaretVisibilityFixture, ScrollsByAnOffsetChangeThePositionOnlyWhenTheyMove) {
  PageViewInfoGenerator& generator = *control.View().PageViewInfoGenerator();
  ScrollVerticallyByPhysicalOffsetCommand none(&control);
  none.PhysicalOffset = 0;
  none.Execute();
  EXPECT_FALSE(none.ExecutedSuccessfully);
  EXPECT_EQ(generator.TopInvisibleHeight(), 0);
  ScrollVerticallyByPhysicalOffsetCommand up(&control);
  up.PhysicalOffset = -40;
  up.Execute();
  EXPECT_FALSE(up.ExecutedSuccessfully);
  ScrollVerticallyByPhysicalOffsetCommand down(&control);
  down.PhysicalOffset = 120;
  down.Execute();
  EXPECT_TRUE(down.ExecutedSuccessfully);
  EXPECT_EQ(generator.TopInvisibleHeight(), 120);
}

TEST_F(CaretVisibilityFixture, TheCaretRowIsScrolledIntoTheViewAndToARelativeHeight) {
  // Far below the view: afterwards the row ends at the view's bottom.
  const int32_t far = story->Paragraphs().GetItem(40)->LogPosition();
  PlaceAt(far);
  EnsureCaretVisibleVerticallyCommand(&control).Execute();
  ASSERT_TRUE(Caret().Update(L::Row));
  const int32_t height = Caret().GetRowBoundsRelativeToPage().Height();
  EXPECT_EQ(CaretRowTop() + height, 300);
  // Visible: a relative position of 0.5 puts the row half-way down the remaining height.
  EnsureCaretVisibleVerticallyCommand half(&control);
  half.SetRelativeCaretPosition(0.5f);
  half.Execute();
  EXPECT_NEAR(CaretRowTop(), std::lround((300 - height) * 0.5), 1);
  // Above 1 acts as 1: the row at the bottom.
  EnsureCaretVisibleVerticallyCommand beyond(&control);
  beyond.SetRelativeCaretPosition(3.0f);
  EXPECT_EQ(beyond.RelativeCaretPosition(), 1.0f);
  beyond.Execute();
  EXPECT_EQ(CaretRowTop() + height, 300);
  // Back at the top of the story.
  PlaceAt(0);
  EnsureCaretVisibleVerticallyCommand(&control).Execute();
  EXPECT_GE(CaretRowTop(), 0);
  EXPECT_LT(CaretRowTop(), 300);
}

TEST_F(CaretVisibilityFixture, AForwardSelectionEndingAtARowStartShowsTheRowBefore) {
  PageViewInfoGenerator& generator = *control.View().PageViewInfoGenerator();
  const int32_t fifth = story->Paragraphs().GetItem(5)->LogPosition();
  const int32_t fourth = story->Paragraphs().GetItem(4)->LogPosition();
  PlaceAt(fourth);
  const int32_t fourthTop = CaretRowTop();
  PlaceAt(fifth);
  const int32_t fifthTop = CaretRowTop();
  // The fifth row at the view's top; the selection runs forward to its start.
  control.View().VerticalScrollController()->SetValue(fifthTop);
  control.View().GeneratePages();
  control.Model().GetSelection()->SetInterval(0, fifth);
  Caret().Invalidate();
  EnsureCaretVisibleVerticallyCommand(&control).Execute();
  // The selection's visible end, the row before, is scrolled in at the top.
  EXPECT_EQ(generator.TopInvisibleHeight(), fourthTop);
  // Without the selection, the caret's own row counts: nothing scrolls.
  control.View().VerticalScrollController()->SetValue(fifthTop);
  control.View().GeneratePages();
  PlaceAt(fifth);
  EnsureCaretVisibleVerticallyCommand(&control).Execute();
  EXPECT_EQ(generator.TopInvisibleHeight(), fifthTop);
}

TEST_F(CaretVisibilityFixture, HorizontallyTheCaretEndsTwoThirdsAcross) {
  // A narrow window: the end of a long row lies right of it.
  control.View().SetViewSize(120, 300);
  const SimpleParagraph& first = *story->Paragraphs().GetItem(0);
  PlaceAt(first.LogPosition() + first.Length() - 2);
  EnsureCaretVisibleHorizontallyCommand(&control).Execute();
  ASSERT_TRUE(Caret().Update(L::Character));
  const core::Rect caret = Caret().CalculateCaretBounds();
  const int32_t left = static_cast<int32_t>(control.View().HorizontalScrollController()->Value());
  const core::Rect visible =
      control.View().CreateLogicalRectangle(*Caret().PageViewInfo(), control.View().Bounds());
  EXPECT_EQ(left, std::max(caret.Left - 2 * visible.Width() / 3,
                           Caret().LayoutPosition().Column->Bounds.Left));
  // Back at the row's start: never left of the caret's column.
  PlaceAt(first.LogPosition());
  EnsureCaretVisibleHorizontallyCommand(&control).Execute();
  EXPECT_EQ(control.View().HorizontalScrollController()->Value(),
            Caret().LayoutPosition().Column->Bounds.Left);
}

TEST_F(CaretVisibilityFixture, APageMoveShowsTheTargetRowWithRoomAboveIt) {
  PageViewInfoGenerator& generator = *control.View().PageViewInfoGenerator();
  const PageCollection& pages = control.View().DocumentLayout().Pages;
  ASSERT_GE(pages.Count(), 2);
  PlaceAt(0);
  NextPageCommand(&control).Execute();
  EXPECT_EQ(control.Model().GetSelection()->End(),
            pages.Items(1)->GetFirstPosition(story).LogPosition);
  // The row sits below the view's top by an inch at most (here its page's top margin).
  const int32_t rowTop = CaretRowTop();
  EXPECT_GE(rowTop, 0);
  EXPECT_LE(rowTop, 300);
  EXPECT_EQ(generator.TopInvisibleHeight(), generator.GetPageTop(1));
}

TEST_F(CaretVisibilityFixture, ScreenMovesScrollAScreenAndStopAtTheStoryEdges) {
  Selection& selection = *control.Model().GetSelection();
  control.View().SetViewSize(200, 400);
  // At the top the view cannot scroll up: Screen Up goes to the story's start.
  PlaceAt(story->Paragraphs().GetItem(1)->LogPosition() + 3);
  PreviousScreenCommand(&control).Execute();
  EXPECT_EQ(selection.End(), 0);
  EXPECT_EQ(control.View().PageViewInfoGenerator()->TopInvisibleHeight(), 0);
  // Screen Down scrolls one screen; the caret lands on the row under (or nearest) its old
  // point of the view, a screen further, with its X kept.
  PlaceAt(story->Paragraphs().GetItem(2)->LogPosition());
  const int32_t nextTop = CaretRowTop();
  PlaceAt(story->Paragraphs().GetItem(1)->LogPosition());
  const int32_t top = CaretRowTop();
  const int32_t rowStep = nextTop - top;  // one paragraph: its row and the spacing after it
  Caret().SetX(Caret().CalculateCaretBounds().Left);
  const int32_t x = Caret().X();
  NextScreenCommand(&control).Execute();
  EXPECT_EQ(control.View().PageViewInfoGenerator()->TopInvisibleHeight(), 400);
  EXPECT_GE(selection.End(), story->Paragraphs().GetItem(4)->LogPosition());
  EXPECT_NEAR(CaretRowTop(), top, rowStep);
  EXPECT_EQ(Caret().X(), x);
  EXPECT_EQ(selection.Length(), 0);
  // Extend Screen Up comes back, selecting what lies between.
  const int32_t end = selection.End();
  ExtendPreviousScreenCommand(&control).Execute();
  EXPECT_EQ(selection.Start(), end);
  EXPECT_LT(selection.End(), end);
}

}  // namespace
}  // namespace qv::wp
