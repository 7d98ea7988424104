// The XML Spreadsheet data of a copy.
#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"

#include <algorithm>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

SpreadSheetXMLSSClipboardFormatWriter::SpreadSheetXMLSSClipboardFormatWriter(
    CustomSpreadSheet* book, core::Stream& stream, SpreadSheetTableView& sheet, const Area& area)
    : SpreadSheetXMLSSWriter(book, stream), sheet_(sheet), area_(area) {
  const Area used = sheet.Dimensions();
  area_.Right = std::max(std::min(area.Right, used.Right), area.Left);
  area_.Bottom = std::max(std::min(area.Bottom, used.Bottom), area.Top);
}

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

}  // namespace qv::sheet
