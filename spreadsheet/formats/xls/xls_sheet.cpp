// The worksheet substream of the XLS writer: sheet settings, window, columns, rows, cells
// with formulas and their cached results, panes, selection and merged areas. Rows past
// 65,535 and columns past 255 are beyond the format.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xls/xls_hyperlinks.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/column_width_helper.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Zero-based limits, so a sheet has 65,536 rows and 256 columns, and an index equal to the limit
// is still valid.
constexpr int32_t kXlsLastRow = 65535;
constexpr int32_t kXlsLastColumn = 255;

// Both ends are clamped before the value is narrowed: -1 becomes 0, and 70,000 becomes 65,535
// instead of wrapping round to 4,464.
uint16_t XlsRow(int32_t row) {
  return uint16_t(std::clamp(row, 0, kXlsLastRow));
}

// The result never exceeds 255, so a caller with a one-byte column field, such as the ARRAY record
// in WriteCell, can narrow it further without loss.
uint16_t XlsColumn(int32_t column) {
  return uint16_t(std::clamp(column, 0, kXlsLastColumn));
}

// Dates and currency count as numbers because WriteCell stores them in the same NUMBER record. The
// test serves both plain cells and the cached results of formulas.
bool XlsIsNumber(SpreadSheetCellDataType t) {
  using T = SpreadSheetCellDataType;
  return t == T::cdtCurrency || t == T::cdtFloat || t == T::cdtDateTime || t == T::cdtInteger;
}

// How deep the groups below a group go (a group with no children is 1 deep).
int32_t XlsGroupDepth(const SpreadSheetTableItemGroup& group) {
  // Recursive: each group takes the deepest of its children and adds itself. A group whose only
  // child has no children gets 1 from the child and returns 2.
  int32_t depth = 0;
  for (int32_t i = 0; i < group.Count(); ++i)
    depth = std::max(depth, XlsGroupDepth(*group.Items(i)));
  return depth + 1;
}

// The outline levels of an axis: 1 and the depth of its groups.
uint16_t XlsOutlineLevels(SpreadSheetTableItems& items) {
  // An axis without groups gives 1, one with a single unnested group 2. WriteGuts derives its
  // sizes from this figure.
  int32_t depth = 0;
  SpreadSheetTableItemGroups& groups = items.Groups();
  for (int32_t i = 0; i < groups.Count(); ++i)
    depth = std::max(depth, XlsGroupDepth(*groups.Items(i)));
  return uint16_t(1 + depth);
}

// An item's outline bits: its group's level + 1 (three bits), and whether it is collapsed.
void XlsOutline(SpreadSheetTableItems& items, int32_t index, uint16_t& level, bool& collapsed) {
  // Find gives null for an item outside all groups. Such an item has level 0, which is why a
  // group's own level is raised by 1: a group at level 0 must still differ from no group. The null
  // test in front also keeps Expanded from being called without a group.
  const SpreadSheetTableItemGroup* group = items.Groups().Find(index);
  level = group ? uint16_t((group->Level() + 1) & 7) : 0;
  collapsed = group && !group->Expanded();
}

}  // namespace

// Built on first use from the workbook's default font and then reused, so that column widths and
// indents are measured against the same digit width.
SpreadSheetExcelColumnWidthHelper& SpreadSheetXLSWriter::WidthHelper() {
  if (!columnWidthHelper_) {
    const SpreadSheetFontHandle* font = SpreadSheet()->CellStyles().Fonts().DefaultFont();
    platform::fonts::FontDescription description;
    description.Name = font->Name;
    description.SizeInPoints = static_cast<float>(font->Size);
    columnWidthHelper_ = std::make_unique<SpreadSheetExcelColumnWidthHelper>(description);
  }
  return *columnWidthHelper_;
}

// Column widths are stored in 1/256 of the widest digit of the default font. With a digit 7 pixels
// wide, 64 pixels give 64 * 256 / 7 = 2340.57, stored as 2341. The clamp is done on the double,
// before the cast, because converting an out-of-range double to a word is undefined.
uint16_t SpreadSheetXLSWriter::ColumnWidthUnits(int32_t pixels) {
  const double units = double(pixels) * 256.0 / WidthHelper().MaxDigitWidth();
  return uint16_t(std::clamp(std::round(units), 0.0, 65535.0));
}

uint16_t SpreadSheetXLSWriter::IndentUnits(int32_t pixels) {
  return uint16_t(std::clamp(WidthHelper().PixelsToSpacesNumber(pixels), 0, 0xFFFF));
}

// Writes only the body of the record, as do the other methods here that never call BeginWrite: the
// record must already be open on record_ when they run. Those with nothing to store call
// record_.Cancel() and return before writing a byte. The row limits are the first used row and the
// one after the last, so used rows 0 to 9 are written as 0 and 10.
void SpreadSheetXLSWriter::WriteIndex() {
  writer_.WriteInteger(0);
  writer_.WriteInteger(std::clamp(dimensions_.Top, 0, kXlsLastRow));
  writer_.WriteInteger(std::clamp(dimensions_.Bottom + 1, 0, kXlsLastRow));
  writer_.WriteInteger(0);
}

void SpreadSheetXLSWriter::WriteSheetProtect() {
  writer_.WriteWord(currentSheet_->OptionsProtection().Protected() ? 1 : 0);
}

void SpreadSheetXLSWriter::WriteSheetPassword() {
  // Only the standard kind of protection has a key word to store. The cast gives null for another
  // kind and for no protection info at all, and the record is then dropped.
  auto* standard = dynamic_cast<SpreadSheetStandardProtectionInfo*>(
      currentSheet_->OptionsProtection().ProtectionInfo().get());
  if (!standard) return record_.Cancel();
  writer_.WriteWord(standard->KeyWord());
}

// The calculation records as the file had them (not the host's iteration setting); a
// workbook calculated by hand is saved so.
void SpreadSheetXLSWriter::WriteCalcMode() {
  using Mode = SpreadSheetFileCalculation::Mode;
  // Manual wins over the rest: a file mode of Automatic still gives 0 when the workbook's
  // automatic calculation is switched off. Otherwise Automatic gives 1 and any remaining mode 2.
  const Mode mode = SpreadSheet()->FileCalculation.CalcMode;
  writer_.WriteWord(mode == Mode::Manual || !SpreadSheet()->OptionsBehavior().AutomaticCalculation
                        ? 0
                    : mode == Mode::Automatic ? 1
                                              : 2);
}

void SpreadSheetXLSWriter::WriteCalcCount() {
  // Kept within the positive range of a signed word and at least 1, so a count of 0 is saved as 1.
  writer_.WriteWord(uint16_t(std::clamp(SpreadSheet()->FileCalculation.IterateCount, 1, 32767)));
}

void SpreadSheetXLSWriter::WriteDelta() {
  writer_.WriteDouble(SpreadSheet()->FileCalculation.IterateDelta);
}

void SpreadSheetXLSWriter::WriteRefMode() {
  // The field is 1 for A1 references, so the R1C1 option goes in inverted.
  writer_.WriteWord(SpreadSheet()->OptionsView().R1C1Reference() ? 0 : 1);
}

// The autofilter's columns (its range is the filter database name's).
void SpreadSheetXLSWriter::WriteAutoFilterInfo() {
  Area area;
  // Find fills `area`, so its edges are read only after Find has succeeded. A filter that starts
  // beyond the format's last row or column has nothing to store.
  if (!SpreadSheetAutoFilterHelper::Find(*currentSheet_, area) || area.Left > kXlsLastColumn ||
      area.Top > kXlsLastRow)
    return record_.Cancel();
  // The right edge is cut at the last column before counting: a filter over columns 250 to 300 is
  // written as 255 - 250 + 1 = 6 columns. The check above on the left edge keeps the count at 1 or
  // more for an ordered area.
  writer_.WriteWord(uint16_t(std::min(area.Right, kXlsLastColumn) - area.Left + 1));
}

void SpreadSheetXLSWriter::WriteIteration() {
  writer_.WriteWord(SpreadSheet()->FileCalculation.Iterate ? 1 : 0);
}

void SpreadSheetXLSWriter::WriteStandardWidth() {
  writer_.WriteWord(ColumnWidthUnits(currentSheet_->Options().DefaultColumnWidth()));
}

void SpreadSheetXLSWriter::WriteDefaultRowHeight() {
  writer_.WriteWord(1);
  // Row heights are in twentieths of a point, 15 to a pixel at 96 dpi: 20 pixels become 300, which
  // is 15 points. WriteRows uses the same factor.
  writer_.WriteWord(
      uint16_t(std::clamp(currentSheet_->Options().DefaultRowHeight() * 15, 0, 65535)));
}

// ---- Page setup ----------------------------------------------------------------------------

void SpreadSheetXLSWriter::WriteSetup() {
  SpreadSheetTableViewOptionsPrint& print = currentSheet_->OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  // Without an assigned paper the size is written as 0 and SizeID is not consulted.
  writer_.WriteWord(page.Paper().Assigned() ? uint16_t(page.Paper().SizeID()) : 0);
  writer_.WriteWord(uint16_t(page.Scale()));
  writer_.WriteWord(uint16_t(page.FirstPageNumber()));
  writer_.WriteWord(uint16_t(page.FitToWidth()));
  writer_.WriteWord(uint16_t(page.FitToHeight()));
  uint16_t flags = 0x0080;
  if (print.Printing().ActualPageOrder() ==
      SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppOverThenDown)
    flags |= 0x0001;
  // Only portrait sets this bit; every other orientation value leaves it clear.
  if (page.GetOrientation() == SpreadSheetTableViewOptionsPrintPageOrientation::oppoPortrait)
    flags |= 0x0002;
  writer_.WriteWord(flags);
  writer_.WriteWord(0);
  writer_.WriteWord(0);
  using M = SpreadSheetTableViewOptionsPrintPageMargins;
  // Just the header and footer margins belong to this record. The four page margins have records
  // of their own, written by WriteLeftMargin and its siblings.
  writer_.WriteDouble(page.Margins().Value(M::Header));
  writer_.WriteDouble(page.Margins().Value(M::Footer));
  writer_.WriteWord(uint16_t(print.Printing().Copies));
}

void SpreadSheetXLSWriter::WriteHorizontalPageBreaks() {
  const std::vector<uint32_t>& breaks = currentSheet_->OptionsPrint().Pagination().RowPageBreaks();
  if (breaks.empty()) return record_.Cancel();
  // The count must equal the number of entries that follow, so it has the same cap of 1,026 as the
  // loop. Breaks past the cap are not saved.
  writer_.WriteWord(uint16_t(std::min<size_t>(breaks.size(), 1026)));
  for (size_t i = 0; i < breaks.size() && i < 1026; ++i) {
    // The limit is applied while the value is still unsigned. A break of 4,000,000,000 would turn
    // negative in the cast to int32_t and end up as row 0; this way it becomes 65,535.
    writer_.WriteWord(XlsRow(int32_t(std::min<uint32_t>(breaks[i], kXlsLastRow))));
    writer_.WriteWord(0);
    // Each break is a row followed by the first and last column it spans: here from column 0 to
    // the one after the last used column, held to 255.
    writer_.WriteWord(uint16_t(std::clamp(dimensions_.Right + 1, 0, kXlsLastColumn)));
  }
}

void SpreadSheetXLSWriter::WriteVerticalPageBreaks() {
  const std::vector<uint32_t>& breaks =
      currentSheet_->OptionsPrint().Pagination().ColumnPageBreaks();
  if (breaks.empty()) return record_.Cancel();
  writer_.WriteWord(uint16_t(std::min<size_t>(breaks.size(), 1026)));
  for (size_t i = 0; i < breaks.size() && i < 1026; ++i) {
    // Limited before the signed cast for the same reason as the row breaks.
    writer_.WriteWord(XlsColumn(int32_t(std::min<uint32_t>(breaks[i], kXlsLastColumn))));
    writer_.WriteWord(0);
    // A column break spans rows 0 to 0xFFFF, the full height of the sheet, whatever part of it is
    // used.
    writer_.WriteWord(0xFFFF);
  }
}

void SpreadSheetXLSWriter::WriteHeader() {
  const String text = SpreadSheetHeaderFooterHelper::Build(
      currentSheet_->OptionsPrint().HeaderFooter().CommonHeader());
  // No text means no record at all, not a record with an empty string. The footer follows the same
  // rule.
  if (text.empty()) return record_.Cancel();
  writer_.XLS_WriteSimpleString(text, 2);
}

void SpreadSheetXLSWriter::WriteFooter() {
  const String text = SpreadSheetHeaderFooterHelper::Build(
      currentSheet_->OptionsPrint().HeaderFooter().CommonFooter());
  if (text.empty()) return record_.Cancel();
  writer_.XLS_WriteSimpleString(text, 2);
}

namespace {

// A print option in a record of its own: 1 or 0, none while it is left to the default.
void XlsWriteOption(XLSRecordWriter& record, XLSWriter& writer, DefaultBoolean value) {
  if (value == DefaultBoolean::bDefault) return record.Cancel();
  writer.WriteWord(value == DefaultBoolean::bTrue ? 1 : 0);
}

}  // namespace

void SpreadSheetXLSWriter::WritePrintHeaders() {
  XlsWriteOption(record_, writer_, currentSheet_->OptionsPrint().Source().Headers());
}

void SpreadSheetXLSWriter::WritePrintGridLines() {
  XlsWriteOption(record_, writer_, currentSheet_->OptionsPrint().Source().GridLines());
}

void SpreadSheetXLSWriter::WriteHCenter() {
  XlsWriteOption(record_, writer_, currentSheet_->OptionsPrint().Printing().HorizontalCentered);
}

void SpreadSheetXLSWriter::WriteVCenter() {
  XlsWriteOption(record_, writer_, currentSheet_->OptionsPrint().Printing().VerticalCentered);
}

void SpreadSheetXLSWriter::WriteLeftMargin() {
  writer_.WriteDouble(currentSheet_->OptionsPrint().Page().Margins().Value(
      SpreadSheetTableViewOptionsPrintPageMargins::Left));
}

void SpreadSheetXLSWriter::WriteTopMargin() {
  writer_.WriteDouble(currentSheet_->OptionsPrint().Page().Margins().Value(
      SpreadSheetTableViewOptionsPrintPageMargins::Top));
}

void SpreadSheetXLSWriter::WriteRightMargin() {
  writer_.WriteDouble(currentSheet_->OptionsPrint().Page().Margins().Value(
      SpreadSheetTableViewOptionsPrintPageMargins::Right));
}

void SpreadSheetXLSWriter::WriteBottomMargin() {
  writer_.WriteDouble(currentSheet_->OptionsPrint().Page().Margins().Value(
      SpreadSheetTableViewOptionsPrintPageMargins::Bottom));
}

void SpreadSheetXLSWriter::WriteFeatHeadr() {
  using P = SpreadSheetSheetPermission;
  const SpreadSheetSheetProtectionOptions& o = currentSheet_->OptionsProtection();
  // Each permission is paired with its bit in the stored flags. A set bit means that the action is
  // allowed on the protected sheet, so a permission the options refuse must leave its bit clear.
  const std::pair<P, uint32_t> bits[] = {
      {P::AllowEditContainers, 0x0001}, {P::AllowFormatCells, 0x0004},
      {P::AllowResizeColumns, 0x0008},  {P::AllowResizeRows, 0x0010},
      {P::AllowInsertColumns, 0x0020},  {P::AllowInsertRows, 0x0040},
      {P::AllowEditHyperlinks, 0x0080}, {P::AllowDeleteColumns, 0x0100},
      {P::AllowDeleteRows, 0x0200},     {P::AllowSelectLockedCells, 0x0400},
      {P::AllowSort, 0x0800},           {P::AllowSelectUnlockedCells, 0x4000}};
  uint32_t flags = 0;
  for (const auto& [permission, bit] : bits)
    if (o.Permission(permission)) flags |= bit;
  // The body opens with the record's own id again, the value of kFeatHdr, as the first field of a
  // 12-byte header that the next three writes complete. The id here and the one the record is
  // opened with have to agree.
  writer_.WriteWord(0x0867);
  writer_.WriteWord(0);
  writer_.WriteInteger(0);
  writer_.WriteInteger(0);
  writer_.WriteWord(2);
  writer_.WriteByte(1);
  writer_.WriteInteger(-1);
  writer_.WriteInteger(int32_t(flags));
}

void SpreadSheetXLSWriter::WriteGuts() {
  const uint16_t rows = XlsOutlineLevels(currentSheet_->Rows());
  const uint16_t columns = XlsOutlineLevels(currentSheet_->Columns());
  // The gutter beside the headers grows by 14 for each outline level: one level of groups makes
  // `rows` 2 and the size 24, a second nested level makes them 3 and 38.
  writer_.WriteWord(uint16_t(14 * rows - 4));
  writer_.WriteWord(uint16_t(14 * columns - 4));
  writer_.WriteWord(rows);
  writer_.WriteWord(columns);
}

void SpreadSheetXLSWriter::WriteWsBool() {
  const bool scaled = currentSheet_->OptionsPrint().Page().ScaleMode() ==
                      SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmAdjustToScale;
  using Position = SpreadSheetTableItemGroupExpandButtonPosition;
  // Bit 0x0100 stands for fitting to pages and is set for every scale mode other than
  // adjust-to-scale.
  uint16_t flags = scaled ? 0 : 0x0100;
  // The next two bits tell on which side of a group its summary lies. They are set when the expand
  // button sits at the group's end, rows and columns independently.
  if (currentSheet_->Rows().Groups().ExpandButtonPosition() == Position::gebpGroupFinish)
    flags |= 0x0040;
  if (currentSheet_->Columns().Groups().ExpandButtonPosition() == Position::gebpGroupFinish)
    flags |= 0x0080;
  writer_.WriteWord(flags);
}

void SpreadSheetXLSWriter::WriteDimensions() {
  // Inverted bounds mean that the sheet has no used area, and all four limits are then 0.
  // Otherwise the upper limits are one past the last used row and column: B2:D5 (left 1, top 1,
  // right 3, bottom 4) is written as 1, 5, 1, 4.
  const bool empty = dimensions_.Right < dimensions_.Left || dimensions_.Bottom < dimensions_.Top;
  writer_.WriteInteger(empty ? 0 : std::clamp(dimensions_.Top, 0, kXlsLastRow));
  writer_.WriteInteger(empty ? 0 : std::clamp(dimensions_.Bottom + 1, 0, kXlsLastRow));
  writer_.WriteWord(empty ? 0 : XlsColumn(dimensions_.Left));
  writer_.WriteWord(empty ? 0 : uint16_t(std::clamp(dimensions_.Right + 1, 0, kXlsLastColumn)));
  writer_.WriteWord(0);
}

void SpreadSheetXLSWriter::WriteWindow2() {
  const SpreadSheetTableViewOptions& o = currentSheet_->Options();
  using S = SpreadSheetTableViewOptions;
  uint16_t flags = 0;
  if (o.Actual(S::ShowFormulas)) flags |= 0x0001;
  if (o.Actual(S::GridLines)) flags |= 0x0002;
  if (o.Actual(S::Headers)) flags |= 0x0004;
  // A frozen index is -1 when that axis is not frozen, so 0 already means one frozen row or
  // column. WritePane reads the indexes the same way and must agree with this bit, since it writes
  // the split itself.
  if (currentSheet_->FrozenColumn() >= 0 || currentSheet_->FrozenRow() >= 0) flags |= 0x0008;
  if (o.Actual(S::ZeroValues)) flags |= 0x0010;
  const Color grid = SpreadSheet()->OptionsView().GridLineColor();
  // Marks the grid colour as the default one, in which case the colour index written below is not
  // a choice of the user's.
  if (grid == clDefault) flags |= 0x0020;
  if (o.Actual(S::RightToLeftLayout)) flags |= 0x0040;
  if (currentSheet_->Rows().Groups().Count() > 0 || currentSheet_->Columns().Groups().Count() > 0)
    flags |= 0x0080;
  // The selected and the active bit are set together and only for the workbook's active sheet, so
  // no other sheet is saved as part of a selected group.
  if (SpreadSheet()->ActiveSheet() == currentSheet_) flags |= 0x0200 | 0x0400;
  writer_.WriteWord(flags);
  writer_.WriteWord(0);
  writer_.WriteWord(0);
  writer_.WriteInteger(GetColorIndex(grid, 0x000000, 0, 0));
  writer_.WriteInteger(0);
  writer_.WriteInteger(0);
}

void SpreadSheetXLSWriter::WriteScl() {
  // The zoom is a fraction, numerator first: a factor of 75 is stored as 75/100.
  writer_.WriteWord(uint16_t(currentSheet_->Options().ZoomFactor()));
  writer_.WriteWord(100);
}

void SpreadSheetXLSWriter::WriteColumns() {
  SpreadSheetTableColumn* column = currentSheet_->Columns().First();
  while (column && column->Index() <= kXlsLastColumn) {
    // A run of columns equal in size, visibility, style and default size.
    SpreadSheetTableColumn* last = column;
    // Adjacency is checked against the last column taken, all other properties against the first,
    // because the one record is filled in from the first. The group has to be the same too, since
    // the outline level and the collapsed bit are shared by the whole run. Equal columns 2, 3 and
    // 4 make one record; a missing column 5 ends the run even if 6 is equal.
    for (SpreadSheetTableColumn* next = column->Next();
         next && next->Index() == last->Index() + 1 && next->Size() == column->Size() &&
         next->Visible() == column->Visible() && next->StyleHandle() == column->StyleHandle() &&
         next->DefaultSize() == column->DefaultSize() &&
         currentSheet_->Columns().Groups().Find(next->Index()) ==
             currentSheet_->Columns().Groups().Find(column->Index());
         next = next->Next())
      last = next;
    record_.BeginWrite(xls::kColInfo);
    writer_.WriteWord(XlsColumn(column->Index()));
    // A run may start within the format and end beyond it. Columns 250 to 300 are saved as 250 to
    // 255, and the outer loop then stops at the next column.
    writer_.WriteWord(XlsColumn(last->Index()));
    // A hidden column is stored with the width it should have when shown again: its custom size,
    // or the sheet's default if it has none. That it is hidden is told only by bit 0 of the
    // options below.
    const int32_t pixels = column->Visible() ? column->Size()
                           : column->CustomSize() > 0
                               ? column->CustomSize()
                               : currentSheet_->Options().DefaultColumnWidth();
    writer_.WriteWord(ColumnWidthUnits(pixels));
    writer_.WriteWord(XFIndex(column->StyleHandle()));
    uint16_t level = 0;
    bool collapsed = false;
    XlsOutline(currentSheet_->Columns(), column->Index(), level, collapsed);
    // Bit 0 is hidden, bits 8 to 10 the outline level, bit 12 collapsed. A hidden column at level
    // 2 in a collapsed group gives 0x0001 | 0x0200 | 0x1000 = 0x1201.
    writer_.WriteWord(
        uint16_t((column->Visible() ? 0 : 1) | (level << 8) | (collapsed ? 0x1000 : 0)));
    writer_.WriteWord(0);
    record_.EndWrite(workbookData_);
    column = last->Next();
  }
}

void SpreadSheetXLSWriter::WriteRows() {
  // Every row record gets the column span of the whole sheet, not that of its own cells. The
  // second bound is written as one past the last column, so it can reach 256.
  const int32_t left = XlsColumn(dimensions_.Left), right = XlsColumn(dimensions_.Right);
  SpreadSheetCellStyleHandle* defaultStyle = SpreadSheet()->CellStyles().DefaultStyle();
  for (SpreadSheetTableRow* row = currentSheet_->Rows().First(); row && row->Index() <= kXlsLastRow;
       row = row->Next()) {
    record_.BeginWrite(xls::kRow);
    writer_.WriteWord(uint16_t(row->Index()));
    writer_.WriteWord(uint16_t(left));
    writer_.WriteWord(uint16_t(right + 1));
    // As with columns, a hidden row keeps the height it returns to, and the flags carry the hidden
    // state.
    const int32_t pixels = row->Visible()          ? row->Size()
                           : row->CustomSize() > 0 ? row->CustomSize()
                                                   : currentSheet_->Options().DefaultRowHeight();
    // Only 15 bits are available for the height, so a row of 3,000 pixels (45,000 units) is stored
    // as 32,767.
    writer_.WriteWord(uint16_t(std::clamp(pixels * 15, 0, 0x7FFF)));
    writer_.WriteInteger(0);
    uint16_t flags = 0x0140;
    // Tells that the row has a format of its own, so that the XF index at the end of the record
    // applies to it.
    if (row->StyleHandle() != defaultStyle) flags |= 0x0080;
    // A row with no height counts as hidden even if it is marked visible.
    if (!row->Visible() || row->Size() < 1) flags |= 0x00A0;
    uint16_t level = 0;
    bool collapsed = false;
    XlsOutline(currentSheet_->Rows(), row->Index(), level, collapsed);
    // The outline level takes the low three bits, which XlsOutline's mask guarantees, so it cannot
    // spill into the collapsed bit or the flags above.
    flags |= uint16_t(level | (collapsed ? 0x0010 : 0));
    writer_.WriteWord(flags);
    writer_.WriteWord(XFIndex(row->StyleHandle()));
    record_.EndWrite(workbookData_);
  }
}

// Writes a run of two or more adjacent blank cells as one MULBLANK record and returns the cell
// after the run, null at the end of the row. If there is no such run it writes nothing and returns
// `cell` itself, which is how WriteCells knows that the cell is still to be written. `cell` must
// not be null.
SpreadSheetCell* SpreadSheetXLSWriter::WriteBlankCells(SpreadSheetCell* cell) {
  const auto blank = [](const SpreadSheetCell* c) {
    return c && c->DataType() == SpreadSheetCellDataType::cdtBlank;
  };
  SpreadSheetCell* next = cell->Next();
  if (!blank(cell) || cell->ColumnIndex() > kXlsLastColumn || !blank(next) ||
      next->ColumnIndex() != cell->ColumnIndex() + 1)
    return cell;
  record_.BeginWrite(xls::kMulBlank);
  writer_.WriteWord(uint16_t(cell->RowIndex()));
  writer_.WriteWord(uint16_t(cell->ColumnIndex()));
  SpreadSheetCell* c = cell;
  int32_t lastColumn = c->ColumnIndex();
  // One format index per cell goes straight into the open record. Blanks in columns 3, 4 and 5
  // before a number in column 6 give the row, 3, three indexes and 5, and the number's cell is
  // returned. A gap in the columns ends the run, because the record has no way to skip one.
  for (;;) {
    writer_.WriteWord(XFIndex(c->Style().Handle()));
    lastColumn = c->ColumnIndex();
    SpreadSheetCell* n = c->Next();
    if (!blank(n) || n->ColumnIndex() != lastColumn + 1 || n->ColumnIndex() > kXlsLastColumn) {
      c = n;
      break;
    }
    c = n;
  }
  // The last column follows the list because it is known only once the run has been walked.
  writer_.WriteWord(uint16_t(lastColumn));
  record_.EndWrite(workbookData_);
  return c;
}

void SpreadSheetXLSWriter::WriteCell(SpreadSheetCell* cell) {
  const int32_t row = cell->RowIndex(), column = cell->ColumnIndex();
  if (row > kXlsLastRow || column > kXlsLastColumn) return;
  SpreadSheetCustomFormula* array = nullptr;
  Area arrayArea;
  // The result is 1 for the anchor of an array formula, with `array` and `arrayArea` then used for
  // the ARRAY record, and 2 for the other cells it covers.
  const int32_t inArray = SpreadSheet()->FormulaController().FindArrayFormulaCell(
      currentSheet_, row, column, &array, arrayArea);
  if (inArray == 2) return;  // the array formula's anchor holds it
  // Opens the record and writes the three fields that all cell records begin with. Every call must
  // be matched by an EndWrite, so the branches below that may give up do so before calling it.
  const auto head = [&](uint16_t id) {
    record_.BeginWrite(id);
    writer_.WriteWord(uint16_t(row));
    writer_.WriteWord(uint16_t(column));
    writer_.WriteWord(XFIndex(cell->Style().Handle()));
  };
  using T = SpreadSheetCellDataType;
  const T type = cell->DataType();
  // A formula cell without a formula object goes on to the switch, where the default branch
  // returns without a record.
  if (type == T::cdtFormula && cell->GetAsFormula()) {
    SpreadSheetFormula* formula = cell->GetAsFormula();
    head(0x0006);
    // The cached result: a number as is, other kinds marked by 0xFFFF in the last bytes.
    const SpreadSheetCellDisplayValue& shown = cell->DisplayValue();
    const T result = cell->DisplayValueDataType();
    bool text = false;
    core::String shownText;
    uint8_t value[8] = {};
    if (inArray != 1) {
      if (XlsIsNumber(result)) {
        // Stays 0 if the shown value cannot be read as a number. The copy below takes the double's
        // bytes as they lie in memory, so it counts on a little-endian host.
        double d = 0;
        shown.Value.TryAsDouble(d);
        std::memcpy(value, &d, 8);
      } else if (result == T::cdtBoolean || result == T::cdtError) {
        // For non-numbers byte 0 is the kind (0 text, 1 Boolean, 2 error, 3 empty text) and byte 2
        // the value. TRUE becomes 01 00 01 00 00 00 FF FF.
        value[0] = result == T::cdtBoolean ? 1 : 2;
        value[2] = result == T::cdtBoolean ? (shown.Value.AsBoolean() ? 1 : 0)
                                           : xls::ErrorCode(formula->ActualErrorCode());
        value[6] = value[7] = 0xFF;
      } else if (result == T::cdtString) {
        // The result as shown, without the typed-text marker of the text it came from; an
        // empty one is marked so, without a STRING record.
        shownText = TextWithoutMarker(shown.Value.AsString());
        // Non-empty text does not fit in the eight bytes. Kind 0 announces it, and `text` makes
        // the STRING record follow further down.
        text = !shownText.empty();
        if (!text) value[0] = 3;
        value[6] = value[7] = 0xFF;
      }
    }
    writer_.WriteBlock(value, 8);
    writer_.WriteWord(3);
    writer_.WriteInteger(0);
    {
      // The inner scope ends this token writer before its record is closed and before the ARRAY
      // record below starts another one on the same writer_.
      XLSFormulaWriter tokens(writer_, *this, true);
      tokens.WriteFormula(*cell);
      tokens.Finish();
    }
    record_.EndWrite(workbookData_);
    // The anchor's FORMULA record is followed directly by the ARRAY record with the covered area
    // and the expression. It must come before any STRING record.
    if (inArray == 1 && array) {
      record_.BeginWrite(xls::kArray);
      writer_.WriteWord(XlsRow(arrayArea.Top));
      writer_.WriteWord(XlsRow(arrayArea.Bottom));
      writer_.WriteByte(uint8_t(XlsColumn(arrayArea.Left)));
      writer_.WriteByte(uint8_t(XlsColumn(arrayArea.Right)));
      writer_.WriteWord(3);
      writer_.WriteInteger(0);
      XLSFormulaWriter tokens(writer_, *this, true);
      tokens.WriteFormula(*formula, false, row, column);
      tokens.Finish();
      record_.EndWrite(workbookData_);
    }
    // A reader takes the STRING record as the result of the formula just before it, so no other
    // cell's record may come between them.
    if (text) {
      record_.BeginWrite(xls::kString);
      writer_.XLS_WriteSimpleString(shownText, 2);
      record_.EndWrite(workbookData_);
    }
    return;
  }
  switch (type) {
    case T::cdtBlank:
      head(0x0201);
      break;
    case T::cdtBoolean:
      // Booleans and errors share the BOOLERR record: the first byte is the value or the error
      // code, the second is 0 for a Boolean and 1 for an error.
      head(0x0205);
      writer_.WriteByte(cell->GetAsBoolean() ? 1 : 0);
      writer_.WriteByte(0);
      break;
    case T::cdtError:
      head(0x0205);
      writer_.WriteByte(xls::ErrorCode(cell->GetAsError()));
      writer_.WriteByte(1);
      break;
    case T::cdtString: {
      // The cell stores only the index of its text in the shared string table. A string missing
      // from the table leaves the cell out, and the return comes before head so that no record is
      // left open.
      const auto it = sharedStrings_.find(cell->GetAsSharedString());
      if (it == sharedStrings_.end()) return;
      head(0x00FD);
      writer_.WriteInteger(int32_t(it->second));
      break;
    }
    default:
      if (!XlsIsNumber(type)) return;
      head(0x0203);
      // Currency is held as an integer count of ten-thousandths: 125,000 is written as 12.5. The
      // other numeric types, dates among them, are written from their double value.
      writer_.WriteDouble(type == T::cdtCurrency ? double(cell->GetAsCurrency()) / 10000.0
                                                 : cell->GetAsFloat());
      break;
  }
  record_.EndWrite(workbookData_);
}

void SpreadSheetXLSWriter::WriteCells() {
  // Rows are linked in ascending order, so the first one past the limit ends the walk.
  for (SpreadSheetTableRow* row = currentSheet_->Rows().First(); row && row->Index() <= kXlsLastRow;
       row = row->Next()) {
    if (!row->Cells()) continue;
    for (SpreadSheetCell* cell = row->Cells()->First(); cell;) {
      // Each step either consumes a whole run of blanks or passes one cell to WriteCell, which
      // also handles a lone blank and skips columns beyond the format.
      SpreadSheetCell* after = WriteBlankCells(cell);
      if (after != cell) {
        cell = after;
        continue;
      }
      WriteCell(cell);
      cell = cell->Next();
    }
  }
}

void SpreadSheetXLSWriter::WritePane() {
  const int32_t column = currentSheet_->FrozenColumn(), row = currentSheet_->FrozenRow();
  if (column < 0 && row < 0) return record_.Cancel();
  // Frozen indexes name the last frozen column and row, so adding 1 gives the counts, and -1 turns
  // into 0. With column 0 and row 1 frozen the record is 1, 2, 2, 1 and pane 0.
  writer_.WriteWord(uint16_t(column + 1));
  writer_.WriteWord(uint16_t(row + 1));
  // The first row and column visible in the scrolling part are those right after the frozen ones,
  // hence the same two numbers in reverse order.
  writer_.WriteWord(uint16_t(row + 1));
  writer_.WriteWord(uint16_t(column + 1));
  // The active pane is the scrolling one: 0 (lower right) with both axes frozen, 1 (upper right)
  // with columns only, 2 (lower left) with rows only.
  writer_.WriteWord(column >= 0 && row >= 0 ? 0 : column >= 0 ? 1 : 2);
}

void SpreadSheetXLSWriter::WriteSelection() {
  SpreadSheetTableViewSelection& s = currentSheet_->Selection();
  const int32_t row = s.FocusedRow(), column = s.FocusedColumn();
  std::vector<core::Rect> ranges;
  for (int32_t i = 0; i < s.Count(); ++i) ranges.push_back(s.Items(i));
  // The record needs at least one range, so with nothing selected the focused cell stands as a
  // range of its own.
  if (ranges.empty()) ranges.push_back({column, row, column, row});
  // The active range is the one holding the active cell (MS-XLS).
  size_t active = 0;
  // There is no early exit, so if ranges overlap the last one holding the focused cell is chosen.
  // If none holds it, index 0 remains.
  for (size_t i = 0; i < ranges.size(); ++i)
    if (column >= ranges[i].Left && column <= ranges[i].Right && row >= ranges[i].Top &&
        row <= ranges[i].Bottom)
      active = i;
  writer_.WriteByte(3);
  writer_.WriteWord(XlsRow(row));
  writer_.WriteWord(XlsColumn(column));
  writer_.WriteWord(uint16_t(active));
  writer_.WriteWord(uint16_t(ranges.size()));
  for (const core::Rect& r : ranges)
    writer_.XLS_WriteSimpleRef(
        {XlsColumn(r.Left), XlsRow(r.Top), XlsColumn(r.Right), XlsRow(r.Bottom)});
}

void SpreadSheetXLSWriter::WriteHyperlinks() {
  for (SpreadSheetHyperlink* link = currentSheet_->Hyperlinks().First(); link;
       link = link->Next()) {
    if (!link->IsAreaCorrect()) continue;
    const Area area = link->GetArea();
    record_.BeginWrite(xls::kHLink);
    writer_.XLS_WriteRef(area);
    BIFFHyperlinkHelper::Write(writer_, *link);
    record_.EndWrite(workbookData_);
    // The tip has a record of its own after the link's and repeats the area, which is what ties
    // the two together. It is written only when a tip was assigned.
    if (!HasValue(link->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havScreenTip))
      continue;
    record_.BeginWrite(xls::kHLinkTooltip);
    // Again the record's own id, the value of kHLinkTooltip, at the start of the body.
    writer_.WriteWord(0x0800);
    writer_.XLS_WriteRef(area);
    // Written as plain UTF-16 units closed by a zero word, with no length in front.
    for (char16_t c : link->ScreenTip()) writer_.WriteWord(c);
    writer_.WriteWord(0);
    record_.EndWrite(workbookData_);
  }
}

void SpreadSheetXLSWriter::WriteMergedCells() {
  // The areas are gathered first because each record begins with its count, and the list's own
  // count would include the ones skipped here.
  std::vector<core::Rect> areas;
  SpreadSheetMergedCellList& merged = currentSheet_->MergedCells();
  for (int32_t i = 0; i < merged.Count(); ++i) {
    const Area& a = merged.Items(i)->GetArea();
    if (a.Left > kXlsLastColumn || a.Top >= kXlsLastRow) {
      // Counts merges that this format cannot hold, apart from the areas skipped below.
      ++droppedMergedAreas_;
      continue;
    }
    // An area of a single cell merges nothing and one with a negative corner has no place in the
    // file. Neither adds to the dropped count.
    if (a.Left < 0 || a.Top < 0 || (a.Left == a.Right && a.Top == a.Bottom)) continue;
    areas.push_back(a);
  }
  // At most 1,020 areas a record.
  for (size_t at = 0; at < areas.size(); at += 1020) {
    // 2,500 areas make records of 1,020, 1,020 and 460. With no areas the loop does not run and no
    // record is written.
    const size_t count = std::min<size_t>(1020, areas.size() - at);
    record_.BeginWrite(xls::kMergeCells);
    writer_.WriteWord(uint16_t(count));
    for (size_t i = at; i < at + count; ++i) writer_.XLS_WriteRef(areas[i]);
    record_.EndWrite(workbookData_);
  }
}

}  // namespace qv::sheet
