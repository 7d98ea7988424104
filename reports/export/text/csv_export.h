// The CSV export: every page laid on the export matrix, every grid row with objects one
// line of delimited fields, left to right. Only text reaches the file.
#pragma once

#include <memory>

#include "reports/export/common/filter_bases.h"

namespace qv::report {

class IEMatrix;

class CSVExport : public BaseDialogExportFilter {
 public:
  explicit CSVExport(platform::components::Component* owner = nullptr);
  ~CSVExport() override;
  String ClassName() const override { return u"TrpCSVExport"; }
  // The published options, which the general option setter writes by name.
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpCSVExportDialog"; }

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  String Separator;  // the user's list separator
  bool OEMCodepage = false;
  bool UTF8 = false;
  bool NoSysSymbols = true;
  bool ForcedQuotes = false;

  // One field from a cell's text bytes, with its separator byte.
  std::string FormField(std::string text) const;

 private:
  void WritePage();
  std::unique_ptr<IEMatrix> matrix_;
  core::Stream* output_ = nullptr;
  ReportPage* currentPage_ = nullptr;
};

// The localized texts of the CSV export.
void RegisterCSVExportMessages();

}  // namespace qv::report
