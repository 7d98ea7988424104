/*
 * Checks a colour button, a font name box, a paint box and a modeless dialog by driving them
 * directly and reading back their state, change counts and pixels. The colour and font tests hold
 * apart values set by the program, which must raise no change event, and the user's choices, which
 * must raise one when the value differs. The colour dialog is answered by a scripted presenter, so
 * no real dialog has to be operated. Painting is judged from snapshots, and the dialog test sends
 * a real key event to the native window.
 */
#include "platform/ui/dialog_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/graphics/canvas.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {
namespace {

// Answers the colour dialog at once: it records the colour the request came with, then writes its
// own answer back only when confirming. Font and print requests are always cancelled.
class ColorAnswer : public CommonDialogPresenter {
 public:
  bool confirm = true;
  uint32_t answer = 0;
  uint32_t shown = 0xFFFFFFFF;
  bool PresentColor(ColorDialogRequest& r) override {
    shown = r.Color;
    if (confirm) r.Color = answer;
    return confirm;
  }
  bool PresentFont(FontDialogRequest&) override { return false; }
  bool PresentPrint(PrintDialogRequest&) override { return false; }
  bool PresentPrinterSetup(PrintDialogRequest&) override { return false; }
};

TEST(ColorButton, PaletteAutomaticAndTheColourDialog) {
  const auto& palette = ColorButton::StandardPalette();
  EXPECT_EQ(palette[0], 0x000000u);
  EXPECT_EQ(palette[16], 0x0000FFu);  // red: red in the low byte
  EXPECT_EQ(palette[39], 0xFFFFFFu);
  // Blue is the high byte here: 0x800000 is blue 0x80 with no green or red.
  EXPECT_EQ(ColorButton::PaletteColorName(0x800000), u"Dark Blue");
  EXPECT_EQ(ColorButton::PaletteColorName(0x123456), u"");

  ColorButton button;
  int changes = 0;
  button.OnChange = [&] { ++changes; };
  EXPECT_EQ(button.Color(), ColorButton::kBlank);
  button.SetColor(0x0000FF);
  EXPECT_EQ(changes, 0);  // the program's value raises nothing
  button.Pick(0x0000FF);
  EXPECT_EQ(changes, 0);  // the same colour is no change
  button.Pick(ColorButton::kAutomatic);
  EXPECT_EQ(button.Color(), 0x0000FF);  // no "Automatic" entry offered
  button.SetAutomaticCaption(u"Automatic");
  button.Pick(ColorButton::kAutomatic);
  EXPECT_EQ(button.Color(), ColorButton::kAutomatic);
  EXPECT_EQ(changes, 1);

  ColorAnswer presenter;
  // The presenter is a local object, so the previous one is put back before this test ends.
  CommonDialogPresenter* old = SetCommonDialogPresenter(&presenter);
  button.SetColor(0x00FF00);
  presenter.answer = 0x00123456;
  EXPECT_TRUE(button.ChooseMoreColors());
  EXPECT_EQ(presenter.shown, 0x00FF00u);
  EXPECT_EQ(button.Color(), 0x123456);
  // Setting green from the program added nothing; the confirmed dialog took the count from 1 to 2.
  EXPECT_EQ(changes, 2);
  presenter.confirm = false;
  EXPECT_FALSE(button.ChooseMoreColors());
  EXPECT_EQ(button.Color(), 0x123456);
  EXPECT_EQ(changes, 2);
  SetCommonDialogPresenter(old);

  button.SetSize(80, 24);
  const Snapshot blank = [&] {
    button.SetColor(ColorButton::kBlank);
    return button.Grab();
  }();
  button.SetColor(0x0000FF);
  const Snapshot red = button.Grab();
  // Sizes must match first, or a mere difference in size would satisfy the pixel comparison below.
  ASSERT_EQ(blank.Pixels.size(), red.Pixels.size());
  EXPECT_NE(blank.Pixels, red.Pixels);  // the swatch shows the colour
}

TEST(FontNameBox, ListsTheInstalledFamiliesAndKeepsAnyName) {
  FontNameBox box;
  const auto& families = FontNameBox::InstalledFamilies();
  EXPECT_EQ(box.Count(), int(families.size()));
  EXPECT_EQ(box.Text(), u"");  // blank until given a name
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  // back() on an empty list is undefined, and a machine may have no fonts installed.
  if (!families.empty()) {
    box.SetText(families.back());
    EXPECT_EQ(box.Text(), families.back());
    EXPECT_EQ(box.IndexOf(families.back()), int(families.size()) - 1);
  }
  box.SetText(u"No Such Family Qv");
  EXPECT_EQ(box.Text(), u"No Such Family Qv");
  EXPECT_EQ(box.IndexOf(u"No Such Family Qv"), -1);
  EXPECT_EQ(changes, 0);
}

TEST(PaintBox, PaintsThroughACanvasOfItsSize) {
  PaintBox box;
  box.SetSize(40, 20);
  int calls = 0;
  box.OnPaint = [&](graphics::Canvas& canvas, int w, int h) {
    ++calls;
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    canvas.SetBrush({0x0000FF, graphics::BrushStyle::Solid});
    // Fills x from 0 up to 20 of the 40 wide box, so the sample at x = 5 is painted and the one at
    // x = 30 keeps the background.
    canvas.FillRect({0, 0, 20, 20});
  };
  const Snapshot rendered = box.Render();
  ASSERT_EQ(rendered.Width, 40);
  EXPECT_EQ(rendered.Pixel(5, 5), 0xFFFF0000u);   // red (straight ARGB)
  EXPECT_EQ(rendered.Pixel(30, 5), 0xFFFFFFFFu);  // the white surface
  const Snapshot grabbed = box.Grab();
  ASSERT_EQ(grabbed.Width, 40);
  EXPECT_EQ(grabbed.Pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(grabbed.Pixel(30, 5), 0xFFFFFFFFu);
  // Render and Grab each need a paint; the toolkit may ask for more, so the count is only a lower
  // bound.
  EXPECT_GE(calls, 2);
}

TEST(ModelessDialog, ShowsWithoutBlockingAndEscapeHidesIt) {
  Form owner;
  owner.SetSize(200, 100);
  owner.ShowWindow();
  ModelessDialog dialog;
  dialog.SetSize(120, 80);
  int closes = 0;
  dialog.OnClose = [&](CloseAction&) { ++closes; };
  dialog.ShowModeless(&owner);  // returns at once
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(dialog.IsModal());
  dialog.ShowModeless(&owner);  // shown again: brought forward, still one window
  EXPECT_TRUE(dialog.Visible());
  QWidget* w = NativeWidget(dialog);
  ASSERT_NE(w, nullptr);
  QApplication::setActiveWindow(w);
  QTest::keyClick(w, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(closes, 1);
  dialog.ShowModeless(&owner);  // hidden, not freed: shows again
  EXPECT_TRUE(dialog.Visible());
}

}  // namespace
}  // namespace qv::platform::ui
