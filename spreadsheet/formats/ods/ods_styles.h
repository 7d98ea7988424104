// The style parts of an OpenDocument spreadsheet: a small element tree read from the pull
// reader, and the styles built from it: cell styles as interned handles, number styles as
// format codes, column, row and table styles, master pages and page layouts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/default_boolean.h"
#include "core/strings.h"
#include "spreadsheet/formats/ods/ods_drawings.h"
#include "spreadsheet/styles/cell_style_handles.h"

namespace qv::platform::storage {
class XmlReader;
}

namespace qv::sheet {

class SpreadSheetCustomReader;
class SpreadSheetTableItem;
class SpreadSheetTableView;

namespace ods {

inline constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view kStyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr std::string_view kFoNs =
    "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr std::string_view kNumberNs = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
inline constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr std::string_view kDrawNs = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
inline constexpr std::string_view kSvgNs =
    "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
inline constexpr std::string_view kXlinkNs = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kConfigNs = "urn:oasis:names:tc:opendocument:xmlns:config:1.0";
inline constexpr std::string_view kMetaNs = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
inline constexpr std::string_view kDcNs = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view kCalcExtNs =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// An element with its attributes and children; a text node is a child without a name.
struct Element {
  struct Attribute {
    std::string Ns, Local;
    core::String Value;
  };
  std::string Ns, Local;
  std::vector<Attribute> Attributes;
  core::String Text;  // a text node's text
  std::vector<Element> Children;

  bool IsText() const { return Local.empty(); }
  bool Is(std::string_view ns, std::string_view local) const { return Local == local && Ns == ns; }
  const core::String* Find(std::string_view ns, std::string_view local) const;
  bool Has(std::string_view ns, std::string_view local) const { return Find(ns, local); }
  // The attribute's value, empty when absent.
  core::String Attr(std::string_view ns, std::string_view local) const;
  const Element* Child(std::string_view ns, std::string_view local) const;
  // The text of the element and its descendants.
  core::String AllText() const;
};

// Reads the reader's current element and its subtree into a tree; the reader ends on the
// element's end. Raises the reader error when the document ends inside it.
Element ReadElement(platform::storage::XmlReader& xml);

struct TableItemStyle {
  bool AutoSize = false;  // the row's height fits its content; Size is the one stored
  int32_t Size = 0;       // pixels
  bool IsDefault() const { return Size <= 0; }
  void ApplyTo(SpreadSheetTableItem& item) const;
};

struct PageLayout {
  DefaultBoolean CenterHorz = DefaultBoolean::bDefault, CenterVert = DefaultBoolean::bDefault;
  DefaultBoolean GridLines = DefaultBoolean::bDefault, Headers = DefaultBoolean::bDefault;
  bool CommentsAtEnd = false;  // the page style prints the notes
  uint32_t FirstPageNumber = 0;
  uint8_t Orientation = 0;       // 0 default, 1 landscape, 2 portrait
  uint8_t PageOrder = 0;         // 0 default, 1 down then over, 2 over then down
  double Width = 0, Height = 0;  // inches
  int32_t Scale = 0;
  bool HasMargins = false;
  // Footer, header, bottom, left, right, top (inches); the first two when set.
  std::array<double, 6> Margins{};
  bool HasHeaderMargin = false, HasFooterMargin = false;
};

struct HeaderFooterText {
  bool Present = false;
  std::array<core::String, 3> Sections;  // left, centre, right
};

struct MasterPage {
  core::String DisplayName;
  // Common footer, common header, even pages footer, even pages header.
  std::array<HeaderFooterText, 4> Texts;
  const PageLayout* Layout = nullptr;
};

struct TableStyle {
  const MasterPage* PageStyle = nullptr;
  bool Visible = true;
  void ApplyTo(SpreadSheetTableView& sheet) const;
};

// Every style read from the style parts; cell styles are interned in the workbook.
class StyleSet {
 public:
  explicit StyleSet(SpreadSheetCustomReader& reader) : reader_(reader) {}
  ~StyleSet();
  StyleSet(const StyleSet&) = delete;
  StyleSet& operator=(const StyleSet&) = delete;

  // The root of "styles.xml": common styles, automatic styles, then master pages.
  void ReadStylesPart(const Element& root);
  // One container of styles ("office:styles", "office:automatic-styles").
  void ReadStyles(const Element& container);

  SpreadSheetCellStyleHandle* CellStyle(const core::String& name) const;
  const DrawingStyles& Drawing() const { return drawing_; }
  // The horizontal alignment of a paragraph style; false when it is unknown.
  bool ParagraphAlignment(const core::String& name, SpreadSheetDataAlignHorz& align) const;
  // Reads package entries (fill images).
  std::function<std::vector<uint8_t>(const core::String&)> ReadEntry;
  const TableItemStyle* ColumnStyle(const core::String& name) const;
  const TableItemStyle* RowStyle(const core::String& name) const;
  const TableStyle* FindTableStyle(const core::String& name) const;
  const core::String* DataFormat(const core::String& name) const;

  // A number style's format code (empty when it converts to nothing). A condition that
  // cannot be read or names no known style is left out, with a warning.
  static core::String NumberFormatCode(const Element& style,
                                       const std::map<core::String, core::String>& known,
                                       const std::function<void(core::StringView)>& warn = {});

 private:
  void ReadDefaultStyle(const Element& style);
  void ReadStyle(const Element& style);
  void ReadNumberStyle(const Element& style);
  void ReadMasterPage(const Element& page);
  void ReadPageLayout(const Element& layout);

  SpreadSheetCustomReader& reader_;
  std::map<core::String, SpreadSheetCellStyleHandle*> cellStyles_;
  std::map<core::String, core::String> dataFormats_;
  std::map<core::String, TableItemStyle> columnStyles_, rowStyles_;
  std::map<core::String, TableStyle> tableStyles_;
  std::map<core::String, PageLayout> pageLayouts_;
  std::map<core::String, MasterPage> masterPages_;
  std::map<core::String, SpreadSheetDataAlignHorz> paragraphStyles_;
  DrawingStyles drawing_;
  // Table styles name their master page; those read before the master pages are resolved
  // when the pages are.
  std::map<core::String, core::String> tableMasterNames_;
};

// Values in style attributes.
SpreadSheetDataAlignHorz StringToAlignHorz(core::StringView text);
SpreadSheetDataAlignVert StringToAlignVert(core::StringView text);
SpreadSheetCellBorderStyle StringToBorderStyle(core::StringView width, core::StringView style);
Color StringToColor(core::StringView text);
int32_t StringToSize(core::StringView text);
double StringToInches(core::StringView text);
int32_t StringToFontSize(core::StringView text);
int32_t StringToPercents(core::StringView text);
bool IsBoldFontStyle(core::StringView text);

}  // namespace ods
}  // namespace qv::sheet
