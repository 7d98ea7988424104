// The XML Spreadsheet data of a copy: one area of one sheet, its formulas kept only where
// every reference stays inside the area (the others travel as their values). Pasting reads
// it with the XML Spreadsheet reader in paste mode.
#pragma once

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

}  // namespace qv::sheet
