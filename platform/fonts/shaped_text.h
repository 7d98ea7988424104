// Text shaped as it shows where characters take their form from their neighbours (the
// joining scripts such as Arabic, the Indic scripts): HarfBuzz over the installed face a
// font description resolves to, for layouts that measure and draw such text themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/fonts/font_description.h"
#include "platform/fonts/font_face.h"

namespace qv::platform::fonts {

// Whether the text holds characters that only shaping shows right: letters of the joining
// scripts (Arabic, Syriac, Thaana, N'Ko) and of the Indic and South-East Asian scripts
// whose marks and conjuncts shaping places.
bool NeedsShaping(core::StringView text);

// The installed face of a family and style (a metric alias resolved as for drawing),
// opened once for the process; null when the family resolves to none.
std::shared_ptr<const FontFace> ShapingFace(const FontDescription& font);

// The text shaped at an em height of `emPixels`: each run of one script and direction
// (the paragraph right to left with `rightToLeft`) shaped on its own. `advances` gets one
// advance per UTF-16 unit in logical order: a cluster's advance on its first unit and 0 on
// the others, so a line measured so is as wide as it shows joined. False, with zero
// advances, when no face opens. `advances` holds at least text.size() entries.
bool GetShapedAdvances(const FontDescription& font, int emPixels, core::StringView text,
                       bool rightToLeft, std::span<int32_t> advances);

// One run of a single direction shaped at an em height of `emPixels`: its glyphs in visual
// order (a right-to-left run's last character first), each with the position in `text` of
// the first unit of its cluster. Empty, with a null face, when no face opens.
struct ShapedRun {
  std::shared_ptr<const FontFace> Face;
  std::vector<PlacedGlyph> Glyphs;
};
ShapedRun ShapeText(const FontDescription& font, int emPixels, core::StringView text,
                    bool rightToLeft);

}  // namespace qv::platform::fonts
