// The caret position over a printed layout: the adjusted log positions, the caret's bounds
// and height, the move to the end of the previous row, input positions and the variants.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

class CaretPositionFixture : public ::testing::Test {
 protected:
  CaretPositionFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  // Each text a run of its own, in one paragraph.
  void Write(std::initializer_list<String> runs) {
    for (const String& text : runs) {
      control.Model().ResetMerging();
      story->InsertText(story->DocumentEndLogPosition(), text);
    }
  }
  TextRunBase* RunAt(int32_t logPosition) {
    return story->Runs().GetItem(
        DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  void Select(int32_t start, int32_t end) {
    control.Model().GetSelection()->SetInterval(start, end);
    Caret().Invalidate();
  }
  CaretPosition& Caret() { return *control.View().CaretPosition(); }
  int32_t Pixel() { return 300 / 96; }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(CaretPositionFixture, AnEmptyDocumentPutsTheCaretAtTheStartOfItsOnlyRow) {
  control.View().Print();
  EXPECT_EQ(Caret().LogPosition(), 0);
  EXPECT_EQ(Caret().GetVirtualLogPosition(), 0);
  ASSERT_TRUE(Caret().Update(L::Character));
  EXPECT_EQ(&Caret().CaretBoundsPosition(), &Caret().LayoutPosition());
  EXPECT_GT(control.View().FormattingWaits, 0);
  const core::Rect bounds = Caret().CalculateCaretBounds();
  EXPECT_EQ(bounds.Width(), Pixel());
  EXPECT_EQ(bounds.Left, Caret().LayoutPosition().Row->Bounds.Left);
  EXPECT_EQ(Caret().PageViewInfo()->Page(), control.View().DocumentLayout().Pages.Items(0));
}

TEST_F(CaretPositionFixture, LayoutOffsetsAdjustTheSelectionEndInsideTheStory) {
  Write({u"0123456789abcdef"});
  control.View().Print();
  Selection& selection = *control.Model().GetSelection();
  struct Case {
    int32_t start, end, left, right;
    bool previousBox;
    int32_t expected;
  } cases[] = {
      {10, 4, 2, 0, false, 6},    // backwards: after the end by the left offset
      {10, 4, 2, 0, true, 7},     // plus one with previous-box bounds
      {16, 15, 3, 0, false, 16},  // never past the document's end
      {2, 9, 0, 2, false, 7},     // forwards: before the end by the right offset
      {0, 1, 0, 5, false, 0},     // never before the story
  };
  for (const Case& c : cases) {
    selection.SetInterval(c.start, c.end);
    selection.SetUsePreviousBoxBounds(c.previousBox);
    selection.ActiveSelection()->SetLeftOffset(c.left);
    selection.ActiveSelection()->SetRightOffset(c.right);
    EXPECT_EQ(Caret().LogPosition(), c.expected) << c.start << ".." << c.end;
  }
}

TEST_F(CaretPositionFixture, TheCaretTakesTheHeightOfTheCharacterBeforeARunBoundary) {
  Write({u"BIG", u"small"});
  RunAt(0)->SetDoubleFontSize(72);
  RunAt(3)->SetDoubleFontSize(16);
  control.View().Print();
  auto heightAt = [&](int32_t position) {
    Select(position, position);
    EXPECT_TRUE(Caret().Update(L::Character));
    return Caret().CalculateCaretBounds().Height();
  };
  const int32_t big = heightAt(1);
  const int32_t small = heightAt(5);
  EXPECT_GT(big, small);
  // At the boundary the big character before it gives the height, at its own left edge.
  EXPECT_EQ(heightAt(3), big);
  EXPECT_NE(&Caret().CaretBoundsPosition(), &Caret().LayoutPosition());
  EXPECT_EQ(Caret().CalculateCaretBounds().Left, Caret().LayoutPosition().Character->Bounds.Left);
  EXPECT_EQ(heightAt(4), small);
  // At the paragraph's start the caret's own character gives it.
  EXPECT_EQ(heightAt(0), big);
  EXPECT_EQ(&Caret().CaretBoundsPosition(), &Caret().LayoutPosition());
}

TEST_F(CaretPositionFixture, AForwardSelectionEndingAtARowStartShowsTheCaretAtThePreviousRowsEnd) {
  Write({u"words that wrap across several rows of this narrow page and then some more"});
  control.View().Print();
  Select(0, 0);
  ASSERT_TRUE(Caret().Update(L::Row));
  Row* firstRow = Caret().LayoutPosition().Row;
  const int32_t secondRowStart =
      Caret().LayoutPosition().Column->Rows().Items(1)->GetFirstPosition(story).LogPosition;
  // An empty selection or one made backwards stays where it is.
  Select(secondRowStart, secondRowStart);
  ASSERT_TRUE(Caret().Update(L::Row));
  EXPECT_FALSE(Caret().UpdateAtRowStart(L::Character));
  Select(secondRowStart + 3, secondRowStart);
  ASSERT_TRUE(Caret().Update(L::Row));
  EXPECT_FALSE(Caret().UpdateAtRowStart(L::Character));
  Select(2, secondRowStart);
  ASSERT_TRUE(Caret().Update(L::Row));
  EXPECT_NE(Caret().LayoutPosition().Row, firstRow);
  ASSERT_TRUE(Caret().UpdateAtRowStart(L::Character));
  EXPECT_TRUE(control.Model().GetSelection()->UsePreviousBoxBounds());
  // The caret is the last character of the first row, drawn one pixel wide at its right.
  EXPECT_EQ(Caret().LayoutPosition().Row, firstRow);
  const core::Rect bounds = Caret().CalculateCaretBounds();
  EXPECT_EQ(bounds.Left, Caret().LayoutPosition().Character->Bounds.Right);
  EXPECT_EQ(bounds.Width(), Pixel());
  EXPECT_FALSE(Caret().UpdateAtRowStart(L::Character));
}

TEST_F(CaretPositionFixture, InputPositionsTakeTheFormattingOfTheTextBeforeTheCaret) {
  // "bold" | "plain" | "hid" (hidden) | "tail", then a second paragraph "next".
  Write({u"bold", u"plain", u"hid", u"tail"});
  RunAt(0)->SetDoubleFontSize(40);
  RunAt(4)->SetDoubleFontSize(20);
  RunAt(9)->SetHidden(true);
  RunAt(9)->SetDoubleFontSize(60);
  story->InsertParagraph(story->DocumentEndLogPosition());
  control.View().Print();
  struct Case {
    int32_t logPosition;
    int32_t doubleFontSize;
  } cases[] = {
      {0, 40},            // the story's start: the caret's own run
      {2, 40}, {4, 40},   // after "bold"
      {6, 20}, {11, 20},  // inside hidden text: the previous visible text run
      {17, 0},            // the second paragraph's start: its mark's run
  };
  for (const Case& c : cases) {
    Select(c.logPosition, c.logPosition);
    auto input = Caret().CreateInputPosition();
    EXPECT_EQ(input->LogPosition(), c.logPosition);
    const int32_t expected =
        c.doubleFontSize ? c.doubleFontSize : RunAt(c.logPosition)->DoubleFontSize();
    EXPECT_EQ(input->MergedCharacterFormatting().DoubleFontSize(), expected) << c.logPosition;
  }
  EXPECT_EQ(Caret().TryGetInputPosition(), nullptr);
  InputPosition& input = Caret().GetInputPosition();
  EXPECT_EQ(&Caret().GetInputPosition(), &input);
  Caret().InvalidateInputPosition();
  EXPECT_EQ(Caret().TryGetInputPosition(), nullptr);
}

TEST_F(CaretPositionFixture, ExplicitAndDragCaretsKeepTheirOwnPosition) {
  Write({u"0123456789"});
  control.View().Print();
  Select(2, 5);
  auto explicitCaret = Caret().CreateExplicitCaretPosition(400);
  EXPECT_EQ(explicitCaret->LogPosition(), story->DocumentEndLogPosition());
  EXPECT_EQ(Caret().CreateExplicitCaretPosition(-3)->LogPosition(), 0);
  EXPECT_FALSE(explicitCaret->UsePreviousBoxBounds());
  EXPECT_FALSE(explicitCaret->UpdateAtRowStart(L::Character));
  auto drag = Caret().CreateDragCaretPosition();
  auto& dragCaret = static_cast<DragCaretPosition&>(*drag);
  dragCaret.SetLogPosition(7);
  ASSERT_TRUE(dragCaret.Update(L::Character));
  EXPECT_EQ(dragCaret.LayoutPosition().LogPosition(), 7);
  // The same value again keeps the placed layout; a new one drops it.
  dragCaret.SetLogPosition(7);
  EXPECT_TRUE(dragCaret.LayoutPosition().IsValid(L::Character));
  dragCaret.SetLogPosition(8);
  EXPECT_FALSE(dragCaret.LayoutPosition().IsValid(L::Page));
  EXPECT_EQ(Caret().LogPosition(), 5);
}

}  // namespace
}  // namespace qv::wp
