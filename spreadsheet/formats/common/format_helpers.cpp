// The shared format helpers.
#include "spreadsheet/formats/common/format_helpers.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/model/defined_name_helper.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// Carries values between what spreadsheet files store and what the model holds. Unit conversions
// work in doubles with 96 pixels to the inch, and their whole-number forms round through this
// function, as do the colour channels. A tint goes from RGB to hue, saturation and lightness,
// changes the lightness alone and goes back. The print and filter helpers resolve a defined name
// to its areas and target sheet before they use it. The helpers keep no state of their own:
// results go to the caller or into the objects passed in.
int32_t RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  const double r = std::nearbyint(value);  // the default rounding mode: halves to even
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// ---- Units ----------------------------------------------------------------------------------

int32_t ValueUnitsHelper::InchesToPixelsF(double inches) {
  return RoundHalfEven(inches * 96);
}

int32_t ValueUnitsHelper::PixelsToInches(int32_t pixels) {
  return RoundHalfEven(PixelsToInchesF(pixels));
}

int32_t ValueUnitsHelper::PixelsToMillimeters(int32_t pixels) {
  return RoundHalfEven(PixelsToMillimetersF(pixels));
}

int32_t ValueUnitsHelper::PointsToPixels(double points) {
  // A point is 0.75 pixel units the other way round: 96 / 72 pixels each, so 10.5 points give 10.5
  // / 0.75 = 14 pixels.
  return RoundHalfEven(points / 0.75);
}

// Splits the text after its last digit or point, so "2.54cm" becomes "2.54" and "cm" and gives
// 2.54 / 2.54 * 96 = 96. The unit must match exactly: "1 in" leaves " in" with its space, which is
// no known unit, and gives 0.
double ValueUnitsHelper::ValueToPixelsF(StringView text) {
  size_t last = StringView::npos;
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'.') last = i;
  // Text without a digit or point ends here with 0, before the parser could raise an error on it.
  if (last == StringView::npos) return 0;
  const StringView number = text.substr(0, last + 1);
  const StringView unit = text.substr(last + 1);
  double v = 0;
  // The number is parsed before the unit is looked at, so a malformed number raises the error even
  // when its unit is unknown.
  if (!core::TryStrToFloat(number, v, u'.'))
    throw core::ConvertException(u"'" + String(number) + u"' is not a valid floating point value");
  if (unit == u"mm") return v / 25.4 * 96;
  if (unit == u"cm") return v / 2.54 * 96;
  if (unit == u"pt") return v / 72 * 96;
  if (unit == u"in") return v * 96;
  return 0;
}

int32_t ValueUnitsHelper::ValueToPixels(StringView text) {
  return RoundHalfEven(ValueToPixelsF(text));
}

// ---- Tint -----------------------------------------------------------------------------------

namespace {

struct HslColor {
  double H = 0, S = 0, L = 0;
};

HslColor RgbToHsl(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  HslColor c;
  c.L = (mx + mn) / 2;
  // Greys have no hue; leaving here with H and S at 0 also avoids dividing by a zero difference
  // below.
  if (mx == mn) return c;
  const double d = mx - mn;
  c.S = c.L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  // The largest channel picks the sector of the colour circle, and on a tie red goes before green.
  // Adding 6 when green is below blue keeps a red-led hue from becoming negative.
  if (mx == r)
    c.H = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g)
    c.H = (b - r) / d + 2;
  else
    c.H = (r - g) / d + 4;
  c.H /= 6;
  return c;
}

// One channel along the colour circle: it climbs from p to q in the first sixth, holds q to the
// half, falls back by two thirds and then stays at p. One wrap each way is enough, because a hue
// from 0 to 1 shifted by a third stays between -1/3 and 4/3.
double HueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

Color HslToColor(const HslColor& c) {
  double r = c.L, g = c.L, b = c.L;
  if (c.S != 0) {
    // q is the highest channel and p the lowest, with the lightness midway between them. For L
    // 0.5255 and S 0.4545 they come out as 0.7412 and 0.3098, the extremes of 4F81BD again.
    const double q = c.L < 0.5 ? c.L * (1 + c.S) : c.L + c.S - c.L * c.S;
    const double p = 2 * c.L - q;
    r = HueToRgb(p, q, c.H + 1.0 / 3);
    g = HueToRgb(p, q, c.H);
    b = HueToRgb(p, q, c.H - 1.0 / 3);
  }
  const auto channel = [](double v) {
    return static_cast<Color>(std::clamp(RoundHalfEven(v * 255), 0, 255));
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

}  // namespace

void SpreadSheetColorHelper::ToHsl(Color color, double& hue, double& saturation,
                                   double& lightness) {
  const HslColor c = RgbToHsl((color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                              ((color >> 16) & 0xFF) / 255.0);
  hue = c.H;
  saturation = c.S;
  lightness = c.L;
}

// Only the lightness is brought into range; hue and saturation are used as given, so the caller
// keeps them between 0 and 1.
Color SpreadSheetColorHelper::FromHsl(double hue, double saturation, double lightness) {
  return HslToColor(HslColor{hue, saturation, std::clamp(lightness, 0.0, 1.0)});
}

Color SpreadSheetColorHelper::ApplyTint(Color color, double tint) {
  // A value with anything in its top byte is not plain RGB and has no channels to tint, so it
  // comes back unchanged.
  if (tint == 0 || color == clNone || color == clDefault || (color & 0xFF000000) != 0) return color;
  HslColor hsl = RgbToHsl((color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                          ((color >> 16) & 0xFF) / 255.0);
  // With lightness 0.5255, a tint of 0.4 gives 0.4 + 0.6 * 0.5255 = 0.7153 and a tint of -0.25
  // gives 0.3941. A tint beyond -1 or 1 can leave the range, hence the clamp.
  hsl.L = tint < 0 ? hsl.L * (1 + tint) : tint + (1 - tint) * hsl.L;
  hsl.L = std::clamp(hsl.L, 0.0, 1.0);
  return HslToColor(hsl);
}

// ---- Headers and footers --------------------------------------------------------------------

String SpreadSheetHeaderFooterHelper::Build(
    const SpreadSheetTableViewOptionsPrintHeaderFooterText& text) {
  String out;
  if (!text.LeftSection().empty()) out += u"&L" + text.LeftSection();
  if (!text.CenterSection().empty()) out += u"&C" + text.CenterSection();
  if (!text.RightSection().empty()) out += u"&R" + text.RightSection();
  return out;
}

void SpreadSheetHeaderFooterHelper::Parse(SpreadSheetTableViewOptionsPrintHeaderFooterText& text,
                                          StringView source) {
  // Only the first of each marker counts, and text before the earliest marker belongs to no
  // section and is dropped.
  const size_t l = source.find(u"&L"), c = source.find(u"&C"), r = source.find(u"&R");
  // A section runs to the next marker after it, whatever order the sections come in.
  const auto section = [&](size_t marker) {
    size_t end = source.size();
    for (size_t other : {l, c, r})
      if (other != StringView::npos && other > marker) end = std::min(end, other);
    // The 2 skips the marker itself. In "&RRight&LLeft" the right section starts at 2 and ends at
    // 7, where "&L" stands.
    return source.substr(marker + 2, end - marker - 2);
  };
  if (l != StringView::npos) text.SetLeftSection(section(l));
  if (c != StringView::npos) text.SetCenterSection(section(c));
  if (r != StringView::npos) text.SetRightSection(section(r));
}

// ---- Outline levels -------------------------------------------------------------------------

int32_t SpreadSheetOutlineHelper::OutlineLevel(SpreadSheetTableItems& items, int32_t index) {
  SpreadSheetTableItemGroup* g = items.Groups().Find(index, true);
  // With -1 for an ungrouped index, reaching level 2 from nothing takes three added groups: 0, 1,
  // 2.
  return g ? g->Level() : -1;
}

void SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(SpreadSheetTableItems& items, int32_t index,
                                                      int32_t level) {
  if (level < 0) return;
  SpreadSheetTableItemGroups& groups = items.Groups();
  groups.BeginUpdate();
  try {
    // The outline stops at its deepest level: a level it cannot reach ends the raise.
    for (int guard = 0; guard < 16 && OutlineLevel(items, index) < level; ++guard) {
      const int32_t before = OutlineLevel(items, index);
      groups.Add(index);
      // Without this stop, an outline already at its deepest would be asked again until the guard
      // runs out.
      if (OutlineLevel(items, index) <= before) break;
    }
  } catch (const SpreadSheetError&) {
    // A refusal by the model ends the raise quietly, and the groups added so far stay.
    groups.EndUpdate();
    return;
  }
  groups.EndUpdate();
}

// Mind the argument order: the level stands between the two indexes, so (items, 2, 1, 6) raises
// indexes 2 to 6 to level 1.
void SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(SpreadSheetTableItems& items,
                                                      int32_t firstIndex, int32_t level,
                                                      int32_t lastIndex) {
  if (lastIndex < firstIndex || level < 0) return;
  SpreadSheetTableItemGroups& groups = items.Groups();
  groups.BeginUpdate();
  try {
    for (int32_t i = firstIndex; i <= lastIndex; ++i) IncreaseOutlineLevelTo(items, i, level);
  } catch (...) {
    groups.EndUpdate();
    throw;
  }
  groups.EndUpdate();
}

// ---- Print areas ----------------------------------------------------------------------------

String SpreadSheetPrintAreasHelper::BuildPrintTitlesReference(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrintSource& source = sheet.OptionsPrint().Source();
  String out;
  if (source.ColumnsToRepeat().Assigned())
    out = SpreadSheetDefinedNameHelper::BuildReference(&sheet, source.ColumnsToRepeat().Rect());
  if (source.RowsToRepeat().Assigned()) {
    // The comma goes only between two references; rows alone start without one, and with neither
    // assigned the result is empty.
    if (!out.empty()) out += u",";
    out += SpreadSheetDefinedNameHelper::BuildReference(&sheet, source.RowsToRepeat().Rect());
  }
  return out;
}

void SpreadSheetPrintAreasHelper::ImportPrintArea(SpreadSheetDefinedName* name) {
  if (!name) return;
  try {
    LinkedObject* target = nullptr;
    const std::vector<Area> areas = SpreadSheetDefinedNameHelper::GetUsedAreas(*name, target);
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(target);
    if (!areas.empty() && sheet) {
      // The union starts from the first area, so a default rectangle never widens it. B2:C3 with
      // E5:F9 becomes columns 1 to 5 and rows 1 to 8.
      Area bounds = areas.front();
      for (const Area& a : areas) bounds = UnionAreas(bounds, a);
      sheet->OptionsPrint().Source().Area().SetRect(NormalizeArea(bounds));
    }
  } catch (...) {
    // The name is owned here from the call on, so it is deleted on failure too; the caller must
    // not use the pointer afterwards.
    delete name;
    throw;
  }
  delete name;
}

void SpreadSheetPrintAreasHelper::ImportPrintTitles(SpreadSheetDefinedName* name) {
  if (!name) return;
  try {
    LinkedObject* target = nullptr;
    const std::vector<Area> areas = SpreadSheetDefinedNameHelper::GetUsedAreas(*name, target);
    if (auto* sheet = dynamic_cast<SpreadSheetTableView*>(target)) {
      SpreadSheetTableViewOptionsPrintSource& source = sheet->OptionsPrint().Source();
      for (const Area& a : areas) {
        // An area's shape decides its kind, not its place in the list: full height means columns,
        // full width means rows. An area covering the whole sheet sets both, a later one of the
        // same kind replaces the earlier, and others are ignored.
        if (a.Top == 0 && a.Bottom >= kMaxRowIndex)
          source.ColumnsToRepeat().SetRect(NormalizeArea(a));
        if (a.Left == 0 && a.Right >= kMaxColumnIndex)
          source.RowsToRepeat().SetRect(NormalizeArea(a));
      }
    }
  } catch (...) {
    delete name;
    throw;
  }
  delete name;
}

// ---- Autofilter ranges ------------------------------------------------------------------------

bool SpreadSheetAutoFilterHelper::IsAutoFilterName(StringView caption) {
  return core::AsciiEqualsIgnoreCase(caption, kName);
}

// The first filter name scoped to this sheet settles the answer; if its reference does not fit, no
// later name is tried. Use the area only when the result is true, since it may be written before
// the last check fails.
bool SpreadSheetAutoFilterHelper::Find(SpreadSheetTableView& sheet, Area& area) {
  SpreadSheetDefinedNames& names = sheet.SpreadSheet()->DefinedNames();
  for (int32_t i = 0; i < names.Count(); ++i) {
    SpreadSheetDefinedName* name = names.GetName(i);
    if (name->Scope() != &sheet || !IsAutoFilterName(name->Caption())) continue;
    LinkedObject* target = nullptr;
    const std::vector<Area> areas = SpreadSheetDefinedNameHelper::GetUsedAreas(*name, target);
    if (areas.size() != 1 || target != &sheet) return false;
    area = NormalizeArea(areas.front());
    return area.Left >= 0 && area.Top >= 0;
  }
  return false;
}

void SpreadSheetAutoFilterHelper::Set(SpreadSheetTableView& sheet, const Area& area) {
  try {
    sheet.SpreadSheet()->DefinedNames().AddOrSet(
        kName, SpreadSheetDefinedNameHelper::BuildReference(&sheet, NormalizeArea(area)), &sheet);
  } catch (const core::Exception&) {
    // The range is a view setting; the workbook stands without it.
  }
}

// ---- Textures -------------------------------------------------------------------------------

void SetTwoColorTexture(platform::graphics::GPBrush& brush, int32_t width, int32_t height,
                        uint32_t firstColor, uint32_t secondColor,
                        const std::vector<uint32_t>& pixels) {
  // Widening before the multiplication keeps a large width times height from overflowing 32 bits.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return;
  platform::imaging::Bitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap.SetPixel(
          x, y,
          (pixels[static_cast<size_t>(y) * width + x] & 0xFF) != 0 ? firstColor : secondColor);
  auto image = std::make_shared<platform::graphics::Image>();
  image->SetBitmap(std::move(bitmap));
  // The brush changes only once the image is complete, so a failure while building it leaves the
  // brush as it was.
  brush.Style = platform::graphics::GPBrushStyle::gpbsTexture;
  brush.Texture = std::move(image);
}

}  // namespace qv::sheet
