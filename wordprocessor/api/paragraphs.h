// The document interface's paragraphs: one object per model paragraph of a story, reading
// its merged formatting and writing its own, with its style, list membership, range and tab
// stops; the read-only lists that range lookups return and the story's own collection,
// which finds, inserts and appends paragraphs and puts them into numbering lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class CustomInternalAPI;
class IRichTextNumberingList;
class IRichTextParagraphStyle;
class IRichTextTabInfoCollection;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeParagraphSequence;
class NativeSubDocument;
class Paragraph;

// Lengths are in the sub-document's unit. Every member of a paragraph whose model paragraph
// was removed raises "Error: using deleted paragraph".
class IRichTextParagraph {
 public:
  virtual ~IRichTextParagraph() = default;
  virtual RichTextParagraphAlignment Alignment() const = 0;
  virtual AlphaColor BackColor() const = 0;
  virtual bool ContextualSpacing() const = 0;
  virtual float FirstLineIndent() const = 0;
  virtual RichTextParagraphFirstLineIndent FirstLineIndentType() const = 0;
  // The paragraph's index in its story.
  virtual int32_t Index() const = 0;
  virtual bool IsInList() const = 0;
  virtual bool KeepLinesTogether() const = 0;
  virtual float LeftIndent() const = 0;
  virtual float LineSpacing() const = 0;
  virtual float LineSpacingMultiplier() const = 0;
  virtual RichTextParagraphLineSpacing LineSpacingRule() const = 0;
  virtual int32_t ListIndex() const = 0;
  virtual int32_t ListLevel() const = 0;
  virtual int32_t OutlineLevel() const = 0;
  virtual bool PageBreakBefore() const = 0;
  virtual int32_t ParagraphIndex() const = 0;
  // A new range from the paragraph's first character to just after its mark.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual float RightIndent() const = 0;
  virtual float SpacingAfter() const = 0;
  virtual float SpacingBefore() const = 0;
  virtual std::shared_ptr<IRichTextParagraphStyle> Style() const = 0;
  virtual bool SuppressHyphenation() const = 0;
  virtual bool SuppressLineNumbers() const = 0;
  virtual void SetAlignment(RichTextParagraphAlignment value) = 0;
  virtual void SetBackColor(AlphaColor value) = 0;
  virtual void SetContextualSpacing(bool value) = 0;
  virtual void SetFirstLineIndent(float value) = 0;
  virtual void SetFirstLineIndentType(RichTextParagraphFirstLineIndent value) = 0;
  virtual void SetKeepLinesTogether(bool value) = 0;
  virtual void SetLeftIndent(float value) = 0;
  virtual void SetLineSpacing(float value) = 0;
  virtual void SetLineSpacingMultiplier(float value) = 0;
  virtual void SetLineSpacingRule(RichTextParagraphLineSpacing value) = 0;
  virtual void SetListIndex(int32_t value) = 0;
  virtual void SetListLevel(int32_t value) = 0;
  virtual void SetOutlineLevel(int32_t value) = 0;
  virtual void SetPageBreakBefore(bool value) = 0;
  virtual void SetRightIndent(float value) = 0;
  virtual void SetSpacingAfter(float value) = 0;
  virtual void SetSpacingBefore(float value) = 0;
  virtual void SetStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) = 0;
  virtual void SetSuppressHyphenation(bool value) = 0;
  virtual void SetSuppressLineNumbers(bool value) = 0;
  // A detached copy of the own stops, or of the merged ones.
  virtual std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) = 0;
  // Null does nothing; otherwise the stops replace the own ones as one undo step.
  virtual void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) = 0;
  // Every paragraph property follows the style and the defaults again (one undo step); the
  // style, the list membership and the tab stops stay.
  virtual void Reset() = 0;
};

class IRichTextReadOnlyParagraphCollection : public virtual IReadOnlyList<IRichTextParagraph> {
 public:
  // The paragraph of the position; null when there is none.
  virtual std::shared_ptr<IRichTextParagraph> Get(const NativeDocumentPosition& position) const = 0;
  virtual std::shared_ptr<IRichTextReadOnlyParagraphCollection> Get(
      const NativeDocumentRange& range) const = 0;
};

class IRichTextParagraphCollection : public virtual IRichTextReadOnlyParagraphCollection {
 public:
  // The paragraphs of the range join the list at the level, as one undo step.
  virtual void AddParagraphsToList(const NativeDocumentRange& range,
                                   const std::shared_ptr<IRichTextNumberingList>& list,
                                   int32_t levelIndex) = 0;
  virtual void AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                                  const std::shared_ptr<IRichTextNumberingList>& list,
                                  int32_t levelIndex) = 0;
  virtual void AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                                  int32_t numberingListIndex, int32_t levelIndex) = 0;
  // A new paragraph after the last one.
  virtual std::shared_ptr<IRichTextParagraph> Append() = 0;
  // A paragraph mark at the position; the paragraph after it is returned.
  virtual std::shared_ptr<IRichTextParagraph> Insert(const NativeDocumentPosition& position) = 0;
  virtual std::shared_ptr<IRichTextParagraph> Insert(const NativeDocumentPosition& position,
                                                     RichTextInsertOptions insertOptions) = 0;
  // The paragraphs in a list leave it, as one undo step.
  virtual void RemoveNumberingFromParagraph(
      const std::shared_ptr<IRichTextParagraph>& paragraph) = 0;
  virtual void RemoveNumberingFromParagraphs(const NativeDocumentRange& range) = 0;
};

// Bound to its model paragraph until the sub-document learns of that paragraph's removal.
// The sub-document is a plain reference: it invalidates its paragraphs before it goes.
class NativeParagraph : public IRichTextParagraph {
 public:
  NativeParagraph(NativeSubDocument* document, Paragraph* innerParagraph)
      : document_(document), innerParagraph_(innerParagraph) {}

  RichTextParagraphAlignment Alignment() const override;
  AlphaColor BackColor() const override;
  bool ContextualSpacing() const override;
  float FirstLineIndent() const override;
  RichTextParagraphFirstLineIndent FirstLineIndentType() const override;
  int32_t Index() const override;
  bool IsInList() const override;
  bool KeepLinesTogether() const override;
  float LeftIndent() const override;
  float LineSpacing() const override;
  float LineSpacingMultiplier() const override;
  RichTextParagraphLineSpacing LineSpacingRule() const override;
  int32_t ListIndex() const override;
  int32_t ListLevel() const override;
  int32_t OutlineLevel() const override;
  bool PageBreakBefore() const override;
  int32_t ParagraphIndex() const override { return Index(); }
  std::shared_ptr<NativeDocumentRange> Range() const override;
  float RightIndent() const override;
  float SpacingAfter() const override;
  float SpacingBefore() const override;
  std::shared_ptr<IRichTextParagraphStyle> Style() const override;
  bool SuppressHyphenation() const override;
  bool SuppressLineNumbers() const override;
  void SetAlignment(RichTextParagraphAlignment value) override;
  void SetBackColor(AlphaColor value) override;
  void SetContextualSpacing(bool value) override;
  void SetFirstLineIndent(float value) override;
  void SetFirstLineIndentType(RichTextParagraphFirstLineIndent value) override;
  void SetKeepLinesTogether(bool value) override;
  void SetLeftIndent(float value) override;
  void SetLineSpacing(float value) override;
  void SetLineSpacingMultiplier(float value) override;
  void SetLineSpacingRule(RichTextParagraphLineSpacing value) override;
  // Raises "'%s' is not a valid value for '%s'" for an index that names no list of the
  // document (below -2 or past the last) before anything changes.
  void SetListIndex(int32_t value) override;
  // The model cannot apply a level alone: "Not implemented", and nothing changes.
  void SetListLevel(int32_t value) override;
  void SetOutlineLevel(int32_t value) override;
  void SetPageBreakBefore(bool value) override;
  void SetRightIndent(float value) override;
  void SetSpacingAfter(float value) override;
  void SetSpacingBefore(float value) override;
  // Null, a foreign object and a style outside the document's collection raise "'%s' is
  // not a valid value for '%s'" before anything changes.
  void SetStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) override;
  void SetSuppressHyphenation(bool value) override;
  void SetSuppressLineNumbers(bool value) override;
  std::shared_ptr<IRichTextTabInfoCollection> BeginUpdateTabs(bool onlyOwnTabs) override;
  void EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) override;
  void Reset() override;

  Paragraph* InnerParagraph() const { return innerParagraph_; }
  bool IsValid() const { return isValid_; }
  // Only ever cleared: a paragraph the model inserts again gets a new object.
  void SetIsValid(bool value) { isValid_ = value; }
  NativeSubDocument* Document() const { return document_; }
  CustomInternalAPI* InternalAPI() const;
  // Paragraphs are equal when their indexes are, whatever their stories; null is unequal and
  // an object of another class raises core::InvalidCastException.
  bool Equals(const IRichTextParagraph* other) const;
  int32_t GetHashCode() const { return ParagraphIndex(); }

 private:
  // "Error: using deleted paragraph" once the model paragraph is gone.
  void CheckValid() const;
  Paragraph& Inner() const;
  // Lengths: an exact comparison with the current reading, then whole twips.
  void SetLength(float value, float current, void (Paragraph::*setter)(int32_t));

  NativeSubDocument* document_;
  Paragraph* innerParagraph_;
  bool isValid_ = true;
};

// A list of paragraph objects that keeps its order under inserts and removals at any index
// in logarithmic time, so a story's collection stays cheap to keep current at 100,000
// paragraphs. Range lookups return such lists as snapshots.
class NativeReadOnlyParagraphCollection : public virtual IRichTextReadOnlyParagraphCollection {
 public:
  NativeReadOnlyParagraphCollection();
  ~NativeReadOnlyParagraphCollection() override;

  std::shared_ptr<IRichTextParagraph> GetItem(int32_t index) const override;
  int32_t Count() const override;
  // The first valid paragraph whose index is the position's paragraph index.
  std::shared_ptr<IRichTextParagraph> Get(const NativeDocumentPosition& position) const override;
  // The valid paragraphs whose first character lies in the range, in order.
  std::shared_ptr<IRichTextReadOnlyParagraphCollection> Get(
      const NativeDocumentRange& range) const override;

  // The paragraph object at an index, for the owner's bookkeeping.
  const std::shared_ptr<NativeParagraph>& Item(int32_t index) const;
  int32_t Add(std::shared_ptr<NativeParagraph> paragraph);
  void Insert(int32_t index, std::shared_ptr<NativeParagraph> paragraph);
  // The removed object.
  std::shared_ptr<NativeParagraph> Delete(int32_t index);
  // Every object marked invalid, then the list emptied.
  void InvalidateAndClear();
  // Empty slots, whose objects MakeItem makes when they are first read: `count` of them in
  // place of the content, or one at an index (appended when the index is not below Count).
  void FillSlots(int32_t count);
  void InsertSlot(int32_t index);
  // The number of objects made for empty slots since the last FillSlots or
  // InvalidateAndClear.
  int32_t MadeCount() const { return made_; }

 protected:
  // The object of an empty slot; none here (a snapshot has no empty slots).
  virtual std::shared_ptr<NativeParagraph> MakeItem(int32_t index) const;
  // A new, empty list of the same class, for the range lookup.
  virtual std::shared_ptr<NativeReadOnlyParagraphCollection> CreateNew() const;
  // The objects whose paragraphs are still in the story, in order.
  void ForEachValid(
      const std::function<void(const std::shared_ptr<NativeParagraph>&)>& visit) const;

 private:
  std::unique_ptr<NativeParagraphSequence> items_;
  mutable int32_t made_ = 0;
};

// The paragraphs of one sub-document: its own collection follows the story; range lookups
// give snapshots of the same class.
class NativeParagraphCollection : public NativeReadOnlyParagraphCollection,
                                  public IRichTextParagraphCollection {
 public:
  explicit NativeParagraphCollection(NativeSubDocument* document) : document_(document) {}

  using NativeReadOnlyParagraphCollection::Insert;
  // The paragraph holding the position (the last one after the story's end); a snapshot
  // gives it only when it holds that paragraph.
  std::shared_ptr<IRichTextParagraph> Get(const NativeDocumentPosition& position) const override;
  // The paragraphs the range touches (a snapshot's among its own): an end at a paragraph's
  // first character leaves that paragraph out unless it is also the first.
  std::shared_ptr<IRichTextReadOnlyParagraphCollection> Get(
      const NativeDocumentRange& range) const override;
  // A list object that is not in the document's numbering lists raises "Cannot use a
  // numbering List. The numbering list must be added to Document.NumberingLists collection"
  // before any paragraph changes; null and foreign objects, and a level the list does not
  // have, raise "'%s' is not a valid value for '%s'".
  void AddParagraphsToList(const NativeDocumentRange& range,
                           const std::shared_ptr<IRichTextNumberingList>& list,
                           int32_t levelIndex) override;
  // Over the paragraph's range, which holds this paragraph alone.
  void AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                          const std::shared_ptr<IRichTextNumberingList>& list,
                          int32_t levelIndex) override;
  // The list at that index of the document's numbering lists.
  void AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                          int32_t numberingListIndex, int32_t levelIndex) override;
  std::shared_ptr<IRichTextParagraph> Append() override;
  // The story inserts the mark; with KeepSourceFormatting the paragraph after it then leaves
  // its list (a separate undo step).
  std::shared_ptr<IRichTextParagraph> Insert(const NativeDocumentPosition& position) override;
  std::shared_ptr<IRichTextParagraph> Insert(const NativeDocumentPosition& position,
                                             RichTextInsertOptions insertOptions) override;
  void RemoveNumberingFromParagraph(const std::shared_ptr<IRichTextParagraph>& paragraph) override;
  void RemoveNumberingFromParagraphs(const NativeDocumentRange& range) override;

  NativeSubDocument* Document() const { return document_; }

 protected:
  std::shared_ptr<NativeReadOnlyParagraphCollection> CreateNew() const override;
  // The story's own collection makes the object of model paragraph `index`.
  std::shared_ptr<NativeParagraph> MakeItem(int32_t index) const override;

 private:
  // The sub-document's own collection, as against a snapshot a lookup returned.
  bool IsStoryCollection() const;

  NativeSubDocument* document_;
};

}  // namespace qv::wp
