// The ESRI shapefile reader: every record of the main file as a typed record (points,
// polylines, polygons, multipoints, their Z and M forms, multipatches), the header's
// bounds, the dBASE table beside it; the shape list of the point, polyline, polygon and
// multipoint records, tagged with their table rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "reports/maps/dbase_reader.h"
#include "reports/maps/map_shapes.h"

namespace qv::report {

struct ERSIBox {
  double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
};

// One record: its shape type and its parts of points (a point is one part of one point; a
// multipoint one part of all points); the Z and M forms add their ranges and one value per
// point (empty where the record leaves its optional measures out), a multipatch its part
// types.
struct ERSIRecord {
  int32_t RecordNumber = 0;
  int32_t ShapeType = 0;
  ERSIBox Box;
  DoublePointMatrix Parts;
  double ZMin = 0, ZMax = 0, MMin = 0, MMax = 0;
  std::vector<double> PointsZ, PointsM;
  std::vector<int32_t> PartTypes;
  int32_t NumPoints() const;
};

class ERSIShapeFile : public AbstractMapFile {
 public:
  // Reads the ".shp" and the ".dbf" beside it (a missing one raises core::Exception); a
  // damaged file (a record cut off or reaching past the file, a content length below two
  // words, counts the content cannot hold, part starts not ascending below the point
  // count) raises the reader's error.
  explicit ERSIShapeFile(const String& fileName);
  // The same over the two files' bytes and the ".cpg" text.
  ERSIShapeFile(std::span<const uint8_t> main, std::span<const uint8_t> table, StringView cpg);

  int32_t RecordCount() const { return static_cast<int32_t>(records_.size()); }
  const ERSIRecord& Record(int32_t i) const { return records_.at(static_cast<size_t>(i)); }
  int32_t GetERSIShapeType(int32_t i) const { return Record(i).ShapeType; }
  // The record accessors by kind; a record of another kind raises
  // core::InvalidCastException. A point record (type 1):
  DoublePoint GetPoint(int32_t iRecord) const;
  // Multipoints (8, 18, 28):
  int32_t GetMultiPointCount(int32_t iRecord) const;
  DoublePoint GetMultiPoint(int32_t iRecord, int32_t iPoint) const;
  // Polylines and polygons with their Z and M forms (3, 5, 13, 15, 23, 25); a point counted
  // from its part's start.
  int32_t GetPolyPartsCount(int32_t iRecord) const;
  int32_t GetPolyPointsCount(int32_t iRecord, int32_t iPart) const;
  DoublePoint GetPolyPoint(int32_t iRecord, int32_t iPart, int32_t iPoint) const;
  void GetPartPoints(DoublePointArray& partPoints, int32_t iRecord, int32_t iPart) const;
  // The header's Z and M ranges.
  double Zmin() const { return zMin_; }
  double Zmax() const { return zMax_; }
  double Mmin() const { return mMin_; }
  double Mmax() const { return mMax_; }
  const ERSIDBFFile& Table() const { return *table_; }
  double XRange() const { return xMax_ - xMin_; }
  double YRange() const { return yMax_ - yMin_; }

 private:
  void ReadMain(std::span<const uint8_t> main);
  const ERSIRecord& RecordOfKind(int32_t iRecord, std::initializer_list<int32_t> types) const;
  double zMin_ = 0, zMax_ = 0, mMin_ = 0, mMax_ = 0;
  std::vector<ERSIRecord> records_;
  std::unique_ptr<ERSIDBFFile> table_;
};

class ERSIShapeList : public ShapeList {
 public:
  using ShapeList::ShapeList;
  static bool IsSupportedFile(StringView fileName) { return IsERSIShapeFile(fileName); }
  static std::unique_ptr<ERSIShapeList> CreateFromFile(const String& fileName,
                                                       MapToCanvasCoordinateConverter* converter);
  static std::unique_ptr<ERSIShapeList> CreateFromFile(const ERSIShapeFile& file,
                                                       MapToCanvasCoordinateConverter* converter);
};

}  // namespace qv::report
