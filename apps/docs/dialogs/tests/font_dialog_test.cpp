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
  FontDialogTest() {
    // "abc" bold Arial, "def" plain Times New Roman, both 12 pt and italic.
    for (int32_t p = 0; p < 7; ++p) {
      wp::TextRunBase& run = RunAt(p);
      run.SetFontName(p < 4 ? u"Arial" : u"Times New Roman");
      run.SetFontBold(p < 4);
      run.SetFontItalic(true);
      run.SetDoubleFontSize(24);
    }
    Ready();
  }
  static wp::MergedCharacterProperties& Value(wp::ICommandUIState& state) {
    return *wp::AsValueBasedState<wp::MergedCharacterProperties*>(state)->Value();
  }
};

TEST_F(FontDialogTest, ShowsTheSharedValuesAndMixedOnesBlank) {
  Answer([&](wp::ICommandUIState& state) {
    FontDialog dialog(Value(state));
    EXPECT_EQ(dialog.FontName(), u"");
    EXPECT_EQ(dialog.SizeText(), u"12");
    EXPECT_EQ(dialog.Bold(), std::nullopt);
    EXPECT_EQ(dialog.Italic(), true);
    EXPECT_EQ(dialog.Strikeout(), wp::RichTextStrikeoutType::None);
    EXPECT_FALSE(dialog.Changed());
    // The preview takes the selection's words and draws mixed fields at their defaults.
    EXPECT_EQ(dialog.PreviewText(u"abc\rdef"), u"abc");
    EXPECT_EQ(dialog.PreviewFormatting().DoubleFontSize(), 24);
    EXPECT_TRUE(dialog.PreviewFormatting().FontItalic());
    return false;
  });
  wp::ShowFontFormCommand(&control).Execute();
  EXPECT_EQ(control.ValueForms.size(), 1u);
}

// Each row changes one field; OK applies exactly that, to both paragraphs, in one step.
TEST_F(FontDialogTest, OkAppliesOnlyTheChangedFieldAsOneStep) {
  struct Case {
    const char* name;
    std::function<void(FontDialog&)> edit;
    std::function<void(wp::TextRunBase&, int32_t)> check;
  };
  const Case cases[] = {
      {"name", [](FontDialog& d) { d.SetFontName(u" Liberation Serif "); },
       [](wp::TextRunBase& r, int32_t p) {
         EXPECT_EQ(r.FontName(), u"Liberation Serif");
         EXPECT_EQ(r.FontBold(), p < 4);
       }},
      {"size", [](FontDialog& d) { d.SetSizeText(u"16.5"); },
       [](wp::TextRunBase& r, int32_t p) {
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
      return dialog.Accept(Value(state), message) && dialog.Changed();
    });
    wp::ShowFontFormCommand(&control).Execute();
    for (int32_t p : {0, 5}) c.check(RunAt(p), p);
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().History()->Undo();
    EXPECT_EQ(RunAt(0).FontName(), u"Arial");
    EXPECT_EQ(RunAt(5).DoubleFontSize(), 24);
    EXPECT_FALSE(RunAt(5).FontBold());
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
    const char16_t* text = c.first;
    const char16_t* expected = c.second;
    Answer([&, text, expected](wp::ICommandUIState& state) {
      FontDialog dialog(Value(state));
      dialog.SetSizeText(text);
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

}  // namespace
}  // namespace qv::apps::docs
