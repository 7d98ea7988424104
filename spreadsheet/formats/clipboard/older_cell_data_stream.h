// The older cell-data stream (the layout after the signature 0x53500001): a data area,
// merged areas, styles, one record per position of the area (a cell with its style index
// and a hyperlink, each optional), containers, array formulas, then optional extensions
// with the original area, copy mode, source sheet and comments. It can only be pasted. Its
// cell and hyperlink records are version 7 records, its styles those of the binary content.
#pragma once

#include "spreadsheet/formats/clipboard/binary_clipboard.h"

namespace qv::sheet {

class SpreadSheetPasteCellDataFromStreamHelper final : public SpreadSheetBinaryClipboardFormatData {
 public:
  // Reads and checks the whole layout; a stream that ends early or holds counts, areas or
  // indexes outside the sheet raises SpreadSheetFormatError before anything is pasted.
  explicit SpreadSheetPasteCellDataFromStreamHelper(core::Stream& stream);

 protected:
  void PasteCells(SpreadSheetTableView& sheet,
                  const std::vector<SpreadSheetCellStyleHandle*>& styles,
                  SpreadSheetClipboardPasteOptions options, const Area& target) override;
  // Its records are one per position, checked as they are read.
  void CheckCells(int32_t) override {}
  // Every position's record read once into a scratch workbook.
  void CheckRecords(int32_t styleCount, SpreadSheetClipboardPasteOptions options) override;
};

// The content of the older stream at the stream's position.
SpreadSheetClipboardDataPtr ReadOlderCellDataStream(core::Stream& stream);

}  // namespace qv::sheet
