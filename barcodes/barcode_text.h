// The human-readable text settings of a barcode: the main text and the supplement text,
// each with its font and its side of the bars, always on opposite sides.
#pragma once

#include <cstdint>

#include "platform/components/persistent.h"
#include "platform/fonts/font.h"

namespace qv::platform::components {
struct EnumInfo;
}

namespace qv::barcode {

enum class BarTextPos : uint8_t { btpTop, btpBottom };
const platform::components::EnumInfo& BarTextPosInfo();

class BarcodeText;

// One text's font and side ("TrpTextSettings": Font, BarTextPos). Owned by its
// BarcodeText, which it tells when its side changes so that the other text moves to the
// opposite side.
class TextSettings : public platform::components::Persistent {
 public:
  TextSettings(BarcodeText* owner, float points, BarTextPos pos);
  TextSettings(const TextSettings&) = delete;
  TextSettings& operator=(const TextSettings&) = delete;

  core::String ClassName() const override { return u"TrpTextSettings"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::fonts::Font& Font() { return font_; }
  const platform::fonts::Font& Font() const { return font_; }
  BarTextPos GetBarTextPos() const { return pos_; }
  void SetBarTextPos(BarTextPos value);
  // Copies the font (by value) and the side, without moving the other text.
  void Assign(const platform::components::Persistent& source) override;

 private:
  friend class BarcodeText;
  BarcodeText* owner_;
  platform::fonts::Font font_;
  BarTextPos pos_;
};

// The pair ("TrpBarcodeText": TextSettings, SupSettings): main text (Arial 9 points,
// below the bars) and supplement (Arial 7 points, above). Writing one side writes the
// opposite into the other, the pair being locked for that second write so that it does
// not bounce back.
class BarcodeText : public platform::components::Persistent {
 public:
  BarcodeText();
  BarcodeText(const BarcodeText&) = delete;
  BarcodeText& operator=(const BarcodeText&) = delete;

  core::String ClassName() const override { return u"TrpBarcodeText"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  TextSettings& GetTextSettings() { return main_; }
  const TextSettings& GetTextSettings() const { return main_; }
  TextSettings& SupSettings() { return sup_; }
  const TextSettings& SupSettings() const { return sup_; }
  void Assign(const platform::components::Persistent& source) override;

 private:
  friend class TextSettings;
  void SideChanged(const TextSettings& changed);

  TextSettings main_;
  TextSettings sup_;
  bool locked_ = false;
};

// The height in pixels at 96 per inch of a font of that size (a positive number).
int32_t FontPixelHeight(const platform::fonts::FontDescription& font);
inline int32_t FontPixelHeight(const platform::fonts::Font& font) {
  return FontPixelHeight(font.Description());
}

}  // namespace qv::barcode
