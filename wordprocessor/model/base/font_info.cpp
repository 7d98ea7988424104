// Font infos: the face a request resolves to and its metrics, read from the face's OpenType
// tables where it has them, with the CJK line correction; the Unicode blocks of the OS/2
// ranges; the character sets and PANOSE classes of families.
#include "wordprocessor/model/base/font_info.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace fonts = platform::fonts;

// What a font info reads of its face: the outline metrics (scaled to the font's em) and the
// line metrics of the hhea and OS/2 tables (design units), as a system's outline text
// metrics and table queries give them.
struct GdiFontMetrics {
  struct OutlineMetrics {
    // The face's units per em, stored unscaled, unlike the lengths around it. ApplyMetrics divides
    // the em size by it to scale the table metrics.
    int32_t EmSquare = 0;
    uint16_t FsSelection = 0;
    int32_t TypoAscent = 0, TypoDescent = 0, TypoLineGap = 0;  // descent negative
    core::Size SubscriptSize, SuperscriptSize;
    core::Point SubscriptOffset, SuperscriptOffset;
    int32_t StrikeoutSize = 0, StrikeoutPosition = 0;
    int32_t UnderscoreSize = 0, UnderscorePosition = 0;  // position negative below
    Panose PanoseNumber{};
    // The text metrics of the font at its em.
    int32_t TmAscent = 0, TmDescent = 0, TmExternalLeading = 0, TmInternalLeading = 0;
    int32_t TmHeight() const { return TmAscent + TmDescent; }
  } Outline;
  // In design units when read from the tables. When TableMetricsValid is false,
  // CompleteFromTextMetrics fills them with lengths already at the em size, so a reader has to
  // check the flag before scaling.
  uint16_t Ascent = 0, Descent = 0, LineGap = 0, LineSpacing = 0;
  bool IsCJK = false;
  // Set once head, hhea and OS/2 have all been read; OutlineMetricsValid needs head alone. A face
  // can therefore have a valid outline and still take its line from the text metrics.
  bool TableMetricsValid = false;
  bool OutlineMetricsValid = false;
  bool HasVdmx = false;
  bool UseGetGlyphIndices = false;
};

namespace {

// LookupSubrange searches this table by halves, so the entries must stay in ascending order and
// must not overlap. Gaps are allowed, and blocks may share a bit, as 0x0600 and 0x0750 share 13.
constexpr UnicodeSubrange kUnicodeSubranges[] = {
    {0x0000, 0x007F, 0},   {0x0080, 0x00FF, 1},   {0x0100, 0x017F, 2},   {0x0180, 0x024F, 3},
    {0x0250, 0x02AF, 4},   {0x02B0, 0x02FF, 5},   {0x0300, 0x036F, 6},   {0x0370, 0x03FF, 7},
    {0x0400, 0x04FF, 9},   {0x0500, 0x052F, 9},   {0x0530, 0x058F, 10},  {0x0590, 0x05FF, 11},
    {0x0600, 0x06FF, 13},  {0x0700, 0x074F, 71},  {0x0750, 0x077F, 13},  {0x0780, 0x07BF, 72},
    {0x07C0, 0x07FF, 14},  {0x0900, 0x097F, 15},  {0x0980, 0x09FF, 16},  {0x0A00, 0x0A7F, 17},
    {0x0A80, 0x0AFF, 18},  {0x0B00, 0x0B7F, 19},  {0x0B80, 0x0BFF, 20},  {0x0C00, 0x0C7F, 21},
    {0x0C80, 0x0CFF, 22},  {0x0D00, 0x0D7F, 23},  {0x0D80, 0x0DFF, 73},  {0x0E00, 0x0E7F, 24},
    {0x0E80, 0x0EFF, 25},  {0x0F00, 0x0FFF, 70},  {0x1000, 0x109F, 74},  {0x10A0, 0x10FF, 26},
    {0x1100, 0x11FF, 28},  {0x1200, 0x137F, 75},  {0x1380, 0x139F, 75},  {0x13A0, 0x13FF, 76},
    {0x1400, 0x167F, 77},  {0x1680, 0x169F, 78},  {0x16A0, 0x16FF, 79},  {0x1700, 0x171F, 84},
    {0x1720, 0x173F, 84},  {0x1740, 0x175F, 84},  {0x1760, 0x177F, 84},  {0x1780, 0x17FF, 80},
    {0x1800, 0x18AF, 81},  {0x1900, 0x194F, 93},  {0x1950, 0x197F, 94},  {0x1980, 0x19DF, 95},
    {0x19E0, 0x19FF, 80},  {0x1A00, 0x1A1F, 96},  {0x1B00, 0x1B7F, 27},  {0x1B80, 0x1BBF, 112},
    {0x1C00, 0x1C4F, 113}, {0x1C50, 0x1C7F, 114}, {0x1D00, 0x1D7F, 4},   {0x1D80, 0x1DBF, 4},
    {0x1DC0, 0x1DFF, 6},   {0x1E00, 0x1EFF, 29},  {0x1F00, 0x1FFF, 30},  {0x2000, 0x206F, 31},
    {0x2070, 0x209F, 32},  {0x20A0, 0x20CF, 33},  {0x20D0, 0x20FF, 34},  {0x2100, 0x214F, 35},
    {0x2150, 0x218F, 36},  {0x2190, 0x21FF, 37},  {0x2200, 0x22FF, 38},  {0x2300, 0x23FF, 39},
    {0x2400, 0x243F, 40},  {0x2440, 0x245F, 41},  {0x2460, 0x24FF, 42},  {0x2500, 0x257F, 43},
    {0x2580, 0x259F, 44},  {0x25A0, 0x25FF, 45},  {0x2600, 0x26FF, 46},  {0x2700, 0x27BF, 47},
    {0x27C0, 0x27EF, 38},  {0x27F0, 0x27FF, 37},  {0x2800, 0x28FF, 82},  {0x2900, 0x297F, 37},
    {0x2980, 0x29FF, 38},  {0x2A00, 0x2AFF, 38},  {0x2B00, 0x2BFF, 37},  {0x2C00, 0x2C5F, 97},
    {0x2C60, 0x2C7F, 29},  {0x2C80, 0x2CFF, 8},   {0x2D00, 0x2D2F, 26},  {0x2D30, 0x2D7F, 98},
    {0x2D80, 0x2DDF, 75},  {0x2DE0, 0x2DFF, 9},   {0x2E00, 0x2E7F, 31},  {0x2E80, 0x2EFF, 59},
    {0x2F00, 0x2FDF, 59},  {0x2FF0, 0x2FFF, 59},  {0x3000, 0x303F, 48},  {0x3040, 0x309F, 49},
    {0x30A0, 0x30FF, 50},  {0x3100, 0x312F, 51},  {0x3130, 0x318F, 52},  {0x3190, 0x319F, 59},
    {0x31A0, 0x31BF, 51},  {0x31C0, 0x31EF, 61},  {0x31F0, 0x31FF, 50},  {0x3200, 0x32FF, 54},
    {0x3300, 0x33FF, 55},  {0x3400, 0x4DBF, 59},  {0x4DC0, 0x4DFF, 99},  {0x4E00, 0x9FFF, 59},
    {0xA000, 0xA48F, 83},  {0xA490, 0xA4CF, 83},  {0xA500, 0xA63F, 12},  {0xA640, 0xA69F, 9},
    {0xA700, 0xA71F, 5},   {0xA720, 0xA7FF, 29},  {0xA800, 0xA82F, 100}, {0xA840, 0xA87F, 53},
    {0xA880, 0xA8DF, 115}, {0xA900, 0xA92F, 116}, {0xA930, 0xA95F, 117}, {0xAA00, 0xAA5F, 118},
    {0xAC00, 0xD7AF, 56},  {0xD800, 0xDFFF, 57},  {0xE000, 0xF8FF, 60},  {0xF900, 0xFAFF, 61},
    {0xFB00, 0xFB4F, 62},  {0xFB50, 0xFDFF, 63},  {0xFE00, 0xFE0F, 91},  {0xFE10, 0xFE1F, 65},
    {0xFE20, 0xFE2F, 64},  {0xFE30, 0xFE4F, 65},  {0xFE50, 0xFE6F, 66},  {0xFE70, 0xFEFF, 67},
    {0xFF00, 0xFFEF, 68},  {0xFFF0, 0xFFFF, 69}};

// Round to the nearest integer, halves to the even neighbour.
int32_t RoundEven(double value) {
  // nearbyint follows the current floating-point rounding mode, and halves go to even under the
  // default one: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::nearbyint(value));
}
int32_t Ceil(double value) {
  return static_cast<int32_t>(std::ceil(value));
}

// The character set a system reports for a face: symbol for a symbol font, else the first
// code page the face covers, ANSI first.
int32_t CharsetOf(const fonts::FontFace& face, const fonts::Os2Table* os2) {
  constexpr struct {
    int Bit;
    int32_t Charset;
  } kCodePageCharsets[] = {{0, 0},    {1, 238},  {2, 204},  {3, 161},  {4, 162},
                           {5, 177},  {6, 178},  {7, 186},  {8, 163},  {16, 222},
                           {17, 128}, {18, 134}, {19, 129}, {20, 136}, {21, 130}};
  // Bytes 2 and 3 of cmap hold the record count, high byte first, and the 8-byte records start at
  // byte 4. The size test in the loop stops at the first record that does not fit whole, so a
  // truncated or empty table is not read past its end.
  const std::vector<uint8_t> cmap = face.GetTable(fonts::kCmapTag);
  // A 3/0 encoding record marks a symbol font.
  for (size_t i = 0; cmap.size() >= 4 && i < static_cast<size_t>((cmap[2] << 8) | cmap[3]) &&
                     cmap.size() >= 12 + 8 * i;
       ++i)
    if (cmap[4 + 8 * i] == 0 && cmap[5 + 8 * i] == 3 && cmap[6 + 8 * i] == 0 &&
        cmap[7 + 8 * i] == 0)
      return 2;
  // The code page ranges exist from version 1 of OS/2 on; an older table falls through to ANSI.
  // Bit 31 marks a symbol face and is tested before the list, so it wins over any ordinary code
  // page.
  if (os2 && os2->Version >= 1) {
    if (os2->CodePageRange[0] & 0x80000000u) return 2;
    // The order of the list decides between several covered code pages: a face with bits 0 and 17
    // set reports 0, and one with bits 17 and 18 reports 128.
    for (const auto& entry : kCodePageCharsets)
      if (os2->CodePageRange[0] & (1u << entry.Bit)) return entry.Charset;
  }
  return 0;
}

int32_t Scaled(double designUnits, double scale) {
  return RoundEven(designUnits * scale);
}

// Reads the outline metrics and the hhea and OS/2 line metrics of the face at the em.
void ReadFontMetrics(const fonts::FontFace* face, int32_t emSize, GdiFontMetrics& m) {
  // Set before the first early return, so that a face with missing tables keeps it; it is cleared
  // below once hhea and OS/2 have both been read.
  m.UseGetGlyphIndices = true;
  if (!face) return;
  fonts::HeadTable head;
  // A zero em would make the scale below a division by zero. Returning here leaves both validity
  // flags false, and the caller then fabricates the metrics.
  if (!fonts::ReadHeadTable(face->GetTable(fonts::kHeadTag), head) || head.UnitsPerEm == 0) return;
  fonts::HheaTable hhea;
  const bool hasHhea = fonts::ReadHheaTable(face->GetTable(fonts::kHheaTag), hhea);
  fonts::Os2Table os2;
  const bool hasOs2 = fonts::ReadOs2Table(face->GetTable(fonts::kOs2Tag), os2);
  fonts::PostTable post;
  const bool hasPost = fonts::ReadPostTable(face->GetTable(fonts::kPostTag), post);
  const double scale = static_cast<double>(emSize) / head.UnitsPerEm;
  GdiFontMetrics::OutlineMetrics& o = m.Outline;
  o.EmSquare = head.UnitsPerEm;
  // The system's line: the Windows ascent and descent, or the horizontal header's.
  const double winAscent = hasOs2 ? os2.WinAscent : (hasHhea ? hhea.Ascender : head.UnitsPerEm);
  // hhea stores the descender as a negative number below the baseline, while the Windows descent
  // is positive, hence the sign change for hhea alone.
  const double winDescent = hasOs2 ? os2.WinDescent : (hasHhea ? -hhea.Descender : 0);
  // Halves round up here, whereas Scaled sends them to even: 2.5 becomes 3 in these two lines and
  // 2 in the others.
  o.TmAscent = static_cast<int32_t>(std::floor(winAscent * scale + 0.5));
  o.TmDescent = static_cast<int32_t>(std::floor(winDescent * scale + 0.5));
  o.TmInternalLeading = o.TmHeight() - emSize;
  // The external leading is what the hhea line has beyond the Windows ascent and descent. With
  // hhea 1900, -500 and gap 100 against Windows 1900 and 500 it is 100 design units; against a
  // Windows sum of 2600 the difference is -100 and the leading becomes 0.
  if (hasHhea)
    o.TmExternalLeading = std::max(
        0, Scaled(hhea.Ascender - hhea.Descender + hhea.LineGap - (winAscent + winDescent), scale));
  if (hasOs2) {
    o.FsSelection = os2.FsSelection;
    o.TypoAscent = Scaled(os2.TypoAscender, scale);
    o.TypoDescent = Scaled(os2.TypoDescender, scale);
    o.TypoLineGap = Scaled(os2.TypoLineGap, scale);
    o.SubscriptSize = {Scaled(os2.SubscriptXSize, scale), Scaled(os2.SubscriptYSize, scale)};
    o.SubscriptOffset = {Scaled(os2.SubscriptXOffset, scale), Scaled(os2.SubscriptYOffset, scale)};
    o.SuperscriptSize = {Scaled(os2.SuperscriptXSize, scale), Scaled(os2.SuperscriptYSize, scale)};
    o.SuperscriptOffset = {Scaled(os2.SuperscriptXOffset, scale),
                           Scaled(os2.SuperscriptYOffset, scale)};
    o.StrikeoutSize = Scaled(os2.StrikeoutSize, scale);
    o.StrikeoutPosition = Scaled(os2.StrikeoutPosition, scale);
    o.PanoseNumber = os2.Panose;
  }
  if (hasPost) {
    o.UnderscoreSize = Scaled(post.UnderlineThickness, scale);
    o.UnderscorePosition = Scaled(post.UnderlinePosition, scale);
  }
  m.OutlineMetricsValid = true;
  // The tables.
  m.IsCJK = hasOs2 && os2.Version >= 1 && (os2.CodePageRange[0] & (0x1Fu << 17)) != 0;
  m.HasVdmx = face->HasTable(fonts::kVdmxTag);
  // Leaving here, or at the OS/2 test below, keeps TableMetricsValid false, so
  // CompleteFromTextMetrics later overwrites whatever has been stored in the line fields.
  if (!hasHhea) return;
  m.Ascent = static_cast<uint16_t>(hhea.Ascender);
  m.Descent = static_cast<uint16_t>(-hhea.Descender);
  m.LineGap = static_cast<uint16_t>(hhea.LineGap);
  m.LineSpacing = static_cast<uint16_t>(m.Ascent + m.Descent + m.LineGap);
  if (!hasOs2) return;
  m.UseGetGlyphIndices = false;
  m.TableMetricsValid = true;
  // The hhea values stand when both are nonzero. Otherwise the Windows pair replaces them, and the
  // typographic pair is used if the Windows pair is zero too.
  if (m.Ascent != 0 && m.Descent != 0) return;
  m.Ascent = os2.WinAscent;
  m.Descent = os2.WinDescent;
  if (m.Ascent == 0 && m.Descent == 0) {
    m.Ascent = static_cast<uint16_t>(os2.TypoAscender);
    m.Descent = static_cast<uint16_t>(-os2.TypoDescender);
  }
  // The line gap that keeps the typographic line, never below 0 (all read unsigned).
  const int32_t a = m.Ascent, d = m.Descent;
  m.LineGap = static_cast<uint16_t>(
      std::max(0, static_cast<uint16_t>(os2.TypoLineGap) - ((a + d) - (a - d))));
  m.LineSpacing = static_cast<uint16_t>(m.Ascent + m.Descent + m.LineGap);
}

// Without table metrics: the text metrics, and fabricated lines where there is no outline.
void CompleteFromTextMetrics(int32_t emSize, GdiFontMetrics& m) {
  GdiFontMetrics::OutlineMetrics& o = m.Outline;
  // Runs when there is no face or no usable head table. For an em of 100 it gives ascent 80 and
  // descent 20; taking the descent out of the em makes the two add up to the em whatever the
  // division drops.
  if (!m.OutlineMetricsValid) {
    o = GdiFontMetrics::OutlineMetrics();
    o.TmAscent = emSize - emSize / 5;
    o.TmDescent = emSize / 5;
    const int32_t n = std::max(1, o.TmHeight() / 12);
    o.UnderscoreSize = o.StrikeoutSize = n;
    o.UnderscorePosition = n < 3 ? -n : -(n * 2 + 1) / 3;
    o.StrikeoutPosition = RoundEven((o.TmAscent + o.TmDescent - o.TmInternalLeading) * 3.0 / 11);
  }
  // These are lengths at the em size, so ApplyMetrics must take them without scaling.
  m.Ascent = static_cast<uint16_t>(o.TmAscent);
  m.Descent = static_cast<uint16_t>(o.TmDescent);
  m.LineGap = static_cast<uint16_t>(o.TmExternalLeading);
}

// Faces an office document names by an old name, replaced when the new one is installed.
const core::String* OfficeFaceSubstitute(const core::String& upperName) {
  // The keys are compared exactly, so the caller has to pass the name in upper case. The returned
  // pointer leads into this static table and stays valid.
  static const std::pair<core::String, core::String> kSubstitutes[] = {
      {u"MS SANS SERIF", u"MICROSOFT SANS SERIF"},
      {u"MS SERIF", u"CAMBRIA"},
      {u"COURIER", u"COURIER NEW"},
  };
  for (const auto& [from, to] : kSubstitutes)
    if (from == upperName) return &to;
  return nullptr;
}

}  // namespace

// Unicode blocks.

const UnicodeRangeInfo& UnicodeRangeInfo::Instance() {
  static const UnicodeRangeInfo instance;
  return instance;
}

UnicodeRangeInfo::UnicodeRangeInfo()
    : subranges_(std::begin(kUnicodeSubranges), std::end(kUnicodeSubranges)) {}

const UnicodeSubrange* UnicodeRangeInfo::LookupSubrange(char16_t character) const {
  // The search keeps the half-open span [low, high). A character between two blocks, such as
  // U+0860, narrows it to nothing and gives null.
  size_t low = 0, high = subranges_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const UnicodeSubrange& range = subranges_[middle];
    if (character < range.LowValue)
      high = middle;
    else if (character > range.HiValue)
      low = middle + 1;
    else
      return &range;
  }
  return nullptr;
}

// Character sets.

FontCharacterSet::FontCharacterSet(const std::vector<fonts::CharacterRange>& ranges,
                                   const Panose& panose)
    : panose_(panose) {
  // One flag per code unit up to the highest one mapped, capped at the 0x10000 of the plane.
  // Starting at 1 keeps a family without ranges at a single false flag. Overlapping or unsorted
  // ranges do no harm, since each just sets its flags again.
  int32_t size = 1;
  for (const fonts::CharacterRange& range : ranges) size = std::max(size, range.High + 1);
  bits_.assign(static_cast<size_t>(std::min(size, 0x10000)), false);
  for (const fonts::CharacterRange& range : ranges)
    for (int32_t c = std::max(range.Low, 0); c <= range.High && c < 0x10000; ++c)
      bits_[static_cast<size_t>(c)] = true;
  containsPrintableAscii_ = true;
  for (char32_t c = 0x20; c <= 0x7E; ++c) containsPrintableAscii_ &= ContainsChar(c);
}

int32_t FontCharacterSet::CalculatePanoseDistance(const FontCharacterSet& a,
                                                  const FontCharacterSet& b) {
  int32_t distance = 0;
  // Bytes 2 against 4 and 5 against 8, with the rest equal, give 4 + 9 = 13. The largest possible
  // sum, ten times 255 squared, fits easily in 32 bits.
  for (size_t i = 0; i < a.panose_.size(); ++i) {
    const int32_t d = static_cast<int32_t>(a.panose_[i]) - b.panose_[i];
    distance += d * d;
  }
  return distance;
}

// TrueType families.

SupportedFontStylesInfo TrueTypeFontInfo::MakeStylesInfo(
    const std::vector<SupportedFontStyle>& faces, bool enumerated) {
  SupportedFontStylesInfo info;
  const auto bit = [](SupportedFontStyle s) { return 1u << static_cast<unsigned>(s); };
  for (const SupportedFontStyle style : faces) {
    info.NativeStyles[static_cast<size_t>(style)] = true;
    info.SupportedStyles = static_cast<uint8_t>(info.SupportedStyles | bit(style));
  }
  // A family that could not be enumerated is treated as having a regular face, which the
  // completion below extends to regular, bold, italic and bold italic.
  if (!enumerated) info.SupportedStyles = static_cast<uint8_t>(bit(SupportedFontStyle::Regular));
  // Regular counts as native even when the family has no such face, so this flag does not prove
  // that a regular face is installed.
  info.NativeStyles[static_cast<size_t>(SupportedFontStyle::Regular)] = true;
  const uint8_t set = info.SupportedStyles;
  if (set == bit(SupportedFontStyle::Italic) || set == bit(SupportedFontStyle::Bold))
    info.SupportedStyles = static_cast<uint8_t>(bit(SupportedFontStyle::Regular) |
                                                bit(SupportedFontStyle::BoldItalic));
  else if (set == 0 || (set & bit(SupportedFontStyle::Regular)))
    info.SupportedStyles =
        static_cast<uint8_t>(bit(SupportedFontStyle::Regular) | bit(SupportedFontStyle::Bold) |
                             bit(SupportedFontStyle::Italic) | bit(SupportedFontStyle::BoldItalic));
  else
    info.SupportedStyles = static_cast<uint8_t>(set | bit(SupportedFontStyle::BoldItalic));
  return info;
}

const SupportedFontStylesInfo& TrueTypeFontInfo::StylesInfo() const {
  // The faces are looked up once even when several threads ask together; the others wait until
  // styles_ is filled. After that it no longer changes, so the returned reference can be read
  // without a lock.
  std::call_once(stylesOnce_, [this] {
    std::vector<SupportedFontStyle> faces;
    const std::vector<fonts::FontFaceStyle> styles = fonts::FamilyFaceStyles(fontName_);
    for (const fonts::FontFaceStyle& style : styles) {
      if (style.Bold && style.Italic)
        faces.push_back(SupportedFontStyle::BoldItalic);
      else if (style.Bold)
        faces.push_back(SupportedFontStyle::Bold);
      else if (style.Italic)
        faces.push_back(SupportedFontStyle::Italic);
      else
        faces.push_back(SupportedFontStyle::Regular);
    }
    styles_ = MakeStylesInfo(faces, !styles.empty());
  });
  return styles_;
}

// The measuring context.

FontInfoMeasurer::FontInfoMeasurer(const DocumentLayoutUnitConverter* unitConverter)
    : unitConverter_(unitConverter), dpi_(unitConverter->Dpi()) {}

float FontInfoMeasurer::MeasureCharacterWidthF(char16_t character, const FontInfo& fontInfo) const {
  // Without a face every width is 0, so callers get zero-width marks and not a failure.
  if (!fontInfo.Face()) return 0;
  return static_cast<float>(fontInfo.Face()->CharacterAdvance(character, fontInfo.EmSize()));
}

int32_t FontInfoMeasurer::MeasureCharacterWidth(char16_t character,
                                                const FontInfo& fontInfo) const {
  return Ceil(MeasureCharacterWidthF(character, fontInfo));
}

core::Size FontInfoMeasurer::MeasureString(core::StringView text, const FontInfo& fontInfo) const {
  // Empty text measures 0 by 0, not 0 by the line height. Text in a font without a face keeps the
  // line height with width 0.
  if (!fontInfo.Face() || text.empty()) return {0, text.empty() ? 0 : fontInfo.LineSpacing()};
  // Shape needs one slot per UTF-16 unit in both buffers. Their contents are dropped here, as just
  // the total width is wanted.
  std::vector<int32_t> advances(text.size());
  std::vector<uint16_t> glyphs(text.size());
  return {fontInfo.Face()->Shape(text, fontInfo.EmSize(), advances, glyphs),
          fontInfo.LineSpacing()};
}

float FontInfoMeasurer::MeasureMaxDigitWidthF(const FontInfo& fontInfo) const {
  float widest = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit)
    widest = std::max(widest, MeasureCharacterWidthF(digit, fontInfo));
  return widest > 0 ? unitConverter_->PixelsToLayoutUnitsF(widest, dpi_) : 0;
}

// Font infos.

FontInfo::FontInfo(const FontInfoMeasurer& measurer, const core::String& name, int32_t doubleSize,
                   FontCacheStyle style, bool allowCjkCorrection, bool isOfficeFont)
    : name_(name), sizeInPoints_(static_cast<float>(doubleSize) / 2), style_(style) {
  const float scale = measurer.UnitConverter()->FontSizeScale();
  // A doubleSize of 22 is a size of 11, and a scale of 0.5 makes the em 22. A scale of zero or
  // less gives an em of 0 instead of a division by zero.
  emSize_ = scale > 0 ? RoundEven(sizeInPoints_ / scale) : 0;
  // The face has to be opened before the metrics, which read face_ and emSize_. Both methods are
  // virtual but called from the constructor, so FontInfo's own versions run here even when a
  // derived class overrides them.
  CreateFontHandle(isOfficeFont);
  InitializeMetrics(measurer, allowCjkCorrection, isOfficeFont);
}

FontInfo::~FontInfo() = default;

void FontInfo::CreateFontHandle(bool isOfficeFont) {
  // Works on a copy, so Name() still returns the requested name after a substitution or the cut to
  // 31 code units below.
  core::String face = name_;
  if (isOfficeFont)
    if (const core::String* substitute = OfficeFaceSubstitute(FontCache::UpperCaseFaceName(face)))
      if (FontCache::IsInstalledTrueTypeFamily(*substitute)) face = *substitute;
  if (face.size() > 31) face.resize(31);
  fonts::FontFaceLocation location;
  if (fonts::ResolveInstalledFace(face, Bold(), Italic(), location)) {
    familyName_ = face;
  } else {
    // What nothing resolves is drawn in Times New Roman, or failing that in any serif face.
    familyName_ = u"Times New Roman";
    // The first name that resolves supplies the face. FamilyName() reports Times New Roman even
    // when a later name in the list was used.
    for (const char16_t* fallback :
         {u"Times New Roman", u"Liberation Serif", u"DejaVu Serif", u"DejaVu Sans", u"Noto Serif"})
      if (fonts::ResolveInstalledFace(fallback, Bold(), Italic(), location)) break;
  }
  // With no location found face_ stays null, and the metric and measuring code handles that case.
  if (!location.File.empty()) face_ = fonts::FontFace::Open(location);
}

void FontInfo::InitializeMetrics(const FontInfoMeasurer& measurer, bool allowCjkCorrection,
                                 bool isOfficeFont) {
  GdiFontMetrics metrics;
  ReadFontMetrics(face_.get(), emSize_, metrics);
  if (!metrics.TableMetricsValid) CompleteFromTextMetrics(emSize_, metrics);
  ApplyMetrics(metrics, allowCjkCorrection, isOfficeFont);
  // Has to follow ApplyMetrics, since it corrects the ascent, descent and line spacing set there.
  CalculateFree();
  // The space is rounded to the nearest unit while the marks below are rounded up: an advance of
  // 4.4 gives a space of 4 but a dot of 5.
  spaceWidth_ = RoundEven(measurer.MeasureCharacterWidthF(u' ', *this));
  pilcrowSignWidth_ = measurer.MeasureCharacterWidth(u'\u00B6', *this);
  nonBreakingSpaceWidth_ = measurer.MeasureCharacterWidth(u'\u00A0', *this);
  underscoreWidth_ = measurer.MeasureCharacterWidth(u'_', *this);
  middleDotWidth_ = measurer.MeasureCharacterWidth(u'\u00B7', *this);
  dotWidth_ = measurer.MeasureCharacterWidth(u'.', *this);
  dashWidth_ = measurer.MeasureCharacterWidth(u'-', *this);
  equalSignWidth_ = measurer.MeasureCharacterWidth(u'=', *this);
  fonts::Os2Table os2;
  const bool hasOs2 = face_ && fonts::ReadOs2Table(face_->GetTable(fonts::kOs2Tag), os2);
  charset_ = face_ ? CharsetOf(*face_, hasOs2 ? &os2 : nullptr) : 0;
  // Without an OS/2 table the bits stay zero, and CalculateCanDrawCharacter then answers false for
  // every character.
  if (hasOs2) unicodeRangeBits_ = os2.UnicodeRange;
  maxDigitWidth_ = measurer.MeasureMaxDigitWidthF(*this);
}

void FontInfo::ApplyMetrics(const GdiFontMetrics& m, bool allowCjkCorrection, bool isOfficeFont) {
  const GdiFontMetrics::OutlineMetrics& o = m.Outline;
  useGetGlyphIndices_ = m.UseGetGlyphIndices;
  // With the correction disallowed a CJK face goes through the same paths as any other font, and
  // IsCJKFont() is false for it.
  isCJKFont_ = m.IsCJK && allowCjkCorrection;
  const bool useTypoMetrics = (o.FsSelection & fonts::kFsSelectionUseTypoMetrics) != 0;
  if (m.TableMetricsValid) {
    panose_ = o.PanoseNumber;
    // These fonts take their line from the tables; the others take the system's text metrics and
    // leave both offsets at 0.
    if (isOfficeFont || isCJKFont_ || useTypoMetrics) {
      const double size = static_cast<double>(emSize_);
      const double scale = o.EmSquare > 0 ? size / o.EmSquare : 0;
      // Each length is rounded up separately. At an em of 100 on 2048 units, ascent 1900 gives 93,
      // descent 500 gives 25 and spacing 2500 gives 123. The rounded ascent and descent can add up
      // to more than the rounded spacing, which CalculateFree then settles.
      ascent_ = Ceil(m.Ascent * scale);
      descent_ = Ceil(m.Descent * scale);
      lineSpacing_ = Ceil(m.LineSpacing * scale);
      if (isCJKFont_) {
        cjkUnderlineSize_ = Ceil(size * 51 / 1024);
      } else {
        // The scale as 16.16 fixed point, multiplied in 64 bits so that a large ascent cannot
        // overflow. For 100 / 2048 it is 3200, and ascent 1900 gives an estimate of 93, to the
        // nearest unit.
        const int64_t f = static_cast<int64_t>(scale * 65536 + 0.5);
        const int32_t estimate = static_cast<int32_t>((m.Ascent * f + 32768) / 65536);
        // How far the system's ascent lies from the rounded one: 95 against 93 gives 2. For a face
        // with a VDMX table a positive difference is dropped and a negative one is kept.
        gdiOffset_ = o.TmAscent - estimate;
        if (m.HasVdmx) gdiOffset_ = std::min(gdiOffset_, 0);
        drawingOffset_ = o.TmAscent - ascent_;
      }
    } else {
      ascent_ = o.TmAscent;
      descent_ = o.TmDescent;
      lineSpacing_ = o.TmExternalLeading + o.TmAscent + o.TmDescent;
    }
  } else {
    ascent_ = m.Ascent;
    descent_ = m.Descent;
    lineSpacing_ = m.LineGap + m.Ascent + m.Descent;
  }
  if (isCJKFont_) {
    // A CJK font that asks for typographic metrics takes them as they are, replacing the values
    // set above. The typographic descent is negative, so it is negated for descent_ and subtracted
    // in the line spacing.
    if (useTypoMetrics) {
      ascent_ = o.TypoAscent;
      descent_ = -o.TypoDescent;
      lineSpacing_ = o.TypoAscent + o.TypoLineGap - o.TypoDescent;
    } else {
      // Uses the ascent and descent before they are enlarged, so it must come first. With 88 and
      // 13 it gives 113, measured from the line's top; subtracting the enlarged ascent below turns
      // that into a distance under the baseline.
      cjkUnderlinePosition_ = Ceil(ascent_ * 1.15 + descent_ * 0.85);
      // The line grows to 1.3 times its height, with the extra split above and below. From 88 and
      // 13 the height is 132 and the extra 31, so the ascent becomes 103 and the descent 29, which
      // takes the odd unit. The underline position ends as 113 - 103 = 10.
      const int32_t height = Ceil((ascent_ + descent_) * 1.3);
      const int32_t extra = height - ascent_ - descent_;
      ascent_ += extra / 2;
      descent_ += extra - extra / 2;
      lineSpacing_ = height;
      cjkUnderlinePosition_ -= ascent_;
      applyCjkUnderline_ = true;
    }
    // Both branches above have changed ascent_, so the offset is worked out again from the new
    // value.
    drawingOffset_ = o.TmAscent - ascent_;
  }
  if (applyCjkUnderline_) {
    underlinePosition_ = cjkUnderlinePosition_;
    underlineThickness_ = cjkUnderlineSize_;
  } else {
    // The face gives positions below the baseline as negative; this class keeps underline
    // positions positive downwards, as the CJK position already is.
    underlinePosition_ = -o.UnderscorePosition;
    underlineThickness_ = o.UnderscoreSize;
  }
  strikeoutPosition_ = o.StrikeoutPosition;
  strikeoutThickness_ = o.StrikeoutSize;
  subscriptSize_ = o.SubscriptSize;
  subscriptOffset_ = o.SubscriptOffset;
  superscriptSize_ = o.SuperscriptSize;
  // OS/2 counts the superscript offset upwards and the subscript offset downwards. Negating the
  // first makes both positive downwards, which the two offset calculations below rely on.
  superscriptOffset_ = {o.SuperscriptOffset.X, -o.SuperscriptOffset.Y};
}

void FontInfo::CalculateFree() {
  // Afterwards ascent, descent and free add up to the line spacing and free is not negative.
  // Spacing 111 with 91 and 21 takes 1 from the descent; spacing 80 with 90 and 20 cuts the ascent
  // to 80 and the descent to 0.
  free_ = lineSpacing_ - ascent_ - descent_;
  if (free_ >= 0) return;
  descent_ = lineSpacing_ - ascent_;
  if (descent_ < 0) {
    ascent_ = lineSpacing_;
    descent_ = 0;
  }
  free_ = 0;
}

void FontInfo::CalculateSuperscriptOffset(const FontInfo& baseFont) {
  // Starts from the base font's offset, not this font's own. With 100 above the baseline in the
  // base font, 60 in this one and an offset of -50, the small font would stick out by 10, so the
  // offset becomes -40. The horizontal offset stays this font's own.
  int32_t y = baseFont.SuperscriptOffset().Y;
  if (baseFont.AscentAndFree() + y - AscentAndFree() < 0)
    y = AscentAndFree() - baseFont.AscentAndFree();
  superscriptOffset_ = {superscriptOffset_.X, y};
}

void FontInfo::CalculateSubscriptOffset(const FontInfo& baseFont) {
  int32_t y = baseFont.SubscriptOffset().Y;
  // This equals the base font's descent minus this font's, because CalculateFree keeps the parts
  // adding up to the line spacing. With 24 and 14 the limit is 10, so an offset of 15 is cut to
  // 10.
  const int32_t t =
      AscentAndFree() + (baseFont.LineSpacing() - LineSpacing()) - baseFont.AscentAndFree();
  if (t < y) y = t;
  subscriptOffset_ = {subscriptOffset_.X, y};
}

const FontInfo& FontInfo::GetBaseFontInfo(FontCache& cache) const {
  return baseFontIndex_ < 0 ? *this : cache.GetItem(baseFontIndex_);
}

int32_t FontInfo::GetBaseAscentAndFree(FontCache& cache) const {
  return GetBaseFontInfo(cache).AscentAndFree();
}

int32_t FontInfo::GetBaseDescent(FontCache& cache) const {
  return GetBaseFontInfo(cache).Descent();
}

const std::array<uint32_t, 4>& FontInfo::GetUnicodeSubrangeBits() const {
  return unicodeRangeBits_;
}

bool FontInfo::CanDrawCharacter(const UnicodeRangeInfo& rangeInfo, char16_t character) const {
  // Held for the whole call, since the resize may move the slots while another thread reads them.
  // CalculateCanDrawCharacter runs under the lock, so an override must not call CanDrawCharacter
  // on the same font.
  std::lock_guard lock(drawingAbilityMutex_);
  if (drawingAbility_.size() <= character)
    drawingAbility_.resize(std::max<size_t>(1536, static_cast<size_t>(character) + 1), 0);
  uint8_t& slot = drawingAbility_[character];
  // 0 means not asked yet, 1 known and not drawable, 3 known and drawable. The first answer is
  // kept, so later calls ignore the range info they pass.
  if (slot == 0) slot = CalculateCanDrawCharacter(rangeInfo, character) ? 3 : 1;
  return slot == 3;
}

bool FontInfo::CalculateCanDrawCharacter(const UnicodeRangeInfo& rangeInfo,
                                         char16_t character) const {
  const UnicodeSubrange* range = rangeInfo.LookupSubrange(character);
  if (!range) return false;
  const std::array<uint32_t, 4>& bits = GetUnicodeSubrangeBits();
  // The bit number picks one of four 32-bit words: bit 59 is bit 27 of word 1. The highest bit in
  // the block table is 118, which stays inside word 3.
  return (bits[static_cast<size_t>(range->Bit / 32)] >> (range->Bit % 32)) & 1u;
}

std::vector<fonts::CharacterRange> FontInfo::GetFontUnicodeRanges(const fonts::FontFace* face) {
  std::vector<fonts::CharacterRange> ranges;
  if (!face || face->CharacterRanges().empty()) return ranges;
  ranges = face->CharacterRanges();
  // The added ranges may overlap the face's own, so the result is neither sorted nor free of
  // duplicates. FontCharacterSet accepts that; a caller that counts characters from it would have
  // to merge the ranges first.
  ranges.push_back({0x0000, 0x00FF});
  ranges.push_back({0xF000, 0xF0FF});
  return ranges;
}

}  // namespace qv::wp
