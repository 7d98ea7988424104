// The CSV export: what a slice shows (header lines of captions and column headers, then a
// line per row with its row headers and values) or a cube's records (a line of column
// captions, then a line per record), in Windows-1252, the OEM code page 437 or UTF-8.
#pragma once

#include <vector>

#include "olap/export/export_filter.h"

namespace qv::olap {

class CSVExport : public CustomExportFilter {
 public:
  explicit CSVExport(platform::components::Component* owner = nullptr);
  explicit CSVExport(NoRegister);
  core::String ClassName() const override { return u"TolCSVExport"; }

  // Empty: the locale's list separator.
  String Separator;
  bool OEMCodepage = false;
  bool UTF8 = false;
  bool NoSysSymbols = true;
  bool ForcedQuotes = false;
  bool OpenAfterExport = false;

  String GetExportType() const override { return u"csv"; }
  String GetDescription() const override { return u"CSV file"; }
  ModalResult ShowModal() override;
  bool Start() override;
  void Run() override;
  void Finish(bool completed) override;

  // One field, always ending with the separator character.
  String PrepareString(const String& text) const;
  char16_t SeparatorChar() const;

 private:
  void Init();
  void WriteLine(String line);
  void PerformExportSlice();
  void PerformExportCube();
  String NumberText(double value) const;

  ExportOutput output_;
  char16_t decimalSeparator_ = u'.';
  std::vector<String> lines_;
};

}  // namespace qv::olap
