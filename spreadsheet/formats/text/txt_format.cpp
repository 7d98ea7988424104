// The plain-text table writer.
#include "spreadsheet/formats/text/txt_format.h"

#include <algorithm>

#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

SpreadSheetTXTFormatSettings& TXTFormatSettings() {
  static SpreadSheetTXTFormatSettings settings;
  return settings;
}

SpreadSheetTXTWriter::SpreadSheetTXTWriter(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomTextFormatWriter(book, stream), settings_(TXTFormatSettings()) {
  InitializeWithActiveSheet();
}

const platform::text::Encoding& SpreadSheetTXTWriter::GetEncoding() const {
  return settings_.Encoding ? *settings_.Encoding : platform::text::Encoding::Unicode();
}

void SpreadSheetTXTWriter::Initialize(SpreadSheetTableView* view, const Area& area) {
  SpreadSheetCustomTextFormatWriter::Initialize(view, area);
  alignCells_ = settings_.Separator.empty();
  AlignColumns = true;
}

void SpreadSheetTXTWriter::CalculateColumnWidths() {
  const Area& area = TableViewArea();
  columnWidths_.assign(static_cast<size_t>(CalculateColumnCount(area)) + 1, 0);
  SpreadSheetTableView* view = TableView();
  if (!view) return;
  shownTexts_.clear();
  shownCells_.clear();
  nextShown_ = 0;
  const auto raise = [&](int32_t sourceColumn, int32_t width) {
    int32_t column = 0;
    if (!TryGetOutputColumnIndex(sourceColumn, column) || column < 0 ||
        static_cast<size_t>(column) >= columnWidths_.size())
      return;
    int32_t& current = columnWidths_[static_cast<size_t>(column)];
    current = std::max(current, width);
  };
  for (auto* row = static_cast<SpreadSheetTableRow*>(view->Rows().FindNearest(area.Top, true));
       row && row->Index() <= area.Bottom; row = row->Next()) {
    if ((SkipHiddenCells && !row->Visible()) || !row->Cells()) continue;
    for (auto* cell = static_cast<SpreadSheetCell*>(row->Cells()->FindNearest(area.Left, true));
         cell && cell->ColumnIndex() <= area.Right;
         cell = static_cast<SpreadSheetCell*>(cell->NextItem())) {
      int32_t output = 0;
      if (!TryGetOutputColumnIndex(cell->ColumnIndex(), output)) continue;
      const bool shown = cell->HasDisplayValue();
      const String& text = cell->DisplayText();
      const int32_t length = static_cast<int32_t>(text.size());
      // Kept for the write pass, which walks the same cells in the same order; not while
      // memory is reduced, when the write pass formats each cell again.
      if (!ReduceMemoryUse) {
        shownTexts_ += text;
        shownCells_.push_back({cell, shownTexts_.size()});
      }
      if (!shown && !ReduceMemoryUse) cell->DropDisplayValue();
      if (SpreadSheetMergedCell* merged =
              view->MergedCells().FindCell(row->Index(), cell->ColumnIndex())) {
        const Area& m = merged->GetArea();
        if (m.Left == cell->ColumnIndex() && m.Top == row->Index()) {
          const Area columns{std::max(m.Left, area.Left), 0, std::min(m.Right, area.Right), 0};
          const int32_t count = std::max(1, CalculateColumnCount(columns));
          for (int32_t c = columns.Left; c <= columns.Right; ++c) raise(c, length / count);
        }
      } else {
        raise(cell->ColumnIndex(), length);
      }
      if (ReduceMemoryUse) cell->Dormant();
    }
  }
}

void SpreadSheetTXTWriter::WriteRows() {
  if (alignCells_) CalculateColumnWidths();
  SpreadSheetCustomTextFormatWriter::WriteRows();
  shownTexts_ = String();
  shownCells_ = {};
}

String SpreadSheetTXTWriter::ShownText(SpreadSheetCell* cell) {
  if (nextShown_ < shownCells_.size() && shownCells_[nextShown_].Cell == cell) {
    const size_t start = nextShown_ == 0 ? 0 : shownCells_[nextShown_ - 1].End;
    const size_t end = shownCells_[nextShown_++].End;
    return shownTexts_.substr(start, end - start);
  }
  return cell->DisplayText();
}

void SpreadSheetTXTWriter::WriteCell(int32_t /*row*/, int32_t column, SpreadSheetCell* cell,
                                     int32_t sourceColumn, int32_t /*sourceRow*/) {
  WriteString(settings_.BeginString);
  String text;
  if (cell) {
    text = ShownText(cell);
    WriteString(text);
  }
  WriteString(settings_.EndString);
  if (sourceColumn < TableViewArea().Right) WriteString(settings_.Separator);
  if (alignCells_ && column >= 0 && static_cast<size_t>(column) < columnWidths_.size())
    WriteRepeated(
        u" ", columnWidths_[static_cast<size_t>(column)] - static_cast<int32_t>(text.size()) + 2);
}

const SpreadSheetTXTFormat& SpreadSheetTXTFormat::Instance() {
  static const SpreadSheetTXTFormat format;
  return format;
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetTXTFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetTXTWriter>(book, stream);
}

}  // namespace qv::sheet
