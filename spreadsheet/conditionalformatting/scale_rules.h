// The scale rules: stops with limits worked out over the rule's areas, two- and
// three-colour scales, data bars with their look, and the layout and drawing of a cell's
// data bar and icon.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "spreadsheet/conditionalformatting/conditional_formatting.h"

namespace qv::sheet {

class SpreadSheetConditionalFormattingExpression;
class SpreadSheetConditionalFormattingRuleCustomScale;
class SpreadSheetCellDataBar;

enum class SpreadSheetConditionalFormattingRuleCustomScaleStopValueType : uint8_t {
  cssvtLimitValue,
  cssvtValue,
  cssvtPercent,
  cssvtFormula,
  cssvtPercentile,
};

// One limit of a scale, owned by its rule.
class SpreadSheetConditionalFormattingRuleCustomScaleStop {
 public:
  using ValueType = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
  explicit SpreadSheetConditionalFormattingRuleCustomScaleStop(
      SpreadSheetConditionalFormattingRuleCustomScale& owner);
  virtual ~SpreadSheetConditionalFormattingRuleCustomScaleStop();
  SpreadSheetConditionalFormattingRuleCustomScaleStop(
      const SpreadSheetConditionalFormattingRuleCustomScaleStop&) = delete;
  SpreadSheetConditionalFormattingRuleCustomScaleStop& operator=(
      const SpreadSheetConditionalFormattingRuleCustomScaleStop&) = delete;

  // Another stop's settings, in the owner's bracket.
  void Assign(const SpreadSheetConditionalFormattingRuleCustomScaleStop& source);
  ValueType GetValueType() const { return valueType_; }
  // The starting value of the new type follows.
  void SetValueType(ValueType value);
  // A formula stop with a parsed formula gives the formula's text.
  core::Variant Value() const;
  // Brought into the type's form first; a formula text that does not parse raises
  // "The "%s" reference at position %d is invalid" (the text stays, without a formula).
  void SetValue(const core::Variant& value);
  // The limit for the present cell data (the owner's limits are brought up to date).
  double ActualValue();
  int32_t Index() const;
  SpreadSheetConditionalFormattingRuleCustomScale& Owner() const { return *owner_; }

  virtual void ResetValue();
  virtual ValueType GetDefaultValueType() const { return ValueType::cssvtLimitValue; }
  virtual void ValidateValue(core::Variant& value) const;
  virtual void ValidateValueType(ValueType& /*value*/) const {}
  virtual void GetStoredPropertyNames(std::vector<core::String>& names) const;
  virtual core::Variant GetStoredPropertyValue(core::StringView name) const;
  virtual void SetStoredPropertyValue(core::StringView name, const core::Variant& value);
  virtual core::String ClassName() const {
    return u"TqeSpreadSheetConditionalFormattingRuleCustomScaleStop";
  }

 protected:
  friend class SpreadSheetConditionalFormattingRuleCustomScale;
  friend class SpreadSheetConditionalFormattingRuleCustomColorScale;
  friend class SpreadSheetConditionalFormattingRuleTwoColorScale;
  friend class SpreadSheetConditionalFormattingRuleThreeColorScale;
  friend class SpreadSheetConditionalFormattingRuleDataBar;
  friend class SpreadSheetConditionalFormattingRuleIconSet;
  virtual void DoAssign(const SpreadSheetConditionalFormattingRuleCustomScaleStop& source);
  virtual void DoLoadFromStream(Reader& reader);
  virtual void DoSaveToStream(Writer& writer) const;
  // The actual value of the stop's type, `limit` standing for the limit type.
  void CalculateActualValue(SpreadSheetConditionalFormattingAreaInfo& info, double limit);
  // The starting percentage of a stop at `index` of `count`.
  virtual int32_t StartingPercent(int32_t index, int32_t count) const;

  SpreadSheetConditionalFormattingRuleCustomScale* owner_;
  ValueType valueType_ = ValueType::cssvtLimitValue;
  core::Variant value_ = core::Variant::Null();
  std::unique_ptr<SpreadSheetConditionalFormattingExpression> valueAsExpression_;
  double actualValue_ = 0;
};

class SpreadSheetConditionalFormattingRuleColorScaleStop final
    : public SpreadSheetConditionalFormattingRuleCustomScaleStop {
 public:
  using SpreadSheetConditionalFormattingRuleCustomScaleStop::
      SpreadSheetConditionalFormattingRuleCustomScaleStop;
  sheet::Color Color() const { return color_; }
  void SetColor(sheet::Color value);
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;
  core::String ClassName() const override {
    return u"TqeSpreadSheetConditionalFormattingRuleColorScaleStop";
  }

 protected:
  void DoAssign(const SpreadSheetConditionalFormattingRuleCustomScaleStop& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;

 private:
  sheet::Color color_ = 0x0000FFFF;
};

// The base of colour scales, data bars and icon sets: the stops from the lowest limit up
// and their actual values, worked out once until the rule or the sheet's data change.
class SpreadSheetConditionalFormattingRuleCustomScale
    : public SpreadSheetConditionalFormattingCustomRule {
 public:
  using Stop = SpreadSheetConditionalFormattingRuleCustomScaleStop;
  ~SpreadSheetConditionalFormattingRuleCustomScale() override;

  // A new stop at the end with the starting value of its type.
  Stop* AddStop();
  void EnsureActualValues();
  int32_t StopCount() const { return static_cast<int32_t>(stops_.size()); }
  Stop* GetStop(int32_t index) const {
    return index >= 0 && index < StopCount() ? stops_[static_cast<size_t>(index)].get() : nullptr;
  }
  int32_t IndexOfStop(const Stop* stop) const;
  // The name of a stop as a child object: "Stop%d", or the kind's own names.
  virtual core::String GetStopName(const Stop& stop) const;
  // The stop of that child name and class name, or null.
  Stop* FindStoredChild(core::StringView name, core::StringView className) const;

  void FlushCache() override;
  // A stop's change: one rule change in the rule's bracket.
  void RunStopChange(const std::function<void()>& body) { InRuleUpdate(body); }

 protected:
  friend class SpreadSheetConditionalFormattingRuleCustomScaleStop;
  explicit SpreadSheetConditionalFormattingRuleCustomScale(
      SpreadSheetCustomConditionalFormatting& owner);
  virtual std::unique_ptr<Stop> CreateStop() { return std::make_unique<Stop>(*this); }
  virtual void CalculateActualValues() = 0;
  void Changed() override;
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;
  // The limits of the rule's areas.
  SpreadSheetConditionalFormattingAreaInfo& AreaInfo() { return Owner().GetAreaInfo(Areas()); }
  void RemoveLastStop();

  std::vector<std::unique_ptr<Stop>> stops_;
  bool cacheIsDirty_ = true;
};

// The colour scales' base: the cell's background takes the colour its value blends to.
class SpreadSheetConditionalFormattingRuleCustomColorScale
    : public SpreadSheetConditionalFormattingRuleCustomScale {
 public:
  using ColorStop = SpreadSheetConditionalFormattingRuleColorScaleStop;
  ColorStop* GetColorStop(int32_t index) const { return static_cast<ColorStop*>(GetStop(index)); }
  // The colour of a value between the stops; false when no pair of stops brackets it.
  bool GetColor(double value, Color& color);

  void ApplyToCellStyle(SpreadSheetCellDisplayStyle& style,
                        const ISpreadSheetCellData* cell) override;
  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  void DrawPreview(platform::graphics::Canvas& canvas, const core::Rect& bounds) override;
  core::String GetDetails() override;

 protected:
  using SpreadSheetConditionalFormattingRuleCustomScale::
      SpreadSheetConditionalFormattingRuleCustomScale;
  std::unique_ptr<Stop> CreateStop() override { return std::make_unique<ColorStop>(*this); }
  // Stops of the count, every one yellow.
  void AddColorStops(int32_t count);
};

class SpreadSheetConditionalFormattingRuleTwoColorScale final
    : public SpreadSheetConditionalFormattingRuleCustomColorScale {
 public:
  explicit SpreadSheetConditionalFormattingRuleTwoColorScale(
      SpreadSheetCustomConditionalFormatting& owner);
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }
  ColorStop& MinValue() const { return *GetColorStop(0); }
  ColorStop& MaxValue() const { return *GetColorStop(1); }
  core::String GetStopName(const Stop& stop) const override;

 protected:
  void CalculateActualValues() override;
};

class SpreadSheetConditionalFormattingRuleThreeColorScale final
    : public SpreadSheetConditionalFormattingRuleCustomColorScale {
 public:
  explicit SpreadSheetConditionalFormattingRuleThreeColorScale(
      SpreadSheetCustomConditionalFormatting& owner);
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }
  ColorStop& MinValue() const { return *GetColorStop(0); }
  ColorStop& MiddleValue() const { return *GetColorStop(1); }
  ColorStop& MaxValue() const { return *GetColorStop(2); }
  core::String GetStopName(const Stop& stop) const override;

 protected:
  void CalculateActualValues() override;
};

enum class SpreadSheetConditionalFormattingRuleDataBarAxisPosition : uint8_t {
  dbapAuto,
  dbapMidpoint,
  dbapNone
};
enum class SpreadSheetConditionalFormattingRuleDataBarDirection : uint8_t {
  dbdAuto,
  dbdLeftToRight,
  dbdRightToLeft
};
enum class SpreadSheetConditionalFormattingRuleDataBarFillMode : uint8_t {
  dbfmSolid,
  dbfmGradient
};

// The look of a data bar. Each change runs between OnChanging and OnChanged.
class SpreadSheetConditionalFormattingRuleDataBarStyle {
 public:
  using AxisPosition = SpreadSheetConditionalFormattingRuleDataBarAxisPosition;
  using Direction = SpreadSheetConditionalFormattingRuleDataBarDirection;
  using FillMode = SpreadSheetConditionalFormattingRuleDataBarFillMode;
  SpreadSheetConditionalFormattingRuleDataBarStyle() = default;
  SpreadSheetConditionalFormattingRuleDataBarStyle(
      const SpreadSheetConditionalFormattingRuleDataBarStyle&) = delete;
  SpreadSheetConditionalFormattingRuleDataBarStyle& operator=(
      const SpreadSheetConditionalFormattingRuleDataBarStyle&) = delete;

  void Assign(const SpreadSheetConditionalFormattingRuleDataBarStyle& source);
  // The eight settings as int32 values.
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

  Color AxisColor() const { return axisColor_; }
  void SetAxisColor(Color v) { Set(axisColor_, v); }
  AxisPosition GetAxisPosition() const { return axisPosition_; }
  void SetAxisPosition(AxisPosition v) { Set(axisPosition_, v); }
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction v) { Set(direction_, v); }
  FillMode GetFillMode() const { return fillMode_; }
  void SetFillMode(FillMode v) { Set(fillMode_, v); }
  Color NegativeBarBorderColor() const { return negativeBarBorderColor_; }
  void SetNegativeBarBorderColor(Color v) { Set(negativeBarBorderColor_, v); }
  Color NegativeBarColor() const { return negativeBarColor_; }
  void SetNegativeBarColor(Color v) { Set(negativeBarColor_, v); }
  Color PositiveBarBorderColor() const { return positiveBarBorderColor_; }
  void SetPositiveBarBorderColor(Color v) { Set(positiveBarBorderColor_, v); }
  Color PositiveBarColor() const { return positiveBarColor_; }
  void SetPositiveBarColor(Color v) { Set(positiveBarColor_, v); }
  // The negative colours, or the positive ones where those are the default.
  Color ActualNegativeBarBorderColor() const {
    return negativeBarBorderColor_ == clDefault ? positiveBarBorderColor_ : negativeBarBorderColor_;
  }
  Color ActualNegativeBarColor() const {
    return negativeBarColor_ == clDefault ? positiveBarColor_ : negativeBarColor_;
  }

  std::function<void()> OnChanging;
  std::function<void()> OnChanged;

 private:
  template <typename T>
  void Set(T& field, T value) {
    if (field == value) return;
    if (OnChanging) OnChanging();
    field = value;
    if (OnChanged) OnChanged();
  }

  Color axisColor_ = 0;
  AxisPosition axisPosition_ = AxisPosition::dbapAuto;
  Direction direction_ = Direction::dbdAuto;
  FillMode fillMode_ = FillMode::dbfmGradient;
  Color negativeBarBorderColor_ = clDefault;
  Color negativeBarColor_ = clDefault;
  Color positiveBarBorderColor_ = clNone;
  Color positiveBarColor_ = 0x00EF8B00;
};

class SpreadSheetConditionalFormattingRuleDataBar final
    : public SpreadSheetConditionalFormattingRuleCustomScale {
 public:
  explicit SpreadSheetConditionalFormattingRuleDataBar(
      SpreadSheetCustomConditionalFormatting& owner);
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }

  Stop& MinValue() const { return *GetStop(0); }
  Stop& MaxValue() const { return *GetStop(1); }
  bool ShowValue() const { return showValue_; }
  void SetShowValue(bool value);
  SpreadSheetConditionalFormattingRuleDataBarStyle& Style() { return style_; }
  const SpreadSheetConditionalFormattingRuleDataBarStyle& Style() const { return style_; }
  void SetStyle(const SpreadSheetConditionalFormattingRuleDataBarStyle& style) {
    style_.Assign(style);
  }
  bool IsRightToLeft();
  bool IsRightToLeftCanvas(const platform::graphics::Canvas& canvas) const;

  void ApplyToCellStyle(SpreadSheetCellDisplayStyle& style,
                        const ISpreadSheetCellData* cell) override;
  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  void DrawPreview(platform::graphics::Canvas& canvas, const core::Rect& bounds) override;
  core::String GetDetails() override;
  core::String GetStopName(const Stop& stop) const override;
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  void CalculateActualValues() override;
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;

 private:
  bool showValue_ = true;
  SpreadSheetConditionalFormattingRuleDataBarStyle style_;
};

enum class SpreadSheetDrawingStage : uint8_t { dsFirst = 1, dsSecond = 2 };
using SpreadSheetDrawingStages = uint8_t;

// The layout of one cell's data bar and icon over its display style, and their drawing:
// the bar (and its axis) in the first stage, the icon in the second.
class SpreadSheetConditionalFormattingStyleViewInfo {
 public:
  // `scaleFactor` 1 is 96 pixels per inch.
  SpreadSheetConditionalFormattingStyleViewInfo(SpreadSheetCellDisplayStyle* style,
                                                double scaleFactor = 1.0);
  virtual ~SpreadSheetConditionalFormattingStyleViewInfo() = default;

  void Calculate(const core::Rect& bounds) { Calculate(bounds, bounds); }
  virtual void Calculate(const core::Rect& bounds, const core::Rect& contentBounds);
  void Draw(platform::graphics::Canvas& canvas);
  virtual void Draw(platform::graphics::Canvas& canvas, SpreadSheetDrawingStage stage);
  virtual void Offset(const core::Point& delta);
  virtual SpreadSheetDrawingStages SupportedDrawingStages() const;

  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color v) { backgroundColor_ = v; }
  const core::Rect& DataBarAxisBounds() const { return dataBarAxisBounds_; }
  const core::Rect& DataBarBounds() const { return dataBarBounds_; }
  const core::Rect& IconBounds() const { return iconBounds_; }
  const core::Rect& TextRect() const { return textRect_; }
  double ScaleFactor() const { return scaleFactor_; }
  SpreadSheetCellDisplayStyle* Style() const { return style_; }
  SpreadSheetCellDataBar& DataBar() const;
  bool UseRightToLeftLayout() const { return useRightToLeftLayout_; }
  void SetUseRightToLeftLayout(bool v) { useRightToLeftLayout_ = v; }

 protected:
  virtual void CalculateDataBarBounds(const core::Rect& bounds);
  virtual void CalculateIconBounds(core::Rect& textRect);

 private:
  Color backgroundColor_ = clDefault;
  core::Rect dataBarAxisBounds_;
  core::Rect dataBarBounds_;
  core::Rect iconBounds_;
  core::Rect textRect_;
  double scaleFactor_;
  SpreadSheetCellDisplayStyle* style_;
  bool useRightToLeftLayout_ = false;
};

}  // namespace qv::sheet
