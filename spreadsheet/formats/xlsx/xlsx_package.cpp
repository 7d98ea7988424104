// Relationships, part names, value conversions and the XML part walk.
#include "spreadsheet/formats/xlsx/xlsx_package.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "platform/text/case_mapping.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/decimal_digits.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// Supplies what reading and writing XLSX parts share: a list of relationships searched by id,
// target or type, path arithmetic between part names and relative targets, conversions between
// texts and numbers, colours or cell positions, and a forward walk over one XML part. Numeric and
// Boolean attribute reads go from AttrView into the UTF-8 parsers; the UTF-16 integer and real
// parsers reduce their text to ASCII and call the same ones. A walk starts with ReadRoot, then
// moves by visiting, reading text or skipping, and attributes have to be read before the reader
// moves off their element. The walker's buffers are reused, so the references it returns are
// short-lived. A walk that ends early looks like one that finished, and Failed tells the two
// apart.
bool SameText(StringView a, StringView b) {
  return platform::text::EqualsIgnoreCase(a, b);
}

// The four characters XML counts as white space; a no-break space, for one, stays content.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The -1 for a non-digit also serves DecodeColor as its test for a leading character to drop.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The ASCII bytes of a short text; false for anything else.
bool AsciiOf(StringView text, std::string& out) {
  // Cleared first because the characters are appended; after a false return the text holds only
  // what came before the first non-ASCII character.
  out.clear();
  for (char16_t c : text) {
    if (c > 0x7F) return false;
    out += static_cast<char>(c);
  }
  return true;
}

}  // namespace

// ---- Relationships --------------------------------------------------------------------------

String XLSXRelationships::AddNew(StringView target, StringView type, StringView mode) {
  // The number comes from the size before the entry is added: an empty list gives rId1, a list of
  // two gives rId3.
  String id = u"rId" + core::IntToStr(Count() + 1);
  list_.push_back(XLSXRelationship{id, String(mode), String(target), String(type)});
  return id;
}

// The target comes before the mode and the type here, while AddNew takes target, type, mode. All
// are string views, so swapped arguments would still compile.
void XLSXRelationships::AddOrUpdate(StringView id, StringView target, StringView mode,
                                    StringView type) {
  for (XLSXRelationship& r : list_)
    if (SameText(r.ID, id)) {
      r.Target = String(target);
      r.Mode = String(mode);
      r.TargetType = String(type);
      return;
    }
  list_.push_back(XLSXRelationship{String(id), String(mode), String(target), String(type)});
}

// The lookups return the first match in list order, as a pointer into the vector. Adding an entry
// can move the storage and Clear empties it, so use the pointer before the list changes.
const XLSXRelationship* XLSXRelationships::Find(StringView id) const {
  for (const XLSXRelationship& r : list_)
    if (SameText(r.ID, id)) return &r;
  return nullptr;
}

const XLSXRelationship* XLSXRelationships::FindByTarget(StringView target) const {
  for (const XLSXRelationship& r : list_)
    if (SameText(r.Target, target)) return &r;
  return nullptr;
}

const XLSXRelationship* XLSXRelationships::FindByType(StringView type) const {
  for (const XLSXRelationship& r : list_)
    if (SameText(r.TargetType, type)) return &r;
  return nullptr;
}

// For callers that require the target to be registered: a missing one throws, where FindByTarget
// returns null.
String XLSXRelationships::GetIdByTarget(StringView target) const {
  if (const XLSXRelationship* r = FindByTarget(target)) return r->ID;
  throw SpreadSheetError(u"The " + String(target) + u" is not registered");
}

// Rewrites the targets in place and expects them to be full part names. A second pass would treat
// "../drawings/d.xml" as a part name and put further "../" steps before it, so run it once per
// list.
void XLSXRelationships::ConvertToRelativePaths(StringView rootFolder) {
  for (XLSXRelationship& r : list_) {
    // External targets and places inside the workbook ("#Sheet1!A1") are no part names.
    if (r.Mode == u"External" || (!r.Target.empty() && r.Target[0] == u'#')) continue;
    String target = r.Target;
    // The slash goes only from a copy of the target; MakeRelative then compares names that both
    // start at the package root.
    if (!target.empty() && target[0] == u'/') target.erase(0, 1);
    r.Target = XLSXUtils::MakeRelative(rootFolder, target);
  }
}

// ---- Utilities ------------------------------------------------------------------------------

String XLSXUtils::GetRelsFileNameForFile(StringView partName) {
  if (partName.empty()) return u"_rels/.rels";
  const size_t slash = partName.rfind(u'/');
  // The folder keeps its trailing slash, so "_rels/" can be appended directly; a name without a
  // folder, "a.xml", gives "_rels/a.xml.rels".
  const StringView folder =
      slash == StringView::npos ? StringView() : partName.substr(0, slash + 1);
  const StringView file = slash == StringView::npos ? partName : partName.substr(slash + 1);
  return String(folder) + u"_rels/" + String(file) + u".rels";
}

// "#FF0000" loses its "#", becomes 0xFFFF0000 with full alpha, and returns as 0x0000FF, since the
// model colour keeps red in the lowest byte. Alpha takes part only in the two special values
// tested below and is otherwise dropped. Empty, overlong or non-hex text gives clNone.
Color XLSXUtils::DecodeColor(StringView text) {
  if (!text.empty() && HexValue(text[0]) < 0) text.remove_prefix(1);
  if (text.empty() || text.size() > 8) return clNone;
  uint32_t v = 0;
  for (char16_t c : text) {
    const int d = HexValue(c);
    if (d < 0) return clNone;
    // Each digit shifts the earlier ones up, so short texts are padded on the left: "FF" reads as
    // 0000FF, which is blue. Eight digits at most fit the 32 bits.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  // Seven digits carry a single alpha digit, doubled by the factor 0x11: "8FF0000" has alpha 8,
  // which becomes 0x88.
  uint32_t argb;
  if (text.size() <= 6)
    argb = 0xFF000000u | v;
  else if (text.size() == 7)
    argb = ((v >> 24) * 0x11u) << 24 | (v & 0xFFFFFF);
  else
    argb = v;
  // Only texts of seven or eight digits can reach these two values, because shorter ones were
  // given alpha FF above.
  if (argb == 0) return clNone;
  if (argb == 0x00010203) return clDefault;
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

// Maps 0..100000 to 0..255, rounding halves away from zero: 50000 gives 127.5 and so 128.
// EncodeColorAlpha turns 128 into 50196, not 50000, but that decodes to 128 again.
int32_t XLSXUtils::DecodeColorAlpha(int32_t v) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v) * 255 / 100000));
}

int32_t XLSXUtils::EncodeColorAlpha(int32_t a) {
  return static_cast<int32_t>(std::lround(static_cast<double>(a) * 100000 / 255));
}

// The unit is 1/60000 of a degree, so 21600000 is a full turn. 27000000 is 450 degrees less one
// turn, giving 90. Both divisions truncate, so fractions of a degree are lost and a negative angle
// stays negative.
int32_t XLSXUtils::DecodePositiveFixedAngle(int64_t v) {
  return static_cast<int32_t>(v / 60000 - (v / 21600000) * 360);
}

int64_t XLSXUtils::EncodePositiveFixedAngle(int32_t degrees) {
  int32_t d = degrees % 360;
  // The remainder of a negative number is negative in C++, so a turn is added: -90 becomes 270 and
  // is written as 16200000.
  if (d < 0) d += 360;
  return int64_t{d} * 60000;
}

// The root path is joined as it stands, so it must end in "/" unless it is empty. An external
// target skips only that joining; its backslashes and "/../" steps are treated like the others.
String XLSXUtils::ResolveTarget(StringView rootPath, StringView target, bool external) {
  String t(target);
  for (char16_t& c : t)
    if (c == u'\\') c = u'/';
  if (!external) {
    if (!t.empty() && t[0] == u'/')
      t.erase(0, 1);
    else if (!t.empty())
      t = String(rootPath) + t;
  }
  // Each pass removes one folder together with the step after it.
  // "xl/worksheets/../drawings/d.xml" finds the step at 13 and the slash before it at 2, erases 14
  // characters from 3 and leaves "xl/drawings/d.xml". The search starts at 1, so a "/../" at the
  // very start has no folder to remove and stays.
  for (size_t at = t.find(u"/../", 1); at != String::npos && at > 0; at = t.find(u"/../", 1)) {
    const size_t start = at == 0 ? 0 : t.rfind(u'/', at - 1);
    const size_t from = start == String::npos ? 0 : start + 1;
    t.erase(from, at + 4 - from);
  }
  return t;
}

String XLSXUtils::MakeRelative(StringView rootFolder, StringView partName) {
  // Common leading folders go; each folder of the root left climbs one level.
  std::vector<StringView> root, part;
  // Empty pieces are dropped, so the root folder may come with or without its trailing slash. The
  // pieces are views into the arguments, which outlive them here.
  const auto split = [](StringView s, std::vector<StringView>& out, bool lastIsFile) {
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
      if (i == s.size() || s[i] == u'/') {
        if (i > start || (i == s.size() && lastIsFile)) out.push_back(s.substr(start, i - start));
        start = i + 1;
      }
  };
  split(rootFolder, root, false);
  split(partName, part, true);
  // The comparison is case-sensitive and stops before the part's last piece, so the file name
  // remains even when all folders match: "xl/" and "xl/worksheets/sheet1.xml" give
  // "worksheets/sheet1.xml".
  size_t common = 0;
  while (common < root.size() && common + 1 < part.size() && root[common] == part[common]) ++common;
  String out;
  for (size_t i = common; i < root.size(); ++i) out += u"../";
  for (size_t i = common; i < part.size(); ++i) {
    out += String(part[i]);
    if (i + 1 < part.size()) out += u'/';
  }
  return out;
}

namespace {
std::string_view TrimBlanks(std::string_view a) {
  size_t b = 0, e = a.size();
  while (b < e && (a[b] == ' ' || a[b] == '\t' || a[b] == '\r' || a[b] == '\n')) ++b;
  while (e > b && (a[e - 1] == ' ' || a[e - 1] == '\t' || a[e - 1] == '\r' || a[e - 1] == '\n'))
    --e;
  return a.substr(b, e - b);
}
}  // namespace

// Anything but one whole number in the int32 range gives the fallback: "12.5", "7a", blanks alone,
// or "3000000000", which from_chars reports as out of range.
int32_t XlsxParseIntUtf8(std::string_view text, int32_t fallback) {
  // Up to nine digits alone, as most are, need no conversion call.
  if (!text.empty() && text.size() <= 9) {
    // Nine digits reach 999999999 at most, below the int32 limit, so this loop cannot overflow. A
    // text with any other character falls through to the full reading.
    int32_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (i == text.size()) return v;
  }
  std::string_view a = TrimBlanks(text);
  // from_chars accepts a minus sign but no plus, so the plus is removed first.
  if (!a.empty() && a[0] == '+') a.remove_prefix(1);
  int32_t v = 0;
  const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
  if (a.empty() || r.ec != std::errc() || r.ptr != a.data() + a.size()) return fallback;
  return v;
}

// Use the value only after a true return: from_chars can store a number and the text still be
// refused for what follows it, as with "12abc".
bool XlsxParseFloatUtf8(std::string_view text, double& value) {
  // Up to fifteen digits alone are a whole number every double holds exactly.
  if (!text.empty() && text.size() <= 15) {
    int64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (i == text.size()) {
      value = static_cast<double>(v);
      return true;
    }
  }
  std::string_view a = text;
  while (!a.empty() && (a.front() == ' ' || a.front() == '\t')) a.remove_prefix(1);
  while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.remove_suffix(1);
  if (!a.empty() && a[0] == '+') a.remove_prefix(1);
  if (a.empty()) return false;
  if (ReadShortDecimal(a, value)) return true;
  const auto r = std::from_chars(a.data(), a.data() + a.size(), value);
  // The text must be used up to its end, and the finite test refuses "inf" and "nan", which
  // from_chars reads as numbers.
  return r.ec == std::errc() && r.ptr == a.data() + a.size() && std::isfinite(value);
}

// The fallback answers only for empty text. Other text that is neither "true" nor a number reads
// as false, whatever the fallback is.
bool XlsxParseBoolUtf8(std::string_view text, bool fallback) {
  if (text.empty()) return fallback;
  // Setting bit 0x20 lowers ASCII capitals, so "TRUE" and "True" match without a copy.
  if (text.size() == 4 && (text[0] | 0x20) == 't' && (text[1] | 0x20) == 'r' &&
      (text[2] | 0x20) == 'u' && (text[3] | 0x20) == 'e')
    return true;
  // No number: false, as the integer reading below gives it.
  if (text.size() == 5 && std::memcmp(text.data(), "false", 5) == 0) return false;
  return XlsxParseIntUtf8(text, 0) != 0;
}

// Letters are digits of base 26 running from 1 to 26, and the result counts from zero: "AB12"
// gives 1, then 1 * 26 + 2 = 28, and returns 27. Reading stops at the first character that is no
// letter, so the row is not checked here.
int32_t XlsxParseColumnOfReferenceUtf8(std::string_view text) {
  int64_t column = 0;
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  const size_t start = i;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
    // Stopping here keeps a long run of letters from overflowing the sum.
    if (column > 100000) return -1;
  }
  if (i == start) return -1;
  return static_cast<int32_t>(column - 1);
}

// Non-ASCII text cannot be a number in this form, so it takes the fallback without being parsed.
int32_t XlsxParseInt(StringView text, int32_t fallback) {
  std::string a;
  if (!AsciiOf(text, a)) return fallback;
  return XlsxParseIntUtf8(a, fallback);
}

bool XlsxParseFloat(StringView text, double& value) {
  std::string a;
  if (!AsciiOf(text, a)) return false;
  return XlsxParseFloatUtf8(a, value);
}

double XlsxParseFloatOr(StringView text, double fallback) {
  double v = 0;
  return XlsxParseFloat(text, v) ? v : fallback;
}

// Has to agree with XlsxParseBoolUtf8: the fallback for empty text only, "true" in any case,
// otherwise whether the integer is other than zero.
bool XlsxParseBool(StringView text, bool fallback) {
  if (text.empty()) return fallback;
  if (SameText(text, u"true")) return true;
  const int32_t v = XlsxParseInt(text, 0);
  return v != 0;
}

// to_chars ignores the locale and writes no terminating zero, so the string is built up to the
// returned end. The shortest form of a double is far below 64 characters, so the call cannot run
// out of room.
std::string XlsxFloatText(double value) {
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, r.ptr);
}

int32_t XlsxParseColumnOfReference(StringView text) {
  int64_t column = 0;
  size_t i = 0;
  if (i < text.size() && text[i] == u'$') ++i;
  const size_t start = i;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c < u'A' || c > u'Z') break;
    column = column * 26 + (c - u'A' + 1);
    if (column > 100000) return -1;
  }
  if (i == start) return -1;
  return static_cast<int32_t>(column - 1);
}

// "$B$3" gives column 1 and row 2, both counted from zero. The column is stored before the row is
// checked, so after a false return neither output should be used.
bool XlsxParseCellReference(StringView text, int32_t& row, int32_t& column) {
  column = XlsxParseColumnOfReference(text);
  if (column < 0) return false;
  // The column parser does not report where it stopped, so the same "$" and letters are stepped
  // over again to reach the row.
  size_t i = 0;
  if (i < text.size() && text[i] == u'$') ++i;
  while (i < text.size() &&
         ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'a' && text[i] <= u'z')))
    ++i;
  if (i < text.size() && text[i] == u'$') ++i;
  int64_t r = 0;
  const size_t start = i;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    r = r * 10 + (text[i] - u'0');
    // Tested after each digit, so the 64-bit sum cannot overflow however many digits follow.
    if (r > INT32_MAX) return false;
  }
  // Refuses a missing row ("B"), row 0, and anything after the digits, such as the range "B3:C4".
  if (i == start || i != text.size() || r < 1) return false;
  row = static_cast<int32_t>(r - 1);
  return true;
}

// ---- Part walk ------------------------------------------------------------------------------

XlsxPartWalker::XlsxPartWalker(std::vector<uint8_t> bytes, String partName)
    : partName_(std::move(partName)), size_(static_cast<int64_t>(bytes.size())) {
  // The size was taken in the initialiser list, before the bytes are moved away here. The name
  // passed on is the member, since the parameter has already been moved from.
  reader_ = std::make_unique<platform::storage::XmlReader>(std::move(bytes), partName_);
  // Blank text is content in a spreadsheet (a cell's " "), as Excel and LibreOffice read it.
  reader_->SetKeepBlankText(true);
}

XlsxPartWalker::XlsxPartWalker(platform::storage::XmlReader::Source source, int64_t size,
                               String partName)
    : partName_(std::move(partName)), size_(size) {
  reader_ = std::make_unique<platform::storage::XmlReader>(std::move(source), partName_);
  reader_->SetKeepBlankText(true);
}

// Passes over whatever precedes the first element, such as the declaration and comments. Call it
// first: the other walk methods work on the current element.
bool XlsxPartWalker::ReadRoot() {
  while (reader_->Read())
    if (reader_->NodeType() == platform::storage::XmlNodeType::Element) return true;
  return false;
}

// Does nothing on an end tag or an empty element, so calling it after an element has been visited
// moves nothing. The end tag is matched by depth, not name, so nested elements of the same name do
// not end the skip early.
void XlsxPartWalker::Skip() {
  using platform::storage::XmlNodeType;
  if (reader_->NodeType() != XmlNodeType::Element || reader_->IsEmptyElement()) return;
  const int32_t depth = reader_->Depth();
  while (reader_->Read())
    if (reader_->NodeType() == XmlNodeType::EndElement && reader_->Depth() == depth) return;
}

// Collects into a string of its own, so a reference obtained from TextUtf8 survives this call.
String XlsxPartWalker::Text(bool normalise) {
  std::string text;
  TextInto(normalise, text);
  return core::U16(text);
}

// TextWithChildrenUtf8 gathers into this same buffer, so a callback running inside it must read
// with Text instead, or the text gathered so far is replaced.
const std::string& XlsxPartWalker::TextUtf8(bool normalise) {
  TextInto(normalise, textScratch_);
  return textScratch_;
}

void XlsxPartWalker::TextInto(bool normalise, std::string& text) {
  using platform::storage::XmlNodeType;
  text.clear();
  if (reader_->NodeType() != XmlNodeType::Element || reader_->IsEmptyElement()) return;
  // Looked up apart from the attribute buffer, which the caller may still hold.
  std::string space;
  // Read before the loop, because the first Read leaves the element and its attributes. Only the
  // element's own xml:space counts, not one set on a parent.
  const bool preserve = reader_->GetAttributeUtf8("xml:space", space) && space == "preserve";
  const int32_t depth = reader_->Depth();
  // Takes the text of nested elements too: an element holding "a" and a child holding "b" gives
  // "ab". TextWithChildren differs, keeping only the text directly inside the element.
  while (reader_->Read()) {
    const XmlNodeType type = reader_->NodeType();
    if (type == XmlNodeType::EndElement && reader_->Depth() == depth) break;
    if (type == XmlNodeType::Text || type == XmlNodeType::CData ||
        type == XmlNodeType::SignificantWhitespace)
      text += reader_->ValueUtf8();
  }
  if (normalise && !preserve) NormaliseUtf8(text);
}

void XlsxPartWalker::NormaliseUtf8(std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  if (b > 0 || e < text.size()) {
    // The tail goes first: the end index counts from the original start and would be wrong once
    // the front is erased.
    text.erase(e);
    text.erase(0, b);
  }
  // Characters are replaced one for one, so runs of blanks keep their length and a carriage return
  // inside stays: " a\tb\n" becomes "a b".
  for (char& c : text)
    if (c == '\t' || c == '\n') c = ' ';
}

// The UTF-16 twin of NormaliseUtf8; the two must keep the same rules, or Text and TextWithChildren
// would normalise differently.
String XlsxPartWalker::Normalise(String text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  String out = text.substr(b, e - b);
  for (char16_t& c : out)
    if (c == u'\t' || c == u'\n') c = u' ';
  return out;
}

// Attr, and AttrView or HasAttr with a prefixed name, fill the same buffer. Copy the text before
// reading another attribute if both are needed.
const std::string* XlsxPartWalker::AttrUtf8(std::string_view name) const {
  return reader_->GetAttributeUtf8(name, scratch_) ? &scratch_ : nullptr;
}

// An absent attribute and an empty one both give an empty string; HasAttr or AttrUtf8 tells them
// apart.
String XlsxPartWalker::Attr(std::string_view name) const {
  const std::string* v = AttrUtf8(name);
  return v ? core::U16(*v) : String();
}

String XlsxPartWalker::AttrNs(std::string_view localName, StringView namespaceUri) const {
  return reader_->GetAttribute(core::U16(std::string(localName)), namespaceUri);
}

// A name without a prefix is the attribute's local name in no namespace, so it is looked up
// as that and its value read where it is, without a copy.
bool XlsxPartWalker::AttrView(std::string_view name, std::string_view& value) const {
  // "xmlns" has no prefix, yet XML namespaces place it in a namespace of its own, so a lookup in
  // no namespace would miss it.
  if (name.find(':') == std::string_view::npos && name != "xmlns")
    return reader_->GetAttributeUtf8(name, std::string_view(), value);
  const std::string* v = AttrUtf8(name);
  value = v ? std::string_view(*v) : std::string_view();
  return v != nullptr;
}

bool XlsxPartWalker::HasAttr(std::string_view name) const {
  std::string_view value;
  return AttrView(name, value);
}

// The fallback covers both an absent attribute and one whose text is no integer.
int32_t XlsxPartWalker::AttrInt(std::string_view name, int32_t fallback) const {
  std::string_view v;
  return AttrView(name, v) ? XlsxParseIntUtf8(v, fallback) : fallback;
}

double XlsxPartWalker::AttrFloat(std::string_view name, double fallback) const {
  double value = 0;
  std::string_view v;
  return AttrView(name, v) && XlsxParseFloatUtf8(v, value) ? value : fallback;
}

// The fallback stands only for an absent attribute. One that is present but empty or unreadable
// gives false, even when the fallback is true.
bool XlsxPartWalker::AttrBool(std::string_view name, bool fallback) const {
  std::string_view v;
  return AttrView(name, v) ? XlsxParseBoolUtf8(v, false) : fallback;
}

// Ask this after the walk: the loops also end when the reader stops on an error, and the text or
// children gathered until then are returned as usual.
bool XlsxPartWalker::Failed() const {
  return reader_->ReadState() == platform::storage::XmlReadState::Error;
}

String XlsxPartWalker::ErrorMessage() const {
  return reader_->ErrorMessage();
}

int64_t XlsxPartWalker::BytesConsumed() const {
  return reader_->BytesConsumed();
}

// ---- Written values ------------------------------------------------------------------------

const char* XlsxBoolText(bool v) {
  return v ? "true" : "false";
}

std::string XlsxMeasureText(double v) {
  return core::U8(core::FloatToStr(v));
}

String XlsxAreaText(const Area& area) {
  String out;
  SpreadSheetReferenceAsString::Build(out, u"", area, false, 0, 0);
  return out;
}

String XlsxCellText(int32_t row, int32_t column) {
  // Area takes the column before the row, the reverse of this function's parameters; the one cell
  // serves as both corners.
  return XlsxAreaText(Area{column, row, column, row});
}

// Undoes the byte order of DecodeColor: 0x0000FF, which is red, is written "FFFF0000". Bits above
// the lower 24 are dropped and the alpha is always FF.
std::string XlsxColorHex(Color color) {
  const uint32_t rgb = static_cast<uint32_t>(color) & 0xFFFFFF;
  char buf[16];
  std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return buf;
}

String XlsxWithoutEquals(String text) {
  if (!text.empty() && text[0] == u'=') text.erase(0, 1);
  return text;
}

namespace {

// Without xml:space, a normalising read would trim blanks at the ends and turn an inner line feed
// into a space, so such texts have to be marked.
bool NeedsPreserve(StringView text) {
  if (text.empty()) return false;
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  if (blank(text.front()) || blank(text.back())) return true;
  return text.find_first_of(u"\r\n") != StringView::npos;
}

}  // namespace

void XlsxWriteTextElement(platform::storage::XmlStreamWriter& w, std::string_view name,
                          StringView text) {
  w.StartElement(name);
  if (!text.empty()) {
    // The attribute belongs to the start tag and must be written before any text. The test looks
    // at the raw text, before escapes replace characters in it.
    if (NeedsPreserve(text)) w.WriteAttributeAscii("xml:space", "preserve");
    w.WriteText(platform::storage::XmlConvert::EncodeEscapes(text));
  }
  w.EndElement();
}

}  // namespace qv::sheet
