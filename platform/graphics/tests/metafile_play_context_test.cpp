/*
 * Checks the values EmfDeviceContext derives from its state: pen, brush, font, miter limit, text
 * alignment, transform and clip region. Each test calls Init on a context, changes it through
 * SelectObject, SetXForm or Data(), and reads the getters again. Selection goes by index into a
 * table of object pointers, and the context holds the pointer itself, so records and objects are
 * declared before the context that uses them.
 */
#include "platform/graphics/metafile_play_context.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/graphics/metafile_play_records.h"

namespace qv::platform::graphics {
namespace {

// A record of `size` bytes of type `type`, object index `ih`, with 32-bit fields set.
std::vector<uint8_t> DcRecord(uint32_t type, uint32_t size, uint32_t ih,
                              std::vector<std::pair<size_t, uint32_t>> fields = {}) {
  // `size` must be at least 12 and each field offset at least 4 below `size`, because put writes
  // its four little-endian bytes without a bounds check.
  std::vector<uint8_t> r(size, 0);
  auto put = [&r](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) r[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, type);
  put(4, size);
  put(8, ih);
  for (const auto& [at, v] : fields) put(at, v);
  return r;
}

TEST(EmfDeviceContextTest, DefaultsWithNothingSelected) {
  EmfDeviceContext dc;
  dc.Init();
  // The getters must answer even when no object is selected, so each one has a fixed fallback;
  // deselecting a pen leads back to the same values.
  EXPECT_EQ(dc.FontFamily(), u"Serif");
  EXPECT_EQ(dc.FontSize(), 12);
  EXPECT_EQ(dc.FontWeight(), 400);
  EXPECT_EQ(dc.FontCharSet(), 1);
  EXPECT_FALSE(dc.IsCellHeight());
  EXPECT_EQ(dc.LogPenStyle(), 0x2200u);
  EXPECT_EQ(dc.PenWidth(), 1);
  EXPECT_EQ(dc.PenColor(), 0u);
  EXPECT_EQ(dc.BrushColor(), 0xFFFFFFu);
  EXPECT_EQ(dc.MiterLimit(), 4.0f);
  EXPECT_EQ(dc.Data().BkColor, 0xFFFFFFu);
  EXPECT_EQ(dc.Data().MapMode, 1u);
  EXPECT_EQ(dc.Data().WindowExtEx, (SizeL{1, 1}));
}

TEST(EmfDeviceContextTest, SelectionDeletionAndFonts) {
  const auto penBytes = DcRecord(38, 28, 1, {{12, 1}, {16, 7}, {24, 0x0000FF}});
  // The sign of the height at offset 12 picks its meaning: -16 gives size 16 as a character
  // height, while +16 in the next record makes IsCellHeight true.
  const auto fontBytes = DcRecord(82, 332, 2, {{12, uint32_t(-16)}, {28, 700}});
  const auto cellBytes = DcRecord(82, 332, 3, {{12, 16}});
  EnhMetaObj pen(penBytes), font(fontBytes), cell(cellBytes);
  // The position in this table is the handle, so the object with index 1 must sit in slot 1; slots
  // 0 and 4 are empty entries.
  const std::vector<const EnhMetaObj*> objects{nullptr, &pen, &font, &cell, nullptr};
  EmfDeviceContext dc;
  dc.Init();
  dc.SelectObject(1, objects);
  dc.SelectObject(2, objects);
  EXPECT_EQ(dc.PenStyle(), 1u);
  EXPECT_EQ(dc.PenWidth(), 7);
  EXPECT_EQ(dc.PenColor(), 0xFFu);
  EXPECT_EQ(dc.FontSize(), 16);
  EXPECT_EQ(dc.FontWeight(), 700);
  EXPECT_FALSE(dc.IsCellHeight());
  dc.SelectObject(3, objects);
  EXPECT_TRUE(dc.IsCellHeight());
  // Indexes past the table and empty entries change nothing.
  dc.SelectObject(4, objects);
  dc.SelectObject(99, objects);
  EXPECT_EQ(dc.Data().Pen, &pen);
  dc.DeselectObject(1);
  EXPECT_EQ(dc.Data().Pen, nullptr);
  EXPECT_EQ(dc.PenColor(), 0u);
  EXPECT_EQ(dc.PenWidth(), 1);
  // The null stock brush and the System stock font.
  dc.SelectObject(0x80000005, objects);
  EXPECT_EQ(dc.BrushColor(), kEmfNoColor);
  dc.SelectObject(0x8000000D, objects);
  EXPECT_EQ(dc.FontFamily(), u"System");
}

TEST(EmfDeviceContextTest, MiterLimitAlignmentAndTransform) {
  EmfDeviceContext dc;
  dc.Init();
  // The stored word may be an integer or the bits of a float. A plain 10 stays 10 and the bits of
  // 10.0f also give 10, but the bits of 0.5f are taken as the integer 1056964608.
  const struct {
    uint32_t Stored;
    float Expected;
  } miters[] = {{10, 10.0f},
                {std::bit_cast<uint32_t>(10.0f), 10.0f},
                {std::bit_cast<uint32_t>(0.5f), float(std::bit_cast<int32_t>(0.5f))}};
  for (const auto& m : miters) {
    dc.Data().MiterLimit = m.Stored;
    EXPECT_EQ(dc.MiterLimit(), m.Expected) << m.Stored;
  }
  // The modes share bits, so a test of one bit is not enough: 0x18 contains the 0x8 of Bottom yet
  // means Center, and 0x6 contains the 0x2 of Right yet means a horizontal Center.
  const struct {
    uint32_t Mode;
    EmfHAlign H;
    EmfVAlign V;
  } aligns[] = {{0x18, EmfHAlign::Left, EmfVAlign::Center},
                {0x8, EmfHAlign::Left, EmfVAlign::Bottom},
                {0x6, EmfHAlign::Center, EmfVAlign::Top},
                {0x2, EmfHAlign::Right, EmfVAlign::Top}};
  for (const auto& a : aligns) {
    dc.Data().TextAlignmentMode = a.Mode;
    EXPECT_EQ(dc.HAlign(), a.H) << a.Mode;
    EXPECT_EQ(dc.VAlign(), a.V) << a.Mode;
  }
  // The offsets 5 and 7 must not affect the scale; the average is (2 + 3) / 2 = 2.5.
  dc.SetXForm({2, 0, 0, 3, 5, 7});
  EXPECT_DOUBLE_EQ(double(dc.XFormScale().X), 2);
  EXPECT_DOUBLE_EQ(double(dc.XFormScale().Y), 3);
  EXPECT_DOUBLE_EQ(double(dc.XFormAverageScale()), 2.5);
  EXPECT_EQ(dc.LineOrientation(), 0);
  // A rotation by 30 degrees: scale 1, orientation -300 tenths.
  const float c = 0.8660254f, s = 0.5f;
  dc.SetXForm({c, s, -s, c, 0, 0});
  EXPECT_NEAR(double(dc.XFormScale().X), 1, 1e-5);
  EXPECT_EQ(dc.LineOrientation(), -300);
  // A singular transform gives finite values.
  dc.SetXForm({0, 0, 0, 0, 0, 0});
  EXPECT_EQ(dc.XFormScale().X, 0);

  // The copy has the state but recomputes its decomposition.
  EmfDeviceContext copy;
  copy.CopyFrom(dc);
  EXPECT_EQ(copy.XForm(), dc.XForm());
  // 0x2 is the mode the last pass of the alignment loop left behind.
  EXPECT_EQ(copy.Data().TextAlignmentMode, 0x2u);
  // Each context keeps its own clip region.
  dc.SetClipRgn(Region(RectL{0, 0, 10, 10}));
  copy.CopyFrom(dc);
  // Moving the copy's region would also move the original's if CopyFrom shared it instead of
  // duplicating it.
  copy.Data().ClipHRgn->Offset(5, 5);
  EXPECT_EQ(dc.ClipRgn()->Bounds(), (RectL{0, 0, 10, 10}));
  copy.Init();
  EXPECT_FALSE(copy.ClipRgn().has_value());

  // A transform that is not finite gives no orientation rather than an undefined one.
  dc.SetXForm({std::numeric_limits<float>::infinity(), 0, 0, std::nanf(""), 0, 0});
  EXPECT_EQ(dc.LineOrientation(), 0);
}

TEST(EmfDeviceContextTest, BrushAverageColours) {
  // Both brushes are hatched (style 2 at offset 12). Hatch 8 averages to the context's text
  // colour, hatch 6 to the brush's own colour at offset 16.
  const auto hatchText = DcRecord(39, 24, 1, {{12, 2}, {16, 0x00FF00}, {20, 8}});
  const auto hatchOwn = DcRecord(39, 24, 2, {{12, 2}, {16, 0x0000FE}, {20, 6}});
  const auto nullBrush = DcRecord(39, 24, 3, {{12, 1}});
  // An 8 x 2 monochrome pattern: one row of all set bits, one of none (half set).
  auto mono = DcRecord(93, 32 + 48 + 8, 4, {{12, 2}, {16, 32}, {20, 48}, {24, 80}, {28, 8}});
  // The last word packs two 16-bit fields, one plane and one bit per pixel. The memcpy matches the
  // record's byte order only on a little-endian host.
  const uint32_t header[] = {40, 8, 2, 0x00010001};
  std::memcpy(mono.data() + 32, header, sizeof header);
  // Pixels start at 32 + 48 = 80 and each row takes a 4-byte word, so this byte sets all 8 pixels
  // of the first row and the word at 84 leaves the second clear.
  mono[80] = 0xFF;
  auto empty = DcRecord(93, 32 + 40, 5, {{16, 32}, {20, 40}, {24, 72}});
  const uint32_t emptyHeader[] = {40, 0, 0, 0x00010001};
  std::memcpy(empty.data() + 32, emptyHeader, sizeof emptyHeader);
  EnhMetaObj a(hatchText), b(hatchOwn), n(nullBrush);
  EMRCreateMonoBrushObj m(mono), e(empty);
  const std::vector<const EnhMetaObj*> objects{nullptr, &a, &b, &n, &m, &e};
  EmfDeviceContext dc;
  dc.Init();
  dc.Data().TextColor = 0x000000;
  dc.Data().BkColor = 0xFFFFFF;
  EXPECT_EQ(dc.BrushAverageColor(1, objects), 0x000000u);
  EXPECT_EQ(dc.BrushAverageColor(2, objects), 0x0000FEu);
  EXPECT_EQ(dc.BrushAverageColor(3, objects), kEmfNoColor);
  EXPECT_EQ(dc.BrushAverageColor(4, objects), 0x808080u);  // round(127.5) = 128
  EXPECT_EQ(dc.BrushAverageColor(5, objects), 0xFFFFFFu);  // no words: the background
  EXPECT_EQ(dc.BrushAverageColor(9, objects), 0xFFFFFFu);
}

}  // namespace
}  // namespace qv::platform::graphics
