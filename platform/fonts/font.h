// The platform's font object: name, size and pixel height at a resolution, style,
// colour and character set, with a change notification.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/components/persistent.h"
#include "platform/fonts/font_description.h"

namespace qv::platform::fonts {

enum class FontStyle : uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

class FontStyles {
 public:
  FontStyles() = default;
  FontStyles(std::initializer_list<FontStyle> styles) {
    for (FontStyle s : styles) bits_ |= static_cast<uint8_t>(s);
  }
  bool Has(FontStyle s) const { return (bits_ & static_cast<uint8_t>(s)) != 0; }
  FontStyles& Include(FontStyle s) {
    bits_ |= static_cast<uint8_t>(s);
    return *this;
  }
  FontStyles& Exclude(FontStyle s) {
    bits_ &= static_cast<uint8_t>(~static_cast<uint8_t>(s));
    return *this;
  }
  bool Empty() const { return bits_ == 0; }
  uint8_t Bits() const { return bits_; }
  bool operator==(const FontStyles&) const = default;

 private:
  uint8_t bits_ = 0;
};

// A description of the font named name at size points with the given styles, and the
// styles a description names.
FontDescription DescribeFont(core::StringView name, FontStyles styles, float points);
FontStyles StylesOf(const FontDescription& d);

// Font character sets (the Windows values).
inline constexpr uint8_t kAnsiCharset = 0;
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kSymbolCharset = 2;
inline constexpr uint8_t kMacCharset = 77;
inline constexpr uint8_t kOemCharset = 255;

// Colours are 32-bit values with red in the low byte; the top byte FF names a system
// colour (FF000008 is the window text colour).
inline constexpr uint32_t kWindowTextColor = 0xFF000008;

// A font. The height is in pixels at PixelsPerInch, negative for the character height
// (without internal leading) as fonts are usually given; Size is the same in points:
// Size = -Height * 72 / PixelsPerInch, rounded. Changing any attribute calls OnChange.
class Font : public components::Persistent {
 public:
  static constexpr const char16_t* kDefaultName = u"Tahoma";
  static constexpr int32_t kDefaultSize = 8;

  Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  core::String ClassName() const override { return u"TFont"; }
  // Charset, Color, Height, Name, Size (not stored: Height holds it) and Style.
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies every attribute of another font. The pixel height is copied as it is when
  // both fonts have the same resolution or the source is a screen font; otherwise the
  // size in points is copied, so the text keeps its physical size.
  void Assign(const components::Persistent& source) override;

  const core::String& Name() const { return name_; }
  void SetName(const core::String& name);
  int32_t Size() const;
  void SetSize(int32_t points);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t pixels);
  // Changing the resolution keeps the size in points.
  int32_t PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int32_t ppi);
  FontStyles Style() const { return style_; }
  void SetStyle(FontStyles style);
  uint32_t Color() const { return color_; }
  void SetColor(uint32_t color);
  uint8_t Charset() const { return charset_; }
  void SetCharset(uint8_t charset);
  // A screen font follows the screen's resolution; Assign copies its pixel height.
  bool IsScreenFont() const { return isScreenFont_; }
  void SetIsScreenFont(bool on) { isScreenFont_ = on; }

  FontDescription Description() const;

  std::function<void(Font&)> OnChange;

 protected:
  virtual void Changed();

 private:
  core::String name_ = kDefaultName;
  int32_t height_;
  int32_t pixelsPerInch_ = 96;
  FontStyles style_;
  uint32_t color_ = kWindowTextColor;
  uint8_t charset_ = kDefaultCharset;
  bool isScreenFont_ = false;
};

}  // namespace qv::platform::fonts
