// The tables of a TrueType face that embedding reads (metrics, glyph locations, the
// character map, composites), checksums, and the subset program.
#include <algorithm>

#include "pdf/fonts/glyph_subset.h"
#include "pdf/fonts/sfnt_directory.h"
#include "reports/export/pdf/truetype_collection.h"

namespace qv::report {

namespace {

[[noreturn]] void FailFont(const char16_t* message) {
  throw TrueTypeFontException(message);
}

// Reads a big-endian 16-bit value at a byte offset. The offset is 64-bit, so the sums of 16- and
// 32-bit font fields that callers pass cannot wrap before the bounds check. A read that crosses
// the end of the span throws instead of returning a default.
uint16_t BeU16(std::span<const uint8_t> d, uint64_t at) {
  if (at + 2 > d.size()) FailFont(u"Format error: a font table field reaches past its table");
  return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}

uint32_t BeU32(std::span<const uint8_t> d, uint64_t at) {
  if (at + 4 > d.size()) FailFont(u"Format error: a font table field reaches past its table");
  return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
         static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

}  // namespace

uint32_t TableChecksum(std::span<const uint8_t> bytes) {
  return pdf::SfntChecksum(bytes);
}

// The parsed form of the tables, filled once by LoadCoreTables and then read through const
// references. Glyf is a view of the font's bytes, not a copy, so it holds only while those bytes
// stay in place.
struct TrueTypeFont::Core {
  uint16_t UnitsPerEm = 1000;
  uint16_t IndexToLocFormat = 0;
  uint16_t NumberOfHMetrics = 0;
  uint16_t NumGlyphs = 0;
  int16_t XAvgCharWidth = 0;
  std::vector<uint32_t> Loca;  // byte offsets into glyf
  std::span<const uint8_t> Glyf;
  std::vector<uint16_t> Advances;
  // The (3, 1) format-4 map.
  std::vector<uint16_t> EndCount, StartCount, IdRangeOffset, GlyphIndexArray;
  std::vector<int16_t> IdDelta;

  // Loca has one entry more than there are glyphs: 5 entries describe glyphs 0 to 3, and the last
  // entry only marks an end. A glyph past that has length 0. The subtraction cannot wrap, because
  // LoadCoreTables rejects locations that decrease.
  uint32_t GlyphLength(uint16_t g) const {
    return size_t(g) + 1 < Loca.size() ? Loca[g + 1] - Loca[g] : 0;
  }
  // Glyphs past the last stored advance share that last one: with 3 advances, glyph 10 gets
  // Advances[2]. A font without metrics gives 0.
  int32_t Advance(uint16_t g) const {
    if (Advances.empty()) return 0;
    return Advances[std::min<size_t>(g, Advances.size() - 1)];
  }
};

TrueTypeFont::~TrueTypeFont() = default;

void TrueTypeFont::ResetCoreTables() {
  core_.reset();
}

// Parses into a local object and stores it in core_ as the last step, so an exception leaves core_
// empty and the next call parses again. A table that is absent is skipped and leaves the defaults
// of Core, such as 1000 units per em.
void TrueTypeFont::LoadCoreTables() {
  if (core_) return;
  auto core = std::make_shared<Core>();
  const auto head = Table("head");
  if (!head.empty()) {
    core->UnitsPerEm = BeU16(head, 18);
    core->IndexToLocFormat = BeU16(head, 50);
    // BuildGlyphIndexList divides by this value.
    if (core->UnitsPerEm == 0) FailFont(u"Format error: the font's units per em are 0");
  }
  if (const auto maxp = Table("maxp"); !maxp.empty()) core->NumGlyphs = BeU16(maxp, 4);
  if (const auto os2 = Table("OS/2"); !os2.empty())
    core->XAvgCharWidth = static_cast<int16_t>(BeU16(os2, 2));
  const auto hmtx = Table("hmtx");
  const auto hhea = Table("hhea");
  if (!hmtx.empty()) {
    if (hhea.empty()) FailFont(u"Format error: the font has metrics (hmtx) but no hhea table");
    core->NumberOfHMetrics = BeU16(hhea, 34);
    // Probes the last two bytes of the last full 4-byte entry, so a short hmtx fails before the
    // loop starts. With 3 entries it reads at offset 10. With none it reads at 0, so the
    // subtraction cannot wrap below zero.
    BeU16(hmtx, 4 * uint64_t(core->NumberOfHMetrics) - (core->NumberOfHMetrics ? 2 : 0));
    // Each entry is an advance followed by a side bearing; only the advance is kept.
    for (uint32_t i = 0; i < core->NumberOfHMetrics; ++i)
      core->Advances.push_back(BeU16(hmtx, 4 * uint64_t(i)));
  }
  core->Glyf = Table("glyf");
  if (const auto loca = Table("loca"); !loca.empty()) {
    if (core->IndexToLocFormat > 1) FailFont(u"Unsupported Index to Location format");
    core->Loca = pdf::ReadGlyphOffsets(loca, core->IndexToLocFormat == 0);
    // Every glyph must lie inside glyf, in order.
    for (size_t i = 0; i < core->Loca.size(); ++i)
      if (core->Loca[i] > core->Glyf.size() || (i > 0 && core->Loca[i] < core->Loca[i - 1]))
        FailFont(u"Format error: a glyph location lies outside the glyph table");
  }
  if (const auto cmap = Table("cmap"); !cmap.empty()) {
    const uint16_t count = BeU16(cmap, 2);
    // Only records with platform 3 and encoding 1 are taken. If several of them lead to a format 4
    // subtable, the last one replaces the earlier ones. Formats without a case here are passed
    // over, which leaves the map empty.
    for (uint32_t r = 0; r < count; ++r) {
      const uint64_t rec = 4 + 8 * uint64_t(r);
      if (BeU16(cmap, rec) != 3 || BeU16(cmap, rec + 2) != 1) continue;
      const uint64_t sub = BeU32(cmap, rec + 4);
      switch (BeU16(cmap, sub)) {
        case 0:
          FailFont(u"TO DO: ByteEncoding cmap format not implemented");
        case 2:
          FailFont(u"TO DO: HighByteMapping cmap format not implemented");
        case 6:
          FailFont(u"TO DO: TrimmedTable cmap format not implemented");
        case 4: {
          // The field holds twice the segment count.
          const uint16_t seg = BeU16(cmap, sub + 6) / 2;
          core->EndCount.assign(seg, 0);
          core->StartCount.assign(seg, 0);
          core->IdDelta.assign(seg, 0);
          core->IdRangeOffset.assign(seg, 0);
          // Four parallel arrays follow the 14-byte header, with a 2-byte pad after the first. For
          // 3 segments, counted from the subtable's start, the ends are at 14, starts at 22,
          // deltas at 28, range offsets at 34 and the glyph array at 40.
          const uint64_t ends = sub + 14, starts = ends + 2 * uint64_t(seg) + 2;
          const uint64_t deltas = starts + 2 * uint64_t(seg), ranges = deltas + 2 * uint64_t(seg);
          for (uint32_t i = 0; i < seg; ++i) {
            core->EndCount[i] = BeU16(cmap, ends + 2 * i);
            core->StartCount[i] = BeU16(cmap, starts + 2 * i);
            core->IdDelta[i] = static_cast<int16_t>(BeU16(cmap, deltas + 2 * i));
            core->IdRangeOffset[i] = BeU16(cmap, ranges + 2 * i);
          }
          // The glyph index array runs to the end of the subtable, cut at the table's end.
          const uint64_t array = ranges + 2 * uint64_t(seg);
          const uint64_t subEnd = std::min<uint64_t>(cmap.size(), sub + BeU16(cmap, sub + 2));
          core->GlyphIndexArray.clear();
          for (uint64_t at = array; at + 2 <= subEnd; at += 2)
            core->GlyphIndexArray.push_back(BeU16(cmap, at));
          break;
        }
        default:
          break;
      }
    }
  }
  core_ = std::move(core);
}

// Recomputes each table's sum and compares it with the one stored in order_. Only ThrowException
// turns a difference into an exception, and it does so at the first table that differs.
void TrueTypeFont::CheckTablesChecksum(ChecksumFaultAction action) {
  if (action == ChecksumFaultAction::ChecksumFaultAction_IgnoreChecksum ||
      IsChecksumExempt(FamilyName()))
    return;
  for (const auto& [tag, stored] : order_) {
    std::span<const uint8_t> bytes = Table(tag);
    uint32_t sum = TableChecksum(bytes);
    // The head table's sum is taken with its adjustment as 0.
    if (tag == "head" && bytes.size() >= 12) sum -= BeU32(bytes, 8);
    if (sum == stored || action != ChecksumFaultAction::ChecksumFaultAction_ThrowException)
      continue;
    throw TrueTypeFontException(u"Table ID \"" + core::U16(tag) + u"\" checksum error." +
                                core::IntToStr(sum) + u" " + core::IntToStr(stored));
  }
}

// Maps a character code to a glyph, with 0 for a code that is not mapped. Segments are sorted by
// end code, so the first whose end is not below the code is the only candidate; a code below its
// start falls in a gap.
uint16_t TrueTypeFont::GetGlyphIndex(uint32_t c) {
  LoadCoreTables();
  const Core& k = *core_;
  const size_t seg = k.EndCount.size();
  for (size_t i = 0; i < seg; ++i) {
    if (k.EndCount[i] < c) continue;
    if (c < k.StartCount[i]) return 0;
    // The cast makes the addition modulo 65536, as the format requires: code 65 with delta -29
    // gives glyph 36.
    if (k.IdRangeOffset[i] == 0) return static_cast<uint16_t>(c + k.IdDelta[i]);
    // The range offset counts bytes from its own slot, while GlyphIndexArray begins after the last
    // slot, so the seg - i slots in between are taken off. With 3 segments, i = 1, offset 6 and a
    // code 2 past the start, the index is 3 + 2 - 2 = 3.
    const int64_t at =
        int64_t(k.IdRangeOffset[i] / 2) + int64_t(c - k.StartCount[i]) - int64_t(seg - i);
    // An index outside the array maps to no glyph.
    if (at < 0 || at >= int64_t(k.GlyphIndexArray.size())) return 0;
    const uint16_t g = k.GlyphIndexArray[size_t(at)];
    // A stored 0 means no glyph and must not be shifted by the delta.
    return g == 0 ? 0 : static_cast<uint16_t>(g + k.IdDelta[i]);
  }
  return 0;
}

int32_t TrueTypeFont::UnitsPerEm() {
  LoadCoreTables();
  return core_->UnitsPerEm;
}

uint16_t TrueTypeFont::NumGlyphs() {
  LoadCoreTables();
  return core_->NumGlyphs;
}

std::vector<uint16_t> TrueTypeFont::GlyphComponents(uint16_t glyph) {
  LoadCoreTables();
  const Core& k = *core_;
  const uint32_t length = k.GlyphLength(glyph);
  // A glyph's header takes 10 bytes, so a shorter one has no components. The test also covers
  // glyph numbers past the table, whose length is 0, before Loca is indexed.
  if (length < 10) return {};
  return pdf::GlyphComponents(k.Glyf.subspan(k.Loca[glyph], length));
}

// The value is a character code or a glyph number; which of the two is settled later by the
// glyphIds argument of BuildGlyphIndexList. Duplicates are dropped.
void TrueTypeFont::AddCharacterToKeepList(uint32_t value) {
  if (value > 0xFFFF) FailFont(u"Format error");
  const uint16_t v = static_cast<uint16_t>(value);
  if (std::find(usedGlyphs_.begin(), usedGlyphs_.end(), v) == usedGlyphs_.end())
    usedGlyphs_.push_back(v);
}

void TrueTypeFont::SetKeepList(const std::vector<uint32_t>& values) {
  usedGlyphs_.clear();
  for (uint32_t v : values) AddCharacterToKeepList(v);
}

// Gives widths as BuildGlyphIndexList last computed them, in thousandths of an em, and 0 for a
// glyph that is not listed.
int32_t TrueTypeFont::GetGlyphWidth(uint16_t glyph) const {
  for (size_t i = 0; i < indices_.size(); ++i)
    if (indices_[i] == glyph) return glyphWidths_[i];
  return 0;
}

// Fills indices_ and glyphWidths_ in step, one entry per glyph. The components of a composite go
// in before the composite itself, one level deep; PackFont follows deeper nesting. The listed
// flags keep a glyph reached from two characters from appearing twice.
void TrueTypeFont::BuildGlyphIndexList(bool glyphIds) {
  LoadCoreTables();
  const Core& k = *core_;
  indices_.clear();
  glyphWidths_.clear();
  std::vector<bool> listed(65536, false);
  auto add = [&](uint16_t g, int32_t width) {
    listed[g] = true;
    indices_.push_back(g);
    glyphWidths_.push_back(width);
  };
  // Converts font units to thousandths of an em, cutting the fraction: 1229 units at 2048 per em
  // give 600.
  auto scaled = [&](int32_t units) { return units * 1000 / int32_t(k.UnitsPerEm); };
  std::vector<uint16_t> keep = usedGlyphs_;
  std::sort(keep.begin(), keep.end());
  const size_t glyphCount = k.Loca.empty() ? 0 : k.Loca.size() - 1;
  for (uint16_t v : keep) {
    const uint16_t g = glyphIds ? v : GetGlyphIndex(v);
    if (g >= glyphCount) continue;  // not a glyph of this font
    if (k.GlyphLength(g) > 0) {
      for (uint16_t c : GlyphComponents(g)) {
        if (c >= glyphCount || listed[c]) continue;
        add(c, c < k.NumberOfHMetrics ? scaled(k.Advance(c)) : scaled(k.XAvgCharWidth));
      }
      if (!listed[g]) add(g, scaled(k.Advance(g)));
    } else if (!listed[g]) {
      // A glyph without an outline, such as a space, still needs a width. It takes its own
      // advance, or the average width when its location is 0; the value 1639 gets width 0.
      add(g, v == 1639 ? 0 : k.Loca[g] != 0 ? scaled(k.Advance(g)) : scaled(k.XAvgCharWidth));
    }
  }
}

// Builds a font with the same tables in the same order, where only glyf, loca and post are
// replaced. Glyph numbers do not change, so the other tables can be carried over as they are.
std::vector<uint8_t> TrueTypeFont::PackFont(bool glyphIds) {
  LoadCoreTables();
  const Core& k = *core_;
  if (!HasTable("glyf")) FailFont(u"Glyph table not found");
  if (k.IndexToLocFormat > 1) FailFont(u"Unknown IndexToLoc value");
  std::sort(usedGlyphs_.begin(), usedGlyphs_.end());
  BuildGlyphIndexList(glyphIds);
  // The listed glyphs with the components of their components, at any depth.
  const size_t glyphCount = k.Loca.empty() ? 0 : k.Loca.size() - 1;
  const std::vector<uint16_t> glyphs =
      pdf::GlyphSubsetClosure(indices_, [&](uint16_t g, std::vector<uint16_t>& components) {
        if (g >= glyphCount) return false;
        components = GlyphComponents(g);
        return true;
      });

  // The new glyf data and locations: kept glyphs in order, every other glyph empty; short
  // locations count words, so every glyph stays on an even offset.
  const pdf::GlyphTableSubset subset =
      pdf::SubsetGlyphTable(k.Glyf, k.Loca, glyphs, k.IndexToLocFormat == 0 ? 2 : 1);
  const std::vector<uint8_t>& glyf = subset.Glyf;
  const std::vector<uint32_t>& loca = subset.Offsets;
  // The table keeps the source's length (a trailing part of an entry stays as zeros).
  std::vector<uint8_t> locaBytes = pdf::GlyphOffsetsTable(
      std::span(loca).first(std::min(loca.size(), k.Loca.size())), k.IndexToLocFormat == 0);
  locaBytes.resize(Table("loca").size(), 0);

  // A version 3 post table carries no glyph names.
  std::vector<uint8_t> post;
  if (HasTable("post")) post = pdf::GlyphNamesTableVersion3(Table("post"));
  std::vector<pdf::SfntTableData> tables;
  // The spans point into glyf, locaBytes and post, so these must stay alive and unchanged until
  // WriteSfntFile returns.
  for (const auto& entry : order_) {
    const std::string& tag = entry.first;
    const std::span<const uint8_t> data = tag == "glyf"   ? std::span<const uint8_t>(glyf)
                                          : tag == "loca" ? std::span<const uint8_t>(locaBytes)
                                          : tag == "post" ? std::span<const uint8_t>(post)
                                                          : Table(tag);
    tables.push_back({tag, data});
  }
  // The first four bytes of the face, its sfnt version tag, are carried over from the source.
  std::vector<uint8_t> out = pdf::WriteSfntFile(BeU32(file_, offset_), std::move(tables));
  return out;
}

}  // namespace qv::report
