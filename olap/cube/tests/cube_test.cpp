// Unique values (the loading protocol, lookups, captions, the value block), the cube's
// change bracket and the "CubeFields" XML form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/tree.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

using core::Variant;

// Drives value lists, change brackets and the XML form of fields through their public calls, with
// small inputs whose sorted positions can be worked out by hand. Values are malloc buffers that
// LoadValues hands to a list, running the loading steps in the order the list needs. BlockOf turns
// a list into bytes, so a saved list and a reloaded one can be compared exactly. Watch copies a
// cube's alerts into a vector for inspection after a bracket has closed. The larger field tests
// share one XML text and build new cubes from it.
ValueBuffer IntValue(int32_t v) {
  void* b = std::malloc(4);
  std::memcpy(b, &v, 4);
  return b;
}

// Allocates one byte more than strlen for the terminator and relies on strcpy returning its
// destination. The tests do not free the buffer after handing it to a list.
ValueBuffer TextValue(const char* text) {
  return std::strcpy(static_cast<char*>(std::malloc(std::strlen(text) + 1)), text);
}

// Loads `values` (null pointers for null) through the loading protocol.
void LoadValues(BaseUniqueValues& uv, const std::vector<ValueBuffer>& values,
                std::vector<CommonUV*>* records = nullptr) {
  // The order matters: Sort raises outside loading, so it has to run before SetLoading(false), and
  // the indexes are set after it because they must match the sorted positions.
  uv.SetLoading(true);
  for (ValueBuffer v : values) {
    CommonUV* r = nullptr;
    uv.AddNewValue(v, r);
    // Pointers are kept in input order, not sorted order. A repeated value yields the pointer of
    // its first occurrence, which is what the tests compare.
    if (records) records->push_back(r);
  }
  uv.Sort(true);
  uv.SetIndex();
  uv.SetLoading(false);
  uv.Recapacity();
}

std::vector<uint8_t> BlockOf(const BaseUniqueValues& uv) {
  core::MemoryStream s;
  uv.SaveToStream(s);
  return s.Data();
}

TEST(OlapUniqueValues, LoadingFindsValuesThroughTheHashAndSortsOnce) {
  BaseUniqueValues uv(DataType::oldt_Integer);
  std::vector<CommonUV*> records;
  // 0 and 65521 both hash to bucket 0, where the null stands first.
  LoadValues(
      uv,
      {IntValue(30), nullptr, IntValue(0), IntValue(65521), IntValue(30), nullptr, IntValue(-4)},
      &records);
  // Seven inputs, with 30 and the null each given twice, leave five records.
  ASSERT_EQ(uv.Count(), 5);
  EXPECT_TRUE(uv.HasNull());
  EXPECT_EQ(uv.NullValue()->Index, 0);
  EXPECT_EQ(records[0], records[4]);  // the same value gives the stored record
  EXPECT_EQ(records[1], records[5]);
  EXPECT_NE(records[2], records[1]);  // 0 is not taken for the null
  const std::vector<Variant> sorted = {Variant::Null(), Variant(-4), Variant(0), Variant(30),
                                       Variant(65521)};
  for (int32_t i = 0; i < uv.Count(); ++i) {
    EXPECT_EQ(uv.GetUValue(i)->Index, i);
    EXPECT_TRUE(core::VariantEquals(uv.GetValueAsVariantByIndex(i), sorted[static_cast<size_t>(i)]))
        << i;
  }
  // The sorted list is null, -4, 0, 30, 65521, so 30 is at 3. An empty Variant finds the null at
  // 0, and a value not in the list gives -1.
  EXPECT_EQ(uv.GetUVIndex(Variant(30)), 3);
  EXPECT_EQ(uv.GetUVIndex(Variant()), 0);
  EXPECT_EQ(uv.GetUVIndex(Variant(31)), -1);
  // Outside loading a new value is inserted in order and the later ones renumbered.
  CommonUV* r = nullptr;
  // 10 goes between 0 and 30 and takes index 3, which pushes 30 to index 4. Adding 10 again
  // returns false and changes nothing.
  EXPECT_TRUE(uv.AddNewValue(IntValue(10), r));
  EXPECT_EQ(r->Index, 3);
  EXPECT_EQ(uv.GetUValue(4)->Index, 4);
  EXPECT_FALSE(uv.AddNewValue(IntValue(10), r));
  EXPECT_THROW(uv.Sort(true), Error);  // only while loading
}

TEST(OlapUniqueValues, AllNullFieldAndCaseRules) {
  BaseUniqueValues nulls(DataType::oldt_String);
  LoadValues(nulls, {nullptr, nullptr, nullptr});
  ASSERT_EQ(nulls.Count(), 1);
  EXPECT_TRUE(nulls.GetIsNull(0));
  const std::vector<uint8_t> block = BlockOf(nulls);
  int32_t nullIndex = -1;
  // The null index is four bytes starting at offset 5. memcpy is used because that offset is not
  // aligned for an int32_t.
  std::memcpy(&nullIndex, block.data() + 5, 4);
  EXPECT_EQ(nullIndex, 0);

  BaseUniqueValues insensitive(DataType::oldt_String, true);
  std::vector<CommonUV*> records;
  LoadValues(insensitive,
             {TextValue("Berlin"), TextValue("berlin"), TextValue("BERLIN"), TextValue("Rome")},
             &records);
  // With case ignored, the three spellings of Berlin share one record and Rome has the other. The
  // same three spellings stay three records in the case-sensitive list below.
  EXPECT_EQ(insensitive.Count(), 2);
  EXPECT_EQ(records[0], records[2]);
  BaseUniqueValues sensitive(DataType::oldt_String, false);
  LoadValues(sensitive, {TextValue("Berlin"), TextValue("berlin"), TextValue("BERLIN")});
  EXPECT_EQ(sensitive.Count(), 3);

  // "Aa", "BB", "AaBB" and "BBAa" share one hash: they are told apart by value, while
  // loading and after an append.
  BaseUniqueValues colliding(DataType::oldt_String);
  std::vector<CommonUV*> found;
  LoadValues(colliding,
             {TextValue("BBAa"), TextValue("Aa"), TextValue("AaBB"), TextValue("BB"),
              TextValue("Aa"), TextValue("BBAa")},
             &found);
  // Six inputs with "Aa" and "BBAa" repeated leave four values. If a lookup stopped at an equal
  // hash without comparing the text, the count would be lower.
  EXPECT_EQ(colliding.Count(), 4);
  EXPECT_EQ(found[1], found[4]);
  EXPECT_EQ(found[0], found[5]);
  colliding.BeginAppend();
  CommonUV* r = nullptr;
  EXPECT_FALSE(colliding.AddNewValue(TextValue("AaBB"), r));
  // An append must return the record made during loading, not a second one for the same text, so
  // the pointer itself is compared.
  EXPECT_EQ(r, found[2]);
  EXPECT_TRUE(colliding.AddNewValue(TextValue("AaAa"), r));
  EXPECT_FALSE(colliding.AddNewValue(TextValue("BB"), r));
  EXPECT_EQ(r, found[3]);
  colliding.EndAppend();
  EXPECT_EQ(colliding.Count(), 5);
  // After EndAppend the order is Aa, AaAa, AaBB, BB, BBAa, so the new value is found at 1 although
  // it was added last.
  EXPECT_EQ(colliding.GetUVIndex(Variant(u"AaAa")), 1);
}

TEST(OlapUniqueValues, LargeTextListsSortInTheProcessorsOrder) {
  const char* const pieces[] = {"a", "B", "é", "E", "z", "Ä", "ß", "1", " ", "Z", "e", "ab"};
  for (DataType type : {DataType::oldt_String, DataType::oldt_WideString}) {
    for (bool ignoreCase : {false, true}) {
      BaseUniqueValues uv(type, ignoreCase);
      std::vector<ValueBuffer> values{nullptr};
      for (int i = 0; i < 600; ++i) {
        // The three indexes differ for each i, which gives varied texts with mixed case and
        // accents. For i = 13 they are 1, 1 and 0, giving "BBa"; for i = 599 they are 11, 1 and 4,
        // giving "abBz".
        const std::string text =
            std::string(pieces[i % 12]) + pieces[i / 12 % 12] + pieces[i / 144];
        if (type == DataType::oldt_String) {
          values.push_back(TextValue(text.c_str()));
        } else {
          const core::String wide = core::U16(text);
          values.push_back(
              std::memcpy(std::malloc((wide.size() + 1) * 2), wide.c_str(), (wide.size() + 1) * 2));
        }
      }
      LoadValues(uv, values);
      // Ignoring case merges some of the 600 texts, so the count varies between runs of the loop.
      // This makes sure that enough values remain for the list to be a large one.
      ASSERT_GT(uv.Count(), 256);
      EXPECT_TRUE(uv.GetIsNull(0));
      const DataTypeProcessor& p = uv.GetDataTypeProcessor();
      // Starts at 2 because position 0 holds the null, so the first pair is 1 and 2. The
      // comparison must be strictly negative, which also rules out equal neighbours.
      for (int32_t i = 2; i < uv.Count(); ++i)
        EXPECT_LT(p.Compare(uv.GetUValue(i - 1), uv.GetUValue(i)), 0) << i;
    }
  }
}

TEST(OlapUniqueValues, CaptionsFollowTheirValues) {
  BaseUniqueValues uv(DataType::oldt_Integer);
  LoadValues(uv, {IntValue(10), IntValue(20), IntValue(30)});
  EXPECT_THROW(uv.SetCaption(0, u"ten"), Error);  // custom captions are off
  uv.SetWithCustomCaption(true);
  uv.SetCaption(0, u"ten");
  uv.SetCaption(2, u"thirty");
  CommonUV* r = nullptr;
  uv.AddNewValue(IntValue(15), r);  // inserted at position 1
  EXPECT_EQ(uv.GetCaption(0), u"ten");
  EXPECT_EQ(uv.GetCaption(1), uv.GetDataTypeProcessor().Caption(uv.GetUValue(1)));
  // Adding 15 gives 10, 15, 20, 30, so the caption set at position 2 must move to 3 together with
  // its value. The new value shows the processor's own caption.
  EXPECT_EQ(uv.GetCaption(3), u"thirty");
  uv.SetOrderSourceAttribute(u"nothing");  // unknown: no change
  EXPECT_TRUE(uv.OrderSourceAttribute().empty());
}

TEST(OlapUniqueValues, AppendMergesThroughTheHashAndSortsAtTheEnd) {
  BaseUniqueValues uv(DataType::oldt_Integer);
  LoadValues(uv, {IntValue(10), IntValue(30), nullptr});
  uv.SetWithCustomCaption(true);
  // The loaded list is null, 10, 30, so position 2 is the value 30.
  uv.SetCaption(2, u"thirty");
  uv.BeginAppend();
  CommonUV* r = nullptr;
  EXPECT_FALSE(uv.AddNewValue(IntValue(30), r));
  EXPECT_FALSE(uv.AddNewValue(nullptr, r));
  EXPECT_TRUE(uv.AddNewValue(IntValue(20), r));
  EXPECT_TRUE(uv.AddNewValue(IntValue(-1), r));
  uv.EndAppend();
  // Only 20 and -1 are new. The result is null, -1, 10, 20, 30, so 30 and its caption move from
  // position 2 to 4.
  ASSERT_EQ(uv.Count(), 5);
  for (int32_t i = 0; i < uv.Count(); ++i) EXPECT_EQ(uv.GetUValue(i)->Index, i);
  EXPECT_TRUE(uv.GetIsNull(0));
  EXPECT_EQ(uv.GetValueAsVariantByIndex(1).AsInteger(), -1);
  EXPECT_EQ(uv.GetValueAsVariantByIndex(3).AsInteger(), 20);
  EXPECT_EQ(uv.GetCaption(4), u"thirty");
}

TEST(OlapValueBlock, RoundTripsByteForByteAndReadsOldBlocks) {
  BaseUniqueValues uv(DataType::oldt_WideString);
  auto wide = [](const char16_t* t) {
    const size_t n = std::char_traits<char16_t>::length(t) + 1;
    return std::memcpy(std::malloc(n * 2), t, n * 2);
  };
  LoadValues(uv, {wide(u"Zürich"), nullptr, wide(u"Aachen"), wide(u"Köln")});
  uv.SetWithCustomCaption(true);
  // The sorted order is null, Aachen, Köln, Zürich, so position 3 is Zürich. A custom caption is
  // set so that the block has to carry one.
  uv.SetCaption(3, u"Zurich");
  const std::vector<uint8_t> block = BlockOf(uv);
  core::MemoryStream in;
  in.WriteBuffer(block.data(), static_cast<int64_t>(block.size()));
  in.SetPosition(0);
  BaseUniqueValues back(DataType::oldt_WideString);
  back.LoadFromStream(in);
  // The reader must stop exactly at the end of the block. Reading less or more would put whatever
  // follows in the same stream out of step.
  EXPECT_EQ(in.Position(), static_cast<int64_t>(block.size()));
  // Saving the reloaded list again and comparing bytes covers everything the block holds,
  // including what has no check of its own here.
  EXPECT_EQ(BlockOf(back), block);
  EXPECT_EQ(back.GetCaption(3), u"Zurich");
  EXPECT_TRUE(back.GetIsNull(0));

  // Before 01.03 a block has no NullIndex: the null is the first value.
  core::MemoryStream old;
  const uint8_t oldBlock[] = {2, 0, 0, 0, 1, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0};
  old.WriteBuffer(oldBlock, sizeof(oldBlock));
  old.SetPosition(0);
  BaseUniqueValues fromOld(DataType::oldt_Integer);
  fromOld.LoadFromStream(old, false);
  ASSERT_EQ(fromOld.Count(), 2);
  EXPECT_TRUE(fromOld.GetIsNull(0));
  EXPECT_EQ(fromOld.GetValueAsVariantByIndex(1).AsInteger(), 7);
}

TEST(OlapValueBlock, HostileBlocksRaise) {
  struct BadBlock {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  const BadBlock cases[] = {
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"huge count, few bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"null index outside", {1, 0, 0, 0, 1, 5, 0, 0, 0, 9, 0, 0, 0, 0, 0}},
      {"caption position outside",
       {1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 1, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
      {"caption count above values",
       {1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 1, 2, 0, 0, 0}},
      {"groups", {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1}},
  };
  for (const BadBlock& c : cases) {
    core::MemoryStream s;
    s.WriteBuffer(c.Bytes.data(), static_cast<int64_t>(c.Bytes.size()));
    s.SetPosition(0);
    BaseUniqueValues uv(DataType::oldt_Integer);
    EXPECT_THROW(uv.LoadFromStream(s), Error) << c.What;
    // The failed load may have moved the stream, so it is rewound. A new list is used as well, so
    // that nothing left by the first attempt can affect the append.
    s.SetPosition(0);
    BaseUniqueValues appended(DataType::oldt_Integer);
    EXPECT_THROW(appended.AppendFromStream(s), Error) << c.What;
  }
}

// ---- the cube's change bracket

struct SeenAlert {
  ChangesInCube Changes;
  int32_t FieldIndex;
  bool Splits;
  void* Master;
  // -2 marks an alert that is not a split alert. It differs from -1, which a split alert itself
  // can carry.
  int32_t Split;
};

// The handler holds a reference to the vector, so the vector must outlive every alert the cube
// sends. The alert arrives by reference too, and its parts are therefore copied out.
std::vector<SeenAlert>& Watch(Cube& cube, std::vector<SeenAlert>& seen) {
  cube.OnChanged = [&seen](Component&, const ChangeAlert& alert) {
    const auto& a = static_cast<const CubeChangeAlert&>(alert);
    // The dynamic_cast tells split alerts from plain ones, and a null result leaves the split
    // columns at their defaults. The static_cast above relies on a cube sending only
    // CubeChangeAlert objects.
    const auto* s = dynamic_cast<const CubeSplitsChangeAlert*>(&alert);
    seen.push_back({a.ChangesInCube(), a.FieldIndex(), s != nullptr, s ? s->MasterField() : nullptr,
                    s ? s->SplitFieldIndex() : -2});
  };
  return seen;
}

TEST(OlapCube, AFailedSaveKeepsThePreviousFile) {
  test::TempDir dir;
  const core::String path = dir.File(u"sales.cube");
  core::WriteFileAtomic(path, std::string_view("previous cube"));
  Cube cube;
  // No cube file format is registered in this program: the save fails.
  EXPECT_THROW(cube.SaveToFile(path), std::exception);
  // The old content must survive byte for byte, so a save may not empty or replace the target
  // before the new content is complete.
  EXPECT_EQ(test::ReadFile(path), "previous cube");
}

TEST(OlapCube, EndChangeRules) {
  using C = ChangeInCube;
  Cube cube;
  std::vector<SeenAlert> seen;
  Watch(cube, seen);
  // Its address is passed as the master field below. No CommonField lies there, so the cube has to
  // carry the pointer without reading through it.
  int marker = 0;
  // Nested brackets: one alert at the end of the outer one.
  cube.BeginChange();
  cube.BeginChange();
  // The inner EndChange sends nothing, but its change is kept and appears in the alert of the
  // outer one.
  cube.EndChange({C::chc_AddedFields}, 4);
  EXPECT_TRUE(seen.empty());
  cube.EndChange({C::chc_GroupsChanged}, 5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Changes,
            (ChangesInCube{C::chc_AddedFields, C::chc_GroupsChanged, C::chc_FieldsList}));
  // The two brackets named fields 4 and 5. A merged alert cannot point at a single field, so it
  // carries -1 and adds chc_FieldsList instead.
  EXPECT_EQ(seen[0].FieldIndex, -1);
  EXPECT_FALSE(seen[0].Splits);

  struct Rule {
    ChangesInCube Changes;
    bool Splits;
    int32_t FieldIndex, Split;
    bool FieldsListAdded;
  };
  // A single change keeps its field index, and a single split change is sent as a split alert. Two
  // changes together become a plain alert with index -1 and chc_FieldsList added, even when both
  // concern splits. An empty set gives a split alert with both indexes at -1.
  const Rule rules[] = {
      {{C::chc_AddedOneSplit}, true, 3, 2, false},
      {{C::chc_DeletingOneSplit}, true, 3, 2, false},
      {{C::chc_ChangedSplits}, true, 3, -1, false},
      {{C::chc_DeletedField}, false, 3, -2, false},
      {{C::chc_GroupsChanged}, false, 3, -2, false},
      {{C::chc_DeletedField, C::chc_Caption}, false, -1, -2, true},
      {{C::chc_AddedOneSplit, C::chc_ChangedSplits}, false, -1, -2, true},
      {{}, true, -1, -1, false},
  };
  for (const Rule& r : rules) {
    seen.clear();
    cube.BeginChange();
    // Field 3 and split 2 are passed for each rule, so any other number in the table is the cube's
    // own doing.
    cube.EndChange(r.Changes, 3, reinterpret_cast<CommonField*>(&marker), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Splits, r.Splits);
    EXPECT_EQ(seen[0].FieldIndex, r.FieldIndex);
    EXPECT_EQ(seen[0].Split, r.Split);
    EXPECT_EQ(seen[0].Changes.Contains(C::chc_FieldsList), r.FieldsListAdded);
  }
  // Field edits with unknown indexes do nothing and say nothing.
  seen.clear();
  // The cube has no fields, so index 0 is as unknown as -1.
  cube.DeleteFieldAt(-1);
  cube.DeleteFieldAt(0);
  cube.SetActive(true);  // no source: stays closed
  EXPECT_FALSE(cube.Active());
  EXPECT_TRUE(seen.empty());
}

// ---- fields and their XML form

const char* const kFieldsXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<CubeFields version=\"2\" timestamp=\"x\"><Fields>"
    "<Field CubeFieldName=\"City\" CubeFieldDisplayLabel=\"Town\" NullStr=\"-\" "
    "SaseSensitive=\"-1\" "
    "DataType=\"oldt_String\" CalculateAfterAll=\"0\"><Fields>"
    "<Field CubeFieldName=\"Country\" CubeFieldDisplayLabel=\"\" NullStr=\"\" CaseSensitive=\"0\" "
    "DataType=\"oldt_String\" Saved=\"0\" AttributeType=\"olsft_Custom\"/>"
    "</Fields></Field>"
    "<Field CubeFieldName=\"Amount\" CubeFieldDisplayLabel=\"\" NullStr=\"\" "
    "DataType=\"oldt_Double\" "
    "Saved=\"-1\"/>"
    "<Field CubeFieldName=\"Margin\" CubeFieldDisplayLabel=\"\" NullStr=\"\" CaseSensitive=\"0\" "
    "DataType=\"oldt_Double\" Saved=\"0\" CalcType=\"olft_Event\" SystemText=\"f\"/>"
    "</Fields></CubeFields>";

TEST(OlapCubeFields, XmlRoundTripAndCheck) {
  Cube cube;
  platform::storage::XMLDocument doc;
  doc.SetAsText(core::U16(kFieldsXml));
  LoadFieldsFromXML(cube.GetFields(), doc.Root());
  MasterFields& fields = cube.GetFields();
  ASSERT_EQ(fields.Count(), 3);
  CommonField* city = fields.GetItem(0);
  EXPECT_TRUE(city->CaseSensitive());  // from "SaseSensitive"
  EXPECT_TRUE(city->Saved());          // "Saved" missing: saved
  EXPECT_EQ(city->CubeFieldDisplayLabel(), u"Town");
  ASSERT_NE(city->GetFields(), nullptr);
  ASSERT_EQ(city->GetFields()->Count(), 1);
  auto* country = dynamic_cast<AttributeField*>(city->GetFields()->GetItem(0));
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(country->GetAttributeType(), AttributeType::olsft_Custom);
  EXPECT_FALSE(country->Saved());
  EXPECT_EQ(country->Level(), 1);
  // The field is named Country, so this lookup ignores case, as does the one for "amount" below.
  EXPECT_EQ(city->GetAttribute(u"COUNTRY"), country);
  EXPECT_FALSE(fields.GetItem(1)->CaseSensitive());  // neither attribute: case-insensitive
  auto* margin = dynamic_cast<CalcField*>(fields.GetItem(2));
  ASSERT_NE(margin, nullptr);
  EXPECT_EQ(margin->GetCFieldType(), CFieldType::olft_Event);
  EXPECT_EQ(margin->SystemText(), u"f");
  EXPECT_EQ(fields.FieldIndex(u"amount"), 1);
  EXPECT_TRUE(fields.ExistsNotSaved(false));
  EXPECT_TRUE(fields.ExistsNotSaved(true));

  std::unique_ptr<Tree> tree = fields.BuildTree();
  ASSERT_NE(tree->First(), nullptr);
  // The tree nodes point at the fields themselves, not at copies, and an attribute hangs below its
  // master.
  EXPECT_EQ(tree->First()->Data, city);
  EXPECT_EQ(tree->First()->FirstChild->Data, country);

  // Written back: the same fields, and the document matches them for an append.
  platform::storage::XMLDocument out;
  SaveFieldsToXML(fields, out.Root());
  const String text = out.AsText();
  EXPECT_NE(text.find(u"CaseSensitive=\"-1\""), String::npos);
  Cube second;
  LoadFieldsFromXML(second.GetFields(), out.Root());
  platform::storage::XMLDocument again;
  SaveFieldsToXML(second.GetFields(), again.Root());
  // The timestamp may differ between two saves, so it is copied across first. Everything else in
  // the two texts must then be equal.
  again.Root().SetProp(u"timestamp", out.Root().GetProp(u"timestamp"));
  EXPECT_EQ(again.AsText(), text);
  EXPECT_TRUE(CheckXMLItem(second.GetFields(), out.Root()));
  // Only the case of the name changes. FieldIndex would still find the field, but the check before
  // an append must refuse it.
  second.GetFields().GetItem(1)->SetCubeFieldName(u"AMOUNT");  // case-sensitive check
  EXPECT_FALSE(CheckXMLItem(second.GetFields(), out.Root()));

  const std::string xmllint = test::FindProgram("xmllint");
  // The external check runs only where xmllint is installed. With --noout it prints no document,
  // and exit code 0 means that the file parsed.
  if (!xmllint.empty()) {
    test::TempDir dir;
    const String path = dir.File(u"fields.xml");
    out.SaveToFile(path);
    std::string output;
    EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(path)}, output), 0) << output;
  }
}

TEST(OlapCubeFields, UnknownNamesRaise) {
  // The three texts fail in different places: an unknown data type, an unknown calculation type,
  // and a nested field whose attribute type is olsft_None.
  const char* const bad[] = {
      "<CubeFields><Fields><Field CubeFieldName=\"A\" "
      "DataType=\"oldt_Nothing\"/></Fields></CubeFields>",
      "<CubeFields><Fields><Field CubeFieldName=\"A\" DataType=\"oldt_Integer\" "
      "CalcType=\"x\"/></Fields></CubeFields>",
      "<CubeFields><Fields><Field CubeFieldName=\"A\" DataType=\"oldt_Integer\"><Fields>"
      "<Field CubeFieldName=\"B\" DataType=\"oldt_Integer\" AttributeType=\"olsft_None\"/>"
      "</Fields></Field></Fields></CubeFields>",
  };
  for (const char* xml : bad) {
    Cube cube;
    platform::storage::XMLDocument doc;
    doc.SetAsText(u"<?xml version=\"1.0\"?>" + core::U16(xml));
    EXPECT_THROW(LoadFieldsFromXML(cube.GetFields(), doc.Root()), Error) << xml;
  }
}

TEST(OlapCubeFields, SavedAndValueBlocksOfAFieldTree) {
  Cube cube;
  platform::storage::XMLDocument doc;
  doc.SetAsText(core::U16(kFieldsXml));
  LoadFieldsFromXML(cube.GetFields(), doc.Root());
  CommonField* city = cube.GetFields().GetItem(0);
  city->SetSaved(false);  // a plain field stays saved
  EXPECT_TRUE(city->Saved());
  // City's values, and its attribute's value per city.
  auto* cityField = static_cast<CommonUVField*>(city);
  LoadValues(*cityField->UniqueValues(), {TextValue("Rome"), TextValue("Paris"), nullptr});
  auto* country = static_cast<AttributeField*>(city->GetFields()->GetItem(0));
  // The XML marks Country as not saved. It is switched on here and again in the copy below, so
  // that both trees agree on which values the stream holds.
  country->SetSaved(true);
  LoadValues(*country->UniqueValues(), {TextValue("Italy"), TextValue("France")});
  AttributesManager& attributes = cityField->UniqueValues()->SplitManager().AttributesManager();
  ASSERT_EQ(attributes.Count(), 1);
  // Positions are those after sorting: the cities are null, Paris, Rome and the countries France,
  // Italy. City 1 therefore gets country 0, and city 2 gets country 1.
  attributes.SetAttributeValue(0, 1, country->UniqueValues()->GetUValue(0));  // Paris: France
  attributes.SetAttributeValue(0, 2, country->UniqueValues()->GetUValue(1));  // Rome: Italy
  core::MemoryStream stream;
  city->SaveValues(stream);
  const std::vector<uint8_t> bytes = stream.Data();

  // A source record of a row pointing at Rome reaches the attribute through the master.
  cube.NewSourceHolder();
  CommonUV** row = cube.SourceHolder().AddRecord();
  // The row holds only a pointer to Rome's record in City's slot. The country is not stored in the
  // row and has to come from the attribute value set for city 2.
  row[0] = cityField->UniqueValues()->GetUValue(2);
  EXPECT_EQ(cube.SourceHolder().GetUniqueValueIndex(0, country), 1);
  EXPECT_EQ(cube.SourceHolder().GetUniqueValueCaption(0, country), u"Italy");
  SourceRecord record(&cube);
  EXPECT_EQ(record.GetValue(u"city").AsString(), u"Rome");
  // Positions on either side of the valid range and unknown names read as Null instead of raising.
  EXPECT_TRUE(record.GetValueAt(-1).IsNull());
  EXPECT_TRUE(record.GetValueAt(record.FieldCount()).IsNull());
  EXPECT_TRUE(record.GetValue(u"nothing").IsNull());

  Cube copy;
  LoadFieldsFromXML(copy.GetFields(), doc.Root());
  copy.GetFields().GetItem(0)->GetFields()->GetItem(0)->SetSaved(true);
  stream.SetPosition(0);
  copy.GetFields().GetItem(0)->LoadValues(stream, true);
  core::MemoryStream again;
  copy.GetFields().GetItem(0)->SaveValues(again);
  // The copy took its fields from the XML and its values from the stream. Equal bytes show that
  // the cities, the countries and the links between them all came back.
  EXPECT_EQ(again.Data(), bytes);
}

}  // namespace
}  // namespace qv::olap
