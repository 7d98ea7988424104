// The ESRI shapefile reader and its shape list.
#include "reports/maps/shapefile_reader.h"

#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::report {

namespace {

// Turns the main file's bytes into records, reads the attribute table beside them, and builds a
// tagged shape list from the records that have a matching shape type. Both constructors run
// ReadMain first, because the table reader is given the record count. ReadMain checks every length
// and count against the bytes at hand before using it and reports a misfit through
// RaiseShapefileError. The kind accessors go through RecordOfKind, which tests the stored type
// first. A record's index also picks its table row, so records without a shape still keep their
// place.
[[noreturn]] void RaiseShapefileError() {
  throw core::Exception(u"Invalid shapefile");
}

// The bytes are widened to uint32_t before shifting, so a top byte of 0x80 or more never shifts
// into an int's sign bit. Bytes 00 00 00 0A give 10.
int32_t ShpBig32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                              static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
                              p[3]);
}

int32_t ShpLittle32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// Starting at byte 7 leaves byte 0 lowest, whatever the host's byte order. The bits are then
// copied with memcpy, as the doubles start at offsets such as 36 that need not be aligned.
double ShpDouble(const uint8_t* p) {
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
  double d = 0;
  std::memcpy(&d, &u, 8);
  return d;
}

}  // namespace

ERSIShapeFile::ERSIShapeFile(const String& fileName) {
  ReadMain(core::ReadFileBytes(fileName));
  table_ = std::make_unique<ERSIDBFFile>(ReplaceMapExtension(fileName, u".dbf"), records_.size());
}

ERSIShapeFile::ERSIShapeFile(std::span<const uint8_t> main, std::span<const uint8_t> table,
                             StringView cpg) {
  ReadMain(main);
  table_ = std::make_unique<ERSIDBFFile>(table, cpg, records_.size());
}

void ERSIShapeFile::ReadMain(std::span<const uint8_t> m) {
  // The last header field is read at 92 and ends at 100, so a shorter input would be read past its
  // end. Records start right after it.
  if (m.size() < 100) RaiseShapefileError();
  xMin_ = ShpDouble(m.data() + 36);
  yMin_ = ShpDouble(m.data() + 44);
  xMax_ = ShpDouble(m.data() + 52);
  yMax_ = ShpDouble(m.data() + 60);
  zMin_ = ShpDouble(m.data() + 68);
  zMax_ = ShpDouble(m.data() + 76);
  mMin_ = ShpDouble(m.data() + 84);
  mMax_ = ShpDouble(m.data() + 92);
  size_t pos = 100;
  while (pos < m.size()) {
    // Eight bytes of record header and four of shape type must remain; a tail of 1 to 11 bytes is
    // an error, not padding.
    if (pos + 12 > m.size()) RaiseShapefileError();
    ERSIRecord r;
    r.RecordNumber = ShpBig32(m.data() + pos);
    // The length counts 16-bit words: 10 words are 20 bytes, just a plain point's type and two
    // doubles. Testing for less than 2 first also stops a negative length before the unsigned cast
    // could make it huge.
    const int64_t words = ShpBig32(m.data() + pos + 4);
    // The content holds at least the shape type and lies inside the file.
    if (words < 2 || pos + 8 + static_cast<uint64_t>(words) * 2 > m.size()) RaiseShapefileError();
    const size_t content = static_cast<size_t>(words) * 2;
    const uint8_t* c = m.data() + pos + 8;
    r.ShapeType = ShpLittle32(c);
    // Sizes are compared in 64 bits, so 16 bytes times the largest 32-bit count does not wrap.
    // Call it before reading the bytes it covers.
    auto need = [&](uint64_t bytes) {
      if (bytes > content) RaiseShapefileError();
    };
    auto point = [&](size_t at) { return DoublePoint{ShpDouble(c + at), ShpDouble(c + at + 8)}; };
    // A range and one value per point from `at`, when the content holds them; the offset
    // after them, or 0 when they are absent (the optional measures end the record there).
    auto measures = [&](size_t at, int64_t points, double& lo, double& hi,
                        std::vector<double>& values) -> size_t {
      // An `at` of 0 means the block before was absent, so this one has no known offset either. It
      // cannot be a real offset, since the content opens with the shape type. The range and values
      // then stay at their defaults.
      if (at == 0 || at + 16 + 8 * static_cast<uint64_t>(points) > content) return 0;
      lo = ShpDouble(c + at);
      hi = ShpDouble(c + at + 8);
      values.resize(static_cast<size_t>(points));
      for (int64_t k = 0; k < points; ++k)
        values[static_cast<size_t>(k)] = ShpDouble(c + at + 16 + 8 * static_cast<size_t>(k));
      return at + 16 + 8 * static_cast<size_t>(points);
    };
    // Z then M for the Z forms and multipatches, M alone for the M forms.
    auto zAndM = [&](size_t at, int64_t points, bool z) {
      if (z) at = measures(at, points, r.ZMin, r.ZMax, r.PointsZ);
      measures(at, points, r.MMin, r.MMax, r.PointsM);
    };
    switch (r.ShapeType) {
      case 1:
      case 11:
      case 21:
        need(4 + 16);
        r.Parts = {{point(4)}};
        if (r.ShapeType == 11 && content >= 28) {
          r.ZMin = r.ZMax = ShpDouble(c + 20);
          r.PointsZ = {r.ZMin};
        }
        if (r.ShapeType != 1) {
          // M follows Z in type 11 but comes straight after X and Y in type 21, so it needs 36
          // bytes of content in the first and 28 in the second.
          const size_t at = r.ShapeType == 11 ? 28 : 20;
          if (content >= at + 8) {
            r.MMin = r.MMax = ShpDouble(c + at);
            r.PointsM = {r.MMin};
          }
        }
        break;
      case 3:
      case 5:
      case 13:
      case 15:
      case 23:
      case 25:
      case 31: {
        // The counts lie at 36 and 40, behind the type and the box, so these 44 bytes are checked
        // before either is read.
        need(4 + 32 + 8);
        r.Box = {ShpDouble(c + 4), ShpDouble(c + 12), ShpDouble(c + 20), ShpDouble(c + 28)};
        const int64_t parts = ShpLittle32(c + 36), points = ShpLittle32(c + 40);
        if (parts < 0 || points < 0) RaiseShapefileError();
        const uint64_t partTypes = r.ShapeType == 31 ? 4 * static_cast<uint64_t>(parts) : 0;
        // Checked before the arrays are sized, so a false count raises instead of allocating. A
        // polygon of 2 parts and 9 points needs 44 + 8 + 144 = 196 bytes, its points starting at
        // 52.
        need(44 + 4 * static_cast<uint64_t>(parts) + partTypes +
             16 * static_cast<uint64_t>(points));
        std::vector<int64_t> starts(static_cast<size_t>(parts));
        for (int64_t i = 0; i < parts; ++i) {
          starts[static_cast<size_t>(i)] = ShpLittle32(c + 44 + 4 * i);
          const int64_t previous = i > 0 ? starts[static_cast<size_t>(i) - 1] : 0;
          // Starts may repeat, which gives an empty part, but may not fall or reach the point
          // count; a negative first start fails against 0. This keeps begin <= end <= points
          // below. With starts 0 and 5 of 9 points, the parts hold points 0 to 4 and 5 to 8.
          if (starts[static_cast<size_t>(i)] < previous || starts[static_cast<size_t>(i)] >= points)
            RaiseShapefileError();
        }
        for (int64_t i = 0; r.ShapeType == 31 && i < parts; ++i)
          r.PartTypes.push_back(ShpLittle32(c + 44 + 4 * (parts + i)));
        const size_t first = 44 + 4 * static_cast<size_t>(parts) + static_cast<size_t>(partTypes);
        r.Parts.resize(static_cast<size_t>(parts));
        for (int64_t i = 0; i < parts; ++i) {
          const int64_t begin = starts[static_cast<size_t>(i)];
          const int64_t end = i + 1 < parts ? starts[static_cast<size_t>(i) + 1] : points;
          DoublePointArray& part = r.Parts[static_cast<size_t>(i)];
          part.reserve(static_cast<size_t>(end - begin));
          for (int64_t k = begin; k < end; ++k)
            part.push_back(point(first + 16 * static_cast<size_t>(k)));
        }
        // Of the types in this case, those above 5 are the Z and M forms and the multipatch; 23
        // and 25 carry M without Z.
        if (r.ShapeType > 5)
          zAndM(first + 16 * static_cast<size_t>(points), points,
                r.ShapeType != 23 && r.ShapeType != 25);
        break;
      }
      case 8:
      case 18:
      case 28: {
        need(4 + 32 + 4);
        r.Box = {ShpDouble(c + 4), ShpDouble(c + 12), ShpDouble(c + 20), ShpDouble(c + 28)};
        const int64_t points = ShpLittle32(c + 36);
        if (points < 0) RaiseShapefileError();
        need(40 + 16 * static_cast<uint64_t>(points));
        // The single part exists even for zero points, so GetMultiPoint fails on the point index,
        // not on the part.
        r.Parts.resize(1);
        r.Parts[0].reserve(static_cast<size_t>(points));
        for (int64_t k = 0; k < points; ++k)
          r.Parts[0].push_back(point(40 + 16 * static_cast<size_t>(k)));
        if (r.ShapeType != 8)
          zAndM(40 + 16 * static_cast<size_t>(points), points, r.ShapeType == 18);
        break;
      }
      default:
        break;  // null records and unknown types take their place and no shape
    }
    records_.push_back(std::move(r));
    // Steps by the declared length, not by what was parsed, so extra content is skipped. The step
    // is at least 12 bytes, which ends the loop.
    pos += 8 + content;
  }
}

int32_t ERSIRecord::NumPoints() const {
  size_t n = 0;
  for (const DoublePointArray& part : Parts) n += part.size();
  return static_cast<int32_t>(n);
}

// The index is checked by Record's at(), the type against the caller's list. The reference points
// into records_, so it lasts no longer than the file object.
const ERSIRecord& ERSIShapeFile::RecordOfKind(int32_t iRecord,
                                              std::initializer_list<int32_t> types) const {
  const ERSIRecord& r = Record(iRecord);
  for (int32_t t : types)
    if (r.ShapeType == t) return r;
  throw core::InvalidCastException(u"Invalid class typecast");
}

// Takes type 1 alone; the Z and M points, 11 and 21, raise the cast exception although their
// coordinates are in the record.
DoublePoint ERSIShapeFile::GetPoint(int32_t iRecord) const {
  return RecordOfKind(iRecord, {1}).Parts.at(0).at(0);
}

int32_t ERSIShapeFile::GetMultiPointCount(int32_t iRecord) const {
  return RecordOfKind(iRecord, {8, 18, 28}).NumPoints();
}

DoublePoint ERSIShapeFile::GetMultiPoint(int32_t iRecord, int32_t iPoint) const {
  return RecordOfKind(iRecord, {8, 18, 28}).Parts.at(0).at(static_cast<size_t>(iPoint));
}

int32_t ERSIShapeFile::GetPolyPartsCount(int32_t iRecord) const {
  return static_cast<int32_t>(RecordOfKind(iRecord, {3, 5, 13, 15, 23, 25}).Parts.size());
}

int32_t ERSIShapeFile::GetPolyPointsCount(int32_t iRecord, int32_t iPart) const {
  return static_cast<int32_t>(
      RecordOfKind(iRecord, {3, 5, 13, 15, 23, 25}).Parts.at(static_cast<size_t>(iPart)).size());
}

DoublePoint ERSIShapeFile::GetPolyPoint(int32_t iRecord, int32_t iPart, int32_t iPoint) const {
  return RecordOfKind(iRecord, {3, 5, 13, 15, 23, 25})
      .Parts.at(static_cast<size_t>(iPart))
      .at(static_cast<size_t>(iPoint));
}

// Replaces the caller's array with a copy of the part, so later changes to it do not touch the
// record.
void ERSIShapeFile::GetPartPoints(DoublePointArray& partPoints, int32_t iRecord,
                                  int32_t iPart) const {
  partPoints = RecordOfKind(iRecord, {3, 5, 13, 15, 23, 25}).Parts.at(static_cast<size_t>(iPart));
}

std::unique_ptr<ERSIShapeList> ERSIShapeList::CreateFromFile(
    const String& fileName, MapToCanvasCoordinateConverter* converter) {
  // The temporary file object ends with this statement; the overload copies the points into the
  // list, so the shapes do not depend on it.
  return CreateFromFile(ERSIShapeFile(fileName), converter);
}

std::unique_ptr<ERSIShapeList> ERSIShapeList::CreateFromFile(
    const ERSIShapeFile& file, MapToCanvasCoordinateConverter* converter) {
  auto list = std::make_unique<ERSIShapeList>(converter);
  list->SetAdjustableShape(true);
  const ERSIDBFFile& table = file.Table();
  // Field names are the same for every row, so they are decoded once before the record loop.
  std::vector<String> names;
  for (int32_t c = 0; c < table.ColumnCount(); ++c)
    names.push_back(table.Decode(table.Column(c).FieldName()));
  platform::components::StringList tags;
  for (int32_t i = 0; i < file.RecordCount(); ++i) {
    const ERSIRecord& r = file.Record(i);
    ShapeType type = ShapeType::stNone;
    // Types without a case here, the Z and M forms among them, go on to the next record while i
    // still counts them, which keeps row i beside record i. A part count other than one, zero
    // included, takes the multi type.
    switch (r.ShapeType) {
      case 1:
        type = ShapeType::stPoint;
        break;
      case 3:
        type = r.Parts.size() == 1 ? ShapeType::stPolyLine : ShapeType::stMultiPolyLine;
        break;
      case 5:
        type = r.Parts.size() == 1 ? ShapeType::stPolygon : ShapeType::stMultiPolygon;
        break;
      case 8:
        type = ShapeType::stMultiPoint;
        break;
      default:
        continue;
    }
    // One list serves all records; without the clear a shape would also get the tags of the rows
    // before it.
    tags.Clear();
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      tags.Add(names[static_cast<size_t>(c)] + String(1, tags.NameValueSeparator()) +
               table.GetLegendToString(c, static_cast<size_t>(i)));
    auto data = ShapeData::CreateEmpty(type, &tags);
    data->Data() = r.Parts;
    list->AddShapeData(std::move(data));
  }
  // The rectangle comes from the header, so skipped records do not shrink it. The arguments are
  // the X pair, then the Y pair, unlike the header's order.
  list->SetMapRect(file.Xmin(), file.Xmax(), file.Ymin(), file.Ymax());
  return list;
}

}  // namespace qv::report
