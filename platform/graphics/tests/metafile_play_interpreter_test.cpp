#include "platform/graphics/metafile_play_interpreter.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace qv::platform::graphics {
namespace {

// Writes a metafile: a header, then records of 32-bit fields.
class MetafileBytes {
 public:
  // An 88-byte header with `handles` object-table entries and `palette` palette entries.
  explicit MetafileBytes(uint16_t handles = 4, uint32_t palette = 0) {
    std::vector<uint32_t> h(22, 0);
    h[0] = 1;
    h[1] = 88;
    h[6] = 0, h[7] = 0, h[8] = 1000, h[9] = 1000;  // frame
    h[10] = 0x464D4520;
    h[14] = handles;  // nHandles (16-bit) at 56, then sReserved
    h[17] = palette;
    h[18] = 1000, h[19] = 1000, h[20] = 10, h[21] = 10;  // device pixels, millimetres
    for (uint32_t v : h) U32(v);
  }
  MetafileBytes& Record(uint32_t type, std::vector<uint32_t> fields) {
    U32(type).U32(uint32_t(8 + 4 * fields.size()));
    for (uint32_t v : fields) U32(v);
    return *this;
  }
  MetafileBytes& Eof(std::vector<uint32_t> palette = {}) {
    std::vector<uint32_t> f{uint32_t(palette.size()), 16};
    f.insert(f.end(), palette.begin(), palette.end());
    f.push_back(uint32_t(8 + 4 * (f.size() + 1)));
    return Record(14, f);
  }
  // A record whose size field says `size`, with the given bytes after the size.
  MetafileBytes& Raw(uint32_t type, uint32_t size, std::vector<uint8_t> rest) {
    U32(type).U32(size);
    b_.insert(b_.end(), rest.begin(), rest.end());
    return *this;
  }
  MetafileBytes& Pad(size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return b_; }

 private:
  MetafileBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> b_;
};

// Records the types it meets and can look at the state after a given record.
class RecordingPlayer : public EmfInterpreter {
 public:
  using EmfInterpreter::EmfInterpreter;
  std::vector<uint32_t> Seen;
  std::function<void(RecordingPlayer&)> AfterRestore;
  std::vector<std::pair<PointL, PointL>> LinePositions;  // (current, next) at each LineTo
  using EmfInterpreter::CurrentRecord;
  std::vector<bool> Pairs;  // IsMaskedImagePair at each EMR_STRETCHDIBITS
  std::vector<uint32_t> PeekedRops;

 protected:
  void Comment(const core::String&) override { Seen.push_back(LastRecordType()); }
  void PlayStretchDIBits() override {
    EmfInterpreter::PlayStretchDIBits();
    Pairs.push_back(IsMaskedImagePair());
    if (Pairs.back()) PeekedRops.push_back(PeekStretchDIBits()->DwRop());
  }
  void PlayLineTo() override {
    EmfInterpreter::PlayLineTo();
    LinePositions.emplace_back(DC().Data().PositionCurrent, DC().Data().PositionNext);
  }
  void PlayRestoreDC() override {
    EmfInterpreter::PlayRestoreDC();
    if (AfterRestore) AfterRestore(*this);
  }
};

TEST(EmfInterpreterTest, UnalignedRecordsAndMissingEnd) {
  MetafileBytes m;
  // A 10-byte record: the next one starts after two bytes of padding.
  m.Raw(70, 10, {1, 0}).Pad(2).Record(17, {8}).Record(18, {1});
  RecordingPlayer player(m.Bytes());
  player.PlayMetaFile();  // no EMR_EOF: stops at the end of the bytes
  EXPECT_EQ(player.Seen, (std::vector<uint32_t>{1, 70, 17, 18}));
  EXPECT_EQ(player.DC().Data().MapMode, 8u);

  // Records shorter than 8 bytes, or reaching past the end, are errors.
  for (uint32_t size : {4u, 0u, 64u}) {
    MetafileBytes bad;
    bad.Raw(17, size, {});
    RecordingPlayer p(bad.Bytes());
    EXPECT_THROW(p.PlayMetaFile(), MetafileException) << size;
  }
}

TEST(EmfInterpreterTest, EndPaletteIsLoadedFromTheHeader) {
  MetafileBytes m(4, 2);
  m.Record(17, {7}).Eof({0x112233, 0x445566}).Record(17, {8});
  RecordingPlayer player(m.Bytes());
  player.PlayMetaFile();
  EXPECT_EQ(player.DC().Data().EOFPalette, (std::vector<uint32_t>{0x112233, 0x445566}));
  // Playing went on after the header and stopped at the end record.
  EXPECT_EQ(player.Seen, (std::vector<uint32_t>{1, 17, 14}));
  EXPECT_EQ(player.DC().Data().MapMode, 7u);

  const struct {
    MetafileBytes Bytes;
    const char* Message;
  } bad[] = {
      {MetafileBytes(4, 2).Record(17, {7}), "EMR_EoF not found"},
      {MetafileBytes(4, 3).Eof({1, 2}),
       "The end record holds fewer palette entries than the header announces"},
      // Both counts agree but the entries are not in the record.
      {MetafileBytes(4, 0x40000000).Record(14, {0x40000000, 16, 0}),
       "Metafile record 14: a field reaches past the end of the record"},
  };
  for (const auto& c : bad) {
    RecordingPlayer p(c.Bytes.Bytes());
    try {
      p.PlayMetaFile();
      ADD_FAILURE() << c.Message;
    } catch (const MetafileException& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

TEST(EmfInterpreterTest, RestoreDCPopsAtMostTheSavedContexts) {
  const struct {
    int Saves;
    int32_t Relative;
    uint32_t MapModeAfter;
    size_t StackAfter;
  } cases[] = {
      {3, -2, 3, 1},  // back to the state of the second-last save
      {3, 1, 5, 3},   // non-negative: nothing restored
      {1, -5, 2, 0},  // more than saved: the stack empties
  };
  for (const auto& c : cases) {
    MetafileBytes m;
    // Map modes 2, 3, 4 ... are set before each save, and one more after the last.
    for (int i = 0; i < c.Saves; ++i) m.Record(17, {uint32_t(2 + i)}).Record(33, {});
    m.Record(17, {uint32_t(2 + c.Saves)}).Record(34, {uint32_t(c.Relative)}).Eof();
    RecordingPlayer player(m.Bytes());
    uint32_t mapMode = 0;
    size_t stack = 99;
    player.AfterRestore = [&](RecordingPlayer& p) {
      mapMode = p.DC().Data().MapMode;
      stack = p.SavedContextCount();
    };
    player.PlayMetaFile();
    EXPECT_EQ(mapMode, c.MapModeAfter) << c.Relative;
    EXPECT_EQ(stack, c.StackAfter) << c.Relative;
  }
}

// Keeps at most `Limit` saved contexts (0: the player's own bound).
class BoundedPlayer : public RecordingPlayer {
 public:
  BoundedPlayer(std::span<const uint8_t> bytes, size_t limit)
      : RecordingPlayer(bytes), limit_(limit) {}

 protected:
  size_t MaxSavedContexts() const override {
    return limit_ ? limit_ : RecordingPlayer::MaxSavedContexts();
  }

 private:
  size_t limit_;
};

TEST(EmfInterpreterTest, SavesPastTheBoundAreIgnoredWithTheirRestores) {
  // Text colour i is set before save i, colour `Saves` after the last; then restores.
  const struct {
    size_t Limit;
    uint32_t Saves;
    std::vector<int32_t> Restores;
    // Text colour and stack depth after each restore.
    std::vector<std::pair<uint32_t, size_t>> After;
  } cases[] = {
      {32, 40, {-1, -7, -1, -31, -1}, {{40, 32}, {40, 32}, {31, 31}, {0, 0}, {0, 0}}},
      {32, 40, {-10}, {{30, 30}}},  // 8 ignored and 2 kept in one record
      {0, 70000, {-4464, -1, -65535, -1}, {{70000, 65536}, {65535, 65535}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    MetafileBytes m;
    for (uint32_t i = 0; i < c.Saves; ++i) m.Record(24, {i}).Record(33, {});
    m.Record(24, {c.Saves});
    for (int32_t r : c.Restores) m.Record(34, {uint32_t(r)});
    m.Eof();
    BoundedPlayer player(m.Bytes(), c.Limit);
    std::vector<std::pair<uint32_t, size_t>> after;
    player.AfterRestore = [&](RecordingPlayer& p) {
      after.emplace_back(p.DC().Data().TextColor, p.SavedContextCount());
    };
    player.PlayMetaFile();
    EXPECT_EQ(after, c.After) << c.Saves;
  }
}

TEST(EmfInterpreterTest, MapModesAndLengths) {
  MetafileBytes m;
  m.Record(17, {8}).Record(10, {100, 100}).Record(9, {200, 400});
  m.Record(12, {10, 20}).Record(11, {100, 100}).Eof();
  RecordingPlayer player(m.Bytes());
  player.PlayMetaFile();
  const auto p = player.ToDevice(300, 500);
  EXPECT_DOUBLE_EQ(double(p.X), 110);
  EXPECT_DOUBLE_EQ(double(p.Y), 120);
  EXPECT_DOUBLE_EQ(double(player.WidthToDevice(0)), double(player.WidthToDevice(1)));
  EXPECT_DOUBLE_EQ(double(player.WidthToDevice(10)), 5);
  EXPECT_DOUBLE_EQ(double(player.HeightToDevice(10)), 2.5);

  // The world transform moves points unless switched off; lengths keep its scale.
  player.DC().SetXForm({2, 0, 0, 2, 1, 1});
  EXPECT_DOUBLE_EQ(double(player.ToDevice(300, 500).X), 221);
  player.SetEnableTransform(false);
  EXPECT_DOUBLE_EQ(double(player.ToDevice(300, 500).X), 110);
  EXPECT_DOUBLE_EQ(double(player.WidthToDevice(10)), 10);
  // A 16-bit point packs x low and y high, both signed.
  player.DC().Data().MapMode = 1;
  player.DC().Data().WindowOrgEx = {};
  player.DC().Data().ViewPortOrgEx = {};
  const auto s = player.SmallPointToDevice(0xFFFE0003);
  EXPECT_EQ(s.X, 3);
  EXPECT_EQ(s.Y, -2);

  // A window extent of 0 counts as 1.
  MetafileBytes zero;
  zero.Record(17, {8}).Record(9, {0, 0}).Record(11, {3, 3}).Eof();
  RecordingPlayer z(zero.Bytes());
  z.PlayMetaFile();
  EXPECT_DOUBLE_EQ(double(z.ToDevice(2, 2).X), 6);
}

TEST(EmfInterpreterTest, ObjectTableSelectionAndDeletion) {
  MetafileBytes m(3);
  m.Record(38, {1, 0, 5, 5, 0xFF});    // CREATEPEN 1: solid, width 5, red
  m.Record(38, {7, 0, 9, 9, 0xFF00});  // index 7 lies outside the table: ignored
  m.Record(37, {1}).Record(37, {7});   // select 1, then the ignored one
  RecordingPlayer player(m.Bytes());
  player.PlayMetaFile();
  EXPECT_EQ(player.EMRLastCreated().size(), 3u);
  EXPECT_EQ(player.DC().PenColor(), 0xFFu);
  EXPECT_EQ(player.DC().PenWidth(), 5);

  MetafileBytes d(3);
  d.Record(38, {1, 0, 5, 5, 0xFF}).Record(37, {1}).Record(40, {1}).Record(37, {0x80000007});
  d.Record(37, {1});  // the entry stays after deletion: selecting it again works
  RecordingPlayer q(d.Bytes());
  q.PlayMetaFile();
  EXPECT_EQ(q.DC().PenColor(), 0xFFu);
  MetafileBytes e(3);
  e.Record(38, {1, 0, 5, 5, 0xFF}).Record(37, {1}).Record(40, {1});
  RecordingPlayer r(e.Bytes());
  r.PlayMetaFile();
  EXPECT_EQ(r.DC().Data().Pen, nullptr);
}

TEST(EmfInterpreterTest, TransformHelpers) {
  const EmfXForm scale = MakeXForm(2, 0, 0, 3, 0, 0), shift = MakeXForm(1, 0, 0, 1, 5, 7);
  EXPECT_EQ(CombineXForm(scale, shift), MakeXForm(2, 0, 0, 3, 5, 7));
  EXPECT_EQ(CombineXForm(shift, scale), MakeXForm(2, 0, 0, 3, 10, 21));
  EXPECT_DOUBLE_EQ(XFormDeterminant(scale), 6);
}

uint32_t FloatBits(float f) {
  return std::bit_cast<uint32_t>(f);
}

TEST(EmfHandlersTest, UnknownRecordsPositionsAndPens) {
  MetafileBytes m(3);
  m.Record(17, {8}).Record(0, {1}).Record(123, {2});  // unknown types are skipped
  RecordingPlayer unknown(m.Bytes());
  unknown.PlayMetaFile();
  EXPECT_EQ(unknown.EMRList().size(), 2u);
  EXPECT_EQ(unknown.CurrentRecord()[0], 17);

  MetafileBytes p(3);
  p.Record(27, {10, 20}).Record(54, {30, 40});
  p.Record(89, {0, 0, 0, 0, 2, 0x00020001, 0xFFFCFFFD});  // POLYLINETO16 (1, 2), (-3, -4)
  // EXTCREATEPEN 1: style, width 4, colour; selected, deleted, selected again.
  p.Record(95, {1, 0, 0, 0, 0, 0, 4, 0, 0xAB, 0, 0}).Record(37, {1});
  RecordingPlayer positions(p.Bytes());
  positions.PlayMetaFile();
  ASSERT_EQ(positions.LinePositions.size(), 1u);
  EXPECT_EQ(positions.LinePositions[0].first, (PointL{10, 20}));
  EXPECT_EQ(positions.LinePositions[0].second, (PointL{30, 40}));
  EXPECT_EQ(positions.DC().Data().PositionNext, (PointL{-3, -4}));
  EXPECT_EQ(positions.DC().PenColor(), 0xABu);
  EXPECT_EQ(positions.DC().PenWidth(), 4);
}

TEST(EmfHandlersTest, Clipping) {
  const std::vector<uint32_t> rgnHeader{32, 1, 1, 16, 0, 0, 0, 0};
  auto selectClip = [&](uint32_t mode, RectL r) {
    std::vector<uint32_t> f{48, mode};
    f.insert(f.end(), rgnHeader.begin(), rgnHeader.end());
    for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) f.push_back(uint32_t(v));
    return f;
  };
  const struct {
    const char* Name;
    std::function<void(MetafileBytes&)> Records;
    std::vector<RectL> Expected;  // empty: no clip region
  } cases[] = {
      {"intersect without a region",
       [](MetafileBytes& m) {
         m.Record(30, {0, 0, 100, 100});
       },
       {{0, 0, 100, 100}}},
      {"intersect twice",
       [](MetafileBytes& m) {
         m.Record(30, {0, 0, 100, 100}).Record(30, {50, 0, 200, 100});
       },
       {{50, 0, 100, 100}}},
      {"exclude after intersect",
       [](MetafileBytes& m) {
         m.Record(30, {0, 0, 100, 100}).Record(29, {0, 0, 100, 50});
       },
       {{0, 50, 100, 100}}},
      {"exclude without a region",
       [](MetafileBytes& m) {
         m.Record(29, {0, 0, 10, 10});
       },
       {}},
      {"select DIFF",
       [&](MetafileBytes& m) {
         m.Record(30, {0, 0, 100, 100}).Record(75, selectClip(4, {0, 0, 50, 100}));
       },
       {{50, 0, 100, 100}}},
      {"select with no data removes",
       [](MetafileBytes& m) {
         m.Record(30, {0, 0, 100, 100}).Record(75, {0, 4});
       },
       {}},
      {"select then offset",
       [&](MetafileBytes& m) {
         m.Record(75, selectClip(5, {0, 0, 10, 10})).Record(26, {5, 7});
       },
       {{5, 7, 15, 17}}},
      {"meta region removes",
       [](MetafileBytes& m) {
         m.Record(30, {0, 0, 100, 100}).Record(28, {});
       },
       {}},
  };
  for (const auto& c : cases) {
    MetafileBytes m;
    c.Records(m);
    RecordingPlayer player(m.Bytes());
    player.PlayMetaFile();
    const auto& clip = player.DC().ClipRgn();
    if (c.Expected.empty()) {
      EXPECT_FALSE(clip.has_value()) << c.Name;
    } else {
      ASSERT_TRUE(clip.has_value()) << c.Name;
      EXPECT_EQ(clip->Rectangles(), c.Expected) << c.Name;
    }
  }
}

TEST(EmfHandlersTest, ExtentScalingAndWorldTransforms) {
  for (const auto& [mapMode, expected] :
       std::vector<std::pair<uint32_t, SizeL>>{{1, {100, 100}}, {8, {150, 33}}}) {
    MetafileBytes m;
    m.Record(17, {mapMode}).Record(11, {100, 100}).Record(31, {3, 2, 1, 3});
    RecordingPlayer player(m.Bytes());
    player.PlayMetaFile();
    EXPECT_EQ(player.DC().Data().ViewPortExtEx, expected) << mapMode;
  }
  const uint32_t one = FloatBits(1), two = FloatBits(2), ten = FloatBits(10), zero = 0;
  const struct {
    uint32_t Mode;
    EmfXForm Expected;
  } cases[] = {
      {1, {}},
      {2, {2, 0, 0, 2, 10, 0}},  // the record's scale first, then the translation
      {3, {2, 0, 0, 2, 20, 0}},  // the translation first, then the scale
      {4, {2, 0, 0, 2, 0, 0}},
      {9, {1, 0, 0, 1, 10, 0}},
  };
  for (const auto& c : cases) {
    MetafileBytes m;
    m.Record(35, {one, zero, zero, one, ten, zero});
    m.Record(36, {two, zero, zero, two, zero, zero, c.Mode});
    RecordingPlayer player(m.Bytes());
    player.PlayMetaFile();
    EXPECT_EQ(player.DC().XForm(), c.Expected) << c.Mode;
  }
}

TEST(EmfHandlersTest, MaskedImagePairs) {
  // EMR_STRETCHDIBITS with bounds, destination (x, y at 24, 28; cx, cy at 72, 76) and rop.
  auto stretch = [](uint32_t rop, int32_t x) {
    std::vector<uint32_t> f(72, 0);  // a record of 8 + 4 * 72 bytes, no bitmap
    f[0] = 1, f[2] = 9, f[3] = 9;
    f[4] = uint32_t(x), f[5] = 2;
    f[15] = rop;
    f[16] = 30, f[17] = 40;
    return f;
  };
  MetafileBytes m;
  m.Record(81, stretch(0xEE0086, 1)).Record(81, stretch(0x8800C6, 1));  // a pair
  m.Record(81, stretch(0xEE0086, 1)).Record(81, stretch(0x8800C6, 5));  // moved: no pair
  m.Record(81, stretch(0xEE0086, 1)).Record(17, {8});                   // next is no image
  RecordingPlayer player(m.Bytes());
  player.PlayMetaFile();
  EXPECT_EQ(player.Pairs, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(player.PeekedRops, (std::vector<uint32_t>{0x8800C6}));
  EXPECT_EQ(player.DC().Data().MapMode, 8u);  // playing went on after each look ahead
}

}  // namespace
}  // namespace qv::platform::graphics
