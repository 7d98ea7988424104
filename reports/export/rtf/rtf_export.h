// The RTF export: the prepared pages laid on the export matrix and written as one RTF
// document of table rows, with a section per page, the page header and footer as text
// or as RTF header and footer groups, rich-text objects embedded with their fonts and
// colours renumbered, and pictures as hexadecimal picture groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_bases.h"

namespace qv::report {

class IEMatrix;
class IEMObject;

enum class HeaderFooterMode : uint8_t { hfText, hfPrint, hfNone };

class RTFExport : public BaseImageSettingsExportFilter {
 public:
  explicit RTFExport(platform::components::Component* owner = nullptr);
  ~RTFExport() override;
  String ClassName() const override { return u"TrpRTFExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpRTFExportDialog"; }

  bool Start() override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  report::PictureType PictureType = report::PictureType::gpPNG;
  bool ExportPageBreaks = true;
  bool ExportPictures = true;
  bool Wysiwyg = true;
  String Creator = u"RavaVodavi";
  report::HeaderFooterMode HeaderFooterMode = report::HeaderFooterMode::hfText;
  bool AutoSize = false;

  // "\\", "\{", "\}", CR dropped, LF as "\par " (`paragraphs`) or "\line" and CR.
  static String EscapeChars(const String& text, bool paragraphs);
  // Every character from 128 as "\u" and its code unit (unsigned)
  // followed by "\'3f".
  static std::string UnicodeToRtf(const String& text);
  // Both steps.
  static std::string EscapeText(const String& text, bool paragraphs);
  // A hyperlink target inside the quotes of a HYPERLINK field: escaped as text, a double
  // quote as %22.
  static std::string EscapeURL(const String& url);

 private:
  struct Tagged;
  enum class Pass : uint8_t { Header, Footer, Body };

  int32_t RegisterColor(uint32_t color);
  int32_t RegisterFont(const String& name, int32_t charset);
  void CollectTables();
  std::string RichFragment(const IEMObject& object);
  void WriteDocument();
  void WriteHead();
  void WriteSection(int32_t page);
  void WritePass(Pass pass);
  void WriteCell(IEMObject& object, int32_t index, int32_t y, int32_t h, long double origin,
                 std::string& definition, std::string& cells);
  std::string Borders(const IEMObject& object);
  std::string TextCell(IEMObject& object, int32_t index);
  std::string PictureCell(IEMObject& object);
  void Line(const std::string& text);
  void Flush();
  void Release();

  std::unique_ptr<IEMatrix> matrix_;
  std::vector<String> fontNames_, fontCharsets_;
  std::unordered_map<String, int32_t> firstFontName_, firstFontCharset_;
  std::vector<std::string> colors_;
  std::unordered_map<std::string, int32_t> colorIndex_;
  // Per object: its embedded fragment (rich text) or its tag expansion (tagged text).
  std::unordered_map<int32_t, std::string> fragments_;
  std::unordered_map<int32_t, std::unique_ptr<Tagged>> tagged_;
  core::Stream* output_ = nullptr;
  std::string buffer_;
  long double rowFactor_ = 15;
  int32_t pageIndex_ = 0;
};

// The localized texts of the RTF export.
void RegisterRTFExportMessages();

}  // namespace qv::report
