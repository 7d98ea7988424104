// The borders of table and cell objects over the model's effective and own borders.
#include "wordprocessor/api/native_table_borders.h"

#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// One side.

float NativeTableBorderBase::LineThickness() const {
  CheckOwner();
  return NativeBorderBase::LineThickness();
}

// The getters and setters below would raise for a removed owner too, through GetActualBorder, but
// only when the base class reaches them; checking here fixes which error comes first.
void NativeTableBorderBase::SetLineThickness(float value) {
  CheckOwner();
  NativeBorderBase::SetLineThickness(value);
}

// The three getters ask for the effective border on each call and keep nothing, so a change made
// elsewhere in the model shows on the next read.
AlphaColor NativeTableBorderBase::GetBorderColor() const {
  return GetActualBorder().Color();
}

RichTextTableBorderLineStyle NativeTableBorderBase::GetBorderStyle() const {
  return GetActualBorder().Style();
}

int32_t NativeTableBorderBase::GetBorderWidth() const {
  return GetActualBorder().Width();
}

// Shared path of the three attribute setters. With an effective border of width 20 in red, setting
// the width to 40 leaves the own border red with width 40. The side therefore ends up with own
// values for its other attributes as well, not just for the one that was set.
template <typename Action>
void NativeTableBorderBase::ModifyBorder(Action&& action) {
  // A copy: the own border's change may move the value the effective border refers to.
  const BorderInfo actual = GetActualBorder();
  BorderBase& border = GetBorder();
  // The copy has to come before the action; the other way round it would overwrite the new value
  // with the old one.
  border.CopyFrom(actual);
  action(border);
}

void NativeTableBorderBase::SetBorderColor(AlphaColor value) {
  ModifyBorder([value](BorderBase& border) { border.SetColor(value); });
}

void NativeTableBorderBase::SetBorderStyle(RichTextTableBorderLineStyle value) {
  ModifyBorder([value](BorderBase& border) { border.SetStyle(value); });
}

void NativeTableBorderBase::SetBorderWidth(int32_t value) {
  ModifyBorder([value](BorderBase& border) { border.SetWidth(value); });
}

// A table's sides.

NativeTableBorder::NativeTableBorder(NativeSubDocument* document, std::weak_ptr<NativeTable> table,
                                     NativeTableBorderSide side)
    : NativeTableBorderBase(document), table_(std::move(table)), side_(side) {}

// The returned pointer keeps the table object alive while a caller works through it; the side
// itself holds no strong reference, so keeping a side does not keep its table object.
std::shared_ptr<NativeTable> NativeTableBorder::OwnerTable() const {
  return NativeTable::Lock(table_);
}

void NativeTableBorder::CheckOwner() const {
  OwnerTable()->Validate();
}

// Each side of the enumeration has its own case and there is no default. InsideVertical leaves the
// switch for the final return, so the function returns a border on each path.
BorderInfo NativeTableBorder::GetActualBorder() const {
  const wp::Table& table = OwnerTable()->CheckedModelTable();
  switch (side_) {
    case NativeTableBorderSide::Bottom:
      return table.GetActualBottomBorder().Info();
    case NativeTableBorderSide::Left:
      return table.GetActualLeftBorder().Info();
    case NativeTableBorderSide::Right:
      return table.GetActualRightBorder().Info();
    case NativeTableBorderSide::Top:
      return table.GetActualTopBorder().Info();
    case NativeTableBorderSide::InsideHorizontal:
      return table.GetActualInsideHorizontalBorder().Info();
    case NativeTableBorderSide::InsideVertical:
      break;
  }
  return table.GetActualInsideVerticalBorder().Info();
}

// Gives the border stored in the table's own properties, for writing. The mapping must match
// GetActualBorder side by side, because ModifyBorder copies the result of one into the other: a
// mismatch would, for instance, write the left border's look onto the right side.
BorderBase& NativeTableBorder::GetBorder() const {
  TableBorders& borders = OwnerTable()->CheckedModelTable().GetTableProperties().Borders();
  switch (side_) {
    case NativeTableBorderSide::Bottom:
      return borders.BottomBorder();
    case NativeTableBorderSide::Left:
      return borders.LeftBorder();
    case NativeTableBorderSide::Right:
      return borders.RightBorder();
    case NativeTableBorderSide::Top:
      return borders.TopBorder();
    case NativeTableBorderSide::InsideHorizontal:
      return borders.InsideHorizontalBorder();
    case NativeTableBorderSide::InsideVertical:
      break;
  }
  return borders.InsideVerticalBorder();
}

// A cell's sides.

NativeTableCellBorder::NativeTableCellBorder(NativeSubDocument* document,
                                             std::weak_ptr<NativeTableCell> cell,
                                             std::weak_ptr<NativeTableRow> row,
                                             std::weak_ptr<NativeTable> table,
                                             NativeTableBorderSide side)
    : NativeTableBorderBase(document),
      cell_(std::move(cell)),
      row_(std::move(row)),
      table_(std::move(table)),
      side_(side) {}

// Finds the cell object, or raises the error of the outermost owner that was removed. If the row
// object is gone as well, NativeTableRow::Lock raises for the table or the row; if the row is
// still there and passes its check, only the cell can be missing and its own error follows.
std::shared_ptr<NativeTableCell> NativeTableCellBorder::OwnerCell() const {
  std::shared_ptr<NativeTableCell> cell = cell_.lock();
  if (cell) return cell;
  // The checks of the owners still there come first, as the cell's own check runs them.
  NativeTableRow::Lock(row_, table_)->Check();
  // Reached only when the row and table have passed, so this error means the cell alone is gone.
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableCellError));
}

// Locking the cell object is not enough: it can outlive its model cell, for example when the row
// has become shorter, and Check finds that out.
void NativeTableCellBorder::CheckOwner() const {
  OwnerCell()->Check();
}

// ModelCell runs the cell's check before it hands out the pointer, so a deleted cell raises before
// any border is read.
BorderInfo NativeTableCellBorder::GetActualBorder() const {
  const TableCell* cell = OwnerCell()->ModelCell();
  switch (side_) {
    case NativeTableBorderSide::Bottom:
      return cell->GetActualBottomCellBorder();
    case NativeTableBorderSide::Left:
      return cell->GetActualLeftCellBorder();
    case NativeTableBorderSide::Right:
      return cell->GetActualRightCellBorder();
    case NativeTableBorderSide::Top:
    // NativeTableCellBorders makes only bottom, left, right and top sides. The inside values are
    // listed to keep the switch complete and would be answered with the top border.
    case NativeTableBorderSide::InsideHorizontal:
    case NativeTableBorderSide::InsideVertical:
      break;
  }
  return cell->GetActualTopCellBorder();
}

// The counterpart of GetActualBorder in the cell's own properties; both switches must send a side
// to the same border, with the inside values again sharing the top one.
BorderBase& NativeTableCellBorder::GetBorder() const {
  TableCellBorders& borders = OwnerCell()->ModelCell()->Properties().Borders();
  switch (side_) {
    case NativeTableBorderSide::Bottom:
      return borders.BottomBorder();
    case NativeTableBorderSide::Left:
      return borders.LeftBorder();
    case NativeTableBorderSide::Right:
      return borders.RightBorder();
    case NativeTableBorderSide::Top:
    case NativeTableBorderSide::InsideHorizontal:
    case NativeTableBorderSide::InsideVertical:
      break;
  }
  return borders.TopBorder();
}

// The sets.

NativeTableBorders::NativeTableBorders(std::weak_ptr<NativeTable> table)
    : NativeTableBordersBase(NativeTable::Lock(table)->Document()), table_(std::move(table)) {}

// Makes a new object on each call, so keeping one object per side is left to the caller. The side
// gets the weak table reference and checks it on use; nothing is checked here.
std::shared_ptr<IRichTextTableBorder> NativeTableBorders::Make(NativeTableBorderSide side) {
  return std::make_shared<NativeTableBorder>(document_, table_, side);
}

std::shared_ptr<IRichTextTableBorder> NativeTableBorders::CreateBottom() {
  return Make(NativeTableBorderSide::Bottom);
}
std::shared_ptr<IRichTextTableBorder> NativeTableBorders::CreateInsideHorizontalBorder() {
  return Make(NativeTableBorderSide::InsideHorizontal);
}
std::shared_ptr<IRichTextTableBorder> NativeTableBorders::CreateInsideVerticalBorder() {
  return Make(NativeTableBorderSide::InsideVertical);
}
std::shared_ptr<IRichTextTableBorder> NativeTableBorders::CreateLeft() {
  return Make(NativeTableBorderSide::Left);
}
std::shared_ptr<IRichTextTableBorder> NativeTableBorders::CreateRight() {
  return Make(NativeTableBorderSide::Right);
}
std::shared_ptr<IRichTextTableBorder> NativeTableBorders::CreateTop() {
  return Make(NativeTableBorderSide::Top);
}

// The comma expression runs the cell's check before the base class is built, so a deleted cell
// raises its error and no set comes into being. The row and table references are taken now, since
// the cell object may not be there to give them later.
NativeTableCellBorders::NativeTableCellBorders(const std::shared_ptr<NativeTableCell>& cell)
    : NativeTableCellBordersBase((cell->Check(), cell->Document())),
      cell_(cell),
      row_(cell->WeakRow()),
      table_(cell->WeakTable()) {}

// Row and table go along with the cell so that the side can still tell which owner was removed
// after the cell object itself has gone.
std::shared_ptr<IRichTextTableCellBorder> NativeTableCellBorders::Make(NativeTableBorderSide side) {
  return std::make_shared<NativeTableCellBorder>(document_, cell_, row_, table_, side);
}

std::shared_ptr<IRichTextTableCellBorder> NativeTableCellBorders::CreateBottom() {
  return Make(NativeTableBorderSide::Bottom);
}
std::shared_ptr<IRichTextTableCellBorder> NativeTableCellBorders::CreateLeft() {
  return Make(NativeTableBorderSide::Left);
}
std::shared_ptr<IRichTextTableCellBorder> NativeTableCellBorders::CreateRight() {
  return Make(NativeTableBorderSide::Right);
}
std::shared_ptr<IRichTextTableCellBorder> NativeTableCellBorders::CreateTop() {
  return Make(NativeTableBorderSide::Top);
}

}  // namespace qv::wp
