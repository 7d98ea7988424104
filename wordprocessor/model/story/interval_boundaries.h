// The starts and ends of bookmarks and range permissions as boundaries: each knows its
// interval, whether it starts or ends it, the live position it stands for, how it is
// written and which layout box marks it. Iterators walk a story's boundaries in document
// order; the range-permission boundary updater decides how typing where permissions meet
// moves each of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class BookmarkBase;
class IDocumentModelExporter;
class PieceTable;
class RangePermission;
class SimplePieceTable;
class VisitableDocumentInterval;
class VisitableDocumentIntervalBox;

enum class BookmarkBoundaryOrder : uint8_t { Start, End };

// Never owns its interval.
class VisitableDocumentIntervalBoundary {
 public:
  explicit VisitableDocumentIntervalBoundary(VisitableDocumentInterval* interval)
      : interval_(interval) {}
  virtual ~VisitableDocumentIntervalBoundary() = default;

  VisitableDocumentInterval* VisitableInterval() const { return interval_; }
  // The interval's index in the list it was gathered from; -1 at creation.
  int32_t IntervalIndex() const { return intervalIndex_; }
  void SetIntervalIndex(int32_t value) { intervalIndex_ = value; }
  BookmarkBoundaryOrder Order() const { return GetOrder(); }
  // The interval's own position, which follows edits.
  DocumentModelPosition& Position() const { return GetPosition(); }

  virtual BookmarkBoundaryOrder GetOrder() const = 0;
  virtual DocumentModelPosition& GetPosition() const = 0;
  // A new layout box (the caller's).
  virtual std::unique_ptr<VisitableDocumentIntervalBox> CreateBox() const = 0;
  virtual void Export(IDocumentModelExporter& exporter) = 0;

 private:
  VisitableDocumentInterval* interval_;
  int32_t intervalIndex_ = -1;
};

class BookmarkStartBoundary : public VisitableDocumentIntervalBoundary {
 public:
  using VisitableDocumentIntervalBoundary::VisitableDocumentIntervalBoundary;
  BookmarkBoundaryOrder GetOrder() const override { return BookmarkBoundaryOrder::Start; }
  DocumentModelPosition& GetPosition() const override;
  std::unique_ptr<VisitableDocumentIntervalBox> CreateBox() const override;
  void Export(IDocumentModelExporter& exporter) override;
};

class BookmarkEndBoundary : public VisitableDocumentIntervalBoundary {
 public:
  using VisitableDocumentIntervalBoundary::VisitableDocumentIntervalBoundary;
  BookmarkBoundaryOrder GetOrder() const override { return BookmarkBoundaryOrder::End; }
  DocumentModelPosition& GetPosition() const override;
  std::unique_ptr<VisitableDocumentIntervalBox> CreateBox() const override;
  void Export(IDocumentModelExporter& exporter) override;
};

// Follows run insertions and merges through a position anchor without a not-change list.
class RangePermissionBoundary : public VisitableDocumentIntervalBoundary {
 public:
  using VisitableDocumentIntervalBoundary::VisitableDocumentIntervalBoundary;
  RangePermission* Permission() const;
  // Whether the position moved.
  virtual bool OnRunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                             int32_t historyNotificationId);
  virtual bool OnRunMerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength);

 private:
  void Report(bool changed);
};

class RangePermissionStartBoundary : public RangePermissionBoundary {
 public:
  using RangePermissionBoundary::RangePermissionBoundary;
  BookmarkBoundaryOrder GetOrder() const override { return BookmarkBoundaryOrder::Start; }
  DocumentModelPosition& GetPosition() const override;
  std::unique_ptr<VisitableDocumentIntervalBox> CreateBox() const override;
  void Export(IDocumentModelExporter& exporter) override;
};

class RangePermissionEndBoundary : public RangePermissionBoundary {
 public:
  using RangePermissionBoundary::RangePermissionBoundary;
  BookmarkBoundaryOrder GetOrder() const override { return BookmarkBoundaryOrder::End; }
  DocumentModelPosition& GetPosition() const override;
  std::unique_ptr<VisitableDocumentIntervalBox> CreateBox() const override;
  void Export(IDocumentModelExporter& exporter) override;
};

// Negative, 0 or positive, as the left boundary comes before, with or after the right.
using BoundaryComparer = int (*)(const VisitableDocumentIntervalBoundary& left,
                                 const VisitableDocumentIntervalBoundary& right);

// Owns its boundaries.
class VisitableDocumentIntervalBoundaryCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  VisitableDocumentIntervalBoundary* GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  void Add(std::unique_ptr<VisitableDocumentIntervalBoundary> boundary) {
    items_.push_back(std::move(boundary));
  }
  void Clear() { items_.clear(); }
  // The boundaries index to index + length - 1, not owned (empty for a length below 1).
  std::vector<VisitableDocumentIntervalBoundary*> GetRange(int32_t index, int32_t length) const;
  // Sorts the slice in place (not stable); core::ArgumentOutOfRangeException "Argument out
  // of range" for a slice outside the collection.
  void Sort(int32_t index, int32_t count, BoundaryComparer comparer);

 private:
  std::vector<std::unique_ptr<VisitableDocumentIntervalBoundary>> items_;
};

// The boundaries of one story, sorted once at creation; the cursor only moves forward. The
// boundaries stay valid while their intervals only move (not when intervals come or go).
class VisitableDocumentIntervalBoundaryIterator {
 public:
  // Made through Create, which builds the boundaries after construction.
  template <typename T, typename... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto iterator = std::make_unique<T>(std::forward<Args>(args)...);
    iterator->Build();
    return iterator;
  }
  VisitableDocumentIntervalBoundaryIterator(SimplePieceTable* pieceTable,
                                            bool includeHiddenIntervals);
  virtual ~VisitableDocumentIntervalBoundaryIterator();

  SimplePieceTable* GetPieceTable() const { return pieceTable_; }
  VisitableDocumentIntervalBoundaryCollection& Boundaries() { return boundaries_; }
  bool IsDone() const { return currentIndex_ >= boundaries_.Count(); }
  void MoveNext() { ++currentIndex_; }
  void Reset() { currentIndex_ = 0; }
  int32_t CurrentIndex() const { return currentIndex_; }
  // Only while not done.
  VisitableDocumentIntervalBoundary* Current() const { return boundaries_.GetItem(currentIndex_); }

  // By log position, then by the interval's index in its list, then start before end.
  static int Compare(const VisitableDocumentIntervalBoundary& left,
                     const VisitableDocumentIntervalBoundary& right);

 protected:
  void Build();
  virtual void AddBookmarkBoundaries(const std::vector<BookmarkBase*>& bookmarks);
  // The story's bookmarks (hidden ones when included).
  virtual void PopulateBoundaries();
  void AddBoundaries(const std::vector<BookmarkBase*>& intervals);
  virtual bool IsVisibleInterval(BookmarkBase& /*interval*/) const { return true; }
  bool IncludeHiddenIntervals() const { return includeHiddenIntervals_; }
  PieceTable* FullPieceTable() const;

 private:
  int32_t currentIndex_ = 0;
  SimplePieceTable* pieceTable_;
  VisitableDocumentIntervalBoundaryCollection boundaries_;
  bool includeHiddenIntervals_;
};

// Bookmarks, then range permissions (each counting its indexes from 0).
class VisitableDocumentIntervalBasedObjectBoundaryIterator
    : public VisitableDocumentIntervalBoundaryIterator {
 public:
  using VisitableDocumentIntervalBoundaryIterator::VisitableDocumentIntervalBoundaryIterator;

 protected:
  void PopulateBoundaries() override;
};

// The range permissions the current user may see: all of them unless protection is
// enforced, then those granted to the user.
class RangePermissionBoundaryIterator : public VisitableDocumentIntervalBoundaryIterator {
 public:
  using VisitableDocumentIntervalBoundaryIterator::VisitableDocumentIntervalBoundaryIterator;

 protected:
  void PopulateBoundaries() override;
  bool IsVisibleInterval(BookmarkBase& interval) const override;
};

class RangePermissionBoundaryUpdateStrategy {
 public:
  virtual ~RangePermissionBoundaryUpdateStrategy() = default;
  virtual bool IsBoundaryAffected(const DocumentModelPosition& position,
                                  int32_t runIndex) const = 0;
  virtual void ShiftBoundary(RangePermissionBoundary& boundary, int32_t paragraphIndex,
                             int32_t runIndex, int32_t length, int32_t historyNotificationId) = 0;
  virtual void RemainBoundary(RangePermissionBoundary& boundary, int32_t paragraphIndex,
                              int32_t runIndex, int32_t length) = 0;
};

// A run inserted exactly at the boundary: staying keeps the boundary before the text.
class RunInsertedUpdateStrategy : public RangePermissionBoundaryUpdateStrategy {
 public:
  bool IsBoundaryAffected(const DocumentModelPosition& position, int32_t runIndex) const override;
  void ShiftBoundary(RangePermissionBoundary& boundary, int32_t paragraphIndex, int32_t runIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void RemainBoundary(RangePermissionBoundary&, int32_t, int32_t, int32_t) override {}
};

// Text appended to the run before the boundary: staying puts the boundary inside the grown
// run, before the appended text.
class RunMergedUpdateStrategy : public RangePermissionBoundaryUpdateStrategy {
 public:
  bool IsBoundaryAffected(const DocumentModelPosition& position, int32_t runIndex) const override;
  void ShiftBoundary(RangePermissionBoundary& boundary, int32_t paragraphIndex, int32_t runIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void RemainBoundary(RangePermissionBoundary& boundary, int32_t paragraphIndex, int32_t runIndex,
                      int32_t length) override;
};

// Where typing meets several permission boundaries, a permission that ends there and that
// the user may edit takes the text (with the boundaries after it in the group); otherwise
// every boundary there stays before the text.
class RangePermissionBoundaryUpdater {
 public:
  RangePermissionBoundaryUpdater(SimplePieceTable* pieceTable,
                                 std::unique_ptr<RangePermissionBoundaryUpdateStrategy> strategy)
      : pieceTable_(pieceTable), strategy_(std::move(strategy)) {}

  SimplePieceTable* GetPieceTable() const { return pieceTable_; }
  RangePermissionBoundaryUpdateStrategy& UpdateStrategy() const { return *strategy_; }

  // The boundaries sorted by log position.
  void Update(VisitableDocumentIntervalBoundaryCollection& boundaries, int32_t paragraphIndex,
              int32_t runIndex, int32_t length, int32_t historyNotificationId);

 protected:
  int32_t GetAdjoiningBoundariesCount(const VisitableDocumentIntervalBoundaryCollection& boundaries,
                                      int32_t index) const;
  void ReorderBoundaries(VisitableDocumentIntervalBoundaryCollection& boundaries, int32_t index,
                         int32_t count) const;
  void UpdateAdjoiningBoundaries(const std::vector<VisitableDocumentIntervalBoundary*>& group,
                                 int32_t paragraphIndex, int32_t runIndex, int32_t length,
                                 int32_t historyNotificationId);
  void ShiftBoundaries(const std::vector<VisitableDocumentIntervalBoundary*>& group, int32_t split,
                       int32_t paragraphIndex, int32_t runIndex, int32_t length,
                       int32_t historyNotificationId);
  bool ShouldUpdateBoundary(const VisitableDocumentIntervalBoundary& boundary) const;

 private:
  SimplePieceTable* pieceTable_;
  std::unique_ptr<RangePermissionBoundaryUpdateStrategy> strategy_;
};

// The two orders of range-permission boundaries: by log position; and by the permissions'
// normalized start, then end, then start before end.
int CompareRangePermissionBoundaries(const VisitableDocumentIntervalBoundary& left,
                                     const VisitableDocumentIntervalBoundary& right);
int CompareRangePermissionBoundaryOrder(const VisitableDocumentIntervalBoundary& left,
                                        const VisitableDocumentIntervalBoundary& right);

}  // namespace qv::wp
