// Colour and size ranges: items, spreading, lookups by value and the legend bars.
#include "reports/maps/map_color_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color_names.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/maps/map_geometry.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// Stands in when no colour applies: an empty value, a value outside the ranges, or an item still
// at kMapColorNone.
constexpr uint32_t kMapWhite = 0xFFFFFF;

// The colour's identifier, or "$00BBGGRR".
String MapColorText(uint32_t color) {
  // The first identifier with an equal value wins. A colour without one falls through to hex, so
  // 0x123456 gives "$00123456".
  for (const pg::ColorIdent& ident : pg::ColorIdents())
    if (ident.Value == color) return ident.Name;
  // The text needs ten characters: the dollar sign, eight digits and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "$%08X", color);
  return core::U16(buffer);
}

// A format that raises a core::Exception gives an empty text, so a bad value format costs the item
// its size caption and not the whole listing. The size is narrowed to double because it travels as
// a Variant.
String MapSizeText(StringView format, long double size) {
  try {
    return platform::text::FormatVariants(format, {core::Variant(static_cast<double>(size))},
                                          platform::text::UserFormatSettings());
  } catch (const core::Exception&) {
    return String();
  }
}

// Applied on lookup and drawing only; the item itself keeps kMapColorNone.
uint32_t MapPaintColor(uint32_t color) {
  return color == kMapColorNone ? kMapWhite : color;
}

}  // namespace

uint32_t MixMapColors(uint32_t a, uint32_t b, long double t) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const long double x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    // The clamp keeps a byte from spilling into its neighbour when t lies outside 0 to 1.
    const int32_t v = std::clamp(MapRound((1 - t) * x + t * y), 0, 255);
    result |= static_cast<uint32_t>(v) << shift;
  }
  return result;
}

// ---- items

const pc::ClassInfo& ColorRangeItem::StaticClassInfo() {
  using C = ColorRangeItem;
  // Color is set through SetColorByForce because SetColor ignores the new value once AutoColor is
  // false, and a fixed colour would then be lost on loading.
  static const pc::ClassInfo info(u"TColorRangeItem", &MapRangeItem::StaticClassInfo(),
                                  pc::PropertyTable<C>()
                                      .Boolean(u"AutoColor", &C::AutoColor, &C::SetAutoColor)
                                      .Integer(u"Color", &C::Color, &C::SetColorByForce)
                                      .Take());
  return info;
}

// A source that is another kind of range item hands over only what the base class copies. The
// fields are written directly, past the AutoColor check in SetColor, so a fixed colour is copied
// too.
void ColorRangeItem::Assign(const pc::Persistent& source) {
  MapRangeItem::Assign(source);
  if (const auto* s = dynamic_cast<const ColorRangeItem*>(&source)) {
    autoColor_ = s->autoColor_;
    color_ = s->color_;
  }
}

// outColor is written only on a hit, and may then be kMapColorNone; GetColor of the collection
// turns that into white.
bool ColorRangeItem::IsValueInside(long double value, uint32_t& outColor) const {
  if (!IsInside(value)) return false;
  outColor = color_;
  return true;
}

// Takes the fields in the order Write puts them: the base part, the automatic flag, the colour. A
// change to one method needs the same change in the other.
void ColorRangeItem::Read(pc::Reader& r) {
  MapRangeItem::Read(r);
  autoColor_ = r.ReadBoolean();
  color_ = static_cast<uint32_t>(r.ReadInteger());
}

void ColorRangeItem::Write(pc::Writer& w) const {
  MapRangeItem::Write(w);
  w.WriteBoolean(autoColor_);
  // The stream holds a signed integer; the cast here and the one in Read carry the same 32 bits
  // both ways.
  w.WriteInteger(static_cast<int32_t>(color_));
}

// An automatic colour is shown as the word for "Auto", since Fill may replace it; a fixed one is
// shown by name or in hex.
String ColorRangeItem::AsString(StringView valueFormat) const {
  return MapRangeItem::AsString(valueFormat) + u" - " +
         (autoColor_ ? foundation::ResourceString(u"Auto") : MapColorText(color_));
}

const pc::ClassInfo& SizeRangeItem::StaticClassInfo() {
  using S = SizeRangeItem;
  // As with colours, Size goes through the forcing setter so that a fixed size survives loading
  // after AutoSize has been set to false.
  static const pc::ClassInfo info(u"TSizeRangeItem", &MapRangeItem::StaticClassInfo(),
                                  pc::PropertyTable<S>()
                                      .Boolean(u"AutoSize", &S::AutoSize, &S::SetAutoSize)
                                      .Float(u"Size", &S::Size, &S::SetSizeByForce)
                                      .Take());
  return info;
}

void SizeRangeItem::Assign(const pc::Persistent& source) {
  MapRangeItem::Assign(source);
  if (const auto* s = dynamic_cast<const SizeRangeItem*>(&source)) {
    autoSize_ = s->autoSize_;
    size_ = s->size_;
  }
}

// outSize keeps its former content when the value lies outside the item.
bool SizeRangeItem::IsValueInside(long double value, long double& outSize) const {
  if (!IsInside(value)) return false;
  outSize = size_;
  return true;
}

void SizeRangeItem::Read(pc::Reader& r) {
  MapRangeItem::Read(r);
  autoSize_ = r.ReadBoolean();
  size_ = r.ReadFloat();
}

// The order here is the one Read expects: base part, flag, size.
void SizeRangeItem::Write(pc::Writer& w) const {
  MapRangeItem::Write(w);
  w.WriteBoolean(autoSize_);
  w.WriteFloat(size_);
}

// The size is written with the same format as the bounds of the range.
String SizeRangeItem::AsString(StringView valueFormat) const {
  return MapRangeItem::AsString(valueFormat) + u" - " +
         (autoSize_ ? foundation::ResourceString(u"Auto") : MapSizeText(valueFormat, size_));
}

// ---- collections

ColorRangeCollection::ColorRangeCollection()
    : MapRangeCollection([] { return std::make_unique<ColorRangeItem>(); }) {}

// The end items are read and never changed, and a fixed colour at either end takes part in the
// mix. With s = 0 and e = 4, items 1, 2 and 3 get t = 0.25, 0.5 and 0.75. Adjacent or equal
// indexes leave nothing to fill, so the division never meets zero. SetColor skips items whose
// colour is fixed.
void ColorRangeCollection::FillRangeColors(int32_t s, int32_t e) {
  const uint32_t a = GetItem(s)->Color(), b = GetItem(e)->Color();
  for (int32_t k = 1; k < e - s; ++k)
    GetItem(s + k)->SetColor(MixMapColors(a, b, static_cast<long double>(k) / (e - s)));
}

uint32_t ColorRangeCollection::GetColor(long double value) const {
  // Where ranges overlap or touch, the lower index decides.
  for (int32_t i = 0; i < Count(); ++i) {
    uint32_t c = 0;
    if (GetItem(i)->IsValueInside(value, c)) return MapPaintColor(c);
  }
  return kMapWhite;
}

uint32_t ColorRangeCollection::GetPeerPartColor(uint32_t start, uint32_t middle, uint32_t end,
                                                long double part) {
  // With a middle colour each half of the way is stretched to a full mix: part 0.25 is halfway
  // from start to middle, 0.75 halfway from middle to end, and 0.5 gives the middle itself.
  if (middle != kMapColorNone)
    return part < 0.5L ? MixMapColors(start, middle, 2 * part)
                       : MixMapColors(middle, end, 2 * (part - 0.5L));
  return MixMapColors(start, end, part);
}

SizeRangeCollection::SizeRangeCollection()
    : MapRangeCollection([] { return std::make_unique<SizeRangeItem>(); }) {}

// Linear steps between the sizes at s and e, which stay as they are; items with a fixed size are
// passed over by SetSize.
void SizeRangeCollection::FillRangeSizes(int32_t s, int32_t e) {
  const long double a = GetItem(s)->Size(), b = GetItem(e)->Size();
  for (int32_t k = 1; k < e - s; ++k) {
    const long double t = static_cast<long double>(k) / (e - s);
    GetItem(s + k)->SetSize(a * (1 - t) + b * t);
  }
}

// Size 0 means that no range holds the value.
long double SizeRangeCollection::GetSize(long double value) const {
  for (int32_t i = 0; i < Count(); ++i) {
    long double size = 0;
    if (GetItem(i)->IsValueInside(value, size)) return size;
  }
  return 0;
}

long double SizeRangeCollection::GetPeerSize(long double start, long double end, long double part) {
  return start * (1 - part) + end * part;
}

// ---- colour ranges

ColorRanges::ColorRanges(MapScale* scale)
    : MapRanges(scale, std::make_unique<report::ColorRangeCollection>()) {}

const pc::ClassInfo& ColorRanges::StaticClassInfo() {
  using C = ColorRanges;
  // The colour defaults repeat the initial values of the fields in the header, so the two must be
  // changed together.
  static const pc::ClassInfo info(
      u"TrpColorRanges", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Boolean(u"Visible", &C::Visible, pc::FieldSetter<&C::Visible>)
          .Default(1)
          .Enumeration(u"RangeFactor", RangeFactorInfo(), &C::GetRangeFactor, &C::SetRangeFactor)
          .Default(0)
          .Integer(u"RangeCount", &C::RangeCount, &C::SetRangeCount)
          .Default(0)
          .Integer(u"StartColor", &C::StartColor, pc::FieldSetter<&C::StartColor>)
          .Default(0x0000FF)
          .Integer(u"MiddleColor", &C::MiddleColor, pc::FieldSetter<&C::MiddleColor>)
          .Default(0x00FFFF)
          .Integer(u"EndColor", &C::EndColor, pc::FieldSetter<&C::EndColor>)
          .Default(0x008000)
          .Take());
  return info;
}

void ColorRanges::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const ColorRanges*>(&source);
  if (!s) return Persistent::Assign(source);
  Visible = s->Visible;
  SetRangeFactor(s->GetRangeFactor());
  StartColor = s->StartColor;
  MiddleColor = s->MiddleColor;
  EndColor = s->EndColor;
  // Copied last, so the items end up as in the source whatever the range factor setter did to them
  // before.
  Collection().Assign(s->Collection());
}

// Sets the bounds of the ranges first, then the colours from the ends inwards. With five items, 0
// is the start, 2 the middle and 4 the end colour, while 1 and 3 are half mixes. With four, the
// middle falls on item 2 and only item 1 is mixed. Two items take just the start and end colours.
void ColorRanges::Fill(const DoubleArray& values) {
  report::ColorRangeCollection& c = GetColorRangeCollection();
  c.FillRangeValues(values, GetRangeFactor());
  const int32_t n = c.Count();
  if (n < 1) return;
  c.GetItem(0)->SetColor(StartColor);
  c.GetItem(n - 1)->SetColor(EndColor);
  if (n < 3) return;
  if (MiddleColor != kMapColorNone) {
    c.GetItem(n / 2)->SetColor(MiddleColor);
    c.FillRangeColors(0, n / 2);
    c.FillRangeColors(n / 2, n - 1);
  } else {
    c.FillRangeColors(0, n - 1);
  }
}

uint32_t ColorRanges::GetColor(long double value) const {
  // Tested first, since NaN would otherwise go through RelativePosition into the colour mix.
  if (std::isnan(value)) return kMapWhite;
  const report::ColorRangeCollection& c = GetColorRangeCollection();
  // A single range is a continuous scale: the colour follows from the value's position in it, and
  // the item's own colour is not used.
  if (c.Count() == 1)
    return report::ColorRangeCollection::GetPeerPartColor(StartColor, MiddleColor, EndColor,
                                                          c.RelativePosition(value));
  return c.GetColor(value);
}

void ColorRanges::DrawLegendBar(pg::Canvas& canvas, int32_t y0) {
  const report::ColorRangeCollection& c = GetColorRangeCollection();
  const int32_t step = LegendStep(), bar = LegendBarHeight();
  int32_t x = LegendMargin();
  if (c.Count() == 1) {
    for (int32_t k = 0; k <= 2 * step; ++k) {
      canvas.SetPen(
          {report::ColorRangeCollection::GetPeerPartColor(StartColor, MiddleColor, EndColor,
                                                          static_cast<long double>(k) / (2 * step)),
           1});
      canvas.Line(x + k, y0, x + k, y0 + bar);
    }
    // Back to a black pen of width 1, so that later drawing does not inherit the last gradient
    // colour.
    canvas.SetPen({0, 1});
    return;
  }
  for (int32_t i = 0; i < c.Count(); ++i) {
    canvas.SetBrush({MapPaintColor(c.GetItem(i)->Color()), pg::BrushStyle::Solid});
    canvas.Rectangle(x, y0, x + step, y0 + bar);
    // One less than the width, so neighbouring boxes share a border line instead of showing a
    // double one.
    x += step - 1;
  }
}

// ---- size ranges

SizeRanges::SizeRanges(MapScale* scale)
    : MapRanges(scale, std::make_unique<report::SizeRangeCollection>()) {}

const pc::ClassInfo& SizeRanges::StaticClassInfo() {
  using S = SizeRanges;
  // StartSize and EndSize declare no default here, unlike the colours of ColorRanges.
  static const pc::ClassInfo info(
      u"TrpSizeRanges", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<S>()
          .Boolean(u"Visible", &S::Visible, pc::FieldSetter<&S::Visible>)
          .Default(1)
          .Enumeration(u"RangeFactor", RangeFactorInfo(), &S::GetRangeFactor, &S::SetRangeFactor)
          .Default(0)
          .Integer(u"RangeCount", &S::RangeCount, &S::SetRangeCount)
          .Default(0)
          .Float(u"StartSize", &S::StartSize, pc::FieldSetter<&S::StartSize>)
          .Float(u"EndSize", &S::EndSize, pc::FieldSetter<&S::EndSize>)
          .Take());
  return info;
}

void SizeRanges::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const SizeRanges*>(&source);
  if (!s) return Persistent::Assign(source);
  Visible = s->Visible;
  SetRangeFactor(s->GetRangeFactor());
  StartSize = s->StartSize;
  EndSize = s->EndSize;
  // Last for the same reason as in ColorRanges: the copied items must not be altered by the
  // setters above.
  Collection().Assign(s->Collection());
}

// With five items and sizes 4 to 20 the result is 4, 8, 12, 16, 20. A single item is left with
// EndSize, but GetSize then works from StartSize and EndSize and does not look at it.
void SizeRanges::Fill(const DoubleArray& values) {
  report::SizeRangeCollection& c = GetSizeRangeCollection();
  c.FillRangeValues(values, GetRangeFactor());
  const int32_t n = c.Count();
  if (n < 1) return;
  c.GetItem(0)->SetSize(StartSize);
  c.GetItem(n - 1)->SetSize(EndSize);
  c.FillRangeSizes(0, n - 1);
}

// With one range the diameter grows linearly with the position of the value: a quarter of the way
// from 4 to 20 gives 8.
long double SizeRanges::GetSize(long double value) const {
  if (std::isnan(value)) return 0;
  const report::SizeRangeCollection& c = GetSizeRangeCollection();
  if (c.Count() == 1)
    return report::SizeRangeCollection::GetPeerSize(StartSize, EndSize, c.RelativePosition(value));
  return c.GetSize(value);
}

// The first circle of a single range is centred on the margin, so at least half of EndSize must
// fit to its left. An EndSize of 60 asks for 31, which wins over a font size of 8 with 24.
int32_t SizeRanges::LegendMargin() const {
  return std::max(FontSize() * 3, MapRound(EndSize / 2) + 1);
}
// A cell is at least as wide as a circle of EndSize, and LegendBarHeight does the same for the
// height.
int32_t SizeRanges::LegendStep() const {
  return std::max(FontSize() * 4, MapRound(EndSize));
}
int32_t SizeRanges::LegendBarHeight() const {
  return std::max(FontSize() * 2, MapRound(EndSize));
}

void SizeRanges::DrawLegendBar(pg::Canvas& canvas, int32_t y0) {
  const report::SizeRangeCollection& c = GetSizeRangeCollection();
  const int32_t step = LegendStep(), bar = LegendBarHeight();
  const long double mid = y0 + bar / 2.0L;
  // The edges are rounded, not the centre, so a fractional centre such as x + step / 2 is carried
  // through to the last moment. Pen and brush are those already set on the canvas.
  auto circle = [&](long double cx, long double diameter) {
    const long double r = diameter / 2;
    canvas.Ellipse(MapRound(cx - r), MapRound(mid - r), MapRound(cx + r), MapRound(mid + r));
  };
  int32_t x = LegendMargin();
  if (c.Count() == 1) {
    // Three samples stand for the continuous scale: the start size, the mean and the end size, for
    // instance 4, 12 and 20.
    for (int32_t k = 0; k < 3; ++k)
      circle(x + k * (step - 1),
             report::SizeRangeCollection::GetPeerSize(StartSize, EndSize, k / 2.0L));
    return;
  }
  // Each range gets a cell with a line at its left and its circle in the centre; the line on the
  // right belongs to the next cell.
  for (int32_t i = 0; i < c.Count(); ++i) {
    canvas.Line(x, y0, x, y0 + bar);
    circle(x + step / 2.0L, c.GetItem(i)->Size());
    x += step - 1;
  }
  // Closes the last cell, which has no successor to draw its right line.
  canvas.Line(x, y0, x, y0 + bar);
}

}  // namespace qv::report
