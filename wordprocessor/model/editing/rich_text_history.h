// The word processor's undo history: each transaction records the selection before and
// after it, typed text is folded into the item that inserted its run, and the active story
// is kept valid after an undo.
#pragma once

#include <memory>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class SyntaxHighlightHistoryItem;
class TextRunAppendTextHistoryItem;

// The selection at one moment of a transaction: captured at its first redo, restored
// afterwards (only while its story is the active one).
class RichTextSelectionHistoryItem : public RichTextHistoryItem {
 public:
  using RichTextHistoryItem::RichTextHistoryItem;
  const SelectionPersistentInfo* Info() const { return info_.get(); }

 protected:
  void UndoCore() override { Restore(); }
  void RedoCore() override;

 private:
  void Restore();
  std::unique_ptr<SelectionPersistentInfo> info_;
};

// The items of one transaction with the selection before (captured at creation) and
// after (captured at the first redo) it.
class RichTextCompositeHistoryItem : public CompositeHistoryItem {
 public:
  explicit RichTextCompositeHistoryItem(SimpleDocumentModel* documentModel);
  ~RichTextCompositeHistoryItem() override;

  // True when a child needs it; false for no children.
  bool NeedStoreSelection() const override;
  bool Holds(const HistoryItem* item) const override;
  RichTextSelectionHistoryItem* FirstSelection() const { return firstSelection_.get(); }
  RichTextSelectionHistoryItem* LastSelection() const { return lastSelection_.get(); }
  // Undone before the children and redone after them; a transaction that holds one keeps
  // nothing when it ends with a single item. Setting another one frees the old one.
  SyntaxHighlightHistoryItem* SyntaxHighlightTransaction() const {
    return syntaxHighlightTransaction_.get();
  }
  void SetSyntaxHighlightTransaction(std::unique_ptr<SyntaxHighlightHistoryItem> value);

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  SimpleDocumentModel* documentModel_;
  std::unique_ptr<RichTextSelectionHistoryItem> firstSelection_;
  std::unique_ptr<RichTextSelectionHistoryItem> lastSelection_;
  std::unique_ptr<SyntaxHighlightHistoryItem> syntaxHighlightTransaction_;
};

// The changes that highlighting made inside a transaction, kept with the transaction they
// belong to (its parent) and the history's transaction level when highlighting began.
class SyntaxHighlightHistoryItem : public RichTextCompositeHistoryItem {
 public:
  SyntaxHighlightHistoryItem(SimpleDocumentModel* documentModel,
                             RichTextCompositeHistoryItem* parent, int32_t startTransactionLevel)
      : RichTextCompositeHistoryItem(documentModel),
        parent_(parent),
        startTransactionLevel_(startTransactionLevel) {}
  RichTextCompositeHistoryItem* Parent() const { return parent_; }
  int32_t StartTransactionLevel() const { return startTransactionLevel_; }

 private:
  RichTextCompositeHistoryItem* parent_;
  int32_t startTransactionLevel_;
};

class RichTextDocumentHistory : public DocumentHistory {
 public:
  explicit RichTextDocumentHistory(SimpleDocumentModel* documentModel)
      : DocumentHistory(documentModel), documentModel_(documentModel) {}

  // Inside a transaction the item joins it (null is returned); outside one it is not
  // stored, the history is marked modified and the item is handed back to the caller.
  std::unique_ptr<HistoryItem> AddRangeTextAppendedHistoryItem(
      std::unique_ptr<TextRunAppendTextHistoryItem> item);
  // Marking the document unmodified (a save) also ends merging: text typed afterwards is
  // a step of its own, so undoing it gives back exactly the saved text.
  void SetModified(bool value) override;

 protected:
  std::unique_ptr<CompositeHistoryItem> CreateCompositeHistoryItem() override;
  // A transaction with highlighting changes keeps nothing; a lone appended text is dropped
  // (the history marked modified); a lone item that needs no selection is stored alone;
  // otherwise the composite with its selections.
  HistoryItem* CommitAsSingleItem(std::unique_ptr<CompositeHistoryItem> collector) override;
  // Undo and redo lay the document out anew from the first run the step touched (on the full
  // model), or whole when its items cannot say.
  void UndoCore() override;
  void RedoCore() override;
  void AfterUndoCore() override;

 private:
  void SuppressSyntaxHighlight();
  void InvalidateLayoutAfterHistoryStep(const HistoryItem* step);
  SimpleDocumentModel* documentModel_;
};

}  // namespace qv::wp
