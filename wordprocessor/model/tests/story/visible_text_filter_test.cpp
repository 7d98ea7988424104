// The visible-text filters: which runs each filter shows under each hidden-text option
// (hidden text, nested fields, the last mark, table cell marks, separators), and the
// caret's steps through visible text.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace visible_text_filter_test {

using test::StoryModel;
using test::StoryPieceTable;
using test::TestCell;

// pln |hid| {Oc} Or {Ic} Ir>> | cell | merged | (separator) last mark
// The outer field shows its result, the inner one (in that result) its code; "hid", the
// cell's mark and the last mark are formatted hidden; the second cell continues a vertical
// merge.
struct FilterStory {
  FilterStory() {
    story->InsertPlainText(0, u"pln hid Oc Or Ic Ir\rcell\rmerged\r");
    inner = story->CreateFieldWithResult(14, 16, false, 3);
    outer = story->CreateFieldWithResult(8, 10, false, 12);
    story->ToggleFieldCodes(*outer);
    model.BeginUpdate();
    story->InsertSeparatorTextRunCore(3, story->DocumentEndLogPosition());
    model.EndUpdate();
    Hide(4, 3);                                    // "hid"
    Hide(30, 1);                                   // the cell's mark
    Hide(story->DocumentEndLogPosition() - 1, 1);  // the separator
    Hide(story->DocumentEndLogPosition(), 1);      // the last mark
    story->SetCell(1, &cell);
    story->SetCell(2, &merged);
  }
  void Hide(int32_t start, int32_t length) {
    const std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(start, length);
    for (int32_t i = info->Start.RunIndex; i <= info->End.RunIndex; ++i)
      story->Runs().GetItem(i)->SetHidden(true);
  }
  // The run starting at the log position.
  int32_t RunAt(int32_t logPosition) const {
    const DocumentModelPosition p = DocumentModelPosition::FromLogPosition(story, logPosition);
    EXPECT_EQ(p.RunStartLogPosition, logPosition);
    return p.RunIndex;
  }

  StoryModel model;
  StoryPieceTable* story = model.Main();
  Field* inner = nullptr;
  Field* outer = nullptr;
  TestCell cell{1, false};
  TestCell merged{2, true};
};

TEST(VisibleTextFilterTest, EachFilterShowsWhatItsOptionsAsk) {
  FilterStory s;
  ASSERT_EQ(test::StoryText(*s.story), u"pln hid {Oc} Or {Ic} Ir\u203A\u203A\rcell\rmerged\r|\r");
  using V = RichTextFormattingMarkVisibility;
  struct Filter {
    const char* name;
    std::unique_ptr<VisibleTextFilterBase> filter;
    V hiddenText;
  };
  Filter filters[] = {
      {"empty", std::make_unique<EmptyTextFilter>(s.story), V::Auto},
      {"visible/auto", std::make_unique<VisibleTextFilter>(s.story), V::Auto},
      {"visible/hidden", std::make_unique<VisibleTextFilter>(s.story), V::Hidden},
      {"visible/visible", std::make_unique<VisibleTextFilter>(s.story), V::Visible},
      {"visible-only/visible", std::make_unique<VisibleOnlyTextFilter>(s.story), V::Visible},
  };
  struct Row {
    const char* what;
    int32_t logPosition;
    bool shown[5];  // by filter, in the order above
  } rows[] = {
      {"plain text", 0, {true, true, true, true, true}},
      {"hidden text", 4, {true, false, false, true, false}},
      {"code start of a field showing its result", 8, {false, false, false, false, false}},
      {"its code", 9, {false, false, false, false, false}},
      {"its code end", 11, {false, false, false, false, false}},
      {"its result", 12, {true, true, true, true, true}},
      {"a nested field's code in that result", 16, {true, true, true, true, true}},
      {"the nested code text", 17, {true, true, true, true, true}},
      {"the nested field's hidden result", 20, {false, false, false, false, false}},
      {"result end marks", 23, {false, false, false, false, false}},
      {"", 24, {false, false, false, false, false}},
      {"the mark before a table", 25, {true, true, true, true, true}},
      {"a cell's last mark, formatted hidden", 30, {true, true, true, true, true}},
      {"text in a merged cell", 31, {true, true, true, true, true}},
      {"the mark of a merged cell", 37, {false, false, false, false, false}},
      {"a hidden separator", 38, {false, false, false, false, false}},
      {"the last mark, formatted hidden", 39, {true, true, true, true, true}},
  };
  for (size_t f = 0; f < std::size(filters); ++f) {
    s.model.FormattingMarkVisibilityOptions().SetHiddenText(filters[f].hiddenText);
    for (const Row& row : rows)
      EXPECT_EQ(filters[f].filter->IsRunVisible(s.RunAt(row.logPosition)), row.shown[f])
          << filters[f].name << ": " << row.what << " at " << row.logPosition;
  }
  // A cell's last mark is forced visible, a merged cell's hidden.
  VisibleTextFilter filter(s.story);
  EXPECT_EQ(filter.IsRunVisibleCore(s.RunAt(30)), RunVisibility::ForceVisible);
  EXPECT_EQ(filter.IsRunVisibleCore(s.RunAt(37)), RunVisibility::Hidden);
  EXPECT_EQ(filter.IsRunVisibleCore(s.RunAt(25)), RunVisibility::ForceVisible);

  // With the outer field showing its code, the nested field (in its result) is hidden.
  s.story->ToggleFieldCodes(*s.outer);
  EXPECT_TRUE(filter.IsRunVisible(s.RunAt(9)));
  EXPECT_FALSE(filter.IsRunVisible(s.RunAt(16)));
  EXPECT_FALSE(filter.IsRunVisible(s.RunAt(17)));
  EXPECT_FALSE(filter.IsPositionVisible(s.RunAt(16)));
}

TEST(VisibleTextFilterTest, CaretStepsPassHiddenTextFieldBoundariesAndMergedCells) {
  FilterStory s;
  const VisibleTextFilter filter(s.story);
  // Into hidden text lands on its start; from inside it, past it.
  EXPECT_EQ(filter.GetNextVisibleLogPosition(3, false), 4);
  EXPECT_EQ(filter.GetNextVisibleLogPosition(5, false), 7);
  EXPECT_EQ(filter.GetPrevVisibleLogPosition(7, false), 4);
  EXPECT_EQ(filter.GetPrevVisibleLogPosition(1, true), 0);
  EXPECT_EQ(filter.GetPrevVisibleLogPosition(1, false), 0);
  // After a code end mark: with skipping, past the hidden result and both closing marks.
  EXPECT_EQ(filter.GetNextVisibleLogPosition(19, false), 20);
  EXPECT_EQ(filter.GetNextVisibleLogPosition(19, true), 25);
  // The mark of a merged cell is no place for the caret.
  EXPECT_EQ(filter.GetNextVisibleLogPosition(36, false), 39);
  EXPECT_TRUE(filter.IsPositionOnInvisibleCellParagraph(filter.GetModelPosition(37)));
  EXPECT_FALSE(filter.IsPositionOnInvisibleCellParagraph(filter.GetModelPosition(36)));
  // Nearest visible position: itself, or the start of the next visible run.
  EXPECT_EQ(filter.GetVisibleLogPosition(filter.GetModelPosition(2)), 2);
  EXPECT_EQ(filter.GetVisibleLogPosition(filter.GetModelPosition(5)), 7);
  EXPECT_EQ(filter.GetVisibleLogPosition(filter.GetModelPosition(21), true), 21);
  // Position tests at both forms of a place between two runs.
  DocumentModelPosition end = filter.GetModelPosition(22);  // inside " Ir", before ">"
  ++end.LogPosition;
  EXPECT_TRUE(filter.IsPositionBeforeFieldResultEndRun(end));
  EXPECT_TRUE(filter.IsPositionBeforeFieldResultEndRun(filter.GetModelPosition(23)));
  EXPECT_TRUE(filter.IsPositionAfterFieldCodeEndRun(filter.GetModelPosition(12)));
  EXPECT_FALSE(filter.IsPositionAfterFieldCodeEndRun(filter.GetModelPosition(13)));
  // Run searches.
  EXPECT_EQ(filter.GetNextVisibleRunIndex(s.RunAt(0)), s.RunAt(7));
  EXPECT_EQ(filter.GetPrevVisibleRunIndex(s.RunAt(12)), s.RunAt(7));
  EXPECT_EQ(filter.FindVisibleParagraphRunForward(s.RunAt(26)), s.RunAt(30));
  EXPECT_EQ(filter.FindVisibleRunForward(s.RunAt(37)), s.RunAt(39));
}

TEST(VisibleTextFilterTest, StepsStopWhereNothingFurtherMoves) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertPlainText(0, u"ab\r");
  TestCell merged(1, true);
  story->SetCell(1, &merged);  // the last paragraph: a merged cell, its mark hidden
  const EmptyTextFilter filter(story);
  ASSERT_FALSE(filter.IsRunVisible(story->Runs().Count() - 1));
  // Nothing visible follows and no visible character was passed: the steps stop.
  EXPECT_EQ(filter.GetNextVisibleLogPosition(filter.GetModelPosition(3), true), 4);
  EXPECT_EQ(filter.GetNextVisibleLogPosition(2, false), 4);
}

}  // namespace visible_text_filter_test
}  // namespace qv::wp
