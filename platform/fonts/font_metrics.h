// Measuring text in a font at a resolution, in whole pixels as a system's text functions
// give them (FreeType; fonts found through fontconfig, so Calibri measures as Carlito and
// Arial as Liberation Sans).
#pragma once

#include <cstdint>
#include <span>

#include "core/strings.h"
#include "platform/fonts/font_description.h"

namespace qv::platform::fonts {

struct FontMetrics {
  int Ascent = 0;   // pixels above the baseline
  int Descent = 0;  // pixels below it
  int Height() const { return Ascent + Descent; }
};

// Starts loading the system's font configuration on a thread of its own, when multithreading
// is allowed, for metrics asked for later: a sheet being read measures its rows' fonts once
// its cells are in, and the configuration (the rules of some fifty XML files) then
// is loaded already. Does nothing once started or once a measure has loaded it.
void PrepareFontMetrics();

// The metrics of the font the description resolves to, from the font's Windows metrics
// where it has them (as a system's text metrics), else from its horizontal header. False
// when no font can be opened.
bool GetFontMetrics(const FontDescription& font, FontMetrics& metrics, int dpi = 96);

// The width of a line of text: the sum of its characters' advance widths, each rounded to
// whole pixels, without kerning. 0 when no font can be opened.
int TextWidth(const FontDescription& font, core::StringView text, int dpi = 96);

// The metrics of the font at an em height of `emPixels` (a system's font height of minus
// emPixels), at any resolution: the cell is Ascent + Descent. False when no font opens.
bool GetEmFontMetrics(const FontDescription& font, int emPixels, FontMetrics& metrics);

// One advance per UTF-16 unit of `text` at the em height `emPixels`: each character's
// nominal advance rounded to whole pixels, as shaping without ligatures or kerning gives
// it, so every character keeps its own advance; the second unit of a surrogate pair gets
// 0. The size and style come from `font` (its SizeInPoints is ignored). False, with zero
// advances, when no font can be opened. `advances` holds at least text.size() entries.
bool GetCharAdvances(const FontDescription& font, int emPixels, core::StringView text,
                     std::span<int32_t> advances);

}  // namespace qv::platform::fonts
