// The HTML export: a slice as the grid lays it out, or the cube's records, as one table
// with a CSS class per theme style; the worksheet flavour adds the markup a spreadsheet
// reads and writes raw numbers.
#pragma once

#include <vector>

#include "olap/export/export_filter.h"
#include "olap/slice/slice_types.h"

namespace qv::olap {

enum class HTMLFormat : uint8_t { hfHTML, hfExcel };

class HTMLExport : public CustomExportFilter {
 public:
  explicit HTMLExport(platform::components::Component* owner = nullptr);
  explicit HTMLExport(NoRegister);
  core::String ClassName() const override { return u"TolHTMLExport"; }

  olap::HTMLFormat HTMLFormat = olap::HTMLFormat::hfHTML;
  // Spanning header texts repeated in every cell they cover instead of spanned cells.
  bool RepeatValues = false;
  bool OpenAfterExport = false;

  String GetExportType() const override { return u"html"; }
  String GetDescription() const override { return u"HTML file"; }
  ModalResult ShowModal() override;
  bool Start() override;
  void Run() override;
  void Finish(bool completed) override;

  // "#rrggbb" of a colour (system colours resolved).
  static std::string ColorText(int32_t color);

 private:
  void Init();
  void WriteLine(const std::string& line);
  void WriteHead();
  void PerformExportSlice();
  void PerformExportCube();
  std::string HeaderCell(const String& text, int32_t colSpan, int32_t rowSpan, int32_t style,
                         Alignment alignment) const;
  std::string DataCell(const String& text, int32_t style, Alignment alignment) const;
  void WriteRow(const std::string& cells);
  String NumberText(double value) const;

  ExportOutput output_;
  char16_t decimalSeparator_ = u'.';
  std::vector<std::string> lines_;
};

}  // namespace qv::olap
