// The key commands: Enter on and around hyperlinks, Insert, the tab marker, and Tab and
// Shift+Tab walking cells, appending a row, changing the indent or inserting a tab.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/keyboard_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {
namespace {

class KeyboardCommandsFixture : public ::testing::Test {
 protected:
  KeyboardCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  void Caret(int32_t at) {
    Sel().SetInterval(at, at);
    Sel().SetStartCell(at);
  }
  String Text() {
    return story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                               DocumentModelPosition::FromDocumentEnd(story));
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t Count() { return story->Paragraphs().Count(); }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(KeyboardCommandsFixture, EnterOpensAHyperlinkOnlyInsideItsShownResult) {
  Build(u"go here now");
  HyperlinkInfo info;
  info.SetNavigateUri(u"https://example.com");
  Field* link = story->CreateHyperlinkField(3, 4, false, info);
  ASSERT_TRUE(link);
  link->SetIsCodeView(false);
  control.View().Print();
  const int32_t codeStart = story->GetRunLogPosition(link->Code().Start());
  const int32_t resultStart = story->GetRunLogPosition(link->Result().Start());
  // Inside the result: opened, no paragraph added; also on a read-only control.
  for (const bool readOnly : {false, true}) {
    control.SetReadOnly(readOnly);
    control.ActivatedHyperlinks.clear();
    Caret(resultStart + 2);
    EnterKeyCommand(&control).Execute();
    EXPECT_EQ(control.ActivatedHyperlinks.size(), 1u);
    EXPECT_EQ(Count(), 1);
  }
  control.SetReadOnly(false);
  control.ActivatedHyperlinks.clear();
  // With the field's code shown the link is not opened.
  link->SetIsCodeView(true);
  control.View().Print();
  EXPECT_FALSE(OpenHyperlinkAtCaretPositionCommand(&control).CanExecute());
  link->SetIsCodeView(false);
  control.View().Print();
  // In front of the field the paragraph splits.
  Caret(codeStart);
  EXPECT_FALSE(OpenHyperlinkAtCaretPositionCommand(&control).CanExecute());
  EnterKeyCommand(&control).Execute();
  EXPECT_TRUE(control.ActivatedHyperlinks.empty());
  EXPECT_EQ(Count(), 2);
  // Undoing the split merges the paragraphs again; laying the story out afterwards ends.
  control.Model().Undo();
  control.View().Print();
  EXPECT_EQ(Count(), 1);
}

// Undone and redone typing and Enter are laid out again: the last page ends at the story's end
// each time (a paragraph merged by the undo holds no boxes of its former tail).
TEST_F(KeyboardCommandsFixture, UndoneAndRedoneEditsAreLaidOutAgain) {
  const auto lastPosition = [&] {
    control.View().Print();
    const PageCollection& pages = control.View().DocumentLayout().Pages;
    return pages[pages.Count() - 1]->GetLastPosition(story).LogPosition;
  };
  const auto type = [&] {
    InsertTextCommand command(&control);
    command.SetText(u"xyz");
    command.SetCommandSourceType(CommandSourceType::Keyboard);
    command.Execute();
  };
  const auto enter = [&] { EnterKeyCommand(&control).Execute(); };
  // Each edit on the document the previous one left (redone).
  struct Case {
    int32_t caret;
    std::function<void()> edit;
    int32_t end, editedEnd, paragraphs, editedParagraphs;
  };
  const Case cases[] = {
      {10, type, 10, 13, 1, 1},  // "alpha beta" + "xyz"
      {0, enter, 13, 14, 1, 2},  // an empty paragraph in front
      {6, enter, 14, 15, 2, 3},  // "alpha" | " betaxyz": undo merges the second paragraph
  };
  Build(u"alpha beta");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    Caret(c.caret);
    control.Model().ResetMerging();
    c.edit();
    EXPECT_EQ(lastPosition(), c.editedEnd);
    control.Model().Undo();
    EXPECT_EQ(Count(), c.paragraphs);
    EXPECT_EQ(lastPosition(), c.end);
    control.Model().Redo();
    EXPECT_EQ(Count(), c.editedParagraphs);
    EXPECT_EQ(lastPosition(), c.editedEnd);
  }
}

TEST_F(KeyboardCommandsFixture, EnterInAFieldNestedInAHyperlinkSplitsTheParagraph) {
  Build(u"see the page 12 here");
  HyperlinkInfo info;
  info.SetAnchor(u"target");
  Field* link = story->CreateHyperlinkField(0, 15, false, info);
  ASSERT_TRUE(link);
  link->SetIsCodeView(false);
  // A field in the link's text: its code "page", its result " 12".
  const int32_t text = story->GetRunLogPosition(link->Result().Start());
  Field* inner = story->CreateFieldWithResult(text + 8, text + 12, false, 3);
  ASSERT_TRUE(inner);
  inner->SetIsCodeView(false);
  control.View().Print();
  ASSERT_EQ(story->FindFieldByRunIndex(inner->Result().Start()), inner);
  const int32_t paragraphs = Count();
  Caret(story->GetRunLogPosition(inner->Result().Start()) + 1);
  EnterKeyCommand(&control).Execute();
  EXPECT_TRUE(control.ActivatedHyperlinks.empty());
  EXPECT_EQ(Count(), paragraphs + 1);
}

TEST_F(KeyboardCommandsFixture, InsertTogglesOvertypeUnlessItIsNotAllowed) {
  Build(u"text");
  control.SetReadOnly(true);
  ToggleOvertypeCommand(&control).Execute();
  EXPECT_TRUE(control.Overtype());
  auto state = std::make_shared<DefaultCommandUIState>();
  ToggleOvertypeCommand(&control).UpdateUIState(*state);
  EXPECT_TRUE(state->Checked());
  control.Model().BehaviorOptions().SetOvertypeAllowed(false);
  EXPECT_FALSE(ToggleOvertypeCommand(&control).CanExecute());
}

TEST_F(KeyboardCommandsFixture, TabAtAParagraphStartIndentsOrInsertsTheTabMarker) {
  Build(u"first\r\rthird\rfourth");
  P(2).SetOwnTabs([] {
    TabFormattingInfo tabs;
    tabs.Add(TabInfo::Create(1440));
    return tabs;
  }());
  control.View().Print();
  struct Case {
    const char* name;
    int32_t paragraph;
    bool formattingDisabled;
    bool indents;
  };
  const Case cases[] = {
      {"a non-empty paragraph", 0, false, true},
      {"an empty paragraph", 1, false, false},
      {"a paragraph with tab stops of its own", 2, false, false},
      {"paragraph formatting disabled", 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control.Model().DocumentCapabilities()->SetParagraphFormatting(
        c.formattingDisabled ? DocumentCapability::Disabled : DocumentCapability::Default);
    const String before = Text();
    const int32_t indent = P(c.paragraph).LeftIndent() + P(c.paragraph).FirstLineIndent();
    Caret(P(c.paragraph).LogPosition());
    TabKeyCommand(&control).Execute();
    EXPECT_EQ(P(c.paragraph).LeftIndent() + P(c.paragraph).FirstLineIndent() > indent, c.indents);
    EXPECT_EQ(Text().size(), before.size() + (c.indents ? 0 : 1));
    control.Model().Undo();
  }
  // Another tab marker: Insert Tab and Tab insert it.
  control.Model().BehaviorOptions().SetTabMarker(u"-->");
  Caret(P(1).LogPosition());
  InsertTabCommand(&control).Execute();
  EXPECT_EQ(P(1).Length(), 4);
  Caret(P(0).LogPosition() + 2);
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, 6), u"fi-->r");
}

TEST_F(KeyboardCommandsFixture, TabIndentKeepsTheTypingFormatting) {
  Build(u"paragraph");
  Caret(0);
  control.View().CaretPosition()->GetInputPosition().CharacterFormatting().SetFontBold(true);
  TabKeyCommand(&control).Execute();
  EXPECT_GT(P(0).LeftIndent() + P(0).FirstLineIndent(), 0);
  EXPECT_TRUE(control.View().CaretPosition()->GetInputPosition().CharacterFormatting().FontBold());
}

TEST_F(KeyboardCommandsFixture, ASelectionToTheRowEndIndentsAndAShorterOneIsReplaced) {
  Build(u"one line\rnext");
  Sel().SetInterval(0, 8);
  TabKeyCommand(&control).Execute();
  EXPECT_GT(P(0).LeftIndent() + P(0).FirstLineIndent(), 0);
  EXPECT_EQ(P(0).Length(), 9);
  control.Model().Undo();
  Sel().SetInterval(0, 3);
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, 6), u"\t line");
  // Shift+Tab in the middle of a paragraph inserts a tab too.
  Caret(4);
  ShiftTabKeyCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, 7), u"\t li\tne");
}

// A 3 x 3 table after a first paragraph, cell texts "r0c0" to "r2c2".
class TabTableFixture : public KeyboardCommandsFixture {
 protected:
  TabTableFixture() {
    story->InsertPlainText(0, u"before\r");
    table = story->InsertTable(P(1).LogPosition(), 3, 3);
    for (int32_t r = 2; r >= 0; --r)
      for (int32_t c = 2; c >= 0; --c)
        story->InsertText(Start(Cell(r, c)), u"r" + core::IntToStr(r) + u"c" + core::IntToStr(c));
    control.View().Print();
  }
  TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  int32_t Start(TableCell* cell) { return P(cell->StartParagraphIndex()).LogPosition(); }
  String Selected() {
    return story->GetPlainText(
        DocumentModelPosition::FromLogPosition(story, Sel().NormalizedStart()),
        DocumentModelPosition::FromLogPosition(story, Sel().NormalizedEnd()));
  }
  int32_t Anchor() { return control.View().CaretPosition()->TableCellTopAnchorIndex(); }
  void SetAnchor(int32_t value) {
    control.View().CaretPosition()->SetTableCellTopAnchorIndex(value);
  }

  Table* table = nullptr;
};

TEST_F(TabTableFixture, TabWalksTheCellsAndAppendsARowAtTheEnd) {
  Caret(Start(Cell(0, 0)) + 1);
  ASSERT_TRUE(Sel().IsWholeSelectionInOneTable());
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(Selected().substr(0, 4), u"r0c1");
  // From the last cell of a row to the first of the next, the anchor taken from that cell.
  Caret(Start(Cell(0, 2)));
  SetAnchor(0);
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(Selected().substr(0, 4), u"r1c0");
  EXPECT_EQ(Anchor(), 1);
  // Shift+Tab from a row's first cell to the previous row's last, the anchor one less.
  Caret(Start(Cell(1, 0)));
  SetAnchor(1);
  ShiftTabKeyCommand(&control).Execute();
  EXPECT_EQ(Selected().substr(0, 4), u"r0c2");
  EXPECT_EQ(Anchor(), 0);
  // Shift+Tab in the table's first cell with the anchor at 0 does nothing.
  Caret(Start(Cell(0, 0)) + 2);
  ShiftTabKeyCommand(&control).Execute();
  EXPECT_EQ(Sel().Length(), 0);
  // Tab in the last cell adds a row like the last one, one undo step.
  const int32_t steps = control.Model().History()->Count();
  Caret(Start(Cell(2, 2)) + 1);
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(table->Rows().Count(), 4);
  EXPECT_EQ(table->Rows().Items(3)->Cells().Count(), 3);
  EXPECT_EQ(control.Model().History()->Count(), steps + 1);
  // Not where the row cannot be inserted.
  control.Model().Undo();
  control.SetReadOnly(true);
  Caret(Start(Cell(2, 2)) + 1);
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(table->Rows().Count(), 3);
}

TEST_F(TabTableFixture, TabIntoAContinuedMergeSelectsTheGroupsFirstCell) {
  // The middle column's cells of rows 0 and 1 merged vertically.
  Cell(0, 1)->SetVerticalMerging(MergingState::Restart);
  Cell(1, 1)->SetVerticalMerging(MergingState::Continue);
  control.View().Print();
  Caret(Start(Cell(1, 0)) + 1);
  SetAnchor(1);
  TabKeyCommand(&control).Execute();
  EXPECT_EQ(Selected().substr(0, 4), u"r0c1");
}

}  // namespace
}  // namespace qv::wp
