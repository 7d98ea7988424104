/*
 * Builds metafile records byte by byte and checks what the record classes read back from them.
 * RecordBytes appends little-endian fields and fills in the size at the end; the bytes then go to
 * MakeEnhMetaObj, which picks the class from the type field, or straight to a class's constructor.
 * Offsets inside a record count from its first byte, so the order and width of the appended fields
 * must match the offsets written into it. Several records announce more data than they hold: they
 * can still be constructed, and the MetafileException comes from the getter that needs the data.
 */
#include "platform/graphics/metafile_play_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/fonts/font_face.h"
#include "tests/support/peers.h"

namespace qv::platform::graphics {
namespace {

using platform::imaging::MakeArgb;

// Builds one record: type, size (filled in by Bytes()), then the fields appended.
class RecordBytes {
 public:
  // The zero holds the place of the size field at offset 4 until Bytes() overwrites it.
  explicit RecordBytes(uint32_t type) { U32(type).U32(0); }
  RecordBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  RecordBytes& U16(uint16_t v) {
    b_.push_back(uint8_t(v));
    b_.push_back(uint8_t(v >> 8));
    return *this;
  }
  RecordBytes& U8(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  RecordBytes& Zeros(size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  // Pads to `size` bytes (a record's fixed part).
  RecordBytes& PadTo(size_t size) {
    // `size` is a total length, not an amount to add, and a record that is already longer is left
    // as it is.
    if (b_.size() < size) b_.resize(size, 0);
    return *this;
  }
  size_t Length() const { return b_.size(); }
  // Overwrites bytes that must already exist; it does not extend the record.
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = uint8_t(v >> (8 * i));
  }
  // Pads to a multiple of 4 before writing the size, so the size field includes the padding. The
  // result refers to the builder's own buffer, so it lasts no longer than the builder and changes
  // with later appends.
  const std::vector<uint8_t>& Bytes() {
    while (b_.size() % 4) b_.push_back(0);
    Put32(4, uint32_t(b_.size()));
    return b_;
  }

 private:
  std::vector<uint8_t> b_;
};

// A BITMAPINFOHEADER of width x height at `bitCount` with `colors` table entries.
void AppendInfoHeader(RecordBytes& r, int32_t width, int32_t height, uint16_t bitCount,
                      uint32_t colors = 0) {
  // Comes to 40 bytes, the value of its first field. A negative height marks rows stored top-down.
  r.U32(40).U32(uint32_t(width)).U32(uint32_t(height)).U16(1).U16(bitCount);
  r.U32(0).U32(0).U32(0).U32(0).U32(colors).U32(0);
}

TEST(EmfRecordsTest, HeaderExtensionDescriptionAndPixelFormat) {
  // A 108-byte header with a description at 108 and a pixel format at 112.
  RecordBytes big(1);
  big.PadTo(60);
  big.U32(2).U32(108);  // nDescription, offDescription
  big.PadTo(88);
  big.U32(4).U32(116);  // cbPixelFormat, offPixelFormat
  big.PadTo(108);
  // The two UTF-16 units fill bytes 108 to 111 and the zero word 112 to 115, which puts the pixel
  // format at 116, the offset stored above.
  big.U16(u'Q').U16(u'V').U32(0).U32(0xA1B2C3D4);
  auto obj = MakeEnhMetaObj(big.Bytes());
  auto* header = dynamic_cast<EnhMetaHeaderObj*>(obj.get());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Extension(), 2);
  EXPECT_EQ(header->Description(), u"QV");
  EXPECT_EQ(header->PixelFormatDescriptor(), (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));

  // Without a description the record size decides: 88 and 100 bytes, and below 88.
  for (const auto& [size, extension] :
       std::vector<std::pair<size_t, int>>{{88, 0}, {100, 1}, {84, -1}}) {
    RecordBytes small(1);
    // All three sizes are multiples of 4, so Bytes() adds no padding that could move a record
    // across a threshold.
    small.PadTo(size);
    EnhMetaHeaderObj h(small.Bytes());
    EXPECT_EQ(h.Extension(), extension) << size;
  }
}

TEST(EmfRecordsTest, EofPaletteAndBounds) {
  RecordBytes eof(14);
  eof.U32(3).U32(16);  // nPalEntries, offPalEntries
  // The palette takes 16 to 27, so the closing size is found behind it, at 16 + 4 * 3 = 28.
  eof.U32(0x11).U32(0x22).U32(0x33).U32(32);
  auto obj = MakeEnhMetaObj(eof.Bytes());
  auto* e = dynamic_cast<EoFObj*>(obj.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPaletteEntry(0), 0x11u);
  EXPECT_EQ(e->GetPaletteEntry(2), 0x33u);
  EXPECT_EQ(e->NSizeLast(), 32u);

  // Entries announced past the record raise the model's exception instead of reading on.
  RecordBytes lying(14);
  lying.U32(0xFFFFFFFF).U32(0xFFFFFFF0).U32(20);
  // Construction has to succeed here; the bad count and offset matter only once NSizeLast looks
  // behind the palette.
  EoFObj l(lying.Bytes());
  EXPECT_THROW(l.NSizeLast(), MetafileException);
}

TEST(EmfRecordsTest, RecordsShorterOrLongerThanTheirBytesAreRejected) {
  const std::vector<uint8_t> tiny{14, 0, 0, 0, 4, 0, 0, 0};
  // Four bytes hold the type but no size field.
  EXPECT_THROW(MakeEnhMetaObj(std::span(tiny).first(4)), MetafileException);
  EXPECT_THROW(MakeEnhMetaObj(tiny), MetafileException);  // size field 4, bytes 8
}

TEST(EmfRecordsTest, PolyPointsInBothWidths) {
  // Two polygons of 2 and 1 points.
  RecordBytes r32(7);
  r32.Zeros(16).U32(2).U32(3).U32(2).U32(1);
  // The points of all polygons lie in one run, so polygon 1 starts after the 2 points of polygon
  // 0. 500000 does not fit in 16 bits and shows that full 32-bit coordinates are read.
  r32.U32(1).U32(2).U32(uint32_t(-3)).U32(4).U32(500000).U32(6);
  auto poly = MakeEnhMetaObj(r32.Bytes());
  auto* p32 = dynamic_cast<EMRPolyPolygonObj*>(poly.get());
  ASSERT_NE(p32, nullptr);
  // The polygon class derives from the polyline class, so a cast to the latter also matches
  // polygons; the 16-bit class is not related in this way.
  EXPECT_NE(dynamic_cast<EMRPolyPolylineObj*>(poly.get()), nullptr);
  EXPECT_EQ(dynamic_cast<EMRPolyPolygon16Obj*>(poly.get()), nullptr);
  EXPECT_EQ(p32->GetPolyPoint(0, 1), (PointL{-3, 4}));
  EXPECT_EQ(p32->GetPolyPoint(1, 0), (PointL{500000, 6}));
  EXPECT_THROW(p32->GetPolyPoint(1, 1), MetafileException);
  EXPECT_THROW(p32->GetPolyPoint(2, 0), MetafileException);

  RecordBytes r16(91);
  r16.Zeros(16).U32(2).U32(3).U32(1).U32(2);
  // 16-bit coordinates are signed and must be sign-extended: 0xFFF7 reads back as -9, not 65527.
  r16.U16(7).U16(8).U16(uint16_t(-9)).U16(10).U16(11).U16(12);
  auto poly16 = MakeEnhMetaObj(r16.Bytes());
  auto* p16 = dynamic_cast<EMRPolyPolygon16Obj*>(poly16.get());
  ASSERT_NE(p16, nullptr);
  EXPECT_EQ(p16->GetPolyPoint(0, 0), (PointL{7, 8}));
  EXPECT_EQ(p16->GetPolyPoint(1, 0), (PointL{-9, 10}));
  EXPECT_EQ(p16->GetPolyPoint(1, 1), (PointL{11, 12}));

  // Counts promising more points than the record holds.
  RecordBytes lying(91);
  lying.Zeros(16).U32(1).U32(0x40000000).U32(0x40000000);
  EMRPolyPolygon16Obj l(lying.Bytes());
  // The index is below the announced count, so only the record's length can reject it. Points
  // start at 36, and 36 + 4 * 0x3FFFFFFF cut to 32 bits would be 32, which lies inside this
  // 36-byte record.
  EXPECT_THROW(l.GetPolyPoint(0, 0x3FFFFFFF), MetafileException);
}

TEST(EmfRecordsTest, ClipRegionRectangles) {
  RecordBytes r(75);
  // The region data is a 32-byte header plus two 16-byte rectangles, 64 bytes in all. It starts at
  // 16, so rectangle 1 is read from 16 + 32 + 16 = 64.
  r.U32(64).U32(1);  // cbRgnData, RGN_AND
  r.U32(32).U32(1).U32(2).U32(32).U32(0).U32(0).U32(9).U32(9);
  r.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(8);
  auto obj = MakeEnhMetaObj(r.Bytes());
  auto* clip = dynamic_cast<EMRExtSelectClipRgnObj*>(obj.get());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->RegionCount(), 2u);
  EXPECT_EQ(clip->GetRegion(1), (RectL{5, 6, 7, 8}));
  EXPECT_THROW(clip->GetRegion(2), MetafileException);
}

TEST(EmfRecordsTest, ExtTextOutSpacingWithPdy) {
  RecordBytes r(84);
  r.Zeros(16).U32(2).U32(0).U32(0);        // bounds, iGraphicsMode 2, scales
  r.U32(0).U32(0).U32(3).U32(76);          // reference, nChars, offString
  r.U32(0x2000).Zeros(16).U32(84);         // ETO_PDY, rcl, offDx
  r.U16(u'a').U16(u'b').U16(u'c').U16(0);  // string at 76
  // With ETO_PDY the values alternate between horizontal and vertical: (10, 1), (0xFFFFFFFF, 2),
  // (30, 3).
  for (uint32_t v : {10u, 1u, 0xFFFFFFFFu, 2u, 30u, 3u}) r.U32(v);
  auto obj = MakeEnhMetaObj(r.Bytes());
  auto* text = dynamic_cast<EMRExtTextOutWObj*>(obj.get());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsAdvanced());
  EXPECT_FALSE(text->IsCompatible());
  EXPECT_EQ(text->OutputDx(), (std::vector<uint32_t>{10, 0xFFFFFFFF, 30}));
  EXPECT_EQ(text->OutputDy(), (std::vector<uint32_t>{1, 2, 3}));
  // The 0xFFFFFFFF advance adds nothing: 10 + 30 = 40, whereas counting it as -1 would give 39.
  EXPECT_EQ(text->TextLength(), 40u);
  EXPECT_EQ(text->OutputString(u"Any", false), u"abc");
  // The second argument reverses the order of the units.
  EXPECT_EQ(text->OutputString(u"Any", true), u"cba");

  // Without ETO_PDY the advances are consecutive and there are no vertical ones.
  RecordBytes plain(83);
  plain.Zeros(16).U32(1).U32(0).U32(0).U32(0).U32(0).U32(2).U32(76).U32(0).Zeros(16).U32(80);
  // The two zero bytes after "xy" bring the advances to offset 80, as announced.
  plain.U8('x').U8('y').U16(0).U32(5).U32(6);
  auto a = MakeEnhMetaObj(plain.Bytes());
  auto* ansi = dynamic_cast<EMRExtTextOutAObj*>(a.get());
  ASSERT_NE(ansi, nullptr);
  EXPECT_EQ(ansi->OutputString(), "xy");
  EXPECT_EQ(ansi->OutputDx(), (std::vector<uint32_t>{5, 6}));
  EXPECT_TRUE(ansi->OutputDy().empty());
}

TEST(EmfRecordsTest, GlyphIndicesMapBackToCharacters) {
  auto record = [](std::vector<uint16_t> glyphs) {
    RecordBytes r(84);
    r.Zeros(16).U32(1).U32(0).U32(0).U32(0).U32(0).U32(uint32_t(glyphs.size())).U32(76);
    r.U32(0x10).Zeros(16).U32(0);  // ETO_GLYPH_INDEX
    for (uint16_t g : glyphs) r.U16(g);
    // The lambda's deduced return type is a plain vector, so the caller gets a copy and not a
    // reference into the local builder.
    return r.Bytes();
  };
  // 'A' and 'B' share glyph 5 ('A' listed first); 'C' is glyph 6.
  const GlyphMapQuery font = [](const core::String& name, std::span<char16_t> units) {
    if (name != u"Face") return false;
    // The query replaces glyph indices with characters in place, and a glyph without a character
    // becomes '?'.
    for (char16_t& u : units) u = u == 5 ? u'A' : u == 6 ? u'C' : u'?';
    return true;
  };
  const struct {
    std::vector<uint16_t> Glyphs;
    core::String Font, Expected;
  } cases[] = {
      {{5, 6, 9}, u"Face", u"AC?"},
      {{6, 0, 5}, u"Face", u"C"},  // units after a zero glyph are dropped
      {{0, 5}, u"Face", u""},      // starting with glyph 0
      {{5}, u"Missing", u""},      // the font cannot be queried
  };
  for (const auto& c : cases) {
    const auto bytes = record(c.Glyphs);
    EMRExtTextOutWObj text(bytes);
    EXPECT_EQ(text.OutputString(c.Font, false, font), c.Expected);
  }
  // Through an installed face: the glyph of 'A' comes back as 'A'.
  platform::fonts::FontFaceLocation location;
  if (!platform::fonts::ResolveInstalledFace(u"Liberation Serif", false, false, location))
    QV_PEER_MISSING() << "Liberation Serif is not installed";
  const auto face = platform::fonts::FontFace::Open(location);
  ASSERT_NE(face, nullptr);
  std::vector<uint16_t> glyphs(2);
  std::vector<int32_t> advances(2);
  face->Shape(u"Aq", 1000, advances, glyphs);
  // The indices come from shaping, so the test does not depend on how the face numbers its glyphs.
  // 0xFFFF stands in for a glyph with no character and is expected back as '?'.
  const auto bytes = record({glyphs[0], glyphs[1], 0xFFFF});
  EMRExtTextOutWObj text(bytes);
  // No query is passed this time, so the default one has to find the installed face by name.
  EXPECT_EQ(text.OutputString(u"Liberation Serif", false), u"Aq?");
}

TEST(EmfRecordsTest, SmallAndPolyTextOut) {
  RecordBytes small(108);
  small.U32(0).U32(0).U32(2).U32(0x300).U32(1).U32(0).U32(0);  // no rect, ANSI
  // Without a rectangle the text follows the seven fixed fields directly, at 8 + 28 = 36.
  small.U8('h').U8('i');
  auto s = MakeEnhMetaObj(small.Bytes());
  auto* st = dynamic_cast<EMRSmallTextOutObj*>(s.get());
  ASSERT_NE(st, nullptr);
  EXPECT_TRUE(st->IsANSI());
  EXPECT_EQ(st->OutputStringANSI(), "hi");

  RecordBytes poly(97);
  poly.Zeros(16).U32(1).U32(0).U32(0).U32(2);  // two text blocks from 40
  // Each block takes 40 bytes, so two of them end at 40 + 80 = 120, where the first string starts.
  // The second starts one unit later, at 122, which is not a multiple of 4.
  poly.U32(0).U32(0).U32(1).U32(120).U32(0).Zeros(16).U32(0);
  poly.U32(0).U32(0).U32(2).U32(122).U32(0).Zeros(16).U32(0);
  poly.U16(u'x').U16(u'y').U16(u'z');
  auto p = MakeEnhMetaObj(poly.Bytes());
  auto* pt = dynamic_cast<EMRPolyTextOutWObj*>(p.get());
  ASSERT_NE(pt, nullptr);
  EXPECT_EQ(pt->GetOutputString(0), u"x");
  EXPECT_EQ(pt->GetOutputString(1), u"yz");
  EXPECT_THROW(pt->GetOutputString(2), MetafileException);
}

// An EMR_CREATEMONOBRUSH of an 8 x 8 monochrome pattern whose row words have the given
// low bytes.
std::vector<uint8_t> MonoBrush(const std::vector<uint8_t>& rowBytes, uint32_t usage = 2) {
  RecordBytes r(93);
  // The 40-byte header and two 4-byte colours make 48 bytes from offset 32, so the rows start at
  // 80.
  r.U32(1).U32(usage).U32(32).U32(48).U32(80).U32(uint32_t(4 * rowBytes.size()));
  AppendInfoHeader(r, 8, int32_t(rowBytes.size()), 1, 2);
  r.U32(0x000000).U32(0xFFFFFF);  // colour table: black, white
  // Each row is a 4-byte word with its 8 pixels in the low byte; the upper 24 bits stay zero.
  for (uint8_t b : rowBytes) r.U32(b);
  return r.Bytes();
}

TEST(EmfRecordsTest, PatternBrushColoursAndLength) {
  // A full row is the word 0x000000FF and still counts as all ones, so the padding bits must be
  // left out of the count. One differing row, or mixed bits within the rows, gives mcBoth.
  const struct {
    std::vector<uint8_t> Rows;
    MonoColors Expected;
  } cases[] = {
      {std::vector<uint8_t>(8, 0xFF), MonoColors::mcAllOne},
      {std::vector<uint8_t>(8, 0x00), MonoColors::mcAllZero},
      {{0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, MonoColors::mcBoth},
      {std::vector<uint8_t>(8, 0x55), MonoColors::mcBoth},
  };
  for (const auto& c : cases) {
    const auto bytes = MonoBrush(c.Rows);
    auto obj = MakeEnhMetaObj(bytes);
    auto* brush = dynamic_cast<EMRCreateMonoBrushObj*>(obj.get());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->Len(), 32u);
    EXPECT_EQ(brush->CountMonoColors(), c.Expected);
    EXPECT_EQ(brush->PixelFormat(), BrushPixelFormat::Bit1);
  }

  // Row 0 has bits 0x0F: pixels 0-3 are set (false), 4-7 clear (true).
  const auto bytes = MonoBrush({0x0F, 0, 0, 0, 0, 0, 0, 0});
  EMRCreateMonoBrushObj brush(bytes);
  const auto bg = MakeArgb(1, 2, 3), fg = MakeArgb(4, 5, 6);
  // Usage 2 makes the caller's colours apply: set bits take the foreground and clear bits the
  // background. The lowest bit of the word is pixel 0, and the first stored word is row 0.
  const auto two = brush.GetBitmap24OutOf1(bg, fg);
  EXPECT_EQ(two.Pixel(0, 0), fg);
  EXPECT_EQ(two.Pixel(4, 0), bg);
  EXPECT_EQ(two.Pixel(0, 1), bg);
  // Set bits become opaque black and clear bits fully transparent white.
  const auto masked = brush.GetBitmap32OutOf1();
  EXPECT_EQ(masked.Pixel(0, 0), MakeArgb(0, 0, 0, 255));
  EXPECT_EQ(masked.Pixel(4, 0), MakeArgb(255, 255, 255, 0));
  // DIB_RGB_COLORS with an information header: entry 1 for true, entry 0 for false.
  const auto rgbBytes = MonoBrush({0x0F, 0, 0, 0, 0, 0, 0, 0}, 0);
  EMRCreateMonoBrushObj rgb(rgbBytes);
  // With usage 0 the record's own table replaces the two colours passed in.
  const auto table = rgb.GetBitmap24OutOf1(bg, fg);
  EXPECT_EQ(table.Pixel(4, 0), MakeArgb(255, 255, 255));
  EXPECT_EQ(table.Pixel(0, 0), MakeArgb(0, 0, 0));

  // An image size of 30 for a compressed pattern is no whole number of words.
  RecordBytes odd(93);
  odd.U32(1).U32(2).U32(32).U32(48).U32(72).U32(30);
  odd.U32(40).U32(8).U32(8).U16(1).U16(1).U32(1).U32(30).Zeros(16);
  // These bytes keep the announced 30 inside the record, so it is the length check that fails and
  // not a read past the end.
  odd.Zeros(40);
  EMRCreateMonoBrushObj bad(odd.Bytes());
  try {
    bad.CountMonoColors();
    FAIL();
  } catch (const MetafileException& e) {
    const std::string message = core::U8(e.Message());
    EXPECT_EQ(message, "EMR_CreateMonoBrush, wrong array length: 30");
  }
}

// An EMR_ALPHABLEND-shaped record: the bitmap at 112, `height` rows of two 32-bit pixels.
std::vector<uint8_t> BitmapRecord(uint32_t type, int32_t height,
                                  const std::vector<uint32_t>& pixels) {
  RecordBytes r(type);
  r.PadTo(84);
  // The bitmap is found through these offsets and lengths: header at 112, pixels at 112 + 40 =
  // 152. They sit at the same place for both record types built here, 76 and 114.
  r.U32(112).U32(40).U32(152).U32(uint32_t(4 * pixels.size()));
  r.PadTo(112);
  AppendInfoHeader(r, 2, height, 32);
  for (uint32_t p : pixels) r.U32(p);
  return r.Bytes();
}

TEST(EmfRecordsTest, BitmapsFlipOnceAndAlphaIsDividedOut) {
  // Top-down rows: red first, then blue.
  const auto bytes = BitmapRecord(76, -2, {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF});
  auto obj = MakeEnhMetaObj(bytes);
  auto* blt = dynamic_cast<EMRBitBltObj*>(obj.get());
  ASSERT_NE(blt, nullptr);
  EXPECT_EQ(blt->DwRop(), 0u);
  const auto flipped = blt->GetBitmap(EMRGetBitmapMethod::egmFlipVertical);
  EXPECT_EQ(flipped.Pixel(0, 0), MakeArgb(0, 0, 255));
  // The cache keeps the first decoding whatever the later method.
  EXPECT_EQ(blt->GetBitmap(EMRGetBitmapMethod::egmAsIs), flipped);
  const auto plainBytes = BitmapRecord(76, -2, {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF});
  // A fresh object is needed to see the unflipped rows, because the first one has already cached
  // its flipped bitmap.
  EMRBitBltObj plain(plainBytes);
  EXPECT_EQ(plain.GetBitmap(EMRGetBitmapMethod::egmAsIs).Pixel(0, 0), MakeArgb(255, 0, 0));

  // (blue 64, green 32, red 16, alpha 128) and a transparent pixel.
  const auto alphaBytes = BitmapRecord(114, 1, {0x80102040, 0x00FFFFFF});
  auto a = MakeEnhMetaObj(alphaBytes);
  auto* blend = dynamic_cast<EMRAlphaBlendObj*>(a.get());
  ASSERT_NE(blend, nullptr);
  const auto opaque = blend->GetBitmap24();
  // Each colour is divided by its alpha: 16 * 255 / 128 is about 31.9 and gives 32, 32 gives 64,
  // and 64 gives 127.5, rounded to 128.
  EXPECT_EQ(opaque.Pixel(0, 0), MakeArgb(32, 64, 128));
  // With alpha 0 there is nothing to divide by, so the pixel becomes black whatever its stored
  // colour.
  EXPECT_EQ(opaque.Pixel(1, 0), MakeArgb(0, 0, 0));

  // A bitmap offset past the record.
  auto broken = BitmapRecord(76, 1, {0, 0});
  // Changes the low byte of the header offset from 0x70 to 0xF0, which moves it from 112 to 240 in
  // a 160-byte record.
  broken[84] = 0xF0;
  EMRBitBltObj b(broken);
  EXPECT_THROW(b.GetBitmap(EMRGetBitmapMethod::egmAsIs), MetafileException);
}

TEST(EmfRecordsTest, StockObjects) {
  const auto* font = StockObject(0x8000000D);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(IsStockFont(0x8000000D));
  EXPECT_EQ(font->Type(), 82u);
  EXPECT_EQ(font->Size(), 332u);
  // A stock object is a complete record of its own, with its stock handle in the index field.
  EXPECT_EQ(font->U32At(8), 0x8000000Du);
  EXPECT_EQ(font->I32At(12), 12);
  EXPECT_EQ(font->U8At(35), 1);
  // The explicit length 7 keeps the terminating zero in the expected string, as ReadWide returns
  // all 7 units asked for.
  EXPECT_EQ(font->ReadWide(7, 40), core::String(u"System\0", 7));
  // 0x80000009 is a gap in the stock numbering and 0x80000014 lies past its end; both give null.
  EXPECT_EQ(StockObject(0x80000009), nullptr);
  EXPECT_EQ(StockObject(0x80000014), nullptr);
  const auto* nullPen = StockObject(0x80000008);
  ASSERT_NE(nullPen, nullptr);
  EXPECT_TRUE(IsStockPen(0x80000008));
  // Style 5 is the null pen, so this handle yields a real object that draws nothing and not a null
  // pointer.
  EXPECT_EQ(nullPen->U32At(12), 5u);
  const auto* dcBrush = StockObject(0x80000012);
  ASSERT_NE(dcBrush, nullptr);
  EXPECT_TRUE(IsStockBrush(0x80000012));
  EXPECT_EQ(dcBrush->U32At(16), 0xFFFFFFu);
  EXPECT_TRUE(IsStockPalette(0x8000000F));
  // The 16-bit entry count follows the palette's version field; the default palette has 20
  // entries.
  EXPECT_EQ(StockObject(0x8000000F)->U16At(14), 20);
}

}  // namespace
}  // namespace qv::platform::graphics
