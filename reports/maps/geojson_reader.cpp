// The GeoJSON and TopoJSON reader and its shape list.
#include "reports/maps/geojson_reader.h"

#include "platform/storage/json_document.h"

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/memory_budget.h"
#include "platform/text/encoding.h"
#include "reports/foundation/report_utils.h"

namespace qv::report {

namespace {

using JsonValue = platform::json::Value;

// The root is built at depth 0 and every nested Create call passes depth + 1, so depth 64 is still
// accepted and depth 65 throws. The limit bounds the recursion of Create, and with it that of the
// later walks over the finished tree.
constexpr int kMaxGeoJSONDepth = 64;
// The positions one file may make: as many points as the document's memory budget holds, with room
// for the growth of the arrays that take them.
constexpr int64_t kMaxGeoJSONPositions =
    static_cast<int64_t>(core::kDocumentMemoryBudget / (2 * sizeof(DoublePoint)));

// GeoTypeOf casts the index of a match straight to GeoJSONType, so the names must stay in the
// exact order of the enumerators: "Polygon" at index 4 is gjtPolygon. A new type has to be added
// at the same place in both.
const char* const kGeoJSONTypeNames[] = {
    "Point",        "MultiPoint",         "LineString", "MultiLineString",   "Polygon",
    "MultiPolygon", "GeometryCollection", "Feature",    "FeatureCollection", "Topology"};

JsonValue GeoMember(const JsonValue& object, const char* key) {
  return object.Member(key);
}

// A member of another kind is turned into an empty value, so callers need one truth test to cover
// both a missing and a mistyped array.
JsonValue GeoArray(const JsonValue& object, const char* key) {
  const JsonValue v = GeoMember(object, key);
  return v.IsArray() ? v : JsonValue();
}

// Returns false for a missing, non-text or unknown type and leaves the output untouched then, so
// callers must not read it after a failure. The comparison is case-sensitive: "point" is not a
// Point.
bool GeoTypeOf(const JsonValue& json, GeoJSONType& type) {
  const JsonValue t = GeoMember(json, "type");
  if (!t || !t.IsString()) return false;
  const std::string_view name = t.GetString();
  for (size_t i = 0; i < std::size(kGeoJSONTypeNames); ++i)
    if (name == kGeoJSONTypeNames[i]) {
      type = static_cast<GeoJSONType>(i);
      return true;
    }
  return false;
}

// Relies on the enum listing the geometries first and gjtGeometryCollection as the last of them; a
// geometry type added after it would be taken for a non-geometry.
bool IsGeoGeometry(GeoJSONType t) {
  return t <= GeoJSONType::gjtGeometryCollection;
}

// Numbers are parsed as their text, so a coordinate converts as written (and a property
// keeps its spelling).
String GeoText(const JsonValue& v) {
  // Parse asks for numbers as strings, so this branch serves both numbers and quoted text. Objects
  // and arrays fall through to the empty string below.
  if (v.IsString()) return core::U16(v.GetString());
  if (v.IsTrue()) return u"true";
  if (v.IsFalse()) return u"false";
  if (v.IsNull()) return u"null";
  return String();
}

}  // namespace

// The topology pointer is inherited at construction, so any depth of nesting below a topology
// reaches its arcs and transform without climbing the parents. Both pointers are non-owning; the
// parent owns the child through members_.
GeoJSONObject::GeoJSONObject(GeoJSONType type, GeoJSONObject* parent)
    : type_(type), parent_(parent) {
  if (parent) topology_ = parent->topology_;
}

GeoJSONObject::~GeoJSONObject() = default;

// Outside a topology the call climbs to the object that has no parent. Create gives the features
// of a collection no parent, so the climb from a geometry ends at its own feature and not at the
// collection.
platform::components::StringList& GeoJSONObject::Tags() {
  if (!parent_ || topology_) return properties_;
  return parent_->Tags();
}

// Builds the object tree from the parsed document.
class GeoJSONBuilder {
 public:
  std::unique_ptr<GeoJSONObject> Create(const JsonValue& json, GeoJSONObject* parent, int depth);

 private:
  bool Position(const JsonValue& v, DoublePoint& p);
  bool Positions(const JsonValue& v, size_t minimum, DoublePointArray& out);
  bool Lines(const JsonValue& v, size_t minimum, DoublePointMatrix& out);
  bool ArcLine(const GeoJSONObject& topology, const JsonValue& indexes, DoublePointArray& out);
  bool ArcLines(const GeoJSONObject& topology, const JsonValue& v, DoublePointMatrix& out);
  void Properties(const JsonValue& json, GeoJSONObject& object);
  // The total runs over the whole life of the builder, and Parse makes one builder per document.
  // Arc points count once when the arcs are read and again for each line stitched from them.
  void Count(size_t positions) {
    points_ += static_cast<int64_t>(positions);
    if (points_ > kMaxGeoJSONPositions)
      throw core::Exception(u"Too many positions in the map file");
  }
  int64_t points_ = 0;
};

// Takes [x, y] or [x, y, z] and ignores the third number. A wrong shape returns false, while a
// number that does not convert raises an exception and ends the whole read.
bool GeoJSONBuilder::Position(const JsonValue& v, DoublePoint& p) {
  if (!v.IsArray() || (v.Size() != 2 && v.Size() != 3)) return false;
  p.X = static_cast<double>(foundation::TextToFloat(GeoText(v[0])));
  p.Y = static_cast<double>(foundation::TextToFloat(GeoText(v[1])));
  return true;
}

bool GeoJSONBuilder::Positions(const JsonValue& v, size_t minimum, DoublePointArray& out) {
  if (!v.IsArray() || v.Size() < minimum) return false;
  // Counting comes before the resize, so an array over the limit is refused before memory is taken
  // for it.
  Count(v.Size());
  out.resize(v.Size());
  for (size_t i = 0; i < v.Size(); ++i)
    if (!Position(v[i], out[i])) return false;
  return true;
}

// Reads an array of position arrays, used for line parts, polygon rings and topology arcs. One bad
// or too short part fails the whole matrix; out may then be partly filled.
bool GeoJSONBuilder::Lines(const JsonValue& v, size_t minimum, DoublePointMatrix& out) {
  if (!v.IsArray()) return false;
  out.resize(v.Size());
  for (size_t i = 0; i < v.Size(); ++i)
    if (!Positions(v[i], minimum, out[i])) return false;
  return true;
}

// Joins the arcs named by indexes into one line, in two passes: the first checks the indexes and
// adds up the size, the second copies. The topology's arcs must already be decoded, because the
// points are copied as they stand.
bool GeoJSONBuilder::ArcLine(const GeoJSONObject& topology, const JsonValue& indexes,
                             DoublePointArray& out) {
  if (!indexes.IsArray()) return false;
  out.clear();
  const DoublePointMatrix& arcs = topology.Arcs();
  // The arcs by index (a negative one backward), counted whole before any is copied, so a
  // line that names one long arc many times is refused before it is made.
  std::vector<int64_t> refs(indexes.Size());
  size_t total = 0;
  for (size_t k = 0; k < indexes.Size(); ++k) {
    int64_t i = 0;
    try {
      // A text that is no integer makes the line invalid whether the conversion reports it by its
      // result or by an exception, so only this geometry is lost and not the file.
      if (!core::TryStrToInt64(GeoText(indexes[k]), i)) return false;
    } catch (const core::Exception&) {
      return false;
    }
    // Negative references count from -1 because 0 has no sign: -1 is arc 0 backward and -3 is arc
    // 2 backward.
    const int64_t arc = i < 0 ? -i - 1 : i;
    if (arc < 0 || arc >= static_cast<int64_t>(arcs.size())) return false;
    refs[k] = i;
    // Every arc after the first starts where the previous one ended.
    const size_t size = arcs[static_cast<size_t>(arc)].size(), skip = k > 0 ? 1 : 0;
    // Two arcs of 3 and 4 points give 3 + 3 = 6 points, as the shared joint is kept once. The
    // copying pass must skip by the same rule or the counted total would be wrong.
    if (size > skip) total += size - skip;
  }
  Count(total);
  out.reserve(total);
  for (size_t k = 0; k < refs.size(); ++k) {
    const bool backward = refs[k] < 0;
    const DoublePointArray& a = arcs[static_cast<size_t>(backward ? -refs[k] - 1 : refs[k])];
    const size_t skip = k > 0 ? 1 : 0;
    if (a.size() <= skip) continue;
    // Read backward, an arc begins with its last point, so the skipped joint is taken off the end.
    // For a second arc A, B, C named backward the loop adds B, then A.
    if (backward)
      for (size_t n = a.size() - skip; n-- > 0;) out.push_back(a[n]);
    else
      out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(skip), a.end());
  }
  return true;
}

bool GeoJSONBuilder::ArcLines(const GeoJSONObject& topology, const JsonValue& v,
                              DoublePointMatrix& out) {
  if (!v.IsArray()) return false;
  out.resize(v.Size());
  for (size_t i = 0; i < v.Size(); ++i)
    if (!ArcLine(topology, v[i], out[i])) return false;
  return true;
}

void GeoJSONBuilder::Properties(const JsonValue& json, GeoJSONObject& object) {
  const JsonValue p = GeoMember(json, "properties");
  if (!p || !p.IsObject()) return;
  for (size_t m = 0; m < p.MemberCount(); ++m) {
    const JsonValue value = p.MemberValue(m);
    // Tags hold plain text, so nested values have no place here. Empty strings are dropped as
    // well, while a null is kept as the text "null".
    if (value.IsObject() || value.IsArray()) continue;
    const String text = GeoText(value);
    if (text.empty()) continue;
    object.AddTag(core::U16(p.MemberName(m)), text);
  }
}

// Has two kinds of failure: null when the type or the bbox is unusable, and an object with valid_
// false when its content is. Callers must test for both. Exceptions, from the depth, the position
// limit or a number, pass through and abandon the whole tree.
std::unique_ptr<GeoJSONObject> GeoJSONBuilder::Create(const JsonValue& json, GeoJSONObject* parent,
                                                      int depth) {
  if (depth > kMaxGeoJSONDepth) throw core::Exception(u"The map file nests too deeply");
  GeoJSONType type;
  if (!json.IsObject() || !GeoTypeOf(json, type)) return nullptr;
  auto o = std::make_unique<GeoJSONObject>(type, parent);
  // A topology points to itself, which must be set before its children are made, since they copy
  // the pointer in their constructor.
  if (type == GeoJSONType::gjtTopology) o->topology_ = o.get();
  if (o->topology_ && type != GeoJSONType::gjtTopology) Properties(json, *o);
  if (const JsonValue b = GeoMember(json, "bbox")) {
    // A box of the wrong length makes Create return null, so the object is lost along with its
    // otherwise good content.
    if (!b.IsArray() || (b.Size() != 4 && b.Size() != 6)) return nullptr;
    const bool six = b.Size() == 6;
    auto n = [&](size_t i) { return static_cast<double>(foundation::TextToFloat(GeoText(b[i]))); };
    // With six numbers the corners are (0, 1) and (3, 4), passing over the heights at 2 and 5;
    // with four they are (0, 1) and (2, 3).
    o->bbox_ = {true, {n(0), n(1)}, {n(six ? 3 : 2), six ? n(4) : n(3)}};
  }
  // Null for the topology itself, so below this point a set pointer means "inside a topology":
  // lines and polygons then come from arcs instead of coordinates.
  GeoJSONObject* topology = o->topology_ != o.get() ? o->topology_ : nullptr;
  const JsonValue coords = GeoArray(json, "coordinates");
  const JsonValue arcs = GeoArray(json, "arcs");
  // Needed for points only. Lines and polygons in a topology are built from arcs that the topology
  // case has already scaled and moved. With scale 0.5 and translate 10, a stored 4 becomes 4 * 0.5
  // + 10 = 12.
  auto decode = [&](DoublePointArray& points) {
    if (!topology || !topology->transform_.Defined) return;
    const GeoJSONTransform& t = topology->transform_;
    for (DoublePoint& p : points)
      p = {p.X * t.Scale.X + t.Translate.X, p.Y * t.Scale.Y + t.Translate.Y};
  };
  bool ok = true;
  switch (type) {
    case GeoJSONType::gjtPoint: {
      DoublePoint p;
      ok = coords && Position(coords, p);
      o->positions_ = {{{p}}};
      decode(o->positions_[0][0]);
      break;
    }
    case GeoJSONType::gjtMultiPoint:
      o->positions_ = {{{}}};
      ok = coords && Positions(coords, 0, o->positions_[0][0]);
      decode(o->positions_[0][0]);
      break;
    case GeoJSONType::gjtLineString:
      o->positions_ = {{{}}};
      // Plain coordinates need at least two positions, whereas a line from arcs gets no check of
      // its own, as each arc was already required to have two.
      ok = topology ? arcs && ArcLine(*topology, arcs, o->positions_[0][0])
                    : coords && Positions(coords, 2, o->positions_[0][0]);
      break;
    case GeoJSONType::gjtMultiLineString:
    case GeoJSONType::gjtPolygon:
      o->positions_ = {{}};
      // A ring needs four positions because its last repeats its first, so a triangle is A, B, C,
      // A; a line part needs two.
      ok = topology
               ? arcs && ArcLines(*topology, arcs, o->positions_[0])
               : coords && Lines(coords, type == GeoJSONType::gjtPolygon ? 4 : 2, o->positions_[0]);
      break;
    case GeoJSONType::gjtMultiPolygon: {
      const JsonValue source = topology ? arcs : coords;
      ok = static_cast<bool>(source);
      if (!ok) break;
      o->positions_.resize(source.Size());
      // One bad polygon stops the loop and invalidates the whole multipolygon, unlike the
      // collections below, which drop a bad member and go on.
      for (size_t i = 0; ok && i < source.Size(); ++i)
        ok = topology ? ArcLines(*topology, source[i], o->positions_[i])
                      : Lines(source[i], 4, o->positions_[i]);
      break;
    }
    case GeoJSONType::gjtGeometryCollection: {
      const JsonValue g = GeoArray(json, "geometries");
      ok = static_cast<bool>(g);
      for (size_t i = 0; ok && i < g.Size(); ++i) {
        auto child = Create(g[i], o.get(), depth + 1);
        // Collections may nest, since gjtGeometryCollection counts as a geometry. A rejected child
        // becomes a null entry, which keeps the members aligned with the source array and leaves
        // this object valid.
        if (child && (!IsGeoGeometry(child->type_) || !child->valid_)) child.reset();
        o->members_.push_back(std::move(child));
      }
      break;
    }
    case GeoJSONType::gjtFeature: {
      std::unique_ptr<GeoJSONObject> geometry;
      if (const JsonValue g = GeoMember(json, "geometry"); g && g.IsObject()) {
        geometry = Create(g, o.get(), depth + 1);
        if (geometry && (!IsGeoGeometry(geometry->type_) || !geometry->valid_)) geometry.reset();
      }
      // Added even when null, so a feature always has exactly one member, and one without a usable
      // geometry still stays valid with its properties.
      o->members_.push_back(std::move(geometry));
      Properties(json, *o);
      break;
    }
    case GeoJSONType::gjtFeatureCollection: {
      const JsonValue f = GeoArray(json, "features");
      ok = static_cast<bool>(f);
      for (size_t i = 0; ok && i < f.Size(); ++i) {
        // No parent is passed, so that Tags() of the feature and its geometry stops at the
        // feature's own properties. Ownership still lies with this collection through members_.
        auto child = Create(f[i], nullptr, depth + 1);
        if (child && (IsGeoGeometry(child->type_) || !child->valid_)) child.reset();
        o->members_.push_back(std::move(child));
      }
      break;
    }
    case GeoJSONType::gjtTopology: {
      if (const JsonValue t = GeoMember(json, "transform"); t && t.IsObject()) {
        const JsonValue scale = GeoMember(t, "scale");
        const JsonValue translate = GeoMember(t, "translate");
        ok = scale && translate && Position(translate, o->transform_.Translate);
        o->transform_.Defined = ok && Position(scale, o->transform_.Scale);
      }
      // Arcs are read and decoded before the objects below, whose lines copy from arcs_ and whose
      // points use transform_. Changing the order would leave the lines without arcs to refer to.
      ok = ok && arcs && Lines(arcs, 2, o->arcs_);
      if (ok && o->transform_.Defined) {
        const GeoJSONTransform& t = o->transform_;
        for (DoublePointArray& arc : o->arcs_) {
          DoublePoint previous{};
          for (size_t i = 0; i < arc.size(); ++i) {
            const DoublePoint q = arc[i];
            // The first position of an arc is absolute and each later one is a step from its
            // predecessor. With scale 0.5 and translate 10, stored x values 4, 2, 2 become 12, 13,
            // 14; previous therefore holds the decoded point, and translate enters only once.
            arc[i] =
                i == 0
                    ? DoublePoint{q.X * t.Scale.X + t.Translate.X, q.Y * t.Scale.Y + t.Translate.Y}
                    : DoublePoint{q.X * t.Scale.X + previous.X, q.Y * t.Scale.Y + previous.Y};
            previous = arc[i];
          }
        }
      }
      const JsonValue objects = GeoMember(json, "objects");
      ok = ok && objects && objects.IsObject();
      if (ok)
        for (size_t m = 0; m < objects.MemberCount(); ++m) {
          auto child = Create(objects.MemberValue(m), o.get(), depth + 1);
          // Unlike the collections, a topology accepts members of any known type.
          if (child && !child->valid_) child.reset();
          o->members_.push_back(std::move(child));
        }
      break;
    }
  }
  o->valid_ = ok;
  return o;
}

// ---- the file

GeoJSONFile::~GeoJSONFile() = default;

GeoJSONFile::GeoJSONFile(const String& fileName) {
  Parse(core::ReadFileBytes(fileName));
}

std::unique_ptr<GeoJSONFile> GeoJSONFile::FromBytes(std::span<const uint8_t> bytes) {
  // The default constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<GeoJSONFile> file(new GeoJSONFile());
  file->Parse(bytes);
  return file;
}

void GeoJSONFile::Parse(std::span<const uint8_t> bytes) {
  // UTF-8 without a byte-order mark; UTF-16 by its mark.
  std::string text;
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const platform::text::Encoding& e = bytes[0] == 0xFF
                                            ? platform::text::Encoding::Unicode()
                                            : platform::text::Encoding::BigEndianUnicode();
    text = core::U8(e.GetString(bytes.subspan(2)));
  } else {
    // A leading UTF-8 mark is cut off so that the parser sees the JSON from its first character.
    const size_t skip =
        bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    text.assign(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
  }
  platform::json::Document doc;
  // Text that does not parse or has no object at its root is not an error here: the file simply
  // ends up with a null Root().
  if (!doc.Parse(text, {.NumbersAsStrings = true}) || !doc.Root().IsObject()) return;
  GeoJSONBuilder builder;
  root_ = builder.Create(doc.Root(), nullptr, 0);
  if (root_ && !root_->IsValid()) root_.reset();
  if (root_ && root_->BBox().Defined) {
    const GeoJSONBBox& b = root_->BBox();
    // The corners are put in order, so x values 10 and -5 give the range -5 to 10. Only the root's
    // box is used, and only after an invalid root has been dropped.
    xMin_ = std::min(b.SouthWest.X, b.NorthEast.X), xMax_ = std::max(b.SouthWest.X, b.NorthEast.X);
    yMin_ = std::min(b.SouthWest.Y, b.NorthEast.Y), yMax_ = std::max(b.SouthWest.Y, b.NorthEast.Y);
    validBounds_ = true;
  }
}

// ---- the shape list

void GeoJSONShapeList::AddObject(GeoJSONObject& o) {
  // The parts are taken by value, so the coordinates are copied out of the tree and the file
  // object can serve for further shape lists.
  auto add = [&](ShapeType type, DoublePointMatrix parts) {
    auto data = ShapeData::CreateEmpty(type, &o.Tags());
    data->Data() = std::move(parts);
    AddShapeData(std::move(data));
  };
  const DoublePointMatrix3D& p = o.Positions();
  switch (o.GeoType()) {
    case GeoJSONType::gjtPoint:
      // The fixed indexes hold because Create stores exactly one position for a point.
      AddShapeData(ShapeData::CreatePoint(&o.Tags(), p[0][0][0].X, p[0][0][0].Y));
      break;
    case GeoJSONType::gjtMultiPoint:
      add(ShapeType::stMultiPoint, p[0]);
      break;
    case GeoJSONType::gjtLineString:
      add(ShapeType::stPolyLine, p[0]);
      break;
    case GeoJSONType::gjtMultiLineString:
      add(ShapeType::stMultiPolyLine, p[0]);
      break;
    case GeoJSONType::gjtPolygon:
      // The first ring is the outline and further ones are holes, so a single ring is a plain
      // polygon, and an outline with one hole is already stMultiPolygon.
      add(p[0].size() < 2 ? ShapeType::stPolygon : ShapeType::stMultiPolygon, p[0]);
      break;
    case GeoJSONType::gjtMultiPolygon:
      // Each polygon becomes a shape of its own, all of them made with the same tags.
      for (const DoublePointMatrix& polygon : p)
        add(polygon.size() < 2 ? ShapeType::stPolygon : ShapeType::stMultiPolygon, polygon);
      break;
    default:
      // Collections, features and topologies add no shape themselves; the walk goes down to their
      // geometries and passes over the null entries left for dropped members.
      for (const auto& member : o.Members())
        if (member) AddObject(*member);
      break;
  }
}

std::unique_ptr<GeoJSONShapeList> GeoJSONShapeList::CreateFromFile(
    const String& fileName, MapToCanvasCoordinateConverter* converter) {
  return CreateFromFile(GeoJSONFile(fileName), converter);
}

std::unique_ptr<GeoJSONShapeList> GeoJSONShapeList::CreateFromFile(
    const GeoJSONFile& file, MapToCanvasCoordinateConverter* converter) {
  auto list = std::make_unique<GeoJSONShapeList>(converter);
  list->SetAdjustableShape(true);
  // Without a usable root the result is an empty list, not null.
  if (file.Root()) list->AddObject(*file.Root());
  list->SetMapRectFrom(file);
  return list;
}

}  // namespace qv::report
