// Canvas helpers: drawing access to a graphic through its format (the bitmap's own
// surface, a recording metafile canvas, or a 32-bit surface for a PNG with alpha).
#pragma once

#include <memory>

#include "core/strings.h"
#include "reports/graphics/graphic_formats.h"

namespace qv::platform::graphics {
class MetafileCanvas;
}

namespace qv::report {

// Holds the graphic (not owned) and its format. A helper releases its canvas when it is
// destroyed.
class GraphicCanvasHelper {
 public:
  GraphicCanvasHelper(platform::graphics::Graphic& graphic, GraphicFormatClass format)
      : graphic_(graphic), format_(format) {}
  virtual ~GraphicCanvasHelper() = default;
  GraphicCanvasHelper(const GraphicCanvasHelper&) = delete;
  GraphicCanvasHelper& operator=(const GraphicCanvasHelper&) = delete;

  virtual core::String ClassName() const { return u"TrpGraphicCanvasHelper"; }
  // Raises "Method GetCanvas in <class>" here.
  virtual platform::graphics::Canvas& GetCanvas();
  // The graphic the canvas draws on.
  virtual platform::graphics::Graphic& CanvasGraphic() { return graphic_; }
  virtual void ReleaseCanvas() {}
  virtual void SwitchFullOpacity() {}
  GraphicFormatClass GraphicHelper() const { return format_; }

  static std::unique_ptr<GraphicCanvasHelper> Create(platform::graphics::Graphic& graphic,
                                                     GraphicFormatClass format) {
    return std::make_unique<GraphicCanvasHelper>(graphic, format);
  }

 protected:
  platform::graphics::Graphic& graphic_;
  GraphicFormatClass format_;
};

// The raster graphic's own surface (bitmaps, JPEG pictures).
class BitmapCanvasHelper : public GraphicCanvasHelper {
 public:
  using GraphicCanvasHelper::GraphicCanvasHelper;
  ~BitmapCanvasHelper() override;
  core::String ClassName() const override { return u"TrpBitmapCanvasHelper"; }
  platform::graphics::Canvas& GetCanvas() override;
  void ReleaseCanvas() override;
  static std::unique_ptr<GraphicCanvasHelper> Create(platform::graphics::Graphic& graphic,
                                                     GraphicFormatClass format) {
    return std::make_unique<BitmapCanvasHelper>(graphic, format);
  }
};

// A metafile canvas opened on the metafile at first use; releasing it completes the
// recording.
class MetaCanvasHelper : public GraphicCanvasHelper {
 public:
  MetaCanvasHelper(platform::graphics::Graphic& graphic, GraphicFormatClass format);
  ~MetaCanvasHelper() override;
  core::String ClassName() const override { return u"TrpMetaCanvasHelper"; }
  platform::graphics::Canvas& GetCanvas() override;
  void ReleaseCanvas() override;
  static std::unique_ptr<GraphicCanvasHelper> Create(platform::graphics::Graphic& graphic,
                                                     GraphicFormatClass format) {
    return std::make_unique<MetaCanvasHelper>(graphic, format);
  }

 private:
  std::unique_ptr<platform::graphics::MetafileCanvas> canvas_;
};

// The PNG's own surface, or for a picture with alpha a 32-bit bitmap made from it whose
// colours and alpha go back into the picture on release.
class PNGCanvasHelper : public GraphicCanvasHelper {
 public:
  PNGCanvasHelper(platform::graphics::Graphic& graphic, GraphicFormatClass format);
  ~PNGCanvasHelper() override;
  core::String ClassName() const override { return u"TrpPNGCanvasHelper"; }
  platform::graphics::Canvas& GetCanvas() override;
  platform::graphics::Graphic& CanvasGraphic() override;
  void ReleaseCanvas() override;
  static std::unique_ptr<GraphicCanvasHelper> Create(platform::graphics::Graphic& graphic,
                                                     GraphicFormatClass format) {
    return std::make_unique<PNGCanvasHelper>(graphic, format);
  }

 private:
  std::unique_ptr<platform::graphics::GraphicBitmap> bitmap_;
};

}  // namespace qv::report
