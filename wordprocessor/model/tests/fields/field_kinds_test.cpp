// The field kinds DATE, TIME, CREATEDATE, SYMBOL, IF, DOCVARIABLE and MERGEFIELD, each
// calculated through the document's calculator service from a field code in a story.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "core/date_time.h"
#include "core/exception.h"
#include "platform/data/sqlite_source.h"
#include "platform/text/locale_format.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/fields/date_time_fields.h"
#include "wordprocessor/model/fields/doc_variable_field.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/if_field.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/fields/mergefield_field.h"
#include "wordprocessor/model/fields/symbol_field.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "wordprocessor/model/units/date_time_service.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {
namespace {

using core::String;
using core::Variant;
using test::FieldCalcFixture;
using UT = UpdateFieldOperationType;

// 2023-03-15 18:00.
constexpr double kKindsTestNow = 45000.75;

// A clock that stands still, so the DATE cases can expect fixed texts. The fraction .75 of a day
// is 18 hours, which is where 18:00 and 6:00 PM in the tests come from.
class KindsTestClock : public IDateTimeService {
 public:
  double GetCurrentDateTime() const override { return kKindsTestNow; }
};

// "nil" (no result), "null" (the shared null value), "keep" (the old result stays), the
// text of a result model, or the value's text.
String KindsOutcome(const std::unique_ptr<CalculateFieldResult>& result) {
  // The order of the checks matters. A missing result has to be caught before it is dereferenced,
  // and a null value is named before the keep flag is looked at, so a result that is both reads as
  // "null".
  if (!result) return u"nil";
  if (result->Value().IsNull()) return u"null";
  if (result->KeepOldResult()) return u"keep";
  // A result model is flattened to its text, so one table of expected strings serves kinds that
  // answer with a text and kinds that answer with a document.
  if (result->Value().IsDocumentModelValue())
    return test::MainStoryTextWithoutMarks(*result->Value().GetDocumentModel());
  return result->Value().Text();
}

using FieldKindsTest = FieldCalcFixture;

TEST_F(FieldKindsTest, DateAndTimeKinds) {
  model.AddService<IDateTimeService>(std::make_shared<KindsTestClock>());
  struct Case {
    const char16_t* code;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"DATE", u"3/15/2023"},
      {uR"(DATE \@ "yyyy-MM-dd HH:mm")", u"2023-03-15 18:00"},
      {uR"(DATE \h \s \l)", u"3/15/2023"},  // the calendar flags change nothing
      {uR"(DATE \@ "dddd" \* Upper)", u"WEDNESDAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    EXPECT_EQ(KindsOutcome(Calculate(AddField(c.code))), c.text);
  }
  // The culture's short date where the field options ask for it.
  platform::text::SetUserLocaleId(1031);
  // With the option on, an empty picture takes the short date of user locale 1031. The locale is
  // set through a free function and not through the model, so both settings are put back before
  // the next checks.
  model.GetFieldOptions().SetUseCurrentCultureDateTimeFormat(true);
  EXPECT_EQ(KindsOutcome(Calculate(AddField(u"DATE"))), u"15.03.2023");
  model.GetFieldOptions().SetUseCurrentCultureDateTimeFormat(false);
  platform::text::SetUserLocaleId(1033);

  // ParseField gives the kind without calculating it, so its flags can be read directly: \h sets
  // the lunar flag, \l the last-format flag, and the Shaka flag stays off because \s is left out.
  std::unique_ptr<CalculatedFieldBase> date =
      Service().ParseField(story, *AddField(uR"(DATE \h \l)"));
  auto* dateKind = dynamic_cast<DateField*>(date.get());
  ASSERT_NE(dateKind, nullptr);
  EXPECT_TRUE(dateKind->UseLunarCalendar());
  EXPECT_FALSE(dateKind->UseShakaEraCalendar());
  EXPECT_TRUE(dateKind->UseLastFormat());

  // TIME reads the local clock, not the model's service.
  const double before = core::DateTimeNow();
  // The clock is read on both sides of the calculation because the minute may turn in between.
  // With readings at 10:59:59 and 11:00:00 the field may show either minute, so a match with one
  // of the two is enough.
  const String time = KindsOutcome(Calculate(AddField(uR"(TIME \@ "yyyy-MM-dd HH:mm")")));
  const double after = core::DateTimeNow();
  DateTimeFieldFormatter picture;
  EXPECT_TRUE(time == picture.Format(u"yyyy-MM-dd HH:mm", true, before) ||
              time == picture.Format(u"yyyy-MM-dd HH:mm", true, after))
      << core::U8(time);

  // CREATEDATE keeps the result it has: the model knows no creation date.
  std::unique_ptr<CalculateFieldResult> created = Calculate(AddField(uR"(CREATEDATE \@ "yyyy")"));
  // "keep" also proves that the value is not null, since KindsOutcome tests for null first.
  EXPECT_EQ(KindsOutcome(created), u"keep");
  EXPECT_TRUE(created->MailMergeField());
}

TEST_F(FieldKindsTest, TimeFormatterDefaults) {
  TimeFieldFormatter formatter;
  // The second argument is false wherever the picture is empty and true wherever one is given. The
  // day part does not show: 0.75 × 24 = 18 hours gives 6:00 PM, and 9.5 / 24 of a day gives 9:30
  // AM.
  EXPECT_EQ(formatter.Format(u"", false, kKindsTestNow), u"6:00 PM");
  EXPECT_EQ(formatter.Format(u"", false, 45000.0 + 9.5 / 24), u"9:30 AM");
  EXPECT_EQ(formatter.Format(u"HH:mm", true, kKindsTestNow), u"18:00");
  // The culture's time format shows seconds, which the built-in default leaves out, so the same
  // moment changes from 6:00 PM to 6:00:00 PM.
  formatter.SetUseCurrentCultureDateTimeFormat(true);
  EXPECT_EQ(formatter.Format(u"", false, kKindsTestNow), u"6:00:00 PM");
  // The date kinds' default picture.
  DateTimeFieldFormatter date;
  EXPECT_EQ(date.Format(u"", false, kKindsTestNow), u"3/15/2023");
}

// Each date kind answers to its own load flag only: DATE to the date flag, TIME to the time flag,
// CREATEDATE to neither. Normal updates stay allowed whatever the flags are.
TEST_F(FieldKindsTest, DateAndTimeUpdateTypes) {
  struct Case {
    const char16_t* code;
    bool updateDate;
    bool updateTime;
    bool load;
  };
  const Case cases[] = {
      {u"DATE", false, false, false},     {u"DATE", true, false, true},
      {u"DATE", false, true, false},      {u"TIME", false, false, false},
      {u"TIME", false, true, true},       {u"TIME", true, false, false},
      {u"CREATEDATE", true, true, false},
  };
  for (const Case& c : cases) {
    // The flags belong in the trace because the same code occurs in several cases.
    SCOPED_TRACE(core::U8(c.code) + " " + std::to_string(c.updateDate) +
                 std::to_string(c.updateTime));
    std::unique_ptr<CalculatedFieldBase> kind = Service().ParseField(story, *AddField(c.code));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetAllowedUpdateFieldTypes(nullptr), UpdateFieldOperationTypes{UT::Normal});
    // The options go straight to the kind, so the service's BeginUpdateFieldsOnLoad bracket is not
    // needed here.
    const FieldUpdateOnLoadOptions options(c.updateDate, c.updateTime);
    EXPECT_EQ(kind->GetAllowedUpdateFieldTypes(&options).Contains(UT::Load), c.load);
    EXPECT_TRUE(kind->GetAllowedUpdateFieldTypes(&options).Contains(UT::Normal));
  }
}

TEST_F(FieldKindsTest, SymbolCharacters) {
  struct Case {
    const char16_t* code;
    const char16_t* text;  // "null" for no character
  };
  const Case cases[] = {
      {u"SYMBOL 61", u"="},
      {u"SYMBOL 0x41", u"A"},
      {u"SYMBOL 0x20ac \\u", u"\u20AC"},
      {u"SYMBOL 128", u"\u20AC"},  // code page 1252
      {u"SYMBOL 150", u"\u2013"},
      {u"SYMBOL 233", u"\u00E9"},
      {u"SYMBOL 128 \\u", u"\u0080"},
      {u"SYMBOL 129", u"\u0081"},  // a byte the code page leaves free, as Windows maps it
      {u"SYMBOL 300", u"null"},
      {u"SYMBOL 300 \\u", u"\u012C"},
      {u"SYMBOL 70000 \\u", u"null"},
      {u"SYMBOL -1 \\u", u"null"},
      {u"SYMBOL abc", u"null"},
      {u"SYMBOL", u"null"},
      {u"SYMBOL 0x", u"null"},
      {u"SYMBOL 0xG1", u"null"},
      {u"SYMBOL 0x-41", u"null"},
      {u"SYMBOL 65 \\a \\* Lower", u"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    std::unique_ptr<CalculateFieldResult> result = Calculate(AddField(c.code));
    EXPECT_EQ(KindsOutcome(result), c.text);
    // The checks below are about a field that yields a character. A null result has passed its
    // only check by now.
    if (result->Value().IsNull()) continue;
    EXPECT_FALSE(result->ApplyFieldCodeFormatting());
    EXPECT_EQ(result->UpdateType(), (UpdateFieldOperationTypes{UT::Load, UT::Copy, UT::Normal,
                                                               UT::CreateModelForExport}));
  }
  // 0x1F is 1 × 16 + 15 = 31. Blanks around the number are ignored, but a blank inside it makes
  // the whole text unreadable, which is answered with -1.
  EXPECT_EQ(SymbolField::GetCharacterCode(u"0x1F"), 31);
  EXPECT_EQ(SymbolField::GetCharacterCode(u" 42 "), 42);
  EXPECT_EQ(SymbolField::GetCharacterCode(u"4 2"), -1);
}

TEST_F(FieldKindsTest, SymbolFontAndSize) {
  struct Case {
    const char16_t* code;
    const char16_t* fontName;  // null: the default font
    int32_t doubleFontSize;    // 0: the default size
  };
  // Sizes are kept doubled, so 12 points are stored as 24 and the limit of 1638 points as 3276.
  // Twice 2000000000 is 4000000000, above the int32 maximum of 2147483647, so the limit has to
  // take effect before an int32 doubling could wrap to a negative size. Zero and negative sizes
  // fall back to the default.
  const Case cases[] = {
      {uR"(SYMBOL 183 \f Symbol \s 12)", u"Symbol", 24},
      {uR"(SYMBOL 183 \f "Wingdings 2")", u"Wingdings 2", 0},
      {uR"(SYMBOL 183 \s 0)", nullptr, 0},
      {uR"(SYMBOL 183 \s -5)", nullptr, 0},
      {uR"(SYMBOL 183 \s 5000)", nullptr, 3276},        // clamped to 1638 points
      {uR"(SYMBOL 183 \s 2000000000)", nullptr, 3276},  // doubling passes the int32 range
      {uR"(SYMBOL 183)", nullptr, 0},
  };
  // The story's first run stands for the defaults: a case without a font name or without a usable
  // size must match it.
  const TextRunBase* plainRun = story->Runs().First();
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    std::unique_ptr<CalculateFieldResult> result = Calculate(AddField(c.code));
    // An assertion rather than an expectation, because the next line dereferences the result's
    // document.
    ASSERT_TRUE(result->Value().IsDocumentModelValue());
    const SimplePieceTable& resultStory = *result->Value().GetDocumentModel()->MainPieceTable();
    const TextRunBase* run = resultStory.Runs().First();
    EXPECT_NE(dynamic_cast<const FieldSymbolRun*>(run), nullptr);
    EXPECT_EQ(run->FontName(), c.fontName ? String(c.fontName) : plainRun->FontName());
    EXPECT_EQ(run->DoubleFontSize(),
              c.doubleFontSize ? c.doubleFontSize : plainRun->DoubleFontSize());
  }
  // A size that is no integer fails the calculation.
  EXPECT_THROW(Calculate(AddField(uR"(SYMBOL 65 \s big)")), core::ConvertException);
}

TEST_F(FieldKindsTest, IfConditions) {
  struct Case {
    const char16_t* condition;
    bool outcome;
  };
  // Operands compare as numbers when both can be read as finite doubles, otherwise as texts by
  // character code. 9e38 < 10e38 holds only as numbers, since the text 9 sorts after 1. 2e400 is
  // past the double range, so its text is compared and 2 sorts after 1. 16777217 is 2^24 + 1, the
  // first whole number a single float cannot hold. Z (0x5A) sorts before a (0x61), and x before
  // the longer x*.
  const Case cases[] = {
      {u"10 > 9", true},
      {u"\"10\" > \"9\"", true},  // quoted numbers are numbers
      {u"9 > 10", false},         // although the text 9 sorts after the text 10
      {u"1.5 = 1.50", true},
      {u"-2 < 1", true},
      {u"3 >= 3", true},
      {u"3 <= 2", false},
      {u"3 <> 3", false},
      // Doubles: single floats would make these two equal.
      {u"16777217 = 16777216", false},
      {u"16777217 > 16777216", true},
      // Beyond the single-float range, still numbers.
      {u"9e38 < 10e38", true},
      // Beyond the double range: texts.
      {u"2e400 > 10e400", true},
      {u"1e400 = 1E400", false},
      // Texts compare ordinally, case and all.
      {u"abc < abd", true},
      {u"abc = abc", true},
      {u"Abc = abc", false},
      {u"Z < a", true},
      {u"abc > 5", true},
      {u"\"a b\" = \"a b\"", true},
      // Wildcards are ordinary characters under = and <>.
      {u"x = x*", false},
      {u"x <> x*", true},
      {u"x* = x*", true},
      {u"x? <> x?", false},
      {u"x < x*", true},
      // Unknown or missing operators are false.
      {u"1 => 1", false},
      {u"1 == 1", false},
      {u"1 x 1", false},
  };
  for (const Case& c : cases) {
    // Both branches have a text, so an unknown operator is seen to choose the false text and not
    // to leave the result empty.
    const String code = u"IF " + String(c.condition) + u" \"yes\" \"no\"";
    SCOPED_TRACE(core::U8(code));
    std::unique_ptr<CalculateFieldResult> result = Calculate(AddField(code));
    EXPECT_EQ(KindsOutcome(result), c.outcome ? u"yes" : u"no");
    EXPECT_FALSE(result->ApplyFieldCodeFormatting());
    EXPECT_TRUE(result->MailMergeField());
  }
}

TEST_F(FieldKindsTest, IfResultTexts) {
  struct Case {
    const char16_t* code;
    const char16_t* text;
  };
  // A missing branch gives an empty text, not a null value; KindsOutcome would show the latter as
  // "null".
  const Case cases[] = {
      {uR"(IF 1 = 1 yes no)", u"yes"},
      {uR"(IF 1 = 2 yes no)", u"no"},
      {uR"(IF 1 = 2 yes)", u""},  // no false text
      {uR"(IF 1 = 1)", u""},      // no true text
      {uR"(IF 1 = 1 "two words" "")", u"two words"},
      {uR"(IF 1 = 1 "abc" \* Upper)", u"ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    EXPECT_EQ(KindsOutcome(Calculate(AddField(c.code))), c.text);
  }
  // The \* switches' options replace DoNotApplyFieldCodeFormatting.
  std::unique_ptr<CalculateFieldResult> merge =
      Calculate(AddField(uR"(IF 1 = 1 "a" \* MERGEFORMAT)"));
  EXPECT_TRUE(merge->MergeFormat());
  EXPECT_TRUE(merge->ApplyFieldCodeFormatting());

  // The user's decimal separator.
  platform::text::SetUserLocaleId(1031);
  // Under this locale the comma separates decimals, so 1,5 and 1,50 are the same number. The point
  // no longer does, so 1.5 = 1.50, true in IfConditions, is false here.
  EXPECT_EQ(KindsOutcome(Calculate(AddField(uR"(IF 1,5 = 1,50 yes no)"))), u"yes");
  EXPECT_EQ(KindsOutcome(Calculate(AddField(uR"(IF 1.5 = 1.50 yes no)"))), u"no");
}

TEST_F(FieldKindsTest, IfCopiesTheChosenStretchWithItsFields) {
  // IF 1 = 1 "{XTEXT inner}" "F" with the nested field's result empty.
  const int32_t start = story->DocumentEndLogPosition();
  // The plain text puts XTEXT inner at offsets 10 to 21 and ends the IF code at 26, just before
  // the word old. The last blank stays outside the field.
  story->InsertText(start, uR"(IF 1 = 1 "XTEXT inner" "F"old )");
  // The inner field has to be made first, while the offsets are still those of the plain text. It
  // adds three marks, which moves the end of the outer code from 26 to 29.
  story->CreateFieldWithResult(start + 10, start + 21, false, 0);
  Field* outer = story->CreateFieldWithResult(start, start + 29, false, 3);
  std::unique_ptr<CalculateFieldResult> result = Calculate(outer);
  ASSERT_TRUE(result->Value().IsDocumentModelValue());
  const SimplePieceTable& copied = *result->Value().GetDocumentModel()->MainPieceTable();
  // Only the nested field lies inside the chosen text, so the count is one: the IF field itself is
  // not part of its own result.
  EXPECT_EQ(copied.Fields().Count(), 1);
  EXPECT_NE(test::MainStoryTextWithoutMarks(*result->Value().GetDocumentModel()).find(u"XTEXT inner"),
            String::npos);
  // The source keeps its content and fields.
  EXPECT_EQ(story->Fields().Count(), 2);
}

// Answers every column from a map and records what it was asked.
class KindsTestDataService : public IFieldDataService {
 public:
  // Bound mode makes a merge field ask for its value. With no service set, as at the end of
  // MergefieldValues, the field shows its placeholder instead.
  bool BoundMode() const override { return true; }
  Variant GetFieldValue(MailMergeProperties& properties, const String& fieldName, bool mappedField,
                        MailMergeDataMode mode, PieceTable* pieceTable, Field* field) override {
    LastProperties = &properties;
    LastName = fieldName;
    LastMapped = mappedField;
    LastMode = mode;
    LastPieceTable = pieceTable;
    LastField = field;
    // A lookup with find leaves the map unchanged for an unknown name. Names match exactly here,
    // and an unknown one gives an empty Variant, which the tests keep apart from a stored
    // Variant::Null().
    const auto found = Values.find(fieldName);
    return found == Values.end() ? Variant() : found->second;
  }

  std::map<String, Variant> Values;
  // The recorded pointers are borrowed and serve only to check which objects the field passed on.
  MailMergeProperties* LastProperties = nullptr;
  String LastName;
  bool LastMapped = false;
  MailMergeDataMode LastMode = MailMergeDataMode::None;
  PieceTable* LastPieceTable = nullptr;
  Field* LastField = nullptr;
};

TEST_F(FieldKindsTest, MergefieldValues) {
  auto data = std::make_shared<KindsTestDataService>();
  data->Values = {{u"Name", Variant(u"Ann")},
                  {u"Blank", Variant(u"")},
                  {u"Null", Variant::Null()},
                  {u"Amount", Variant(5.0)},
                  {u"Zero", Variant(0)}};
  // The test keeps its own reference to the service, so it can read what was recorded after each
  // calculation.
  SetDataService(data);
  struct Case {
    const char16_t* code;
    const char16_t* text;
  };
  // \b and \f surround a value only if there is one to show. Zero counts as a value and gives n=0,
  // while an empty text, a null and an unknown name give nothing. The \* switch works on the
  // joined text, so Upper changes the \b part as well: DEAR ANN.
  const Case cases[] = {
      {u"MERGEFIELD Name", u"Ann"},
      {uR"(MERGEFIELD Name \b "Dear " \f ",")", u"Dear Ann,"},
      {uR"(MERGEFIELD Name \f "!")", u"Ann!"},
      {uR"(MERGEFIELD Name \b "Dear " \* Upper)", u"DEAR ANN"},
      // Nothing at all for a value that is not there, not even \b and \f.
      {uR"(MERGEFIELD Blank \b "Dear " \f ",")", u""},
      {uR"(MERGEFIELD Null \b "Dear " \f ",")", u""},
      {uR"(MERGEFIELD Missing \b "Dear " \f ",")", u""},
      {u"MERGEFIELD Missing", u""},
      {uR"(MERGEFIELD Amount \# "0.00")", u"5.00"},
      {uR"(MERGEFIELD Zero \b "n=")", u"n=0"},
      {uR"(MERGEFIELD "Name")", u"Ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    // CalculateField is called directly because the mail merge mode has to be passed along.
    std::unique_ptr<CalculateFieldResult> result =
        Service().CalculateField(story, *field, UT::Normal, MailMergeDataMode::ViewMergedData);
    EXPECT_EQ(KindsOutcome(result), c.text);
    EXPECT_TRUE(result->MailMergeField());
    EXPECT_EQ(data->LastField, field);
  }
  Field* field = AddField(uR"(MERGEFIELD City \m \v)");
  // The result is dropped on purpose: City has no value in the map, and only the recorded question
  // matters.
  Service().CalculateField(story, *field, UT::Normal, MailMergeDataMode::FinalMerging);
  EXPECT_EQ(data->LastName, u"City");
  EXPECT_TRUE(data->LastMapped);
  EXPECT_EQ(data->LastMode, MailMergeDataMode::FinalMerging);
  EXPECT_EQ(data->LastPieceTable, story);
  EXPECT_EQ(data->LastProperties, &model.GetMailMergeProperties());
  // Merge fields are updated by normal updates only.
  EXPECT_EQ(KindsOutcome(Calculate(AddField(u"MERGEFIELD Name"), UT::Load)), u"nil");

  std::unique_ptr<CalculatedFieldBase> kind = Service().ParseField(story, *field);
  auto* owner = dynamic_cast<IDataFieldNameOwner*>(kind.get());
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->GetDataFieldName(), u"City");
  auto* merge = dynamic_cast<MergefieldField*>(kind.get());
  EXPECT_TRUE(merge->MappedField());
  EXPECT_TRUE(merge->EnableConversionForVerticalFormatting());

  // Unbound: the placeholder, without asking the service.
  SetDataService(nullptr);
  // A name left over from an earlier call would hide whether the service was asked, so it is
  // cleared first.
  data->LastName.clear();
  EXPECT_EQ(KindsOutcome(Calculate(AddField(u"MERGEFIELD Name"))), u"<<MERGEFIELD>>");
  EXPECT_TRUE(data->LastName.empty());
}

// Hands a ready document to a variable's handler. The model is borrowed, so it has to outlive the
// server and each use of a value made from it.
class KindsTestServer : public IInternalRichTextDocumentServer {
 public:
  explicit KindsTestServer(DocumentModel* model) : model_(model) {}
  CustomDocumentModel* GetDocumentModel() const override { return model_; }

 private:
  DocumentModel* model_;
};

TEST_F(FieldKindsTest, DocVariableValues) {
  model.Variables().Add(u"Stored", Variant(u"stored text"));
  model.Variables().Add(u"Number", Variant(2.5));
  auto nested = DocumentModel::CreateNew();
  static_cast<PieceTable*>(nested->MainPieceTable())->InsertText(0, u"nested content");
  // Bold is a marker: finding it in the field's result later proves that formatting comes along
  // with the text.
  nested->MainPieceTable()->Runs().First()->SetFontBold(true);
  auto server = std::make_shared<KindsTestServer>(nested.get());
  String seen;
  // The handler supplies values for Args and Doc and leaves other names alone, so those come from
  // the stored variables or end up empty. It captures locals by reference, so the event may be
  // raised only while this test body runs.
  model.OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    if (args.VariableName() == u"Args") {
      // The event is raised once for each calculation of an Args field, so the list starts afresh
      // and holds only the latest arguments.
      seen.clear();
      for (const std::shared_ptr<IArgument>& argument : *args.Arguments())
        seen += argument->Value() + u"@" + core::IntToStr(argument->StartPosition()) + u" ";
      args.SetValue(Variant(u"computed"));
      args.SetHandled(true);
    } else if (args.VariableName() == u"Doc") {
      args.SetValue(RichTextObjectValue(server));
      args.SetHandled(true);
    }
  });
  struct Case {
    const char16_t* code;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"DOCVARIABLE Stored", u"stored text"},
      {u"DOCVARIABLE Stored \\* Upper", u"STORED TEXT"},
      {u"DOCVARIABLE Number \\# \"0.00\"", u"2.50"},
      {u"DOCVARIABLE stored", u""},  // names are exact
      {u"DOCVARIABLE Unknown", u""},
      {u"DOCVARIABLE Args", u"computed"},
      {u"DOCVARIABLE Doc", u"nested content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    EXPECT_EQ(KindsOutcome(Calculate(AddField(c.code))), c.text);
  }

  // The handler gets the further arguments, in order, with their places in the code.
  const int32_t start = story->DocumentEndLogPosition();
  // The field's opening mark takes one position. In the code one begins at offset 17, hence start
  // + 18, and two three at 22, just after its quote, hence start + 23.
  Calculate(AddField(u"DOCVARIABLE Args one \"two three\""));
  EXPECT_EQ(seen, u"one@" + core::IntToStr(start + 18) + u" two three@" +
                      core::IntToStr(start + 23) + u" ");

  // A whole document is the result as it is.
  std::unique_ptr<CalculateFieldResult> doc = Calculate(AddField(u"DOCVARIABLE Doc"));
  ASSERT_TRUE(doc->Value().IsDocumentModelValue());
  EXPECT_FALSE(doc->ApplyFieldCodeFormatting());
  EXPECT_TRUE(doc->SuppressMergeUseFirstParagraphStyle());
  EXPECT_TRUE(doc->Value().GetDocumentModel()->MainPieceTable()->Runs().First()->FontBold());
  EXPECT_EQ(test::MainStoryTextWithoutMarks(*nested), u"nested content");  // the source stays

  // A variable without a value drops Load from that field object's update types.
  struct LoadCase {
    const char16_t* code;
    bool loadAfter;
  };
  const LoadCase loadCases[] = {
      {u"DOCVARIABLE Stored", true},
      {u"DOCVARIABLE Doc", true},
      {u"DOCVARIABLE Unknown", false},
  };
  const UpdateFieldOperationTypes all{UT::Load, UT::Copy, UT::Normal, UT::CreateModelForExport};
  for (const LoadCase& c : loadCases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    std::unique_ptr<CalculatedFieldBase> kind = Service().ParseField(story, *field);
    ASSERT_NE(dynamic_cast<DocVariableField*>(kind.get()), nullptr);
    EXPECT_EQ(kind->GetAllowedUpdateFieldTypes(nullptr), all);
    // Update is called on the kind itself because Calculate hands back only the result, and the
    // change in allowed types can be seen only on the object that was updated. Before the update
    // all three cases still allow Load.
    kind->Update(story, MailMergeDataMode::None, *field);
    EXPECT_EQ(kind->GetAllowedUpdateFieldTypes(nullptr).Contains(UT::Load), c.loadAfter);
    EXPECT_TRUE(kind->GetAllowedUpdateFieldTypes(nullptr).Contains(UT::Copy));
  }
}

// One section over the whole main story, as every real document has.
void KindsAddSection(test::FullModel& model) {
  std::unique_ptr<CustomSection> section = model.CreateSection();
  section->SetFirstParagraphIndex(0);
  section->SetLastParagraphIndex(model.Main()->Paragraphs().Count() - 1);
  model.Sections()->Add(std::move(section));
}

// The shown text of a field's result: nested codes and marks left out.
String KindsShownResult(const PieceTable& story, const Field& field) {
  // Walks the runs of the result, by run index, and drops those within another field's code. That
  // range includes both ends, so the code's marks go too. What remains of a nested field is its
  // result and its end mark, U+203A, which is filtered out last. A result holding {MERGEFIELD
  // Name} with Ann between Dear and a comma thus reads "Dear Ann,". A tested text must not itself
  // contain U+203A.
  String text;
  for (int32_t i = field.Result().Start(); i < field.Result().End(); ++i) {
    bool inCode = false;
    for (int32_t f = 0; f < story.Fields().Count(); ++f) {
      const Field& other = *story.Fields().GetItem(f);
      if (&other != &field && i >= other.Code().Start() && i <= other.Code().End()) inCode = true;
    }
    if (!inCode) text += story.GetRunText(i);
  }
  String shown;
  for (const char16_t c : text)
    if (c != u'\u203A') shown += c;
  return shown;
}

TEST_F(FieldKindsTest, AnUpdateWritesTheKindsResults) {
  if (model.Sections()->Count() == 0) KindsAddSection(model);
  model.AddService<IDateTimeService>(std::make_shared<KindsTestClock>());
  auto data = std::make_shared<KindsTestDataService>();
  data->Values = {{u"Name", Variant(u"Ann")}};
  SetDataService(data);
  const auto append = [&](const String& text) {
    story->InsertText(story->DocumentEndLogPosition(), text);
  };
  // Code and old result go in as one stretch, and the field is then made around them. That adds
  // marks to the story, so the start is read afresh for every field and never computed from
  // earlier lengths.
  const auto appendField = [&](const String& code, const String& result) {
    const int32_t start = story->DocumentEndLogPosition();
    append(code + result);
    return story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false,
                                        static_cast<int32_t>(result.size()));
  };
  Field* date = appendField(u"DATE", u"old");
  Field* created = appendField(u"CREATEDATE", u"1/2/2003");
  Field* symbol = appendField(uR"(SYMBOL 128 \f Symbol)", u"old");
  // IF {MERGEFIELD Name} = Ann "Dear {MERGEFIELD Name}," "Hello"
  const int32_t ifStart = story->DocumentEndLogPosition();
  // The IF code is put together piece by piece so that its two merge fields are real nested
  // fields. Its end is read from the story afterwards and so includes their marks, and the outer
  // field is created last, around them.
  append(u"IF ");
  appendField(u"MERGEFIELD Name", u"x");
  append(uR"( = Ann "Dear )");
  appendField(u"MERGEFIELD Name", u"x");
  append(uR"(," "Hello")");
  const int32_t ifCodeEnd = story->DocumentEndLogPosition();
  append(u"old");
  Field* condition = story->CreateFieldWithResult(ifStart, ifCodeEnd, false, 3);

  // The nested field in the condition must be updated before the IF compares. With its old result
  // x the condition would be false and the field would show Hello.
  model.UpdateFields(UT::Normal);
  EXPECT_EQ(KindsShownResult(*story, *date), u"3/15/2023");
  EXPECT_EQ(KindsShownResult(*story, *created), u"1/2/2003");
  EXPECT_EQ(KindsShownResult(*story, *condition), u"Dear Ann,");
  EXPECT_EQ(KindsShownResult(*story, *symbol), u"\u20AC");
  // The run is looked up after the update, because the update replaces the runs of the result.
  const auto* run =
      dynamic_cast<const FieldSymbolRun*>(story->Runs().GetItem(symbol->Result().Start()));
  ASSERT_NE(run, nullptr);
  // The story may substitute an installed font for the name; it is the field's, not the code's.
  EXPECT_NE(run->FontName(), story->Runs().First()->FontName());
}

TEST_F(FieldKindsTest, MergefieldsShowTheRecordsOfTheDocumentsData) {
  if (model.Sections()->Count() == 0) KindsAddSection(model);
  // Locals are destroyed in reverse order, so the directory outlives the database, the database
  // the table, and the table the data source that points to it.
  qv::test::TempDir dir;
  platform::data::SQLiteDatabase db;
  db.SetDatabaseName(dir.File(u"letters.db"));
  db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
  db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Oslo'), ('Ben', NULL)");
  platform::data::SQLiteTable table;
  table.Database = &db;
  table.SetTableName(u"people");
  platform::data::DataSource source;
  source.SetDataSet(&table);
  table.Open();

  Field* name = AddField(uR"(MERGEFIELD Name \b "Dear " \f ",")");
  Field* city = AddField(uR"(MERGEFIELD city \b "from ")");
  Field* missing = AddField(uR"(MERGEFIELD Phone \b "call ")");
  // Reads the fields anew at each call, so the same closure serves before and after every update.
  // The bars keep an empty result visible.
  const auto results = [&] {
    return KindsShownResult(*story, *name) + u"|" + KindsShownResult(*story, *city) + u"|" +
           KindsShownResult(*story, *missing);
  };
  // With a data source but no merged data, the placeholder holds the column name and still gets
  // its \b and \f texts. Without a data service it is the fixed text checked in MergefieldValues.
  model.MailMergeDataController().SetDataSource(&source);
  model.UpdateFields(UT::Normal);
  // Without merged data the fields show their column names.
  EXPECT_EQ(results(), u"Dear <<Name>>,|from <<city>>|call <<Phone>>");
  // Showing merged data updates the fields; a column name is found whatever its case.
  model.GetMailMergeProperties().SetViewMergedData(true);
  EXPECT_EQ(results(), u"Dear Ann,|from Oslo|");
  // The second record has NULL for City, so "from " is left out as well and only the name remains.
  table.Next();
  model.UpdateFields(UT::Normal);
  EXPECT_EQ(results(), u"Dear Ben,||");
  // The model belongs to the fixture and outlives the local data source, so it has to let go of it
  // before the test body ends.
  model.MailMergeDataController().SetDataSource(nullptr);
}

}  // namespace
}  // namespace qv::wp
