// The DOCX export: the prepared pages as a WordprocessingML document, each page as one
// table over the export matrix (table mode) or as absolutely placed VML shapes (objects
// mode), pages separated by section breaks, pictures stored once per document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_bases.h"

namespace qv::platform::fonts {
class Font;
}

namespace qv::report {

class CustomMemoView;
class IEMatrix;
class IEMObject;
class IEMStyle;
class OOXMLPackage;
class Writer;

enum class DOCXExportType : uint8_t { qeTable, qeObjects };

class DOCXExport : public BaseImageSettingsExportFilter {
 public:
  explicit DOCXExport(platform::components::Component* owner = nullptr);
  ~DOCXExport() override;
  String ClassName() const override { return u"TrpDOCXExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(report::ExportType kind) const override;
  String GetDescription() const override;
  ExportWatermarkMode GetWatermarkMode() override;
  bool NeedPictureHashMap() override { return true; }
  String ExportDialogClass() const override { return u"TrpDOCXExportDialog"; }

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void ExportWatermarksList(Watermarks& list) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  DOCXExportType ExportType = DOCXExportType::qeTable;
  report::PictureType PictureType = report::PictureType::gpPNG;

 private:
  struct DocxPage {
    int64_t Width = 0, Height = 0;
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  struct PictureRef {
    int32_t Number = 0;
    bool IsNew = false;
    String MediaName;
  };

  std::string SectionProperties() const;
  void WritePageTable();
  void WriteCell(int32_t row, int32_t first, int32_t last, int64_t width, int64_t topInset);
  void WriteTextRuns(IEMObject& object);
  bool WriteHTMLRuns(const String& text, const platform::fonts::Font& font, bool rtl);
  void WriteTablePicture(IEMObject& object, int64_t topInset);
  void WriteMemoBox(CustomMemoView& memo);
  void WriteLineShape(long double left, long double top, long double width, long double height,
                      uint32_t color, long double weight, bool startArrow, bool endArrow);
  void WritePictureRect(View& view);
  void ExportObjectsMode(View& view);
  std::string HyperlinkRelationship(const String& url);
  PictureRef StorePicture(const platform::graphics::Graphic& graphic);
  void Release();

  std::unique_ptr<OOXMLPackage> package_;
  std::unique_ptr<Writer> document_;
  std::unique_ptr<Writer> docRels_;
  std::unique_ptr<IEMatrix> matrix_;
  DocxPage lastPage_;
  int32_t urlNum_ = 1;
  bool firstPage_ = true;
  long double leftCurPage_ = 0, topCurPage_ = 0;
  int32_t charSpacing_ = -4;
  ReportPage* page_ = nullptr;
  int32_t pageIndex_ = 0;
  // Picture numbers by content (with picture hashing).
  std::unordered_map<std::string, int32_t> pictureNumbers_;
  int32_t picturesCount_ = 0;
  // Pages (from 1) whose cells beyond the 63rd column held objects.
  std::vector<int32_t> cutPages_;
};

// The localized texts of the DOCX export.
void RegisterDOCXExportMessages();

}  // namespace qv::report
