// Paragraph formatting: alignment toggles, spacing presets, the indent steps by stops and
// default tabs, and a style over a selection ending at a paragraph's start.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/paragraph_indent_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

class ParagraphFormattingFixture : public ::testing::Test {
 protected:
  ParagraphFormattingFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"one\rtwo\rthree");
    control.View().Print();
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  void Select(int32_t start, int32_t end) {
    control.Model().GetSelection()->SetInterval(start, end);
  }
  template <typename T>
  bool Checked() {
    T command(&control);
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state.Checked();
  }
  template <typename T>
  void Run() {
    T(&control).Execute();
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(ParagraphFormattingFixture, AlignmentTogglesAndSpacingPresets) {
  // Left everywhere: Left is checked and executing it justifies; again: back to left.
  Select(5, 5);
  EXPECT_TRUE(Checked<ToggleParagraphAlignmentLeftCommand>());
  Run<ToggleParagraphAlignmentLeftCommand>();
  EXPECT_EQ(P(1).Alignment(), RichTextParagraphAlignment::Justify);
  EXPECT_FALSE(Checked<ToggleParagraphAlignmentLeftCommand>());
  Run<ToggleParagraphAlignmentLeftCommand>();
  EXPECT_EQ(P(1).Alignment(), RichTextParagraphAlignment::Left);
  // Centre over a centred and a right-aligned paragraph: not checked, both centred.
  P(0).SetAlignment(RichTextParagraphAlignment::Center);
  P(1).SetAlignment(RichTextParagraphAlignment::Right);
  Select(0, 6);
  EXPECT_FALSE(Checked<ToggleParagraphAlignmentCenterCommand>());
  Run<ToggleParagraphAlignmentCenterCommand>();
  EXPECT_EQ(P(0).Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(P(1).Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(P(2).Alignment(), RichTextParagraphAlignment::Left);
  // 1.5 over exact spacing: the kind changes.
  P(2).SetLineSpacingType(RichTextParagraphLineSpacing::Exactly);
  P(2).SetLineSpacing(300);
  Select(10, 10);
  Run<SetSesquialteralParagraphSpacingCommand>();
  EXPECT_EQ(P(2).LineSpacingType(), RichTextParagraphLineSpacing::Sesquialteral);
  EXPECT_TRUE(Checked<SetSesquialteralParagraphSpacingCommand>());
  EXPECT_FALSE(Checked<SetDoubleParagraphSpacingCommand>());
}

TEST_F(ParagraphFormattingFixture, IndentStepsStopAtTabsNeighboursAndTheColumn) {
  control.Model().GetDocumentSettings().SetDefaultTabWidth(720);
  auto at = [&](int32_t paragraph) { return P(paragraph).LogPosition(); };
  struct Case {
    int32_t from;
    bool increment;
    int32_t expected;
  };
  const Case steps[] = {{0, true, 720},  {720, true, 1440},  {1440, false, 720},
                        {720, false, 0}, {1000, true, 1440}, {1000, false, 720}};
  for (const Case& c : steps) {
    P(1).SetLeftIndent(c.from);
    Select(at(1), at(1));
    if (c.increment)
      Run<IncrementParagraphLeftIndentCommand>();
    else
      Run<DecrementParagraphLeftIndentCommand>();
    EXPECT_EQ(P(1).LeftIndent(), c.expected) << c.from << (c.increment ? " up" : " down");
  }
  // A neighbour indented by 360 is a stop on the way to 720.
  P(1).SetLeftIndent(0);
  P(0).SetLeftIndent(360);
  Select(at(1), at(1));
  Run<IncrementParagraphLeftIndentCommand>();
  EXPECT_EQ(P(1).LeftIndent(), 360);
  P(0).SetLeftIndent(0);
  // Two paragraphs at 0 and 500 move by the first one's step.
  P(1).SetLeftIndent(0);
  P(2).SetLeftIndent(500);
  Select(at(1), at(2) + 2);
  Run<IncrementParagraphLeftIndentCommand>();
  EXPECT_EQ(P(1).LeftIndent(), 720);
  EXPECT_EQ(P(2).LeftIndent(), 1220);
  // A column 8500 twips wide stops the indent at its width.
  Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
  section.Page().SetWidth(8500 + section.Margins().Left() + section.Margins().Right());
  control.View().Print();
  P(1).SetLeftIndent(8400);
  Select(at(1), at(1));
  Run<IncrementParagraphLeftIndentCommand>();
  EXPECT_NEAR(P(1).LeftIndent(), 8500, 15);
  // At a paragraph's start with a short first line, Increase Indent indents the first line.
  P(2).SetLeftIndent(0);
  Select(at(2), at(2));
  Run<IncrementParagraphIndentCommand>();
  EXPECT_EQ(P(2).FirstLineIndentType(), RichTextParagraphFirstLineIndent::Indented);
  EXPECT_EQ(P(2).FirstLineIndent(), 720);
  EXPECT_EQ(P(2).LeftIndent(), 0);
  Run<IncrementParagraphIndentCommand>();
  EXPECT_EQ(P(2).LeftIndent(), 720);
}

class TestStyleCommand : public ChangeParagraphStyleCommandBase {
 public:
  TestStyleCommand(IRichTextControl* control, int32_t style)
      : ChangeParagraphStyleCommandBase(control), style_(style) {}
  QV_WP_COMMAND_CLASS(TestStyleCommand, None, u"", u"", {})
  int32_t GetParagraphStyleIndex(const Paragraph&) const override { return style_; }

 private:
  int32_t style_;
};

TEST_F(ParagraphFormattingFixture, AStyleOverASelectionEndingAtAParagraphStartLeavesThatOne) {
  DocumentModel& model = control.Model();
  const int32_t quote =
      model.ParagraphStyles().Add(std::make_unique<ParagraphStyle>(&model, u"Quote"));
  P(0).SetLeftIndent(200);
  Select(1, P(1).LogPosition());
  TestStyleCommand(&control, quote).Execute();
  EXPECT_EQ(P(0).ParagraphStyleIndex(), quote);
  EXPECT_EQ(P(0).LeftIndent(), 0);
  EXPECT_NE(P(1).ParagraphStyleIndex(), quote);
  // Ending inside the next paragraph takes it too.
  Select(1, P(1).LogPosition() + 1);
  TestStyleCommand(&control, quote).Execute();
  EXPECT_EQ(P(1).ParagraphStyleIndex(), quote);
}

}  // namespace
}  // namespace qv::wp
