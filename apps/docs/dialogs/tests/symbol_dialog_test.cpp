// The Symbol dialog over the command tests' control: opened on the selection's font, OK
// inserts the picked character in the chosen font in place of the selection as one undo
// step and remembers it, Cancel changes nothing, and bad codes are refused.
#include "apps/docs/dialogs/symbol_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/dialog_commands.h"

namespace qv::apps::docs {
namespace {

// Runs ShowSymbolFormCommand with a callback that plays the user: it builds a SymbolDialog from
// the state's value, picks a character and accepts or cancels, after which the tests read the
// text, the run's font and the undo count. The list of recent symbols is static and outlives a
// dialog, so the constructor empties it before each test.
class SymbolDialogTest : public DialogFixture {
 protected:
  SymbolDialogTest() {
    SymbolDialog::ClearRecent();
    Ready();
  }
  String Text() {
    return story->GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(story, 0),
        wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  }
  // The cast is unchecked and holds only for the state that the symbol command passes. The
  // reference lets Accept() write where the command will read.
  static wp::SymbolProperties& Value(wp::ICommandUIState& state) {
    return static_cast<wp::InsertSymbolCommandUIState&>(state).Value;
  }
};

TEST_F(SymbolDialogTest, OkInsertsThePickedSymbolInItsFontAsOneStep) {
  control.Model().GetSelection()->SetInterval(0, 3);  // "abc"
  Answer([&](wp::ICommandUIState& state) {
    SymbolDialog dialog(Value(state));
    EXPECT_FALSE(dialog.FontName().empty());  // the selection's one font
    String message;
    EXPECT_TRUE(dialog.SetCodeText(u"U+00a9", message));
    EXPECT_EQ(dialog.Character(), u'\u00A9');
    EXPECT_EQ(SymbolDialog::Blocks()[size_t(dialog.BlockIndex())].Name,
              String(u"Latin-1 Supplement"));
    // The spaces around the name are dropped: the inserted run must carry the bare font name.
    dialog.SetFontName(u" DejaVu Sans ");
    return dialog.Accept(Value(state), message);
  });
  wp::ShowSymbolFormCommand(&control).Execute();
  EXPECT_EQ(Text(), u"\u00A9\r\ndef");
  EXPECT_EQ(RunAt(0).FontName(), u"DejaVu Sans");
  // Removing "abc", inserting the sign and setting its font count as one step.
  EXPECT_EQ(UndoSteps(), 1);
  ASSERT_EQ(SymbolDialog::Recent().size(), 1u);
  EXPECT_EQ(SymbolDialog::Recent()[0].UnicodeChar, u'\u00A9');
  control.Model().History()->Undo();
  EXPECT_EQ(Text(), u"abc\r\ndef");

  // Cancel: nothing inserted, nothing remembered.
  Answer([&](wp::ICommandUIState& state) {
    SymbolDialog dialog(Value(state));
    // Undo took the symbol out of the text but not out of the recent list. Picking it restores
    // both its character and its font.
    dialog.PickRecent(0);
    EXPECT_EQ(dialog.Character(), u'\u00A9');
    EXPECT_EQ(dialog.FontName(), u"DejaVu Sans");
    return false;
  });
  wp::ShowSymbolFormCommand(&control).Execute();
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_EQ(SymbolDialog::Recent().size(), 1u);
}

TEST_F(SymbolDialogTest, BadCodesAndNoPickAreRefused) {
  SymbolDialog dialog(wp::SymbolProperties{});
  String message;
  wp::SymbolProperties value;
  EXPECT_FALSE(dialog.Accept(value, message));
  EXPECT_EQ(message, kPickSymbol);
  // In order: empty, not hexadecimal, a control character, a surrogate, a noncharacter, a value
  // past the end of Unicode, and a real character that does not fit in one UTF-16 unit.
  for (const char16_t* code : {u"", u"zz", u"0007", u"D800", u"FFFF", u"110000", u"1F600"}) {
    message.clear();
    EXPECT_FALSE(dialog.SetCodeText(code, message)) << core::Utf16ToUtf8(code);
    EXPECT_EQ(message, kBadCharacterCode);
  }
  EXPECT_EQ(dialog.Character(), 0);
  EXPECT_TRUE(dialog.SetCodeText(u"2192", message));
  EXPECT_EQ(dialog.CodeText(), u"2192");
  EXPECT_EQ(SymbolDialog::Blocks()[size_t(dialog.BlockIndex())].Name, String(u"Arrows"));
  const std::vector<char16_t> basic = [&] {
    dialog.SetBlockIndex(0);
    return dialog.BlockCharacters();
  }();
  EXPECT_EQ(basic.front(), u' ');
  // The block ends at "~" (007E), since the control character 007F after it is not offered.
  EXPECT_EQ(basic.back(), u'~');
}

}  // namespace
}  // namespace qv::apps::docs
