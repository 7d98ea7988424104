// The plain-text export: every page laid on the export matrix and written into a
// character grid sized from its texts and fonts, with optional frame characters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reports/export/common/filter_bases.h"

namespace qv::report {

class IEMatrix;

class SimpleTextExport : public BaseDialogExportFilter {
 public:
  explicit SimpleTextExport(platform::components::Component* owner = nullptr);
  ~SimpleTextExport() override;
  String ClassName() const override { return u"TrpSimpleTextExport"; }
  // The published options, which the general option setter writes by name.
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpSimpleTextExportDialog"; }

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  bool PageBreaks = true;
  bool Frames = false;
  bool EmptyLines = false;
  bool OEMCodepage = false;
  bool UTF8 = false;
  bool DeleteEmptyColumns = true;

  // The character cell of the last page written, in report units.
  long double CellWidth() const { return pX_; }
  long double CellHeight() const { return pY_; }

 private:
  void WritePage(ReportPage& page);
  std::unique_ptr<IEMatrix> matrix_;
  core::Stream* output_ = nullptr;
  long double pX_ = 65535, pY_ = 65535;
};

// The localized texts of the plain-text export.
void RegisterTextExportMessages();

}  // namespace qv::report
