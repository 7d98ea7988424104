// The page-break dump.
#include "wordprocessor/layout/tree/layout_dump.h"

#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

std::string DumpPageBreaks(const DocumentLayout& layout, CustomPieceTable* pieceTable) {
  std::string text;
  for (int32_t i = 0; i < layout.Pages.Count(); ++i) {
    const Page& page = *layout.Pages[i];
    int32_t rows = 0;
    for (const PageArea* area : page.Areas())
      if (area->PieceTable() == pieceTable)
        for (const Column* column : area->Columns()) rows += column->Rows().Count();
    text += "page " + std::to_string(i) + ": ";
    if (page.IsEmpty() || !page.GetActiveFirstArea(pieceTable)) {
      text += "-";
    } else {
      text += std::to_string(page.GetFirstPosition(pieceTable).LogPosition) + "-" +
              std::to_string(page.GetLastPosition(pieceTable).LogPosition);
    }
    text += " rows " + std::to_string(rows) + "\n";
  }
  return text;
}

}  // namespace qv::wp
