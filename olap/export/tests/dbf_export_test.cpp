// The DBF export: descriptors and header of a table of every field kind, the field texts,
// the refusals the format needs, and the table read back by python3-dbf when installed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/export/dbf_export.h"
#include "platform/storage/xml_items.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

// A cube of the given fields (name and data type) and rows of values.
class TypedCube {
 public:
  // Declares the fields through XML, fills the records while the fields are in their loading
  // state, and activates the cube last. Each row needs a value for each field, since the values
  // are indexed without a check.
  TypedCube(const std::vector<std::pair<const char16_t*, const char16_t*>>& fields,
            const std::vector<std::vector<core::Variant>>& rows) {
    String xml = u"<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>";
    // Names and types go into the XML as they stand, so neither may hold markup characters such as
    // an ampersand or a quote.
    for (const auto& [name, type] : fields)
      xml += u"<Field CubeFieldName=\"" + String(name) + u"\" DataType=\"" + type + u"\"/>";
    xml += u"</Fields></CubeFields>";
    platform::storage::XMLDocument doc;
    doc.SetAsText(xml);
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    const auto count = static_cast<int32_t>(fields.size());
    // Loading is on for each field before the first record is added, and goes off only after that
    // field is sorted and indexed.
    for (int32_t f = 0; f < count; ++f) Values(f).SetLoading(true);
    for (const auto& values : rows) {
      CommonUV** row = cube.SourceHolder().AddRecord();
      // The field's own type processor turns the variant into the pointer that AddNewValue takes,
      // so a value must suit the declared type; row[f] is the record's slot for this field.
      for (int32_t f = 0; f < count; ++f)
        Values(f).AddNewValue(DataTypeProcessorClasses(Field(f).GetDataType())
                                  .ToPointer(values[static_cast<size_t>(f)]),
                              row[f]);
    }
    for (int32_t f = 0; f < count; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    cube.SetCubeState(CubeState::olst_Active);
  }
  CommonUVField& Field(int32_t f) {
    // The cast is unchecked and relies on the fields loaded from the XML being CommonUVField
    // objects.
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(f));
  }
  BaseUniqueValues& Values(int32_t f) { return *Field(f).UniqueValues(); }
  Cube cube;
};

// Runs the export into memory with a given creation time, so that a test can predict the date
// bytes of the header.
std::vector<uint8_t> Exported(DBFExport& f, double when) {
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowProgress = false;
  f.CreationTime = when;
  f.RunExport();
  // The stream ends with this function while the filter lives on and may be run again, so its
  // address must not stay behind.
  f.Stream = nullptr;
  return out.Data();
}

// One field for each column type the tests expect: N without and with decimals, D, L and C. The
// widths 11, 18, 8, 1 and 254 add up to 292, and the deletion mark makes a record of 293 bytes.
const std::vector<std::pair<const char16_t*, const char16_t*>> kFiveKinds = {
    {u"Count", u"oldt_Integer"},
    {u"Amount", u"oldt_Double"},
    {u"When", u"oldt_Date"},
    {u"Paid", u"oldt_Boolean"},
    {u"Customer", u"oldt_String"}};

TEST(OlapDBFExport, DescriptorsHeaderAndRecords) {
  const double day = core::EncodeDate(2025, 3, 15);
  TypedCube t(kFiveKinds, {{core::Variant(42), core::Variant(1.5), core::Variant::FromDate(day),
                            core::Variant(true), core::Variant(u"Zoë")},
                           {core::Variant::Null(), core::Variant::Null(), core::Variant::Null(),
                            core::Variant::Null(), core::Variant::Null()}});
  DBFExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&t.cube);
  const std::vector<DBFField> fields = f.Fields();
  ASSERT_EQ(fields.size(), 5u);
  // Position counts from the start of the record, where byte 0 is the deletion mark. Each position
  // is the previous one plus the previous width: 1 + 11 = 12, 12 + 18 = 30, 30 + 8 = 38, 38 + 1 =
  // 39.
  const struct {
    const char* Name;
    char Type;
    int32_t Width, Decimals, Position;
  } expected[] = {{"COUNT", 'N', 11, 0, 1},
                  {"AMOUNT", 'N', 18, 8, 12},
                  {"WHEN", 'D', 8, 0, 30},
                  {"PAID", 'L', 1, 0, 38},
                  {"CUSTOMER", 'C', 254, 0, 39}};
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].Name, expected[i].Name);
    EXPECT_EQ(fields[i].Type, expected[i].Type);
    EXPECT_EQ(fields[i].Width, expected[i].Width);
    EXPECT_EQ(fields[i].Decimals, expected[i].Decimals);
    EXPECT_EQ(fields[i].Position, expected[i].Position);
  }
  const std::vector<uint8_t> b = Exported(f, day);
  // Five descriptors of 32 bytes, the 32-byte file header and the 0x0D that closes the
  // descriptors: 193 bytes.
  const size_t headerLength = 32 * 5 + 33;
  // 193 + 2 * 293 + 1 = 780, the last byte being the end-of-file mark.
  ASSERT_EQ(b.size(), headerLength + 2 * 293 + 1);
  // The version byte, then the date with its year counted from 1900: 125 is 2025.
  EXPECT_EQ((std::vector<uint8_t>(b.begin(), b.begin() + 4)),
            (std::vector<uint8_t>{3, 125, 3, 15}));
  // Numbers in the header are little-endian. The record count has four bytes, of which the low two
  // are enough here.
  EXPECT_EQ(b[4] | b[5] << 8, 2);
  EXPECT_EQ(b[8] | b[9] << 8, static_cast<int>(headerLength));
  EXPECT_EQ(b[10] | b[11] << 8, 293);
  EXPECT_EQ(b[29], 0x03);  // Windows-1252
  EXPECT_EQ(b[32 + 11], 'N');
  EXPECT_EQ(b[32 + 23], 1);
  EXPECT_EQ(b[headerLength - 1], 0x0D);
  EXPECT_EQ(b.back(), 0x1A);
  const std::string first(b.begin() + static_cast<ptrdiff_t>(headerLength),
                          b.begin() + static_cast<ptrdiff_t>(headerLength + 293));
  // The leading blank is the deletion mark of a live record. Numbers are right-aligned, so 42 has
  // nine blanks before it in its 11 bytes; the date is yyyymmdd, and the final letter of the name
  // is a single Windows-1252 byte.
  EXPECT_EQ(first.substr(0, 1 + 11 + 18 + 8 + 1 + 3),
            "          42        1.5000000020250315TZo\xEB");
  const std::string second(b.begin() + static_cast<ptrdiff_t>(headerLength + 293), b.end() - 1);
  // A null leaves its field blank whatever the type, so a record of nulls is 293 blanks with the
  // deletion mark included.
  EXPECT_EQ(second, std::string(293, ' '));

  // No records: the header, the descriptors and the two end marks.
  f.OnGetCubeRowCount = [](CustomExportFilter&, int32_t& count) { count = 0; };
  EXPECT_EQ(Exported(f, day).size(), headerLength + 1);
}

TEST(OlapDBFExport, NamesAndNumbersTheFormatCannotHold) {
  TypedCube t({{u"Customer_Name1", u"oldt_String"},
               {u"Customer_Name2", u"oldt_String"},
               {u"Big", u"oldt_Double"}},
              {{core::Variant(u"a"), core::Variant(u"b"), core::Variant(1e17)}});
  DBFExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&t.cube);
  const std::vector<DBFField> fields = f.Fields();
  // Names are cut to ten characters. The second would then equal the first, so its last character
  // gives way to a number.
  EXPECT_EQ(fields[0].Name, "CUSTOMER_N");
  EXPECT_EQ(fields[1].Name, "CUSTOMER_1");
  // 1e17 keeps its integer part (decimals cut); 1e18 cannot, and the previous file stays.
  const std::vector<uint8_t> b = Exported(f, core::EncodeDate(2025, 1, 1));
  const std::string text(b.begin(), b.end());
  // 1e17 has 18 digits and fills the 18 bytes of the field exactly, leaving no room for a decimal
  // point; 1e18 needs 19.
  EXPECT_NE(text.find("100000000000000000"), std::string::npos);
  TypedCube huge({{u"Big", u"oldt_Double"}}, {{core::Variant(1e18)}});
  test::TempDir dir;
  {
    // The inner scope ends the stream before the export works on the same path.
    core::FileStream old(dir.File(u"t.dbf"), core::FileMode::Create);
    old.WriteBuffer("old", 3);
  }
  DBFExport g{CustomExportFilter::NoRegister{}};
  g.ShowDialog = false;
  g.SetCube(&huge.cube);
  g.FileName = dir.File(u"t.dbf");
  EXPECT_THROW(g.PerformExport(), core::Exception);
  core::FileStream kept(dir.File(u"t.dbf"), core::FileMode::OpenRead);
  EXPECT_EQ(kept.ReadToEnd().size(), 3u);
  // A file that cannot be made is an error, not a silent success.
  g.FileName = dir.File(u"missing/t.dbf");
  // This cube has already been exported without error, so the missing folder is what makes the
  // next call fail.
  g.SetCube(&t.cube);
  EXPECT_ANY_THROW(g.PerformExport());
}

TEST(OlapDBFExport, ReadByPythonDbf) {
  // The system's python3, which the python3-dbf package serves.
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string probe;
  // The module is imported as a trial, because the interpreter can be present without it.
  if (python.empty() || test::RunProgram({python, "-c", "import dbf"}, probe) != 0)
    QV_PEER_MISSING() << "python3-dbf is not installed";
  TypedCube t(kFiveKinds, {{core::Variant(42), core::Variant(1.5),
                            core::Variant::FromDate(core::EncodeDate(2025, 3, 15)),
                            core::Variant(true), core::Variant(u"Zoë")}});
  test::TempDir dir;
  DBFExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetCube(&t.cube);
  f.FileName = dir.File(u"t.dbf");
  ASSERT_TRUE(f.PerformExport());
  std::string output;
  ASSERT_EQ(test::RunProgram({python, "-c",
                              "import dbf,sys\n"
                              "t=dbf.Table(sys.argv[1]);t.open()\n"
                              "r=t[0]\n"
                              "print(t.last_update.year, r.count, r.amount, r.when, r.paid,"
                              " r.customer.strip())",
                              core::U8(f.FileName)},
                             output),
            0)
      << output;
  // The test sets no creation time, so the expected year comes from the filter after the export
  // instead of from a constant.
  int32_t year = 0, month = 0, day = 0;
  core::DecodeDate(f.CreationTime, year, month, day);
  EXPECT_EQ(output, std::to_string(year) + " 42 1.5 2025-03-15 True Zoë\n");
}

TEST(OlapDBFExport, ReadByLibreOffice) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // The second record adds a negative number, a null date, a false and a text with a comma, which
  // the CSV has to quote.
  TypedCube t(kFiveKinds, {{core::Variant(42), core::Variant(1.5),
                            core::Variant::FromDate(core::EncodeDate(2025, 3, 15)),
                            core::Variant(true), core::Variant(u"Zoë")},
                           {core::Variant(-7), core::Variant(0.25), core::Variant::Null(),
                            core::Variant(false), core::Variant(u"A, B")}});
  test::TempDir dir;
  DBFExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetCube(&t.cube);
  f.FileName = dir.File(u"t.dbf");
  ASSERT_TRUE(f.PerformExport());
  std::string output;
  // A profile inside the temporary folder keeps the run apart from the user's own LibreOffice. In
  // the output filter, 44 and 34 are the character codes of the comma and the double quote.
  ASSERT_EQ(
      test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--infilter=dBase:ANSI", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
           "--outdir", core::U8(dir.Path()), core::U8(f.FileName)},
          output),
      0)
      << output;
  // The exit code was already 0 here, so a missing driver shows only in the printed text.
  if (output.find("could not be loaded") != std::string::npos)
    QV_PEER_MISSING() << "LibreOffice lacks its dBASE driver (libreoffice-base-drivers)";
  core::FileStream csv(dir.File(u"t.csv"), core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = csv.ReadToEnd();
  const std::string text(bytes.begin(), bytes.end());
  // LibreOffice takes the character set from its filter options, not from the header's
  // mark. The header line names each field with its type and size; the values follow.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "\"COUNT,N,11,0\",\"AMOUNT,N,18,8\",\"WHEN,D\","
            "\"PAID,L\",\"CUSTOMER,C,254\"")
      << text;
  // The leading line break ties the match to the start of a row; in the next check the null date
  // is the empty field between two commas.
  EXPECT_NE(text.find("\n42,1.50000000,03/15/25,TRUE,Zoë\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n-7,0.25000000,,FALSE,\"A, B\""), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::olap
