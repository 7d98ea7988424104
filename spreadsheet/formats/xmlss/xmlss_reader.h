// The XML Spreadsheet 2003 reader: a document read into a target worksheet at a target
// position under paste options (the clipboard's use), or each of its worksheets into a
// new sheet (whole-workbook mode, without a target).
#pragma once

#include <memory>

#include "core/geometry.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/sheet.h"

namespace qv::sheet {

class SpreadSheetTableView;

struct SpreadSheetXMLSSReaderSettings {
  // The rectangle of the target sheet the data covers.
  Area ActualDataArea{0, 0, 0, 0};
  SpreadSheetClipboardPasteOptions Options = kDefaultClipboardPasteOptions;
  // X the column, Y the row of the document's first cell on the target sheet.
  core::Point TargetAnchor{0, 0};
  // None: whole-workbook mode.
  SpreadSheetTableView* TargetView = nullptr;
};

class SpreadSheetXMLSSReader : public SpreadSheetCustomReader {
 public:
  SpreadSheetXMLSSReader(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetXMLSSReader() override;
  void ReadData() override;
  SpreadSheetXMLSSReaderSettings& Settings() { return settings_; }

  // The rectangle a document's data covers from (0, 0), by the counts of its last Table;
  // (0, 0, 0, 0) without them or when the document does not parse. The stream's position
  // is kept.
  static Area GetDataArea(core::Stream& stream);

 private:
  class Impl;
  SpreadSheetXMLSSReaderSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::sheet
