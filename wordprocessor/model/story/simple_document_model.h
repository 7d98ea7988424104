// The document model layer under the full word-processing model: the main story, the
// styles with their links, the document's default formatting, the image cache, the
// selection, the formatting-mark options, the infos that drive merging of typed text and
// the unsafe editor; with the small classes of the same layer: the input position, the
// simple selection, the deferred changes of an update and the base of the rich-edit
// history items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/sorted_run_index_collection.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

class ImageCache;
class OfficeImage;
class OfficeImageReference;
class SectionRun;
class SimpleDocumentModel;

// The base of the history items of stories: typed accessors.
class RichTextHistoryItem : public HistoryItem {
 public:
  using HistoryItem::HistoryItem;
  SimplePieceTable* PieceTable() const {
    return static_cast<SimplePieceTable*>(HistoryItem::PieceTable());
  }
  SimpleDocumentModel* DocumentModel() const;
};

// Where typed text goes and with which formatting. Refers to its story without owning it.
class InputPosition {
 public:
  explicit InputPosition(SimplePieceTable* pieceTable);
  InputPosition(const InputPosition&) = delete;
  InputPosition& operator=(const InputPosition&) = delete;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  int32_t LogPosition() const { return logPosition_; }
  // core::Exception "Bad LogPosition" for a position outside the story; the value stays.
  void SetLogPosition(int32_t value);
  int32_t ParagraphIndex() const { return paragraphIndex_; }
  // core::Exception "Bad ParagraphIndex" outside the paragraphs; the value stays.
  void SetParagraphIndex(int32_t value);
  CharacterFormattingBase& CharacterFormatting() const { return *characterFormatting_; }
  CharacterFormattingInfo& MergedCharacterFormatting() const { return *mergedCharacterFormatting_; }
  int32_t CharacterStyleIndex() const { return characterStyleIndex_; }
  void SetCharacterStyleIndex(int32_t value) { characterStyleIndex_ = value; }

  // The position and its formatting for the same story; null for null.
  static std::unique_ptr<InputPosition> Clone(const InputPosition* position);
  void CopyFrom(const InputPosition& position);
  void CopyFormattingFrom(const InputPosition& position);
  void CopyCharacterFormattingFrom(const InputPosition& position);
  // The formatting sets Hidden to true.
  bool IsHidden() const;
  // From 0 to the end of the story's last paragraph mark.
  bool IsValidLogPosition(int32_t value) const;
  bool IsValidParagraphIndex(int32_t value) const;

 private:
  SimplePieceTable* pieceTable_;
  int32_t logPosition_ = 0;
  int32_t paragraphIndex_ = 0;
  std::unique_ptr<CharacterFormattingBase> characterFormatting_;
  std::unique_ptr<CharacterFormattingInfo> mergedCharacterFormatting_;
  int32_t characterStyleIndex_ = 0;
};

// The selection of the simple model: empty, at the story start (the full selection adds
// its items).
class SimpleSelection : public CustomSelection {
 public:
  using CustomSelection::CustomSelection;

  virtual int32_t NormalizedStart() const { return 0; }
  virtual int32_t NormalizedEnd() const { return 0; }
  virtual int32_t End() const { return 0; }
  virtual int32_t Length() const { return 0; }
  virtual int32_t Start() const { return 0; }
  virtual void SetEnd(int32_t) {}
  virtual void SetStart(int32_t) {}
  virtual void ClearMultiSelection(int32_t) {}
  // The intervals of the selection: always one here.
  virtual int32_t ItemCount() const { return 1; }
  // Drops empty intervals but the last at the end of a batch; nothing to drop here.
  virtual void ClearOutdatedItems() {}

  // A new info for the story with the start and the end (caller frees).
  std::unique_ptr<SelectionPersistentInfo> GetSelectionPersistentInfo() const;
  // Inside the selection's own update: the multi-selection cleared, start, then end.
  void RestoreSelection(const SelectionPersistentInfo& info);

  bool GetChanged() const override { return false; }
  void SetChanged(bool) override {}

 protected:
  void OnLastEndUpdateCore() override {}
  void OnLastCancelUpdateCore() override {}
};

// The body with the selection's change notifications held: edits that move the selection
// once per inserted or removed element tell its listeners once, at the end. The positions
// follow every edit as before.
template <typename Body>
void WithSelectionNotificationsHeld(SimpleSelection* selection, Body body) {
  if (!selection) return body();
  selection->BeginUpdate();
  core::RunThenFinish(body, [selection] { selection->EndUpdate(); });
}

// What one update collects for its end: the selection length at its start and, per story,
// the runs to split by character set.
class SimpleDocumentModelDeferredChanges : public CustomDocumentModelDeferredChanges {
 public:
  explicit SimpleDocumentModelDeferredChanges(SimpleDocumentModel* documentModel);

  int32_t OriginalSelectionLength() const { return originalSelectionLength_; }
  bool SelectionLengthChanged() const;
  virtual void StoreSelectionLength();
  // The story's collection, made and registered on first use.
  SortedRunIndexCollection& GetRunIndicesForSplit(CustomPieceTable* pieceTable);
  const std::map<CustomPieceTable*, std::unique_ptr<SortedRunIndexCollection>>& RunIndicesForSplit()
      const {
    return runIndicesForSplit_;
  }

 private:
  int32_t originalSelectionLength_ = 0;
  std::map<CustomPieceTable*, std::unique_ptr<SortedRunIndexCollection>> runIndicesForSplit_;
};

// Structural edits without consistency checks, for importers and the full model: the
// caller keeps the structure consistent.
class UnsafeDocumentModelEditor {
 public:
  explicit UnsafeDocumentModelEditor(SimpleDocumentModel* documentModel)
      : documentModel_(documentModel) {}
  SimpleDocumentModel* DocumentModel() const { return documentModel_; }

  // A first paragraph (its mark in the buffer, its run), without history or notification.
  void InsertFirstParagraph(SimplePieceTable* pieceTable);
  // A first section over paragraph 0.
  void InsertFirstSection();
  void DeleteRuns(SimplePieceTable* pieceTable, int32_t startRunIndex, int32_t count);
  void DeleteAllRunsInParagraph(SimplePieceTable* pieceTable, int32_t paragraphIndex);
  // Every run of `count` paragraphs from the index, paragraph by paragraph, in one history
  // item: the same changes and notifications as DeleteAllRunsInParagraph on each in turn.
  void DeleteAllRunsInParagraphs(SimplePieceTable* pieceTable, int32_t firstParagraphIndex,
                                 int32_t count);
  void DeleteParagraphs(SimplePieceTable* pieceTable, int32_t startParagraphIndex,
                        CustomTableCell* cell, int32_t count);
  void DeleteSections(int32_t startSectionIndex, int32_t count);
  void MergeParagraphs(SimplePieceTable* pieceTable, SimpleParagraph* first,
                       SimpleParagraph* second, bool useFirstParagraphStyle, CustomTableCell* cell);
  // A paragraph mark at the index becomes the section run (the mark freed, U+001D written).
  void ReplaceParagraphRunWithSectionRun(SimplePieceTable* pieceTable,
                                         std::unique_ptr<SectionRun> sectionRun, int32_t runIndex);
  // The section run at the index becomes a paragraph mark like it (U+000D written).
  void ReplaceSectionRunWithParagraphRun(SimplePieceTable* pieceTable, const SectionRun& sectionRun,
                                         int32_t runIndex);

 private:
  SimpleDocumentModel* documentModel_;
};

// Owns what it creates. The structure notifications and several members are left to the
// full model, which derives from this class. C++ constructors cannot reach overrides: the
// most derived model calls CreateModel in its constructor and DestroyModel first in its
// destructor.
class SimpleDocumentModel : public CustomDocumentModel,
                            public IDocumentModelStructureChangedListener,
                            public IStylesContainer,
                            public ICharacterPropertiesContainer,
                            public IParagraphPropertiesContainer {
 public:
  SimpleDocumentModel();
  SimpleDocumentModel(float dpiX, float dpiY);
  ~SimpleDocumentModel() override;

  SimpleDocumentCache& Cache() const;
  SimpleDocumentModelDeferredChanges* DeferredChanges() const {
    return static_cast<SimpleDocumentModelDeferredChanges*>(CustomDocumentModel::DeferredChanges());
  }
  SimpleDocumentCapabilitiesOptions* DocumentCapabilities() const {
    return static_cast<SimpleDocumentCapabilitiesOptions*>(
        CustomDocumentModel::DocumentCapabilities());
  }
  SimplePieceTable* MainPieceTable() const;
  SimpleSectionCollection* Sections() const {
    return static_cast<SimpleSectionCollection*>(CustomDocumentModel::Sections());
  }
  ContentTypeBase* ContentType() const { return contentType_; }
  virtual bool IsDocumentProtectionEnabled() const { return false; }
  bool ForceNotifyStructureChanged() const { return forceNotifyStructureChanged_; }
  void SetForceNotifyStructureChanged(bool value) { forceNotifyStructureChanged_ = value; }
  bool ModelForExport() const { return modelForExport_; }
  void SetModelForExport(bool value) { modelForExport_ = value; }
  UnsafeDocumentModelEditor& UnsafeEditor() const { return *unsafeEditor_; }
  // The document's pictures, shared by their runs.
  ImageCache* GetImageCache() const { return imageCache_.get(); }
  // A new reference (owned by the caller) to the picture in the image cache: an equal
  // picture already there (same CRC-32 and the same bytes) is used, else the image is added.
  std::unique_ptr<OfficeImageReference> CreateImage(std::unique_ptr<OfficeImage> image);
  // The same for the picture read from the stream; RichTextException "File format is not
  // supported" when the bytes are no picture.
  std::unique_ptr<OfficeImageReference> CreateImage(core::Stream& stream);
  SimpleSelection* Selection() const { return selection_.get(); }
  // The selection as a structure listener (found once per selection); null for none or
  // one that is no listener.
  IDocumentModelStructureChangedListener* SelectionStructureListener() const {
    return selectionListener_;
  }
  IStylesContainer* StylesContainer() override { return this; }
  SimpleFormattingMarkVisibilityOptions& FormattingMarkVisibilityOptions() const {
    return *formattingMarkVisibilityOptions_;
  }
  // The formatting marks show hidden text (false before the options exist).
  bool ShowsHiddenText() const {
    return formattingMarkVisibilityOptions_ && formattingMarkVisibilityOptions_->ShowHiddenText();
  }
  LastInsertedRunInfo& GetLastInsertedRunInfo() const { return *lastInsertedRunInfo_; }
  LastInsertedInlinePictureRunInfo& GetLastInsertedInlinePictureRunInfo() const {
    return *lastInsertedInlinePictureRunInfo_;
  }
  LastInsertedSeparatorRunInfo& GetLastInsertedSeparatorRunInfo() const {
    return *lastInsertedSeparatorRunInfo_;
  }

  // The styles container.
  CharacterStyleCollection& CharacterStyles() override { return *characterStyles_; }
  CharacterProperties& DefaultCharacterProperties() override {
    return *defaultCharacterProperties_;
  }
  ParagraphProperties& DefaultParagraphProperties() override {
    return *defaultParagraphProperties_;
  }
  ParagraphStyleCollection& ParagraphStyles() override { return *paragraphStyles_; }
  StyleLinkManager& GetStyleLinkManager() override { return *styleLinkManager_; }

  // The last inserted run info reset to no story: the next typed text makes a new run.
  void ResetMerging() override;
  void ForgetHistoryItems(const std::function<bool(const HistoryItem*)>& freed) override;
  // The active story is one of the referenced stories.
  bool ValidateActivePieceTable();
  // The model uses font substitution (no split by character set here).
  virtual bool GetUseFontSubstitution() const { return false; }

  // New formatting objects of the main story with the default info and no option set.
  std::unique_ptr<CharacterFormattingBase> CreateEmptyCharacterFormatting();
  std::unique_ptr<ParagraphFormattingBase> CreateEmptyParagraphFormatting();
  void ResetCharacterFormatting(CharacterFormattingBase& formatting);
  void ResetParagraphFormatting(ParagraphFormattingBase& formatting);
  // Inside one model update: redraw and relayout the runs, and restart spell checking
  // unless only formatting changed.
  void ResetSpellCheck(CustomPieceTable* pieceTable, int32_t startRunIndex, int32_t endRunIndex,
                       bool formattingOnly);
  void ResetSpellCheck(int32_t startRunIndex, int32_t endRunIndex, bool formattingOnly);
  void ResetUncheckedSpellIntervals();

  // The stories: the base's list and what the main story adds.
  std::vector<CustomPieceTable*> GetPieceTables(bool includeUnreferenced) override;
  void ResetDocumentFormattingCaches(ResetFormattingCacheType type) override;
  std::unique_ptr<CustomSection> CreateSection() override;
  HistoryItem* AddHistoryItem(std::unique_ptr<HistoryItem> item) override;

  virtual void NotifyNumberingListParagraphAdded(int32_t /*index*/) {}
  virtual void NotifyNumberingListParagraphRemoved(int32_t /*index*/) {}
  virtual void OnSectionInserted(int32_t /*sectionIndex*/) {}
  virtual void OnSectionRemoved(int32_t /*sectionIndex*/) {}
  virtual void RaiseHyperlinkInfoInserted(SimplePieceTable* /*pieceTable*/,
                                          int32_t /*fieldIndex*/) {}
  virtual void RaiseHyperlinkInfoDeleted(SimplePieceTable* /*pieceTable*/, int32_t /*fieldIndex*/) {
  }
  // Replaces (and frees) the selection, moving the subscription to the new one.
  virtual void SwitchToSelectionCore(std::unique_ptr<SimpleSelection> selection);

  // The structure notifications: the not-implemented error ("Not implemented"); the full
  // model handles them.
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override;
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override;
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override;
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override;
  void OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override;
  void OnRunSplit(CustomPieceTable*, int32_t, int32_t, int32_t) override;
  void OnRunJoined(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override;
  void OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) override;
  void OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) override;
  void OnFieldRemoved(CustomPieceTable*, int32_t) override;
  void OnFieldInserted(CustomPieceTable*, int32_t) override;
  void OnBeginMultipleRunSplit(CustomPieceTable*) override;
  void OnEndMultipleRunSplit(CustomPieceTable*) override;

  // The default properties' container: the main story; a change resets the stories'
  // formatting caches.
  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override {
    ResetDocumentFormattingCaches(ResetFormattingCacheType::Character);
  }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override;
  void OnParagraphPropertiesChanged() override {
    ResetDocumentFormattingCaches(ResetFormattingCacheType::Paragraph);
  }

  // On every selection change, and on one outside an update.
  Event OnInnerSelectionChanged;
  Event OnSelectionChanged;

 protected:
  // The construction steps, called by the most derived model's constructor; the history
  // is switched on at the end.
  void CreateModel();
  // The destruction steps, called first by the most derived model's destructor.
  void DestroyModel();

  CustomPieceTable* GetMainPart() const override;
  std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() override;
  std::unique_ptr<CustomSectionCollection> CreateSectionCollection() override;
  std::unique_ptr<CustomDocumentCapabilitiesOptions> CreateDocumentCapabilitiesOptions() override;
  std::unique_ptr<CustomDocumentCache> CreateDocumentCache() override;
  std::unique_ptr<DocumentHistory> CreateDocumentHistory() override;
  void DisposeDocumentObjects() override;
  void CreateDocumentObjects() override;
  void DestroyDocumentObjects() override;
  void CreateOptions() override;
  void SubscribeOptionsEvents() override;
  virtual void SubscribeDefaultPropertiesEvents();
  virtual void UnsubscribeDefaultPropertiesEvents();
  // The main story cleared, then the base (a new cache, the sections cleared), then merging
  // reset and the image cache emptied.
  void ClearDocumentContent() override;
  // The base, then new default properties, the settings and the styles.
  void ClearDocumentCore() override;
  virtual std::unique_ptr<SimpleFormattingMarkVisibilityOptions>
  CreateFormattingMarkVisibilityOptions();
  // Paragraph first, then character, with the model as container.
  virtual void CreateDefaultProperties();
  virtual void CreateStyles();
  // The full model creates its settings here.
  virtual void CreateDocumentSettings() {}
  // Both default properties at formatting cache item 1.
  virtual void InitializeDefaultProperties();
  virtual std::unique_ptr<ContentTypeBase> CreateMainContentType();

  void OnSelectionChangedCore();
  void OnFormattingMarkVisibilityChanged(const RichTextOptionsActions& actions);
  // Every story takes the show-hidden-text setting again and the whole document is laid
  // out anew, in one update.
  void RefreshShowHiddenText();

 private:
  ContentTypeBase* contentType_ = nullptr;  // owned through the model's content-type list
  bool forceNotifyStructureChanged_ = false;
  bool modelForExport_ = false;
  std::unique_ptr<ImageCache> imageCache_;
  std::unique_ptr<UnsafeDocumentModelEditor> unsafeEditor_;
  std::unique_ptr<CharacterStyleCollection> characterStyles_;
  std::unique_ptr<ParagraphStyleCollection> paragraphStyles_;
  std::unique_ptr<StyleLinkManager> styleLinkManager_;
  std::unique_ptr<CharacterProperties> defaultCharacterProperties_;
  std::unique_ptr<ParagraphProperties> defaultParagraphProperties_;
  uint64_t defaultCharacterRangeToken_ = 0;
  uint64_t defaultParagraphRangeToken_ = 0;
  std::unique_ptr<SimpleSelection> selection_;
  IDocumentModelStructureChangedListener* selectionListener_ = nullptr;
  uint64_t selectionChangedToken_ = 0;
  std::unique_ptr<SimpleFormattingMarkVisibilityOptions> formattingMarkVisibilityOptions_;
  uint64_t formattingMarkToken_ = 0;
  std::unique_ptr<LastInsertedRunInfo> lastInsertedRunInfo_;
  std::unique_ptr<LastInsertedInlinePictureRunInfo> lastInsertedInlinePictureRunInfo_;
  std::unique_ptr<LastInsertedSeparatorRunInfo> lastInsertedSeparatorRunInfo_;
};

}  // namespace qv::wp
