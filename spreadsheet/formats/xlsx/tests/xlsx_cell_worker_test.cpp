// A worksheet's cells walked on a worker: the workbook, its warnings and its errors are those
// of the walk on the reading thread, whatever the batch size and wherever the XML breaks off.
#include <gtest/gtest.h>

#include <limits>

#include "spreadsheet/formats/xlsx/tests/xlsx_test_support.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"

namespace qv::sheet::xlsx_test {
namespace {

// Rows and cells of every shape the walk tells apart.
const char* const kEveryShape =
    "<sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"1\" max=\"2\" width=\"12\"/></cols>"
    "<sheetData>"
    "<row r=\"1\" ht=\"20\" customHeight=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\" t=\"s\">"
    "<v>1</v></c><c r=\"C1\" t=\"s\"><v>9</v></c><c r=\"D1\" t=\"b\"><v>1</v></c>"
    "<c r=\"E1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"F1\" t=\"e\"><v>#NOPE</v></c></row>"
    "<row r=\"2\" hidden=\"1\" outlineLevel=\"1\"><c r=\"A2\" t=\"str\"><v>  two  </v></c>"
    "<c r=\"B2\" t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"inlineStr\"><v>x<is><t>in v"
    "</t></is></v></c><c r=\"D2\" t=\"d\"><v>2024-02-29</v></c><c r=\"E2\" t=\"zz\"><v>7</v>"
    "</c><c r=\"F2\"><v>text</v></c><c r=\"G2\" t=\"n\"><v>nan?</v></c></row>"
    "<row r=\"3\" collapsed=\"1\" customFormat=\"1\" s=\"1\"><c r=\"A3\" s=\"1\"><f>A1*2</f>"
    "<v>3</v></c><c r=\"B3\"><f t=\"shared\" ref=\"B3:B5\" si=\"0\">A3+1</f><v>4</v></c>"
    "<c r=\"C3\"><f t=\"array\" ref=\"C3:C4\">A1:A2*2</f><v>3</v></c><c r=\"D3\" s=\"1\">"
    "<f>&quot;_x0041_&quot;&amp;&quot;\xC3\xA9&quot;</f><v>A</v></c></row>"
    "<row r=\"4\"><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>5</v></c>"
    "<c r=\"E4\"><extLst><ext/></extLst><v>8</v></c><unknown><c r=\"Z4\"><v>9</v></c></unknown>"
    "</row><other/>"
    "<row><c><v>10</v></c><c/><c><v>11</v></c></row>"
    "<row r=\"0\"><c><v>12</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>13</v></c>"
    "</row></sheetData><mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells>";

// Rows and cells the load stops at, each after the rows of every shape.
const char* const kStopping[] = {
    "<row r=\"x\"><c r=\"A9\"><v>lost</v></c></row>",
    "<row><c t=\"inlineStr\"><is><t>past the last row</t></is></c><c><v>14</v></c></row>",
    "<row r=\"5\"><c r=\"1A\"><v>1</v></c></row>",
    "<row r=\"5\"><c r=\"XFD5\"/><c><v>past the last column</v></c></row>",
    "<row r=\"5\"><c r=\"A5\" s=\"7\"><v>1</v></c></row>",
    "<row r=\"5\"><c r=\"A5\" t=\"e\"><f t=\"array\" ref=\"A5:XFD1048576\">1</f></c></row>",
};

struct LoadOutcome {
  std::string Sheet;  // the worksheet and its strings as saved again
  std::vector<String> Warnings;
  std::string Error;

  bool operator==(const LoadOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LoadOutcome& o) {
  out << "error \"" << o.Error << "\", " << o.Warnings.size() << " warnings";
  for (const String& w : o.Warnings) out << "\n  " << N(w);
  return out << "\n" << o.Sheet;
}

Parts EveryShapePackage(const std::string& sheetXml) {
  Parts parts =
      Package("", {{"xl/sharedStrings.xml", Strings("<si><t>zero</t></si><si><t>one</t></si>")},
                   {"xl/styles.xml", Styles("<fonts><font><sz val=\"10\"/></font></fonts>"
                                            "<cellXfs><xf fontId=\"0\"/><xf fontId=\"0\"/>"
                                            "</cellXfs>")}});
  parts["xl/worksheets/sheet1.xml"] = sheetXml;
  return parts;
}

// The package loaded with the worksheet walked on a worker (batches of `perBatch` records)
// or, with perBatch 0, on the reading thread.
LoadOutcome LoadWith(const std::vector<uint8_t>& package, size_t perBatch, int64_t maxCells,
                     bool rowsAhead = true) {
  CustomSpreadSheet book;
  book.CreateNew();
  LoadOutcome outcome;
  core::MemoryStream stream(package);
  {
    SpreadSheetXLSXReader reader(&book, stream);
    reader.CellWorkerFrom = perBatch ? 0 : std::numeric_limits<int64_t>::max();
    reader.CellBatchRecords = perBatch ? perBatch : 100000;
    reader.MaxCells = maxCells;
    reader.CellRowsAhead = rowsAhead;
    try {
      reader.ReadData();
    } catch (const SpreadSheetReaderError& e) {
      outcome.Error = N(e.Message());
    }
  }
  outcome.Warnings = book.FileWarnings;
  const Parts saved = Unzip(XlsxTest::Save(book));
  outcome.Sheet = saved.at("xl/worksheets/sheet1.xml");
  if (saved.count("xl/sharedStrings.xml")) outcome.Sheet += saved.at("xl/sharedStrings.xml");
  return outcome;
}

class XlsxCellWorkerTest : public XlsxTest {
 protected:
  // Each batch size against the walk on the reading thread.
  static void ExpectSameOnWorker(const std::string& sheetXml, int64_t maxCells = kMaxCellsPerLoad) {
    const std::vector<uint8_t> package = Zip(EveryShapePackage(sheetXml));
    const LoadOutcome here = LoadWith(package, 0, maxCells);
    for (const size_t perBatch : {1, 2, 3, 7, 2048}) {
      SCOPED_TRACE(perBatch);
      EXPECT_EQ(LoadWith(package, perBatch, maxCells), here);
    }
  }
};

TEST_F(XlsxCellWorkerTest, EveryShapeIsStoredAsOnTheReadingThread) {
  const std::string sheet = Sheet(kEveryShape);
  ExpectSameOnWorker(sheet);
  // The fixture does reach what it is for: values of each kind, warnings, rows skipped.
  const LoadOutcome here = LoadWith(Zip(EveryShapePackage(sheet)), 3, kMaxCellsPerLoad);
  EXPECT_EQ(here.Error, "");
  EXPECT_EQ(here.Warnings.size(), 1u);
  for (const char* text : {"inline", "in v", "  two  ", "XFD1048576", "A3+1", "C3:C4", "&amp;"})
    EXPECT_NE(here.Sheet.find(text), std::string::npos) << text;
  EXPECT_EQ(here.Sheet.find("Z4"), std::string::npos);
}

TEST_F(XlsxCellWorkerTest, WhatStopsTheLoadStopsItInItsPlace) {
  const std::string sheet = Sheet(kEveryShape);
  const size_t end = sheet.find("</sheetData>");
  for (const char* rows : kStopping) {
    SCOPED_TRACE(rows);
    const std::string stopped = sheet.substr(0, end) + rows + sheet.substr(end);
    ExpectSameOnWorker(stopped);
    EXPECT_NE(LoadWith(Zip(EveryShapePackage(stopped)), 2, kMaxCellsPerLoad).Error, "");
  }
}

TEST_F(XlsxCellWorkerTest, XmlBrokenOffAnywhereKeepsWhatCameBefore) {
  const std::string sheet = Sheet(kEveryShape);
  const size_t from = sheet.find("<sheetData>");
  const size_t to = sheet.find("<mergeCells>");
  for (size_t cut = from; cut < to; cut += 23) {
    SCOPED_TRACE(cut);
    // Cut short, and with the rest of the element gone but the document closed.
    ExpectSameOnWorker(sheet.substr(0, cut));
    ExpectSameOnWorker(sheet.substr(0, cut) + "</worksheet>");
  }
}

TEST_F(XlsxCellWorkerTest, TheCellLimitStopsTheWorker) {
  // The limit falls on cells before, beside and after an inline string the walk waits on.
  for (const int64_t limit : {1, 7, 8, 9, 20}) {
    SCOPED_TRACE(limit);
    ExpectSameOnWorker(Sheet(kEveryShape), limit);
  }
  const LoadOutcome stopped = LoadWith(Zip(EveryShapePackage(Sheet(kEveryShape))), 1, 8);
  EXPECT_NE(stopped.Error.find("8"), std::string::npos) << stopped.Error;
}

// Rows of every shape, each read from the part's bytes where the walk can and through the
// XML reader where it cannot, give what the reader alone gives: on the reading thread and on
// the worker, and in a part long enough to be read in pieces (rows cut between them).
TEST_F(XlsxCellWorkerTest, RowsReadFromTheBytesAreThoseTheXmlReaderReads) {
  const std::string main = kMainNs;
  const char* const plain =
      "<row r=\"1\" spans=\"1:3\" ht=\"12.8\" customHeight=\"false\"><c r=\"A1\" s=\"1\" t=\"n\">"
      "<v>0.25</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\"><f aca=\"false\">A1*2+B1</f>"
      "<v>0.5</v></c></row>";
  const std::string shapes[] = {
      plain,
      // Names with a prefix, the main namespace's or another's, and a declaration.
      "<x:row xmlns:x=\"" + main + "\" r=\"2\"><x:c r=\"A2\"><x:v>2</x:v></x:c></x:row>",
      "<row r=\"2\" xmlns:x=\"urn:x\" x:ht=\"30\"><c r=\"A2\" x:t=\"s\"><v>1</v></c></row>",
      "<row r=\"2\"><c r=\"A2\" xmlns=\"urn:other\"><v>2</v></c><c r=\"B2\"><y:v xmlns:y=\"" +
          main + "\">3</y:v></c></row>",
      "<row r=\"2\" xml:space=\"preserve\"><c r=\"A2\" t=\"str\"><v xml:space=\"preserve\"> 2 "
      "</v></c></row>",
      // References in values and names' values.
      "<row r=\"&#51;\"><c r=\"A&#51;\"><v>&#51;.5</v></c><c r=\"B3\" t=\"str\"><v>a&amp;b&lt;"
      "</v></c><c r=\"C3\"><f>\"&lt;\"&amp;A3</f><v>x</v></c></row>",
      // Attributes in another order, single quotes, blanks around '=', line ends and tabs.
      "<row ht='14' r = '4' customHeight=\"1\"><c t=\"s\" s='1' r=\"A4\"><v>0</v></c>"
      "<c\n r=\"B4\"\t s=\"1\" ><v >4</v ></c ></row >",
      "<row r=\"4\"><c r=\"D4\" t=\"e\"><v> #DIV/0! </v></c><c r=\"E4\"><v>\n5\t</v></c>"
      "<c r=\"F4\" t=\"d\"><v>\t2024-02-29\n</v></c><c r=\"G4\"><f>\tA4</f></c></row>"
      "<row r=\"4\"><c r=\"A\n4\"><v>1</v></c><c r=\"B4\" t=\"str\"><v>\ttab\nline </v></c>"
      "<c r=\"C4\"><f>\n A4 +\tB4 \n</f></c></row>",
      // No numbers, self-closed rows and cells, empty values and formulas.
      "<row><c><v>5</v></c><c/><c s=\"1\"/><c><v/></c><c><v></v></c><c><f/></c></row>"
      "<row r=\"6\"/><row r=\"7\" s=\"1\" customFormat=\"1\"></row>",
      // CDATA, comments and processing instructions anywhere.
      "<row r=\"8\"><c r=\"A8\"><v><![CDATA[8]]></v></c><!-- c --><c r=\"B8\"><v>1<!-- x -->2"
      "</v></c><?pi x?><c r=\"C8\"><f>A8<?pi?>+1</f></c></row><!-- between rows -->",
      // Blanks between everything, line ends as CR LF.
      "\r\n  <row r=\"9\">\r\n    <c r=\"A9\">\r\n      <v>  9  </v>\r\n    </c>\r\n  </row>\r\n",
      "\n\t<row r=\"9\">\n\t\t<c r=\"A9\" t=\"str\"><v>  9 \r\n 9 </v></c>\n\t</row>\n"
      "<row r=\"16\"><c r=\"A16\" t=\"str\"><v>  </v></c><c r=\"B16\"><v> </v></c>"
      "<c r=\"C16\" t=\"str\"><v>\t\n</v></c><c r=\"D16\"><f>  </f></c></row>",
      // Other children of rows and cells, inline strings, shared and array formulas.
      "<row r=\"10\"><c r=\"A10\" t=\"inlineStr\"><is><t>in</t></is></c><c r=\"B10\"><v>1<is>"
      "<t>x</t></is></v></c></row><row r=\"11\"><c r=\"A11\"><extLst/><v>1</v></c><x/></row>",
      "<row r=\"12\"><c r=\"A12\"><f t=\"shared\" ref=\"A12:A13\" si=\"0\">B12+1</f><v>1</v></c>"
      "<c r=\"B12\"><f t=\"array\" ref=\"B12:B13\">A12:A13*2</f></c></row><row r=\"13\">"
      "<c r=\"A13\"><f t=\"shared\" si=\"0\"/></c><c r=\"C13\"><v>1</v><f>A13</f></c></row>",
      // Past ASCII, '>' and ']' in text, a value of the other quote.
      "<row r=\"14\"><c r=\"A14\" t=\"str\"><v>\xC3\xA9t\xC3\xA9</v></c><c r=\"B14\" t=\"str\">"
      "<v>a>b]c</v></c><c r=\"C14\"><f>\"\xC3\xA9\"</f></c><c r=\"D14\" t='s\"'><v>1</v></c>"
      "</row>",
      // Cells of every record kind, then one the bytes' reading leaves to the reader.
      "<row r=\"17\"><c t=\"str\"><v>text</v></c><c><f>A17*2</f><v>0</v></c><c t=\"e\">"
      "<v>#N/A</v></c><c><v>1</v><extLst/></c></row>",
      // Rows, cells and formulas as LibreOffice writes them, their attributes in other orders
      // and with other values from row to row (the height too).
      "<row r=\"20\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" "
      "outlineLevel=\"0\" collapsed=\"false\"><c r=\"A20\" s=\"0\" t=\"n\"><v>1</v></c>"
      "<c r=\"B20\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"C20\" s=\"0\" t=\"n\">"
      "<f aca=\"false\">A20*2</f><v>2</v></c></row>"
      "<row r=\"21\" customFormat=\"true\" ht=\"30.5\" hidden=\"true\" customHeight=\"true\" "
      "outlineLevel=\"2\" collapsed=\"true\" s=\"1\"><c r=\"A21\" s=\"1\" t=\"n\"><v>0.125</v>"
      "</c></row>",
      "<row r=\"22\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" outlineLevel=\"1\">"
      "<c t=\"n\" s=\"1\" r=\"A22\"><f aca=\"true\" t=\"shared\" ref=\"A22:A23\" si=\"1\">A21+1"
      "</f><v>1</v></c></row><row ht=\"12.80\" r=\"23\" spans=\"1:1\"><c r=\"A23\">"
      "<f t=\"shared\" si=\"1\" ca=\"1\"/></c><c r=\"B23\" s=\"1\" t=\"str\"><v>'b'</v></c></row>",
      // Values alone in their cells, blanks and tabs in them, and a cell's end written otherwise.
      "<row r=\"24\"><c r=\"A24\" t=\"str\"><v> a </v></c><c r=\"B24\"><v> 1 </v></c>"
      "<c r=\"C24\"><v>1\t2</v></c><c r=\"D24\"><v></v></c><c r=\"E24\"><v>2</v></c >"
      "<c r=\"F24\"><v>3</v ></c></row>",
      // Faults the reader reports at their place.
      "<row r=\"15\"><c r=\"A15\" r=\"B15\"><v>1</v></c></row>",
      "<row r=\"15\"><c r=\"A15\"><v>1</c></row>",
      "<row r=\"15\"><c r=\"A15\" s=\"1\"t=\"n\"><v>1</v></c></row>",
      "<row r=\"15\" s=\"1\" customFormat=\"1\" s=\"2\"><c r=\"A15\"><v>1</v></c></row>",
      "<row s=\"1\" r=\"15\" s=\"2\"><c r=\"A15\"><v>1</v></c></row>",
      "<row r=\"15\"><c r=\"A15\" t=\"n\" r=\"B15\"><v>1</v></c></row>",
      "<row r=\"15\"><c r=\"A15\"><f aca=\"false\" aca=\"true\">1</f></c></row>",
      "<row r=\"15\"><c r=\"A15\"><v>1]]>2</v></c></row>",
      "<row r=\"15\"><c r=\"A15\"><v>1\x01</v></c></row>",
      "<row r=\"15\"><c r=\"A<15\"><v>1</v></c></row>",
      "<row r=\"15\"><c r=\"A15\"><v>\xC3(</v></c></row>",
      // Text that reads as a row's tag but for its '<', then an end tag of no element.
      "=row r=\"15\"><c r=\"A15\"><v>1</v></c></row>",
      // A row number that is none, after one that is.
      std::string(plain) + "<row r=\"x\"><c r=\"A9\"><v>1</v></c></row>" + plain,
  };
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape);
    const std::string sheet =
        Sheet("<sheetData>" + std::string(plain) + shape + std::string(plain) + "</sheetData>");
    const std::vector<uint8_t> package = Zip(EveryShapePackage(sheet));
    const LoadOutcome reader = LoadWith(package, 0, kMaxCellsPerLoad, false);
    EXPECT_EQ(LoadWith(package, 0, kMaxCellsPerLoad), reader);
    EXPECT_EQ(LoadWith(package, 3, kMaxCellsPerLoad), reader);
  }
  // Past the reader's piece of 256 KiB, with every shape but the faults in turn.
  std::string rows;
  for (int i = 0; rows.size() < 700 * 1024; ++i) rows += shapes[static_cast<size_t>(i) % 19];
  const std::vector<uint8_t> package =
      Zip(EveryShapePackage(Sheet("<sheetData>" + rows + "</sheetData>")));
  const LoadOutcome reader = LoadWith(package, 0, kMaxCellsPerLoad, false);
  EXPECT_EQ(reader.Error.find("(line"), std::string::npos) << reader.Error;  // read to its end
  EXPECT_EQ(LoadWith(package, 0, kMaxCellsPerLoad), reader);
  EXPECT_EQ(LoadWith(package, 2048, kMaxCellsPerLoad), reader);
}

// Rows as Excel writes them (an attribute of its own namespace on each) read from the bytes
// give what the reader gives, where the sheet binds the prefix and where it does not (the
// reader's rows then), and in a part read in pieces.
TEST_F(XlsxCellWorkerTest, ExcelRowsReadFromTheBytesAreThoseTheXmlReaderReads) {
  const std::string ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
  const std::string declared = " xmlns:x14ac=\"" + ac + "\"";
  const std::string excel =
      "<row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"1\"><v>1</v></c>"
      "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\"><f>A1*2</f><v>2</v></c></row>"
      "<row r=\"2\" spans=\"1:3\" ht=\"30\" customHeight=\"1\" x14ac:dyDescent=\"0.3\">"
      "<c r=\"A2\"><v>3</v></c></row><row r=\"3\" x14ac:dyDescent=\"0.25\" s=\"1\" "
      "customFormat=\"1\" hidden=\"1\"/>";
  const struct {
    std::string Root, SheetData, Rows;
  } cases[] = {
      {declared + " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                  "mc:Ignorable=\"x14ac\"",
       "", excel},
      {"", declared, excel},
      {" xmlns:x14ac=\"urn:other\"", "", excel},
      // Unbound, from the first row or from a later one.
      {"", "", excel},
      {"", "", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + excel},
      // Bound on one row only, or on a row before (out of scope after it).
      {"", "",
       "<row r=\"1\"" + declared +
           " x14ac:dyDescent=\"0.25\"><c r=\"A1\"><v>1</v>"
           "</c></row><row r=\"2\" x14ac:dyDescent=\"0.25\"/>"},
      // Given twice, or beside another prefix's, and other ways of writing it.
      {declared, "", "<row r=\"1\" x14ac:dyDescent=\"0.25\" x14ac:dyDescent=\"1\"/>"},
      {declared, "", "<row r=\"1\" x14ac:dyDescent=\"0.25\" x:dyDescent=\"1\"/>"},
      {declared, "", "<row r=\"1\" x14ac:dyDescent='0.25' x14ac:other=\"1\"/>" + excel},
      {declared, "", "<row r=\"1\" x14ac:dyDescent=\"&#48;.25\" ht=\"20\"/>" + excel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Root + " | " + c.SheetData + " | " + c.Rows);
    const std::string sheet = "<worksheet xmlns=\"" + std::string(kMainNs) + "\"" + c.Root +
                              "><sheetData" + c.SheetData + ">" + c.Rows +
                              "</sheetData></worksheet>";
    const std::vector<uint8_t> package = Zip(EveryShapePackage(sheet));
    const LoadOutcome reader = LoadWith(package, 0, kMaxCellsPerLoad, false);
    EXPECT_EQ(LoadWith(package, 0, kMaxCellsPerLoad), reader);
    EXPECT_EQ(LoadWith(package, 3, kMaxCellsPerLoad), reader);
  }
  // The bound sheet reads in full; the reader takes an unbound prefix as part of a name in no
  // namespace, which the row ignores alike.
  const auto load = [&](const std::string& root) {
    return LoadWith(
        Zip(EveryShapePackage("<worksheet xmlns=\"" + std::string(kMainNs) + "\"" + root +
                              "><sheetData>" + excel + "</sheetData></worksheet>")),
        0, kMaxCellsPerLoad);
  };
  const LoadOutcome bound = load(declared);
  EXPECT_EQ(bound.Error, "");
  EXPECT_NE(bound.Sheet.find("A1*2"), std::string::npos) << bound.Sheet;
  EXPECT_EQ(load(""), bound);
  // Past the reader's piece of 256 KiB: rows cut between pieces, long names at the bytes' end.
  std::string rows;
  for (int i = 1; rows.size() < 700 * 1024; ++i)
    rows += "<row r=\"" + std::to_string(i) + "\" spans=\"1:2\" x14ac:dyDescent=\"0.25\"><c r=\"A" +
            std::to_string(i) + "\"><v>" + std::to_string(i % 7) + "</v></c></row>";
  const std::vector<uint8_t> package =
      Zip(EveryShapePackage("<worksheet xmlns=\"" + std::string(kMainNs) + "\"" + declared +
                            "><sheetData>" + rows + "</sheetData></worksheet>"));
  const LoadOutcome reader = LoadWith(package, 0, kMaxCellsPerLoad, false);
  EXPECT_EQ(reader.Error, "");
  EXPECT_EQ(LoadWith(package, 0, kMaxCellsPerLoad), reader);
  EXPECT_EQ(LoadWith(package, 2048, kMaxCellsPerLoad), reader);
}

// Each row keeps the height written for it, whether the row before was written with the same
// text, another text of the same height or another height, read from the bytes or by the
// reader.
TEST_F(XlsxCellWorkerTest, EachRowKeepsTheHeightWrittenForIt) {
  const struct {
    const char* height;
    int32_t pixels;
  } rows[] = {{"30", 40},  {"30", 40}, {"15", 20}, {"30", 40}, {"30.0", 40},
              {"7.5", 10}, {"", 0},    {"x", 0},   {"7.5", 10}};
  for (const bool rowsAhead : {true, false}) {
    SCOPED_TRACE(rowsAhead);
    std::string data;
    for (size_t i = 0; i < std::size(rows); ++i)
      data += "<row r=\"" + std::to_string(i + 1) + "\" ht=\"" + rows[i].height +
              "\" customHeight=\"1\"><c r=\"A" + std::to_string(i + 1) + "\"><v>1</v></c></row>";
    // A row the reader reads between them, the next from the bytes again.
    data += "<row r=\"1&#48;\" ht=\"15\" customHeight=\"1\"/>";
    data += "<row r=\"11\" ht=\"15\" customHeight=\"1\"/>";
    const std::vector<uint8_t> package =
        Zip(EveryShapePackage(Sheet("<sheetData>" + data + "</sheetData>")));
    CustomSpreadSheet loaded;
    loaded.CreateNew();
    core::MemoryStream stream(package);
    SpreadSheetXLSXReader reader(&loaded, stream);
    reader.CellRowsAhead = rowsAhead;
    reader.ReadData();
    auto& sheet = *dynamic_cast<SpreadSheetTableView*>(loaded.Sheets(0));
    for (size_t i = 0; i < std::size(rows) + 2; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(sheet.Rows().Items(static_cast<int32_t>(i)), nullptr);
      EXPECT_EQ(sheet.Rows().Items(static_cast<int32_t>(i))->Size(),
                i < std::size(rows) ? rows[i].pixels : 20);
    }
  }
}

// Formulas alike down columns keep the references written wherever their keys are made: in
// rows and cells with their place written and without (a formula there must not take the
// key of the place before it, whose like formulas point elsewhere).
TEST_F(XlsxCellWorkerTest, LikeFormulasKeepTheirReferences) {
  std::string rows, expected;
  const auto cell = [&](const std::string& ref, const std::string& formula, bool placed) {
    rows += (placed ? "<c r=\"" + ref + "\">" : std::string("<c>")) + "<f>" + formula + "</f></c>";
    expected += ref + "=" + formula + " ";
  };
  for (int r = 1; r <= 6; ++r) {
    const std::string n = std::to_string(r), next = std::to_string(r + 1);
    rows += r == 4 ? std::string("<row>") : "<row r=\"" + n + "\">";
    // B points a row down but in the row without its number; C a column left but in the
    // cell without its place.
    cell("B" + n, (r == 4 ? "A" + n : "A" + next) + "*2", true);
    cell("C" + n, (r == 5 ? "A" : "B") + n + "+1", r != 5);
    // More columns than keys are kept for.
    for (char c = 'D'; c <= 'M'; ++c) cell(std::string(1, c) + n, std::string(1, c - 1) + n, true);
    rows += "</row>";
  }
  const std::vector<uint8_t> package =
      Zip(EveryShapePackage(Sheet("<sheetData>" + rows + "</sheetData>")));
  for (const size_t perBatch : {0, 3, 2048}) {
    SCOPED_TRACE(perBatch);
    CustomSpreadSheet book;
    book.CreateNew();
    core::MemoryStream stream(package);
    SpreadSheetXLSXReader reader(&book, stream);
    reader.CellWorkerFrom = perBatch ? 0 : std::numeric_limits<int64_t>::max();
    reader.CellBatchRecords = perBatch ? perBatch : 100000;
    reader.ReadData();
    std::string read;
    dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))
        ->ForEachCell(Area{0, 0, 30, 30}, [&](SpreadSheetCell* c) {
          if (c->IsFormula()) read += N(c->GetReference()) + N(c->GetAsFormula()->AsText()) + " ";
        });
    EXPECT_EQ(read, expected);
  }
}

// Formulas of their own cells kept without records until a shared or array formula comes
// read as records do: before and after such a formula (the plain one in an array's area is
// dropped), with the values the file stored for those we cannot calculate (one with a parse
// error among them), and a cell written twice taking the last.
TEST_F(XlsxCellWorkerTest, PlainFormulasReadAsRecordsBeforeAndAfterOtherKinds) {
  for (const bool array : {false, true}) {
    const std::string rows =
        std::string(
            "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>A1*2</f><v>0</v></c>"
            "<c r=\"C1\"><f>NOSUCHFUNCTION(A1)</f><v>7</v></c>"
            "<c r=\"D1\"><f>1+</f><v>5</v></c><c r=\"E1\"><f>A1+1</f></c>"
            "<c r=\"E1\"><f>A1+2</f><v>9</v></c></row>") +
        (array ? "<row r=\"2\"><c r=\"A2\"><f t=\"array\" ref=\"A2:B3\">A1:B1*3</f></c></row>"
               : "") +
        "<row r=\"3\"><c r=\"B3\"><f>A1+100</f></c><c r=\"C3\"><f>B1+C1</f></c>"
        "<c r=\"D3\"><f>NOSUCHFUNCTION(2)</f><v>8</v></c></row>";
    const std::vector<uint8_t> package =
        Zip(EveryShapePackage(Sheet("<sheetData>" + rows + "</sheetData>")));
    for (const size_t perBatch : {0, 3, 2048}) {
      SCOPED_TRACE(testing::Message() << "array " << array << ", batch " << perBatch);
      CustomSpreadSheet book;
      book.CreateNew();
      core::MemoryStream stream(package);
      SpreadSheetXLSXReader reader(&book, stream);
      reader.CellWorkerFrom = perBatch ? 0 : std::numeric_limits<int64_t>::max();
      reader.CellBatchRecords = perBatch ? perBatch : 100000;
      reader.ReadData();
      book.FormulaController().Calculate();
      auto& sheet = *dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
      const auto shown = [&](const char16_t* a1) {
        SpreadSheetCell* cell = sheet.CreateCell(a1);
        cell->DropDisplayValue();
        return N(cell->IsFormula() ? cell->GetAsFormula()->AsText() + u" " : String()) +
               N(cell->DisplayText());
      };
      EXPECT_EQ(shown(u"B1"), "=A1*2 2");
      EXPECT_EQ(shown(u"C1"), "=NOSUCHFUNCTION(A1) 7");
      EXPECT_EQ(shown(u"D1"), "=1+ 5");
      EXPECT_EQ(shown(u"E1"), "=A1+2 3");
      EXPECT_EQ(shown(u"B3"), array ? "6" : "=A1+100 101");
      EXPECT_EQ(shown(u"C3"), "=B1+C1 9");
      EXPECT_EQ(shown(u"D3"), "=NOSUCHFUNCTION(2) 8");
      ASSERT_EQ(book.FileWarnings.size(), array ? 1u : 0u);
      if (array) {
        EXPECT_NE(book.FileWarnings[0].find(u"A1+100"), String::npos);
      }
    }
  }
}

}  // namespace
}  // namespace qv::sheet::xlsx_test
