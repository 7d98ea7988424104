// The older cell-data stream: reading its layout and its cell step.
#include "spreadsheet/formats/clipboard/older_cell_data_stream.h"

#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// The version the cell records of this layout were written with.
constexpr int32_t kOlderCellDataVersion = 7;
// A position's record holds at least its two reserved integers and two flags.
constexpr int64_t kMinPositionRecordBytes = 10;

// Edges are inclusive, so a single cell (Left equal to Right, Top equal to Bottom) passes, while a
// negative or inverted area does not.
bool OlderAreaInsideSheet(const Area& a) {
  return a.Left >= 0 && a.Top >= 0 && a.Left <= a.Right && a.Top <= a.Bottom &&
         a.Right <= kMaxColumnIndex && a.Bottom <= kMaxRowIndex;
}

}  // namespace

// Reads front to back without seeking, so each field has to be consumed in this order, reserved
// ones too, or whatever follows is misread.
SpreadSheetPasteCellDataFromStreamHelper::SpreadSheetPasteCellDataFromStreamHelper(
    core::Stream& stream) {
  // Only the cells stream holds version 7 records; the styles are the binary content's.
  Reader r(stream, kOlderCellDataVersion);
  try {
    Area data = kInvalidArea;
    // Zero here means the stream has no cell data: data stays kInvalidArea and reading goes
    // straight to the extension marker.
    if (r.ReadCardinal() != 0) {
      data = r.ReadRect();
      if (!OlderAreaInsideSheet(data)) Invalid();
      const int32_t count = r.ReadCount(16);
      for (int32_t i = 0; i < count; ++i) {
        const Area m = r.ReadRect();
        // Containment and orientation are tested separately, because an inverted merge could still
        // have its edges within the data. Merges are kept relative to the data's corner: with data
        // {2,2,5,7}, a merge {3,2,4,2} is stored as {1,0,2,0}.
        if (!AreaContainsArea(data, m) || m.Left > m.Right || m.Top > m.Bottom) Invalid();
        mergedCells_.push_back(
            {m.Left - data.Left, m.Top - data.Top, m.Right - data.Left, m.Bottom - data.Top});
      }
      // The three blocks come in this fixed order, each preceded by its byte count; a count of
      // zero leaves an empty stream.
      for (core::MemoryStream* nested : {&styles_, &cells_, &containers_})
        *nested = core::MemoryStream(r.ReadBytes(r.ReadCount(1)));
      // Zero ends the array formulas at once, with no count after it; any other value must cover
      // at least the four bytes of the count.
      const int32_t total = r.ReadInteger();
      if (total != 0) {
        if (total < 4) Invalid();
        const int32_t count = r.ReadCount(28);
        for (int32_t i = 0; i < count; ++i) {
          SpreadSheetBinaryClipboardFormatArrayFormulaInfo info;
          info.RowOffset = r.ReadInteger();
          info.ColumnOffset = r.ReadInteger();
          info.Anchor.X = r.ReadInteger();
          info.Anchor.Y = r.ReadInteger();
          info.Formula = r.ReadWideString();
          info.Size.Width = r.ReadInteger();
          info.Size.Height = r.ReadInteger();
          // Offsets count from the data's corner and edges are inclusive: column offset 1 with
          // width 2 covers columns 1 to 2. The anchor, by contrast, is checked as a cell of the
          // sheet, row first.
          const Area part{info.ColumnOffset, info.RowOffset,
                          static_cast<int32_t>(int64_t{info.ColumnOffset} + info.Size.Width - 1),
                          static_cast<int32_t>(int64_t{info.RowOffset} + info.Size.Height - 1)};
          const Area size{0, 0, data.Right - data.Left, data.Bottom - data.Top};
          if (info.Size.Width < 1 || info.Size.Height < 1 || !AreaContainsArea(size, part) ||
              part.Left < 0 || part.Top < 0 || !IsValidCell(info.Anchor.Y, info.Anchor.X))
            Invalid();
          arrayFormulas_.push_back(std::move(info));
        }
      }
      // One record per position: the stream must be able to hold them all.
      const int64_t positions = int64_t{AreaColumnCount(data)} * AreaRowCount(data);
      if (cells_.Size() > 0 && positions * kMinPositionRecordBytes > cells_.Size()) Invalid();
    }
    originalArea_ = data;
    // Marker 2 announces the extension; any other value ends the reading here, and the original
    // area remains the data area. Sub-versions below 3 carry no mode and count as a copy, 3 adds
    // mode and sheet identifier, and later ones add a second marker whose value 3 announces
    // comments.
    if (r.ReadInteger() == 2) {
      r.ReadInteger();  // reserved
      const int32_t subVersion = r.ReadInteger();
      originalArea_ = r.ReadRect();
      if (!OlderAreaInsideSheet(originalArea_)) Invalid();
      mode_ = SpreadSheetClipboardCopyMode::ccmCopy;
      if (subVersion >= 3) {
        mode_ = r.ReadEnum<SpreadSheetClipboardCopyMode>(3);
        viewID_ = r.ReadWideString();
      }
      if (subVersion > 3 && r.ReadInteger() == 3)
        comments_ = core::MemoryStream(r.ReadBytes(r.ReadCount(1)));
    }
    // The data area is moved to the origin, so {2,2,5,7} becomes {0,0,3,5}. The negative edges of
    // the empty case are what CheckRecords tests before it reads records.
    dataArea_ = data == kInvalidArea ? Area{0, 0, -1, -1}
                                     : Area{0, 0, data.Right - data.Left, data.Bottom - data.Top};
  } catch (const SpreadSheetFormatError&) {
    Invalid();
  }
}

// Takes one record per target position, row by row, so the target must have the size of the data
// area. Reading starts where cells_ stands, which is why CheckRecords rewinds it when done.
void SpreadSheetPasteCellDataFromStreamHelper::PasteCells(
    SpreadSheetTableView& sheet, const std::vector<SpreadSheetCellStyleHandle*>& styles,
    SpreadSheetClipboardPasteOptions, const Area& target) {
  CustomSpreadSheet& book = *sheet.SpreadSheet();
  SpreadSheetFormulaAsTextInfoList formulas(&book);
  const bool unlock = sheet.Options().Protected();
  Reader r(cells_, kOlderCellDataVersion);
  try {
    for (int32_t row = target.Top; row <= target.Bottom; ++row)
      for (int32_t column = target.Left; column <= target.Right; ++column) {
        r.ReadInteger();
        r.ReadInteger();
        if (r.ReadBoolean()) {
          const int32_t index = r.ReadInteger();
          if (index < 0 || index >= static_cast<int32_t>(styles.size())) Invalid();
          SpreadSheetCell* cell = sheet.CreateCell(row, column);
          cell->SetStyleHandle(styles[static_cast<size_t>(index)]);
          cell->LoadFromStream(r, &formulas);
          if (unlock) cell->Style().SetLocked(false);
        } else if (SpreadSheetCell* cell = sheet.GetCell(row, column)) {
          cell->Clear();
          cell->SetStyleHandle(book.CellStyles().DefaultStyle());
        }
        if (r.ReadBoolean()) {
          SpreadSheetHyperlink* link = sheet.Hyperlinks().Add(row, column);
          // A link whose record fails to load is deleted before the error travels on, so no
          // half-read link stays on the sheet.
          try {
            link->LoadFromStream(r);
          } catch (...) {
            delete link;
            throw;
          }
          // Set after loading, so the link covers just this cell whatever its record held.
          link->SetArea({column, row, column, row});
        }
      }
  } catch (const SpreadSheetFormatError&) {
    Invalid();
  }
  // The flag is cleared before AddArrayFormulas runs, so formulas from cell records count as
  // ordinary ones and arrays come from their own section. References are resolved once the whole
  // target is filled, since a formula may refer to a cell pasted after it.
  for (int32_t i = 0; i < formulas.Count(); ++i) formulas.Items(i)->IsArray = false;
  AddArrayFormulas(formulas, sheet, target);
  formulas.ResolveReferences();
  MergeInsertedCellBorders(sheet, target);
}

// A dry run of the reads in PasteCells, so that a bad record late in the stream is found before
// the real sheet changes. One scratch cell takes the records in turn, and its formulas and links
// are dropped after each, so a large area does not pile them up.
void SpreadSheetPasteCellDataFromStreamHelper::CheckRecords(
    int32_t styleCount, SpreadSheetClipboardPasteOptions options) {
  CustomSpreadSheet book;
  SpreadSheetTableView& scratch = *book.ActiveSheetAsTable();
  book.BeginUpdate();  // nothing of the scratch workbook is reported or recalculated
  try {
    if (cells_.Size() > 0 && dataArea_.Right >= 0 && dataArea_.Bottom >= 0) {
      SpreadSheetFormulaAsTextInfoList formulas(&book);
      SpreadSheetCell* cell = scratch.CreateCell(0, 0);
      cells_.Seek(0, core::SeekOrigin::Begin);
      Reader r(cells_, kOlderCellDataVersion);
      const int64_t positions = int64_t{dataArea_.Right + 1} * (dataArea_.Bottom + 1);
      for (int64_t i = 0; i < positions; ++i) {
        r.ReadInteger();
        r.ReadInteger();
        if (r.ReadBoolean()) {
          const int32_t index = r.ReadInteger();
          if (index < 0 || index >= styleCount) Invalid();
          cell->LoadFromStream(r, &formulas);
          formulas.Clear();
        }
        if (r.ReadBoolean()) {
          SpreadSheetHyperlink* link = scratch.Hyperlinks().Add(0, 0);
          try {
            link->LoadFromStream(r);
          } catch (...) {
            delete link;
            throw;
          }
          delete link;
        }
      }
      // PasteCells reads from the current position and would otherwise start at the end.
      cells_.Seek(0, core::SeekOrigin::Begin);
    }
    CheckObjectRecords(scratch, options);
  } catch (const SpreadSheetError&) {
    book.EndUpdate();
    Invalid();
  }
  book.EndUpdate();
}

// Expects the four signature bytes to be consumed already.
SpreadSheetClipboardDataPtr ReadOlderCellDataStream(core::Stream& stream) {
  return std::make_shared<SpreadSheetPasteCellDataFromStreamHelper>(stream);
}

}  // namespace qv::sheet
