// The Symbol window drawn offscreen at its default size: every control inside, the grid of
// characters drawn, a click in the grid picking its character, OK refusing no pick.
#include <gtest/gtest.h>

#include <set>

#include "apps/docs/dialogs/symbol_dialog_form.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

TEST(SymbolFormTest, TheGridPicksAndOkHandsBackTheSymbol) {
  SymbolDialog::ClearRecent();
  wp::SymbolProperties value;
  value.FontName = u"DejaVu Sans";
  SymbolDialog dialog(value);
  SymbolDialogForm form(dialog, value);
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, kPickSymbol);

  // The second cell of Basic Latin is "!".
  form.Grid().ClickAt(SymbolDialogForm::kCell + 3, 3);
  EXPECT_EQ(dialog.Character(), u'!');
  EXPECT_EQ(form.CodeEdit().Text(), u"0021");
  const ui::Snapshot grid = form.Grid().Render();
  std::set<uint32_t> colours(grid.Pixels.begin(), grid.Pixels.end());
  EXPECT_GT(colours.size(), 3u);  // lines, glyphs and the picked cell

  for (const auto& control : form.Controls()) {
    const ui::Rect r = control->BoundsIn(form);
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(control->CaptionText());
  }
  form.Grab().SavePng(u"symbol_dialog.png");

  form.CodeEdit().SetText(u"20AC");
  EXPECT_TRUE(form.PressOk());
  EXPECT_EQ(value.UnicodeChar, u'\u20AC');
  EXPECT_EQ(value.FontName, u"DejaVu Sans");
  form.CodeEdit().SetText(u"nope");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, kBadCharacterCode);
}

}  // namespace
}  // namespace qv::apps::docs
