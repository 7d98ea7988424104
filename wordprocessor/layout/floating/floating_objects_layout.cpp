// Text areas around the floating objects and paragraph frames of a page.
#include "wordprocessor/layout/floating/floating_objects_layout.h"

#include <algorithm>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {
// The rectangle raised to at least 1 high: objects are met by a line too.
core::Rect AtLeastOneHigh(core::Rect bounds) {
  bounds.Bottom = std::max(bounds.Bottom, bounds.Top + 1);
  return bounds;
}

template <typename T>
void SortByLeft(std::vector<T*>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const T* a, const T* b) { return a->X() < b->X(); });
}

// The nearest right edge left of `left` and left edge right of `right` among the processed
// boxes, within the initial bounds.
template <typename T>
void FindNeighbours(const std::vector<T*>& processed, int32_t left, int32_t right,
                    const TextArea& initial, int32_t& before, int32_t& after) {
  before = initial.Start;
  after = initial.End;
  for (const T* other : processed) {
    const core::Rect& bounds = other->ExtendedBounds;
    if (bounds.Right < left && bounds.Right > before) before = bounds.Right;
    if (bounds.Left > right && bounds.Left < after) after = bounds.Left;
  }
}
}  // namespace

// The floating-objects layout.

FloatingObjectsLayout::FloatingObjectsLayout() = default;
FloatingObjectsLayout::~FloatingObjectsLayout() = default;

void FloatingObjectsLayout::InsertSortedByTop(FloatingObjectBox* box) {
  const std::vector<FloatingObjectBox*>& items = items_.Vector();
  const auto at =
      std::lower_bound(items.begin(), items.end(), box->Y(),
                       [](const FloatingObjectBox* item, int32_t top) { return item->Y() < top; });
  items_.Insert(static_cast<int32_t>(at - items.begin()), box);
}

void FloatingObjectsLayout::Add(FloatingObjectAnchorRun* run, FloatingObjectBox* floatingObject) {
  if (ContainsRun(run)) return;
  runs_.push_back(run);
  objectsTable_[run] = floatingObject;
  objectToRunMapTable_[floatingObject] = run;
  const FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  if (properties.TextWrapType() != DrawingObjectTextWrapType::None)
    InsertSortedByTop(floatingObject);
  else if (properties.IsBehindDoc())
    backgroundItems_.Add(floatingObject);
  else
    foregroundItems_.Add(floatingObject);
}

bool FloatingObjectsLayout::ContainsRun(const FloatingObjectAnchorRun* run) const {
  return objectsTable_.count(run) != 0;
}

FloatingObjectBox* FloatingObjectsLayout::GetFloatingObject(
    const FloatingObjectAnchorRun* run) const {
  const auto found = objectsTable_.find(run);
  return found == objectsTable_.end() ? nullptr : found->second;
}

std::vector<FloatingObjectBox*> FloatingObjectsLayout::GetObjectsInRectangle(
    const core::Rect& bounds) const {
  const core::Rect rect = AtLeastOneHigh(bounds);
  std::vector<FloatingObjectBox*> result;
  // Sorted by top: the objects below the rectangle end the walk.
  for (FloatingObjectBox* box : items_) {
    if (box->ExtendedBounds.Top > rect.Bottom) break;
    if (RectanglesMeet(box->ExtendedBounds, rect)) result.push_back(box);
  }
  SortByLeft(result);
  return result;
}

std::vector<FloatingObjectBox*> FloatingObjectsLayout::GetAllObjectsInRectangle(
    const core::Rect& bounds) const {
  const core::Rect rect = AtLeastOneHigh(bounds);
  std::vector<FloatingObjectBox*> result;
  for (const FloatingObjectBoxList* list : {&items_, &foregroundItems_, &backgroundItems_})
    for (FloatingObjectBox* box : *list)
      if (RectanglesMeet(box->ExtendedBounds, rect)) result.push_back(box);
  return result;
}

std::vector<FloatingObjectBox*> FloatingObjectsLayout::GetFloatingObjects(
    const CustomPieceTable* pieceTable) const {
  std::vector<FloatingObjectBox*> result;
  for (const FloatingObjectBoxList* list : {&items_, &foregroundItems_, &backgroundItems_})
    for (FloatingObjectBox* box : *list)
      if (box->PieceTable() == pieceTable) result.push_back(box);
  return result;
}

void FloatingObjectsLayout::MoveFloatingObjectsVertically(int32_t deltaY,
                                                          const CustomPieceTable* pieceTable) {
  for (FloatingObjectBox* box : GetFloatingObjects(pieceTable)) box->MoveVertically(deltaY);
}

void FloatingObjectsLayout::ProcessFloatingObject(FloatingObjectBox& floatingObject,
                                                  std::vector<FloatingObjectBox*>& processedObjects,
                                                  TextAreaCollectionEx& result,
                                                  const TextArea& initialBounds) const {
  const int32_t left = floatingObject.ExtendedBounds.Left;
  const int32_t right = floatingObject.ExtendedBounds.Right;
  int32_t before = 0;
  int32_t after = 0;
  FindNeighbours(processedObjects, left, right, initialBounds, before, after);
  processedObjects.push_back(&floatingObject);
  result.Remove(TextArea::Create(left, right));
  const int32_t leftSpace = left - before;
  const int32_t rightSpace = after - right;
  const bool largest = floatingObject.PutTextAtLargestSide;
  // Text takes the wider side, the right one on a tie.
  if (!floatingObject.CanPutTextAtLeft || (largest && rightSpace >= leftSpace))
    result.Remove(TextArea::Create(before, left));
  if (!floatingObject.CanPutTextAtRight || (largest && rightSpace < leftSpace))
    result.Remove(TextArea::Create(right, after));
}

void FloatingObjectsLayout::ClearList(FloatingObjectBoxList& list, int32_t runIndex) {
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    FloatingObjectBox* box = list[i];
    if (box->StartPos().RunIndex < runIndex) continue;
    box->LockPosition = false;
    const auto run = objectToRunMapTable_.find(box);
    if (run != objectToRunMapTable_.end()) {
      objectsTable_.erase(run->second);
      runs_.erase(std::remove(runs_.begin(), runs_.end(), run->second), runs_.end());
      objectToRunMapTable_.erase(run);
    }
    list.Delete(i);
  }
}

void FloatingObjectsLayout::ClearFloatingObjects(int32_t runIndex) {
  ClearList(items_, runIndex);
  ClearList(backgroundItems_, runIndex);
  ClearList(foregroundItems_, runIndex);
}

void FloatingObjectsLayout::Clear() {
  items_.Clear();
  foregroundItems_.Clear();
  backgroundItems_.Clear();
  runs_.clear();
  objectsTable_.clear();
  objectToRunMapTable_.clear();
}

// The paragraph-frames layout.

void ParagraphFramesLayout::AddParagraphFrameBox(ParagraphFrameBox* paragraphFrameBox) {
  if (items_.IndexOf(paragraphFrameBox) < 0) items_.Add(paragraphFrameBox);
}

bool ParagraphFramesLayout::ContainsParagraph(const SimpleParagraph& paragraph) const {
  const int32_t index = paragraph.Index();
  for (const ParagraphFrameBox* frame : items_)
    if (frame->PieceTable() == paragraph.PieceTable() && frame->ParagraphIndex() <= index &&
        index <= frame->LastParagraphIndex)
      return true;
  return false;
}

ParagraphFrameBox* ParagraphFramesLayout::GetFloatingObject(
    const SimpleParagraph& paragraph) const {
  for (ParagraphFrameBox* frame : items_)
    if (frame->ParagraphIndex() == paragraph.Index()) return frame;
  return nullptr;
}

std::vector<ParagraphFrameBox*> ParagraphFramesLayout::GetObjectsInRectangle(
    const core::Rect& bounds) const {
  const core::Rect rect = AtLeastOneHigh(bounds);
  std::vector<ParagraphFrameBox*> result;
  for (ParagraphFrameBox* frame : items_)
    if (RectanglesMeet(frame->ExtendedBounds, rect)) result.push_back(frame);
  SortByLeft(result);
  return result;
}

int32_t ParagraphFramesLayout::FindLeftMostX(
    const std::vector<ParagraphFrameBox*>& processedObjects, int32_t initialX,
    const TextArea& bounds) {
  int32_t before = 0;
  int32_t after = 0;
  FindNeighbours(processedObjects, initialX, initialX, bounds, before, after);
  return before;
}

int32_t ParagraphFramesLayout::FindRightMostX(
    const std::vector<ParagraphFrameBox*>& processedObjects, int32_t initialX,
    const TextArea& bounds) {
  int32_t before = 0;
  int32_t after = 0;
  FindNeighbours(processedObjects, initialX, initialX, bounds, before, after);
  return after;
}

void ParagraphFramesLayout::ProcessParagraphFrame(ParagraphFrameBox& paragraphFrame,
                                                  std::vector<ParagraphFrameBox*>& processedObjects,
                                                  TextAreaCollectionEx& result,
                                                  const TextArea& initialBounds) const {
  const int32_t left = paragraphFrame.ExtendedBounds.Left;
  const int32_t right = paragraphFrame.ExtendedBounds.Right;
  const int32_t before = FindLeftMostX(processedObjects, left, initialBounds);
  const int32_t after = FindRightMostX(processedObjects, right, initialBounds);
  processedObjects.push_back(&paragraphFrame);
  const std::unique_ptr<MergedFrameProperties> properties = paragraphFrame.GetFrameProperties();
  const ParagraphFrameTextWrapType wrap =
      properties ? properties->Info().TextWrapType() : ParagraphFrameTextWrapType::Auto;
  if (wrap == ParagraphFrameTextWrapType::None) return;
  result.Remove(TextArea::Create(left, right));
  if (wrap == ParagraphFrameTextWrapType::NotBeside) result.Remove(TextArea::Create(before, after));
}

void ParagraphFramesLayout::ClearParagraphFrames(int32_t runIndex) {
  for (int32_t i = items_.Count() - 1; i >= 0; --i) {
    ParagraphFrameBox* frame = items_[i];
    if (frame->StartPos().RunIndex < runIndex) continue;
    frame->LockPosition = false;
    items_.Delete(i);
  }
}

// The horizontal position controller.

namespace {
int32_t TwipsInLayoutUnits(RowsController& rows, int32_t twips) {
  const DocumentLayoutUnitConverter* converter =
      rows.GetPieceTable().DocumentModel()->LayoutUnitConverter();
  return converter ? converter->TwipsToLayoutUnits(twips) : twips;
}
}  // namespace

FloatingObjectsCurrentHorizontalPositionController::
    FloatingObjectsCurrentHorizontalPositionController(RowsController& rowsController,
                                                       int32_t position)
    : CurrentHorizontalPositionController(rowsController, position),
      minLeftArea_(TwipsInLayoutUnits(rowsController, 180)),
      minArea_(TwipsInLayoutUnits(rowsController, 144)) {}

std::vector<TextArea> FloatingObjectsCurrentHorizontalPositionController::CalculateTextAreas(
    const std::vector<ParagraphFrameBox*>& frames, const std::vector<FloatingObjectBox*>& objects,
    const core::Rect& bounds) const {
  const int32_t start = std::min(bounds.Left, bounds.Right);
  const int32_t end = std::max(start + 1, bounds.Right);
  const TextArea whole = TextArea::Create(start, end);
  TextAreaCollectionEx areas;
  areas.Add(whole);
  RowsController& rows = GetRowsController();
  std::vector<ParagraphFrameBox*> processedFrames;
  for (ParagraphFrameBox* frame : frames)
    rows.GetParagraphFramesLayout().ProcessParagraphFrame(*frame, processedFrames, areas, whole);
  std::vector<FloatingObjectBox*> processedObjects;
  for (FloatingObjectBox* object : objects)
    rows.GetFloatingObjectsLayout().ProcessFloatingObject(*object, processedObjects, areas, whole);
  areas.Sort();
  std::vector<TextArea> result = areas.Items();
  if ((result.size() == 1 && result[0] == whole) || std::min(minArea_, minLeftArea_) >= end - start)
    return result;
  for (size_t i = result.size(); i-- > 0;) {
    const int32_t minimum = result[i].Start == start ? minLeftArea_ : minArea_;
    if (result[i].Width() < minimum) result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return result;
}

int32_t FloatingObjectsCurrentHorizontalPositionController::AreaIndent(int32_t index) const {
  const RowsController& rows = GetRowsController();
  const Row* row = rows.CurrentRow();
  if (row && row->Boxes().Empty() &&
      (*textAreas_)[static_cast<size_t>(index)].Start != row->Bounds.Left)
    return rows.CurrentRowIndentAfterFloatingObject();
  return 0;
}

int32_t FloatingObjectsCurrentHorizontalPositionController::UsableStart(int32_t index) const {
  return (*textAreas_)[static_cast<size_t>(index)].Start + AreaIndent(index);
}

bool FloatingObjectsCurrentHorizontalPositionController::CanTake(int32_t index,
                                                                 int32_t width) const {
  return (*textAreas_)[static_cast<size_t>(index)].End >= UsableStart(index) + width;
}

int32_t FloatingObjectsCurrentHorizontalPositionController::FirstUsableArea(int32_t from) const {
  const int32_t count = static_cast<int32_t>(textAreas_->size());
  for (int32_t k = from; k < count; ++k)
    if ((*textAreas_)[static_cast<size_t>(k)].Width() > AreaIndent(k)) return k;
  return count - 1;
}

int32_t FloatingObjectsCurrentHorizontalPositionController::FindArea(int32_t x) const {
  int32_t low = 0;
  int32_t high = static_cast<int32_t>(textAreas_->size()) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const TextArea& area = (*textAreas_)[static_cast<size_t>(middle)];
    if (area.End < x)
      low = middle + 1;
    else if (area.Start > x)
      high = middle - 1;
    else
      return middle;
  }
  return -low - 1;
}

bool FloatingObjectsCurrentHorizontalPositionController::UpdateCurrentTextAreaIndex() {
  if (!textAreas_) return false;
  int32_t index = FindArea(CurrentHorizontalPosition());
  if (index < 0) {
    index = -index - 1;
    if (index >= static_cast<int32_t>(textAreas_->size())) return false;
  }
  if (index == currentTextAreaIndex_) return false;
  currentTextAreaIndex_ = index;
  return true;
}

bool FloatingObjectsCurrentHorizontalPositionController::AdvanceHorizontalPositionToNextTextArea() {
  if (!textAreas_ || currentTextAreaIndex_ + 1 >= static_cast<int32_t>(textAreas_->size()))
    return false;
  ++currentTextAreaIndex_;
  CurrentHorizontalPositionController::SetCurrentHorizontalPosition(
      (*textAreas_)[static_cast<size_t>(currentTextAreaIndex_)].Start);
  return true;
}

bool FloatingObjectsCurrentHorizontalPositionController::RecalculateTextAreas(int32_t height,
                                                                              core::Rect rowBounds,
                                                                              bool ignoreObjects,
                                                                              bool keepTextAreas) {
  rowBounds.Bottom = rowBounds.Top + height;
  std::unique_ptr<std::vector<TextArea>> previous;
  bool recomputed = false;
  if (!textAreas_ || !keepTextAreas) {
    std::vector<FloatingObjectBox*> objects;
    std::vector<ParagraphFrameBox*> frames;
    if (!ignoreObjects) {
      RowsController& rows = GetRowsController();
      objects = rows.GetFloatingObjectsLayout().GetObjectsInRectangle(rowBounds);
      frames = rows.GetParagraphFramesLayout().GetObjectsInRectangle(rowBounds);
    }
    previous = std::move(textAreas_);
    textAreas_ =
        std::make_unique<std::vector<TextArea>>(CalculateTextAreas(frames, objects, rowBounds));
    recomputed = true;
  }
  if (!textAreas_->empty()) {
    const int32_t start = UsableStart(FirstUsableArea(0));
    if (start > CurrentHorizontalPosition())
      CurrentHorizontalPositionController::SetCurrentHorizontalPosition(start);
    UpdateCurrentTextAreaIndex();
  }
  const bool changed = recomputed && (!previous || *previous != *textAreas_);
  if (changed) maxRowHeight_ = std::max(height, maxRowHeight_);
  return changed;
}

void FloatingObjectsCurrentHorizontalPositionController::IncrementCurrentHorizontalPosition(
    int32_t delta) {
  CurrentHorizontalPositionController::IncrementCurrentHorizontalPosition(delta);
  if (UpdateCurrentTextAreaIndex())
    CurrentHorizontalPositionController::SetCurrentHorizontalPosition(
        (*textAreas_)[static_cast<size_t>(currentTextAreaIndex_)].Start);
}

void FloatingObjectsCurrentHorizontalPositionController::SetCurrentHorizontalPosition(
    int32_t value) {
  CurrentHorizontalPositionController::SetCurrentHorizontalPosition(value);
  UpdateCurrentTextAreaIndex();
}

void FloatingObjectsCurrentHorizontalPositionController::SetNumberingListHorizontalPosition(
    int32_t value) {
  CurrentHorizontalPositionController::SetNumberingListHorizontalPosition(value);
  UpdateCurrentTextAreaIndex();
}

void FloatingObjectsCurrentHorizontalPositionController::SetCurrentRowInitialHorizontalPosition() {
  if (!textAreas_ || textAreas_->empty()) {
    CurrentHorizontalPositionController::SetCurrentRowInitialHorizontalPosition();
    return;
  }
  currentTextAreaIndex_ = FirstUsableArea(0);
  CurrentHorizontalPositionController::SetCurrentHorizontalPosition(
      UsableStart(currentTextAreaIndex_));
}

void FloatingObjectsCurrentHorizontalPositionController::OnCurrentRowHeightChanged(
    bool keepTextAreas) {
  const Row* row = GetRowsController().CurrentRow();
  if (!row) return;
  RecalculateTextAreas(row->Bounds.Height(), row->Bounds, false, keepTextAreas);
}

core::Rect FloatingObjectsCurrentHorizontalPositionController::CalculateBoxBounds(
    const BoxInfo& boxInfo) {
  const Box* box = dynamic_cast<const Box*>(boxInfo.Box);
  if (!textAreas_ || textAreas_->empty()) {
    CanFitCurrentRowToColumn(boxInfo.Size.Height);
    const bool space = box && (box->GetBoxClass() == &SpaceBox::Create ||
                               box->GetBoxClass() == &SingleSpaceBox::Create);
    if (!space) GetRowsController().UpdateCurrentRowHeight(boxInfo);
    if (!textAreas_ || textAreas_->empty())
      return CurrentHorizontalPositionController::CalculateBoxBounds(boxInfo);
  }
  const int32_t width = boxInfo.Size.Width;
  if ((*textAreas_)[static_cast<size_t>(currentTextAreaIndex_)].End <
          CurrentHorizontalPosition() + width &&
      CanMoveBoxToNextTextArea(box)) {
    const int32_t count = static_cast<int32_t>(textAreas_->size());
    for (int32_t k = currentTextAreaIndex_ + 1; k < count; ++k) {
      currentTextAreaIndex_ = k;
      CurrentHorizontalPositionController::SetCurrentHorizontalPosition(UsableStart(k));
      if (CanTake(k, width)) break;
    }
  }
  return CurrentHorizontalPositionController::CalculateBoxBounds(boxInfo);
}

int32_t FloatingObjectsCurrentHorizontalPositionController::NextTopWhereObjectsChange(
    const core::Rect& rect) const {
  const int32_t height = std::max(1, rect.Height());
  const int32_t top = rect.Top;
  const int32_t bottom = top + height;
  int32_t next = INT32_MAX;
  const auto consider = [&](const core::Rect& bounds) {
    if (bounds.Right < rect.Left || rect.Right < bounds.Left) return;
    if (bounds.Top <= bottom && bounds.Bottom >= top)
      next = std::min(next, bounds.Bottom + 1);  // stops meeting the row
    else if (bounds.Top > bottom)
      next = std::min(next, bounds.Top - height);  // the row's bottom reaches it
  };
  RowsController& rows = GetRowsController();
  for (const FloatingObjectBox* box : rows.GetFloatingObjectsLayout().Items()) {
    // Sorted by top: none further down can come sooner than one already found.
    if (box->ExtendedBounds.Top - height > next) break;
    consider(box->ExtendedBounds);
  }
  for (const ParagraphFrameBox* frame : rows.GetParagraphFramesLayout().Items())
    consider(frame->ExtendedBounds);
  return std::max(next, top + 1);
}

CanFitCurrentRowToColumnResult
FloatingObjectsCurrentHorizontalPositionController::CanFitCurrentRowToColumn(int32_t newRowHeight) {
  const CanFitCurrentRowToColumnResult result =
      CurrentHorizontalPositionController::CanFitCurrentRowToColumn(newRowHeight);
  if (maxRowHeight_ >= newRowHeight && textAreas_ && !textAreas_->empty()) return result;
  RowsController& rows = GetRowsController();
  Row* row = rows.CurrentRow();
  core::Rect rect = row->Bounds;
  bool changed = RecalculateTextAreas(newRowHeight, rect, false, false);
  const int32_t columnBottom = rows.CurrentColumn()->Bounds.Bottom;
  const int32_t defaultHeight = rows.DefaultRowHeight();
  while (textAreas_->empty()) {
    // The row slides down to the next line where the objects it meets change, or to the
    // first line past the column's bottom: the lines between would give the same areas.
    core::Rect probe = rect;
    probe.Bottom = probe.Top + newRowHeight;
    const int32_t pastColumn = columnBottom - defaultHeight + 1;
    const int32_t top =
        std::max(rect.Top + 1, std::min(NextTopWhereObjectsChange(probe), pastColumn));
    rect = {rect.Left, top, rect.Right, top + defaultHeight};
    if (columnBottom < rect.Bottom) {
      if (!rows.CurrentColumnHasRows())
        changed = RecalculateTextAreas(newRowHeight, rect, true, false);
      row->Bounds = rect;
      return changed ? CanFitCurrentRowToColumnResult::TextAreasRecreated : result;
    }
    changed = RecalculateTextAreas(newRowHeight, rect, false, false) || changed;
  }
  row->Bounds = rect;
  return changed ? CanFitCurrentRowToColumnResult::TextAreasRecreated : result;
}

bool FloatingObjectsCurrentHorizontalPositionController::CanFitBoxToCurrentRow(
    core::Size boxSize) const {
  if (GetRowsController().SuppressHorizontalOverfull()) return true;
  if (!textAreas_ || textAreas_->empty()) return false;
  if ((*textAreas_)[static_cast<size_t>(currentTextAreaIndex_)].End >=
      CurrentHorizontalPosition() + boxSize.Width)
    return true;
  const int32_t count = static_cast<int32_t>(textAreas_->size());
  for (int32_t k = currentTextAreaIndex_ + 1; k < count; ++k)
    if (CanTake(k, boxSize.Width)) return true;
  return false;
}

bool FloatingObjectsCurrentHorizontalPositionController::CanFitNumberingListBoxToCurrentRow(
    core::Size boxSize) const {
  if (GetRowsController().SuppressHorizontalOverfull()) return true;
  if (!textAreas_ || textAreas_->empty()) return false;
  return (*textAreas_)[static_cast<size_t>(currentTextAreaIndex_)].End >=
         CurrentHorizontalPosition() + boxSize.Width;
}

int32_t FloatingObjectsCurrentHorizontalPositionController::GetMaxBoxWidth() const {
  if (GetRowsController().SuppressHorizontalOverfull()) return 0x3FFFFFFF;
  if (!textAreas_ || textAreas_->empty()) return 0;
  int32_t result =
      (*textAreas_)[static_cast<size_t>(currentTextAreaIndex_)].End - CurrentHorizontalPosition();
  for (size_t k = static_cast<size_t>(currentTextAreaIndex_) + 1; k < textAreas_->size(); ++k)
    result = std::max(result, (*textAreas_)[k].Width());
  return result;
}

void FloatingObjectsCurrentHorizontalPositionController::OnCurrentRowFinished() {
  maxRowHeight_ = -1;
  Row* row = GetRowsController().CurrentRow();
  if (!row || !textAreas_ || textAreas_->empty()) return;
  const BoxCollection& boxes = row->Boxes();
  const std::vector<TextArea>& areas = *textAreas_;
  const int32_t count = static_cast<int32_t>(areas.size());
  const auto addRange = [&](int32_t first, int32_t last, int32_t k) {
    k = std::min(k, count - 1);
    const TextArea& area = areas[static_cast<size_t>(k)];
    const int32_t left = std::max(area.Start, boxes[first]->Bounds.Left);
    const int32_t width = std::max(area.End - left, 0);
    row->BoxRanges().Add(
        new RowBoxRange(first, last, {left, row->Bounds.Top, left + width, row->Bounds.Bottom}));
  };
  if (count == 1) {
    if (areas[0].Start == row->Bounds.Left && areas[0].End == row->Bounds.Right) return;
    if (!boxes.Empty()) addRange(0, boxes.Count() - 1, 0);
    return;
  }
  if (boxes.Empty()) return;
  int32_t first = 0;
  for (int32_t i = 1; i <= boxes.Count(); ++i) {
    if (i < boxes.Count() && boxes[i]->Bounds.Left == boxes[i - 1]->Bounds.Right) continue;
    int32_t k = FindArea(boxes[first]->Bounds.Left);
    if (k < 0) k = -k - 1;
    addRange(first, i - 1, k);
    first = i;
  }
}

int32_t FloatingObjectsCurrentHorizontalPositionController::MoveCurrentRowDownToFitTable(
    int32_t tableWidth, int32_t tableTop) {
  const core::Rect column = GetRowsController().CurrentColumn()->Bounds;
  core::Rect rect{column.Left, tableTop, column.Right, tableTop};
  bool first = true;
  // Only the lines where the objects met change can give new areas.
  for (int32_t y = tableTop; y <= column.Bottom;) {
    rect.Top = rect.Bottom = y;
    const bool changed = RecalculateTextAreas(0, rect, false, false);
    if ((changed || first) && textAreas_->size() == 1 && (*textAreas_)[0].Width() >= tableWidth)
      return y;
    first = false;
    y = NextTopWhereObjectsChange(rect);
  }
  rect.Top = rect.Bottom = tableTop;
  RecalculateTextAreas(0, rect, true, false);
  return tableTop;
}

TextArea FloatingObjectsCurrentHorizontalPositionController::GetTextAreaForTable() const {
  if (textAreas_ && !textAreas_->empty()) return (*textAreas_)[0];
  return CurrentHorizontalPositionController::GetTextAreaForTable();
}

bool FloatingObjectsCurrentHorizontalPositionController::CanMoveBoxToNextTextArea(
    const Box* box) const {
  if (!box || box->HasSpaceBox()) return false;
  const BoxClass kind = box->GetBoxClass();
  return kind != &ParagraphMarkBox::Create && kind != &LineBreakBox::Create &&
         kind != &SectionMarkBox::Create && kind != &PageBreakBox::Create &&
         kind != &ColumnBreakBox::Create;
}

}  // namespace qv::wp
