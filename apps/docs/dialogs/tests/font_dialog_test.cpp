// The Font dialog over a selection of two differently formatted paragraphs: what it shows,
// what OK applies, Cancel, and the input it refuses.
#include "apps/docs/dialogs/font_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"

namespace qv::apps::docs {
namespace {

class FontDialogTest : public DialogFixture {
 protected:
  // Positions 0 to 3 are "abc" with its paragraph mark, 4 to 6 are "def". Name and bold differ
  // between the two, italic and size are shared, which gives the tests both mixed and common
  // fields. A run that spans several positions just receives the same values again.
  FontDialogTest() {
    // "abc" bold Arial, "def" plain Times New Roman, both 12 pt and italic.
    for (int32_t p = 0; p < 7; ++p) {
      wp::TextRunBase& run = RunAt(p);
      run.SetFontName(p < 4 ? u"Arial" : u"Times New Roman");
      run.SetFontBold(p < 4);
      run.SetFontItalic(true);
      // Sizes are stored doubled: 24 is 12 pt.
      run.SetDoubleFontSize(24);
    }
    Ready();
  }
  // Gives the merged properties held by the command's state, by reference: the dialog is built
  // from them and Accept writes its result back into them. The state must be of this value type.
  static wp::MergedCharacterProperties& Value(wp::ICommandUIState& state) {
    return *wp::AsValueBasedState<wp::MergedCharacterProperties*>(state)->Value();
  }
};

TEST_F(FontDialogTest, ShowsTheSharedValuesAndMixedOnesBlank) {
  // The callback plays the user while the form is open. Its result tells the command whether to
  // apply the value, so false stands for Cancel.
  Answer([&](wp::ICommandUIState& state) {
    FontDialog dialog(Value(state));
    EXPECT_EQ(dialog.FontName(), u"");
    EXPECT_EQ(dialog.SizeText(), u"12");
    // No value means mixed, which is different from false, where the whole selection is plain.
    EXPECT_EQ(dialog.Bold(), std::nullopt);
    EXPECT_EQ(dialog.Italic(), true);
    EXPECT_EQ(dialog.Strikeout(), wp::RichTextStrikeoutType::None);
    // Blank mixed fields do not count as changes.
    EXPECT_FALSE(dialog.Changed());
    // The preview takes the selection's words and draws mixed fields at their defaults.
    EXPECT_EQ(dialog.PreviewText(u"abc\rdef"), u"abc");
    EXPECT_EQ(dialog.PreviewFormatting().DoubleFontSize(), 24);
    EXPECT_TRUE(dialog.PreviewFormatting().FontItalic());
    return false;
  });
  wp::ShowFontFormCommand(&control).Execute();
  // Shows that the form was really opened, as the expectations in the callback run only if the
  // command calls it.
  EXPECT_EQ(control.ValueForms.size(), 1u);
}

// Each row changes one field; OK applies exactly that, to both paragraphs, in one step.
TEST_F(FontDialogTest, OkAppliesOnlyTheChangedFieldAsOneStep) {
  // The edit acts on the dialog as the user would. The check then looks at one run in each
  // paragraph, both for the new value and for a field that had to stay as it was.
  struct Case {
    const char* name;
    std::function<void(FontDialog&)> edit;
    std::function<void(wp::TextRunBase&, int32_t)> check;
  };
  const Case cases[] = {
      {"name", [](FontDialog& d) { d.SetFontName(u" Liberation Serif "); },
       [](wp::TextRunBase& r, int32_t p) {
         // The spaces around the typed name are dropped.
         EXPECT_EQ(r.FontName(), u"Liberation Serif");
         // Bold was mixed and not edited, so each paragraph keeps its own setting instead of
         // receiving a common one.
         EXPECT_EQ(r.FontBold(), p < 4);
       }},
      {"size", [](FontDialog& d) { d.SetSizeText(u"16.5"); },
       [](wp::TextRunBase& r, int32_t p) {
         // 16.5 pt doubled is 33, so half points survive without rounding.
         EXPECT_EQ(r.DoubleFontSize(), 33);
         EXPECT_EQ(r.FontName(), p < 4 ? u"Arial" : u"Times New Roman");
       }},
      {"bold", [](FontDialog& d) { d.SetBold(true); },
       [](wp::TextRunBase& r, int32_t p) {
         EXPECT_TRUE(r.FontBold());
         EXPECT_EQ(r.FontName(), p < 4 ? u"Arial" : u"Times New Roman");
       }},
      {"italic off", [](FontDialog& d) { d.SetItalic(false); },
       [](wp::TextRunBase& r, int32_t p) {
         EXPECT_FALSE(r.FontItalic());
         EXPECT_EQ(r.FontBold(), p < 4);
       }},
      {"underline and colour",
       [](FontDialog& d) {
         d.SetUnderline(wp::RichTextUnderlineType::Double);
         // The high byte is the alpha, followed by red, green and blue: an opaque red.
         d.SetUnderlineColor(0xFFFF0000);
       },
       [](wp::TextRunBase& r, int32_t) {
         EXPECT_EQ(r.FontUnderlineType(), wp::RichTextUnderlineType::Double);
         EXPECT_EQ(r.UnderlineColor(), 0xFFFF0000u);
         EXPECT_EQ(r.DoubleFontSize(), 24);
       }},
      {"script and caps",
       [](FontDialog& d) {
         d.SetScript(wp::CharacterFormattingScript::Superscript);
         d.SetAllCaps(true);
       },
       [](wp::TextRunBase& r, int32_t) {
         EXPECT_EQ(r.Script(), wp::CharacterFormattingScript::Superscript);
         EXPECT_TRUE(r.AllCaps());
         EXPECT_TRUE(r.FontItalic());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](wp::ICommandUIState& state) {
      FontDialog dialog(Value(state));
      c.edit(dialog);
      core::String message;
      EXPECT_TRUE(dialog.Changed());
      // True, as after OK, needs both an accepted entry and a real change. Changed() is asked
      // after Accept and still has to report the edit.
      return dialog.Accept(Value(state), message) && dialog.Changed();
    });
    wp::ShowFontFormCommand(&control).Execute();
    // Position 0 lies in "abc" and 5 in "def".
    for (int32_t p : {0, 5}) c.check(RunAt(p), p);
    // One step, although two paragraphs change and some rows edit two fields.
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().History()->Undo();
    EXPECT_EQ(RunAt(0).FontName(), u"Arial");
    EXPECT_EQ(RunAt(5).DoubleFontSize(), 24);
    EXPECT_FALSE(RunAt(5).FontBold());
    // Removes what the undo left behind, so the next row counts its steps from zero.
    control.Model().History()->Clear();
  }
}

TEST_F(FontDialogTest, CancelAndUnchangedOkLeaveTheDocument) {
  for (bool ok : {false, true}) {
    Answer([&](wp::ICommandUIState& state) {
      FontDialog dialog(Value(state));
      // Typed back to what it showed: no change.
      dialog.SetSizeText(u"12.0");
      dialog.SetItalic(true);
      core::String message;
      // With ok false, Accept is not even called. With ok true the callback still returns false,
      // because 12.0 equals the 12 shown and italic was already on.
      return ok && dialog.Accept(Value(state), message) && dialog.Changed();
    });
    wp::ShowFontFormCommand(&control).Execute();
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(RunAt(0).FontName(), u"Arial");
    EXPECT_FALSE(RunAt(5).FontBold());
  }
}

TEST_F(FontDialogTest, RefusesABadSizeWithItsMessage) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"big", u"The entry must be a number."},
      {u"0.5", u"The number must be between 1 and 1638."},
      {u"1639", u"The number must be between 1 and 1638."},
      {u"12pt", u"The entry must be a number."},
  };
  for (const auto& c : cases) {
    // Plain locals that the lambda can capture by value. They point to string literals, which
    // outlive the callback.
    const char16_t* text = c.first;
    const char16_t* expected = c.second;
    Answer([&, text, expected](wp::ICommandUIState& state) {
      FontDialog dialog(Value(state));
      dialog.SetSizeText(text);
      // A valid change beside the bad size: the refusal must hold back the bold as well, which the
      // last check of the loop confirms.
      dialog.SetBold(true);
      core::String message;
      EXPECT_FALSE(dialog.Accept(Value(state), message));
      EXPECT_EQ(message, expected);
      // The preview keeps the last valid size.
      EXPECT_EQ(dialog.PreviewFormatting().DoubleFontSize(), 24);
      return false;
    });
    wp::ShowFontFormCommand(&control).Execute();
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(RunAt(5).FontBold());
  }
}

// What the preview draws: the face, the colours on the canvas, the lines and the baseline.
TEST(FontPreviewDrawingTest, FollowsTheChosenFormatting) {
  wp::MergedCharacterProperties shown;
  shown.Info().SetFontName(u"Liberation Serif");
  shown.Info().SetDoubleFontSize(24);
  // A field counts as shared only if its option is set beside its value. Here just name and size
  // are, so everything else is drawn at its default.
  shown.Options().SetValue(wp::RichTextUsedCharacterFormattingOption::UseFontName, true);
  shown.Options().SetValue(wp::RichTextUsedCharacterFormattingOption::UseDoubleFontSize, true);

  FontDialog plain(shown);
  const FontPreviewDrawing d = plain.PreviewDrawing(u"straße und weg");
  EXPECT_EQ(d.Text, u"straße und weg");
  EXPECT_EQ(d.Face.Name, u"Liberation Serif");
  EXPECT_EQ(d.Face.SizeInPoints, 12);
  EXPECT_EQ(d.LinePoints, 12);
  EXPECT_FALSE(d.Face.Bold);
  EXPECT_EQ(d.BaselineShift, 0);
  EXPECT_EQ(d.Ink, 0x000000u);  // automatic
  EXPECT_EQ(d.Highlight, std::nullopt);
  EXPECT_EQ(d.Underline.Count, 0);
  EXPECT_EQ(d.Strikeout.Count, 0);
  EXPECT_FALSE(d.Hidden);

  FontDialog dialog(shown);
  dialog.SetBold(true);
  dialog.SetItalic(true);
  dialog.SetAllCaps(true);
  // The dialog takes alpha, red, green, blue, while the drawing wants red in the lowest byte and
  // no alpha: 0xFF112233 becomes 0x332211, and the yellow 0xFFFFFF00 becomes 0x00FFFF.
  dialog.SetForeColor(0xFF112233u);
  dialog.SetBackColor(0xFFFFFF00u);
  dialog.SetUnderline(wp::RichTextUnderlineType::Double);
  dialog.SetStrikeout(wp::RichTextStrikeoutType::Double);
  dialog.SetHidden(true);
  dialog.SetScript(wp::CharacterFormattingScript::Superscript);
  FontPreviewDrawing e = dialog.PreviewDrawing(u"straße und weg");
  // Capitals follow the full case rules: "ß" becomes "SS", so the text grows from 14 to 15
  // characters.
  EXPECT_EQ(e.Text, u"STRASSE UND WEG");
  EXPECT_TRUE(e.Face.Bold);
  EXPECT_TRUE(e.Face.Italic);
  EXPECT_EQ(e.Ink, 0x332211u);
  EXPECT_EQ(e.Highlight, 0x00FFFFu);
  EXPECT_EQ(e.UnderlineInk, e.Ink);  // the automatic underline colour follows the ink
  // The three values are the number of lines, whether they are thick, and the pattern.
  EXPECT_EQ(e.Underline, (PreviewLine{2, false, PreviewLinePattern::Solid}));
  EXPECT_EQ(e.Strikeout.Count, 2);
  EXPECT_TRUE(e.Hidden);
  EXPECT_EQ(e.LinePoints, 12);
  // A superscript is drawn at two thirds of the size, 8 of 12, while LinePoints keeps the full 12.
  EXPECT_EQ(e.Face.SizeInPoints, 8);
  // The shift is positive for a superscript and negative for a subscript.
  EXPECT_GT(e.BaselineShift, 0);
  dialog.SetScript(wp::CharacterFormattingScript::Subscript);
  dialog.SetUnderlineColor(0xFF0000FFu);
  e = dialog.PreviewDrawing(u"");
  EXPECT_EQ(e.Text, u"LIBERATION SERIF");  // no selected text: the font's name
  EXPECT_LT(e.BaselineShift, 0);
  // An underline colour of its own now replaces the ink, with its bytes swapped in the same way.
  EXPECT_EQ(e.UnderlineInk, 0xFF0000u);

  // Sizes beyond the preview's range are drawn at its ends.
  for (const auto& [size, points] : {std::pair{u"1", FontDialog::kMinPreviewPoints},
                                     std::pair{u"400", FontDialog::kMaxPreviewPoints}}) {
    FontDialog sized(shown);
    // Both 1 and 400 are sizes the dialog accepts, so only the drawing is limited, not the entry.
    sized.SetSizeText(size);
    EXPECT_EQ(sized.PreviewDrawing(u"a").Face.SizeInPoints, points);
  }
}

TEST(FontPreviewDrawingTest, DrawsEachUnderlineKind) {
  using U = wp::RichTextUnderlineType;
  using P = PreviewLinePattern;
  // Thick kinds differ from their thin ones only in the second value, and double kinds have a
  // count of 2. Dashed and DashSmallGap are drawn alike.
  const std::pair<U, PreviewLine> cases[] = {
      {U::None, {0, false, P::Solid}},          {U::Single, {1, false, P::Solid}},
      {U::Double, {2, false, P::Solid}},        {U::ThickSingle, {1, true, P::Solid}},
      {U::Dotted, {1, false, P::Dot}},          {U::ThickDotted, {1, true, P::Dot}},
      {U::Dashed, {1, false, P::Dash}},         {U::DashSmallGap, {1, false, P::Dash}},
      {U::LongDashed, {1, false, P::LongDash}}, {U::ThickLongDashed, {1, true, P::LongDash}},
      {U::DashDotted, {1, false, P::DashDot}},  {U::DashDotDotted, {1, false, P::DashDotDot}},
      {U::Wave, {1, false, P::Wave}},           {U::HeavyWave, {1, true, P::Wave}},
      {U::DoubleWave, {2, false, P::Wave}},
  };
  for (const auto& [type, line] : cases)
    EXPECT_EQ(FontDialog::UnderlineLine(type), line) << static_cast<int>(type);
}

}  // namespace
}  // namespace qv::apps::docs
