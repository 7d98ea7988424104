// The Paragraph dialog over two paragraphs that share some values and not others.
#include "apps/docs/dialogs/paragraph_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"

namespace qv::apps::docs {
namespace {

using Box = ParagraphDialog::Box;
using Flag = ParagraphDialog::Flag;
using wp::RichTextParagraphAlignment;
using wp::RichTextParagraphFirstLineIndent;
using wp::RichTextParagraphLineSpacing;

// The constructor fixes the starting values the tests here rely on: the alignments differ, while
// the indent and the keep flag agree. Each test first gives Answer a callback that plays the user
// at the open dialog, then executes the command; the callback's bool stands for OK or Cancel.
class ParagraphDialogTest : public DialogFixture {
 protected:
  ParagraphDialogTest() {
    // Centred and left, both indented 0.5" and keeping with the next.
    P(0).SetAlignment(RichTextParagraphAlignment::Center);
    // Different from paragraph 0 on purpose, so the merged alignment has no single value and the
    // dialog has to show it blank.
    P(1).SetAlignment(RichTextParagraphAlignment::Left);
    for (int32_t i = 0; i < 2; ++i) {
      P(i).SetLeftIndent(static_cast<int32_t>(UnitsPerInch() / 2));
      P(i).SetKeepWithNext(true);
    }
    Ready();
  }
  // The state holds a pointer, and the dereference gives the command's own properties rather than
  // a copy. Reading through it fills the dialog, and passing it to Accept puts the result where
  // the command can pick it up.
  static wp::MergedParagraphProperties& Value(wp::ICommandUIState& state) {
    return *wp::AsValueBasedState<wp::MergedParagraphProperties*>(state)->Value();
  }
  ParagraphDialog Open(wp::ICommandUIState& state) {
    return ParagraphDialog(Value(state), UnitsPerInch());
  }
};

TEST_F(ParagraphDialogTest, ShowsTheSharedValuesAndMixedOnesBlank) {
  Answer([&](wp::ICommandUIState& state) {
    ParagraphDialog dialog = Open(state);
    // Center and Left have no common value, so the merged alignment is empty rather than the first
    // paragraph's.
    EXPECT_EQ(dialog.Alignment(), std::nullopt);
    EXPECT_EQ(dialog.Text(Box::LeftIndent), u"0.5\"");
    EXPECT_EQ(dialog.Text(Box::SpacingBefore), u"0 pt");
    EXPECT_EQ(dialog.GetFlag(Flag::KeepWithNext), true);
    EXPECT_EQ(dialog.LineSpacing(), RichTextParagraphLineSpacing::Multiple);
    EXPECT_EQ(dialog.Text(Box::LineSpacingAt), u"1.15");
    // Opening must not count as an edit, even with a blank field on show.
    EXPECT_FALSE(dialog.Changed());
    EXPECT_EQ(dialog.PreviewFormatting().LeftIndent(), static_cast<int32_t>(UnitsPerInch() / 2));
    // False is the Cancel answer, so this test only reads.
    return false;
  });
  wp::ShowParagraphFormCommand(&control).Execute();
  // The expectations above sit in a callback, which would pass unnoticed if it were never called.
  // One recorded form shows that the command did ask.
  EXPECT_EQ(control.ValueForms.size(), 1u);
}

// Each row edits one thing, presses OK, and checks both paragraphs for the new value and, in most
// rows, for a neighbouring field that must not move. Undo then has to restore the start in one
// step, which also readies the document for the next row.
TEST_F(ParagraphDialogTest, OkAppliesOnlyTheChangedFieldAsOneStep) {
  const float inch = UnitsPerInch();
  struct Case {
    const char* name;
    std::function<void(ParagraphDialog&)> edit;
    std::function<void(wp::Paragraph&, int32_t)> check;
  };
  const Case cases[] = {
      {"alignment", [](ParagraphDialog& d) { d.SetAlignment(RichTextParagraphAlignment::Right); },
       [&](wp::Paragraph& p, int32_t) {
         EXPECT_EQ(p.Alignment(), RichTextParagraphAlignment::Right);
         // The indent was shared and shown but not edited, so it must come through OK unchanged.
         EXPECT_EQ(p.LeftIndent(), static_cast<int32_t>(inch / 2));
       }},
      {"left indent in cm", [](ParagraphDialog& d) { d.SetText(Box::LeftIndent, u"2.54 cm"); },
       [&](wp::Paragraph& p, int32_t i) {
         // 2.54 cm is one inch, so a typed unit wins over the inches the box displays.
         EXPECT_EQ(p.LeftIndent(), static_cast<int32_t>(inch));
         // The blank alignment must not be written back: paragraph 0 stays centred and paragraph 1
         // stays left, which is why the check takes the index.
         EXPECT_EQ(p.Alignment(),
                   i == 0 ? RichTextParagraphAlignment::Center : RichTextParagraphAlignment::Left);
       }},
      {"hanging",
       [](ParagraphDialog& d) { d.SetFirstLine(RichTextParagraphFirstLineIndent::Hanging); },
       [&](wp::Paragraph& p, int32_t) {
         EXPECT_EQ(p.FirstLineIndentType(), RichTextParagraphFirstLineIndent::Hanging);
         // No distance was typed. Picking Hanging alone supplies half an inch.
         EXPECT_EQ(p.FirstLineIndent(), static_cast<int32_t>(inch / 2));
       }},
      {"spacing after in points", [](ParagraphDialog& d) { d.SetText(Box::SpacingAfter, u"6"); },
       [&](wp::Paragraph& p, int32_t) {
         // A bare number in a spacing box is read as points: 6 of 72 points to the inch is a
         // twelfth of an inch.
         EXPECT_EQ(p.SpacingAfter(), static_cast<int32_t>(inch / 12));
         EXPECT_EQ(p.SpacingBefore(), 0);
       }},
      {"exact line spacing",
       [](ParagraphDialog& d) {
         // The kind goes first because picking one can bring its own value, as the "multiple" row
         // shows with 3; the typed text then replaces it.
         d.SetLineSpacing(RichTextParagraphLineSpacing::Exactly);
         d.SetText(Box::LineSpacingAt, u"18 pt");
       },
       [&](wp::Paragraph& p, int32_t) {
         EXPECT_EQ(p.LineSpacingType(), RichTextParagraphLineSpacing::Exactly);
         // 18 of 72 points is a quarter of an inch. The spacing is a float, hence the tolerant
         // comparison, while the indents are whole units.
         EXPECT_FLOAT_EQ(p.LineSpacing(), inch / 4);
       }},
      {"multiple",
       [](ParagraphDialog& d) { d.SetLineSpacing(RichTextParagraphLineSpacing::Multiple); },
       [&](wp::Paragraph& p, int32_t) {
         EXPECT_EQ(p.LineSpacingType(), RichTextParagraphLineSpacing::Multiple);
         // The paragraphs were already at Multiple 1.15, yet picking Multiple again sets 3, so the
         // choice counts as an edit even when the kind stays the same.
         EXPECT_FLOAT_EQ(p.LineSpacing(), 3);
       }},
      {"keep with next off", [](ParagraphDialog& d) { d.SetFlag(Flag::KeepWithNext, false); },
       [&](wp::Paragraph& p, int32_t) {
         EXPECT_FALSE(p.KeepWithNext());
         EXPECT_EQ(p.LeftIndent(), static_cast<int32_t>(inch / 2));
       }},
      {"page break before", [](ParagraphDialog& d) { d.SetFlag(Flag::PageBreakBefore, true); },
       [&](wp::Paragraph& p, int32_t) {
         EXPECT_TRUE(p.PageBreakBefore());
         EXPECT_TRUE(p.KeepWithNext());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](wp::ICommandUIState& state) {
      ParagraphDialog dialog = Open(state);
      c.edit(dialog);
      core::String message;
      EXPECT_TRUE(dialog.Changed());
      // Accept writes into the command's own value, so it has to run before the callback returns
      // and the command goes on to apply that value.
      const bool ok = dialog.Accept(Value(state), message);
      EXPECT_EQ(message, u"");
      // Changed must still hold after Accept; if accepting reset it, this would answer Cancel and
      // the checks below would fail.
      return ok && dialog.Changed();
    });
    wp::ShowParagraphFormCommand(&control).Execute();
    for (int32_t i = 0; i < 2; ++i) c.check(P(i), i);
    // Two paragraphs were changed, but the user pressed OK once, so one undo has to cover both.
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().History()->Undo();
    EXPECT_EQ(P(0).Alignment(), RichTextParagraphAlignment::Center);
    EXPECT_EQ(P(1).Alignment(), RichTextParagraphAlignment::Left);
    EXPECT_EQ(P(1).LeftIndent(), static_cast<int32_t>(inch / 2));
    // Each row expects a count of exactly one, so the history is emptied before the next row
    // starts.
    control.Model().History()->Clear();
  }
}

// The edit is made but Accept is not called and the answer is false, so it must reach neither the
// text nor the history.
TEST_F(ParagraphDialogTest, CancelChangesNothing) {
  Answer([&](wp::ICommandUIState& state) {
    ParagraphDialog dialog = Open(state);
    dialog.SetAlignment(RichTextParagraphAlignment::Justify);
    return false;
  });
  wp::ShowParagraphFormCommand(&control).Execute();
  EXPECT_EQ(P(0).Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ParagraphDialogTest, RefusesBadInputWithItsMessage) {
  // Each row breaks one rule. 23 without a unit is taken as inches and passes the limit of 22,
  // "wide" is no number, and -1 is below the spacing minimum. The spacing maximum of 1584 pt is
  // the same 22 inches at 72 points each.
  const struct {
    std::function<void(ParagraphDialog&)> edit;
    const char16_t* message;
  } cases[] = {
      {[](ParagraphDialog& d) { d.SetText(Box::LeftIndent, u"23"); },
       u"The measurement must be between -22\" and 22\"."},
      {[](ParagraphDialog& d) { d.SetText(Box::RightIndent, u"wide"); },
       u"This is not a valid measurement."},
      {[](ParagraphDialog& d) { d.SetText(Box::SpacingBefore, u"-1"); },
       u"The measurement must be between 0 pt and 1584 pt."},
      {[](ParagraphDialog& d) {
         // The left indent may be negative but this distance may not: the kind carries the
         // direction, so the range starts at 0.
         d.SetFirstLine(RichTextParagraphFirstLineIndent::Indented);
         d.SetText(Box::FirstLineBy, u"-1");
       },
       u"The measurement must be between 0\" and 22\"."},
      {[](ParagraphDialog& d) {
         d.SetLineSpacing(RichTextParagraphLineSpacing::Multiple);
         d.SetText(Box::LineSpacingAt, u"200");
       },
       u"The number must be between 0.06 and 132."},
      {[](ParagraphDialog& d) {
         d.SetLineSpacing(RichTextParagraphLineSpacing::AtLeast);
         // An empty box gets a message of its own, not the one for an invalid measurement.
         d.SetText(Box::LineSpacingAt, u"");
       },
       u"Enter a value for the line spacing."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.message));
    Answer([&](wp::ICommandUIState& state) {
      ParagraphDialog dialog = Open(state);
      // A valid edit goes in beside the bad one. The alignment check after the command shows that
      // a refusal drops the good edit too.
      dialog.SetAlignment(RichTextParagraphAlignment::Justify);
      c.edit(dialog);
      core::String message;
      EXPECT_FALSE(dialog.Accept(Value(state), message));
      EXPECT_EQ(message, c.message);
      return false;
    });
    wp::ShowParagraphFormCommand(&control).Execute();
    EXPECT_EQ(P(0).Alignment(), RichTextParagraphAlignment::Center);
    EXPECT_EQ(UndoSteps(), 0);
  }
}

// The preview's lines follow the indent and the alignment.
TEST(ParagraphPreviewTest, BarsFollowIndentAndAlignment) {
  // Builds a dialog at 300 units to the inch and returns the fourth of ten bars in a preview 400
  // wide. The bars before it belong to the surrounding text, as the check on the first one shows,
  // so the fourth is where the paragraph's own lines begin.
  const auto firstLine = [](RichTextParagraphAlignment alignment, int32_t leftIndent) {
    wp::ParagraphFormattingInfo info;
    info.SetAlignment(alignment);
    info.SetLeftIndent(leftIndent);
    const ParagraphDialog dialog(
        wp::MergedParagraphProperties(info, wp::ParagraphFormattingOptions::AllOptions()), 300);
    const std::vector<ParagraphPreviewBar> bars = dialog.PreviewBars(400);
    EXPECT_EQ(bars.size(), 10u);
    EXPECT_FALSE(bars[0].Current);
    return bars[3].Bounds;
  };
  const core::Rect left = firstLine(RichTextParagraphAlignment::Left, 0);
  // At 300 units to the inch this is a one-inch indent.
  const core::Rect indented = firstLine(RichTextParagraphAlignment::Left, 300);
  const core::Rect right = firstLine(RichTextParagraphAlignment::Right, 0);
  const core::Rect centred = firstLine(RichTextParagraphAlignment::Center, 0);
  // 12 on the left and 388 on the right leave the same margin of 12 inside the width of 400.
  EXPECT_EQ(left.Left, 12);
  EXPECT_GT(indented.Left, left.Left + 60);
  EXPECT_EQ(right.Right, 388);
  // Centring can only move a bar that is shorter than the space, so both of its ends must lie
  // inside the margins.
  EXPECT_GT(centred.Left, left.Left);
  EXPECT_LT(centred.Right, right.Right);
}

}  // namespace
}  // namespace qv::apps::docs
