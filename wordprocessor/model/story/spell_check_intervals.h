// What spell checking as you type knows about a story: the text not checked yet, the
// errors found so far and the ranges and words the user chose to ignore, each a sorted
// list of non-overlapping intervals that follow every edit of the story. The manager keeps
// the three lists, marks edited text unchecked (widened to whole words) and holds back the
// word being typed until the caret leaves it. Which words are wrong is the checker's
// business: it pops unchecked intervals and reports misspelled ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/strings.h"
#include "wordprocessor/model/story/document_intervals.h"

namespace qv::wp {

class SimplePieceTable;

enum class SpellingError : uint8_t { Unknown, Misspelling, Repeating, Syntax };

// Start inclusive, end exclusive; moves with the text like any document interval.
class SpellCheckerInterval : public DocumentInterval {
 public:
  SpellCheckerInterval(SimplePieceTable* pieceTable, const DocumentModelPosition& start,
                       const DocumentModelPosition& end);

 protected:
  void OnChangedCore() override {}
};

class UncheckedInterval : public SpellCheckerInterval {
 public:
  using SpellCheckerInterval::SpellCheckerInterval;
};

class MisspelledInterval : public SpellCheckerInterval {
 public:
  MisspelledInterval(SimplePieceTable* pieceTable, const DocumentModelPosition& start,
                     const DocumentModelPosition& end, SpellingError errorType);
  SpellingError ErrorType() const { return errorType_; }

 private:
  SpellingError errorType_;
};

using SpellCheckerIntervalList = std::vector<SpellCheckerInterval*>;
using OwnedSpellCheckerIntervalList = std::vector<std::unique_ptr<SpellCheckerInterval>>;

// Owns its intervals, sorted by start and never overlapping. Searches are binary: they
// answer the index of a match or the complement of the insertion index.
class SpellCheckerIntervalCollectionBase {
 public:
  explicit SpellCheckerIntervalCollectionBase(SimplePieceTable* pieceTable)
      : pieceTable_(pieceTable) {}
  SpellCheckerIntervalCollectionBase(const SpellCheckerIntervalCollectionBase&) = delete;
  SpellCheckerIntervalCollectionBase& operator=(const SpellCheckerIntervalCollectionBase&) = delete;
  virtual ~SpellCheckerIntervalCollectionBase() = default;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SpellCheckerInterval* ItemAt(int32_t index) const {
    return items_.at(static_cast<size_t>(index)).get();
  }

  // Matches the interval with start <= position < end.
  int32_t SearchByPosition(int32_t position) const;
  // Matches an interval that overlaps [start, end).
  int32_t SearchByRange(int32_t start, int32_t end) const;

  // Frees every interval.
  virtual void Clear() { items_.clear(); }
  // The internal error when an interval already holds the new one's start.
  virtual void Add(std::unique_ptr<SpellCheckerInterval> interval);
  // Every interval that overlaps [start, end); for an empty range the one holding both
  // start - 1 and start.
  SpellCheckerIntervalList GetIntervals(int32_t start, int32_t end) const;
  // The interval holding the position, else the one ending exactly there; null for none.
  SpellCheckerInterval* FindInterval(int32_t position) const;
  SpellCheckerInterval* FindInterval(int32_t start, int32_t end) const;
  // Remove frees what it takes out; Extract hands it to the caller.
  void RemoveRange(const SpellCheckerIntervalList& range);
  void RemoveRange(int32_t start, int32_t end);
  void Remove(SpellCheckerInterval* interval);
  void Remove(int32_t position);
  OwnedSpellCheckerIntervalList ExtractRange(const SpellCheckerIntervalList& range);
  OwnedSpellCheckerIntervalList ExtractRange(int32_t start, int32_t end);
  std::unique_ptr<SpellCheckerInterval> Extract(SpellCheckerInterval* interval);
  std::unique_ptr<SpellCheckerInterval> Extract(int32_t position);

  // The story's structure notifications, passed to every interval first to last.
  virtual void OnRunRemoved(int32_t paragraphIndex, int32_t runIndex, int32_t length,
                            int32_t historyNotificationId);
  void OnRunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                     int32_t historyNotificationId);
  void OnRunMerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength);
  void OnParagraphRemoved(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId);
  void OnParagraphMerged(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                         int32_t historyNotificationId);
  void OnParagraphInserted(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                           TableCell* cell, bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId);
  void OnRunSplit(int32_t paragraphIndex, int32_t runIndex, int32_t splitOffset);
  void OnRunJoined(int32_t paragraphIndex, int32_t joinedRunIndex, int32_t splitOffset,
                   int32_t tailRunLength);
  void OnRunUnmerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength);

 protected:
  void Insert(int32_t index, std::unique_ptr<SpellCheckerInterval> interval);
  std::unique_ptr<SpellCheckerInterval> TakeAt(int32_t index);
  // -1 when the collection does not hold that very interval.
  int32_t IndexOf(const SpellCheckerInterval* interval) const;
  std::vector<std::unique_ptr<SpellCheckerInterval>>& Items() { return items_; }

 private:
  SimplePieceTable* pieceTable_;
  std::vector<std::unique_ptr<SpellCheckerInterval>> items_;
};

// The typed view of a collection of one kind of interval.
template <typename T>
class SpellCheckerIntervalCollection : public SpellCheckerIntervalCollectionBase {
 public:
  using SpellCheckerIntervalCollectionBase::SpellCheckerIntervalCollectionBase;
  T* GetItem(int32_t index) const { return static_cast<T*>(ItemAt(index)); }
};

class MisspelledIntervalCollection : public SpellCheckerIntervalCollection<MisspelledInterval> {
 public:
  using SpellCheckerIntervalCollection::SpellCheckerIntervalCollection;
  // An interval with the same bounds already there: the new one is dropped; one that holds
  // its start with other bounds: the internal error.
  void AddIfNotExists(std::unique_ptr<MisspelledInterval> interval);
};

// Touching unchecked intervals always fuse; an interval that shrinks to nothing goes.
class UncheckedIntervalCollection : public SpellCheckerIntervalCollection<UncheckedInterval> {
 public:
  using SpellCheckerIntervalCollection::SpellCheckerIntervalCollection;

  void OnRunRemoved(int32_t paragraphIndex, int32_t runIndex, int32_t length,
                    int32_t historyNotificationId) override;
  // The pieces inside the new interval's range go, then it is inserted and fused with its
  // neighbours.
  void Add(std::unique_ptr<SpellCheckerInterval> interval) override;
  // Splits the interval at the index when the position lies strictly inside it.
  bool SplitIntervalAt(int32_t index, int32_t position);
  void MergeWithNeighbours(int32_t index);
  // The pieces inside [start, end), cut at both bounds.
  SpellCheckerIntervalList ObtainIntervals(int32_t start, int32_t end);
};

class IgnoredList : public SpellCheckerIntervalCollection<MisspelledInterval> {
 public:
  using SpellCheckerIntervalCollection::SpellCheckerIntervalCollection;

  void Clear() override;
  // An ignore-all word, or an ignored interval overlapping [start, end).
  bool Contains(int32_t start, int32_t end, core::StringView word) const;
  // Ignore-all words compare without regard to case.
  bool Contains(core::StringView word) const;
  void Add(std::unique_ptr<SpellCheckerInterval> interval) override {
    SpellCheckerIntervalCollectionBase::Add(std::move(interval));
  }
  void Add(const core::String& word) { ignoreAllList_.push_back(word); }
  using SpellCheckerIntervalCollectionBase::Remove;
  // The first occurrence; false when the word is not there.
  bool Remove(core::StringView word);
  void Add(const DocumentModelPosition& start, const DocumentModelPosition& end);
  const std::vector<core::String>& IgnoreAllList() const { return ignoreAllList_; }

 private:
  std::vector<core::String> ignoreAllList_;
};

// One per story, listening to its structure notifications.
class RichTextSpellCheckerManager : public DocumentModelStructureChangedListenerBase {
 public:
  explicit RichTextSpellCheckerManager(SimplePieceTable* pieceTable);
  ~RichTextSpellCheckerManager() override;
  RichTextSpellCheckerManager(const RichTextSpellCheckerManager&) = delete;
  RichTextSpellCheckerManager& operator=(const RichTextSpellCheckerManager&) = delete;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  MisspelledIntervalCollection& MisspelledIntervals() const { return *misspelledIntervals_; }
  UncheckedIntervalCollection& UncheckedIntervals() const { return *uncheckedIntervals_; }
  wp::IgnoredList& IgnoredList() const { return *ignoredIntervals_; }
  // The word being typed; -1 when there is none.
  int32_t ModifiedWordStart() const { return modifiedWordStart_; }
  int32_t ModifiedWordEnd() const { return modifiedWordEnd_; }
  bool ShouldCheckDocument() const { return shouldCheckDocument_; }
  void SetShouldCheckDocument(bool value) { shouldCheckDocument_ = value; }

  // The story was cleared: check it all again, nothing known, no word being typed.
  virtual void ResetState();
  virtual void ClearIntervals();
  virtual void ResetModifiedWord();
  // Edited text: unchecked unless hidden or not editable, the word under the caret held
  // back.
  virtual void OnTextRangeChanged(int32_t start, int32_t end);
  // The range widened to whole words becomes unchecked.
  virtual void MarkRangeUnchecked(const DocumentModelPosition& start,
                                  const DocumentModelPosition& end);
  virtual std::unique_ptr<RichTextSpellCheckerManager> CreateInstance(
      SimplePieceTable* pieceTable) const;
  // The unchecked pieces inside [start, end), now the caller's.
  OwnedSpellCheckerIntervalList PopUncheckedIntervals(const DocumentModelPosition& start,
                                                      const DocumentModelPosition& end);
  // Those overlapping [start, end); a repeated-word error starting at `start` stays.
  void RemoveMisspelledIntervals(int32_t start, int32_t end);
  void CreateMisspelledInterval(const DocumentModelPosition& start,
                                const DocumentModelPosition& end, SpellingError errorType);
  // The whole story unchecked.
  virtual void InitializeUncheckedInterval();
  virtual void Initialize() { InitializeUncheckedInterval(); }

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

 protected:
  virtual void ParagraphInserted(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                                 TableCell* cell, bool isParagraphMerged,
                                 int32_t actualParagraphIndex, int32_t historyNotificationId);
  virtual void ParagraphMerged(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                               int32_t historyNotificationId);
  virtual void ParagraphRemoved(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                                int32_t historyNotificationId);
  virtual void RunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                           int32_t historyNotificationId);
  virtual void RunJoined(int32_t paragraphIndex, int32_t joinedRunIndex, int32_t splitOffset,
                         int32_t tailRunLength);
  virtual void RunMerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength);
  virtual void RunRemoved(int32_t paragraphIndex, int32_t runIndex, int32_t length,
                          int32_t historyNotificationId);
  virtual void RunSplit(int32_t paragraphIndex, int32_t runIndex, int32_t splitOffset);
  virtual void RunUnmerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength);

 private:
  template <typename F>
  void ForEachCollection(F action);
  // Some run of the range is visible (a range ending at a run's start leaves that run out).
  bool IsRangeVisible(const DocumentModelPosition& start, const DocumentModelPosition& end) const;
  void TrackModifiedWord(int32_t position);
  void CheckModifiedWord();
  void OnSelectionChanged();
  void Unsubscribe();

  SimplePieceTable* pieceTable_;
  std::unique_ptr<MisspelledIntervalCollection> misspelledIntervals_;
  std::unique_ptr<UncheckedIntervalCollection> uncheckedIntervals_;
  std::unique_ptr<wp::IgnoredList> ignoredIntervals_;
  int32_t modifiedWordStart_ = -1;
  int32_t modifiedWordEnd_ = -1;
  bool shouldCheckDocument_ = false;
  bool subscribed_ = false;
  Event::Token selectionToken_ = 0;
};

// For stories without a spell checker: edits move and create nothing.
class EmptySpellCheckerManager : public RichTextSpellCheckerManager {
 public:
  using RichTextSpellCheckerManager::RichTextSpellCheckerManager;

  void ResetState() override {}
  void Initialize() override {}
  std::unique_ptr<RichTextSpellCheckerManager> CreateInstance(
      SimplePieceTable* pieceTable) const override;

 protected:
  void ParagraphInserted(int32_t, int32_t, int32_t, TableCell*, bool, int32_t, int32_t) override {}
  void ParagraphMerged(int32_t, int32_t, int32_t, int32_t) override {}
  void ParagraphRemoved(int32_t, int32_t, int32_t, int32_t) override {}
  void RunInserted(int32_t, int32_t, int32_t, int32_t) override {}
  void RunJoined(int32_t, int32_t, int32_t, int32_t) override {}
  void RunMerged(int32_t, int32_t, int32_t) override {}
  void RunRemoved(int32_t, int32_t, int32_t, int32_t) override {}
  void RunSplit(int32_t, int32_t, int32_t) override {}
  void RunUnmerged(int32_t, int32_t, int32_t) override {}
};

}  // namespace qv::wp
