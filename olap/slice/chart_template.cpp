// Chart templates: the XML element, the ".mdt" file and the older binary layout.
#include "olap/slice/chart_template.h"

#include <memory>

#include "core/atomic_file_stream.h"
#include "core/stream.h"
#include "olap/cube/utilities.h"
#include "platform/components/object.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLDocument;
using platform::storage::XMLItem;

namespace {
// Moves a chart's settings between the ChartTemplate fields and two stored forms, an XML element
// and a versioned binary layout. Saving writes XML only; loading from a stream looks at the first
// two bytes to choose the parser. Both loaders resolve the series class first, call Rebuild once
// the series, data shape and marks are set, then read the legend and 3-D values, and end with
// Refresh. The name tables tie enumerators to XML text by position, and their sizes also bound the
// enumeration bytes of the binary layout.
constexpr const char16_t* kSeriesClasses[] = {u"TBarSeries",  u"TLineSeries", u"TPointSeries",
                                              u"TAreaSeries", u"TPieSeries",  u"THorizBarSeries"};
// Entries must stay in the enumerator order of MultiBar, because the index is cast straight to and
// from the enumeration: "mbStacked" is entry 2 and so MultiBar::mbStacked. The tables below follow
// the same rule with their own enumerations.
constexpr const char16_t* kChartStackNames[] = {u"mbNone",       u"mbSide",    u"mbStacked",
                                                u"mbStacked100", u"mbSideAll", u"mbSelfStack"};
constexpr const char16_t* kTypeChartDataNames[] = {u"tcd_ByAxisAxis", u"tcd_ByAxisMeasures",
                                                   u"tcd_ByMeasuresAxis"};
constexpr const char16_t* kAxisRegionNames[] = {u"ar_ColAxis", u"ar_RowAxis"};
constexpr const char16_t* kChartLogNames[] = {u"ltSimple", u"ltHalfLog", u"ltFullLog"};
constexpr const char16_t* kMarksShowNames[] = {u"ssNone", u"ssAlways"};
constexpr const char16_t* kMarksStyleNames[] = {u"smsValue",           u"smsPercent",
                                                u"smsLabel",           u"smsLabelPercent",
                                                u"smsLabelValue",      u"smsLegend",
                                                u"smsPercentTotal",    u"smsLabelPercentTotal",
                                                u"smsXValue",          u"smsXY",
                                                u"smsSeriesTitle",     u"smsPointIndex",
                                                u"smsPercentRelative", u"smsLabelPercentValue",
                                                u"smsLabelOrValue"};

template <typename E, size_t N>
const char16_t* ChartNameOf(const char16_t* const (&names)[N], E value) {
  // A value past the table is written as the first name, so saving never indexes outside the
  // array.
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : names[0];
}

// A named member read into `value`; a missing or unknown name leaves it as it is.
template <typename E, size_t N>
void ReadChartNamed(const XMLItem& item, const char16_t* attribute,
                    const char16_t* const (&names)[N], E& value) {
  if (!item.PropExists(attribute)) return;
  const core::String text = item.GetProp(attribute);
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) value = static_cast<E>(i);
}

// An enumeration byte of the binary layout; a byte past the members keeps the value.
template <typename E>
void ReadChartByteEnum(core::Stream& stream, size_t members, E& value) {
  // The byte is consumed even when its value is rejected, which keeps the following fields
  // aligned. With 3 members, 2 is stored and 3 leaves the setting alone.
  uint8_t b = 0;
  if (stream.Read(&b, 1) == 1 && b < members) value = static_cast<E>(b);
}

int32_t ReadChartInt32(core::Stream& stream) {
  // Little-endian whatever the host's byte order: 2C 01 00 00 gives 300 and FF FF FF FF gives -1.
  // Bytes the stream cannot supply stay zero.
  uint8_t b[4] = {0, 0, 0, 0};
  stream.Read(b, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 |
                              static_cast<uint32_t>(b[3]) << 24);
}

bool ReadChartBool(core::Stream& stream) {
  // Stays 0 at the end of the stream, so a missing flag reads as false; any nonzero byte is true.
  uint8_t b = 0;
  stream.Read(&b, 1);
  return b != 0;
}

// A 16-bit byte count and that many bytes of UTF-8; what the stream lacks is left out.
core::String ReadChartUtf8(core::Stream& stream) {
  uint8_t n[2] = {0, 0};
  if (stream.Read(n, 2) < 2) return {};
  // The count is little-endian, so 05 01 means 261 bytes, and two bytes cap the buffer at 65535.
  std::string bytes(static_cast<size_t>(n[0] | n[1] << 8), '\0');
  const int64_t got = stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  // A negative read result is clamped first, since converting it to size_t would ask for a huge
  // string.
  bytes.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return core::U16(bytes);
}
}  // namespace

// Writes the type only on a match, so on false the caller's variable keeps its value.
bool SeriesTypeOfClass(core::StringView className, SeriesType& type) {
  for (size_t i = 0; i < std::size(kSeriesClasses); ++i) {
    if (className == kSeriesClasses[i]) {
      type = static_cast<SeriesType>(i);
      return true;
    }
  }
  return false;
}

core::String SeriesClassOfType(SeriesType type) {
  const auto i = static_cast<size_t>(type);
  return i < std::size(kSeriesClasses) ? kSeriesClasses[i] : kSeriesClasses[0];
}

void ChartTemplate::SetSeriesClass(const core::String& className) {
  // The lookup goes into a local, so an unknown class throws with both members unchanged, and the
  // name and type always change together.
  SeriesType type = SeriesType::stTBarSeries;
  if (!SeriesTypeOfClass(className, type))
    throw platform::components::ClassNotFound(u"Class " + className + u" not found");
  seriesClass_ = className;
  seriesType_ = type;
}

void ChartTemplate::SaveToXMLItem(XMLItem& item) const {
  item.SetName(u"chart");
  item.SetProp(u"timestamp", XMLTimestampNow());
  XMLItem* p = item.Add(u"chart_properties");
  p->SetProp(u"SeriesType", seriesClass_);
  p->SetProp(u"StackType", ChartNameOf(kChartStackNames, StackType));
  p->SetProp(u"TypeChartData", ChartNameOf(kTypeChartDataNames, Param.TypeChartData));
  p->SetProp(u"CategoriesAxis", ChartNameOf(kAxisRegionNames, Param.CategoriesAxis));
  p->SetProp(u"SeriesAxis", ChartNameOf(kAxisRegionNames, Param.SeriesAxis));
  p->SetPropAsInteger(u"CategoriesFieldCount", Param.CategoriesFieldCount);
  p->SetPropAsInteger(u"SeriesFieldCount", Param.SeriesFieldCount);
  p->SetPropAsInteger(u"MeasureFieldIndex", Param.MeasureFieldIndex);
  p->SetProp(u"LogType", ChartNameOf(kChartLogNames, LogType));
  p->SetProp(u"MarksShowStyle", ChartNameOf(kMarksShowNames, MarksShowStyle));
  p->SetPropAsBoolean(u"SkipNullPoints", SkipNullPoints);
  p->SetProp(u"AllSeriesMarksStyle", ChartNameOf(kMarksStyleNames, AllSeriesMarksStyle));
  p->SetPropAsBoolean(u"Legend_Visible", LegendVisible);
  p->SetPropAsBoolean(u"View3D", View3D);
  // The 3-D values are written only while the view is on; a template saved with it off has no such
  // child, and loading it keeps the target's current 3-D values.
  if (!View3D) return;
  XMLItem* v = item.Add(u"View3DProperties");
  const ChartView3D& d = View3DProperties;
  v->SetPropAsInteger(u"Chart3DPercent", d.Chart3DPercent);
  v->SetPropAsInteger(u"Elevation", d.Elevation);
  v->SetPropAsBoolean(u"Orthogonal", d.Orthogonal);
  v->SetPropAsInteger(u"HorizOffset", d.HorizOffset);
  v->SetPropAsInteger(u"VertOffset", d.VertOffset);
  v->SetPropAsInteger(u"Perspective", d.Perspective);
  v->SetPropAsInteger(u"Rotation", d.Rotation);
  v->SetPropAsInteger(u"Tilt", d.Tilt);
  v->SetPropAsInteger(u"Zoom", d.Zoom);
}

// Children are taken in document order and unknown names are skipped. The result is always true;
// an unknown series class is reported by the exception from SetSeriesClass.
bool ChartTemplate::LoadFromXMLItem(const XMLItem& item) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    const XMLItem& child = *item.GetItems(i);
    if (child.Name() == u"chart_properties") {
      // Done first, so an unknown class throws before the other settings of this child are
      // touched.
      SetSeriesClass(child.GetProp(u"SeriesType"));
      ReadChartNamed(child, u"StackType", kChartStackNames, StackType);
      ReadChartNamed(child, u"TypeChartData", kTypeChartDataNames, Param.TypeChartData);
      ReadChartNamed(child, u"CategoriesAxis", kAxisRegionNames, Param.CategoriesAxis);
      ReadChartNamed(child, u"SeriesAxis", kAxisRegionNames, Param.SeriesAxis);
      // Counts and flags are assigned without a PropExists check, so unlike the named settings
      // they are replaced even when the attribute is absent.
      Param.CategoriesFieldCount = child.GetPropAsInteger(u"CategoriesFieldCount");
      Param.SeriesFieldCount = child.GetPropAsInteger(u"SeriesFieldCount");
      Param.MeasureFieldIndex = child.GetPropAsInteger(u"MeasureFieldIndex");
      ReadChartNamed(child, u"LogType", kChartLogNames, LogType);
      ReadChartNamed(child, u"MarksShowStyle", kMarksShowNames, MarksShowStyle);
      SkipNullPoints = child.GetPropAsBoolean(u"SkipNullPoints");
      ReadChartNamed(child, u"AllSeriesMarksStyle", kMarksStyleNames, AllSeriesMarksStyle);
      // The OnRebuild handler sees the new series, data shape and marks but still the old legend
      // and 3-D flags; whatever it sets for those two is overwritten by the lines below.
      Rebuild();
      LegendVisible = child.GetPropAsBoolean(u"Legend_Visible");
      View3D = child.GetPropAsBoolean(u"View3D");
    } else if (child.Name() == u"View3DProperties") {
      ChartView3D& d = View3DProperties;
      d.Chart3DPercent = child.GetPropAsInteger(u"Chart3DPercent");
      d.Elevation = child.GetPropAsInteger(u"Elevation");
      d.Orthogonal = child.GetPropAsBoolean(u"Orthogonal");
      d.HorizOffset = child.GetPropAsInteger(u"HorizOffset");
      d.VertOffset = child.GetPropAsInteger(u"VertOffset");
      d.Perspective = child.GetPropAsInteger(u"Perspective");
      d.Rotation = child.GetPropAsInteger(u"Rotation");
      d.Tilt = child.GetPropAsInteger(u"Tilt");
      d.Zoom = child.GetPropAsInteger(u"Zoom");
    }
  }
  // Runs once after all children, so the data is fetched with the complete settings, even if no
  // child was recognised.
  Refresh();
  return true;
}

void ChartTemplate::SaveToStream(core::Stream& stream) const {
  XMLDocument document;
  SaveToXMLItem(document.Root());
  document.SaveToStream(stream);
}

bool ChartTemplate::LoadFromStream(core::Stream& stream) {
  uint8_t head[2] = {0, 0};
  if (stream.Read(head, 2) < 2) return false;
  if (head[0] == '<' && head[1] == '?') {
    // Steps back so that the parser gets the document from its first character; the stream must
    // therefore support seeking.
    stream.Seek(-2, core::SeekOrigin::Current);
    XMLDocument document;
    document.LoadFromStream(stream);
    LoadFromXMLItem(document.Root());
    return true;
  }
  // The two bytes already read are the little-endian version, 04 00 being 4, so the binary reader
  // continues right after them.
  LoadBinary(stream, static_cast<uint16_t>(head[0] | head[1] << 8));
  return true;
}

// The order of the reads is the layout itself, and each version test must consume exactly what
// that version holds. StackType and SkipNullPoints have no place in it and keep their current
// values.
void ChartTemplate::LoadBinary(core::Stream& stream, uint16_t version) {
  SetSeriesClass(ReadChartUtf8(stream));
  if (version >= 4) {
    ReadChartByteEnum(stream, std::size(kTypeChartDataNames), Param.TypeChartData);
    ReadChartByteEnum(stream, std::size(kAxisRegionNames), Param.CategoriesAxis);
    ReadChartByteEnum(stream, std::size(kAxisRegionNames), Param.SeriesAxis);
    Param.CategoriesFieldCount = ReadChartInt32(stream);
    Param.SeriesFieldCount = ReadChartInt32(stream);
    Param.MeasureFieldIndex = ReadChartInt32(stream);
  } else {
    // Before version 4 a single byte stands where the 15 bytes of data shape are now; it is read
    // only to move past it, and Param is left as it was.
    ReadChartBool(stream);
  }
  ReadChartByteEnum(stream, std::size(kChartLogNames), LogType);
  ReadChartByteEnum(stream, std::size(kMarksShowNames), MarksShowStyle);
  ReadChartByteEnum(stream, std::size(kMarksStyleNames), AllSeriesMarksStyle);
  // These older versions also hold four bytes here, discarded so that the 3-D flag is read from
  // the right position.
  if (version < 4) ReadChartInt32(stream);
  Rebuild();
  if (version >= 2) {
    View3D = ReadChartBool(stream);
    // The nine values, 33 bytes, are present only when the flag is set; reading them otherwise
    // would swallow the legend byte.
    if (View3D) {
      ChartView3D& d = View3DProperties;
      d.Chart3DPercent = ReadChartInt32(stream);
      d.Elevation = ReadChartInt32(stream);
      d.Orthogonal = ReadChartBool(stream);
      d.HorizOffset = ReadChartInt32(stream);
      d.VertOffset = ReadChartInt32(stream);
      d.Perspective = ReadChartInt32(stream);
      d.Rotation = ReadChartInt32(stream);
      d.Tilt = ReadChartInt32(stream);
      d.Zoom = ReadChartInt32(stream);
    }
  }
  // Version 2 ends after the 3-D part and version 1 before it, so the settings they lack keep
  // their current values.
  if (version >= 3) LegendVisible = ReadChartBool(stream);
  Refresh();
}

void ChartTemplate::SaveToFile(const core::String& fileName) const {
  core::AtomicFileStream file(fileName);
  SaveToStream(file);
  // An exception while writing skips this call, so the target is replaced only by a complete
  // template.
  file.Commit();
}

bool ChartTemplate::LoadFromFile(const core::String& fileName) {
  core::FileStream file(fileName, core::FileMode::OpenRead);
  return LoadFromStream(file);
}

}  // namespace qv::olap
