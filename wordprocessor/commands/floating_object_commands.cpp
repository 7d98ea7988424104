// The floating-object commands.
#include "wordprocessor/commands/floating_object_commands.h"

#include <algorithm>
#include <limits>

#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/floating/z_order_manager.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Resolves a run index to an anchor run. An index outside the run list gives null, and so does a
// run of another kind, so callers test one pointer instead of checking range and type themselves.
FloatingObjectAnchorRun* AnchorRunAtIndex(PieceTable& story, int32_t runIndex) {
  if (runIndex < 0 || runIndex >= story.Runs().Count()) return nullptr;
  return story.Runs().GetItem(runIndex)->AsFloatingObjectAnchorRun();
}

// The text box's story, still placed in a story of the model: the caret may move into it.
bool IsPlacedTextBoxStory(wp::DocumentModel& model, PieceTable* textBoxStory) {
  // The loop compares addresses and never reads through textBoxStory, so the queued caret move can
  // ask about a story that may have gone since it was posted.
  for (CustomPieceTable* story : model.GetPieceTables(false))
    if (story == textBoxStory) return true;
  return false;
}

}  // namespace

int32_t NextFloatingObjectZOrder(const PieceTable& story) {
  // Starting at the lowest int32 lets objects with negative z-orders count: with -3000 and -2000
  // the front is -2000 and the result -976. Starting at 0 would give 1024 instead.
  int32_t front = std::numeric_limits<int32_t>::min();
  bool any = false;
  const TextRunCollection& runs = story.Runs();
  for (int32_t i = 0; i < runs.Count(); ++i)
    if (FloatingObjectAnchorRun* anchor = runs.GetItem(i)->AsFloatingObjectAnchorRun()) {
      front = std::max(front, anchor->GetFloatingObjectProperties().ZOrder());
      any = true;
    }
  // A story without anchors is treated as if its front were 0, so its first object gets 1024.
  // Without this reset the result would be the lowest int32 plus 1024.
  if (!any) front = 0;
  // A z-order near the top of the range stays there rather than wrapping around.
  return front > std::numeric_limits<int32_t>::max() - 1024 ? std::numeric_limits<int32_t>::max()
                                                            : front + 1024;
}

// The item count is tested first because a selection can hold several items, while the code that
// floats the picture works from a single interval and replaces a single character.
bool IsFloatableInlinePictureSelected(const Selection& selection) {
  return selection.Items().Count() == 1 && selection.IsInlinePictureSelected() &&
         !selection.IsSelectFieldPictureResult();
}

// Reads everything it needs from the inline run and the layout first, then swaps the run for an
// anchor at the same position and copies the values over. The replacement leaves the length of the
// story unchanged: one character goes and one comes.
FloatingObjectAnchorRun* FloatSelectedInlinePicture(IRichTextControl& control) {
  wp::DocumentModel& model = *control.InnerControl()->DocumentModel();
  Selection& selection = *model.GetSelection();
  if (!IsFloatableInlinePictureSelected(selection)) return nullptr;
  auto& story = *static_cast<PieceTable*>(selection.PieceTable());
  const int32_t at = selection.NormalizedStart();
  // The cast is unchecked and relies on the test above having found an inline picture at the
  // selection's start. The pointer must not be used once the content is deleted further down.
  auto* picture = static_cast<InlinePictureRun*>(
      story.Runs().GetItem(selection.Interval().NormalizedStart().RunIndex));
  // Where the layout shows the picture: from its column's left and its line's top.
  RichTextShapeRelativeVerticalPosition vertical = RichTextShapeRelativeVerticalPosition::Line;
  // Stays at zero unless the layout can supply a position, so the fallback puts the picture at the
  // origin of its column and paragraph.
  core::Point offset;
  RichTextView* view = control.ActiveView();
  const int32_t page =
      view && view->SelectionLayout() ? view->SelectionLayout()->PreferredPageIndex() : 0;
  // Null when the control has no active view, which the next condition treats like a failed layout
  // lookup.
  const std::unique_ptr<DocumentLayoutPosition> position =
      view ? view->DocumentLayout().CreateLayoutPosition(&story, at, page) : nullptr;
  // Box, column and row are all needed: the horizontal offset is measured between box and column,
  // the vertical one between box and row. If the update fails or one of them is missing, the
  // paragraph fallback is used.
  if (position && position->Update(view->DocumentLayout().Pages, DocumentLayoutDetailsLevel::Box) &&
      position->Box && position->Column && position->Row) {
    const DocumentModelUnitToLayoutUnitConverter& converter =
        *model.ToDocumentLayoutUnitConverter();
    // Subtracts in layout units and converts the difference to model units. A box at left 150 in a
    // column at left 100 gives 50 layout units, which are then converted.
    offset = {converter.ToModelUnits(position->Box->Bounds.Left - position->Column->Bounds.Left),
              converter.ToModelUnits(position->Box->Bounds.Top - position->Row->Bounds.Top)};
  } else {
    // Without a row there is no line to measure from, so the vertical position is tied to the
    // paragraph, with the offset still zero.
    vertical = RichTextShapeRelativeVerticalPosition::Paragraph;
  }
  // The image is cloned and the scales are read before the deletion, because they come from the
  // run that is about to be removed.
  const std::unique_ptr<OfficeImageReference> image = picture->Image()->Clone();
  const float scaleX = picture->GetScaleX();
  const float scaleY = picture->GetScaleY();
  // Must come before the insertion. The anchor then takes the position just freed, and the text
  // after it ends up at the same positions as before.
  story.DeleteContent(at, 1, false);
  FloatingObjectAnchorRun* run = story.InsertFloatingObjectAnchor(at);
  if (!run) RaiseInternalError();
  run->SetContent(std::make_unique<PictureFloatingObjectContent>(run, *image));
  FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  // Groups the property writes between BeginInit and EndInit. The catch block closes the group as
  // well, so an exception doesn't leave the properties in their init state.
  properties.BeginInit();
  try {
    run->SetScaleX(scaleX);
    run->SetScaleY(scaleY);
    properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
    properties.SetVerticalPositionType(vertical);
    properties.SetOffset(offset);
    properties.SetTextWrapType(DrawingObjectTextWrapType::Square);
    properties.SetLockAspectRatio(true);
    // The new anchor is already among the runs here, so its own z-order takes part in the search
    // for the front.
    properties.SetZOrder(NextFloatingObjectZOrder(story));
  } catch (...) {
    properties.EndInit();
    throw;
  }
  properties.EndInit();
  // Selects exactly the anchor character. Callers depend on it: ApplyModifier acts only on a range
  // of length 1, and SelectedAnchorRun looks at the start of this interval.
  selection.SetInterval(at, at + 1);
  return run;
}

// The caret to the paragraph start.

int32_t MoveSelectionToBeginOfParagraph::CalculateNewLogPosition(
    const DocumentModelPosition& position) {
  PieceTable& story = *ActivePieceTable();
  // Clamps to the end of the story so that the paragraph lookup gets a position inside it. With
  // the story ending at 119, a position of 120 is looked up as 119.
  const int32_t at = std::min(position.LogPosition, story.DocumentEndLogPosition());
  return story.Paragraphs().GetItem(story.FindParagraphIndex(at))->LogPosition();
}

// The inner inserts.

void InsertFloatingObjectCoreCommandBase::ModifyModelCore() {
  // Fixed sequence for the derived inserts: anchor, content, shape, properties. Content comes
  // first, so the later hooks work on a run that already holds its picture or text box; the
  // picture insert sets its scale on the run in the last step.
  PieceTable& story = *ActivePieceTable();
  const int32_t end =
      std::min(DocumentModel()->GetSelection()->End(), story.DocumentEndLogPosition());
  // The outer command has usually moved the caret to the paragraph start already. Looking the
  // paragraph up again makes the anchor land there even if this command runs with another
  // selection.
  const int32_t start = story.Paragraphs().GetItem(story.FindParagraphIndex(end))->LogPosition();
  FloatingObjectAnchorRun* run = story.InsertFloatingObjectAnchor(start);
  if (!run) RaiseInternalError();
  CreateDefaultFloatingObjectContent(*run);
  Shape& shape = run->GetShape();
  // Shape and properties each get their own init group, closed on both the normal and the
  // exception path. The shape's group ends before the one for the properties begins.
  shape.BeginInit();
  try {
    ModifyShape(shape, *run);
  } catch (...) {
    shape.EndInit();
    throw;
  }
  shape.EndInit();
  FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  properties.BeginInit();
  try {
    ModifyFloatingObjectProperties(properties, *run);
  } catch (...) {
    properties.EndInit();
    throw;
  }
  properties.EndInit();
}

void InsertFloatingObjectCoreCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  InsertObjectCommandBase::UpdateUIStateCore(state);
  // Only narrows the base result: a state that is already disabled stays disabled, and text boxes
  // can't be nested because a text box story turns the command off.
  if (state.Enabled()) state.SetEnabled(!ActivePieceTable()->ContentType()->IsTextBox());
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->FloatingObjects(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
}

void InsertFloatingObjectTextBoxCoreCommand::ModifyFloatingObjectProperties(
    FloatingObjectProperties& properties, FloatingObjectAnchorRun&) {
  // 600 × 300 documents (1/300 inch): 2 by 1 inches.
  properties.SetActualSize(
      DocumentModel()->GetUnitConverter()->DocumentsToModelUnits(core::Size{600, 300}));
  // The horizontal place comes from the alignment and no offset is set. Vertically the box is tied
  // to the paragraph that holds the anchor.
  properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
  properties.SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment::Center);
  properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Paragraph);
  // With existing objects at 1024 and 2048 the new box gets 3072 and so starts in front of both.
  properties.SetZOrder(NextFloatingObjectZOrder(*ActivePieceTable()));
}

void InsertFloatingObjectTextBoxCoreCommand::ModifyShape(Shape& shape, FloatingObjectAnchorRun&) {
  // Colours carry their alpha in the top byte: 0xFF there makes both the white fill and the black
  // outline opaque.
  shape.SetFillColor(0xFFFFFFFF);
  shape.SetOutlineColor(0xFF000000);
  // Half a point.
  shape.SetOutlineWidth(DocumentModel()->GetUnitConverter()->TwipsToModelUnits(10));
}

void InsertFloatingObjectTextBoxCoreCommand::CreateDefaultFloatingObjectContent(
    FloatingObjectAnchorRun& run) {
  // The page is read now and carried into the queued work, because the caret may have moved by the
  // time that runs. Without a caret, page 0 is used.
  wp::CaretPosition* caret = CaretPosition();
  const int32_t pageIndex = caret ? caret->PreferredPageIndex() : 0;
  wp::DocumentModel* model = DocumentModel();
  TextBoxContentType* textBox = TextBoxContentType::Create(model);
  auto content = std::make_unique<TextBoxFloatingObjectContent>(&run, textBox);
  // Lets the shape follow its text, so the 2 by 1 inch size set later is a starting size.
  content->GetTextBoxProperties().SetResizeShapeToFitText(true);
  run.SetContent(std::move(content));
  // Once the command and its transaction are over, the caret goes into the new text box,
  // unless it is no longer placed in a story by then (undone meanwhile). The model withdraws
  // the work when it goes away first.
  PieceTable* textBoxStory = textBox->GetPieceTable();
  IRichTextControl* control = RichTextControl();
  // Captures plain pointers and the page index by value. The model is passed as the owner of the
  // queued work, and the story is checked again when the work runs.
  platform::threading::PostToUiThread(model, [control, model, textBoxStory, pageIndex] {
    if (!IsPlacedTextBoxStory(*model, textBoxStory)) return;
    ChangeActivePieceTableCommand(control, textBoxStory, nullptr, pageIndex).Execute();
  });
}

InsertFloatingObjectPictureCoreCommand::InsertFloatingObjectPictureCoreCommand(
    IRichTextControl* control)
    : InsertFloatingObjectCoreCommandBase(control) {}

// Defined here, where OfficeImageReference is a complete type. The header only forward-declares
// it, and the unique_ptr member can't be destroyed from there.
InsertFloatingObjectPictureCoreCommand::~InsertFloatingObjectPictureCoreCommand() = default;

void InsertFloatingObjectPictureCoreCommand::SetImportSource(
    std::unique_ptr<ImageImportSource> source) {
  importSource_ = std::move(source);
}

bool InsertFloatingObjectPictureCoreCommand::LoadImage() {
  // A picture that was read is kept, so the check in ForceExecute and the later one in
  // ModifyModelCore share one read.
  if (image_) return true;
  if (importSource_)
    image_ = InsertPictureCoreCommand::ReadImportedImage(*DocumentModel(), *importSource_);
  return image_ != nullptr;
}

void InsertFloatingObjectPictureCoreCommand::ModifyModelCore() {
  // Leaves before the base inserts the anchor, so a missing source or an unreadable picture
  // doesn't leave an empty anchor in the story. The hooks below dereference image_ and rely on
  // this check.
  if (!importSource_ || !LoadImage()) return;
  InsertFloatingObjectCoreCommandBase::ModifyModelCore();
}

void InsertFloatingObjectPictureCoreCommand::ModifyFloatingObjectProperties(
    FloatingObjectProperties& properties, FloatingObjectAnchorRun& run) {
  // The scale is a percentage, the same for both axes, so the picture keeps its proportions.
  const int32_t scale = ActiveViewType() == RichTextViewType::Simple
                            ? 100
                            : InsertPictureCoreCommand::CalculateImageScale(*this, *image_);
  run.SetScaleX(static_cast<float>(scale));
  run.SetScaleY(static_cast<float>(scale));
  properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
  properties.SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment::Center);
  properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Paragraph);
  properties.SetLockAspectRatio(true);
  properties.SetZOrder(NextFloatingObjectZOrder(*ActivePieceTable()));
}

void InsertFloatingObjectPictureCoreCommand::CreateDefaultFloatingObjectContent(
    FloatingObjectAnchorRun& run) {
  run.SetContent(std::make_unique<PictureFloatingObjectContent>(&run, *image_));
}

void InsertFloatingObjectPictureCommand::ForceExecute(ICommandUIState& state) {
  auto source = std::make_unique<ImageImportSource>();
  // Cancelling the form returns before anything reaches the inner command or the model.
  if (!RichTextControl()->ShowImageImportForm(*source)) return;
  InsertFloatingObjectPictureCoreCommand& insert = *InsertCommand();
  insert.SetImportSource(std::move(source));
  // The picture is read before the transaction starts, so an unreadable file costs a message but
  // no caret move and no undo step.
  if (!insert.LoadImage()) {
    RichTextControl()->ShowMessage(u"The specified image is not valid.");
    return;
  }
  TransactedInsertObjectCommand::ForceExecute(state);
}

// Changes of the selected object.

void FloatingObjectCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  // An inline picture counts only for commands whose FloatsInlinePicture returns true, such as
  // wrapping. Stacking and fill commands keep the default and need an object that already floats.
  state.SetEnabled(IsEditable() &&
                   (selection.IsFloatingObjectSelected() ||
                    (FloatsInlinePicture() && IsFloatableInlinePictureSelected(selection))));
  // These commands stay visible while disabled.
  state.SetVisible(true);
  ApplyProtectionToSelection(state);
}

// With an anchor selected, or for a command that doesn't float pictures, the base class does the
// work. Otherwise the picture is floated first and the command's own change is then applied to the
// new anchor.
void FloatingObjectCommandBase::ModifyModel(ICommandUIState& state) {
  if (!FloatsInlinePicture() ||
      !IsFloatableInlinePictureSelected(*DocumentModel()->GetSelection())) {
    SelectionBasedPropertyChangeCommandBase::ModifyModel(state);
    return;
  }
  wp::DocumentModel& model = *DocumentModel();
  // The outer update encloses both steps, which makes them one undo step. EndUpdate is called on
  // the exception path too, to keep the calls paired.
  model.BeginUpdate();
  try {
    FloatSelectedInlinePicture(*RichTextControl());
    // Works on the anchor, since the line before has moved the selection onto it.
    ModifyItems(state);
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void FloatingObjectCommandBase::ApplyModifier(const DocumentModelPosition& start,
                                              const DocumentModelPosition& end,
                                              FloatingObjectRunPropertyModifierBase& modifier) {
  // A range from 5 to 6 has length 1 and is handled; 5 to 8 or an empty range is left alone, even
  // if it starts at an anchor.
  if (end.LogPosition - start.LogPosition != 1) return;
  if (FloatingObjectAnchorRun* run = AnchorRunAtIndex(*ActivePieceTable(), start.RunIndex))
    modifier.ModifyFloatingObjectRun(*run, start.RunIndex);
}

FloatingObjectAnchorRun* FloatingObjectCommandBase::SelectedAnchorRun() const {
  return AnchorRunAtIndex(*ActivePieceTable(),
                          DocumentModel()->GetSelection()->Interval().NormalizedStart().RunIndex);
}

std::unique_ptr<FloatingObjectRunPropertyModifier<DrawingObjectTextWrapType>>
ChangeFloatingObjectTextWrapTypeCommandBase::CreateModifier(ICommandUIState&) {
  // The value comes from the command class, not the UI state, so each wrap command applies its one
  // fixed type.
  return std::make_unique<FloatingObjectRunTextWrapTypeModifier>(TextWrapType());
}

bool ChangeFloatingObjectTextWrapTypeCommandBase::IsChecked(const ICommandUIState& state) const {
  if (!state.Enabled()) return false;
  // With an inline picture selected the command can be enabled while no anchor run exists. The
  // null test then leaves the entry unchecked.
  const FloatingObjectAnchorRun* run = SelectedAnchorRun();
  return run && run->GetFloatingObjectProperties().TextWrapType() == TextWrapType();
}

void ChangeFloatingObjectTextWrapTypeCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  // The base must run first, because IsChecked reads the enabled flag that it sets.
  FloatingObjectCommandBase::UpdateUIStateCore(state);
  state.SetChecked(IsChecked(state));
}

std::unique_ptr<FloatingObjectRunPropertyModifier<bool>>
FloatingObjectTextLayerCommandBase::CreateModifier(ICommandUIState&) {
  return std::make_unique<FloatingObjectRunIsBehindDocTextWrapTypeNoneModifier>(BehindText());
}

bool FloatingObjectCheckedTextLayerCommandBase::IsChecked(const ICommandUIState& state) const {
  if (!state.Enabled()) return false;
  const FloatingObjectAnchorRun* run = SelectedAnchorRun();
  if (!run) return false;
  const FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  // Both conditions are needed: an object behind the text with square wrapping keeps its layer
  // flag but isn't shown as checked.
  return properties.IsBehindDoc() == BehindText() &&
         properties.TextWrapType() == DrawingObjectTextWrapType::None;
}

void FloatingObjectCheckedTextLayerCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  FloatingObjectCommandBase::UpdateUIStateCore(state);
  state.SetChecked(IsChecked(state));
}

DocumentModelChangeActions ChangeFloatingObjectAlignmentCommandBase::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState&) {
  // Applies four modifiers in turn to the same anchor. The top-left command, for example, writes
  // Left, Top, and then the margin as reference for both axes. A range that isn't one anchor is
  // skipped by each of them.
  FloatingObjectRunHorizontalPositionAlignmentModifier horizontal(HorizontalPositionAlignment());
  ApplyModifier(start, end, horizontal);
  FloatingObjectRunVerticalPositionAlignmentModifier vertical(VerticalPositionAlignment());
  ApplyModifier(start, end, vertical);
  FloatingObjectRunHorizontalPositionTypeModifier horizontalType(HorizontalPositionType());
  ApplyModifier(start, end, horizontalType);
  FloatingObjectRunVerticalPositionTypeModifier verticalType(VerticalPositionType());
  ApplyModifier(start, end, verticalType);
  return {};
}

FloatingObjectZOrderCommandBase::FloatingObjectZOrderCommandBase(IRichTextControl* control)
    : FloatingObjectCommandBase(control) {
  // Remembers the object at construction time. If no anchor is selected then, the pointer stays
  // null and running the command changes nothing.
  if (FloatingObjectAnchorRun* run = SelectedAnchorRun())
    floatingObjectProperties_ = &run->GetFloatingObjectProperties();
}

DocumentModelChangeActions FloatingObjectZOrderCommandBase::ModifyRange(
    const DocumentModelPosition&, const DocumentModelPosition&, ICommandUIState&) {
  if (!floatingObjectProperties_) return {};
  // The list is fetched anew on each run, so it reflects objects added or removed since the
  // command was made.
  const std::vector<FloatingObjectProperties*> sorted = ActivePieceTable()->GetFloatingObjectList();
  std::vector<IZOrderedObject*> objects;
  objects.reserve(sorted.size());
  int32_t index = -1;
  for (FloatingObjectProperties* properties : sorted) {
    // The index is taken before the push, so it equals the object's place in the vector: for A, B,
    // C with B remembered, the size is 1 when B comes up.
    if (properties == floatingObjectProperties_) index = static_cast<int32_t>(objects.size());
    objects.push_back(properties);
  }
  if (index >= 0) ChangeZOrder(objects, index);
  return {};
}

// Each use defines ChangeZOrder for one command declared in the header, forwarding to the named
// ZOrderManager method. Name must be the class name without its Command suffix, since the macro
// appends that.
#define QV_WP_FLOATING_ZORDER_OPERATION(Name, Operation)                                          \
  void Name##Command::ChangeZOrder(const std::vector<IZOrderedObject*>& objects, int32_t index) { \
    ZOrderManager().Operation(objects, index);                                                    \
  }
QV_WP_FLOATING_ZORDER_OPERATION(FloatingObjectBringForward, BringForward)
QV_WP_FLOATING_ZORDER_OPERATION(FloatingObjectBringToFront, BringToFront)
QV_WP_FLOATING_ZORDER_OPERATION(FloatingObjectSendBackward, SendBackward)
QV_WP_FLOATING_ZORDER_OPERATION(FloatingObjectSendToBack, SendToBack)
#undef QV_WP_FLOATING_ZORDER_OPERATION

template <typename T>
std::unique_ptr<FloatingObjectRunPropertyModifier<T>>
ChangeFloatingObjectShapeValueCommandBase<T>::CreateModifier(ICommandUIState& state) {
  // GetCurrentPropertyValue also comes through here, with a default state of the command's own
  // type. The modifier's value doesn't matter in that case, as it is only used to read the run.
  IValueBasedCommandUIState<T>* value = AsValueBasedState<T>(state);
  if (!value) RaiseInternalError();
  return CreateValueModifier(value->Value());
}

// CreateModifier is defined in this source file, so it has to be instantiated here for each value
// type in use: colours for fill and outline, int32_t for the outline width. A command with another
// type needs its own line, or linking fails.
template class ChangeFloatingObjectShapeValueCommandBase<AlphaColor>;
template class ChangeFloatingObjectShapeValueCommandBase<int32_t>;

// Placeholders.

void FloatingObjectPlaceholderCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  const RichTextCommandId id = CommandId();
  // Only the wrapping and position entries accept an inline picture, matching the commands they
  // group. The test goes by command id, so a menu variant with the same id behaves alike.
  const bool laysOut = id == RichTextCommandId::ChangeFloatingObjectTextWrapType ||
                       id == RichTextCommandId::ChangeFloatingObjectAlignment;
  state.SetEnabled(IsEditable() && selection.Length() == 1 &&
                   (AnchorRunAtIndex(*ActivePieceTable(), selection.Interval().Start.RunIndex) ||
                    (laysOut && IsFloatableInlinePictureSelected(selection))));
  state.SetVisible(true);
  ApplyProtectionToSelection(state);
}

void FloatingObjectMenuPlaceholderCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  FloatingObjectPlaceholderCommandBase::UpdateUIStateCore(state);
  // Must follow the base call, which makes the entry visible in every case and settles the enabled
  // flag used here.
  state.SetVisible(state.Enabled());
}

void RegisterFloatingObjectCommands(CommandTable& table) {
  // The outer insert commands are registered. The inner ones and the caret move have the id None
  // and are created by the outer commands.
  table.RegisterCommand<InsertTextBoxCommand>();
  table.RegisterCommand<InsertFloatingObjectPictureCommand>();
  table.RegisterCommand<SetFloatingObjectSquareTextWrapTypeCommand>();
  table.RegisterCommand<SetFloatingObjectBehindTextWrapTypeCommand>();
  table.RegisterCommand<SetFloatingObjectInFrontOfTextWrapTypeCommand>();
  table.RegisterCommand<SetFloatingObjectThroughTextWrapTypeCommand>();
  table.RegisterCommand<SetFloatingObjectTightTextWrapTypeCommand>();
  table.RegisterCommand<SetFloatingObjectTopAndBottomTextWrapTypeCommand>();
  table.RegisterCommand<SetFloatingObjectTopLeftAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectTopCenterAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectTopRightAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectMiddleLeftAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectMiddleCenterAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectMiddleRightAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectBottomLeftAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectBottomCenterAlignmentCommand>();
  table.RegisterCommand<SetFloatingObjectBottomRightAlignmentCommand>();
  // Shares its id with ChangeFloatingObjectTextWrapTypeMenuCommand, so only one of the two can
  // stand for that id in the table.
  table.RegisterCommand<ChangeFloatingObjectTextWrapTypeCommand>();
  table.RegisterCommand<ChangeFloatingObjectAlignmentCommand>();
  table.RegisterCommand<FloatingObjectBringForwardPlaceholderCommand>();
  table.RegisterCommand<FloatingObjectBringForwardCommand>();
  table.RegisterCommand<FloatingObjectBringToFrontCommand>();
  table.RegisterCommand<FloatingObjectBringInFrontOfTextCommand>();
  table.RegisterCommand<FloatingObjectSendBackwardCommand>();
  table.RegisterCommand<FloatingObjectSendToBackCommand>();
  table.RegisterCommand<FloatingObjectSendBehindTextCommand>();
  table.RegisterCommand<FloatingObjectSendBackwardPlaceholderCommand>();
  table.RegisterCommand<ChangeFloatingObjectFillColorCommand>();
  table.RegisterCommand<ChangeFloatingObjectOutlineColorCommand>();
  // The class says width, but its command id is ChangeFloatingObjectOutlineWeight; search for that
  // name when looking the command up by id.
  table.RegisterCommand<ChangeFloatingObjectOutlineWidthCommand>();
}

}  // namespace qv::wp
