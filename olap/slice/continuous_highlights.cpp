// Continuous highlights: thresholds from the cell's group, colour scales, data bars, icon
// sets, their XML.
#include "olap/slice/continuous_highlights.h"

#include <algorithm>
#include <cmath>

#include "olap/slice/cell_values.h"
#include "olap/slice/highlight_icons.h"
#include "olap/slice/slice_types.h"
#include "platform/components/object.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/gradient.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;
using V = ContinuousHighlightValue;
using K = ContinuousHighlightKind;
using AxisPos = ContinuousHighlightBarAxisPosition;

// Turns a cell's value into a look: a fill colour, a data bar or an icon. ThresholdsOf asks the
// owning collection for the limits and the value, which ScaleColor turns into a colour for
// GetStyleFor and BarGeometry into pixels for DrawValue. IconOf asks the collection itself and
// tests the icon rules from the last one down. The icon sets give a highlight its starting rules,
// which can then be edited one by one, saved to XML, loaded and copied. Loading picks the set
// first and then overwrites its rules, so that order matters.
const std::vector<std::vector<int32_t>>& ContinuousHighlightIconSets() {
  // Built once, on the first call. A set's position here is the number stored in iconSet_ and
  // written to XML, so moving an entry would change what saved highlights show. Sets 0 to 9 have
  // three icons, 10 to 14 four and 15 to 19 five, and SetRules makes one rule for each image.
  static const std::vector<std::vector<int32_t>> sets = {
      {1, 2, 0},
      {6, 7, 5},
      {36, 35, 34},
      {30, 29, 28},
      {39, 38, 37},
      {33, 32, 28},
      {42, 41, 40},
      {45, 44, 43},
      {48, 47, 46},
      {51, 50, 49},
      {1, 4, 3, 0},
      {6, 9, 8, 5},
      {13, 12, 11, 10},
      {21, 20, 19, 18},
      {31, 30, 29, 28},
      {1, 4, 2, 3, 0},
      {6, 9, 7, 8, 5},
      {22, 21, 20, 19, 18},
      {17, 16, 15, 14, 13},
      {27, 26, 25, 24, 23},
  };
  return sets;
}

// Works on each colour byte separately. With the default scale colours 255 and 32768 at x = 0.5,
// the low byte gives 255 + round(-127.5) = 255 - 128 = 127 and the next one 0 + 64 = 64, so the
// result is 0x00407F.
int32_t ColorBetween(int32_t a, int32_t b, double x) {
  const uint32_t ra = platform::graphics::ColorToRGB(static_cast<uint32_t>(a));
  const uint32_t rb = platform::graphics::ColorToRGB(static_cast<uint32_t>(b));
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t ca = static_cast<int32_t>((ra >> shift) & 0xFF);
    const int32_t cb = static_cast<int32_t>((rb >> shift) & 0xFF);
    // The default rounding mode rounds halves to even.
    const auto c = static_cast<int32_t>(ca + std::nearbyint((cb - ca) * x));
    // The clamp matters when x lies outside 0 to 1: a byte below 0 or above 255 would otherwise
    // spill into its neighbours once shifted.
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return static_cast<int32_t>(out);
}

ContinuousHighlight::ContinuousHighlight(CustomHighlights* collection)
    : GraphicHighlight(collection) {
  // Calls SetRules and not SetIconSet, because iconSet_ already starts at 0 and SetIconSet would
  // return at once, leaving icons_ empty.
  SetRules(0);
}

core::String ContinuousHighlight::GetCaptionForEditor() const {
  return SliceText(u"sContinuousHighlightCaption");
}

core::String ContinuousHighlight::AsString() const {
  constexpr const char16_t* kTexts[] = {u"sTwoColorScale", u"sThreeColorScale", u"sBarChart",
                                        u"sIconSet"};
  // The kind is the index into the texts, so their order must follow the enum.
  return SliceText(kTexts[static_cast<size_t>(kind_)]);
}

// Decides by the type held in the variant and not by its content, so a text such as "12" is
// refused as well.
bool ContinuousHighlight::AcceptCell(const MeasureCell& cell) {
  const core::Variant& v = cell.Value;
  return !v.IsEmpty() && !v.IsNull() && !v.IsText();
}

// Gathers all that the scales and bars need in one go. Without a collection all four numbers stay
// 0, and ScaleColor then returns the maximum colour because 0 >= 0.
ContinuousHighlight::Thresholds ContinuousHighlight::ThresholdsOf(const MeasureCell& cell) const {
  Thresholds t;
  const CustomHighlights* c = Collection();
  if (!c) return t;
  const HighlightScanDirection dir = ScanDirection();
  // Resolves one threshold. The stored number is used as it is for chvNumber, serves as the
  // argument for a percent or percentile, and is ignored for a bound, where the group's own
  // minimum or maximum is taken.
  const auto bound = [&](V type, double value, HighlightAggregate aggregate, bool isBound) {
    switch (type) {
      case V::chvBound:
        return isBound ? c->RequestAggregate(cell, aggregate, dir) : value;
      case V::chvPercent:
        return c->RequestPercent(cell, dir, value);
      case V::chvPercentile:
        return c->RequestPercentile(cell, dir, value);
      case V::chvNumber:
        break;
    }
    return value;
  };
  t.Min = bound(minValueType_, minValue_, HighlightAggregate::haMin, true);
  t.Max = bound(maxValueType_, maxValue_, HighlightAggregate::haMax, true);
  // The middle has no bound of its own: with isBound false, chvBound falls back to the stored
  // number, and the haMin passed here is never used.
  t.Mid = bound(midValueType_, midValue_, HighlightAggregate::haMin, false);
  t.Value = c->RequestValue(cell);
  return t;
}

// Values at or beyond an end take that end's colour unmixed. The maximum is tested first, so when
// all values of a group are equal and Min = Max, the cell gets the maximum colour.
int32_t ContinuousHighlight::ScaleColor(const Thresholds& t) const {
  const double v = t.Value;
  if (v >= t.Max) return maxValueColor_;
  if (v <= t.Min) return minValueColor_;
  // The two tests above leave only Min < v < Max, so the divisor cannot be 0. For Min = 10, Max =
  // 50 and v = 20 the share is 10 / 40 = 0.25.
  if (kind_ != K::chkThreeColorScale)
    return ColorBetween(minValueColor_, maxValueColor_, (v - t.Min) / (t.Max - t.Min));
  if (v == t.Mid) return midValueColor_;
  // Here Min < v < Mid, so Mid - Min is above 0, and the last line has the same guarantee for Max
  // - Mid. A middle outside the range is harmless to the division: with Mid above Max, just the
  // lower half of the scale is used.
  if (v < t.Mid) return ColorBetween(minValueColor_, midValueColor_, (v - t.Min) / (t.Mid - t.Min));
  return ColorBetween(midValueColor_, maxValueColor_, (v - t.Mid) / (t.Max - t.Mid));
}

// For a colour scale the result refers to cellStyle_, which the next call on this highlight
// overwrites. A caller that needs the styles of two cells at once has to copy the first. Bars and
// icon sets get the plain style, since DrawValue paints them.
const CustomThemeStyle& ContinuousHighlight::GetStyleFor(const MeasureCell& cell) const {
  if (kind_ != K::chkTwoColorScale && kind_ != K::chkThreeColorScale) return Style();
  // Starts again from the highlight's own style for each cell, so just the fill colour differs
  // from it.
  cellStyle_.Assign(Style());
  cellStyle_.SetFillColor(ScaleColor(ThresholdsOf(cell)));
  return cellStyle_;
}

// Splits the cell at the axis if there is one, then scales the bar within the value's side. With
// width 100, limits -100 and 100 and a visible axis line, p is 5 and the axis sits at 50. The
// value 50 has 49 pixels to its right, so c = 44 becomes 22 and the bar is 22 + 5 = 27 wide, from
// 51 to 78. The value -50 gives round(22.5) = 22 and a bar from 23 to 50.
DataBarGeometry ContinuousHighlight::BarGeometry(const core::Rect& rect, const Thresholds& t,
                                                 bool axisLine) const {
  DataBarGeometry g;
  const int32_t w = rect.Width();
  // A tenth of the width is kept as the smallest bar, so even the lowest value stays visible. In a
  // cell 100 wide without an axis, the minimum gets 10 pixels and the maximum all 100.
  int32_t p = w / 10;
  double lo = t.Min, hi = t.Max;
  const double v = t.Value;
  core::Rect region = rect;
  // In automatic mode an axis appears only when the limits lie on both sides of zero, which also
  // keeps hi - lo above 0 in the division below.
  g.HasAxis = barAxisPosition_ == AxisPos::chbMiddle ||
              (barAxisPosition_ == AxisPos::chbAuto && lo < 0 && 0 < hi);
  if (g.HasAxis) {
    // With an axis there can be bars on both sides, so the smallest width is shared between them,
    // and the axis keeps at least this distance from either edge.
    p /= 2;
    const int32_t f =
        barAxisPosition_ == AxisPos::chbMiddle
            ? p + (w - 2 * p) / 2
            : p + static_cast<int32_t>(std::nearbyint((w - 2 * p) * (0 - lo) / (hi - lo)));
    g.AxisX = rect.Left + f;
    if (v >= 0) {
      // One pixel is left free for the axis line so that the bar does not paint over it. The
      // negative side needs no such step, as its right edge is exclusive and the bar ends just
      // before the axis.
      region.Left = rect.Left + f + (axisLine ? 1 : 0);
      // From here the bar is measured from zero and no longer from the group's limit, so its
      // length shows the distance to the axis.
      lo = 0;
    } else {
      region.Right = rect.Left + f;
      hi = 0;
    }
  }
  int32_t c = region.Width() - p;
  g.Bar = region;
  // Negative bars are anchored at the right end of the region, which is the axis or, with no axis,
  // the cell's right edge. With the position set to chbNone, negative values are drawn from the
  // left like the others.
  if (v < 0 && barAxisPosition_ != AxisPos::chbNone) {
    if (v >= hi)
      c = 0;
    else if (lo < v && v < hi)
      c = static_cast<int32_t>(std::nearbyint(c * (v - hi) / (lo - hi)));
    g.Bar.Left = region.Right - c - p;
    g.TowardsAxis = true;
  } else {
    // A value at or above hi matches neither test and keeps the full c, so a number beyond a fixed
    // maximum cannot push the bar out of its region.
    if (v <= lo)
      c = 0;
    else if (lo < v && v < hi)
      c = static_cast<int32_t>(std::nearbyint(c * (v - lo) / (hi - lo)));
    g.Bar.Right = region.Left + c + p;
  }
  return g;
}

// Gives the position of a rule in icons_, not an image index; DrawValue looks up the image. With
// the starting rules of a three-icon set the thresholds are 0, 33 and 66 percent.
int32_t ContinuousHighlight::IconOf(const MeasureCell& cell) const {
  const CustomHighlights* c = Collection();
  if (!c || icons_.empty()) return 0;
  const HighlightScanDirection dir = ScanDirection();
  const double v = c->RequestValue(cell);
  // Runs from the last icon down, and the first rule that holds wins, so thresholds are expected
  // to rise with the index. Icon 0 is what remains when none holds, so its own threshold is never
  // looked at.
  for (int32_t i = ImageCount() - 1; i >= 1; --i) {
    const IconRule& rule = icons_[static_cast<size_t>(i)];
    double threshold = rule.Value;
    switch (rule.ValueType) {
      case V::chvBound:
        // A bound for an icon means the group's maximum, whatever number the rule stores.
        threshold = c->RequestAggregate(cell, HighlightAggregate::haMax, dir);
        break;
      case V::chvPercent:
        threshold = c->RequestPercent(cell, dir, rule.Value);
        break;
      case V::chvPercentile:
        threshold = c->RequestPercentile(cell, dir, rule.Value);
        break;
      case V::chvNumber:
        break;
    }
    if (rule.GreaterEqual ? v >= threshold : v > threshold) return i;
  }
  return 0;
}

namespace {
// The right edge of FillRect is exclusive, so x + 1 gives a column one pixel wide. The brush stays
// set to this colour afterwards.
void FillColumn(platform::graphics::Canvas& canvas, int32_t x, int32_t top, int32_t bottom,
                int32_t color) {
  canvas.SetBrush({static_cast<uint32_t>(color), platform::graphics::BrushStyle::Solid});
  canvas.FillRect({x, top, x + 1, bottom});
}

// A one-pixel frame inside the rectangle.
void FrameBox(platform::graphics::Canvas& canvas, const core::Rect& r, int32_t color) {
  // Four filled strips, with Right - 1 and Bottom - 1 because those edges lie just outside the
  // rectangle. The brush keeps the frame colour, so whoever fills the inside has to set its own.
  canvas.SetBrush({static_cast<uint32_t>(color), platform::graphics::BrushStyle::Solid});
  canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
  canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
  canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}
}  // namespace

void ContinuousHighlight::DrawValue(platform::graphics::Canvas& canvas, int32_t scale,
                                    core::Rect& rect, const MeasureCell& cell, bool& canDrawImage,
                                    bool& canDrawText) const {
  if (kind_ == K::chkBarChart && rect.Width() > 0 && rect.Height() > 0) {
    const Thresholds t = ThresholdsOf(cell);
    // Hiding the line by its colour does not remove the axis: bars still start from it, and a
    // positive one then begins right on the axis position.
    const bool line = barAxisColor_ != kColorNone;
    const DataBarGeometry g = BarGeometry(rect, t, line);
    if (g.HasAxis && line) {
      // The caller's pen is put back after the line, so the dashes do not leak into later drawing.
      const platform::graphics::Pen saved = canvas.GetPen();
      platform::graphics::Pen dashed;
      dashed.Color = static_cast<uint32_t>(barAxisColor_);
      dashed.Style = platform::graphics::PenStyle::Dash;
      canvas.SetPen(dashed);
      canvas.Line(g.AxisX, rect.Top, g.AxisX, rect.Bottom);
      canvas.SetPen(saved);
    }
    const bool negative = t.Value < 0;
    core::Rect bar = g.Bar;
    const int32_t frame = negative ? NegativeFrameColor() : frameColor_;
    if (frame != kColorNone && bar.Width() > 0) {
      FrameBox(canvas, bar, frame);
      // The fill moves in by the frame's pixel on each side. A bar one or two pixels wide has
      // nothing left inside, and the check below then skips the fill.
      bar = {bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1};
    }
    const int32_t color = negative ? NegativeBarColor() : minValueColor_;
    if (bar.Width() > 0 && bar.Height() > 0) {
      if (gradientDraw_) {
        // The bar colour at full luminance is white: the gradient runs to white.
        const int32_t light = 0xFFFFFF;
        const int32_t n = bar.Width();
        for (int32_t i = 0; i < n; ++i) {
          // A bar one pixel wide would divide by zero, so x is fixed at 0 there. Otherwise x runs
          // from 0 in the first column to exactly 1 in the last.
          const double x = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
          // The full colour belongs at the end where the bar starts, so a bar that grows leftwards
          // reverses x and is white at its left tip.
          FillColumn(canvas, bar.Left + i, bar.Top, bar.Bottom,
                     ColorBetween(color, light, g.TowardsAxis ? 1 - x : x));
        }
      } else {
        canvas.SetBrush({static_cast<uint32_t>(color), platform::graphics::BrushStyle::Solid});
        canvas.FillRect(bar);
      }
    }
  }
  if (kind_ == K::chkIconSet && !icons_.empty()) {
    const HighlightImageList* list = ImageList();
    const int32_t icon = IconOf(cell);
    // A rule's image index can come from XML or an edited set. When the list has no such image,
    // nothing is drawn and the rectangle keeps its left edge.
    const platform::imaging::Bitmap* image =
        list ? list->Image(icons_[static_cast<size_t>(icon)].ImageIndex) : nullptr;
    if (image) {
      int32_t w = list->Width(), h = list->Height();
      // The scale is a percentage: a 16-pixel icon at 150 becomes 24. The product is formed in 64
      // bits to avoid overflow, and a scale of 0 or less leaves the size alone.
      if (scale != 100 && scale > 0) {
        w = static_cast<int32_t>(static_cast<int64_t>(w) * scale / 100);
        h = static_cast<int32_t>(static_cast<int64_t>(h) * scale / 100);
      }
      const int32_t top = rect.Top + (rect.Height() - h) / 2;
      canvas.DrawImage({static_cast<float>(rect.Left), static_cast<float>(top),
                        static_cast<float>(rect.Left + w), static_cast<float>(top + h)},
                       *image, {0, 0, image->Width(), image->Height()});
      rect.Left += w;
    }
  }
  // Holds for every kind, colour scales included. The flags are only cleared here and never set,
  // so the caller must give them their starting values.
  if (!showCellValue_) {
    canDrawImage = false;
    canDrawText = false;
  }
}

const HighlightImageList* ContinuousHighlight::ImageList() const {
  return &SharedHighlightImages();
}

namespace {
// Icons side by side from `x`, `gap` pixels apart, vertically centred; the new left edge.
int32_t DrawIconRow(platform::graphics::Canvas& canvas, const core::Rect& rect, int32_t x,
                    int32_t gap, const std::vector<int32_t>& images) {
  const HighlightImageList& list = SharedHighlightImages();
  const int32_t top = rect.Top + (rect.Height() - list.Height()) / 2;
  for (int32_t index : images) {
    // A missing image leaves a blank place, because x moves on regardless and the other icons keep
    // their positions.
    if (const platform::imaging::Bitmap* image = list.Image(index))
      canvas.DrawImage(
          {static_cast<float>(x), static_cast<float>(top), static_cast<float>(x + list.Width()),
           static_cast<float>(top + list.Height())},
          *image, {0, 0, image->Width(), image->Height()});
    x += list.Width() + gap;
  }
  return x;
}
}  // namespace

void ContinuousHighlight::DrawIconSet(platform::graphics::Canvas& canvas, core::Rect& rect,
                                      int32_t iconSet) {
  const auto& sets = ContinuousHighlightIconSets();
  // A number outside the table draws nothing, whereas SetIconSet raises an error for it.
  if (iconSet < 0 || iconSet >= static_cast<int32_t>(sets.size())) return;
  DrawIconRow(canvas, rect, rect.Left + 5, 3, sets[static_cast<size_t>(iconSet)]);
}

void ContinuousHighlight::DrawExample(platform::graphics::Canvas& canvas,
                                      const core::Rect& rect) const {
  namespace pg = platform::graphics;
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  switch (kind_) {
    case K::chkTwoColorScale:
      pg::FillGradient(canvas, rect, static_cast<uint32_t>(minValueColor_),
                       static_cast<uint32_t>(maxValueColor_), pg::GradientDirection::Horizontal);
      break;
    case K::chkThreeColorScale: {
      // Both halves share this edge, so there is neither a gap nor an overlap. The middle colour
      // sits in the centre whatever the middle threshold is.
      const int32_t split = (rect.Left + rect.Right) / 2;
      pg::FillGradient(canvas, {rect.Left, rect.Top, split, rect.Bottom},
                       static_cast<uint32_t>(minValueColor_), static_cast<uint32_t>(midValueColor_),
                       pg::GradientDirection::Horizontal);
      pg::FillGradient(canvas, {split, rect.Top, rect.Right, rect.Bottom},
                       static_cast<uint32_t>(midValueColor_), static_cast<uint32_t>(maxValueColor_),
                       pg::GradientDirection::Horizontal);
      break;
    }
    case K::chkBarChart: {
      FrameBox(canvas, rect, 0x808080);
      // Two pixels in from the cell: one for the grey frame and one left empty between it and the
      // bar.
      core::Rect bar{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
      if (frameColor_ != kColorNone && bar.Width() > 0 && bar.Height() > 0) {
        FrameBox(canvas, bar, frameColor_);
        bar = {bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1};
      }
      if (bar.Width() <= 0 || bar.Height() <= 0) break;
      if (gradientDraw_) {
        pg::FillGradient(canvas, bar, static_cast<uint32_t>(minValueColor_), 0xFFFFFF,
                         pg::GradientDirection::Horizontal);
      } else {
        canvas.SetBrush({static_cast<uint32_t>(minValueColor_), pg::BrushStyle::Solid});
        canvas.FillRect(bar);
      }
      break;
    }
    case K::chkIconSet: {
      std::vector<int32_t> images;
      // Takes the images from the current rules and not from the set's table, so a reversed order
      // or single loaded images show in the preview.
      for (const IconRule& r : icons_) images.push_back(r.ImageIndex);
      DrawIconRow(canvas, rect, rect.Left, 3, images);
      break;
    }
  }
}

// ---- icons

void ContinuousHighlight::SetRules(int32_t set) {
  const std::vector<int32_t>& images = ContinuousHighlightIconSets()[static_cast<size_t>(set)];
  const auto k = static_cast<int32_t>(images.size());
  icons_.assign(images.size(), IconRule());
  for (int32_t i = 0; i < k; ++i) {
    IconRule& r = icons_[static_cast<size_t>(i)];
    r.ImageIndex = images[static_cast<size_t>(i)];
    r.ValueType = V::chvPercent;
    r.GreaterEqual = true;
    // The integer division rounds the step down: three icons start at 0, 33 and 66 percent, four
    // at 0, 25, 50 and 75, five at 0, 20, 40, 60 and 80.
    r.Value = i * (100 / k);
  }
  iconSet_ = set;
}

void ContinuousHighlight::SetIconSet(int32_t set) {
  if (set < 0 || set >= static_cast<int32_t>(ContinuousHighlightIconSets().size()))
    platform::components::ThrowListError(platform::components::kListIndexError, set);
  // Choosing the current set again keeps rules that have been edited, as nothing is rebuilt.
  if (set == iconSet_) return;
  SetRules(set);
  Changed();
}

const IconRule& ContinuousHighlight::Icon(int32_t icon) const {
  if (icon < 0 || icon >= ImageCount())
    platform::components::ThrowListError(platform::components::kListIndexError, icon);
  return icons_[static_cast<size_t>(icon)];
}

IconRule& ContinuousHighlight::MutableIcon(int32_t icon) {
  // Reuses the range check of Icon. The cast is sound because this method is not const, so the
  // rule itself is not a const object.
  return const_cast<IconRule&>(Icon(icon));
}

void ContinuousHighlight::SetImageValue(int32_t icon, double v) {
  Store(MutableIcon(icon).Value, v);
}
void ContinuousHighlight::SetImageValueType(int32_t icon, ContinuousHighlightValue v) {
  Store(MutableIcon(icon).ValueType, v);
}
void ContinuousHighlight::SetImageValueGE(int32_t icon, bool v) {
  Store(MutableIcon(icon).GreaterEqual, v);
}

core::String ContinuousHighlight::GetImageInfo(int32_t icon) const {
  // Called for its range check alone; the result is dropped.
  Icon(icon);
  if (icon == ImageCount() - 1) return SliceText(u"sIfValue");
  // An icon's upper limit is the next icon's threshold. If the next rule accepts equality, a value
  // on the limit belongs to it, so this icon's sign is "<", otherwise "<=". In a fresh three-icon
  // set, icon 0 gets "<" with 33.
  const IconRule& next = icons_[static_cast<size_t>(icon) + 1];
  core::String text = core::Format(SliceText(u"sIfValue1"), {next.GreaterEqual ? u"<" : u"<="});
  const size_t at = text.find(u"%g");
  if (at != core::String::npos) text.replace(at, 2, core::FloatToStr(next.Value));
  // Every icon but the first also has a lower limit, so its text ends with the joining word.
  if (icon != 0) text += u" " + SliceText(u"sAnd");
  return text;
}

void ContinuousHighlight::ImageReverseOrder() {
  BeginUpdate();
  const size_t k = icons_.size();
  // Only the images change places, while thresholds and comparisons stay. Set 0 goes from 1, 2, 0
  // to 0, 2, 1; with an odd count the middle image stays where it is.
  for (size_t i = 0; i < k / 2; ++i) std::swap(icons_[i].ImageIndex, icons_[k - 1 - i].ImageIndex);
  EndUpdate();
}

// ---- XML and copies

namespace {
constexpr const char16_t* kKindNames[] = {u"chkTwoColorScale", u"chkThreeColorScale",
                                          u"chkBarChart", u"chkIconSet"};
constexpr const char16_t* kValueNames[] = {u"chvBound", u"chvNumber", u"chvPercent",
                                           u"chvPercentile"};
constexpr const char16_t* kAxisNames[] = {u"Auto", u"Middle", u"None"};

// A value type as written, also with the older "ByRow" and "ByCol" suffixes; any other
// text is a number.
V ValueTypeNamed(core::StringView text) {
  for (const char16_t* suffix : {u"ByRow", u"ByCol"}) {
    const core::StringView s(suffix);
    // The text must be longer than the suffix, so a bare "ByRow" is not cut to nothing.
    // "chvPercentByRow" becomes "chvPercent" and is then found in the table.
    if (text.size() > s.size() && text.substr(text.size() - s.size()) == s) {
      text = text.substr(0, text.size() - s.size());
      if (text == u"chvNumber") return V::chvNumber;
      break;
    }
  }
  // The position in the table is the enum value, so the names must stay in the enum's order. The
  // same holds for the kind and axis names.
  for (size_t i = 0; i < std::size(kValueNames); ++i)
    if (text == kValueNames[i]) return static_cast<V>(i);
  return V::chvNumber;
}

int32_t ColorOrNone(const XMLItem& item, const char16_t* name) {
  // An absent colour must be told apart from colour 0: kColorNone makes the negative bar and frame
  // fall back to the ordinary ones.
  return item.PropExists(name) ? item.GetPropAsInteger(name) : kColorNone;
}
}  // namespace

void ContinuousHighlight::SaveToXML(XMLItem& item) const {
  GraphicHighlight::SaveToXML(item);
  item.SetProp(u"Kind", kKindNames[static_cast<size_t>(kind_)]);
  item.SetPropAsFloat(u"MinValue", minValue_);
  item.SetPropAsFloat(u"MaxValue", maxValue_);
  item.SetPropAsFloat(u"MidValue", midValue_);
  item.SetProp(u"MinValueType", kValueNames[static_cast<size_t>(minValueType_)]);
  item.SetProp(u"MaxValueType", kValueNames[static_cast<size_t>(maxValueType_)]);
  item.SetProp(u"MidValueType", kValueNames[static_cast<size_t>(midValueType_)]);
  item.SetPropAsInteger(u"MinValueColor", minValueColor_);
  item.SetPropAsInteger(u"MaxValueColor", maxValueColor_);
  item.SetPropAsInteger(u"MidValueColor", midValueColor_);
  item.SetPropAsBoolean(u"GradientDraw", gradientDraw_);
  // Writes the stored field and not the getter's result, so that "no colour of its own" survives a
  // save and load.
  item.SetPropAsInteger(u"NegativeBarColor", negativeBarColor_);
  item.SetPropAsInteger(u"NegativeFrameColor", negativeFrameColor_);
  item.SetPropAsInteger(u"FrameColor", frameColor_);
  item.SetProp(u"BarAxisPosition", kAxisNames[static_cast<size_t>(barAxisPosition_)]);
  item.SetPropAsInteger(u"BarAxisColor", barAxisColor_);
  item.SetPropAsBoolean(u"ShowCellValue", showCellValue_);
  // The rules are written for every kind, so a highlight switched to another kind keeps its icons
  // through a save.
  XMLItem* set = item.Add(u"ICONSET");
  set->SetPropAsInteger(u"Value", iconSet_);
  for (const IconRule& rule : icons_) {
    XMLItem* icon = set->Add(u"ICON");
    icon->SetPropAsInteger(u"ImageIndex", rule.ImageIndex);
    icon->SetPropAsFloat(u"ImageValue", rule.Value);
    icon->SetProp(u"ImageValueType", kValueNames[static_cast<size_t>(rule.ValueType)]);
    icon->SetPropAsBoolean(u"ImageValueGE", rule.GreaterEqual);
  }
}

void ContinuousHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  // The update closes whatever the icon set raises.
  struct Closer {
    ContinuousHighlight* h;
    ~Closer() { h->EndUpdate(); }
  } closer{this};
  GraphicHighlight::LoadFromXML(item);
  const core::String kind = item.GetProp(u"Kind");
  // An unknown or missing name matches nothing and leaves the present kind in place.
  for (size_t i = 0; i < std::size(kKindNames); ++i)
    if (kind == kKindNames[i]) kind_ = static_cast<K>(i);
  minValue_ = item.GetPropAsFloat(u"MinValue");
  maxValue_ = item.GetPropAsFloat(u"MaxValue");
  midValue_ = item.GetPropAsFloat(u"MidValue");
  minValueType_ = ValueTypeNamed(item.GetProp(u"MinValueType"));
  maxValueType_ = ValueTypeNamed(item.GetProp(u"MaxValueType"));
  midValueType_ = ValueTypeNamed(item.GetProp(u"MidValueType"));
  minValueColor_ = item.GetPropAsInteger(u"MinValueColor");
  maxValueColor_ = item.GetPropAsInteger(u"MaxValueColor");
  midValueColor_ = item.GetPropAsInteger(u"MidValueColor");
  gradientDraw_ = item.GetPropAsBoolean(u"GradientDraw");
  negativeBarColor_ = ColorOrNone(item, u"NegativeBarColor");
  negativeFrameColor_ = ColorOrNone(item, u"NegativeFrameColor");
  frameColor_ = item.GetPropAsInteger(u"FrameColor");
  // Set first, so that a file without this property, or with an unknown name, gets no axis,
  // although a new highlight starts with the automatic one.
  barAxisPosition_ = AxisPos::chbNone;
  const core::String axis = item.GetProp(u"BarAxisPosition");
  for (size_t i = 0; i < std::size(kAxisNames); ++i)
    if (axis == kAxisNames[i]) barAxisPosition_ = static_cast<AxisPos>(i);
  barAxisColor_ = item.PropExists(u"BarAxisColor") ? item.GetPropAsInteger(u"BarAxisColor") : 0;
  showCellValue_ = item.GetPropAsBoolean(u"ShowCellValue");
  const int32_t at = item.Find(u"ICONSET");
  if (at < 0) return;
  const XMLItem& set = *item.GetItems(at);
  // Must come before the icons are read: it fixes how many rules there are and fills them with the
  // set's defaults if the set changes. A number outside the table raises the list-index error.
  SetIconSet(set.GetPropAsInteger(u"Value"));
  if (set.Count() == 0) return;
  for (int32_t i = 0; i < ImageCount(); ++i) {
    // The set decides the number of icons. Fewer children than rules is an error, while extra ones
    // are ignored.
    if (i >= set.Count())
      platform::components::ThrowListError(platform::components::kListIndexError, i);
    const XMLItem& icon = *set.GetItems(i);
    // Children are matched to rules by position, so one with another name still uses up its place,
    // and the rule there stays as it was.
    if (core::AsciiLower(icon.Name()) != u"icon") continue;
    IconRule& rule = icons_[static_cast<size_t>(i)];
    rule.ImageIndex = icon.GetPropAsInteger(u"ImageIndex");
    rule.Value = icon.GetPropAsFloat(u"ImageValue");
    rule.ValueType = ValueTypeNamed(icon.GetProp(u"ImageValueType"));
    rule.GreaterEqual = icon.GetPropAsBoolean(u"ImageValueGE");
  }
}

void ContinuousHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  // A highlight of another class gives only what the base class copies, and the fields here keep
  // their values.
  if (const auto* same = dynamic_cast<const ContinuousHighlight*>(&source)) {
    kind_ = same->kind_;
    minValue_ = same->minValue_;
    maxValue_ = same->maxValue_;
    midValue_ = same->midValue_;
    minValueType_ = same->minValueType_;
    maxValueType_ = same->maxValueType_;
    midValueType_ = same->midValueType_;
    minValueColor_ = same->minValueColor_;
    maxValueColor_ = same->maxValueColor_;
    midValueColor_ = same->midValueColor_;
    showCellValue_ = same->showCellValue_;
    gradientDraw_ = same->gradientDraw_;
    negativeBarColor_ = same->negativeBarColor_;
    frameColor_ = same->frameColor_;
    negativeFrameColor_ = same->negativeFrameColor_;
    barAxisColor_ = same->barAxisColor_;
    barAxisPosition_ = same->barAxisPosition_;
    iconSet_ = same->iconSet_;
    // The rules are copied next to the set number and not through SetIconSet, which would replace
    // edited rules with the set's defaults.
    icons_ = same->icons_;
  }
  GraphicHighlight::Assign(source);
  EndUpdate();
}

}  // namespace qv::olap
