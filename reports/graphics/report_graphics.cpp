// The report's metafile, GIF and SVG graphics.
#include "reports/graphics/report_graphics.h"

#include <cmath>

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/graphics/svg_image.h"
#include "platform/imaging/image_codecs.h"

namespace qv::report {

using platform::components::ClassInfo;

// Registers the class information of the three report graphics and supplies what their base
// classes leave to them. GIF pictures only pass their bytes to the codec and back, while an SVG
// keeps its source bytes and is rendered anew at each draw. LoadFromStream sets those bytes and
// the size, Draw and SaveToStream read the bytes, and Assign shares them between objects.
const ClassInfo& RpMetafile::StaticClassInfo() {
  static const ClassInfo c(u"TrpMetafile", &GraphicMetafile::StaticClassInfo(), {});
  return c;
}
const ClassInfo& GifGraphic::StaticClassInfo() {
  static const ClassInfo c(u"TrpGIFGraphic", &Graphic::StaticClassInfo(), {});
  return c;
}
const ClassInfo& SvgGraphic::StaticClassInfo() {
  static const ClassInfo c(u"TrpSVGGraphic", &Graphic::StaticClassInfo(), {});
  return c;
}

platform::imaging::Bitmap GifGraphic::Decode(std::span<const uint8_t> bytes) const {
  return platform::imaging::DecodeGif(bytes);
}
std::vector<uint8_t> GifGraphic::Encode(const platform::imaging::Bitmap& pixels) const {
  return platform::imaging::EncodeGif(pixels);
}

void SvgGraphic::SetSize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Changed();
}

void SvgGraphic::Draw(platform::graphics::Canvas& canvas, const core::Rect& rect) const {
  // A mirrored rectangle has negative sides, so the absolute values give the raster size; the
  // blend still receives the rectangle as it came.
  const int32_t w = std::abs(rect.Width()), h = std::abs(rect.Height());
  if (!document_ || w == 0 || h == 0 || !platform::graphics::SvgPicturesDrawable()) return;
  canvas.AlphaBlend(
      rect, platform::graphics::Premultiplied(platform::graphics::RenderSvg(*document_, w, h)));
}

void SvgGraphic::LoadFromStream(core::Stream& stream) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(stream.ReadToEnd());
  double w = 0, h = 0;
  // Without the SVG library the bytes are kept unread, without a size, so that the picture
  // is saved again as it came.
  if (!platform::graphics::SvgPicturesDrawable()) {
    document_ = std::move(bytes);
    width_ = height_ = 0;
    Changed();
    return;
  }
  // The check comes before any member is set, so a failed load leaves the previous document and
  // size in place.
  if (!platform::graphics::SvgSize(*bytes, w, h))
    throw platform::graphics::ImageException("The data is no SVG document with a size");
  document_ = std::move(bytes);
  // Halves round away from zero: a width of 20.5 becomes 21.
  width_ = static_cast<int32_t>(std::lround(w));
  height_ = static_cast<int32_t>(std::lround(h));
  Changed();
}

void SvgGraphic::SaveToStream(core::Stream& stream) const {
  if (document_) stream.WriteBytes(*document_);
}

void SvgGraphic::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const SvgGraphic*>(&source);
  if (!other) {
    Graphic::Assign(source);
    return;
  }
  // Both objects now share one immutable byte vector. A later load replaces only the pointer of
  // the object loaded, so the other keeps its document.
  document_ = other->document_;
  width_ = other->width_;
  height_ = other->height_;
  transparent_ = other->transparent_;
  Changed();
}

std::span<const uint8_t> SvgGraphic::Document() const {
  return document_ ? std::span<const uint8_t>(*document_) : std::span<const uint8_t>();
}

}  // namespace qv::report
