// Interval boundaries, their iterators and the range-permission boundary updater.
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/base/layout_rows.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace interval_boundaries_impl {

// The cast is unchecked, so the caller must already know the interval's real type. Boundaries made
// by BoundaryFactory meet this because the factory picks the boundary class from that type. The
// result is mutable even for a const boundary, since constness does not extend to the interval
// pointed at.
template <typename T>
T& IntervalAs(const VisitableDocumentIntervalBoundary& boundary) {
  return *static_cast<T*>(boundary.VisitableInterval());
}

// The concrete box type is chosen by the caller and hidden behind the base pointer on return.
template <typename Box>
std::unique_ptr<VisitableDocumentIntervalBox> BoxFor(VisitableDocumentInterval* interval) {
  auto box = std::make_unique<Box>();
  box->Interval = interval;
  return box;
}

// Makes the start (or end) boundary of the interval it visits.
class BoundaryFactory : public IDocumentIntervalVisitor {
 public:
  explicit BoundaryFactory(BookmarkBoundaryOrder order) : order_(order) {}
  // RangePermission is the one type tested for; whatever else is visited gets a bookmark boundary,
  // so a new kind of interval needs its own branch ahead of the bookmark ones.
  void Visit(VisitableDocumentInterval& interval) override {
    const bool start = order_ == BookmarkBoundaryOrder::Start;
    if (dynamic_cast<RangePermission*>(&interval)) {
      if (start)
        boundary_ = std::make_unique<RangePermissionStartBoundary>(&interval);
      else
        boundary_ = std::make_unique<RangePermissionEndBoundary>(&interval);
    } else if (start) {
      boundary_ = std::make_unique<BookmarkStartBoundary>(&interval);
    } else {
      boundary_ = std::make_unique<BookmarkEndBoundary>(&interval);
    }
  }
  // Moving the pointer out leaves the factory empty and ready for the next interval. A second call
  // without a Visit in between returns null.
  std::unique_ptr<VisitableDocumentIntervalBoundary> TakeBoundary() { return std::move(boundary_); }

 private:
  BookmarkBoundaryOrder order_;
  std::unique_ptr<VisitableDocumentIntervalBoundary> boundary_;
};

// Takes a 64-bit value so that callers can pass the difference of two 32-bit positions without
// overflow.
int Sign(int64_t value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace interval_boundaries_impl

using interval_boundaries_impl::IntervalAs;

// Boundaries.

DocumentModelPosition& BookmarkStartBoundary::GetPosition() const {
  // This is a reference into the bookmark itself, so writing through it moves the bookmark's
  // start.
  return IntervalAs<BookmarkBase>(*this).Interval().Start;
}
std::unique_ptr<VisitableDocumentIntervalBox> BookmarkStartBoundary::CreateBox() const {
  return interval_boundaries_impl::BoxFor<BookmarkStartBox>(VisitableInterval());
}
void BookmarkStartBoundary::Export(IDocumentModelExporter& exporter) {
  // Export needs a full Bookmark, a narrower type than the BookmarkBase that is enough for
  // GetPosition.
  exporter.ExportBookmarkStart(IntervalAs<Bookmark>(*this));
}

DocumentModelPosition& BookmarkEndBoundary::GetPosition() const {
  return IntervalAs<BookmarkBase>(*this).Interval().End;
}
std::unique_ptr<VisitableDocumentIntervalBox> BookmarkEndBoundary::CreateBox() const {
  return interval_boundaries_impl::BoxFor<BookmarkEndBox>(VisitableInterval());
}
void BookmarkEndBoundary::Export(IDocumentModelExporter& exporter) {
  exporter.ExportBookmarkEnd(IntervalAs<Bookmark>(*this));
}

// Holds because BoundaryFactory creates permission boundaries after its dynamic_cast to
// RangePermission has succeeded.
RangePermission* RangePermissionBoundary::Permission() const {
  return &IntervalAs<RangePermission>(*this);
}

// The two flags tell the permission which of its ends moved, and at most one is true per call: a
// moved start sends (true, false), a moved end (false, true), and an unmoved boundary (false,
// false).
void RangePermissionBoundary::Report(bool changed) {
  const bool start = GetOrder() == BookmarkBoundaryOrder::Start;
  Permission()->NotifyChanged(start && changed, !start && changed);
}

bool RangePermissionBoundary::OnRunInserted(int32_t paragraphIndex, int32_t newRunIndex,
                                            int32_t length, int32_t historyNotificationId) {
  // The anchor works on the permission's live position, not on a copy. GetPosition is virtual, so
  // this one body serves both starts and ends.
  DocumentModelPositionAnchor anchor(GetPosition());
  anchor.OnRunInserted(Permission()->PieceTable(), paragraphIndex, newRunIndex, length,
                       historyNotificationId);
  // PositionChanged is meaningful once the anchor has handled the insertion, so the report has to
  // follow that call.
  Report(anchor.PositionChanged());
  return anchor.PositionChanged();
}

bool RangePermissionBoundary::OnRunMerged(int32_t paragraphIndex, int32_t runIndex,
                                          int32_t deltaRunLength) {
  // Same pattern as OnRunInserted, except that a merge carries no history notification id.
  DocumentModelPositionAnchor anchor(GetPosition());
  anchor.OnRunMerged(Permission()->PieceTable(), paragraphIndex, runIndex, deltaRunLength);
  Report(anchor.PositionChanged());
  return anchor.PositionChanged();
}

DocumentModelPosition& RangePermissionStartBoundary::GetPosition() const {
  return Permission()->Interval().Start;
}
std::unique_ptr<VisitableDocumentIntervalBox> RangePermissionStartBoundary::CreateBox() const {
  // Permissions share the bookmark box types, so the box class alone does not tell a permission's
  // mark from a bookmark's; the interval stored in the box does.
  return interval_boundaries_impl::BoxFor<BookmarkStartBox>(VisitableInterval());
}
void RangePermissionStartBoundary::Export(IDocumentModelExporter& exporter) {
  exporter.ExportRangePermissionStart(*Permission());
}

DocumentModelPosition& RangePermissionEndBoundary::GetPosition() const {
  return Permission()->Interval().End;
}
std::unique_ptr<VisitableDocumentIntervalBox> RangePermissionEndBoundary::CreateBox() const {
  return interval_boundaries_impl::BoxFor<BookmarkEndBox>(VisitableInterval());
}
void RangePermissionEndBoundary::Export(IDocumentModelExporter& exporter) {
  exporter.ExportRangePermissionEnd(*Permission());
}

// Collections.

std::vector<VisitableDocumentIntervalBoundary*>
VisitableDocumentIntervalBoundaryCollection::GetRange(int32_t index, int32_t length) const {
  std::vector<VisitableDocumentIntervalBoundary*> result;
  // Indexes are not checked here, so the caller must keep the slice inside the collection. The
  // returned pointers survive a later Sort, which moves the owning pointers and not the
  // boundaries, but they dangle after Clear.
  for (int32_t i = 0; i < length; ++i) result.push_back(GetItem(index + i));
  return result;
}

void VisitableDocumentIntervalBoundaryCollection::Sort(int32_t index, int32_t count,
                                                       BoundaryComparer comparer) {
  // The sum is widened to 64 bits so that a large index plus count cannot wrap and pass the check.
  // An empty slice at the very end is allowed: with 3 items, (3, 0) passes while (3, 1) throws
  // because 4 exceeds 3.
  if (index < 0 || count < 0 || static_cast<int64_t>(index) + count > Count() ||
      (index >= Count() && count != 0))
    throw core::ArgumentOutOfRangeException(u"Argument out of range");
  if (count < 2) return;
  // std::sort requires a strict ordering, so the comparer must return 0 for equal boundaries and
  // must give opposite signs when its arguments are swapped.
  std::sort(items_.begin() + index, items_.begin() + index + count,
            [comparer](const auto& a, const auto& b) { return comparer(*a, *b) < 0; });
}

int CompareRangePermissionBoundaries(const VisitableDocumentIntervalBoundary& left,
                                     const VisitableDocumentIntervalBoundary& right) {
  // Positions 5 and 9 give -4 and so -1. Boundaries at one position compare equal here, whichever
  // permission they belong to.
  return interval_boundaries_impl::Sign(static_cast<int64_t>(left.Position().LogPosition) -
                                        right.Position().LogPosition);
}

// Compares whole permissions before looking at start or end, which puts boundaries that meet at
// one position in nesting-friendly order. With permissions 2..5, 5..5 and 5..9 meeting at 5, the
// result is the end of the first, the start and end of the empty one, then the start of the last.
int CompareRangePermissionBoundaryOrder(const VisitableDocumentIntervalBoundary& left,
                                        const VisitableDocumentIntervalBoundary& right) {
  const auto& a = IntervalAs<BookmarkBase>(left);
  const auto& b = IntervalAs<BookmarkBase>(right);
  if (a.NormalizedStart() != b.NormalizedStart())
    return a.NormalizedStart() < b.NormalizedStart() ? -1 : 1;
  if (a.NormalizedEnd() != b.NormalizedEnd()) return a.NormalizedEnd() < b.NormalizedEnd() ? -1 : 1;
  // Reached when both ranges are equal. Start is 0 and End is 1, so a start sorts first, which
  // keeps an empty permission's start ahead of its own end.
  return static_cast<int>(left.Order()) - static_cast<int>(right.Order());
}

// Iterators.

VisitableDocumentIntervalBoundaryIterator::VisitableDocumentIntervalBoundaryIterator(
    SimplePieceTable* pieceTable, bool includeHiddenIntervals)
    : pieceTable_(pieceTable), includeHiddenIntervals_(includeHiddenIntervals) {}

VisitableDocumentIntervalBoundaryIterator::~VisitableDocumentIntervalBoundaryIterator() = default;

// Null when the story is not a full PieceTable. The populating methods then add nothing, and the
// iterator is done from the outset.
PieceTable* VisitableDocumentIntervalBoundaryIterator::FullPieceTable() const {
  return dynamic_cast<PieceTable*>(pieceTable_);
}

// Must run after construction, because PopulateBoundaries is virtual and a call from the base
// constructor would miss the derived override. Clearing first keeps a repeated build from doubling
// the boundaries.
void VisitableDocumentIntervalBoundaryIterator::Build() {
  boundaries_.Clear();
  PopulateBoundaries();
  boundaries_.Sort(0, boundaries_.Count(), Compare);
}

// The interval index outranks start or end, so at a shared position both boundaries of an empty
// interval stay next to each other within their list. If interval 0 is 5..7 and interval 1 is
// 2..5, the start of 0 comes before the end of 1 at position 5.
int VisitableDocumentIntervalBoundaryIterator::Compare(
    const VisitableDocumentIntervalBoundary& left, const VisitableDocumentIntervalBoundary& right) {
  if (left.Position().LogPosition != right.Position().LogPosition)
    return left.Position().LogPosition < right.Position().LogPosition ? -1 : 1;
  if (left.IntervalIndex() != right.IntervalIndex())
    return left.IntervalIndex() < right.IntervalIndex() ? -1 : 1;
  return static_cast<int>(left.Order()) - static_cast<int>(right.Order());
}

void VisitableDocumentIntervalBoundaryIterator::PopulateBoundaries() {
  PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable) return;
  const BookmarkList bookmarks = pieceTable->GetBookmarks(includeHiddenIntervals_);
  // The list is copied to base pointers because the same gathering code also serves range
  // permissions.
  AddBookmarkBoundaries(std::vector<BookmarkBase*>(bookmarks.begin(), bookmarks.end()));
}

// A separate virtual step lets a subclass change how bookmarks are added without touching
// permissions, which go straight to AddBoundaries.
void VisitableDocumentIntervalBoundaryIterator::AddBookmarkBoundaries(
    const std::vector<BookmarkBase*>& bookmarks) {
  AddBoundaries(bookmarks);
}

void VisitableDocumentIntervalBoundaryIterator::AddBoundaries(
    const std::vector<BookmarkBase*>& intervals) {
  interval_boundaries_impl::BoundaryFactory starts(BookmarkBoundaryOrder::Start);
  interval_boundaries_impl::BoundaryFactory ends(BookmarkBoundaryOrder::End);
  for (size_t i = 0; i < intervals.size(); ++i) {
    BookmarkBase& interval = *intervals[i];
    // A skipped interval still uses up its index: if the second of three is not visible, the
    // others keep indexes 0 and 2. IntervalIndex therefore refers to the list passed in, not to
    // the visible intervals.
    if (!IsVisibleInterval(interval)) continue;
    for (interval_boundaries_impl::BoundaryFactory* factory : {&starts, &ends}) {
      // The interval has to call back into the factory here, since the boundary taken next is
      // dereferenced without a null check.
      interval.Visit(*factory);
      std::unique_ptr<VisitableDocumentIntervalBoundary> boundary = factory->TakeBoundary();
      boundary->SetIntervalIndex(static_cast<int32_t>(i));
      boundaries_.Add(std::move(boundary));
    }
  }
}

namespace interval_boundaries_impl {
// Gathers the permissions unfiltered; visibility is decided later by IsVisibleInterval in
// AddBoundaries.
std::vector<BookmarkBase*> PermissionsOf(PieceTable* pieceTable) {
  std::vector<BookmarkBase*> result;
  if (!pieceTable) return result;
  RangePermissionCollection& permissions = pieceTable->RangePermissions();
  result.reserve(static_cast<size_t>(permissions.Count()));
  for (int32_t i = 0; i < permissions.Count(); ++i) result.push_back(permissions.GetItem(i));
  return result;
}
}  // namespace interval_boundaries_impl

void VisitableDocumentIntervalBasedObjectBoundaryIterator::PopulateBoundaries() {
  // The qualified call runs the base version for bookmarks. Permissions are appended afterwards
  // without a protection check, because this class keeps the base IsVisibleInterval, which accepts
  // everything.
  VisitableDocumentIntervalBoundaryIterator::PopulateBoundaries();
  AddBoundaries(interval_boundaries_impl::PermissionsOf(FullPieceTable()));
}

void RangePermissionBoundaryIterator::PopulateBoundaries() {
  AddBoundaries(interval_boundaries_impl::PermissionsOf(FullPieceTable()));
}

bool RangePermissionBoundaryIterator::IsVisibleInterval(BookmarkBase& interval) const {
  auto* permission = dynamic_cast<RangePermission*>(&interval);
  if (!permission) return false;
  // Used without a null check: for a story that is not a full PieceTable the gathered list is
  // empty, so AddBoundaries never gets as far as asking.
  PieceTable* pieceTable = FullPieceTable();
  DocumentModel* model = pieceTable->DocumentModel();
  // Without a model there is no protection to enforce, so the permission counts as visible. The
  // grant is looked up only when protection is enforced.
  return !model || !model->ProtectionProperties().EnforceProtection() ||
         pieceTable->IsPermissionGranted(*permission);
}

// Strategies.

bool RunInsertedUpdateStrategy::IsBoundaryAffected(const DocumentModelPosition& position,
                                                   int32_t runIndex) const {
  // The position still carries the run numbering from before the insertion. For a new run 4, a
  // boundary at offset 0 of run 4 sits exactly at the insertion point, while one at offset 3 of
  // that run does not and is simply shifted.
  return runIndex == position.RunIndex && position.RunOffset() == 0;
}

void RunInsertedUpdateStrategy::ShiftBoundary(RangePermissionBoundary& boundary,
                                              int32_t paragraphIndex, int32_t runIndex,
                                              int32_t length, int32_t historyNotificationId) {
  boundary.OnRunInserted(paragraphIndex, runIndex, length, historyNotificationId);
}

bool RunMergedUpdateStrategy::IsBoundaryAffected(const DocumentModelPosition& position,
                                                 int32_t runIndex) const {
  // Text appended to run 4 ends up directly before run 5, so the boundaries in question are those
  // at offset 0 of run 5.
  return position.RunIndex == runIndex + 1 && position.RunOffset() == 0;
}

void RunMergedUpdateStrategy::ShiftBoundary(RangePermissionBoundary& boundary,
                                            int32_t paragraphIndex, int32_t runIndex,
                                            int32_t length, int32_t) {
  boundary.OnRunMerged(paragraphIndex, runIndex, length);
}

// Re-anchors the boundary from the start of the next run to the inside of the grown one.
// LogPosition is left alone, as the boundary stays where it was in the text.
void RunMergedUpdateStrategy::RemainBoundary(RangePermissionBoundary& boundary, int32_t,
                                             int32_t runIndex, int32_t length) {
  DocumentModelPosition& position = boundary.Position();
  SimplePieceTable* pieceTable = boundary.Permission()->PieceTable();
  const RunBase* run = pieceTable->Runs().Items(runIndex);
  position.RunIndex = runIndex;
  // The run's length must already include the appended text. For a run that started at 10 with
  // length 5 and grew by 3, a boundary at 15 gives 15 + 3 - 8 = 10, the run's unchanged start.
  position.RunStartLogPosition = position.LogPosition + length - run->GetLength();
  // The next run may belong to a different paragraph, so the index is taken again from the run
  // that now holds the boundary.
  position.ParagraphIndex = run->Paragraph()->Index();
}

// The updater.

void RangePermissionBoundaryUpdater::Update(VisitableDocumentIntervalBoundaryCollection& boundaries,
                                            int32_t paragraphIndex, int32_t runIndex,
                                            int32_t length, int32_t historyNotificationId) {
  // The count can be read once, since the loop reorders and moves boundaries but does not add or
  // remove them.
  const int32_t count = boundaries.Count();
  int32_t i = 0;
  while (i < count) {
    // The unchecked cast means the collection must hold nothing but range-permission boundaries;
    // one that also contains bookmarks cannot be passed in.
    auto* boundary = static_cast<RangePermissionBoundary*>(boundaries.GetItem(i));
    if (strategy_->IsBoundaryAffected(boundary->Position(), runIndex)) {
      // The group is measured before any of its members move, while they still share a position.
      // With positions 3, 7, 7, 7, 12 and the second one affected, n is 3 and the loop resumes at
      // index 4.
      const int32_t n = GetAdjoiningBoundariesCount(boundaries, i);
      // Reordering comes before GetRange so that the group is seen in permission order. Afterwards
      // the item at i may be a different boundary from the one fetched above.
      ReorderBoundaries(boundaries, i, n);
      UpdateAdjoiningBoundaries(boundaries.GetRange(i, n), paragraphIndex, runIndex, length,
                                historyNotificationId);
      i += n;
    } else {
      // Not being at the meeting point does not mean staying put: boundaries elsewhere are still
      // passed on so that the anchor can adjust them.
      strategy_->ShiftBoundary(*boundary, paragraphIndex, runIndex, length, historyNotificationId);
      ++i;
    }
  }
}

// Counts the boundary at index itself, so the result is at least 1 and Update always advances. It
// looks forward only and relies on equal positions being adjacent.
int32_t RangePermissionBoundaryUpdater::GetAdjoiningBoundariesCount(
    const VisitableDocumentIntervalBoundaryCollection& boundaries, int32_t index) const {
  const int32_t logPosition = boundaries.GetItem(index)->Position().LogPosition;
  int32_t n = 1;
  while (index + n < boundaries.Count() &&
         boundaries.GetItem(index + n)->Position().LogPosition == logPosition)
    ++n;
  return n;
}

void RangePermissionBoundaryUpdater::ReorderBoundaries(
    VisitableDocumentIntervalBoundaryCollection& boundaries, int32_t index, int32_t count) const {
  boundaries.Sort(index, count, CompareRangePermissionBoundaryOrder);
}

void RangePermissionBoundaryUpdater::UpdateAdjoiningBoundaries(
    const std::vector<VisitableDocumentIntervalBoundary*>& group, int32_t paragraphIndex,
    int32_t runIndex, int32_t length, int32_t historyNotificationId) {
  // Marks where the current streak of equal starts or ends begins. Boundaries before it stay in
  // front of the text, and those from it onward move behind.
  int32_t split = 0;
  for (size_t k = 0; k < group.size(); ++k) {
    if (k > 0 && group[k]->Order() != group[k - 1]->Order()) split = static_cast<int32_t>(k);
    // The first end that may take the text settles the whole group. Take 2..5, 5..5 and 5..9
    // meeting at 5, with only the empty permission granted under protection: its end is found at k
    // = 2 with split 2, so the first end and the empty start remain, and the empty end and last
    // start move. The empty permission then encloses the text.
    if (ShouldUpdateBoundary(*group[k])) {
      ShiftBoundaries(group, split, paragraphIndex, runIndex, length, historyNotificationId);
      return;
    }
  }
}

void RangePermissionBoundaryUpdater::ShiftBoundaries(
    const std::vector<VisitableDocumentIntervalBoundary*>& group, int32_t split,
    int32_t paragraphIndex, int32_t runIndex, int32_t length, int32_t historyNotificationId) {
  for (size_t k = 0; k < group.size(); ++k) {
    auto& boundary = static_cast<RangePermissionBoundary&>(*group[k]);
    // With split 0 nothing remains and the whole group moves behind the text.
    if (static_cast<int32_t>(k) < split)
      strategy_->RemainBoundary(boundary, paragraphIndex, runIndex, length);
    else
      strategy_->ShiftBoundary(boundary, paragraphIndex, runIndex, length, historyNotificationId);
  }
}

bool RangePermissionBoundaryUpdater::ShouldUpdateBoundary(
    const VisitableDocumentIntervalBoundary& boundary) const {
  // A start never claims the text by itself; it moves only when an end in its group does.
  if (boundary.Order() == BookmarkBoundaryOrder::Start) return false;
  auto* pieceTable = dynamic_cast<PieceTable*>(pieceTable_);
  SimpleDocumentModel* model = pieceTable_->DocumentModel();
  // Without protection, or in a story that is not a full PieceTable, there is no grant to check,
  // so an end always takes the text. The model is used directly, so the story must have one.
  if (!model->IsDocumentProtectionEnabled() || !pieceTable) return true;
  return pieceTable->IsPermissionGranted(
      *static_cast<RangePermission*>(boundary.VisitableInterval()));
}

}  // namespace qv::wp
