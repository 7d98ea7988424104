// The sub-document's mirror of its story's tables, the detached range query and the
// insertion, deletion and cell lookup of the collection.
#include "wordprocessor/api/native_tables.h"

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/editing/table_commands.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace {

// The result of a range query: its own objects, in model order, answered by index; cell
// lookups go to the mirror of the sub-document.
class DetachedTableCollection : public IRichTextReadOnlyTableCollection {
 public:
  // The sub-document is not owned, and both lookups below go through it.
  explicit DetachedTableCollection(NativeSubDocument* document) : document_(document) {}

  std::shared_ptr<IRichTextTable> GetItem(int32_t index) const override {
    // The second argument is the last usable index; an empty result passes -1, which leaves no
    // index that fits.
    MirrorIndexCheck(index, Count() - 1);
    return items_[static_cast<size_t>(index)];
  }
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }
  std::shared_ptr<IRichTextReadOnlyTableCollection> Get(const NativeDocumentRange& range) override {
    // Searches the whole sub-document again, not just the tables held here.
    return document_->Tables()->Get(range);
  }
  std::shared_ptr<IRichTextTableCell> GetTableCell(
      const NativeDocumentPosition& position) override {
    return document_->Tables()->GetTableCell(position);
  }
  // These are the strong references to the objects; the mirror's register holds them weakly, so
  // they live as long as this collection or another holder does.
  void Append(std::shared_ptr<NativeTable> table) { items_.push_back(std::move(table)); }

 private:
  NativeSubDocument* document_;
  std::vector<std::shared_ptr<NativeTable>> items_;
};

}  // namespace

// Builds no objects and attaches no handler: Populate makes the slots and SubscribeEvents starts
// the updates. The factory runs when a slot is first read and takes the model table of that index
// at that moment, so slots and model indexes must agree.
NativeTableCollection::NativeTableCollection(NativeSubDocument* document)
    : document_(document), mirror_([document](int32_t index) {
        return std::make_shared<NativeTable>(document,
                                             document->GetPieceTable()->Tables().Items(index));
      }) {}

NativeTableCollection::~NativeTableCollection() {
  // The handler captures `this`, so it has to be detached before the object goes.
  UnsubscribeEvents();
}

std::shared_ptr<IRichTextTable> NativeTableCollection::GetItem(int32_t index) const {
  return mirror_.Get(index);
}

const std::shared_ptr<NativeTable>& NativeTableCollection::MirrorItem(int32_t index) const {
  return mirror_.Get(index);
}

int32_t NativeTableCollection::Count() const {
  // Counts the mirror's slots, not the model's tables, so it follows Populate and the
  // notifications.
  return mirror_.Count();
}

std::shared_ptr<IRichTextTable> NativeTableCollection::First() {
  return mirror_.Get(0);
}

std::shared_ptr<IRichTextTable> NativeTableCollection::Last() {
  return mirror_.Get(Count() - 1);
}

int32_t NativeTableCollection::IndexOf(const std::shared_ptr<IRichTextTable>& table) const {
  const auto* native = dynamic_cast<const NativeTable*>(table.get());
  // A null argument fails the cast and ends here as well. Validity comes first because the model
  // table of an invalid object may no longer exist.
  if (!native || !native->IsValid()) return -1;
  // A valid mirror object sits at its model table's index; a detached one is not there.
  const int32_t index = native->ModelTable()->Index();
  if (index < 0 || index >= Count()) return -1;
  // Compares identity, so a detached object of the same model table gives -1. Reading the slot
  // makes its object if there was none.
  return mirror_.Get(index).get() == native ? index : -1;
}

std::shared_ptr<IRichTextTable> NativeTableCollection::Add(
    const NativeDocumentPosition& position, int32_t rowCount, int32_t columnCount,
    RichTextAutoFitBehaviorType autoFitBehavior, int32_t fixedColumnWidths) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  // The position is checked and normalized before the update opens, so a rejected one changes
  // nothing and leaves no update to close.
  const int32_t logPosition = document_->NormalizeLogPosition(position.LogPosition());
  DocumentModel* model = document_->GetDocumentModel();
  PieceTable* story = document_->GetPieceTable();
  Table* table = nullptr;
  model->BeginUpdate();
  try {
    const int32_t width = document_->UnitsToModelUnits(static_cast<float>(fixedColumnWidths));
    table = story->InsertTable(logPosition, rowCount, columnCount,
                               static_cast<TableAutoFitBehaviorType>(autoFitBehavior), width);
    const int32_t style = model->TableStyles().GetStyleIndexByName(u"Table Simple 1");
    // A negative index means that the document lacks the style; the table then keeps the one it
    // was inserted with.
    if (style >= 0) table->SetStyleIndex(style);
    // The join may merge the new table away, so the pointer is replaced by the surviving table's
    // and the old one must not be used.
    table = JoinTableWithPrevious(*story, table);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
  // The notifications have moved the slots by now, so the survivor's model index is also its slot;
  // this relies on the handler being subscribed.
  return mirror_.Get(table->Index());
}

void NativeTableCollection::Delete(int32_t tableIndex) {
  if (tableIndex < 0 || tableIndex >= Count()) return;
  PieceTable* story = document_->GetPieceTable();
  // The mirror is not touched here: the removal notification drops the slot and marks the object
  // invalid.
  story->DeleteTableWithContent(story->Tables().Items(tableIndex));
}

void NativeTableCollection::Remove(const std::shared_ptr<IRichTextTable>& table) {
  const auto* native = dynamic_cast<const NativeTable*>(table.get());
  if (!native) RaiseArgumentExceptionObject(u"ATable", table.get());
  // A removed table's index is stale; the table is no longer there to delete.
  if (!native->IsValid()) return;
  // Only the model index counts, so a detached object removes its table just as a mirror object
  // does.
  Delete(native->ModelTable()->Index());
}

std::shared_ptr<IRichTextReadOnlyTableCollection> NativeTableCollection::Get(
    const NativeDocumentRange& range) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  // Whole paragraphs are compared, so a range starting in the middle of a table's first paragraph
  // still takes that table. With paragraphs 3 to 9, a table on 3 to 7 is included and one on 8 to
  // 10 is not.
  const int32_t first = range.NormalizedStart().ParagraphIndex();
  const int32_t last = range.NormalizedEnd().ParagraphIndex();
  auto result = std::make_shared<DetachedTableCollection>(document_);
  const TableCollection& tables = document_->GetPieceTable()->Tables();
  for (int32_t i = 0; i < tables.Count(); ++i) {
    Table* table = tables.Items(i);
    if (table->StartParagraphIndex() < first || table->EndParagraphIndex() > last) continue;
    auto object = std::make_shared<NativeTable>(document_, table);
    // Without this entry the object would stay marked valid after its model table is removed.
    Track(object);
    result->Append(std::move(object));
  }
  return result;
}

std::shared_ptr<IRichTextTableCell> NativeTableCollection::GetTableCell(
    const NativeDocumentPosition& position) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  return GetTableCellOfParagraph(position.ParagraphIndex());
}

std::shared_ptr<IRichTextTableCell> NativeTableCollection::GetTableCellOfParagraph(
    int32_t paragraphIndex) {
  PieceTable* story = document_->GetPieceTable();
  if (paragraphIndex < 0 || paragraphIndex >= story->Paragraphs().Count()) return nullptr;
  const auto* paragraph =
      static_cast<const Paragraph*>(story->Paragraphs().GetItem(paragraphIndex));
  const auto* cell = static_cast<const TableCell*>(paragraph->GetCellCore());
  if (!cell) return nullptr;
  const int32_t index = cell->GetTable()->Index();
  if (index < 0 || index >= Count()) return nullptr;
  // The cell comes from the mirror's table object, found by the model table's index and then by
  // row and place in the row.
  return mirror_.Get(index)->GetItem(cell->RowIndex(), cell->IndexInRow());
}

void NativeTableCollection::Populate() {
  Clear();
  mirror_.Fill(document_->GetPieceTable()->Tables().Count());
}

void NativeTableCollection::TablesCollectionChanged(Table* table,
                                                    TableCollectionChangedAction action) {
  if (action == TableCollectionChangedAction::Added) {
    // The model has numbered the tables already (also when an undo puts one back below the
    // end): the new one's index is its place, and the slots behind it move up with it.
    mirror_.InsertSlot(table->Index());
    return;
  }
  // Runs for removals only, and whether or not the mirror ever made an object for this table.
  InvalidateDetached(table);
  // A removed table keeps the index it had; the tables behind it were renumbered already.
  if (const std::shared_ptr<NativeTable> gone = mirror_.RemoveSlot(table->Index()))
    gone->SetIsValid(false);
}

void NativeTableCollection::Clear() {
  // Marking comes before emptying, since callers may still hold these objects and the mirror
  // cannot reach them afterwards.
  mirror_.ForEachMade([](const std::shared_ptr<NativeTable>& table) { table->SetIsValid(false); });
  mirror_.Clear();
  for (auto& [table, objects] : detached_)
    for (const std::weak_ptr<NativeTable>& object : objects)
      if (const std::shared_ptr<NativeTable> held = object.lock()) held->SetIsValid(false);
  detached_.clear();
  detachedCount_ = 0;
}

void NativeTableCollection::Track(const std::shared_ptr<NativeTable>& table) {
  // One model table can have several entries, as each range query makes its own object for it.
  detached_[table->ModelTable()].push_back(table);
  if (++detachedCount_ < detachedSweepAt_) return;
  // Objects their holders dropped need no marking: sweep them out now and then, so the
  // register stays proportional to the objects alive.
  detachedCount_ = 0;
  for (auto it = detached_.begin(); it != detached_.end();) {
    std::erase_if(it->second,
                  [](const std::weak_ptr<NativeTable>& object) { return object.expired(); });
    // Recounts from zero, so that the total again matches the entries left in the register.
    detachedCount_ += it->second.size();
    it = it->second.empty() ? detached_.erase(it) : std::next(it);
  }
  // The next sweep waits until the count has at least doubled: 10 survivors give 64 and 100 give
  // 200. The cost of a sweep is thus spread over as many additions as there were survivors.
  detachedSweepAt_ = std::max<size_t>(64, detachedCount_ * 2);
}

void NativeTableCollection::InvalidateDetached(const Table* table) {
  const auto found = detached_.find(table);
  if (found == detached_.end()) return;
  for (const std::weak_ptr<NativeTable>& object : found->second)
    if (const std::shared_ptr<NativeTable> held = object.lock()) held->SetIsValid(false);
  // The count includes expired entries until a sweep, so the whole list is subtracted, and its
  // size must be read before the erase.
  detachedCount_ -= found->second.size();
  // The key is an address that a later table could reuse, so the entry must not outlive its table.
  detached_.erase(found);
}

void NativeTableCollection::SubscribeEvents() {
  // A second registration would handle each change twice and lose the first token.
  if (subscribed_) return;
  token_ = document_->GetPieceTable()->Tables().CollectionChanged.Add(
      [this](Table* table, TableCollectionChangedAction action) {
        TablesCollectionChanged(table, action);
      });
  subscribed_ = true;
}

void NativeTableCollection::UnsubscribeEvents() {
  if (!subscribed_) return;
  subscribed_ = false;
  // Once the story is gone, its tables and their event must not be reached; the flag is already
  // lowered, so nothing more is due.
  if (!document_->IsStoryAlive()) return;
  document_->GetPieceTable()->Tables().CollectionChanged.Remove(token_);
}

}  // namespace qv::wp
