// Clicks and drags at points of the view: the hit character, clicks right of a row's end,
// the remembered X, extending into and back out of a field, and the selection manager's
// zones beside rows and in table cells.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/caret_placement_commands.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/enhanced_selection_manager.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

class CaretPlacementFixture : public ::testing::Test {
 protected:
  CaretPlacementFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(8640);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  DocumentLayoutPosition At(int32_t logPosition, L level = L::Character) {
    DocumentLayoutPosition position(&control.View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(control.View().DocumentLayout().Pages, level));
    return position;
  }
  // A click (or a drag with `extend`) at a logical point of the first page.
  void Click(core::Point logical, bool extend = false) {
    std::unique_ptr<PlaceCaretToPhysicalPointCommand> command =
        extend ? std::make_unique<ExtendSelectionToPhysicalPointCommand>(&control)
               : std::make_unique<PlaceCaretToPhysicalPointCommand>(&control);
    command->PhysicalPoint = control.View().PhysicalPointOf(0, logical);
    command->Execute();
  }
  static core::Point MiddleLeft(const core::Rect& r) {
    return {r.Left + 1, (r.Top + r.Bottom) / 2};
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(CaretPlacementFixture, AClickPlacesTheCaretAtTheHitCharacterAndRemembersX) {
  story->InsertPlainText(0, u"alpha beta\rgamma");
  control.View().Print();
  const core::Rect bounds = At(7).Character->Bounds;
  Sel().SetInterval(2, 4);
  Click(MiddleLeft(bounds));
  EXPECT_EQ(Sel().Start(), 7);
  EXPECT_EQ(Sel().End(), 7);
  EXPECT_EQ(control.View().CaretPosition()->X(), bounds.Left + 1);
  // A read-only document takes clicks too; a point on no page changes nothing.
  control.SetReadOnly(true);
  EXPECT_TRUE(PlaceCaretToPhysicalPointCommand(&control).CanExecute());
  PlaceCaretToPhysicalPointCommand off(&control);
  off.PhysicalPoint = {10, -500};
  off.Execute();
  EXPECT_EQ(Sel().End(), 7);
}

TEST_F(CaretPlacementFixture, ClicksRightOfARowFollowHowTheRowEnds) {
  // A soft-wrapped row, a row ending in a line break, a row ending in the paragraph mark.
  story->InsertPlainText(0, u"words that wrap across several rows of this narrow page\rab\vcd");
  control.View().Print();
  const Row& wrapped = *At(0, L::Row).Row;
  const int32_t wrappedLast = wrapped.GetLastPosition(story).LogPosition;
  const int32_t second = story->Paragraphs().GetItem(1)->LogPosition();
  const Row& broken = *At(second, L::Row).Row;
  const Row& marked = *At(second + 4, L::Row).Row;
  auto rightOf = [](const Row& row) {
    return core::Point{row.Bounds.Right + 40, (row.Bounds.Top + row.Bounds.Bottom) / 2};
  };
  Click(rightOf(wrapped));
  EXPECT_EQ(Sel().End(), wrappedLast + 1);
  EXPECT_TRUE(Sel().UsePreviousBoxBounds());
  Click(rightOf(broken));
  EXPECT_EQ(Sel().End(), second + 2);
  EXPECT_FALSE(Sel().UsePreviousBoxBounds());
  Click(rightOf(marked));
  EXPECT_EQ(Sel().End(), story->DocumentEndLogPosition());
  EXPECT_FALSE(Sel().UsePreviousBoxBounds());
  // The manager's zones: right of the row's end, left of its text.
  RichTextHitTestRequest request;
  request.PieceTable = story;
  request.PhysicalPoint = control.View().PhysicalPointOf(0, rightOf(broken));
  request.DetailsLevel = L::Character;
  auto hit = control.View().HitTest(request);
  EnhancedSelectionManager manager(story);
  EXPECT_TRUE(manager.ShouldSelectToTheEndOfRow(*hit));
  EXPECT_FALSE(manager.ShouldSelectEntireRow(*hit));
  request.PhysicalPoint = control.View().PhysicalPointOf(
      0, {broken.Bounds.Left - 30, (broken.Bounds.Top + broken.Bounds.Bottom) / 2});
  hit = control.View().HitTest(request);
  EXPECT_TRUE(manager.ShouldSelectEntireRow(*hit));
  EXPECT_FALSE(manager.ShouldSelectToTheEndOfRow(*hit));
  EXPECT_FALSE(manager.ShouldSelectComment(*hit));
  EXPECT_EQ(manager.DragSize().Width, 4);
}

TEST_F(CaretPlacementFixture, DraggingIntoAFieldTakesItWholeAndBackOutLeavesIt) {
  story->InsertPlainText(0, u"ab code result cd xyz");
  Field* field = story->CreateFieldWithResult(3, 8, false, 6);
  story->ToggleFieldCodes(*field);
  control.View().Print();
  const int32_t fieldStart = story->GetRunLogPosition(field->FirstRunIndex());
  const int32_t fieldEnd = story->GetRunLogPosition(field->LastRunIndex()) + 1;
  const int32_t inside = fieldEnd - 3;
  // Press inside the result, drag past the field: the selection starts at the field's start.
  Click(MiddleLeft(At(inside).Character->Bounds));
  Click(MiddleLeft(At(fieldEnd + 2).Character->Bounds), true);
  EXPECT_EQ(Sel().Start(), fieldStart);
  EXPECT_EQ(Sel().End(), fieldEnd + 2);
  // Press after the field, drag back into it: the whole field joins the selection.
  Click(MiddleLeft(At(fieldEnd + 3).Character->Bounds));
  Click(MiddleLeft(At(inside).Character->Bounds), true);
  EXPECT_EQ(Sel().Start(), fieldEnd + 3);
  EXPECT_EQ(Sel().End(), fieldStart);
}

TEST_F(CaretPlacementFixture, TableZonesOfTheSelectionManager) {
  story->InsertPlainText(0, u"intro\routro");
  story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2, 1440);
  control.View().Print();
  const int32_t cellStart = story->Paragraphs().GetItem(1)->LogPosition();
  const DocumentLayoutPosition cell = At(cellStart, L::Row);
  ASSERT_TRUE(cell.TableCell);
  const core::Rect bounds = cell.TableCell->GetTableViewInfo()->GetCellBounds(*cell.TableCell);
  RichTextHitTestRequest request;
  request.PieceTable = story;
  request.DetailsLevel = L::Character;
  // The mouse handler asks for a hit exactly inside a table cell.
  request.Accuracy = 128;
  EnhancedSelectionManager manager(story);
  auto hitAt = [&](core::Point logical) {
    request.PhysicalPoint = control.View().PhysicalPointOf(0, logical);
    return control.View().HitTest(request);
  };
  const int32_t middleY = (bounds.Top + bounds.Bottom) / 2;
  auto inMargin = hitAt({bounds.Left + 1, middleY});
  ASSERT_TRUE(inMargin);
  EXPECT_TRUE(manager.ShouldSelectEntireTableCell(*inMargin));
  auto inText = hitAt({(bounds.Left + bounds.Right) / 2, middleY});
  EXPECT_FALSE(manager.ShouldSelectEntireTableCell(*inText));
  // Near the top border of the table's first row: the column zone.
  auto onTop = hitAt({(bounds.Left + bounds.Right) / 2, bounds.Top + 1});
  EXPECT_TRUE(manager.ShouldSelectEntireTableColumn(*onTop));
  // Outside every table cell the cell zones do not apply.
  request.Accuracy = 0;
  auto outside = hitAt({bounds.Left + 1, At(0, L::Row).Row->Bounds.Top + 2});
  EXPECT_FALSE(manager.ShouldSelectEntireTableCell(*outside));
}

}  // namespace
}  // namespace qv::wp
