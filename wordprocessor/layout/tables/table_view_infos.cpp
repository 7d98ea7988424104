/*
 * Models the part of a table that lies in one column as rows set between vertical anchors: row i
 * of a view info has anchor i above it and anchor i + 1 below. Model row indexes become local ones
 * by subtracting the view info's top row index. Cells store the indexes of the two anchors they
 * stretch between, so their bounds are worked out on demand. Complete comes before export: it
 * drops rows with empty cells, sorts the cells and builds the corners that the borders meet in. A
 * table split over columns is a chain of view infos, which cells consult to learn whether they
 * began earlier or go on later.
 */
#include "wordprocessor/layout/tables/table_view_infos.h"

#include <algorithm>

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/layout/tables/table_border_view_infos.h"
#include "wordprocessor/layout/tables/table_corners.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Anchors.

TableCellVerticalAnchor::TableCellVerticalAnchor(
    int32_t verticalPosition, int32_t bottomTextIndent,
    std::unique_ptr<HorizontalCellBordersInfoList> cellBorders)
    : verticalPosition_(verticalPosition),
      bottomTextIndent_(bottomTextIndent),
      cellBorders_(std::move(cellBorders)) {}

TableCellVerticalAnchor::~TableCellVerticalAnchor() = default;

// The border list is copied, so the clone and this anchor can change their segments independently.
// Corners are not carried over; the clone has none until CalculateCorners runs on the view info
// that holds it.
std::unique_ptr<TableCellVerticalAnchor> TableCellVerticalAnchor::CloneWithNewVerticalPosition(
    int32_t newVerticalPosition) const {
  auto clone = std::make_unique<TableCellVerticalAnchor>(
      newVerticalPosition, bottomTextIndent_,
      cellBorders_ ? std::make_unique<HorizontalCellBordersInfoList>(*cellBorders_) : nullptr);
  clone->SetTopTextIndent(topTextIndent_);
  return clone;
}

// An index out of range gives null, and so does a slot that SetItem or ShiftForward left empty.
// Callers such as TopAnchor and GetCellBounds rely on this and test for null instead of checking
// the index.
TableCellVerticalAnchor* TableCellVerticalAnchorCollection::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return anchors_[static_cast<size_t>(index)].get();
}

// Setting past the end grows the list and leaves empty slots between: with 2 anchors, setting
// index 4 makes the count 5 and slots 2 and 3 null. A negative index is ignored.
void TableCellVerticalAnchorCollection::SetItem(int32_t index,
                                                std::unique_ptr<TableCellVerticalAnchor> value) {
  if (index < 0) return;
  if (index >= Count()) anchors_.resize(static_cast<size_t>(index) + 1);
  std::unique_ptr<TableCellVerticalAnchor>& slot = anchors_[static_cast<size_t>(index)];
  if (slot.get() != value.get()) slot = std::move(value);
}

// The range is clipped to the list, so a count that is too large means "to the end";
// RemoveRowsFromIndex passes the full count for that purpose. A negative start shortens the range:
// start -1 with count 3 removes anchors 0 and 1.
void TableCellVerticalAnchorCollection::RemoveAnchors(int32_t startAnchorIndex,
                                                      int32_t anchorCount) {
  const int32_t start = std::max(startAnchorIndex, 0);
  const int32_t end = std::min(startAnchorIndex + anchorCount, Count());
  if (start < end) anchors_.erase(anchors_.begin() + start, anchors_.begin() + end);
}

// Opens `delta` empty slots at `from`, so the anchors from there on have their indexes raised by
// `delta`. The new slots are null until SetItem fills them, and cells that store anchor indexes
// are not adjusted here.
void TableCellVerticalAnchorCollection::ShiftForward(int32_t from, int32_t delta) {
  if (delta <= 0) return;
  from = std::clamp(from, 0, Count());
  for (int32_t i = 0; i < delta; ++i) anchors_.emplace(anchors_.begin() + from);
}

// Finds the last anchor at or above the point by binary search, which needs the positions in
// ascending order. With anchors at 0, 100 and 250, point 120 gives 1, point 250 gives 2, and point
// -5 gives -1 because nothing lies above it. An empty list also gives -1.
int32_t TableCellVerticalAnchorCollection::GetAnchorIndex(int32_t logicalVerticalPoint) const {
  int32_t low = 0;
  int32_t high = Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const TableCellVerticalAnchor* anchor = anchors_[static_cast<size_t>(middle)].get();
    // An empty slot counts as lying above everything, which keeps the search order intact as long
    // as such slots stand at the front.
    const int32_t position = anchor ? anchor->VerticalPosition() : INT32_MIN;
    if (position == logicalVerticalPoint) return middle;
    if (position < logicalVerticalPoint)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return std::min(low - 1, Count() - 1);
}

void TableCellVerticalAnchorCollection::MoveVertically(int32_t deltaY) {
  for (const auto& anchor : anchors_)
    if (anchor) anchor->MoveVertically(deltaY);
}

// Lists.

template <typename T>
bool CountedList<T>::Remove(const T* item) {
  const int32_t index = IndexOf(item);
  if (index < 0) return false;
  Delete(index);
  return true;
}

template <typename T>
int32_t CountedList<T>::IndexOf(const T* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Get() == item) return static_cast<int32_t>(i);
  return -1;
}

// The member templates above are defined in this source file, so other files can link only to the
// instantiations listed here. A list of another element type that uses Remove or IndexOf needs its
// own line.
template class CountedList<TableCellViewInfo>;
template class CountedList<TableViewInfo>;
template class CountedList<TableRowViewInfoBase>;

void TableViewInfoCollection::ExportTo(IDocumentLayoutExporter& exporter) {
  for (const Counted<TableViewInfo>& item : Items()) item->ExportTo(exporter);
}

void TableViewInfoCollection::ExportBackground(IDocumentLayoutExporter& exporter) {
  for (const Counted<TableViewInfo>& item : Items())
    if (!item->IsNested()) item->ExportBackground(exporter);
}

void TableViewInfoCollection::MoveVertically(int32_t deltaY) {
  for (const Counted<TableViewInfo>& item : Items()) item->MoveVertically(deltaY);
}

void TableRowViewInfoCollection::RemoveRows(int32_t startRowIndex, int32_t rowCount) {
  const int32_t end = std::min(startRowIndex + rowCount, Count());
  // Deletes from the back so that the indexes still to be visited do not shift. Both ends are
  // clipped to the list.
  for (int32_t i = end - 1; i >= std::max(startRowIndex, 0); --i) Delete(i);
}

// Puts `delta` null rows at the front, to be filled through SetItem. Code that walks the rows must
// allow for null until then.
void TableRowViewInfoCollection::ShiftForward(int32_t delta) {
  if (delta > 0) Items().insert(Items().begin(), static_cast<size_t>(delta), nullptr);
}

// Unlike the anchor collection's SetItem this never grows the list, so the index must already
// exist, for example after ShiftForward.
void TableRowViewInfoCollection::SetItem(int32_t index, TableRowViewInfoBase* row) {
  Items()[static_cast<size_t>(index)] = row;
}

// Cell view infos.

TableCellViewInfo::TableCellViewInfo(TableViewInfo* tableViewInfo, TableCell* cell, int32_t left,
                                     int32_t width, int32_t textLeft, int32_t textWidth,
                                     int32_t textOffset, int32_t topAnchorIndex,
                                     int32_t bottomAnchorIndex, int32_t startRowIndex,
                                     int32_t rowSpan)
    : tableViewInfo_(tableViewInfo),
      left_(left),
      width_(width),
      textWidth_(textWidth),
      textLeft_(textLeft),
      textOffset_(textOffset),
      cell_(cell),
      topAnchorIndex_(topAnchorIndex),
      bottomAnchorIndex_(bottomAnchorIndex),
      rowSpan_(rowSpan),
      startRowIndex_(startRowIndex) {}

TableCellViewInfo::~TableCellViewInfo() = default;

const BorderInfo& TableCellViewInfo::LeftBorder() const {
  return cell_->GetActualLeftCellBorder();
}
const BorderInfo& TableCellViewInfo::RightBorder() const {
  return cell_->GetActualRightCellBorder();
}
const BorderInfo& TableCellViewInfo::TopBorder() const {
  return cell_->GetActualTopCellBorder();
}
const BorderInfo& TableCellViewInfo::BottomBorder() const {
  return GetBottomCell()->GetActualBottomCellBorder();
}

// A vertically merged cell takes its bottom border from the cell that stands in the same grid
// column of the last row it covers in this view info. If that row or cell cannot be found, the
// cell itself is used.
TableCell* TableCellViewInfo::GetBottomCell() const {
  if (cell_->VerticalMerging() == MergingState::None) return cell_;
  const TableRowCollection& rows = cell_->Row()->Table()->Rows();
  // The bottom anchor lies below the wanted row, hence the - 1: with top row 3 and bottom anchor
  // 2, the last covered row is 3 + 2 - 1 = 4.
  const int32_t rowIndex = tableViewInfo_->TopRowIndex() + bottomAnchorIndex_ - 1;
  if (rowIndex < 0 || rowIndex >= rows.Count()) return cell_;
  const int32_t column = TableCellVerticalBorderCalculator::GetStartColumnIndex(*cell_, false);
  TableCell* bottom =
      TableCellVerticalBorderCalculator::GetCellByColumnIndex(*rows.Items(rowIndex), column);
  return bottom ? bottom : cell_;
}

core::Rect TableCellViewInfo::GetBounds() const {
  return tableViewInfo_->GetCellBounds(*this);
}

// True when an earlier view info already shows part of this cell. Either the cell starts in a row
// above this view info, or its start row is itself split, so that the previous view info ends with
// the row this one begins with. For a cell starting in row 4 and top row 4, a previous bottom row
// of 4 gives true and one of 3 gives false.
bool TableCellViewInfo::IsStartOnPreviousTableViewInfo() const {
  const TableViewInfo* previous = tableViewInfo_->PrevTableViewInfo();
  if (!previous || topAnchorIndex_ != 0) return false;
  const int32_t top = tableViewInfo_->TopRowIndex();
  return startRowIndex_ < top || (startRowIndex_ == top && previous->BottomRowIndex() == top);
}

// Mirrors IsStartOnPreviousTableViewInfo for the lower edge; the cell must reach the last anchor
// here. A cell starting in row 2 with span 3 ends in row 4, so it goes on when this view info's
// bottom row is 3, or when the bottom row is 4 and the next view info starts with row 4 too.
bool TableCellViewInfo::IsEndOnNextTableViewInfo() const {
  const TableViewInfo* next = tableViewInfo_->NextTableViewInfo();
  if (!next || bottomAnchorIndex_ != tableViewInfo_->Anchors().Count() - 1) return false;
  // A span of 0 marks a continuing cell of a merge; it still occupies one row, so it is counted as
  // 1.
  const int32_t lastRow = startRowIndex_ + std::max(rowSpan_, 1) - 1;
  const int32_t bottom = tableViewInfo_->BottomRowIndex();
  return lastRow > bottom || (lastRow == bottom && next->TopRowIndex() == bottom);
}

TableRowViewInfoBase* TableCellViewInfo::GetTableRow() const {
  const TableRowViewInfoCollection& rows = tableViewInfo_->Rows();
  if (rows.Empty()) return nullptr;
  // A cell that began in an earlier view info has a start row above the top row, so its local
  // index is negative; clamping gives the first row here instead.
  return rows[std::clamp(startRowIndex_ - tableViewInfo_->TopRowIndex(), 0, rows.Count() - 1)];
}

namespace {

// The row holding the log position, or where it would go; `found` tells which.
int32_t SearchRowByLogPosition(const RowCollection& rows, CustomPieceTable* pieceTable,
                               int32_t logPosition, bool& found) {
  const BoxLogPositionComparable key(pieceTable, logPosition);
  return BinarySearchItems(
      rows, [&](const Row& row) { return key.BoxAndLogPositionCompare(row); }, &found);
}

}  // namespace

// Collects the rows between the start of the cell's first paragraph and the end of its last. When
// the cell begins before these rows or ends after them, the searches return insertion points, so
// the result is just the part that lies in this collection.
std::vector<Row*> TableCellViewInfo::GetRows(const RowCollection& rows) const {
  CustomPieceTable* pieceTable = cell_->PieceTable();
  const ParagraphBaseCollection& paragraphs = pieceTable->Paragraphs();
  bool found = false;
  const int32_t first = SearchRowByLogPosition(
      rows, pieceTable, paragraphs.GetItemBase(cell_->StartParagraphIndex())->LogPosition(), found);
  int32_t last = SearchRowByLogPosition(
      rows, pieceTable, paragraphs.GetItemBase(cell_->EndParagraphIndex())->EndLogPosition(),
      found);
  // Not found means the index is where the end would be inserted, one past the last row of the
  // cell. With 3 rows and a cell that runs on into the next column the search gives 3, and the
  // last row is 2.
  if (!found) --last;
  std::vector<Row*> result;
  for (int32_t i = first; i <= last && i < rows.Count(); ++i) result.push_back(rows[i]);
  return result;
}

std::vector<Row*> TableCellViewInfo::GetRows(const Column& column) const {
  return GetRows(column.Rows());
}

// Returns -1 when the cell has no row in this column.
int32_t TableCellViewInfo::GetFirstRowIndex(const Column& column) const {
  CustomPieceTable* pieceTable = cell_->PieceTable();
  const RowCollection& rows = column.Rows();
  bool found = false;
  const int32_t index = SearchRowByLogPosition(
      rows, pieceTable,
      pieceTable->Paragraphs().GetItemBase(cell_->StartParagraphIndex())->LogPosition(), found);
  if (found) return index;
  if (index >= rows.Count()) return -1;
  // The start was not in the column, as happens when the cell began in an earlier one. The row at
  // the insertion point may then belong to other content, so it counts only if its paragraph falls
  // within the cell's paragraph range.
  const CustomParagraph* paragraph = rows[index]->Paragraph();
  const int32_t paragraphIndex = paragraph ? paragraph->Index() : -1;
  return paragraphIndex >= cell_->StartParagraphIndex() &&
                 paragraphIndex <= cell_->EndParagraphIndex()
             ? index
             : -1;
}

// When the end position is not in the column, the row before the insertion point is taken. This
// gives -1 if the cell ends before the column's first row, which GetLastRow turns into null.
int32_t TableCellViewInfo::GetLastRowIndex(const Column& column) const {
  CustomPieceTable* pieceTable = cell_->PieceTable();
  bool found = false;
  const int32_t index = SearchRowByLogPosition(
      column.Rows(), pieceTable,
      pieceTable->Paragraphs().GetItemBase(cell_->EndParagraphIndex())->EndLogPosition(), found);
  return found ? index : index - 1;
}

Row* TableCellViewInfo::GetFirstRow(const Column& column) const {
  const int32_t index = GetFirstRowIndex(column);
  return index >= 0 ? column.Rows()[index] : nullptr;
}

Row* TableCellViewInfo::GetLastRow(const Column& column) const {
  const int32_t index = GetLastRowIndex(column);
  return index >= 0 && index < column.Rows().Count() ? column.Rows()[index] : nullptr;
}

// Besides storing the nested table, links its column as a child of the column this cell lies in.
// RemoveInnerTable must undo both, or the outer column would keep pointing to the nested one.
void TableCellViewInfo::AddInnerTable(TableViewInfo* tableViewInfo) {
  innerTables_.Add(tableViewInfo);
  Column* column = tableViewInfo_->GetColumn();
  if (column && tableViewInfo->GetColumn())
    column->Children().push_back(tableViewInfo->GetColumn());
}

void TableCellViewInfo::RemoveInnerTable(TableViewInfo* tableViewInfo) {
  Column* column = tableViewInfo_->GetColumn();
  if (column && tableViewInfo->GetColumn()) {
    std::vector<Column*>& children = column->Children();
    // Searches from the back and erases a single entry, so an equal entry added earlier for
    // another table stays in place.
    for (size_t i = children.size(); i-- > 0;)
      if (children[i] == tableViewInfo->GetColumn()) {
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  // Comes last because dropping this reference may destroy the nested table, whose column is still
  // read above.
  innerTables_.Remove(tableViewInfo);
}

void TableCellViewInfo::SetBottomAnchorIndexToLastAnchor() {
  bottomAnchorIndex_ = tableViewInfo_->Anchors().Count() - 1;
}

void TableCellViewInfo::ExportTo(IDocumentLayoutExporter& exporter) {
  exporter.ExportTableCell(*this);
}

// Row view infos.

TableRowViewInfoBase::~TableRowViewInfoBase() = default;

TableRow* TableRowViewInfoBase::Row() const {
  return tableViewInfo_->GetTable()->Rows().Items(rowIndex_);
}

// The row stores its index in the model table; this converts it to the index within the view info.
// In a view info whose top row is 5, model row 7 has local index 2 and lies between anchors 2 and
// 3.
int32_t TableRowViewInfoBase::IndexInTableViewInfo() const {
  return rowIndex_ - tableViewInfo_->TopRowIndex();
}

TableCellVerticalAnchor* TableRowViewInfoBase::TopAnchor() const {
  return tableViewInfo_->Anchors().GetItem(IndexInTableViewInfo());
}

TableCellVerticalAnchor* TableRowViewInfoBase::BottomAnchor() const {
  return tableViewInfo_->Anchors().GetItem(IndexInTableViewInfo() + 1);
}

TableRowViewInfoBase* TableRowViewInfoBase::Previous() const {
  const int32_t index = IndexInTableViewInfo() - 1;
  return index >= 0 && index < tableViewInfo_->Rows().Count() ? tableViewInfo_->Rows()[index]
                                                              : nullptr;
}

TableRowViewInfoBase* TableRowViewInfoBase::Next() const {
  const int32_t index = IndexInTableViewInfo() + 1;
  return index >= 0 && index < tableViewInfo_->Rows().Count() ? tableViewInfo_->Rows()[index]
                                                              : nullptr;
}

bool TableRowViewInfoBase::IsLastRowViewInfo() const {
  return IndexInTableViewInfo() == tableViewInfo_->Rows().Count() - 1;
}

bool TableRowViewInfoBase::ContainsEmptyCell() const {
  for (const Counted<TableCellViewInfo>& cell : cells_.Items())
    if (cell->EmptyCell()) return true;
  return false;
}

// Keeps the cells ordered by left edge, whatever order they arrive in; a cell with an equal edge
// goes after those present. The row bounds with cell spacing depend on this order, as they take
// the first and last cell for the outer edges.
void TableRowViewInfoBase::AddCell(TableCellViewInfo* cell) {
  const auto& items = cells_.Items();
  const auto at = std::upper_bound(
      items.begin(), items.end(), cell->Left(),
      [](int32_t left, const Counted<TableCellViewInfo>& item) { return left < item->Left(); });
  cells_.Insert(static_cast<int32_t>(at - items.begin()), cell);
}

// Gives a border only on an exact match, so a column inside a merged cell yields null.
// CalculateCorners uses that to see that no vertical border meets the anchor at that column.
TableCellVerticalBorderViewInfo* TableRowViewInfoBase::GetVerticalBorderByLayoutIndex(
    int32_t layoutBorderIndex) const {
  const auto at =
      std::lower_bound(verticalBorders_.begin(), verticalBorders_.end(), layoutBorderIndex,
                       [](const std::unique_ptr<TableCellVerticalBorderViewInfo>& border,
                          int32_t index) { return border->LayoutBorderIndex() < index; });
  return at != verticalBorders_.end() && (*at)->LayoutBorderIndex() == layoutBorderIndex ? at->get()
                                                                                         : nullptr;
}

TableRowViewInfoNoCellSpacing::TableRowViewInfoNoCellSpacing(TableViewInfo* tableViewInfo,
                                                             int32_t rowIndex)
    : TableRowViewInfoBase(tableViewInfo, rowIndex) {
  CreateVerticalBorders();
}

// Makes one border more than there are cells, since neighbours share one and the two outer edges
// have a cell on one side only. The model and layout grids can number columns differently, so both
// indexes advance side by side. With a layout GridBefore of 1 and spans of 2 and 1, the layout
// indexes are 1, 3 and 4. They are appended in ascending order, which the binary searches over the
// borders need.
void TableRowViewInfoNoCellSpacing::CreateVerticalBorders() {
  const TableRow& row = *Row();
  const DocumentModelUnitToLayoutUnitConverter& converter = tableViewInfo_->UnitConverter();
  int32_t modelIndex = row.GridBefore();
  int32_t layoutIndex = row.LayoutProperties().GridBefore;
  const int32_t count = row.Cells().Count();
  for (int32_t i = 0; i <= count; ++i) {
    const TableCell* left = i > 0 ? row.Cells().Items(i - 1) : nullptr;
    const TableCell* right = i < count ? row.Cells().Items(i) : nullptr;
    const BorderInfo* border = TableBorderCalculator::GetVerticalBorderSource(
        left ? &left->GetActualRightCellBorder() : nullptr,
        right ? &right->GetActualLeftCellBorder() : nullptr);
    verticalBorders_.push_back(std::make_unique<TableCellVerticalBorderViewInfo>(
        this, border, layoutIndex, modelIndex, converter));
    if (right) {
      modelIndex += right->ColumnSpan();
      layoutIndex += right->LayoutProperties().ColumnSpan;
    }
  }
}

void TableRowViewInfoNoCellSpacing::ExportTo(IDocumentLayoutExporter& exporter) {
  for (const auto& border : verticalBorders_) border->ExportTo(tableViewInfo_, exporter);
}

core::Rect TableRowViewInfoNoCellSpacing::GetBounds() const {
  const TableCellVerticalAnchor* top = TopAnchor();
  const TableCellVerticalAnchor* bottom = BottomAnchor();
  if (!top || !bottom) return {};
  const TableRow& row = *Row();
  const int32_t left = tableViewInfo_->GetVerticalBorderPosition(row.LayoutProperties().GridBefore);
  const int32_t right = tableViewInfo_->GetVerticalBorderPosition(
      tableViewInfo_->GetTable()->GetLastCellColumnIndexConsiderRowGrid(&row, true));
  // Only the last row adds the bottom text indent of its lower anchor, as GetTableBottom does;
  // below any other row that space belongs to the row beneath.
  const int32_t bottomPosition =
      bottom->VerticalPosition() + (IsLastRowViewInfo() ? bottom->BottomTextIndent() : 0);
  return core::Rect{left, top->VerticalPosition(), right, bottomPosition};
}

// Returns the first border at or right of the column, unlike GetVerticalBorderByLayoutIndex, which
// needs an exact match. With borders at 1, 3 and 4, column 2 gives index 1, the border at 3. A
// column beyond the last border gives the number of borders, which callers must check.
int32_t TableRowViewInfoNoCellSpacing::GetBorderIndexByColumnIndex(int32_t columnIndex) const {
  const auto at =
      std::lower_bound(verticalBorders_.begin(), verticalBorders_.end(), columnIndex,
                       [](const std::unique_ptr<TableCellVerticalBorderViewInfo>& border,
                          int32_t index) { return border->LayoutBorderIndex() < index; });
  return static_cast<int32_t>(at - verticalBorders_.begin());
}

core::Rect TableRowViewInfoNoCellSpacing::GetVerticalBorderBounds(int32_t layoutBorderIndex) const {
  const int32_t index = GetBorderIndexByColumnIndex(layoutBorderIndex);
  if (index >= static_cast<int32_t>(verticalBorders_.size())) return {};
  const TableCellVerticalBorderViewInfo& border = *verticalBorders_[static_cast<size_t>(index)];
  const core::Rect bounds = border.GetBounds(tableViewInfo_);
  const int32_t width = tableViewInfo_->UnitConverter().ToLayoutUnits(
      TableBorderCalculator::GetActualWidth(border.Border()));
  // Centres the border's width on its position: width 5 at 100 covers 98 to 103. Adding the full
  // width back to the left edge keeps an odd width from losing a unit to the halving.
  return core::Rect{bounds.Left - width / 2, bounds.Top, bounds.Left - width / 2 + width,
                    bounds.Bottom};
}

// The row keeps its spacing in model units; bounds must use this converted value, while widths
// summed in model units use the raw one.
int32_t TableRowViewInfoWithCellSpacing::LayoutCellSpacing() const {
  return tableViewInfo_->UnitConverter().ToLayoutUnits(cellSpacing_);
}

// Extends the row by the spacing around its outer cells and gives an empty rectangle if an anchor
// or the cells are missing. Spacing around an inner anchor is divided between the rows: with
// spacing 6 in both rows and an anchor at 200, the upper row ends at 203 and the lower one starts
// there.
core::Rect TableRowViewInfoWithCellSpacing::GetBounds() const {
  const TableCellVerticalAnchor* top = TopAnchor();
  const TableCellVerticalAnchor* bottom = BottomAnchor();
  if (!top || !bottom || cells_.Empty()) return {};
  const int32_t s = LayoutCellSpacing();
  const int32_t left = cells_.First()->Left() - s;
  const int32_t right = cells_.Last()->Left() + cells_.Last()->Width() + s;
  int32_t topPosition = top->VerticalPosition();
  const TableRowViewInfoBase* previous = Previous();
  if (!IsFirstRowViewInfo() && previous && previous->HasCellSpacing())
    topPosition +=
        static_cast<const TableRowViewInfoWithCellSpacing*>(previous)->LayoutCellSpacing() / 2;
  const int32_t bottomPosition = bottom->VerticalPosition() + (IsLastRowViewInfo() ? s : s - s / 2);
  return core::Rect{left, topPosition, right, bottomPosition};
}

// The area between two neighbouring cells: the right border of the left cell, the spacing, and the
// left border of the right cell. Borders of 10 and 20 with spacing 30 make 60 model units, centred
// on the grid position. At the outer edges one neighbour is missing and adds nothing.
core::Rect TableRowViewInfoWithCellSpacing::GetVerticalBorderBounds(
    int32_t layoutBorderIndex) const {
  const TableCellVerticalAnchor* top = TopAnchor();
  const TableCellVerticalAnchor* bottom = BottomAnchor();
  if (!top || !bottom) return {};
  const TableRow& row = *Row();
  const Table& table = *tableViewInfo_->GetTable();
  const int32_t leftIndex = table.GetAbsoluteCellIndexInRow(&row, layoutBorderIndex - 1, true);
  const int32_t rightIndex = table.GetAbsoluteCellIndexInRow(&row, layoutBorderIndex, true);
  const auto cellAt = [&](int32_t index) {
    return index >= 0 && index < row.Cells().Count() ? row.Cells().Items(index) : nullptr;
  };
  const TableCell* left = cellAt(leftIndex);
  const TableCell* right = cellAt(rightIndex);
  const int32_t modelWidth =
      (left ? TableBorderCalculator::GetActualWidth(&left->GetActualRightCellBorder()) : 0) +
      (right ? TableBorderCalculator::GetActualWidth(&right->GetActualLeftCellBorder()) : 0) +
      cellSpacing_;
  // The sum is converted once, so rounding happens a single time and not for each of its parts.
  const int32_t width = tableViewInfo_->UnitConverter().ToLayoutUnits(modelWidth);
  const int32_t position = tableViewInfo_->GetAlignedPosition(layoutBorderIndex);
  return core::Rect{position - width / 2, top->VerticalPosition(), position - width / 2 + width,
                    bottom->VerticalPosition()};
}

namespace {

// The four corners around a rectangle of borders, joined as a frame: each corner meets
// the two borders of its sides.
struct FrameCorners {
  std::unique_ptr<CornerViewInfoBase> TopLeft, TopRight, BottomLeft, BottomRight;
  // CreateCorner takes the borders that meet at a point in the order left, top, right, bottom. At
  // the top left corner of a frame the top border leaves to the right and the left border goes
  // down, so those two fill the last two places; the other corners follow the same pattern.
  FrameCorners(const DocumentModelUnitToLayoutUnitConverter& converter, const BorderInfo* left,
               const BorderInfo* top, const BorderInfo* right, const BorderInfo* bottom,
               int32_t cellSpacing)
      : TopLeft(
            CornerViewInfoBase::CreateCorner(converter, nullptr, nullptr, top, left, cellSpacing)),
        TopRight(
            CornerViewInfoBase::CreateCorner(converter, top, nullptr, nullptr, right, cellSpacing)),
        BottomLeft(CornerViewInfoBase::CreateCorner(converter, nullptr, left, bottom, nullptr,
                                                    cellSpacing)),
        BottomRight(CornerViewInfoBase::CreateCorner(converter, bottom, right, nullptr, nullptr,
                                                     cellSpacing)) {}
  void Export(IDocumentLayoutExporter& exporter, const core::Rect& topBand,
              const core::Rect& bottomBand) {
    TopLeft->Export(exporter, topBand.Left, topBand.Top);
    TopRight->Export(exporter, topBand.Right, topBand.Top);
    BottomLeft->Export(exporter, bottomBand.Left, bottomBand.Bottom);
    BottomRight->Export(exporter, bottomBand.Right, bottomBand.Bottom);
  }
};

}  // namespace

// Draws this row's share of the frame around the whole table. Each row adds the left and right
// sides, while the top and bottom sides come only from the first and last row of the view info.
// For a middle row the corners get null there, so just the vertical borders meet in them.
void TableRowViewInfoWithCellSpacing::ExportOuterBorders(IDocumentLayoutExporter& exporter) {
  LeftTableBorderWithSpacingViewInfo left(*this);
  RightTableBorderWithSpacingViewInfo right(*this);
  std::unique_ptr<TopTableBorderWithSpacingViewInfo> top;
  std::unique_ptr<BottomTableBorderWithSpacingViewInfo> bottom;
  if (IsFirstRowViewInfo()) top = std::make_unique<TopTableBorderWithSpacingViewInfo>(*this);
  if (IsLastRowViewInfo()) bottom = std::make_unique<BottomTableBorderWithSpacingViewInfo>(*this);
  FrameCorners corners(tableViewInfo_->UnitConverter(), left.Border(),
                       top ? top->Border() : nullptr, right.Border(),
                       bottom ? bottom->Border() : nullptr, 0);
  const core::Rect band = left.GetBounds(tableViewInfo_);
  corners.TopLeft->Export(exporter, band.Left, band.Top);
  corners.TopRight->Export(exporter, band.Right, band.Top);
  corners.BottomLeft->Export(exporter, band.Left, band.Bottom);
  corners.BottomRight->Export(exporter, band.Right, band.Bottom);
  left.SetStartCorner(corners.TopLeft.get());
  left.SetEndCorner(corners.BottomLeft.get());
  right.SetStartCorner(corners.TopRight.get());
  right.SetEndCorner(corners.BottomRight.get());
  left.ExportTo(tableViewInfo_, exporter);
  right.ExportTo(tableViewInfo_, exporter);
  if (top) {
    top->SetStartCorner(corners.TopLeft.get());
    top->SetEndCorner(corners.TopRight.get());
    top->ExportTo(tableViewInfo_, exporter);
  }
  if (bottom) {
    bottom->SetStartCorner(corners.BottomLeft.get());
    bottom->SetEndCorner(corners.BottomRight.get());
    bottom->ExportTo(tableViewInfo_, exporter);
  }
}

// Draws the table frame's share first, then a separate frame for each cell, because with spacing
// neighbouring cells do not share borders.
void TableRowViewInfoWithCellSpacing::ExportTo(IDocumentLayoutExporter& exporter) {
  ExportOuterBorders(exporter);
  const DocumentModelUnitToLayoutUnitConverter& converter = tableViewInfo_->UnitConverter();
  for (const Counted<TableCellViewInfo>& cell : cells_.Items()) {
    LeftTableCellBorderViewInfo left(*cell);
    RightTableCellBorderViewInfo right(*cell);
    TopTableCellBorderViewInfo top(*cell);
    BottomTableCellBorderViewInfo bottom(*cell);
    FrameCorners corners(converter, left.Border(), top.Border(), right.Border(), bottom.Border(),
                         cellSpacing_);
    const core::Rect bounds = cell->GetBounds();
    // The corners are exported while the frame still owns them; further down they are moved out of
    // it.
    corners.Export(exporter, bounds, bounds);
    // The top and bottom borders only borrow the corners, so they must be set before the moves
    // below empty the frame's pointers. The left and right borders receive the corners and are
    // declared first, so they outlive the borrowers.
    top.SetStartCorner(corners.TopLeft.get());
    top.SetEndCorner(corners.TopRight.get());
    bottom.SetStartCorner(corners.BottomLeft.get());
    bottom.SetEndCorner(corners.BottomRight.get());
    left.SetStartCorner(std::move(corners.TopLeft));
    left.SetEndCorner(std::move(corners.BottomLeft));
    right.SetStartCorner(std::move(corners.TopRight));
    right.SetEndCorner(std::move(corners.BottomRight));
    left.ExportTo(tableViewInfo_, exporter);
    right.ExportTo(tableViewInfo_, exporter);
    top.ExportTo(tableViewInfo_, exporter);
    bottom.ExportTo(tableViewInfo_, exporter);
  }
}

// Table view infos.

TableViewInfo::TableViewInfo(Table* table, Column* topLevelColumn, Column* column,
                             std::unique_ptr<VerticalBorderPositions> verticalBorderPositions,
                             int32_t topRowIndex, TableCellViewInfo* parentTableCellViewInfo,
                             bool firstContentInParentCell)
    : table_(table),
      topLevelColumn_(topLevelColumn),
      column_(column),
      columnLeft_(column ? column->Bounds.Left : 0),
      topRowIndex_(topRowIndex),
      verticalBorderPositions_(std::move(verticalBorderPositions)),
      parentTableCellViewInfo_(parentTableCellViewInfo),
      firstContentInParentCell_(firstContentInParentCell) {}

TableViewInfo::~TableViewInfo() {
  // Rows and corners refer to cells and anchors; drop them first.
  rows_.Clear();
  cells_.Clear();
}

const DocumentModelUnitToLayoutUnitConverter& TableViewInfo::UnitConverter() const {
  return *table_->DocumentModel()->ToDocumentLayoutUnitConverter();
}

// Turns a layout grid index into a position, with the column's left edge added. With positions 0,
// 200 and 500 and a column at 100, index 1 gives 300, and index 7 is clamped to the last one and
// gives 600. Without positions the column's left edge is returned.
int32_t TableViewInfo::GetAlignedPosition(int32_t horizontalPositionIndex) const {
  const int32_t columnLeft = ColumnLeft();
  if (!verticalBorderPositions_) return columnLeft;
  const std::vector<int32_t>& positions = verticalBorderPositions_->AlignedPosition();
  if (positions.empty()) return columnLeft;
  const auto index = static_cast<size_t>(
      std::clamp(horizontalPositionIndex, 0, static_cast<int32_t>(positions.size()) - 1));
  return positions[index] + columnLeft;
}

// Cells that start at the same anchor share its text line but may differ in top border and margin,
// so each cell's top is found by going back up from the text. With an anchor at 100, an indent of
// 20 and a border plus margin worth 15 layout units, the cell starts at 105. If either anchor is
// missing the rectangle is empty.
core::Rect TableViewInfo::GetCellBounds(const TableCellViewInfo& cell) const {
  const TableCellVerticalAnchor* top = anchors_.GetItem(cell.TopAnchorIndex());
  const TableCellVerticalAnchor* bottom = anchors_.GetItem(cell.BottomAnchorIndex());
  if (!top || !bottom) return {};
  const MarginUnitBase& margin = cell.Cell()->GetActualTopMargin();
  // Only margins given in model units have a size here; any other type counts as 0.
  const int32_t topMargin = margin.Type() == WidthUnitType::ModelUnits ? margin.Value() : 0;
  const int32_t borderAndMargin =
      TableBorderCalculator::GetActualWidth(&cell.Cell()->GetActualTopCellBorder()) + topMargin;
  const int32_t cellTop = top->VerticalPosition() + top->BottomTextIndent() -
                          UnitConverter().ToLayoutUnits(borderAndMargin);
  return core::Rect{cell.Left(), cellTop, cell.Left() + cell.Width(), bottom->VerticalPosition()};
}

int32_t TableViewInfo::GetTableTop() const {
  const TableCellVerticalAnchor* first = anchors_.First();
  return first ? first->VerticalPosition() : 0;
}

int32_t TableViewInfo::GetTableBottom() const {
  const TableCellVerticalAnchor* last = anchors_.Last();
  return last ? last->VerticalPosition() + last->BottomTextIndent() : 0;
}

// When the table goes on in another view info the last anchor is only a cut between columns, so
// the bottom text indent is left out.
int32_t TableViewInfo::GetActualBottomPosition() const {
  const TableCellVerticalAnchor* last = anchors_.Last();
  if (!last) return 0;
  return nextTableViewInfo_ ? last->VerticalPosition() : GetTableBottom();
}

// The order matters: removing rows also removes anchors, so the corners may be built only after
// that. The sort puts the cells in document order by their first paragraph, and cells with the
// same one keep their relative order.
void TableViewInfo::Complete(int32_t, int32_t) {
  RemoveEmptyCells();
  std::stable_sort(cells_.Items().begin(), cells_.Items().end(),
                   [](const Counted<TableCellViewInfo>& a, const Counted<TableCellViewInfo>& b) {
                     return a->Cell()->StartParagraphIndex() < b->Cell()->StartParagraphIndex();
                   });
  CalculateCorners();
}

// Cuts the table at the first row that holds an empty cell, dropping that row and all below it. If
// nothing is left of a nested table, it is unlinked from its parent cell.
void TableViewInfo::RemoveEmptyCells() {
  // Unlinking from the parent cell drops a reference to this object, so one is held until the
  // method returns.
  const Counted<TableViewInfo> keepAlive(this);
  for (int32_t i = 0; i < rows_.Count(); ++i)
    if (rows_[i] && rows_[i]->ContainsEmptyCell()) {
      RemoveRowsFromIndex(i);
      break;
    }
  if (!rows_.Empty() || !parentTableCellViewInfo_) return;
  // A parent cell that had this table as its first content is now empty itself, and the flag lets
  // the enclosing table's RemoveEmptyCells drop that row in turn. If other content came before the
  // table, the cell is not marked.
  if (firstContentInParentCell_) parentTableCellViewInfo_->SetEmptyCell(true);
  parentTableCellViewInfo_->RemoveInnerTable(this);
}

// Takes the cell's content out of the top-level column, then goes down through nested tables to
// any depth. The cells of a nested table are cleared before the table itself is removed from the
// column. The cell stays in this view info; RemoveRowsFromIndex deletes it afterwards.
void TableViewInfo::RemoveCellContent(TableCellViewInfo& cell) {
  if (topLevelColumn_) topLevelColumn_->RemoveTableCellViewInfoContent(cell);
  for (const Counted<TableViewInfo>& inner : cell.InnerTables().Items()) {
    for (const Counted<TableCellViewInfo>& innerCell : inner->Cells().Items())
      inner->RemoveCellContent(*innerCell);
    if (topLevelColumn_) topLevelColumn_->RemoveTableViewInfo(inner.Get());
  }
}

// Cuts the view info at a local row index. Cells starting at or below the cut go with their
// content, while cells that start above it and reach across it are shortened. With 5 rows and
// index 2, rows 0 and 1 and anchors 0 to 2 remain, and a cell from anchor 1 to 4 now ends at 2.
void TableViewInfo::RemoveRowsFromIndex(int32_t firstRowViewInfoIndex) {
  const Counted<TableViewInfo> keepAlive(this);
  rows_.RemoveRows(firstRowViewInfoIndex, rows_.Count() - firstRowViewInfoIndex);
  for (int32_t i = cells_.Count() - 1; i >= 0; --i) {
    // Holds the cell while its content is removed and it leaves the list; walking backwards keeps
    // the remaining indexes valid.
    const Counted<TableCellViewInfo> cell(cells_[i]);
    if (cell->TopAnchorIndex() < firstRowViewInfoIndex) continue;
    RemoveCellContent(*cell);
    cells_.Delete(i);
  }
  if (firstRowViewInfoIndex <= 0) {
    anchors_.RemoveAnchors(0, anchors_.Count());
    return;
  }
  // The anchor at the cut is kept because it is the bottom of the last remaining row.
  anchors_.RemoveAnchors(firstRowViewInfoIndex + 1, anchors_.Count());
  // A cell that crosses the cut also covers the last remaining row, so checking that row's cells
  // is enough. This runs after the anchors are removed, since the new bottom index is taken from
  // the shortened list.
  if (TableRowViewInfoBase* last = rows_.Last())
    for (const Counted<TableCellViewInfo>& cell : last->Cells().Items())
      if (cell->BottomAnchorIndex() > firstRowViewInfoIndex)
        cell->SetBottomAnchorIndexToLastAnchor();
}

void TableViewInfo::MoveVerticallyRecursive(int32_t deltaY) {
  MoveVertically(deltaY);
  for (const Counted<TableCellViewInfo>& cell : cells_.Items())
    cell->InnerTables().MoveVertically(deltaY);
}

// Builds the corners where horizontal segments of an anchor meet the vertical borders of the rows
// above and below it. An anchor with n segments gets n + 1 corners, one at each end and one
// between neighbours. The anchor owns the corners and the vertical borders only point to them, so
// this has to run again after rows or anchors change.
void TableViewInfo::CalculateCorners() {
  const DocumentModelUnitToLayoutUnitConverter& converter = UnitConverter();
  // Rows with cell spacing are left out because they create their own corners on export; an index
  // outside the rows, as at the first and last anchor, gives null as well.
  const auto plainRow = [&](int32_t index) -> TableRowViewInfoBase* {
    if (index < 0 || index >= rows_.Count()) return nullptr;
    TableRowViewInfoBase* row = rows_[index];
    return row && !row->HasCellSpacing() ? row : nullptr;
  };
  for (int32_t k = 0; k < anchors_.Count(); ++k) {
    TableCellVerticalAnchor* anchor = anchors_.GetItem(k);
    if (!anchor) continue;
    anchor->Corners().clear();
    const HorizontalCellBordersInfoList* segments = anchor->CellBorders();
    if (!segments || segments->empty()) continue;
    TableRowViewInfoBase* above = plainRow(k - 1);
    TableRowViewInfoBase* below = plainRow(k);
    const size_t n = segments->size();
    for (size_t j = 0; j <= n; ++j) {
      // The end column is inclusive, hence the + 1. Segments over columns 0 to 1 and 2 to 4 put
      // the corners at columns 0, 2 and 5.
      const int32_t column =
          j == 0 ? (*segments)[0].StartColumnIndex : (*segments)[j - 1].EndColumnIndex() + 1;
      TableCellVerticalBorderViewInfo* up =
          above ? above->GetVerticalBorderByLayoutIndex(column) : nullptr;
      TableCellVerticalBorderViewInfo* down =
          below ? below->GetVerticalBorderByLayoutIndex(column) : nullptr;
      std::unique_ptr<CornerViewInfoBase> corner = CornerViewInfoBase::CreateCorner(
          converter, j > 0 ? (*segments)[j - 1].Border : nullptr, up ? up->Border() : nullptr,
          j < n ? (*segments)[j].Border : nullptr, down ? down->Border() : nullptr, 0);
      if (up) up->SetCornerAtBottom(corner.get());
      if (down) down->SetCornerAtTop(corner.get());
      anchor->Corners().push_back(std::move(corner));
    }
  }
}

// Draws in three passes, so that horizontal borders come after all rows, and corners after all the
// borders they join.
void TableViewInfo::ExportTo(IDocumentLayoutExporter& exporter) {
  for (const Counted<TableRowViewInfoBase>& row : rows_.Items())
    if (row && exporter.IsTableRowVisible(*row)) row->ExportTo(exporter);
  for (int32_t k = 0; k < anchors_.Count(); ++k)
    if (TableCellVerticalAnchor* anchor = anchors_.GetItem(k);
        anchor && exporter.IsAnchorVisible(*anchor))
      ExportAnchorHorizontalBorders(*anchor, exporter);
  for (int32_t k = 0; k < anchors_.Count(); ++k)
    if (TableCellVerticalAnchor* anchor = anchors_.GetItem(k);
        anchor && anchor->CellBorders() && exporter.IsAnchorVisible(*anchor))
      ExportAnchorCorner(*anchor, exporter);
}

void TableViewInfo::ExportAnchorHorizontalBorders(TableCellVerticalAnchor& anchor,
                                                  IDocumentLayoutExporter& exporter) {
  const HorizontalCellBordersInfoList* segments = anchor.CellBorders();
  if (!segments) return;
  // Gives null when no corner exists at that index, as before CalculateCorners has run, so a
  // border can still be exported without corners.
  const auto cornerAt = [&](size_t index) -> CornerViewInfoBase* {
    return index < anchor.Corners().size() ? anchor.Corners()[index].get() : nullptr;
  };
  for (size_t j = 0; j < segments->size(); ++j) {
    if (!(*segments)[j].Border) continue;
    TableCellHorizontalBorderViewInfo border(anchor, (*segments)[j], UnitConverter(), cornerAt(j),
                                             cornerAt(j + 1));
    border.ExportTo(this, exporter);
  }
}

// Needs an anchor with a border list, which ExportTo checks first. Corner j stands at the left
// edge of segment j; the one extra corner stands at the right edge of the last segment.
void TableViewInfo::ExportAnchorCorner(TableCellVerticalAnchor& anchor,
                                       IDocumentLayoutExporter& exporter) {
  const HorizontalCellBordersInfoList& segments = *anchor.CellBorders();
  for (size_t j = 0; j < anchor.Corners().size(); ++j) {
    int32_t x = 0;
    if (j < segments.size())
      x = GetColumnLeft(segments[j].StartColumnIndex);
    else if (!segments.empty())
      x = GetColumnRight(segments.back().EndColumnIndex());
    anchor.Corners()[j]->Export(exporter, x, anchor.VerticalPosition());
  }
}

// All visible rows go out before any cell, so a cell's background lands on top of the row's. A
// cell that spans several rows is listed in each of them, and is exported only from the row at its
// top anchor, so it is not painted twice.
void TableViewInfo::ExportBackground(IDocumentLayoutExporter& exporter) {
  for (const Counted<TableRowViewInfoBase>& row : rows_.Items())
    if (row && exporter.IsTableRowVisible(*row)) exporter.ExportTableRow(*row);
  for (const Counted<TableRowViewInfoBase>& row : rows_.Items()) {
    if (!row || !exporter.IsTableRowVisible(*row)) continue;
    const int32_t topAnchorIndex = row->IndexInTableViewInfo();
    for (const Counted<TableCellViewInfo>& cell : row->Cells().Items())
      if (cell->TopAnchorIndex() == topAnchorIndex) exporter.ExportTableCell(*cell);
  }
}

// Comparables.

int TableCellVerticalAnchorYComparable::Compare(const TableCellVerticalAnchor& anchor) const {
  if (anchor.VerticalPosition() > Pos) return 1;
  return anchor.VerticalPosition() < Pos ? -1 : 0;
}

// Both edges belong to the row: one from 100 to 150 gives 1 for 99, 0 for 150 and -1 for 151, so a
// position on a shared anchor matches both neighbours. A row without anchors compares as lying
// after the position. The bottom text indent is added for LastRow alone.
int TableRowAnchorComparable::Compare(const TableRowViewInfoBase& row) const {
  const TableCellVerticalAnchor* top = row.TopAnchor();
  const TableCellVerticalAnchor* bottom = row.BottomAnchor();
  if (!top || !bottom) return 1;
  if (Pos < top->VerticalPosition()) return 1;
  const int32_t rowBottom =
      bottom->VerticalPosition() + (row.Row() == LastRow ? bottom->BottomTextIndent() : 0);
  return rowBottom < Pos ? -1 : 0;
}

// The horizontal counterpart, again with both edges included: a cell at 10 with width 50 matches
// 60 but not 61. A search with it needs the cells in left-to-right order, which AddCell maintains.
int TableCellAnchorComparable::Compare(const TableCellViewInfo& cell) const {
  if (Pos < cell.Left()) return 1;
  return cell.Left() + cell.Width() < Pos ? -1 : 0;
}

}  // namespace qv::wp
