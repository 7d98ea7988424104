// Map shapes and shape lists: bounds, projections, thinning, hit tests, the legend font
// codec, the reader choice and the stream form.
#include "reports/maps/map_shapes.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_stream.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using foundation::PointF;
using foundation::RectF;

namespace {

// Indexed directly by the numeric value of ShapeType, so the names must stay in enum order, with
// an entry for each value up to kLastShapeType.
const char16_t* const kShapeTypeNames[] = {
    u"Unknown", u"Point",  u"PolyLine", u"Polygon",    u"Rect",          u"Diamond",     u"Ellipse",
    u"Picture", u"Legend", u"Template", u"MultiPoint", u"MultiPolyLine", u"MultiPolygon"};

// Upper bound for both the name table lookup and the kind read from a stream. A new kind added
// after stMultiPolygon has to move this bound and extend kShapeTypeNames, or ReadData rejects it.
constexpr int32_t kLastShapeType = static_cast<int32_t>(ShapeType::stMultiPolygon);

// Smallest encoded sizes, passed to ReadMapCount with each count read. They must stay at or below
// what the matching Write methods can produce, so a change to the stream form has to be followed
// here.
constexpr uint64_t kMinValueBytes = kMinMapValueBytes;
constexpr uint64_t kMinPointBytes = 2 * kMinValueBytes;
// Six floats and a tag count.
constexpr uint64_t kMinShapeBytes = 7 * kMinValueBytes;
// Six floats, the kind and the part count.
constexpr uint64_t kMinShapeDataBytes = 8 * kMinValueBytes;

// The record follows the Windows LOGFONTW layout: the face name starts at byte 28 and holds 32
// UTF-16 units, so 28 + 2 * 32 = 92 bytes. The font colour follows as four extra bytes.
constexpr size_t kLogFontSize = 92;
constexpr size_t kLogFontFaceOffset = 28;
constexpr size_t kLogFontFaceChars = 32;

// Stores the value low byte first whatever the byte order of the machine: 700 is 0x2BC and becomes
// BC 02 00 00. The caller guarantees four bytes from at onwards.
void PutMapInt32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Inverse of PutMapInt32. The bytes are gathered in an unsigned value, so shifting the top byte
// into bit 31 is well defined and negative heights survive the round trip: F3 FF FF FF gives -13.
int32_t GetMapInt32(std::span<const uint8_t> b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// The names stand in ordinal order, 0 for psSolid to 5 for psClear. BorderStyle holds such an
// ordinal as a plain number, which TunePen casts to the graphics pen style.
const pc::EnumInfo& ShapePenStyleInfo() {
  static const pc::EnumInfo info{
      u"TPenStyle", {u"psSolid", u"psDash", u"psDot", u"psDashDot", u"psDashDotDot", u"psClear"}};
  return info;
}

}  // namespace

String ShapeTypeName(ShapeType type) {
  const auto i = static_cast<int32_t>(type);
  // Values outside the table, which a cast from an integer can produce, get the name Unknown
  // instead of reading past the array.
  return i >= 0 && i <= kLastShapeType ? String(kShapeTypeNames[i]) : String(u"Unknown");
}

void RaiseUnknownShapeType() {
  throw core::Exception(u"Unknown ShapeType");
}

// ---- the legend font record

std::vector<uint8_t> EncodeLegendFont(const platform::fonts::Font& font) {
  // Starting from zeros gives the record fields not set below a defined value and also terminates
  // the face name.
  std::vector<uint8_t> b(kLogFontSize + 4, 0);
  PutMapInt32(b, 0, font.Height());
  // Weight is reduced to two values, 700 for bold and 400 otherwise. DecodeLegendFont splits them
  // at 600, so both come back as they were written.
  PutMapInt32(b, 16, font.Style().Has(platform::fonts::FontStyle::Bold) ? 700 : 400);
  b[20] = font.Style().Has(platform::fonts::FontStyle::Italic) ? 1 : 0;
  b[21] = font.Style().Has(platform::fonts::FontStyle::Underline) ? 1 : 0;
  b[22] = font.Style().Has(platform::fonts::FontStyle::StrikeOut) ? 1 : 0;
  b[23] = font.Charset();
  const String& name = font.Name();
  // Copies at most 31 units, so the last of the 32 slots stays zero as terminator. A longer font
  // name is cut there.
  for (size_t i = 0; i < name.size() && i + 1 < kLogFontFaceChars; ++i) {
    b[kLogFontFaceOffset + 2 * i] = static_cast<uint8_t>(name[i]);
    b[kLogFontFaceOffset + 2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
  }
  PutMapInt32(b, kLogFontSize, static_cast<int32_t>(font.Color()));
  return b;
}

void DecodeLegendFont(std::span<const uint8_t> b, platform::fonts::Font& font) {
  // Only the 92-byte part is required. The colour is optional and is tested for separately at the
  // end.
  if (b.size() < kLogFontSize) throw pc::ReadError(u"Invalid font record");
  String name;
  // The name ends at the first zero unit, or after 32 units when the field is completely filled,
  // so the loop can't run beyond the record.
  for (size_t i = 0; i < kLogFontFaceChars; ++i) {
    const auto c = static_cast<char16_t>(b[kLogFontFaceOffset + 2 * i] |
                                         (b[kLogFontFaceOffset + 2 * i + 1] << 8));
    if (c == 0) break;
    name.push_back(c);
  }
  platform::fonts::FontStyles styles;
  if (GetMapInt32(b, 16) >= 600) styles.Include(platform::fonts::FontStyle::Bold);
  if (b[20]) styles.Include(platform::fonts::FontStyle::Italic);
  if (b[21]) styles.Include(platform::fonts::FontStyle::Underline);
  if (b[22]) styles.Include(platform::fonts::FontStyle::StrikeOut);
  // An empty name or a zero height leaves what the font already has, whereas style and charset are
  // replaced in every case.
  if (!name.empty()) font.SetName(name);
  if (const int32_t height = GetMapInt32(b, 0); height != 0) font.SetHeight(height);
  font.SetStyle(styles);
  font.SetCharset(b[23]);
  if (b.size() >= kLogFontSize + 4)
    font.SetColor(static_cast<uint32_t>(GetMapInt32(b, kLogFontSize)));
}

// ---- shape data

ShapeData::ShapeData(int32_t parts, ShapeType type, const pc::StringList* tags)
    : shapeType_(type), tags_(std::make_unique<pc::StringList>()) {
  // A negative part count is treated as zero, since the cast to size_t would otherwise ask for a
  // huge array. The parts start without points.
  data_.resize(static_cast<size_t>(std::max(parts, 0)));
  if (tags) tags_->Assign(*tags);
  // Only the members the kind needs are created. WriteData dereferences font_ and legendText_ for
  // a legend without testing them, so a legend has to get both here or through ReadData.
  switch (type) {
    case ShapeType::stPicture:
      picture_ = std::make_unique<pg::Picture>();
      break;
    case ShapeType::stLegend:
      font_ = std::make_unique<platform::fonts::Font>();
      legendText_ = std::make_unique<pc::StringList>();
      break;
    case ShapeType::stTemplate:
      templateName_.clear();
      break;
    default:
      break;
  }
}

ShapeData::~ShapeData() = default;

std::unique_ptr<ShapeData> ShapeData::CreateFull(int32_t parts, ShapeType type,
                                                 const pc::StringList* tags) {
  return std::make_unique<ShapeData>(parts, type, tags);
}

std::unique_ptr<ShapeData> ShapeData::CreateEmpty(ShapeType type, const pc::StringList* tags) {
  return CreateFull(0, type, tags);
}

// Makes a single part with the given number of default points, which the caller then fills in, for
// example through SetMultiLine. Bounds stay unset until CalcBounds runs.
std::unique_ptr<ShapeData> ShapeData::CreatePoly(ShapeType type, const pc::StringList* tags,
                                                 int32_t points) {
  auto d = CreateFull(1, type, tags);
  d->SetMultiLineCount(0, points);
  return d;
}

std::unique_ptr<ShapeData> ShapeData::CreateRect(const pc::StringList* tags, ShapeType type,
                                                 const DoubleRect& r) {
  auto d = CreateFull(1, type, tags);
  // Rectangle kinds keep just two points in part 0, the top left corner and then the bottom right
  // one. Rect reads them back in this order.
  d->data_[0] = {r.TopLeft(), r.BottomRight()};
  return d;
}

std::unique_ptr<ShapeData> ShapeData::CreatePoint(const pc::StringList* tags, double x, double y) {
  auto d = CreateFull(1, ShapeType::stPoint, tags);
  d->data_[0] = {{x, y}};
  return d;
}

DoublePoint ShapeData::Point() const {
  return MultiLine(0, 0);
}

DoubleRect ShapeData::Rect() const {
  const DoublePoint a = MultiLine(0, 0), b = MultiLine(0, 1);
  return {a.X, a.Y, b.X, b.Y};
}

void ShapeData::SetPartCount(int32_t count) {
  data_.resize(static_cast<size_t>(std::max(count, 0)));
}

// Both indices are checked by at, which throws std::out_of_range. A negative index turns into a
// very large size_t and is caught by the same check. Point and Rect rely on this for data with too
// few points.
DoublePoint ShapeData::MultiLine(int32_t part, int32_t point) const {
  return data_.at(static_cast<size_t>(part)).at(static_cast<size_t>(point));
}

void ShapeData::SetMultiLine(int32_t part, int32_t point, const DoublePoint& p) {
  data_.at(static_cast<size_t>(part)).at(static_cast<size_t>(point)) = p;
}

int32_t ShapeData::MultiLineCount(int32_t part) const {
  return static_cast<int32_t>(data_.at(static_cast<size_t>(part)).size());
}

// Resizing keeps the points already in the part as far as the new count allows and fills the rest
// with default points. The cached bounds aren't updated.
void ShapeData::SetMultiLineCount(int32_t part, int32_t count) {
  data_.at(static_cast<size_t>(part)).resize(static_cast<size_t>(std::max(count, 0)));
}

void ShapeData::AddPart(int32_t points) {
  data_.emplace_back(static_cast<size_t>(std::max(points, 0)));
}

void ShapeData::GetPolyPoints(DoublePointArray& points, int32_t part) const {
  points = data_.at(static_cast<size_t>(part));
}

String ShapeData::GetLegend(StringView name) const {
  return tags_->Values(name);
}

// Appends to the list without clearing it, so ShapeList::GetColumnList can collect the names of
// many shapes in one list. The result tells whether this shape has tags, not whether the list is
// empty.
bool ShapeData::IsGetColumnList(pc::StringList& list) const {
  for (int32_t i = 0; i < tags_->Count(); ++i) list.Add(tags_->Names(i));
  return tags_->Count() > 0;
}

// One closed part is enough. A part needs at least three points to count, so a single point or a
// line with two equal ends isn't taken as closed.
bool ShapeData::IsClosed() const {
  for (const DoublePointArray& part : data_)
    if (part.size() > 2 && IsSamePoint(part.front(), part.back())) return true;
  return false;
}

bool ShapeData::IsMercatorSuitable() const {
  // Top holds the lowest Y and Bottom the highest. Both must lie within -90 to 90, and the range
  // must reach into the band between the Mercator limits. A shape that goes up to 90 still passes
  // if its Top is below kMercatorLimit. The cached bounds are used, so they must be up to date.
  const RectF& b = widestPartBounds_;
  return b.Bottom <= 90 && b.Bottom > -kMercatorLimit && b.Top >= -90 && b.Top < kMercatorLimit;
}

// Refreshes the two cached values the other methods read, widestPartBounds_ and shapeCenter_.
// Changing points through the setters doesn't call this, so it has to run again after such edits.
// AddShapeData and ReplaceShapeData do it for the data they take in.
void ShapeData::CalcBounds() {
  switch (shapeType_) {
    case ShapeType::stPoint:
      // A point has a centre but no extent, so its bounds are left untouched.
      if (!data_.empty() && !data_[0].empty()) shapeCenter_ = {data_[0][0].X, data_[0][0].Y};
      return;
    case ShapeType::stRect:
    case ShapeType::stDiamond:
    case ShapeType::stEllipse:
    case ShapeType::stPicture:
    case ShapeType::stLegend:
      // Leaving early keeps the previous bounds and avoids the exception Rect would throw when a
      // corner is absent.
      if (data_.empty() || data_[0].size() < 2) return;
      widestPartBounds_ = DoubleRectToReportRect(Rect());
      shapeCenter_ = ReportRectCenter(widestPartBounds_);
      return;
    case ShapeType::stPolyLine:
    case ShapeType::stPolygon:
    case ShapeType::stTemplate:
    case ShapeType::stMultiPoint:
    case ShapeType::stMultiPolyLine:
    case ShapeType::stMultiPolygon: {
      // Bounds start at the first point there is (point 0 of part 0 when it exists);
      // data without points keeps empty bounds.
      const DoublePoint* first = nullptr;
      for (const DoublePointArray& part : data_)
        if (!part.empty()) {
          first = &part[0];
          break;
        }
      if (!first) return;
      // Two boxes are tracked: all covers every part and supplies the centre, while widest is the
      // box of one part. With parts spanning X 0 to 10 and 20 to 25, the bounds are 0 to 10 but
      // the centre lies at 12.5.
      RectF all = PointReportRect(*first), widest = all;
      for (const DoublePointArray& part : data_) {
        if (part.empty()) continue;
        RectF bounds = PointReportRect(part[0]);
        for (const DoublePoint& p : part) ExpandReportRect(bounds, p);
        UnionReportRect(all, bounds);
        // The comparison is strict, so among parts with the same positive width the first one
        // stays.
        if (ReportRectWidth(widest) < ReportRectWidth(bounds)) widest = bounds;
      }
      widestPartBounds_ = widest;
      shapeCenter_ = ReportRectCenter(all);
      return;
    }
    default:
      // stNone also ends here, so data without a kind can't be passed to AddShapeData or
      // ReplaceShapeData.
      RaiseUnknownShapeType();
  }
}

// Writes the count and then the complete lines, name, separator and value together. Shape::Write
// puts a bare zero in this place when it has no data, which ReadTags takes as an empty list.
void ShapeData::WriteTags(pc::Writer& w) const {
  w.WriteInteger(tags_->Count());
  for (int32_t i = 0; i < tags_->Count(); ++i) w.WriteWideString(tags_->Strings(i));
}

void ShapeData::ReadTags(pc::Reader& r) {
  const int32_t n = ReadMapCount(r, kMinValueBytes);
  // The lines go to a local list first, so a read error part way through leaves the present tags
  // as they were.
  pc::StringList tags;
  for (int32_t i = 0; i < n; ++i) tags.Add(r.ReadString());
  tags_->Assign(tags);
}

void ShapeData::WriteData(pc::Writer& w) const {
  // The order is fixed by ReadData: four bounds, two centre values, kind, part count, then each
  // part with its point count and coordinates, and last the members of the kind. The cached bounds
  // are written as they are, not recalculated.
  for (long double v : {widestPartBounds_.Left, widestPartBounds_.Top, widestPartBounds_.Right,
                        widestPartBounds_.Bottom, shapeCenter_.X, shapeCenter_.Y})
    w.WriteFloat(v);
  w.WriteInteger(static_cast<int32_t>(shapeType_));
  w.WriteInteger(PartCount());
  for (const DoublePointArray& part : data_) {
    w.WriteInteger(static_cast<int64_t>(part.size()));
    for (const DoublePoint& p : part) {
      w.WriteFloat(p.X);
      w.WriteFloat(p.Y);
    }
  }
  switch (shapeType_) {
    case ShapeType::stPicture: {
      w.WriteBoolean(constrainProportions_);
      const pg::Graphic* graphic = picture_ ? picture_->GetGraphic() : nullptr;
      // A missing graphic or one without width is stored as the marker 0 with no bytes after it.
      // The marker 1 tells ReadData that a binary block follows.
      if (graphic && graphic->Width() > 0) {
        core::MemoryStream bytes;
        graphic->SaveToStream(bytes);
        w.WriteInteger(1);
        w.WriteBinary(bytes.Data());
      } else {
        w.WriteInteger(0);
      }
      break;
    }
    case ShapeType::stLegend: {
      w.WriteBinary(EncodeLegendFont(*font_));
      w.WriteInteger(legendText_->Count());
      for (int32_t i = 0; i < legendText_->Count(); ++i) w.WriteWideString(legendText_->Strings(i));
      break;
    }
    case ShapeType::stTemplate:
      w.WriteString(templateName_);
      break;
    default:
      break;
  }
}

void ShapeData::ReadData(pc::Reader& r) {
  RectF bounds;
  PointF center;
  // Everything is read into locals in the order WriteData uses. The object is changed only after
  // the last read has succeeded, so an exception leaves the old shape data complete.
  for (long double* v :
       {&bounds.Left, &bounds.Top, &bounds.Right, &bounds.Bottom, &center.X, &center.Y})
    *v = r.ReadFloat();
  const int32_t kind = r.ReadInteger();
  // The range is tested before the cast because the kind decides which members are created and
  // which bytes are expected next.
  if (kind < 0 || kind > kLastShapeType) throw pc::ReadError(u"Unknown ShapeType");
  const auto type = static_cast<ShapeType>(kind);
  DoublePointMatrix data(static_cast<size_t>(ReadMapCount(r, kMinValueBytes)));
  for (DoublePointArray& part : data) {
    part.resize(static_cast<size_t>(ReadMapCount(r, kMinPointBytes)));
    for (DoublePoint& p : part) {
      p.X = static_cast<double>(r.ReadFloat());
      p.Y = static_cast<double>(r.ReadFloat());
    }
  }
  // The kind's own members, read completely before anything changes.
  ShapeData extra(0, type, nullptr);
  switch (type) {
    case ShapeType::stPicture:
      extra.constrainProportions_ = r.ReadBoolean();
      if (r.ReadInteger() != 0) {
        core::MemoryStream bytes;
        const std::vector<uint8_t> b = r.ReadBinary();
        bytes.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
        // Writing leaves the position at the end of the stream, so it has to go back to the start
        // before the loader reads the picture.
        bytes.Seek(0, core::SeekOrigin::Begin);
        if (!b.empty()) GraphicFormatList().LoadFromStream(*extra.picture_, bytes);
      }
      break;
    case ShapeType::stLegend: {
      DecodeLegendFont(r.ReadBinary(), *extra.font_);
      const int32_t n = ReadMapCount(r, kMinValueBytes);
      for (int32_t i = 0; i < n; ++i) extra.legendText_->Add(r.ReadString());
      break;
    }
    case ShapeType::stTemplate:
      extra.templateName_ = r.ReadString();
      break;
    default:
      break;
  }
  // Members the new kind doesn't use are moved as null or empty, so reading a polygon over a
  // legend also drops the old font and text. The tags are left out on purpose of the form: they
  // travel separately through ReadTags.
  data_ = std::move(data);
  shapeType_ = type;
  widestPartBounds_ = bounds;
  shapeCenter_ = center;
  picture_ = std::move(extra.picture_);
  constrainProportions_ = extra.constrainProportions_;
  font_ = std::move(extra.font_);
  legendText_ = std::move(extra.legendText_);
  templateName_ = std::move(extra.templateName_);
}

// ---- tagged elements

void AbstractTaggedElement::AddTag(StringView name, StringView value) {
  // The line is built with the separator of the list itself, so that Values and IndexOfName can
  // split it again. An existing tag with the same name isn't looked for or replaced.
  pc::StringList& tags = Tags();
  String line(name);
  line.push_back(tags.NameValueSeparator());
  line.append(value);
  tags.Add(line);
}

// Compares names only; the values of the tags don't matter. An empty layer list gives true because
// no name can be absent.
bool AbstractTaggedElement::IsHaveAllTags(const pc::StringList& layerTags) {
  for (int32_t i = 0; i < layerTags.Count(); ++i)
    if (Tags().IndexOfName(layerTags.Strings(i)) < 0) return false;
  return true;
}

bool AbstractTaggedElement::IsHaveAnyTag(const pc::StringList& layerTags) {
  // Without this test an empty layer list would fall through to false. A layer that names no tags
  // therefore accepts each element, as in IsHaveAllTags.
  if (layerTags.Count() == 0) return true;
  for (int32_t i = 0; i < layerTags.Count(); ++i)
    if (Tags().IndexOfName(layerTags.Strings(i)) >= 0) return true;
  return false;
}

// ---- shapes

Shape::Shape() : value_(std::numeric_limits<long double>::quiet_NaN()) {}

Shape::~Shape() = default;

// Only the centre offsets are published here, although the class also stores offsets and zoom.
// AdjustableShape publishes those three on top through its parent link.
const pc::ClassInfo& Shape::StaticClassInfo() {
  using S = Shape;
  static const pc::ClassInfo info(
      u"TShape", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<S>()
          .Float(u"CenterOffsetX", &S::CenterOffsetX, &S::SetCenterOffsetX)
          .Float(u"CenterOffsetY", &S::CenterOffsetY, &S::SetCenterOffsetY)
          .Take());
  return info;
}

const pc::ClassInfo& AdjustableShape::StaticClassInfo() {
  using S = AdjustableShape;
  static const pc::ClassInfo info(u"TAdjustableShape", &Shape::StaticClassInfo(),
                                  pc::PropertyTable<S>()
                                      .Float(u"OffsetX", &S::OffsetX, &S::SetOffsetX)
                                      .Float(u"OffsetY", &S::OffsetY, &S::SetOffsetY)
                                      .Float(u"Zoom", &S::Zoom, &S::SetZoom)
                                      .Take());
  return info;
}

// Resets the adjustments and the value but leaves the geometry and tags alone. Zoom is a factor,
// so its neutral value is 1 rather than 0.
void Shape::Clear() {
  zoom_ = 1;
  centerOffsetX_ = centerOffsetY_ = 0;
  offsetX_ = offsetY_ = 0;
  value_ = std::numeric_limits<long double>::quiet_NaN();
}

bool Shape::IsValueEmpty() const {
  // NaN marks a shape without a value, which keeps 0 usable as a real one. It needs isnan because
  // NaN doesn't compare equal even to itself.
  return std::isnan(value_);
}

ShapeType Shape::GetShapeType() const {
  return shapeData_ ? shapeData_->GetShapeType() : ShapeType::stNone;
}

int32_t Shape::PartCount() const {
  return shapeData_ ? shapeData_->PartCount() : 0;
}

PointF Shape::ShapeCenter() const {
  return shapeData_ ? shapeData_->ShapeCenter() : PointF{};
}

pc::StringList* Shape::ShapeTags() const {
  return shapeData_ ? &shapeData_->Tags() : nullptr;
}

String Shape::GetLegend(StringView name) const {
  return shapeData_ ? shapeData_->GetLegend(name) : String();
}

// A shape without data isn't suitable, so a single one makes ShapeList::IsMercatorSuitable return
// false for the whole list.
bool Shape::IsMercatorSuitable() const {
  return shapeData_ && shapeData_->IsMercatorSuitable();
}

void Shape::Write(pc::Writer& w) const {
  // Six floats and then the tags, in the order Read expects. All adjustments are written for a
  // plain Shape too, so both shape classes share one stream form.
  for (long double v : {zoom_, centerOffsetX_, centerOffsetY_, offsetX_, offsetY_, value_})
    w.WriteFloat(v);
  if (shapeData_) {
    shapeData_->WriteTags(w);
  } else {
    w.WriteInteger(0);
  }
}

void Shape::Read(pc::Reader& r) {
  long double v[6];
  for (long double& x : v) x = r.ReadFloat();
  // The tags live in the shape data, so a shape without any gets an empty holder of kind stNone
  // before they can be read.
  if (!shapeData_) shapeData_ = ShapeData::CreateEmpty(ShapeType::stNone, nullptr);
  shapeData_->ReadTags(r);
  // The adjustments are assigned after the tags have been read, so a failure in either step leaves
  // them unchanged.
  zoom_ = v[0];
  centerOffsetX_ = v[1];
  centerOffsetY_ = v[2];
  offsetX_ = v[3];
  offsetY_ = v[4];
  value_ = v[5];
}

void Shape::WriteData(pc::Writer& w) const {
  if (shapeData_) {
    shapeData_->WriteData(w);
  } else {
    // Writes a temporary record with no parts, so the stream has the same structure whether or not
    // the shape has data.
    ShapeData(0, ShapeType::stNone, nullptr).WriteData(w);
  }
}

void Shape::ReadData(pc::Reader& r) {
  if (!shapeData_) shapeData_ = ShapeData::CreateEmpty(ShapeType::stNone, nullptr);
  shapeData_->ReadData(r);
}

// ---- the style record

const pc::ClassInfo& ShapeStyle::StaticClassInfo() {
  using S = ShapeStyle;
  static const pc::ClassInfo info(
      u"TShapeStyle", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<S>()
          .Integer(u"BorderColor", &S::BorderColor, pc::FieldSetter<&S::BorderColor>)
          .Enumeration(u"BorderStyle", ShapePenStyleInfo(), &S::BorderStyle,
                       pc::FieldSetter<&S::BorderStyle>)
          .Integer(u"BorderWidth", &S::BorderWidth, pc::FieldSetter<&S::BorderWidth>)
          .Integer(u"FillColor", &S::FillColor, pc::FieldSetter<&S::FillColor>)
          .Float(u"PointSize", &S::PointSize, pc::FieldSetter<&S::PointSize>)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new ShapeStyle(); });
  return info;
}

void ShapeStyle::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const ShapeStyle*>(&source);
  // A source of another class is handed to the base class, which decides what happens with it.
  if (!s) return Persistent::Assign(source);
  BorderColor = s->BorderColor;
  BorderStyle = s->BorderStyle;
  BorderWidth = s->BorderWidth;
  FillColor = s->FillColor;
  PointSize = s->PointSize;
}

void ShapeStyle::TunePen(pg::Pen& pen) const {
  pen.Color = BorderColor;
  pen.Width = BorderWidth;
  // BorderStyle is a plain byte and can hold more than the pen styles there are. Values beyond
  // Clear give a solid pen instead of an invalid enum value.
  pen.Style = BorderStyle <= static_cast<uint8_t>(pg::PenStyle::Clear)
                  ? static_cast<pg::PenStyle>(BorderStyle)
                  : pg::PenStyle::Solid;
}

// ---- the shape list

ShapeList::ShapeList(MapToCanvasCoordinateConverter* converter) : converter_(converter) {}

ShapeList::~ShapeList() = default;

// Replaces an existing slot and destroys the shape that was in it, so pointers to the old shape
// become invalid. An index outside the list throws.
void ShapeList::SetShape(int32_t index, std::unique_ptr<Shape> shape) {
  shapes_.at(static_cast<size_t>(index)) = std::move(shape);
}

void ShapeList::Delete(int32_t index) {
  // The index isn't checked and must lie between 0 and Count() - 1. Later shapes move down by one,
  // so record numbers held elsewhere no longer match.
  shapes_.erase(shapes_.begin() + index);
}

int32_t ShapeList::IndexOf(const Shape* shape) const {
  for (size_t i = 0; i < shapes_.size(); ++i)
    if (shapes_[i].get() == shape) return static_cast<int32_t>(i);
  return -1;
}

// The class is chosen by adjustableShape_ at the moment of creation, so changing the flag affects
// only shapes made afterwards.
std::unique_ptr<Shape> ShapeList::NewShape() const {
  std::unique_ptr<Shape> shape =
      adjustableShape_ ? std::make_unique<AdjustableShape>() : std::make_unique<Shape>();
  shape->Clear();
  return shape;
}

int32_t ShapeList::AddShapeData(std::unique_ptr<ShapeData> data) {
  std::unique_ptr<Shape> shape = NewShape();
  // Bounds are calculated before the data is handed over, while the pointer is still valid here.
  // If the kind is unknown this throws and the list stays as it was. The data must not be null.
  data->CalcBounds();
  shape->SetShapeData(std::move(data));
  shapes_.push_back(std::move(shape));
  return Count() - 1;
}

// The Shape object at this record stays in place and only its data is exchanged, so pointers to
// the shape remain valid.
void ShapeList::ReplaceShapeData(int32_t record, std::unique_ptr<ShapeData> data) {
  data->CalcBounds();
  GetShape(record)->SetShapeData(std::move(data));
}

void ShapeList::ClearValues() {
  for (auto& s : shapes_) s->SetValue(std::numeric_limits<long double>::quiet_NaN());
}

// Shapes without a value are skipped, so positions in the result don't correspond to record
// numbers. Values 5, none and 7 give a list of two.
bool ShapeList::IsGetValues(DoubleArray& values) const {
  values.clear();
  for (const auto& s : shapes_)
    if (!s->IsValueEmpty()) values.push_back(static_cast<double>(s->Value()));
  return !values.empty();
}

void ShapeList::GetColumnList(pc::StringList& list) const {
  for (const auto& s : shapes_)
    if (s->GetShapeData()) s->GetShapeData()->IsGetColumnList(list);
}

// The record argument is the loop counter itself: it holds the first match on success and Count()
// on failure. Shapes without data return an empty string, so an empty legend matches them.
bool ShapeList::IsHasLegend(StringView fieldName, StringView legend, int32_t& record) const {
  for (record = 0; record < Count(); ++record)
    if (GetShape(record)->GetLegend(fieldName) == legend) return true;
  return false;
}

bool ShapeList::IsMercatorSuitable() const {
  for (const auto& s : shapes_)
    if (!s->IsMercatorSuitable()) return false;
  return true;
}

// The argument is left untouched when no map rectangle has been set. Y minimum goes to Top and Y
// maximum to Bottom, the orientation used for all bounds here.
bool ShapeList::IsValidMapRect(RectF& mapRect) const {
  if (!validMapRect_) return false;
  mapRect = {xMin_, yMin_, xMax_, yMax_};
  return true;
}

void ShapeList::SetMapRect(long double xMin, long double xMax, long double yMin, long double yMax) {
  xMin_ = xMin;
  xMax_ = xMax;
  yMin_ = yMin;
  yMax_ = yMax;
  validMapRect_ = true;
}

void ShapeList::SetMapRectFrom(const AbstractMapFile& file) {
  if (file.IsValidBounds())
    SetMapRect(file.Xmin(), file.Xmax(), file.Ymin(), file.Ymax());
  else
    SetMapRectByData();
}

void AbstractMapFile::IncludeBounds(double minX, double minY, double maxX, double maxY) {
  // The first box is taken as it is. Merging it with the initial members would pull the bounds
  // towards whatever values they held.
  if (!validBounds_) {
    xMin_ = minX, yMin_ = minY, xMax_ = maxX, yMax_ = maxY;
    validBounds_ = true;
    return;
  }
  xMin_ = std::min(xMin_, minX), yMin_ = std::min(yMin_, minY);
  xMax_ = std::max(xMax_, maxX), yMax_ = std::max(yMax_, maxY);
}

void ShapeList::SetMapRectByData() {
  bool any = false;
  RectF r;
  for (const auto& s : shapes_) {
    const ShapeData* d = s->GetShapeData();
    if (!d) continue;
    for (const DoublePointArray& part : d->Data()) {
      for (const DoublePoint& p : part) {
        if (!any) {
          r = PointReportRect(p);
          any = true;
        }
        ExpandReportRect(r, p);
      }
      // A point shape contributes only its first part, in line with Point, which reads the first
      // point of part 0.
      if (d->GetShapeType() == ShapeType::stPoint) break;
    }
  }
  if (!any) {
    validMapRect_ = false;
    return;
  }
  // Adds 5 percent of the size on each side, so a width of 10 grows to 11. The lower limit keeps a
  // single point or a straight horizontal or vertical line from giving a rectangle without width
  // or height.
  const long double dx = std::max(ReportRectWidth(r) * 0.05L, 0.00001L);
  const long double dy = std::max(ReportRectHeight(r) * 0.05L, 0.00001L);
  SetMapRect(r.Left - dx, r.Right + dx, r.Top - dy, r.Bottom + dy);
}

// ---- projections

namespace {

bool ShapeHasPoints(const ShapeData* d) {
  if (!d) return false;
  for (const DoublePointArray& part : d->Data())
    if (!part.empty()) return true;
  return false;
}

}  // namespace

// Expects a shape with data and at least one point. CanvasDistance tests this before it calls
// here; other callers have to do the same.
PointF ShapeList::CanvasPoint(int32_t record) const {
  return converter_->Transform(GetShape(record)->GetShapeData()->Point());
}

// Projects part 0 only, which suits the kinds with a single part. The multi kinds go through
// CanvasMatrix, which keeps the part order and the empty parts.
DoublePointArray ShapeList::CanvasPoly(int32_t record) const {
  const ShapeData* d = GetShape(record)->GetShapeData();
  DoublePointArray out;
  if (!d || d->Data().empty()) return out;
  out.reserve(d->Data()[0].size());
  for (const DoublePoint& p : d->Data()[0]) {
    const PointF c = converter_->Transform(p);
    out.push_back(MakeDoublePoint(c.X, c.Y));
  }
  return out;
}

DoublePointMatrix ShapeList::CanvasMatrix(int32_t record) const {
  const ShapeData* d = GetShape(record)->GetShapeData();
  DoublePointMatrix out;
  if (!d) return out;
  out.resize(d->Data().size());
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].reserve(d->Data()[i].size());
    for (const DoublePoint& p : d->Data()[i]) {
      const PointF c = converter_->Transform(p);
      out[i].push_back(MakeDoublePoint(c.X, c.Y));
    }
  }
  return out;
}

DoubleRect ShapeList::CanvasRect(int32_t record) const {
  const DoubleRect r = GetShape(record)->GetShapeData()->Rect();
  const PointF a = converter_->Transform(r.Left, r.Top);
  const PointF b = converter_->Transform(r.Right, r.Bottom);
  return MakeDoubleRect(a, b);
}

RectF ShapeList::CanvasWidestPartBounds(int32_t record) const {
  return converter_->TransformRect(GetShape(record)->GetShapeData()->WidestPartBounds());
}

bool ShapeList::IsCanvasPolyPoints(int32_t record, int32_t part, long double mapAccuracy,
                                   long double pixelAccuracy, PointArray& polyPoints) const {
  const ShapeData* d = GetShape(record)->GetShapeData();
  if (!d || part < 0 || part >= d->PartCount()) return false;
  const DoublePointArray& source = d->Data()[static_cast<size_t>(part)];
  if (source.empty()) return false;
  // Thinning keeps a point only when it lies farther than the tolerance from the last
  // point kept.
  thread_local std::vector<PointF> kept;
  // The buffer is kept per thread to reuse its memory between calls, so points from the previous
  // call must be removed first.
  kept.clear();
  kept.push_back({source[0].X, source[0].Y});
  for (size_t i = 1; i < source.size(); ++i) {
    const PointF p{source[i].X, source[i].Y};
    // Distances are measured in map units from the last kept point, not from the neighbour. With X
    // at 0, 1, 2 and 3 and a tolerance of 1.5, the points 0 and 2 remain.
    if (Distance(kept.back(), p) > mapAccuracy) kept.push_back(p);
  }
  if (kept.size() < 2) return false;
  size_t n = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    const PointF c = converter_->Transform(kept[i]);
    // The second pass thins again in canvas units and reuses the same array. n never exceeds i, so
    // a projected point can't overwrite a map point still to be read, and the entries below n are
    // already projected.
    if (n == 0 || Distance(kept[n - 1], c) > pixelAccuracy) kept[n++] = c;
  }
  // Fewer than two points make no line, so the result is false and polyPoints keeps its former
  // content.
  if (n < 2) return false;
  polyPoints.resize(n);
  for (size_t i = 0; i < n; ++i) polyPoints[i] = ReportPointToPoint(kept[i]);
  return true;
}

long double ShapeList::CanvasDistance(int32_t record, const PointF& p) const {
  const ShapeData* d = GetShape(record)->GetShapeData();
  const ShapeType type = d ? d->GetShapeType() : ShapeType::stNone;
  // Relies on the two-point kinds standing next to each other in the enum, from stRect through
  // stDiamond, stEllipse and stPicture to stLegend. A kind inserted between them would be held to
  // the same two-point rule.
  const bool rectKind = type >= ShapeType::stRect && type <= ShapeType::stLegend;
  // Incomplete geometry counts as very far away, so a search for the nearest shape passes over it.
  // ShapeHasPoints comes first because it proves that Data()[0] exists. stNone is let through and
  // raises in the switch.
  if (type != ShapeType::stNone && (!ShapeHasPoints(d) || (rectKind && d->Data()[0].size() < 2)))
    return kFarDistance;
  switch (type) {
    case ShapeType::stPoint:
      return Distance(CanvasPoint(record), p);
    case ShapeType::stPolyLine:
      return DistanceToPolyLine(CanvasPoly(record), p);
    case ShapeType::stPolygon:
      return DistanceToPolygon(CanvasPoly(record), p);
    case ShapeType::stRect:
      return DistanceToRect(CanvasRect(record), p);
    case ShapeType::stDiamond:
      return DistanceToDiamond(CanvasRect(record), p);
    case ShapeType::stEllipse:
      return DistanceToEllipse(CanvasRect(record), p);
    case ShapeType::stPicture:
    case ShapeType::stLegend:
      return DistanceToRectArea(CanvasRect(record), p);
    case ShapeType::stTemplate:
      return DistanceToPoints(CanvasPoly(record), p);
    case ShapeType::stMultiPoint:
      return DistanceToPointMatrix(CanvasMatrix(record), p);
    case ShapeType::stMultiPolyLine:
      return DistanceToPolyLines(CanvasMatrix(record), p);
    case ShapeType::stMultiPolygon:
      return DistanceToPolygons(CanvasMatrix(record), p);
    default:
      RaiseUnknownShapeType();
  }
}

// Uses the same tests for incomplete geometry as CanvasDistance, answering false. Points have no
// area, so they never contain anything, and p is in canvas coordinates like the projected shape.
bool ShapeList::IsInside(int32_t record, const PointF& p) const {
  const ShapeData* d = GetShape(record)->GetShapeData();
  const ShapeType type = d ? d->GetShapeType() : ShapeType::stNone;
  const bool rectKind = type >= ShapeType::stRect && type <= ShapeType::stLegend;
  if (type != ShapeType::stNone && (!ShapeHasPoints(d) || (rectKind && d->Data()[0].size() < 2)))
    return false;
  switch (type) {
    case ShapeType::stPoint:
    case ShapeType::stMultiPoint:
      return false;
    case ShapeType::stPolyLine:
      return IsInsideClosedPolyLine(CanvasPoly(record), p);
    case ShapeType::stPolygon:
    // A template is treated as a polygon through its points here, while CanvasDistance measures to
    // the points themselves.
    case ShapeType::stTemplate:
      return IsPointInPolygon(CanvasPoly(record), p);
    case ShapeType::stRect:
    case ShapeType::stPicture:
    case ShapeType::stLegend:
      return IsInsideDoubleRect(CanvasRect(record), p);
    case ShapeType::stDiamond:
      return IsInsideDiamond(CanvasRect(record), p);
    case ShapeType::stEllipse:
      return IsInsideEllipse(CanvasRect(record), p);
    case ShapeType::stMultiPolyLine:
      return IsInsideClosedPolyLines(CanvasMatrix(record), p);
    case ShapeType::stMultiPolygon:
      return IsInsidePolygons(CanvasMatrix(record), p);
    default:
      RaiseUnknownShapeType();
  }
}

// ---- the stream form

void ShapeList::Write(pc::Writer& w) const {
  // The rectangle is written as X minimum, X maximum, Y minimum, Y maximum, unlike the order in
  // RectF. The embedded flag must come before the shapes because it decides whether geometry
  // follows each of them.
  w.WriteBoolean(validMapRect_);
  for (long double v : {xMin_, xMax_, yMin_, yMax_}) w.WriteFloat(v);
  w.WriteBoolean(embeddedData_);
  w.WriteInteger(Count());
  for (const auto& s : shapes_) {
    s->Write(w);
    if (embeddedData_) s->WriteData(w);
  }
}

void ShapeList::Read(pc::Reader& r) {
  const bool valid = r.ReadBoolean();
  long double rect[4];
  for (long double& v : rect) v = r.ReadFloat();
  const bool embedded = r.ReadBoolean();
  if (embedded) {
    // An embedded record has at least 15 values: seven for the shape and eight for its data.
    const int32_t n = ReadMapCount(r, kMinShapeBytes + kMinShapeDataBytes);
    std::vector<std::unique_ptr<Shape>> shapes;
    shapes.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      shapes.push_back(NewShape());
      shapes.back()->Read(r);
      shapes.back()->ReadData(r);
    }
    // The new list replaces the old one only when all shapes have been read, so an error before
    // this keeps the old shapes. Afterwards, pointers to the old ones are invalid.
    shapes_ = std::move(shapes);
  } else {
    // The geometry comes from the map file: the adjustments go to the shapes there are,
    // as many as both sides have.
    const int32_t n = std::min(ReadMapCount(r, kMinShapeBytes), Count());
    std::vector<std::unique_ptr<Shape>> read;
    read.reserve(static_cast<size_t>(n));
    // The records are read into temporary shapes first, so a failure in the middle doesn't leave
    // only some of the real shapes adjusted.
    for (int32_t i = 0; i < n; ++i) {
      read.push_back(NewShape());
      read.back()->Read(r);
    }
    for (int32_t i = 0; i < n; ++i) {
      Shape& to = *shapes_[static_cast<size_t>(i)];
      const Shape& from = *read[static_cast<size_t>(i)];
      // Values are copied one by one so that the loaded geometry and the shape objects stay. With
      // 7 records stored and 4 shapes loaded, the first 4 are adjusted, matched by position alone.
      to.SetZoom(from.Zoom());
      to.SetCenterOffsetX(from.CenterOffsetX());
      to.SetCenterOffsetY(from.CenterOffsetY());
      to.SetOffsetX(from.OffsetX());
      to.SetOffsetY(from.OffsetY());
      to.SetValue(from.Value());
      if (!to.GetShapeData()) to.SetShapeData(ShapeData::CreateEmpty(ShapeType::stNone, nullptr));
      // ShapeTags can't be null for the source, since Shape::Read creates a data holder when there
      // is none.
      to.GetShapeData()->Tags().Assign(*from.ShapeTags());
    }
  }
  // The header values are applied last, together with the shapes, so the list never combines a new
  // map rectangle with old shapes after a read error.
  validMapRect_ = valid;
  xMin_ = rect[0];
  xMax_ = rect[1];
  yMin_ = rect[2];
  yMax_ = rect[3];
  embeddedData_ = embedded;
}

void ShapeList::WriteDFM(core::Stream& stream) const {
  pc::Writer w(stream);
  Write(w);
}

void ShapeList::ReadDFM(core::Stream& stream) {
  MapReadStreamScope scope(stream);
  pc::Reader r(stream);
  Read(r);
}

void ShapeList::SaveToTextFile(const String& fileName) const {
  // Opened for appending, so repeated calls add further listings to the same file. Binary mode
  // keeps the line ends as written on each platform.
  std::ofstream out(core::U8(fileName), std::ios::app | std::ios::binary);
  if (!out) throw core::Exception(u"Cannot open file \"" + fileName + u"\"");
  out << "Count: " << Count() << "\n";
  for (const auto& s : shapes_) {
    out << "  " << core::U8(ShapeTypeName(s->GetShapeType())) << " PartCount: " << s->PartCount()
        << "\n";
    if (!s->GetShapeData()) continue;
    for (const DoublePointArray& part : s->GetShapeData()->Data()) {
      out << "    MultiLineCount: " << part.size() << "  ";
      for (const DoublePoint& p : part) out << p.X << " " << p.Y << ",";
      out << "\n";
    }
  }
}

// ---- the reader choice

String LowerMapAscii(StringView s) {
  String out(s);
  // Changes only the letters A to Z, so the result doesn't depend on the locale and other
  // characters in a name stay as they are.
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

namespace {

// Where the extension starts: the last dot of the last segment, or npos.
size_t MapExtensionStart(StringView fileName) {
  const size_t slash = fileName.find_last_of(u"/\\");
  const size_t dot = fileName.find_last_of(u'.');
  // A dot before the last separator belongs to a folder: in maps.v2/roads the dot is at 4 and the
  // slash at 7, so the file has no extension.
  return dot == StringView::npos || (slash != StringView::npos && dot < slash) ? StringView::npos
                                                                               : dot;
}

String LowerMapExtension(StringView fileName) {
  const size_t dot = MapExtensionStart(fileName);
  return dot == StringView::npos ? String() : LowerMapAscii(fileName.substr(dot));
}

}  // namespace

String ReplaceMapExtension(const String& fileName, StringView ext) {
  // Without an extension the start is npos and substr returns the whole name, so the new one is
  // simply appended. The ext argument has to bring its own dot: roads.shp with .dbf gives
  // roads.dbf.
  return fileName.substr(0, MapExtensionStart(fileName)) + String(ext);
}

bool IsOSMFile(StringView fileName) {
  return LowerMapExtension(fileName) == u".osm";
}
bool IsGPXFile(StringView fileName) {
  return LowerMapExtension(fileName) == u".gpx";
}
bool IsERSIShapeFile(StringView fileName) {
  return LowerMapExtension(fileName) == u".shp";
}
bool IsGeoJSONFile(StringView fileName) {
  const String ext = LowerMapExtension(fileName);
  return ext == u".json" || ext == u".geojson" || ext == u".topojson";
}

// Decides by the extension alone, without opening the file. The tested extensions don't overlap,
// so the order of the tests doesn't affect the result, and a name with no known extension gives
// None.
MapFileKind MapFileKindOf(StringView fileName) {
  if (IsOSMFile(fileName)) return MapFileKind::OSM;
  if (IsGPXFile(fileName)) return MapFileKind::GPX;
  if (IsERSIShapeFile(fileName)) return MapFileKind::ERSIShapefile;
  if (IsGeoJSONFile(fileName)) return MapFileKind::GeoJSON;
  return MapFileKind::None;
}

}  // namespace qv::report
