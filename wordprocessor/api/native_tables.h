// The tables of a story in the document interface: one object per model table, in the order
// of the story's table collection, made when it is first asked for and kept in step with the
// collection's notifications, which come at once, during the change.
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/mirror_sequence.h"

namespace qv::wp {

class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;
class Table;
enum class TableCollectionChangedAction : uint8_t;

class IRichTextTable {
 public:
  virtual ~IRichTextTable() = default;
  // From the start of the first cell's paragraph to the end of the last cell's.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
};

class IRichTextReadOnlyTableCollection : public virtual IReadOnlyList<IRichTextTable> {};

class IRichTextTableCollection : public virtual IRichTextReadOnlyTableCollection {
 public:
  // A table of rows x columns at the position (its paragraph split when the position lies
  // inside one) in the "Table Simple 1" style when the document has it, as one undo step.
  // `fixedColumnWidths` is in the sub-document's unit.
  virtual std::shared_ptr<IRichTextTable> Add(const NativeDocumentPosition& position,
                                              int32_t rowCount, int32_t columnCount,
                                              RichTextAutoFitBehaviorType autoFitBehavior,
                                              int32_t fixedColumnWidths) = 0;
};

// Over a model table it does not own; once the table is gone (or its mirror was emptied)
// every call raises "Error: using deleted table".
class NativeTable : public IRichTextTable {
 public:
  NativeTable(NativeSubDocument* document, Table* table) : document_(document), table_(table) {}

  std::shared_ptr<NativeDocumentRange> Range() const override;

  Table* ModelTable() const { return table_; }
  bool IsValid() const { return isValid_; }
  void SetIsValid(bool value) { isValid_ = value; }

 private:
  const Table& Inner() const;

  NativeSubDocument* document_;
  Table* table_;
  bool isValid_ = true;
};

// The sub-document's mirror of its story's tables: slot i is the model table of index i.
class NativeTableCollection : public IRichTextTableCollection {
 public:
  explicit NativeTableCollection(NativeSubDocument* document);
  ~NativeTableCollection() override;
  NativeTableCollection(const NativeTableCollection&) = delete;
  NativeTableCollection& operator=(const NativeTableCollection&) = delete;

  std::shared_ptr<IRichTextTable> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextTable> Add(const NativeDocumentPosition& position, int32_t rowCount,
                                      int32_t columnCount,
                                      RichTextAutoFitBehaviorType autoFitBehavior,
                                      int32_t fixedColumnWidths) override;

  // One empty slot per model table; objects made before are marked invalid, since nothing
  // would tell them when the model frees their tables.
  void Populate();
  // The handler of the story's table notifications.
  void TablesCollectionChanged(Table* table, TableCollectionChangedAction action);
  void Clear();
  void SubscribeEvents();
  void UnsubscribeEvents();
  int32_t MadeCount() const { return mirror_.MadeCount(); }

 private:
  NativeSubDocument* document_;
  ApiObjectMirror<NativeTable> mirror_;
  bool subscribed_ = false;
  core::Event<Table*, TableCollectionChangedAction>::Token token_ = 0;
};

}  // namespace qv::wp
