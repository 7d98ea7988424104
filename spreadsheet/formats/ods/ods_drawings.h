// Drawings and conditional formats of an OpenDocument spreadsheet: the drawing styles
// (graphic properties, gradients, hatches, fill images, stroke dashes), shapes, text boxes,
// pictures and comments as the sheet's containers, and the "calcext" conditional formats as
// its rules.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/graphics/gp_objects.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetContainer;
class SpreadSheetCustomReader;
class SpreadSheetFontHandle;
class SpreadSheetTableView;

namespace ods {

struct Element;
class StyleSet;

enum class FillMode : uint8_t { Solid, Gradient, Texture, Clear, Hatch };
enum class BrushPattern : uint8_t {
  Cell,
  Diagonal,
  Single0,
  Single45,
  Single45Wide,
  Single90,
  Single135,
  Triple
};

struct GradientStyle {
  uint32_t Color1 = 0xFF000000, Color2 = 0xFF000000;  // ARGB
  platform::graphics::GPBrushGradientMode Mode =
      platform::graphics::GPBrushGradientMode::gpbgmHorizontal;
};

struct HatchStyle {
  Color LineColor = 0;
  BrushPattern Pattern = BrushPattern::Single0;
};

struct ImageStyle {
  std::vector<uint8_t> Data;
};

struct StrokeDashStyle {
  platform::graphics::GPPenStyle Style = platform::graphics::GPPenStyle::gppsDash;
};

struct GraphicStyle {
  FillMode Fill = FillMode::Solid;
  Color FillColor = clDefault;
  const GradientStyle* FillGradient = nullptr;
  const ImageStyle* FillTexture = nullptr;
  const HatchStyle* FillHatch = nullptr;
  bool Stroke = false;
  uint32_t StrokeColor = 0;  // ARGB
  float StrokeWidth = 0;
  const StrokeDashStyle* StrokeStyle = nullptr;
  bool ProtectPosition = false, ProtectSize = false, AutoSize = false, WordWrap = false;
  uint8_t TextAreaHorzAlign = 0;  // the text box's Alignment
  uint8_t TextAreaVertAlign = 0;  // the text box's VerticalAlignment
  core::Rect Padding;

  void ApplyToBrush(platform::graphics::GPBrush& brush) const;
  void ApplyToPen(platform::graphics::GPPen& pen) const;
};

// The drawing styles of the style parts, by name.
class DrawingStyles {
 public:
  // `readEntry` reads a package entry (fill images), raising the reader error when missing.
  void ReadGradient(const Element& element);
  void ReadHatch(const Element& element);
  void ReadImage(const Element& element,
                 const std::function<std::vector<uint8_t>(const core::String&)>& readEntry);
  void ReadStrokeDash(const Element& element);
  void ReadGraphic(const core::String& name, const Element& properties);

  const GraphicStyle* Graphic(const core::String& name) const;
  const HatchStyle* Hatch(const core::String& name) const;
  const StrokeDashStyle* StrokeDash(const core::String& name) const;

 private:
  std::map<core::String, GraphicStyle> graphics_;
  std::map<core::String, GradientStyle> gradients_;
  std::map<core::String, HatchStyle> hatches_;
  std::map<core::String, ImageStyle> images_;
  std::map<core::String, StrokeDashStyle> dashes_;
};

// The angle class of an angle in degrees: horizontal, vertical or one of the diagonals.
platform::graphics::GPBrushGradientMode AngleClass(double degrees);
// The 1-bit hatch bitmap of a pattern, black pixels in the line colour and white in the
// fill colour (both ARGB).
std::shared_ptr<const platform::graphics::Image> HatchBitmap(BrushPattern pattern,
                                                             uint32_t lineColor,
                                                             uint32_t fillColor);

// What a drawing element becomes; `zIndex` is its "draw:z-index" or -1.
struct DrawingContext {
  SpreadSheetCustomReader& Reader;
  const StyleSet& Styles;
  SpreadSheetTableView& Sheet;
  std::function<std::vector<uint8_t>(const core::String&)> ReadEntry;
};
SpreadSheetContainer* ReadDrawing(DrawingContext& context, const Element& element,
                                  SpreadSheetCell* anchor, int32_t& zIndex);

// One "calcext:conditional-format" into the sheet's rules.
void ReadConditionalFormat(SpreadSheetCustomReader& reader, const StyleSet& styles,
                           SpreadSheetTableView& sheet, const Element& format);

}  // namespace ods
}  // namespace qv::sheet
