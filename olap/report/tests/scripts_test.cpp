// Slice scripts through the script binding: calculated measures and totals written as
// bracketed expressions in each language, script filters, additional-total formulas,
// expression highlights, and compile and run errors reported while the slice stays usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "olap/cube/script_texts.h"
#include "olap/report/script_binding.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/script_model.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/components/string_list.h"
#include "platform/text/variant_rules.h"

namespace qv::olap::slice_test {
namespace {

// Slices made while it lives use the script binding.
class ScriptedSlices {
 public:
  ScriptedSlices() { RegisterSliceScriptBinding(); }
  ~ScriptedSlices() { UnregisterSliceScriptBinding(); }
};

// City on the rows, Sum(Qty) named "Sales" and the measures the test adds, all in one
// change batch; script errors are collected.
class ScriptSlice {
 public:
  explicit ScriptSlice(const String& language = u"DiraruRizazu")
      : cube(FiveSales()), w(&cube.cube) {
    Slice& s = w.slice;
    s.OnScriptError = [this](CalcScriptType type, const String& message) {
      errors.push_back({type, message});
    };
    s.BeginUpdate();
    s.SetScriptLanguage(language);
    platform::components::StringList empty;
    MakeEmptyScript(empty, language);
    s.Interpreter()->SetScript(empty);
    s.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"Sales", u"", AgrFunc::af_Sum);
  }
  // A calculated measure of the expression; its index.
  int32_t AddFormula(const String& name, const String& expression) {
    MeasuresContainer& m = w.slice.MeasuresContainer();
    const int32_t index = m.AddMeasure(nullptr, name, u"", AgrFunc::af_Formula);
    m.GetMeasure(index)->SetExpression(expression);
    return index;
  }
  void Done() { w.slice.EndUpdate(); }
  // The value of a measure for a city's row (nullptr: the grand total).
  core::Variant Value(int32_t measure, const char16_t* city) {
    const AxisContainer& y = w.slice.YAxisContainer();
    int32_t node = 0, level = -1;
    if (city) {
      level = 0;
      const int32_t count = y.AxisTreeLevelAt(0).Count;
      for (node = 0; node < count; ++node)
        if (w.slice.GetYAxisDimCaptionLI(0, node, 0) == city) break;
    }
    return w.slice.GetMeasureValueXY(-1, level, 0, node, measure, -1, -1);
  }
  double Number(int32_t measure, const char16_t* city) {
    double d = -1;
    EXPECT_TRUE(Value(measure, city).TryAsDouble(d));
    return d;
  }

  ScriptedSlices binding;
  SalesCube cube;
  WatchedSlice w;
  std::vector<std::pair<CalcScriptType, String>> errors;
};

TEST(OlapSliceScripts, ACalculatedMeasureInEachLanguage) {
  for (const char16_t* language : {u"DiraruRizazu", u"R++Ivozor", u"RurazAzazoz", u"JScript"}) {
    SCOPED_TRACE(std::string(core::U8(language)));
    ScriptSlice t(language);
    const int32_t twice = t.AddFormula(u"Twice", u"[Sales] * 2");
    t.Done();
    EXPECT_TRUE(t.errors.empty()) << (t.errors.empty() ? "" : core::U8(t.errors[0].second));
    EXPECT_EQ(t.Number(twice, u"Oslo"), 14);
    EXPECT_EQ(t.Number(twice, u"Bergen"), 10);
    EXPECT_EQ(t.Number(twice, nullptr), 30);
  }
}

TEST(OlapSliceScripts, GeneratedFunctionsAndNameRewriting) {
  ScriptSlice t;
  t.AddFormula(u"Twice", u"[Sales] * 2");
  t.Done();
  auto* fs = dynamic_cast<FSInterpreter*>(t.w.slice.Interpreter().get());
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->CompiledLines().Text(),
            u"procedure olExpression_0(var Result: Variant);\r\nbegin\r\n"
            u"Result:=Measures.ItemByName['Sales'].CurrentValue * 2\r\nend;\r\n\r\n"
            u"begin\r\n\r\nend.\r\n");
  // Two settings with the same text share one function; the other flag is another one.
  t.w.slice.MeasuresContainer().GetMeasure(0)->SetFilterExpression(u"[Sales] * 2");
  ASSERT_TRUE(fs->Compile());
  EXPECT_NE(fs->GetExpressionPointer({u"[Sales] * 2", false}), nullptr);
  EXPECT_NE(fs->GetExpressionPointer({u"[Sales] * 2", true}), nullptr);
  EXPECT_NE(fs->GetExpressionPointer({u"[Sales] * 2", true}),
            fs->GetExpressionPointer({u"[Sales] * 2", false}));
  EXPECT_EQ(fs->GetExpressionPointer({u"[Sales] * 3", false}), nullptr);
  // The slice's own script keeps only what the user wrote.
  EXPECT_EQ(t.w.slice.ScriptLines().Count(), 3);
  const struct {
    Expression Source;
    const char16_t* Rewritten;
  } cases[] = {
      {{u"[City] + '!'", false}, u"Dimensions.ItemByName['City'].CurrentValue + '!'"},
      {{u"[Qty] > 2", true}, u"SliceFields.ItemByName['Qty'].CurrentValue > 2"},
      {{u"[Nothing] + [Sales]", false}, u"Nothing + Measures.ItemByName['Sales'].CurrentValue"},
      // A "]" inside quotes does not close the name; an unclosed name runs to the end.
      {{u"[a']'b] + 1", true}, u"SliceFields.ItemByName['a'']''b'].CurrentValue + 1"},
      {{u"1 + [Sales", false}, u"1 + Measures.ItemByName['Sales'].CurrentValue"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fs->RewriteExpression(c.Source), c.Rewritten) << core::U8(c.Source.Text);
  // Names are quoted by each language's own string rules.
  EXPECT_EQ(FSInterpreter::QuoteText(u"DiraruRizazu", u"O'Neil"), u"'O''Neil'");
  EXPECT_EQ(FSInterpreter::QuoteText(u"JScript", u"a\"b\\c"), u"\"a\\\"b\\\\c\"");
  EXPECT_EQ(FSInterpreter::QuoteText(u"RurazAzazoz", u"a\"b"), u"\"a\"\"b\"");
}

TEST(OlapSliceScripts, AQuotedMeasureNameCannotBreakOrInjectScript) {
  // Each name would close the literal and add to the expression if it were not escaped.
  const struct {
    const char16_t* Language;
    const char16_t* Name;
  } cases[] = {{u"DiraruRizazu", u"Q' + 'x"},
               {u"R++Ivozor", u"Q\" + \"x"},
               {u"JScript", u"My \"Best\" 'Qty'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(core::U8(c.Language)));
    ScriptSlice t(c.Language);
    t.w.slice.MeasuresContainer().AddMeasure(t.w.Field(u"Qty"), c.Name, u"", AgrFunc::af_Sum);
    const int32_t f = t.AddFormula(u"F", u"[" + String(c.Name) + u"] + 1");
    t.Done();
    EXPECT_TRUE(t.errors.empty()) << (t.errors.empty() ? "" : core::U8(t.errors[0].second));
    EXPECT_EQ(t.Number(f, u"Oslo"), 8);
  }
}

TEST(OlapSliceScripts, TotalsOfOtherAggregatesAndAdditionalTotals) {
  ScriptSlice t;
  const int32_t square = t.AddFormula(u"Square", u"[Sales] * [Sales]");
  MeasureField& m = *t.w.slice.MeasuresContainer().GetMeasure(square);
  m.SetUseDifferentAggForTotals(true);
  m.SetAgrFuncForTotals(AgrFunc::af_Sum);
  AxisContainer& y = t.w.slice.YAxisContainer();
  y.SetAdditionalGrandTotalFunctions(SetAgrFunc{AgrFunc::af_Formula});
  y.SetAdditionalGrandTotalExpression(u"[Sales] + 1000");
  t.Done();
  ASSERT_TRUE(t.errors.empty()) << core::U8(t.errors[0].second);
  // Oslo 7, Bergen 5, Tromso 3: the total sums the calculated cells.
  EXPECT_EQ(t.Number(square, u"Oslo"), 49);
  EXPECT_EQ(t.Number(square, nullptr), 49 + 25 + 9);
  const MeasureValue* extra =
      t.w.slice.MeasuresContainer().Cells().AdditionalCellXY(-1, 0, -1, 0, 0, false, 0);
  ASSERT_NE(extra, nullptr);
  double d = 0;
  ASSERT_TRUE(extra->Value.TryAsDouble(d));
  EXPECT_EQ(d, 1015);
}

TEST(OlapSliceScripts, AScriptFilterKeepsTheRecordsItPasses) {
  ScriptSlice t;
  MeasuresContainer& c = t.w.slice.MeasuresContainer();
  const int32_t big = c.AddMeasure(t.w.Field(u"Qty"), u"Big", u"", AgrFunc::af_Sum);
  c.GetMeasure(big)->SetFilterExpression(u"[Qty] > 2");
  t.Done();
  ASSERT_TRUE(t.errors.empty()) << core::U8(t.errors[0].second);
  EXPECT_EQ(t.Number(big, u"Oslo"), 5);
  EXPECT_EQ(t.Number(big, u"Bergen"), 4);
  EXPECT_EQ(t.Number(big, nullptr), 12);
  EXPECT_EQ(t.Number(0, nullptr), 15);
}

TEST(OlapSliceScripts, ADetailFormulaStepsThroughTheRecords) {
  ScriptSlice t;
  MeasuresContainer& c = t.w.slice.MeasuresContainer();
  // Sums the records' quantities, counts its steps in the custom object, and closes with
  // the sum times ten plus the step count.
  const int32_t detail =
      c.AddCalcMeasure(u"Detail", u"", AgrFunc::af_FormulaDetail, u"Detail", u"",
                       u"if Final then Result := Result * 10 + CustomObject.Value else\r\nbegin\r\n"
                       u"  Result := Result + SliceFields.ItemByName['Qty'].CurrentValue;\r\n"
                       u"  CustomObject.Value := CustomObject.Value + 1\r\nend");
  t.Done();
  ASSERT_TRUE(t.errors.empty()) << core::U8(t.errors[0].second);
  EXPECT_EQ(t.Number(detail, u"Oslo"), 72);  // (2 + 5) * 10 + 2 records
  EXPECT_EQ(t.Number(detail, u"Tromso"), 31);
  EXPECT_EQ(t.Number(detail, nullptr), 155);
}

TEST(OlapSliceScripts, ErrorsAreReportedAndTheSliceStaysUsable) {
  ScriptSlice t;
  const int32_t twice = t.AddFormula(u"Twice", u"[Sales] * 2");
  const int32_t broken = t.AddFormula(u"Broken", u"[Sales] * (");
  t.Done();
  // A compile error: reported once, the formulas give nothing, plain measures still count.
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_EQ(t.errors[0].first, CalcScriptType::cst_MeasureFormulaDetail);
  EXPECT_FALSE(t.errors[0].second.empty());
  EXPECT_TRUE(t.Value(twice, u"Oslo").IsEmpty());
  EXPECT_EQ(t.Number(0, u"Oslo"), 7);
  // Mended, the slice rebuilds and computes again.
  t.errors.clear();
  t.w.slice.MeasuresContainer().GetMeasure(broken)->SetExpression(u"[Sales] - 1");
  EXPECT_TRUE(t.errors.empty());
  EXPECT_EQ(t.Number(twice, u"Oslo"), 14);
  EXPECT_EQ(t.Number(broken, u"Oslo"), 6);

  // Run-time errors: a filter reports once and passes nothing; a formula reports once.
  ScriptSlice r;
  MeasuresContainer& c = r.w.slice.MeasuresContainer();
  const int32_t filtered = c.AddMeasure(r.w.Field(u"Qty"), u"Filtered", u"", AgrFunc::af_Sum);
  c.GetMeasure(filtered)->SetFilterExpression(u"[City] / 0");
  const int32_t failing = c.AddCalcMeasure(u"Failing", u"", AgrFunc::af_Formula, u"Failing", u"",
                                           u"Result := Measures.Items[99].CurrentValue");
  r.Done();
  // The filter once; the formula once for each level pair it failed in.
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].first, CalcScriptType::cst_MeasureFilter);
  EXPECT_EQ(r.errors[1].first, CalcScriptType::cst_MeasureFormula);
  EXPECT_EQ(r.errors[2].first, CalcScriptType::cst_MeasureFormula);
  EXPECT_TRUE(r.Value(filtered, nullptr).IsEmpty() || r.Number(filtered, nullptr) == 0);
  EXPECT_TRUE(r.Value(failing, u"Oslo").IsEmpty());
  EXPECT_EQ(r.Number(0, nullptr), 15);
}

TEST(OlapSliceScripts, TheScriptObjectsAtTheCell) {
  ScriptSlice t;
  t.w.slice.PageContainer().AddFilterField(t.w.Field(u"Day"), u"", u"");
  MeasuresContainer& c = t.w.slice.MeasuresContainer();
  const auto function = [&c](const char16_t* name, const char16_t* code) {
    return c.AddCalcMeasure(name, u"", AgrFunc::af_Formula, name, u"", code);
  };
  const int32_t city =
      function(u"CityName", u"Result := Dimensions.ItemByName['CITY'].CurrentCaption");
  const int32_t total = t.AddFormula(u"IsTotal", u"Dimensions.IsTotalByRow");
  const int32_t count = t.AddFormula(u"Records", u"Measures.RecordCount");
  const int32_t page = function(u"Page", u"Result := Dimensions.Items[0].CurrentValue");
  const int32_t offset = function(u"Next", u"Result := Measures.Items[0].RowOffsetValue[1]");
  t.Done();
  ASSERT_TRUE(t.errors.empty()) << core::U8(t.errors[0].second);
  EXPECT_EQ(t.Value(city, u"Oslo").AsString(), u"Oslo");
  EXPECT_FALSE(platform::text::VarToBool(t.Value(total, u"Oslo")));
  EXPECT_TRUE(platform::text::VarToBool(t.Value(total, nullptr)));
  EXPECT_EQ(t.Number(count, u"Bergen"), 2);
  EXPECT_TRUE(t.Value(page, u"Oslo").IsNull());
  // Rows in value order: Bergen 5, Oslo 7, Tromso 3; past the last row nothing.
  EXPECT_EQ(t.Number(offset, u"Bergen"), 7);
  EXPECT_TRUE(t.Value(offset, u"Tromso").IsEmpty());

  Dimensions& d = t.w.slice.ScriptDimensions();
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.ItemByName(u"city"), d.ItemByName(u"CITY"));
  EXPECT_EQ(d.Items(1), d.ItemByName(u"City"));
  EXPECT_EQ(d.Items(2), nullptr);
  EXPECT_EQ(d.Items(-1), nullptr);
  Measures& m = t.w.slice.ScriptMeasures();
  m.Init(t.w.slice.MeasuresContainer(), -1, -1, 0, 0);
  EXPECT_TRUE(m.DetailValue(m.RecordCount(), u"Qty").IsEmpty());
  EXPECT_TRUE(m.DetailValue(0, u"NoSuchField").IsEmpty());
  EXPECT_FALSE(m.DetailValue(0, u"Qty").IsEmpty());
}

TEST(OlapSliceScripts, AnExpressionHighlightJudgesTheCell) {
  ScriptSlice t;
  t.Done();
  // Added after the script compiled: the new expression compiles with the next pass.
  auto* h = static_cast<ExpressionHighlight*>(
      t.w.slice.MeasuresContainer().GetMeasure(0)->Highlights().AddByName(
          u"TolExpressionHighlight"));
  ASSERT_NE(h, nullptr);
  h->SetExpression(u"Result > 5");
  ASSERT_TRUE(t.errors.empty()) << core::U8(t.errors[0].second);
  const CellStore& cells = t.w.slice.MeasuresContainer().Cells();
  const AxisContainer& y = t.w.slice.YAxisContainer();
  int accepted = 0;
  for (int32_t node = 0; node < y.AxisTreeLevelAt(0).Count; ++node) {
    MeasureCell cell;
    cell.Value = t.w.slice.GetMeasureValueXY(-1, 0, 0, node, 0, -1, -1);
    cell.BaseIndex = cells.BaseAxisIsX() ? 0 : y.CellOf(0, node);
    cell.SecondIndex = cells.BaseAxisIsX() ? y.CellOf(0, node) : 0;
    cell.MeasureIndex = 0;
    accepted += h->AcceptCell(cell) ? 1 : 0;
  }
  EXPECT_EQ(accepted, 1);  // Oslo's 7
}

TEST(OlapSliceScripts, InterpreterContract) {
  ScriptedSlices binding;
  Slice slice;
  IInterpreter& in = *slice.Interpreter();
  EXPECT_EQ(in.GetScript().Text(), u"begin\r\n\r\nend.\r\n");
  EXPECT_FALSE(in.GetCompiled());
  for (const char16_t* name : {u"DIRARURIZAZU", u"r++ivozor", u"RurazAzazoz", u"jScript"})
    EXPECT_TRUE(in.SupportsScriptLanguage(name));
  EXPECT_FALSE(in.SupportsScriptLanguage(u"Pascal"));
  in.SetScriptLanguage(u"");
  EXPECT_EQ(in.GetScriptLanguage(), u"DiraruRizazu");
  EXPECT_TRUE(in.CallFunction(nullptr, core::Variant::Null()).IsEmpty());
  // Expressions added outside a compile do not outlive it: the slice adds its own anew.
  in.AddExpression({u"1 + 1", false});
  ASSERT_TRUE(in.Compile());
  EXPECT_TRUE(in.GetCompiled());
  EXPECT_EQ(in.GetExpressionPointer({u"1 + 1", false}), nullptr);
  // A function of the user's script is found by name and returns its first parameter.
  platform::components::StringList script;
  script.SetText(
      u"procedure Seven(var Result: Variant);\r\nbegin\r\nResult := 7\r\nend;\r\n\r\n"
      u"function Eight: Variant;\r\nbegin\r\nResult := 8\r\nend;\r\n\r\nbegin\r\nend.");
  in.SetScript(script);
  ASSERT_TRUE(in.Compile()) << core::U8(in.GetErrorMsg());
  void* seven = in.GetFunctionPointer(u"Seven");
  ASSERT_NE(seven, nullptr);
  double value = 0;
  EXPECT_TRUE(in.CallFunction(seven, core::Variant::Null()).TryAsDouble(value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(in.GetFunctionPointer(u"Nine"), nullptr);
  platform::components::StringList functions;
  static_cast<FSInterpreter&>(in).EnumFunctions(functions);
  EXPECT_EQ(functions.Text(), u"Eight\r\n");
}

}  // namespace
}  // namespace qv::olap::slice_test
