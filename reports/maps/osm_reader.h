// The OpenStreetMap reader: nodes and ways with their tags, the number of times each tag
// name occurs, the document's bounds; the per-view cache of read files; the shape list
// made of the ways and tagged nodes that carry a layer's tags.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "reports/maps/map_shapes.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

class OSMNode : public TaggedElement {
 public:
  OSMNode(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}
  double Latitude() const { return latitude_; }
  double Longitude() const { return longitude_; }

 private:
  double latitude_, longitude_;
};

class OSMWay : public TaggedElement {
 public:
  void AddNodeRef(StringView ref) { nodeRefs_.emplace_back(ref); }
  int32_t Count() const { return static_cast<int32_t>(nodeRefs_.size()); }
  const String& GetNodes(int32_t index) const { return nodeRefs_.at(static_cast<size_t>(index)); }
  // One reference: a point; the first equal to the last: a polygon; else a polyline.
  report::ShapeType GetShapeType() const;

 private:
  std::vector<String> nodeRefs_;
};

// Tag names with their number of occurrences.
class SumStringList {
 public:
  void AddSum(StringView name);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const String& Strings(int32_t index) const { return items_.at(static_cast<size_t>(index)).first; }
  int32_t GetSum(int32_t index) const { return items_.at(static_cast<size_t>(index)).second; }
  void SetSum(int32_t index, int32_t value) {
    items_.at(static_cast<size_t>(index)).second = value;
  }
  // Largest count first.
  void SortSum();

 private:
  std::vector<std::pair<String, int32_t>> items_;
  std::map<String, size_t> index_;
};

class OSMFile : public AbstractMapFile {
 public:
  // Reads the document from the stream when given, else from the file; errors propagate.
  OSMFile(const String& fileName, core::Stream* stream);
  int32_t CountOfNodes() const { return static_cast<int32_t>(nodes_.size()); }
  int32_t CountOfWays() const { return static_cast<int32_t>(ways_.size()); }
  // In id order.
  const OSMNode& GetNodes(int32_t index) const {
    return *nodes_.at(static_cast<size_t>(index)).Node;
  }
  const String& NodeId(int32_t index) const { return nodes_.at(static_cast<size_t>(index)).Id; }
  // In file order.
  const OSMWay& GetWays(int32_t index) const { return *ways_.at(static_cast<size_t>(index)).Way; }
  // The (longitude, latitude) of the way's node; false when the file lacks that node.
  bool IsGetNodeAsPoint(int32_t way, int32_t node, DoublePoint& point) const;
  const SumStringList& SumTags() const { return sumTags_; }

 private:
  void Read(class MapXMLDocument& document);
  const OSMNode* FindNode(StringView id) const;

  struct NodeEntry {
    String Id;
    std::unique_ptr<OSMNode> Node;
  };
  struct WayEntry {
    String Id;
    std::unique_ptr<OSMWay> Way;
  };
  std::vector<NodeEntry> nodes_;
  std::vector<WayEntry> ways_;
  SumStringList sumTags_;
};

// The OSM files a map view has read, by key: a file's canonical path (names on Linux are
// case-sensitive, so the key keeps its case) or a data link's text.
class OSMFileList {
 public:
  // Reads the file unless its key is present.
  void AddFile(const String& fileName);
  void AddLink(const String& link, core::Stream& stream);
  OSMFile* FileByName(const String& fileName) const;
  static String FileKey(const String& fileName);

 private:
  std::map<String, std::unique_ptr<OSMFile>> files_;
};

class OSMShapeList : public ShapeList {
 public:
  using ShapeList::ShapeList;
  static bool IsSupportedFile(StringView fileName) { return IsOSMFile(fileName); }
  // Ways first (in file order), then tagged nodes (in id order), each carrying a layer tag
  // (any when there are none); the map rectangle from the file's bounds or the data.
  static std::unique_ptr<OSMShapeList> CreateFromFile(
      const String& fileName, MapToCanvasCoordinateConverter* converter, const OSMFileList& files,
      const platform::components::StringList& layerTags);
};

}  // namespace qv::report
