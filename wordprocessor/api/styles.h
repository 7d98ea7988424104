// The document's character, paragraph and table styles through the document interface: thin
// wrappers over the model's styles (every write is a model change at once) and the
// collections that hand them out. A new wrapper is made each time a style is handed out;
// identity is that of the model style behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/paragraph_properties.h"
#include "wordprocessor/api/table_properties.h"

namespace qv::wp {

class CharacterStyle;
class NativeDocument;
class NativeTableStyle;
class ParagraphStyle;
class StyleBase;
class StyleCollectionBase;
class TableConditionalStyle;
class TableStyle;

class IRichTextParagraphStyle;

class IRichTextCharacterStyle : public virtual IRichTextCharacterPropertiesBase {
 public:
  virtual bool IsDeleted() const = 0;
  virtual std::shared_ptr<IRichTextParagraphStyle> LinkedStyle() const = 0;
  virtual core::String Name() const = 0;
  virtual std::shared_ptr<IRichTextCharacterStyle> Parent() const = 0;
  virtual bool Primary() const = 0;
  virtual void SetLinkedStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) = 0;
  virtual void SetName(const core::String& value) = 0;
  virtual void SetParent(const std::shared_ptr<IRichTextCharacterStyle>& value) = 0;
  virtual void SetPrimary(bool value) = 0;
};

class IRichTextParagraphPropertiesWithTabs {
 public:
  virtual ~IRichTextParagraphPropertiesWithTabs() = default;
  virtual std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) = 0;
  virtual void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) = 0;
  virtual std::shared_ptr<IRichTextParagraphProperties> ParagraphProperties() const = 0;
};

class IRichTextParagraphStyle : public IRichTextParagraphPropertiesWithTabs {
 public:
  virtual std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() const = 0;
  virtual bool IsDeleted() const = 0;
  virtual std::shared_ptr<IRichTextCharacterStyle> LinkedStyle() const = 0;
  virtual int32_t ListLevelIndex() const = 0;
  virtual core::String Name() const = 0;
  virtual std::shared_ptr<IRichTextParagraphStyle> NextStyle() const = 0;
  virtual int32_t NumberingListIndex() const = 0;
  virtual std::shared_ptr<IRichTextParagraphStyle> Parent() const = 0;
  virtual bool Primary() const = 0;
  virtual void SetLinkedStyle(const std::shared_ptr<IRichTextCharacterStyle>& value) = 0;
  virtual void SetListLevelIndex(int32_t value) = 0;
  virtual void SetName(const core::String& value) = 0;
  virtual void SetNextStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) = 0;
  virtual void SetNumberingListIndex(int32_t value) = 0;
  virtual void SetParent(const std::shared_ptr<IRichTextParagraphStyle>& value) = 0;
  virtual void SetPrimary(bool value) = 0;
};

class IRichTextTableConditionalStyle {
 public:
  virtual ~IRichTextTableConditionalStyle() = default;
  virtual std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() = 0;
  virtual std::shared_ptr<IRichTextParagraphPropertiesBase> ParagraphProperties() = 0;
  virtual std::shared_ptr<IRichTextTableCellPropertiesBase> TableCellProperties() = 0;
  virtual std::shared_ptr<IRichTextTablePropertiesBase> TableProperties() = 0;
};

class IRichTextTableStyle;

class IRichTextTableConditionalStyleProperties {
 public:
  virtual ~IRichTextTableConditionalStyleProperties() = default;
  // Null until CreateConditionalStyle was called for the condition on this object.
  virtual std::shared_ptr<IRichTextTableConditionalStyle> Items(
      RichTextConditionalTableStyleFormattingType condition) const = 0;
  virtual std::shared_ptr<IRichTextTableStyle> Owner() const = 0;
  // The condition's object, made (with the model's region when the style has none) on the
  // first call and the same object after.
  virtual std::shared_ptr<IRichTextTableConditionalStyle> CreateConditionalStyle(
      RichTextConditionalTableStyleFormattingType condition) = 0;
};

class IRichTextTableStyle {
 public:
  virtual ~IRichTextTableStyle() = default;
  virtual std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() const = 0;
  virtual std::shared_ptr<IRichTextTableConditionalStyleProperties> ConditionalStyleProperties()
      const = 0;
  virtual bool IsDeleted() const = 0;
  virtual core::String Name() const = 0;
  virtual std::shared_ptr<IRichTextTableStyle> Parent() const = 0;
  virtual std::shared_ptr<IRichTextParagraphPropertiesBase> ParagraphProperties() const = 0;
  virtual std::shared_ptr<IRichTextTableCellPropertiesBase> TableCellProperties() const = 0;
  virtual std::shared_ptr<IRichTextTablePropertiesBase> TableProperties() const = 0;
  virtual void SetName(const core::String& value) = 0;
  virtual void SetParent(const std::shared_ptr<IRichTextTableStyle>& value) = 0;
};

template <typename T>
class IRichTextStyleCollection : public virtual IReadOnlyList<T> {
 public:
  // Case-sensitive, deleted styles included; null when none has the name.
  virtual std::shared_ptr<T> GetStyleByName(const core::String& name) const = 0;
  virtual void Add(const std::shared_ptr<T>& style) = 0;
  // A new unnamed style without a parent, in no collection until Add.
  virtual std::shared_ptr<T> CreateNew() = 0;
  virtual void Delete(const std::shared_ptr<T>& style) = 0;
};

using IRichTextCharacterStyleCollection = IRichTextStyleCollection<IRichTextCharacterStyle>;
using IRichTextParagraphStyleCollection = IRichTextStyleCollection<IRichTextParagraphStyle>;
using IRichTextTableStyleCollection = IRichTextStyleCollection<IRichTextTableStyle>;

// Character styles: the character members work on the model style's own properties.
class NativeCharacterStyle : public NativeSimpleCharacterProperties,
                             public IRichTextCharacterStyle {
 public:
  NativeCharacterStyle(NativeDocument* document, CharacterStyle* innerStyle);
  CharacterStyle* InnerStyle() const { return innerStyle_; }

  bool IsDeleted() const override;
  std::shared_ptr<IRichTextParagraphStyle> LinkedStyle() const override;
  core::String Name() const override;
  std::shared_ptr<IRichTextCharacterStyle> Parent() const override;
  bool Primary() const override;
  // A partner linked elsewhere raises "'%s' is not a valid value for '%s'", a deleted one
  // "Error: cannot link deleted style"; either leaves the old link.
  void SetLinkedStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) override;
  void SetName(const core::String& value) override;
  void SetParent(const std::shared_ptr<IRichTextCharacterStyle>& value) override;
  // Undoable, like every write here.
  void SetPrimary(bool value) override;

 private:
  NativeDocument* document_;
  CharacterStyle* innerStyle_;
};

class NativeParagraphStyle : public IRichTextParagraphStyle {
 public:
  NativeParagraphStyle(NativeDocument* document, ParagraphStyle* innerStyle);
  ParagraphStyle* InnerStyle() const { return innerStyle_; }

  std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) override;
  void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) override;
  std::shared_ptr<IRichTextParagraphProperties> ParagraphProperties() const override {
    return paragraphProperties_;
  }
  std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() const override {
    return characterProperties_;
  }
  bool IsDeleted() const override;
  std::shared_ptr<IRichTextCharacterStyle> LinkedStyle() const override;
  int32_t ListLevelIndex() const override;
  core::String Name() const override;
  std::shared_ptr<IRichTextParagraphStyle> NextStyle() const override;
  // The own index, or the parent's when it is -1 (or negative but -2) and a parent exists.
  int32_t NumberingListIndex() const override;
  std::shared_ptr<IRichTextParagraphStyle> Parent() const override;
  bool Primary() const override;
  void SetLinkedStyle(const std::shared_ptr<IRichTextCharacterStyle>& value) override;
  void SetListLevelIndex(int32_t value) override;
  void SetName(const core::String& value) override;
  void SetNextStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) override;
  // "NumberingListIndex refers to a list that does not exist." for an index at or past the
  // document's lists, when the style is in its collection and not deleted.
  void SetNumberingListIndex(int32_t value) override;
  void SetParent(const std::shared_ptr<IRichTextParagraphStyle>& value) override;
  void SetPrimary(bool value) override;

  void ValidateStyleProperties() const;
  void ValidateNumberingListIndex(int32_t value) const;

 private:
  NativeDocument* document_;
  ParagraphStyle* innerStyle_;
  std::shared_ptr<IRichTextParagraphProperties> paragraphProperties_;
  std::shared_ptr<IRichTextCharacterPropertiesBase> characterProperties_;
};

// One region of a table style; each property object is made on its first read and kept.
class NativeTableConditionalStyle : public IRichTextTableConditionalStyle {
 public:
  NativeTableConditionalStyle(NativeDocument* document, TableConditionalStyle* innerStyle);
  TableConditionalStyle* InnerStyle() const { return innerStyle_; }

  std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() override;
  std::shared_ptr<IRichTextParagraphPropertiesBase> ParagraphProperties() override;
  std::shared_ptr<IRichTextTableCellPropertiesBase> TableCellProperties() override;
  std::shared_ptr<IRichTextTablePropertiesBase> TableProperties() override;

 private:
  NativeDocument* document_;
  TableConditionalStyle* innerStyle_;
  std::shared_ptr<IRichTextCharacterPropertiesBase> characterProperties_;
  std::shared_ptr<IRichTextParagraphPropertiesBase> paragraphProperties_;
  std::shared_ptr<IRichTextTableCellPropertiesBase> tableCellProperties_;
  std::shared_ptr<IRichTextTablePropertiesBase> tableProperties_;
};

// The region objects handed out through one table style object, cached there only.
class NativeTableConditionalStyleProperties : public IRichTextTableConditionalStyleProperties {
 public:
  static constexpr int32_t kConditionCount = 13;
  explicit NativeTableConditionalStyleProperties(NativeTableStyle* owner) : owner_(owner) {}

  std::shared_ptr<IRichTextTableConditionalStyle> Items(
      RichTextConditionalTableStyleFormattingType condition) const override;
  std::shared_ptr<IRichTextTableStyle> Owner() const override;
  // The model's new region is added outside the history.
  std::shared_ptr<IRichTextTableConditionalStyle> CreateConditionalStyle(
      RichTextConditionalTableStyleFormattingType condition) override;

 private:
  // A condition outside the thirteen raises "'%s' is not a valid value for '%s'".
  static size_t Slot(RichTextConditionalTableStyleFormattingType condition);

  NativeTableStyle* owner_;
  std::shared_ptr<IRichTextTableConditionalStyle> items_[kConditionCount];
};

// Table styles: the five property objects are made with the wrapper and kept; the owner
// handed out by its conditional properties is this object itself.
class NativeTableStyle : public IRichTextTableStyle,
                         public std::enable_shared_from_this<NativeTableStyle> {
 public:
  NativeTableStyle(NativeDocument* document, TableStyle* innerStyle);
  TableStyle* InnerStyle() const { return innerStyle_; }
  NativeDocument* Document() const { return document_; }

  std::shared_ptr<IRichTextCharacterPropertiesBase> CharacterProperties() const override {
    return characterProperties_;
  }
  // Shares this object's ownership, so the owner it hands back outlives it.
  std::shared_ptr<IRichTextTableConditionalStyleProperties> ConditionalStyleProperties()
      const override;
  bool IsDeleted() const override;
  core::String Name() const override;
  std::shared_ptr<IRichTextTableStyle> Parent() const override;
  std::shared_ptr<IRichTextParagraphPropertiesBase> ParagraphProperties() const override {
    return paragraphProperties_;
  }
  std::shared_ptr<IRichTextTableCellPropertiesBase> TableCellProperties() const override {
    return tableCellProperties_;
  }
  std::shared_ptr<IRichTextTablePropertiesBase> TableProperties() const override {
    return tableProperties_;
  }
  void SetName(const core::String& value) override;
  void SetParent(const std::shared_ptr<IRichTextTableStyle>& value) override;

 private:
  NativeDocument* document_;
  TableStyle* innerStyle_;
  std::shared_ptr<IRichTextCharacterPropertiesBase> characterProperties_;
  std::unique_ptr<NativeTableConditionalStyleProperties> conditionalStyleProperties_;
  std::shared_ptr<IRichTextParagraphPropertiesBase> paragraphProperties_;
  std::shared_ptr<IRichTextTableCellPropertiesBase> tableCellProperties_;
  std::shared_ptr<IRichTextTablePropertiesBase> tableProperties_;
};

// A collection over one of the model's style collections. Styles made by CreateNew are kept
// here until Add hands them to the model (so a new parent added through its child is
// handed over once).
template <typename I, typename N, typename T>
class NativeStyleCollectionBase : public IRichTextStyleCollection<I> {
 public:
  explicit NativeStyleCollectionBase(NativeDocument* document) : document_(document) {}
  ~NativeStyleCollectionBase() override;

  std::shared_ptr<I> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<I> GetStyleByName(const core::String& name) const override;
  // A style the collection holds, deleted or not, is left as it is.
  void Add(const std::shared_ptr<I>& style) override;
  std::shared_ptr<I> CreateNew() override;
  // Children take the style's parent and formatting, users the default style, in one step;
  // the style stays at its index, marked deleted.
  void Delete(const std::shared_ptr<I>& style) override;
  // The wrapper of a model style; null for null.
  std::shared_ptr<I> GetStyle(T* style) const;
  // The model style behind a wrapper of this document; "'%s' is not a valid value for '%s'"
  // for null, a foreign object or a style of another document.
  T* GetInnerStyle(const std::shared_ptr<I>& style) const;

 protected:
  virtual StyleCollectionBase& GetInnerCollection() const = 0;
  virtual std::unique_ptr<T> CreateInnerStyle() const = 0;
  virtual void ValidateStyleProperties(const std::shared_ptr<I>&) const {}

  NativeDocument* document_;

 private:
  std::vector<std::unique_ptr<T>> pending_;
};

class NativeCharacterStyleCollection
    : public NativeStyleCollectionBase<IRichTextCharacterStyle, NativeCharacterStyle,
                                       CharacterStyle> {
 public:
  using NativeStyleCollectionBase::NativeStyleCollectionBase;

 protected:
  StyleCollectionBase& GetInnerCollection() const override;
  std::unique_ptr<CharacterStyle> CreateInnerStyle() const override;
};

class NativeParagraphStyleCollection
    : public NativeStyleCollectionBase<IRichTextParagraphStyle, NativeParagraphStyle,
                                       ParagraphStyle> {
 public:
  using NativeStyleCollectionBase::NativeStyleCollectionBase;

 protected:
  StyleCollectionBase& GetInnerCollection() const override;
  std::unique_ptr<ParagraphStyle> CreateInnerStyle() const override;
  void ValidateStyleProperties(
      const std::shared_ptr<IRichTextParagraphStyle>& style) const override;
};

class NativeTableStyleCollection
    : public NativeStyleCollectionBase<IRichTextTableStyle, NativeTableStyle, TableStyle> {
 public:
  using NativeStyleCollectionBase::NativeStyleCollectionBase;

 protected:
  StyleCollectionBase& GetInnerCollection() const override;
  std::unique_ptr<TableStyle> CreateInnerStyle() const override;
};

}  // namespace qv::wp
