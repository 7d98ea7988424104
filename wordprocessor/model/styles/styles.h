// Paragraph and character styles, their collections with the built-in, heading and TOC
// styles, the links that keep a paragraph style's and a character style's character
// properties equal, copying styles into another document, and the history items that
// change a paragraph's or run's style index.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/styles/style_base.h"

namespace qv::wp {

class CharacterStyleCollection;
class ParagraphStyleCollection;
class StyleLinkManager;

// The document model as the holder of its styles and defaults.
class IStylesContainer {
 public:
  virtual ~IStylesContainer() = default;
  virtual CharacterStyleCollection& CharacterStyles() = 0;
  virtual CharacterProperties& DefaultCharacterProperties() = 0;
  virtual ParagraphProperties& DefaultParagraphProperties() = 0;
  virtual ParagraphStyleCollection& ParagraphStyles() = 0;
  virtual StyleLinkManager& GetStyleLinkManager() = 0;
  // The target's index of a numbering list equal to this document's list (added to the
  // target when missing); -1 while documents have no numbering lists.
  virtual int32_t GetNumberingListIndex(CustomDocumentModel* /*target*/, int32_t /*sourceIndex*/,
                                        int32_t /*limit*/) {
    return -1;
  }
};
// The model's container (every concrete model implements it).
IStylesContainer& GetStylesContainer(CustomDocumentModel* documentModel);

// A story's paragraph and run as the style index history items and the collections
// reach them; the story's classes implement these.
class IStyledParagraph {
 public:
  virtual ~IStyledParagraph() = default;
  virtual int32_t ParagraphStyleIndex() const = 0;
  // Undoable inside a model batch; nothing when equal.
  virtual void SetParagraphStyleIndex(int32_t index) = 0;
  virtual void SetParagraphStyleIndexCore(int32_t index) = 0;
};
class IStyledRun {
 public:
  virtual ~IStyledRun() = default;
  virtual int32_t CharacterStyleIndex() const = 0;
  virtual void SetCharacterStyleIndex(int32_t index) = 0;
  virtual void SetCharacterStyleIndexCore(int32_t index) = 0;
};

// The base of paragraph styles (and of the table styles): paragraph, tab and optional
// frame properties, all owned.
class ParagraphPropertiesBasedStyle : public StyleBase, public IParagraphPropertiesContainer {
 public:
  ParagraphPropertiesBasedStyle(CustomDocumentModel* documentModel, const String& styleName,
                                StyleBase* parent);
  ~ParagraphPropertiesBasedStyle() override;

  IStylesContainer& Container() const { return *container_; }
  ParagraphProperties& GetParagraphProperties() { return *paragraphProperties_; }
  // The nearest level of the chain that sets the field; null when none. "Error: using
  // deleted style" on a deleted style.
  ParagraphProperties* GetParagraphProperties(RichTextUsedParagraphFormattingOption field);
  TabProperties& Tabs() { return *tabs_; }
  FrameProperties* GetFrameProperties() const { return frameProperties_.get(); }
  void CreateFrameProperties();
  void SetFrameProperties(std::unique_ptr<FrameProperties> value) {
    frameProperties_ = std::move(value);
  }

  // New accumulators owned by the caller; the chain is walked iteratively.
  virtual std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties();
  // Null without own frame properties.
  std::unique_ptr<MergedFrameProperties> GetMergedFrameProperties();
  std::unique_ptr<MergedParagraphProperties> GetMergedWithDefaultParagraphProperties();
  // The effective tab stops, owned by the caller.
  virtual std::unique_ptr<TabFormattingInfo> GetTabs();

  virtual void CopyProperties(ParagraphPropertiesBasedStyle& source);
  void MergeParentProperties() override;
  DocumentModelChangeActions GetStyleChangeActions() const override;

  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override;
  void OnParagraphPropertiesChanged() override;

 private:
  IStylesContainer* container_;
  std::unique_ptr<ParagraphProperties> paragraphProperties_;
  std::unique_ptr<TabProperties> tabs_;
  std::unique_ptr<FrameProperties> frameProperties_;
};

class CharacterStyle;

class ParagraphStyle : public ParagraphPropertiesBasedStyle, public ICharacterPropertiesContainer {
 public:
  ParagraphStyle(CustomDocumentModel* documentModel, const String& styleName,
                 ParagraphStyle* parent = nullptr);
  ~ParagraphStyle() override;

  ParagraphStyle* Parent() const { return static_cast<ParagraphStyle*>(StyleBase::Parent()); }
  CharacterProperties& GetCharacterProperties() { return *characterProperties_; }
  bool AutoUpdate() const { return autoUpdate_; }
  void SetAutoUpdate(bool value);
  void ToggleAutoUpdateCore() { autoUpdate_ = !autoUpdate_; }
  ParagraphStyle* NextParagraphStyle() const { return nextParagraphStyle_; }
  void SetNextParagraphStyle(ParagraphStyle* value);
  void SetNextParagraphStyleCore(ParagraphStyle* value) { nextParagraphStyle_ = value; }

  // -1 inherit, -2 explicitly none, 0 or more a list of the document.
  int32_t GetNumberingListIndex();
  int32_t GetOwnNumberingListIndex() const { return numberingListIndex_; }
  void SetNumberingListIndex(int32_t value) { numberingListIndex_ = value; }
  int32_t GetListLevelIndex();
  int32_t GetOwnListLevelIndex() const { return listLevelIndex_; }
  void SetNumberingListLevelIndex(int32_t value) { listLevelIndex_ = value; }

  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties();
  std::unique_ptr<MergedCharacterProperties> GetMergedWithDefaultCharacterProperties();
  std::unique_ptr<TabFormattingInfo> GetTabs() override;

  bool HasLinkedStyle() const;
  CharacterStyle* GetLinkedStyle() const;

  void CopyProperties(ParagraphPropertiesBasedStyle& source) override;
  void MergeParentProperties() override;
  int32_t Copy(CustomDocumentModel* target) override;
  StyleType GetStyleCategory() const override { return StyleType::ParagraphStyle; }

  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override;

 private:
  // S takes this style's values (the parent apart) and looks the same over the target's
  // defaults.
  void CopyTo(ParagraphStyle& target);
  int32_t CopyWithDepth(CustomDocumentModel* target, int32_t depth);

  bool autoUpdate_ = false;
  std::unique_ptr<CharacterProperties> characterProperties_;
  int32_t listLevelIndex_ = 0;
  ParagraphStyle* nextParagraphStyle_ = nullptr;
  int32_t numberingListIndex_ = -1;
  uint64_t characterRangeToken_ = 0;
  uint64_t paragraphRangeToken_ = 0;
};

class CharacterStyle : public StyleBase, public ICharacterPropertiesContainer {
 public:
  CharacterStyle(CustomDocumentModel* documentModel, const String& styleName,
                 CharacterStyle* parent = nullptr);
  ~CharacterStyle() override;

  CharacterStyle* Parent() const { return static_cast<CharacterStyle*>(StyleBase::Parent()); }
  IStylesContainer& Container() const { return *container_; }
  CharacterProperties& GetCharacterProperties() { return *characterProperties_; }
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties();
  std::unique_ptr<MergedCharacterProperties> GetMergedWithDefaultCharacterProperties();
  bool GetHasLinkedStyle() const;
  ParagraphStyle* GetLinkedStyle() const;

  void CopyProperties(CharacterStyle& source);
  void MergeParentProperties() override;
  DocumentModelChangeActions GetStyleChangeActions() const override;
  int32_t Copy(CustomDocumentModel* target) override;
  StyleType GetStyleCategory() const override { return StyleType::CharacterStyle; }

  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override;

 private:
  IStylesContainer* container_;
  std::unique_ptr<CharacterProperties> characterProperties_;
};

class ParagraphStyleCollection : public StyleCollectionBase {
 public:
  // "Normal" at index 0.
  explicit ParagraphStyleCollection(CustomDocumentModel* documentModel);
  ParagraphStyle* GetItem(int32_t index) const {
    return static_cast<ParagraphStyle*>(StyleCollectionBase::GetItem(index));
  }
  ParagraphStyle* GetDefaultItem() const {
    return static_cast<ParagraphStyle*>(StyleCollectionBase::GetDefaultItem());
  }
  // The heading style of the level, created and linked with its character style when
  // missing; its index.
  int32_t GetHeadingParagraphStyle(int32_t level);
  // -1 when absent.
  int32_t GetTocStyle(int32_t level) const;
  int32_t CreateTocStyle(int32_t level);

 protected:
  std::unique_ptr<StyleBase> CreateDefaultStyle() override;
  void RemoveStyleUsages(StyleBase* style) override;
  void RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable, StyleBase* style) override;
};

class CharacterStyleCollection : public StyleCollectionBase {
 public:
  // "Default Paragraph Font", "Line Number", "Hyperlink".
  explicit CharacterStyleCollection(CustomDocumentModel* documentModel);
  CharacterStyle* GetItem(int32_t index) const {
    return static_cast<CharacterStyle*>(StyleCollectionBase::GetItem(index));
  }
  CharacterStyle* GetDefaultItem() const {
    return static_cast<CharacterStyle*>(StyleCollectionBase::GetDefaultItem());
  }
  virtual std::unique_ptr<CharacterStyle> CreateHyperlinkStyle();
  virtual std::unique_ptr<CharacterStyle> CreateLineNumberStyle();

 protected:
  std::unique_ptr<StyleBase> CreateDefaultStyle() override;
  void RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable, StyleBase* style) override;
};

// Pairs of a paragraph style and a character style; a style takes part in at most one.
class StyleLinkManager {
 public:
  explicit StyleLinkManager(CustomDocumentModel* documentModel) : documentModel_(documentModel) {}

  // Nothing when either is linked; "Error: cannot link deleted style" for a deleted one.
  void CreateLink(ParagraphStyle* paragraphStyle, CharacterStyle* characterStyle);
  void CreateLinkCore(ParagraphStyle* paragraphStyle, CharacterStyle* characterStyle);
  void DeleteLinkCore(ParagraphStyle* paragraphStyle, CharacterStyle* characterStyle);
  // RichTextException when the style has no link.
  void DeleteLink(CharacterStyle* characterStyle);
  void DeleteLink(ParagraphStyle* paragraphStyle);
  ParagraphStyle* GetLinkedParagraphStyle(const CharacterStyle* style) const;
  CharacterStyle* GetLinkedCharacterStyle(const ParagraphStyle* style) const;
  bool HasLinkedParagraphStyle(const CharacterStyle* style) const {
    return GetLinkedParagraphStyle(style) != nullptr;
  }
  bool HasLinkedCharacterStyle(const ParagraphStyle* style) const {
    return GetLinkedCharacterStyle(style) != nullptr;
  }

 private:
  CustomDocumentModel* documentModel_;
  std::unordered_map<const ParagraphStyle*, CharacterStyle*> paragraphToCharacter_;
  std::unordered_map<const CharacterStyle*, ParagraphStyle*> characterToParagraph_;
};

// Style index changes of a paragraph or run, addressed by index in their story.
class ChangeParagraphStyleIndexHistoryItem : public HistoryItem {
 public:
  ChangeParagraphStyleIndexHistoryItem(CustomPieceTable* pieceTable, int32_t newIndex,
                                       int32_t oldIndex, int32_t paragraphIndex)
      : HistoryItem(pieceTable),
        oldIndex_(oldIndex),
        newIndex_(newIndex),
        paragraphIndex_(paragraphIndex) {}

 protected:
  void UndoCore() override { Paragraph().SetParagraphStyleIndexCore(oldIndex_); }
  void RedoCore() override { Paragraph().SetParagraphStyleIndexCore(newIndex_); }

 private:
  IStyledParagraph& Paragraph() const;
  int32_t oldIndex_, newIndex_, paragraphIndex_;
};

class ChangeCharacterStyleIndexHistoryItem : public HistoryItem {
 public:
  ChangeCharacterStyleIndexHistoryItem(CustomPieceTable* pieceTable, int32_t newIndex,
                                       int32_t oldIndex, int32_t runIndex)
      : HistoryItem(pieceTable), oldIndex_(oldIndex), newIndex_(newIndex), runIndex_(runIndex) {}

 protected:
  void UndoCore() override { Run().SetCharacterStyleIndexCore(oldIndex_); }
  void RedoCore() override { Run().SetCharacterStyleIndexCore(newIndex_); }

 private:
  IStyledRun& Run() const;
  int32_t oldIndex_, newIndex_, runIndex_;
};

class ParagraphStyleChangeAutoUpdatePropertyHistoryItem : public HistoryItem {
 public:
  explicit ParagraphStyleChangeAutoUpdatePropertyHistoryItem(ParagraphStyle* style)
      : HistoryItem(style->MainPart()), style_(style) {}

 protected:
  void UndoCore() override { style_->ToggleAutoUpdateCore(); }
  void RedoCore() override { style_->ToggleAutoUpdateCore(); }

 private:
  ParagraphStyle* style_;
};

class ParagraphStyleChangeNextParagraphStylePropertyHistoryItem : public HistoryItem {
 public:
  ParagraphStyleChangeNextParagraphStylePropertyHistoryItem(ParagraphStyle* style,
                                                            ParagraphStyle* newValue,
                                                            ParagraphStyle* oldValue)
      : HistoryItem(style->MainPart()), style_(style), oldValue_(oldValue), newValue_(newValue) {}

 protected:
  void UndoCore() override { style_->SetNextParagraphStyleCore(oldValue_); }
  void RedoCore() override { style_->SetNextParagraphStyleCore(newValue_); }

 private:
  ParagraphStyle* style_;
  ParagraphStyle* oldValue_;
  ParagraphStyle* newValue_;
};

class CreateStyleLinkHistoryItem : public HistoryItem {
 public:
  CreateStyleLinkHistoryItem(StyleLinkManager* manager, ParagraphStyle* paragraphStyle,
                             CharacterStyle* characterStyle)
      : HistoryItem(paragraphStyle->MainPart()),
        manager_(manager),
        paragraphStyle_(paragraphStyle),
        characterStyle_(characterStyle) {}

 protected:
  void UndoCore() override { manager_->DeleteLinkCore(paragraphStyle_, characterStyle_); }
  void RedoCore() override { manager_->CreateLinkCore(paragraphStyle_, characterStyle_); }

 private:
  StyleLinkManager* manager_;
  ParagraphStyle* paragraphStyle_;
  CharacterStyle* characterStyle_;
};

}  // namespace qv::wp
