// The tables of a story in the document interface: one object per model table, in the order
// of the story's table collection, made when it is first asked for and kept in step with the
// collection's notifications, which come at once, during the change.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/mirror_sequence.h"
#include "wordprocessor/api/native_table.h"

namespace qv::wp {

class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;
class Table;
enum class TableCollectionChangedAction : uint8_t;

class IRichTextReadOnlyTableCollection : public virtual IReadOnlyList<IRichTextTable> {
 public:
  // The tables lying wholly inside the range, nested ones included, in model order, as new
  // objects in a detached collection.
  virtual std::shared_ptr<IRichTextReadOnlyTableCollection> Get(
      const NativeDocumentRange& range) = 0;
  // The innermost cell holding the position; null outside tables.
  virtual std::shared_ptr<IRichTextTableCell> GetTableCell(
      const NativeDocumentPosition& position) = 0;
};

class IRichTextTableCollection : public virtual IRichTextReadOnlyTableCollection {
 public:
  // "Argument out of range" when empty.
  virtual std::shared_ptr<IRichTextTable> First() = 0;
  virtual std::shared_ptr<IRichTextTable> Last() = 0;
  // A table of rows x columns at the position (its paragraph split when the position lies
  // inside one) in the "Table Simple 1" style when the document has it, joined to a table
  // of its level right before it, as one undo step; the surviving table's object.
  // `fixedColumnWidths` is in the sub-document's unit.
  virtual std::shared_ptr<IRichTextTable> Add(const NativeDocumentPosition& position,
                                              int32_t rowCount, int32_t columnCount,
                                              RichTextAutoFitBehaviorType autoFitBehavior,
                                              int32_t fixedColumnWidths) = 0;
  // The table with its content; an index outside the collection is ignored.
  virtual void Delete(int32_t tableIndex) = 0;
  virtual void Remove(const std::shared_ptr<IRichTextTable>& table) = 0;
  // The place of that very object; -1 when absent.
  virtual int32_t IndexOf(const std::shared_ptr<IRichTextTable>& table) const = 0;
};

// The sub-document's mirror of its story's tables: slot i is the model table of index i,
// its object made on first read. It also marks invalid the detached objects that `Get`
// handed out, when their model table goes or the mirror is emptied.
class NativeTableCollection : public IRichTextTableCollection {
 public:
  explicit NativeTableCollection(NativeSubDocument* document);
  ~NativeTableCollection() override;
  NativeTableCollection(const NativeTableCollection&) = delete;
  NativeTableCollection& operator=(const NativeTableCollection&) = delete;

  std::shared_ptr<IRichTextTable> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextReadOnlyTableCollection> Get(const NativeDocumentRange& range) override;
  std::shared_ptr<IRichTextTableCell> GetTableCell(const NativeDocumentPosition& position) override;
  std::shared_ptr<IRichTextTable> First() override;
  std::shared_ptr<IRichTextTable> Last() override;
  std::shared_ptr<IRichTextTable> Add(const NativeDocumentPosition& position, int32_t rowCount,
                                      int32_t columnCount,
                                      RichTextAutoFitBehaviorType autoFitBehavior,
                                      int32_t fixedColumnWidths) override;
  void Delete(int32_t tableIndex) override;
  void Remove(const std::shared_ptr<IRichTextTable>& table) override;
  int32_t IndexOf(const std::shared_ptr<IRichTextTable>& table) const override;

  // The object of slot `index`, made now when the slot is empty; "Argument out of range"
  // outside.
  const std::shared_ptr<NativeTable>& MirrorItem(int32_t index) const;
  // The innermost cell of the mirror holding the model paragraph; null outside tables.
  std::shared_ptr<IRichTextTableCell> GetTableCellOfParagraph(int32_t paragraphIndex);

  // One empty slot per model table, in one pass; objects made before are marked invalid,
  // since nothing would tell them when the model frees their tables.
  void Populate();
  // The handler of the story's table notifications.
  void TablesCollectionChanged(Table* table, TableCollectionChangedAction action);
  // Empties the mirror; its objects and the detached ones are marked invalid.
  void Clear();
  void SubscribeEvents();
  void UnsubscribeEvents();
  int32_t MadeCount() const { return mirror_.MadeCount(); }

 private:
  // Remembers a detached object so that it is marked invalid with its model table.
  void Track(const std::shared_ptr<NativeTable>& table);
  void InvalidateDetached(const Table* table);

  NativeSubDocument* document_;
  ApiObjectMirror<NativeTable> mirror_;
  std::unordered_map<const Table*, std::vector<std::weak_ptr<NativeTable>>> detached_;
  size_t detachedCount_ = 0;
  size_t detachedSweepAt_ = 64;
  bool subscribed_ = false;
  core::Event<Table*, TableCollectionChangedAction>::Token token_ = 0;
};

}  // namespace qv::wp
