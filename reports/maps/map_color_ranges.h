// Colour ranges and size ranges of a map layer: items with a colour or a point size,
// spreading from a start to an end (colours through an optional middle), the lookup by a
// shape's value (continuous with a single range) and the bars of their legends.
#pragma once

#include <cstdint>

#include "reports/maps/map_ranges.h"

namespace qv::report {

inline constexpr uint32_t kMapColorNone = 0x1FFFFFFF;

// Each of red, green and blue as round((1 - t) a + t b).
uint32_t MixMapColors(uint32_t a, uint32_t b, long double t);

class ColorRangeItem : public MapRangeItem {
 public:
  String ClassName() const override { return u"TColorRangeItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  bool AutoColor() const { return autoColor_; }
  void SetAutoColor(bool on) { autoColor_ = on; }
  uint32_t Color() const { return color_; }
  // Changes the colour only while it is automatic.
  void SetColor(uint32_t c) {
    if (autoColor_) color_ = c;
  }
  void SetColorByForce(uint32_t c) { color_ = c; }
  bool IsValueInside(long double value, uint32_t& outColor) const;

  void Read(platform::components::Reader& reader) override;
  void Write(platform::components::Writer& writer) const override;
  String AsString(StringView valueFormat) const override;

 private:
  bool autoColor_ = true;
  uint32_t color_ = kMapColorNone;
};

class SizeRangeItem : public MapRangeItem {
 public:
  String ClassName() const override { return u"TSizeRangeItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  long double Size() const { return size_; }
  void SetSize(long double v) {
    if (autoSize_) size_ = v;
  }
  void SetSizeByForce(long double v) { size_ = v; }
  bool IsValueInside(long double value, long double& outSize) const;

  void Read(platform::components::Reader& reader) override;
  void Write(platform::components::Writer& writer) const override;
  String AsString(StringView valueFormat) const override;

 private:
  bool autoSize_ = true;
  long double size_ = 10;
};

class ColorRangeCollection : public MapRangeCollection {
 public:
  ColorRangeCollection();
  ColorRangeItem* Add() { return static_cast<ColorRangeItem*>(Collection::Add()); }
  ColorRangeItem* GetItem(int32_t index) const {
    return static_cast<ColorRangeItem*>(Items(index));
  }
  // Items between start and end take colours mixed between theirs.
  void FillRangeColors(int32_t startIndex, int32_t endIndex);
  // The first item holding the value gives its colour (white for none or kMapColorNone).
  uint32_t GetColor(long double value) const;
  static uint32_t GetPeerPartColor(uint32_t start, uint32_t middle, uint32_t end, long double part);
};

class SizeRangeCollection : public MapRangeCollection {
 public:
  SizeRangeCollection();
  SizeRangeItem* Add() { return static_cast<SizeRangeItem*>(Collection::Add()); }
  SizeRangeItem* GetItem(int32_t index) const { return static_cast<SizeRangeItem*>(Items(index)); }
  void FillRangeSizes(int32_t startIndex, int32_t endIndex);
  long double GetSize(long double value) const;
  static long double GetPeerSize(long double start, long double end, long double part);
};

// A layer's colour ranges, drawn on the view's colour scale.
class ColorRanges : public MapRanges {
 public:
  explicit ColorRanges(MapScale* scale);
  String ClassName() const override { return u"TrpColorRanges"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  uint32_t StartColor = 0x0000FF;
  uint32_t MiddleColor = 0x00FFFF;
  uint32_t EndColor = 0x008000;
  ColorRangeCollection& GetColorRangeCollection() const {
    return static_cast<report::ColorRangeCollection&>(Collection());
  }

  void Fill(const DoubleArray& values);
  // White for an empty value (NaN).
  uint32_t GetColor(long double value) const;

 protected:
  void DrawLegendBar(platform::graphics::Canvas& canvas, int32_t y0) override;
};

// A layer's size ranges for point shapes, drawn on the view's size scale.
class SizeRanges : public MapRanges {
 public:
  explicit SizeRanges(MapScale* scale);
  String ClassName() const override { return u"TrpSizeRanges"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  long double StartSize = 4;
  long double EndSize = 20;
  SizeRangeCollection& GetSizeRangeCollection() const {
    return static_cast<report::SizeRangeCollection&>(Collection());
  }

  void Fill(const DoubleArray& values);
  // The point's diameter; 0 for an empty value or one outside every range.
  long double GetSize(long double value) const;

  int32_t LegendMargin() const override;
  int32_t LegendStep() const override;
  int32_t LegendBarHeight() const override;

 protected:
  void DrawLegendBar(platform::graphics::Canvas& canvas, int32_t y0) override;
};

}  // namespace qv::report
