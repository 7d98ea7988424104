// The CSS colour-name table.
#include "core/css_colors.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qv::core {

namespace {
// Translates between CSS colour names and colour values over one constant table. LookupCssColor
// goes from name to value by binary search, which is why the order of the rows is checked at
// compile time. FindCssColorName goes the other way with a scan of the whole table, as the rows
// are not ordered by colour and several can share one. System colours are accepted as names but
// are not given back as the name of a value.
struct NamedColor {
  std::string_view Name;  // lower case, sorted
  // Laid out as 0xRRGGBB with no alpha; LookupCssColor adds the opaque alpha byte.
  uint32_t Rgb;
  // The default lets ordinary rows leave the flag out. Only FindCssColorName looks at it.
  bool System = false;  // a CSS2 system colour
};

// CSS Color keywords (with both spellings of grey), then the CSS2 system colours; the
// table is sorted by name for the lookup.
constexpr NamedColor kColors[] = {
    {"activeborder", 0xB4B4B4, true},
    {"activecaption", 0x99B4D1, true},
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"appworkspace", 0xABABAB, true},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"background", 0x000000, true},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"buttonface", 0xF0F0F0, true},
    {"buttonhighlight", 0xFFFFFF, true},
    {"buttonshadow", 0xA0A0A0, true},
    {"buttontext", 0x000000, true},
    {"cadetblue", 0x5F9EA0},
    {"captiontext", 0x000000, true},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"graytext", 0x6D6D6D, true},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"highlight", 0x0078D7, true},
    {"highlighttext", 0xFFFFFF, true},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"inactiveborder", 0xF4F7FC, true},
    {"inactivecaption", 0xBFCDDB, true},
    {"inactivecaptiontext", 0x000000, true},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"infobackground", 0xFFFFE1, true},
    {"infotext", 0x000000, true},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"menu", 0xF0F0F0, true},
    {"menutext", 0x000000, true},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"scrollbar", 0xC8C8C8, true},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"threeddarkshadow", 0x696969, true},
    {"threedface", 0xF0F0F0, true},
    {"threedhighlight", 0xFFFFFF, true},
    {"threedlightshadow", 0xE3E3E3, true},
    {"threedshadow", 0xA0A0A0, true},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"window", 0xFFFFFF, true},
    {"windowframe", 0x646464, true},
    {"windowtext", 0x000000, true},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// The comparison is strict, so a name entered twice fails as well as one out of order. It uses the
// same string_view ordering as the search, which makes the check valid for it.
constexpr bool IsSorted() {
  for (size_t i = 1; i < std::size(kColors); ++i)
    if (!(kColors[i - 1].Name < kColors[i].Name)) return false;
  return true;
}
// A misplaced row stops the build; otherwise the binary search could miss names that are in the
// table.
static_assert(IsSorted(), "the colour table must stay sorted for the binary search");
}  // namespace

// Ignores ASCII case and returns an opaque colour: "Red" becomes the key "red" and gives
// 0xFFFF0000. On failure argb keeps its previous value, so a caller can set a default beforehand.
bool LookupCssColor(StringView name, uint32_t& argb) {
  // The longest name in the table, "lightgoldenrodyellow", has 20 letters, so the limit rejects no
  // known name and keeps long input from being copied. A longer name added to the table would have
  // to stay within 32.
  if (name.empty() || name.size() > 32) return false;
  std::string key;
  key.reserve(name.size());
  for (const char16_t c : name) {
    // Must come before the narrowing cast: a unit such as 0x0172 would otherwise lose its high
    // byte and pass for the letter "r".
    if (c >= 0x80) return false;
    key.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c));
  }
  // Finds the first row whose name is not less than the key, which need not be a match.
  const auto it =
      std::lower_bound(std::begin(kColors), std::end(kColors), key,
                       [](const NamedColor& a, const std::string& b) { return a.Name < b; });
  // "blu" lands on "blue" and fails the comparison, while "zebra" sorts after every row and yields
  // the end, which must not be dereferenced.
  if (it == std::end(kColors) || it->Name != key) return false;
  argb = 0xFF000000u | it->Rgb;
  return true;
}

// Alpha is ignored, so a translucent red is also named "red". When no ordinary keyword has the
// colour, the result is false and name is left alone.
bool FindCssColorName(uint32_t argb, String& name) {
  const uint32_t rgb = argb & 0xFFFFFFu;
  // Of several keywords of one colour the common spelling wins (cyan, magenta, gray), as
  // other programs that read colour names know those best.
  const auto rank = [](std::string_view n) {
    // Lower is better: 1 marks the less common spelling of a pair, 0 everything else. Searching
    // for "grey" anywhere in the name also covers forms such as "darkslategrey".
    return n == "aqua" || n == "fuchsia" || n.find("grey") != std::string_view::npos ? 1 : 0;
  };
  const NamedColor* best = nullptr;
  for (const NamedColor& c : kColors) {
    // Without the System test, 0xFFFFFF would come out as "buttonhighlight", which precedes
    // "white" in the table and has the same rank.
    if (c.System || c.Rgb != rgb) continue;
    // A later row replaces the current one only when its rank is strictly lower. For 0x00FFFF
    // "aqua" is met first and "cyan" then takes its place; for 0x808080 "gray" comes first and
    // "grey" cannot displace it.
    if (!best || rank(c.Name) < rank(best->Name)) best = &c;
  }
  if (!best) return false;
  // Widens each char to one UTF-16 unit, which is correct because the names in the table are plain
  // ASCII.
  name.assign(best->Name.begin(), best->Name.end());
  return true;
}

// Counts rows, not distinct colours: system colours and both spellings of a shared colour are
// included.
int CssColorCount() {
  return static_cast<int>(std::size(kColors));
}

}  // namespace qv::core
