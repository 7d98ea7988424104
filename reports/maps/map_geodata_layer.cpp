// The geodata layer and its WKT and WKB readers.
#include "reports/maps/map_geodata_layer.h"

#include <cstring>

#include "core/exception.h"
#include "core/memory_budget.h"
#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/text/variant_rules.h"
#include "reports/foundation/report_utils.h"
#include "reports/maps/map_view.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// The points one value may make: as many as the document's memory budget holds, with room
// for the growth of the arrays that take them.
constexpr int64_t kMaxGeodataPoints =
    static_cast<int64_t>(core::kDocumentMemoryBudget / (2 * sizeof(DoublePoint)));

[[noreturn]] void RaiseUnknownGeometry(StringView what) {
  throw core::Exception(u"Unknown Geometry: " + String(what));
}

[[noreturn]] void RaiseGeodataReadError() {
  throw core::Exception(u"Stream read error");
}

// The WKT reader over one- or two-byte characters (the low byte of a two-byte unit).
class ReaderWKT {
 public:
  // The constructor reads the first character at once, so c_ is already taken from the stream and
  // Position() stands just past it. The other methods count on this one character of lookahead.
  ReaderWKT(core::Stream& stream, bool wide) : stream_(stream), wide_(wide) {
    stream_.SetPosition(0);
    Next();
  }
  bool AtEnd() const { return atEnd_; }
  char Current() const { return c_; }
  void Next() {
    uint8_t b[2] = {0, 0};
    const int64_t n = wide_ ? 2 : 1;
    // A whole unit must be left: a wide text with an odd byte at its end stops before that byte.
    // At the end c_ becomes 0, which none of the character tests accept.
    if (stream_.Position() + n > stream_.Size()) {
      atEnd_ = true;
      c_ = 0;
      return;
    }
    stream_.ReadBuffer(b, n);
    c_ = static_cast<char>(b[0]);
  }
  void SkipUntil(bool (*accept)(char)) {
    while (!atEnd_ && !accept(c_)) Next();
  }
  // Stops on the first character that is not accepted and leaves it in c_, so the caller can test
  // what ended the run.
  std::string ReadWhile(bool (*accept)(char)) {
    std::string s;
    while (!atEnd_ && accept(c_)) {
      s.push_back(c_);
      Next();
    }
    return s;
  }
  // A comma followed by a digit right after the value's first number (where WKT wants a
  // blank before the second coordinate) marks a text written with comma decimals: from then
  // on such a comma continues the number it follows, while a comma before a blank or a
  // parenthesis still separates points.
  double ReadDouble() {
    // Everything before the number is passed over here, so blanks, the comma between points and
    // opening parentheses need no handling by the callers.
    SkipUntil(IsNumberChar);
    std::string text = ReadWhile(IsNumberChar);
    // In "30,5 10,25" the first number is "30" with a comma and a digit behind it, so the texts
    // read are "30,5" and "10,25". In "30 10,40 20" a blank follows the first number, the mode
    // stays off, and the comma after 10 separates two points. A number that already has a point is
    // not continued.
    if (c_ == ',' && text.find('.') == std::string::npos && (commaDecimals_ || firstNumber_) &&
        PeekIsDigit()) {
      commaDecimals_ = true;
      Next();
      // Only digits may follow the decimal comma, so the next comma, sign or blank ends the
      // number.
      text += ',' + ReadWhile(IsDigit);
    }
    // Cleared after the first number of the value, so no later number can switch the comma mode
    // on; it can only make use of it.
    firstNumber_ = false;
    return static_cast<double>(foundation::TextToFloat(core::U16(text)));
  }
  DoublePoint ReadPoint() {
    // x is read in a statement of its own because the text gives it first; the second read then
    // takes y from where the first one stopped.
    const double x = ReadDouble();
    return {x, ReadDouble()};
  }
  // Points up to the end or the next ")".
  DoublePointArray ReadPointArray() {
    DoublePointArray points;
    while (!atEnd_ && c_ != ')') {
      points.push_back(ReadPoint());
      // count_ belongs to the reader and is not reset per array, so the limit holds for the sum of
      // all rings read through here, not for each ring alone.
      if (++count_ > kMaxGeodataPoints) throw core::Exception(u"Too many points in the geometry");
    }
    return points;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsOpen(char c) { return c == '('; }
  // A comma separates points, so it is no part of a number.
  static bool IsNumberChar(char c) {
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
  }

 private:
  // Whether the character after the current one is a digit; the position is kept.
  bool PeekIsDigit() {
    // The current character has already been taken, so reading at Position() gives the one after
    // it. Setting the position back keeps the following Next() on that same character.
    const int64_t at = stream_.Position();
    const int64_t n = wide_ ? 2 : 1;
    if (at + n > stream_.Size()) return false;
    uint8_t b[2] = {0, 0};
    stream_.ReadBuffer(b, n);
    stream_.SetPosition(at);
    return IsDigit(static_cast<char>(b[0]));
  }
  core::Stream& stream_;
  bool wide_;
  bool atEnd_ = false;
  char c_ = 0;
  int64_t count_ = 0;
  bool firstNumber_ = true;
  bool commaDecimals_ = false;
};

// Rings as parts, each followed by one step, up to the end or ")".
void ReadWKTRings(ReaderWKT& r, ShapeData& data) {
  // Entered with the outer parenthesis already passed. For "(0 0,4 0,0 0),(1 1,2 1,1 1))"
  // ReadPointArray passes the ring's "(", and stops on its ")", the step below leaves that, the
  // separators are skipped, and the loop sees either the next "(" or the closing ")".
  while (!r.AtEnd() && r.Current() != ')') {
    data.Data().push_back(r.ReadPointArray());
    r.Next();
    // Blanks must go as well as commas: the loop test looks for ")" exactly, and a blank before
    // the closing parenthesis would otherwise start another ring.
    while (!r.AtEnd() && (r.Current() == ',' || r.Current() == ' ' || r.Current() == '\t' ||
                          r.Current() == '\r' || r.Current() == '\n'))
      r.Next();
  }
}

// The WKB reader: byte order per header, bounded counts.
class ReaderWKB {
 public:
  explicit ReaderWKB(core::Stream& stream) : stream_(stream) { stream_.SetPosition(0); }
  uint32_t ReadHeader() {
    // The order byte 0 means big-endian and any other value little-endian. The choice holds for
    // all reads up to the next header, so the members of a multi geometry may each have their own
    // order.
    uint8_t order = 0;
    Read(&order, 1);
    bigEndian_ = order == 0;
    return ReadUInt32();
  }
  uint32_t ReadUInt32() {
    uint8_t b[4];
    Read(b, 4);
    // The bytes are widened to uint32_t before the shift, because a byte promoted to int and
    // shifted by 24 could run into the sign bit.
    return bigEndian_ ? (uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3])
                      : (uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0]);
  }
  // A count of items of at least `bytesEach` bytes, held against the bytes left.
  uint32_t ReadCount(uint64_t bytesEach) {
    // Checked before any memory is taken: a count of 1000 points of 16 bytes needs 16000 bytes
    // left in the stream, or the read fails here. The product is made in 64 bits, where a 32-bit
    // count times these small sizes cannot overflow.
    const uint32_t n = ReadUInt32();
    if (uint64_t{n} * bytesEach > static_cast<uint64_t>(stream_.Size() - stream_.Position()))
      RaiseGeodataReadError();
    return n;
  }
  double ReadDouble() {
    uint8_t b[8];
    Read(b, 8);
    uint64_t u = 0;
    // The value is built from its most significant byte down: that is b[0] in big-endian data and
    // b[7] in little-endian data. The result does not depend on the byte order of the machine.
    for (int i = 0; i < 8; ++i) u = u << 8 | b[bigEndian_ ? i : 7 - i];
    double d = 0;
    // Copies the bit pattern into the double; a cast would convert the integer's value instead.
    std::memcpy(&d, &u, 8);
    return d;
  }
  DoublePoint ReadPoint() {
    const double x = ReadDouble();
    return {x, ReadDouble()};
  }
  DoublePointArray ReadPointArray() {
    // A point is two doubles of 8 bytes, hence 16. The array is created at its full size, which
    // the check in ReadCount has already bounded by the bytes left.
    DoublePointArray points(ReadCount(16));
    for (DoublePoint& p : points) p = ReadPoint();
    return points;
  }

 private:
  void Read(void* into, int64_t n) {
    // The length is tested before each read, so a value that ends early raises the read error
    // instead of yielding partly filled numbers.
    if (stream_.Position() + n > stream_.Size()) RaiseGeodataReadError();
    stream_.ReadBuffer(into, n);
  }
  core::Stream& stream_;
  bool bigEndian_ = false;
};

// Takes "$" with hexadecimal digits or a decimal number: "$00FF80" and "65408" give the same
// colour. On false `color` is left as it was, so a caller may keep a default in it.
bool ParseMapColor(const String& text, uint32_t& color) {
  const String t = core::Trim(text);
  if (t.empty()) return false;
  int64_t v = 0;
  if (t[0] == u'$') {
    // Nine characters are the "$" and eight digits, the most that fit 32 bits; a "$" alone is no
    // number.
    if (t.size() == 1 || t.size() > 9) return false;
    for (size_t i = 1; i < t.size(); ++i) {
      const char16_t c = t[i];
      const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
  } else if (!core::TryStrToInt64(t, v)) {
    return false;
  }
  // Keeps the low 32 bits of a decimal value, so -1 becomes 0xFFFFFFFF.
  color = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

void LoadWKTShape(core::Stream& stream, bool wideText, const pc::StringList& tags,
                  ShapeList& shapes) {
  ReaderWKT r(stream, wideText);
  // An empty stream adds no shape and is no error, unlike a text without a known keyword.
  if (r.AtEnd()) return;
  // Whatever precedes the first letter is ignored, and so is anything between the keyword and its
  // "(". The keyword is compared as written, in upper case. A text without letters gives an empty
  // keyword, which ends in the error branch.
  r.SkipUntil(ReaderWKT::IsLetter);
  const std::string keyword = r.ReadWhile(ReaderWKT::IsLetter);
  r.SkipUntil(ReaderWKT::IsOpen);
  if (keyword == "POINT") {
    const DoublePoint p = r.ReadPoint();
    shapes.AddShapeData(ShapeData::CreatePoint(&tags, p.X, p.Y));
  } else if (keyword == "LINESTRING") {
    auto d = ShapeData::CreateEmpty(ShapeType::stPolyLine, &tags);
    // The "(" need not be stepped over here, since the first ReadDouble skips to the number; the
    // array then ends at ")".
    d->Data().push_back(r.ReadPointArray());
    shapes.AddShapeData(std::move(d));
  } else if (keyword == "POLYGON" || keyword == "MULTILINESTRING") {
    auto d = ShapeData::CreateEmpty(
        keyword == "POLYGON" ? ShapeType::stPolygon : ShapeType::stMultiPolyLine, &tags);
    r.Next();
    ReadWKTRings(r, *d);
    shapes.AddShapeData(std::move(d));
  } else if (keyword == "MULTIPOINT") {
    // Points with or without their own parentheses, up to the closing one.
    auto d = ShapeData::CreateEmpty(ShapeType::stMultiPoint, &tags);
    // All points go into this single part, however they are grouped in the text.
    d->Data().emplace_back();
    r.Next();
    while (!r.AtEnd()) {
      while (!r.AtEnd() && (r.Current() == ' ' || r.Current() == '(' || r.Current() == '\t' ||
                            r.Current() == '\r' || r.Current() == '\n'))
        r.Next();
      if (r.AtEnd() || r.Current() == ')') break;
      d->Data()[0].push_back(r.ReadPoint());
      // Takes at most one ")" after a point, its own or the closing one. In "((1 2),(3 4))" the
      // one after 2 is taken, the comma leads to the next point, and after 4 the outer ")" is no
      // comma and ends the loop. In "(1 2,3 4)" the one after 4 is the closing one.
      while (!r.AtEnd() && (r.Current() == ' ' || r.Current() == ')')) {
        const bool close = r.Current() == ')';
        r.Next();
        if (close) break;
      }
      while (!r.AtEnd() && r.Current() == ' ') r.Next();
      if (r.AtEnd() || r.Current() != ',') break;
      r.Next();
    }
    shapes.AddShapeData(std::move(d));
  } else if (keyword == "MULTIPOLYGON") {
    auto d = ShapeData::CreateEmpty(ShapeType::stMultiPolygon, &tags);
    // Leaves the outermost parenthesis, so that the loop finds the "(" of each polygon, steps into
    // it and hands its rings to ReadWKTRings.
    r.Next();
    while (!r.AtEnd() && r.Current() != ')') {
      while (!r.AtEnd() && r.Current() != '(' && r.Current() != ')') r.Next();
      if (r.AtEnd() || r.Current() == ')') break;
      r.Next();
      // The rings of all polygons are appended to one flat list of parts; where one polygon ends
      // and the next begins is not recorded.
      ReadWKTRings(r, *d);
      // ReadWKTRings stops on the polygon's ")" without passing it. Were it left there, the loop
      // test would take it for the end of the whole geometry after the first polygon.
      r.Next();
      while (!r.AtEnd() && (r.Current() == ',' || r.Current() == ' ')) r.Next();
    }
    shapes.AddShapeData(std::move(d));
  } else {
    RaiseUnknownGeometry(core::U16(keyword));
  }
}

void LoadWKBShape(core::Stream& stream, const pc::StringList& tags, ShapeList& shapes) {
  ReaderWKB r(stream);
  const uint32_t type = r.ReadHeader();
  auto polygon = [&](ShapeData& d) {
    // A ring takes at least the 4 bytes of its own point count, so this bounds the number of
    // rings; ReadPointArray then checks the points of each.
    const uint32_t rings = r.ReadCount(4);
    for (uint32_t i = 0; i < rings; ++i) d.Data().push_back(r.ReadPointArray());
  };
  switch (type) {
    case 1: {
      const DoublePoint p = r.ReadPoint();
      shapes.AddShapeData(ShapeData::CreatePoint(&tags, p.X, p.Y));
      return;
    }
    case 2: {
      auto d = ShapeData::CreateEmpty(ShapeType::stPolyLine, &tags);
      d->Data().push_back(r.ReadPointArray());
      shapes.AddShapeData(std::move(d));
      return;
    }
    case 3: {
      auto d = ShapeData::CreateEmpty(ShapeType::stPolygon, &tags);
      polygon(*d);
      shapes.AddShapeData(std::move(d));
      return;
    }
    case 4: {
      auto d = ShapeData::CreateEmpty(ShapeType::stMultiPoint, &tags);
      d->Data().resize(1);
      const uint32_t n = r.ReadCount(21);  // a header and two coordinates each
      for (uint32_t i = 0; i < n; ++i) {
        // The type of the nested header is not looked at, but the header must be read: it moves to
        // the coordinates and sets the byte order for them.
        r.ReadHeader();
        d->Data()[0].push_back(r.ReadPoint());
      }
      shapes.AddShapeData(std::move(d));
      return;
    }
    case 5: {
      auto d = ShapeData::CreateEmpty(ShapeType::stMultiPolyLine, &tags);
      // The smallest member is 9 bytes: the order byte, 4 bytes of type and 4 bytes of count.
      const uint32_t n = r.ReadCount(9);
      for (uint32_t i = 0; i < n; ++i) {
        r.ReadHeader();
        d->Data().push_back(r.ReadPointArray());
      }
      shapes.AddShapeData(std::move(d));
      return;
    }
    case 6: {
      auto d = ShapeData::CreateEmpty(ShapeType::stMultiPolygon, &tags);
      const uint32_t n = r.ReadCount(9);
      for (uint32_t i = 0; i < n; ++i) {
        r.ReadHeader();
        // As in the WKT reader, the rings of all polygons end up side by side in the one list of
        // parts.
        polygon(*d);
      }
      shapes.AddShapeData(std::move(d));
      return;
    }
    default:
      // Reached by any type outside 1 to 6, for example a geometry collection, which is 7: the
      // message is then "Unknown Geometry: 7".
      RaiseUnknownGeometry(core::IntToStr(static_cast<int64_t>(type)));
  }
}

// ---- the layer

MapGeodataLayer::MapGeodataLayer(pc::Component* owner) : CustomLayer(owner) {
  shapes_ = std::make_unique<ShapeList>(Converter());
  shapes_->SetEmbeddedData(true);
}

MapGeodataLayer::~MapGeodataLayer() {
  // Undoes the registration made in SetMapDataSet; without it the dataset would still hold the
  // address of a destroyed layer.
  if (mapDataSet_) mapDataSet_->RemoveFreeNotification(this);
}

const ClassInfo& MapGeodataLayer::StaticClassInfo() {
  using G = MapGeodataLayer;
  // The names stand in the order of the GeoDataKind values, which the table relies on to match the
  // two.
  static const pc::EnumInfo kinds{u"TGeoDataKind", {u"gdWKT", u"gdWKB"}};
  // Built once, on the first call. Fields declared in a base class go through lambdas, because a
  // pointer such as &G::LabelColumn has the base's member type and not that of this class.
  static const ClassInfo info(
      u"TrpMapGeodataLayer", &CustomLayer::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Reference<DataSet>(u"MapDataSet", &G::GetMapDataSet, &G::SetMapDataSet)
          .String(u"DataColumn", &G::DataColumn, pc::FieldSetter<&G::DataColumn>)
          .Enumeration(u"GeoDataKind", kinds, &G::GeoDataKind, pc::FieldSetter<&G::GeoDataKind>)
          .Default(0)
          .String(u"BorderColorColumn", &G::BorderColorColumn,
                  pc::FieldSetter<&G::BorderColorColumn>)
          .String(u"FillColorColumn", &G::FillColorColumn, pc::FieldSetter<&G::FillColorColumn>)
          .String(
              u"LabelColumn", [](const G& g) { return g.LabelColumn; },
              [](G& g, const String& v) { g.LabelColumn = v; })
          .String(
              u"SpatialColumn", [](const G& g) { return g.SpatialColumn; },
              [](G& g, const String& v) { g.SpatialColumn = v; })
          .String(
              u"SpatialValue", [](const G& g) { return g.SpatialValue; },
              [](G& g, const String& v) { g.SpatialValue = v; })
          .Boolean(
              u"ShowLines", [](const G& g) { return g.ShowLines; },
              [](G& g, bool v) { g.ShowLines = v; })
          .Default(1)
          .Boolean(
              u"ShowPoints", [](const G& g) { return g.ShowPoints; },
              [](G& g, bool v) { g.ShowPoints = v; })
          .Default(1)
          .Boolean(
              u"ShowPolygons", [](const G& g) { return g.ShowPolygons; },
              [](G& g, bool v) { g.ShowPolygons = v; })
          .Default(1)
          .Float(
              u"MapAccuracy", [](const G& g) { return g.MapAccuracy; },
              [](G& g, long double v) { g.MapAccuracy = v; })
          .StoredWhen([](const G& g) { return g.MapAccuracy != 0; })
          .Float(
              u"PixelAccuracy", [](const G& g) { return g.PixelAccuracy; },
              [](G& g, long double v) { g.PixelAccuracy = v; })
          .StoredWhen([](const G& g) { return g.PixelAccuracy != 0; })
          .Take(),
      pc::ComponentFactory<MapGeodataLayer>());
  return info;
}

void MapGeodataLayer::SetMapDataSet(DataSet* dataSet) {
  // Setting the same dataset again must not register the layer a second time.
  if (mapDataSet_ == dataSet) return;
  if (mapDataSet_) mapDataSet_->RemoveFreeNotification(this);
  mapDataSet_ = dataSet;
  if (mapDataSet_) mapDataSet_->FreeNotification(this);
}

void MapGeodataLayer::Notification(pc::Component* component, pc::Operation operation) {
  CustomLayer::Notification(component, operation);
  // The dataset is going away and is not owned here. With the pointer cleared, ResetData and
  // GetColumnList take the path for no dataset.
  if (operation == pc::Operation::Remove && component == mapDataSet_) mapDataSet_ = nullptr;
}

void MapGeodataLayer::ResetData() {
  CustomLayer::ResetData();
  // Cleared before the early return below, so a layer that has lost its dataset or column does not
  // go on showing old shapes.
  shapes_->Clear();
  const String column = core::Trim(DataColumn);
  if (!mapDataSet_ || column.empty() || IsDesigning()) return;
  Report* report = GetReport();
  pc::StringList fields, tags;
  // Moves the dataset's own cursor from the first record to the end and does not restore it.
  mapDataSet_->First();
  while (!mapDataSet_->Eof()) {
    bool pass = true;
    // A blank filter lets every record pass. With a filter, a null or empty result counts as
    // false.
    if (!core::Trim(Filter).empty() && report) {
      const core::Variant v = report->Calc(Filter);
      pass = !v.IsNull() && !v.IsEmpty() && platform::text::VarToBool(v);
    }
    if (pass && mapDataSet_->IsBlobField(column)) {
      mapDataSet_->GetFieldList(fields);
      // The attributes are rebuilt for each record as name and value pairs over all fields. The
      // label and colour columns are later looked up among them by field name.
      tags.Clear();
      for (int32_t i = 0; i < fields.Count(); ++i)
        tags.Add(fields.Strings(i) + String(1, tags.NameValueSeparator()) +
                 mapDataSet_->GetDisplayText(fields.Strings(i)));
      BlobStream blob;
      mapDataSet_->AssignBlobTo(column, &blob);
      // A record with an empty value adds no shape, nor does one that the filter rejects, so a
      // shape's index is not a record number.
      if (blob.Stream.Size() > 0) {
        if (GeoDataKind == GeoDataKind::gdWKT)
          LoadWKTShape(blob.Stream, mapDataSet_->IsWideMemoBlobField(column), tags, *shapes_);
        else
          LoadWKBShape(blob.Stream, tags, *shapes_);
      }
    }
    mapDataSet_->Next();
  }
  // Done after the loop because the rectangle is taken from all the loaded shapes.
  shapes_->SetMapRectByData();
}

bool MapGeodataLayer::HasAnalyticalData() const {
  // Without SpatialValue there is no expression to compute a record's key from, so AddRecordValue
  // could not assign its values to shapes.
  return CustomLayer::HasAnalyticalData() && !IsDesigning() && !core::Trim(SpatialValue).empty();
}

void MapGeodataLayer::AddRecordValue(const core::Variant& value) {
  Report* report = GetReport();
  if (!report) return;
  const core::Variant key = report->Calc(SpatialValue);
  // A record whose key is null belongs to no shape and its value is dropped.
  if (key.IsNull()) return;
  valuesList_->AddValue(core::VariantToText(key), platform::text::VarToDouble(value));
}

bool MapGeodataLayer::ColorOf(const String& column, int32_t index, uint32_t& color) const {
  if (column.empty() || !shapes_) return false;
  // The colour is the attribute text stored with the shape when it was loaded, so the dataset is
  // not read again. False means no usable colour: no column set, or a text that is no number.
  return ParseMapColor(shapes_->GetShape(index)->GetLegend(column), color);
}

bool MapGeodataLayer::GetShapeBorderColor(int32_t index, uint32_t& color) const {
  return ColorOf(BorderColorColumn, index, color);
}

bool MapGeodataLayer::GetShapeFillColor(int32_t index, uint32_t& color) const {
  return ColorOf(FillColorColumn, index, color);
}

void MapGeodataLayer::GetColumnList(pc::StringList& list) const {
  if (!mapDataSet_) return;
  pc::StringList fields;
  mapDataSet_->GetFieldList(fields);
  // The names are appended, so what the caller already has in the list stays.
  list.AddStrings(fields);
}

void MapGeodataLayer::CopyDatasets(const CustomLayer& from) {
  CustomLayer::CopyDatasets(from);
  // Goes through SetMapDataSet and not a plain copy of the pointer, so this layer is registered
  // for the dataset's removal too. A layer of another kind leaves the dataset unchanged.
  if (const auto* g = dynamic_cast<const MapGeodataLayer*>(&from)) SetMapDataSet(g->mapDataSet_);
}

String MapGeodataLayer::SelectedShapeName() const {
  const Shape* s = SelectedShape();
  return s && !LabelColumn.empty() ? s->GetLegend(LabelColumn) : String();
}

String MapGeodataLayer::SelectedShapeValue() const {
  return SelectedShape() ? ShapeValueText(selectedShapeIndex_) : String();
}

}  // namespace qv::report
