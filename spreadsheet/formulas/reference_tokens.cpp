// Cell, area and 3-D reference tokens, reference vectors and the reference results of
// operators and functions.
#include "spreadsheet/formulas/reference_tokens.h"

#include <cmath>
#include <iterator>
#include <typeinfo>
#include <vector>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using core::String;
using core::Variant;

namespace reference_tokens_detail {

// A part pushed past the sheet's last row or column by an update is #REF!.
bool CheckPushedOut(SpreadSheetReference& ref, int32_t origin, int32_t max) {
  // The value is read against the origin passed in, so callers give the cell the formula will
  // stand in after the update. Parts that are already errors or span all items count as unchanged.
  // With a max of 99, an actual value of 99 stays and 100 becomes an error.
  if (ref.GetIsAllItems() || ref.GetIsError() || ref.ActualValue(origin) <= max) return false;
  ref.SetIsError(true);
  return true;
}

// An area's end pushed past the sheet stops at its last item; a start pushed past makes
// the whole area #REF!.
bool CheckAreaPushedOut(SpreadSheetReference& first, SpreadSheetReference& last, int32_t origin,
                        int32_t max) {
  // An area whose start spans all items or is already an error is left wholly alone, its end
  // included.
  if (first.GetIsAllItems() || first.GetIsError()) return false;
  if (first.ActualValue(origin) > max) {
    // Both ends are marked, which lets the text builders write one error for the whole area
    // instead of an error joined to a surviving corner.
    first.SetIsError(true);
    last.SetIsError(true);
    return true;
  }
  if (!last.GetIsAllItems() && !last.GetIsError() && last.ActualValue(origin) > max) {
    // With a max of 99, an area 95..103 is cut to 95..99. The origin is passed because the stored
    // value of a relative end depends on it.
    last.SetActualValue(origin, max);
    return true;
  }
  return false;
}

// Where the formula's own cell goes with an insertion or deletion of items
// index1..index2 (a deletion has newIndex1 < 0).
int32_t NewOrigin(int32_t origin, int32_t index1, int32_t index2, int32_t newIndex1, bool moves) {
  // Items before the changed range keep their index, and a new index equal to the old one means
  // nothing shifts on this axis.
  if (!moves || origin < index1 || newIndex1 == index1) return origin;
  // Deleting items 2..4 gives a delta of -(4 - 2 + 1) = -3, so a formula at 10 goes to 7. Moving
  // index 2 to 5 gives +3, so 10 goes to 13. The sums are done in 64 bits so that large indexes
  // cannot overflow.
  const int64_t delta =
      newIndex1 < 0 ? -(int64_t{index2} - index1 + 1) : int64_t{newIndex1} - index1;
  // The clamp covers a formula inside a deleted range: with items 2..4 deleted, an origin of 2
  // would come out as -1 and is held at 0.
  return static_cast<int32_t>(std::clamp<int64_t>(origin + delta, 0, INT32_MAX));
}

// Both ends belong to the band. The structural updates use it to test one axis while the other one
// shifts.
bool InBand(int32_t value, int32_t first, int32_t last) {
  return value >= first && value <= last;
}

// A part spanning all items has no single index to test, so it passes before ActualValue is asked.
// A relative part can come out negative when the formula is close to the sheet's edge, hence the
// lower bound.
bool PartInsideSheet(const SpreadSheetReference& ref, int32_t origin, int32_t max) {
  if (ref.GetIsAllItems()) return true;
  const int32_t v = ref.ActualValue(origin);
  return v >= 0 && v <= max;
}

// Absolute parts stay put when a formula is offset, errors stay errors, and a part spanning all
// items has nowhere to go. What remains is a relative part, which takes the delta.
void MovePart(SpreadSheetReference& ref, int32_t delta) {
  if (!ref.GetIsAbsolute() && !ref.GetIsError() && !ref.GetIsAllItems()) ref.Move(delta);
}

// Gives the display text of one cell for GetValueAsText. A missing view, a missing controller or a
// cell outside the sheet gives the #REF! text, while an empty cell gives an empty string, so the
// two can be told apart.
String CellText(LinkedObject* sheet, int32_t row, int32_t column,
                SpreadSheetCustomFormulaController* controller, char16_t decimalSeparator) {
  auto* viewData = ViewDataOf(sheet);
  if (!viewData || !IsValidCell(row, column) || !controller)
    return ErrorCodeToText(FormulaError::ecRefErr);
  const ISpreadSheetCellData* cell = viewData->GetCellData(row, column);
  if (!cell) return String();
  switch (cell->DataType()) {
    case SpreadSheetCellDataType::cdtError:
      return ErrorCodeToText(cell->ErrorCode());
    case SpreadSheetCellDataType::cdtFormula: {
      SpreadSheetCustomFormula* formula = cell->Formula();
      // HasResult is asked before GetValue, so a formula that has no result yet shows as a
      // question mark instead of being read.
      if (!formula || !formula->HasResult()) return u"?";
      return FormulaValueToText(formula->GetValue(), decimalSeparator);
    }
    case SpreadSheetCellDataType::cdtDateTime:
      // Dates are written as their plain number here, without the cell's date format.
      return FormulaNumberText(cell->AsDateTime(), decimalSeparator);
    default:
      return FormulaValueToText(cell->Value(), decimalSeparator);
  }
}

// Anything that does not convert counts as 0, which lets ForEachValue compare an accumulator's
// result before and after a call even while that result is still empty.
double NumberOf(const Variant& v) {
  double d = 0;
  return v.TryAsDouble(d) ? d : 0;
}

}  // namespace reference_tokens_detail

// For callers that cannot go on without view data: it throws where ViewDataOf gives null. Code
// that has an error value to report instead tests ViewDataOf itself.
ISpreadSheetViewData* RequireViewData(LinkedObject* sheet) {
  auto* viewData = ViewDataOf(sheet);
  if (!viewData) throw SpreadSheetError(u"The IqeSpreadSheetViewData was not supported");
  return viewData;
}

// ---- Cell references ----------------------------------------------------------------------

SpreadSheetFormulaToken* SpreadSheetFormulaReferenceToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaReferenceToken>(row_, column_);
}

std::size_t SpreadSheetFormulaReferenceToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaReferenceToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaAreaReferenceToken::CopyToken(CopyBlock& block) const {
  // The constructor does not take the swap flags, so they are copied by hand below. Without them
  // OrderForAnchor on the copy could not put swapped corners back in their written order.
  auto* copy = block.Make<SpreadSheetFormulaAreaReferenceToken>(row_, column_, row2_, column2_);
  copy->rowsSwapped_ = rowsSwapped_;
  copy->columnsSwapped_ = columnsSwapped_;
  return copy;
}

std::size_t SpreadSheetFormulaAreaReferenceToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaAreaReferenceToken>(this);
}

int32_t SpreadSheetFormulaReferenceToken::AnchorColumn() const {
  // A token without an owner is resolved from row 0 and column 0, which is the case for references
  // built as results before they belong to a formula.
  return Owner() ? Owner()->AnchorColumn() : 0;
}

int32_t SpreadSheetFormulaReferenceToken::AnchorRow() const {
  return Owner() ? Owner()->AnchorRow() : 0;
}

bool SpreadSheetFormulaReferenceToken::IsError() const {
  // One bad part spoils the whole cell reference: a lost row makes the reference an error even if
  // its column is still good.
  return row_.GetIsError() || column_.GetIsError();
}

void SpreadSheetFormulaReferenceToken::SetIsError(bool value) {
  row_.SetIsError(value);
  column_.SetIsError(value);
}

void SpreadSheetFormulaReferenceToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  String text;
  BuildReferenceText(text);
  stack.push_back(std::move(text));
}

void SpreadSheetFormulaReferenceToken::BuildReferenceText(String& text) {
  // The empty string is the sheet prefix, since a plain reference has none. The tokens with links
  // override this method and supply their own prefix.
  SpreadSheetReferenceAsString::Build(text, String(), FormatSettings().R1C1Reference,
                                      AnchorColumn(), AnchorRow(), column_, row_);
}

void SpreadSheetFormulaReferenceToken::GetValue(Variant& value, FormulaError& error) {
  GetCellValue(GetView(), ActualRow(), ActualColumn(), value, error);
}

// A single cell is handed over as a sequence of one. The callback runs even when reading the cell
// gave an error, so it can take note of that error, and the result is true just when it wants to
// go on and the error is clear afterwards.
bool SpreadSheetFormulaReferenceToken::ForEachValue(const SpreadSheetForEachCallBack& callback,
                                                    SpreadSheetForEachData* data,
                                                    FormulaError& error) {
  Variant value;
  GetValue(value, error);
  const SpreadSheetCellInfo info{ActualColumn(), ActualRow(), GetView()};
  const bool goOn = callback(value, false, error, data, &info);
  return goOn && error == FormulaError::ecNone;
}

void SpreadSheetFormulaReferenceToken::OffsetReferences(int32_t rowDelta, int32_t columnDelta) {
  reference_tokens_detail::MovePart(row_, rowDelta);
  reference_tokens_detail::MovePart(column_, columnDelta);
}

bool SpreadSheetFormulaReferenceToken::GetArea(LinkedObject*& sheet, Area& area) {
  // A null sheet stands for the formula's own sheet. Callers have to fill it in, as
  // SpreadSheetListToken::Calculate does, and the 3-D tokens overwrite it with the sheet of their
  // link.
  sheet = nullptr;
  return AreaAt(AnchorRow(), AnchorColumn(), area);
}

bool SpreadSheetFormulaReferenceToken::IsValid() {
  using reference_tokens_detail::PartInsideSheet;
  return PartInsideSheet(row_, AnchorRow(), kMaxRowIndex) &&
         PartInsideSheet(column_, AnchorColumn(), kMaxColumnIndex);
}

// Reports this reference after the base class has had its turn. The area is put in order and then
// clamped, so the receiver gets indexes within the sheet even for a reference that runs past its
// edge. A reference with no usable area is not reported here.
void SpreadSheetFormulaReferenceToken::EnumReferences(
    const SpreadSheetFormulaEnumReferenceTokensProc& proc, bool followDefinedNames) {
  SpreadSheetFormulaToken::EnumReferences(proc, followDefinedNames);
  LinkedObject* sheet;
  Area area;
  if (!GetArea(sheet, area)) return;
  area = NormalizeArea(area);
  area.Left = std::clamp(area.Left, 0, kMaxColumnIndex);
  area.Right = std::clamp(area.Right, 0, kMaxColumnIndex);
  area.Top = std::clamp(area.Top, 0, kMaxRowIndex);
  area.Bottom = std::clamp(area.Bottom, 0, kMaxRowIndex);
  proc(area, sheet, this);
}

// Entry point for moves, insertions and deletions. It filters by sheet, leaves the rewriting to
// the virtual UpdateReferencesCore, and handles what has to follow a change. The modified flag is
// set but not cleared, so one flag can gather the changes of many tokens.
void SpreadSheetFormulaReferenceToken::UpdateReferences(LinkedObject* sheet, const Area& area,
                                                        bool& modified,
                                                        SpreadSheetFormulaUpdateReferencesMode mode,
                                                        const core::Point& target) {
  LinkedObject* formulaSheet = Owner() ? Owner()->View() : nullptr;
  // Two sheets matter: the one the formula is on, because moving its cell changes what relative
  // parts mean, and the one referred to, because its cells may move. A change on any other sheet
  // cannot affect this token.
  if (formulaSheet != sheet && GetView() != sheet) return;
  bool changed = false;
  UpdateReferencesCore(sheet, area, target, mode, changed);
  LinkedObject* areaSheet;
  Area referenced;
  if (!changed && mode == SpreadSheetFormulaUpdateReferencesMode::urmMove &&
      GetArea(areaSheet, referenced)) {
    // The moved block lands on this area. Columns 1..3 moved to target column 5 cover 5..7, that
    // is 5 + (3 - 1). A reference into it keeps its address but now sees other contents, so it is
    // reported as modified although its parts are the same.
    const Area destination{target.X, target.Y, target.X + (area.Right - area.Left),
                           target.Y + (area.Bottom - area.Top)};
    changed = AreasIntersect(NormalizeArea(referenced), destination);
  }
  if (changed) {
    // The cached dimension was worked out from the old state of the reference, so it has to go
    // with any change.
    ClearDimensionCache();
    modified = true;
  }
}

void SpreadSheetFormulaReferenceToken::UpdateReferencesCore(
    LinkedObject* sheet, const Area& area, const core::Point& target,
    SpreadSheetFormulaUpdateReferencesMode mode, bool& modified) {
  using reference_tokens_detail::InBand;
  const int32_t anchorRow = AnchorRow(), anchorColumn = AnchorColumn();
  // These two flags stand for two independent movements: the cell holding the formula and the cell
  // it refers to. UpdateReference gets both, since a relative part depends on the distance between
  // them.
  bool origin = Owner() && Owner()->View() == sheet;
  bool reference = GetView() == sheet;
  if (mode == SpreadSheetFormulaUpdateReferencesMode::urmMove) {
    // A move carries the block along both axes at once, so a cell takes part when its row and its
    // column are both inside. If just one of formula and target is inside, their distance changes.
    origin = origin && AreaContainsCell(area, anchorRow, anchorColumn);
    // Both flags are settled before row_ is updated. Working out the column's case afterwards
    // would read an already changed row and could give another answer.
    reference = reference && AreaContainsCell(area, ActualRow(), ActualColumn());
    modified |= row_.UpdateReference(anchorRow, area.Top, area.Bottom, target.Y, reference, origin);
    modified |=
        column_.UpdateReference(anchorColumn, area.Left, area.Right, target.X, reference, origin);
    return;
  }
  // Rows shift within the band of columns the area spans, columns within its rows: the
  // formula's own cell moves when it lies in the band, the referenced cell when it does.
  const int32_t referencedRow = ActualRow(), referencedColumn = ActualColumn();
  // Inserting cells over columns 1..3 pushes rows down just in those columns. A formula in column
  // 2 moves with them, one in column 5 stays, and the referenced cell is judged by its own column
  // in the same way.
  const bool originRows = origin && InBand(anchorColumn, area.Left, area.Right);
  const bool referenceRows = reference && InBand(referencedColumn, area.Left, area.Right);
  const bool originColumns = origin && InBand(anchorRow, area.Top, area.Bottom);
  const bool referenceColumns = reference && InBand(referencedRow, area.Top, area.Bottom);
  if (originRows || referenceRows)
    modified |=
        row_.UpdateReference(anchorRow, area.Top, area.Bottom, target.Y, referenceRows, originRows);
  if (originColumns || referenceColumns)
    modified |= column_.UpdateReference(anchorColumn, area.Left, area.Right, target.X,
                                        referenceColumns, originColumns);
  using reference_tokens_detail::NewOrigin;
  // This check comes after the update and uses the formula's new cell. A relative part read
  // against the old cell would give a wrong index whenever the formula itself has shifted.
  modified |= reference_tokens_detail::CheckPushedOut(
      row_, NewOrigin(anchorRow, area.Top, area.Bottom, target.Y, originRows), kMaxRowIndex);
  modified |= reference_tokens_detail::CheckPushedOut(
      column_, NewOrigin(anchorColumn, area.Left, area.Right, target.X, originColumns),
      kMaxColumnIndex);
}

// Gives a vector that starts at the referenced cell and runs down or across. A part spanning all
// items starts at 0 and takes the full sheet length, whatever length was asked for; otherwise the
// given length is used.
std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaReferenceToken::ExtractVector(int32_t length,
                                                                                   bool vertical) {
  if (vertical) {
    const bool all = row_.GetIsAllItems();
    return std::make_unique<SpreadSheetReferenceVector>(GetView(), all ? kMaxRowIndex + 1 : length,
                                                        all ? 0 : ActualRow(), ActualColumn(),
                                                        false, Controller());
  }
  // For a horizontal vector the column is the running index and the row is the fixed one, so the
  // two arguments trade places compared with the vertical case.
  const bool all = column_.GetIsAllItems();
  return std::make_unique<SpreadSheetReferenceVector>(GetView(), all ? kMaxColumnIndex + 1 : length,
                                                      all ? 0 : ActualColumn(), ActualRow(), true,
                                                      Controller());
}

// ---- Areas ------------------------------------------------------------------------------

void SpreadSheetFormulaAreaReferenceToken::Check() {
  // Brings the corners in order for the present anchor. Rows and columns are swapped separately,
  // so B5:A7 becomes A5:B7 with just the columns exchanged. The flags are toggled, not set, so
  // that swapping twice reads as the written order again.
  if (row2_.ActualValue(AnchorRow()) < row_.ActualValue(AnchorRow())) {
    std::swap(row_, row2_);
    rowsSwapped_ = !rowsSwapped_;
  }
  if (column2_.ActualValue(AnchorColumn()) < column_.ActualValue(AnchorColumn())) {
    std::swap(column_, column2_);
    columnsSwapped_ = !columnsSwapped_;
  }
}

void SpreadSheetFormulaAreaReferenceToken::OrderForAnchor() {
  // The corners first go back to their written order, because an order found for one anchor may be
  // wrong for another: a relative corner moves with the anchor while an absolute one stays. Check
  // then orders them afresh and sets the flags to match.
  if (rowsSwapped_) std::swap(row_, row2_);
  if (columnsSwapped_) std::swap(column_, column2_);
  rowsSwapped_ = columnsSwapped_ = false;
  Check();
}

// The one place where the corners become ordered indexes. The methods that read cells start from
// it, so they work even if the anchor has changed since Check last ran.
void SpreadSheetFormulaAreaReferenceToken::GetBounds(int32_t& firstRow, int32_t& lastRow,
                                                     int32_t& firstColumn,
                                                     int32_t& lastColumn) const {
  // One corner spanning all items is enough to open that axis to the whole sheet, and the other
  // corner is then ignored.
  if (row_.GetIsAllItems() || row2_.GetIsAllItems()) {
    firstRow = 0;
    lastRow = kMaxRowIndex;
  } else {
    firstRow = ActualRow();
    lastRow = ActualRow2();
    // Negative bounds are left in place as the sign of a reference off the sheet, which the
    // callers turn into an error.
    if (firstRow >= 0 && lastRow >= 0 && lastRow < firstRow) std::swap(firstRow, lastRow);
  }
  if (column_.GetIsAllItems() || column2_.GetIsAllItems()) {
    firstColumn = 0;
    lastColumn = kMaxColumnIndex;
  } else {
    firstColumn = ActualColumn();
    lastColumn = ActualColumn2();
    if (firstColumn >= 0 && lastColumn >= 0 && lastColumn < firstColumn)
      std::swap(firstColumn, lastColumn);
  }
}

void SpreadSheetFormulaAreaReferenceToken::CalculateDimension(
    SpreadSheetFormulaTokenDimension& dimension, FormulaError& error) {
  SpreadSheetFormulaToken::CalculateDimension(dimension, error);
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  if (fr < 0 || lr < 0 || fc < 0 || lc < 0) {
    error = FormulaError::ecRefErr;
    return;
  }
  // Rows 1..4 give 4 and columns 1..3 give 3. The count is made in 64 bits because a range of
  // 0..INT32_MAX has one item more than an int32_t can hold, which the next test catches.
  const int64_t rows = std::llabs(static_cast<int64_t>(lr) - fr) + 1;
  const int64_t columns = std::llabs(static_cast<int64_t>(lc) - fc) + 1;
  if (rows > INT32_MAX || columns > INT32_MAX) {
    error = FormulaError::ecRefErr;
    return;
  }
  dimension.SetDimension(static_cast<int32_t>(rows), static_cast<int32_t>(columns));
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaAreaReferenceToken::ExtractColumn(
    int32_t index, FormulaError& error) {
  error = FormulaError::ecNone;
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  // The index counts from the area's first column, not from the sheet's. For B2:D5 the bounds are
  // rows 1..4 and columns 1..3, so index 1 gives a vector of 4 cells from row 1 in column 2, which
  // is C2:C5.
  return std::make_unique<SpreadSheetReferenceVector>(GetView(), lr - fr + 1, fr, fc + index, false,
                                                      Controller());
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaAreaReferenceToken::ExtractRow(
    int32_t index, FormulaError& error) {
  error = FormulaError::ecNone;
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  // The mirror of ExtractColumn: the vector runs over columns and the index picks the row. For
  // B2:D5, index 1 gives 3 cells from column 1 in row 2, which is B3:D3.
  return std::make_unique<SpreadSheetReferenceVector>(GetView(), lc - fc + 1, fc, fr + index, true,
                                                      Controller());
}

// Walks the area column by column, fetching just the cells that hold data and accounting for the
// empty ones between them in bulk. Depending on the accumulator, values go through the callback,
// in batches of plain numbers, or as block subtotals. False means the callback or an error ended
// the walk.
bool SpreadSheetFormulaAreaReferenceToken::ForEachValue(const SpreadSheetForEachCallBack& callback,
                                                        SpreadSheetForEachData* data,
                                                        FormulaError& error) {
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  // A start beyond the sheet is an error, while an end beyond it is cut back below, so an area
  // partly on the sheet is still walked for the part that exists.
  if (fr < 0 || lr < 0 || fc < 0 || lc < 0 || fr > kMaxRowIndex || fc > kMaxColumnIndex) {
    error = FormulaError::ecRefErr;
    return false;
  }
  LinkedObject* sheet = GetView();
  auto* viewData = ViewDataOf(sheet);
  SpreadSheetCustomFormulaController* controller = Controller();
  if (!viewData || !controller) {
    error = FormulaError::ecNA;
    return false;
  }
  lr = std::min(lr, kMaxRowIndex);
  lc = std::min(lc, kMaxColumnIndex);
  // The kind of accumulator decides how empty cells are counted. The conditional type is tried
  // first and plain stays null when it matches, so each walk follows one of the two rules, or
  // neither for other data.
  auto* conditional = dynamic_cast<SpreadSheetEnumValuesWithCondition*>(data);
  auto* plain = conditional ? nullptr : dynamic_cast<SpreadSheetEnumValues*>(data);
  // Numbers of cells go straight to an accumulator that takes them, unless an array
  // formula's results may stand in for the cells.
  const bool numbersDirect = plain && (plain->TakesRangeNumbers() || plain->TakesRangeSums()) &&
                             !controller->HasArrayFormulas(sheet);
  bool result = true;
  // The empty rows between two visited ones pass uncounted by a visit each; a conditional
  // accumulator sees the first of them and the others change it as that one did.
  const auto passEmptyRows = [&](int32_t column, int32_t firstRow, int64_t skipped) {
    if (skipped <= 0) return true;
    if (conditional) {
      // One empty cell is run through the callback and its effect is then multiplied. With 5
      // skipped rows and a count that grew by 1, another (5 - 1) * 1 is added, giving 5 in all.
      const int32_t countBefore = conditional->CountValues;
      const double resultBefore = reference_tokens_detail::NumberOf(conditional->ResultValue);
      Variant empty;
      const SpreadSheetCellInfo skippedInfo{column, firstRow, sheet};
      result = callback(empty, false, error, data, &skippedInfo);
      if (!result || error != FormulaError::ecNone) return false;
      const int64_t growth = static_cast<int64_t>(conditional->CountValues) - countBefore;
      // The product is made in 64 bits and clamped, since the rows of a large area can add more
      // than the counter holds.
      conditional->CountValues = static_cast<int32_t>(std::clamp<int64_t>(
          conditional->CountValues + (skipped - 1) * growth, INT32_MIN, INT32_MAX));
      const double change =
          reference_tokens_detail::NumberOf(conditional->ResultValue) - resultBefore;
      // The result is rewritten just when the empty cell changed it. Otherwise a result that is
      // still empty or not a number would be turned into a number here.
      if (change != 0)
        conditional->ResultValue =
            Variant(reference_tokens_detail::NumberOf(conditional->ResultValue) +
                    static_cast<double>(skipped - 1) * change);
    } else if (plain) {
      // A plain accumulator needs to know how many cells were passed, not their values, so no
      // callback is made.
      plain->IncrementPassedCellCount(static_cast<int32_t>(skipped));
    }
    return true;
  };
  bool stopped = false;
  if (numbersDirect && plain->TakesRangeSums())
    return SumByBlocks(sheet, viewData, controller, *plain, callback, fr, lr, fc, lc, error);
  // Numbers taken straight wait here until a value is visited or the column ends.
  double numbers[256];
  // The number of buffered values not yet handed over. It is below the size of the buffer whenever
  // visit starts, so there is room for one more.
  size_t numberCount = 0;
  const auto flushNumbers = [&] {
    plain->AddRangeNumbers(numbers, numberCount);
    numberCount = 0;
  };
  // The used cells of a column are fetched in runs; with array formulas one at a time, as
  // calculating one makes the cells of its results.
  constexpr int32_t kCellRun = 256;
  int32_t cellRows[kCellRun];
  const ISpreadSheetCellData* cellData[kCellRun];
  // With a run of 1 the view is asked again after each cell, so cells that came into being while
  // the last one was calculated are found. A longer run would work through a list made before they
  // existed.
  const int32_t capacity = controller->HasArrayFormulas(sheet) ? 1 : kCellRun;
  // Take rows 0..9 with data in 3 and 6. The walk visits 0 as empty, passes 1 and 2, visits 3,
  // passes 4 and 5, visits 6, passes 7 and 8, and visits 9. That makes ten cells with four visits.
  for (int32_t column = fc; column <= lc && !stopped; ++column) {
    // The last row visited; the first and the last row of the area are visited also when
    // empty, the used rows between them are.
    int32_t previous = fr - 1;
    const auto visit = [&](int32_t row, const ISpreadSheetCellData* cell, bool found) {
      // The gap is settled before the cell itself, so the accumulator meets the cells in row
      // order. For neighbouring rows the difference is 0 and nothing is passed.
      if (!passEmptyRows(column, previous + 1, static_cast<int64_t>(row) - previous - 1))
        return false;
      previous = row;
      if (numbersDirect) {
        // The number is written into the next free slot, and the slot counts as taken just when
        // PlainNumber succeeds. A failed attempt is overwritten by the next one.
        if (cell && cell->PlainNumber(numbers[numberCount])) {
          error = FormulaError::ecNone;
          if (++numberCount == std::size(numbers)) flushNumbers();
          return true;
        }
        // Another kind of value follows, so the waiting numbers are handed over first. The
        // callback could otherwise see an error or text ahead of numbers that stand above it.
        flushNumbers();
      }
      Variant value;
      // A cell that came with the run is read directly. For the empty first and last rows there is
      // none, and the other overload goes by row and column.
      if (found)
        GetCellValueAsOrdinal(sheet, viewData, controller, cell, row, column, value, error);
      else
        GetCellValueAsOrdinal(sheet, viewData, controller, row, column, value, error);
      // Reading the cell may calculate its formula and run into a circle. The walk then stops
      // without calling the callback and returns the result so far, leaving the circular state
      // with the controller for whoever started the calculation.
      if (controller->CircularReferenceDetected()) {
        stopped = true;
        return false;
      }
      const SpreadSheetCellInfo info{column, row, sheet};
      result = callback(value, false, error, data, &info);
      if (!result || error != FormulaError::ecNone) {
        result = false;
        return false;
      }
      return true;
    };
    bool goOn = true;
    for (int32_t from = fr; goOn && from <= lr;) {
      const int32_t found =
          viewData->GetColumnCells(column, from, lr, capacity, cellRows, cellData);
      for (int32_t i = 0; i < found && goOn; ++i) {
        // The first used row lies below the top of the area, so the top row is visited as an empty
        // cell first. The test on previous makes this happen at most once for a column.
        if (cellRows[i] > fr && previous < fr && !visit(fr, nullptr, false)) goOn = false;
        if (goOn) goOn = visit(cellRows[i], cellData[i], true);
      }
      // A run that is not full means no used cells are left in this column. A full one may have
      // more behind it, and the next fetch starts one row below the last cell received.
      if (found < capacity) break;
      from = cellRows[found - 1] + 1;
    }
    // No used cell was found in this column, so its first row has not been visited yet.
    if (goOn && previous < fr) goOn = visit(fr, nullptr, false);
    // Closes the column: the rows after the last used cell are passed and the last row is visited.
    // An area one row high has been dealt with by then, since previous already equals lr.
    if (goOn && previous < lr) goOn = visit(lr, nullptr, false);
    // Also needed when the column ended early, so that the numbers met before the stop still reach
    // the accumulator.
    if (numbersDirect) flushNumbers();
    // A stop by the callback or by an error gives false even if result still holds true. A
    // circular reference gives the result as it stood.
    if (!goOn) return stopped ? result : false;
  }
  return result;
}

// Adds up an area from subtotals of fixed row blocks, so that formulas summing overlapping areas
// can share them through the controller. ForEachValue comes here for accumulators that take sums,
// with the bounds already checked and cut to the sheet. Cells without data are not visited or
// counted.
bool SpreadSheetFormulaAreaReferenceToken::SumByBlocks(
    LinkedObject* sheet, ISpreadSheetViewData* viewData,
    SpreadSheetCustomFormulaController* controller, SpreadSheetEnumValues& values,
    const SpreadSheetForEachCallBack& callback, int32_t fr, int32_t lr, int32_t fc, int32_t lc,
    FormulaError& error) {
  constexpr int32_t kShift = SpreadSheetCustomFormulaController::kRangeSumBlockShift;
  constexpr int32_t kCellRun = 256;
  int32_t cellRows[kCellRun];
  const ISpreadSheetCellData* cellData[kCellRun];
  for (int32_t column = fc; column <= lc; ++column) {
    // Blocks lie at fixed rows of the sheet, not relative to the area. If the shift were 8, rows
    // 100..600 would touch blocks 0 to 2 as 100..255, 256..511 and 512..600, and just the middle
    // one would be whole.
    for (int32_t block = fr >> kShift; block <= lr >> kShift; ++block) {
      const int32_t blockTop = block << kShift, blockBottom = blockTop + (1 << kShift) - 1;
      const int32_t top = std::max(fr, blockTop), bottom = std::min(lr, blockBottom);
      const bool whole = top == blockTop && bottom == blockBottom;
      long double sum = 0;
      // A kept subtotal replaces reading the block. It stands for a block without an error,
      // because an error leaves this method before the subtotal is stored.
      if (whole && controller->FindRangeSum(sheet, column, block, sum)) {
        values.AddRangeSum(sum);
        continue;
      }
      // The numbers of the block's cells (stored ones read straight, formulas' results and
      // currencies as values) add up in its subtotal; the sum sees the other values (texts,
      // Booleans and blanks it skips, an error ends it).
      for (int32_t from = top; from <= bottom;) {
        const int32_t found =
            viewData->GetColumnCells(column, from, bottom, kCellRun, cellRows, cellData);
        for (int32_t i = 0; i < found; ++i) {
          double number;
          if (cellData[i]->PlainNumber(number)) {
            sum += number;
            continue;
          }
          Variant value;
          GetCellValueAsOrdinal(sheet, viewData, controller, cellData[i], cellRows[i], column,
                                value, error);
          // The unfinished block is neither added nor kept: its sum would lack the cells after
          // this one, and keeping it would pass that gap on to other formulas.
          if (controller->CircularReferenceDetected()) return true;
          // Values that count as numbers join the block's subtotal instead of going to the
          // callback. Sent there, they would reach this formula's sum but be missing from the
          // subtotal that others reuse.
          if (error == FormulaError::ecNone &&
              values.CheckValueOnNumeric(value, false, true, number)) {
            sum += number;
            continue;
          }
          const SpreadSheetCellInfo info{column, cellRows[i], sheet};
          if (!callback(value, false, error, &values, &info) || error != FormulaError::ecNone)
            return false;
        }
        if (found < kCellRun) break;
        from = cellRows[found - 1] + 1;
      }
      // Part blocks at the ends of the area are added to this sum but not kept, since the
      // controller's key names just column and block and would present them as the whole block.
      values.AddRangeSum(sum);
      if (whole) controller->KeepRangeSum(sheet, column, block, sum);
    }
  }
  return true;
}

void SpreadSheetFormulaAreaReferenceToken::OffsetReferences(int32_t rowDelta, int32_t columnDelta) {
  // The base class moves the first corner and the lines below move the second. Absolute parts
  // stay, so $A$1:B2 moved by one row and one column becomes $A$1:C3.
  SpreadSheetFormulaReferenceToken::OffsetReferences(rowDelta, columnDelta);
  reference_tokens_detail::MovePart(row2_, rowDelta);
  reference_tokens_detail::MovePart(column2_, columnDelta);
}

// Reads one item by its position within the area, counted from 0. In B2:D5, item row 2, column 1
// is sheet row 1 + 2 = 3 and column 1 + 1 = 2, which is C4.
void SpreadSheetFormulaAreaReferenceToken::GetValueAsArrayItem(int32_t row, int32_t column,
                                                               Variant& value,
                                                               FormulaError& error) {
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  if (fr < 0 || fc < 0) {
    value = Variant(ErrorCodeToText(FormulaError::ecRefErr));
    error = FormulaError::ecRefErr;
    return;
  }
  // The sums saturate at INT32_MAX instead of wrapping round, so a position far outside stays a
  // large index and does not turn into a negative one.
  GetCellValue(GetView(), static_cast<int32_t>(std::min<int64_t>(int64_t{fr} + row, INT32_MAX)),
               static_cast<int32_t>(std::min<int64_t>(int64_t{fc} + column, INT32_MAX)), value,
               error);
}

// Makes a short text of the area's contents. A single cell gives its bare text, up to 10 cells
// give a quoted list in braces, and larger areas give a fixed placeholder, so the cost stays small
// whatever the size.
bool SpreadSheetFormulaAreaReferenceToken::GetValueAsText(String& text) {
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  const SpreadSheetFormatSettings& settings = FormatSettings();
  const char16_t decimal = settings.DecimalSeparator();
  LinkedObject* sheet = GetView();
  if (fr < 0 || fc < 0 || lr < 0 || lc < 0) {
    text = ErrorCodeToText(FormulaError::ecRefErr);
    return true;
  }
  // Counted in 64 bits, since the rows and columns of a whole sheet multiply to more than 32 bits
  // can hold.
  const int64_t cells = (int64_t{lr} - fr + 1) * (int64_t{lc} - fc + 1);
  if (cells == 1) {
    text = reference_tokens_detail::CellText(sheet, fr, fc, Controller(), decimal);
    return true;
  }
  if (cells > 10) {
    text = u"{..}";
    return true;
  }
  text = u"{";
  for (int32_t r = fr; r <= lr; ++r) {
    // Rows are parted by the array separator and columns by the list separator, both taken from
    // the format settings, so the text follows the local writing of arrays.
    if (r > fr) text.push_back(settings.ArraySeparator);
    for (int32_t c = fc; c <= lc; ++c) {
      if (c > fc) text.push_back(settings.ListSeparator());
      text += u"\"" + reference_tokens_detail::CellText(sheet, r, c, Controller(), decimal) + u"\"";
    }
  }
  text += u"}";
  return true;
}

// Picks the one cell of a row or column area that lines up with the given cell. For A1:A10 and a
// formula in C5, row 4 lies within 0..9, so A5 is read.
void SpreadSheetFormulaAreaReferenceToken::GetValueRelatedWithCell(const core::Point& cell,
                                                                   Variant& value,
                                                                   FormulaError& error) {
  int32_t fr, lr, fc, lc;
  GetBounds(fr, lr, fc, lc);
  const auto fail = [&value, &error] {
    value = Variant(ErrorCodeToText(FormulaError::ecValue));
    error = FormulaError::ecValue;
  };
  if (fr < 0 || fc < 0) {
    fail();
    return;
  }
  const bool severalRows = lr > fr, severalColumns = lc > fc;
  // An area with several rows and several columns has no single cell in line with the formula, so
  // it fails before any position is looked at.
  if (severalRows && severalColumns) {
    fail();
    return;
  }
  int32_t row = cell.Y, column = cell.X;
  const bool rowInside = row >= fr && row <= lr;
  // Outside the area the index falls back to its first row, and likewise to the first column
  // below. For A1:A10 seen from C5 this is what turns column 2 into column 0.
  if (!rowInside) row = fr;
  // A matching row decides just when the area is a single column. In an area one row high and
  // several columns wide it would leave open which column is meant.
  const bool rowPass = rowInside && !severalColumns;
  const bool columnInside = column >= fc && column <= lc;
  if (!columnInside) column = fc;
  const bool columnPass = columnInside && !severalRows;
  if (!rowPass && !columnPass) {
    SpreadSheetCustomFormulaController* controller = Controller();
    Area area;
    LinkedObject* ownSheet = Owner() ? Owner()->View() : nullptr;
    // Without a match the read is still allowed for a cell that belongs to an array formula. From
    // C20, A1:A10 then gives A1 through the fallback indexes, while an ordinary formula gets
    // #VALUE!.
    if (!controller ||
        controller->FindArrayFormulaCell(ownSheet, cell.Y, cell.X, nullptr, area) == 0) {
      fail();
      return;
    }
  }
  GetCellValue(GetView(), row, column, value, error);
}

bool SpreadSheetFormulaAreaReferenceToken::GetArea(LinkedObject*& sheet, Area& area) {
  sheet = nullptr;
  const int32_t c1 = column_.GetIsAllItems() ? 0 : ActualColumn();
  const int32_t r1 = row_.GetIsAllItems() ? 0 : ActualRow();
  const int32_t c2 = ActualColumn2(), r2 = ActualRow2();
  area = Area{c1, r1, c2, r2};
  // The area is filled in even when this is false, so callers have to test the result before they
  // use it.
  return c1 >= 0 && r1 >= 0 && c2 >= 0 && r2 >= 0;
}

bool SpreadSheetFormulaAreaReferenceToken::IsValid() {
  using reference_tokens_detail::PartInsideSheet;
  return SpreadSheetFormulaReferenceToken::IsValid() &&
         PartInsideSheet(row2_, AnchorRow(), kMaxRowIndex) &&
         PartInsideSheet(column2_, AnchorColumn(), kMaxColumnIndex);
}

void SpreadSheetFormulaAreaReferenceToken::BuildReferenceText(String& text) {
  const bool firstError = row_.GetIsError() || column_.GetIsError();
  const bool secondError = row2_.GetIsError() || column2_.GetIsError();
  // When just one corner is an error the general builder below writes both. When both are, one
  // error text stands for the area.
  if (firstError && secondError) {
    text += ErrorCodeToText(FormulaError::ecRefErr);
    return;
  }
  SpreadSheetReferenceAsString::BuildArea(text, String(), String(), FormatSettings().R1C1Reference,
                                          AnchorColumn(), AnchorRow(), column_, row_, column2_,
                                          row2_);
}

void SpreadSheetFormulaAreaReferenceToken::UpdateReferencesCore(
    LinkedObject* sheet, const Area& area, const core::Point& target,
    SpreadSheetFormulaUpdateReferencesMode mode, bool& modified) {
  using reference_tokens_detail::InBand;
  const bool move = mode == SpreadSheetFormulaUpdateReferencesMode::urmMove;
  const int32_t anchorRow = AnchorRow(), anchorColumn = AnchorColumn();
  const bool origin = Owner() && Owner()->View() == sheet;
  bool reference = GetView() == sheet;
  // In a move both corners must lie in the block. If just one does, the area is not taken along.
  if (move)
    reference = reference && AreaContainsCell(area, ActualRow(), ActualColumn()) &&
                AreaContainsCell(area, ActualRow2(), ActualColumn2());
  using reference_tokens_detail::CheckAreaPushedOut;
  using reference_tokens_detail::NewOrigin;
  if (move) {
    // An area wholly inside the moved block follows it; the formula's own cell moves when
    // it lies in the block.
    const bool originMoves = origin && AreaContainsCell(area, anchorRow, anchorColumn);
    // Neither the area nor the formula's cell is in the block, so the distance between them is
    // unchanged and no part needs rewriting.
    if (!reference && !originMoves) return;
    // An axis with no displacement is skipped. A block moved straight down leaves the column parts
    // untouched.
    if (area.Top != target.Y)
      modified |= row_.UpdateAreaReference(row2_, anchorRow, area.Top, area.Bottom, target.Y,
                                           reference, originMoves);
    if (area.Left != target.X)
      modified |= column_.UpdateAreaReference(column2_, anchorColumn, area.Left, area.Right,
                                              target.X, reference, originMoves);
    return;
  }
  // Rows shift when the referenced columns lie within the area's columns (the formula's own
  // cell when its column does), columns likewise within its rows.
  int32_t firstRow, lastRow, firstColumn, lastColumn;
  // The bounds are taken before either axis is updated, because the column test further down needs
  // the rows as they were.
  GetBounds(firstRow, lastRow, firstColumn, lastColumn);
  const bool originRows = origin && InBand(anchorColumn, area.Left, area.Right);
  // The whole width has to be covered. Inserting cells over columns B:C shifts B1:C5 down but not
  // B1:D5, whose column D stays where it is.
  const bool referenceRows = reference && firstColumn >= area.Left && lastColumn <= area.Right;
  const bool originColumns = origin && InBand(anchorRow, area.Top, area.Bottom);
  const bool referenceColumns = reference && firstRow >= area.Top && lastRow <= area.Bottom;
  if (area.Top != target.Y && (originRows || referenceRows))
    modified |= row_.UpdateAreaReference(row2_, anchorRow, area.Top, area.Bottom, target.Y,
                                         referenceRows, originRows);
  if (area.Left != target.X && (originColumns || referenceColumns))
    modified |= column_.UpdateAreaReference(column2_, anchorColumn, area.Left, area.Right, target.X,
                                            referenceColumns, originColumns);
  // As for single cells, this comes after the update and is measured from the formula's new
  // position. Here an end off the sheet is cut back, and the area is lost just when its start is
  // off.
  modified |= CheckAreaPushedOut(
      row_, row2_, NewOrigin(anchorRow, area.Top, area.Bottom, target.Y, originRows), kMaxRowIndex);
  modified |= CheckAreaPushedOut(
      column_, column2_, NewOrigin(anchorColumn, area.Left, area.Right, target.X, originColumns),
      kMaxColumnIndex);
}

// ---- 3-D references ---------------------------------------------------------------------

SpreadSheetFormula3DReferenceToken::SpreadSheetFormula3DReferenceToken(
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link, SpreadSheetReference column,
    SpreadSheetReference row)
    : SpreadSheetFormulaReferenceToken(row, column), link_(std::move(link)) {
  // The link is told which token it serves. Copies go through this constructor too, so a cloned
  // link ends up with the copy as its owner and not the original.
  if (link_) link_->SetOwner(this);
}

SpreadSheetFormulaToken* SpreadSheetFormula3DReferenceToken::CopyToken(CopyBlock& block) const {
  // The link is cloned because each token owns its own. The constructor takes the column before
  // the row, the other way round from the plain reference.
  return block.Make<SpreadSheetFormula3DReferenceToken>(link_ ? link_->Clone() : nullptr, column_,
                                                        row_);
}

std::size_t SpreadSheetFormula3DReferenceToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormula3DReferenceToken>(this);
}

// The sheet is asked of the link each time and not stored. It is null when there is no link or the
// link gives no sheet, and the methods below treat that as a missing sheet.
LinkedObject* SpreadSheetFormula3DReferenceToken::GetView() const {
  return link_ ? link_->ViewData() : nullptr;
}

void SpreadSheetFormula3DReferenceToken::GetValue(Variant& value, FormulaError& error) {
  LinkedObject* sheet = GetView();
  // Caught here so that a lost sheet gives #REF! as both value and error before any cell is read.
  if (!sheet) {
    value = Variant(ErrorCodeToText(FormulaError::ecRefErr));
    error = FormulaError::ecRefErr;
    return;
  }
  GetCellValue(sheet, ActualRow(), ActualColumn(), value, error);
}

bool SpreadSheetFormula3DReferenceToken::GetArea(LinkedObject*& sheet, Area& area) {
  const bool ok = SpreadSheetFormulaReferenceToken::GetArea(sheet, area);
  // Overwrites the null that the base method leaves, so callers do not take the area to be on the
  // formula's own sheet.
  sheet = GetView();
  return ok && sheet;
}

bool SpreadSheetFormula3DReferenceToken::IsValid() {
  return GetView() && SpreadSheetFormulaReferenceToken::IsValid();
}

bool SpreadSheetFormula3DReferenceToken::IsCalculable() {
  return !link_ || link_->IsCalculable();
}

void SpreadSheetFormula3DReferenceToken::BuildReferenceText(String& text) {
  BuildLinkReference(text, link_.get(), FormatSettings().R1C1Reference, AnchorColumn(), AnchorRow(),
                     column_, row_);
}

// Mind the order of the arguments: the second corner comes before the first, and column before
// row, while the base class takes the first corner first and row before column. The parts share
// one type, so a mix-up would compile.
SpreadSheetFormula3DAreaReferenceToken::SpreadSheetFormula3DAreaReferenceToken(
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link, SpreadSheetReference column2,
    SpreadSheetReference row2, SpreadSheetReference column, SpreadSheetReference row,
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link2)
    : SpreadSheetFormulaAreaReferenceToken(row, column, row2, column2),
      link_(std::move(link)),
      link2_(std::move(link2)) {
  if (link_) link_->SetOwner(this);
  if (link2_) link2_->SetOwner(this);
}

SpreadSheetFormulaToken* SpreadSheetFormula3DAreaReferenceToken::CopyToken(CopyBlock& block) const {
  auto* copy = block.Make<SpreadSheetFormula3DAreaReferenceToken>(
      link_ ? link_->Clone() : nullptr, column2_, row2_, column_, row_,
      link2_ ? link2_->Clone() : nullptr);
  // The corners are passed as they stand now, perhaps already swapped, so the flags have to go
  // along for OrderForAnchor to find the written order.
  copy->rowsSwapped_ = rowsSwapped_;
  copy->columnsSwapped_ = columnsSwapped_;
  return copy;
}

std::size_t SpreadSheetFormula3DAreaReferenceToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormula3DAreaReferenceToken>(this);
}

LinkedObject* SpreadSheetFormula3DAreaReferenceToken::GetView() const {
  // The first link decides and the second serves when the first is missing or gives no sheet.
  // HasSheet is stricter about the latter case.
  if (LinkedObject* sheet = link_ ? link_->ViewData() : nullptr) return sheet;
  return link2_ ? link2_->ViewData() : nullptr;
}

// A first link that is present but has lost its sheet makes the area invalid, even though GetView
// would fall back to the second link's sheet.
bool SpreadSheetFormula3DAreaReferenceToken::HasSheet() const {
  if (link_ && !link_->ViewData()) return false;
  return GetView() != nullptr;
}

void SpreadSheetFormula3DAreaReferenceToken::GetValue(Variant& value, FormulaError& error) {
  if (!HasSheet()) {
    value = Variant(ErrorCodeToText(FormulaError::ecRefErr));
    error = FormulaError::ecRefErr;
    return;
  }
  SpreadSheetFormulaAreaReferenceToken::GetValue(value, error);
}

void SpreadSheetFormula3DAreaReferenceToken::CalculateDimension(
    SpreadSheetFormulaTokenDimension& dimension, FormulaError& error) {
  SpreadSheetFormulaAreaReferenceToken::CalculateDimension(dimension, error);
  // The missing sheet is reported just when the links are calculable and no earlier error was
  // found. With a link that cannot be calculated the dimension stands as it is.
  if (error == FormulaError::ecNone && !HasSheet() && IsCalculable())
    error = FormulaError::ecRefErr;
}

bool SpreadSheetFormula3DAreaReferenceToken::ForEachValue(
    const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data, FormulaError& error) {
  // With links that are not calculable the walk goes to the base class instead, which reports ecNA
  // if it finds no view data.
  if (!HasSheet() && IsCalculable()) {
    error = FormulaError::ecRefErr;
    return false;
  }
  return SpreadSheetFormulaAreaReferenceToken::ForEachValue(callback, data, error);
}

bool SpreadSheetFormula3DAreaReferenceToken::GetArea(LinkedObject*& sheet, Area& area) {
  const bool ok = SpreadSheetFormulaAreaReferenceToken::GetArea(sheet, area);
  sheet = GetView();
  return ok && HasSheet();
}

bool SpreadSheetFormula3DAreaReferenceToken::IsValid() {
  return HasSheet() && SpreadSheetFormulaAreaReferenceToken::IsValid();
}

bool SpreadSheetFormula3DAreaReferenceToken::IsCalculable() {
  return (!link_ || link_->IsCalculable()) && (!link2_ || link2_->IsCalculable());
}

void SpreadSheetFormula3DAreaReferenceToken::BuildReferenceText(String& text) {
  BuildLinkAreaReference(text, link_.get(), link2_.get(), FormatSettings().R1C1Reference,
                         AnchorColumn(), AnchorRow(), column_, row_, column2_, row2_);
}

namespace {

// A link to a sheet of this workbook that was deleted: the whole reference is #REF!, as
// Excel writes it.
bool IsDeletedSheetLink(const SpreadSheet3DReferenceCustomLink* link) {
  // External links are excluded first, so the test of the link's data applies just to links within
  // this workbook.
  return link && !dynamic_cast<const SpreadSheet3DReferenceCustomExternalLink*>(link) &&
         SpreadSheetInvalidObject::IsInvalid(link->Data());
}

}  // namespace

// Shared by the tokens and by code that has just a link and two parts. A null link is allowed and
// gives a reference without a sheet prefix.
void BuildLinkReference(String& out, const SpreadSheet3DReferenceCustomLink* link, bool r1c1,
                        int32_t columnOrigin, int32_t rowOrigin, const SpreadSheetReference& column,
                        const SpreadSheetReference& row) {
  if (IsDeletedSheetLink(link)) {
    out += ErrorCodeToText(FormulaError::ecRefErr);
    return;
  }
  SpreadSheetReferenceAsString::Build(out, link ? link->ToString() : String(), r1c1, columnOrigin,
                                      rowOrigin, column, row);
}

void BuildLinkAreaReference(String& out, const SpreadSheet3DReferenceCustomLink* link,
                            const SpreadSheet3DReferenceCustomLink* link2, bool r1c1,
                            int32_t columnOrigin, int32_t rowOrigin,
                            const SpreadSheetReference& column1, const SpreadSheetReference& row1,
                            const SpreadSheetReference& column2, const SpreadSheetReference& row2) {
  if (IsDeletedSheetLink(link) || IsDeletedSheetLink(link2)) {
    out += ErrorCodeToText(FormulaError::ecRefErr);
    return;
  }
  const bool firstError = row1.GetIsError() || column1.GetIsError();
  const bool secondError = row2.GetIsError() || column2.GetIsError();
  if (firstError && secondError) {
    // Unlike the deleted sheet above, the sheet still exists here and just the cells are gone, so
    // the link's text stays in front of the error.
    out += link ? link->ToString() : String();
    out += ErrorCodeToText(FormulaError::ecRefErr);
    return;
  }
  SpreadSheetReferenceAsString::BuildArea(out, link ? link->ToString() : String(),
                                          link2 ? link2->ToString() : String(), r1c1, columnOrigin,
                                          rowOrigin, column1, row1, column2, row2);
}

// ---- Reference vectors ------------------------------------------------------------------

SpreadSheetReferenceVector::SpreadSheetReferenceVector(
    LinkedObject* sheet, int32_t length, int32_t startIndex, int32_t fixedIndex, bool isRow,
    SpreadSheetCustomFormulaController* controller)
    : controller_(controller),
      length_(std::max(length, 0)),
      tableItemIndex_(fixedIndex),
      isRow_(isRow) {
  anchorItemsIndex_ = startIndex;
  // True just when the vector starts at 0 and has the full length of a sheet row or column. A
  // shorter vector, or one starting later, does not count as all items.
  isAllItems_ = startIndex == 0 && length == (isRow ? kMaxColumnIndex + 1 : kMaxRowIndex + 1);
  // A null or invalid sheet is accepted and leaves the view unset, which the methods below test
  // for. A real sheet without view data throws.
  if (sheet && !SpreadSheetInvalidObject::IsInvalid(sheet)) viewData_ = RequireViewData(sheet);
  sheet_ = sheet;
}

SpreadSheetVectorValue SpreadSheetReferenceVector::GetItem(int32_t index) const {
  if (!viewData_ || !controller_)
    return SpreadSheetVectorValue::Create(Variant(ErrorCodeToText(FormulaError::ecRefErr)),
                                          FormulaError::ecRefErr);
  // The sum is made in 64 bits and capped at INT32_MAX, so an index too far along fails the cell
  // test below instead of wrapping round to a valid one.
  const int64_t along = int64_t{anchorItemsIndex_} + index;
  const int32_t row =
      isRow_ ? tableItemIndex_ : static_cast<int32_t>(std::min<int64_t>(along, INT32_MAX));
  const int32_t column =
      isRow_ ? static_cast<int32_t>(std::min<int64_t>(along, INT32_MAX)) : tableItemIndex_;
  if (!IsValidCell(row, column))
    return SpreadSheetVectorValue::Create(Variant(), FormulaError::ecRefErr);
  Variant value;
  FormulaError error = FormulaError::ecNone;
  controller_->GetCellValueCore(viewData_, sheet_, row, column, value, error);
  return SpreadSheetVectorValue::Create(std::move(value), error);
}

// Lets a caller jump over empty cells. For a vector starting at row 10, index 2 stands for row 12;
// if the next used row is 15, the answer is 15 - 10 = 5.
int32_t SpreadSheetReferenceVector::GetNextItemIndex(int32_t index, bool forward) const {
  if (!viewData_) return -1;
  const int32_t at = anchorItemsIndex_ + index;
  const int32_t next = isRow_
                           ? viewData_->GetNextColumnWithNonEmptyCell(tableItemIndex_, at, forward)
                           : viewData_->GetNextRowWithNonEmptyCell(at, tableItemIndex_, forward);
  const int64_t result = int64_t{next} - anchorItemsIndex_;
  // The view may answer with the very item it was asked about. Stepping on by one then keeps a
  // loop over the vector from standing still.
  if (result == index) return forward ? index + 1 : index - 1;
  // An item found before the start of the vector comes out negative and is folded to -1, the same
  // answer as for a missing view.
  return static_cast<int32_t>(std::clamp<int64_t>(result, -1, INT32_MAX));
}

// ---- Reference results ------------------------------------------------------------------

std::unique_ptr<SpreadSheetFormulaReferenceToken> MakeReferenceToken(LinkedObject* sheet,
                                                                     const Area& area) {
  using Ref = SpreadSheetReference;
  const auto link = [sheet] { return std::make_unique<SpreadSheet3DReferenceLink>(sheet); };
  // Negative coordinates give an area with four invalid parts instead of a null pointer, so
  // callers get a token in every case and the error shows when it is used.
  if (area.Left < 0 || area.Top < 0 || area.Right < 0 || area.Bottom < 0)
    return std::make_unique<SpreadSheetFormula3DAreaReferenceToken>(
        link(), Ref::Invalid(), Ref::Invalid(), Ref::Invalid(), Ref::Invalid(), nullptr);
  if (area.Left == area.Right && area.Top == area.Bottom)
    return std::make_unique<SpreadSheetFormula3DReferenceToken>(link(), Ref(area.Left, true),
                                                                Ref(area.Top, true));
  // Rows that cover the sheet from first to last become an all-items part, so the result behaves
  // like a whole-column reference and not like one with fixed end rows.
  const bool allRows = area.Top == 0 && area.Bottom >= kMaxRowIndex;
  const bool allColumns = area.Left == 0 && area.Right >= kMaxColumnIndex;
  Ref r1(area.Top, true), r2(area.Bottom, true), c1(area.Left, true), c2(area.Right, true);
  if (allRows) r1 = r2 = Ref::AllItems();
  if (allColumns) c1 = c2 = Ref::AllItems();
  // The second corner goes first, as the constructor of the 3-D area expects.
  return std::make_unique<SpreadSheetFormula3DAreaReferenceToken>(link(), c2, r2, c1, r1, nullptr);
}

void AddReferenceToResult(SpreadSheetFormulaResult& result, LinkedObject* sheet, const Area& area) {
  // The new token is moved into the result, which keeps it from here on.
  result.AddTemporary(MakeReferenceToken(sheet, area));
}

// Evaluates each item of the list and gathers the areas they refer to in one reference list token.
// It is all or nothing: the first item that fails, or is not a reference, sets the error and the
// areas gathered so far are dropped with the list.
void SpreadSheetListToken::Calculate(SpreadSheetFormulaResult& result) {
  SpreadSheetCustomFormula* owner = Owner();
  if (!owner) {
    result.SetError(FormulaError::ecValue);
    return;
  }
  LinkedObject* own = owner->View();
  auto list = std::make_unique<SpreadSheetFormulaReferenceListToken>();
  for (SpreadSheetFormulaToken* item = FirstChild(); item; item = item->Next()) {
    std::unique_ptr<SpreadSheetFormulaResult> part = owner->EvaluateChain(item->FirstChild());
    if (!part->Validate()) {
      result.SetError(part->ErrorCode());
      return;
    }
    // Each item is a reference or a list of them.
    std::vector<SpreadSheetFormulaToken*> references;
    // An item has to come down to exactly one value. Anything else leaves value null and
    // references empty, which ends in ecValue below.
    SpreadSheetFormulaToken* value = part->Count() == 1 ? part->LastItem() : nullptr;
    // The areas of a nested list are taken one by one, so the outcome is a flat list and later
    // code need not look for lists within lists.
    if (auto* inner = dynamic_cast<SpreadSheetFormulaReferenceListToken*>(value))
      for (SpreadSheetFormulaToken* t = inner->FirstChild(); t; t = t->Next())
        references.push_back(t);
    else if (value)
      references.push_back(value);
    if (references.empty()) {
      result.SetError(FormulaError::ecValue);
      return;
    }
    for (SpreadSheetFormulaToken* t : references) {
      auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(t);
      LinkedObject* sheet = nullptr;
      Area area;
      // Two failures are told apart: something that is not a reference gives ecValue, and a
      // reference without a usable area gives ecRefErr.
      if (!reference || !reference->GetArea(sheet, area)) {
        result.SetError(reference ? FormulaError::ecRefErr : FormulaError::ecValue);
        return;
      }
      // A fresh token is made because the pointers collected above come from part, which is
      // destroyed at the end of this pass. A null sheet is replaced by the formula's own, since
      // the new token names its sheet explicitly.
      SpreadSheetFormulaToken::AddChild(
          list.get(), MakeReferenceToken(sheet ? sheet : own, NormalizeArea(area)).release());
    }
  }
  result.AddTemporary(std::move(list));
}

bool SpreadSheetFormulaReferenceListToken::ForEachValue(const SpreadSheetForEachCallBack& callback,
                                                        SpreadSheetForEachData* data,
                                                        FormulaError& error) {
  // The areas are walked in list order and the first one to stop ends the walk. Overlaps are not
  // removed, so in a list of A1:B2 and B2:C3 the cell B2 is visited twice.
  for (SpreadSheetFormulaToken* area = FirstChild(); area; area = area->Next())
    if (!area->ForEachValue(callback, data, error)) return false;
  return true;
}

// Several areas have no single value, so asking for one gives ecValue. Code that can handle a list
// goes through ForEachValue.
void SpreadSheetFormulaReferenceListToken::GetValue(core::Variant& value, FormulaError& error) {
  value = core::Variant();
  error = FormulaError::ecValue;
}

}  // namespace qv::sheet
