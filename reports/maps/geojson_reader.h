// The GeoJSON and TopoJSON reader: the document as a tree of typed objects (geometries,
// features, collections, topologies with their shared arcs), coordinates checked on the
// way, quantized TopoJSON decoded and lines stitched from arcs; the shape list of every
// geometry with the enclosing feature's properties (a topology geometry's own) as tags.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/maps/map_shapes.h"

namespace qv::report {

enum class GeoJSONType : uint8_t {
  gjtPoint,
  gjtMultiPoint,
  gjtLineString,
  gjtMultiLineString,
  gjtPolygon,
  gjtMultiPolygon,
  gjtGeometryCollection,
  gjtFeature,
  gjtFeatureCollection,
  gjtTopology
};

struct GeoJSONBBox {
  bool Defined = false;
  DoublePoint SouthWest, NorthEast;
};

struct GeoJSONTransform {
  bool Defined = false;
  DoublePoint Scale, Translate;
};

using DoublePointMatrix3D = std::vector<DoublePointMatrix>;

// One object of the tree. Geometries keep their coordinates as polygons of rings of
// positions (a point is one position, a line one ring, and so on); collections, features
// and topologies own their members, an empty entry standing for a dropped one.
class GeoJSONObject : public AbstractTaggedElement {
 public:
  GeoJSONObject(GeoJSONType type, GeoJSONObject* parent);
  ~GeoJSONObject() override;
  GeoJSONType GeoType() const { return type_; }
  bool IsValid() const { return valid_; }
  const GeoJSONBBox& BBox() const { return bbox_; }
  // Own properties without a parent or inside a topology, else the parent's tags.
  platform::components::StringList& Tags() override;
  platform::components::StringList& Properties() { return properties_; }
  GeoJSONObject* Parent() const { return parent_; }
  GeoJSONObject* Topology() const { return topology_; }

  // Geometry coordinates (see the class comment).
  const DoublePointMatrix3D& Positions() const { return positions_; }
  // Members of collections, the feature's geometry, the topology's objects.
  const std::vector<std::unique_ptr<GeoJSONObject>>& Members() const { return members_; }
  // A topology's arcs and transform.
  const DoublePointMatrix& Arcs() const { return arcs_; }
  const GeoJSONTransform& Transform() const { return transform_; }

 private:
  friend class GeoJSONBuilder;
  GeoJSONType type_;
  GeoJSONBBox bbox_;
  GeoJSONObject* parent_;
  platform::components::StringList properties_;
  bool valid_ = true;
  GeoJSONObject* topology_ = nullptr;
  DoublePointMatrix3D positions_;
  std::vector<std::unique_ptr<GeoJSONObject>> members_;
  DoublePointMatrix arcs_;
  GeoJSONTransform transform_;
};

class GeoJSONFile : public AbstractMapFile {
 public:
  // Reads the file; a missing file raises core::Exception, a number that does not
  // convert core::ConvertException, nesting deeper than 64 or more than 50,000,000
  // positions the reader's error (core::Exception).
  explicit GeoJSONFile(const String& fileName);
  // From text (UTF-8, or UTF-16 with its byte-order mark).
  static std::unique_ptr<GeoJSONFile> FromBytes(std::span<const uint8_t> bytes);
  ~GeoJSONFile() override;
  // Null when the text is no JSON object or its root has no known type or is invalid.
  GeoJSONObject* Root() const { return root_.get(); }

 private:
  GeoJSONFile() = default;
  void Parse(std::span<const uint8_t> bytes);
  std::unique_ptr<GeoJSONObject> root_;
};

class GeoJSONShapeList : public ShapeList {
 public:
  using ShapeList::ShapeList;
  static bool IsSupportedFile(StringView fileName) { return IsGeoJSONFile(fileName); }
  static std::unique_ptr<GeoJSONShapeList> CreateFromFile(
      const String& fileName, MapToCanvasCoordinateConverter* converter);
  static std::unique_ptr<GeoJSONShapeList> CreateFromFile(
      const GeoJSONFile& file, MapToCanvasCoordinateConverter* converter);

 private:
  void AddObject(GeoJSONObject& object);
};

}  // namespace qv::report
