// The Edit Style window drawn offscreen at its default size: every control inside it, the
// preview not one flat colour, the Font window's OK kept and its Cancel dropped, and OK
// refusing a taken name with its message.
#include <gtest/gtest.h>

#include <set>

#include "apps/docs/dialogs/edit_style_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// Drives the real form over an EditStyleDialog without showing a window: it is grabbed into a
// snapshot, its buttons are clicked from code, and the hooks RunModal and ShowRefusal stand in for
// the nested window and the message box. Edits gather in the dialog and reach the style only when
// PressOk succeeds, so the order of the clicks matters. The colour count visits each pixel and
// tells a drawn preview from a blank one.
size_t EditStylePreviewColours(const ui::Snapshot& shot) {
  std::set<uint32_t> colours;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) colours.insert(shot.Pixel(x, y));
  return colours.size();
}

TEST(EditStyleFormTest, WindowShowsTheStyleAndOpensTheFontWindow) {
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  story->InsertPlainText(0, u"some text");
  control.View().Print();
  control.Model().History()->Clear();
  control.Model().GetSelection()->SetInterval(1, 1);
  wp::ParagraphStyle& normal = *control.Model().ParagraphStyles().GetDefaultItem();

  EditStyleDialog dialog(control, false,
                         control.Model().GetUnitConverter()->InchesToModelUnitsF(1));
  EditStyleDialogForm form(dialog);
  EXPECT_EQ(form.NameEdit().Text(), normal.StyleName());
  // The default style has no parent here, so the box shows the entry for no base style.
  EXPECT_EQ(form.BaseStyleBox().ItemCaption(form.BaseStyleBox().ItemIndex()),
            EditStyleDialogForm::kNoStyle);
  EXPECT_TRUE(form.NextStyleBox().Enabled());
  EXPECT_TRUE(form.ParagraphButton().Enabled());
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"edit_style_dialog.png");
  for (const auto& c : form.Controls()) {
    // Bounds are taken relative to the form, so nested controls are measured against the same
    // client area.
    const ui::Rect r = c->BoundsIn(form);
    EXPECT_GE(r.Left, 0) << core::Utf16ToUtf8(c->CaptionText());
    EXPECT_GE(r.Top, 0) << core::Utf16ToUtf8(c->CaptionText());
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(c->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(c->CaptionText());
  }
  EXPECT_GT(EditStylePreviewColours(form.Preview().Render()), 2u);

  // The Font window: Cancel drops its change, OK keeps it.
  bool accept = false;
  // Both openings click Bold. While accept is false the && skips PressOk, so the window closes as
  // cancelled; the second click must then start from not bold again, or it would turn bold off.
  form.RunModal = [&](DialogForm& window) {
    auto& font = dynamic_cast<FontDialogForm&>(window);
    font.BoldBox().Click();
    return accept && font.PressOk();
  };
  form.FontButton().Click();
  EXPECT_FALSE(dialog.Changed());
  accept = true;
  form.FontButton().Click();
  EXPECT_EQ(dialog.Font().Bold(), true);

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.NameEdit().SetText(u"");
  // A refused OK leaves the dialog usable with its bold edit intact, which the accepted OK below
  // then applies.
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, EditStyleDialog::kEmptyName);
  form.NameEdit().SetText(normal.StyleName());
  EXPECT_TRUE(form.PressOk());
  EXPECT_TRUE(normal.GetCharacterProperties().FontBold());
  // Only the accepted OK adds to the history cleared above.
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

}  // namespace
}  // namespace qv::apps::docs
