// The zip code object: a postal code in stencil digits (polylines through the corners
// and middle points of a two-by-three stencil), optionally on a dotted guide grid and
// after a marker position with marker bars above the positions. Presets by kind; the
// object sizes itself from its settings on every draw.
#pragma once

#include <cstdint>

#include "reports/model/views/view.h"

namespace qv::report {

enum class ZipCodeKind : uint8_t { zcCustom, zcInternational, zcRF, zcSample };

class ZipCodeView : public StyledView {
 public:
  // A new object has the zcRF preset and draws in black.
  explicit ZipCodeView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // A different kind is stored and, for the named presets, applies the preset.
  ZipCodeKind Kind() const { return kind_; }
  void SetKind(ZipCodeKind kind);
  // Each setting set to a different value makes the kind zcCustom.
  const String& Text() const { return text_; }
  void SetText(const String& v);
  long double DigitWidthMm() const { return digitWidth_; }
  void SetDigitWidthMm(long double v);
  long double DigitHeightMm() const { return digitHeight_; }
  void SetDigitHeightMm(long double v);
  long double LineWidthMm() const { return lineWidth_; }
  void SetLineWidthMm(long double v);
  long double SpacingMm() const { return spacing_; }
  void SetSpacingMm(long double v);
  int32_t DigitCount() const { return digitCount_; }
  void SetDigitCount(int32_t v);
  bool ShowMarkers() const { return showMarkers_; }
  void SetShowMarkers(bool v);
  bool ShowGrid() const { return showGrid_; }
  void SetShowGrid(bool v);
  // The expression giving the text when no data field is bound.
  String Expression;
  // The colour of the strokes, markers and grid dots (0x00BBGGRR).
  uint32_t ZipColor = 0;

  void GetData() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  String GetDescription() const override;

 private:
  void ApplyPreset(ZipCodeKind kind);
  void DrawPosition(platform::graphics::Canvas& canvas, int32_t i);

  ZipCodeKind kind_ = ZipCodeKind::zcCustom;
  String text_;
  long double digitWidth_ = 5, digitHeight_ = 10, lineWidth_ = 0.625, spacing_ = 9;
  int32_t digitCount_ = 6;
  bool showMarkers_ = true, showGrid_ = true;
  // The drawing state of the current draw, in device pixels.
  struct Geometry {
    long double MmX = 0, MmY = 0, Spacing = 0, MarkerHeight = 0, MarkerWidth = 0;
    long double DotX = 0, DotY = 0, StepX = 0, StepY = 0;
    long double DigitWidth = 0, DigitHeight = 0, Thickness = 0;
    int32_t Marker = 0;
  } g_;
};

// Registers the class for templates and offers it on the designer's palette.
void RegisterZipCodeObject();

}  // namespace qv::report
