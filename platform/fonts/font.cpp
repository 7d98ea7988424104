// The font object.
#include "platform/fonts/font.h"

#include <cmath>
#include <cstdlib>

#include "platform/components/type_info.h"

namespace qv::platform::fonts {

namespace {
// a * b / c rounded half away from zero, as the platform's MulDiv.
int32_t FontMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  // The 64-bit product cannot overflow. Half the divisor is added to the magnitude before dividing
  // and the sign is put back afterwards: 8 * 96 / 72 is (768 + 36) / 72 = 11, and -8 gives -11.
  const int64_t p = int64_t{a} * b;
  const int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int32_t>((p < 0) != (c < 0) ? -q : q);
}
}  // namespace

// 8 points at 96 per inch round to 11 pixels, stored as -11.
Font::Font() : height_(-FontMulDiv(kDefaultSize, 96, 72)) {}

const components::ClassInfo& Font::StaticClassInfo() {
  static const components::EnumInfo styles{
      u"TFontStyles", {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}};
  static const components::ClassInfo info(
      u"TFont", &components::Persistent::StaticClassInfo(),
      components::PropertyTable<Font>()
          .Integer(u"Charset", &Font::Charset, &Font::SetCharset)
          .Integer(
              u"Color", [](const Font& f) { return static_cast<int32_t>(f.Color()); },
              [](Font& f, int32_t v) { f.SetColor(static_cast<uint32_t>(v)); })
          .Integer(u"Height", &Font::Height, &Font::SetHeight)
          .String(u"Name", &Font::Name, &Font::SetName)
          .Integer(u"Size", &Font::Size, &Font::SetSize)
          .NotStored()
          .Set(
              u"Style", styles, [](const Font& f) { return f.Style().Bits(); },
              [](Font& f, uint8_t bits) {
                // Rebuilt flag by flag, so bits above the fourth are dropped: 0x15 gives Bold and
                // Underline.
                FontStyles s;
                for (uint8_t b = 0; b < 4; ++b)
                  if (bits & (1u << b)) s.Include(static_cast<FontStyle>(1u << b));
                f.SetStyle(s);
              })
          .Take(),
      [](components::Component*) -> components::Persistent* { return new Font(); });
  return info;
}

void Font::Assign(const components::Persistent& source) {
  const auto* other = dynamic_cast<const Font*>(&source);
  if (!other) {
    Persistent::Assign(source);
    return;
  }
  if (other == this) return;
  name_ = other->name_;
  // The target keeps its own resolution. A source height of -11 at 96 is 8 points and becomes -16
  // at 144; from a screen font the -11 is taken over unchanged.
  if (other->pixelsPerInch_ == pixelsPerInch_ || other->isScreenFont_)
    height_ = other->height_;
  else
    height_ = -FontMulDiv(other->Size(), pixelsPerInch_, 72);
  style_ = other->style_;
  color_ = other->color_;
  charset_ = other->charset_;
  // One notification after the last field, sent even when nothing differed.
  Changed();
}

void Font::SetName(const core::String& name) {
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

int32_t Font::Size() const {
  // -11 at 96 is 8.25 points and reads as 8; a positive height gives a negative size.
  return -FontMulDiv(height_, 72, pixelsPerInch_);
}

void Font::SetSize(int32_t points) {
  SetHeight(-FontMulDiv(points, pixelsPerInch_, 72));
}

void Font::SetHeight(int32_t pixels) {
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void Font::SetPixelsPerInch(int32_t ppi) {
  // A resolution of 0 or less is ignored, which keeps the divisor in Size positive.
  if (ppi <= 0 || ppi == pixelsPerInch_) return;
  // Read before the resolution changes, since Size divides by it. Whole points are kept, not
  // pixels: -13 at 96 counts as 10 points and becomes -27 at 192, not -26.
  const int32_t size = Size();
  pixelsPerInch_ = ppi;
  height_ = -FontMulDiv(size, ppi, 72);
  Changed();
}

void Font::SetStyle(FontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void Font::SetColor(uint32_t color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void Font::SetCharset(uint8_t charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

FontDescription DescribeFont(core::StringView name, FontStyles styles, float points) {
  FontDescription d;
  d.Name = core::String(name);
  d.SizeInPoints = points;
  d.Bold = styles.Has(FontStyle::Bold);
  d.Italic = styles.Has(FontStyle::Italic);
  d.Underline = styles.Has(FontStyle::Underline);
  d.StrikeOut = styles.Has(FontStyle::StrikeOut);
  return d;
}

FontStyles StylesOf(const FontDescription& d) {
  FontStyles s;
  if (d.Bold) s.Include(FontStyle::Bold);
  if (d.Italic) s.Include(FontStyle::Italic);
  if (d.Underline) s.Include(FontStyle::Underline);
  if (d.StrikeOut) s.Include(FontStyle::StrikeOut);
  return s;
}

FontDescription Font::Description() const {
  // Taken from the pixel height without rounding to whole points: -11 at 96 gives 8.25 where Size
  // gives 8. The sign is dropped, so a positive and a negative height describe the same size.
  float points = static_cast<float>(-height_) * 72.0f / static_cast<float>(pixelsPerInch_);
  if (points < 0) points = -points;
  return DescribeFont(name_, style_, points);
}

void Font::Changed() {
  // Calling an empty std::function would throw.
  if (OnChange) OnChange(*this);
}

}  // namespace qv::platform::fonts
