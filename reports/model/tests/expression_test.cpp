// Expressions and the report script: plain names before the cache, one compile per
// distinct expression, the error rules, the functions the report adds to its script and
// preparing the script of a report and its parent.
#include <gtest/gtest.h>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/field_defs.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/expression_cache.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/view.h"
#include "reports/model/views/memo_view.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

namespace qv::report {
namespace {

// Every report's script gets the library's types and functions.
const bool kExpressionLibraryRegistered = [] {
  // Runs while the program's statics are initialised, before a test creates a report. The returned
  // bool exists just to give the constant an initialiser.
  script::library::RegisterScriptLibrary();
  return true;
}();

// A user dataset with one numeric field whose value the test sets.
class CalcDataSet : public UserDataSet {
 public:
  using UserDataSet::UserDataSet;
  // The numeric type matters: it is what lets a Null value be converted to 0 when ConvertNulls is
  // on.
  FieldType GetFieldType(StringView) override { return FieldType::fftNumeric; }
  // Ignores the field name, so whatever field an expression asks for yields Amount.
  core::Variant GetValue(StringView) override { return Amount; }
  core::Variant Amount = core::Variant::Null();
};

TEST(ExpressionTest, PlainNamesComeFirst) {
  Report report;
  // A variable holding text is itself calculated, so Sum gives 2+3 = 5. Text with a line break is
  // returned as it stands, and so is text equal to the variable's own name.
  report.GetVariables().SetVariable(u"Sum", core::Variant(u"2+3"));
  report.GetVariables().SetVariable(u"Lines", core::Variant(u"2+3\r\nmore"));
  report.GetVariables().SetVariable(u"Self1", core::Variant(u"Self1"));  // names itself
  EXPECT_EQ(report.Calc(u"Sum").AsInteger(), 5);
  EXPECT_EQ(report.Calc(u"Lines").AsString(), u"2+3\r\nmore");
  EXPECT_EQ(report.Calc(u"Self1").AsString(), u"Self1");  // no endless recursion
  ASSERT_TRUE(report.PrepareScript());                    // adds Get
  EXPECT_EQ(report.Calc(u"Get('Sum') * 2").AsInteger(), 10);

  auto* data = new CalcDataSet(&report);
  data->SetUserName(u"Sales");
  report.DataSets().Add(data);
  EXPECT_EQ(report.Calc(u"Sales.\"Amount\"").AsInteger(), 0);  // Null numeric: 0
  report.GetEngineOptions().ConvertNulls = false;
  EXPECT_TRUE(report.Calc(u"Sales.\"Amount\"").IsNull());
  data->Amount = core::Variant(7);
  EXPECT_EQ(report.Calc(u"Sales.\"Amount\"").AsInteger(), 7);
  // The quoted field form is resolved when it makes up the whole expression. With "+ 1" added the
  // text goes to the script compiler, which rejects it.
  EXPECT_THROW(report.Calc(u"Sales.\"Amount\" + 1"), ReportScriptError);  // not a plain name

  EXPECT_EQ(report.Calc(u"Page#").AsInteger(), 0);
  // The host is asked about a name the report cannot resolve itself, and answers by changing
  // value; other names leave it untouched.
  report.OnGetValue = [](const String& name, core::Variant& value) {
    if (name == u"Host") value = core::Variant(u"from host");
  };
  EXPECT_EQ(report.Calc(u"Host").AsString(), u"from host");
}

TEST(ExpressionTest, OneCompilePerExpression) {
  Report report;
  // A script variable rather than a report one, so "ABC + 1" has to be compiled to give 4 + 1 = 5.
  report.GetScript().AddVariable(u"ABC", u"Integer", core::Variant(4));
  ExpressionCache& cache = report.GetExpressionCache();
  EXPECT_EQ(report.Calc(u"ABC + 1").AsInteger(), 5);
  EXPECT_EQ(report.Calc(u"ABC + 1").AsInteger(), 5);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(report.Calc(u"abc + 1").AsInteger(), 5);  // case-sensitive keys
  EXPECT_EQ(cache.Count(), 2);
  // Changing the key rule also drops what was cached: two entries existed before, yet the two
  // spellings below leave a single one.
  report.SetCaseSensitiveExpressions(false);
  report.Calc(u"ABC + 1");
  report.Calc(u"abc + 1");
  EXPECT_EQ(cache.Count(), 1);
  // Earlier functions stay valid after later compiles.
  for (int i = 0; i < 5; ++i) report.Calc(u"ABC * " + core::IntToStr(i));
  // Found in the cache, not compiled again: one entry from before plus the five products "ABC * 0"
  // to "ABC * 4" make the 6 checked next.
  EXPECT_EQ(report.Calc(u"abc + 1").AsInteger(), 5);
  EXPECT_EQ(cache.Count(), 6);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(ExpressionTest, LanguagesAndErrors) {
  struct Case {
    const char16_t* Language;
    const char16_t* Expression;
    int Expected;
  };
  const Case cases[] = {{u"DiraruRizazu", u"2 + 3", 5},
                        {u"R++Ivozor", u"2 + 3", 5},
                        {u"RurazAzazoz", u"2 + 3", 5},
                        {u"JScript", u"2 + 3", 5}};
  for (const Case& c : cases) {
    // A new report for each language keeps a function compiled under one from answering for
    // another. The language is set before the first Calc.
    Report report;
    report.GetExpressionCache().SetScriptLanguage(c.Language);
    EXPECT_EQ(report.Calc(c.Expression).AsInteger(), c.Expected) << core::U8(c.Language);
  }

  Report report;
  // The current object's name is put in front of the message, both in the exception and in the
  // entry added to Errors().
  report.CurObject = u"Memo1";
  try {
    report.Calc(u"2 +* 3");
    ADD_FAILURE() << "no error";
  } catch (const ReportScriptError& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Memo1: Error in expression '2 +* 3': "))
        << core::U8(e.Message());
  }
  ASSERT_EQ(report.Errors().Count(), 1);
  EXPECT_TRUE(report.Errors().Strings(0).starts_with(u"Memo1: "));
  EXPECT_EQ(report.GetExpressionCache().Count(), 0);  // the failed function is gone
  // A failed compile must leave the script usable, so a valid expression still works right after
  // it.
  EXPECT_EQ(report.Calc(u"1 + 1").AsInteger(), 2);

  try {
    // With the last argument true the message opens with a Calc prefix in place of the object's
    // name, although CurObject is still set.
    report.Calc(u"2 +* 3", nullptr, true);
    ADD_FAILURE() << "no error";
  } catch (const ReportScriptError& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Error in Calc expression:Error in expression"))
        << core::U8(e.Message());
  }

  // Three outcomes by option: division by zero raises by default, gives an empty value under
  // IgnoreDevByZero, and under IgnoreExprError a faulty expression comes back as its own text.
  EXPECT_THROW(report.Calc(u"1 / 0"), ReportScriptError);
  report.GetEngineOptions().IgnoreDevByZero = true;
  EXPECT_TRUE(report.Calc(u"1 / 0").IsEmpty());
  report.GetEngineOptions().IgnoreExprError = true;
  EXPECT_EQ(report.Calc(u"2 +* 3").AsString(), u"2 +* 3");
}

TEST(ExpressionTest, PrepareScriptRegistersAndCompiles) {
  Report report;
  auto* page = new ReportPage(&report);
  // The component's name is the one its script object is found under after PrepareScript.
  page->SetName(u"Page1");
  auto* memo = new MemoView(page);
  memo->SetName(u"Memo1");
  report.ScriptText().SetText(u"begin\n  Set('X', 5);\n  Set('Y', Get('X') * 2);\nend.");
  // Compiles and registers; X and Y get their values when Execute runs, Y being 5 * 2 = 10.
  ASSERT_TRUE(report.PrepareScript());
  EXPECT_TRUE(report.IsScriptObjectsAdded());
  script::Script& script = report.GetScript();
  EXPECT_NE(script.Find(u"Memo1"), nullptr);
  EXPECT_NE(script.Find(u"Report"), nullptr);
  EXPECT_NE(script.Find(u"Value"), nullptr);
  script.Execute();
  EXPECT_EQ(report.GetVariables().GetVariable(u"Y").AsInteger(), 10);
  // Y is 10, so the first branch is chosen, and the division by zero in the other raises nothing
  // even though IgnoreDevByZero is not set.
  EXPECT_EQ(report.Calc(u"IIF(Get('Y') > 3, 'big', 1 / 0)").AsString(), u"big");
  // Feeds the script's Value object, so "Value + 1" gives 43.
  report.SetLocalValue(core::Variant(42));
  EXPECT_EQ(report.Calc(u"Value + 1").AsInteger(), 43);

  // Preparing again replaces the earlier registrations.
  ASSERT_TRUE(report.PrepareScript());
  script.Execute();
  EXPECT_EQ(report.GetVariables().GetVariable(u"Y").AsInteger(), 10);

  // "Get" of an unknown name records it and raises nothing.
  report.Errors().Clear();
  report.ScriptText().SetText(u"begin\n  Set('Z', Get('Nowhere'));\nend.");
  ASSERT_TRUE(report.PrepareScript());
  script.Execute();
  // Index 0 means this is the first message recorded since the list was emptied.
  EXPECT_EQ(report.Errors().IndexOf(u"Unknown variable or datafield: Nowhere"), 0);

  report.ScriptText().SetText(u"begin\n  Set('X', ;\nend.");
  // A failed compile also withdraws the registration state: IsScriptObjectsAdded was true after
  // the earlier successful runs and is false now.
  EXPECT_FALSE(report.PrepareScript());
  EXPECT_FALSE(report.IsScriptObjectsAdded());
  ASSERT_GT(report.Errors().Count(), 0);
  bool found = false;
  for (int32_t i = 0; i < report.Errors().Count(); ++i)
    found |= report.Errors().Strings(i).starts_with(u"Script error at ");
  EXPECT_TRUE(found) << core::U8(report.Errors().Text());
}

TEST(ExpressionTest, AParentScriptIsPreparedFirst) {
  Report report;
  auto parent = std::make_unique<Report>();
  parent->ScriptText().SetText(u"procedure Shared; begin Set('FromParent', 1) end;\nbegin\nend.");
  // The report takes ownership of its parent, so the local pointer is empty afterwards and the
  // parent is reached through ParentReportObject().
  report.SetParentReportObject(std::move(parent));
  report.ScriptText().SetText(u"begin\n  Shared;\nend.");
  // Shared is declared only in the parent's script, so the child compiles only if the parent was
  // prepared and linked before it.
  ASSERT_TRUE(report.PrepareScript()) << core::U8(report.Errors().Text());
  report.GetScript().Execute();
  EXPECT_EQ(report.GetVariables().GetVariable(u"FromParent").AsInteger(), 1);

  // Kept just to compare addresses. Once the parent is replaced below, this pointer must not be
  // dereferenced.
  script::Script* parentScript = &report.ParentReportObject()->GetScript();
  EXPECT_EQ(report.GetScript().Parent(), parentScript);
  auto other = std::make_unique<Report>();
  other->ScriptText().SetText(u"begin\n  Shared(;\nend.");
  report.SetParentReportObject(std::move(other));  // the old parent's script is gone
  EXPECT_NE(report.GetScript().Parent(), parentScript);
  // The child's own text is valid; the new parent's syntax error alone makes preparation fail, and
  // its message reaches the child's Errors() marked "Parent report: ".
  EXPECT_FALSE(report.PrepareScript());
  bool found = false;
  for (int32_t i = 0; i < report.Errors().Count(); ++i)
    found |= report.Errors().Strings(i).find(u"Parent report: ") != String::npos;
  EXPECT_TRUE(found) << core::U8(report.Errors().Text());
}

}  // namespace
}  // namespace qv::report
