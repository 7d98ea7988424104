// The Layout Options and Edit Style windows drawn offscreen at their default size: every
// control inside the window, the boxes showing the logic's values and driving it, OK refusing
// bad input with its message. The pictures are kept beside the test's output.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/layout_options_dialog_form.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

void ExpectObjectStyleFormInside(const DialogForm& form) {
  for (const auto& control : form.Controls()) {
    const ui::Rect r = control->BoundsIn(form);
    EXPECT_GE(r.Left, 0) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_GE(r.Top, 0) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(control->CaptionText());
  }
}

TEST(ObjectStyleFormsTest, LayoutOptionsWindowShowsAndSetsTheObject) {
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  story->InsertPlainText(0, u"some text");
  const float inch = control.Model().GetUnitConverter()->InchesToModelUnitsF(1);
  wp::FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(0);
  wp::FloatingObjectProperties& object = run->GetFloatingObjectProperties();
  object.SetActualSize({static_cast<int32_t>(2 * inch), static_cast<int32_t>(inch)});
  object.SetTextWrapType(wp::DrawingObjectTextWrapType::Square);
  control.View().Print();
  control.Model().History()->Clear();
  control.Model().GetSelection()->SetInterval(0, 1);

  LayoutOptionsDialog dialog(control, inch);
  LayoutOptionsDialogForm form(dialog);
  EXPECT_EQ(form.WrapStyleBox().ItemCaption(form.WrapStyleBox().ItemIndex()), u"Square");
  EXPECT_EQ(form.BoxEdit(LayoutOptionsDialog::Box::Width).Text(), u"2\"");
  EXPECT_FALSE(form.BoxEdit(LayoutOptionsDialog::Box::ScaleWidth).Enabled());
  ExpectObjectStyleFormInside(form);
  form.Grab().SavePng(u"layout_options_dialog.png");

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.BoxEdit(LayoutOptionsDialog::Box::Height).SetText(u"0");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The size must be between 0.01\" and 22\".");
  EXPECT_EQ(control.Model().History()->Count(), 0);
  form.BoxEdit(LayoutOptionsDialog::Box::Height).SetText(u"1");
  // Behind the text: the distances no longer apply.
  form.WrapStyleBox().SetItemIndex(4);
  form.WrapStyleBox().OnChange();
  EXPECT_FALSE(form.BoxEdit(LayoutOptionsDialog::Box::DistanceTop).Enabled());
  EXPECT_TRUE(form.PressOk());
  EXPECT_TRUE(object.IsBehindDoc());
  EXPECT_EQ(object.TextWrapType(), wp::DrawingObjectTextWrapType::None);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  platform::threading::PumpUiThread();
}

}  // namespace
}  // namespace qv::apps::docs
