// The QR symbology of the two-dimensional family: the generator's settings, its matrix as
// merged rectangles, a picture drawn in the middle (the logo) and an L-shaped corner mark.
#pragma once

#include <memory>

#include "barcodes/barcode_2d.h"
#include "barcodes/qr_encoder.h"
#include "platform/components/persistent.h"

namespace qv::platform::graphics {
class Picture;
}

namespace qv::barcode {

// A picture drawn over the middle of the symbol, Width × Height before zoom and scale.
class BarcodeLogo : public platform::components::Persistent {
 public:
  BarcodeLogo();
  ~BarcodeLogo() override;
  core::String ClassName() const override { return u"TrpBarcodeLogo"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Created empty on first read.
  platform::graphics::Picture& Logo();
  // Assigns a copy.
  void SetLogo(const platform::graphics::Picture& value);
  bool HasPicture() const { return picture_ != nullptr; }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value) { width_ = value; }
  int32_t Height() const { return height_; }
  void SetHeight(int32_t value) { height_ = value; }
  void Assign(const platform::components::Persistent& source) override;
  // Centred in `rect`; nothing without a picture.
  void Draw(const core::Rect& rect, platform::graphics::Canvas& canvas, long double zoom,
            long double scaleY, long double scaleX) const;
  // The rectangle Draw fills.
  core::Rect Placement(const core::Rect& rect, long double zoom, long double scaleY,
                       long double scaleX) const;

 private:
  std::unique_ptr<platform::graphics::Picture> picture_;
  int32_t width_ = 32;
  int32_t height_ = 32;
};

// Two bars at right angles around the bottom-right quarter of the symbol.
class BarcodeGraphicMarker : public platform::components::Persistent {
 public:
  explicit BarcodeGraphicMarker(int32_t pixelSize);
  core::String ClassName() const override { return u"TrpBarcodeGraphicMarker"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool ShowGraphicMarker() const { return show_; }
  void SetShowGraphicMarker(bool value) { show_ = value; }
  int32_t WidthLine() const { return widthLine_; }
  // Taken only from 2 × the pixel size up.
  void SetWidthLine(int32_t value) {
    if (value >= 2 * pixelSize_) widthLine_ = value;
  }
  int32_t Distance() const { return distance_; }
  // Taken only from 4 × the pixel size up.
  void SetDistance(int32_t value) {
    if (value >= 4 * pixelSize_) distance_ = value;
  }
  int32_t PixelSize() const { return pixelSize_; }
  void SetPixelSize(int32_t value) { pixelSize_ = value; }
  void Draw(const core::Rect& rect, platform::graphics::Canvas& canvas, int32_t footer,
            long double zoom, long double scaleY, long double scaleX);
  // The vertical and the horizontal bar Draw fills.
  std::pair<core::Rect, core::Rect> Bars(const core::Rect& rect, int32_t footer, long double zoom,
                                         long double scaleY, long double scaleX) const;

 private:
  bool show_ = false;
  int32_t pixelSize_;
  int32_t widthLine_;
  int32_t distance_;
  long double lastScaleX_ = 1;
  long double lastScaleY_ = 1;
};

// Owns its generator, logo and marker. Setting the text encodes; a failure becomes the
// error text and the previous matrix stays.
class BarcodeQR : public Barcode2DBaseWithUnion {
 public:
  BarcodeQR();
  ~BarcodeQR() override;

  QRCodeEncoding Encoding() const { return generator_.Encoding(); }
  void SetEncoding(QRCodeEncoding value);
  // In modules; the generator ignores values outside 0..100.
  int32_t QuietZone() const { return generator_.QuietZone(); }
  void SetQuietZone(int32_t value);
  QRErrorLevels ErrorLevels() const { return generator_.ErrorLevels(); }
  void SetErrorLevels(QRErrorLevels value);
  // The module width and height.
  int32_t PixelSize() const { return pixelWidth_; }
  void SetPixelSize(int32_t value) { pixelWidth_ = pixelHeight_ = value; }
  int32_t Codepage() const { return generator_.CodePage(); }
  void SetCodepage(int32_t value);
  bool GS1Rule() const { return generator_.GS1Rule(); }
  void SetGS1Rule(bool value);
  BarcodeLogo& Logo() { return *logo_; }
  BarcodeGraphicMarker& GraphicMarker() { return *marker_; }
  const QRCodeGenerator& Generator() const { return generator_; }

  void SetText(const core::String& value) override;
  int32_t Width() override;
  int32_t Height() override;
  void Assign(const Barcode2DBase& source) override;
  void Draw2DBarcode(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                     int32_t x, int32_t y) override;

 private:
  // Runs a generator setter, keeping its message as the error text.
  template <typename F>
  void Forward(F&& set);
  void Refresh();
  int32_t MarkRoom();

  std::unique_ptr<BarcodeLogo> logo_;
  std::unique_ptr<BarcodeGraphicMarker> marker_;
  QRCodeGenerator generator_;
};

}  // namespace qv::barcode
