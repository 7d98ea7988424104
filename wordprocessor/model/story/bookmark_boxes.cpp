// Bookmark and range-permission marks of a row: each boundary of the story is compared
// once with the rows as they come, found among the row's boxes by binary search, and its
// text is measured only when the mark falls inside a box.
#include "wordprocessor/model/story/bookmark_boxes.h"
#include "wordprocessor/model/base/layout_rows.h"

#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace bookmark_boxes_impl {
// Lends the measurer to a story and gives it back, also when measuring fails.
class MeasurerStoryScope {
 public:
  // The previous story is saved in the initializer list, before the body replaces it; the
  // destructor could not restore it otherwise.
  MeasurerStoryScope(BoxMeasurer& measurer, CustomPieceTable* story)
      : measurer_(measurer), saved_(measurer.PieceTable()) {
    measurer_.SetPieceTable(story);
  }
  ~MeasurerStoryScope() { measurer_.SetPieceTable(saved_); }
  MeasurerStoryScope(const MeasurerStoryScope&) = delete;
  MeasurerStoryScope& operator=(const MeasurerStoryScope&) = delete;

 private:
  BoxMeasurer& measurer_;
  CustomPieceTable* saved_;
};
}  // namespace bookmark_boxes_impl

BookmarkBoxCalculator::BookmarkBoxCalculator(SimplePieceTable* pieceTable,
                                             std::shared_ptr<IBoxMeasurerProvider> measurerProvider)
    : measurerProvider_(std::move(measurerProvider)), pieceTable_(pieceTable) {}

BookmarkBoxCalculator::~BookmarkBoxCalculator() = default;

// Null also when pieceTable_ itself is null, since dynamic_cast of a null pointer gives null.
wp::DocumentModel* BookmarkBoxCalculator::DocumentModel() const {
  auto* story = dynamic_cast<wp::PieceTable*>(pieceTable_);
  return story ? story->DocumentModel() : nullptr;
}

BoxMeasurer* BookmarkBoxCalculator::Measurer() const {
  return measurerProvider_ ? measurerProvider_->GetMeasurer() : nullptr;
}

// A finished iterator is dropped, an unfinished one owned by ownIterator_ moves into the cache,
// and one that came from the cache simply stays there. The new story then gets its cached
// iterator, or none until EnsureIterator() creates one.
void BookmarkBoxCalculator::SetPieceTable(SimplePieceTable* value) {
  if (value == pieceTable_) return;
  if (iterator_) {
    if (iterator_->IsDone()) {
      // Cleared before the erase, which may free the very iterator that iterator_ points to.
      SetIterator(nullptr);
      iteratorCache_.erase(pieceTable_);
    } else if (ownIterator_) {
      // Not cached yet: the cache takes it over (freeing an older one of the story).
      iteratorCache_[pieceTable_] = std::move(ownIterator_);
    }
  }
  auto cached = iteratorCache_.find(value);
  iterator_ = cached == iteratorCache_.end() ? nullptr : cached->second.get();
  ownIterator_.reset();
  pieceTable_ = value;
}

void BookmarkBoxCalculator::SetIterator(
    std::unique_ptr<VisitableDocumentIntervalBoundaryIterator> iterator) {
  // The raw pointer is taken before the move, because afterwards the parameter is empty.
  iterator_ = iterator.get();
  ownIterator_ = std::move(iterator);
}

// Creation waits for the first row because CreateIterator() is virtual: called from the base
// constructor it would not reach the override of a derived class.
void BookmarkBoxCalculator::EnsureIterator() {
  if (!iterator_) SetIterator(CreateIterator());
}

void BookmarkBoxCalculator::Reset() {
  // iterator_ may point into the cache, so it is cleared before the cache frees its iterators.
  SetIterator(nullptr);
  iteratorCache_.clear();
}

// The position is not used: the restart is at the first boundary, and CalculateBoxes() skips those
// before the next row.
void BookmarkBoxCalculator::ResetFrom(const DocumentModelPosition& /*position*/) {
  Reset();
}

// The new marks are worked out before the old ones are cleared, so a row in which no boundary
// falls keeps its marks untouched.
void BookmarkBoxCalculator::Calculate(SimpleRow& row) {
  if (!ShouldCalculate() || row.Boxes().Empty()) return;
  EnsureIterator();
  VisitableDocumentIntervalBoxList boxes = CalculateBoxes(row);
  if (boxes.empty()) return;
  ClearBoxes(row);
  VisitableDocumentIntervalBoxCollection* target = GetBoxes(row);
  if (!target) return;
  // release() hands each mark over to the row's collection, so the list must not free it as well.
  for (std::unique_ptr<VisitableDocumentIntervalBox>& box : boxes) target->Add(box.release());
}

// The iterator is shared between calls and only moves forward. With boundaries at offsets 3, 10
// and 25 of one run, a row of 0 to 9 takes 3 and stops on 10 without passing it; the row of 10 to
// 19 starts there, takes it and stops on 25.
VisitableDocumentIntervalBoxList BookmarkBoxCalculator::CalculateBoxes(SimpleRow& row) {
  VisitableDocumentIntervalBoxList result;
  const FormatterPosition first = row.GetFirstFormatterPosition();
  const FormatterPosition last = row.GetLastFormatterPosition();
  for (; !iterator_->IsDone(); iterator_->MoveNext()) {
    const VisitableDocumentIntervalBoundary& boundary = *iterator_->Current();
    const DocumentModelPosition& position = boundary.Position();
    const FormatterPosition p =
        FormatterPosition::Create(position.RunIndex, position.RunOffset(), 0);
    if (p > last) break;  // a later row's
    // The loop still moves on here, so a boundary before the row is passed over for later rows
    // too.
    if (p < first) continue;
    const int32_t index = row.Boxes().BinarySearchBoxIndex(p);
    if (index >= row.Boxes().Count()) break;
    std::unique_ptr<VisitableDocumentIntervalBox> mark = boundary.CreateBox();
    mark->Interval = boundary.VisitableInterval();
    mark->HorizontalPosition = CalculateBoxPosition(p, *row.Boxes().Items(index));
    mark->Color = GetBoxColor();
    result.push_back(std::move(mark));
  }
  return result;
}

// Tries the cases that need no measuring first. For a box that starts at offset 0 with its left
// edge at 100, a mark at offset 4 has 3 as its previous position; the text from 0 to 3 is
// measured, and a width of 40 puts the mark at 140.
int32_t BookmarkBoxCalculator::CalculateBoxPosition(FormatterPosition position, const Box& box) {
  if (box.StartPos().RunIndex != position.RunIndex || box.StartPos() == position)
    return box.Bounds.Left;
  const FormatterPosition previous = GetPrevPosition(position);
  // End positions are inclusive, so a mark one position after the end belongs at the right edge.
  if (previous == box.EndPos()) return box.Bounds.Right;
  BoxMeasurer* measurer = Measurer();
  if (!measurer) return box.Bounds.Left;
  BoxInfo info;
  info.StartPos = FormatterPosition::Create(box.StartPos().RunIndex, box.StartPos().Offset, -1);
  info.EndPos = FormatterPosition::Create(previous.RunIndex, previous.Offset, -1);
  {
    // The block ends the loan right after measuring, before the width is used.
    bookmark_boxes_impl::MeasurerStoryScope scope(*measurer, pieceTable_);
    measurer->MeasureText(info);
  }
  return box.Bounds.Left + info.Size.Width;
}

// At offset 0 it steps to the last position of the run before: from run 3, offset 0, with run 2 of
// length 5, to run 2, offset 4. The very first position has no predecessor and is returned as it
// is.
FormatterPosition BookmarkBoxCalculator::GetPrevPosition(FormatterPosition position) const {
  if (position.Offset > 0)
    return FormatterPosition::Create(position.RunIndex, position.Offset - 1, position.BoxIndex);
  if (position.RunIndex <= 0 || !pieceTable_) return position;
  const RunBase* previous = pieceTable_->Runs().Items(position.RunIndex - 1);
  return FormatterPosition::Create(position.RunIndex - 1, previous->Length() - 1,
                                   position.BoxIndex);
}

VisitableDocumentIntervalBoxCollection* BookmarkBoxCalculator::GetBoxes(SimpleRow& row) {
  return row.GetBookmarkBoxesCore();
}

void BookmarkBoxCalculator::ClearBoxes(SimpleRow& row) {
  row.ClearBookmarkBoxes();
}

bool BookmarkBoxCalculator::ShouldCalculate() const {
  const wp::DocumentModel* model = DocumentModel();
  return model && (exportToPdf_ ||
                   model->GetBookmarkOptions().Visibility() == RichTextBookmarkVisibility::Visible);
}

// The export flag is handed over at creation. After a change of the flag, Reset() makes the next
// row create a new iterator with it.
std::unique_ptr<VisitableDocumentIntervalBoundaryIterator> BookmarkBoxCalculator::CreateIterator() {
  return VisitableDocumentIntervalBoundaryIterator::Create<
      VisitableDocumentIntervalBoundaryIterator>(pieceTable_, exportToPdf_);
}

// The model is not checked for null here, because Calculate() goes on only after ShouldCalculate()
// has found one. An override of ShouldCalculate() must keep that condition.
AlphaColor BookmarkBoxCalculator::GetBoxColor() const {
  return DocumentModel()->GetBookmarkOptions().Color();
}

VisitableDocumentIntervalBoxCollection* RangePermissionBoxCalculator::GetBoxes(SimpleRow& row) {
  return row.GetRangePermissionBoxesCore();
}

void RangePermissionBoxCalculator::ClearBoxes(SimpleRow& row) {
  row.ClearRangePermissionBoxes();
}

// Every visibility other than Hidden counts, and the export flag plays no part, unlike for
// bookmarks.
bool RangePermissionBoxCalculator::ShouldCalculate() const {
  const wp::DocumentModel* model = DocumentModel();
  return model && model->GetRangePermissionOptions().Visibility() !=
                      RichTextRangePermissionVisibility::Hidden;
}

std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>
RangePermissionBoxCalculator::CreateIterator() {
  return VisitableDocumentIntervalBoundaryIterator::Create<RangePermissionBoundaryIterator>(
      PieceTable(), false);
}

// The colour is chosen for each mark as it is created, so marks made before protection is switched
// keep their colour until their row is calculated again.
AlphaColor RangePermissionBoxCalculator::GetBoxColor() const {
  const wp::DocumentModel* model = DocumentModel();
  const RangePermissionOptions& options = model->GetRangePermissionOptions();
  return model->ProtectionProperties().EnforceProtection() ? options.HighlightBracketsColor()
                                                           : options.BracketsColor();
}

// User "ann" in group "editors" has the key "ann:editors", and without a group just "ann", so the
// two get separate entries.
AlphaColor RangePermissionColorer::GetColor(const RangePermission& rangePermission) {
  core::String key = rangePermission.UserName();
  if (!rangePermission.Group().empty()) key += u":" + rangePermission.Group();
  auto [slot, inserted] = rangeColors_.try_emplace(std::move(key), 0);
  // The 0 is a placeholder for a new key. Asking the palette only after an insertion keeps known
  // users from using up its colours.
  if (inserted) slot->second = RangePermissionOptions::GetColor();
  return slot->second;
}

}  // namespace qv::wp
