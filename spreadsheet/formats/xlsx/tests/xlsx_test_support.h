// Small XLSX packages built in the tests, their parts read back, and a fixture holding a
// workbook that loads and saves them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet::xlsx_test {

using Parts = std::map<std::string, std::string>;

// Turns the library's UTF-16 text into a UTF-8 std::string, so that names, cell text and formulas
// can be compared directly with plain literals in a test.
inline std::string N(StringView s) {
  return core::U8(String(s));
}

// Parts is an ordered map, so entries go into the archive sorted by name and the same parts are
// written in the same order on each run.
inline std::vector<uint8_t> Zip(const Parts& parts) {
  core::MemoryStream stream;
  {
    // The inner block ends the writer's life before the stream's bytes are taken. A ZIP archive
    // ends with its central directory, so bytes read before the writer has finished would not open
    // as a package.
    platform::storage::ZipArchiveWriter zip(stream);
    for (const auto& [name, text] : parts)
      zip.AddEntry(
          core::U16(name),
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    zip.Close();
  }
  return stream.Data();
}

// The reverse of Zip, for looking at what Save produced. Contents are copied byte for byte, so a
// binary part such as a picture also fits in its string; if two entries share a name, the later
// one is kept.
inline std::map<std::string, std::string> Unzip(const std::vector<uint8_t>& bytes) {
  platform::storage::ZipArchiveReader zip{std::vector<uint8_t>(bytes)};
  std::map<std::string, std::string> out;
  for (int32_t i = 0; i < static_cast<int32_t>(zip.Entries().size()); ++i) {
    const std::vector<uint8_t> data = zip.Extract(i);
    out[N(zip.Entries()[static_cast<size_t>(i)].Name)] = std::string(data.begin(), data.end());
  }
  return out;
}

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The body is pasted in verbatim and must already be well-formed, escaped XML. The r prefix is
// declared here so that a body can use attributes such as r:id.
inline std::string Sheet(const std::string& body) {
  return std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">" + body +
         "</worksheet>";
}

// A package of one worksheet ("Sheet1") whose parts the case may replace or add to.
inline Parts Package(const std::string& sheetBody, Parts extra = {}) {
  Parts parts;
  parts["[Content_Types].xml"] =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
  parts["_rels/.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  parts["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                             kRelNs +
                             "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "</sheets></workbook>";
  // The optional relationships are added only when the case supplies the part under exactly that
  // name, so the default package does not point at parts it lacks. A part with any other name
  // needs its own relationships entry in extra.
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
  if (extra.count("xl/styles.xml"))
    rels +=
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/styles\" Target=\"styles.xml\"/>";
  // This target starts at the package root, while the others are relative to xl/, the folder of
  // workbook.xml. Both forms of target are thus exercised by a package with shared strings.
  if (extra.count("xl/sharedStrings.xml"))
    rels +=
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
  if (extra.count("xl/theme/theme1.xml"))
    rels +=
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/theme\" Target=\"theme/theme1.xml\"/>";
  parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
  parts["xl/worksheets/sheet1.xml"] = Sheet(sheetBody);
  // Copied last so that the case wins. An extra named xl/worksheets/sheet1.xml replaces the sheet
  // built from sheetBody, and one named xl/_rels/workbook.xml.rels replaces the relationships
  // assembled above.
  for (auto& [name, text] : extra) parts[name] = text;
  return parts;
}

inline std::string Styles(const std::string& body) {
  return std::string("<styleSheet xmlns=\"") + kMainNs + "\">" + body + "</styleSheet>";
}

inline std::string Strings(const std::string& body) {
  return std::string("<sst xmlns=\"") + kMainNs + "\">" + body + "</sst>";
}

class XlsxTest : public ::testing::Test {
 public:
  // GoogleTest calls this once before the first test of the suite, whereas SetUp runs before each
  // test and gives it a new workbook.
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { book.CreateNew(); }

  void Load(const Parts& parts) { Load(book, Zip(parts)); }
  // Takes the workbook as a parameter so that a case can save one workbook and load the bytes into
  // another, as in Load(other, Save(book)).
  static void Load(CustomSpreadSheet& b, const std::vector<uint8_t>& bytes) {
    core::MemoryStream stream(bytes);
    b.LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
  }
  static std::vector<uint8_t> Save(CustomSpreadSheet& b, const SpreadSheetCustomFormat& format =
                                                             SpreadSheetXLSXFormat::Instance()) {
    core::MemoryStream stream;
    b.SaveToStream(stream, &format);
    return stream.Data();
  }
  // The sheet at i must exist and be a table view, because the result of the cast is dereferenced
  // without a check.
  SpreadSheetTableView& S(int32_t i = 0) {
    return *dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
  }
  // The reference must be valid, since the parser's result is not looked at. Callers should expect
  // a null cell, as Formula does.
  SpreadSheetCell* C(const char* ref, int32_t sheet = 0) {
    int32_t row = 0, column = 0;
    XlsxParseCellReference(core::U16(ref), row, column);
    return S(sheet).GetCell(row, column);
  }
  // A missing cell and a cell without a formula both give "(none)", so a failed expectation prints
  // a readable difference instead of stopping on a null pointer.
  std::string Formula(const char* ref) {
    SpreadSheetCell* cell = C(ref);
    return cell && cell->IsFormula() ? N(cell->GetAsFormula()->AsText()) : "(none)";
  }

  CustomSpreadSheet book;
};

}  // namespace qv::sheet::xlsx_test
