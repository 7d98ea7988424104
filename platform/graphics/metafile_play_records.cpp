/*
 * Gives typed, bounds-checked access to the bytes of enhanced metafile records and supplies
 * ready-made records for the stock objects. The factory picks a class by the record type; the base
 * constructor then checks the stored size, and the field accessors read little-endian values
 * through one range check that throws MetafileException. Record objects view their bytes instead
 * of copying them, so the buffer must outlive them. Results that are costly to derive, such as
 * decoded bitmaps and polygon start indexes, are kept in the object after the first request. Stock
 * objects are built as synthetic records in the same layout, so that callers can read them like
 * records from a metafile.
 */
#include "platform/graphics/metafile_play_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "core/byte_order.h"
#include "platform/fonts/font_face.h"
#include "platform/imaging/dib.h"

namespace qv::platform::graphics {

namespace {

// Record types that have classes of their own.
enum : uint32_t {
  kEmrHeader = 1,
  kEmrPolyPolyline = 7,
  kEmrPolyPolygon = 8,
  kEmrEof = 14,
  kEmrExtCreatePen = 95,
  kEmrPolyDraw = 56,
  kEmrExtSelectClipRgn = 75,
  kEmrBitBlt = 76,
  kEmrStretchBlt = 77,
  kEmrMaskBlt = 78,
  kEmrPlgBlt = 79,
  kEmrSetDIBitsToDevice = 80,
  kEmrStretchDIBits = 81,
  kEmrExtTextOutA = 83,
  kEmrExtTextOutW = 84,
  kEmrPolyPolyline16 = 90,
  kEmrPolyPolygon16 = 91,
  kEmrPolyDraw16 = 92,
  kEmrCreateMonoBrush = 93,
  kEmrCreateDIBPatternBrushPt = 94,
  kEmrPolyTextOutA = 96,
  kEmrPolyTextOutW = 97,
  kEmrAlphaBlend = 114,
  kEmrTransparentBlt = 116,
  kEmrSmallTextOut = 108,
};

// ETO_GLYPH_INDEX: the string holds glyph indexes of the font, not characters.
constexpr uint32_t kEtoGlyphIndex = 0x10;
// ETO_PDY: the spacing array holds a dx and dy pair for each character, 8 bytes instead of 4.
constexpr uint32_t kEtoPdy = 0x2000;

}  // namespace

// The length test must come first, since the size field occupies bytes 4 to 7. After construction
// the type and size can be read without a further check, which Fail relies on when it names the
// type.
EnhMetaObj::EnhMetaObj(std::span<const uint8_t> bytes) : bytes_(bytes) {
  if (bytes_.size() < 8) throw MetafileException(u"A metafile record is shorter than 8 bytes");
  if (core::LoadLe32(bytes_.data() + 4) != bytes_.size())
    throw MetafileException(u"A metafile record's size does not match its bytes");
}

void EnhMetaObj::Fail(const std::string& problem) const {
  throw MetafileException(core::U16("Metafile record " + std::to_string(Type()) + ": " + problem));
}

// Accepts an empty range at the very end of the record.
std::span<const uint8_t> EnhMetaObj::BytesAt(uint64_t offset, uint64_t count) const {
  // Subtracting from the size instead of adding offset and count keeps large values from wrapping.
  // In a 100-byte record, offset 96 with count 8 fails because 8 is more than the 4 bytes left.
  if (offset > bytes_.size() || count > bytes_.size() - offset)
    Fail("a field reaches past the end of the record");
  return bytes_.subspan(size_t(offset), size_t(count));
}

uint32_t EnhMetaObj::U32At(uint64_t offset) const {
  return core::LoadLe32(BytesAt(offset, 4).data());
}
uint16_t EnhMetaObj::U16At(uint64_t offset) const {
  return core::LoadLe16(BytesAt(offset, 2).data());
}
uint8_t EnhMetaObj::U8At(uint64_t offset) const {
  return BytesAt(offset, 1)[0];
}
// The bits are copied with memcpy because reading an integer through a float pointer would break
// the aliasing rules.
float EnhMetaObj::F32At(uint64_t offset) const {
  const uint32_t bits = U32At(offset);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
RectL EnhMetaObj::RectAt(uint64_t offset) const {
  return {I32At(offset), I32At(offset + 4), I32At(offset + 8), I32At(offset + 12)};
}

// Returns the raw bytes; no code page is applied, so the caller has to know the character set.
std::string EnhMetaObj::ReadAnsi(uint64_t count, uint64_t offset) const {
  const auto b = BytesAt(offset, count);
  return std::string(b.begin(), b.end());
}

// `count` is in 16-bit units, not bytes. The range is checked before the string is allocated, so a
// huge count throws without taking the memory. Zero units inside the range are kept.
core::String EnhMetaObj::ReadWide(uint64_t count, uint64_t offset) const {
  const auto b = BytesAt(offset, count * 2);
  core::String s(size_t(count), u'\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = char16_t(core::LoadLe16(b.data() + 2 * i));
  return s;
}

// Finds a point in the layout shared by the poly-polygon and poly-polyline records: the polygon
// count at 24, one point count per polygon from 32, then the points of all polygons in a row. With
// counts 3 and 4, `firstPoint` becomes 0, 3, 7, and point 2 of polygon 1 at 4 bytes each lies at
// 32 + 8 + 4 * 5 = 60.
uint64_t EnhMetaObj::PolyPointOffset(uint32_t poly, uint32_t point, uint32_t pointSize,
                                     std::vector<uint64_t>& firstPoint) const {
  const uint64_t polys = U32At(24);
  if (poly >= polys) Fail("a polygon index is out of range");
  // The running sums are built on the first call and reused, so walking over all points does not
  // add up the counts again. Empty means not built yet; a built table has at least two entries, as
  // a record without polygons has failed above.
  if (firstPoint.empty()) {
    // This has to precede the resize, so that a false polygon count throws before memory is
    // reserved for it and leaves the table empty.
    BytesAt(32, 4 * polys);  // the counts lie inside the record
    firstPoint.resize(size_t(polys) + 1);
    for (uint64_t i = 0; i < polys; ++i)
      firstPoint[size_t(i + 1)] = firstPoint[size_t(i)] + U32At(32 + 4 * i);
  }
  // Checks only against the polygon's own count; whether the point lies inside the record is
  // checked when the caller reads it.
  if (point >= firstPoint[poly + 1] - firstPoint[poly]) Fail("a point index is out of range");
  return 32 + 4 * polys + pointSize * (firstPoint[poly] + point);
}

// Points take 4 bytes here, two signed 16-bit coordinates, against 8 bytes in the 32-bit variant
// below.
PointL EMRPolyPolygon16Obj::GetPolyPoint(uint32_t poly, uint32_t point) const {
  const uint64_t at = PolyPointOffset(poly, point, 4, firstPoint_);
  return {I16At(at), I16At(at + 2)};
}

PointL EMRPolyPolygonObj::GetPolyPoint(uint32_t poly, uint32_t point) const {
  return PointAt(PolyPointOffset(poly, point, 8, firstPoint_));
}

// Tells the header's generation by the length of its fixed part: 0 for the base header, 1 and 2
// for its extensions, -1 for a header that is too short.
int32_t EnhMetaHeaderObj::Extension() const {
  // The description follows the fixed fields, so its offset gives their length: 100 means
  // extension 1, 108 means extension 2. Without a description the offset is 0 and the record's own
  // size serves instead.
  uint32_t s = U32At(64);
  if (s == 0) s = Size();
  if (s > 107) return 2;
  if (s >= 100) return 1;
  if (s >= 88) return 0;
  return -1;
}

core::String EnhMetaHeaderObj::Description() const {
  return ReadWide(U32At(60), U32At(64));
}

// The size at 88 and the offset at 92 belong to extension 1, so they have this meaning only when
// Extension() is at least 1.
std::vector<uint8_t> EnhMetaHeaderObj::PixelFormatDescriptor() const {
  const auto b = BytesAt(U32At(92), U32At(88));
  return {b.begin(), b.end()};
}

// The palette's offset is stored at byte 12. The sum is made in 64 bits so that a large index
// cannot wrap back into the record; one past its end throws.
uint32_t EoFObj::GetPaletteEntry(uint32_t index) const {
  return U32At(uint64_t(U32At(12)) + 4 * uint64_t(index));
}

std::span<const uint8_t> EMRExtSelectClipRgnObj::PRegionData() const {
  const uint32_t cb = U32At(8);
  // A size of zero means that the record carries no region, which callers see as an empty span and
  // not as an error.
  if (cb == 0) return {};
  return BytesAt(16, cb);
}

// ---- Bitmaps ----

std::span<const uint8_t> EMRBitmap::BitmapBlock() const {
  // An offset of 0 is how a record says that it has no source bitmap. The block runs from the
  // bitmap header to the end of the record and is never empty.
  const uint32_t off = OffBmiSrc();
  if (off == 0 || off >= Size()) Fail("the record has no bitmap");
  return BytesAt(off, Size() - off);
}

// Decodes on the first call and keeps the result, so `method` matters only on the call that
// decodes. The bitmap comes back by value, and callers may paint on their copy.
platform::imaging::Bitmap EMRBitmap::GetBitmap(EMRGetBitmapMethod method) const {
  if (!sourceBitmap_) {
    const auto block = BitmapBlock();
    platform::imaging::Bitmap bitmap = platform::imaging::DecodePackedDib(block);
    // A top-down bitmap is stored reversed by some producers: flip it once, on request.
    if (method == EMRGetBitmapMethod::egmFlipVertical && block.size() >= 12 &&
        core::LoadLe32(block.data()) != 12 && int32_t(core::LoadLe32(block.data() + 8)) < 0)
      bitmap.FlipVertical();
    sourceBitmap_ = std::move(bitmap);
  }
  return *sourceBitmap_;
}

platform::imaging::Bitmap EMRAlphaBlendObj::GetBitmap24() const {
  return Unpremultiplied(false);
}

platform::imaging::Bitmap EMRAlphaBlendObj::GetARGBGraphic() const {
  return Unpremultiplied(true);
}

// Undoes the premultiplication of the source: each colour channel is divided by the pixel's alpha.
// The result carries that alpha or, with `keepAlpha` false, is opaque.
platform::imaging::Bitmap EMRAlphaBlendObj::Unpremultiplied(bool keepAlpha) const {
  const auto block = BitmapBlock();
  const platform::imaging::Bitmap decoded = GetBitmap(EMRGetBitmapMethod::egmAsIs);
  // The decoder makes BI_RGB pixels opaque; the alpha lies in the stored bytes.
  const uint32_t headerSize = core::LoadLe32(block.data());
  // The bit count is read at 14, the compression at 16 and the colour count at 32; these are
  // fields of a header of at least 40 bytes, so shorter ones are refused.
  if (headerSize < 40 || core::LoadLe16(block.data() + 14) != 32)
    Fail("the alpha-blend source is not a 32-bit bitmap");
  const uint32_t compression = core::LoadLe32(block.data() + 16);
  const uint64_t colors = core::LoadLe32(block.data() + 32);
  // Bit-field compression (3) puts three 4-byte masks after a 40-byte header, while longer headers
  // contain them. A 40-byte header with no colours and compression 3 has its pixels at 40 + 12 =
  // 52.
  uint64_t pixelsAt = headerSize + 4 * colors + (compression == 3 && headerSize == 40 ? 12 : 0);
  const int32_t w = decoded.Width(), h = decoded.Height();
  const bool bottomUp = int32_t(core::LoadLe32(block.data() + 8)) > 0;
  // Rows of 32-bit pixels end on a 4-byte boundary by themselves, so no padding is added.
  const uint64_t stride = uint64_t(w) * 4;
  if (pixelsAt > block.size() || stride * uint64_t(h) > block.size() - pixelsAt)
    Fail("the alpha-blend bits reach past the end of the record");
  platform::imaging::Bitmap out(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // A positive height means that the last row is stored first: with three rows, y = 0 reads
    // stored row 2.
    const uint8_t* row = block.data() + pixelsAt + stride * uint64_t(bottomUp ? h - 1 - y : y);
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* px = row + 4 * x;
      // Alpha 0 would divide by zero; such pixels get black channels instead.
      const double f = px[3] == 0 ? 0.0 : 255.0 / px[3];
      auto channel = [f](uint8_t v) {
        // With alpha 128 the factor is 1.9921875, so a stored 64 gives 127.5, which rounds to the
        // even 128. A channel larger than its alpha would exceed 255 and is capped.
        const double r = std::nearbyint(v * f);  // ties to even in the default mode
        return uint8_t(r > 255 ? 255 : r);
      };
      // Stored pixels run blue, green, red, alpha.
      out.SetPixel(x, y,
                   platform::imaging::MakeArgb(channel(px[2]), channel(px[1]), channel(px[0]),
                                               keepAlpha ? px[3] : 255));
    }
  }
  return out;
}

// ---- Pattern brushes ----

EMRCreateBrushObj::EMRCreateBrushObj(std::span<const uint8_t> bytes) : EMRBitmap(bytes) {
  const uint64_t h = OffBmiSrc();
  const uint32_t headerSize = U32At(h);
  int64_t width, height, planes, bitCount;
  // The 12-byte core header has unsigned 16-bit dimensions and no compression field.
  if (headerSize == 12) {
    width = U16At(h + 4);
    height = U16At(h + 6);
    planes = U16At(h + 8);
    bitCount = U16At(h + 10);
  } else {
    const uint32_t compression = U32At(h + 16);
    // For plain (0) and bit-field (3) pixels the length follows from the dimensions. For other
    // compressions it does not, so the image size stored in the header is taken.
    if (compression != 0 && compression != 3) {
      len_ = U32At(h + 20);
      return;
    }
    width = I32At(h + 4);
    height = I32At(h + 8);
    planes = U16At(h + 12);
    bitCount = U16At(h + 14);
  }
  // Adding 31 before dividing by 32 rounds each row up to whole 4-byte words. An 8 by 8 pattern at
  // one bit has (8 + 31) / 32 = 1 word per row, 32 bytes in all.
  const int64_t rowBits = width * planes * bitCount + 31;
  // The height is negative for a top-down bitmap, so its absolute value counts the rows. A
  // negative width gives length 0.
  len_ = uint64_t(std::llabs(height)) * uint64_t(rowBits < 0 ? 0 : rowBits / 32) * 4;
}

std::vector<uint32_t> EMRCreateBrushObj::PatternWords() const {
  if (len_ % 4 != 0)
    throw MetafileException(
        core::U16("EMR_CreateMonoBrush, wrong array length: " + std::to_string(len_)));
  const auto b = BytesAt(OffBits(), len_);
  std::vector<uint32_t> words(b.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) words[i] = core::LoadLe32(b.data() + 4 * i);
  return words;
}

// Uses only the low byte of each word, which holds all the pixels of a row in a pattern eight
// pixels wide. A clear bit gives true and a set bit false.
std::vector<bool> EMRCreateBrushObj::BoolArray() const {
  const auto words = PatternWords();
  std::vector<bool> bits;
  bits.reserve(words.size() * 8);
  for (const uint32_t w : words)
    for (int k = 0; k < 8; ++k) bits.push_back(((w >> k) & 1) == 0);
  return bits;
}

// Looks at the same low bytes as BoolArray. One byte that is neither 0 nor 0xFF is enough for
// mcBoth, as is a mix of the two; a pattern without words counts as mcAllOne.
MonoColors EMRCreateBrushObj::CountMonoColors() const {
  bool zero = false, one = false, other = false;
  for (const uint32_t w : PatternWords()) {
    const uint8_t low = w & 0xFF;
    if (low == 0)
      zero = true;
    else if (low == 0xFF)
      one = true;
    else
      other = true;
  }
  if (other || (zero && one)) return MonoColors::mcBoth;
  return zero ? MonoColors::mcAllZero : MonoColors::mcAllOne;
}

namespace {

// The bit index runs on across rows, so in a bitmap eight pixels wide each row uses up the eight
// bits of one word. If the bits run out, the remaining pixels keep their decoded colour.
void PaintPatternBits(platform::imaging::Bitmap& bitmap, const std::vector<bool>& bits,
                      platform::imaging::Argb onTrue, platform::imaging::Argb onFalse) {
  size_t i = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width() && i < bits.size(); ++x, ++i)
      bitmap.SetPixel(x, y, bits[i] ? onTrue : onFalse);
}

}  // namespace

// Recolours a one-bit pattern. The usage field decides where the two colours come from; for values
// other than 0 and 1 the caller's `bg` and `fg` stay in force.
platform::imaging::Bitmap EMRCreateBrushObj::GetBitmap24OutOf1(platform::imaging::Argb bg,
                                                               platform::imaging::Argb fg) const {
  const auto bits = BoolArray();
  platform::imaging::Bitmap bitmap = GetBitmap(EMRGetBitmapMethod::egmAsIs);
  platform::imaging::Argb onTrue = bg, onFalse = fg;
  const uint64_t h = OffBmiSrc();
  switch (IUsage()) {
    case 0: {  // colours from the bitmap's own table
      const uint32_t headerSize = U32At(h);
      // Colour table entries store blue first. They are 3 bytes apart after a 12-byte header and 4
      // bytes apart after the longer ones.
      auto entry = [&](uint64_t at) {
        return platform::imaging::MakeArgb(U8At(at + 2), U8At(at + 1), U8At(at));
      };
      if (headerSize == 12) {
        onTrue = entry(h + 12);
        onFalse = entry(h + 15);
      } else {
        onTrue = entry(h + headerSize + 4);
        onFalse = entry(h + headerSize);
      }
      break;
    }
    case 1:
      onTrue = platform::imaging::MakeArgb(255, 255, 255);
      onFalse = platform::imaging::MakeArgb(0, 0, 0);
      break;
    default:
      break;
  }
  PaintPatternBits(bitmap, bits, onTrue, onFalse);
  return bitmap;
}

// Makes a mask-like brush: pixels whose bit is clear become fully transparent, the others opaque
// black.
platform::imaging::Bitmap EMRCreateBrushObj::GetBitmap32OutOf1() const {
  const auto bits = BoolArray();
  platform::imaging::Bitmap bitmap = GetBitmap(EMRGetBitmapMethod::egmAsIs);
  PaintPatternBits(bitmap, bits, platform::imaging::MakeArgb(255, 255, 255, 0),
                   platform::imaging::MakeArgb(0, 0, 0));
  return bitmap;
}

BrushPixelFormat EMRCreateBrushObj::PixelFormat() const {
  // Offset 14 is the bit count of a 40-byte bitmap header. A depth without a case of its own, such
  // as 2, gives Custom.
  switch (U16At(uint64_t(OffBmiSrc()) + 14)) {
    case 0:
      return BrushPixelFormat::Device;
    case 1:
      return BrushPixelFormat::Bit1;
    case 4:
      return BrushPixelFormat::Bit4;
    case 8:
      return BrushPixelFormat::Bit8;
    case 15:
      return BrushPixelFormat::Bit15;
    case 16:
      return BrushPixelFormat::Bit16;
    case 24:
      return BrushPixelFormat::Bit24;
    case 32:
      return BrushPixelFormat::Bit32;
    default:
      return BrushPixelFormat::Custom;
  }
}

// ---- Text ----

std::vector<uint32_t> EMRExtTextOutBase::OutputDx() const {
  const uint64_t n = NChars(), off = OffDx(), step = IsOption(kEtoPdy) ? 8 : 4;
  // Checks the whole array before allocating. The last step counts only its dx, so three
  // characters with dx and dy pairs need 8 * 2 + 4 = 20 bytes. With no characters the offset is
  // not looked at.
  if (n > 0) BytesAt(off, step * (n - 1) + 4);
  std::vector<uint32_t> dx(static_cast<size_t>(n));
  for (uint64_t i = 0; i < n; ++i) dx[size_t(i)] = U32At(off + step * i);
  return dx;
}

std::vector<uint32_t> EMRExtTextOutBase::OutputDy() const {
  if (!IsOption(kEtoPdy)) return {};
  const uint64_t n = NChars(), off = OffDx() & ~uint64_t(3);
  if (n > 0) BytesAt(off, 8 * n);
  std::vector<uint32_t> dy(static_cast<size_t>(n));
  for (uint64_t i = 0; i < n; ++i) dy[size_t(i)] = U32At(off + 8 * i + 4);
  return dy;
}

// Advances with the top bit set, negative as signed numbers, are left out: 10, 0xFFFFFFFE and 7
// give 17.
uint64_t EMRExtTextOutBase::TextLength() const {
  uint64_t sum = 0;
  for (const uint32_t d : OutputDx())
    if ((d & 0x80000000u) == 0) sum += d;
  return sum;
}

core::String EMRExtTextOutWObj::OutputString(const core::String& fontName, bool isRtl,
                                             const GlyphMapQuery& glyphs) const {
  core::String s = ReadWide(NChars(), OffString());
  // Glyph indexes are cut at the first zero and then turned into characters in place by the query.
  // Without a query, or when it fails, the result is empty, since the indexes mean nothing as
  // text.
  if (IsOption(kEtoGlyphIndex) && !s.empty()) {
    const size_t zero = s.find(u'\0');
    if (zero != core::String::npos) s.resize(zero);
    if (!glyphs || !glyphs(fontName, s)) return {};
  }
  // The reversal comes after the conversion, so the cut at a zero glyph still works in stored
  // order.
  if (isRtl && s.size() > 1) std::reverse(s.begin(), s.end());
  return s;
}

// Replaces glyph indexes by characters of the installed font in place, with a question mark for a
// glyph that has none. Returns false and leaves `units` alone if the font cannot be found or
// opened.
bool InstalledFontGlyphsToCharacters(const core::String& fontName, std::span<char16_t> units) {
  static std::mutex mutex;
  // Faces stay here until the program ends. A font that failed is kept as a null entry, so it is
  // not searched for again on each text record.
  static std::map<core::String, std::shared_ptr<const platform::fonts::FontFace>> faces;
  std::shared_ptr<const platform::fonts::FontFace> face;
  {
    std::lock_guard lock(mutex);
    auto found = faces.find(fontName);
    if (found == faces.end()) {
      platform::fonts::FontFaceLocation location;
      if (platform::fonts::ResolveInstalledFace(fontName, false, false, location))
        face = platform::fonts::FontFace::Open(location);
      found = faces.emplace(fontName, face).first;
    }
    // The shared pointer is copied under the lock, so the conversion below can run without it.
    face = found->second;
  }
  if (!face) return false;
  for (char16_t& unit : units) {
    const char16_t c = face->CharacterOfGlyph(unit);
    unit = c == 0 ? u'?' : c;
  }
  return true;
}

core::String EMRPolyTextOutWObj::GetOutputString(uint32_t index) const {
  // Each string has a 40-byte descriptor, the first at byte 40, with the length at 8 and the
  // offset at 12. For index 1 the descriptor starts at 80, so these are read at 88 and 92.
  const uint64_t block = 40 + 40 * uint64_t(index);
  return ReadWide(U32At(block + 8), U32At(block + 12));
}

std::string EMRPolyTextOutAObj::GetOutputString(uint32_t index) const {
  const uint64_t block = 40 + 40 * uint64_t(index);
  return ReadAnsi(U32At(block + 8), U32At(block + 12));
}

// ---- The factory ----

std::unique_ptr<EnhMetaObj> MakeEnhMetaObj(std::span<const uint8_t> bytes) {
  // The type is read before any constructor runs, so the length has to be checked here as well.
  if (bytes.size() < 8) throw MetafileException(u"A metafile record is shorter than 8 bytes");
  switch (core::LoadLe32(bytes.data())) {
    case kEmrHeader:
      return std::make_unique<EnhMetaHeaderObj>(bytes);
    case kEmrEof:
      return std::make_unique<EoFObj>(bytes);
    case kEmrPolyPolygon16:
      return std::make_unique<EMRPolyPolygon16Obj>(bytes);
    case kEmrPolyPolyline16:
      return std::make_unique<EMRPolyPolyline16Obj>(bytes);
    case kEmrPolyPolygon:
      return std::make_unique<EMRPolyPolygonObj>(bytes);
    case kEmrPolyPolyline:
      return std::make_unique<EMRPolyPolylineObj>(bytes);
    case kEmrExtSelectClipRgn:
      return std::make_unique<EMRExtSelectClipRgnObj>(bytes);
    case kEmrBitBlt:
      return std::make_unique<EMRBitBltObj>(bytes);
    case kEmrStretchBlt:
      return std::make_unique<EMRStretchBltObj>(bytes);
    case kEmrStretchDIBits:
      return std::make_unique<EMRStretchDIBitsObj>(bytes);
    case kEmrMaskBlt:
      return std::make_unique<EMRMaskBltObj>(bytes);
    case kEmrAlphaBlend:
      return std::make_unique<EMRAlphaBlendObj>(bytes);
    case kEmrTransparentBlt:
      return std::make_unique<EMRTransparentBltObj>(bytes);
    case kEmrPlgBlt:
      return std::make_unique<EMRPLGBltObj>(bytes);
    case kEmrSetDIBitsToDevice:
      return std::make_unique<EMRSetDIBitsToDeviceObj>(bytes);
    case kEmrExtCreatePen:
      return std::make_unique<EMRExtCreatePenObj>(bytes);
    case kEmrCreateMonoBrush:
      return std::make_unique<EMRCreateMonoBrushObj>(bytes);
    case kEmrCreateDIBPatternBrushPt:
      return std::make_unique<EMRCreateDIBPatternBrushPtObj>(bytes);
    case kEmrExtTextOutW:
      return std::make_unique<EMRExtTextOutWObj>(bytes);
    case kEmrExtTextOutA:
      return std::make_unique<EMRExtTextOutAObj>(bytes);
    case kEmrPolyTextOutW:
      return std::make_unique<EMRPolyTextOutWObj>(bytes);
    case kEmrPolyTextOutA:
      return std::make_unique<EMRPolyTextOutAObj>(bytes);
    case kEmrPolyDraw:
      return std::make_unique<EMRPolyDrawObj>(bytes);
    case kEmrPolyDraw16:
      return std::make_unique<EMRPolyDraw16Obj>(bytes);
    case kEmrSmallTextOut:
      return std::make_unique<EMRSmallTextOutObj>(bytes);
    default:
      // Types without a class of their own get the base object, whose offset accessors still read
      // their fields.
      return std::make_unique<EnhMetaObj>(bytes);
  }
}

// ---- Stock objects ----

bool IsStockObject(uint32_t ih) {
  // Stock handles are 0x80000000 plus an index from 0 to 19. Index 9 lies in the range but belongs
  // to none of the four kinds below.
  return ih >= 0x80000000u && ih <= 0x80000013u;
}
bool IsStockBrush(uint32_t ih) {
  // The brush at index 18 lies apart from the first six, as the pen at 19 does from the other
  // pens.
  return (ih >= 0x80000000u && ih <= 0x80000005u) || ih == 0x80000012u;
}
bool IsStockPen(uint32_t ih) {
  return (ih >= 0x80000006u && ih <= 0x80000008u) || ih == 0x80000013u;
}
bool IsStockFont(uint32_t ih) {
  return (ih >= 0x8000000Au && ih <= 0x8000000Eu) || ih == 0x80000010u || ih == 0x80000011u;
}
bool IsStockPalette(uint32_t ih) {
  return ih == 0x8000000Fu;
}

namespace {

// Each object views the vector at the same index, so those bytes must not be resized or replaced
// once the object exists. Moving the table is allowed, because a moved vector keeps its buffer.
struct StockObjectTable {
  std::array<std::vector<uint8_t>, 20> Bytes;
  std::array<std::unique_ptr<EnhMetaObj>, 20> Objects;
};

void PutStockU32(std::vector<uint8_t>& r, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) r[at + i] = uint8_t(v >> (8 * i));
}

// Starts a creation record: type, size and stock handle are set, and the other fields stay zero.
// The size written must equal the vector's length, or the EnhMetaObj constructor throws.
std::vector<uint8_t> StockRecord(uint32_t type, uint32_t size, uint32_t index) {
  std::vector<uint8_t> r(size, 0);
  PutStockU32(r, 0, type);
  PutStockU32(r, 4, size);
  PutStockU32(r, 8, 0x80000000u + index);
  return r;
}

// The colours passed here and to StockPen are greys, black or white, so the red and blue order of
// the stored value makes no difference.
std::vector<uint8_t> StockBrush(uint32_t index, uint32_t style, uint32_t color) {
  auto r = StockRecord(39, 24, index);
  PutStockU32(r, 12, style);
  PutStockU32(r, 16, color);
  return r;
}

std::vector<uint8_t> StockPen(uint32_t index, uint32_t style, uint32_t color) {
  auto r = StockRecord(38, 28, index);
  PutStockU32(r, 12, style);
  PutStockU32(r, 16, 1);
  PutStockU32(r, 20, 1);
  PutStockU32(r, 24, color);
  return r;
}

std::vector<uint8_t> StockFont(uint32_t index, uint8_t charSet, std::u16string_view face) {
  auto r = StockRecord(82, 332, index);
  PutStockU32(r, 12, 12);   // height
  PutStockU32(r, 28, 400);  // weight
  // The font description starts at byte 12, which puts the character set at 35 and the face name
  // at 40. The name field has 32 units, and zeros already fill what a shorter name leaves.
  r[35] = charSet;
  for (size_t i = 0; i < face.size() && i < 32; ++i) {
    r[40 + 2 * i] = uint8_t(face[i]);
    r[41 + 2 * i] = uint8_t(face[i] >> 8);
  }
  return r;
}

// The twenty static colours of the default palette, as 0xRRGGBB.
constexpr std::array<uint32_t, 20> kDefaultPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
    0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
    0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

StockObjectTable MakeStockObjectTable() {
  StockObjectTable t;
  t.Bytes[0] = StockBrush(0, 0, 0xFFFFFF);
  t.Bytes[1] = StockBrush(1, 0, 0xC0C0C0);
  t.Bytes[2] = StockBrush(2, 0, 0x808080);
  t.Bytes[3] = StockBrush(3, 0, 0x404040);
  t.Bytes[4] = StockBrush(4, 0, 0x000000);
  t.Bytes[5] = StockBrush(5, 1, 0);
  // Style 1 is the null brush, which paints nothing; style 5 below is likewise the null pen.
  t.Bytes[6] = StockPen(6, 0, 0xFFFFFF);
  t.Bytes[7] = StockPen(7, 0, 0);
  t.Bytes[8] = StockPen(8, 5, 0);
  t.Bytes[10] = StockFont(10, 255, u"Terminal");
  t.Bytes[11] = StockFont(11, 0, u"Courier");
  t.Bytes[12] = StockFont(12, 0, u"Serif");
  t.Bytes[13] = StockFont(13, 1, u"System");
  t.Bytes[14] = StockFont(14, 1, u"System");
  {
    // 16 bytes of header and 20 entries of 4 bytes make a record of 96 bytes.
    auto r = StockRecord(49, uint32_t(16 + 4 * kDefaultPalette.size()), 15);
    r[12] = 0x00;
    r[13] = 0x03;  // version 0x300
    r[14] = uint8_t(kDefaultPalette.size());
    for (size_t i = 0; i < kDefaultPalette.size(); ++i) {
      // LOGPALETTEENTRY: red, green, blue, flags.
      r[16 + 4 * i] = uint8_t(kDefaultPalette[i] >> 16);
      r[17 + 4 * i] = uint8_t(kDefaultPalette[i] >> 8);
      r[18 + 4 * i] = uint8_t(kDefaultPalette[i]);
    }
    t.Bytes[15] = std::move(r);
  }
  t.Bytes[16] = StockFont(16, 1, u"Fixedsys");
  t.Bytes[17] = StockFont(17, 1, u"Serif");
  t.Bytes[18] = StockBrush(18, 0, 0xFFFFFF);
  t.Bytes[19] = StockPen(19, 0, 0);
  // Runs after all the bytes are in place, since the objects view them. Index 9 has no bytes and
  // keeps a null object.
  for (size_t i = 0; i < t.Bytes.size(); ++i)
    if (!t.Bytes[i].empty()) t.Objects[i] = std::make_unique<EnhMetaObj>(t.Bytes[i]);
  return t;
}

}  // namespace

// The table owns the returned object, so callers must not delete it. The result is null for a
// handle outside the stock range and for the unused index 9.
const EnhMetaObj* StockObject(uint32_t ih) {
  // Built once, on first use, and read-only afterwards.
  static const StockObjectTable table = MakeStockObjectTable();
  if (!IsStockObject(ih)) return nullptr;
  return table.Objects[ih - 0x80000000u].get();
}

}  // namespace qv::platform::graphics
