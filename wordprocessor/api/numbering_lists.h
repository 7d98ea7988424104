// The document's numbering definitions through the document interface: abstract lists (nine
// levels defined once), numbering lists (the instances paragraphs refer to, whose levels
// forward to the abstract list's or override them), the templates new abstract lists are
// copied from, and the list levels. Every object wraps the model's numbering objects; the
// two collections keep one interface object per model list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"

namespace qv::wp {

class AbstractListLevel;
class AbstractNumberingList;
class DocumentModel;
class IRichTextCharacterPropertiesBase;
class IRichTextParagraphPropertiesBase;
class IRichTextParagraphStyle;
class NativeDocument;
class NumberingList;
class NumberingListBaseImpl;

// The number settings of one level.
class IRichTextListLevelProperties {
 public:
  virtual ~IRichTextListLevelProperties() = default;
  virtual bool ConvertPreviousLevelNumberingToDecimal() const = 0;
  // "%0:s" to "%8:s" stand for the current numbers of levels 0 to 8.
  virtual core::String DisplayFormatString() const = 0;
  virtual RichTextNumberingFormat NumberingFormat() const = 0;
  virtual int32_t RelativeRestartLevel() const = 0;
  virtual char16_t Separator() const = 0;
  virtual int32_t Start() const = 0;
  virtual bool SuppressBulletResize() const = 0;
  virtual bool SuppressRestart() const = 0;
  virtual void SetConvertPreviousLevelNumberingToDecimal(bool value) = 0;
  virtual void SetDisplayFormatString(const core::String& value) = 0;
  virtual void SetNumberingFormat(RichTextNumberingFormat value) = 0;
  // Below 0: "'%s' is not a valid value for '%s'" with "RestartLevel".
  virtual void SetRelativeRestartLevel(int32_t value) = 0;
  virtual void SetSeparator(char16_t value) = 0;
  // Below 0: "'%s' is not a valid value for '%s'" with "Start".
  virtual void SetStart(int32_t value) = 0;
  virtual void SetSuppressBulletResize(bool value) = 0;
  virtual void SetSuppressRestart(bool value) = 0;
};

class IRichTextListLevel : public virtual IRichTextListLevelProperties {
 public:
  virtual bool BulletLevel() const = 0;
  virtual std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() const = 0;
  virtual std::shared_ptr<IRichTextParagraphPropertiesBase> ParagraphProperties() const = 0;
  // Null when no style is bound to the level.
  virtual std::shared_ptr<IRichTextParagraphStyle> ParagraphStyle() const = 0;
  virtual void SetParagraphStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) = 0;
};

class IRichTextOverrideListLevel : public virtual IRichTextListLevel {
 public:
  virtual int32_t NewStart() const = 0;
  virtual bool OverrideStart() const = 0;
  virtual void SetNewStart(int32_t value) = 0;
  virtual void SetOverrideStart(bool value) = 0;
};

using IReadOnlyListLevelCollection = IReadOnlyList<IRichTextListLevel>;

class IRichTextListLevelCollection : public virtual IReadOnlyList<IRichTextOverrideListLevel> {
 public:
  // A new override level appended to the list.
  virtual std::shared_ptr<IRichTextOverrideListLevel> Add() = 0;
  virtual void Add(const std::shared_ptr<IRichTextOverrideListLevel>& level) = 0;
  // A new override level of the document, in no list.
  virtual std::shared_ptr<IRichTextOverrideListLevel> CreateNew() = 0;
};

class IRichTextNumberingListBase {
 public:
  virtual ~IRichTextNumberingListBase() = default;
  // Given by the model on the first read.
  virtual int32_t Id() const = 0;
  virtual std::shared_ptr<IReadOnlyListLevelCollection> Levels() const = 0;
  virtual RichTextNumberingType NumberingType() const = 0;
  virtual void SetId(int32_t value) = 0;
  virtual void SetNumberingType(RichTextNumberingType value) = 0;
};

class IRichTextAbstractNumberingList : public virtual IRichTextNumberingListBase {
 public:
  virtual int32_t Index() const = 0;
};

class IRichTextNumberingList : public virtual IRichTextNumberingListBase {
 public:
  virtual std::shared_ptr<IRichTextAbstractNumberingList> AbstractNumberingList() const = 0;
  virtual int32_t AbstractNumberingListIndex() const = 0;
  // The value a paragraph's list index takes to join the list.
  virtual int32_t Index() const = 0;
  virtual std::shared_ptr<IRichTextListLevelCollection> OverrideLevels() const = 0;
};

class IRichTextTemplateAbstractNumberingList : public virtual IRichTextNumberingListBase {
 public:
  // A copy of the template added to the document.
  virtual std::shared_ptr<IRichTextAbstractNumberingList> CreateNew() = 0;
};

class IRichTextNumberingListCollection : public virtual IReadOnlyList<IRichTextNumberingList> {
 public:
  virtual std::shared_ptr<IRichTextNumberingList> Add(int32_t abstractNumberingListIndex) = 0;
  virtual void Add(const std::shared_ptr<IRichTextNumberingList>& list) = 0;
  virtual std::shared_ptr<IRichTextNumberingList> CreateNew(int32_t abstractNumberingListIndex) = 0;
};

class IRichTextAbstractNumberingListCollection
    : public virtual IReadOnlyList<IRichTextAbstractNumberingList> {
 public:
  virtual std::shared_ptr<IRichTextTemplateAbstractNumberingList> BulletedListTemplate() = 0;
  virtual std::shared_ptr<IRichTextTemplateAbstractNumberingList> MultiLevelListTemplate() = 0;
  virtual std::shared_ptr<IRichTextTemplateAbstractNumberingList> NumberedListTemplate() = 0;
  virtual std::shared_ptr<IRichTextAbstractNumberingList> Add() = 0;
  virtual void Add(const std::shared_ptr<IRichTextAbstractNumberingList>& list) = 0;
  virtual std::shared_ptr<IRichTextAbstractNumberingList> CreateNew() = 0;
};

// One model level. Each read of a level collection's item makes a new object; the
// character and paragraph property objects are made on their first read and kept, and
// keep this object alive.
class NativeListLevel : public virtual IRichTextListLevel,
                        public std::enable_shared_from_this<NativeListLevel> {
 public:
  NativeListLevel(NativeDocument* document, AbstractListLevel* level);
  // A level this object owns until it is appended to a list.
  NativeListLevel(NativeDocument* document, std::unique_ptr<AbstractListLevel> level);
  ~NativeListLevel() override;

  AbstractListLevel* InnerListLevel() const { return innerListLevel_; }
  NativeDocument* Document() const { return document_; }
  // The owned level handed over; null when the level is not this object's.
  std::unique_ptr<AbstractListLevel> ReleaseOwnedLevel() { return std::move(ownedLevel_); }

  bool ConvertPreviousLevelNumberingToDecimal() const override;
  core::String DisplayFormatString() const override;
  RichTextNumberingFormat NumberingFormat() const override;
  int32_t RelativeRestartLevel() const override;
  char16_t Separator() const override;
  int32_t Start() const override;
  bool SuppressBulletResize() const override;
  bool SuppressRestart() const override;
  // Each new value is one undo step; the current value records nothing.
  void SetConvertPreviousLevelNumberingToDecimal(bool value) override;
  void SetDisplayFormatString(const core::String& value) override;
  void SetNumberingFormat(RichTextNumberingFormat value) override;
  void SetRelativeRestartLevel(int32_t value) override;
  void SetSeparator(char16_t value) override;
  void SetStart(int32_t value) override;
  void SetSuppressBulletResize(bool value) override;
  void SetSuppressRestart(bool value) override;

  bool BulletLevel() const override;
  std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() const override;
  std::shared_ptr<IRichTextParagraphPropertiesBase> ParagraphProperties() const override;
  std::shared_ptr<IRichTextParagraphStyle> ParagraphStyle() const override;
  // A nil value unbinds the style. A foreign style, one of another document, and a level
  // that forwards to its abstract list's level raise "'%s' is not a valid value for '%s'".
  void SetParagraphStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) override;

 private:
  NativeDocument* document_;
  std::unique_ptr<AbstractListLevel> ownedLevel_;
  AbstractListLevel* innerListLevel_;
  mutable std::shared_ptr<IRichTextCharacterPropertiesBase> characterProperties_;
  mutable std::shared_ptr<IRichTextParagraphPropertiesBase> paragraphProperties_;
};

// A level of a numbering list: a reference level (its start override and new start are
// its own fields, set without history) or an override level (its new start is its own
// Start, an undo step).
class NativeOverrideListLevel : public NativeListLevel, public virtual IRichTextOverrideListLevel {
 public:
  using NativeListLevel::NativeListLevel;

  int32_t NewStart() const override;
  bool OverrideStart() const override;
  void SetNewStart(int32_t value) override;
  void SetOverrideStart(bool value) override;
};

// The levels of an abstract list, a new object per read. The list is found again on every
// use, as its owner finds it (an abstract list by its index, a template by its type).
class NativeReadOnlyListLevelCollection : public IReadOnlyListLevelCollection {
 public:
  NativeReadOnlyListLevelCollection(NativeDocument* document,
                                    std::function<NumberingListBaseImpl*()> list)
      : document_(document), list_(std::move(list)) {}
  std::shared_ptr<IRichTextListLevel> GetItem(int32_t index) const override;
  int32_t Count() const override;

 private:
  NativeDocument* document_;
  std::function<NumberingListBaseImpl*()> list_;
};

// The numbering list's own levels. Appending is a plain change of the model list, outside
// the history.
class NativeOverrideListLevelCollection : public IRichTextListLevelCollection {
 public:
  NativeOverrideListLevelCollection(NativeDocument* document, NumberingList* list)
      : document_(document), list_(list) {}
  std::shared_ptr<IRichTextOverrideListLevel> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextOverrideListLevel> Add() override;
  // Only a level made by CreateNew of this document and not yet appended is taken; any
  // other (nil, foreign, another document's, one already in a list) raises "'%s' is not a
  // valid value for '%s'".
  void Add(const std::shared_ptr<IRichTextOverrideListLevel>& level) override;
  std::shared_ptr<IRichTextOverrideListLevel> CreateNew() override;

 private:
  NativeDocument* document_;
  NumberingList* list_;
};

// What abstract lists, numbering lists and templates share: the model list they stand for
// and its kept level collection.
class NativeAbstractNumberingListBase : public virtual IRichTextNumberingListBase {
 public:
  explicit NativeAbstractNumberingListBase(NativeDocument* document) : document_(document) {}
  ~NativeAbstractNumberingListBase() override;

  NativeDocument* Document() const { return document_; }
  // The model abstract list whose levels the object shows.
  virtual wp::AbstractNumberingList* GetModelAbstractList() const = 0;
  // How the level collection finds that list on each use.
  virtual std::function<NumberingListBaseImpl*()> ModelAbstractListFinder() const = 0;

  int32_t Id() const override;
  // Made on the first read and kept.
  std::shared_ptr<IReadOnlyListLevelCollection> Levels() const override;
  RichTextNumberingType NumberingType() const override;
  // At once, without history.
  void SetId(int32_t value) override;
  // The levels' template codes and formats changed outside the history; the current type
  // changes nothing.
  void SetNumberingType(RichTextNumberingType value) override;

 protected:
  // The list whose id and type the members read and write.
  virtual NumberingListBaseImpl* TypedList() const;

 private:
  NativeDocument* document_;
  mutable std::shared_ptr<IReadOnlyListLevelCollection> levels_;
};

class NativeNumberingList : public NativeAbstractNumberingListBase,
                            public virtual IRichTextNumberingList {
 public:
  // The model list at the index of the document's numbering lists.
  NativeNumberingList(NativeDocument* document, int32_t numberingListIndex);
  NativeNumberingList(NativeDocument* document, NumberingList* modelNumberingList);

  NumberingList* InnerNumberingList() const { return innerNumberingList_; }
  wp::AbstractNumberingList* GetModelAbstractList() const override;
  std::function<NumberingListBaseImpl*()> ModelAbstractListFinder() const override;

  std::shared_ptr<IRichTextAbstractNumberingList> AbstractNumberingList() const override;
  int32_t AbstractNumberingListIndex() const override;
  int32_t Index() const override;
  // Made on the first read and kept.
  std::shared_ptr<IRichTextListLevelCollection> OverrideLevels() const override;

 protected:
  NumberingListBaseImpl* TypedList() const override;

 private:
  NumberingList* innerNumberingList_;
  mutable std::shared_ptr<IRichTextListLevelCollection> overrideLevels_;
};

class NativeAbstractNumberingList : public NativeAbstractNumberingListBase,
                                    public virtual IRichTextAbstractNumberingList {
 public:
  NativeAbstractNumberingList(NativeDocument* document, int32_t listIndex)
      : NativeAbstractNumberingListBase(document), innerListIndex_(listIndex) {}
  // Looked up by index on every use.
  wp::AbstractNumberingList* GetModelAbstractList() const override;
  std::function<NumberingListBaseImpl*()> ModelAbstractListFinder() const override;
  int32_t Index() const override { return innerListIndex_; }

 private:
  int32_t innerListIndex_;
};

// The first abstract list of its type in the server's template document; reading and
// writing it never touches this document.
class NativeTemplateAbstractNumberingList : public NativeAbstractNumberingListBase,
                                            public virtual IRichTextTemplateAbstractNumberingList {
 public:
  NativeTemplateAbstractNumberingList(NativeDocument* document, RichTextNumberingType type)
      : NativeAbstractNumberingListBase(document), type_(type) {}
  // The argument error for "type" when the template document has no list of the type.
  wp::AbstractNumberingList* GetModelAbstractList() const override;
  std::function<NumberingListBaseImpl*()> ModelAbstractListFinder() const override;
  std::shared_ptr<IRichTextAbstractNumberingList> CreateNew() override;

 private:
  RichTextNumberingType type_;
};

// A collection over the model's numbering lists or abstract lists that keeps the interface
// object made for each model list under the list's id until Invalidate.
template <typename I, typename T>
class NativeNumberedListCollectionBase : public virtual IReadOnlyList<I> {
 public:
  explicit NativeNumberedListCollectionBase(NativeDocument* document) : document_(document) {}
  ~NativeNumberedListCollectionBase() override;

  // "List index out of bounds (%d)" outside the model's lists.
  std::shared_ptr<I> GetItem(int32_t index) const override;
  int32_t Count() const override;
  // The cached object for the model list, or a new one kept for it; null for a list that is
  // not the document's.
  std::shared_ptr<I> GetList(T* list) const;
  // Null for an index below 0, "Argument out of range" at or past the count.
  std::shared_ptr<I> GetList(int32_t hashId, int32_t index) const;
  // Forgets every cached object.
  void Invalidate() { cachedItems_.clear(); }

 protected:
  // The model list behind an object of this collection's kind; "'%s' is not a valid value
  // for '%s'" for nil or another kind of object.
  T* GetModelList(const std::shared_ptr<I>& list) const;
  // Adds the model list to the document unless it is there; the object for it.
  std::shared_ptr<I> AddNew(std::unique_ptr<T> list);
  // Puts the object of a list of the document in the cache; nothing for another's.
  void AddExisting(const std::shared_ptr<I>& list);

  virtual void AddListToDocument(std::unique_ptr<T> list) = 0;
  virtual const NumberingListCollectionOf<T>& InnerLists() const = 0;
  virtual std::shared_ptr<I> CreateApiObject(int32_t index) const = 0;
  virtual T* InnerList(const I& list) const = 0;

  NativeDocument* document_;

 private:
  mutable std::map<int32_t, std::shared_ptr<I>> cachedItems_;
};

class NativeNumberingListCollection
    : public NativeNumberedListCollectionBase<IRichTextNumberingList, NumberingList>,
      public IRichTextNumberingListCollection {
 public:
  using NativeNumberedListCollectionBase::Count;
  using NativeNumberedListCollectionBase::GetItem;
  using NativeNumberedListCollectionBase::NativeNumberedListCollectionBase;

  // A numbering list of nine reference levels over the abstract list, one undo step; the
  // model's argument error for "abstractNumberingListIndex" outside the abstract lists.
  std::shared_ptr<IRichTextNumberingList> Add(int32_t abstractNumberingListIndex) override;
  // Caches the object of a list of the document; the document does not change.
  void Add(const std::shared_ptr<IRichTextNumberingList>& list) override;
  std::shared_ptr<IRichTextNumberingList> CreateNew(int32_t abstractNumberingListIndex) override;

 protected:
  void AddListToDocument(std::unique_ptr<NumberingList> list) override;
  const NumberingListCollectionOf<NumberingList>& InnerLists() const override;
  std::shared_ptr<IRichTextNumberingList> CreateApiObject(int32_t index) const override;
  NumberingList* InnerList(const IRichTextNumberingList& list) const override;

 private:
  int32_t lastIndex_ = -1;
};

class NativeAbstractNumberingListCollection
    : public NativeNumberedListCollectionBase<IRichTextAbstractNumberingList,
                                              wp::AbstractNumberingList>,
      public IRichTextAbstractNumberingListCollection {
 public:
  using NativeNumberedListCollectionBase::Count;
  using NativeNumberedListCollectionBase::GetItem;
  using NativeNumberedListCollectionBase::NativeNumberedListCollectionBase;

  // Each made on the first read and kept.
  std::shared_ptr<IRichTextTemplateAbstractNumberingList> BulletedListTemplate() override;
  std::shared_ptr<IRichTextTemplateAbstractNumberingList> MultiLevelListTemplate() override;
  std::shared_ptr<IRichTextTemplateAbstractNumberingList> NumberedListTemplate() override;
  // Nine default levels and a new id, one undo step.
  std::shared_ptr<IRichTextAbstractNumberingList> Add() override;
  void Add(const std::shared_ptr<IRichTextAbstractNumberingList>& list) override;
  std::shared_ptr<IRichTextAbstractNumberingList> CreateNew() override;

 protected:
  void AddListToDocument(std::unique_ptr<wp::AbstractNumberingList> list) override;
  const NumberingListCollectionOf<wp::AbstractNumberingList>& InnerLists() const override;
  std::shared_ptr<IRichTextAbstractNumberingList> CreateApiObject(int32_t index) const override;
  wp::AbstractNumberingList* InnerList(const IRichTextAbstractNumberingList& list) const override;

 private:
  std::shared_ptr<IRichTextTemplateAbstractNumberingList> bulletedListTemplate_;
  std::shared_ptr<IRichTextTemplateAbstractNumberingList> multiLevelListTemplate_;
  std::shared_ptr<IRichTextTemplateAbstractNumberingList> numberedListTemplate_;
};

}  // namespace qv::wp
