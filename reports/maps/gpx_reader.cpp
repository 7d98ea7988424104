// The GPX reader and its shape list.
#include "reports/maps/gpx_reader.h"

#include <algorithm>

#include "reports/foundation/report_utils.h"
#include "reports/maps/map_xml_reader.h"

namespace qv::report {

namespace {

// The attribute text goes through the same TextToFloat conversion as the GeoJSON coordinates.
double GpxNumber(const foundation::XMLItem& item, StringView name) {
  return static_cast<double>(foundation::TextToFloat(item.GetProp(name)));
}

// A point from "lat" and "lon"; every child becomes a tag of its name and text.
std::unique_ptr<GPXAnyPoint> ReadGpxPoint(const foundation::XMLItem& item) {
  auto point = std::make_unique<GPXAnyPoint>(GpxNumber(item, u"lat"), GpxNumber(item, u"lon"));
  for (int32_t i = 0; i < item.Count(); ++i) point->AddTag(item[i]->Name(), item[i]->Value());
  return point;
}

}  // namespace

// Clears the array first, so a caller can reuse one for several segments. The order is turned
// round from the GPXAnyPoint constructor: longitude goes to X and latitude to Y.
void GPXTrackSegment::GetSegmentPoints(DoublePointArray& points) const {
  points.clear();
  points.reserve(points_.size());
  for (const auto& p : points_) points.push_back({p->Longitude(), p->Latitude()});
}

// May run several times for one file, as the bounds can stand at the top level or inside the
// metadata.
void GPXFile::ReadBounds(const foundation::XMLItem& item) {
  const double minLon = GpxNumber(item, u"minlon"), minLat = GpxNumber(item, u"minlat");
  const double maxLon = GpxNumber(item, u"maxlon"), maxLat = GpxNumber(item, u"maxlat");
  IncludeBounds(minLon, minLat, maxLon, maxLat);
}

// Handles one item after another, each with its children at hand. A given stream wins, and the
// file name is then not used.
GPXFile::GPXFile(const String& fileName, core::Stream* stream) {
  MapXMLDocument document;
  if (stream)
    document.InitMapXMLStream(*stream);
  else
    document.InitMapXMLFile(fileName);
  while (true) {
    foundation::XMLItem item;
    if (!document.IsReadItem(item)) break;
    // Element names are compared in lower case, so "TRK" works like "trk"; tags keep the name as
    // written in the file.
    const String name = LowerMapAscii(item.Name());
    if (name == u"bounds") {
      ReadBounds(item);
    } else if (name == u"metadata") {
      for (int32_t i = 0; i < item.Count(); ++i)
        if (LowerMapAscii(item[i]->Name()) == u"bounds") ReadBounds(*item[i]);
    } else if (name == u"wpt") {
      wayPoints_.push_back(ReadGpxPoint(item));
    } else if (name == u"trk") {
      auto track = std::make_unique<GPXTrack>();
      for (int32_t i = 0; i < item.Count(); ++i) {
        const foundation::XMLItem& child = *item[i];
        // Any other child, such as a name or description, becomes a tag of the track. The same
        // rule applies one level down, where children that are not track points tag the segment.
        if (LowerMapAscii(child.Name()) != u"trkseg") {
          track->AddTag(child.Name(), child.Value());
          continue;
        }
        auto segment = std::make_unique<GPXTrackSegment>();
        for (int32_t j = 0; j < child.Count(); ++j) {
          const foundation::XMLItem& p = *child[j];
          if (LowerMapAscii(p.Name()) == u"trkpt")
            segment->TrackPoints().push_back(ReadGpxPoint(p));
          else
            segment->AddTag(p.Name(), p.Value());
        }
        // Segments are kept even without points, so Count() may exceed the number of parts the
        // shape list draws.
        track->Segments().push_back(std::move(segment));
      }
      tracks_.push_back(std::move(track));
    } else if (name == u"rte") {
      // A route has no segments of its own, so its points go into a single one. The shape list can
      // then treat routes and tracks alike, in the order the file has them.
      auto track = std::make_unique<GPXTrack>();
      auto segment = std::make_unique<GPXTrackSegment>();
      for (int32_t i = 0; i < item.Count(); ++i) {
        const foundation::XMLItem& child = *item[i];
        if (LowerMapAscii(child.Name()) == u"rtept")
          segment->TrackPoints().push_back(ReadGpxPoint(child));
        else
          track->AddTag(child.Name(), child.Value());
      }
      track->Segments().push_back(std::move(segment));
      tracks_.push_back(std::move(track));
    }
  }
  document.DoneMapXMLFile();
}

std::unique_ptr<GPXShapeList> GPXShapeList::CreateFromFile(
    const String& fileName, MapToCanvasCoordinateConverter* converter) {
  return CreateFromFile(GPXFile(fileName), converter);
}

std::unique_ptr<GPXShapeList> GPXShapeList::CreateFromFile(
    const GPXFile& file, MapToCanvasCoordinateConverter* converter) {
  auto list = std::make_unique<GPXShapeList>(converter);
  list->SetAdjustableShape(true);
  for (int32_t t = 0; t < file.CountOfTracks(); ++t) {
    GPXTrack& track = file.GetTracks(t);
    // Segments without points carry no geometry; a track left without any is skipped.
    std::vector<DoublePointArray> parts;
    for (int32_t s = 0; s < track.Count(); ++s) {
      DoublePointArray points;
      track.GetSegmentPoints(s, points);
      if (!points.empty()) parts.push_back(std::move(points));
    }
    if (parts.empty()) continue;
    // The type follows the parts that are left and not GetShapeType(), which counts empty segments
    // too. A track of three segments with two of them empty is one part here and becomes
    // stPolyLine, while GetShapeType() would answer stMultiPolyLine.
    auto data = ShapeData::CreateEmpty(
        parts.size() == 1 ? ShapeType::stPolyLine : ShapeType::stMultiPolyLine, &track.Tags());
    data->Data() = std::move(parts);
    list->AddShapeData(std::move(data));
  }
  for (int32_t w = 0; w < file.CountOfWayPoints(); ++w) {
    GPXAnyPoint& p = file.GetWayPoints(w);
    // The longitude comes first, as x, matching the order in the track points.
    list->AddShapeData(ShapeData::CreatePoint(&p.Tags(), p.Longitude(), p.Latitude()));
  }
  list->SetMapRectFrom(file);
  return list;
}

}  // namespace qv::report
