// The XML Spreadsheet data of a copy: one area of one sheet, its formulas kept only where
// every reference stays inside the area (the others travel as their values). Pasting reads
// it with the XML Spreadsheet reader in paste mode.
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/formats/xmlss/xmlss_reader.h"
#include "spreadsheet/formats/xmlss/xmlss_writer.h"

namespace qv::sheet {

class SpreadSheetXMLSSClipboardFormatWriter final : public SpreadSheetXMLSSWriter {
 public:
  // The area's right column and bottom row are cut to the sheet's used range, never below
  // its left column and top row.
  SpreadSheetXMLSSClipboardFormatWriter(CustomSpreadSheet* book, core::Stream& stream,
                                        SpreadSheetTableView& sheet, const Area& area);
  const Area& CopiedArea() const { return area_; }

 protected:
  bool CanWriteFormula(SpreadSheetCustomFormula* formula) override;
  void PopulateStyles() override;
  void WriteWorksheets(XmlStreamWriter& w) override;

 private:
  SpreadSheetTableView& sheet_;
  Area area_;
};

using SpreadSheetXMLSSClipboardFormatReader = SpreadSheetXMLSSReader;

// Pastes an XML Spreadsheet document with its top-left at the destination (not below 0):
// the options completed (formulas bring values, styles bring number formats), the merged
// areas of the covered area removed and its values, links and comments cleared as the
// options say (unless blanks are skipped; styles the reader sets itself), the document read,
// then, with styles, the borders of the inserted cells merged. An area past the sheet's last
// row or column is refused before anything changes.
void PasteXMLSpreadsheet(SpreadSheetTableView& sheet, const std::vector<uint8_t>& document,
                         int32_t row, int32_t column, SpreadSheetClipboardPasteOptions options);

// Each existing cell of the area takes, for every side still in the default style, the
// opposite border of its existing neighbour across that side.
void MergeInsertedCellBorders(SpreadSheetTableView& sheet, const Area& area);

}  // namespace qv::sheet
