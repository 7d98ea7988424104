// The XML Spreadsheet 2003 export: the prepared pages on one export matrix, written at
// the end as a single-file workbook with one style per matrix style, split into
// worksheets by report page, by rows or not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "reports/export/common/filter_bases.h"
#include "reports/export/matrix/export_matrix.h"

namespace qv::report {

class IEMatrix;

enum class SplitToSheet : uint8_t { ssNotSplit, ssRPages, ssPrintOnPrev, ssRowsCount };

class XMLExport : public BaseDialogExportFilter {
 public:
  explicit XMLExport(platform::components::Component* owner = nullptr);
  ~XMLExport() override;
  String ClassName() const override { return u"TrpXMLExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  std::unique_ptr<CustomRTTIExportHelper> CreateRTTIHelper() override;

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  bool ExportStyles = true;
  bool ExportPageBreaks = true;
  bool Wysiwyg = true;
  bool Background = true;
  String Creator = u"RavaVodavi";
  bool EmptyLines = true;
  SplitToSheet Split = SplitToSheet::ssNotSplit;
  int32_t RowsCount() const { return rowsCount_; }
  // Below 1: 0 and no split; 1 or more: a new worksheet after that many rows.
  void SetRowsCount(int32_t value);
  bool OpenExcelAfterExport() const { return OpenAfterExport; }
  void SetOpenExcelAfterExport(bool on) { OpenAfterExport = on; }

  // Text content escaped as the workbook holds it: tab and line feed as character
  // references, carriage return and the other control characters dropped.
  static std::string EscapeText(StringView text);
  // The number format of a numeric display format string.
  static String NumberFormat(const String& formatStr);

 private:
  void WriteWorkbook(core::Stream& out);
  std::string StyleBlock(int32_t index);
  void Release();

  std::unique_ptr<IEMatrix> matrix_;
  int32_t rowsCount_ = 0;
  bool firstPage_ = true;
  long double pageLeft_ = 0, pageTop_ = 0, pageRight_ = 0, pageBottom_ = 0;
  PageOrientation pageOrientation_ = PageOrientation::poPortrait;
  std::vector<String> paperNames_;
  std::vector<int32_t> paperSizes_;
  std::vector<PageOrientation> paperOrientations_;
};

// Reads "splittype" ("pages", "printonprev", "rowscount", else no split) and leaves
// every other option to the general setter.
class XMLRTTIExportHelper : public CustomRTTIExportHelper {
 public:
  using CustomRTTIExportHelper::CustomRTTIExportHelper;
  void WriteProp(const String& name, const String& type, const String& value) override;
};

// The localized texts of the export.
void RegisterXMLExportMessages();

}  // namespace qv::report
