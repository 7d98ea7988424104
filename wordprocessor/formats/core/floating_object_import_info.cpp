// Collecting a drawing object's properties while reading and inserting it as an anchor run.
#include "wordprocessor/formats/core/floating_object_import_info.h"

#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Collects one drawing object's settings while a reader walks its markup, then turns them into an
// anchor run in the story. The constructor opens an update on the three property objects and
// leaves it open, so the values stay pending until the core insertion copies them to the new run.
// InsertFloatingObject is the closing step: it runs the virtual core and then cancels the updates,
// so the content or image pointer, shape type and name have to be set before it. Story, text box
// content and image are borrowed and have to outlive the insertion.
FloatingObjectImportInfo::FloatingObjectImportInfo(wp::PieceTable* pieceTable)
    : pieceTable_(pieceTable),
      properties_(std::make_unique<wp::FloatingObjectProperties>(this)),
      shape_(std::make_unique<wp::Shape>(this)),
      textBoxProperties_(std::make_unique<wp::TextBoxProperties>(this)) {
  properties_->BeginUpdate();
  shape_->BeginUpdate();
  textBoxProperties_->BeginUpdate();
}

FloatingObjectImportInfo::~FloatingObjectImportInfo() = default;

bool FloatingObjectImportInfo::IsFloatingObject() const {
  const auto* capabilities = pieceTable_->DocumentModel()->DocumentCapabilities();
  // With no capabilities object the document sets no limit, and the reader's flag alone decides.
  return isFloatingObject_ && (!capabilities || capabilities->FloatingObjectsAllowed());
}

bool FloatingObjectImportInfo::InsertFloatingObject(InputPosition& position) {
  const bool inserted = InsertFloatingObjectCore(position);
  // The cancels come after the core has copied the collected values, run on success and refusal
  // alike, and go in the reverse order of the constructor's BeginUpdate calls.
  textBoxProperties_->CancelUpdate();
  shape_->CancelUpdate();
  properties_->CancelUpdate();
  return inserted;
}

bool FloatingObjectImportInfo::InsertFloatingObjectCore(InputPosition& position) {
  if (!IsFloatingObject()) return false;
  const bool textBox = ShapeType == kTextBoxShapeType;
  // Shape type 202 needs text box content; every other type, the default 0 included, needs an
  // image. This is tested before the story is touched, so a refusal leaves no anchor behind.
  if (textBox ? !TextBoxContent : !Image) return false;
  FloatingObjectAnchorRun* run = pieceTable_->InsertFloatingObjectAnchorCore(
      position.ParagraphIndex(), position.LogPosition());
  run->ApplyFormatting(position, false);
  // The anchor takes one log position: a reader at 10 goes on at 11, after the anchor.
  position.SetLogPosition(position.LogPosition() + 1);
  if (textBox) {
    auto content = std::make_unique<TextBoxFloatingObjectContent>(run, TextBoxContent);
    content->GetTextBoxProperties().CopyFrom(textBoxProperties_->Info());
    run->SetContent(std::move(content));
  } else {
    run->SetContent(std::make_unique<PictureFloatingObjectContent>(run, *Image));
  }
  run->GetFloatingObjectProperties().CopyFrom(properties_->Info());
  run->GetShape().CopyFrom(shape_->Info());
  run->SetName(Name);
  return true;
}

CustomPieceTable* FloatingObjectImportInfo::GetPieceTable() const {
  return pieceTable_;
}

std::unique_ptr<IndexChangedHistoryItemCore>
FloatingObjectImportInfo::CreateFloatingObjectPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(pieceTable_, properties_.get());
}

std::unique_ptr<IndexChangedHistoryItemCore>
FloatingObjectImportInfo::CreateShapeChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(pieceTable_, shape_.get());
}

std::unique_ptr<IndexChangedHistoryItemCore>
FloatingObjectImportInfo::CreateTextBoxChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(pieceTable_, textBoxProperties_.get());
}

}  // namespace qv::wp
