// The field calculator service: which kind a code creates, when a field may be calculated
// (update type, lock, paste and document-variable settings), formulas keeping their
// result, the prepare pass and its consumed kind, the load-options bracket, the registry.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FieldCalcFixture;
using UT = UpdateFieldOperationType;

using FieldCalculatorTest = FieldCalcFixture;

// What a calculation answers: "nil", "keep" (the old result stays), or the value's text.
String Outcome(const std::unique_ptr<CalculateFieldResult>& result) {
  if (!result) return u"nil";
  if (result->KeepOldResult()) {
    EXPECT_EQ(result->UpdateType(), UpdateFieldOperationTypes{UT::Normal});
    return u"keep";
  }
  return result->Value().Text();
}

TEST_F(FieldCalculatorTest, TheModelRegistersTheService) {
  EXPECT_NE(dynamic_cast<FieldCalculatorService*>(
                DocumentModel::CreateNew()->GetService<IFieldCalculatorService>().get()),
            nullptr);
  // The story asks it.
  Field* field = AddField(u"XTEXT a");
  EXPECT_EQ(Outcome(story->CalculateFieldResult(*field, MailMergeDataMode::None, UT::Normal)),
            u"a");
}

TEST_F(FieldCalculatorTest, KindsOfCodes) {
  struct Case {
    const char16_t* code;
    const char16_t* normal;  // a normal update
    const char16_t* load;    // an update on load
    bool parsed;             // ParseField gives a kind
  };
  const Case cases[] = {
      {u"XTEXT a", u"a", u"a", true},
      // Type words are upper-cased by the scanner.
      {u"xtext b", u"b", u"b", true},
      {u"  XTEXT c ", u"c", u"c", true},
      // Field names without a kind, and unknown words: never calculated.
      {u"REF x", u"nil", u"nil", false},
      {u"ASK x", u"nil", u"nil", false},
      {u"NOTAFIELD x", u"nil", u"nil", false},
      // Formulas and EQ keep the result they have, a normal update too.
      {u"= 1 + 2", u"keep", u"keep", false},
      {u"=2*3 \\# \"0.0\"", u"keep", u"keep", false},
      {u"EQ \\f(1,2)", u"keep", u"keep", false},
      // Allowed for normal updates only.
      {u"XPREP d", u"d", u"nil", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    EXPECT_EQ(Outcome(Calculate(field)), c.normal);
    EXPECT_EQ(Outcome(Calculate(field, UT::Load)), c.load);
    EXPECT_EQ(Service().ParseField(story, *field) != nullptr, c.parsed);
  }
  EXPECT_EQ(Service().GetFirstToken(story, *AddField(u"xtext"))->Value(), u"XTEXT");
}

TEST_F(FieldCalculatorTest, LockedFieldsKeepTheirResultExceptShapes) {
  struct Case {
    const char16_t* code;
    const char16_t* outcome;
  };
  const Case cases[] = {
      {u"XTEXT a", u"keep"},
      {u"XSHAPE s", u"s"},
      {u"NOTAFIELD", u"keep"},
      {u"= 1", u"keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    field->SetLocked(true);
    EXPECT_EQ(Outcome(Calculate(field)), c.outcome);
  }
}

TEST_F(FieldCalculatorTest, CopiesAreCalculatedWhenPastedFieldsUpdate) {
  Field* field = AddField(u"XTEXT a");
  model.GetFieldOptions().SetUpdateFieldsOnPaste(false);
  EXPECT_EQ(Outcome(Calculate(field, UT::Copy)), u"nil");
  EXPECT_EQ(Outcome(Calculate(field, UT::CreateModelForExport)), u"a");
  model.GetFieldOptions().SetUpdateFieldsOnPaste(true);
  EXPECT_EQ(Outcome(Calculate(field, UT::Copy)), u"a");
}

TEST_F(FieldCalculatorTest, DocumentVariablesFollowTheirSettings) {
  using Rule = UpdateDocVariablesBeforePrint;
  struct Case {
    Rule rule;
    bool printing;    // the printing options' UpdateDocVariablesBeforePrint
    bool fields;      // the field options' UpdateDocVariablesBeforePrint
    bool beforeCopy;  // the field options' UpdateDocVariablesBeforeCopy
    // Calculated for Normal, Copy, CreateModelForExport, Load.
    bool normal, copy, exportCopy, load;
  };
  const Case cases[] = {
      {Rule::Always, false, false, true, true, true, true, true},
      {Rule::Always, true, true, false, true, false, true, true},
      {Rule::Never, true, true, true, false, false, false, false},
      {Rule::Auto, true, true, true, true, true, true, true},
      {Rule::Auto, false, true, true, true, true, false, true},
      {Rule::Auto, true, false, true, true, false, false, true},
      {Rule::Auto, true, true, false, true, false, true, true},
  };
  Field* docVariable = AddField(u"XDOCVAR v");
  Field* other = AddField(u"XTEXT t");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.rule) << c.printing << c.fields << c.beforeCopy);
    model.GetDocumentSettings().SetUpdateDocVariablesBeforePrint(c.rule);
    model.GetPrintingOptions().SetUpdateDocVariablesBeforePrint(c.printing);
    model.GetFieldOptions().SetUpdateDocVariablesBeforePrint(c.fields);
    model.GetFieldOptions().SetUpdateDocVariablesBeforeCopy(c.beforeCopy);
    const auto expect = [](bool calculated) { return String(calculated ? u"v" : u"nil"); };
    EXPECT_EQ(Outcome(Calculate(docVariable, UT::Normal)), expect(c.normal));
    EXPECT_EQ(Outcome(Calculate(docVariable, UT::Copy)), expect(c.copy));
    EXPECT_EQ(Outcome(Calculate(docVariable, UT::CreateModelForExport)), expect(c.exportCopy));
    EXPECT_EQ(Outcome(Calculate(docVariable, UT::Load)), expect(c.load));
    // Other kinds do not care.
    EXPECT_EQ(Outcome(Calculate(other, UT::Copy)), u"t");
  }
}

TEST_F(FieldCalculatorTest, APreparedKindIsConsumedByItsCalculation) {
  Field* field = AddField(u"XPREP fresh");
  Service().PrepareField(story, *field, UT::Normal);
  ASSERT_NE(field->PreparedCalculatedField(), nullptr);
  EXPECT_EQ(Outcome(Calculate(field)), u"prepared");
  EXPECT_EQ(field->PreparedCalculatedField(), nullptr);
  EXPECT_EQ(Outcome(Calculate(field)), u"fresh");

  // Consumed also when the calculation is refused.
  Service().PrepareField(story, *field, UT::Normal);
  EXPECT_EQ(Outcome(Calculate(field, UT::Load)), u"nil");
  EXPECT_EQ(field->PreparedCalculatedField(), nullptr);

  // Not prepared: a kind that cannot, an update type it does not allow, formulas, unknown
  // words.
  const struct {
    const char16_t* code;
    UT type;
  } unprepared[] = {{u"XTEXT a", UT::Normal},
                    {u"XPREP a", UT::Load},
                    {u"= 1", UT::Normal},
                    {u"NOTAFIELD", UT::Normal}};
  for (const auto& c : unprepared) {
    SCOPED_TRACE(core::U8(c.code));
    Field* other = AddField(c.code);
    Service().PrepareField(story, *other, c.type);
    EXPECT_EQ(other->PreparedCalculatedField(), nullptr);
  }
}

TEST_F(FieldCalculatorTest, LoadOptionsHoldBetweenTheBracket) {
  Field* field = AddField(u"XLOADDATE d");
  EXPECT_EQ(Service().UpdateOnLoadOptions(), nullptr);
  EXPECT_EQ(Outcome(Calculate(field, UT::Load)), u"nil");
  {
    FieldUpdateOnLoadOptions options(true, false);
    Service().BeginUpdateFieldsOnLoad(&options);
  }
  // The service keeps its own copy.
  ASSERT_NE(Service().UpdateOnLoadOptions(), nullptr);
  EXPECT_TRUE(Service().UpdateOnLoadOptions()->UpdateDateField());
  EXPECT_EQ(Outcome(Calculate(field, UT::Load)), u"d");
  Service().EndUpdateFieldsOnLoad();
  EXPECT_EQ(Service().UpdateOnLoadOptions(), nullptr);
  EXPECT_EQ(Outcome(Calculate(field, UT::Load)), u"nil");

  FieldUpdateOnLoadOptions off(false, true);
  Service().BeginUpdateFieldsOnLoad(&off);
  EXPECT_EQ(Outcome(Calculate(field, UT::Load)), u"nil");
  Service().BeginUpdateFieldsOnLoad(nullptr);
  EXPECT_EQ(Service().UpdateOnLoadOptions(), nullptr);
}

TEST_F(FieldCalculatorTest, FailuresOfKindsAndCodes) {
  // A kind's failure reaches the caller; parsing swallows it.
  Field* failing = AddField(u"XTHROW");
  EXPECT_THROW(Calculate(failing), RichTextException);
  // A switch argument that is no integer fails only where a kind reads it.
  Field* field = AddField(u"XTEXT a \\l x");
  std::unique_ptr<CalculatedFieldBase> kind = Service().ParseField(story, *field);
  ASSERT_NE(kind, nullptr);
  EXPECT_THROW(kind->Switches()->GetInt(u"l"), core::ConvertException);
}

TEST(FieldTypeRegistryTest, TheFirstRegistrationWins) {
  test::RegisterTestFieldKinds();
  EXPECT_FALSE(FieldCalculatorService::FieldTypes::Register(u"XTEXT", [] {
    return std::make_unique<test::TestFieldKind>(
        test::TestFieldKind::Shape{u"OTHER", test::TestValueKind::Null});
  }));
  std::unique_ptr<CalculatedFieldBase> kind = FieldCalculatorService::CreateField(u"XTEXT");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->GetFieldTypeName(), u"XTEXT");
  // Words are compared exactly.
  EXPECT_EQ(FieldCalculatorService::CreateField(u"xtext"), nullptr);
  EXPECT_EQ(FieldCalculatorService::CreateField(u"NOSUCHWORD"), nullptr);
  EXPECT_TRUE(FieldCalculatorService::FieldTypes::Contains(u"XTEXT"));
}

}  // namespace
}  // namespace qv::wp
