// The Layout Options dialog over a text box and a picture: the object's values in the boxes,
// OK setting exactly the changed value as one undo step, Cancel and an unchanged OK leaving
// the history alone, bad lengths refused with their messages, and the locked aspect ratio.
#include "apps/docs/dialogs/layout_options_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "core/stream.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/floating_object_form_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/tests/test_pictures.h"
#include "wordprocessor/formats/core/picture_importers.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/inline_object_runs.h"

namespace qv::apps::docs {
namespace {

using LBox = LayoutOptionsDialog::Box;
using Wrap = LayoutOptionsDialog::WrapStyle;

class LayoutOptionsDialogTest : public DialogFixture {
 protected:
  LayoutOptionsDialogTest() {
    // A 2" x 1" object at the first paragraph's start, square wrapped behind the text.
    wp::FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(0);
    wp::FloatingObjectProperties& p = run->GetFloatingObjectProperties();
    p.SetActualSize({Inches(2), Inches(1)});
    p.SetTextWrapType(wp::DrawingObjectTextWrapType::Square);
    p.SetIsBehindDoc(true);
    p.SetLeftDistance(Inches(0.125));
    p.SetOffset({Inches(1), Inches(0.5)});
    p.SetHorizontalPositionType(wp::RichTextShapeRelativeHorizontalPosition::Column);
    p.SetVerticalPositionType(wp::RichTextShapeRelativeVerticalPosition::Paragraph);
    Ready();
    control.Model().GetSelection()->SetInterval(0, 1);
  }
  ~LayoutOptionsDialogTest() override { platform::threading::PumpUiThread(); }
  int32_t Inches(double value) { return static_cast<int32_t>(value * UnitsPerInch()); }
  wp::FloatingObjectProperties& Object() {
    return RunAt(0).AsFloatingObjectAnchorRun()->GetFloatingObjectProperties();
  }
  wp::FloatingObjectInfo Values() {
    wp::FloatingObjectInfo info;
    info.CopyFrom(Object().Values());
    return info;
  }
};

TEST_F(LayoutOptionsDialogTest, TheBoxesShowTheSelectedObject) {
  LayoutOptionsDialog dialog(control, UnitsPerInch());
  ASSERT_TRUE(dialog.HasObject());
  EXPECT_FALSE(dialog.IsPicture());
  EXPECT_EQ(dialog.GetWrapStyle(), Wrap::Square);
  EXPECT_EQ(dialog.Text(LBox::Width), u"2\"");
  EXPECT_EQ(dialog.Text(LBox::Height), u"1\"");
  EXPECT_EQ(dialog.Text(LBox::DistanceLeft), u"0.13\"");
  EXPECT_EQ(dialog.Text(LBox::DistanceTop), u"0\"");
  EXPECT_EQ(dialog.Text(LBox::HorizontalOffset), u"1\"");
  EXPECT_EQ(dialog.Text(LBox::VerticalOffset), u"0.5\"");
  EXPECT_EQ(dialog.HorizontalRelativeTo(), wp::RichTextShapeRelativeHorizontalPosition::Column);
  EXPECT_EQ(dialog.Text(LBox::ScaleWidth), u"");
  EXPECT_TRUE(dialog.WrapSideApplies());
  // Without a selected object the dialog shows defaults and OK changes nothing.
  control.Model().GetSelection()->SetInterval(2, 2);
  LayoutOptionsDialog none(control, UnitsPerInch());
  EXPECT_FALSE(none.HasObject());
  core::String message;
  EXPECT_TRUE(none.Accept(message));
  EXPECT_EQ(UndoSteps(), 0);
}

// Each row changes one thing; the object then differs from before by exactly the row's
// change, in one undo step that brings it back.
TEST_F(LayoutOptionsDialogTest, OkSetsExactlyTheChangeAsOneUndoStep) {
  struct Case {
    const char* name;
    std::function<void(LayoutOptionsDialog&)> change;
    std::function<void(wp::FloatingObjectInfo&)> expect;
  };
  const int32_t inch = Inches(1);
  const Case cases[] = {
      {"tight keeps it behind", [](auto& d) { d.SetWrapStyle(Wrap::Tight); },
       [](auto& v) { v.SetTextWrapType(wp::DrawingObjectTextWrapType::Tight); }},
      {"in front of text", [](auto& d) { d.SetWrapStyle(Wrap::InFrontOfText); },
       [](auto& v) {
         v.SetTextWrapType(wp::DrawingObjectTextWrapType::None);
         v.SetIsBehindDoc(false);
       }},
      {"left side only", [](auto& d) { d.SetWrapSide(wp::DrawingObjectTextWrapSide::Left); },
       [](auto& v) { v.SetTextWrapSide(wp::DrawingObjectTextWrapSide::Left); }},
      {"right aligned",
       [](auto& d) { d.SetHorizontalAlignment(wp::RichTextShapeHorizontalAlignment::Right); },
       [](auto& v) {
         v.SetHorizontalPositionAlignment(wp::RichTextShapeHorizontalAlignment::Right);
       }},
      {"relative to the page",
       [](auto& d) { d.SetVerticalRelativeTo(wp::RichTextShapeRelativeVerticalPosition::Page); },
       [](auto& v) { v.SetVerticalPositionType(wp::RichTextShapeRelativeVerticalPosition::Page); }},
      {"horizontal offset", [](auto& d) { d.SetText(LBox::HorizontalOffset, u"2.5"); },
       [inch](auto& v) {
         v.SetOffset({inch * 5 / 2, v.Offset().Y});
       }},
      {"top distance in points", [](auto& d) { d.SetText(LBox::DistanceTop, u"9 pt"); },
       [inch](auto& v) { v.SetTopDistance(inch / 8); }},
      {"width alone", [](auto& d) { d.SetText(LBox::Width, u"3"); },
       [inch](auto& v) {
         v.SetActualSize({3 * inch, v.ActualSize().Height});
       }},
      {"allow overlap", [](auto& d) { d.SetAllowOverlap(true); },
       [](auto& v) { v.SetAllowOverlap(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wp::FloatingObjectInfo before = Values();
    wp::FloatingObjectInfo expected;
    expected.CopyFrom(before);
    c.expect(expected);
    LayoutOptionsDialog dialog(control, UnitsPerInch());
    c.change(dialog);
    EXPECT_TRUE(dialog.Changed());
    core::String message;
    ASSERT_TRUE(dialog.Accept(message)) << core::Utf16ToUtf8(message);
    EXPECT_TRUE(Values().Equals(expected));
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(control.UpdateLevel(), 0);
    control.Model().History()->Undo();
    EXPECT_TRUE(Values().Equals(before));
    control.Model().History()->Clear();
  }
}

TEST_F(LayoutOptionsDialogTest, CancelAndAnUnchangedOkLeaveTheHistoryAlone) {
  const wp::FloatingObjectInfo before = Values();
  {
    // Cancel: the window drops the logic without OK.
    LayoutOptionsDialog dialog(control, UnitsPerInch());
    dialog.SetWrapStyle(Wrap::TopAndBottom);
    dialog.SetText(LBox::Width, u"5");
  }
  LayoutOptionsDialog dialog(control, UnitsPerInch());
  // Typing back what was shown is no change.
  dialog.SetText(LBox::Height, u"1\"");
  EXPECT_FALSE(dialog.Changed());
  core::String message;
  EXPECT_TRUE(dialog.Accept(message));
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_TRUE(Values().Equals(before));
}

TEST_F(LayoutOptionsDialogTest, BadInputIsRefusedWithItsMessage) {
  struct Case {
    LBox box;
    const char16_t* text;
    const char16_t* message;
  };
  const Case cases[] = {
      {LBox::Width, u"0", u"The size must be between 0.01\" and 22\"."},
      {LBox::Height, u"30", u"The size must be between 0.01\" and 22\"."},
      {LBox::Width, u"wide", u"This is not a valid measurement."},
      {LBox::Height, u"", u"This is not a valid measurement."},
      {LBox::DistanceTop, u"-1", u"The distance must be between 0\" and 22\"."},
      {LBox::HorizontalOffset, u"-23", u"The position must be between -22\" and 22\"."},
      // A text box has no scale, so its scale boxes are not checked.
      {LBox::ScaleWidth, u"0", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.text));
    LayoutOptionsDialog dialog(control, UnitsPerInch());
    dialog.SetWrapStyle(Wrap::Through);
    dialog.SetText(c.box, c.text);
    core::String message;
    EXPECT_EQ(dialog.Accept(message), *c.message == 0);
    EXPECT_EQ(message, c.message);
    if (*c.message) EXPECT_EQ(UndoSteps(), 0);
    while (control.Model().History()->CanUndo()) control.Model().History()->Undo();
    control.Model().History()->Clear();
  }
}

TEST_F(LayoutOptionsDialogTest, TheLockedAspectRatioBringsTheOtherSideAlong) {
  LayoutOptionsDialog dialog(control, UnitsPerInch());
  dialog.SetLockAspectRatio(true);
  dialog.SetText(LBox::Width, u"4");
  EXPECT_EQ(dialog.Text(LBox::Height), u"2\"");
  core::String message;
  ASSERT_TRUE(dialog.Accept(message));
  EXPECT_EQ(Object().ActualSize(), (core::Size{Inches(4), Inches(2)}));
  EXPECT_TRUE(Object().LockAspectRatio());
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(LayoutOptionsDialogTest, APictureShowsItsScaleAndTakesANewOne) {
  // A 192 x 96 pixel picture (2" x 1" at 96 dpi) inserted as a floating picture.
  wp::PictureFormatsManagerService service;
  std::shared_ptr<wp::IPictureImporter> importer = service.GetImporters().front();
  auto source = std::make_unique<wp::ImageImportSource>();
  source->FileName = u"grey.bmp";
  source->Stream = std::make_unique<core::MemoryStream>(::qv::test::GreyTestBitmap(192, 96));
  source->Importer = importer.get();
  control.NextImage = std::move(source);
  control.Model().GetSelection()->SetInterval(6, 6);
  wp::InsertFloatingObjectPictureCommand(&control).Execute();
  control.Model().GetSelection()->SetInterval(5, 6);
  ASSERT_NE(wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedObject(control), nullptr);
  control.Model().History()->Clear();

  LayoutOptionsDialog dialog(control, UnitsPerInch());
  ASSERT_TRUE(dialog.IsPicture());
  EXPECT_EQ(dialog.Text(LBox::ScaleWidth), u"100%");
  EXPECT_EQ(dialog.Text(LBox::Width), u"2\"");
  EXPECT_TRUE(dialog.LockAspectRatio());
  // Half the scale halves both sides; a scale of 0 is refused.
  dialog.SetText(LBox::ScaleWidth, u"0");
  core::String message;
  EXPECT_FALSE(dialog.Accept(message));
  EXPECT_EQ(message, u"The scale must be between 1% and 1000%.");
  dialog.SetText(LBox::ScaleWidth, u"50%");
  EXPECT_EQ(dialog.Text(LBox::ScaleHeight), u"50%");
  EXPECT_EQ(dialog.Text(LBox::Width), u"1\"");
  EXPECT_EQ(dialog.Text(LBox::Height), u"0.5\"");
  ASSERT_TRUE(dialog.Accept(message));
  wp::FloatingObjectAnchorRun* run =
      wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedObject(control);
  ASSERT_NE(run, nullptr);
  EXPECT_NEAR(run->GetScaleX(), 50.0f, 0.5f);
  EXPECT_NEAR(run->GetScaleY(), 50.0f, 0.5f);
  EXPECT_EQ(UndoSteps(), 1);
}

// An inline picture shows In Line with Text and no position: a new size stays in line; another
// style floats it with the values chosen, in one undo step.
TEST_F(LayoutOptionsDialogTest, AnInlinePictureKeepsItsPlaceOrFloatsWithTheStyleChosen) {
  wp::PictureFormatsManagerService service;
  std::shared_ptr<wp::IPictureImporter> importer = service.GetImporters().front();
  auto source = std::make_unique<wp::ImageImportSource>();
  source->FileName = u"grey.bmp";
  source->Stream = std::make_unique<core::MemoryStream>(::qv::test::GreyTestBitmap(192, 96));
  source->Importer = importer.get();
  control.NextImage = std::move(source);
  control.Model().GetSelection()->SetInterval(6, 6);
  wp::InsertPictureCommand(&control).Execute();
  control.View().Print();
  control.Model().GetSelection()->SetInterval(6, 7);
  wp::InlinePictureRun* picture =
      wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedInlinePicture(control);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(control.CreateCommand(wp::RichTextCommandId::ShowFloatingObjectLayoutOptionsForm)
                  ->CanExecute());
  control.Model().History()->Clear();
  core::String message;
  {
    LayoutOptionsDialog dialog(control, UnitsPerInch());
    ASSERT_TRUE(dialog.HasObject());
    EXPECT_TRUE(dialog.IsInline());
    EXPECT_EQ(dialog.GetWrapStyle(), Wrap::InLineWithText);
    EXPECT_FALSE(dialog.PositionApplies());
    EXPECT_FALSE(dialog.DistancesApply());
    EXPECT_EQ(dialog.Text(LBox::Width), u"2\"");
    dialog.SetText(LBox::ScaleWidth, u"50%");
    ASSERT_TRUE(dialog.Accept(message)) << core::U8(message);
    EXPECT_NEAR(picture->GetScaleX(), 50.0f, 0.5f);
    EXPECT_EQ(wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedInlinePicture(control),
              picture);
    EXPECT_EQ(UndoSteps(), 1);
  }
  {
    LayoutOptionsDialog dialog(control, UnitsPerInch());
    dialog.SetWrapStyle(Wrap::TopAndBottom);
    EXPECT_TRUE(dialog.PositionApplies());
    dialog.SetHorizontalAlignment(wp::RichTextShapeHorizontalAlignment::Center);
    ASSERT_TRUE(dialog.Accept(message)) << core::U8(message);
  }
  wp::FloatingObjectAnchorRun* run =
      wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedObject(control);
  ASSERT_NE(run, nullptr);
  ASSERT_NE(run->PictureContent(), nullptr);
  const wp::FloatingObjectProperties& p = run->GetFloatingObjectProperties();
  EXPECT_EQ(p.TextWrapType(), wp::DrawingObjectTextWrapType::TopAndBottom);
  EXPECT_EQ(p.HorizontalPositionAlignment(), wp::RichTextShapeHorizontalAlignment::Center);
  EXPECT_NEAR(run->GetScaleX(), 50.0f, 0.5f);
  EXPECT_EQ(UndoSteps(), 2);
  control.Model().History()->Undo();
  EXPECT_NE(wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedInlinePicture(control),
            nullptr);
}

// The form command: offered for a selected floating object (or inline picture); it asks for
// its form.
TEST_F(LayoutOptionsDialogTest, TheFormCommandNeedsASelectedObject) {
  std::unique_ptr<wp::RichTextCommand> command =
      control.CreateCommand(wp::RichTextCommandId::ShowFloatingObjectLayoutOptionsForm);
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->CanExecute());
  command->Execute();
  EXPECT_EQ(control.Forms, std::vector<wp::RichTextForm>{wp::RichTextForm::FloatingObjectLayout});
  control.Model().GetSelection()->SetInterval(1, 3);
  EXPECT_FALSE(command->CanExecute());
}

}  // namespace
}  // namespace qv::apps::docs
