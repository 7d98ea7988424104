// The image exports: prepared pages drawn into bitmaps at a chosen resolution and saved as
// BMP, JPEG, PNG or TIFF pictures, one per page or one tall picture of all pages, cropped
// to what was drawn when asked; TIFF also as one file with an image per page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/export/common/filter_bases.h"
#include "reports/graphics/graphic_formats.h"

namespace qv::platform::graphics {
class GraphicBitmap;
}

namespace qv::report {

class CustomImageExport : public BaseDialogExportFilter {
 public:
  explicit CustomImageExport(platform::components::Component* owner = nullptr);
  ~CustomImageExport() override;

  int32_t JPEGQuality = 90;
  bool CropImages = false;
  bool Monochrome = false;
  int32_t Resolution = 96;  // dots per inch
  bool SeparateFiles = true;

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void ExportObject(Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;
  ExportWatermarkMode GetWatermarkMode() override { return ExportWatermarkMode::ewmAsObjects; }
  bool IsProcessInternal() override { return false; }
  String ExportDialogClass() const override { return u"TrpIMGExportDialog"; }
  std::unique_ptr<CustomRTTIExportHelper> CreateRTTIHelper() override;

  // The picture being drawn (tests look at it before it is saved).
  platform::graphics::GraphicBitmap* Bitmap() const { return bitmap_.get(); }

 protected:
  // The name of the registry's format the pictures are saved by.
  String picFormatName_ = u"BMP";
  // Writes one finished picture (already cropped) to the stream.
  virtual void WritePicture(platform::graphics::GraphicBitmap& bitmap, core::Stream& stream);
  // Saves the current picture: cropped when asked, to the page's output.
  virtual void SavePicture(bool crop);
  // The output stream of the current picture and its release.
  core::Stream* TakeOutput(const String& suffix);
  void ReleaseOutput(core::Stream* stream);
  void NewPageBitmap(ReportPage& page);
  double Div() const { return div_; }

  std::unique_ptr<platform::graphics::GraphicBitmap> bitmap_;
  GraphicFormatClass gHelper_ = nullptr;
  int32_t currentPage_ = 0;
  int32_t yOffset_ = 0;
  int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool firstPage_ = true;
  double paperWidth_ = 0, paperHeight_ = 0;

 private:
  void ResetDrawnArea();
  // Tells the user what of the one picture for all pages its size limit left out.
  void ReportTallPictureCut();
  // The numbers of the pages the one picture holds whole, and whether its width was cut.
  std::vector<int32_t> heldPages_;
  int32_t firstPageNumber_ = 0;
  bool widthCut_ = false;
  double div_ = 1;
};

class BMPExport : public CustomImageExport {
 public:
  explicit BMPExport(platform::components::Component* owner = nullptr);
  String ClassName() const override { return u"TrpBMPExport"; }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
};

class JPEGExport : public CustomImageExport {
 public:
  explicit JPEGExport(platform::components::Component* owner = nullptr);
  String ClassName() const override { return u"TrpJPEGExport"; }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;

 protected:
  void WritePicture(platform::graphics::GraphicBitmap& bitmap, core::Stream& stream) override;
};

class PNGExport : public CustomImageExport {
 public:
  explicit PNGExport(platform::components::Component* owner = nullptr);
  String ClassName() const override { return u"TrpPNGExport"; }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;

 protected:
  void WritePicture(platform::graphics::GraphicBitmap& bitmap, core::Stream& stream) override;
};

class TIFFExport : public CustomImageExport {
 public:
  explicit TIFFExport(platform::components::Component* owner = nullptr);
  ~TIFFExport() override;
  String ClassName() const override { return u"TrpTIFFExport"; }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;

  // One file with an image per page; in effect only without separate files.
  bool MultiImage = false;

  bool Start() override;
  void StartPage(ReportPage* page, int32_t index) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

 protected:
  void WritePicture(platform::graphics::GraphicBitmap& bitmap, core::Stream& stream) override;

 private:
  core::Stream* multiStream_ = nullptr;
  bool isStreamCreated_ = false;
  // The file position of the IFD offset the next image patches.
  int64_t ifdField_ = 0;
  bool firstImage_ = true;
};

// A picture as the TIFF writer takes it: 1-bit or RGB from a bitmap, or 4- or 8-bit
// palette indexes with their colour map.
struct TiffPicture {
  int32_t Bits = 24;                                  // 1, 4, 8 or 24
  const platform::imaging::Bitmap* Pixels = nullptr;  // 1- and 24-bit
  int32_t Width = 0, Height = 0;                      // 4- and 8-bit
  std::vector<platform::imaging::Argb> Palette;       // up to 2^Bits entries, the rest black
  std::vector<uint8_t> Indices;                       // one per pixel, rows from the top
};
// The bitmap reduced to a palette: 8-bit by the imaging quantizer, 4-bit to the nearest of
// the 16 standard colours.
TiffPicture IndexedTiffPicture(const platform::imaging::Bitmap& bitmap, int32_t bits);

// One TIFF image of the layout above appended to the stream: the header when it is the
// first of the file (`ifdField` then set to its offset field), else linked from the
// previous IFD's next offset at `ifdField`; afterwards `ifdField` is this IFD's next
// offset. 1-bit (black is zero) when `monochrome`, else 24-bit RGB.
void WriteTiffImage(core::Stream& stream, const platform::imaging::Bitmap& pixels,
                    int32_t resolution, bool monochrome, bool first, int64_t& ifdField);
// The same for a picture of any of the writer's depths; 4-bit images are cut to a width
// that is a multiple of 4.
void WriteTiffImage(core::Stream& stream, const TiffPicture& picture, int32_t resolution,
                    bool first, int64_t& ifdField);

// The localized texts of the image exports.
void RegisterImageExportMessages();

}  // namespace qv::report
