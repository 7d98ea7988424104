/*
 * Walks the bytes of a metafile record by record and holds the shared tools of the handlers:
 * framing checks, record storage, coordinate conversion and arc geometry. PlayMetaFile loops over
 * PlayRecord, which checks the header at pos_, then dispatches; the handler consumes the bytes and
 * moves pos_ on. ReadRecordHeader must therefore come before RecordBytes, which relies on the size
 * it checked. Record objects are owned by emrList_, while the object table holds plain pointers to
 * them. The conversions read the mapping in force in dc_ at the time of the call.
 */
#include "platform/graphics/metafile_play_interpreter.h"

#include <algorithm>
#include <cmath>

#include "core/byte_order.h"

namespace qv::platform::graphics {

namespace {

// The type of the end record, which stops both the playback loop and the palette search.
constexpr uint32_t kLoopEof = 14;

[[noreturn]] void FailMetafile(const char* message) {
  throw MetafileException(std::string_view(message));
}

// An extent of 0 would divide by zero: it counts as 1.
long double ExtentOf(int32_t v) {
  return v == 0 ? 1 : v;
}

}  // namespace

EmfXForm MakeXForm(float eM11, float eM12, float eM21, float eM22, float eDx, float eDy) {
  return {eM11, eM12, eM21, eM22, eDx, eDy};
}

// The result applies a first and then b: a's shift passes through b's matrix before b's own shift
// is added. Swapping the arguments gives a different transform in general.
EmfXForm CombineXForm(const EmfXForm& a, const EmfXForm& b) {
  return {a.eM11 * b.eM11 + a.eM12 * b.eM21,       a.eM11 * b.eM12 + a.eM12 * b.eM22,
          a.eM21 * b.eM11 + a.eM22 * b.eM21,       a.eM21 * b.eM12 + a.eM22 * b.eM22,
          a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
}

// Widening to double before multiplying avoids float overflow and rounding in the products. Zero
// means the transform flattens the plane; a negative value means it mirrors.
double XFormDeterminant(const EmfXForm& x) {
  return double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21;
}

// Angles are in degrees and, with y growing downwards, run counter-clockwise on screen. The result
// is one start point plus three points per Bezier piece, or empty when there is nothing to draw.
std::vector<EmfPointF> ArcBezierPoints(long double cx, long double cy, long double rx,
                                       long double ry, long double start, long double sweep) {
  constexpr long double kDegToRad = 3.14159265358979323846264338327950288L / 180;
  std::vector<EmfPointF> points;
  // A sweep that is not a number draws nothing; one beyond a full turn is a full turn, so
  // a recorded 1e30 cannot make the piece count endless.
  if (!std::isfinite(double(sweep)) || !std::isfinite(double(start))) return points;
  sweep = std::clamp<long double>(sweep, -360, 360);
  if (sweep == 0) return points;
  // Pieces span at most 45 degrees, so the clamp above limits them to 8. A sweep of 100 gives 3
  // pieces of 33.3 degrees and 10 points; d keeps the sign of the sweep.
  const int n = int(std::ceil(std::fabs(sweep) / 45));
  const long double d = sweep / n;
  const long double dr = d * kDegToRad;
  // The length of the control arms relative to the radii, about 0.265 for a 45 degree piece. It
  // changes sign with dr, which turns the arms round for a negative sweep.
  const long double alpha =
      std::sin(dr) * (std::sqrt(4 + 3 * std::pow(std::tan(dr / 2), 2)) - 1) / 3;
  points.reserve(size_t(3 * n + 1));
  for (int k = 0; k < n; ++k) {
    const long double t1 = (start + k * d) * kDegToRad, t2 = t1 + dr;
    const long double p0x = cx + rx * std::cos(t1), p0y = cy - ry * std::sin(t1);
    const long double p3x = cx + rx * std::cos(t2), p3y = cy - ry * std::sin(t2);
    // Neighbouring pieces share an end point, so the start is added just once.
    if (k == 0) points.push_back({p0x, p0y});
    points.push_back({p0x - alpha * rx * std::sin(t1), p0y - alpha * ry * std::cos(t1)});
    points.push_back({p3x + alpha * rx * std::sin(t2), p3y + alpha * ry * std::cos(t2)});
    points.push_back({p3x, p3y});
  }
  return points;
}

// The box may come with its edges reversed, and the two points need not lie on the ellipse: they
// give directions from its centre.
std::vector<EmfPointF> ArcRulePoints(const RectL& box, PointL start, PointL end,
                                     uint32_t direction) {
  constexpr long double kRadToDeg = 180 / 3.14159265358979323846264338327950288L;
  const long double left = std::min(box.Left, box.Right), right = std::max(box.Left, box.Right);
  const long double top = std::min(box.Top, box.Bottom), bottom = std::max(box.Top, box.Bottom);
  const long double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const long double rx = (right - left) / 2, ry = (bottom - top) / 2;
  // The longer axis is shrunk so that the ellipse becomes a circle before angles are measured.
  // With radii 200 and 100, the offset (200, 100) turns into (100, 100), an angle of 45 degrees.
  long double sx = 1, sy = 1;
  if (rx > ry && rx != 0)
    sx = ry / rx;
  else if (ry > rx && ry != 0)
    sy = rx / ry;
  long double a1 = std::atan2((start.Y - cy) * sy, (start.X - cx) * sx) * kRadToDeg;
  long double a2 = std::atan2((end.Y - cy) * sy, (end.X - cx) * sx) * kRadToDeg;
  // For direction 2 the ends trade places: the arc is still built counter-clockwise, but from the
  // end point to the start point.
  if (direction == 2) std::swap(a1, a2);
  // With the start to the right (0) and the end at the top (-90 with y downwards), the sweep is
  // 90. Swapped, it is -90 and becomes 270. Equal angles mean the whole ellipse and not an empty
  // arc.
  long double sweep = a1 - a2;
  if (sweep == 0)
    sweep = 359.9999L;
  else if (sweep < 0)
    sweep += 360;
  // atan2 measured with y downwards, whereas ArcBezierPoints counts the other way, hence the
  // minus.
  return ArcBezierPoints(cx, cy, rx, ry, -a1, sweep);
}

// The span is a view, so the caller's bytes must outlive the interpreter. Init is called here for
// the first context; those made by PlaySaveDC take their state from CopyFrom.
EmfInterpreter::EmfInterpreter(std::span<const uint8_t> metafile)
    : in_(metafile), dc_(std::make_unique<EmfDeviceContext>()) {
  dc_->Init();
}

EmfInterpreter::~EmfInterpreter() = default;

void EmfInterpreter::Comment(const core::String&) {}

std::unique_ptr<EmfDeviceContext> EmfInterpreter::CreateDeviceContext() {
  return std::make_unique<EmfDeviceContext>();
}

void EmfInterpreter::PlayMetaFile() {
  BeforePlay();
  // Cleared because an earlier run may have left 14 here, which would end the loop at once.
  lastType_ = 0;
  pos_ = 0;
  while (lastType_ != kLoopEof && pos_ < in_.size()) PlayRecord();
  AfterPlay();
}

// Leaves pos_ at the start of the record, past any padding to a multiple of 4. Type and size 0
// signal the end of the data.
void EmfInterpreter::ReadRecordHeader() {
  while (pos_ % 4 != 0 && pos_ < in_.size()) ++pos_;
  if (pos_ >= in_.size()) {
    lastType_ = 0;
    lastSize_ = 0;
    return;
  }
  if (in_.size() - pos_ < 8) FailMetafile("A metafile record is cut off after its last bytes");
  lastType_ = core::LoadLe32(in_.data() + pos_);
  lastSize_ = core::LoadLe32(in_.data() + pos_ + 4);
  // A size of 0 would also be taken for the end signal, and a small one would cut into the header
  // just read.
  if (lastSize_ < 8) FailMetafile("A metafile record is shorter than 8 bytes");
  // Compared by subtraction, since adding a size to pos_ is not needed and the difference cannot
  // wrap after the checks above.
  if (lastSize_ > in_.size() - pos_) FailMetafile("A metafile record reaches past the end");
}

// The names are in type order, as the handler table is, and have to be kept in step with it. A
// type such as 200 gives "EMR_UNKNOWN 200".
core::String EmfRecordName(uint32_t type) {
  static constexpr const char16_t* kNames[] = {
      u"EMR_HEADER",
      u"EMR_POLYBEZIER",
      u"EMR_POLYGON",
      u"EMR_POLYLINE",
      u"EMR_POLYBEZIERTO",
      u"EMR_POLYLINETO",
      u"EMR_POLYPOLYLINE",
      u"EMR_POLYPOLYGON",
      u"EMR_SETWINDOWEXTEX",
      u"EMR_SETWINDOWORGEX",
      u"EMR_SETVIEWPORTEXTEX",
      u"EMR_SETVIEWPORTORGEX",
      u"EMR_SETBRUSHORGEX",
      u"EMR_EOF",
      u"EMR_SETPIXELV",
      u"EMR_SETMAPPERFLAGS",
      u"EMR_SETMAPMODE",
      u"EMR_SETBKMODE",
      u"EMR_SETPOLYFILLMODE",
      u"EMR_SETROP2",
      u"EMR_SETSTRETCHBLTMODE",
      u"EMR_SETTEXTALIGN",
      u"EMR_SETCOLORADJUSTMENT",
      u"EMR_SETTEXTCOLOR",
      u"EMR_SETBKCOLOR",
      u"EMR_OFFSETCLIPRGN",
      u"EMR_MOVETOEX",
      u"EMR_SETMETARGN",
      u"EMR_EXCLUDECLIPRECT",
      u"EMR_INTERSECTCLIPRECT",
      u"EMR_SCALEVIEWPORTEXTEX",
      u"EMR_SCALEWINDOWEXTEX",
      u"EMR_SAVEDC",
      u"EMR_RESTOREDC",
      u"EMR_SETWORLDTRANSFORM",
      u"EMR_MODIFYWORLDTRANSFORM",
      u"EMR_SELECTOBJECT",
      u"EMR_CREATEPEN",
      u"EMR_CREATEBRUSHINDIRECT",
      u"EMR_DELETEOBJECT",
      u"EMR_ANGLEARC",
      u"EMR_ELLIPSE",
      u"EMR_RECTANGLE",
      u"EMR_ROUNDRECT",
      u"EMR_ARC",
      u"EMR_CHORD",
      u"EMR_PIE",
      u"EMR_SELECTPALETTE",
      u"EMR_CREATEPALETTE",
      u"EMR_SETPALETTEENTRIES",
      u"EMR_RESIZEPALETTE",
      u"EMR_REALIZEPALETTE",
      u"EMR_EXTFLOODFILL",
      u"EMR_LINETO",
      u"EMR_ARCTO",
      u"EMR_POLYDRAW",
      u"EMR_SETARCDIRECTION",
      u"EMR_SETMITERLIMIT",
      u"EMR_BEGINPATH",
      u"EMR_ENDPATH",
      u"EMR_CLOSEFIGURE",
      u"EMR_FILLPATH",
      u"EMR_STROKEANDFILLPATH",
      u"EMR_STROKEPATH",
      u"EMR_FLATTENPATH",
      u"EMR_WIDENPATH",
      u"EMR_SELECTCLIPPATH",
      u"EMR_ABORTPATH",
      u"EMR_RESERVED_69",
      u"EMR_GDICOMMENT",
      u"EMR_FILLRGN",
      u"EMR_FRAMERGN",
      u"EMR_INVERTRGN",
      u"EMR_PAINTRGN",
      u"EMR_EXTSELECTCLIPRGN",
      u"EMR_BITBLT",
      u"EMR_STRETCHBLT",
      u"EMR_MASKBLT",
      u"EMR_PLGBLT",
      u"EMR_SETDIBITSTODEVICE",
      u"EMR_STRETCHDIBITS",
      u"EMR_EXTCREATEFONTINDIRECTW",
      u"EMR_EXTTEXTOUTA",
      u"EMR_EXTTEXTOUTW",
      u"EMR_POLYBEZIER16",
      u"EMR_POLYGON16",
      u"EMR_POLYLINE16",
      u"EMR_POLYBEZIERTO16",
      u"EMR_POLYLINETO16",
      u"EMR_POLYPOLYLINE16",
      u"EMR_POLYPOLYGON16",
      u"EMR_POLYDRAW16",
      u"EMR_CREATEMONOBRUSH",
      u"EMR_CREATEDIBPATTERNBRUSHPT",
      u"EMR_EXTCREATEPEN",
      u"EMR_POLYTEXTOUTA",
      u"EMR_POLYTEXTOUTW",
      u"EMR_SETICMMODE",
      u"EMR_CREATECOLORSPACE",
      u"EMR_SETCOLORSPACE",
      u"EMR_DELETECOLORSPACE",
      u"EMR_GLSRECORD",
      u"EMR_GLSBOUNDEDRECORD",
      u"EMR_PIXELFORMAT",
      u"EMR_DRAWESCAPE",
      u"EMR_EXTESCAPE",
      u"EMR_STARTDOC",
      u"EMR_SMALLTEXTOUT",
      u"EMR_FORCEUFIMAPPING",
      u"EMR_NAMEDESCAPE",
      u"EMR_COLORCORRECTPALETTE",
      u"EMR_SETICMPROFILEA",
      u"EMR_SETICMPROFILEW",
      u"EMR_ALPHABLEND",
      u"EMR_SETLAYOUT",
      u"EMR_TRANSPARENTBLT",
      u"EMR_TRANSPARENTDIB",
      u"EMR_GRADIENTFILL",
      u"EMR_SETLINKEDUFIS",
      u"EMR_SETTEXTJUSTIFICATION",
      u"EMR_COLORMATCHTOTARGETW",
      u"EMR_CREATECOLORSPACEW",
  };
  return type >= 1 && type <= 122 ? core::String(kNames[type - 1])
                                  : u"EMR_UNKNOWN " + core::IntToStr(type);
}

// Reads ahead without moving pos_, so it has to run before the handler consumes the record. At
// most eight values are shown; a 20-byte record gives the three at 8, 12 and 16.
core::String EmfInterpreter::DescribeRecord() const {
  core::String text = EmfRecordName(lastType_);
  text += u" (" + core::IntToStr(lastSize_) + u" bytes)";
  // The first parameters as signed 32-bit values.
  for (uint64_t at = 8; at + 4 <= lastSize_ && at < 8 + 4 * 8; at += 4)
    text += u" " + core::IntToStr(int32_t(core::LoadLe32(in_.data() + pos_ + at)));
  return text;
}

void EmfInterpreter::PlayRecord() {
  // Used before dispatch and not after it, as a save or restore record replaces dc_.
  auto& data = dc_->Data();
  data.PositionCurrent = data.PositionNext;
  ReadRecordHeader();
  if (lastSize_ == 0) return;  // only padding was left
  // The diagnostic description of the record, which Comment writes at the handler's end.
  if (showComments_) parsing_ = DescribeRecord();
  BeforeRecord(lastType_);
  // Without skipping, an exception from a handler ends the playback.
  if (!SkipBadRecords()) {
    Dispatch();
    return;
  }
  // Handlers may move pos_ or read a following header, so the frame is noted first. Restoring the
  // type also lets a failed end record still stop the loop. Errors in the header itself arise
  // before this block and are not caught.
  const uint64_t start = pos_;
  const uint32_t type = lastType_, size = lastSize_;
  try {
    Dispatch();
  } catch (const core::Exception&) {
    // The record is passed over; the framing was checked, so the next one starts after it.
    pos_ = start + size;
    lastType_ = type;
    lastSize_ = size;
  }
}

// Consumes the record, so one call per record is right; a second would take bytes of the next.
std::span<const uint8_t> EmfInterpreter::RecordBytes() {
  const auto bytes = in_.subspan(size_t(pos_), lastSize_);
  pos_ += lastSize_;
  return bytes;
}

void EmfInterpreter::AppendRecord(std::unique_ptr<EnhMetaObj> obj) {
  emrList_.push_back(std::move(obj));
}

const EnhMetaObj& EmfInterpreter::ReadRecord() {
  // The record's own class, so that later handlers and the converter find its accessors.
  AppendRecord(MakeEnhMetaObj(RecordBytes()));
  return *emrList_.back();
}

std::span<const uint8_t> EmfInterpreter::CurrentRecord() const {
  return emrList_.empty() ? std::span<const uint8_t>() : emrList_.back()->P();
}

void EmfInterpreter::StoreCreatedObject() {
  const EnhMetaObj& obj = *emrList_.back();
  // The index occupies bytes 8 to 11, so a shorter record has none.
  if (obj.Size() < 12) return;
  const uint32_t ih = obj.U32At(8);
  // An index outside the table the header sized is ignored.
  if (ih < emrLastCreated_.size()) emrLastCreated_[ih] = &obj;
}

// To be asked once the first record has been read, when pos_ is at the following one. The position
// is restored, but lastType_ and lastSize_ keep the values of the following record, and
// PeekStretchDIBits depends on that size.
bool EmfInterpreter::IsMaskedImagePair() {
  if (emrList_.empty() || emrList_.back()->Type() != 81) return false;
  const EnhMetaObj& current = *emrList_.back();
  const uint64_t saved = pos_;
  ReadRecordHeader();
  const uint64_t next = pos_;
  pos_ = saved;
  if (lastSize_ == 0 || lastType_ != 81) return false;
  const EMRStretchDIBitsObj other(in_.subspan(size_t(next), lastSize_));
  // The order of the two operations matters: the same records the other way round are no pair.
  // Bounds, destination origin (24, 28) and destination size (72, 76) must agree too.
  if (current.U32At(68) != 0xEE0086 || other.U32At(68) != 0x8800C6) return false;
  if (current.RectAt(8) != other.RectAt(8)) return false;
  for (const uint64_t at : {24, 28, 72, 76})
    if (current.I32At(at) != other.I32At(at)) return false;
  return true;
}

std::unique_ptr<EMRStretchDIBitsObj> EmfInterpreter::PeekStretchDIBits() const {
  uint64_t at = pos_;
  while (at % 4 != 0) ++at;
  // The padding loop can step beyond the end, so the first test must come first: otherwise the
  // subtraction would wrap.
  if (at > in_.size() || lastSize_ > in_.size() - at)
    FailMetafile("A metafile record reaches past the end");
  return std::make_unique<EMRStretchDIBitsObj>(in_.subspan(size_t(at), lastSize_));
}

void EmfInterpreter::PlayUnknown() {
  // Skipped without an object: the current record stays the previous one.
  RecordBytes();
  Comment({});
}

// Searches with a local position and leaves pos_, lastType_ and lastSize_ alone.
void EmfInterpreter::ReadEoFPalette(uint32_t entries) {
  uint64_t p = pos_;
  for (;;) {
    while (p % 4 != 0) ++p;
    if (p >= in_.size() || in_.size() - p < 8) FailMetafile("EMR_EoF not found");
    const uint32_t type = core::LoadLe32(in_.data() + p);
    const uint32_t size = core::LoadLe32(in_.data() + p + 4);
    // A size of at least 8 guarantees that the search advances and ends.
    if (size < 8 || size > in_.size() - p)
      FailMetafile("A metafile record is shorter than 8 bytes or reaches past the end");
    if (type == kLoopEof) {
      const EoFObj eof(in_.subspan(size_t(p), size));
      if (eof.NPalEntries() < entries)
        FailMetafile("The end record holds fewer palette entries than the header announces");
      // Asked for before the resize, with the byte count in 64 bits so that it cannot wrap.
      eof.BytesAt(eof.U32At(12), 4 * uint64_t(entries));  // all entries inside the record
      auto& palette = dc_->Data().EOFPalette;
      palette.resize(entries);
      for (uint32_t i = 0; i < entries; ++i) palette[i] = eof.GetPaletteEntry(i);
      return;
    }
    p += size;
  }
}

// Modes 1 to 6 move by the origins alone; the others scale too. With origin 50, extents 1000 to
// 500, viewport origin 10 and rTopLeft 5, x = 150 gives 100 * 500 / 1000 + 10 - 5 = 55.
long double EmfInterpreter::XToDevice(long double x) const {
  const auto& d = dc_->Data();
  if (d.MapMode >= 1 && d.MapMode <= 6) return x - d.WindowOrgEx.X + d.ViewPortOrgEx.X;
  return (x - d.WindowOrgEx.X) * d.ViewPortExtEx.Cx / ExtentOf(d.WindowExtEx.Cx) +
         d.ViewPortOrgEx.X - d.rTopLeft.X;
}

long double EmfInterpreter::YToDevice(long double y) const {
  const auto& d = dc_->Data();
  if (d.MapMode >= 1 && d.MapMode <= 6) return y - d.WindowOrgEx.Y + d.ViewPortOrgEx.Y;
  return (y - d.WindowOrgEx.Y) * d.ViewPortExtEx.Cy / ExtentOf(d.WindowExtEx.Cy) +
         d.ViewPortOrgEx.Y - d.rTopLeft.Y;
}

EmfPointF EmfInterpreter::ToDevice(long double x, long double y) const {
  const long double dx = XToDevice(x), dy = YToDevice(y);
  if (!enableTransform_) return {dx, dy};
  const EmfXForm& t = dc_->XForm();
  return {dx * t.eM11 + dy * t.eM21 + t.eDx, dx * t.eM12 + dy * t.eM22 + t.eDy};
}

// X is in the low half and Y in the high half, both signed: 0xFFFE0003 is (3, -2).
EmfPointF EmfInterpreter::SmallPointToDevice(uint32_t p) const {
  return ToDevice(int16_t(p & 0xFFFF), int16_t(p >> 16));
}

// A length has no origin, so just the scale applies. Lengths below 1 count as 1, which keeps a
// zero width from vanishing. Extents of opposite sign give a negative result.
long double EmfInterpreter::WidthToDevice(long double length) const {
  const auto& d = dc_->Data();
  const long double f =
      (d.MapMode >= 1 && d.MapMode <= 6) ? 1 : d.ViewPortExtEx.Cx / ExtentOf(d.WindowExtEx.Cx);
  return f * std::max<long double>(length, 1) * dc_->XFormScale().X;
}

long double EmfInterpreter::HeightToDevice(long double length) const {
  const auto& d = dc_->Data();
  const long double f =
      (d.MapMode >= 1 && d.MapMode <= 6) ? 1 : d.ViewPortExtEx.Cy / ExtentOf(d.WindowExtEx.Cy);
  return f * std::max<long double>(length, 1) * dc_->XFormScale().Y;
}

// The mean of both axes, for lengths without a direction. Absolute values keep a mirrored axis
// from cancelling the other: 2 and -4 give 3.
long double EmfInterpreter::LengthToDevice(long double length) const {
  return (std::fabs(WidthToDevice(length)) + std::fabs(HeightToDevice(length))) / 2;
}

}  // namespace qv::platform::graphics
