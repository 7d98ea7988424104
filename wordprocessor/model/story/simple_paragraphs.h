// The paragraph of a story (a node of the paragraph tree that carries a style, its own
// paragraph and tab properties, optional frame properties, numbering indexes, a cached
// index of its merged formatting and the layout's boxes), the simple paragraph
// collections, the simple section and the main content type of the simple model.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/cached_value.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/story/paragraph_indexed_tree.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

class SimpleParagraphBoxCollection;

class SimpleDocumentModel;
class SimplePieceTable;
class CustomTableCell;

class SimpleParagraph : public CustomParagraph,
                        public IParagraphPropertiesContainer,
                        public IObtainAffectedRangeListener,
                        public IStyledParagraph,
                        public IFormattedParagraph {
 public:
  explicit SimpleParagraph(CustomPieceTable* pieceTable);
  ~SimpleParagraph() override;

  SimplePieceTable* PieceTable() const;
  SimpleDocumentModel* DocumentModel() const;

  ParagraphProperties& GetParagraphProperties() override { return paragraphProperties_; }
  TabProperties& Tabs() const { return tabs_; }
  // The layout's box cache, made when first asked for (CreateBoxCollection): a model never
  // laid out, as the clipboard's copy, makes none. Either thread may ask first, so it is
  // published atomically.
  SimpleParagraphBoxCollection& BoxCollection() const {
    if (SimpleParagraphBoxCollection* boxes = boxCollection_.load(std::memory_order_acquire))
      return *boxes;
    return MakeBoxCollection();
  }
  // Invalidates the box cache; nothing while none was made.
  void InvalidateBoxes();

  // The style index: undoable inside one model update; nothing when unchanged.
  int32_t ParagraphStyleIndex() const override { return paragraphStyleIndex_; }
  void SetParagraphStyleIndex(int32_t index) override;
  // Without history: the index, the caches reset, the style change's actions applied.
  void SetParagraphStyleIndexCore(int32_t index) override;
  ParagraphStyle* GetParagraphStyle() const;

  int32_t GetListLevelIndex() const override { return listLevelIndex_; }
  int32_t GetOwnListLevelIndex() const { return listLevelIndex_; }
  int32_t GetOwnNumberingListIndex() const { return numberingListIndex_; }
  bool IsInNonStyleList() const { return numberingListIndex_ >= 0; }
  // Inside one model update, the story's numbering of the paragraph (nothing in the simple
  // story); nothing when unchanged.
  void SetNumberingListIndex(int32_t value);
  // The story sets the indexes directly when it numbers a paragraph.
  void SetNumberingListIndexCore(int32_t value) { numberingListIndex_ = value; }
  void SetListLevelIndexCore(int32_t value) { listLevelIndex_ = value; }

  // -1 until the merged formatting is first read.
  int32_t MergedParagraphFormattingCacheIndex() const {
    return mergedParagraphFormattingCacheIndex_;
  }
  // The fully resolved formatting (computed and cached on first use).
  const ParagraphFormattingInfo& MergedParagraphFormatting() const;
  RichTextParagraphAlignment Alignment() const { return MergedParagraphFormatting().Alignment(); }
  bool AfterAutoSpacing() const { return MergedParagraphFormatting().AfterAutoSpacing(); }
  AlphaColor BackColor() const { return MergedParagraphFormatting().BackColor(); }
  bool BeforeAutoSpacing() const { return MergedParagraphFormatting().BeforeAutoSpacing(); }
  bool ContextualSpacing() const { return MergedParagraphFormatting().ContextualSpacing(); }
  int32_t FirstLineIndent() const { return MergedParagraphFormatting().FirstLineIndent(); }
  RichTextParagraphFirstLineIndent FirstLineIndentType() const {
    return MergedParagraphFormatting().FirstLineIndentType();
  }
  bool KeepLinesTogether() const { return MergedParagraphFormatting().KeepLinesTogether(); }
  bool KeepWithNext() const { return MergedParagraphFormatting().KeepWithNext(); }
  int32_t LeftIndent() const { return MergedParagraphFormatting().LeftIndent(); }
  float LineSpacing() const { return MergedParagraphFormatting().LineSpacing(); }
  RichTextParagraphLineSpacing LineSpacingType() const {
    return MergedParagraphFormatting().LineSpacingType();
  }
  int32_t OutlineLevel() const { return MergedParagraphFormatting().OutlineLevel(); }
  bool PageBreakBefore() const { return MergedParagraphFormatting().PageBreakBefore(); }
  int32_t RightIndent() const { return MergedParagraphFormatting().RightIndent(); }
  int32_t SpacingAfter() const { return MergedParagraphFormatting().SpacingAfter(); }
  int32_t SpacingBefore() const { return MergedParagraphFormatting().SpacingBefore(); }
  bool SuppressHyphenation() const { return MergedParagraphFormatting().SuppressHyphenation(); }
  bool SuppressLineNumbers() const { return MergedParagraphFormatting().SuppressLineNumbers(); }
  bool WidowOrphanControl() const { return MergedParagraphFormatting().WidowOrphanControl(); }
  const BorderInfo& TopBorder() const { return MergedParagraphFormatting().TopBorder(); }
  const BorderInfo& BottomBorder() const { return MergedParagraphFormatting().BottomBorder(); }
  const BorderInfo& LeftBorder() const { return MergedParagraphFormatting().LeftBorder(); }
  const BorderInfo& RightBorder() const { return MergedParagraphFormatting().RightBorder(); }
  // Each writes the paragraph's own properties, undoably.
  void SetAlignment(RichTextParagraphAlignment v) { paragraphProperties_.SetAlignment(v); }
  void SetAfterAutoSpacing(bool v) { paragraphProperties_.SetAfterAutoSpacing(v); }
  void SetBackColor(AlphaColor v) { paragraphProperties_.SetBackColor(v); }
  void SetBeforeAutoSpacing(bool v) { paragraphProperties_.SetBeforeAutoSpacing(v); }
  void SetContextualSpacing(bool v) { paragraphProperties_.SetContextualSpacing(v); }
  void SetFirstLineIndent(int32_t v) { paragraphProperties_.SetFirstLineIndent(v); }
  void SetFirstLineIndentType(RichTextParagraphFirstLineIndent v) {
    paragraphProperties_.SetFirstLineIndentType(v);
  }
  void SetKeepLinesTogether(bool v) { paragraphProperties_.SetKeepLinesTogether(v); }
  void SetKeepWithNext(bool v) { paragraphProperties_.SetKeepWithNext(v); }
  void SetLeftIndent(int32_t v) { paragraphProperties_.SetLeftIndent(v); }
  void SetLineSpacing(float v) { paragraphProperties_.SetLineSpacing(v); }
  void SetLineSpacingType(RichTextParagraphLineSpacing v) {
    paragraphProperties_.SetLineSpacingType(v);
  }
  void SetOutlineLevel(int32_t v) { paragraphProperties_.SetOutlineLevel(v); }
  void SetPageBreakBefore(bool v) { paragraphProperties_.SetPageBreakBefore(v); }
  void SetRightIndent(int32_t v) { paragraphProperties_.SetRightIndent(v); }
  void SetSpacingAfter(int32_t v) { paragraphProperties_.SetSpacingAfter(v); }
  void SetSpacingBefore(int32_t v) { paragraphProperties_.SetSpacingBefore(v); }
  void SetSuppressHyphenation(bool v) { paragraphProperties_.SetSuppressHyphenation(v); }
  void SetSuppressLineNumbers(bool v) { paragraphProperties_.SetSuppressLineNumbers(v); }
  void SetWidowOrphanControl(bool v) { paragraphProperties_.SetWidowOrphanControl(v); }
  void SetTopBorder(const BorderInfo& v) { paragraphProperties_.SetTopBorder(v); }
  void SetBottomBorder(const BorderInfo& v) { paragraphProperties_.SetBottomBorder(v); }
  void SetLeftBorder(const BorderInfo& v) { paragraphProperties_.SetLeftBorder(v); }
  void SetRightBorder(const BorderInfo& v) { paragraphProperties_.SetRightBorder(v); }

  // Every run reads Hidden from its merged formatting; a paragraph without runs is hidden.
  bool IsHidden() const;
  std::unique_ptr<TabFormattingInfo> GetOwnTabs() const { return tabs_.GetTabs(); }
  void SetOwnTabs(const TabFormattingInfo& tabs) { tabs_.SetTabs(tabs); }

  FrameProperties* GetFrameProperties() const { return frameProperties_.get(); }
  // Null frees the own frame properties; otherwise they are made when missing and copied
  // from the value, undoably.
  void SetFrameProperties(const FrameProperties* value);
  // New empty own frame properties.
  void CreateFrameProperties();
  // Own frame properties made when missing, then the explicit no-frame record.
  void SetDefaultFrameProperties();
  bool HasFrameProperties() const { return frameProperties_ != nullptr; }
  bool HasMergedFrameProperties() const { return GetMergedFrameProperties() != nullptr; }
  bool HasParagraphFrame() const;
  // New objects owned by the caller, or null.
  std::unique_ptr<MergedFrameProperties> GetMergedFrameProperties() const;
  std::unique_ptr<MergedFrameProperties> GetActualFrameProperties(
      bool ignoreTableFloatingPosition) const;

  // With history for the properties and tabs; the argument error for "paragraph" without
  // one.
  void InheritStyleAndFormattingFrom(SimpleParagraph* paragraph);
  // Paragraph and All forget the merged index; the boxes are always dropped; Character and
  // All reset the runs' cached formatting too.
  void ResetCachedIndices(ResetFormattingCacheType type);
  // Removes from every run's own properties what the style's character properties set.
  void ResetRunsCharacterFormatting();
  // New merged properties owned by the caller: own properties over the parent.
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties() const;
  // The paragraph part of the runs' cached merge: false (and the part refreshed) when it
  // did not match.
  bool TryUseMergedCharacterCachedResult(ParagraphMergedCharacterPropertiesCachedResult& cached);

  virtual std::unique_ptr<SimpleParagraphBoxCollection> CreateBoxCollection() const;
  virtual bool MatchesMergedCachedResult(
      const ParagraphMergedCharacterPropertiesCachedResult& cached) const;
  virtual void StoreMergedCachedResult(ParagraphMergedCharacterPropertiesCachedResult& cached);
  virtual CustomTableCell* GetCellCore() const { return nullptr; }
  virtual bool IsInCell() const { return false; }
  // New tab info: own tabs merged over the style's (caller frees).
  virtual std::unique_ptr<TabFormattingInfo> GetTabs() const;
  virtual int32_t GetAbstractNumberingListIndex() const { return -1; }
  virtual int32_t GetNumberingListIndex() const { return numberingListIndex_; }
  virtual String GetNumberingListText() const { return {}; }
  // Without history; the argument error for "paragraph" without one.
  virtual void InheritStyleAndFormattingFromCore(SimpleParagraph* paragraph);
  // The document's default paragraph properties.
  virtual std::unique_ptr<MergedParagraphProperties> GetParentMergedParagraphProperties() const;
  // The document's default character properties (the runs' parent chain).
  virtual std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties() const;

  CustomPieceTable* GetPropertiesPieceTable() override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override;
  void OnParagraphPropertiesChanged() override { mergedParagraphFormattingCacheIndex_ = -1; }
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  // The properties and tabs are held in the paragraph itself (two allocations less per
  // paragraph); mutable as the pointers they replaced, since const accessors hand them out.
  mutable ParagraphProperties paragraphProperties_{this};
  SimpleParagraphBoxCollection& MakeBoxCollection() const;

  mutable std::atomic<SimpleParagraphBoxCollection*> boxCollection_{nullptr};
  std::unique_ptr<FrameProperties> frameProperties_;
  int32_t paragraphStyleIndex_ = 0;
  int32_t listLevelIndex_ = 0;
  mutable CachedValue<int32_t> mergedParagraphFormattingCacheIndex_{-1};
  int32_t numberingListIndex_ = -1;
  mutable TabProperties tabs_{this};
};

// The paragraphs of a story: the paragraph tree with nodes of 16, typed.
class SimpleParagraphCollection : public CustomParagraphCollection {
 public:
  SimpleParagraphCollection() : CustomParagraphCollection(16) {}
  SimpleParagraph* GetItem(int32_t index) const {
    return static_cast<SimpleParagraph*>(FindItemByIndex(index));
  }
  SimpleParagraph* First() const { return static_cast<SimpleParagraph*>(IndexedTree::First()); }
  SimpleParagraph* Last() const { return static_cast<SimpleParagraph*>(IndexedTree::Last()); }
};

// A plain list of paragraphs, not owning.
class SimpleParagraphList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SimpleParagraph* GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)); }
  void SetItem(int32_t index, SimpleParagraph* value) {
    items_.at(static_cast<size_t>(index)) = value;
  }
  void Add(SimpleParagraph* value) { items_.push_back(value); }
  SimpleParagraph* First() const { return items_.empty() ? nullptr : items_.front(); }
  SimpleParagraph* Last() const { return items_.empty() ? nullptr : items_.back(); }

 private:
  std::vector<SimpleParagraph*> items_;
};

// A section of the simple model: a range of the main story's paragraphs (the full section
// adds headers, footers and section formatting).
class SimpleSection : public CustomSection {
 public:
  using CustomSection::CustomSection;
  void SubscribeInnerObjectsEvents() override {}
  void UnsubscribeInnerObjectsEvents() override {}
  void SubscribeHeadersFootersEvents() override {}
  void UnsubscribeHeadersFootersEvents() override {}
};

class SimpleSectionCollection : public CustomSectionCollection {
 public:
  SimpleSection* GetItem(int32_t index) const { return static_cast<SimpleSection*>(Items(index)); }
};

// The main story of the simple model.
class SimpleMainContentType : public ContentTypeBase {
 public:
  using ContentTypeBase::ContentTypeBase;
  void FixLastParagraphOfLastSection(int32_t) override {}
};

}  // namespace qv::wp
