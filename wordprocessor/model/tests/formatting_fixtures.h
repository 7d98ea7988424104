// Test stand-ins for the formatting tests: a document model with the full document
// cache and switchable capabilities, and property owners that report a run range.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tests/model_fixtures.h"

namespace qv::wp::test {

// Every capability the formatting Parts consult, each switchable.
class FormattingCapabilities : public SimpleDocumentCapabilitiesOptions {
 public:
  // Everything is allowed at first, so a test switches off just the one capability it is about.
  bool characterStyles = true, paragraphStyles = true, tabs = true, frames = true;
  bool CharacterStyleAllowed() const override { return characterStyles; }
  bool ParagraphStyleAllowed() const override { return paragraphStyles; }
  bool ParagraphTabsAllowed() const override { return tabs; }
  bool ParagraphFramesAllowed() const override { return frames; }
};

// Paragraphs and runs with style indexes, set undoably as the story's will be.
class StyledParagraph : public TestParagraph, public IStyledParagraph {
 public:
  using TestParagraph::TestParagraph;
  int32_t ParagraphStyleIndex() const override { return styleIndex; }
  // Setting the current index again returns early and leaves no undo step. Otherwise the item gets
  // the new index, the old one and the paragraph's position, and is executed through the pointer
  // AddHistoryItem returns, because ownership has moved to the history by then.
  void SetParagraphStyleIndex(int32_t index) override {
    if (index == styleIndex) return;
    CustomDocumentModel* model = PieceTable()->DocumentModel();
    model->BeginUpdate();
    model
        ->AddHistoryItem(std::make_unique<ChangeParagraphStyleIndexHistoryItem>(
            PieceTable(), index, styleIndex, Index()))
        ->Execute();
    model->EndUpdate();
  }
  // Writes the index directly, with no history item and no update around it, so it must not be
  // used for a change that should be undoable.
  void SetParagraphStyleIndexCore(int32_t index) override { styleIndex = index; }
  int32_t styleIndex = 0;
};

class StyledRun : public TestRun, public IStyledRun {
 public:
  using TestRun::TestRun;
  int32_t CharacterStyleIndex() const override { return styleIndex; }
  // Works as the paragraph setter does, but the item finds its target by run index.
  void SetCharacterStyleIndex(int32_t index) override {
    if (index == styleIndex) return;
    CustomDocumentModel* model = PieceTable()->DocumentModel();
    model->BeginUpdate();
    model
        ->AddHistoryItem(std::make_unique<ChangeCharacterStyleIndexHistoryItem>(
            PieceTable(), index, styleIndex, GetRunIndex()))
        ->Execute();
    model->EndUpdate();
  }
  void SetCharacterStyleIndexCore(int32_t index) override { styleIndex = index; }
  int32_t styleIndex = 0;
};

class StyledPieceTable : public TestPieceTable {
 public:
  using TestPieceTable::TestPieceTable;
  // Paragraphs of one text run (length 3) and the paragraph mark each.
  void BuildStyled(int32_t paragraphCount) {
    // Old content goes first, so a second call replaces the story instead of adding to it.
    Clear();
    auto& list = static_cast<TestParagraphCollection&>(Paragraphs()).items;
    for (int32_t i = 0; i < paragraphCount; ++i) {
      auto paragraph = std::make_unique<StyledParagraph>(this, i);
      // Each paragraph covers four positions, three of text and one for the mark. Paragraph 2
      // starts at 8, its text covers 8 to 10 and its mark is at 11.
      paragraph->logPosition = i * 4;
      // The first run index is the run count before the two runs are added, and the last is the
      // count after them minus 1. Paragraph 2 therefore owns runs 4 and 5.
      paragraph->firstRun = Runs().Count();
      Runs().Add(std::make_unique<StyledRun>(paragraph.get(), i * 4, 3));
      Runs().Add(std::make_unique<TestParagraphMarkRun>(paragraph.get(), i * 4 + 3));
      paragraph->lastRun = Runs().Count() - 1;
      paragraph->SetLength(4);
      list.push_back(std::move(paragraph));
    }
  }
  // The cast is unchecked and holds only for paragraphs made by BuildStyled.
  StyledParagraph& Paragraph(int32_t i) {
    return static_cast<StyledParagraph&>(*Paragraphs().GetItemBase(i));
  }
  // Valid for even indexes after BuildStyled, as each odd one is a paragraph mark run and not a
  // StyledRun.
  StyledRun& Run(int32_t i) { return static_cast<StyledRun&>(*Runs().Items(i)); }
};

// A model over a TestPieceTable main story with a DocumentCache. It records the
// change actions applied to run ranges.
class FormattingModel : public CustomDocumentModel {
 public:
  struct AppliedChange {
    DocumentModelChangeActions Actions;
    int32_t First, Last;
  };

  // Setup runs in this constructor body, not in the base constructor, because the virtual Create
  // functions below can be reached only once this class is under construction. The content type
  // has to exist before ClearDocumentContent, and normal history comes last, so tests start with a
  // count of 0.
  FormattingModel() {
    Initialize();
    SubscribeOptionsEvents();
    mainContentType_ = new TestContentType(this);  // the content-type list owns it
    ClearDocumentContent();
    SwitchToNormalHistory(false);
  }
  // Teardown happens here while the overrides of this class can still be called; in the base
  // destructor they no longer can. The content type pointer is only cleared, never deleted, since
  // it is not owned.
  ~FormattingModel() override {
    BeginDestruction();
    DisposeCore();
    DestroyDocumentObjects();
    mainContentType_ = nullptr;
  }

  // The cast relies on CreatePieceTable, which makes every piece table of this model a
  // StyledPieceTable.
  StyledPieceTable* Main() const {
    return static_cast<StyledPieceTable*>(mainContentType_->PieceTable());
  }
  // This cast and the one for the capabilities hold because the Create functions below return
  // exactly these types.
  DocumentCache& Caches() const { return static_cast<DocumentCache&>(*Cache()); }
  FormattingCapabilities& Capabilities() const {
    return static_cast<FormattingCapabilities&>(*DocumentCapabilities());
  }
  int32_t HistoryCount() const { return History()->Count(); }

  // Hands ownership to the history and returns the plain pointer, so that the caller can execute
  // the item.
  HistoryItem* AddHistoryItem(std::unique_ptr<HistoryItem> item) override {
    return History()->Add(std::move(item));
  }
  RichTextDocumentFormat AutodetectDocumentFormat(const core::String&, bool) override {
    return RichTextDocumentFormat::Undefined;
  }
  // Changes given by type are dropped; only those that arrive with their actions in
  // ApplyChangesCore are recorded.
  void ApplyChanges(CustomPieceTable*, DocumentModelChangeType, int32_t, int32_t) override {}
  void ApplyChangesCore(CustomPieceTable*, DocumentModelChangeActions actions, int32_t first,
                        int32_t last) override {
    // Actions are noted but not carried out. Turning recordChanges off keeps preparation steps out
    // of the list.
    if (recordChanges) applied.push_back({actions, first, last});
  }
  void ApplySectionFormatting(int32_t, int32_t, SectionPropertyModifierBase*) override {}
  std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) override {
    return std::make_unique<StyledPieceTable>(this, contentType);
  }
  std::unique_ptr<CustomSection> CreateSection() override {
    return std::make_unique<TestSection>(this, -1, -1);
  }
  // Only counts the requests, so a test can check that a reset was asked for.
  void ResetDocumentFormattingCaches(ResetFormattingCacheType) override { ++cacheResets; }
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return 0; }
  std::vector<CustomPieceTable*> GetPieceTables(bool) override { return {Main()}; }

  using CustomDocumentModel::ClearDocumentContent;
  std::vector<AppliedChange> applied;
  bool recordChanges = true;
  int cacheResets = 0;

 protected:
  std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() override {
    return std::make_unique<CustomDocumentModelDeferredChanges>(this);
  }
  std::unique_ptr<CustomSectionCollection> CreateSectionCollection() override {
    return std::make_unique<CustomSectionCollection>();
  }
  CustomPieceTable* GetMainPart() const override {
    // The null check covers calls made while the constructor has not yet set the content type.
    return mainContentType_ ? mainContentType_->PieceTable() : nullptr;
  }
  std::unique_ptr<CustomDocumentCapabilitiesOptions> CreateDocumentCapabilitiesOptions() override {
    return std::make_unique<FormattingCapabilities>();
  }
  std::unique_ptr<CustomDocumentCache> CreateDocumentCache() override {
    return std::make_unique<DocumentCache>();
  }
  void OnHistoryOperationCompleted(void*, EventArgs&) override {}
  void OnHistoryModifiedChanged(void*, EventArgs&) override {}

 private:
  TestContentType* mainContentType_ = nullptr;
};

// An owner of character properties covering a fixed run range.
class CharacterOwner : public ICharacterPropertiesContainer, public IObtainAffectedRangeListener {
 public:
  // The properties object receives this while the owner is still being built. The private table
  // and range are declared above it and so are set by then; moving the members would change that.
  CharacterOwner(CustomPieceTable* pieceTable, int32_t first = 0, int32_t last = 0)
      : pieceTable_(pieceTable), first_(first), last_(last), properties(this) {}
  CustomPieceTable* GetPropertiesPieceTable() override { return pieceTable_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override {
    // The item is given the address of this owner's properties, so the owner has to outlive any
    // undo or redo that uses the item.
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties);
  }
  void OnCharacterPropertiesChanged() override { ++changes; }
  // Answers with the fixed range from the constructor, which is how a test recognises its owner in
  // the recorded changes.
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    args.SetStart(first_);
    args.SetEnd(last_);
  }

 private:
  CustomPieceTable* pieceTable_;
  int32_t first_, last_;

 public:
  CharacterProperties properties;
  int changes = 0;
};

// An owner of paragraph, tab and frame properties covering a fixed run range.
class ParagraphOwner : public IParagraphPropertiesContainer, public IObtainAffectedRangeListener {
 public:
  // Paragraph, tab and frame properties share this one container and thus the same piece table and
  // run range. The default range is the single run 0.
  ParagraphOwner(CustomPieceTable* pieceTable, int32_t first = 0, int32_t last = 0)
      : pieceTable_(pieceTable),
        first_(first),
        last_(last),
        properties(this),
        tabs(this),
        frame(this) {}
  CustomPieceTable* GetPropertiesPieceTable() override { return pieceTable_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties);
  }
  // Frame setters reach this counter too, while tab setters leave it at 0.
  void OnParagraphPropertiesChanged() override { ++changes; }
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    args.SetStart(first_);
    args.SetEnd(last_);
  }

 private:
  CustomPieceTable* pieceTable_;
  int32_t first_, last_;

 public:
  ParagraphProperties properties;
  TabProperties tabs;
  FrameProperties frame;
  int changes = 0;
};

// A table or cell properties object as the tables will be: use flags set by
// BeginChanging, transactions around single changes, collected actions inside a
// properties update.
class TablePropertiesOwner : public ICellMarginsContainer {
 public:
  // The margin, width, height and border units are declared after the flags and counters, so those
  // already have their start values when the units receive this.
  TablePropertiesOwner(CustomDocumentModel* model, CustomPieceTable* pieceTable)
      : model_(model),
        margins(pieceTable, this),
        preferredWidth(pieceTable, this),
        height(pieceTable, this),
        left(pieceTable, this) {}
  void BeginChanging(Properties property) override {
    // The property's number is its bit position, so 1ull is needed for numbers from 32 on, and
    // numbers must stay below 64.
    used |= 1ull << static_cast<unsigned>(property);
    ++beginChanging;
    // A single change gets its own transaction. Inside a properties update the outer transaction
    // is already open and is used instead.
    if (updates == 0) model_->History()->BeginTransaction();
  }
  void EndChanging() override {
    ++endChanging;
    // Uses the same condition as BeginChanging, so an update must not start or end between the two
    // calls, or the transactions would no longer pair up.
    if (updates == 0) model_->History()->EndTransaction();
  }
  void BeginPropertiesUpdate() override {
    // Updates may nest. Only the outermost one opens a transaction and empties the collected
    // actions.
    if (updates++ == 0) {
      model_->History()->BeginTransaction();
      collected = {};
    }
  }
  void EndPropertiesUpdate() override {
    // The last end reports the combined actions as one entry, or none if nothing was collected.
    // Two changes inside one update thus add a single element to applied.
    if (--updates == 0) {
      if (!collected.Empty()) applied.push_back(collected);
      model_->History()->EndTransaction();
    }
  }
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    args.SetStart(0);
    args.SetEnd(9);
  }
  void ResetPropertyUse(Properties property) override {
    // Clears just this property's bit and opens no transaction.
    used &= ~(1ull << static_cast<unsigned>(property));
  }
  void ApplyChanges(DocumentModelChangeActions actions) override {
    // Empty action sets are skipped, so the size of applied counts only changes with an effect.
    if (actions.Empty()) return;
    if (updates > 0)
      collected |= actions;
    else
      applied.push_back(actions);
  }
  // Shifts the property's bit down to position 0 and tests it, the reverse of what BeginChanging
  // sets.
  bool Uses(Properties p) const { return (used >> static_cast<unsigned>(p)) & 1; }
  bool GetUseLeftMargin() const override { return Uses(Properties::LeftMargin); }
  bool GetUseRightMargin() const override { return Uses(Properties::RightMargin); }
  bool GetUseTopMargin() const override { return Uses(Properties::TopMargin); }
  bool GetUseBottomMargin() const override { return Uses(Properties::BottomMargin); }

 private:
  CustomDocumentModel* model_;

 public:
  uint64_t used = 0;
  int beginChanging = 0, endChanging = 0, updates = 0;
  DocumentModelChangeActions collected;
  std::vector<DocumentModelChangeActions> applied;
  CellMargins margins;
  PreferredWidth preferredWidth;
  HeightUnit height;
  LeftBorder left;
};

// A model holding its styles and defaults, as the story core's simple model will.
class StylesModel : public FormattingModel,
                    public IStylesContainer,
                    public ICharacterPropertiesContainer,
                    public IParagraphPropertiesContainer {
 public:
  // The base model, with its document and history, is complete before these members are built.
  // They follow their declaration order, so the defaults exist before the style collections and
  // the link manager, and they are destroyed before the base tears the document down.
  StylesModel()
      : defaultCharacter_(std::make_unique<CharacterProperties>(this)),
        defaultParagraph_(std::make_unique<ParagraphProperties>(this)),
        characterStyles_(std::make_unique<CharacterStyleCollection>(this)),
        paragraphStyles_(std::make_unique<ParagraphStyleCollection>(this)),
        links_(std::make_unique<StyleLinkManager>(this)) {}

  // This and the other accessors dereference owned pointers, so they may be called only after the
  // constructor has filled them.
  CharacterStyleCollection& CharacterStyles() override { return *characterStyles_; }
  CharacterProperties& DefaultCharacterProperties() override { return *defaultCharacter_; }
  ParagraphProperties& DefaultParagraphProperties() override { return *defaultParagraph_; }
  ParagraphStyleCollection& ParagraphStyles() override { return *paragraphStyles_; }
  StyleLinkManager& GetStyleLinkManager() override { return *links_; }

  // Both default property objects belong to the main piece table, so their changes go to this
  // model's history.
  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override {
    // Each Create function ties its item to the matching defaults; mixing them up would undo the
    // wrong object.
    return std::make_unique<IndexChangedHistoryItem>(MainPart(), defaultCharacter_.get());
  }
  void OnCharacterPropertiesChanged() override {}
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override {
    return std::make_unique<IndexChangedHistoryItem>(MainPart(), defaultParagraph_.get());
  }
  void OnParagraphPropertiesChanged() override {}

 private:
  std::unique_ptr<CharacterProperties> defaultCharacter_;
  std::unique_ptr<ParagraphProperties> defaultParagraph_;
  std::unique_ptr<CharacterStyleCollection> characterStyles_;
  std::unique_ptr<ParagraphStyleCollection> paragraphStyles_;
  std::unique_ptr<StyleLinkManager> links_;
};

}  // namespace qv::wp::test
