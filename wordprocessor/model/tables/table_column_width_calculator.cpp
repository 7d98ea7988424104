/*
 * Measures how wide a table's cells and leading grid columns come out when it is laid out in its
 * section's first text column, and turns such known widths back into grid columns. One calculator
 * computes the grid, sums the columns under each cell and fills a container keyed by row and cell
 * pointers. The other adds those widths up along each row into boundary positions and makes a
 * column of each gap. The container is their only link, so it needs an entry for each row and cell
 * the table has when its columns are rebuilt.
 */
#include "wordprocessor/model/tables/table_column_width_calculator.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

SimpleDocumentModel* TableColumnWidthCalculator::DocumentModel() const {
  return table_->DocumentModel();
}

int32_t TableColumnWidthCalculator::CalculateColumnWidth() const {
  SimplePieceTable* pieceTable = table_->PieceTable();
  // A negative start index is read as paragraph 0; an index past the last paragraph, or an
  // unresolved section, ends in width 0.
  const int32_t paragraphIndex = std::max(table_->StartParagraphIndex(), 0);
  if (paragraphIndex >= pieceTable->Paragraphs().Count()) return 0;
  const int32_t logPosition = pieceTable->Paragraphs().GetItem(paragraphIndex)->LogPosition();
  const int32_t sectionIndex = DocumentModel()->FindSectionIndex(logPosition, true);
  if (sectionIndex < 0 || sectionIndex >= DocumentModel()->Sections()->Count()) return 0;
  const auto* section =
      dynamic_cast<const Section*>(DocumentModel()->Sections()->Items(sectionIndex));
  if (!section) return 0;
  const DocumentModelTwipsToLayoutDocumentsConverter converter;
  const PageBoundsCalculator pageBounds(&converter);
  const ColumnsBoundsCalculator columnsBounds(&converter);
  const std::vector<core::Rect> columns =
      columnsBounds.Calculate(*section, pageBounds.CalculatePageClientBounds(*section));
  return columns.empty() ? 0 : columns.front().Width();
}

TableGrid* TableColumnWidthCalculator::GetTableGrid(wp::Table& table, int32_t percentWidthBase,
                                                    BoxMeasurer* measurer) {
  CustomPieceTable* former = measurer ? measurer->PieceTable() : nullptr;
  struct RestorePieceTable {
    BoxMeasurer* Measurer;
    CustomPieceTable* Former;
    // Puts the former piece table back on every way out, an exception included; without it the
    // measurer would stay tied to this table's story.
    ~RestorePieceTable() {
      if (Measurer) Measurer->SetPieceTable(Former);
    }
  } restore{measurer, former};
  if (measurer) measurer->SetPieceTable(table.PieceTable());
  TableWidthsCalculator widths(table.PieceTable(), measurer, percentWidthBase);
  TableGridCalculator calculator(&widths, percentWidthBase, false, false);
  return calculator.CalculateTableGrid(table, percentWidthBase).Grid;
}

TableGridColumnList TableColumnWidthCalculator::GetTableGridColumns() {
  const int32_t percentBase = CalculateColumnWidth();
  // The strategy has to outlive the grid computation because the measurer comes from it. Without a
  // server the grid is computed with a null measurer.
  std::unique_ptr<MeasurementAndDrawingStrategy> strategy =
      server_ ? server_->CreateMeasurementAndDrawingStrategy(DocumentModel()) : nullptr;
  if (strategy) strategy->Initialize();
  return GetTableGrid(*table_, percentBase, strategy ? strategy->Measurer() : nullptr)->Columns();
}

int32_t TableColumnWidthCalculator::GetColumnsWidth(const TableGridColumnList& gridColumns,
                                                    int32_t firstIndex, int32_t lastIndex) {
  int64_t sum = 0;
  // Capping the last index lets a span run past the grid: widths {100, 200, 300} from 1 to 5 give
  // 500.
  const int32_t last = std::min<int32_t>(lastIndex, static_cast<int32_t>(gridColumns.size()) - 1);
  for (int32_t i = std::max(firstIndex, 0); i <= last; ++i)
    sum += gridColumns[static_cast<size_t>(i)].Width;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

TableWidthsContainer TableColumnWidthCalculator::CalculateWidths() {
  TableWidthsContainer container;
  const TableGridColumnList columns = GetTableGridColumns();
  for (int32_t r = 0; r < table_->Rows().Count(); ++r) {
    const TableRow* row = table_->Rows().Items(r);
    const int32_t gridBefore = row->GridBefore();
    // GridBefore 0 asks for columns 0 to -1 and stores 0, so each row gets an entry that the
    // rebuilding can look up.
    container.GridBeforeWidthsMap.emplace(row, GetColumnsWidth(columns, 0, gridBefore - 1));
    int64_t column = gridBefore;
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      const TableCell* cell = row->Cells().Items(i);
      // A cell at grid column 1 with span 2 covers columns 1 and 2, and the next one starts at 3.
      const int64_t last = column + cell->ColumnSpan() - 1;
      container.CellWidthsMap.emplace(
          cell, GetColumnsWidth(columns, static_cast<int32_t>(std::min<int64_t>(column, INT32_MAX)),
                                static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX))));
      column += cell->ColumnSpan();
    }
  }
  return container;
}

std::vector<int32_t> TableColumnKnownWidthCalculator::CalculateWidths() const {
  std::vector<int32_t> positions;
  auto add = [&](int64_t position) {
    const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    if (std::find(positions.begin(), positions.end(), value) == positions.end())
      positions.push_back(value);
  };
  for (int32_t r = 0; r < table_->Rows().Count(); ++r) {
    const TableRow* row = table_->Rows().Items(r);
    // Starting from the grid-before width puts the boundaries of all rows on one scale.
    int64_t position = container_.GridBeforeWidthsMap.at(row);
    add(position);
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      position += container_.CellWidthsMap.at(row->Cells().Items(i));
      add(position);
    }
  }
  // Rows of {100, 200} and {150, 150} with nothing before them give 0, 100, 150, 300, hence
  // columns of 100, 50 and 150.
  std::sort(positions.begin(), positions.end());
  return positions;
}

TableGridColumnList TableColumnKnownWidthCalculator::CreateColumnCollection(
    const std::vector<int32_t>& listWidths) {
  TableGridColumnList columns;
  // Needs ascending positions, or widths turn negative. Fewer than two positions give no columns.
  for (size_t i = 0; i + 1 < listWidths.size(); ++i)
    columns.push_back(TableGridColumn::Create(listWidths[i + 1] - listWidths[i], false));
  return columns;
}

TableGridColumnList TableColumnKnownWidthCalculator::GetTableGridColumns() {
  return CreateColumnCollection(CalculateWidths());
}

}  // namespace qv::wp
