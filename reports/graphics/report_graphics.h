// The report's own graphic classes: its metafile kind, GIF pictures and SVG documents.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphic.h"

namespace qv::report {

// TrpMetafile: a metafile that draws nothing while it holds no picture.
class RpMetafile : public platform::graphics::GraphicMetafile {
 public:
  core::String ClassName() const override { return u"TrpMetafile"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<platform::graphics::Graphic> NewInstance() const override {
    return std::make_unique<RpMetafile>();
  }
};

// TrpGIFGraphic: the first frame of a GIF; a changed picture is stored as a one-frame GIF.
class GifGraphic : public platform::graphics::DecodedGraphic {
 public:
  core::String ClassName() const override { return u"TrpGIFGraphic"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<platform::graphics::Graphic> NewInstance() const override {
    return std::make_unique<GifGraphic>();
  }

 protected:
  platform::imaging::Bitmap Decode(std::span<const uint8_t> bytes) const override;
  std::vector<uint8_t> Encode(const platform::imaging::Bitmap& pixels) const override;
};

// TrpSVGGraphic: an SVG document, drawn at the size it is drawn into; its size is the
// document's own (at 96 per inch) unless set.
class SvgGraphic : public platform::graphics::Graphic {
 public:
  core::String ClassName() const override { return u"TrpSVGGraphic"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool Empty() const override { return !document_; }
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void SetSize(int32_t width, int32_t height) override;
  void Draw(platform::graphics::Canvas& canvas, const core::Rect& rect) const override;
  void LoadFromStream(core::Stream& stream) override;
  void SaveToStream(core::Stream& stream) const override;
  std::unique_ptr<platform::graphics::Graphic> NewInstance() const override {
    return std::make_unique<SvgGraphic>();
  }
  void Assign(const platform::components::Persistent& source) override;
  // The document's bytes; empty when none is loaded.
  std::span<const uint8_t> Document() const;

 private:
  std::shared_ptr<const std::vector<uint8_t>> document_;
  int32_t width_ = 0, height_ = 0;
};

}  // namespace qv::report
