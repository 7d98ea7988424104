// The XML Spreadsheet data of a copy.
#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"

#include <algorithm>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

// Writes one area of one sheet as an XML Spreadsheet document and pastes such a document onto a
// sheet. The writer fixes its area once, in the constructor, and its overrides use that same area
// for the styles, the cells and the choice of formulas that may travel. A paste measures the
// document and checks the destination first, then clears, reads and merges borders within one
// update of the sheet.
SpreadSheetXMLSSClipboardFormatWriter::SpreadSheetXMLSSClipboardFormatWriter(
    CustomSpreadSheet* book, core::Stream& stream, SpreadSheetTableView& sheet, const Area& area)
    : SpreadSheetXMLSSWriter(book, stream), sheet_(sheet), area_(area) {
  const Area used = sheet.Dimensions();
  // The left and top are the lower limits: columns 7 to 9 with a used range ending at 5 give
  // column 7 alone, not an inverted area.
  area_.Right = std::max(std::min(area.Right, used.Right), area.Left);
  area_.Bottom = std::max(std::min(area.Bottom, used.Bottom), area.Top);
}

// A formula that is not a SpreadSheetFormula is refused; one without references passes. The cut
// area counts: with A1:D101 cut to row index 5, a reference to A50 (row index 49) is outside.
bool SpreadSheetXMLSSClipboardFormatWriter::CanWriteFormula(SpreadSheetCustomFormula* formula) {
  auto* cellFormula = dynamic_cast<SpreadSheetFormula*>(formula);
  if (!cellFormula) return false;
  bool inside = true;
  cellFormula->EnumReferences(
      [&](const Area& reference, LinkedObject* sheet, SpreadSheetFormulaToken*) {
        // A reference to another sheet counts as outside.
        if (sheet && sheet != static_cast<LinkedObject*>(&sheet_)) inside = false;
        if (reference.Left < area_.Left || reference.Top < area_.Top ||
            reference.Right > area_.Right || reference.Bottom > area_.Bottom)
          inside = false;
      },
      true);
  return inside;
}

void SpreadSheetXMLSSClipboardFormatWriter::PopulateStyles() {
  SpreadSheetXMLSSWriter::PopulateStyles(sheet_, area_);
}

void SpreadSheetXMLSSClipboardFormatWriter::WriteWorksheets(XmlStreamWriter& w) {
  WriteWorksheet(w, sheet_, area_);
}

// Sides run left, top, right, bottom (0 to 3), and the step tables follow that order. Only cells
// of the area change, but a neighbour may lie outside it.
void MergeInsertedCellBorders(SpreadSheetTableView& sheet, const Area& area) {
  using BS = SpreadSheetCellBorderStyle;
  static constexpr int kDRow[] = {0, -1, 0, 1};
  static constexpr int kDColumn[] = {-1, 0, 1, 0};
  SpreadSheetCellStyles& styles = sheet.SpreadSheet()->CellStyles();
  std::vector<SpreadSheetCell*> cells;
  sheet.ForEachCell(area, [&](SpreadSheetCell* cell) { cells.push_back(cell); });
  for (SpreadSheetCell* cell : cells) {
    const SpreadSheetBordersHandle* own = cell->StyleHandle()->Borders();
    SpreadSheetBordersHandle* borders = nullptr;
    for (int s = 0; s < kBorderCount; ++s) {
      if (own->BorderStyle[static_cast<size_t>(s)] != BS::sscbsDefault) continue;
      const int32_t r = cell->RowIndex() + kDRow[s], c = cell->ColumnIndex() + kDColumn[s];
      SpreadSheetCell* neighbour = r < 0 || c < 0 ? nullptr : sheet.GetCell(r, c);
      if (!neighbour) continue;
      // The neighbour's side that touches this one: for left (0) it is right (2), for bottom (3)
      // it is (3 + 2) % 4 = 1, top.
      const auto o = static_cast<size_t>((s + 2) % kBorderCount);
      const SpreadSheetBordersHandle* other = neighbour->StyleHandle()->Borders();
      if (!borders) borders = own->Clone();
      borders->BorderStyle[static_cast<size_t>(s)] = other->BorderStyle[o];
      borders->BorderColor[static_cast<size_t>(s)] = other->BorderColor[o];
    }
    if (!borders) continue;
    // A neighbour whose side is also default gives nothing new; the copy is still owned here, so
    // it is freed.
    if (borders->IsEqual(*own)) {
      delete borders;
      continue;
    }
    SpreadSheetBordersHandle* interned = styles.Borders().AddBorders(borders);
    SpreadSheetCellStyleHandle* copy = cell->StyleHandle()->Clone();
    copy->SetBorders(interned);
    cell->SetStyleHandle(styles.AddStyle(copy));
  }
}

void PasteXMLSpreadsheet(SpreadSheetTableView& sheet, const std::vector<uint8_t>& document,
                         int32_t row, int32_t column, SpreadSheetClipboardPasteOptions options) {
  using PO = SpreadSheetClipboardPasteOption;
  const auto with = [&](PO option) {
    options = static_cast<SpreadSheetClipboardPasteOptions>(options | static_cast<uint8_t>(option));
  };
  // Completed before the clearing step, which looks at the values option: pasting formulas must
  // clear old values too.
  if (HasPasteOption(options, PO::cpoFormulas)) with(PO::cpoValues);
  if (HasPasteOption(options, PO::cpoStyles)) with(PO::cpoNumberFormatting);
  core::MemoryStream probe(document);
  const Area data = SpreadSheetXMLSSReader::GetDataArea(probe);
  const core::Point anchor{std::max(column, 0), std::max(row, 0)};
  // Reckoned in 64 bits, so that a far anchor plus a wide document cannot overflow before the
  // limit check.
  const int64_t right = int64_t{anchor.X} + data.Right - data.Left;
  const int64_t bottom = int64_t{anchor.Y} + data.Bottom - data.Top;
  if (right > kMaxColumnIndex || bottom > kMaxRowIndex)
    throw SpreadSheetError(u"The pasted data does not fit on the sheet");
  const Area target{anchor.X, anchor.Y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
  // Comes before BeginUpdate: if it throws, no update is left open and the merged areas are
  // untouched.
  sheet.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, target);
  sheet.BeginUpdate();
  try {
    sheet.MergedCells().DeleteItemsInArea(target, true);
    if (!HasPasteOption(options, PO::cpoSkipBlanks)) {
      SpreadSheetTableViewClearCellsOptions clear = 0;
      const auto add = [&](SpreadSheetTableViewClearCellsOption o) {
        clear = static_cast<SpreadSheetTableViewClearCellsOptions>(clear | static_cast<uint8_t>(o));
      };
      if (HasPasteOption(options, PO::cpoComments))
        add(SpreadSheetTableViewClearCellsOption::ccoComments);
      if (HasPasteOption(options, PO::cpoValues)) {
        add(SpreadSheetTableViewClearCellsOption::ccoValues);
        // Links go only when both values and styles are pasted.
        if (HasPasteOption(options, PO::cpoStyles))
          add(SpreadSheetTableViewClearCellsOption::ccoHyperlinks);
      }
      if (clear) sheet.ClearCellsCore(target, clear);
    }
    core::MemoryStream stream(document);
    SpreadSheetXMLSSClipboardFormatReader reader(sheet.SpreadSheet(), stream);
    reader.Settings().TargetView = &sheet;
    reader.Settings().TargetAnchor = anchor;
    reader.Settings().ActualDataArea = target;
    reader.Settings().Options = options;
    reader.ReadData();
    // Has to follow the read, since it looks for sides still default in the styles the reader has
    // set.
    if (HasPasteOption(options, PO::cpoStyles)) MergeInsertedCellBorders(sheet, target);
  } catch (...) {
    sheet.EndUpdate();
    throw;
  }
  sheet.EndUpdate();
}

}  // namespace qv::sheet
