// The package layer of XLSX: relationships, part names, the namespaces and types of
// ECMA-376, value conversions, and the walk of one XML part read straight from its entry
// (element by element, unknown subtrees skipped, a malformed part reported).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/storage/xml_reader.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

namespace xlsx_ns {
inline constexpr char16_t kMain[] = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr char16_t kRelationships[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char16_t kPackageRelationships[] =
    u"http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr char16_t kContentTypes[] =
    u"http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr char16_t kDrawingMain[] = u"http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr char16_t kCoreProperties[] =
    u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr char16_t kExtendedProperties[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
inline constexpr char16_t kDublinCore[] = u"http://purl.org/dc/elements/1.1/";
inline constexpr char16_t kDublinCoreTerms[] = u"http://purl.org/dc/terms/";
inline constexpr char16_t kDublinCoreTypes[] = u"http://purl.org/dc/dcmitype/";
inline constexpr char16_t kSchemaInstance[] = u"http://www.w3.org/2001/XMLSchema-instance";
}  // namespace xlsx_ns

namespace xlsx_rel {
inline constexpr char16_t kOfficeDocument[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr char16_t kCoreProperties[] =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// The main part of a Strict Open XML package.
inline constexpr char16_t kStrictOfficeDocument[] =
    u"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
inline constexpr char16_t kExtendedProperties[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr char16_t kWorksheet[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr char16_t kSharedStrings[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr char16_t kStyles[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr char16_t kTheme[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr char16_t kExternalLink[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink";
inline constexpr char16_t kExternalLinkPath[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath";
inline constexpr char16_t kHyperlink[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr char16_t kImage[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr char16_t kDrawing[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr char16_t kComments[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr char16_t kVmlDrawing[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
inline constexpr char16_t kChartsheet[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";
inline constexpr char16_t kPivotTable[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable";
inline constexpr char16_t kVbaProject[] =
    u"http://schemas.microsoft.com/office/2006/relationships/vbaProject";
}  // namespace xlsx_rel

namespace xlsx_type {
inline constexpr char16_t kRelationships[] =
    u"application/vnd.openxmlformats-package.relationships+xml";
inline constexpr char16_t kWorkbook[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr char16_t kTemplate[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr char16_t kWorksheet[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr char16_t kSharedStrings[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr char16_t kStyles[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr char16_t kExternalLink[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml";
inline constexpr char16_t kCoreProperties[] =
    u"application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr char16_t kExtendedProperties[] =
    u"application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr char16_t kVml[] = u"application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr char16_t kComments[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr char16_t kDrawing[] = u"application/vnd.openxmlformats-officedocument.drawing+xml";
}  // namespace xlsx_type

struct XLSXRelationship {
  String ID;
  String Mode;
  String Target;
  String TargetType;
};

class XLSXRelationships {
 public:
  // A new id "rId" + (count + 1).
  String AddNew(StringView target, StringView type, StringView mode = {});
  // The entry of the id (ignoring case) takes the values; new when none.
  void AddOrUpdate(StringView id, StringView target, StringView mode, StringView type);
  const XLSXRelationship* Find(StringView id) const;
  const XLSXRelationship* FindByTarget(StringView target) const;
  const XLSXRelationship* FindByType(StringView type) const;
  // "The %s is not registered" for a target not in the list.
  String GetIdByTarget(StringView target) const;
  // Targets that are not external become relative to the folder (no leading "/").
  void ConvertToRelativePaths(StringView rootFolder);
  void Clear() { list_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  const XLSXRelationship& GetItem(int32_t index) const { return list_[static_cast<size_t>(index)]; }

 private:
  std::vector<XLSXRelationship> list_;
};

class XLSXUtils {
 public:
  // xl/workbook.xml gives xl/_rels/workbook.xml.rels; the empty name _rels/.rels.
  static String GetRelsFileNameForFile(StringView partName);
  // RRGGBB, one alpha digit and RRGGBB, or AARRGGBB (a leading non-hex character dropped,
  // short texts padded with zeros) as a model colour.
  static Color DecodeColor(StringView text);
  static int32_t DecodeColorAlpha(int32_t v);
  static int32_t EncodeColorAlpha(int32_t a);
  static double DecodePercents(int32_t v) { return v / 1000.0; }
  static int32_t EncodePercents(double x) { return static_cast<int32_t>(x * 1000); }
  static int32_t DecodePositiveFixedAngle(int64_t v);
  static int64_t EncodePositiveFixedAngle(int32_t degrees);
  // A relationship target as a part name from its owner's folder: "/" drops, "/../" steps
  // are removed, backslashes are "/".
  static String ResolveTarget(StringView rootPath, StringView target, bool external);
  // A part name relative to a folder ("xl/worksheets/" and "xl/drawings/d.xml" give
  // "../drawings/d.xml").
  static String MakeRelative(StringView rootFolder, StringView partName);
};

// Integers, reals and Booleans of attribute texts (invariant form); the default for what
// does not parse.
int32_t XlsxParseInt(StringView text, int32_t fallback);
double XlsxParseFloatOr(StringView text, double fallback);
bool XlsxParseFloat(StringView text, double& value);
bool XlsxParseBool(StringView text, bool fallback);
// The same over UTF-8 (ASCII) texts.
int32_t XlsxParseIntUtf8(std::string_view text, int32_t fallback);
bool XlsxParseFloatUtf8(std::string_view text, double& value);
bool XlsxParseBoolUtf8(std::string_view text, bool fallback);
int32_t XlsxParseColumnOfReferenceUtf8(std::string_view text);
// The shortest text that reads back to the same double ("." as the separator).
std::string XlsxFloatText(double value);
// Written values: "true" or "false"; a measure with up to 15 significant digits; an area
// or cell in A1 form without "$"; a colour as "FF" and its red, green and blue in hex.
const char* XlsxBoolText(bool v);
std::string XlsxMeasureText(double v);
String XlsxAreaText(const Area& area);
String XlsxCellText(int32_t row, int32_t column);
std::string XlsxColorHex(Color color);
// A formula's text as files hold it: without its leading "=".
String XlsxWithoutEquals(String text);
// An element of user text: xml:space when needed, characters XML cannot hold as escapes.
void XlsxWriteTextElement(platform::storage::XmlStreamWriter& w, std::string_view name,
                          StringView text);
// A cell reference ("B3") without "$"; false when the text is none.
bool XlsxParseCellReference(StringView text, int32_t& row, int32_t& column);
// Column letters only; -1 when the text starts with none.
int32_t XlsxParseColumnOfReference(StringView text);

// The walk of one XML part. Each visit leaves the reader on the element's last node (its
// end tag, or the element itself when empty), so visits nest without lookahead.
class XlsxPartWalker {
 public:
  XlsxPartWalker(std::vector<uint8_t> bytes, String partName);
  // Over bytes a source gives as the walk goes (`size` the part's, for progress).
  XlsxPartWalker(platform::storage::XmlReader::Source source, int64_t size, String partName);
  const String& PartName() const { return partName_; }
  platform::storage::XmlReader& Xml() { return *reader_; }
  // Onto the root element; false when the part has none.
  bool ReadRoot();
  // Each child element of the current one, by its local name (UTF-8); the callback visits
  // it (ForEachChild, Text or Skip) or leaves it to be skipped.
  template <class OnChild>
  void ForEachChild(OnChild&& onChild);
  // The text of the current element; normalised: blanks at both ends removed and tabs and
  // line feeds inside turned into spaces (unless xml:space="preserve" holds).
  String Text(bool normalise);
  // The same in UTF-8, in a buffer of the walker's (valid until its next text read).
  const std::string& TextUtf8(bool normalise);
  // The same, with the element children given to the callback as ForEachChild does.
  template <class OnChild>
  String TextWithChildren(bool normalise, OnChild&& onChild);
  // The same in UTF-8, in a buffer of the walker's valid until the next such read.
  template <class OnChild>
  const std::string& TextWithChildrenUtf8(bool normalise, OnChild&& onChild);
  // Blanks at both ends removed, tabs and line feeds inside turned into spaces.
  static String Normalise(String text);
  static void NormaliseUtf8(std::string& text);
  void Skip();
  String Attr(std::string_view name) const;
  // The attribute's UTF-8 text in a buffer of the walker's, valid until the next attribute
  // is read; none when absent.
  const std::string* AttrUtf8(std::string_view name) const;
  // The same as a view, valid until the next move (or the next AttrUtf8 for a prefixed name);
  // false when absent.
  bool AttrView(std::string_view name, std::string_view& value) const;
  String AttrNs(std::string_view localName, StringView namespaceUri) const;
  bool HasAttr(std::string_view name) const;
  int32_t AttrInt(std::string_view name, int32_t fallback) const;
  double AttrFloat(std::string_view name, double fallback) const;
  bool AttrBool(std::string_view name, bool fallback) const;
  String Prefix() const { return reader_->Prefix(); }
  // Whether the walk met malformed XML (the message names the part and line).
  bool Failed() const;
  String ErrorMessage() const;
  int64_t BytesConsumed() const;
  int64_t Size() const { return size_; }

 private:
  // The text of the current element into `text`, as Text reads it.
  void TextInto(bool normalise, std::string& text);

  String partName_;
  std::unique_ptr<platform::storage::XmlReader> reader_;
  int64_t size_ = 0;
  bool preserveSpace_ = false;
  mutable std::string scratch_;
  std::string textScratch_;
};

template <class OnChild>
void XlsxPartWalker::ForEachChild(OnChild&& onChild) {
  using platform::storage::XmlNodeType;
  platform::storage::XmlReader& r = *reader_;
  if (r.NodeType() != XmlNodeType::Element || r.IsEmptyElement()) return;
  const int32_t depth = r.Depth();
  while (r.Read()) {
    const XmlNodeType type = r.NodeType();
    if (type == XmlNodeType::EndElement && r.Depth() == depth) return;
    if (type != XmlNodeType::Element) continue;
    const int32_t childDepth = r.Depth();
    onChild(r.LocalNameUtf8());
    // A child the callback did not visit is skipped with its subtree.
    if (r.ReadState() != platform::storage::XmlReadState::Interactive) return;
    if (r.Depth() == childDepth && r.NodeType() == XmlNodeType::Element && !r.IsEmptyElement())
      Skip();
  }
}

template <class OnChild>
String XlsxPartWalker::TextWithChildren(bool normalise, OnChild&& onChild) {
  using platform::storage::XmlNodeType;
  platform::storage::XmlReader& r = *reader_;
  if (r.NodeType() != XmlNodeType::Element || r.IsEmptyElement()) return String();
  const bool preserve = r.GetAttribute(u"xml:space") == u"preserve";
  const int32_t depth = r.Depth();
  String text;
  while (r.Read()) {
    const XmlNodeType type = r.NodeType();
    if (type == XmlNodeType::EndElement && r.Depth() == depth) break;
    if (type == XmlNodeType::Text || type == XmlNodeType::CData ||
        type == XmlNodeType::SignificantWhitespace) {
      if (r.Depth() == depth + 1) text += r.Value();
      continue;
    }
    if (type != XmlNodeType::Element) continue;
    const int32_t childDepth = r.Depth();
    onChild(r.LocalNameUtf8());
    if (r.ReadState() != platform::storage::XmlReadState::Interactive) break;
    if (r.Depth() == childDepth && r.NodeType() == XmlNodeType::Element && !r.IsEmptyElement())
      Skip();
  }
  return normalise && !preserve ? Normalise(std::move(text)) : text;
}

template <class OnChild>
const std::string& XlsxPartWalker::TextWithChildrenUtf8(bool normalise, OnChild&& onChild) {
  using platform::storage::XmlNodeType;
  platform::storage::XmlReader& r = *reader_;
  textScratch_.clear();
  if (r.NodeType() != XmlNodeType::Element || r.IsEmptyElement()) return textScratch_;
  bool preserve = false;
  if (normalise) {
    const std::string* space = AttrUtf8("xml:space");
    preserve = space && *space == "preserve";
  }
  const int32_t depth = r.Depth();
  while (r.Read()) {
    const XmlNodeType type = r.NodeType();
    if (type == XmlNodeType::EndElement && r.Depth() == depth) break;
    if (type == XmlNodeType::Text || type == XmlNodeType::CData ||
        type == XmlNodeType::SignificantWhitespace) {
      if (r.Depth() == depth + 1) textScratch_ += r.ValueUtf8();
      continue;
    }
    if (type != XmlNodeType::Element) continue;
    const int32_t childDepth = r.Depth();
    onChild(r.LocalNameUtf8());
    if (r.ReadState() != platform::storage::XmlReadState::Interactive) break;
    if (r.Depth() == childDepth && r.NodeType() == XmlNodeType::Element && !r.IsEmptyElement())
      Skip();
  }
  if (normalise && !preserve) NormaliseUtf8(textScratch_);
  return textScratch_;
}

}  // namespace qv::sheet
