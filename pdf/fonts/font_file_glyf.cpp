// Reading, repairing and laying out the glyf and loca tables.
#include "pdf/fonts/font_file_glyf.h"

#include <algorithm>

#include "pdf/fonts/glyph_subset.h"

namespace qv::pdf {

// --- Glyph -------------------------------------------------------------------------------

FontFileGlyphDescription::FontFileGlyphDescription(std::span<const uint8_t> glyf, size_t start,
                                                   size_t length) {
  FontTableReader r(glyf, start);
  numberOfContours_ = r.Short();
  // Both ends are clamped to the table, so a glyph that runs past the data keeps just the bytes
  // that exist. A glyph at 100 with length 30 takes bytes 102 to 129, that is 28 bytes, and Size()
  // adds the two of the contour count back.
  const size_t from = std::min(start + 2, glyf.size());
  const size_t to = std::min(start + std::max<size_t>(length, 2), glyf.size());
  data_.assign(glyf.begin() + static_cast<std::ptrdiff_t>(from),
               glyf.begin() + static_cast<std::ptrdiff_t>(std::max(from, to)));
  // A negative contour count marks a composite. Its component scan gets the glyph from its very
  // start, contour count included, not data_, which begins two bytes later.
  if (numberOfContours_ >= 0) return;
  const size_t first = std::min(start, glyf.size());
  const size_t end = std::max(first, std::min(start + length, glyf.size()));
  for (uint16_t component : GlyphComponents(glyf.subspan(first, end - first)))
    glyphIndexList_.push_back(component);
}

// Writes exactly Size() bytes; CalculateOffsets relies on that when it lays the glyphs out.
void FontFileGlyphDescription::Write(FontTableWriter& writer) const {
  writer.Short(numberOfContours_);
  writer.Bytes(data_);
}

const std::array<int16_t, 4>& FontFileGlyphDescription::Box() const {
  // Parsed on first use and kept in mutable fields, so that const accessors can share it. With
  // fewer than eight bytes the flag stays false and the zeros of box_ are returned.
  if (!boundingBoxParsed_ && data_.size() >= 8) {
    FontTableReader r(data_);
    for (int16_t& value : box_) value = r.Short();
    boundingBoxParsed_ = true;
  }
  return box_;
}

// --- loca --------------------------------------------------------------------------------

FontFileLocaTable::FontFileLocaTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
}

void FontFileLocaTable::ReadOffsets(FontFile& file) {
  const FontFileHeadTable* head = file.HeadTable();
  // Without a head table the offsets are read as 32-bit entries. The head table therefore has to
  // be in the file before this runs.
  isShortFormat_ = head && head->IndexToLocFormat() == FontFileIndexToLocFormat::Short;
  const size_t entry = isShortFormat_ ? 2 : 4;
  size_t count = data_.size() / entry;
  glyphOffsets_.clear();
  // One offset bounds no glyph, so fewer than two entries leave the list empty, which ReadGlyphs
  // takes as nothing to read.
  if (count < 2) return;
  if (FontFileMaxpTable* maxp = file.MaxpTable()) {
    // N glyphs need N + 1 offsets, the last one closing the last glyph. If maxp says 5 but a short
    // loca has 8 bytes, that is 4 entries, maxp is lowered to 3 glyphs; surplus entries are
    // dropped instead.
    const size_t wanted = static_cast<size_t>(maxp->NumGlyphs()) + 1;
    if (wanted < count)
      count = wanted;
    else if (count < wanted)
      maxp->SetNumGlyphs(static_cast<int32_t>(count - 1));
  }
  glyphOffsets_ = ReadGlyphOffsets(data_, isShortFormat_, count);
}

// Changes the offset list and sets the flag; the table bytes follow later, in DoApplyChanges.
void FontFileLocaTable::SetGlyphOffsets(std::vector<uint32_t> offsets) {
  glyphOffsets_ = std::move(offsets);
  needWrite_ = true;
}

void FontFileLocaTable::SetShortFormat(bool value) {
  isShortFormat_ = value;
  needWrite_ = true;
}

void FontFileLocaTable::DoApplyChanges() {
  FontTableWriter(data_).Bytes(GlyphOffsetsTable(glyphOffsets_, isShortFormat_));
}

// --- glyf --------------------------------------------------------------------------------

FontFileGlyphTable::FontFileGlyphTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
}

// Needs the offsets that ReadOffsets puts into loca. Glyph extents come from a sorted copy of
// them, so each glyph ends at the next higher offset even when loca is out of order. Without a
// loca table the glyphs read before stay as they are; with fewer than two offsets they are
// cleared.
void FontFileGlyphTable::ReadGlyphs(FontFile& file) {
  auto* loca = dynamic_cast<FontFileLocaTable*>(file.FindTable("loca"));
  if (!loca) return;
  glyphs_.clear();
  const std::vector<uint32_t>& offsets = loca->GlyphOffsets();
  if (offsets.size() < 2) return;
  const size_t count = offsets.size() - 1;
  std::vector<uint32_t> sorted(offsets);
  std::sort(sorted.begin(), sorted.end());
  bool rewrite = sorted[0] != offsets[0];
  const auto size = static_cast<uint32_t>(std::min<size_t>(data_.size(), UINT32_MAX));
  std::map<uint32_t, std::shared_ptr<const FontFileGlyphDescription>> byStart;
  uint32_t start = sorted[0];
  for (size_t k = 1; k <= count; ++k) {
    uint32_t end = std::min(sorted[k], size);
    // Sorting or clamping moved this offset, so the loca as read does not describe the data and
    // has to be replaced.
    if (end != offsets[k]) rewrite = true;
    const uint32_t length = end > start ? end - start : 0;
    // Ten bytes is the least a glyph header takes: the contour count and four box values of two
    // bytes each.
    if (length > 9) {
      auto glyph = std::make_shared<const FontFileGlyphDescription>(data_, start, length);
      if (glyph->IsEmpty())
        rewrite = true;
      else
        byStart.emplace(start, std::move(glyph));
    } else if (length > 0) {
      // Too short for a glyph: the next glyph starts where this one started.
      rewrite = true;
      // With offsets 0, 40, 44, 100 the four bytes at 40 are too short, so the start stays 40 and
      // the next pass reads 60 bytes there. Glyph 1 then gets those 60 bytes, and glyph 2, whose
      // offset 44 starts no glyph, gets none.
      end = start;
    }
    // An end clamped to the table size can lie before the start; the maximum keeps the start from
    // moving back.
    start = std::max(start, end);
  }
  for (size_t j = 0; j < count; ++j) {
    // Equal neighbours in the original order mean a glyph without an outline. Indices with the
    // same offset but different successors share one description.
    if (offsets[j] == offsets[j + 1]) continue;
    if (const auto it = byStart.find(offsets[j]); it != byStart.end())
      glyphs_.emplace(static_cast<int32_t>(j), it->second);
  }
  // Until CreateSubset narrows it, the subset is the whole font, so a repaired table is written
  // through the same path as a subset.
  subsetGlyphs_.clear();
  for (const auto& [index, glyph] : glyphs_) subsetGlyphs_.push_back({index, glyph});
  glyphOffsets_ = CalculateOffsets(static_cast<int32_t>(count));
  if (rewrite) {
    needWrite_ = true;
    // This replaces the vector that offsets refers to, so offsets must not be read after it; count
    // was taken beforehand.
    ApplyLayout(file, static_cast<int32_t>(count));
    if (FontFileMaxpTable* maxp = file.MaxpTable()) maxp->SetNumGlyphs(static_cast<int32_t>(count));
  }
}

std::vector<uint32_t> FontFileGlyphTable::CalculateOffsets(int32_t glyphCount) const {
  std::vector<SubsetGlyphSize> sizes;
  sizes.reserve(subsetGlyphs_.size());
  for (const FontFileSubsetGlyph& glyph : subsetGlyphs_)
    if (glyph.Index >= 0)
      sizes.push_back(
          {static_cast<uint32_t>(glyph.Index), static_cast<uint32_t>(glyph.Description->Size())});
  // The alignment of 4 has to match the padding in DoApplyChanges, or loca would point beside the
  // glyphs.
  return SubsetGlyphOffsets(sizes, static_cast<size_t>(std::max(glyphCount, 0)), 4);
}

void FontFileGlyphTable::ApplyLayout(FontFile& file, int32_t glyphCount) {
  auto* loca = dynamic_cast<FontFileLocaTable*>(file.FindTable("loca"));
  if (!loca) return;
  // Halved 16-bit offsets reach 131,070 bytes at most: beyond, loca turns long.
  if (loca->IsShortFormat() && !glyphOffsets_.empty() && glyphOffsets_.back() > 131070) {
    // Format and head field change together, because a reader takes the entry size from head, as
    // ReadOffsets does.
    loca->SetShortFormat(false);
    if (FontFileHeadTable* head = file.HeadTable())
      head->SetIndexToLocFormat(FontFileIndexToLocFormat::Long);
  }
  (void)glyphCount;
  loca->SetGlyphOffsets(glyphOffsets_);
}

void FontFileGlyphTable::CreateSubset(FontFile& file, const std::set<int32_t>& glyphs) {
  std::vector<uint16_t> roots;
  // Glyph indices are 16-bit in the font, so requests outside 0 to 65535 are dropped before the
  // narrowing cast.
  for (const int32_t index : glyphs)
    if (index >= 0 && index <= 0xFFFF) roots.push_back(static_cast<uint16_t>(index));
  const std::vector<uint16_t> kept =
      GlyphSubsetClosure(roots, [&](uint16_t index, std::vector<uint16_t>& components) {
        const auto it = glyphs_.find(index);
        // False tells the closure that the index has no outline to keep. The lookup with at()
        // below throws for such an index, so it depends on this answer.
        if (it == glyphs_.end()) return false;
        for (const int32_t component : it->second->GlyphIndexList())
          components.push_back(static_cast<uint16_t>(component));
        return true;
      });
  subsetGlyphs_.clear();
  for (const uint16_t index : kept) subsetGlyphs_.push_back({index, glyphs_.at(index)});
  const auto* loca = dynamic_cast<const FontFileLocaTable*>(file.FindTable("loca"));
  // The count comes from loca so that the subset keeps the original numbering: 6 offsets give 5
  // glyphs, whichever are kept. Without offsets the highest glyph index plus one is used.
  const auto count =
      static_cast<int32_t>(loca && !loca->GlyphOffsets().empty() ? loca->GlyphOffsets().size() - 1
                           : glyphs_.empty()                     ? 0
                                                                 : glyphs_.rbegin()->first + 1);
  glyphOffsets_ = CalculateOffsets(count);
  ApplyLayout(file, count);
  needWrite_ = true;
}

void FontFileGlyphTable::DoApplyChanges() {
  FontTableWriter w(data_);
  for (const FontFileSubsetGlyph& glyph : subsetGlyphs_) {
    if (glyph.Index < 0 || static_cast<size_t>(glyph.Index) + 1 >= glyphOffsets_.size()) continue;
    // Fills up to the glyph's offset with zeros. The glyphs must come in rising index order, since
    // a lower offset here would cut off bytes already written.
    data_.resize(glyphOffsets_[static_cast<size_t>(glyph.Index)], 0);
    glyph.Description->Write(w);
    // Rounds up to four bytes: 13 becomes (13 + 3) / 4 * 4 = 16.
    data_.resize((data_.size() + 3) / 4 * 4, 0);
  }
  // The last offset is the end of the table, so the data is brought to exactly the length loca
  // states.
  if (!glyphOffsets_.empty()) data_.resize(glyphOffsets_.back(), 0);
}

}  // namespace qv::pdf
