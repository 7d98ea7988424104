// The XLS export: the prepared pages laid on the export matrix, then built as a workbook of
// the spreadsheet engine (row heights, column widths, one cell style per matrix style,
// merges, borders, number formats, values, margins, orientation, page breaks, grid lines,
// pictures as drawings) and saved in its BIFF8 format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "reports/export/common/filter_bases.h"

namespace qv::report {

class IEMatrix;

class XLSExport : public BaseImageSettingsExportFilter {
 public:
  explicit XLSExport(platform::components::Component* owner = nullptr);
  ~XLSExport() override;
  String ClassName() const override { return u"TrpXLSExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpXLSExportDialog"; }

  // False without a file name: the workbook is written only to a file.
  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  // Builds and saves the workbook; a failed save is reported and the old file kept.
  void Finish() override;
  // Opens the file with OpenAfterExport or OpenExcelAfterExport.
  void AfterFinish() override;
  void ClearResources() override;

  bool ExportStyles = true;
  bool ExportPictures = true;
  bool ExportEMF = true;
  bool MergeCells = true;
  bool OpenExcelAfterExport = false;
  bool Wysiwyg = true;
  bool AsText = false;
  bool Background = true;
  bool FastExport = true;
  bool PageBreaks = true;
  bool EmptyLines = true;
  bool TruncateLongTexts = true;
  bool GridLines = true;

  // The sheet's column letters of a column counted from 1: "A" to "Z", then two letters.
  static std::string ColumnName(int32_t column);
  // The number format of a display format's format string ("%2.2n" and the like) with the
  // decimal and thousand separators in use; empty for none.
  static String NumberFormat(const String& formatStr, const String& decimal,
                             const String& thousand);

 private:
  std::unique_ptr<IEMatrix> matrix_;
  bool firstPage_ = true;
  long double pageLeft_ = 0, pageTop_ = 0, pageRight_ = 0, pageBottom_ = 0;
  bool landscape_ = false;
};

}  // namespace qv::report
