// Paragraph formatting and tab stops through the document interface, built like the
// character family: a range object reads a snapshot of the paragraphs' shared own
// formatting and applies it when handed back (its tab stops are read and written at once);
// simple, style and default objects write one model paragraph-properties object at once.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"

namespace qv::wp {

class NativeDocumentRange;
class NativeSubDocument;

// Bit n stands for the formatting option of ordinal n, as in the model; all 22: 0x3FFFFF.
using RichTextParagraphPropertiesMask = uint32_t;

// One tab stop as a loose, editable value. The setters change this object alone; the document sees
// nothing until the collection that holds it goes back through EndUpdateTabs.
class IRichTextTabInfo {
 public:
  virtual ~IRichTextTabInfo() = default;
  virtual RichTextTabAlignmentType Alignment() const = 0;
  // The stop removes a stop that the style defines at this position.
  virtual bool Deleted() const = 0;
  virtual RichTextTabLeaderType Leader() const = 0;
  // In the sub-document's unit.
  virtual float Position() const = 0;
  virtual void SetAlignment(RichTextTabAlignmentType value) = 0;
  // Marking a stop as deleted differs from leaving it out of the collection: the marked stop is
  // still handed back, and it is what cancels the style's stop at that position.
  virtual void SetDeleted(bool value) = 0;
  virtual void SetLeader(RichTextTabLeaderType value) = 0;
  virtual void SetPosition(float value) = 0;
};

// The list base is virtual so that a class can take the list operations from an implementation
// such as IUnknownList and CreateNew from here over one shared base. With two copies of that base,
// the list methods reached through this interface would stay unimplemented.
class IRichTextTabInfoCollection : public virtual IRichTextList<IRichTextTabInfo> {
 public:
  // A new stop (Left, not deleted, no leader, at 0), not added to the collection.
  virtual std::shared_ptr<IRichTextTabInfo> CreateNew() = 0;
};

// An empty value from a getter means that there is no single own value here: the option is not set
// or, for a range, the paragraphs disagree. With one paragraph centred and the next left-aligned,
// Alignment() is empty, which is not the same as reporting a default alignment.
class IRichTextParagraphPropertiesBase {
 public:
  virtual ~IRichTextParagraphPropertiesBase() = default;
  virtual NullableValue<RichTextParagraphAlignment> Alignment() const = 0;
  virtual NullableValue<AlphaColor> BackColor() const = 0;
  virtual NullableValue<bool> ContextualSpacing() const = 0;
  virtual NullableValue<float> FirstLineIndent() const = 0;
  virtual NullableValue<RichTextParagraphFirstLineIndent> FirstLineIndentType() const = 0;
  virtual NullableValue<bool> KeepLinesTogether() const = 0;
  virtual NullableValue<float> LeftIndent() const = 0;
  // LineSpacing, LineSpacingMultiplier and LineSpacingRule stand on just two model fields, the
  // spacing number and its type. The first two are a length and a line count over the same number,
  // so writing one changes what the other reads.
  virtual NullableValue<float> LineSpacing() const = 0;
  virtual NullableValue<float> LineSpacingMultiplier() const = 0;
  virtual NullableValue<RichTextParagraphLineSpacing> LineSpacingRule() const = 0;
  virtual NullableValue<int32_t> OutlineLevel() const = 0;
  virtual NullableValue<bool> PageBreakBefore() const = 0;
  virtual NullableValue<float> RightIndent() const = 0;
  virtual NullableValue<float> SpacingAfter() const = 0;
  virtual NullableValue<float> SpacingBefore() const = 0;
  virtual NullableValue<bool> SuppressHyphenation() const = 0;
  virtual NullableValue<bool> SuppressLineNumbers() const = 0;
  virtual void SetAlignment(const NullableValue<RichTextParagraphAlignment>& value) = 0;
  virtual void SetBackColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void SetContextualSpacing(const NullableValue<bool>& value) = 0;
  virtual void SetFirstLineIndent(const NullableValue<float>& value) = 0;
  virtual void SetFirstLineIndentType(
      const NullableValue<RichTextParagraphFirstLineIndent>& value) = 0;
  virtual void SetKeepLinesTogether(const NullableValue<bool>& value) = 0;
  virtual void SetLeftIndent(const NullableValue<float>& value) = 0;
  virtual void SetLineSpacing(const NullableValue<float>& value) = 0;
  virtual void SetLineSpacingMultiplier(const NullableValue<float>& value) = 0;
  virtual void SetLineSpacingRule(const NullableValue<RichTextParagraphLineSpacing>& value) = 0;
  virtual void SetOutlineLevel(const NullableValue<int32_t>& value) = 0;
  virtual void SetPageBreakBefore(const NullableValue<bool>& value) = 0;
  virtual void SetRightIndent(const NullableValue<float>& value) = 0;
  virtual void SetSpacingAfter(const NullableValue<float>& value) = 0;
  virtual void SetSpacingBefore(const NullableValue<float>& value) = 0;
  virtual void SetSuppressHyphenation(const NullableValue<bool>& value) = 0;
  virtual void SetSuppressLineNumbers(const NullableValue<bool>& value) = 0;
  virtual void Reset() = 0;
  // Masks combine by bitwise or: to reset the options of ordinals 0 and 3 in one call, pass 0x1 |
  // 0x8 = 0x9. Bits that are not in the mask leave their options as they were.
  virtual void Reset(RichTextParagraphPropertiesMask mask) = 0;
};

// Virtual inheritance lets a class derive from both this interface and
// NativeParagraphPropertiesBase with one shared property base. The getters and setters written
// once in the native base then serve this interface too; without it the derived classes would stay
// abstract.
class IRichTextParagraphProperties : public virtual IRichTextParagraphPropertiesBase {
 public:
  // A detached copy: nothing changes until EndUpdateTabs.
  virtual std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) = 0;
  // Null does nothing; otherwise the stops are written at once, as an undo step of their own.
  virtual void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) = 0;
};

// Implements the nullable, unit-converting properties once over a small set of hooks. A derived
// class supplies GetInfo and GetOptions for reading, the slot setters for writing and the two
// Reset overloads, and so decides whether a write lands in a snapshot or directly in the model.
class NativeParagraphPropertiesBase : public virtual IRichTextParagraphPropertiesBase {
 public:
  using Option = RichTextUsedParagraphFormattingOption;
  // The sub-document is kept as a plain pointer and is not owned, so it has to outlive this
  // object; the length conversions depend on it.
  explicit NativeParagraphPropertiesBase(NativeSubDocument* document) : document_(document) {}

  NullableValue<RichTextParagraphAlignment> Alignment() const override;
  NullableValue<AlphaColor> BackColor() const override;
  NullableValue<bool> ContextualSpacing() const override;
  NullableValue<float> FirstLineIndent() const override;
  NullableValue<RichTextParagraphFirstLineIndent> FirstLineIndentType() const override;
  NullableValue<bool> KeepLinesTogether() const override;
  NullableValue<float> LeftIndent() const override;
  NullableValue<float> LineSpacing() const override;
  NullableValue<float> LineSpacingMultiplier() const override;
  NullableValue<RichTextParagraphLineSpacing> LineSpacingRule() const override;
  NullableValue<int32_t> OutlineLevel() const override;
  NullableValue<bool> PageBreakBefore() const override;
  NullableValue<float> RightIndent() const override;
  NullableValue<float> SpacingAfter() const override;
  NullableValue<float> SpacingBefore() const override;
  NullableValue<bool> SuppressHyphenation() const override;
  NullableValue<bool> SuppressLineNumbers() const override;
  void SetAlignment(const NullableValue<RichTextParagraphAlignment>& value) override;
  void SetBackColor(const NullableValue<AlphaColor>& value) override;
  void SetContextualSpacing(const NullableValue<bool>& value) override;
  // The length arrives in the sub-document's unit but its slot takes whole twips, so a value read
  // back can differ slightly from the one written. One millimetre, for example, is about 56.69
  // twips and is stored as a whole number.
  void SetFirstLineIndent(const NullableValue<float>& value) override;
  void SetFirstLineIndentType(
      const NullableValue<RichTextParagraphFirstLineIndent>& value) override;
  void SetKeepLinesTogether(const NullableValue<bool>& value) override;
  void SetLeftIndent(const NullableValue<float>& value) override;
  void SetLineSpacing(const NullableValue<float>& value) override;
  void SetLineSpacingMultiplier(const NullableValue<float>& value) override;
  void SetLineSpacingRule(const NullableValue<RichTextParagraphLineSpacing>& value) override;
  void SetOutlineLevel(const NullableValue<int32_t>& value) override;
  void SetPageBreakBefore(const NullableValue<bool>& value) override;
  void SetRightIndent(const NullableValue<float>& value) override;
  void SetSpacingAfter(const NullableValue<float>& value) override;
  void SetSpacingBefore(const NullableValue<float>& value) override;
  void SetSuppressHyphenation(const NullableValue<bool>& value) override;
  void SetSuppressLineNumbers(const NullableValue<bool>& value) override;

  NativeSubDocument* Document() const { return document_; }

 protected:
  // GetInfo and GetOptions belong together: a field of the info counts only if its bit is on in
  // the options. A derived class has to answer both from the same source, or Read would pair a
  // value with the wrong state.
  virtual const ParagraphFormattingInfo& GetInfo() const = 0;
  virtual ParagraphFormattingOptions GetOptions() const = 0;
  // The slot setters, one per model field, in model units.
  virtual void SetAlignmentSlot(RichTextParagraphAlignment value) = 0;
  virtual void SetBackColorSlot(AlphaColor value) = 0;
  virtual void SetContextualSpacingSlot(bool value) = 0;
  virtual void SetFirstLineIndentSlot(int32_t value) = 0;
  virtual void SetFirstLineIndentTypeSlot(RichTextParagraphFirstLineIndent value) = 0;
  virtual void SetKeepLinesTogetherSlot(bool value) = 0;
  virtual void SetLeftIndentSlot(int32_t value) = 0;
  // Line spacing is a float while the other measures are integers, because the same field also
  // holds a line count such as 1.15, which an integer would cut to 1.
  virtual void SetLineSpacingSlot(float value) = 0;
  virtual void SetLineSpacingTypeSlot(RichTextParagraphLineSpacing value) = 0;
  virtual void SetOutlineLevelSlot(int32_t value) = 0;
  virtual void SetPageBreakBeforeSlot(bool value) = 0;
  virtual void SetRightIndentSlot(int32_t value) = 0;
  virtual void SetSpacingAfterSlot(int32_t value) = 0;
  virtual void SetSpacingBeforeSlot(int32_t value) = 0;
  virtual void SetSuppressHyphenationSlot(bool value) = 0;
  virtual void SetSuppressLineNumbersSlot(bool value) = 0;

  template <typename T>
  NullableValue<T> Read(Option option, T value) const {
    // The bit, not the value, decides whether something is set. A left indent of 0 with its bit on
    // reads as 0; the same 0 with the bit off reads as empty.
    return GetOptions().GetValue(option) ? NullableValue<T>(std::move(value)) : NullableValue<T>();
  }
  // The same test as Read, with the twips turned into the sub-document's unit: 720 twips read as
  // 0.5 in inches or 36 in points.
  NullableValue<float> ReadLength(Option option, int32_t twips) const;
  // Turns one ordinal into its one-bit mask, so ordinal 2 becomes 0x4, and goes through the
  // virtual Reset. A derived class's own reset rule therefore applies to single properties as
  // well.
  void ResetOption(Option option) { Reset(ParagraphFormattingOptions::Mask(option)); }

 private:
  NativeSubDocument* document_;
};

// The paragraphs of a range: a snapshot taken once, applied by EndUpdateParagraphs. The
// range is anchored, so text inserted or deleted meanwhile moves it.
class NativeParagraphProperties : public NativeParagraphPropertiesBase,
                                  public IRichTextParagraphProperties {
 public:
  NativeParagraphProperties(NativeSubDocument* document, int32_t from, int32_t length);
  // Defined out of line because NativeDocumentRange is only forward-declared here, and the
  // unique_ptr that holds it needs the complete type to destroy it. A default destructor in this
  // header would not compile for files that lack that type.
  ~NativeParagraphProperties() override;
  // Read from the anchored range and not from the constructor's arguments, so the result can
  // differ from the original start once text before the range has changed.
  int32_t From() const;
  int32_t Length() const;
  void Reset() override;
  // Like a slot write, a reset here waits for the snapshot to be applied; the paragraphs keep
  // their formatting until then.
  void Reset(RichTextParagraphPropertiesMask mask) override;
  std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) override;
  void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) override;
  void Apply();

 protected:
  const ParagraphFormattingInfo& GetInfo() const override;
  ParagraphFormattingOptions GetOptions() const override;
  // The slot setters of this class work on the snapshot, so several changes can be collected and
  // then reach all paragraphs of the range together.
  void SetAlignmentSlot(RichTextParagraphAlignment value) override;
  void SetBackColorSlot(AlphaColor value) override;
  void SetContextualSpacingSlot(bool value) override;
  void SetFirstLineIndentSlot(int32_t value) override;
  void SetFirstLineIndentTypeSlot(RichTextParagraphFirstLineIndent value) override;
  void SetKeepLinesTogetherSlot(bool value) override;
  void SetLeftIndentSlot(int32_t value) override;
  void SetLineSpacingSlot(float value) override;
  void SetLineSpacingTypeSlot(RichTextParagraphLineSpacing value) override;
  void SetOutlineLevelSlot(int32_t value) override;
  void SetPageBreakBeforeSlot(bool value) override;
  void SetRightIndentSlot(int32_t value) override;
  void SetSpacingAfterSlot(int32_t value) override;
  void SetSpacingBeforeSlot(int32_t value) override;
  void SetSuppressHyphenationSlot(bool value) override;
  void SetSuppressLineNumbersSlot(bool value) override;

 private:
  ParagraphFormattingInfo& Info();
  // A slot write has two halves, the value in the info and the option's bit. If the bit were left
  // off, Read would still report the property as empty.
  void Use(Option option);

  std::unique_ptr<NativeDocumentRange> range_;
  std::unique_ptr<MergedParagraphProperties> properties_;
  ParagraphFormattingOptions resetOptions_ = ParagraphFormattingOptions::AllOptions();
};

// One model paragraph-properties object (of a list level): every write is an undoable
// change at once.
class NativeSimpleParagraphProperties : public NativeParagraphPropertiesBase {
 public:
  // The model object is borrowed, not owned: it has to stay alive for as long as this wrapper is
  // used.
  NativeSimpleParagraphProperties(NativeSubDocument* document, ParagraphProperties* properties)
      : NativeParagraphPropertiesBase(document), properties_(properties) {}
  void Reset() override;
  void Reset(RichTextParagraphPropertiesMask mask) override;

 protected:
  const ParagraphFormattingInfo& GetInfo() const override;
  ParagraphFormattingOptions GetOptions() const override;
  // These slots pass straight through to the model with no snapshot between, so a getter called
  // right after a setter already sees the new value.
  void SetAlignmentSlot(RichTextParagraphAlignment value) override {
    properties_->SetAlignment(value);
  }
  void SetBackColorSlot(AlphaColor value) override { properties_->SetBackColor(value); }
  void SetContextualSpacingSlot(bool value) override { properties_->SetContextualSpacing(value); }
  void SetFirstLineIndentSlot(int32_t value) override { properties_->SetFirstLineIndent(value); }
  void SetFirstLineIndentTypeSlot(RichTextParagraphFirstLineIndent value) override {
    properties_->SetFirstLineIndentType(value);
  }
  void SetKeepLinesTogetherSlot(bool value) override { properties_->SetKeepLinesTogether(value); }
  void SetLeftIndentSlot(int32_t value) override { properties_->SetLeftIndent(value); }
  void SetLineSpacingSlot(float value) override { properties_->SetLineSpacing(value); }
  void SetLineSpacingTypeSlot(RichTextParagraphLineSpacing value) override {
    properties_->SetLineSpacingType(value);
  }
  void SetOutlineLevelSlot(int32_t value) override { properties_->SetOutlineLevel(value); }
  void SetPageBreakBeforeSlot(bool value) override { properties_->SetPageBreakBefore(value); }
  void SetRightIndentSlot(int32_t value) override { properties_->SetRightIndent(value); }
  void SetSpacingAfterSlot(int32_t value) override { properties_->SetSpacingAfter(value); }
  void SetSpacingBeforeSlot(int32_t value) override { properties_->SetSpacingBefore(value); }
  void SetSuppressHyphenationSlot(bool value) override {
    properties_->SetSuppressHyphenation(value);
  }
  void SetSuppressLineNumbersSlot(bool value) override {
    properties_->SetSuppressLineNumbers(value);
  }

 private:
  ParagraphProperties* properties_;
};

// A style's paragraph properties with its tab stops.
class NativeStyleParagraphProperties : public NativeSimpleParagraphProperties,
                                       public IRichTextParagraphProperties {
 public:
  // Both pointers should come from the same style: the properties and the tab stops are separate
  // model objects, and nothing here ties one to the other.
  NativeStyleParagraphProperties(NativeSubDocument* document, ParagraphProperties* properties,
                                 TabProperties* tabs)
      : NativeSimpleParagraphProperties(document, properties), tabs_(tabs) {}
  // The style's own stops; `onlyOwnTabs` is not read.
  std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) override;
  // One undoable replacement of the style's stops.
  void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) override;

 private:
  TabProperties* tabs_;
};

// The document's default paragraph properties: neither reset is allowed.
class NativeDefaultParagraphProperties : public NativeSimpleParagraphProperties {
 public:
  using NativeSimpleParagraphProperties::NativeSimpleParagraphProperties;
  void Reset() override;
  // This overload has to be closed off along with the plain one, because ResetOption goes through
  // it; otherwise a single default could still be reset.
  void Reset(RichTextParagraphPropertiesMask mask) override;
};

// Reads a paragraph's own formatting and options, merges where both sides set a field to
// the same value, and writes the snapshot after clearing the options the caller reset.
class NativeApiParagraphPropertiesModifier : public ParagraphPropertiesModifier {
 public:
  NativeApiParagraphPropertiesModifier(const MergedParagraphProperties* newValue,
                                       ParagraphFormattingOptions resetOptions);
  // Clearing comes before writing so that an option which was reset and then given a new value
  // ends with that value. In the opposite order the reset would wipe what had just been written.
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  std::unique_ptr<MergedParagraphProperties> GetParagraphPropertyValue(
      const Paragraph& paragraph) const override;
  // Applied pair by pair over the paragraphs, so a field that has once dropped out stays out. Left
  // indents of 720, 720 and 0 give 720 after the first merge and no value after the second,
  // whatever follows.
  std::unique_ptr<MergedParagraphProperties> Merge(
      const std::unique_ptr<MergedParagraphProperties>& leftValue,
      const std::unique_ptr<MergedParagraphProperties>& rightValue) const override;

 private:
  ParagraphFormattingOptions resetOptions_;
};

// A plain value holder with no link to a document: it checks nothing and converts nothing, and its
// initial values are those CreateNew promises.
class NativeTabInfo : public IRichTextTabInfo {
 public:
  RichTextTabAlignmentType Alignment() const override { return alignment_; }
  bool Deleted() const override { return deleted_; }
  RichTextTabLeaderType Leader() const override { return leader_; }
  float Position() const override { return position_; }
  void SetAlignment(RichTextTabAlignmentType value) override { alignment_ = value; }
  void SetDeleted(bool value) override { deleted_ = value; }
  void SetLeader(RichTextTabLeaderType value) override { leader_ = value; }
  void SetPosition(float value) override { position_ = value; }

 private:
  RichTextTabAlignmentType alignment_ = RichTextTabAlignmentType::Left;
  bool deleted_ = false;
  RichTextTabLeaderType leader_ = RichTextTabLeaderType::None;
  // Kept in the sub-document's unit, not in twips; the conversion belongs to the code that copies
  // stops to and from the model.
  float position_ = 0.0f;
};

class NativeTabInfoCollection : public IUnknownList<IRichTextTabInfo>,
                                public IRichTextTabInfoCollection {
 public:
  // The caller fills in the stop and adds it itself; one that is never added has no effect when
  // the collection is handed back.
  std::shared_ptr<IRichTextTabInfo> CreateNew() override {
    return std::make_shared<NativeTabInfo>();
  }
};

}  // namespace qv::wp
