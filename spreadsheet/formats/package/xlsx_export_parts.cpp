// The exports' XLSX parts: item lists, the style sheet with its palette, the fixed parts.
#include "spreadsheet/formats/package/xlsx_export_parts.h"

#include <charconv>
#include <initializer_list>
#include <utility>

#include "spreadsheet/values/cell_references.h"

namespace qv::sheet {

namespace {

// Builds the markup of an XLSX package's fixed parts, style sheet and cell references as strings.
// A style sheet is gathered first: the item lists and the palette hand out zero-based positions
// for other markup to refer to, and Part then writes everything at once. The functions whose names
// end in Start leave elements open, so the caller appends the children and the closing text.
// Names, types, targets and items are inserted without XML escaping and must arrive ready as
// markup.
constexpr size_t kPaletteSize = 56;
constexpr char kPackageRelationships[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// A prefix ending in a dot; XlsxWorkbookOverrides completes it, for example with "styles+xml".
constexpr char kSpreadsheetTypes[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

void AppendNumber(std::string& out, int64_t value) {
  // The longest int64_t, -9223372036854775808, takes 20 characters, so the conversion always fits
  // and its error code needs no check.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

// The sum of the four bytes of a ^ b: 0 for equal colours.
uint32_t PaletteDistance(uint32_t a, uint32_t b) {
  // Differing bits are weighed, not the numeric gap: 0x80 against 0x7F gives 0xFF, a distance of
  // 255, though the values are neighbours. The sum is at most 4 * 255 = 1020.
  const uint32_t x = a ^ b;
  return (x & 0xFF) + ((x >> 8) & 0xFF) + ((x >> 16) & 0xFF) + ((x >> 24) & 0xFF);
}

}  // namespace

int32_t XlsxItemList::Add(std::string_view item) {
  if (const auto it = index_.find(item); it != index_.end()) return it->second;
  // Taken before the item is appended, so it equals the item's position; the first item gets 0.
  const int32_t index = Count();
  // The map owns a copy of the text as its key, so growth of items_ cannot leave a key dangling.
  index_.emplace(item, index);
  items_.emplace_back(item);
  return index;
}

void XlsxItemList::Clear() {
  // Both containers must be emptied together: an entry left in index_ would give the position of
  // an item no longer in items_.
  items_.clear();
  index_.clear();
}

void XlsxExportStyles::AddDefaults() {
  // Call this before adding other items: the formats here name font 0 and fill 0, which are the
  // defaults below only when the lists start empty.
  CellStyleXfs.Add(
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment "
      "horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>");
  CellXfs.Add(
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"><alignment "
      "horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>");
  // Excel reserves the first two fills for "none" and "gray125", so these two must take positions
  // 0 and 1 and an export's own fills start at 2.
  Fills.Add("<fill><patternFill patternType=\"none\"/></fill>");
  Fills.Add("<fill><patternFill patternType=\"gray125\"/></fill>");
  Fonts.Add("<font><sz val=\"12\"/><color rgb=\"FF000000\"/><name val=\"Arial\"/></font>");
}

int32_t XlsxExportStyles::AddColor(uint32_t bgr) {
  int32_t best = -1;
  uint32_t bestDistance = 0;
  for (size_t i = 0; i < colors_.size(); ++i) {
    const uint32_t d = PaletteDistance(colors_[i], bgr);
    // An equal colour ends the search at once, so a full palette still gives exact matches.
    if (d == 0) return static_cast<int32_t>(i);
    // The strict comparison keeps the earlier of two equally near entries.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = d;
    }
  }
  // The nearest entry counts only once the palette is full. With 0x000000 at 0 and 0xFFFFFF at 1,
  // 0xFEFFFF then gives 1: its distance to white is 1, to black 254 + 255 + 255 = 764.
  if (best >= 0 && colors_.size() >= kPaletteSize) return best;
  colors_.push_back(bgr);
  return static_cast<int32_t>(colors_.size() - 1);
}

std::string XlsxExportStyles::Part() const {
  std::string part =
      std::string(kXlsxXmlDeclaration) + "<styleSheet xmlns=\"" + kXlsxMainNamespace + "\">";
  // The order is fixed by the format's schema, which also puts the cell styles, table styles and
  // colours after these sections.
  const std::pair<const char*, const XlsxItemList*> sections[] = {{"numFmts", &NumFmts},
                                                                  {"fonts", &Fonts},
                                                                  {"fills", &Fills},
                                                                  {"borders", &Borders},
                                                                  {"cellStyleXfs", &CellStyleXfs},
                                                                  {"cellXfs", &CellXfs}};
  for (const auto& [name, list] : sections) {
    part += std::string("<") + name + " count=\"";
    // An empty list still gets its section, with a count of 0.
    AppendNumber(part, list->Count());
    part += "\">";
    for (const std::string& item : list->Items()) part += item + "\r\n";
    part += std::string("</") + name + ">";
  }
  part +=
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
      "defaultPivotStyle=\"PivotStyleLight16\"/><colors><indexedColors>";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const uint32_t bgr : colors_) {
    part += "<rgbColor rgb=\"FF";
    // Red is the lowest byte here but comes first after the alpha in the markup: 0x0080FF yields
    // FF, 80, 00 and is written as FFFF8000. The top byte is not written; alpha is always FF.
    for (const uint32_t byte : {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF}) {
      part += kHex[byte >> 4];
      part += kHex[byte & 15];
    }
    part += "\"/>";
  }
  return part + "</indexedColors></colors></styleSheet>";
}

void XlsxExportStyles::Clear() {
  // Positions handed out earlier no longer hold after this, and AddDefaults has to run again
  // before the lists are refilled.
  for (XlsxItemList* list : {&NumFmts, &Fonts, &Fills, &Borders, &CellStyleXfs, &CellXfs})
    list->Clear();
  colors_.clear();
}

std::string XlsxContentTypesStart(bool emf) {
  std::string part = std::string(kXlsxXmlDeclaration) +
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                     "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Default Extension=\"rels\" "
                     "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
  // A default goes by file extension, so one entry covers all EMF pictures without an override for
  // each.
  if (emf) part += "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>";
  return part;
}

std::string XlsxOverride(std::string_view partName, std::string_view contentType) {
  return std::string("<Override PartName=\"").append(partName) + "\" ContentType=\"" +
         std::string(contentType) + "\"/>";
}

std::string XlsxWorkbookOverrides() {
  const std::string types = kSpreadsheetTypes;
  // Worksheets are not covered: each one needs its own XlsxOverride with
  // kXlsxWorksheetContentType.
  return XlsxOverride("/xl/styles.xml", types + "styles+xml") +
         XlsxOverride("/xl/workbook.xml", types + "sheet.main+xml") +
         XlsxOverride("/xl/sharedStrings.xml", types + "sharedStrings+xml") +
         XlsxOverride("/docProps/core.xml",
                      "application/vnd.openxmlformats-package.core-properties+xml");
}

std::string XlsxRelationship(std::string_view id, std::string_view type, std::string_view target) {
  // A relative target is resolved from the folder of the part that owns the relationship:
  // "styles.xml" in the workbook's list means xl/styles.xml. Override part names are absolute and
  // start with a slash.
  return std::string("<Relationship Id=\"").append(id) + "\" Type=\"" + std::string(type) +
         "\" Target=\"" + std::string(target) + "\"/>";
}

std::string XlsxRootRelationships() {
  return std::string(kXlsxXmlDeclaration) + "<Relationships xmlns=\"" + kPackageRelationships +
         "\">" +
         XlsxRelationship("rId4000_", std::string(kXlsxRelationshipsNamespace) + "/officeDocument",
                          "xl/workbook.xml") +
         XlsxRelationship("rId5000_",
                          std::string(kPackageRelationships) + "/metadata/core-properties",
                          "docProps/core.xml") +
         kXlsxRelationshipsEnd;
}

std::string XlsxWorkbookStart() {
  // The r namespace is declared because each sheet element names its relationship through an r:id
  // attribute.
  return std::string(kXlsxXmlDeclaration) + "<workbook xmlns=\"" + kXlsxMainNamespace +
         "\" xmlns:r=\"" + kXlsxRelationshipsNamespace +
         "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
         "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"0\" "
         "yWindow=\"0\" windowWidth=\"15480\" windowHeight=\"8190\" tabRatio=\"400\" "
         "firstSheet=\"0\" activeTab=\"0\"/></bookViews><sheets>";
}

std::string XlsxWorkbookRelationshipsStart() {
  const std::string base = kXlsxRelationshipsNamespace;
  // Ids must be unique within one relationships part, so the sheets added by the caller must not
  // use rId1000_ or rId3000_.
  return std::string(kXlsxXmlDeclaration) + "<Relationships xmlns=\"" + kPackageRelationships +
         "\">" + XlsxRelationship("rId1000_", base + "/styles", "styles.xml") +
         XlsxRelationship("rId3000_", base + "/sharedStrings", "sharedStrings.xml");
}

std::string XlsxWorksheetStart(std::string_view dimension) {
  return std::string(kXlsxXmlDeclaration) + "<worksheet xmlns=\"" + kXlsxMainNamespace +
         "\" xmlns:r=\"" + kXlsxRelationshipsNamespace + "\"><dimension ref=\"" +
         std::string(dimension) +
         "\"/><sheetViews><sheetView showGridLines=\"1\" workbookViewId=\"0\"/></sheetViews>";
}

std::string XlsxSharedStringsStart(int64_t count, int64_t uniqueCount) {
  std::string part =
      std::string(kXlsxXmlDeclaration) + "<sst xmlns=\"" + kXlsxMainNamespace + "\" count=\"";
  // Three cells sharing two texts give a count of 3 and a uniqueCount of 2.
  AppendNumber(part, count);
  part += "\" uniqueCount=\"";
  AppendNumber(part, uniqueCount);
  return part + "\">";
}

namespace {

// The column's letters as the spreadsheet's references write them (ASCII).
void AppendColumnLetters(std::string& out, int32_t column) {
  // The names hold only ASCII letters, so narrowing each UTF-16 unit to a char loses nothing.
  for (const char16_t c : SpreadSheetColumnReferences::NameByIndex(column, false))
    out += static_cast<char>(c);
}

}  // namespace

void XlsxAppendCellRef(std::string& out, int32_t column, int64_t row) {
  // The column counts from 0 but the row is written as given, from 1: column 26 and row 10 give
  // AA10.
  AppendColumnLetters(out, column);
  AppendNumber(out, row);
}

std::string XlsxColumnLetters(int32_t column) {
  std::string letters;
  AppendColumnLetters(letters, column);
  return letters;
}

}  // namespace qv::sheet
