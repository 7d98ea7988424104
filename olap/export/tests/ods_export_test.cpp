// The ODS export: cell texts and table names, the package's order and parts of a cube
// (float values under a decimal comma, one style per distinct combination), a slice's
// spans and covered cells, the previous file kept after a failed export, and the
// spreadsheet read back by LibreOffice.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/cube/formats.h"
#include "olap/export/ods_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/storage/zip_archive.h"
#include "platform/text/locale_format.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

// Exports a cube or a slice to an ODS package and checks the XML inside it. The filter runs into a
// memory stream and is detached before that stream goes; OdsPart then unpacks one named part of
// the zip bytes, and OdsCount counts markup in it. The text rules are checked first on the static
// functions alone, then in whole packages. The last test leaves the stream unset and writes to a
// file, because the fate of an earlier file can only be seen on disk.
std::vector<uint8_t> OdsBytes(ODSExport& f) {
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowDialog = false;
  f.ShowProgress = false;
  EXPECT_TRUE(f.PerformExport());
  f.Stream = nullptr;
  return out.Data();
}

// An absent part gives an empty string, not a failure. A search for expected markup then fails by
// itself, but a count of zero would pass, so a zero count needs a positive check on the same part
// beside it.
std::string OdsPart(const std::vector<uint8_t>& bytes, const char16_t* name) {
  platform::storage::ZipArchiveReader zip(bytes);
  const int32_t at = zip.Find(name);
  if (at < 0) return {};
  const std::vector<uint8_t> data = zip.Extract(at);
  return std::string(data.begin(), data.end());
}

size_t OdsCount(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(OlapODSExport, CellTextsAndTableNames) {
  // In a run of spaces the first stays and the rest become one text:s element, with a count when
  // they are more than one: three spaces give a space and c=2. A single space at the start or the
  // end becomes an element too. Of the control characters here only the tab gets an element; the
  // others vanish, line breaks included.
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"a  b", "a <text:s/>b"},
      {u" x", "<text:s/>x"},
      {u"a   b", "a <text:s text:c=\"2\"/>b"},
      {u"a ", "a<text:s/>"},
      {u"a  ", "a <text:s/>"},
      {u"t\tab", "t<text:tab/>ab"},
      {u"x\x01y\rz", "xyz"},
      {u"<&>\"", "&lt;&amp;&gt;&quot;"},
      {u"line\r\n", "line"},
      {u"a\nb", "ab"},
  };
  for (const auto& [text, markup] : cases) EXPECT_EQ(ODFExport::ProcessText(text), markup);
  // Spaces turn into underscores, the tab is dropped and the result is cut at 31 characters, here
  // after the first letter of "year".
  EXPECT_EQ(ODFExport::TableName(u"Sales by city\tand month of the year 2025"),
            u"Sales_by_cityand_month_of_the_y");
}

TEST(OlapODSExport, PackageAndCubeTable) {
  platform::text::FormatSettings saved = platform::text::UserFormatSettings();
  platform::text::FormatSettings comma = saved;
  comma.DecimalSeparator = u',';
  platform::text::SetUserFormatSettings(comma);
  SalesCube cube({{u"Oslo  centre", 2, 1234.5, 45000.25}, {u"Bergen", 1, 4.0, 45001.5}});
  ODSExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&cube.cube);
  f.Creator = u"Ann & Bob";
  // Half a day added to the date is noon, the 12:00:00 expected in meta.xml.
  f.DocumentCreationTime = core::EncodeDate(2025, 3, 15) + 0.5;
  const std::vector<uint8_t> bytes = OdsBytes(f);
  // The settings go back before the first ASSERT, which could leave the test early and hand the
  // decimal comma on to later tests.
  platform::text::SetUserFormatSettings(saved);
  // The media type first, stored, at its fixed place.
  const std::string head(bytes.begin() + 30, bytes.begin() + 38 + 46);
  // A zip local header is 30 bytes, the name 8 and the type 46. They read as one text only if the
  // entry has no extra field and its data is not compressed.
  EXPECT_EQ(head, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
  EXPECT_EQ(bytes[8], 0);  // stored
  EXPECT_EQ(OdsPart(bytes, u"mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
  const std::string manifest = OdsPart(bytes, u"META-INF/manifest.xml");
  EXPECT_NE(manifest.find("manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\" "
                          "manifest:full-path=\"/\""),
            std::string::npos);
  EXPECT_NE(OdsPart(bytes, u"meta.xml")
                .find("<meta:initial-creator>Ann &amp; Bob</meta:initial-creator>"
                      "<meta:creation-date>2025-03-15T12:00:00</meta:creation-date>"),
            std::string::npos);
  EXPECT_NE(OdsPart(bytes, u"styles.xml").find("fo:language=\"en\" fo:country=\"EN\""),
            std::string::npos);
  const std::string content = OdsPart(bytes, u"content.xml");
  EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>", 0), 0u);
  EXPECT_NE(content.find("<table:table table:name=\"Cube_data\" table:style-name=\"ta1\">"
                         "<table:table-column table:style-name=\"co1\" "
                         "table:number-columns-repeated=\"4\"/>"),
            std::string::npos);
  // The number under a decimal comma: the text as the user reads it, the value with ".".
  EXPECT_NE(content.find("office:value-type=\"float\" office:value=\"1234.5\"><text:p>1234,5"
                         "</text:p>"),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("<text:p>Oslo <text:s/>centre</text:p>"), std::string::npos);
  // Each distinct style once, a numeric one with its number style of the same number.
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(OdsCount(content, "<style:style style:name=\"ce" + std::to_string(n) + "\""), 1u);
  // Together with the loop above, this shows that the numbering stops at five.
  EXPECT_EQ(OdsCount(content, "style:name=\"ce6\""), 0u);
  const std::string tag = "<number:number-style style:name=\"N";
  const size_t number = content.find(tag);
  ASSERT_NE(number, std::string::npos);
  // The style's number is read from the markup up to the closing quote, so the test does not fix
  // which cell style is the numeric one.
  const size_t from = number + tag.size();
  const std::string id = content.substr(from, content.find('"', from) - from);
  EXPECT_NE(content.find("style:name=\"ce" + id +
                         "\" style:family=\"table-cell\" "
                         "style:parent-style-name=\"Default\" style:data-style-name=\"N" +
                         id + "\""),
            std::string::npos);
  EXPECT_NE(content.find("<style:font-face style:name=\"Arial\" svg:font-family=\"&quot;Arial"
                         "&quot;\" style:font-pitch=\"variable\"/>"),
            std::string::npos);
  EXPECT_EQ(OdsCount(content, "<table:table-row "), 3u);
}

// City and the measures on the columns, Qty on the rows.
struct ODSSlice {
  ODSSlice() : cube(FiveSales()), w(&cube.cube) {
    Slice& s = w.slice;
    s.BeginUpdate();
    s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
    s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
    s.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
    s.EndUpdate();
  }
  // The cube must stay declared before the slice: members are built in this order, the slice takes
  // the cube's address, and it is destroyed first.
  SalesCube cube;
  WatchedSlice w;
};

TEST(OlapODSExport, SliceSpansAndCoveredCells) {
  ODSSlice t;
  ODSExport f{CustomExportFilter::NoRegister{}};
  f.SetSlice(&t.w.slice);
  const std::string spanned = OdsPart(OdsBytes(f), u"content.xml");
  // The corner over the two header rows, each measure over its four cities.
  EXPECT_NE(spanned.find("table:number-columns-spanned=\"1\" table:number-rows-spanned=\"2\" "
                         "office:value-type=\"string\"></table:table-cell>"),
            std::string::npos)
      << spanned;
  EXPECT_EQ(OdsCount(spanned, "table:number-columns-spanned=\"4\" table:number-rows-spanned=\"1\""),
            2u);
  // A cell spanning four columns hides the 4 - 1 = 3 after it. They are still written, as covered
  // cells, so that what follows keeps its column.
  EXPECT_EQ(OdsCount(spanned, "<table:covered-table-cell table:number-columns-repeated=\"3\"/>"),
            2u);
  EXPECT_EQ(OdsCount(spanned, "<table:table-row "), 3u + 6u);
  f.RepeatValues = true;
  const std::string repeated = OdsPart(OdsBytes(f), u"content.xml");
  EXPECT_EQ(OdsCount(repeated, "table:number-columns-spanned=\"4\""), 0u);
  // Qty is a field on the rows as well as a measure, so the counts are compared and not fixed. The
  // measure's heading goes from one cell to four, which is three more.
  EXPECT_EQ(OdsCount(repeated, "<text:p>Qty</text:p>"),
            OdsCount(spanned, "<text:p>Qty</text:p>") + 3);
}

TEST(OlapODSExport, FailedExportKeepsTheFileAndLibreOfficeReadsIt) {
  ODSSlice t;
  test::TempDir dir;
  const String name = dir.File(u"slice.ods");
  {
    core::FileStream old(name, core::FileMode::Create);
    old.WriteBuffer("old", 3);
  }
  ODSExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetSlice(&t.w.slice);
  f.FileName = name;
  // The exception is thrown from inside the export, when the progress reaches 2, and must come out
  // of PerformExport unchanged with the old three bytes still in place.
  t.cube.cube.OnProgress = [](Cube&, ProgressType, int32_t position) {
    if (position == 2) throw std::runtime_error("stopped");
  };
  EXPECT_THROW(f.PerformExport(), std::runtime_error);
  {
    core::FileStream kept(name, core::FileMode::OpenRead);
    EXPECT_EQ(kept.ReadToEnd().size(), 3u);
  }
  // The callback sits on the cube and would stop the next run as well. That run uses the same
  // filter, so it also shows that a failed export leaves the filter usable.
  t.cube.cube.OnProgress = nullptr;
  ASSERT_TRUE(f.PerformExport());
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  std::string output;
  ASSERT_EQ(
      test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "csv", "--outdir", core::U8(dir.Path()), core::U8(name)},
          output),
      0)
      << output;
  core::FileStream csv(dir.File(u"slice.csv"), core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = csv.ReadToEnd();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Grand total,15,5,7,3,10.5,4,10.5,7.25"), std::string::npos) << text;
  // Covered cells come out as empty fields: Qty, three blanks for the rest of its span, then Price
  // in the fifth column.
  EXPECT_NE(text.find(",Qty,,,,Price"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::olap::slice_test
