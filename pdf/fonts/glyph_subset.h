// The subset of a TrueType glyf table that every PDF writer embeds: the components a
// composite glyph is built from, the glyphs a subset keeps (those asked for and, at any
// depth, their components) and the layout of the kept glyphs under their own indices, every
// other glyph left empty, so that content naming glyphs by index stays valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qv::pdf {

// The glyph offsets a loca table holds: halved 16-bit words (short format) or 32-bit
// offsets, every whole entry of the bytes up to `maxCount`.
std::vector<uint32_t> ReadGlyphOffsets(std::span<const uint8_t> loca, bool shortFormat,
                                       size_t maxCount = SIZE_MAX);
// The loca table of the offsets in the format; a short table halves them (they are even).
std::vector<uint8_t> GlyphOffsetsTable(std::span<const uint32_t> offsets, bool shortFormat);

// The glyph indices of the components of a glyph's bytes (numberOfContours first); none for
// a simple or empty glyph. The walk stops at the last component or where the bytes end, so
// a cut composite keeps the components found.
std::vector<uint16_t> GlyphComponents(std::span<const uint8_t> glyph);

// The glyphs to keep, ascending: each root that `components` accepts and, at any depth, the
// glyphs it is built from, each once (so a cycle ends). `components` fills the direct
// components of a glyph and answers false for a glyph the font does not have.
using GlyphComponentsOf = std::function<bool(uint16_t glyph, std::vector<uint16_t>& components)>;
std::vector<uint16_t> GlyphSubsetClosure(std::span<const uint16_t> roots,
                                         const GlyphComponentsOf& components);

// The glyph offsets (glyphCount + 1) of a glyf table that holds the kept glyphs (ascending
// indices, each once, with their sizes in bytes; those from glyphCount on are left out) in index
// order, each padded with zeros to a multiple of `alignment`; every glyph left out has zero length.
struct SubsetGlyphSize {
  uint32_t Index = 0;
  uint32_t Size = 0;
};
std::vector<uint32_t> SubsetGlyphOffsets(std::span<const SubsetGlyphSize> kept, size_t glyphCount,
                                         uint32_t alignment);

// The glyf table and offsets of the kept glyphs of a font's glyf table and its glyph
// offsets (glyph g at offsets[g] up to offsets[g + 1]), laid out as SubsetGlyphOffsets does.
// `kept` is ascending, each glyph once; kept glyphs outside the offsets, or reaching past
// the table, are left out.
struct GlyphTableSubset {
  std::vector<uint8_t> Glyf;
  std::vector<uint32_t> Offsets;
};
GlyphTableSubset SubsetGlyphTable(std::span<const uint8_t> glyf, std::span<const uint32_t> offsets,
                                  std::span<const uint16_t> kept, uint32_t alignment);

// The glyph names table as version 3.0: the header fields of `post` (italic angle, underline
// position and thickness, fixed pitch, memory hints) without the names, 32 bytes; what
// `post` lacks of them is zero.
std::vector<uint8_t> GlyphNamesTableVersion3(std::span<const uint8_t> post);

// A TrueType program (a single face) cut to glyph 0, the glyphs listed and, at any depth,
// their components, each under its own index. It keeps the tables a PDF reader draws the
// glyphs with (metrics, hinting programs, the names that identify the font), leaves out those
// of text layout (substitution, positioning and kerning) and of devices, writes the glyph
// names table as version 3.0 and the character map as the characters given (code and glyph,
// those of the document's text) under the Unicode and symbol encodings the font has. Empty
// when the data hold no glyph tables that read.
struct SubsetCharacter {
  uint16_t Code = 0;
  uint16_t Glyph = 0;
};
std::vector<uint8_t> SubsetTrueTypeProgram(std::span<const uint8_t> font,
                                           std::span<const uint16_t> glyphs,
                                           std::span<const SubsetCharacter> characters);

}  // namespace qv::pdf
