// Scale stops, colour scales, data bars and the view info that lays out and draws a cell's
// bar and icon.
#include "spreadsheet/conditionalformatting/scale_rules.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/conditional_formatting_texts.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/rule_kinds.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/native_stream.h"

namespace qv::sheet {

namespace {

using conditional_formatting_detail::MulDiv;
using conditional_formatting_detail::StoredBoolean;
using conditional_formatting_detail::StoredInteger;
using conditional_formatting_detail::StoredOrdinal;

// Turns stops, each a limit with a type and value, into cell backgrounds and bars, and lays out
// and draws the bar and icon of a cell. A rule owns its stops, and edits to a stop run through the
// rule, whose change marks the resolved limits stale. The next colour or bar request calls
// EnsureActualValues, which resolves the stops together from the area info before the limits are
// read. ApplyToCellStyle then writes a colour, or bar positions as fractions of the cell width,
// into the display style. The view info turns those fractions into pixels in Calculate, which has
// to run before Offset or Draw.
constexpr char16_t kTwoColorScaleName[] = u"TqeSpreadSheetConditionalFormattingRuleTwoColorScale";
constexpr char16_t kThreeColorScaleName[] =
    u"TqeSpreadSheetConditionalFormattingRuleThreeColorScale";
constexpr char16_t kDataBarName[] = u"TqeSpreadSheetConditionalFormattingRuleDataBar";
// Limits no further apart than this count as equal, which keeps GetColor and the data bar from
// dividing by a span of zero or nearly zero.
constexpr double kScaleEpsilon = 1e-12;

// Rounded to the nearest whole number, halves to even.
int32_t RoundToEven(double v) {
  // nearbyint follows the current floating-point rounding mode, so halves go to even only while
  // the default mode is set: 2.5 gives 2 and 3.5 gives 4. MulDiv rounds halves away from zero
  // instead, so the two are not interchangeable. The value has to fit an int32_t, as the cast is
  // undefined beyond that.
  return static_cast<int32_t>(std::nearbyint(v));
}

uint32_t RgbOf(Color c) {
  // The mask leaves the three channel bytes, so nothing in the top byte reaches the blending or
  // the brushes.
  return platform::graphics::ColorToRGB(c) & 0xFFFFFF;
}

// c1 with the share w (0 to 100), c2 with the rest.
Color BlendColors(Color c1, Color c2, int32_t w) {
  const uint32_t a = RgbOf(c1), b = RgbOf(c2);
  Color result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // The two shares are rounded separately, so their sum can pass the channel maximum: 255
    // blended with 255 at w = 50 gives 128 + 128 = 256. Without the cap at 255 the extra bit would
    // spill into the next channel. An ordinary case: 200 in c1 and 100 in c2 at w = 25 give 75 +
    // 50 = 125.
    const int32_t channel =
        std::min(255, MulDiv(static_cast<int32_t>((b >> shift) & 0xFF), 100 - w, 100) +
                          MulDiv(static_cast<int32_t>((a >> shift) & 0xFF), w, 100));
    result |= static_cast<Color>(std::max(0, channel)) << shift;
  }
  return result;
}

platform::imaging::Argb ArgbOf(Color c) {
  const uint32_t rgb = RgbOf(c);
  // The lowest byte of a Color is the first channel argument and the highest of the three is the
  // last, the reverse of how the hex digits read.
  return platform::imaging::MakeArgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A horizontal gradient over `rect`: a one-pixel-high bitmap of blended colours,
// stretched over it, so any canvas draws it.
void FillHorizontalGradient(platform::graphics::Canvas& canvas, const core::Rect& rect,
                            const std::vector<Color>& colors) {
  // An empty or inverted rectangle is a normal input here, for instance a bar too short to show,
  // and it must not reach the bitmap constructor.
  if (rect.Width() <= 0 || rect.Height() <= 0 || colors.empty()) return;
  const int32_t width = rect.Width();
  platform::imaging::Bitmap line(width, 1);
  const int32_t segments = static_cast<int32_t>(colors.size()) - 1;
  for (int32_t x = 0; x < width; ++x) {
    // A single colour has no neighbour to blend with, and the code below would read index -1.
    if (segments == 0) {
      line.SetPixel(x, 0, ArgbOf(colors[0]));
      continue;
    }
    // t runs from 0 at the first pixel to the number of segments at the last one. With 3 colours
    // over 101 pixels, x = 25 gives t = 0.5, an even mix of the first two. A width of 1 is split
    // off because width - 1 would be a zero divisor.
    const double t = width == 1 ? 0.0 : static_cast<double>(x) * segments / (width - 1);
    // At the last pixel t equals the number of segments, so i is held one lower. With 3 colours, t
    // = 2 gives i = 1 and a share of 0, which is exactly the last colour, and i + 1 stays inside
    // the list.
    const int32_t i = std::min(segments - 1, static_cast<int32_t>(t));
    const int32_t share = RoundToEven(100.0 - (t - i) * 100.0);
    line.SetPixel(x, 0,
                  ArgbOf(BlendColors(colors[static_cast<size_t>(i)],
                                     colors[static_cast<size_t>(i) + 1], share)));
  }
  canvas.StretchBitmap(rect, line);
}

void FillSolid(platform::graphics::Canvas& canvas, const core::Rect& rect, Color c) {
  // The brush stays changed after the call, so code that needs the former brush colour has to read
  // it first.
  canvas.SetBrush({RgbOf(c), platform::graphics::BrushStyle::Solid});
  canvas.FillRect(rect);
}

void FrameRect(platform::graphics::Canvas& canvas, const core::Rect& r, Color c) {
  // Without this test the strips below would still be one pixel thick and would paint outside an
  // empty rectangle.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  FillSolid(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, c);
  // Right and Bottom are exclusive, so the last row and column lie at Bottom - 1 and Right - 1.
  // The strips overlap at the corners, which does not show with a solid colour.
  FillSolid(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
  FillSolid(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, c);
  FillSolid(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, c);
}

// The 75 % grey fill pattern of cell brushes: three pixels of every 2 x 2 block, aligned
// to the device origin.
platform::graphics::MaskBitmap Gray75Mask(const core::Rect& r) {
  platform::graphics::MaskBitmap mask(r.Width(), r.Height());
  for (int32_t y = 0; y < r.Height(); ++y)
    for (int32_t x = 0; x < r.Width(); ++x) {
      // Parity is taken from device coordinates and not from x and y, so the pattern continues
      // unbroken across neighbouring rectangles. For a rectangle one pixel wide, an odd column is
      // set in full and an even column only on its odd rows.
      const int32_t dx = r.Left + x, dy = r.Top + y;
      if (!((dx & 1) == 0 && (dy & 1) == 0)) mask.Set(x, y);
    }
  return mask;
}

}  // namespace

// ---- Stops --------------------------------------------------------------------------------

SpreadSheetConditionalFormattingRuleCustomScaleStop::
    SpreadSheetConditionalFormattingRuleCustomScaleStop(
        SpreadSheetConditionalFormattingRuleCustomScale& owner)
    : owner_(&owner) {}

SpreadSheetConditionalFormattingRuleCustomScaleStop::
    ~SpreadSheetConditionalFormattingRuleCustomScaleStop() = default;

int32_t SpreadSheetConditionalFormattingRuleCustomScaleStop::Index() const {
  // The position is looked up on each call and not stored, so it stays right when the list
  // changes. It is -1 while the rule's list does not hold this stop.
  return owner_->IndexOfStop(this);
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::Assign(
    const SpreadSheetConditionalFormattingRuleCustomScaleStop& source) {
  if (&source == this) return;
  // The whole copy runs as one stop change of the rule, with the setters inside it opening nested
  // ones.
  owner_->RunStopChange([&] { DoAssign(source); });
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::DoAssign(
    const SpreadSheetConditionalFormattingRuleCustomScaleStop& source) {
  // The type has to come first, because SetValueType resets the value and SetValue validates
  // against the current type. A formula is handed over as text and parsed again for this stop's
  // own rule and area, so no expression object is shared.
  SetValueType(source.valueType_);
  SetValue(source.Value());
}

core::Variant SpreadSheetConditionalFormattingRuleCustomScaleStop::Value() const {
  // A parsed formula gives its text from the expression and not from the stored text. A formula
  // that did not parse has no expression and returns the text as it was entered.
  if (valueType_ == ValueType::cssvtFormula && valueAsExpression_)
    return core::Variant(valueAsExpression_->AsText());
  return value_;
}

int32_t SpreadSheetConditionalFormattingRuleCustomScaleStop::StartingPercent(int32_t index,
                                                                             int32_t count) const {
  // Spreads the stops evenly over 0 to 100: index 1 of 3 gives 50, and index 2 of 4 gives 67. A
  // single stop gets 0, since MulDiv would return -1 for the zero divisor.
  return count > 1 ? MulDiv(index, 100, count - 1) : 0;
}

// Puts the starting value of the current type in place and writes value_ directly, without a
// notice of its own. Its callers, SetValueType and AddStop, already run it inside a change.
void SpreadSheetConditionalFormattingRuleCustomScaleStop::ResetValue() {
  switch (valueType_) {
    case ValueType::cssvtLimitValue:
      value_ = core::Variant::Null();
      break;
    case ValueType::cssvtValue:
      value_ = core::Variant(int32_t{0});
      break;
    case ValueType::cssvtFormula:
      value_ = core::Variant(core::String());
      break;
    case ValueType::cssvtPercent:
    case ValueType::cssvtPercentile: {
      const int32_t index = std::max(0, Index());
      // A stop outside the list has index -1 and is treated as the first. The count is kept above
      // the index, so the percentage cannot pass 100 by way of a count that is too small.
      const int32_t count = std::max(owner_->StopCount(), index + 1);
      value_ = core::Variant(std::clamp(StartingPercent(index, count), 0, 100));
      break;
    }
  }
}

// Brings a value into the form its type stores: a double, a whole percentage, or a formula text
// with a leading equals sign. Unusable numbers become 0 without an error, while the syntax of a
// formula is left for SetValue to check.
void SpreadSheetConditionalFormattingRuleCustomScaleStop::ValidateValue(
    core::Variant& value) const {
  switch (valueType_) {
    case ValueType::cssvtValue: {
      double d = 0;
      if (value.IsText()) {
        if (!core::TryStrToFloat(core::VariantToText(value), d)) {
          value = core::Variant(int32_t{0});
          return;
        }
      } else if (!value.TryAsDouble(d) || !std::isfinite(d)) {
        // Infinity and NaN are turned away here, as they would spoil the comparisons and divisions
        // made with the limits later.
        value = core::Variant(int32_t{0});
        return;
      }
      value = core::Variant(d);
      return;
    }
    case ValueType::cssvtPercent:
    case ValueType::cssvtPercentile: {
      int32_t v = StoredInteger(value);
      if (value.IsText()) {
        double d = 0;
        // The number is clamped before the cast, since converting a double outside the int32_t
        // range is undefined. The bounds -1 and 101 lie just outside the valid range, so the final
        // clamp still sees which side was passed: the text 1e12 becomes 101 and then 100.
        v = core::TryStrToFloat(core::VariantToText(value), d) && std::isfinite(d)
                ? static_cast<int32_t>(std::clamp(std::nearbyint(d), -1.0, 101.0))
                : 0;
      }
      value = core::Variant(std::clamp(v, 0, 100));
      return;
    }
    case ValueType::cssvtFormula: {
      core::String text = core::VariantToText(value);
      // Empty text stays empty and means no formula. Any other text gets the equals sign it lacks,
      // so A1+1 and =A1+1 are stored alike.
      if (!text.empty() && text[0] != u'=') text.insert(text.begin(), u'=');
      value = core::Variant(std::move(text));
      return;
    }
    case ValueType::cssvtLimitValue:
      return;
  }
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::SetValue(const core::Variant& source) {
  core::Variant value = source;
  ValidateValue(value);
  // The types are compared as well as the values, so the whole number 0 set by ResetValue and a
  // validated 0.0 count as different.
  if (value.Type() == value_.Type() && value == value_) return;
  // A text that does not parse stays stored without a formula, and that is a change too.
  std::exception_ptr failure;
  owner_->RunStopChange([&] {
    valueAsExpression_.reset();
    value_ = value;
    if (valueType_ == ValueType::cssvtFormula && value_.IsText() &&
        !core::VariantToText(value_).empty()) {
      // The formula is parsed relative to the top left cell of the rule's area.
      const Area a = owner_->GetArea();
      try {
        valueAsExpression_ = ParseConditionalFormattingExpression(
            owner_->Owner(), core::VariantToText(value_), a.Top, a.Left);
      } catch (...) {
        // The exception is held back so that it does not pass through RunStopChange. The change
        // completes first, and the caller gets the parse error afterwards.
        failure = std::current_exception();
      }
    }
  });
  if (failure) std::rethrow_exception(failure);
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::SetValueType(ValueType value) {
  if (value == valueType_) return;
  owner_->RunStopChange([&] {
    // An expression belongs to the formula type only. Dropping it here keeps Value and
    // CalculateActualValue from meeting one that belongs to an earlier value.
    valueAsExpression_.reset();
    valueType_ = value;
    ResetValue();
  });
}

double SpreadSheetConditionalFormattingRuleCustomScaleStop::ActualValue() {
  // One stale stop means the whole rule is stale, so the rule resolves its stops together. Code in
  // the rules that reads actualValue_ directly has to make this call first.
  owner_->EnsureActualValues();
  return actualValue_;
}

// Resolves the stop to a plain number. The limit argument is used by the limit type alone, and the
// rule decides which end of the area's numbers it passes for each stop.
void SpreadSheetConditionalFormattingRuleCustomScaleStop::CalculateActualValue(
    SpreadSheetConditionalFormattingAreaInfo& info, double limit) {
  switch (valueType_) {
    case ValueType::cssvtLimitValue:
      actualValue_ = limit;
      break;
    case ValueType::cssvtValue: {
      double d = 0;
      actualValue_ = value_.TryAsDouble(d) ? d : 0;
      break;
    }
    case ValueType::cssvtPercent:
      actualValue_ = info.GetLimitValueForPercent(StoredInteger(value_));
      break;
    case ValueType::cssvtPercentile:
      actualValue_ = info.GetLimitValueForPercentile(StoredInteger(value_));
      break;
    case ValueType::cssvtFormula: {
      actualValue_ = 0;
      if (!valueAsExpression_) break;
      try {
        const core::Variant v = valueAsExpression_->GetValue();
        double d = 0;
        // Text is refused even when it looks like a number, and a result that is not finite is
        // dropped too. In both cases the limit stays at the 0 set above.
        if (!v.IsText() && v.TryAsDouble(d) && std::isfinite(d)) actualValue_ = d;
      } catch (...) {
        actualValue_ = 0;  // a formula that fails gives the limit 0
      }
      break;
    }
  }
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::DoLoadFromStream(Reader& reader) {
  // The type is read and set before the value, in the order DoSaveToStream writes them, because
  // setting the type resets the value. An ordinal outside 0 to 4 raises the format error before
  // this stop changes.
  SetValueType(StoredOrdinal<ValueType>(reader.ReadInteger(), 5));
  SetValue(reader.ReadVariant());
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::DoSaveToStream(Writer& writer) const {
  writer.WriteInteger(static_cast<int32_t>(valueType_));
  // Value is written and not value_, so a parsed formula is stored with the current text of its
  // expression.
  writer.WriteVariant(Value());
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  // The type is listed ahead of the value because setting it wipes the value: code that restores
  // the properties in the listed order ends up with both.
  names.emplace_back(u"ValueType");
  names.emplace_back(u"Value");
}

core::Variant SpreadSheetConditionalFormattingRuleCustomScaleStop::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"ValueType") return core::Variant(static_cast<int32_t>(valueType_));
  if (name == u"Value") return Value();
  return core::Variant::Null();
}

void SpreadSheetConditionalFormattingRuleCustomScaleStop::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"ValueType") {
    const int32_t v = StoredInteger(value);
    // A named value outside the enumeration is ignored and the current type stays, while the
    // stream loader raises an error for the same number.
    if (v >= 0 && v < 5) SetValueType(static_cast<ValueType>(v));
  } else if (name == u"Value") {
    SetValue(value);
  }
}

void SpreadSheetConditionalFormattingRuleColorScaleStop::SetColor(sheet::Color value) {
  if (value != color_) owner_->RunStopChange([&] { color_ = value; });
}

void SpreadSheetConditionalFormattingRuleColorScaleStop::DoAssign(
    const SpreadSheetConditionalFormattingRuleCustomScaleStop& source) {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::DoAssign(source);
  // A source without a colour still passes on its type and value, and this stop keeps its own
  // colour.
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleColorScaleStop*>(&source))
    SetColor(s->color_);
}

void SpreadSheetConditionalFormattingRuleColorScaleStop::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::DoLoadFromStream(reader);
  // The colour follows the fields of the base class, as in DoSaveToStream. The stream carries no
  // field names, so both orders have to change together.
  SetColor(reader.ReadCardinal());
}

void SpreadSheetConditionalFormattingRuleColorScaleStop::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::DoSaveToStream(writer);
  writer.WriteCardinal(color_);
}

void SpreadSheetConditionalFormattingRuleColorScaleStop::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::GetStoredPropertyNames(names);
  names.emplace_back(u"Color");
}

core::Variant SpreadSheetConditionalFormattingRuleColorScaleStop::GetStoredPropertyValue(
    core::StringView name) const {
  // The colour travels as a signed 32-bit number with the same bits, and SetStoredPropertyValue
  // casts it back, so a colour with its top bit set shows up as negative in between.
  if (name == u"Color") return core::Variant(static_cast<int32_t>(color_));
  return SpreadSheetConditionalFormattingRuleCustomScaleStop::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleColorScaleStop::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"Color")
    SetColor(static_cast<sheet::Color>(StoredInteger(value)));
  else
    SpreadSheetConditionalFormattingRuleCustomScaleStop::SetStoredPropertyValue(name, value);
}

// ---- Scale base ---------------------------------------------------------------------------

SpreadSheetConditionalFormattingRuleCustomScale::SpreadSheetConditionalFormattingRuleCustomScale(
    SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetConditionalFormattingCustomRule(owner) {}

SpreadSheetConditionalFormattingRuleCustomScale::
    ~SpreadSheetConditionalFormattingRuleCustomScale() = default;

SpreadSheetConditionalFormattingRuleCustomScaleStop*
SpreadSheetConditionalFormattingRuleCustomScale::AddStop() {
  // The returned pointer is not owned by the caller: the rule keeps the stop in its list, and
  // removing it or assigning another rule of the same class ends its life.
  Stop* stop = nullptr;
  InRuleUpdate([&] {
    stops_.push_back(CreateStop());
    stop = stops_.back().get();
    // The stop has to be in the list already, because a percentage start depends on its index.
    // While it is being added it is also the last one, so under StartingPercent the first stop
    // gets 0 and a later one 100.
    stop->ResetValue();
  });
  return stop;
}

void SpreadSheetConditionalFormattingRuleCustomScale::RemoveLastStop() {
  // Does nothing on an empty list. It opens no rule update and leaves the cached limits as they
  // are, so reporting the change is up to the caller.
  if (!stops_.empty()) stops_.pop_back();
}

int32_t SpreadSheetConditionalFormattingRuleCustomScale::IndexOfStop(const Stop* stop) const {
  for (size_t i = 0; i < stops_.size(); ++i)
    if (stops_[i].get() == stop) return static_cast<int32_t>(i);
  return -1;
}

void SpreadSheetConditionalFormattingRuleCustomScale::EnsureActualValues() {
  if (!cacheIsDirty_) return;
  CalculateActualValues();
  // The flag is cleared only after the calculation returns. If that throws, the limits stay marked
  // stale and the next request tries again.
  cacheIsDirty_ = false;
}

void SpreadSheetConditionalFormattingRuleCustomScale::Changed() {
  // The mark is set before the base class runs, so code that asks for a limit during its
  // notification gets a fresh calculation and not the old number.
  cacheIsDirty_ = true;
  SpreadSheetConditionalFormattingCustomRule::Changed();
}

void SpreadSheetConditionalFormattingRuleCustomScale::FlushCache() {
  // The limits depend on the numbers in the area as well as on the rule's settings, so a flush has
  // to mark them stale even when no setting changed.
  cacheIsDirty_ = true;
  SpreadSheetConditionalFormattingCustomRule::FlushCache();
}

core::String SpreadSheetConditionalFormattingRuleCustomScale::GetStopName(const Stop& stop) const {
  // Gives Stop0, Stop1 and so on. The rules override it for the positions they name, and
  // FindStoredChild finds a stop by this name, so changing a name cuts off the properties stored
  // under it.
  return u"Stop" + core::IntToStr(stop.Index());
}

SpreadSheetConditionalFormattingRuleCustomScaleStop*
SpreadSheetConditionalFormattingRuleCustomScale::FindStoredChild(core::StringView name,
                                                                 core::StringView className) const {
  for (const auto& stop : stops_)
    if (GetStopName(*stop) == name && stop->ClassName() == className) return stop.get();
  return nullptr;
}

void SpreadSheetConditionalFormattingRuleCustomScale::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingCustomRule::DoAssign(source);
  // Only a source of exactly the same class passes on its stops, which also makes the cast below
  // valid. A two-colour rule assigned from a three-colour one keeps its own two stops.
  if (typeid(source) != typeid(*this)) return;
  const auto& s = static_cast<const SpreadSheetConditionalFormattingRuleCustomScale&>(source);
  stops_.clear();
  // Each stop is created in this rule and then filled, so it refers to this rule as its owner and
  // is in the list when its values are set.
  for (const auto& stop : s.stops_) AddStop()->Assign(*stop);
}

void SpreadSheetConditionalFormattingRuleCustomScale::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingCustomRule::DoLoadFromStream(reader);
  // The stream holds no stop count: it is read for exactly the stops the constructor made. A rule
  // that creates a different number of stops would misread the rules already stored.
  for (const auto& stop : stops_) stop->DoLoadFromStream(reader);
}

void SpreadSheetConditionalFormattingRuleCustomScale::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingCustomRule::DoSaveToStream(writer);
  for (const auto& stop : stops_) stop->DoSaveToStream(writer);
}

// ---- Colour scales ------------------------------------------------------------------------

void SpreadSheetConditionalFormattingRuleCustomColorScale::AddColorStops(int32_t count) {
  for (int32_t i = 0; i < count; ++i) AddStop();
  // The casts to ColorStop rely on CreateStop making colour stops for these rules. The loop covers
  // the whole list, so stops that were there before the call are recoloured too.
  for (const auto& stop : stops_) static_cast<ColorStop&>(*stop).SetColor(0x0000FFFF);
}

// Returns false and leaves the colour untouched when there are no stops. A NaN also ends in false,
// because it fails each of the comparisons.
bool SpreadSheetConditionalFormattingRuleCustomColorScale::GetColor(double x, Color& color) {
  EnsureActualValues();
  const size_t n = stops_.size();
  if (n == 0) return false;
  auto a = [&](size_t i) { return stops_[i]->actualValue_; };
  auto c = [&](size_t i) { return static_cast<ColorStop&>(*stops_[i]).Color(); };
  // The first limit is tested before the last, so when all limits are equal a number on them takes
  // the first colour.
  if (x <= a(0)) {
    color = c(0);
    return true;
  }
  if (x >= a(n - 1)) {
    color = c(n - 1);
    return true;
  }
  for (size_t p = 0; p + 1 < n; ++p) {
    const size_t q = p + 1;
    // With the ends handled above, x lies strictly between the first and last limit, so some
    // neighbouring pair encloses it even if a middle limit is out of order. Limits 10, 5 and 20
    // with x = 12 skip the first pair and use the second.
    if (!(a(p) <= x && x <= a(q))) continue;
    const double span = a(q) - a(p);
    if (std::fabs(span) <= kScaleEpsilon) {
      color = c(p);
      return true;
    }
    // w is the share of the lower stop. With limits 0, 50 and 100, x = 75 falls in the second pair
    // and gives 100 - 25 * 100 / 50 = 50, an even mix of the middle and last colour.
    const int32_t w = RoundToEven(100.0 - (x - a(p)) * 100.0 / span);
    color = BlendColors(c(p), c(q), std::clamp(w, 0, 100));
    return true;
  }
  return false;
}

void SpreadSheetConditionalFormattingRuleCustomColorScale::ApplyToCellStyle(
    SpreadSheetCellDisplayStyle& style, const ISpreadSheetCellData* cell) {
  Color color = clNone;
  // The background is set only when a colour was found, so the clNone above never reaches the
  // style.
  if (cell && GetColor(cell->AsFloat(), color)) style.Brush().SetBackgroundColor(color);
}

bool SpreadSheetConditionalFormattingRuleCustomColorScale::IsMatch(
    int32_t, int32_t, const ISpreadSheetCellData* cell) {
  // Text and empty cells do not match, since a scale has no place for them. ApplyToCellStyle does
  // not repeat the numeric test and relies on this one.
  return cell && cell->IsNumeric() && !stops_.empty();
}

void SpreadSheetConditionalFormattingRuleCustomColorScale::DrawPreview(
    platform::graphics::Canvas& canvas, const core::Rect& bounds) {
  if (stops_.size() < 2) return;
  std::vector<Color> colors;
  for (const auto& stop : stops_) colors.push_back(static_cast<ColorStop&>(*stop).Color());
  // The colours are spaced evenly whatever the limits are, so the preview needs neither the area
  // nor the actual values.
  FillHorizontalGradient(canvas, bounds, colors);
}

core::String SpreadSheetConditionalFormattingRuleCustomColorScale::GetDetails() {
  return ConditionalFormattingText(u"sqeConditionalFormattingColorScale");
}

SpreadSheetConditionalFormattingRuleTwoColorScale::
    SpreadSheetConditionalFormattingRuleTwoColorScale(SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetConditionalFormattingRuleCustomColorScale(owner) {
  // The stops are made here and not in the base constructor, where a virtual call to CreateStop
  // would not yet reach the override that makes colour stops. CalculateActualValues and the stream
  // format count on exactly these two.
  AddColorStops(2);
}

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetConditionalFormattingRuleTwoColorScale::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  // The caller takes over the new rule.
  return new SpreadSheetConditionalFormattingRuleTwoColorScale(owner);
}

core::String SpreadSheetConditionalFormattingRuleTwoColorScale::ClassName() const {
  return kTwoColorScaleName;
}

core::String SpreadSheetConditionalFormattingRuleTwoColorScale::GetStopName(
    const Stop& stop) const {
  const int32_t i = stop.Index();
  // These names are how the stops are found among stored properties, so they have to stay as they
  // are and keep their positions.
  if (i == 0) return u"MinValue";
  if (i == 1) return u"MaxValue";
  return SpreadSheetConditionalFormattingRuleCustomColorScale::GetStopName(stop);
}

void SpreadSheetConditionalFormattingRuleTwoColorScale::CalculateActualValues() {
  SpreadSheetConditionalFormattingAreaInfo& info = AreaInfo();
  // The area's lowest and highest number matter only for stops of the limit type. Stops of the
  // other types work from their own value.
  stops_[0]->CalculateActualValue(info, info.MinValue());
  stops_[1]->CalculateActualValue(info, info.MaxValue());
}

SpreadSheetConditionalFormattingRuleThreeColorScale::
    SpreadSheetConditionalFormattingRuleThreeColorScale(
        SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetConditionalFormattingRuleCustomColorScale(owner) {
  AddColorStops(3);
}

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetConditionalFormattingRuleThreeColorScale::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleThreeColorScale(owner);
}

core::String SpreadSheetConditionalFormattingRuleThreeColorScale::ClassName() const {
  return kThreeColorScaleName;
}

core::String SpreadSheetConditionalFormattingRuleThreeColorScale::GetStopName(
    const Stop& stop) const {
  const int32_t i = stop.Index();
  if (i == 0) return u"MinValue";
  if (i == 1) return u"MiddleValue";
  if (i == 2) return u"MaxValue";
  return SpreadSheetConditionalFormattingRuleCustomColorScale::GetStopName(stop);
}

// A middle stop of the limit type sits at the lowest number.
void SpreadSheetConditionalFormattingRuleThreeColorScale::CalculateActualValues() {
  SpreadSheetConditionalFormattingAreaInfo& info = AreaInfo();
  stops_[0]->CalculateActualValue(info, info.MinValue());
  stops_[1]->CalculateActualValue(info, info.MinValue());
  stops_[2]->CalculateActualValue(info, info.MaxValue());
}

// ---- Data bar style -----------------------------------------------------------------------

void SpreadSheetConditionalFormattingRuleDataBarStyle::Assign(
    const SpreadSheetConditionalFormattingRuleDataBarStyle& source) {
  if (&source == this) return;
  // The two events are a pair, since the data bar opens an update in the first and closes it in
  // the second. They are not copied from the source: its handlers are tied to another rule, which
  // would then be told of changes made here.
  if (OnChanging) OnChanging();
  axisColor_ = source.axisColor_;
  axisPosition_ = source.axisPosition_;
  direction_ = source.direction_;
  fillMode_ = source.fillMode_;
  negativeBarBorderColor_ = source.negativeBarBorderColor_;
  negativeBarColor_ = source.negativeBarColor_;
  positiveBarBorderColor_ = source.positiveBarBorderColor_;
  positiveBarColor_ = source.positiveBarColor_;
  if (OnChanged) OnChanged();
}

void SpreadSheetConditionalFormattingRuleDataBarStyle::LoadFromStream(Reader& reader) {
  // Everything is read and checked before anything changes.
  const Color axisColor = reader.ReadCardinal();
  // A bad ordinal throws here, ahead of OnChanging. Thrown after it, the error would leave the
  // rule with an update that is opened and never closed.
  const auto axisPosition = StoredOrdinal<AxisPosition>(reader.ReadInteger(), 3);
  const auto direction = StoredOrdinal<Direction>(reader.ReadInteger(), 3);
  const auto fillMode = StoredOrdinal<FillMode>(reader.ReadInteger(), 2);
  const Color negativeBorder = reader.ReadCardinal();
  const Color negative = reader.ReadCardinal();
  const Color positiveBorder = reader.ReadCardinal();
  const Color positive = reader.ReadCardinal();
  if (OnChanging) OnChanging();
  axisColor_ = axisColor;
  axisPosition_ = axisPosition;
  direction_ = direction;
  fillMode_ = fillMode;
  negativeBarBorderColor_ = negativeBorder;
  negativeBarColor_ = negative;
  positiveBarBorderColor_ = positiveBorder;
  positiveBarColor_ = positive;
  if (OnChanged) OnChanged();
}

void SpreadSheetConditionalFormattingRuleDataBarStyle::SaveToStream(Writer& writer) const {
  // The order of these fields is the format itself, as nothing in the stream names them.
  // LoadFromStream reads them in the same order.
  writer.WriteCardinal(axisColor_);
  writer.WriteInteger(static_cast<int32_t>(axisPosition_));
  writer.WriteInteger(static_cast<int32_t>(direction_));
  writer.WriteInteger(static_cast<int32_t>(fillMode_));
  writer.WriteCardinal(negativeBarBorderColor_);
  writer.WriteCardinal(negativeBarColor_);
  writer.WriteCardinal(positiveBarBorderColor_);
  writer.WriteCardinal(positiveBarColor_);
}

// ---- Data bar -----------------------------------------------------------------------------

SpreadSheetConditionalFormattingRuleDataBar::SpreadSheetConditionalFormattingRuleDataBar(
    SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetConditionalFormattingRuleCustomScale(owner) {
  AddStop();
  AddStop();
  // A style change is one rule change.
  style_.OnChanging = [this] { BeginUpdate(); };
  style_.OnChanged = [this] {
    Changed();
    EndUpdate();
  };
}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetConditionalFormattingRuleDataBar::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleDataBar(owner);
}

core::String SpreadSheetConditionalFormattingRuleDataBar::ClassName() const {
  return kDataBarName;
}

core::String SpreadSheetConditionalFormattingRuleDataBar::GetStopName(const Stop& stop) const {
  const int32_t i = stop.Index();
  if (i == 0) return u"MinValue";
  if (i == 1) return u"MaxValue";
  return SpreadSheetConditionalFormattingRuleCustomScale::GetStopName(stop);
}

void SpreadSheetConditionalFormattingRuleDataBar::SetShowValue(bool value) {
  if (value != showValue_) InRuleUpdate([&] { showValue_ = value; });
}

bool SpreadSheetConditionalFormattingRuleDataBar::IsRightToLeft() {
  using Direction = SpreadSheetConditionalFormattingRuleDataBarDirection;
  // The automatic direction follows the object that owns the formatting, and counts as left to
  // right when there is none. An explicit direction wins over both.
  return style_.GetDirection() == Direction::dbdRightToLeft ||
         (style_.GetDirection() == Direction::dbdAuto && Owner().Owner() &&
          Owner().Owner()->IsRightToLeft());
}

bool SpreadSheetConditionalFormattingRuleDataBar::IsRightToLeftCanvas(
    const platform::graphics::Canvas&) const {
  // Canvases here carry no reading direction of their own.
  return style_.GetDirection() ==
         SpreadSheetConditionalFormattingRuleDataBarDirection::dbdRightToLeft;
}

void SpreadSheetConditionalFormattingRuleDataBar::CalculateActualValues() {
  SpreadSheetConditionalFormattingAreaInfo& info = AreaInfo();
  // The two limits resolved here are the ends of the range a bar is drawn for, and
  // ApplyToCellStyle gives no bar to a number outside it.
  stops_[0]->CalculateActualValue(info, info.MinValue());
  stops_[1]->CalculateActualValue(info, info.MaxValue());
}

bool SpreadSheetConditionalFormattingRuleDataBar::IsMatch(int32_t, int32_t,
                                                          const ISpreadSheetCellData* cell) {
  return cell && cell->IsNumeric();
}

void SpreadSheetConditionalFormattingRuleDataBar::ApplyToCellStyle(
    SpreadSheetCellDisplayStyle& style, const ISpreadSheetCellData* cell) {
  using AxisPosition = SpreadSheetConditionalFormattingRuleDataBarAxisPosition;
  if (!cell) return;
  EnsureActualValues();
  const double v = cell->AsFloat();
  const double lo = stops_[0]->actualValue_, hi = stops_[1]->actualValue_;
  // A number outside the limits gets no bar at all and is not cut to a full or empty one. The test
  // comes before the style is touched, so its bar stays as it was.
  if (v < lo || v > hi) return;
  SpreadSheetCellDataBar& d = style.DataBar();
  double axis = 0, position = 0;
  if (style_.GetAxisPosition() == AxisPosition::dbapMidpoint) {
    // With the axis in the middle both halves share one scale, taken from the limit further from
    // zero. With limits -50 and 100 the range is 100, so -50 reaches position 0.25 and 100 reaches
    // 1.
    const double range = std::max(std::fabs(hi), std::fabs(lo));
    if (range <= kScaleEpsilon) return;
    const double sign = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
    axis = 0.5;
    position = sign * 0.5 * std::min(1.0, std::max(0.0, std::fabs(v) / range)) + 0.5;
  } else {
    // The scale includes zero when the lower limit is positive, so bar lengths stay in proportion
    // to the numbers: with limits 50 and 100, the number 50 fills half the cell and not nothing.
    const double base = std::min(0.0, lo);
    const double diff = hi - base;
    if (diff < 0 || diff <= kScaleEpsilon) return;
    // The automatic axis sits where zero falls. Limits -50 and 150 give a width of 200, an axis at
    // 0.25, and position 0.5 for the number 50. The clamp holds the axis at the left edge when
    // both limits are positive and at the right edge when both are negative.
    axis = style_.GetAxisPosition() == AxisPosition::dbapAuto
               ? std::min(1.0, std::max(0.0, -lo / diff))
               : 0.0;
    position = std::min(1.0, std::max(0.0, (v - base) / diff));
  }
  d.AxisPosition = static_cast<float>(axis);
  d.Position = static_cast<float>(position);
  if (style_.GetAxisPosition() != AxisPosition::dbapNone) d.AxisColor = style_.AxisColor();
  if (v < 0) {
    d.BorderColor = style_.ActualNegativeBarBorderColor();
    d.Color1 = style_.ActualNegativeBarColor();
  } else {
    d.BorderColor = style_.PositiveBarBorderColor();
    d.Color1 = style_.PositiveBarColor();
  }
  d.Color2 = d.Color1;
  if (style_.GetFillMode() == SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmGradient) {
    // The bar fades to white away from the axis.
    if (v < 0 && style_.GetAxisPosition() != AxisPosition::dbapNone)
      d.Color1 = 0x00FFFFFF;
    else
      d.Color2 = 0x00FFFFFF;
  }
  if (!showValue_) style.SetShowCellValue(false);
  if (IsRightToLeft()) {
    // Mirroring takes both steps: the fractions are turned round and the colours swapped, so the
    // strong colour stays next to the axis. An axis at 0.25 with position 0.75 becomes 0.75 and
    // 0.25, and the bar now runs to the left.
    std::swap(d.Color1, d.Color2);
    d.AxisPosition = 1 - d.AxisPosition;
    d.Position = 1 - d.Position;
  }
}

void SpreadSheetConditionalFormattingRuleDataBar::DrawPreview(platform::graphics::Canvas& canvas,
                                                              const core::Rect& bounds) {
  core::Rect r{bounds.Left + 2, bounds.Top + 2, bounds.Right - 2, bounds.Bottom - 2};
  if (r.Width() <= 0 || r.Height() <= 0) return;
  Color first = style_.PositiveBarColor();
  Color second =
      style_.GetFillMode() == SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmGradient
          ? Color{0x00FFFFFF}
          : first;
  const bool rtl = IsRightToLeftCanvas(canvas);
  if (rtl) {
    std::swap(first, second);
    // The bar is shortened by its own height, so the preview shows a partly filled cell: bounds of
    // 100 by 20 leave 96 by 16 after the inset and a bar 80 wide. The min here and the max below
    // stop a narrow preview at zero width, which then draws nothing.
    r.Left = std::min(r.Right, r.Left + r.Height());
  } else {
    r.Right = std::max(r.Left, r.Right - r.Height());
  }
  FillHorizontalGradient(canvas, r, {first, second});
  if (style_.PositiveBarBorderColor() != clNone)
    FrameRect(canvas, r, style_.PositiveBarBorderColor());
}

core::String SpreadSheetConditionalFormattingRuleDataBar::GetDetails() {
  return ConditionalFormattingText(u"sqeConditionalFormattingDataBar");
}

void SpreadSheetConditionalFormattingRuleDataBar::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingRuleCustomScale::DoAssign(source);
  // The base class has copied the stops by now if the classes are the same. The bar's own settings
  // follow through the setters, so this rule reports the changes itself.
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleDataBar*>(&source)) {
    SetShowValue(s->showValue_);
    style_.Assign(s->style_);
  }
}

void SpreadSheetConditionalFormattingRuleDataBar::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingRuleCustomScale::DoLoadFromStream(reader);
  // The flag and the style come after the stops, matching DoSaveToStream. An invalid style raises
  // its error only after the stops and the flag have been replaced.
  SetShowValue(reader.ReadBoolean());
  style_.LoadFromStream(reader);
}

void SpreadSheetConditionalFormattingRuleDataBar::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleCustomScale::DoSaveToStream(writer);
  writer.WriteBoolean(showValue_);
  style_.SaveToStream(writer);
}

void SpreadSheetConditionalFormattingRuleDataBar::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleCustomScale::GetStoredPropertyNames(names);
  // Each name here has a matching branch in GetStoredPropertyValue and in SetStoredPropertyValue,
  // and a new setting needs all three. The style's fields are listed flat, with a Style prefix.
  for (const char16_t* n :
       {u"ShowValue", u"StyleAxisColor", u"StyleAxisPosition", u"StyleDirection", u"StyleFillMode",
        u"StyleNegativeBarBorderColor", u"StyleNegativeBarColor", u"StylePositiveBarBorderColor",
        u"StylePositiveBarColor"})
    names.emplace_back(n);
}

core::Variant SpreadSheetConditionalFormattingRuleDataBar::GetStoredPropertyValue(
    core::StringView name) const {
  auto colour = [](Color c) { return core::Variant(static_cast<int32_t>(c)); };
  if (name == u"ShowValue") return core::Variant(showValue_);
  if (name == u"StyleAxisColor") return colour(style_.AxisColor());
  if (name == u"StyleAxisPosition")
    return core::Variant(static_cast<int32_t>(style_.GetAxisPosition()));
  if (name == u"StyleDirection") return core::Variant(static_cast<int32_t>(style_.GetDirection()));
  if (name == u"StyleFillMode") return core::Variant(static_cast<int32_t>(style_.GetFillMode()));
  // The negative colours are stored as they were set, and not as the Actual values
  // ApplyToCellStyle draws with, so a round trip keeps the setting itself.
  if (name == u"StyleNegativeBarBorderColor") return colour(style_.NegativeBarBorderColor());
  if (name == u"StyleNegativeBarColor") return colour(style_.NegativeBarColor());
  if (name == u"StylePositiveBarBorderColor") return colour(style_.PositiveBarBorderColor());
  if (name == u"StylePositiveBarColor") return colour(style_.PositiveBarColor());
  return SpreadSheetConditionalFormattingRuleCustomScale::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleDataBar::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  using Style = SpreadSheetConditionalFormattingRuleDataBarStyle;
  // The number is converted up front for any name, including those that do not use it. The base
  // class gets the untouched value for names not known here.
  const int32_t v = StoredInteger(value);
  const Color c = static_cast<Color>(v);
  if (name == u"ShowValue")
    SetShowValue(StoredBoolean(value));
  else if (name == u"StyleAxisColor")
    style_.SetAxisColor(c);
  else if (name == u"StyleAxisPosition") {
    // An ordinal out of range leaves the setting alone, so one bad property does not stop the
    // others from being applied. The stream loader raises an error instead.
    if (v >= 0 && v < 3) style_.SetAxisPosition(static_cast<Style::AxisPosition>(v));
  } else if (name == u"StyleDirection") {
    if (v >= 0 && v < 3) style_.SetDirection(static_cast<Style::Direction>(v));
  } else if (name == u"StyleFillMode") {
    if (v >= 0 && v < 2) style_.SetFillMode(static_cast<Style::FillMode>(v));
  } else if (name == u"StyleNegativeBarBorderColor")
    style_.SetNegativeBarBorderColor(c);
  else if (name == u"StyleNegativeBarColor")
    style_.SetNegativeBarColor(c);
  else if (name == u"StylePositiveBarBorderColor")
    style_.SetPositiveBarBorderColor(c);
  else if (name == u"StylePositiveBarColor")
    style_.SetPositiveBarColor(c);
  else
    SpreadSheetConditionalFormattingRuleCustomScale::SetStoredPropertyValue(name, value);
}

// ---- View info ----------------------------------------------------------------------------

SpreadSheetConditionalFormattingStyleViewInfo::SpreadSheetConditionalFormattingStyleViewInfo(
    SpreadSheetCellDisplayStyle* style, double scaleFactor)
    : scaleFactor_(scaleFactor > 0 ? scaleFactor : 1.0), style_(style) {}

SpreadSheetCellDataBar& SpreadSheetConditionalFormattingStyleViewInfo::DataBar() const {
  // The bar is read through the style on each use and not copied, so the style has to exist for as
  // long as this object is in use.
  return style_->DataBar();
}

SpreadSheetDrawingStages SpreadSheetConditionalFormattingStyleViewInfo::SupportedDrawingStages()
    const {
  SpreadSheetDrawingStages stages = 0;
  // A bar squeezed to nothing, or an icon rectangle without width, leaves its stage out, so a
  // caller can skip a stage with nothing to show. The result is valid only after Calculate.
  if (dataBarBounds_.Width() > 0 && dataBarBounds_.Height() > 0)
    stages |= static_cast<uint8_t>(SpreadSheetDrawingStage::dsFirst);
  if (iconBounds_.Width() > 0 && iconBounds_.Height() > 0)
    stages |= static_cast<uint8_t>(SpreadSheetDrawingStage::dsSecond);
  return stages;
}

void SpreadSheetConditionalFormattingStyleViewInfo::Calculate(const core::Rect& bounds,
                                                              const core::Rect& contentBounds) {
  textRect_ = contentBounds;
  // The icon takes its room out of textRect_, which starts as the full content area. The bar is
  // laid out over the cell bounds instead, so neither the icon nor the content margins shorten it.
  CalculateIconBounds(textRect_);
  CalculateDataBarBounds(bounds);
}

void SpreadSheetConditionalFormattingStyleViewInfo::CalculateDataBarBounds(
    const core::Rect& bounds) {
  dataBarAxisBounds_ = core::Rect{};
  dataBarBounds_ = core::Rect{};
  const SpreadSheetCellDataBar& d = DataBar();
  if (d.IsEmpty()) return;
  auto x = [&](float f) {
    // Turns a fraction of the cell width into a device column: with Left = 10 and a width of 100,
    // 0.25 gives 35.
    return bounds.Left + RoundToEven(bounds.Width() * static_cast<double>(f));
  };
  const int32_t axis = x(d.AxisPosition);
  // The axis is one pixel wide and lies to the left of its position in a right-to-left layout and
  // to the right of it otherwise. At the right edge, position 1, the left-to-right form falls just
  // outside the cell.
  dataBarAxisBounds_ = useRightToLeftLayout_
                           ? core::Rect{axis - 1, bounds.Top, axis, bounds.Bottom}
                           : core::Rect{axis, bounds.Top, axis + 1, bounds.Bottom};
  // Both sides are replaced below, so the inset of 2 remains only at the top and bottom.
  core::Rect bar{bounds.Left + 2, bounds.Top + 2, bounds.Right - 2, bounds.Bottom - 2};
  if (d.Position >= d.AxisPosition) {
    // The bar starts beside the axis line and not under it. A number at or very near the axis can
    // give a width of zero or -1, which the drawing code and SupportedDrawingStages take as no
    // bar.
    bar.Left = dataBarAxisBounds_.Right;
    bar.Right = x(d.Position);
  } else {
    bar.Left = x(d.Position);
    bar.Right = dataBarAxisBounds_.Left;
  }
  dataBarBounds_ = bar;
}

void SpreadSheetConditionalFormattingStyleViewInfo::CalculateIconBounds(core::Rect& t) {
  if (style_->IconIndex() < 0) {
    // Without an icon the rectangle has no width, which keeps it from being drawn, and the text
    // area keeps its full width.
    iconBounds_ = core::Rect{t.Left, t.Top, t.Left, t.Bottom};
    return;
  }
  const int32_t side =
      RoundToEven(SpreadSheetConditionalFormattingIconSet::kIconSize * scaleFactor_);
  // floor rounds the same way on both sides of zero, so the icon keeps its place in the cell at
  // any scroll position. A side of 16 in a height of 15 gives a top one pixel above the cell at 0
  // and at 10, whereas integer division would give no offset at 0.
  const int32_t top = static_cast<int32_t>(std::floor((t.Top + t.Bottom - side) / 2.0));
  if (useRightToLeftLayout_) {
    iconBounds_ = core::Rect{t.Right - side, top, t.Right, top + side};
    // The text gives up the icon's width and a gap of 2 pixels, on the side where the icon stands.
    // The gap does not grow with the scale factor.
    t.Right = iconBounds_.Left - 2;
  } else {
    iconBounds_ = core::Rect{t.Left, top, t.Left + side, top + side};
    t.Left = iconBounds_.Right + 2;
  }
}

void SpreadSheetConditionalFormattingStyleViewInfo::Offset(const core::Point& delta) {
  // Moves the finished layout without calculating it again, so a rectangle added to this class has
  // to join the list or it would stay behind.
  for (core::Rect* r : {&dataBarAxisBounds_, &dataBarBounds_, &iconBounds_, &textRect_}) {
    r->Left += delta.X;
    r->Right += delta.X;
    r->Top += delta.Y;
    r->Bottom += delta.Y;
  }
}

void SpreadSheetConditionalFormattingStyleViewInfo::Draw(platform::graphics::Canvas& canvas) {
  // The bar comes before the icon so that the icon lies on top where the two overlap. A caller
  // that has something of its own to put between them uses the staged form instead.
  Draw(canvas, SpreadSheetDrawingStage::dsFirst);
  Draw(canvas, SpreadSheetDrawingStage::dsSecond);
}

void SpreadSheetConditionalFormattingStyleViewInfo::Draw(platform::graphics::Canvas& canvas,
                                                         SpreadSheetDrawingStage stage) {
  const SpreadSheetCellDataBar& d = DataBar();
  if (stage == SpreadSheetDrawingStage::dsFirst) {
    const core::Rect& axis = dataBarAxisBounds_;
    if (d.AxisColor != clNone && axis.Width() > 0 && axis.Height() > 0) {
      // The canvas brush colour stands in for a default background, and it has to be read before
      // FillSolid replaces the brush.
      const Color back = backgroundColor_ == clDefault ? canvas.GetBrush().Color : backgroundColor_;
      FillSolid(canvas, axis, back);
      // The mask paints three quarters of the pattern in the axis colour and lets the background
      // just filled show through in the rest.
      canvas.PaintMask(Gray75Mask(axis), axis.Left, axis.Top, RgbOf(d.AxisColor));
    }
    if (d.Color1 != clNone && dataBarBounds_.Width() > 0 && dataBarBounds_.Height() > 0) {
      // A solid bar takes the same path, as its two colours are equal. The border goes on last,
      // since the gradient covers the whole rectangle.
      FillHorizontalGradient(canvas, dataBarBounds_, {d.Color1, d.Color2});
      if (d.BorderColor != clNone) FrameRect(canvas, dataBarBounds_, d.BorderColor);
    }
    return;
  }
  if (style_->IconIndex() >= 0 && iconBounds_.Width() > 0)
    ConditionalFormattingIconSet().DrawIcon(canvas, iconBounds_, style_->IconIndex());
}

void conditional_formatting_detail::RegisterScaleRuleKinds() {
  // Each rule is registered under the same constant its ClassName returns, so a name written by a
  // saved rule leads back to the class that wrote it. Changing a constant would orphan the rules
  // stored under the old name.
  RegisterConditionalFormattingRuleClass(
      kTwoColorScaleName, &SpreadSheetConditionalFormattingRuleTwoColorScale::Create);
  RegisterConditionalFormattingRuleClass(
      kThreeColorScaleName, &SpreadSheetConditionalFormattingRuleThreeColorScale::Create);
  RegisterConditionalFormattingRuleClass(kDataBarName,
                                         &SpreadSheetConditionalFormattingRuleDataBar::Create);
}

}  // namespace qv::sheet
