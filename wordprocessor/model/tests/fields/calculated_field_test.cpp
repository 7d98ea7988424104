// Field kinds' instructions, values and formatting: the switches and arguments read from a
// code, the \@, \# and \* switches applied to text, numbers, date-times and result models,
// the placeholder of merge kinds, and the formatting of layout-dependent results.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "wordprocessor/model/fields/date_time_field_formatter.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "wordprocessor/model/tests/fields/text_field_iterator.h"

namespace qv::wp {
namespace {

using core::String;
using test::FieldCalcFixture;
using test::TestFieldKind;
using test::TestValueKind;
using test::TextFieldIterator;

// The instructions of a code for the test kind (\l and \n take arguments, \n may stand
// alone), the type word scanned first.
std::unique_ptr<InstructionCollection> ParseTestInstructions(const String& code) {
  TextFieldIterator iterator(code);
  FieldScanner scanner(iterator, false, false, 2);
  // This scan takes the type word off the code and drops it, so parsing starts at the first switch
  // or argument. That is why the codes can begin with a bare X although the kind is named XTEXT.
  scanner.Scan();
  const TestFieldKind kind({u"XTEXT", TestValueKind::Text});
  return FieldCalculatorService::ParseInstructions(scanner, kind);
}

// The separator is written only once the result has text, so leading empty items vanish: {"", "a"}
// gives "a", and an empty list looks the same as a list of one empty string.
String Joined(const std::vector<String>& items) {
  String result;
  for (const String& item : items) result += (result.empty() ? u"" : u"|") + item;
  return result;
}

TEST(InstructionCollectionTest, SwitchesAndArgumentsOfCodes) {
  struct Case {
    const char16_t* code;
    const char16_t* name;  // the switch looked at, without its backslash
    // What GetBool returns, which is more than whether the switch was typed: \l needs an argument
    // and counts as absent without one, while a bare \n counts as present.
    bool present;
    // No value means the switch is missing or has no argument, which keeps both apart from an
    // argument that is an empty string.
    std::optional<String> last;
    const char16_t* all;        // every argument of the switch
    const char16_t* arguments;  // the instruction's own arguments
  };
  // In "\l a b" the switch takes only the next token, so a goes to \l and b becomes the
  // instruction's own argument. The \L row is looked up as l and still found, so the case of a
  // switch letter does not matter, and the quotes around q are dropped.
  const Case cases[] = {
      // Twice: the last counts, both are kept.
      {uR"(X \@ "d" \@ "yyyy")", u"@", true, u"yyyy", u"d|yyyy", u""},
      // Without argument before another switch.
      {uR"(X \l \n)", u"l", false, std::nullopt, u"", u""},
      {uR"(X \n \l a)", u"n", true, std::nullopt, u"", u""},
      {uR"(X \l a b)", u"l", true, u"a", u"a", u"b"},
      // Unknown switches never take the text after them.
      {uR"(X \x a)", u"x", true, std::nullopt, u"", u"a"},
      {uR"(X \! a)", u"!", true, std::nullopt, u"", u"a"},
      // A formatting switch without argument goes.
      {uR"(X a \*)", u"*", false, std::nullopt, u"", u"a"},
      {uR"(X "one two" \* Upper \* MERGEFORMAT)", u"*", true, u"MERGEFORMAT", u"Upper|MERGEFORMAT",
       u"one two"},
      {uR"(X \L "q")", u"l", true, u"q", u"q", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    const std::unique_ptr<InstructionCollection> instructions = ParseTestInstructions(c.code);
    EXPECT_EQ(instructions->GetBool(c.name), c.present);
    EXPECT_EQ(instructions->GetString(c.name), c.last);
    EXPECT_EQ(Joined(instructions->GetStringArray(c.name)), c.all);
    std::vector<String> arguments;
    for (int32_t i = 0; i < instructions->Arguments().Count(); ++i)
      arguments.push_back(instructions->GetArgumentAsString(i));
    EXPECT_EQ(Joined(arguments), c.arguments);
  }
}

TEST(InstructionCollectionTest, IntervalsAndNumbers) {
  //                                         0123456789012345678901234
  const std::unique_ptr<InstructionCollection> in =
      ParseTestInstructions(uR"(X \l "ab" \n 12 \x 7)");
  // Intervals are a start and a length. The switch runs from its backslash at 2 up to the first
  // character of the argument's text at 6, so its length of 4 takes in the space and the opening
  // quote.
  EXPECT_EQ(in->GetSwitchDocumentInterval(u"l"), (DocumentLogInterval{2, 4}));
  // The quoted argument without and with its quotes.
  EXPECT_EQ(in->GetSwitchArgumentDocumentInterval(u"l"), (DocumentLogInterval{6, 2}));
  // Asking for the quotes moves the start back by one and adds two to the length: ab at 6, 2
  // becomes "ab" with its quotes at 5, 4.
  EXPECT_EQ(in->GetSwitchArgumentDocumentInterval(u"l", true), (DocumentLogInterval{5, 4}));
  // The same flag changes nothing for an argument written without quotes: 12 stays at 13 with
  // length 2.
  EXPECT_EQ(in->GetSwitchArgumentDocumentInterval(u"n", true), (DocumentLogInterval{13, 2}));
  // Without argument: to the next token.
  EXPECT_EQ(in->GetSwitchDocumentInterval(u"x"), (DocumentLogInterval{16, 3}));
  // A switch that is not in the code and a switch without an argument both answer with 0, 0 here,
  // so the interval alone does not tell the two apart.
  EXPECT_EQ(in->GetSwitchDocumentInterval(u"q"), (DocumentLogInterval{0, 0}));
  EXPECT_EQ(in->GetSwitchArgumentDocumentInterval(u"x"), (DocumentLogInterval{0, 0}));
  // The 7 follows \x, which takes no argument, so it is the instruction's first own argument.
  EXPECT_EQ(in->GetArgumentAsDocumentInterval(0), (DocumentLogInterval{19, 1}));
  // An index past the last argument is allowed: it yields the null interval, an empty string or a
  // null pointer, depending on the getter, and does not throw.
  EXPECT_EQ(in->GetArgumentAsDocumentInterval(1), DocumentLogInterval::NullInterval());
  EXPECT_EQ(in->GetArgumentAsString(1), u"");
  EXPECT_EQ(in->GetArgument(1), nullptr);

  EXPECT_EQ(in->GetInt(u"n"), 12);
  EXPECT_EQ(in->GetNullableInt(u"n"), 12);
  // GetInt turns a missing argument into 0, so a caller who must tell "no number" from a real 0
  // needs GetNullableInt.
  EXPECT_EQ(in->GetInt(u"x"), 0);
  EXPECT_EQ(in->GetNullableInt(u"x"), std::nullopt);
  EXPECT_EQ(in->GetNullableInt(u"q"), std::nullopt);
  // The nullable getter is lenient only about a missing argument. Text that is there but is no
  // number, such as ab, throws from both.
  EXPECT_THROW(in->GetInt(u"l"), core::ConvertException);
  EXPECT_THROW(in->GetNullableInt(u"l"), core::ConvertException);
}

TEST(CalculatedFieldValueTest, RawValuesTextsAndTheSharedValues) {
  // A text that is not empty counts as converted from the start, whereas a number has no text
  // until something formats it.
  CalculatedFieldValue text(core::Variant(u"abc"));
  EXPECT_TRUE(text.ConvertedToString());
  EXPECT_EQ(text.Text(), u"abc");
  CalculatedFieldValue number(core::Variant(2.5));
  EXPECT_FALSE(number.ConvertedToString());
  EXPECT_EQ(number.Text(), u"");
  // An empty text does not count as converted, so code that checks for a finished text result has
  // to allow for the empty one separately.
  CalculatedFieldValue empty(core::Variant(u""));
  EXPECT_FALSE(empty.ConvertedToString());
  CalculatedFieldValue date(core::Variant::FromDate(45000));
  EXPECT_TRUE(date.IsDateTimeValue());

  auto model = DocumentModel::CreateNew();
  // The value takes over the model. It then holds a model in place of a raw value, which is why
  // RawValue is empty.
  CalculatedFieldValue value(std::move(model), {FieldResultOption::MergeFormat});
  EXPECT_TRUE(value.IsDocumentModelValue());
  EXPECT_TRUE(value.RawValue().IsEmpty());
  // Options are added to those given at construction; MergeFormat is still set afterwards.
  value.AddOptions({FieldResultOption::KeepOldResult});
  EXPECT_EQ(value.Options(),
            (FieldResultOptions{FieldResultOption::MergeFormat, FieldResultOption::KeepOldResult}));
  // Setting a text replaces the model: the value stops being a model value and the text becomes
  // its raw value.
  value.SetValueConvertedToString(u"x");
  EXPECT_FALSE(value.IsDocumentModelValue());
  EXPECT_EQ(value.RawValue(), core::Variant(u"x"));

  EXPECT_TRUE(CalculatedFieldValue::Null().IsNull());
  EXPECT_FALSE(CalculatedFieldValue::Null().IsInvalid());
  EXPECT_TRUE(CalculatedFieldValue::Invalid().IsInvalid());
  EXPECT_TRUE(CalculatedFieldValue::Null().RawValue().IsEmpty());
  // Results never free the shared values.
  { CalculateFieldResult result(NullFieldValue(), {UpdateFieldOperationType::Normal}); }
  { CalculateFieldResult result(InvalidFieldValue(), {UpdateFieldOperationType::Normal}); }
  // Read after the result in the block above is destroyed, since a result that deleted the shared
  // value would do its damage only then.
  EXPECT_TRUE(CalculatedFieldValue::Invalid().IsInvalid());

  CalculateFieldResult result(
      CalculatedFieldValuePtr(new CalculatedFieldValue(
          core::Variant(u"r"), {FieldResultOption::DoNotApplyFieldCodeFormatting,
                                FieldResultOption::SuppressMergeUseFirstParagraphStyle})),
      {UpdateFieldOperationType::Load});
  // This getter is the negation of its option, DoNotApplyFieldCodeFormatting; the getters below it
  // report their options directly.
  EXPECT_FALSE(result.ApplyFieldCodeFormatting());
  EXPECT_TRUE(result.SuppressMergeUseFirstParagraphStyle());
  EXPECT_FALSE(result.MergeFormat());
  EXPECT_FALSE(result.KeepOldResult());
  EXPECT_EQ(result.UpdateType(), UpdateFieldOperationTypes{UpdateFieldOperationType::Load});
}

using FieldFormattingTest = FieldCalcFixture;

TEST_F(FieldFormattingTest, SwitchesFormatTheValue) {
  struct Case {
    const char16_t* code;
    const char16_t* text;
    FieldResultOptions options;
  };
  const FieldResultOptions none;
  const FieldResultOptions merge{FieldResultOption::MergeFormat};
  // The case of ROMAN or roman picks the case of the numerals, VII or vii, while MERGEFORMAT is
  // recognised in any case. With both a picture and a numeral keyword, 7 gives vii and not 07, so
  // the keyword still works from the number. In a date serial the fraction is the time of day: .75
  // of a day is 18:00.
  const Case cases[] = {
      {uR"(XNUMBER 1234.5 \# "#,##0.00")", u"1,234.50", none},
      {uR"(XNUMBER 1234.5)", u"1234.5", none},
      {uR"(XTEXT 12 \# "0.0")", u"12.0", none},
      // A picture on a text that is no number leaves it.
      {uR"(XTEXT abc \# "0.00")", u"abc", none},
      {uR"(XTEXT abc \* MERGEFORMAT)", u"abc", merge},
      {uR"(XTEXT abc \* mergeformat)", u"abc", merge},
      {uR"(XTEXT abc \* MergeFormatInet)", u"abc", merge},
      {uR"(XTEXT abc \* Upper \* MERGEFORMAT)", u"ABC", merge},
      {uR"(XTEXT abc \* CHARFORMAT)", u"abc", {FieldResultOption::CharFormat}},
      // The last of them counts.
      {uR"(XTEXT abc \* MERGEFORMAT \* CHARFORMAT)", u"abc", {FieldResultOption::CharFormat}},
      {uR"(XNUMBER 7 \* ROMAN)", u"VII", none},
      {uR"(XNUMBER 7 \# "00" \* roman)", u"vii", none},
      {uR"(XDATE 45000)", u"3/15/2023", none},
      {uR"(XDATE 45000.75 \@ "yyyy-MM-dd HH:mm")", u"2023-03-15 18:00", none},
      // A number under a date picture is a date-time serial.
      {uR"(XNUMBER 45000 \@ "yyyy")", u"2023", none},
      {uR"(XTEXT "3/15/2023" \@ "MMMM d")", u"March 15", none},
      // A date picture on a text that is no date, then the numeric picture.
      {uR"(XTEXT abc \@ "yyyy")", u"abc", none},
      {uR"(XTEXT 5 \@ "yyyy" \# "0.0")", u"5.0", none},
      {uR"(XTEXT "" \# "0")", u"", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    std::unique_ptr<CalculateFieldResult> result = Calculate(field);
    ASSERT_NE(result, nullptr);
    // The second half lets the last case through, whose empty text is not marked as converted.
    EXPECT_TRUE(result->Value().ConvertedToString() || result->Value().Text().empty());
    EXPECT_EQ(result->Value().Text(), c.text);
    // The whole set is compared, so an option left over from an earlier switch fails the case, for
    // example MergeFormat staying set beside CharFormat.
    EXPECT_EQ(result->Options(), c.options);
    EXPECT_EQ(result->UpdateType(), kAllUpdateFieldOperationTypes);
  }
}

TEST_F(FieldFormattingTest, SharedValuesAndThePlaceholder) {
  // The null value comes through the general switch still recognisable as null; Upper does not
  // turn it into an empty text.
  std::unique_ptr<CalculateFieldResult> null = Calculate(AddField(u"XNULL \\* Upper"));
  EXPECT_TRUE(null->Value().IsNull());
  // An invalid value shows the type word, with the result options.
  std::unique_ptr<CalculateFieldResult> invalid = Calculate(AddField(u"XINVALID \\* MERGEFORMAT"));
  EXPECT_EQ(invalid->Value().Text(), u"<<XINVALID>>");
  EXPECT_TRUE(invalid->MergeFormat());
  // An exception thrown while the kind computes its value reaches the caller and is not turned
  // into an invalid value with a placeholder.
  EXPECT_THROW(Calculate(AddField(u"XTHROW")), RichTextException);
}

TEST_F(FieldFormattingTest, MergeKindsShowTheirTypeUntilTheDataIsBound) {
  struct Case {
    const char* name;
    std::shared_ptr<IFieldDataService> service;
    const char16_t* text;
  };
  const Case cases[] = {
      {"no service", nullptr, u"<<MERGEFIELD>>"},
      {"unbound", std::make_shared<test::TestFieldDataService>(false), u"<<MERGEFIELD>>"},
      {"bound", std::make_shared<test::TestFieldDataService>(true), u"NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the calculation, because the service decides between placeholder and value. A
    // null pointer stands for having no service at all.
    SetDataService(c.service);
    std::unique_ptr<CalculateFieldResult> merge = Calculate(AddField(u"XMERGE name \\* Upper"));
    // The code says XMERGE but the placeholder reads MERGEFIELD, so here it does not repeat the
    // word typed in the code as the one for invalid values does. The bound case gives NAME because
    // Upper is applied to the argument.
    EXPECT_EQ(merge->Value().Text(), c.text);
    // Only a calculated merge value is merge data.
    EXPECT_EQ(merge->MailMergeField(), c.text == String(u"NAME"));
    // A kind that is also a plain kind never shows the placeholder.
    std::unique_ptr<CalculateFieldResult> both = Calculate(AddField(u"XDOCVAR v"));
    EXPECT_EQ(both->Value().Text(), u"v");
    // Such a kind still reports merge data, even in the rounds with no service or an unbound one.
    EXPECT_TRUE(both->MailMergeField());
  }
}

TEST_F(FieldFormattingTest, ResultModelsKeepTheirFormattingUnderCaseSwitchesOnly) {
  std::unique_ptr<CalculateFieldResult> plain = Calculate(AddField(u"XMODEL abc"));
  ASSERT_TRUE(plain->Value().IsDocumentModelValue());
  EXPECT_FALSE(plain->Value().ConvertedToString());

  // Caps changes the characters inside the result model, so the value remains a model and its text
  // has to be read from there.
  std::unique_ptr<CalculateFieldResult> upper = Calculate(AddField(u"XMODEL \"ab cd\" \\* Caps"));
  ASSERT_TRUE(upper->Value().IsDocumentModelValue());
  EXPECT_EQ(test::FullModel::Text(*upper->Value().GetDocumentModel()->MainPieceTable()), u"Ab Cd");

  // Any other switch makes it plain text.
  std::unique_ptr<CalculateFieldResult> ordinal = Calculate(AddField(u"XMODEL 5 \\* Ordinal"));
  EXPECT_FALSE(ordinal->Value().IsDocumentModelValue());
  EXPECT_EQ(ordinal->Value().Text(), u"5th");
  std::unique_ptr<CalculateFieldResult> picture = Calculate(AddField(u"XMODEL 5 \\# \"0.00\""));
  EXPECT_FALSE(picture->Value().IsDocumentModelValue());
  EXPECT_EQ(picture->Value().Text(), u"5.00");
}

TEST_F(FieldFormattingTest, InitializeReadsTheFormattingSwitches) {
  // Set before parsing, because the kind takes the option over from the model and later hands it
  // on to the formatter it creates.
  model.GetFieldOptions().SetUseCurrentCultureDateTimeFormat(true);
  std::unique_ptr<CalculatedFieldBase> kind = Service().ParseField(
      story, *AddField(uR"(XTEXT a \@ "d" \@ "yy" \# "0" \* Upper \* Lower \l x)"));
  ASSERT_NE(kind, nullptr);
  // Of repeated date pictures only the last is kept, whereas general switches are all kept in the
  // order written, since they can be applied one after another.
  EXPECT_EQ(kind->DateAndTimeFormatting(), u"yy");
  EXPECT_EQ(kind->NumericFormatting(), u"0");
  EXPECT_EQ(kind->GeneralFormatting(), (std::vector<String>{u"Upper", u"Lower"}));
  EXPECT_FALSE(kind->FrameworkStringFormat().has_value());
  EXPECT_TRUE(kind->UseCurrentCultureDateTimeFormat());
  EXPECT_TRUE(kind->CreateDateTimeFieldFormatter()->UseCurrentCultureDateTimeFormat());
  EXPECT_EQ(kind->Switches()->GetString(u"l"), u"x");
  // Here the switch is named with its backslash, unlike in GetString just above, which takes the
  // bare letter.
  EXPECT_TRUE(kind->IsSwitchWithArgument(u"\\l"));
  EXPECT_FALSE(kind->IsSwitchWithArgument(u"\\x"));
  // Names go in without the backslash and come out as keys with it, in the form that
  // IsSwitchWithArgument is asked for.
  EXPECT_EQ(CalculatedFieldBase::CreateSwitchesWithArgument({u"a", u"bc"}),
            (FieldSwitchSet{{u"\\a", true}, {u"\\bc", true}}));
}

// A layout-dependent result with a fixed number; its implicit formatting marks the text.
class FixedResultFormatting : public FieldResultFormatting {
 public:
  FixedResultFormatting(int32_t value, std::optional<String> picture, std::vector<String> general)
      : FieldResultFormatting(std::move(picture), std::move(general)), value_(value) {}
  // A copy needs the number as well as the two format settings held by the base, so a new field in
  // this class has to be passed on here too.
  std::unique_ptr<FieldResultFormatting> Clone() const override {
    return std::make_unique<FixedResultFormatting>(value_, NumericFormatting(),
                                                   GetGeneralFormatting());
  }
  // Both pointers are ignored, which is what lets the tests pass null as the page number source.
  int32_t GetNumericValue(IPageNumberSource*, DocumentModel*) const override { return value_; }
  // The brackets show which path a result took: they appear only when the text went through this
  // method.
  String ApplyImplicitFormatting(IPageNumberSource*, const String& text, int32_t) const override {
    return u"[" + text + u"]";
  }

 private:
  int32_t value_;
};

TEST_F(FieldFormattingTest, LayoutDependentResultsFallBackToTheBareNumber) {
  struct Case {
    const char* name;
    std::optional<String> picture;
    std::vector<String> general;
    bool throwOnInvalid;
    const char16_t* text;  // null: the error is raised
  };
  // A picture or keyword that yields text replaces the implicit formatting, so 1,234.0 and
  // MCCXXXIV have no brackets. MERGEFORMAT alone does not count as such a keyword, and an empty
  // picture leaves an empty text that is still bracketed. With roman and Upper the keywords act in
  // turn: 1234 becomes mccxxxiv, then MCCXXXIV.
  const Case cases[] = {
      {"plain", std::nullopt, {}, true, u"[1234]"},
      {"empty picture", u"", {}, true, u"[]"},
      {"picture", u"#,##0.0", {}, true, u"1,234.0"},
      {"keyword", std::nullopt, {u"ROMAN"}, true, u"MCCXXXIV"},
      {"merge only", std::nullopt, {u"MERGEFORMAT"}, true, u"[1234]"},
      {"picture and keyword", u"0", {u"roman", u"Upper"}, true, u"MCCXXXIV"},
      {"unknown keyword", std::nullopt, {u"Nonsense"}, false, u"1234"},
      {"unmatched quote", u"\"0", {}, false, u"1234"},
      {"unknown keyword raised", std::nullopt, {u"Nonsense"}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The formatting reads this option from the model it is given. When it is off, a bad switch
    // yields the bare 1234, without brackets; when it is on, GetValue raises.
    model.GetFieldOptions().SetThrowExceptionOnInvalidFormatSwitch(c.throwOnInvalid);
    const FixedResultFormatting formatting(1234, c.picture, c.general);
    if (c.text)
      EXPECT_EQ(formatting.GetValue(nullptr, &model), c.text);
    else
      EXPECT_ANY_THROW(formatting.GetValue(nullptr, &model));
    // What a layout shows never raises: the bare number where the switch fails.
    EXPECT_EQ(formatting.GetValueOrLastResult(nullptr, &model, u"7"), c.text ? c.text : u"1234");
  }
}

// A result that has no number to show (a page number outside any page).
class NoNumberResultFormatting : public FieldResultFormatting {
 public:
  // GetNumericValue is not overridden here, so the behaviour of the base class applies.
  NoNumberResultFormatting() : FieldResultFormatting(std::nullopt, {}) {}
  std::unique_ptr<FieldResultFormatting> Clone() const override {
    return std::make_unique<NoNumberResultFormatting>();
  }
};

TEST_F(FieldFormattingTest, ALayoutDependentResultWithoutANumberKeepsTheLastResult) {
  // Run with both settings because the option covers bad switches only; a missing number makes
  // GetValue raise either way.
  for (bool throwOnInvalid : {false, true}) {
    model.GetFieldOptions().SetThrowExceptionOnInvalidFormatSwitch(throwOnInvalid);
    const NoNumberResultFormatting formatting;
    EXPECT_ANY_THROW(formatting.GetValue(nullptr, &model));
    EXPECT_EQ(formatting.GetValueOrLastResult(nullptr, &model, u"12"), u"12");
    // With no earlier result to keep, a # is shown so that the place does not end up empty.
    EXPECT_EQ(formatting.GetValueOrLastResult(nullptr, &model, u""), u"#");
  }
}

}  // namespace
}  // namespace qv::wp
