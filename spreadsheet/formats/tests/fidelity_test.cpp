// Workbooks as LibreOffice and openpyxl write them, shown as their makers show them: each
// case is a cell whose text we compare with the one the case names and with LibreOffice's
// CSV of the same file ("save cell contents as shown", US English), in each format the
// case's file comes in; and the sheets of such files (chart sheets, very hidden sheets).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/dropped_content.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/zip_archive.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/tests/office_conversions.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

constexpr const char* kFidelityPython = "/usr/bin/python3";

// The cases LibreOffice writes, one a row in column A of the sheet "Cases".
constexpr const char kFidelityFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="Nd"><number:month/><number:text>/</number:text><number:day/>
  <number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <number:time-style style:name="Nt"><number:hours/><number:text>:</number:text>
  <number:minutes number:style="long"/><number:text>:</number:text>
  <number:seconds number:style="long" number:decimal-places="2"/><number:text> </number:text>
  <number:am-pm/></number:time-style>
 <style:style style:name="cd" style:family="table-cell" style:data-style-name="Nd"/>
 <style:style style:name="ct" style:family="table-cell" style:data-style-name="Nt"/>
 <style:style style:name="cl" style:family="table-cell">
  <style:paragraph-properties fo:text-align="start"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell table:formula="of:=1/0"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=NA()"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#NUM!"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=&quot;a&quot;+1"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#REF!"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#NULL!"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#NAME?"/></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p><text:s/></text:p>
  </table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>two</text:p>
  <text:p>lines</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell table:style-name="cd" office:value-type="date"
  office:date-value="2023-03-15"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ct" office:value-type="time"
  office:time-value="PT13H05M07.25S"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="cl" office:value-type="string">
  <text:p>left</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="float" office:value="42"/>
 </table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

struct FidelityCase {
  const char* Cell;
  const char* Shown;
  // A format whose file does not hold the case (LibreOffice writes an error constant into
  // an XLS as #N/A).
  const char* NotIn = "";
  // What LibreOffice shows where it differs from what Excel shows (and we show).
  const char* Theirs = nullptr;
};

// What each row of the LibreOffice workbook shows (column A).
const FidelityCase kFidelityLibreOfficeCases[] = {
    {"A1", "#DIV/0!"},      {"A2", "#N/A"},          {"A3", "#NUM!", "xls"},   {"A4", "#VALUE!"},
    {"A5", "#REF!", "xls"}, {"A6", "#NULL!", "xls"}, {"A7", "#NAME?", "xls"},  {"A8", " "},
    {"A9", "two\nlines"},   {"A10", "3/15/2023"},    {"A11", "1:05:07.25 PM"}, {"A12", "left"},
    {"A13", "42"},
};

// The cases openpyxl writes: ISO dates ("d" cells), the built-in short date, accounting
// formats with their fill and padding, a blank text without xml:space, a very hidden
// sheet and a chart sheet.
constexpr const char kFidelityOpenpyxl[] = R"PY(
import sys, datetime, zipfile, openpyxl
from openpyxl.chart import BarChart, Reference
book = openpyxl.Workbook(iso_dates=True)
sheet = book.active
sheet.title = "Cases"
accounting = '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)'
rows = [(datetime.datetime(2023, 3, 15, 13, 5, 7), "yyyy-mm-dd hh:mm:ss"),
        (datetime.date(2023, 3, 15), "mm-dd-yy"), (1234.5, accounting), (-1234.5, accounting),
        (0, accounting), ("text", accounting), (42, "* 0"), (" ", "General")]
for i, (value, code) in enumerate(rows, 1):
    sheet.cell(row=i, column=1, value=value).number_format = code
hidden = book.create_sheet("Hidden")
hidden["A1"] = 1
hidden.sheet_state = "veryHidden"
chart = BarChart()
chart.add_data(Reference(hidden, min_col=1, min_row=1, max_row=1))
book.create_chartsheet("Chart").add_chart(chart)
book.save(sys.argv[1] + ".tmp")
# Excel writes a blank text without xml:space; openpyxl adds it.
with zipfile.ZipFile(sys.argv[1] + ".tmp") as src, zipfile.ZipFile(sys.argv[1], "w") as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/sharedStrings.xml":
            data = data.replace(b' xml:space="preserve"', b"")
        dst.writestr(item, data)
)PY";

const FidelityCase kFidelityOpenpyxlCases[] = {
    {"A1", "2023-03-15 13:05:07"},
    {"A2", "3/15/2023"},
    {"A3", " $1,234.50 "},
    {"A4", " $(1,234.50)"},
    {"A5", " $-   "},
    {"A6", " text "},
    {"A7", "42"},
    {"A8", " "},
};

// Defined names whose formulas are constants (2 to 4 bytes in an XLS), in row 1.
constexpr const char kFidelityNamesFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Cases"><table:table-row>
 <table:table-cell table:formula="of:=Five"/><table:table-cell table:formula="of:=Nothing&amp;&quot;|&quot;"/>
</table:table-row></table:table>
<table:named-expressions>
 <table:named-expression table:name="Five" table:base-cell-address="$Cases.$A$1" table:expression="of:=5"/>
 <table:named-expression table:name="Nothing" table:base-cell-address="$Cases.$A$1" table:expression="of:=&quot;&quot;"/>
</table:named-expressions></office:spreadsheet></office:body></office:document>
)FODS";

// Formulas as LibreOffice writes them, in column A: the union of two cells, another sheet's
// cell, a text result, absolute and mixed references, a named range, a condition.
constexpr const char kFidelityFormulasFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell table:formula="of:=SUM(([.B1]~[.C1]))"/>
  <table:table-cell office:value-type="float" office:value="1"/>
  <table:table-cell office:value-type="float" office:value="20"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=[$Data.A1]*2"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=&quot;a&quot;&amp;[.B1]"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=[.$B$1]+[.C$1]"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=SUM(Total)"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=IF([.B1]&gt;0;&quot;yes&quot;;&quot;no&quot;)"/></table:table-row>
</table:table><table:table table:name="Data"><table:table-row>
 <table:table-cell office:value-type="float" office:value="5"/></table:table-row></table:table>
<table:named-expressions>
 <table:named-range table:name="Total" table:base-cell-address="$Cases.$A$1" table:cell-range-address="$Cases.$B$1:.$C$1"/>
</table:named-expressions></office:spreadsheet></office:body></office:document>
)FODS";

const FidelityCase kFidelityFormulasCases[] = {
    {"A1", "21"}, {"A2", "10"}, {"A3", "a1"}, {"A4", "21"}, {"A5", "21"}, {"A6", "yes"},
};

// Functions as files store them, in column A of the first sheet (calculated while the
// second is the active one): a reference text without a sheet, unions by their operator, a
// date with the month's name.
constexpr const char kFidelityFunctionsFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell table:formula="of:=INDIRECT(&quot;B1&quot;)"/>
  <table:table-cell office:value-type="float" office:value="1"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=AREAS(([.B1]~[.B2]~[.B3]))"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=INDEX(([.B1]~[.B3]);1;1;2)"/>
  <table:table-cell office:value-type="float" office:value="2"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=DATEVALUE(&quot;June 9, 1969&quot;)"/></table:table-row>
</table:table><table:table table:name="Data"><table:table-row>
 <table:table-cell office:value-type="float" office:value="5"/>
 <table:table-cell office:value-type="float" office:value="5"/></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>
)FODS";

const FidelityCase kFidelityFunctionsCases[] = {
    {"A1", "1"}, {"A2", "3"}, {"A3", "2"}, {"A4", "25363"}};

// Texts that start with an apostrophe, as LibreOffice writes them (column A): a number's
// text, the apostrophe alone, two of them; and one not at the start.
constexpr const char kFidelityApostrophesFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell office:value-type="string"><text:p>'1 234 568</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>'</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>''x</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>x'</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

// The same texts, then one typed with the apostrophe that makes it text (row 5), which a
// save writes as the text shown.
const FidelityCase kFidelityApostrophesCases[] = {
    {"A1", "'1 234 568"}, {"A2", "'"}, {"A3", "''x"}, {"A4", "x'"}, {"A5", "123"}};

// Texts whose cell format has quotePrefix (A1, A2) and one without it (A3).
constexpr const char kFidelityQuotePrefixOpenpyxl[] = R"PY(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Cases"
for row, (text, prefix) in enumerate([("123", True), ("'x", True), ("'y", False)], 1):
    sheet.cell(row=row, column=1, value=text).quotePrefix = prefix
book.save(sys.argv[1])
)PY";

const FidelityCase kFidelityQuotePrefixCases[] = {{"A1", "123"}, {"A2", "'x"}, {"A3", "'y"}};

// Cells of another workbook, known by the values the file cached of it (row 1).
constexpr const char kFidelityExternalOpenpyxl[] = R"PY(
import sys, openpyxl
from openpyxl.workbook.external_link.external import (ExternalLink, ExternalBook,
    ExternalSheetDataSet, ExternalSheetData, ExternalRow, ExternalCell, ExternalSheetNames)
from openpyxl.packaging.relationship import Relationship
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Cases"
sheet["A1"] = "=[1]Data!A1"
sheet["B1"] = "=[1]Data!B1"
sheet["C1"] = "=SUM([1]Data!A1:A2)"
cells = [ExternalCell(r="A1", v="41"), ExternalCell(r="B1", t="str", v="far")]
rows = [ExternalRow(r=1, cell=cells), ExternalRow(r=2, cell=[ExternalCell(r="A2", v="1")])]
data = ExternalSheetDataSet(sheetData=[ExternalSheetData(sheetId=0, row=rows)])
link = ExternalLink(externalBook=ExternalBook(sheetNames=ExternalSheetNames(sheetName=["Data"]),
                                              sheetDataSet=data, id="rId1"))
link.file_link = Relationship(type="externalLinkPath", Target="other.xlsx",
                              TargetMode="External", Id="rId1")
book._external_links.append(link)
book.save(sys.argv[1])
)PY";

// Number formats LibreOffice writes: conditions (as number styles mapped by condition),
// amounts rounded from 15 significant digits. Column A.
constexpr const char kFidelityNumbersFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:number-style style:name="N1P0"><number:number number:decimal-places="3"
  number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N1"><number:number number:decimal-places="2"
  number:min-integer-digits="1"/>
  <style:map style:condition="value()&gt;=100000" style:apply-style-name="N1P0"/></number:number-style>
 <number:number-style style:name="N2P0"><number:text>low </number:text><number:number
  number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N2P1"><number:text>high </number:text><number:number
  number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N2"><number:number number:decimal-places="1"
  number:min-integer-digits="1"/>
  <style:map style:condition="value()&lt;=-25" style:apply-style-name="N2P0"/>
  <style:map style:condition="value()&gt;=25" style:apply-style-name="N2P1"/></number:number-style>
 <number:number-style style:name="N3"><number:number number:decimal-places="2"
  number:min-integer-digits="1"/></number:number-style>
 <style:style style:name="c1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="c2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="c3" style:family="table-cell" style:data-style-name="N3"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell table:style-name="c1" office:value-type="float" office:value="150000"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c1" office:value-type="float" office:value="5"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c2" office:value-type="float" office:value="-30"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c2" office:value-type="float" office:value="30"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c2" office:value-type="float" office:value="5"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c3" office:value-type="float" office:value="1.005"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c3" office:value-type="float" office:value="2.675"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="c3" office:value-type="float" office:value="34.775"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

const FidelityCase kFidelityNumbersCases[] = {
    {"A1", "150000.000"}, {"A2", "5.00"}, {"A3", "-low 30"}, {"A4", "high 30"},
    {"A5", "5.0"},        {"A6", "1.01"}, {"A7", "2.68"},    {"A8", "34.78"},
};

// Data styles as LibreOffice writes them, one kind a row in column A: a text style whose
// map gives the numbers' date, literals around a text, a currency symbol, a negative map,
// scientific numbers (one in engineering form), a fraction, embedded text, hours past a
// day; and results that are errors (the number 0 with the error's text), with a formula
// comparing one with 0.
constexpr const char kFidelityStylesFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="N1P0" style:volatile="true"><number:month/><number:text>/</number:text><number:day/></number:date-style>
 <number:text-style style:name="N1"><number:text-content/><style:map style:condition="value()&lt;=1.7976931348623157E+308" style:apply-style-name="N1P0"/></number:text-style>
 <number:text-style style:name="N2"><number:text>pre </number:text><number:text-content/><number:text> post</number:text></number:text-style>
 <number:currency-style style:name="N3"><number:currency-symbol number:language="en" number:country="GB">&#xA3;</number:currency-symbol><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
 <number:number-style style:name="N4P0" style:volatile="true"><number:text>$</number:text><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text></number:number-style>
 <number:number-style style:name="N4"><number:text>($</number:text><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="N4P0"/></number:number-style>
 <number:number-style style:name="N5"><number:scientific-number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:min-exponent-digits="2" number:exponent-interval="1" number:forced-exponent-sign="true"/></number:number-style>
 <number:number-style style:name="N6"><number:scientific-number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1" number:min-exponent-digits="1" number:exponent-interval="3" number:forced-exponent-sign="true"/></number:number-style>
 <number:number-style style:name="N7"><number:fraction number:min-integer-digits="0" number:min-numerator-digits="1" number:min-denominator-digits="1" number:max-denominator-value="9"/></number:number-style>
 <number:number-style style:name="N8"><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="8"><number:embedded-text number:position="6">-</number:embedded-text><number:embedded-text number:position="4">-</number:embedded-text></number:number></number:number-style>
 <number:time-style style:name="N9" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N4"/>
 <style:style style:name="ce5" style:family="table-cell" style:data-style-name="N5"/>
 <style:style style:name="ce6" style:family="table-cell" style:data-style-name="N6"/>
 <style:style style:name="ce7" style:family="table-cell" style:data-style-name="N7"/>
 <style:style style:name="ce8" style:family="table-cell" style:data-style-name="N8"/>
 <style:style style:name="ce9" style:family="table-cell" style:data-style-name="N9"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2023-03-15"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce2" office:value-type="string"><text:p>txt</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce3" office:value-type="currency" office:currency="GBP" office:value="1"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce4" office:value-type="float" office:value="-22.41"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce5" office:value-type="float" office:value="12345.678"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce6" office:value-type="float" office:value="12345.678"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce7" office:value-type="float" office:value="1.5"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce8" office:value-type="float" office:value="12345678"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ce9" office:value-type="time" office:time-value="PT42H00M00S"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=MYUDF([.B10])" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#NAME?</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="1"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=IF([.A10]=0;&quot;zero&quot;;&quot;other&quot;)" office:value-type="string" office:string-value="" calcext:value-type="error"><text:p>#NAME?</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

const FidelityCase kFidelityStylesCases[] = {
    {"A1", "3/15"},     {"A2", "pre txt post"}, {"A3", "\u00A31.00"}, {"A4", "($22.41)"},
    {"A5", "1.23E+04"}, {"A6", "12.3E+3"},      {"A7", "1 1/2"},      {"A8", "12-34-5678"},
    {"A9", "42:00:00"}, {"A10", "#NAME?"},      {"A11", "#NAME?"},
};

// Dates before 1900-03-01 (where the 1900 system counts a 29 February) and dates in a
// workbook counting from 1904, in column A; %s is the null date's element.
constexpr const char kFidelityDatesFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="Nd"><number:month/><number:text>/</number:text><number:day/>
  <number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <style:style style:name="cd" style:family="table-cell" style:data-style-name="Nd"/>
</office:automatic-styles>
<office:body><office:spreadsheet>%s<table:table table:name="Cases">
 <table:table-row><table:table-cell table:style-name="cd" office:value-type="date" office:date-value="1900-01-15"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="cd" office:value-type="date" office:date-value="1900-02-28"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="cd" office:value-type="date" office:date-value="1900-03-01"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="cd" office:value-type="date" office:date-value="2023-03-15"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

const FidelityCase kFidelityDatesCases[] = {
    {"A1", "1/15/1900"}, {"A2", "2/28/1900"}, {"A3", "3/1/1900"}, {"A4", "3/15/2023"}};
// LibreOffice writes the days before 1900-03-01 into XLSX and XLS with its own serials, a
// day later in Excel's count (and shows them as it read them).
const FidelityCase kFidelityDatesExcelCases[] = {{"A1", "1/16/1900", "", "1/15/1900"},
                                                 {"A2", "2/29/1900", "", "2/28/1900"},
                                                 {"A3", "3/1/1900"},
                                                 {"A4", "3/15/2023"}};
const FidelityCase kFidelityDates1904Cases[] = {{"A4", "3/15/2023"}};

// Number formats only openpyxl writes as Excel does: padding for numbers only, Japanese
// eras, fractions of a second that carry into the next day.
constexpr const char kFidelityNumbersOpenpyxl[] = R"PY(
import sys, datetime, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Cases"
rows = [("text", "General_)"), (datetime.datetime(2023, 3, 15), '[$-411]ggge"\u5e74"m"\u6708"d"\u65e5"'),
        (datetime.datetime(1989, 1, 7), "[$-411]ge.m.d"), (0.99999999, "hh:mm:ss.00"),
        (45000.99999995, "yyyy-mm-dd hh:mm:ss.0"), (datetime.datetime(2014, 2, 19), "m/d/yy h:mm"),
        (-1.2, "m/d;@"), (-1.2, "0.0;@"), (12345.6789, "##0.0E+0"),
        (4018.99999998843, "[h]:mm:ss.000"), (-6.2115512e-06, "General"),
        ("foo", '0;-0;0;[Yellow]General\\ '), (0.000012, "General")]
for i, (value, code) in enumerate(rows, 1):
    sheet.cell(row=i, column=1, value=value).number_format = code
book.save(sys.argv[1])
)PY";

const FidelityCase kFidelityNumbersOpenpyxlCases[] = {
    {"A1", "text"},
    {"A2", "\u4EE4\u548C5\u5E743\u670815\u65E5"},
    {"A3", "S64.1.7"},
    // LibreOffice cuts these fractions of a second where Excel rounds them.
    {"A4", "00:00:00.00", "", "23:59:59.99"},
    {"A5", "2023-03-16 00:00:00.0"},
    // The built-in date-time format (22).
    {"A6", "2/19/2014 0:00"},
    // A negative number in a date section before a text section: no date (LibreOffice
    // shows one before 1900).
    {"A7", "#", "", "12/28"},
    {"A8", "-1.2"},
    {"A9", "12.3E+3"},
    {"A10", "96455:59:59.999"},
    // General in eleven characters (LibreOffice writes every digit).
    {"A11", "-6.21155E-06", "", "-0.0000062115512"},
    {"A12", "foo "},
    {"A13", "0.000012"},
};

// Formulas the engine cannot calculate (a user's function, a macro function, a function it
// only knows by name) with the results Excel stores for them; a formula over one of them.
constexpr const char kFidelityStoredOpenpyxl[] = R"PY(
import sys, re, zipfile, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Cases"
cells = [("A1", "=MYUDF(B1)", "", "42"), ("A2", '=HEX2DEC("FF")', "", "255"),
         ("A3", '=MYUDF("a")', "str", "far"), ("A4", '=EVALUATE("1+1")', "", "2"),
         ("A5", "=A1*2", "", "84"), ("A6", "=DSUM(C1:C3,1,C1:C2)", "", "7")]
for ref, formula, kind, value in cells:
    sheet[ref] = formula
sheet["B1"] = 1
sheet["C1"] = "v"
sheet["C2"] = 7
sheet["C3"] = 8
book.save(sys.argv[1] + ".tmp")
# The results Excel caches in the cells.
with zipfile.ZipFile(sys.argv[1] + ".tmp") as src, zipfile.ZipFile(sys.argv[1], "w") as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            text = data.decode()
            for ref, formula, kind, value in cells:
                t = ' t="%s"' % kind if kind else ""
                text = re.sub(r'<c r="%s"([^>]*)><f>(.*?)</f><v\s*/?>(</v>)?' % ref,
                              lambda m: '<c r="%s"%s%s><f>%s</f><v>%s</v>' % (
                                  ref, m.group(1), t, m.group(2), value), text)
            data = text.encode()
        dst.writestr(item, data)
)PY";

// An array formula over a function the engine lacks, with the results Excel cached in its
// cells (an error among them); a reference into another workbook of which the file cached
// no cells, with the error Excel cached for it.
constexpr const char kFidelityStoredArrayOpenpyxl[] = R"PY(
import sys, re, zipfile, openpyxl
from openpyxl.workbook.external_link.external import (ExternalLink, ExternalBook,
    ExternalSheetDataSet, ExternalSheetData, ExternalSheetNames)
from openpyxl.packaging.relationship import Relationship
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Cases"
sheet["A1"] = "=MYUDF(B1:B3)"
sheet.formula_attributes["A1"] = {"t": "array", "ref": "A1:A3"}
sheet["A2"] = 20
sheet["A3"] = "#N/A"
for row in range(1, 4):
    sheet.cell(row=row, column=2, value=row)
sheet["A4"] = "=[1]Data!A1"
data = ExternalSheetDataSet(sheetData=[ExternalSheetData(sheetId=0, row=[])])
link = ExternalLink(externalBook=ExternalBook(sheetNames=ExternalSheetNames(sheetName=["Data"]),
                                              sheetDataSet=data, id="rId1"))
link.file_link = Relationship(type="externalLinkPath", Target="other.xlsx",
                              TargetMode="External", Id="rId1")
book._external_links.append(link)
book.save(sys.argv[1] + ".tmp")
with zipfile.ZipFile(sys.argv[1] + ".tmp") as src, zipfile.ZipFile(sys.argv[1], "w") as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            text = data.decode()
            text = re.sub(r'(<c r="A1"[^>]*><f[^>]*>[^<]*</f>)<v\s*/?>(</v>)?', r'\1<v>10</v>', text)
            text = re.sub(r'<c r="A4"([^>]*)><f>([^<]*)</f><v\s*/?>(</v>)?',
                          r'<c r="A4"\1 t="e"><f>\2</f><v>#REF!</v>', text)
            data = text.encode()
        dst.writestr(item, data)
)PY";

// (LibreOffice calculates the array formula again, and reads an empty cache as zeros.)
const FidelityCase kFidelityStoredArrayCases[] = {{"A1", "10", "", "#NAME?"},
                                                  {"A2", "20", "", "#NAME?"},
                                                  {"A3", "#N/A", "", "#NAME?"},
                                                  {"A4", "#REF!", "", "0"}};

const FidelityCase kFidelityStoredCases[] = {
    {"A1", "42"}, {"A2", "255"}, {"A3", "far"}, {"A4", "2"}, {"A5", "84"}, {"A6", "7"},
};
// LibreOffice's OpenDocument file of them: it calculates the numbers' formulas again on
// opening it, the file keeps their results.
const FidelityCase kFidelityStoredOdsCases[] = {
    {"A1", "42", "", "#NAME?"}, {"A2", "255"}, {"A3", "far"}, {"A4", "2", "", "#NAME?"},
    {"A5", "84", "", "#NAME?"}, {"A6", "7"},
};
// Our XLS of them: LibreOffice calls a workbook's own functions again on opening an XLS
// (and has no macros for them), where Excel shows the results the file stores.
const FidelityCase kFidelityStoredXlsCases[] = {
    {"A1", "42", "", "#MACRO?"},  {"A2", "255"},
    {"A3", "far", "", "#MACRO?"}, {"A4", "2", "", "#MACRO?"},
    {"A5", "84", "", "#MACRO?"},  {"A6", "7"},
};

// The archive with the CRC-32 of one entry spoilt in its local and central headers.
std::vector<uint8_t> FidelitySpoilCrc(std::vector<uint8_t> bytes, const std::string& name) {
  const auto u16 = [&](size_t at) { return size_t(bytes[at] | (bytes[at + 1] << 8)); };
  const auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
    if (u32(at) != 0x02014B50 || u16(at + 28) != name.size() ||
        std::string(bytes.begin() + at + 46, bytes.begin() + at + 46 + name.size()) != name)
      continue;
    bytes[at + 16] ^= 0x5A;
    bytes[u32(at + 42) + 14] ^= 0x5A;
  }
  return bytes;
}

class FidelityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override {
    if (test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "soffice is not installed";
    // The short date and the separators of US English, as LibreOffice shows them.
    platform::text::SetUserLocaleId(1033);
  }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // LibreOffice's conversion of a file in the folder to another format; its path.
  String Convert(const String& source, const std::string& filter, const String& extension) {
    return OfficeConversion(dir, source, filter, extension);
  }
  // The formulas LibreOffice reads from a file, in the order of its cells.
  std::vector<std::string> TheirFormulas(const String& source) {
    const std::string fods = test::ReadFile(Convert(source, "fods", u".fods"));
    std::vector<std::string> formulas;
    static const std::string kAttribute = "table:formula=\"";
    for (size_t at = fods.find(kAttribute); at != std::string::npos;
         at = fods.find(kAttribute, at)) {
      at += kAttribute.size();
      std::string text = fods.substr(at, fods.find('"', at) - at);
      for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                      {"&lt;", "<"},
                                      {"&gt;", ">"},
                                      {"&apos;", "'"},
                                      {"&amp;", "&"}})
        for (size_t e; (e = text.find(entity)) != std::string::npos;)
          text.replace(e, entity.size(), c);
      formulas.push_back(text);
    }
    return formulas;
  }
  // What LibreOffice shows of the file's first sheet, row by row.
  std::vector<std::vector<String>> Shown(const String& source) {
    return OfficeShownCells(dir, source);
  }
  // Each case of a file: the text we show, the one it names and LibreOffice's.
  void Compare(CustomSpreadSheet& book, const String& file, const FidelityCase* cases, size_t count,
               const std::vector<std::vector<String>>& theirs) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    const String extension = file.substr(file.rfind(u'.') + 1);
    for (size_t i = 0; i < count; ++i) {
      const FidelityCase& c = cases[i];
      if (core::U16(c.NotIn) == extension) continue;
      SCOPED_TRACE(core::U8(file) + " " + c.Cell);
      SpreadSheetCell* cell = sheet->CreateCell(core::U16(c.Cell));
      // (A line break is LF in every format, OpenDocument paragraphs included.)
      EXPECT_EQ(core::U8(cell->DisplayText()), c.Shown);
      const int32_t row = std::stoi(std::string(c.Cell + 1)) - 1;
      const size_t column = static_cast<size_t>(c.Cell[0] - 'A');
      ASSERT_LT(static_cast<size_t>(row), theirs.size());
      ASSERT_LT(column, theirs[row].size());
      EXPECT_EQ(core::U8(theirs[row][column]), c.Theirs ? c.Theirs : c.Shown) << "LibreOffice";
    }
  }

  test::TempDir dir;
};

TEST_F(FidelityTest, LibreOfficeWorkbooksShowWhatLibreOfficeShows) {
  const String source = dir.Write(u"cases.fods", kFidelityFods);
  for (const char16_t* format : {u"xlsx", u"xls", u"ods"}) {
    const String file = Convert(source, core::U8(format), u"." + String(format));
    ASSERT_TRUE(core::FileExists(file)) << core::U8(file);
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, kFidelityLibreOfficeCases, std::size(kFidelityLibreOfficeCases),
            Shown(file));
    // Texts start at the left edge of their cells and numbers under General at the right:
    // no indent where the file has none.
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    for (const char16_t* cell : {u"A12", u"A13"})
      EXPECT_EQ(sheet->CreateCell(cell)->StyleHandle()->AlignHorzIndent(), 0) << core::U8(file);
    EXPECT_EQ(sheet->CreateCell(u"A12")->StyleHandle()->AlignHorz(),
              SpreadSheetDataAlignHorz::ssahLeft);
    EXPECT_EQ(sheet->CreateCell(u"A13")->StyleHandle()->AlignHorz(),
              SpreadSheetDataAlignHorz::ssahGeneral);
  }
}

TEST_F(FidelityTest, NumberFormatsShowWhatExcelShows) {
  const String source = dir.Write(u"numbers.fods", kFidelityNumbersFods);
  for (const char16_t* format : {u"xlsx", u"xls", u"ods"}) {
    const String file = Convert(source, core::U8(format), u"." + String(format));
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, kFidelityNumbersCases, std::size(kFidelityNumbersCases), Shown(file));
    EXPECT_TRUE(book.FileWarnings.empty()) << core::U8(file);
    if (String(format) != u"ods") continue;
    // Saved, the conditions show the same in LibreOffice and in what we read back.
    for (const char16_t* extension : {u".xlsx", u".xls"}) {
      const String saved = dir.File(u"numbers-saved" + String(extension));
      book.SaveToFile(saved);
      CustomSpreadSheet again;
      again.LoadFromFile(saved);
      Compare(again, saved, kFidelityNumbersCases, std::size(kFidelityNumbersCases), Shown(saved));
    }
  }
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"write_formats.py", kFidelityNumbersOpenpyxl);
  const String file = dir.File(u"numbers.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(file)}, output), 0)
      << output;
  CustomSpreadSheet book;
  book.LoadFromFile(file);
  Compare(book, file, kFidelityNumbersOpenpyxlCases, std::size(kFidelityNumbersOpenpyxlCases),
          Shown(file));
  // Saved, the formats show the same in LibreOffice and in what we read back.
  const String saved = dir.File(u"numbers-openpyxl-saved.xlsx");
  book.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  Compare(again, saved, kFidelityNumbersOpenpyxlCases, std::size(kFidelityNumbersOpenpyxlCases),
          Shown(saved));
}

TEST_F(FidelityTest, OpenDocumentDataStylesShowWhatTheyDescribe) {
  const String ods = Convert(dir.Write(u"styles.fods", kFidelityStylesFods), "ods", u".ods");
  CustomSpreadSheet book;
  book.LoadFromFile(ods);
  Compare(book, ods, kFidelityStylesCases, std::size(kFidelityStylesCases), Shown(ods));
  EXPECT_TRUE(book.FileWarnings.empty());
  const String saved = dir.File(u"styles-saved.xlsx");
  book.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  Compare(again, saved, kFidelityStylesCases, std::size(kFidelityStylesCases), Shown(saved));
}

TEST_F(FidelityTest, OpenDocumentDatesCountFromTheFilesNullDate) {
  std::string fods = kFidelityDatesFods;
  const size_t at = fods.find("%s");
  const std::string system1900 = std::string(fods).erase(at, 2);
  const std::string system1904 = std::string(fods).replace(
      at, 2,
      "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
      "</table:calculation-settings>");
  for (const auto& [source, cases, count] :
       {std::tuple{dir.Write(u"dates.fods", system1900), kFidelityDatesCases,
                   std::size(kFidelityDatesCases)},
        std::tuple{dir.Write(u"dates1904.fods", system1904), kFidelityDates1904Cases,
                   std::size(kFidelityDates1904Cases)}}) {
    for (const char16_t* format : {u"ods", u"xlsx", u"xls"}) {
      const String file = Convert(source, core::U8(format), u"." + String(format));
      CustomSpreadSheet book;
      book.LoadFromFile(file);
      const bool excel = String(format) != u"ods" && cases == kFidelityDatesCases;
      Compare(book, file, excel ? kFidelityDatesExcelCases : cases, count, Shown(file));
    }
  }
}

TEST_F(FidelityTest, StoredResultsStandWhereTheEngineCannotCalculate) {
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"stored.py", kFidelityStoredOpenpyxl);
  const String xlsx = dir.File(u"stored.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(xlsx)}, output), 0)
      << output;
  const std::vector<std::string> theirs = TheirFormulas(xlsx);
  // The OpenDocument file LibreOffice makes of it keeps the results as well.
  const String ods = Convert(xlsx, "ods", u".ods");
  CustomSpreadSheet fromOds;
  fromOds.LoadFromFile(ods);
  Compare(fromOds, ods, kFidelityStoredOdsCases, std::size(kFidelityStoredOdsCases), Shown(ods));
  CustomSpreadSheet book;
  book.LoadFromFile(xlsx);
  Compare(book, xlsx, kFidelityStoredCases, std::size(kFidelityStoredCases), Shown(xlsx));
  // Saved, the formulas keep their texts and results for other programs, and for us.
  // (LibreOffice itself writes the functions it does not know into an XLS as NA().)
  const auto upper = [](std::vector<std::string> texts) {
    for (std::string& text : texts)
      for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return texts;
  };
  for (const char16_t* extension : {u".xlsx", u".xls"}) {
    const String saved = dir.File(u"saved" + String(extension));
    book.SaveToFile(saved);
    CustomSpreadSheet again;
    again.LoadFromFile(saved);
    const bool xls = String(extension) == u".xls";
    Compare(again, saved, xls ? kFidelityStoredXlsCases : kFidelityStoredCases,
            std::size(kFidelityStoredCases), Shown(saved));
    // (LibreOffice writes the names of functions it does not know in small letters.)
    EXPECT_EQ(upper(TheirFormulas(saved)), upper(theirs)) << core::U8(saved);
  }
  // A changed input ends the stored result; formulas that read no changed cell keep theirs.
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  sheet->CreateCell(u"B1")->SetAsFloat(5);
  EXPECT_EQ(core::U8(sheet->CreateCell(u"A1")->DisplayText()), "#NAME?");
  EXPECT_EQ(core::U8(sheet->CreateCell(u"A5")->DisplayText()), "#NAME?");
  EXPECT_EQ(core::U8(sheet->CreateCell(u"A3")->DisplayText()), "far");
  EXPECT_EQ(core::U8(sheet->CreateCell(u"A6")->DisplayText()), "7");
  sheet->CreateCell(u"C2")->SetAsFloat(9);
  EXPECT_EQ(core::U8(sheet->CreateCell(u"A6")->DisplayText()), "#NAME?");
}

TEST_F(FidelityTest, ArrayFormulasAndOtherWorkbooksKeepTheirStoredResults) {
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"stored_array.py", kFidelityStoredArrayOpenpyxl);
  const String xlsx = dir.File(u"stored_array.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(xlsx)}, output), 0)
      << output;
  CustomSpreadSheet book;
  book.LoadFromFile(xlsx);
  Compare(book, xlsx, kFidelityStoredArrayCases, std::size(kFidelityStoredArrayCases), Shown(xlsx));
  const String saved = dir.File(u"stored_array-saved.xlsx");
  book.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  Compare(again, saved, kFidelityStoredArrayCases, std::size(kFidelityStoredArrayCases),
          Shown(saved));
  // A changed input ends the stored results, as a plain formula's.
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  sheet->CreateCell(u"B1")->SetAsFloat(5);
  for (const char16_t* cell : {u"A1", u"A2", u"A3"})
    EXPECT_EQ(core::U8(sheet->CreateCell(cell)->DisplayText()), "#NAME?") << core::U8(cell);
}

TEST_F(FidelityTest, OpenpyxlWorkbooksShowWhatLibreOfficeShows) {
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"write.py", kFidelityOpenpyxl);
  const String file = dir.File(u"cases.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(file)}, output), 0)
      << output;
  CustomSpreadSheet book;
  book.LoadFromFile(file);
  Compare(book, file, kFidelityOpenpyxlCases, std::size(kFidelityOpenpyxlCases), Shown(file));
  // The very hidden sheet stays hidden; the chart sheet keeps its place, as a sheet of its
  // own kind without cells, and its chart counts as content not shown.
  ASSERT_EQ(book.SheetCount(), 3);
  EXPECT_EQ(book.Sheets(1)->GetCaption(), u"Hidden");
  EXPECT_FALSE(book.Sheets(1)->Visible());
  EXPECT_EQ(book.Sheets(2)->GetCaption(), u"Chart");
  EXPECT_EQ(book.Sheets(2)->ClassName(), SpreadSheetChartSheet::kClassName);
  EXPECT_TRUE(book.Sheets(2)->Visible());
  EXPECT_EQ(book.DroppedContent.Count(core::DroppedContentKind::Chart), 1);
  // Saved and read back, the chart sheet is an empty sheet in its place.
  const String saved = dir.File(u"saved.xlsx");
  book.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  ASSERT_EQ(again.SheetCount(), 3);
  EXPECT_EQ(again.Sheets(2)->GetCaption(), u"Chart");
  auto* empty = dynamic_cast<SpreadSheetTableView*>(again.Sheets(2));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetCell(0, 0), nullptr);
}

TEST_F(FidelityTest, NamesAndOtherWorkbooksCachedValuesShowTheirValues) {
  // Names whose formula is a constant, as LibreOffice writes them.
  const String names = dir.Write(u"names.fods", kFidelityNamesFods);
  // The OpenDocument file with its named expressions, one reached with "$$" as well.
  const String ods = Convert(names, "ods", u".ods");
  const std::vector<uint8_t> prefixed =
      RezippedPackage(core::ReadFileBytes(ods), [](String& name, std::string& text) {
        if (name != u"content.xml") return;
        const size_t at = text.find("of:=Five");
        if (at != std::string::npos) text.replace(at, 8, "of:=$$Five");
      });
  const String withPrefix =
      dir.Write(u"prefixed.ods",
                std::string_view(reinterpret_cast<const char*>(prefixed.data()), prefixed.size()));
  for (const String& file :
       {Convert(names, "xlsx", u".xlsx"), Convert(names, "xls", u".xls"), ods, withPrefix}) {
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    const FidelityCase cases[] = {{"A1", "5"}};
    Compare(book, file, cases, std::size(cases), Shown(file));
    EXPECT_TRUE(book.FileWarnings.empty()) << core::U8(file);
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(core::U8(sheet->CreateCell(u"B1")->DisplayText()), "|") << core::U8(file);
  }
  // Another workbook's cells through the values cached of them: openpyxl's XLSX, and the
  // XLS LibreOffice makes of it.
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"external.py", kFidelityExternalOpenpyxl);
  const String xlsx = dir.File(u"external.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(xlsx)}, output), 0)
      << output;
  const FidelityCase cases[] = {{"A1", "41"}, {"B1", "far"}, {"C1", "42"}};
  const std::vector<std::string> theirs = TheirFormulas(xlsx);
  for (const String& file : {xlsx, Convert(xlsx, "xls", u".xls")}) {
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, cases, std::size(cases), Shown(file));
    // Saved, the references keep their link (by its number), the cache its values.
    for (const char16_t* extension : {u".xlsx", u".xls"}) {
      const String saved = dir.File(u"saved" + String(extension));
      book.SaveToFile(saved);
      CustomSpreadSheet again;
      again.LoadFromFile(saved);
      Compare(again, saved, cases, std::size(cases), Shown(saved));
      EXPECT_EQ(TheirFormulas(saved), theirs) << core::U8(file) << " as " << core::U8(extension);
    }
  }
}

TEST_F(FidelityTest, FormulasShowAndSaveWhatLibreOfficeWrote) {
  const String source = dir.Write(u"formulas.fods", kFidelityFormulasFods);
  for (const char16_t* format : {u"xlsx", u"xls", u"ods"}) {
    const String file = Convert(source, core::U8(format), u"." + String(format));
    const std::vector<std::string> theirs = TheirFormulas(file);
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, kFidelityFormulasCases, std::size(kFidelityFormulasCases), Shown(file));
    EXPECT_TRUE(book.FileWarnings.empty()) << core::U8(file);
    // Our saves show the same in LibreOffice, which reads the same formulas from them.
    for (const char16_t* extension : {u".xlsx", u".xls"}) {
      const String saved = dir.File(u"saved" + String(extension));
      book.SaveToFile(saved);
      CustomSpreadSheet again;
      again.LoadFromFile(saved);
      Compare(again, saved, kFidelityFormulasCases, std::size(kFidelityFormulasCases),
              Shown(saved));
      EXPECT_EQ(TheirFormulas(saved), theirs) << core::U8(file) << " as " << core::U8(extension);
    }
  }
}

TEST_F(FidelityTest, FunctionsGiveWhatExcelGives) {
  const String source = dir.Write(u"functions.fods", kFidelityFunctionsFods);
  for (const char16_t* format : {u"xlsx", u"xls", u"ods"}) {
    const String file = Convert(source, core::U8(format), u"." + String(format));
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    book.SetActiveSheetIndex(1);
    book.FormulaController().Calculate();
    Compare(book, file, kFidelityFunctionsCases, std::size(kFidelityFunctionsCases), Shown(file));
    const String saved = dir.File(u"functions-saved.xlsx");
    book.SaveToFile(saved);
    CustomSpreadSheet again;
    again.LoadFromFile(saved);
    again.SetActiveSheetIndex(1);
    again.FormulaController().Calculate();
    Compare(again, saved, kFidelityFunctionsCases, std::size(kFidelityFunctionsCases),
            Shown(saved));
  }
}

TEST_F(FidelityTest, LeadingApostrophesShowAsTheFilesMakersShowThem) {
  const String source = dir.Write(u"apostrophes.fods", kFidelityApostrophesFods);
  for (const char16_t* format : {u"xlsx", u"xls", u"ods"}) {
    const String file = Convert(source, core::U8(format), u"." + String(format));
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, kFidelityApostrophesCases, 4, Shown(file));
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    // The file's apostrophe is the text's own: the cell keeps it after the typed-text one,
    // so editing shows both, as typing it again would need.
    EXPECT_EQ(sheet->CreateCell(u"A1")->GetAsString(), u"''1 234 568");
    EXPECT_EQ(sheet->CreateCell(u"A4")->GetAsString(), u"x'");
    sheet->CreateCell(u"A5")->SetAsString(u"'123");
    // Saved, every text shows the same in LibreOffice and in what we read back.
    for (const char16_t* extension : {u".xlsx", u".xls"}) {
      const String saved = dir.File(u"apostrophes-saved" + String(extension));
      book.SaveToFile(saved);
      CustomSpreadSheet again;
      again.LoadFromFile(saved);
      Compare(again, saved, kFidelityApostrophesCases, std::size(kFidelityApostrophesCases),
              Shown(saved));
    }
  }
}

TEST_F(FidelityTest, QuotePrefixTextsShowAsTyped) {
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"write.py", kFidelityQuotePrefixOpenpyxl);
  const String xlsx = dir.File(u"prefix.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(xlsx)}, output), 0)
      << output;
  // The workbook and LibreOffice's XLS and ODS of it.
  for (const String& file : {xlsx, Convert(xlsx, "xls", u".xls"), Convert(xlsx, "ods", u".ods")}) {
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, kFidelityQuotePrefixCases, std::size(kFidelityQuotePrefixCases),
            Shown(file));
    const String saved = dir.File(u"prefix-saved.xlsx");
    book.SaveToFile(saved);
    CustomSpreadSheet again;
    again.LoadFromFile(saved);
    Compare(again, saved, kFidelityQuotePrefixCases, std::size(kFidelityQuotePrefixCases),
            Shown(saved));
  }
  // The prefix stands for the apostrophe typed before the text.
  CustomSpreadSheet book;
  book.LoadFromFile(xlsx);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->CreateCell(u"A1")->GetAsString(), u"'123");
  EXPECT_EQ(sheet->CreateCell(u"A2")->GetAsString(), u"''x");
}

TEST_F(FidelityTest, FilesWeDoNotReadSayWhatTheyAre) {
  const String source = dir.Write(u"cases.fods", kFidelityFods);
  const std::vector<uint8_t> xlsx = core::ReadFileBytes(Convert(source, "xlsx", u".xlsx"));
  // An Excel 5.0/95 workbook: its "Book" stream opens with a BOF of version 5 (LibreOffice
  // reads such files but writes none).
  std::vector<uint8_t> excel95;
  {
    platform::storage::CompoundFileWriter out;
    out.AddStream(out.Root(), u"Book",
                  {0x09, 0x08, 8, 0, 0x00, 0x05, 0x05, 0x00, 0, 0, 0, 0, 0x0A, 0, 0, 0});
    core::MemoryStream bytes;
    out.Save(bytes);
    excel95 = bytes.Data();
  }
  const std::string strictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
  const std::vector<uint8_t> strict = RezippedPackage(xlsx, [&](String& name, std::string& text) {
    // The Strict package's relationship and namespaces.
    const auto replace = [&](const std::string& from, const std::string& to) {
      for (size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    };
    if (name == u"_rels/.rels")
      replace("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
              "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument");
    replace("http://schemas.openxmlformats.org/spreadsheetml/2006/main", strictMain);
  });
  const std::string biff4 =
      std::string("\x09\x04\x06\x00\x00\x00\x10\x00", 8) + std::string(64, '\0');
  const struct {
    const char16_t* Name;
    std::string Bytes;
    std::string Message;
  } cases[] = {
      {u"empty.xlsx", "", "The file is empty"},
      {u"empty.xls", "", "The file is empty"},
      {u"old4.xls", biff4,
       "\"old4.xls\" is an Excel 2.x\u20134.0 workbook; QV Sheets reads Excel 97\u20132003 and "
       "later. Open it in Excel and save it as \"Excel Workbook\" or \"Excel 97\u20132003 "
       "Workbook\"."},
      {u"old95.xls", std::string(excel95.begin(), excel95.end()),
       "\"old95.xls\" is an Excel 5.0/95 workbook; QV Sheets reads Excel 97\u20132003 and "
       "later. Open it in Excel and save it as \"Excel Workbook\" or \"Excel 97\u20132003 "
       "Workbook\"."},
      {u"strict.xlsx", std::string(strict.begin(), strict.end()),
       "\"strict.xlsx\" is a Strict Open XML workbook; QV Sheets reads Excel workbooks of the "
       "usual kind. Open it in Excel and save it as \"Excel Workbook\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Name));
    ASSERT_TRUE(c.Bytes.empty() || c.Bytes.size() > 8);
    const String file = dir.Write(c.Name, c.Bytes);
    CustomSpreadSheet book;
    try {
      book.LoadFromFile(file);
      ADD_FAILURE() << "was read";
    } catch (const core::Exception& e) {
      EXPECT_EQ(core::U8(e.Message()), c.Message);
    }
  }
}

TEST_F(FidelityTest, DamagedPackagesReadAsPeersReadThem) {
  const String source = dir.Write(u"cases.fods", kFidelityFods);
  const std::vector<uint8_t> xlsx = core::ReadFileBytes(Convert(source, "xlsx", u".xlsx"));
  const std::vector<uint8_t> xls = core::ReadFileBytes(Convert(source, "xls", u".xls"));
  const std::vector<uint8_t> ods = core::ReadFileBytes(Convert(source, "ods", u".ods"));
  // An XLS whose shared-string table claims more strings than it holds, in a compound file
  // whose stream name is written in capitals.
  std::vector<uint8_t> manyStrings;
  {
    platform::storage::CompoundFileReader cfb(xls);
    std::vector<uint8_t> stream = cfb.ReadStream(cfb.FindChild(cfb.Root(), u"Workbook"));
    for (size_t at = 0; at + 4 <= stream.size();) {
      const size_t size = size_t(stream[at + 2] | (stream[at + 3] << 8));
      if ((stream[at] | (stream[at + 1] << 8)) == 0x00FC) stream[at + 4 + 4 + 3] = 0x7F;
      at += 4 + size;
    }
    platform::storage::CompoundFileWriter out;
    out.AddStream(out.Root(), u"WORKBOOK", std::move(stream));
    core::MemoryStream bytes;
    out.Save(bytes);
    manyStrings = bytes.Data();
  }
  const struct {
    const char* What;
    const char16_t* Extension;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"part names in other letter case", u"xlsx",
       RezippedPackage(xlsx,
                       [](String& name, std::string&) {
                         if (name == u"xl/sharedStrings.xml") name = u"xl/SharedStrings.xml";
                       })},
      {"a wrong CRC", u"xlsx", FidelitySpoilCrc(xlsx, "xl/sharedStrings.xml")},
      {"styles without cell formats", u"xlsx",
       RezippedPackage(xlsx,
                       [](String& name, std::string& text) {
                         if (name != u"xl/styles.xml") return;
                         const size_t from = text.find("<cellXfs"), to = text.find("</cellXfs>");
                         if (from != std::string::npos && to != std::string::npos)
                           text.erase(from, to + 10 - from);
                       })},
      {"a shared-string count too large", u"xls", manyStrings},
      {"no styles part", u"ods",
       RezippedPackage(ods,
                       [](String& name, std::string& text) {
                         if (name == u"styles.xml") {
                           name = u"unused.xml";
                           text.clear();
                         }
                       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const String file =
        dir.Write(u"damaged." + String(c.Extension),
                  std::string_view(reinterpret_cast<const char*>(c.Bytes.data()), c.Bytes.size()));
    CustomSpreadSheet book;
    ASSERT_NO_THROW(book.LoadFromFile(file));
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(core::U8(sheet->CreateCell(u"A12")->DisplayText()), "left");
    EXPECT_EQ(core::U8(sheet->CreateCell(u"A13")->DisplayText()), "42");
  }
}

}  // namespace
}  // namespace qv::sheet
