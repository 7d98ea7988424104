// Stretches of a story and single positions that stay attached to the same text while
// the story is edited. Both follow the structure-change notifications that the story
// sends after every change of its paragraphs and runs: an anchor moves one position, an
// interval moves its two ends through two anchors, and a collection hands every
// notification to its intervals. An anchor records the history step that removed the text
// it stood before, so that undoing that step puts the text back after the position.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/event.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class DocumentIntervalCollection;
class IDocumentIntervalVisitor;
class SimpleDocumentModel;
class SimplePieceTable;

// Sorted history notification ids. A deque: ids arrive rising while a change runs and falling
// while it is undone, so both ends take a new id without moving the others (the undo of a
// 10 MB paste adds 100,000 at the front).
using NotificationIdList = std::deque<int32_t>;
// Adds `id` in its place unless it is 0 or already there.
void AddNotificationId(NotificationIdList& ids, int32_t id);

// The sums of the shifts handed to one part of a story's registered anchors that are still
// to be added to their positions, as wrapping counters.
struct AnchorShift {
  uint32_t RunIndex = 0;
  uint32_t RunStartLogPosition = 0;
  uint32_t LogPosition = 0;
  uint32_t ParagraphIndex = 0;
};

// Keeps one position up to date in place; the caller owns the position, which must outlive
// the anchor. Listens only to the position's own story.
class DocumentModelPositionAnchor : public DocumentModelStructureChangedListenerBase {
 public:
  explicit DocumentModelPositionAnchor(DocumentModelPosition& position);
  // The caller's id list (may be null) is used and extended in place, never freed.
  DocumentModelPositionAnchor(DocumentModelPosition& position, NotificationIdList* notChangeIds);
  DocumentModelPositionAnchor(const DocumentModelPositionAnchor&) = delete;
  DocumentModelPositionAnchor& operator=(const DocumentModelPositionAnchor&) = delete;
  ~DocumentModelPositionAnchor() override;

  DocumentModelPosition GetPosition() const { return Position(); }
  // The position itself, as it moves.
  const DocumentModelPosition& Position() const {
    Settle();
    return position_;
  }
  // Whether the owner reads the position in place (the default), so that a registered
  // anchor's position is moved with every change at once. An owner that reads it only
  // through Position() lets a story's anchor order move later positions in bulk, adding
  // the shift to each one when it is read.
  bool ReadsInPlace() const { return readsInPlace_; }
  void SetReadsInPlace(bool value) { readsInPlace_ = value; }
  // Whether the last handled notification moved the position.
  bool PositionChanged() const { return positionChanged_; }
  // Ids for which an insertion at the position does not move it; null when none.
  const NotificationIdList* NotChangeNotificationIds() const { return notChangeIds_; }
  bool IsOwnerOfNotChangeNotificationIds() const { return ownedIds_ != nullptr; }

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

 private:
  // Moves the positions of a story's registered anchors that lie wholly after a run change
  // itself, all alike.
  friend class PositionAnchorOrder;
  bool Handles(const CustomPieceTable* pieceTable) const {
    return pieceTable == position_.PieceTable;
  }
  // No list, id 0 or an id not in the list.
  bool MayMove(int32_t id) const;
  void AddNotChangeId(int32_t id);
  // Adds what the bound shift gained since the last reading.
  void Settle() const {
    if (!shift_) return;
    const AnchorShift& total = *shift_;
    position_.RunIndex += static_cast<int32_t>(total.RunIndex - applied_.RunIndex);
    position_.RunStartLogPosition +=
        static_cast<int32_t>(total.RunStartLogPosition - applied_.RunStartLogPosition);
    position_.LogPosition += static_cast<int32_t>(total.LogPosition - applied_.LogPosition);
    position_.ParagraphIndex +=
        static_cast<int32_t>(total.ParagraphIndex - applied_.ParagraphIndex);
    applied_ = total;
  }
  // Settles, then follows `shift` (none: the position no longer moves in bulk).
  void BindShift(std::shared_ptr<const AnchorShift> shift) {
    Settle();
    shift_ = std::move(shift);
    if (shift_) applied_ = *shift_;
  }

  bool positionChanged_ = false;
  bool readsInPlace_ = true;
  std::shared_ptr<const AnchorShift> shift_;
  mutable AnchorShift applied_;
  DocumentModelPosition& position_;
  NotificationIdList* notChangeIds_;
  std::unique_ptr<NotificationIdList> ownedIds_;
};

// A stretch of a story between two positions (the end may lie before the start). Owns its
// run info and its two id lists.
class CustomDocumentInterval : public DocumentModelStructureChangedListenerBase {
 public:
  explicit CustomDocumentInterval(SimplePieceTable* pieceTable);
  CustomDocumentInterval(const CustomDocumentInterval&) = delete;
  CustomDocumentInterval& operator=(const CustomDocumentInterval&) = delete;
  ~CustomDocumentInterval() override;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  SimpleDocumentModel* DocumentModel() const;
  RunInfo& Interval() {
    ResolvePendingShift();
    NoteMayChange();
    return interval_;
  }
  const RunInfo& Interval() const {
    ResolvePendingShift();
    return interval_;
  }
  int32_t Start() const { return GetStart(); }
  int32_t End() const { return GetEnd(); }
  int32_t NormalizedStart() const { return Interval().NormalizedStart().LogPosition; }
  int32_t NormalizedEnd() const { return Interval().NormalizedEnd().LogPosition; }
  int32_t Length() const;
  NotificationIdList* NotChangedStartIds() const { return notChangedStartIds_.get(); }
  NotificationIdList* NotChangedEndIds() const { return notChangedEndIds_.get(); }

  virtual int32_t GetStart() const { return Interval().Start.LogPosition; }
  virtual int32_t GetEnd() const { return Interval().End.LogPosition; }

  // A position with another log position is copied whole; an equal one changes nothing.
  void SetStartCore(const DocumentModelPosition& position);
  void SetEndCore(const DocumentModelPosition& position);
  // The rest of the position is computed by the story.
  void SetStartLogPosition(int32_t logPosition);
  void SetEndLogPosition(int32_t logPosition);

  bool Contains(int32_t start, int32_t end) const {
    return start >= NormalizedStart() && end <= NormalizedEnd();
  }
  bool Contains(const CustomDocumentInterval* interval) const;
  // Touching counts.
  bool IntersectsWith(int32_t start, int32_t end) const {
    return end >= NormalizedStart() && start <= NormalizedEnd();
  }
  bool IntersectsWith(const CustomDocumentInterval* interval) const;
  // Two empty intervals at one place intersect; touching ones do not.
  bool IntersectsWithExcludingBounds(const CustomDocumentInterval* interval) const;

  virtual void FieldInserted(int32_t /*fieldIndex*/) {}
  virtual void FieldRemoved(int32_t /*fieldIndex*/) {}

  // Each notification of the interval's own story goes to the handler of the same name.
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

 protected:
  // Calls OnChangedCore when either end moved.
  virtual void OnChanged(bool startChanged, bool endChanged);
  virtual void UpdateStartPosition();
  virtual void UpdateEndPosition();
  virtual void OnChangedCore() = 0;

  // The structure handlers: nothing here.
  virtual void ParagraphInserted(int32_t, int32_t, int32_t, TableCell*, bool, int32_t, int32_t) {}
  virtual void ParagraphRemoved(int32_t, int32_t, int32_t, int32_t) {}
  virtual void ParagraphMerged(int32_t, int32_t, int32_t, int32_t) {}
  virtual void RunInserted(int32_t, int32_t, int32_t, int32_t) {}
  virtual void RunJoined(int32_t, int32_t, int32_t, int32_t) {}
  virtual void RunRemoved(int32_t, int32_t, int32_t, int32_t) {}
  virtual void RunSplit(int32_t, int32_t, int32_t) {}
  virtual void RunMerged(int32_t, int32_t, int32_t) {}
  virtual void RunUnmerged(int32_t, int32_t, int32_t) {}

  void SetNotChangedStartIds(std::unique_ptr<NotificationIdList> ids) {
    notChangedStartIds_ = std::move(ids);
  }
  void SetNotChangedEndIds(std::unique_ptr<NotificationIdList> ids) {
    notChangedEndIds_ = std::move(ids);
  }

 private:
  friend class DocumentIntervalCollection;
  // A collection that moves its intervals in groups may owe this one a move: it is made
  // before the interval is read or changed.
  void ResolvePendingShift() const;
  // Tells that collection that the interval may change in ways it did not make.
  void NoteMayChange() const;

  SimplePieceTable* pieceTable_;
  RunInfo interval_;
  std::unique_ptr<NotificationIdList> notChangedStartIds_;
  std::unique_ptr<NotificationIdList> notChangedEndIds_;
  DocumentIntervalCollection* shiftOwner_ = nullptr;
};

// Moves both ends through anchors with every structure notification.
class DocumentInterval : public CustomDocumentInterval {
 public:
  using CustomDocumentInterval::CustomDocumentInterval;

 protected:
  void ParagraphInserted(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                         TableCell* cell, bool isParagraphMerged, int32_t actualParagraphIndex,
                         int32_t historyNotificationId) override;
  void ParagraphRemoved(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                        int32_t historyNotificationId) override;
  void ParagraphMerged(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                       int32_t historyNotificationId) override;
  void RunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                   int32_t historyNotificationId) override;
  void RunJoined(int32_t paragraphIndex, int32_t joinedRunIndex, int32_t splitOffset,
                 int32_t tailRunLength) override;
  void RunRemoved(int32_t paragraphIndex, int32_t runIndex, int32_t length,
                  int32_t historyNotificationId) override;
  void RunSplit(int32_t paragraphIndex, int32_t runIndex, int32_t splitOffset) override;
  void RunMerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength) override;
  void RunUnmerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength) override;

  // Both ends lie in runs before the run: a change at or after it leaves them alone, so the
  // handlers return at once (a story's intervals all hear every change).
  bool EndsBefore(int32_t runIndex) {
    return Interval().Start.RunIndex < runIndex && Interval().End.RunIndex < runIndex;
  }
  // Both ends lie in runs after the run: they only move by whole runs and characters.
  bool EndsAfter(int32_t runIndex) {
    return Interval().Start.RunIndex > runIndex && Interval().End.RunIndex > runIndex;
  }
  // Both ends' anchors would move on an insertion at the run with that notification id.
  bool BothEndsMoveOnInsertion(int32_t runIndex, int32_t historyNotificationId);
  void ShiftEnds(int32_t runDelta, int32_t logDelta);

 private:
  // Both anchors get the notification (start first); with ids, the interval's lists go to
  // the anchors and come back as copies. Defined where it is used, called once per
  // structure change, so the notification is passed without a function object.
  template <typename Notify>
  void Update(bool withIds, const Notify& notify);
};

// An interval that a visitor can visit (bookmarks and range permissions).
class VisitableDocumentInterval : public DocumentInterval {
 public:
  using DocumentInterval::DocumentInterval;
  virtual void Visit(IDocumentIntervalVisitor& visitor) = 0;
};

// By start, then by end.
struct DocumentIntervalComparer {
  static int Compare(const CustomDocumentInterval& x, const CustomDocumentInterval& y);
};

class DocumentIntervalEventArgs : public EventArgs {
 public:
  explicit DocumentIntervalEventArgs(int32_t index) : index_(index) {}
  int32_t Index() const { return index_; }

 private:
  int32_t index_;
};

using DocumentIntervalEvent = core::Event<void*, DocumentIntervalEventArgs&>;

// The intervals of one story in the comparer's order; owns them. Intervals with equal
// bounds keep their order of addition.
class DocumentIntervalCollection : public DocumentModelStructureChangedListenerBase {
 public:
  explicit DocumentIntervalCollection(SimplePieceTable* pieceTable) : pieceTable_(pieceTable) {}
  DocumentIntervalCollection(const DocumentIntervalCollection&) = delete;
  DocumentIntervalCollection& operator=(const DocumentIntervalCollection&) = delete;
  ~DocumentIntervalCollection() override;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  DocumentInterval* GetItem(int32_t index) const {
    return items_.at(static_cast<size_t>(index)).get();
  }
  const std::vector<std::unique_ptr<DocumentInterval>>& InnerList() const { return items_; }

  // The index where it went.
  virtual int32_t Add(std::unique_ptr<DocumentInterval> interval);
  void Insert(int32_t index, std::unique_ptr<DocumentInterval> interval);
  // With `owns` the interval is freed (null returned); otherwise handed to the caller.
  std::unique_ptr<DocumentInterval> Delete(int32_t index, bool owns);
  void ForEach(const std::function<void(DocumentInterval&)>& action) const;
  // -1 when absent.
  int32_t IndexOf(const DocumentInterval* interval) const;
  // The predicate answers negative for an interval before the sought place, 0 on a match
  // and positive after it; the index of a match, else the complement of the insertion index.
  int32_t BinarySearch(const std::function<int(const DocumentInterval&)>& predicate) const;
  // Calls `visit` with every item that has an end in the runs from `firstRun` to `lastRun`,
  // and its ends as they are now, in collection order. While group moves are on, only the
  // items within the widest span of those runs are looked at and the others keep the moves
  // they are owed.
  void ForEachWithEndInRuns(
      int32_t firstRun, int32_t lastRun,
      const std::function<void(DocumentInterval&, const DocumentModelPosition& start,
                               const DocumentModelPosition& end)>& visit) const;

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

  DocumentIntervalEvent OnInserted;
  DocumentIntervalEvent OnRemoved;

  // With group moves on, a run inserted, removed, merged, split or joined and a paragraph
  // inserted move every interval lying wholly after the change at once, owed through a Fenwick tree
  // over the collection's places (O(log n)), instead of one by one; the items' own
  // handlers still hear every change that meets them. For items that move only as
  // positions (bookmarks), outside set-content mode (where positions wait for
  // UpdateIntervals and run indexes may not follow the order).
  void SetMovesInGroups(bool value);
  bool MovesInGroups() const { return movesInGroups_; }
  // Makes every owed move (reading or changing any item does it first).
  void ApplyPendingShifts() const {
    if (shiftsPending_ && !applyingShifts_ && !handlingGroup_) ApplyPendingShiftsCore();
  }
  // An item may have changed outside the group moves: the span bound is computed again.
  void ItemMayChange() const {
    if (!handlingGroup_) maxRunSpan_ = maxParagraphSpan_ = -1;
  }

 protected:
  virtual int32_t AddCore(std::unique_ptr<DocumentInterval> interval);
  virtual void InsertCore(int32_t index, std::unique_ptr<DocumentInterval> interval);
  virtual void OnIntervalInserted(int32_t index);
  virtual void OnIntervalRemoved(int32_t index);
  virtual std::unique_ptr<DocumentInterval> DeleteCore(int32_t index, bool owns);
  // Forgets every interval without freeing it (for lists that do not own their items).
  void ReleaseItems() {
    for (auto& interval : items_) static_cast<void>(interval.release());
    items_.clear();
  }
  // The two notifications that derived collections handle themselves; by default every
  // interval gets them.
  virtual void RunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                           int32_t historyNotificationId);
  virtual void RunMerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength);

 private:
  // One move of both ends of an interval.
  struct Shift {
    int32_t Runs = 0;
    int32_t Log = 0;
    int32_t Paragraphs = 0;
  };
  bool Handles(const CustomPieceTable* pieceTable) const;
  template <typename F>
  void ForEachInterval(F f) {
    for (const auto& interval : items_) f(*interval);
  }
  void ApplyPendingShiftsCore() const;
  // Whether a change at the run may be handled by group moves now.
  bool CanMoveInGroups() const;
  // Hands the change to the items that meet the runs from `firstRun` to `lastRun` and owes
  // `shift` to every item whose ends both lie in later runs.
  // With `byParagraphs` the same by paragraph index.
  template <typename Notify>
  void MoveInGroups(int32_t firstRun, int32_t lastRun, Shift shift, Notify notify,
                    bool byParagraphs = false);
  // The places [first, last) of the items whose start run (or paragraph) lies from `low`
  // to `high`, items being in start order.
  std::pair<size_t, size_t> StartWindow(int64_t low, int64_t high, bool byParagraphs) const;
  // The move owed to the item at the index.
  Shift OwedShift(size_t index) const;
  void AddOwedShift(size_t index, const Shift& shift) const;
  static void ShiftPosition(DocumentModelPosition& position, const Shift& shift);
  // The larger of the run indexes' distance between the two ends, over every item.
  int32_t MaxRunSpan() const;
  // The same for paragraph indexes (computed with it).
  int32_t MaxParagraphSpan() const {
    MaxRunSpan();
    return maxParagraphSpan_;
  }

  SimplePieceTable* pieceTable_;
  std::vector<std::unique_ptr<DocumentInterval>> items_;
  bool movesInGroups_ = false;
  mutable bool shiftsPending_ = false;
  mutable bool applyingShifts_ = false;
  bool handlingGroup_ = false;
  // Owed moves: a Fenwick tree over the places (1-based) of suffix moves, and the same
  // moves by first place for applying them all in one pass.
  mutable std::vector<Shift> owedTree_;
  mutable std::vector<Shift> owedFrom_;
  // An upper bound of MaxRunSpan, or -1 when it must be computed again.
  mutable int32_t maxRunSpan_ = -1;
  mutable int32_t maxParagraphSpan_ = -1;
};

inline void CustomDocumentInterval::ResolvePendingShift() const {
  if (shiftOwner_) shiftOwner_->ApplyPendingShifts();
}

inline void CustomDocumentInterval::NoteMayChange() const {
  if (shiftOwner_) shiftOwner_->ItemMayChange();
}

}  // namespace qv::wp
