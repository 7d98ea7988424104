// The width tables of the standard 14 fonts with the base font names that select them,
// and the standard font descriptors with their aliases.
#include "pdf/fonts/standard_fonts.h"

#include <array>
#include <mutex>

#include "pdf/fonts/standard_fonts_data.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {

namespace standard_fonts_detail {

// Maps font names to the standard 14 fonts and hands out their glyph widths and descriptors. There
// are two separate paths: GetWidths looks a name up in its own list and builds the width table on
// first use, while CreateDictionary first turns an alias into a standard name and then fills a new
// dictionary from the metrics row. Both end in a value of this enum, which serves as an array
// index. The two singletons fill their name maps in their constructors and offer const lookups
// afterwards.
enum StandardFont : int32_t {
  // The values 0 to 13 follow the row order of kStandardFontMetrics and of the width data, and
  // index the slots in WidthTable. Moving or inserting an entry here means changing those tables
  // in the same way.
  kCourier,
  kCourierBold,
  kCourierOblique,
  kCourierBoldOblique,
  kHelvetica,
  kHelveticaBold,
  kHelveticaOblique,
  kHelveticaBoldOblique,
  kTimesRoman,
  kTimesBold,
  kTimesItalic,
  kTimesBoldItalic,
  kSymbol,
  kZapfDingbats,
};

struct NameToFont {
  const char16_t* Name;
  // A StandardFont value, used as an index without a range check.
  int32_t Font;
};

// Names are matched exactly, including case and the comma or hyphen before the style. This list
// selects widths only: Helvetica-Oblique points to the upright table here, while the descriptor
// list below gives it the oblique metrics row. A name added here is not known to the descriptors
// until it is added there as well.
constexpr NameToFont kWidthTableNames[] = {
    {u"Courier", kCourier},
    {u"CourierPSMT", kCourier},
    {u"CourierNew", kCourier},
    {u"CourierNewPSMT", kCourier},
    {u"Courier,Bold", kCourierBold},
    {u"Courier-Bold", kCourierBold},
    {u"CourierPS-BoldMT", kCourierBold},
    {u"CourierNew,Bold", kCourierBold},
    {u"CourierNew-Bold", kCourierBold},
    {u"CourierNewPS-BoldMT", kCourierBold},
    {u"Courier,Italic", kCourierOblique},
    {u"Courier-Italic", kCourierOblique},
    {u"CourierPS-ItalicMT", kCourierOblique},
    {u"CourierNew,Italic", kCourierOblique},
    {u"CourierNew-Italic", kCourierOblique},
    {u"CourierNewPS-ItalicMT", kCourierOblique},
    {u"Courier-Oblique", kCourierOblique},
    {u"Courier,BoldItalic", kCourierBoldOblique},
    {u"Courier-BoldItalic", kCourierBoldOblique},
    {u"CourierPS-BoldItalicMT", kCourierBoldOblique},
    {u"CourierNew,BoldItalic", kCourierBoldOblique},
    {u"CourierNew-BoldItalic", kCourierBoldOblique},
    {u"CourierNewPS-BoldItalicMT", kCourierBoldOblique},
    {u"Courier-BoldOblique", kCourierBoldOblique},
    {u"Arial", kHelvetica},
    {u"ArialMT", kHelvetica},
    {u"Helvetica-Compressed", kHelvetica},
    {u"Helvetica", kHelvetica},
    {u"Helvetica-Oblique", kHelvetica},
    {u"Arial,Bold", kHelveticaBold},
    {u"Arial-Bold", kHelveticaBold},
    {u"Arial-BoldMT", kHelveticaBold},
    {u"Helvetica,Bold", kHelveticaBold},
    {u"Helvetica-Bold", kHelveticaBold},
    {u"Helvetica-BoldOblique", kHelveticaBold},
    {u"Arial,Italic", kHelveticaOblique},
    {u"Arial-Italic", kHelveticaOblique},
    {u"Arial-ItalicMT", kHelveticaOblique},
    {u"Helvetica,Italic", kHelveticaOblique},
    {u"Helvetica-Italic", kHelveticaOblique},
    {u"Arial,BoldItalic", kHelveticaBoldOblique},
    {u"Arial-BoldItalic", kHelveticaBoldOblique},
    {u"Arial-BoldItalicMT", kHelveticaBoldOblique},
    {u"Helvetica,BoldItalic", kHelveticaBoldOblique},
    {u"Helvetica-BoldItalic", kHelveticaBoldOblique},
    {u"TimesNewRoman", kTimesRoman},
    {u"TimesNewRomanPS", kTimesRoman},
    {u"TimesNewRomanPSMT", kTimesRoman},
    {u"Times-Roman", kTimesRoman},
    {u"TimesNewRoman,Bold", kTimesBold},
    {u"TimesNewRoman-Bold", kTimesBold},
    {u"TimesNewRomanPS-Bold", kTimesBold},
    {u"TimesNewRomanPS-BoldMT", kTimesBold},
    {u"TimesNewRomanPSMT,Bold", kTimesBold},
    {u"Times-Bold", kTimesBold},
    {u"TimesNewRoman,Italic", kTimesItalic},
    {u"TimesNewRoman-Italic", kTimesItalic},
    {u"TimesNewRomanPS-Italic", kTimesItalic},
    {u"TimesNewRomanPS-ItalicMT", kTimesItalic},
    {u"TimesNewRomanPSMT,Italic", kTimesItalic},
    {u"Times-Italic", kTimesItalic},
    {u"TimesNewRoman,BoldItalic", kTimesBoldItalic},
    {u"TimesNewRoman-BoldItalic", kTimesBoldItalic},
    {u"TimesNewRomanPS-BoldItalic", kTimesBoldItalic},
    {u"TimesNewRomanPS-BoldItalicMT", kTimesBoldItalic},
    {u"TimesNewRomanPSMT,BoldItalic", kTimesBoldItalic},
    {u"Times-BoldItalic", kTimesBoldItalic},
    {u"Symbol", kSymbol},
    {u"Symbol,Bold", kSymbol},
    {u"Symbol,Italic", kSymbol},
    {u"Symbol,BoldItalic", kSymbol},
    {u"ZapfDingbats", kZapfDingbats},
};

// The font must be a StandardFont value, since it indexes all three arrays unchecked. The returned
// reference stays valid until the program ends, because the tables are static and not rebuilt.
const PDFWordDictionary& WidthTable(int32_t font) {
  // One flag for each font, so only the tables that are asked for get built, and a thread waiting
  // for one font does not hold up another.
  static std::array<std::once_flag, 14> once;
  static std::array<PDFWordDictionary, 14> tables;
  const auto index = static_cast<size_t>(font);
  std::call_once(once[index], [index] {
    const standard_fonts::StandardFontTable& source = standard_fonts::kStandardFontTables[index];
    PDFWordDictionary& table = tables[index];
    table.reserve(source.Count);
    for (size_t i = 0; i < source.Count; ++i) {
      core::String name;
      // Widens the glyph name character by character, which keeps the text intact as long as the
      // names are plain ASCII.
      for (const char* c = source.Widths[i].Name; *c; ++c)
        name.push_back(static_cast<char16_t>(*c));
      table.emplace(std::move(name), source.Widths[i].Width);
    }
  });
  return tables[index];
}

// The metrics of a standard font's descriptor.
struct StandardFontMetrics {
  // Written as FontFamily; the bold and oblique rows share the name of their upright font.
  const char16_t* Family;
  // The PDF font flags added into one number. Within a family the slanted rows add 64 and the bold
  // rows 262144: Courier has 131107, its oblique 131171 and its bold 393251.
  int32_t Flags;
  // Left, bottom, right and top, in thousandths of the font size like the heights and stems below.
  int32_t BBox[4];
  // Degrees from the vertical, negative for a slant to the right. It is a double because
  // Times-Italic has -15.5.
  double ItalicAngle;
  // Descent is negative, as it lies below the baseline. Symbol and ZapfDingbats have 0 for the
  // four heights and carry only stem widths.
  int32_t Ascent, Descent, CapHeight, XHeight, StemV, StemH;
};

// One row for each StandardFont value, in its order. The fixed size of 14 does not catch a row
// left out: the later rows would move up and the last one would be all zeros with a null Family.
constexpr StandardFontMetrics kStandardFontMetrics[14] = {
    {u"Courier", 131107, {-23, -250, 715, 805}, 0, 629, -157, 562, 426, 51, 51},
    {u"Courier", 393251, {-113, -250, 749, 801}, 0, 629, -157, 562, 439, 106, 84},
    {u"Courier", 131171, {-27, -250, 849, 805}, -12, 629, -157, 562, 426, 51, 51},
    {u"Courier", 393315, {-57, -250, 869, 801}, -12, 629, -157, 562, 439, 106, 84},
    {u"Helvetica", 131104, {-166, -225, 1000, 931}, 0, 718, -207, 718, 523, 88, 76},
    {u"Helvetica", 393248, {-170, -228, 1003, 962}, 0, 718, -207, 718, 532, 140, 118},
    {u"Helvetica", 131168, {-170, -225, 1116, 931}, -12, 718, -207, 718, 523, 88, 76},
    {u"Helvetica", 393312, {-174, -228, 1114, 962}, -12, 718, -207, 718, 532, 140, 118},
    {u"Times", 131106, {-168, -218, 1000, 898}, 0, 683, -217, 662, 450, 84, 28},
    {u"Times", 393250, {-168, -218, 1000, 935}, 0, 683, -217, 676, 461, 139, 44},
    {u"Times", 131170, {-169, -217, 1010, 883}, -15.5, 683, -217, 653, 441, 76, 32},
    {u"Times", 393314, {-200, -218, 996, 921}, -15, 683, -217, 669, 462, 121, 42},
    {u"Symbol", 4, {-180, -293, 1090, 1010}, 0, 0, 0, 0, 0, 85, 92},
    {u"ZapfDingbats", 4, {-1, -143, 981, 820}, 0, 0, 0, 0, 0, 90, 28},
};

// The keys looked up after MapName, so the standard names must be spelled exactly as
// StandardNameOfAlias returns them.
constexpr NameToFont kPopulationNames[] = {
    {u"Courier", kCourier},
    {u"Courier-Bold", kCourierBold},
    {u"Courier-Oblique", kCourierOblique},
    {u"Courier-BoldOblique", kCourierBoldOblique},
    {u"Helvetica", kHelvetica},
    {u"Helvetica-Bold", kHelveticaBold},
    {u"Helvetica-Oblique", kHelveticaOblique},
    {u"Helvetica-BoldOblique", kHelveticaBoldOblique},
    {u"Times-Roman", kTimesRoman},
    {u"Times-Bold", kTimesBold},
    {u"Times-Italic", kTimesItalic},
    {u"Times-BoldItalic", kTimesBoldItalic},
    {u"Symbol", kSymbol},
    {u"ZapfDingbats", kZapfDingbats},
    // Reached first by the name map; kept as the descriptor table holds them.
    {u"Arial", kHelvetica},
    {u"CourierNew", kCourier},
    {u"CourierNew,Bold", kCourierBold},
};

// The 49 aliases: family by prefix (Arial and Helvetica, CourierNew, TimesNewRoman,
// Symbol), style by the rest of the name.
constexpr const char16_t* kAliases[] = {
    u"Arial",
    u"Arial,Bold",
    u"Arial,BoldItalic",
    u"Arial,Italic",
    u"Arial-Bold",
    u"Arial-BoldItalic",
    u"Arial-BoldItalicMT",
    u"Arial-BoldMT",
    u"Arial-Italic",
    u"Arial-ItalicMT",
    u"Helvetica-Compressed",
    u"ArialMT",
    u"CourierNew",
    u"CourierNew,Bold",
    u"CourierNew,BoldItalic",
    u"CourierNew,Italic",
    u"CourierNew-Bold",
    u"CourierNew-BoldItalic",
    u"CourierNew-Italic",
    u"CourierNewPS-BoldItalicMT",
    u"CourierNewPS-BoldMT",
    u"CourierNewPS-ItalicMT",
    u"CourierNewPSMT",
    u"Helvetica,Bold",
    u"Helvetica,BoldItalic",
    u"Helvetica,Italic",
    u"Helvetica-BoldItalic",
    u"Helvetica-Italic",
    u"Symbol,Bold",
    u"Symbol,BoldItalic",
    u"Symbol,Italic",
    u"TimesNewRoman",
    u"TimesNewRoman,Bold",
    u"TimesNewRoman,BoldItalic",
    u"TimesNewRoman,Italic",
    u"TimesNewRoman-Bold",
    u"TimesNewRoman-BoldItalic",
    u"TimesNewRoman-Italic",
    u"TimesNewRomanPS",
    u"TimesNewRomanPS-Bold",
    u"TimesNewRomanPS-BoldItalic",
    u"TimesNewRomanPS-BoldItalicMT",
    u"TimesNewRomanPS-BoldMT",
    u"TimesNewRomanPS-Italic",
    u"TimesNewRomanPS-ItalicMT",
    u"TimesNewRomanPSMT",
    u"TimesNewRomanPSMT,Bold",
    u"TimesNewRomanPSMT,BoldItalic",
    u"TimesNewRomanPSMT,Italic",
};

// Works on substrings and is meant for the names in kAliases only. "TimesNewRomanPS-BoldItalicMT"
// becomes "Times-BoldItalic", "Arial-ItalicMT" becomes "Helvetica-Oblique", and
// "Helvetica-Compressed", which names no style, becomes plain "Helvetica".
core::String StandardNameOfAlias(core::StringView alias) {
  // Decided before the style is looked at, since Symbol has a single font: "Symbol,Bold" and
  // "Symbol,Italic" both become "Symbol".
  if (alias.starts_with(u"Symbol")) return u"Symbol";
  const bool bold = alias.find(u"Bold") != core::StringView::npos;
  const bool italic = alias.find(u"Italic") != core::StringView::npos;
  if (alias.starts_with(u"TimesNewRoman")) {
    // Both styles are tested first; the test for bold alone would otherwise catch the bold italic
    // names.
    if (bold && italic) return u"Times-BoldItalic";
    if (bold) return u"Times-Bold";
    // The upright Times font has a suffix of its own, "Times-Roman", unlike Courier and Helvetica,
    // whose upright name is just the family.
    return italic ? u"Times-Italic" : u"Times-Roman";
  }
  // Anything that does not start with CourierNew ends up as Helvetica, so an alias of a new family
  // needs its own test before this line.
  const core::String family = alias.starts_with(u"CourierNew") ? u"Courier" : u"Helvetica";
  // The aliases say Italic, but the standard names of these two families say Oblique.
  if (bold && italic) return family + u"-BoldOblique";
  if (bold) return family + u"-Bold";
  return italic ? family + u"-Oblique" : family;
}

}  // namespace standard_fonts_detail

namespace sfd = standard_fonts_detail;

// --- Widths ------------------------------------------------------------------------------

PDFSimpleFontDefaultWidths::PDFSimpleFontDefaultWidths() {
  for (const sfd::NameToFont& entry : sfd::kWidthTableNames)
    tableByName_.emplace(entry.Name, entry.Font);
}

// The static is built once even when several threads arrive together, and being const it is then
// only read, so lookups take no lock.
const PDFSimpleFontDefaultWidths& PDFSimpleFontDefaultWidths::Instance() {
  static const PDFSimpleFontDefaultWidths instance;
  return instance;
}

// Returns null for a name not in the list, without trying to guess from its parts. Otherwise the
// pointer refers to a shared static table that the caller must not delete; the first request for a
// font builds it.
const PDFWordDictionary* PDFSimpleFontDefaultWidths::GetWidths(core::StringView fontName) const {
  const auto it = tableByName_.find(core::String(fontName));
  return it == tableByName_.end() ? nullptr : &sfd::WidthTable(it->second);
}

// --- Descriptors -------------------------------------------------------------------------

PDFStandardFontDescriptor::PDFStandardFontDescriptor() {
  // The standard names are computed once here, so MapName is a plain lookup.
  for (const char16_t* alias : sfd::kAliases)
    standardFontNameMap_.emplace(alias, sfd::StandardNameOfAlias(alias));
  for (const sfd::NameToFont& entry : sfd::kPopulationNames)
    populationByName_.emplace(entry.Name, entry.Font);
}

const PDFStandardFontDescriptor& PDFStandardFontDescriptor::Instance() {
  static const PDFStandardFontDescriptor instance;
  return instance;
}

// An unknown name comes back unchanged. That lets the standard names themselves pass through, but
// the result alone does not tell whether the font is known.
core::String PDFStandardFontDescriptor::MapName(core::StringView fontName) const {
  const auto it = standardFontNameMap_.find(core::String(fontName));
  return it == standardFontNameMap_.end() ? core::String(fontName) : it->second;
}

// For "Arial,Bold" MapName gives "Helvetica-Bold", which selects kHelveticaBold and so row 5 of
// the metrics.
Ref<PDFDictionary> PDFStandardFontDescriptor::CreateDictionary(core::StringView fontName) const {
  const auto it = populationByName_.find(MapName(fontName));
  // Null tells the caller that there is no standard descriptor. "Courier,Bold" ends here although
  // GetWidths knows it, because it is neither an alias nor a standard name.
  if (it == populationByName_.end()) return nullptr;
  const sfd::StandardFontMetrics& m = sfd::kStandardFontMetrics[it->second];
  auto dictionary = MakeRef<PDFDictionary>();
  dictionary->Add(u"Type", MakeRef<PDFName>(u"FontDescriptor"));
  // Keeps the name as it was asked for, not the mapped one: "Arial,Bold" stays the FontName while
  // FontFamily says Helvetica.
  dictionary->Add(u"FontName", MakeRef<PDFName>(core::String(fontName)));
  dictionary->Add(u"FontFamily", MakeRef<PDFString>(m.Family));
  dictionary->Add(u"Flags", MakeRef<PDFInteger>(m.Flags));
  auto box = MakeRef<PDFArray>();
  for (const int32_t value : m.BBox) box->Add(MakeRef<PDFInteger>(value).get());
  dictionary->Add(u"FontBBox", box);
  // A whole angle is written as an integer, so -12 becomes a PDFInteger and only -15.5 needs a
  // PDFDouble.
  if (m.ItalicAngle == static_cast<int32_t>(m.ItalicAngle))
    dictionary->Add(u"ItalicAngle", MakeRef<PDFInteger>(static_cast<int32_t>(m.ItalicAngle)));
  else
    dictionary->Add(u"ItalicAngle", MakeRef<PDFDouble>(m.ItalicAngle));
  // std::pair turns each literal into a pointer, so keys of different lengths still give list
  // elements of one type.
  for (const auto& [key, value] :
       {std::pair{u"Ascent", m.Ascent}, std::pair{u"Descent", m.Descent},
        std::pair{u"CapHeight", m.CapHeight}, std::pair{u"XHeight", m.XHeight},
        std::pair{u"StemV", m.StemV}, std::pair{u"StemH", m.StemH}})
    dictionary->Add(key, MakeRef<PDFInteger>(value));
  // Each call builds a new dictionary, so changes made to one result do not reach the next.
  return dictionary;
}

}  // namespace qv::pdf
