// Conversions several spreadsheet file formats share: measures and their units, the tint of
// a theme colour, the three-section header and footer texts, outline levels of rows and
// columns, print areas and titles carried as defined names, and two-colour texture brushes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/gp_objects.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetDefinedName;
class SpreadSheetTableItems;
class SpreadSheetTableView;
class SpreadSheetTableViewOptionsPrintHeaderFooterText;

// 96 pixels per inch; a point is 1/72 inch. Rounding is to the nearest, halves to even.
class ValueUnitsHelper {
 public:
  static int32_t InchesToPixelsF(double inches);
  static int32_t InchesToPixels(int32_t inches) { return InchesToPixelsF(inches); }
  static double PixelsToInchesF(double pixels) { return pixels / 96; }
  static int32_t PixelsToInches(int32_t pixels);
  static double PixelsToMillimetersF(double pixels) { return pixels * 25.4 / 96; }
  static int32_t PixelsToMillimeters(int32_t pixels);
  static double PixelsToPoints(double pixels) { return pixels * 0.75; }
  static int32_t PointsToPixels(double points);
  // A number with one of the units mm, cm, pt or in; 0 for any other unit or none. A
  // number part that is not a number raises core::ConvertException.
  static double ValueToPixelsF(StringView text);
  static int32_t ValueToPixels(StringView text);
  static double ValueToInchesF(StringView text) { return PixelsToInchesF(ValueToPixelsF(text)); }
  static int32_t ValueToInches(StringView text) { return PixelsToInches(ValueToPixels(text)); }
};

// Rounds to the nearest integer, halves to even.
int32_t RoundHalfEven(double value);

class SpreadSheetColorHelper {
 public:
  // A negative tint darkens (lightness * (1 + tint)), a positive one lightens
  // (tint + (1 - tint) * lightness); hue and saturation stay.
  static Color ApplyTint(Color color, double tint);
  // Hue, saturation and lightness from 0 to 1 of a model colour (RGB), and back.
  static void ToHsl(Color color, double& hue, double& saturation, double& lightness);
  static Color FromHsl(double hue, double saturation, double lightness);
};

class SpreadSheetHeaderFooterHelper {
 public:
  // "&L" left, "&C" center, "&R" right, each only when not empty.
  static String Build(const SpreadSheetTableViewOptionsPrintHeaderFooterText& text);
  // The sections after the first "&L", "&C" and "&R"; a missing marker leaves its section.
  static void Parse(SpreadSheetTableViewOptionsPrintHeaderFooterText& text, StringView source);
};

class SpreadSheetOutlineHelper {
 public:
  // Groups the index once more until its deepest group has the level (top groups 0).
  static void IncreaseOutlineLevelTo(SpreadSheetTableItems& items, int32_t index, int32_t level);
  static void IncreaseOutlineLevelTo(SpreadSheetTableItems& items, int32_t firstIndex,
                                     int32_t level, int32_t lastIndex);
  // The level of the deepest group holding the index; -1 when none does.
  static int32_t OutlineLevel(SpreadSheetTableItems& items, int32_t index);
};

class SpreadSheetPrintAreasHelper {
 public:
  // The columns to repeat, then "," and the rows to repeat, as absolute references.
  static String BuildPrintTitlesReference(SpreadSheetTableView& sheet);
  // Both take the name over and delete it.
  static void ImportPrintArea(SpreadSheetDefinedName* name);
  static void ImportPrintTitles(SpreadSheetDefinedName* name);
};

// A sheet's autofilter range, kept as the name the formats give it (scoped to the sheet), so
// that edits move it as they move any name's reference; the window shows no buttons for it.
class SpreadSheetAutoFilterHelper {
 public:
  static constexpr core::StringView kName = u"_xlnm._FilterDatabase";
  static bool IsAutoFilterName(core::StringView caption);
  // The range on the sheet; false when the sheet has none (or its name's reference is no
  // area of the sheet).
  static bool Find(SpreadSheetTableView& sheet, Area& area);
  // Sets the sheet's range; a range the model refuses is left out.
  static void Set(SpreadSheetTableView& sheet, const Area& area);
};

// The brush becomes a texture: words whose lowest byte is not 0 take the first colour, the
// others the second (ARGB).
void SetTwoColorTexture(platform::graphics::GPBrush& brush, int32_t width, int32_t height,
                        uint32_t firstColor, uint32_t secondColor,
                        const std::vector<uint32_t>& pixels);

}  // namespace qv::sheet
