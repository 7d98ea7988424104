// The colour identifier table; the web colours take their values from the CSS table.
#include "platform/graphics/color_names.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/css_colors.h"

namespace qv::platform::graphics {

namespace {

// Works as a marker because no real entry has this value: the plain colours have a zero top byte,
// system colours look like 0xFF0000nn, and clNone and clDefault start with 1F and 20. It must not
// reach callers, so the table's constructor replaces it before anything is stored.
constexpr uint32_t kFromCss = 0xFFFFFFFF;  // marker: value of the CSS colour of that name

// One row of the compile-time table. Name views a string literal, so rows own nothing; the owning
// strings are made when ColorIdentTable is built.
struct ColorIdentSeed {
  std::string_view Name;
  // Either a finished colour with red in the low byte (clRed is 0x0000FF, clBlue 0xFF0000), a
  // system colour, or kFromCss. CSS hex notation has red first, so a value copied from there must
  // be turned round before it is written here.
  uint32_t Value;
};

// System colours are 0xFF000000 plus the system colour index.
constexpr ColorIdentSeed kColorIdentSeeds[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002},
    {"clAppWorkSpace", 0xFF00000C},
    {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F},
    {"clBtnHighlight", 0xFF000014},
    {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012},
    {"clCaptionText", 0xFF000009},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A},
    {"clInactiveBorder", 0xFF00000B},
    {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013},
    {"clInfoBk", 0xFF000018},
    {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004},
    {"clMenuBar", 0xFF00001E},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clWindowText", 0xFF000008},
    {"clAliceblue", kFromCss},
    {"clAntiquewhite", kFromCss},
    {"clAquamarine", kFromCss},
    {"clAzure", kFromCss},
    {"clBeige", kFromCss},
    {"clBisque", kFromCss},
    {"clBlanchedalmond", kFromCss},
    {"clBlueviolet", kFromCss},
    {"clBrown", kFromCss},
    {"clBurlywood", kFromCss},
    {"clCadetblue", kFromCss},
    {"clChartreuse", kFromCss},
    {"clChocolate", kFromCss},
    {"clCoral", kFromCss},
    {"clCornflowerblue", kFromCss},
    {"clCornsilk", kFromCss},
    {"clCrimson", kFromCss},
    {"clCyan", kFromCss},
    {"clDarkblue", kFromCss},
    {"clDarkcyan", kFromCss},
    {"clDarkgoldenrod", kFromCss},
    {"clDarkgray", kFromCss},
    {"clDarkgreen", kFromCss},
    {"clDarkgrey", kFromCss},
    {"clDarkkhaki", kFromCss},
    {"clDarkmagenta", kFromCss},
    {"clDarkolivegreen", kFromCss},
    {"clDarkorange", kFromCss},
    {"clDarkorchid", kFromCss},
    {"clDarkred", kFromCss},
    {"clDarksalmon", kFromCss},
    {"clDarkseagreen", kFromCss},
    {"clDarkslateblue", kFromCss},
    {"clDarkslategray", kFromCss},
    {"clDarkslategrey", kFromCss},
    {"clDarkturquoise", kFromCss},
    {"clDarkviolet", kFromCss},
    {"clDeeppink", kFromCss},
    {"clDeepskyblue", kFromCss},
    {"clDimgray", kFromCss},
    {"clDimgrey", kFromCss},
    {"clDodgerblue", kFromCss},
    {"clFirebrick", kFromCss},
    {"clFloralwhite", kFromCss},
    {"clForestgreen", kFromCss},
    {"clGainsboro", kFromCss},
    {"clGhostwhite", kFromCss},
    {"clGold", kFromCss},
    {"clGoldenrod", kFromCss},
    {"clGreenyellow", kFromCss},
    {"clGrey", kFromCss},
    {"clHoneydew", kFromCss},
    {"clHotpink", kFromCss},
    {"clIndianred", kFromCss},
    {"clIndigo", kFromCss},
    {"clIvory", kFromCss},
    {"clKhaki", kFromCss},
    {"clLavender", kFromCss},
    {"clLavenderblush", kFromCss},
    {"clLawngreen", kFromCss},
    {"clLemonchiffon", kFromCss},
    {"clLightblue", kFromCss},
    {"clLightcoral", kFromCss},
    {"clLightcyan", kFromCss},
    {"clLightgray", kFromCss},
    {"clLightgreen", kFromCss},
    {"clLightgrey", kFromCss},
    {"clLightpink", kFromCss},
    {"clLightsalmon", kFromCss},
    {"clLightseagreen", kFromCss},
    {"clLightskyblue", kFromCss},
    {"clLightslategray", kFromCss},
    {"clLightslategrey", kFromCss},
    {"clLightsteelblue", kFromCss},
    {"clLightyellow", kFromCss},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clLegacySkyBlue", 0xF0CAA6},
    {"clLimegreen", kFromCss},
    {"clLinen", kFromCss},
    {"clMagenta", kFromCss},
    {"clMediumblue", kFromCss},
    {"clMediumorchid", kFromCss},
    {"clMediumpurple", kFromCss},
    {"clMediumseagreen", kFromCss},
    {"clMediumslateblue", kFromCss},
    {"clMediumspringgreen", kFromCss},
    {"clMediumturquoise", kFromCss},
    {"clMediumvioletred", kFromCss},
    {"clMidnightblue", kFromCss},
    {"clMistyrose", kFromCss},
    {"clMoccasin", kFromCss},
    {"clNavajowhite", kFromCss},
    {"clOldlace", kFromCss},
    {"clOlivedrab", kFromCss},
    {"clOrange", kFromCss},
    {"clOrangered", kFromCss},
    {"clOrchid", kFromCss},
    {"clPalegoldenrod", kFromCss},
    {"clPalegreen", kFromCss},
    {"clPaleturquoise", kFromCss},
    {"clPalevioletred", kFromCss},
    {"clPapayawhip", kFromCss},
    {"clPeachpuff", kFromCss},
    {"clPeru", kFromCss},
    {"clPink", kFromCss},
    {"clPlum", kFromCss},
    {"clPowderblue", kFromCss},
    {"clRosybrown", kFromCss},
    {"clRoyalblue", kFromCss},
    {"clSaddlebrown", kFromCss},
    {"clSalmon", kFromCss},
    {"clSandybrown", kFromCss},
    {"clSeagreen", kFromCss},
    {"clSeashell", kFromCss},
    {"clSienna", kFromCss},
    {"clSlateblue", kFromCss},
    {"clSlategray", kFromCss},
    {"clSlategrey", kFromCss},
    {"clSnow", kFromCss},
    {"clSpringgreen", kFromCss},
    {"clSteelblue", kFromCss},
    {"clTan", kFromCss},
    {"clThistle", kFromCss},
    {"clTomato", kFromCss},
    {"clTurquoise", kFromCss},
    {"clViolet", kFromCss},
    {"clWheat", kFromCss},
    {"clWhitesmoke", kFromCss},
    {"clYellowgreen", kFromCss},
    {"clNull", 0x000000},
};

// The seeds in the form callers use, held twice: Idents keeps the table order for listing,
// ByLowerName serves lookups by name. Both are filled in one pass by the constructor and not
// changed afterwards, which is why readers need no lock.
struct ColorIdentTable {
  std::vector<ColorIdent> Idents;
  // Keys are whole identifiers in ASCII lower case, prefix included, such as "clred". A lookup has
  // to lower its argument in the same way or it will miss.
  std::unordered_map<core::String, uint32_t> ByLowerName;

  ColorIdentTable() {
    Idents.reserve(std::size(kColorIdentSeeds));
    for (const ColorIdentSeed& seed : kColorIdentSeeds) {
      uint32_t value = seed.Value;
      // Only the named web colours go through the CSS table; the other values, system colours
      // among them, are stored as written.
      if (value == kFromCss) {
        uint32_t argb = 0;
        // The CSS name is the identifier without its two-letter "cl" prefix: "clAliceblue" is
        // looked up as "Aliceblue". A new kFromCss row therefore needs that prefix followed by a
        // name the CSS table has. argb starts at 0 so that it has a defined value whatever the
        // lookup does.
        core::LookupCssColor(core::U16(seed.Name.substr(2)), argb);
        // Swaps red and blue and drops the alpha byte, because CSS values are ARGB with blue
        // lowest. For Aliceblue, 0xFFF0F8FF gives F0 in the low byte, F800 in the middle and
        // FF0000 on top, so 0x00FFF8F0.
        value = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
      }
      // A name that occurred twice, or differed only in case, would be listed here twice but found
      // by lookup with its first value only.
      Idents.push_back({core::U16(seed.Name), value});
      ByLowerName.emplace(core::AsciiLower(Idents.back().Name), value);  // first entry wins
    }
  }
};

// Builds the table on the first call and returns the same one afterwards. Initialisation of a
// function-local static is thread-safe, so simultaneous first callers wait for one construction.
// Building it on demand also lets code that runs during static initialisation use it.
const ColorIdentTable& ColorIdentTableInstance() {
  static const ColorIdentTable table;
  return table;
}

}  // namespace

// The span points into the static table, so it stays valid without the caller keeping anything,
// until statics are destroyed at program exit.
std::span<const ColorIdent> ColorIdents() {
  return ColorIdentTableInstance().Idents;
}

// Gives the stored value, so a system colour comes back unresolved: "CLWINDOW" yields 0xFF000005,
// which ColorToRGB then turns into 0xFFFFFF. When the name is not found, color is left untouched,
// so a caller can preset a default.
bool IdentToColor(core::StringView name, uint32_t& color) {
  const auto& map = ColorIdentTableInstance().ByLowerName;
  const auto it = map.find(core::AsciiLower(name));
  if (it == map.end()) return false;
  color = it->second;
  return true;
}

}  // namespace qv::platform::graphics
