// The PPTX export: one slide per prepared page, each memo as a text shape at its place,
// every other object as a picture stored once per presentation, and the frame sides as
// straight connectors; a fixed master, layout, theme and properties.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_bases.h"

namespace qv::report {

class CustomMemoView;
class Frame;
class OOXMLPackage;

class PPTXExport : public BaseImageSettingsExportFilter {
 public:
  explicit PPTXExport(platform::components::Component* owner = nullptr);
  ~PPTXExport() override;
  String ClassName() const override { return u"TrpPPTXExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  ExportWatermarkMode GetWatermarkMode() override { return ExportWatermarkMode::ewmAsObjects; }
  bool NeedPictureHashMap() override { return true; }
  String ExportDialogClass() const override { return u"TrpPPTXExportDialog"; }

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  report::PictureType PictureType = report::PictureType::gpPNG;

 private:
  struct Bounds {
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  static Bounds BoundsOf(View& view);
  void WriteTextShape(CustomMemoView& memo);
  void WritePicture(View& view);
  void WriteFrameLines(View& view, const Bounds& b);
  void Release();

  std::unique_ptr<OOXMLPackage> package_;
  core::Stream* contentTypes_ = nullptr;
  core::Stream* presentation_ = nullptr;
  core::Stream* presentationRels_ = nullptr;
  std::string slide_, slideRels_;
  int32_t slideId_ = 0;
  int32_t objectId_ = 0;
  int64_t width_ = 0, height_ = 0;
  // Picture numbers by content (with picture hashing), and those related on this slide.
  std::unordered_map<std::string, int32_t> pictureNumbers_;
  std::unordered_set<int32_t> relatedOnSlide_;
};

// The localized texts of the PPTX export.
void RegisterPPTXExportMessages();

}  // namespace qv::report
