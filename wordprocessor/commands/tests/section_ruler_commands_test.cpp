// The section commands over three sections (orientation, line numbering presets, column
// counts, the paper kind lists) and the ruler's drags of column edges, gaps and margins.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/ruler_commands.h"
#include "wordprocessor/commands/section_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties_snapshot.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

// Three sections, "one", "two" and "three", each a paragraph of its own.
class SectionCommandsFixture : public ::testing::Test {
 protected:
  SectionCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"one\rtwo\rthree");
    control.View().Print();
    for (const int32_t at : {8, 4}) {
      Select(at, at);
      InsertSectionBreakNextPageCommand(&control).Execute();
    }
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  Section& S(int32_t index) {
    return *static_cast<Section*>(control.Model().Sections()->Items(index));
  }
  int32_t Start(int32_t section) {
    return story->Paragraphs().GetItem(S(section).FirstParagraphIndex())->LogPosition();
  }
  bool Checked(Command&& command) {
    auto state = command.CreateDefaultCommandUIState();
    command.UpdateUIState(*state);
    return state->Checked();
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(SectionCommandsFixture, OrientationTurnsEverySelectedSection) {
  ASSERT_EQ(control.Model().Sections()->Count(), 3);
  const int32_t width = S(0).Page().Width();
  const int32_t height = S(0).Page().Height();
  Select(Start(0), Start(1) + 1);
  SetLandscapePageOrientationCommand(&control).Execute();
  for (const int32_t i : {0, 1}) {
    EXPECT_TRUE(S(i).Page().Landscape());
    EXPECT_EQ(S(i).Page().Width(), height);
    EXPECT_EQ(S(i).Page().Height(), width);
  }
  EXPECT_FALSE(S(2).Page().Landscape());
  EXPECT_TRUE(Checked(SetLandscapePageOrientationCommand(&control)));
  // Again: nothing changes.
  SetLandscapePageOrientationCommand(&control).Execute();
  EXPECT_EQ(S(0).Page().Width(), height);
  // One portrait and one landscape section: neither is checked.
  Select(Start(1), Start(2) + 1);
  EXPECT_FALSE(Checked(SetLandscapePageOrientationCommand(&control)));
  EXPECT_FALSE(Checked(SetPortraitPageOrientationCommand(&control)));
  // Read-only or without the Sections capability: disabled.
  control.SetReadOnly(true);
  EXPECT_FALSE(SetPortraitPageOrientationCommand(&control).CanExecute());
  control.SetReadOnly(false);
  control.Model().DocumentCapabilities()->SetSections(DocumentCapability::Disabled);
  EXPECT_FALSE(SetPortraitPageOrientationCommand(&control).CanExecute());
}

TEST_F(SectionCommandsFixture, LineNumberingPresetsSetTheRestartAndTheStep) {
  S(1).LineNumbering().SetStep(5);
  Select(Start(1), Start(1));
  SetSectionLineNumberingRestartNewPageCommand(&control).Execute();
  EXPECT_EQ(S(1).LineNumbering().NumberingRestartType(), RichTextLineNumberingRestart::NewPage);
  EXPECT_EQ(S(1).LineNumbering().Step(), 1);
  EXPECT_TRUE(Checked(SetSectionLineNumberingRestartNewPageCommand(&control)));
  SetSectionLineNumberingNoneCommand(&control).Execute();
  EXPECT_EQ(S(1).LineNumbering().Step(), 0);
  EXPECT_TRUE(Checked(SetSectionLineNumberingNoneCommand(&control)));
  EXPECT_FALSE(Checked(SetSectionLineNumberingContinuousCommand(&control)));
}

TEST_F(SectionCommandsFixture, TheLineNumberingFormOverSeveralSectionsWritesOnlyWhatItChanged) {
  // Each section numbers its lines its own way.
  const RichTextLineNumberingRestart restarts[] = {RichTextLineNumberingRestart::Continuous,
                                                   RichTextLineNumberingRestart::NewPage,
                                                   RichTextLineNumberingRestart::NewSection};
  for (int32_t i = 0; i < 3; ++i) {
    S(i).LineNumbering().SetStep(i + 1);
    S(i).LineNumbering().SetStartingLineNumber(10 * (i + 1));
    S(i).LineNumbering().SetNumberingRestartType(restarts[i]);
  }
  // The form shows the last section's record; the user changes the distance only.
  Select(Start(0), Start(2) + 1);
  ChangeSectionLineNumberingInfoCommand command(&control);
  auto state = std::make_shared<DefaultObjectValueBasedCommandUIState<LineNumberingInfo>>();
  auto shown = std::make_unique<LineNumberingInfo>();
  shown->CopyFrom(S(2).LineNumbering().Info());
  shown->Distance = 360;
  state->SetValue(shown.release());
  command.ForceExecute(*state);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(S(i).LineNumbering().Distance(), 360);
    EXPECT_EQ(S(i).LineNumbering().Step(), i + 1);
    EXPECT_EQ(S(i).LineNumbering().StartingLineNumber(), 10 * (i + 1));
    EXPECT_EQ(S(i).LineNumbering().NumberingRestartType(), restarts[i]);
  }
  // One undo step takes it all back.
  control.Model().History()->Undo();
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(S(i).LineNumbering().Distance(), 360) << i;
}
TEST_F(SectionCommandsFixture, ColumnCountsChangeOnlyTheSectionOfTheSelectionEnd) {
  Select(Start(0), Start(2) + 2);
  const int32_t space = S(2).Columns().Space();
  SetSectionTwoColumnsCommand(&control).Execute();
  EXPECT_EQ(S(2).Columns().ColumnCount(), 2);
  EXPECT_TRUE(S(2).Columns().EqualWidthColumns());
  EXPECT_EQ(S(2).Columns().Space(), space);
  EXPECT_NE(S(0).Columns().ColumnCount(), 2);
  EXPECT_NE(S(1).Columns().ColumnCount(), 2);
  EXPECT_TRUE(Checked(SetSectionTwoColumnsCommand(&control)));
  // Two unequal columns already: nothing happens, and Two is not checked.
  S(2).Columns().SetEqualWidthColumns(false);
  const int32_t steps = control.Model().History()->CurrentIndex();
  SetSectionTwoColumnsCommand(&control).Execute();
  EXPECT_FALSE(S(2).Columns().EqualWidthColumns());
  EXPECT_FALSE(Checked(SetSectionTwoColumnsCommand(&control)));
  EXPECT_LE(control.Model().History()->CurrentIndex(), steps + 1);
  EXPECT_FALSE(Checked(SetSectionColumnsPlaceholderCommand(&control)));
}

TEST_F(SectionCommandsFixture, PaperKindServesItsStateAndLists) {
  Select(Start(0), Start(0));
  ChangeSectionPaperKindCommand command(&control);
  auto state = command.CreateDefaultCommandUIState();
  auto* value = AsValueBasedState<RichTextPaperKind>(*state);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Value(), RichTextPaperKind::Letter);
  EXPECT_THROW(command.ForceExecute(*state), core::NotImplementedException);
  EXPECT_EQ(ChangeSectionPaperKindCommand::DefaultPaperKindList().size(), 8u);
  EXPECT_EQ(ChangeSectionPaperKindCommand::DefaultPaperKindList()[3], RichTextPaperKind::A4);
  const auto& full = ChangeSectionPaperKindCommand::FullPaperKindList();
  EXPECT_EQ(full.size(), 116u);
  EXPECT_EQ(full.front(), RichTextPaperKind::Letter);
  for (const RichTextPaperKind kind : full) {
    EXPECT_NE(kind, RichTextPaperKind::Reserved_48);
    EXPECT_NE(kind, RichTextPaperKind::Custom);
  }
}

// A snapshot of three columns of individual widths and equal-width settings to drag.
class RulerCommandsFixture : public SectionCommandsFixture {
 protected:
  RulerCommandsFixture() {
    control.Model().GetDocumentSettings().SetDefaultTabWidth(720);
    Select(Start(1), Start(1));
  }
  std::unique_ptr<SectionProperties> Snapshot() {
    auto p = std::make_unique<SectionProperties>(&S(1));
    p->SetPageWidth(12000);
    p->SetPageHeight(15000);
    p->SetLeftMargin(1000);
    p->SetRightMargin(1000);
    p->SetTopMargin(1000);
    p->SetBottomMargin(1000);
    p->ColumnInfos() = {{3000, 500}, {3000, 500}, {3000, 0}};
    p->SetColumnCount(3);
    p->SetSpace(500);
    return p;
  }
  template <typename T>
  std::unique_ptr<SectionProperties> Drag(int32_t offset, int32_t column) {
    std::unique_ptr<SectionProperties> p = Snapshot();
    T(&control, offset, column, p.get()).GetNewSection(*p);
    return p;
  }
};

TEST_F(RulerCommandsFixture, ColumnEdgesGapsAndMarginsMoveWithinTheirLimits) {
  // Right edge of the last column: the right margin; of an inner column: its gap only.
  auto p = Drag<ChangeColumnWidthCommand>(200, 2);
  EXPECT_EQ(p->RightMargin(), 1200);
  EXPECT_EQ(p->ColumnInfos()[2].Width, 2800);
  p = Drag<ChangeColumnWidthCommand>(200, 0);
  EXPECT_EQ(p->ColumnInfos()[0].Space, 700);
  EXPECT_EQ(p->ColumnInfos()[0].Width, 2800);
  EXPECT_EQ(p->ColumnInfos()[1].Width, 3000);
  // Narrowing to the default tab width, or a gap or margin to 0, is refused.
  EXPECT_EQ(Drag<ChangeColumnWidthCommand>(2280, 0)->ColumnInfos()[0].Width, 3000);
  EXPECT_EQ(Drag<ChangeColumnWidthCommand>(-500, 0)->ColumnInfos()[0].Space, 500);
  EXPECT_EQ(Drag<ChangeColumnSizeByLeftCommand>(1000, 0)->LeftMargin(), 1000);
  // Left edge of the first column: the left margin; of another: the previous gap.
  p = Drag<ChangeColumnSizeByLeftCommand>(300, 0);
  EXPECT_EQ(p->LeftMargin(), 700);
  EXPECT_EQ(p->ColumnInfos()[0].Width, 3300);
  p = Drag<ChangeColumnSizeByLeftCommand>(300, 1);
  EXPECT_EQ(p->ColumnInfos()[0].Space, 200);
  EXPECT_EQ(p->ColumnInfos()[1].Width, 3300);
  // Moving a gap trades width and keeps the gap; refused at the tab width.
  p = Drag<MoveColumnCommand>(400, 0);
  EXPECT_EQ(p->ColumnInfos()[0].Width, 3400);
  EXPECT_EQ(p->ColumnInfos()[1].Width, 2600);
  EXPECT_EQ(p->ColumnInfos()[0].Space, 500);
  EXPECT_EQ(Drag<MoveColumnCommand>(2280, 0)->ColumnInfos()[0].Width, 3000);
  // Equal widths: outer edges the margins, inner edges the common gap, n gaps subtracted.
  EXPECT_EQ(Drag<ChangeWidthEqualWidthColumnsByLeftCommand>(200, 0)->LeftMargin(), 800);
  EXPECT_EQ(Drag<ChangeWidthEqualWidthColumnsByLeftCommand>(200, 1)->Space(), 300);
  EXPECT_EQ(Drag<ChangeWidthEqualWidthColumnsByRightCommand>(200, 2)->RightMargin(), 1200);
  EXPECT_EQ(Drag<ChangeWidthEqualWidthColumnsByRightCommand>(200, 1)->Space(), 700);
  // (12000 - 2000 - 3 * 2600) / 3 = 733 > 720, but 2700 gives 633: refused.
  EXPECT_EQ(Drag<ChangeWidthEqualWidthColumnsByRightCommand>(2100, 1)->Space(), 2600);
  EXPECT_EQ(Drag<ChangeWidthEqualWidthColumnsByRightCommand>(2200, 1)->Space(), 500);
  // Top and bottom: never to 0, never so far that both margins reach the page height.
  EXPECT_EQ(Drag<ChangeSectionHeightByTopCommand>(-500, 0)->TopMargin(), 1500);
  EXPECT_EQ(Drag<ChangeSectionHeightByTopCommand>(1000, 0)->TopMargin(), 1000);
  EXPECT_EQ(Drag<ChangeSectionHeightByTopCommand>(-13000, 0)->TopMargin(), 1000);
  EXPECT_EQ(Drag<ChangeSectionHeightByBottomCommand>(500, 0)->BottomMargin(), 1500);
  EXPECT_EQ(Drag<ChangeSectionHeightByBottomCommand>(13000, 0)->BottomMargin(), 1000);
}

TEST_F(RulerCommandsFixture, ADropWritesTheSnapshotIntoTheActiveSectionAsOneStep) {
  std::unique_ptr<SectionProperties> p = Snapshot();
  const int32_t steps = control.Model().History()->CurrentIndex();
  ChangeSectionHeightByTopCommand(&control, -500, 0, p.get()).Execute();
  EXPECT_EQ(S(1).Margins().Top(), 1500);
  EXPECT_EQ(control.Model().History()->CurrentIndex(), steps + 1);
  EXPECT_NE(S(0).Margins().Top(), 1500);
  control.Model().Undo();
  EXPECT_NE(S(1).Margins().Top(), 1500);
  // A column index past the snapshot's columns does nothing.
  p = Snapshot();
  ChangeColumnWidthCommand(&control, 100, 3, p.get()).Execute();
  EXPECT_EQ(control.Model().History()->CurrentIndex(), steps);
  // Read-only, or a protected section: refused.
  control.SetReadOnly(true);
  p = Snapshot();
  ChangeSectionHeightByTopCommand(&control, -500, 0, p.get()).Execute();
  EXPECT_NE(S(1).Margins().Top(), 1500);
}

TEST_F(RulerCommandsFixture, InAHeaderTheDropWritesTheSectionBeingEdited) {
  // The third section's header: its story's only paragraph is paragraph 0, which in the main
  // text would be the first section.
  Select(Start(2), Start(2));
  EditPageHeaderCommand(&control).Execute();
  control.View().Print();
  ASSERT_NE(control.Model().GetActivePieceTableCore(), story);
  ASSERT_EQ(control.Model().ActiveSection(), &S(2));
  std::unique_ptr<SectionProperties> p = Snapshot();
  ChangeSectionHeightByTopCommand(&control, -500, 0, p.get()).Execute();
  EXPECT_EQ(S(2).Margins().Top(), 1500);
  EXPECT_NE(S(0).Margins().Top(), 1500);
  EXPECT_NE(S(1).Margins().Top(), 1500);
}

}  // namespace
}  // namespace qv::wp
