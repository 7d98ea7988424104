// WMF <-> EMF conversion: embedding comments and the record-level translation.
#include "platform/graphics/metafile_convert.h"
#include "core/byte_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace qv::platform::graphics {
namespace {

// Both text tags are little-endian numbers, so their bytes appear in the file in reading order.
constexpr uint32_t kGdiCommentId = 0x43494447;  // "GDIC"
constexpr uint32_t kWindowsMetafileComment = 0x80000001;
constexpr uint32_t kWmfCommentId = 0x43464D57;  // "WMFC"
constexpr uint16_t kMfComment = 0x000F;
constexpr uint32_t kEnhancedMetafileComment = 1;
// An escape counts its bytes in 16 bits, so an EMF must be split to fit. A full piece counts
// 0x2000 + 34 = 8226 bytes.
constexpr size_t kEmfChunk = 0x2000;
// Bytes between the escape's byte count and the piece itself: seven 32-bit fields, one 16-bit
// checksum and one more 32-bit field, 34 in all. The writer in ConvertEmfToWmf and the reader in
// EmbeddedEmf must agree on this layout.
constexpr size_t kEmfCommentHeader = 34;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate on the other side of the picture.
int16_t Clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

uint16_t Checksum(std::span<const uint8_t> bytes) {
  uint16_t x = 0;
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) x ^= core::LoadLe16(bytes.data() + i);
  if (i < bytes.size()) x ^= bytes[i];
  return static_cast<uint16_t>(~x);
}

// Builds a record's parameter bytes by letting `fill` write into a fresh vector. `fill` runs
// before this returns, so the lambdas passed in may capture locals, even a reader, by reference.
template <typename Fill>
std::vector<uint8_t> Params(Fill fill) {
  std::vector<uint8_t> p;
  ByteWriter w(p);
  fill(w);
  return p;
}

RectL BoundsOf(const std::vector<PointL>& points) {
  // No points give the inclusive empty rectangle, whose right and bottom lie one below left and
  // top. The same return also keeps points[0] from being read in an empty vector.
  if (points.empty()) return RectL{0, 0, -1, -1};
  RectL r{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const auto& p : points) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// Bytes of the BITMAPINFO at the start of a packed DIB: header, bit masks and colour
// table. nullopt when they do not fit in the DIB.
std::optional<size_t> DibInfoSize(std::span<const uint8_t> dib, uint32_t usage) {
  // The smallest header has 12 bytes, and the reads in the first branch stay within them.
  if (dib.size() < 12) return std::nullopt;
  const uint32_t headerSize = core::LoadLe32(dib.data());
  uint64_t total = 0;
  if (headerSize == 12) {
    const uint16_t bitCount = core::LoadLe16(dib.data() + 10);
    // Up to 8 bits per pixel the table has a full set of entries: 8 bits give 256. Usage 1 means
    // 16-bit palette indices, otherwise this header has 3-byte colours, so 8 bits total 12 + 256 *
    // 3 = 780 bytes.
    const uint64_t colours = (bitCount >= 1 && bitCount <= 8) ? (uint64_t{1} << bitCount) : 0;
    total = 12 + colours * (usage == 1 ? 2 : 3);
  } else if (headerSize >= 40 && headerSize <= dib.size()) {
    // The branch condition guarantees at least 40 bytes, which covers the fields read here up to
    // offset 36.
    const uint16_t bitCount = core::LoadLe16(dib.data() + 14);
    const uint32_t compression = core::LoadLe32(dib.data() + 16);
    const uint32_t used = core::LoadLe32(dib.data() + 32);
    // An explicit colour count wins at every bit depth; 0 means the full table up to 8 bits and no
    // table above. A plain 40-byte header with 8 bits and count 0 gives 40 + 256 * 4 = 1064 bytes.
    const uint64_t colours =
        used != 0 ? used : ((bitCount >= 1 && bitCount <= 8) ? (uint64_t{1} << bitCount) : 0);
    // Only the 40-byte header is followed by separate masks; longer headers have room for them
    // inside, so counting them again would cut into the pixels.
    uint64_t masks = 0;
    if (headerSize == 40 && compression == 3) masks = 12;  // BI_BITFIELDS
    if (headerSize == 40 && compression == 6) masks = 16;  // BI_ALPHABITFIELDS
    total = headerSize + masks + colours * (usage == 1 ? 2 : 4);
  } else {
    return std::nullopt;
  }
  // The sum is made in 64 bits, so a huge colour count from the file shows up here as too large
  // and does not wrap to a small number.
  if (total > dib.size()) return std::nullopt;
  return static_cast<size_t>(total);
}

// The frame size, in hundredths of a millimetre, of a WMF shown as `pict` says.
SizeF FrameOf(const WmfMetafile& wmf, const MetafilePict& pict) {
  SizeF natural;
  // The natural size comes from the placeable box when its Inch is usable, otherwise from the
  // first window extent. A box 1440 units wide at Inch 1440 is 2540 wide. The edges are subtracted
  // as doubles and made positive, so flipped axes give the same size.
  if (const auto& p = wmf.Placeable(); p && p->Inch > 0) {
    natural.Width =
        std::abs(static_cast<double>(p->BoundingBox.Right) - p->BoundingBox.Left) * 2540 / p->Inch;
    natural.Height =
        std::abs(static_cast<double>(p->BoundingBox.Bottom) - p->BoundingBox.Top) * 2540 / p->Inch;
  } else if (const auto ext = wmf.WindowExtent()) {
    const auto mode = wmf.FirstMapMode();
    double perInch = mode ? UnitsPerInch(*mode) : 0;
    // Modes without a physical unit size are taken at 96 units per inch, as Metafile does for
    // plain WMF bits.
    if (perInch == 0) perInch = 96;
    natural.Width = std::abs(static_cast<double>(ext->Cx)) * 2540 / perInch;
    natural.Height = std::abs(static_cast<double>(ext->Cy)) * 2540 / perInch;
  }
  if (pict.Mm == MapMode::Isotropic || pict.Mm == MapMode::Anisotropic) {
    // In the two scalable modes, positive extents are the size itself, already in hundredths of a
    // millimetre, and override what the WMF says.
    if (pict.XExt > 0 && pict.YExt > 0)
      return SizeF{static_cast<double>(pict.XExt), static_cast<double>(pict.YExt)};
    // Negative isotropic extents give only a shape: the natural width stays and the height follows
    // the ratio. With width 2540 and extents -200, -100 the height becomes 1270. Requiring both to
    // be negative also rules out dividing by 0.
    if (pict.Mm == MapMode::Isotropic && pict.XExt < 0 && pict.YExt < 0 && natural.Width > 0)
      natural.Height = natural.Width * pict.YExt / pict.XExt;
    return natural;
  }
  // In the other modes the extents count units of the mode, and two zeros mean no size was given.
  // At 96 units per inch, an extent of 960 gives 25400.
  if (pict.XExt == 0 && pict.YExt == 0) return natural;
  double perInch = UnitsPerInch(pict.Mm);
  if (perInch == 0) perInch = 96;
  return SizeF{std::abs(static_cast<double>(pict.XExt)) * 2540 / perInch,
               std::abs(static_cast<double>(pict.YExt)) * 2540 / perInch};
}

// Serves both directions, since a colour takes 32 bits in either format.
std::vector<uint8_t> U32Params(uint32_t v) {
  return Params([&](ByteWriter& w) { w.U32(v); });
}

std::vector<uint8_t> PairParams(int32_t x, int32_t y) {
  return Params([&](ByteWriter& w) {
    w.I32(x);
    w.I32(y);
  });
}

// ----- WMF records to EMF records -----

class WmfToEmf {
 public:
  // Keeps a reference, so `out` must outlive the translator. One translator has to see all records
  // of a WMF in file order, because later records name objects by the slots that earlier ones
  // filled.
  explicit WmfToEmf(EmfMetafile& out) : out_(out) {}

  void Translate(const WmfRecord& rec) {
    std::optional<uint32_t> slot;
    if (wmf::CreatesObject(rec.Function)) {
      // Each creating record takes a slot, even one with no EMF translation such as a font. WMF
      // records name objects by slot number alone, so skipping one would shift the numbers of
      // those after it. With a font in slot 0 and a pen in slot 1, selecting 1 must still find the
      // pen.
      slot = table_.Add();
      if (translated_.size() < table_.Size()) translated_.resize(table_.Size(), false);
      // A slot can be used again after a deletion, so the flag of its former object has to be
      // cleared. It also stays false if the creating record turns out too short, and later
      // selections of that slot are then passed over.
      translated_[*slot] = false;
    }
    try {
      TranslateRecord(rec, slot);
    } catch (const MetafileException&) {
      // A record with short parameters is dropped, as a player skips it.
    }
  }

 private:
  void Emit(uint32_t type, std::vector<uint8_t> params) { out_.AddRecord(type, std::move(params)); }

  void EmitPoly(uint32_t type, const std::vector<PointL>& points) {
    Emit(type, Params([&](ByteWriter& w) {
           w.Rect32(BoundsOf(points));
           w.U32(static_cast<uint32_t>(points.size()));
           for (const auto& p : points) {
             // The casts lose nothing: the points come from ReadPoints16 and began as 16-bit
             // values.
             w.I16(static_cast<int16_t>(p.X));
             w.I16(static_cast<int16_t>(p.Y));
           }
         }));
  }

  static std::vector<PointL> ReadPoints16(ByteReader& r, size_t count) {
    // Compared before the vector is allocated, so a false count costs no memory. Fail throws, and
    // Translate then drops the record.
    if (count * 4 > r.Remaining()) r.Fail("holds fewer points than it counts");
    std::vector<PointL> points(count);
    for (auto& p : points) {
      p.X = r.I16();
      p.Y = r.I16();
    }
    return points;
  }

  void TranslateRecord(const WmfRecord& rec, std::optional<uint32_t> slot) {
    ByteReader r(rec.Params, "A metafile record");
    switch (rec.Function) {
      case wmf::kSetBkColor:
        Emit(emf::kSetBkColor, U32Params(r.U32()));
        break;
      case wmf::kSetTextColor:
        Emit(emf::kSetTextColor, U32Params(r.U32()));
        break;
      case wmf::kSetBkMode:
        // WMF holds this value in 16 bits and EMF in 32, so it is widened here and in the mode
        // records below. Bytes that follow the value are left unread.
        Emit(emf::kSetBkMode, U32Params(r.U16()));
        break;
      case wmf::kSetMapMode:
        Emit(emf::kSetMapMode, U32Params(r.U16()));
        break;
      case wmf::kSetRop2:
        Emit(emf::kSetRop2, U32Params(r.U16()));
        break;
      case wmf::kSetPolyFillMode:
        Emit(emf::kSetPolyFillMode, U32Params(r.U16()));
        break;
      case wmf::kSetStretchBltMode:
        Emit(emf::kSetStretchBltMode, U32Params(r.U16()));
        break;
      case wmf::kSetTextAlign:
        Emit(emf::kSetTextAlign, U32Params(r.U16()));
        break;
      case wmf::kSetWindowOrg:
      case wmf::kSetWindowExt:
      case wmf::kSetViewportOrg:
      case wmf::kSetViewportExt:
      case wmf::kMoveTo:
      case wmf::kLineTo: {
        // WMF stores y before x, while the EMF record wants x first. Swapping these two reads
        // would mirror the coordinates of the six record types handled here.
        const int16_t y = r.I16();
        const int16_t x = r.I16();
        const uint32_t type = rec.Function == wmf::kSetWindowOrg     ? emf::kSetWindowOrgEx
                              : rec.Function == wmf::kSetWindowExt   ? emf::kSetWindowExtEx
                              : rec.Function == wmf::kSetViewportOrg ? emf::kSetViewportOrgEx
                              : rec.Function == wmf::kSetViewportExt ? emf::kSetViewportExtEx
                              : rec.Function == wmf::kMoveTo         ? emf::kMoveToEx
                                                                     : emf::kLineTo;
        Emit(type, PairParams(x, y));
        break;
      }
      case wmf::kSaveDc:
        Emit(emf::kSaveDc, {});
        break;
      case wmf::kRestoreDc:
        // The step through int32_t extends the sign: -1, the most recently saved state, becomes
        // 0xFFFFFFFF and not 0x0000FFFF.
        Emit(emf::kRestoreDc, U32Params(static_cast<uint32_t>(int32_t{r.I16()})));
        break;
      case wmf::kRectangle:
      case wmf::kEllipse: {
        // WMF keeps the arguments in reverse, so the bottom edge comes first. Declarators in one
        // declaration are evaluated from left to right, which makes the order of the names the
        // order of the reads.
        const int16_t bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        Emit(rec.Function == wmf::kRectangle ? emf::kRectangle : emf::kEllipse,
             Params([&](ByteWriter& w) {
               w.Rect32({left, top, right, bottom});
             }));
        break;
      }
      case wmf::kRoundRect: {
        // The corner size was the last argument of the call and therefore stands first in the
        // record.
        const int16_t height = r.I16(), width = r.I16();
        const int16_t bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        Emit(emf::kRoundRect, Params([&](ByteWriter& w) {
               w.Rect32({left, top, right, bottom});
               w.Size32({width, height});
             }));
        break;
      }
      case wmf::kPolygon:
      case wmf::kPolyline: {
        const int16_t count = r.I16();
        // A negative count has to stop here, since the cast to size_t below would turn it into an
        // enormous one.
        if (count < 0) r.Fail("has a negative point count");
        EmitPoly(rec.Function == wmf::kPolygon ? emf::kPolygon16 : emf::kPolyline16,
                 ReadPoints16(r, static_cast<size_t>(count)));
        break;
      }
      case wmf::kPolyPolygon: {
        const uint16_t polygons = r.U16();
        if (size_t{polygons} * 2 > r.Remaining()) r.Fail("holds fewer polygons than it counts");
        std::vector<uint32_t> counts(polygons);
        size_t total = 0;
        // The inner assignment runs first: each count is stored in its place and then added to the
        // total. Counts of 3 and 4 give 7 points to read.
        for (auto& c : counts) total += c = r.U16();
        const auto points = ReadPoints16(r, total);
        // EmitPoly does not fit here, because the counts of the single polygons stand between the
        // total and the points.
        Emit(emf::kPolyPolygon16, Params([&](ByteWriter& w) {
               w.Rect32(BoundsOf(points));
               w.U32(polygons);
               w.U32(static_cast<uint32_t>(total));
               for (const uint32_t c : counts) w.U32(c);
               for (const auto& p : points) {
                 w.I16(static_cast<int16_t>(p.X));
                 w.I16(static_cast<int16_t>(p.Y));
               }
             }));
        break;
      }
      case wmf::kStretchDib: {
        StretchDiBitsPlacement p;
        // The fields follow the record's order, with source before destination, height before
        // width and y before x. The packed bitmap takes up whatever is left after them.
        p.Rop = r.U32();
        p.Usage = r.U16();
        p.CySrc = r.I16();
        p.CxSrc = r.I16();
        p.YSrc = r.I16();
        p.XSrc = r.I16();
        p.CyDest = r.I16();
        p.CxDest = r.I16();
        p.YDest = r.I16();
        p.XDest = r.I16();
        const auto dib = r.Bytes(r.Remaining());
        // WMF has header, colours and pixels in one run, while an EMF record refers to the header
        // part and the pixels separately. This finds the cut: after 40 bytes for a plain 24-bit
        // bitmap with no colour table.
        const auto infoSize = DibInfoSize(dib, p.Usage);
        if (!infoSize) r.Fail("holds a bitmap whose header does not fit");
        // MakeStretchDiBits returns a finished record, so it is appended directly and not through
        // Emit.
        out_.Records().push_back(
            MakeStretchDiBits(p, dib.first(*infoSize), dib.subspan(*infoSize)));
        break;
      }
      case wmf::kCreatePenIndirect: {
        const uint16_t style = r.U16();
        const int16_t width = r.I16();
        // The pen width is stored as a point whose y has no use, but it must be read to reach the
        // colour.
        r.I16();
        const uint32_t colour = r.U32();
        Emit(emf::kCreatePen, Params([&](ByteWriter& w) {
               // EMF reserves object index 0 for the metafile itself, so WMF slot 0 becomes index
               // 1. The select and delete cases add the same 1 and must stay in step with this.
               w.U32(*slot + 1);
               w.U32(style);
               w.Point32({width, 0});
               w.U32(colour);
             }));
        // Set only after the record went out, so a short one, which throws before this, leaves the
        // slot marked as having no EMF object.
        translated_[*slot] = true;
        break;
      }
      case wmf::kCreateBrushIndirect: {
        const uint16_t style = r.U16();
        const uint32_t colour = r.U32();
        const uint16_t hatch = r.U16();
        Emit(emf::kCreateBrushIndirect, Params([&](ByteWriter& w) {
               w.U32(*slot + 1);
               w.U32(style);
               w.U32(colour);
               w.U32(hatch);
             }));
        translated_[*slot] = true;
        break;
      }
      case wmf::kSelectObject: {
        const uint16_t index = r.U16();
        // The use check comes first and keeps an index from the file from reaching outside
        // translated_. Selecting an object that was not translated emits nothing, and the pen or
        // brush selected before stays in force.
        if (table_.InUse(index) && translated_[index])
          Emit(emf::kSelectObject, U32Params(index + 1u));
        break;
      }
      case wmf::kDeleteObject: {
        const uint16_t index = r.U16();
        if (table_.InUse(index) && translated_[index])
          Emit(emf::kDeleteObject, U32Params(index + 1u));
        // The slot is freed even when the object had no EMF form. Otherwise the table would stop
        // matching the numbering of the WMF, and later creations would land in the wrong slots.
        table_.Remove(index);
        break;
      }
      default:
        break;  // no EMF counterpart: kept only in the embedded WMF
    }
  }

  EmfMetafile& out_;
  WmfObjectTable table_;
  // By WMF slot: whether the object there was also created in the EMF.
  std::vector<bool> translated_;
};

// ----- EMF records to WMF records -----

class EmfToWmf {
 public:
  // The mirror of WmfToEmf, with the same demands: `out` must outlive it, and one translator takes
  // all records in order, because the maps below carry over from record to record.
  explicit EmfToWmf(WmfMetafile& out) : out_(out) {}

  void Translate(const EmfRecord& rec) {
    try {
      TranslateRecord(rec);
    } catch (const MetafileException&) {
      // A record with short parameters is dropped, as a player skips it.
    }
  }

 private:
  void Emit(uint16_t function, std::vector<uint8_t> params) {
    out_.AddRecord(function, std::move(params));
  }

  // Keeps the low 16 bits, enough for the mode values and the object slots passed here.
  static std::vector<uint8_t> U16Params(uint32_t v) {
    return Params([&](ByteWriter& w) { w.U16(static_cast<uint16_t>(v)); });
  }

  // Takes x first as EMF does and writes y first as WMF wants, each clamped. The point 40000, -5
  // is written as -5, 32767.
  static std::vector<uint8_t> YxParams(int32_t x, int32_t y) {
    return Params([&](ByteWriter& w) {
      w.I16(Clamp16(y));
      w.I16(Clamp16(x));
    });
  }

  static std::vector<PointL> ReadPoints(ByteReader& r, uint64_t count, bool wide) {
    // A 64-bit count keeps the product exact. In 32 bits, 0x20000000 wide points of 8 bytes would
    // multiply to 0 and pass the test.
    if (count * (wide ? 8 : 4) > r.Remaining()) r.Fail("holds fewer points than it counts");
    std::vector<PointL> points(static_cast<size_t>(count));
    for (auto& p : points) {
      p.X = wide ? r.I32() : r.I16();
      p.Y = wide ? r.I32() : r.I16();
    }
    return points;
  }

  static void WritePoints(ByteWriter& w, const std::vector<PointL>& points) {
    for (const auto& p : points) {
      w.I16(Clamp16(p.X));
      w.I16(Clamp16(p.Y));
    }
  }

  std::optional<uint32_t> NewSlot() {
    const uint32_t slot = table_.Add();
    // WMF records name a slot in 16 bits. A slot that does not fit is given back at once, and the
    // object is then left out along with its selections.
    if (slot >= 0xFFFF) {
      table_.Remove(slot);
      return std::nullopt;
    }
    return slot;
  }

  // Drops the WMF object that an EMF index stood for.
  void Forget(uint32_t index) {
    // An index with no WMF object is ignored. Otherwise the delete record and the removal from
    // table_ go together, so that the table keeps matching the slots a player of the WMF would
    // have.
    const auto it = objects_.find(index);
    if (it == objects_.end()) return;
    Emit(wmf::kDeleteObject, U16Params(it->second));
    table_.Remove(it->second);
    objects_.erase(it);
  }

  void CreatePen(uint32_t index, uint32_t style, int32_t width, uint32_t colour) {
    // An EMF may create an object under an index that is still taken. Deleting the old one first
    // frees its slot and keeps the map at one WMF object per index.
    Forget(index);
    const auto slot = NewSlot();
    if (!slot) return;
    Emit(wmf::kCreatePenIndirect, Params([&](ByteWriter& w) {
           w.U16(static_cast<uint16_t>(style));
           w.I16(Clamp16(width));
           // The unused y of the pen width; WmfToEmf reads past the same word.
           w.I16(0);
           w.U32(colour);
         }));
    // Recorded only when a creating record was emitted. Without an entry here, selecting or
    // deleting the index does nothing.
    objects_[index] = *slot;
  }

  void CreateBrush(uint32_t index, uint32_t style, uint32_t colour, uint32_t hatch) {
    // Follows the same steps as CreatePen: free the index, take a slot, emit, then record the
    // slot.
    Forget(index);
    const auto slot = NewSlot();
    if (!slot) return;
    Emit(wmf::kCreateBrushIndirect, Params([&](ByteWriter& w) {
           w.U16(static_cast<uint16_t>(style));
           w.U32(colour);
           w.U16(static_cast<uint16_t>(hatch));
         }));
    objects_[index] = *slot;
  }

  // Stock pens and brushes become objects of their own, made once.
  void SelectStock(uint32_t id) {
    // Ids 0 to 8 are the stock brushes and pens. Higher ones, such as the stock fonts, are
    // ignored, and this test also keeps the array access in range.
    if (id >= stock_.size()) return;
    if (!stock_[id]) {
      // Leaving the flag in the key keeps stock objects apart from ordinary indices in the shared
      // map.
      const uint32_t key = emf::kStockObjectFlag | id;
      // White, light grey, grey, dark grey and black, in the order of stock ids 0 to 4. Red, green
      // and blue are equal in each, so byte order does not matter.
      static constexpr uint32_t kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
      if (id <= 4) CreateBrush(key, 0, kGreys[id], 0);
      if (id == 5) CreateBrush(key, 1, 0, 0);  // BS_NULL
      if (id == 6) CreatePen(key, 0, 0, 0xFFFFFF);
      if (id == 7) CreatePen(key, 0, 0, 0x000000);
      if (id == 8) CreatePen(key, 5, 0, 0);  // PS_NULL
      const auto it = objects_.find(key);
      // No slot was free, so nothing is selected. stock_ stays empty, and the next selection of
      // this id tries again.
      if (it == objects_.end()) return;
      stock_[id] = it->second;
    }
    Emit(wmf::kSelectObject, U16Params(*stock_[id]));
  }

  void TranslateRecord(const EmfRecord& rec) {
    ByteReader r(rec.Params, "An enhanced metafile record");
    switch (rec.Type) {
      case emf::kSetBkColor:
        Emit(wmf::kSetBkColor, U32Params(r.U32()));
        break;
      case emf::kSetTextColor:
        Emit(wmf::kSetTextColor, U32Params(r.U32()));
        break;
      case emf::kSetBkMode:
        Emit(wmf::kSetBkMode, U16Params(r.U32()));
        break;
      case emf::kSetMapMode:
        Emit(wmf::kSetMapMode, U16Params(r.U32()));
        break;
      case emf::kSetRop2:
        Emit(wmf::kSetRop2, U16Params(r.U32()));
        break;
      case emf::kSetPolyFillMode:
        Emit(wmf::kSetPolyFillMode, U16Params(r.U32()));
        break;
      case emf::kSetStretchBltMode:
        Emit(wmf::kSetStretchBltMode, U16Params(r.U32()));
        break;
      case emf::kSetTextAlign:
        Emit(wmf::kSetTextAlign, U16Params(r.U32()));
        break;
      case emf::kSetWindowOrgEx:
      case emf::kSetWindowExtEx:
      case emf::kSetViewportOrgEx:
      case emf::kSetViewportExtEx:
      case emf::kMoveToEx:
      case emf::kLineTo: {
        // EMF has x first; YxParams puts the pair into WMF order and clamps it to 16 bits.
        const int32_t x = r.I32();
        const int32_t y = r.I32();
        const uint16_t function = rec.Type == emf::kSetWindowOrgEx     ? wmf::kSetWindowOrg
                                  : rec.Type == emf::kSetWindowExtEx   ? wmf::kSetWindowExt
                                  : rec.Type == emf::kSetViewportOrgEx ? wmf::kSetViewportOrg
                                  : rec.Type == emf::kSetViewportExtEx ? wmf::kSetViewportExt
                                  : rec.Type == emf::kMoveToEx         ? wmf::kMoveTo
                                                                       : wmf::kLineTo;
        Emit(function, YxParams(x, y));
        break;
      }
      case emf::kSaveDc:
        Emit(wmf::kSaveDc, {});
        break;
      case emf::kRestoreDc:
        // The lambda reads from the record while the parameters are being built. If that read
        // fails, the exception leaves before Emit is entered, so no half-made record is added.
        Emit(wmf::kRestoreDc, Params([&](ByteWriter& w) { w.I16(Clamp16(r.I32())); }));
        break;
      case emf::kRectangle:
      case emf::kEllipse: {
        const RectL b = r.Rect32();
        Emit(rec.Type == emf::kRectangle ? wmf::kRectangle : wmf::kEllipse,
             Params([&](ByteWriter& w) {
               // Written from the last argument to the first, the order in which WmfToEmf reads
               // them back.
               w.I16(Clamp16(b.Bottom));
               w.I16(Clamp16(b.Right));
               w.I16(Clamp16(b.Top));
               w.I16(Clamp16(b.Left));
             }));
        break;
      }
      case emf::kRoundRect: {
        const RectL b = r.Rect32();
        const SizeL corner = r.Size32();
        Emit(wmf::kRoundRect, Params([&](ByteWriter& w) {
               w.I16(Clamp16(corner.Cy));
               w.I16(Clamp16(corner.Cx));
               w.I16(Clamp16(b.Bottom));
               w.I16(Clamp16(b.Right));
               w.I16(Clamp16(b.Top));
               w.I16(Clamp16(b.Left));
             }));
        break;
      }
      case emf::kPolygon:
      case emf::kPolyline:
      case emf::kPolygon16:
      case emf::kPolyline16: {
        // The bounds are read only to move past them, as WMF polygons carry none.
        r.Rect32();
        const uint32_t count = r.U32();
        // The two older record types hold 32-bit points, the ones with 16 in their names 16-bit
        // points. Both end up as 16-bit points in the WMF.
        const bool wide = rec.Type == emf::kPolygon || rec.Type == emf::kPolyline;
        const auto points = ReadPoints(r, count, wide);
        if (points.size() > 0x7FFF) break;  // more than a WMF record can count
        const bool polygon = rec.Type == emf::kPolygon || rec.Type == emf::kPolygon16;
        Emit(polygon ? wmf::kPolygon : wmf::kPolyline, Params([&](ByteWriter& w) {
               w.I16(static_cast<int16_t>(points.size()));
               WritePoints(w, points);
             }));
        break;
      }
      case emf::kPolyPolygon:
      case emf::kPolyPolygon16: {
        r.Rect32();
        const uint32_t polygons = r.U32();
        const uint32_t total = r.U32();
        // Checked before the vector is sized, with the product taken in 64 bits so that a large
        // polygon count cannot wrap.
        if (uint64_t{polygons} * 4 > r.Remaining()) r.Fail("holds fewer polygons than it counts");
        std::vector<uint32_t> counts(polygons);
        uint64_t sum = 0;
        for (auto& c : counts) sum += c = r.U32();
        // The points are read by the header's total but divided up by the single counts. If the
        // two differed, the WMF record would promise more or fewer points than follow.
        if (sum != total) r.Fail("counts its points in two different ways");
        const auto points = ReadPoints(r, total, rec.Type == emf::kPolyPolygon);
        // WMF has 16 bits for each of these numbers. One polygon of 70000 points therefore drops
        // the whole record, because a cut count would shift the points of the polygons after it.
        if (polygons > 0xFFFF ||
            std::any_of(counts.begin(), counts.end(), [](uint32_t c) { return c > 0xFFFF; }))
          break;
        Emit(wmf::kPolyPolygon, Params([&](ByteWriter& w) {
               w.U16(static_cast<uint16_t>(polygons));
               for (const uint32_t c : counts) w.U16(static_cast<uint16_t>(c));
               WritePoints(w, points);
             }));
        break;
      }
      case emf::kStretchDiBits: {
        r.Rect32();
        const int32_t xDest = r.I32(), yDest = r.I32();
        const int32_t xSrc = r.I32(), ySrc = r.I32(), cxSrc = r.I32(), cySrc = r.I32();
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        const uint32_t usage = r.U32(), rop = r.U32();
        const int32_t cxDest = r.I32(), cyDest = r.I32();
        // The offsets count from the start of the record, including its 8 bytes of type and size,
        // which Params does not hold. That is why 8 is added here and subtracted where the bytes
        // are taken.
        const uint64_t recordSize = rec.Params.size() + 8;
        // The fixed part is 8 bytes of type and size plus 72 of fields, so bitmap data cannot
        // begin before 80. The sums are made in 64 bits to keep large offsets from wrapping. A
        // part of size 0 is not checked, since its offset is never used.
        if ((cbBmi > 0 && (offBmi < 80 || uint64_t{offBmi} + cbBmi > recordSize)) ||
            (cbBits > 0 && (offBits < 80 || uint64_t{offBits} + cbBits > recordSize)))
          r.Fail("has a bitmap outside the record");
        Emit(wmf::kStretchDib, Params([&](ByteWriter& w) {
               w.U32(rop);
               w.U16(static_cast<uint16_t>(usage));
               w.I16(Clamp16(cySrc));
               w.I16(Clamp16(cxSrc));
               w.I16(Clamp16(ySrc));
               w.I16(Clamp16(xSrc));
               w.I16(Clamp16(cyDest));
               w.I16(Clamp16(cxDest));
               w.I16(Clamp16(yDest));
               w.I16(Clamp16(xDest));
               // Header and pixels are written back to back, whatever lay between them in the EMF,
               // because WMF expects one packed bitmap. A 40-byte header at offset 80 is taken
               // from position 72 of Params.
               if (cbBmi > 0) w.Bytes(std::span(rec.Params).subspan(offBmi - 8, cbBmi));
               if (cbBits > 0) w.Bytes(std::span(rec.Params).subspan(offBits - 8, cbBits));
             }));
        break;
      }
      case emf::kCreatePen: {
        const uint32_t index = r.U32();
        const uint32_t style = r.U32();
        // The width is a point in EMF too, and only its x counts.
        const PointL width = r.Point32();
        // The colour is the one read among the arguments, so the unspecified order in which
        // arguments are evaluated does no harm.
        CreatePen(index, style, width.X, r.U32());
        break;
      }
      case emf::kExtCreatePen: {
        const uint32_t index = r.U32();
        r.Skip(16);  // the brush bitmap's offsets and sizes
        const uint32_t style = r.U32();
        const uint32_t width = r.U32();
        const uint32_t brushStyle = r.U32();
        const uint32_t colour = r.U32();
        // A null brush (1) draws nothing, so the pen becomes the null pen style (5). Otherwise the
        // low 16 bits keep the line style and drop the pen type above them. The unsigned width is
        // limited before the cast, so a huge value does not turn negative.
        CreatePen(index, brushStyle == 1 ? 5 : (style & 0xFFFF),
                  static_cast<int32_t>(std::min<uint32_t>(width, INT16_MAX)), colour);
        break;
      }
      case emf::kCreateBrushIndirect: {
        const uint32_t index = r.U32();
        const uint32_t style = r.U32();
        const uint32_t colour = r.U32();
        CreateBrush(index, style, colour, r.U32());
        break;
      }
      case emf::kSelectObject: {
        const uint32_t index = r.U32();
        // The flag bit separates the system's stock objects from indices that the metafile created
        // itself.
        if (index & emf::kStockObjectFlag) {
          SelectStock(index & ~emf::kStockObjectFlag);
        } else if (const auto it = objects_.find(index); it != objects_.end()) {
          Emit(wmf::kSelectObject, U16Params(it->second));
        }
        break;
      }
      case emf::kDeleteObject:
        Forget(r.U32());
        break;
      // If the old entry stayed, selecting a font made under a former pen's index would select
      // that pen.
      case 49:            // EMR_CREATEPALETTE
      case 82:            // EMR_EXTCREATEFONTINDIRECTW
      case 93:            // EMR_CREATEMONOBRUSH
      case 94:            // EMR_CREATEDIBPATTERNBRUSHPT
        Forget(r.U32());  // the index now names an object WMF does not get
        break;
      default:
        break;  // no WMF counterpart
    }
  }

  WmfMetafile& out_;
  // Repeats the slot numbering that a player of the WMF builds up, so one Add has to go with each
  // creating record and one Remove with each deleting one.
  WmfObjectTable table_;
  std::unordered_map<uint32_t, uint32_t> objects_;  // EMF index -> WMF slot
  // WMF slots of stock ids 0 to 8, each empty until its id is first selected.
  std::array<std::optional<uint32_t>, 9> stock_;
};

}  // namespace

std::optional<WmfMetafile> EmbeddedWmf(const EmfMetafile& emf) {
  for (const auto& rec : emf.Records()) {
    // 24 bytes cover the fields read below: four of 32 bits, and 8 bytes that are skipped. Shorter
    // comments belong to someone else.
    if (rec.Type != emf::kGdiComment || rec.Params.size() < 24) continue;
    ByteReader r(rec.Params);
    const uint32_t dataSize = r.U32();
    if (r.U32() != kGdiCommentId || r.U32() != kWindowsMetafileComment) continue;
    r.Skip(8);  // version, checksum, flags
    const uint32_t wmfSize = r.U32();
    // dataSize counts what follows it: 20 bytes of fields and then the WMF. For a WMF of 100 bytes
    // it is at least 120, in parameters of at least 124. Testing for less than 20 before
    // subtracting keeps the unsigned difference from wrapping. A comment that fails here ends the
    // search, and later ones are not tried.
    if (dataSize > rec.Params.size() - 4 || dataSize < 20 || wmfSize > dataSize - 20)
      return std::nullopt;
    try {
      return WmfMetafile::ReadBits(r.Bytes(wmfSize));
    } catch (const MetafileException&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<EmfMetafile> EmbeddedEmf(const WmfMetafile& wmf) {
  std::vector<uint8_t> emfBytes;
  uint32_t total = 0;
  uint32_t pieces = 0;
  uint32_t seen = 0;
  for (const auto& rec : wmf.Records()) {
    // 4 bytes for the escape function and its byte count, then the fixed comment header, so the
    // fields below can be read without running out.
    if (rec.Function != wmf::kEscape || rec.Params.size() < 4 + kEmfCommentHeader) continue;
    ByteReader r(rec.Params);
    if (r.U16() != kMfComment) continue;
    const uint16_t byteCount = r.U16();
    if (r.U32() != kWmfCommentId || r.U32() != kEnhancedMetafileComment) continue;
    r.Skip(10);  // version, checksum, flags
    const uint32_t count = r.U32();
    const uint32_t size = r.U32();
    const uint32_t remaining = r.U32();
    const uint32_t dataSize = r.U32();
    // The first piece sets the total size and the number of pieces, and the later ones must repeat
    // both.
    if (seen == 0) {
      total = dataSize;
      pieces = count;
      // The size claimed by the file is capped by what the records could carry at the usual piece
      // size, so a false total does not reserve gigabytes.
      emfBytes.reserve(std::min<size_t>(dataSize, wmf.Records().size() * kEmfChunk));
    }
    ++seen;
    // Pieces must come in order and without gaps: bytes collected, this piece and the rest must
    // make the total. For 20000 bytes the second piece gives 8192 + 8192 + 3616. byteCount is
    // tested against the header size before the subtraction, which would otherwise wrap. One bad
    // piece gives up the whole EMF.
    if (dataSize != total || count != pieces || seen > pieces || byteCount < kEmfCommentHeader ||
        size != byteCount - kEmfCommentHeader || size > r.Remaining() ||
        uint64_t{emfBytes.size()} + size + remaining != total)
      return std::nullopt;
    const auto piece = r.Bytes(size);
    emfBytes.insert(emfBytes.end(), piece.begin(), piece.end());
  }
  // Covers a WMF with no such comment and one whose last pieces are absent.
  if (seen == 0 || seen != pieces || emfBytes.size() != total) return std::nullopt;
  try {
    return EmfMetafile::Read(emfBytes);
  } catch (const MetafileException&) {
    return std::nullopt;
  }
}

EmfMetafile ConvertWmfToEmf(const WmfMetafile& wmf, const MetafilePict& pict) {
  // An embedded EMF is the picture before it was ever converted, so it is returned as it is, and
  // `pict` is not looked at, not even its mapping mode.
  if (auto emf = EmbeddedEmf(wmf)) return std::move(*emf);
  // The GDI mapping modes run from 1 (text) to 8 (anisotropic).
  if (static_cast<int32_t>(pict.Mm) < 1 || static_cast<int32_t>(pict.Mm) > 8)
    throw MetafileException("The metafile picture has an unknown mapping mode");

  EmfMetafile out;
  const SizeF frame = FrameOf(wmf, pict);
  EmfHeader& h = out.Header();
  // Frame is in hundredths of a millimetre and Bounds in device pixels with inclusive edges. A
  // frame 2540 wide at 96 dpi is 96 pixels, so its bounds run from 0 to 95.
  h.Frame = {0, 0, RoundToInt32(frame.Width), RoundToInt32(frame.Height)};
  const SizeL pixels{RoundToInt32(frame.Width * h.DpiX() / 2540),
                     RoundToInt32(frame.Height * h.DpiY() / 2540)};
  h.Bounds = {0, 0, pixels.Cx - 1, pixels.Cy - 1};

  // The complete WMF travels in the first comment, so EmbeddedWmf can later give back what the
  // translation below leaves out.
  const std::vector<uint8_t> bits = wmf.WriteBits();
  out.AddRecord(emf::kGdiComment, Params([&](ByteWriter& w) {
                  // The 20 bytes are the fields after this one: tag, type, version with checksum,
                  // flags and WMF size.
                  w.U32(static_cast<uint32_t>(20 + bits.size()));
                  w.U32(kGdiCommentId);
                  w.U32(kWindowsMetafileComment);
                  w.U16(wmf.Header().Version);
                  w.U16(Checksum(bits));
                  w.U32(0);
                  w.U32(static_cast<uint32_t>(bits.size()));
                  w.Bytes(bits);
                }));
  // A device context starts in text mode, so that mode needs no record.
  if (pict.Mm != MapMode::Text)
    out.AddRecord(emf::kSetMapMode, U32Params(static_cast<uint32_t>(pict.Mm)));
  // GDI heeds the viewport extent only in these two modes, so this record has to follow the one
  // that sets the mode. An empty frame gets none, as an extent of 0 has no scale.
  if ((pict.Mm == MapMode::Isotropic || pict.Mm == MapMode::Anisotropic) && pixels.Cx > 0 &&
      pixels.Cy > 0)
    out.AddRecord(emf::kSetViewportExtEx, PairParams(pixels.Cx, pixels.Cy));
  if (const auto& p = wmf.Placeable(); p && !wmf.WindowExtent()) {
    // A placeable WMF is shown with its bounding box as the window.
    out.AddRecord(emf::kSetWindowOrgEx, PairParams(p->BoundingBox.Left, p->BoundingBox.Top));
    out.AddRecord(emf::kSetWindowExtEx, PairParams(p->BoundingBox.Right - p->BoundingBox.Left,
                                                   p->BoundingBox.Bottom - p->BoundingBox.Top));
  }
  // The WMF's records come after the set-up above, so a window or mapping mode that they set
  // replaces it.
  WmfToEmf translator(out);
  for (const auto& rec : wmf.Records()) translator.Translate(rec);
  return out;
}

WmfMetafile ConvertEmfToWmf(const EmfMetafile& emf, MapMode mapMode, bool placeable) {
  if (mapMode != MapMode::Text && mapMode != MapMode::Isotropic && mapMode != MapMode::Anisotropic)
    throw MetafileException(
        "Enhanced metafiles convert for the text, isotropic and "
        "anisotropic mapping modes only");
  const EmfHeader& h = emf.Header();
  const SizeL size = emf.FrameSizeInPixels();
  // The frame's corner in pixels, computed as in Metafile::Bounds; the window origin and the
  // placeable box both use it.
  const PointL origin{RoundToInt32(h.Frame.Left * h.DpiX() / 2540),
                      RoundToInt32(h.Frame.Top * h.DpiY() / 2540)};

  WmfMetafile out;
  if (auto embedded = EmbeddedWmf(emf)) {
    // An embedded WMF keeps its own records, so mapMode has no effect on it beyond the check
    // above.
    out = std::move(*embedded);
  } else {
    const std::vector<uint8_t> bytes = emf.Write();
    const uint16_t checksum = Checksum(bytes);
    // Rounds up: 20000 bytes need 28191 / 8192 = 3 pieces. EmbeddedEmf rejects the data if this
    // number differs from the pieces it finds.
    const uint32_t pieces = static_cast<uint32_t>((bytes.size() + kEmfChunk - 1) / kEmfChunk);
    for (size_t offset = 0; offset < bytes.size(); offset += kEmfChunk) {
      const size_t size = std::min(kEmfChunk, bytes.size() - offset);
      out.AddRecord(wmf::kEscape, Params([&](ByteWriter& w) {
                      w.U16(kMfComment);
                      w.U16(static_cast<uint16_t>(kEmfCommentHeader + size));
                      w.U32(kWmfCommentId);
                      w.U32(kEnhancedMetafileComment);
                      w.U32(0x00010000);
                      w.U16(checksum);
                      w.U32(0);
                      w.U32(pieces);
                      w.U32(static_cast<uint32_t>(size));
                      // Bytes still to come after this piece. The last one writes 0, and the
                      // reader uses the field to check the order.
                      w.U32(static_cast<uint32_t>(bytes.size() - offset - size));
                      w.U32(static_cast<uint32_t>(bytes.size()));
                      w.Bytes(std::span(bytes).subspan(offset, size));
                    }));
    }
    // The window is set to the EMF's frame in pixels, which lets a player scale the picture by
    // choosing the viewport. In text mode a unit is always one pixel, so a window extent would do
    // nothing.
    if (mapMode != MapMode::Text) {
      out.AddRecord(wmf::kSetMapMode,
                    Params([&](ByteWriter& w) { w.U16(static_cast<uint16_t>(mapMode)); }));
      out.AddRecord(wmf::kSetWindowOrg, Params([&](ByteWriter& w) {
                      w.I16(Clamp16(origin.Y));
                      w.I16(Clamp16(origin.X));
                    }));
      out.AddRecord(wmf::kSetWindowExt, Params([&](ByteWriter& w) {
                      w.I16(Clamp16(size.Cy));
                      w.I16(Clamp16(size.Cx));
                    }));
    }
    EmfToWmf translator(out);
    // The translated records come after the embedded pieces and the window, and a window that the
    // EMF sets itself takes over from there.
    for (const auto& rec : emf.Records()) translator.Translate(rec);
  }
  if (placeable && !out.Placeable()) {
    WmfPlaceableHeader p;
    // The box is in pixels of the reference device. Adding in 64 bits before clamping keeps a far
    // origin from wrapping, and each edge stops at the 16-bit limits of the header.
    p.BoundingBox = {Clamp16(origin.X), Clamp16(origin.Y), Clamp16(int64_t{origin.X} + size.Cx),
                     Clamp16(int64_t{origin.Y} + size.Cy)};
    // Since the box is in pixels, the units per inch are the device's dpi, with the horizontal one
    // standing for both axes. The lower limit of 1 keeps the value usable as a divisor, the upper
    // one fits the 16-bit field.
    p.Inch = static_cast<uint16_t>(std::clamp(std::lround(h.DpiX()), 1L, 65535L));
    // Computed last, because the checksum covers the fields filled in above.
    p.Checksum = p.ComputeChecksum();
    out.SetPlaceable(p);
  } else if (!placeable) {
    // Callers that want plain bits get no header, even if the WMF came with one.
    out.SetPlaceable(std::nullopt);
  }
  return out;
}

}  // namespace qv::platform::graphics
