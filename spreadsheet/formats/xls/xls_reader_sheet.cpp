// The sheet records of the XLS reader: rows and columns with their sizes, styles and
// outline groups, default sizes, and the view: window options, frozen panes, selection and
// zoom.
#include <algorithm>

#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/column_width_helper.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// a × b / c rounded half away from zero (c > 0).
int32_t XlsMulDiv(int64_t a, int64_t b, int64_t c) {
  // The product is formed in 64 bits, so a word times a digit width cannot overflow. Half of c is
  // added to the magnitude before truncating: 5 × 1 / 2 gives 6 / 2 = 3, and -5 × 1 / 2 gives -3.
  const int64_t p = a * b;
  return int32_t(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

int32_t XlsTwipsToPixels(uint32_t twips) {
  return ValueUnitsHelper::PointsToPixels(twips / 20.0);
}

}  // namespace

void SpreadSheetXLSReader::ReadRow() {
  if (!currentSheet_) return;
  const uint16_t index = reader_->WordAt(0);
  const uint16_t options = reader_->WordAt(12);
  const uint16_t height = reader_->WordAt(6);
  // The style index is read only when bit 0x0080 says the row has one; the 0 passed otherwise is
  // ignored, because StoreRow tests the same bit.
  StoreRow(index, options, height, options & 0x0080 ? reader_->WordAt(14) : 0);
}

void SpreadSheetXLSReader::StoreRow(uint16_t index, uint16_t options, uint16_t height,
                                    uint16_t xf) {
  if (!currentSheet_) return;
  SpreadSheetTableRows& rows = currentSheet_->Rows();
  SpreadSheetTableRow* row = rows.CreateRow(index);
  const bool hidden = options & 0x0020;
  // The low three bits are the outline level, 0 for a row in no group. A stored level of 1 is
  // passed on as 0.
  if (const uint16_t level = options & 7; level != 0)
    SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, index, level - 1);
  // The collapse mark sits on the row after its group, so a mark on row 10 looks for a group at
  // row 9. The group's own rows must be stored first, or nothing is found and the mark is lost.
  if ((options & 0x0010) && index > 0)
    if (SpreadSheetTableItemGroup* group = rows.Groups().Find(index - 1))
      group->SetCollapsedByUser(true);
  // The top bit is not part of the height: 0x812C is masked to 0x012C, which is 300 twips or 15
  // points.
  const int32_t pixels = XlsTwipsToPixels(height & 0x7FFF);
  if (options & 0x0080)
    if (SpreadSheetCellStyleHandle* style = StyleAt(xf & 0x0FFF)) row->Style().SetHandle(style);
  row->RestoreState(pixels, false, options & 0x0040, !hidden);
}

// One record describes a run of columns with the same width, style and options. The run is
// expanded column by column, then the outline bits are applied to it as a whole.
void SpreadSheetXLSReader::ReadColInfo() {
  if (!currentSheet_) return;
  // Columns beyond the format's last are brought back to it.
  const int32_t first = std::min<int32_t>(reader_->WordAt(0), xls::kLastColumn);
  const int32_t last = std::min<int32_t>(reader_->WordAt(2), xls::kLastColumn);
  // After the clamp a run wholly beyond the format still names the last column, so what is dropped
  // here is a run with its ends reversed.
  if (first > last) return;
  const uint16_t width = reader_->WordAt(4);
  const uint16_t xf = reader_->WordAt(6);
  const uint16_t options = reader_->WordAt(8);
  SpreadSheetTableColumns& columns = currentSheet_->Columns();
  // Widths are in 1/256 of a character: with a digit 7 pixels wide, 2560 is 10 characters or 70
  // pixels. The digit is that of the workbook's first font only once PrepareCommonData has run.
  const int32_t pixels = XlsMulDiv(width, ColumnWidthHelper().MaxDigitWidth(), 256);
  SpreadSheetCellStyleHandle* style = StyleAt(xf);
  for (int32_t c = first; c <= last; ++c) {
    SpreadSheetTableColumn* column = columns.CreateColumn(c);
    if (style) column->Style().SetHandle(style);
    column->RestoreState(pixels, false, true, !(options & 0x0001));
  }
  // Bits 8 to 10 hold the level: options of 0x0200 give level 2, passed on as 1 for the whole run.
  if (const uint16_t level = (options >> 8) & 7; level != 0)
    SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(columns, first, level - 1, last);
  // As with rows, the mark belongs to the group that ends just before this run.
  if ((options & 0x1000) && first > 0)
    if (SpreadSheetTableItemGroup* group = columns.Groups().Find(first - 1))
      group->SetCollapsedByUser(true);
}

// Each character counts as the widest digit plus one pixel: 8 characters of a 7-pixel digit give 8
// × 8 = 64 pixels.
void SpreadSheetXLSReader::ReadDefColWidth() {
  if (!currentSheet_) return;
  currentSheet_->Options().SetDefaultColumnWidth(reader_->WordAt(0) *
                                                 (ColumnWidthHelper().MaxDigitWidth() + 1));
}

// Sets the same option as ReadDefColWidth, but from 1/256 of a character, so the later of the two
// records in a sheet decides.
void SpreadSheetXLSReader::ReadStandardWidth() {
  if (!currentSheet_) return;
  currentSheet_->Options().SetDefaultColumnWidth(
      XlsMulDiv(reader_->WordAt(0), ColumnWidthHelper().MaxDigitWidth(), 256));
}

void SpreadSheetXLSReader::ReadDefaultRowHeight() {
  if (!currentSheet_) return;
  currentSheet_->Options().SetDefaultRowHeight(XlsTwipsToPixels(reader_->WordAt(2)));
}

// Besides the view options this sets frozen_, which ReadPane tests, so it has to run before the
// sheet's pane is read.
void SpreadSheetXLSReader::ReadWindow2() {
  if (!currentSheet_) return;
  const uint16_t options = reader_->WordAt(0);
  using S = SpreadSheetTableViewOptions;
  const auto set = [&](S::Setting s, bool on) {
    currentSheet_->Options().Set(s, on ? DefaultBoolean::bTrue : DefaultBoolean::bFalse);
  };
  set(S::ShowFormulas, options & 0x0001);
  set(S::GridLines, options & 0x0002);
  set(S::Headers, options & 0x0004);
  set(S::ZeroValues, options & 0x0010);
  set(S::RightToLeftLayout, options & 0x0040);
  frozen_ = options & 0x0008;
  // The colour is used when bit 0x0020 is clear and the record is long enough. It is an option of
  // the workbook, not the sheet, so the last sheet that gives one decides. Index 0, 64 or one
  // outside the palette changes nothing.
  if (!(options & 0x0020) && reader_->Size() >= 10) {
    const uint32_t index = reader_->WordAt(6);
    if (index != 0 && index != 64 && GetColor(index) != clDefault)
      SpreadSheet()->OptionsView().SetGridLineColor(GetColor(index));
  }
}

// The record counts the frozen columns and rows, while FreezePanes gets the index of the last one,
// or -1 for none: x = 2 and y = 0 pass column 1 and row -1. Panes that are not frozen are skipped.
void SpreadSheetXLSReader::ReadPane() {
  if (!currentSheet_ || !frozen_) return;
  const uint16_t x = reader_->WordAt(0), y = reader_->WordAt(2);
  // The column stops one short of the format's last, so that a column is left to scroll.
  const int32_t column = x == 0 ? -1 : std::min<int32_t>(x - 1, xls::kLastColumn - 1);
  const int32_t row = y == 0 ? -1 : int32_t(y) - 1;
  currentSheet_->FreezePanes(row, column);
}

void SpreadSheetXLSReader::ReadSelection() {
  if (!currentSheet_) return;
  const uint16_t row = reader_->WordAt(1), column = reader_->WordAt(3);
  const uint16_t count = reader_->WordAt(7);
  reader_->Seek(9);
  // The full length of the list is asked for before the selection is cleared, so that a count too
  // large for the record is met ahead of BeginUpdate.
  reader_->Need(size_t(count) * 6);
  SpreadSheetTableViewSelection& selection = currentSheet_->Selection();
  selection.BeginUpdate();
  selection.Clear();
  const int32_t focusColumn = std::min<int32_t>(column, xls::kLastColumn);
  bool added = false;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t top = reader_->ReadWord(), bottom = reader_->ReadWord();
    const uint8_t left = reader_->ReadByte(), right = reader_->ReadByte();
    // The range has been read in full by now, so skipping a reversed one leaves the position at
    // the next.
    if (top > bottom || left > right) continue;
    // Each range joins the others; the focus stays on the active cell.
    selection.Add(Area{left, top, right, bottom}, SpreadSheetShiftState::Ctrl, row, focusColumn);
    added = true;
  }
  // Clear has dropped the old selection, and without a usable range no Add has placed the focus,
  // so it is set here.
  if (!added) selection.SetFocused(row, focusColumn, SpreadSheetShiftState::None);
  selection.EndUpdate();
}

void SpreadSheetXLSReader::ReadScl() {
  if (!currentSheet_) return;
  // The zoom is a fraction: 3 over 4 gives 75 percent. A zero denominator gives -1 in place of a
  // division by zero.
  const uint16_t numerator = reader_->WordAt(0), denominator = reader_->WordAt(2);
  currentSheet_->Options().SetZoomFactor(denominator == 0 ? -1
                                                          : XlsMulDiv(100, numerator, denominator));
}

// ---- Page setup and protection -------------------------------------------------------------

void SpreadSheetXLSReader::ReadSetup() {
  if (!currentSheet_) return;
  SpreadSheetTableViewOptionsPrint& print = currentSheet_->OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  page.Paper().SetSizeID(reader_->WordAt(0));
  page.SetScale(reader_->WordAt(2));
  page.SetFirstPageNumber(reader_->WordAt(4));
  // The fit counts are stored next to the scale whatever the mode; ReadWsBool sets the mode that
  // chooses between them.
  page.SetFitToWidth(reader_->WordAt(6));
  page.SetFitToHeight(reader_->WordAt(8));
  const uint16_t options = reader_->WordAt(10);
  using Orientation = SpreadSheetTableViewOptionsPrintPageOrientation;
  using Order = SpreadSheetTableViewOptionsPrintPrintingPageOrder;
  page.SetOrientation(options & 0x0002 ? Orientation::oppoPortrait : Orientation::oppoLandscape);
  SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
  printing.PageOrder = options & 0x0001 ? Order::opppOverThenDown : Order::opppDownThenOver;
  printing.BlackAndWhite = options & 0x0008 ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
  printing.Draft = options & 0x0010 ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
  // The two margins and the copy count end at byte 34. A shorter record leaves them as they are;
  // the four side margins come through ReadMargin.
  if (reader_->Size() >= 34) {
    using M = SpreadSheetTableViewOptionsPrintPageMargins;
    page.Margins().SetValue(M::Header, reader_->DoubleAt(16));
    page.Margins().SetValue(M::Footer, reader_->DoubleAt(24));
    printing.Copies = reader_->WordAt(32);
  }
}

void SpreadSheetXLSReader::ReadHeaderFooter() {
  if (!currentSheet_) return;
  const bool header = record_->ID() == xls::kHeader;
  // An empty record, or one of a count alone, keeps the text there is.
  if (reader_->Size() <= (header ? 3u : 2u)) return;
  const core::String text = reader_->ReadLongString();
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = currentSheet_->OptionsPrint().HeaderFooter();
  SpreadSheetHeaderFooterHelper::Parse(header ? hf.CommonHeader() : hf.CommonFooter(), text);
}

// One handler serves four records and the ID picks the side. An ID other than left, right or top
// counts as bottom, so it must be called for margin records only.
void SpreadSheetXLSReader::ReadMargin() {
  if (!currentSheet_) return;
  using M = SpreadSheetTableViewOptionsPrintPageMargins;
  const uint16_t id = record_->ID();
  const M::Margin margin = id == xls::kLeftMargin    ? M::Left
                           : id == xls::kRightMargin ? M::Right
                           : id == xls::kTopMargin   ? M::Top
                                                     : M::Bottom;
  currentSheet_->OptionsPrint().Page().Margins().SetValue(margin, reader_->DoubleAt(0));
}

void SpreadSheetXLSReader::ReadPrintOption() {
  if (!currentSheet_) return;
  // Exactly 1 means true; another value is stored as an explicit false, not as the default.
  const DefaultBoolean value =
      reader_->WordAt(0) == 1 ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
  SpreadSheetTableViewOptionsPrint& print = currentSheet_->OptionsPrint();
  switch (record_->ID()) {
    case xls::kHCenter:
      print.Printing().HorizontalCentered = value;
      break;
    case xls::kVCenter:
      print.Printing().VerticalCentered = value;
      break;
    case xls::kPrintHeaders:
      print.Source().SetHeaders(value);
      break;
    default:
      print.Source().SetGridLines(value);
      break;
  }
}

void SpreadSheetXLSReader::ReadWsBool() {
  if (!currentSheet_) return;
  const uint16_t options = reader_->WordAt(0);
  using Scale = SpreadSheetTableViewOptionsPrintPageScaleMode;
  currentSheet_->OptionsPrint().Page().SetScaleMode(options & 0x0100 ? Scale::oppsmFitToPage
                                                                     : Scale::oppsmAdjustToScale);
  using Position = SpreadSheetTableItemGroupExpandButtonPosition;
  // A set bit puts the expand button at the end of the group, a clear one at its start; rows and
  // columns have a bit each.
  currentSheet_->Rows().Groups().SetExpandButtonPosition(
      options & 0x0040 ? Position::gebpGroupFinish : Position::gebpGroupStart);
  currentSheet_->Columns().Groups().SetExpandButtonPosition(
      options & 0x0080 ? Position::gebpGroupFinish : Position::gebpGroupStart);
}

void SpreadSheetXLSReader::ReadPageBreaks() {
  if (!currentSheet_) return;
  const uint16_t count = reader_->ReadWord();
  // Each break takes six bytes: its position, then four bytes that are skipped. Ten breaks need 60
  // bytes after the count.
  reader_->Need(size_t(count) * 6);
  std::vector<uint32_t> breaks;
  breaks.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    breaks.push_back(reader_->ReadWord());
    reader_->Skip(4);
  }
  SpreadSheetTableViewOptionsPrintPagination& pagination =
      currentSheet_->OptionsPrint().Pagination();
  if (record_->ID() == xls::kHorizontalPageBreaks)
    pagination.SetRowPageBreaks(std::move(breaks));
  else
    pagination.SetColumnPageBreaks(std::move(breaks));
}

void SpreadSheetXLSReader::ReadFeatHdr() {
  if (!currentSheet_) return;
  const auto fail = [this] {
    DoError(SpreadSheetText(u"sqeSpreadSheetInternalError") + u"\"%s\"",
            SpreadSheetMessageType::ssmtError);
  };
  if (reader_->WordAt(0) != xls::kFeatHdr) return fail();
  if (reader_->WordAt(12) != 2) return;  // only the enhanced protection is read
  if (reader_->ByteAt(14) != 1) return fail();
  const uint32_t size = reader_->IntegerAt(15);
  // The flags are read for these two sizes; with another the permissions stay untouched.
  if (size != 0xFFFFFFFFu && size != 4) return;
  const uint32_t flags = reader_->IntegerAt(19);
  using P = SpreadSheetSheetPermission;
  const std::pair<P, uint32_t> bits[] = {
      {P::AllowEditContainers, 0x0001}, {P::AllowFormatCells, 0x0004},
      {P::AllowResizeColumns, 0x0008},  {P::AllowResizeRows, 0x0010},
      {P::AllowInsertColumns, 0x0020},  {P::AllowInsertRows, 0x0040},
      {P::AllowEditHyperlinks, 0x0080}, {P::AllowDeleteColumns, 0x0100},
      {P::AllowDeleteRows, 0x0200},     {P::AllowSelectLockedCells, 0x0400},
      {P::AllowSort, 0x0800},           {P::AllowSelectUnlockedCells, 0x4000}};
  // Every permission in the table is written, whether its bit is set or not: flags of 0x0401 allow
  // AllowEditContainers and AllowSelectLockedCells and turn the other ten off.
  for (const auto& [permission, bit] : bits)
    currentSheet_->OptionsProtection().SetPermission(permission, flags & bit);
}

}  // namespace qv::sheet
