// Table objects over the model's tables and the sub-document's mirror of them.
#include "wordprocessor/api/native_tables.h"

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

const Table& NativeTable::Inner() const {
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableError));
  return *table_;
}

std::shared_ptr<NativeDocumentRange> NativeTable::Range() const {
  const Table& table = Inner();
  CustomPieceTable* story = document_->GetPieceTable();
  return std::make_shared<NativeDocumentRange>(
      document_, DocumentModelPosition::FromParagraphStart(story, table.StartParagraphIndex()),
      DocumentModelPosition::FromParagraphEnd(story, table.EndParagraphIndex()));
}

NativeTableCollection::NativeTableCollection(NativeSubDocument* document)
    : document_(document), mirror_([document](int32_t index) {
        return std::make_shared<NativeTable>(document,
                                             document->GetPieceTable()->Tables().Items(index));
      }) {}

NativeTableCollection::~NativeTableCollection() {
  UnsubscribeEvents();
}

std::shared_ptr<IRichTextTable> NativeTableCollection::GetItem(int32_t index) const {
  return mirror_.Get(index);
}

int32_t NativeTableCollection::Count() const {
  return mirror_.Count();
}

std::shared_ptr<IRichTextTable> NativeTableCollection::Add(
    const NativeDocumentPosition& position, int32_t rowCount, int32_t columnCount,
    RichTextAutoFitBehaviorType autoFitBehavior, int32_t fixedColumnWidths) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  const int32_t logPosition = document_->NormalizeLogPosition(position.LogPosition());
  DocumentModel* model = document_->GetDocumentModel();
  Table* table = nullptr;
  model->BeginUpdate();
  try {
    const int32_t width = document_->UnitsToModelUnits(static_cast<float>(fixedColumnWidths));
    table = document_->GetPieceTable()->InsertTable(
        logPosition, rowCount, columnCount, static_cast<TableAutoFitBehaviorType>(autoFitBehavior),
        width);
    const int32_t style = model->TableStyles().GetStyleIndexByName(u"Table Simple 1");
    if (style >= 0) table->SetStyleIndex(style);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
  return mirror_.Get(table->Index());
}

void NativeTableCollection::Populate() {
  Clear();
  mirror_.Fill(document_->GetPieceTable()->Tables().Count());
}

void NativeTableCollection::TablesCollectionChanged(Table* table,
                                                    TableCollectionChangedAction action) {
  if (action == TableCollectionChangedAction::Added) {
    // The model has numbered the tables already: the new one's index is its place.
    mirror_.InsertSlot(table->Index());
    return;
  }
  // A removed table keeps the index it had; the tables behind it were renumbered already.
  if (const std::shared_ptr<NativeTable> gone = mirror_.RemoveSlot(table->Index()))
    gone->SetIsValid(false);
}

void NativeTableCollection::Clear() {
  mirror_.ForEachMade([](const std::shared_ptr<NativeTable>& table) { table->SetIsValid(false); });
  mirror_.Clear();
}

void NativeTableCollection::SubscribeEvents() {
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
  if (!document_->IsStoryAlive()) return;
  document_->GetPieceTable()->Tables().CollectionChanged.Remove(token_);
}

}  // namespace qv::wp
