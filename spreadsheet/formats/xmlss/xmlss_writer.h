// The XML Spreadsheet 2003 writer: a workbook (or, in the clipboard's descendant, one area
// of one sheet) as a "Workbook" document of named styles, names and worksheets, formulas
// in R1C1 references with the invariant separators.
#pragma once

#include <memory>
#include <unordered_map>

#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/styles/cell_style_handles.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetCustomFormula;
class SpreadSheetCustomView;
class SpreadSheetFontHandle;
class SpreadSheetSharedString;
class SpreadSheetTableView;

class SpreadSheetXMLSSWriter : public SpreadSheetCustomWriter {
 public:
  SpreadSheetXMLSSWriter(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetXMLSSWriter() override;
  void WriteData() override;

 protected:
  using XmlStreamWriter = platform::storage::XmlStreamWriter;
  virtual bool CanWriteFormula(SpreadSheetCustomFormula* /*formula*/) { return true; }
  // The styles of every worksheet's used range.
  virtual void PopulateStyles();
  // The names of the scope (none: the workbook's).
  virtual void WriteNames(XmlStreamWriter& w, SpreadSheetCustomView* scope);
  virtual void WriteWorksheets(XmlStreamWriter& w);

  // Column and row styles and the merged styles of the area's cells, listed once each.
  void PopulateStyles(SpreadSheetTableView& sheet, const Area& area);
  void WriteWorksheet(XmlStreamWriter& w, SpreadSheetTableView& sheet, const Area& area);
  // The cell's style with the right and bottom borders of its merged area's last cell.
  SpreadSheetCellStyleHandle* GetMergedStyle(SpreadSheetTableView& sheet, SpreadSheetCell& cell,
                                             const Area& mergedArea);
  // "s<n>"; "Style was not registered" for a style not listed.
  std::string StyleID(SpreadSheetCellStyleHandle* style) const;
  void AddStyle(SpreadSheetCellStyleHandle* style);

 private:
  void WriteStyle(XmlStreamWriter& w, SpreadSheetCellStyleHandle& style, size_t index);
  void WriteCell(XmlStreamWriter& w, SpreadSheetTableView& sheet, SpreadSheetCell& cell,
                 int32_t outputColumn, int32_t mergeAcross, int32_t mergeDown,
                 SpreadSheetCellStyleHandle* style);
  void WriteValue(XmlStreamWriter& w, SpreadSheetCell& cell);
  void WriteRichText(XmlStreamWriter& w, StringView text, const SpreadSheetFontHandle* font);

  SpreadSheetCellStyleHandleList styles_;
  std::unordered_map<const SpreadSheetCellStyleHandle*, size_t> styleIndex_;
};

}  // namespace qv::sheet
