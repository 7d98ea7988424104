// What every named style shares (name and id, the parent chain with its cycle check,
// the deleted and visibility flags, batch updates that re-lay out the document) and
// the style collections with their undoable add, delete and revive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

enum class StyleType : uint8_t {
  ParagraphStyle,
  CharacterStyle,
  TableStyle,
  NumberingListStyle,
  TableCellStyle
};

// A random version-4 GUID.
using StyleId = std::array<uint8_t, 16>;
StyleId NewStyleId();

class IStyle {
 public:
  virtual ~IStyle() = default;
  virtual const String& StyleName() const = 0;
  virtual StyleType GetStyleCategory() const = 0;
  virtual bool Deleted() const = 0;
  virtual bool Hidden() const = 0;
  virtual bool Semihidden() const = 0;
  virtual void ResetFormattingCacheIndices(ResetFormattingCacheType type) = 0;
};

class CustomStyleObject {
 public:
  explicit CustomStyleObject(CustomDocumentModel* documentModel) : documentModel_(documentModel) {}
  CustomStyleObject(const CustomStyleObject&) = delete;
  CustomStyleObject& operator=(const CustomStyleObject&) = delete;
  virtual ~CustomStyleObject() = default;
  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  CustomPieceTable* MainPart() const { return documentModel_->MainPart(); }

 private:
  CustomDocumentModel* documentModel_;
};

class StyleCollectionBase;

// A named style. Created unattached (no history), then added to its collection.
class StyleBase : public CustomStyleObject,
                  public IBatchUpdateHandler,
                  public IBatchUpdatable,
                  public IStyle {
 public:
  StyleBase(CustomDocumentModel* documentModel, const String& styleName, StyleBase* parentStyle);

  const String& StyleName() const override { return styleName_; }
  const String& LocalizedStyleName() const { return localizedStyleName_; }
  // Undoable; nothing for the current name.
  void SetStyleName(const String& value);
  void SetStyleNameCore(const String& value);
  StyleBase* Parent() const { return parentStyle_; }
  // Undoable. A parent that would close a cycle is ignored while a reader fills the
  // document and refused otherwise (core::InvalidOperationException).
  void SetParent(StyleBase* value);
  void SetParentStyleCore(StyleBase* value);
  // False when the candidate is this style or one of its ancestors would be it.
  bool IsParentValid(const StyleBase* candidate) const;
  const StyleId& Id() const { return id_; }
  void SetId(const StyleId& value) { id_ = value; }
  bool Deleted() const override { return deleted_; }
  void SetDeleted(bool value) { deleted_ = value; }
  bool Hidden() const override { return hidden_; }
  void SetHidden(bool value) { hidden_ = value; }
  bool Semihidden() const override { return semihidden_; }
  void SetSemihidden(bool value) { semihidden_ = value; }
  bool Primary() const { return primary_; }
  void SetPrimary(bool value) { primary_ = value; }

  // The style's own batch: the first begin opens a model batch, the last end or cancel
  // applies the style changes and closes it.
  void BeginUpdate() override { batchUpdateHelper_->BeginUpdate(); }
  void EndUpdate() override { batchUpdateHelper_->EndUpdate(); }
  void CancelUpdate() override { batchUpdateHelper_->CancelUpdate(); }
  bool IsUpdateLocked() const override { return batchUpdateHelper_->IsUpdateLocked(); }
  BatchUpdateHelper* GetBatchUpdateHelper() override { return batchUpdateHelper_.get(); }

  // Resets the document's formatting caches and applies the style's change actions to
  // the whole main story.
  void ApplyStyleChanges();
  void ApplyStyleChangesIfNotLocked() {
    if (!IsUpdateLocked()) ApplyStyleChanges();
  }
  // A copy being filled in before it joins a collection: no text can use it yet, so its
  // changes reset no caches and reach no story.
  void SetBeingCopied(bool value) { beingCopied_ = value; }

  virtual DocumentModelChangeActions GetStyleChangeActions() const = 0;
  // Merges the parent's own properties into the style's own.
  virtual void MergeParentProperties() = 0;
  // When the parent is deleted: its properties merged in, its parent taken (undoable).
  virtual void DetachFromParent();
  void ResetFormattingCacheIndices(ResetFormattingCacheType) override {}
  // Copies the style into the target document's collection; its index there.
  virtual int32_t Copy(CustomDocumentModel* target) = 0;

  // The style and its ancestors, nearest first; stops at a cycle.
  std::vector<StyleBase*> GetParentChain();

 protected:
  void OnFirstBeginUpdate() override;
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override;
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override { OnLastEndUpdate(); }

 private:
  bool deleted_ = false;
  bool beingCopied_ = false;
  bool hidden_ = false;
  StyleId id_;
  String localizedStyleName_;
  std::unique_ptr<BatchUpdateHelper> batchUpdateHelper_;
  StyleBase* parentStyle_;
  bool primary_ = false;
  bool semihidden_ = false;
  String styleName_;
};

// A style list of the document. Deleting marks a style deleted and keeps its index;
// only undoing a new style's addition takes it out of the list.
class StyleCollectionBase : public CustomStyleObject {
 public:
  explicit StyleCollectionBase(CustomDocumentModel* documentModel);

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  StyleBase* GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  StyleBase* GetDefaultItem() const { return items_.empty() ? nullptr : items_.front().get(); }
  static int32_t GetDefaultItemIndex() { return 0; }
  int32_t IndexOf(const StyleBase* style) const;

  // One history transaction: missing or deleted ancestors first, then the style (a new
  // one is taken over by the collection, a deleted one revived). Its index.
  int32_t Add(StyleBase* style);
  int32_t Add(std::unique_ptr<StyleBase> style) { return Add(style.release()); }
  // Records and executes the addition of a style not in the list; its index.
  int32_t AddNewStyle(StyleBase* style);
  // Ignored for a style not in the list; callers consult CanDeleteStyle.
  void Delete(StyleBase* style);
  virtual bool CanDeleteStyle(const StyleBase* style) const;
  // Frees the styles, without history.
  void Clear() { items_.clear(); }
  int32_t GetStyleIndexById(const StyleId& id) const;
  // The first exact match, or ignoring the case of ASCII letters; -1 when none.
  int32_t GetStyleIndexByName(StringView name, bool ignoreCase = false) const;
  StyleBase* GetStyleById(const StyleId& id) const;
  StyleBase* GetStyleByName(StringView name) const;
  void ResetCachedIndices(ResetFormattingCacheType type);

  // Used by the history items.
  void AppendStyle(std::unique_ptr<StyleBase> style);
  std::unique_ptr<StyleBase> ExtractLastStyle();
  void RemoveLastStyle();
  void DeleteStyleCore(StyleBase* style);
  void RaiseCollectionChanged();

  Event OnCollectionChanged;

 protected:
  // The default style at index 0 (called by the concrete collection's constructor).
  void AddDefaultStyle();
  virtual std::unique_ptr<StyleBase> CreateDefaultStyle() = 0;
  virtual void DetachChildStyles(StyleBase* style);
  virtual void RemoveStyleUsages(StyleBase* style);
  virtual void RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable, StyleBase* style) = 0;

 private:
  std::vector<std::unique_ptr<StyleBase>> items_;
};

// History items, bound to the main story.
class ChangeStyleNameHistoryItem : public HistoryItem {
 public:
  ChangeStyleNameHistoryItem(StyleBase* style, const String& oldName, const String& newName)
      : HistoryItem(style->MainPart()), style_(style), oldName_(oldName), newName_(newName) {}

 protected:
  void UndoCore() override { style_->SetStyleNameCore(oldName_); }
  void RedoCore() override { style_->SetStyleNameCore(newName_); }

 private:
  StyleBase* style_;
  String oldName_, newName_;
};

class ChangeParentStyleHistoryItem : public HistoryItem {
 public:
  ChangeParentStyleHistoryItem(StyleBase* style, StyleBase* newParent, StyleBase* oldParent)
      : HistoryItem(style->MainPart()),
        style_(style),
        oldParent_(oldParent),
        newParent_(newParent) {}

 protected:
  void UndoCore() override { style_->SetParentStyleCore(oldParent_); }
  void RedoCore() override { style_->SetParentStyleCore(newParent_); }

 private:
  StyleBase* style_;
  StyleBase* oldParent_;
  StyleBase* newParent_;
};

// Owns the style while the addition is undone (and frees it with itself then).
class AddStyleHistoryItem : public HistoryItem {
 public:
  AddStyleHistoryItem(StyleCollectionBase* owner, std::unique_ptr<StyleBase> style);

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  StyleCollectionBase* owner_;
  StyleBase* style_;
  std::unique_ptr<StyleBase> pending_;
  bool oldDeleted_ = false;
};

class DeleteStyleHistoryItem : public HistoryItem {
 public:
  DeleteStyleHistoryItem(StyleCollectionBase* owner, StyleBase* style)
      : HistoryItem(style->MainPart()), owner_(owner), style_(style) {}

 protected:
  void UndoCore() override { style_->SetDeleted(false); }
  void RedoCore() override { owner_->DeleteStyleCore(style_); }

 private:
  StyleCollectionBase* owner_;
  StyleBase* style_;
};

class AddDeletedStyleHistoryItem : public HistoryItem {
 public:
  AddDeletedStyleHistoryItem(StyleCollectionBase* owner, StyleBase* style)
      : HistoryItem(style->MainPart()), owner_(owner), style_(style) {}

 protected:
  void UndoCore() override { owner_->DeleteStyleCore(style_); }
  void RedoCore() override {
    style_->SetDeleted(false);
    owner_->RaiseCollectionChanged();
  }

 private:
  StyleCollectionBase* owner_;
  StyleBase* style_;
};

}  // namespace qv::wp
