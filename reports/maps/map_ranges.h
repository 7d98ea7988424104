// Value ranges of a map layer: the interval items, bounds built from the values (equal
// intervals, percentiles, k-means clusters, automatic clustering), the relative position
// of a value for gradients, the stream form saved in templates, the legend's scale and
// the legend picture placed at the scale's dock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "platform/components/collection.h"
#include "platform/components/persistent.h"
#include "reports/maps/map_geometry.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class Reader;
class Writer;
struct EnumInfo;
}  // namespace qv::platform::components
namespace qv::platform::fonts {
class Font;
}
namespace qv::platform::graphics {
class Canvas;
class EmfMetafile;
}  // namespace qv::platform::graphics

namespace qv::report {

using core::String;
using core::StringView;

enum class RangeFactor : uint8_t { rfValue, rfPercentile, rfCluster, rfAutoCluster };
enum class ScaleDock : uint8_t {
  sdTopLeft,
  sdTopCenter,
  sdTopRight,
  sdMiddleLeft,
  sdMiddleRight,
  sdBottomLeft,
  sdBottomCenter,
  sdBottomRight,
  sdMiddleCenter
};
const platform::components::EnumInfo& RangeFactorInfo();
const platform::components::EnumInfo& ScaleDockInfo();

// The most items a range collection takes (a template's RangeCount above it is refused).
inline constexpr int32_t kMaxRangeCount = 10000;

// One interval [StartValue, EndValue); automatic bounds follow range building.
class MapRangeItem : public platform::components::CollectionItem {
 public:
  String ClassName() const override { return u"TMapRangeItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  bool AutoStart() const { return autoStart_; }
  void SetAutoStart(bool on) { autoStart_ = on; }
  long double StartValue() const { return startValue_; }
  // Changes the start only while it is automatic.
  void SetStartValue(long double v) {
    if (autoStart_) startValue_ = v;
  }
  void SetStartValueByForce(long double v) { startValue_ = v; }
  bool AutoEnd() const { return autoEnd_; }
  void SetAutoEnd(bool on) { autoEnd_ = on; }
  long double EndValue() const { return endValue_; }
  void SetEndValue(long double v) {
    if (autoEnd_) endValue_ = v;
  }
  void SetEndValueByForce(long double v) { endValue_ = v; }
  bool IsInside(long double v) const { return startValue_ <= v && v < endValue_; }

  virtual void Read(platform::components::Reader& reader);
  virtual void Write(platform::components::Writer& writer) const;
  // "start - end", each formatted or "Auto" when automatic; kinds append their part.
  virtual String AsString(StringView valueFormat) const;

 private:
  bool autoStart_ = true;
  long double startValue_ = 0;
  bool autoEnd_ = true;
  long double endValue_ = 0;
};

// A collection of range items with the values their bounds were built from.
class MapRangeCollection : public platform::components::Collection {
 public:
  explicit MapRangeCollection(ItemFactory factory);
  String ClassName() const override { return u"TMapRangeCollection"; }

  MapRangeItem* GetItem(int32_t index) const { return static_cast<MapRangeItem*>(Items(index)); }
  void SetItem(int32_t index, const MapRangeItem& item) { GetItem(index)->Assign(item); }
  void Swap(int32_t index1, int32_t index2);

  // Bounds of the items from the values by the factor; automatic clustering makes the
  // items anew.
  void FillRangeValues(const DoubleArray& values, RangeFactor factor);
  // Where a value lies among the values, 0 to 1.
  long double RelativePosition(long double x) const;
  // The middle value the one-range legend shows.
  long double MiddleValue(const MapRangeItem& item) const;

  long double MinValue() const { return minValue_; }
  long double MaxValue() const { return maxValue_; }
  const DoubleArray& Values() const { return values_; }
  RangeFactor Factor() const { return rangeFactor_; }

  // The stream form; items are read into those the collection holds. A damaged stream
  // raises platform::components::ReadError and leaves the collection as it was.
  void Read(platform::components::Reader& reader);
  void Write(platform::components::Writer& writer) const;
  void ReadDFM(core::Stream& stream);
  void WriteDFM(core::Stream& stream) const;

 private:
  ItemFactory factory_;
  long double minValue_ = 0, maxValue_ = 0;
  DoubleArray values_;
  RangeFactor rangeFactor_ = RangeFactor::rfValue;
};

// The look of one legend (the view's colour or size scale).
class MapScale : public platform::components::Persistent {
 public:
  MapScale();
  ~MapScale() override;
  String ClassName() const override { return u"TMapScale"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  bool Visible = true;
  uint32_t BorderColor = 0;
  int32_t BorderWidth = 1;
  ScaleDock Dock = ScaleDock::sdBottomRight;
  uint32_t FillColor = 0xFFFFFF;
  String TitleText;
  String ValueFormat = u"%1.2f";
  platform::fonts::Font& Font() const { return *font_; }
  platform::fonts::Font& TitleFont() const { return *titleFont_; }

  // The legend's top-left corner in the rectangle of possible corners.
  core::Point LeftTopPoint(const core::Rect& r) const;

 private:
  std::unique_ptr<platform::fonts::Font> font_, titleFont_;
};

// Colour or size ranges: the items, how they are built and the legend picture.
class MapRanges : public platform::components::Persistent {
 public:
  MapRanges(MapScale* scale, std::unique_ptr<MapRangeCollection> collection);
  ~MapRanges() override;

  bool Visible = true;
  report::RangeFactor GetRangeFactor() const { return rangeFactor_; }
  void SetRangeFactor(report::RangeFactor f) { rangeFactor_ = f; }
  int32_t RangeCount() const { return collection_->Count(); }
  // Appends automatic items or deletes them from the end; above kMaxRangeCount raises
  // core::Exception "Invalid property value".
  void SetRangeCount(int32_t count);
  MapRangeCollection& Collection() const { return *collection_; }
  report::MapScale* GetMapScale() const { return scale_; }
  void SetMapScale(report::MapScale* scale) { scale_ = scale; }

  // The legend's layout measures (the scale font's size in points).
  virtual int32_t LegendMargin() const;
  virtual int32_t LegendStep() const;
  virtual int32_t LegendBarHeight() const;
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // A new legend picture (measures Width and Height first).
  platform::graphics::EmfMetafile GetGraphic();
  void Draw(platform::graphics::Canvas& canvas);

 protected:
  virtual void DrawLegendBar(platform::graphics::Canvas& canvas, int32_t y0) = 0;
  int32_t FontSize() const;
  void Measure();

 private:
  void DrawValue(platform::graphics::Canvas& canvas, long double value, int32_t x, int32_t y);

  report::RangeFactor rangeFactor_ = report::RangeFactor::rfValue;
  std::unique_ptr<MapRangeCollection> collection_;
  report::MapScale* scale_;
  int32_t width_ = 0, height_ = 0;
  int32_t titleHeight_ = 0, digitHeight_ = 0;
};

// One-dimensional k-means clustering of values.
class Taxonomy {
 public:
  explicit Taxonomy(const DoubleArray& values);
  void Split(int32_t clusterCount);
  // The first count from min to max with the best quality, split again.
  void OptimalSplit(int32_t minClusterCount, int32_t maxClusterCount);
  // Lowest value - 0.001, midpoints between neighbouring centres, highest + 0.001.
  DoubleArray Ranges() const;
  int32_t ClusterCount() const { return clusterCount_; }
  // Every value sits on its centre (the quality's denominator is zero).
  bool IsExact() const { return deviation_ == 0; }
  // Mean squared centre distance over mean squared deviation; infinite when exact.
  long double Quality() const;

 private:
  DoubleArray values_;
  std::vector<int32_t> clusters_;
  DoubleArray centers_;
  int32_t clusterCount_ = 0;
  long double deviation_ = 0;
};

}  // namespace qv::report
