// The page-break dump.
#include "wordprocessor/layout/tree/layout_dump.h"

#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

// Walks the pages in order and appends to one string, visiting each page's areas twice: once to
// total the rows, because that count is printed ahead of the table lines, and once to list the
// tables. Only areas whose piece table is the very object passed in count, compared by pointer.
std::string DumpPageBreaks(const DocumentLayout& layout, CustomPieceTable* pieceTable) {
  std::string text;
  for (int32_t i = 0; i < layout.Pages.Count(); ++i) {
    const Page& page = *layout.Pages[i];
    int32_t rows = 0;
    for (const PageArea* area : page.Areas())
      if (area->PieceTable() == pieceTable)
        for (const Column* column : area->Columns()) rows += column->Rows().Count();
    text += "page " + std::to_string(i) + ": ";
    // The positions are read only once the page is known to have an area of this story; otherwise
    // a dash takes their place and the line still ends with its row count, as in "page 2: - rows
    // 0".
    if (page.IsEmpty() || !page.GetActiveFirstArea(pieceTable)) {
      text += "-";
    } else {
      text += std::to_string(page.GetFirstPosition(pieceTable).LogPosition) + "-" +
              std::to_string(page.GetLastPosition(pieceTable).LogPosition);
    }
    text += " rows " + std::to_string(rows) + "\n";
    for (const PageArea* area : page.Areas()) {
      if (area->PieceTable() != pieceTable) continue;
      for (const Column* column : area->Columns()) {
        const TableViewInfoCollection* tables = column->InnerTables();
        // A column may have no table collection at all, so the pointer is tested before its items
        // are read.
        if (!tables) continue;
        for (const Counted<TableViewInfo>& table : tables->Items()) {
          text += "  table " + std::to_string(table->GetTable()->NestedLevel()) + " rows " +
                  std::to_string(table->TopRowIndex()) + "-" +
                  std::to_string(table->BottomRowIndex()) + " y " +
                  std::to_string(table->GetTableTop()) + "-" +
                  std::to_string(table->GetTableBottom()) + " cells " +
                  std::to_string(table->Cells().Count()) + "\n";
        }
      }
    }
  }
  return text;
}

}  // namespace qv::wp
