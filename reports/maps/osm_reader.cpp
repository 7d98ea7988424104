// The OpenStreetMap reader, its file cache and its shape list.
#include "reports/maps/osm_reader.h"

#include <algorithm>
#include <filesystem>

#include "core/stream.h"
#include "reports/foundation/report_utils.h"
#include "reports/maps/map_xml_reader.h"

namespace qv::report {

namespace {

// Node ids compare without regard to ASCII case.
bool MapIdLess(StringView a, StringView b) {
  // Ids are compared as text, one UTF-16 unit at a time, not as numbers: "10" sorts before "9".
  // The sort in the OSMFile constructor and the search in FindNode must both use this order.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return x < y;
  }
  // With an equal common prefix the shorter id comes first, so "12" precedes "123".
  return a.size() < b.size();
}

}  // namespace

ShapeType OSMWay::GetShapeType() const {
  // This test must come first: a single reference is equal to itself and would otherwise pass as a
  // closed ring. References 5, 6, 7, 5 give a polygon and 5, 6, 7 a polyline; a way with no
  // references also ends up as a polyline.
  if (nodeRefs_.size() == 1) return ShapeType::stPoint;
  if (!nodeRefs_.empty() && nodeRefs_.front() == nodeRefs_.back()) return ShapeType::stPolygon;
  return ShapeType::stPolyLine;
}

void SumStringList::AddSum(StringView name) {
  const String key(name);
  const auto it = index_.find(key);
  if (it != index_.end()) {
    ++items_[it->second].second;
    return;
  }
  // The index holds positions in items_, so the size is taken before the new entry is appended:
  // the first name gets 0, the second 1.
  index_.emplace(key, items_.size());
  items_.emplace_back(key, 1);
}

void SumStringList::SortSum() {
  // Highest count first; names with equal counts keep the order in which they were first added.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // Sorting moves the entries, so the positions are rebuilt; with the old ones a later AddSum
  // would raise the count of another name.
  index_.clear();
  for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
}

OSMFile::OSMFile(const String& fileName, core::Stream* stream) {
  // Valid XML may leave out the declaration, as some OpenStreetMap exports do.
  MapXMLDocument document;
  // A given stream takes precedence, and the file name is then not opened.
  if (stream)
    document.InitMapXMLStream(*stream, false);
  else
    document.InitMapXMLFile(fileName, false);
  Read(document);
  document.DoneMapXMLFile();
  // Sorting waits until all nodes are in, since FindNode's binary search needs the whole list in
  // order.
  std::sort(nodes_.begin(), nodes_.end(),
            [](const NodeEntry& a, const NodeEntry& b) { return MapIdLess(a.Id, b.Id); });
}

void OSMFile::Read(MapXMLDocument& document) {
  auto number = [](const foundation::XMLItem& item, StringView name) {
    return static_cast<double>(foundation::TextToFloat(item.GetProp(name)));
  };
  while (true) {
    // A fresh item for each top-level element keeps just one subtree in memory at a time. Elements
    // other than bounds, node and way are read and dropped.
    foundation::XMLItem item;
    if (!document.IsReadItem(item)) break;
    const String name = LowerMapAscii(item.Name());
    if (name == u"bounds") {
      IncludeBounds(number(item, u"minlon"), number(item, u"minlat"), number(item, u"maxlon"),
                    number(item, u"maxlat"));
    } else if (name == u"node") {
      auto node = std::make_unique<OSMNode>(number(item, u"lat"), number(item, u"lon"));
      for (int32_t i = 0; i < item.Count(); ++i) {
        const foundation::XMLItem& child = *item[i];
        if (LowerMapAscii(child.Name()) != u"tag") continue;
        const String k = child.GetProp(u"k");
        node->AddTag(k, child.GetProp(u"v"));
        // Node and way tags share one tally, which counts keys whatever their values.
        sumTags_.AddSum(k);
      }
      nodes_.push_back({item.GetProp(u"id"), std::move(node)});
    } else if (name == u"way") {
      auto way = std::make_unique<OSMWay>();
      for (int32_t i = 0; i < item.Count(); ++i) {
        const foundation::XMLItem& child = *item[i];
        const String childName = LowerMapAscii(child.Name());
        if (childName == u"nd") {
          // Only the id is stored here; it is looked up when points are asked for, so a way may
          // stand before its nodes in the file.
          way->AddNodeRef(child.GetProp(u"ref"));
        } else if (childName == u"tag") {
          const String k = child.GetProp(u"k");
          way->AddTag(k, child.GetProp(u"v"));
          sumTags_.AddSum(k);
        }
      }
      ways_.push_back({item.GetProp(u"id"), std::move(way)});
    }
  }
}

const OSMNode* OSMFile::FindNode(StringView id) const {
  const auto it =
      std::lower_bound(nodes_.begin(), nodes_.end(), id,
                       [](const NodeEntry& e, StringView k) { return MapIdLess(e.Id, k); });
  // The search stops at the first id not less than the wanted one; if the wanted id is less than
  // that, it is absent.
  if (it == nodes_.end() || MapIdLess(id, it->Id)) return nullptr;
  return it->Node.get();
}

bool OSMFile::IsGetNodeAsPoint(int32_t way, int32_t node, DoublePoint& point) const {
  const OSMNode* n = FindNode(GetWays(way).GetNodes(node));
  if (!n) return false;
  // Longitude is x and latitude y, the reverse of the OSMNode constructor's order. When the node
  // is missing, the point keeps its old value.
  point = {n->Longitude(), n->Latitude()};
  return true;
}

String OSMFileList::FileKey(const String& fileName) {
  // Different spellings of one path, such as "a/../b.osm" and "b.osm", give the same key. With the
  // error code passed in, a path that cannot be resolved falls back to the name as given.
  std::error_code error;
  const std::filesystem::path p = std::filesystem::weakly_canonical(core::U8(fileName), error);
  return error ? fileName : core::U16(p.string());
}

void OSMFileList::AddFile(const String& fileName) {
  const String key = FileKey(fileName);
  if (files_.count(key)) return;
  // The file is parsed before it is entered, so a failed read throws and leaves no entry behind.
  auto file = std::make_unique<OSMFile>(fileName, nullptr);
  files_.emplace(key, std::move(file));
}

void OSMFileList::AddLink(const String& link, core::Stream& stream) {
  // Links are keyed by their exact text, and the stream is left unread when the link is already
  // present.
  if (files_.count(link)) return;
  auto file = std::make_unique<OSMFile>(link, &stream);
  files_.emplace(link, std::move(file));
}

OSMFile* OSMFileList::FileByName(const String& fileName) const {
  auto it = files_.find(FileKey(fileName));
  // The path key is tried first, then the plain name, which finds entries made by AddLink.
  if (it == files_.end()) it = files_.find(fileName);
  return it == files_.end() ? nullptr : it->second.get();
}

std::unique_ptr<OSMShapeList> OSMShapeList::CreateFromFile(
    const String& fileName, MapToCanvasCoordinateConverter* converter, const OSMFileList& files,
    const platform::components::StringList& layerTags) {
  OSMFile* file = files.FileByName(fileName);
  if (!file) throw core::Exception(u"The map file \"" + fileName + u"\" has not been read");
  auto list = std::make_unique<OSMShapeList>(converter);
  list->SetAdjustableShape(true);
  for (int32_t w = 0; w < file->CountOfWays(); ++w) {
    OSMWay& way = const_cast<OSMWay&>(file->GetWays(w));
    if (way.Count() == 0 || !way.IsHaveAnyTag(layerTags)) continue;  // no first reference
    auto data = ShapeData::CreateFull(1, way.GetShapeType(), &way.Tags());
    DoublePointArray& part = data->Data()[0];
    part.reserve(static_cast<size_t>(way.Count()));
    DoublePoint p;
    // References to nodes that the file lacks are left out: five references with two unknown give
    // three points, while the shape type still follows the references.
    for (int32_t n = 0; n < way.Count(); ++n)
      if (file->IsGetNodeAsPoint(w, n, p)) part.push_back(p);
    list->AddShapeData(std::move(data));
  }
  for (int32_t n = 0; n < file->CountOfNodes(); ++n) {
    OSMNode& node = const_cast<OSMNode&>(file->GetNodes(n));
    // Untagged nodes get no point shape of their own; they serve only as vertices of ways.
    if (node.Tags().Count() == 0 || !node.IsHaveAnyTag(layerTags)) continue;
    list->AddShapeData(ShapeData::CreatePoint(&node.Tags(), node.Longitude(), node.Latitude()));
  }
  list->SetMapRectFrom(*file);
  return list;
}

}  // namespace qv::report
