// The undo steps of a story's fields: a field object inserted or created over mark runs
// already in the story, a field removed (its runs stay), its code view or lock toggled,
// its update switch flipped, and the hyperlink info of a HYPERLINK field inserted,
// replaced or deleted. The items change the field objects only; the mark runs come and go
// through the run history items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class Field;
class HyperlinkInfo;

// Re-parents the fields a new field surrounds, and gives them their parent back.
class RichTextFieldHistoryItem : public RichTextHistoryItem {
 public:
  using RichTextHistoryItem::RichTextHistoryItem;

 protected:
  // The field's children (by the story's lookup) that had the field's parent get the field.
  void CaptureChildren(Field& field);
  void ReleaseChildren(Field& field);
  const std::vector<int32_t>& ChildFieldIndices() const { return childFieldIndices_; }

 private:
  std::vector<int32_t> childFieldIndices_;
};

// An existing field object put into the collection at an index (copies of fields). The
// caller has set its parent and intervals. Owns the field while it is out of the collection.
class InsertFieldHistoryItem : public RichTextFieldHistoryItem {
 public:
  InsertFieldHistoryItem(SimplePieceTable* pieceTable, int32_t index, std::unique_ptr<Field> field);
  ~InsertFieldHistoryItem() override;

  void Execute() override;
  int32_t InsertedFieldIndex() const { return insertedFieldIndex_; }

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  Field* insertedField_;
  std::unique_ptr<Field> ownedField_;
  int32_t insertedFieldIndex_;
  bool disableUpdate_ = false;
};

// A new field over its three mark runs, in code view, inserted after everything it contains.
class AddFieldHistoryItem : public RichTextFieldHistoryItem {
 public:
  using RichTextFieldHistoryItem::RichTextFieldHistoryItem;

  int32_t CodeStartRunIndex = -1;
  int32_t CodeEndRunIndex = -1;
  int32_t ResultEndRunIndex = -1;
  int32_t InsertedFieldIndex() const { return insertedFieldIndex_; }

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  int32_t insertedFieldIndex_ = -1;
};

// The field leaves the collection (its children get its parent); its runs stay.
class RemoveFieldHistoryItem : public RichTextHistoryItem {
 public:
  RemoveFieldHistoryItem(SimplePieceTable* pieceTable, int32_t fieldIndex)
      : RichTextHistoryItem(pieceTable), removedFieldIndex_(fieldIndex) {}
  ~RemoveFieldHistoryItem() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::unique_ptr<Field> deletedField_;
  int32_t removedFieldIndex_;
  std::vector<Field*> childFields_;
};

// Several fields leave the collection in one step, with the hyperlink infos of those that
// are hyperlinks (each removed field's children get its parent); their runs stay. The same
// as removing them one after another from the last, but the fields and hyperlink keys
// after the first removed one move once, not once per removal.
class RemoveFieldsHistoryItem : public RichTextHistoryItem {
 public:
  // The indexes strictly ascending.
  RemoveFieldsHistoryItem(SimplePieceTable* pieceTable, std::vector<int32_t> fieldIndexes);
  ~RemoveFieldsHistoryItem() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::vector<int32_t> fieldIndexes_;
  std::vector<std::unique_ptr<Field>> deletedFields_;
  std::vector<std::pair<int32_t, int32_t>> removedKeys_;
  // A child and the place in fieldIndexes_ of the removed field that was its parent.
  std::vector<std::pair<Field*, size_t>> children_;
};

// Code view and lock: undo and redo flip the flag; neither marks the document modified.
class ToggleFieldCodesHistoryItem : public RichTextHistoryItem {
 public:
  ToggleFieldCodesHistoryItem(SimplePieceTable* pieceTable, int32_t fieldIndex)
      : RichTextHistoryItem(pieceTable), fieldIndex_(fieldIndex) {}
  bool ChangeModified() const override { return false; }

 protected:
  void UndoCore() override { RedoCore(); }
  void RedoCore() override;

 private:
  int32_t fieldIndex_;
};

class ToggleFieldLockedHistoryItem : public RichTextHistoryItem {
 public:
  ToggleFieldLockedHistoryItem(SimplePieceTable* pieceTable, int32_t fieldIndex)
      : RichTextHistoryItem(pieceTable), fieldIndex_(fieldIndex) {}
  bool ChangeModified() const override { return false; }

 protected:
  void UndoCore() override { RedoCore(); }
  void RedoCore() override;

 private:
  int32_t fieldIndex_;
};

class DisableUpdateChangedHistoryItem : public RichTextHistoryItem {
 public:
  using RichTextHistoryItem::RichTextHistoryItem;
  int32_t FieldIndex = -1;

 protected:
  void UndoCore() override { RedoCore(); }
  void RedoCore() override;
};

// The infos live in the story's hyperlink info collection, which holds every info it was
// ever given; the items refer to them.
class InsertHyperlinkInfoHistoryItem : public RichTextHistoryItem {
 public:
  // Keeps a copy of the info until the first execution hands it to the collection.
  InsertHyperlinkInfoHistoryItem(SimplePieceTable* pieceTable, int32_t fieldIndex,
                                 const HyperlinkInfo& info);
  ~InsertHyperlinkInfoHistoryItem() override;
  HyperlinkInfo* Info() const { return info_; }

 protected:
  // Undo takes the key out, so the field is no hyperlink again.
  void UndoCore() override;
  void RedoCore() override;

 private:
  int32_t fieldIndex_;
  std::unique_ptr<HyperlinkInfo> pending_;
  HyperlinkInfo* info_ = nullptr;
};

class DeleteHyperlinkInfoHistoryItem : public RichTextHistoryItem {
 public:
  DeleteHyperlinkInfoHistoryItem(SimplePieceTable* pieceTable, int32_t fieldIndex)
      : RichTextHistoryItem(pieceTable), fieldIndex_(fieldIndex) {}

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  HyperlinkInfo* deletedHyperlinkInfo_ = nullptr;
  int32_t fieldIndex_;
};

class ReplaceHyperlinkInfoHistoryItem : public RichTextHistoryItem {
 public:
  ReplaceHyperlinkInfoHistoryItem(SimplePieceTable* pieceTable, int32_t fieldIndex,
                                  const HyperlinkInfo& newInfo);
  ~ReplaceHyperlinkInfoHistoryItem() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  int32_t fieldIndex_;
  HyperlinkInfo* oldInfo_ = nullptr;
  std::unique_ptr<HyperlinkInfo> pending_;
  HyperlinkInfo* newInfo_ = nullptr;
};

}  // namespace qv::wp
