// Numbering lists in two layers: abstract lists define nine full levels once; numbering
// lists are the instances paragraphs refer to, with reference levels that forward to the
// abstract list's levels (or override levels of their own). With the list collections,
// the id providers (random unique abstract-list ids, numbering-list ids above every stored
// one) and the numbering styles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/styles/style_base.h"

namespace qv::wp {

class DocumentModel;
class NumberingListStyle;
enum class RichTextNumberingType : uint8_t;

// Owns its levels; replacing a level frees the old one.
class ListLevelCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // core::ArgumentOutOfRangeException "List index out of bounds (<index>)" outside.
  AbstractListLevel* GetItem(int32_t index) const;
  void SetItem(int32_t index, std::unique_ptr<AbstractListLevel> level);
  void Add(std::unique_ptr<AbstractListLevel> level) { items_.push_back(std::move(level)); }

 private:
  std::vector<std::unique_ptr<AbstractListLevel>> items_;
};

// What both kinds of lists share: the lazily assigned id and the levels.
class NumberingListBaseImpl {
 public:
  NumberingListBaseImpl(wp::DocumentModel* documentModel);
  NumberingListBaseImpl(const NumberingListBaseImpl&) = delete;
  NumberingListBaseImpl& operator=(const NumberingListBaseImpl&) = delete;
  virtual ~NumberingListBaseImpl() = default;

  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  // The id, drawn from the document's provider the first time it is read.
  int32_t Id();
  // The stored id, -1 while none was assigned.
  int32_t GetId() const { return id_; }
  virtual void SetId(int32_t value) { id_ = value; }
  // The levels the list shows (an abstract list may take a numbering style's).
  virtual const ListLevelCollection& Levels() const { return levels_; }
  // The list's own levels.
  const ListLevelCollection& OwnLevels() const { return levels_; }
  virtual void SetLevel(int32_t levelIndex, std::unique_ptr<AbstractListLevel> level);
  // Appends to the own levels, outside the history.
  void AddLevel(std::unique_ptr<AbstractListLevel> level) { levels_.Add(std::move(level)); }

  // The source's id (drawn for it when it has none), then its own levels.
  virtual void CopyFrom(NumberingListBaseImpl& source);
  // Compares only the full levels of this list with the given ones.
  bool IsEqual(const NumberingListBaseImpl& other) const;
  bool EqualsLevels(const ListLevelCollection& levels) const;

 protected:
  virtual std::unique_ptr<AbstractListLevel> CreateLevel(int32_t levelIndex) = 0;
  virtual int32_t GenerateNewId() = 0;
  virtual void CopyLevelsFrom(const ListLevelCollection& sourceLevels) = 0;
  // Appends CreateLevel(i) for each index (the concrete constructors call it).
  virtual void InitLevels(int32_t levelCount);

 private:
  int32_t id_ = -1;
  wp::DocumentModel* documentModel_;
  ListLevelCollection levels_;
};

// Nine full levels, optionally linked to a numbering style or taking its levels.
class AbstractNumberingList : public NumberingListBaseImpl {
 public:
  static constexpr int32_t kTemplateCode = 67698717;

  explicit AbstractNumberingList(wp::DocumentModel* documentModel);

  bool Deleted() const { return deleted_; }
  void SetDeleted(bool value) { deleted_ = value; }
  int32_t NumberingStyleReferenceIndex() const { return numberingStyleReferenceIndex_; }
  void SetNumberingStyleReferenceIndex(int32_t value) { numberingStyleReferenceIndex_ = value; }
  int32_t StyleLinkIndex() const { return styleLinkIndex_; }
  void SetStyleLinkIndex(int32_t value) { styleLinkIndex_ = value; }
  // Null when the index is negative (or names no style).
  NumberingListStyle* StyleLink() const;
  NumberingListStyle* NumberingStyleReference() const;
  int32_t TemplateCode() const { return kTemplateCode; }
  // No style link and a numbering style reference.
  bool UseStyleLevels() const { return styleLinkIndex_ < 0 && numberingStyleReferenceIndex_ >= 0; }
  // With UseStyleLevels, the levels of the abstract list of the referenced style's numbering
  // list (followed through further such references); the own levels when the style has no
  // list or the references run in a cycle.
  const ListLevelCollection& Levels() const override;

  virtual std::unique_ptr<AbstractNumberingList> CreateNumberingList();
  // A new list with this list's id and copies of its levels; null for null.
  static std::unique_ptr<AbstractNumberingList> Clone(AbstractNumberingList* source);
  // The source's id, levels and defined level count.
  void CopyFrom(NumberingListBaseImpl& source) override;

  // How many levels, from the first, the list's document defined (a file's definition may
  // stop after its first level); the others are the model's placeholders, which no list
  // item is moved to. All nine unless a reader says otherwise; the levels a numbering style
  // lends count as that style's list has them.
  int32_t DefinedLevelCount() const;
  void SetDefinedLevelCount(int32_t value) { definedLevelCount_ = value; }
  int32_t OwnDefinedLevelCount() const { return definedLevelCount_; }

 protected:
  std::unique_ptr<AbstractListLevel> CreateLevel(int32_t levelIndex) override;
  int32_t GenerateNewId() override;
  // Copies of the source's full levels; core::InvalidCastException for other levels.
  void CopyLevelsFrom(const ListLevelCollection& sourceLevels) override;

 private:
  bool deleted_ = false;
  int32_t definedLevelCount_ = 9;
  int32_t numberingStyleReferenceIndex_ = -1;
  int32_t styleLinkIndex_ = -1;
};

// An instance over an abstract list of the same document; counts the paragraphs in it.
class NumberingList : public NumberingListBaseImpl {
 public:
  // The argument error for "abstractNumberingListIndex" outside the document's abstract
  // lists.
  NumberingList(wp::DocumentModel* documentModel, int32_t levelCount,
                int32_t abstractNumberingListIndex);

  int32_t AbstractNumberingListIndex() const { return abstractNumberingListIndex_; }
  wp::AbstractNumberingList* GetAbstractNumberingList() const;
  int32_t ReferringParagraphsCount() const { return referringParagraphsCount_; }
  void OnParagraphAdded() { ++referringParagraphsCount_; }
  void OnParagraphRemoved() { --referringParagraphsCount_; }
  bool CanRemove() const { return referringParagraphsCount_ < 1; }

  // Nine levels over the same abstract list, then CopyFrom; null for null.
  static std::unique_ptr<NumberingList> Clone(NumberingList* source);

 protected:
  std::unique_ptr<AbstractListLevel> CreateLevel(int32_t levelIndex) override;
  int32_t GenerateNewId() override;
  // Override levels are copied; every other level becomes a reference level with the
  // source's start override.
  void CopyLevelsFrom(const ListLevelCollection& sourceLevels) override;

 private:
  int32_t referringParagraphsCount_ = 0;
  int32_t abstractNumberingListIndex_;
};

// An owning list of lists; indexes into it are what paragraphs and styles store.
template <typename T>
class NumberingListCollectionOf {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // core::ArgumentOutOfRangeException outside.
  T* GetItem(int32_t index) const;
  T* First() const { return items_.empty() ? nullptr : items_.front().get(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  void Add(std::unique_ptr<T> list) { items_.push_back(std::move(list)); }
  // Takes the last list out without freeing it (undo of an addition).
  std::unique_ptr<T> ExtractLast();
  // Takes the list out without freeing it; null when it is not in the collection.
  std::unique_ptr<T> Extract(T* list);
  // Frees the list at the index.
  void Delete(int32_t index);
  void Clear() { items_.clear(); }
  int32_t IndexOf(const T* list) const;

 private:
  std::vector<std::unique_ptr<T>> items_;
};

class AbstractNumberingListCollection : public NumberingListCollectionOf<AbstractNumberingList> {
 public:
  // Some list, scanned from the last, has the list type.
  bool HasListOfType(RichTextNumberingType listType) const;
};
using NumberingListCollection = NumberingListCollectionOf<NumberingList>;

class ListIdProviderBase {
 public:
  explicit ListIdProviderBase(wp::DocumentModel* documentModel) : documentModel_(documentModel) {}
  virtual ~ListIdProviderBase() = default;
  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  virtual int32_t GetNextId() = 0;
  virtual void Reset() = 0;

 private:
  wp::DocumentModel* documentModel_;
};

// Random ids from 0 to 2147483646 that no abstract list of the document stores, drawn
// from one process-wide generator under its lock.
class AbstractNumberingListIdProvider : public ListIdProviderBase {
 public:
  using ListIdProviderBase::ListIdProviderBase;
  int32_t GetNextId() override;
  void Reset() override {}
};

// An id greater than every id the document's numbering lists store.
class NumberingListIdProvider : public ListIdProviderBase {
 public:
  explicit NumberingListIdProvider(wp::DocumentModel* documentModel);
  int32_t LastId() const { return lastId_; }
  void SetLastId(int32_t value) { lastId_ = value; }
  // core::InvalidOperationException when the largest id in use is the 32-bit maximum.
  int32_t GetNextId() override;
  void Reset() override { lastId_ = 0; }

 private:
  int32_t lastId_ = 0;
};

// A named style that points to a numbering list (-2 for none).
class NumberingListStyle : public StyleBase {
 public:
  // The argument error for "ANumberingListIndex" for a negative index other than -2.
  NumberingListStyle(wp::DocumentModel* documentModel, const String& styleName,
                     int32_t numberingListIndex = -2);

  wp::DocumentModel* DocumentModel() const;
  int32_t NumberingListIndex() const { return numberingListIndex_; }
  void SetNumberingListIndex(int32_t value) { numberingListIndex_ = value; }
  // Null for -2 or an index past the document's lists.
  wp::NumberingList* GetNumberingList() const;
  NumberingListStyle* Parent() const {
    return static_cast<NumberingListStyle*>(StyleBase::Parent());
  }
  void CopyProperties(const NumberingListStyle& source) {
    numberingListIndex_ = source.numberingListIndex_;
  }

  StyleType GetStyleCategory() const override { return StyleType::NumberingListStyle; }
  DocumentModelChangeActions GetStyleChangeActions() const override;
  void MergeParentProperties() override {}
  // The index of the target's style of the same name, or of a copy added there (undoably).
  int32_t Copy(CustomDocumentModel* target) override;
  // A new style for the target; its list is the target's list matching this one.
  virtual std::unique_ptr<NumberingListStyle> CreateCopy(wp::DocumentModel* target);

 private:
  int32_t numberingListIndex_;
};

// No default style; no style is deleted by the user interface, and deleting one leaves
// the paragraphs alone.
class NumberingListStyleCollection : public StyleCollectionBase {
 public:
  using StyleCollectionBase::StyleCollectionBase;
  NumberingListStyle* GetItem(int32_t index) const {
    return static_cast<NumberingListStyle*>(StyleCollectionBase::GetItem(index));
  }
  bool CanDeleteStyle(const StyleBase*) const override { return false; }

 protected:
  std::unique_ptr<StyleBase> CreateDefaultStyle() override { return nullptr; }
  void RemoveStyleUsagesInPieceTable(CustomPieceTable*, StyleBase*) override {}
};

// A number from low to high from the process-wide generator (seeded from the clock on
// first use), under its lock.
int32_t DrawNumberingRandom(int32_t low, int32_t high);

extern template class NumberingListCollectionOf<AbstractNumberingList>;
extern template class NumberingListCollectionOf<NumberingList>;

}  // namespace qv::wp
