// The sub-document's collections: made, filled with empty slots, kept in step with the
// events of its own story (the internal interface serves every story, so events of others
// are skipped), emptied with their objects marked invalid; and the insertions that go
// through them.
#include <memory>

#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/native_images.h"
#include "wordprocessor/api/native_shapes.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Each collection is handed this sub-document as a raw pointer and held by shared_ptr. The calls
// have to come before SubscribeEventsCore: that method tests only paragraphs_ and then uses the
// field, hyperlink, bookmark and table collections as if all were there.
void NativeSubDocument::CreateObjects() {
  paragraphs_ = std::make_shared<NativeParagraphCollection>(this);
  fields_ = std::make_shared<NativeFieldCollection>(this);
  hyperlinks_ = std::make_shared<NativeHyperlinkCollection>(this);
  tables_ = std::make_shared<NativeTableCollection>(this);
  bookmarks_ = std::make_shared<NativeBookmarkCollection>(this);
  shapes_ = std::make_shared<NativeShapeCollection>(this);
  images_ = std::make_shared<NativeDocumentImageCollection>(this);
}

// Gives up the members in the reverse order of CreateObjects. A reset drops only this object's
// share, so a collection held elsewhere lives on. Subscriptions have to be removed first, because
// both the event handlers and the removal closure reach the collections through these members.
void NativeSubDocument::DestroyObjects() {
  // Objects handed out keep their collections, now detached from this sub-document's.
  images_.reset();
  shapes_.reset();
  bookmarks_.reset();
  tables_.reset();
  hyperlinks_.reset();
  fields_.reset();
  paragraphs_.reset();
}

// Each collection is tested, so a call without CreateObjects does nothing. Shapes and images get
// no slots here, and neither FinalizeCore nor the event handlers below touch them.
void NativeSubDocument::InitializeCore() {
  // Empty slots: an object is made when a slot is first read.
  if (paragraphs_) paragraphs_->FillSlots(pieceTable_->Paragraphs().Count());
  if (fields_) fields_->Populate();
  if (bookmarks_) bookmarks_->Populate();
  if (hyperlinks_) hyperlinks_->Populate();
  if (tables_) tables_->Populate();
}

// Only the contents go: the members still point to the same collections afterwards, and letting
// those go is left to DestroyObjects.
void NativeSubDocument::FinalizeCore() {
  // Objects held elsewhere must not reach the model or this object any more.
  if (paragraphs_) paragraphs_->InvalidateAndClear();
  if (fields_) fields_->InvalidateAndClear();
  if (bookmarks_) bookmarks_->InvalidateAndClear();
  if (hyperlinks_) hyperlinks_->InvalidateAndClear();
  if (tables_) tables_->Clear();
}

// Must be paired with UnsubscribeEventsCore. The handlers capture this as a raw pointer, so they
// may not outlive the sub-document, and a second call without the removal would register them
// twice, making one inserted paragraph add two slots. Without an InternalAPI or without
// collections nothing is subscribed, not even the bookmarks and tables.
void NativeSubDocument::SubscribeEventsCore() {
  auto* api = dynamic_cast<InternalAPI*>(GetInternalAPI());
  if (!api || !paragraphs_) return;
  // InitializeCore made one slot for each paragraph of the story. Every insertion has to add one
  // at the same index, or the slots behind it would stand for the wrong paragraphs.
  auto inserted = api->OnParagraphInsertedEvent.Add([this](void*, ParagraphEventArgs& args) {
    if (args.PieceTable() == pieceTable_) paragraphs_->InsertSlot(args.ParagraphIndex());
  });
  // One handler serves both removal and merging, since either way one paragraph leaves the story
  // and its slot has to go.
  const auto removed = [this](void*, ParagraphEventArgs& args) {
    if (args.PieceTable() != pieceTable_) return;
    const int32_t index = args.ParagraphIndex();
    // An index without a slot is ignored: with three slots, -1 and 3 both return here.
    if (index < 0 || index >= paragraphs_->Count()) return;
    // Delete gives null for a slot that was never read, as no object was made for it. An object
    // that does exist may still be held by a caller, so it is marked invalid after leaving the
    // collection.
    if (const std::shared_ptr<NativeParagraph> gone = paragraphs_->Delete(index))
      gone->SetIsValid(false);
  };
  // The same lambda is added to two events, and each gives its own token, which is needed to
  // remove it from that event.
  auto removedToken = api->OnParagraphRemovedEvent.Add(removed);
  auto mergedToken = api->OnParagraphMergedEvent.Add(removed);
  // A hyperlink's slot keeps its field index, so it hears the field events after the fields.
  auto fieldInserted = api->OnFieldInsertedEvent.Add([this](void*, FieldEventArgs& args) {
    if (args.PieceTable() != pieceTable_) return;
    fields_->FieldInserted(args.FieldIndex());
    hyperlinks_->FieldInserted(args.FieldIndex());
  });
  auto fieldRemoved = api->OnFieldRemovedEvent.Add([this](void*, FieldEventArgs& args) {
    if (args.PieceTable() != pieceTable_) return;
    fields_->FieldRemoved(args.FieldIndex());
    hyperlinks_->FieldRemoved(args.FieldIndex());
  });
  // These events name a hyperlink by the index of its field, not by its place among the
  // hyperlinks.
  auto hyperlinkInserted =
      api->OnHyperlinkInfoInserted.Add([this](void*, HyperlinkInfoEventArgs& args) {
        if (args.PieceTable() == pieceTable_) hyperlinks_->HyperlinkInserted(args.FieldIndex());
      });
  auto hyperlinkDeleted =
      api->OnHyperlinkInfoDeleted.Add([this](void*, HyperlinkInfoEventArgs& args) {
        if (args.PieceTable() == pieceTable_) hyperlinks_->HyperlinkDeleted(args.FieldIndex());
      });
  bookmarks_->SubscribeEvents();
  tables_->SubscribeEvents();
  // One closure undoes everything subscribed above. It copies the tokens, which are locals here,
  // and keeps api as a raw pointer, so the internal interface, bookmarks_ and tables_ must all
  // still exist when it runs.
  paragraphSubscriptions_.push_back([this, api, inserted, removedToken, mergedToken, fieldInserted,
                                     fieldRemoved, hyperlinkInserted, hyperlinkDeleted] {
    api->OnParagraphInsertedEvent.Remove(inserted);
    api->OnParagraphRemovedEvent.Remove(removedToken);
    api->OnParagraphMergedEvent.Remove(mergedToken);
    api->OnFieldInsertedEvent.Remove(fieldInserted);
    api->OnFieldRemovedEvent.Remove(fieldRemoved);
    api->OnHyperlinkInfoInserted.Remove(hyperlinkInserted);
    api->OnHyperlinkInfoDeleted.Remove(hyperlinkDeleted);
    bookmarks_->UnsubscribeEvents();
    tables_->UnsubscribeEvents();
  });
}

// Clearing the list after running it makes a repeated call harmless: no token is removed twice.
void NativeSubDocument::UnsubscribeEventsCore() {
  for (auto& remove : paragraphSubscriptions_) remove();
  paragraphSubscriptions_.clear();
}

// Insertions.

std::shared_ptr<IRichTextParagraph> NativeSubDocument::InsertParagraph(
    const NativeDocumentPosition& position) {
  CheckValid(this);
  return paragraphs_->Insert(position);
}

std::shared_ptr<IRichTextParagraph> NativeSubDocument::InsertParagraph(
    const NativeDocumentPosition& position, RichTextInsertOptions insertOptions) {
  CheckValid(this);
  return paragraphs_->Insert(position, insertOptions);
}

std::shared_ptr<IRichTextParagraph> NativeSubDocument::AppendParagraph() {
  CheckValid(this);
  return paragraphs_->Append();
}

std::shared_ptr<IRichTextDocumentImage> NativeSubDocument::InsertImage(
    const NativeDocumentPosition& position, const platform::graphics::Graphic* image) {
  CheckValid(this);
  CheckDocumentPosition(position);
  return images_->Insert(position, image);
}

std::shared_ptr<IRichTextDocumentImage> NativeSubDocument::AppendImage(
    const platform::graphics::Graphic* image) {
  CheckValid(this);
  // The end position is taken at the moment of the call, before the image goes in, and then passes
  // through the same checks as any position given to InsertImage.
  return InsertImage(*EndPosition(), image);
}

std::shared_ptr<IRichTextShape> NativeSubDocument::InsertPicture(
    const NativeDocumentPosition& position, const platform::graphics::Graphic* image) {
  CheckValid(this);
  return shapes_->InsertPicture(position, image);
}

std::shared_ptr<IRichTextShape> NativeSubDocument::InsertTextBox(
    const NativeDocumentPosition& position) {
  CheckValid(this);
  return shapes_->InsertTextBox(position);
}

std::shared_ptr<IRichTextTable> NativeSubDocument::InsertTable(
    const NativeDocumentPosition& position, int32_t rowCount, int32_t columnCount,
    RichTextAutoFitBehaviorType autoFitBehavior, int32_t fixedColumnWidths) {
  CheckValid(this);
  return tables_->Add(position, rowCount, columnCount, autoFitBehavior, fixedColumnWidths);
}

std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> NativeSubDocument::GetImages(
    std::shared_ptr<NativeDocumentRange> range) {
  CheckValid(this);
  // A null range is allowed and handed on as it is; only a given one is checked. The check has to
  // come before the move, which leaves range empty.
  if (range) CheckDocumentRange(*range);
  return images_->Get(std::move(range));
}

std::shared_ptr<IRichTextReadOnlyShapeCollection> NativeSubDocument::GetShapes(
    std::shared_ptr<NativeDocumentRange> range) {
  CheckValid(this);
  // Null is handed on here too, as in GetImages.
  if (range) CheckDocumentRange(*range);
  return shapes_->Get(std::move(range));
}

}  // namespace qv::wp
