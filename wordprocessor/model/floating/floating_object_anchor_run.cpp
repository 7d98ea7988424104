// Floating-object anchor runs, their floating objects and contents.
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/base/layout_boxes.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace floating_object_impl {

// Ties a one-character anchor run to the floating object it owns, and that object to its
// properties, shape and content. New content goes through FloatingObject::ReplaceContent, which
// detaches and frees the old content and attaches a text box to the anchor. Copying a run first
// inserts a new anchor in the target story and then has its object clone the source's content, a
// text box by way of a scratch model. The insert and removal hooks attach and detach the text box
// as the anchor enters or leaves a story. Sizes and scales combine the actual size kept in the
// properties with the original size given by the content.
TextBoxFloatingObjectContent* AsTextBox(CustomObjectContent* content) {
  return dynamic_cast<TextBoxFloatingObjectContent*>(content);
}

// The content's own way of going: the shared empty content stays.
void DisposeContent(CustomObjectContent* content) {
  // A picture content is no FloatingObjectContent and has no Dispose, so it is deleted directly.
  // Deleting a null content does nothing.
  if (auto* floating = dynamic_cast<FloatingObjectContent*>(content))
    floating->Dispose();
  else
    delete content;
}

// round(max(1, original) * |scale| / 100), ties to even.
int32_t ScaledLength(int32_t original, float scale) {
  // An original of 200 at -150 percent gives 300, and 5 at 50 percent gives 2.5, which rounds to
  // 2. An original of 0 counts as 1, so at 300 percent it gives 3, but at 50 percent 0.5 still
  // rounds to 0.
  const double exact = std::max(1, original) * std::fabs(static_cast<double>(scale)) / 100.0;
  return static_cast<int32_t>(std::nearbyint(exact));
}

}  // namespace floating_object_impl

// Contents.

void FloatingObjectContent::Dispose() {
  // The object may be gone after this call, so the caller must not touch it again. Content other
  // than the shared one must have been made with new.
  if (this != SharedEmpty()) delete this;
}

FloatingObjectContent* FloatingObjectContent::SharedEmpty() {
  // Made on the first call and known by its address, which Dispose compares. It has no anchor run,
  // because objects of different documents share it.
  static EmptyFloatingObjectContent empty(nullptr);
  return &empty;
}

std::unique_ptr<FloatingObjectContent> EmptyFloatingObjectContent::Clone(
    FloatingObjectAnchorRun* run, DocumentModelCopyManager&) {
  // Has its own address, so Dispose deletes it even when it was cloned from the shared content.
  return std::make_unique<EmptyFloatingObjectContent>(run);
}

TextBoxFloatingObjectContent::TextBoxFloatingObjectContent(FloatingObjectAnchorRun* anchor,
                                                           TextBoxContentType* textBox)
    : FloatingObjectContent(anchor), textBox_(textBox) {
  // The properties keep this content as their container and reach the anchor's story for their
  // history through it.
  textBoxProperties_ = std::make_unique<TextBoxProperties>(this);
}

// Frees the properties only; textBox_ is a plain pointer and its story stays with the document.
TextBoxFloatingObjectContent::~TextBoxFloatingObjectContent() = default;

void TextBoxFloatingObjectContent::SetAnchorRun(FloatingObjectAnchorRun* run) {
  // A null run detaches the box. A content without a box ignores the call.
  if (textBox_) textBox_->SetAnchorRun(run);
}

RichTextInsertOptions TextBoxFloatingObjectContent::GetInsertOptions(
    FormattingCopyOptions formattingCopyOptions) {
  // Only KeepSourceFormatting is carried over; any other option takes on the formatting of the
  // destination.
  return formattingCopyOptions == FormattingCopyOptions::KeepSourceFormatting
             ? RichTextInsertOptions::KeepSourceFormatting
             : RichTextInsertOptions::MatchDestinationFormatting;
}

CustomPieceTable* TextBoxFloatingObjectContent::GetPieceTable() const {
  return RunPieceTable();
}

std::unique_ptr<IndexChangedHistoryItemCore>
TextBoxFloatingObjectContent::CreateTextBoxChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(GetPieceTable(), textBoxProperties_.get());
}

std::unique_ptr<FloatingObjectContent> TextBoxFloatingObjectContent::Clone(
    FloatingObjectAnchorRun* run, DocumentModelCopyManager& copyManager) {
  // The new story is created in the run's document, so the run must already belong to a full
  // document model when this is called.
  auto* targetModel = dynamic_cast<wp::DocumentModel*>(run->DocumentModel());
  if (!targetModel) RaiseInternalError();
  // Created even when this content has no box, so the clone always has a story of its own.
  TextBoxContentType* story = TextBoxContentType::Create(targetModel);
  if (textBox_) {
    // The box's whole story goes through a scratch model into the new story.
    std::unique_ptr<wp::DocumentModel> intermediate = wp::DocumentModel::CreateNew();
    intermediate->SetIntermediateModel(true);
    // The scratch model takes the target's field options before any content arrives in it.
    intermediate->GetFieldOptions().Assign(&targetModel->GetFieldOptions());
    wp::PieceTable* source = textBox_->GetPieceTable();
    // The added 1 takes in the character at the end position: a story from 0 to 4 is copied with
    // length 5, and one where start and end coincide with length 1.
    DocumentModelCopyOptions options(
        source->DocumentStartLogPosition(),
        source->DocumentEndLogPosition() - source->DocumentStartLogPosition() + 1);
    options.SetDefaultPropertiesCopyOptions(DefaultPropertiesCopyOptions::Always);
    InModelBatch(intermediate.get(), [&] {
      DocumentModelCopyCommand copy(source, intermediate.get(), options);
      copy.Execute();
    });
    PieceTableInsertContentConvertedToDocumentModelCommand insert(
        story->GetPieceTable(), intermediate.get(), 0,
        GetInsertOptions(copyManager.GetFormattingCopyOptions()), false);
    // Fields are not updated here because the box has no place in the target yet;
    // FloatingObject::CopyFrom updates them once the content is attached.
    insert.SetSuppressFieldsUpdate(true);
    insert.Execute();
    story->GetPieceTable()->FixLastParagraph();
  }
  auto result = std::make_unique<TextBoxFloatingObjectContent>(run, story);
  result->GetTextBoxProperties().CopyFrom(textBoxProperties_->Info());
  return result;
}

// Floating objects.

FloatingObject::FloatingObject(FloatingObjectAnchorRun* anchorRun)
    : anchorRun_(anchorRun), content_(FloatingObjectContent::SharedEmpty()) {
  // The anchor run makes this object in its own initialiser list, so at this point the run may be
  // stored but not used.
  properties_ = std::make_unique<FloatingObjectProperties>(this);
  shape_ = std::make_unique<wp::Shape>(this);
}

FloatingObject::~FloatingObject() {
  properties_.reset();
  shape_.reset();
  // The content is a raw pointer because it may be the shared one, so it has to be released by
  // hand here.
  floating_object_impl::DisposeContent(content_);
}

void FloatingObject::ReplaceContent(CustomObjectContent* content) {
  // Detached before it is freed, so that the old story does not go on referring to this anchor.
  // Takes ownership of the new content, which must not be the current one, since that is freed
  // before the new one is stored.
  if (auto* old = floating_object_impl::AsTextBox(content_)) old->SetAnchorRun(nullptr);
  floating_object_impl::DisposeContent(content_);
  // Null stands for no content, so content_ is never null and GetContent() can be used without a
  // check.
  content_ = content ? content : FloatingObjectContent::SharedEmpty();
  auto* textBox = floating_object_impl::AsTextBox(content_);
  if (!textBox) return;
  textBox->SetAnchorRun(anchorRun_);
  auto* story = dynamic_cast<wp::PieceTable*>(anchorRun_->PieceTable());
  if (story && textBox->TextBox()) {
    TextBoxContentTypeList& list = story->TextBoxes();
    // A story may be listed already, for instance when it was set before; the search keeps it from
    // being listed twice.
    if (std::find(list.begin(), list.end(), textBox->TextBox()) == list.end())
      list.push_back(textBox->TextBox());
  }
}

void FloatingObject::SetContent(std::unique_ptr<CustomObjectContent> content) {
  ReplaceContent(content.release());
}

void FloatingObject::CopyFrom(const FloatingObject& source, DocumentModelCopyManager& copyManager) {
  properties_->CopyFrom(source.Properties().Info());
  shape_->CopyFrom(source.GetShape().Info());
  // Stays null when the source's content is of neither kind, and ReplaceContent then falls back to
  // the shared empty content.
  std::unique_ptr<CustomObjectContent> copy;
  if (auto* floating = dynamic_cast<FloatingObjectContent*>(source.content_))
    copy = floating->Clone(anchorRun_, copyManager);
  else if (auto* picture = dynamic_cast<PictureFloatingObjectContent*>(source.content_))
    copy = picture->Clone(anchorRun_);
  // Must come before the field update below, which works on the copied story with its anchor in
  // place.
  ReplaceContent(copy.release());
  auto* textBox = floating_object_impl::AsTextBox(content_);
  if (!textBox || !textBox->TextBox()) return;
  const bool forExport = anchorRun_->DocumentModel()->ModelForExport();
  textBox->TextBox()->GetPieceTable()->GetFieldUpdater().UpdateFields(
      forExport ? UpdateFieldOperationType::CreateModelForExport : UpdateFieldOperationType::Copy);
}

void FloatingObject::AfterRunInserted() {
  // Reverses the detaching done by BeforeRunRemoved when the same run enters a story again; the
  // object has kept its content in between.
  if (auto* textBox = floating_object_impl::AsTextBox(content_)) textBox->SetAnchorRun(anchorRun_);
}

void FloatingObject::BeforeRunRemoved() {
  auto* textBox = floating_object_impl::AsTextBox(content_);
  if (!textBox) return;
  auto* model = dynamic_cast<wp::DocumentModel*>(anchorRun_->DocumentModel());
  // Compared before the box is detached at the end of the method, while the box and its anchor
  // still belong together.
  if (model && textBox->TextBox() &&
      model->GetActivePieceTableCore() == textBox->TextBox()->PieceTable()) {
    // The user is editing inside the box: editing moves to the anchor's story.
    SimplePieceTable* anchorStory = anchorRun_->PieceTable();
    // A header or footer is activated together with its section; for any other anchor story the
    // main part becomes active.
    if (auto* headerFooter = dynamic_cast<SectionHeaderFooterBase*>(anchorStory->ContentType()))
      model->SetActivePieceTable(anchorStory, headerFooter->GetSection());
    else
      model->SetActivePieceTable(model->MainPart());
    // The main part may not be the anchor's story. The caret is then left alone, because the
    // anchor's position would mean nothing there.
    if (model->GetActivePieceTableCore() == anchorStory) {
      // Read while the run is still in its story; after the removal it has no position to ask for.
      const int32_t position = anchorStory->GetRunLogPosition(anchorRun_);
      SimpleSelection* selection = model->Selection();
      selection->BeginUpdate();
      try {
        selection->SetStart(position);
        selection->SetEnd(position);
      } catch (...) {
        // Closes the update on a failure too, so the selection is not left inside an open one.
        selection->EndUpdate();
        throw;
      }
      selection->EndUpdate();
    }
  }
  textBox->SetAnchorRun(nullptr);
}

CustomPieceTable* FloatingObject::GetPieceTable() const {
  return anchorRun_->PieceTable();
}

std::unique_ptr<IndexChangedHistoryItemCore>
FloatingObject::CreateFloatingObjectPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(GetPieceTable(), properties_.get());
}

std::unique_ptr<IndexChangedHistoryItemCore> FloatingObject::CreateShapeChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(GetPieceTable(), shape_.get());
}

void FloatingObject::NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  anchorRun_->NotifyObtainAffectedRange(args);
}

// Anchor runs.

FloatingObjectAnchorRun::FloatingObjectAnchorRun(ParagraphBase* paragraph, int32_t startIndex,
                                                 int32_t)
    : TextRunBase(paragraph, startIndex, 1),
      floatingObject_(std::make_unique<FloatingObject>(this)) {}

FloatingObjectAnchorRun::~FloatingObjectAnchorRun() = default;

PictureFloatingObjectContent* FloatingObjectAnchorRun::PictureContent() const {
  // Null for a text box and for empty content.
  return dynamic_cast<PictureFloatingObjectContent*>(GetContent());
}

PictureFloatingObjectContent& FloatingObjectAnchorRun::GetPictureContent() const {
  PictureFloatingObjectContent* picture = PictureContent();
  if (!picture) RaiseInternalError();
  return *picture;
}

TextRunBase* FloatingObjectAnchorRun::Copy(DocumentModelCopyManager& copyManager) {
  SimplePieceTable* target = copyManager.TargetPieceTable();
  SimpleDocumentModel* targetModel = copyManager.TargetModel();
  const DocumentModelPosition& position = copyManager.TargetPosition();
  auto* story = dynamic_cast<wp::PieceTable*>(target);
  // The target needs both a full story to hold the anchor and a document that allows floating
  // objects.
  if (!story || !targetModel->DocumentCapabilities()->FloatingObjectsAllowed()) {
    // The object is dropped; its character becomes a space.
    target->InsertText(position.LogPosition, u" ");
    // One character replaces one character, so the copied text keeps its length and the caller
    // still gets a run back.
    return target->Runs().GetItem(position.RunIndex);
  }
  FloatingObjectAnchorRun* copy = nullptr;
  InModelBatch(targetModel, [&] {
    // The anchor goes in first because cloning asks the new run for its document, and attaching a
    // text box asks it for its story. The batch joins the insertion and the copied values into one
    // update.
    copy = story->InsertFloatingObjectAnchorCore(position.ParagraphIndex, position.LogPosition);
    copy->GetFloatingObject().CopyFrom(*floatingObject_, copyManager);
    copy->SetName(name_);
  });
  return copy;
}

void FloatingObjectAnchorRun::Measure(BoxInfo& boxInfo, IObjectMeasurer&) {
  boxInfo.Size = core::Size{0, 0};
}

ActualSizeF FloatingObjectAnchorRun::GetActualSizeF() const {
  const core::Size size = GetActualSize();
  return {static_cast<float>(size.Width), static_cast<float>(size.Height)};
}

void FloatingObjectAnchorRun::SetActualSize(core::Size value) {
  GetFloatingObjectProperties().SetActualSize(value);
}

void FloatingObjectAnchorRun::SetLockAspectRatio(bool value) {
  GetFloatingObjectProperties().SetLockAspectRatio(value);
}

core::Size FloatingObjectAnchorRun::GetOriginalSize() const {
  // For a text box this is the fixed 1000 by 1000, which the scale setters then take as their
  // base.
  return GetContent()->GetOriginalSize();
}

float FloatingObjectAnchorRun::GetScaleX() const {
  const PictureFloatingObjectContent* picture = PictureContent();
  // Without a usable picture size there is nothing to compare, so the object counts as unscaled.
  if (!picture || picture->InvalidActualSize()) return 100;
  // An actual width of 150 over an original of 200 gives 75. The division is done in floats, so
  // fractions of a percent survive, and the minimum of 1 prevents a division by zero.
  return static_cast<float>(GetActualSize().Width) * 100 /
         static_cast<float>(std::max(1, GetOriginalSize().Width));
}

float FloatingObjectAnchorRun::GetScaleY() const {
  const PictureFloatingObjectContent* picture = PictureContent();
  if (!picture || picture->InvalidActualSize()) return 100;
  return static_cast<float>(GetActualSize().Height) * 100 /
         static_cast<float>(std::max(1, GetOriginalSize().Height));
}

void FloatingObjectAnchorRun::SetScaleX(float value) {
  // Works for any content, unlike the getter: a text box set to 50 becomes 500 wide, while
  // GetScaleX still answers 100.
  const int32_t width = floating_object_impl::ScaledLength(GetOriginalSize().Width, value);
  const core::Size actual = GetActualSize();
  // The height is passed on unchanged, and an equal width causes no property change at all.
  if (width != actual.Width) SetActualSize({width, actual.Height});
}

void FloatingObjectAnchorRun::SetScaleY(float value) {
  const int32_t height = floating_object_impl::ScaledLength(GetOriginalSize().Height, value);
  const core::Size actual = GetActualSize();
  if (height != actual.Height) SetActualSize({actual.Width, height});
}

DocumentModelChangeActions FloatingObjectAnchorRun::GetBatchUpdateChangeActions() const {
  using A = DocumentModelChangeAction;
  return {A::Redraw,
          A::ResetPrimaryLayout,
          A::ResetSecondaryLayout,
          A::ResetSelectionLayout,
          A::ResetCaretInputPositionFormatting,
          A::ResetRuler};
}

void FloatingObjectAnchorRun::Select() {
  SimpleSelection* selection = DocumentModel()->Selection();
  const int32_t position = PieceTable()->GetRunLogPosition(this);
  selection->BeginUpdate();
  try {
    selection->SetStart(position);
    // The end is exclusive, so an anchor at 12 is selected from 12 to 13.
    selection->SetEnd(position + 1);
  } catch (...) {
    // A failure cancels the update instead of ending it, and the exception goes on to the caller.
    selection->CancelUpdate();
    throw;
  }
  selection->EndUpdate();
}

}  // namespace qv::wp
