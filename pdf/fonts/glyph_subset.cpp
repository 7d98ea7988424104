// Composite glyphs, the closure of a subset and the layout of its glyf table.
#include "pdf/fonts/glyph_subset.h"

#include <algorithm>

namespace qv::pdf {

namespace {

uint16_t GlyphWord(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t PaddedGlyphSize(uint32_t size, uint32_t alignment) {
  if (alignment <= 1) return size;
  return (size + alignment - 1) / alignment * alignment;
}

}  // namespace

std::vector<uint32_t> ReadGlyphOffsets(std::span<const uint8_t> loca, bool shortFormat,
                                       size_t maxCount) {
  const size_t entry = shortFormat ? 2 : 4;
  std::vector<uint32_t> offsets(std::min(loca.size() / entry, maxCount));
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint8_t* p = loca.data() + i * entry;
    offsets[i] = shortFormat
                     ? 2u * static_cast<uint32_t>(p[0] << 8 | p[1])
                     : static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                           static_cast<uint32_t>(p[2]) << 8 | p[3];
  }
  return offsets;
}

std::vector<uint8_t> GlyphOffsetsTable(std::span<const uint32_t> offsets, bool shortFormat) {
  std::vector<uint8_t> table;
  table.reserve(offsets.size() * (shortFormat ? 2 : 4));
  for (uint32_t offset : offsets) {
    if (shortFormat) offset = (offset / 2) & 0xFFFF;
    if (!shortFormat) {
      table.push_back(static_cast<uint8_t>(offset >> 24));
      table.push_back(static_cast<uint8_t>(offset >> 16));
    }
    table.push_back(static_cast<uint8_t>(offset >> 8));
    table.push_back(static_cast<uint8_t>(offset));
  }
  return table;
}

std::vector<uint16_t> GlyphComponents(std::span<const uint8_t> glyph) {
  std::vector<uint16_t> components;
  if (glyph.size() < 2 || static_cast<int16_t>(GlyphWord(glyph, 0)) >= 0) return components;
  // The component records follow the 10-byte header: flags, glyph index, then arguments
  // of two words or two bytes and a scale of none, one, two or four words.
  size_t at = 10;
  while (at + 4 <= glyph.size()) {
    const uint16_t flags = GlyphWord(glyph, at);
    components.push_back(GlyphWord(glyph, at + 2));
    if (!(flags & 0x0020)) break;
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008)
      at += 2;
    else if (flags & 0x0040)
      at += 4;
    else if (flags & 0x0080)
      at += 8;
  }
  return components;
}

std::vector<uint16_t> GlyphSubsetClosure(std::span<const uint16_t> roots,
                                         const GlyphComponentsOf& components) {
  std::vector<bool> seen(65536, false);
  std::vector<uint16_t> kept, pending(roots.begin(), roots.end()), direct;
  while (!pending.empty()) {
    const uint16_t glyph = pending.back();
    pending.pop_back();
    if (seen[glyph]) continue;
    seen[glyph] = true;
    direct.clear();
    if (!components(glyph, direct)) continue;
    kept.push_back(glyph);
    for (uint16_t component : direct)
      if (!seen[component]) pending.push_back(component);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

std::vector<uint32_t> SubsetGlyphOffsets(std::span<const SubsetGlyphSize> kept, size_t glyphCount,
                                         uint32_t alignment) {
  std::vector<uint32_t> offsets(glyphCount + 1, 0);
  uint32_t running = 0;
  size_t filled = 0;
  for (const SubsetGlyphSize& glyph : kept) {
    if (glyph.Index >= glyphCount) continue;
    while (filled <= glyph.Index) offsets[filled++] = running;
    running += PaddedGlyphSize(glyph.Size, alignment);
  }
  while (filled < offsets.size()) offsets[filled++] = running;
  return offsets;
}

GlyphTableSubset SubsetGlyphTable(std::span<const uint8_t> glyf, std::span<const uint32_t> offsets,
                                  std::span<const uint16_t> kept, uint32_t alignment) {
  GlyphTableSubset subset;
  const size_t glyphCount = offsets.empty() ? 0 : offsets.size() - 1;
  std::vector<SubsetGlyphSize> sizes;
  sizes.reserve(kept.size());
  for (uint16_t glyph : kept) {
    if (glyph >= glyphCount || offsets[glyph + 1] < offsets[glyph] ||
        offsets[glyph + 1] > glyf.size())
      continue;
    sizes.push_back({glyph, offsets[glyph + 1] - offsets[glyph]});
  }
  subset.Offsets = SubsetGlyphOffsets(sizes, glyphCount, alignment);
  subset.Glyf.reserve(subset.Offsets.back());
  for (const SubsetGlyphSize& glyph : sizes) {
    const auto bytes = glyf.subspan(offsets[glyph.Index], glyph.Size);
    subset.Glyf.insert(subset.Glyf.end(), bytes.begin(), bytes.end());
    subset.Glyf.resize(subset.Offsets[glyph.Index + 1], 0);
  }
  return subset;
}

}  // namespace qv::pdf
