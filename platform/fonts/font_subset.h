// Subsets of font programs (TrueType and OpenType) for embedding in documents.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::platform::fonts {

// The program of `font` (face `faceIndex` of a collection) cut down to the glyphs of
// `unicodes`, the glyphs listed and glyph 0, keeping every glyph's number (content that
// names glyphs by number stays valid). False, `out` untouched, when it cannot be cut.
bool SubsetFontProgram(std::span<const uint8_t> font, int32_t faceIndex,
                       const std::vector<uint32_t>& unicodes, const std::vector<uint32_t>& glyphs,
                       std::vector<uint8_t>& out);

}  // namespace qv::platform::fonts
