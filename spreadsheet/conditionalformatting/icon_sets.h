// Icon sets: the process-wide store of the 52 icons and their 20 presets with previews,
// the icon set stop and the icon set rule, which puts an icon beside a numeric cell.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"

namespace qv::sheet {

// A named group of icons, the first for the lowest stop.
class SpreadSheetConditionalFormattingIconSetPreset {
 public:
  explicit SpreadSheetConditionalFormattingIconSetPreset(core::String name)
      : name_(std::move(name)) {}
  SpreadSheetConditionalFormattingIconSetPreset(core::String name, core::String description,
                                                std::vector<int32_t> iconIndexes)
      : description_(std::move(description)),
        iconIndexes_(std::move(iconIndexes)),
        name_(std::move(name)) {}

  const core::String& Name() const { return name_; }
  const core::String& Description() const { return description_; }
  int32_t IconIndexCount() const { return static_cast<int32_t>(iconIndexes_.size()); }
  // The global icon of a position; outside the preset raises the list's index error.
  int32_t GetIconIndex(int32_t position) const;
  // The position of a global icon, or -1.
  int32_t IndexOf(int32_t iconIndex) const;

 private:
  core::String description_;
  std::vector<int32_t> iconIndexes_;
  core::String name_;
};

class SpreadSheetConditionalFormattingIconSetPresets {
 public:
  using Preset = SpreadSheetConditionalFormattingIconSetPreset;
  void Add(core::String name, core::String description, std::vector<int32_t> iconIndexes);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const Preset& GetItem(int32_t index) const { return *items_[static_cast<size_t>(index)]; }
  // The first preset with that many icons.
  bool FindByCount(int32_t count, const Preset*& preset) const;
  // The first preset holding the icon, and its position there.
  bool FindByIconIndex(int32_t iconIndex, const Preset*& preset, int32_t& position) const;
  // Exactly that name (letter case counts).
  bool FindByName(core::StringView name, const Preset*& preset) const;

 private:
  std::vector<std::unique_ptr<Preset>> items_;
};

// The icons (SVG pictures drawn at any size) and the presets, shared by every rule.
class SpreadSheetConditionalFormattingIconSet {
 public:
  static constexpr int32_t kIconSize = 16;
  static constexpr int32_t kIconCount = 52;
  static constexpr int32_t kPreviewGap = 5;

  SpreadSheetConditionalFormattingIconSet();
  const SpreadSheetConditionalFormattingIconSetPresets& Presets() const { return presets_; }
  int32_t IconCount() const { return kIconCount; }
  // The picture of an icon as an SVG document.
  std::span<const uint8_t> IconSvg(int32_t index) const;
  // The icon at `side` pixels, its colours premultiplied by their alpha (kept per size).
  const platform::imaging::Bitmap& IconBitmap(int32_t index, int32_t side);
  // Draws the icon into `rect` (nothing for an index outside the icons).
  void DrawIcon(platform::graphics::Canvas& canvas, const core::Rect& rect, int32_t index);
  // One picture per preset (every preset but "NoIcons"), made on the first read.
  const std::vector<platform::imaging::Bitmap>& PresetPreviews();
  // The previews made again at a display scale (1 is 96 pixels per inch).
  void PopulatePresetPreviews(double scaleFactor = 1.0);

 private:
  SpreadSheetConditionalFormattingIconSetPresets presets_;
  std::map<std::pair<int32_t, int32_t>, platform::imaging::Bitmap> bitmaps_;
  bool previewsMade_ = false;
  std::vector<platform::imaging::Bitmap> previews_;
};

// The store, made on first use.
SpreadSheetConditionalFormattingIconSet& ConditionalFormattingIconSet();

enum class SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator : uint8_t {
  isscoGreaterThanOrEqual,
  isscoGreaterThan,
};
enum class SpreadSheetConditionalFormattingRuleIconSetOrder : uint8_t { isioNormal, isioReversed };

class SpreadSheetConditionalFormattingRuleIconSet;

class SpreadSheetConditionalFormattingRuleIconSetStop final
    : public SpreadSheetConditionalFormattingRuleCustomScaleStop {
 public:
  using ComparisonOperator = SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator;
  explicit SpreadSheetConditionalFormattingRuleIconSetStop(
      SpreadSheetConditionalFormattingRuleCustomScale& owner);

  ComparisonOperator GetComparisonOperator() const { return comparisonOperator_; }
  void SetComparisonOperator(ComparisonOperator value);
  int32_t IconIndex() const { return iconIndex_; }
  // Kept within -1 (no icon) to 51; the rule becomes a custom icon set.
  void SetIconIndex(int32_t value);

  void ResetValue() override;
  ValueType GetDefaultValueType() const override { return ValueType::cssvtPercent; }
  void ValidateValueType(ValueType& value) const override;
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;
  core::String ClassName() const override {
    return u"TqeSpreadSheetConditionalFormattingRuleIconSetStop";
  }

 protected:
  friend class SpreadSheetConditionalFormattingRuleIconSet;
  void DoAssign(const SpreadSheetConditionalFormattingRuleCustomScaleStop& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;
  int32_t StartingPercent(int32_t index, int32_t count) const override;

 private:
  SpreadSheetConditionalFormattingRuleIconSet& Rule() const;
  ComparisonOperator comparisonOperator_ = ComparisonOperator::isscoGreaterThanOrEqual;
  int32_t iconIndex_ = 0;
};

class SpreadSheetConditionalFormattingRuleIconSet final
    : public SpreadSheetConditionalFormattingRuleCustomScale {
 public:
  using Order = SpreadSheetConditionalFormattingRuleIconSetOrder;
  using IconStop = SpreadSheetConditionalFormattingRuleIconSetStop;
  using Preset = SpreadSheetConditionalFormattingIconSetPreset;
  explicit SpreadSheetConditionalFormattingRuleIconSet(
      SpreadSheetCustomConditionalFormatting& owner);
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }

  Order GetOrder() const { return order_; }
  void SetOrder(Order value);
  // The preset's name, empty for a custom icon set.
  core::String PresetName() const;
  // A name no preset has makes the icon set custom, its stops kept.
  void SetPresetName(core::StringView name);
  const Preset* GetPreset() const { return preset_; }
  bool ShowValue() const { return showValue_; }
  void SetShowValue(bool value);
  // Kept within 3 to 5; a change makes the icon set custom.
  void SetStopCount(int32_t value);
  IconStop* GetIconStop(int32_t index) const { return static_cast<IconStop*>(GetStop(index)); }
  void SetIconStop(int32_t index, const IconStop& stop);

  void ApplyToCellStyle(SpreadSheetCellDisplayStyle& style,
                        const ISpreadSheetCellData* cell) override;
  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  void DrawPreview(platform::graphics::Canvas& canvas, const core::Rect& bounds) override;
  core::String GetDetails() override;
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  friend class SpreadSheetConditionalFormattingRuleIconSetStop;
  std::unique_ptr<Stop> CreateStop() override { return std::make_unique<IconStop>(*this); }
  void CalculateActualValues() override;
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;

 private:
  // The preset's stop count and icons in the present order (inside the bracket).
  void ApplyPreset(const Preset& preset);
  void ResizeStops(int32_t count);
  void MakeCustom() { preset_ = nullptr; }

  Order order_ = Order::isioNormal;
  const Preset* preset_ = nullptr;
  bool showValue_ = true;
};

}  // namespace qv::sheet
