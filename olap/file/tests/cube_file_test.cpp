// The cube file: round trips with and without compression, save filters, the version
// table, the old format, appends, truncated and damaged input, failed saves, and the
// compressed body as zlib and xmllint read it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/groups.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/unique_values.h"
#include "olap/file/cube_file_reader.h"
#include "platform/storage/xml_items.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::cube_file_test {
namespace {

using core::String;
using core::Variant;

// Three master fields with derived ones below two of them: Country is a saved attribute of City,
// and Day has a saved year path and a month path with Saved "0". The month makes the tests cover
// values computed on load and groups kept in the separate groups block.
const char* const kFileFields =
    "<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
    "<Field CubeFieldName=\"City\" CubeFieldDisplayLabel=\"Town\" DataType=\"oldt_WideString\">"
    "<Fields><Field CubeFieldName=\"Country\" DataType=\"oldt_WideString\" Saved=\"-1\" "
    "AttributeType=\"olsft_Custom\"/></Fields></Field>"
    "<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
    "<Field CubeFieldName=\"Day\" DataType=\"oldt_DateTime\"><Fields>"
    "<Field CubeFieldName=\"#Year_Day\" DataType=\"oldt_Word\" Saved=\"-1\" DateType=\"odt_Year\"/>"
    "<Field CubeFieldName=\"#Month_Day\" DataType=\"oldt_Word\" Saved=\"0\" "
    "DateType=\"odt_Month\"/>"
    "</Fields></Field></Fields></CubeFields>";

// The copy comes from malloc and is handed to AddNewValue; the tests keep no pointer to it and do
// not free it.
void* Copy(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

// A null City and a NaN Day stand for null values; Qty has no null form.
struct FileRow {
  const char16_t* City;
  int32_t Qty;
  double Day;
};

// Its block is its number.
class FileTestSlice : public AbstractSlice {
 public:
  FileTestSlice(Cube* cube, int32_t number) : cube_(cube), number_(number) {}
  void InternalSetSelected(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void SaveToStream(core::Stream& stream, ItemsForStoreWithSlice) override {
    WriteInteger(stream, number_);
  }
  void LoadFromStream(core::Stream& stream) override { restored = ReadInteger(stream); }
  bool CubeIsEqual(const Component* cube) const override { return cube == cube_; }
  void UpdateDisplayLabel(CommonField*, const String&) override {}
  void ResetDisplayLabelOfFields() override {}
  void ClearFilterManager() override {}
  // Stays -1 until a block is loaded, so a slice that was never restored differs from one that
  // read a number.
  int32_t restored = -1;

 private:
  Cube* cube_;
  int32_t number_;
};

// A cube of cities, quantities and days, with a saved custom attribute, a saved year path,
// a month path that is not saved, groups on both and a slice.
class FileCube {
 public:
  explicit FileCube(const std::vector<FileRow>& rows) {
    // Without the registration the cube's own SaveToStream and LoadFromStream, which the tests
    // call, would have no file format behind them.
    EnsureCubeFileRegistered();
    platform::storage::XMLDocument doc;
    doc.SetAsText(core::U16(kFileFields));
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.SetCaption(u"Sales");
    cube.SetDescription(u"All sales of the year");
    cube.NewSourceHolder();
    for (int32_t f = 0; f < 3; ++f) Values(f).SetLoading(true);
    for (const FileRow& r : rows) {
      CommonUV** row = cube.SourceHolder().AddRecord();
      // The value is UTF-16 text with its terminating zero: "Rome" takes (4 + 1) * 2 = 10 bytes.
      Values(0).AddNewValue(
          r.City ? Copy(r.City, (std::char_traits<char16_t>::length(r.City) + 1) * 2) : nullptr,
          row[0]);
      Values(1).AddNewValue(Copy(&r.Qty, 4), row[1]);
      Values(2).AddNewValue(std::isnan(r.Day) ? nullptr : Copy(&r.Day, 8), row[2]);
    }
    // The same closing order as in the reader: sort, number by place, then leave loading mode.
    for (int32_t f = 0; f < 3; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    // Set before the split values are added below, as these need it for the Country attribute.
    // Rome gives Italy and the other cities give France, so an appended Oslo belongs to France.
    cube.OnGetCustomAttributeValue = [](platform::components::Component&, const String&,
                                        const String&, const Variant& v, Variant& out) {
      out = Variant(v.AsString() == u"Rome" ? u"Italy" : u"France");
      return true;
    };
    Values(0).AddSplitValues({0}, {}, {});
    Values(2).AddSplitValues({}, DateTypes{DateType::odt_Year, DateType::odt_Month}, {});
    cube.SetCubeState(CubeState::olst_Active);
  }
  BaseUniqueValues& Values(int32_t f) {
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  // Groups of three kinds, as they travel through the file in two ways: those of City and its
  // saved attribute Country go with the value blocks, while those of the unsaved month go into the
  // groups block. The month group holds the value 3, March.
  void AddGroups() {
    Values(0).SetWithGroup(true);
    CommonGroupManager& g = Values(0).GroupManager();
    g.AddUVInGroup(Values(0).GetUVIndex(Variant(u"Rome")), g.CreateGroup(u"South"));
    auto* country =
        static_cast<CommonUVField*>(cube.GetFields().GetItem(0)->GetFields()->GetItem(0));
    country->SetCanGroup(true);
    CommonGroupManager& a = *country->GroupManager();
    a.AddUVValueInGroup(Variant(u"Italy"), a.CreateGroup(u"EU south"));
    CommonStdPathField* month = MonthField();
    month->SetCanGroup(true);
    CommonGroupManager& m = *month->GroupManager();
    m.AddUVValueInGroup(Variant(3), m.CreateGroup(u"Spring"));
  }
  CommonStdPathField* MonthField() {
    return Values(2).SplitManager().DatePathsManager().GetDatePathField(DateType::odt_Month);
  }
  Cube cube;
};

const double kNoDay = std::nan("");

// The quantities 3, 1, 2, 3 give three distinct values, and two rows share the 3, which the filter
// test uses. One row has both a null city and a null day.
std::vector<FileRow> SmallRows() {
  return {{u"Rome", 3, core::EncodeDate(2024, 3, 5)},
          {u"Paris", 1, core::EncodeDate(2023, 11, 30)},
          {nullptr, 2, kNoDay},
          {u"Lyon", 3, core::EncodeDate(2024, 3, 9)}};
}

std::vector<uint8_t> Saved(Cube& cube, CompressionLevel level, Component* filter = nullptr) {
  core::MemoryStream out;
  cube.SaveToStream(out, level, filter);
  return out.Data();
}

// Every record's caption in every field, master and derived.
std::vector<String> Captions(Cube& cube) {
  // Gives one text such as "City=Rome" for each field and record, walking into the derived fields.
  // Comparing two such lists checks the records, the captions and the computed values at once,
  // whatever the inner order of the value lists.
  std::vector<String> out;
  std::function<void(Fields&)> walk = [&](Fields& fields) {
    for (int32_t i = 0; i < fields.Count(); ++i) {
      CommonField* f = fields.GetItem(i);
      for (int32_t r = 0; r < cube.SourceHolder().RecordsCount(); ++r)
        out.push_back(f->CubeFieldName() + u"=" + cube.SourceHolder().GetUniqueValueCaption(r, f));
      if (f->GetFields()) walk(*f->GetFields());
    }
  };
  walk(cube.GetFields());
  return out;
}

core::MemoryStream StreamOf(const std::vector<uint8_t>& bytes, size_t length) {
  core::MemoryStream s;
  // A length of 0 gives an empty stream, which the truncation test uses as its first case.
  if (length) s.WriteBuffer(bytes.data(), static_cast<int64_t>(length));
  s.SetPosition(0);
  return s;
}

TEST(OlapCubeFile, SavedAndLoadedWithAndWithoutCompression) {
  for (CompressionLevel level : {CompressionLevel::clNone, CompressionLevel::clMax}) {
    FileCube source(SmallRows());
    source.AddGroups();
    FilterManager sourceManager;
    sourceManager.SetCube(&source.cube);
    // The blocks hold just the numbers 41 and 42, so the checks below can tell which slice got
    // which block.
    FileTestSlice sliceA(&source.cube, 41), sliceB(&source.cube, 42);
    sourceManager.ListnersManager().AddListner(&sliceA);
    sourceManager.ListnersManager().AddListner(&sliceB);
    const std::vector<uint8_t> bytes = Saved(source.cube, level);
    if (level == CompressionLevel::clNone) {
      // The header, the signature with its version and the framework byte take 4 + 12 + 1 = 17
      // bytes.
      ASSERT_GT(bytes.size(), 17u);
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "MDC2MDCUB2 01.04");
      EXPECT_EQ(bytes[16], 0);  // the framework
    } else {
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MDC2");
      // A compressed body must not begin with the plain signature, since that is how the reader
      // tells the two apart.
      EXPECT_NE(std::string(bytes.begin() + 4, bytes.begin() + 11), "MDCUB2 ");
    }

    Cube loaded;
    FilterManager manager;
    manager.SetCube(&loaded);
    FileTestSlice restored(&loaded, 0);
    manager.ListnersManager().AddListner(&restored);
    FileTestSlice added(&loaded, 0);
    // The file holds two slice blocks but just one slice is listening, so the manager has to ask
    // for another. The one added here gets the second block, 42.
    loaded.SlicesManager().OnNeedSlice = [&](SlicesManager&, int32_t) {
      manager.ListnersManager().AddListner(&added);
    };
    core::MemoryStream in = StreamOf(bytes, bytes.size());
    ASSERT_TRUE(loaded.LoadFromStream(in));
    EXPECT_EQ(loaded.Caption(), u"Sales");
    EXPECT_EQ(loaded.Description(), u"All sales of the year");
    EXPECT_EQ(Captions(loaded), Captions(source.cube));
    EXPECT_EQ(restored.restored, 41);
    EXPECT_EQ(added.restored, 42);
    // The values, their captions and groups.
    auto* city = static_cast<CommonUVField*>(loaded.GetFields().GetItem(0));
    EXPECT_EQ(city->CubeFieldDisplayLabel(), u"Town");
    // Rome, Paris, Lyon and the null city.
    EXPECT_EQ(city->UniqueValues()->Count(), 4);
    ASSERT_TRUE(city->HasGroups());
    EXPECT_EQ(city->GetGroupCaption(0), u"South");
    EXPECT_EQ(city->GetUVCaptionInGroup(0, 0), u"Rome");
    CommonField* country = city->GetFields()->GetItem(0);
    ASSERT_TRUE(country->HasGroups());  // in the attribute's value block
    EXPECT_EQ(country->GetUVCaptionInGroup(0, 0), u"Italy");
    auto* day = static_cast<CommonUVField*>(loaded.GetFields().GetItem(2));
    CommonStdPathField* month =
        day->UniqueValues()->SplitManager().DatePathsManager().GetDatePathField(
            DateType::odt_Month);
    ASSERT_NE(month, nullptr);
    EXPECT_FALSE(month->Saved());
    ASSERT_TRUE(month->HasGroups());  // from the groups block: the field is not saved
    EXPECT_EQ(month->GetGroupUVCount(0), 1);
    EXPECT_EQ(manager.UVFilter()->GetCubeFieldFilters().Count(), 3);
  }
}

TEST(OlapCubeFile, NoFieldsFiltersAndVersions) {
  EnsureCubeFileRegistered();
  // No fields: no "Fields" item; it loads back active and empty.
  {
    Cube empty;
    empty.SetCubeState(CubeState::olst_Active);
    const std::vector<uint8_t> bytes = Saved(empty, CompressionLevel::clNone);
    const std::string text(bytes.begin(), bytes.end());
    // The search text starts with "<", so the root element "<CubeFields" does not match it.
    EXPECT_EQ(text.find("<Fields"), std::string::npos);
    Cube back;
    core::MemoryStream in = StreamOf(bytes, bytes.size());
    EXPECT_TRUE(back.LoadFromStream(in));
    EXPECT_EQ(back.GetFields().Count(), 0);
  }
  // A save filter: none or half of the records; the values are written whole.
  FileCube c(SmallRows());
  FilterManager filter;
  filter.SetCube(&c.cube);
  CubeFieldFilter& qty = *filter.UVFilter()->GetCubeFieldFilters().GetItem(1);
  // Two of the four rows pass this filter. The second round of the loop replaces it with one that
  // lets no record through.
  qty.SetFilterByValue(Variant(3), false);
  for (bool none : {false, true}) {
    if (none) qty.SetNoneFilter();
    Cube back;
    const std::vector<uint8_t> bytes = Saved(c.cube, CompressionLevel::clFastest, &filter);
    core::MemoryStream in = StreamOf(bytes, bytes.size());
    ASSERT_TRUE(back.LoadFromStream(in));
    EXPECT_EQ(back.SourceHolder().RecordsCount(), none ? 0 : 2);
    // The filter limits the records and not the value blocks, so the quantities 1, 2 and 3 all
    // come back, even with no records.
    EXPECT_EQ(static_cast<CommonUVField*>(back.GetFields().GetItem(1))->UniqueValues()->Count(), 3);
    // The lock taken for the write is released again after each save.
    EXPECT_FALSE(c.cube.CubeLock());
  }

  // The version table, from a save without compression: 01.05 is refused; 01.03 has no
  // framework byte; 01.01 neither, nor null indexes in its value blocks, nor groups.
  Cube one;
  platform::storage::XMLDocument doc;
  doc.SetAsText(
      u"<?xml version=\"1.0\"?><CubeFields><Fields><Field CubeFieldName=\"N\" "
      u"DataType=\"oldt_Integer\"/></Fields></CubeFields>");
  LoadFieldsFromXML(one.GetFields(), doc.Root());
  one.NewSourceHolder();
  BaseUniqueValues& n = *static_cast<CommonUVField*>(one.GetFields().GetItem(0))->UniqueValues();
  n.SetLoading(true);
  // Three records over two distinct values, so the value block holds 7 and 9 and the rows hold
  // their indexes. The version cases below count on these sizes.
  for (int32_t v : {7, 9, 7}) n.AddNewValue(Copy(&v, 4), one.SourceHolder().AddRecord()[0]);
  n.Sort(true);
  n.SetIndex();
  n.SetLoading(false);
  one.SetCubeState(CubeState::olst_Active);
  const std::vector<uint8_t> current = Saved(one, CompressionLevel::clNone);
  // Builds a file of an older layout by cutting bytes out of a current one and writing another
  // version over its text. The flags say which parts that version has; a wrong cut would shift the
  // sections after it and make the load fail.
  auto version = [&](const char* v, bool framework, bool nullIndex, bool groups) {
    std::vector<uint8_t> b(current);
    // The version text follows the 4 bytes of the header and the 7 of the signature.
    std::memcpy(b.data() + 11, v, 5);
    // Framework at 16, caption and description (2 bytes each, empty), the fields block.
    int32_t block = 0;
    // The length of the fields block is at 16 + 1 + 2 + 2 = 21, and the block itself starts at 25.
    std::memcpy(&block, b.data() + 21, 4);
    const size_t values = 25 + static_cast<size_t>(block);
    // The value block: count 2, HasNull 0, NullIndex (4), two values, captions flag,
    // groups flag; then the records (4 + 3 x 4) and the groups flag of the file.
    const size_t groupsFlag = values + 4 + 1 + 4 + 8 + 1 + 1 + 4 + 12;
    // The cuts run from the back to the front, so each one leaves the offsets of the next
    // unchanged. The groups flag lies 35 bytes after the start of the value block.
    if (!groups) b.erase(b.begin() + static_cast<std::ptrdiff_t>(groupsFlag));
    if (!nullIndex)
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(values + 5),
              b.begin() + static_cast<std::ptrdiff_t>(values + 9));
    if (!framework) b.erase(b.begin() + 16);
    return b;
  };
  struct VersionCase {
    const char* Version;
    bool Framework, NullIndex, Groups, Loads;
  };
  // 01.05 keeps the full layout and differs in its number alone, so its refusal comes from the
  // version check and not from damaged data.
  const VersionCase versions[] = {{"01.04", true, true, true, true},
                                  {"01.05", true, true, true, false},
                                  {"01.03", false, true, true, true},
                                  {"01.01", false, false, false, true}};
  for (const VersionCase& v : versions) {
    const std::vector<uint8_t> bytes = version(v.Version, v.Framework, v.NullIndex, v.Groups);
    Cube back;
    core::MemoryStream in = StreamOf(bytes, bytes.size());
    if (!v.Loads) {
      try {
        back.LoadFromStream(in);
        ADD_FAILURE() << "no error for " << v.Version;
      } catch (const Error& e) {
        EXPECT_EQ(e.Message(), u"VadeVavo error: Unknown cube file format");
      }
      EXPECT_FALSE(back.Active());
      continue;
    }
    ASSERT_TRUE(back.LoadFromStream(in)) << v.Version;
    EXPECT_EQ(back.SourceHolder().RecordsCount(), 3) << v.Version;
    // Record 1 was added with 9. Reading it back shows that the values and the rows were found at
    // their right places in each layout.
    EXPECT_EQ(back.SourceHolder().GetUniqueValueAsVariant(1, back.GetFields().GetItem(0)),
              Variant(9));
  }

  // Only the header: not active, no error. A foreign header changes nothing.
  Cube header;
  core::MemoryStream four = StreamOf(current, 4);
  EXPECT_FALSE(header.LoadFromStream(four));
  core::MemoryStream foreign(std::vector<uint8_t>{'M', 'D', 'C', '3', 0, 0});
  EXPECT_FALSE(header.LoadFromStream(foreign));
  // A stored index beyond its field's values.
  std::vector<uint8_t> bad(current);
  // The file ends with the rows (3 * 4 bytes), the groups flag (1) and the slice count of 0 (4),
  // which makes the first row's index easy to reach from the back.
  const size_t rows = bad.size() - 4 - 1 - 12;  // before: 3 rows, the groups flag, no slices
  // The field has two values, with indexes 0 and 1, so 2 is the first index out of range.
  const int32_t beyond = 2;
  std::memcpy(bad.data() + rows, &beyond, 4);
  core::MemoryStream hostile = StreamOf(bad, bad.size());
  EXPECT_THROW(header.LoadFromStream(hostile), Error);
}

// An old cube file of format 3.6 as its field records describe it: a date-time field and
// "#Month_Day", a derived field of the old kind.
std::vector<uint8_t> OldFormatFile() {
  core::MemoryStream s;
  auto bytes = [&s](const char* text) {
    s.WriteBuffer(text, static_cast<int64_t>(std::strlen(text)));
  };
  // A text of the old format is a two-byte length and then its bytes, without a terminating zero.
  auto ansi = [&s](const char* text) {
    const uint16_t n = static_cast<uint16_t>(std::strlen(text));
    s.WriteBuffer(&n, 2);
    if (n) s.WriteBuffer(text, n);
  };
  auto byte = [&s](uint8_t b) { s.WriteBuffer(&b, 1); };
  auto integer = [&s](int32_t v) { s.WriteBuffer(&v, 4); };
  auto dbl = [&s](double v) { s.WriteBuffer(&v, 8); };
  bytes("MDC1");
  bytes("MDCube 3.6");
  ansi("Old cube");   // caption
  ansi("From 2009");  // description
  byte(0);            // skipped (3.5 on)
  byte(0);            // skipped (3.6 on)
  // A number above 0 here would end the load without an error, so it has to be 0.
  integer(0);
  integer(2);  // fields
  // The parts follow the order in which ReadOldFieldRecord reads a 3.6 record. Earlier versions
  // leave some of them out, so this layout fits the version text above and no other should be put
  // there without changing it.
  auto field = [&](const char* name, uint8_t fieldType, uint8_t dateType) {
    ansi(name);
    ansi(name);
    integer(2);  // precision
    byte(fieldType);
    byte(dateType);
    byte(0);      // time type
    integer(8);   // data size
    integer(-1);  // index in the dataset
    ansi("");     // format string
    byte(0);      // format kind
    ansi(".");
  };
  field("Day", 11, 0);        // ftDateTime
  field("#Month_Day", 2, 2);  // ftSmallint, odt_Month
  // Day: the null, 2009-03-01, 2009-07-15 (captions follow each value).
  integer(3);
  // The byte says that the list has a null, which counts as one of the three values and has just a
  // caption. An empty caption takes the two bytes of its length.
  byte(1);
  ansi("");
  dbl(core::EncodeDate(2009, 3, 1));
  ansi("");
  dbl(core::EncodeDate(2009, 7, 15));
  ansi("");
  // #Month_Day: 3 and 7.
  integer(2);
  byte(0);
  const int16_t three = 3, seven = 7;
  s.WriteBuffer(&three, 2);
  ansi("");
  s.WriteBuffer(&seven, 2);
  ansi("");
  integer(3);  // records: (March, 3), (July, 7), (null, 3)
  // Two indexes per record, one for each field: 1 and 0 are March and 3, 2 and 1 are July and 7, 0
  // and 0 are the null day and 3.
  for (int32_t v : {1, 0, 2, 1, 0, 0}) integer(v);
  integer(0);  // no slices
  return s.Data();
}

TEST(OlapCubeFile, OldFormatDerivedFieldsBecomePaths) {
  EnsureCubeFileRegistered();
  const std::vector<uint8_t> bytes = OldFormatFile();
  Cube cube;
  core::MemoryStream in = StreamOf(bytes, bytes.size());
  ASSERT_TRUE(cube.LoadFromStream(in));
  EXPECT_EQ(cube.Caption(), u"Old cube");
  EXPECT_EQ(cube.Description(), u"From 2009");
  // "#Month_Day" has stopped being a master field and is found below Day, under its old name.
  ASSERT_EQ(cube.GetFields().Count(), 1);
  CommonField* day = cube.GetFields().GetItem(0);
  EXPECT_EQ(day->GetDataType(), DataType::oldt_DateTime);
  ASSERT_NE(day->GetFields(), nullptr);
  ASSERT_EQ(day->GetFields()->Count(), 1);
  CommonField* month = day->GetFields()->GetItem(0);
  EXPECT_EQ(month->CubeFieldName(), u"#Month_Day");
  EXPECT_NE(dynamic_cast<CommonDatePathField*>(month), nullptr);
  const SourceHolder& holder = cube.SourceHolder();
  ASSERT_EQ(holder.RecordsCount(), 3);
  EXPECT_EQ(holder.GetUniqueValueAsVariant(0, month), Variant(3));
  EXPECT_EQ(holder.GetUniqueValueAsVariant(1, month), Variant(7));
  // The file gave this record the month 3, but the path takes its value from the null day and so
  // gives 0. This shows that the old column is not carried over.
  EXPECT_EQ(holder.GetUniqueValueAsVariant(2, month), Variant(0));  // the null date
  EXPECT_EQ(holder.GetUniqueValueAsVariant(1, day),
            Variant::FromDate(core::EncodeDate(2009, 7, 15)));
}

TEST(OlapCubeFile, AppendsMergeAndMismatchedFieldsLeaveTheCubeNotActive) {
  FileCube target(SmallRows());
  // One new city and one that the target already has, so the append must both add a value and
  // reuse one.
  FileCube more(
      {{u"Oslo", 5, core::EncodeDate(2025, 1, 2)}, {u"Rome", 1, core::EncodeDate(2024, 3, 5)}});
  const std::vector<uint8_t> bytes = Saved(more.cube, CompressionLevel::clDefault);
  core::MemoryStream in = StreamOf(bytes, bytes.size());
  int appended = 0;
  target.cube.OnChanged = [&appended](Component&, const ChangeAlert& a) {
    if (static_cast<const CubeChangeAlert&>(a).ChangesInCube().Contains(
            ChangeInCube::chc_AppendedData))
      ++appended;
  };
  ASSERT_TRUE(target.cube.AppendFromStream(in));
  EXPECT_EQ(appended, 1);
  const SourceHolder& holder = target.cube.SourceHolder();
  ASSERT_EQ(holder.RecordsCount(), 6);
  CommonField* city = target.cube.GetFields().GetItem(0);
  EXPECT_EQ(holder.GetUniqueValueCaption(4, city), u"Oslo");
  // Record 5 is the appended Rome; it must share the value of record 0 and not add a second Rome
  // to the list.
  EXPECT_EQ(holder.GetUniqueValueIndex(5, city), holder.GetUniqueValueIndex(0, city));
  EXPECT_EQ(holder.GetUniqueValueCaption(4, city->GetFields()->GetItem(0)), u"France");
  CommonStdPathField* month = target.MonthField();
  // The month is not saved, so the value for the new January day had to be computed during the
  // append.
  EXPECT_EQ(holder.GetUniqueValueAsVariant(4, month), Variant(1));
  // After new values are sorted into place, each index must again equal the value's position.
  for (int32_t i = 0; i < target.Values(0).Count(); ++i)
    EXPECT_EQ(target.Values(0).GetUValue(i)->Index, i);

  // A file whose second field has another data type: nothing appended, not active.
  Cube other;
  platform::storage::XMLDocument doc;
  // Replaces the 12 characters of "oldt_Integer", so the two cubes differ in the data type of Qty
  // alone.
  doc.SetAsText(
      core::U16(std::string(kFileFields))
          .replace(core::U16(std::string(kFileFields)).find(u"oldt_Integer"), 12, u"oldt_Double"));
  LoadFieldsFromXML(other.GetFields(), doc.Root());
  other.NewSourceHolder();
  other.SetCubeState(CubeState::olst_Active);
  const std::vector<uint8_t> foreign = Saved(other, CompressionLevel::clNone);
  core::MemoryStream in2 = StreamOf(foreign, foreign.size());
  EXPECT_FALSE(target.cube.AppendFromStream(in2));
  // The append stopped at the comparison of the fields, so the six records are still there
  // although the cube is not active.
  EXPECT_EQ(target.cube.SourceHolder().RecordsCount(), 6);
}

TEST(OlapCubeFile, TruncationAtEveryByteIsAnErrorOrANotActiveCube) {
  test::TempDir dir;
  // Two rows keep the file short, because each of its lengths is loaded once for both levels.
  FileCube c({{u"Rome", 3, core::EncodeDate(2024, 3, 5)}, {nullptr, 1, kNoDay}});
  c.AddGroups();
  for (CompressionLevel level : {CompressionLevel::clNone, CompressionLevel::clMax}) {
    const std::vector<uint8_t> bytes = Saved(c.cube, level);
    // The full length is left out, so each input lacks at least its last byte. In the compressed
    // file the longest cuts reach just into the checksum, which the reader must miss even when all
    // sections were read.
    for (size_t length = 0; length < bytes.size(); ++length) {
      Cube cube;
      core::MemoryStream in = StreamOf(bytes, length);
      // Up to four bytes there is a partial header or a header with no body, which gives no error.
      // From five bytes on a body has begun and its end has to be reported.
      if (length <= 4) {
        EXPECT_FALSE(cube.LoadFromStream(in)) << length;
      } else {
        EXPECT_THROW(cube.LoadFromStream(in), Error) << length;
      }
      EXPECT_FALSE(cube.Active());
      // A load that fails after the fields were read must take them out again.
      EXPECT_EQ(cube.GetFields().Count(), 0);
    }
    // From a file the errors are kept as text.
    const String path = dir.File(u"cut.mdc");
    core::WriteFileAtomic(path, std::span<const uint8_t>(bytes.data(), bytes.size() / 2));
    Cube cube;
    // LoadFromFile returns false and keeps the text of the error in CubeFileError, where
    // LoadFromStream throws.
    EXPECT_FALSE(cube.LoadFromFile(path));
    EXPECT_FALSE(cube.CubeFileError().empty());
    EXPECT_EQ(cube.CubeFile(), u"");
  }
}

TEST(OlapCubeFile, FilesAFailedSaveAndTheBodyAsPeersReadIt) {
  test::TempDir dir;
  FileCube c(SmallRows());
  c.AddGroups();
  const String path = dir.File(u"sales.mdc");
  c.cube.SaveToFile(path);
  Cube fromFile;
  ASSERT_TRUE(fromFile.LoadFromFile(path));
  EXPECT_EQ(Captions(fromFile), Captions(c.cube));
  // A relative folder is tried against the current folder (the program's folder has none).
  EXPECT_EQ(ResolveCubeFileName(u"/abs/x.mdc"), u"/abs/x.mdc");
  // Without a folder the name is returned unchanged, not joined to the current folder.
  EXPECT_EQ(ResolveCubeFileName(u"x.mdc"), u"x.mdc");
  EXPECT_EQ(ResolveCubeFileName(u"sub/x.mdc"),
            core::IncludeTrailingPathDelimiter(core::CurrentDirectory()) + u"sub/x.mdc");

  // python3's zlib inflates the body after the header; it is an uncompressed save's.
  if (!test::FindProgram("python3").empty()) {
    const String body = dir.File(u"body.bin");
    std::string output;
    ASSERT_EQ(test::RunProgram(
                  {"python3", "-c",
                   "import sys,zlib;d=open(sys.argv[1],'rb').read();"
                   "assert d[:4]==b'MDC2';open(sys.argv[2],'wb').write(zlib.decompress(d[4:]))",
                   core::U8(path), core::U8(body)},
                  output),
              0)
        << output;
    const std::string inflated = test::ReadFile(body);
    ASSERT_GT(inflated.size(), 21u);
    EXPECT_EQ(inflated.substr(0, 12), "MDCUB2 01.04");
    EXPECT_EQ(inflated[12], '\0');
    const std::vector<uint8_t> uncompressed = Saved(c.cube, CompressionLevel::clNone);
    // Only the sizes are compared; the 4 bytes of the header are left out, as the inflated body
    // has none.
    EXPECT_EQ(std::string(uncompressed.begin() + 4, uncompressed.end()).size(), inflated.size());
    // The "CubeFields" block, after the texts (7 and 23 bytes with their counts).
    size_t at = 13;
    for (int k = 0; k < 2; ++k) {
      uint16_t n = 0;
      std::memcpy(&n, inflated.data() + at, 2);
      at += 2 + n;
    }
    int32_t block = 0;
    std::memcpy(&block, inflated.data() + at, 4);
    const std::string fields = inflated.substr(at + 4, static_cast<size_t>(block));
    EXPECT_NE(fields.find("<CubeFields"), std::string::npos);
    if (!test::FindProgram("xmllint").empty()) {
      const String xml = dir.Write(u"fields.xml", fields);
      EXPECT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(xml)}, output), 0) << output;
    }
  }

  // A save that fails while writing leaves the previous file as it was.
  const std::string before = test::ReadFile(path);
  std::vector<FileRow> rows;
  // The rows alone take 3000 * 3 * 4 = 36000 bytes, well over the limit of 8192 set below, so the
  // write is sure to fail.
  for (int32_t i = 0; i < 3000; ++i) rows.push_back({u"x", i, core::EncodeDate(2000, 1, 1) + i});
  FileCube big(rows);
  // Compression could bring the file under the limit, so it is switched off.
  big.cube.SetCubeFileCompressionLevel(CompressionLevel::clNone);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Just the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 8192;
  // By default SIGXFSZ ends the process when a file grows past the limit. With the signal ignored
  // the write fails with an error instead, which the save can report.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    big.cube.SaveToFile(path);
  } catch (const std::exception&) {
    failed = true;
  }
  // The limit and the signal handling belong to the whole process, so they are put back before the
  // checks and before other tests write files.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed);
  // The old file must be the same byte for byte, so a failed save may not have written into it.
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_FALSE(big.cube.CubeLock());
}

}  // namespace
}  // namespace qv::olap::cube_file_test
