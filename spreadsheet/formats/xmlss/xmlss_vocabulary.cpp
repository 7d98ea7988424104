// The XML Spreadsheet 2003 name tables and value forms.
#include "spreadsheet/formats/xmlss/xmlss_vocabulary.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/date_time.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {

using D = SpreadSheetCellDataType;
using BS = SpreadSheetCellBorderStyle;

// Indexed by the numeric value of the cell data type, so the order is part of the format. Repeated
// names are kept apart only when writing: types 3, 4 and 6 all become "Number", and reading
// returns the first match, 3. "String" likewise reads back as 7, not 8.
constexpr std::array<const char*, 9> kDataTypeNames = {
    "", "Boolean", "Error", "Number", "Number", "DateTime", "Number", "String", "String"};
constexpr std::array<const char*, 7> kAlignHorzNames = {
    "Automatic", "Left", "Center", "Right", "Fill", "Justify", "Distributed"};
constexpr std::array<const char*, 5> kAlignVertNames = {"Top", "Center", "Bottom", "Justify",
                                                        "Distributed"};
// Needs one name per fill style, in enum order. A style added without a name would leave a null
// entry, which the name search would read through.
constexpr std::array<const char*, kCellFillStyleCount> kFillPatternNames = {
    "Solid",          "Gray75",         "Gray50",
    "Gray25",         "Gray125",        "Gray0625",
    "HorzStripe",     "VertStripe",     "ReverseDiagStripe",
    "DiagStripe",     "DiagCross",      "ThickDiagCross",
    "ThinHorzStripe", "ThinVertStripe", "ThinReverseDiagStripe",
    "ThinDiagStripe", "ThinHorzCross",  "ThinDiagCross"};
constexpr std::array<const char*, kBorderCount> kBorderPositionNames = {"Left", "Top", "Right",
                                                                        "Bottom"};
struct BorderLine {
  const char* Name;
  int32_t Weight;
};
// Indexed by border style. A name alone is ambiguous ("Continuous" stands at weights 0, 1, 2 and
// 3), but each name and weight pair occurs once, so every style here can be told apart on reading.
// A new row must keep the pairs unique.
constexpr std::array<BorderLine, kCellBorderStyleCount> kBorderLines = {{
    {"", 1},
    {"Continuous", 0},
    {"Dot", 1},
    {"DashDotDot", 1},
    {"DashDot", 1},
    {"Dash", 1},
    {"Continuous", 1},
    {"DashDotDot", 2},
    {"SlantDashDot", 2},
    {"DashDot", 2},
    {"Dash", 2},
    {"Continuous", 2},
    {"Continuous", 3},
    {"Double", 3},
    {"None", 0},
}};

// Exact, case-sensitive match. The loop ends at the name's terminator, so the final size check
// rejects text that merely starts with the name, such as "LeftX" for "Left".
bool SameAscii(StringView text, const char* name) {
  size_t i = 0;
  for (; name[i]; ++i)
    if (i >= text.size() || text[i] != static_cast<char16_t>(name[i])) return false;
  return i == text.size();
}

template <size_t N>
int FindName(const std::array<const char*, N>& names, StringView text) {
  for (size_t i = 0; i < N; ++i)
    if (SameAscii(text, names[i])) return static_cast<int>(i);
  return -1;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Returns a narrower view of the same characters, valid only as long as the caller's text.
StringView Trimmed(StringView text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\r' ||
                           text.front() == u'\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' ||
                           text.back() == u'\n'))
    text.remove_suffix(1);
  return text;
}

// Accepts an optional sign and decimal digits, with blanks around them; "1.5", "+" and empty text
// fail. `value` is written only on success, so callers keep their preset on failure.
bool TryWholeNumber(StringView text, int64_t& value) {
  text = Trimmed(text);
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == u'-' || text[0] == u'+') {
    negative = text[0] == u'-';
    i = 1;
  }
  if (i >= text.size()) return false;
  int64_t result = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    result = result * 10 + (text[i] - u'0');
    // Checked after each digit, so the next multiplication by ten starts from at most 4e12 and
    // cannot overflow 64 bits.
    if (result > 4'000'000'000'000LL) return false;
  }
  value = negative ? -result : result;
  return true;
}

}  // namespace

const char* XMLSSVocabulary::DataTypeName(SpreadSheetCellDataType type) {
  const auto i = static_cast<size_t>(type);
  return i < kDataTypeNames.size() ? kDataTypeNames[i] : "";
}

bool XMLSSVocabulary::TryDataTypeFromName(StringView name, SpreadSheetCellDataType& type) {
  if (name.empty()) return false;
  const int i = FindName(kDataTypeNames, name);
  // Index 0 is the nameless blank type, which is not accepted as a read result; `type` stays
  // untouched on failure.
  if (i <= 0) return false;
  type = static_cast<SpreadSheetCellDataType>(i);
  return true;
}

const char* XMLSSVocabulary::AlignHorzName(SpreadSheetDataAlignHorz align) {
  const auto i = static_cast<size_t>(align);
  return i < kAlignHorzNames.size() ? kAlignHorzNames[i] : kAlignHorzNames[0];
}

SpreadSheetDataAlignHorz XMLSSVocabulary::AlignHorzFromName(StringView name) {
  // This spelling has no table entry, so it is folded into plain justify before the search.
  if (SameAscii(name, "JustifyDistributed")) return SpreadSheetDataAlignHorz::ssahJustify;
  const int i = FindName(kAlignHorzNames, name);
  return i < 0 ? SpreadSheetDataAlignHorz::ssahGeneral : static_cast<SpreadSheetDataAlignHorz>(i);
}

const char* XMLSSVocabulary::AlignVertName(SpreadSheetDataAlignVert align) {
  const auto i = static_cast<size_t>(align);
  // Index 2 is "Bottom", the same fallback that reading uses for an unknown name.
  return i < kAlignVertNames.size() ? kAlignVertNames[i] : kAlignVertNames[2];
}

SpreadSheetDataAlignVert XMLSSVocabulary::AlignVertFromName(StringView name) {
  if (SameAscii(name, "JustifyDistributed")) return SpreadSheetDataAlignVert::ssavJustify;
  const int i = FindName(kAlignVertNames, name);
  return i < 0 ? SpreadSheetDataAlignVert::ssavBottom : static_cast<SpreadSheetDataAlignVert>(i);
}

const char* XMLSSVocabulary::FillPatternName(SpreadSheetCellFillStyle style) {
  const auto i = static_cast<size_t>(style);
  return i < kFillPatternNames.size() ? kFillPatternNames[i] : kFillPatternNames[0];
}

SpreadSheetCellFillStyle XMLSSVocabulary::FillPatternFromName(StringView name) {
  const int i = FindName(kFillPatternNames, name);
  return i < 0 ? SpreadSheetCellFillStyle::sscfsSolid : static_cast<SpreadSheetCellFillStyle>(i);
}

const char* XMLSSVocabulary::BorderPositionName(Border side) {
  // The side indexes the table directly, so it must be one of the four named there.
  return kBorderPositionNames[static_cast<size_t>(side)];
}

bool XMLSSVocabulary::TryBorderPositionFromName(StringView name, Border& side) {
  const int i = FindName(kBorderPositionNames, name);
  if (i < 0) return false;
  side = static_cast<Border>(i);
  return true;
}

const char* XMLSSVocabulary::BorderLineStyleName(SpreadSheetCellBorderStyle style) {
  const auto i = static_cast<size_t>(style);
  // An out-of-range style gets an empty name here and weight 1 from BorderWeight, the same pair as
  // row 0.
  return i < kBorderLines.size() ? kBorderLines[i].Name : "";
}

int32_t XMLSSVocabulary::BorderWeight(SpreadSheetCellBorderStyle style) {
  const auto i = static_cast<size_t>(style);
  return i < kBorderLines.size() ? kBorderLines[i].Weight : 1;
}

// "Continuous" with weight 2 gives index 11, with weight 3 index 12. "Dot" with weight 2 matches
// no row and gives the default style.
SpreadSheetCellBorderStyle XMLSSVocabulary::BorderStyleFrom(StringView lineStyle, int32_t weight) {
  for (size_t i = 0; i < kBorderLines.size(); ++i)
    if (kBorderLines[i].Weight == weight && SameAscii(lineStyle, kBorderLines[i].Name))
      return static_cast<SpreadSheetCellBorderStyle>(i);
  return BS::sscbsDefault;
}

// Colours hold red in the low byte while the text puts it first, so the outer bytes are swapped:
// 0x332211 becomes "#112233". The two special values are replaced before the swap, and the text no
// longer marks them as special: "#010203" reads back as the ordinary colour 0x030201.
std::string XMLSSVocabulary::ColorText(Color color) {
  uint32_t rgb;
  if (color == clNone)
    rgb = 0;
  else if (color == clDefault)
    rgb = 0x010203;
  else
    rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

Color XMLSSVocabulary::ColorFromText(StringView text) {
  text = Trimmed(text);
  if (!text.empty() && HexDigit(text[0]) < 0) text.remove_prefix(1);
  uint32_t rgb = 0;
  size_t digits = 0;
  for (char16_t c : text) {
    const int d = HexDigit(c);
    // Reading stops at the first non-hexadecimal character or after six digits. Short text fills
    // from the right: "#F00" is 000F00, a dark green, and empty text is black.
    if (d < 0 || ++digits > 6) break;
    rgb = (rgb << 4) | static_cast<uint32_t>(d);
  }
  return static_cast<Color>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

bool XMLSSVocabulary::BooleanFromText(StringView text) {
  int64_t value = 0;
  // Numbers are tried first, so "-1" is true and "0" false; text that is neither a number nor
  // "true" is false.
  if (TryWholeNumber(text, value)) return value != 0;
  text = Trimmed(text);
  if (text.size() != 4) return false;
  const char* word = "true";
  for (size_t i = 0; i < 4; ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

int32_t XMLSSVocabulary::IntegerFromText(StringView text, int32_t fallback) {
  int64_t value = 0;
  // The 64-bit value is range-checked before narrowing: "3000000000" parses, yet yields the
  // fallback.
  if (!TryWholeNumber(text, value) || value < INT32_MIN || value > INT32_MAX) return fallback;
  return static_cast<int32_t>(value);
}

std::string XMLSSVocabulary::PointsText(int32_t pixels) {
  // One pixel at 96 dpi is 72/96 = 0.75 points, so 17 pixels give "12.75".
  return NumberText(pixels * 0.75);
}

int32_t XMLSSVocabulary::PixelsFromPointsText(StringView text, int32_t fallback) {
  const std::string ascii = core::U8(Trimmed(text));
  if (ascii.empty()) return fallback;
  char* end = nullptr;
  const double points = std::strtod(ascii.c_str(), &end);
  // The whole text must be consumed, so "15pt" gives the fallback, as do infinities and NaN.
  if (end != ascii.c_str() + ascii.size() || !std::isfinite(points)) return fallback;
  const double pixels = std::round(points / 0.75);
  // Clamped to 0 through 1,000,000 while still a double, because converting an out-of-range double
  // to an integer is undefined. "12.75" gives 17.
  if (pixels < 0) return 0;
  return pixels > 1e6 ? 1'000'000 : static_cast<int32_t>(pixels);
}

std::string XMLSSVocabulary::NumberText(double value) {
  // Infinity and NaN would otherwise print as words rather than a number.
  if (!std::isfinite(value)) return "0";
  char text[40];
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}

std::string XMLSSVocabulary::DateTimeText(double value) {
  const core::DateTimeParts p = core::DecodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day,
                p.Hour, p.Minute, p.Second, p.Millisecond);
  return text;
}

// The order matters: the batch opens first, then the scope captures the workbook's settings, and
// only then is R1C1 switched on. Setting it earlier would make the scope keep R1C1 as the
// workbook's own style. The workbook must outlive this object.
XMLSSFormulaEnvironment::XMLSSFormulaEnvironment(CustomSpreadSheet* book, bool cancelUpdate)
    : book_(book), cancelUpdate_(cancelUpdate) {
  book_->BeginUpdate();
  invariant_.emplace(book_);
  book_->FormatSettings().R1C1Reference = true;
}

void XMLSSFormulaEnvironment::Finish() {
  if (finished_) return;
  // Set before the work, so that if ending the batch throws, the destructor does not end it a
  // second time.
  finished_ = true;
  // The workbook's settings (its reference style among them) come back before the batch
  // ends, so the changes are processed under them.
  invariant_.reset();
  if (cancelUpdate_)
    book_->CancelUpdate();
  else
    book_->EndUpdate();
}

XMLSSFormulaEnvironment::~XMLSSFormulaEnvironment() {
  if (finished_) return;
  // Destructors are noexcept by default, so an exception escaping here would terminate the
  // program.
  try {
    Finish();
  } catch (...) {
    // Already failing: the first fault is the one reported.
  }
}

}  // namespace qv::sheet
