// The rich-edit history.
#include "wordprocessor/model/editing/rich_text_history.h"

#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

void RichTextSelectionHistoryItem::Restore() {
  if (!info_) return;
  SimpleDocumentModel* model = DocumentModel();
  if (model->GetActivePieceTableCore() != info_->PieceTable) return;
  if (SimpleSelection* selection = model->Selection()) selection->RestoreSelection(*info_);
}

void RichTextSelectionHistoryItem::RedoCore() {
  if (info_) {
    Restore();
    return;
  }
  if (SimpleSelection* selection = DocumentModel()->Selection())
    info_ = selection->GetSelectionPersistentInfo();
}

RichTextCompositeHistoryItem::RichTextCompositeHistoryItem(SimpleDocumentModel* documentModel)
    : CompositeHistoryItem(documentModel->MainPart()), documentModel_(documentModel) {
  firstSelection_ =
      std::make_unique<RichTextSelectionHistoryItem>(documentModel->GetActivePieceTableCore());
  firstSelection_->Execute();
}

RichTextCompositeHistoryItem::~RichTextCompositeHistoryItem() = default;

void RichTextCompositeHistoryItem::SetSyntaxHighlightTransaction(
    std::unique_ptr<SyntaxHighlightHistoryItem> value) {
  syntaxHighlightTransaction_ = std::move(value);
}

bool RichTextCompositeHistoryItem::NeedStoreSelection() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->NeedStoreSelection()) return true;
  return false;
}

bool RichTextCompositeHistoryItem::Holds(const HistoryItem* item) const {
  return CompositeHistoryItem::Holds(item) ||
         (syntaxHighlightTransaction_ && syntaxHighlightTransaction_->Holds(item));
}

void RichTextCompositeHistoryItem::UndoCore() {
  const bool selections = NeedStoreSelection();
  if (selections && lastSelection_) lastSelection_->Undo();
  if (syntaxHighlightTransaction_) syntaxHighlightTransaction_->Undo();
  CompositeHistoryItem::UndoCore();
  if (selections) firstSelection_->Undo();
}

void RichTextCompositeHistoryItem::RedoCore() {
  const bool selections = NeedStoreSelection();
  if (selections) firstSelection_->Redo();
  CompositeHistoryItem::RedoCore();
  if (syntaxHighlightTransaction_) syntaxHighlightTransaction_->Redo();
  if (!selections) return;
  if (!lastSelection_)
    lastSelection_ =
        std::make_unique<RichTextSelectionHistoryItem>(documentModel_->GetActivePieceTableCore());
  lastSelection_->Redo();
}

std::unique_ptr<HistoryItem> RichTextDocumentHistory::AddRangeTextAppendedHistoryItem(
    std::unique_ptr<TextRunAppendTextHistoryItem> item) {
  if (TransactionLevel() > 0) {
    Add(std::move(item));
    return nullptr;
  }
  NotifyTextAppended(true);
  CutOffHistory();
  return item;
}

void RichTextDocumentHistory::SetModified(bool value) {
  // Otherwise the next typed character would grow the run inserted before the save, and
  // undoing it would take away saved text while the document counts as unmodified.
  if (!value) documentModel_->ResetMerging();
  DocumentHistory::SetModified(value);
}

std::unique_ptr<CompositeHistoryItem> RichTextDocumentHistory::CreateCompositeHistoryItem() {
  return std::make_unique<RichTextCompositeHistoryItem>(documentModel_);
}

HistoryItem* RichTextDocumentHistory::CommitAsSingleItem(
    std::unique_ptr<CompositeHistoryItem> collector) {
  auto* composite = dynamic_cast<RichTextCompositeHistoryItem*>(collector.get());
  if (composite && composite->SyntaxHighlightTransaction()) {
    ForgetItem(*collector);
    return nullptr;
  }
  HistoryItem* item = collector->GetItem(0);
  if (dynamic_cast<TextRunAppendTextHistoryItem*>(item)) {
    ForgetItem(*collector);
    collector.reset();
    NotifyTextAppended(true);
    // The text changed the document after the undone steps: redoing them would apply them
    // to a story they were not recorded on.
    CutOffHistory();
    return nullptr;
  }
  if (item->NeedStoreSelection()) return Add(std::move(collector));
  return CommitSingleItem(collector->ExtractItem(0));
}

void RichTextDocumentHistory::SuppressSyntaxHighlight() {
  if (SimpleDocumentModelDeferredChanges* deferred = documentModel_->DeferredChanges())
    deferred->SetSuppressSyntaxHighlight(true);
}

void RichTextDocumentHistory::InvalidateLayoutAfterHistoryStep() {
  // The items of a step move runs and paragraphs without reporting the runs they touch, so
  // a paragraph's cached boxes could describe text it no longer holds (a merged paragraph
  // keeps the boxes of its former tail): the whole layout is made anew.
  if (auto* full = dynamic_cast<wp::DocumentModel*>(documentModel_))
    full->InvalidateDocumentLayout();
}

void RichTextDocumentHistory::UndoCore() {
  SuppressSyntaxHighlight();
  DocumentHistory::UndoCore();
  InvalidateLayoutAfterHistoryStep();
}

void RichTextDocumentHistory::RedoCore() {
  SuppressSyntaxHighlight();
  DocumentHistory::RedoCore();
  InvalidateLayoutAfterHistoryStep();
}

void RichTextDocumentHistory::AfterUndoCore() {
  if (!documentModel_->ValidateActivePieceTable())
    documentModel_->SetActivePieceTable(documentModel_->MainPart());
}

}  // namespace qv::wp
