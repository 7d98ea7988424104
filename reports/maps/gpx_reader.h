// The GPX reader: waypoints as tagged points, tracks as segments of tagged points, routes
// as tracks of one segment; the shape list of one line shape per track and route and one
// point per waypoint.
#pragma once

#include <memory>
#include <vector>

#include "reports/maps/map_shapes.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

class GPXAnyPoint : public TaggedElement {
 public:
  GPXAnyPoint(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}
  double Latitude() const { return latitude_; }
  double Longitude() const { return longitude_; }

 private:
  double latitude_, longitude_;
};

class GPXTrackSegment : public TaggedElement {
 public:
  std::vector<std::unique_ptr<GPXAnyPoint>>& TrackPoints() { return points_; }
  const std::vector<std::unique_ptr<GPXAnyPoint>>& TrackPoints() const { return points_; }
  // The points as (longitude, latitude).
  void GetSegmentPoints(DoublePointArray& points) const;

 private:
  std::vector<std::unique_ptr<GPXAnyPoint>> points_;
};

class GPXTrack : public TaggedElement {
 public:
  std::vector<std::unique_ptr<GPXTrackSegment>>& Segments() { return segments_; }
  int32_t Count() const { return static_cast<int32_t>(segments_.size()); }
  // One segment: a polyline; otherwise a multipolyline.
  report::ShapeType GetShapeType() const {
    return segments_.size() == 1 ? ShapeType::stPolyLine : ShapeType::stMultiPolyLine;
  }
  void GetSegmentPoints(int32_t segment, DoublePointArray& points) const {
    segments_.at(static_cast<size_t>(segment))->GetSegmentPoints(points);
  }

 private:
  std::vector<std::unique_ptr<GPXTrackSegment>> segments_;
};

class GPXFile : public AbstractMapFile {
 public:
  // From the stream when given, else from the file; errors of the file and the XML reader
  // propagate.
  explicit GPXFile(const String& fileName, core::Stream* stream = nullptr);
  int32_t CountOfWayPoints() const { return static_cast<int32_t>(wayPoints_.size()); }
  int32_t CountOfTracks() const { return static_cast<int32_t>(tracks_.size()); }
  GPXAnyPoint& GetWayPoints(int32_t i) const { return *wayPoints_.at(static_cast<size_t>(i)); }
  GPXTrack& GetTracks(int32_t i) const { return *tracks_.at(static_cast<size_t>(i)); }

 private:
  void ReadBounds(const foundation::XMLItem& item);

  std::vector<std::unique_ptr<GPXAnyPoint>> wayPoints_;
  std::vector<std::unique_ptr<GPXTrack>> tracks_;
};

class GPXShapeList : public ShapeList {
 public:
  using ShapeList::ShapeList;
  static bool IsSupportedFile(StringView fileName) { return IsGPXFile(fileName); }
  // Tracks and routes first, then waypoints; empty tracks and segments are skipped.
  static std::unique_ptr<GPXShapeList> CreateFromFile(const String& fileName,
                                                      MapToCanvasCoordinateConverter* converter);
  static std::unique_ptr<GPXShapeList> CreateFromFile(const GPXFile& file,
                                                      MapToCanvasCoordinateConverter* converter);
};

}  // namespace qv::report
