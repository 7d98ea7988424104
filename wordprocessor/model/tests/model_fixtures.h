// Small test-only stand-ins for the parts of a document that later layers supply: a
// value kind with its cache, a property owner, a story of paragraphs and runs, a
// section, a content type and a document model. Shared by the model tests and the
// model benchmark.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp::test {

// A formatting value: a font name compared without regard to case, a size compared as
// an IEEE value (0 equals -0) and some flags.
class TestValue : public CloneableOf<TestValue> {
 public:
  core::String FontName = u"Calibri";
  float Size = 11;
  uint32_t Flags = 0;

  // The cast is unchecked, so the source must be a TestValue or a subclass such as
  // TestDefaultValue.
  void CopyFrom(const Cloneable& source) override {
    const auto& s = static_cast<const TestValue&>(source);
    FontName = s.FontName;
    Size = s.Size;
    Flags = s.Flags;
  }
  // The default record (a subclass) counts as the same class.
  bool Equals(const Cloneable& other) const override {
    // An object of another class makes the cast yield null, and the comparison is then false
    // rather than an error.
    const auto* o = dynamic_cast<const TestValue*>(&other);
    return o && core::AsciiEqualsIgnoreCase(FontName, o->FontName) && Size == o->Size &&
           Flags == o->Flags;
  }
  // Equal values must hash alike or the cache could miss a match, so the name is hashed without
  // case, just as Equals compares it: "ARIAL" and "Arial" at the same size and flags give one
  // hash.
  size_t GetHashCode() const override {
    return HashCombine(HashCombine(HashStringIgnoreCase(FontName), HashFloat(Size)), Flags);
  }
};

// The kind's default record, a subclass as some kinds keep at items 0 and 1.
class TestDefaultValue : public TestValue {
 public:
  // A new instance keeps the subclass, yet Equals still matches it with a plain TestValue that has
  // the same fields.
  std::unique_ptr<Cloneable> CreateInstance() const override {
    return std::make_unique<TestDefaultValue>();
  }
};

class TestValueCache : public UniqueItemsCache<TestValue> {
 public:
  using UniqueItemsCache<TestValue>::UniqueItemsCache;

 protected:
  // The converter is ignored: the default item takes its values from the member initialisers,
  // Calibri at size 11 with no flags.
  std::unique_ptr<TestValue> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    return std::make_unique<TestDefaultValue>();
  }
};

class TestDocumentCache : public CustomDocumentCache {
 public:
  // Until this has run, values is null, and TestDocumentModel::Values() dereferences it without a
  // check.
  void Initialize(CustomDocumentModel* model) override {
    values = std::make_unique<TestValueCache>(model->GetUnitConverter(), model);
  }
  std::unique_ptr<TestValueCache> values;
};

class TestPieceTable;

// A paragraph with its position and run range set directly.
class TestParagraph : public ParagraphBase {
 public:
  // The index is fixed here and does not follow later changes to the collection, so the creator
  // must pass the slot the paragraph will occupy, as Build does with the current list size.
  TestParagraph(CustomPieceTable* pieceTable, int32_t index)
      : ParagraphBase(pieceTable), index_(index) {}
  int32_t FirstRunIndex() const override { return firstRun; }
  int32_t LastRunIndex() const override { return lastRun; }
  int32_t LogPosition() const override { return logPosition; }
  // The end is inclusive: a paragraph at position 4 with length 3 ends at 6, which is the position
  // of its mark.
  int32_t EndLogPosition() const override { return logPosition + Length() - 1; }
  int32_t Index() const override { return index_; }
  // Run indexes stay at -1 until Build, or a test, sets them.
  int32_t firstRun = -1;
  int32_t lastRun = -1;
  int32_t logPosition = 0;

 private:
  int32_t index_;
};

class TestParagraphCollection : public ParagraphBaseCollection {
 public:
  int32_t Count() const override { return static_cast<int32_t>(items.size()); }
  ParagraphBase* GetItemBase(int32_t index) const override {
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for
    // one past the end.
    return items.at(static_cast<size_t>(index)).get();
  }
  void Clear() override { items.clear(); }
  // Binary search that relies on paragraphs being in order with no gaps. After Build({{3}, {2}})
  // they cover 0 to 3 and 4 to 6: position 5 is past the first, so low becomes 1 and 1 is
  // returned. Position 7 leaves low at 2 and returns ~2, which is -3. A miss is thus always
  // negative and holds the insertion index; an empty collection gives -1.
  int32_t SearchByLogPosition(int32_t logPosition) const override {
    int32_t low = 0, high = Count() - 1;
    while (low <= high) {
      const int32_t middle = low + (high - low) / 2;
      const TestParagraph& p = *items[static_cast<size_t>(middle)];
      if (logPosition < p.logPosition)
        high = middle - 1;
      else if (logPosition >= p.logPosition + p.Length())
        low = middle + 1;
      else
        return middle;
    }
    return ~low;
  }
  // Null for an empty collection; DocumentEndLogPosition relies on the same answer from
  // GetLastCore.
  ParagraphBase* GetFirstCore() const override {
    return items.empty() ? nullptr : items.front().get();
  }
  ParagraphBase* GetLastCore() const override {
    return items.empty() ? nullptr : items.back().get();
  }
  std::vector<std::unique_ptr<TestParagraph>> items;
};

class TestRun : public RunBase {
 public:
  using RunBase::RunBase;
  int calculations = 0;

 protected:
  // Each calculation returns a new number, starting at 1, so a repeated index shows that a cached
  // one was used and a changed index shows that it was calculated again.
  int32_t CalculateFontCacheIndex() override { return ++calculations; }
};

// The paragraph mark is the last run of each paragraph, with length 1.
class TestParagraphMarkRun : public TestRun {
 public:
  TestParagraphMarkRun(ParagraphBase* paragraph, int32_t startIndex)
      : TestRun(paragraph, startIndex, 1) {}
  bool IsValidLength(int32_t length) const override { return length == 1; }
};

class TestPieceTable : public CustomPieceTable {
 public:
  using CustomPieceTable::CustomPieceTable;

  // Paragraphs of the given run lengths; each ends with a paragraph-mark run.
  void Build(const std::vector<std::vector<int32_t>>& paragraphs) {
    // Old content goes first, since the positions and run indexes below are counted from an empty
    // story.
    Clear();
    auto& list = static_cast<TestParagraphCollection&>(Paragraphs()).items;
    // Both counters advance by the run lengths plus one for each mark. Build({{3, 2}, {4}}) puts
    // the first paragraph at position 0 with runs 0 to 2 starting at 0, 3 and 5, and the second at
    // position 6 with runs 3 and 4 starting at 6 and 10.
    int32_t position = 0, bufferIndex = 0;
    for (const auto& runLengths : paragraphs) {
      auto paragraph = std::make_unique<TestParagraph>(this, static_cast<int32_t>(list.size()));
      paragraph->logPosition = position;
      // Read before any run is added. A paragraph with no run lengths therefore has firstRun equal
      // to lastRun, both naming its mark.
      paragraph->firstRun = Runs().Count();
      int32_t length = 0;
      for (const int32_t runLength : runLengths) {
        // The run receives the paragraph's raw address. Moving the unique_ptr into the list later
        // does not move the paragraph itself, so that address stays valid.
        Runs().Add(std::make_unique<TestRun>(paragraph.get(), bufferIndex, runLength));
        bufferIndex += runLength;
        length += runLength;
      }
      Runs().Add(std::make_unique<TestParagraphMarkRun>(paragraph.get(), bufferIndex++));
      paragraph->lastRun = Runs().Count() - 1;
      // The mark counts towards the length, so run lengths 3 and 2 make a paragraph of length 6.
      paragraph->SetLength(length + 1);
      position += length + 1;
      list.push_back(std::move(paragraph));
    }
  }

  int32_t DocumentStartLogPosition() const override { return 0; }
  // This is the position of the last paragraph mark, not one past it: for Build({{3, 2}, {4}}) it
  // is 6 + 5 - 1 = 10. With no paragraphs it is 0.
  int32_t DocumentEndLogPosition() const override {
    const ParagraphBase* last = Paragraphs().GetLastCore();
    return last ? last->EndLogPosition() : 0;
  }
  // Only the paragraph count matters, so a single paragraph counts as empty whatever text its runs
  // hold.
  bool IsEmpty() const override { return Paragraphs().Count() <= 1; }
  void AddPieceTables(std::vector<CustomPieceTable*>&, bool) override {}
  bool CanEditRange(int32_t, int32_t) override { return true; }
  void ResetParagraphs(int32_t, int32_t) override {}

 protected:
  std::unique_ptr<ParagraphBaseCollection> CreateParagraphCollection() override {
    return std::make_unique<TestParagraphCollection>();
  }
  std::unique_ptr<RunCollection> CreateRunCollection() override {
    return std::make_unique<RunCollection>();
  }
};

class TestContentType : public ContentTypeBase {
 public:
  using ContentTypeBase::ContentTypeBase;
  void FixLastParagraphOfLastSection(int32_t) override {}
};

class TestSection : public CustomSection {
 public:
  // Both paragraph indexes are stored as given, without a range check; CreateSection passes -1 for
  // each, and its caller has to set real ones.
  TestSection(CustomDocumentModel* model, int32_t first, int32_t last) : CustomSection(model) {
    SetFirstParagraphIndex(first);
    SetLastParagraphIndex(last);
  }
  void SubscribeInnerObjectsEvents() override {}
  void UnsubscribeInnerObjectsEvents() override {}
  void SubscribeHeadersFootersEvents() override {}
  void UnsubscribeHeadersFootersEvents() override {}
};

// A document model whose main story is a TestPieceTable. It records the run ranges of
// the changes applied to it and adds history items to its history.
class TestDocumentModel : public CustomDocumentModel {
 public:
  struct AppliedChange {
    DocumentModelChangeActions Actions;
    int32_t First, Last;
  };

  // Virtual calls made from this body reach the overrides below, which supply the cache, history
  // and collections. The content type comes last, so GetMainPart returns null during the earlier
  // steps.
  TestDocumentModel() {
    Initialize();
    SubscribeOptionsEvents();
    ClearDocumentContent();
    SwitchToNormalHistory(false);
    mainContentType_ = new TestContentType(this);  // the model's content-type list owns it
  }
  // Teardown is started here because this class's overrides are out of reach once the base
  // destructor runs. The content type pointer is cleared and not deleted, as it is not owned here.
  ~TestDocumentModel() override {
    BeginDestruction();
    DisposeCore();
    DestroyDocumentObjects();
    mainContentType_ = nullptr;
  }

  // The cast holds because CreatePieceTable makes nothing but TestPieceTable objects.
  TestPieceTable* Main() const {
    return static_cast<TestPieceTable*>(mainContentType_->PieceTable());
  }
  TestValueCache& Values() const { return *static_cast<TestDocumentCache*>(Cache())->values; }

  HistoryItem* AddHistoryItem(std::unique_ptr<HistoryItem> item) override {
    return History()->Add(std::move(item));
  }
  RichTextDocumentFormat AutodetectDocumentFormat(const core::String&, bool) override {
    return RichTextDocumentFormat::Undefined;
  }
  void ApplyChanges(CustomPieceTable*, DocumentModelChangeType, int32_t, int32_t) override {}
  void ApplyChangesCore(CustomPieceTable*, DocumentModelChangeActions actions, int32_t first,
                        int32_t last) override {
    // With recordChanges off the vector stops growing while appliedCount goes on counting, which
    // keeps long runs from piling up records.
    if (recordChanges) applied.push_back({actions, first, last});
    ++appliedCount;
  }
  void ApplySectionFormatting(int32_t, int32_t, SectionPropertyModifierBase*) override {}
  std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) override {
    return std::make_unique<TestPieceTable>(this, contentType);
  }
  std::unique_ptr<CustomSection> CreateSection() override {
    return std::make_unique<TestSection>(this, -1, -1);
  }
  void ResetDocumentFormattingCaches(ResetFormattingCacheType) override {}
  // Every paragraph is reported as belonging to section 0, whatever sections the model holds.
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return 0; }

  using CustomDocumentModel::SubscribeHistoryEvents;
  std::vector<AppliedChange> applied;
  bool recordChanges = true;
  int64_t appliedCount = 0;
  int operationsCompleted = 0;
  int modifiedChanges = 0;
  int mergingResets = 0;
  void ResetMerging() override { ++mergingResets; }

 protected:
  std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() override {
    return std::make_unique<CustomDocumentModelDeferredChanges>(this);
  }
  std::unique_ptr<CustomSectionCollection> CreateSectionCollection() override {
    return std::make_unique<CustomSectionCollection>();
  }
  CustomPieceTable* GetMainPart() const override {
    // The null check covers calls that arrive while the constructor has not yet created the
    // content type.
    return mainContentType_ ? mainContentType_->PieceTable() : nullptr;
  }
  std::unique_ptr<CustomDocumentCapabilitiesOptions> CreateDocumentCapabilitiesOptions() override {
    return std::make_unique<SimpleDocumentCapabilitiesOptions>();
  }
  std::unique_ptr<CustomDocumentCache> CreateDocumentCache() override {
    return std::make_unique<TestDocumentCache>();
  }
  std::unique_ptr<DocumentHistory> CreateDocumentHistory() override {
    // The options may still be null when the history is created; that case falls through to the
    // normal history, and only an explicit ban on undo selects the disabled one.
    if (DocumentCapabilities() && !DocumentCapabilities()->UndoAllowed())
      return std::make_unique<DisabledHistory>(this);
    return std::make_unique<DocumentHistory>(this);
  }
  void OnHistoryOperationCompleted(void*, EventArgs&) override { ++operationsCompleted; }
  void OnHistoryModifiedChanged(void*, EventArgs&) override { ++modifiedChanges; }

 private:
  TestContentType* mainContentType_ = nullptr;
};

// Property objects over the test kind, owned by something that reports a run range.
class TestProperties : public RichTextIndexBasedObject<TestValue> {
 public:
  // The owner is kept as a raw pointer and must outlive this object.
  TestProperties(CustomPieceTable* pieceTable, IObtainAffectedRangeListener* owner)
      : RichTextIndexBasedObject<TestValue>(pieceTable), owner_(owner) {}

  IObtainAffectedRangeListener* GetObtainAffectedRangeListener() override { return owner_; }

  static constexpr DocumentModelChangeActions kSizeActions{
      DocumentModelChangeAction::Redraw, DocumentModelChangeAction::ResetPrimaryLayout};
  // The lambda edits the value it is handed and returns the change actions for that edit. The size
  // travels as a separate argument, so the lambda needs no capture.
  void SetSize(float size) {
    SetPropertyValue(
        [](TestValue& v, float s) {
          v.Size = s;
          return kSizeActions;
        },
        size);
  }
  void SetFontName(const core::String& name) {
    SetPropertyValue(
        [](TestValue& v, const core::String& n) {
          // A name change returns only ResetSecondaryLayout, unlike a size change, so a test can
          // tell from the recorded actions which setter ran.
          v.FontName = n;
          return DocumentModelChangeActions{DocumentModelChangeAction::ResetSecondaryLayout};
        },
        name);
  }

  int indexChanges = 0;
  int assigns = 0;

 protected:
  // The cast is unchecked: these properties work only in a piece table whose model is a
  // TestDocumentModel.
  UniqueItemsCache<TestValue>& GetCache(CustomDocumentModel* model) const override {
    return static_cast<TestDocumentModel*>(model)->Values();
  }
  // Neither setter returns ResetAllPrimaryLayout, which sets the actions of a batch apart from
  // those of a single change.
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return {DocumentModelChangeAction::Redraw, DocumentModelChangeAction::ResetAllPrimaryLayout};
  }
  void OnIndexChanged() override { ++indexChanges; }
  void OnEndAssign() override { ++assigns; }

 private:
  IObtainAffectedRangeListener* owner_;
};

// An owner that reports a fixed run range.
class TestRangeOwner : public IObtainAffectedRangeListener {
 public:
  TestRangeOwner(int32_t first, int32_t last) : first_(first), last_(last) {}
  // The same range is reported whichever object asks, so the run range expected in a test is
  // simply the constructor's two arguments.
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    args.SetStart(first_);
    args.SetEnd(last_);
  }

 private:
  int32_t first_, last_;
};

}  // namespace qv::wp::test
