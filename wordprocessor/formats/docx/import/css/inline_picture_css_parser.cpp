// The keywords of a VML shape's style and the values they take.
#include "wordprocessor/formats/docx/import/css/inline_picture_css_parser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/model/units/typed_values.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

using Values = std::vector<core::String>;

int32_t ClampToInt32(double value) {
  return static_cast<int32_t>(
      std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

bool IsSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

core::StringView Trimmed(core::StringView text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

int32_t VmlPercentage(core::StringView text) {
  constexpr int32_t kWhole = 100000;
  text = Trimmed(text);
  if (!text.empty() && text.back() == u'%') {
    double value = 0;
    if (!TryParseDoubleInvariant(text.substr(0, text.size() - 1), value) || !std::isfinite(value))
      return kWhole;
    return ClampToInt32(std::trunc(value * 1000));
  }
  int32_t tenths = 0;
  using S = NumberStyles::Style;
  if (!TryParseInteger(text, {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowLeadingSign},
                       tenths))
    return kWhole;
  // Tenths of a percent to thousandths: multiplied in 64 bits, kept in 32.
  return ClampToInt32(static_cast<double>(static_cast<int64_t>(tenths) * 100));
}

InlinePictureCssParser::InlinePictureCssParser(const DocumentModelUnitConverter& units,
                                               core::Size originalSize)
    : OriginalSize(originalSize), Size(originalSize), units_(units) {
  LeftDistance = RightDistance = units.TwipsToModelUnits(180);
  auto add = [this](const char16_t* name, std::function<void(const core::String&)> handler) {
    table_.Add(name, [handler = std::move(handler)](CssProperties&, const Values& values) {
      handler(values.front());
    });
  };
  auto length = [this](const core::String& value, float referencePoints) {
    return CssLengthToModelUnits(units_, value, referencePoints);
  };
  add(u"WIDTH", [this, length](const core::String& v) {
    Size.Width = length(v, units_.ModelUnitsToPointsF(static_cast<float>(OriginalSize.Width)));
  });
  add(u"HEIGHT", [this, length](const core::String& v) {
    Size.Height = length(v, units_.ModelUnitsToPointsF(static_cast<float>(OriginalSize.Height)));
  });
  add(u"Z-INDEX", [this](const core::String& v) {
    // Any length unit is accepted and ignored; the range is that of a 32-bit integer.
    const Unit unit(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    ZOrder = ClampToInt32(std::trunc(static_cast<double>(unit.Value())));
  });
  // A plain integer is EMU; anything else a length.
  auto distance = [this, length](int32_t& field) {
    return [this, length, &field](const core::String& v) {
      int32_t emu = 0;
      using S = NumberStyles::Style;
      if (TryParseInteger(v, {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowLeadingSign},
                          emu))
        field = units_.EmuToModelUnits(emu);
      else
        field = length(v, 0);
    };
  };
  add(u"MSO-WRAP-DISTANCE-TOP", distance(TopDistance));
  add(u"MSO-WRAP-DISTANCE-LEFT", distance(LeftDistance));
  add(u"MSO-WRAP-DISTANCE-RIGHT", distance(RightDistance));
  add(u"MSO-WRAP-DISTANCE-BOTTOM", distance(BottomDistance));
  add(u"MARGIN-LEFT", [this, length](const core::String& v) { Offset.X = length(v, 0); });
  add(u"MARGIN-TOP", [this, length](const core::String& v) { Offset.Y = length(v, 0); });
  add(u"MSO-POSITION-HORIZONTAL", [this](const core::String& v) {
    HorizontalPositionAlignment = ShapeHorizontalAlignmentTable().GetKeyByStringDef(
        v, RichTextShapeHorizontalAlignment::None);
  });
  add(u"MSO-POSITION-VERTICAL", [this](const core::String& v) {
    VerticalPositionAlignment =
        ShapeVerticalAlignmentTable().GetKeyByStringDef(v, RichTextShapeVerticalAlignment::None);
  });
  add(u"MSO-POSITION-HORIZONTAL-RELATIVE",
      [this](const core::String& v) { HorizontalPositionType = v; });
  add(u"MSO-POSITION-VERTICAL-RELATIVE",
      [this](const core::String& v) { VerticalPositionType = v; });
  add(u"V-TEXT-ANCHOR", [this](const core::String& v) {
    TextBoxVerticalAlignment = TextAnchorTable().GetKeyByStringDef(v, wp::VerticalAlignment::Top);
  });
  add(u"MSO-WRAP-STYLE", [this](const core::String& v) {
    WrapText = v == u"square";
    UseWrapText = true;
  });
  add(u"ROTATION", [this](const core::String& v) {
    Rotation = CssAngleToModelUnits(units_, v);
    UseRotation = true;
  });
  add(u"MSO-WIDTH-PERCENT", [this](const core::String& v) {
    WidthPercent = VmlPercentage(v);
    UseRelativeWidth = true;
  });
  add(u"MSO-HEIGHT-PERCENT", [this](const core::String& v) {
    HeightPercent = VmlPercentage(v);
    UseRelativeHeight = true;
  });
  add(u"MSO-WIDTH-RELATIVE", [this](const core::String& v) {
    FromWidth = VmlRelativeFromHorizontalTable().GetKeyByStringDef(
        v, DrawingObjectRelativeFromHorizontal::Margin);
    UseRelativeWidth = true;
  });
  add(u"MSO-HEIGHT-RELATIVE", [this](const core::String& v) {
    FromHeight = VmlRelativeFromVerticalTable().GetKeyByStringDef(
        v, DrawingObjectRelativeFromVertical::Margin);
    UseRelativeHeight = true;
  });
}

}  // namespace qv::wp
