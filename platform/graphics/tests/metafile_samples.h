// Small EMF and WMF pictures built record by record for the metafile tests.
#pragma once

#include <string_view>
#include <vector>

#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_wmf.h"

namespace qv::platform::graphics::test {

inline std::vector<uint8_t> Bytes(std::string_view s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A packed 24-bit DIB (BITMAPINFOHEADER and rows) of width x height with a pattern.
inline std::vector<uint8_t> SampleDib(int32_t width, int32_t height) {
  std::vector<uint8_t> d;
  ByteWriter w(d);
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  w.U32(40);
  w.I32(width);
  w.I32(height);
  w.U16(1);
  w.U16(24);
  w.U32(0);
  w.U32(row * static_cast<uint32_t>(height));
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  for (uint32_t i = 0; i < row * static_cast<uint32_t>(height); ++i)
    w.U8(static_cast<uint8_t>(i * 7));
  return d;
}

// An EMF of width x height pixels at 96 per inch: window extent, a pen, a brush and a
// stock brush, a polygon, and a bitmap of (width - 1) x (height - 1) stretched into it.
inline EmfMetafile SampleEmf(int32_t width, int32_t height) {
  EmfMetafile m = EmfMetafile::CreateWithPixelFrame(width, height);
  m.Header().Description = std::u16string(u"QV Office\0Sample\0\0", 18);
  auto params = [](auto fill) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    fill(w);
    return p;
  };
  m.AddRecord(emf::kSetWindowExtEx, params([&](ByteWriter& w) { w.Size32({width, height}); }));
  m.AddRecord(emf::kSetBkMode, params([](ByteWriter& w) { w.U32(1); }));
  m.AddRecord(emf::kCreatePen, params([](ByteWriter& w) {
                w.U32(1);
                w.U32(0);
                w.Point32({1, 0});
                w.U32(0x0000FF);
              }));
  m.AddRecord(emf::kSelectObject, params([](ByteWriter& w) { w.U32(1); }));
  m.AddRecord(emf::kCreateBrushIndirect, params([](ByteWriter& w) {
                w.U32(2);
                w.U32(0);
                w.U32(0x00FF00);
                w.U32(0);
              }));
  m.AddRecord(emf::kSelectObject, params([](ByteWriter& w) { w.U32(2); }));
  m.AddRecord(emf::kSelectObject, params([](ByteWriter& w) { w.U32(emf::kStockObjectFlag | 5); }));
  m.AddRecord(emf::kPolygon16, params([&](ByteWriter& w) {
                w.Rect32({0, 0, width - 1, height - 1});
                w.U32(3);
                for (const PointL p : {PointL{0, 0}, PointL{width - 1, 0}, PointL{0, height - 1}}) {
                  w.I16(static_cast<int16_t>(p.X));
                  w.I16(static_cast<int16_t>(p.Y));
                }
              }));
  const std::vector<uint8_t> dib = SampleDib(width - 1, height - 1);
  m.Records().push_back(MakeStretchDiBits({0, 0, width - 1, height - 1}, width - 1, height - 1,
                                          std::span(dib).first(40), std::span(dib).subspan(40)));
  m.AddRecord(emf::kDeleteObject, params([](ByteWriter& w) { w.U32(2); }));
  m.SetPalette({0, 0, 0, 0, 255, 255, 255, 0});
  return m;
}

// WMF bits: anisotropic mode, window origin (10, 20) and extent 300 x 150, a pen, a
// brush replaced by another in the same slot, a rectangle, a polygon, a bitmap and a font.
inline WmfMetafile SampleWmf() {
  WmfMetafile m;
  auto params = [](auto fill) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    fill(w);
    return p;
  };
  auto words = [&](std::initializer_list<int16_t> values) {
    return params([&](ByteWriter& w) {
      for (const int16_t v : values) w.I16(v);
    });
  };
  m.AddRecord(wmf::kSetMapMode, words({8}));
  m.AddRecord(wmf::kSetWindowOrg, words({20, 10}));
  m.AddRecord(wmf::kSetWindowExt, words({150, 300}));
  m.AddRecord(wmf::kCreatePenIndirect, params([](ByteWriter& w) {
                w.U16(0);
                w.I16(2);
                w.I16(0);
                w.U32(0x0000FF);
              }));
  m.AddRecord(wmf::kSelectObject, words({0}));
  const auto brush = params([](ByteWriter& w) {
    w.U16(0);
    w.U32(0x00FF00);
    w.U16(0);
  });
  m.AddRecord(wmf::kCreateBrushIndirect, brush);
  m.AddRecord(wmf::kSelectObject, words({1}));
  m.AddRecord(wmf::kRectangle, words({120, 200, 30, 20}));
  m.AddRecord(wmf::kPolygon, words({4, 10, 20, 310, 20, 310, 170, 10, 170}));
  m.AddRecord(wmf::kDeleteObject, words({1}));
  m.AddRecord(wmf::kCreateBrushIndirect, brush);
  m.AddRecord(wmf::kSelectObject, words({1}));
  std::vector<uint8_t> dib = words({0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 60, 60});
  const std::vector<uint8_t> packed = SampleDib(2, 2);
  dib.insert(dib.end(), packed.begin(), packed.end());
  m.AddRecord(wmf::kStretchDib, dib);
  std::vector<uint8_t> font(18, 0);
  for (const char c : std::string_view("Arial\0", 6)) font.push_back(static_cast<uint8_t>(c));
  m.AddRecord(wmf::kCreateFontIndirect, font);
  m.AddRecord(wmf::kSelectObject, words({2}));
  return m;
}

}  // namespace qv::platform::graphics::test
