// The parts of an XLSX package that the slice and report exports write as markup of their
// own, each with its own mapping of cells and styles: the fixed parts' texts, the style
// sheet's sections over an indexed palette, the shared strings' frame and cell references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::sheet {

inline constexpr char kXlsxXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline constexpr char kXlsxMainNamespace[] =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr char kXlsxRelationshipsNamespace[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char kXlsxWorksheetContentType[] =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr char kXlsxWorksheetRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
// The colours (0x00BBGGRR) an export's palette starts with.
inline constexpr uint32_t kXlsxDefaultPalette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                   0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
// The first id of the number formats an export defines.
inline constexpr int32_t kXlsxFirstCustomNumFmt = 166;

// Markup items in insertion order, each held once (equal byte for byte); adding gives the
// item's position.
class XlsxItemList {
 public:
  int32_t Add(std::string_view item);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const std::string& Item(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  const std::vector<std::string>& Items() const { return items_; }
  void Clear();

 private:
  // Looked up by the item's view, so that a present item costs no copy.
  struct ItemHash {
    using is_transparent = void;
    size_t operator()(std::string_view item) const { return std::hash<std::string_view>()(item); }
  };
  std::vector<std::string> items_;
  std::unordered_map<std::string, int32_t, ItemHash, std::equal_to<>> index_;
};

// The style sheet of an export: the sections of number formats, fonts, fills, borders and
// cell formats (each item written once, in order) and a palette of at most 56 colours.
class XlsxExportStyles {
 public:
  XlsxItemList NumFmts, Fonts, Fills, Borders, CellStyleXfs, CellXfs;

  // The cell formats, fills and font every export starts from; adding them again changes
  // nothing. The palette's first colours (kXlsxDefaultPalette) each export adds through its
  // own mapping of colours.
  void AddDefaults();
  // The palette index of a colour (0x00BBGGRR): an equal entry's, else a new entry while
  // the palette has room, else the nearest (least sum of the bytes of the two colours'
  // exclusive or; the first of equals).
  int32_t AddColor(uint32_t bgr);
  const std::vector<uint32_t>& Colors() const { return colors_; }
  // The whole part: declaration, the sections with their counts (each item followed by
  // CR LF), the one cell style and the palette as opaque colours.
  std::string Part() const;
  void Clear();

 private:
  std::vector<uint32_t> colors_;
};

// [Content_Types].xml up to its overrides: the defaults for XML and relationships parts,
// and for EMF pictures with `emf`.
std::string XlsxContentTypesStart(bool emf);
// The overrides of the styles, workbook, shared strings and core properties parts.
std::string XlsxWorkbookOverrides();
std::string XlsxOverride(std::string_view partName, std::string_view contentType);
inline constexpr char kXlsxContentTypesEnd[] = "</Types>";
// _rels/.rels: the workbook and the core properties.
std::string XlsxRootRelationships();
// xl/workbook.xml up to its sheets, and its end after them.
std::string XlsxWorkbookStart();
inline constexpr char kXlsxWorkbookEnd[] = "</sheets><calcPr calcId=\"124519\"/></workbook>";
// xl/_rels/workbook.xml.rels up to the sheets' relationships: the styles and the shared
// strings.
std::string XlsxWorkbookRelationshipsStart();
std::string XlsxRelationship(std::string_view id, std::string_view type, std::string_view target);
inline constexpr char kXlsxRelationshipsEnd[] = "</Relationships>";
// A worksheet up to its columns or data: the namespaces, the used range ("A1:" and the
// bottom right cell) and the sheet view.
std::string XlsxWorksheetStart(std::string_view dimension);
// xl/sharedStrings.xml up to its items: the number of string cells and of items.
std::string XlsxSharedStringsStart(int64_t count, int64_t uniqueCount);
inline constexpr char kXlsxPlainItemStart[] = "<si><t xml:space=\"preserve\">";
inline constexpr char kXlsxPlainItemEnd[] = "</t></si>";
inline constexpr char kXlsxSharedStringsEnd[] = "</sst>";

// Appends a cell reference of a column from 0 and a row from 1 ("A1").
void XlsxAppendCellRef(std::string& out, int32_t column, int64_t row);
// The letters of a column from 0 ("A", "Z", "AA").
std::string XlsxColumnLetters(int32_t column);

}  // namespace qv::sheet
