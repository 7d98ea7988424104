// The conditional highlights of a measure: the collection, its requests for a cell's group
// statistics, the highlight kinds (by range, top or bottom values, average, unique or
// repeated values, expression) with their styles and XML, and the registry of kinds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "olap/slice/theme_styles.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::platform::graphics {
class Canvas;
}

namespace qv::olap {

class CustomHighlights;
class MeasureField;
class Range;
struct MeasureCell;

using Expressions = std::vector<Expression>;

enum class HighlightScanDirection : uint8_t { hsdAuto, hsdRows, hsdColumns };
enum class HighlightAggregate : uint8_t {
  haCount,
  haCountDistinct,
  haSum,
  haMin,
  haMax,
  haAvg,
  haStdDev
};
enum class UniqueHighlightCondition : uint8_t { uhcRepeatable, uhcUnique };
enum class AverageHighlightCondition : uint8_t {
  ahcAbove,
  ahcBelow,
  ahcAboveOrEqual,
  ahcBelowOrEqual
};

// A range of the oldest slice format.
struct LoadedRange {
  double Low = 0;
  double High = 0;
  int32_t TextColor = 0;
  int32_t FillColor = 0;
};

// One highlight; owned by its collection.
class CustomHighlight {
 public:
  explicit CustomHighlight(CustomHighlights* collection);
  virtual ~CustomHighlight();
  CustomHighlight(const CustomHighlight&) = delete;
  CustomHighlight& operator=(const CustomHighlight&) = delete;

  virtual core::String ClassName() const = 0;
  virtual core::String GetCaptionForEditor() const;
  virtual bool CustomDrawn() const { return false; }
  virtual bool HideValue() const { return false; }
  virtual Expressions GetExpressions() const { return {}; }
  virtual core::String AsString() const { return {}; }
  virtual bool AcceptCell(const MeasureCell&) { return false; }
  virtual void SaveToXML(platform::storage::XMLItem& item) const;
  virtual void LoadFromXML(const platform::storage::XMLItem& item);
  virtual void LoadRange(const LoadedRange&) {}
  virtual void LoadRangeXML(const platform::storage::XMLItem&) {}
  // Copies the settings; a kind's own fields only from a highlight of the same class.
  virtual void Assign(const CustomHighlight& source);

  HighlightApplyTo ApplyTo() const { return applyTo_; }
  void SetApplyTo(HighlightApplyTo value);
  HighlightScanDirection ScanDirection() const { return scanDirection_; }
  void SetScanDirection(HighlightScanDirection value);
  CustomHighlights* Collection() const { return collection_; }
  int32_t Index() const;
  // The highlight's identity while the program runs: a serial number never given twice,
  // by which saved prepared pages name it.
  uint64_t Serial() const { return serial_; }
  // The live highlight of that identity, null when it has gone or never existed.
  static CustomHighlight* FindLive(uint64_t serial);

  void BeginUpdate() { ++updateCount_; }
  // The end of the outermost update is a change.
  void EndUpdate();
  std::function<void(CustomHighlight&)> OnChange;

 protected:
  // Reports a change to the collection and then to OnChange, unless inside an update.
  void Changed();
  template <typename T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

 private:
  CustomHighlights* collection_;
  uint64_t serial_;
  HighlightApplyTo applyTo_{HighlightApplyToEnum::hatCells};
  HighlightScanDirection scanDirection_ = HighlightScanDirection::hsdAuto;
  int32_t updateCount_ = 0;
};

// Fills the rectangle with the style's background: its gradient from the fill colour when
// it has a direction, else its fill colour; false (nothing drawn) when it has neither.
bool FillStyleBackground(platform::graphics::Canvas& canvas, const core::Rect& rect,
                         const CustomThemeStyle& style);

// A highlight that shows itself by a style merged into the cell's.
class GraphicHighlight : public CustomHighlight {
 public:
  explicit GraphicHighlight(CustomHighlights* collection);
  const CustomThemeStyle& Style() const { return style_; }
  CustomThemeStyle& Style() { return style_; }
  void SetStyle(const CustomThemeStyle& style) { style_.Assign(style); }
  virtual const CustomThemeStyle& GetStyleFor(const MeasureCell&) const { return style_; }
  // The editor's preview: the style's background with "Example" centred in its font.
  virtual void DrawExample(platform::graphics::Canvas& canvas, const core::Rect& rect) const;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

 private:
  CustomThemeStyle style_;
};

class ExpressionHighlight : public GraphicHighlight {
 public:
  using GraphicHighlight::GraphicHighlight;
  core::String ClassName() const override { return u"TolExpressionHighlight"; }
  core::String GetCaptionForEditor() const override;
  const core::String& GetExpression() const { return expression_.Text; }
  void SetExpression(const core::String& text);
  Expressions GetExpressions() const override;
  core::String AsString() const override { return expression_.Text; }
  bool AcceptCell(const MeasureCell& cell) override;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

 private:
  Expression expression_;
};

class UniqueHighlight : public GraphicHighlight {
 public:
  using GraphicHighlight::GraphicHighlight;
  core::String ClassName() const override { return u"TolUniqueHighlight"; }
  core::String GetCaptionForEditor() const override;
  UniqueHighlightCondition Condition() const { return condition_; }
  void SetCondition(UniqueHighlightCondition value) { Store(condition_, value); }
  core::String AsString() const override;
  bool AcceptCell(const MeasureCell& cell) override;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

 private:
  UniqueHighlightCondition condition_ = UniqueHighlightCondition::uhcRepeatable;
};

class TopHighlight : public GraphicHighlight {
 public:
  using GraphicHighlight::GraphicHighlight;
  core::String ClassName() const override { return u"TolTopHighlight"; }
  core::String GetCaptionForEditor() const override;
  olap::TopType GetTopType() const { return topType_; }
  void SetTopType(olap::TopType value) { Store(topType_, value); }
  int32_t TopCount() const { return topCount_; }
  void SetTopCount(int32_t value) { Store(topCount_, value); }
  bool TopPercent() const { return topPercent_; }
  void SetTopPercent(bool value) { Store(topPercent_, value); }
  core::String AsString() const override;
  bool AcceptCell(const MeasureCell& cell) override;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

 private:
  olap::TopType topType_ = olap::TopType::ttMax;
  int32_t topCount_ = 10;
  bool topPercent_ = false;
};

class AverageHighlight : public GraphicHighlight {
 public:
  using GraphicHighlight::GraphicHighlight;
  core::String ClassName() const override { return u"TolAverageHighlight"; }
  core::String GetCaptionForEditor() const override;
  AverageHighlightCondition Condition() const { return condition_; }
  void SetCondition(AverageHighlightCondition value) { Store(condition_, value); }
  double StdDev() const { return stdDev_; }
  void SetStdDev(double value) { Store(stdDev_, value); }
  core::String AsString() const override;
  bool AcceptCell(const MeasureCell& cell) override;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

 private:
  AverageHighlightCondition condition_ = AverageHighlightCondition::ahcAbove;
  double stdDev_ = 0;
};

class RangeHighlight : public GraphicHighlight {
 public:
  explicit RangeHighlight(CustomHighlights* collection);
  ~RangeHighlight() override;
  core::String ClassName() const override { return u"TolRangeHighlight"; }
  core::String GetCaptionForEditor() const override;
  olap::Range& GetRange() { return *range_; }
  const olap::Range& GetRange() const { return *range_; }
  core::String AsString() const override;
  bool AcceptCell(const MeasureCell& cell) override;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void LoadRange(const LoadedRange& range) override;
  void LoadRangeXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

 private:
  std::unique_ptr<olap::Range> range_;
};

// The highlights of a measure, in order; the only road to the statistics of a cell's group.
class CustomHighlights {
 public:
  explicit CustomHighlights(MeasureField* measure = nullptr) : measure_(measure) {}
  ~CustomHighlights();
  CustomHighlights(const CustomHighlights&) = delete;
  CustomHighlights& operator=(const CustomHighlights&) = delete;

  MeasureField* Measure() const { return measure_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CustomHighlight* GetItem(int32_t index) const {
    return items_.at(static_cast<size_t>(index)).get();
  }
  // A new highlight of a registered kind appended; null (nothing added) for an unknown
  // class name.
  CustomHighlight* AddByName(core::StringView className);
  template <typename T>
  T* Add() {
    return static_cast<T*>(Append(std::make_unique<T>(this)));
  }
  void Delete(int32_t index);
  void Clear();
  void Assign(const CustomHighlights& source);
  // The expressions of every highlight, in order.
  Expressions GetExpressions() const;
  // Raised by a change of the collection or of one of its highlights.
  std::function<void()> OnChange;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  // A highlight changed (null: the collection).
  void Update(CustomHighlight* item);

  // "HIGHLIGHTS" with one child per highlight, named by its class.
  void SaveToXML(platform::storage::XMLItem& item) const;
  // Clears, then reads an element named "HIGHLIGHTS" (any case); children of unknown
  // classes are skipped.
  void LoadFromXML(const platform::storage::XMLItem& item);
  // The ranges of the older format: one range highlight per child.
  void LoadRangeXML(const platform::storage::XMLItem& item);

  // ---- requests about a cell of this measure and its group along a scan direction
  double RequestValue(const MeasureCell& cell) const;
  double RequestAggregate(const MeasureCell& cell, HighlightAggregate aggregate,
                          HighlightScanDirection direction) const;
  double RequestPercent(const MeasureCell& cell, HighlightScanDirection direction,
                        double percent) const;
  double RequestPercentile(const MeasureCell& cell, HighlightScanDirection direction,
                           double percentile) const;
  int32_t RequestRank(const MeasureCell& cell, HighlightScanDirection direction) const;
  bool RequestIsRepeatable(const MeasureCell& cell, HighlightScanDirection direction) const;
  // The expression's value for the cell; empty until the slice's script runs expressions.
  core::Variant RequestExpression(const MeasureCell& cell, const Expression& expression) const;

 private:
  CustomHighlight* Append(std::unique_ptr<CustomHighlight> item);
  MeasureField* measure_;
  std::vector<std::unique_ptr<CustomHighlight>> items_;
  int32_t updateCount_ = 0;
};

// The kinds by class name, in registration order.
struct RegisteredHighlight {
  const char16_t* ClassName;
  std::unique_ptr<CustomHighlight> (*Create)(CustomHighlights* collection);
};
const std::vector<RegisteredHighlight>& RegisteredHighlights();
const RegisteredHighlight* FindRegisteredHighlight(core::StringView className);

}  // namespace qv::olap
