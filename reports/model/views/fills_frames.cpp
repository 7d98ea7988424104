// Fills and frames: their template properties, pixels and prepared-page attributes.
#include "reports/model/views/fills_frames.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/graphics/color.h"
#include "reports/foundation/functions.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/tree/component.h"
#include "reports/model/tree/type_casts.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// The cast to a signed number means that a colour with its top bit set is written as a negative:
// 0xFF000005 becomes -16777211.
String FillColorText(uint32_t color) {
  return core::IntToStr(static_cast<int32_t>(color));
}
String FillBoolText(bool v) {
  return v ? u"1" : u"0";
}

int32_t FillRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

// Step colour i of n between a start colour and the differences to the end colour.
uint32_t FillStepColor(uint32_t start, int32_t dr, int32_t dg, int32_t db, int32_t i, int32_t n) {
  // A range of no steps (a band one pixel thin) keeps the start colour.
  auto part = [&](int32_t base, int32_t d) -> uint32_t {
    // i runs from 0 to n, so the step grows from 0 to the full difference d. With a start channel
    // of 200, d = -100, i = 51 and n = 255 the step is -20 and the channel becomes 180. The test
    // for n == 0 keeps MulDiv from dividing by zero.
    const int32_t step = n == 0 ? 0 : foundation::MulDiv(i, d, n);
    // The mask keeps the result to one byte, so that it cannot spill into the neighbouring channel
    // once it is shifted into place.
    return static_cast<uint32_t>(base + step) & 0xFF;
  };
  // Red is the low byte, then green, then blue; the differences dr, dg and db must be taken in the
  // same layout.
  const int32_t r = start & 0xFF, g = (start >> 8) & 0xFF, b = (start >> 16) & 0xFF;
  return part(r, dr) | (part(g, dg) << 8) | (part(b, db) << 16);
}

// The brush set here stays on the canvas afterwards. A caller that owes its own caller the old
// brush must save it first, as GlassFill::Draw does.
void FillSolidBox(pg::Canvas& canvas, uint32_t color, int32_t x, int32_t y, int32_t x1,
                  int32_t y1) {
  canvas.GetBrush() = {color, BrushStyle::Solid};
  canvas.FillRect({x, y, x1, y1});
}

// A hatch over (x, y, x1 + 1, y1 + 1) with a clear pen and transparent background; the
// brush, pen style and background mode are restored afterwards.
void FillHatch(pg::Canvas& canvas, BrushStyle style, uint32_t color, int32_t x, int32_t y,
               int32_t x1, int32_t y1) {
  // Copies are taken before anything changes. Of the pen only the style is touched, so its colour
  // and width need no saving.
  const pg::Brush brush = canvas.GetBrush();
  const pg::PenStyle penStyle = canvas.GetPen().Style;
  const pg::BackgroundMode mode = canvas.GetBackgroundMode();
  canvas.GetBrush() = {pg::ColorToRGB(color), style};
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  canvas.GetPen().Style = pg::PenStyle::Clear;
  canvas.Rectangle(x, y, x1 + 1, y1 + 1);
  canvas.SetBrush(brush);
  canvas.GetPen().Style = penStyle;
  canvas.SetBackgroundMode(mode);
}

// This relies on the order of the enum: Solid and Clear come first and the hatches follow from
// Horizontal on. A new style that is not a hatch must therefore be placed before Horizontal.
bool IsHatch(BrushStyle style) {
  return style >= BrushStyle::Horizontal;
}

}  // namespace

const pc::EnumInfo& FillTypeInfo() {
  static const pc::EnumInfo info{u"TrpFillType", {u"ftBrush", u"ftGradient", u"ftGlass"}};
  return info;
}

// The names must stand in the order of the enum values. Diff writes a style as its number, so
// reordering the enum would also change the meaning of texts already written.
const pc::EnumInfo& BrushStyleInfo() {
  static const pc::EnumInfo info{u"TBrushStyle",
                                 {u"bsSolid", u"bsClear", u"bsHorizontal", u"bsVertical",
                                  u"bsFDiagonal", u"bsBDiagonal", u"bsCross", u"bsDiagCross"}};
  return info;
}

const pc::EnumInfo& GradientStyleInfo() {
  static const pc::EnumInfo info{u"TrpGradientStyle",
                                 {u"gsHorizontal", u"gsVertical", u"gsElliptic", u"gsRectangle",
                                  u"gsVertCenter", u"gsHorizCenter"}};
  return info;
}

namespace {

const pc::EnumInfo& GlassOrientationInfo() {
  static const pc::EnumInfo info{
      u"TrpGlassFillOrientation",
      {u"foVertical", u"foHorizontal", u"foVerticalMirror", u"foHorizontalMirror"}};
  return info;
}

const pc::EnumInfo& FrameStyleInfo() {
  static const pc::EnumInfo info{u"TrpFrameStyle",
                                 {u"fsSolid", u"fsDash", u"fsDot", u"fsDashDot", u"fsDashDotDot",
                                  u"fsDouble", u"fsAltDot", u"fsSquare"}};
  return info;
}

const pc::EnumInfo& FrameTypesInfo() {
  static const pc::EnumInfo info{u"TrpFrameTypes", {u"ftLeft", u"ftRight", u"ftTop", u"ftBottom"}};
  return info;
}

}  // namespace

// ---- fills

const pc::ClassInfo& CustomFill::StaticClassInfo() {
  // It has no properties and no creator, since it serves only as the parent entry that the three
  // concrete fills refer to.
  static const pc::ClassInfo info(u"TrpCustomFill", &pc::Persistent::StaticClassInfo(), {});
  return info;
}

// ---- brush fill

const pc::ClassInfo& BrushFill::StaticClassInfo() {
  using B = BrushFill;
  // The creator ignores its owner argument and returns a bare new object, so whoever calls it has
  // to take ownership.
  static const pc::ClassInfo info(
      u"TrpBrushFill", &CustomFill::StaticClassInfo(),
      pc::PropertyTable<B>()
          .Integer(u"BackColor", &B::BackColor, pc::FieldSetter<&B::BackColor>)
          .Default(kClNone)
          .Integer(u"ForeColor", &B::ForeColor, pc::FieldSetter<&B::ForeColor>)
          .Default(0)
          .Enumeration(u"Style", BrushStyleInfo(), &B::Style, pc::FieldSetter<&B::Style>)
          .Default(0)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new BrushFill(); });
  return info;
}

// A source of another class is ignored without a sign: the fields keep their values and nothing is
// raised. The other fills follow the same rule.
void BrushFill::Assign(const pc::Persistent& source) {
  if (const auto* s = dynamic_cast<const BrushFill*>(&source)) {
    BackColor = s->BackColor;
    ForeColor = s->ForeColor;
    Style = s->Style;
  }
}

// The two scale arguments are not used, as neither a plain colour nor a hatch depends on the zoom
// here.
void BrushFill::Draw(pg::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1, long double,
                     long double) {
  canvas.GetBrush().Style = Style;
  // BackColor alone decides the background: unless it is kClNone it is painted solid under every
  // Style, Clear included. ForeColor shows only in the hatch, which must come second or the box
  // would cover it.
  if (BackColor != kClNone) FillSolidBox(canvas, BackColor, x, y, x1, y1);
  if (IsHatch(Style)) FillHatch(canvas, Style, ForeColor, x, y, x1, y1);
}

String BrushFill::Diff(const CustomFill* fill, StringView add) const {
  // The cast gives null both for a null fill and for a fill of another class. In either case all
  // attributes are written, because there is no common source whose values could be left out.
  const auto* other = dynamic_cast<const BrushFill*>(fill);
  String out;
  if (!other || BackColor != other->BackColor)
    AppendDiff(out, add, u"BackColor", FillColorText(BackColor));
  if (!other || ForeColor != other->ForeColor)
    AppendDiff(out, add, u"ForeColor", FillColorText(ForeColor));
  if (!other || Style != other->Style)
    AppendDiff(out, add, u"Style", core::IntToStr(static_cast<int32_t>(Style)));
  return out;
}

// ---- gradient fill

const pc::ClassInfo& GradientFill::StaticClassInfo() {
  using G = GradientFill;
  // The Style field is published as "GradientStyle", and Diff has to use the same name for its
  // text to reach this property.
  static const pc::ClassInfo info(
      u"TrpGradientFill", &CustomFill::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Integer(u"StartColor", &G::StartColor, pc::FieldSetter<&G::StartColor>)
          .Default(0xFFFFFF)
          .Integer(u"EndColor", &G::EndColor, pc::FieldSetter<&G::EndColor>)
          .Default(0)
          .Enumeration(u"GradientStyle", GradientStyleInfo(), &G::Style, pc::FieldSetter<&G::Style>)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new GradientFill(); });
  return info;
}

void GradientFill::Assign(const pc::Persistent& source) {
  if (const auto* s = dynamic_cast<const GradientFill*>(&source)) {
    StartColor = s->StartColor;
    EndColor = s->EndColor;
    Style = s->Style;
  }
}

// One colour that stands for the whole gradient, taken about half-way: each channel moves 127/255
// of the distance from start to end. White to black gives 255 - 127 = 128 in each channel, so
// 0x808080.
uint32_t GradientFill::GetColor() const {
  const uint32_t s = pg::ColorToRGB(StartColor), e = pg::ColorToRGB(EndColor);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t a = (s >> shift) & 0xFF, b = (e >> shift) & 0xFF;
    out |= (static_cast<uint32_t>(a + foundation::MulDiv(127, b - a, 255)) & 0xFF) << shift;
  }
  return out;
}

void GradientFill::Draw(pg::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1,
                        long double, long double) {
  const int32_t w = x1 - x, h = y1 - y;
  const uint32_t s = pg::ColorToRGB(StartColor), e = pg::ColorToRGB(EndColor);
  // Each channel is made signed before the subtraction, so that a channel which falls towards the
  // end colour gives a negative difference.
  const int32_t dr = static_cast<int32_t>(e & 0xFF) - static_cast<int32_t>(s & 0xFF);
  const int32_t dg = static_cast<int32_t>((e >> 8) & 0xFF) - static_cast<int32_t>((s >> 8) & 0xFF);
  const int32_t db =
      static_cast<int32_t>((e >> 16) & 0xFF) - static_cast<int32_t>((s >> 16) & 0xFF);
  auto step = [&](int32_t i, int32_t n) { return FillStepColor(s, dr, dg, db, i, n); };
  switch (Style) {
    case GradientStyle::Horizontal:
      // The box is cut into 256 strips. A strip's right edge uses the same formula as the next
      // one's left edge, so strips meet without gap or overlap and the last ends exactly at x + w.
      // Colours run over 255 steps, which gives the last strip the end colour itself.
      for (int32_t i = 0; i < 256; ++i) {
        const int32_t a = x + foundation::MulDiv(i, w, 256),
                      b = x + foundation::MulDiv(i + 1, w, 256);
        // In a box narrower than 256 pixels some strips round to no width; they are skipped and
        // their colours are simply missing from the run.
        if (b > a) FillSolidBox(canvas, step(i, 255), a, y, b, y1);
      }
      break;
    case GradientStyle::Vertical:
      // The same division as for Horizontal, with the strips stacked from top to bottom.
      for (int32_t i = 0; i < 256; ++i) {
        const int32_t a = y + foundation::MulDiv(i, h, 256),
                      b = y + foundation::MulDiv(i + 1, h, 256);
        if (b > a) FillSolidBox(canvas, step(i, 255), x, a, x1, b);
      }
      break;
    case GradientStyle::Elliptic: {
      // The first ellipses are larger than the box, so drawing is clipped to it. The saved clip
      // must be restored on the way out, or later drawing would stay confined to this box.
      canvas.SaveClip();
      canvas.IntersectClipRect({x, y, x1, y1});
      const pg::PenStyle penStyle = canvas.GetPen().Style;
      canvas.GetPen().Style = pg::PenStyle::Clear;
      // The ellipse starts a quarter of the size beyond each side, 1.5 times the box. It needs a
      // little over 1.41 times to cover the corners, so these get the start colour instead of
      // staying unpainted.
      long double l = x - w / 4.0L, t = y - h / 4.0L, r = x + w + w / 4.0L, b = y + h + h / 4.0L;
      // Each side travels three quarters of the size, from outside the box to its centre, in 155
      // steps. With w = 310 the left side starts at x - 77.5 and moves 1.5 pixels a step.
      const long double sx = (w / 4.0L + w / 2.0L) / 155, sy = (h / 4.0L + h / 2.0L) / 155;
      // The ellipses are painted from the outside in, each over the one before, so only a thin
      // ring of each stays visible. The reverse order would leave just the largest one.
      for (int32_t i = 0; i <= 155; ++i) {
        l += sx;
        r -= sx;
        t += sy;
        b -= sy;
        canvas.GetBrush() = {step(i, 155), BrushStyle::Solid};
        canvas.Ellipse(static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                       static_cast<int32_t>(b));
      }
      canvas.GetPen().Style = penStyle;
      canvas.RestoreClip();
      break;
    }
    case GradientStyle::Rectangle: {
      canvas.GetPen().Style = pg::PenStyle::Clear;
      long double l = x, t = y, r = x1, b = y1;
      // Half the size is covered in 255 steps: a width of 510 moves each side by 1 pixel a step.
      // As with the ellipses, smaller boxes cover the middle of larger ones, so the start colour
      // stays at the rim and the end colour in the centre.
      const long double sx = w / 2.0L / 255, sy = h / 2.0L / 255;
      for (int32_t i = 0; i <= 255; ++i) {
        l += sx;
        r -= sx;
        t += sy;
        b -= sy;
        FillSolidBox(canvas, step(i, 255), static_cast<int32_t>(l), static_cast<int32_t>(t),
                     static_cast<int32_t>(r), static_cast<int32_t>(b));
      }
      canvas.GetPen().Style = pg::PenStyle::Solid;
      break;
    }
    case GradientStyle::VertCenter: {
      // Pairs of one-pixel rows run from both edges to the middle, start colour outside and end
      // colour inside. With h = 10, i = 0 paints rows 0 and 9, and i = 5 paints rows 5 and 4
      // again, now in the end colour. The loop includes half so that an odd height gets its middle
      // row. With h = 1, half is 0 and FillStepColor returns the start colour.
      const int32_t half = h / 2;
      for (int32_t i = 0; i <= half; ++i) {
        FillSolidBox(canvas, step(i, half), x, y + i, x1, y + i + 1);
        FillSolidBox(canvas, step(i, half), x, y + h - i - 1, x1, y + h - i);
      }
      break;
    }
    case GradientStyle::HorizCenter: {
      // The same pairing as VertCenter, with columns from the left and right edges.
      const int32_t half = w / 2;
      for (int32_t i = 0; i <= half; ++i) {
        FillSolidBox(canvas, step(i, half), x + i, y, x + i + 1, y1);
        FillSolidBox(canvas, step(i, half), x + w - i - 1, y, x + w - i, y1);
      }
      break;
    }
  }
}

String GradientFill::Diff(const CustomFill* fill, StringView add) const {
  const auto* other = dynamic_cast<const GradientFill*>(fill);
  String out;
  if (!other || StartColor != other->StartColor)
    AppendDiff(out, add, u"StartColor", FillColorText(StartColor));
  if (!other || EndColor != other->EndColor)
    AppendDiff(out, add, u"EndColor", FillColorText(EndColor));
  if (!other || Style != other->Style)
    AppendDiff(out, add, u"GradientStyle", core::IntToStr(static_cast<int32_t>(Style)));
  return out;
}

// ---- glass fill

const pc::ClassInfo& GlassFill::StaticClassInfo() {
  using G = GlassFill;
  // Blend has no plain default but a test. Comparing with 0.5 directly is exact, since 0.5 has an
  // exact binary form.
  static const pc::ClassInfo info(
      u"TrpGlassFill", &CustomFill::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Integer(u"Color", &G::Color, pc::FieldSetter<&G::Color>)
          .Default(0xFFFFFF)
          .Float(u"Blend", &G::Blend, pc::FieldSetter<&G::Blend>)
          .StoredWhen([](const G& g) { return g.Blend != 0.5L; })
          .Boolean(u"Hatch", &G::Hatch, pc::FieldSetter<&G::Hatch>)
          .Default(0)
          .Enumeration(u"Orientation", GlassOrientationInfo(), &G::Orientation,
                       pc::FieldSetter<&G::Orientation>)
          .Default(static_cast<int64_t>(GlassFillOrientation::Horizontal))
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new GlassFill(); });
  return info;
}

void GlassFill::Assign(const pc::Persistent& source) {
  if (const auto* s = dynamic_cast<const GlassFill*>(&source)) {
    Color = s->Color;
    Blend = s->Blend;
    Hatch = s->Hatch;
    Orientation = s->Orientation;
  }
}

// Moves each channel towards white by the share Blend: 0 keeps the colour and 1 gives white. A
// channel of 100 with Blend 0.5 becomes 100 + 78 = 178, where 77.5 was rounded to 78. The limits
// hold the channel within 0 to 255 when Blend lies outside 0 to 1.
uint32_t GlassFill::BlendColor() const {
  const uint32_t rgb = pg::ColorToRGB(Color);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t c = (rgb >> shift) & 0xFF;
    const int32_t v = std::min<int32_t>(255, c + FillRound((255 - c) * Blend));
    out |= static_cast<uint32_t>(std::max(v, 0)) << shift;
  }
  return out;
}

// The hatch is a shade darker than the blended half, 6 less in each channel: 0xB2B2B2 gives
// 0xACACAC.
uint32_t GlassFill::HatchColor() const {
  return (BlendColor() - 0x060606u) & 0xFFFFFF;
}

void GlassFill::Draw(pg::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1, long double,
                     long double) {
  // Without a colour nothing is drawn at all, not even the hatch.
  if (Color == kClNone) return;
  const pg::Brush saved = canvas.GetBrush();
  // The whole box gets the base colour first; the blended half is then laid over it.
  FillSolidBox(canvas, Color, x, y, x1, y1);
  const uint32_t blend = BlendColor();
  // The size is halved with the remainder dropped, and each case is written so that the blended
  // part gets the odd pixel. With a height of 11, Horizontal covers the upper 6 rows and
  // HorizontalMirror the lower 6.
  switch (Orientation) {
    case GlassFillOrientation::Vertical:
      FillSolidBox(canvas, blend, x, y, x1 - (x1 - x) / 2, y1);
      break;
    case GlassFillOrientation::Horizontal:
      FillSolidBox(canvas, blend, x, y, x1, y1 - (y1 - y) / 2);
      break;
    case GlassFillOrientation::VerticalMirror:
      FillSolidBox(canvas, blend, x + (x1 - x) / 2, y, x1, y1);
      break;
    case GlassFillOrientation::HorizontalMirror:
      FillSolidBox(canvas, blend, x, y + (y1 - y) / 2, x1, y1);
      break;
  }
  // The caller's brush goes back before the hatch is drawn; FillHatch saves and restores it once
  // more by itself, so it is also in place at the end.
  canvas.SetBrush(saved);
  if (Hatch) FillHatch(canvas, BrushStyle::BDiagonal, HatchColor(), x, y, x1, y1);
}

String GlassFill::Diff(const CustomFill* fill, StringView add) const {
  const auto* other = dynamic_cast<const GlassFill*>(fill);
  String out;
  if (!other || Color != other->Color) AppendDiff(out, add, u"Color", FillColorText(Color));
  // Blend is compared exactly, unlike the widths of frames, where a small tolerance applies.
  if (!other || Blend != other->Blend) AppendDiff(out, add, u"Blend", DiffFloatText(Blend));
  if (!other || Hatch != other->Hatch) AppendDiff(out, add, u"Hatch", FillBoolText(Hatch));
  if (!other || Orientation != other->Orientation)
    AppendDiff(out, add, u"Orientation", core::IntToStr(static_cast<int32_t>(Orientation)));
  return out;
}

// The counterpart of GetFillType: for the three fills, the type reported there creates the same
// class here. Any other value falls to the brush fill.
std::unique_ptr<CustomFill> CreateFill(FillType type) {
  switch (type) {
    case FillType::Gradient:
      return std::make_unique<GradientFill>();
    case FillType::Glass:
      return std::make_unique<GlassFill>();
    default:
      return std::make_unique<BrushFill>();
  }
}

FillType GetFillType(const CustomFill* fill) {
  if (CastOnceAType<const GradientFill>(fill)) return FillType::Gradient;
  if (CastOnceAType<const GlassFill>(fill)) return FillType::Glass;
  return FillType::Brush;
}

// ---- frame lines

const pc::ClassInfo& FrameLine::StaticClassInfo() {
  using L = FrameLine;
  // A line is written only where it departs from its frame, so a frame with uniform lines stores
  // its values once. There is no creator, because the lines live inside a Frame.
  static const pc::ClassInfo info(
      u"TrpFrameLine", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<L>()
          .Integer(u"Color", &L::Color, &L::SetColor)
          .StoredWhen(&L::IsColorStored)
          .Enumeration(u"Style", FrameStyleInfo(), &L::Style, &L::SetStyle)
          .StoredWhen(&L::IsStyleStored)
          .Float(u"Width", &L::Width, &L::SetWidth)
          .StoredWhen(&L::IsWidthStored)
          .Take());
  return info;
}

// Only the three values are copied. The link to the frame stays as it is, so the line goes on
// comparing itself with its own frame and not with the source's.
void FrameLine::Assign(const pc::Persistent& source) {
  if (const auto* s = dynamic_cast<const FrameLine*>(&source)) {
    color_ = s->color_;
    style_ = s->style_;
    width_ = s->width_;
  }
}

// A line without a frame has nothing to inherit from, so it counts as stored. The style and width
// tests work the same way.
bool FrameLine::IsColorStored() const {
  return !frame_ || color_ != frame_->Color();
}
bool FrameLine::IsStyleStored() const {
  return !frame_ || style_ != frame_->Style();
}
bool FrameLine::IsWidthStored() const {
  return !frame_ || foundation::FloatDiffers(width_, frame_->Width());
}

// Works out what must be written after the frame's own changes have been applied. Setting a frame
// value overwrites that value in all four lines, so for a changed value the line is compared with
// its own frame, otherwise with the source line. Say the frame goes from width 1 to 2 while the
// left line stays 1: it equals its source, yet must be written, because the frame's 2 would
// replace it. The lines that became 2 need no text.
unsigned FrameLine::Differences(const FrameLine& line, bool widthChanged, bool styleChanged,
                                bool colorChanged) const {
  unsigned differences = 0;
  if (colorChanged ? IsColorStored() : color_ != line.color_) differences |= kColorDiffers;
  if (styleChanged ? IsStyleStored() : style_ != line.style_) differences |= kStyleDiffers;
  if (widthChanged ? IsWidthStored() : std::fabs(width_ - line.width_) > 0.0001L)
    differences |= kWidthDiffers;
  return differences;
}

// Writes just the values marked by Differences and compares nothing again, so both must use the
// same bits.
void FrameLine::AppendDifferences(String& out, StringView lineName, unsigned differences) const {
  if (differences & kColorDiffers) AppendDiff(out, lineName, u"Color", FillColorText(color_));
  if (differences & kStyleDiffers)
    AppendDiff(out, lineName, u"Style", core::IntToStr(static_cast<int32_t>(style_)));
  if (differences & kWidthDiffers) AppendDiff(out, lineName, u"Width", DiffFloatText(width_));
}

// ---- frame

const pc::ClassInfo& Frame::StaticClassInfo() {
  using F = Frame;
  // The line getters return addresses of members: the frame remains their owner, and a caller must
  // not delete them.
  static const pc::ClassInfo info(
      u"TrpFrame", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<F>()
          .Object(u"LeftLine", [](F& f) -> pc::Persistent* { return &f.LeftLine(); })
          .Object(u"TopLine", [](F& f) -> pc::Persistent* { return &f.TopLine(); })
          .Object(u"RightLine", [](F& f) -> pc::Persistent* { return &f.RightLine(); })
          .Object(u"BottomLine", [](F& f) -> pc::Persistent* { return &f.BottomLine(); })
          .Integer(u"Color", &F::Color, &F::SetColor)
          .Default(0)
          .Boolean(u"DropShadow", &F::DropShadow, &F::SetDropShadow)
          .Default(0)
          .Float(u"ShadowWidth", &F::ShadowWidth, &F::SetShadowWidth)
          .StoredWhen([](const F& f) { return f.ShadowWidth() != 4; })
          .Integer(u"ShadowColor", &F::ShadowColor, &F::SetShadowColor)
          .Default(0)
          .Enumeration(u"Style", FrameStyleInfo(), &F::Style, &F::SetStyle)
          .Default(0)
          .Set(u"Typ", FrameTypesInfo(), &F::Typ, &F::SetTyp)
          .Float(u"Width", &F::Width, &F::SetWidth)
          .StoredWhen([](const F& f) { return f.Width() != 1; })
          .Take());
  return info;
}

// The fields are copied directly and not through SetColor, SetStyle and SetWidth, which would
// spread the frame's value over the lines. Lines with values of their own are then copied one by
// one.
void Frame::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const Frame*>(&source);
  if (!s) return;
  color_ = s->color_;
  dropShadow_ = s->dropShadow_;
  shadowColor_ = s->shadowColor_;
  shadowWidth_ = s->shadowWidth_;
  style_ = s->style_;
  typ_ = s->typ_;
  width_ = s->width_;
  left_.Assign(s->left_);
  top_.Assign(s->top_);
  right_.Assign(s->right_);
  bottom_.Assign(s->bottom_);
}

// This also replaces a colour given to a single line, as SetStyle and SetWidth do for their
// values. Set the frame first and the differing lines afterwards.
void Frame::SetColor(uint32_t v) {
  color_ = v;
  for (FrameLine* l : {&left_, &top_, &right_, &bottom_}) l->SetColor(v);
}

void Frame::SetStyle(FrameStyle v) {
  style_ = v;
  for (FrameLine* l : {&left_, &top_, &right_, &bottom_}) l->SetStyle(v);
}

void Frame::SetWidth(long double v) {
  width_ = v;
  for (FrameLine* l : {&left_, &top_, &right_, &bottom_}) l->SetWidth(v);
}

// Swaps the values of the two lines together with the flags that show them: a frame with only a
// left line ends with only a right line, in the same colour, style and width.
void Frame::SwapLeftRight() {
  left_.SwapValues(right_);
  // Both flags are read before either is written, or the second would receive the value just set.
  const bool l = typ_.Has(FrameType::Left), r = typ_.Has(FrameType::Right);
  typ_.Set(FrameType::Left, r).Set(FrameType::Right, l);
}

void Frame::SwapTopBottom() {
  top_.SwapValues(bottom_);
  const bool t = typ_.Has(FrameType::Top), b = typ_.Has(FrameType::Bottom);
  typ_.Set(FrameType::Top, b).Set(FrameType::Bottom, t);
}

// Builds the thickness from w parallel strokes with the pen the canvas already has, so a dash
// pattern repeats in every stroke. A width of 0 still gives one stroke.
void DrawThickLine(pg::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t w) {
  if (w == 0) w = 1;
  // An even width has no middle stroke and leaves out the last offset: w = 3 runs from -1 to 1, w
  // = 4 from -2 to 1.
  const int32_t d = w % 2 == 0 ? 1 : 0;
  // The strokes are set side by side across the line's main direction: in y for a horizontal line,
  // in x for others.
  const bool horizontal = std::abs(x1 - x) > std::abs(y1 - y);
  for (int32_t i = -(w / 2); i <= w / 2 - d; ++i) {
    if (horizontal)
      canvas.Line(x, y + i, x1, y1 + i);
    else
      canvas.Line(x + i, y, x1 + i, y1);
  }
}

// (x, y) is the end with the smaller coordinate; the neighbours are those at that end
// and at the other; the outer stroke of a double line lies at the smaller coordinate
// for the left and top lines.
void Frame::DrawLine(pg::Canvas& canvas, const FrameLine& line, int32_t x, int32_t y, int32_t x1,
                     int32_t y1, bool startNeighbour, bool endNeighbour, bool outerIsLow,
                     long double scale) const {
  const int32_t w = FillRound(line.Width() * scale);
  const bool vertical = x == x1;
  pg::Pen& pen = canvas.GetPen();
  // Starts from a fresh pen, so that no dash pattern, end cap or width of the line drawn before
  // carries over.
  pen = pg::Pen{};
  pen.Color = line.Color();
  switch (line.Style()) {
    case FrameStyle::Solid:
    case FrameStyle::Double: {
      int32_t s = vertical ? y : x, e = vertical ? y1 : x1;
      // A square cap reaches half the pen width beyond the end. A free end is pulled in by that
      // amount so the line stops at the box: with w = 4 it starts 2 pixels later. Where another
      // line meets it, the cap stays outside and fills the corner.
      if (!startNeighbour) s += w / 2;
      if (!endNeighbour) e -= w / 2;
      pen.Width = w;
      pen.Geometric = true;
      pen.EndCap = pg::PenEndCap::Square;
      auto stroke = [&](int32_t offset, int32_t from, int32_t to) {
        if (vertical)
          canvas.Line(x + offset, from, x + offset, to);
        else
          canvas.Line(from, y + offset, to, y + offset);
      };
      if (line.Style() == FrameStyle::Solid) {
        stroke(0, s, e);
      } else {
        // A double line is two strokes, each w to one side of the edge. The outer one is
        // lengthened by w at a corner and the inner one shortened, so they meet those of the
        // neighbouring line. A left line at x = 10 from 0 to 100 with w = 2 and both neighbours
        // gives x = 8 from -2 to 102 and x = 12 from 2 to 98.
        const int32_t outer = outerIsLow ? -w : w;
        stroke(outer, s - (startNeighbour ? w : 0), e + (endNeighbour ? w : 0));
        stroke(-outer, s + (startNeighbour ? w : 0), e - (endNeighbour ? w : 0));
      }
      break;
    }
    case FrameStyle::Dash:
    case FrameStyle::Dot:
    case FrameStyle::DashDot:
    case FrameStyle::DashDotDot:
      // The cast needs these four styles to have the same numbers in FrameStyle and PenStyle. The
      // pen keeps its default width, as DrawThickLine supplies the thickness.
      pen.Style = static_cast<pg::PenStyle>(line.Style());
      DrawThickLine(canvas, x, y, x1, y1, w);
      break;
    case FrameStyle::AltDot:
    case FrameStyle::Square:
      pen.Width = w;
      pen.Geometric = true;
      // At one pixel or less, squares and round dots cannot be told apart, so both styles use one
      // pixel on and one off.
      if (w <= 1) {
        pen.UserDash = {1, 1};
        pen.EndCap = pg::PenEndCap::Flat;
      } else if (line.Style() == FrameStyle::Square) {
        // Dash and gap are as long as the line is thick, which gives squares: w = 3 draws 3 pixels
        // and skips 3. The flat cap keeps the dashes from growing into the gaps.
        pen.UserDash = {w, w};
        pen.EndCap = pg::PenEndCap::Flat;
      } else {
        // A dash of no length with round caps leaves only the caps, a dot as wide as the line. The
        // dots' centres lie 2 * w apart, so the gap between them is again w.
        pen.UserDash = {0, 2 * w};
        pen.EndCap = pg::PenEndCap::Round;
      }
      canvas.Line(x, y, x1, y1);
      break;
  }
}

void Frame::Draw(pg::Canvas& canvas, int32_t fx, int32_t fy, int32_t fx1, int32_t fy1,
                 long double scaleX, long double scaleY) const {
  // The shadow comes before the test below, so an object without any frame line can still have
  // one. It is two bands outside the right and bottom edges, each starting one shadow width in
  // from the corner. With a width of 4 at scale 1, the right band covers fx1 to fx1 + 3 and begins
  // at fy + 4.
  if (dropShadow_) {
    canvas.SetPen(pg::Pen{shadowColor_});
    const int32_t c = FillRound(shadowWidth_ * scaleX);
    DrawThickLine(canvas, fx1 + c / 2, fy + c, fx1 + c / 2, fy1, c);
    const int32_t e = FillRound(shadowWidth_ * scaleY);
    DrawThickLine(canvas, fx + e, fy1 + e / 2, fx1 + e, fy1 + e / 2, e);
  }
  // The frame's own colour and width decide here: kClNone or 0 hides all four lines, whatever
  // values they hold themselves.
  if (typ_.Empty() || color_ == kClNone || width_ == 0) return;
  canvas.GetBrush().Style = style_ == FrameStyle::Solid ? BrushStyle::Solid : BrushStyle::Clear;
  const bool hasLeft = typ_.Has(FrameType::Left), hasRight = typ_.Has(FrameType::Right);
  const bool hasTop = typ_.Has(FrameType::Top), hasBottom = typ_.Has(FrameType::Bottom);
  // The one-pixel extensions of the left and bottom lines below need both a frame style other than
  // Solid and the matching style, Dot or Dash, on the line itself.
  const bool styled = style_ != FrameStyle::Solid;
  if (hasLeft)
    DrawLine(canvas, left_, fx, fy - (styled && left_.Style() == FrameStyle::Dot ? 1 : 0), fx, fy1,
             hasTop, hasBottom, true, scaleX);
  if (hasRight) DrawLine(canvas, right_, fx1, fy, fx1, fy1, hasTop, hasBottom, false, scaleX);
  // Horizontal lines take their thickness from scaleX too, so all sides look equally thick when
  // the two scales differ.
  if (hasTop) DrawLine(canvas, top_, fx, fy, fx1, fy, hasLeft, hasRight, true, scaleX);
  if (hasBottom)
    DrawLine(canvas, bottom_, fx, fy1,
             fx1 + (styled && bottom_.Style() == FrameStyle::Dash ? 1 : 0), fy1, hasLeft, hasRight,
             false, scaleX);
}

String Frame::Diff(const Frame& frame) const {
  // Each attribute is compared once, into the one set of differences that both the texts
  // and the early exit follow: most objects keep their source's frame, and then nothing is
  // built at all.
  constexpr unsigned kColor = 1, kDropShadow = 2, kShadowColor = 4, kShadowWidth = 8, kStyle = 16,
                     kTyp = 32, kWidth = 64;
  // Widths that differ by no more than 0.0001 count as equal, so rounding noise does not produce
  // text.
  const auto differs = [](long double a, long double b) { return std::fabs(a - b) > 0.0001L; };
  const bool colorChanged = color_ != frame.color_;
  const bool styleChanged = style_ != frame.style_;
  const bool widthChanged = differs(width_, frame.width_);
  const unsigned own =
      (colorChanged ? kColor : 0) | (dropShadow_ != frame.dropShadow_ ? kDropShadow : 0) |
      (shadowColor_ != frame.shadowColor_ ? kShadowColor : 0) |
      (differs(shadowWidth_, frame.shadowWidth_) ? kShadowWidth : 0) | (styleChanged ? kStyle : 0) |
      (typ_ != frame.typ_ ? kTyp : 0) | (widthChanged ? kWidth : 0);
  // Both arrays and the names further down must keep the same order, since one index links a line,
  // its source and its name.
  const FrameLine* const lines[] = {&left_, &top_, &right_, &bottom_};
  const FrameLine* const sources[] = {&frame.left_, &frame.top_, &frame.right_, &frame.bottom_};
  unsigned lineDifferences[4];
  // The frame's bits and the lines' bits overlap in meaning once merged, so this value may only be
  // tested for zero.
  unsigned any = own;
  for (int i = 0; i < 4; ++i) {
    lineDifferences[i] =
        lines[i]->Differences(*sources[i], widthChanged, styleChanged, colorChanged);
    any |= lineDifferences[i];
  }
  if (any == 0) return String();
  String out;
  if (own & kColor) AppendDiff(out, u"Frame.Color", FillColorText(color_));
  if (own & kDropShadow) AppendDiff(out, u"Frame.DropShadow", FillBoolText(dropShadow_));
  if (own & kShadowColor) AppendDiff(out, u"Frame.ShadowColor", FillColorText(shadowColor_));
  if (own & kShadowWidth) AppendDiff(out, u"Frame.ShadowWidth", DiffFloatText(shadowWidth_));
  if (own & kStyle) AppendDiff(out, u"Frame.Style", core::IntToStr(static_cast<int32_t>(style_)));
  // The set of sides is written as one number made of its bits, not as names.
  if (own & kTyp) AppendDiff(out, u"Frame.Typ", core::IntToStr(static_cast<int32_t>(typ_.Bits())));
  if (own & kWidth) AppendDiff(out, u"Frame.Width", DiffFloatText(width_));
  const StringView names[] = {u"Frame.LeftLine", u"Frame.TopLine", u"Frame.RightLine",
                              u"Frame.BottomLine"};
  // The lines must come after the frame's own values. Applied the other way round, Frame.Color
  // would overwrite a Frame.LeftLine.Color that had just been set.
  for (int i = 0; i < 4; ++i) lines[i]->AppendDifferences(out, names[i], lineDifferences[i]);
  return out;
}

}  // namespace qv::report
