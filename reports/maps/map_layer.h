// The base of a map view's layers: the shape list, analytical values gathered per key
// from a dataset, colour and size ranges, the map rectangle, the hit tests (with a grid of
// canvas boxes rebuilt with each picture) and the layer's picture. The per-key aggregation
// (ValuesList, OperationCalculator) lives here too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "reports/maps/map_color_ranges.h"
#include "reports/maps/map_shapes.h"
#include "reports/model/tree/component.h"

namespace qv::platform::graphics {
class Canvas;
class EmfMetafile;
}  // namespace qv::platform::graphics

namespace qv::report {

class DataSet;
class MapView;
class MapToCanvasCoordinateConverter;

enum class MapOperation : uint8_t { opSum, opAverage, opMin, opMax, opCount };
enum class MapLabelKind : uint8_t { mlNone, mlName, mlValue, mlNameAndValue };
enum class MapPalette : uint8_t {
  mpNone,
  mpLight,
  mpPastel,
  mpGrayScale,
  mpEarth,
  mpSea,
  mpBrightPastel
};
const platform::components::EnumInfo& MapOperationInfo();
const platform::components::EnumInfo& MapLabelKindInfo();
const platform::components::EnumInfo& MapPaletteInfo();
// Colour `index` mod 8 of the palette (mpNone has none: 0).
uint32_t MapPaletteColor(MapPalette palette, int32_t index);

// One key's aggregate: the sum, mean, minimum, maximum or count of what it was given; 0
// when given nothing.
class OperationCalculator {
 public:
  explicit OperationCalculator(MapOperation operation);
  void Add(long double value);
  long double Get() const;

 private:
  long double value_;
  int32_t count_ = 0;
  MapOperation operation_;
};

// Calculators by key, keys compared without regard to case.
class ValuesList {
 public:
  explicit ValuesList(MapOperation operation) : operation_(operation) {}
  void AddValue(StringView key, long double value);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The key's index; false when absent.
  bool Find(StringView key, int32_t& index) const;
  OperationCalculator& GetOperationCalculator(int32_t index) {
    return items_.at(static_cast<size_t>(index)).Calculator;
  }
  const String& Key(int32_t index) const { return items_.at(static_cast<size_t>(index)).Key; }
  // Over the results of all calculators; 0 for an empty list.
  long double MinValue() const;
  long double MaxValue() const;

 private:
  struct Item {
    String Key;
    OperationCalculator Calculator;
  };
  std::vector<Item> items_;  // sorted by key
  MapOperation operation_;
};

// The pseudo-random sample values the designer shows: value i (from 0) is what the
// run-time library's generator seeded with i + 1 gives, times 999, plus 1.
long double MapDesignSampleValue(int32_t index);

// A layer of a map view, created with the view as owner: it shares the view's converter
// and scales. Owns its shape list, values, ranges, style, picture and clipping rectangle.
class CustomLayer : public Component {
 public:
  explicit CustomLayer(platform::components::Component* owner);
  ~CustomLayer() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Only a map view (or none) is taken as parent.
  void SetParent(Component* parent) override;
  void DefineProperties(platform::components::Filer& filer) override;

  // ---- attributes
  bool Active = true;
  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  String Filter;
  String AnalyticalValue;
  MapOperation Operation = MapOperation::opSum;
  String ValueFormat = u"%1.2f";
  MapLabelKind LabelKind = MapLabelKind::mlNone;
  MapPalette Palette = MapPalette::mpNone;
  uint32_t HighlightColor = 0x00FF00;
  ShapeStyle& DefaultShapeStyle() const { return *style_; }
  report::ColorRanges& ColorRanges() const { return *colorRanges_; }
  report::SizeRanges& SizeRanges() const { return *sizeRanges_; }
  long double PointLabelsVisibleAtZoom = 1;
  bool ShowLines = true, ShowPoints = true, ShowPolygons = true;
  String LabelColumn, SpatialColumn, SpatialValue;
  long double MapAccuracy = 0, PixelAccuracy = 0;

  // ---- state
  ShapeList* Shapes() const { return shapes_.get(); }
  void SetShapes(std::unique_ptr<ShapeList> shapes) { shapes_ = std::move(shapes); }
  MapToCanvasCoordinateConverter* Converter() const { return converter_; }
  report::MapView* GetMapView() const { return mapView_; }
  ValuesList* Values() const { return valuesList_.get(); }
  const platform::graphics::EmfMetafile* VectorGraphic() const { return vectorGraphic_.get(); }
  const report::ClippingRect& GetClippingRect() const { return clippingRect_; }
  int32_t SelectedShapeIndex() const { return selectedShapeIndex_; }
  Shape* SelectedShape() const;
  void ClearSelectedShape() { selectedShapeIndex_ = -1; }
  bool IsSelectedShapeChanded() const { return previousSelectedShapeIndex_ != selectedShapeIndex_; }
  void SwapShapes(CustomLayer& edited) { shapes_.swap(edited.shapes_); }

  // ---- the report run
  void GetData();
  bool IsHasMapRect(foundation::RectF& mapRect) const;
  bool IsMercatorSuitable() const;

  // ---- hit tests (canvas points of the layer's picture)
  virtual bool IsInclude(const foundation::PointF& p);
  virtual bool IsInsidePolygon(const foundation::PointF& p);
  // Hit tests look only at shapes whose canvas box (widened by the threshold) holds the
  // point, from a grid built with the picture; off, every shape is scanned.
  void SetUseHitGrid(bool on) { useHitGrid_ = on; }

  // ---- virtual operations
  virtual void PrepareShapeTransform(int32_t index) { (void)index; }
  virtual String SelectedShapeName() const { return String(); }
  virtual String SelectedShapeValue() const { return String(); }
  virtual bool IsHighlightSelectedShape() const { return false; }
  virtual bool IsHiddenShape(int32_t record) const { return (void)record, false; }
  virtual void ResetData();
  virtual bool HasAnalyticalData() const;
  virtual void ExpandExpressions();
  virtual void AddRecordValue(const core::Variant& value) = 0;
  virtual bool GetShapeBorderColor(int32_t index, uint32_t& color) const {
    return (void)index, (void)color, false;
  }
  virtual bool GetShapeFillColor(int32_t index, uint32_t& color) const {
    return (void)index, (void)color, false;
  }
  virtual void DefineExtraProperties(platform::components::Filer& filer) { (void)filer; }
  virtual bool IsHasZoomRect(foundation::RectF& zoomRect) { return (void)zoomRect, false; }
  virtual void GetColumnList(platform::components::StringList& list) const;
  virtual void CopyDatasets(const CustomLayer& from) { SetDataSet(from.dataSet_); }

  // ---- drawing
  // A new picture of the rounded canvas size; ActiveHyperlink makes highlighted shapes
  // links (the view's hyperlink is a detail report or page).
  void BuildGraphic(const foundation::PointF& canvasSize, bool activeHyperlink);
  void DrawOn(platform::graphics::Canvas& canvas, bool activeHyperlink,
              const foundation::RectF& clipRect);
  // The shape's value formatted by ValueFormat; empty without a value.
  String ShapeValueText(int32_t index) const;
  String LabelText(int32_t index) const;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // The view's expansion of bracketed expressions, in place.
  void ExpandVar(String& expression) const;
  // The ranges refilled from the shapes' values (when some shape has one).
  void RefillRanges();
  bool activeHyperlink_ = false;
  std::unique_ptr<ShapeList> shapes_;
  std::unique_ptr<ValuesList> valuesList_;
  int32_t selectedShapeIndex_ = -1;
  int32_t previousSelectedShapeIndex_ = -1;

 private:
  void DrawShapes(platform::graphics::Canvas& canvas);
  void DrawShape(platform::graphics::Canvas& canvas, int32_t index);
  void DrawLabel(platform::graphics::Canvas& canvas, int32_t index);
  void FillColors(int32_t index, uint32_t& fill, uint32_t& pen) const;
  void AssignDesignSamples();
  void BuildHitGrid();
  // The shapes a hit at p may concern, ascending; null when every shape is.
  const std::vector<int32_t>* HitCandidates(const foundation::PointF& p) const;
  void RunGetData();

  report::MapView* mapView_ = nullptr;
  MapToCanvasCoordinateConverter* converter_ = nullptr;
  DataSet* dataSet_ = nullptr;
  std::unique_ptr<ShapeStyle> style_;
  std::unique_ptr<report::ColorRanges> colorRanges_;
  std::unique_ptr<report::SizeRanges> sizeRanges_;
  std::unique_ptr<platform::graphics::EmfMetafile> vectorGraphic_;
  report::ClippingRect clippingRect_;
  bool useHitGrid_ = true;
  struct HitGrid {
    bool Valid = false;
    long double CellSize = 64;
    int32_t Columns = 0, Rows = 0;
    long double Left = 0, Top = 0;
    std::vector<std::vector<int32_t>> Cells;
    // Each shape's canvas box widened by the threshold (empty boxes have Left > Right).
    std::vector<foundation::RectF> Boxes;
  } grid_;
  // The point lies in the shape's widened box (always without a grid).
  bool InHitBox(int32_t index, const foundation::PointF& p) const;
};

}  // namespace qv::report
