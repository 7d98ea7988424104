// The template schema: types derived from published properties (inherited attributes not
// repeated, defaults, enumeration and set types, flattened nested objects, extensions),
// and the written schema validating a saved template in xmllint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/persistent.h"
#include "platform/components/type_info.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_schema.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/signature_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pc = platform::components;

// The numeric values select the names in the lists below, so the order here and there must agree:
// Second is 1 and stands for smSecond.
enum class SchemaTestMode : uint8_t { First, Second };
enum class SchemaTestFlag : uint8_t { A, B, C };
using SchemaTestFlags = pc::EnumSet<SchemaTestFlag>;

// The static local gives one description per program, so every property using it refers to the
// same object and the reference returned stays valid.
const pc::EnumInfo& SchemaTestModeInfo() {
  static const pc::EnumInfo info{u"TSchemaTestMode", {u"smFirst", u"smSecond"}};
  return info;
}
const pc::EnumInfo& SchemaTestFlagsInfo() {
  // A member's place in this list gives its bit: sfA is 1, sfB is 2 and sfC is 4. The tests below
  // compute with these values.
  static const pc::EnumInfo info{u"TSchemaTestFlags", {u"sfA", u"sfB", u"sfC"}};
  return info;
}

class SchemaTestBase : public pc::Persistent {
 public:
  static const pc::ClassInfo& StaticClassInfo() {
    using B = SchemaTestBase;
    // Default() applies to the property named just before it, so Plain has none. Count, Plain and
    // Size share one field, which does no harm because the schema is derived from the descriptions
    // and not from an object's values.
    static const pc::ClassInfo info(
        u"TSchemaTestBase", &pc::Persistent::StaticClassInfo(),
        pc::PropertyTable<B>()
            .Float(u"Left", &B::Left, pc::FieldSetter<&B::Left>)
            .Integer(u"Count", &B::Count, pc::FieldSetter<&B::Count>)
            .Default(0)
            .Integer(u"Plain", &B::Count, pc::FieldSetter<&B::Count>)
            .Integer(u"Size", &B::Count, pc::FieldSetter<&B::Count>)
            .Default(5)
            .Enumeration(u"Mode", SchemaTestModeInfo(), &B::Mode, pc::FieldSetter<&B::Mode>)
            .Default(0)
            .Take());
    return info;
  }
  // Lets code that holds just a base pointer reach the description of the real class; the static
  // function alone would give the class named in the call.
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  long double Left = 0;
  int32_t Count = 0;
  SchemaTestMode Mode = SchemaTestMode::First;
};

class SchemaTestChild : public SchemaTestBase {
 public:
  static const pc::ClassInfo& StaticClassInfo() {
    using C = SchemaTestChild;
    // Left is published again to see whether the schema repeats it. The default 2 is a bit mask,
    // which means sfB alone. Flags and MoreFlags share one set type, and ReadOnly has no setter.
    static const pc::ClassInfo info(
        u"TSchemaTestChild", &SchemaTestBase::StaticClassInfo(),
        pc::PropertyTable<C>()
            .Float(u"Left", &C::Left, pc::FieldSetter<&C::Left>)
            .Set(u"Flags", SchemaTestFlagsInfo(), &C::Flags, pc::FieldSetter<&C::Flags>)
            .Default(2)
            .Set(u"MoreFlags", SchemaTestFlagsInfo(), &C::MoreFlags, pc::FieldSetter<&C::MoreFlags>)
            .String(u"ReadOnly", &C::Text, nullptr)
            .Take(),
        [](pc::Component*) -> pc::Persistent* { return new SchemaTestChild(); });
    return info;
  }
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  SchemaTestFlags Flags, MoreFlags;
  core::String Text;
};

// Every node below `node` (itself included) that has that name and, when given, that
// value of the attribute "name".
std::vector<foundation::XMLItem*> SchemaNodes(foundation::XMLItem& node, core::StringView element,
                                              core::StringView name = {}) {
  // The walk visits a node before its children and siblings in order, so the results come in
  // document order and an index such as values[2] means the third entry written. The pointers
  // refer into the tree and are valid as long as the builder that holds it.
  std::vector<foundation::XMLItem*> out;
  // A std::function, because a plain lambda cannot name itself in order to recurse.
  std::function<void(foundation::XMLItem&)> walk = [&](foundation::XMLItem& n) {
    if (n.Name() == element && (name.empty() || n.GetProp(u"name") == name)) out.push_back(&n);
    for (int32_t i = 0; i < n.Count(); ++i) walk(*n.GetItems(i));
  };
  walk(node);
  return out;
}

foundation::XMLItem* SchemaType(XSDSchemeBuilder& b, core::StringView name) {
  // A type written twice gives null just like a missing one, so the callers' null checks also
  // guard against duplicates.
  auto found = SchemaNodes(b.Schema(), u"xs:complexType", name);
  return found.size() == 1 ? found[0] : nullptr;
}

TEST(TemplateSchemaTest, TypesFollowThePublishedProperties) {
  XSDSchemeBuilder b;
  // Just the child is added, and its base has to be described along with it, since the child's
  // type refers to the base by name.
  b.AddClassType(&SchemaTestChild::StaticClassInfo(), nullptr, u"");
  foundation::XMLItem* base = SchemaType(b, u"TSchemaTestBase");
  foundation::XMLItem* child = SchemaType(b, u"TSchemaTestChild");
  ASSERT_TRUE(base && child);
  // The child extends the base and does not repeat the Left it inherits.
  ASSERT_EQ(SchemaNodes(*child, u"xs:extension").size(), 1u);
  EXPECT_EQ(SchemaNodes(*child, u"xs:extension")[0]->GetProp(u"base"), u"TSchemaTestBase");
  EXPECT_TRUE(SchemaNodes(*child, u"xs:attribute", u"Left").empty());
  ASSERT_EQ(SchemaNodes(*base, u"xs:attribute", u"Left").size(), 1u);
  EXPECT_EQ(SchemaNodes(*base, u"xs:attribute", u"Left")[0]->GetProp(u"type"), u"rfFloat");

  // Names one attribute element of a type, one property of that element and the value expected
  // there.
  struct Case {
    foundation::XMLItem* type;
    const char16_t* attribute;
    const char16_t* property;
    const char16_t* expected;  // empty: absent
  };
  const Case cases[] = {
      {base, u"Count", u"rp:DefaultValue", u""},        // default 0
      {base, u"Plain", u"rp:DefaultValue", u""},        // no default
      {base, u"Size", u"rp:DefaultValue", u"5"},        //
      {base, u"Mode", u"rp:DefaultValue", u"smFirst"},  // first value named
      {base, u"Mode", u"type", u"TSchemaTestMode"},     //
      {child, u"Flags", u"rp:SetValuesType", u"TSchemaTestFlagsSet"},
      {child, u"Flags", u"rp:DefaultValue", u"2"},      //
      {child, u"MoreFlags", u"rp:SetValuesType", u""},  // the set type described once
      {child, u"ReadOnly", u"rp:IsHidden", u"True"},    //
      {child, u"Flags", u"use", u"optional"},
  };
  for (const Case& c : cases) {
    auto attrs = SchemaNodes(*c.type, u"xs:attribute", c.attribute);
    // Checked before the access, since an attribute missing from the type would leave the list
    // empty.
    ASSERT_EQ(attrs.size(), 1u) << core::U8(c.attribute);
    EXPECT_EQ(attrs[0]->GetProp(c.property), c.expected)
        << core::U8(c.attribute) << " " << core::U8(c.property);
  }
  // Enumeration and set types exist once each; the set is bounded by its members' mask.
  EXPECT_EQ(SchemaNodes(b.Schema(), u"xs:simpleType", u"TSchemaTestMode").size(), 1u);
  auto members = SchemaNodes(b.Schema(), u"xs:simpleType", u"TSchemaTestFlagsSet");
  ASSERT_EQ(members.size(), 1u);
  auto values = SchemaNodes(*members[0], u"xs:enumeration");
  // Asserted and not merely expected, because the lines below index the third entry.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[2]->GetProp(u"value"), u"sfC");
  // sfC has index 2, and 1 shifted left by 2 is 4.
  EXPECT_EQ(values[2]->GetProp(u"rp:NumericValue"), u"4");
  auto set = SchemaNodes(b.Schema(), u"xs:simpleType", u"TSchemaTestFlags");
  ASSERT_EQ(set.size(), 1u);
  ASSERT_EQ(SchemaNodes(*set[0], u"xs:maxInclusive").size(), 1u);
  // The largest value is that of all three members together: 1 + 2 + 4 = 7.
  EXPECT_EQ(SchemaNodes(*set[0], u"xs:maxInclusive")[0]->GetProp(u"value"), u"7");
}

TEST(TemplateSchemaTest, ReportClassesAndTheirExtensions) {
  XSDSchemeBuilder b;
  b.AddClassType(&Report::StaticClassInfo(), nullptr, u"");
  // The second call is deliberate: a class already described must not be written again, since a
  // schema may not define the same type twice.
  b.AddClassType(&Report::StaticClassInfo(), nullptr, u"");
  EXPECT_EQ(SchemaNodes(b.Schema(), u"xs:complexType", u"TrpReport").size(), 1u);
  foundation::XMLItem* report = SchemaType(b, u"TrpReport");
  ASSERT_NE(report, nullptr);
  for (const char16_t* element : {u"Datasets", u"Variables", u"Styles"}) {
    auto found = SchemaNodes(*report, u"xs:element", element);
    ASSERT_EQ(found.size(), 1u) << core::U8(element);
    EXPECT_EQ(found[0]->GetProp(u"maxOccurs"), u"1");
  }
  // The type of the variables list was not added by hand; describing the report brings it in. The
  // list itself may occur once in a report, while its items have no upper limit.
  auto items = SchemaNodes(*SchemaType(b, u"TrpVariables"), u"xs:element", u"item");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->GetProp(u"type"), u"TrpVariable");
  EXPECT_EQ(items[0]->GetProp(u"maxOccurs"), u"unbounded");

  // Added to the same builder, and brings the ancestor TrpCustomMemoView with it. Text and Formats
  // are looked for there, and the attributes of nested objects in the type of the view itself.
  b.AddClassType(&MemoView::StaticClassInfo(), nullptr, u"");
  foundation::XMLItem* custom = SchemaType(b, u"TrpCustomMemoView");
  foundation::XMLItem* memo = SchemaType(b, u"TrpMemoView");
  ASSERT_TRUE(custom && memo);
  EXPECT_EQ(SchemaNodes(*custom, u"xs:attribute", u"Text").size(), 1u);
  EXPECT_EQ(SchemaNodes(*custom, u"xs:element", u"Formats").size(), 1u);
  // Nested objects are flattened into the view's own type.
  for (const char16_t* name : {u"Font.Name", u"Font.Height", u"Frame.Typ"})
    EXPECT_EQ(SchemaNodes(*memo, u"xs:attribute", name).size(), 1u) << core::U8(name);
  // The fill kinds come as attribute groups referred to by the view.
  int32_t fillRefs = 0;
  // Highlights have fills of their own with similar group names, so references that mention
  // Highlight are left out of the count. What remains is one reference for each of the three fill
  // kinds.
  for (foundation::XMLItem* ref : SchemaNodes(*memo, u"xs:attributeGroup"))
    if (ref->GetProp(u"ref").find(u".Fill.Group") != core::String::npos &&
        ref->GetProp(u"ref").find(u"Highlight") == core::String::npos)
      ++fillRefs;
  EXPECT_EQ(fillRefs, 3);
  auto group = SchemaNodes(b.Schema(), u"xs:attributeGroup", u"TrpBrushFill.Fill.Group");
  ASSERT_EQ(group.size(), 1u);
  // The attribute carries the path from the view, "Fill." included, because a template stores
  // nested properties under such flat names.
  EXPECT_EQ(SchemaNodes(*group[0], u"xs:attribute", u"Fill.BackColor").size(), 1u);
  // The component's name and binary data come from its extension.
  foundation::XMLItem* component = SchemaType(b, u"TrpComponent");
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(SchemaNodes(*component, u"xs:attribute", u"Name").size(), 1u);
  EXPECT_EQ(SchemaNodes(*component, u"xs:attribute", u"PropData").size(), 1u);

  CustomClassExtension abstract;
  try {
    // Calling the base class directly must fail, and the message names both the method and the
    // class, so a derived extension that forgot to override it is easy to find.
    abstract.GetClassType();
    ADD_FAILURE() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Abstract method GetClassType in TrpCustomClassExtension");
  }
}

TEST(TemplateSchemaTest, XmllintValidatesASavedTemplate) {
  // The comparison needs an outside validator, so without one the test reports the missing tool.
  if (qv::test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  qv::test::TempDir dir;
  Report report;
  // The report below is built to contain many kinds of properties at once, since the validator can
  // judge just what the saved file contains.
  report.GetVariables().SetVariable(u"Greeting", core::Variant(u"hello"));
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  page->SetOrientation(PrinterOrientation::poLandscape);
  auto* band = new MasterData(page);
  band->SetName(u"MasterData1");
  band->SetHeight(40);
  auto* memo = new MemoView(band);
  memo->SetName(u"Memo1");
  memo->SetText(u"Total: [Greeting] <&>");
  // A fraction, so the type used for floating-point attributes is tested with more than whole
  // numbers.
  memo->SetLeft(10.5);
  // Two flags at once, so the saved value has to be accepted by the set type and not merely by the
  // list of single members.
  memo->GetFrame().SetTyp(FrameTypes{FrameType::Top, FrameType::Bottom});
  memo->Font().SetSize(14);
  memo->SetHAlign(HAlign::haCenter);
  memo->DisplayFormat().FormatStr = u"%2.2f";
  memo->Highlights().Add();
  // The second entry makes the item element repeat; a schema that allowed one item would reject
  // the file.
  memo->Highlights().Add();
  StyleItem* style = report.GetStyles().Add();
  style->SetName(u"Heading");
  // Joins the report's list of datasets and is also the band's source, so the file contains both
  // the list and a reference from the band.
  auto* dataSet = new UserDataSet(&report);
  dataSet->SetName(u"Users");
  dataSet->SetUserName(u"Users");
  report.DataSets().Add(dataSet);
  band->SetDataSet(dataSet);
  auto* picture = new PictureView(band);
  picture->SetName(u"Picture1");
  auto* signature = new DigitalSignatureView(band);
  signature->SetName(u"Signature1");
  signature->Kind = PDFSignatureKind::skVisible;
  // A property of an object nested in the signature, saved under a path like the font and frame of
  // a memo.
  signature->CustomData().RTL = true;
  // A second page of another class, with its own band and views, so these types are validated in
  // the same file.
  auto* dmp = new DMPPage(&report);
  dmp->SetName(u"Page2");
  dmp->SetFontStyle({DMPFontStyle::fsxBold});
  auto* dmpBand = new MasterData(dmp);
  dmpBand->SetName(u"MasterData2");
  auto* dmpMemo = new DMPMemoView(dmpBand);
  dmpMemo->SetName(u"DMPMemo1");
  dmpMemo->SetText(u"cells");
  auto* cmd = new DMPCommand(dmpBand);
  cmd->SetName(u"Cmd1");
  cmd->SetCommand(u"#27#64");
  const core::String templateFile = dir.File(u"fixture.zrt");
  report.SaveToFile(templateFile);
  const core::String schemaFile = dir.File(u"template.xsd");
  // Writes the schema without being given the report, so it has to cover the classes used above by
  // itself.
  SaveTemplateSchema(schemaFile);

  std::string output;
  // When the variable names a directory, both files are copied there for use outside the test. The
  // result of the copy is ignored, so a bad path does not fail the test.
  if (const char* keep = std::getenv("QV_KEEP_SCHEMA_FIXTURE")) {
    std::string copied;
    qv::test::RunProgram({"cp", core::U8(schemaFile), core::U8(templateFile), keep}, copied);
  }
  // The program returns 0 just when the file is valid against the schema. With --nonet it does not
  // fetch anything from the network, and --noout keeps the document itself out of the output,
  // which leaves the messages shown on failure.
  EXPECT_EQ(qv::test::RunProgram({"xmllint", "--noout", "--nonet", "--schema", core::U8(schemaFile),
                                  core::U8(templateFile)},
                                 output),
            0)
      << output;
}

}  // namespace
}  // namespace qv::report
