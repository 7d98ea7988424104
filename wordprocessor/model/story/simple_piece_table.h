// One story of a document: the append-only text buffer, the runs over it, the
// paragraphs in the paragraph tree, the fields and the hyperlink infos. The story
// answers the structural queries, inserts text, marks and objects (splitting, joining
// and merging runs), and keeps paragraphs and fields in step with every structural
// change the history items report to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/units/chunked_string_builder.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class DeleteContentOperation;
class FontCharacterSet;
class HistoryItem;
class MergedCharacterProperties;
class RunPropertyModifierBase;
class IInlineCustomObject;
class InlinePictureRun;
class InputPosition;
class IInlineCustomObject;
class ObjectInserter;
class OfficeImage;
class OfficeImageReference;
class SimpleDocumentModel;
class SimpleTextRunsDeletedHistoryItem;
class Table;

// What was inserted last, so that the next insertion at the same place can extend it.
// The document model holds one of each kind for all its stories.
class LastInsertedRunInfoBase {
 public:
  LastInsertedRunInfoBase() { Reset(nullptr); }
  virtual ~LastInsertedRunInfoBase() = default;

  // The story kept, the run forgotten; the history item stays.
  virtual void Reset(SimplePieceTable* pieceTable) {
    pieceTable_ = pieceTable;
    run_ = nullptr;
    runIndex_ = -1;
  }
  // The history item that inserted the run (not owned).
  HistoryItem* GetHistoryItem() const { return historyItem_; }
  void SetHistoryItem(HistoryItem* value) { historyItem_ = value; }
  // When the history item is about to be freed: it is dropped and the info reset, so that
  // nothing merges into it.
  void ForgetHistoryItem(const std::function<bool(const HistoryItem*)>& freed) {
    if (!historyItem_ || !freed(historyItem_)) return;
    Reset(nullptr);
    historyItem_ = nullptr;
  }
  SimplePieceTable* PieceTable() const { return pieceTable_; }
  TextRunBase* Run() const { return run_; }
  void SetRun(TextRunBase* value) { run_ = value; }
  int32_t RunIndex() const { return runIndex_; }
  void SetRunIndex(int32_t value) { runIndex_ = value; }

 private:
  HistoryItem* historyItem_ = nullptr;
  SimplePieceTable* pieceTable_ = nullptr;
  TextRunBase* run_ = nullptr;
  int32_t runIndex_ = -1;
};

class LastInsertedRunInfo : public LastInsertedRunInfoBase {
 public:
  LastInsertedRunInfo() { Reset(nullptr); }
  void Reset(SimplePieceTable* pieceTable) override {
    LastInsertedRunInfoBase::Reset(pieceTable);
    logPosition_ = -1;
  }
  // Right after the text inserted last; -1 after a reset.
  int32_t LogPosition() const { return logPosition_; }
  void SetLogPosition(int32_t value) { logPosition_ = value; }
  // Holds the executed item of a text insertion that no history keeps (while loading), since
  // text appended to its run updates it; the one held before is freed, and let go of first so
  // that nothing merges into it if the new item fails before it takes its place.
  void HoldUnrecordedItem(std::unique_ptr<HistoryItem> item) {
    if (const HistoryItem* replaced = unrecordedItem_.get(); replaced && replaced != item.get())
      ForgetHistoryItem([replaced](const HistoryItem* held) { return held == replaced; });
    unrecordedItem_ = std::move(item);
  }
  // The held item given back, for the next unrecorded insertion to fill again.
  std::unique_ptr<HistoryItem> TakeUnrecordedItem() { return std::move(unrecordedItem_); }

 private:
  int32_t logPosition_ = -1;
  std::unique_ptr<HistoryItem> unrecordedItem_;
};

class LastInsertedInlinePictureRunInfo : public LastInsertedRunInfoBase {};
class LastInsertedSeparatorRunInfo : public LastInsertedRunInfoBase {};
class LastInsertedFloatingObjectAnchorRunInfo : public LastInsertedRunInfoBase {};

// Invariants (every insertion, split, join and removal keeps them): runs are in document
// order and the paragraphs' run ranges partition them; every paragraph ends with its
// mark; a paragraph's length is the sum of its runs' and its log position the sum of the
// lengths before it; every run's buffer stretch holds its kind's characters (the buffer
// only grows while editing); fields follow run insertions and removals.
class SimplePieceTable : public CustomPieceTable, public IDocumentModelStructureChangedListener {
 public:
  SimplePieceTable(CustomDocumentModel* documentModel, ContentTypeBase* contentType);
  ~SimplePieceTable() override;

  SimpleDocumentModel* DocumentModel() const;
  SimpleParagraphCollection& Paragraphs() {
    return static_cast<SimpleParagraphCollection&>(CustomPieceTable::Paragraphs());
  }
  const SimpleParagraphCollection& Paragraphs() const {
    return static_cast<const SimpleParagraphCollection&>(CustomPieceTable::Paragraphs());
  }
  TextRunCollection& Runs() { return static_cast<TextRunCollection&>(CustomPieceTable::Runs()); }
  const TextRunCollection& Runs() const {
    return static_cast<const TextRunCollection&>(CustomPieceTable::Runs());
  }
  FieldCollectionBase& Fields() const { return *fields_; }
  HyperlinkInfoCollection& HyperlinkInfos() const { return *hyperlinkInfos_; }
  ChunkedStringBuilder& TextBuffer() const { return *textBuffer_; }
  // The empty filter while the model's formatting marks show hidden text, else the
  // visible-text filter.
  VisibleTextFilterBase* VisibleTextFilter() const { return visibleTextFilter_.get(); }
  ObjectInserter& TextInserter() const { return *textInserter_; }
  ObjectInserter& ParagraphInserter() const { return *paragraphInserter_; }

  // The model's infos, reset to this story first when they belong to another one (so
  // merging never crosses stories).
  LastInsertedRunInfo& GetLastInsertedRunInfo();
  LastInsertedInlinePictureRunInfo& GetLastInsertedInlinePictureRunInfo();
  LastInsertedSeparatorRunInfo& GetLastInsertedSeparatorRunInfo();

  int32_t MultipleRunSplitCount() const { return multipleRunSplitCount_; }

  // Listeners that follow the story's structure (position anchors and the like), told of
  // every structure change after paragraphs and fields, except while a loader fills the
  // model. Not owned; a listener removes itself before it goes.
  void AddStructureChangedDependent(IDocumentModelStructureChangedListener* listener);
  void RemoveStructureChangedDependent(IDocumentModelStructureChangedListener* listener);

  // Clears paragraphs and runs, then the fields, the hyperlink infos and the buffer.
  void Clear() override;
  // Every paragraph (and its runs) forgets the cached formatting of the kind.
  void ResetFormattingCaches(ResetFormattingCacheType type);
  // The empty filter while hidden text is shown, else the visible-text filter.
  virtual void SetShowHiddenText(bool show);
  virtual std::unique_ptr<FieldCollectionBase> CreateFieldCollection();
  virtual std::unique_ptr<ObjectInserter> CreateTextInserter();
  virtual std::unique_ptr<SimpleTextRunsDeletedHistoryItem> CreateRunsDeletedHistoryItem();
  // Restarts spell checking; nothing here.
  virtual void ResetUncheckedIntervals() {}
  // Numbering belongs to the full story; nothing here.
  virtual void AddParagraphToList(int32_t paragraphIndex, int32_t numberingListIndex,
                                  int32_t listLevelIndex);
  // `markRunIndex` is the new paragraph mark's run, or -1 when not known.
  virtual void ApplyNumberingToInsertedParagraph(int32_t /*paragraphIndex*/,
                                                 int32_t /*markRunIndex*/) {}
  virtual void RemoveNumberingFromParagraph(SimpleParagraph* /*paragraph*/) {}
  virtual Table* GetTableCore(int32_t /*index*/) const { return nullptr; }
  // The full story inserts the symbol run; nothing here.
  virtual void InsertFieldSymbolResult(int32_t /*logPosition*/, char16_t /*symbol*/) {}
  virtual std::unique_ptr<SimpleParagraph> CreateParagraph();
  virtual bool SupportFieldCommonStringFormat() const { return false; }
  // The not-implemented error: the full story supplies the operation.
  virtual std::unique_ptr<DeleteContentOperation> CreateDeleteContentOperation();

  // Text of runs.
  // The range text inside the start position's run between the two offsets.
  String GetTextFromSingleRun(const FormatterPosition& start, const FormatterPosition& end) const;
  String GetRunText(int32_t runIndex) const;
  String GetRunNonEmptyText(int32_t runIndex) const;
  String GetRunPlainText(int32_t runIndex) const;

  // Fields.
  // The field ending at the run, else the first ending after it; ~Count when none does.
  int32_t FindFieldIndexByRunIndexCore(int32_t runIndex) const;
  // The innermost field holding the run that satisfies the predicate; the complement of
  // the core search's index when none does.
  int32_t FindFieldIndexByRunIndex(int32_t runIndex,
                                   const std::function<bool(const Field&)>& predicate) const;
  int32_t FindFieldIndexByRunIndex(int32_t runIndex) const;
  Field* FindFieldByRunIndex(int32_t runIndex) const;
  // Whether the log range [start, end) holds some but not all marks of a field, or the code
  // end of a field around it: a field made over such a range would cut that field.
  bool CutsAField(int32_t start, int32_t end);
  std::vector<int32_t> GetChildFieldIndexes(const Field& field) const;
  int32_t GetInsertIndex(const Field& field) const;
  // From the code start run to the start of the result end run (caller frees).
  std::unique_ptr<RunInfo> GetFieldRunInfo(const Field& field) const;
  // From the first result run to the last run before the result end run (caller frees).
  std::unique_ptr<RunInfo> GetFieldResultRunInfo(const Field& field) const;
  // The shared empty info for a field that is no hyperlink.
  const HyperlinkInfo& GetHyperlinkInfo(const Field& field) const;
  bool IsHyperlinkField(const Field& field) const;
  Field* GetHyperlinkField(int32_t runIndex) const;
  std::vector<Field*> GetHyperlinkFields(int32_t startRunIndex, int32_t endRunIndex) const;

  // Core insertions: no transaction of their own (callers run them inside one). Each
  // appends its characters to the buffer, then lets the inserter make the run.
  int32_t InsertObjectCore(ObjectInserter& inserter, int32_t paragraphIndex, bool forceVisible,
                           int32_t logPosition);
  // Typed text: extends the run inserted last only when its formatting matches; the run
  // takes the position's formatting and the position advances.
  void InsertTextCore(InputPosition& position, const String& text, bool forceVisible);
  void InsertTextCore(int32_t paragraphIndex, int32_t logPosition, bool forceVisible,
                      const String& text);
  void InsertTextCore(int32_t paragraphIndex, int32_t logPosition, bool forceVisible,
                      char16_t character);
  void InsertTextCoreWithoutSplit(int32_t paragraphIndex, int32_t logPosition, bool forceVisible,
                                  StringView text);
  // The run index of the new paragraph mark.
  int32_t InsertParagraphCore(int32_t paragraphIndex, int32_t logPosition, bool forceVisible);
  // A paragraph mark at the position, which moves to the start of the paragraph after it.
  virtual void InsertParagraphCore(InputPosition& position);
  int32_t InsertFieldCodeStartRunCore(int32_t paragraphIndex, int32_t logPosition,
                                      bool forceVisible);
  int32_t InsertFieldCodeEndRunCore(int32_t paragraphIndex, int32_t logPosition, bool forceVisible);
  int32_t InsertFieldResultEndRunCore(int32_t paragraphIndex, int32_t logPosition,
                                      bool forceVisible);
  int32_t InsertFieldCodeStartRunCore(InputPosition& position);
  int32_t InsertFieldCodeEndRunCore(InputPosition& position);
  int32_t InsertFieldResultEndRunCore(InputPosition& position);
  int32_t InsertSeparatorTextRunCore(int32_t paragraphIndex, int32_t logPosition);
  void InsertSeparatorTextRunCore(InputPosition& position);
  // An inline picture of the image (a reference made for the model's image cache) with
  // its scales and fill colour; the new run.
  InlinePictureRun* InsertInlineImageCore(int32_t paragraphIndex, int32_t logPosition,
                                          const OfficeImageReference& image, float scaleX,
                                          float scaleY, AlphaColor fillColor, bool useScreenDpi,
                                          bool forceVisible);
  InlinePictureRun* InsertInlineImageCore(int32_t paragraphIndex, int32_t logPosition,
                                          const OfficeImageReference& image, float scaleX,
                                          float scaleY, bool forceVisible) {
    return InsertInlineImageCore(paragraphIndex, logPosition, image, scaleX, scaleY, 0, false,
                                 forceVisible);
  }
  // U+FFFC as an inline custom object run with its scales (percent); its run index.
  int32_t InsertInlineCustomObjectCore(int32_t paragraphIndex, int32_t logPosition,
                                       bool forceVisible, float scaleX, float scaleY,
                                       std::shared_ptr<IInlineCustomObject> customObject);
  // Splits the run at the offset, in a history transaction of its own.
  void SplitTextRun(int32_t paragraphIndex, int32_t runIndex, int32_t offset);
  // Joins the run with the next one, in a history transaction of its own.
  void JoinTextRuns(int32_t paragraphIndex, int32_t firstRunIndex);
  // A run info whose ends lie on run boundaries, splitting runs where needed (caller
  // frees).
  std::unique_ptr<RunInfo> ObtainAffectedRunInfo(int32_t startLogPosition, int32_t length);
  // Gives pieces of the run that its font lacks a font that has them, when the model uses
  // font substitution.
  void SplitTextRunByCharset(int32_t runIndex);
  void SplitTextRunByCharsetCore(int32_t runIndex) { SplitTextRunByCharsetCore(runIndex, 0); }
  // The character sets of the fonts met in a pass over many runs, by merged formatting
  // index: each formatting's font is looked up once.
  using FontCharacterSetsByFormatting = std::unordered_map<int32_t, const FontCharacterSet*>;
  void SplitTextRunByCharsetCore(int32_t runIndex, FontCharacterSetsByFormatting& sets);

  // InsertText and InsertParagraph at a place in the paragraph `paragraphIndex`, for a caller
  // that holds a model update and a history transaction open around a range of insertions
  // (a copy of many paragraphs): the same runs, paragraphs, history items, notifications and
  // change reports as the command makes, without its own update, transaction and paragraph
  // search. Where no update or transaction is open, or the position is not in that paragraph,
  // the command runs as above.
  void InsertTextInRange(int32_t paragraphIndex, int32_t logPosition, String text);
  SimpleParagraph* InsertParagraphInRange(int32_t paragraphIndex, int32_t logPosition);

  // Each runs a command: one model update and one history transaction.
  void InsertText(int32_t logPosition, const String& text, bool forceVisible = false);
  void InsertText(InputPosition& position, const String& text, bool forceVisible = false);
  void InsertPlainText(int32_t logPosition, const String& text, bool forceVisible = false);
  void InsertPlainText(InputPosition& position, const String& text);
  SimpleParagraph* InsertParagraph(int32_t logPosition, bool forceVisible = false);
  SimpleParagraph* InsertParagraph(InputPosition& position, int32_t logPosition,
                                   bool forceVisible = false);
  InlinePictureRun* InsertInlinePicture(int32_t logPosition, const OfficeImageReference& image,
                                        int32_t scaleX = 100, int32_t scaleY = 100,
                                        bool forceVisible = false);
  // The image goes into the model's image cache first (an equal picture there is used
  // instead).
  InlinePictureRun* InsertInlinePicture(int32_t logPosition, std::unique_ptr<OfficeImage> image,
                                        int32_t scaleX = 100, int32_t scaleY = 100,
                                        bool forceVisible = false);
  // An inline custom object with its scales (percent).
  void InsertInlineCustomObject(int32_t logPosition,
                                std::shared_ptr<IInlineCustomObject> customObject,
                                int32_t scaleX = 100, int32_t scaleY = 100,
                                bool forceVisible = false);

  // Fields, hyperlinks and text replacement. Every operation of several steps runs inside
  // one history transaction (most inside one model update too), so a failure part-way
  // leaves the steps done so far inside one undo step.
  // The range becomes the code of a new field with an empty result, in code view.
  Field* CreateField(int32_t logPosition, int32_t length, bool forceVisible = false);
  // The code from the start to the end of code, the result the next characters.
  Field* CreateFieldWithResult(int32_t startCode, int32_t endCode, bool forceVisible,
                               int32_t resultLength);
  // The field, its code and marks go; the result text stays.
  void DeleteFieldWithoutResult(Field& field);
  // The field object (and its hyperlink info) goes; its runs stay as text.
  void RemoveField(Field& field);
  // The same for several fields of this story (any order, each once), in one undo step that
  // costs the fields after the first removed one once, not once per field.
  void RemoveFields(const std::vector<Field*>& fields);
  // The existing text becomes the shown result of a HYPERLINK field in the "Hyperlink"
  // style.
  void CreateHyperlink(int32_t start, int32_t length, bool forceVisible, const HyperlinkInfo& info);
  Field* CreateHyperlinkField(int32_t start, int32_t length, bool forceVisible,
                              const HyperlinkInfo& info);
  // The result text stays, with what the hyperlink style gave it as its own formatting;
  // the argument error for "AField" for a field that is no hyperlink.
  void DeleteHyperlink(Field& field);
  // The info stored for the field index (a copy of the given one).
  HyperlinkInfo* InsertHyperlinkInfo(int32_t fieldIndex, const HyperlinkInfo& info);
  void RemoveHyperlinkInfo(int32_t fieldIndex);
  void ReplaceHyperlinkInfo(int32_t fieldIndex, const HyperlinkInfo& newInfo);
  void ModifyHyperlinkCode(Field& field, const HyperlinkInfo& info);
  void ModifyHyperlinkResult(Field& field, const String& text);
  void UpdateHyperlinkFieldCode(Field& field);
  // The "Hyperlink" style for the runs, their old style's formatting kept as their own;
  // nothing without that style; the argument error for "runInfo" for none or a reversed
  // one.
  void ApplyHyperlinkStyle(const RunInfo* runInfo, bool applyDefaultHyperlinkStyle);
  // Over the field's result; nothing for an empty result.
  void ApplyHyperlinkStyle(const Field& hyperlinkField, bool applyDefaultHyperlinkStyle);
  // Runs of the "Hyperlink" style get the source's values for what the style set and the
  // default style; then the runs that became alike are joined.
  void ApplyEmptyStyle(const MergedCharacterProperties& sourceProperties, const RunInfo& runInfo);
  void ReplaceFieldCode(Field& field, const String& text);
  void ReplaceFieldResult(Field& field, const String& text);
  // The text goes in behind the range, then the range is deleted (a field whose result is
  // replaced stays); RichTextException "position %d" for a negative position.
  void ReplaceText(int32_t position, int32_t length, const String& text);
  void ToggleFieldCodes(const Field& field);
  // Every field whose view differs, in list order; none, no undo step.
  void ToggleAllFieldCodes(bool showCodes);
  void ToggleFieldLocked(const Field& field);
  // The modifier for every run of the range, in order.
  void ApplyRunModifier(const RunInfo& runInfo, RunPropertyModifierBase& modifier);
  // Joins the runs of the range that can join, paragraph marks never.
  void JoinRunsInRange(const RunInfo& runInfo);

  // The structure-change notifications: paragraphs and fields brought up to date, the two
  // hooks, then the document model.
  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                           int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                           bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId) override;
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                          int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId) override;
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex, int32_t paragraphIndex,
                         int32_t runIndex, int32_t historyNotificationId) override;
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                   int32_t deltaRunLength) override;
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                     int32_t deltaRunLength) override;
  void OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  void OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  // Fields left the collection together (their indexes before, ascending), their hyperlink
  // keys (the removed ones given) already moved: the later fields' indexes follow in one
  // pass, then every listener hears of each removal (and of its hyperlink info), the last
  // first, as if they had gone one by one.
  void OnFieldsRemoved(const std::vector<int32_t>& fieldIndexes,
                       const std::vector<std::pair<int32_t, int32_t>>& removedKeys);
  // The reverse, after they came back at the indexes; the first first.
  void OnFieldsInserted(const std::vector<int32_t>& fieldIndexes,
                        const std::vector<std::pair<int32_t, int32_t>>& restoredKeys);
  void OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) override;
  void OnEndMultipleRunSplit(CustomPieceTable* pieceTable) override;

 protected:
  std::unique_ptr<ParagraphBaseCollection> CreateParagraphCollection() override;
  std::unique_ptr<RunCollection> CreateRunCollection() override;
  // For a derived story's constructor, while it has no fields: the collection its own
  // CreateFieldCollection makes.
  void RecreateFieldCollection() { fields_ = CreateFieldCollection(); }
  // For a derived story whose text inserter differs (the constructor makes this class's).
  void RecreateTextInserter();

  // The hooks of every notification: the dependents' (skipped while the model is filled
  // by a loader) and the core's. All do nothing here.
  virtual void OnParagraphInsertedCore(int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                                       int32_t) {}
  virtual void OnParagraphInsertedNotifyDependents(int32_t, int32_t, int32_t, TableCell*, bool,
                                                   int32_t, int32_t) {}
  virtual void OnParagraphRemovedCore(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnParagraphRemovedNotifyDependents(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnParagraphMergedCore(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnParagraphMergedNotifyDependents(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnRunInsertedCore(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnRunInsertedNotifyDependents(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnRunRemovedCore(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnRunRemovedNotifyDependents(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnRunMergedCore(int32_t, int32_t, int32_t) {}
  virtual void OnRunMergedNotifyDependents(int32_t, int32_t, int32_t) {}
  virtual void OnRunUnmergedCore(int32_t, int32_t, int32_t) {}
  virtual void OnRunUnmergedNotifyDependents(int32_t, int32_t, int32_t) {}
  virtual void OnRunSplitCore(int32_t, int32_t, int32_t) {}
  virtual void OnRunSplitNotifyDependents(int32_t, int32_t, int32_t) {}
  virtual void OnRunJoinedCore(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnRunJoinedNotifyDependents(int32_t, int32_t, int32_t, int32_t) {}
  virtual void OnFieldInsertedCore(int32_t) {}
  virtual void OnFieldRemovedCore(int32_t) {}

 private:
  // The paragraph's length and last run move by the deltas; the later paragraphs follow at
  // once, or pending until the end of a multiple run split.
  void UpdateParagraph(int32_t paragraphIndex, int32_t deltaLength, int32_t deltaRunCount);
  // Field intervals after one run was inserted (+1) or removed (-1) at the run index.
  void UpdateFields(int32_t runIndex, int32_t delta);
  // False while a loader fills the model (unless the model forces notifications).
  bool ShouldNotifyDependents() const;
  bool IsSetContentMode() const;
  // Checks the characters from `firstOffset` on: earlier ones were checked already when
  // the run grew by typing.
  void SplitTextRunByCharsetCore(int32_t runIndex, int32_t firstOffset);
  void SplitTextRunByCharsetCore(int32_t runIndex, int32_t firstOffset,
                                 FontCharacterSetsByFormatting* sets);
  // The first field whose last run lies after the run (Count when none does).
  int32_t FirstFieldEndingAfter(int32_t runIndex) const;
  int32_t InsertFieldRunCore(int32_t paragraphIndex, int32_t logPosition, bool forceVisible,
                             char16_t mark, std::unique_ptr<ObjectInserter> inserter);
  void AfterTextInserted(bool merged, StringView text, bool splitNow);
  // Whether an update and a transaction are open and the position lies in the paragraph.
  bool CanInsertInRange(int32_t paragraphIndex, int32_t logPosition) const;
  template <typename F>
  void NotifyDependents(F notify) {
    for (size_t i = 0; i < dependents_.size(); ++i) notify(*dependents_[i]);
  }

  std::vector<IDocumentModelStructureChangedListener*> dependents_;
  std::unique_ptr<FieldCollectionBase> fields_;
  std::unique_ptr<HyperlinkInfoCollection> hyperlinkInfos_;
  int32_t lastDeltaLength_ = 0;
  int32_t lastDeltaRunIndex_ = 0;
  int32_t lastShiftedParagraphIndex_ = -1;
  int32_t multipleRunSplitCount_ = 0;
  std::unique_ptr<ChunkedStringBuilder> textBuffer_;
  std::unique_ptr<VisibleTextFilterBase> visibleTextFilter_;
  std::unique_ptr<ObjectInserter> textInserter_;
  std::unique_ptr<ObjectInserter> paragraphInserter_;
};

}  // namespace qv::wp
