// The human-readable text settings of a barcode: the main text and the supplement text,
// each with its font and its side of the bars, always on opposite sides.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/fonts/font_description.h"

namespace qv::barcode {

enum class BarTextPos : uint8_t { btpTop, btpBottom };

class BarcodeText;

// One text's font and side. Owned by its BarcodeText, which it tells when its side
// changes so that the other text moves to the opposite side.
class TextSettings {
 public:
  TextSettings(BarcodeText* owner, platform::fonts::FontDescription font, BarTextPos pos)
      : owner_(owner), font_(std::move(font)), pos_(pos) {}
  TextSettings(const TextSettings&) = delete;
  TextSettings& operator=(const TextSettings&) = delete;

  platform::fonts::FontDescription& Font() { return font_; }
  const platform::fonts::FontDescription& Font() const { return font_; }
  BarTextPos GetBarTextPos() const { return pos_; }
  void SetBarTextPos(BarTextPos value);
  // Copies the font (by value) and the side, without moving the other text.
  void Assign(const TextSettings& source);

 private:
  friend class BarcodeText;
  BarcodeText* owner_;
  platform::fonts::FontDescription font_;
  BarTextPos pos_;
};

// The pair: main text (Arial 9 points, below the bars) and supplement (Arial 7 points,
// above). Writing one side writes the opposite into the other, the pair being locked
// for that second write so that it does not bounce back.
class BarcodeText {
 public:
  BarcodeText();
  BarcodeText(const BarcodeText&) = delete;
  BarcodeText& operator=(const BarcodeText&) = delete;

  TextSettings& GetTextSettings() { return main_; }
  const TextSettings& GetTextSettings() const { return main_; }
  TextSettings& SupSettings() { return sup_; }
  const TextSettings& SupSettings() const { return sup_; }
  void Assign(const BarcodeText& source);

 private:
  friend class TextSettings;
  void SideChanged(const TextSettings& changed);

  TextSettings main_;
  TextSettings sup_;
  bool locked_ = false;
};

// The height in pixels at 96 per inch of a font of that size (a positive number).
int32_t FontPixelHeight(const platform::fonts::FontDescription& font);

}  // namespace qv::barcode
