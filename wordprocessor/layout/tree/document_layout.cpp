// The layout tree: positions delegated to first and last children, vertical moves, the
// lists made on first use, clearing of content invalidated by a restart, note counters and
// the exact comparisons that searches of pages, areas and columns use.
#include "wordprocessor/layout/tree/document_layout.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/positions/header_footer_document_layout_position.h"
#include "wordprocessor/layout/positions/text_box_document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Hit registrations.

template <typename T>
void LayoutNodeCollection<T>::RegisterSuccessfulItemHitTest(IBoxHitTestCustomCalculator& calculator,
                                                            T* item) {
  // The item's type is known at compile time, so one template serves four levels of the tree. A
  // type other than the three named falls to the last branch and is registered as a row.
  IBoxHitTestCalculator& full = AsBoxHitTestCalculator(calculator);
  if constexpr (std::is_same_v<T, Page>)
    full.SetHitPage(item);
  else if constexpr (std::is_same_v<T, PageArea>)
    full.SetHitPageArea(item);
  else if constexpr (std::is_same_v<T, Column>)
    full.SetHitColumn(item);
  else
    full.SetHitRow(item);
}

template <typename T>
void LayoutNodeCollection<T>::RegisterFailedItemHitTest(IBoxHitTestCustomCalculator& calculator) {
  // A miss is recorded as a null item of the same level, so a hit left there by an earlier test is
  // replaced and does not linger.
  RegisterSuccessfulItemHitTest(calculator, nullptr);
}

// The two members above are defined in this source file, not in the header, so the linker finds
// them only for the types listed here. A new kind of node kept in such a collection needs a line
// of its own.
template class LayoutNodeCollection<Page>;
template class LayoutNodeCollection<PageArea>;
template class LayoutNodeCollection<Column>;
template class LayoutNodeCollection<Row>;

// Nodes.

RunBase* LayoutNodeBox::GetRun(CustomPieceTable*) const {
  // A layout node is a box by type but stands for no single run. The function has no return
  // statement, so it relies on this call not returning.
  RaiseInternalError();
}
core::String LayoutNodeBox::GetText(CustomPieceTable*) const {
  RaiseInternalError();
}

LineNumberBox::LineNumberBox(LineNumberCommonRun* run, core::String text, Row* row)
    : row_(row), run_(run), text_(std::move(text)) {
  // A line number is no part of the document's text. Start and end both take the zero position
  // instead of a place in the row it numbers, so they cannot be used to find that row.
  SetStartPos(FormatterPosition::Create(0, 0, 0));
  SetEndPos(FormatterPosition::Create(0, 0, 0));
}

BoxClass LineNumberBox::GetBoxClass() const {
  throw core::NotImplementedException(u"Not implemented");
}

RunBase* LineNumberBox::GetRun(CustomPieceTable*) const {
  return run_;
}

// Page areas.

PageArea::PageArea(ContentTypeBase* contentType, Section* section)
    : contentType_(contentType),
      section_(section),
      columns_(std::make_unique<ColumnCollection>()),
      lineNumbers_(std::make_unique<LineNumberBoxCollection>()) {}

PageArea::~PageArea() = default;

CustomPieceTable* PageArea::PieceTable() const {
  return contentType_ ? contentType_->PieceTable() : nullptr;
}

bool PageArea::IsEmpty() const {
  // The first column alone decides, and the order of the tests matters: First() is asked only once
  // the collection is known to hold something.
  return columns_->Empty() || columns_->First()->IsEmpty();
}

FormatterPosition PageArea::GetFirstFormatterPosition() const {
  // MaxValue stands for "no position" here and in the methods below, for the last position as well
  // as the first. Such a node compares as lying after the text being sought, which the exact
  // comparisons further down depend on.
  return IsEmpty() ? FormatterPosition::MaxValue() : columns_->First()->GetFirstFormatterPosition();
}
FormatterPosition PageArea::GetLastFormatterPosition() const {
  return IsEmpty() ? FormatterPosition::MaxValue() : columns_->Last()->GetLastFormatterPosition();
}
DocumentModelPosition PageArea::GetFirstPosition(CustomPieceTable* pieceTable) const {
  return columns_->Empty() ? DocumentModelPosition::MaxValue()
                           : columns_->First()->GetFirstPosition(pieceTable);
}
DocumentModelPosition PageArea::GetLastPosition(CustomPieceTable* pieceTable) const {
  return columns_->Empty() ? DocumentModelPosition::MaxValue()
                           : columns_->Last()->GetLastPosition(pieceTable);
}

void PageArea::MoveVertically(int32_t deltaY) {
  // Each level stores its own rectangle instead of an offset from its parent, so a move has to
  // visit the whole subtree. Line numbers are held by the area and not by its columns, hence their
  // separate move.
  OffsetVertically(Bounds, deltaY);
  columns_->MoveVertically(deltaY);
  lineNumbers_->MoveVertically(deltaY);
}

// Columns.

Column::Column() : rows_(std::make_unique<RowCollection>()) {}

Column::~Column() = default;

TableViewInfoCollection& Column::Tables() {
  // Asking for the tables creates the collection. Code that only wants to know whether there are
  // tables should use ShouldProcessTables or InnerTables, which leave a column without tables as
  // it is.
  if (!tables_) tables_ = std::make_unique<TableViewInfoCollection>();
  return *tables_;
}

bool Column::ShouldProcessTables() const {
  return tables_ && !tables_->Empty();
}

void Column::RemoveTableViewInfoWithContent(TableViewInfo* tableViewInfo) {
  // Taking the view info out of the collection drops the collection's reference. This local one
  // keeps the object alive until both steps are done, even if the collection held the last.
  const Counted<TableViewInfo> keepAlive(tableViewInfo);
  tableViewInfo->RemoveRowsFromIndex(0);
  RemoveTableViewInfo(tableViewInfo);
}

void Column::RemoveTableViewInfo(TableViewInfo* tableViewInfo) {
  if (tables_) tables_->Remove(tableViewInfo);
}

void Column::RemoveTableCellViewInfoContent(TableCellViewInfo& cell) {
  RowCollection& rows = Rows();
  // Counting down keeps the remaining indices right while rows are deleted. Only rows directly in
  // this cell match, since the test compares the row's own cell view info.
  for (int32_t i = rows.Count() - 1; i >= 0; --i)
    if (rows[i]->GetCellViewInfo() == &cell) rows.Delete(i);
  // Paragraph frames are listed by the column and not by the rows, so deleting the rows leaves
  // them behind. Both ends of the range count: a cell over paragraphs 4 to 6 loses the frames of
  // 4, 5 and 6.
  ClearInvalidatedParagraphFramesCore(cell.Cell()->StartParagraphIndex(),
                                      cell.Cell()->EndParagraphIndex());
}

void Column::RemoveEmptyTableViewInfos() {
  if (!tables_) return;
  bool removed = true;
  // Passes repeat until one removes nothing, so that if a removal leaves a table visited earlier
  // in the same pass without content, the next pass still finds it.
  while (removed) {
    removed = false;
    for (int32_t i = tables_->Count() - 1; i >= 1; --i) {
      // The counted reference keeps the view info usable through the Cells() test and while Remove
      // drops the collection's own reference.
      const Counted<TableViewInfo> tableViewInfo((*tables_)[i]);
      tableViewInfo->RemoveEmptyCells();
      if (!tableViewInfo->Cells().Empty()) continue;
      tables_->Remove(tableViewInfo.Get());
      removed = true;
    }
  }
}

bool Column::IsIntersectedWithPrevColumn() const {
  // Only a column that opens with a table row can carry on a table from the column before; text at
  // its top settles the question at once.
  if (Rows().Empty() || !Rows().First()->IsTableCellRow()) return false;
  const TableCellViewInfo* cell = Rows().First()->GetCellViewInfo();
  if (!cell) return false;
  const TableViewInfo* tableViewInfo = cell->GetTableViewInfo();
  // The first row may lie in a nested table, so the search climbs through the parent cells to the
  // outermost one. It is that table's first row whose cells tell whether one of them began in an
  // earlier part of the table.
  while (tableViewInfo->ParentTableCellViewInfo())
    tableViewInfo = tableViewInfo->ParentTableCellViewInfo()->GetTableViewInfo();
  const TableRowViewInfoBase* first = tableViewInfo->Rows().First();
  if (!first) return false;
  for (const Counted<TableCellViewInfo>& item : first->Cells().Items())
    if (item->IsStartOnPreviousTableViewInfo()) return true;
  return false;
}

ColumnExtendedBoxes& Column::ExtendedBoxes() {
  if (!extendedBoxes_) extendedBoxes_ = std::make_unique<ColumnExtendedBoxes>();
  return *extendedBoxes_;
}

ParagraphFrameBoxList& Column::ParagraphFrames() {
  // Two levels are made on demand: the column's extra boxes, then the frame list within them. The
  // reference to the pointer lets the new list be stored in place.
  std::unique_ptr<ParagraphFrameBoxList>& frames = ExtendedBoxes().ParagraphFrames;
  if (!frames) frames = std::make_unique<ParagraphFrameBoxList>();
  return *frames;
}

ParagraphFrameBoxList* Column::InnerParagraphFrames() const {
  // Null means either that the column has no extra boxes or that no frame list was made in them.
  // Callers treat both as "no frames", and nothing is allocated by asking.
  return extendedBoxes_ ? extendedBoxes_->ParagraphFrames.get() : nullptr;
}

bool Column::ShouldProcessParagraphFrames() const {
  const ParagraphFrameBoxList* frames = InnerParagraphFrames();
  return frames && !frames->Empty();
}

namespace {
// The first frame whose paragraph index is not below `paragraphIndex` (the list is kept in
// paragraph order).
int32_t LowerBoundOfParagraph(const ParagraphFrameBoxList& frames, int32_t paragraphIndex) {
  // With frames of paragraphs 2, 5, 5 and 9, a search for 5 gives 1, for 6 gives 3, and for 10
  // gives 4, which is the count. Callers must therefore check the result before using it as an
  // index.
  const std::vector<ParagraphFrameBox*>& items = frames.Vector();
  return static_cast<int32_t>(std::lower_bound(items.begin(), items.end(), paragraphIndex,
                                               [](const ParagraphFrameBox* frame, int32_t index) {
                                                 return frame->ParagraphIndex() < index;
                                               }) -
                              items.begin());
}
}  // namespace

void Column::AddParagraphFrame(CustomPieceTable* pieceTable, int32_t paragraphIndex) {
  ParagraphFrameBoxList& frames = ParagraphFrames();
  // Paragraph indices count within one story, so a frame is a duplicate only when index and piece
  // table both match. Adding the same paragraph again then changes nothing.
  for (const ParagraphFrameBox* frame : frames)
    if (frame->ParagraphIndex() == paragraphIndex && frame->PieceTable() == pieceTable) return;
  // The lower bound finds the first frame of an equal index, and the loop steps past the others.
  // Adding a 5 from another story to 2, 5, 9 starts at index 1, moves on to 2 and gives 2, 5, 5,
  // 9. This insertion keeps the order that the binary search needs.
  int32_t index = LowerBoundOfParagraph(frames, paragraphIndex);
  while (index < frames.Count() && frames[index]->ParagraphIndex() == paragraphIndex) ++index;
  frames.Insert(index, new ParagraphFrameBox(pieceTable, paragraphIndex));
}

void Column::ClearInvalidatedParagraphFramesCore(int32_t from, int32_t to) {
  ParagraphFrameBoxList* frames = InnerParagraphFrames();
  if (!frames) return;
  const int32_t index = LowerBoundOfParagraph(*frames, from);
  if (index >= frames->Count()) return;
  // INT32_MAX as the upper end means "through the last frame", so the tail is cut off in one call.
  if (to == INT32_MAX) {
    frames->DeleteFrom(index);
    return;
  }
  // Everything from `index` on is already at or above `from`, so only the upper end is tested. For
  // frames 2, 5, 5, 9 and the range 5 to 6, index is 1, both 5s go and 2 and 9 stay.
  for (int32_t i = frames->Count() - 1; i >= index; --i)
    if (frames->Items(i)->ParagraphIndex() <= to) frames->Delete(i);
}

FormatterPosition Column::GetFirstFormatterPosition() const {
  return IsEmpty() ? FormatterPosition::MaxValue() : Rows().First()->GetFirstFormatterPosition();
}
FormatterPosition Column::GetLastFormatterPosition() const {
  return IsEmpty() ? FormatterPosition::MaxValue() : Rows().Last()->GetLastFormatterPosition();
}
DocumentModelPosition Column::GetFirstPosition(CustomPieceTable* pieceTable) const {
  return IsEmpty() ? DocumentModelPosition::MaxValue()
                   : Rows().First()->GetFirstPosition(pieceTable);
}
DocumentModelPosition Column::GetLastPosition(CustomPieceTable* pieceTable) const {
  return IsEmpty() ? DocumentModelPosition::MaxValue() : Rows().Last()->GetLastPosition(pieceTable);
}

void Column::MoveVertically(int32_t deltaY) {
  OffsetVertically(Bounds, deltaY);
  rows_->MoveVertically(deltaY);
  // Tables and frames are moved only if their lists exist; the null checks keep a plain move from
  // creating empty ones. Each frame then decides for itself whether it follows, see
  // ParagraphFrameBox::MoveVertically.
  if (tables_) tables_->MoveVertically(deltaY);
  if (ParagraphFrameBoxList* frames = InnerParagraphFrames())
    for (ParagraphFrameBox* frame : *frames) frame->MoveVertically(deltaY);
}

// Rows.

std::unique_ptr<SimpleRowExtendedBoxes> Row::CreateExtendedBoxes() {
  // The return type is the base's, but the object has to be a RowExtendedBoxes: the accessors
  // below reach for bookmark, comment and highlight lists that this type holds.
  return std::make_unique<RowExtendedBoxes>();
}

namespace {
// Makes the list on first use and returns that same list afterwards. The reference lasts only as
// long as the owning pointer keeps the list, so a later reset, as in the Clear methods, leaves it
// dangling.
template <typename List>
List& MadeList(std::unique_ptr<List>& list) {
  if (!list) list = std::make_unique<List>();
  return *list;
}
}  // namespace

VisitableDocumentIntervalBoxCollection& Row::BookmarkBoxes() {
  return MadeList(ExtendedBoxes().BookmarkBoxes);
}
VisitableDocumentIntervalBoxCollection* Row::InnerBookmarkBoxes() const {
  // The Inner accessors look without creating. They give null when the row has no extra boxes and
  // also when this one list was never made or has been cleared.
  return InnerExtendedBoxes() ? InnerExtendedBoxes()->BookmarkBoxes.get() : nullptr;
}
VisitableDocumentIntervalBoxCollection& Row::CommentBoxes() {
  return MadeList(ExtendedBoxes().CommentBoxes);
}
VisitableDocumentIntervalBoxCollection& Row::RangePermissionBoxes() {
  return MadeList(ExtendedBoxes().RangePermissionBoxes);
}
VisitableDocumentIntervalBoxCollection* Row::InnerRangePermissionBoxes() const {
  return InnerExtendedBoxes() ? InnerExtendedBoxes()->RangePermissionBoxes.get() : nullptr;
}
HighlightAreaCollection& Row::CommentHighlightAreas() {
  return MadeList(ExtendedBoxes().CommentHighlightAreas);
}
HighlightAreaCollection* Row::InnerCommentHighlightAreas() const {
  return InnerExtendedBoxes() ? InnerExtendedBoxes()->CommentHighlightAreas.get() : nullptr;
}
HighlightAreaCollection& Row::FieldHighlightAreas() {
  return MadeList(ExtendedBoxes().FieldHighlightAreas);
}
HighlightAreaCollection* Row::InnerFieldHighlightAreas() const {
  return InnerExtendedBoxes() ? InnerExtendedBoxes()->FieldHighlightAreas.get() : nullptr;
}
HighlightAreaCollection& Row::RangePermissionHighlightAreas() {
  return MadeList(ExtendedBoxes().RangePermissionHighlightAreas);
}
HighlightAreaCollection* Row::InnerRangePermissionHighlightAreas() const {
  return InnerExtendedBoxes() ? InnerExtendedBoxes()->RangePermissionHighlightAreas.get() : nullptr;
}
CustomMarkBoxCollection& Row::CustomMarkBoxes() {
  return MadeList(ExtendedBoxes().CustomMarkBoxes);
}

void Row::ClearBookmarkBoxes() {
  // Resetting the pointer frees the list instead of emptying it. The Inner accessor then gives
  // null again, and the next call of BookmarkBoxes starts a new list. The other Clear methods work
  // the same way on their own lists.
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->BookmarkBoxes.reset();
}
void Row::ClearRangePermissionBoxes() {
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->RangePermissionBoxes.reset();
}
void Row::ClearCommentBoxes() {
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->CommentBoxes.reset();
}
void Row::ClearCommentHighlightAreas() {
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->CommentHighlightAreas.reset();
}
void Row::ClearFieldHighlightAreas() {
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->FieldHighlightAreas.reset();
}
void Row::ClearRangePermissionHighlightAreas() {
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->RangePermissionHighlightAreas.reset();
}
void Row::ClearCustomMarkBoxes() {
  if (RowExtendedBoxes* boxes = InnerExtendedBoxes()) boxes->CustomMarkBoxes.reset();
}

void Row::MoveVertically(int32_t deltaY) {
  // The base class moves what a simple row has. The numbering box is a member of its own and not
  // reached through the highlight lists, so it is moved at the end, if there is one.
  SimpleRow::MoveVertically(deltaY);
  if (HighlightAreaCollection* areas = InnerHighlightAreas()) areas->MoveVertically(deltaY);
  if (HighlightAreaCollection* areas = InnerFieldHighlightAreas()) areas->MoveVertically(deltaY);
  if (HighlightAreaCollection* areas = InnerRangePermissionHighlightAreas())
    areas->MoveVertically(deltaY);
  if (numberingListBox_) numberingListBox_->MoveVertically(deltaY);
}

// Pages.

Page::Page(Page* pageNumberSource)
    : areas_(std::make_unique<PageAreaCollection>()), pageNumberSource_(pageNumberSource) {}

Page::~Page() = default;

RunBase* Page::GetRun(CustomPieceTable*) const {
  throw core::Exception(u"Internal error!");
}
core::String Page::GetText(CustomPieceTable*) const {
  throw core::Exception(u"Internal error!");
}

FloatingObjectBoxList& Page::FloatingObjects() {
  return MadeList(floatingObjects_);
}
FloatingObjectBoxList& Page::ForegroundFloatingObjects() {
  return MadeList(foreground_);
}
FloatingObjectBoxList& Page::BackgroundFloatingObjects() {
  return MadeList(background_);
}
ParagraphFrameBoxList& Page::ParagraphFrames() {
  return MadeList(paragraphFrames_);
}
FootNotePageAreaList& Page::FootNotes() {
  return MadeList(footNotes_);
}

std::unique_ptr<FloatingObjectBoxList> Page::GetNonBackgroundFloatingObjects() {
  auto result = std::make_unique<FloatingObjectBoxList>();
  if (floatingObjects_)
    for (FloatingObjectBox* box : *floatingObjects_) result->Add(box);
  // This accessor makes the foreground list when it is missing, which is why the method is not
  // const. Adding these boxes after the others also settles ties: the stable sort by Z order
  // leaves them behind a box of equal order from the first list.
  for (FloatingObjectBox* box : ForegroundFloatingObjects()) result->Add(box);
  return result;
}

namespace {
int32_t ZOrderOf(const FloatingObjectBox* box) {
  // A box without an anchor run has no properties to read and is sorted as Z order 0.
  return box->AnchorRun ? box->AnchorRun->GetFloatingObjectProperties().ZOrder() : 0;
}

// Sorts a box list by a key, holding references while it does.
template <typename T, typename Key>
std::unique_ptr<BoxListOf<T>> SortedCopy(const BoxListOf<T>& list, Key key, bool owns) {
  // The vector is a copy, so the page's own list keeps its order. A stable sort leaves boxes of
  // equal key in the order they were listed in, which makes the result repeatable.
  std::vector<T*> items = list.Vector();
  std::stable_sort(items.begin(), items.end(), [&](T* a, T* b) { return key(a) < key(b); });
  auto result = std::make_unique<BoxListOf<T>>(owns);
  for (T* item : items) result->Add(item);
  return result;
}
}  // namespace

std::unique_ptr<FloatingObjectBoxList> Page::GetSortedNonBackgroundFloatingObjects() {
  // The unsorted list is a temporary that lives until the end of this statement, so its boxes are
  // still held while the sorted list takes its own references.
  return SortedCopy(*GetNonBackgroundFloatingObjects(), ZOrderOf, true);
}

std::unique_ptr<ParagraphFrameBoxList> Page::GetParagraphFrames() const {
  // The false makes this a list that borrows its boxes, unlike the floating object lists above.
  // The page's list still has to hold the frames for as long as the result is in use.
  auto result = std::make_unique<ParagraphFrameBoxList>(false);
  if (paragraphFrames_)
    for (ParagraphFrameBox* box : *paragraphFrames_) result->Add(box);
  return result;
}

std::unique_ptr<ParagraphFrameBoxList> Page::GetSortedParagraphFrames() const {
  return SortedCopy(
      *GetParagraphFrames(), [](const ParagraphFrameBox* box) { return box->ParagraphIndex(); },
      false);
}

FloatingObjectBox* Page::FindFloatingObject(const FloatingObjectAnchorRun* run) const {
  // Boxes are matched by the identity of their anchor run. A list that was never made is skipped,
  // and null means that the object has no box on this page.
  for (const auto* list : {floatingObjects_.get(), foreground_.get(), background_.get()}) {
    if (!list) continue;
    for (FloatingObjectBox* box : *list)
      if (box->AnchorRun == run) return box;
  }
  return nullptr;
}

PageArea* Page::GetActiveFirstArea(const CustomPieceTable* pieceTable) const {
  // A story is shown by the header, the footer or the body areas, and the header and footer are
  // tried first. The body may have several areas of one story, where this method gives the first
  // and GetActiveLastArea the last; for a header or footer both give the same area.
  if (header_ && header_->PieceTable() == pieceTable) return header_.Get();
  if (footer_ && footer_->PieceTable() == pieceTable) return footer_.Get();
  for (PageArea* area : *areas_)
    if (area->PieceTable() == pieceTable) return area;
  return nullptr;
}

PageArea* Page::GetActiveLastArea(const CustomPieceTable* pieceTable) const {
  if (header_ && header_->PieceTable() == pieceTable) return header_.Get();
  if (footer_ && footer_->PieceTable() == pieceTable) return footer_.Get();
  for (int32_t i = areas_->Count() - 1; i >= 0; --i)
    if (areas_->Items(i)->PieceTable() == pieceTable) return areas_->Items(i);
  return nullptr;
}

FootNotePageArea::~FootNotePageArea() = default;

void FootNotePageArea::SetReferenceColumn(Column* column) {
  referenceColumn_ = column;
}

Column* Page::GetLastColumn() const {
  return areas_->Empty() ? nullptr : areas_->Last()->Columns().Last();
}

bool Page::IsEmpty() const {
  // Notes, frames and floating objects do not count. A page that holds nothing but endnotes is
  // therefore empty, a case ExactPageAndLogPositionCompare handles on its own.
  return areas_->Empty() || areas_->First()->IsEmpty();
}

namespace {
// The header's and footer's own floating objects and frames are placed with their areas,
// once per page; clearing the page's text leaves them.
bool IsMarginStory(const CustomPieceTable* pieceTable) {
  // A missing piece table or content type gives false, so such an item counts as body content and
  // is dropped by DropBodyItems.
  return pieceTable && pieceTable->ContentType() && pieceTable->ContentType()->IsHeaderFooter();
}
template <typename List>
void DropBodyItems(std::unique_ptr<List>& list) {
  if (!list) return;
  for (int32_t i = list->Count() - 1; i >= 0; --i)
    if (!IsMarginStory(list->Items(i)->PieceTable())) list->Delete(i);
  // An emptied list goes back to the state of never having been made, which code testing the
  // pointer takes as "none".
  if (list->Empty()) list.reset();
}
}  // namespace

void Page::ClearFloatingObjects() {
  DropBodyItems(floatingObjects_);
  DropBodyItems(foreground_);
  DropBodyItems(background_);
}

void Page::ClearParagraphFrames() {
  DropBodyItems(paragraphFrames_);
}

void Page::ClearInvalidatedContent(int32_t runIndex, const CustomPieceTable* pieceTable) {
  // After a restart from `runIndex`, whatever begins at that run or later will be laid out again,
  // so it must go or it would stand on the page twice. Content starting at 11 survives a restart
  // from 12, and content starting at 12 does not.
  for (FloatingObjectBoxList* list :
       {floatingObjects_.get(), foreground_.get(), background_.get()}) {
    if (!list) continue;
    for (int32_t i = list->Count() - 1; i >= 0; --i) {
      const FloatingObjectBox* box = list->Items(i);
      const CustomPieceTable* story = box->AnchorRun ? box->AnchorRun->PieceTable() : nullptr;
      // Run indices count within one story, so the index means something only together with the
      // story. A null `pieceTable` lifts that limit. A box without an anchor run has no story and
      // matches only in that case.
      if ((!pieceTable || story == pieceTable) && box->StartPos().RunIndex >= runIndex)
        list->Delete(i);
    }
  }
  if (paragraphFrames_)
    for (int32_t i = paragraphFrames_->Count() - 1; i >= 0; --i) {
      const ParagraphFrameBox* box = paragraphFrames_->Items(i);
      if ((!pieceTable || box->PieceTable() == pieceTable) && box->StartPos().RunIndex >= runIndex)
        paragraphFrames_->Delete(i);
    }
  if (footNotes_)
    for (int32_t i = footNotes_->Count() - 1; i >= 0; --i)
      if (footNotes_->Items(i)->AnchorRunIndex() >= runIndex) footNotes_->Delete(i);
}

FormatterPosition Page::GetFirstFormatterPosition() const {
  return IsEmpty() ? FormatterPosition::MaxValue() : areas_->First()->GetFirstFormatterPosition();
}
FormatterPosition Page::GetLastFormatterPosition() const {
  return IsEmpty() ? FormatterPosition::MaxValue() : areas_->Last()->GetLastFormatterPosition();
}

DocumentModelPosition Page::GetFirstPosition(CustomPieceTable* pieceTable) const {
  PageArea* area = IsEmpty() ? nullptr : GetActiveFirstArea(pieceTable);
  return area ? area->GetFirstPosition(pieceTable) : DocumentModelPosition::MaxValue();
}

DocumentModelPosition Page::GetLastPosition(CustomPieceTable* pieceTable) const {
  // The two ends differ for a story that a filled page does not show: GetFirstPosition gives
  // MaxValue, while this method gives Null. An empty page gives MaxValue for both.
  if (IsEmpty()) return DocumentModelPosition::MaxValue();
  PageArea* area = GetActiveLastArea(pieceTable);
  return area ? area->GetLastPosition(pieceTable) : DocumentModelPosition::Null();
}

void Page::MoveVertically(int32_t deltaY) {
  OffsetVertically(Bounds, deltaY);
  // The areas carry their columns, rows and column frames along.
  // DocumentLayout::MoveFirstPageVertically comes through here when a paragraph frame moves the
  // layout inside it.
  areas_->MoveVertically(deltaY);
  if (header_) header_->MoveVertically(deltaY);
  if (footer_) footer_->MoveVertically(deltaY);
  OffsetVertically(ClientBounds, deltaY);
}

// Counters.

size_t Counter::Search(int32_t logPosition, bool& found) const {
  // The items are sorted by position, so the result is also the place to insert at. With items at
  // 10 and 40, a search for 25 gives index 1 and `found` false.
  const auto it =
      std::lower_bound(items_.begin(), items_.end(), logPosition,
                       [](const Item& item, int32_t p) { return item.LogPosition < p; });
  found = it != items_.end() && it->LogPosition == logPosition;
  return static_cast<size_t>(it - items_.begin());
}

int32_t Counter::Increment(int32_t logPosition) {
  bool found = false;
  const size_t index = Search(logPosition, found);
  // Laying out the same reference again returns the number it already has, so formatting a passage
  // twice does not advance the numbering.
  if (found) return items_[index].Value;
  // In order, so that the search holds whatever order references are met in.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), {logPosition, lastValue_});
  // Despite its name, lastValue_ is the next number to give out. After a reset, references at 10
  // and 40 get 1 and 2, a second call for 10 still gives 1, and lastValue_ stays at 3.
  return lastValue_++;
}

void Counter::ResetFrom(int32_t logPosition) {
  bool found = false;
  const size_t index = Search(logPosition, found);
  // With no reference at or after the position there is nothing to forget, and the next number
  // stays as it is.
  if (index >= items_.size()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index), items_.end());
  // Counting goes on from the last reference kept. If 10, 40 and 90 had the numbers 1, 2 and 3, a
  // reset from 40 keeps only the first, and the next new reference gets 2.
  lastValue_ = items_.empty() ? 1 : items_.back().Value + 1;
}

void Counter::Reset() {
  items_.clear();
  lastValue_ = 1;
}

Counter& Counters::RegisterCounter(const core::String& id) {
  // One lookup both tests for the id and reserves its slot. A taken id throws before the slot is
  // touched, so the counter registered first stays as it was.
  auto [slot, inserted] = counters_.try_emplace(id);
  if (!inserted)
    throw core::ArgumentException(u"The counter \"" + id + u"\" is already registered");
  // The counter lives on the heap, so the reference returned stays valid when more counters are
  // added to the map.
  slot->second = std::make_unique<Counter>();
  return *slot->second;
}

Counter& Counters::GetCounter(const core::String& id) {
  const auto found = counters_.find(id);
  if (found == counters_.end()) throw core::ArgumentException(u"No counter \"" + id + u"\"");
  return *found->second;
}

void Counters::Reset() {
  // Only the numbering starts over; the counters stay registered, and references to them remain
  // good.
  for (auto& [id, counter] : counters_) counter->Reset();
}

void Counters::ResetFrom(int32_t logPosition) {
  for (auto& [id, counter] : counters_) counter->ResetFrom(logPosition);
}

// Exact comparisons.

int ExactPageComparable::ExactColumnAndLogPositionCompare(const Column& column) const {
  const int32_t first = column.GetFirstPosition(pieceTable_).LogPosition;
  // The sign tells where the column lies: 1 after the position, -1 before it, 0 if it holds it. An
  // empty column has MaxValue as its first position and so counts as lying after.
  if (logPosition_ < first) return 1;
  if (logPosition_ == first) return 0;
  if (const TableViewInfoCollection* tables = column.InnerTables(); tables && !tables->Empty()) {
    int result = 0;
    // Cells stand side by side, so within a split table the rows' first and last positions do not
    // bound the text between them. Say the left cell has 0 to 99, with 0 to 49 here, and the right
    // cell has 100 to 149, all here. The plain test would place 70 in this column (0 to 149),
    // though it stands in the next; the cell's own rows end at 49 and give -1.
    if (CompareInsideTable(column, *tables, result)) return result;
  }
  return column.GetLastPosition(pieceTable_).LogPosition < logPosition_ ? -1 : 0;
}

// Inside a table the column's view infos decide: the position's cell (or an enclosing one)
// with a view info in the column tells whether its rows here reach the position.
bool ExactPageComparable::CompareInsideTable(const Column& column,
                                             const TableViewInfoCollection& tables,
                                             int& result) const {
  const ParagraphBaseCollection& paragraphs = pieceTable_->Paragraphs();
  const int32_t paragraphIndex = paragraphs.SearchByLogPosition(logPosition_);
  // False means "not decided here", and the caller goes back to comparing with the column's last
  // position. The same happens for a paragraph outside any table, since the loop below then has no
  // cell to start with.
  if (paragraphIndex < 0 || paragraphIndex >= paragraphs.Count()) return false;
  const auto* paragraph =
      dynamic_cast<const SimpleParagraph*>(paragraphs.GetItemBase(paragraphIndex));
  auto* cell = paragraph ? static_cast<TableCell*>(paragraph->GetCellCore()) : nullptr;
  // The innermost cell is tried first. If its table has no view info in this column, the cell
  // around that table is tried, and so on outwards.
  for (; cell; cell = cell->GetTable()->ParentCell()) {
    TableViewInfo* found = nullptr;
    TableCellViewInfo* cellViewInfo = nullptr;
    for (const Counted<TableViewInfo>& tableViewInfo : tables.Items()) {
      if (tableViewInfo->GetTable() != cell->GetTable()) continue;
      found = tableViewInfo.Get();
      for (const Counted<TableCellViewInfo>& item : tableViewInfo->Cells().Items())
        if (item->Cell() == cell) cellViewInfo = item.Get();
      // The table may have more than one view info in the list, so the search goes on until one
      // holds the cell. If none does, `found` still names a part of the right table for the row
      // comparison below.
      if (cellViewInfo) break;
    }
    if (!found) continue;
    if (found->SingleColumn()) {
      result = 0;
    } else if (!cellViewInfo) {
      // The cell is not in this part of the table, so the row numbers decide, and only the sign
      // matters. A part starting at row 5 gives 2 for a cell in row 3 (the column lies after it)
      // and -3 for one in row 8 (the column lies before it).
      result = found->TopRowIndex() - cell->RowIndex();
    } else if (cellViewInfo->SingleColumn()) {
      result = 0;
    } else {
      // The cell is split between columns, so its rows in this one are compared: a position before
      // the first gives 1, past the last gives -1, and in between 0. A cell with no rows here
      // counts as lying after the position.
      const Row* firstRow = cellViewInfo->GetFirstRow(column);
      const Row* lastRow = cellViewInfo->GetLastRow(column);
      if (!firstRow || logPosition_ < firstRow->GetFirstPosition(pieceTable_).LogPosition ||
          !lastRow)
        result = 1;
      else
        result = lastRow->GetLastPosition(pieceTable_).LogPosition < logPosition_ ? -1 : 0;
    }
    return true;
  }
  return false;
}

int ExactPageComparable::ExactPageAreaAndLogPositionCompare(const PageArea& area) const {
  const int32_t first = area.GetFirstPosition(pieceTable_).LogPosition;
  if (logPosition_ < first) return 1;
  if (logPosition_ == first) return 0;
  const ColumnCollection& columns = area.Columns();
  if (columns.Empty()) return -1;
  const int firstColumn = ExactColumnAndLogPositionCompare(*columns.First());
  // The first column settles it when it holds the position or lies after it. Otherwise the area is
  // too early only if its last column is too. With columns over 0 to 49, 50 to 99 and 100 to 149,
  // position 70 gives -1 for the first and 1 for the last, so the area holds it and the result is
  // 0.
  if (columns.Count() == 1 || firstColumn >= 0) return firstColumn;
  return ExactColumnAndLogPositionCompare(*columns.Last()) < 0 ? -1 : 0;
}

int ExactPageComparable::ExactPageAndLogPositionCompare(const Page& page) const {
  // A page that holds only endnotes shows none of the text: it lies after the run they
  // follow, before the text after it.
  if (page.IsEmpty() && pieceTable_ && pieceTable_->IsMain())
    if (const FootNotePageAreaList* notes = page.InnerFootNotes(); notes && !notes->Empty()) {
      const int32_t anchor = notes->First()->AnchorRunIndex();
      // An anchor at position 500 gives 1 for 500 and below and -1 from 501 on. Without this
      // branch the empty page would report MaxValue as its first position and seem to lie after
      // all text, including what follows the notes. The range check leaves a page whose anchor is
      // no valid run to the ordinary comparison.
      if (anchor >= 0 && anchor < pieceTable_->Runs().Count())
        return logPosition_ <= pieceTable_->GetRunLogPosition(anchor) ? 1 : -1;
    }
  const int32_t first = page.GetFirstPosition(pieceTable_).LogPosition;
  if (logPosition_ < first) return 1;
  if (logPosition_ == first) return 0;
  const PageArea* firstArea = page.GetActiveFirstArea(pieceTable_);
  const PageArea* lastArea = page.GetActiveLastArea(pieceTable_);
  if (!firstArea) return -1;
  const int result = ExactPageAreaAndLogPositionCompare(*firstArea);
  // As with columns, the two outer areas are enough. A header or footer story has one area, so
  // both pointers are equal and the first result stands.
  if (firstArea == lastArea || result >= 0) return result;
  return ExactPageAreaAndLogPositionCompare(*lastArea) < 0 ? -1 : 0;
}

// Comment padding.

CommentPadding CommentPadding::GetDefaultCommentPadding(
    const DocumentLayoutUnitConverter& converter) {
  // Distances are given in document units and the button in pixels, and both are converted here.
  // The padding therefore fits only the layout unit of the converter passed in.
  const auto units = [&](int32_t documents) { return converter.DocumentsToLayoutUnits(documents); };
  CommentPadding padding;
  padding.CommentLeft = units(112);
  padding.CommentRight = units(37);
  padding.ContentLeft = units(20);
  padding.ContentRight = units(20);
  padding.ContentTop = units(10);
  padding.ContentBottom = units(10);
  padding.DistanceBetweenComments = units(6);
  padding.MoreButtonOffsetX = 0;
  padding.MoreButtonOffsetY = 0;
  padding.MoreButtonAlignment = MoreButtonHorizontalAlignment::Right;
  padding.MoreButtonSize = {converter.PixelsToLayoutUnits(23, 96),
                            converter.PixelsToLayoutUnits(14, 96)};
  return padding;
}

// The document layout.

DocumentLayout::DocumentLayout(CustomDocumentModel* documentModel,
                               std::shared_ptr<IBoxMeasurerProvider> measurerProvider)
    : documentModel_(documentModel), measurerProvider_(std::move(measurerProvider)) {
  // Both note counters exist from construction on, so GetCounter finds them without a prior step.
  // Registering either id again on this layout throws.
  counters_.RegisterCounter(kFootNotesCounterId);
  counters_.RegisterCounter(kEndNotesCounterId);
}

DocumentLayout::~DocumentLayout() = default;

void DocumentLayout::MoveFirstPageVertically(int32_t deltaY) {
  if (!Pages.Empty()) Pages.First()->MoveVertically(deltaY);
}

// Paragraph frame boxes.

ParagraphFrameBox::ParagraphFrameBox(CustomPieceTable* pieceTable, int32_t paragraphIndex)
    : LastParagraphIndex(paragraphIndex),
      pieceTable_(pieceTable),
      rows_(std::make_unique<wp::RowCollection>()),
      paragraphIndex_(paragraphIndex) {}

ParagraphFrameBox::ParagraphFrameBox(const SimpleParagraph& paragraph)
    : ParagraphFrameBox(paragraph.PieceTable(), paragraph.Index()) {}

ParagraphFrameBox::~ParagraphFrameBox() = default;

ParagraphFrameBox* ParagraphFrameBox::CreateBox() const {
  // The new box shares only the story and the paragraph; bounds, rows and any inner layout are not
  // carried over.
  return new ParagraphFrameBox(pieceTable_, paragraphIndex_);
}

BoxHitTestCustomManager* ParagraphFrameBox::CreateHitTestManager(IBoxHitTestCustomCalculator&) {
  throw core::NotImplementedException(u"Not implemented!");
}

void ParagraphFrameBox::SetX(int32_t value) {
  // Right has to be moved first, while Left still holds its old value, or the width is lost. With
  // 100 to 300 and a new X of 150, Right becomes 350 and then Left 150. SetY does the same with
  // Bottom and Top.
  ExtendedBounds.Right += value - ExtendedBounds.Left;
  ExtendedBounds.Left = value;
}

void ParagraphFrameBox::SetY(int32_t value) {
  ExtendedBounds.Bottom += value - ExtendedBounds.Top;
  ExtendedBounds.Top = value;
}

void ParagraphFrameBox::SetDocumentLayout(std::unique_ptr<wp::DocumentLayout> value) {
  // The box owns the layout of its content, so a new one destroys the one before, and pointers
  // into the old layout end with it.
  if (value.get() != documentLayout_.get()) documentLayout_ = std::move(value);
}

void ParagraphFrameBox::SetFirstRow(Row* value) {
  firstRow_ = value;
}

SimpleParagraph* ParagraphFrameBox::GetParagraph() const {
  // The paragraph is looked up by index at each call and not held. The box is therefore right only
  // while paragraph indices stay as they were when it was made.
  return static_cast<SimplePieceTable*>(pieceTable_)->Paragraphs().GetItem(paragraphIndex_);
}

bool ParagraphFrameBox::IsInCell() const {
  return GetParagraph()->IsInCell();
}

bool ParagraphFrameBox::HasFrameProperties() const {
  return GetParagraph()->HasFrameProperties();
}

std::unique_ptr<MergedFrameProperties> ParagraphFrameBox::GetFrameProperties() const {
  return GetParagraph()->GetMergedFrameProperties();
}

void ParagraphFrameBox::MoveVertically(int32_t deltaY) {
  // Without frame properties there is no placement to respect, and only Bounds follows the column.
  if (!HasFrameProperties()) {
    OffsetVertically(Bounds, deltaY);
    return;
  }
  const std::unique_ptr<MergedFrameProperties> properties = GetFrameProperties();
  if (!properties) return;
  using Alignment = ParagraphFrameVerticalPositionAlignment;
  // For a frame placed by its paragraph, the offset and the alignment decide together. Y 0 with a
  // set alignment other than Inline stays; Y 0 with None moves, and so does Y 20 with any
  // alignment.
  const Alignment alignment = properties->VerticalPositionAlignment();
  // A frame placed on the page or the margin, or aligned within its paragraph, stays.
  if (properties->VerticalPositionType() != ParagraphFrameVerticalPositionType::Paragraph ||
      (properties->Y() == 0 && alignment != Alignment::None && alignment != Alignment::Inline))
    return;
  MoveAllBoundsVertically(deltaY);
}

void ParagraphFrameBox::MoveAllBoundsVertically(int32_t deltaY) {
  OffsetVertically(Bounds, deltaY);
  OffsetVertically(ExtendedBounds, deltaY);
  OffsetVertically(ContentBounds, deltaY);
  OffsetVertically(actualSizeBounds_, deltaY);
  // The text inside the frame has a layout with rectangles of its own, which would stay behind if
  // only the frame's four were moved.
  if (documentLayout_) documentLayout_->MoveFirstPageVertically(deltaY);
}

const DocumentLayoutUnitConverter* DocumentLayout::UnitConverter() const {
  return documentModel_ ? documentModel_->LayoutUnitConverter() : nullptr;
}

BoxMeasurer* DocumentLayout::Measurer() const {
  return measurerProvider_ ? measurerProvider_->GetMeasurer() : nullptr;
}

std::unique_ptr<DocumentLayoutPosition> DocumentLayout::CreateLayoutPosition(
    CustomPieceTable* pieceTable, int32_t logPosition, int32_t preferredPageIndex) {
  // The content type is tested for null first, and a story without one is treated as body text. A
  // header's story can stand on many pages, so a log position alone does not name one; the
  // preferred page is handed on there and for text boxes, and is not used for body text.
  if (pieceTable->ContentType() &&
      (pieceTable->ContentType()->IsHeaderFooter() || pieceTable->ContentType()->IsNote()))
    return std::make_unique<HeaderFooterDocumentLayoutPosition>(this, pieceTable, logPosition,
                                                                preferredPageIndex);
  if (pieceTable->ContentType() && pieceTable->ContentType()->IsTextBox())
    return std::make_unique<TextBoxDocumentLayoutPosition>(
        this, static_cast<TextBoxContentType*>(pieceTable->ContentType()), logPosition,
        preferredPageIndex);
  return std::make_unique<DocumentLayoutPosition>(this, pieceTable, logPosition);
}

std::unique_ptr<DetailRow> DocumentLayout::CreateDetailRow(Row&, const DetailRowFiller& fill) {
  if (!OnBeforeCreateDetailRow.Empty()) OnBeforeCreateDetailRow.Invoke(this);
  auto detailRow = std::make_unique<DetailRow>();
  try {
    fill(*detailRow);
  } catch (...) {
    // The second event has to follow the first even when filling throws, or handlers that began
    // something before the row was made would never be told to end it. The exception then goes on
    // to the caller.
    if (!OnAfterCreateDetailRow.Empty()) OnAfterCreateDetailRow.Invoke(this);
    throw;
  }
  if (!OnAfterCreateDetailRow.Empty()) OnAfterCreateDetailRow.Invoke(this);
  return detailRow;
}

std::unique_ptr<DetailRow> DocumentLayout::CreateDetailRowForBox(Row& row, Box&,
                                                                 const DetailRowFiller& fill,
                                                                 bool suppressSuspendFormatting) {
  // With suppression the row is filled directly and neither event is raised, so the handlers of
  // CreateDetailRow do not run.
  if (!suppressSuspendFormatting) return CreateDetailRow(row, fill);
  auto detailRow = std::make_unique<DetailRow>();
  fill(*detailRow);
  return detailRow;
}

int32_t DocumentLayout::GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition) {
  const std::unique_ptr<DocumentLayoutPosition> position =
      CreateLayoutPosition(pieceTable, logPosition, -1);
  // Finding the page is enough, so the update stops at that level of detail. position->Page may be
  // read only after a successful update; -1 tells the caller that no page was found for the
  // position.
  if (!position->Update(Pages, DocumentLayoutDetailsLevel::Page)) return -1;
  return position->Page->PageOrdinal;
}

}  // namespace qv::wp
