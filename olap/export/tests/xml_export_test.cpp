// The XML export's four flavours: element names, values by flavour, nothing for a null
// value, XMLA cell ordinals, all of them well-formed to xmllint and the XMLA cells found by
// python3's xml.etree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/export/xml_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/storage/xml_items.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

// A cube of two records filled by hand, without a data source: the fields come from XML, the
// values go straight into the source holder. The second record has a null city and a null date,
// which the tests use to see that nulls leave no trace.
class XmlCube {
 public:
  XmlCube() {
    platform::storage::XMLDocument doc;
    doc.SetAsText(
        u"<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
        u"<Field CubeFieldName=\"#Count\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"/>"
        u"<Field CubeFieldName=\"When\" DataType=\"oldt_DateTime\"/>"
        u"<Field CubeFieldName=\"Amount\" DataType=\"oldt_Double\"/>"
        u"</Fields></CubeFields>");
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    // The milliseconds are there to be looked for: the dataset flavour writes them as .1230000.
    const double when = core::EncodeDate(2025, 3, 15) + core::EncodeTime(10, 20, 30, 123);
    const std::vector<std::vector<core::Variant>> rows = {
        {core::Variant(1), core::Variant(u"A&B"), core::Variant::FromDate(when),
         core::Variant(2.5)},
        {core::Variant(2), core::Variant::Null(), core::Variant::Null(), core::Variant(4.0)}};
    // The fields are put into loading mode before the first value and leave it below, after
    // sorting and indexing.
    for (int32_t f = 0; f < 4; ++f) Values(f).SetLoading(true);
    for (const auto& values : rows) {
      // AddRecord gives a row with one slot per field, and AddNewValue receives the slot to fill
      // along with the value, converted by the processor of the field's data type.
      CommonUV** row = cube.SourceHolder().AddRecord();
      for (int32_t f = 0; f < 4; ++f)
        Values(f).AddNewValue(DataTypeProcessorClasses(Field(f).GetDataType())
                                  .ToPointer(values[static_cast<size_t>(f)]),
                              row[f]);
    }
    // Sorting and indexing wait until both records are in, since later values would upset the
    // order.
    for (int32_t f = 0; f < 4; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    // The cube becomes active last, when its values are complete.
    cube.SetCubeState(CubeState::olst_Active);
  }
  CommonUVField& Field(int32_t f) {
    // The cast is unchecked: it holds because the four fields declared above have unique values. A
    // field of another class would need a different accessor.
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(f));
  }
  BaseUniqueValues& Values(int32_t f) { return *Field(f).UniqueValues(); }
  Cube cube;
};

// Clears Stream before the local buffer goes away. The filter can then export again, to another
// buffer or, as in the slice test, to the file in FileName.
std::string XmlOf(XMLExport& f) {
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowDialog = false;
  EXPECT_TRUE(f.PerformExport());
  f.Stream = nullptr;
  return std::string(out.Data().begin(), out.Data().end());
}

// Without xmllint this passes silently, so the callers' own searches still have to check the
// contents.
void ExpectWellFormed(const std::string& xml, const std::string& name) {
  const std::string xmllint = test::FindProgram("xmllint");
  if (xmllint.empty()) return;
  test::TempDir dir;
  const String path = dir.File(core::U16(name));
  {
    // The file is closed at the end of this block, before xmllint opens it, so that its contents
    // are complete on disk.
    core::FileStream file(path, core::FileMode::Create);
    file.WriteBuffer(xml.data(), static_cast<int64_t>(xml.size()));
  }
  std::string output;
  EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(path)}, output), 0) << output << xml;
}

// One filter writes the three record flavours in turn, with nothing changed between them but
// XMLFormat.
TEST(OlapXMLExport, RecordFlavours) {
  XmlCube t;
  XMLExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&t.cube);
  // A "#" cannot stand in an XML name, so the field #Count appears under this name in the flavours
  // below.
  EXPECT_EQ(XMLExport::ElementName(t.Field(0)), u"sysfield_Count");

  f.XMLFormat = XMLFormat::xfRowset;
  const std::string rowset = XmlOf(f);
  ExpectWellFormed(rowset, "rowset.xml");
  EXPECT_NE(rowset.find("xmlns:z=\"#RowsetSchema\""), std::string::npos);
  EXPECT_NE(rowset.find("name=\"sysfield_Count\" rs:number=\"1\""), std::string::npos) << rowset;
  EXPECT_NE(rowset.find("<s:extends type=\"rs:rowbase\""), std::string::npos);
  EXPECT_NE(rowset.find("City=\"A&#38;B\""), std::string::npos) << rowset;
  // The second record has no city and no date: no attributes for them.
  const size_t second = rowset.find("<z:row sysfield_Count=\"2\"");
  ASSERT_NE(second, std::string::npos) << rowset;
  // The search is limited to the second row's own start tag, from its "<" to the next ">", because
  // the first row does have a City.
  EXPECT_EQ(rowset.substr(second, rowset.find('>', second) - second).find("City"),
            std::string::npos);

  f.XMLFormat = XMLFormat::xfDataset;
  const std::string dataset = XmlOf(f);
  ExpectWellFormed(dataset, "dataset.xml");
  // The schema has to allow a missing element, as the second record leaves its date out.
  EXPECT_NE(dataset.find("<xs:element name=\"When\" type=\"xs:dateTime\" minOccurs=\"0\""),
            std::string::npos)
      << dataset;
  EXPECT_NE(dataset.find("<When>2025-03-15T10:20:30.1230000</When>"), std::string::npos);
  EXPECT_NE(dataset.find("<Amount>2.5</Amount>"), std::string::npos);
  EXPECT_NE(dataset.find("<City>A&#38;B</City>"), std::string::npos) << dataset;
  // A null city must be absent; an empty element would read back as an empty string.
  EXPECT_EQ(dataset.find("<City></City>"), std::string::npos);

  f.XMLFormat = XMLFormat::xfDataPacket;
  const std::string packet = XmlOf(f);
  ExpectWellFormed(packet, "packet.xml");
  EXPECT_NE(packet.find("<FIELD attrname=\"sysfield_Count\" fieldtype=\"i4\""), std::string::npos)
      << packet;
  EXPECT_NE(packet.find("attrname=\"Amount\" fieldtype=\"r8\" width=\"38\" prec=\"18\""),
            std::string::npos);
  EXPECT_NE(packet.find("attrname=\"City\" fieldtype=\"string\" width=\"1024\""),
            std::string::npos);
}

// XMLFormat is left alone here: with a slice as the source the filter writes the XMLA response.
// City goes on the rows, #Count and the measure on the columns.
TEST(OlapXMLExport, AnalysisResponseOfTheSlice) {
  XmlCube t;
  Slice slice;
  slice.SetCube(&t.cube);
  slice.BeginUpdate();
  slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
  slice.XAxisContainer().AddDimension(slice.GetSliceFieldByName(u"#Count"), u"", u"");
  slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Amount"), u"", u"",
                                       AgrFunc::af_Sum);
  slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
  slice.EndUpdate();
  XMLExport f{CustomExportFilter::NoRegister{}};
  f.SetSlice(&slice);
  const std::string xml = XmlOf(f);
  ExpectWellFormed(xml, "xmla.xml");
  EXPECT_NE(xml.find("<xsd:schema"), std::string::npos);
  EXPECT_NE(xml.find("<AxisInfo name=\"Axis1\">"), std::string::npos);
  EXPECT_NE(xml.find("<HierarchyInfo name=\"City\">"), std::string::npos) << xml;
  // The cells with a value, each under its ordinal row × columns + column.
  std::string expected;
  int32_t written = 0;
  for (int32_t r = 0; r < slice.RowCount(); ++r)
    for (int32_t c = 0; c < slice.ColCount(); ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      // Cells without a value are skipped here as they are in the export. Each city occurs with
      // one count only, so the crossings of the other pairs are empty.
      if (cell.Value.IsEmpty() || cell.Value.IsNull()) continue;
      ++written;
      // Ordinals count the empty cells too: with four columns, row 1 and column 2 give 1 * 4 + 2 =
      // 6 whatever was skipped before.
      const std::string ordinal = std::to_string(r * slice.ColCount() + c);
      EXPECT_NE(xml.find("<Cell CellOrdinal=\"" + ordinal + "\">"), std::string::npos) << ordinal;
      // Collected in reading order, with a space after each ordinal, to match the script's output
      // below.
      expected += ordinal + " ";
    }
  EXPECT_LT(written, slice.RowCount() * slice.ColCount());  // some cells are empty
  const std::string python = test::FindProgram("python3");
  if (python.empty()) return;
  test::TempDir dir;
  f.FileName = dir.File(u"xmla.xml");
  ASSERT_TRUE(f.PerformExport());
  std::string output;
  // ElementTree puts the namespace in front of a tag name, so the cells are looked up with it. The
  // script ends its line with a space instead of a line break, like the expected text.
  ASSERT_EQ(test::RunProgram({python, "-c",
                              "import sys,xml.etree.ElementTree as E\n"
                              "ns='{urn:schemas-microsoft-com:xml-analysis:mddataset}'\n"
                              "cells=E.parse(sys.argv[1]).getroot().iter(ns+'Cell')\n"
                              "print(' '.join(c.get('CellOrdinal') for c in cells), end=' ')",
                              core::U8(f.FileName)},
                             output),
            0)
      << output;
  // This is stricter than the searches in the loop: it also fails on an extra cell, a repeated one
  // or a wrong order.
  EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace qv::olap
