/*
 * Checks reading, writing and converting EMF and WMF pictures by building samples, writing them to
 * bytes, reading those back and comparing records, bounds and sizes. A converted picture carries
 * its source inside it, so converting there and back must give identical bytes; with that copy
 * removed, the translated records are tested instead. Frames are in hundredths of a millimetre, so
 * most expected sizes come from pixels * 2540 / 96, rounded. The last tests feed damaged bytes to
 * the readers and open written files with other installed programs.
 */
#include "platform/graphics/metafile.h"
#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file_utils.h"
#include "platform/graphics/tests/metafile_samples.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::graphics {
namespace {

using test::Bytes;

// Returns the first record of the type, or null when there is none, so callers assert before they
// dereference. The pointer goes into the metafile's own record list: the metafile must outlive it,
// and changing the list may invalidate it.
const EmfRecord* FindEmf(const EmfMetafile& m, uint32_t type) {
  for (const auto& r : m.Records())
    if (r.Type == type) return &r;
  return nullptr;
}

// The WMF counterpart of FindEmf, matching on the 16-bit function number; the same rules hold for
// the pointer.
const WmfRecord* FindWmf(const WmfMetafile& m, uint16_t function) {
  for (const auto& r : m.Records())
    if (r.Function == function) return &r;
  return nullptr;
}

TEST(EmfMetafile, BuiltPictureReadsBackWithItsBoundsFrameAndResolution) {
  const EmfMetafile built = test::SampleEmf(200, 100);
  const std::vector<uint8_t> bytes = built.Write();
  const EmfMetafile m = EmfMetafile::Read(bytes);
  const EmfHeader& h = m.Header();
  // The header's bounds include their last pixel, so 200 x 100 pixels end at 199, 99. The frame
  // and the bounds that Metafile gives further down end at the full size instead.
  EXPECT_EQ(h.Bounds, (RectL{0, 0, 199, 99}));
  EXPECT_EQ(h.Frame, (RectL{0, 0, 5292, 2646}));  // 200 and 100 pixels at 96 per inch
  EXPECT_DOUBLE_EQ(h.DpiX(), 96);
  EXPECT_DOUBLE_EQ(h.DpiY(), 96);
  EXPECT_EQ(h.Bytes, bytes.size());
  // Records() leaves out the header and the end record, but the header's count includes both.
  EXPECT_EQ(h.Records, m.Records().size() + 2);
  EXPECT_EQ(h.Handles, 3);  // the metafile and the pen and brush at indexes 1 and 2
  EXPECT_EQ(h.Description, built.Header().Description);
  EXPECT_EQ(m.Palette(), built.Palette());
  ASSERT_EQ(m.Records().size(), built.Records().size());
  for (size_t i = 0; i < m.Records().size(); ++i) {
    EXPECT_EQ(m.Records()[i].Type, built.Records()[i].Type);
    EXPECT_EQ(m.Records()[i].Params, built.Records()[i].Params);
  }
  EXPECT_EQ(m.WindowExtent(), (SizeL{200, 100}));
  // Writing what was read must give the same bytes, which also covers fields not compared one by
  // one above.
  EXPECT_EQ(m.Write(), bytes);

  const Metafile picture = Metafile::Load(bytes);
  EXPECT_EQ(picture.Kind(), MetafileKind::Emf);
  EXPECT_EQ(picture.Bounds(), (RectL{0, 0, 200, 100}));
  EXPECT_EQ(picture.PhysicalDimension(), (SizeF{5292, 2646}));
  EXPECT_EQ(picture.PixelSize(), (SizeL{200, 100}));
  // The pixel size follows from the frame and the asked resolution: 5292 * 192 / 2540 is 400.02,
  // so 400.
  EXPECT_EQ(picture.PixelSize(192), (SizeL{400, 200}));
}

TEST(EmfMetafile, HeaderWithoutExtensionsTakesResolutionFromMillimetres) {
  // An 88-byte header as older writers made it, then the end record.
  std::vector<uint8_t> b;
  ByteWriter w(b);
  w.U32(emf::kHeader);
  w.U32(88);
  w.Rect32({10, 20, 309, 219});   // bounds
  w.Rect32({0, 0, 10000, 5000});  // frame: 100 x 50 mm
  w.U32(emf::kSignature);
  w.U32(0x10000);
  // The file's size: this 88-byte header and a 20-byte end record. The 2 that follows counts those
  // two records.
  w.U32(88 + 20);
  w.U32(2);
  w.U16(1);
  w.U16(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.Size32({1200, 600});  // reference device: 1200 x 600 pixels
  w.Size32({254, 127});   // of 254 x 127 mm, so 120 per inch
  w.U32(emf::kEof);
  w.U32(20);
  // The end record's fields: no palette entries, their offset 16, and last the record's size
  // again, which lets a reader find the record's start from the end of the file.
  w.U32(0);
  w.U32(16);
  w.U32(20);
  const EmfMetafile m = EmfMetafile::Read(b);
  EXPECT_EQ(m.Header().Bounds, (RectL{10, 20, 309, 219}));
  // An 88-byte header has no room for the size in micrometres, so it reads as zero and the
  // resolution comes from 1200 pixels over 254 mm: 1200 * 25.4 / 254 = 120.
  EXPECT_EQ(m.Header().Micrometers, (SizeL{0, 0}));
  EXPECT_DOUBLE_EQ(m.Header().DpiX(), 120);
  EXPECT_TRUE(m.Records().empty());
  const Metafile picture = Metafile::Load(b);
  EXPECT_EQ(picture.PhysicalDimension(), (SizeF{10000, 5000}));
  // At the default 96 per inch, 10000 * 96 / 2540 = 377.95 gives 378. The bounds below use the
  // picture's own 120 per inch instead, 472.44 giving 472, and start at 0, not at the header's 10,
  // 20.
  EXPECT_EQ(picture.PixelSize(), (SizeL{378, 189}));
  EXPECT_EQ(picture.Bounds(), (RectL{0, 0, 472, 236}));  // frame at 120 per inch
  // Written again, the header gains the size in micrometres, saturated where the
  // millimetres are too large for it.
  EXPECT_EQ(EmfMetafile::Read(m.Write()).Header().Micrometers, (SizeL{254000, 127000}));
  // Offset 80 holds the device width in millimetres, low byte first. With the high byte at 83 set,
  // a thousand times the value no longer fits in 32 bits, so the written width must stop at
  // INT32_MAX while the height stays exact.
  b[80] = 0xFC;  // millimetres across: 0x3A0001FC
  b[83] = 0x3A;
  EXPECT_EQ(EmfMetafile::Read(EmfMetafile::Read(b).Write()).Header().Micrometers,
            (SizeL{INT32_MAX, 127000}));
}

TEST(WmfMetafile, BuiltBitsReadBackWithTheirWindowAndSize) {
  const WmfMetafile built = test::SampleWmf();
  const std::vector<uint8_t> bits = built.WriteBits();
  EXPECT_EQ(core::LoadLe32(bits.data() + 6) * 2, bits.size());  // the header's size in words
  const WmfMetafile m = WmfMetafile::ReadBits(bits);
  EXPECT_FALSE(m.Placeable());
  EXPECT_EQ(m.Header().NumberOfObjects, 3);  // pen, brush (its slot reused) and font
  // MaxRecord is the largest record's length in 16-bit words. A record has 6 bytes of size and
  // function before its parameters, and the bitmap record is the sample's largest.
  EXPECT_EQ(m.Header().MaxRecord, (6 + FindWmf(built, wmf::kStretchDib)->Params.size()) / 2);
  EXPECT_EQ(m.WindowOrigin(), (PointL{10, 20}));
  EXPECT_EQ(m.WindowExtent(), (SizeL{300, 150}));
  EXPECT_EQ(m.FirstMapMode(), MapMode::Anisotropic);
  ASSERT_EQ(m.Records().size(), built.Records().size());
  EXPECT_EQ(m.WriteBits(), bits);

  const Metafile picture = Metafile::Load(bits);
  EXPECT_EQ(picture.Kind(), MetafileKind::Wmf);
  // The bounds are the window origin plus its extent: 10 + 300 = 310 and 20 + 150 = 170.
  EXPECT_EQ(picture.Bounds(), (RectL{10, 20, 310, 170}));
  // Plain WMF bits state no resolution, so 96 per inch is assumed and the physical size follows
  // from the window extent.
  EXPECT_DOUBLE_EQ(picture.DpiX(), 96);
  EXPECT_EQ(picture.PhysicalDimension(), (SizeF{300 * 2540 / 96.0, 150 * 2540 / 96.0}));
  EXPECT_EQ(picture.PixelSize(), (SizeL{300, 150}));
}

TEST(WmfMetafile, PlaceableHeaderRoundTripsWithItsChecksum) {
  WmfMetafile built = test::SampleWmf();
  WmfPlaceableHeader p;
  p.BoundingBox = {0, 0, 1440, 720};
  p.Inch = 1440;
  // No checksum is set here; the one found in the written bytes has to be computed on the way out.
  built.SetPlaceable(p);
  const std::vector<uint8_t> bytes = built.Write();
  ASSERT_EQ(bytes.size(), 22 + built.WriteBits().size());
  // Key 0x9AC6CDD7, then handle 0, box 0 0 1440 720, inch 1440, reserved 0.
  const uint16_t expected = 0xCDD7 ^ 0x9AC6 ^ 1440 ^ 720 ^ 1440;
  EXPECT_EQ(core::LoadLe16(bytes.data() + 20), expected);

  const WmfMetafile m = WmfMetafile::Read(bytes);
  ASSERT_TRUE(m.Placeable());
  EXPECT_EQ(m.Placeable()->BoundingBox, p.BoundingBox);
  EXPECT_EQ(m.Placeable()->Inch, 1440);
  EXPECT_TRUE(m.Placeable()->ChecksumValid());
  EXPECT_EQ(m.Write(), bytes);
  // ReadBits takes only the bare metafile, so the 22 bytes in front make it throw; Read accepts
  // both forms.
  EXPECT_THROW(WmfMetafile::ReadBits(bytes), MetafileException);

  const Metafile picture = Metafile::Load(bytes);
  EXPECT_EQ(picture.Kind(), MetafileKind::WmfPlaceable);
  EXPECT_EQ(picture.Bounds(), p.BoundingBox);
  EXPECT_DOUBLE_EQ(picture.DpiX(), 1440);
  // The box is 1440 units wide at 1440 per inch, which is one inch: 2540 hundredths of a
  // millimetre, or 96 pixels at the default resolution.
  EXPECT_EQ(picture.PhysicalDimension(), (SizeF{2540, 1270}));
  EXPECT_EQ(picture.PixelSize(), (SizeL{96, 48}));
  EXPECT_EQ(picture.Save(), bytes);
  EXPECT_FALSE(picture.ToWmf().Placeable());

  // A wrong checksum is reported, not refused.
  std::vector<uint8_t> bad = bytes;
  bad[20] ^= 1;
  EXPECT_FALSE(WmfMetafile::Read(bad).Placeable()->ChecksumValid());
}

TEST(MetafileConvert, WmfToEmfAndBackKeepsTheBits) {
  const WmfMetafile wmf = test::SampleWmf();
  const EmfMetafile emf = EmfMetafile::Read(ConvertWmfToEmf(wmf).Write());
  // Without a suggested size the frame is the window extent at 96 per inch.
  EXPECT_EQ(emf.Header().Frame, (RectL{0, 0, 7938, 3969}));
  EXPECT_EQ(emf.Header().Bounds, (RectL{0, 0, 299, 149}));
  const auto embedded = EmbeddedWmf(emf);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->WriteBits(), wmf.WriteBits());
  // The records are translated as well.
  EXPECT_EQ(emf.WindowExtent(), (SizeL{300, 150}));
  EXPECT_EQ(emf.WindowOrigin(), (PointL{10, 20}));
  const EmfRecord* rect = FindEmf(emf, emf::kRectangle);
  ASSERT_TRUE(rect);
  // Params starts after the record's type and size, so the rectangle is the first thing in it.
  ByteReader r(rect->Params);
  EXPECT_EQ(r.Rect32(), (RectL{20, 30, 200, 120}));
  const EmfRecord* polygon = FindEmf(emf, emf::kPolygon16);
  ASSERT_TRUE(polygon);
  // A polygon record begins with its bounding rectangle, before the point count and the points.
  EXPECT_EQ(ByteReader(polygon->Params).Rect32(), (RectL{10, 20, 310, 170}));
  const EmfRecord* pen = FindEmf(emf, emf::kCreatePen);
  ASSERT_TRUE(pen);
  // Index 0 in an EMF stands for the metafile itself, so each WMF slot moves up by one.
  EXPECT_EQ(core::LoadLe32(pen->Params.data()), 1u);  // WMF slot 0 is EMF index 1
  EXPECT_TRUE(FindEmf(emf, emf::kStretchDiBits));

  const WmfMetafile back = ConvertEmfToWmf(emf, MapMode::Anisotropic);
  EXPECT_EQ(back.WriteBits(), wmf.WriteBits());
}

TEST(MetafileConvert, MetafilePictGivesTheFrame) {
  const WmfMetafile wmf = test::SampleWmf();  // window extent 300 x 150
  // Frames expected for each suggested size. HiMetric units are the frame's own; 1440 twips, 100
  // hundredths of an inch and 96 pixels each make one inch, 2540. A negative height counts by its
  // magnitude. With both extents zero the window extent decides. Negative isotropic extents give
  // only a ratio, here 1 to 2: the width stays 7937.5 and the height is twice that, 15875, so
  // rounding comes after scaling.
  struct Case {
    MetafilePict Pict;
    RectL Frame;
  } cases[] = {
      {{MapMode::Anisotropic, 5000, 2500}, {0, 0, 5000, 2500}},
      {{MapMode::Anisotropic, 0, 0}, {0, 0, 7938, 3969}},
      {{MapMode::Isotropic, -1, -2}, {0, 0, 7938, 15875}},  // ratio only
      {{MapMode::HiMetric, 1000, 500}, {0, 0, 1000, 500}},
      {{MapMode::Twips, 1440, 720}, {0, 0, 2540, 1270}},
      {{MapMode::LoEnglish, 100, -50}, {0, 0, 2540, 1270}},
      {{MapMode::Text, 96, 48}, {0, 0, 2540, 1270}},
  };
  for (const auto& c : cases) {
    const EmfMetafile emf = ConvertWmfToEmf(wmf, c.Pict);
    EXPECT_EQ(emf.Header().Frame, c.Frame) << static_cast<int>(c.Pict.Mm);
    ASSERT_FALSE(emf.Records().empty());
    if (c.Pict.Mm != MapMode::Text) {
      // FindEmf takes the first match, so the suggested mode must come before a map mode
      // translated from the WMF's own records.
      const EmfRecord* mode = FindEmf(emf, emf::kSetMapMode);
      ASSERT_TRUE(mode);
      EXPECT_EQ(core::LoadLe32(mode->Params.data()), static_cast<uint32_t>(c.Pict.Mm));
    }
  }
  // A placeable WMF without a suggested size keeps its bounding box.
  WmfMetafile placeable = wmf;
  // Half an inch by a quarter: 720 / 1440 * 2540 = 1270 and 360 / 1440 * 2540 = 635.
  placeable.SetPlaceable(WmfPlaceableHeader{{0, 0, 720, 360}, 1440});
  EXPECT_EQ(ConvertWmfToEmf(placeable).Header().Frame, (RectL{0, 0, 1270, 635}));
  EXPECT_THROW(ConvertWmfToEmf(wmf, {static_cast<MapMode>(0), 0, 0}), MetafileException);
}

TEST(MetafileConvert, EmfToWmfTranslatesRecordsAndCarriesTheEmf) {
  // A picture one pixel wider and taller than a 40 x 30 bitmap drawn into it.
  const EmfMetafile emf = test::SampleEmf(41, 31);
  const std::vector<uint8_t> emfBytes = emf.Write();
  const WmfMetafile wmf = WmfMetafile::ReadBits(ConvertEmfToWmf(emf).WriteBits());
  EXPECT_EQ(wmf.FirstMapMode(), MapMode::Anisotropic);
  EXPECT_EQ(wmf.WindowOrigin(), (PointL{0, 0}));
  EXPECT_EQ(wmf.WindowExtent(), (SizeL{41, 31}));
  const WmfRecord* dib = FindWmf(wmf, wmf::kStretchDib);
  ASSERT_TRUE(dib);
  ByteReader r(dib->Params);
  // A WMF bitmap record stores the raster operation, the colour usage (skipped), then each size
  // and position with the vertical value first. The packed bitmap takes up the rest, so these
  // reads must keep this order.
  EXPECT_EQ(r.U32(), 0x00CC0020u);  // SRCCOPY
  r.Skip(2);
  EXPECT_EQ(r.I16(), 30);  // source height, width
  EXPECT_EQ(r.I16(), 40);
  r.Skip(4);
  EXPECT_EQ(r.I16(), 30);  // destination height, width
  EXPECT_EQ(r.I16(), 40);
  r.Skip(4);
  const auto packed = r.Bytes(r.Remaining());
  EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.end()), test::SampleDib(40, 30));
  // The stock brush became an object of its own, selected after the pen.
  EXPECT_TRUE(FindWmf(wmf, wmf::kCreatePenIndirect));
  EXPECT_TRUE(FindWmf(wmf, wmf::kCreateBrushIndirect));
  EXPECT_TRUE(FindWmf(wmf, wmf::kPolygon));
  EXPECT_TRUE(FindWmf(wmf, wmf::kDeleteObject));

  // Back to EMF gives the very bytes.
  EXPECT_EQ(ConvertWmfToEmf(wmf).Write(), emfBytes);

  // Without the escape comments the translation is used; the bitmap survives it.
  WmfMetafile plain = wmf;
  // Removes the escape records that carry the EMF, from a copy, which forces the next conversion
  // to work from the translated records.
  std::erase_if(plain.Records(), [](const WmfRecord& rec) { return rec.Function == wmf::kEscape; });
  EXPECT_FALSE(EmbeddedEmf(plain));
  const EmfMetafile translated = ConvertWmfToEmf(plain, {MapMode::Anisotropic, 0, 0});
  // With zero extents the window extent sets the size: 41 * 2540 / 96 = 1084.8 and 31 * 2540 / 96
  // = 820.2.
  EXPECT_EQ(translated.Header().Frame, (RectL{0, 0, 1085, 820}));
  const EmfRecord* stretch = FindEmf(translated, emf::kStretchDiBits);
  ASSERT_TRUE(stretch);
  EXPECT_EQ(stretch->Params, FindEmf(emf, emf::kStretchDiBits)->Params);

  // A placeable header on request, with the frame in pixels.
  const WmfMetafile withHeader = ConvertEmfToWmf(emf, MapMode::Anisotropic, true);
  ASSERT_TRUE(withHeader.Placeable());
  EXPECT_EQ(withHeader.Placeable()->BoundingBox, (RectL{0, 0, 41, 31}));
  EXPECT_EQ(withHeader.Placeable()->Inch, 96);
  EXPECT_THROW(ConvertEmfToWmf(emf, MapMode::HiMetric), MetafileException);
}

TEST(MetafileReaders, HostileBytesGiveClearErrors) {
  const std::vector<uint8_t> emf = test::SampleEmf(10, 10).Write();
  const std::vector<uint8_t> wmf = test::SampleWmf().WriteBits();
  struct Case {
    const char* Name;
    std::vector<uint8_t> Data;
    bool Enhanced;
  };
  // Both patch helpers take the data by value, so each case damages its own copy at one
  // little-endian field.
  auto patch32 = [](std::vector<uint8_t> d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return d;
  };
  auto patch16 = [](std::vector<uint8_t> d, size_t at, uint16_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
    return d;
  };
  const size_t emfFirst = core::LoadLe32(emf.data() + 4);  // the first record after the header
  // The last four bytes repeat the end record's size; going back by that much finds its start. Its
  // palette count is 8 bytes in and the palette offset 12.
  const size_t emfEnd = emf.size() - core::LoadLe32(emf.data() + emf.size() - 4);  // the end record
  // The length of the WMF header, which the first record follows directly.
  const size_t wmfFirst = 18;
  std::vector<Case> cases = {
      {"short EMF", std::vector<uint8_t>(emf.begin(), emf.begin() + 40), true},
      {"EMF truncated", std::vector<uint8_t>(emf.begin(), emf.end() - 4), true},
      {"EMF header size", patch32(emf, 4, 0xFFFFFFF0), true},
      {"EMF header size odd", patch32(emf, 4, 90), true},
      {"EMF bytes", patch32(emf, 48, 0x7FFFFFFF), true},
      {"EMF description", patch32(emf, 64, 0x40000000), true},
      {"EMF record size 0", patch32(emf, emfFirst + 4, 0), true},
      {"EMF record size huge", patch32(emf, emfFirst + 4, 0xFFFFFFF8), true},
      {"EMF record size unaligned", patch32(emf, emfFirst + 4, 13), true},
      {"EMF second header", patch32(emf, emfFirst, emf::kHeader), true},
      {"EMF palette", patch32(emf, emfEnd + 8, 0x10000000), true},
      {"EMF palette offset", patch32(emf, emfEnd + 12, 8), true},
      {"EMF without end", patch32(emf, emfEnd, emf::kSetBkMode), true},
      {"short WMF", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 10), false},
      {"WMF truncated", std::vector<uint8_t>(wmf.begin(), wmf.end() - 2), false},
      {"WMF header words", patch16(wmf, 2, 10), false},
      {"WMF version", patch16(wmf, 4, 0x0200), false},
      {"WMF size", patch32(wmf, 6, 0x7FFFFFFF), false},
      {"WMF size small", patch32(wmf, 6, 3), false},
      {"WMF record size 0", patch32(wmf, wmfFirst, 0), false},
      {"WMF record size huge", patch32(wmf, wmfFirst, 0x7FFFFFFF), false},
      {"WMF without end", patch16(wmf, wmf.size() - 2, wmf::kSaveDc), false},
  };
  std::vector<uint8_t> placeable(22, 0);
  ByteWriter pw(placeable);
  placeable.clear();
  pw.U32(wmf::kPlaceableKey);
  for (int i = 0; i < 5; ++i) pw.U16(0);
  pw.U16(0);  // no units per inch
  pw.U32(0);
  // The checksum stays 0 and is wrong, but a wrong checksum is not refused, so the error has to
  // come from another field.
  pw.U16(0);
  placeable.insert(placeable.end(), wmf.begin(), wmf.end());
  cases.push_back({"placeable without inch", placeable, false});
  for (const auto& c : cases) {
    try {
      if (c.Enhanced)
        EmfMetafile::Read(c.Data);
      else
        WmfMetafile::Read(c.Data);
      // Does not end the loop, so the remaining cases still run. An exception of another type is
      // not caught here and fails the test at once.
      ADD_FAILURE() << c.Name << " was accepted";
    } catch (const MetafileException& e) {
      EXPECT_FALSE(e.Message().empty()) << c.Name;
    }
  }
  EXPECT_THROW(Metafile::Load(Bytes("GIF89a not a metafile at all")), MetafileException);
  EXPECT_FALSE(Metafile::HasMetafileSignature(Bytes("\x89PNG")));
  EXPECT_TRUE(Metafile::HasMetafileSignature(emf));
  EXPECT_TRUE(Metafile::HasMetafileSignature(wmf));
}

TEST(MetafileWriters, PeersOpenTheOutput) {
  qv::test::TempDir dir;
  const EmfMetafile emf = test::SampleEmf(64, 48);
  core::WriteFileAtomic(dir.File(u"picture.emf"), emf.Write());
  core::WriteFileAtomic(dir.File(u"picture.wmf"),
                        ConvertEmfToWmf(emf, MapMode::Anisotropic, true).Write());
  core::WriteFileAtomic(dir.File(u"bits.emf"), ConvertWmfToEmf(test::SampleWmf()).Write());
  const std::string folder = core::U8(dir.Path());
  // Stays false when neither program is found, which is then reported at the end instead of
  // passing silently.
  bool checked = false;
  if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
    checked = true;
    for (const char* name : {"picture.emf", "picture.wmf", "bits.emf"}) {
      // One output folder for each input, because picture.emf and picture.wmf would both become
      // picture.png and one result could hide the other's absence.
      const std::string out = folder + "/png-" + name;
      // A profile inside the temporary folder keeps the run apart from the user's own settings and
      // from an office already open.
      const std::string cmd = "soffice -env:UserInstallation=file://" + folder +
                              "/profile --headless --convert-to png --outdir '" + out + "' '" +
                              folder + "/" + name + "' >/dev/null 2>&1";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
      const std::string png =
          out + "/" + std::string(name).substr(0, std::string(name).find('.')) + ".png";
      // The exit status alone does not prove that a picture was written, so the file is looked for
      // too.
      EXPECT_TRUE(core::FileExists(core::U16(png))) << name;
    }
  }
  if (std::system("identify -list format 2>/dev/null | grep -q ' WMF'") == 0) {
    checked = true;
    const std::string cmd = "identify '" + folder + "/picture.wmf' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  if (!checked)
    QV_PEER_MISSING() << "No metafile peer (LibreOffice, ImageMagick with WMF) installed";
}

}  // namespace
}  // namespace qv::platform::graphics
