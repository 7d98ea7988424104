// The icon store with its presets and previews, the icon set stops and the icon set rule.
#include "spreadsheet/conditionalformatting/icon_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/exception.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/svg_image.h"
#include "spreadsheet/conditionalformatting/conditional_formatting_resources.h"
#include "spreadsheet/conditionalformatting/conditional_formatting_texts.h"
#include "spreadsheet/conditionalformatting/rule_kinds.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/native_stream.h"

namespace qv::sheet {

namespace {

using conditional_formatting_detail::MulDiv;
using conditional_formatting_detail::StoredBoolean;
using conditional_formatting_detail::StoredInteger;
using conditional_formatting_detail::StoredOrdinal;
using conditional_formatting_detail::StoredText;

// Picks an icon for a numeric cell by comparing its value with a rule's stops, and supplies the
// pictures, presets and previews for that. One store, shared by the rules, owns the presets and
// caches rendered bitmaps; a rule points at a preset or, when custom, at none. A preset gives the
// stops their icons, and editing a stop's icon or changing the stop count breaks that link.
// Display makes sure of the actual stop values first, then tests the stops from last to first.
// Loading restores order and preset before the stops' own data.
constexpr char16_t kIconSetName[] = u"TqeSpreadSheetConditionalFormattingRuleIconSet";
constexpr char16_t kNoIconsPresetName[] = u"NoIcons";

// The order matters: item 0 is the preset a new rule starts with, and the searches return the
// first match.
const struct {
  // Written to the stream and matched exactly on load, so a renamed preset would turn stored rules
  // that use the old name into custom ones.
  const char16_t* Name;
  const char16_t* Description;
  // Slots not listed are filled with 0, which is itself a valid icon, so only the first Count
  // entries may be read.
  std::array<int32_t, 5> Icons;
  size_t Count;
} kIconSetPresets[] = {
    {u"3Arrows", u"3 Arrows", {2, 1, 0}, 3},
    {u"3ArrowsGray", u"3 Arrows (Gray)", {5, 4, 3}, 3},
    {u"3Flags", u"3 Flags", {8, 7, 6}, 3},
    {u"3Signs", u"3 Signs", {17, 16, 9}, 3},
    {u"3Symbols", u"3 Symbols (Circled)", {20, 19, 18}, 3},
    {u"3Symbols2", u"3 Symbols", {23, 22, 21}, 3},
    {u"3TrafficLights1", u"3 Traffic Lights", {11, 10, 9}, 3},
    {u"3TrafficLights2", u"3 Traffic Lights (Rimmed)", {15, 14, 13}, 3},
    {u"3Triangles", u"3 Triangles", {46, 45, 44}, 3},
    {u"4Arrows", u"4 Arrows", {2, 25, 24, 0}, 4},
    {u"4ArrowsGray", u"4 Arrows (Gray)", {5, 27, 26, 3}, 4},
    {u"4Rating", u"4 Ratings", {37, 38, 39, 40}, 4},
    {u"4RedToBlack", u"Red to Black", {31, 30, 29, 28}, 4},
    {u"4TrafficLights", u"4 Traffic Lights", {12, 11, 10, 9}, 4},
    {u"5Arrows", u"5 Arrows", {2, 25, 1, 24, 0}, 5},
    {u"5ArrowsGray", u"5 Arrows (Gray)", {5, 27, 4, 26, 3}, 5},
    {u"5Boxes", u"5 Boxes", {51, 50, 49, 48, 47}, 5},
    {u"5Quarters", u"5 Quarters", {35, 34, 33, 32, 31}, 5},
    {u"5Rating", u"5 Ratings", {36, 37, 38, 39, 40}, 5},
    {kNoIconsPresetName, u"", {-1}, 1},
};

// Judges by content, a single negative entry, and not by the preset's name.
bool IsNoIcons(const SpreadSheetConditionalFormattingIconSetPreset& preset) {
  return preset.IconIndexCount() == 1 && preset.GetIconIndex(0) < 0;
}

}  // namespace

// ---- Presets ------------------------------------------------------------------------------

int32_t SpreadSheetConditionalFormattingIconSetPreset::GetIconIndex(int32_t position) const {
  // The check precedes the cast below, where a negative position would become a huge index. With
  // three icons, positions 0 to 2 pass and 3 throws.
  if (position < 0 || position >= IconIndexCount())
    throw core::ArgumentOutOfRangeException(u"List index out of bounds (" +
                                            core::IntToStr(position) + u")");
  return iconIndexes_[static_cast<size_t>(position)];
}

// Searching for -1 is allowed and finds the entry of "NoIcons"; the preview code relies on this to
// leave that preset out.
int32_t SpreadSheetConditionalFormattingIconSetPreset::IndexOf(int32_t iconIndex) const {
  auto it = std::find(iconIndexes_.begin(), iconIndexes_.end(), iconIndex);
  return it == iconIndexes_.end() ? -1 : static_cast<int32_t>(it - iconIndexes_.begin());
}

void SpreadSheetConditionalFormattingIconSetPresets::Add(core::String name,
                                                         core::String description,
                                                         std::vector<int32_t> iconIndexes) {
  // Each preset has its own allocation, so the pointers that the searches return and rules keep
  // stay valid when the vector grows.
  items_.push_back(
      std::make_unique<Preset>(std::move(name), std::move(description), std::move(iconIndexes)));
}

// On failure `preset` is left untouched, so the caller must test the result. In the built-in table
// a count of 4 gives "4Arrows", the first of its size.
bool SpreadSheetConditionalFormattingIconSetPresets::FindByCount(int32_t count,
                                                                 const Preset*& preset) const {
  for (const auto& p : items_)
    if (p->IconIndexCount() == count) {
      preset = p.get();
      return true;
    }
  return false;
}

// An icon may belong to several presets and table order decides: icon 9 gives "3Signs" at position
// 2, though the traffic light presets hold it too.
bool SpreadSheetConditionalFormattingIconSetPresets::FindByIconIndex(int32_t iconIndex,
                                                                     const Preset*& preset,
                                                                     int32_t& position) const {
  for (const auto& p : items_) {
    const int32_t at = p->IndexOf(iconIndex);
    if (at >= 0) {
      preset = p.get();
      position = at;
      return true;
    }
  }
  return false;
}

bool SpreadSheetConditionalFormattingIconSetPresets::FindByName(core::StringView name,
                                                                const Preset*& preset) const {
  for (const auto& p : items_)
    if (p->Name() == name) {
      preset = p.get();
      return true;
    }
  return false;
}

// ---- Store --------------------------------------------------------------------------------

SpreadSheetConditionalFormattingIconSet::SpreadSheetConditionalFormattingIconSet() {
  // Copies just the used part of each icon array, so IconIndexCount() is the real number of icons
  // and not 5.
  for (const auto& p : kIconSetPresets)
    presets_.Add(p.Name, p.Description,
                 std::vector<int32_t>(p.Icons.begin(), p.Icons.begin() + p.Count));
}

SpreadSheetConditionalFormattingIconSet& ConditionalFormattingIconSet() {
  // Allocated once and never deleted, so preset pointers held by rules remain valid even while
  // other statics are destroyed at exit.
  static SpreadSheetConditionalFormattingIconSet* store =
      new SpreadSheetConditionalFormattingIconSet;
  return *store;
}

std::span<const uint8_t> SpreadSheetConditionalFormattingIconSet::IconSvg(int32_t index) const {
  if (index < 0 || index >= kIconCount) return {};
  char name[16];
  // Two digits with a leading zero, as the resource names have them: index 7 gives "ICON07".
  std::snprintf(name, sizeof name, "ICON%02d", static_cast<int>(index));
  return FindConditionalFormattingResource(name);
}

const platform::imaging::Bitmap& SpreadSheetConditionalFormattingIconSet::IconBitmap(int32_t index,
                                                                                     int32_t side) {
  // One shared empty bitmap, so that a reference can be returned for a bad index or size without
  // adding a cache entry.
  static const platform::imaging::Bitmap kNone;
  if (index < 0 || index >= kIconCount || side <= 0 || side > 1024) return kNone;
  // Without the SVG library no icon is drawn, and none is cached for when it is back.
  if (!platform::graphics::SvgPicturesDrawable()) return kNone;
  // Each size is cached apart: icon 5 at 16 and at 24 pixels makes two entries, both rendered from
  // the SVG and not scaled from each other.
  auto key = std::make_pair(index, side);
  auto it = bitmaps_.find(key);
  if (it != bitmaps_.end()) return it->second;
  platform::imaging::Bitmap pixels;
  const std::span<const uint8_t> svg = IconSvg(index);
  // With no SVG data the bitmap stays empty and is cached like that, so the resource is not looked
  // up again for this key.
  if (!svg.empty())
    pixels = platform::graphics::Premultiplied(platform::graphics::RenderSvg(svg, side, side));
  // References into a std::map survive later insertions, so a bitmap returned earlier stays usable
  // after more icons are cached.
  return bitmaps_.emplace(key, std::move(pixels)).first->second;
}

void SpreadSheetConditionalFormattingIconSet::DrawIcon(platform::graphics::Canvas& canvas,
                                                       const core::Rect& rect, int32_t index) {
  // The icon stays square and sits at the top left of the rectangle: 30 by 16 draws 16 by 16
  // pixels. An empty or inverted rectangle gives a side that IconBitmap answers with an empty
  // bitmap.
  const int32_t side = std::min(rect.Width(), rect.Height());
  const platform::imaging::Bitmap& bitmap = IconBitmap(index, side);
  if (bitmap.Empty()) return;
  canvas.AlphaBlend({rect.Left, rect.Top, rect.Left + side, rect.Top + side}, bitmap);
}

const std::vector<platform::imaging::Bitmap>&
SpreadSheetConditionalFormattingIconSet::PresetPreviews() {
  // Previews already made at another scale by PopulatePresetPreviews are returned as they are, not
  // remade at scale 1.
  if (!previewsMade_) PopulatePresetPreviews();
  return previews_;
}

void SpreadSheetConditionalFormattingIconSet::PopulatePresetPreviews(double scaleFactor) {
  previewsMade_ = true;
  previews_.clear();
  // Written as a negation so that NaN, like zero and negative factors, falls back to 1.
  if (!(scaleFactor > 0)) scaleFactor = 1;
  const int32_t gap = static_cast<int32_t>(std::lround(kPreviewGap * scaleFactor));
  // At scale 1.5 the side is 24 and the gap is 7.5 rounded to 8. The lower limit of 1 keeps tiny
  // factors from giving a side of zero.
  const int32_t side = std::max(1, static_cast<int32_t>(std::lround(kIconSize * scaleFactor)));
  int32_t most = 0;
  // The largest preset sets one width for all the pictures. With five icons at scale 1 that is 5 *
  // (16 + 5) - 5 = 100 pixels, the last gap being taken off.
  for (int32_t i = 0; i < presets_.Count(); ++i)
    most = std::max(most, presets_.GetItem(i).IconIndexCount());
  const int32_t width = most * (side + gap) - gap;
  for (int32_t i = 0; i < presets_.Count(); ++i) {
    const SpreadSheetConditionalFormattingIconSetPreset& preset = presets_.GetItem(i);
    // The skipped preset is the last in the table, so the index of a preview still equals the
    // index of its preset.
    if (preset.IndexOf(-1) >= 0) continue;
    platform::imaging::Bitmap picture(width, side, 0);
    for (int32_t k = 0; k < preset.IconIndexCount(); ++k) {
      const platform::imaging::Bitmap& icon = IconBitmap(preset.GetIconIndex(k), side);
      // An icon that can't be drawn leaves its place blank; the others keep their positions, since
      // x depends on k alone.
      if (!icon.Empty()) picture.Draw(k * (side + gap), 0, icon);
    }
    previews_.push_back(std::move(picture));
  }
}

// ---- Stops --------------------------------------------------------------------------------

SpreadSheetConditionalFormattingRuleIconSetStop::SpreadSheetConditionalFormattingRuleIconSetStop(
    SpreadSheetConditionalFormattingRuleCustomScale& owner)
    : SpreadSheetConditionalFormattingRuleCustomScaleStop(owner) {
  // Set in the field directly, so building a stop does not go through the owner's change handling.
  valueType_ = ValueType::cssvtPercent;
}

SpreadSheetConditionalFormattingRuleIconSet& SpreadSheetConditionalFormattingRuleIconSetStop::Rule()
    const {
  // The cast is unchecked, so a stop of this type may only be created with an icon set rule as
  // owner, as CreateStop does.
  return static_cast<SpreadSheetConditionalFormattingRuleIconSet&>(Owner());
}

void SpreadSheetConditionalFormattingRuleIconSetStop::SetComparisonOperator(
    ComparisonOperator value) {
  if (value != comparisonOperator_) owner_->RunStopChange([&] { comparisonOperator_ = value; });
}

void SpreadSheetConditionalFormattingRuleIconSetStop::SetIconIndex(int32_t value) {
  // Clamping comes before the comparison: 60 becomes 51, and if the stop already shows icon 51
  // nothing changes and the preset is kept.
  value = std::clamp(value, -1, SpreadSheetConditionalFormattingIconSet::kIconCount - 1);
  if (value == iconIndex_) return;
  // The icon and the loss of the preset belong to one change, so the rule is not reported with a
  // new icon under its old preset name.
  owner_->RunStopChange([&] {
    iconIndex_ = value;
    Rule().MakeCustom();
  });
}

int32_t SpreadSheetConditionalFormattingRuleIconSetStop::StartingPercent(int32_t index,
                                                                         int32_t count) const {
  // Spreads the stops evenly from 0: four stops start at 0, 25, 50 and 75 percent. A count of zero
  // gives 0 instead of dividing by it.
  return count > 0 ? MulDiv(index, 100, count) : 0;
}

void SpreadSheetConditionalFormattingRuleIconSetStop::ResetValue() {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::ResetValue();
}

void SpreadSheetConditionalFormattingRuleIconSetStop::ValidateValueType(ValueType& value) const {
  // The limit type is quietly replaced by a plain value, not refused.
  if (value == ValueType::cssvtLimitValue) value = ValueType::cssvtValue;
}

void SpreadSheetConditionalFormattingRuleIconSetStop::DoAssign(
    const SpreadSheetConditionalFormattingRuleCustomScaleStop& source) {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::DoAssign(source);
  // A stop of another kind passes on only what the base class copies. The setters are used here,
  // so taking over a different icon makes the receiving rule custom.
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleIconSetStop*>(&source)) {
    SetComparisonOperator(s->comparisonOperator_);
    SetIconIndex(s->iconIndex_);
  }
}

void SpreadSheetConditionalFormattingRuleIconSetStop::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::DoLoadFromStream(reader);
  // The read order must mirror DoSaveToStream: base data, operator, icon.
  SetComparisonOperator(StoredOrdinal<ComparisonOperator>(reader.ReadInteger(), 2));
  // An icon equal to the one the preset already gave changes nothing, so a rule loaded with a
  // preset keeps it; a different icon makes the rule custom.
  SetIconIndex(reader.ReadInteger());
}

void SpreadSheetConditionalFormattingRuleIconSetStop::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::DoSaveToStream(writer);
  writer.WriteInteger(static_cast<int32_t>(comparisonOperator_));
  writer.WriteInteger(iconIndex_);
}

// The names added here must match those handled by the two property methods below; other names go
// to the base class.
void SpreadSheetConditionalFormattingRuleIconSetStop::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleCustomScaleStop::GetStoredPropertyNames(names);
  names.emplace_back(u"ComparisonOperator");
  names.emplace_back(u"IconIndex");
}

core::Variant SpreadSheetConditionalFormattingRuleIconSetStop::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"ComparisonOperator")
    return core::Variant(static_cast<int32_t>(comparisonOperator_));
  if (name == u"IconIndex") return core::Variant(iconIndex_);
  return SpreadSheetConditionalFormattingRuleCustomScaleStop::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleIconSetStop::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"ComparisonOperator") {
    const int32_t v = StoredInteger(value);
    // Other numbers are ignored and the operator stays, while an icon index out of range is
    // clamped by its setter.
    if (v == 0 || v == 1) SetComparisonOperator(static_cast<ComparisonOperator>(v));
  } else if (name == u"IconIndex") {
    SetIconIndex(StoredInteger(value));
  } else {
    SpreadSheetConditionalFormattingRuleCustomScaleStop::SetStoredPropertyValue(name, value);
  }
}

// ---- Rule ---------------------------------------------------------------------------------

SpreadSheetConditionalFormattingRuleIconSet::SpreadSheetConditionalFormattingRuleIconSet(
    SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetConditionalFormattingRuleCustomScale(owner) {
  // The first preset creates the three stops. Their values are reset only afterwards, because a
  // stop's starting percent depends on how many stops there are.
  InRuleUpdate([&] {
    ApplyPreset(ConditionalFormattingIconSet().Presets().GetItem(0));
    for (const auto& stop : stops_) stop->ResetValue();
  });
}

// The new rule is not kept here, so it belongs to the caller.
SpreadSheetCustomConditionalFormattingRule* SpreadSheetConditionalFormattingRuleIconSet::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleIconSet(owner);
}

core::String SpreadSheetConditionalFormattingRuleIconSet::ClassName() const {
  return kIconSetName;
}

// Stops that remain are not touched, so they keep their values and operators.
void SpreadSheetConditionalFormattingRuleIconSet::ResizeStops(int32_t count) {
  while (StopCount() < count) AddStop();
  while (StopCount() > count) RemoveLastStop();
}

// "NoIcons" holds one entry that stands for no icon: every stop then shows none, and the
// stops stay as many as they are.
void SpreadSheetConditionalFormattingRuleIconSet::ApplyPreset(const Preset& preset) {
  if (IsNoIcons(preset)) {
    // Written to the field, because SetIconIndex would make the rule custom while a preset is
    // being applied.
    for (const auto& stop : stops_) static_cast<IconStop&>(*stop).iconIndex_ = -1;
    preset_ = &preset;
    return;
  }
  ResizeStops(preset.IconIndexCount());
  const int32_t n = StopCount();
  // Reversing reads the preset from its end: "3Arrows" gives the stops icons 2, 1, 0 in normal
  // order and 0, 1, 2 when reversed.
  for (int32_t i = 0; i < n; ++i)
    GetIconStop(i)->iconIndex_ = preset.GetIconIndex(order_ == Order::isioNormal ? i : n - 1 - i);
  preset_ = &preset;
}

core::String SpreadSheetConditionalFormattingRuleIconSet::PresetName() const {
  return preset_ ? preset_->Name() : core::String();
}

void SpreadSheetConditionalFormattingRuleIconSet::SetPresetName(core::StringView name) {
  // A custom rule has an empty name, so setting an empty name on it also ends here.
  if (name == PresetName()) return;
  InRuleUpdate([&] {
    // Cleared before the search, so a name that is not found leaves the rule custom.
    MakeCustom();
    const Preset* preset = nullptr;
    if (ConditionalFormattingIconSet().Presets().FindByName(name, preset)) {
      const int32_t before = StopCount();
      ApplyPreset(*preset);
      // Values survive a switch between presets of equal size, such as "3Arrows" to "3Flags".
      // Going to "4Arrows" resets all of them, since percents meant for three stops don't divide
      // the range for four.
      if (StopCount() != before)
        for (const auto& stop : stops_) stop->ResetValue();
    }
  });
}

void SpreadSheetConditionalFormattingRuleIconSet::SetOrder(Order value) {
  if (value == order_) return;
  InRuleUpdate([&] {
    order_ = value;
    // With a preset the icons are laid out afresh from it; without one the present icons are the
    // only source and have to be mirrored in place.
    if (preset_) {
      ApplyPreset(*preset_);
    } else {
      const int32_t n = StopCount();
      // Only the icons trade places, values and operators stay with their stops. Icons 2, 25, 6
      // become 6, 25, 2; half the count is enough, as a full pass would swap them back.
      for (int32_t i = 0; i < n / 2; ++i)
        std::swap(GetIconStop(i)->iconIndex_, GetIconStop(n - 1 - i)->iconIndex_);
    }
  });
}

void SpreadSheetConditionalFormattingRuleIconSet::SetShowValue(bool value) {
  if (value != showValue_) InRuleUpdate([&] { showValue_ = value; });
}

void SpreadSheetConditionalFormattingRuleIconSet::SetStopCount(int32_t value) {
  // Clamped before the comparison, so asking a five-stop rule for 9 stops changes nothing and
  // keeps its preset.
  value = std::clamp(value, 3, 5);
  if (value == StopCount()) return;
  InRuleUpdate([&] {
    // Unlike a change of preset, this does not reset the values of the stops that stay.
    ResizeStops(value);
    MakeCustom();
  });
}

void SpreadSheetConditionalFormattingRuleIconSet::SetIconStop(int32_t index, const IconStop& stop) {
  // An index for which there is no stop is ignored.
  if (IconStop* target = GetIconStop(index)) target->Assign(stop);
}

void SpreadSheetConditionalFormattingRuleIconSet::CalculateActualValues() {
  SpreadSheetConditionalFormattingAreaInfo& info = AreaInfo();
  for (const auto& stop : stops_) stop->CalculateActualValue(info, 0);
}

bool SpreadSheetConditionalFormattingRuleIconSet::IsMatch(int32_t, int32_t,
                                                          const ISpreadSheetCellData* cell) {
  // Every numeric cell matches, even one below all stops; whether an icon appears is decided in
  // ApplyToCellStyle.
  return cell && cell->IsNumeric() && !stops_.empty();
}

void SpreadSheetConditionalFormattingRuleIconSet::ApplyToCellStyle(
    SpreadSheetCellDisplayStyle& style, const ISpreadSheetCellData* cell) {
  if (!cell) return;
  // Must run before the loop, which reads the stops' actual values.
  EnsureActualValues();
  const double v = cell->AsFloat();
  // The highest stop that holds wins. With stops at 0, 33 and 67, a value of 50 fails the last and
  // takes the middle one; counting upwards, the first stop would always catch it. The test
  // decrements after comparing, so the unsigned index ends cleanly at 0.
  for (size_t i = stops_.size(); i-- > 0;) {
    const IconStop& stop = static_cast<IconStop&>(*stops_[i]);
    // The operators differ only at the boundary: a value equal to the stop passes with "or equal",
    // otherwise it falls to a lower stop.
    const bool holds = stop.comparisonOperator_ == IconStop::ComparisonOperator::isscoGreaterThan
                           ? v > stop.actualValue_
                           : v >= stop.actualValue_;
    if (!holds) continue;
    style.SetIconIndex(stop.iconIndex_);
    // The value is hidden only once a stop holds, so a cell below all stops still shows its
    // number. Nothing here turns the value back on.
    if (!showValue_) style.SetShowCellValue(false);
    // A stop with icon -1 ends the search too; lower stops are not tried in its place.
    return;
  }
}

void SpreadSheetConditionalFormattingRuleIconSet::DrawPreview(platform::graphics::Canvas& canvas,
                                                              const core::Rect& bounds) {
  // At 144 pixels per inch the scale is 1.5, so icons are 24 pixels wide with gaps of 8.
  const double scale = canvas.PixelsPerInchX() / 96.0;
  const int32_t gap = static_cast<int32_t>(
      std::lround(SpreadSheetConditionalFormattingIconSet::kPreviewGap * scale));
  const int32_t side =
      std::max(1, static_cast<int32_t>(
                      std::lround(SpreadSheetConditionalFormattingIconSet::kIconSize * scale)));
  const int32_t n = StopCount();
  const int32_t width = n * (side + gap) - gap;
  // Centres the row: three icons at that scale take 88 pixels and start 6 pixels into a width of
  // 100. In narrower bounds the offset is negative and the row sticks out on both sides.
  int32_t x = bounds.Left + (bounds.Width() - width) / 2;
  const int32_t y = bounds.Top + (bounds.Height() - side) / 2;
  SpreadSheetConditionalFormattingIconSet& store = ConditionalFormattingIconSet();
  // The position advances for a stop without an icon as well, so its place stays visible as a gap.
  for (int32_t i = 0; i < n; ++i, x += side + gap)
    store.DrawIcon(canvas, {x, y, x + side, y + side}, GetIconStop(i)->iconIndex_);
}

core::String SpreadSheetConditionalFormattingRuleIconSet::GetDetails() {
  return ConditionalFormattingText(u"sqeConditionalFormattingIconSet");
}

void SpreadSheetConditionalFormattingRuleIconSet::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingRuleCustomScale::DoAssign(source);
  // A source of another rule type gives only what the base class copies.
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleIconSet*>(&source)) {
    SetPresetName(s->PresetName());
    SetOrder(s->order_);
    SetShowValue(s->showValue_);
  }
}

// The preset named before the areas fixes the stop count before the stops are read.
void SpreadSheetConditionalFormattingRuleIconSet::DoLoadFromStream(Reader& reader) {
  SetShowValue(reader.ReadBoolean());
  // Read before the preset name, so that the preset is laid out in the stored direction at once.
  SetOrder(StoredOrdinal<Order>(reader.ReadInteger(), 2));
  SetPresetName(reader.ReadWideString());
  // From version 17 the stop count, so custom sets of four or five stops keep them.
  if (reader.Version() >= 17) {
    const int32_t stops = reader.ReadInteger();
    // Checked here because SetStopCount would clamp a bad count silently, and the stops read next
    // would no longer fit the data.
    if (stops < 3 || stops > 5)
      throw SpreadSheetFormatError(u"The stored rule holds an invalid enumeration value");
    // A count equal to the present one returns early and so leaves the preset just loaded in
    // place.
    SetStopCount(stops);
  }
  SpreadSheetConditionalFormattingRuleCustomScale::DoLoadFromStream(reader);
}

void SpreadSheetConditionalFormattingRuleIconSet::DoSaveToStream(Writer& writer) const {
  writer.WriteBoolean(showValue_);
  writer.WriteInteger(static_cast<int32_t>(order_));
  writer.WriteWideString(PresetName());
  // The same version test as in DoLoadFromStream; if the two differed, everything read after this
  // point would be shifted.
  if (writer.Version() >= 17) writer.WriteInteger(StopCount());
  SpreadSheetConditionalFormattingRuleCustomScale::DoSaveToStream(writer);
}

void SpreadSheetConditionalFormattingRuleIconSet::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleCustomScale::GetStoredPropertyNames(names);
  // In this order StopCount follows PresetName, and setting a count that equals the preset's does
  // not make the rule custom.
  for (const char16_t* n : {u"Order", u"PresetName", u"ShowValue", u"StopCount"})
    names.emplace_back(n);
}

core::Variant SpreadSheetConditionalFormattingRuleIconSet::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"Order") return core::Variant(static_cast<int32_t>(order_));
  if (name == u"PresetName") return core::Variant(PresetName());
  if (name == u"ShowValue") return core::Variant(showValue_);
  if (name == u"StopCount") return core::Variant(StopCount());
  return SpreadSheetConditionalFormattingRuleCustomScale::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleIconSet::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"Order") {
    const int32_t v = StoredInteger(value);
    if (v == 0 || v == 1) SetOrder(static_cast<Order>(v));
  } else if (name == u"PresetName") {
    // An unknown name is not an error: it makes the rule custom and keeps its stops.
    SetPresetName(StoredText(value));
  } else if (name == u"ShowValue") {
    SetShowValue(StoredBoolean(value));
  } else if (name == u"StopCount") {
    // Out of range counts are clamped to 3 to 5 here, whereas the stream reader throws for them.
    SetStopCount(StoredInteger(value));
  } else {
    SpreadSheetConditionalFormattingRuleCustomScale::SetStoredPropertyValue(name, value);
  }
}

void conditional_formatting_detail::RegisterIconSetRuleKinds() {
  // Registered under the same constant that ClassName() returns, so a rule's class name leads back
  // to this factory.
  RegisterConditionalFormattingRuleClass(kIconSetName,
                                         &SpreadSheetConditionalFormattingRuleIconSet::Create);
}

}  // namespace qv::sheet
