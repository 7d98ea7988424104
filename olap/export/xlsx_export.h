// The XLSX export: a slice as the grid lays it out, or a cube's records, as a one-sheet
// SpreadsheetML workbook packed into a ZIP archive, with cell styles from the theme styles
// merged with the measures' highlights; the package's parts are the spreadsheet formats'.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "olap/export/export_filter.h"
#include "olap/slice/slice_types.h"
#include "spreadsheet/formats/package/xlsx_export_parts.h"

namespace qv::olap {

class Format;

// Strings kept once each: adding a present one gives its index.
using XLSXStrList = sheet::XlsxItemList;

class XLSXExport : public CustomExportFilter {
 public:
  explicit XLSXExport(platform::components::Component* owner = nullptr);
  explicit XLSXExport(NoRegister);
  ~XLSXExport() override;
  core::String ClassName() const override { return u"TolXLSXExport"; }

  bool OpenAfterExport = false;
  bool ExportPageBreaks = false;
  bool RepeatValues = false;
  String Creator = u"RavaVodavi";
  bool SaveYAxisPictures = false;
  // A first row with the captions of the column-axis fields.
  bool ExportColumnFieldsTitle = true;

  String GetExportType() const override { return u"xlsx"; }
  String GetDescription() const override { return u"Microsoft Excel 2007"; }
  ModalResult ShowModal() override;
  // The file error travels on when the file cannot be made.
  bool Start() override;
  void Run() override;
  // Packs the workbook only after a completed Run: a failed export leaves the previous
  // file as it was.
  void Finish(bool completed) override;
  // The base's style merged with the styles of the measure's highlights that take the
  // cell.
  void GetMeasureCellStyle(const MeasureCell& cell, CustomThemeStyle& style) const override;

  // "A1" for column 0, row 0.
  static std::string CellRef(int32_t col, int32_t row);
  // The cell format of a style (the theme style's index), alignment and number format,
  // made once for each distinct combination.
  int32_t StyleFor(int32_t index, const CustomThemeStyle& style, Alignment alignment,
                   const Format* format);
  // The palette index of a fill colour (0 taken as white).
  int32_t AddColor(int32_t color);
  // The number format id of a display format (0: general).
  int32_t NumFmtId(const Format* format);

 private:
  struct Work;
  void Init();
  void AddDefaultStyles();
  void WriteSheet();
  void ExportCube();
  void ExportSlice();
  std::string StringCell(int32_t col, int32_t row, int32_t style, const String& text);
  void Write(const std::string& text);
  std::string StylesPart() const;
  std::string SharedStringsPart() const;
  ExportOutput output_;
  std::unique_ptr<Work> work_;
};

}  // namespace qv::olap
