// Removing a story's trailing empty paragraph and repairing the last section.
#include "wordprocessor/model/editing/last_paragraph_history_items.h"

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

// Takes a story's last paragraph and mark away, and shortens or removes the last section to match.
// Redo moves the live objects into the history item and undo moves the same objects back, so a
// filled owning pointer also tells which state the item is in. Both steps address things by their
// place at the end of a collection, so they depend on the story being as the matching redo or undo
// left it.
RemoveLastParagraphHistoryItem::~RemoveLastParagraphHistoryItem() {
  // The model's line-number run must not outlive the paragraph it refers to.
  if (!paragraph_) return;
  auto* model = dynamic_cast<wp::DocumentModel*>(DocumentModel());
  if (model && model->LineNumberRun() && model->LineNumberRun()->Paragraph() == paragraph_.get())
    model->RecreateLineNumberRun();
}

void RemoveLastParagraphHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleDocumentModel* model = DocumentModel();
  SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  TextRunCollection& runs = pieceTable->Runs();
  const int32_t paragraphIndex = paragraphs.Count() - 1;
  SimpleParagraph* paragraph = paragraphs.GetItem(paragraphIndex);
  // The run range and position are read while the paragraph is still in the collection;
  // AfterRemove needs them once it is out.
  const int32_t first = paragraph->FirstRunIndex();
  const int32_t last = paragraph->LastRunIndex();
  const int32_t position = paragraph->LogPosition();
  paragraph_ = paragraphs.RemoveAt(paragraphIndex);
  paragraph_->AfterRemove(first, last, position);
  // Just one run is taken, the story's last, so the paragraph must hold nothing but its mark.
  const int32_t runIndex = runs.Count() - 1;
  run_ = runs.Extract(runIndex);
  // Fetched on the first redo only; later undos and redos report the same id.
  if (notificationId_ == 0) notificationId_ = model->History()->GetNotificationId();
  model->OnRunRemoved(pieceTable, paragraphIndex, runIndex, 1, notificationId_);
}

void RemoveLastParagraphHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  const int32_t runIndex = pieceTable->Runs().Add(std::move(run_));
  // Kept because Add takes paragraph_ over, while AfterUndoRemove must run once the paragraph is
  // back.
  auto* paragraph = static_cast<SimpleParagraph*>(paragraph_.get());
  paragraphs.Add(std::move(paragraph_));
  paragraph->AfterUndoRemove();
  DocumentModel()->OnRunInserted(pieceTable, paragraphs.Count() - 1, runIndex, 1, notificationId_);
}

FixLastParagraphOfLastSectionHistoryItem::~FixLastParagraphOfLastSectionHistoryItem() = default;

void FixLastParagraphOfLastSectionHistoryItem::RedoCore() {
  SimpleDocumentModel* model = DocumentModel();
  CustomSectionCollection* sections = model->Sections();
  const int32_t sectionIndex = sections->Count() - 1;
  section_ = sections->Items(sectionIndex);
  // With an original count of 5 and a section starting at paragraph 4, 4 + 1 equals 5: the section
  // held only the removed paragraph.
  if (OriginalParagraphCount == section_->FirstParagraphIndex() + 1) {
    // Taking it out ends its header and footer subscriptions.
    ownedSection_ = sections->Extract(sectionIndex);
  } else {
    section_->SetLastParagraphIndex(section_->LastParagraphIndex() - 1);
  }
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  const int32_t runIndex = runs.Count() - 1;
  // Leaves lastRun_ empty, which tells undo that no mark was replaced.
  if (!dynamic_cast<SectionRun*>(runs.GetItem(runIndex))) return;
  // The section run stays alive with the item; a paragraph mark like it takes its place.
  lastRun_.reset(static_cast<SectionRun*>(runs.Extract(runIndex).release()));
  std::unique_ptr<ParagraphRun> mark = lastRun_->CreateParagraphRun();
  const int32_t startIndex = mark->StartIndex();
  runs.Insert(runIndex, std::move(mark));
  // The buffer character must change along with the run, or the two would disagree about the mark.
  pieceTable->TextBuffer().SetChar(startIndex, kParagraphMark);
}

void FixLastParagraphOfLastSectionHistoryItem::UndoCore() {
  SimpleDocumentModel* model = DocumentModel();
  // Filled only if redo extracted the section; moving it out empties it for the next redo.
  if (ownedSection_) {
    // Putting it back renews them.
    model->Sections()->Add(std::move(ownedSection_));
  } else {
    section_->SetLastParagraphIndex(section_->LastParagraphIndex() + 1);
  }
  if (!lastRun_) return;
  SimplePieceTable* pieceTable = PieceTable();
  model->UnsafeEditor().ReplaceParagraphRunWithSectionRun(pieceTable, std::move(lastRun_),
                                                          pieceTable->Runs().Count() - 1);
}

}  // namespace qv::wp
