// The geography of a map layer: shape kinds, the shape data record (geometry in map
// coordinates, kind, attribute tags, picture, legend font and text, template name), the
// shape with its per-shape adjustments, the owning shape list with its canvas projections,
// thinning and hit tests, the tagged-element base of the file readers' elements, the
// drawing style record, the reader choice by file kind, and the stream form.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/components/persistent.h"
#include "platform/components/string_list.h"
#include "reports/maps/map_geometry.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class Reader;
class Writer;
}  // namespace qv::platform::components
namespace qv::platform::fonts {
class Font;
}
namespace qv::platform::graphics {
class Picture;
struct Pen;
}  // namespace qv::platform::graphics

namespace qv::report {

using core::String;
using core::StringView;

class MapToCanvasCoordinateConverter;

enum class ShapeType : uint8_t {
  stNone,
  stPoint,
  stPolyLine,
  stPolygon,
  stRect,
  stDiamond,
  stEllipse,
  stPicture,
  stLegend,
  stTemplate,
  stMultiPoint,
  stMultiPolyLine,
  stMultiPolygon
};
// "Unknown", "Point", ... "MultiPolygon".
String ShapeTypeName(ShapeType type);
// The error of a kind outside stPoint to stMultiPolygon.
[[noreturn]] void RaiseUnknownShapeType();

// One shape's geometry and attributes. Points, rectangles (two corners), pictures and
// legends have one part; multi-kinds one part per line or ring. Owns everything it holds.
class ShapeData {
 public:
  ShapeData(int32_t parts, ShapeType type, const platform::components::StringList* tags);
  ~ShapeData();
  ShapeData(const ShapeData&) = delete;
  ShapeData& operator=(const ShapeData&) = delete;

  static std::unique_ptr<ShapeData> CreateFull(int32_t parts, ShapeType type,
                                               const platform::components::StringList* tags);
  static std::unique_ptr<ShapeData> CreateEmpty(ShapeType type,
                                                const platform::components::StringList* tags);
  static std::unique_ptr<ShapeData> CreatePoly(ShapeType type,
                                               const platform::components::StringList* tags,
                                               int32_t points);
  static std::unique_ptr<ShapeData> CreateRect(const platform::components::StringList* tags,
                                               ShapeType type, const DoubleRect& r);
  static std::unique_ptr<ShapeData> CreatePoint(const platform::components::StringList* tags,
                                                double x, double y);

  const DoublePointMatrix& Data() const { return data_; }
  DoublePointMatrix& Data() { return data_; }
  ShapeType GetShapeType() const { return shapeType_; }
  const foundation::RectF& WidestPartBounds() const { return widestPartBounds_; }
  const foundation::PointF& ShapeCenter() const { return shapeCenter_; }
  platform::components::StringList& Tags() const { return *tags_; }
  platform::graphics::Picture* GetPicture() const { return picture_.get(); }
  platform::fonts::Font* GetFont() const { return font_.get(); }
  platform::components::StringList* LegendText() const { return legendText_.get(); }
  bool ConstrainProportions() const { return constrainProportions_; }
  void SetConstrainProportions(bool on) { constrainProportions_ = on; }
  const String& TemplateName() const { return templateName_; }
  void SetTemplateName(const String& name) { templateName_ = name; }

  // Part 0, point 0; the rectangle of part 0's two points.
  DoublePoint Point() const;
  DoubleRect Rect() const;
  int32_t MultiPointCount() const { return MultiLineCount(0); }
  void SetMultiPointCount(int32_t count) { SetMultiLineCount(0, count); }
  DoublePoint MultiPoint(int32_t i) const { return MultiLine(0, i); }
  void SetMultiPoint(int32_t i, const DoublePoint& p) { SetMultiLine(0, i, p); }
  int32_t PartCount() const { return static_cast<int32_t>(data_.size()); }
  void SetPartCount(int32_t count);
  DoublePoint MultiLine(int32_t part, int32_t point) const;
  void SetMultiLine(int32_t part, int32_t point, const DoublePoint& p);
  int32_t MultiLineCount(int32_t part) const;
  void SetMultiLineCount(int32_t part, int32_t count);

  void AddPart(int32_t points);
  void GetPolyPoints(DoublePointArray& points, int32_t part) const;
  // The value of the tag (names without regard to case; empty when absent).
  String GetLegend(StringView name) const;
  // Appends every tag name; whether there were tags.
  bool IsGetColumnList(platform::components::StringList& list) const;
  // Some part of more than two points ends where it starts.
  bool IsClosed() const;
  bool IsMercatorSuitable() const;
  // The widest part's bounds and the centre; data without points keeps empty bounds.
  void CalcBounds();

  void ReadData(platform::components::Reader& reader);
  void WriteData(platform::components::Writer& writer) const;
  void ReadTags(platform::components::Reader& reader);
  void WriteTags(platform::components::Writer& writer) const;

 private:
  DoublePointMatrix data_;
  ShapeType shapeType_ = ShapeType::stNone;
  foundation::RectF widestPartBounds_;
  foundation::PointF shapeCenter_;
  std::unique_ptr<platform::graphics::Picture> picture_;
  bool constrainProportions_ = false;
  std::unique_ptr<platform::fonts::Font> font_;
  std::unique_ptr<platform::components::StringList> legendText_;
  String templateName_;
  std::unique_ptr<platform::components::StringList> tags_;
};

// A legend font in the shape stream: a 92-byte logical-font record (height, weight,
// italic, underline, strike-out, character set, a 32-character face name) and the colour.
std::vector<uint8_t> EncodeLegendFont(const platform::fonts::Font& font);
// Raises platform::components::ReadError for a record shorter than 92 bytes.
void DecodeLegendFont(std::span<const uint8_t> bytes, platform::fonts::Font& font);

// What the file readers' elements share: attribute tags.
class AbstractTaggedElement {
 public:
  virtual ~AbstractTaggedElement() = default;
  virtual platform::components::StringList& Tags() = 0;

  // Appends "name=value" (the list's name-value separator).
  void AddTag(StringView name, StringView value);
  // Every layer tag (a tag name) names one of the element's tags; true when there are none.
  bool IsHaveAllTags(const platform::components::StringList& layerTags);
  // Some layer tag names one of the element's tags, or there are none.
  bool IsHaveAnyTag(const platform::components::StringList& layerTags);
};

class TaggedElement : public AbstractTaggedElement {
 public:
  platform::components::StringList& Tags() override { return tags_; }

 private:
  platform::components::StringList tags_;
};

// The base of the map file readers: the file's own bounds where its format gives them.
class AbstractMapFile {
 public:
  virtual ~AbstractMapFile() = default;
  double Xmin() const { return xMin_; }
  double Ymin() const { return yMin_; }
  double Xmax() const { return xMax_; }
  double Ymax() const { return yMax_; }
  // Whether the file gave bounds of its own.
  bool IsValidBounds() const { return validBounds_; }

 protected:
  // The union of the bounds so far with these.
  void IncludeBounds(double minX, double minY, double maxX, double maxY);
  double xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  bool validBounds_ = false;
};

// One shape: its data (owned) and its adjustments: a zoom about its centre and offsets in
// canvas units, and the analytical value a layer gives it (NaN: none).
class Shape : public platform::components::Persistent {
 public:
  Shape();
  ~Shape() override;
  String ClassName() const override { return u"TShape"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Zoom 1, offsets 0, no value.
  virtual void Clear();

  long double Value() const { return value_; }
  void SetValue(long double v) { value_ = v; }
  bool IsValueEmpty() const;
  ShapeType GetShapeType() const;
  int32_t PartCount() const;
  foundation::PointF ShapeCenter() const;
  ShapeData* GetShapeData() const { return shapeData_.get(); }
  void SetShapeData(std::unique_ptr<ShapeData> data) { shapeData_ = std::move(data); }
  long double OffsetX() const { return offsetX_; }
  void SetOffsetX(long double v) { offsetX_ = v; }
  long double OffsetY() const { return offsetY_; }
  void SetOffsetY(long double v) { offsetY_ = v; }
  long double Zoom() const { return zoom_; }
  void SetZoom(long double v) { zoom_ = v; }
  long double CenterOffsetX() const { return centerOffsetX_; }
  void SetCenterOffsetX(long double v) { centerOffsetX_ = v; }
  long double CenterOffsetY() const { return centerOffsetY_; }
  void SetCenterOffsetY(long double v) { centerOffsetY_ = v; }
  platform::components::StringList* ShapeTags() const;

  String GetLegend(StringView name) const;
  bool IsMercatorSuitable() const;

  // The adjustments and tags.
  void Read(platform::components::Reader& reader);
  void Write(platform::components::Writer& writer) const;
  void ReadData(platform::components::Reader& reader);
  void WriteData(platform::components::Writer& writer) const;

 private:
  long double zoom_ = 1;
  long double centerOffsetX_ = 0, centerOffsetY_ = 0;
  long double offsetX_ = 0, offsetY_ = 0;
  long double value_;
  std::unique_ptr<ShapeData> shapeData_;
};

// A shape whose zoom and offsets the designer edits.
class AdjustableShape : public Shape {
 public:
  String ClassName() const override { return u"TAdjustableShape"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// The default look of a layer's shapes.
class ShapeStyle : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TShapeStyle"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  uint32_t BorderColor = 0;
  uint8_t BorderStyle = 0;  // a platform::graphics::PenStyle
  int32_t BorderWidth = 1;
  uint32_t FillColor = 0xFFFFFF;
  long double PointSize = 10;

  void TunePen(platform::graphics::Pen& pen) const;
};

// An owning list of shapes over the view's converter (not owned), with the map rectangle.
class ShapeList {
 public:
  explicit ShapeList(MapToCanvasCoordinateConverter* converter);
  virtual ~ShapeList();
  ShapeList(const ShapeList&) = delete;
  ShapeList& operator=(const ShapeList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(shapes_.size()); }
  Shape* GetShape(int32_t index) const { return shapes_.at(static_cast<size_t>(index)).get(); }
  // Frees the shape that was there.
  void SetShape(int32_t index, std::unique_ptr<Shape> shape);
  void Delete(int32_t index);
  void Clear() { shapes_.clear(); }
  int32_t IndexOf(const Shape* shape) const;
  // Exchanges the shapes of two lists (the map editor's copy).
  void Swap(ShapeList& other) { shapes_.swap(other.shapes_); }

  bool EmbeddedData() const { return embeddedData_; }
  void SetEmbeddedData(bool on) { embeddedData_ = on; }
  bool GetAdjustableShape() const { return adjustableShape_; }
  void SetAdjustableShape(bool on) { adjustableShape_ = on; }
  MapToCanvasCoordinateConverter* Converter() const { return converter_; }

  // Takes the data, computes its bounds and answers the new shape's index.
  int32_t AddShapeData(std::unique_ptr<ShapeData> data);
  void ReplaceShapeData(int32_t record, std::unique_ptr<ShapeData> data);
  void ClearValues();
  // The non-empty values in list order; whether there were any.
  bool IsGetValues(DoubleArray& values) const;
  void GetColumnList(platform::components::StringList& list) const;
  // The first shape whose tag `fieldName` equals `legend` exactly; record = Count() when none.
  bool IsHasLegend(StringView fieldName, StringView legend, int32_t& record) const;
  bool IsMercatorSuitable() const;
  bool IsValidMapRect(foundation::RectF& mapRect) const;
  void SetMapRect(long double xMin, long double xMax, long double yMin, long double yMax);
  // The points' bounds widened by 5% (at least 0.00001) on each side; invalid when empty.
  void SetMapRectByData();
  // The file's own bounds when it gave some, else the shapes' (SetMapRectByData).
  void SetMapRectFrom(const AbstractMapFile& file);

  // Canvas projections through the converter.
  foundation::PointF CanvasPoint(int32_t record) const;
  DoublePointArray CanvasPoly(int32_t record) const;
  DoublePointMatrix CanvasMatrix(int32_t record) const;
  DoubleRect CanvasRect(int32_t record) const;
  foundation::RectF CanvasWidestPartBounds(int32_t record) const;
  // One part as whole canvas pixels, thinned in map units then in pixels; false (points
  // untouched) when fewer than two points remain.
  bool IsCanvasPolyPoints(int32_t record, int32_t part, long double mapAccuracy,
                          long double pixelAccuracy, PointArray& polyPoints) const;
  // Canvas-space distance of p to the shape and whether the shape contains p.
  long double CanvasDistance(int32_t record, const foundation::PointF& p) const;
  bool IsInside(int32_t record, const foundation::PointF& p) const;

  // The stream form; a damaged stream raises platform::components::ReadError and leaves
  // the list as it was.
  void Read(platform::components::Reader& reader);
  void Write(platform::components::Writer& writer) const;
  void ReadDFM(core::Stream& stream);
  void WriteDFM(core::Stream& stream) const;
  // Appends a diagnostic dump of the shapes to the file.
  void SaveToTextFile(const String& fileName) const;

 protected:
  std::unique_ptr<Shape> NewShape() const;

 private:
  std::vector<std::unique_ptr<Shape>> shapes_;
  bool embeddedData_ = false;
  bool adjustableShape_ = false;
  long double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
  MapToCanvasCoordinateConverter* converter_;
  bool validMapRect_ = false;
};

// The text with ASCII letters lower-cased (map file names and element names).
String LowerMapAscii(StringView s);
// The name with its extension (from the last dot of the last segment) replaced by `ext`.
String ReplaceMapExtension(const String& fileName, StringView ext);

// Which reader's shape list loads a file, by its lower-cased extension.
enum class MapFileKind : uint8_t { None, OSM, GPX, ERSIShapefile, GeoJSON };
bool IsOSMFile(StringView fileName);
bool IsGPXFile(StringView fileName);
bool IsERSIShapeFile(StringView fileName);
bool IsGeoJSONFile(StringView fileName);
// Asked in the order OSM, GPX, shapefile, GeoJSON.
MapFileKind MapFileKindOf(StringView fileName);

}  // namespace qv::report
