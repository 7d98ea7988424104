// The floating-object commands: text box and picture inserts, z-orders and stacking by
// identity, wrapping and its checked states, the positions, shape values and placeholders.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/stream.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/tests/test_pictures.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

class FloatingObjectCommandsFixture : public ::testing::Test {
 protected:
  FloatingObjectCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  ~FloatingObjectCommandsFixture() override { platform::threading::PumpUiThread(); }
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  String Text() {
    return story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                               DocumentModelPosition::FromDocumentEnd(story));
  }
  FloatingObjectAnchorRun* Anchor(int32_t logPosition) {
    const int32_t run = DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex;
    return story->Runs().GetItem(run)->AsFloatingObjectAnchorRun();
  }
  // Anchors put straight into the model at the positions, with the z-orders.
  std::vector<FloatingObjectProperties*> Objects(const std::vector<int32_t>& zOrders) {
    std::vector<FloatingObjectProperties*> result;
    for (size_t i = 0; i < zOrders.size(); ++i) {
      FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(static_cast<int32_t>(i));
      run->GetFloatingObjectProperties().SetZOrder(zOrders[i]);
      result.push_back(&run->GetFloatingObjectProperties());
    }
    control.View().Print();
    return result;
  }
  std::vector<int32_t> ZOrders(const std::vector<FloatingObjectProperties*>& objects) {
    std::vector<int32_t> result;
    for (FloatingObjectProperties* properties : objects) result.push_back(properties->ZOrder());
    return result;
  }
  int32_t Twips(int32_t value) {
    return control.Model().GetUnitConverter()->TwipsToModelUnits(value);
  }
  void ChoosePicture(std::vector<uint8_t> bytes) {
    auto source = std::make_unique<ImageImportSource>();
    source->FileName = u"picture.bmp";
    source->Stream = std::make_unique<core::MemoryStream>(std::move(bytes));
    source->Importer = &importer;
    control.NextImage = std::move(source);
  }

  CommandsTestControl control;
  PieceTable* story;
  test::TestPictureImporter importer;
};

TEST_F(FloatingObjectCommandsFixture, ATextBoxGoesToTheParagraphStartAndTakesTheCaret) {
  Build(u"first\rone two three\rlast");
  const int32_t steps = control.Model().History()->Count();
  // Three words selected: they stay, the anchor comes before the paragraph's first character.
  Select(6, 19);
  InsertTextBoxCommand(&control).Execute();
  EXPECT_EQ(Text(), u"first\r\n\bone two three\r\nlast");
  EXPECT_EQ(control.Model().History()->Count(), steps + 1);
  FloatingObjectAnchorRun* run = Anchor(6);
  ASSERT_NE(run, nullptr);
  const FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  EXPECT_EQ(properties.ZOrder(), 1024);
  // 2 inches wide; 1 inch high until the layout fits the height to the empty text.
  EXPECT_EQ(properties.ActualSize().Width, Twips(2880));
  EXPECT_GT(properties.ActualSize().Height, 0);
  EXPECT_LE(properties.ActualSize().Height, Twips(1440));
  EXPECT_EQ(properties.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Column);
  EXPECT_EQ(properties.HorizontalPositionAlignment(), RichTextShapeHorizontalAlignment::Center);
  EXPECT_EQ(properties.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Paragraph);
  EXPECT_EQ(run->GetShape().FillColor(), 0xFFFFFFFFu);
  EXPECT_EQ(run->GetShape().OutlineColor(), 0xFF000000u);
  EXPECT_EQ(run->GetShape().OutlineWidth(), Twips(10));
  auto* content = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent());
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->GetTextBoxProperties().ResizeShapeToFitText());
  // The caret stays in the main story until the queued activation runs.
  EXPECT_EQ(control.Model().GetActivePieceTableCore(), story);
  platform::threading::PumpUiThread();
  EXPECT_EQ(control.Model().GetActivePieceTableCore(), content->TextBox()->GetPieceTable());
  EXPECT_EQ(Sel().Start(), 0);
  EXPECT_EQ(Sel().Length(), 0);
  // Inside the text box neither insert is enabled.
  EXPECT_FALSE(InsertTextBoxCommand(&control).CanExecute());
  EXPECT_FALSE(InsertFloatingObjectPictureCommand(&control).CanExecute());
}

TEST_F(FloatingObjectCommandsFixture, AnUndoneTextBoxIsNotActivatedAndUndoRemovesTheAnchor) {
  Build(u"text");
  const String before = Text();
  Select(2, 2);
  InsertTextBoxCommand(&control).Execute();
  control.Model().Undo();
  EXPECT_EQ(Text(), before);
  platform::threading::PumpUiThread();
  EXPECT_EQ(control.Model().GetActivePieceTableCore(), story);
}

TEST_F(FloatingObjectCommandsFixture, EachNewObjectComesInFrontOfTheFrontmost) {
  Build(u"a\rb\rc");
  Select(0, 0);
  InsertTextBoxCommand(&control).Execute();
  platform::threading::PumpUiThread();
  control.Model().SetActivePieceTable(story, nullptr);
  Select(3, 3);
  InsertTextBoxCommand(&control).Execute();
  platform::threading::PumpUiThread();
  control.Model().SetActivePieceTable(story, nullptr);
  FloatingObjectAnchorRun* first = Anchor(0);
  FloatingObjectAnchorRun* second = Anchor(3);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetFloatingObjectProperties().ZOrder(), 1024);
  EXPECT_EQ(second->GetFloatingObjectProperties().ZOrder(), 2048);
  // Bring to Front raises the first; the next object still comes 1024 in front of it.
  Select(0, 1);
  FloatingObjectBringToFrontCommand(&control).Execute();
  const int32_t front = first->GetFloatingObjectProperties().ZOrder();
  EXPECT_GT(front, 2048);
  Select(6, 6);
  InsertTextBoxCommand(&control).Execute();
  FloatingObjectAnchorRun* third = Anchor(6);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetFloatingObjectProperties().ZOrder(), front + 1024);
}

TEST_F(FloatingObjectCommandsFixture, StackingCommandsActOnTheObjectSelectedWhenMade) {
  Build(u"text");
  using Make = std::unique_ptr<RichTextCommand> (*)(IRichTextControl*);
  struct Case {
    const char* Name;
    Make Create;
    std::vector<int32_t> Before;
    int32_t Selected;
    std::vector<int32_t> After;
  };
  const Make forward = [](IRichTextControl* c) -> std::unique_ptr<RichTextCommand> {
    return std::make_unique<FloatingObjectBringForwardCommand>(c);
  };
  const Make toFront = [](IRichTextControl* c) -> std::unique_ptr<RichTextCommand> {
    return std::make_unique<FloatingObjectBringToFrontCommand>(c);
  };
  const Make backward = [](IRichTextControl* c) -> std::unique_ptr<RichTextCommand> {
    return std::make_unique<FloatingObjectSendBackwardCommand>(c);
  };
  const Make toBack = [](IRichTextControl* c) -> std::unique_ptr<RichTextCommand> {
    return std::make_unique<FloatingObjectSendToBackCommand>(c);
  };
  const std::vector<Case> cases = {
      {"forward over the next", forward, {10, 11, 12}, 0, {11, 10, 12}},
      {"forward into a gap", forward, {10, 11, 20}, 0, {12, 11, 20}},
      {"forward on the frontmost", forward, {10, 11, 12}, 2, {10, 11, 12}},
      {"front on the frontmost", toFront, {10, 11, 12}, 2, {10, 11, 12}},
      {"backward under the previous", backward, {10, 11, 12}, 2, {10, 12, 11}},
      {"backward on the backmost", backward, {10, 11, 12}, 0, {10, 11, 12}},
      {"back below 5", toBack, {5, 8, 9}, 2, {5, 8, 4}},
      {"back at 0", toBack, {0, 1, 5}, 2, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<FloatingObjectProperties*> objects = Objects(c.Before);
    Select(c.Selected, c.Selected + 1);
    const std::unique_ptr<RichTextCommand> command = c.Create(&control);
    // The selection moves on: the command keeps the object it was made for.
    Select(0, 0);
    command->ForceExecute(*command->CreateDefaultCommandUIState());
    EXPECT_EQ(ZOrders(objects), c.After);
    story->DeleteContent(0, static_cast<int32_t>(objects.size()), false);
  }
  // An object deleted after the command was made: nothing changes.
  std::vector<FloatingObjectProperties*> objects = Objects({10, 11});
  Select(0, 1);
  FloatingObjectBringForwardCommand command(&control);
  story->DeleteContent(0, 1, false);
  const int32_t remaining = objects[1]->ZOrder();
  const int32_t steps = control.Model().History()->Count();
  command.ForceExecute(*command.CreateDefaultCommandUIState());
  EXPECT_EQ(objects[1]->ZOrder(), remaining);
  EXPECT_EQ(control.Model().History()->Count(), steps);
}

TEST_F(FloatingObjectCommandsFixture, WrapCommandsAndTheirCheckedStates) {
  Build(u"text");
  Objects({1024});
  FloatingObjectProperties& properties = Anchor(0)->GetFloatingObjectProperties();
  auto checked = [&](RichTextCommand&& command) {
    const std::shared_ptr<ICommandUIState> state = command.CreateDefaultCommandUIState();
    command.UpdateUIState(*state);
    return state->Checked();
  };
  Select(0, 1);
  SetFloatingObjectBehindTextWrapTypeCommand(&control).Execute();
  EXPECT_TRUE(properties.IsBehindDoc());
  EXPECT_EQ(properties.TextWrapType(), DrawingObjectTextWrapType::None);
  EXPECT_TRUE(checked(SetFloatingObjectBehindTextWrapTypeCommand(&control)));
  EXPECT_FALSE(checked(SetFloatingObjectInFrontOfTextWrapTypeCommand(&control)));
  // Square keeps the object behind the text and is checked there; Behind Text no longer is.
  SetFloatingObjectSquareTextWrapTypeCommand(&control).Execute();
  EXPECT_TRUE(properties.IsBehindDoc());
  EXPECT_EQ(properties.TextWrapType(), DrawingObjectTextWrapType::Square);
  EXPECT_TRUE(checked(SetFloatingObjectSquareTextWrapTypeCommand(&control)));
  EXPECT_FALSE(checked(SetFloatingObjectBehindTextWrapTypeCommand(&control)));
  FloatingObjectBringInFrontOfTextCommand(&control).Execute();
  EXPECT_FALSE(properties.IsBehindDoc());
  EXPECT_TRUE(checked(SetFloatingObjectInFrontOfTextWrapTypeCommand(&control)));
  SetFloatingObjectTopAndBottomTextWrapTypeCommand(&control).Execute();
  EXPECT_EQ(properties.TextWrapType(), DrawingObjectTextWrapType::TopAndBottom);
  // Two characters selected: disabled, so nothing is checked and nothing changes.
  Select(0, 2);
  EXPECT_FALSE(SetFloatingObjectTopAndBottomTextWrapTypeCommand(&control).CanExecute());
  EXPECT_FALSE(checked(SetFloatingObjectTopAndBottomTextWrapTypeCommand(&control)));
  SetFloatingObjectTightTextWrapTypeCommand command(&control);
  command.ForceExecute(*command.CreateDefaultCommandUIState());
  EXPECT_EQ(properties.TextWrapType(), DrawingObjectTextWrapType::TopAndBottom);
  // A position: both alignments, both types relative to the margins, one undo step.
  Select(0, 1);
  const int32_t steps = control.Model().History()->Count();
  SetFloatingObjectBottomRightAlignmentCommand(&control).Execute();
  EXPECT_EQ(properties.HorizontalPositionAlignment(), RichTextShapeHorizontalAlignment::Right);
  EXPECT_EQ(properties.VerticalPositionAlignment(), RichTextShapeVerticalAlignment::Bottom);
  EXPECT_EQ(properties.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Margin);
  EXPECT_EQ(properties.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Margin);
  EXPECT_EQ(control.Model().History()->Count(), steps + 1);
  control.Model().Undo();
  EXPECT_NE(properties.HorizontalPositionAlignment(), RichTextShapeHorizontalAlignment::Right);
}

TEST_F(FloatingObjectCommandsFixture, ShapeValuesComeFromTheStateAndShowTheObjects) {
  Build(u"text");
  Objects({1024});
  Shape& shape = Anchor(0)->GetShape();
  Select(0, 1);
  ChangeFloatingObjectFillColorCommand fill(&control);
  auto color = std::make_shared<DefaultValueBasedCommandUIState<AlphaColor>>(0xFF112233u);
  fill.ForceExecute(*color);
  EXPECT_EQ(shape.FillColor(), 0xFF112233u);
  const std::shared_ptr<ICommandUIState> shown = fill.CreateDefaultCommandUIState();
  fill.UpdateUIState(*shown);
  EXPECT_EQ(AsValueBasedState<AlphaColor>(*shown)->Value(), 0xFF112233u);
  // The weight makes an invisible outline opaque black and keeps any other colour.
  ChangeFloatingObjectOutlineWidthCommand weight(&control);
  for (const AlphaColor before : {0x00000000u, 0x00FFFFFFu, 0xFF00FF00u}) {
    shape.SetOutlineColor(before);
    DefaultValueBasedCommandUIState<int32_t> width(Twips(40));
    weight.ForceExecute(width);
    EXPECT_EQ(shape.OutlineWidth(), Twips(40));
    EXPECT_EQ(shape.OutlineColor(), before == 0xFF00FF00u ? before : 0xFF000000u) << before;
  }
  // A state without a value is an internal error.
  DefaultCommandUIState plain;
  try {
    ChangeFloatingObjectOutlineColorCommand(&control).ForceExecute(plain);
    ADD_FAILURE() << "no error";
  } catch (const RichTextException& error) {
    EXPECT_STREQ(error.what(), "An internal error occurred");
  }
}

TEST_F(FloatingObjectCommandsFixture, PlaceholdersAndInsertAvailability) {
  Build(u"text");
  Objects({1024});
  auto state = [&](RichTextCommand&& command) {
    const std::shared_ptr<ICommandUIState> result = command.CreateDefaultCommandUIState();
    command.UpdateUIState(*result);
    return std::pair<bool, bool>{result->Enabled(), result->Visible()};
  };
  Select(0, 1);
  EXPECT_EQ(state(FloatingObjectBringForwardPlaceholderCommand(&control)),
            (std::pair<bool, bool>{true, true}));
  EXPECT_EQ(state(FloatingObjectBringForwardMenuCommand(&control)),
            (std::pair<bool, bool>{true, true}));
  Select(1, 2);
  EXPECT_EQ(state(ChangeFloatingObjectTextWrapTypeCommand(&control)),
            (std::pair<bool, bool>{false, true}));
  EXPECT_EQ(state(ChangeFloatingObjectTextWrapTypeMenuCommand(&control)),
            (std::pair<bool, bool>{false, false}));
  // The capability turns the inserts off, not the changing commands.
  Select(0, 1);
  control.Model().DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  EXPECT_FALSE(InsertTextBoxCommand(&control).CanExecute());
  EXPECT_FALSE(InsertFloatingObjectPictureCommand(&control).CanExecute());
  EXPECT_TRUE(FloatingObjectSendBehindTextCommand(&control).CanExecute());
  // The outer inserts show the inner commands' texts.
  EXPECT_EQ(InsertTextBoxCommand(&control).GetObjectMenuCaption(), u"Text Box");
  EXPECT_EQ(InsertFloatingObjectPictureCommand(&control).GetObjectDescription(),
            u"Insert a picture from a file.");
  // Every command of the family is in the table under its id.
  for (const RichTextCommandId id :
       {RichTextCommandId::InsertTextBox, RichTextCommandId::InsertFloatingPicture,
        RichTextCommandId::SetFloatingObjectMiddleCenterAlignment,
        RichTextCommandId::FloatingObjectSendToBack,
        RichTextCommandId::ChangeFloatingObjectOutlineWeight,
        RichTextCommandId::FloatingObjectSendBackwardPlaceholder})
    EXPECT_NE(control.CreateCommand(id), nullptr) << static_cast<int>(id);
}

TEST_F(FloatingObjectCommandsFixture, AFloatingPictureFitsTheColumnExceptInTheSimpleView) {
  Build(u"text");
  ChoosePicture(test::GreyTestBitmap(1300, 40));
  Select(2, 2);
  InsertFloatingObjectPictureCommand(&control).Execute();
  FloatingObjectAnchorRun* run = Anchor(0);
  ASSERT_NE(run, nullptr);
  ASSERT_NE(run->PictureContent(), nullptr);
  EXPECT_GT(run->GetScaleX(), 1.0f);
  EXPECT_LT(run->GetScaleX(), 100.0f);
  EXPECT_NEAR(run->GetScaleX(), run->GetScaleY(), 0.5f);
  EXPECT_TRUE(run->GetFloatingObjectProperties().LockAspectRatio());
  EXPECT_EQ(run->GetFloatingObjectProperties().ZOrder(), 1024);
  control.SetActiveViewType(RichTextViewType::Simple);
  ChoosePicture(test::GreyTestBitmap(1300, 40));
  InsertFloatingObjectPictureCommand(&control).Execute();
  ASSERT_NE(Anchor(0), nullptr);
  EXPECT_EQ(Anchor(0)->GetScaleX(), 100.0f);
  EXPECT_EQ(Anchor(0)->GetFloatingObjectProperties().ZOrder(), 2048);
  // Cancelled: nothing; unreadable: the message and nothing.
  const String before = Text();
  InsertFloatingObjectPictureCommand(&control).Execute();
  ChoosePicture({'n', 'o', 'n', 'e'});
  InsertFloatingObjectPictureCommand(&control).Execute();
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(control.Messages, std::vector<String>{u"The specified image is not valid."});
}

// Wrapping and position float a selected inline picture where the layout shows it, as one
// undo step with the change; the stacking commands need a floating object.
TEST_F(FloatingObjectCommandsFixture, LayoutCommandsFloatASelectedInlinePicture) {
  Build(u"text around");
  ChoosePicture(test::GreyTestBitmap(60, 30));
  Select(4, 4);
  InsertPictureCommand(&control).Execute();
  control.View().Print();
  Select(4, 5);
  ASSERT_TRUE(Sel().IsInlinePictureSelected());
  const int32_t end = story->DocumentEndLogPosition();
  const auto* inlineRun = static_cast<InlinePictureRun*>(
      story->Runs().GetItem(DocumentModelPosition::FromLogPosition(story, 4).RunIndex));
  const core::Size size = inlineRun->GetActualSize();
  EXPECT_FALSE(FloatingObjectBringToFrontCommand(&control).CanExecute());
  EXPECT_FALSE(FloatingObjectSendBackwardPlaceholderCommand(&control).CanExecute());
  EXPECT_TRUE(ChangeFloatingObjectTextWrapTypeCommand(&control).CanExecute());
  using Wrap = DrawingObjectTextWrapType;
  struct Case {
    const char* command;
    std::function<void()> run;
    Wrap wrap;
    bool behind;
    RichTextShapeHorizontalAlignment horizontal;
  };
  const std::vector<Case> cases = {
      {"square", [&] { SetFloatingObjectSquareTextWrapTypeCommand(&control).Execute(); },
       Wrap::Square, false, RichTextShapeHorizontalAlignment::None},
      {"behind text", [&] { SetFloatingObjectBehindTextWrapTypeCommand(&control).Execute(); },
       Wrap::None, true, RichTextShapeHorizontalAlignment::None},
      {"top right", [&] { SetFloatingObjectTopRightAlignmentCommand(&control).Execute(); },
       Wrap::Square, false, RichTextShapeHorizontalAlignment::Right},
  };
  const int32_t steps = control.Model().History()->Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Select(4, 5);
    ASSERT_TRUE(Sel().IsInlinePictureSelected());
    c.run();
    FloatingObjectAnchorRun* run = Anchor(4);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->PictureContent(), nullptr);
    EXPECT_TRUE(Sel().IsFloatingObjectSelected());
    EXPECT_EQ(story->DocumentEndLogPosition(), end);
    const FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
    EXPECT_EQ(properties.ActualSize(), size);
    EXPECT_EQ(properties.TextWrapType(), c.wrap);
    EXPECT_EQ(properties.IsBehindDoc(), c.behind);
    EXPECT_EQ(properties.HorizontalPositionAlignment(), c.horizontal);
    EXPECT_TRUE(properties.LockAspectRatio());
    EXPECT_EQ(control.Model().History()->Count(), steps + 1);
    // The floating picture now takes the stacking commands; one undo brings back the inline one.
    EXPECT_TRUE(FloatingObjectBringToFrontCommand(&control).CanExecute());
    control.Model().History()->Undo();
    control.View().Print();
    EXPECT_EQ(Anchor(4), nullptr);
    Select(4, 5);
    EXPECT_TRUE(Sel().IsInlinePictureSelected());
  }
}

}  // namespace
}  // namespace qv::wp
