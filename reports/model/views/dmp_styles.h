// The character grid of dot-matrix reports and the font variants such printers offer.
#pragma once

#include <cstdint>

#include "platform/components/enum_set.h"

namespace qv::platform::components {
struct EnumInfo;
}
namespace qv::platform::fonts {
class Font;
}

namespace qv::report {

// One character column (10 characters per inch) and one text row, in report units.
inline constexpr long double kDMPCellWidth = 9.6L;
inline constexpr long double kDMPCellHeight = 17;
inline constexpr long double kDMPUnitsPerMm = 3.77953L;

enum class DMPFontStyle : uint8_t {
  fsxBold,
  fsxItalic,
  fsxUnderline,
  fsxSuperScript,
  fsxSubScript,
  fsxCondensed,
  fsxWide,
  fsx12cpi,
  fsx15cpi
};
using DMPFontStyles = platform::components::EnumSet<DMPFontStyle>;
const platform::components::EnumInfo& DMPFontStylesInfo();

// The one monospaced font of the grid: "Courier New", 12 points, with bold, italic and
// underline taken from `styles`. The font's change notification is detached first, so
// the reset neither clears ParentFont nor reaches the children.
void ResetDMPFont(platform::fonts::Font& font, DMPFontStyles styles);

}  // namespace qv::report
