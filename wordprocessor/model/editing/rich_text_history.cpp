// The rich-edit history.
#include "wordprocessor/model/editing/rich_text_history.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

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

namespace rich_text_history_impl {

// Over the undo or redo of a step of several items, the tables of every story collect
// their conditional-formatting resets: each row a step brings back or takes out would
// reset every row after it, so a merge of fifty rows reset the table's tail fifty times.
// Each table resets once, from its lowest row, at the end; a table that left its story
// meanwhile drops them.
class HeldTableResets {
 public:
  HeldTableResets(SimpleDocumentModel* model, int32_t itemCount) {
    if (itemCount < 2) return;
    for (CustomPieceTable* story : model->GetPieceTables(true)) {
      auto* pieceTable = dynamic_cast<wp::PieceTable*>(story);
      if (!pieceTable) continue;
      const TableCollection& tables = pieceTable->Tables();
      for (int32_t i = 0; i < tables.Count(); ++i) {
        tables.Items(i)->HoldConditionalFormattingResets();
        held_.emplace_back(tables.Items(i), &tables);
      }
    }
  }
  HeldTableResets(const HeldTableResets&) = delete;
  HeldTableResets& operator=(const HeldTableResets&) = delete;
  ~HeldTableResets() {
    for (const auto& [table, tables] : held_) {
      const int32_t index = table->Index();
      if (index >= 0 && index < tables->Count() && tables->Items(index) == table)
        table->ReleaseConditionalFormattingResets();
      else
        table->DropConditionalFormattingResets();
    }
  }

 private:
  std::vector<std::pair<Table*, const TableCollection*>> held_;
};

}  // namespace rich_text_history_impl

// The selection moves with each element a step takes back or replays; its listeners hear
// of it once, when the step is done.
void RichTextCompositeHistoryItem::UndoCore() {
  rich_text_history_impl::HeldTableResets held(documentModel_, Count());
  const bool selections = NeedStoreSelection();
  if (selections && lastSelection_) lastSelection_->Undo();
  if (syntaxHighlightTransaction_) syntaxHighlightTransaction_->Undo();
  WithSelectionNotificationsHeld(documentModel_->Selection(),
                                 [&] { CompositeHistoryItem::UndoCore(); });
  if (selections) firstSelection_->Undo();
}

void RichTextCompositeHistoryItem::RedoCore() {
  rich_text_history_impl::HeldTableResets held(documentModel_, Count());
  const bool selections = NeedStoreSelection();
  if (selections) firstSelection_->Redo();
  WithSelectionNotificationsHeld(documentModel_->Selection(),
                                 [&] { CompositeHistoryItem::RedoCore(); });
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

namespace {

// The first run and paragraph a step's items touch, in the main story: every run before the
// lower of the two (and every paragraph before the paragraph bound) stays as it was through
// the whole step, in both directions. False for an item that cannot say (another story,
// highlighting, fields, sections, tables, numbering, paragraph formatting and the rest).
struct ChangedBounds {
  int32_t Run = INT32_MAX;
  int32_t Paragraph = INT32_MAX;
  // The last run the items name: the last changed one when no item moved runs or paragraphs
  // (their indexes then name the same runs in every state of the step).
  int32_t LastRun = -1;
};

bool CollectChangedBounds(const HistoryItem& item, const CustomPieceTable* main,
                          ChangedBounds& bounds) {
  const std::type_info& type = typeid(item);
  if (type == typeid(RichTextSelectionHistoryItem)) return true;
  if (type == typeid(CompositeHistoryItem) || type == typeid(RichTextCompositeHistoryItem)) {
    if (type == typeid(RichTextCompositeHistoryItem) &&
        static_cast<const RichTextCompositeHistoryItem&>(item).SyntaxHighlightTransaction())
      return false;
    const auto& composite = static_cast<const CompositeHistoryItem&>(item);
    for (int32_t i = 0; i < composite.Count(); ++i)
      if (!CollectChangedBounds(*composite.GetItem(i), main, bounds)) return false;
    return true;
  }
  if (item.PieceTable() != main) return false;
  if (type == typeid(TextRunInsertedHistoryItem) || type == typeid(TextRunAppendTextHistoryItem) ||
      type == typeid(ParagraphRunInsertedHistoryItem) || type == typeid(TextRunSplitHistoryItem) ||
      type == typeid(TextRunsJoinedHistoryItem) ||
      type == typeid(SimpleTextRunsDeletedHistoryItem) ||
      type == typeid(TextRunsDeletedHistoryItem)) {
    const int32_t run = static_cast<const TextRunBaseHistoryItem&>(item).RunIndex;
    if (run < 0) return false;
    bounds.Run = std::min(bounds.Run, run);
    bounds.LastRun = std::max(bounds.LastRun, run);
    return true;
  }
  if (type == typeid(RunCharacterPropertiesChangedHistoryItem)) {
    const int32_t run = static_cast<const RunCharacterPropertiesChangedHistoryItem&>(item).RunIndex;
    if (run < 0) return false;
    bounds.Run = std::min(bounds.Run, run);
    bounds.LastRun = std::max(bounds.LastRun, run);
    return true;
  }
  if (type == typeid(ParagraphInsertedBaseHistoryItem) ||
      type == typeid(ParagraphsDeletedHistoryItem) || type == typeid(MergeParagraphsHistoryItem)) {
    const int32_t paragraph = static_cast<const ParagraphBaseHistoryItem&>(item).ParagraphIndex;
    if (paragraph < 0) return false;
    bounds.Paragraph = std::min(bounds.Paragraph, paragraph);
    return true;
  }
  return false;
}

}  // namespace

void RichTextDocumentHistory::InvalidateLayoutAfterHistoryStep(const HistoryItem* step) {
  // The items move runs and paragraphs without reporting all the runs they touch (a merged
  // paragraph would keep the cached boxes of its former tail), so the layout is reset from
  // the first run the step's items name to two paragraphs past the last one the batch's
  // structure changes named (the one taking a removed paragraph's place and the one after
  // it, whose spacing depends on it); a step whose items cannot say lays the whole
  // document out anew.
  auto* full = dynamic_cast<wp::DocumentModel*>(documentModel_);
  if (!full) return;
  CustomPieceTable* main = full->MainPart();
  ChangedBounds bounds;
  if (!step || full->GetActivePieceTableCore() != main ||
      !CollectChangedBounds(*step, main, bounds)) {
    full->InvalidateDocumentLayout();
    return;
  }
  const int32_t paragraphs = main->Paragraphs().Count();
  const int32_t runs = main->Runs().Count();
  if (paragraphs == 0 || runs == 0) {
    full->InvalidateDocumentLayout();
    return;
  }
  int32_t run = bounds.Run;
  if (bounds.Paragraph != INT32_MAX)
    run = std::min(run, main->Paragraphs()
                            .GetItemBase(std::min(bounds.Paragraph, paragraphs - 1))
                            ->FirstRunIndex());
  if (run == INT32_MAX) return;
  run = std::min(run, runs - 1);
  const DocumentModelDeferredChanges* changes = full->DeferredChanges();
  const int32_t fromEnd = changes ? changes->ParagraphsFromLastStructureChangeToEnd() : 0;
  int32_t last = paragraphs - 1;
  if (fromEnd != INT32_MAX)
    last = paragraphs - std::max(fromEnd, 1) + 2;
  else if (bounds.LastRun >= 0 && bounds.LastRun < runs)
    last = main->Runs().Items(bounds.LastRun)->Paragraph()->Index() + 2;
  int32_t endRun = INT32_MAX;
  if (last < paragraphs - 1)
    endRun = std::max(run, main->Paragraphs().GetItemBase(last)->LastRunIndex());
  full->InvalidateDocumentLayoutFrom(run, endRun);
}

void RichTextDocumentHistory::UndoCore() {
  SuppressSyntaxHighlight();
  const HistoryItem* step = CurrentIndex() >= 0 ? GetItem(CurrentIndex()) : nullptr;
  DocumentHistory::UndoCore();
  InvalidateLayoutAfterHistoryStep(step);
}

void RichTextDocumentHistory::RedoCore() {
  SuppressSyntaxHighlight();
  const HistoryItem* step = CurrentIndex() + 1 < Count() ? GetItem(CurrentIndex() + 1) : nullptr;
  DocumentHistory::RedoCore();
  InvalidateLayoutAfterHistoryStep(step);
}

void RichTextDocumentHistory::AfterUndoCore() {
  if (!documentModel_->ValidateActivePieceTable())
    documentModel_->SetActivePieceTable(documentModel_->MainPart());
}

}  // namespace qv::wp
